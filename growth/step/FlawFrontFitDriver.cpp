/*
 * Chooses and runs the smoothing of each front after a growth step and falls back to other fits
 * when one fails. FitFronts first measures the extensions of all fronts to get one common
 * threshold, then fits front by front; FitFront trims outlying ends, decides whether the front
 * grew only partly and passes it to the closed or the open branch. The fallbacks change the
 * front's record in fitParams, so later steps and the caller see the changed settings. The
 * autoAdjust member, set at the start, governs how far settings may be changed.
 */
#include "growth/step/FlawFront.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ZTools {

namespace {

double SmallestSegment(const List<Trivex>& points)
{
    // A list with fewer than two points has no segment and gives DBL_MAX.
    double smallest = DBL_MAX;
    for (int k = 1; k < points.Count(); ++k)
        smallest = std::min(smallest, points[k].Distance(points[k - 1]));
    return smallest;
}

double Smallest(const List<double>& values)
{
    double smallest = DBL_MAX;
    for (double value : values)
        smallest = std::min(smallest, value);
    return smallest;
}

// The statistics of a front's extensions up to the last point still in the
// model (looked for in the outer half): points run outside do not count.
FlawFront::ExtensionStatistics InnerExtensionStats(const FlawFront& flaw, int front)
{
    const List<double>& values = flaw.extensions[front];
    const List<Trivex>& grown = flaw.newPoints[front];
    const int n = values.Count();
    int limit = n - 1;
    for (int k = n - 1; k >= n / 2 + 1; --k) {
        if (k < grown.Count() && flaw.IsInsideOrNear(grown[k], flaw.surfaceTol)) {
            // With n = 10 the search runs from index 9 down to 6. If 7 is the outermost point
            // inside, limit is 8 and values 0 to 7 count. If 9 is inside, or none is, the cap
            // below leaves values 0 to 8, so the last value never counts.
            limit = k + 1;
            break;
        }
    }
    limit = std::min(limit, n - 1);
    List<double> inner;
    for (int k = 0; k < limit; ++k)
        inner.Append(values[k]);
    return FlawFront::ExtensionStats(inner);
}

// Raises the end discards over runs of end points that grew a hundred times the
// median and lie well outside the model.
void DiscardOutlyingEnds(const FlawFront& flaw, FitParamList& fitParams, int front,
                         const FlawFront::ExtensionStatistics& stats)
{
    const List<double>& values = flaw.extensions[front];
    const List<Trivex>& grown = flaw.newPoints[front];
    const int n = values.Count();
    const double limit = 100.0 * stats.median;
    auto outlying = [&](int k) {
        return values[k] > limit && !(k < grown.Count() && flaw.IsInsideOrNear(grown[k], 5.0 * flaw.surfaceTol));
    };
    int leading = 0;
    // The two runs cannot meet: with n = 10 the leading one covers at most indices 0 to 4 and the
    // trailing one 9 down to 6, so index 5 is kept whatever the values are.
    while (leading < n / 2 && outlying(leading))
        ++leading;
    // Discards are only raised, so a larger value already in the record stays.
    if (FitDataAt(fitParams, front).discardFirst < leading)
        SetDiscard(fitParams, front, 0, leading);
    int trailing = 0;
    while (n - 1 - trailing >= n / 2 + 1 && outlying(n - 1 - trailing))
        ++trailing;
    if (FitDataAt(fitParams, front).discardLast < trailing)
        SetDiscard(fitParams, front, 1, trailing);
}

// A small extension at a kept end: beside a large one it is an outlier and is
// dropped (when nothing is dropped yet); beside a small one it starts a stalled
// stretch, and the front extends only partly.
bool StalledEnds(const FlawFront& flaw, FitParamList& fitParams, int front, const FlawFront::ExtensionStatistics& stats,
                 double threshold)
{
    const List<double>& values = flaw.extensions[front];
    const int n = values.Count();
    // With median 1.0 and second smallest 0.05 this is 0.15. Beside an end value under the
    // threshold, a neighbour of 1.2 makes the end an outlier, one of 0.12 makes the front partial,
    // and one of 0.5 changes nothing.
    const double near = 0.1 * stats.median + stats.secondSmallest;
    const int first = FitDataAt(fitParams, front).discardFirst;
    const int last = FitDataAt(fitParams, front).discardLast;
    bool partial = false;
    if (first >= 0 && first + 1 < n && values[first] < threshold) {
        if (values[first + 1] > stats.median && first == 0)
            SetDiscard(fitParams, front, 0, 1);
        else if (values[first + 1] <= near)
            partial = true;
    }
    // Index of the last point kept after the trailing discard; the range test below guards against
    // discards that leave no such point or no neighbour before it.
    const int end = n - last - 1;
    if (end >= 1 && end < n && values[end] < threshold) {
        if (values[end - 1] > stats.median && last == 0)
            SetDiscard(fitParams, front, 1, 1);
        else if (values[end - 1] <= near)
            partial = true;
    }
    return partial;
}

// The moving-polynomial window tried after a failed moving fit.
int WiderWindow(int range)
{
    // The result is not wider in every case: 5 goes to 25 and 15 to 45, but a range above 15 drops
    // to 5, so that the retry differs clearly from the failed attempt.
    if (range <= 5)
        return 25;
    return range <= 15 ? 45 : 5;
}

// Splits the overlong segments of a fitted front. The old-front partners and the
// extensions are split with them, so that the three lists stay paired point by point.
void RefineWithPartners(List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    // extWork needs one value per point of newWork, since it is read by point index; the caller
    // checks this. Old points of another count are left as they are.
    const int n = newWork.Count();
    List<double> places;
    for (int k = 0; k < n; ++k)
        places.Append(k);
    FlawFront::RefineLongSegments(newWork, places);   // an inserted point gets k + 0.5
    const bool withOld = oldWork.Count() == n;
    List<Trivex> partners;
    List<double> extensions;
    for (double place : places) {
        // Truncation gives the point before an inserted one: place 2.5 yields k = 2 and the mean
        // of entries 2 and 3. Whole and half numbers of this size are exact in a double, so the
        // comparison below is reliable.
        const int k = static_cast<int>(place);
        const bool inserted = place != k;
        extensions.Append(inserted ? (extWork[k] + extWork[k + 1]) / 2.0 : extWork[k]);
        if (withOld)
            partners.Append(inserted ? (oldWork[k] + oldWork[k + 1]) / 2.0 : oldWork[k]);
    }
    extWork = extensions;
    if (withOld)
        oldWork = partners;
}

} // namespace

