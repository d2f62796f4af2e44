// The flaw geometry of a user crack mesh: the node and facet tables, the
// boundary edges, the orientation check, one cubic patch per facet with its
// boundary edges, and the front walked around the whole boundary. The peer
// builds CGAL's Surface_mesh from the same triangles, walks its border and
// computes every face normal: the topology and normals alone, without the
// patches. Two meshes: the unit square of about 10^5 triangles, and a long
// strip of few facets for its boundary of some thousand edges, where the
// front walk rather than the patches sets the time.
#include "bench/BenchDigest.h"
#include "bench/FreshGenerators.h"
#include "bench/WavySurfaces.h"
#include "femodel/ElemType.h"
#include "femodel/FemModel.h"
#include "flaws/UserMeshFlaws.h"

#include <benchmark/benchmark.h>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Polygon_mesh_processing/compute_normal.h>

#include <memory>
#include <vector>

namespace {

/// A grid of nx × ny squares of two triangles each, of side 1 / nx, on a
/// gentle wave; nodes numbered from 1 row by row.
struct CrackGrid {
    int nx, ny;

    int NodeId(int i, int j) const { return 1 + i + j * (nx + 1); }
    int LastNode() const { return NodeId(nx, ny); }

    ZTools::FemModel Build() const
    {
        ZTools::FemModel built;
        const ZBench::WavyField field(11, 0.0);
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                const double x = static_cast<double>(i) / nx, y = static_cast<double>(j) / nx;
                built.AddNode(NodeId(i, j), ZTools::Trivex(x, y, field.Height(x, y)), 0);
            }
        int elem = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int a = NodeId(i, j), b = NodeId(i + 1, j), c = NodeId(i + 1, j + 1), d = NodeId(i, j + 1);
                built.AddElem(++elem, 1, ZTools::Fem::ElemTri3, ZTools::List<int>{a, b, c});
                built.AddElem(++elem, 1, ZTools::Fem::ElemTri3, ZTools::List<int>{a, c, d});
            }
        return built;
    }
};

constexpr CrackGrid kSquare{224, 224}; // 2 × 224² = 100 352 triangles, 896 boundary edges
constexpr CrackGrid kStrip{3000, 2};   // 12 000 triangles, 6 004 boundary edges

template <const CrackGrid& grid>
const ZTools::FemModel& CrackMesh()
{
    static const ZTools::FemModel model = grid.Build();
    return model;
}

/// The built crack in its own order: patches (corners and control points),
/// the vertex table, the boundary tables, the fronts and their segments.
double CrackDigest(const ZTools::UserMeshCrack& crack)
{
    ZBench::Hash hash;
    for (const auto& patch : crack.patches) {
        for (const int id : patch.vertexIds)
            hash.Add(id);
        for (const ZTools::Trivex& p : patch.surface.controlPoints)
            hash.Add(p);
        hash.Add(patch.surface.flags);
    }
    for (const auto& entry : crack.vertices) {
        hash.Add(entry.key);
        hash.Add(entry.value);
    }
    for (const auto& entry : crack.boundaryEdges) {
        hash.Add(entry.key.first);
        hash.Add(entry.key.second);
        hash.Add(entry.value);
    }
    for (const auto& entry : crack.boundaryNodes)
        hash.Add(entry.key);
    for (const auto& entry : crack.edgeMidNodes) {
        hash.Add(entry.key.first);
        hash.Add(entry.key.second);
        hash.Add(entry.value);
    }
    for (const auto& front : crack.fronts) {
        hash.Add(front.Count());
        for (const int id : front)
            hash.Add(id);
    }
    for (const auto& segments : crack.frontGeometry)
        for (const auto& segment : segments) {
            for (const ZTools::Trivex& p : segment.curve.controlPoints)
                hash.Add(p);
            for (const ZTools::Trivex& p : segment.localX.controlPoints)
                hash.Add(p);
            hash.Add(segment.hasDraftAngle);
        }
    return hash.Counter();
}

template <const CrackGrid& grid>
void BM_UserMeshBuildOurs(benchmark::State& state)
{
    const ZTools::FemModel& mesh = CrackMesh<grid>();
    int patches = 0, frontNodes = 0;
    double digest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<ZTools::FemModel>(mesh); // the build scales it in place
        ZTools::UserMeshCrack crack{ZTools::TemplateParams()};
        state.ResumeTiming();
        crack.BuildFromModel(*model);
        patches = crack.patches.Count();
        frontNodes = 0;
        for (const auto& front : crack.fronts)
            frontNodes += front.Count();
        benchmark::DoNotOptimize(patches);
        state.PauseTiming();
        digest = CrackDigest(crack);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["patches"] = patches;
    state.counters["front_nodes"] = frontNodes;
    state.counters["digest"] = digest;
}
BENCHMARK(BM_UserMeshBuildOurs<kSquare>)->Setup(ZBench::FreshGenerators)->Name("UserMeshCrack.Build/ours/100352")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserMeshBuildOurs<kStrip>)->Setup(ZBench::FreshGenerators)
    ->Name("UserMeshCrack.LongBoundary/ours/6004")
    ->Unit(benchmark::kMillisecond);

template <const CrackGrid& grid>
void BM_UserMeshBuildPeer(benchmark::State& state)
{
    using Mesh = CGAL::Surface_mesh<CGAL::Simple_cartesian<double>::Point_3>;
    const ZTools::FemModel& model = CrackMesh<grid>();
    int faces = 0, borderNodes = 0;
    for (auto _ : state) {
        Mesh mesh;
        std::vector<Mesh::Vertex_index> handles(grid.LastNode() + 1);
        for (const auto& entry : model.nodes) {
            const ZTools::Trivex& p = entry.value.position;
            handles[entry.key] = mesh.add_vertex({p.x, p.y, p.z});
        }
        for (const auto& entry : model.elems) {
            const ZTools::List<int>& nodes = entry.value.nodes;
            mesh.add_face(handles[nodes[0]], handles[nodes[1]], handles[nodes[2]]);
        }
        auto normals = mesh.add_property_map<Mesh::Face_index, CGAL::Simple_cartesian<double>::Vector_3>("f:n").first;
        CGAL::Polygon_mesh_processing::compute_face_normals(mesh, normals);
        borderNodes = 0;
        for (Mesh::Halfedge_index h : mesh.halfedges())
            if (mesh.is_border(h)) {
                for (Mesh::Halfedge_index g : CGAL::halfedges_around_face(h, mesh)) {
                    benchmark::DoNotOptimize(mesh.target(g));
                    ++borderNodes;
                }
                break;
            }
        faces = static_cast<int>(mesh.number_of_faces());
        benchmark::DoNotOptimize(faces);
    }
    state.counters["patches"] = faces;
    state.counters["front_nodes"] = borderNodes;
}
BENCHMARK(BM_UserMeshBuildPeer<kSquare>)->Setup(ZBench::FreshGenerators)->Name("UserMeshCrack.Build/peer/100352")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserMeshBuildPeer<kStrip>)->Setup(ZBench::FreshGenerators)
    ->Name("UserMeshCrack.LongBoundary/peer/6004")
    ->Unit(benchmark::kMillisecond);

} // namespace
