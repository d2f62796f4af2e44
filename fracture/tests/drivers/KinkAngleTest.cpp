/*
 * Checks the computers that turn stress intensities into a crack growth angle, against a closed
 * form, a dense grid search and hand-made samples. Computer builds one through
 * MakeKinkAngleComputer, and Compute then returns an angle in radians, 0 being straight ahead.
 * Computers based on crack-tip fields expose those fields after a dynamic_cast, so the grid search
 * can evaluate the criterion on the same fields. The MNPL computer takes its two load states from
 * members that Mnpl fills in, so it must be set up before it is evaluated.
 */
#include "fracture/drivers/KinkAngleComputers.h"
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/tests/FieldTestTools.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthModelErrors.h"

#include <gtest/gtest.h>

#include <functional>

using namespace FieldTest;
using ZTools::KinkAngleComputer;
using ZTools::List;
using ZTools::MakeKinkAngleComputer;

namespace {

const Trivex kX(1.0, 0.0, 0.0);
const Trivex kY(0.0, 1.0, 0.0);

// Isotropic material and toughness by default; the toughness list matters once isotropicToughness
// is false, and must then hold eight values.
std::unique_ptr<KinkAngleComputer> Computer(int code, const Matrix6x6& S = IsotropicCompliance(200.0, 0.3),
                                            bool isotropicToughness = true, const List<double>& toughness = List<double>(),
                                            double etaII = 1.0, double etaIII = 1.0)
{
    return MakeKinkAngleComputer(code, etaII, etaIII, S, kX, kY, isotropicToughness, toughness);
}

/// The angle of the largest value over a fine grid of (−π/2, π/2).
double BruteForceMaximum(const std::function<double(double)>& value)
{
    double best = 0.0;
    double bestValue = -1e300;
    const int n = 200000;
    // The ends are left out, and the grid step is π/200000 = 1.6e-5 rad, well inside the 2e-4 that
    // the searches are allowed.
    for (int i = 1; i < n; ++i) {
        const double theta = -0.5 * kPi + kPi * i / n;
        const double v = value(theta);
        if (v > bestValue) {
            bestValue = v;
            best = theta;
        }
    }
    return best;
}

/// Erdogan and Sih's maximum hoop stress angle.
double ErdoganSih(double KI, double KII)
{
    // The formula below would divide by 0 without sliding; a pure opening grows straight ahead.
    if (KII == 0.0)
        return 0.0;
    // Positive sliding turns the crack to negative angles: K = (1, 1) gives (1 - 3)/4 = -0.5 and 2
    // atan(-0.5) = -0.927 rad, and K_II = -1 mirrors it.
    return 2.0 * std::atan((KI - std::sqrt(KI * KI + 8.0 * KII * KII)) / (4.0 * KII));
}

const Trivex kMixedCases[] = {{1.0, 0.0, 0.0}, {1.0, 0.2, 0.0}, {1.0, -0.5, 0.3}, {1.0, 1.0, 0.0},
                              {0.3, -1.0, 0.0}, {0.0, 1.0, 0.0}, {2.0, 0.7, -1.0}};

TEST(MtsKinkAngle, ClosedFormIsErdoganSih)
{
    const auto computer = Computer(ZTools::MtsKink);
    for (const Trivex& K : kMixedCases) {
        SCOPED_TRACE(testing::Message() << K.x << ", " << K.y);
        EXPECT_NEAR(computer->Compute(K), ErdoganSih(K.x, K.y), 1e-12);
    }
    // Pure sliding gives -2 atan(1/√2), about 70.5 degrees in size; with neither opening nor
    // sliding the angle is 0 and not NaN.
    EXPECT_DOUBLE_EQ(computer->Compute(Trivex(0, 1, 0)), -1.2309594173407747);
    EXPECT_DOUBLE_EQ(computer->Compute(Trivex(0, -1, 0)), 1.2309594173407747);
    EXPECT_EQ(computer->Compute(Trivex(0, 0, 0)), 0.0);
    EXPECT_EQ(computer->Compute(Trivex(0, 0, 5)), 0.0);
}

TEST(MtsKinkAngle, SearchWithUniformToughnessFindsTheClosedForm)
{
    // Equal toughness in every direction (l = n = 1) changes no angle but
    // takes the search path.
    const List<double> uniform = {2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 1.0, 1.0};
    const auto computer = Computer(ZTools::MtsKink, IsotropicCompliance(200.0, 0.3), false, uniform);
    for (const Trivex& K : kMixedCases) {
        if (K.x <= 0.0)
            continue;   // pure mode II: the hoop stress peaks beyond the scanned range's interior
        SCOPED_TRACE(testing::Message() << K.x << ", " << K.y);
        EXPECT_NEAR(computer->Compute(K), ErdoganSih(K.x, K.y), 2e-4);
    }
}

TEST(KinkAngle, SearchesFindTheCriterionMaxima)
{
    const Matrix6x6 composite = Turned(Composite(), 0, 0.5);
    struct Case {
        const char* name;
        int code;
        Matrix6x6 S;
        double etaII;
        std::function<double(const ZTools::CrackTipFields&, const Trivex&, double)> value;
    };
    auto tensile = [](const ZTools::CrackTipFields& f, const Trivex& K, double t) { return f.PolarStressK(t, K).x; };
    auto shear = [](const ZTools::CrackTipFields& f, const Trivex& K, double t) {
        const Trivex k = f.PolarStressK(t, K);
        // 0.64 is the square of the 0.8 given as etaII in the table below; changing one requires
        // changing the other. The weight of tearing is 1.
        return std::sqrt(0.64 * k.y * k.y + k.z * k.z);
    };
    auto energy = [](const ZTools::CrackTipFields& f, const Trivex& K, double t) {
        const Trivex k = f.PolarStressK(t, K);
        return std::sqrt(k.x * k.x + 0.64 * k.y * k.y + k.z * k.z);
    };
    const Case cases[] = {
        {"MTS anisotropic", ZTools::MtsKink, composite, 1.0, tensile},
        {"MSS isotropic", ZTools::MssKink, IsotropicCompliance(200.0, 0.3), 0.8, shear},
        {"SERR isotropic", ZTools::SerrKink, IsotropicCompliance(200.0, 0.3), 0.8, energy},
        {"SERR anisotropic", ZTools::SerrKink, composite, 0.8, energy},
    };
    const Trivex loads[] = {{1.0, 0.4, 0.0}, {1.0, -0.3, 0.2}, {0.5, 0.6, -0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto computer = Computer(c.code, c.S, true, List<double>(), c.etaII, 1.0);
        // Taken from the computer itself, so the comparison tests the search and not the field
        // formulas. A computer of another type makes the cast throw.
        const auto& fields = dynamic_cast<const ZTools::FieldKinkAngleComputer&>(*computer).Fields();
        for (const Trivex& K : loads) {
            SCOPED_TRACE(testing::Message() << K.x << ", " << K.y << ", " << K.z);
            const double expected = BruteForceMaximum([&](double t) { return c.value(fields, K, t); });
            EXPECT_NEAR(computer->Compute(K), expected, 2e-4);
        }
    }
}

TEST(KinkAngle, PlanarAndGeneralisedStress)
{
    const auto planar = Computer(ZTools::PlanarKink);
    EXPECT_EQ(planar->Compute(Trivex(1.0, 3.0, -2.0)), 0.0);

    // Mode I dominates: the tensile angle; pure mode III: the shear angle (0).
    const auto general = Computer(ZTools::GenKink);
    // Eight equal toughness values with the isotropic flag off lead to the search path. The closed
    // form could differ from a searched angle by more than the 1e-12 allowed below.
    const auto mts = Computer(ZTools::MtsKink, IsotropicCompliance(200.0, 0.3), false,
                              {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0});
    const Trivex modeI(1.0, 0.3, 0.0);
    EXPECT_NEAR(general->Compute(modeI), mts->Compute(modeI), 1e-12);
    const auto mss = Computer(ZTools::MssKink);
    const Trivex tearing(0.0, 0.2, 1.0);
    EXPECT_NEAR(general->Compute(tearing), mss->Compute(tearing), 1e-12);
}

/// A scan whose Function is given by the sample index.
class IndexedScan : public ZTools::FindMaxAngleBase {
public:
    explicit IndexedScan(std::function<double(int)> byIndex) : byIndex_(std::move(byIndex)) {}
    double Function(double theta) override
    {
        // Undoes the scan's grid θ = -π/2 + kπ/25, so a test can name samples by number: θ =
        // -0.18π gives k = 8. Rounding absorbs the floating-point error of the division.
        return byIndex_(static_cast<int>(std::lround((theta + 0.5 * kPi) / (kPi / 25.0))));
    }

private:
    std::function<double(int)> byIndex_;
};

TEST(FindMaxAngleBase, BracketPicksTheEarlierOfEqualSamplesAndRefusesTheEnds)
{
    // The scan looks for the lowest value, so -1 marks the peak. Of samples 8 and 17 the first is
    // taken, and the bracket runs from sample 7 to 9, two steps of π/25 wide.
    IndexedScan tie([](int k) { return k == 8 || k == 17 ? -1.0 : 0.0; });
    ASSERT_TRUE(tie.Bracket());
    EXPECT_NEAR(tie.mid, -0.5 * kPi + 8 * kPi / 25.0, 1e-12);
    EXPECT_NEAR(tie.hi - tie.lo, 2 * kPi / 25.0, 1e-12);

    // The lowest sample is the first one and has no neighbour on its left, so no bracket exists
    // and FindAngle falls back to 0.
    IndexedScan first([](int k) { return static_cast<double>(k); });
    EXPECT_FALSE(first.Bracket());
    EXPECT_EQ(first.FindAngle(), 0.0);
    IndexedScan last([](int k) { return -static_cast<double>(k); });
    EXPECT_FALSE(last.Bracket());
    IndexedScan flat([](int) { return 0.0; });
    EXPECT_FALSE(flat.Bracket());
}

TEST(DirectionalToughness, AxisValuesAndUniformCase)
{
    // All eight values differ, so a result tells which entry was read: 5 is the third, 4 the
    // second. Along the axes the last two values have no influence.
    const double params[8] = {3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 1.5, 2.0};
    // Growth along material x on a plane of normal y meets Kc_21, along z with normal x Kc_13.
    EXPECT_NEAR(ZTools::DirectionalToughness(kX, kY, params), 5.0, 1e-12);
    EXPECT_NEAR(ZTools::DirectionalToughness(Trivex(0, 0, 1), kX, params), 4.0, 1e-12);

    const double uniform[8] = {2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 1.0, 1.0};
    for (double angle : {0.0, 0.3, 1.1, 2.0}) {
        const Trivex d(std::cos(angle), std::sin(angle) * 0.6, std::sin(angle) * 0.8);
        const Trivex m = Trivex(0, 0.8, -0.6).Cross(d).Normalized();
        EXPECT_NEAR(ZTools::DirectionalToughness(d, m, uniform), 2.5, 1e-12);
    }
}

TEST(MakeKinkAngleComputer, RefusesUnknownCodesAndShortToughnessLists)
{
    EXPECT_EQ(Computer(7), nullptr);
    EXPECT_EQ(Computer(-1), nullptr);
    EXPECT_EQ(Computer(ZTools::MtsKink, IsotropicCompliance(1.0, 0.3), false, {1, 1, 1, 1, 1, 1, 1}), nullptr);
    EXPECT_NE(Computer(ZTools::MtsKink, IsotropicCompliance(1.0, 0.3), true, List<double>()), nullptr);
    for (int code = 0; code <= 6; ++code)
        EXPECT_NE(Computer(code), nullptr) << code;
}

TEST(MakeKinkAngleComputer, FieldsFollowTheFrame)
{
    auto computer = Computer(ZTools::SerrKink, Composite());
    auto& fieldComputer = dynamic_cast<ZTools::FieldKinkAngleComputer&>(*computer);
    EXPECT_FALSE(fieldComputer.HasIsotropicFields());
    EXPECT_EQ(fieldComputer.Fields().Kind(), ZTools::ZSymmetricKind);
    // A front frame tilted about the material x axis couples the modes.
    fieldComputer.SetFrontFrame(kX, Trivex(0.0, std::cos(0.5), std::sin(0.5)));
    EXPECT_EQ(fieldComputer.Fields().Kind(), ZTools::AnisotropicKind);

    auto isotropic = Computer(ZTools::SerrKink);
    auto& isotropicComputer = dynamic_cast<ZTools::FieldKinkAngleComputer&>(*isotropic);
    // Isotropic fields do not depend on the frame, so the same object must survive the change;
    // comparing addresses detects a rebuild.
    const ZTools::CrackTipFields* before = &isotropicComputer.Fields();
    isotropicComputer.SetFrontFrame(Trivex(0, 0, 1), kX);
    EXPECT_EQ(&isotropicComputer.Fields(), before);
    EXPECT_EQ(before->Kind(), ZTools::IsotropicKind);
}

TEST(UserKinkAngle, WithoutUserFileThrows)
{
    const auto computer = Computer(ZTools::UserKink);
    EXPECT_THROW(computer->Compute(Trivex(1, 0, 0)), ZTools::GrowthModel::UserModelError);
    ZTools::CrackGrowthData growth;
    computer->Update(&growth, 0, 0, 0);
    EXPECT_THROW(computer->Compute(Trivex(1, 0, 0)), ZTools::GrowthModel::UserModelError);
}

// Returns the computer it was given, not a new one, so the names mnpl, closed, frictionless and
// zero below all refer to one object: a call overwrites the states of the one before, and
// twoCriteria stays as last set.
ZTools::MNPLKinkAngleComputer& Mnpl(std::unique_ptr<KinkAngleComputer>& computer, const Trivex& a, const Trivex& b,
                                    double mu)
{
    auto& mnpl = dynamic_cast<ZTools::MNPLKinkAngleComputer&>(*computer);
    mnpl.state1 = a;
    mnpl.state2 = b;
    mnpl.constants.alpha = 2.0;
    mnpl.constants.sRatio = 0.3;
    mnpl.constants.f2 = 1.0;
    mnpl.constants.mu = mu;
    return mnpl;
}

Matrix6x6 UnitCompliance()
{
    Matrix6x6 S;
    for (int i = 0; i < 3; ++i) {
        // Step 7 walks the diagonal of the flat 6 by 6 array. The values are those of an isotropic
        // material with E = 1 and ν = 0, whose shear compliance is 2(1 + ν)/E = 2.
        S[7 * i] = 1.0;
        S[7 * (i + 3)] = 2.0;
    }
    return S;
}

TEST(MNPLKinkAngle, EffectiveRanges)
{
    auto computer = MakeKinkAngleComputer(ZTools::MnplKink, 1.0, 1.0, UnitCompliance(), kX, kY, true, List<double>());
    ASSERT_NE(computer, nullptr);

    // A mode I cycle from 2 to 10: R = 0.2, Newman's U for α = 2, S = 0.3.
    auto& mnpl = Mnpl(computer, Trivex(10, 0, 0), Trivex(2, 0, 0), 0.0);
    double R = 0.0;
    mnpl.twoCriteria = true;
    // The opening level is 0.3743 of the maximum, so U = (1 - 0.3743)/(1 - 0.2) = 0.7822 and the
    // range 10 - 2 = 8 shrinks to 6.257.
    EXPECT_NEAR(mnpl.EvaluateAt(0.0, R), 8.0 * 0.7821608996138659, 1e-12);
    EXPECT_NEAR(R, 0.2, 1e-15);
    EXPECT_NEAR(mnpl.Compute(Trivex()), 0.0, 2e-4);

    // Two closed mode I states: no mode I range, R = 1, no NaN anywhere.
    auto& closed = Mnpl(computer, Trivex(-4, 1, 0), Trivex(-1, -1, 0), 0.4);
    mnpl.twoCriteria = false;
    const double value = closed.EvaluateAt(0.3, R);
    EXPECT_EQ(R, 1.0);
    EXPECT_TRUE(std::isfinite(value));
    mnpl.twoCriteria = true;
    ZTools::FindMaxMNPLAngle tensile(closed.state1, closed.state2, ZTools::FindMaxMNPLAngle::Tensile, 1.0, 1.0,
                                     closed.constants, {});
    EXPECT_EQ(tensile.ValueAt(0.3, R), 0.0);

    // Pure mode I states with friction: no shear range, the friction factor is U.
    auto& frictionless = Mnpl(computer, Trivex(5, 0, 0), Trivex(1, 0, 0), 0.3);
    EXPECT_TRUE(std::isfinite(frictionless.EvaluateAt(0.2, R)));
    EXPECT_TRUE(std::isfinite(frictionless.Compute(Trivex())));
    // Zero states: nothing to grow, still finite.
    auto& zero = Mnpl(computer, Trivex(), Trivex(), 0.3);
    EXPECT_TRUE(std::isfinite(zero.EvaluateAt(0.0, R)));
}

TEST(MNPLKinkAngle, TwoCriteriaTakeTheLargerValue)
{
    auto computer = MakeKinkAngleComputer(ZTools::MnplKink, 1.0, 1.0, UnitCompliance(), kX, kY, true, List<double>());
    auto& mnpl = Mnpl(computer, Trivex(3, 4, 1), Trivex(-1, -2, 0.5), 0.2);
    mnpl.twoCriteria = true;
    for (double theta : {-0.8, 0.0, 0.5}) {
        SCOPED_TRACE(theta);
        double R = 0.0, Rt = 0.0, Rs = 0.0;
        const double both = mnpl.EvaluateAt(theta, R);
        ZTools::FindMaxMNPLAngle tensile(mnpl.state1, mnpl.state2, ZTools::FindMaxMNPLAngle::Tensile, 1.0, 1.0,
                                         mnpl.constants, {});
        ZTools::FindMaxMNPLAngle shear(mnpl.state1, mnpl.state2, ZTools::FindMaxMNPLAngle::Shear, 1.0, 1.0,
                                       mnpl.constants, {});
        // Both sides are compared without a tolerance, since the combined value is one of the two
        // and not a blend. R belongs to the load cycle and must not depend on which criterion
        // wins.
        EXPECT_EQ(both, std::max(tensile.ValueAt(theta, Rt), shear.ValueAt(theta, Rs)));
        EXPECT_EQ(R, Rt);
        EXPECT_EQ(Rt, Rs);
    }
}

} // namespace
