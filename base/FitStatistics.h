#pragma once
#include "base/List.h"
#include "base/Pair.h"

#include <functional>

namespace ZTools {

/// Correlation coefficient of two equally long value rows: the covariance over the
/// product of the standard deviations (population form, divided by the count).
double CorrelationCoefficient(const List<double>& a, const List<double>& b);

/// Σ v² over the values.
double SumOfSquares(const List<double>& values);

/// Appends (x, f(x)) for x = xMin, xMin + h, … while x ≤ xMax, h = (xMax − xMin) / 100;
/// a single point when the range is empty, nothing when it is reversed or not finite.
void SampleRange(double xMin, double xMax, const std::function<double(double)>& f, List<UPair<double>>& out);

} // namespace ZTools
