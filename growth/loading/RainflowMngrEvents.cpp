// The counted cycles of dynamic pairing made into load events, and the
// simplified pairing that counts the low-cycle reversals only.
#include "growth/loading/RainflowMngr.h"

#include "growth/loading/EventCycle.h"
#include "growth/loading/LoadEventKinds.h"

#include <cmath>
#include <utility>

namespace ZTools {

namespace {

// The cast is unchecked, so the caller must already know the kind. In ConvertCycles the fromHcf
// flag of the point decides it, and elsewhere in this code a dynamic_cast does.
const HighCycleEvent& AsHighCycle(const LoadEvent& event) { return static_cast<const HighCycleEvent&>(event); }
const LowCycleRevEvent& AsReversal(const LoadEvent& event) { return static_cast<const LowCycleRevEvent&>(event); }

LoadStepList ListOf(const LoadStepList::LoadStepItem& item)
{
    LoadStepList list;
    list.items.Append(item);
    return list;
}

LoadStepList ListOf(const LoadStepList::LoadStepItem& first, const LoadStepList::LoadStepItem& second)
{
    LoadStepList list;
    list.items.Append(first);
    list.items.Append(second);
    return list;
}

// Rate variables with only the cycle's temperature, flagged when it applies.
RateContext CycleTemperatureContext(const EventCycle& cycle)
{
    // The temperature is copied in either case; the flag alone tells whether it applies to this
    // cycle.
    RateContext context;
    if (cycle.temperatureApplies)
        context.flags = RateContext::HAS_TEMPERATURE;
    context.temperature = cycle.temperature;
    return context;
}

// A cycle between the load steps of two events, applied once.
std::unique_ptr<NonPropCyclic> NewPairedCycle()
{
    auto event = std::make_unique<NonPropCyclic>(true);
    // The temperature follows the maximum side, so the functions that fill this event must take
    // tempIndex from the event that supplies kmax.
    event->tempSource = LoadEvent::T_AT_KMAX;
    event->repeatCount = 1;
    return event;
}

// Swapping in place also works for lists of unique_ptr, where ownership moves and nothing is
// copied.
template <class T>
void Exchange(List<T>& list, int i, int j)
{
    std::swap(list[i], list[j]);
}

} // namespace

// Counts the cycles of the points already held in the member list, turns them into new events
// owned by the returned list, and appends the source events of each to pairs. With no points it
// returns before maxPosition is used as an index.
List<std::unique_ptr<LoadEvent>> RainflowMngr::CountAndConvert(PairList& pairs)
{
    EventList result;
    if (points.Count() == 0)
        return result;
    List<CyclePair> cycles = CountCyclesOf(*this);

    // The highest and the lowest point are the two extremes of one high-cycle
    // event: the count also pairs the highest point with a point at the level
    // of its partner, which would apply the event's largest cycle twice.
    if (maxMinSameEvent) {
        // Example: with the highest point at 5 and its partner at 8, a cycle 5-2 goes if point 2
        // has exactly the value of point 8, while the cycle 5-8 stays. Either end of a cycle may
        // be the highest point, so both are tried. At most one cycle is removed, and the loop ends
        // there because the indices have shifted.
        const int a = maxPosition;
        const int partner = points[a].partner;
        for (int i = 0; i < cycles.Count() && partner >= 0; ++i) {
            int b = -1;
            if (cycles[i].first == a && cycles[i].second != partner)
                b = cycles[i].second;
            else if (cycles[i].second == a && cycles[i].first != partner)
                b = cycles[i].first;
            if (b >= 0 && points[b].value == points[partner].value) {
                cycles.RemoveAt(i);
                break;
            }
        }
    }

    // The caller's list may already hold pairs. If it holds 4, the new event 0 belongs to
    // pairs[4], and the ordering below must leave the first 4 alone.
    const int firstPair = pairs.Count();
    List<double> ranges;
    List<int> maxEvents;
    ConvertCycles(cycles, result, pairs, ranges, maxEvents);
    if (order == 2)
        OrderByRange(result, ranges, pairs, firstPair);
    else
        OrderByMaxEvent(result, maxEvents, pairs, firstPair);
    // Written after the ordering, so the dump shows the events in the sequence the caller
    // receives.
    if (dumps)
        WriteOutputDump(result);
    return result;
}

// Chooses the kind of event from where the two points come from: one high-cycle event, two of
// them, one and a reversal, or two reversals. The four output lists grow together at the end of
// the loop body, so a cycle that is skipped must be skipped before the first of those appends;
// otherwise the ordering functions would swap entries that do not belong together.
void RainflowMngr::ConvertCycles(const List<CyclePair>& cycles, EventList& result, PairList& pairs,
                                 List<double>& ranges, List<int>& maxEvents)
{
    for (const CyclePair& cycle : cycles) {
        const PrivEvent& a = points[cycle.first];
        const PrivEvent& b = points[cycle.second];
        std::unique_ptr<LoadEvent> made;
        UPair<LoadEvent*> pair;
        int maxEvent = 0;
        if (a.fromHcf && b.fromHcf && a.index == b.index) {
            // Two points of one event without partners make no cycle here. The points built by
            // PairReversalSequence carry partner -1, and the event standing in there has already
            // been copied whole by PairSimplified.
            if (a.partner < 0 && b.partner < 0)
                continue;
            // Both extremes belong to the same event, so the event is kept as a repeated vibration
            // with its own repeat count instead of becoming a cycle applied once.
            made = HighCycleCopy(*a.event);
            if (!made)
                continue;
            pair = {a.event, a.event};
            maxEvent = a.index;
        } else if (a.fromHcf && b.fromHcf) {
            // The sign of the range tells which end is higher: below zero it is the second point.
            // A range of exactly zero is settled by the point values, and if these are equal too
            // the first point is taken as the maximum.
            const bool bIsMax = cycle.range < 0.0 || (cycle.range == 0.0 && b.value > a.value);
            const PrivEvent& high = bIsMax ? b : a;
            const PrivEvent& low = bIsMax ? a : b;
            made = HighHighCycle(*high.event, *low.event);
            pair = {low.event, high.event};
            maxEvent = high.index;
        } else if (a.fromHcf || b.fromHcf) {
            const PrivEvent& high = a.fromHcf ? a : b;
            const PrivEvent& reversal = a.fromHcf ? b : a;
            // Here the point's own isMax flag decides the side, not the sign of the range, because
            // it also fixes whether the vibration is added to or subtracted from the static case.
            made = MixedCycle(*high.event, *reversal.event, high.isMax);
            if (high.isMax) {
                pair = {reversal.event, high.event};
                maxEvent = high.index;
            } else {
                pair = {high.event, reversal.event};
                maxEvent = reversal.index;
            }
        } else {
            // The levels are read from the events again because point values need not be K levels:
            // with metric 2, PairReversalSequence stores rates or scaled levels in them. On equal
            // levels the first point counts as the higher.
            const bool bHigher = Cycle(*b.event).keqMax > Cycle(*a.event).keqMax;
            const PrivEvent& higher = bHigher ? b : a;
            const PrivEvent& lower = bHigher ? a : b;
            made = ReversalCycle(*higher.event, *lower.event);
            pair = {lower.event, higher.event};
            maxEvent = higher.index;
        }
        result.Append(std::move(made));
        pairs.Append(pair);
        maxEvents.Append(maxEvent);
        // The sign has served its purpose above; OrderByRange compares magnitudes only.
        ranges.Append(std::fabs(cycle.range));
    }
}

// The vibration case of a high-cycle event as a load-step item of a new event:
// the sub-step its cycle generation chose and the sign of the side it stands
// for, reversed when the generation subtracted the vibration at the maximum.
LoadStepList::LoadStepItem RainflowMngr::VibrationItem(const LoadEvent& event, bool maximumSide,
                                                       bool withChoice) const
{
    const LoadStepList::LoadStepItem& vibration = AsHighCycle(event).kvib;
    // Example: a scale of 2 gives +2 on the maximum side and -2 on the minimum side; for a step in
    // flippedSteps the two are exchanged, so the maximum side gets -2.
    double sign = maximumSide ? 1.0 : -1.0;
    if (flippedSteps.Contains(vibration.step))
        sign = -sign;
    LoadStepList::LoadStepItem item(vibration.step, stepSubSteps.Get(vibration.step), vibration.scale * sign,
                                    vibration.tempMult, vibration.tempOffset);
    // Paired cycles keep the choice stored with the vibration case, while whole copies of an event
    // set it to 0.
    item.maxChoice = withChoice ? vibration.maxChoice : 0;
    return item;
}

// Builds a repeated event of the matching kind, with the static case and the vibration kept apart.
// The vibration is always taken for the maximum side, and any other kind of event gives null,
// which makes ConvertCycles drop the cycle.
std::unique_ptr<LoadEvent> RainflowMngr::HighCycleCopy(LoadEvent& event) const
{
    const HighCycleEvent& source = AsHighCycle(event);
    const int subStep = stepSubSteps.Get(source.kvib.step);
    if (dynamic_cast<const CAHighCycleEvent*>(&event)) {
        auto copy = std::make_unique<HCFSimpleCyclic>(true);
        copy->tempSource = LoadEvent::T_AT_KMAX;
        copy->repeatCount = source.repeatCount;
        copy->hasStatic = true;
        copy->staticCases = ListOf(source.kstat);
        copy->kmax = ListOf(VibrationItem(event, true, false));
        // The vibration swings equally far to both sides of the static case: a static K of 10 with
        // a vibration of 3 runs between 13 and 7.
        copy->r = -1.0;
        copy->pairingSubStep = subStep;
        copy->tempIndex = source.tempIndex;
        copy->reverseSense = true;
        copy->partName = "HCF";
        return copy;
    }
    if (dynamic_cast<const RCHighCycleEvent*>(&event)) {
        const auto& resonance = static_cast<const RCHighCycleEvent&>(event);
        auto copy = std::make_unique<HCFResonanceBlossom>(true);
        copy->tempSource = LoadEvent::T_AT_KMAX;
        copy->repeatCount = source.repeatCount;
        copy->hasStatic = true;
        copy->kvib = VibrationItem(event, true, false);
        copy->kstat = source.kstat;
        copy->pairingSubStep = subStep;
        copy->tempIndex = source.tempIndex;
        copy->frequency = resonance.frequency;
        copy->radialAcc = resonance.radialAcc;
        copy->engineOrder = resonance.engineOrder;
        copy->critDampRat = resonance.critDampRat;
        copy->reverseSense = true;
        copy->partName = "HCF";
        return copy;
    }
    return nullptr;
}

// A cycle between one extreme of a high-cycle event (static plus or minus
// vibration) and the level of a reversal.
std::unique_ptr<LoadEvent> RainflowMngr::MixedCycle(LoadEvent& high, LoadEvent& reversal, bool highIsMax) const
{
    const HighCycleEvent& source = AsHighCycle(high);
    // The origin keeps the vibration step, the static step and the chosen sub-step, and is
    // attached below to whichever side the high-cycle event supplies.
    const NonPropCyclic::PairOrigin origin{source.kvib.step, source.kstat.step, stepSubSteps.Get(source.kvib.step)};
    auto event = NewPairedCycle();
    // The static case and the signed vibration are two items of one list, which together give the
    // level of this extreme.
    const LoadStepList highSide = ListOf(source.kstat, VibrationItem(high, highIsMax, true));
    const LoadStepList reversalSide = ListOf(AsReversal(reversal).k);
    if (highIsMax) {
        event->kmax = highSide;
        event->kmin = reversalSide;
        event->tempIndex = high.tempIndex;
        event->kmaxPaired = true;
        event->kmaxOrigin = origin;
    } else {
        event->kmax = reversalSide;
        event->kmin = highSide;
        event->tempIndex = reversal.tempIndex;
        event->kminPaired = true;
        event->kminOrigin = origin;
    }
    return event;
}

// Joins the static-plus-vibration extreme of one event with the static-minus-vibration extreme of
// another. Both sides are marked as paired and carry their own origin, and the temperature index
// comes from the event at the maximum.
std::unique_ptr<LoadEvent> RainflowMngr::HighHighCycle(LoadEvent& highMax, LoadEvent& highMin) const
{
    const HighCycleEvent& top = AsHighCycle(highMax);
    const HighCycleEvent& bottom = AsHighCycle(highMin);
    auto event = NewPairedCycle();
    event->kmax = ListOf(top.kstat, VibrationItem(highMax, true, true));
    event->kmin = ListOf(bottom.kstat, VibrationItem(highMin, false, true));
    event->tempIndex = highMax.tempIndex;
    event->kmaxPaired = true;
    event->kminPaired = true;
    event->kmaxOrigin = {top.kvib.step, top.kstat.step, stepSubSteps.Get(top.kvib.step)};
    event->kminOrigin = {bottom.kvib.step, bottom.kstat.step, stepSubSteps.Get(bottom.kvib.step)};
    return event;
}

// Both events must be reversals, and the caller decides which is higher; the levels are not
// compared here.
std::unique_ptr<LoadEvent> RainflowMngr::ReversalCycle(LoadEvent& higher, LoadEvent& lower) const
{
    auto event = NewPairedCycle();
    event->kmax = ListOf(AsReversal(higher).k);
    event->kmin = ListOf(AsReversal(lower).k);
    event->tempIndex = higher.tempIndex;
    return event;
}

// Puts the events in the sequence of their maximum's index by exchanging entries. All three lists
// must be swapped together, with pairs shifted by firstPair. Equal indices do not keep their
// order: for 2, 2, 1 the first swap moves the leading 2 to the end, behind the other 2.
void RainflowMngr::OrderByMaxEvent(EventList& result, List<int>& maxEvents, PairList& pairs, int firstPair)
{
    const int n = result.Count();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (maxEvents[j] < maxEvents[i]) {
                Exchange(result, i, j);
                Exchange(maxEvents, i, j);
                Exchange(pairs, firstPair + i, firstPair + j);
            }
        }
    }
}

