#include "mesher/intersect/BezierClip.h"

#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezierCurve.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

const UPair<double> kNoRange{-1.0, -1.0};

// A point of an explicit control polygon: the parameter and the value.
struct Point2 {
    double x;
    double y;
};

// A convex polygon of three or four points, held in place.
template <class P>
struct Ring {
    P points[4];
    int count = 0;
};

template <class P>
Ring<P> RingOf(const P& a, const P& b, const P& c)
{
    return {{a, b, c, c}, 3};
}

template <class P>
Ring<P> RingOf(const P& a, const P& b, const P& c, const P& d)
{
    return {{a, b, c, d}, 4};
}

// The hull of four control points with equally spaced abscissae, counter-
// clockwise from q0. One body for the points in space (z unused) and the
// plain value pairs the clips make, so that both give the same polygon.
// Inlined into the clips, which run it on every plane a curve crosses.
template <class P>
[[gnu::always_inline]] inline Ring<P> HullRingOf(const P& q0, const P& q1, const P& q2, const P& q3)
{
    // Positive to the left of the direction from q0 to q3.
    auto left = [&](const P& q) {
        return -(q3.y - q0.y) * (q.x - q0.x) + (q3.x - q0.x) * (q.y - q0.y);
    };
    const double e = left(q1);
    const double c = left(q2);
    // Equally spaced abscissae: an inner point on the same side as the other
    // is a hull vertex exactly when it reaches beyond half of the other's offset.
    if (e >= 0.0 && c < 0.0)
        return RingOf(q0, q2, q3, q1);
    if (e >= 0.0) {
        if (e <= c)
            return e > c / 2.0 ? RingOf(q0, q3, q2, q1) : RingOf(q0, q3, q2);
        return c > e / 2.0 ? RingOf(q0, q3, q2, q1) : RingOf(q0, q3, q1);
    }
    if (c > 0.0)
        return RingOf(q0, q1, q3, q2);
    const double ae = std::abs(e);
    const double ac = std::abs(c);
    if (ae > ac)
        return ac > ae / 2.0 ? RingOf(q0, q1, q2, q3) : RingOf(q0, q1, q3);
    return ae > ac / 2.0 ? RingOf(q0, q1, q2, q3) : RingOf(q0, q2, q3);
}

// Where the edge p, q of a polygon meets y = 0 within eps, into the smallest
// and largest crossings so far. Every edge goes through the same steps, its
// tests kept as flags rather than early exits: the clips run this on every
// plane a curve crosses, and the exits' branches, which follow the signs of
// rounding-sized values, cost more than the steps they skip. A counted
// crossing of finite abscissae lies in [0, 1], so 2 and -1 stand for "none".
[[gnu::always_inline]] inline void EdgeCrossing(double px, double py, double qx, double qy, double eps, double& lo,
                                                double& hi)
{
    const double above = eps;
    const double below = -above;
    const bool straddles = ((py < above) & (qy > below)) | ((py > below) & (qy < above));
    const double rise = qy - py;
    // Divided whatever the flags: an edge not counted leaves its quotient unused.
    const double s = -py / rise;
    // The edge rises by eps or more (a rise that is not a number comes only
    // from an edge that does not straddle), and a crossing at the end vertex
    // is counted by the next edge.
    const bool counted = straddles & ((rise >= above) | (rise <= below)) & (s < 1.0);
    // Smallest and largest of all crossings: a root on a vertex whose value
    // is off zero by rounding can be counted by both of its edges, and
    // keeping only the last one would then hide the other true crossing.
    double x = px + s * (qx - px);
    x = x < 0.0 ? 0.0 : x;
    x = 1.0 < x ? 1.0 : x;
    const double first = counted ? x : 2.0;
    const double last = counted ? x : -1.0;
    lo = first < lo ? first : lo;
    hi = hi < last ? last : hi;
}

template <class P>
[[gnu::always_inline]] inline UPair<double> CrossingIntervalOf(const P* polygon, int n, double eps)
{
    double lo = 2.0;
    double hi = -1.0;
    for (int i = 0; i < n; ++i) {
        const P& p = polygon[i];
        const P& q = polygon[i + 1 < n ? i + 1 : 0];
        EdgeCrossing(p.x, p.y, q.x, q.y, eps, lo, hi);
    }
    return {lo > 1.0 ? -1.0 : lo, hi};
}

