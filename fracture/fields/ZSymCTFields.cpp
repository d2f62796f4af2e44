/*
 * Builds the near-tip field from complex roots of the characteristic equations of a plane-strain
 * compliance. The constructor reduces the compliance and solves for the roots once; the
 * evaluations then only combine those roots with angular factors from TipRootFactors. Stresses use
 * the reciprocals of these factors and displacements the factors themselves. The in-plane formulas
 * divide by μ1 − μ2, so they need two distinct roots.
 */
#include "fracture/fields/ZSymCTFields.h"

#include "fracture/fields/AnisoCTFields.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kZSymPi = 3.14159265358979323846;

Complex Inverse(const Complex& z)
{
    return ComplexDivide(Complex(1.0, 0.0), z);
}

} // namespace

void SolveZSymRoots(const Matrix6x6& R, Complex (&mu)[3])
{
    auto s = [&R](int i, int j) { return R[6 * (i - 1) + (j - 1)]; };
    mu[0] = mu[1] = mu[2] = Complex(0.0, 0.0);

    const Complex quartic[5] = {s(2, 2), -2.0 * s(2, 4), 2.0 * s(1, 2) + s(4, 4), -2.0 * s(1, 4), s(1, 1)};
    Complex roots[4];
    PolynomialRoots(quartic, 4, roots);
    // Coefficients run from the constant term up to μ⁴. They are real, so complex roots come in
    // conjugate pairs and one of each pair is kept. Which becomes μ1 does not matter, because
    // every formula below is unchanged when μ1 and μ2 are swapped.
    int kept = 0;
    for (int i = 0; i < 4 && kept < 2; ++i)
        if (roots[i].imag() > 0.0)
            mu[kept++] = roots[i];

    const double Y = s(5, 5) * s(6, 6) - s(5, 6) * s(5, 6);
    // These are the anti-plane stiffnesses, the inverse of the 2×2 shear block. With S′55 = S′66
    // and S′56 = 0 the roots are ±i, and +i is kept.
    const Complex quadratic[3] = {s(5, 5) / Y, -2.0 * s(5, 6) / Y, s(6, 6) / Y};
    Complex antiPlane[2];
    PolynomialRoots(quadratic, 2, antiPlane);
    for (int i = 0; i < 2; ++i)
        if (antiPlane[i].imag() > 0.0)
            mu[2] = antiPlane[i];
}

ZSymCTFields::ZSymCTFields(const Matrix6x6& S)
    : CrackTipFields(ZSymmetricKind), reduced_(ReduceCompliance(S))
{
    // Row three comes from the full compliance, not the reduced one, because ComplianceZz solves
    // ε_zz = 0 for σzz with it.
    for (int j = 0; j < 6; ++j)
        zzRow_[j] = S[12 + j];
    SolveZSymRoots(reduced_, mu_);
    nuEff_ = EffectivePoissonRatio(S);
}

double ZSymCTFields::AntiPlaneDeterminant() const
{
    return Reduced(5, 5) * Reduced(6, 6) - Reduced(5, 6) * Reduced(5, 6);
}

double ZSymCTFields::PlaneStrainZz(double, const FieldStress& stress) const
{
    return ComplianceZz(zzRow_, stress);
}

void ZSymCTFields::AngularStress(double r, double theta, AngularStressTable& t) const
{
    Complex w[3];
    TipRootFactors(mu_, theta, w);
    const double F = 1.0 / std::sqrt(2.0 * kZSymPi * r);
    const Complex& m1 = mu_[0];
    const Complex& m2 = mu_[1];
    const Complex overDelta = Inverse(m1 - m2);
    const Complex over1 = Inverse(w[0]);
    const Complex over2 = Inverse(w[1]);
    const Complex productOverDelta = m1 * m2 * overDelta;
    t = {};
    // With w1 = w2 = 1 the σyy row becomes (1, 0) and the τxy row (0, 1), the usual meaning of K_I
    // and K_II ahead of the tip. Entries that would couple mode III with the in-plane modes keep
    // the zeros set above.
    t[0] = F * (productOverDelta * (m2 * over2 - m1 * over1)).real();
    t[1] = F * ((m2 * m2 * over2 - m1 * m1 * over1) * overDelta).real();
    t[3] = F * ((m1 * over2 - m2 * over1) * overDelta).real();
    t[4] = F * ((over2 - over1) * overDelta).real();
    t[6] = F * (productOverDelta * (over1 - over2)).real();
    t[7] = F * ((m1 * over1 - m2 * over2) * overDelta).real();
    const Complex over3 = Inverse(w[2]);
    t[11] = F * over3.real();
    t[14] = -F * (mu_[2] * over3).real();
}