// The same exchange scheme as OrderByMaxEvent, but with the largest range first. The ranges must
// be magnitudes, as ConvertCycles delivers them.
void RainflowMngr::OrderByRange(EventList& result, List<double>& ranges, PairList& pairs, int firstPair)
{
    const int n = result.Count();
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (ranges[j] > ranges[i]) {
                Exchange(result, i, j);
                Exchange(ranges, i, j);
                Exchange(pairs, firstPair + i, firstPair + j);
            }
        }
    }
}

// Every high-cycle event stays an event of its own; only the reversals are
// counted, the strongest high-cycle maximum standing in for the strongest
// reversal when it is stronger.
List<std::unique_ptr<LoadEvent>> RainflowMngr::PairSimplified(const EventList& events, PairList& pairs)
{
    EventList result;
    if (dumps && dumpIndex >= 0) {
        // The dump takes positions, so the list simply names every event in its given order; the
        // null value lists make it use the levels of the events' own cycles.
        List<int> all;
        for (int i = 0; i < events.Count(); ++i)
            all.Append(i);
        WriteInputDump("pairs_input", "$K_{eq}", events, all, nullptr, nullptr);
    }

    double lowest = 0.0;
    // With metric 2 strengths are rates of a cycle down to the lowest reversal level. That level
    // is capped at zero: reversals at 5 and 12 give 0, while reversals at -4 and 12 give -4.
    if (metric == 2) {
        bool found = false;
        for (const auto& event : events) {
            if (!dynamic_cast<const LowCycleRevEvent*>(event.get()))
                continue;
            const double level = Cycle(*event).keqMax;
            if (!found || level < lowest)
                lowest = level;
            found = true;
        }
        if (lowest > 0.0)
            lowest = 0.0;
    }

    int best = -1;
    double strength = 0.0;
    for (int i = 0; i < events.Count(); ++i) {
        LoadEvent& event = *events[i];
        if (!dynamic_cast<const HighCycleEvent*>(&event))
            continue;
        const EventCycle cycle = Cycle(event);
        // HighCycleCopy looks up the sub-step and the flipped state of the vibration step, so this
        // call has to stay ahead of it.
        RecordVibration(event, cycle);
        std::unique_ptr<LoadEvent> copy = HighCycleCopy(event);
        result.Append(std::move(copy));
        pairs.Append({&event, &event});

        double value = cycle.keqMax;
        if (metric == 2) {
            // The event's copy is already in the result at this point; skipping only keeps it from
            // being chosen as the strongest maximum.
            if (!(cycle.keqMax > 0.0 && lowest < cycle.keqMax))
                continue;
            const RateContext context = CycleTemperatureContext(cycle);
            value = CycleRate(cycle.keqMax, lowest, &context);
        }
        // The strict comparison keeps the first of several equally strong events.
        if (best < 0 || value > strength) {
            best = i;
            strength = value;
        }
    }
    PairReversalSequence(events, lowest, strength, best, result, pairs);
    return result;
}

