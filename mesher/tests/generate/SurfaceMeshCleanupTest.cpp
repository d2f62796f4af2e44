#include "mesher/generate/SurfaceMesher.h"
#include "mesher/tests/generate/SurfaceMesherFixtures.h"

#include <gtest/gtest.h>

namespace {

using Msh3D::BaseSurfaceMesher;
using Msh3D::SurfaceMesher;
using ZTools::List;
using ZTools::Trivex;
using namespace Msh3D::SurfaceTesting;

using Element = BaseSurfaceMesher::Element;

// A mesher with hand-made nodes and triangles over the flat square [0, 10]².
struct HandMesh {
    SurfaceMesher mesher;

    HandMesh()
    {
        mesher.AddPatch(FlatPatch(Trivex(0, 10, 0), Trivex(0, 0, 0), Trivex(10, 0, 0)), Trivex(1, 1, 1));
        mesher.AddPatch(FlatPatch(Trivex(0, 10, 0), Trivex(10, 0, 0), Trivex(10, 10, 0)), Trivex(1, 1, 1));
        mesher.BuildPatchTree();
    }
    void Node(int id, double x, double y, bool fixed) { mesher.nodes.Set(id, {Trivex(x, y, 0), fixed}); }
    // A fan around the node `centre` over the ring of node ids, counter-clockwise.
    void Fan(int centre, const List<int>& ring)
    {
        for (int i = 0; i < ring.Count(); ++i)
            mesher.elements.Append(Element{{centre, ring[i], ring[(i + 1) % ring.Count()]}});
    }
    Trivex Position(int id) { return mesher.nodes.Get(id).position; }
};

TEST(SurfaceMeshCleanup, FreeNodeOfDegreeThreeIsMergedAway)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed centre" : "free centre");
        HandMesh hand;
        hand.Node(1, 0, 0, true);
        hand.Node(2, 2, 0, true);
        hand.Node(3, 1, 2, true);
        hand.Node(4, 1, 0.7, fixed);
        hand.mesher.elements = {Element{{1, 2, 4}}, Element{{2, 3, 4}}, Element{{3, 1, 4}}};
        const List<Element> before = hand.mesher.elements;
        hand.mesher.RemoveDegreeThreeNodes();
        if (fixed) {
            EXPECT_EQ(hand.mesher.elements[0], before[0]);
            EXPECT_EQ(hand.mesher.elements[2], before[2]);
            continue;
        }
        EXPECT_EQ(hand.mesher.elements[0], (Element{{1, 2, 3}}));
        EXPECT_TRUE(hand.mesher.elements[1].Deleted());
        EXPECT_TRUE(hand.mesher.elements[2].Deleted());
        EXPECT_TRUE(hand.mesher.nodes.Contains(4));
    }
}

TEST(SurfaceMeshCleanup, SmoothingMovesFreeNodesTowardTheirNeighbours)
{
    HandMesh hand;
    const double ring[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int i = 0; i < 8; ++i)
        hand.Node(i + 1, ring[i][0], ring[i][1], true);
    hand.Node(9, 1.3, 0.8, false);
    hand.Fan(9, {1, 2, 3, 4, 5, 6, 7, 8});
    hand.mesher.Smooth();
    EXPECT_NEAR((hand.Position(9) - Trivex(1, 1, 0)).Length(), 0.0, 1e-9);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(hand.Position(i + 1), Trivex(ring[i][0], ring[i][1], 0));
}

TEST(SurfaceMeshCleanup, SmoothingUndoesAMoveThatFlipsATriangle)
{
    // An L-shaped ring whose mean lies outside it: the move would turn the
    // triangle on the inner corner over.
    HandMesh hand;
    const double ring[6][2] = {{0, 0}, {10, 0}, {10, 1}, {1, 1}, {1, 10}, {0, 10}};
    for (int i = 0; i < 6; ++i)
        hand.Node(i + 1, ring[i][0], ring[i][1], true);
    hand.Node(7, 0.5, 0.5, false);
    hand.Fan(7, {1, 2, 3, 4, 5, 6});
    hand.mesher.Smooth();
    EXPECT_EQ(hand.Position(7), Trivex(0.5, 0.5, 0));
}

TEST(SurfaceMeshCleanup, SmoothingUndoesAMoveThatMakesASliver)
{
    // The mean of this ring lies inside it but so close to the side 1-2 that
    // the triangle on that side would fall below quality 0.1.
    HandMesh hand;
    const double ring[5][2] = {{0, 0}, {4, 0}, {2.2, 0.15}, {2, 0.15}, {1.8, 0.15}};
    for (int i = 0; i < 5; ++i)
        hand.Node(i + 1, ring[i][0], ring[i][1], true);
    hand.Node(6, 2, 0.1, false);
    hand.Fan(6, {1, 2, 3, 4, 5});
    const Trivex mean = (hand.Position(1) + hand.Position(2) + hand.Position(3) + hand.Position(4)
                         + hand.Position(5)) / 5.0;
    ASSERT_LT(BaseSurfaceMesher::TriangleQuality(mean, hand.Position(1), hand.Position(2)), 0.1);
    hand.mesher.Smooth();
    EXPECT_EQ(hand.Position(6), Trivex(2, 0.1, 0));
}

} // namespace
