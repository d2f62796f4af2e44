/*
 * Answers three questions about crack growth for a given dK, stress ratio R and temperature: the
 * growth rate, the threshold K and the toughness K. The parameter and table families send Rate,
 * Threshold and Toughness to the virtual RateInSet and LimitInSet, which deal with one temperature
 * set, so a subclass changes its stress-ratio treatment by overriding those two. The temperature
 * forms first take a bracket (sets lo and hi, weight w), then either interpolate parameters and
 * evaluate once, or evaluate both sets and blend the results. Where R shifts or selects data, that
 * happens inside each temperature set before temperatures are combined. The user model has no sets
 * and asks its equation directly.
 */
#include "growth/rates/GrowthModels.h"

#include "growth/rates/GrowthCatalogue.h"
#include "records/GrowthModelErrors.h"
#include "records/UserAPI.h"

#include <cmath>
#include <typeinfo>

namespace ZTools {

namespace {

bool IsHugeValue(double value)
{
    // Uses >= rather than equality, so a value that has grown past the marker still counts as "no
    // limit".
    return value >= RateResult::Huge;
}

// Limits of two temperature sets combined linearly; "no limit" on either side stays.
double LinearLimit(double lower, double upper, double w)
{
    // Huge is a marker, not a quantity: weighting it would give a large number below the marker
    // that later tests would take for a real limit.
    if (IsHugeValue(lower) || IsHugeValue(upper))
        return RateResult::Huge;
    // With lower = 10, upper = 20 and w = 0.25 this gives 0.75 * 10 + 0.25 * 20 = 12.5.
    return (1.0 - w) * lower + w * upper;
}

// Limits of two temperature sets combined in log scale; the end weights give
// their set exactly (a zero threshold on the other side would make it NaN).
double LogLimit(double lower, double upper, double w)
{
    // log10(0) is minus infinity, and multiplying that by a weight of exactly 0 is what yields
    // NaN. Between the end weights a zero limit on either side gives 10 to the power of minus
    // infinity, which is 0.
    if (w == 0.0)
        return lower;
    if (w == 1.0)
        return upper;
    // The result is a weighted geometric mean: 10 and 1000 at w = 0.5 give 10^(0.5 * 1 + 0.5 * 3)
    // = 100, where LinearLimit would give 505.
    return std::pow(10.0, (1.0 - w) * std::log10(lower) + w * std::log10(upper));
}

double ContextTemperature(const RateContext* context)
{
    // A query without a context is not refused here; it is bracketed as temperature 0.
    return context != nullptr ? context->temperature : 0.0;
}

} // namespace

// ---------------------------------------------------------------- GrowthParamNoneNoTemp

std::unique_ptr<GrowthModelData> GrowthParamNoneNoTemp::Clone() const
{
    // The copy is made from the exact class, so each concrete class needs its own override. An
    // inherited Clone would build the base type, and the copy would lose the temperature or
    // stress-ratio behaviour of the original.
    return std::make_unique<GrowthParamNoneNoTemp>(*this);
}

RateResult GrowthParamNoneNoTemp::RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                                         const RateContext* context) const
{
    // The true flag and the planes are what set this apart from Rate, which reaches the same
    // evaluation with false and a null pointer.
    return EvaluateParams(Params(0, 0), dK, R, EquationR(R), callerUnits, context, true, planes);
}

RateResult GrowthParamNoneNoTemp::Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const
{
    // RateInSet is virtual, so a subclass that overrides it changes this result without overriding
    // Rate.
    return RateInSet(0, dK, R, callerUnits, context);
}

double GrowthParamNoneNoTemp::Threshold(double R, const Units& callerUnits, const RateContext* context) const
{
    // The flag selects the limit: false asks LimitInSet for the threshold, true for the toughness.
    return LimitInSet(0, false, R, callerUnits, context);
}

double GrowthParamNoneNoTemp::Toughness(double R, const Units& callerUnits, const RateContext* context) const
{
    return LimitInSet(0, true, R, callerUnits, context);
}

