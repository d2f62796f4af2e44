/*
 * Evaluates crack growth rates for the equation codes 0 to 14 from flat parameter lists whose
 * entries are known only by position. Each model gives a threshold point, a toughness point and a
 * rate at a stress intensity; several also derive extra entries, interpolate between two
 * temperature sets or shift a set for the stress ratio. Order matters there: CompleteParams
 * appends the derived entries, and the methods that read them refuse a shorter list. The NASGRO
 * models build a record per call and blend results instead of lists, while the user models forward
 * to hooks in UserAPI. The only state kept here between calls is a pair of per-thread power memos;
 * one bilinear path also depends on the settings registry and LastWalkerRatio.
 */
#include "growth/rates/GrowthEquations.h"

#include "base/SettingsRegistry.h"
#include "growth/rates/Nasgro3.h"
#include "growth/rates/Nasgro4.h"
#include "growth/rates/RatioModels.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace ZTools {

namespace {

// Stands for a rate or limit without a finite bound: the user hooks, the NASGRO records and the
// out-of-range results all answer with it instead of throwing or returning infinity.
constexpr double kHugeRate = RateResult::Huge;

// Kept out of line and marked cold so that the string formatting does not burden Require, which
// runs on every rate evaluation.
[[noreturn, gnu::cold, gnu::noinline]] void TooFewParams(const char* equation, int count, int has)
{
    throw GrowthModel::GrowthModelError(
        String::Format("%s equation needs %d parameter values, has %d", equation, count, has));
}

// Every equation reads its parameters by position: a shorter list is refused.
const List<double>& Require(const List<double>& params, int count, const char* equation)
{
    // Only a shortage is an error. Longer lists pass, which lets a completed Paris list of six
    // entries serve the methods that need just the first four.
    if (params.Count() < count) [[unlikely]]
        TooFewParams(equation, count, params.Count());
    // The caller's own list comes back, not a copy, so a reference bound to the result is valid
    // only as long as that list lives and is not appended to.
    return params;
}

// The weight w belongs to the upper value and is not limited to 0..1: with 2 and 8, w = 0.5 gives
// 5 and w = 1.5 extrapolates to 11.
double Linear(double lower, double upper, double w)
{
    return (1.0 - w) * lower + w * upper;
}

// Interpolates the logarithms, so 1 and 100 at w = 0.5 give 10 rather than 50.5. Both values must
// be positive; a threshold of 0 has no logarithm, which is why callers test Given before they
// blend thresholds.
double Geometric(double lower, double upper, double w)
{
    return std::pow(10.0, (1.0 - w) * std::log10(lower) + w * std::log10(upper));
}

// A threshold entry counts as given unless it is exactly 0 (NaN counts as given).
bool Given(double value)
{
    return !(value == 0.0);
}

// Blends the first count entries only and drops any derived entries behind them. Callers that need
// those rebuild them with CompleteParams from the blended values.
List<double> LinearEntries(const List<double>& lower, const List<double>& upper, double w, int count)
{
    List<double> result;
    for (int i = 0; i < count; ++i)
        result.Append(Linear(lower[i], upper[i], w));
    return result;
}

// The power-law pattern: C·K^n.
double Power(double C, double n, double K)
{
    return C * std::pow(K, n);
}

// The last power of one kind with its arguments. The threshold and toughness
// points of a parameter set are asked for at every cycle with the same
// arguments, and the power is most of a cycle's cost; arguments equal to the
// last bit for bit give the same value without it.
struct PowerMemo {
    // The three arguments are held as bit patterns, not as numbers. Comparing bits lets a NaN
    // match itself and keeps +0 and -0 apart, neither of which a comparison of doubles would do.
    std::uint64_t C = 0;
    std::uint64_t n = 0;
    std::uint64_t K = 0;
    double value = 0.0;
    // Needed because the zero-initialised keys are also the bit pattern of 0.0: without the flag,
    // a first call with three zeros would be taken for a hit.
    bool set = false;

    double Power(double c, double exponent, double k)
    {
        const auto bc = std::bit_cast<std::uint64_t>(c);
        const auto bn = std::bit_cast<std::uint64_t>(exponent);
        const auto bk = std::bit_cast<std::uint64_t>(k);
        if (!set || bc != C || bn != n || bk != K) {
            // The namespace qualifier is required, since the member function of the same name
            // hides the free one inside this struct.
            value = ZTools::Power(c, exponent, k);
            C = bc;
            n = bn;
            K = bk;
            set = true;
        }
        return value;
    }
};

// One memo for each end of the range: a single shared one would be overwritten whenever threshold
// and toughness are asked for in turn. Being thread-local, they need no lock, and sharing them
// between models is harmless because all the arguments of the power are part of the key.
thread_local PowerMemo parisThreshold;
thread_local PowerMemo parisToughness;

// Does not look at the HAS_TEMPERATURE flag, unlike HookTemperature; a missing context reads as 0
// in whatever unit the caller then converts from.
double TemperatureIn(const RateContext* context)
{
    return context != nullptr ? context->temperature : 0.0;
}

Units Kelvin()
{
    Units units;
    units.Set(Units::TemperatureField, Units::TEMP_K);
    return units;
}

// The temperature handed to a user hook: the context's when it has one, else −10000.
double HookTemperature(const RateContext* context)
{
    if (context != nullptr && (context->flags & RateContext::HAS_TEMPERATURE) != 0)
        return context->temperature;
    return -10000.0;
}

// Runs a user rate hook: 0 without a loaded file or an enabled hook, huge when the
// hook raised KCritical, UserModelError when it failed.
template <class Call>
double UserRate(int hook, Call call)
{
    UserAPI& bridge = UserAPI::Instance();
    // EnabledHooks is a bit mask, so hook must be the bit of the hook that call will invoke. A
    // disabled hook is not an error: it means no growth.
    if (!bridge.IsLoaded() || (bridge.EnabledHooks() & hook) == 0)
        return 0.0;
    // Starts at 0 so that a hook which succeeds without writing a rate yields no growth instead of
    // an indeterminate value.
    double rate = 0.0;
    try {
        if (!call(bridge, rate))
            throw GrowthModel::UserModelError(bridge.HookFailure(hook));
    } catch (const UserAPI::KCriticalException&) {
        return kHugeRate;
    }
    return rate;
}

} // namespace

