/*
 * Tests the check that tells whether growth parameters are ready for a growth step. Subcritical
 * growth starts from a complete set and loses one part per row, while the other growth types start
 * from defaults and vary only the count and the kink angle.
 */
#include "records/GrowthParams.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using ZTools::GrowthParams;
using ZTools::Units;

// Subcritical parameters with everything a growth step needs.
GrowthParams CompleteSubcritical()
{
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    // Any value but 0 names a criterion; 0 counts as not chosen. The same holds for the units set
    // below.
    params.kinkAngle = 1;
    for (const Units::Field field : {Units::LengthField, Units::StressField, Units::TemperatureField, Units::TimeField})
        params.femUnits.Set(field, 1);
    params.loadSchedule = std::make_unique<ZTools::FatigueLoadScheduleBase>();
    params.loadStepMap = std::make_unique<ZTools::LoadStepMap>();
    params.SetGrowthRate({0, 0, 0}, std::make_unique<ZTools::CrackGrowthRate>());
    // The current key must name a model that was stored. A key without one, such as {7, 7, 7},
    // leaves the parameters without a growth rate.
    params.SetCurrentGrowthRate({0, 0, 0});
    return params;
}

} // namespace

TEST(GrowthParamsComplete, EachMissingPartMakesThemIncomplete)
{
    struct Row {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(GrowthParams&);
        bool needMap;
        bool complete;
    };
    const Row rows[] = {
        {"complete", [](GrowthParams&) {}, true, true},
        {"no time units", [](GrowthParams& p) { p.femUnits.Set(Units::TimeField, 0); }, true, false},
        {"no length units", [](GrowthParams& p) { p.femUnits.Set(Units::LengthField, 0); }, false, false},
        {"no load schedule", [](GrowthParams& p) { p.loadSchedule.reset(); }, false, false},
        {"no map, none needed", [](GrowthParams& p) { p.loadStepMap.reset(); }, false, true},
        {"no map, one needed", [](GrowthParams& p) { p.loadStepMap.reset(); }, true, false},
        {"no growth-rate model", [](GrowthParams& p) { p.SetCurrentGrowthRate({7, 7, 7}); }, false, false},
        {"no kink-angle criterion", [](GrowthParams& p) { p.kinkAngle = 0; }, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Built anew for each row, so that one row's damage cannot reach the next.
        GrowthParams params = CompleteSubcritical();
        row.change(params);
        EXPECT_EQ(GrowthParams::IsComplete(params, row.needMap), row.complete);
    }
}

TEST(GrowthParamsComplete, OtherGrowthNeedsAQuasiStaticCount)
{
    struct Row {
        int type;
        double n;
        int kink;
        bool complete;
    };
    const Row rows[] = {
        {GrowthParams::QUASI_STATIC, -1.0, 1, false}, {GrowthParams::QUASI_STATIC, 0.0, 1, true},
        {GrowthParams::QUASI_STATIC, 0.0, 0, false},  {GrowthParams::USER_POINTS, 3.0, 6, true},
        {GrowthParams::UNSET, 0.0, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.n << " " << row.kink);
        GrowthParams params; // no units, schedule, map or model: not needed here
        params.growthType = row.type;
        // A count of -1 stands for not set and fails, while 0 is a valid count.
        params.quasiStaticN = row.n;
        params.kinkAngle = row.kink;
        // A load step map is asked for but absent, and that must not matter outside subcritical
        // growth.
        EXPECT_EQ(GrowthParams::IsComplete(params, true), row.complete);
    }
}
