#include "mesher/generate/SurfaceMesher.h"
#include "mesher/tests/generate/SurfaceMesherFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Msh3D::BaseSurfaceMesher;
using Msh3D::SurfaceMesher;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;
using namespace Msh3D::SurfaceTesting;

constexpr double kPi = std::numbers::pi;

// The square [0, 4]² with a boundary node every 1, its front built, over one
// flat patch pair: edge k runs from node k+1 to node k+2 counter-clockwise,
// edge 0 from (0, 0) to (1, 0).
struct SquareFront {
    SurfaceMesher mesher;

    SquareFront()
    {
        LoopBuilder loop;
        int id = 1;
        const Trivex corners[4] = {Trivex(0, 0, 0), Trivex(4, 0, 0), Trivex(4, 4, 0), Trivex(0, 4, 0)};
        for (int i = 0; i < 4; ++i)
            AddSide(loop, id, corners[i], corners[(i + 1) % 4], 4);
        FeedLoops(mesher, {loop}, [](const Trivex&) { return Trivex(0, 0, 1); });
        mesher.AddPatch(FlatPatch(Trivex(0, 4, 0), Trivex(0, 0, 0), Trivex(4, 0, 0)), Trivex(1, 1, 1));
        mesher.AddPatch(FlatPatch(Trivex(0, 4, 0), Trivex(4, 0, 0), Trivex(4, 4, 0)), Trivex(1, 1, 1));
        StartFront(mesher, 100);
    }
    const BaseSurfaceMesher::FrontEdge& Edge(int id) { return mesher.edges.Get(id); }
};

TEST(SurfaceTriangleTests, TriangleQualityAndFrontAngle)
{
    const Trivex o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), up(0, 0, 1);
    EXPECT_NEAR(BaseSurfaceMesher::TriangleQuality(o, x, Trivex(0.5, std::sqrt(0.75), 0)), 1.0, 1e-9);
    EXPECT_NEAR(BaseSurfaceMesher::TriangleQuality(o, x, y), 3.464101615 * 1.0 / 4.0, 1e-12);
    EXPECT_EQ(BaseSurfaceMesher::TriangleQuality(o, x, Trivex(2, 0, 0)), 0.0);
    EXPECT_EQ(BaseSurfaceMesher::TriangleQuality(o, o, o), 0.0);

    struct Case {
        Trivex q, r;
        double angle;
    };
    const Case cases[] = {
        {x, y, kPi / 2},              // counter-clockwise from q to r about +z
        {y, x, 3 * kPi / 2},          // the long way round
        {x, Trivex(-1, 0, 0), kPi},
        {x, x * 2.0, 0.0},
        {o, y, 0.0},                  // q at the node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(BaseSurfaceMesher::FrontAngle(o, up, c.q, c.r), c.angle, 1e-12);
    }
}

TEST(SurfaceTriangleTests, PlaneSegmentPredicates)
{
    struct CrossCase {
        Vec2D a, c, b, d;
        bool cross;
    };
    const CrossCase crossings[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {{0, 0}, {2, 2}, {2, 2}, {3, 0}, false},    // shared end point
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},    // parallel
        {{0, 0}, {2, 0}, {1, 0}, {1, 2}, false},    // touches the line: not strictly across
        {{0, 0}, {2, 0}, {3, -1}, {3, 1}, false},   // beyond the end
        {{5, 5}, {6, 6}, {0, 2}, {2, 0}, false},    // quick rejection
    };
    for (const CrossCase& c : crossings) {
        SCOPED_TRACE(testing::Message() << c.b.x << " " << c.b.y);
        EXPECT_EQ(BaseSurfaceMesher::SegmentsCross(c.a, c.c, c.b, c.d), c.cross);
    }

    struct MiddleCase {
        Vec2D q;
        bool near;
    };
    const MiddleCase middles[] = {
        {{2, 0.05}, true}, {{1, -0.05}, true}, {{3, 0.05}, true},
        {{0.9, 0.0}, false},   // outer quarter
        {{2, 0.2}, false},     // too far
    };
    for (const MiddleCase& c : middles) {
        SCOPED_TRACE(testing::Message() << c.q.x << " " << c.q.y);
        EXPECT_EQ(BaseSurfaceMesher::NearSegmentMiddle(c.q, Vec2D(0, 0), Vec2D(4, 0), 0.1), c.near);
    }

    const double root = std::sqrt(0.5);
    EXPECT_NEAR(BaseSurfaceMesher::HalfAngleCosine({1, 0}, {0, 1}), root, 1e-12);
    EXPECT_NEAR(BaseSurfaceMesher::HalfAngleCosine({1, 0}, {0, -1}), -root, 1e-12);
    EXPECT_EQ(BaseSurfaceMesher::HalfAngleCosine({1, 0}, {-1, 0}), 0.0);
}

