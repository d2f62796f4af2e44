/*
 * Checks BSpline3D, a cubic curve over t from 0 to 1, from fitting to arc-length refinement,
 * queries, editing, trimming and text input and output. Most expected values are worked out by
 * hand on points along the x axis, where position, length and parameter are easy to relate. The
 * refinement and length tests compare bit for bit with a slow reference: RefinedOnePointAtATime
 * takes its length from PlainLength, so the order of arithmetic in both helpers is part of what is
 * tested. Curves through two points are a straight special case with two control points, and many
 * tests cover that branch separately.
 */
#include "geometry/BSpline3D.h"

#include "base/FileIterator.h"
#include "geometry/tests/GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

using namespace ZTools;

namespace {

// With y and z zero, distances along the curve are plain differences of x, so expected results can
// be read off the list.
List<Trivex> PointsOnX(std::initializer_list<double> xs)
{
    List<Trivex> points;
    for (double x : xs)
        points.Append(Trivex(x, 0.0, 0.0));
    return points;
}

// Points on a helix-like arc from angle 0 to 1.5 radians, rising 0.1 per point so the curve is not
// planar. The count must be at least 2: with 1, the angle would be zero divided by zero, a NaN.
List<Trivex> Arc(int count)
{
    List<Trivex> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 1.5 * i / (count - 1);
        points.Append(Trivex(std::cos(angle), std::sin(angle), 0.1 * i));
    }
    return points;
}

// Length of the polyline through m samples, one Evaluate after another.
double PlainLength(const BSpline3D& curve, int m)
{
    // The sum runs from the start to the end because floating-point addition depends on order and
    // callers compare the result exactly. With m = 2 it is just the chord between the end points;
    // the last parameter is (m - 1) / (m - 1), exactly 1.
    double length = 0.0;
    Trivex previous = curve.Evaluate(0.0);
    for (int i = 1; i < m; ++i) {
        const Trivex p = curve.Evaluate(double(i) / (m - 1));
        length += p.Distance(previous);
        previous = p;
    }
    return length;
}

} // namespace

TEST(BSpline3D, EquallySpacedPointsAreInterpolated)
{
    const BSpline3D curve(PointsOnX({0, 1, 2, 3, 4}), false);
    ASSERT_EQ(curve.segmentCount, 4);
    // A curve of n > 1 segments has n + 3 control points, here 4 + 3 = 7. The first and last lie
    // outside the curve, at x = -1 and x = 5.
    ASSERT_EQ(curve.controlPoints.Count(), 7);
    for (int i = 0; i < 7; ++i)
        ExpectNear(curve.controlPoints[i], Trivex(i - 1.0, 0, 0), 1e-14);
    for (int j = 0; j <= 4; ++j) {
        SCOPED_TRACE(j);
        ExpectNear(curve.Evaluate(j / 4.0), Trivex(j, 0, 0), 1e-14);
    }
}

TEST(BSpline3D, ChordLengthFitOfUnevenPoints)
{
    const BSpline3D curve(PointsOnX({0, 0.2, 1, 3, 3.5}), false);
    // The value at a segment joint is (c0 + 4·c1 + c2) / 6 of three neighbouring control points: t
    // = 0.25 gives (0 + 1.6 + 1.4) / 6 = 0.5, and t = 0.5 gives (0.4 + 5.6 + 2.5) / 6 = 17/12. At
    // both ends the outer three are evenly spaced (-0.4, 0, 0.4 and 2.5, 3.5, 4.5), which makes
    // the second derivative zero there.
    const double expected[] = {-0.4, 0, 0.4, 1.4, 2.5, 3.5, 4.5};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(curve.controlPoints[i], Trivex(expected[i], 0, 0), 1e-13);
    }
    ExpectNear(curve.Evaluate(0.25), Trivex(0.5, 0, 0), 1e-13);
    ExpectNear(curve.Evaluate(0.5), Trivex(17.0 / 12.0, 0, 0), 1e-13);
    EXPECT_EQ(curve.Evaluate(0.0), Trivex(0, 0, 0));
    ExpectNear(curve.Evaluate(1.0), Trivex(3.5, 0, 0), 1e-14);
    ExpectNear(curve.SecondDerivative(0.0), Trivex(), 1e-12);
    ExpectNear(curve.SecondDerivative(1.0), Trivex(), 1e-12);
}

