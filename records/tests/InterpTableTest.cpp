/*
 * Checks table lookup over two axes: bilinear interpolation, behaviour outside the grid, sorting,
 * tolerance tests and logarithmic axes. The tables are filled directly through their public lists
 * and value map, with values simple enough to work out each expected result by hand.
 */
#include "records/InterpTable.h"

#include <gtest/gtest.h>

using namespace ZTools;

namespace {

// The four corners follow z = x + 2y, which bilinear interpolation reproduces exactly inside the
// grid; (0.25, 0.5) gives 0.25 + 1 = 1.25.
InterpTable UnitGrid(int mode)
{
    InterpTable table;
    table.xValues.Append(0.0);
    table.xValues.Append(1.0);
    table.yValues.Append(0.0);
    table.yValues.Append(1.0);
    // Values are keyed by position on the axes, x index first, not by coordinate.
    table.zValues.Set({0, 0}, 0.0);
    table.zValues.Set({1, 0}, 1.0);
    table.zValues.Set({0, 1}, 2.0);
    table.zValues.Set({1, 1}, 3.0);
    table.mode = mode;
    return table;
}

} // namespace

TEST(InterpTable, BilinearAndClamped)
{
    struct Case { double x, y, z; };
    // In mode 0 a point outside moves to the nearest edge: (-5, 0.5) is evaluated at x = 0 and
    // gives 1, and (9, 9) gives the corner value 3.
    const Case cases[] = {{0.5, 0.5, 1.5}, {0.25, 0.5, 1.25}, {-5.0, 0.5, 1.0}, {9.0, 9.0, 3.0}, {0.5, -1.0, 0.5}};
    InterpTable table = UnitGrid(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_DOUBLE_EQ(table.Evaluate(c.x, c.y), c.z);
    }
}

TEST(InterpTable, StrictModeThrowsOutside)
{
    InterpTable table = UnitGrid(1);
    EXPECT_THROW(table.Evaluate(-5.0, 0.5), InterpTable::RangeException);
    // One coordinate outside is enough to throw, even when the other lies within the grid.
    EXPECT_THROW(table.Evaluate(0.5, 1.5), InterpTable::RangeException);
    EXPECT_DOUBLE_EQ(table.Evaluate(0.25, 0.5), 1.25);
}

TEST(InterpTable, SortsAxesWithTheirValues)
{
    InterpTable table;
    for (double x : {2.0, 0.0, 1.0})
        table.xValues.Append(x);
    table.yValues.Append(0.0);
    // Values are stored under the unsorted positions, each ten times its x. They must move along
    // with the axis, or 1.5 would not give 15.
    for (int i = 0; i < 3; ++i)
        table.zValues.Set({i, 0}, table.xValues[i] * 10.0);
    EXPECT_DOUBLE_EQ(table.Evaluate(1.5, 0.0), 15.0);
    // The table's own axis reads 0, 1, 2 after the evaluation, so a position noted earlier may now
    // mean another coordinate.
    EXPECT_DOUBLE_EQ(table.xValues[0], 0.0);
    EXPECT_DOUBLE_EQ(table.xValues[2], 2.0);
}

TEST(InterpTable, RangeTests)
{
    InterpTable table = UnitGrid(0);
    // 1.05 lies within 0.1 of the end at 1, while 1.2 and -0.2 are both 0.2 outside.
    EXPECT_TRUE(table.InRangeX(1.05, 0.1));
    EXPECT_FALSE(table.InRangeX(1.2, 0.1));
    EXPECT_FALSE(table.InRangeX(-0.2, 0.1));
    InterpTable empty;
    // An axis without values contains nothing, whatever the tolerance.
    EXPECT_FALSE(empty.InRangeX(0.0, 0.1));
    EXPECT_FALSE(empty.InRangeY(0.0, 0.1));
}

TEST(InterpTable, LogarithmicAxisFollowsPowerLaw)
{
    InterpTable table;
    table.logX = 1;
    table.xValues.Append(1.0);
    table.xValues.Append(100.0);
    table.yValues.Append(0.0);
    table.zValues.Set({0, 0}, 1.0);
    table.zValues.Set({1, 0}, 100.0);
    // x = 10 is halfway between 1 and 100 on a logarithmic scale, and the values are interpolated
    // logarithmically too, giving 10; linear values would give 50.5. The tolerance allows for
    // rounding in the logarithms.
    EXPECT_NEAR(table.Evaluate(10.0, 0.0), 10.0, 1e-12);
}

TEST(InterpTable, RepeatedCoordinateAndNonPositiveLogarithmicSteps)
{
    InterpTable repeated;
    for (double x : {0.0, 1.0, 1.0, 2.0})
        repeated.xValues.Append(x);
    repeated.yValues.Append(0.0);
    // The values are 10, 20, 30 and 40, so a result of 20 identifies the first of the two entries
    // at x = 1.
    for (int i = 0; i < 4; ++i)
        repeated.zValues.Set({i, 0}, 10.0 * (i + 1));
    // The hit on the repeated coordinate spans nothing: its first value, not 0/0.
    EXPECT_DOUBLE_EQ(repeated.Evaluate(1.0, 0.0), 20.0);

    InterpTable logarithmic;
    logarithmic.logX = 1;
    logarithmic.logY = 1;
    logarithmic.xValues.Append(0.0);
    logarithmic.xValues.Append(10.0);
    logarithmic.yValues.Append(1.0);
    logarithmic.yValues.Append(100.0);
    logarithmic.zValues.Set({0, 0}, 0.0);
    logarithmic.zValues.Set({1, 0}, 10.0);
    logarithmic.zValues.Set({0, 1}, -5.0);
    logarithmic.zValues.Set({1, 1}, 5.0);
    // A zero coordinate, zero and negative values: each step falls back to linear.
    EXPECT_DOUBLE_EQ(logarithmic.Evaluate(5.0, 1.0), 5.0);
    // Along y = 100 the values run from -5 to 5, so the midpoint x = 5 gives 0.
    EXPECT_DOUBLE_EQ(logarithmic.Evaluate(5.0, 100.0), 0.0);
}
