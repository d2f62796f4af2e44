#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "growth/loading/Rainflow.h"
#include "records/CrackGrowthRate.h"
#include "records/LoadStepList.h"
#include "records/Units.h"

#include <memory>

namespace ZTools {

class GrowthParams;
class LoadEvent;
struct EventCycle;
struct EventTemperatures;

/// Dynamic pairing of the children of a DYNAMIC_PAIR event at one front point:
/// high-cycle events and low-cycle reversals that make one repeating history
/// become turning points, which are rainflow counted; every counted cycle
/// becomes a new load event (a copy of a high-cycle event, or a cycle between
/// the load steps of two events). A short-lived local of its caller.
class RainflowMngr : public Rainflow {
public:
    /// One turning point.
    struct PrivEvent {
        int index = 0;                 ///< the input event's index
        double value = 0.0;            ///< equivalent K or growth rate
        LoadEvent* event = nullptr;    ///< the input event, not owned
        bool fromHcf = false;          ///< part of a high-cycle event's pattern
        bool isMax = false;            ///< the event's maximum (false for reversals)
        int partner = -1;              ///< position of the other extreme of the same cycle
    };

    /// A run of kept events that envelop each other, with the event whose
    /// range dominates it and its relation to the neighbours.
    struct IGroup {
        int first = 0;
        int last = 0;
        int peak = 0;
        int startCode = 0;
        int endCode = 0;
        bool isPoint = false;
    };

    RainflowMngr() = default;
    RainflowMngr(const RainflowMngr&) = delete;
    RainflowMngr& operator=(const RainflowMngr&) = delete;

    int NumPoints() const final { return points.Count(); }
    /// value(i) - value(j), signed.
    double Range(int i, int j) const final { return points[i].value - points[j].value; }
    bool IsReversal(int prev, int cur, int next) const final
    {
        return IsStrictExtreme(points[prev].value, points[cur].value, points[next].value);
    }

    /// Pairs the events (read only) into new events; for every new event
    /// appends {input event of its minimum, input event of its maximum} to
    /// pairs. Fewer than two events: a warning and no events.
    ZTools::List<std::unique_ptr<LoadEvent>> Pair(int dumpIndex, double fraction, const PointLoadData* loadData,
                                                  const EventTemperatures* temperatures,
                                                  const GrowthParams* growthParams,
                                                  const ZTools::List<std::unique_ptr<LoadEvent>>& events,
                                                  ZTools::List<ZTools::UPair<LoadEvent*>>& pairs, bool dumps);

    int metric = 0;                  ///< 0: equivalent K; 2: crack-growth rates
    int order = 1;                   ///< 1: by maximum source; 2: largest range first
    ZTools::List<PrivEvent> points;
    ZTools::List<RateContext> rateVariables;   ///< one per input event (TOTAL only)
    Units femUnits{};
    const CrackGrowthRate* growthRate = nullptr;
    ZTools::Dict<int, int> flippedSteps;       ///< vibration steps whose K was subtracted at the maximum
    ZTools::Dict<int, int> stepSubSteps;       ///< vibration step -> sub-step chosen by cycle generation
    bool maxMinSameEvent = false;
    int maxPosition = 0;
    bool dumps = false;
    int dumpIndex = 0;
    double fraction = 0.0;
    const PointLoadData* loadData = nullptr;
    const EventTemperatures* temperatures = nullptr;
    const GrowthParams* growthParams = nullptr;
    bool simplified = false;

private:
    using EventList = ZTools::List<std::unique_ptr<LoadEvent>>;
    using PairList = ZTools::List<ZTools::UPair<LoadEvent*>>;
    // The peak events of the groups and their values, in group order.
    struct GroupLists {
        ZTools::List<int> events;
        ZTools::List<double> minima;
        ZTools::List<double> maxima;
    };

    // Sequence building (TOTAL).
    EventCycle Cycle(LoadEvent& event) const;
    void RecordVibration(const LoadEvent& event, const EventCycle& cycle);
    void BuildSequence(const EventList& events);
    void EventValues(const EventList& events, ZTools::List<double>& kmax, ZTools::List<double>& kmin,
                     ZTools::List<RateContext*>& rateRefs);
    void ScaleToRates(ZTools::List<double>& kmax, ZTools::List<double>& kmin, double lowest,
                      const ZTools::List<RateContext*>& rateRefs) const;
    double CycleRate(double level, double lowest, const RateContext* context) const;
    ZTools::List<int> CleanSequence(const EventList& events, const ZTools::List<double>& kmax,
                                    const ZTools::List<double>& kmin, int start) const;
    static int Relation(double otherMin, double otherMax, double ownMin, double ownMax);
    static int StartCode(int k, const EventList& events, const ZTools::List<int>& ids,
                         const ZTools::List<double>& maxima, const ZTools::List<double>& minima);
    static int EndCode(int k, const EventList& events, const ZTools::List<int>& ids,
                       const ZTools::List<double>& maxima, const ZTools::List<double>& minima);
    static int GroupEndCode(int last, double peakMin, double peakMax, const EventList& events,
                            const ZTools::List<int>& kept, const ZTools::List<double>& maxima,
                            const ZTools::List<double>& minima);
    ZTools::List<IGroup> Grouping(const EventList& events, const ZTools::List<int>& kept,
                                  const ZTools::List<IGroup>& classified, const ZTools::List<double>& maxima,
                                  const ZTools::List<double>& minima, GroupLists& lists) const;
    void AppendPattern(int pattern, int e, const EventList& events, const ZTools::List<double>& kmax,
                       const ZTools::List<double>& kmin);
    void AppendGroupPatterns(const IGroup& group, const EventList& events, const ZTools::List<int>& kept,
                             const ZTools::List<double>& kmax, const ZTools::List<double>& kmin);
    void FindExtremes();

    // Conversion of counted cycles into events.
    EventList CountAndConvert(PairList& pairs);
    void ConvertCycles(const ZTools::List<CyclePair>& cycles, EventList& result, PairList& pairs,
                       ZTools::List<double>& ranges, ZTools::List<int>& maxEvents);
    LoadStepList::LoadStepItem VibrationItem(const LoadEvent& event, bool maximumSide, bool withChoice) const;
    std::unique_ptr<LoadEvent> HighCycleCopy(LoadEvent& event) const;
    std::unique_ptr<LoadEvent> MixedCycle(LoadEvent& high, LoadEvent& reversal, bool highIsMax) const;
    std::unique_ptr<LoadEvent> HighHighCycle(LoadEvent& highMax, LoadEvent& highMin) const;
    std::unique_ptr<LoadEvent> ReversalCycle(LoadEvent& higher, LoadEvent& lower) const;
    static void OrderByMaxEvent(EventList& result, ZTools::List<int>& maxEvents, PairList& pairs, int firstPair);
    static void OrderByRange(EventList& result, ZTools::List<double>& ranges, PairList& pairs, int firstPair);

    // The simplified algorithm.
    EventList PairSimplified(const EventList& events, PairList& pairs);
    void PairReversalSequence(const EventList& events, double lowest, double strength, int best, EventList& result,
                              PairList& pairs);
    void RotatePoints(int q);

    // Dump files.
    void WriteInputDump(const char* stem, const char* yLabel, const EventList& events,
                        const ZTools::List<int>& order, const ZTools::List<double>* kmax,
                        const ZTools::List<double>* kmin);
    void WritePointDump(const char* stem, const char* xLabel, const char* yLabel) const;
    void WriteOutputDump(const EventList& result);
};

} // namespace ZTools
