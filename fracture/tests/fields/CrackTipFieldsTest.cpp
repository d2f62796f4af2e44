/*
 * Checks crack-tip stress and displacement fields for isotropic, z-symmetric, general anisotropic
 * and bimaterial solids against the laws of elasticity and closed-form values. AllFieldCases pairs
 * a factory for a field object with the compliances of its two halves, and the general tests loop
 * over that list, testing free crack faces, equilibrium, strain against stress, and energy. Later
 * tests compare single classes with their own formulas, and the last one covers the choice of
 * material kind. Stresses run σxx, σyy, σzz, τxy, τyz, τxz; a 3×3 displacement or energy matrix is
 * stored by rows, with the mode as column.
 */
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/IsoBiMatCTFields.h"
#include "fracture/fields/ZSymCTFields.h"
#include "fracture/tests/FieldTestTools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace FieldTest;
using ZTools::AngularStressTable;
using ZTools::CrackTipFields;

namespace {

/// A field object with the compliances of its upper and lower halves.
struct FieldCase {
    const char* name;
    // Builds a new object at each call, so a test may ask one object for its kind and run its
    // checks on another.
    std::function<std::unique_ptr<CrackTipFields>()> make;
    // Compliance for θ ≥ 0; lower serves θ < 0. The two differ only for the bimaterial.
    Matrix6x6 upper;
    Matrix6x6 lower;
};

std::vector<FieldCase> AllFieldCases()
{
    const Matrix6x6 steel = IsotropicCompliance(210.0, 0.3);
    const Matrix6x6 aluminium = IsotropicCompliance(70.0, 0.33);
    const Matrix6x6 aligned = Composite();
    // Turning about z (axis 2) keeps the xy plane a symmetry plane, so ZSymCTFields still applies.
    // The turn about x below breaks that symmetry and needs AnisoCTFields.
    const Matrix6x6 aboutZ = Turned(Composite(), 2, kPi / 6.0);
    const Matrix6x6 aboutX = Turned(Composite(), 0, kPi / 6.0);
    const Matrix6x6 general = Turned(Turned(Composite(), 0, 0.4), 1, 0.7);
    // The lambdas capture the matrices by value because they are called after this function's
    // locals are gone. The bimaterial takes both moduli first, then both Poisson ratios, upper
    // half first, matching steel above aluminium.
    return {
        {"isotropic", [] { return std::make_unique<ZTools::IsotropicCTFields>(210.0, 0.3); }, steel, steel},
        {"orthotropic aligned", [aligned] { return std::make_unique<ZTools::ZSymCTFields>(aligned); }, aligned,
         aligned},
        {"orthotropic about z", [aboutZ] { return std::make_unique<ZTools::ZSymCTFields>(aboutZ); }, aboutZ,
         aboutZ},
        {"orthotropic about x", [aboutX] { return std::make_unique<ZTools::AnisoCTFields>(aboutX); }, aboutX,
         aboutX},
        {"general anisotropic", [general] { return std::make_unique<ZTools::AnisoCTFields>(general); }, general,
         general},
        {"bimaterial", [] { return std::make_unique<ZTools::IsoBiMatCTFields>(210.0, 70.0, 0.3, 0.33); }, steel,
         aluminium},
    };
}

// Leaves out 0 and ±π, so that the small steps of the difference quotients cross neither the
// interface ahead of the tip nor the crack. The nearest angle, 3.0 at r = 0.3, is still 0.042 from
// the crack line against a step of 3e-6.
constexpr double kAngles[] = {0.35, 1.3, 2.4, 3.0, -0.35, -1.3, -2.4, -3.0};
// All three factors are non-zero, so an error in any one mode shows up in the sum.
const Trivex kMixedK(1.0, 0.7, -0.4);

// Size of the singular stress at distance r for K = 1, used to make tolerances relative. It equals
// 1 at r = 1/2π.
double Scale(double r)
{
    return 1.0 / std::sqrt(2.0 * kPi * r);
}

// The crack faces have their normal along y, so only the three stresses with a y index must
// vanish; σxx, σzz and τxz may remain.
TEST(CrackTipFields, CrackFacesAreTractionFree)
{
    for (const FieldCase& c : AllFieldCases()) {
        SCOPED_TRACE(c.name);
        const auto fields = c.make();
        for (double theta : {kPi, -kPi}) {
            FieldStress stress;
            fields->StressAt(0.2, theta, kMixedK, stress);
            EXPECT_NEAR(stress[1], 0.0, 1e-9 * Scale(0.2));   // σyy
            EXPECT_NEAR(stress[3], 0.0, 1e-9 * Scale(0.2));   // τxy
            EXPECT_NEAR(stress[4], 0.0, 1e-9 * Scale(0.2));   // τyz
        }
    }
}

// The fields do not vary along z, so equilibrium reduces to two derivatives per direction, taken
// here by central differences.
TEST(CrackTipFields, StressesAreInEquilibrium)
{
    const double r = 0.3;
    const double h = 1e-5 * r;
    for (const FieldCase& c : AllFieldCases()) {
        SCOPED_TRACE(c.name);
        const auto fields = c.make();
        for (double theta : kAngles) {
            SCOPED_TRACE(theta);
            const double x = r * std::cos(theta);
            const double y = r * std::sin(theta);
            const FieldStress xp = StressAtPoint(*fields, x + h, y, kMixedK);
            const FieldStress xm = StressAtPoint(*fields, x - h, y, kMixedK);
            const FieldStress yp = StressAtPoint(*fields, x, y + h, kMixedK);
            const FieldStress ym = StressAtPoint(*fields, x, y - h, kMixedK);
            auto dx = [&](int i) { return (xp[i] - xm[i]) / (2.0 * h); };
            auto dy = [&](int i) { return (yp[i] - ym[i]) / (2.0 * h); };
            // Scale(r)/r is the size of a single stress derivative, so the sum of two must cancel
            // to about 1e-5 of either.
            const double tol = 1e-5 * Scale(r) / r;
            EXPECT_NEAR(dx(0) + dy(3), 0.0, tol);
            EXPECT_NEAR(dx(3) + dy(1), 0.0, tol);
            EXPECT_NEAR(dx(5) + dy(4), 0.0, tol);
        }
    }
}

TEST(CrackTipFields, DisplacementStrainsMatchComplianceTimesStress)
{
    const double r = 0.3;
    const double h = 1e-5 * r;
    for (const FieldCase& c : AllFieldCases()) {
        SCOPED_TRACE(c.name);
        const auto fields = c.make();
        for (double theta : kAngles) {
            SCOPED_TRACE(theta);
            const double x = r * std::cos(theta);
            const double y = r * std::sin(theta);
            const Trivex dux = (DisplacementAtPoint(*fields, x + h, y, kMixedK)
                                - DisplacementAtPoint(*fields, x - h, y, kMixedK))
                               / (2.0 * h);
            const Trivex duy = (DisplacementAtPoint(*fields, x, y + h, kMixedK)
                                - DisplacementAtPoint(*fields, x, y - h, kMixedK))
                               / (2.0 * h);
            // Shears are engineering strains, γxy = ∂uy/∂x + ∂ux/∂y. Without variation along z,
            // γyz and γxz keep only the derivative of uz, and εzz is zero. Comparing that zero
            // with the compliance result also tests that σzz is the plane strain value.
            const double fromDisplacement[6] = {dux.x, duy.y, 0.0, duy.x + dux.y, duy.z, dux.z};
            double fromStress[6];
            // The sign of θ selects the half whose compliance applies, which matters for the
            // bimaterial.
            Strain(theta >= 0.0 ? c.upper : c.lower, StressAtPoint(*fields, x, y, kMixedK), fromStress);
            const double scale = std::fabs(c.upper[0]) * Scale(r) + std::fabs(c.upper[35]) * Scale(r);
            for (int i = 0; i < 6; ++i)
                EXPECT_NEAR(fromDisplacement[i], fromStress[i], 1e-6 * scale) << "component " << i;
        }
    }
}

/// Mode j's stress and displacement components: (σyy, uy), (τxy, ux), (τyz, uz).
constexpr int kModeStress[3] = {1, 3, 4};
constexpr int kModeDisplacement[3] = {1, 0, 2};

/// Irwin's crack-closure integral (1/2Δ) ∫ σ_i(x, 0; e_i) Δu_i(Δ − x; e_j) dx,
/// integrated in x = Δ sin²φ, which makes the integrand smooth.
FieldMatrix ClosureEnergy(const CrackTipFields& fields, double delta)
{
    // Row i is the mode that supplies the stress ahead, column j the mode that supplies the
    // opening behind.
    FieldMatrix B = {};
    const int n = 400;
    for (int step = 0; step < n; ++step) {
        // Midpoints keep φ off 0 and π/2, so the stress is never evaluated at x = 0, where it is
        // singular.
        const double phi = (step + 0.5) * (0.5 * kPi / n);
        const double x = delta * std::sin(phi) * std::sin(phi);
        // Carries the Jacobian of the substitution. For a non-oscillating field the stress goes as
        // 1/sin φ and the jump as cos φ, so with this factor the integrand becomes a plain cos²φ.
        const double dx = 2.0 * delta * std::sin(phi) * std::cos(phi) * (0.5 * kPi / n);
        FieldMatrix above, below;
        // Once the crack has grown by Δ, the point x lies Δ − x behind the new tip, hence the
        // different distance for displacement and stress.
        fields.DisplacementAt(delta - x, kPi, above);
        fields.DisplacementAt(delta - x, -kPi, below);
        for (int i = 0; i < 3; ++i) {
            Trivex unit;
            unit[i] = 1.0;
            FieldStress stress;
            fields.StressAt(x, 0.0, unit, stress);
            const double sigma = stress[kModeStress[i]];
            const int row = kModeDisplacement[i];
            for (int j = 0; j < 3; ++j)
                B[3 * i + j] += sigma * (above[3 * row + j] - below[3 * row + j]) * dx / (2.0 * delta);
        }
    }
    return B;
}

TEST(CrackTipFields, EnergyMatrixIsTheCrackClosureEnergy)
{
    for (const FieldCase& c : AllFieldCases()) {
        if (c.make()->Kind() == ZTools::BimaterialKind)
            continue;   // its modes I and II do not separate ahead of the tip
        SCOPED_TRACE(c.name);
        const auto fields = c.make();
        FieldMatrix B;
        fields->EnergyMatrix(B);
        const FieldMatrix closure = ClosureEnergy(*fields, 0.05);
        // The trace sets the tolerance for every entry, since off-diagonal ones can be zero and
        // would give no scale of their own.
        const double scale = std::fabs(B[0]) + std::fabs(B[4]) + std::fabs(B[8]);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(B[i], closure[i], 1e-7 * scale) << "entry " << i;
    }
}

// The energy K·B·K of two superposed fields has the cross term K1·(B + Bᵀ)·K2. InteractionToK must
// therefore invert B + Bᵀ, not B; for a diagonal B its entries are 1/(2B).
TEST(CrackTipFields, InteractionToKInvertsTheSymmetricEnergyMatrix)
{
    for (const FieldCase& c : AllFieldCases()) {
        SCOPED_TRACE(c.name);
        const auto fields = c.make();
        FieldMatrix B, C, sum;
        fields->EnergyMatrix(B);
        fields->InteractionToK(C);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sum[3 * i + j] = B[3 * i + j] + B[3 * j + i];
        const FieldMatrix product = Multiply(sum, C);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(product[3 * i + j], i == j ? 1.0 : 0.0, 1e-10);
    }
}

TEST(CrackTipFields, UnitStressesAheadOfTheTip)
{
    // At θ = 0 and r = 1/2π each mode loads only its own component with 1.
    for (const FieldCase& c : AllFieldCases()) {
        // In a bimaterial the phase ε ln r mixes σyy and τxy ahead of the tip, and ln r is not
        // zero at r = 1/2π.
        if (c.make()->Kind() == ZTools::BimaterialKind)
            continue;
        SCOPED_TRACE(c.name);
        AngularStressTable t;
        c.make()->AngularStress(1.0 / (2.0 * kPi), 0.0, t);
        // The angular table has no σzz row, so τxy and τyz sit at 2 and 3 here but at 3 and 4 in a
        // FieldStress.
        const int rows[3] = {1, 2, 3};   // σyy, τxy, τyz
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(t[3 * rows[i] + j], i == j ? 1.0 : 0.0, 1e-12);
    }
}

TEST(IsotropicCTFields, WilliamsValues)
{
    const double E = 200.0, nu = 0.25, r = 0.04;
    const ZTools::IsotropicCTFields fields(E, nu);
    AngularStressTable t;
    fields.AngularStress(1.0 / (2.0 * kPi), 0.0, t);
    const double expected[15] = {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR(t[i], expected[i], 1e-14);

    // Crack-face displacements: opening 8(1 − ν²)/E √(r/2π) per unit K_I,
    // sliding jump the same per unit K_II, tearing 2√(2r/π)/G per unit K_III.
    FieldMatrix up, down;
    fields.DisplacementAt(r, kPi, up);
    fields.DisplacementAt(r, -kPi, down);
    // With these numbers: 8 · 0.9375 / 200 = 0.0375, times √(0.04/2π) = 0.0798, gives an opening
    // of about 0.00299.
    const double opening = 8.0 * (1.0 - nu * nu) / E * std::sqrt(r / (2.0 * kPi));
    // Index 3 is uy per unit K_I, index 1 is ux per unit K_II and index 8 is uz per unit K_III.
    EXPECT_NEAR(up[3] - down[3], opening, 1e-15);
    EXPECT_NEAR(up[1] - down[1], opening, 1e-15);
    EXPECT_NEAR(up[8] - down[8], 2.0 * std::sqrt(2.0 * r / kPi) / fields.ShearModulus(), 1e-15);
    EXPECT_NEAR(up[3], -down[3], 1e-15);

    // Mode I stress ahead: σxx = σyy = K/√(2πr), σzz = 2ν of that.
    FieldStress stress;
    fields.StressAt(r, 0.0, Trivex(3.0, 0.0, 0.0), stress);
    EXPECT_NEAR(stress[0], 3.0 * Scale(r), 1e-12);
    EXPECT_NEAR(stress[1], 3.0 * Scale(r), 1e-12);
    EXPECT_NEAR(stress[2], 2.0 * nu * 3.0 * Scale(r), 1e-12);

    FieldMatrix B, C;
    fields.EnergyMatrix(B);
    fields.InteractionToK(C);
    const FieldMatrix half = Multiply(B, C);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(half[i], i % 4 == 0 ? 0.5 : 0.0, 1e-15);
    // G = K²(1 − ν²)/E for plane strain.
    EXPECT_DOUBLE_EQ(B[0], (1.0 - nu * nu) / E);

    // The constructor taking a compliance must recover the same two constants from the matrix.
    const ZTools::IsotropicCTFields fromCompliance(IsotropicCompliance(E, nu));
    EXPECT_NEAR(fromCompliance.YoungsModulus(), E, 1e-12);
    EXPECT_NEAR(fromCompliance.PoissonRatio(), nu, 1e-15);
}

// Two independent checks: the strains must follow from the stresses by Hooke's law, and the
// stresses must balance away from the loaded point.
TEST(IsotropicCTFields, PointForceFieldIsElasticAndInEquilibrium)
{
    const double E = 70.0, nu = 0.33, f = 2.5;
    const ZTools::IsotropicCTFields fields(E, nu);
    const Matrix6x6 S = IsotropicCompliance(E, nu);
    for (double theta : kAngles) {
        SCOPED_TRACE(theta);
        const double r = 0.7;
        FieldStress stress;
        FieldMatrix gradient;
        fields.PointForceStress(r, theta, f, stress);
        fields.PointForceStrain(r, theta, f, gradient);
        double strain[6];
        Strain(S, stress, strain);
        EXPECT_NEAR(gradient[0], strain[0], 1e-14);
        EXPECT_NEAR(gradient[4], strain[1], 1e-14);
        // Zero only if the field's σzz equals ν(σxx + σyy), the plane strain condition.
        EXPECT_NEAR(strain[2], 0.0, 1e-14);
        EXPECT_NEAR(gradient[1] + gradient[3], strain[3], 1e-14);

        const double h = 1e-6;
        const double x = r * std::cos(theta), y = r * std::sin(theta);
        // Takes Cartesian points so that the differences run along x and y, and converts them to
        // the polar arguments of the field.
        auto at = [&](double px, double py) {
            FieldStress s;
            fields.PointForceStress(std::hypot(px, py), std::atan2(py, px), f, s);
            return s;
        };
        const FieldStress xp = at(x + h, y), xm = at(x - h, y), yp = at(x, y + h), ym = at(x, y - h);
        EXPECT_NEAR((xp[0] - xm[0]) / (2 * h) + (yp[3] - ym[3]) / (2 * h), 0.0, 1e-6);
        EXPECT_NEAR((xp[3] - xm[3]) / (2 * h) + (yp[1] - ym[1]) / (2 * h), 0.0, 1e-6);
    }
}

TEST(AnisoCTFields, RootsAndLowerFaceBranch)
{
    const ZTools::AnisoCTFields fields(Turned(Turned(Composite(), 0, 0.4), 1, 0.7));
    const auto& mu = fields.Roots();
    // The roots must lie in the upper half plane and be sorted by real part.
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(mu[k].imag(), 0.0);
    EXPECT_LE(mu[0].real(), mu[1].real());
    EXPECT_LE(mu[1].real(), mu[2].real());

    // At exactly −π the complex square root sits on its branch cut. The value there must continue
    // the one just inside the lower half, not jump to the upper face.
    FieldMatrix exact, near, upper;
    fields.DisplacementAt(0.1, -kPi, exact);
    fields.DisplacementAt(0.1, -kPi + 1e-12, near);
    fields.DisplacementAt(0.1, kPi, upper);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(exact[i], near[i], 1e-9 * std::fabs(upper[4]));
    // Guards the comparison above: it would mean little if both faces had the same opening.
    EXPECT_GT(std::fabs(upper[3] - exact[3]), 0.1 * std::fabs(upper[3]));
}

TEST(ZSymCTFields, AntiPlaneEnergy)
{
    // A compliance with S′56 ≠ 0 (turned about z keeps in-plane decoupling but
    // mixes yz and xz) gives ½√(S′55 S′66 − S′56²).
    const Matrix6x6 S = Turned(Composite(), 2, 0.5);
    // Without this coupling the S′56 term would drop out and go untested.
    ASSERT_NE(S[6 * 4 + 5], 0.0);
    const ZTools::ZSymCTFields fields(S);
    FieldMatrix B;
    fields.EnergyMatrix(B);
    // The unprimed S entries can stand for S′, because z symmetry makes S35 and S36 zero and the
    // plane strain correction vanishes. In this storage order 28 and 35 are the yz and xz diagonal
    // entries and 29 couples them.
    EXPECT_NEAR(B[8], 0.5 * std::sqrt(S[28] * S[35] - S[29] * S[29]), 1e-14);
}

TEST(IsoBiMatCTFields, OscillationIndexAndEnergy)
{
    const double E1 = 210.0, E2 = 70.0, nu1 = 0.3, nu2 = 0.33;
    const ZTools::IsoBiMatCTFields fields(E1, E2, nu1, nu2);
    const ZTools::IsoBiMatCTFields swapped(E2, E1, nu2, nu1);

    // Dundurs' β gives ε = ln((1 − β)/(1 + β))/2π.
    const double mu1 = E1 / (2 * (1 + nu1)), mu2 = E2 / (2 * (1 + nu2));
    const double k1 = 3 - 4 * nu1, k2 = 3 - 4 * nu2;
    // Here μ1 ≈ 80.8, μ2 ≈ 26.3, κ1 = 1.8 and κ2 = 1.68, giving β ≈ 0.117 and ε ≈ −0.037.
    // Exchanging the materials negates β and so ε.
    const double beta = (mu1 * (k2 - 1) - mu2 * (k1 - 1)) / (mu1 * (k2 + 1) + mu2 * (k1 + 1));
    const double epsilon = std::log((1 - beta) / (1 + beta)) / (2 * kPi);
    EXPECT_NEAR(fields.OscillationIndex(), epsilon, 1e-15);
    EXPECT_NEAR(swapped.OscillationIndex(), -epsilon, 1e-15);
    EXPECT_NE(epsilon, 0.0);

    // G = (1/E1* + 1/E2*) |K|² / (2 cosh² πε) with E* = E/(1 − ν²).
    FieldMatrix B;
    fields.EnergyMatrix(B);
    const double c = std::cosh(kPi * epsilon);
    EXPECT_NEAR(B[0], ((1 - nu1 * nu1) / E1 + (1 - nu2 * nu2) / E2) / (2 * c * c), 1e-15);
    // Equal in-plane entries make the energy depend on K_I² + K_II² alone, however the phase
    // splits K between the modes.
    EXPECT_NEAR(B[4], B[0], 1e-15);
    EXPECT_NEAR(B[8], (1 / mu1 + 1 / mu2) / 4, 1e-15);

    // The mode III closure energy and the total in-plane closure energy, which
    // does not depend on the closure length although the modes oscillate.
    const FieldMatrix closure = ClosureEnergy(fields, 0.05);
    // Mode III does not oscillate, so the coarse quadrature is accurate enough for it.
    EXPECT_NEAR(closure[8], B[8], 1e-7 * B[8]);
    for (double delta : {0.5, 0.01}) {
        SCOPED_TRACE(delta);
        const Trivex K(1.3, -0.6, 0.0);
        double total = 0.0;
        const int n = 40000;
        for (int step = 0; step < n; ++step) {
            const double phi = (step + 0.5) * (0.5 * kPi / n);
            const double x = delta * std::sin(phi) * std::sin(phi);
            const double dx = 2 * delta * std::sin(phi) * std::cos(phi) * (0.5 * kPi / n);
            FieldStress stress;
            fields.StressAt(x, 0.0, K, stress);
            // The tiny y of either sign puts the point on the upper or lower side of the crack
            // without moving it measurably.
            const Trivex jump = DisplacementAtPoint(fields, -(delta - x), 1e-300, K)
                                - DisplacementAtPoint(fields, -(delta - x), -1e-300, K);
            total += (stress[1] * jump.y + stress[3] * jump.x) * dx / (2 * delta);
        }
        // The phase ε ln x slows the quadrature's convergence at the tip.
        const double expected = B[0] * (K.x * K.x + K.y * K.y);
        EXPECT_NEAR(total, expected, 1e-5 * expected);
    }
}

// For unit K_I the traction ahead keeps its size Scale(r) while turning from σyy towards τxy by
// the angle ε ln r. At r = 1 the angle is 0; at r = 0.01 it is about −0.037 · −4.6 = 0.17.
TEST(IsoBiMatCTFields, StressesTurnWithLogDistance)
{
    const ZTools::IsoBiMatCTFields fields(210.0, 70.0, 0.3, 0.33);
    const double e = fields.OscillationIndex();
    for (double r : {1.0, std::exp(1.0), 0.01}) {
        SCOPED_TRACE(r);
        AngularStressTable t;
        fields.AngularStress(r, 0.0, t);
        EXPECT_NEAR(t[3], Scale(r) * std::cos(e * std::log(r)), 1e-12 * Scale(r));
        EXPECT_NEAR(t[6], Scale(r) * std::sin(e * std::log(r)), 1e-12 * Scale(r));
    }
}

TEST(IsoBiMatCTFields, IdenticalMaterialsGiveTheIsotropicField)
{
    const ZTools::IsoBiMatCTFields bimaterial(120.0, 120.0, 0.28, 0.28);
    const ZTools::IsotropicCTFields isotropic(120.0, 0.28);
    // Equal constants give β = 0 and ε = ln 1 / 2π, which must come out as exactly zero, not
    // merely small.
    EXPECT_EQ(bimaterial.OscillationIndex(), 0.0);
    for (double theta : kAngles) {
        SCOPED_TRACE(theta);
        FieldStress a, b;
        FieldMatrix ua, ub;
        bimaterial.StressAt(0.3, theta, kMixedK, a);
        isotropic.StressAt(0.3, theta, kMixedK, b);
        bimaterial.DisplacementAt(0.3, theta, ua);
        isotropic.DisplacementAt(0.3, theta, ub);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(a[i], b[i], 1e-12);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(ua[i], ub[i], 1e-15);
    }
    FieldMatrix B1, B2, C1, C2;
    bimaterial.EnergyMatrix(B1);
    isotropic.EnergyMatrix(B2);
    bimaterial.InteractionToK(C1);
    isotropic.InteractionToK(C2);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(B1[i], B2[i], 1e-15);
        // Looser than for B because the entries are far larger: about 120 / (2 · 0.9216) ≈ 65 in
        // plane against 0.0077.
        EXPECT_NEAR(C1[i], C2[i], 1e-10);
    }
}

struct KindCase {
    const char* name;
    Matrix6x6 S;
    ZTools::MaterialKind kind;
};

TEST(ClassifyCompliance, MaterialKinds)
{
    Matrix6x6 atTolerance = IsotropicCompliance(1.0, 0.3);
    // S15 couples σxx to the yz shear, which z symmetry forbids. Both mirrored entries are set to
    // keep the matrix symmetric.
    atTolerance[6 * 0 + 4] = atTolerance[6 * 4 + 0] = 1e-5;   // S15 exactly at tol
    Matrix6x6 aboveTolerance = atTolerance;
    // Flat indices 4 and 24 are the same two entries as above, now just past the limit.
    aboveTolerance[4] = aboveTolerance[24] = 1.0001e-5;
    // The last two cases fix the limit as inclusive: 1e-5 still counts as z symmetric, though no
    // longer isotropic, while 1.0001e-5 is anisotropic. The turned isotropic case requires that
    // rounding left by the rotations does not change the kind.
    const KindCase cases[] = {
        {"isotropic", IsotropicCompliance(210.0, 0.3), ZTools::IsotropicKind},
        {"isotropic turned", Turned(Turned(IsotropicCompliance(210.0, 0.3), 0, 0.7), 2, 1.1), ZTools::IsotropicKind},
        {"orthotropic aligned", Composite(), ZTools::ZSymmetricKind},
        {"orthotropic about z", Turned(Composite(), 2, kPi / 6), ZTools::ZSymmetricKind},
        {"orthotropic about x", Turned(Composite(), 0, kPi / 6), ZTools::AnisotropicKind},
        {"orthotropic about y", Turned(Composite(), 1, kPi / 6), ZTools::AnisotropicKind},
        {"coupling at tol", atTolerance, ZTools::ZSymmetricKind},
        {"coupling above tol", aboveTolerance, ZTools::AnisotropicKind},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZTools::ClassifyCompliance(c.S), c.kind);
    }
}

} // namespace
