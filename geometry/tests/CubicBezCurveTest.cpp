/*
 * Holds cubic Bézier curves to facts known without the curve's own formulas: round trips that
 * restore the control points, finite differences, and feet that follow from simple geometry. Two
 * fixed curves feed most of the tests, a twisted one for general behaviour and a straight one
 * whose answers can be worked out by hand. The nearest-point searches hand back parameter and foot
 * through reference arguments and report success as a bool, which is checked along with them.
 */
#include "geometry/CubicBezCurve.h"

#include "GeometryTestUtil.h"

#include <cmath>

using namespace ZTools;

namespace {

// The four points do not lie in one plane, so an error in x, y or z alone still shows.
CubicBezCurve Arc()
{
    return CubicBezCurve(Trivex(0, 0, 0), Trivex(1, 1.5, 0.2), Trivex(2.5, 1.2, -0.3),
                         Trivex(3, 0, 0.5), false);
}

// Even spacing makes the curve linear in its parameter: the point at t is (3t, 0, 0).
CubicBezCurve Straight()
{
    return CubicBezCurve(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(3, 0, 0),
                         false);
}

} // namespace

TEST(CubicBezCurve, ThroughPointsGivesBackControlPoints)
{
    CubicBezCurve curve = Arc();
    // The last argument true makes the constructor run the curve through these points at t = 0,
    // 1/3, 2/3 and 1 instead of taking them as control points.
    CubicBezCurve through(curve.Evaluate(0.0), curve.Evaluate(1.0 / 3.0),
                          curve.Evaluate(2.0 / 3.0), curve.Evaluate(1.0), true);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ExpectNear(through.controlPoints[k], curve.controlPoints[k], 1e-13);
    }
}

TEST(CubicBezCurve, SplitHalvesFollowTheCurve)
{
    CubicBezCurve curve = Arc();
    UPair<CubicBezCurve> halves = curve.Split();
    Trivex middle = curve.Evaluate(0.5);
    ExpectNear(halves.first.Evaluate(1.0), middle, 1e-15);
    ExpectNear(halves.second.Evaluate(0.0), middle, 1e-15);
    for (double t : {0.1, 0.4, 0.9}) {
        SCOPED_TRACE(t);
        // t = 0.4 on the halves is 0.2 and 0.7 on the whole curve.
        ExpectNear(halves.first.Evaluate(t), curve.Evaluate(t / 2), 1e-14);
        ExpectNear(halves.second.Evaluate(t), curve.Evaluate(0.5 + t / 2), 1e-14);
    }
}

TEST(CubicBezCurve, ReverseRunsBackwardsAndTwiceRestores)
{
    CubicBezCurve curve = Arc();
    CubicBezCurve reversed = curve;
    reversed.Reverse();
    ExpectNear(reversed.Evaluate(0.3), curve.Evaluate(0.7), 1e-15);
    reversed.Reverse();
    for (int k = 0; k < 4; ++k)
        ExpectSame(reversed.controlPoints[k], curve.controlPoints[k]);
}

TEST(CubicBezCurve, DerivativesMatchFiniteDifferences)
{
    CubicBezCurve curve = Arc();
    const double h = 1e-6;
    // The outer two values lie off the range 0 to 1, where the derivatives must still fit the
    // continued polynomial.
    for (double t : {-0.2, 0.3, 1.1}) {
        SCOPED_TRACE(t);
        ExpectNear(curve.Tangent(t), (curve.Evaluate(t + h) - curve.Evaluate(t - h)) / (2 * h), 1e-8);
        ExpectNear(curve.SecondDerivative(t),
                   (curve.Tangent(t + h) - curve.Tangent(t - h)) / (2 * h), 1e-7);
    }
}

TEST(CubicBezCurve, ClosestPointOnStraightCurveIgnoresIncomingParameter)
{
    CubicBezCurve curve = Straight();
    for (double incoming : {-5.0, 0.9}) {
        SCOPED_TRACE(incoming);
        double t = incoming;
        Trivex foot;
        EXPECT_TRUE(curve.ClosestPoint(Trivex(1.5, 2, 0), t, foot));
        EXPECT_EQ(t, 0.5);
        ExpectSame(foot, Trivex(1.5, 0, 0));
    }
}

TEST(CubicBezCurve, ClosestPointOnCurvedCurveIsAFoot)
{
    CubicBezCurve curve = Arc();
    const Trivex points[] = {Trivex(1.5, 2, 0), Trivex(0.5, 0.9, 0.3), Trivex(2.6, 0.4, 0.4)};
    for (const Trivex& x : points) {
        SCOPED_TRACE(x.x);
        double t;
        Trivex foot;
        ASSERT_TRUE(curve.ClosestPoint(x, t, foot));
        ExpectNear(foot, curve.Evaluate(t), 1e-14);
        // At a foot the offset to the point is perpendicular to the tangent, whatever method found
        // it.
        EXPECT_NEAR(Dot(curve.Tangent(t), foot - x), 0.0, 1e-12);
        double projectedT, distance;
        Trivex projected;
        ASSERT_TRUE(curve.ProjectPoint(x, projected, projectedT, distance));
        EXPECT_NEAR(projectedT, t, 1e-8);
        EXPECT_NEAR(distance, (foot - x).Length(), 1e-8);
    }
}

TEST(CubicBezCurve, ClosestPointFailsFarBeyondTheEnd)
{
    // The Newton iteration runs away past 1.25 along the continued polynomial.
    CubicBezCurve curve(Trivex(0, 0, 0), Trivex(1, 1, 0), Trivex(2, 1, 0), Trivex(3, 0, 0), false);
    double t;
    Trivex foot;
    EXPECT_FALSE(curve.ClosestPoint(Trivex(40, -3, 0), t, foot));
    // t is written even when the search fails, and shows how far the iteration had run.
    EXPECT_GT(t, 1.25);
}

TEST(CubicBezCurve, ProjectPointBeyondTheEndUsesTheContinuedCurve)
{
    CubicBezCurve curve = Straight();
    Trivex foot;
    double t, distance;
    ASSERT_TRUE(curve.ProjectPoint(Trivex(4, 1, 0), foot, t, distance));
    // x = 3t gives t = 4/3 for x = 4.
    EXPECT_NEAR(t, 4.0 / 3.0, 1e-12);
    EXPECT_NEAR(distance, 1.0, 1e-12); // not the distance sqrt(2) to P3
    ExpectNear(foot, Trivex(4, 0, 0), 1e-12);
}

TEST(CubicBezCurve, ClosestToSegmentFindsTheCrossing)
{
    CubicBezCurve curve = Arc();
    Trivex hit = curve.Evaluate(0.37);
    Trivex a = hit + Trivex(0, 0, -1);
    Trivex b = hit + Trivex(0, 0, 3);
    double s = 0.5, t = 0.5;
    Trivex onSegment, onCurve;
    ASSERT_TRUE(curve.ClosestToSegment(a, b, onSegment, onCurve, s, t));
    // The segment runs from 1 below the hit to 3 above it, so the hit lies at s = 1 / 4.
    EXPECT_NEAR(s, 0.25, 1e-12);
    EXPECT_NEAR(t, 0.37, 1e-12);
    ExpectNear(onSegment, onCurve, 1e-12);
}
