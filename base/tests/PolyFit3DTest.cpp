/*
 * Checks PolyFit3D on curves whose polynomial is known beforehand, so expected values can be
 * worked out by hand. Fits are built in three ways: from points with end trims and an order search
 * flag, from points alone, which pins both end points, and from explicit parameters. The order
 * search prints to stdout, so the tests that use it capture that output, and one capture has to be
 * fetched before the next can start.
 */
#include "base/PolyFit3D.h"

#include "ExpectTrivexNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace ZTools;

namespace {

List<Trivex> Parabola(int n)
{
    // n has to be at least 2 for a usable curve: n = 1 divides 0.0 by 0 and gives NaN. n = 5 gives
    // t = 0, 0.25, 0.5, 0.75 and 1.
    List<Trivex> points;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        points.Append(Trivex(t, t * t, 1.0));
    }
    return points;
}

} // namespace

TEST(PolyFit3D, TrimmingAndOrderReduction)
{
    struct Case {
        int order, points, trimStart, trimEnd;
        bool search;
        int keptStart, keptEnd, keptOrder;
    };
    // An order needs order + 1 points, and without a search the trims give way first. In the first
    // row 10 points less 4 and 4 leave 2, so the trims go to 3, 4 and then 3, 3, which leaves the
    // 4 points order 3 needs. In the last row even order 1 needs 2 points, so one trim still
    // drops. A keptOrder of -1 is never compared, because search rows leave the loop body earlier.
    const Case cases[] = {
        {3, 10, 4, 4, false, 3, 3, 3},  // ties decrement the start first
        {3, 10, 1, 5, false, 1, 5, 3},
        {3, 10, 0, 9, false, 0, 6, 3},
        {5, 4, 0, 0, false, 0, 0, 3},   // too few points lower the order
        {4, 10, 3, 3, true, 3, 3, -1},  // search lowers the highest order first
        {6, 5, 2, 2, true, 1, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.order << " " << c.points << " " << c.trimStart << " " << c.trimEnd);
        testing::internal::CaptureStdout();
        const PolyFit3D fit(c.order, Parabola(c.points), c.trimStart, c.trimEnd, c.search);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fit.TrimStart(), c.keptStart);
        EXPECT_EQ(fit.TrimEnd(), c.keptEnd);
        EXPECT_EQ(fit.Points().Count(), c.points - c.keptStart - c.keptEnd);
        ASSERT_TRUE(fit.Fitted());
        if (c.search)
            continue;
        EXPECT_EQ(fit.Order(), c.keptOrder);
        // Parameters follow the untrimmed list, so the curve is the parabola itself.
        ExpectTrivexNear(fit.Evaluate(0.5), Trivex(0.5, 0.25, 1.0), 1e-9);
    }
}

TEST(PolyFit3D, OrderSearchPrintsEveryOrder)
{
    List<Trivex> points;
    for (int i = 0; i < 9; ++i) {
        const double u = i / 8.0;
        points.Append(Trivex(u, 0.0, 0.0));
    }
    // A straight line at uniform spacing: chord parameters equal the fit parameters.
    testing::internal::CaptureStdout();
    const PolyFit3D fit(4, points, 0, 0, true);
    const std::string out = testing::internal::GetCapturedStdout();
    for (int q = 1; q <= 4; ++q)
        EXPECT_NE(out.find(" for order: " + std::to_string(q) + "\n"), std::string::npos) << out;
    // rfind from position 0 can match only at the start, so this tests that the output begins with
    // the text.
    EXPECT_EQ(out.rfind("SSE: ", 0), 0u);
    // Higher orders describe a straight line no better, so the lowest one has to win, with order +
    // 1 = 2 coefficients.
    EXPECT_EQ(fit.Order(), 1);
    EXPECT_EQ(fit.Coefficients().Count(), 2);
}

