/*
 * Turns load events into a closed sequence of turning points for the rainflow count and passes the
 * counted cycles on for conversion into new events. Pair stores inputs and settings in members,
 * then either takes the simplified branch or fills rateVariables and runs BuildSequence before
 * CountAndConvert. BuildSequence evaluates the events, scales the values to growth rates if the
 * metric asks for it, removes events without effect, codes how neighbours lie to each other,
 * merges enveloping ones and appends maxima and minima as patterns. The sequence is kept in
 * points, which the count reads through Range and IsReversal.
 */
#include "growth/loading/RainflowMngr.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/GrowthParams.h"

#include <algorithm>

namespace ZTools {

namespace {

// Pattern tables, indexed by row * 4 + column (rows and columns 0 to 3): T0
// for single events, T1 to T3 for the peak of a group that starts at, ends at
// or lies inside it.
const int kT0[16] = {2, 0, 4, 2, 1, 3, 3, 5, 5, 3, 7, 5, 2, 4, 4, 6};
// Columns 2 and 3 repeat columns 0 and 1, so for a peak followed by other members just the parity
// of the end code matters: even ends it at the maximum, odd at the minimum. The full end code is
// applied to the group's last event through T0.
const int kT1[16] = {2, 0, 2, 0, 1, 3, 1, 3, 5, 3, 5, 3, 2, 4, 2, 4};
// The mirror case of T1: rows repeat after two, because the full start code goes to the group's
// first event.
const int kT2[16] = {2, 0, 4, 2, 1, 3, 3, 5, 2, 0, 4, 2, 1, 3, 3, 5};
const int kT3[16] = {2, 0, 2, 0, 1, 3, 1, 3, 2, 0, 2, 0, 1, 3, 1, 3};

// A table entry; -1 (a pattern that appends nothing) for codes outside the
// tables, which a group's codes can keep when the peaks of two neighbouring
// groups envelop each other.
int TableEntry(const int (&table)[16], int row, int column)
{
    if (row < 0 || row > 3 || column < 0 || column > 3)
        return -1;
    // Row 2 and column 1 give index 9, which in T0 is pattern 3: minimum, maximum, minimum.
    return table[row * 4 + column];
}

// These two tests restate the first and last letters in kPatterns and must change together with
// them. In T0, rows 0 and 3 begin at the maximum and columns 0 and 3 end there; the other rows and
// columns use the minimum. Pattern -1 gives false in both tests.
bool StartsWithMax(int pattern) { return pattern == 0 || pattern == 2 || pattern == 4 || pattern == 6; }
bool EndsWithMax(int pattern) { return pattern == 1 || pattern == 2 || pattern == 5 || pattern == 6; }

// The points of each pattern: 'M' a maximum, 'm' a minimum; upper case letters
// in the second string mark the pair that are partners of each other.
struct PatternPoints {
    const char* extremes;
    // Must be as long as extremes and hold two stars, since AppendPattern walks both strings with
    // one index and links the starred points.
    const char* partners;
};
const PatternPoints kPatterns[8] = {
    {"Mm", "**"},   {"mM", "**"},     {"MmM", "** "},    {"mMm", "** "},
    {"MmMm", " ** "}, {"mMmM", " ** "}, {"MmMmM", " ** "}, {"mMmMm", " ** "},
};

bool IsReversalEvent(const LoadEvent& event) { return dynamic_cast<const LowCycleRevEvent*>(&event) != nullptr; }
bool IsHighCycleEvent(const LoadEvent& event) { return dynamic_cast<const HighCycleEvent*>(&event) != nullptr; }

void Warn(const char* text) { Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text)); }

} // namespace

