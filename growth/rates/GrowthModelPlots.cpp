// The da/dN and da/dt curves of the growth models for the material plots: the
// corners of each curve and 99 points between its threshold and toughness, in
// the caller's units.

#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/GrowthModels.h"
#include "records/GrowthModelErrors.h"

#include <cmath>

namespace ZTools {

namespace {

using Corner = UPair<double>;
using Curve = List<UPair<double>>;

// A lower plot rate goes down to its decade, an upper one up to the next decade.
double RoundedRate(double rate, bool upper)
{
    // Zero has no logarithm, so it passes through unchanged; ParamCurve later reads a zero lower
    // rate as a sign to leave out the vertical start line.
    if (rate == 0.0)
        return rate;
    // trunc cuts towards zero, so a rate of 0.003, with logarithm about -2.52, gets exponent -2,
    // and a rate of 30, with about 1.48, gets 1. The two adjustments below depend on this
    // direction.
    int exponent = static_cast<int>(std::trunc(std::log10(rate)));
    // For negative exponents truncation has already moved up, so a lower rate needs one step down:
    // 0.003 goes from -2 to -3 and gives 0.001. As an upper rate it keeps -2 and gives 0.01.
    if (!upper && exponent < 0)
        --exponent;
    // For larger rates truncation has moved down, so here the upper rate needs the step: 30 goes
    // from 1 to 2 and gives 100, while as a lower rate it stays at 10.
    if (upper && exponent >= 0)
        ++exponent;
    return std::pow(10.0, exponent);
}

// Weighted geometric mean, with w = 0 giving a and w = 1 giving b: 10 and 1000 at w = 0.5 give
// 100, where LinearMix gives 505. Both values have to be positive for the logarithms to be finite.
double LogMix(double a, double b, double w)
{
    return std::pow(10.0, (1.0 - w) * std::log10(a) + w * std::log10(b));
}

double LinearMix(double a, double b, double w)
{
    return (1.0 - w) * a + w * b;
}

// Two temperature results joined value by value: stress intensities in log
// scale and rates too unless one is 0 (then linearly), or everything linearly.
UPair<double> MixPoint(const UPair<double>& a, const UPair<double>& b, double w, bool logScale)
{
    // The end weights return their point untouched. This avoids rounding through log10 and pow,
    // and keeps a zero in the point that has no weight away from the logarithm, where 0 times
    // minus infinity would give NaN.
    if (w == 0.0)
        return a;
    if (w == 1.0)
        return b;
    if (!logScale)
        return UPair<double>{LinearMix(a.first, b.first, w), LinearMix(a.second, b.second, w)};
    // A single zero rate switches the rate to the linear mix, because its logarithm is minus
    // infinity and would pull the whole result to 0. With 0 and 4e-6 at w = 0.25 the rate becomes
    // 1e-6.
    const double rate = a.second != 0.0 && b.second != 0.0 ? LogMix(a.second, b.second, w)
                                                             : LinearMix(a.second, b.second, w);
    return UPair<double>{LogMix(a.first, b.first, w), rate};
}

// Point k with point k, over the points both curves have.
void MixCurves(const Curve& a, const Curve& b, double w, bool logScale, Curve& curve)
{
    // The output is cleared before the inputs are read, so curve must not be the same list as a or
    // b.
    curve.Clear();
    // Pairing goes by index, not by stress intensity: point 10 meets point 10 even if they lie at
    // different abscissas, and MixPoint joins both coordinates. Points beyond the shorter curve
    // are dropped.
    for (int k = 0; k < a.Count() && k < b.Count(); ++k)
        curve.Append(MixPoint(a[k], b[k], w, logScale));
}

// Tests the code returned by Kind(). ParamRange uses it to choose the models whose corners are
// pulled slightly inside the threshold and the toughness.
bool NasgroOrHartmanSchijve(int code)
{
    return code == 5 || code == 6 || code == 11;
}

} // namespace

// ---------------------------------------------------------------- parametric models

void GrowthParamNoneNoTemp::ParamRange(const List<double>& params, double R, const Units& callerUnits,
                                       const RateContext* context, UPair<double>& lower, UPair<double>& upper) const
{
    const GrowthBaseModel& model = Equation();
    // The returned list is not used here; the call stands before the model functions so that the
    // parameters go through Checked before any of them sees them.
    Checked(params);
    double Kc = 0.0, rc = 0.0, Kth = 0.0, rth = 0.0;
    model.ToughnessPoint(R, params, context, Kc, rc);
    model.ThresholdPoint(R, params, context, Kth, rth);
    // A positive start is also needed because the curve is spaced evenly in log10. With a
    // toughness of 50 the start becomes 0.05.
    if (Kth == 0.0) {
        // Without a threshold the curve starts a thousandth of the toughness.
        Kth = Kc / 1000.0;
        // The rate from ThresholdPoint belonged to the zero threshold, so it is evaluated again at
        // the replacement stress intensity.
        rth = model.Rate(Kth, R, params, &callerUnits, context);
    }
    lower = Corner{KOut(Kth, callerUnits), RateOut(rth, callerUnits)};
    upper = Corner{KOut(Kc, callerUnits), RateOut(rc, callerUnits)};
    if (NasgroOrHartmanSchijve(model.Kind())) {
        // The corners move 0.1 % above the threshold and 1 % below the toughness; a range of 2 to
        // 100 becomes 2.002 to 99. The rates stay those of the unmoved points.
        lower.first *= 1.001;
        upper.first *= 0.99;
    }
    // Rounding comes after RateOut, so the decades are decades in the caller's units. Rounding
    // before the conversion would in general leave uneven axis limits.
    lower.second = RoundedRate(lower.second, false);
    upper.second = RoundedRate(upper.second, true);
}

// Builds one curve from one parameter set. R fixes the toughness and threshold corners, while
// equationR goes into the rate equation at the inner points; callers pass different values when
// the equation needs an adjusted ratio. lower and upper come from the plot range and are already
// in the caller's units, so their rates are appended without conversion. The result has 99 points
// plus up to two at each end.
void GrowthParamNoneNoTemp::ParamCurve(const List<double>& params, double R, double equationR,
                                       const Units& callerUnits, const RateContext* context, const UPair<double>& lower,
                                       const UPair<double>& upper, List<UPair<double>>& curve) const
{
    const GrowthBaseModel& model = Equation();
    Checked(params);
    curve.Clear();
    double Kc = 0.0, rc = 0.0, Kth = 0.0, rth = 0.0;
    model.ToughnessPoint(R, params, context, Kc, rc);
    model.ThresholdPoint(R, params, context, Kth, rth);
    // Same replacement as in ParamRange, so that the curve and its range start from the same
    // stress intensity.
    if (Kth == 0.0) {
        Kth = Kc / 1000.0;
        rth = model.Rate(Kth, R, params, &callerUnits, context);
    }
    const double Lc = std::log10(Kc);
    const double Lth = std::log10(Kth);
    double startK = Kth;
    double endK = Kc;
    // Only the corner points move inwards. The inner points keep their spacing between the unmoved
    // Kth and Kc, since Lth and Lc were taken before this step.
    if (model.Kind() == 5 || model.Kind() == 6) {
        startK *= 1.001;
        endK *= 0.99;
    }
    // A zero threshold rate has no place on a logarithmic axis, so the start corner is left out
    // and the curve begins with the first inner point.
    if (rth != 0.0) {
        // Two points at the same stress intensity draw a vertical line from the lower plot rate up
        // to the threshold rate.
        if (lower.second != 0.0)
            curve.Append(Corner{KOut(startK, callerUnits), lower.second});
        curve.Append(Corner{KOut(startK, callerUnits), RateOut(rth, callerUnits)});
    }
    for (int k = 1; k <= 99; ++k) {
        // Equal steps in log10, with k = 0 and k = 100 left to the corners. For Kth = 1 and Kc =
        // 100, k = 50 gives 10 and k = 99 gives about 95.5.
        const double x = std::pow(10.0, Lth + k * (Lc - Lth) / 100.0);
        curve.Append(Corner{KOut(x, callerUnits),
                            RateOut(model.Rate(x, equationR, params, &callerUnits, context), callerUnits)});
    }
    // The mirror of the start: the curve reaches its toughness rate, then rises vertically to the
    // upper plot rate. A zero rate leaves out both points.
    if (rc != 0.0) {
        curve.Append(Corner{KOut(endK, callerUnits), RateOut(rc, callerUnits)});
        curve.Append(Corner{KOut(endK, callerUnits), upper.second});
    }
}

void GrowthParamNoneNoTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                      UPair<double>& lower, UPair<double>& upper) const
{
    ParamRange(Params(0, 0), R, callerUnits, context, lower, upper);
}

