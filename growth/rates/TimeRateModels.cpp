/*
 * Evaluates, plots, reads and writes time-based crack growth rates given by a power law, the
 * Terachi and COMET formulas or a table. A query converts K from the caller's units into the
 * model's, computes the rate there and converts it back through RateOut. For a plot, PlotRange
 * comes first, because the corners it fills in are passed on to PlotCurve. Each Read expects the
 * keywords in the order its Write puts them out, so the two have to change together. The table
 * model throws on rate, threshold and plot-range queries while it has no rows.
 */
#include "growth/rates/TimeRateModels.h"

#include "base/NumberText.h"
#include "growth/rates/GrowthEquations.h"
#include "records/GrowthModelErrors.h"
#include "records/HouseFormat.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr double kTimeNoToughness = 1e50;
constexpr double kTimeUnstableRate = 1e50;
constexpr double kGasConstant = 1.9872036;   // calories per mole and kelvin

// Sets just the temperature field, so use the word for temperature conversions only. The formulas
// need an absolute temperature because they divide by it.
Units KelvinWord()
{
    Units word;
    word.Set(Units::TemperatureField, Units::TEMP_K);
    return word;
}

[[noreturn]] void FailTimeBlock(const FileIterator& in)
{
    HouseFormat::Fail<CrackGrowthRate::FormatError>(in);
}

// Checks the field count and the keywords of a one-line block; the values sit
// after each keyword but the first (the block's own name).
void ExpectBlockLine(FileIterator& in, int first, int minFields, const char* const* keywords, int keywordCount)
{
    if (in.Peek() < first + minFields)
        FailTimeBlock(in);
    if (in.Field(first) != keywords[0])
        FailTimeBlock(in);
    // Keyword i sits at first + 2i − 1 and its value one field later. In a POWER line with first =
    // 0, "m:" is keyword 2, so it is expected in field 3 and its value is read from field 4.
    for (int i = 1; i < keywordCount; ++i)
        if (in.Field(first + 2 * i - 1) != keywords[i])
            FailTimeBlock(in);
}

double ValueAt(FileIterator& in, int index)
{
    return LeadingDouble(in.Field(index));
}

// The keyword text brings its own blanks, so successive calls build one line that Read can split
// into fields and address by position.
void WritePair(std::ostream& out, const char* keyword, double value)
{
    out << keyword;
    WriteRoundTrip(out, value);
}

// Guards the code that takes the first or last row by index, which an empty table does not have.
void RequireTimeRows(const InterpFunc& table)
{
    if (table.Count() == 0)
        throw GrowthModel::GrowthModelError("time rate table without rows");
}

} // namespace

// A rate is a length per time, so it takes both conversions. The input must be in the model's
// units; a value already in the caller's units would be converted twice.
double TimeRateModel::RateOut(double rate, Units caller) const
{
    return units.ConvertPerTime(units.ConvertLength(rate, caller), caller);
}

