/*
 * Joins growing crack fronts that cross into one front, or closes a single front that crosses
 * itself. MergeFronts drives it: OrderFronts lines the checked fronts up as a chain,
 * FindIntersections notes where one jumps to a later one, WalkChain follows the jumps and
 * FitMergedFront smooths and lengthens the result. CloseSingleFront handles a lone front,
 * MergePartly a set with too few crossings. Results stay in the members, cleared at the start of a
 * run. Points, old points and normals run in parallel, so a change of order or length in one has
 * to be matched in the others.
 */
#include "gui/dialogs/growth/FrontMerge.h"

#include "base/PolyFit3D.h"
#include "geometry/PolygonPlane.h"
#include "growth/step/FlawFront.h"

#include <algorithm>
#include <cmath>

using ZTools::Basis;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using PointLists = List<List<Trivex>>;

namespace {

// Length of the first few segments; a number beyond the end takes the whole line. For points at 0,
// 1, 3 and 6, two segments give 3. Fewer than two points give 0.
double MergePolylineLength(const List<Trivex>& points, int segments)
{
    double length = 0.0;
    for (int k = 1; k < points.Count() && k <= segments; ++k)
        length += points[k].Distance(points[k - 1]);
    return length;
}

/// The front normal at a point: the second axis of its basis. A front whose
/// bases fall short of its points lends the last one it has.
Trivex NormalAt(const List<Basis>& bases, int k)
{
    if (bases.Count() == 0)
        return Trivex(0.0, 0.0, 0.0);
    return bases[std::min(k, bases.Count() - 1)].rows[1];
}

// The old point belonging to grown point k. Without old points the grown one stands in, which
// means no growth there; a shorter old front lends its last point, so k = 7 with 5 old points
// gives old point 4.
Trivex OldAt(const List<Trivex>& old, const List<Trivex>& grown, int k)
{
    if (old.Count() == 0)
        return grown[k];
    return old[std::min(k, old.Count() - 1)];
}

template <class T>
List<T> Reversed(List<T> list)
{
    list.Reverse();
    return list;
}

/// Extension of an end's line in units of its three-point span, for a
/// length fraction of the whole front; a span of no length extends by 0.
double EndParameter(double fraction, double length, double span)
{
    // A fraction of 0.05 of a length of 40 is 2; over a span of 4 that is 0.5, half a span beyond
    // the end.
    return span > 0.0 ? fraction * length / span : 0.0;
}

} // namespace

void FrontMerge::Fronts::Append(const List<Trivex>& grown, const List<Trivex>& old, const List<Basis>& basis)
{
    newPoints.Append(grown);
    oldPoints.Append(old);
    bases.Append(basis);
}

void FrontMerge::Fronts::Clear()
{
    newPoints.Clear();
    oldPoints.Clear();
    bases.Clear();
}

void FrontMerge::Crossings::Clear()
{
    fronts.Clear();
    jumps.Clear();
    points.Clear();
}

// MergeFronts calls this first, so a run that returns false leaves no merged points of an earlier
// run behind.
void FrontMerge::ClearMergeData()
{
    intersection_points.Clear();
    merge_fit_pts.Clear();
    merge_old_pts.Clear();
    merge_frt_norm.Clear();
    front_merge_index.Clear();
    front_merge_order.Clear();
    not_merged_frt_id.Clear();
    not_merged_fit_pts.Clear();
    not_merged_old_pts.Clear();
    not_merged_norms.Clear();
    front_skipped.Clear();
    second_non_merging = false;
}

