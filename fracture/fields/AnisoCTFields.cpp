/*
 * Evaluates crack-tip stresses, displacements and energy matrices of a material whose modes are
 * coupled, as sums over three complex roots. The constructor derives the roots, their factors and
 * the inverse matrix from the compliance; the other methods only combine these and leave the
 * object unchanged. Angles enter through TipRootFactors, and both energy conversions start from
 * OpeningMatrix.
 */
#include "fracture/fields/AnisoCTFields.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kAnisoPi = 3.14159265358979323846;

/// Product of two real polynomials given constant term first.
template <int N, int M>
void MultiplyPolynomials(const double (&a)[N], const double (&b)[M], double (&product)[N + M - 1])
{
    // Cleared first because the loop accumulates: (1 + 2x)(3 + x) gives 3, then 1 + 6 = 7, then 2.
    for (double& c : product)
        c = 0.0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < M; ++j)
            product[i + j] += a[i] * b[j];
}

// Horner's scheme, from the highest coefficient down.
Complex EvaluatePolynomial(const double* c, int degree, const Complex& x)
{
    Complex value(c[degree], 0.0);
    for (int i = degree - 1; i >= 0; --i)
        value = value * x + c[i];
    return value;
}

} // namespace

double EffectivePoissonRatio(const Matrix6x6& S)
{
    // For an isotropic compliance all six ratios are −ν, so the mean returns ν itself.
    auto s = [&S](int i, int j) { return S[6 * (i - 1) + (j - 1)]; };
    return -(s(1, 2) / s(1, 1) + s(1, 3) / s(1, 1) + s(2, 1) / s(2, 2) + s(2, 3) / s(2, 2) + s(3, 1) / s(3, 3)
             + s(3, 2) / s(3, 3))
           / 6.0;
}

AnisoCTFields::AnisoCTFields(const Matrix6x6& S) : CrackTipFields(AnisotropicKind)
{
    const Matrix6x6 R = ReduceCompliance(S);
    auto s = [&R](int i, int j) { return R[6 * (i - 1) + (j - 1)]; };
    // Taken from the full compliance: the reduced one has zeros in this row, and ComplianceZz
    // divides by its third entry.
    for (int j = 0; j < 6; ++j)
        zzRow_[j] = S[12 + j];

    // Indices 4, 5, 6 mean xy, yz, xz here, not the usual yz, xz, xy, so textbook formulas must be
    // renumbered before comparison.
    const double l2[3] = {s(5, 5), -2.0 * s(5, 6), s(6, 6)};
    const double l3[4] = {-s(2, 5), s(2, 6) + s(4, 5), -(s(1, 5) + s(4, 6)), s(1, 6)};
    const double l4[5] = {s(2, 2), -2.0 * s(2, 4), 2.0 * s(1, 2) + s(4, 4), -2.0 * s(1, 4), s(1, 1)};
    double l4l2[7];
    double l3l3[7];
    MultiplyPolynomials(l4, l2, l4l2);
    MultiplyPolynomials(l3, l3, l3l3);
    Complex sextic[7];
    for (int i = 0; i < 7; ++i)
        sextic[i] = Complex(l4l2[i] - l3l3[i], 0.0);

    Complex roots[6];
    PolynomialRoots(sextic, 6, roots);
    // Real coefficients give complex roots in conjugate pairs, of which the upper one is kept.
    // Roots snapped to the real axis are skipped.
    int kept = 0;
    for (int i = 0; i < 6 && kept < 3; ++i)
        if (roots[i].imag() > 0.0)
            mu_[kept++] = roots[i];

    // The rows are chosen so that at θ = 0 the stresses σyy, τxy and τyz are exactly K_I, K_II and
    // K_III over √(2πr). Two equal roots would give equal columns and a zero determinant.
    ComplexMatrix A;
    for (int k = 0; k < 3; ++k) {
        lambda_[k] = -ComplexDivide(EvaluatePolynomial(l3, 3, mu_[k]), EvaluatePolynomial(l2, 2, mu_[k]));
        A[k] = Complex(1.0, 0.0);
        A[3 + k] = -mu_[k];
        A[6 + k] = -lambda_[k];
    }
    inverseA_ = InvertComplex3x3(A);

    for (int k = 0; k < 3; ++k) {
        const Complex& m = mu_[k];
        const Complex& l = lambda_[k];
        // A positive imaginary part guarantees a nonzero root, so this division is defined for the
        // kept roots.
        const Complex inverseMu = ComplexDivide(Complex(1.0, 0.0), m);
        p_[k] = s(1, 1) * m * m - s(1, 4) * m + s(1, 2) + l * (s(1, 6) * m - s(1, 5));
        q_[k] = s(1, 2) * m - s(2, 4) + s(2, 2) * inverseMu + l * (s(2, 6) - s(2, 5) * inverseMu);
        t_[k] = s(1, 5) * m - s(4, 5) + s(2, 5) * inverseMu + l * (s(5, 6) - s(5, 5) * inverseMu);
    }
    nuEff_ = EffectivePoissonRatio(S);
}