// Finds by Newton's method the x at which the two weighted power laws C1·(w1·x)^n1 and
// C2·(w2·x)^n2 give the same rate. With different weights the crossing depends on the stress
// ratio, so TransitionRange, which knows no weights, cannot be used. The result is the latest
// estimate, whether the tolerance or the limit of 50 steps ended the loop.
double SolveBilinearTransition(double C1, double n1, double C2, double n2, double w1, double w2, double start)
{
    double x = start;
    for (int step = 0; step < 50; ++step) {
        const double g = C1 * std::pow(w1 * x, n1) - C2 * std::pow(w2 * x, n2);
        // The tolerance is scaled by C1 because rates are tiny numbers: a fixed bound would either
        // be met at once or never, depending on the length unit of the coefficients.
        if (std::fabs(g) < 0.001 * C1)
            break;
        // Derivative of g with respect to x; each weight appears once more as a factor through the
        // chain rule.
        const double slope = C1 * n1 * w1 * std::pow(w1 * x, n1 - 1.0) - C2 * n2 * w2 * std::pow(w2 * x, n2 - 1.0);
        x -= g / slope;
    }
    return x;
}

// ---------------------------------------------------------------- Paris (0)

std::unique_ptr<GrowthBaseModel> ParisBaseModel::Clone() const
{
    return std::make_unique<ParisBaseModel>(*this);
}

// The parameter order is C, n, threshold K, toughness K, followed after completion by the rates at
// the threshold and at the toughness.
void ParisBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                    double& rate) const
{
    const List<double>& p = Require(params, 4, "Paris");
    K = p[2];
    rate = parisThreshold.Power(p[0], p[1], K);
}

void ParisBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                    double& rate) const
{
    const List<double>& p = Require(params, 4, "Paris");
    // The toughness entry limits the maximum stress intensity, while K here is a range. The two
    // are related by range = (1 - R)·Kmax, so a toughness of 100 at R = 0.5 is reached at a range
    // of 50.
    K = (1.0 - R) * p[3];
    rate = parisToughness.Power(p[0], p[1], K);
}

// Applies the bare power law at any K. Neither limit is enforced here, so a caller that wants no
// growth below the threshold has to compare K with the threshold point itself.
double ParisBaseModel::Rate(double K, double, const List<double>& params, const Units*, const RateContext*) const
{
    // Asked at every cycle: the count is checked once, not at each index.
    const double* p = Require(params, 4, "Paris").begin();
    return Power(p[0], p[1], K);
}

// Extends a list of four to six entries: [4] becomes the rate at the threshold and [5] the rate at
// the toughness for this R. It appends rather than overwrites, so it belongs on a list that holds
// just the basic entries; a second call would add another pair.
void ParisBaseModel::CompleteParams(double, double R, List<double>& params) const
{
    Require(params, 4, "Paris");
    const double C = params[0];
    const double n = params[1];
    const double thresholdRate = Power(C, n, params[2]);
    const double toughnessRate = Power(C, n, (1.0 - R) * params[3]);
    params.Append(thresholdRate);
    params.Append(toughnessRate);
}

List<double> ParisBaseModel::InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                               const List<double>& upper) const
{
    Require(lower, 6, "Paris");
    Require(upper, 6, "Paris");
    List<double> result;
    // The clamped case blends only the basic entries and derives the two rates anew, so that they
    // agree with the blended C and n instead of being averages of the old rates.
    if (clamped) {
        result = LinearEntries(lower, upper, w, 4);
        CompleteParams(0.0, R, result);
        return result;
    }
    const double a = 1.0 - R;
    const double Kc = Geometric(lower[3], upper[3], w);
    // Each set's toughness rate is evaluated at the R passed in and not taken from entry 5, which
    // was computed for the R in force when the list was completed.
    const double rc = Geometric(Power(lower[0], lower[1], a * lower[3]), Power(upper[0], upper[1], a * upper[3]), w);
    double DKth = 0.0;
    double rth = 0.0;
    double n = Linear(lower[1], upper[1], w);
    // With both thresholds present the line is drawn in log-log scale through the two blended end
    // points. For ends (10, 1e-7) and (100, 1e-4) the slope is log(1000)/log(10) = 3 and C is
    // 1e-4/100^3 = 1e-10, which gives 1e-7 back at 10. If either threshold is 0 there is no lower
    // point, so the linearly blended exponent stays.
    if (Given(lower[2]) && Given(upper[2])) {
        DKth = Geometric(lower[2], upper[2], w);
        rth = Geometric(lower[4], upper[4], w);
        n = std::log(rc / rth) / std::log(a * Kc / DKth);
    }
    const double C = rc / std::pow(a * Kc, n);
    return List<double>{C, n, DKth, Kc, rth, rc};
}

// Folds the ratio factor U into the parameters, so that the shifted law at K equals the original
// at U·K. With n = 3 and U = 0.5, C falls to an eighth and a threshold of 4 moves to 8; C/8·8^3 is
// still C·4^3, so the threshold rate p[4] is kept. The toughness K does not move, hence its rate
// must be recomputed with the new C.
List<double> ParisBaseModel::RShiftParams(double U, double R, const List<double>& params) const
{
    const List<double>& p = Require(params, 6, "Paris");
    const double C = p[0] * std::pow(U, p[1]);
    return List<double>{C, p[1], p[2] / U, p[3], p[4], Power(C, p[1], (1.0 - R) * p[3])};
}

// ---------------------------------------------------------------- Bilinear Paris (1)

namespace {

// Solves C1·K^n1 = C2·K^n2 for K. For C1 = 1e-10, n1 = 4, C2 = 1e-8, n2 = 2 this is K² = 100, so K
// = 10. Parallel lines have no single crossing and would divide by zero; the threshold is then
// returned, which leaves the range above it to the second segment.
double TransitionRange(double C1, double n1, double C2, double n2, double DKth)
{
    return n1 == n2 ? DKth : std::exp(-std::log(C1 / C2) / (n1 - n2));
}

} // namespace

std::unique_ptr<GrowthBaseModel> BiParisBaseModel::Clone() const
{
    return std::make_unique<BiParisBaseModel>(*this);
}

// The basic entries are C1, n1, C2, n2, threshold K and toughness K. The threshold point lies on
// the first segment and the toughness point on the second.
void BiParisBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                      double& rate) const
{
    const List<double>& p = Require(params, 6, "Bilinear Paris");
    K = p[4];
    rate = Power(p[0], p[1], K);
}

void BiParisBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                      double& rate) const
{
    const List<double>& p = Require(params, 6, "Bilinear Paris");
    K = (1.0 - R) * p[5];
    rate = Power(p[2], p[3], K);
}

