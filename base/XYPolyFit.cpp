/*
 * Solves the least-squares normal equations and evaluates the resulting polynomial. Both
 * constructors run Prepare and then Fit: Prepare picks the points left after the skips and sets
 * the ranges and the validity that Fit relies on for its divisions. Fit writes the coefficients as
 * its last step, so an early return leaves them empty and the object can be valid yet not fitted.
 * Evaluate, Sample and Correlation only read what those two stored.
 */
#include "base/XYPolyFit.h"

#include "base/Assert.h"
#include "base/FitStatistics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

bool XYSumOverflows(double sum)
{
    // The negated comparison also catches NaN, for which `fabs(sum) >= DBL_MAX` would be false.
    return !(std::fabs(sum) < DBL_MAX);
}

/// Scale factor that brings values of the range into a comfortable size.
double ScaleFactor(const List<double>& values, double maxValue)
{
    double smallest = maxValue;
    // Zeros are skipped so that the reciprocal below stays finite; Prepare guarantees a non-zero
    // y.
    for (double v : values)
        if (v != 0.0 && v < smallest)
            smallest = v;
    // Values from 0.0001 to 5 give about 10000, values from 2 to 50000 give 1/50000. With extremes
    // on both sides, such as 0.0001 and 5000, the factor stays 1.
    if (smallest < 0.001 && maxValue < 1000.0)
        return 1.0 / smallest;
    if (maxValue > 1000.0 && smallest > 0.001)
        return 1.0 / maxValue;
    return 1.0;
}

} // namespace

XYPolyFit::XYPolyFit(const List<double>& xValues, const List<double>& yValues, int fitOrder, int skipFirst, int skipLast)
    : x(xValues), y(yValues), order(fitOrder), skipStart(skipFirst), skipEnd(skipLast)
{
    ZASSERT(x.Count() == y.Count());
    Prepare();
    Fit();
}

XYPolyFit::XYPolyFit(const List<UPair<double>>& points, int fitOrder, int skipFirst, int skipLast)
    : order(fitOrder), skipStart(skipFirst), skipEnd(skipLast)
{
    for (const UPair<double>& point : points) {
        x.Append(point.first);
        y.Append(point.second);
    }
    Prepare();
    Fit();
}

void XYPolyFit::Prepare()
{
    // The shorter length bounds the loop, so neither list is read past its end if the counts
    // differ.
    const int n = std::min(x.Count(), y.Count());
    const int first = std::max(skipStart, 0);
    // Ten points with skips 2 and 3 use indices 2 to 6. Skips that cover all the data leave the
    // loop unentered and the fit not valid.
    const int last = n - std::max(skipEnd, 0);
    usedX.Clear();
    usedY.Clear();
    bool anyNonZeroY = false;
    for (int i = first; i < last; ++i) {
        // The ranges start from the first used point, so skipped points and the initial zeros
        // don't widen them.
        if (i == first) {
            xMin = xMax = x[i];
            yMin = yMax = y[i];
        }
        xMin = std::min(xMin, x[i]);
        xMax = std::max(xMax, x[i]);
        yMin = std::min(yMin, y[i]);
        yMax = std::max(yMax, y[i]);
        anyNonZeroY = anyNonZeroY || y[i] != 0.0;
        usedX.Append(x[i]);
        usedY.Append(y[i]);
    }
    usedCount = usedX.Count();
    valid = usedCount > 0 && xMin != xMax && anyNonZeroY;
}