[[gnu::always_inline]] inline Ring<Point2> ExplicitRingOf(const double (&d)[4])
{
    return HullRingOf(Point2{0.0, d[0]}, Point2{1.0 / 3.0, d[1]}, Point2{2.0 / 3.0, d[2]}, Point2{1.0, d[3]});
}

// EdgeCrossing of the edges from p to q of two polygons side by side, one in
// each lane, for values of at most 1e300 and eps >= 0, giving its values to
// the bit, each step one of the processor's own comparisons, minimums and
// maximums. `pAbove` and `pBelow` are "p not less than eps" and "p not
// greater than -eps", the same for q: EdgeCrossing's straddle test negated.
// The rise is a number, so "flat" is |rise| < eps; a counted crossing is a
// number other than -0 (px is +0 or more, and +0 + -0 is +0), so the clamps
// may take it as their first operand. An edge not counted gives a NaN (all
// bits set), which the minimum and maximum pass over for the limit so far, as
// EdgeCrossing's 2 and -1 are.
[[gnu::always_inline]] inline void EdgeCrossingInLanes(__m128d px, __m128d py, __m128d pAbove, __m128d pBelow,
                                                       __m128d qx, __m128d qy, __m128d qAbove, __m128d qBelow,
                                                       __m128d above, __m128d& lo, __m128d& hi)
{
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d notStraddles = _mm_and_pd(_mm_or_pd(pAbove, qBelow), _mm_or_pd(pBelow, qAbove));
    const __m128d rise = _mm_sub_pd(qy, py);
    const __m128d flat = _mm_cmplt_pd(_mm_andnot_pd(sign, rise), above);
    const __m128d s = _mm_div_pd(_mm_xor_pd(py, sign), rise);
    const __m128d notCounted = _mm_or_pd(_mm_or_pd(notStraddles, flat), _mm_cmpnlt_pd(s, one));
    __m128d x = _mm_add_pd(_mm_mul_pd(s, _mm_sub_pd(qx, px)), px);
    x = _mm_min_pd(_mm_max_pd(x, _mm_setzero_pd()), one);
    const __m128d crossing = _mm_or_pd(x, notCounted);
    lo = _mm_min_pd(crossing, lo);
    hi = _mm_max_pd(crossing, hi);
}

