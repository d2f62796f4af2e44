#pragma once
// Bernstein weights of the cubic curve and the cubic triangular patch, written
// once for plain doubles and for double-double numbers, so that the last
// refinement of the searches evaluates exactly the same formulas as the
// double stage. Every expression keeps a double on the left of a mixed
// operation, the only mixed forms the double-double type offers.
#include "base/Trivex.h"
#include "geometry/DoubleDouble.h"

#include <cmath>
#include <cstddef>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools {

inline void AddScaled(Trivex& sum, double weight, const Trivex& point)
{
    sum += point * weight;
}

inline void AddScaled(DDTrivex& sum, const DoubleDouble& weight, const DDTrivex& point)
{
    sum.x += weight * point.x;
    sum.y += weight * point.y;
    sum.z += weight * point.z;
}

inline DoubleDouble Dot(const DDTrivex& a, const DDTrivex& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// Sum of weight[k]·points[k], accumulated from zero in index order.
template <class Vec, class Real, std::size_t N>
Vec WeightedSum(const Vec (&points)[N], const Real (&weights)[N])
{
    Vec sum{};
    for (std::size_t k = 0; k < N; ++k)
        AddScaled(sum, weights[k], points[k]);
    return sum;
}

// The patch sums of plain doubles take x and y in one SSE2 register. The
// weights are formed by the same templates on DoublePair, a double held in
// both lanes, and every lane is rounded as the scalar code rounds it (the
// build never contracts to FMA), so the sums keep every bit.
#if defined(__SSE2__)
/// A double held twice, ready to scale an (x, y) pair.
struct DoublePair {
    __m128d value;

    DoublePair() = default;
    explicit DoublePair(double x) : value(_mm_set1_pd(x)) {}
    explicit DoublePair(__m128d both) : value(both) {}
    double First() const { return _mm_cvtsd_f64(value); }
};

inline DoublePair operator+(const DoublePair& a, const DoublePair& b)
{
    return DoublePair(_mm_add_pd(a.value, b.value));
}
inline DoublePair operator*(const DoublePair& a, const DoublePair& b)
{
    return DoublePair(_mm_mul_pd(a.value, b.value));
}
inline DoublePair operator-(const DoublePair& a)
{
    return DoublePair(_mm_xor_pd(a.value, _mm_set1_pd(-0.0)));
}

/// Sum of weight·point terms, accumulated from zero in the order added.
class PairedSum {
public:
    void Add(const DoublePair& weight, const Trivex& point)
    {
        xy = _mm_add_pd(xy, _mm_mul_pd(_mm_loadu_pd(&point.x), weight.value));
        z += point.z * weight.First();
    }
    Trivex Value() const
    {
        return {_mm_cvtsd_f64(xy), _mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy)), z};
    }

private:
    __m128d xy = _mm_setzero_pd();
    double z = 0.0;
};
static_assert(offsetof(Trivex, y) == offsetof(Trivex, x) + sizeof(double),
              "PairedSum loads x and y as one pair");
#else
struct DoublePair {
    double value;

    DoublePair() = default;
    explicit DoublePair(double x) : value(x) {}
    double First() const { return value; }
};

inline DoublePair operator+(const DoublePair& a, const DoublePair& b) { return DoublePair(a.value + b.value); }
inline DoublePair operator*(const DoublePair& a, const DoublePair& b) { return DoublePair(a.value * b.value); }
inline DoublePair operator-(const DoublePair& a) { return DoublePair(-a.value); }

class PairedSum {
public:
    void Add(const DoublePair& weight, const Trivex& point) { sum += point * weight.value; }
    Trivex Value() const { return sum; }

private:
    Trivex sum;
};
#endif

inline DoublePair operator+(double a, const DoublePair& b) { return DoublePair(a) + b; }
inline DoublePair operator*(double a, const DoublePair& b) { return DoublePair(a) * b; }

/// Whether the patch sums of Vec and Real go through PairedSum.
template <class Vec, class Real>
inline constexpr bool kPairedPatchSums = std::is_same_v<Vec, Trivex> && std::is_same_v<Real, double>;

// Cubic curve, s = 1 - t.
template <class Real>
void CurveWeights(const Real& t, Real (&c)[4])
{
    Real s = 1.0 + -t;
    c[0] = s * s * s;
    c[1] = 3.0 * s * s * t;
    c[2] = 3.0 * s * t * t;
    c[3] = t * t * t;
}

template <class Real>
void CurveTangentWeights(const Real& t, Real (&c)[4])
{
    Real s = 1.0 + -t;
    c[0] = -3.0 * s * s;
    c[1] = 3.0 + -12.0 * t + 9.0 * t * t;
    c[2] = 6.0 * t + -9.0 * t * t;
    c[3] = 3.0 * t * t;
}