// Returns a pointer into the model's own first set, so it stays usable only while the model lives
// and its sets are left alone. Null tells the caller that one plain parameter list cannot stand in
// for Rate.
const List<double>* GrowthParamNoneNoTemp::SingleParams() const
{
    // Only this class and its temperature form with one set answer Rate with
    // the first set as it stands; every class below them picks, shifts or
    // combines sets, whatever it inherits.
    const std::type_info& type = typeid(*this);
    // The test is for the exact dynamic type. A dynamic_cast would also accept the shifted and
    // R-table classes, which derive from GrowthParamNoneNoTemp but do not use their first set as
    // it stands.
    const bool single =
        type == typeid(GrowthParamNoneNoTemp) || (type == typeid(GrowthParamNoneTemp) && temperatureSets.Count() == 1);
    // The counts are tested from the outer list inwards, before element 0 of either list is
    // touched below.
    if (!single || !equation || temperatureSets.Count() == 0 || temperatureSets[0].rSets.Count() == 0)
        return nullptr;
    const List<double>& params = temperatureSets[0].rSets[0].params;
    // A list shorter than the parameter names gives null, so a caller may read one value for each
    // name. A longer list is accepted.
    return params.Count() < parameterNames.Count() ? nullptr : &params;
}

RateResult GrowthParamNoneNoTemp::RateInSet(int i, double dK, double R, const Units& callerUnits,
                                            const RateContext* context) const
{
    // R is passed as it came and again through EquationR, because the equation may be given a
    // different ratio from the one queried. Overrides that have already worked R into the
    // parameters pass R twice instead.
    return EvaluateParams(Params(i, 0), dK, R, EquationR(R), callerUnits, context, false, nullptr);
}

double GrowthParamNoneNoTemp::LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                                         const RateContext* context) const
{
    return PointK(Params(i, 0), toughness, R, callerUnits, context);
}

double GrowthParamNoneNoTemp::PointK(const List<double>& params, bool toughness, double R, const Units& callerUnits,
                                     const RateContext* context) const
{
    // The check comes before the equation reads any entry from the list.
    Checked(params);
    double K = 0.0;
    double rate = 0.0;
    if (toughness)
        Equation().ToughnessPoint(R, params, context, K, rate);
    else
        Equation().ThresholdPoint(R, params, context, K, rate);
    // The equation reports a whole point, K with its rate; the rate is dropped and only K is
    // converted to the caller's units.
    return KOut(K, callerUnits);
}

GrowthModelData::Bracket GrowthParamNoneNoTemp::TemperatureBracket(const Units& callerUnits,
                                                                   const RateContext* context) const
{
    return BracketTemperature(ContextTemperature(context), temperatureCapped == 1, callerUnits);
}

// ---------------------------------------------------------------- GrowthParamNoneTemp

std::unique_ptr<GrowthModelData> GrowthParamNoneTemp::Clone() const
{
    return std::make_unique<GrowthParamNoneTemp>(*this);
}

// Shared by Rate and RateEx once there is more than one temperature set. It interpolates the
// parameters first and evaluates the equation once, rather than blending two finished rates.
RateResult GrowthParamNoneTemp::Interpolated(double dK, double R, const Units& callerUnits, const RateContext* context,
                                             bool withPlanes, const SlipPlaneData* planes) const
{
    Equation();
    // The equation takes the model's units before either interpolation call below. This writes to
    // the object behind the pointer even though the method is const, so an evaluation does change
    // the equation's state.
    equation->units = units;
    const Bracket b = TemperatureBracket(callerUnits, context);
    // A NASGRO equation interpolates and evaluates in one call and hands back a finished rate.
    // This path therefore returns without EvaluateParams and does not use withPlanes or planes.
    if (equation->IsNasgro())
        return equation->InterpolateTemp(dK, R, callerUnits, b.w, Params(b.lo, 0), Params(b.hi, 0));
    const List<double> params = equation->InterpolateParams(R, b.w, b.clamped, Params(b.lo, 0), Params(b.hi, 0));
    return EvaluateParams(Checked(params), dK, R, EquationR(R), callerUnits, context, withPlanes, planes);
}

RateResult GrowthParamNoneTemp::RateEx(double dK, double R, const SlipPlaneData* planes, const Units& callerUnits,
                                       const RateContext* context) const
{
    // With one set there is nothing to interpolate, so no bracket is taken and the base class
    // evaluates set 0.
    if (temperatureSets.Count() == 1)
        return GrowthParamNoneNoTemp::RateEx(dK, R, planes, callerUnits, context);
    return Interpolated(dK, R, callerUnits, context, true, planes);
}

RateResult GrowthParamNoneTemp::Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const
{
    if (temperatureSets.Count() == 1)
        return GrowthParamNoneNoTemp::Rate(dK, R, callerUnits, context);
    return Interpolated(dK, R, callerUnits, context, false, nullptr);
}