double BiParisBaseModel::Rate(double K, double, const List<double>& params, const Units*, const RateContext*) const
{
    const List<double>& p = Require(params, 6, "Bilinear Paris");
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    const char* section = "bi_lin_walker";
    // The registry is consulted at each evaluation, with the list entry as the fallback for a
    // missing key. These overrides act in this method alone; the end points and the derived
    // entries are computed from the list.
    const double C1 = settings.ReadReal(section, "C1", p[0]);
    const double C2 = settings.ReadReal(section, "C2", p[2]);
    const double n1 = settings.ReadReal(section, "N1", p[1]);
    const double n2 = settings.ReadReal(section, "N2", p[3]);
    const double MN1 = settings.ReadReal(section, "MN1", -1000.0);
    // The default doubles as the marker for "not set": without an MN1 entry the plain bilinear law
    // applies, and the stress ratio plays no part.
    if (MN1 == -1000.0) {
        const double transition = TransitionRange(C1, n1, C2, n2, p[4]);
        return K <= transition ? Power(C1, n1, K) : Power(C2, n2, K);
    }
    // Bilinear Walker: each segment takes its own stress-ratio exponent.
    const double R = LastWalkerRatio;
    // The sign of the ratio selects the exponent pair: MP1 and MP2 for R of 0 or more, MN1 and MN2
    // below. R comes from LastWalkerRatio and not from the method's argument, so this branch needs
    // that variable to hold the ratio of the current evaluation.
    const double m1 = R >= 0.0 ? settings.ReadReal(section, "MP1", -1.0) : MN1;
    const double m2 = R >= 0.0 ? settings.ReadReal(section, "MP2", -1.0) : settings.ReadReal(section, "MN2", -1.0);
    // An exponent of 1 gives a weight of 1 and so no ratio effect. At R = 0.5, an exponent of 0.5
    // gives 0.5^-0.5 = 1.41, which means the segment sees a K raised by 41 percent.
    const double w1 = std::pow(1.0 - R, m1 - 1.0);
    const double w2 = std::pow(1.0 - R, m2 - 1.0);
    // The search starts from the toughness entry p[5]. The transition found is in terms of the
    // unweighted K, so K is compared before a weight is applied to it.
    const double transition = SolveBilinearTransition(C1, n1, C2, n2, w1, w2, p[5]);
    return K <= transition ? Power(C1, n1, w1 * K) : Power(C2, n2, w2 * K);
}

// Appends in the order transition K, threshold rate, transition rate, toughness rate, as entries
// [6] to [9]. InterpolateParams and RShiftParams read them by these positions, so the order of the
// four Append calls must not change.
void BiParisBaseModel::CompleteParams(double, double R, List<double>& params) const
{
    Require(params, 6, "Bilinear Paris");
    const double C1 = params[0];
    const double n1 = params[1];
    const double C2 = params[2];
    const double n2 = params[3];
    const double transition = TransitionRange(C1, n1, C2, n2, params[4]);
    const double thresholdRate = Power(C1, n1, params[4]);
    const double transitionRate = Power(C1, n1, transition);
    const double toughnessRate = Power(C2, n2, (1.0 - R) * params[5]);
    params.Append(transition);
    params.Append(thresholdRate);
    params.Append(transitionRate);
    params.Append(toughnessRate);
}

List<double> BiParisBaseModel::InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                                 const List<double>& upper) const
{
    Require(lower, 10, "Bilinear Paris");
    Require(upper, 10, "Bilinear Paris");
    if (clamped) {
        List<double> result = LinearEntries(lower, upper, w, 6);
        CompleteParams(0.0, R, result);
        return result;
    }
    const double a = 1.0 - R;
    const double Kc = Geometric(lower[5], upper[5], w);
    const double rc = Geometric(Power(lower[2], lower[3], a * lower[5]), Power(upper[2], upper[3], a * upper[5]), w);
    const double transition = Geometric(lower[6], upper[6], w);
    const double rtr = Geometric(lower[8], upper[8], w);
    // The second segment is fixed by the blended transition and toughness points. With a
    // transition at (10, 1e-6) and the toughness at (100, 1e-2), n2 is 4 and C2 below becomes
    // 1e-2/100^4 = 1e-10, which gives 1e-6 at K = 10.
    const double n2 = std::log(rc / rtr) / std::log(a * Kc / transition);
    double DKth = 0.0;
    double rth = 0.0;
    double n1 = Linear(lower[1], upper[1], w);
    if (Given(lower[4]) && Given(upper[4])) {
        DKth = Geometric(lower[4], upper[4], w);
        rth = Geometric(lower[7], upper[7], w);
        n1 = std::log(rtr / rth) / std::log(transition / DKth);
    }
    // Anchoring C1 at the transition rate makes both segments meet there even when no threshold is
    // given and n1 is only the linear blend.
    const double C1 = rtr / std::pow(transition, n1);
    const double C2 = rc / std::pow(a * Kc, n2);
    return List<double>{C1, n1, C2, n2, DKth, Kc, transition, rth, rtr, rc};
}

List<double> BiParisBaseModel::RShiftParams(double U, double R, const List<double>& params) const
{
    const List<double>& p = Require(params, 10, "Bilinear Paris");
    const double C1 = p[0] * std::pow(U, p[1]);
    const double C2 = p[2] * std::pow(U, p[3]);
    // Threshold and transition are divided by U along with the shift, so their rates p[7] and p[8]
    // carry over unchanged. Only the toughness stays where it was, so its rate is worked out again
    // on the shifted second segment.
    return List<double>{C1, p[1], C2, p[3], p[4] / U, p[5], p[6] / U, p[7], p[8], Power(C2, p[3], (1.0 - R) * p[5])};
}

// ---------------------------------------------------------------- Sigmoidal (2)

namespace {

double SigmoidalRate(double K, double R, const List<double>& p)
{
    double x = K / p[4];
    // Both ratios are kept above 1 so that their logarithms stay positive. At the threshold x
    // would be exactly 1 and log(x) would be 0, which a negative exponent turns into infinity;
    // below it the logarithm is negative and a fractional power of it is NaN. The same holds for y
    // at the toughness, so the two end points can be evaluated without a special case.
    if (x < 1.001)
        x = 1.001;
    double y = (1.0 - R) * p[5] / K;
    if (y <= 1.0)
        y = 1.001;
    return std::exp(p[0]) * std::pow(x, p[1]) * std::pow(std::log(x), p[2]) * std::pow(std::log(y), p[3]);
}

// Sigmoidal and hyperbolic sine: the four coefficients linearly, the limits
// linearly when clamped and geometrically otherwise.
List<double> CoefficientsAndLimits(double w, bool clamped, const List<double>& lower, const List<double>& upper,
                                   const char* equation)
{
    Require(lower, 6, equation);
    Require(upper, 6, equation);
    List<double> result = LinearEntries(lower, upper, w, 4);
    for (int i = 4; i < 6; ++i)
        result.Append(clamped ? Linear(lower[i], upper[i], w) : Geometric(lower[i], upper[i], w));
    return result;
}

} // namespace

