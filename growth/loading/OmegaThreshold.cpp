/*
 * Computes the crack growth of one passage through a resonance, where the vibration amplitude
 * depends on a detuning omega and peaks at omega 0. ResonancePass adds a passage to a running
 * tally, and ResonanceGrowth returns the figures of a passage as a summary. Both get the static
 * and vibration K, take the rate at the peak, find the detuning where the range meets the
 * threshold, and integrate the rate from there to 0. Only negative omega is integrated; the
 * amplitude depends on omega squared, so a factor of 2 covers the other side.
 */
#include "growth/loading/OmegaThreshold.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/loading/CycleCount.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/PointIntegrator.h"
#include "records/GrowthParams.h"
#include "records/KinkAngleComputer.h"

#include <cfloat>
#include <cmath>

namespace ZTools {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The detuning at which the search for the threshold crossing starts.
constexpr double kFarDetuning = -20.0;
// Bounds the work when the integral does not settle: level 14 alone adds 8192 points.
constexpr int kLastLevel = 14;

// At omega 0 this is the whole kVibration; at -20 it is 1 / sqrt(401), about 5 percent of it.
double Amplitude(double kVibration, double omega) { return kVibration / std::sqrt(1.0 + omega * omega); }

// The cycle rate at detuning omega; 0 when the model reports no valid rate.
double RateAt(double kStatic, double kVibration, double omega, const CrackGrowthRate& rate, Units units,
              const RateContext& variables)
{
    const double amplitude = Amplitude(kVibration, omega);
    const double kMax = kStatic + amplitude;
    const double kMin = kStatic - amplitude;
    const RateResult result = rate.CyclesRate(2.0 * amplitude, kMin / kMax, units, &variables);
    return result.status == RateResult::IN_RANGE ? result.rate : 0.0;
}

// Cycles of a passage, 2 B (-omega), as a whole number.
std::int64_t PassageCycles(double factor, double omegaThreshold)
{
    return WholeCount(2.0 * factor * -omegaThreshold);
}

} // namespace

// Positive where the range lies above the threshold. The stress ratio changes with the amplitude,
// so the threshold is asked for again at each omega.
double OmegaThreshold::Function(double omega)
{
    const double amplitude = Amplitude(kVibration, omega);
    const double ratio = (kStatic - amplitude) / (kStatic + amplitude);
    return 2.0 * amplitude - rate->CyclesThreshold(ratio, units, variables);
}

double OmegaThreshold::Find()
{
    const double omega = Solve(kFarDetuning, 0.0, -1.0);
    // Without a sign change the range is above the threshold everywhere.
    return omega == NotFound ? kFarDetuning : omega;
}

double PassageFactor(const RCHighCycleEvent& event)
{
    const double factor =
        event.engineOrder * 2.0 * kPi * event.critDampRat * event.frequency * event.frequency / event.radialAcc;
    // A radialAcc of 0 makes the quotient infinite or NaN; the 0 returned instead gives a passage
    // with no cycles and no growth.
    return std::isfinite(factor) ? factor : 0.0;
}

double ResonanceIntegral(double kStatic, double kVibration, double peakRate, double omegaThreshold,
                         const CrackGrowthRate& rate, Units units, const RateContext& variables, bool warn)
{
    const double width = -omegaThreshold;
    // First trapezoid, with the peak rate at omega 0 and a rate of 0 at the threshold end.
    double integral = width * peakRate / 2.0;
    // Far enough from any ordinary integral that the convergence test cannot stop the loop before
    // the first level.
    double previous = -1e30;
    for (int level = 1; level <= kLastLevel; ++level) {
        // Stops once a level changed the integral by less than a thousandth of the value before
        // it.
        if (std::fabs(integral - previous) * 1000.0 < std::fabs(previous))
            break;
        previous = integral;
        // Each level adds just the midpoints between the points already used: 1, then 2, then 4.
        const std::int64_t count = std::int64_t{1} << (level - 1);
        const double spacing = width / static_cast<double>(count);
        double sum = 0.0;
        for (std::int64_t j = 0; j < count; ++j) {
            const double omega = -(spacing / 2.0 + static_cast<double>(j) * spacing);
            // A cycle whose peak K is not positive adds nothing, and skipping it keeps such a kMax
            // out of the stress ratio.
            if (Amplitude(kVibration, omega) + kStatic <= 0.0)
                continue;
            const double value = RateAt(kStatic, kVibration, omega, rate, units, variables);
            // DBL_MAX counts as undefined, like infinity and NaN. Without warn such a point is
            // passed over as 0; with warn the first one ends the sum of its level.
            if (std::isfinite(value) && value != DBL_MAX) {
                sum += value;
                continue;
            }
            if (warn) {
                Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Rate as computed is undefined"));
                break;
            }
        }
        // Averaging the old trapezoid with the midpoint sum gives the trapezoid at half the
        // spacing. Width 4 and peak rate 2 start at 4; a rate of 0.8 at the midpoint gives (4 + 4
        // * 0.8) / 2 = 3.6.
        integral = (integral + spacing * sum) / 2.0;
    }
    return integral;
}

