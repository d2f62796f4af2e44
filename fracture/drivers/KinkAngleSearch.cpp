/*
 * Finds the angle at which a crack-growth criterion is largest, and evaluates the criteria
 * themselves. FindAngle scans the half circle ahead of the tip with Bracket and passes the
 * bracketed sample to the minimiser, which calls each class's negated Function. The stress
 * criteria take their values from the crack-tip fields, while the non-proportional one turns the
 * mean and amplitude of a cycle to the ray and reduces them for closure and friction. Values then
 * pass through Scaled, which brings in a directional toughness.
 */
#include "fracture/drivers/KinkAngleSearch.h"

#include "fracture/fields/CrackTipFields.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kScanStep = 0.12566370614359174;        // π/25
constexpr double kLastInterior = 1.4451326206513049;     // π/2 − π/25
constexpr double kSearchPi = 3.14159265358979323846;
constexpr double kAxisZero = 1e-12;

/// √(a² + η_II² b² + η_III² c²) with the weights squared.
double WeightedNorm(double a, double b, double c, double etaII2, double etaIII2)
{
    return std::sqrt(a * a + etaII2 * b * b + etaIII2 * c * c);
}

} // namespace

double DirectionalToughness(const Trivex& d, const Trivex& m, const double* p)
{
    // Both exponents end up in a divisor, so neither may be zero. The direction d and the normal m
    // are expected to be perpendicular unit vectors.
    const double l = p[6];
    const double n = p[7];
    // Toughness pairs Kc_ij of axis i against its other two axes j < k.
    const int others[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const int j = others[i][0];
        const int k = others[i][1];
        // Rounding can put d_i² a hair above 1 for a direction along an axis.
        const double s = std::sqrt(std::max(0.0, 1.0 - d[i] * d[i]));
        // When d lies along axis i, s is zero and r stays zero. The normal then has no component
        // on that axis, so the test on m below skips the term and avoids dividing by zero.
        double r = 0.0;
        if (s != 0.0) {
            // Axis i owns the pair at 2i and 2i + 1, so i = 1 reads Kc_21 and Kc_23.
            const double kcij = p[2 * i];
            const double kcik = p[2 * i + 1];
            const double denominator = std::pow(d[j] * d[j] / (kcij * kcij), l) + std::pow(d[k] * d[k] / (kcik * kcik), l);
            r = s / std::pow(denominator, 1.0 / (2.0 * l));
        }
        if (std::fabs(m[i]) >= kAxisZero)
            sum += std::pow(m[i] * m[i] / (r * r), n);
    }
    // With all six toughnesses 50 and l = n = 1, every r is 50, the sum is 1/2500 and the result
    // is 50 again, whatever the direction.
    return std::pow(sum, -1.0 / (2.0 * n));
}

bool FindMaxAngleBase::Bracket()
{
    double best = -kHalfPi;
    double bestValue = Function(best);
    for (double theta = -kHalfPi + kScanStep; theta <= kHalfPi; theta += kScanStep) {
        const double value = Function(theta);
        if (value < bestValue) {
            bestValue = value;
            best = theta;
        }
    }
    // A minimum needs a sample on each side, so a best sample at −π/2 or within about a step of
    // π/2 gives no bracket. A NaN at the first sample also ends here, since no later value
    // compares as smaller.
    if (best == -kHalfPi || best >= kLastInterior)
        return false;
    // The neighbouring samples are no lower than the middle one, which is what the minimiser
    // needs. The tolerance is about 0.00013 rad, or 0.007 degrees.
    lo = best - kScanStep;
    mid = best;
    hi = best + kScanStep;
    tolerance = kScanStep / 1000.0;
    return true;
}

double FindMaxAngleBase::FindAngle()
{
    if (!Bracket())
        return 0.0;
    return Minimize(lo, mid, hi, tolerance);
}

double KinkSearchContext::Scaled(double value, double theta) const
{
    if (isotropicToughness)
        return value;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The direction is x turned by θ towards y, and the normal is that direction turned a further
    // quarter turn: θ = 0 gives x and y, θ = π/2 gives y and −x.
    const Trivex direction = c * axisX + s * axisY;
    const Trivex normal = c * axisY - s * axisX;
    return value / DirectionalToughness(direction, normal, toughness);
}

double FindMaxTensileAngle::Value(double theta) const
{
    return context_.Scaled(context_.fields->PolarStressK(theta, K_).x, theta);
}

double FindMaxWeightedAngle::Value(double theta) const
{
    const Trivex k = context_.fields->PolarStressK(theta, K_);
    return context_.Scaled(std::sqrt(tensileWeight_ * k.x * k.x + etaII2_ * k.y * k.y + etaIII2_ * k.z * k.z), theta);
}