template <class Real>
void CurveSecondWeights(const Real& t, Real (&c)[4])
{
    c[0] = 6.0 + -6.0 * t;
    c[1] = -12.0 + 18.0 * t;
    c[2] = 6.0 + -18.0 * t;
    c[3] = 6.0 * t;
}

// Triangular patch over (u, v), w = 1 - u - v; control point order P0..P9.
template <class Real>
void PatchWeights(const Real& u, const Real& v, Real (&c)[10])
{
    Real w = 1.0 + -u + -v;
    c[0] = v * v * v;
    c[1] = 3.0 * v * v * w;
    c[2] = 3.0 * u * v * v;
    c[3] = 3.0 * v * w * w;
    c[4] = 6.0 * u * v * w;
    c[5] = 3.0 * u * u * v;
    c[6] = w * w * w;
    c[7] = 3.0 * u * w * w;
    c[8] = 3.0 * u * u * w;
    c[9] = u * u * u;
}

template <class Real>
void PatchUWeights(const Real& u, const Real& v, Real (&c)[10])
{
    Real w = 1.0 + -u + -v;
    c[0] = Real(0.0);
    c[1] = -3.0 * v * v;
    c[2] = 3.0 * v * v;
    c[3] = -6.0 * v * w;
    c[4] = 6.0 * v * (w + -u);
    c[5] = 6.0 * u * v;
    c[6] = -3.0 * w * w;
    c[7] = 3.0 * w * w + -6.0 * u * w;
    c[8] = 6.0 * u * w + -3.0 * u * u;
    c[9] = 3.0 * u * u;
}

template <class Real>
void PatchVWeights(const Real& u, const Real& v, Real (&c)[10])
{
    Real w = 1.0 + -u + -v;
    c[0] = 3.0 * v * v;
    c[1] = 6.0 * v * w + -3.0 * v * v;
    c[2] = 6.0 * u * v;
    c[3] = 3.0 * w * w + -6.0 * v * w;
    c[4] = 6.0 * u * (w + -v);
    c[5] = 3.0 * u * u;
    c[6] = -3.0 * w * w;
    c[7] = -6.0 * u * w;
    c[8] = -3.0 * u * u;
    c[9] = Real(0.0);
}

template <class Real>
void PatchUUWeights(const Real& u, const Real& v, Real (&c)[10])
{
    Real w = 1.0 + -u + -v;
    c[0] = c[1] = c[2] = Real(0.0);
    c[3] = 6.0 * v;
    c[4] = -12.0 * v;
    c[5] = 6.0 * v;
    c[6] = 6.0 * w;
    c[7] = -12.0 + (18.0 * u + 12.0 * v);
    c[8] = 6.0 + (-18.0 * u + -6.0 * v);
    c[9] = 6.0 * u;
}

template <class Real>
void PatchUVWeights(const Real& u, const Real& v, Real (&c)[10])
{
    Real w = 1.0 + -u + -v;
    c[0] = Real(0.0);
    c[1] = -6.0 * v;
    c[2] = 6.0 * v;
    c[3] = -6.0 + (6.0 * u + 12.0 * v);
    c[4] = 6.0 + (-12.0 * u + -12.0 * v);
    c[5] = 6.0 * u;
    c[6] = 6.0 * w;
    c[7] = -6.0 + (12.0 * u + 6.0 * v);
    c[8] = -6.0 * u;
    c[9] = Real(0.0);
}

template <class Real>
void PatchVVWeights(const Real& u, const Real& v, Real (&c)[10])
{
    Real w = 1.0 + -u + -v;
    c[0] = 6.0 * v;
    c[1] = 6.0 + (-6.0 * u + -18.0 * v);
    c[2] = 6.0 * u;
    c[3] = -12.0 + (12.0 * u + 18.0 * v);
    c[4] = -12.0 * u;
    c[5] = Real(0.0);
    c[6] = 6.0 * w;
    c[7] = 6.0 * u;
    c[8] = c[9] = Real(0.0);
}

// The double patch sums: the weights of the templates above on DoublePair, each
// sum accumulated from zero in index order as WeightedSum does. Flattened and
// unrolled, so that the weights of one call are formed once and stay in registers.
/// WeightedSum of plain points with paired weights: the same sums.
inline Trivex PairedWeightedSum(const Trivex (&p)[10], const DoublePair (&c)[10])
{
    PairedSum sum;
#pragma GCC unroll 10
    for (int k = 0; k < 10; ++k)
        sum.Add(c[k], p[k]);
    return sum.Value();
}

[[gnu::flatten]] inline Trivex PairedPatchPoint(const Trivex (&p)[10], double u, double v)
{
    DoublePair c[10];
    PatchWeights(DoublePair(u), DoublePair(v), c);
    return PairedWeightedSum(p, c);
}