double GrowthParamNoneTemp::Threshold(double R, const Units& callerUnits, const RateContext* context) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    // Each set's threshold is worked out in full and the two K values are then combined in log
    // scale. Rate instead evaluates interpolated parameters, so this value need not equal a
    // threshold computed from those parameters.
    return LogLimit(LimitInSet(b.lo, false, R, callerUnits, context), LimitInSet(b.hi, false, R, callerUnits, context),
                    b.w);
}

double GrowthParamNoneTemp::Toughness(double R, const Units& callerUnits, const RateContext* context) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    return LogLimit(LimitInSet(b.lo, true, R, callerUnits, context), LimitInSet(b.hi, true, R, callerUnits, context),
                    b.w);
}

// ---------------------------------------------------------------- GrowthParamParamNoTemp

std::unique_ptr<GrowthModelData> GrowthParamParamNoTemp::Clone() const
{
    return std::make_unique<GrowthParamParamNoTemp>(*this);
}

// Builds the parameter list that both the rate and the limits of this class use, so a change here
// moves all of them together. The factor U is asked for by set index, so each temperature set gets
// its own.
List<double> GrowthParamParamNoTemp::Shifted(int i, double R) const
{
    const double U = ShiftFactor(R, i);
    List<double> params = Equation().RShiftParams(U, R, Params(i, 0));
    // The shifted list is what the equation will read, so the check is made on it and not just on
    // the stored set.
    Checked(params);
    return params;
}

RateResult GrowthParamParamNoTemp::RateInSet(int i, double dK, double R, const Units& callerUnits,
                                             const RateContext* context) const
{
    // R also serves as the equation's ratio here; the base class would pass EquationR(R).
    return EvaluateParams(Shifted(i, R), dK, R, R, callerUnits, context, false, nullptr);
}

double GrowthParamParamNoTemp::LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                                          const RateContext* context) const
{
    // Overriding this one method makes both Threshold and Toughness of the base class use shifted
    // parameters.
    return PointK(Shifted(i, R), toughness, R, callerUnits, context);
}

// ---------------------------------------------------------------- GrowthParamParamTemp

std::unique_ptr<GrowthModelData> GrowthParamParamTemp::Clone() const
{
    return std::make_unique<GrowthParamParamTemp>(*this);
}

RateResult GrowthParamParamTemp::Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const
{
    if (temperatureSets.Count() == 1)
        return GrowthParamParamNoTemp::Rate(dK, R, callerUnits, context);
    const Bracket b = TemperatureBracket(callerUnits, context);
    // Each temperature set is shifted to R with its own factor first, and the two shifted lists
    // are then interpolated by temperature.
    const List<double> params = Equation().InterpolateParams(R, b.w, b.clamped, Shifted(b.lo, R), Shifted(b.hi, R));
    return EvaluateParams(Checked(params), dK, R, R, callerUnits, context, false, nullptr);
}

double GrowthParamParamTemp::Threshold(double R, const Units& callerUnits, const RateContext* context) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    // Limits are combined linearly here, unlike the log scale of GrowthParamNoneTemp: 4 and 6 at w
    // = 0.5 give 5, not about 4.9.
    return LinearLimit(LimitInSet(b.lo, false, R, callerUnits, context),
                       LimitInSet(b.hi, false, R, callerUnits, context), b.w);
}

double GrowthParamParamTemp::Toughness(double R, const Units& callerUnits, const RateContext* context) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    return LinearLimit(LimitInSet(b.lo, true, R, callerUnits, context),
                       LimitInSet(b.hi, true, R, callerUnits, context), b.w);
}

// ---------------------------------------------------------------- GrowthParamTableNoTemp

std::unique_ptr<GrowthModelData> GrowthParamTableNoTemp::Clone() const
{
    return std::make_unique<GrowthParamTableNoTemp>(*this);
}

List<double> GrowthParamTableNoTemp::RInterpolated(int i, double R) const
{
    const Bracket b = BracketR(R, i, ratioCapped == 1);
    // Equal indices mean that one stress-ratio set answers alone, so its parameters are returned
    // as stored and w is not used.
    if (b.lo == b.hi)
        return Params(i, b.lo);
    List<double> params = Equation().InterpolateParams(R, b.w, b.clamped, Params(i, b.lo), Params(i, b.hi));
    Checked(params);
    return params;
}

