#pragma once
// The K values the load schedule gives along one crack front, as the life
// integration takes them: the equivalent Kmax and Kmin of every load event's
// cycle at every point.
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/GrowthTable.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/Units.h"

#include <vector>

namespace ZCore {

/// Per leaf event of the schedule, in its order, per point of front `front`
/// of crack step `step`: {NPos, KmaxEq, KminEq}. Empty without a schedule.
inline std::vector<std::vector<std::vector<double>>> EventKs(ZTools::CrackGrowthData& growth,
                                                             ZTools::GrowthParams& params, int step, int front,
                                                             ZTools::ModelMaterials* materials,
                                                             const ZTools::Units& displayUnits)
{
    std::vector<std::vector<std::vector<double>>> events;
    auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(params.loadSchedule.get());
    if (!schedule)
        return events;
    for (const auto& entry : schedule->ListEvents())
        events.push_back(ZTools::GrowthTableRows(*entry.second, *schedule, step, front, growth, params, materials,
                                                 displayUnits, ZTools::GROWTH_KEQ));
    return events;
}

} // namespace ZCore
