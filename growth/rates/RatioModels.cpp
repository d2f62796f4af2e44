/*
 * Scales a stress-intensity range to an effective one for stress ratio R, by a Walker power of 1 −
 * R or by a crack-closure function. In both models GetEffectiveDK normally multiplies dK by
 * GetShiftFactor, which takes its constants from the parameter list by position. When the settings
 * switch on bilinear Walker mode, the Walker model returns dK unscaled and leaves R in
 * LastWalkerRatio, so the rate has to be evaluated before another such call overwrites it.
 */
#include "growth/rates/RatioModels.h"

#include "base/SettingsRegistry.h"
#include "growth/rates/NasgroShared.h"
#include "records/GrowthModelErrors.h"

#include <cmath>

namespace ZTools {

double LastWalkerRatio = 0.0;

namespace {

// The stress-ratio models read their values by position: a list shorter than
// their names is refused instead of read past its end.
void RequireRatioParams(const List<double>& params, int count, const char* model)
{
    if (params.Count() < count)
        throw GrowthModel::GrowthModelError(
            String::Format("%s stress-ratio model needs %d values, has %d", model, count, params.Count()));
}

double WalkerExponent(double R, const List<double>& params)
{
    RequireRatioParams(params, 2, "Walker");
    return R >= 0.0 ? params[0] : params[1];
}

// The opening function f of the closure model at R (maximum-to-flow stress ratio 0.6).
double ClosureOpening(double R, const List<double>& params)
{
    RequireRatioParams(params, 1, "Closure");
    const double alpha = params[0];
    const double A0 = NasgroA0(alpha, 0.6);
    const double A1 = (0.415 - 0.071 * alpha) * 0.6;
    if (!(R >= 0.0))
        return A0 + A1 * R;
    // A3 and A2 make the cubic meet the line f = R at R = 1 with the same slope: the four
    // coefficients add up to 1, and so does A1 + 2·A2 + 3·A3.
    const double A3 = 2.0 * A0 + A1 - 1.0;
    const double A2 = 1.0 - A0 - A1 - A3;
    return A0 + A1 * R + A2 * R * R + A3 * R * R * R;
}

} // namespace

std::unique_ptr<GrowthRatioModel> WalkerRatioModel::Clone() const
{
    return std::make_unique<WalkerRatioModel>(*this);
}

double WalkerRatioModel::GetShiftFactor(double R, const List<double>& params) const
{
    // With R = 0.5 and m = 0.5 the factor is 0.5^(−0.5), about 1.41.
    return std::pow(1.0 - R, WalkerExponent(R, params) - 1.0);
}

double WalkerRatioModel::GetEffectiveDK(double dK, double R, const List<double>& params) const
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    const char* keys[] = {"C1", "C2", "N1", "N2"};
    bool bilinear = true;
    for (const char* key : keys) {
        // The fallback of −1 makes an absent key count like a negative one, so a single gap keeps
        // the ordinary correction.
        if (settings.ReadReal("bi_lin_walker", key, -1.0) < 0.0)
            bilinear = false;
    }
    if (!bilinear)
        return dK * GetShiftFactor(R, params);
    LastWalkerRatio = R;
    return dK;
}

std::unique_ptr<GrowthRatioModel> ClosureRatioModel::Clone() const
{
    return std::make_unique<ClosureRatioModel>(*this);
}

double ClosureRatioModel::GetShiftFactor(double R, const List<double>& params) const
{
    return (1.0 - ClosureOpening(R, params)) / (1.0 - R);
}

double ClosureRatioModel::GetEffectiveDK(double dK, double R, const List<double>& params) const
{
    return dK * GetShiftFactor(R, params);
}

} // namespace ZTools
