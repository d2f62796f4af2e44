/*
 * Answers how far a crack grows under a repeating load schedule while the stress-intensity factors
 * at one front point stay fixed. PassSummary reduces an event tree, bottom up, to one tally per
 * event for a single pass, and repeats then become multiplication instead of simulation.
 * GrowToLimits drives the work: it resets the shared state, replays the start position, summarizes
 * the root, and walks down only where a limit may fall inside an event. ApplyUntilLimit,
 * DescendToLimit and ApplyMembers do that walk, and Extrapolate solves leaves that have no end.
 * The summary cache, the growth flags and the point pointers are members set per call, so the
 * walkers rely on GrowToLimits having prepared them.
 */
#include "growth/loading/ScheduleRates.h"

#include "growth/loading/CycleCount.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/OmegaThreshold.h"
#include "records/GrowthParams.h"
#include "records/KinkAngleComputer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace ZTools {

namespace {

// Plays two roles: as a limit it means there is none, and as a count it is the ceiling where sums
// and products saturate. Comparisons test for it by equality, so a limit that means none has to
// keep exactly this value.
constexpr std::int64_t kNoCycles = std::numeric_limits<std::int64_t>::max();

// An overflowing product has two nonzero factors, so comparing their signs is enough to pick the
// end of the range to saturate to.
std::int64_t SaturatedProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : kNoCycles;
    return product;
}

// A sum can overflow only when both operands have the same sign, so the sign of b alone tells
// which end was passed.
std::int64_t SaturatedSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : kNoCycles;
    return sum;
}

// The summary times a count; the cycle count saturates instead of overflowing.
GrowthTally Times(const GrowthTally& summary, std::int64_t count)
{
    // The two integer counts are zeroed in the copy so that Scaled handles only the floating-point
    // growth fields; the counts are then multiplied with saturation. Many repeats of a long block
    // would otherwise overflow a signed integer, which is undefined behaviour.
    GrowthTally counts = summary;
    counts.cycles = 0;
    counts.passes = 0;
    GrowthTally scaled = counts.Scaled(count);
    scaled.cycles = SaturatedProduct(summary.cycles, count);
    scaled.passes = SaturatedProduct(summary.passes, count);
    return scaled;
}

void Add(GrowthTally& total, const GrowthTally& more)
{
    // Has to be computed before the += below, which changes total.cycles; the saturated value then
    // replaces whatever the plain addition left there.
    const std::int64_t cycles = SaturatedSum(total.cycles, more.cycles);
    total += more;
    total.cycles = cycles;
}

// Whether a summary is bounded: not the marker of an unbounded container and
// not a leaf whose hold lasts for ever.
bool Bounded(const GrowthTally& summary) { return summary.cycles >= 0 && summary.time >= 0.0; }

// The -1 in cycles sets this apart from a leaf with an endless hold, which keeps its real cycle
// count and is negative in time only. Bounded rejects both, but only the leaf still carries usable
// rates. The marker's fields are flags and must not be scaled or added to a tally.
GrowthTally UnboundedMarker()
{
    GrowthTally marker;
    marker.cycles = -1;
    marker.time = -1.0;
    marker.extension = -1.0;
    return marker;
}

// The tally after `repeats` more passes of the summary.
GrowthTally WithRun(const GrowthTally& total, const GrowthTally& summary, int repeats)
{
    // A negative repeat count is treated as zero, so it leaves the tally as it was instead of
    // subtracting growth.
    GrowthTally next = total;
    Add(next, Times(summary, std::max(repeats, 0)));
    return next;
}

// The comparison is strict: a tally that lands exactly on a limit does not exceed it, so a member
// ending right there is still added whole.
bool Exceeds(const GrowthTally& total, const GrowthTally& limits)
{
    return total.cycles > limits.cycles || total.time > limits.time || total.extension > limits.extension;
}

