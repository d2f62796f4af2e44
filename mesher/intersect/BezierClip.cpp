#include "mesher/intersect/BezierClip.h"

#include "base/TrivexQuads.h"
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezierCurve.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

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

[[gnu::always_inline]] inline UPair<double> ExplicitCrossing(const double (&d)[4], double eps);

/// For every set of lanes (a bit each) of four, the lanes in it in order
/// (the rest zero), and how many there are: the planes a group crosses are
/// listed with one store instead of a step per lane.
struct LaneLists {
    alignas(16) int lanes[16][4] = {};
    int counts[16] = {};

    constexpr LaneLists()
    {
        for (int set = 0; set < 16; ++set)
            for (int lane = 0; lane < 4; ++lane)
                if (set >> lane & 1)
                    lanes[set][counts[set]++] = lane;
    }
};
constexpr LaneLists kLaneLists;

// The paired lanes every x86-64 processor has.
namespace ClipPairs {

using V = __m128d;
constexpr int kWidth = 2;
constexpr int kAllLanes = 3;

[[gnu::always_inline]] inline V Set1(double x) { return _mm_set1_pd(x); }
[[gnu::always_inline]] inline V SetZero() { return _mm_setzero_pd(); }
[[gnu::always_inline]] inline V Load(const double* p) { return _mm_loadu_pd(p); }
[[gnu::always_inline]] inline void Store(double* p, V a) { _mm_storeu_pd(p, a); }
[[gnu::always_inline]] inline V Add(V a, V b) { return _mm_add_pd(a, b); }
[[gnu::always_inline]] inline V Sub(V a, V b) { return _mm_sub_pd(a, b); }
[[gnu::always_inline]] inline V Mul(V a, V b) { return _mm_mul_pd(a, b); }
[[gnu::always_inline]] inline V Div(V a, V b) { return _mm_div_pd(a, b); }
[[gnu::always_inline]] inline V Min(V a, V b) { return _mm_min_pd(a, b); }
[[gnu::always_inline]] inline V Max(V a, V b) { return _mm_max_pd(a, b); }
[[gnu::always_inline]] inline V And(V a, V b) { return _mm_and_pd(a, b); }
[[gnu::always_inline]] inline V AndNot(V a, V b) { return _mm_andnot_pd(a, b); }
[[gnu::always_inline]] inline V Or(V a, V b) { return _mm_or_pd(a, b); }
[[gnu::always_inline]] inline V Xor(V a, V b) { return _mm_xor_pd(a, b); }
[[gnu::always_inline]] inline V CmpLt(V a, V b) { return _mm_cmplt_pd(a, b); }
[[gnu::always_inline]] inline V CmpLe(V a, V b) { return _mm_cmple_pd(a, b); }
[[gnu::always_inline]] inline V CmpGe(V a, V b) { return _mm_cmpge_pd(a, b); }
[[gnu::always_inline]] inline V CmpGt(V a, V b) { return _mm_cmpgt_pd(a, b); }
[[gnu::always_inline]] inline V CmpNlt(V a, V b) { return _mm_cmpnlt_pd(a, b); }
[[gnu::always_inline]] inline V CmpNgt(V a, V b) { return _mm_cmpngt_pd(a, b); }
[[gnu::always_inline]] inline int MoveMask(V a) { return _mm_movemask_pd(a); }

/// One field of each plane, a lane each.
template <class Field>
[[gnu::always_inline]] inline V Gather(const BezHull::Plane* const (&planes)[kWidth], Field field)
{
    return _mm_loadh_pd(_mm_load_sd(field(planes[0])), field(planes[1]));
}

/// Four values a lane each into a row of four per lane, and back.
[[gnu::always_inline]] inline void StoreRows(const V (&d)[4], double (*rows)[4])
{
    _mm_storeu_pd(rows[0], _mm_unpacklo_pd(d[0], d[1]));
    _mm_storeu_pd(rows[0] + 2, _mm_unpacklo_pd(d[2], d[3]));
    _mm_storeu_pd(rows[1], _mm_unpackhi_pd(d[0], d[1]));
    _mm_storeu_pd(rows[1] + 2, _mm_unpackhi_pd(d[2], d[3]));
}

[[gnu::always_inline]] inline void LoadColumns(const double* const (&rows)[kWidth], V (&d)[4])
{
    const V oneFirst = _mm_loadu_pd(rows[0]);
    const V oneLast = _mm_loadu_pd(rows[0] + 2);
    const V otherFirst = _mm_loadu_pd(rows[1]);
    const V otherLast = _mm_loadu_pd(rows[1] + 2);
    d[0] = _mm_unpacklo_pd(oneFirst, otherFirst);
    d[1] = _mm_unpackhi_pd(oneFirst, otherFirst);
    d[2] = _mm_unpacklo_pd(oneLast, otherLast);
    d[3] = _mm_unpackhi_pd(oneLast, otherLast);
}

/// Lists at `at` the places base + lane of the lanes in `set`, padding
/// after them included; gives how many there are.
[[gnu::always_inline]] inline int AppendCrossed(int* at, int base, int set)
{
    const __m128i lanes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kLaneLists.lanes[set]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_add_epi32(lanes, _mm_set1_epi32(base)));
    return kLaneLists.counts[set];
}

#include "mesher/intersect/BezierClipLanes.inc"

} // namespace ClipPairs

