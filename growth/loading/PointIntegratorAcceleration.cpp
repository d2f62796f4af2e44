// The integration of many repeats of an event at once, the derivative and
// stop location it gives the adaptive integrator, and the fractions of the
// growth step at which the schedule reaches toughness or threshold.
#include "growth/loading/PointIntegrator.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/loading/CycleCount.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "records/GrowthParams.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// One repeat may grow at most this share of the remaining distance.
constexpr double kAcceptanceRatio = 0.005;

// This is the same value as the default of GrowthLimits::maxCycles, so a comparison with it tells
// an unset cycle limit from a real one.
constexpr std::int64_t kNoCycleLimit = std::numeric_limits<std::int64_t>::max();

// With 0.0 as the first argument of std::max, a NaN comes out as 0 rather than passing through, so
// the order of the arguments matters.
double Clamp01(double value) { return std::min(1.0, std::max(0.0, value)); }

} // namespace

// The growth of one repeat has to be small against what is left, because the integrator treats the
// repeats as a continuous variable. With 1.0 remaining, 0.004 per repeat passes the ratio test and
// 0.006 does not.
bool PointIntegrator::AcceptAcceleration(std::int64_t repeats, double perRepeat, double remaining) const
{
    // Without growth per repeat there is no rate to integrate, so the repeats are left to the
    // ordinary walk.
    if (perRepeat == 0.0)
        return false;
    if (perRepeat / remaining > kAcceptanceRatio)
        return false;
    // A count of zero or below stands for repeats without end, which are long enough for any
    // threshold.
    if (repeats <= 0 || repeats >= accelThreshold)
        return true;
    // The translated text goes in as an argument of "%s", so a percent sign in a translation is
    // not read as a format.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Reject accelerate, repeats < AccelThresh"));
    return false;
}