std::unique_ptr<GrowthBaseModel> SigmoidalBaseModel::Clone() const
{
    return std::make_unique<SigmoidalBaseModel>(*this);
}

void SigmoidalBaseModel::ThresholdPoint(double R, const List<double>& params, const RateContext*, double& K,
                                        double& rate) const
{
    const List<double>& p = Require(params, 6, "Sigmoidal");
    K = p[4];
    rate = SigmoidalRate(K, R, p);
}

void SigmoidalBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                        double& rate) const
{
    const List<double>& p = Require(params, 6, "Sigmoidal");
    K = (1.0 - R) * p[5];
    rate = SigmoidalRate(K, R, p);
}

double SigmoidalBaseModel::Rate(double K, double R, const List<double>& params, const Units*,
                                const RateContext*) const
{
    return SigmoidalRate(K, R, Require(params, 6, "Sigmoidal"));
}

List<double> SigmoidalBaseModel::InterpolateParams(double, double w, bool clamped, const List<double>& lower,
                                                   const List<double>& upper) const
{
    return CoefficientsAndLimits(w, clamped, lower, upper, "Sigmoidal");
}

List<double> SigmoidalBaseModel::RShiftParams(double U, double, const List<double>& params) const
{
    List<double> result = Require(params, 6, "Sigmoidal");
    // Only the threshold moves, because K/(threshold/U) is the same as U·K/threshold. The
    // toughness term keeps working on the unshifted K.
    result[4] /= U;
    return result;
}

// ---------------------------------------------------------------- Hyperbolic sine (3)

namespace {

// A hyperbolic sine in log-log scale, with its centre where log10(K) = -p[2]. For p[2] = -1 that
// is K = 10, where the sine vanishes and the rate is 10^p[3].
double SinhRate(double K, const List<double>& p)
{
    return std::pow(10.0, p[0] * std::sinh(p[1] * (std::log10(K) + p[2])) + p[3]);
}

} // namespace

std::unique_ptr<GrowthBaseModel> SinhBaseModel::Clone() const
{
    return std::make_unique<SinhBaseModel>(*this);
}

void SinhBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                   double& rate) const
{
    const List<double>& p = Require(params, 6, "Hyperbolic sine");
    K = p[4];
    rate = SinhRate(K, p);
}

void SinhBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                   double& rate) const
{
    const List<double>& p = Require(params, 6, "Hyperbolic sine");
    K = (1.0 - R) * p[5];
    rate = SinhRate(K, p);
}

double SinhBaseModel::Rate(double K, double, const List<double>& params, const Units*, const RateContext*) const
{
    return SinhRate(K, Require(params, 6, "Hyperbolic sine"));
}

List<double> SinhBaseModel::InterpolateParams(double, double w, bool clamped, const List<double>& lower,
                                              const List<double>& upper) const
{
    return CoefficientsAndLimits(w, clamped, lower, upper, "Hyperbolic sine");
}

List<double> SinhBaseModel::RShiftParams(double U, double, const List<double>& params) const
{
    List<double> result = Require(params, 6, "Hyperbolic sine");
    // Adding log10(U) to the horizontal offset is the same as replacing K by U·K, since the law
    // sees K only through log10(K) + p[2].
    result[2] += std::log10(U);
    result[4] /= U;
    return result;
}

// ---------------------------------------------------------------- Crystallographic accelerated Paris (4)

std::unique_ptr<GrowthBaseModel> SxAccParisBaseModel::Clone() const
{
    return std::make_unique<SxAccParisBaseModel>(*this);
}

void SxAccParisBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                         double& rate) const
{
    const List<double>& p = Require(params, 6, "Crystallographic Paris");
    K = p[4];
    rate = Power(p[0], p[1], K);
}

void SxAccParisBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                         double& rate) const
{
    const List<double>& p = Require(params, 6, "Crystallographic Paris");
    K = (1.0 - R) * p[5];
    rate = Power(p[0], p[1], K);
}

// Without slip-plane data this is a plain Paris law in p[0] and p[1]. Entries p[2] and p[3] are
// the coefficient and exponent of the slip-plane law and are used only by the Ex methods and the
// blending.
double SxAccParisBaseModel::Rate(double K, double, const List<double>& params, const Units*,
                                 const RateContext*) const
{
    const List<double>& p = Require(params, 6, "Crystallographic Paris");
    return Power(p[0], p[1], K);
}

namespace {

// The smallest of the Paris rate and the four slip-plane rates at K.
double SmallestPlaneRate(double K, const SlipPlaneData& planes, const List<double>& p)
{
    double rate = Power(p[0], p[1], K);
    // Entries 16 to 19 of the plane values are angles in radians, one per plane, whose cosines
    // scale the plane rate.
    for (int i = 0; i < 4; ++i)
        rate = std::min(rate, Power(p[2], p[3], K) * std::cos(planes.values[16 + i]));
    return rate;
}

} // namespace

void SxAccParisBaseModel::ThresholdPointEx(double R, const SlipPlaneData* planes, const List<double>& params,
                                           const RateContext* context, double& K, double& rate) const
{
    if (planes == nullptr)
        return ThresholdPoint(R, params, context, K, rate);
    const List<double>& p = Require(params, 6, "Crystallographic Paris");
    K = p[4];
    rate = SmallestPlaneRate(K, *planes, p);
}

void SxAccParisBaseModel::ToughnessPointEx(double R, const SlipPlaneData* planes, const List<double>& params,
                                           const RateContext* context, double& K, double& rate) const
{
    if (planes == nullptr)
        return ToughnessPoint(R, params, context, K, rate);
    const List<double>& p = Require(params, 6, "Crystallographic Paris");
    K = (1.0 - R) * p[5];
    rate = SmallestPlaneRate(K, *planes, p);
}

double SxAccParisBaseModel::RateEx(double K, double R, const SlipPlaneData* planes, const List<double>& params,
                                   const Units* callerUnits, const RateContext* context) const
{
    if (planes == nullptr)
        return Rate(K, R, params, callerUnits, context);
    const List<double>& p = Require(params, 6, "Crystallographic Paris");
    // Recovers both ends of the cycle from range and ratio. K = 10 at R = 0.5 gives 20 and 10; at
    // R = -1 it gives 5 and -5.
    const double Kmax = K / (1.0 - R);
    const double Kmin = Kmax - K;
    double largest = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double a = planes->values[i];
        const double b = planes->values[4 + i];
        // Each plane has two values, at i and 4 + i, and its range is the larger less the smaller.
        // An end of the cycle that is negative counts as 0: for values 3 and 1 the range is 2 when
        // both ends are positive, but 3 when Kmin is negative. K itself enters the plane rate only
        // through these signs.
        const double high = Kmax < 0.0 ? 0.0 : std::max(a, b);
        const double low = Kmin < 0.0 ? 0.0 : std::min(a, b);
        largest = std::max(largest, p[2] * std::pow(high - low, p[3]) * std::cos(planes->values[16 + i]));
    }
    // The fastest mechanism governs. Since largest starts at 0, a plane with a negative cosine can
    // never win.
    return std::max(Power(p[0], p[1], K), largest);
}

