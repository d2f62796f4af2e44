#include "base/InterpFunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace ZTools;

namespace {

InterpFunc TenTwentyForty(int rangeMode)
{
    return InterpFunc(List<double>{1, 2, 4}, List<double>{10, 20, 40}, rangeMode);
}

} // namespace

TEST(InterpFunc, InterpolatesAndClamps)
{
    const InterpFunc table = TenTwentyForty(0);
    struct Case { double x, y; };
    const Case cases[] = {{3, 30}, {2, 20}, {1.5, 15}, {0.5, 10}, {5, 40}, {4, 40}, {1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(table.Value(c.x), c.y);
    }
}

TEST(InterpFunc, RangeModeThrowsOutsideTable)
{
    const InterpFunc table = TenTwentyForty(1);
    EXPECT_DOUBLE_EQ(table.Value(4), 40);
    EXPECT_DOUBLE_EQ(table.Value(1), 10);
    EXPECT_THROW(table.Value(0.5), InterpFunc::RangeException);
    EXPECT_THROW(table.Value(4.5), InterpFunc::RangeException);
    EXPECT_THROW(table.Value(std::numeric_limits<double>::quiet_NaN()), InterpFunc::RangeException);
    EXPECT_THROW(InterpFunc(List<UPair<double>>(), 1).Value(0), InterpFunc::RangeException);
}

TEST(InterpFunc, SinglePointTable)
{
    const InterpFunc clamping(List<UPair<double>>{{2, 7}}, 0);
    EXPECT_DOUBLE_EQ(clamping.Value(-100), 7);
    EXPECT_DOUBLE_EQ(clamping.Value(100), 7);
    const InterpFunc strict(List<UPair<double>>{{2, 7}}, 1);
    EXPECT_DOUBLE_EQ(strict.Value(2), 7);
    EXPECT_THROW(strict.Value(2.1), InterpFunc::RangeException);
}

TEST(InterpFunc, LogLogAxes)
{
    InterpFunc table(List<UPair<double>>{{1, 1}, {100, 10000}}, 0);
    table.SetLogX(true);
    table.SetLogY(true);
    EXPECT_NEAR(table.Value(10), 100, 1e-10);
}

TEST(InterpFunc, AddPointKeepsOrderAndReplaces)
{
    InterpFunc table = TenTwentyForty(0);
    table.AddPoint(3, 33);
    table.AddPoint(2, 25);
    table.AddPoint(0, 0);
    table.AddPoint(9, 9);
    table.AddPoint(4, 44);
    table.AddPoint(0, 1);
    const List<UPair<double>> expected = {{0, 1}, {1, 10}, {2, 25}, {3, 33}, {4, 44}, {9, 9}};
    ASSERT_EQ(table.Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table.Points()[i], expected[i]);
    }
}

TEST(InterpFunc, FindX)
{
    InterpFunc table = TenTwentyForty(0);
    table.AddPoint(3, 30);
    table.AddPoint(5, 50);
    EXPECT_EQ(table.FindX(1), 0);
    EXPECT_EQ(table.FindX(3), 2);
    EXPECT_EQ(table.FindX(4), 3);
    EXPECT_EQ(table.FindX(5), 4);
    EXPECT_EQ(table.FindX(2.5), -1);
    EXPECT_EQ(table.FindX(7), -1);
    EXPECT_EQ(InterpFunc().FindX(1), -1);
}

