/*
 * Runs the two load sequence models, GenWillenborg and ModGenWillenborg, through short cycle
 * histories and checks the reduced Kmin and Kmax. EffectiveK takes a cycle's Kmin and Kmax with
 * the crack's position and a state, and answers the effective pair. The state carries the last
 * overload and its zone from call to call, so cycles must be given in order and a new history
 * needs a new state. PointIntegrationMap then averages such states by weight.
 */
#include "growth/loading/LoadSequenceModel.h"

#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"

#include <gtest/gtest.h>

#include <cmath>

using ZTools::GenWillenborg;
using ZTools::InterpFunc;
using ZTools::LoadSequenceModel;
using ZTools::ModGenWillenborg;
using ZTools::PointIntegrationMap;
using ZTools::PointIntegrationState;

namespace {

// A yield strength of 100 at every temperature.
InterpFunc FlatYield()
{
    InterpFunc table;
    table.AddPoint(0.0, 100.0);
    table.AddPoint(1000.0, 100.0);
    return table;
}

const double kZone10 = 0.392699081699 * (10.0 / 255.0) * (10.0 / 255.0);

std::unique_ptr<LoadSequenceModel> MakeModel(int which)
{
    // Static, because its address goes into a model that is used after this function returns.
    static const ZTools::CrackGrowthRate noCyclesPart;
    if (which == 0)
        return GenWillenborg::Create(FlatYield(), &noCyclesPart, ZTools::Units{}, 2.0);
    return ModGenWillenborg::Create(FlatYield(), 1.0);
}

} // namespace

TEST(LoadSequenceModel, OverloadTracking)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "GenWillenborg" : "ModGenWillenborg");
        auto model = MakeModel(which);
        PointIntegrationState state;

        // The first cycle is unchanged and becomes the overload.
        auto k = model->EffectiveK(5.0, 10.0, 0.0, 20.0, state);
        EXPECT_EQ(k.first, 5.0);
        EXPECT_EQ(k.second, 10.0);
        EXPECT_TRUE(state.active);
        EXPECT_EQ(state.kOverload, 10.0);
        EXPECT_DOUBLE_EQ(state.zoneSize, kZone10);

        // The overload's Kmax again right after it: no reduction, same overload.
        k = model->EffectiveK(5.0, 10.0, 0.0, 20.0, state);
        EXPECT_EQ(k.second, 10.0);
        EXPECT_EQ(state.kOverload, 10.0);

        // Three quarters into the zone a cycle of 4 is cut by
        // phi (sqrt(1/4) 10 - 4) = 1 (phi 1 here: threshold 0, ratio 2; U = 0.3).
        const double a = 0.75 * kZone10;
        k = model->EffectiveK(3.0, 4.0, a, 20.0, state);
        EXPECT_NEAR(k.second, 3.0, 1e-12);
        EXPECT_NEAR(k.first, 2.0, 1e-12);
        EXPECT_NEAR(state.zoneRemaining, 0.25 * kZone10, 1e-15);

        // A higher Kmax than the overload still imposes starts a new overload.
        k = model->EffectiveK(3.0, 6.0, a, 20.0, state);
        // With a quarter of the zone left the overload imposes sqrt(1/4) * 10 = 5. The cycle's 6
        // exceeds that, so it takes over although it is below 10.
        EXPECT_EQ(k.second, 6.0);
        EXPECT_EQ(state.kOverload, 6.0);

        // Once the crack has grown through the zone, a low cycle is a new overload.
        model->Reset();
        // A new state is needed because `state` now holds the overload of 6; Reset is called on
        // the model and is not given the state.
        PointIntegrationState passed;
        model->EffectiveK(5.0, 10.0, 0.0, 20.0, passed);
        k = model->EffectiveK(1.0, 2.0, 1.01 * kZone10, 20.0, passed);
        EXPECT_EQ(k.second, 2.0);
        EXPECT_EQ(passed.kOverload, 2.0);
    }
}

TEST(LoadSequenceModel, ModifiedModelUnderloadFactor)
{
    auto model = ModGenWillenborg::Create(FlatYield(), 1.0);
    PointIntegrationState state;
    model->EffectiveK(0.0, 10.0, 0.0, 20.0, state);
    // U = 0: phi = 2.523 / (1 + 3.5 * 0.25^0.6).
    const double phi = 2.523 / (1.0 + 3.5 * std::pow(0.25, 0.6));
    // phi is about 0.9998 here, so the cut of phi * (10 - 5) leaves a Kmax of only about 0.001.
    // Kmin was 0 and stays there instead of going to -5.
    const auto k = model->EffectiveK(0.0, 5.0, 0.0, 20.0, state);
    EXPECT_NEAR(k.second, 5.0 - phi * 5.0, 1e-12);
    EXPECT_EQ(k.first, 0.0);
}

