/*
 * Fits a polynomial space curve to an ordered row of points, then evaluates, measures, resamples
 * or lengthens it. The constructors do the solving, by SVD or by normal equations when the ends
 * are fixed, and leave the coefficients in ascending powers of t. An empty coefficient list marks
 * a failed fit, and evaluation then sums nothing. Extend is the one method that changes a finished
 * fit; it does so by assigning newly constructed fits to the object.
 */
#include "base/PolyFit3D.h"

#include "base/Assert.h"
#include "base/FitStatistics.h"
#include "base/LuSystem.h"
#include "base/SVD.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace ZTools {

namespace {

constexpr double kNoError = 1e32;
// Extending by more than this many percent steps at one end is no longer an extension.
constexpr int kMaxExtendSteps = 1000;
constexpr int kMaxCoarseSteps = 1000000;

/// A step count from a real value: 0 for non-positive or non-finite values, else at most limit.
int BoundedStepCount(double value, int limit)
{
    // The test comes before the cast because converting NaN or an out-of-range double to int is
    // undefined. Infinity gives 0, not limit; 2.9 gives 2.
    if (!std::isfinite(value) || value <= 0.0)
        return 0;
    return value >= limit ? limit : static_cast<int>(value);
}

// Copies the half-open range [start, end).
List<Trivex> SliceOfPoints(const List<Trivex>& list, int start, int end)
{
    List<Trivex> part;
    for (int i = start; i < end; ++i)
        part.Append(list[i]);
    return part;
}

} // namespace

// Each row of the design matrix holds the powers of one parameter: t = 0.5 with order 2 gives 1,
// 0.5, 0.25. The axes share this matrix and differ only in their right-hand side, so one call
// solves all three.
List<Trivex> PolyFit3D::SolveCoefficients(int order, const List<double>& parameters, const List<Trivex>& points)
{
    const int n = points.Count();
    SVD::Matrix design(n, order + 1);
    List<SVD::Vector> sides;
    for (int axis = 0; axis < 3; ++axis)
        sides.Append(SVD::Vector(n));
    for (int i = 0; i < n; ++i) {
        double power = 1.0;
        for (int k = 0; k <= order; ++k) {
            design[i][k] = power;
            power *= parameters[i];
        }
        for (int axis = 0; axis < 3; ++axis)
            sides[axis][i] = points[i][axis];
    }
    const List<SVD::Vector> solutions = SVD::Solve(design, sides);
    List<Trivex> coefficients;
    for (int k = 0; k <= order; ++k)
        coefficients.Append(Trivex(solutions[0][k], solutions[1][k], solutions[2][k]));
    return coefficients;
}

// Takes the coefficients as an argument so that the order search can evaluate a trial before it is
// kept.
Trivex PolyFit3D::EvaluateWith(const List<Trivex>& coefficients, double t)
{
    Trivex sum;
    double power = 1.0;
    for (const Trivex& c : coefficients) {
        sum += c * power;
        power *= t;
    }
    return sum;
}

