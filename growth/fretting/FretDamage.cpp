/*
 * Reduces the stress and strain tensors of two load cases to one scalar damage parameter, then
 * converts such a parameter to cycles. The plane criteria hand a per-plane function to
 * SearchPlanes, which returns the largest value and its angle; the Seq criterion works on whole
 * tensors and is corrected afterwards over a surface. Cycles come from CyclesOfParameter, which
 * brackets the life equation and lets SolveCycles find where FretLifeResidual changes sign. The
 * functions keep no state, so results leave through return values and the angle reference alone.
 */
#include "growth/fretting/FretDamage.h"

#include "base/JacobiEigen3.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Candidate planes: the normal turned by k · 5° from x toward y, k = 0 … 71.
constexpr int kPlaneCount = 72;
// 5° in radians. The plane functions depend on 2θ, so planes k and k + 36 give the same value up
// to rounding.
constexpr double kPlaneStep = 0.08726646259971647;

// Infinity passes through unchanged; only NaN is replaced.
double ZeroIfNan(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

struct PlaneTerms {
    double cos2 = 1.0;
    double sin2 = 0.0;
};

PlaneTerms PlaneAt(int k)
{
    const double theta = k * kPlaneStep;
    return {std::cos(2.0 * theta), std::sin(2.0 * theta)};
}

// Mohr's circle in the x-y plane. With xx = 100, yy = 20, xy = 0 it gives 60 + 40 = 100 at θ = 0°
// and 60 − 40 = 20 at θ = 90°.
double NormalOnPlane(const ColTensor& t, const PlaneTerms& p)
{
    return (t[0] + t[1]) / 2.0 + (t[0] - t[1]) / 2.0 * p.cos2 + t[3] * p.sin2;
}

// With xx = 100 and the other components 0, θ = 45° gives −50. The sign matters to GcritParameter,
// which compares the directions of two shears.
double ShearOnPlane(const ColTensor& t, const PlaneTerms& p)
{
    return t[3] * p.cos2 - (t[0] - t[1]) / 2.0 * p.sin2;
}

/// The largest value of a plane function over the candidate planes; a later
/// plane wins only when strictly larger, so ties keep the smaller angle.
template <class PlaneValue>
double SearchPlanes(PlaneValue value, double& angle)
{
    // Starting from 0 means a plane with a negative, zero or NaN value cannot win; if no plane is
    // positive, both the result and the angle are 0.
    double best = 0.0;
    angle = 0.0;
    for (int k = 0; k < kPlaneCount; ++k) {
        const double candidate = value(PlaneAt(k));
        if (candidate > best) {
            best = candidate;
            angle = k * kPlaneStep;
        }
    }
    return best;
}

/// |Δεn| / 2 · max σn on the plane: the SWT term of one plane.
double SwtOnPlane(const ColTensor& maxStress, const ColTensor& minStress, const ColTensor& maxStrain,
                  const ColTensor& minStrain, const PlaneTerms& p)
{
    const double strainAmplitude = std::fabs(NormalOnPlane(maxStrain, p) - NormalOnPlane(minStrain, p)) / 2.0;
    // If both normal stresses are compressive the product is not positive, so SearchPlanes passes
    // over the plane.
    return strainAmplitude * std::max(NormalOnPlane(maxStress, p), NormalOnPlane(minStress, p));
}

} // namespace

double FretLifeResidual(double P, const FretLifeCurve& curve, double N)
{
    return P - (curve.a * std::pow(N, curve.b) + curve.c * std::pow(N, curve.d));
}

