#include "mesher/intersect/BezierCurve.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

// C(t) = (t, t^3, 0).
BezierCurve CubicGraph()
{
    return BezierCurve(Trivex(0, 0, 0), Trivex(1.0 / 3, 0, 0), Trivex(2.0 / 3, 0, 0),
                       Trivex(1, 1, 0), false);
}

void ExpectSamePoint(const Trivex& a, const Trivex& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MeshBezierCurve, InterpolatingConstructionAndPowerForm)
{
    const BezierCurve line(Trivex(0, 0, 0), Trivex(1, 2, 3), Trivex(2, 4, 6), Trivex(3, 6, 9), true);
    ExpectSamePoint(line.controlPoints[1], Trivex(1, 2, 3), 1e-14);
    ExpectSamePoint(line.controlPoints[2], Trivex(2, 4, 6), 1e-14);

    const Trivex q[4] = {{0, 0, 0}, {1, 2, -1}, {2, -1, 0.5}, {3, 1, 2}};
    const BezierCurve through(q, true);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectSamePoint(through.Evaluate(i / 3.0), q[i], 1e-13);
    }
    // Power form agrees with the Bernstein form, derivatives included.
    const BezierCurve curve = CubicGraph();
    for (double t : {-0.5, 0.0, 0.3, 1.0, 1.7}) {
        SCOPED_TRACE(t);
        ExpectSamePoint(curve.Evaluate(t), Trivex(t, t * t * t, 0), 1e-14);
        ExpectSamePoint(curve.Derivative(t), Trivex(1, 3 * t * t, 0), 1e-14);
        ExpectSamePoint(curve.SecondDerivative(t), Trivex(0, 6 * t, 0), 1e-13);
    }
}

TEST(MeshBezierCurve, ProjectPointFindsTheFootAndReturnsItsPoint)
{
    const BezierCurve curve = CubicGraph();
    // A point on the normal of the curve at t = 0.5, 0.1 away from it.
    const Trivex normal = Trivex(-0.75, 1.0, 0.0).Normalized();
    const Trivex p = curve.Evaluate(0.5) + normal * 0.1;
    for (double start : {0.2, 0.5, 0.9}) {
        SCOPED_TRACE(start);
        const BezierCurve::Projection foot = curve.ProjectPoint(p, start, 1e-12, 1e-14);
        EXPECT_NEAR(foot.t, 0.5, 1e-9);
        ExpectSamePoint(foot.point, curve.Evaluate(foot.t), 0.0);
    }
    // A point on the curve stops at once, where it started.
    const BezierCurve::Projection on = curve.ProjectPoint(curve.Evaluate(0.25), 0.25, 1e-9, 1e-14);
    EXPECT_EQ(on.t, 0.25);
}

TEST(MeshBezierCurve, ClosestParametersOfCrossingAndParallelCurves)
{
    // A along x through (0.5, 0, 0) at t = 0.5; B along y through it at s = 1/3.
    const BezierCurve a(Trivex(-1, 0, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), false);
    const BezierCurve b(Trivex(0.5, -1, 0), Trivex(0.5, 0, 0), Trivex(0.5, 1, 0), Trivex(0.5, 2, 0),
                        false);
    const BezierCurve::ParameterPair crossing = a.ClosestParameters(b, 0.4, 0.25, 1e-10);
    EXPECT_TRUE(crossing.converged);
    EXPECT_NEAR(crossing.t, 0.5, 1e-10);
    EXPECT_NEAR(crossing.s, 1.0 / 3.0, 1e-10);

    const BezierCurve parallel(Trivex(-1, 1, 0), Trivex(0, 1, 0), Trivex(1, 1, 0), Trivex(2, 1, 0),
                               false);
    const BezierCurve::ParameterPair apart = a.ClosestParameters(parallel, 0.4, 0.25, 1e-10);
    EXPECT_FALSE(apart.converged);
    EXPECT_TRUE(std::isfinite(apart.t) && std::isfinite(apart.s));
}

TEST(MeshBezierCurve, PlaneRootHitsTheRootAndStaysFinite)
{
    const BezierCurve curve = CubicGraph();
    const Trivex up(0, 1, 0);
    for (double start : {0.9, 0.3}) {
        SCOPED_TRACE(start);
        EXPECT_NEAR(curve.PlaneRoot(up, -0.125, start, 1e-14), 0.5, 1e-12);
    }
    // Already on the plane: one evaluation, no move.
    EXPECT_EQ(curve.PlaneRoot(up, -0.125, 0.5, 1e-12), 0.5);
    // The slope vanishes at t = 0: the start is returned, not an infinite step.
    EXPECT_EQ(curve.PlaneRoot(up, -0.125, 0.0, 1e-12), 0.0);
    // A plane the curve never reaches: still a finite answer.
    const BezierCurve flat(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(3, 0, 0), false);
    EXPECT_TRUE(std::isfinite(flat.PlaneRoot(up, -1.0, 0.5, 1e-12)));
}