// The independent variable x counts repeats of the event, and the two integrated values are the
// extension and the part extension. The tally must be the one from before the probe repeat: x
// starts at 0 and covers the probe too, so a tally that already held it would count it twice.
std::uint32_t PointIntegrator::Accelerate(LoadEvent* event, int depth, EventStartStack::Stack& stack,
                                          std::int64_t repeats, const GrowthTally& d, GrowthTally& tally,
                                          const GrowthLimits& limits, PointIntegrationState& state, bool root)
{
    // An unset limit is carried over as it is. Subtracting the cycles applied so far would turn it
    // into an ordinary large number that the test for "no limit" below no longer recognises.
    const std::int64_t cyclesLeft =
        limits.maxCycles == kNoCycleLimit ? kNoCycleLimit : limits.maxCycles - tally.cycles;
    const double timeLeft = limits.maxTime == DBL_MAX ? DBL_MAX : limits.maxTime - tally.time;
    // This test comes before anything is written, which lets the caller fall back to walking the
    // repeats from an unchanged tally.
    if (!AcceptAcceleration(repeats, d.extension, limits.targetExtension - tally.extension))
        return WALK_ACCEL_REJECTED;

    const EventTotals eventTotals = TotalsOf(event);
    const std::int64_t cyclesPerRepeat = eventTotals.cyclesPerPass;
    const double timePerRepeat = eventTotals.timePerPass;
    // From here on the range is a number of repeats, possibly fractional. With 1000 repeats of 20
    // cycles and 500 cycles left, the cycle budget cuts it to 500 / 20 = 25.
    double range = repeats <= 0 ? DBL_MAX : static_cast<double>(repeats);
    // A budget without limit cuts nothing.
    const double cyclesRange = cyclesLeft != kNoCycleLimit && cyclesLeft <= eventTotals.totalCycles &&
                                       cyclesPerRepeat > 0
                                   ? static_cast<double>(cyclesLeft) / static_cast<double>(cyclesPerRepeat)
                                   : DBL_MAX;
    const double timeRange = timeLeft != DBL_MAX && eventTotals.totalTime >= timeLeft && timePerRepeat > 0.0
                                 ? timeLeft / timePerRepeat
                                 : DBL_MAX;
    // Each flag is taken before the minimum overwrites the range, since afterwards the comparison
    // could no longer show which budget made the cut. A budget equal to the repeats does not bind,
    // and the run then ends as WALK_GREW.
    const bool cyclesBind = range > cyclesRange;
    range = std::min(range, cyclesRange);
    const bool timeBinds = range > timeRange;
    range = std::min(range, timeRange);

    currentEvent = event;
    RepeatContext context;
    context.event = event;
    context.depth = depth;
    context.stack = &stack;
    context.limits = &limits;
    context.state = &state;
    // The children decide first: an event with children is always applied by a full pass over
    // them. For a leaf the mode values add up like bits, so cycles (1) plus hold (2) give
    // REPEAT_CYCLES_HOLD (3).
    if (event->children.Count() > 0)
        context.mode = REPEAT_PASS;
    else
        context.mode = (event->IsCyclic() ? REPEAT_CYCLES : REPEAT_PASS) + (event->hasHold ? REPEAT_HOLD : 0);
    context.cyclesPerRepeat = cyclesPerRepeat;
    context.timePerRepeat = timePerRepeat;
    context.root = root;

    // One cycle's share of a repeat, or a thousandth of a time unit.
    const double cycleShare = cyclesPerRepeat > 0 ? 1.0 / static_cast<double>(cyclesPerRepeat) : DBL_MAX;
    // With 20 cycles and 2.0 time units per repeat the shares are 0.05 and 0.0005, and the smaller
    // one is passed on. A repeat without cycles or without time gives the largest double, which
    // drops out of the minimum.
    const double timeShare = timePerRepeat > 0.0 ? 1.0 / (1000.0 * timePerRepeat) : DBL_MAX;
    Reset(std::min(cycleShare, timeShare));

    const double y0[2] = {tally.extension, tally.partExtension};
    const double d0[2] = {d.extension, d.partExtension};
    double y[2] = {0.0, 0.0};
    double x = 0.0;
    // The probe's growth d0 is the change over one repeat, the same quantity that Derivative
    // delivers.
    const std::uint32_t stop = Integrate(y0, limits.targetExtension, range, 1.0, y, x, &context, d0, false);

    // The extension comes straight from the integrator, while cycles and time are scaled up from
    // the probe. At x = 25.5 with 20 cycles per repeat, 510 cycles are added. Cycles and passes
    // are integers and go through WholeCount; time keeps its fraction.
    tally.cycles += WholeCount(static_cast<double>(d.cycles) * x);
    tally.extension = y[0];
    tally.partExtension = y[1];
    tally.time += x * d.time;
    if (root)
        tally.passes += WholeCount(x);

    // The integrator's stop is translated back into a walk result, and any result other than
    // WALK_GREW and WALK_NO_GROWTH ends the walk of the enclosing events too.
    switch (stop) {
    case RANGE_EXHAUSTED:
        return cyclesBind ? WALK_MAX_CYCLES : timeBinds ? WALK_MAX_TIME : WALK_GREW;
    case NO_GROWTH:
        return cyclesPerRepeat > 0 || timePerRepeat > 0.0 ? WALK_NO_GROWTH : WALK_GREW;
    case RATE_UNDEFINED:
        return WALK_RATE_UNDEFINED;
    case LIMIT_EXCEEDED:
        return WALK_DEPTH_LIMIT;
    default:
        // Target reached, target and range, or a stalled run.
        return WALK_TARGET;
    }
}

namespace {

// This is the counterpart of the switch in Accelerate: it turns the outcome of one trial repeat
// into a code for the integrator. Results for used-up cycles or time fall to the default, because
// SetChange has already scaled the partial repeat to a whole one.
int CodeOfWalk(std::uint32_t result)
{
    switch (result) {
    case PointIntegrator::WALK_NO_GROWTH:
        return RungeKutta::CODE_NO_GROWTH;
    case PointIntegrator::WALK_RATE_UNDEFINED:
    case PointIntegrator::WALK_HOLD_RATE_UNDEFINED:
        return RungeKutta::CODE_UNDEFINED;
    case PointIntegrator::WALK_TARGET:
        return RungeKutta::CODE_TARGET;
    case PointIntegrator::WALK_DEPTH_LIMIT:
        return RungeKutta::CODE_LIMIT;
    case PointIntegrator::WALK_HOLD_STALLED:
        return RungeKutta::CODE_FAILURE;
    default:
        return RungeKutta::CODE_NORMAL;
    }
}

// The part of a repeat completed, by cycles and by time (largest double
// when the repeat has none of them).
double CycleShare(const GrowthTally& applied, const PointIntegrator::RepeatContext& c)
{
    return c.cyclesPerRepeat > 0 ? static_cast<double>(applied.cycles) / static_cast<double>(c.cyclesPerRepeat)
                                 : DBL_MAX;
}

double TimeShare(const GrowthTally& applied, const PointIntegrator::RepeatContext& c)
{
    return c.timePerRepeat > 0.0 ? applied.time / c.timePerRepeat : DBL_MAX;
}

// The share of a partly applied repeat to divide the change by; 0 for none.
double SmallerShare(const GrowthTally& applied, const PointIntegrator::RepeatContext& c)
{
    // Here t is the share by cycles and m the share by time.
    const double t = CycleShare(applied, c);
    const double m = TimeShare(applied, c);
    if (t == 0.0 && m > 0.0)
        return m;
    if (m == 0.0 && t > 0.0)
        return t;
    // A quantity the repeat does not have counts as the largest double, so the minimum picks the
    // real share: 0.25 by cycles and none by time gives 0.25.
    if (t != 0.0 && m != 0.0 && t != m)
        return std::min(t, m);
    // A repeat with nothing applied (both 0) or applied in full (both 1) ends here, and SetChange
    // then leaves the change undivided.
    return 0.0;
}

void SetChange(double dy[2], const GrowthTally& after, const double y[2], double share)
{
    dy[0] = after.extension - y[0];
    dy[1] = after.partExtension - y[1];
    if (share > 0.0 && share != DBL_MAX) {
        dy[0] /= share;
        dy[1] /= share;
    }
}

} // namespace

