#include "mesher/intersect/IntersectionCurveBuilders.h"
#include "mesher/tests/intersect/IntersectionCurveFixtures.h"

#include <gtest/gtest.h>

namespace Msh3D {
namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;
using namespace BezierFixtures;
using namespace CurveFixtures;

// A start point on the graph patch A (at A's (u, v)) over the flat unit triangle B.
SurfacePatch::StartPoint GraphStart(double u, double v, int flagsA, int flagsB)
{
    SurfacePatch::StartPoint s;
    s.point = GraphPoint(u, v);
    s.params = {{u, v, 1.0 - u - v}, {u, v, 1.0 - u - v}};
    s.flagsA = flagsA;
    s.flagsB = flagsB;
    s.tolerance = 1e-9;
    return s;
}

// Whether the curve runs along edge 0 (x = 0) of the graph patch, whose
// heights reach 0.2 there, rather than along the flat patch (z = 0); the spline
// through four edge points stays well within 0.02 of the edge.
void ExpectOnGraphEdge0(const IntersectionCurve& c)
{
    for (int i = 0; i <= 20; ++i) {
        SCOPED_TRACE(i);
        const Trivex p = c.curve.Evaluate(i / 20.0);
        EXPECT_NEAR(p.x, 0.0, 1e-12);
        EXPECT_NEAR(p.z, GraphHeight(0.0, p.y), 0.02);
    }
}

TEST(IntersectionCurveBuilders, CommonEdgeCurveRunsAlongTheEdge)
{
    SurfacePatch a(GraphPatch(), 1);
    SurfacePatch b(UnitTriangle(), 2);
    SurfacePatch::StartPoints s;
    s.Append(GraphStart(0.0, 0.8, 0x11, 0x11));
    s.Append(GraphStart(0.0, 0.3, 0x11, 0));
    const IntersectionCurves curves = CurvesAlongCommonEdge(a, b, s);
    ASSERT_EQ(curves.Count(), 1);
    const IntersectionCurve& c = curves[0];
    EXPECT_TRUE(c.alongEdge);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.startId, -1);
    EXPECT_EQ(static_cast<int>(c.startFlagsA), 0x11);
    EXPECT_EQ(static_cast<int>(c.startFlagsB), 0x11);
    EXPECT_EQ(static_cast<int>(c.endFlagsA), 0x11);
    EXPECT_EQ(static_cast<int>(c.endFlagsB), 0);
    EXPECT_EQ(c.start, s[0].point);
    EXPECT_EQ(c.end, s[1].point);
    EXPECT_EQ(c.startA, Trivex(0.0, 0.8, 0.0));
    EXPECT_EQ(c.endB, Trivex(0.0, 0.3, 0.0));
    ExpectOnGraphEdge0(c);
}

TEST(IntersectionCurveBuilders, EndAtTwoCornersTakesTheCornerOfB)
{
    SurfacePatch a(GraphPatch(), 1);
    // B's corner 2 lies 1e-7 beside A's corner 1: the end snaps to B's.
    SurfacePatch b(FlatPatch({-1.0, 1e-7, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}), 2);
    SurfacePatch::StartPoints s;
    s.Append(GraphStart(0.0, 0.5, 0x11, 0));
    s.Append(GraphStart(0.0, 0.0, 3, 6));
    const IntersectionCurves curves = CurvesAlongCommonEdge(a, b, s);
    ASSERT_EQ(curves.Count(), 1);
    EXPECT_EQ(curves[0].end, b.Corner(2));
    EXPECT_LT(curves[0].curve.Evaluate(1.0).Distance(b.Corner(2)), 1e-14);
    // An end at a corner of A only takes A's corner.
    s[1].flagsB = 0;
    s[1].point = Trivex(1e-8, 0.0, 0.0);
    EXPECT_EQ(CurvesAlongCommonEdge(a, b, s)[0].end, a.Corner(1));
}

TEST(IntersectionCurveBuilders, CoplanarSlots)
{
    SurfacePatch a(GraphPatch(), 1);
    SurfacePatch b(UnitTriangle(), 2);

    // Three start points on A's edge 0: one curve from the first to the last.
    SurfacePatch::StartPoints three;
    three.Append(GraphStart(0.0, 0.9, 0x11, 0));
    three.Append(GraphStart(0.0, 0.6, 0x11, 0));
    three.Append(GraphStart(0.0, 0.2, 0x11, 0));
    const IntersectionCurves one = CoplanarCurves(a, b, three);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one[0].start, three[0].point);
    EXPECT_EQ(one[0].end, three[2].point);

    // Two start points on A's edge 0 and on B's edge 1: one curve, built on A's edge.
    SurfacePatch::StartPoints shared;
    shared.Append(GraphStart(0.0, 0.7, 0x11, 0x22));
    shared.Append(GraphStart(0.0, 0.3, 0x11, 0x22));
    const IntersectionCurves onA = CoplanarCurves(a, b, shared);
    ASSERT_EQ(onA.Count(), 1);
    EXPECT_TRUE(onA[0].alongEdge);
    ExpectOnGraphEdge0(onA[0]);

    // Points on two different edges of A give a curve per edge holding two.
    SurfacePatch::StartPoints corner;
    corner.Append(GraphStart(0.0, 0.7, 0x11, 0));
    corner.Append(GraphStart(0.0, 0.0, 0x33, 0));
    corner.Append(GraphStart(0.4, 0.0, 0x22, 0));
    EXPECT_EQ(CoplanarCurves(a, b, corner).Count(), 2);
}

TEST(IntersectionCurveBuilders, OverlapCurveIsStraight)
{
    SurfacePatch a(UnitTriangle(), 1);
    SurfacePatch b(FlatPatch({0.6, 0.0, 0.0}, {-0.4, 0.0, 0.0}, {0.0, -0.4, 0.0}), 2);
    SurfacePatch::StartPoints s;
    s.AppendDefault();
    s.AppendDefault();
    s[0].point = Trivex(0.2, 0.0, 0.0);
    s[0].params = {{0.2, 0.0, 0.8}, {1.0, 0.0, 0.0}};
    s[0].onOverlap = true;
    s[1].point = Trivex(0.6, 0.0, 0.0);
    s[1].params = {{0.6, 0.0, 0.4}, {0.0, 0.0, 1.0}};
    s[1].onOverlap = true;
    const IntersectionCurves curves = OverlapCurve(a, b, s);
    ASSERT_EQ(curves.Count(), 1);
    const IntersectionCurve& c = curves[0];
    EXPECT_FALSE(c.alongEdge);
    EXPECT_EQ(c.curve.segmentCount, 1);
    EXPECT_EQ(c.start, s[0].point);
    EXPECT_EQ(c.end, s[1].point);
    EXPECT_EQ(c.startB, Trivex(1.0, 0.0, 0.0));
    EXPECT_NEAR(c.curve.Evaluate(0.5).x, 0.4, 1e-15);
}

} // namespace
} // namespace Msh3D
