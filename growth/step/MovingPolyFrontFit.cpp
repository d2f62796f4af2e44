#include "growth/step/FlawFront.h"

#include "base/PolyFit3D.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace ZTools {

namespace {

// Angle tolerances of the kink-angle repairs, radians.
constexpr double kHalfDegree = 0.00873;
constexpr double kFifteenDegrees = 0.2618;
constexpr double kThirtyDegrees = 0.5236;

int ParallelCount(int a, int b, int c) { return std::min(a, std::min(b, c)); }

template <class T>
void KeepIndexRange(List<T>& list, int first, int stop)
{
    List<T> kept;
    for (int i = std::max(first, 0); i < std::min(stop, list.Count()); ++i)
        kept.Append(list[i]);
    list = kept;
}

double AngleSign(double value) { return value < 0.0 ? -1.0 : 1.0; }

} // namespace

void FlawFront::MovingPolyFit(List<Trivex>& points, List<double>& values, int order, int range, bool report)
{
    const int d = std::max(1, order);
    const int w = std::max(range, d + 2);
    if (report && RemoveReversals(points, values, false) > 1) {
        std::cout << "front point reversals removed";
        if (d > 1)
            std::cout << "; try lower order polynomial if fit is bad";
        std::cout << '\n';
    }
    // Each point takes the value at its own place of a polynomial fitted to
    // the original points of a window around it. Fitting windows of points
    // already smoothed would smooth every point once per window it lies in
    // and shrink a curved front.
    const int count = points.Count();
    const int size = std::min(count, d + w);
    if (size > d + 1) {
        const List<Trivex> original = points;
        for (int j = 0; j < count; ++j) {
            const int first = std::clamp(j - size / 2, 0, count - size);
            List<Trivex> window;
            for (int k = first; k < first + size; ++k)
                window.Append(original[k]);
            const PolyFit3D curve(d, window, 0, 0, false);
            if (curve.Fitted())
                points[j] = curve.Evaluate(static_cast<double>(j - first) / (size - 1));
        }
    }
    if (report && RemoveReversals(points, values, false) > 1)
        Warn("Moving poly fit point reversals removed");
}

void FlawFront::FillIsolatedStalled(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr)
{
    const int n = ParallelCount(newPts.Count(), oldPts.Count(), ext.Count());
    for (int b = 1; b + 1 < n; ++b) {
        if (!(ext[b] < thr && ext[b - 1] >= thr && ext[b + 1] >= thr))
            continue;
        const Trivex growth = ((newPts[b - 1] - oldPts[b - 1]) + (newPts[b + 1] - oldPts[b + 1])) / 2.0;
        newPts[b] = oldPts[b] + growth;
        ext[b] = growth.Length();
    }
    if (n < 4)
        return;
    const auto evenEnd = [&](int end, int next, int after) {
        if ((ext[end] < thr && ext[next] >= thr && ext[after] >= thr) ||
            (ext[end] >= thr && ext[next] < thr && ext[after] < thr))
            ext[end] = ext[next] / 2.0;
    };
    evenEnd(0, 1, 2);
    evenEnd(n - 1, n - 2, n - 3);
}

void FlawFront::ResetIsolatedGrowth(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr)
{
    const int n = ParallelCount(newPts.Count(), oldPts.Count(), ext.Count());
    for (int b = 2; b + 2 < n; ++b) {
        if (ext[b] < thr || ext[b - 2] >= thr || ext[b - 1] >= thr || ext[b + 1] >= thr || ext[b + 2] >= thr)
            continue;
        newPts[b] = oldPts[b];
        ext[b] = (ext[b - 1] + ext[b + 1]) / 2.0;
    }
}