List<std::unique_ptr<LoadEvent>> RainflowMngr::Pair(int dumpIndex, double fraction, const PointLoadData* loadData,
                                                    const EventTemperatures* temperatures,
                                                    const GrowthParams* growthParams, const EventList& events,
                                                    PairList& pairs, bool dumps)
{
    if (events.Count() < 2) {
        Warn("Two or more load events are required for dynamic pairing");
        return EventList();
    }
    metric = growthParams->pairingMetric == GrowthParams::PairingMetricFromName("DADN") ? 2 : 0;
    order = growthParams->pairingOrder == GrowthParams::PairingOrderFromName("MORE_DAMAGE_FIRST") ? 2 : 1;
    simplified = growthParams->pairingAlgorithm == GrowthParams::PairingAlgorithmFromName("SIMPLIFIED");
    femUnits = growthParams->femUnits;
    growthRate = growthParams->CurrentGrowthRate();
    this->dumps = dumps;
    this->dumpIndex = dumpIndex;
    this->fraction = fraction;
    this->loadData = loadData;
    this->temperatures = temperatures;
    this->growthParams = growthParams;

    // Of the result members, just this list is emptied here; points and the step dictionaries must
    // still be empty, so a call needs a fresh object.
    rateVariables.Clear();
    if (simplified)
        return PairSimplified(events, pairs);
    // One entry per event must exist before BuildSequence runs: EventValues keeps pointers to the
    // entries, and a list that grew later could move them.
    for (int i = 0; i < events.Count(); ++i)
        rateVariables.AppendDefault();
    BuildSequence(events);
    return CountAndConvert(pairs);
}

EventCycle RainflowMngr::Cycle(LoadEvent& event) const
{
    // Depends on the members that Pair stores; before that, loadData, temperatures and
    // growthParams are null and would be dereferenced.
    EventCycle cycle;
    event.GenerateCycles(cycle, fraction, *loadData, *temperatures, 1, *growthParams);
    return cycle;
}

// Notes how cycle generation treated the vibration step of a high-cycle event,
// so that the events made from it name the same sub-step and sign.
void RainflowMngr::RecordVibration(const LoadEvent& event, const EventCycle& cycle)
{
    // The cast is unchecked, so the caller must have tested the kind, as EventValues does. In
    // flippedSteps the key is the information and the 0 a filler.
    const int step = static_cast<const HighCycleEvent&>(event).kvib.step;
    if (cycle.signFlipped && !flippedSteps.Contains(step))
        flippedSteps.Set(step, 0);
    stepSubSteps.Set(step, cycle.subStepUsed);
}

double RainflowMngr::CycleRate(double level, double lowest, const RateContext* context) const
{
    if (!growthRate)
        throw PlainError("dynamic pairing: the DADN pairing metric needs a crack growth rate");
    // A level of 0 takes ratio 0 to avoid the division. Level 20 with lowest -10 gives a range of
    // 30 and a ratio of -0.5.
    const double ratio = level != 0.0 ? lowest / level : 0.0;
    return growthRate->CyclesRate(level - lowest, ratio, femUnits, context).rate;
}

