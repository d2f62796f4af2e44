/*
 * Checks the fit of a chain of cubic segments to rows of points, one row a segment, with the
 * points placed by arc length. A test builds the rows, calls Fit and then reads the knots, the
 * segment lengths and the fitted points, which stay empty when Fit returns false. Covered are open
 * and closed chains, input that cannot be fitted, and values placed by the arc length of other
 * rows.
 */
#include "base/HermiteSplineFit.h"
#include "WarningCapture.h"

#include "ExpectTrivexNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

namespace {

// Points on the line y = 2x, z = 1, with x running from `from` to `to`. Both ends are hit, so rows
// with a common bound join up. `count` must be at least 2, as the spacing divides by count - 1; a
// count of 5 puts the points at 0, 0.125, 0.354, 0.650 and 1 of the way.
List<Trivex> LineRow(double from, double to, int count)
{
    List<Trivex> row;
    for (int i = 0; i < count; ++i) {
        // Uneven spacing: the fit must follow arc length, not the point index.
        const double u = std::pow(static_cast<double>(i) / (count - 1), 1.5);
        row.Append(Trivex(from + (to - from) * u, 2.0 * (from + (to - from) * u), 1.0));
    }
    return row;
}

} // namespace

TEST(HermiteSplineFit, OneSegmentReproducesItsPoints)
{
    const List<Trivex> row = LineRow(0.0, 3.0, 6);
    HermiteSplineFit fit(List<List<Trivex>>{row}, 1, false);
    ASSERT_TRUE(fit.Fit());
    EXPECT_EQ(fit.Knots().Count(), 4);
    const List<Trivex> fitted = fit.FittedPoints();
    // An open chain leaves out its very last point, so six points give five; the Evaluate call
    // below checks the missing one at the segment's full length.
    ASSERT_EQ(fitted.Count(), 5);
    for (int i = 0; i < fitted.Count(); ++i)
        ExpectTrivexNear(fitted[i], row[i], 1e-12);
    ExpectTrivexNear(fit.Evaluate(0, fit.Lengths()[0]), row[-1], 1e-12);
}

TEST(HermiteSplineFit, OpenChainFittedPointCounts)
{
    const List<List<Trivex>> rows = {LineRow(0, 1, 5), LineRow(1, 2, 5), LineRow(2, 3, 4)};
    HermiteSplineFit fit(rows, 3, false);
    // Two unknowns at each of the four joints of three segments.
    EXPECT_EQ(fit.SystemSize(), 8);
    ASSERT_TRUE(fit.Fit());
    const List<Trivex> fitted = fit.FittedPoints();
    // Each row gives all its points but the last, which the next row starts with: index 4 is the
    // start of the second row, and index 10 the last but one point of the third.
    ASSERT_EQ(fitted.Count(), 4 + 4 + 3);
    ExpectTrivexNear(fitted[4], rows[1][0], 1e-10);
    ExpectTrivexNear(fitted[10], rows[2][2], 1e-10);
}

TEST(HermiteSplineFit, ClosedCircleTiesLastKnotToFirst)
{
    List<List<Trivex>> rows;
    const double quarter = std::acos(-1.0) / 2.0;
    for (int r = 0; r < 4; ++r) {
        List<Trivex> row;
        for (int i = 0; i <= 6; ++i) {
            // The point at i = 6 has the same angle as the next row's point at i = 0, so
            // neighbouring rows share their ends.
            const double a = quarter * (r + i / 6.0);
            row.Append(Trivex(std::cos(a), std::sin(a), 0.0));
        }
        rows.Append(row);
    }
    HermiteSplineFit fit(rows, 4, true);
    EXPECT_EQ(fit.SystemSize(), 12);
    ASSERT_TRUE(fit.Fit());
    ASSERT_EQ(fit.Knots().Count(), 12);
    // With two entries a joint, 8 and 9 belong to the end of the fourth segment, which must meet
    // the start of the first.
    ExpectTrivexNear(fit.Knots()[8], fit.Knots()[0], 1e-12);
    ExpectTrivexNear(fit.Knots()[9], fit.Knots()[1], 1e-12);
    const List<Trivex> fitted = fit.FittedPoints();
    // Six points a row, and the first one repeated to close the loop, compared exactly below.
    ASSERT_EQ(fitted.Count(), 4 * 6 + 1);
    EXPECT_EQ(fitted[-1], fitted[0]);
    // Cubic segments only approximate a circle, hence the wide tolerance.
    for (const Trivex& p : fitted)
        EXPECT_NEAR(p.Length(), 1.0, 5e-3);
}