PolyFit3D::PolyFit3D(int maxOrder, const List<Trivex>& given, int trimStartIn, int trimEndIn, bool search)
    : order(std::max(maxOrder, 0)), searchOrder(search)
{
    const int n = given.Count();
    // Each trim is clamped by itself, so together they may still exceed n; the count left is then
    // negative and trim gives points back until it suffices.
    int s = std::clamp(trimStartIn, 0, n);
    int e = std::clamp(trimEndIn, 0, n);
    auto trim = [&](int p) {
        while (s + e > 0 && n - s - e < p + 1) {
            if (e > s)
                --e;
            else
                --s;
        }
    };
    // A fixed order gives up trimming first and lowers the order only when no trim is left. With
    // 10 points, trims 3 and 4 and order 5, six points are needed: the larger trim shrinks first,
    // a tie takes from the start, and both end at 2.
    if (!searchOrder) {
        trim(order);
        if (order > 1)
            while (n - s - e < order + 1 && order > 1)
                --order;
    } else {
        // The search keeps the trims and lowers the order first: the same 10 points with trims 3
        // and 4 leave three points, so order 5 drops to 2.
        while (order > 1 && n - s - e < order + 1)
            --order;
        trim(order);
    }
    trimStart = s;
    trimEnd = e;
    points = SliceOfPoints(given, s, n - e);
    // Uniform parameters divide by the given count less one.
    if (n < 2)
        return;

    // The divisor equals the given count less one, so a kept point has the parameter of its place
    // in the untrimmed row: with 11 points and trimStart 2 the first kept point lies at 0.2, not
    // 0.
    const int used = points.Count();
    List<double> parameters;
    for (int i = 0; i < used; ++i)
        parameters.Append(static_cast<double>(i + s) / static_cast<double>(used + s + e - 1));

    if (!searchOrder) {
        coefficients = SolveCoefficients(order, parameters, points);
        return;
    }
    // Order 0 with no coefficients stands until a trial wins, so a highest order of 0 leaves the
    // fit unfitted.
    const int maxTried = order;
    order = 0;
    double bestError = kNoError;
    const List<double> chord = ChordParameters();
    for (int q = 1; q <= maxTried; ++q) {
        const List<Trivex> trial = SolveCoefficients(q, parameters, points);
        double sse = 0.0;
        for (int j = 0; j < used; ++j) {
            const Trivex d = points[j] - EvaluateWith(trial, chord[j]);
            sse += d.LengthSquared();
        }
        std::cout << "SSE: " << sse << " for order: " << q << '\n';
        // The strict comparison keeps the lower order on a tie and rejects a NaN error.
        if (sse < bestError) {
            bestError = sse;
            order = q;
            coefficients = trial;
        }
    }
}

PolyFit3D::PolyFit3D(int endOrder, const List<Trivex>& given)
    : order(std::max(endOrder, 1)), points(given)
{
    const int n = points.Count();
    if (n < 2)
        return;
    // The straight line from first to last point is the base; the free terms only have to fit what
    // the inner points deviate from it.
    const Trivex first = points[0];
    const Trivex chord = points[-1] - first;
    if (order == 1) {
        coefficients.Append(first);
        coefficients.Append(chord);
        return;
    }
    // Free terms φ_k(t) = t^k − t vanish at both ends, so the ends are kept for any values.
    const int free = order - 1;
    auto phi = [](int k, double t) { return std::pow(t, k) - t; };
    DenseMatrix normal(free, free);
    List<double> sides[3];
    for (auto& side : sides)
        for (int j = 0; j < free; ++j)
            side.Append(0.0);
    // The end points are left out because every free term is zero there and they would add
    // nothing.
    for (int i = 1; i < n - 1; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n - 1);
        const Trivex residual = points[i] - first - chord * t;
        for (int j = 0; j < free; ++j) {
            const double phiJ = phi(j + 2, t);
            for (int k = 0; k < free; ++k)
                normal[j][k] += phiJ * phi(k + 2, t);
            for (int axis = 0; axis < 3; ++axis)
                sides[axis][j] += residual[axis] * phiJ;
        }
    }
    List<int> pivots;
    // Fewer distinct inner parameters than free terms make the matrix singular; order 4, for
    // example, needs at least three inner points. On failure the coefficients stay empty.
    if (!normal.Factor(pivots))
        return;
    List<double> solutions[3];
    for (int axis = 0; axis < 3; ++axis)
        normal.Solve(pivots, sides[axis], solutions[axis]);
    coefficients.Append(first);
    Trivex linear = chord;
    List<Trivex> higher;
    for (int k = 0; k < free; ++k) {
        const Trivex c(solutions[0][k], solutions[1][k], solutions[2][k]);
        higher.Append(c);
        // Each free term c(t^k − t) also takes c from the linear coefficient. With a chord of 10
        // and higher coefficients 2 and 1 the linear one is 7, and at t = 1 the sum 7 + 2 + 1 is
        // the chord again.
        linear -= c;
    }
    coefficients.Append(linear);
    coefficients.AppendAll(higher);
}

PolyFit3D::PolyFit3D(int fitOrder, const List<double>& parameters, const List<Trivex>& given)
    : order(std::max(fitOrder, 0)), points(given)
{
    ZASSERT(parameters.Count() == points.Count());
    if (points.Count() < 2)
        return;
    coefficients = SolveCoefficients(order, parameters, points);
}