void RainflowMngr::BuildSequence(const EventList& events)
{
    List<double> kmax;
    List<double> kmin;
    List<RateContext*> rateRefs;
    EventValues(events, kmax, kmin, rateRefs);
    const int n = events.Count();
    List<int> all;
    for (int i = 0; i < n; ++i)
        all.Append(i);
    if (dumps && dumpIndex >= 0)
        WriteInputDump("pairs_input", "$K_{eq}", events, all, nullptr, nullptr);

    int start = 0;
    for (int i = 1; i < n; ++i)
        if (kmin[i] < kmin[start])
            start = i;
    if (metric == 2) {
        // The lowest value is passed by value, so it stays the reference while the list it came
        // from is overwritten.
        ScaleToRates(kmax, kmin, kmin[start], rateRefs);
        if (dumps && dumpIndex >= 0)
            WriteInputDump("pairs_scaled", "damage metric", events, all, &kmax, &kmin);
    }

    List<int> kept = CleanSequence(events, kmax, kmin, start);
    const int m = kept.Count();
    int lowestKept = 0;
    for (int q = 1; q < m; ++q)
        if (kmin[kept[q]] < kmin[kept[lowestKept]])
            lowestKept = q;
    // The cleaning can have dropped the event it started from, so the lowest is searched again
    // among the kept ones. With kept = {4, 0, 2} and lowestKept = 2 the order becomes {2, 4, 0};
    // the cyclic neighbours stay the same.
    if (lowestKept > 0) {
        List<int> rotated;
        for (int q = 0; q < m; ++q)
            rotated.Append(kept[(lowestKept + q) % m]);
        kept = std::move(rotated);
    }
    if (dumps && dumpIndex >= 0)
        WriteInputDump("pairs_cleaned", "damage metric", events, kept, &kmax, &kmin);
    if (m == 0)
        return;

    // From here two ways of indexing run side by side: minima and maxima go by position in kept,
    // kmin and kmax by input event. The group members first, last and peak are positions in kept.
    List<double> minima;
    List<double> maxima;
    for (int e : kept) {
        minima.Append(kmin[e]);
        maxima.Append(kmax[e]);
    }
    List<IGroup> classified;
    for (int k = 0; k < m; ++k) {
        IGroup group;
        group.first = group.last = group.peak = k;
        if (IsReversalEvent(*events[kept[k]])) {
            // Code 7 lies outside the table codes 0 to 3 and the enveloping codes 4 and 5, so a
            // reversal neither starts a merge nor gets a pattern.
            group.startCode = group.endCode = 7;
            group.isPoint = true;
        } else {
            group.startCode = StartCode(k, events, kept, maxima, minima);
            group.endCode = EndCode(k, events, kept, maxima, minima);
        }
        classified.Append(group);
    }

    GroupLists lists;
    List<IGroup> groups = Grouping(events, kept, classified, maxima, minima, lists);
    if (groups.Count() >= 2) {
        for (int k = 0; k < groups.Count(); ++k) {
            IGroup& group = groups[k];
            if (group.isPoint)
                continue;
            // Codes above 3 were found against single events. They are taken again against the
            // peak of the adjoining group, from lists whose positions follow the groups, which is
            // why k fits here and not an index into kept.
            if (group.startCode > 3)
                group.startCode = StartCode(k, events, lists.events, lists.maxima, lists.minima);
            if (group.endCode > 3)
                group.endCode = EndCode(k, events, lists.events, lists.maxima, lists.minima);
        }
    }

    for (const IGroup& group : groups) {
        if (group.first != group.last) {
            AppendGroupPatterns(group, events, kept, kmax, kmin);
            continue;
        }
        const int e = kept[group.first];
        if (group.isPoint) {
            points.Append(PrivEvent{e, kmax[e], events[e].get(), false, false, -1});
        } else if (m == 1) {
            // A lone event enters as minimum, then maximum. If the two differ, the closing step
            // below adds the minimum again, which gives the three points CountCyclesOf needs at
            // least.
            AppendPattern(1, e, events, kmax, kmin);
            break;
        } else {
            AppendPattern(TableEntry(kT0, group.startCode, group.endCode), e, events, kmax, kmin);
        }
    }

    // Close the count at the first point.
    if (points.Count() > 0 && points[0].value != points[-1].value)
        points.Append(PrivEvent(points[0]));
    if (dumps && dumpIndex >= 0)
        WritePointDump("pairs_augmented", "augmented load sequence", "$K_{eq}");
    FindExtremes();
}

void RainflowMngr::EventValues(const EventList& events, List<double>& kmax, List<double>& kmin,
                               List<RateContext*>& rateRefs)
{
    for (int i = 0; i < events.Count(); ++i) {
        LoadEvent& event = *events[i];
        const EventCycle cycle = Cycle(event);
        if (IsReversalEvent(event)) {
            // The same value in both lists marks the event as flat for ScaleToRates and lets the
            // cleaning compare one level with its neighbours' ranges.
            kmax.Append(cycle.keqMax);
            kmin.Append(cycle.keqMax);
        } else if (IsHighCycleEvent(event)) {
            RecordVibration(event, cycle);
            kmax.Append(cycle.keqMax);
            kmin.Append(cycle.keqMin);
        } else {
            // Values 0 keep the lists aligned with the events; the cleaning drops it.
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Dynamic pairing leaves out load event %d of kind %s"),
                event.eventId, LoadEventKindName(event.kind));
            kmax.Append(0.0);
            kmin.Append(0.0);
        }
        if (cycle.temperatureApplies)
            rateVariables[i].flags |= RateContext::HAS_TEMPERATURE;
        rateVariables[i].temperature = cycle.temperature;
        rateRefs.Append(&rateVariables[i]);
    }
}