namespace {

// Kstat and Kvib of the event at fraction s of the step.
void ResonanceLoads(const RCHighCycleEvent& event, const PointLoadData& point, const GrowthParams& params, double s,
                    double& kStatic, double& kVibration)
{
    // The scale multiplies the equivalent K, after the modes have been combined.
    kStatic = params.EquivalentK(point.K(event.kstat.step, event.kstat.subStep, s)) * event.kstat.scale;
    kVibration = params.EquivalentK(point.K(event.kvib.step, event.kvib.subStep, s)) * event.kvib.scale;
}

} // namespace

std::uint32_t PointIntegrator::ResonancePass(LoadEvent* event, GrowthTally& tally, const GrowthLimits& limits)
{
    EventCycle cycle;
    const RateContext v = TallyCycle(event, tally, limits, cycle);
    const double s = Fraction(tally, limits);
    if (PastDepthLimit(v, depthLimit))
        return WALK_DEPTH_LIMIT;
    // The cast is unchecked, so the caller must pass a resonance event.
    const auto& resonance = static_cast<const RCHighCycleEvent&>(*event);
    double kStatic = 0.0;
    double kVibration = 0.0;
    ResonanceLoads(resonance, *pointData, *params, s, kStatic, kVibration);
    // A sum of exactly 0 is turned away even with negKmaxGrowth, because the stress ratio below
    // divides by it.
    if ((kStatic + kVibration <= 0.0 && !event->negKmaxGrowth) || kStatic + kVibration == 0.0)
        return WALK_NO_GROWTH;
    // The rate at omega 0, where the range is largest: static 30 and vibration 5 give a range of
    // 10 and a ratio of 25 / 35.
    const RateResult peak =
        rate->CyclesRate(2.0 * kVibration, (kStatic - kVibration) / (kStatic + kVibration), rateUnits, &v);
    if (peak.status == RateResult::ABOVE_TOUGHNESS)
        return WALK_RATE_UNDEFINED;
    if (peak.status == RateResult::BELOW_THRESHOLD)
        return WALK_NO_GROWTH;

    OmegaThreshold threshold(kStatic, kVibration, rate, rateUnits, &v);
    const double omega = threshold.Find();
    const double integral = ResonanceIntegral(kStatic, kVibration, peak.rate, omega, *rate, rateUnits, v, false);
    const double factor = PassageFactor(resonance);
    // The passage is added whole and the limits are tested afterwards, so the tally can end beyond
    // them.
    tally.cycles += PassageCycles(factor, omega);
    MarkGrowth(tally);
    const double growth = 2.0 * factor * integral;
    tally.extension += growth;
    if (!event->partName.IsEmpty())
        tally.partExtension += growth;
    // The target is tested before the cycle limit and wins when both are reached; DBL_MAX means no
    // target.
    if (limits.targetExtension != DBL_MAX && tally.extension >= limits.targetExtension)
        return WALK_TARGET;
    if (limits.maxCycles == std::numeric_limits<std::int64_t>::max() || tally.cycles < limits.maxCycles)
        return WALK_GREW;
    return WALK_MAX_CYCLES;
}

ResonanceSummary ResonanceGrowth(RCHighCycleEvent& event, const PointLoadData& point,
                                 const EventTemperatures& temperatures, const GrowthParams& params,
                                 const CrackGrowthRate& rate, Units units, const RateContext& variables,
                                 const KinkAngleComputer* criterion)
{
    ResonanceSummary summary;
    EventCycle cycle;
    // The generated cycle serves only the kink angle here; the loads are taken separately, at
    // fraction 0. The angle is set first, so the early returns carry it too.
    event.GenerateCycles(cycle, 0.0, point, temperatures, 0, params);
    if (cycle.kinkGiven)
        summary.kinkAngle = cycle.kinkAngle;
    else if (criterion)
        summary.kinkAngle = criterion->Compute(cycle.dk);

    double kStatic = 0.0;
    double kVibration = 0.0;
    ResonanceLoads(event, point, params, 0.0, kStatic, kVibration);
    // Without a positive peak there is no stress ratio (0/0 when both loads
    // are 0) and nothing grows.
    if (!(kStatic + kVibration > 0.0)) {
        // The negated test also catches a NaN sum.
        summary.noGrowth = true;
        return summary;
    }
    const RateResult peak =
        rate.CyclesRate(2.0 * kVibration, (kStatic - kVibration) / (kStatic + kVibration), units, &variables);
    if (peak.status == RateResult::ABOVE_TOUGHNESS) {
        summary.status = 4;
        return summary;
    }
    if (peak.status == RateResult::BELOW_THRESHOLD) {
        summary.noGrowth = true;
        return summary;
    }
    OmegaThreshold threshold(kStatic, kVibration, &rate, units, &variables);
    const double omega = threshold.Find();
    const double integral = ResonanceIntegral(kStatic, kVibration, peak.rate, omega, rate, units, variables, true);
    const double factor = PassageFactor(event);
    summary.extensionPerPass = 2.0 * factor * integral;
    summary.cyclesPerPass = static_cast<double>(PassageCycles(factor, omega));
    // Mean rate over the passage; a passage of no whole cycle gets 0 instead of a division by 0.
    summary.ratePerCycle = summary.cyclesPerPass > 0.0 ? summary.extensionPerPass / summary.cyclesPerPass : 0.0;
    return summary;
}

} // namespace ZTools
