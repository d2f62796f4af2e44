// Dynamic pairing of a DYNAMIC_PAIR event's children at one front point.
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/RainflowMngr.h"
#include "growth/loading/RainflowSpectrum.h"

namespace ZTools {

// Rebuilds pairEvents by a method that the type of the first child selects. A spectrum child is
// counted by itself, without the other children, and only these two branches fill the plots and
// need non-null loadData and growthParams. Otherwise the manager pairs all the children, and only
// it uses dumpIndex, fraction and dumps.
void DynamicPairEvent::PairEvents(int dumpIndex, double fraction, const PointLoadData* loadData,
                                  const EventTemperatures* temperatures, const GrowthParams* growthParams,
                                  List<double>& tempsCurrent, List<double>& tempsNext, bool recordPlots,
                                  List<List<double>>& sequencePlot, List<List<double>>& pairPlot, bool dumps)
{
    // Borrowed pointers to the source events of each new event, minimum first and maximum second,
    // in the order of pairEvents.
    List<UPair<LoadEvent*>> pairs;
    // Without children this is null, both casts then give null and the manager receives the empty
    // list.
    LoadEvent* first = children.Count() > 0 ? children[0].get() : nullptr;
    if (auto* multi = dynamic_cast<MultiSpectraEvent*>(first)) {
        pairEvents.Clear();
        RainflowMultiSpectra counter(*loadData, *growthParams, *multi);
        std::unique_ptr<LoadEvent> made;
        counter.CountSpectrum(made, pairs, recordPlots, sequencePlot, pairPlot);
        // Moving the owner leaves the event where it is, so pointers to it in `pairs` stay valid.
        pairEvents.Append(std::move(made));
    } else if (auto* spectrum = dynamic_cast<SpectrumEvent*>(first)) {
        pairEvents.Clear();
        RainflowSpectrum counter(*loadData, *growthParams, *spectrum);
        std::unique_ptr<LoadEvent> made;
        counter.CountSpectrum(made, pairs, recordPlots, sequencePlot, pairPlot);
        pairEvents.Append(std::move(made));
    } else {
        RainflowMngr manager;
        pairEvents = manager.Pair(dumpIndex, fraction, loadData, temperatures, growthParams, children, pairs, dumps);
    }
    if (hasTemp)
        AppendPairTemperatures(pairs, *temperatures, tempsCurrent, tempsNext);
}

// Gives every new event a temperature of its own at the end of the caller's
// lists: the next list grows only when it held values on entry.
void DynamicPairEvent::AppendPairTemperatures(const List<UPair<LoadEvent*>>& pairs,
                                              const EventTemperatures& temperatures, List<double>& tempsCurrent,
                                              List<double>& tempsNext) const
{
    // Since tempIndex is taken from the current list alone, a next list in use must be as long as
    // the current one on entry for the index to fit both.
    const bool withNext = tempsNext.Count() > 0;
    // A source without a temperature of its own reads as "no temperature".
    auto current = [&](int k) {
        return k >= 0 && k < temperatures.current.Count() ? temperatures.current[k] : NO_TEMPERATURE;
    };
    // Falls back to the current temperature when there is nothing to interpolate towards, which
    // keeps the value constant over the step.
    auto next = [&](int k) {
        return temperatures.interpolate && k >= 0 && k < temperatures.next.Count() ? temperatures.next[k] : current(k);
    };
    for (int i = 0; i < pairEvents.Count(); ++i) {
        // Read before the new event's index changes: a spectrum count pairs
        // the new event with itself.
        const int atMin = pairs[i].first->tempIndex;
        const int atMax = pairs[i].second->tempIndex;
        double now;
        double later;
        switch (tempSource) {
        case CONSTANT:
            now = later = constTemp;
            break;
        case T_AT_KMIN:
            now = current(atMin);
            // The 0.0 is a filler that is never stored, because the next list is appended to only
            // under the same condition.
            later = withNext ? next(atMin) : 0.0;
            break;
        case T_AT_KMAX:
            now = current(atMax);
            later = withNext ? next(atMax) : 0.0;
            break;
        case INTERPOLATE:
            // A parameter of 0 gives the temperature at the minimum and 1 that at the maximum:
            // 0.25 between 100 and 200 gives 0.75 * 100 + 0.25 * 200 = 125.
            now = (1 - interpParam) * current(atMin) + interpParam * current(atMax);
            later = withNext ? (1 - interpParam) * next(atMin) + interpParam * next(atMax) : 0.0;
            break;
        default:
            // Goes on with the next event, leaving this one's tempIndex and both lists as they
            // are.
            continue;
        }
        // Must precede the append, so that the count is the position of the new entry: with four
        // temperatures present the first new event gets index 4.
        pairEvents[i]->tempIndex = tempsCurrent.Count();
        tempsCurrent.Append(now);
        if (withNext)
            tempsNext.Append(later);
    }
}

// Visits all nodes of the tree and pairs each dynamic pair event found. The temperature and plot
// lists are handed from one to the next, so a later event's temperatures follow those appended by
// earlier ones and indexes already given out stay valid.
void FatigueLoadSchedule::PairDynamicEvents(int dumpIndex, double fraction, const PointLoadData* loadData,
                                            const ZTools::EventTemperatures* temperatures,
                                            const GrowthParams* growthParams,
                                            List<double>& tempsCurrent, List<double>& tempsNext, bool recordPlots,
                                            List<List<double>>& sequencePlot, List<List<double>>& pairPlot,
                                            bool dumps)
{
    LoadEventWalker walker(root.get(), LoadEventWalker::ALL_NODES);
    for (walker.Start(); walker.IsValid(); walker.Next()) {
        if (auto* pair = dynamic_cast<DynamicPairEvent*>(walker.Current()))
            pair->PairEvents(dumpIndex, fraction, loadData, temperatures, growthParams, tempsCurrent, tempsNext,
                             recordPlots, sequencePlot, pairPlot, dumps);
    }
}

} // namespace ZTools
