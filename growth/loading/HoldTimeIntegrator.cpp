/*
 * Grows the crack at one front point through a hold, over time. HoldLeaf evaluates the event's
 * cycle and then either applies a closed form for a constant rate or runs a HoldTimeIntegrator,
 * whose Derivative asks the owner for the hold K at the current extension. LocateStop places a
 * stop inside the last step, by interpolating on K or by handing it to the owner. The outcome goes
 * into the GrowthTally, and the return code tells why the hold ended. The callbacks read the
 * owner's currentEvent, so it must be set before the integration starts.
 */
#include "growth/loading/HoldTimeIntegrator.h"

#include "growth/loading/EventCycle.h"
#include "growth/loading/LoadEvent.h"
#include "growth/loading/PointIntegrator.h"

#include <algorithm>
#include <cfloat>

namespace ZTools {

namespace {

// The hold at a constant rate: to the target or the time limit, whichever
// comes first, or the whole hold. A FOREVER hold (negative duration) grows to the target or the
// time limit; with neither it grows nothing.
std::uint32_t ConstantRateHold(double rate, double duration, GrowthTally& tally, const GrowthLimits& limits)
{
    const double toTarget = limits.targetExtension - tally.extension;
    if (duration < 0.0) {
        if (!(rate > 0.0))
            return PointIntegrator::WALK_NO_GROWTH;
        // DBL_MAX means no limit and is kept out of the arithmetic, so that the test below can
        // still recognise it.
        const double timeToTarget = limits.targetExtension != DBL_MAX ? toTarget / rate : DBL_MAX;
        const double timeLeft = limits.maxTime != DBL_MAX ? limits.maxTime - tally.time : DBL_MAX;
        if (timeToTarget == DBL_MAX && timeLeft == DBL_MAX)
            return PointIntegrator::WALK_NO_GROWTH;
        // A tie goes to the target. At rate 0.01 with 0.5 left to grow the target takes 50: with
        // 80 of time left it is reached, with 30 left the crack grows 0.3 and stops on time.
        if (timeToTarget <= timeLeft) {
            tally.time += timeToTarget;
            tally.extension = limits.targetExtension;
            return PointIntegrator::WALK_TARGET;
        }
        tally.time += timeLeft;
        tally.extension += rate * timeLeft;
        return PointIntegrator::WALK_MAX_TIME;
    }
    const double growth = rate * duration;
    // The target counts only when it comes before the time limit.
    const bool beforeTimeLimit = tally.time + toTarget / growth * duration <= limits.maxTime;
    if (tally.extension + growth > limits.targetExtension && beforeTimeLimit) {
        tally.time += toTarget / growth * duration;
        // Assigned, not added up, so that the extension equals the target exactly with no rounding
        // remainder.
        tally.extension = limits.targetExtension;
        return PointIntegrator::WALK_TARGET;
    }
    if (tally.time + duration > limits.maxTime) {
        // With a duration of 100, a growth of 1 and 30 of time left the share is 0.3: time
        // advances by 30 and the extension by 0.3.
        const double share = (limits.maxTime - tally.time) / duration;
        tally.time += share * duration;
        tally.extension += share * growth;
        return PointIntegrator::WALK_MAX_TIME;
    }
    tally.time += duration;
    tally.extension += growth;
    return PointIntegrator::WALK_GREW;
}

// A used-up range has two meanings, the end of the hold or the time limit; timeBinds tells which
// of them had set the range.
std::uint32_t WalkResultOfHold(std::uint32_t stop, bool timeBinds)
{
    switch (stop) {
    case RungeKutta::RATE_UNDEFINED:
        return PointIntegrator::WALK_HOLD_RATE_UNDEFINED;
    case RungeKutta::TARGET_REACHED:
        return PointIntegrator::WALK_TARGET;
    case RungeKutta::RANGE_EXHAUSTED:
        return timeBinds ? PointIntegrator::WALK_MAX_TIME : PointIntegrator::WALK_GREW;
    case RungeKutta::LIMIT_EXCEEDED:
        return PointIntegrator::WALK_DEPTH_LIMIT;
    case RungeKutta::STALLED:
        return PointIntegrator::WALK_HOLD_STALLED;
    case RungeKutta::NO_GROWTH:
        return PointIntegrator::WALK_NO_GROWTH;
    default:
        return PointIntegrator::WALK_GREW;
    }
}

} // namespace

std::uint32_t PointIntegrator::HoldLeaf(LoadEvent* event, double spent, GrowthTally& tally,
                                        const GrowthLimits& limits)
{
    // Negative for a FOREVER hold: unbounded.
    const double duration = event->holdTime - spent;
    const bool endless = duration < 0.0;
    EventCycle cycle;
    const RateContext v = TallyCycle(event, tally, limits, cycle);
    if (PastDepthLimit(v, depthLimit))
        return WALK_DEPTH_LIMIT;
    const RateResult start = rate->TimeRate(cycle.keqHold, rateUnits, &v);
    if (start.status == RateResult::ABOVE_TOUGHNESS)
        return WALK_HOLD_RATE_UNDEFINED;
    // Below the threshold the hold passes without growth. A finite hold still uses up its time; an
    // endless one has no duration to add.
    if (start.status == RateResult::BELOW_THRESHOLD) {
        if (!endless)
            tally.time += duration;
        return WALK_NO_GROWTH;
    }
    // With either flag the rate found at the start serves for the whole hold, so no integration is
    // needed.
    if (constantTimeK || cycle.constantDadt) {
        const std::uint32_t result = ConstantRateHold(start.rate, duration, tally, limits);
        MarkGrowth(tally);
        return result;
    }

    // Derivative and Crossing take their cycles from this event, so it is set before Integrate
    // runs.
    currentEvent = event;
    HoldTimeIntegrator integrator(*this, *variables, limits.targetExtension);
    integrator.Reset(duration / 10000.0);
    // Without a step of its own, a finite hold of 200 starts with a step of 2.
    const double firstStep = cycle.holdStep > 0.0 ? cycle.holdStep : duration / 100.0;
    double range = endless ? DBL_MAX : duration;
    bool timeBinds = false;
    // A hold that ends exactly at the limit counts as cut by it. At time 70 a hold of 50 under a
    // limit of 100 gets a range of 30.
    if (limits.maxTime != DBL_MAX && (endless || tally.time + duration >= limits.maxTime)) {
        range = limits.maxTime - tally.time;
        timeBinds = true;
    }
    const double y0[2] = {tally.extension, tally.partExtension};
    double y[2] = {y0[0], y0[1]};
    double x = 0.0;
    const std::uint32_t stop =
        integrator.Integrate(y0, limits.targetExtension, range, firstStep, y, x, nullptr, nullptr, duration <= 0.0);
    // A stalled run keeps its last state and counts the whole hold as applied.
    tally.time += stop == STALLED && !endless ? duration : x;
    tally.extension = y[0];
    tally.partExtension = y[1];
    MarkGrowth(tally);
    return WalkResultOfHold(stop, timeBinds);
}

HoldTimeIntegrator::HoldTimeIntegrator(PointIntegrator& owner, const StepVariables& variables, double target)
    : owner(owner), variables(variables), target(target)
{
    limitValue = owner.depthLimit > 0.0 ? owner.depthLimit : -1.0;
}

// Position of an extension between stepStart (0) and the target (1), at which the cycle is
// evaluated. From 0 towards a target of 0.5, an extension of 0.2 gives 0.4.
double HoldTimeIntegrator::Fraction(double extension) const
{
    return (extension - stepStart[0]) / (target - stepStart[0]);
}

int HoldTimeIntegrator::Derivative(const double y[2], double dy[2], void*)
{
    // Zeroed first, so that the early returns below leave a defined slope of zero.
    dy[0] = 0.0;
    dy[1] = 0.0;
    const double s = Fraction(y[0]);
    EventCycle cycle;
    owner.CycleAt(owner.currentEvent, 0, s, cycle);
    const RateContext v = owner.VariablesAt(s, cycle);
    // From fraction 1 on the target has been reached, and the depth limit no longer stops the run.
    if (s < 1.0 && owner.PastDepthLimit(v, limitValue))
        return CODE_LIMIT;
    const RateResult result = owner.rate->TimeRate(cycle.keqHold, owner.rateUnits, &v);
    if (result.status == RateResult::ABOVE_TOUGHNESS)
        return CODE_UNDEFINED;
    if (result.status == RateResult::BELOW_THRESHOLD)
        return CODE_NO_GROWTH;
    // A hold never grows the part extension.
    dy[0] = result.rate;
    return CODE_NORMAL;
}

// Toughness and threshold stops are placed by the hold K. Other stops go to the owner, which
// receives stepStart in place of the start state passed in here.
void HoldTimeIntegrator::LocateStop(std::uint32_t& stop, const double*, double stopTarget, const double ys[2],
                                    double xs, const double ye[2], double xe, double range, double yout[2],
                                    double& xout)
{
    if (stop == RATE_UNDEFINED) {
        ToughnessCrossing(ys, xs, ye, xe, yout, xout);
        return;
    }
    if (stop == NO_GROWTH) {
        ThresholdCrossing(ys, xs, ye, xe, yout, xout);
        return;
    }
    owner.LocateStop(stop, stepStart, stopTarget, ys, xs, ye, xe, range, yout, xout);
}

void HoldTimeIntegrator::ToughnessCrossing(const double ys[2], double xs, const double ye[2], double xe,
                                           double yout[2], double& xout)
{
    Crossing(true, ys, xs, ye, xe, yout, xout);
}

void HoldTimeIntegrator::ThresholdCrossing(const double ys[2], double xs, const double ye[2], double xe,
                                           double yout[2], double& xout)
{
    Crossing(false, ys, xs, ye, xe, yout, xout);
}

void HoldTimeIntegrator::Crossing(bool toughness, const double ys[2], double xs, const double ye[2], double xe,
                                  double yout[2], double& xout)
{
    EventCycle start;
    EventCycle end;
    owner.CycleAt(owner.currentEvent, 0, Fraction(ys[0]), start);
    owner.CycleAt(owner.currentEvent, 0, Fraction(ye[0]), end);
    // The K limit is evaluated once, at the mean extension and mean temperature of the step, and
    // not iterated.
    const double middle = Fraction((ys[0] + ye[0]) / 2.0);
    RateContext v = variables.At(middle);
    if (middle < 1.0 && owner.PastDepthLimit(v, limitValue)) {
        // Nothing to place against: the stop stays at the end of the step.
        for (int i = 0; i < 2; ++i)
            yout[i] = ye[i];
        xout = xe;
        return;
    }
    ApplyCycleTemperature(v, start.hasTemperature, start.temperatureApplies,
                          (start.temperature + end.temperature) / 2.0, owner.defaultTemperature);
    const double k = toughness ? owner.rate->TimeToughness(owner.rateUnits, &v)
                               : owner.rate->TimeThreshold(owner.rateUnits, &v);
    // If K goes from 20 to 30 and the toughness is 28, g is 0.8, and a step from time 100 to 110
    // stops at 108. A K that does not change gives 0, the start of the step.
    double g = end.keqHold != start.keqHold ? (k - start.keqHold) / (end.keqHold - start.keqHold) : 0.0;
    // The limit at mid-step may lie outside the two end values of K; clamping keeps the stop
    // within the step.
    g = std::min(1.0, std::max(0.0, g));
    for (int i = 0; i < 2; ++i)
        yout[i] = ys[i] + g * (ye[i] - ys[i]);
    xout = xs + g * (xe - xs);
}

} // namespace ZTools