// Gives the extension below which a point counts as hardly grown. With tolerance 0.01 and second
// largest 2.0, a second smallest of 0.5 gives 0.05, as the ratio 4 is below 10. A second smallest
// of 0.1 has ratio 20, so a median of 1.0 decides and gives 0.1; with a median of 0.15 that fails
// too and a tenth of the second largest, 0.2, is used.
double FlawFront::SmallExtensionThreshold(const ExtensionStatistics& stats, double sizeTolerance)
{
    if (sizeTolerance >= stats.secondLargest)
        return sizeTolerance;
    // Testing against the tolerance first also keeps the divisor above zero, provided the
    // tolerance is not negative.
    if (stats.secondSmallest > sizeTolerance && stats.secondLargest / stats.secondSmallest < 10.0)
        return 0.1 * stats.secondSmallest;
    if (stats.median > sizeTolerance && stats.secondLargest / stats.median < 10.0)
        return 0.1 * stats.median;
    return 0.1 * stats.secondLargest;
}

// Returns true when a front failed, the opposite of FitFront and the methods below it. The output
// lists are cleared first and get one entry per front, so index i is the same front in all three.
bool FlawFront::FitFronts(FitParamList& fitParams, const List<bool>& closedFlags, List<List<Trivex>>& outNew,
                          List<List<Trivex>>& outOld, List<List<double>>& outExt, bool autoAdjustFit)
{
    autoAdjust = autoAdjustFit;
    bool failed = false;
    outNew.Clear();
    outOld.Clear();
    outExt.Clear();
    const int fronts = extensions.Count();
    if (fitParams.Count() > 0) {
        // Fronts without a record of their own start from the first front's settings; from then on
        // each has its own record to change.
        while (fitParams.Count() < fronts)
            fitParams.Append(fitParams[0]);
    }

    // One small-extension threshold for all fronts.
    double threshold = DBL_MAX;
    List<ExtensionStatistics> statistics;
    for (int i = 0; i < fronts; ++i) {
        // Stopping here leaves the outputs empty, even when earlier fronts had enough extensions.
        if (extensions[i].Count() <= 2) {
            Warn("Front fitting failed");
            return true;
        }
        const ExtensionStatistics stats = InnerExtensionStats(*this, i);
        statistics.Append(stats);
        if (sizeTol <= 0.0) {
            const bool hasSpacing = i < pointSpacing.Count() && pointSpacing[i].Count() > 0;
            const double spacing = hasSpacing ? Smallest(pointSpacing[i]) : SmallestSegment(oldPoints[i]);
            // Spacing 0.2 and median 0.1 give sqrt(0.01) = 0.1. Once positive, the member is kept,
            // so the first front measured sets the tolerance for the later fronts and later calls.
            sizeTol = std::sqrt(spacing * stats.median * 0.5);
        }
        threshold = std::min(threshold, SmallExtensionThreshold(stats, sizeTol));
    }

    // This needs a loop of its own: the threshold is the minimum over all fronts and is final only
    // when the last one has been measured.
    for (int i = 0; i < fronts; ++i) {
        List<Trivex> newWork, oldWork;
        List<double> extWork;
        if (!FitFront(i, fitParams, i < closedFlags.Count() && closedFlags[i], statistics[i], threshold, newWork,
                      oldWork, extWork))
            failed = true;
        // The lists are appended after a failed fit too, which keeps the outputs aligned with the
        // front numbers.
        outNew.Append(newWork);
        outOld.Append(oldWork);
        outExt.Append(extWork);
    }
    return failed;
}