Trivex PolyFit3D::Evaluate(double t) const
{
    return EvaluateWith(coefficients, t);
}

Trivex PolyFit3D::Derivative(double t) const
{
    Trivex sum;
    double power = 1.0;
    // power stays one exponent behind k, so the constant term drops out; at t = 2 the cubic
    // coefficient counts 3 · 4 = 12 times.
    for (int k = 1; k < coefficients.Count(); ++k) {
        sum += coefficients[k] * (k * power);
        power *= t;
    }
    return sum;
}

Trivex PolyFit3D::SecondDerivative(double t) const
{
    Trivex sum;
    double power = 1.0;
    for (int k = 2; k < coefficients.Count(); ++k) {
        sum += coefficients[k] * (k * (k - 1) * power);
        power *= t;
    }
    return sum;
}

List<double> PolyFit3D::ChordParameters() const
{
    const int n = points.Count();
    List<double> parameters;
    if (n == 0)
        return parameters;
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        length += points[i].Distance(points[i + 1]);
    parameters.Append(0.0);
    if (n == 1)
        return parameters;
    double sum = 0.0;
    // Stops before the last segment; the final 1 is appended as a literal, so rounding in the sum
    // cannot shift it. Points at 0, 1 and 4 on a line give 0, 0.25, 1.
    for (int i = 0; i + 2 < n; ++i) {
        sum += points[i].Distance(points[i + 1]);
        parameters.Append(length > 0.0 ? sum / length : static_cast<double>(i + 1) / (n - 1));
    }
    parameters.Append(1.0);
    return parameters;
}

List<double> PolyFit3D::Distances(const List<Trivex>& list) const
{
    ZASSERT(list.Count() >= points.Count());
    List<double> distances;
    // Pairs points by index; surplus entries of list are ignored.
    for (int i = 0; i < points.Count(); ++i)
        distances.Append(points[i].Distance(list[i]));
    return distances;
}

double PolyFit3D::SumSquaredDistances(const List<Trivex>& list) const
{
    return SumOfSquares(Distances(list));
}

double PolyFit3D::RmsError(const List<Trivex>& list) const
{
    // The divisor is the count less the number of coefficients, so list needs at least order + 2
    // points; ten points and a cubic divide by 6.
    return std::sqrt(SumSquaredDistances(list) / (list.Count() - order - 1));
}

double PolyFit3D::EndError(const List<Trivex>& list) const
{
    const int last = points.Count() - 1;
    if (last < 0)
        return 0.0;
    ZASSERT(list.Count() > last);
    // With a single point, first and last are the same and its squared distance counts twice.
    return (points[0] - list[0]).LengthSquared() + (points[last] - list[last]).LengthSquared();
}

List<Trivex> PolyFit3D::Sample(int n) const
{
    List<Trivex> samples;
    if (n <= 0)
        return samples;
    const double step = 1.0 / (n - 1);
    double t = 0.0;
    for (int i = 0; i < n && t <= 1.0; ++i) {
        samples.Append(Evaluate(t));
        t += step;
    }
    const Trivex end = Evaluate(1.001);
    // Rounding in the summed t can carry the last step past 1 and end the loop one short; the end
    // point is then appended instead of replacing the last sample, so the count is still n.
    if (samples.Count() == n)
        samples[-1] = end;
    else
        samples.Append(end);
    return samples;
}