void ZSymCTFields::DisplacementAt(double r, double theta, FieldMatrix& u) const
{
    Complex w[3];
    TipRootFactors(mu_, theta, w);
    const double D = std::sqrt(2.0 * r / kZSymPi);
    const Complex& m1 = mu_[0];
    const Complex& m2 = mu_[1];
    const Complex overDelta = Inverse(m1 - m2);
    Complex p[2];
    Complex q[2];
    for (int k = 0; k < 2; ++k) {
        const Complex& m = mu_[k];
        // p is the xx strain of the stress state (μ², 1, −μ), and q is its yy strain divided by μ,
        // hence the need for a nonzero root.
        p[k] = Reduced(1, 1) * m * m - Reduced(1, 4) * m + Reduced(1, 2);
        q[k] = Reduced(1, 2) * m + Reduced(2, 2) * Inverse(m) - Reduced(2, 4);
    }
    u = {};
    u[0] = D * ((m1 * p[1] * w[1] - m2 * p[0] * w[0]) * overDelta).real();
    u[1] = D * ((p[1] * w[1] - p[0] * w[0]) * overDelta).real();
    u[3] = D * ((m1 * q[1] * w[1] - m2 * q[0] * w[0]) * overDelta).real();
    u[4] = D * ((q[1] * w[1] - q[0] * w[0]) * overDelta).real();
    // The denominator equals i·√(S′55 S′66 − S′56²) for the kept root, so u_z reduces to D times
    // that square root times the imaginary part of w3.
    const Complex antiPlane = ComplexDivide(w[2] * AntiPlaneDeterminant(), Reduced(6, 6) * mu_[2] - Reduced(5, 6));
    u[8] = D * antiPlane.real();
}

void ZSymCTFields::EnergyMatrix(FieldMatrix& B) const
{
    const Complex& m1 = mu_[0];
    const Complex& m2 = mu_[1];
    const Complex product = m1 * m2;
    B = {};
    B[0] = -0.5 * Reduced(2, 2) * ComplexDivide(m1 + m2, product).imag();
    // B need not be symmetric, since each row carries its own mode's share of G. For μ1 = 2i and
    // μ2 = 0.5i the product is −1, both off-diagonal terms vanish, and B[0] = 1.25 S′22.
    B[1] = -0.5 * Reduced(2, 2) * Inverse(product).imag();
    B[3] = 0.5 * Reduced(1, 1) * product.imag();
    B[4] = 0.5 * Reduced(1, 1) * (m1 + m2).imag();
    B[8] = 0.5 * std::sqrt(AntiPlaneDeterminant());
}

void ZSymCTFields::InteractionToK(FieldMatrix& matrix) const
{
    const Complex& m1 = mu_[0];
    const Complex& m2 = mu_[1];
    const Complex product = m1 * m2;
    FieldMatrix M = {};
    M[0] = -Reduced(2, 2) * ComplexDivide(m1 + m2, product).imag();
    // M is B + Bᵀ written out: the diagonal is twice that of EnergyMatrix and this entry is B[1] +
    // B[3], so the two methods must change together.
    M[1] = M[3] = 0.5 * (Reduced(1, 1) * product.imag() - Reduced(2, 2) * Inverse(product).imag());
    M[4] = Reduced(1, 1) * (m1 + m2).imag();
    M[8] = std::sqrt(AntiPlaneDeterminant());
    matrix = Invert3x3(M);
}

} // namespace ZTools
