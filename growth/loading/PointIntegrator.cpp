/*
 * Walks a tree of load events for one crack-front point and sums the growth, cycles, time and
 * passes into a GrowthTally. IntegratePoint stores the point's data in members that the other
 * methods read, so it has to run before them, and then starts at the schedule's root with either
 * the accelerating walk or the plain one. Containers recurse into their children, while leaves
 * turn load cycles into rate queries and holds into time growth. Each walk answers with a WALK_
 * code that tells its caller to go on, to end the event or to stop altogether. A resume stack lets
 * a walk start in the middle of an event.
 */
#include "growth/loading/PointIntegrator.h"

#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/LoadSequenceModel.h"
#include "records/GrowthParams.h"

#include <algorithm>

namespace ZTools {

namespace {

// Applies op to each field of a and the same field of b.
template <class Op>
GrowthTally FieldWise(const GrowthTally& a, const GrowthTally& b, Op op)
{
    // A field added to GrowthTally has to be added here as well, or Scaled, Difference and Sum
    // would leave it at its default value. The op is generic because the tally mixes integer
    // counts with floating-point sums.
    GrowthTally r;
    r.cycles = op(a.cycles, b.cycles);
    r.time = op(a.time, b.time);
    r.extension = op(a.extension, b.extension);
    r.partExtension = op(a.partExtension, b.partExtension);
    r.passes = op(a.passes, b.passes);
    r.kinkAngleSum = op(a.kinkAngleSum, b.kinkAngleSum);
    r.cycleExtension = op(a.cycleExtension, b.cycleExtension);
    r.cyclePartExtension = op(a.cyclePartExtension, b.cyclePartExtension);
    r.timeExtension = op(a.timeExtension, b.timeExtension);
    r.timePartExtension = op(a.timePartExtension, b.timePartExtension);
    r.cycleKinkAngleSum = op(a.cycleKinkAngleSum, b.cycleKinkAngleSum);
    r.timeKinkAngleSum = op(a.timeKinkAngleSum, b.timeKinkAngleSum);
    return r;
}

} // namespace

GrowthTally GrowthTally::Scaled(std::int64_t count) const
{
    // The count is cast to the type of each field, so integer counts are multiplied as integers
    // and not rounded through a double. The second operand is ignored.
    return FieldWise(*this, *this, [count](auto x, auto) { return x * static_cast<decltype(x)>(count); });
}

GrowthTally GrowthTally::Difference(const GrowthTally& other) const
{
    return FieldWise(*this, other, [](auto x, auto y) { return x - y; });
}

GrowthTally GrowthTally::Sum(const GrowthTally& other) const
{
    return FieldWise(*this, other, [](auto x, auto y) { return x + y; });
}

// Each quantity runs linearly over the step as base + s * delta: a yield stress of 400 with a
// delta of -50 gives 375 at s = 0.5. The delta is therefore a difference from the base and not the
// value at the end of the step.
RateContext StepVariables::At(double s) const
{
    if (!interpolating)
        return base;
    RateContext v;
    v.integer = base.integer;
    // A quantity is interpolated when both base and delta carry it. If either lacks the flag, the
    // result does not set it, so the rate is not handed a value that is known at one end alone.
    const std::uint32_t both = base.flags & delta.flags;
    if (both & RateContext::HAS_YIELD_STRESS) {
        v.flags |= RateContext::HAS_YIELD_STRESS;
        v.yieldStress = base.yieldStress + s * delta.yieldStress;
    }
    if (both & RateContext::HAS_CRACK_DEPTH) {
        v.flags |= RateContext::HAS_CRACK_DEPTH;
        v.crackDepth = base.crackDepth + s * delta.crackDepth;
    }
    if (both & RateContext::HAS_POSITION) {
        v.flags |= RateContext::HAS_POSITION;
        v.position = base.position + s * delta.position;
    }
    return v;
}

namespace {

// The answer for a cycle that is not asked about: it grows nothing.
RateResult NoQuery()
{
    RateResult result;
    result.status = RateResult::BELOW_THRESHOLD;
    return result;
}

} // namespace

namespace {

// The history form, out of the plain form's way.
[[gnu::noinline]] RateResult SlipPlaneRate(CyclesRateRun& run, const EventCycle& cycle, double range, double ratio,
                                           const RateContext& variables)
{
    // The 20 values are five blocks of four, one block per array and one entry per j, so j = 2
    // fills slots 2, 6, 10, 14 and 18. The order of the blocks has to stay in step with what the
    // rate reads.
    SlipPlaneData planes;
    for (int j = 0; j < 4; ++j) {
        planes.values[j] = cycle.crystalAMax[j];
        planes.values[4 + j] = cycle.crystalAMin[j];
        planes.values[8 + j] = cycle.crystalBMax[j];
        planes.values[12 + j] = cycle.crystalBMin[j];
        planes.values[16 + j] = cycle.crystalPair[j];
    }
    return run.Rate(range, ratio, &planes, &variables);
}

// Every path returns its answer directly, so that the query's result is
// built in the caller's place rather than copied there. Compiled into the
// cycle loop, which asks it at every cycle.
[[gnu::always_inline]] inline RateResult RunRateOf(CyclesRateRun& run, const EventCycle& cycle, double range,
                                                   double ratio, double kMax, bool negativeKmaxGrowth,
                                                   const RateContext& variables)
{
    if (run.UsesSlipPlanes()) {
        // With slip planes, a cycle whose Kmax is not positive grows nothing even if
        // negativeKmaxGrowth is set; that flag matters to the plain form alone.
        if (kMax <= 0.0)
            return NoQuery();
        return SlipPlaneRate(run, cycle, range, ratio, variables);
    }
    if (kMax > 0.0 || negativeKmaxGrowth)
        return run.CyclesRate(range, ratio, &variables);
    return NoQuery();
}

} // namespace

RateResult CycleRateOf(CyclesRateRun& run, const EventCycle& cycle, double range, double ratio, double kMax,
                       bool negativeKmaxGrowth, const RateContext& variables)
{
    return RunRateOf(run, cycle, range, ratio, kMax, negativeKmaxGrowth, variables);
}

RateResult CycleRateOf(const CrackGrowthRate& rate, const EventCycle& cycle, double range, double ratio, double kMax,
                       bool negativeKmaxGrowth, Units units, const RateContext& variables)
{
    // Builds a run for a single query. Callers that ask about many cycles use the overload above
    // and keep one run across them.
    CyclesRateRun run(&rate, units);
    return CycleRateOf(run, cycle, range, ratio, kMax, negativeKmaxGrowth, variables);
}

PointIntegrator::PointIntegrator(const CrackGrowthRate* rate, Units rateUnits, FatigueLoadSchedule* schedule,
                                 const GrowthParams* params, LoadSequenceModel* sequenceModel)
    : rateUnits(rateUnits), rate(rate), schedule(schedule), params(params), sequenceModel(sequenceModel)
{
}

namespace {

// Containers own child events and are walked pass by pass; any other kind is a leaf whose cycles
// and holds are grown directly.
bool IsContainerKind(const LoadEvent* event)
{
    return event->kind == LoadEvent::SCHEDULE || event->kind == LoadEvent::DYNAMIC_PAIR;
}

// The resume item of the event at this depth, or null.
EventStartStack::StackItem* ResumeItem(EventStartStack::Stack& stack, int depth, const LoadEvent* event)
{
    // The item has to match by event as well as by depth, since another event at the same depth
    // must start from its beginning. The returned pointer refers into the stack and must not be
    // used after EndResume has removed the item.
    if (stack.Count() <= depth || stack[depth].event != event)
        return nullptr;
    return &stack[depth];
}

// The event's walk has ended: its resume item (and any left below it) goes.
void EndResume(EventStartStack::Stack& stack, int depth, const LoadEvent* event)
{
    if (stack.Count() <= depth || stack[depth].event != event)
        return;
    while (stack.Count() > depth)
        stack.RemoveLast();
}

std::int64_t RepeatsOf(const LoadEvent* event)
{
    return event->repeatCount == LoadEvent::FOREVER ? PointIntegrator::FOREVER_REPEATS : event->repeatCount;
}

// Once a repeat of a leaf grows nothing, the repeats after it grow nothing
// either and are not walked, but the part still sees their cycles and holds:
// they count toward the life. Endless repeats add nothing.
void CountIdleRepeats(LoadEvent* event, std::int64_t left, GrowthTally& tally)
{
    if (event->repeatCount == LoadEvent::FOREVER || left <= 0)
        return;
    // Ten repeats left of an event with 3 load points and a hold of 2.0 add 30 cycles and 20.0 of
    // time. The extension is left alone.
    tally.cycles += left * event->NumLoadPoints();
    if (event->hasHold && event->holdTime > 0.0)
        tally.time += static_cast<double>(left) * event->holdTime;
}

// Restores an event's hold time when the walk leaves the scope.
class HoldTimeOverride {
public:
    HoldTimeOverride(LoadEvent* event, double holdTime) : event_(event), saved_(event->holdTime)
    {
        // The old value was already saved by the initializer list, which runs before this body.
        // Copying is disabled because a copy would restore the hold time a second time, at a
        // moment of its own.
        event_->holdTime = holdTime;
    }
    ~HoldTimeOverride() { event_->holdTime = saved_; }
    HoldTimeOverride(const HoldTimeOverride&) = delete;
    HoldTimeOverride& operator=(const HoldTimeOverride&) = delete;

private:
    LoadEvent* event_;
    double saved_;
};

} // namespace

double PointIntegrator::Fraction(const GrowthTally& tally, const GrowthLimits& limits)
{
    // The position within the step, used as s for interpolation: 0.02 grown of a target of 0.1
    // gives 0.2. With the unset target DBL_MAX it stays practically 0, so the variables stay at
    // their base values.
    return tally.extension / limits.targetExtension;
}

EventTotals PointIntegrator::TotalsOf(const LoadEvent* event) const
{
    // A missing dictionary and an event without an entry both give default totals, so callers need
    // not tell the two apart.
    if (totals == nullptr)
        return EventTotals{};
    const EventTotals* found = totals->Find(event->eventId);
    return found ? *found : EventTotals{};
}

void PointIntegrator::MarkGrowth(const GrowthTally& tally)
{
    // These counts are what WalkPlain falls back to when a point stops growing. The extension need
    // not be kept, because cycles without growth do not change it.
    lastGrowthCycles = tally.cycles;
    lastGrowthTime = tally.time;
    lastGrowthPasses = tally.passes;
}

void PointIntegrator::CycleAt(LoadEvent* event, std::int64_t index, double s, EventCycle& cycle) const
{
    event->GenerateCycles(cycle, s, *pointData, *temperatures, static_cast<int>(index), *params);
}

const EventCycle& PointIntegrator::SteadyCycle(LoadEvent* event, std::int64_t index, double s)
{
    // The cache is keyed by the event pointer alone, so index and s matter just on the call that
    // fills it. It must be forgotten whenever the point or the event's data changes, or the old
    // cycle would be returned.
    if (steadyEvent != event) {
        CycleAt(event, index, s, steadyCycle);
        steadyEvent = event;
    }
    return steadyCycle;
}

void ApplyCycleTemperature(RateContext& v, bool hasTemperature, bool applies, double temperature,
                           double defaultTemperature)
{
    // A cycle without a temperature takes the default, which then counts as applying; if there is
    // no default either, v stays as it was. A cycle temperature that does not apply is still
    // stored, but without setting the flag.
    if (!hasTemperature) {
        if (defaultTemperature == LoadEvent::NO_TEMPERATURE)
            return;
        temperature = defaultTemperature;
        applies = true;
    }
    if (applies)
        v.flags |= RateContext::HAS_TEMPERATURE;
    v.temperature = temperature;
}

RateContext PointIntegrator::VariablesAt(double s, const EventCycle& cycle) const
{
    // Missing variables are tolerated here and the member default temperature is used.
    // CycleVariables, on the hot path, does neither: it needs variables to be set and passes no
    // default.
    RateContext v = variables ? variables->At(s) : RateContext{};
    ApplyCycleTemperature(v, cycle.hasTemperature, cycle.temperatureApplies, cycle.temperature, defaultTemperature);
    return v;
}

RateContext PointIntegrator::CycleVariables(double s, const EventCycle& cycle) const
{
    // Asked at every cycle: fixed variables are copied without the call.
    RateContext v = variables->interpolating ? variables->At(s) : variables->base;
    ApplyCycleTemperature(v, cycle.hasTemperature, cycle.temperatureApplies, cycle.temperature,
                          LoadEvent::NO_TEMPERATURE);
    return v;
}

RateContext PointIntegrator::TallyCycle(LoadEvent* event, const GrowthTally& tally, const GrowthLimits& limits,
                                        EventCycle& cycle) const
{
    // Takes the first cycle of the event at the growth reached so far. It fills the caller's
    // record and leaves the steady-cycle cache untouched.
    const double s = Fraction(tally, limits);
    CycleAt(event, 0, s, cycle);
    return CycleVariables(s, cycle);
}

bool PointIntegrator::PastDepthLimit(const RateContext& v, double limit) const
{
    // A limit of zero or less means there is none, and a depth equal to the limit still passes.
    // Without a known crack depth the test cannot stop the walk.
    return limit > 0.0 && (v.flags & RateContext::HAS_CRACK_DEPTH) && v.crackDepth > limit;
}

std::uint32_t PointIntegrator::IntegratePoint(std::uint32_t, std::int64_t, double, std::int64_t initialPasses,
                                              EventStartStack::Stack& stack, std::int64_t totalCycles,
                                              double totalTime, EventTotalsDict& eventTotals,
                                              const GrowthLimits& limits, PointLoadData& point,
                                              EventTemperatures& pointTemperatures, const StepVariables& stepVariables,
                                              PointIntegrationState& state, GrowthTally& tally)
{
    accelerate = params->accelerate;
    constantTimeK = params->constantTimeK;
    closure = params->closureFlag;
    accelThreshold = 100;
    pointData = &point;
    temperatures = &pointTemperatures;
    savedCurrent = pointTemperatures.current;
    savedNext = pointTemperatures.next;
    variables = &stepVariables;
    totals = &eventTotals;
    // A cached cycle was made from the previous point's loads and temperatures. The same event
    // pointer comes back for the next point, so the cache would otherwise answer with the wrong
    // cycle.
    ForgetSteadyCycle();
    LoadEvent::ResetAuxiliaryIds();

    tally.Clear();
    tally.passes = initialPasses;
    // A point that never grows falls back to its start, not to the last point's counts.
    MarkGrowth(tally);
    // The load history of one point must not carry over into the next one.
    if (sequenceModel)
        sequenceModel->Reset();

    LoadEvent* root = schedule->root.get();
    std::uint32_t result = accelerate ? WalkEvent(root, 0, stack, tally, limits, state, true)
                                      : WalkPlain(root, 0, stack, tally, limits, state, true);
    // A stop at the cycle limit is passed on when the caller's running total has reached the limit
    // too. With a limit of 1000 and a total of 400, the point is reported as having grown. The
    // time limit below is treated the same way.
    if (result == WALK_MAX_CYCLES && totalCycles < limits.maxCycles)
        result = WALK_GREW;
    if (result == WALK_MAX_TIME && limits.maxTime > totalTime)
        result = WALK_GREW;
    return result;
}

std::uint32_t PointIntegrator::GrowCycles(LoadEvent* event, std::int64_t fromCycle, GrowthTally& tally,
                                          const GrowthLimits& limits, PointIntegrationState& state)
{
    // A resonance passage is grown as a whole, so fromCycle plays no part in it.
    if (event->kind == LoadEvent::RESONANCE_BLOSSOM)
        return ResonancePass(event, tally, limits);
    const std::int64_t count = event->NumLoadPoints();
    if (fromCycle >= count)
        return WALK_NO_GROWTH;
    // A cycle that is the same at every step is made once instead of per
    // cycle (with no record of its own to build either).
    CyclesRateRun run(rate, rateUnits);
    if (event->SteadyCycles(*pointData, *temperatures)) {
        return GrowCyclesFrom(event, fromCycle, count, tally, limits, state, run,
                              [&](std::int64_t i, double s) -> const EventCycle& { return SteadyCycle(event, i, s); });
    }
    // Declared outside the lambda because the lambda returns a reference to it. Each call
    // overwrites the cycle before, so a reference must not be kept past its own iteration.
    EventCycle generated;
    return GrowCyclesFrom(event, fromCycle, count, tally, limits, state, run,
                          [&](std::int64_t i, double s) -> const EventCycle& {
                              CycleAt(event, i, s, generated);
                              return generated;
                          });
}

template <class CycleSource>
std::uint32_t PointIntegrator::GrowCyclesFrom(LoadEvent* event, std::int64_t fromCycle, std::int64_t count,
                                              GrowthTally& tally, const GrowthLimits& limits,
                                              PointIntegrationState& state, CyclesRateRun& run,
                                              CycleSource cycleAt)
{
    // DBL_MAX and the largest 64-bit integer stand for limits that are not set. Both limits are
    // tested after the cycle has been added, so the cycle that reaches a limit is counted: with
    // maxCycles at 100, the walk returns with 100 cycles in the tally.
    const bool targetSet = limits.targetExtension != DBL_MAX;
    const bool cyclesLimited = limits.maxCycles != std::numeric_limits<std::int64_t>::max();
    bool noGrowth = true;
    for (std::int64_t i = fromCycle; i < count; ++i) {
        const double s = Fraction(tally, limits);
        const EventCycle& cycle = cycleAt(i, s);
        // The event may run out of cycles before NumLoadPoints is reached. The empty cycle is
        // neither counted nor queried.
        if (!cycle.morePoints)
            break;
        // The step is worked out from the tally as it stood before this cycle. A cycle that stops
        // the walk returns before the counts change, so the tally then holds just the cycles
        // completed before it.
        const CycleStep step = StepOf(event, cycle, s, tally, state, run);
        if (step.stop != WALK_NONE)
            return step.stop;
        // Having a rate and having a positive rate are separate matters. A rate of exactly zero
        // that is not below the threshold keeps the event going, but does not move the mark of
        // last growth.
        if (step.grows)
            noGrowth = false;
        ++tally.cycles;
        // Comes after the cycle count has gone up, so that the mark includes the cycle that grew.
        if (step.growth > 0.0)
            MarkGrowth(tally);
        tally.extension += step.growth;
        if (!event->partName.IsEmpty())
            tally.partExtension += step.growth;
        if (targetSet && tally.extension >= limits.targetExtension)
            return WALK_TARGET;
        if (cyclesLimited && tally.cycles >= limits.maxCycles)
            return WALK_MAX_CYCLES;
    }
    return noGrowth ? WALK_NO_GROWTH : WALK_GREW;
}

// Compiled into the cycle loop, which asks it at every cycle.
[[gnu::always_inline]] inline PointIntegrator::CycleStep
PointIntegrator::StepOf(LoadEvent* event, const EventCycle& cycle, double s, const GrowthTally& tally,
                        PointIntegrationState& state, CyclesRateRun& run)
{
    CycleStep step;
    const RateContext v = CycleVariables(s, cycle);
    // Tested before the load-sequence model is asked, so a cycle past the limit does not reach the
    // model or its state.
    if (PastDepthLimit(v, depthLimit)) {
        step.stop = WALK_DEPTH_LIMIT;
        return step;
    }
    double kMax = cycle.keqMax;
    double kMin = cycle.keqMin;
    if (sequenceModel) {
        const UPair<double> k = sequenceModel->EffectiveK(kMin, kMax, tally.extension, cycle.temperature, state);
        kMin = k.first;
        kMax = k.second;
    }
    // Closure takes the negative part of the cycle out of the range: Kmax 20 with Kmin -10 gives a
    // range of 20 and a ratio of 0 instead of 30 and -0.5. The sign is read from the cycle itself,
    // and the clamp comes after the sequence model so that it has the last word on Kmin.
    if (closure && params->equivType != GrowthParams::EQUIV_KRSS && cycle.kmin.x < 0.0)
        kMin = 0.0;
    double range = kMax - kMin;
    double ratio = kMax != 0.0 ? kMin / kMax : 0.0;
    // The range can turn negative when Kmin has been raised above a negative Kmax: -5 with a
    // clamped Kmin of 0 gives -5. Such a cycle is queried with range and ratio both zero.
    if (range < 0.0) {
        range = 0.0;
        ratio = 0.0;
    }

    const RateResult result = RunRateOf(run, cycle, range, ratio, kMax, event->negKmaxGrowth, v);
    // A rate that is undefined above the toughness ends the walk. Below the threshold, the step
    // keeps its initial values and the cycle is still counted by the caller.
    if (result.status == RateResult::ABOVE_TOUGHNESS) {
        step.stop = WALK_RATE_UNDEFINED;
    } else if (result.status != RateResult::BELOW_THRESHOLD) {
        step.growth = result.rate;
        step.grows = true;
    }
    return step;
}

std::uint32_t PointIntegrator::RepeatFixedCycles(LoadEvent* event, std::int64_t repeat, std::int64_t fromCycle,
                                                 std::int64_t repeats, GrowthTally& tally, const GrowthLimits& limits,
                                                 PointIntegrationState& state, CyclesRateRun& run)
{
    const std::int64_t count = event->NumLoadPoints();
    // The caller must have made sure that the cycles are steady, the variables fixed, and neither
    // a hold nor a sequence model is present. Only then does one rate query hold for all the
    // repeats.
    if (repeat >= repeats)
        return WALK_NO_GROWTH;
    const EventCycle* cycle = fromCycle < count ? &SteadyCycle(event, fromCycle, Fraction(tally, limits)) : nullptr;
    if (cycle == nullptr || !cycle->morePoints) {
        CountIdleRepeats(event, repeats - repeat - 1, tally);
        return WALK_NO_GROWTH;
    }
    // This one answer is applied to all the cycles left. With 3 load points and 5 repeats,
    // starting at repeat 1 and cycle 1, a growing step leaves 2 cycles of the current repeat and 3
    // * 3 of the later ones, 11 in all; a step without growth leaves the 2.
    const CycleStep step = StepOf(event, *cycle, Fraction(tally, limits), tally, state, run);
    if (step.stop != WALK_NONE)
        return step.stop;

    // A repeat that grows nothing ends the event after its own cycles.
    const std::int64_t cyclesLeft = step.grows ? (count - fromCycle) + (repeats - repeat - 1) * count
                                               : count - fromCycle;
    const bool targetSet = limits.targetExtension != DBL_MAX;
    const bool cyclesLimited = limits.maxCycles != std::numeric_limits<std::int64_t>::max();
    const bool part = !event->partName.IsEmpty();
    const double growth = step.growth;
    // The sums are kept in locals (the tally is written once at the end) and
    // grow one cycle at a time, as the walk adds them, so that every bit of
    // the result is the one cycle-by-cycle walking gives.
    std::int64_t cycles = tally.cycles;
    double extension = tally.extension;
    double partExtension = tally.partExtension;
    std::uint32_t result = step.grows ? WALK_GREW : WALK_NO_GROWTH;
    for (std::int64_t k = 0; k < cyclesLeft; ++k) {
        ++cycles;
        extension += growth;
        if (part)
            partExtension += growth;
        if (targetSet && extension >= limits.targetExtension) {
            result = WALK_TARGET;
            break;
        }
        if (cyclesLimited && cycles >= limits.maxCycles) {
            result = WALK_MAX_CYCLES;
            break;
        }
    }
    tally.cycles = cycles;
    tally.extension = extension;
    tally.partExtension = partExtension;
    // One mark after the loop is enough: each cycle grows by the same amount, so the last cycle
    // added is also the last one that grew.
    if (growth > 0.0)
        MarkGrowth(tally);
    // The loop has counted the current repeat's cycles, so just the repeats after it are added
    // here. If the cycle limit ended the loop, the result is no longer WALK_NO_GROWTH and nothing
    // more is added.
    if (result == WALK_NO_GROWTH)
        CountIdleRepeats(event, repeats - repeat - 1, tally);
    return result;
}

std::uint32_t PointIntegrator::RestOfRepeat(LoadEvent* event, std::int64_t cycle, double time, GrowthTally& tally,
                                            const GrowthLimits& limits, PointIntegrationState& state)
{
    bool grew = false;
    // Cycles come before the hold within a repeat. A stop during the cycles returns at once, so
    // the hold is not entered.
    if (cycle < event->NumLoadPoints()) {
        const std::uint32_t result = GrowCycles(event, cycle, tally, limits, state);
        if (!Continues(result))
            return result;
        grew = result == WALK_GREW;
    }
    // A hold that is already used up is skipped: a hold time of 10 with 10 spent adds nothing. An
    // endless hold is entered whatever time has been spent, and HoldLeaf is told that time so that
    // it can take up the hold where it was left.
    if (event->hasHold && (event->holdTime > time || event->holdTime == LoadEvent::FOREVER)) {
        const std::uint32_t result = HoldLeaf(event, time, tally, limits);
        if (!Continues(result))
            return result;
        grew = grew || result == WALK_GREW;
    }
    return grew ? WALK_GREW : WALK_NO_GROWTH;
}

std::uint32_t PointIntegrator::RepeatLeaf(LoadEvent* event, std::int64_t repeat, std::int64_t cycle, double time,
                                          GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state)
{
    // The starting cycle and time belong to the first repeat walked here; later repeats begin at
    // zero.
    const std::int64_t repeats = RepeatsOf(event);
    // Repeats of a leaf with steady cycles and no hold are each the same run
    // of cycles: what a repeat asks of the event (its kind, hold, cycle count
    // and steadiness, none of which the walk changes) is asked once here.
    const bool steadyRun = !event->hasHold && event->kind != LoadEvent::RESONANCE_BLOSSOM &&
                           event->SteadyCycles(*pointData, *temperatures);
    const std::int64_t count = steadyRun ? event->NumLoadPoints() : 0;
    // Nothing in the repeats changes the rate object: they are one run of its queries.
    CyclesRateRun run(rate, rateUnits);
    // With fixed variables and no load-sequence model, every cycle of such a
    // run asks the rate the same question and grows the crack by the same
    // amount: the answer is found once.
    if (steadyRun && !variables->interpolating && sequenceModel == nullptr)
        return RepeatFixedCycles(event, repeat, cycle, repeats, tally, limits, state, run);
    // Does the same work as RestOfRepeat, but for a steady run it goes straight to the cycle loop
    // with the shared run and cached cycle. The hold can be left out there because a steady run
    // has none.
    auto restOfRepeat = [&](std::int64_t fromCycle, double spent) -> std::uint32_t {
        if (!steadyRun)
            return RestOfRepeat(event, fromCycle, spent, tally, limits, state);
        if (fromCycle >= count)
            return WALK_NO_GROWTH;
        return GrowCyclesFrom(event, fromCycle, count, tally, limits, state, run,
                              [&](std::int64_t i, double s) -> const EventCycle& { return SteadyCycle(event, i, s); });
    };
    bool applied = false;
    bool lastGrew = false;
    for (std::int64_t r = repeat; r < repeats; ++r) {
        const std::uint32_t result = restOfRepeat(cycle, time);
        if (!Continues(result))
            return result;
        applied = true;
        lastGrew = result == WALK_GREW;
        // A repeat that grows nothing ends the event.
        if (!lastGrew) {
            CountIdleRepeats(event, repeats - r - 1, tally);
            break;
        }
        cycle = 0;
        time = 0.0;
    }
    return applied && lastGrew ? WALK_GREW : WALK_NO_GROWTH;
}

std::uint32_t PointIntegrator::WalkLeaf(LoadEvent* event, std::int64_t repeat, std::int64_t cycle, double time,
                                        GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state)
{
    const int repeatCount = event->repeatCount;
    const double hold = event->holdTime;
    const std::int64_t points = event->NumLoadPoints();
    if (event->hasHold && hold != 0.0) {
        // With an endless hold the cycles are walked once and the repeat count is not consulted.
        // The hold is reached when the cycles grew or none were left; any other answer ends the
        // event first.
        if (hold == LoadEvent::FOREVER) {
            if (cycle < points) {
                const std::uint32_t result = GrowCycles(event, cycle, tally, limits, state);
                if (result != WALK_GREW)
                    return result;
            }
            return HoldLeaf(event, time, tally, limits);
        }
        // An event that is nothing but a hold is grown as one long hold. With 5 repeats of 10,
        // resumed at repeat 1 with 4 already spent, the combined time is 3 * 10 + 6 = 36.
        if (points == 0 && !constantTimeK) {
            // All remaining holds as one; with FOREVER repeats the combined
            // time is negative, which the hold takes as unbounded.
            const double combined = static_cast<double>(repeatCount - repeat - 1) * hold + (hold - time);
            // The cached cycle is found by event pointer alone and would not show the changed hold
            // time. It is forgotten before the override, and again after the hold so that nothing
            // made under the combined time is used later.
            ForgetSteadyCycle();
            HoldTimeOverride override(event, combined);
            const std::uint32_t result = HoldLeaf(event, 0.0, tally, limits);
            ForgetSteadyCycle();
            return result;
        }
    }
    // A repeat entered in the middle is finished first, so that the probe below measures a full
    // repeat. A partial one would give too small a growth per repeat.
    if (cycle > 0 || time > 0.0) {
        const std::uint32_t result = RestOfRepeat(event, cycle, time, tally, limits, state);
        if (!Continues(result))
            return result;
        ++repeat;
    }
    if (repeatCount != LoadEvent::FOREVER && repeatCount - repeat < accelThreshold) {
        // Nothing is left when the repeat just finished was the last one, or when the count was
        // zero from the start.
        if (repeatCount - repeat <= 0)
            return WALK_GREW;
        return RepeatLeaf(event, repeat, 0, 0.0, tally, limits, state);
    }

    // One repeat is walked as a probe and its difference from this copy gives the growth per
    // repeat. Acceleration starts again from the copy, so its remaining count includes the probed
    // repeat. If it is rejected, the tally still holds the probe and the walk goes on from the
    // repeat after it.
    const GrowthTally saved = tally;
    const std::uint32_t probe = RestOfRepeat(event, 0, 0.0, tally, limits, state);
    if (!Continues(probe))
        return probe;
    const GrowthTally d = tally.Difference(saved);
    if (d.extension == 0.0) {
        CountIdleRepeats(event, repeatCount - repeat - 1, tally);
        return WALK_NO_GROWTH;
    }
    GrowthTally accelerated = saved;
    // A leaf has no children to resume, so an empty stack is passed. A remaining count of -1
    // stands for endless repeats.
    EventStartStack::Stack noStack;
    const std::int64_t remaining = repeatCount == LoadEvent::FOREVER ? -1 : repeatCount - repeat;
    const std::uint32_t result = Accelerate(event, 0, noStack, remaining, d, accelerated, limits, state, false);
    if (result == WALK_ACCEL_REJECTED)
        return RepeatLeaf(event, repeat + 1, 0, 0.0, tally, limits, state);
    tally = accelerated;
    return result;
}

std::uint32_t PointIntegrator::WalkPass(LoadEvent* event, int depth, EventStartStack::Stack& stack, int fromChild,
                                        GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state)
{
    List<std::unique_ptr<LoadEvent>>* children = nullptr;
    if (event->kind == LoadEvent::SCHEDULE) {
        children = &event->children;
    } else if (event->kind == LoadEvent::DYNAMIC_PAIR) {
        // The pairs are renewed for the growth reached so far, before the list of pair events is
        // read.
        RepairEvents(event, Fraction(tally, limits));
        children = &static_cast<DynamicPairEvent*>(event)->pairEvents;
    } else {
        return fromChild > 0 ? WALK_GREW : WALK_NO_GROWTH;
    }
    // A pass resumed at a later child counts as having grown, because the children before it are
    // not walked again and their growth is not known here. One started at child 0 has to show
    // growth itself.
    bool noGrowth = fromChild == 0;
    for (int i = fromChild; i < children->Count(); ++i) {
        const std::uint32_t result = WalkEvent((*children)[i].get(), depth + 1, stack, tally, limits, state, false);
        if (result == WALK_GREW)
            noGrowth = false;
        else if (result != WALK_NO_GROWTH)
            return result;
    }
    return noGrowth ? WALK_NO_GROWTH : WALK_GREW;
}

std::uint32_t PointIntegrator::WalkEvent(LoadEvent* event, int depth, EventStartStack::Stack& stack,
                                         GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state,
                                         bool root)
{
    // The item points into the stack, so its values are read before EndResume can remove it.
    EventStartStack::StackItem* item = ResumeItem(stack, depth, event);
    if (!IsContainerKind(event)) {
        std::int64_t repeat = 0;
        std::int64_t cycle = 0;
        double time = 0.0;
        if (item) {
            repeat = item->pass;
            cycle = item->cycle;
            time = item->time;
        }
        const std::uint32_t result = WalkLeaf(event, repeat, cycle, time, tally, limits, state);
        EndResume(stack, depth, event);
        return result;
    }

    // The returns below go through this, so the resume item is gone once the event ends. An outer
    // pass that comes back to this event then starts it from the beginning.
    auto finish = [&](std::uint32_t result) {
        EndResume(stack, depth, event);
        return result;
    };
    std::int64_t pass = 0;
    std::uint32_t result = WALK_NONE;
    // The interrupted pass is finished from its child before whole passes are counted. Anything
    // but growth ends the event here. Passes are tallied for the root alone, so nested repeats do
    // not add to them.
    if (item) {
        pass = item->pass;
        result = WalkPass(event, depth, stack, item->child, tally, limits, state);
        if (result != WALK_GREW)
            return finish(result);
        ++pass;
        if (root)
            ++tally.passes;
    }
    // Passes from `pass` on, one by one.
    auto walkPasses = [&](std::int64_t from, std::int64_t to) {
        // If no pass is left the loop does not run, and the result of the resumed pass stands.
        for (std::int64_t p = from; p < to; ++p) {
            result = WalkPass(event, depth, stack, 0, tally, limits, state);
            if (root && Continues(result))
                ++tally.passes;
            if (result != WALK_GREW)
                return result;
        }
        return result;
    };

    const int repeatCount = event->repeatCount;
    // Fewer than accelThreshold passes are walked one by one. At the threshold of 100, a count of
    // 150 resumed at pass 51 leaves 99 and is walked, while pass 50 leaves 100 and goes on to the
    // probe.
    if (repeatCount != LoadEvent::FOREVER && repeatCount - pass < accelThreshold)
        return finish(walkPasses(pass, repeatCount));

    const GrowthTally saved = tally;
    result = WalkPass(event, depth, stack, 0, tally, limits, state);
    if (result != WALK_GREW)
        return finish(result);
    const GrowthTally d = tally.Difference(saved);
    // A pass can report growth and still add no extension, for instance when its rates are zero.
    // An endless event or the root ends there. A nested one adds its remaining passes at once: a
    // count of 200 from pass 0 adds the probe's difference 199 more times, which keeps its cycles
    // and time in the life.
    if (d.extension == 0.0) {
        if (repeatCount == LoadEvent::FOREVER || root)
            return finish(WALK_NO_GROWTH);
        tally += d.Scaled(repeatCount - pass - 1);
        return finish(WALK_GREW);
    }
    // Begins before the probe pass, which is therefore part of the remaining count handed to
    // Accelerate. The probed tally is replaced only if the result is accepted.
    GrowthTally accelerated = saved;
    const std::int64_t remaining = repeatCount == LoadEvent::FOREVER ? -1 : repeatCount - pass;
    const std::uint32_t acceleratedResult =
        Accelerate(event, depth, stack, remaining, d, accelerated, limits, state, root);
    if (acceleratedResult != WALK_ACCEL_REJECTED) {
        tally = accelerated;
        return finish(acceleratedResult);
    }
    // The tally still contains the probe pass, so it is counted as done and the walk goes on from
    // the next one.
    ++pass;
    if (root)
        ++tally.passes;
    return finish(walkPasses(pass, RepeatsOf(event)));
}

std::uint32_t PointIntegrator::WalkPlain(LoadEvent* event, int depth, EventStartStack::Stack& stack,
                                         GrowthTally& tally, const GrowthLimits& limits, PointIntegrationState& state,
                                         bool root)
{
    EventStartStack::StackItem* item = ResumeItem(stack, depth, event);
    std::int64_t pass = item ? item->pass : 0;
    auto finish = [&](std::uint32_t result) {
        EndResume(stack, depth, event);
        return result;
    };

    if (event->kind == LoadEvent::SCHEDULE) {
        int fromChild = item ? item->child : 0;
        const std::int64_t repeats = RepeatsOf(event);
        bool lastNoGrowth = false;
        for (; pass < repeats; ++pass) {
            bool noGrowth = fromChild == 0;
            for (int i = fromChild; i < event->children.Count(); ++i) {
                const std::uint32_t result =
                    WalkPlain(event->children[i].get(), depth + 1, stack, tally, limits, state, false);
                if (result == WALK_GREW)
                    noGrowth = false;
                else if (result != WALK_NO_GROWTH)
                    return finish(result);
            }
            // The resume child applies to the first pass alone; later passes start at the first
            // child and have to show growth of their own.
            fromChild = 0;
            lastNoGrowth = noGrowth;
            if (root && noGrowth) {
                // The point stopped growing: its counts are those of its last growth.
                tally.cycles = lastGrowthCycles;
                tally.time = lastGrowthTime;
                tally.passes = lastGrowthPasses;
                return finish(WALK_NO_GROWTH);
            }
            if (root)
                ++tally.passes;
        }
        // A root with a single child may finish its passes with idle cycles or holds after the
        // last growth. Its counts are then set back: growth last seen at cycle 500 with 800 in the
        // tally returns 500.
        if (root && event->children.Count() == 1 &&
            (tally.cycles != lastGrowthCycles || tally.time != lastGrowthTime)) {
            tally.cycles = lastGrowthCycles;
            tally.time = lastGrowthTime;
            tally.passes = 0;
            return finish(WALK_NO_GROWTH);
        }
        return finish(lastNoGrowth ? WALK_NO_GROWTH : WALK_GREW);
    }

    if (event->kind == LoadEvent::DYNAMIC_PAIR) {
        // FOREVER runs no repeat here.
        const std::int64_t repeats = event->repeatCount == LoadEvent::FOREVER ? 0 : event->repeatCount;
        // Holds the answer of the last child walked and stays WALK_NONE when no pass runs. Unlike
        // in a schedule, a pass without growth does not end the event.
        std::uint32_t result = WALK_NONE;
        auto* pair = static_cast<DynamicPairEvent*>(event);
        for (; pass < repeats; ++pass) {
            RepairEvents(event, Fraction(tally, limits));
            for (int i = 0; i < pair->pairEvents.Count(); ++i) {
                result = WalkPlain(pair->pairEvents[i].get(), depth + 1, stack, tally, limits, state, false);
                if (!Continues(result))
                    return finish(result);
            }
        }
        return finish(result);
    }

    // Leaves go straight to repeat-by-repeat walking here, without the probe or the combined holds
    // of WalkLeaf. The item is read in this call, before finish removes it.
    const std::uint32_t result =
        RepeatLeaf(event, pass, item ? item->cycle : 0, item ? item->time : 0.0, tally, limits, state);
    return finish(result);
}

} // namespace ZTools