// The parameters are used as stored, so the stress ratio is adapted through EquationR for the
// inner points, while the corners still take R itself.
void GrowthParamNoneNoTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                      const UPair<double>& lower, const UPair<double>& upper,
                                      List<UPair<double>>& curve) const
{
    ParamCurve(Params(0, 0), R, EquationR(R), callerUnits, context, lower, upper, curve);
}

// Each of the two temperature sets gets its own rounded range, and the corners are then joined in
// log scale. The joined rate need not be a full decade: 1e-8 and 1e-6 give 1e-7 at w = 0.5, but
// about 3.2e-8 at w = 0.25.
void GrowthParamNoneTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                    UPair<double>& lower, UPair<double>& upper) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    Corner lowerA, upperA, lowerB, upperB;
    ParamRange(Params(b.lo, 0), R, callerUnits, context, lowerA, upperA);
    ParamRange(Params(b.hi, 0), R, callerUnits, context, lowerB, upperB);
    lower = MixPoint(lowerA, lowerB, b.w, true);
    upper = MixPoint(upperA, upperB, b.w, true);
}

void GrowthParamNoneTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                    const UPair<double>& lower, const UPair<double>& upper,
                                    List<UPair<double>>& curve) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    Curve a, c;
    // Both curves receive the same lower and upper, so the outer ends of their vertical lines have
    // equal rates and keep them when mixed.
    ParamCurve(Params(b.lo, 0), R, EquationR(R), callerUnits, context, lower, upper, a);
    ParamCurve(Params(b.hi, 0), R, EquationR(R), callerUnits, context, lower, upper, c);
    MixCurves(a, c, b.w, true, curve);
}

void GrowthParamParamNoTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                       UPair<double>& lower, UPair<double>& upper) const
{
    ParamRange(Shifted(0, R), R, callerUnits, context, lower, upper);
}

void GrowthParamParamNoTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                       const UPair<double>& lower, const UPair<double>& upper,
                                       List<UPair<double>>& curve) const
{
    // Shifted already takes R into account in the parameters, so the equation gets R itself and
    // not EquationR(R).
    ParamCurve(Shifted(0, R), R, R, callerUnits, context, lower, upper, curve);
}

void GrowthParamParamTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                     UPair<double>& lower, UPair<double>& upper) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    Corner lowerA, upperA, lowerB, upperB;
    ParamRange(Shifted(b.lo, R), R, callerUnits, context, lowerA, upperA);
    ParamRange(Shifted(b.hi, R), R, callerUnits, context, lowerB, upperB);
    // The corners are joined linearly here, unlike in GrowthParamNoneTemp: rates of 1e-8 and 1e-6
    // at w = 0.5 give 5.05e-7, not 1e-7.
    lower = MixPoint(lowerA, lowerB, b.w, false);
    upper = MixPoint(upperA, upperB, b.w, false);
}

void GrowthParamParamTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                     const UPair<double>& lower, const UPair<double>& upper,
                                     List<UPair<double>>& curve) const
{
    // With one temperature set there is nothing to interpolate, so the class without temperature
    // draws the curve.
    if (temperatureSets.Count() == 1)
        return GrowthParamParamNoTemp::PlotCurve(callerUnits, context, R, lower, upper, curve);
    const Bracket b = TemperatureBracket(callerUnits, context);
    // The parameters are interpolated first and one curve is drawn from the result, while
    // PlotRange above joins two finished ranges. InterpolateParams also receives whether the
    // temperature was clamped.
    const List<double> params = Equation().InterpolateParams(R, b.w, b.clamped, Shifted(b.lo, R), Shifted(b.hi, R));
    ParamCurve(params, R, R, callerUnits, context, lower, upper, curve);
}

void GrowthParamTableNoTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                       UPair<double>& lower, UPair<double>& upper) const
{
    ParamRange(RInterpolated(0, R), R, callerUnits, context, lower, upper);
}

void GrowthParamTableNoTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                       const UPair<double>& lower, const UPair<double>& upper,
                                       List<UPair<double>>& curve) const
{
    // With a single stress-ratio set there are no neighbours to interpolate between, so the
    // equation gets EquationR(R). With several sets the parameters already belong to R, and R is
    // passed on directly.
    const bool single = temperatureSets.Count() > 0 && temperatureSets[0].rSets.Count() == 1;
    ParamCurve(RInterpolated(0, R), R, single ? EquationR(R) : R, callerUnits, context, lower, upper, curve);
}

void GrowthParamTableTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                     UPair<double>& lower, UPair<double>& upper) const
{
    // The same test stands in PlotCurve, so that range and curve take their parameters by the same
    // route.
    if (temperatureSets.Count() == 1)
        return GrowthParamTableNoTemp::PlotRange(callerUnits, context, R, lower, upper);
    ParamRange(Interpolated(R, callerUnits, context), R, callerUnits, context, lower, upper);
}

void GrowthParamTableTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                     const UPair<double>& lower, const UPair<double>& upper,
                                     List<UPair<double>>& curve) const
{
    if (temperatureSets.Count() == 1)
        return GrowthParamTableNoTemp::PlotCurve(callerUnits, context, R, lower, upper, curve);
    ParamCurve(Interpolated(R, callerUnits, context), R, R, callerUnits, context, lower, upper, curve);
}

// ---------------------------------------------------------------- table models

void GrowthTableNoneNoTemp::TableRange(const List<double>& params, const List<UPair<double>>& table, double R,
                                       const Units& callerUnits, const RateContext* context, UPair<double>& lower,
                                       UPair<double>& upper) const
{
    // Checked before table[0] is read below.
    if (table.Count() == 0)
        throw GrowthModel::GrowthModelError("growth model has an empty rate table");
    double Kc = 0.0, unused = 0.0;
    // Only the toughness itself is taken from the equation; its rate is dropped, because the rate
    // at Kc comes from the table.
    Equation().ToughnessPoint(R, Checked(params), context, Kc, unused);
    // The range runs from the first table row to the toughness, not to the last row. The first
    // stress intensity may be 0 here; TableCurve replaces it for its own start.
    lower = Corner{KOut(table[0].first, callerUnits), RateOut(table[0].second, callerUnits)};
    upper = Corner{KOut(Kc, callerUnits), RateOut(TableValue(Kc, table), callerUnits)};
}

void GrowthTableNoneNoTemp::TableCurve(const List<double>& params, const List<UPair<double>>& table, double R,
                                       const Units& callerUnits, const RateContext* context,
                                       const UPair<double>& lower, const UPair<double>& upper,
                                       List<UPair<double>>& curve) const
{
    if (table.Count() == 0)
        throw GrowthModel::GrowthModelError("growth model has an empty rate table");
    curve.Clear();
    double Kc = 0.0, unused = 0.0;
    Equation().ToughnessPoint(R, Checked(params), context, Kc, unused);
    const double rc = TableValue(Kc, table);
    double x0 = table[0].first;
    double y0 = table[0].second;
    // The logarithmic spacing needs a positive start, so a table beginning at 0 starts at a
    // thousandth of the toughness, with the rate read again at that point.
    if (x0 == 0.0) {
        x0 = Kc / 1000.0;
        y0 = TableValue(x0, table);
    }
    // The corner points are added without a test for zero, unlike in ParamCurve. A table curve
    // therefore has 2 + 99 + 2 = 103 points, and BlendedCurve can pair two of them corner with
    // corner.
    curve.Append(Corner{KOut(x0, callerUnits), lower.second});
    curve.Append(Corner{KOut(x0, callerUnits), RateOut(y0, callerUnits)});
    for (int k = 1; k <= 99; ++k) {
        // Evenly spaced in log10 between the start and the toughness: from 2 to 200, k = 50 gives
        // 20.
        const double x = std::pow(10.0, std::log10(x0) + k * (std::log10(Kc) - std::log10(x0)) / 100.0);
        curve.Append(Corner{KOut(x, callerUnits), RateOut(TableValue(x, table), callerUnits)});
    }
    curve.Append(Corner{KOut(Kc, callerUnits), RateOut(rc, callerUnits)});
    curve.Append(Corner{KOut(Kc, callerUnits), upper.second});
}

void GrowthTableNoneNoTemp::RangeInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                                       bool round, UPair<double>& lower, UPair<double>& upper) const
{
    TableRange(Params(i, 0), Table(i, 0), R, callerUnits, context, lower, upper);
    // The caller decides on rounding: plot limits want decades, whereas corners that are to lie on
    // the curve need their real rates.
    if (round) {
        lower.second = RoundedRate(lower.second, false);
        upper.second = RoundedRate(upper.second, true);
    }
}

