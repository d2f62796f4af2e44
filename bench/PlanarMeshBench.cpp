// The planar advancing-front mesher and the surface mesher (on the same face
// as two flat patches) against CGAL's constrained Delaunay mesher on a unit
// square with four circular holes, boundary edges of one length.
// Triangle count and the smallest angle are reported beside the time.
#include "bench/FreshGenerators.h"
#include "geometry/CubicBezSurf.h"
#include "geometry/PlanarMesh.h"
#include "mesher/generate/SurfaceMesher.h"

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesh_size_criteria_2.h>
#include <CGAL/Delaunay_mesh_vertex_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Delaunay_mesh_vertex_base_2<Kernel>,
                                                 CGAL::Delaunay_mesh_face_base_2<Kernel>>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds>;
using Criteria = CGAL::Delaunay_mesh_size_criteria_2<Cdt>;

// Each case turns a target triangle count into an edge length with EdgeLength, builds the same
// boundary polygons with Loops, and times one mesher on them. The boundary is computed once before
// the timed loop, while handing it to the mesher is part of the time. The clock stops while
// Quality is refilled from the finished mesh, so the counters describe the last run. Ours and
// Surface report an error if that leaves no triangles.
constexpr double kHoleRadius = 0.12;
// The holes span 0.18 to 0.42 and 0.58 to 0.82 on each axis, so they touch neither each other nor
// the square. Two centres lie on the line x + y = 1, where the two patches of Surface meet.
const double kHoleCentres[4][2] = {{0.3, 0.3}, {0.7, 0.3}, {0.7, 0.7}, {0.3, 0.7}};

// The boundary loops: the square counter-clockwise, the holes clockwise.
std::vector<std::vector<ZTools::Vec2D>> Loops(double h) {
    std::vector<std::vector<ZTools::Vec2D>> loops(1);
    // Rounding to whole edges shifts the length slightly: for 10,000 triangles h is about 0.01375,
    // 1/h is 72.7, and each side gets 73 edges.
    const int m = std::max(1, static_cast<int>(std::lround(1.0 / h)));
    const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < m; ++k) {
            // t stops short of 1, so a side leaves out its end corner and the next side supplies
            // it; no point appears twice. The fifth corner repeats the first for the last side.
            const double t = static_cast<double>(k) / m;
            loops[0].emplace_back(corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                                  corners[side][1] + t * (corners[side + 1][1] - corners[side][1]));
        }
    // At least 8 edges keep a hole round on coarse meshes. With h = 0.01375 the circumference
    // 0.754 gives 55.
    const int k = std::max(8, static_cast<int>(std::lround(2 * M_PI * kHoleRadius / h)));
    for (const auto& c : kHoleCentres) {
        std::vector<ZTools::Vec2D> hole;
        for (int i = 0; i < k; ++i) {
            const double a = -2 * M_PI * i / k;
            hole.emplace_back(c[0] + kHoleRadius * std::cos(a), c[1] + kHoleRadius * std::sin(a));
        }
        loops.push_back(hole);
    }
    return loops;
}

// The boundary edge length that gives about `triangles` near-equilateral triangles.
double EdgeLength(long triangles) {
    const double area = 1.0 - 4 * M_PI * kHoleRadius * kHoleRadius;
    // Solves area = triangles · (√3/4)h² for h, with the area of the holes already taken off.
    return std::sqrt(area / (std::sqrt(3.0) / 4 * static_cast<double>(triangles)));
}

// The angle comes from atan2 of |cross| and dot, so the winding does not matter and no argument
// needs clamping as with acos. The corners (0,0), (1,0), (0,1) give 90, 45 and 45 degrees, hence
// 45; three points on a line give 0.
double MinAngleDegrees(double ax, double ay, double bx, double by, double cx, double cy) {
    auto angle = [](double px, double py, double qx, double qy, double rx, double ry) {
        const double ux = qx - px, uy = qy - py, vx = rx - px, vy = ry - py;
        return std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy);
    };
    const double smallest = std::min({angle(ax, ay, bx, by, cx, cy), angle(bx, by, cx, cy, ax, ay),
                                      angle(cx, cy, ax, ay, bx, by)});
    return smallest * 180.0 / M_PI;
}