TEST(PolyFit3D, OrderSearchOnParabolaKeepsOrderTwo)
{
    testing::internal::CaptureStdout();
    const PolyFit3D fit(4, Parabola(7), 0, 0, true);
    const std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (size_t at = out.find("SSE: "); at != std::string::npos; at = out.find("SSE: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 4);
    // Orders 2 to 4 reproduce the same parabola; their errors differ only by rounding,
    // and none of the higher orders comes out strictly smaller here.
    EXPECT_EQ(fit.Order(), 2);
    ExpectTrivexNear(fit.Evaluate(0.5), Trivex(0.5, 0.25, 1.0), 1e-12);
}

TEST(PolyFit3D, EndPointFitHitsBothEnds)
{
    List<Trivex> points;
    for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0;
        // The alternating 0.01 in z cannot be absorbed by orders up to 4, which have at most 5
        // coefficients for 7 points, so only the ends can be expected to match.
        points.Append(Trivex(std::cos(t), std::sin(2 * t), t * t * t + 0.01 * ((i % 2) ? 1 : -1)));
    }
    for (int order = 1; order <= 4; ++order) {
        SCOPED_TRACE(order);
        const PolyFit3D fit(order, points);
        ASSERT_TRUE(fit.Fitted());
        ExpectTrivexNear(fit.Evaluate(0.0), points[0], 1e-12);
        ExpectTrivexNear(fit.Evaluate(1.0), points[-1], 1e-12);
    }
    // With both ends pinned, order 1 has no freedom left: the middle is the mean of the ends
    // whatever the interior points are.
    const PolyFit3D chord(1, points);
    ExpectTrivexNear(chord.Evaluate(0.5), (points[0] + points[-1]) * 0.5, 1e-15);
}

TEST(PolyFit3D, TooFewPointsFail)
{
    const List<Trivex> one = {Trivex(1, 2, 3)};
    testing::internal::CaptureStdout();
    const PolyFit3D fits[] = {
        PolyFit3D(2, one, 0, 0, false),
        PolyFit3D(2, one, 0, 0, true),
        PolyFit3D(2, one),
        PolyFit3D(2, List<Trivex>()),
        PolyFit3D(3, Parabola(2)),      // no interior point for the free terms
        PolyFit3D(1, List<double>{0.0}, one),
    };
    testing::internal::GetCapturedStdout();
    for (const PolyFit3D& fit : fits) {
        EXPECT_FALSE(fit.Fitted());
        // A failed fit can still be evaluated and has to give finite numbers, not NaN.
        const Trivex p = fit.Evaluate(0.5);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

TEST(PolyFit3D, ParameterFitAndDerivatives)
{
    const List<Trivex> points = Parabola(6);
    List<double> parameters;
    for (int i = 0; i < 6; ++i)
        parameters.Append(i / 5.0);
    const PolyFit3D fit(2, parameters, points);
    // The curve (t, t², 1) has the first derivative (1, 2t, 0), which is (1, 1, 0) at 0.5, and the
    // constant second derivative (0, 2, 0).
    ExpectTrivexNear(fit.Derivative(0.5), Trivex(1, 1, 0), 1e-10);
    ExpectTrivexNear(fit.SecondDerivative(0.3), Trivex(0, 2, 0), 1e-10);
    EXPECT_NEAR(fit.SumSquaredDistances(points), 0.0, 1e-20);
    EXPECT_NEAR(fit.EndError(points), 0.0, 1e-20);
}

TEST(PolyFit3D, ChordParameters)
{
    const List<Trivex> points = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, 3, 0)};
    const PolyFit3D fit(1, List<double>{0.0, 0.5, 1.0}, points);
    const List<double> chord = fit.ChordParameters();
    ASSERT_EQ(chord.Count(), 3);
    // The segments are 1 and 3 long, so the middle point lies at 1 / 4 of the length, not at the
    // 0.5 given to the fit.
    EXPECT_DOUBLE_EQ(chord[1], 0.25);
    EXPECT_DOUBLE_EQ(chord[2], 1.0);

    const List<Trivex> same = {Trivex(1, 1, 1), Trivex(1, 1, 1), Trivex(1, 1, 1)};
    // Coinciding points have a total length of 0 to divide by; the parameters then fall back to
    // even spacing.
    const List<double> uniform = PolyFit3D(1, List<double>{0.0, 0.5, 1.0}, same).ChordParameters();
    EXPECT_DOUBLE_EQ(uniform[1], 0.5);
}

TEST(PolyFit3D, SampleEndsBeyondOne)
{
    const PolyFit3D fit(2, Parabola(5), 0, 0, false);
    const List<Trivex> samples = fit.Sample(5);
    ASSERT_EQ(samples.Count(), 5);
    ExpectTrivexNear(samples[1], fit.Evaluate(0.25), 1e-15);
    // Only the last sample moves to 1.001; the others keep the step of 1 / 4.
    ExpectTrivexNear(samples[-1], fit.Evaluate(1.001), 1e-15);
    EXPECT_EQ(fit.Sample(0).Count(), 0);
    EXPECT_EQ(fit.Sample(1).Count(), 1);
}

TEST(PolyFit3D, ResampleEvenlyByArcLength)
{
    List<Trivex> line;
    for (int i = 0; i < 11; ++i)
        line.Append(Trivex(i, 0, 0));
    const PolyFit3D fit(1, line, 0, 0, false);
    const List<Trivex> points = fit.Resample(0.0, 1.0, 2.0);
    ASSERT_GE(points.Count(), 5);
    ExpectTrivexNear(points[0], Trivex(0, 0, 0), 1e-12);
    ExpectTrivexNear(points[-1], Trivex(10, 0, 0), 1e-12);
    // The last gap is left out, since the end point is placed at 10 whatever remains of the step.
    for (int i = 1; i + 1 < points.Count(); ++i)
        EXPECT_NEAR(points[i].x - points[i - 1].x, 2.0, 0.02);
    // Degenerate requests give one point instead of looping.
    EXPECT_EQ(fit.Resample(0.5, 0.5, 2.0).Count(), 1);
    EXPECT_GE(fit.Resample(0.0, 1.0, 0.0).Count(), 1);
}

TEST(PolyFit3D, ExtendLengthensBothEnds)
{
    List<Trivex> line;
    for (int i = 0; i < 11; ++i)
        line.Append(Trivex(i, 2 * i, 0));
    PolyFit3D small(1, line, 0, 0, false);
    List<Trivex> points = line;
    small.Extend(points, 1.0, 0.5);
    // The line runs from (0, 0) to (10, 20), and an amount of 1.0 lengthens it by one hundredth:
    // 0.1 in x and 0.2 in y. The amount 0.5 at the other end gives 0.05 and 0.1.
    ExpectTrivexNear(points[0], Trivex(-0.1, -0.2, 0), 1e-12);
    ExpectTrivexNear(points[5], line[5], 0.0);
    ExpectTrivexNear(points[-1], Trivex(10.05, 20.1, 0), 1e-12);

    PolyFit3D large(1, line, 0, 0, false);
    // Extend changes the list in place, so the second case starts from a fresh copy.
    points = line;
    large.Extend(points, 10.0, 3.0);
    EXPECT_EQ(points.Count(), 11);
    EXPECT_LT(points[0].x, -0.1);
    EXPECT_GT(points[-1].x, 10.1);
    for (const Trivex& p : points)
        EXPECT_NEAR(p.y, 2 * p.x, 1e-9);
}