double SolveCycles(double lower, double upper, double tolerance, int limit, const FretLifeCurve& curve, double P)
{
    double lo = lower;
    double hi = upper;
    // g and h stay paired with lo and hi throughout: the residual at each end, possibly halved
    // later.
    double g = FretLifeResidual(P, curve, lo);
    double h = FretLifeResidual(P, curve, hi);
    if (g > 0.0 && h > 0.0)
        return lower;
    if (g < 0.0 && h < 0.0)
        return upper;
    // Equal signs are already handled, so here the residual falls with N. Past this test g ≤ 0 ≤
    // h, which the sign tests in the loop rely on.
    if (g > 0.0 || h < 0.0)
        return 0.0;
    enum class Moved { None, Upper, Lower };
    Moved moved = Moved::None;
    double x = lo;
    for (int i = 0; i < limit; ++i) {
        // Zero of the straight line through both ends. For lo = 1, hi = 9, g = −2, h = 6: x = (−18
        // − 6) / (−8) = 3.
        x = (g * hi - h * lo) / (g - h);
        if (std::fabs(lo + hi) * tolerance > std::fabs(hi - lo))
            break;
        const double f = FretLifeResidual(P, curve, x);
        // f has the sign of h, so the root lies between lo and x and the upper end moves. Halving
        // g after two such moves pulls the next x toward lo; otherwise lo could stay put and the
        // bracket might never get narrow enough.
        if (f * h > 0.0) {
            // Illinois step: a side kept twice has its end value halved.
            if (moved == Moved::Upper)
                g /= 2.0;
            hi = x;
            h = f;
            moved = Moved::Upper;
        } else if (f * g > 0.0) {
            if (moved == Moved::Lower)
                h /= 2.0;
            lo = x;
            g = f;
            moved = Moved::Lower;
        } else {
            // Neither product is positive, as when f is exactly 0 and x is the root.
            break;
        }
    }
    return x;
}

double CyclesOfParameter(const FretLifeCurve& curve, double P)
{
    // Written as a negation so that NaN is caught too; P <= 0.0 would let it through.
    if (!(P > 0.0))
        return kFretNoNucleation;
    return SolveCycles(1.0, kFretNoNucleation, 1e-6, 100, curve, P);
}

double GcritParameter(const ColTensor& maxStress, const ColTensor& minStress, double shearModulus, double m,
                      double& angle)
{
    // The amplitude itself is discarded; only the angle of the winning plane is used below.
    SearchPlanes(
        [&](const PlaneTerms& p) {
            return std::fabs(ShearOnPlane(maxStress, p) - ShearOnPlane(minStress, p)) / 2.0;
        },
        angle);
    const PlaneTerms critical{std::cos(2.0 * angle), std::sin(2.0 * angle)};
    const double tau1 = ShearOnPlane(maxStress, critical);
    const double tau2 = ShearOnPlane(minStress, critical);
    if (tau1 == 0.0)
        return 0.0;
    // R is negative when the shear reverses: τ1 = 100 and τ2 = −50 give R = −0.5 and a factor of
    // 1.5^m. The τ1 = 0 case has to return earlier because τ1 is the divisor.
    double ratio = std::fabs(tau2) / std::fabs(tau1);
    if ((tau1 > 0.0 && tau2 < 0.0) || (tau1 < 0.0 && tau2 > 0.0))
        ratio = -ratio;
    if (!(1.0 - ratio > 0.0))
        return 0.0;
    return ZeroIfNan(std::fabs(tau1) / shearModulus * std::pow(1.0 - ratio, m));
}

double SwtParameter(const ColTensor& maxStress, const ColTensor& minStress, const ColTensor& maxStrain,
                    const ColTensor& minStrain, double& angle)
{
    return ZeroIfNan(SearchPlanes(
        [&](const PlaneTerms& p) { return SwtOnPlane(maxStress, minStress, maxStrain, minStrain, p); }, angle));
}

double ModifiedSwtParameter(const ColTensor& maxStress, const ColTensor& minStress, const ColTensor& maxStrain,
                            const ColTensor& minStrain, double shear, double slip, const FretSlipFactor& factor,
                            double& angle)
{
    // Set before the early returns so the caller gets a defined angle on each path.
    angle = 0.0;
    if (shear <= 0.0 || slip <= 0.0)
        return 0.0;
    const double work = shear * slip;
    // Falls from 1 toward 0 as the work nears the threshold: work 0.5 with threshold 2 leaves
    // 0.75. At or beyond the threshold the parameter is 0, which also keeps a negative base out of
    // pow.
    const double remaining = 1.0 - work / factor.threshold;
    if (!(remaining > 0.0))
        return 0.0;
    // The same for all planes, so a positive factor scales the SWT value without moving the
    // critical plane.
    const double damage = factor.scale * std::pow(1.0 + work, factor.m) * std::pow(remaining, factor.n);
    return ZeroIfNan(SearchPlanes(
        [&](const PlaneTerms& p) { return SwtOnPlane(maxStress, minStress, maxStrain, minStrain, p) * damage; },
        angle));
}