void XYPolyFit::Fit()
{
    if (!valid)
        return;
    const int p = std::max(order, 0);
    const int m = usedCount;
    // The abscissa is centred on its range and scaled to [-1, 1]: far from 0
    // (x up to millions) the powers of raw x swamp the constant term in the
    // normal equations. The coefficients are mapped back to x afterwards.
    const double xc = 0.5 * (xMin + xMax);
    // Not zero, since a valid fit has xMin != xMax. For x from 1000 to 3000, xc is 2000 and h is
    // 1000, so x = 1500 becomes -0.5.
    const double h = 0.5 * (xMax - xMin);
    const double sy = ScaleFactor(usedY, yMax);

    // Rows and columns 1 … p; index 0 is unused so the indices read as the powers.
    std::vector<std::vector<double>> s(p + 1, std::vector<double>(p + 1, 0.0));
    std::vector<double> r(p + 1, 0.0), e(p + 1, 0.0);
    double t = 0.0;
    // Gathers the sums over all points: t of y, e[l] of x^l, r[l] of x^l·y and s[l][k] of x^(l+k),
    // with x and y in scaled form.
    for (int i = 0; i < m; ++i) {
        const double xs = (usedX[i] - xc) / h;
        const double ys = sy * usedY[i];
        t += ys;
        for (int l = 1; l <= p; ++l) {
            const double xl = std::pow(xs, l);
            e[l] += xl;
            r[l] += xl * ys;
            for (int k = 1; k <= p; ++k)
                s[l][k] += std::pow(xs, l + k);
        }
    }
    if (XYSumOverflows(t))
        return;
    for (int l = 1; l <= p; ++l) {
        if (XYSumOverflows(e[l]) || XYSumOverflows(r[l]))
            return;
        for (int k = 1; k <= p; ++k)
            if (XYSumOverflows(s[l][k]))
                return;
    }
    for (int l = 1; l <= p; ++l) {
        for (int k = 1; k <= p; ++k) {
            // Eliminates the constant term from the system, leaving p equations for the powers 1
            // to p; the constant follows from t and e after the solve.
            s[l][k] -= e[k] * e[l] / m;
            if (XYSumOverflows(s[l][k]))
                return;
        }
        r[l] -= t * e[l] / m;
        if (XYSumOverflows(r[l]))
            return;
    }

    for (int k = 1; k <= p; ++k) {
        int pivot = k;
        double big = std::fabs(s[k][k]);
        for (int i = k + 1; i <= p; ++i)
            if (std::fabs(s[i][k]) > big) {
                big = std::fabs(s[i][k]);
                pivot = i;
            }
        // A zero pivot column means the powers can't be told apart, as with fewer distinct x than
        // the order needs. NaN needs its own test because it compares unequal to 0.
        if (!(big != 0.0) || std::isnan(big))
            return;
        if (pivot != k) {
            for (int j = k; j <= p; ++j)
                std::swap(s[k][j], s[pivot][j]);
            std::swap(r[k], r[pivot]);
        }
        // Copied first, because the loop overwrites s[k][k] with 1 on its first pass; `factor`
        // below is copied for the same reason.
        const double diagonal = s[k][k];
        for (int j = k; j <= p; ++j)
            s[k][j] /= diagonal;
        r[k] /= diagonal;
        for (int l = k + 1; l <= p; ++l) {
            const double factor = s[l][k];
            for (int j = k; j <= p; ++j)
                s[l][j] -= factor * s[k][j];
            r[l] -= factor * r[k];
        }
    }

    std::vector<double> a(p + 1, 0.0);
    if (p > 0)
        a[p] = r[p];
    for (int i = p - 1; i >= 1; --i) {
        double sum = r[i];
        // Starting at 1 is harmless: a[l] is still 0 for every l up to i, so only the powers
        // already solved contribute.
        for (int l = 1; l <= p; ++l)
            sum -= s[i][l] * a[l];
        if (XYSumOverflows(sum))
            return;
        a[i] = sum;
    }
    // For order 0 the loop adds nothing and the constant is the mean of the scaled y.
    double constant = t / m;
    for (int l = 1; l <= p; ++l)
        constant -= e[l] * a[l] / m;
    a[0] = constant;

    // Negligible in the centred and scaled variables: a term whose share of y
    // over the whole range is below one part in a million.
    for (int i = 0; i <= p; ++i)
        if (std::fabs(a[i] * 1e6) < 1.0)
            a[i] = 0.0;

    // Σ a_i ((x − xc)/h)^i = Σ_j c_j x^j with c_j = Σ_{i≥j} a_i C(i, j) (−xc)^(i−j) / h^i.
    std::vector<double> c(p + 1, 0.0);
    for (int i = 0; i <= p; ++i) {
        if (a[i] == 0.0)
            continue;
        const double scaled = a[i] / std::pow(h, i);
        double binomial = 1.0;
        // The binomial is updated from C(i, j) to C(i, j + 1). For i = 2 it runs 1, 2, 1, adding
        // a_2·xc²/h², -2·a_2·xc/h² and a_2/h² to c_0, c_1 and c_2.
        for (int j = 0; j <= i; ++j) {
            c[j] += scaled * binomial * std::pow(-xc, i - j);
            binomial = binomial * (i - j) / (j + 1);
        }
    }
    for (double value : c)
        if (XYSumOverflows(value))
            return;
    coefficients.Clear();
    // Dividing by sy undoes the scaling of y.
    for (double value : c)
        coefficients.Append(value / sy);
}

double XYPolyFit::Evaluate(double at) const
{
    if (!valid)
        return 0.0;
    double sum = 0.0;
    double power = 1.0;
    for (double c : coefficients) {
        sum += c * power;
        power *= at;
    }
    return sum;
}

void XYPolyFit::Sample(List<UPair<double>>& out) const
{
    // Without coefficients, Evaluate gives 0 at every position.
    SampleRange(xMin, xMax, [this](double at) { return Evaluate(at); }, out);
}

double XYPolyFit::Correlation() const
{
    if (!valid || !Fitted())
        return 0.0;
    // Built in the order of usedX, so entry i pairs with usedY[i], which is unscaled like
    // Evaluate's result.
    List<double> fitted;
    for (double at : usedX)
        fitted.Append(Evaluate(at));
    return CorrelationCoefficient(fitted, usedY);
}

} // namespace ZTools
