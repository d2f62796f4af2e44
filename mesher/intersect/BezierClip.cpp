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

// Two doubles side by side: the clips take a ring's four edges two at a time.
using Lanes = double __attribute__((vector_size(16)));

template <class V>
V Splat(double value);

template <>
[[gnu::always_inline]] inline double Splat<double>(double value)
{
    return value;
}

template <>
[[gnu::always_inline]] inline Lanes Splat<Lanes>(double value)
{
    return Lanes{value, value};
}

// Where the edge p, q of a polygon meets y = 0 within eps, into the smallest
// and largest crossings so far; one edge in plain numbers, or two side by side
// in Lanes with the same operations lane by lane, so that both give the same
// values to the bit. Every edge goes through the same steps, its tests kept
// as flags rather than early exits: the clips run this on every plane a curve
// crosses, and the exits' branches, which follow the signs of rounding-sized
// values, cost more than the steps they skip. A counted crossing of finite
// abscissae lies in [0, 1], so 2 and -1 stand for "none".
template <class V>
[[gnu::always_inline]] inline void EdgeCrossing(V px, V py, V qx, V qy, double eps, V& lo, V& hi)
{
    const V above = Splat<V>(eps);
    const V below = -above;
    const auto straddles = ((py < above) & (qy > below)) | ((py > below) & (qy < above));
    const V rise = qy - py;
    // Divided whatever the flags: an edge not counted leaves its quotient unused.
    const V s = -py / rise;
    // The edge rises by eps or more (a rise that is not a number comes only
    // from an edge that does not straddle), and a crossing at the end vertex
    // is counted by the next edge.
    const V one = Splat<V>(1.0);
    const auto counted = straddles & ((rise >= above) | (rise <= below)) & (s < one);
    // Smallest and largest of all crossings: a root on a vertex whose value
    // is off zero by rounding can be counted by both of its edges, and
    // keeping only the last one would then hide the other true crossing.
    const V zero = Splat<V>(0.0);
    V x = px + s * (qx - px);
    x = x < zero ? zero : x;
    x = one < x ? one : x;
    const V first = counted ? x : Splat<V>(2.0);
    const V last = counted ? x : Splat<V>(-1.0);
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

// ExplicitCrossing for values of at most 1e300 and eps >= 0. No step can then
// give a NaN, and every counted crossing is a number in [0, 1] other than -0,
// so the smallest and largest of them do not depend on the order in which
// the edges are taken: the ring's four edges go two by two.
[[gnu::always_inline]] inline UPair<double> ExplicitCrossingInRange(const double (&d)[4], double eps)
{
    const Ring<Point2> ring = ExplicitRingOf(d);
    const Point2* q = ring.points;
    const Lanes py = {q[0].y, q[1].y};
    const Lanes ry = {q[2].y, q[3].y};
    const Lanes px = {q[0].x, q[1].x};
    const Lanes rx = {q[2].x, q[3].x};
    Lanes lo = {2.0, 2.0};
    Lanes hi = {-1.0, -1.0};
    EdgeCrossing(px, py, Lanes{px[1], rx[0]}, Lanes{py[1], ry[0]}, eps, lo, hi);
    EdgeCrossing(rx, ry, Lanes{rx[1], px[0]}, Lanes{ry[1], py[0]}, eps, lo, hi);
    const double first = std::min(lo[0], lo[1]);
    return {first > 1.0 ? -1.0 : first, std::max(hi[0], hi[1])};
}

[[gnu::always_inline]] inline UPair<double> ExplicitCrossing(const double (&d)[4], double eps)
{
    // |d| <= 1e300 for all four, two at a time: max(v, -v) is |v| and a NaN
    // fails the comparison, as in std::abs(v) <= 1e300.
    const Lanes large = Splat<Lanes>(1e300);
    const Lanes firstTwo = {d[0], d[1]};
    const Lanes lastTwo = {d[2], d[3]};
    const bool bounded = _mm_movemask_pd(_mm_and_pd(_mm_cmple_pd(_mm_max_pd(firstTwo, -firstTwo), large),
                                                    _mm_cmple_pd(_mm_max_pd(lastTwo, -lastTwo), large))) == 3;
    if ((eps >= 0.0) & bounded) [[likely]]
        return ExplicitCrossingInRange(d, eps);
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
    double distances[kBatch][4];
    int crossed[kBatch];
    double lo = 0.0;
    double hi = 1.0;
    const int count = hull.planes.Count();
    const BezHull::Plane* planes = hull.planes.begin();
    const BezHull::Plane* sides = hull.sides.begin();
    // Read without a check per face: the list's own check of the last entry
    // stops a hull whose side table is short before any is read.
    const int* sideStarts = &hull.sideStarts[count] - count;
    const Lanes x01 = {points[0].x, points[1].x};
    const Lanes y01 = {points[0].y, points[1].y};
    const Lanes z01 = {points[0].z, points[1].z};
    const Lanes x23 = {points[2].x, points[3].x};
    const Lanes y23 = {points[2].y, points[3].y};
    const Lanes z23 = {points[2].z, points[3].z};
    for (int from = 0; from < count; from += kBatch) {
        const int to = std::min(count, from + kBatch);
        int found = 0;
        for (int i = from; i < to; ++i) {
            const BezHull::Plane& plane = planes[i];
            double* d = distances[found];
            // Plane::Distance of two points at a time, in its own order of steps.
            const Lanes nx = {plane.normal.x, plane.normal.x};
            const Lanes ny = {plane.normal.y, plane.normal.y};
            const Lanes nz = {plane.normal.z, plane.normal.z};
            const Lanes offset = {plane.offset, plane.offset};
            const Lanes firstTwo = nx * x01 + ny * y01 + nz * z01 + offset;
            const Lanes lastTwo = nx * x23 + ny * y23 + nz * z23 + offset;
            d[0] = firstTwo[0];
            d[1] = firstTwo[1];
            d[2] = lastTwo[0];
            d[3] = lastTwo[1];
            // Both ends inside this face: the curve can only bulge out through
            // it and come back, and cutting at its way back in would drop the
            // inside part after it. Wholly on one side of the plane, beyond the
            // crossing tolerance: the control polygon cannot meet it.
            const double lowest = std::min({d[0], d[1], d[2], d[3]});
            const double highest = std::max({d[0], d[1], d[2], d[3]});
            const bool passedOver = ((d[0] <= 0.0) & (d[3] <= 0.0)) | (lowest >= crossTol) | (highest <= -crossTol);
            crossed[found] = i;
            found += passedOver ? 0 : 1;
        }
        for (int k = 0; k < found; ++k) {
            const int i = crossed[k];
            const UPair<double> crossing = ExplicitCrossing(distances[k], crossTol);
            if (crossing.first < 0.0)
                continue;
            // Most crossings of a face's plane lie beyond the face: every side
            // plane is tested, as one branch instead of one per side.
            const Trivex at = curve.Evaluate(crossing.first);
            bool inside = true;
            for (const BezHull::Plane* side = sides + sideStarts[i]; side != sides + sideStarts[i + 1]; ++side)
                inside = inside & (side->Distance(at) <= insideTol);
            if (!inside)
                continue;
            if (planes[i].normal.Dot(curve.Derivative(crossing.first)) > 0.0)
                hi = std::min(hi, crossing.second); // the curve leaves the hull there
            else
                lo = std::max(lo, crossing.first);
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