void GrowthTableNoneNoTemp::CurveInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                                       const UPair<double>& lower, const UPair<double>& upper,
                                       List<UPair<double>>& curve) const
{
    TableCurve(Params(i, 0), Table(i, 0), R, callerUnits, context, lower, upper, curve);
}

void GrowthTableNoneNoTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                      UPair<double>& lower, UPair<double>& upper) const
{
    RangeInSet(0, R, callerUnits, context, true, lower, upper);
}

void GrowthTableNoneNoTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                      const UPair<double>& lower, const UPair<double>& upper,
                                      List<UPair<double>>& curve) const
{
    CurveInSet(0, R, callerUnits, context, lower, upper, curve);
}

// Takes the rounded range of each neighbouring temperature set and joins them linearly. The result
// can fall between decades: 1e-8 and 1e-7 at w = 0.5 give 5.5e-8.
void GrowthTableNoneNoTemp::BlendedRange(const Units& callerUnits, const RateContext* context, double R,
                                         UPair<double>& lower, UPair<double>& upper) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    Corner lowerA, upperA, lowerB, upperB;
    RangeInSet(b.lo, R, callerUnits, context, true, lowerA, upperA);
    RangeInSet(b.hi, R, callerUnits, context, true, lowerB, upperB);
    lower = MixPoint(lowerA, lowerB, b.w, false);
    upper = MixPoint(upperA, upperB, b.w, false);
}

void GrowthTableNoneNoTemp::BlendedCurve(const Units& callerUnits, const RateContext* context, double R,
                                         const UPair<double>& lower, const UPair<double>& upper,
                                         List<UPair<double>>& curve) const
{
    const Bracket b = TemperatureBracket(callerUnits, context);
    Curve a, c;
    CurveInSet(b.lo, R, callerUnits, context, lower, upper, a);
    CurveInSet(b.hi, R, callerUnits, context, lower, upper, c);
    // Linear joining, to match BlendedRange; the two curves are built with the same plot limits.
    MixCurves(a, c, b.w, false, curve);
}

void GrowthTableParamNoTemp::RangeInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                                        bool round, UPair<double>& lower, UPair<double>& upper) const
{
    // The table is moved to R before the range is taken, so the first row and the rate at the
    // toughness are both those of the shifted table.
    const List<UPair<double>> shifted = Equation().RShiftTable(ShiftFactor(R, i), R, Table(i, 0));
    TableRange(Params(i, 0), shifted, R, callerUnits, context, lower, upper);
    if (round) {
        lower.second = RoundedRate(lower.second, false);
        upper.second = RoundedRate(upper.second, true);
    }
}

void GrowthTableParamNoTemp::CurveInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                                        const UPair<double>& lower, const UPair<double>& upper,
                                        List<UPair<double>>& curve) const
{
    // Must be the same shift as in RangeInSet, or the curve would not start and end at the corners
    // of its range.
    const List<UPair<double>> shifted = Equation().RShiftTable(ShiftFactor(R, i), R, Table(i, 0));
    TableCurve(Params(i, 0), shifted, R, callerUnits, context, lower, upper, curve);
}

void GrowthTableParamNoTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                       UPair<double>& lower, UPair<double>& upper) const
{
    RangeInSet(0, R, callerUnits, context, true, lower, upper);
}

void GrowthTableParamNoTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                       const UPair<double>& lower, const UPair<double>& upper,
                                       List<UPair<double>>& curve) const
{
    CurveInSet(0, R, callerUnits, context, lower, upper, curve);
}