// The number of whole passes of the summary that fit between the tally and
// the limits; fewer than the event's finite repeat count, so that the last
// pass is entered child by child.
std::int64_t WholePasses(const GrowthTally& summary, const GrowthTally& total, const GrowthTally& limits,
                         int repeatCount)
{
    // Starts from no restriction and lets each limit that is set lower it. With 300 cycles per
    // pass, a limit of 1000 and a tally of 0, the cycles allow 1000 / 300 = 3 passes; a repeat
    // count of 3 lowers that to 2, and the third pass is left to the member walk. A summary that
    // adds nothing to a quantity is skipped, which also avoids dividing by zero.
    std::int64_t passes = kNoCycles;
    if (limits.cycles != kNoCycles && summary.cycles > 0)
        passes = std::min(passes, std::max<std::int64_t>(0, (limits.cycles - total.cycles) / summary.cycles));
    if (limits.time != DBL_MAX && summary.time > 0.0)
        passes = std::min(passes, WholeCount((limits.time - total.time) / summary.time));
    if (limits.extension != DBL_MAX && summary.extension > 0.0)
        passes = std::min(passes, WholeCount((limits.extension - total.extension) / summary.extension));
    if (repeatCount != LoadEvent::FOREVER)
        passes = std::min<std::int64_t>(passes, std::max(repeatCount - 1, 0));
    // Keeps the tally plus the added passes inside the integer range even when no cycle limit is
    // set and the event repeats for ever.
    if (summary.cycles > 0)
        passes = std::min(passes, (kNoCycles - std::max<std::int64_t>(total.cycles, 0)) / summary.cycles);
    return passes;
}

// Per-cycle and per-time rates of a leaf's one-pass summary, with the mean
// kink angles; what a part of a leaf's run adds follows from them.
struct LeafRates {
    // Rates stay 0 where the summary has no cycles, no time or no growth, so no division by zero
    // takes place and Apply adds nothing for that portion. The kink angles are means weighted by
    // growth, because the sums in a tally are angle times extension.
    double cycle = 0.0;
    double cyclePart = 0.0;
    double cycleKink = 0.0;
    double time = 0.0;
    double timePart = 0.0;
    double timeKink = 0.0;

    explicit LeafRates(const GrowthTally& summary)
    {
        if (summary.cycles > 0) {
            cycle = summary.cycleExtension / static_cast<double>(summary.cycles);
            cyclePart = summary.cyclePartExtension / static_cast<double>(summary.cycles);
        }
        if (summary.cycleExtension > 0.0)
            cycleKink = summary.cycleKinkAngleSum / summary.cycleExtension;
        // The absolute value undoes the sign convention of an endless hold. At a rate of 0.002 its
        // summary has time -1 and time extension 0.002; the quotient is -0.002 and the rate comes
        // out as 0.002 again.
        if (summary.time != 0.0) {
            time = std::fabs(summary.timeExtension / summary.time);
            timePart = std::fabs(summary.timePartExtension / summary.time);
        }
        if (summary.timeExtension != 0.0)
            timeKink = summary.timeKinkAngleSum / std::fabs(summary.timeExtension);
    }

    // Adds cycles and hold time of the leaf to the tally; the part fields
    // only when asked (the unbounded extrapolation leaves them).
    void Apply(GrowthTally& total, std::int64_t cycles, double holdTime, bool parts) const
    {
        // Cycles and hold time are independent arguments, so a caller can stop the leaf part way
        // through a hold or leave the hold out. Extension and angle sums are both derived from the
        // same growth values, which keeps the mean kink angle of the tally consistent.
        const double count = static_cast<double>(cycles);
        const double cycleGrowth = count * cycle;
        const double timeGrowth = holdTime * time;
        total.cycles = SaturatedSum(total.cycles, cycles);
        total.time += holdTime;
        total.cycleExtension += cycleGrowth;
        total.timeExtension += timeGrowth;
        total.extension += cycleGrowth + timeGrowth;
        total.cycleKinkAngleSum += cycleGrowth * cycleKink;
        total.timeKinkAngleSum += timeGrowth * timeKink;
        total.kinkAngleSum += cycleGrowth * cycleKink + timeGrowth * timeKink;
        if (!parts)
            return;
        total.cyclePartExtension += count * cyclePart;
        total.timePartExtension += holdTime * timePart;
        total.partExtension += count * cyclePart + holdTime * timePart;
    }
};

// The fraction of a leaf's whole run that fits below one limit; 1 without
// the limit, when the whole run fits, or when the run adds nothing to it.
double FittingFraction(double limit, double none, double total, double run)
{
    // With a limit of 1000, a tally of 900 and a run of 400, the result is (1000 - 900) / 400 =
    // 0.25. A run that fits gives the literal 1.0, which the caller compares for equality.
    if (limit == none || total + run <= limit || run <= 0.0)
        return 1.0;
    return (limit - total) / run;
}