void SxAccParisBaseModel::CompleteParams(double, double R, List<double>& params) const
{
    Require(params, 6, "Crystallographic Paris");
    const double thresholdRate = Power(params[0], params[1], params[4]);
    const double toughnessRate = Power(params[0], params[1], (1.0 - R) * params[5]);
    params.Append(thresholdRate);
    params.Append(toughnessRate);
}

List<double> SxAccParisBaseModel::InterpolateParams(double R, double w, bool clamped, const List<double>& lower,
                                                    const List<double>& upper) const
{
    Require(lower, 8, "Crystallographic Paris");
    Require(upper, 8, "Crystallographic Paris");
    if (clamped) {
        List<double> result = LinearEntries(lower, upper, w, 6);
        CompleteParams(0.0, R, result);
        return result;
    }
    const double a = 1.0 - R;
    const double Kc = Geometric(lower[5], upper[5], w);
    const double rc = Geometric(Power(lower[0], lower[1], a * lower[5]), Power(upper[0], upper[1], a * upper[5]), w);
    const double rsx = Geometric(Power(lower[2], lower[3], a * lower[5]), Power(upper[2], upper[3], a * upper[5]), w);
    double DKth = 0.0;
    double rth = 0.0;
    double n = Linear(lower[1], upper[1], w);
    double nSX = Linear(lower[3], upper[3], w);
    if (Given(lower[4]) && Given(upper[4])) {
        DKth = Geometric(lower[4], upper[4], w);
        rth = Geometric(lower[6], upper[6], w);
        // Both laws are fitted through the same threshold point (DKth, rth), so they share this
        // logarithmic width and differ only in the toughness rates, rc and rsx.
        const double y = std::log(a * Kc / DKth);
        n = std::log(rc / rth) / y;
        nSX = std::log(rsx / rth) / y;
    }
    // The entries are the Paris C and n, the slip-plane C and n, threshold, toughness, and the
    // rates at the two limits. Each coefficient is anchored at the toughness point.
    return List<double>{rc / std::pow(a * Kc, n), n, rsx / std::pow(a * Kc, nSX), nSX, DKth, Kc, rth, rc};
}

List<double> SxAccParisBaseModel::RShiftParams(double U, double R, const List<double>& params) const
{
    const List<double>& p = Require(params, 8, "Crystallographic Paris");
    const double C = p[0] * std::pow(U, p[1]);
    return List<double>{C, p[1], p[2] * std::pow(U, p[3]), p[3], p[4] / U, p[5], p[6], Power(C, p[1], (1.0 - R) * p[5])};
}

// ---------------------------------------------------------------- NASGRO (5, 6)

namespace {

// The threshold and toughness points of a NASGRO record: the reported K and the
// rate a thousandth of a decade inside the range. A failing rate there is an
// error of the model, with the rate output set to huge.
template <class Record>
void NasgroPoint(Record& record, double R, double Kc, bool toughness, double& K, double& rate)
{
    const double threshold = record.Threshold(R, -1.0);
    const double range = (1.0 - R) * Kc;
    K = toughness ? range : threshold;
    // The evaluation point is moved inward by a thousandth of the logarithmic distance between the
    // limits. With a threshold of 1 and a range of 100 the rate is taken at about 1.005 or 99.5.
    // Exactly on a limit, factors of the form (1 - threshold/K) or (1 - K/range) would be 0. The K
    // reported stays the limit itself.
    const double at = toughness ? std::pow(10.0, std::log10(range) - 0.001 * std::log10(range / threshold))
                                : std::pow(10.0, 0.001 * std::log10(range / threshold) + std::log10(threshold));
    try {
        rate = record.DadN(at, R, -1.0);
    } catch (const ExceptBase&) {
        // Both outputs are set before the throw, so a caller that catches the error still finds
        // the limit in K and a huge rate.
        rate = kHugeRate;
        throw GrowthModel::GrowthModelError(String::Format("NASGRO rate failed at its %s point",
                                                           toughness ? "toughness" : "threshold"));
    }
}

template <class Record>
double NasgroRate(Record& record, double K, double R)
{
    // Only unstable growth is turned into a huge rate, because it is a legitimate answer above the
    // toughness. Any other exception from the record passes through to the caller.
    try {
        return record.DadN(K, R, -1.0);
    } catch (const typename Record::UnstableGrowth&) {
        return kHugeRate;
    }
}

// The NASGRO evaluation between two temperature sets: thresholds and limits
// interpolated in log scale, a coefficient fitted through each set's rate at the
// middle of its range, exponents interpolated linearly.
template <class Record, class Limit>
RateResult NasgroBetween(Record& A, Record& B, Limit limit, double dK, double R, const Units& callerUnits,
                         const Units& own, double w)
{
    const double thA = A.Threshold(R, -1.0);
    const double thB = B.Threshold(R, -1.0);
    const double threshold = Geometric(thA, thB, w);
    const double KcA = limit(A);
    const double KcB = limit(B);
    const double range = (1.0 - R) * Geometric(KcA, KcB, w);
    // The middle is the geometric mean of the two limits: 4 and 100 give 20.
    const double middle = std::pow(10.0, 0.5 * std::log10(range * threshold));
    auto coefficient = [&](Record& X, double thX, double KcX) {
        // Takes the set's own rate at the middle and divides out the K^n, threshold and toughness
        // factors with the set's own constants. What remains is an effective coefficient that
        // includes whatever else the record contributes at this R, so the blended formula below
        // needs only the three plain factors.
        const double r = X.DadN(middle, R, -1.0);
        return r * std::pow(1.0 - middle / ((1.0 - R) * KcX), X.q) /
               (std::pow(middle, X.n) * std::pow(1.0 - thX / middle, X.p));
    };
    const double Ce = Geometric(coefficient(A, thA, KcA), coefficient(B, thB, KcB), w);
    const double n = Linear(A.n, B.n, w);
    const double p = Linear(A.p, B.p, w);
    const double q = Linear(A.q, B.q, w);
    const double x = callerUnits.ConvertK(dK, own);
    // Outside the range the rate is evaluated just inside the nearer limit, where no factor is 0.
    // For limits 4 and 100 the margin is 0.0096, which gives 4.0096 or 99.9904.
    const double margin = (range - threshold) * 0.0001;
    int status = RateResult::IN_RANGE;
    double at = x;
    if (x <= threshold) {
        status = RateResult::BELOW_THRESHOLD;
        at = threshold + margin;
    } else if (x >= range) {
        status = RateResult::ABOVE_TOUGHNESS;
        at = range - margin;
    }
    // The rate is a length per cycle, so it goes back to the caller's units by a length
    // conversion, whereas the limits are converted as stress intensities.
    const double rate = own.ConvertLength(
        Ce * std::pow(at, n) * std::pow(1.0 - threshold / at, p) / std::pow(1.0 - at / range, q), callerUnits);
    const double thresholdOut = own.ConvertK(threshold, callerUnits);
    const double rangeOut = own.ConvertK(range, callerUnits);
    // Below the threshold the result is 0 and the rate just inside it travels in the fourth field;
    // above the toughness the result is huge and that rate travels in the fifth. The limit on the
    // far side is left open as huge or 0.
    if (status == RateResult::BELOW_THRESHOLD)
        return RateResult{0.0, thresholdOut, kHugeRate, rate, kHugeRate, status};
    if (status == RateResult::ABOVE_TOUGHNESS)
        return RateResult{kHugeRate, 0.0, rangeOut, 0.0, rate, status};
    return RateResult{rate, thresholdOut, rangeOut, 0.0, kHugeRate, status};
}

} // namespace

