// One crack growth step on a crack of about 10^5 patches: the boundary-edge
// table of the grown flaw against CGAL's Surface_mesh built from the same
// triangles with its border halfedges counted, and the whole growth of one
// front (band triangulation, assembly, clean-up against the body), which no
// outside library does.
#include "bench/FreshGenerators.h"
#include "flaws/FlawGrowth.h"
#include "geometry/SearchTreeSpline.h"

#include <benchmark/benchmark.h>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <memory>
#include <vector>

namespace {

constexpr int kGrowthCells = 224; // 2 × 224² = 100 352 patches
constexpr double kGrowthWidth = 4.0;

// Ids run row by row from 1, with 225 to a row: (0, 0) is 1, (224, 0) is 225, (0, 1) is 226 and
// (224, 224) is 50,625.
int GrowthVertexId(int i, int j)
{
    return 1 + i + j * (kGrowthCells + 1);
}

// Multiplying before dividing makes the last column and row land exactly on 4.0. Neighbouring
// points are 4 / 224, about 0.018, apart.
ZTools::Trivex GrowthPoint(int i, int j)
{
    return ZTools::Trivex(kGrowthWidth * i / kGrowthCells, kGrowthWidth * j / kGrowthCells, 0.0);
}

// The order of the corners decides which way the normal points, so callers have to keep their
// winding consistent.
ZTools::CubicBezSurf FlatGrowthPatch(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c)
{
    const ZTools::Trivex n = (b - a).Cross(c - a).Normalized();
    return ZTools::CubicBezSurf(a, b, c, n, n, n);
}

/// A through crack of the plate x in [0, 4] whose front is the row y = 4, run
/// from x = 4 to 0 as its patches run it.
const ZTools::FlawGeometry& GrowthCrack()
{
    static const ZTools::FlawGeometry crack = [] {
        ZTools::FlawGeometry built(ZTools::FlawGeometry::GenericCrack, ZTools::TemplateParams());
        for (int j = 0; j < kGrowthCells; ++j) {
            for (int i = 0; i < kGrowthCells; ++i) {
                // The corners a, b, c, d go round the cell counterclockwise seen from +z, so both
                // patches have the normal +z and run their shared diagonal in opposite directions.
                const int a = GrowthVertexId(i, j), b = GrowthVertexId(i + 1, j);
                const int c = GrowthVertexId(i + 1, j + 1), d = GrowthVertexId(i, j + 1);
                built.AddPatch(a, b, c,
                               FlatGrowthPatch(GrowthPoint(i, j), GrowthPoint(i + 1, j), GrowthPoint(i + 1, j + 1)));
                built.AddPatch(a, c, d,
                               FlatGrowthPatch(GrowthPoint(i, j), GrowthPoint(i + 1, j + 1), GrowthPoint(i, j + 1)));
            }
        }
        // The vertices are rebuilt once, after the last patch, since the loop hands over only ids
        // and surfaces.
        built.RebuildVertices();
        ZTools::List<int> front;
        // The top edge of a cell runs from c to d, towards smaller x. The front follows that
        // direction, from id 50,625 down to 50,401.
        for (int i = kGrowthCells; i >= 0; --i)
            front.Append(GrowthVertexId(i, kGrowthCells));
        built.fronts.Append(front);
        // Comes after the patches and the front list are both in place.
        built.CollectFrontEdges();
        return built;
    }();
    return crack;
}

/// The plate x in [0, 4], y in [-1, 10], z in [-5, 5] as twelve flat patches.
ZTools::SearchTreeSpline& GrowthBody()
{
    static const std::unique_ptr<ZTools::SearchTreeSpline> tree = [] {
        auto body = std::make_unique<ZTools::SearchTreeSpline>();
        const ZTools::Trivex lo(0, -1, -5), hi(kGrowthWidth, 10, 5);
        // The three low bits of k choose between lo and hi for x, y and z. Corner 5 is binary 101,
        // so it takes high x, low y and high z: (4, -1, 5).
        auto corner = [&](int k) {
            return ZTools::Trivex(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
        };
        // Each side lists its corners so that the normal points out of the box. For {0, 2, 3, 1}
        // the first edge runs along +y and the next along +x, which gives -z on the side z = -5.
        const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        int id = 1;
        for (const auto& side : sides) {
            // A side is cut along the diagonal from its first to its third corner, and both halves
            // keep its winding: {0, 2, 3, 1} gives 0, 2, 3 and 0, 3, 1.
            const int triangles[2][3] = {{side[0], side[1], side[2]}, {side[0], side[2], side[3]}};
            for (const auto& t : triangles) {
                body->ids.Append(id);
                body->patches.Set(id, FlatGrowthPatch(corner(t[0]), corner(t[1]), corner(t[2])));
                ++id;
            }
        }
        // The tree is built once all twelve patches, with ids 1 to 12, have been entered.
        body->BuildTree();
        return body;
    }();
    return *tree;
}

void BM_FlawGrowthBoundaryEdgesOurs(benchmark::State& state)
{
    // Fetched before the loop, so building the crack is not timed.
    const ZTools::FlawGeometry& crack = GrowthCrack();
    int edges = 0;
    for (auto _ : state) {
        const ZTools::FlawGrowth::EdgeTable table = ZTools::FlawGrowth::BoundaryEdges(crack);
        edges = table.Count();
        benchmark::DoNotOptimize(edges);
    }
    state.counters["patches"] = crack.patches.Count();
    state.counters["boundary_edges"] = edges;
}
BENCHMARK(BM_FlawGrowthBoundaryEdgesOurs)->Setup(ZBench::FreshGenerators)->Name("FlawGrowth.BoundaryEdges/ours/100352")->Unit(benchmark::kMillisecond);

void BM_FlawGrowthBoundaryEdgesPeer(benchmark::State& state)
{
    using Mesh = CGAL::Surface_mesh<CGAL::Simple_cartesian<double>::Point_3>;
    const ZTools::FlawGeometry& crack = GrowthCrack();
    int edges = 0;
    for (auto _ : state) {
        // The mesh is built anew in every iteration, because its halfedge connectivity is what
        // answers the question here; the build is part of the measured work.
        Mesh mesh;
        // Indexed directly by vertex id. Ids start at 1, so slot 0 stays unused and the size is
        // the highest id plus one, 50,626.
        std::vector<Mesh::Vertex_index> handles(GrowthVertexId(kGrowthCells, kGrowthCells) + 1);
        for (auto entry : crack.vertices)
            handles[entry.key] = mesh.add_vertex({entry.value.x, entry.value.y, entry.value.z});
        // add_face needs the vertices to exist already and the patches to be wound alike, since a
        // halfedge can belong to only one face.
        for (const ZTools::FlawGeometry::Patch& patch : crack.patches)
            mesh.add_face(handles[patch.vertexIds[0]], handles[patch.vertexIds[1]], handles[patch.vertexIds[2]]);
        edges = 0;
        // An edge with a single face has one border halfedge, so each boundary edge counts once: 4
        // * 224 = 896 for this square.
        for (Mesh::Halfedge_index h : mesh.halfedges())
            edges += mesh.is_border(h) ? 1 : 0;
        benchmark::DoNotOptimize(edges);
    }
    state.counters["patches"] = crack.patches.Count();
    state.counters["boundary_edges"] = edges;
}
BENCHMARK(BM_FlawGrowthBoundaryEdgesPeer)->Setup(ZBench::FreshGenerators)->Name("FlawGrowth.BoundaryEdges/peer/100352")->Unit(benchmark::kMillisecond);

void BM_FlawGrowthGrowFrontOurs(benchmark::State& state)
{
    const ZTools::FlawGeometry& crack = GrowthCrack();
    ZTools::SearchTreeSpline& body = GrowthBody();
    ZTools::List<ZTools::Trivex> reference, fitted;
    ZTools::List<double> extensions;
    // Lists the old front's points in the order of its vertex ids in GrowthCrack, from x = 4 to 0.
    for (int i = kGrowthCells; i >= 0; --i)
        reference.Append(GrowthPoint(i, kGrowthCells));
    // The new front lies 0.1 ahead, at y = 4.1, and runs the same way with twice the divisions:
    // 449 points against 225. Each fitted point gets its own extension.
    for (int i = 2 * kGrowthCells; i >= 0; --i) {
        fitted.Append(ZTools::Trivex(kGrowthWidth * i / (2 * kGrowthCells), kGrowthWidth + 0.1, 0.0));
        extensions.Append(0.1);
    }
    int result = -1;
    int patches = 0;
    for (auto _ : state) {
        // Each iteration grows a new copy of the crack, since the previous copy has already been
        // grown. Making that copy is kept out of the time.
        state.PauseTiming();
        auto grown = std::make_unique<ZTools::FlawGeometry>(crack);
        grown->fronts.Clear();
        grown->frontGeometry.Clear();
        // Leaves one empty front and one empty geometry entry in place of the copied ones, so the
        // two lists stay equally long.
        grown->fronts.AppendDefault();
        grown->frontGeometry.AppendDefault();
        grown->UpdateNextVertexId();
        state.ResumeTiming();
        result = ZTools::FlawGrowth::GrowFront(crack, 0, 0, false, reference, fitted, extensions, body, false, grown);
        patches = grown->patches.Count();
        benchmark::DoNotOptimize(result);
    }
    // Both counters describe the last iteration; every iteration starts from the same crack and
    // inputs.
    state.counters["result"] = result;
    state.counters["patches_after"] = patches;
}
BENCHMARK(BM_FlawGrowthGrowFrontOurs)->Setup(ZBench::FreshGenerators)->Name("FlawGrowth.GrowFront/ours/100352")->Unit(benchmark::kMillisecond);

} // namespace
