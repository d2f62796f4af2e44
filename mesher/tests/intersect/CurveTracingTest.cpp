#include "mesher/intersect/CurveTracing.h"
#include "mesher/intersect/IntersectionCurveBuilders.h"
#include "mesher/tests/intersect/IntersectionCurveFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;
using namespace BezierFixtures;
using namespace CurveFixtures;

// The distance between the two surface points of a parameter pair.
double PairGap(const CubicBezSurf& a, const CubicBezSurf& b, const ParameterPair& p)
{
    return a.Evaluate(p.first.u, p.first.v).Distance(b.Evaluate(p.second.u, p.second.v));
}

// A graph patch cut by a plane (by default the graph patch and the plane x =
// 0.3), with the start points of the cut.
struct GraphCut {
    explicit GraphCut(const CubicBezSurf& graph = GraphPatch(), const CubicBezSurf& plane = VerticalPlanePatch(kCutX))
        : a(graph, 1), b(plane, 2), starts(a.FindStartPoints(b))
    {
    }
    SurfacePatch a;
    SurfacePatch b;
    SurfacePatch::StartPoints starts;
};

TEST(CurveTracingCorrector, ConvergesOntoTheIntersection)
{
    const CubicBezSurf a = GraphPatch();
    const CubicBezSurf b = VerticalPlanePatch(kCutX);
    // Guess off the curve on both patches: A at x = 0.36, B's point some way off.
    const ParameterPair guess{{0.36, 0.4, 0.24}, {0.3, 0.2, 0.5}};
    const double tol = 1e-10;
    const CorrectedPoint r = CorrectPoint(a, b, guess, tol);
    ASSERT_TRUE(r.converged);
    EXPECT_LT(PairGap(a, b, r.params), 2.0 * tol);
    EXPECT_NEAR(r.point.x, kCutX, 2.0 * tol);
    EXPECT_NEAR(r.point.z, GraphHeight(r.point.x, r.point.y), 2.0 * tol);
    EXPECT_NEAR(r.params.first.u + r.params.first.v + r.params.first.w, 1.0, 1e-12);
}

TEST(CurveTracingCorrector, SingularSystemStopsUnconverged)
{
    // A patch whose derivatives all vanish (every control point the same) makes M singular.
    CubicBezSurf point;
    for (Trivex& p : point.controlPoints)
        p = Trivex(0.3, 0.2, 0.1);
    const CorrectedPoint r = CorrectPoint(point, point, {{0.2, 0.2, 0.6}, {0.2, 0.2, 0.6}}, 1e-9);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.params, ParameterPair{});
}

TEST(CurveTracingTangent, SpansTheNullSpace)
{
    SeededReals random(17);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const Trivex suA = random.NextPoint(), svA = random.NextPoint();
        const Trivex suB = random.NextPoint(), svB = random.NextPoint();
        const ParameterTangent t = IntersectionTangent(suA, svA, suB, svB);
        const Trivex moved = suA * t.uA + svA * t.vA - suB * t.uB - svB * t.vB;
        EXPECT_LT(moved.Length(), 1e-12);
        EXPECT_NEAR(t.uA * t.uA + t.vA * t.vA + t.uB * t.uB + t.vB * t.vB, 1.0, 1e-12);
    }
    // Coinciding tangent planes leave no direction.
    EXPECT_TRUE(IntersectionTangent({1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}).IsZero());
}