namespace {

// The limit of stable growth: NASGRO 3 its critical K, NASGRO 4 the capped one.
double NasgroKc(const Nasgro3& record)
{
    return record.CriticalK();
}

double NasgroKc(const Nasgro4& record)
{
    return record.KcLimit();
}

// Every NASGRO operation builds a fresh record from the parameter list.
template <class Record>
void NasgroPointOf(const List<double>& params, double R, bool toughness, double& K, double& rate)
{
    Record record = Record::FromParamList(params);
    NasgroPoint(record, R, NasgroKc(record), toughness, K, rate);
}

template <class Record>
double NasgroRateOf(const List<double>& params, double K, double R)
{
    Record record = Record::FromParamList(params);
    return NasgroRate(record, K, R);
}

template <class Record>
RateResult NasgroBetweenOf(const List<double>& lower, const List<double>& upper, double dK, double R,
                           const Units& callerUnits, const Units& own, double w)
{
    Record A = Record::FromParamList(lower);
    Record B = Record::FromParamList(upper);
    // The lambda is needed because NasgroKc is overloaded, and the name of an overload set cannot
    // be deduced as a template argument.
    return NasgroBetween(A, B, [](const Record& record) { return NasgroKc(record); }, dK, R, callerUnits, own, w);
}

} // namespace

std::unique_ptr<GrowthBaseModel> NasgroV3BaseModel::Clone() const
{
    return std::make_unique<NasgroV3BaseModel>(*this);
}

void NasgroV3BaseModel::ThresholdPoint(double R, const List<double>& params, const RateContext*, double& K,
                                       double& rate) const
{
    NasgroPointOf<Nasgro3>(params, R, false, K, rate);
}

void NasgroV3BaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                       double& rate) const
{
    NasgroPointOf<Nasgro3>(params, R, true, K, rate);
}

double NasgroV3BaseModel::Rate(double K, double R, const List<double>& params, const Units*,
                               const RateContext*) const
{
    return NasgroRateOf<Nasgro3>(params, K, R);
}

// Blends at the level of the result and not the parameter list, since the limits come from the
// records and are not plain entries that could be averaged. The member units says in which units
// the lists are written.
RateResult NasgroV3BaseModel::InterpolateTemp(double dK, double R, const Units& callerUnits, double w,
                                              const List<double>& lower, const List<double>& upper) const
{
    return NasgroBetweenOf<Nasgro3>(lower, upper, dK, R, callerUnits, units, w);
}

std::unique_ptr<GrowthBaseModel> NasgroV4BaseModel::Clone() const
{
    return std::make_unique<NasgroV4BaseModel>(*this);
}

void NasgroV4BaseModel::ThresholdPoint(double R, const List<double>& params, const RateContext*, double& K,
                                       double& rate) const
{
    NasgroPointOf<Nasgro4>(params, R, false, K, rate);
}

void NasgroV4BaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                       double& rate) const
{
    NasgroPointOf<Nasgro4>(params, R, true, K, rate);
}

double NasgroV4BaseModel::Rate(double K, double R, const List<double>& params, const Units*,
                               const RateContext*) const
{
    return NasgroRateOf<Nasgro4>(params, K, R);
}

RateResult NasgroV4BaseModel::InterpolateTemp(double dK, double R, const Units& callerUnits, double w,
                                              const List<double>& lower, const List<double>& upper) const
{
    return NasgroBetweenOf<Nasgro4>(lower, upper, dK, R, callerUnits, units, w);
}

// ---------------------------------------------------------------- Power law in time (7)

std::unique_ptr<GrowthBaseModel> PowerLawBaseModel::Clone() const
{
    return std::make_unique<PowerLawBaseModel>(*this);
}

void PowerLawBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                       double& rate) const
{
    const List<double>& p = Require(params, 4, "Power law");
    K = p[2];
    rate = Power(p[0], p[1], K);
}

// Unlike the cyclic equations, this law works with K itself and not a range, so the toughness is
// not reduced by (1 - R) and R is ignored throughout.
void PowerLawBaseModel::ToughnessPoint(double, const List<double>& params, const RateContext*, double& K,
                                       double& rate) const
{
    const List<double>& p = Require(params, 4, "Power law");
    K = p[3];
    rate = Power(p[0], p[1], K);
}

double PowerLawBaseModel::Rate(double K, double, const List<double>& params, const Units*, const RateContext*) const
{
    const List<double>& p = Require(params, 4, "Power law");
    return Power(p[0], p[1], K);
}

void PowerLawBaseModel::CompleteParams(double, double, List<double>& params) const
{
    Require(params, 4, "Power law");
    const double thresholdRate = Power(params[0], params[1], params[2]);
    const double toughnessRate = Power(params[0], params[1], params[3]);
    params.Append(thresholdRate);
    params.Append(toughnessRate);
}

