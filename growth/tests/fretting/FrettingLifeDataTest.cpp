/*
 * Checks how fretting life records are parsed from text and how curves are fitted to their points.
 * Parsing cases mostly pass through ReadText, which hands an in-memory stream to Read. Fit cases
 * mostly fill the points directly or with DataOf, set fitType and fitId, and then call Fit. Fit
 * writes its results into the same record, so a test that calls it twice also checks that the
 * second call replaces the results of the first.
 */
#include "growth/fretting/FrettingLifeData.h"

#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

FrettingLifeData ReadText(const std::string& text)
{
    std::istringstream in(text);
    FrettingLifeData data;
    data.Read(in);
    return data;
}

// Matches on a part of the message, so added words around the text do no harm; a message counts
// once even if the text occurs in it twice.
int WarningCount(const WarningCapture& warnings, const std::string& text)
{
    int count = 0;
    for (const std::string& message : warnings.Messages())
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

/// Points (x, f(x)) at x = 1e3, 2e3, 5e3, 1e4, … up to 5e6.
template <class Function>
FrettingLifeData DataOf(Function f)
{
    FrettingLifeData data;
    // Four decades of three steps give 12 points with distinct x, the last at 5e6.
    for (double decade = 1e3; decade < 1e7; decade *= 10.0)
        for (double step : {1.0, 2.0, 5.0})
            data.points.Append(UPair<double>{decade * step, f(decade * step)});
    return data;
}

} // namespace

TEST(FrettingLifeDataFile, HeaderDecidesTheColumns)
{
    struct HeaderCase {
        const char* text;
        const char* cyclesLabel;
        const char* valueLabel;
        int warnings;
    };
    // Labels keep the spelling of the input, and "stress cycles" swaps the columns, so "250 1000"
    // still gives 1000 cycles first. Only a first line of numbers warns, and it is kept as data.
    // Blank lines and a third field are ignored.
    const HeaderCase cases[] = {
        {"Cycles Stress\n1000 250\n", "Cycles", "Stress", 0},
        {"stress cycles\n250 1000\n", "cycles", "stress", 0},
        {"1000 250\n", "", "", 1},
        {"Fretting_series\n1000 250\n", "", "", 0},   // a one-field title
        {"CYCLES\tstress\n\n1000 250 7\n", "CYCLES", "stress", 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.text);
        WarningCapture warnings;
        const FrettingLifeData data = ReadText(c.text);
        EXPECT_STREQ(data.cyclesLabel, c.cyclesLabel);
        EXPECT_STREQ(data.valueLabel, c.valueLabel);
        ASSERT_EQ(data.points.Count(), 1);   // the data line once, cycles first
        EXPECT_EQ(data.points[0].first, 1000.0);
        EXPECT_EQ(data.points[0].second, 250.0);
        EXPECT_EQ(WarningCount(warnings, "Cycles not labeled; assume cycles in first column"), c.warnings);
    }
}

TEST(FrettingLifeDataFile, LenientFieldsAndShortLines)
{
    // "2e3x" is read up to the x as 2000 and "abc" becomes 0, but the line "5000" has no second
    // field and is dropped, so three data lines give two points.
    const FrettingLifeData data = ReadText("Cycles Stress\n2e3x abc\n5000\n1e4 12.5\n");
    ASSERT_EQ(data.points.Count(), 2);
    EXPECT_EQ(data.points[0].first, 2000.0);
    EXPECT_EQ(data.points[0].second, 0.0);
    EXPECT_EQ(data.points[1].first, 1e4);
    EXPECT_EQ(data.points[1].second, 12.5);
}

TEST(FrettingLifeDataFile, OpenFailureKeepsTheRecord)
{
    FrettingLifeData data = ReadText("Cycles Stress\n1000 250\n");
    data.fileName = "kept.txt";
    WarningCapture warnings;
    data.ReadFile("/nonexistent/dir/life.txt");
    EXPECT_EQ(WarningCount(warnings, "Could not open file: /nonexistent/dir/life.txt"), 1);
    EXPECT_EQ(data.points.Count(), 1);
    String name;
    EXPECT_TRUE(data.HasData(name));
    EXPECT_STREQ(name, "kept.txt");
    // A new record reports no data, so the true result above comes from what was kept.
    EXPECT_FALSE(FrettingLifeData().HasData(name));
}

TEST(FrettingLifeDataFit, PolynomialAndPowerModels)
{
    FrettingLifeData line;
    for (int x = 1; x <= 10; ++x)
        line.points.Append(UPair<double>{double(x), 2.0 + 3.0 * x});
    line.fitType = 0;
    line.fitId = 0;
    line.Fit();
    ASSERT_EQ(line.coefficients.Count(), 2);
    EXPECT_NEAR(line.coefficients[0], 2.0, 1e-12);
    EXPECT_NEAR(line.coefficients[1], 3.0, 1e-12);
    // The 101 samples run evenly from x = 1 to 10, a spacing of 0.09, so sample 50 lies at 1 + 50
    // * 0.09 = 5.5.
    EXPECT_EQ(line.fitted.Count(), 101);
    EXPECT_EQ(line.fitted[0].first, 1.0);
    EXPECT_NEAR(line.fitted[50].second, 2.0 + 3.0 * 5.5, 1e-12);

    line.fitId = 7;   // any other id: a cubic
    line.Fit();
    EXPECT_EQ(line.coefficients.Count(), 4);

    FrettingLifeData power = DataOf([](double x) { return 500.0 * std::pow(x, -0.1); });
    power.fitType = 1;
    power.fitId = 0;
    power.Fit();
    ASSERT_EQ(power.coefficients.Count(), 2);
    // The factor comes first and the exponent second; the tolerance for the factor is relative to
    // its size.
    EXPECT_NEAR(power.coefficients[0], 500.0, 500.0 * 1e-6);
    EXPECT_NEAR(power.coefficients[1], -0.1, 1e-8);

    // The record still holds two coefficients from the fit above, so the zero counts show that old
    // results are cleared.
    power.fitId = 4;   // no such model: nothing fitted
    power.Fit();
    EXPECT_EQ(power.coefficients.Count(), 0);
    EXPECT_EQ(power.fitted.Count(), 0);
}

TEST(FrettingLifeDataFit, BestFitReproducesPowerLawData)
{
    const auto law = [](double x) { return 500.0 * std::pow(x, -0.1); };
    FrettingLifeData data = DataOf(law);
    data.fitType = 2;
    data.Fit();
    // Type 2 is a request to choose: Fit overwrites it with the type it settled on.
    EXPECT_EQ(data.fitType, 1);
    // Stops here if there are few samples, as the loop below would pass on an empty list.
    ASSERT_GT(data.fitted.Count(), 90);
    for (const UPair<double>& sample : data.fitted)
        EXPECT_NEAR(sample.second, law(sample.first), law(sample.first) * 1e-4);
    EXPECT_EQ(data.distinctX.Count(), data.points.Count());
}

TEST(FrettingLifeDataFit, EqualCyclesLeaveNoSamples)
{
    FrettingLifeData data = ReadText("Cycles Stress\n1000 250\n1000 240\n1000 230\n");
    // Type 2 can be overwritten by Fit, so type and id are set again on each pass. With one x
    // value there is no range to sample, whichever type is asked for.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        data.fitType = type;
        data.fitId = 0;
        data.Fit();
        EXPECT_EQ(data.fitted.Count(), 0);
    }
    EXPECT_EQ(data.distinctX.Count(), 1);
}