void FlawFront::SmoothKinkAngles(List<double>& angles, const List<Basis>& bases, List<Trivex>& newPts,
                                 const List<Trivex>& oldPts, const List<double>& ext, double thr, bool partial) const
{
    const int n = std::min(ParallelCount(angles.Count(), bases.Count(), newPts.Count()),
                           std::min(oldPts.Count(), ext.Count()));
    const auto recompute = [&](int i) { newPts[i] = NewPointFromKink(angles[i], bases[i], oldPts[i], ext[i]); };
    const auto small = [&](int i) { return std::fabs(angles[i]) < kHalfDegree; };
    if (n >= 3) {
        if (!small(0) && small(1) && small(2)) {
            angles[0] = angles[1];
            recompute(0);
        }
        if (!small(n - 1) && small(n - 2) && small(n - 3)) {
            angles[n - 1] = angles[n - 2];
            recompute(n - 1);
        }
    }
    if (!partial)
        return;
    for (int i = 1; i + 1 < n; ++i) {
        if (!small(i) && small(i - 1) && small(i + 1)) {
            angles[i] = (angles[i - 1] + angles[i + 1]) / 2.0;
            recompute(i);
        } else if (std::fabs(angles[i]) > kThirtyDegrees && std::fabs(angles[i + 1]) > kThirtyDegrees &&
                   AngleSign(angles[i]) != AngleSign(angles[i + 1])) {
            angles[i] /= 2.0;
            angles[i + 1] /= 2.0;
            recompute(i);
            recompute(i + 1);
        }
    }
    const double radius = templateRadius;
    if (radius <= 0.0)
        return;
    // Near the template size a point cannot kink far: its new point would leave the template.
    for (int i = 0; i < n; ++i) {
        const double before = angles[i];
        if (ext[i] <= thr)
            angles[i] = 0.0;
        else if (ext[i] <= radius / 2.0 && std::fabs(angles[i]) > kHalfDegree)
            angles[i] = kHalfDegree * AngleSign(angles[i]);
        else if (ext[i] <= radius && std::fabs(angles[i]) > kFifteenDegrees)
            angles[i] /= 2.0;
        if (angles[i] != before)
            recompute(i);
    }
}

FlawFront::StalledRun FlawFront::CountLeadingStalled(const List<Trivex>& newPts, const List<Trivex>& oldPts,
                                                     const List<Basis>& bases, double scale, double thr,
                                                     const List<double>& ext)
{
    StalledRun run;
    const int n = std::min(ParallelCount(newPts.Count(), oldPts.Count(), bases.Count()), ext.Count());
    const auto bad = [&](int k) {
        if (ext[k] <= thr)
            return true;
        if (newPts[k].Distance(oldPts[k]) <= thr)
            return false;
        const Trivex ahead = NewPointFromKink(0.0, bases[k], oldPts[k], scale);
        return Dot((newPts[k] - oldPts[k]).Normalized(), (ahead - oldPts[k]).Normalized()) < 0.1;
    };
    int k = 0;
    for (; k < n && bad(k); ++k) {
        ++run.leading;
        run.indices.Append(k);
    }
    for (; k < n && !bad(k); ++k)
        ++run.following;
    return run;
}

void FlawFront::SmoothTransitions(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr)
{
    const int n = ParallelCount(newPts.Count(), oldPts.Count(), ext.Count());
    List<double> growing;
    for (int i = 1; i + 1 < n; ++i) {
        if (ext[i - 1] == 0.0 && ext[i + 1] == 0.0 && ext[i] <= thr)
            ext[i] = 0.0;
        if (ext[i] > thr)
            growing.Append(ext[i]);
    }
    if (growing.Count() == 0)
        return;
    growing.Sort([](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); });
    const double median = growing[growing.Count() / 2];

    List<int> transitions;
    for (int j = 1; j + 1 < n; ++j) {
        const double before = ext[j - 1], at = ext[j], after = ext[j + 1];
        if ((before <= thr && at <= thr && after > median) || (after <= thr && at <= thr && before > median) ||
            (before <= 0.0 && at > 0.0 && after >= thr) || (after <= 0.0 && at > 0.0 && before >= thr))
            transitions.Append(j);
    }
    for (int j : transitions) {
        if (25 < j && j < n - 25) {
            List<Trivex> window;
            for (int k = j - 5; k <= j + 5; ++k)
                window.Append(newPts[k]);
            const PolyFit3D curve(2, window, 0, 0, false);
            for (int k = -3; k <= 3; ++k) {
                newPts[j + k] = curve.Evaluate(0.5 + 0.1 * k);
                ext[j + k] = newPts[j + k].Distance(oldPts[j + k]);
            }
        } else {
            const PolyFit3D curve(2, List<Trivex> {newPts[j - 1], newPts[j], newPts[j + 1]}, 0, 0, false);
            newPts[j] = curve.Evaluate(0.5);
            ext[j] = newPts[j].Distance(oldPts[j]);
        }
    }
}