double RuizParameter(const ColTensor& maxStress, double shear, double slip)
{
    // A stress that is not tensile is dropped from the product instead of multiplied in, so
    // compression cannot make the parameter negative.
    const double value = maxStress[0] > 0.0 ? slip * shear * maxStress[0] : slip * shear;
    return ZeroIfNan(value);
}

double SeqParameter(const ColTensor& maxStress, const ColTensor& minStress, double w)
{
    double range[6];
    for (int i = 0; i < 6; ++i)
        range[i] = std::fabs(maxStress[i] - minStress[i]);
    const double deltaSigma =
        std::sqrt((range[0] - range[1]) * (range[0] - range[1]) + (range[1] - range[2]) * (range[1] - range[2])
                  + (range[2] - range[0]) * (range[2] - range[0])
                  + 6.0 * (range[3] * range[3] + range[4] * range[4] + range[5] * range[5]))
        / std::sqrt(2.0);
    double sum[3];
    for (int i = 0; i < 3; ++i)
        sum[i] = maxStress[i] + minStress[i];
    double shearSquares = 0.0;
    for (int i = 3; i < 6; ++i)
        shearSquares += maxStress[i] * maxStress[i] + minStress[i] * minStress[i];
    const double hydro = std::sqrt((sum[0] - sum[1]) * (sum[0] - sum[1]) + (sum[1] - sum[2]) * (sum[1] - sum[2])
                                   + (sum[2] - sum[0]) * (sum[2] - sum[0]) + 6.0 * shearSquares);
    Trivex u1, u2, u3;
    const Trivex maxPrincipal = JacobiEigen3(maxStress, u1, u2, u3);
    const Trivex minPrincipal = JacobiEigen3(minStress, u1, u2, u3);
    // Takes x as the largest and z as the smallest principal value. Uniaxial check with xx = 100
    // at max and 0 at min: hydro = 141.4, the quotient is 1, so sigmaMax = 50 + 100 / 2 = 100.
    // With both tensors zero, 0 / 0 gives NaN, the comparisons below are false and ZeroIfNan
    // returns 0.
    const double largest = maxPrincipal.x + minPrincipal.x;
    const double smallest = maxPrincipal.z + minPrincipal.z;
    const double sigmaMax = hydro * ((largest + smallest) / (largest - smallest)) / 2.8284271247461903
                            + deltaSigma / 2.0;
    if (sigmaMax < 0.0 || deltaSigma < 0.0)
        return 0.0;
    // A geometric weighting: Δσ = 100, σmax = 400 and w = 0.5 give 0.5 · 10 · 20 = 100.
    return ZeroIfNan(0.5 * std::pow(deltaSigma, w) * std::pow(sigmaMax, 1.0 - w));
}

List<double> SeqAreaCorrection(const List<double>& values, const List<double>& areas, double alpha, double fs1)
{
    double largest = 0.0;
    for (double s : values)
        largest = std::max(largest, s);
    double weight = 0.0;
    if (largest > 0.0)
        for (int i = 0; i < values.Count(); ++i)
            weight -= std::pow(values[i] / largest, alpha) * areas[i];
    // With non-negative areas the weight is at most 0, so fs1 has to be negative to give pow a
    // non-negative base: weight −4, fs1 −1 and alpha 2 give a factor of 2. The output keeps the
    // order and length of values, which CorrectSurface relies on.
    const double factor = std::pow(weight / fs1, 1.0 / alpha);
    List<double> corrected;
    for (double s : values)
        corrected.Append(factor * s);
    return corrected;
}

} // namespace ZTools