// ExplicitCrossing of two planes' values, one plane in each lane, for values
// of at most 1e300 and eps >= 0. No step can then give a NaN, and every
// counted crossing is a number in [0, 1] other than -0, so the smallest and
// largest of them do not depend on the order of the edges, nor on where the
// ring starts. HullRingOf's ring is formed without a branch on its shape,
// which follows the data: every ring it makes is q0, q1, q2, q3 with the pair
// q0, q1 swapped when q1 lies above the chord and the pair q2, q3 swapped when
// q2 does (both rings with an inner point on either side, and the one with
// both above, read from another start), and a triangle is that ring with the
// inner point it lacks replaced by its neighbour at the chord's end, which
// adds a degenerate edge no crossing counts: its ends are equal, so it either
// does not straddle or is flat.
[[gnu::always_inline]] inline void ExplicitCrossingsInRange(const __m128d (&d)[4], double eps, __m128d& first,
                                                            __m128d& last)
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d above = _mm_set1_pd(eps);
    const __m128d below = _mm_set1_pd(-eps);
    // HullRingOf's offsets of the inner points from the chord, in its steps.
    const __m128d fall = _mm_xor_pd(_mm_sub_pd(d[3], d[0]), sign);
    const __m128d e = _mm_add_pd(_mm_mul_pd(fall, _mm_set1_pd(1.0 / 3.0)), _mm_sub_pd(d[1], d[0]));
    const __m128d c = _mm_add_pd(_mm_mul_pd(fall, _mm_set1_pd(2.0 / 3.0)), _mm_sub_pd(d[2], d[0]));
    // Its choice of shape as masks. q1 counts as above for e >= 0, q2 for
    // c >= 0 when q1 is above and for c > 0 when not. The inner points lie on
    // opposite sides when c < 0 <= e or e < 0 < c: then both are hull
    // vertices. Otherwise q1 is none when it reaches no further than half of
    // q2's offset, and q2 is none when q1 reaches further than it and q2 no
    // further than half of q1's offset.
    const __m128d firstUp = _mm_cmpge_pd(e, zero);
    const __m128d secondUp = _mm_or_pd(_mm_and_pd(firstUp, _mm_cmpge_pd(c, zero)), _mm_cmpgt_pd(c, zero));
    const __m128d opposite = _mm_xor_pd(firstUp, secondUp);
    const __m128d ae = _mm_andnot_pd(sign, e);
    const __m128d ac = _mm_andnot_pd(sign, c);
    const __m128d firstOut = _mm_andnot_pd(opposite, _mm_cmple_pd(ae, _mm_mul_pd(ac, half)));
    const __m128d secondOut =
        _mm_andnot_pd(opposite, _mm_and_pd(_mm_cmpgt_pd(ae, ac), _mm_cmple_pd(ac, _mm_mul_pd(ae, half))));
    // The ring's points, values and abscissae: the inner points or the chord
    // ends standing in for them, then the pairs swapped.
    const __m128d y1 = _mm_xor_pd(d[1], _mm_and_pd(firstOut, _mm_xor_pd(d[0], d[1])));
    const __m128d x1 = _mm_andnot_pd(firstOut, _mm_set1_pd(1.0 / 3.0));
    const __m128d y2 = _mm_xor_pd(d[2], _mm_and_pd(secondOut, _mm_xor_pd(d[3], d[2])));
    const __m128d twoThirds = _mm_set1_pd(2.0 / 3.0);
    const __m128d x2 = _mm_xor_pd(twoThirds, _mm_and_pd(secondOut, _mm_xor_pd(one, twoThirds)));
    const __m128d swapFirst = _mm_and_pd(firstUp, _mm_xor_pd(y1, d[0]));
    const __m128d swapSecond = _mm_and_pd(secondUp, _mm_xor_pd(y2, d[3]));
    const __m128d swapSecondX = _mm_and_pd(secondUp, _mm_xor_pd(x2, one));
    const __m128d ringY[4] = {_mm_xor_pd(d[0], swapFirst), _mm_xor_pd(y1, swapFirst), _mm_xor_pd(y2, swapSecond),
                              _mm_xor_pd(d[3], swapSecond)};
    const __m128d ringX[4] = {_mm_and_pd(firstUp, x1), _mm_andnot_pd(firstUp, x1), _mm_xor_pd(x2, swapSecondX),
                              _mm_xor_pd(one, swapSecondX)};
    // Unrolled: in a loop the compiler keeps the ring in memory.
    __m128d ringAbove[4];
    __m128d ringBelow[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        ringAbove[k] = _mm_cmpnlt_pd(ringY[k], above);
        ringBelow[k] = _mm_cmpngt_pd(ringY[k], below);
    }
    __m128d lo = _mm_set1_pd(2.0);
    __m128d hi = _mm_set1_pd(-1.0);
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) % 4;
        EdgeCrossingInLanes(ringX[k], ringY[k], ringAbove[k], ringBelow[k], ringX[n], ringY[n], ringAbove[n],
                            ringBelow[n], above, lo, hi);
    }
    const __m128d none = _mm_cmpgt_pd(lo, one);
    first = _mm_or_pd(_mm_and_pd(none, _mm_set1_pd(-1.0)), _mm_andnot_pd(none, lo));
    last = hi;
}

// Whether every value of d lies within 1e300, two at a time: max(v, -v) is
// |v| and a NaN fails the comparison, as in std::abs(v) <= 1e300.
[[gnu::always_inline]] inline __m128d WithinRange(__m128d first, __m128d second)
{
    const __m128d large = _mm_set1_pd(1e300);
    const __m128d sign = _mm_set1_pd(-0.0);
    return _mm_and_pd(_mm_cmple_pd(_mm_max_pd(first, _mm_xor_pd(first, sign)), large),
                      _mm_cmple_pd(_mm_max_pd(second, _mm_xor_pd(second, sign)), large));
}