// The growth of a leaf without end (FOREVER repeats or an endless hold) up to
// the limit its per-pass summary reaches first.
std::uint32_t Extrapolate(const GrowthTally& summary, const LeafRates& rates, GrowthTally& total,
                          const GrowthTally& limits)
{
    // Repeating cycles or holds that add no extension would go on for ever without result, so this
    // is answered before any limit is looked at, and the tally stays untouched.
    if (rates.cycle == 0.0 && rates.time == 0.0 && (summary.cycles > 0 || summary.time > 0.0))
        return PointIntegrator::WALK_NO_GROWTH;
    // For an endless hold the summary's time is -1, so the absolute value is one unit of time, and
    // the count of passes to the time limit is simply the time left.
    const bool endlessHold = summary.time < 0.0;
    const double holdPerPass = std::fabs(summary.time);
    const double perPassCycles = static_cast<double>(summary.cycles);
    // Each of the three values is the fractional number of passes until that limit, with DBL_MAX
    // for a limit that is not set or cannot be reached. A cycle limit of 1000 with 200 already in
    // the tally and 400 cycles per pass gives 2.0 passes.
    double byCycles = DBL_MAX;
    if (limits.cycles != kNoCycles && !endlessHold && summary.cycles > 0)
        byCycles = static_cast<double>(limits.cycles - total.cycles) / perPassCycles;
    double byTime = DBL_MAX;
    if (limits.time != DBL_MAX && holdPerPass > 0.0)
        byTime = (limits.time - total.time) / holdPerPass;
    double byExtension = DBL_MAX;
    // Behind the cycles of its one repeat, an endless hold that grows nothing
    // never reaches an extension.
    if (limits.extension != DBL_MAX && summary.extension > 0.0 && !(endlessHold && rates.time == 0.0))
        byExtension = (limits.extension - total.extension) / summary.extension;

    // The smallest pass count wins, and on a tie cycles come before time and time before
    // extension. In the example above 400 * 2.0 = 800 cycles are added, which brings the tally to
    // 1000.
    if (byCycles < DBL_MAX && byCycles <= byTime && byCycles <= byExtension) {
        rates.Apply(total, WholeCount(perPassCycles * byCycles), byCycles * summary.time, false);
        return PointIntegrator::WALK_MAX_CYCLES;
    }
    // An endless hold comes after the cycles of the leaf's single repeat.
    if (byTime < DBL_MAX && byTime <= byExtension) {
        const std::int64_t cycles = endlessHold ? summary.cycles : WholeCount(perPassCycles * byTime);
        rates.Apply(total, cycles, holdPerPass * byTime, false);
        return PointIntegrator::WALK_MAX_TIME;
    }
    if (byExtension < DBL_MAX) {
        if (endlessHold) {
            // The hold lasts exactly as long as the extension left after the cycles needs.
            const double left = limits.extension - total.extension - perPassCycles * rates.cycle;
            // If the cycles alone already use up the extension, the hold time is 0. With 1.0 of
            // extension left, 10 cycles at 0.02 take 0.2, and the remaining 0.8 at a hold rate of
            // 0.1 needs 8 units of time. The rate cannot be 0 here, since byExtension would then
            // have stayed DBL_MAX.
            rates.Apply(total, summary.cycles, left > 0.0 ? left / rates.time : 0.0, false);
            return PointIntegrator::WALK_TARGET;
        }
        const double cycles = perPassCycles * byExtension;
        // Rounding up makes the cycles reach the target instead of stopping just short of it: 7.2
        // cycles become 8, and the growth may pass the target by part of a cycle. When only the
        // holds grow the crack, there is no cycle growth to complete and no rounding up.
        rates.Apply(total, WholeCount(rates.cycle > 0.0 ? std::ceil(cycles) : cycles), holdPerPass * byExtension,
                    false);
        return PointIntegrator::WALK_TARGET;
    }
    if (endlessHold) {
        // The hold never ends, so no cycle limit is reached and nothing after
        // it happens: a hold that grows the crack grows it without bound (at
        // a fixed K nothing else can stop it), one that grows nothing leaves
        // the crack where the cycles before it took it.
        rates.Apply(total, summary.cycles, 0.0, false);
        return rates.time > 0.0 ? PointIntegrator::WALK_HOLD_RATE_UNDEFINED : PointIntegrator::WALK_NO_GROWTH;
    }
    // No limit can be reached: one repeat.
    rates.Apply(total, summary.cycles, summary.time, false);
    return PointIntegrator::WALK_GREW;
}

// Null means the event is handled as a leaf, and the walkers use this single test to choose
// between recursion and leaf arithmetic. The list stays owned by the event. A pair whose cast
// fails also ends up as a leaf.
ZTools::List<std::unique_ptr<LoadEvent>>* Members(LoadEvent* event)
{
    if (event->kind == LoadEvent::SCHEDULE)
        return &event->children;
    if (event->kind == LoadEvent::DYNAMIC_PAIR) {
        if (auto* pair = dynamic_cast<DynamicPairEvent*>(event))
            return &pair->pairEvents;
    }
    return nullptr;
}

} // namespace