bool FlawFront::FitFront(int front, FitParamList& fitParams, bool closed, const ExtensionStatistics& stats,
                         double threshold, List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    const List<double>& values = extensions[front];
    int small = 0;
    double sum = 0.0;
    for (double value : values) {
        if (value < threshold)
            ++small;
        sum += value;
    }
    // A front marked so, or one that does not grow, is taken as it is.
    if ((front < noFitFlags.Count() && noFitFlags[front]) || !(sum > 0.0)) {
        fitExtensions[front] = values;
        newWork = newPoints[front];
        oldWork = oldPoints[front];
        extWork = values;
        return true;
    }

    if (autoAdjust)
        DiscardOutlyingEnds(*this, fitParams, front, stats);
    // More than two small values settle it at once, and StalledEnds is then not called, so it
    // drops no end point either.
    const bool partial = small > 2 || StalledEnds(*this, fitParams, front, stats, threshold);
    if (partial) {
        if (autoAdjust) {
            fitExtensions[front] = values;
            AdjustPartialFit(fitParams, front, threshold);
            if (!partialNoticeGiven) {
                Warn("Fitting modified automatically for partial extension");
                partialNoticeGiven = true;
            }
        } else {
            const FitFrontParams::FitData& record = FitDataAt(fitParams, front);
            // The record is left alone when it already describes this partial fit. The exact
            // comparison works because the same threshold value is handed to SetPartialFit.
            if (!(record.smoothingType == FitFrontParams::MOVING_POLY && record.partialFit
                  && record.partialExtTolerance == threshold))
                SetPartialFit(fitParams, front, threshold);
        }
    } else if (FitDataAt(fitParams, front).partialFit) {
        // A partial setting that came in with the record must not shape the fit of a front that
        // grew along its whole length.
        ClearPartialFit(fitParams, front);
    }

    if (closed)
        return FitClosedFront(front, fitParams, newWork, oldWork, extWork);
    // Only open fronts are refined afterwards. The count test protects the pairing of points and
    // extensions, and it runs whether or not the fit succeeded.
    const bool ok = FitOpenFront(front, fitParams, partial, threshold, newWork, oldWork, extWork);
    if (newWork.Count() > 5 && newWork.Count() == extWork.Count())
        RefineWithPartners(newWork, oldWork, extWork);
    return ok;
}

bool FlawFront::FitClosedFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                               List<double>& extWork)
{
    switch (FitDataAt(fitParams, front).smoothingType) {
    case FitFrontParams::CUBIC_SPLINE:
        CubicSplineFit(front, fitParams, newWork, oldWork, extWork, true);
        return true;
    case FitFrontParams::MOVING_POLY:
        MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, true);
        return true;
    case FitFrontParams::NOFIT_EXTRAP:
    case FitFrontParams::NOFIT_NOEXTRAP:
        newWork = newPoints[front];
        oldWork = oldPoints[front];
        extWork = extensions[front];
        return true;
    default:
        break;
    }
    // A polynomial cannot close a loop: closed fronts take the Hermite fit.
    HermitianFit(front, newWork, oldWork, extWork);
    // The quality is negative when no fit can be made or when a fitted point falls behind its old
    // position. Zero, for lists of unequal length, still passes.
    if (HermitianFitQuality(front) >= 0.0)
        return true;
    if (!autoAdjust) {
        Warn("Front fitting failed");
        return false;
    }
    Warn("Poor fit for default Hermitian; switch to moving poly");
    newWork.Clear();
    oldWork.Clear();
    // The last numbers are the polynomial order 2 and the window range 5, as in the fallbacks of
    // open fronts; the argument before them is 0 here and 1 there.
    SwitchToMovingPoly(fitParams, front, 0, 2, 5, autoAdjust);
    return MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, true);
}