// Returns the position of the crossing along p, 0 at p0 and 1 at p1, or nothing. For p from (0,0)
// to (4,0) and q from (1,-1) to (1,3), d1 x d2 is 16, so t = 4 * 16 / 256 = 0.25 and the crossing
// is (1,0).
std::optional<double> FrontMerge::SegmentCrossing(const Trivex& p0, const Trivex& p1, const Trivex& q0,
                                                  const Trivex& q1)
{
    if ((q0.x < std::min(p0.x, p1.x) && q1.x < std::min(p0.x, p1.x)) ||
        (q0.x > std::max(p0.x, p1.x) && q1.x > std::max(p0.x, p1.x)) ||
        (q0.y < std::min(p0.y, p1.y) && q1.y < std::min(p0.y, p1.y)) ||
        (q0.y > std::max(p0.y, p1.y) && q1.y > std::max(p0.y, p1.y)))
        return std::nullopt;
    const Trivex d1 = p1 - p0;
    const Trivex d2 = q1 - q0;
    const Trivex w = q0 - p0;
    const Trivex c = d1.Cross(d2);
    const double cc = c.LengthSquared();
    // The first test wants both lines in one plane and is exact; points sharing one z pass, as c
    // then has no x or y part and w no z part. The second drops parallel segments and those of no
    // length, which would divide by almost zero below. Overlapping parallel segments thus count as
    // not crossing.
    if (w.Dot(c) != 0.0 || std::sqrt(cc) < 1e-15)
        return std::nullopt;
    const double t = w.Cross(d2).Dot(c) / cc;
    // The crossing must lie on both segments: the box test alone lets the
    // line of q hit p beyond q's ends.
    const double s = w.Cross(d1).Dot(c) / cc;
    if (t < 0.0 || t > 1.0 || s < 0.0 || s > 1.0)
        return std::nullopt;
    return t;
}

// Point on a straight line fitted to three points, with t = 0 at a and 1 at c by the distance
// along them; other t extrapolate. Points at 0, 1 and 4 get the parameters 0, 0.25 and 1. If all
// three coincide, even parameters avoid a division by zero.
Trivex FrontMerge::LinePoint(const Trivex& a, const Trivex& b, const Trivex& c, double t)
{
    const double first = a.Distance(b);
    const double total = first + b.Distance(c);
    const List<double> parameters =
        total > 0.0 ? List<double>{0.0, first / total, 1.0} : List<double>{0.0, 0.5, 1.0};
    const ZTools::PolyFit3D line(1, parameters, List<Trivex>{a, b, c});
    return line.Evaluate(t);
}

// Slides a window along the line and replaces the points in it by values of a polynomial fitted to
// them. The number of points stays the same, which callers need to keep old points and normals in
// step.
List<Trivex> FrontMerge::MovingPolySmooth(const List<Trivex>& points, int order)
{
    List<Trivex> smoothed = points;
    const int count = smoothed.Count();
    const int p = std::max(order, 1);
    int window = count <= 150 ? 10 : 25;
    // Below 10 points the window is 0 or 1, so the first part has at most p + 1 points and the
    // loop stops at once: short lists come back unchanged. With 8 points and order 3, m is 4.
    if (count < window)
        window = count / 5;
    for (int s = 0; s < count - p; ++s) {
        // A part has window + p points until the end of the line cuts it short. 100 points of
        // order 3 give 13 points at s = 0 and 5 at s = 95, the last part fitted.
        const int last = std::min(s + window + p - 1, count - 1);
        const int m = last - s + 1;
        // A polynomial of order p can pass through p + 1 points exactly, so such a part would not
        // be smoothed, and later parts are no larger.
        if (m <= p + 1)
            break;
        List<Trivex> part;
        // The part is read from the smoothed list, so earlier windows influence later fits and the
        // result depends on the direction of travel.
        for (int k = s; k <= last; ++k)
            part.Append(smoothed[k]);
        const ZTools::PolyFit3D fit(p, part, 0, 0, false);
        if (!fit.Fitted())
            continue;
        for (int k = 0; k < m; ++k)
            smoothed[s + k] = fit.Evaluate(double(k) / (m - 1));
    }
    return smoothed;
}

List<Trivex> FrontMerge::SplineResample(const List<Trivex>& points)
{
    List<Trivex> resampled = points;
    ZTools::FlawFront::CubicSplineResample(resampled);
    return resampled;
}

// The middle pass runs backwards to balance the direction of the moving window. Two reversals
// restore the first order, so old points and normals still match by index.
List<Trivex> FrontMerge::SmoothClosedFront(const List<Trivex>& points, const FrontMergeSettings& settings)
{
    List<Trivex> smoothed = MovingPolySmooth(points, settings.poly_order);
    smoothed = MovingPolySmooth(Reversed(smoothed), settings.poly_order);
    return MovingPolySmooth(Reversed(smoothed), settings.poly_order);
}