[[gnu::flatten]] inline void PairedPatchFirstDerivatives(const Trivex (&p)[10], double u, double v,
                                                         Trivex& su, Trivex& sv)
{
    const DoublePair pu(u), pv(v);
    DoublePair cu[10], cv[10];
    PatchUWeights(pu, pv, cu);
    PatchVWeights(pu, pv, cv);
    su = PairedWeightedSum(p, cu);
    sv = PairedWeightedSum(p, cv);
}

[[gnu::flatten]] inline void PairedPatchSecondDerivatives(const Trivex (&p)[10], double u, double v,
                                                          Trivex& suu, Trivex& suv, Trivex& svv)
{
    const DoublePair pu(u), pv(v);
    DoublePair cuu[10], cuv[10], cvv[10];
    PatchUUWeights(pu, pv, cuu);
    PatchUVWeights(pu, pv, cuv);
    PatchVVWeights(pu, pv, cvv);
    suu = PairedWeightedSum(p, cuu);
    suv = PairedWeightedSum(p, cuv);
    svv = PairedWeightedSum(p, cvv);
}

[[gnu::flatten]] inline void PairedPatchDerivatives(const Trivex (&p)[10], double u, double v,
                                                    Trivex& su, Trivex& sv, Trivex& suu,
                                                    Trivex& suv, Trivex& svv)
{
    PairedPatchFirstDerivatives(p, u, v, su, sv);
    PairedPatchSecondDerivatives(p, u, v, suu, suv, svv);
}

// A patch whose control points are all finite: the sums may leave out the terms whose
// weights the formulas above make +0. Such a term is then ±0, and adding it changes no sum:
// a sum begun at +0 is never -0. A point that is not finite needs its terms (0 · ∞ is NaN).
/// Whether every coordinate of the control points is finite.
inline bool AllFinite(const Trivex (&p)[10])
{
    // Zero times a coordinate is a zero when it is finite, else a NaN, and a
    // sum of zeros is zero where a NaN stays: no branch per coordinate, where
    // a test of each one's class was a tenth of a front segment's sampling.
    PairedSum sum;
    const DoublePair zero(0.0);
    for (const Trivex& point : p)
        sum.Add(zero, point);
    const Trivex zeros = sum.Value();
    return zeros.x + zeros.y + zeros.z == 0.0;
}

/// PairedWeightedSum without the terms of bit k set in `zeroWeights`, for finite points.
template <unsigned zeroWeights>
inline Trivex PairedWeightedSumOfFinite(const Trivex (&p)[10], const DoublePair (&c)[10])
{
    PairedSum sum;
#pragma GCC unroll 10
    for (int k = 0; k < 10; ++k)
        if (!(zeroWeights & (1u << k)))
            sum.Add(c[k], p[k]);
    return sum.Value();
}

/// PatchDerivatives of a patch whose control points are all finite: the same numbers.
[[gnu::flatten]] inline void FinitePatchDerivatives(const Trivex (&p)[10], double u, double v, Trivex& su,
                                                    Trivex& sv, Trivex& suu, Trivex& suv, Trivex& svv)
{
    const DoublePair pu(u), pv(v);
    DoublePair cu[10], cv[10], cuu[10], cuv[10], cvv[10];
    PatchUWeights(pu, pv, cu);
    PatchVWeights(pu, pv, cv);
    PatchUUWeights(pu, pv, cuu);
    PatchUVWeights(pu, pv, cuv);
    PatchVVWeights(pu, pv, cvv);
    su = PairedWeightedSumOfFinite<1u << 0>(p, cu);
    sv = PairedWeightedSumOfFinite<1u << 9>(p, cv);
    suu = PairedWeightedSumOfFinite<(1u << 0) | (1u << 1) | (1u << 2)>(p, cuu);
    suv = PairedWeightedSumOfFinite<(1u << 0) | (1u << 9)>(p, cuv);
    svv = PairedWeightedSumOfFinite<(1u << 5) | (1u << 8) | (1u << 9)>(p, cvv);
}

template <class Vec, class Real>
Vec CurvePoint(const Vec (&p)[4], const Real& t)
{
    Real c[4];
    CurveWeights(t, c);
    return WeightedSum(p, c);
}

template <class Vec, class Real>
Vec CurveTangent(const Vec (&p)[4], const Real& t)
{
    Real c[4];
    CurveTangentWeights(t, c);
    return WeightedSum(p, c);
}

template <class Vec, class Real>
Vec CurveSecondDerivative(const Vec (&p)[4], const Real& t)
{
    Real c[4];
    CurveSecondWeights(t, c);
    return WeightedSum(p, c);
}