[[gnu::always_inline]] inline UPair<double> ExplicitCrossing(const double (&d)[4], double eps)
{
    const __m128d lanes[4] = {_mm_set1_pd(d[0]), _mm_set1_pd(d[1]), _mm_set1_pd(d[2]), _mm_set1_pd(d[3])};
    if ((eps >= 0.0) & ClipPairs::AllWithinRange(lanes)) [[likely]] {
        __m128d first;
        __m128d last;
        ClipPairs::ExplicitCrossingsInRange(lanes, eps, first, last);
        return {_mm_cvtsd_f64(first), _mm_cvtsd_f64(last)};
    }
    const Ring<Point2> ring = ExplicitRingOf(d);
    return CrossingIntervalOf(ring.points, ring.count, eps);
}

// The four lanes of the processors with the wider registers, compiled for
// them alone and run only where the processor has them.
ZORVA3D_AVX_BEGIN
namespace ClipQuads {

using V = __m256d;
constexpr int kWidth = 4;
constexpr int kAllLanes = 15;

[[gnu::always_inline]] inline V Set1(double x) { return _mm256_set1_pd(x); }
[[gnu::always_inline]] inline V SetZero() { return _mm256_setzero_pd(); }
[[gnu::always_inline]] inline V Load(const double* p) { return _mm256_loadu_pd(p); }
[[gnu::always_inline]] inline void Store(double* p, V a) { _mm256_storeu_pd(p, a); }
[[gnu::always_inline]] inline V Add(V a, V b) { return _mm256_add_pd(a, b); }
[[gnu::always_inline]] inline V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
[[gnu::always_inline]] inline V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
[[gnu::always_inline]] inline V Div(V a, V b) { return _mm256_div_pd(a, b); }
[[gnu::always_inline]] inline V Min(V a, V b) { return _mm256_min_pd(a, b); }
[[gnu::always_inline]] inline V Max(V a, V b) { return _mm256_max_pd(a, b); }
[[gnu::always_inline]] inline V And(V a, V b) { return _mm256_and_pd(a, b); }
[[gnu::always_inline]] inline V AndNot(V a, V b) { return _mm256_andnot_pd(a, b); }
[[gnu::always_inline]] inline V Or(V a, V b) { return _mm256_or_pd(a, b); }
[[gnu::always_inline]] inline V Xor(V a, V b) { return _mm256_xor_pd(a, b); }
// The paired lanes' comparisons: the ordered ones signal on a NaN, the
// negated ones are unordered; only the flags raised differ, not the masks.
[[gnu::always_inline]] inline V CmpLt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OS); }
[[gnu::always_inline]] inline V CmpLe(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OS); }
[[gnu::always_inline]] inline V CmpGe(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OS); }
[[gnu::always_inline]] inline V CmpGt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OS); }
[[gnu::always_inline]] inline V CmpNlt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NLT_US); }
[[gnu::always_inline]] inline V CmpNgt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NGT_US); }
[[gnu::always_inline]] inline int MoveMask(V a) { return _mm256_movemask_pd(a); }

/// One field of each plane, a lane each.
template <class Field>
[[gnu::always_inline]] inline V Gather(const BezHull::Plane* const (&planes)[kWidth], Field field)
{
    const __m128d low = _mm_loadh_pd(_mm_load_sd(field(planes[0])), field(planes[1]));
    const __m128d high = _mm_loadh_pd(_mm_load_sd(field(planes[2])), field(planes[3]));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

/// The transpose of four rows of four.
[[gnu::always_inline]] inline void Transpose(const V (&in)[4], V (&out)[4])
{
    ZTools::TransposeRows(in, out);
}

/// Four values a lane each into a row of four per lane, and back.
[[gnu::always_inline]] inline void StoreRows(const V (&d)[4], double (*rows)[4])
{
    V out[4];
    Transpose(d, out);
    for (int lane = 0; lane < kWidth; ++lane)
        _mm256_storeu_pd(rows[lane], out[lane]);
}

[[gnu::always_inline]] inline void LoadColumns(const double* const (&rows)[kWidth], V (&d)[4])
{
    const V in[4] = {_mm256_loadu_pd(rows[0]), _mm256_loadu_pd(rows[1]), _mm256_loadu_pd(rows[2]),
                     _mm256_loadu_pd(rows[3])};
    Transpose(in, d);
}

/// Lists at `at` the places base + lane of the lanes in `set`, padding
/// after them included; gives how many there are.
[[gnu::always_inline]] inline int AppendCrossed(int* at, int base, int set)
{
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneLists.lanes[set]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(lanes, _mm_set1_epi32(base)));
    return kLaneLists.counts[set];
}

#include "mesher/intersect/BezierClipLanes.inc"

} // namespace ClipQuads
ZORVA3D_AVX_END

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
    static const bool wide = __builtin_cpu_supports("avx");
    return wide ? ClipQuads::ClipInLanes(curve, points, hull, insideTol, crossTol)
                : ClipPairs::ClipInLanes(curve, points, hull, insideTol, crossTol);
}

UPair<double> ClipCurveToHullInPairs(const BezierCurve& curve, const Trivex (&points)[4], const BezHull& hull,
                                     double insideTol, double crossTol)
{
    return ClipPairs::ClipInLanes(curve, points, hull, insideTol, crossTol);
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