List<Trivex> PolyFit3D::Resample(double t0, double t1, double spacingFactor) const
{
    List<Trivex> result;
    // Written as a negation so that NaN bounds are caught too; an empty, reversed or infinite
    // range gives the single point C(t0).
    if (!(t1 > t0) || !std::isfinite(t1 - t0)) {
        result.Append(Evaluate(t0));
        return result;
    }
    // Adding the trims back keeps the density that of the untrimmed row: 21 points and a factor of
    // 2 give 10 steps. A factor of 0 falls back to one step.
    const int steps = std::max(1, BoundedStepCount((points.Count() + trimStart + trimEnd) / spacingFactor, kMaxCoarseSteps));
    const double coarseStep = (t1 - t0) / steps;
    List<Trivex> coarse;
    double coarseT = t0;
    for (int i = 0; i <= steps + 1 && coarseT <= t1; ++i) {
        coarse.Append(Evaluate(coarseT));
        coarseT += coarseStep;
    }
    coarse[-1] = Evaluate(t1);
    double coarseLength = 0.0;
    for (int i = 0; i + 1 < coarse.Count(); ++i)
        coarseLength += coarse[i].Distance(coarse[i + 1]);
    // The mean chord of the coarse polyline becomes the wanted arc length between result points.
    const double spacing = coarse.Count() > 1 ? coarseLength / (coarse.Count() - 1) : coarseLength;

    const double fineStep = (t1 - t0) / 1000.0;
    result.Append(Evaluate(t0));
    Trivex previous = result[0];
    double accumulated = 0.0;
    double target = spacing;
    double t = t0 + fineStep;
    for (int i = 0; i < 1001 && t <= t1; ++i) {
        const Trivex current = Evaluate(t);
        accumulated += previous.Distance(current);
        previous = current;
        // The target advances by spacing from its old value, not from the length reached, so
        // overshoot does not add up: with spacing 1 and fine steps of 0.3, points fall at 1.2 and
        // 2.1, not 1.2 and 2.4.
        if (target <= accumulated) {
            result.Append(current);
            target += spacing;
        }
        t += fineStep;
    }
    result[-1] = Evaluate(t1);
    return result;
}

void PolyFit3D::Extend(List<Trivex>& given, double startPercent, double endPercent)
{
    const int n = given.Count();
    if (n < 2 || !Fitted())
        return;
    // For at most 1 percent at both ends, only the two end points of given move and the fit stays
    // as it is; a startPercent of 0.5 evaluates at t = −0.005.
    if (startPercent <= 1.0 && endPercent <= 1.0) {
        given[0] = Evaluate(-startPercent / 100.0);
        given[-1] = Evaluate(1.0 + endPercent / 100.0);
        return;
    }
    const int p = order;
    List<Trivex> working = given;
    PolyFit3D workingFit = *this;
    const int startSteps = BoundedStepCount(std::ceil(startPercent), kMaxExtendSteps);
    const int endSteps = BoundedStepCount(std::ceil(endPercent), kMaxExtendSteps);
    // Each step moves the end out by 0.01 in t and refits, which maps the longer row onto [0, 1]
    // again, so no evaluation reaches far beyond the data. Fractions round up: 2.3 percent takes 3
    // steps.
    for (int i = 0; i < startSteps; ++i) {
        working[0] = workingFit.Evaluate(-0.01);
        workingFit = PolyFit3D(p, working, 0, 0, false);
    }
    for (int i = 0; i < endSteps; ++i) {
        working[-1] = workingFit.Evaluate(1.01);
        workingFit = PolyFit3D(p, working, 0, 0, false);
    }
    // given is rewritten only after all steps, at the same uniform parameters the refit assigns.
    // The refit replaces the whole object, so its trims become 0 and its search flag false.
    for (int i = 0; i < n; ++i)
        given[i] = workingFit.Evaluate(static_cast<double>(i) / (n - 1));
    *this = PolyFit3D(p, given, 0, 0, false);

    if (startPercent <= 5.0 && endPercent <= 5.0)
        return;
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        length += given[i].Distance(given[i + 1]);
    // The part above 5 percent is added straight along the outermost segment: 8 percent on a row
    // 200 long moves the end by 6.
    if (startPercent > 5.0)
        given[0] += (given[0] - given[1]).Normalized() * ((startPercent - 5.0) * length / 100.0);
    if (endPercent > 5.0)
        given[-1] += (given[-1] - given[-2]).Normalized() * ((endPercent - 5.0) * length / 100.0);
    *this = PolyFit3D(p, given, 0, 0, false);
    // The refit need not pass through the moved ends, so the points are put back onto the curve.
    for (int i = 0; i < n; ++i)
        given[i] = Evaluate(static_cast<double>(i) / (n - 1));
}

} // namespace ZTools