// Null parameters, a missing load schedule or one of another type all leave the schedule null,
// which GrowToLimits answers with WALK_NO_GROWTH.
ScheduleRates::ScheduleRates(Units units, const CrackGrowthRate* rate, const GrowthParams* params)
    : rate(rate),
      schedule(params ? dynamic_cast<FatigueLoadSchedule*>(params->loadSchedule.get()) : nullptr),
      params(params),
      units(units)
{
}

// Tallies are counted from the start of the schedule throughout, and the growth before the start
// position is subtracted only at the end. The addresses of the point, temperatures and variables
// are kept in members, so those objects must outlive any later use of the summary methods. On an
// early return for an undefined rate the result stays cleared.
std::uint32_t ScheduleRates::GrowToLimits(std::uint32_t, std::int64_t startCycles, double startTime,
                                          std::int64_t maxCycles, double maxExtension, double maxTime,
                                          std::int64_t maxPasses, GrowthTally& result, PointLoadData& point,
                                          EventTemperatures& pointTemperatures, const StepVariables& stepVariables,
                                          const KinkAngleComputer* kinkCriterion)
{
    sequenceModel = nullptr;
    result.Clear();
    pointData = &point;
    temperatures = &pointTemperatures;
    variables = &stepVariables;
    criterion = kinkCriterion;
    cyclesSeen = false;
    holdsSeen = false;
    noCycleGrew = true;
    noHoldGrew = true;
    // Summaries hold growth at the K values of one point. Entries left from an earlier call would
    // be found by event address and returned for the wrong point.
    summaries.clear();
    startExtension_ = 0.0;
    if (schedule == nullptr || !schedule->root)
        return PointIntegrator::WALK_NO_GROWTH;
    schedule->NumberEvents();
    LoadEvent::ResetAuxiliaryIds();
    start_ = stepVariables.At(0.0);
    // When the step supplies no crack length, 1.0 stands in and the flag is set, so the leaf
    // queries made from this context carry a length either way.
    if (!(start_.flags & RateContext::HAS_CRACK_LENGTH)) {
        start_.flags |= RateContext::HAS_CRACK_LENGTH;
        start_.crackLength = 1.0;
    }
    LoadEvent* root = schedule->root.get();

    GrowthTally before;
    // Replays the schedule up to the start position to learn how much was grown before it. The
    // extension is unlimited here, so only cycles or time can stop the replay; reaching one of
    // them is the expected outcome, and just the undefined rates are passed on.
    if (startCycles > 0 || startTime > 0.0) {
        GrowthTally startPosition;
        startPosition.cycles = startCycles;
        startPosition.time = startTime;
        startPosition.extension = DBL_MAX;
        const std::uint32_t applied = ApplyUntilLimit(root, before, startPosition);
        if (applied == PointIntegrator::WALK_RATE_UNDEFINED || applied == PointIntegrator::WALK_HOLD_RATE_UNDEFINED)
            return applied;
    }

    GrowthTally summary;
    const std::uint32_t summarized = PassSummary(root, summary);
    if (summarized != PointIntegrator::WALK_GREW)
        return summarized;
    // The flags are filled in while PassSummary visits the leaves, so this test has to follow it.
    // noCycleGrew reflects the last cyclic leaf visited, which is why zero extension of the whole
    // pass is required as well. An unbounded schedule has extension -1 and therefore goes on to
    // the walk.
    if (((cyclesSeen && noCycleGrew) || (holdsSeen && noHoldGrew)) && summary.extension == 0.0)
        return PointIntegrator::WALK_NO_GROWTH;

    // The limits are the step's budget: they count from the start position,
    // not from the start of the schedule.
    GrowthTally limits;
    // A budget of 500 cycles after 200 replayed ones gives a limit of 700. Budgets that mean none
    // are passed through unchanged, because the walkers recognize them by equality.
    limits.cycles = maxCycles == kNoCycles ? kNoCycles : SaturatedSum(maxCycles, before.cycles);
    limits.time = maxTime == DBL_MAX ? DBL_MAX : maxTime + before.time;
    limits.extension = maxExtension == DBL_MAX ? DBL_MAX : maxExtension + before.extension;
    limits.passes = maxPasses;
    startExtension_ = before.extension;
    const bool noLimit = maxCycles == kNoCycles && maxTime == DBL_MAX && maxExtension == DBL_MAX;
    const bool bounded = Bounded(summary);
    // One pass asked for, or nothing else to stop an endless schedule.
    if (bounded && (maxPasses == 1 || (noLimit && root->repeatCount == LoadEvent::FOREVER))) {
        result = summary.Difference(before);
        return WHOLE_SCHEDULE;
    }
    if (bounded && root->repeatCount != LoadEvent::FOREVER) {
        // A finite schedule that stays strictly below each limit is settled by arithmetic alone:
        // 20 repeats of 50 cycles make 1000, which is below a limit of 1500, whereas a limit of
        // 900 needs the walk.
        const GrowthTally whole = WithRun(GrowthTally{}, summary, root->repeatCount);
        if (whole.cycles < limits.cycles && whole.time < limits.time && whole.extension < limits.extension) {
            result = whole.Difference(before);
            return WHOLE_SCHEDULE;
        }
    }
    GrowthTally total;
    std::uint32_t outcome = PointIntegrator::WALK_GREW;
    // Without any limit an endless event has nowhere to stop, so OnePass runs it once instead of
    // extrapolating.
    if (noLimit)
        outcome = OnePass(root, total);
    else
        outcome = ApplyUntilLimit(root, total, limits);
    result = total.Difference(before);
    return outcome == PointIntegrator::WALK_GREW ? WHOLE_SCHEDULE : outcome;
}