// Drops the discarded ends, fits in three passes as SmoothClosedFront does, and adds one point at
// each end. With moving polynomials, 20 points and a discard of 2 keep points 2 to 17, and these
// 16 become 18. Fewer than three fitted points are returned without added ends.
List<Trivex> FrontMerge::FitMergedFront(const List<Trivex>& points, const FrontMergeSettings& settings)
{
    List<Trivex> kept;
    if (settings.discard > 0 && points.Count() > settings.discard + 10) {
        for (int k = settings.discard; k < points.Count() - settings.discard; ++k)
            kept.Append(points[k]);
    } else {
        kept = points;
    }
    auto fit = [&settings](const List<Trivex>& list) {
        return settings.fit_type == 4 ? SplineResample(list) : MovingPolySmooth(list, settings.poly_order);
    };
    List<Trivex> fitted = fit(kept);
    fitted = fit(Reversed(fitted));
    fitted = fit(Reversed(fitted));

    const int n = fitted.Count();
    if (n < 3)
        return fitted;
    // The extension is a percentage of the whole length in units of the span of the first three
    // points. With 5 %, length 40 and span 2, u is 1, so the line goes on by 2. The same u serves
    // both ends.
    const double u = EndParameter(settings.extrapolate / 100.0, MergePolylineLength(fitted, n),
                                  MergePolylineLength(fitted, 2));
    const Trivex start = LinePoint(fitted[0], fitted[1], fitted[2], -u);
    const Trivex end = LinePoint(fitted[n - 3], fitted[n - 2], fitted[n - 1], 1.0 + u);
    fitted.Insert(0, start);
    fitted.Append(end);
    return fitted;
}

bool FrontMerge::EndsInside(const ZTools::FlawFront& fitter, const List<Trivex>& points)
{
    const int m = points.Count();
    if (m < 2)
        return false;
    // The tolerance follows the point spacing: end segments of 1 and 2 give (0.2 + 0.4) * 0.5 =
    // 0.3. One end of class 1 or lower is enough for true.
    const double tolerance = (points[1].Distance(points[0]) / 5.0 + points[m - 1].Distance(points[m - 2]) / 5.0) * 0.5;
    return fitter.PointClass(points[0], tolerance) <= 1 || fitter.PointClass(points[m - 1], tolerance) <= 1;
}