// Each value becomes the growth rate of a cycle from the lowest minimum up to
// it; negative values are mapped linearly so that the lowest minimum becomes
// minus the largest rate.
void RainflowMngr::ScaleToRates(List<double>& kmax, List<double>& kmin, double lowest,
                                const List<RateContext*>& rateRefs) const
{
    // The scaling works in place but has two exits that must give back the equivalent K values.
    const List<double> kmaxBefore = kmax;
    const List<double> kminBefore = kmin;
    auto restore = [&]() {
        kmax = kmaxBefore;
        kmin = kminBefore;
    };
    double largest = 0.0;
    int flat = 0;
    for (int i = 0; i < kmax.Count(); ++i) {
        // Read before the maximum is scaled, since afterwards it could no longer be compared with
        // the unscaled minimum.
        const bool equal = kmax[i] == kmin[i];
        if (kmax[i] >= 0.0) {
            // An exact 0 stays 0 without a rate call; negative values wait for the linear mapping
            // below.
            kmax[i] = kmax[i] <= 0.0 ? 0.0 : CycleRate(kmax[i], lowest, rateRefs[i]);
            largest = std::max(largest, kmax[i]);
        }
        if (equal) {
            kmin[i] = kmax[i];
            ++flat;
        } else if (kmin[i] >= 0.0) {
            kmin[i] = kmin[i] <= 0.0 ? 0.0 : CycleRate(kmin[i], lowest, rateRefs[i]);
            largest = std::max(largest, kmin[i]);
        }
    }
    // Exactly one flat event brings the equivalent K values back, so the later steps then work on
    // K although metric stays 2.
    if (flat == 1) {
        restore();
        return;
    }
    if (lowest < 0.0) {
        // The divisor is negative here, so the factor is not negative and signs are kept. With
        // largest 0.002 and lowest -10 the factor is 0.0002: -10 becomes -0.002 and -5 becomes
        // -0.001.
        const double factor = -largest / lowest;
        for (int i = 0; i < kmax.Count(); ++i) {
            if (kmax[i] < 0.0)
                kmax[i] *= factor;
            if (kmin[i] < 0.0)
                kmin[i] *= factor;
        }
        // An event with a range wholly at or below zero becomes 0 and 0, the mark by which
        // CleanSequence drops it. Flat events keep their negative level.
        for (int i = 0; i < kmax.Count(); ++i) {
            if (kmax[i] != kmin[i] && kmax[i] <= 0.0 && kmin[i] <= 0.0)
                kmax[i] = kmin[i] = 0.0;
        }
    }
    bool anyValue = false;
    for (int i = 0; i < kmax.Count(); ++i)
        anyValue = anyValue || kmax[i] != 0.0 || kmin[i] != 0.0;
    // If the scaling leaves nothing but zeros, the cleaning would drop the high-cycle events, so
    // the unscaled values return.
    if (!anyValue)
        restore();
}

// Walks once around the sequence from the lowest event: events that carry no
// load go, and so do reversals that lie inside the load path of their neighbours.
List<int> RainflowMngr::CleanSequence(const EventList& events, const List<double>& kmax, const List<double>& kmin,
                                      int start) const
{
    const int n = events.Count();
    List<int> kept;
    if (IsReversalEvent(*events[start]) || kmax[start] > 0.0)
        kept.Append(start);
    // c is the last kept event, or the start event until one is kept, even if that was dropped. b
    // is the direct successor of i, whether or not b itself is kept later.
    int c = start;
    int b = (start + 2) % n;
    for (int i = (start + 1) % n; i != start; i = (i + 1) % n, b = (b + 1) % n) {
        bool keep;
        if (!IsReversalEvent(*events[i])) {
            keep = !(kmax[i] == 0.0 && kmin[i] == 0.0);
        } else {
            // A level above the range of c stays if the next event reaches below it, and a level
            // under that range stays if the next one reaches above it. After 10, a reversal at 15
            // goes when 20 follows and stays when 12 follows. Strictly inside the range of c it
            // stays; on a limit of c it must lie strictly inside the next event's range. While
            // nothing is kept yet, a level at or below both neighbours' minima also stays.
            const double level = kmax[i];
            if (kept.Count() == 0 && kmin[c] >= level && kmin[b] >= level)
                keep = true;
            else if (level > kmax[c])
                keep = level > kmin[b];
            else if (kmin[c] > level)
                keep = kmax[b] > level;
            else if (kmax[c] > level && level > kmin[c])
                keep = true;
            else if (kmax[b] > level)
                keep = level > kmin[b];
            else
                keep = false;
        }
        if (keep) {
            kept.Append(i);
            c = i;
        }
    }
    return kept;
}