RateResult GrowthParamTableNoTemp::RateInSet(int i, double dK, double R, const Units& callerUnits,
                                             const RateContext* context) const
{
    // The range test must come first, because it guards the indexing after it; an index out of
    // range falls through to RInterpolated. A set with a single R entry is treated as having no
    // ratio data, so the equation gets EquationR(R) instead of R.
    if (i >= 0 && i < temperatureSets.Count() && temperatureSets[i].rSets.Count() == 1)
        return GrowthParamNoneNoTemp::RateInSet(i, dK, R, callerUnits, context);
    return EvaluateParams(RInterpolated(i, R), dK, R, R, callerUnits, context, false, nullptr);
}

double GrowthParamTableNoTemp::LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                                          const RateContext* context) const
{
    return PointK(RInterpolated(i, R), toughness, R, callerUnits, context);
}

// ---------------------------------------------------------------- GrowthParamTableTemp

std::unique_ptr<GrowthModelData> GrowthParamTableTemp::Clone() const
{
    return std::make_unique<GrowthParamTableTemp>(*this);
}

// Interpolates in two stages: by stress ratio inside each of the two temperature sets, then by
// temperature between the results. R is bracketed separately for each set, so the sets need not
// list the same R values.
List<double> GrowthParamTableTemp::Interpolated(double R, const Units& callerUnits, const RateContext* context) const
{
    Equation();
    // As in GrowthParamNoneTemp, the equation is given the model's units before it interpolates.
    equation->units = units;
    const Bracket b = TemperatureBracket(callerUnits, context);
    List<double> params =
        equation->InterpolateParams(R, b.w, b.clamped, RInterpolated(b.lo, R), RInterpolated(b.hi, R));
    Checked(params);
    return params;
}

RateResult GrowthParamTableTemp::Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const
{
    if (temperatureSets.Count() == 1)
        return GrowthParamTableNoTemp::Rate(dK, R, callerUnits, context);
    return EvaluateParams(Interpolated(R, callerUnits, context), dK, R, R, callerUnits, context, false, nullptr);
}

double GrowthParamTableTemp::Threshold(double R, const Units& callerUnits, const RateContext* context) const
{
    if (temperatureSets.Count() == 1)
        return GrowthParamTableNoTemp::Threshold(R, callerUnits, context);
    // The limit comes from the same interpolated parameters that Rate evaluates, not from two K
    // values blended afterwards as in the other parameter classes by temperature.
    return PointK(Interpolated(R, callerUnits, context), false, R, callerUnits, context);
}

double GrowthParamTableTemp::Toughness(double R, const Units& callerUnits, const RateContext* context) const
{
    if (temperatureSets.Count() == 1)
        return GrowthParamTableNoTemp::Toughness(R, callerUnits, context);
    return PointK(Interpolated(R, callerUnits, context), true, R, callerUnits, context);
}

// ---------------------------------------------------------------- GrowthTableNoneNoTemp

std::unique_ptr<GrowthModelData> GrowthTableNoneNoTemp::Clone() const
{
    return std::make_unique<GrowthTableNoneNoTemp>(*this);
}

RateResult GrowthTableNoneNoTemp::Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const
{
    // Set 0 is the only one used here; the temperature forms replace this method with BlendedRate.
    return RateInSet(0, dK, R, callerUnits, context);
}

double GrowthTableNoneNoTemp::Threshold(double R, const Units& callerUnits, const RateContext* context) const
{
    return LimitInSet(0, false, R, callerUnits, context);
}

double GrowthTableNoneNoTemp::Toughness(double R, const Units& callerUnits, const RateContext* context) const
{
    return LimitInSet(0, true, R, callerUnits, context);
}

RateResult GrowthTableNoneNoTemp::RateInSet(int i, double dK, double R, const Units& callerUnits,
                                            const RateContext* context) const
{
    // The table supplies the rates, while the parameter list beside it carries the toughness data.
    return EvaluateTable(Table(i, 0), Params(i, 0), dK, R, callerUnits, context);
}

double GrowthTableNoneNoTemp::LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                                         const RateContext* context) const
{
    if (toughness)
        return ToughnessK(Params(i, 0), R, callerUnits, context);
    // The threshold is the K of the table's first row, so the table needs at least one row and its
    // lowest K must come first.
    return KOut(Table(i, 0)[0].first, callerUnits);
}

