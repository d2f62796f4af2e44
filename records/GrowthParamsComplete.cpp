/*
 * Decides whether a growth step can start, first by kink criterion, then by growth type; a default
 * record fails at once, and unit codes of 0 count as unset.
 */
#include "records/GrowthParams.h"

namespace ZTools {

bool GrowthParams::IsComplete(const GrowthParams& params, bool needLoadStepMap)
{
    if (params.kinkAngle == 0)
        return false;
    if (params.growthType != SUBCRITICAL)
        return params.quasiStaticN >= 0.0;
    const Units& units = params.femUnits;
    const bool unitsSet = units.Length() != 0 && units.Stress() != 0 && units.Temperature() != 0 && units.Time() != 0;
    return unitsSet && params.loadSchedule && (!needLoadStepMap || params.loadStepMap) &&
           params.CurrentGrowthRate() != nullptr;
}

} // namespace ZTools
