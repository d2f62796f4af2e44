/*
 * Stateless helpers: two reduce rows of doubles to one number, the third tabulates a callable over
 * an interval. SampleRange appends without clearing its output, so points from earlier calls stay
 * in front.
 */
#include "base/FitStatistics.h"

#include "base/Assert.h"

#include <cmath>

namespace ZTools {

double CorrelationCoefficient(const List<double>& a, const List<double>& b)
{
    ZASSERT(a.Count() == b.Count());
    const int n = a.Count();
    if (n == 0)
        return 0.0;
    // The means need a full pass of their own, since the deviations below are taken from the
    // finished values.
    double meanA = 0.0, meanB = 0.0;
    for (int i = 0; i < n; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= n;
    meanB /= n;
    double covariance = 0.0, varianceA = 0.0, varianceB = 0.0;
    for (int i = 0; i < n; ++i) {
        const double da = a[i] - meanA, db = b[i] - meanB;
        covariance += da * db;
        varianceA += da * da;
        varianceB += db * db;
    }
    return (covariance / n) / (std::sqrt(varianceA / n) * std::sqrt(varianceB / n));
}

double SumOfSquares(const List<double>& values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v * v;
    return sum;
}

void SampleRange(double xMin, double xMax, const std::function<double(double)>& f, List<UPair<double>>& out)
{
    if (!std::isfinite(xMin) || !std::isfinite(xMax) || xMax < xMin)
        return;
    if (xMax == xMin) {
        out.Append(UPair<double>{xMin, f(xMin)});
        return;
    }
    // From 0 to 50 the step is 0.5. The loop's cap of 102 also ends the walk when the step is too
    // small to change x.
    const double step = (xMax - xMin) / 100.0;
    double x = xMin;
    // The summed step normally gives 101 samples; rounding can add or drop the last.
    for (int i = 0; i < 102 && x <= xMax; ++i) {
        out.Append(UPair<double>{x, f(x)});
        x += step;
    }
}

} // namespace ZTools
