#pragma once
#include "base/FindRoot.h"
#include "records/CrackGrowthRate.h"
#include "records/Units.h"

namespace ZTools {

class GrowthParams;
class KinkAngleComputer;
class RCHighCycleEvent;
struct EventTemperatures;
struct PointLoadData;

/// The detuning at which the vibratory range of a resonance passage falls
/// to the growth threshold: the root of dK(w) - dKth(R(w)), where the
/// vibratory amplitude at detuning w is Kvib / sqrt(1 + w^2).
class OmegaThreshold : public FindRoot {
public:
    OmegaThreshold(double kStatic, double kVibration, const CrackGrowthRate* rate, Units units,
                   const RateContext* variables)
        : kStatic(kStatic), kVibration(kVibration), rate(rate), units(units), variables(variables)
    {
    }

    double Function(double omega) override;

    /// The detuning of the threshold crossing on [-20, 0]; -20 when the range
    /// stays above the threshold over the whole interval.
    double Find();

    double kStatic;
    double kVibration;
    const CrackGrowthRate* rate;
    Units units;
    const RateContext* variables;
};

/// The growth of one resonance passage at the current front, per pass.
struct ResonanceSummary {
    double extensionPerPass = 0.0;
    double cyclesPerPass = 0.0;
    double ratePerCycle = 0.0;
    double kinkAngle = 0.0;
    bool noGrowth = false;
    /// 4 when the rate at the peak is undefined, else 0.
    int status = 0;
};

/// The growth of one passage of the resonance event at fraction 0 of the
/// step, for the per-pass summary; the criterion may be null.
ResonanceSummary ResonanceGrowth(RCHighCycleEvent& event, const PointLoadData& point,
                                 const EventTemperatures& temperatures, const GrowthParams& params,
                                 const CrackGrowthRate& rate, Units units, const RateContext& variables,
                                 const KinkAngleComputer* criterion);

/// Vibration cycles per unit of detuning on one side of the resonance peak.
double PassageFactor(const RCHighCycleEvent& event);

/// The integral of the growth rate over the detuning from the threshold
/// crossing to the peak (trapezoidal rule with successive halving, at most
/// 15 levels, relative tolerance 0.001). Points whose Kmax is not positive
/// and rates that are not finite add nothing; with `warn` the latter are
/// reported and close their level.
double ResonanceIntegral(double kStatic, double kVibration, double peakRate, double omegaThreshold,
                         const CrackGrowthRate& rate, Units units, const RateContext& variables, bool warn);

} // namespace ZTools
