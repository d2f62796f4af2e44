/*
 * Evaluates the load events of a schedule at one crack-front point and reports how much one pass
 * over them grows the crack. EventGrowthData and GrowthPerPass are the entries: both store the
 * point through SetPoint, then walk the event tree down to its leaves. A leaf generates its cycle
 * and takes separate rates for the cycle and the hold part; LeafCycleGrowth turns the former into
 * growth per pass. The first entry writes records and status flags, the second sums growth up the
 * tree into a parallel tree of nodes.
 */
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/OmegaThreshold.h"
#include "growth/loading/ScheduleRates.h"
#include "records/GrowthParams.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// The first load step of a list; -1 for an empty list.
std::int32_t FirstStep(const LoadStepList& list) { return list.items.Count() > 0 ? list.items[0].step : -1; }

// Marks a record whose cycle has no temperature, so that 0 stays usable as a real one.
constexpr double kNoPointTemperature = -10000.0;

double RecordedTemperature(const EventCycle& cycle)
{
    return cycle.hasTemperature ? cycle.temperature : kNoPointTemperature;
}

// An endless hold counts one unit of time per pass, so that its growth per
// pass is its rate and never negative.
double HoldSpan(const EventCycle& cycle) { return std::fabs(cycle.holdTime); }

// Where the K values at the minimum and the maximum of the event's cycle came from.
void FillSources(const LoadEvent* event, FatigueGrowthData::FatigueEventData& record)
{
    auto both = [&record](std::int32_t source, std::int32_t step) {
        record.minSource = record.maxSource = source;
        record.minStep = record.maxStep = step;
    };
    if (const auto* simple = dynamic_cast<const SimpleCyclic*>(event)) {
        both(2, FirstStep(simple->kmax));
        record.minExtra = record.maxExtra = FirstStep(simple->staticCases);
        record.minPair = record.maxPair = simple->pairingSubStep;
    } else if (const auto* nonProp = dynamic_cast<const NonPropCyclic*>(event)) {
        // The two extremes may differ in origin: the minimum can come from a pairing (source 2,
        // steps of the origin) while the maximum comes from its own list (source 1, first step).
        auto side = [](bool paired, const NonPropCyclic::PairOrigin& origin, const LoadStepList& list,
                       std::int32_t& source, std::int32_t& step, std::int32_t& extra, std::int32_t& pair) {
            source = paired ? 2 : 1;
            step = paired ? origin.vibrationStep : FirstStep(list);
            if (!paired)
                return;
            extra = origin.staticStep;
            pair = origin.vibrationSubStep;
        };
        side(nonProp->kminPaired, nonProp->kminOrigin, nonProp->kmin, record.minSource, record.minStep,
             record.minExtra, record.minPair);
        side(nonProp->kmaxPaired, nonProp->kmaxOrigin, nonProp->kmax, record.maxSource, record.maxStep,
             record.maxExtra, record.maxPair);
    } else if (const auto* transient = dynamic_cast<const TransientEvent*>(event)) {
        both(4, FirstStep(transient->cases));
    } else if (const auto* spectrum = dynamic_cast<const SpectrumEvent*>(event)) {
        both(5, spectrum->spectrumSteps.Count() > 0 ? FirstStep(spectrum->spectrumSteps[0]) : -1);
    } else if (const auto* resonance = dynamic_cast<const RCHighCycleEvent*>(event)) {
        both(3, resonance->kvib.step);
        record.minExtra = record.maxExtra = resonance->kstat.step;
        if (const auto* paired = dynamic_cast<const HCFResonanceBlossom*>(event))
            record.minPair = record.maxPair = paired->pairingSubStep;
    }
}

} // namespace

// Keeps addresses, not copies: the point, temperatures and variables have to outlive the queries
// made after this call.
void ScheduleRates::SetPoint(PointLoadData& point, EventTemperatures& pointTemperatures,
                             const StepVariables& stepVariables)
{
    pointData = &point;
    temperatures = &pointTemperatures;
    variables = &stepVariables;
    // No criterion of an earlier growth query is left behind.
    criterion = nullptr;
}

RateContext ScheduleRates::FrontVariables(const EventCycle& cycle) const
{
    // The cycle's temperature is applied to this local value, so it does not carry over to the
    // next event.
    RateContext v = variables->At(0.0);
    ApplyCycleTemperature(v, cycle.hasTemperature, cycle.temperatureApplies, cycle.temperature,
                          LoadEvent::NO_TEMPERATURE);
    return v;
}