// Triangle count and smallest angle of a mesh, shown beside the time.
struct Quality {
    long triangles = 0;
    // Starts above any possible result, since the smallest angle of a triangle is at most 60, so
    // the first Add replaces it.
    double minAngle = 180;
    void Add(double ax, double ay, double bx, double by, double cx, double cy) {
        ++triangles;
        minAngle = std::min(minAngle, MinAngleDegrees(ax, ay, bx, by, cx, cy));
    }
    void Report(benchmark::State& state) const {
        state.counters["triangles"] = static_cast<double>(triangles);
        state.counters["min_angle"] = minAngle;
        // The count belongs to one run; this flag multiplies it by the iterations before dividing
        // by the time.
        state.counters["triangles/s"] =
            benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsIterationInvariantRate);
    }
};

void Ours(benchmark::State& state) {
    const double h = EdgeLength(state.range(0));
    const auto loops = Loops(h);
    Quality quality;
    for (auto _ : state) {
        // Every run of the mesher draws its jitter from the start state, so that each makes
        // the same mesh and the counters do not depend on how many runs the timing took.
        ZBench::FreshGenerators(state);
        ZTools::PlanarMesh mesh;
        int id = 0;
        for (const auto& loop : loops) {
            const int first = id;
            for (const auto& p : loop) mesh.AddVertex(id++, p);
            // Ids run on across the loops, so the last edge of each must return to its own first
            // vertex: at 10,000 the square takes 0 to 291 and edge 291 closes to 0, not to 292.
            for (int i = first; i < id; ++i) mesh.AddEdge(i, i + 1 < id ? i + 1 : first);
        }
        const auto result = mesh.Triangulate();
        state.PauseTiming();
        // Without the reset, the triangle count would add up over the iterations.
        quality = Quality();
        for (const auto& t : result) {
            const auto& a = mesh.vertices.Get(t[0]).position;
            const auto& b = mesh.vertices.Get(t[1]).position;
            const auto& c = mesh.vertices.Get(t[2]).position;
            quality.Add(a.x, a.y, b.x, b.y, c.x, c.y);
        }
        state.ResumeTiming();
    }
    if (quality.triangles == 0) state.SkipWithError("the mesher gave no triangles");
    quality.Report(state);
}

