/*
 * Fits a parametric curve to paired data and evaluates the result. A model function and its
 * parameter count are set first; the fit then hands the residuals to a Levenberg–Marquardt
 * minimiser and keeps the values it ends with. Evaluation, correlation and sampling all go through
 * those stored parameters, so they are meaningful only after a fit.
 */
#include "base/ModelCurveFit.h"

#include "base/Assert.h"
#include "base/FitStatistics.h"
#include "base/LmFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ZTools {

namespace {

constexpr double kModelInfinity = std::numeric_limits<double>::infinity();

/// a · term, except that an infinite term stays +infinity rather than becoming a NaN
/// for a = 0.
double ScaledTerm(double a, double term)
{
    // A negative factor does not flip the sign either: the result is still +infinity.
    return term == kModelInfinity ? kModelInfinity : a * term;
}

} // namespace

double ModelCurveFit::PowerLaw(double at, const double* p)
{
    return ScaledTerm(p[0], std::pow(at, p[1]));
}

double ModelCurveFit::PowerLawPlusConstant(double at, const double* p)
{
    const double term = std::pow(at, p[1]);
    return term == kModelInfinity ? kModelInfinity : p[0] * term + p[2];
}

double ModelCurveFit::PowerLaw2(double at, const double* p)
{
    const double first = std::pow(at, p[1]);
    const double second = std::pow(at, p[3]);
    // Tested before the sum, since two infinite terms of opposite sign would add up to a NaN. At x
    // = 0 a negative exponent already makes pow infinite.
    if (first == kModelInfinity || second == kModelInfinity)
        return kModelInfinity;
    return p[0] * first + p[2] * second;
}

double ModelCurveFit::ExponentialPlusConstant(double at, const double* p)
{
    const double term = std::exp(p[1] * at);
    return term == kModelInfinity ? kModelInfinity : p[0] * term + p[2];
}

const List<ModelCurveFit::Model>& ModelCurveFit::Models()
{
    // Each count must cover the highest parameter index its function reads, because the functions
    // get a bare pointer without a length.
    static const List<Model> models = {
        {"PowerLaw: y=a(x^b)", &PowerLaw, 2},
        {"PowerLaw+c: y=a(x^b)+c", &PowerLawPlusConstant, 3},
        {"PowerLaw2: y=a(x^b)+c(x^d)", &PowerLaw2, 4},
        {"Exponential: y=a(e^(bx))+c", &ExponentialPlusConstant, 3},
    };
    return models;
}

ModelCurveFit::ModelCurveFit(const List<double>& xValues, const List<double>& yValues)
    : pointCount(xValues.Count()), x(xValues), y(yValues)
{
    ZASSERT(x.Count() == y.Count());
    // Without data the limits keep their starting values, 1e32 and -1e32, so xMin is then above
    // xMax.
    for (double value : x) {
        xMin = std::min(xMin, value);
        xMax = std::max(xMax, value);
    }
}

void ModelCurveFit::SetModel(ModelFunction function, int count)
{
    // Parameters of an earlier fit stay in place, so call Fit again before evaluating the new
    // model.
    model = function;
    paramCount = std::max(count, 0);
}

bool ModelCurveFit::Fit()
{
    params.Clear();
    const int m = std::min(x.Count(), y.Count());
    const bool useInitial = initialParams.Count() == paramCount;
    // Done before the model is checked, so a call that fails for lack of a model still leaves the
    // starting values in params. Two starting values for three parameters are ignored and give 1,
    // 1, 1.
    for (int i = 0; i < paramCount; ++i)
        params.Append(useInitial ? initialParams[i] : 1.0);
    if (model == nullptr || paramCount == 0)
        return false;

    std::vector<double> fitX(x.begin(), x.begin() + m);
    std::vector<double> fitY(y.begin(), y.begin() + m);
    const ModelFunction function = model;
    const LmResiduals residuals = [&](const double* p, int count, double* r) {
        for (int i = 0; i < count; ++i)
            r[i] = fitY[i] - function(fitX[i], p);
        return true;
    };
    std::vector<double> values(params.begin(), params.end());
    const LmStatus status = LmMinimize(paramCount, values.data(), m, residuals);
    // Copied back whatever the outcome, so params changes even when the result is false.
    for (int i = 0; i < paramCount; ++i)
        params[i] = values[i];
    return LmSucceeded(status.outcome);
}

double ModelCurveFit::Evaluate(double at) const
{
    // The count check keeps the model from reading past the end of params after SetModel changed
    // the number.
    if (model == nullptr || params.Count() != paramCount || paramCount == 0)
        return 0.0;
    return model(at, params.begin());
}

List<double> ModelCurveFit::EvaluateAtData() const
{
    List<double> values;
    for (double at : x)
        values.Append(Evaluate(at));
    return values;
}

double ModelCurveFit::Correlation() const
{
    return CorrelationCoefficient(y, EvaluateAtData());
}

List<double> ModelCurveFit::Residuals(const List<double>& fitted) const
{
    ZASSERT(fitted.Count() >= y.Count());
    List<double> residuals;
    for (int i = 0; i < y.Count(); ++i)
        residuals.Append(y[i] - fitted[i]);
    return residuals;
}

double ModelCurveFit::SumSquaredResiduals(const List<double>& fitted) const
{
    return SumOfSquares(Residuals(fitted));
}

double ModelCurveFit::RmsError(const List<double>& fitted) const
{
    // Needs more fitted values than parameters: five values and three parameters divide by 2, but
    // three and three leave a divisor of zero.
    return std::sqrt(SumSquaredResiduals(fitted) / (fitted.Count() - paramCount));
}

void ModelCurveFit::Sample(List<UPair<double>>& out) const
{
    SampleRange(xMin, xMax, [this](double at) { return Evaluate(at); }, out);
}

} // namespace ZTools