TEST(HermiteSplineFit, SingularSystemLogsAWarning)
{
    WarningCapture capture;
    // Two points cannot fix two positions and two tangents.
    HermiteSplineFit fit(List<List<Trivex>>{{Trivex(0, 0, 0), Trivex(1, 0, 0)}}, 1, false);
    EXPECT_FALSE(fit.Fit());
    EXPECT_EQ(fit.Knots().Count(), 0);
    EXPECT_EQ(fit.FittedPoints().Count(), 0);
    const std::vector<std::string> expected = {"WARNING Hermitian: singlular matrix"};
    EXPECT_EQ(capture.Messages(), expected);
}

TEST(HermiteSplineFit, DegenerateRowsFailWithoutNaN)
{
    struct Case {
        const char* name;
        List<List<Trivex>> rows;
        int segments;
    };
    const Case cases[] = {
        {"repeated points", {{Trivex(1, 1, 1), Trivex(1, 1, 1), Trivex(1, 1, 1)}}, 1},
        {"single point", {{Trivex(1, 1, 1)}}, 1},
        {"empty row", {LineRow(0, 1, 5), List<Trivex>()}, 2},
        {"more segments than rows", {LineRow(0, 1, 5)}, 2},
        {"no segments", {LineRow(0, 1, 5)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HermiteSplineFit fit(c.rows, c.segments, false);
        EXPECT_FALSE(fit.Fit());
        EXPECT_EQ(fit.Knots().Count(), 0);
        EXPECT_EQ(fit.FittedPoints().Count(), 0);
    }
}

TEST(HermiteSplineFit, PlaceRowsPlaceValuesThatAreNotPositions)
{
    // Values that grow with the arc length along an unevenly spaced row: a
    // constant, and a quadratic of the place, fitted exactly at the places of
    // the row's points. A constant row has no length of its own to place it.
    const List<Trivex> places = LineRow(0.0, 3.0, 7);
    // The row runs straight from (0, 0) to (3, 6), so its arc length is the distance between its
    // ends, and s below goes from 0 to 1.
    const double length = std::sqrt(5.0) * 3.0;
    List<Trivex> values;
    for (const Trivex& p : places) {
        const double s = p.Distance(places[0]) / length;
        values.Append(Trivex(1.0, s * s, 2.0 - s));
    }
    HermiteSplineFit fit(List<List<Trivex>>{values}, 1, false);
    fit.SetPlaceRows(List<List<Trivex>>{places});
    ASSERT_TRUE(fit.Fit());
    // The length comes from the place rows, not from the values being fitted.
    EXPECT_NEAR(fit.Lengths()[0], length, 1e-12);
    const List<Trivex> fitted = fit.FittedPoints();
    ASSERT_EQ(fitted.Count(), 6);
    for (int i = 0; i < fitted.Count(); ++i)
        ExpectTrivexNear(fitted[i], values[i], 1e-10);

    List<Trivex> constant;
    for (int i = 0; i < 7; ++i)
        constant.Append(Trivex(0.0, 0.0, 1.0));
    HermiteSplineFit own(List<List<Trivex>>{constant}, 1, false);
    EXPECT_FALSE(own.Fit());
    // The same object can be fitted again after a failure once it has rows that give it a length.
    own.SetPlaceRows(List<List<Trivex>>{places});
    ASSERT_TRUE(own.Fit());
    for (const Trivex& p : own.FittedPoints())
        ExpectTrivexNear(p, Trivex(0.0, 0.0, 1.0), 1e-10);
}