TEST(LoadSequenceModel, EffectiveKminOfAPositiveKmin)
{
    // Overload (1, 10), then (3, 5): a reduction of about 5 would make Kmin negative.
    auto modified = ModGenWillenborg::Create(FlatYield(), 1.0);
    PointIntegrationState state;
    modified->EffectiveK(1.0, 10.0, 0.0, 20.0, state);
    EXPECT_EQ(modified->EffectiveK(3.0, 5.0, 0.0, 20.0, state).first, 0.0);

    const ZTools::CrackGrowthRate noCyclesPart;
    auto general = GenWillenborg::Create(FlatYield(), &noCyclesPart, ZTools::Units{}, 2.0);
    PointIntegrationState other;
    general->EffectiveK(1.0, 10.0, 0.0, 20.0, other);
    // The cut is again 1 * (10 - 5) = 5, but this model lets Kmin go below zero: 3 - 5 = -2. The
    // modified model above stops at 0.
    EXPECT_DOUBLE_EQ(general->EffectiveK(3.0, 5.0, 0.0, 20.0, other).first, -2.0);
}

TEST(LoadSequenceModel, GeneralModelWithoutAMultiplier)
{
    // A zero range, or a shut-off ratio of 1, leaves the cycle as it is.
    const ZTools::CrackGrowthRate noCyclesPart;
    auto model = GenWillenborg::Create(FlatYield(), &noCyclesPart, ZTools::Units{}, 2.0);
    PointIntegrationState state;
    // This overload is needed for the check to mean something: without it the next cycle would be
    // left as it is in any case.
    model->EffectiveK(1.0, 10.0, 0.0, 20.0, state);
    auto k = model->EffectiveK(4.0, 4.0, 0.0, 20.0, state);
    EXPECT_EQ(k.first, 4.0);
    EXPECT_EQ(k.second, 4.0);

    auto unity = GenWillenborg::Create(FlatYield(), &noCyclesPart, ZTools::Units{}, 1.0);
    PointIntegrationState fresh;
    unity->EffectiveK(1.0, 10.0, 0.0, 20.0, fresh);
    // The usual Willenborg factor divides by the shut-off ratio less 1, which is 0 here, so the
    // cycle must come back as it went in and not as infinity or NaN.
    k = unity->EffectiveK(1.0, 4.0, 0.0, 20.0, fresh);
    EXPECT_EQ(k.first, 1.0);
    EXPECT_EQ(k.second, 4.0);
    EXPECT_TRUE(std::isfinite(k.first));
}

TEST(LoadSequenceModel, CreatedFromGrowthParameters)
{
    ZTools::GrowthParams params;
    params.retardation = ZTools::GrowthParams::MOD_GEN_WILLENBORG;
    params.yieldTable.reset();
    EXPECT_EQ(LoadSequenceModel::FromParams(params), nullptr);

    params.yieldTable = std::make_unique<InterpFunc>(FlatYield());
    auto model = LoadSequenceModel::FromParams(params);
    ASSERT_NE(model, nullptr);
    EXPECT_NE(dynamic_cast<ModGenWillenborg*>(model.get()), nullptr);

    // The yield table is still set, so the null comes from RET_NONE alone.
    params.retardation = ZTools::GrowthParams::RET_NONE;
    EXPECT_EQ(LoadSequenceModel::FromParams(params), nullptr);
}

TEST(PointIntegrationMap, AveragesActiveStates)
{
    PointIntegrationMap none;
    // An inactive state adds no weight, so there is nothing to divide by and the average stays
    // inactive.
    none.Accumulate(PointIntegrationState{}, 3.0);
    EXPECT_FALSE(none.Average().active);

    PointIntegrationState state;
    state.active = true;
    state.kOverload = 10.0;
    state.kMinSince = 2.0;
    state.zoneSize = kZone10;
    state.zoneRemaining = 0.4 * kZone10;
    PointIntegrationMap one;
    one.Accumulate(state, 0.3);
    // Counting this weight of 5 would pull the mean overload from 10 down to 3 / 5.3, about 0.57.
    one.Accumulate(PointIntegrationState{}, 5.0);
    const PointIntegrationState average = one.Average();
    EXPECT_TRUE(average.active);
    EXPECT_DOUBLE_EQ(average.kOverload, 10.0);
    EXPECT_DOUBLE_EQ(average.kMinSince, 2.0);
    EXPECT_NEAR(average.zoneSize, kZone10, 1e-12 * kZone10);
    EXPECT_NEAR(average.zoneRemaining, 0.4 * kZone10, 1e-12 * kZone10);
}
