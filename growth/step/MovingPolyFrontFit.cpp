/*
 * Smooths the new points of a crack front with a moving polynomial fit and carries the ends of an
 * open front on past the model surface. MovingPolyFitFront drives the work: it copies the front's
 * lists, repairs stalled and kinked points, cuts the ends, fits, pairs the points with the old
 * front again and then closes the front or extrapolates its two ends. New points, old points and
 * extensions belong together by index, so a step that cuts or inserts in one list must keep the
 * others in line or be followed by a new matching. One threshold, from the extension statistics or
 * the fit record, tells grown points from stalled ones throughout.
 */
#include "growth/step/FlawFront.h"

#include "base/PolyFit3D.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <utility>

namespace ZTools {

namespace {

// Angle tolerances of the kink-angle repairs, radians.
constexpr double kHalfDegree = 0.00873;
constexpr double kFifteenDegrees = 0.2618;
constexpr double kThirtyDegrees = 0.5236;

// The parallel lists may differ in length, so the loops run only over the indices that all of them
// have.
int ParallelCount(int a, int b, int c) { return std::min(a, std::min(b, c)); }

// Keeps the entries from first up to, but not including, stop. Both bounds are limited to the
// list, so one shorter than its companions is cut without reading past its end.
template <class T>
void KeepIndexRange(List<T>& list, int first, int stop)
{
    List<T> kept;
    for (int i = std::max(first, 0); i < std::min(stop, list.Count()); ++i)
        kept.Append(list[i]);
    list = kept;
}

// Zero counts as positive, so a product with this sign keeps its magnitude.
double AngleSign(double value) { return value < 0.0 ? -1.0 : 1.0; }

} // namespace

// The fit itself replaces points one for one and leaves their number alone; values is only handed
// on to RemoveReversals.
void FlawFront::MovingPolyFit(List<Trivex>& points, List<double>& values, int order, int range, bool report)
{
    const int d = std::max(1, order);
    // Order 2 with range 3 gives w = 4 and so windows of up to 6 points.
    const int w = std::max(range, d + 2);
    // The removal sits inside the condition, so report switches the removal itself and not just
    // the message. With report false the points keep their number and indices.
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
    // A polynomial of order d can pass through d + 1 points exactly, so a window that small would
    // smooth nothing and a short front stays as it is.
    if (size > d + 1) {
        const List<Trivex> original = points;
        for (int j = 0; j < count; ++j) {
            // The window is centred on j and pushed inwards at the ends. With 20 points and size
            // 6, j = 10 starts at 7, j = 1 at 0 and j = 19 at 14.
            const int first = std::clamp(j - size / 2, 0, count - size);
            List<Trivex> window;
            for (int k = first; k < first + size; ++k)
                window.Append(original[k]);
            const PolyFit3D curve(d, window, 0, 0, false);
            // The point's place in the window becomes the curve parameter: j = 10 in a window from
            // 7 to 12 gives 3 / 5 = 0.6. When the fit fails, the point keeps its original
            // position.
            if (curve.Fitted())
                points[j] = curve.Evaluate(static_cast<double>(j - first) / (size - 1));
        }
    }
    // Smoothing can itself put points out of order, hence a second removal after the fit.
    if (report && RemoveReversals(points, values, false) > 1)
        Warn("Moving poly fit point reversals removed");
}

void FlawFront::FillIsolatedStalled(List<Trivex>& newPts, const List<Trivex>& oldPts, List<double>& ext, double thr)
{
    const int n = ParallelCount(newPts.Count(), oldPts.Count(), ext.Count());
    for (int b = 1; b + 1 < n; ++b) {
        if (!(ext[b] < thr && ext[b - 1] >= thr && ext[b + 1] >= thr))
            continue;
        // The mean is taken of the growth vectors, and the extension is the length of that mean,
        // so that it agrees with the distance the point really moved.
        const Trivex growth = ((newPts[b - 1] - oldPts[b - 1]) + (newPts[b + 1] - oldPts[b + 1])) / 2.0;
        newPts[b] = oldPts[b] + growth;
        ext[b] = growth.Length();
    }
    // With three points, each end would be judged by the opposite end; with fewer, the indices
    // would leave the lists.
    if (n < 4)
        return;
    // Evens out an end that differs from both of its neighbours, whether it is the stalled one or
    // the growing one. A neighbour at 0.4 gives the end 0.2 in either case. Only the extension
    // changes, not the point.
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
        // Growth counts as isolated only with two stalled points on each side, which is why the
        // loop leaves out two points at either end.
        if (ext[b] < thr || ext[b - 2] >= thr || ext[b - 1] >= thr || ext[b + 1] >= thr || ext[b + 2] >= thr)
            continue;
        newPts[b] = oldPts[b];
        // Both neighbours lie below thr, so their mean does too and the point counts as stalled
        // from here on.
        ext[b] = (ext[b - 1] + ext[b + 1]) / 2.0;
    }
}

