#pragma once
// Subcritical growth under the Paris law C ΔK³ for the core's growth tests.
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/tests/GrowthTestEquation.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"

#include <memory>

namespace CoreTest {

/// Subcritical growth under C ΔK³ with C = 1e-11 (no threshold, no
/// toughness), one cycle of load step 1 at R = 0 over and over, and the
/// kink-angle criterion given (1 MTS, 5 planar).
inline std::unique_ptr<ZTools::GrowthParams> ParisGrowth(int kinkAngle = 1)
{
    auto params = std::make_unique<ZTools::GrowthParams>();
    params->growthType = ZTools::GrowthParams::SUBCRITICAL;
    params->kinkAngle = kinkAngle;
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = TestPowerLawModel(1e-11, 3.0, 0.0, 1e30, ZTools::GrowthModelData::CYCLES);
    params->SetGrowthRate(ZTools::GrowthModelKey{}, std::move(rate));
    params->SetCurrentGrowthRate(ZTools::GrowthModelKey{});
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    event->repeatCount = ZTools::LoadEvent::FOREVER;
    event->r = 0.0;
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    schedule->AddEvent(std::move(event));
    params->loadSchedule = std::move(schedule);
    return params;
}

} // namespace CoreTest
