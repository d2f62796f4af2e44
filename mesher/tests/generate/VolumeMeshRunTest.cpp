/*
 * Runs the volume mesher end to end on cube regions and checks the models it returns: element
 * orientation, total volume, node set, repeatability, the errors thrown at its limits and the
 * pyramids-only mode. RunTetVolume measures elements from their corner ids, and RunMeshOf copies a
 * model into ordered maps so that two runs can be compared by value. A run has a VolumeMesh object
 * of its own, so nothing carries over from one to the next; two tests also read that object's
 * vertices or faces after the call.
 */
#include "femodel/FemModel.h"
#include "mesher/generate/VolumeMesh.h"
#include "mesher/tests/generate/VolumeMeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using Msh3D::VolumeMesh;
using ZTools::Trivex;

// Signed volume: a sixth of the triple product of the sides leaving a. Corners (0,0,0), (1,0,0),
// (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6, so a check for a positive value
// also checks the corner order.
double RunTetVolume(const ZTools::FemModel& model, int a, int b, int c, int d)
{
    const Trivex p0 = model.nodes.Get(a).position;
    return (model.nodes.Get(b).position - p0)
               .Cross(model.nodes.Get(c).position - p0)
               .Dot(model.nodes.Get(d).position - p0)
        / 6.0;
}

// Element id -> (type, node ids), and node id -> position.
struct RunMeshText {
    std::map<int, std::pair<int, std::vector<int>>> elements;
    std::map<int, std::vector<double>> nodes;
    bool operator==(const RunMeshText&) const = default;
};

// The maps sort by id, so the order in which the model's tables are walked does not affect the
// comparison; coordinates must match exactly.
RunMeshText RunMeshOf(const ZTools::FemModel& model)
{
    RunMeshText text;
    for (const auto entry : model.elems)
        text.elements[entry.key] = {entry.value.type,
                                    std::vector<int>(entry.value.nodes.begin(), entry.value.nodes.end())};
    for (const auto entry : model.nodes)
        text.nodes[entry.key] = {entry.value.position.x, entry.value.position.y, entry.value.position.z};
    return text;
}

TEST(VolumeMeshRun, MeshFillsTheRegionAndRepeatsItself)
{
    const ZTools::FemModel region = VolumeMeshTesting::CubeRegion(0.0, 1);
    VolumeMesh first;
    const std::unique_ptr<ZTools::FemModel> model = first.Mesh(1000000, 4, region);
    ASSERT_NE(model, nullptr);
    double volume = 0.0;
    int pyramids = 0;
    ZTools::Dict<int, int> used;
    for (const auto entry : model->elems) {
        const ZTools::List<int>& n = entry.value.nodes;
        for (int id : n)
            used.Set(id, 0);
        // A pyramid has base n[0]..n[3] and apex n[4]. Cutting it along the diagonal n[0]-n[2]
        // gives two tetrahedra, and both must be positive, since their sum could hide an inverted
        // half.
        if (entry.value.type == 2) {
            ++pyramids;
            const double v1 = RunTetVolume(*model, n[0], n[1], n[2], n[4]);
            const double v2 = RunTetVolume(*model, n[0], n[2], n[3], n[4]);
            EXPECT_GT(v1, 0.0);
            EXPECT_GT(v2, 0.0);
            volume += v1 + v2;
        } else {
            ASSERT_EQ(entry.value.type, 0);
            const double v = RunTetVolume(*model, n[0], n[1], n[2], n[3]);
            EXPECT_GT(v, 0.0);
            volume += v;
        }
    }
    EXPECT_EQ(pyramids, 18);
    EXPECT_NEAR(volume, 27.0, 27e-9);
    EXPECT_EQ(used.Count(), model->nodes.Count()) << "only used vertices are nodes";
    for (const auto entry : region.nodes)
        EXPECT_EQ(model->nodes.Get(entry.key).position, entry.value.position);

    VolumeMesh second;
    EXPECT_EQ(RunMeshOf(*second.Mesh(1000000, 4, region)), RunMeshOf(*model));
}

TEST(VolumeMeshRun, LimitsThrow)
{
    const ZTools::FemModel region = VolumeMeshTesting::CubeRegion();
    // Without a permitted attempt the call must throw before it loads anything, which the empty
    // vertex table shows.
    for (int attempts : {0, -1}) {
        SCOPED_TRACE(attempts);
        VolumeMesh mesh;
        EXPECT_THROW(mesh.Mesh(1000000, attempts, region), VolumeMesh::MaxRestartError);
        EXPECT_EQ(mesh.vertices.Count(), 0) << "the region is not read";
    }
    VolumeMesh small;
    EXPECT_THROW(small.Mesh(10, 4, region), VolumeMesh::MaxGeneratedElementsError);
}

TEST(VolumeMeshRun, PyramidsOnlyLeaveAClosedTriangleFront)
{
    VolumeMesh mesh;
    std::unique_ptr<ZTools::FemModel> pyramids;
    std::unique_ptr<ZTools::FemModel> surface;
    mesh.MeshPyramidsOnly(VolumeMeshTesting::CubeRegion(0.0, 1), pyramids, surface);
    ASSERT_NE(pyramids, nullptr);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(pyramids->elems.Count(), 18);
    EXPECT_EQ(surface->elems.Count(), mesh.faces.Count());
    std::map<std::pair<int, int>, int> directed;
    for (const auto entry : surface->elems) {
        ASSERT_EQ(entry.value.type, 12);
        const VolumeMesh::Face& face = mesh.faces.Get(entry.key);
        const ZTools::List<int>& n = entry.value.nodes;
        // Surface elements share their ids with the mesher's faces but list the corners in
        // reverse, which turns the normal round.
        EXPECT_EQ(n[0], face.vertices[2]->id);
        EXPECT_EQ(n[2], face.vertices[0]->id);
        for (int i = 0; i < 3; ++i)
            directed[{n[i], n[(i + 1) % 3]}] += 1;
    }
    // Closed and consistently oriented: every directed side once, its reverse once.
    for (const auto& [side, count] : directed) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(directed.count({side.second, side.first}), 1u);
    }
}

} // namespace