TEST(BSpline3D, ThreePointsAndStraightCurves)
{
    const BSpline3D three(PointsOnX({0, 1, 3}), false);
    ASSERT_EQ(three.controlPoints.Count(), 5);
    ExpectNear(three.Evaluate(1.0), Trivex(3, 0, 0), 1e-14);

    // Asking for refinement changes nothing with two points: the curve keeps one segment, step 1
    // and the points themselves as control points. Its tangent is their difference for any t, and
    // its second derivative is zero.
    BSpline3D straight(List<Trivex>{{0, 0, 0}, {2, 4, 0}}, true);
    EXPECT_EQ(straight.segmentCount, 1);
    EXPECT_EQ(straight.step, 1.0);
    EXPECT_EQ(straight.controlPoints.Count(), 2);
    EXPECT_EQ(straight.Evaluate(1.5), Trivex(3, 6, 0)); // no range check on a straight curve
    EXPECT_EQ(straight.Tangent(-4.0), Trivex(2, 4, 0));
    EXPECT_EQ(straight.SecondDerivative(0.3), Trivex());
}

TEST(BSpline3D, RangeTolerance)
{
    const BSpline3D curve(PointsOnX({0, 1, 2, 3, 4}), false);
    // Parameters up to 1e-7 outside the range give exactly the end value, so rounding in a
    // caller's t does no harm. From 2e-7 on the call throws, and so does NaN, which an ordinary
    // pair of "too small, too large" comparisons would let through.
    EXPECT_EQ(curve.Evaluate(-1e-7), curve.Evaluate(0.0));
    EXPECT_EQ(curve.Evaluate(1.0 + 1e-7), curve.Evaluate(1.0));
    EXPECT_THROW(curve.Evaluate(-2e-7), BSpline3D::OutOfRangeError);
    EXPECT_THROW(curve.Tangent(1.0 + 2e-7), BSpline3D::OutOfRangeError);
    EXPECT_THROW(curve.SecondDerivative(std::nan("")), BSpline3D::OutOfRangeError);
    const Trivex startTangent = curve.Tangent(0.0);
    // Beyond an end the extended calls follow the end tangent, which is the derivative by t. Here
    // it is 4 per unit of t, so t = -0.5 lies at x = -2.
    ExpectNear(curve.EvaluateExtended(-0.5), curve.Evaluate(0.0) - startTangent * 0.5, 1e-13);
    ExpectNear(curve.TangentExtended(1.5), curve.Tangent(1.0), 1e-13);
}

TEST(BSpline3D, RefineSpacesPointsByArcLength)
{
    // The unrefined fit of these points has x = 17/12 at t = 0.5; refinement moves it near half
    // the length, 3.5 / 2 = 1.75.
    const BSpline3D curve(PointsOnX({0, 0.2, 1, 3, 3.5}), true);
    EXPECT_EQ(curve.segmentCount, 4);
    ExpectNear(curve.Evaluate(0.0), Trivex(0, 0, 0), 1e-14);
    ExpectNear(curve.Evaluate(1.0), Trivex(3.5, 0, 0), 1e-12);
    // After refinement the parameter follows the arc length closely.
    EXPECT_NEAR(curve.Evaluate(0.5).x, 1.75, 0.02);
    EXPECT_NEAR(curve.Length(1000), 3.5, 1e-9);
}