// Codes how the other range lies to the own one: 0 lower, 1 higher, 4 enveloped by the own range,
// 5 enveloping it. For an own range of 2 to 10, the range 0 to 6 gives 0, 5 to 12 gives 1, 4 to 8
// gives 4 and 0 to 12 gives 5.
int RainflowMngr::Relation(double otherMin, double otherMax, double ownMin, double ownMax)
{
    if (ownMin > otherMin)
        return ownMin >= otherMax || ownMax > otherMax ? 0 : 5;
    if (ownMin == otherMin) {
        if (otherMax > ownMax)
            return 5;
        // Identical ranges give 5, so the other event then counts as the dominating one.
        return ownMax > otherMax ? 4 : 5;
    }
    return otherMin >= ownMax || otherMax > ownMax ? 1 : 4;
}

int RainflowMngr::EndCode(int k, const EventList& events, const List<int>& ids, const List<double>& maxima,
                          const List<double>& minima)
{
    const int m = ids.Count();
    const int next = (k + 1) % m;
    const LoadEvent& neighbour = *events[ids[next]];
    if (IsReversalEvent(neighbour)) {
        const double level = maxima[next];
        if (minima[k] >= level)
            return 0;
        if (level > maxima[k])
            return 1;
        // The level lies within the own range. Code 2 means it is also above the maximum of the
        // event after it, so T0 ends the pattern at the minimum; with code 3 the pattern ends at
        // the maximum.
        return level > maxima[(next + 1) % m] ? 2 : 3;
    }
    if (!IsHighCycleEvent(neighbour))
        return 0;
    return Relation(minima[next], maxima[next], minima[k], maxima[k]);
}

// Looks backwards in the same way as EndCode looks forwards, with the last event as predecessor of
// the first. A level equal to the own maximum gives 1 here, while EndCode leaves it to codes 2 and
// 3.
int RainflowMngr::StartCode(int k, const EventList& events, const List<int>& ids, const List<double>& maxima,
                            const List<double>& minima)
{
    const int m = ids.Count();
    const int prev = k > 0 ? k - 1 : m - 1;
    const LoadEvent& neighbour = *events[ids[prev]];
    if (IsReversalEvent(neighbour)) {
        const double level = maxima[prev];
        if (minima[k] >= level)
            return 0;
        if (level >= maxima[k])
            return 1;
        return level > maxima[prev > 0 ? prev - 1 : m - 1] ? 2 : 3;
    }
    if (!IsHighCycleEvent(neighbour))
        return 0;
    return Relation(minima[prev], maxima[prev], minima[k], maxima[k]);
}

// Decides like EndCode, but with the range of the group's peak and the event after the group's
// last member. That neighbour is still a single event, so BuildSequence may have to take the code
// again.
int RainflowMngr::GroupEndCode(int last, double peakMin, double peakMax, const EventList& events,
                               const List<int>& kept, const List<double>& maxima, const List<double>& minima)
{
    const int m = kept.Count();
    const int next = (last + 1) % m;
    const LoadEvent& neighbour = *events[kept[next]];
    if (IsReversalEvent(neighbour)) {
        const double level = maxima[next];
        if (peakMin >= level)
            return 0;
        if (peakMax < level)
            return 1;
        return level > maxima[(next + 1) % m] ? 2 : 3;
    }
    if (!IsHighCycleEvent(neighbour))
        return 0;
    return Relation(minima[next], maxima[next], peakMin, peakMax);
}