TEST(InterpFunc, ValueFromUsesAndStoresHint)
{
    const double xs[] = {1, 2, 4, 8};
    const double ys[] = {10, 20, 40, 80};
    InterpFunc table(4, xs, ys);
    EXPECT_EQ(table.RangeMode(), -1);
    struct Case { double x; int hint; int stored; };
    const Case cases[] = {{3, -1, 1}, {3, 1, 1}, {3, 0, 1}, {6, 2, 2}, {0, 2, 0}, {9, 0, 3}, {4, 7, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SCOPED_TRACE(c.hint);
        EXPECT_DOUBLE_EQ(table.ValueFrom(c.x, c.hint), std::clamp(10 * c.x, 10.0, 80.0));
        EXPECT_EQ(table.RangeMode(), c.stored);
    }
}

TEST(InterpFunc, EqualityIgnoresRangeMode)
{
    EXPECT_TRUE(TenTwentyForty(0) == TenTwentyForty(1));
    InterpFunc logTable = TenTwentyForty(0);
    logTable.SetLogX(true);
    EXPECT_TRUE(logTable != TenTwentyForty(0));
    InterpFunc other = TenTwentyForty(0);
    other.AddPoint(4, 41);
    EXPECT_TRUE(other != TenTwentyForty(0));
}

TEST(InterpFunc, SortPointsByX)
{
    List<UPair<double>> points = {{3, 0}, {1, 1}, {2, 2}};
    points.Sort(InterpFunc::ComparePoints);
    EXPECT_EQ(points[0].first, 1);
    EXPECT_EQ(points[2].first, 3);
}

TEST(InterpFunc, TextRoundTrip)
{
    InterpFunc table(List<UPair<double>>{{0.1, 1.0 / 3.0}, {2, 1e-300}}, 0);
    table.SetLogY(true);
    std::ostringstream out;
    out << table;
    EXPECT_EQ(out.str().substr(0, 6), "0 1 2\n");
    InterpFunc read;
    std::istringstream in(out.str());
    in >> read;
    ASSERT_TRUE(in);
    EXPECT_TRUE(read == table);
}

TEST(InterpFunc, TextInputRejectsBadCounts)
{
    for (const char* text : {"0 0 -1\n", "0 0 3\n1 2\n3 4\n", "1 1 2\n5 6\nx 7\n", "0 x 1\n"}) {
        SCOPED_TRACE(text);
        InterpFunc table = TenTwentyForty(0);
        std::istringstream in(text);
        in >> table;
        EXPECT_TRUE(in.fail());
        // A refused table leaves the one read into as it was, flags and points.
        EXPECT_TRUE(table == TenTwentyForty(0));
        EXPECT_FALSE(table.LogX());
        EXPECT_FALSE(table.LogY());
    }
}

namespace {

InterpFunc2D TwoCurves(bool logY)
{
    InterpFunc2D table;
    table.SetLogY(logY);
    table.AddPoint(0, 1, 10);
    table.AddPoint(10, 1, 20);
    table.AddPoint(0, 3, 1000);
    table.AddPoint(10, 3, 2000);
    return table;
}

} // namespace

TEST(InterpFunc2D, InterpolatesBetweenCurves)
{
    const InterpFunc2D linear = TwoCurves(false);
    EXPECT_DOUBLE_EQ(linear.Value(0, 2), 505);
    EXPECT_DOUBLE_EQ(linear.Value(5, 1), 15);
    EXPECT_DOUBLE_EQ(linear.Value(5, 0), 15);
    EXPECT_DOUBLE_EQ(linear.Value(5, 9), 1500);
    EXPECT_DOUBLE_EQ(linear.MinX(2), 0);
    EXPECT_DOUBLE_EQ(linear.MaxX(2), 10);
    // With log y the curves themselves are interpolated in log y as well.
    const InterpFunc2D logarithmic = TwoCurves(true);
    EXPECT_NEAR(logarithmic.Value(0, 2), 100, 1e-9);
    EXPECT_NEAR(logarithmic.Value(10, 2), 200, 1e-9);
}

TEST(InterpFunc2D, RangeModeAndFindPoint)
{
    InterpFunc2D table = TwoCurves(false);
    table.SetRangeMode(1);
    EXPECT_THROW(table.Value(5, 0.5), InterpFunc2D::RangeException);
    EXPECT_DOUBLE_EQ(table.Value(5, 3), 1500);
    EXPECT_TRUE(table.InRange(2));
    EXPECT_FALSE(table.InRange(4));

    int curve = 0, point = 0;
    table.FindPoint(10, 3, curve, point);
    EXPECT_EQ(curve, 1);
    EXPECT_EQ(point, 1);
    table.FindPoint(5, 3, curve, point);
    EXPECT_EQ(curve, 1);
    EXPECT_EQ(point, -1);
    table.FindPoint(0, 2, curve, point);
    EXPECT_EQ(curve, -1);
    EXPECT_EQ(point, -1);
}

TEST(InterpFunc2D, AddCurveKeepsZOrder)
{
    InterpFunc2D table = TwoCurves(false);
    table.AddCurve(2);
    table.AddCurve(0);
    table.AddCurve(3);
    table.AddCurve(5);
    const List<double> expected = {0, 1, 2, 3, 5};
    ASSERT_EQ(table.ZValues().Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i)
        EXPECT_EQ(table.ZValues()[i], expected[i]);
    EXPECT_EQ(table.Curves()[2].Count(), 0);
    // An empty curve gives 0 for its x range rather than reading past its points.
    EXPECT_DOUBLE_EQ(table.MinX(2), 0);
}

TEST(InterpFunc2D, TextRoundTripDropsEmptyCurves)
{
    InterpFunc2D table = TwoCurves(true);
    table.SetThirdFlag(true);
    table.AddCurve(2);
    std::ostringstream out;
    out << table;
    InterpFunc2D read;
    std::istringstream in(out.str());
    in >> read;
    ASSERT_TRUE(in);
    EXPECT_TRUE(read.LogY());
    EXPECT_TRUE(read.ThirdFlag());
    ASSERT_EQ(read.Curves().Count(), 2);
    EXPECT_TRUE(read.Curves()[1] == table.Curves()[2]);
    EXPECT_EQ(read.ZValues()[1], 3);
}

TEST(InterpFunc2D, RefusedTextLeavesTable)
{
    InterpFunc2D other = TwoCurves(false);
    other.SetLogX(true);
    other.SetThirdFlag(true);
    other.AddPoint(5, 2, 7);
    std::ostringstream otherText;
    otherText << other;
    const std::string text = otherText.str();
    // Cut after each line but the last: the header names three curves, so each cut is refused.
    for (std::size_t length = text.find('\n') + 1; length > 0 && length < text.size();
         length = text.find('\n', length) + 1) {
        InterpFunc2D table = TwoCurves(true);
        std::ostringstream before;
        before << table;
        std::istringstream in(text.substr(0, length));
        in >> table;
        ASSERT_TRUE(in.fail()) << text.substr(0, length);
        std::ostringstream after;
        after << table;
        EXPECT_EQ(after.str(), before.str()) << text.substr(0, length);
    }
}