[[gnu::always_inline]] inline UPair<double> ExplicitCrossing(const double (&d)[4], double eps)
{
    const __m128d firstTwo = _mm_loadu_pd(d);
    const __m128d lastTwo = _mm_loadu_pd(d + 2);
    const bool bounded = _mm_movemask_pd(WithinRange(firstTwo, lastTwo)) == 3;
    if ((eps >= 0.0) & bounded) [[likely]] {
        const __m128d lanes[4] = {_mm_set1_pd(d[0]), _mm_set1_pd(d[1]), _mm_set1_pd(d[2]), _mm_set1_pd(d[3])};
        __m128d first;
        __m128d last;
        ExplicitCrossingsInRange(lanes, eps, first, last);
        return {_mm_cvtsd_f64(first), _mm_cvtsd_f64(last)};
    }
    const Ring<Point2> ring = ExplicitRingOf(d);
    return CrossingIntervalOf(ring.points, ring.count, eps);
}

UPair<double> ShiftedCrossingInterval(const Ring<Point2>& ring, double by, double eps)
{
    Ring<Point2> shifted = ring;
    for (Point2& point : shifted.points)
        point.y -= by;
    return CrossingIntervalOf(shifted.points, shifted.count, eps);
}

// Plane::Distance of the four points from two planes, one plane in each lane,
// in Plane::Distance's own order of steps, into `first` and `second`; and,
// one bit per plane, the planes the control polygon can cross. The smallest
// and largest distances are taken point after point with min_element's and
// max_element's comparisons, so a NaN lands where it would there.
[[gnu::always_inline]] inline int PlanePairCrossings(const BezHull::Plane& a, const BezHull::Plane& b,
                                                     const __m128d (&coordinates)[4][3], __m128d above,
                                                     __m128d below, double (&first)[4], double (&second)[4])
{
    const __m128d nx = _mm_loadh_pd(_mm_load_sd(&a.normal.x), &b.normal.x);
    const __m128d ny = _mm_loadh_pd(_mm_load_sd(&a.normal.y), &b.normal.y);
    const __m128d nz = _mm_loadh_pd(_mm_load_sd(&a.normal.z), &b.normal.z);
    const __m128d offset = _mm_loadh_pd(_mm_load_sd(&a.offset), &b.offset);
    // Written out point by point: in a loop the compiler keeps the distances
    // in memory.
    auto distance = [&](const __m128d (&c)[3]) {
        return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, c[0]), _mm_mul_pd(ny, c[1])), _mm_mul_pd(nz, c[2])),
                          offset);
    };
    const __m128d d[4] = {distance(coordinates[0]), distance(coordinates[1]), distance(coordinates[2]),
                          distance(coordinates[3])};
    _mm_storeu_pd(first, _mm_unpacklo_pd(d[0], d[1]));
    _mm_storeu_pd(first + 2, _mm_unpacklo_pd(d[2], d[3]));
    _mm_storeu_pd(second, _mm_unpackhi_pd(d[0], d[1]));
    _mm_storeu_pd(second + 2, _mm_unpackhi_pd(d[2], d[3]));
    // d[j] < lowest ? d[j] : lowest and d[j] > highest ? d[j] : highest.
    const __m128d lowest = _mm_min_pd(d[3], _mm_min_pd(d[2], _mm_min_pd(d[1], d[0])));
    const __m128d highest = _mm_max_pd(d[3], _mm_max_pd(d[2], _mm_max_pd(d[1], d[0])));
    // Both ends inside this face: the curve can only bulge out through it and
    // come back, and cutting at its way back in would drop the inside part
    // after it. Wholly on one side of the plane, beyond the crossing
    // tolerance: the control polygon cannot meet it.
    const __m128d zero = _mm_setzero_pd();
    const __m128d endsInside = _mm_and_pd(_mm_cmple_pd(d[0], zero), _mm_cmple_pd(d[3], zero));
    const __m128d passedOver =
        _mm_or_pd(endsInside, _mm_or_pd(_mm_cmpge_pd(lowest, above), _mm_cmple_pd(highest, below)));
    return _mm_movemask_pd(passedOver) ^ 3;
}

