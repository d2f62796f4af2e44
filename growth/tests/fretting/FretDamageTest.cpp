#include "growth/fretting/FretDamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ZTools;

namespace {

// The root of the life equation by plain bisection, as an independent check.
double BisectCycles(const FretLifeCurve& curve, double P)
{
    double lo = 1.0;
    double hi = 1e9;
    for (int i = 0; i < 200; ++i) {
        const double mid = std::sqrt(lo * hi);   // the root spans decades
        if (FretLifeResidual(P, curve, mid) < 0.0)
            lo = mid;
        else
            hi = mid;
    }
    return std::sqrt(lo * hi);
}

ColTensor Stress(double xx, double yy, double xy)
{
    return ColTensor(xx, yy, 0.0, xy, 0.0, 0.0);
}

} // namespace

TEST(FretLifeEquation, SolvesOneTermCurveToSixDigits)
{
    const FretLifeCurve curve{1000.0, -0.1, 0.0, 0.0};
    EXPECT_NEAR(SolveCycles(1.0, 1e9, 1e-6, 100, curve, 500.0), 1024.0, 1024.0 * 1e-6);
    // The same answer within 20 steps.
    EXPECT_NEAR(SolveCycles(1.0, 1e9, 1e-6, 20, curve, 500.0), 1024.0, 1024.0 * 1e-6);
}

TEST(FretLifeEquation, SolvesTwoTermCurveLikeBisection)
{
    const FretLifeCurve curve{0.005, -0.09, 0.5, -0.6};
    const double expected = BisectCycles(curve, 0.004);
    EXPECT_NEAR(SolveCycles(1.0, 1e9, 1e-6, 100, curve, 0.004), expected, expected * 2e-6);
}

TEST(FretLifeEquation, BracketEndsAndRisingCurve)
{
    const FretLifeCurve falling{1000.0, -0.1, 0.0, 0.0};
    EXPECT_EQ(SolveCycles(1.0, 1e9, 1e-6, 100, falling, 2000.0), 1.0);   // above the curve everywhere
    EXPECT_EQ(SolveCycles(1.0, 1e9, 1e-6, 100, falling, 1.0), 1e9);      // below it everywhere
    const FretLifeCurve rising{100.0, 0.1, 0.0, 0.0};
    EXPECT_EQ(SolveCycles(1.0, 1e9, 1e-6, 100, rising, 200.0), 0.0);
    EXPECT_EQ(CyclesOfParameter(falling, 0.0), 1e9);
    EXPECT_EQ(CyclesOfParameter(falling, std::nan("")), 1e9);
}

TEST(FretDamageParameters, CriticalShearPlane)
{
    const double G = 80000.0;
    const double m = 0.5;
    double angle = -1.0;
    // Pure shear: the largest amplitude lies on the plane at 0, R = 0.
    EXPECT_DOUBLE_EQ(GcritParameter(Stress(0, 0, 100), ColTensor(), G, m, angle), 100.0 / G);
    EXPECT_EQ(angle, 0.0);
    // Equal shear of equal sign: R = 1, no damage.
    EXPECT_EQ(GcritParameter(Stress(0, 0, 100), Stress(0, 0, 100), G, m, angle), 0.0);
    // Equal and opposite: R = −1.
    EXPECT_DOUBLE_EQ(GcritParameter(Stress(0, 0, 100), Stress(0, 0, -100), G, m, angle),
                     100.0 / G * std::pow(2.0, m));
    // Uniaxial tension: the shear plane at 45°.
    EXPECT_NEAR(GcritParameter(Stress(100, 0, 0), ColTensor(), G, m, angle), 50.0 / G, 1e-15);
    EXPECT_NEAR(angle, std::numbers::pi / 4.0, 1e-12);
    EXPECT_EQ(GcritParameter(ColTensor(), ColTensor(), G, m, angle), 0.0);
}

TEST(FretDamageParameters, SmithWatsonTopperAndModified)
{
    const ColTensor strain(0.001, 0, 0, 0, 0, 0);
    double angle = -1.0;
    EXPECT_DOUBLE_EQ(SwtParameter(Stress(200, 0, 0), ColTensor(), strain, ColTensor(), angle), 0.1);
    EXPECT_EQ(angle, 0.0);

    const FretSlipFactor factor{10.0, 2.0, 0.5, 1.5};
    // τ·δ = 4: D = 2 · 5^0.5 · 0.6^1.5.
    const double D = 2.0 * std::sqrt(5.0) * std::pow(0.6, 1.5);
    EXPECT_DOUBLE_EQ(ModifiedSwtParameter(Stress(200, 0, 0), ColTensor(), strain, ColTensor(), 8.0, 0.5, factor,
                                          angle),
                     0.1 * D);
    // At or above the threshold, and without slip or shear, no damage.
    EXPECT_EQ(ModifiedSwtParameter(Stress(200, 0, 0), ColTensor(), strain, ColTensor(), 20.0, 0.5, factor, angle),
              0.0);
    EXPECT_EQ(ModifiedSwtParameter(Stress(200, 0, 0), ColTensor(), strain, ColTensor(), 8.0, 0.0, factor, angle),
              0.0);
    EXPECT_EQ(angle, 0.0);
}

TEST(FretDamageParameters, RuizUsesTensileSlipStressOnly)
{
    EXPECT_DOUBLE_EQ(RuizParameter(Stress(-50, 0, 0), 20.0, 0.01), 0.2);
    EXPECT_DOUBLE_EQ(RuizParameter(Stress(50, 0, 0), 20.0, 0.01), 10.0);
}

TEST(FretDamageParameters, EquivalentStressAndAreaCorrection)
{
    for (double w : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE(w);
        EXPECT_NEAR(SeqParameter(Stress(200, 0, 0), ColTensor(), w), 100.0, 1e-10);
    }
    EXPECT_EQ(SeqParameter(ColTensor(), ColTensor(), 0.5), 0.0);

    // W = −(1 + 0.5) · 1; with fs1 = −1 the factor is 1.5.
    const List<double> corrected = SeqAreaCorrection({2.0, 1.0}, {1.0, 1.0}, 1.0, -1.0);
    ASSERT_EQ(corrected.Count(), 2);
    EXPECT_DOUBLE_EQ(corrected[0], 3.0);
    EXPECT_DOUBLE_EQ(corrected[1], 1.5);
    // A negative quotient under a non-integer root is not a number.
    EXPECT_TRUE(std::isnan(SeqAreaCorrection({2.0}, {1.0}, 2.0, 1.0)[0]));
    // Nothing positive: W = 0.
    EXPECT_EQ(SeqAreaCorrection({0.0}, {1.0}, 1.0, 1.0)[0], 0.0);
}