bool FlawFront::MovingPolyFitFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                                   List<double>& extWork, bool closed)
{
    if (front < 0)
        return false;
    newWork = front < newPoints.Count() ? newPoints[front] : List<Trivex>();
    oldWork = front < oldPoints.Count() ? oldPoints[front] : List<Trivex>();
    extWork = front < extensions.Count() ? extensions[front] : List<double>();
    List<double> angles = front < kinkAngles.Count() ? kinkAngles[front] : List<double>();
    List<Basis> bases = front < pointBases.Count() ? pointBases[front] : List<Basis>();
    FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    const bool partial = record.partialFit;

    const ExtensionStatistics stats = ExtensionStats(extWork);
    double thr = 0.1 * stats.secondSmallest;
    if (partial) {
        thr = record.partialExtTolerance;
        if (templateRadius > 0.0 && templateRadius / 2.0 < thr)
            thr = templateRadius / 2.0;
    }

    FillIsolatedStalled(newWork, oldWork, extWork, thr);
    ResetIsolatedGrowth(newWork, oldWork, extWork, thr);
    SmoothKinkAngles(angles, bases, newWork, oldWork, extWork, thr, partial);

    const int d0 = record.discardFirst;
    const int d1 = record.discardLast;
    const int before = newWork.Count();
    DiscardEnds(newWork, d0, d1);
    if (newWork.Count() == 0)
        return false;
    if (d0 > 0 || d1 > 0) {
        // The lists along the new points are cut alike so that they stay parallel.
        const int stop = before - std::max(d1, 0);
        KeepIndexRange(extWork, d0, stop);
        KeepIndexRange(oldWork, d0, stop);
        KeepIndexRange(angles, d0, stop);
        KeepIndexRange(bases, d0, stop);
    }

    MovingPolyFit(newWork, extWork, record.polyOrder, record.movingPolyRange, true);
    if (!closed) {
        newWork.Reverse();
        extWork.Reverse();
        MovingPolyFit(newWork, extWork, record.polyOrder, record.movingPolyRange, true);
        newWork.Reverse();
        extWork.Reverse();
    }
    MatchOldPoints(front, newWork, oldWork, thr);
    // The extensions of the smoothed points, one per point, as the matching measured them.
    extWork = fitExtensions[front];

    if (partial) {
        for (int j = 0; j < newWork.Count() && j < oldWork.Count() && j < extWork.Count(); ++j) {
            const Basis basis = LocalBasisAt(newWork[j]);
            const Trivex ahead = NewPointFromKink(0.0, basis, oldWork[j], stats.secondLargest);
            if (newWork[j].Distance(oldWork[j]) <= thr)
                continue;
            if (Dot((newWork[j] - oldWork[j]).Normalized(), (ahead - oldWork[j]).Normalized()) >= 0.05)
                continue;
            // Moved against the local growth direction.
            extWork[j] = 0.0;
            const bool atEnd = j == 0 || j == newWork.Count() - 1;
            newWork[j] = atEnd ? oldWork[j] : (newWork[j - 1] + newWork[j + 1]) / 2.0;
        }
    }

    if (closed) {
        if (newWork.Count() > 10) {
            List<Trivex> joint = ClosingJoint(newWork);
            List<double> noValues;
            MovingPolyFit(joint, noValues, 2, 5, false);
            newWork[0] = joint[4];
        }
        CloseFitLists(newWork, oldWork, extWork);
        StoreFitResult(front, newWork, oldWork, extWork);
    } else {
        double usedStart = record.extrapFirst;
        double usedEnd = record.extrapLast;
        ExtrapolateMovingEnd(front, fitParams, newWork, oldWork, extWork, bases, angles, 0, thr,
                             stats.secondLargest, usedStart);
        ExtrapolateMovingEnd(front, fitParams, newWork, oldWork, extWork, bases, angles, 1, thr,
                             stats.secondLargest, usedEnd);
        FitFrontParams::FitData& stored = FitDataAt(fitParams, front);
        stored.extrapFirst = usedStart;
        stored.extrapLast = usedEnd;
        MatchOldPoints(front, newWork, oldWork, thr);
    }

    TakeFitResult(front, newWork, oldWork, extWork);
    SmoothTransitions(newWork, oldWork, extWork, thr);

    if (closed || partial)
        return true;
    if (FindEndIntersection(front, newWork, oldWork, 0.0) >= 0)
        return false;
    if (newWork.Count() == 0)
        return false;
    return !IsInsideOrNear(newWork[0], surfaceTol / 10.0) && !IsInsideOrNear(newWork[-1], surfaceTol / 10.0);
}