// The summary covers one pass and leaves out the event's own repeat count, which the caller
// applies. Members of 10 cycles repeated 3 times and 5 cycles repeated twice give their container
// 30 + 10 = 40 cycles. Failures are returned at once and not cached.
std::uint32_t ScheduleRates::PassSummary(LoadEvent* event, GrowthTally& summary)
{
    if (const auto cached = summaries.find(event); cached != summaries.end()) {
        summary = cached->second;
        return PointIntegrator::WALK_GREW;
    }
    summary.Clear();
    if (auto* members = Members(event)) {
        // Finding an endless member does not end the loop: the members after it are still
        // summarized, so that an undefined rate among them is reported and the growth flags cover
        // them too.
        bool unbounded = false;
        for (int i = 0; i < members->Count(); ++i) {
            LoadEvent* member = (*members)[i].get();
            GrowthTally memberSummary;
            const std::uint32_t result = PassSummary(member, memberSummary);
            if (result != PointIntegrator::WALK_GREW)
                return result;
            if (member->repeatCount == LoadEvent::FOREVER || !Bounded(memberSummary))
                unbounded = true;
            else
                summary = WithRun(summary, memberSummary, member->repeatCount);
        }
        if (unbounded)
            summary = UnboundedMarker();
    } else {
        const std::uint32_t result = LeafSummary(event, summary);
        if (result != PointIntegrator::WALK_GREW)
            return result;
    }
    summaries[event] = summary;
    return PointIntegrator::WALK_GREW;
}

std::uint32_t ScheduleRates::LeafSummary(LoadEvent* event, GrowthTally& summary)
{
    EventCycle cycle;
    event->GenerateCycles(cycle, 0.0, *pointData, *temperatures, 0, *params);
    // Works on a copy, so that a temperature applied for this leaf does not carry over to the next
    // one.
    RateContext v = start_;
    ApplyCycleTemperature(v, cycle.hasTemperature, cycle.temperatureApplies, cycle.temperature, defaultTemperature);
    LeafGrowth growth;
    const std::uint32_t result = CycleGrowth(event, cycle, v, growth);
    if (result != PointIntegrator::WALK_GREW)
        return result;

    // A leaf without a valid cycle contributes zero cycles and may still contribute a hold; the
    // two portions are kept apart because limits can cut them at different places.
    std::int64_t cycles = 0;
    if (cycle.valid) {
        cyclesSeen = true;
        cycles = growth.cycles;
    }
    double hold = 0.0;
    if (cycle.hasHold) {
        holdsSeen = true;
        hold = cycle.holdTime;
    }
    // An endless hold is summarized per unit of time: its time field -1
    // marks it, and the rate changes sign so that the hold's growth stays
    // positive. The kink angle keeps its sign.
    const double timeRate = hold == LoadEvent::FOREVER ? -growth.timeRate : growth.timeRate;
    const double cycleGrowth = static_cast<double>(cycles) * growth.cycleRate;
    const double timeGrowth = hold * timeRate;
    summary.cycles = cycles;
    summary.time = hold;
    summary.cycleExtension = cycleGrowth;
    summary.timeExtension = timeGrowth;
    summary.extension = cycleGrowth + timeGrowth;
    summary.cycleKinkAngleSum = growth.cycleKink * cycleGrowth;
    summary.timeKinkAngleSum = growth.timeKink * timeGrowth;
    summary.kinkAngleSum = summary.cycleKinkAngleSum + summary.timeKinkAngleSum;
    // Part growth is credited only to leaves that name a part, and then equals the full growth of
    // the leaf.
    if (cycle.hasPartName) {
        summary.partExtension = summary.extension;
        summary.cyclePartExtension = cycleGrowth;
        summary.timePartExtension = timeGrowth;
    }
    return PointIntegrator::WALK_GREW;
}