TEST(SurfaceTriangleTests, PointsInTriangleIgnoresPointsAtCorners)
{
    SquareFront front;
    ASSERT_DOUBLE_EQ(front.mesher.coincidence, 0.01);
    const Trivex a(0, 0, 0), b(2, 0, 0), c(0, 2, 0), up(0, 0, 1);
    struct Case {
        List<Trivex> points;
        bool inside;
    };
    const Case cases[] = {
        {{Trivex(0.5, 0.5, 0)}, true},
        {{Trivex(3, 3, 0)}, false},
        {{Trivex(1, 0, 0)}, true},                            // on a side
        {{Trivex(0.005, 0.005, 0)}, false},                   // within coincidence of a
        {{Trivex(3, 3, 0), Trivex(0.2, 0.2, 0.5)}, true},     // the second, seen along the normal
        {{Trivex(3, 0, 0)}, false},                           // on a side's line, beyond b
        {{Trivex(-0.005, 0.003, 0)}, false},                  // outside, but within coincidence of a
        {{Trivex(std::nan(""), 0.5, 0)}, false},
        {List<Trivex>(), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.points.Count());
        EXPECT_EQ(front.mesher.PointsInTriangle(a, b, c, k.points, up), k.inside);
    }
    // Seen from below the triangle runs clockwise: nothing is inside.
    EXPECT_FALSE(front.mesher.PointsInTriangle(a, b, c, {Trivex(0.5, 0.5, 0)}, Trivex(0, 0, -1)));
}

