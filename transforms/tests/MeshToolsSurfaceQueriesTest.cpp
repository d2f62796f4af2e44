#include "transforms/MeshTools.h"
#include "transforms/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::MeshTools;
using ZTools::Trivex;

namespace {

// A slab of 3 × 3 × 1 cubes of size 1 from the origin.
FemModel Slab(int type)
{
    FemModel model;
    MeshBuilder(model).AddBlock(type, 3, 3, 1, Trivex(), 1.0);
    return model;
}

int NodeNear(const FemModel& model, const Trivex& position)
{
    int id = -1;
    EXPECT_TRUE(model.FindNodeAt(position, 1e-9, id));
    return id;
}

} // namespace

TEST(MeshToolsSurfaceQueries, ClosestSurfacePointAndNearestNode)
{
    for (int type : {6, 7}) {
        SCOPED_TRACE(type);
        const FemModel model = Slab(type);
        MeshTools tools(model);
        const int corner = NodeNear(model, Trivex(1, 1, 1));

        // Exactly at a node: that node, and its own position.
        Trivex closest;
        ASSERT_TRUE(tools.ClosestSurfacePoint(Trivex(1, 1, 1), closest));
        EXPECT_EQ(closest, Trivex(1, 1, 1));
        EXPECT_EQ(tools.NearestSurfaceNode(Trivex(1, 1, 1), false), corner);

        // Just above the top and just inside it: the foot point on the top.
        ASSERT_TRUE(tools.ClosestSurfacePoint(Trivex(1.3, 2.6, 1.02), closest));
        EXPECT_NEAR(closest.Distance(Trivex(1.3, 2.6, 1.0)), 0.0, 1e-9);
        ASSERT_TRUE(tools.ClosestSurfacePoint(Trivex(1.3, 2.6, 0.98), closest));
        EXPECT_NEAR(closest.Distance(Trivex(1.3, 2.6, 1.0)), 0.0, 1e-9);

        // Near a mid-side node, the corner wins when mid-side nodes are skipped.
        if (type == 7) {
            const int midside = NodeNear(model, Trivex(1.5, 1, 1));
            EXPECT_EQ(tools.NearestSurfaceNode(Trivex(1.45, 1, 1.01), false), midside);
            EXPECT_EQ(tools.NearestSurfaceNode(Trivex(1.45, 1, 1.01), true), corner);
        }

        // Deeper below the surface than the smallest element: no answer.
        closest = Trivex(7, 7, 7);
        EXPECT_FALSE(tools.ClosestSurfacePoint(Trivex(1.5, 1.5, 0.5 + 1e-3), closest));
        EXPECT_EQ(closest, Trivex(7, 7, 7));
    }
}

TEST(MeshToolsSurfaceQueries, NeighbourDistancesOnAFlatGrid)
{
    FemModel model;
    MeshBuilder builder(model);
    builder.AddBlock(6, 2, 2, 1, Trivex(), 1.0);
    MeshTools tools(model);
    // The centre of the top face is shared by four quadrilaterals.
    List<double> distances;
    ASSERT_TRUE(tools.NeighbourDistances(NodeNear(model, Trivex(1, 1, 1)), distances));
    EXPECT_EQ(distances.Count(), 4);
    for (double distance : distances)
        EXPECT_DOUBLE_EQ(distance, 1.0);

    FemModel quadratic;
    MeshBuilder(quadratic).AddBlock(7, 2, 2, 1, Trivex(), 2.0);
    MeshTools quadraticTools(quadratic);
    distances.Clear();
    ASSERT_TRUE(quadraticTools.NeighbourDistances(NodeNear(quadratic, Trivex(2, 2, 2)), distances));
    EXPECT_EQ(distances.Count(), 4);   // the four mid-side nodes around it
    for (double distance : distances)
        EXPECT_DOUBLE_EQ(distance, 1.0);
    EXPECT_FALSE(tools.NeighbourDistances(9999, distances));
}

TEST(MeshToolsSurfaceQueries, FacesOfNodeSetNeedOnlyTheCorners)
{
    FemModel model;
    MeshBuilder(model).AddBlock(1, 1, 1, 1, Trivex(), 2.0);   // six ten-node tetrahedra
    MeshTools tools(model);
    // The corners of the top side, without any mid-side node.
    Dict<int, int> topCorners;
    for (const Trivex& p : {Trivex(0, 0, 2), Trivex(2, 0, 2), Trivex(0, 2, 2), Trivex(2, 2, 2)})
        topCorners.Set(NodeNear(model, p), 0);
    List<List<int>> faces;
    Dict<int, Trivex> positions;
    tools.FacesOfNodeSet(topCorners, faces, positions);
    EXPECT_EQ(faces.Count(), 2);
    for (const List<int>& face : faces) {
        EXPECT_EQ(face.Count(), 3);
        for (int id : face)
            EXPECT_TRUE(topCorners.Contains(id));
    }
    EXPECT_EQ(positions.Count(), 4);

    List<FemModel::Elem> elems;
    Dict<int, FemModel::Node> surfaceNodes;
    tools.ElemsOfNodeSet(topCorners, elems, surfaceNodes);
    EXPECT_EQ(elems.Count(), 2);
    EXPECT_EQ(elems[0].nodes.Count(), 6);
    EXPECT_EQ(surfaceNodes.Count(), 4);
}

