#pragma once
#include "base/ExceptBase.h"
#include "base/FullTensor.h"
#include "base/Rotations.h"

#include <cstdint>

namespace ZTools {

class CrackGrowthData;
class FemModel;
class GrowthParams;
class GrowthVariables;

/// Result codes of ComputeGrowth.
enum GrowthStepResult : std::int32_t {
    GROWTH_STEP_NORMAL = 0,
    GROWTH_STEP_CRITICAL_K = 1,        ///< a point reached critical K
    GROWTH_STEP_BELOW_THRESHOLD = 2,   ///< no point grows
    GROWTH_STEP_CYCLE_TOO_LONG = 3,    ///< one load cycle would outgrow the step's extension limit
};

/// The growth became unstable; the automatic growth driver throws and
/// catches it around its fit check (ComputeGrowth reports it by its result).
class ComputeGrowthUnstable : public PlainError {
public:
    ComputeGrowthUnstable() : PlainError("crack growth became unstable") {}
};

/// A high-cycle fatigue load lies above its threshold; thrown and caught as
/// ComputeGrowthUnstable is.
class HCFAboveThreshold : public PlainError {
public:
    HCFAboveThreshold() : PlainError("high-cycle fatigue above threshold") {}
};

/// Decides for every point of the newest crack step how far it grows in the
/// next step (Ext) and in which direction (KAng, radians), by the growth
/// type: subcritical growth integrated over the load schedule (also setting
/// the end cycle and end time of the variables), the user's Python hook
/// on_new_point, or quasi-static growth by a power law of the equivalent K.
/// Kink angles follow the parameters' criterion, built per section from the
/// material's compliance. Returns a GrowthStepResult (always 0 outside
/// subcritical growth). Throws GrowthModel::UserModelError when the user
/// hook fails (no point is written then) and lets StepPredictor::MissingData
/// pass; other problems are warnings.
int ComputeGrowth(GrowthParams& params, GrowthVariables& variables, const FemModel& model, CrackGrowthData& growth);

/// Warns, once per reason, why a user growth model's rate is 0 where its
/// rate hook will not be called (no user extensions file, or one loaded
/// without the hook's flag word): the growth step, the cycle integration and
/// the fatigue tables would otherwise integrate nothing without saying why.
/// The time rate is warned of only when the load schedule has hold times.
void WarnUncalledRateHooks(const GrowthParams& params);

/// C' = M·C·Mᵀ with M the engineering-strain (compliance) transformation of
/// the rows a, b, c of R: the 6×6 compliance (Voigt order 11, 22, 33, 12, 23,
/// 13) in the frame whose axes are those rows.
Matrix6x6 RotateElasticMatrix(const Matrix6x6& C, const FullTensor& R);

} // namespace ZTools