/// Newton step on the foot condition C'(t)·(C(t) - x) = 0, with C(t) given.
template <class Vec, class Real>
Real CurveFootStep(const Vec (&p)[4], const Vec& x, const Real& t, const Vec& point)
{
    Vec r = point - x;
    Vec d1 = CurveTangent(p, t);
    Vec d2 = CurveSecondDerivative(p, t);
    return Dot(d1, r) / (Dot(d1, d1) + Dot(d2, r));
}

/// One Newton step towards the closest approach of the segment a + s·direction
/// and the curve: the points at (s, t), the step (ds, dt) and the Hessian's
/// determinant.
template <class Vec, class Real>
struct SegmentNewtonStep {
    Vec segmentPoint;
    Vec curvePoint;
    Real ds;
    Real dt;
    Real det;

    SegmentNewtonStep(const Vec (&p)[4], const Vec& a, const Vec& direction, const Real& s,
                      const Real& t)
    {
        segmentPoint = a;
        AddScaled(segmentPoint, s, direction);
        curvePoint = CurvePoint(p, t);
        Vec d = segmentPoint - curvePoint;
        Vec d1 = CurveTangent(p, t);
        Vec d2 = CurveSecondDerivative(p, t);
        Real gs = 2.0 * Dot(d, direction);
        Real gt = -2.0 * Dot(d, d1);
        Real hss = 2.0 * Dot(direction, direction);
        Real hst = -2.0 * Dot(direction, d1);
        Real htt = 2.0 * Dot(d1, d1) + -2.0 * Dot(d, d2);
        det = hss * htt + -(hst * hst);
        ds = (htt * gs + -(hst * gt)) / det;
        dt = (hss * gt + -(hst * gs)) / det;
    }
};

template <class Vec, class Real>
Vec PatchPoint(const Vec (&p)[10], const Real& u, const Real& v)
{
    if constexpr (kPairedPatchSums<Vec, Real>)
        return PairedPatchPoint(p, u, v);
    Real c[10];
    PatchWeights(u, v, c);
    return WeightedSum(p, c);
}

template <class Vec, class Real>
void PatchFirstDerivatives(const Vec (&p)[10], const Real& u, const Real& v, Vec& su, Vec& sv)
{
    if constexpr (kPairedPatchSums<Vec, Real>) {
        PairedPatchFirstDerivatives(p, u, v, su, sv);
        return;
    }
    Real c[10];
    PatchUWeights(u, v, c);
    su = WeightedSum(p, c);
    PatchVWeights(u, v, c);
    sv = WeightedSum(p, c);
}

template <class Vec, class Real>
void PatchSecondDerivatives(const Vec (&p)[10], const Real& u, const Real& v, Vec& suu,
                            Vec& suv, Vec& svv)
{
    if constexpr (kPairedPatchSums<Vec, Real>) {
        PairedPatchSecondDerivatives(p, u, v, suu, suv, svv);
        return;
    }
    Real c[10];
    PatchUUWeights(u, v, c);
    suu = WeightedSum(p, c);
    PatchUVWeights(u, v, c);
    suv = WeightedSum(p, c);
    PatchVVWeights(u, v, c);
    svv = WeightedSum(p, c);
}

/// The first and second derivatives together, in one call.
template <class Vec, class Real>
void PatchDerivatives(const Vec (&p)[10], const Real& u, const Real& v, Vec& su, Vec& sv,
                      Vec& suu, Vec& suv, Vec& svv)
{
    if constexpr (kPairedPatchSums<Vec, Real>) {
        PairedPatchDerivatives(p, u, v, su, sv, suu, suv, svv);
        return;
    }
    PatchFirstDerivatives(p, u, v, su, sv);
    PatchSecondDerivatives(p, u, v, suu, suv, svv);
}

/// Gradient and Hessian of |S(u, v) - x|²/2 at (u, v), with S there.
template <class Vec, class Real>
struct PatchNewtonTerms {
    Vec point;
    Real gu, gv;
    Real huu, huv, hvv;
    Real det;

    PatchNewtonTerms(const Vec (&p)[10], const Vec& x, const Real& u, const Real& v)
    {
        Vec su, sv, suu, suv, svv;
        point = PatchPoint(p, u, v);
        PatchDerivatives(p, u, v, su, sv, suu, suv, svv);
        Vec r = point - x;
        gu = Dot(su, r);
        gv = Dot(sv, r);
        huu = Dot(su, su) + Dot(suu, r);
        huv = Dot(su, sv) + Dot(suv, r);
        hvv = Dot(sv, sv) + Dot(svv, r);
        det = huu * hvv + -(huv * huv);
    }

    Real StepU() const { return (hvv * gu + -(huv * gv)) / det; }
    Real StepV() const { return (huu * gv + -(huv * gu)) / det; }
};

} // namespace ZTools
