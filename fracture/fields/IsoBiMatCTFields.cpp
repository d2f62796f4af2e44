#include "fracture/fields/IsoBiMatCTFields.h"

#include "fracture/fields/AnisoCTFields.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kBiMatPi = 3.14159265358979323846;

} // namespace

IsoBiMatCTFields::IsoBiMatCTFields(double E1, double E2, double nu1, double nu2)
    : CrackTipFields(BimaterialKind), E1_(E1), E2_(E2), nu1_(nu1), nu2_(nu2),
      mu1_(E1 / (2.0 * (1.0 + nu1))), mu2_(E2 / (2.0 * (1.0 + nu2)))
{
    // Equal materials give a ratio of 1 and ε = 0; swapping the materials flips the sign. With ν =
    // 0.25 on both sides, μ1 = 1 and μ2 = 3, the ratio is (2 + 1/3)/(2/3 + 1) = 1.4 and ε ≈
    // 0.0536.
    epsilon_ = std::log(((3.0 - 4.0 * nu1_) / mu1_ + 1.0 / mu2_) / ((3.0 - 4.0 * nu2_) / mu2_ + 1.0 / mu1_))
               / (2.0 * kBiMatPi);
}

double IsoBiMatCTFields::PlaneStrainZz(double theta, const FieldStress& stress) const
{
    return (theta >= 0.0 ? nu1_ : nu2_) * (stress[0] + stress[1]);
}

void IsoBiMatCTFields::AngularStress(double r, double theta, AngularStressTable& t) const
{
    const double e = epsilon_;
    const double phi = e * std::log(r);
    const double Cphi = std::cos(phi);
    const double Sphi = std::sin(phi);
    const double h = std::cos(0.5 * theta);
    const double l = std::sin(0.5 * theta);
    const double m = std::cos(1.5 * theta);
    const double o = std::sin(1.5 * theta);
    const double sTheta = std::sin(theta);
    const double ch = std::cosh(kBiMatPi * e);
    // T falls to 0 on the crack face of either side, where v becomes 1 and the σyy and τxy terms
    // vanish, so both faces are free of traction.
    const double face = theta >= 0.0 ? kBiMatPi : -kBiMatPi;
    const double T = (face - theta) * e;
    const double v = std::exp(-T);
    const double alpha = -m - 2.0 * e * o;
    const double beta = o - 2.0 * e * m;
    const double F = 1.0 / std::sqrt(2.0 * kBiMatPi * r);
    const double sinhT = std::sinh(T);
    const double coshT = std::cosh(T);
    const double half = 0.5 * sTheta * v;

    // Angular functions of K_I and K_II for σxx, σyy, τxy.
    const double first[3] = {(-(sinhT - v) * h - beta * half) / ch, ((v + sinhT) * h + beta * half) / ch,
                             (-sinhT * l - alpha * half) / ch};
    const double second[3] = {(-(coshT + v) * l + alpha * half) / ch, ((coshT - v) * l - alpha * half) / ch,
                              (coshT * h - beta * half) / ch};
    t = {};
    for (int row = 0; row < 3; ++row) {
        // The pair (K_I, K_II) is turned by φ. On θ = 0 the division by cosh(πε) leaves σyy =
        // F(K_I cos φ − K_II sin φ) and τxy = F(K_I sin φ + K_II cos φ).
        t[3 * row] = F * (first[row] * Cphi + second[row] * Sphi);
        t[3 * row + 1] = F * (second[row] * Cphi - first[row] * Sphi);
    }
    t[11] = F * h;
    t[14] = -F * l;
}

void IsoBiMatCTFields::DisplacementAt(double r, double theta, FieldMatrix& u) const
{
    u = {};
    // The logarithm of 0 would make the sine and cosine of φ NaN, so the tip gets its limit, zero
    // displacement, first.
    if (r == 0.0)
        return;
    const bool upper = theta >= 0.0;
    const double nu = upper ? nu1_ : nu2_;
    const double mu = upper ? mu1_ : mu2_;
    const double e = epsilon_;
    const double U = upper ? std::exp(-(kBiMatPi - theta) * e) : std::exp((theta + kBiMatPi) * e);
    const double kappa = 3.0 - 4.0 * nu;
    const double phi = e * std::log(r);
    const double Cphi = std::cos(phi);
    const double Sphi = std::sin(phi);
    const double h = std::cos(0.5 * theta);
    const double l = std::sin(0.5 * theta);
    const double L = std::sqrt(r / (2.0 * kBiMatPi)) / (4.0 * std::cosh(kBiMatPi * e));
    const double denominator = e * e + 0.25;
    const double R = (e * Sphi + 0.5 * Cphi) / denominator;
    const double Q = (0.5 * Sphi - e * Cphi) / denominator;
    const double a = 2.0 * U * std::sin(theta);
    const double c1 = std::cos(phi + 0.5 * theta);
    const double s1 = std::sin(phi + 0.5 * theta);
    const double W = (kappa * U - 1.0 / U) * R * h + (1.0 / U + kappa * U) * Q * l;
    const double V = (kappa * U - 1.0 / U) * Q * h - (1.0 / U + kappa * U) * R * l;
    const double scale = L / mu;
    u[0] = (a * s1 + W) * scale;
    u[1] = (a * c1 - V) * scale;
    u[3] = (-V - a * c1) * scale;
    u[4] = (a * s1 - W) * scale;
    // Both sides give zero at θ = 0, so u_z is continuous across the interface although each side
    // divides by its own μ.
    u[8] = std::sqrt(2.0 * r / kBiMatPi) * l / mu;
}

void IsoBiMatCTFields::EnergyMatrix(FieldMatrix& B) const
{
    const double ch = std::cosh(kBiMatPi * epsilon_);
    B = {};
    // Equal materials reduce this to (1 − ν)/(2μ) = (1 − ν²)/E.
    B[0] = B[4] = ((1.0 - nu1_) / mu1_ + (1.0 - nu2_) / mu2_) / (4.0 * ch * ch);
    B[8] = (1.0 / mu1_ + 1.0 / mu2_) / 4.0;
}

void IsoBiMatCTFields::InteractionToK(FieldMatrix& C) const
{
    const double ch = std::cosh(kBiMatPi * epsilon_);
    C = {};
    // B is diagonal, so each entry is 1/(2B); a change to EnergyMatrix must be repeated here.
    C[0] = C[4] = 2.0 * ch * ch / ((1.0 - nu1_) / mu1_ + (1.0 - nu2_) / mu2_);
    C[8] = 2.0 / (1.0 / mu1_ + 1.0 / mu2_);
}

} // namespace ZTools