double ScheduleRates::KinkOf(const EventCycle& cycle) const
{
    if (cycle.kinkGiven)
        return cycle.kinkAngle;
    return criterion ? criterion->Compute(cycle.dk) : 0.0;
}

// The cycle portion takes one of three routes: a mean over the points of a spectrum, a resonance
// passage, or a single fixed cycle. The hold is evaluated afterwards for any of them, with its own
// K values. Growth below the threshold is not an error; it leaves the rate at 0.
std::uint32_t ScheduleRates::CycleGrowth(LoadEvent* event, const EventCycle& cycle, const RateContext& v,
                                         LeafGrowth& growth)
{
    growth = LeafGrowth{};
    // A multi-spectra event walks one cycle per time point, as a spectrum
    // walks one per range: its pass is as many cycles as the walk counts.
    if (cycle.valid && (event->kind == LoadEvent::SPECTRUM || event->kind == LoadEvent::MULTI_SPECTRA)) {
        const std::uint32_t result = SpectrumGrowth(event, v, growth.cycleRate, growth.cycles, growth.cycleKink);
        if (result != PointIntegrator::WALK_GREW)
            return result;
    } else if (cycle.valid && event->kind == LoadEvent::RESONANCE_BLOSSOM) {
        auto* resonance = dynamic_cast<RCHighCycleEvent*>(event);
        if (resonance) {
            const ResonanceSummary passage =
                ResonanceGrowth(*resonance, *pointData, *temperatures, *params, *rate, units, v, criterion);
            if (passage.status == PointIntegrator::WALK_RATE_UNDEFINED)
                return PointIntegrator::WALK_RATE_UNDEFINED;
            noCycleGrew = passage.noGrowth;
            growth.cycleRate = passage.ratePerCycle;
            // The passage's cycle count becomes an integer here, and the leaf's growth is later
            // formed as this integer times the rate per cycle.
            growth.cycles = WholeCount(passage.cyclesPerPass);
            growth.cycleKink = passage.kinkAngle;
        }
    } else if (cycle.valid) {
        double kMin = 0.0;
        const RateResult result = FixedCycleRate(event, cycle, v, true, kMin);
        if (result.status == RateResult::ABOVE_TOUGHNESS)
            return PointIntegrator::WALK_RATE_UNDEFINED;
        if (result.status == RateResult::BELOW_THRESHOLD) {
            noCycleGrew = true;
        } else {
            noCycleGrew = false;
            growth.cycleRate = result.rate;
            growth.cycleKink = KinkOf(cycle);
        }
        // The cycle counts even when it is below the threshold, so a leaf that grows nothing still
        // uses up the cycle budget.
        growth.cycles = 1;
    }
    if (!cycle.hasHold)
        return PointIntegrator::WALK_GREW;
    const RateResult hold = rate->TimeRate(cycle.keqHold, units, &v);
    if (hold.status == RateResult::ABOVE_TOUGHNESS)
        return PointIntegrator::WALK_HOLD_RATE_UNDEFINED;
    if (hold.status != RateResult::BELOW_THRESHOLD) {
        noHoldGrew = false;
        growth.timeRate = hold.rate;
        growth.timeKink = criterion ? criterion->Compute(cycle.kHold) : 0.0;
    }
    return PointIntegrator::WALK_GREW;
}

RateResult ScheduleRates::FixedCycleRate(const LoadEvent* event, const EventCycle& cycle, const RateContext& v,
                                         bool closureByType, double& kMin) const
{
    const double kMax = cycle.keqMax;
    kMin = cycle.keqMin;
    // With closure, a negative kmin.x sets the minimum to 0. For an equivalent maximum of 30 and
    // minimum of -10 the range is then 30 and the ratio 0, instead of 40 and -1/3. The test looks
    // at kmin.x and not at the equivalent value.
    if (params->closureFlag && cycle.kmin.x < 0.0 &&
        (!closureByType || params->equivType != GrowthParams::EQUIV_KRSS))
        kMin = 0.0;
    // At fixed K a negative range is handed to the model as it is.
    const double range = kMax - kMin;
    const double ratio = kMax != 0.0 ? kMin / kMax : 0.0;
    return CycleRateOf(*rate, cycle, range, ratio, kMax, event->negKmaxGrowth, units, v);
}