double AnisoCTFields::PlaneStrainZz(double, const FieldStress& stress) const
{
    return ComplianceZz(zzRow_, stress);
}

void AnisoCTFields::AngularStress(double r, double theta, AngularStressTable& table) const
{
    Complex w[3];
    TipRootFactors(mu_, theta, w);
    // The field is singular at the tip, so r must be positive.
    const double F = 1.0 / std::sqrt(2.0 * kAnisoPi * r);
    Complex overW[3];
    for (int k = 0; k < 3; ++k)
        overW[k] = ComplexDivide(Complex(1.0, 0.0), w[k]);
    for (int j = 0; j < 3; ++j) {
        Complex xx, yy, xy, yz, xz;
        for (int k = 0; k < 3; ++k) {
            const Complex term = inverseA_[3 * k + j] * overW[k];
            xx += mu_[k] * mu_[k] * term;
            yy += term;
            xy += mu_[k] * term;
            yz += lambda_[k] * term;
            xz += lambda_[k] * mu_[k] * term;
        }
        table[j] = F * xx.real();
        table[3 + j] = F * yy.real();
        table[6 + j] = -F * xy.real();
        table[9 + j] = -F * yz.real();
        table[12 + j] = F * xz.real();
    }
}

void AnisoCTFields::DisplacementAt(double r, double theta, FieldMatrix& u) const
{
    Complex w[3];
    TipRootFactors(mu_, theta, w);
    // Displacements multiply by w and √r where stresses divide, so they vanish at the tip.
    const double D = std::sqrt(2.0 * r / kAnisoPi);
    for (int j = 0; j < 3; ++j) {
        Complex ux, uy, uz;
        for (int k = 0; k < 3; ++k) {
            const Complex term = inverseA_[3 * k + j] * w[k];
            ux += p_[k] * term;
            uy += q_[k] * term;
            uz += t_[k] * term;
        }
        u[j] = D * ux.real();
        u[3 + j] = D * uy.real();
        u[6 + j] = D * uz.real();
    }
}

ComplexMatrix AnisoCTFields::OpeningMatrix() const
{
    ComplexMatrix W = {};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            const Complex& a = inverseA_[3 * k + j];
            // Rows run opening (y), sliding (x), tearing (z) to match K_I, K_II, K_III, unlike the
            // x, y, z rows of DisplacementAt.
            W[j] += q_[k] * a;
            W[3 + j] += p_[k] * a;
            W[6 + j] += t_[k] * a;
        }
    return W;
}

void AnisoCTFields::EnergyMatrix(FieldMatrix& B) const
{
    const ComplexMatrix W = OpeningMatrix();
    for (int i = 0; i < 9; ++i)
        B[i] = -0.5 * W[i].imag();
}

void AnisoCTFields::InteractionToK(FieldMatrix& matrix) const
{
    const ComplexMatrix W = OpeningMatrix();
    FieldMatrix M;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            M[3 * i + j] = i == j ? -W[3 * i + i].imag() : -0.5 * (W[3 * i + j] + W[3 * j + i]).imag();
    matrix = Invert3x3(M);
}

} // namespace ZTools