TEST(CurveTracingMarch, CornerTable)
{
    struct MarchCase {
        const char* name;
        int flagsA;
        int flagsB;
        ParameterTangent t;
        int expected;
    };
    const MarchCase cases[] = {
        {"A corner 0 by du", 5, 0, {1.0, -0.5, 0, 0}, 1},
        {"A corner 0 by du negative", 5, 0, {-1.0, 0.5, 0, 0}, -1},
        {"A corner 0 by du + dv", 5, 0, {0.1, -1.0, 0, 0}, 1},
        {"A corner 1 by du", 3, 0, {1.0, 0.5, 0, 0}, 1},
        {"A corner 1 by dv", 3, 0, {0.2, -1.0, 0, 0}, -1},
        {"A corner 2 by du + dv", 6, 0, {0.1, 1.0, 0, 0}, -1},
        {"A corner 2 by du + dv negative", 6, 0, {-1.0, 0.5, 0, 0}, 1},
        {"A corner 2 by dv", 6, 0, {1.0, -3.0, 0, 0}, -1},
        {"B corner 2 by its own dv", 0, 6, {5.0, 5.0, 1.0, -3.0}, -1},
        {"A decides before B", 3, 6, {1.0, 0.5, 1.0, -3.0}, 1},
        {"an edge flag is no corner", 0x11, 0, {0.0, 0.0, 0.0, 0.0}, -1},
    };
    const ParameterPair p{{0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}};
    for (const MarchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarchDirection(c.flagsA, c.flagsB, p, c.t, 0.03), c.expected);
    }
    // Without corners the side that stays farther inside wins: here u of A
    // is the smallest coordinate and grows along +t.
    const ParameterPair inside{{0.05, 0.5, 0.45}, {0.3, 0.3, 0.4}};
    EXPECT_EQ(MarchDirection(0, 0, inside, {0.8, -0.2, 0.1, 0.1}, 0.03), 1);
    EXPECT_EQ(MarchDirection(0, 0, inside, {-0.8, 0.2, 0.1, 0.1}, 0.03), -1);
}

TEST(CurveTracingTrace, EndsExactlyOnTheFarStartPoint)
{
    // The far start point is taken when it lies within 0.001 of the last step
    // from that step's chord: a gently curved graph.
    GraphCut cut(ScaledGraphPatch(0.1));
    ASSERT_EQ(cut.starts.Count(), 2);
    const double tol = 1e-9;
    const CubicBezSurf& a = cut.a.surface.patch;
    const CubicBezSurf& b = cut.b.surface.patch;
    const TracedCurve k = TraceFrom(a, b, cut.starts, tol);
    ASSERT_GT(k.Count(), 10);
    EXPECT_EQ(k[0], cut.starts[0].params);
    EXPECT_EQ(k[-1], cut.starts[1].params);
    for (int i = 0; i < k.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(PairGap(a, b, k[i]), 2.0 * tol);
        EXPECT_NEAR(k[i].first.u, kCutX, 1e-8);
    }
    // On the strongly curved graph the last step's chord misses the start
    // point; the curve ends on the crossing of w = 0, at the same place.
    GraphCut curved;
    const TracedCurve ended = TraceFrom(curved.a.surface.patch, curved.b.surface.patch, curved.starts, tol);
    EXPECT_NE(ended[-1], curved.starts[1].params);
    EXPECT_NEAR(ended[-1].first.v, curved.starts[1].params.first.v, 1e-12);
    // Traced from the other end, the curve comes back to the first start point.
    SurfacePatch::StartPoints reversed;
    reversed.Append(cut.starts[1]);
    reversed.Append(cut.starts[0]);
    const TracedCurve back = TraceFrom(a, b, reversed, tol);
    EXPECT_EQ(back[-1], cut.starts[0].params);
}

TEST(CurveTracingTrace, LeavesThroughAnEdgeOnTheRootOfTheCrossing)
{
    GraphCut cut;
    ASSERT_EQ(cut.starts.Count(), 2);
    // Without the far start point the march ends on the root finder's crossing of w = 0.
    SurfacePatch::StartPoints single;
    single.Append(cut.starts[0]);
    const double tol = 1e-9;
    const TracedCurve k = TraceFrom(cut.a.surface.patch, cut.b.surface.patch, single, tol);
    ASSERT_GT(k.Count(), 2);
    EXPECT_NEAR(k[-1].first.w, 0.0, 1e-4);
    EXPECT_NEAR(k[-1].first.v, 1.0 - kCutX, 1e-4);
    EXPECT_LT(PairGap(cut.a.surface.patch, cut.b.surface.patch, k[-1]), 2.0 * tol);
}

