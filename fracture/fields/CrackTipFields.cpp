/*
 * Holds what crack-tip fields of different material kinds share, the closed-form isotropic
 * plane-strain field, and the test that sorts a compliance into a kind. The shared methods take
 * unit-K stresses from the virtual AngularStress and weight them with K_I, K_II and K_III;
 * StressAt then adds σzz through PlaneStrainZz. Tables are row-major with one column per mode.
 */
#include "fracture/fields/CrackTipFields.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kPi = 3.14159265358979323846;

/// Compliance entry S_ij with indices from 1, as materials texts write them.
double Entry(const Matrix6x6& S, int i, int j)
{
    return S[6 * (i - 1) + (j - 1)];
}

} // namespace

void CrackTipFields::StressAt(double r, double theta, const Trivex& K, FieldStress& stress) const
{
    AngularStressTable table;
    AngularStress(r, theta, table);
    // Table rows σxx, σyy, τxy, τyz, τxz go to stress slots 0, 1, 3, 4, 5.
    const int slot[5] = {0, 1, 3, 4, 5};
    // σzz is cleared first because the whole array is handed to PlaneStrainZz, which fills this
    // slot from the other five.
    stress[2] = 0.0;
    for (int row = 0; row < 5; ++row)
        stress[slot[row]] = table[3 * row] * K.x + table[3 * row + 1] * K.y + table[3 * row + 2] * K.z;
    stress[2] = PlaneStrainZz(theta, stress);
}

void CrackTipFields::PointForceStress(double, double, double, FieldStress& stress) const
{
    // The base version ignores its arguments; the solution that depends on r, θ and force is in
    // IsotropicCTFields.
    stress.fill(1.0);
}

void CrackTipFields::PointForceStrain(double, double, double, FieldMatrix& gradient) const
{
    gradient = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
}

double ComplianceZz(const double (&zz)[6], const FieldStress& stress)
{
    // Solves εzz = 0 for σzz, so slot 2 of the stress is not read. An isotropic row (−ν/E, −ν/E,
    // 1/E, 0, 0, 0) gives ν(σxx + σyy), and zz[2] must not be 0.
    return -(zz[0] * stress[0] + zz[1] * stress[1] + zz[3] * stress[3] + zz[4] * stress[4] + zz[5] * stress[5])
           / zz[2];
}

Trivex CrackTipFields::PolarStressK(double theta, const Trivex& K) const
{
    AngularStressTable table;
    // Evaluated at r = 1 and multiplied by √(2π), which removes the 1/√(2πr) of the field.
    AngularStress(1.0, theta, table);
    double sigma[5];
    for (int row = 0; row < 5; ++row)
        sigma[row] = table[3 * row] * K.x + table[3 * row + 1] * K.y + table[3 * row + 2] * K.z;
    const double sxx = sigma[0], syy = sigma[1], txy = sigma[2], tyz = sigma[3], txz = sigma[4];
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The stresses σθθ, τrθ and τθz on the plane at angle θ. At θ = 0 they reduce to σyy, τxy and
    // τyz, which for the isotropic field gives back K itself.
    return Trivex(kSqrtTwoPi * (sxx * s * s + syy * c * c - 2.0 * txy * s * c),
                  kSqrtTwoPi * ((syy - sxx) * s * c + txy * (c * c - s * s)),
                  kSqrtTwoPi * (tyz * c - txz * s));
}

