#include "growth/step/FlawFront.h"

#include "base/Logger.h"
#include "base/PolyFit3D.h"
#include "base/TextCatalog.h"

#include <algorithm>

namespace ZTools {

namespace {

// Steps of 1 % of the parameter range by which the fixed-order curve reaches out.
constexpr int kMaxReachSteps = 25;

List<Trivex> PointsInRange(const List<Trivex>& points, int first, int stop)
{
    List<Trivex> part;
    for (int i = std::max(first, 0); i < std::min(stop, points.Count()); ++i)
        part.Append(points[i]);
    return part;
}

// The share of the median extension by which a fixed-order curve may miss the
// new points it was fitted to, averaged over a few neighbours (so that the
// scatter of single points, which the curve is there to smooth, does not count).
constexpr double kCurveBias = 0.05;
constexpr int kBiasNeighbours = 2;

// Whether the curve keeps to the points it was fitted to on average: a cubic
// across a half ellipse flattens it, and the deepest point of a surface crack
// then grows by much less than its SIFs ask for.
bool FollowsPoints(const PolyFit3D& curve, const List<double>& extensions)
{
    const List<Trivex>& kept = curve.Points();
    const int m = kept.Count();
    if (m < 2 * kBiasNeighbours + 1 || extensions.Count() == 0)
        return true;
    List<double> sorted = extensions;
    sorted.Sort([](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); });
    const double limit = kCurveBias * sorted[sorted.Count() / 2];
    // The curve's parameters run evenly over the points given, the trimmed ones included.
    const double span = m + curve.TrimStart() + curve.TrimEnd() - 1;
    List<Trivex> misses;
    for (int k = 0; k < m; ++k)
        misses.Append(curve.Evaluate((k + curve.TrimStart()) / span) - kept[k]);
    for (int k = 0; k < m; ++k) {
        Trivex sum;
        int counted = 0;
        for (int j = std::max(0, k - kBiasNeighbours); j <= std::min(m - 1, k + kBiasNeighbours); ++j, ++counted)
            sum = sum + misses[j];
        if ((sum / counted).Length() > limit)
            return false;
    }
    return true;
}

} // namespace

void FlawFront::LogEndIntersection(int front, int end)
{
    Logger::Instance().Warning(
        TextCatalog::Instance().TranslateC("Intersection of new and old segments of front %d at end %d"), front + 1,
        end);
}

bool FlawFront::FixedOrderPolyFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                                  List<double>& extWork)
{
    const List<Trivex> unfittedNew = front < newPoints.Count() ? newPoints[front] : List<Trivex>();
    const List<Trivex> unfittedOld = front < oldPoints.Count() ? oldPoints[front] : List<Trivex>();
    newWork = unfittedNew;
    oldWork = unfittedOld;
    extWork = front < fitExtensions.Count() ? fitExtensions[front] : List<double>();
    FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    const int n = newWork.Count();

    // The extrapolation is a percentage of the curve's parameter range.
    double a = -record.extrapFirst / 100.0;
    double b = 1.0 + record.extrapLast / 100.0;
    const PolyFit3D curve(record.polyOrder, newWork, record.discardFirst, record.discardLast, false);
    List<Trivex> fitted = curve.Resample(a, b, 1.0);
    if (fitted.Count() < n - 2 || fitted.Count() == 0) {
        Warn("Error fitting front points");
        return false;
    }
    // With automatic adjustment a curve that cannot follow the front gives way to
    // the fits that can.
    if (autoAdjust && !FollowsPoints(curve, front < extensions.Count() ? extensions[front] : List<double>()))
        return false;

    // Reach the model surface by lengthening the curve, end by end.
    const double tol = surfaceTol;
    bool startInside = true;
    bool endInside = true;
    const bool mayReach = autoAdjust && FindEndIntersection(front, unfittedNew, unfittedOld, 0.0) < 0;
    for (int i = 1;;) {
        if (startInside) {
            startInside = IsInsideOrNear(fitted[0], tol);
            if (startInside && i > 1)
                startInside = IsInsideOrNear(fitted[0], tol / 2.0);
            if (startInside && !endInside)
                startInside = IsInsideOrNear(fitted[0], tol / 4.0);
        }
        if (endInside) {
            endInside = IsInsideOrNear(fitted[-1], tol);
            if (endInside && i > 1)
                endInside = IsInsideOrNear(fitted[-1], tol / 2.0);
            if (endInside && !startInside)
                endInside = IsInsideOrNear(fitted[-1], tol / 4.0);
        }
        if (!mayReach || (!startInside && !endInside))
            break;
        if (startInside)
            a -= 0.01;
        if (endInside)
            b += 0.01;
        fitted = curve.Resample(a, b, 1.0);
        if (++i > kMaxReachSteps)
            break;
    }
    if (!startInside && !endInside) {
        record.extrapFirst = -100.0 * a;
        record.extrapLast = 100.0 * (b - 1.0);
    } else {
        // An end still inside: straight-line extrapolation of both ends instead.
        fitted = curve.Resample(0.0, 1.0, 1.0);
        ExtrapolateAndSmoothEnds(fitted, record);
    }

    newWork = fitted;
    MatchOldPoints(front, newWork, oldWork, 0.0);
    const int crossing = FindEndIntersection(front, newWork, oldWork, 0.0);
    if (crossing >= 0) {
        LogEndIntersection(front, crossing);
        return false;
    }
    if (autoAdjust && newWork.Count() >= 3) {
        const double u = std::min(tol, newWork[0].Distance(newWork[1]) / 2.0);
        if (IsInsideOrNear(newWork[0], u) || IsInsideOrNear(newWork[-1], u))
            return false;
    }
    TakeFitResult(front, newWork, oldWork, extWork);
    return true;
}