struct ChordCase {
    const char* name;
    double a, b;
    List<UPair<double>> expected;
};

TEST(MeshBezierCurve, ChordOverlapTable)
{
    const BezierCurve chord(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(4, 0, 0), false);
    // Segment ends given as chord parameters (the chord has length 4).
    const ChordCase cases[] = {
        {"inside", 0.2, 0.7, {{0.2, 0.0}, {0.7, 1.0}}},
        {"inside reversed", 0.7, 0.2, {{0.2, 1.0}, {0.7, 0.0}}},
        {"past both ends", -0.5, 1.5, {{0.0, 0.25}, {1.0, 0.75}}},
        {"over the start", -0.5, 0.5, {{0.0, 0.5}, {0.5, 1.0}}},
        {"over the end", 0.5, 1.5, {{0.5, 0.0}, {1.0, 0.5}}},
        {"touching the end", 1.0, 1.5, {{1.0, 0.0}}},
        {"touching the start", -1.0, 0.0, {{0.0, 1.0}}},
        {"beyond the end", 1.5, 2.0, List<UPair<double>>()},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const List<UPair<double>> pairs =
            chord.ChordOverlap(Trivex(4 * c.a, 0, 0), Trivex(4 * c.b, 0, 0), 1e-9);
        ASSERT_EQ(pairs.Count(), c.expected.Count());
        for (int i = 0; i < pairs.Count(); ++i) {
            EXPECT_NEAR(pairs[i].first, c.expected[i].first, 1e-12);
            EXPECT_NEAR(pairs[i].second, c.expected[i].second, 1e-12);
        }
    }
}

TEST(MeshBezierCurve, EdgeSegmentIntersectionsAlongStraightAndCurvedEdges)
{
    using namespace BezierFixtures;
    // Flat patch x = 3u, y = 3v: edge 1 (P6 to P9) runs along the x axis.
    ZTools::CubicBezSurf patch = FlatPatch(Trivex(0, 0, 0), Trivex(3, 0, 0), Trivex(0, 3, 0));
    const Trivex segment[2] = {Trivex(-1, 0, 0), Trivex(2, 0, 0)};
    auto project = [](const ZTools::CubicBezSurf& net, Vec2D (&projected)[10], Trivex (&points)[10]) {
        for (int k = 0; k < 10; ++k) {
            points[k] = net.controlPoints[k];
            projected[k] = Vec2D(points[k].y, points[k].z); // seen along x
        }
    };
    Vec2D projected[10];
    Trivex points[10];
    project(patch, projected, points);

    List<PatchHit> hits;
    EdgeSegmentIntersections(patch, 1, projected, points, segment, patch, 1e-9, 1e-9, hits);
    ASSERT_EQ(hits.Count(), 2);
    EXPECT_NEAR(hits[0].first.x, 0.0, 1e-12);
    EXPECT_NEAR(hits[0].third, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(hits[0].second.w, 1.0, 1e-12);
    EXPECT_NEAR(hits[1].first.x, 2.0, 1e-12);
    EXPECT_NEAR(hits[1].second.u, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(hits[1].third, 1.0, 1e-12);

    // Edge 0 is not seen end-on from this segment: nothing.
    hits.Clear();
    EdgeSegmentIntersections(patch, 0, projected, points, segment, patch, 1e-9, 1e-9, hits);
    EXPECT_EQ(hits.Count(), 0);

    // Bend edge 1 sideways: only its corner inside the segment is reported.
    patch.controlPoints[7].z = 0.3;
    patch.controlPoints[8].z = 0.3;
    project(patch, projected, points);
    EdgeSegmentIntersections(patch, 1, projected, points, segment, patch, 1e-9, 1e-9, hits);
    ASSERT_EQ(hits.Count(), 1);
    EXPECT_EQ(hits[0].first, Trivex(0, 0, 0));
    EXPECT_NEAR(hits[0].third, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(hits[0].second.u, 0.0, 1e-9);
    EXPECT_NEAR(hits[0].second.v, 0.0, 1e-9);
}

} // namespace
} // namespace Msh3D