void FlawFront::ExtrapolateMovingEnd(int front, FitParamList& fitParams, List<Trivex>& newWork,
                                     List<Trivex>& oldWork, List<double>& extWork, List<Basis>& bases,
                                     const List<double>& angles, int end, double thr, double scale, double& used)
{
    const FitFrontParams::FitData record = FitDataAt(fitParams, front);
    const bool atStart = end == 0;
    const int count = newWork.Count();
    if (count == 0)
        return;
    // Index of the end point and of its inner neighbour, counted from the end.
    const auto at = [&](int fromEnd, int size) { return atStart ? fromEnd : size - 1 - fromEnd; };

    if (record.partialFit && extWork.Count() > 0 && extWork[at(0, extWork.Count())] <= thr) {
        const int n = std::min(count / 2, record.movingPolyRange);
        List<Trivex> windowNew, windowOld;
        List<Basis> windowBases;
        List<double> windowExt;
        for (int k = 0; k <= n; ++k) {
            if (k >= count || k >= oldWork.Count() || k >= bases.Count() || k >= extWork.Count())
                break;
            windowNew.Append(newWork[at(k, count)]);
            windowOld.Append(oldWork[at(k, oldWork.Count())]);
            windowBases.Append(bases[at(k, bases.Count())]);
            windowExt.Append(extWork[at(k, extWork.Count())]);
        }
        const StalledRun run = CountLeadingStalled(windowNew, windowOld, windowBases, scale, thr, windowExt);
        if (run.leading == 1 && run.indices[0] == 0 && angles.Count() > 1 && extWork.Count() > 1) {
            // A single stalled end point grows like its neighbour.
            newWork[at(0, count)] = NewPointFromKink(angles[at(1, angles.Count())], bases[at(0, bases.Count())],
                                                    oldWork[at(0, oldWork.Count())], extWork[at(1, extWork.Count())]);
        } else if (run.leading > 1) {
            // A stalled stretch at the end: the new front starts on the old front's extension.
            double oldAmount = 0.0;
            if (atStart)
                ExtrapolateStart(oldWork, record, oldAmount, true);
            else
                ExtrapolateEnd(oldWork, record, oldAmount, true);
            newWork[at(0, count)] = oldWork[at(0, oldWork.Count())];
            SmoothEnd(newWork, end);
            return;
        }
    }

    const bool added = atStart ? ExtrapolateStart(newWork, record, used, true) : ExtrapolateEnd(newWork, record, used, true);
    if (added) {
        if (extWork.Count() > 0)
            atStart ? extWork.Insert(0, extWork[0]) : extWork.Append(extWork[-1]);
        if (bases.Count() > 0)
            atStart ? bases.Insert(0, bases[0]) : bases.Append(bases[-1]);
    }
    SmoothEnd(newWork, end);
    // The old front's end moves onto the same straight line, by the amount in the record.
    const int oldBefore = oldWork.Count();
    double oldAmount = 0.0;
    const bool oldAdded =
        atStart ? ExtrapolateStart(oldWork, record, oldAmount, false) : ExtrapolateEnd(oldWork, record, oldAmount, false);
    if (added && !oldAdded && oldBefore > 0)
        atStart ? oldWork.Insert(0, oldWork[0]) : oldWork.Append(oldWork[-1]);
}

} // namespace ZTools