TEST(CurveTracingTrace, StartWithoutTangentGivesTheStartAlone)
{
    // Two copies of one flat patch: their tangent planes coincide everywhere.
    const CubicBezSurf flat = UnitTriangle();
    SurfacePatch::StartPoints starts;
    starts.AppendDefault();
    starts[0].params = {{0.2, 0.2, 0.6}, {0.2, 0.2, 0.6}};
    const TracedCurve k = TraceFrom(flat, flat, starts, 1e-9);
    ASSERT_EQ(k.Count(), 1);
    EXPECT_EQ(k[0], starts[0].params);
}

TEST(CurveTracingBuilders, TwoPointCurveLiesOnBothPatches)
{
    // The tilted plane x + 0.5 z = 0.35: the straight line between the start
    // points' parameters is off the intersection on both patches, so the
    // midpoints are halved down to 32 segments.
    GraphCut cut(GraphPatch(), TiltedPlanePatch(0.35, 0.5));
    ASSERT_EQ(cut.starts.Count(), 2);
    const IntersectionCurves curves = CurveBetweenTwoPoints(cut.a, cut.b, cut.starts);
    ASSERT_EQ(curves.Count(), 1);
    const IntersectionCurve& c = curves[0];
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.patchA, 1);
    EXPECT_EQ(c.patchB, 2);
    EXPECT_EQ(c.start, cut.starts[0].point);
    EXPECT_EQ(c.end, cut.starts[1].point);
    EXPECT_EQ(static_cast<int>(c.startFlagsA), 0);
    EXPECT_FALSE(c.alongEdge);
    EXPECT_EQ(c.curve.segmentCount, 32);
    for (int i = 0; i <= 50; ++i) {
        SCOPED_TRACE(i);
        const Trivex p = c.curve.Evaluate(i / 50.0);
        EXPECT_NEAR(p.x + 0.5 * p.z, 0.35, 1e-8);      // on B
        EXPECT_NEAR(p.z, GraphHeight(p.x, p.y), 2e-4); // on A, to the spline's accuracy at its ends
    }
}

TEST(CurveTracingBuilders, TwoPointCurveOnTheIntersectionAfterOnePassHasThreePoints)
{
    // The cut x = 0.3 is u = 0.3 on the graph: the midpoint's guess is already on the curve.
    GraphCut cut;
    ASSERT_EQ(cut.starts.Count(), 2);
    const IntersectionCurves curves = CurveBetweenTwoPoints(cut.a, cut.b, cut.starts);
    ASSERT_EQ(curves.Count(), 1);
    EXPECT_EQ(curves[0].curve.segmentCount, 2);
    EXPECT_NEAR(curves[0].curve.Evaluate(0.5).x, kCutX, 1e-12);
}

TEST(CurveTracingBuilders, TracedCurvesUseUpTheStartPoints)
{
    GraphCut cut;
    ASSERT_EQ(cut.starts.Count(), 2);
    // A third start point inside the curve's run: the first trace runs past it
    // to the far end, and a second trace starts from it.
    SurfacePatch::StartPoints starts = cut.starts;
    SurfacePatch::StartPoint middle = starts[0];
    middle.params = {{kCutX, 0.35, 1.0 - kCutX - 0.35}, starts[0].params.second};
    middle.point = GraphPoint(kCutX, 0.35);
    middle.params.second = cut.b.ProjectOnto(middle.point).parameters;
    middle.flagsA = 0;
    middle.flagsB = 0;
    starts.Append(middle);
    const IntersectionCurves curves = TracedCurves(cut.a, cut.b, starts);
    EXPECT_EQ(starts.Count(), 0);
    ASSERT_GE(curves.Count(), 1);
    for (const IntersectionCurve& c : curves)
        for (int i = 0; i <= 10; ++i) {
            const Trivex p = c.curve.Evaluate(i / 10.0);
            EXPECT_NEAR(p.x, kCutX, 1e-7);
            EXPECT_NEAR(p.z, GraphHeight(p.x, p.y), 1e-4);
        }
    EXPECT_EQ(curves[0].start, cut.starts[0].point);
}

} // namespace
} // namespace Msh3D