// Applies one trial repeat starting at extension y and returns the growth as the derivative per
// repeat. It works on a scratch tally, so the real one is not advanced by trial steps.
int PointIntegrator::Derivative(const double y[2], double dy[2], void* contextPointer)
{
    const RepeatContext& c = *static_cast<const RepeatContext*>(contextPointer);
    // Cycles and time start at zero here, so after the repeat they hold just what this repeat
    // applied, as the share functions need.
    GrowthTally scratch;
    scratch.extension = y[0];
    scratch.partExtension = y[1];
    dy[0] = 0.0;
    dy[1] = 0.0;
    std::uint32_t result = WALK_NONE;

    switch (c.mode) {
    case REPEAT_CYCLES:
        result = GrowCycles(c.event, 0, scratch, *c.limits, *c.state);
        if (result == WALK_RATE_UNDEFINED)
            return CODE_UNDEFINED;
        // No growth is recognised by an unchanged extension, whatever the walk result was; dy then
        // stays at zero.
        if (scratch.extension == y[0])
            return CODE_NO_GROWTH;
        // WALK_GREW means the repeat ran to its end, so a share of 0 is passed and nothing is
        // scaled.
        SetChange(dy, scratch, y, result == WALK_GREW ? 0.0 : CycleShare(scratch, c));
        break;
    case REPEAT_HOLD:
        result = HoldLeaf(c.event, 0.0, scratch, *c.limits);
        if (result == WALK_HOLD_RATE_UNDEFINED)
            return CODE_UNDEFINED;
        SetChange(dy, scratch, y, result == WALK_GREW ? 0.0 : TimeShare(scratch, c));
        break;
    case REPEAT_CYCLES_HOLD: {
        const std::uint32_t cyclesResult = GrowCycles(c.event, 0, scratch, *c.limits, *c.state);
        if (cyclesResult == WALK_RATE_UNDEFINED)
            return CODE_UNDEFINED;
        result = cyclesResult;
        // When the cycles end the walk, the hold of that repeat is not applied and their result
        // decides the code.
        if (Continues(cyclesResult)) {
            // Kept so that a stalled hold can be dropped while the growth of the cycles before it
            // still counts.
            const GrowthTally afterCycles = scratch;
            const std::uint32_t holdResult = HoldLeaf(c.event, 0.0, scratch, *c.limits);
            if (holdResult == WALK_HOLD_RATE_UNDEFINED)
                return CODE_UNDEFINED;
            // A hold without growth does not stop the integration as long as the cycles grew; no
            // growth is reported just when both parts report it.
            if (holdResult == WALK_NO_GROWTH) {
                SetChange(dy, scratch, y, 0.0);
                return cyclesResult == WALK_NO_GROWTH ? CODE_NO_GROWTH : CODE_NORMAL;
            }
            if (holdResult == WALK_HOLD_STALLED) {
                SetChange(dy, afterCycles, y, 0.0);
                return CODE_NORMAL;
            }
            result = holdResult;
        }
        SetChange(dy, scratch, y, result == WALK_GREW ? 0.0 : SmallerShare(scratch, c));
        break;
    }
    default: {
        // Containers, and leaves with neither cycles nor hold, are applied as one pass from the
        // first child.
        result = WalkPass(c.event, c.depth, *c.stack, 0, scratch, *c.limits, *c.state);
        if (c.root && result == WALK_NO_GROWTH)
            return CODE_NO_GROWTH;
        // If nothing was applied, the change stays zero. At the root this ends the run as no
        // growth; a nested event reports the code of its walk result instead.
        if (scratch.cycles == 0 && scratch.time == 0.0) {
            if (c.root)
                return CODE_NO_GROWTH;
            break;
        }
        SetChange(dy, scratch, y, result == WALK_GREW ? 0.0 : SmallerShare(scratch, c));
        break;
    }
    }
    return CodeOfWalk(result);
}

