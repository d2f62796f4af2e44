#pragma once
#include "base/List.h"
#include "records/CrackGrowthRate.h"

#include <memory>

namespace ZTools {

/// The stress ratio that the Walker model last saw in bilinear Walker mode; the
/// bilinear Paris equation applies its own stress-ratio exponents with it.
/// One value for the whole process, 0 at start.
extern double LastWalkerRatio;

/// Walker model: dK_eff = dK·(1 − R)^(m − 1), m = "m_pos" for R ≥ 0 and "m_neg"
/// for R < 0 (or R not a number).
class WalkerRatioModel : public GrowthRatioModel {
public:
    std::unique_ptr<GrowthRatioModel> Clone() const override;
    int Kind() const override { return 1; }
    /// The effective range; in bilinear Walker mode (settings section
    /// "bi_lin_walker" with C1, C2, N1, N2 all ≥ 0) remembers R and returns dK.
    double GetEffectiveDK(double dK, double R, const List<double>& params) const override;
    double GetShiftFactor(double R, const List<double>& params) const override;
};

/// Closure model: dK_eff = dK·(1 − f)/(1 − R) with the crack-opening function f
/// at constraint factor "alpha" and a maximum-to-flow stress ratio of 0.6.
class ClosureRatioModel : public GrowthRatioModel {
public:
    std::unique_ptr<GrowthRatioModel> Clone() const override;
    int Kind() const override { return 2; }
    double GetEffectiveDK(double dK, double R, const List<double>& params) const override;
    double GetShiftFactor(double R, const List<double>& params) const override;
};

} // namespace ZTools