TEST(MeshToolsSurfaceQueries, Normals)
{
    const FemModel model = Slab(7);
    MeshTools tools(model);
    // Top-face nodes point up, an edge node along the mean of its two faces,
    // and a node inside the slab has no surface normal at all.
    const struct {
        Trivex position;
        Trivex normal;
    } cases[] = {
        {Trivex(1.5, 1, 1), Trivex(0, 0, 1)},
        {Trivex(1, 1, 1), Trivex(0, 0, 1)},
        {Trivex(3, 1.5, 0), Trivex(1, 0, -1) / std::sqrt(2.0)},
        {Trivex(3, 1, 0.5), Trivex(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << " " << c.position.y << " " << c.position.z);
        Trivex normal;
        tools.SurfNodeNormal(normal, NodeNear(model, c.position));
        EXPECT_NEAR(normal.Distance(c.normal), 0.0, 1e-12);
    }
    FemModel withInnerNode = Slab(6);
    withInnerNode.AddNode(500, Trivex(1.5, 1.5, 0.5), 0);
    MeshTools innerTools(withInnerNode);
    Trivex normal(1, 1, 1);
    innerTools.SurfNodeNormal(normal, 500);
    EXPECT_EQ(normal, Trivex());

    // A planar model: lines whose normals lie in the x-y plane, pointing out.
    FemModel planar;
    for (int i = 0; i < 4; ++i)
        planar.AddNode(i + 1, Trivex(i % 2, i / 2, 0), 0);
    planar.AddElem(1, 1, 10, List<int>{1, 2, 4, 3});
    MeshTools planarTools(planar);
    for (const auto& entry : planarTools.surfaceModel->elems) {
        planarTools.SurfElemNormal(normal, -1, entry.key);
        EXPECT_EQ(normal.z, 0.0);
        EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
    }

    Trivex inward;
    MeshTools::InwardFaceNormal(model.elems.Get(1), 0, model, inward);
    EXPECT_NEAR(inward.Length(), 1.0, 1e-12);
    Trivex faceNormal;
    MeshTools::FaceNormalOf(faceNormal, model, List<int>{NodeNear(model, Trivex(0, 0, 0)), NodeNear(model, Trivex(1, 0, 0)),
                                                          NodeNear(model, Trivex(0, 1, 0))});
    EXPECT_EQ(faceNormal, Trivex(0, 0, 1));
}

TEST(MeshToolsSurfaceQueries, CoincidentNodesFollowTheModelAsked)
{
    const FemModel first = Slab(6);
    FemModel second;
    MeshBuilder(second).AddBlock(6, 1, 1, 1, Trivex(10, 0, 0), 1.0);
    MeshTools tools(first);
    const int inFirst = NodeNear(first, Trivex(2, 2, 1));
    EXPECT_EQ(tools.FindCoincidentNode(first, -5, Trivex(2, 2, 1 + 1e-9), 1e-6), inFirst);
    EXPECT_EQ(tools.FindCoincidentNode(first, inFirst, Trivex(2, 2, 1), 1e-6), inFirst);
    // The boxes built over the first model must not answer for the second.
    const int inSecond = NodeNear(second, Trivex(11, 1, 1));
    EXPECT_EQ(tools.FindCoincidentNode(second, -5, Trivex(11, 1, 1), 1e-6), inSecond);
    EXPECT_EQ(tools.FindCoincidentNode(second, -5, Trivex(2, 2, 1), 1e-6), -1);
    tools.DropCoincidentTree();
    EXPECT_EQ(tools.FindCoincidentNode(first, -5, Trivex(2.5, 2, 1), 1e-6), -1);
}

TEST(MeshToolsSurfaceQueries, CopyNodeSetToSurfaceTakesSurfaceMembersOnly)
{
    FemModel model = Slab(6);
    ZTools::Fem::Set& set = model.NodeSet("probe");
    const int surface = NodeNear(model, Trivex(1, 1, 1));
    model.AddNode(900, Trivex(1.5, 1.5, 0.5), 0);   // no element uses it
    set.AddMember(surface);
    set.AddMember(900);
    MeshTools tools(model);
    tools.CopyNodeSetToSurface("probe");
    const int* id = tools.surfaceModel->nodeSetIds.Find("probe");
    ASSERT_TRUE(id);
    const ZTools::Fem::Set& copied = tools.surfaceModel->nodeSets.Get(*id);
    EXPECT_TRUE(copied.Contains(surface));
    EXPECT_FALSE(copied.Contains(900));
    EXPECT_EQ(copied.Size(), 1);
}
