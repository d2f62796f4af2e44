/*
 * Lowers the K values of the cycles that follow an overload while the crack tip is still inside
 * that overload's plastic zone. FromParams picks the model, and its EffectiveK then works out a
 * factor phi and hands it to Reduction, which either returns a K reduction or makes the cycle the
 * new overload. The state of a point is passed in by the caller, but lastExtension and tableHint
 * sit in the model, so Reset has to run before another point is walked. PointIntegrationMap blends
 * the states of several points into one.
 */
#include "growth/loading/LoadSequenceModel.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// pi/8 as the zone formula has always written it; the averaging of states
// inverts the same literal.
constexpr double kZoneFactor = 0.392699081699;
// Factor on the yield strength in the zone formula.
constexpr double kYieldFactor = 2.55;

} // namespace

void PointIntegrationMap::Accumulate(const PointIntegrationState& state, double weight)
{
    if (!state.active)
        return;
    kOverloadSum += weight * state.kOverload;
    kMinSinceSum += weight * state.kMinSince;
    // The zone is summed as the fraction still ahead, so zones of different sizes can be blended.
    zoneFractionSum += weight * state.zoneRemaining / state.zoneSize;
    // The yield strength the zone was sized with.
    yieldSum += weight * state.kOverload / (kYieldFactor * std::sqrt(state.zoneSize / kZoneFactor));
    weightSum += weight;
}

PointIntegrationState PointIntegrationMap::Average() const
{
    PointIntegrationState state;
    if (weightSum == 0.0)
        return state;
    state.kOverload = kOverloadSum / weightSum;
    state.kMinSince = kMinSinceSum / weightSum;
    state.active = state.kOverload > 0.0;
    // The zone is sized again from the mean overload and mean yield strength, so the blended state
    // still obeys the zone formula. Fractions 0.5 and 1.0 with equal weights leave 0.75 of this
    // new zone ahead.
    state.zoneSize = LoadSequenceModel::ZoneSize(state.kOverload, yieldSum / weightSum);
    state.zoneRemaining = zoneFractionSum / weightSum * state.zoneSize;
    return state;
}

LoadSequenceModel::LoadSequenceModel(const InterpFunc& yieldTable)
{
    yieldVsTemp.CopyFrom(yieldTable);
}

double LoadSequenceModel::ZoneSize(double kMax, double yieldStrength)
{
    const double ratio = kMax / (kYieldFactor * yieldStrength);
    return kZoneFactor * ratio * ratio;
}

double LoadSequenceModel::Zone(double kMax, double temperature)
{
    const double yield = yieldVsTemp.ValueFrom(temperature, tableHint);
    // The range mode of this lookup becomes the hint for the next one, until Reset puts back -1.
    tableHint = yieldVsTemp.RangeMode();
    return ZoneSize(kMax, yield);
}

void LoadSequenceModel::Reset()
{
    lastExtension = 0.0;
    tableHint = -1;
}

void LoadSequenceModel::StartOverload(double kMin, double kMax, double extension, double temperature,
                                      PointIntegrationState& state)
{
    state.kMinSince = kMin;
    state.kOverload = kMax;
    state.zoneSize = Zone(kMax, temperature);
    state.zoneRemaining = state.zoneSize;
    // Growth is counted against the zone from here; without this the next cycle would also
    // subtract growth made before the overload.
    lastExtension = extension;
    state.active = true;
}

double LoadSequenceModel::Reduction(double phi, double kMin, double kMax, double extension, double temperature,
                                    PointIntegrationState& state)
{
    if (state.active) {
        // Only the growth since the last update is taken off. With a zone of 0.08, growth of 0.02
        // leaves 0.06, so traversed is 0.25; for an overload of 40 and kMax 30 the bracket below
        // is 0.866 * 40 - 30 = 4.64.
        state.zoneRemaining -= extension - lastExtension;
        lastExtension = extension;
        if (state.zoneSize > 0.0) {
            const double traversed = 1.0 - state.zoneRemaining / state.zoneSize;
            if (traversed < 1.0) {
                // A negative result means that kMax exceeds what is left of the overload's effect
                // (with a positive phi), and the cycle then takes over as overload.
                const double reduction = phi * (std::sqrt(1.0 - traversed) * state.kOverload - kMax);
                if (reduction >= 0.0)
                    return reduction;
            }
        }
    }
    // Not retarded: this cycle is the new overload.
    StartOverload(kMin, kMax, extension, temperature, state);
    return 0.0;
}

