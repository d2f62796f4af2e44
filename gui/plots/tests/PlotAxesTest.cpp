/*
 * Checks axis ranges, ticks, labels and the pixel mapping for known data. Points or blocks follow
 * BeginDataBounds, ComputeAxisRanges then picks limits and step, and the minor ticks and labels
 * build on its result, so the order matters. The settings are both input and output: flags fix
 * single values and automatic ones are written back, which is why each case starts with fresh
 * settings. On logarithmic axes, limits and ticks are base-10 exponents, not data values.
 */
#include "gui/plots/PlotAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using ZTools::List;
using ZTools::String;

namespace {

std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& text : list)
        out.push_back(text.CStr());
    return out;
}

std::vector<double> Values(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

void ExpectNear(const List<double>& got, const std::vector<double>& wanted)
{
    ASSERT_EQ(got.Count(), static_cast<int>(wanted.size())) << ::testing::PrintToString(Values(got));
    for (int i = 0; i < got.Count(); ++i)
        EXPECT_NEAR(got[i], wanted[static_cast<std::size_t>(i)], 1e-9) << "tick " << i;
}

// An x axis over the data a .. b with the given settings.
PlotAxes XAxis(double a, double b, PlotAxisSettings& settings)
{
    PlotAxes axes;
    axes.BeginDataBounds();
    axes.AddPoint(a, 1.0);
    axes.AddPoint(b, 2.0);
    axes.ComputeAxisRanges(settings);
    axes.MakeMinorTicksX(settings);
    return axes;
}

using Strings = std::vector<std::string>;

TEST(PlotAxes, AutomaticAxesTakeTheBestScoredNiceRange)
{
    struct Row {
        double a, b;
        double tickMin, tickMax, step;
        int minor;
        Strings labels;
    };
    // The minor count is the number of parts a step is cut into, not the number of ticks between.
    // For -37 to 512 the step 90 gives the limits -90 and 540, the nearest multiples outside the
    // data, thus 8 labels, and a count of 3 means parts of 30.
    const Row rows[] = {
        {0.0, 1.0, 0.0, 1.0, 0.2, 4, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {0.0, 1000.0, 0.0, 1000.0, 200.0, 4, {"0", "200", "400", "600", "800", "1,000"}},
        {0.003, 0.0071, 0.003, 0.008, 0.001, 5, {"0.003", "0.004", "0.005", "0.006", "0.007", "0.008"}},
        {-37.0, 512.0, -90.0, 540.0, 90.0, 3, {"-90", "0", "90", "180", "270", "360", "450", "540"}},
        // A flat axis: one unit either side, no minor count.
        {5.0, 5.0, 4.0, 6.0, 0.5, 0, {"4.0", "4.5", "5.0", "5.5", "6.0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.b);
        PlotAxisSettings settings;
        const PlotAxes axes = XAxis(row.a, row.b, settings);
        EXPECT_NEAR(axes.x.tickMin, row.tickMin, 1e-12);
        EXPECT_NEAR(axes.x.tickMax, row.tickMax, 1e-12);
        EXPECT_NEAR(settings.xMajorStep, row.step, 1e-12);
        EXPECT_EQ(settings.xMinorCount, row.minor);
        // The automatic limits are written back for the option panels.
        EXPECT_NEAR(settings.xMin, row.tickMin, 1e-12);
        EXPECT_NEAR(settings.xMax, row.tickMax, 1e-12);
        EXPECT_EQ(axes.x.viewMin, settings.xMin);
        EXPECT_EQ(Texts(axes.MakeTickLabels(settings, false)), row.labels);
    }
}

TEST(PlotAxes, MinorTicksFillTheStepsAndTheViewEnds)
{
    PlotAxisSettings settings;
    // Major ticks are multiples of the step, not counted from the view start: with 0.05 fixed and
    // step 0.2 the first is 0.2, not 0.25. The free upper limit goes from 0.9 up to the next
    // multiple, 1.0.
    settings.flags |= PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_STEP;
    settings.xMin = 0.05;
    settings.xMajorStep = 0.2;
    settings.xMinorCount = 2;
    settings.flags |= PlotAxisSettings::FIXED_X_MINOR;
    const PlotAxes axes = XAxis(0.1, 0.9, settings);
    EXPECT_DOUBLE_EQ(axes.x.viewMin, 0.05);
    EXPECT_DOUBLE_EQ(axes.x.viewMax, 1.0);
    ExpectNear(axes.x.majorTicks, {0.2, 0.4, 0.6, 0.8, 1.0});
    // Two parts per step give a spacing of 0.1. The tick at 0.1 lies before the first major one,
    // and positions taken by major ticks are left out.
    ExpectNear(axes.x.minorTicks, {0.1, 0.3, 0.5, 0.7, 0.9});
    EXPECT_EQ(settings.xMinorCount, 2);
    EXPECT_EQ(Texts(axes.MakeTickLabels(settings, false)), (Strings{"0.2", "0.4", "0.6", "0.8", "1.0"}));
    // Read when the labels are made, so no new range is needed. Counting starts at the first major
    // tick, which keeps 0.2, 0.6 and 1.0.
    settings.xLabelEvery = 2;
    EXPECT_EQ(Texts(axes.MakeTickLabels(settings, false)), (Strings{"0.2", "0.6", "1.0"}));
}

TEST(PlotAxes, StepsThatCannotBeMeantGiveNoTicks)
{
    // Steps of zero or less never lead to the end of the axis, and 1e-9 would mean a billion ticks
    // between 0 and 1.
    for (const double step : {0.0, -0.5, 1e-9}) {
        SCOPED_TRACE(step);
        PlotAxisSettings settings;
        settings.flags |= PlotAxisSettings::FIXED_X_STEP;
        settings.xMajorStep = step;
        const PlotAxes axes = XAxis(0.0, 1.0, settings);
        EXPECT_EQ(axes.x.majorTicks.Count(), 0);
        EXPECT_EQ(axes.x.minorTicks.Count(), 0);
        EXPECT_EQ(axes.MakeTickLabels(settings, false).Count(), 0);
    }
}

TEST(PlotAxes, LogarithmicAxesSpanWholeDecades)
{
    struct Row {
        double a, b;
        double tickMin, tickMax, step;
        int labelEvery;
        Strings labels;
    };
    // The logarithm of 0.5 is about -0.30, so the first axis starts at -1, labelled 0.1. In the
    // last row, labels 4 decades apart from -10 to 10 make six. Once one label needs a power, the
    // whole row is set as math, even plain numbers such as 100.0.
    const Row rows[] = {
        {0.5, 9.9, -1.0, 2.0, 1.0, 1, {"0.1", "1.0", "10.0", "100.0"}},
        {1.0, 1e6, 0.0, 6.0, 1.0, 2, {"$1.0$", "$100.0$", "$10^{4}$", "$10^{6}$"}},
        {1e-10, 1e10, -10.0, 10.0, 4.0, 4, {"$10^{-10}$", "$10^{-6}$", "$0.01$", "$100.0$", "$10^{6}$", "$10^{10}$"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.b);
        PlotAxisSettings settings;
        settings.flags |= PlotAxisSettings::LOG_X;
        const PlotAxes axes = XAxis(row.a, row.b, settings);
        EXPECT_TRUE(axes.x.logarithmic);
        EXPECT_EQ(axes.x.tickMin, row.tickMin);
        EXPECT_EQ(axes.x.tickMax, row.tickMax);
        EXPECT_EQ(axes.x.step, row.step);
        EXPECT_EQ(settings.xLabelEvery, row.labelEvery);
        EXPECT_EQ(Texts(axes.MakeTickLabels(settings, false)), row.labels);
    }
    // Minor ticks at 2 .. 9 of each decade.
    PlotAxisSettings settings;
    settings.flags |= PlotAxisSettings::LOG_X;
    const PlotAxes axes = XAxis(1.0, 50.0, settings);
    // The axis covers the exponents 0 to 2, so there are two decades of 8 ticks; index 8 is the
    // first of the second decade, at the value 20.
    ASSERT_EQ(axes.x.minorTicks.Count(), 16);
    EXPECT_DOUBLE_EQ(axes.x.minorTicks[0], std::log10(2.0));
    EXPECT_DOUBLE_EQ(axes.x.minorTicks[8], 1.0 + std::log10(2.0));
}

TEST(PlotAxes, LogarithmicAxesUseOnlyPositiveValues)
{
    // Zero and negative points do not reach the logarithm.
    PlotAxisSettings settings;
    settings.flags |= PlotAxisSettings::LOG_X;
    PlotAxes axes;
    axes.BeginDataBounds();
    for (const double v : {-3.0, 0.0, 0.5, 9.9})
        axes.AddPoint(v, 1.0);
    axes.ComputeAxisRanges(settings);
    EXPECT_TRUE(axes.x.logarithmic);
    EXPECT_EQ(axes.x.tickMin, -1.0);
    EXPECT_EQ(axes.x.tickMax, 2.0);

    // With no positive value, as with all x at 0, the axis turns linear.
    for (const double v : {0.0, -2.0}) {
        SCOPED_TRACE(v);
        PlotAxisSettings flat;
        flat.flags |= PlotAxisSettings::LOG_X;
        // Both points are equal, so the linear axis is also a flat one: -2 gives -3 to -1. The
        // flag is cleared in the settings too, so they agree with the axis.
        const PlotAxes linear = XAxis(v, v, flat);
        EXPECT_FALSE(linear.x.logarithmic);
        EXPECT_EQ(flat.flags & PlotAxisSettings::LOG_X, 0);
        EXPECT_EQ(linear.x.tickMin, v - 1.0);
        EXPECT_EQ(linear.x.tickMax, v + 1.0);
    }
}

TEST(PlotAxes, DataBoundsTakeCurvesAndBlocks)
{
    PlotAxes axes;
    axes.BeginDataBounds();
    axes.AddBlock(-1.0, 0.5, 2.0, 3.0);
    EXPECT_EQ(axes.x.dataMin, -1.0);
    EXPECT_EQ(axes.y.dataMax, 3.0);
    EXPECT_EQ(axes.y.dataMin, 0.0) << "bounds without points are 0";
    // Starting again drops the block, and the first point replaces the zero bounds. Otherwise
    // x.dataMin would be -1 or 0 instead of 4.
    axes.BeginDataBounds();
    axes.AddPoint(4.0, -5.0);
    axes.AddPoint(6.0, -7.0);
    EXPECT_EQ(axes.x.dataMin, 4.0);
    EXPECT_EQ(axes.y.dataMax, -5.0);

    // The pixel mapping of the view onto a 200 by 100 area at (10, 20).
    PlotAxisSettings settings;
    axes.ComputeAxisRanges(settings);
    // Needs the view from ComputeAxisRanges. Pixel rows grow downwards, so the lower y limit maps
    // to 20 + 100 = 120 and the upper one to 20.
    axes.ComputeScale(10, 20, 200, 100);
    EXPECT_EQ(axes.XPixel(axes.x.viewMin), 10);
    EXPECT_EQ(axes.XPixel(axes.x.viewMax), 210);
    EXPECT_EQ(axes.YPixel(axes.y.viewMin), 120);
    EXPECT_EQ(axes.YPixel(axes.y.viewMax), 20);
}

TEST(PlotAxes, TickValueTexts)
{
    struct Row {
        std::vector<double> values;
        int power;
        Strings texts;
    };
    // The values of a row share their number of decimals: 1234.75 needs the power -2, so 1234.5 is
    // padded to 1,234.50. Zero keeps a short form, 0.0 beside 0.05. Where powers of ten are used,
    // the whole row is set as math, zero included.
    const Row rows[] = {
        {{0, 0.05, 0.1, 0.15, 0.2, 0.25}, -2, {"0.0", "0.05", "0.10", "0.15", "0.20", "0.25"}},
        {{0, 200000, 400000}, 4, {"$0.0$", "$2.0\\times 10^{5}$", "$4.0\\times 10^{5}$"}},
        {{0.00002, 0.00004, 0.00006}, -5, {"$2.0\\times 10^{-5}$", "$4.0\\times 10^{-5}$", "$6.0\\times 10^{-5}$"}},
        {{-1500, 0, 1500, 3000}, 2, {"-1,500", "0", "1,500", "3,000"}},
        {{12.5, 25, 37.5}, -1, {"12.5", "25.0", "37.5"}},
        {{1234.5, 1234.75, 1235.0}, -2, {"1,234.50", "1,234.75", "1,235.00"}},
        {{0, 0}, 0, {"0", "0"}},
        {{}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.values));
        List<double> values;
        for (const double v : row.values)
            values.Append(v);
        EXPECT_EQ(TickDecimalPower(values), row.power);
        EXPECT_EQ(Texts(FormatTickValues(values, 3, '.', ',')), row.texts);
    }
    EXPECT_STREQ(GroupThousands(String("1234567"), ' ').CStr(), "1 234 567");
    EXPECT_STREQ(GroupThousands(String("123"), ',').CStr(), "123");
    EXPECT_STREQ(LogTickText(-4).CStr(), "0.0001");
    EXPECT_STREQ(LogTickText(-5).CStr(), "$10^{-5}$");
}

} // namespace
