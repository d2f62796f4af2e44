/*
 * Fits model curves to data generated from known parameters and checks that the fit finds them
 * again. A fit is built from its points, then given a model with its parameter count and start
 * values, and only then run; parameters, samples and residuals are read afterwards. The last test
 * calls the minimizer underneath directly, for its outcome codes and its way of stopping early.
 */
#include "base/ModelCurveFit.h"
#include "base/LmFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZTools;

namespace {

// Ten points lying exactly on y = 2 * x^1.5, for example y = 16 at x = 4, so a perfect fit exists.
ModelCurveFit PowerLawData()
{
    List<double> x, y;
    for (int i = 1; i <= 10; ++i) {
        x.Append(i);
        y.Append(2.0 * std::pow(i, 1.5));
    }
    return ModelCurveFit(x, y);
}

} // namespace

TEST(ModelCurveFit, PowerLawRecoversItsParameters)
{
    ModelCurveFit fit = PowerLawData();
    fit.SetModel(ModelCurveFit::PowerLaw, 2);
    fit.SetInitialParams({1.0, 1.0});
    ASSERT_TRUE(fit.Fit());
    ASSERT_EQ(fit.Params().Count(), 2);
    EXPECT_NEAR(fit.Params()[0], 2.0, 1e-8);
    EXPECT_NEAR(fit.Params()[1], 1.5, 1e-8);
    EXPECT_NEAR(fit.Correlation(), 1.0, 1e-12);
    EXPECT_NEAR(fit.SumSquaredResiduals(fit.EvaluateAtData()), 0.0, 1e-12);
}

TEST(ModelCurveFit, OtherModelsFitTheirOwnData)
{
    struct Case {
        int model;
        std::vector<double> truth;
        std::vector<double> start;
    };
    // The model number is an index into Models(). The first case gives no start values for its
    // three parameters, so the fit has to choose its own, as it does for any count that does not
    // match the model.
    const Case cases[] = {
        {1, {2.0, 0.5, 3.0}, {}},
        {2, {1.0, 2.0, 0.5, 0.5}, {0.8, 1.8, 0.4, 0.6}},
        {3, {2.0, -0.3, 1.0}, {1.0, -0.1, 0.0}},
    };
    for (const Case& c : cases) {
        const ModelCurveFit::Model& model = ModelCurveFit::Models()[c.model];
        SCOPED_TRACE(model.name);
        List<double> x, y;
        for (int i = 1; i <= 12; ++i) {
            x.Append(0.5 * i);
            // The data come from the very function that is fitted, so the true parameters leave no
            // residual.
            y.Append(model.function(0.5 * i, c.truth.data()));
        }
        ModelCurveFit fit(x, y);
        fit.SetModel(model.function, model.paramCount);
        List<double> start;
        for (double value : c.start)
            start.Append(value);
        fit.SetInitialParams(start);
        ASSERT_TRUE(fit.Fit());
        for (int i = 0; i < model.paramCount; ++i)
            EXPECT_NEAR(fit.Params()[i], c.truth[static_cast<size_t>(i)], 1e-6);
    }
}

TEST(ModelCurveFit, ModelNamesAndCounts)
{
    const List<ModelCurveFit::Model>& models = ModelCurveFit::Models();
    ASSERT_EQ(models.Count(), 4);
    EXPECT_STREQ(models[0].name, "PowerLaw: y=a(x^b)");
    EXPECT_STREQ(models[1].name, "PowerLaw+c: y=a(x^b)+c");
    EXPECT_STREQ(models[2].name, "PowerLaw2: y=a(x^b)+c(x^d)");
    EXPECT_STREQ(models[3].name, "Exponential: y=a(e^(bx))+c");
    EXPECT_EQ(models[2].paramCount, 4);
}