// Finds the point within the last step, from (xs, ys) to (xe, ye), at which the stop took effect.
// The values y0 belong to the start of the whole integration and serve as origin for the stops
// that are given as a fraction of the growth step.
void PointIntegrator::LocateStop(std::uint32_t& stop, const double y0[2], double target, const double ys[2],
                                 double xs, const double ye[2], double xe, double range, double yout[2],
                                 double& xout)
{
    auto interpolateStep = [&](double g) {
        for (int i = 0; i < 2; ++i)
            yout[i] = ys[i] + g * (ye[i] - ys[i]);
        xout = xs + g * (xe - xs);
    };
    // yout from y0 towards (target, 0) by g; x where the step reaches it.
    auto towardsTarget = [&](double g, bool clampToStep) {
        if (g == 0.0) {
            yout[0] = y0[0];
            yout[1] = y0[1];
            xout = xs;
            return;
        }
        yout[0] = y0[0] + g * (target - y0[0]);
        yout[1] = y0[1] + g * (0.0 - y0[1]);
        // Without this clamp the fraction could place the stop beyond the extension the step
        // actually reached.
        if (clampToStep && yout[0] > ye[0]) {
            yout[0] = ye[0];
            yout[1] = ye[1];
        }
        // Solves the straight line of the step for x: with extension 1.0 to 3.0 over x from 10 to
        // 14, a stop at 2.5 lies at x = 13. A step without growth has no such solution and keeps
        // xs.
        xout = ye[0] != ys[0] ? xs + (yout[0] - ys[0]) / (ye[0] - ys[0]) * (xe - xs) : xs;
    };

    if (stop == TARGET_REACHED || stop == RANGE_EXHAUSTED || stop == TARGET_AND_RANGE) {
        // Both shares are positions along the step: for x from 10 to 14 and a range of 13,
        // rangeShare is 0.75.
        const double rangeShare = (range - xs) / (xe - xs);
        const double targetShare = (target - ys[0]) / (ye[0] - ys[0]);
        if (stop == RANGE_EXHAUSTED) {
            interpolateStep(rangeShare);
        } else if (stop == TARGET_REACHED) {
            interpolateStep(targetShare);
        } else if (targetShare < rangeShare) {
            // When both limits fall within the step, the one met first wins and stop is rewritten
            // to name it alone. On a tie the range wins.
            stop = TARGET_REACHED;
            interpolateStep(targetShare);
        } else {
            stop = RANGE_EXHAUSTED;
            interpolateStep(rangeShare);
        }
        return;
    }
    if (stop == RATE_UNDEFINED) {
        // The point data, temperatures and variables are members that start as null and are
        // dereferenced here, so they must be set before an integration can stop this way.
        towardsTarget(Clamp01(ToughnessFraction(*pointData, *temperatures, *variables)), true);
        return;
    }
    if (stop == NO_GROWTH) {
        towardsTarget(Clamp01(ThresholdFraction(*pointData, *temperatures, *variables)), true);
        return;
    }
    if (stop == LIMIT_EXCEEDED) {
        const double start = variables->At(0.0).crackDepth;
        const double end = variables->At(1.0).crackDepth;
        // Crack depth is taken as linear over the growth step: from 2.0 to 4.0 with a limit of 2.5
        // the fraction is 0.25. An unchanged depth gives 0, which puts the stop at y0.
        const double g = end != start ? Clamp01((depthLimit - start) / (end - start)) : 0.0;
        towardsTarget(g, false);
        return;
    }
    interpolateStep(1.0);
}