Trivex KinkedTipK(const Trivex& K, double theta)
{
    const double c = std::cos(0.5 * theta);
    const double s = std::sin(theta);
    // At θ = 0 this returns K unchanged. It is linear in K, so the turned mean plus the turned
    // amplitude equals the turned state, which EffectiveRange relies on.
    return Trivex(c * (K.x * c * c - 1.5 * K.y * s), 0.5 * c * (K.x * s + K.y * (3.0 * std::cos(theta) - 1.0)),
                  c * K.z);
}

double FindMaxMNPLAngle::ClosureFactor(double R) const
{
    // A cycle that never opens below its own minimum has nothing to close.
    if (R >= 1.0)
        return 1.0;
    // alpha must not be zero, as its reciprocal is the exponent below.
    const double alpha = constants_.alpha;
    const double S = constants_.sRatio;
    const double A0 = (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(kSearchPi * S / 2.0), 1.0 / alpha);
    const double A1 = (0.415 - 0.071 * alpha) * S;
    double f;
    if (R < 0.0) {
        f = A0 + A1 * constants_.f2 * R;
    } else {
        // These two coefficients make the cubic reach 1 with slope 1 at R = 1, so it meets the
        // line f = R smoothly.
        const double A3 = 2.0 * A0 + A1 - 1.0;
        const double A2 = 1.0 - A0 - A1 - A3;
        f = std::max(R, A0 + A1 * R + A2 * R * R + A3 * R * R * R);
    }
    // With alpha = 1, sRatio = 0 and R = 0, f is 0.535 and the factor is 0.465. Keeping f at or
    // above R for R ≥ 0 holds the factor at or below 1.
    return (1.0 - f) / (1.0 - R);
}

double FindMaxMNPLAngle::FrictionFactor(const Trivex& P, const Trivex& Q, double R, double U) const
{
    if (constants_.mu == 0.0)
        return std::max(1.0, U);
    const double shearRange = 2.0 * std::sqrt(Q.y * Q.y + Q.z * Q.z);
    // Without a shear range friction has nothing to retard.
    if (shearRange == 0.0)
        return U;
    // The bracket undoes ClosureFactor and gives back f, so this is the opening level as a share
    // of the maximum. P.x = |Q.x| = 10, R = 0 and U = 0.465 give 10.7; with mu = 0.3 and a shear
    // range of 10 the factor is 1 − 0.6 · 0.7 / 10 = 0.958.
    const double opening = (std::fabs(Q.x) + P.x) * (1.0 - (1.0 - R) * U);
    return std::max(1.0 - 2.0 * constants_.mu * (opening - P.x) / shearRange, U);
}

Trivex FindMaxMNPLAngle::EffectiveRange(double theta, double& R) const
{
    const Trivex mean = 0.5 * (state1_ + state2_);
    const Trivex amplitude = 0.5 * (state1_ - state2_);
    // Negative K_I is cut to zero for the shear part, because turning to the ray mixes K_I into
    // mode II and closed faces should add nothing there. States of 20 and −10 give a clipped mean
    // and amplitude of 10 each, against 5 and 15 unclipped.
    const double meanPositiveI = 0.5 * (std::max(state1_.x, 0.0) + std::max(state2_.x, 0.0));
    const Trivex meanPositive(meanPositiveI, mean.y, mean.z);
    const Trivex amplitudePositive(std::max(state1_.x, 0.0) - meanPositiveI, amplitude.y, amplitude.z);

    const Trivex M = KinkedTipK(mean, theta);
    const Trivex A = KinkedTipK(amplitude, theta);
    const Trivex Mp = KinkedTipK(meanPositive, theta);
    const Trivex Ap = KinkedTipK(amplitudePositive, theta);

    const double Ka = M.x + A.x;
    const double Kb = M.x - A.x;
    const double largest = std::max(Ka, Kb);
    // A cycle whose mode I never turns positive stays closed: no mode I range.
    const bool closed = largest <= 0.0;
    R = closed ? 1.0 : std::min(Ka, Kb) / largest;
    const double U = ClosureFactor(R);
    const double v = FrictionFactor(Trivex(M.x, Mp.y, M.z), Trivex(A.x, Ap.y, A.z), R, U);
    // Doubling turns amplitudes into ranges. The shear entries keep their sign, which ValueAt
    // removes by squaring.
    return Trivex(closed ? 0.0 : 2.0 * std::fabs(A.x) * U, 2.0 * v * Ap.y, 2.0 * v * A.z);
}

double FindMaxMNPLAngle::ValueAt(double theta, double& R) const
{
    const Trivex range = EffectiveRange(theta, R);
    switch (mode_) {
    case Tensile: return range.x;
    case Shear: return WeightedNorm(0.0, range.y, range.z, etaII2_, etaIII2_);
    default: return WeightedNorm(range.x, range.y, range.z, etaII2_, etaIII2_);
    }
}

double FindMaxMNPLAngle::ScaledValueAt(double theta) const
{
    double R = 0.0;
    return context_.Scaled(ValueAt(theta, R), theta);
}

double FindMaxMNPLAngle::Function(double theta)
{
    return -ScaledValueAt(theta);
}

} // namespace ZTools