double FlawFront::FixedOrderFitQuality(int front, int order, int discardStart, int discardEnd)
{
    List<Trivex> grown = front >= 0 && front < newPoints.Count() ? newPoints[front] : List<Trivex>();
    List<Trivex> old = front >= 0 && front < oldPoints.Count() ? oldPoints[front] : List<Trivex>();
    // Fronts whose old points are not paired with the new ones are compared with the
    // old-front partners of the new points.
    if (grown.Count() != old.Count())
        MatchOldPoints(front, grown, old, 0.0);
    if (discardStart > 0 || discardEnd > 0) {
        const int stop = grown.Count() - std::max(discardEnd, 0);
        grown = PointsInRange(grown, discardStart, stop);
        old = PointsInRange(old, discardStart, stop);
    }
    const int count = grown.Count();
    if (count == 0 || old.Count() != count)
        return -1.0;

    double meanExtension = 0.0;
    for (int k = 0; k < count; ++k)
        meanExtension += grown[k].Distance(old[k]);
    meanExtension /= count;

    const PolyFit3D curve(order, grown, 0, 0, false);
    const List<Trivex> samples = curve.Sample(count);
    if (samples.Count() != count)
        return -1.0;
    List<double> deviations;
    double meanDeviation = 0.0;
    for (int k = 0; k < count; ++k) {
        deviations.Append(samples[k].Distance(grown[k]));
        meanDeviation += deviations[k];
    }
    meanDeviation /= count;
    int outliers = 0;
    for (double d : deviations)
        if (d > 5.0 * meanDeviation)
            ++outliers;
    if (meanExtension < meanDeviation || static_cast<double>(outliers) / count > 0.1)
        return -1.0;
    for (int k = 0; k < count; ++k) {
        const Trivex growth = (grown[k] - old[k]).Normalized();
        const Trivex toCurve = (samples[k] - old[k]).Normalized();
        if (Dot(growth, toCurve) < 0.05)
            return -1.0;   // the curve runs against the growth here
    }
    return 1.0;
}

bool FlawFront::MultiplePolyFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                                List<double>& extWork)
{
    newWork = front < newPoints.Count() ? newPoints[front] : List<Trivex>();
    oldWork = front < oldPoints.Count() ? oldPoints[front] : List<Trivex>();
    extWork = front < fitExtensions.Count() ? fitExtensions[front] : List<double>();
    FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    const int n = newWork.Count();
    const int d0 = std::max(record.discardFirst, 0);
    const int d1 = std::max(record.discardLast, 0);
    const int kept = n - d0 - d1;
    const int pieceLength = kept / (record.multiPolyRatio + 2);
    if (pieceLength < 1)
        return false;   // the driver switches such fronts to the moving polynomial
    const int joinStart = kept - pieceLength - d1 - 1;

    // Three pieces over the kept points; a point on a boundary belongs to both pieces.
    List<Trivex> pieces[3];
    for (int i = d0; i <= n - d1 - 1; ++i) {
        if (i <= pieceLength)
            pieces[0].Append(newWork[i]);
        if (pieceLength <= i && i <= joinStart)
            pieces[1].Append(newWork[i]);
        if (i >= joinStart)
            pieces[2].Append(newWork[i]);
    }
    List<Trivex> samples;
    for (const List<Trivex>& piece : pieces) {
        if (piece.Count() < 2)
            continue;
        samples.AppendAll(PolyFit3D(record.polyOrder, piece, 0, 0, false).Resample(0.01, 0.99, 1.0));
    }
    const int total = samples.Count();

    // Blend a join: refit a window around it and take the middle half of the refit.
    const auto blend = [&](int windowStart, int windowStop, int replaceFirst, int replaceLast) {
        windowStart = std::max(windowStart, 0);
        windowStop = std::min(windowStop, total - 1);
        const int size = windowStop - windowStart + 1;
        if (size < 2)
            return;
        const PolyFit3D joint(record.polyOrder, PointsInRange(samples, windowStart, windowStop + 1), 0, 0, false);
        for (int i = std::max(replaceFirst, windowStart); i <= std::min(replaceLast, windowStop); ++i)
            samples[i] = joint.Evaluate(static_cast<double>(i - windowStart) / (size - 1));
    };
    const int half = pieceLength / 2;
    const int quarter = pieceLength / 4;
    blend(pieceLength - half, pieceLength + half - 1, pieceLength - half + quarter, pieceLength + half - quarter - 1);
    blend(total - pieceLength - half, total - pieceLength + half - 1, total - pieceLength - half + quarter,
          total - pieceLength + quarter - 1);

    ExtrapolateAndSmoothEnds(samples, record);

    List<double> noValues;
    RemoveReversals(samples, noValues, false);
    newWork = samples;
    MatchOldPoints(front, newWork, oldWork, 0.0);
    TakeFitResult(front, newWork, oldWork, extWork);
    return true;
}

} // namespace ZTools