// Which of two points, one in each lane, lie within `tol` of every side plane
// of their faces, as InsideFaceEdges tells: one bit per lane. The faces have
// `count` and `otherCount` side planes, both at least three; the face with
// fewer has its last one tested again in the other's extra steps, which
// changes nothing. Each lane takes Plane::Distance's own steps.
[[gnu::always_inline]] inline int InsideSidesInLanes(const __m128d (&at)[3], const BezHull::Plane* sides, int count,
                                                     const BezHull::Plane* otherSides, int otherCount, __m128d tol)
{
    auto inside = [&](const BezHull::Plane& a, const BezHull::Plane& b) {
        const __m128d nx = _mm_loadh_pd(_mm_load_sd(&a.normal.x), &b.normal.x);
        const __m128d ny = _mm_loadh_pd(_mm_load_sd(&a.normal.y), &b.normal.y);
        const __m128d nz = _mm_loadh_pd(_mm_load_sd(&a.normal.z), &b.normal.z);
        const __m128d offset = _mm_loadh_pd(_mm_load_sd(&a.offset), &b.offset);
        const __m128d distance = _mm_add_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, at[0]), _mm_mul_pd(ny, at[1])), _mm_mul_pd(nz, at[2])), offset);
        return _mm_cmple_pd(distance, tol);
    };
    __m128d all = _mm_and_pd(_mm_and_pd(inside(sides[0], otherSides[0]), inside(sides[1], otherSides[1])),
                             inside(sides[2], otherSides[2]));
    const int steps = std::max(count, otherCount);
    for (int k = 3; k < steps; ++k)
        all = _mm_and_pd(all, inside(sides[std::min(k, count - 1)], otherSides[std::min(k, otherCount - 1)]));
    return _mm_movemask_pd(all);
}

} // namespace

SmallPolygon ControlPolygonHullOf(const Trivex& q0, const Trivex& q1, const Trivex& q2, const Trivex& q3)
{
    const Ring<Trivex> ring = HullRingOf(q0, q1, q2, q3);
    SmallPolygon polygon;
    for (int i = 0; i < ring.count; ++i)
        polygon.points[i] = ring.points[i];
    polygon.count = ring.count;
    return polygon;
}

List<Trivex> ControlPolygonHull(const Trivex& q0, const Trivex& q1, const Trivex& q2, const Trivex& q3)
{
    const SmallPolygon hull = ControlPolygonHullOf(q0, q1, q2, q3);
    List<Trivex> points;
    for (int i = 0; i < hull.count; ++i)
        points.Append(hull.points[i]);
    return points;
}

UPair<double> ExplicitCrossingInterval(const double (&d)[4], double eps)
{
    return ExplicitCrossing(d, eps);
}

UPair<double> CrossingInterval(const SmallPolygon& polygon, double eps)
{
    return CrossingIntervalOf(polygon.points, polygon.count, eps);
}

UPair<double> CrossingInterval(const List<Trivex>& polygon, double eps)
{
    return CrossingIntervalOf(polygon.begin(), polygon.Count(), eps);
}