double GrowthTableNoneNoTemp::ToughnessK(const List<double>& params, double R, const Units& callerUnits,
                                         const RateContext* context) const
{
    double K = 0.0;
    double rate = 0.0;
    Equation().ToughnessPoint(R, Checked(params), context, K, rate);
    return KOut(K, callerUnits);
}

GrowthModelData::Bracket GrowthTableNoneNoTemp::TemperatureBracket(const Units& callerUnits,
                                                                   const RateContext* context) const
{
    return BracketTemperature(ContextTemperature(context), temperatureCapped == 1, callerUnits);
}

RateResult GrowthTableNoneNoTemp::BlendedRate(double dK, double R, const Units& callerUnits,
                                              const RateContext* context) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    // When both ends are the same set it is evaluated once and its result returned untouched by
    // the blending.
    if (b.lo == b.hi)
        return RateInSet(b.lo, dK, R, callerUnits, context);
    // RateInSet is virtual, so shifted and R-table classes resolve the stress ratio within each
    // set before the two results are blended by temperature.
    return BlendRateResults(dK, RateInSet(b.lo, dK, R, callerUnits, context),
                            RateInSet(b.hi, dK, R, callerUnits, context), b.w);
}

double GrowthTableNoneNoTemp::BlendedLimit(bool toughness, double R, const Units& callerUnits,
                                           const RateContext* context) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    // No shortcut is needed for lo == hi: (1 - w) * x + w * x is x at any weight, and LinearLimit
    // passes "no limit" through.
    return LinearLimit(LimitInSet(b.lo, toughness, R, callerUnits, context),
                       LimitInSet(b.hi, toughness, R, callerUnits, context), b.w);
}

// ---------------------------------------------------------------- Temperature-dependent table classes

std::unique_ptr<GrowthModelData> GrowthTableNoneTemp::Clone() const
{
    return std::make_unique<GrowthTableNoneTemp>(*this);
}

std::unique_ptr<GrowthModelData> GrowthTableParamNoTemp::Clone() const
{
    return std::make_unique<GrowthTableParamNoTemp>(*this);
}

RateResult GrowthTableParamNoTemp::RateInSet(int i, double dK, double R, const Units& callerUnits,
                                             const RateContext* context) const
{
    const double U = ShiftFactor(R, i);
    // The whole table is shifted into a local copy for this query. The toughness parameters go to
    // EvaluateTable as stored, without the shift.
    const List<UPair<double>> table = Equation().RShiftTable(U, R, Table(i, 0));
    return EvaluateTable(table, Params(i, 0), dK, R, callerUnits, context);
}

double GrowthTableParamNoTemp::LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                                          const RateContext* context) const
{
    if (toughness)
        return ToughnessK(Params(i, 0), R, callerUnits, context);
    // Only the first row matters for the threshold, so its K is divided by the factor without
    // shifting the table: 3.0 with a factor of 0.6 gives 5.0.
    return KOut(Table(i, 0)[0].first / ShiftFactor(R, i), callerUnits);
}

std::unique_ptr<GrowthModelData> GrowthTableParamTemp::Clone() const
{
    return std::make_unique<GrowthTableParamTemp>(*this);
}

std::unique_ptr<GrowthModelData> GrowthTableTableNoTemp::Clone() const
{
    return std::make_unique<GrowthTableTableNoTemp>(*this);
}

RateResult GrowthTableTableNoTemp::RateInSet(int i, double dK, double R, const Units& callerUnits,
                                             const RateContext* context) const
{
    const Bracket b = BracketR(R, i, ratioCapped == 1);
    if (b.lo == b.hi)
        return EvaluateTable(Table(i, 0), Params(i, 0), dK, R, callerUnits, context);
    // Each table holds the rates measured at its own stress ratio.
    const PerRParams& lower = RSet(i, b.lo);
    const PerRParams& upper = RSet(i, b.hi);
    // The table is evaluated at its own ratio, lower.R, and not at the queried R. The query's R
    // enters the result only through the bracket and its weight.
    const RateResult atLower = EvaluateTable(Table(i, b.lo), Params(i, b.lo), dK, lower.R, callerUnits, context);
    const RateResult atUpper = EvaluateTable(Table(i, b.hi), Params(i, b.hi), dK, upper.R, callerUnits, context);
    return BlendRateResults(dK, atLower, atUpper, b.w);
}