// Refinement re-spaces the points along the curve; on a straight curve the
// re-spaced points must stay where the curve is, so that P(j/n) is the point
// at the fraction j/n of the length. Placing them at the first fine sample
// past each target moved them by up to a fine step (about 0.001 to 0.002 here).
TEST(BSpline3D, RefineKeepsAStraightCurve)
{
    struct Row {
        const char* name;
        List<Trivex> points;
    };
    const Row rows[] = {
        {"equally spaced, length 4", PointsOnX({0, 1, 2, 3, 4})},
        {"equally spaced, length 3", PointsOnX({0, 1, 2, 3})},
        {"equally spaced, length 2", PointsOnX({-1, -0.5, 0, 0.5, 1})},
        {"unevenly spaced", PointsOnX({0, 0.2, 1, 3, 3.5})},
        {"oblique, equally spaced", {{1, 0, 0}, {1, 0.5, 0.5}, {1, 1, 1}, {1, 1.5, 1.5}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BSpline3D refined(row.points, true);
        const int n = row.points.Count() - 1;
        ASSERT_EQ(refined.segmentCount, n);
        const Trivex& first = row.points[0];
        const Trivex& last = row.points[n];
        // Four samples per segment check the curve between the joints too, where a shifted control
        // point would show even if the joints happened to fit.
        for (int j = 0; j <= 4 * n; ++j) {
            const double t = double(j) / (4 * n);
            ExpectNear(refined.Evaluate(t), first + (last - first) * t, 1e-12);
        }
    }
    // Equally spaced points: refinement gives back the same curve.
    const BSpline3D plain(PointsOnX({0, 1, 2, 3, 4}), false);
    const BSpline3D refined(PointsOnX({0, 1, 2, 3, 4}), true);
    ASSERT_EQ(refined.controlPoints.Count(), plain.controlPoints.Count());
    for (int i = 0; i < plain.controlPoints.Count(); ++i)
        ExpectNear(refined.controlPoints[i], plain.controlPoints[i], 1e-12);
}

// The arc-length refinement worked out the plain way, one point at a time through
// Evaluate and one halving of the fine step after another: what Refine places must be
// this to the last bit, however it shares its work out.
BSpline3D RefinedOnePointAtATime(const List<Trivex>& fitPoints, int sampleCount)
{
    BSpline3D curve(fitPoints, false);
    const int n = curve.segmentCount;
    if (n == 1)
        return curve;
    // Only control points 1 to n + 1 are measured; the outer two, 0 and n + 2, lie beyond the
    // curve's ends.
    double shortest = std::numeric_limits<double>::max();
    for (int i = 1; i <= n; ++i)
        shortest = std::min(shortest, curve.controlPoints[i + 1].Distance(curve.controlPoints[i]));
    const double length = PlainLength(curve, sampleCount);
    // About ten fine samples per shortest control distance, but no fewer than sampleCount. If that
    // distance is 0 the quotient can be infinite; the cap then keeps the conversion to int below
    // in range. The negated comparison would also catch a NaN.
    double fine = std::max(double(sampleCount), 10.0 * std::floor(length / shortest));
    if (!(fine <= 1e7))
        fine = 1e7;
    // A number of steps, not samples: 1000 samples leave 999 steps between them.
    const int fineCount = int(fine) - 1;
    const double spacing = length / n;
    // Finds by halving the parameter between low and high at which the straight distance from the
    // previous fine sample reaches the wanted value. This relies on the distance growing with the
    // parameter, which suits the short fine steps it is called for.
    const auto parameterAt = [&](const Trivex& from, double low, double high, double wanted) {
        for (int i = 0; i < 60 && high - low > 1e-16; ++i) {
            const double middle = 0.5 * (low + high);
            // Just below t = 1 neighbouring doubles are about 1.1e-16 apart, so the width test
            // alone could not end the search there. Once the middle rounds onto a bound, no value
            // is left between them.
            if (middle == low || middle == high)
                return middle;
            if (curve.Evaluate(middle).Distance(from) < wanted)
                low = middle;
            else
                high = middle;
        }
        return 0.5 * (low + high);
    };
    List<Trivex> points;
    Trivex previous = curve.Evaluate(0.0);
    points.Append(previous);
    double lastParameter = 0.0, running = 0.0, target = spacing;
    for (int k = 1; k < fineCount && points.Count() < n; ++k) {
        // Each parameter comes from its own division rather than from adding a step repeatedly;
        // accumulated rounding would change the last bits.
        const double t = double(k) / fineCount;
        const Trivex p = curve.Evaluate(t);
        const double chord = p.Distance(previous);
        // One fine step may hold several targets, hence a loop. The count check matters when the
        // length is measured too coarsely: Arc(5) with two samples measures only the chord, about
        // 1.42, so the spacing is 0.355 and a fourth target at 1.42 would still lie on the curve
        // of about 1.55. Stopping at n points leaves room for the end point.
        while (target <= running + chord && points.Count() < n) {
            const double u = parameterAt(previous, double(k - 1) / fineCount, t, target - running);
            points.Append(curve.Evaluate(u));
            lastParameter = u;
            target += spacing;
        }
        running += chord;
        previous = p;
    }
    // The loop stops one fine step short of t = 1, so the end is added here from the exact
    // parameter. The start, n - 1 inner points and the end then make n + 1 points, which keeps the
    // segment count in the new fit.
    if (lastParameter < 1.0)
        points.Append(curve.Evaluate(1.0));
    curve.Fit(points);
    return curve;
}

TEST(BSpline3D, RefineAndLengthAreThePlainSamplingToTheBit)
{
    List<Trivex> uneven, zigzag, far, crowded;
    double x = 0.0;
    // The steps in x of the uneven set vary between 0.05 and 1.05. Near 1e6 a double resolves only
    // about 1e-10, so in the far set any difference in the order of operations shows up readily.
    for (int i = 0; i < 40; ++i) {
        x += 0.05 + std::fmod(0.37 * i * i, 1.0);
        uneven.Append(Trivex(x, std::sin(x), 0.1 * x));
        zigzag.Append(Trivex(0.1 * i, (i % 2) * 0.03, std::fmod(0.61 * i, 0.2)));
        far.Append(Trivex(1e6 + std::cos(0.05 * i), -3e5 + std::sin(0.05 * i), 0.01 * i));
        // A spacing of 1e-3 in ten pushes the fine sampling far past the length's samples.
        crowded.Append(Trivex(i - (i % 10 == 1 ? 0.999 : 0.0), 0.01 * i * i, 0));
    }
    struct Row {
        const char* name;
        List<Trivex> points;
        int sampleCount;
    };
    const Row rows[] = {
        {"arc", Arc(9), 1000},
        {"arc, odd sample count", Arc(9), 777},
        {"three points", PointsOnX({0, 0.2, 3}), 1000},
        {"uneven", uneven, 1000},
        {"zigzag", zigzag, 1000},
        {"far from the origin", far, 1000},
        {"crowded", crowded, 1000},
        {"two samples", Arc(5), 2},
        {"three samples", Arc(5), 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built unrefined, then refined by a separate call, because the row's own sample count has
        // to be passed.
        BSpline3D refined(row.points, false);
        refined.Refine(row.sampleCount);
        const BSpline3D plain = RefinedOnePointAtATime(row.points, row.sampleCount);
        ASSERT_EQ(refined.controlPoints.Count(), plain.controlPoints.Count());
        for (int i = 0; i < plain.controlPoints.Count(); ++i)
            EXPECT_EQ(refined.controlPoints[i], plain.controlPoints[i]) << "control point " << i;
        // Length is compared at small and large sample counts, with 2 as the smallest that spans
        // the curve.
        for (int m : {2, 3, 10, 999, 1000})
            EXPECT_EQ(refined.Length(m), PlainLength(refined, m)) << m << " samples";
    }
}

TEST(BSpline3D, ReverseSubCurveAndBounds)
{
    BSpline3D curve(Arc(6), true);
    const BSpline3D original = curve;
    curve.Reverse();
    for (double t : {0.0, 0.3, 0.75, 1.0})
        ExpectNear(curve.Evaluate(t), original.Evaluate(1.0 - t), 1e-12);
    // Reversing twice must restore the control points exactly, so the comparison uses equality and
    // not a tolerance. SwapXY further down relies on this when it compares with the original.
    curve.Reverse();
    for (int i = 0; i < curve.controlPoints.Count(); ++i)
        EXPECT_EQ(curve.controlPoints[i], original.controlPoints[i]);

    // The part has its own parameter from 0 to 1, which maps onto 0.2 to 0.6 of the original.
    const BSpline3D part = original.SubCurve(0.2, 0.6);
    ExpectNear(part.Evaluate(0.0), original.Evaluate(0.2), 1e-12);
    ExpectNear(part.Evaluate(1.0), original.Evaluate(0.6), 1e-12);

    // The outer control points (-1 and 5) stay out of the box.
    Trivex low, high;
    BSpline3D(PointsOnX({0, 1, 2, 3, 4}), false).Bounds(low, high);
    ExpectNear(low, Trivex(0, 0, 0), 1e-14);
    ExpectNear(high, Trivex(4, 0, 0), 1e-14);

    curve.SwapXY();
    EXPECT_EQ(curve.controlPoints[2].x, original.controlPoints[2].y);
}

TEST(BSpline3D, ClosestPoint)
{
    const BSpline3D curve(Arc(8), true);
    for (double t : {0.0, 0.123, 0.5, 0.87, 1.0}) {
        SCOPED_TRACE(t);
        double found = -1.0;
        EXPECT_TRUE(curve.ClosestPoint(curve.Evaluate(t), found, false, 1e-12));
        EXPECT_NEAR(found, t, 1e-9);
    }
    // Before the start on the tangent line: a negative parameter with extend, 0 without.
    const BSpline3D line(PointsOnX({0, 1, 2, 3}), false);
    // The line is 3 long, so 0.3 before its start is t = -0.3 / 3 = -0.1. Without extension the
    // result must be exactly 0, not merely close to it.
    double t = 0.0;
    line.ClosestPoint(Trivex(-0.3, 0.0, 0.0), t, true, 1e-12);
    EXPECT_NEAR(t, -0.1, 1e-9);
    line.ClosestPoint(Trivex(-0.3, 0.0, 0.0), t, false, 1e-12);
    EXPECT_EQ(t, 0.0);
    const BSpline3D straight(PointsOnX({0, 2}), false);
    // The foot of x = 3 on the line from 0 to 2 would be t = 1.5; without extension it is held at
    // 1.
    EXPECT_TRUE(straight.ClosestPoint(Trivex(3, 1, 0), t, false, 1e-12));
    EXPECT_EQ(t, 1.0);
}

TEST(BSpline3D, ClosedCurveWrapsParameter)
{
    List<Trivex> loop;
    for (int i = 0; i <= 8; ++i)
        loop.Append(Trivex(std::cos(i * 0.7853981633974483), std::sin(i * 0.7853981633974483), 0.0));
    // The computed sine of a full turn is about -2.4e-16, not 0, so the last point is overwritten
    // to make both ends equal to the bit.
    loop[-1] = loop[0];
    const BSpline3D curve(loop, false);
    double t = -1.0;
    // The point lies about 0.04 radians before the seam, or t near 0.993. A search that runs
    // backwards over t = 0 has to come back at the far end, not stop at 0 or return a negative
    // value.
    curve.ClosestPoint(Trivex(1.2, -0.05, 0.0), t, false, 1e-10);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
    EXPECT_GT(t, 0.9);
}

TEST(BSpline3D, WriteThenReadIsExact)
{
    BSpline3D curve(Arc(5), true);
    // Values chosen for this test, so that a Read that skipped these fields would not pass by
    // leaving what the object had before.
    curve.maxIterations = 17;
    curve.tolerance = 3e-9;
    std::stringstream text;
    curve.Write(text);
    EXPECT_EQ(text.str().substr(0, 12), "BSPLINE3D (\n");

    FileIterator input(text);
    BSpline3D read;
    read.Read(input);
    EXPECT_EQ(read.segmentCount, curve.segmentCount);
    EXPECT_EQ(read.maxIterations, 17);
    EXPECT_EQ(read.step, curve.step);
    EXPECT_EQ(read.tolerance, 3e-9);
    ASSERT_EQ(read.controlPoints.Count(), curve.controlPoints.Count());
    for (int i = 0; i < curve.controlPoints.Count(); ++i)
        EXPECT_EQ(read.controlPoints[i], curve.controlPoints[i]);
}

TEST(BSpline3D, ReadRejectsBadBlocks)
{
    // The fields are segment count and maxIterations, step, tolerance, point count, then the
    // points. One segment needs 2 points and n > 1 segments need n + 3; for a count of 2147483647
    // that sum exceeds an int, and the block must still be refused.
    const char* const bad[] = {
        "BEZ_SURF (\n 1 30\n 1\n 1e-07\n 2\n 0 0 0\n 1 1 1\n)\n",              // another block
        "BSPLINE3D (\n 2 30\n 0.5\n 1e-07\n 2\n 0 0 0\n 1 1 1\n)\n",           // 2 points for n = 2
        "BSPLINE3D (\n 1 30\n 1\n 1e-07\n 3\n 0 0 0\n 1 1 1\n 2 2 2\n)\n",     // 3 points for n = 1
        "BSPLINE3D (\n 0 30\n 1\n 1e-07\n 2\n 0 0 0\n 1 1 1\n)\n",             // no segments
        "BSPLINE3D (\n 1 30\n 0\n 1e-07\n 2\n 0 0 0\n 1 1 1\n)\n",             // zero step
        "BSPLINE3D (\n 1 30\n 1\n 1e-07\n 2\n 0 0 0\n 1 1\n)\n",               // two values
        "BSPLINE3D (\n 1 30\n 1\n 1e-07\n 2\n 0 0 0\n 1 x 1\n)\n",             // not a number
        "BSPLINE3D (\n 1 30\n 1\n 1e-07\n 2\n 0 0 0\n",                        // cut short
        "BSPLINE3D (\n 2147483647 30\n 1\n 1e-07\n 2\n 0 0 0\n 1 1 1\n)\n",    // count overflow
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        FileIterator input(stream);
        BSpline3D curve(PointsOnX({5, 6}), false);
        // Keeps output written to stderr during the failing read out of the test log. GoogleTest
        // allows one stderr capture at a time, so each round must end its own; EXPECT_THROW
        // carries on after a failure, so the closing call is reached.
        testing::internal::CaptureStderr();
        EXPECT_THROW(curve.Read(input), FileIterator::NumValuesExc);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(curve.controlPoints[0], Trivex(5, 0, 0)); // nothing half-read
    }
}

TEST(BSpline3D, WriteSegmentsDrawsTwoChordsPerSegment)
{
    const BSpline3D curve(PointsOnX({0, 1, 2}), false);
    std::ostringstream out;
    // Two segments give samples at t = 0, 0.25, 0.5, 0.75 and 1, thus four chords, each written
    // with both end points.
    curve.WriteSegments(out);
    EXPECT_EQ(out.str(), "e 0 0 0 0.5 0 0\ne 0.5 0 0 1 0 0\ne 1 0 0 1.5 0 0\ne 1.5 0 0 2 0 0\n");
}

TEST(BSplineSegment, StraightCurves)
{
    const BSpline3D curve(List<Trivex>{{0, 0, 0}, {2, 0, 0}}, false);
    Trivex onSegment, onCurve;
    // h belongs to the segment and t to the curve. Both start at 0.7 so that the zeros expected
    // below must have been written by the call.
    double h = 0.7, t = 0.7;
    // Parallel lines: the feet are the starts.
    EXPECT_TRUE(curve.ClosestToSegment({0, 1, 0}, {1, 1, 0}, onSegment, onCurve, h, t));
    EXPECT_EQ(h, 0.0);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(onSegment, Trivex(0, 1, 0));
    EXPECT_EQ(onCurve, Trivex(0, 0, 0));
    // Skew lines.
    EXPECT_TRUE(curve.ClosestToSegment({1.5, -1, 1}, {1.5, 1, 1}, onSegment, onCurve, h, t));
    EXPECT_DOUBLE_EQ(h, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.75);
}

TEST(BSplineSegment, CrossingSegmentMeetsCurve)
{
    const BSpline3D curve(Arc(6), true);
    const Trivex crossing = curve.Evaluate(0.4);
    // A unit vector at right angles to the tangent. The segment runs from 1 before the crossing to
    // 3 after it, so the crossing is at h = 1 / 4.
    const Trivex across = curve.Tangent(0.4).Cross(Trivex(0, 0, 1)).Normalized();
    Trivex onSegment, onCurve;
    double h = 0.5, t = 0.0;
    EXPECT_TRUE(curve.ClosestToSegment(crossing - across, crossing + across * 3.0, onSegment, onCurve, h, t));
    EXPECT_NEAR(t, 0.4, 1e-12);
    EXPECT_NEAR(h, 0.25, 1e-12);
    ExpectNear(onSegment, crossing, 1e-12);
    ExpectNear(onCurve, crossing, 1e-12);
}

TEST(BSplineSegment, Trimming)
{
    struct Case {
        const char* name;
        bool start;
        Trivex x;
        double allowance;
        Trivex first, last;
        int segments;
    };
    // The curve is 4 long. A point beside it trims at its foot, so (1, 0.5, 0) gives a start at
    // (1, 0, 0). Trimming past the opposite end leaves one straight piece between that end and the
    // point, such as 4 to 6. With an allowance of 0.2 a point 0.4 before the start, 0.1 in t,
    // leaves the curve as it was.
    const Case cases[] = {
        {"start of a straight curve", true, {1, 1, 0}, 0.0, {1, 0, 0}, {4, 0, 0}, 1},
        {"end of a straight curve", false, {3, -1, 0}, 0.0, {0, 0, 0}, {3, 0, 0}, 1},
        {"start beyond the end", true, {6, 0, 0}, 0.0, {4, 0, 0}, {6, 0, 0}, 1},
        {"end before the start", false, {-2, 0, 0}, 0.0, {-2, 0, 0}, {0, 0, 0}, 1},
        {"start within the allowance", true, {-0.4, 0, 0}, 0.2, {0, 0, 0}, {4, 0, 0}, 4},
        {"start inside a curve", true, {1, 0.5, 0}, 0.0, {1, 0, 0}, {4, 0, 0}, 4},
        {"end inside a curve", false, {3, 0.5, 0}, 0.0, {0, 0, 0}, {3, 0, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One resulting segment alone does not mark a straight input, since the two rows that trim
        // past the opposite end also finish with one. Those have y = 0, which tells them apart.
        const bool straight = c.segments == 1 && (c.x.y != 0.0);
        BSpline3D curve = straight ? BSpline3D(PointsOnX({0, 4}), false) : BSpline3D(PointsOnX({0, 1, 2, 3, 4}), false);
        if (c.start)
            curve.TrimStart(c.x, c.allowance);
        else
            curve.TrimEnd(c.x, c.allowance);
        EXPECT_EQ(curve.segmentCount, c.segments);
        ExpectNear(curve.Evaluate(0.0), c.first, 1e-9);
        ExpectNear(curve.Evaluate(1.0), c.last, 1e-9);
    }
    // Before the start by more than the allowance and the tolerance: out of range.
    BSpline3D curve(PointsOnX({0, 1, 2, 3, 4}), false);
    EXPECT_THROW(curve.TrimStart({-0.4, 0, 0}, 0.0), BSpline3D::OutOfRangeError);
}