TEST(ModelCurveFit, WrongInitialCountStartsAtOne)
{
    ModelCurveFit fit = PowerLawData();
    fit.SetModel(ModelCurveFit::PowerLaw, 2);
    // Three values for a model with two parameters: they are not used, and the fit must still
    // converge.
    fit.SetInitialParams({5.0, 5.0, 5.0});
    ASSERT_TRUE(fit.Fit());
    EXPECT_NEAR(fit.Params()[1], 1.5, 1e-8);
}

TEST(ModelCurveFit, ImproperInputFails)
{
    // Without a model, Fit fails and Evaluate gives 0 instead of calling a function that is not
    // there.
    ModelCurveFit noModel = PowerLawData();
    EXPECT_FALSE(noModel.Fit());
    EXPECT_EQ(noModel.Evaluate(2.0), 0.0);

    // One point cannot determine two parameters.
    ModelCurveFit tooFew(List<double>{1.0}, List<double>{2.0});
    tooFew.SetModel(ModelCurveFit::PowerLaw, 2);
    EXPECT_FALSE(tooFew.Fit());
}

TEST(ModelCurveFit, InfiniteTermGivesInfiniteValue)
{
    // The factor is 0 and 0^-1 is infinite, a product that plain arithmetic turns into NaN. The
    // models must return infinity instead, also where e^1000 overflows.
    const double p[] = {0.0, -1.0, 1.0};
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ModelCurveFit::PowerLaw(0.0, p), inf);
    EXPECT_EQ(ModelCurveFit::PowerLawPlusConstant(0.0, p), inf);
    const double e[] = {0.0, 1000.0, 1.0};
    EXPECT_EQ(ModelCurveFit::ExponentialPlusConstant(1.0, e), inf);
}

TEST(ModelCurveFit, SampleAndResiduals)
{
    List<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.Append(i);
        y.Append(i);
    }
    ModelCurveFit fit(x, y);
    EXPECT_EQ(fit.XMin(), 0.0);
    EXPECT_EQ(fit.XMax(), 10.0);
    // No start values are set here, yet the fit must succeed.
    fit.SetModel(ModelCurveFit::PowerLaw, 2);
    ASSERT_TRUE(fit.Fit());
    List<UPair<double>> samples;
    fit.Sample(samples);
    EXPECT_GE(samples.Count(), 100);
    EXPECT_LE(samples.Count(), 101);
    // Samples are 0.1 apart over the range 0 to 10, so index 50 lies at x = 5.
    EXPECT_NEAR(samples[50].first, 5.0, 1e-12);

    // Every fitted value is 1 above its data point. A residual is data minus fitted, hence 3 - 4 =
    // -1, and the eleven squares add up to 11.
    List<double> fitted;
    for (int i = 0; i <= 10; ++i)
        fitted.Append(i + 1.0);
    const List<double> residuals = fit.Residuals(fitted);
    EXPECT_EQ(residuals[3], -1.0);
    EXPECT_DOUBLE_EQ(fit.SumSquaredResiduals(fitted), 11.0);
    // The divisor is the number of points less the number of parameters: 11 - 2 = 9.
    EXPECT_DOUBLE_EQ(fit.RmsError(fitted), std::sqrt(11.0 / 9.0));
}

TEST(LmFit, OutcomeCodesAndBreak)
{
    for (int outcome = 0; outcome <= 10; ++outcome)
        EXPECT_EQ(LmSucceeded(outcome), outcome >= 1 && outcome <= 5) << outcome;

    double params[2] = {1.0, 1.0};
    // The callback asks for a stop by returning false.
    const LmStatus stopped = LmMinimize(1, params, 2, [](const double*, int, double*) { return false; });
    EXPECT_EQ(stopped.outcome, LmBreakRequested);
    // Two parameters against a single residual is refused as improper input, although the callback
    // would go on.
    const LmStatus improper = LmMinimize(2, params, 1, [](const double*, int, double*) { return true; });
    EXPECT_EQ(improper.outcome, LmImproperInput);
}
