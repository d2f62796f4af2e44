#pragma once
// Bernstein weights of the cubic curve and the cubic triangular patch, written
// once for plain doubles and for double-double numbers, so that the last
// refinement of the searches evaluates exactly the same formulas as the
// double stage. Every expression keeps a double on the left of a mixed
// operation, the only mixed forms the double-double type offers.
#include "base/Trivex.h"
#include "geometry/DoubleDouble.h"

#include <cstddef>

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
    Real c[10];
    PatchWeights(u, v, c);
    return WeightedSum(p, c);
}

template <class Vec, class Real>
void PatchFirstDerivatives(const Vec (&p)[10], const Real& u, const Real& v, Vec& su, Vec& sv)
{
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
    Real c[10];
    PatchUUWeights(u, v, c);
    suu = WeightedSum(p, c);
    PatchUVWeights(u, v, c);
    suv = WeightedSum(p, c);
    PatchVVWeights(u, v, c);
    svv = WeightedSum(p, c);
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
        PatchFirstDerivatives(p, u, v, su, sv);
        PatchSecondDerivatives(p, u, v, suu, suv, svv);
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