namespace {

// Visits the cycles of the whole schedule at both ends of the growth step.
template <class Visit>
void VisitScheduleCycles(FatigueLoadSchedule& schedule, PointLoadData& point, EventTemperatures& temperatures,
                         const GrowthParams& params, Visit visit)
{
    // The iterator's constructor takes a non-const pointer, hence the cast.
    FatigueLoadSchedule::Iterator it(schedule.root.get(), &point, &temperatures, nullptr, false,
                                     const_cast<GrowthParams*>(&params));
    EventCycle start;
    EventCycle end;
    // Both records are made for the same cycle index, one at fraction 0 and one at 1, so a visitor
    // can compare a cycle with itself. They are reused from cycle to cycle, so a visitor must not
    // hold on to them.
    for (it.Start(); it.IsValid(); it.Next()) {
        FatigueLoadSchedule::Iterator::StackEntry& top = it.Top();
        top.event->GenerateCycles(start, 0.0, point, temperatures, top.cycle, params);
        top.event->GenerateCycles(end, 1.0, point, temperatures, top.cycle, params);
        visit(start, end);
    }
}

} // namespace

// Takes K as linear over the step and solves for the fraction where it meets the toughness: K from
// 50 to 75 and a toughness of 60 give 0.4. The smallest fraction over all cycles and holds is
// kept, since the first to reach toughness ends the growth.
double PointIntegrator::ToughnessFraction(PointLoadData& point, EventTemperatures& pointTemperatures,
                                          const StepVariables& stepVariables)
{
    // The flag is needed because a fraction may lie below 0 or above 1, so no start value of
    // smallest could mark "none yet".
    bool any = false;
    double smallest = 0.0;
    auto keep = [&](double f) {
        if (!any || f < smallest)
            smallest = f;
        any = true;
    };
    VisitScheduleCycles(*schedule, point, pointTemperatures, *params, [&](const EventCycle& c0, const EventCycle& c1) {
        // The toughness is evaluated with the variables at the start of the step and held constant
        // along it.
        RateContext v = stepVariables.At(0.0);
        ApplyCycleTemperature(v, c0.hasTemperature, c0.temperatureApplies, c0.temperature, defaultTemperature);
        if (c0.valid)
            keep((rate->CyclesToughness(0.0, rateUnits, &v) - c0.keqMax) / (c1.keqMax - c0.keqMax));
        if (c0.hasHold)
            keep((rate->TimeToughness(rateUnits, &v) - c0.keqHold) / (c1.keqHold - c0.keqHold));
    });
    return smallest;
}

// The mirror image of ToughnessFraction: the largest fraction is kept, because the crack goes on
// growing until the last cycle or hold has dropped to its threshold.
double PointIntegrator::ThresholdFraction(PointLoadData& point, EventTemperatures& pointTemperatures,
                                          const StepVariables& stepVariables)
{
    bool any = false;
    double largest = 0.0;
    auto keep = [&](double f) {
        if (!any || f > largest)
            largest = f;
        any = true;
    };
    VisitScheduleCycles(*schedule, point, pointTemperatures, *params, [&](const EventCycle& c0, const EventCycle& c1) {
        RateContext v = stepVariables.At(0.0);
        ApplyCycleTemperature(v, c0.hasTemperature, c0.temperatureApplies, c0.temperature, defaultTemperature);
        v.flags |= RateContext::HAS_CRACK_LENGTH;
        v.crackLength = 1.0;
        if (c0.valid) {
            const double range0 = c0.keqMax - c0.keqMin;
            // A maximum of zero would make the ratio undefined, so 0 is used instead.
            const double ratio0 = c0.keqMax != 0.0 ? c0.keqMin / c0.keqMax : 0.0;
            const double range1 = c1.keqMax - c1.keqMin;
            const double ratio1 = c1.keqMax != 0.0 ? c1.keqMin / c1.keqMax : 0.0;
            // The threshold depends on the ratio, which may change along the step, so one mean
            // value is used: 0.1 and 0.3 give 0.2. If no range is left at the end, its ratio is
            // ignored.
            const double ratio = range1 > 0.0 ? (ratio0 + ratio1) / 2.0 : ratio0;
            // A range falling from 12 to 8 with a threshold of 9 gives (9 - 12) / (8 - 12) = 0.75.
            keep((rate->CyclesThreshold(ratio, rateUnits, &v) - range0) / (range1 - range0));
        }
        if (c0.hasHold)
            keep((rate->TimeThreshold(rateUnits, &v) - c0.keqHold) / (c1.keqHold - c0.keqHold));
    });
    return largest;
}

} // namespace ZTools
