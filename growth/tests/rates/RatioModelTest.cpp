/*
 * Checks the ratio models that turn a stress ratio R and a parameter list into a shift factor and
 * an effective ΔK. The models take their parameters with each call, but WalkerRatioModel also
 * depends on the shared settings registry and on the global LastWalkerRatio.
 */
#include "growth/rates/RatioModels.h"

#include "base/SettingsRegistry.h"
#include "records/GrowthModelErrors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

TEST(RatioModels, ClosureShiftFactors)
{
    const ClosureRatioModel closure;
    struct Row { double R; double U; };
    // The factor passes 1 at R = 0.9, so 1 is not an upper limit.
    const Row rows[] = {{0.0, 0.73550}, {0.5, 0.94455}, {-1.0, 0.44965}, {0.9, 1.00120}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.R);
        EXPECT_NEAR(closure.GetShiftFactor(row.R, {2.0}), row.U, 5e-6);
        EXPECT_NEAR(closure.GetEffectiveDK(10.0, row.R, {2.0}), 10.0 * row.U, 5e-5);
    }
    EXPECT_EQ(closure.Kind(), 2);
    EXPECT_THROW(closure.GetShiftFactor(0.5, List<double>()), GrowthModel::GrowthModelError);
}

TEST(RatioModels, WalkerShiftFactors)
{
    const WalkerRatioModel walker;
    struct Row { double mPos; double mNeg; double R; double U; };
    const Row rows[] = {
        {0.5, 0.8, 0.5, std::sqrt(2.0)},
        {0.5, 0.8, -1.0, std::pow(2.0, -0.2)},
        {0.5, 0.8, -0.0001, std::pow(1.0001, -0.2)},   // below 0: m_neg
        {0.5, 0.8, 0.0, 1.0},                           // 0 itself: m_pos
        {1.0, 1.0, 0.7, 1.0},
        {1.0, 1.0, -3.0, 1.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.R);
        EXPECT_DOUBLE_EQ(walker.GetShiftFactor(row.R, {row.mPos, row.mNeg}), row.U);
    }
    // Both exponents are required, even though R = 0.5 would use the first one only.
    EXPECT_THROW(walker.GetShiftFactor(0.5, {0.5}), GrowthModel::GrowthModelError);
}

// With all four entries at "0", GetEffectiveDK returns ΔK unscaled and records R in
// LastWalkerRatio, while GetShiftFactor keeps its usual result. Missing entries, or N2 at -1,
// bring the scaling back.
TEST(RatioModels, BilinearWalkerModeFromSettings)
{
    SettingsRegistry& settings = SettingsRegistry::Instance();
    const WalkerRatioModel walker;
    LastWalkerRatio = 0.0;
    EXPECT_DOUBLE_EQ(walker.GetEffectiveDK(10.0, 0.5, {0.5, 0.8}), 10.0 * std::sqrt(2.0));
    EXPECT_EQ(LastWalkerRatio, 0.0);
    for (const char* key : {"C1", "C2", "N1", "N2"})
        settings.WriteString("bi_lin_walker", key, "0");
    EXPECT_DOUBLE_EQ(walker.GetEffectiveDK(10.0, 0.5, {0.5, 0.8}), 10.0);
    EXPECT_EQ(LastWalkerRatio, 0.5);
    EXPECT_DOUBLE_EQ(walker.GetShiftFactor(0.5, {0.5, 0.8}), std::sqrt(2.0));
    settings.WriteString("bi_lin_walker", "N2", "-1");
    EXPECT_DOUBLE_EQ(walker.GetEffectiveDK(10.0, 0.3, {0.5, 0.8}), 10.0 * std::pow(0.7, -0.5));
    // Still the 0.5 of the earlier call: the scaled path does not record its 0.3.
    EXPECT_EQ(LastWalkerRatio, 0.5);
    // The registry outlives this test, so entries left behind would switch the mode for later
    // Walker tests in the same process.
    for (const char* key : {"C1", "C2", "N1", "N2"})
        settings.DeleteEntry("bi_lin_walker", key);
    LastWalkerRatio = 0.0;
}