// cycleRate counts for plain leaves only; a spectrum or resonance event runs its own evaluation
// and ignores it. undefined is set but never cleared here, so the caller starts it at false.
double ScheduleRates::LeafCycleGrowth(LoadEvent* event, double cycleRate, const RateContext& v, bool& undefined)
{
    if (event->kind == LoadEvent::SPECTRUM) {
        double meanRate = 0.0;
        std::int64_t count = 0;
        double kinkAngle = 0.0;
        if (SpectrumGrowth(event, v, meanRate, count, kinkAngle) != PointIntegrator::WALK_GREW)
            undefined = true;
        // Scales the mean back to the whole event: a mean rate of 2e-6 over 500 counted cycles
        // gives 1e-3 per pass.
        return meanRate * static_cast<double>(count);
    }
    if (event->kind == LoadEvent::RESONANCE_BLOSSOM) {
        auto* resonance = dynamic_cast<RCHighCycleEvent*>(event);
        if (resonance == nullptr)
            return 0.0;
        const ResonanceSummary passage =
            ResonanceGrowth(*resonance, *pointData, *temperatures, *params, *rate, units, v, criterion);
        if (passage.status == PointIntegrator::WALK_RATE_UNDEFINED)
            undefined = true;
        return passage.extensionPerPass;
    }
    // A FOREVER event counts one repeat, so that its growth per pass is not negative.
    const int repeats = event->repeatCount == LoadEvent::FOREVER ? 1 : std::max(event->repeatCount, 0);
    // 250 repeats at a rate of 2e-6 give 5e-4; a count of 0, or a negative one other than FOREVER,
    // gives no growth.
    return repeats * cycleRate;
}

// Only status is reset here. The walk turns hasCycles and hasHold to true and the two None flags
// to false, never the reverse, so the caller starts them at false and true respectively. Records
// are appended to data.events without emptying it.
std::uint32_t ScheduleRates::EventGrowthData(std::uint32_t& status, bool& hasCycles, bool& hasHold,
                                             bool& cycleGrowthNone, bool& holdGrowthNone, PointLoadData& point,
                                             EventTemperatures& pointTemperatures, const StepVariables& stepVariables,
                                             FatigueGrowthData& data)
{
    status = 0;
    SetPoint(point, pointTemperatures, stepVariables);
    if (schedule != nullptr && schedule->root)
        CollectEventData(schedule->root.get(), status, hasCycles, hasHold, cycleGrowthNone, holdGrowthNone, data);
    return status;
}

// Visits members depth first, in order. Schedules and pairs produce no record themselves; a leaf
// appends exactly one, even with neither cycle nor hold, so records follow the order of the
// leaves.
void ScheduleRates::CollectEventData(LoadEvent* event, std::uint32_t& status, bool& hasCycles, bool& hasHold,
                                     bool& cycleGrowthNone, bool& holdGrowthNone, FatigueGrowthData& data)
{
    if (event->kind == LoadEvent::SCHEDULE || event->kind == LoadEvent::DYNAMIC_PAIR) {
        List<std::unique_ptr<LoadEvent>>* members = &event->children;
        if (event->kind == LoadEvent::DYNAMIC_PAIR) {
            auto* pair = dynamic_cast<DynamicPairEvent*>(event);
            if (pair == nullptr)
                return;
            // A pair contributes its pairEvents, not its children, so that list must be filled
            // before the walk.
            members = &pair->pairEvents;
        }
        for (int i = 0; i < members->Count(); ++i)
            CollectEventData((*members)[i].get(), status, hasCycles, hasHold, cycleGrowthNone, holdGrowthNone, data);
        return;
    }

    EventCycle cycle;
    // One cycle, at x = 0 and cycle index 0, represents the event. For a spectrum or resonance
    // event the recorded K values and dadn describe this cycle, while the growth from
    // LeafCycleGrowth covers the whole event.
    event->GenerateCycles(cycle, 0.0, *pointData, *temperatures, 0, *params);
    FatigueGrowthData::FatigueEventData record;
    record.repeatCount = event->repeatCount;
    const RateContext v = FrontVariables(cycle);
    if (cycle.valid) {
        hasCycles = true;
        double kMin = 0.0;
        const RateResult result = FixedCycleRate(event, cycle, v, false, kMin);
        // Above toughness the event still counts as growing: the bit is set, cycleGrowthNone is
        // cleared and the result's rate goes into the record.
        if (result.status == RateResult::ABOVE_TOUGHNESS)
            status |= CYCLE_RATE_UNDEFINED;
        if (result.status != RateResult::BELOW_THRESHOLD)
            cycleGrowthNone = false;
        record.kmin = kMin;
        record.kmax = cycle.keqMax;
        record.temperature = RecordedTemperature(cycle);
        record.dadn = result.status == RateResult::BELOW_THRESHOLD ? 0.0 : result.rate;
        record.rateAux = result.threshold;
        FillSources(event, record);
        bool undefined = false;
        record.passGrowth += LeafCycleGrowth(event, record.dadn, v, undefined);
        if (undefined)
            status |= CYCLE_RATE_UNDEFINED;
    }
    // Tested apart from cycle.valid, since an event may have both parts and the hold then adds to
    // passGrowth: a cycle share of 5e-4 and a dadt of 1e-6 over a hold of 100 give 6e-4.
    if (cycle.hasHold) {
        hasHold = true;
        const RateResult result = rate->TimeRate(cycle.keqHold, units, &v);
        if (result.status == RateResult::ABOVE_TOUGHNESS)
            status |= HOLD_RATE_UNDEFINED;
        if (result.status != RateResult::BELOW_THRESHOLD)
            holdGrowthNone = false;
        record.khold = cycle.keqHold;
        record.holdStep = FirstStep(event->holdCases);
        record.holdTemperature = RecordedTemperature(cycle);
        record.dadt = result.status == RateResult::BELOW_THRESHOLD ? 0.0 : result.rate;
        record.passGrowth += record.dadt * HoldSpan(cycle);
    }
    data.events.Append(record);
}