// Arranges the fronts as a chain that starts at the leftmost end. On return, position i in fronts
// and in the plane points is front chain.indices[i], and chain.forward[i] is false where the last
// point leads. The indices passed in need one entry per front, in the same order.
PointLists FrontMerge::OrderFronts(Fronts& fronts, const List<int>& indices, Chain& chain)
{
    chain.indices.Clear();
    chain.forward.Clear();
    const int count = fronts.Count();
    PointLists plane;
    if (count == 0)
        return plane;

    ZTools::PolygonPlane polygon;
    const List<Trivex>& first = fronts.newPoints[0];
    const List<Trivex>& lastFront = fronts.newPoints[count - 1];
    if (first.Count() > 0)
        polygon.points.Append(first[0]);
    if (lastFront.Count() > 0) {
        // If the outer ends coincide, as in a closed front, the second point replaces the last, so
        // the polygon does not begin with one point twice. Index -1 is the last element.
        if (first.Count() > 1 && lastFront[-1] == first[0])
            polygon.points.Append(first[1]);
        else
            polygon.points.Append(lastFront[-1]);
    }
    for (const List<Trivex>& front : fronts.newPoints)
        polygon.points.AppendAll(front);
    Trivex normal;
    double offset = 0.0;
    polygon.Plane(normal, offset);
    for (const List<Trivex>& front : fronts.newPoints)
        plane.Append(ZTools::FlawFront::InPlane(polygon, front));

    // The extreme ends along the plane's first axis.
    int left = 0, leftEnd = 0, right = 0, rightEnd = 0;
    double leftU = plane[0].Count() > 0 ? plane[0][0].x : 0.0;
    double rightU = leftU;
    for (int f = 0; f < count; ++f) {
        const List<Trivex>& points = plane[f];
        if (points.Count() == 0)
            continue;
        for (int end : {0, points.Count() - 1}) {
            if (points[end].x < leftU) {
                leftU = points[end].x;
                left = f;
                leftEnd = end;
            }
            if (points[end].x > rightU) {
                rightU = points[end].x;
                right = f;
                rightEnd = end;
            }
        }
    }
    chain.indices.Append(indices[left]);
    chain.forward.Append(leftEnd == 0);
    // A lone front is not turned, even if forward is false.
    if (count == 1)
        return plane;
    if (count == 2 && left < right && leftEnd == 0 && rightEnd != 0) {
        chain.indices.Append(indices[right]);
        chain.forward.Append(true);
        return plane;
    }

    Fronts ordered;
    PointLists orderedPlane;
    List<bool> used;
    for (int f = 0; f < count; ++f)
        used.Append(false);
    // Adds front f to the chain, turning its points, old points, bases and plane points alike, so
    // that index k still means one point in all four.
    auto take = [&](int f, bool reverse) {
        used[f] = true;
        if (reverse) {
            ordered.Append(Reversed(fronts.newPoints[f]), Reversed(fronts.oldPoints[f]), Reversed(fronts.bases[f]));
            orderedPlane.Append(Reversed(plane[f]));
        } else {
            ordered.Append(fronts.newPoints[f], fronts.oldPoints[f], fronts.bases[f]);
            orderedPlane.Append(plane[f]);
        }
    };
    take(left, leftEnd != 0);
    // The second of two fronts has to finish at the rightmost end, so it is turned if that end is
    // its first point.
    if (count == 2 && right != left) {
        take(right, rightEnd == 0);
        chain.indices.Append(indices[right]);
        chain.forward.Append(rightEnd != 0);
    }
    // The rest (and the other of two fronts whose extreme ends lie on one
    // front) joins by the end nearest to the chain's last point.
    while (orderedPlane.Count() < count) {
        const Trivex tail = orderedPlane[-1].Count() > 0 ? orderedPlane[-1][-1] : Trivex(0.0, 0.0, 0.0);
        int best = -1;
        bool bestAtLast = false;
        double bestDistance = 1e32;
        for (int f = 0; f < count; ++f) {
            if (used[f])
                continue;
            // The first unused front is the fallback, so empty fronts are taken too and the loop
            // comes to an end.
            if (best < 0)
                best = f;
            const List<Trivex>& points = plane[f];
            if (points.Count() == 0)
                continue;
            const double toFirst = tail.Distance(points[0]);
            if (toFirst < bestDistance) {
                bestDistance = toFirst;
                best = f;
                bestAtLast = false;
            }
            const double toLast = tail.Distance(points[-1]);
            // A front nearest by its last point must be turned to go on from the tail. With the
            // tail at x = 5, a front from 9 to 6 is 4 and 1 away, so it is reversed to run from 6
            // to 9.
            if (toLast < bestDistance) {
                bestDistance = toLast;
                best = f;
                bestAtLast = true;
            }
        }
        take(best, bestAtLast);
        chain.indices.Append(indices[best]);
        chain.forward.Append(!bestAtLast);
    }
    // Assigned last, because take copies from the fronts in their first order.
    fronts = ordered;
    return orderedPlane;
}

// Searches in plane coordinates but records points in space. A hit is a jump from segment {n, d}
// to segment {i, j}. With several fronts, the search for front n stops at its first hit, so there
// are at most count - 1.
void FrontMerge::FindIntersections(const Fronts& fronts, const PointLists& plane, Crossings& crossings,
                                   List<Trivex>& found)
{
    const int count = plane.Count();
    auto record = [&](int n, int d, int i, int j, double t) {
        const List<Trivex>& grown = fronts.newPoints[n];
        // t is a fraction of the segment, so the value found in the plane also applies to the
        // segment in space. The point is taken on front n, not on front i.
        const Trivex point = grown[d] + (grown[d + 1] - grown[d]) * t;
        crossings.jumps.Set(UPair<int>{n, d}, UPair<int>{i, j});
        crossings.points.Set(UPair<int>{n, d}, point);
        crossings.fronts.Set(n, n);
        crossings.fronts.Set(i, i);
        found.Append(point);
    };
    if (count == 1) {
        const List<Trivex>& points = plane[0];
        const int n = points.Count();
        // A single front is searched outwards from its middle. With 10 points, a runs from 3 to 0
        // and b from 7 to 9, so the closest pair is segment 3-4 against 6-7, and neighbours
        // sharing a point are not compared.
        for (int a = n / 2 - 2; a >= 0; --a) {
            for (int b = n / 2 + 2; b < n; ++b) {
                const std::optional<double> t = SegmentCrossing(points[a], points[a + 1], points[b], points[b - 1]);
                if (t) {
                    record(0, a, 0, b, *t);
                    return;
                }
            }
        }
        return;
    }
    for (int n = 0; n + 1 < count; ++n) {
        bool hit = false;
        for (int d = 0; d + 1 < plane[n].Count() && !hit; ++d) {
            for (int i = n + 1; i < count && !hit; ++i) {
                for (int j = 0; j + 1 < plane[i].Count() && !hit; ++j) {
                    const std::optional<double> t =
                        SegmentCrossing(plane[n][d], plane[n][d + 1], plane[i][j], plane[i][j + 1]);
                    if (t) {
                        record(n, d, i, j, *t);
                        hit = true;
                    }
                }
            }
        }
    }
}