List<double> PowerLawBaseModel::InterpolateParams(double, double w, bool, const List<double>& lower,
                                                  const List<double>& upper) const
{
    Require(lower, 6, "Power law");
    Require(upper, 6, "Power law");
    // Between the sets in log scale; outside them (extrapolating) linearly.
    auto mix = [w](double a, double b) { return w >= 0.0 && w <= 1.0 ? Geometric(a, b, w) : Linear(a, b, w); };
    // The derived rates can be taken straight from entries 4 and 5 here, because neither depends
    // on a stress ratio that might have changed since completion.
    const double Kc = mix(lower[3], upper[3]);
    const double rc = mix(lower[5], upper[5]);
    double Kth = 0.0;
    double rth = 0.0;
    double m = Linear(lower[1], upper[1], w);
    if (Given(lower[2]) && Given(upper[2])) {
        Kth = mix(lower[2], upper[2]);
        rth = mix(lower[4], upper[4]);
        m = std::log(rc / rth) / std::log(Kc / Kth);
    }
    return List<double>{rc / std::pow(Kc, m), m, Kth, Kc, rth, rc};
}

// ---------------------------------------------------------------- Terachi (8)

std::unique_ptr<GrowthBaseModel> TerachiBaseModel::Clone() const
{
    return std::make_unique<TerachiBaseModel>(*this);
}

// The rates at both limits use only the coefficient and the K exponent; the stress and temperature
// factors that Rate applies are left out of them.
void TerachiBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                      double& rate) const
{
    const List<double>& p = Require(params, 7, "Terachi");
    K = p[4];
    rate = Power(p[0], p[2], K);
}

void TerachiBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                      double& rate) const
{
    const List<double>& p = Require(params, 7, "Terachi");
    K = (1.0 - R) * p[5];
    rate = Power(p[0], p[2], K);
}

double TerachiBaseModel::Rate(double K, double, const List<double>& params, const Units* callerUnits,
                              const RateContext* context) const
{
    const List<double>& p = Require(params, 7, "Terachi");
    const Units caller = callerUnits != nullptr ? *callerUnits : units;
    // The exponential needs an absolute temperature, so the value is converted to kelvin whatever
    // the caller uses, while the stress goes to the model's own units because p[0] and p[1] are
    // fitted to those. Without caller units, the inputs are taken to be in the model's units
    // already.
    const double T = caller.ConvertTemperature(TemperatureIn(context), Kelvin());
    const double stress = caller.ConvertStress(context != nullptr ? context->yieldStress : 0.0, units);
    return p[0] * std::pow(stress, p[1]) * std::pow(K, p[2]) * std::exp(-p[3] / (1.9872036 * T));
}

// ---------------------------------------------------------------- Table (9)

std::unique_ptr<GrowthBaseModel> TableBaseModel::Clone() const
{
    return std::make_unique<TableBaseModel>(*this);
}

// The parameter list holds only the toughness; the curve itself is kept as pairs elsewhere. The
// end points therefore carry no rate, and Rate has nothing to evaluate.
void TableBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double& K, double& rate) const
{
    K = 0.0;
    rate = 0.0;
}

void TableBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                    double& rate) const
{
    K = (1.0 - R) * Require(params, 1, "Table")[0];
    rate = 0.0;
}

double TableBaseModel::Rate(double, double, const List<double>&, const Units*, const RateContext*) const
{
    return 0.0;
}

List<UPair<double>> TableBaseModel::RShiftTable(double U, double, const List<UPair<double>>& table) const
{
    List<UPair<double>> shifted;
    // Each pair is a K and its rate. Dividing K by U moves the curve sideways: a point at 10 with
    // U = 0.5 moves to 20 and keeps its rate. The order of the pairs is preserved for a positive
    // U.
    for (int i = 0; i < table.Count(); ++i)
        shifted.Append(UPair<double>{table[i].first / U, table[i].second});
    return shifted;
}

// ---------------------------------------------------------------- Weighted temperature K-rate (10)

namespace {

double WtkrRate(double K, double R, const List<double>& p)
{
    // The ratio factor is 1 for negative R and grows with its cube above, for instance 1.139 at R
    // = 0.5. It multiplies both segments equally, so the transition does not depend on R.
    const double factor = R >= 0.0 ? 1.0 + 1.11 * R * R * R : 1.0;
    const double transition = TransitionRange(p[0], p[1], p[2], p[3], p[7]);
    return K <= transition ? factor * Power(p[0], p[1], K) : factor * Power(p[2], p[3], K);
}

} // namespace

std::unique_ptr<GrowthBaseModel> WTKRBaseModel::Clone() const
{
    return std::make_unique<WTKRBaseModel>(*this);
}

void WTKRBaseModel::ThresholdPoint(double R, const List<double>& params, const RateContext*, double& K,
                                   double& rate) const
{
    const List<double>& p = Require(params, 9, "WTKR");
    K = p[7];
    rate = WtkrRate(K, R, p);
}

void WTKRBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                   double& rate) const
{
    const List<double>& p = Require(params, 9, "WTKR");
    K = (1.0 - R) * p[8];
    rate = WtkrRate(K, R, p);
}

double WTKRBaseModel::Rate(double K, double R, const List<double>& params, const Units*, const RateContext*) const
{
    return WtkrRate(K, R, Require(params, 9, "WTKR"));
}

// ---------------------------------------------------------------- Modified Hartman-Schijve (11)

namespace {

// Valid only between the limits: K below p[2] makes the base negative, which gives NaN for a
// fractional exponent, and Kmax at or above p[3] leaves 0 or a negative number under the root. The
// limits are not checked here.
double HartmanSchijveRate(double K, double R, const List<double>& p)
{
    const double Kmax = K / (1.0 - R);
    return p[0] * std::pow((K - p[2]) / std::sqrt(1.0 - Kmax / p[3]), p[1]);
}

} // namespace

std::unique_ptr<GrowthBaseModel> ModHartmanSchijveBaseModel::Clone() const
{
    return std::make_unique<ModHartmanSchijveBaseModel>(*this);
}

void ModHartmanSchijveBaseModel::ThresholdPoint(double R, const List<double>& params, const RateContext*, double& K,
                                                double& rate) const
{
    const List<double>& p = Require(params, 4, "Hartman-Schijve");
    K = p[2];
    const double range = (1.0 - R) * p[3];
    // At the threshold itself the base is 0 and the rate says nothing, so it is taken a
    // ten-thousandth of the range inside. With limits 2 and 100 that is K = 2.0098; the toughness
    // point steps back by the same amount to avoid dividing by zero.
    rate = HartmanSchijveRate(K + 0.0001 * (range - K), R, p);
}

void ModHartmanSchijveBaseModel::ToughnessPoint(double R, const List<double>& params, const RateContext*, double& K,
                                                double& rate) const
{
    const List<double>& p = Require(params, 4, "Hartman-Schijve");
    K = (1.0 - R) * p[3];
    rate = HartmanSchijveRate(K - 0.0001 * (K - p[2]), R, p);
}