// Points below the threshold add no growth but do count in the mean. Rates of 0.002, none and
// 0.004 sum to 0.006 over 3 cycles, so the mean is 0.002, and LeafSummary gets the 0.006 back by
// multiplying with the count. The kink angle is that of the last point that grew.
std::uint32_t ScheduleRates::SpectrumGrowth(LoadEvent* event, const RateContext& v, double& meanRate,
                                            std::int64_t& count, double& kinkAngle)
{
    noCycleGrew = true;
    meanRate = 0.0;
    count = 0;
    double sum = 0.0;
    const int points = event->NumLoadPoints();
    EventCycle cycle;
    for (int i = 0; i < points; ++i) {
        event->GenerateCycles(cycle, 0.0, *pointData, *temperatures, i, *params);
        if (!cycle.valid || !cycle.morePoints)
            break;
        const double kMax = cycle.keqMax;
        double kMin = cycle.keqMin;
        if (params->closureFlag && cycle.kmin.x < 0.0)
            kMin = 0.0;
        RateResult result;
        result.status = RateResult::BELOW_THRESHOLD;
        // A maximum that is not positive counts as below the threshold without asking the rate
        // model, unless the event allows growth there. The ratio is set to 0 for a zero maximum to
        // avoid the division.
        if (kMax > 0.0 || event->negKmaxGrowth)
            result = rate->CyclesRate(kMax - kMin, kMax != 0.0 ? kMin / kMax : 0.0, units, &v);
        if (result.status == RateResult::ABOVE_TOUGHNESS)
            return PointIntegrator::WALK_RATE_UNDEFINED;
        if (result.status != RateResult::BELOW_THRESHOLD) {
            noCycleGrew = false;
            kinkAngle = KinkOf(cycle);
            sum += result.rate;
        }
        ++count;
    }
    // A spectrum without a single valid cycle grows nothing.
    if (count > 0)
        meanRate = sum / static_cast<double>(count);
    return PointIntegrator::WALK_GREW;
}

// Tries to add the event's whole run in one step and descends only when that may touch a limit.
// Leaves go straight to DescendToLimit, which works out for itself how much of the run fits.
std::uint32_t ScheduleRates::ApplyUntilLimit(LoadEvent* event, GrowthTally& total, const GrowthTally& limits)
{
    GrowthTally summary;
    const std::uint32_t summarized = PassSummary(event, summary);
    if (summarized != PointIntegrator::WALK_GREW)
        return summarized;
    if (Members(event) == nullptr)
        return DescendToLimit(event, total, limits);
    if (limits.passes == 1 && Bounded(summary)) {
        Add(total, summary);
        return PointIntegrator::WALK_GREW;
    }
    if (event->repeatCount == LoadEvent::FOREVER || !Bounded(summary))
        return DescendToLimit(event, total, limits);
    const GrowthTally whole = WithRun(total, summary, event->repeatCount);
    if (whole.cycles < limits.cycles && whole.time < limits.time && whole.extension < limits.extension) {
        total = whole;
        return PointIntegrator::WALK_GREW;
    }
    return DescendToLimit(event, total, limits);
}

// The event must be a container, since the member list is used without a null test. Members are
// taken in order, because the limit belongs to the first one whose run goes past it; any outcome
// other than WALK_GREW ends the pass there.
std::uint32_t ScheduleRates::ApplyMembers(LoadEvent* event, GrowthTally& total, const GrowthTally& limits)
{
    auto* members = Members(event);
    for (int i = 0; i < members->Count(); ++i) {
        LoadEvent* member = (*members)[i].get();
        GrowthTally summary;
        const std::uint32_t summarized = PassSummary(member, summary);
        if (summarized != PointIntegrator::WALK_GREW)
            return summarized;
        if (member->repeatCount != LoadEvent::FOREVER && Bounded(summary)) {
            const GrowthTally next = WithRun(total, summary, member->repeatCount);
            if (!Exceeds(next, limits)) {
                total = next;
                continue;
            }
        }
        // A member that turns out to fit after all lets the pass go on.
        const std::uint32_t result = DescendToLimit(member, total, limits);
        if (result != PointIntegrator::WALK_GREW)
            return result;
    }
    return PointIntegrator::WALK_GREW;
}