FieldMatrix Invert3x3(const FieldMatrix& a)
{
    const double det = a[0] * a[4] * a[8] + a[1] * a[5] * a[6] + a[2] * a[3] * a[7] - a[4] * a[6] * a[2]
                       - a[7] * a[5] * a[0] - a[3] * a[8] * a[1];
    FieldMatrix inverse;
    // The cofactors are already written in transposed order. A zero determinant is not caught and
    // gives non-finite entries.
    inverse[0] = (a[4] * a[8] - a[5] * a[7]) / det;
    inverse[1] = (a[2] * a[7] - a[1] * a[8]) / det;
    inverse[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    inverse[3] = (a[5] * a[6] - a[3] * a[8]) / det;
    inverse[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    inverse[5] = (a[2] * a[3] - a[0] * a[5]) / det;
    inverse[6] = (a[3] * a[7] - a[4] * a[6]) / det;
    inverse[7] = (a[1] * a[6] - a[0] * a[7]) / det;
    inverse[8] = (a[0] * a[4] - a[1] * a[3]) / det;
    return inverse;
}

MaterialKind ClassifyCompliance(const Matrix6x6& S)
{
    // The scale is S11 itself: a compliance with a negative S11 is no material,
    // and every comparison then fails towards the general kinds.
    const double tol = 1e-5 * Entry(S, 1, 1);
    auto above = [tol](double value) { return std::fabs(value) > tol; };
    auto below = [tol](double value) { return std::fabs(value) < tol; };
    auto s = [&S](int i, int j) { return Entry(S, i, j); };

    // Terms coupling normal stresses with yz or xz shear destroy the symmetry about the z plane,
    // so one of them above the tolerance settles the general kind.
    if (above(s(1, 5)) || above(s(1, 6)) || above(s(2, 5)) || above(s(2, 6)) || above(s(3, 5))
        || above(s(3, 6)))
        return AnisotropicKind;
    // An entry exactly at the tolerance is neither above nor below it, so here it counts as a
    // coupling.
    if (!below(s(5, 6)) || !below(s(1, 4)))
        return ZSymmetricKind;
    const int couplings[8][2] = {{1, 5}, {1, 6}, {2, 4}, {2, 5}, {2, 6}, {3, 4}, {3, 5}, {3, 6}};
    for (const auto& c : couplings)
        if (!below(s(c[0], c[1])))
            return ZSymmetricKind;

    // The shear compliance an isotropic material with these S11 and S12 has.
    const double E = 1.0 / s(1, 1);
    // This is 2(1 + ν)/E. With S11 = 0.005 and S12 = −0.0015, E is 200 and ν is 0.3, so the shear
    // compliance must be 0.013 within 5e-8.
    const double isotropicShear = 1.0 / (E / (2.0 * (1.0 - s(1, 2) / s(1, 1))));
    const bool inPlaneIsotropic = below(s(1, 1) - s(2, 2)) && below(s(4, 4) - s(5, 5)) && below(s(5, 5) - s(6, 6))
                                  && below(s(4, 4) - isotropicShear);
    // A compliance whose third row is 0, as ReduceCompliance leaves it, is judged on its in-plane
    // and shear terms alone; comparing S22 with S33 would reject it. The shear relation above
    // survives the reduction.
    if (below(s(3, 3)) && below(s(1, 3)) && below(s(2, 3)))
        return inPlaneIsotropic ? IsotropicKind : ZSymmetricKind;
    const bool isotropic = inPlaneIsotropic && below(s(2, 2) - s(3, 3)) && below(s(1, 2) - s(1, 3))
                           && below(s(1, 3) - s(2, 3));
    return isotropic ? IsotropicKind : ZSymmetricKind;
}

// Expects the full compliance: S11 = 0.005 and S12 = −0.0015 give E = 200 and ν = 0.3, whereas a
// reduced one would yield E/(1 − ν²) instead of E.
IsotropicCTFields::IsotropicCTFields(const Matrix6x6& S)
    : IsotropicCTFields(1.0 / S[0], -S[1] / S[0])
{
}

IsotropicCTFields::IsotropicCTFields(double E, double nu)
    : CrackTipFields(IsotropicKind), E_(E), nu_(nu), G_(E / (2.0 * (1.0 + nu)))
{
}

double IsotropicCTFields::PlaneStrainZz(double, const FieldStress& stress) const
{
    return nu_ * (stress[0] + stress[1]);
}

void IsotropicCTFields::PointForceStress(double r, double theta, double force, FieldStress& stress) const
{
    // A purely radial stress p cos θ resolved into x and y, with σzz = ν(σxx + σyy). For force = π
    // and r = 1 it gives σxx = −1 straight ahead; r must be positive.
    const double p = -force / (kPi * r);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    stress[0] = p * c * c * c;
    stress[1] = p * s * s * c;
    stress[2] = p * nu_ * c;
    stress[3] = p * c * c * s;
    stress[4] = 0.0;
    stress[5] = 0.0;
}

void IsotropicCTFields::DisplacementAt(double r, double theta, FieldMatrix& u) const
{
    const double b = std::sqrt(r / (2.0 * kPi)) / G_;
    const double c = std::cos(0.5 * theta);
    const double s = std::sin(0.5 * theta);
    u[0] = b * c * (1.0 - 2.0 * nu_ + s * s);
    u[1] = b * s * (2.0 - 2.0 * nu_ + c * c);
    u[2] = 0.0;
    u[3] = b * s * (2.0 - 2.0 * nu_ - c * c);
    u[4] = b * c * (2.0 * nu_ - 1.0 + s * s);
    u[5] = 0.0;
    u[6] = 0.0;
    u[7] = 0.0;
    u[8] = std::sqrt(2.0 * r / kPi) / G_ * s;
}

void IsotropicCTFields::PointForceStrain(double r, double theta, double force, FieldMatrix& gradient) const
{
    const double h = force * (1.0 + nu_) / (kPi * r * E_);
    const double C = std::cos(theta);
    const double S = std::sin(theta);
    // The index is 3 · (direction of the derivative) + (displacement component). Entries 1 and 3
    // differ but add up to the shear strain τxy/G of PointForceStress.
    gradient = {};
    gradient[0] = h * C * (nu_ - C * C);         // ∂ux/∂x
    gradient[1] = -h * S * (nu_ - S * S);        // ∂uy/∂x
    gradient[3] = h * S * (nu_ - 1.0 - C * C);   // ∂ux/∂y
    gradient[4] = h * C * (nu_ - S * S);         // ∂uy/∂y
}

void IsotropicCTFields::AngularStress(double r, double theta, AngularStressTable& t) const
{
    const double a = 1.0 / std::sqrt(2.0 * kPi * r);
    const double c = std::cos(0.5 * theta);
    const double s = std::sin(0.5 * theta);
    const double c3 = std::cos(1.5 * theta);
    const double s3 = std::sin(1.5 * theta);
    t = {};
    t[0] = a * c * (1.0 - s * s3);
    t[1] = -a * s * (2.0 + c * c3);
    t[3] = a * c * (1.0 + s * s3);
    t[4] = a * s * c * c3;
    t[6] = a * s * c * c3;
    t[7] = a * c * (1.0 - s * s3);
    t[11] = a * c;
    t[14] = -a * s;
}

void IsotropicCTFields::InteractionToK(FieldMatrix& m) const
{
    m = {};
    // Half the reciprocal of the matching EnergyMatrix entry, because the interaction of two
    // fields counts their product twice. With E = 200 and ν = 0.3 the entries are about 109.9 and
    // 0.00455, whose product is 0.5.
    m[0] = m[4] = E_ / (2.0 * (1.0 - nu_ * nu_));
    m[8] = G_;
}

void IsotropicCTFields::EnergyMatrix(FieldMatrix& m) const
{
    m = {};
    // The plane-strain factors in G = (1 − ν²)/E · (K_I² + K_II²) + (1 + ν)/E · K_III².
    m[0] = m[4] = (1.0 - nu_ * nu_) / E_;
    m[8] = (1.0 + nu_) / E_;
}

} // namespace ZTools
