#include "growth/loading/PointIntegrator.h"

#include "growth/loading/EventCycle.h"
#include "growth/loading/LoadEventKinds.h"

namespace ZTools {

void PointIntegrator::RepairEvents(LoadEvent* event, double s)
{
    // The pairing remakes the pair events and the temperatures.
    ForgetSteadyCycle();
    // The pairing starts every time from the point's own temperature lists.
    List<double> current = savedCurrent;
    List<double> next = savedNext;
    List<List<double>> sequencePlot;
    List<List<double>> pairPlot;
    static_cast<DynamicPairEvent*>(event)->PairEvents(-1, s, pointData, temperatures, params, current, next, false,
                                                      sequencePlot, pairPlot, false);
    temperatures->current = current;
    temperatures->next = next;
    temperatures->interpolate = true;
    EventStartStack::RefreshPairTotals(event, *totals);
}

} // namespace ZTools