// Merges runs of neighbouring events that envelop each other into groups led
// by their dominating event; every other event stays a group of its own.
List<RainflowMngr::IGroup> RainflowMngr::Grouping(const EventList& events, const List<int>& kept,
                                                  const List<IGroup>& classified, const List<double>& maxima,
                                                  const List<double>& minima, GroupLists& lists) const
{
    const int m = kept.Count();
    List<IGroup> groups;
    auto appendLists = [&](int position, double low, double high) {
        lists.events.Append(kept[position]);
        lists.minima.Append(low);
        lists.maxima.Append(high);
    };
    // A lone event is its own neighbour and would be coded 5 against itself, so it must not reach
    // the merging.
    if (m == 1) {
        groups.Append(classified[0]);
        appendLists(0, minima[0], maxima[0]);
        return groups;
    }
    auto envelops = [](int code) { return code == 4 || code == 5; };
    int k = 0;
    while (k < m) {
        const IGroup& own = classified[k];
        if (envelops(own.endCode)) {
            const int next = (k + 1) % m;
            // Code 4 means the event at k dominates, code 5 that its successor does.
            int peak = own.endCode == 4 ? k : next;
            double low = minima[peak];
            double high = maxima[peak];
            int first = k;
            int last = next;
            if (m > 2) {
                if (next < m - 1) {
                    for (int l = k + 2; l < m && !classified[l].isPoint; ++l) {
                        const int relation = Relation(minima[l], maxima[l], low, high);
                        if (!envelops(relation))
                            break;
                        last = l;
                        // The peak range is the own range in this comparison, so 5 means event l
                        // envelops the peak and takes over. With a peak of 4 to 8, an event of 2
                        // to 10 becomes the new peak, and the following events are measured
                        // against 2 to 10.
                        if (relation == 5) {
                            peak = l;
                            low = minima[l];
                            high = maxima[l];
                        }
                    }
                }
                for (int j = k - 1; j >= 0 && !classified[j].isPoint; --j) {
                    if (Relation(minima[j], maxima[j], low, high) != 4)
                        break;
                    first = j;
                }
            }
            // The start code belongs to the first member, whereas the end code is judged with the
            // peak's range.
            groups.Append(IGroup{first, last, peak, classified[first].startCode,
                                 GroupEndCode(last, low, high, events, kept, maxima, minima), false});
            appendLists(peak, low, high);
            // A merge across the end of the sequence has reached the start again.
            if (last < k)
                break;
            k = last + 1;
        } else if (k == 0 && envelops(own.startCode)) {
            const int peak = own.startCode == 5 ? m - 1 : 0;
            const double low = minima[peak];
            const double high = maxima[peak];
            int first = m - 1;
            if (m > 2) {
                for (int j = m - 2; j >= 0 && !classified[j].isPoint; --j) {
                    if (Relation(minima[j], maxima[j], low, high) != 4)
                        break;
                    first = j;
                }
            }
            groups.Append(IGroup{0, 0, peak, classified[first].startCode,
                                 GroupEndCode(0, low, high, events, kept, maxima, minima), false});
            appendLists(peak, low, high);
            k = 1;
        } else {
            groups.Append(own);
            appendLists(k, minima[k], maxima[k]);
            ++k;
        }
    }
    return groups;
}

void RainflowMngr::AppendPattern(int pattern, int e, const EventList& events, const List<double>& kmax,
                                 const List<double>& kmin)
{
    if (pattern < 0 || pattern > 7) {
        Warn("Unhandled Rainflow type");
        return;
    }
    const PatternPoints& shape = kPatterns[pattern];
    int starred = -1;
    for (int i = 0; shape.extremes[i]; ++i) {
        const bool isMax = shape.extremes[i] == 'M';
        PrivEvent point{e, isMax ? kmax[e] : kmin[e], events[e].get(), true, isMax, -1};
        if (shape.partners[i] == '*') {
            if (starred < 0) {
                starred = points.Count();
            } else {
                point.partner = starred;
                // The point is appended after this line, so the present count is the position it
                // will get. With 10 points stored, pattern 5 fills 10 to 13 and links 11 with 12;
                // the other two keep partner -1.
                points[starred].partner = points.Count();
            }
        }
        points.Append(point);
    }
}