// Starts at the first point of the chain and changes fronts at the jumps. For a jump from {0, 7}
// to {1, 2} it collects points 0 to 6, replaces point 6 by the crossing and goes on at point 5 of
// front 1. Its three lists grow and shrink together.
FrontMerge::Walk FrontMerge::WalkChain(const Fronts& fronts, const Crossings& crossings)
{
    Walk walk;
    int front = 0;
    int k = 0;
    while (front < fronts.Count() && k < fronts.newPoints[front].Count()) {
        const List<Trivex>& grown = fronts.newPoints[front];
        const UPair<int> key{front, k};
        if (const UPair<int>* target = crossings.jumps.Find(key)) {
            if (walk.points.Count() > 0) {
                walk.points.RemoveLast();
                walk.old.RemoveLast();
                walk.normals.RemoveLast();
            }
            walk.points.Append(crossings.points.Get(key));
            walk.old.Append(OldAt(fronts.oldPoints[front], grown, k));
            walk.normals.Append(NormalAt(fronts.bases[front], k));
            // Jumps lead only to later fronts, so the walk ends.
            front = target->first;
            // Segment j ends at point j + 1; going on at j + 3 leaves out that point and the next,
            // which keeps a gap after the crossing. If the front is shorter, the walk ends there.
            k = target->second + 3;
            continue;
        }
        walk.points.Append(grown[k]);
        walk.old.Append(OldAt(fronts.oldPoints[front], grown, k));
        walk.normals.Append(NormalAt(fronts.bases[front], k));
        ++k;
    }
    return walk;
}

// The fit may have added a point at each end, so the first and last old points and normals are
// repeated: 20 walked points fitted to 22 get 22 old points.
void FrontMerge::TakeMergedFront(const List<Trivex>& fitted, Walk& walk)
{
    if (fitted.Count() > walk.old.Count() && walk.old.Count() > 0) {
        walk.old.Insert(0, walk.old[0]);
        walk.old.Append(walk.old[-1]);
        walk.normals.Insert(0, walk.normals[0]);
        walk.normals.Append(walk.normals[-1]);
    }
    merge_fit_pts = fitted;
    merge_old_pts = walk.old;
    merge_frt_norm = walk.normals;
}

// True means that the merge members hold a joined or closed front. False means no growing front,
// no crossing or too few points; the index lists and intersection points may be filled even then.
bool FrontMerge::MergeFronts(const ZTools::FlawFront& fitter, const ZTools::CheckList<double>& grow,
                             const FrontMergeSettings& settings)
{
    ClearMergeData();
    Fronts fronts;
    for (int f = 0; f < fitter.newPoints.Count(); ++f) {
        if (f < grow.Count() && grow.checks[f]) {
            fronts.Append(fitter.newPoints[f], fitter.oldPoints[f], fitter.pointBases[f]);
            front_merge_index.Append(f);
        } else {
            front_skipped.Append(f);
        }
    }
    if (fronts.Count() == 0)
        return false;

    Chain chain;
    const PointLists plane = OrderFronts(fronts, front_merge_index, chain);
    Crossings crossings;
    FindIntersections(fronts, plane, crossings, intersection_points);
    const int crossed = intersection_points.Count();
    if (crossed == 0)
        return false;
    if (fronts.Count() == 1)
        return CloseSingleFront(fronts, crossings, chain, settings);
    // A full merge needs a crossing with a later front for each front but the last. Three fronts
    // need two; with one crossing, MergePartly joins just the fronts involved.
    if (crossed < fronts.Count() - 1)
        return MergePartly(fitter, grow, chain, crossings, settings);

    Walk walk = WalkChain(fronts, crossings);
    if (walk.points.Count() == 0)
        return false;
    const List<Trivex> fitted = FitMergedFront(walk.points, settings);
    front_merge_index = chain.indices;
    front_merge_order = chain.forward;
    TakeMergedFront(fitted, walk);
    return true;
}