bool FlawFront::FitOpenFront(int front, FitParamList& fitParams, bool partial, double threshold,
                             List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    switch (FitDataAt(fitParams, front).smoothingType) {
    case FitFrontParams::FIXED_ORDER_POLY:
        return FixedOrderFront(front, fitParams, partial, threshold, newWork, oldWork, extWork);
    case FitFrontParams::KINK_EXTEN_POLY:
        KinkExtenFit(front, fitParams, newWork, oldWork, extWork);
        return true;
    case FitFrontParams::MULTIPLE_POLY:
        return MultiplePolyFront(front, fitParams, newWork, oldWork, extWork);
    case FitFrontParams::CUBIC_SPLINE:
        CubicSplineFit(front, fitParams, newWork, oldWork, extWork, false);
        return true;
    case FitFrontParams::MOVING_POLY:
        return MovingPolyFront(front, fitParams, partial, threshold, newWork, oldWork, extWork);
    default:   // the unfitted kinds, and HERMITIAN on an open front
        extWork = extensions[front];
        return NoFitFront(front, fitParams, newWork, oldWork, extWork);
    }
}

// Tries up to four fits in turn: the one asked for, a reset single polynomial, a moving
// polynomial, and a moving polynomial with a higher partial threshold.
bool FlawFront::FixedOrderFront(int front, FitParamList& fitParams, bool partial, double threshold,
                                List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    bool ok = FixedOrderPolyFit(front, fitParams, newWork, oldWork, extWork);
    if (!ok && !autoAdjust) {
        Warn("Front fitting failed");
        return false;
    }
    // A failure that gets here implies autoAdjust, as the test above has returned otherwise. An
    // order of 3 goes straight to the moving polynomial.
    if (!ok && FitDataAt(fitParams, front).polyOrder != 3) {
        Warn("Poor fit for single poly; retrying");
        ResetSinglePoly(fitParams, front);
        ok = FixedOrderPolyFit(front, fitParams, newWork, oldWork, extWork);
    }
    if (!ok) {
        Warn("Poor fit for single poly; switch to moving poly");
        if (!partial)
            SwitchToMovingPoly(fitParams, front, 1, 2, 5, autoAdjust);
        if (MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, false))
            return true;
        // The last attempt treats more of the front as hardly grown: a threshold of 0.02 becomes
        // 0.1.
        AdjustPartialFit(fitParams, front, 5.0 * threshold);
        return MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, false);
    }
    const FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    if (FixedOrderFitQuality(front, record.polyOrder, record.discardFirst, record.discardLast) < 0.0) {
        Warn("Poor fit for fixed order poly");
        // A poor but completed fit is accepted with the warning when settings may not be adjusted,
        // and counts as a failure when they may.
        return !autoAdjust;
    }
    return true;
}

bool FlawFront::MultiplePolyFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                                  List<double>& extWork)
{
    const FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    // A ratio that gives no piece length counts as too few points.
    const int divisor = record.multiPolyRatio + 2;
    bool ok = false;
    // A polynomial of order p needs p + 1 points per piece. With ratio 3 the divisor is 5, and 22
    // extensions give 22 / 5 = 4: enough for order 3, too few for order 4. The first test also
    // prevents a division by zero at ratio -2.
    if (divisor <= 0 || extensions[front].Count() / divisor < record.polyOrder + 1) {
        Warn("Insufficient points for multiple poly; switch to moving poly");
        SwitchToMovingPoly(fitParams, front, 1, 2, 5, autoAdjust);
        ok = MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, false);
    } else {
        ok = MultiplePolyFit(front, fitParams, newWork, oldWork, extWork);
    }
    if (!ok)
        Warn("Front fitting failed");
    return ok;
}

bool FlawFront::MovingPolyFront(int front, FitParamList& fitParams, bool partial, double threshold,
                                List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    bool ok = MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, false);
    if (!ok && partial) {
        newWork.Clear();
        oldWork.Clear();
        AdjustPartialFit(fitParams, front, threshold);
        ok = MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, false);
    }
    if (!ok && autoAdjust) {
        const FitFrontParams::FitData& record = FitDataAt(fitParams, front);
        // Keeps the polynomial order and changes only the window, so a fit that failed with range
        // 5 is repeated with 25.
        SwitchToMovingPoly(fitParams, front, 1, record.polyOrder, WiderWindow(record.movingPolyRange), autoAdjust);
        ok = MovingPolyFitFront(front, fitParams, newWork, oldWork, extWork, false);
    }
    if (!ok)
        Warn("Front fitting failed");
    return ok;
}

} // namespace ZTools