UPair<double> ClipCurveToHull(const BezierCurve& curve, const Trivex (&points)[4],
                              const BezHull& hull, double insideTol, double crossTol)
{
    // Two passes over the planes, a batch at a time: first the control
    // distances of every plane and the planes the control polygon can cross,
    // without a branch per plane; then the crossings of those few. The limits
    // are a largest and a smallest, so the order of the planes does not matter.
    constexpr int kBatch = 32;
    double distances[kBatch + 1][4];
    int crossed[kBatch + 1];
    double lo = 0.0;
    double hi = 1.0;
    const int count = hull.planes.Count();
    const BezHull::Plane* planes = hull.planes.begin();
    const BezHull::Plane* sides = hull.sides.begin();
    // Read without a check per face: the list's own check of the last entry
    // stops a hull whose side table is short before any is read.
    const int* sideStarts = &hull.sideStarts[count] - count;
    // Each point's coordinates in both lanes: the planes go two at a time.
    // So do the curve's power coefficients: the points at two crossings are
    // placed at once.
    __m128d coordinates[4][3];
    __m128d coefficients[4][3];
    for (int j = 0; j < 4; ++j) {
        coordinates[j][0] = _mm_set1_pd(points[j].x);
        coordinates[j][1] = _mm_set1_pd(points[j].y);
        coordinates[j][2] = _mm_set1_pd(points[j].z);
        coefficients[j][0] = _mm_set1_pd(curve.powerCoefficients[j].x);
        coefficients[j][1] = _mm_set1_pd(curve.powerCoefficients[j].y);
        coefficients[j][2] = _mm_set1_pd(curve.powerCoefficients[j].z);
    }
    const __m128d above = _mm_set1_pd(crossTol);
    const __m128d below = _mm_set1_pd(-crossTol);
    const __m128d inTol = _mm_set1_pd(insideTol);
    for (int from = 0; from < count; from += kBatch) {
        const int to = std::min(count, from + kBatch);
        int found = 0;
        for (int i = from; i < to; i += 2) {
            // A last plane on its own goes in both lanes and counts once.
            const BezHull::Plane& first = planes[i];
            const BezHull::Plane& second = planes[i + 1 < to ? i + 1 : i];
            const int crossings = PlanePairCrossings(first, second, coordinates, above, below, distances[i - from],
                                                     distances[i + 1 - from]);
            crossed[found] = i;
            found += crossings & 1;
            crossed[found] = i + 1;
            found += i + 1 < to ? crossings >> 1 : 0;
        }
        // The crossings of two planes at a time, one in each lane; an odd
        // last plane goes in both and counts once. All of them first, then
        // their faces: the crossings of one pair do not wait on the tests of
        // the one before.
        __m128d firsts[kBatch / 2 + 1];
        __m128d lasts[kBatch / 2 + 1];
        for (int k = 0; k < found; k += 2) {
            const double(&one)[4] = distances[crossed[k] - from];
            const double(&other)[4] = distances[crossed[k + 1 < found ? k + 1 : k] - from];
            const __m128d oneFirst = _mm_loadu_pd(one);
            const __m128d oneLast = _mm_loadu_pd(one + 2);
            const __m128d otherFirst = _mm_loadu_pd(other);
            const __m128d otherLast = _mm_loadu_pd(other + 2);
            const bool bounded = _mm_movemask_pd(_mm_and_pd(WithinRange(oneFirst, oneLast),
                                                            WithinRange(otherFirst, otherLast))) == 3;
            if ((crossTol >= 0.0) & bounded) [[likely]] {
                const __m128d lanes[4] = {_mm_unpacklo_pd(oneFirst, otherFirst), _mm_unpackhi_pd(oneFirst, otherFirst),
                                          _mm_unpacklo_pd(oneLast, otherLast), _mm_unpackhi_pd(oneLast, otherLast)};
                ExplicitCrossingsInRange(lanes, crossTol, firsts[k / 2], lasts[k / 2]);
            } else {
                const UPair<double> crossings[2] = {ExplicitCrossing(one, crossTol), ExplicitCrossing(other, crossTol)};
                firsts[k / 2] = _mm_set_pd(crossings[1].first, crossings[0].first);
                lasts[k / 2] = _mm_set_pd(crossings[1].second, crossings[0].second);
            }
        }
        for (int k = 0; k < found; k += 2) {
            const int pair[2] = {crossed[k], crossed[k + 1 < found ? k + 1 : k]};
            const __m128d first = firsts[k / 2];
            // Most crossings of a face's plane lie beyond the face: the points
            // at both crossings are placed and tested against every side plane
            // of their faces at once, as one branch for the pair.
            const int* startOne = sideStarts + pair[0];
            const int* startOther = sideStarts + pair[1];
            const int sidesOne = startOne[1] - startOne[0];
            const int sidesOther = startOther[1] - startOther[0];
            int inside = 0;
            if ((sidesOne >= 3) & (sidesOther >= 3)) [[likely]] {
                // BezierCurve::Evaluate at both crossings, each lane in its steps.
                __m128d at[3];
                for (int c = 0; c < 3; ++c) {
                    at[c] = _mm_add_pd(_mm_mul_pd(coefficients[3][c], first), coefficients[2][c]);
                    at[c] = _mm_add_pd(_mm_mul_pd(at[c], first), coefficients[1][c]);
                    at[c] = _mm_add_pd(_mm_mul_pd(at[c], first), coefficients[0][c]);
                }
                inside = InsideSidesInLanes(at, sides + startOne[0], sidesOne, sides + startOther[0], sidesOther, inTol);
            } else {
                const double t[2] = {_mm_cvtsd_f64(first), _mm_cvtsd_f64(_mm_unpackhi_pd(first, first))};
                for (int lane = 0; lane < 2; ++lane)
                    inside |= hull.InsideFaceEdges(curve.Evaluate(t[lane]), pair[lane], insideTol) ? 1 << lane : 0;
            }
            // A lane without a crossing has -1 there.
            inside &= (k + 1 < found ? 3 : 1) & _mm_movemask_pd(_mm_cmpge_pd(first, _mm_setzero_pd()));
            if (inside == 0) [[likely]]
                continue;
            double starts[2];
            double ends[2];
            _mm_storeu_pd(starts, first);
            _mm_storeu_pd(ends, lasts[k / 2]);
            for (int lane = 0; lane < 2; ++lane) {
                if ((inside >> lane & 1) == 0)
                    continue;
                if (planes[pair[lane]].normal.Dot(curve.Derivative(starts[lane])) > 0.0)
                    hi = std::min(hi, ends[lane]); // the curve leaves the hull there
                else
                    lo = std::max(lo, starts[lane]);
            }
        }
    }
    return {lo, hi};
}