// The patterns of a group's events alternate outwards from the peak so that
// every event ends on the extreme opposite to the one the next starts on; the
// outermost entries fit the group to its neighbours.
void RainflowMngr::AppendGroupPatterns(const IGroup& group, const EventList& events, const List<int>& kept,
                                       const List<double>& kmax, const List<double>& kmin)
{
    const int m = kept.Count();
    const int c = group.startCode;
    const int e = group.endCode;
    // With two events the enveloping one gives minimum and maximum, the inner one a full swing
    // inside it. For 0 to 10 around 4 to 6 the points are 0, 10, 4, 6, 4, and the closing step
    // adds 0.
    if (m == 2) {
        const int outer = c == 4 ? kept[0] : kept[1];
        const int inner = c == 4 ? kept[1] : kept[0];
        AppendPattern(1, outer, events, kmax, kmin);
        AppendPattern(3, inner, events, kmax, kmin);
        return;
    }
    int f;
    if (group.first == group.peak)
        f = TableEntry(kT1, c, e);
    else if (group.last == group.peak)
        f = TableEntry(kT2, c, e);
    else
        f = TableEntry(kT3, c, e);
    // g tells whether the member just placed in front begins at its maximum, h whether the one
    // just placed behind ends there. The next member outwards then takes the opposite extreme and
    // flips the flag.
    bool g = StartsWithMax(f);
    bool h = EndsWithMax(f);

    List<int> front{f};
    if (group.first != group.peak) {
        for (int i = 0; i < group.peak - group.first - 1; ++i) {
            front.Append(g ? 3 : 2);
            g = !g;
        }
        // The outermost member joins two demands: row c fits it to the neighbour before the group,
        // and the column makes it end opposite to where its successor starts.
        front.Append(TableEntry(kT0, c, g ? 1 : 0));
    }
    // front was filled from the peak outwards and is read backwards. With first 2 and peak 4,
    // kept[2] takes the last entry, kept[3] the middle one and kept[4] the peak's own pattern. The
    // modulo serves groups that run across the end of the sequence.
    for (int i = 0; i < front.Count(); ++i)
        AppendPattern(front[front.Count() - 1 - i], kept[(group.first + i) % m], events, kmax, kmin);

    List<int> back;
    if (group.last != group.peak) {
        for (int i = 0; i < group.last - group.peak - 1; ++i) {
            back.Append(h ? 3 : 2);
            h = !h;
        }
        // Here the row is chosen so that the last member starts opposite to its predecessor's end,
        // and e fits it to what follows the group.
        back.Append(TableEntry(kT0, h ? 1 : 0, e));
    }
    for (int i = 0; i < back.Count(); ++i)
        AppendPattern(back[i], kept[(group.peak + 1 + i) % m], events, kmax, kmin);
}

// The highest and the lowest point; of equal values the last one that has a
// partner wins.
void RainflowMngr::FindExtremes()
{
    maxMinSameEvent = false;
    if (points.Count() == 0)
        return;
    int highest = 0;
    int lowest = 0;
    for (int p = 1; p < points.Count(); ++p) {
        const PrivEvent& point = points[p];
        if (point.value > points[highest].value || (point.value == points[highest].value && point.partner >= 0))
            highest = p;
        if (point.value < points[lowest].value || (point.value == points[lowest].value && point.partner >= 0))
            lowest = p;
    }
    // Both extremes must come from one high-cycle event. Reversals have fromHcf false, so they do
    // not set the flag, and maxPosition is written just when it is set.
    maxMinSameEvent = points[lowest].index == points[highest].index && points[lowest].fromHcf;
    if (maxMinSameEvent)
        maxPosition = highest;
}

} // namespace ZTools