// Stress-ratio tables: the two tables around R (always clamped to the listed
// ratios), each at its own R, joined in log scale.
void GrowthTableTableNoTemp::RangeInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                                        bool round, UPair<double>& lower, UPair<double>& upper) const
{
    const Bracket b = BracketR(R, i, true);
    double Kc[2] = {0.0, 0.0};
    double rc[2] = {0.0, 0.0};
    const int sets[2] = {b.lo, b.hi};
    for (int k = 0; k < 2; ++k) {
        const PerRParams& set = RSet(i, sets[k]);
        double unused = 0.0;
        // Toughness and rate are taken at the set's own stress ratio; R enters only through the
        // weight b.w.
        Equation().ToughnessPoint(set.R, Checked(set.params), context, Kc[k], unused);
        rc[k] = TableValue(Kc[k], Table(i, sets[k]));
    }
    // Toughness values of 50 and 200 at w = 0.5 give 100.
    const double upperK = LogMix(Kc[0], Kc[1], b.w);
    const Corner first = Table(i, b.lo)[0];
    const Corner second = Table(i, b.hi)[0];
    double lowerK = LogMix(first.first, second.first, b.w);
    // A table starting at 0 sends its logarithm to minus infinity and the mix to 0. The
    // replacement keeps the start positive for the log spacing in CurveInSet.
    if (lowerK == 0.0)
        lowerK = upperK / 1000.0;
    lower = Corner{KOut(lowerK, callerUnits), RateOut(LogMix(first.second, second.second, b.w), callerUnits)};
    upper = Corner{KOut(upperK, callerUnits), RateOut(LogMix(rc[0], rc[1], b.w), callerUnits)};
    // Done last, on the joined rates in the caller's units, so the limits are full decades even
    // between two stress ratios.
    if (round) {
        lower.second = RoundedRate(lower.second, false);
        upper.second = RoundedRate(upper.second, true);
    }
}

void GrowthTableTableNoTemp::CurveInSet(int i, double R, const Units& callerUnits, const RateContext* context,
                                        const UPair<double>& lower, const UPair<double>& upper,
                                        List<UPair<double>>& curve) const
{
    const Bracket b = BracketR(R, i, true);
    Corner from, to;
    // Unrounded, because from and to are used as points of the curve; rounded rates would put a
    // jump at both ends. The plot limits enter only through lower and upper.
    RangeInSet(i, R, callerUnits, context, false, from, to);
    curve.Clear();
    curve.Append(Corner{from.first, lower.second});
    curve.Append(from);
    const PerRParams& low = RSet(i, b.lo);
    const PerRParams& high = RSet(i, b.hi);
    for (int k = 1; k <= 99; ++k) {
        // from and to are already in the caller's units, so x is too, and it is appended without
        // KOut.
        const double x =
            std::pow(10.0, std::log10(from.first) + k * (std::log10(to.first) - std::log10(from.first)) / 100.0);
        // Each table is evaluated at the same x with its own parameters and stress ratio. Both
        // results are then blended with the weight of R, so no table has to be built for R itself.
        const RateResult a = EvaluateTable(Table(i, b.lo), low.params, x, low.R, callerUnits, context);
        const RateResult c = EvaluateTable(Table(i, b.hi), high.params, x, high.R, callerUnits, context);
        curve.Append(Corner{x, BlendRateResults(x, a, c, b.w).rate});
    }
    // The same closing as in TableCurve: the toughness corner, then a vertical line to the upper
    // plot rate.
    curve.Append(to);
    curve.Append(Corner{to.first, upper.second});
}

void GrowthTableTableNoTemp::PlotRange(const Units& callerUnits, const RateContext* context, double R,
                                       UPair<double>& lower, UPair<double>& upper) const
{
    RangeInSet(0, R, callerUnits, context, true, lower, upper);
}

void GrowthTableTableNoTemp::PlotCurve(const Units& callerUnits, const RateContext* context, double R,
                                       const UPair<double>& lower, const UPair<double>& upper,
                                       List<UPair<double>>& curve) const
{
    CurveInSet(0, R, callerUnits, context, lower, upper, curve);
}

// ---------------------------------------------------------------- user model

void GrowthUserModel::PlotRange(const Units&, const RateContext*, double, UPair<double>& lower,
                                UPair<double>& upper) const
{
    // A fixed unit square that ignores units, context and stress ratio; PlotCurve draws its
    // diagonal.
    lower = Corner{0.0, 0.0};
    upper = Corner{1.0, 1.0};
}

void GrowthUserModel::PlotCurve(const Units&, const RateContext*, double, const UPair<double>&,
                                const UPair<double>&, List<UPair<double>>& curve) const
{
    // The list is emptied first, as in the other curve builders, so a reused list does not keep
    // earlier points.
    curve.Clear();
    curve.Append(Corner{0.0, 0.0});
    curve.Append(Corner{1.0, 1.0});
}

} // namespace ZTools