// Formula models start with all parameters 0 and the table model without rows, so they are meant
// to be filled in afterwards. Any kind other than 1, 2 and 4 gives nullptr, which the caller has
// to check for.
std::unique_ptr<TimeRateModel> TimeRateModel::CreateDefault(int kind, Units units)
{
    switch (kind) {
    case 1:
        return std::make_unique<PowerLawTimeModel>(units, 0.0, 0.0, 0.0, 0.0);
    case 2:
        return std::make_unique<TerachiTimeModel>(units, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    case 4:
        return std::make_unique<TimeTableModel>(units, 0.0, List<double>(), List<double>());
    default:
        return nullptr;
    }
}

// ---- Power law and Terachi share their plots -------------------------------

namespace {

// Plot range of a model whose curve starts at its threshold, or at Kc/1000
// when the threshold is exactly 0.
template <class Model>
double ThresholdPlotRange(const Model& model, Units units, Units caller, const RateContext& context,
                          RatePoint& lower, RatePoint& upper, double Kth, double Kc)
{
    // With Kth = 0 and Kc = 100 the plot starts at 0.1; a start at 0 would have no place on a
    // logarithmic axis.
    const double k0 = Kth == 0.0 ? Kc / 1000.0 : Kth;
    // The model is asked in its own units, so k goes in unconverted and the rate is converted just
    // once, here.
    auto rateOut = [&](double k) {
        return units.ConvertPerTime(units.ConvertLength(model.Rate(k, units, context), caller), caller);
    };
    lower = {units.ConvertK(k0, caller), DecadeBelow(rateOut(k0))};
    upper = {units.ConvertK(Kc, caller), DecadeAbove(rateOut(Kc))};
    return upper.second;
}

// The start point, 101 points from the start s to Kc, and the top corner.
template <class Model>
void CurveFrom(const Model& model, Units units, Units caller, const RateContext& context, double s,
               double Kc, const RatePoint& upper, List<RatePoint>& points)
{
    auto rateOut = [&](double k) {
        return units.ConvertPerTime(units.ConvertLength(model.Rate(k, units, context), caller), caller);
    };
    for (int i = 0; i <= 100; ++i) {
        // The spacing is even in K, not in log K: s = 10 and Kc = 110 give 10, 11, 12 and so on up
        // to 110. Dividing after the multiplication by i lets the last step span the whole range.
        const double k = s + i * (Kc - s) / 100.0;
        points.Append({units.ConvertK(k, caller), rateOut(k)});
    }
    // Repeats Kc at the height of the upper corner, which draws the vertical line of unstable
    // growth at the toughness.
    points.Append({units.ConvertK(Kc, caller), upper.second});
}

template <class Model>
void ThresholdPlotCurve(const Model& model, Units units, Units caller, const RateContext& context,
                        const RatePoint& lower, const RatePoint& upper, List<RatePoint>& points, double Kth,
                        double Kc)
{
    points.Clear();
    auto rateOut = [&](double k) {
        return units.ConvertPerTime(units.ConvertLength(model.Rate(k, units, context), caller), caller);
    };
    double s;
    // Two points at the same x draw the vertical rise from the bottom of the plot to the rate at
    // the threshold. CurveFrom then begins at s again, so that point is in the list twice.
    if (Kth != 0.0) {
        const double x = units.ConvertK(Kth, caller);
        points.Append({x, lower.second});
        s = Kth;
        points.Append({x, rateOut(s)});
    } else {
        // Without a threshold the curve starts at a round decade of the caller's units, not at the
        // Kc/1000 used for the lower corner. x0 is therefore in the caller's units, and s is the
        // same K brought back to the model's units for Rate and CurveFrom.
        const double x0 = DecadeAbove(units.ConvertK(Kc / 1000.0, caller));
        s = caller.ConvertK(x0, units);
        points.Append({x0, rateOut(s)});
    }
    CurveFrom(model, units, caller, context, s, Kc, upper, points);
}

} // namespace

// ---- FixedTimeModel -------------------------------------------------------

double FixedTimeModel::Rate(double K, Units caller, const RateContext& context) const
{
    // The caller's units go along to Formula as well, because it converts the temperature and
    // yield stress of the context from them.
    return RateOut(Formula(caller.ConvertK(K, units), caller, context), caller);
}

double FixedTimeModel::Threshold(Units caller) const
{
    return Kth >= 0.0 ? units.ConvertK(Kth, caller) : 0.0;
}

double FixedTimeModel::Toughness(Units caller) const
{
    return Kc >= 0.0 ? units.ConvertK(Kc, caller) : kTimeNoToughness;
}

// ---- PowerLawTimeModel ----------------------------------------------------

PowerLawTimeModel::PowerLawTimeModel(Units units, double A, double m, double Kth, double Kc)
    : FixedTimeModel(units, Kth, Kc), A(A), m(m)
{
}

double PowerLawTimeModel::Formula(double k, Units, const RateContext&) const
{
    // The cut excludes the threshold itself: with Kth = 10, k = 9.9 gives 0 and k = 10 gives
    // A·10^m. A negative Kth switches the cut off.
    if (Kth >= 0.0 && k < Kth)
        return 0.0;
    return A * std::pow(k, m);
}

double PowerLawTimeModel::PlotRange(Units caller, const RateContext& context, RatePoint& lower,
                                    RatePoint& upper) const
{
    return ThresholdPlotRange(*this, units, caller, context, lower, upper, Kth, Kc);
}

void PowerLawTimeModel::PlotCurve(Units caller, const RateContext& context, const RatePoint& lower,
                                  const RatePoint& upper, List<RatePoint>& points) const
{
    ThresholdPlotCurve(*this, units, caller, context, lower, upper, points, Kth, Kc);
}

void PowerLawTimeModel::Write(std::ostream& out) const
{
    WritePair(out, "POWER: A: ", A);
    WritePair(out, " m: ", m);
    WritePair(out, " Kth: ", Kth);
    WritePair(out, " Kc: ", Kc);
    out << std::endl;
}

std::unique_ptr<PowerLawTimeModel> PowerLawTimeModel::Read(FileIterator& in, Units units, int first)
{
    static const char* const keywords[] = {"POWER:", "A:", "m:", "Kth:", "Kc:"};
    ExpectBlockLine(in, first, 9, keywords, 5);
    return std::make_unique<PowerLawTimeModel>(units, ValueAt(in, first + 2), ValueAt(in, first + 4),
                                               ValueAt(in, first + 6), ValueAt(in, first + 8));
}

// ---- TerachiTimeModel -----------------------------------------------------

TerachiTimeModel::TerachiTimeModel(Units units, double A, double m, double n, double Q, double Kth, double Kc,
                                   double YS)
    : FixedTimeModel(units, Kth, Kc), A(A), m(m), n(n), Q(Q), YS(YS)
{
}

// Builds the form with a yield-strength table. The −1 in YS marks it, and Write and Read go by
// that sign to decide whether table rows follow the line. If the lists differ in length, the
// surplus entries are dropped.
TerachiTimeModel::TerachiTimeModel(Units units, double A, double m, double n, double Q, double Kth, double Kc,
                                   const List<double>& abscissae, const List<double>& yieldStrengths)
    : FixedTimeModel(units, Kth, Kc), A(A), m(m), n(n), Q(Q), YS(-1.0)
{
    for (int i = 0; i < abscissae.Count() && i < yieldStrengths.Count(); ++i)
        yieldTable.AddPoint(abscissae[i], yieldStrengths[i]);
}

// Copies member by member and fills the table through CopyFrom, so a member added to the class has
// to be added here too or copies lose it.
TerachiTimeModel::TerachiTimeModel(const TerachiTimeModel& other)
    : FixedTimeModel(other.units, other.Kth, other.Kc), A(other.A), m(other.m), n(other.n), Q(other.Q), YS(other.YS)
{
    yieldTable.CopyFrom(other.yieldTable);
}

double TerachiTimeModel::Formula(double k, Units caller, const RateContext& context) const
{
    const double T = caller.ConvertTemperature(context.temperature, KelvinWord());
    const double sigma = caller.ConvertStress(context.yieldStress, units);
    // Q is in calories per mole to match the gas constant. With Q = 20000 and T = 600 the exponent
    // is −20000/(1.9872036·600), about −16.8, and the factor about 5.2e-8. The stress sigma is the
    // one from the context, in the model's units.
    return A * std::pow(sigma, m) * std::pow(k, n) * std::exp(-Q / (kGasConstant * T));
}

void TerachiTimeModel::FillTable(ObsMixedTable& table) const
{
    FillRows(yieldTable, table);
}

void TerachiTimeModel::ReadTable(const ObsMixedTable& table)
{
    ReadRows(table, yieldTable);
}

double TerachiTimeModel::PlotRange(Units caller, const RateContext& context, RatePoint& lower,
                                   RatePoint& upper) const
{
    return ThresholdPlotRange(*this, units, caller, context, lower, upper, Kth, Kc);
}

void TerachiTimeModel::PlotCurve(Units caller, const RateContext& context, const RatePoint& lower,
                                 const RatePoint& upper, List<RatePoint>& points) const
{
    ThresholdPlotCurve(*this, units, caller, context, lower, upper, points, Kth, Kc);
}

void TerachiTimeModel::Write(std::ostream& out) const
{
    WritePair(out, "TERACHI: A: ", A);
    WritePair(out, " m: ", m);
    WritePair(out, " n: ", n);
    WritePair(out, " Q: ", Q);
    WritePair(out, " Kth: ", Kth);
    WritePair(out, " Kc: ", Kc);
    WritePair(out, " YS: ", YS);
    out << std::endl;
    // The same sign test decides in Read whether a "NUMYS:" line is expected, so the row count is
    // written even when it is 0.
    if (YS < 0.0) {
        out << "NUMYS: " << yieldTable.Count() << std::endl;
        WriteRows(out, yieldTable);
    }
}

std::unique_ptr<TerachiTimeModel> TerachiTimeModel::Read(FileIterator& in, Units units, int first)
{
    static const char* const keywords[] = {"TERACHI:", "A:", "m:", "n:", "Q:", "Kth:", "Kc:", "YS:"};
    ExpectBlockLine(in, first, 13, keywords, 8);
    double v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = ValueAt(in, first + 2 + 2 * i);
    // A value of 0 or more ends the block on this line. "YS: -1" instead calls for a "NUMYS: 2"
    // line, say, and then two lines with one abscissa and strength each.
    if (v[6] >= 0.0)
        return std::make_unique<TerachiTimeModel>(units, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    HouseFormat::NextLine<CrackGrowthRate::FormatError>(in);
    if (in.Peek() < 2 || in.Field(0) != "NUMYS:")
        FailTimeBlock(in);
    const int count = LeadingInt(in.Field(1));
    List<double> abscissae, strengths;
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<CrackGrowthRate::FormatError>(in);
        if (in.Peek() < 2)
            FailTimeBlock(in);
        abscissae.Append(ValueAt(in, 0));
        strengths.Append(ValueAt(in, 1));
    }
    return std::make_unique<TerachiTimeModel>(units, v[0], v[1], v[2], v[3], v[4], v[5], abscissae, strengths);
}

// ---- CometTimeModel -------------------------------------------------------

CometTimeModel::CometTimeModel(Units units, double n, double A, double B, double Tth, double Tb, double Kc)
    : FixedTimeModel(units, -1.0, Kc), n(n), A(A), B(B), Tth(Tth), Tb(Tb)
{
    // Has to run after the members are set, since it reads them. The base class was given the
    // threshold −1, so Threshold answers 0 for this model.
    DeriveBlend();
}

void CometTimeModel::DeriveBlend()
{
    // The editable COMET equation solves the same blend; its temperatures are
    // taken in kelvin here.
    CometBaseModel equation;
    equation.units = KelvinWord();
    List<double> params{n, A, B, Tth, Tb, Kc};
    equation.CompleteParams(0.0, 0.0, params);
    // The list goes in with six values, and the blend constants are picked up behind them at
    // positions 6 and 7. They depend on the other parameters, so a change to any of those needs
    // this derivation again before Coefficient is used.
    E = params[6];
    F = params[7];
}

double CometTimeModel::Coefficient(double T) const
{
    // Tb is the width of the blend range, not a temperature on its own. With Tth = 700 and Tb =
    // 100, 690 K gives 0, 750 K gives E·50^F, and 800 K already takes the exponential law
    // A·exp(−B/800).
    if (T < Tth)
        return 0.0;
    if (T < Tth + Tb)
        return E * std::pow(T - Tth, F);
    return A * std::exp(-B / T);
}

double CometTimeModel::Formula(double k, Units caller, const RateContext& context) const
{
    // A negative base with a fractional exponent would make pow return NaN, so negative K counts
    // as no growth.
    if (k < 0.0)
        return 0.0;
    const double T = caller.ConvertTemperature(context.temperature, KelvinWord());
    return Coefficient(T) * std::pow(k, n);
}

double CometTimeModel::PlotRange(Units caller, const RateContext& context, RatePoint& lower, RatePoint& upper) const
{
    // This model has no threshold to start from, so the range always begins at a thousandth of the
    // toughness.
    const double k0 = Kc / 1000.0;
    lower = {units.ConvertK(k0, caller), DecadeBelow(RateOut(Rate(k0, units, context), caller))};
    upper = {units.ConvertK(Kc, caller), DecadeAbove(RateOut(Rate(Kc, units, context), caller))};
    return upper.second;
}

void CometTimeModel::PlotCurve(Units caller, const RateContext& context, const RatePoint&, const RatePoint& upper,
                               List<RatePoint>& points) const
{
    points.Clear();
    // Follows the zero-threshold branch of ThresholdPlotCurve: a start at a decade in the caller's
    // units, converted back to the model's units for the evaluation. The lower corner is not
    // needed, as there is no vertical rise to draw.
    const double x0 = DecadeAbove(units.ConvertK(Kc / 1000.0, caller));
    const double s = caller.ConvertK(x0, units);
    points.Append({x0, RateOut(Rate(s, units, context), caller)});
    CurveFrom(*this, units, caller, context, s, Kc, upper, points);
}

void CometTimeModel::Write(std::ostream& out) const
{
    WritePair(out, "COMET: n: ", n);
    WritePair(out, " A: ", A);
    WritePair(out, " B: ", B);
    WritePair(out, " Tth: ", Tth);
    WritePair(out, " Tb: ", Tb);
    WritePair(out, " Kc: ", Kc);
    // Ends with a blank instead of a line end, so whatever is written next continues on the same
    // line.
    out << ' ';
}

std::unique_ptr<CometTimeModel> CometTimeModel::Read(FileIterator& in, Units units, int first)
{
    static const char* const keywords[] = {"COMET:", "n:", "A:", "B:", "Tth:", "Tb:", "Kc:"};
    ExpectBlockLine(in, first, 11, keywords, 7);
    double v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = ValueAt(in, first + 2 + 2 * i);
    return std::make_unique<CometTimeModel>(units, v[0], v[1], v[2], v[3], v[4], v[5]);
}

// ---- TimeTableModel -------------------------------------------------------

TimeTableModel::TimeTableModel(Units units, double Kc, const List<double>& K, const List<double>& rates)
    : TimeRateModel(units), Kc(Kc)
{
    // Both axes are logarithmic, so K values and rates have to be positive to have a place in the
    // table.
    table.SetLogX(true);
    table.SetLogY(true);
    for (int i = 0; i < K.Count() && i < rates.Count(); ++i)
        table.AddPoint(K[i], rates[i]);
}

TimeTableModel::TimeTableModel(const TimeTableModel& other) : TimeRateModel(other.units), Kc(other.Kc)
{
    table.CopyFrom(other.table);
}

void TimeTableModel::RequireRows() const
{
    RequireTimeRows(table);
}

double TimeTableModel::Rate(double K, Units caller, const RateContext&) const
{
    RequireRows();
    const double k = caller.ConvertK(K, units);
    const auto& rows = table.Points();
    // The comparisons are made in the model's units and leave the end rows inside. For rows from K
    // = 10 to 80, 9 gives 0, 80 gives an interpolated rate and 81 gives 1e50. That last value
    // marks unstable growth and skips the unit conversion; Kc plays no part here.
    if (k < rows[0].first)
        return 0.0;
    if (k > rows[rows.Count() - 1].first)
        return kTimeUnstableRate;
    return RateOut(table.Value(k), caller);
}

double TimeTableModel::Threshold(Units caller) const
{
    RequireRows();
    return units.ConvertK(table.Points()[0].first, caller);
}

double TimeTableModel::Toughness(Units caller) const
{
    return units.ConvertK(Kc, caller);
}

void TimeTableModel::GetParams(List<double>& params) const
{
    // Only the toughness counts as a parameter; the rows travel through FillTable and ReadTable.
    params.Append(Kc);
}

void TimeTableModel::SetParams(const List<double>& params)
{
    // The check comes before the assignment, so a list that is too short throws and leaves Kc as
    // it was.
    RequireParams(params, 1);
    Kc = params[0];
}

void TimeTableModel::FillTable(ObsMixedTable& target) const
{
    FillRows(table, target);
}

void TimeTableModel::ReadTable(const ObsMixedTable& source)
{
    ReadRows(source, table);
}

double TimeTableModel::PlotRange(Units caller, const RateContext&, RatePoint& lower, RatePoint& upper) const
{
    RequireRows();
    const auto& first = table.Points()[0];
    // These corners are the exact first row and the table's value at Kc, not rounded to decades as
    // in the formula models. They come straight from the table, so the 0 and 1e50 limits of Rate
    // do not apply.
    lower = {units.ConvertK(first.first, caller), RateOut(first.second, caller)};
    upper = {units.ConvertK(Kc, caller), RateOut(table.Value(Kc), caller)};
    return upper.second;
}

void TimeTableModel::PlotCurve(Units caller, const RateContext&, const RatePoint&, const RatePoint&,
                               List<RatePoint>& points) const
{
    points.Clear();
    for (const auto& row : table.Points()) {
        // The first row at or beyond Kc is replaced by a point at Kc itself, and the curve ends
        // there. Rows at 10, 20 and 40 with Kc = 30 give points at 10, 20 and 30. If no row
        // reaches Kc, the curve ends at the last row.
        if (row.first >= Kc) {
            points.Append({units.ConvertK(Kc, caller), RateOut(table.Value(Kc), caller)});
            return;
        }
        points.Append({units.ConvertK(row.first, caller), RateOut(row.second, caller)});
    }
}

void TimeTableModel::Write(std::ostream& out) const
{
    WritePair(out, "T_TABLE: Kc: ", Kc);
    out << " num: " << table.Count() << std::endl;
    out << "   ";
    const auto& rows = table.Points();
    for (int i = 0; i < rows.Count(); ++i) {
        // Starts a new line before rows 5, 10 and so on; 12 rows fill lines of 5, 5 and 2 pairs.
        if (i % 5 == 0) {
            if (i > 0)
                out << std::endl;
            out << "   ";
        }
        out << ' ';
        WriteRoundTrip(out, rows[i].first);
        out << ' ';
        WriteRoundTrip(out, rows[i].second);
    }
    out << std::endl;
}

std::unique_ptr<TimeTableModel> TimeTableModel::Read(FileIterator& in, Units units, int first)
{
    // The field count is tested first, so the keyword tests and the count in field first + 4 stay
    // within the line.
    if (in.Peek() < first + 5 || in.Field(first) != "T_TABLE:" || in.Field(first + 1) != "Kc:" ||
        in.Field(first + 3) != "num:")
        FailTimeBlock(in);
    const double Kc = ValueAt(in, first + 2);
    const int count = LeadingInt(in.Field(first + 4));
    auto model = std::make_unique<TimeTableModel>(units, Kc, List<double>(), List<double>());
    int rows = 0;
    // Counts rows, not lines: with "num: 7", a line of five pairs and one of two end the loop. A
    // count of 0 or less reads no further line and leaves the table empty.
    while (rows < count) {
        HouseFormat::NextLine<CrackGrowthRate::FormatError>(in);
        // A line is taken whole, so a last line may bring more rows than counted.
        for (int field = 0; field < in.Peek(); field += 2) {
            const double K = ValueAt(in, field);
            model->table.AddPoint(K, ValueAt(in, field + 1));
            ++rows;
        }
    }
    return model;
}

} // namespace ZTools