TEST(SurfaceTriangleTests, CandidateTrianglesAgainstTheFront)
{
    SquareFront front;
    const auto& edge = front.Edge(0);  // (0, 0) to (1, 0)
    struct Case {
        const char* what;
        Trivex x;
        bool valid;
    };
    const Case cases[] = {
        {"inside the face", Trivex(0.5, 0.8, 0), true},
        {"normal against the nodes' normals: no front checks", Trivex(0.5, -0.8, 0), true},
        {"side X-P2 crosses the top edge", Trivex(0.5, 4.5, 0), false},
        {"X on the middle of a bottom edge", Trivex(3.5, 0.01, 0), false},
        {"side X-P2 crosses the right side", Trivex(4.5, 1.0, 0), false},
        {"leaning over the next edge", Trivex(1.2, 0.9, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(front.mesher.IsValidTriangle(edge, c.x), c.valid);
    }
}

TEST(SurfaceTriangleTests, CandidateOverAnElementIsRejected)
{
    SquareFront front;
    const int use = front.mesher.NewNode(Trivex(0.5, 0.8, 0), Trivex(0, 0, 1));
    front.mesher.AddTriangle(front.Edge(0), use);
    // From the left side's bottom edge, (0, 1) to (0, 0), toward the element.
    const auto& left = front.Edge(15);
    EXPECT_FALSE(front.mesher.IsValidTriangle(left, Trivex(0.6, 0.4, 0)));
    EXPECT_TRUE(front.mesher.IsValidTriangle(left, Trivex(0.2, 1.5, 0)));
    // An element seen from the other side does not count.
    front.mesher.elementNormals[0] = Trivex(0, 0, -1);
    EXPECT_TRUE(front.mesher.IsValidTriangle(left, Trivex(0.6, 0.4, 0)));
}

// An element's frame holds a point that lies over it, however far off its plane and
// its box, and one beside it only when it is over it.
TEST(SurfaceTriangleTests, CandidateOverAnElementOffItsPlaneIsRejected)
{
    struct Case {
        Trivex x;
        bool valid;
    };
    const Case cases[] = {
        {Trivex(0.6, 0.4, 0.3), false},
        {Trivex(0.6, 0.4, -0.3), false},
        {Trivex(0.6, 0.4, 1e-12), false},
        {Trivex(0.2, 1.5, 0.3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x.z);
        SquareFront front;
        const int use = front.mesher.NewNode(Trivex(0.5, 0.8, 0), Trivex(0, 0, 1));
        front.mesher.AddTriangle(front.Edge(0), use);
        const auto& left = front.Edge(15);
        EXPECT_EQ(front.mesher.IsValidTriangle(left, c.x), c.valid);
        // Seen from the other side the element does not count: only it rejected the point.
        front.mesher.elementNormals[0] = Trivex(0, 0, -1);
        EXPECT_TRUE(front.mesher.IsValidTriangle(left, c.x));
    }
}

TEST(SurfaceTriangleTests, WedgeAnglesAndSearchRegion)
{
    SquareFront front;
    // Use 0 is the corner (0, 0): next node (1, 0), previous node (0, 1).
    const Trivex corner(0, 0, 0);
    EXPECT_TRUE(front.mesher.SeesEdge(0, corner, Trivex(0.5, 0.5, 0)));
    EXPECT_FALSE(front.mesher.SeesEdge(0, corner, Trivex(-0.5, 0.5, 0)));
    EXPECT_FALSE(front.mesher.SeesEdge(0, corner, Trivex(0.1, 0.1, 1.0)));  // steeply off the plane

    const auto& edge = front.Edge(0);
    EXPECT_TRUE(BaseSurfaceMesher::BaseAnglesOk(edge, Trivex(0.5, 0.8, 0)));
    EXPECT_FALSE(BaseSurfaceMesher::BaseAnglesOk(edge, Trivex(-0.5, 0.3, 0)));   // obtuse at P1
    EXPECT_FALSE(BaseSurfaceMesher::BaseAnglesOk(edge, Trivex(1.5, 0.3, 0)));    // obtuse at P2
    EXPECT_FALSE(BaseSurfaceMesher::BaseAnglesOk(edge, Trivex(0.5, -0.8, 0)));   // behind the edge

    // Between M = (0.5, 0) and X = (0.5, 1) with R = 1 the region widens from 0.5 to 1.
    const Trivex x(0.5, 1, 0);
    EXPECT_TRUE(BaseSurfaceMesher::InSearchRegion(edge, x, 1.0, Trivex(1.2, 0.5, 0), Trivex(0.5, 0.5, 0), 0.5));
    EXPECT_FALSE(BaseSurfaceMesher::InSearchRegion(edge, x, 1.0, Trivex(1.3, 0.5, 0), Trivex(0.5, 0.5, 0), 0.5));
    EXPECT_TRUE(BaseSurfaceMesher::InSearchRegion(edge, x, 1.0, Trivex(0.5, 1.9, 0), Trivex(0.5, 1.9, 0), 1.9));
    EXPECT_FALSE(BaseSurfaceMesher::InSearchRegion(edge, x, 1.0, Trivex(0.5, -0.1, 0), Trivex(0.5, -0.1, 0), -0.1));

    EXPECT_TRUE(front.mesher.WithinReach(edge, 8));      // (4, 4): within 20 edge lengths
}

// Through the advance a use keeps its node's position; once the smoothing has moved
// the node, the wedge at the use before it runs from where the node went.
TEST(SurfaceTriangleTests, WedgeFollowsANodeTheSmoothingMoved)
{
    SquareFront front;
    SurfaceMesher& mesher = front.mesher;
    // A free node in the corner triangle (0, 0), (1, 0), (0, 1), joined to edge 0: the wedge
    // at use 0, the corner, runs from the node (at about 9 degrees) round to (0, 1).
    List<int> nodeUses = {mesher.NewNode(Trivex(0.6, 0.1, 0), Trivex(0, 0, 1))};
    const int node = mesher.uses[nodeUses[0]].node;
    mesher.UpdateFront(0, nodeUses);
    ASSERT_EQ(mesher.uses[0].next, nodeUses[0]);
    const Trivex corner(0, 0, 0);
    const Trivex towards(0.9, 0.42, 0);  // at about 25 degrees
    EXPECT_TRUE(mesher.SeesEdge(0, corner, towards));

    // Smoothing the fan of three triangles about the node takes it toward (1/3, 1/3).
    using Element = BaseSurfaceMesher::Element;
    mesher.elements = {Element{{1, 2, node}}, Element{{2, 16, node}}, Element{{16, 1, node}}};
    mesher.Smooth();
    const Trivex& moved = mesher.nodes.Get(node).position;
    ASSERT_GT(moved.y, moved.x * 0.5) << moved.x << " " << moved.y;
    EXPECT_FALSE(mesher.SeesEdge(0, corner, towards));
}

// A use whose node is not in the node table fails the look-up: uses made by hand, and
// uses of a front once the clean-up has begun.
TEST(SurfaceTriangleTests, UseOfAMissingNodeFailsTheLookUp)
{
    using NodeUse = BaseSurfaceMesher::NodeUse;
    {
        SCOPED_TRACE("uses made by hand");
        SurfaceMesher mesher;
        mesher.nodes.Set(1, {Trivex(0, 0, 0), true});
        mesher.nodes.Set(2, {Trivex(1, 0, 0), true});
        for (int node : {1, 2, 3}) {
            NodeUse use;
            use.node = node;
            mesher.uses.Append(use);
        }
        BaseSurfaceMesher::FrontEdge edge;
        edge.firstUse = 0;
        edge.secondUse = 1;
        EXPECT_THROW(mesher.AddTriangle(edge, 2), ZTools::LookupError);
    }
    {
        SCOPED_TRACE("after the clean-up");
        SquareFront front;
        SurfaceMesher& mesher = front.mesher;
        const int use = mesher.NewNode(Trivex(0.6, 0.1, 0), Trivex(0, 0, 1));
        const int node = mesher.uses[use].node;
        mesher.RemoveDegreeThreeNodes();
        mesher.nodes.Remove(node);
        EXPECT_THROW(mesher.AddTriangle(front.Edge(0), use), ZTools::LookupError);
    }
}

// The node queue's key of a use is the cosine of the angle the edge subtends there, kept
// per use until the queue is cleared for another edge.
TEST(SurfaceTriangleTests, NodeQueueKeysFollowTheEdge)
{
    SquareFront front;
    BaseSurfaceMesher::NodeHeapClass& queue = front.mesher.nodeQueue;
    const Trivex ends[][2] = {{Trivex(0, 0, 0), Trivex(1, 0, 0)}, {Trivex(4, 0, 0), Trivex(4, 1, 0)},
                              {Trivex(0, 0, 0), Trivex(1, 0, 0)}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end[1].x);
        queue.firstPoint = end[0];
        queue.secondPoint = end[1];
        queue.ClearKeys();
        // The second pass reads the kept keys.
        for (int pass = 0; pass < 2; ++pass) {
            for (int use : {2, 9, 2, 14, 9}) {
                const Trivex& q = front.mesher.nodes.Get(front.mesher.uses[use].node).position;
                const Trivex toSecond = end[1] - q;
                const Trivex toFirst = end[0] - q;
                EXPECT_EQ(queue.Key(use), toSecond.Dot(toFirst) / (toSecond.Length() * toFirst.Length())) << use;
            }
        }
    }
}

} // namespace
