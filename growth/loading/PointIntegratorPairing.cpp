#include "growth/loading/PointIntegrator.h"

namespace ZTools {

void PointIntegrator::RepairEvents(LoadEvent* event, double)
{
    // The events paired when the point was prepared are walked as they are.
    EventStartStack::RefreshPairTotals(event, *totals);
}

} // namespace ZTools
