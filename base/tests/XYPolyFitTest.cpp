/*
 * Fits polynomials to points whose coefficients are known beforehand and compares what XYPolyFit
 * returns. The constructor does the fit from the data, the order and the numbers of points to skip
 * at the start and the end; the accessors, Evaluate and Sample then read the result. Coefficients
 * are listed from the constant term upwards. Data that allow no fit must leave an object that can
 * still be queried and answers zero.
 */
#include "base/XYPolyFit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

TEST(XYPolyFit, ExactLineHasCorrelationOne)
{
    List<double> x, y;
    for (int i = 0; i < 8; ++i) {
        x.Append(i);
        y.Append(3.0 - 2.0 * i);
    }
    const XYPolyFit fit(x, y, 1, 0, 0);
    ASSERT_TRUE(fit.Valid());
    ASSERT_EQ(fit.Coefficients().Count(), 2);
    EXPECT_NEAR(fit.Coefficients()[0], 3.0, 1e-12);
    EXPECT_NEAR(fit.Coefficients()[1], -2.0, 1e-12);
    // The slope is negative, yet the correlation expected is +1: it measures the quality of the
    // fit, not its direction.
    EXPECT_NEAR(fit.Correlation(), 1.0, 1e-12);
    EXPECT_NEAR(fit.Evaluate(10), -17.0, 1e-11);
}

TEST(XYPolyFit, ScaledDataComeBackUnscaled)
{
    // y of order 1e-6 over x of order 1e4: both scale factors apply.
    List<UPair<double>> points;
    for (int i = 1; i <= 6; ++i) {
        const double x = 2000.0 * i;
        points.Append({x, 1e-6 + 2e-10 * x + 3e-14 * x * x});
    }
    const XYPolyFit fit(points, 2, 0, 0);
    ASSERT_EQ(fit.Coefficients().Count(), 3);
    // Dividing by the expected value makes the tolerance relative. An absolute 1e-8 would accept 0
    // for the two higher coefficients.
    EXPECT_NEAR(fit.Coefficients()[0] / 1e-6, 1.0, 1e-8);
    EXPECT_NEAR(fit.Coefficients()[1] / 2e-10, 1.0, 1e-8);
    EXPECT_NEAR(fit.Coefficients()[2] / 3e-14, 1.0, 1e-8);
}

TEST(XYPolyFit, NegligibleCoefficientIsZero)
{
    // A straight line fitted with order 2: the square term is rounding noise.
    List<double> x, y;
    for (int i = -2; i <= 2; ++i) {
        x.Append(i);
        y.Append(5.0 + 2.0 * i);
    }
    const XYPolyFit fit(x, y, 2, 0, 0);
    ASSERT_EQ(fit.Coefficients().Count(), 3);
    // Exact equality is meant: the noise term has to be set to zero, not merely be small, while
    // the list keeps its three entries.
    EXPECT_EQ(fit.Coefficients()[2], 0.0);
    EXPECT_NEAR(fit.Coefficients()[1], 2.0, 1e-12);
}

// Far from x = 0 the constant term is small beside the others but must
// survive the fit: the abscissa is centred before the normal equations.
TEST(XYPolyFit, KeepsTheConstantTermFarFromTheOrigin)
{
    List<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.Append(5.0e5 * i);
        y.Append(2.0 + 3.0 * 5.0e5 * i);
    }
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        const XYPolyFit fit(x, y, order, 0, 0);
        ASSERT_EQ(fit.Coefficients().Count(), order + 1);
        // The constant 2 stands against y values up to 1.5e7, so a relative error of only 1e-7 in
        // those would already swamp it.
        EXPECT_NEAR(fit.Coefficients()[0], 2.0, 2.0 * 1e-9);
        EXPECT_NEAR(fit.Coefficients()[1], 3.0, 3.0 * 1e-12);
        EXPECT_NEAR(fit.Evaluate(5.0e6), 2.0 + 1.5e7, 1e-6);
    }
}

TEST(XYPolyFit, SkipsPointsAtBothEnds)
{
    List<double> x, y;
    for (int i = 0; i < 10; ++i) {
        x.Append(i);
        // The value 100 marks the points to be skipped, i = 0, 1 and 9. If one slipped in, YMax
        // would be 100 instead of 5 * 8 = 40 and the line would miss 15 at x = 3.
        y.Append(i < 2 || i > 8 ? 100.0 : 5.0 * i);
    }
    const XYPolyFit fit(x, y, 1, 2, 1);
    EXPECT_EQ(fit.UsedCount(), 7);
    EXPECT_EQ(fit.XMin(), 2);
    EXPECT_EQ(fit.XMax(), 8);
    EXPECT_EQ(fit.YMax(), 40);
    EXPECT_NEAR(fit.Evaluate(3), 15.0, 1e-12);
}

TEST(XYPolyFit, InvalidDataGiveZero)
{
    struct Case {
        const char* name;
        List<double> x, y;
        int skipStart, skipEnd;
    };
    // Each row defeats a fit of order 1 in its own way; in "everything skipped" the two counts add
    // up to 4, more than the 3 points there are.
    const Case cases[] = {
        {"all y zero", {1, 2, 3}, {0, 0, 0}, 0, 0},
        {"all x equal", {2, 2, 2}, {1, 2, 3}, 0, 0},
        {"one point", {1}, {1}, 0, 0},
        {"everything skipped", {1, 2, 3}, {1, 2, 3}, 2, 2},
        {"no data", List<double>(), List<double>(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XYPolyFit fit(c.x, c.y, 1, c.skipStart, c.skipEnd);
        EXPECT_FALSE(fit.Valid());
        EXPECT_EQ(fit.Evaluate(1.5), 0.0);
        EXPECT_EQ(fit.Correlation(), 0.0);
        List<UPair<double>> samples;
        fit.Sample(samples);
        // Only an upper limit is set, so an invalid fit may give no samples at all, but those it
        // gives must be zero.
        EXPECT_LE(samples.Count(), 101);
        for (const UPair<double>& sample : samples)
            EXPECT_EQ(sample.second, 0.0);
    }
}

TEST(XYPolyFit, OrderZeroIsTheMeanAndSampleCoversTheRange)
{
    const XYPolyFit fit(List<double>{0, 1, 2, 10}, List<double>{1, 2, 3, 6}, 0, 0, 0);
    ASSERT_EQ(fit.Coefficients().Count(), 1);
    // (1 + 2 + 3 + 6) / 4 = 3; the uneven spacing of x gives no point more weight.
    EXPECT_DOUBLE_EQ(fit.Coefficients()[0], 3.0);
    List<UPair<double>> samples;
    fit.Sample(samples);
    EXPECT_GE(samples.Count(), 100);
    EXPECT_LE(samples.Count(), 101);
    EXPECT_EQ(samples[0].first, 0.0);
    // Index -1 reads the last sample. It may fall one step of about 10 / 100 = 0.1 short of the
    // end, which fits the 100 or 101 samples allowed above.
    EXPECT_NEAR(samples[-1].first, 10.0, 0.1 + 1e-9);
}