// Keeps the loop between the crossing segments and closes it. A jump from 3 to 20 takes points 4
// to 18, 15 in all; the tails and the crossing point are left out.
bool FrontMerge::CloseSingleFront(const Fronts& fronts, const Crossings& crossings, const Chain& chain,
                                  const FrontMergeSettings& settings)
{
    front_merge_order = chain.forward;
    const List<Trivex>& grown = fronts.newPoints[0];
    Walk walk;
    for (int k = 0; k < grown.Count(); ++k) {
        const UPair<int>* target = crossings.jumps.Find(UPair<int>{0, k});
        if (!target)
            continue;
        for (int m = k + 1; m < target->second - 1; ++m) {
            walk.points.Append(grown[m]);
            walk.old.Append(OldAt(fronts.oldPoints[0], grown, m));
            walk.normals.Append(NormalAt(fronts.bases[0], m));
        }
        break;
    }
    // Too few points of a loop to smooth and close.
    if (walk.points.Count() <= 5)
        return false;
    List<Trivex> closed = SmoothClosedFront(walk.points, settings);
    // The first point moves midway between its neighbours on the loop, the last and the second,
    // and is then repeated at the end, so 15 points become 16. Old points and normals repeat their
    // first entry to match.
    closed[0] = (closed[-1] + closed[1]) * 0.5;
    closed.Append(closed[0]);
    walk.old.Append(walk.old[0]);
    walk.normals.Append(walk.normals[0]);
    merge_fit_pts = closed;
    merge_old_pts = walk.old;
    merge_frt_norm = walk.normals;
    return true;
}

// Merges the crossing fronts and extends the first growing front left over. The crossings passed
// in serve only to pick the fronts: their positions refer to the longer chain, so ordering and
// search run again on the reduced set.
bool FrontMerge::MergePartly(const ZTools::FlawFront& fitter, const ZTools::CheckList<double>& grow,
                             const Chain& chain, const Crossings& first, const FrontMergeSettings& settings)
{
    // The fronts that cross, by their index in the newest step.
    List<bool> crossing;
    for (int f = 0; f < fitter.newPoints.Count(); ++f)
        crossing.Append(false);
    for (int position = 0; position < chain.indices.Count(); ++position)
        if (first.fronts.Contains(position))
            crossing[chain.indices[position]] = true;

    Fronts fronts;
    front_merge_index.Clear();
    intersection_points.Clear();
    List<int> stepIndex;
    for (int f = 0; f < fitter.newPoints.Count(); ++f) {
        if (!crossing[f])
            continue;
        // For now the list holds positions in the reduced set, and stepIndex leads back to the
        // step. Crossing fronts 1 and 4 give stepIndex {1, 4}, so a chain {1, 0} ends as
        // front_merge_index {4, 1}.
        front_merge_index.Append(stepIndex.Count());
        stepIndex.Append(f);
        fronts.Append(fitter.newPoints[f], fitter.oldPoints[f], fitter.pointBases[f]);
    }
    Chain reduced;
    const PointLists plane = OrderFronts(fronts, front_merge_index, reduced);
    Crossings crossings;
    FindIntersections(fronts, plane, crossings, intersection_points);
    Walk walk = WalkChain(fronts, crossings);
    if (walk.points.Count() == 0)
        return false;
    const List<Trivex> fitted = FitMergedFront(walk.points, settings);
    front_merge_index.Clear();
    for (int position : reduced.indices)
        front_merge_index.Append(stepIndex[position]);
    front_merge_order = reduced.forward;

    for (int f = 0; f < fitter.newPoints.Count(); ++f) {
        if (crossing[f] || f >= grow.Count() || !grow.checks[f])
            continue;
        // The members have room for one front that did not merge. A second one raises the flag and
        // ends the loop; the merge still succeeds.
        if (not_merged_frt_id.Count() > 0) {
            second_non_merging = true;
            break;
        }
        ExtendNotMerged(fitter, f, settings);
    }
    TakeMergedFront(fitted, walk);
    return true;
}