// The flat patch S(u, v) = u·c2 + v·c0 + w·c1 as ten control points.
ZTools::CubicBezSurf FlatPatch(const ZTools::Trivex& c0, const ZTools::Trivex& c1, const ZTools::Trivex& c2) {
    // The weights of each control point are thirds that sum to 1: entry 0 is c0, entry 6 is c1,
    // entry 9 is c2 and entry 4 the centroid. Evenly spaced points make the cubic reduce to the
    // linear map.
    static constexpr int kU[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
    static constexpr int kV[10] = {3, 2, 2, 1, 1, 1, 0, 0, 0, 0};
    ZTools::Trivex points[10];
    for (int i = 0; i < 10; ++i)
        points[i] = c2 * (kU[i] / 3.0) + c0 * (kV[i] / 3.0) + c1 * (1.0 - (kU[i] + kV[i]) / 3.0);
    return ZTools::CubicBezSurf(true, std::span<const ZTools::Trivex>(points, 10), false);
}

void Surface(benchmark::State& state) {
    const double h = EdgeLength(state.range(0));
    const auto loops = Loops(h);
    const ZTools::Trivex up(0, 0, 1);
    Quality quality;
    for (auto _ : state) {
        Msh3D::SurfaceMesher mesher;
        ZTools::List<ZTools::List<int>> ids;
        ZTools::List<ZTools::List<ZTools::Trivex>> directions;
        int id = 1;
        for (const auto& loop : loops) {
            ids.AppendDefault();
            directions.AppendDefault();
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const auto& p = loop[i];
                const auto& q = loop[(i + 1) % loop.size()];
                mesher.AddNode(id, ZTools::Trivex(p.x, p.y, 0), 0, 1);
                ids[-1].Append(id++);
                // up × edge points to the left of the edge, which is the meshed side for both
                // windings: the bottom side running along +x gives +y, and a clockwise hole gives
                // directions away from its centre. Reversing a loop would turn them out of the
                // face.
                directions[-1].Append(up.Cross(ZTools::Trivex(q.x - p.x, q.y - p.y, 0)).Normalized());
            }
        }
        mesher.SetLoops(ids, directions);
        const ZTools::Trivex size(h, h, h);
        // The two triangles share the diagonal from (0,1) to (1,0) and together cover the full
        // square; the holes exist only in the loops. Both list their corners counter-clockwise, so
        // they face the same way as up.
        mesher.AddPatch(FlatPatch({0, 1, 0}, {0, 0, 0}, {1, 0, 0}), size);
        mesher.AddPatch(FlatPatch({0, 1, 0}, {1, 0, 0}, {1, 1, 0}), size);
        // id is now one past the last boundary node, 513 at 10,000 triangles, so numbering from
        // here cannot clash with them.
        mesher.newNodeBase = id;
        ZTools::Dict<int, ZTools::Trivex> nodes;
        ZTools::List<Msh3D::BaseSurfaceMesher::Element> elements;
        try {
            mesher.Mesh(nodes, elements);
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            // SkipWithError does not leave the loop by itself.
            break;
        }
        state.PauseTiming();
        quality = Quality();
        for (const auto& e : elements) {
            const auto& a = nodes.Get(e.nodes[0]);
            const auto& b = nodes.Get(e.nodes[1]);
            const auto& c = nodes.Get(e.nodes[2]);
            quality.Add(a.x, a.y, b.x, b.y, c.x, c.y);
        }
        state.ResumeTiming();
    }
    if (quality.triangles == 0) state.SkipWithError("the mesher gave no triangles");
    quality.Report(state);
}

void Peer(benchmark::State& state) {
    const double h = EdgeLength(state.range(0));
    const auto loops = Loops(h);
    Quality quality;
    for (auto _ : state) {
        Cdt cdt;
        for (const auto& loop : loops) {
            std::vector<Cdt::Vertex_handle> handles;
            for (const auto& p : loop) handles.push_back(cdt.insert(Cdt::Point(p.x, p.y)));
            for (std::size_t i = 0; i < handles.size(); ++i)
                cdt.insert_constraint(handles[i], handles[(i + 1) % handles.size()]);
        }
        // With the final argument false, the seeds mark regions to leave unmeshed, here one per
        // hole. The size bound of 1.1h leaves room for boundary edges that rounding makes longer
        // than h: at a million triangles 1/727 = 0.0013755 against 0.0013753.
        std::vector<Cdt::Point> seeds;
        for (const auto& c : kHoleCentres) seeds.emplace_back(c[0], c[1]);
        // Bound 0.125 on the shape: a smallest angle of about 20.7 degrees.
        CGAL::refine_Delaunay_mesh_2(cdt, seeds.begin(), seeds.end(), Criteria(0.125, 1.1 * h), false);
        state.PauseTiming();
        quality = Quality();
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            // The triangulation also covers the holes, whose faces are outside the domain and must
            // not count.
            if (!f->is_in_domain()) continue;
            const auto& a = f->vertex(0)->point();
            const auto& b = f->vertex(1)->point();
            const auto& c = f->vertex(2)->point();
            quality.Add(a.x(), a.y(), b.x(), b.y(), c.x(), c.y());
        }
        state.ResumeTiming();
    }
    quality.Report(state);
}

BENCHMARK(Ours)->Setup(ZBench::FreshGenerators)->Name("PlanarMesh.SquareFourHoles/ours")->RangeMultiplier(10)->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("PlanarMesh.SquareFourHoles/peer")->RangeMultiplier(10)->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Surface)->Setup(ZBench::FreshGenerators)->Name("SurfaceMesh.SquareFourHoles/ours")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// The same peer function again, under the surface name and at its two sizes, so that the results
// pair up.
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("SurfaceMesh.SquareFourHoles/peer")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