std::uint32_t ScheduleRates::DescendToLimit(LoadEvent* event, GrowthTally& total, const GrowthTally& limits)
{
    GrowthTally summary;
    const std::uint32_t summarized = PassSummary(event, summary);
    if (summarized != PointIntegrator::WALK_GREW)
        return summarized;
    // Jumps over the passes that fit and then walks one more pass member by member. With 10
    // repeats of 300 cycles and a limit of 1000, three passes bring the tally to 900 and the walk
    // finds the last 100. An unbounded container has no usable summary and is walked from its
    // first pass.
    if (Members(event) != nullptr) {
        if (Bounded(summary))
            Add(total, Times(summary, WholePasses(summary, total, limits, event->repeatCount)));
        return ApplyMembers(event, total, limits);
    }

    const LeafRates rates(summary);
    // Compares one cycle with the step's own extension budget, not with what is left of it. For a
    // limit of 2.5 and a start extension of 2.0 the budget is 0.5, so a cycle that grows 0.6 ends
    // the walk before this leaf adds anything. During the replay the limit is DBL_MAX and this
    // does not trigger.
    if (summary.cycles > 0 && rates.cycle > limits.extension - startExtension_)
        return PointIntegrator::WALK_ONE_CYCLE_PASSES;
    if (event->repeatCount == LoadEvent::FOREVER || summary.time < 0.0)
        return Extrapolate(summary, rates, total, limits);

    const GrowthTally run = Times(summary, std::max(event->repeatCount, 0));
    // The limit and kNoCycles go through the same conversion to double, so a limit that means none
    // still compares equal.
    const double byCycles = FittingFraction(static_cast<double>(limits.cycles), static_cast<double>(kNoCycles),
                                            static_cast<double>(total.cycles), static_cast<double>(run.cycles));
    const double byTime = FittingFraction(limits.time, DBL_MAX, total.time, run.time);
    const double byExtension = FittingFraction(limits.extension, DBL_MAX, total.extension, run.extension);
    if (byCycles == 1.0 && byTime == 1.0 && byExtension == 1.0) {
        Add(total, run);
        return PointIntegrator::WALK_GREW;
    }
    // The quantity that hits its limit is set from the limit itself, so the tally lands on it
    // without rounding, and the other one is scaled by the fraction. A run of 400 cycles and 40
    // units of time with 100 cycles left gives 0.25, hence 100 cycles and 10 units of time.
    if (byCycles <= byTime && byCycles <= byExtension) {
        rates.Apply(total, limits.cycles - total.cycles, run.time * byCycles, true);
        return PointIntegrator::WALK_MAX_CYCLES;
    }
    if (byTime <= byCycles && byTime <= byExtension) {
        rates.Apply(total, WholeCount(static_cast<double>(run.cycles) * byTime), limits.time - total.time, true);
        return PointIntegrator::WALK_MAX_TIME;
    }
    rates.Apply(total, WholeCount(static_cast<double>(run.cycles) * byExtension), run.time * byExtension, true);
    return PointIntegrator::WALK_TARGET;
}

// Members before the first endless one run with their full repeat counts, and those after it add
// nothing. For 10 cycles repeated 5 times, then 20 cycles repeated for ever, then a third member,
// the total is 50 + 20 = 70 cycles.
std::uint32_t ScheduleRates::OnePass(LoadEvent* event, GrowthTally& total)
{
    GrowthTally summary;
    const std::uint32_t summarized = PassSummary(event, summary);
    if (summarized != PointIntegrator::WALK_GREW)
        return summarized;
    if (Bounded(summary)) {
        Add(total, summary);
        return PointIntegrator::WALK_GREW;
    }
    auto* members = Members(event);
    if (members == nullptr) {
        // A leaf with an endless hold: its cycles, not the hold.
        LeafRates(summary).Apply(total, summary.cycles, 0.0, true);
        return PointIntegrator::WALK_GREW;
    }
    for (int i = 0; i < members->Count(); ++i) {
        LoadEvent* member = (*members)[i].get();
        GrowthTally memberSummary;
        const std::uint32_t result = PassSummary(member, memberSummary);
        if (result != PointIntegrator::WALK_GREW)
            return result;
        // The first endless member ends the pass after one repeat of it.
        if (member->repeatCount == LoadEvent::FOREVER || !Bounded(memberSummary))
            return OnePass(member, total);
        total = WithRun(total, memberSummary, member->repeatCount);
    }
    return PointIntegrator::WALK_GREW;
}

} // namespace ZTools