double GrowthTableTableNoTemp::LimitInSet(int i, bool toughness, double R, const Units& callerUnits,
                                          const RateContext* context) const
{
    if (toughness)
        return ToughnessK(Params(i, 0), R, callerUnits, context);
    const Bracket b = BracketR(R, i, ratioCapped == 1);
    const double lower = Table(i, b.lo)[0].first;
    const double upper = Table(i, b.hi)[0].first;
    // The two first-row K values are combined linearly by stress ratio: 4 and 3 at w = 0.25 give
    // 3.75. The conversion to the caller's units comes last, after the blend.
    return KOut(b.lo == b.hi ? lower : (1.0 - b.w) * lower + b.w * upper, callerUnits);
}

std::unique_ptr<GrowthModelData> GrowthTableTableTemp::Clone() const
{
    return std::make_unique<GrowthTableTableTemp>(*this);
}

// ---------------------------------------------------------------- GrowthUserModel

std::unique_ptr<GrowthModelData> GrowthUserModel::Clone() const
{
    return std::make_unique<GrowthUserModel>(*this);
}

RateResult GrowthUserModel::Rate(double dK, double R, const Units& callerUnits, const RateContext* context) const
{
    // The user's hooks work in the caller's units: nothing is converted.
    const List<double> none;
    double threshold = 0.0;
    double thresholdRate = 0.0;
    Equation().ThresholdPoint(R, none, context, threshold, thresholdRate);
    // The threshold is asked for first, and below it the rate hook is not called at all. The test
    // is strict: with a threshold of 3, a dK of 2 gives rate 0, while a dK of exactly 3 goes on to
    // the rate hook.
    if (dK < threshold)
        return RateResult{0.0, threshold, RateResult::Huge, thresholdRate, RateResult::Huge,
                          RateResult::BELOW_THRESHOLD};
    const double rate = Equation().Rate(dK, R, none, &callerUnits, context);
    // A hook that raised KCritical (or gave an endless rate) says that K is
    // critical here: the crack is unstable, as above a built-in toughness, and
    // the growth stops with that reason instead of growing by a huge step.
    if (rate >= RateResult::Huge)
        return RateResult{RateResult::Huge, threshold, dK, thresholdRate, RateResult::Huge,
                          RateResult::ABOVE_TOUGHNESS};
    // Huge in the third place means that no toughness limit is reported. The unstable result above
    // puts dK there instead, as the K at which growth became critical.
    return RateResult{rate, threshold, RateResult::Huge, thresholdRate, RateResult::Huge, RateResult::IN_RANGE};
}

double GrowthUserModel::Threshold(double R, const Units&, const RateContext* context) const
{
    double K = 0.0;
    double rate = 0.0;
    Equation().ThresholdPoint(R, List<double>(), context, K, rate);
    // K is returned as the equation gave it, without the KOut conversion that the other models
    // apply.
    return K;
}

double GrowthUserModel::Toughness(double R, const Units&, const RateContext* context) const
{
    double K = 0.0;
    double rate = 0.0;
    // This point is only reported to whoever asks for the toughness; Rate does not compare dK with
    // it.
    Equation().ToughnessPoint(R, List<double>(), context, K, rate);
    return K;
}

List<String> UncalledUserRateHooks(const CrackGrowthRate& rate, bool holdTimes)
{
    List<String> reasons;
    const UserAPI& bridge = UserAPI::Instance();
    // The cycles part is looked at before the time part, which sets the order of the texts.
    // Without hold times a null takes the time part's place and is skipped like a part that is
    // absent.
    for (const GrowthModelData* part : {rate.cyclesPart.get(), holdTimes ? rate.timePart.get() : nullptr}) {
        if (part == nullptr)
            continue;
        const int kind = part->EquationKind();
        // Parts with any other equation kind do not depend on these hooks and add no text.
        if (kind != 13 && kind != 14)
            continue;
        // The hook follows from the equation kind, not from whether the part was the cycles or the
        // time part.
        const int hook = kind == 13 ? UserAPI::ON_CYCLES_GROWTH_RATE : UserAPI::ON_TIME_GROWTH_RATE;
        const String reason = bridge.NotCalledReason(hook, "user growth model");
        // An empty reason means the hook will be called. Otherwise the part adds its own text, so
        // two parts with the same reason give two entries.
        if (!reason.IsEmpty())
            reasons.Append(reason + ", and its growth rate is 0");
    }
    return reasons;
}

} // namespace ZTools