// Appends exactly one value to the root per call, 0 without a schedule, so the root's values stay
// in step with the calls.
void ScheduleRates::GrowthPerPass(PointLoadData& point, EventTemperatures& pointTemperatures,
                                  const StepVariables& stepVariables, GrowthPerPassNode& root)
{
    SetPoint(point, pointTemperatures, stepVariables);
    const double total = schedule != nullptr && schedule->root ? PassGrowth(schedule->root.get(), &root) : 0.0;
    root.values.Append(total);
}

// Returns the growth and leaves storing it to the caller: the parent appends it to the child's
// node, GrowthPerPass to the root.
double ScheduleRates::PassGrowth(LoadEvent* event, GrowthPerPassNode* node)
{
    if (event->kind == LoadEvent::SCHEDULE) {
        double sum = 0.0;
        for (int i = 0; i < event->children.Count(); ++i) {
            // A node tree of another shape than the schedule gets no values where it has no node.
            GrowthPerPassNode* child = node != nullptr && i < node->children.Count() ? node->children[i].get() : nullptr;
            const double growth = PassGrowth(event->children[i].get(), child);
            if (child != nullptr)
                child->values.Append(growth);
            sum += growth;
        }
        return sum;
    }
    if (event->kind == LoadEvent::DYNAMIC_PAIR) {
        auto* pair = dynamic_cast<DynamicPairEvent*>(event);
        double sum = 0.0;
        // Events inside a pair get no nodes of their own; their sum shows up in the node of the
        // pair.
        for (int i = 0; pair != nullptr && i < pair->pairEvents.Count(); ++i)
            sum += PassGrowth(pair->pairEvents[i].get(), nullptr);
        return sum;
    }

    EventCycle cycle;
    event->GenerateCycles(cycle, 0.0, *pointData, *temperatures, 0, *params);
    const RateContext v = FrontVariables(cycle);
    double growth = 0.0;
    if (cycle.valid) {
        double kMin = 0.0;
        const RateResult result = FixedCycleRate(event, cycle, v, false, kMin);
        const double cycleRate = result.status == RateResult::BELOW_THRESHOLD ? 0.0 : result.rate;
        // Not passed on: this walk reports growth only, and CollectEventData is where the flag
        // becomes a status bit.
        bool undefined = false;
        growth += LeafCycleGrowth(event, cycleRate, v, undefined);
    }
    if (cycle.hasHold) {
        const RateResult result = rate->TimeRate(cycle.keqHold, units, &v);
        if (result.status != RateResult::BELOW_THRESHOLD)
            growth += result.rate * HoldSpan(cycle);
    }
    return growth;
}

} // namespace ZTools