// Smooths the front that met no other and lengthens it at both ends. The members first take the
// plain points, so an early return still leaves old points and normals in place.
void FrontMerge::ExtendNotMerged(const ZTools::FlawFront& fitter, int front, const FrontMergeSettings& settings)
{
    not_merged_frt_id.Append(front);
    const List<Trivex>& grown = fitter.newPoints[front];
    not_merged_fit_pts = grown;
    not_merged_old_pts = fitter.oldPoints[front];
    not_merged_norms.Clear();
    for (int k = 0; k < grown.Count(); ++k)
        not_merged_norms.Append(NormalAt(fitter.pointBases[front], k));

    const int discard = settings.discard;
    List<Trivex> points;
    if (discard > 0 && grown.Count() > discard + 10) {
        for (int k = discard; k < grown.Count() - discard; ++k)
            points.Append(grown[k]);
    } else {
        points = grown;
    }
    List<Trivex> smoothed = MovingPolySmooth(points, settings.poly_order);
    if (smoothed.Count() < 3) {
        not_merged_fit_pts = smoothed;
        return;
    }
    // The discard count is added to the percentage, and the sum is doubled: discard 2 and
    // extrapolation 5 give 0.14. With length 50 and span 2, u becomes 3.5.
    const double fraction = (discard > 0 ? 2.0 * discard + 2.0 * settings.extrapolate : 2.0 * settings.extrapolate) /
                            100.0;
    const double u = EndParameter(fraction, MergePolylineLength(points, points.Count()),
                                  MergePolylineLength(points, 2));
    auto checkOutside = [&fitter](const Trivex& p) {
        // Any class but 3 logs a warning; the point is still used.
        if (fitter.PointClass(p, 1e-6) != 3)
            ZTools::FlawFront::Warn("Need to extrapolate more");
    };
    {
        // These are copies, since the insertions shift the list. The discarded points are replaced
        // by evenly spaced ones on the end line: with discard 2 and u = 3 they lie at -1 and -2,
        // and the end at -3.
        const Trivex a = smoothed[0], b = smoothed[1], c = smoothed[2];
        for (int k = 1; k <= discard; ++k)
            smoothed.Insert(0, LinePoint(a, b, c, -u * k / (discard + 1)));
        const Trivex end = LinePoint(a, b, c, -u);
        checkOutside(end);
        smoothed.Insert(0, end);
    }
    {
        // Counted again, as the list has grown at its start. From 20 grown points and discard 2,
        // the total becomes 16 + 2 * 3 = 22.
        const int n = smoothed.Count();
        const Trivex a = smoothed[n - 3], b = smoothed[n - 2], c = smoothed[n - 1];
        for (int k = 1; k <= discard; ++k)
            smoothed.Append(LinePoint(a, b, c, 1.0 + u * k / (discard + 1)));
        const Trivex end = LinePoint(a, b, c, 1.0 + u);
        checkOutside(end);
        smoothed.Append(end);
    }
    not_merged_fit_pts = smoothed;

    // The old front gets one point at each end from its own end lines, with the same u in units of
    // its own spans, so 20 old points become 22. Fewer than three get no added ends.
    List<Trivex> old = MovingPolySmooth(not_merged_old_pts, settings.poly_order);
    if (old.Count() >= 3) {
        const int n = old.Count();
        const Trivex start = LinePoint(old[0], old[1], old[2], -u);
        const Trivex end = LinePoint(old[n - 3], old[n - 2], old[n - 1], 1.0 + u);
        old.Insert(0, start);
        old.Append(end);
    }
    not_merged_old_pts = old;
    if (not_merged_norms.Count() > 0) {
        // Repeating the end normals covers the added end points, so 20 normals also become 22.
        not_merged_norms.Insert(0, not_merged_norms[0]);
        not_merged_norms.Append(not_merged_norms[-1]);
    }
}