// Rebuilds the points from the reversals alone, lets the high-cycle event at best stand in where
// it is stronger, closes the sequence at its lowest point and appends the counted cycles behind
// the high-cycle copies already in result. A best below zero means there is no candidate.
void RainflowMngr::PairReversalSequence(const EventList& events, double lowest, double strength, int best,
                                        EventList& result, PairList& pairs)
{
    points.Clear();
    List<double> levels;
    int strongest = -1;
    double strongestValue = 0.0;
    for (int i = 0; i < events.Count(); ++i) {
        if (!dynamic_cast<const LowCycleRevEvent*>(events[i].get()))
            continue;
        const EventCycle cycle = Cycle(*events[i]);
        const double level = cycle.keqMax;
        double value = level;
        if (metric == 2) {
            // A level at or below zero gets no rate and keeps -1, and the test below also bars it
            // from becoming the strongest.
            value = -1.0;
            if (level > 0.0) {
                const RateContext context = CycleTemperatureContext(cycle);
                value = CycleRate(level, lowest, &context);
            }
        }
        if (level > 0.0 && (strongest < 0 || value > strongestValue)) {
            strongest = points.Count();
            strongestValue = value;
        }
        points.Append(PrivEvent{i, value, events[i].get(), false, false, -1});
        levels.Append(level);
    }

    // Replaces the rates by values proportional to the levels, with the lowest level landing at
    // minus the strongest rate. For a strongest rate of 0.002 and a lowest level of -10, a level
    // of -10 becomes -0.002 and a level of 5 becomes 0.001.
    if (metric == 2 && lowest < 0.0) {
        for (int p = 0; p < points.Count(); ++p)
            points[p].value = -strongestValue / lowest * levels[p];
    }
    if (metric == 2 && strongest < 0) {
        for (int p = 0; p < points.Count(); ++p)
            if (strongest < 0 || levels[p] < levels[strongest])
                strongest = p;
    }

    if (best >= 0) {
        const PrivEvent highest{best, strength, events[best].get(), true, true, -1};
        // A single reversal has nothing to pair with, so the high-cycle maximum is added beside
        // it. Otherwise it replaces the strongest reversal, but only when strictly stronger.
        // Without reversals the list stays empty.
        if (points.Count() == 1)
            points.Append(highest);
        else if (strongest >= 0 && strength > strongestValue)
            points[strongest] = highest;
    }

    if (points.Count() > 0) {
        // The sequence must end at the value it starts with. If the last point already has that
        // value it serves as the closing point; otherwise a copy of the first is appended.
        if (points[0].value != points[-1].value)
            points.Append(PrivEvent(points[0]));
        // Looks for the lowest point strictly below the start, leaving out the closing point. The
        // first of equal lows wins, and q stays -1 when the sequence already starts at its lowest
        // value.
        int q = -1;
        for (int p = 1; p + 1 < points.Count(); ++p) {
            if (points[p].value < points[0].value && (q < 0 || points[p].value < points[q].value))
                q = p;
        }
        if (q > 0)
            RotatePoints(q);
    }
    if (dumps)
        WritePointDump("pairs_LCF", "LCF load sequence", "damage");
    if (points.Count() > 1) {
        // These two lists are only needed to satisfy ConvertCycles; the cycles stay in the order
        // in which they were counted.
        List<double> ranges;
        List<int> maxEvents;
        ConvertCycles(CountCyclesOf(*this), result, pairs, ranges, maxEvents);
    }
    if (dumps)
        WriteOutputDump(result);
}

// Starts the closed sequence at point q; the old closing copy is dropped and
// point q closes the new one.
void RainflowMngr::RotatePoints(int q)
{
    const int n = points.Count();
    List<PrivEvent> rotated;
    // The last point is left out because it only repeats the start. Example: A B C A with q = 2
    // becomes C A B, and C is appended below to close it.
    for (int p = q; p <= n - 2; ++p)
        rotated.Append(points[p]);
    for (int p = 0; p < q; ++p)
        rotated.Append(points[p]);
    for (PrivEvent& point : rotated) {
        // Partners are positions and must move with their points. With n = 6 and q = 2, partner 4
        // becomes 2 and partner 1 becomes 4. A partner at the dropped closing point, 5, becomes 3,
        // which is where the old first point now stands.
        if (point.partner >= 0)
            point.partner = point.partner >= q ? point.partner - q : point.partner + n - q - 1;
    }
    // Appended after the partners have been renumbered, so the closing point repeats the old
    // partner of point q.
    rotated.Append(points[q]);
    points = std::move(rotated);
}

} // namespace ZTools