double ClipPatchDistances(const double (&values)[10], double tol)
{
    static const int kGroupStart[5] = {0, 4, 7, 9, 10};
    double largest[4];
    double smallest[4];
    double overallLargest = values[0];
    double overallSmallest = values[0];
    for (int k = 0; k < 4; ++k) {
        largest[k] = smallest[k] = values[kGroupStart[k]];
        for (int i = kGroupStart[k]; i < kGroupStart[k + 1]; ++i) {
            largest[k] = std::max(largest[k], values[i]);
            smallest[k] = std::min(smallest[k], values[i]);
        }
        overallLargest = std::max(overallLargest, largest[k]);
        overallSmallest = std::min(overallSmallest, smallest[k]);
    }
    if (overallLargest < -tol || overallSmallest > tol)
        return -1.0;
    if (largest[0] < 0.0)
        return ExplicitCrossingInterval(largest, tol).first;
    if (smallest[0] > 0.0)
        return ExplicitCrossingInterval(smallest, tol).first;
    return 0.0;
}

UPair<double> FatLineClip(const BezierCurve& curve, const BezierCurve& other,
                          const Trivex& direction, double tol, bool usePlane, double width)
{
    const Trivex* r = other.controlPoints;
    Trivex normal;
    double offset = 0.0;
    double bandLow = 0.0;
    double bandHigh = 0.0;
    if (usePlane) {
        normal = (r[3] - r[0]).Cross(direction).Normalized();
        offset = -normal.Dot(r[0]);
        const double d1 = normal.Dot(r[1]) + offset;
        const double d2 = normal.Dot(r[2]) + offset;
        bandLow = std::min({0.0, d1, d2});
        bandHigh = std::max({0.0, d1, d2});
    } else {
        normal = (r[3] - r[0]).Normalized();
        offset = -normal.Dot((r[0] + r[3]) * 0.5);
        bandLow = bandHigh = normal.Dot(r[0]) + offset;
        for (int j = 1; j < 4; ++j) {
            const double d = normal.Dot(r[j]) + offset;
            bandLow = std::min(bandLow, d);
            bandHigh = std::max(bandHigh, d);
        }
    }
    bandLow -= width;
    bandHigh += width;

    double d[4];
    bool allZero = true;
    bool allBelow = true;
    bool allAbove = true;
    for (int j = 0; j < 4; ++j) {
        d[j] = normal.Dot(curve.controlPoints[j]) + offset;
        allZero = allZero && d[j] == 0.0;
        allBelow = allBelow && bandLow > d[j];
        allAbove = allAbove && bandHigh < d[j];
    }
    if (allZero || allBelow || allAbove)
        return kNoRange;

    const Ring<Point2> hull = ExplicitRingOf(d);
    const double v = ShiftedCrossingInterval(hull, bandLow, tol).first;
    const double w = ShiftedCrossingInterval(hull, bandHigh, tol).second;
    if (v < 0.0 && w < 0.0)
        return usePlane ? FatLineClip(curve, other, direction, tol, false, width) : kNoRange;
    if (v < 0.0)
        return (bandLow < d[0] && d[0] < bandHigh) ? UPair<double>{0.0, w} : UPair<double>{w, 1.0};
    if (w < 0.0)
        return (bandLow < d[3] && d[3] < bandHigh) ? UPair<double>{v, 1.0} : UPair<double>{0.0, v};
    return {std::min(v, w), std::max(v, w)};
}

} // namespace Msh3D
