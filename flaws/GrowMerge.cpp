/*
 * Joins several open crack fronts of a prior flaw into one new front and has the surface between
 * them triangulated. GrowMergeFronts drives the work: it checks the merge description, lets
 * MergedFrontPoints thin the given points into new vertices, strings the prior fronts together in
 * joining order, passes both lists to the triangulation and relaxes the result. New vertex ids
 * come from one counter that starts at the grown flaw's next free id. The checks on the merge
 * description all run before the grown flaw is touched.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "flaws/FlawGrowth.h"
#include "flaws/FrontMergeData.h"
#include "geometry/BSpline3D.h"
#include "geometry/GeoSearchTree.h"

namespace ZTools::FlawGrowth {

namespace {

constexpr int kMerged = 0;
constexpr int kMergeFailed = 3;
/// Cosine of a turn of about 15 degrees: sharper bends are followed point by point.
constexpr double kStraightCosine = 0.966;

void MergeWarning(const char* message)
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(message));
}

/// Cosine of the turn at b between the segments a-b and b-c.
double TurnCosine(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return (b - a).Normalized().Dot((c - b).Normalized());
}

/// The points at one and two thirds of a spline through the points.
UPair<Trivex> SplineThirds(const List<Trivex>& points)
{
    const BSpline3D spline(points, true);
    return UPair<Trivex>{spline.Evaluate(1.0 / 3.0), spline.Evaluate(2.0 / 3.0)};
}

UPair<Trivex> ChordThirds(const Trivex& a, const Trivex& b)
{
    return UPair<Trivex>{(2.0 * a + b) / 3.0, (a + 2.0 * b) / 3.0};
}

List<Trivex> PointRun(const List<Trivex>& points, int from, int count)
{
    List<Trivex> run;
    for (int i = from; i < from + count; ++i)
        run.Append(points[i]);
    return run;
}

/// The merged fronts in joining order with their directions; false (with a
/// warning) when an index or the index map does not fit the prior flaw.
bool MergedOrder(const FlawGeometry& prior, const FrontMergeData& merge, List<int>& order, List<bool>& forward)
{
    order = merge.front_merge_index;
    forward = merge.front_merge_order;
    bool valid = order.Count() > 0 && forward.Count() == order.Count();
    for (int index : order)
        valid = valid && index >= 0 && index < prior.fronts.Count();
    // Two fronts that are both marked as reversed also swap places: indices {4, 2} become {2, 4},
    // still both reversed. order[0] then names the other front, and that is the one looked up in
    // the index map below.
    if (valid && forward.Count() == 2 && !forward[0] && !forward[1]) {
        order.Reverse();
        forward.Reverse();
    }
    // order[0] can be read only once the list is known to hold something. GrowMergeFronts later
    // takes the new front's index from this same map entry without testing it, so a missing or
    // negative one has to be caught here.
    if (valid) {
        const int* mapped = merge.frontIndexMap.Find(order[0]);
        valid = mapped != nullptr && *mapped >= 0;
    }
    if (!valid)
        MergeWarning("Invalid front index in the merge description");
    return valid;
}

/// False, with a warning, when two merged fronts that follow each other do
/// not join end to end as given: the end of the one lies farther from the
/// start of the next than a reversal of either would bring them, and the
/// surface grown between the joined fronts and the new front would fold.
bool JoinEndToEnd(const List<List<FrontPoint>>& parts, const List<int>& order)
{
    for (int k = 1; k < parts.Count(); ++k) {
        const List<FrontPoint>& before = parts[k - 1];
        const List<FrontPoint>& after = parts[k];
        if (before.Count() == 0 || after.Count() == 0)
            continue;
        // Example: one front runs along a line from 0 to 10 and the next is given from 20 to 11.
        // The gap is 10, while reversing the second would leave only 1, so the pair is refused.
        // Equal distances pass.
        const double gap = before[-1].position.Distance(after[0].position);
        if (gap > before[-1].position.Distance(after[-1].position)
            || gap > before[0].position.Distance(after[0].position)) {
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Fronts %d and %d do not join end to end: front %d ends %g from "
                                                   "where front %d starts; front_merge_index gives the order in "
                                                   "which the fronts join, front_merge_order which of them run "
                                                   "reversed"),
                order[k - 1], order[k], order[k - 1], gap, order[k]);
            return false;
        }
    }
    return true;
}

/// False, with a warning, when the new front of an open merge runs from the
/// end of the joined fronts back to their start.
bool FitPointsFollowTheFronts(const List<Trivex>& fit, const List<FrontPoint>& joined)
{
    if (fit.Count() < 2 || joined.Count() < 2)
        return true;
    const Trivex& start = joined[0].position;
    const Trivex& end = joined[-1].position;
    if (fit[0].Distance(start) <= fit[0].Distance(end))
        return true;
    Logger::Instance().Warning(
        TextCatalog::Instance().TranslateC("merge_fit_points run against the joined fronts: they start near "
                                           "(%g, %g, %g), where the joined fronts end; list them from near "
                                           "(%g, %g, %g)"),
        end.x, end.y, end.z, start.x, start.y, start.z);
    return false;
}

} // namespace

void MergedFrontPoints(const List<Trivex>& points, bool closed, int& nextVertexId, List<FrontPoint>& newPoints,
                       ThirdsTable& thirds)
{
    newPoints.Clear();
    thirds.Clear();
    const int n = points.Count();
    if (n == 0)
        return;
    List<double> cosine;
    for (int i = 0; i <= n; ++i)
        cosine.Append(1.0);
    for (int i = 1; i + 1 < n; ++i)
        cosine[i] = TurnCosine(points[i - 1], points[i], points[i + 1]);
    if (closed && n >= 3) {
        cosine[0] = TurnCosine(points[n - 2], points[0], points[1]);
        cosine[n - 1] = cosine[0];
        cosine[n] = cosine[1];
    }

    newPoints.Append(FrontPoint{nextVertexId++, points[0]});
    UPair<int> lastKey;
    UPair<Trivex> lastThirds;
    // Keeps every third point while the way ahead is nearly straight. On an open straight front
    // ten points keep 0, 3, 6 and 9; six points keep 0, 3 and 5, the last step being one of two.
    for (int s = 0; s < n - 1;) {
        int step = 1;
        UPair<Trivex> edgeThirds;
        // A bend at either of the next two points forces a single step, so that a corner becomes a
        // vertex instead of being skipped. A bend at s + 3 needs no test, since a step of three
        // lands on it.
        if (s >= n - 2 || cosine[s + 1] < kStraightCosine || cosine[s + 2] < kStraightCosine) {
            edgeThirds = ChordThirds(points[s], points[s + 1]);
        } else if (s + 3 < n) {
            step = 3;
            // The two skipped points serve as the thirds of the long edge. The edge that starts at
            // the first point and the one that ends at the last take theirs from a spline through
            // their four points instead.
            edgeThirds = s != 0 && s + 4 != n ? UPair<Trivex>{points[s + 1], points[s + 2]}
                                              : SplineThirds(PointRun(points, s, 4));
        } else if (s + 3 == n) {
            step = 2;
            edgeThirds = SplineThirds(PointRun(points, s, 3));
        } else {
            edgeThirds = ChordThirds(points[s], points[s + 1]);
        }
        lastKey = SortedPair(nextVertexId - 1, nextVertexId);
        lastThirds = edgeThirds;
        thirds.Set(lastKey, edgeThirds);
        newPoints.Append(FrontPoint{nextVertexId++, points[s + step]});
        s += step;
    }
    if (!closed || newPoints.Count() < 3)
        return;
    // The last edge was filed under a separate id for the repeated end point. It is refiled under
    // the first point's id and the spare id is given back: with ids 10 to 13, key (12, 13) becomes
    // (10, 12) and 13 is the next free id again.
    thirds.Remove(lastKey);
    newPoints[-1] = newPoints[0];
    thirds.Set(SortedPair(newPoints[-2].id, newPoints[0].id), lastThirds);
    --nextVertexId;
}

int GrowMergeFronts(const FlawGeometry& prior, const FrontMergeData& merge, GeoSearchTree& tree,
                    std::unique_ptr<FlawGeometry>& grown)
{
    if (!grown)
        return kMergeFailed;
    if (merge.front_merge_index.Count() + merge.front_not_merged.Count() + merge.front_skipped.Count()
        != prior.fronts.Count()) {
        MergeWarning("Inconsistent number of fronts");
        return kMergeFailed;
    }
    List<int> order;
    List<bool> forward;
    if (!MergedOrder(prior, merge, order, forward))
        return kMergeFailed;
    for (int index : order) {
        const List<int>& front = prior.fronts[index];
        if (front.Count() > 1 && front[0] == front[-1]) {
            MergeWarning("Cannot grow and merge when prior front is closed");
            return kMergeFailed;
        }
    }
    const List<Trivex>& fit = merge.merge_fit_points;
    const bool closed = fit.Count() > 1 && fit[0] == fit[-1];
    int next = grown->nextVertexId;
    const EdgeTable boundary = BoundaryEdges(*grown);
    List<FrontPoint> added;
    ThirdsTable thirds;
    MergedFrontPoints(fit, closed, next, added, thirds);

    List<List<FrontPoint>> parts;
    List<FrontPoint> old;
    for (int k = 0; k < order.Count(); ++k) {
        List<FrontPoint> part;
        for (int id : prior.fronts[order[k]])
            if (const Trivex* position = prior.vertices.Find(id))
                part.Append(FrontPoint{id, *position});
        if (!forward[k])
            part.Reverse();
        old.AppendAll(part);
        parts.Append(part);
    }
    if (old.Count() == 0) {
        MergeWarning("Invalid front index in the merge description");
        return kMergeFailed;
    }
    // Both direction checks need the fronts in joining order, so they must come before old is
    // reversed below. A closed new front has no start or end to compare and skips the second one.
    if (!JoinEndToEnd(parts, order) || (!closed && !FitPointsFollowTheFronts(fit, old)))
        return kMergeFailed;
    // A ring repeats its first point at the end. For an open band the old points are turned to run
    // against the new ones, so that the two lists together lead once round the gap between them.
    if (closed)
        old.Append(old[0]);
    else
        old.Reverse();

    const int frontIndex = merge.frontIndexMap.Get(order[0]);
    const bool assembled = closed
                               ? TriangulateRing(frontIndex, old, added, thirds, boundary, 0, 1.2, 0.8, next, *grown)
                               : TriangulateBand(frontIndex, old, added, thirds, boundary, 0, 1.2, 0.8, next, *grown);
    if (!assembled)
        return kMergeFailed;
    // The relaxed surface replaces the grown flaw, so no pointer or reference into the earlier one
    // may be used after this line.
    grown = RelaxSurface(*grown, tree, closed);
    return kMerged;
}

} // namespace ZTools::FlawGrowth
