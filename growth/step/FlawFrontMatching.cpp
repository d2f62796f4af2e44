/*
 * Pairs the points of a fitted front with their closest places on the old front and keeps the
 * resulting lists per front. MatchOldPoints stores the points and partners, then
 * RecomputeFitExtensions derives extensions and local bases from them and may move stored points
 * back, so the corrected lists are fetched with TakeFitResult. The rest cuts windows from the list
 * ends and looks, in a common plane, for an end where the new front crosses an earlier one.
 */
#include "growth/step/FlawFront.h"

#include "geometry/GeoSearchTree.h"
#include "geometry/PolygonPlane.h"

#include <algorithm>

namespace ZTools {

namespace {

// Makes the per-front list hold an entry for the front.
template <class T>
List<T>& FrontListEntry(List<List<T>>& perFront, int front)
{
    // The front must not be negative: no entry would be added, and index -1 means the last entry
    // elsewhere in this code. The callers return on a negative front first.
    while (perFront.Count() <= front)
        perFront.AppendDefault();
    return perFront[front];
}

bool IsClosedList(const List<Trivex>& points)
{
    // Closed means that the first point is repeated exactly at the end; a single point would equal
    // itself, hence the count test.
    return points.Count() > 1 && points[0] == points[-1];
}

// The first count points, or the last count in list order.
List<Trivex> EndWindowOf(const List<Trivex>& points, bool fromEnd, int count)
{
    List<Trivex> window;
    FlawFront::EndPoints(points, fromEnd, count, window);
    return window;
}

bool WindowSegmentsCross(const List<Trivex>& first, const List<Trivex>& second)
{
    for (int i = 0; i + 1 < first.Count(); ++i)
        for (int k = 0; k + 1 < second.Count(); ++k)
            if (FlawFront::SegmentsIntersect(first[i], first[i + 1], second[k], second[k + 1]))
                return true;
    return false;
}

} // namespace

// May shorten newPts, always together with oldOut. Corrections made by RecomputeFitExtensions
// reach only the stored lists, not these two arguments.
void FlawFront::MatchOldPoints(int front, List<Trivex>& newPts, List<Trivex>& oldOut, double thr)
{
    oldOut.Clear();
    int search = front >= 0 && front < frontPoints.Count() ? front : -1;
    for (const Trivex& point : newPts) {
        int segment = -1;
        double dist = 0.0;
        Trivex foot;
        ClosestFrontPoint(point, search, segment, dist, foot);
        oldOut.Append(foot);
    }
    // An end extrapolated beyond the old front finds the old front's end twice; the
    // outer pair is dropped when the inner new point already lies outside the model.
    if (newPts.Count() > 3 && oldOut[0] == oldOut[1] && PointClass(newPts[1], 1e-8) == GeoSearchTree::Outside) {
        newPts.RemoveAt(0);
        oldOut.RemoveAt(0);
    }
    if (newPts.Count() > 3 && oldOut[-1] == oldOut[-2] &&
        PointClass(newPts[-2], 1e-8) == GeoSearchTree::Outside) {
        newPts.RemoveLast();
        oldOut.RemoveLast();
    }
    // Without a front number the pairing is only handed back and nothing is stored.
    if (front < 0)
        return;
    FrontListEntry(fitNewPoints, front) = newPts;
    FrontListEntry(fitOldPoints, front) = oldOut;
    RecomputeFitExtensions(front, thr);
}

void FlawFront::StoreFitResult(int front, const List<Trivex>& newPts, const List<Trivex>& oldPts,
                               const List<double>& ext)
{
    if (front < 0)
        return;
    FrontListEntry(fitNewPoints, front) = newPts;
    FrontListEntry(fitOldPoints, front) = oldPts;
    FrontListEntry(fitExtensions, front) = ext;
    // Lists of unequal length are reported but stay stored.
    if (newPts.Count() != oldPts.Count() || newPts.Count() != ext.Count())
        Warn("Error during fitting");
}

void FlawFront::TakeFitResult(int front, List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork) const
{
    newWork = front >= 0 && front < fitNewPoints.Count() ? fitNewPoints[front] : List<Trivex>();
    oldWork = front >= 0 && front < fitOldPoints.Count() ? fitOldPoints[front] : List<Trivex>();
    extWork = front >= 0 && front < fitExtensions.Count() ? fitExtensions[front] : List<double>();
}

List<Trivex> FlawFront::ClosingJoint(const List<Trivex>& points)
{
    List<Trivex> joint;
    // For 12 points the joint is 8, 9, 10, 11, 0, 1, 2, 3, so its middle four are the two points
    // on either side of the closure. Fewer than eight points would make the two runs overlap.
    for (int k = points.Count() - 4; k < points.Count(); ++k)
        joint.Append(points[k]);
    for (int k = 0; k < 4; ++k)
        joint.Append(points[k]);
    return joint;
}

void FlawFront::CloseFitLists(List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    // newWork must not be empty. Each list that has entries grows by one, so lists of equal length
    // stay paired.
    newWork.Append(newWork[0]);
    if (oldWork.Count() > 0)
        oldWork.Append(oldWork[0]);
    if (extWork.Count() > 0)
        extWork.Append(extWork[0]);
}

void FlawFront::RecomputeFitExtensions(int front, double thr)
{
    if (front < 0)
        return;
    List<Trivex>& moved = FrontListEntry(fitNewPoints, front);
    const List<Trivex>& partners = FrontListEntry(fitOldPoints, front);
    if (moved.Count() != partners.Count()) {
        Warn("Inconsistent points on old and new fronts");
        return;
    }
    // The extensions held before this call are used for looking ahead, since the new value of the
    // next point is not known yet. They may differ in number from the points, hence the check on i
    // + 1.
    const List<double> previous = FrontListEntry(fitExtensions, front);
    const int count = moved.Count();
    List<double> values;
    List<Basis> bases;
    for (int i = 0; i < count; ++i) {
        const double gap = moved[i].Distance(partners[i]);
        double value = 0.0;
        // A point that hardly moved takes a share of its neighbours' growth so that the
        // extension does not drop to zero inside a growing stretch.
        if (gap > thr)
            value = gap;
        else if (i > 0 && values[-1] > thr)
            value = values[-1] / 2.0;
        else if (i < count - 2 && i + 1 < previous.Count() && previous[i + 1] > thr)
            value = previous[i + 1] / 2.0;
        else if (i > 0 && values[-1] > 0.0)
            value = values[-1];
        else
            moved[i] = partners[i];
        const Basis basis = LocalBasisAt(partners[i]);
        bases.Append(basis);
        if (value > 0.0 && PointBehind(partners[i], moved[i], basis, thr)) {
            value = 0.0;
            moved[i] = partners[i];
        }
        values.Append(value);
    }
    FrontListEntry(fitBases, front) = bases;
    FrontListEntry(fitExtensions, front) = values;
}

Basis FlawFront::LocalBasisAt(const Trivex& point) const
{
    int front = -1;
    int segment = -1;
    double dist = 0.0;
    double t = 0.0;
    Trivex foot;
    ClosestFrontPlace(point, front, segment, dist, foot, t);
    Basis basis;
    if (front < 0 || segment < 0)
        return basis;
    const Trivex tangent = frontSegments[front][segment].curve.Tangent(t).Normalized();
    const Trivex normal = front < segmentNormals.Count() && segment < segmentNormals[front].Count()
                              ? segmentNormals[front][segment]
                              : Trivex();
    // The rows are the direction across both others, the segment normal and the tangent at the
    // foot, in this order. A point for which no segment is found gets a default basis.
    basis.rows[0] = Cross(tangent, normal).Normalized();
    basis.rows[1] = normal;
    basis.rows[2] = tangent;
    return basis;
}

bool FlawFront::PointBehind(const Trivex& oldPt, const Trivex& newPt, const Basis& basis, double thr)
{
    const Trivex ahead = NewPointFromKink(0.0, basis, oldPt, 1000.0 * thr);
    // If either point coincides with the old one there is no direction to compare, and the point
    // counts as not behind. The probe length scales with thr, so a thr of zero gives it no length.
    if (ahead == oldPt || newPt == oldPt)
        return false;
    return Dot((newPt - oldPt).Normalized(), (ahead - oldPt).Normalized()) < 0.0;
}

void FlawFront::EndPoints(const List<Trivex>& points, bool fromEnd, int count, List<Trivex>& window)
{
    // Cleared before points is read, so window must be a different list. Ten points and count 3
    // from the end give 7, 8 and 9 in list order, which puts the outermost point last.
    window.Clear();
    const int n = std::min(std::max(count, 0), points.Count());
    const int first = fromEnd ? points.Count() - n : 0;
    for (int i = first; i < first + n; ++i)
        window.Append(points[i]);
}

// Returns 0 for a crossing at the start, 1 for one at the end and -1 for none or when the test
// does not apply; the start is reported first if both cross.
int FlawFront::FindEndIntersection(int front, const List<Trivex>& newPts, const List<Trivex>& oldPts,
                                   double tol) const
{
    int currentIndex = front;
    if (front < 0 || front >= frontPoints.Count()) {
        if (frontPoints.Count() != 1)
            return -1;
        currentIndex = 0;
    }
    List<Trivex> current = frontPoints[currentIndex];
    if (newPts.Count() == 0 || oldPts.Count() == 0 || current.Count() == 0)
        return -1;
    // The current front may run the other way, and its ends must match those of the old points for
    // the windows to lie side by side. Only the local copy is reversed.
    if (oldPts[0].Distance(current[0]) > oldPts[0].Distance(current[-1]))
        current.Reverse();
    if (IsClosedList(newPts) || IsClosedList(oldPts) || IsClosedList(current))
        return -1;

    // A quarter of the list, at most 10 points: 39 gives 9 and 16 gives 4. FrontsCross wants four
    // points in each window, so a list of fewer than 16 points is never found to cross.
    const auto windowSize = [](int count) { return count >= 40 ? 10 : count / 4; };
    const int newSize = windowSize(newPts.Count());
    const int oldSize = windowSize(oldPts.Count());
    const int currentSize = std::min(current.Count() / 4, 5);
    for (int end = 0; end < 2; ++end) {
        const bool fromEnd = end == 1;
        const Trivex& newEnd = fromEnd ? newPts[-1] : newPts[0];
        const Trivex& oldEnd = fromEnd ? oldPts[-1] : oldPts[0];
        if (newEnd.Distance(oldEnd) <= tol)
            continue;
        if (FrontsCross(EndWindowOf(newPts, fromEnd, newSize), EndWindowOf(oldPts, fromEnd, oldSize),
                        EndWindowOf(current, fromEnd, currentSize)))
            return end;
    }
    return -1;
}

bool FlawFront::FrontsCross(const List<Trivex>& newWin, const List<Trivex>& oldWin, const List<Trivex>& curWin)
{
    if (newWin.Count() < 4 || oldWin.Count() < 4 || curWin.Count() < 4)
        return false;
    PolygonPlane plane;
    // The current front does not help to define the plane but is taken into it, so that all three
    // windows are compared in the same plane. Crossings between the old and current windows are
    // not looked for.
    plane.points.AppendAll(newWin);
    plane.points.AppendAll(oldWin);
    const List<Trivex> flatNew = InPlane(plane, newWin);
    const List<Trivex> flatOld = InPlane(plane, oldWin);
    const List<Trivex> flatCurrent = InPlane(plane, curWin);
    return WindowSegmentsCross(flatNew, flatOld) || WindowSegmentsCross(flatNew, flatCurrent);
}

} // namespace ZTools