UPair<double> LoadSequenceModel::EffectiveK(double kMin, double kMax, double extension, double temperature,
                                            PointIntegrationState& state)
{
    const double reduction = Reduction(1.0, kMin, kMax, extension, temperature, state);
    // Both ends drop by the same amount, so the range stays and only the stress ratio falls: 10
    // and 30 less 4.64 give 5.36 and 25.36.
    return {kMin - reduction, kMax - reduction};
}

std::unique_ptr<LoadSequenceModel> LoadSequenceModel::FromParams(const GrowthParams& params)
{
    if (params.retardation != GrowthParams::GEN_WILLENBORG && params.retardation != GrowthParams::MOD_GEN_WILLENBORG)
        return nullptr;
    if (!params.yieldTable || params.yieldTable->Count() == 0) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(
                                             "No yield strength versus temperature table; load sequence model not used"));
        return nullptr;
    }
    if (params.retardation == GrowthParams::GEN_WILLENBORG)
        return GenWillenborg::Create(*params.yieldTable, params.CurrentGrowthRate(), params.femUnits,
                                     params.genWillenborgParam);
    return ModGenWillenborg::Create(*params.yieldTable, params.modGenWillenborgParam);
}

std::unique_ptr<LoadSequenceModel> GenWillenborg::Create(const InterpFunc& yieldTable, const CrackGrowthRate* rate,
                                                         Units femUnits, double shutoffRatio)
{
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<GenWillenborg> model(new GenWillenborg(yieldTable));
    // Only the pointer is kept, so the rate must outlive the model.
    model->rate = rate;
    model->femUnits = femUnits;
    model->shutoffRatio = shutoffRatio;
    return model;
}

UPair<double> GenWillenborg::EffectiveK(double kMin, double kMax, double extension, double temperature,
                                        PointIntegrationState& state)
{
    const double ratio = kMax != 0.0 ? kMin / kMax : 0.0;
    double threshold = 0.0;
    if (rate) {
        RateContext variables;
        variables.flags = RateContext::HAS_TEMPERATURE | RateContext::HAS_CRACK_LENGTH;
        variables.temperature = temperature;
        variables.crackLength = extension;
        threshold = rate->CyclesThreshold(ratio, femUnits, &variables);
    }
    const double range = kMax - kMin;
    // Without a range or with a shut-off ratio of 1 the multiplier is
    // undefined; such cycles are not retarded.
    if (range == 0.0 || shutoffRatio == 1.0)
        return {kMin, kMax};
    // A threshold of 4, a range of 20 and a shut-off ratio of 3 give (1 - 0.2) / 2 = 0.4.
    const double phi = (1.0 - threshold / range) / (shutoffRatio - 1.0);
    const double reduction = Reduction(phi, kMin, kMax, extension, temperature, state);
    return {kMin - reduction, kMax - reduction};
}

std::unique_ptr<LoadSequenceModel> ModGenWillenborg::Create(const InterpFunc& yieldTable, double phi0)
{
    std::unique_ptr<ModGenWillenborg> model(new ModGenWillenborg(yieldTable));
    model->phi0 = phi0;
    return model;
}

UPair<double> ModGenWillenborg::EffectiveK(double kMin, double kMax, double extension, double temperature,
                                           PointIntegrationState& state)
{
    // The ratio below divides by kOverload, so a first cycle has to set the overload before
    // anything else.
    if (!state.active) {
        StartOverload(kMin, kMax, extension, temperature, state);
        return {kMin, kMax};
    }
    // Lowered before the ratio is formed, so that an underload already counts in its own cycle.
    if (kMin < state.kMinSince)
        state.kMinSince = kMin;
    const double ratio = state.kMinSince / state.kOverload;
    // The test also keeps the base of the power positive. At ratio 0 the quotient is about 1, so
    // phi is about phi0; just under 0.25 it nears 2.523 * phi0.
    const double phi = ratio < 0.25 ? phi0 * 2.523 / (1.0 + 3.5 * std::pow(0.25 - ratio, 0.6)) : 1.0;
    const double reduction = Reduction(phi, kMin, kMax, extension, temperature, state);
    // A positive kMin is lowered to 0 at most, and one at or below 0 stays as it is, so here the
    // range can shrink, unlike in the other models.
    const double effectiveMin = kMin <= 0.0 ? kMin : std::max(0.0, kMin - reduction);
    return {effectiveMin, kMax - reduction};
}

} // namespace ZTools