void FlawFront::SmoothKinkAngles(List<double>& angles, const List<Basis>& bases, List<Trivex>& newPts,
                                 const List<Trivex>& oldPts, const List<double>& ext, double thr, bool partial) const
{
    const int n = std::min(ParallelCount(angles.Count(), bases.Count(), newPts.Count()),
                           std::min(oldPts.Count(), ext.Count()));
    // A new point follows from its angle, so each changed angle must be followed by this call or
    // the two would disagree.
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
    // A full fit has only its two ends repaired; the inner points and the template limits concern
    // partial fits.
    if (!partial)
        return;
    for (int i = 1; i + 1 < n; ++i) {
        if (!small(i) && small(i - 1) && small(i + 1)) {
            angles[i] = (angles[i - 1] + angles[i + 1]) / 2.0;
            recompute(i);
        } else if (std::fabs(angles[i]) > kThirtyDegrees && std::fabs(angles[i + 1]) > kThirtyDegrees &&
                   AngleSign(angles[i]) != AngleSign(angles[i + 1])) {
            // Strong neighbouring kinks to opposite sides would cross or fold the front. Angles of
            // 0.8 and -0.6 become 0.4 and -0.3, and the next pass of the loop already works with
            // the halved value.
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
        // Comparing with the old angle limits the recomputation to points whose angle changed; the
        // rest keep the positions that earlier repairs gave them.
        const double before = angles[i];
        // With thr 0.1, radius 1 and an angle of 0.3, an extension of 0.05 gives 0, one of 0.4
        // gives half a degree and one of 0.8 gives 0.15.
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

// Counts the unbroken run of stalled points from index 0 and then the run of good ones behind it.
// The lists must therefore start at the end of the front that is being examined.
FlawFront::StalledRun FlawFront::CountLeadingStalled(const List<Trivex>& newPts, const List<Trivex>& oldPts,
                                                     const List<Basis>& bases, double scale, double thr,
                                                     const List<double>& ext)
{
    StalledRun run;
    const int n = std::min(ParallelCount(newPts.Count(), oldPts.Count(), bases.Count()), ext.Count());
    // A point is bad when its extension is within thr, or when it moved more than thr in a
    // direction over about 84 degrees away from kink-free growth (cosine below 0.1). A move within
    // thr is too short to judge by direction and passes.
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
        // The change is made in place, so a point set to 0 here counts as a zero neighbour for the
        // next one.
        if (ext[i - 1] == 0.0 && ext[i + 1] == 0.0 && ext[i] <= thr)
            ext[i] = 0.0;
        if (ext[i] > thr)
            growing.Append(ext[i]);
    }
    if (growing.Count() == 0)
        return;
    growing.Sort([](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); });
    // For an even count this is the upper of the two middle values: 0.1, 0.2, 0.3 and 0.4 give
    // 0.3.
    const double median = growing[growing.Count() / 2];

    // The places are collected before anything is moved, since the smoothing below rewrites
    // extensions and would otherwise affect which later points qualify.
    List<int> transitions;
    for (int j = 1; j + 1 < n; ++j) {
        const double before = ext[j - 1], at = ext[j], after = ext[j + 1];
        // With thr 0.1 and median 0.3, the extensions 0, 0.05, 0.5 mark the middle point as the
        // jump from stalled to strongly grown. The last two cases catch a point that grew a little
        // right beside one that did not grow at all.
        if ((before <= thr && at <= thr && after > median) || (after <= thr && at <= thr && before > median) ||
            (before <= 0.0 && at > 0.0 && after >= thr) || (after <= 0.0 && at > 0.0 && before >= thr))
            transitions.Append(j);
    }
    for (int j : transitions) {
        // Well away from the ends, eleven points are fitted and the middle seven replaced. The
        // parameter 0.5 + 0.1 k is the place of point j + k among them: k = -3 gives 0.2, the
        // third of the eleven.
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

// Returns false for a negative front index or when no points remain. An open front with a full fit
// must also pass the end checks at the bottom, while closed and partial fronts are accepted
// without them.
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
    // A tenth of the second smallest extension, so one unusually small value does not set the
    // threshold: 0.2 gives 0.02. A partial fit uses the record's tolerance instead, limited to
    // half the template radius.
    double thr = 0.1 * stats.secondSmallest;
    if (partial) {
        thr = record.partialExtTolerance;
        if (templateRadius > 0.0 && templateRadius / 2.0 < thr)
            thr = templateRadius / 2.0;
    }

    // The repairs come before the fit because a single bad point would pull on every window that
    // contains it. The kink repair comes last of the three, as it rebuilds points from the
    // extensions the other two may have changed.
    FillIsolatedStalled(newWork, oldWork, extWork, thr);
    ResetIsolatedGrowth(newWork, oldWork, extWork, thr);
    SmoothKinkAngles(angles, bases, newWork, oldWork, extWork, thr, partial);

    const int d0 = record.discardFirst;
    const int d1 = record.discardLast;
    // The length has to be taken before the cut, as the other lists are cut by the original
    // indices. With 20 points, 2 dropped in front and 1 behind, the range kept is 2 to 18 and stop
    // is 19.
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
    // A window of even size reaches one point further back than forward, 3 against 2 for size 6.
    // Fitting an open front again in reverse order balances that, at the price of a second
    // smoothing.
    if (!closed) {
        newWork.Reverse();
        extWork.Reverse();
        MovingPolyFit(newWork, extWork, record.polyOrder, record.movingPolyRange, true);
        newWork.Reverse();
        extWork.Reverse();
    }
    // The fit moved the points and may have dropped some as reversals, so the old points and
    // extensions no longer fit them index by index until this matching.
    MatchOldPoints(front, newWork, oldWork, thr);
    // The extensions of the smoothed points, one per point, as the matching measured them.
    extWork = fitExtensions[front];

    if (partial) {
        for (int j = 0; j < newWork.Count() && j < oldWork.Count() && j < extWork.Count(); ++j) {
            const Basis basis = LocalBasisAt(newWork[j]);
            const Trivex ahead = NewPointFromKink(0.0, basis, oldWork[j], stats.secondLargest);
            if (newWork[j].Distance(oldWork[j]) <= thr)
                continue;
            // A cosine below 0.05 means the point moved at more than about 87 degrees to kink-free
            // growth.
            if (Dot((newWork[j] - oldWork[j]).Normalized(), (ahead - oldWork[j]).Normalized()) >= 0.05)
                continue;
            // Moved against the local growth direction.
            extWork[j] = 0.0;
            // An end has no neighbours on both sides and goes back to its old point. An inner
            // point takes the middle of its neighbours, the one before it having been corrected
            // already.
            const bool atEnd = j == 0 || j == newWork.Count() - 1;
            newWork[j] = atEnd ? oldWork[j] : (newWork[j - 1] + newWork[j + 1]) / 2.0;
        }
    }

    if (closed) {
        if (newWork.Count() > 10) {
            // The moving windows do not wrap around, so the first point was smoothed from one side
            // only. This extra fit runs across the joint, and with report false it removes no
            // points, which keeps index 4 valid.
            List<Trivex> joint = ClosingJoint(newWork);
            List<double> noValues;
            MovingPolyFit(joint, noValues, 2, 5, false);
            newWork[0] = joint[4];
        }
        CloseFitLists(newWork, oldWork, extWork);
        StoreFitResult(front, newWork, oldWork, extWork);
    } else {
        // Both amounts go into the record only after both ends are done, so the second call still
        // reads the record as the first one did.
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
    // The front is good only when both ends lie outside the model by more than a tenth of the
    // surface tolerance.
    return !IsInsideOrNear(newWork[0], surfaceTol / 10.0) && !IsInsideOrNear(newWork[-1], surfaceTol / 10.0);
}

// Estimates where the point at which the old front leaves the model has grown to, together with
// the outward direction there. Without a result the caller is left with plain extrapolation, so
// each doubtful case gives up instead of guessing.
std::optional<FlawFront::GrownEnd> FlawFront::GrownFrontEnd(int front, const List<Trivex>& newWork, int end) const
{
    const int count = newWork.Count();
    if (count < 3 || front < 0 || front >= frontPoints.Count() || front >= frontSegments.Count())
        return std::nullopt;
    const List<FrontGeomSegment>& segments = frontSegments[front];
    const int segmentCount = std::min(segments.Count(), frontPoints[front].Count() - 1);
    if (segmentCount <= 0)
        return std::nullopt;
    const bool closed = front < frontClosed.Count() && frontClosed[front];
    // The three points nearest the end, their feet on the old front and the
    // feet's places along it (segment index plus curve parameter).
    Trivex grown[3], feet[3];
    double places[3];
    for (int k = 0; k < 3; ++k) {
        grown[k] = newWork[end == 0 ? k : count - 1 - k];
        int search = front, segment = -1;
        double dist = 0.0, t = 0.0;
        ClosestFrontPlace(grown[k], search, segment, dist, feet[k], t);
        // The search may end on another front, whose places could not be compared with those of
        // this one.
        if (search != front || segment < 0)
            return std::nullopt;
        // Segment 3 with t = 0.25 becomes 3.25, so places can be compared and stepped along the
        // whole front.
        places[k] = segment + t;
    }
    const double spacing = feet[0].Distance(feet[1]);
    if (!(spacing > 0.0) || places[0] == places[1])
        return std::nullopt;
    const double tolerance = 1e-6 * spacing;
    // The walk has to start inside the model, or there would be no crossing from inside to outside
    // to narrow down.
    if (!IsInsideOrNear(feet[0], tolerance))
        return std::nullopt;
    // Walk the old front from the first foot away from the others to where it
    // leaves the model, over at most three spacings.
    const double direction = places[0] > places[1] ? 1.0 : -1.0;
    const auto placeAt = [&](double u) {
        // The second fmod is needed because the first keeps the sign: with 6 segments, u = -0.25
        // wraps to 5.75.
        if (closed)
            u = std::fmod(std::fmod(u, segmentCount) + segmentCount, segmentCount);
        // At the far end of an open front, u = 6 of 6 segments would name a seventh segment; the
        // limits turn it into segment 5 with t = 1.
        const int segment = std::clamp(static_cast<int>(std::floor(u)), 0, segmentCount - 1);
        return std::pair<int, double>(segment, std::clamp(u - segment, 0.0, 1.0));
    };
    const auto pointAt = [&](double u) {
        const auto [segment, t] = placeAt(u);
        return segments[segment].curve.Evaluate(t);
    };
    constexpr int kStepsPerSegment = 8;
    double inside = places[0];
    double outside = inside;
    double walked = 0.0;
    Trivex previous = feet[0];
    bool left = false;
    bool atEnd = false;
    // Goes in eighths of a segment. From place 0.4 towards the start of an open front it tries
    // 0.275, 0.15 and 0.025, then stops at 0.
    for (int k = 1; k <= 3 * kStepsPerSegment * segmentCount && walked <= 3.0 * spacing && !atEnd; ++k) {
        double u = places[0] + direction * k / kStepsPerSegment;
        // An open front that ends on the surface leaves the model at its end.
        if (!closed && (u <= 0.0 || u >= segmentCount)) {
            u = u <= 0.0 ? 0.0 : segmentCount;
            atEnd = true;
            if (PointClass(pointAt(u), 1e-3 * spacing) != GeoSearchTree::Inside) {
                // Equal bounds skip the bisection below: the end of the front is itself the exit.
                inside = outside = u;
                left = true;
            }
            break;
        }
        const Trivex p = pointAt(u);
        walked += p.Distance(previous);
        previous = p;
        if (!IsInsideOrNear(p, tolerance)) {
            outside = u;
            left = true;
            break;
        }
        inside = u;
    }
    if (!left)
        return std::nullopt;
    // Each halving keeps one bound inside and one outside. Forty of them shrink an eighth of a
    // segment to about 1e-13, and the inside bound is the one used.
    for (int k = 0; k < 40 && outside != inside; ++k) {
        const double middle = 0.5 * (inside + outside);
        (IsInsideOrNear(pointAt(middle), tolerance) ? inside : outside) = middle;
    }
    const auto [segment, t] = placeAt(inside);
    const Trivex exitPoint = segments[segment].curve.Evaluate(t);
    const Trivex outward = (segments[segment].curve.Tangent(t) * direction).Normalized();
    // The extension there: the line through the points' extensions against
    // their distance along the old front from the exit.
    double place = exitPoint.Distance(feet[0]);
    // Sums for a least-squares line of extension against distance. Distances 1, 2, 3 with
    // extensions 0.3, 0.4, 0.5 give det 6, slope 0.1 and an extension of 0.2 at the exit.
    double sumS = 0.0, sumE = 0.0, sumSS = 0.0, sumSE = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            place += feet[k].Distance(feet[k - 1]);
        const double extension = grown[k].Distance(feet[k]);
        sumS += place;
        sumE += extension;
        sumSS += place * place;
        sumSE += place * extension;
    }
    const double det = 3.0 * sumSS - sumS * sumS;
    if (!(det > 0.0))
        return std::nullopt;
    const double slope = (3.0 * sumSE - sumS * sumE) / det;
    // A steep line can fall below zero at the exit; the limit keeps the front from growing
    // backwards there.
    const double extension = std::max(0.0, (sumE - slope * sumS) / 3.0);
    const Trivex growth = LocalBasisAt(exitPoint).rows[0];
    // A growth direction that opposes the way the end point really moved cannot be used to place
    // the exit.
    if (Dot(growth, grown[0] - feet[0]) <= 0.0)
        return std::nullopt;
    return GrownEnd {exitPoint + growth * extension, outward};
}

// Serves both ends with the same code by counting indices from the end in question. Points added
// at one end therefore do not disturb the work on the other.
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
        // The window is filled from the end inwards, as CountLeadingStalled expects. With 8 points
        // and a range of 5, n is 4 and up to 5 points are taken.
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
        // After this repair the end still goes through the extrapolation below, whereas a longer
        // stalled stretch returns early.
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

    // The straight line through the kept end points of a front that turns towards the
    // surface (a semi-ellipse meeting it) leaves along their chord, tilted outwards, and
    // with the end points discarded it starts far from the surface: alone it lengthens
    // the crack along the surface by much more than it grew. The point the old front's
    // end grows to holds the new front to the surface where the SIFs put it.
    const std::optional<GrownEnd> surfaceEnd = GrownFrontEnd(front, newWork, end);
    // The grown surface point had to be found before this call, because afterwards the outermost
    // point may be an extrapolated one and not part of the fitted front.
    const bool added = atStart ? ExtrapolateStart(newWork, record, used, true) : ExtrapolateEnd(newWork, record, used, true);
    if (added) {
        // The added point repeats the extension and basis of its neighbour so that these lists
        // grow along with the points.
        if (extWork.Count() > 0)
            atStart ? extWork.Insert(0, extWork[0]) : extWork.Append(extWork[-1]);
        if (bases.Count() > 0)
            atStart ? bases.Insert(0, bases[0]) : bases.Append(bases[-1]);
    }
    // It goes between the extrapolated end and the first kept point, and the
    // extrapolated end goes on from it the way the old front leaves the model.
    const int outer = atStart ? 0 : newWork.Count() - 1;
    const int inner = atStart ? 1 : newWork.Count() - 2;
    // The surface point is used only if it lies ahead of the inner point and closer to it than the
    // extrapolated end. Otherwise inserting it would make the front double back.
    if (surfaceEnd && newWork.Count() >= 2 &&
        Dot(surfaceEnd->point - newWork[inner], newWork[outer] - newWork[inner]) > 0.0 &&
        surfaceEnd->point.Distance(newWork[inner]) < newWork[outer].Distance(newWork[inner])) {
        // The new end goes as far beyond the surface point as the extrapolated one was from it. It
        // is taken only if it clears the model; if not, the extrapolated end stays.
        const Trivex beyond = surfaceEnd->point + surfaceEnd->outward * surfaceEnd->point.Distance(newWork[outer]);
        if (!IsInsideOrNear(beyond, surfaceTol))
            newWork[outer] = beyond;
        newWork.Insert(atStart ? 1 : newWork.Count() - 1, surfaceEnd->point);
        if (extWork.Count() > 0)
            extWork.Insert(atStart ? 1 : extWork.Count() - 1, extWork[atStart ? 0 : -1]);
        if (bases.Count() > 0)
            bases.Insert(atStart ? 1 : bases.Count() - 1, bases[atStart ? 0 : -1]);
    }
    SmoothEnd(newWork, end);
    // The old front's end moves onto the same straight line, by the amount in the record.
    const int oldBefore = oldWork.Count();
    double oldAmount = 0.0;
    const bool oldAdded =
        atStart ? ExtrapolateStart(oldWork, record, oldAmount, false) : ExtrapolateEnd(oldWork, record, oldAmount, false);
    // When only the new front gained an end point, the old end is doubled to give that point a
    // partner.
    if (added && !oldAdded && oldBefore > 0)
        atStart ? oldWork.Insert(0, oldWork[0]) : oldWork.Append(oldWork[-1]);
}

} // namespace ZTools
