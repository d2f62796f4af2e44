// Surface topology reconstruction of a triangulated surface at 10^3, 10^4 and
// 10^5 facets: a closed cylinder (a smooth side and two flat caps meeting it
// at sharp circular edges), facets of about one size. Two entries of the
// program take such a surface: the solid model's rebuild (mesher: the
// reconstruction passes, then edge curves, face groups and twins) and the
// geometry reconstruction of a surface mesh (topology: faces, edges and
// vertices, then edge curves and one patch per facet). The solid model's
// region assignment over the same surface is timed beside them. No outside
// library does this; the table script prints the growth exponent (log-log
// slope of the time over the facet count) instead of a ratio.
#include "bench/FreshGenerators.h"
#include "mesher/solid/SolidModel.h"
#include "topology/GeomRecon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kBenchPi = 3.14159265358979323846;

// A closed cylinder of radius 1 and height 1, triangles oriented outward,
// vertex ids from 1, facet ids from 1.
struct Cylinder {
    std::vector<ZTools::Trivex> points;   // point i has id i + 1
    struct Triangle {
        int a, b, c;
    };
    std::vector<Triangle> triangles;

    // Rings along the side and across a cap for n segments around: about the
    // spacing around.
    static int RingsFor(int n) { return std::max(1, static_cast<int>(std::lround(n / (2 * kBenchPi)))); }
    // Triangles for n segments around: 2n per side ring, n in the cap's
    // centre ring and 2n in each other cap ring.
    static long FacetsFor(int n) { return 2L * n * RingsFor(n) + 2L * n * (2 * RingsFor(n) - 1); }

    // The nearest count to `facets` triangles of this shape.
    explicit Cylinder(long facets)
    {
        int n = 8;
        for (int m = 8; FacetsFor(m) < 2 * facets; ++m)
            if (std::labs(FacetsFor(m) - facets) < std::labs(FacetsFor(n) - facets))
                n = m;
        const int rings = RingsFor(n);
        // Side rings 0..rings at heights 0..1.
        std::vector<std::vector<int>> side(rings + 1);
        for (int j = 0; j <= rings; ++j)
            for (int i = 0; i < n; ++i)
                side[j].push_back(Add(std::cos(2 * kBenchPi * i / n), std::sin(2 * kBenchPi * i / n),
                                      static_cast<double>(j) / rings));
        for (int j = 0; j < rings; ++j)
            for (int i = 0; i < n; ++i)
                Quad(side[j][i], side[j][(i + 1) % n], side[j + 1][(i + 1) % n], side[j + 1][i]);
        Cap(side[0], 0.0, rings, false);
        Cap(side[rings], 1.0, rings, true);
    }

    int Add(double x, double y, double z)
    {
        points.emplace_back(x, y, z);
        return static_cast<int>(points.size());
    }
    void Quad(int a, int b, int c, int d)
    {
        triangles.push_back({a, b, c});
        triangles.push_back({a, c, d});
    }
    // A cap of `rings` rings around its centre; the outer ring is the side's.
    void Cap(const std::vector<int>& outer, double z, int rings, bool top)
    {
        const int n = static_cast<int>(outer.size());
        std::vector<std::vector<int>> ring(rings + 1);
        ring[rings] = outer;
        for (int k = 1; k < rings; ++k)
            for (int i = 0; i < n; ++i) {
                const double radius = static_cast<double>(k) / rings;
                ring[k].push_back(Add(radius * std::cos(2 * kBenchPi * i / n), radius * std::sin(2 * kBenchPi * i / n), z));
            }
        const int centre = Add(0.0, 0.0, z);
        for (int i = 0; i < n; ++i) {
            const int a = ring[1][i], b = ring[1][(i + 1) % n];
            triangles.push_back(top ? Triangle{a, b, centre} : Triangle{a, centre, b});
        }
        for (int k = 2; k <= rings; ++k)
            for (int i = 0; i < n; ++i) {
                const int a = ring[k][i], b = ring[k][(i + 1) % n];
                const int c = ring[k - 1][(i + 1) % n], d = ring[k - 1][i];
                if (top)
                    Quad(a, b, c, d);
                else
                    Quad(a, d, c, b);
            }
    }
};

void Report(benchmark::State& state, const Cylinder& surface, int faces, int edges)
{
    state.counters["facets"] = static_cast<double>(surface.triangles.size());
    state.counters["faces"] = faces;
    state.counters["edges"] = edges;
}

// The surface entered facet by facet as the boundary of region 0, with no
// region outside.
std::unique_ptr<Msh3D::SolidModel> SolidOf(const Cylinder& surface)
{
    auto model = std::make_unique<Msh3D::SolidModel>(0);
    int id = 1;
    for (const auto& t : surface.triangles)
        model->AddFacet(id++, 1, 0, -1, t.a, t.b, t.c, surface.points[t.a - 1], surface.points[t.b - 1],
                        surface.points[t.c - 1], false);
    return model;
}

// The solid model entered facet by facet, then rebuilt.
void SolidModelRebuild(benchmark::State& state)
{
    const Cylinder surface(state.range(0));
    int faces = 0, edges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = SolidOf(surface);
        state.ResumeTiming();
        model->RebuildTopology();
        state.PauseTiming();
        faces = model->faceGroups.Count();
        edges = model->edgeCurves.Count();
        model.reset();
        state.ResumeTiming();
    }
    Report(state, surface, faces, edges);
}

// The same solid model, its regions assigned from scratch: the walks across
// every face side, once for the outside and once for the inside, that the
// model intersection makes of the cut model.
void SolidModelAssignRegions(benchmark::State& state)
{
    const Cylinder surface(state.range(0));
    int regions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = SolidOf(surface);
        state.ResumeTiming();
        model->AssignRegions();
        state.PauseTiming();
        regions = model->regionSeedFaces.Count();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["facets"] = static_cast<double>(surface.triangles.size());
    state.counters["regions"] = regions;
}

// The surface mesh handed to the geometry reconstruction, then reconstructed.
void GeomReconSurface(benchmark::State& state)
{
    const Cylinder surface(state.range(0));
    int faces = 0, edges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto recon = std::make_unique<ZTools::GeomRecon>();
        for (std::size_t i = 0; i < surface.points.size(); ++i)
            recon->AddNode({static_cast<int>(i) + 1, surface.points[i], false});
        int id = 1;
        for (const auto& t : surface.triangles) {
            const int nodes[4] = {t.a, t.b, t.c, -1};
            recon->AddSurfaceFacet(id++, 3, nodes, 0, -1, false);
        }
        state.ResumeTiming();
        recon->Reconstruct(false);
        state.PauseTiming();
        faces = recon->recon->faces.Count();
        edges = recon->recon->edges.Count();
        recon.reset();
        state.ResumeTiming();
    }
    Report(state, surface, faces, edges);
}

BENCHMARK(SolidModelRebuild)->Setup(ZBench::FreshGenerators)->Name("TopoRecon.SolidModelRebuild/ours")->RangeMultiplier(10)->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SolidModelAssignRegions)->Setup(ZBench::FreshGenerators)->Name("TopoRecon.SolidModelAssignRegions/ours")->RangeMultiplier(10)->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GeomReconSurface)->Setup(ZBench::FreshGenerators)->Name("TopoRecon.GeomReconSurface/ours")->RangeMultiplier(10)->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