double ModHartmanSchijveBaseModel::Rate(double K, double R, const List<double>& params, const Units*,
                                        const RateContext*) const
{
    return HartmanSchijveRate(K, R, Require(params, 4, "Hartman-Schijve"));
}

// ---------------------------------------------------------------- COMET (12)

std::unique_ptr<GrowthBaseModel> CometBaseModel::Clone() const
{
    return std::make_unique<CometBaseModel>(*this);
}

void CometBaseModel::ThresholdPoint(double, const List<double>& params, const RateContext*, double& K,
                                    double& rate) const
{
    Require(params, 6, "COMET");
    K = 0.0;
    rate = 0.0;
}

void CometBaseModel::ToughnessPoint(double, const List<double>& params, const RateContext* context, double& K,
                                    double& rate) const
{
    // Six entries suffice for the K, but Rate on the next line demands eight, so the list must
    // have been through CompleteParams before this point is asked for.
    K = Require(params, 6, "COMET")[5];
    rate = Rate(K, 0.0, params, &units, context);
}

double CometBaseModel::Rate(double K, double, const List<double>& params, const Units* callerUnits,
                            const RateContext* context) const
{
    const List<double>& p = Require(params, 8, "COMET");
    // The temperature is compared in the equation's own unit, like Tth and Tblend.
    const Units caller = callerUnits != nullptr ? *callerUnits : units;
    const double T = caller.ConvertTemperature(TemperatureIn(context), units);
    const double Tth = p[3];
    const double Tblend = p[4];
    double D;
    // Three temperature regimes. With Tth = 500 and Tblend = 100 there is no growth at 450, the
    // blend E·50^F applies at 550, and from 600 on the exponential law takes over. Entries 6 and 7
    // are the E and F that CompleteParams appends so that the last two join smoothly.
    if (T < Tth)
        D = 0.0;
    else if (T < Tth + Tblend)
        D = p[6] * std::pow(T - Tth, p[7]);
    else
        D = p[1] * std::exp(-p[2] / units.ConvertTemperature(T, Kelvin()));
    return D * std::pow(K, p[0]);
}

// Solves for the E and F with which the blend E·(T - Tth)^F meets the exponential law at the end
// of the blend in both value and slope, using Newton's method in two unknowns. Dividing the slope
// condition by the value condition shows where it settles: F = B·Tb/(theta + Tb)². For B = 20000,
// theta = 800 and Tb = 200 that is F = 4. Tb must be positive, as its logarithm is taken.
void CometBaseModel::CompleteParams(double, double, List<double>& params) const
{
    Require(params, 6, "COMET");
    const double A = params[1];
    const double B = params[2];
    const double theta = units.ConvertTemperature(params[3], Kelvin());
    const double Tb = params[4];
    double E = A * std::exp(-B / theta);
    double F = 1.0;
    const double E0 = E;
    const double arrhenius = A * std::exp(-B / (theta + Tb));
    for (int step = 0; step < 30; ++step) {
        const double power = std::pow(Tb, F);
        const double lower = std::pow(Tb, F - 1.0);
        // g1 is the mismatch in value and g2 the mismatch in slope; the J terms are their
        // derivatives by E and F, and the 2x2 system is solved by Cramer's rule.
        const double g1 = arrhenius - E * power;
        const double g2 = arrhenius * B / ((theta + Tb) * (theta + Tb)) - F * E * lower;
        const double J11 = -power;
        const double J12 = -E * power * std::log(Tb);
        const double J21 = -F * lower;
        const double J22 = -E * lower - F * E * lower * std::log(Tb);
        const double det = J11 * J22 - J21 * J12;
        const double dE = (J22 * g1 - J12 * g2) / det;
        const double dF = (J11 * g2 - J21 * g1) / det;
        E -= dE;
        F -= dF;
        // E is judged against its starting value because its size depends on the coefficients,
        // while F is an exponent of ordinary size and takes an absolute bound.
        if (std::fabs(dE) < 0.0001 * E0 && std::fabs(dF) < 0.0001)
            break;
    }
    params.Append(E);
    params.Append(F);
}

List<double> CometBaseModel::InterpolateParams(double, double w, bool, const List<double>& lower,
                                               const List<double>& upper) const
{
    Require(lower, 1, "COMET");
    Require(upper, 1, "COMET");
    // Only the K exponent is blended. Temperature already enters through Rate, so the temperature
    // coefficients are copied from the lower set, and its E and F still fit because the values
    // they were solved from come along unchanged.
    List<double> result = lower;
    result[0] = Linear(lower[0], upper[0], w);
    return result;
}

// ---------------------------------------------------------------- User models (13, 14)

std::unique_ptr<GrowthBaseModel> UserBaseModel::Clone() const
{
    return std::make_unique<UserBaseModel>(*this);
}

void UserBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double& K, double& rate) const
{
    K = 0.0;
    rate = 0.0;
}

// With a threshold of 0 and a huge toughness, no finite limit is imposed from here; the hook
// decides, and can signal unstable growth by raising KCritical.
void UserBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double& K, double& rate) const
{
    K = kHugeRate;
    rate = kHugeRate;
}

double UserBaseModel::Rate(double K, double R, const List<double>&, const Units*, const RateContext* context) const
{
    const double T = HookTemperature(context);
    // K and R go to the hook as received: the caller's units are ignored, so the hook has to know
    // which units it is being called with.
    return UserRate(UserAPI::ON_CYCLES_GROWTH_RATE,
                    [&](UserAPI& bridge, double& rate) { return bridge.OnCyclesGrowthRate(K, R, T, rate); });
}

std::unique_ptr<GrowthBaseModel> UserTimeBaseModel::Clone() const
{
    return std::make_unique<UserTimeBaseModel>(*this);
}

void UserTimeBaseModel::ThresholdPoint(double, const List<double>&, const RateContext*, double& K,
                                       double& rate) const
{
    K = 0.0;
    rate = 0.0;
}

void UserTimeBaseModel::ToughnessPoint(double, const List<double>&, const RateContext*, double& K,
                                       double& rate) const
{
    K = kHugeRate;
    rate = kHugeRate;
}

double UserTimeBaseModel::Rate(double K, double, const List<double>&, const Units*,
                               const RateContext* context) const
{
    const double T = HookTemperature(context);
    // The time-based hook has its own enable bit and receives no stress ratio, so the two user
    // models can be switched on independently.
    return UserRate(UserAPI::ON_TIME_GROWTH_RATE,
                    [&](UserAPI& bridge, double& rate) { return bridge.OnTimeGrowthRate(K, T, rate); });
}

} // namespace ZTools
