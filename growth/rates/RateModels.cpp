/*
 * Evaluates crack growth rate laws, plots them, and reads and writes their parameters as keyword
 * text. A model keeps its parameters in its own units: a caller's stress intensity is converted on
 * the way in and the rate on the way out. FixedParamModel applies the threshold and leaves the law
 * itself to Formula, while TableModel works from rows instead. For plots, PlotRange sets the
 * corners that PlotCurve then receives. The stress-ratio corrections at the end only supply a
 * factor for a given R.
 */
#include "growth/rates/RateModels.h"

#include "growth/rates/NasgroShared.h"

#include "base/NumberText.h"
#include "records/GrowthModelErrors.h"
#include "records/HouseFormat.h"

#include <cmath>
#include <cstring>

namespace ZTools {

namespace {

// Toughness reported when Kc is unset, large enough that no practical stress intensity reaches it.
constexpr double kNoToughness = 1e50;
// Rate that TableModel reports above its last row.
constexpr double kUnstableRate = 1e50;

double PowerLaw(double C, double n, double k)
{
    return C * std::pow(k, n);
}

double Field(FileIterator& in, int index)
{
    return LeadingDouble(in.Field(index));
}

[[noreturn]] void FailFormat(const FileIterator& in)
{
    HouseFormat::Fail<CrackGrowthRate::FormatError>(in);
}

void ExpectField(FileIterator& in, int index, const char* keyword)
{
    if (in.Field(index) != keyword)
        FailFormat(in);
}

// Threshold and toughness with the "negative is unset" rule of the equation models.
double SetThreshold(double value, Units model, Units caller)
{
    // Zero counts as set, and a value that is not a number as unset. SetToughness draws the same
    // line.
    return value >= 0.0 ? model.ConvertK(value, caller) : 0.0;
}

double SetToughness(double value, Units model, Units caller)
{
    // The constant bypasses the conversion, so an unset toughness is the same number in any
    // caller's units.
    return value >= 0.0 ? model.ConvertK(value, caller) : kNoToughness;
}

// Plot corners and curve of a single power law (Paris and its crystallographic form).
double PowerPlotRange(double C, double n, double DKth, Units model, double xmax, Units caller, RatePoint& lower,
                      RatePoint& upper)
{
    const double xm = caller.ConvertK(xmax, model);
    // The laws are evaluated in model units and the results converted before rounding, so the
    // decades are those of the caller's axis. With equal units, C = 1e-10, n = 3, DKth = 5 and
    // xmax = 50, the rates 1.25e-8 and 1.25e-5 give corners at 1e-8 and 1e-4.
    lower = {model.ConvertK(DKth, caller), DecadeBelow(model.ConvertLength(PowerLaw(C, n, DKth), caller))};
    upper = {xmax, DecadeAbove(model.ConvertLength(PowerLaw(C, n, xm), caller))};
    return upper.second;
}

void PowerPlotCurve(double C, double n, double DKth, Units model, double xmax, Units caller, const RatePoint& lower,
                    const RatePoint& upper, List<RatePoint>& points)
{
    points.Clear();
    const double xm = caller.ConvertK(xmax, model);
    const double x0 = model.ConvertK(DKth, caller);
    // A power law is straight on logarithmic axes, so its two ends are enough. The first and last
    // points add the vertical strokes down to the lower corner at the threshold and up to the
    // upper corner at xmax.
    points.Append({x0, lower.second});
    points.Append({x0, model.ConvertLength(PowerLaw(C, n, DKth), caller)});
    points.Append({xmax, model.ConvertLength(PowerLaw(C, n, xm), caller)});
    points.Append({xmax, upper.second});
}

// Reads the one-line "PARIS:" form or the keyword-line form into `values`;
// `keys` are the one-line keywords, `lineKeys` those of the keyword lines.
void ReadParisForm(FileIterator& in, const char* const* keys, const char* const* lineKeys, int count,
                   double* values)
{
    HouseFormat::NextLine<CrackGrowthRate::FormatError>(in);
    if (in.Field(0) == "PARIS:") {
        if (in.Peek() < 9)
            FailFormat(in);
        // Field 0 is the form's name, so pair i has its keyword in field 1 + 2i and its value in
        // field 2 + 2i. For i = 1 these are fields 3 and 4. The keywords are checked before a
        // value is stored.
        for (int i = 0; i < count; ++i)
            ExpectField(in, 1 + 2 * i, keys[i]);
        for (int i = 0; i < count; ++i)
            values[i] = Field(in, 2 + 2 * i);
        return;
    }
    // The line was fetched only to tell the two forms apart. It is pushed back so that the loop
    // reads the first key like the others.
    if (in.Field(0) != lineKeys[0])
        FailFormat(in);
    in.PushBackLine();
    for (int i = 0; i < count; ++i)
        values[i] = CrackGrowthRate::ReadKeyReal(in, lineKeys[i]);
}

void WriteValue(std::ostream& out, const char* text, double value)
{
    out << text;
    WriteRoundTrip(out, value);
}

// Sigmoidal rate terms without the threshold cut; c ≤ 1 is replaced by 1.001
// so that the last logarithm stays defined at and above the toughness.
double SigmoidalValue(double B, double P, double Q, double D, double r, double c)
{
    // Computes e^B · r^P · ln(r)^Q · ln(c)^D. Both ratios are used as passed in, and clamping is
    // left to the callers. At r = 1 the logarithm is 0, so a positive Q makes the rate 0 and a
    // negative one makes it infinite.
    return std::exp(B) * std::pow(r, P) * std::pow(std::log(r), Q) * std::pow(std::log(c), D);
}

} // namespace

double DecadeBelow(double y)
{
    // Truncation goes toward zero, so a negative exponent needs one step further down: 3e-5 has
    // the logarithm -4.52, which becomes -4 and then -5, giving 1e-5. For 300 the exponent 2
    // already gives 100. An exact 0.01 moves down to 0.001, and a y of 0 gives 0.
    const double t = std::trunc(std::log10(y));
    return std::pow(10.0, t < 0.0 ? t - 1.0 : t);
}

double DecadeAbove(double y)
{
    // Mirror of DecadeBelow: here the exponents from 0 up need the extra step. 300 gives 1000 and
    // 3e-5 gives 1e-4. An exact 100 moves up to 1000, but an exact 0.01 stays where it is.
    const double t = std::trunc(std::log10(y));
    return std::pow(10.0, t >= 0.0 ? t + 1.0 : t);
}

void RequireParams(const List<double>& params, int needed)
{
    // A longer list is accepted, and its surplus values are ignored by the callers here.
    if (params.Count() < needed) {
        CrackGrowthRate::DataError error;
        error.detail = String::FormatUnbounded("parameter list of %d values, %d needed", params.Count(), needed);
        throw error;
    }
}

// Adds to the end and keeps what the list already holds. The slot order is the parameter order,
// which StoreParams relies on when it assigns by position.
void FixedParamList::AppendParams(List<double>& params) const
{
    // The slots are only read here; ParamSlots is not const so that
    // StoreParams writes through the same list.
    for (const double* value : const_cast<FixedParamList*>(this)->ParamSlots())
        params.Append(*value);
}

void FixedParamList::StoreParams(const List<double>& params)
{
    const List<double*> slots = ParamSlots();
    // The length is checked before the first write, so a short list leaves the parameters as they
    // were.
    RequireParams(params, slots.Count());
    for (int i = 0; i < slots.Count(); ++i)
        *slots[i] = params[i];
    // Called after the last slot is written, so it sees the complete new set and never a mixture
    // of old and new values.
    ParamsChanged();
}

void WriteKeyLine(std::ostream& out, const char* keyword, double value)
{
    out << keyword << ' ';
    WriteRoundTrip(out, value);
    out << std::endl;
}

void FillRows(const InterpFunc& rows, ObsMixedTable& target)
{
    // Column 0 takes the stress intensity and column 1 the rate, both in the model's units.
    // ReadRows expects the same layout.
    const auto& points = rows.Points();
    target.Resize(points.Count(), 2);
    for (int i = 0; i < points.Count(); ++i) {
        target.SetReal(i, 0, points[i].first);
        target.SetReal(i, 1, points[i].second);
    }
}

void ReadRows(const ObsMixedTable& source, InterpFunc& rows)
{
    // The old points go first, so the source replaces the rows and does not add to them.
    rows.ClearPoints();
    rows.SetRangeMode(0);
    for (int i = 0; i < source.Rows(); ++i)
        rows.AddPoint(source.Real(i, 0), source.Real(i, 1));
}

void WriteRows(std::ostream& out, const InterpFunc& rows)
{
    for (const auto& row : rows.Points()) {
        out << "    ";
        WriteRoundTrip(out, row.first);
        out << ' ';
        WriteRoundTrip(out, row.second);
        out << std::endl;
    }
}

// ---- FixedParamModel -----------------------------------------------------

double FixedParamModel::Rate(double dK, Units caller, const RateContext&) const
{
    // DKth is in model units, so the conversion has to come before the comparison.
    const double k = caller.ConvertK(dK, units);
    // A negative DKth switches the cut off. With DKth = 5, a k of 4.9 gives 0 while 5 itself goes
    // to Formula. Kc is not consulted, so the formula also runs at and above the toughness.
    if (DKth >= 0.0 && k < DKth)
        return 0.0;
    return units.ConvertLength(Formula(k), caller);
}

double FixedParamModel::Threshold(Units caller, const RateContext&) const
{
    return SetThreshold(DKth, units, caller);
}

double FixedParamModel::Toughness(Units caller, const RateContext&) const
{
    return SetToughness(Kc, units, caller);
}

// ---- ParisModel ----------------------------------------------------------

ParisModel::ParisModel(Units units, double C, double n, double DKth, double Kc)
    : FixedParamModel(units, DKth, Kc), C(C), n(n)
{
}

double ParisModel::Formula(double k) const
{
    return PowerLaw(C, n, k);
}

double ParisModel::PlotRange(double xmax, Units caller, const RateContext&, RatePoint& lower, RatePoint& upper) const
{
    return PowerPlotRange(C, n, DKth, units, xmax, caller, lower, upper);
}

void ParisModel::PlotCurve(double xmax, Units caller, const RateContext&, const RatePoint& lower,
                           const RatePoint& upper, List<RatePoint>& points) const
{
    PowerPlotCurve(C, n, DKth, units, xmax, caller, lower, upper, points);
}

// Writes the one-line form that Read recognises by its first field. The units are not part of the
// text, so Read must be given the same ones.
void ParisModel::Write(std::ostream& out) const
{
    WriteValue(out, "PARIS: C: ", C);
    WriteValue(out, " n: ", n);
    WriteValue(out, " DKth: ", DKth);
    WriteValue(out, " Kc: ", Kc);
    out << std::endl;
}

std::unique_ptr<ParisModel> ParisModel::Read(FileIterator& in, Units units)
{
    static const char* const keys[] = {"C:", "n:", "DKth:", "Kc:"};
    static const char* const lineKeys[] = {"C:", "n:", "DKThresh:", "KCrit:"};
    double v[4];
    // Both forms fill v in the same order although their keywords differ: v[2] is the threshold
    // whether it came from "DKth:" or "DKThresh:".
    ReadParisForm(in, keys, lineKeys, 4, v);
    return std::make_unique<ParisModel>(units, v[0], v[1], v[2], v[3]);
}

// ---- SxAccParisModel -----------------------------------------------------

SxAccParisModel::SxAccParisModel(Units units, double C, double n, double CSX, double nSX, double DKth, double Kc)
    : FixedParamModel(units, DKth, Kc), C(C), n(n), CSX(CSX), nSX(nSX)
{
}

// CSX and nSX do not enter the rate. They are carried through the constructor, Write and Read.
double SxAccParisModel::Formula(double k) const
{
    return PowerLaw(C, n, k);
}

double SxAccParisModel::PlotRange(double xmax, Units caller, const RateContext&, RatePoint& lower,
                                  RatePoint& upper) const
{
    return PowerPlotRange(C, n, DKth, units, xmax, caller, lower, upper);
}

void SxAccParisModel::PlotCurve(double xmax, Units caller, const RateContext&, const RatePoint& lower,
                                const RatePoint& upper, List<RatePoint>& points) const
{
    PowerPlotCurve(C, n, DKth, units, xmax, caller, lower, upper, points);
}

void SxAccParisModel::Write(std::ostream& out) const
{
    WriteValue(out, "PARIS: C: ", C);
    WriteValue(out, " n: ", n);
    WriteValue(out, " CSX: ", CSX);
    WriteValue(out, " nSX: ", nSX);
    WriteValue(out, " DKth: ", DKth);
    WriteValue(out, " Kc: ", Kc);
    out << std::endl;
}

std::unique_ptr<SxAccParisModel> SxAccParisModel::Read(FileIterator& in, Units units)
{
    static const char* const keys[] = {"C:", "n:", "CSX:", "nSX:", "DKth:", "Kc:"};
    static const char* const lineKeys[] = {"C:", "n:", "CSX:", "nSX:", "DKThresh:", "KCrit:"};
    double v[6];
    ReadParisForm(in, keys, lineKeys, 6, v);
    return std::make_unique<SxAccParisModel>(units, v[0], v[1], v[2], v[3], v[4], v[5]);
}

// ---- BilinearParisModel --------------------------------------------------

BilinearParisModel::BilinearParisModel(Units units, double C1, double n1, double C2, double n2, double DKth,
                                       double Kc)
    : FixedParamModel(units, DKth, Kc), C1(C1), C2(C2), n1(n1), n2(n2), DKStar(0.0)
{
    // The crossover depends on both laws, so it can be derived only once their constants are
    // stored.
    DeriveDKStar();
}

void BilinearParisModel::DeriveDKStar()
{
    // The laws meet where C1·k^n1 = C2·k^n2, hence k = (C1/C2)^(-1/(n1 - n2)). With C1 = 1e-10, n1
    // = 4, C2 = 1e-8 and n2 = 2 this is 0.01^(-1/2) = 10, where both give 1e-6. Equal exponents
    // have no single crossing and a C2 of 0 cannot be divided by, so the threshold then serves as
    // the crossover and the second law applies above it.
    if (n1 - n2 != 0.0 && C2 != 0.0)
        DKStar = std::exp(-std::log(C1 / C2) / (n1 - n2));
    else
        DKStar = DKth;
}

double BilinearParisModel::Formula(double k) const
{
    return k <= DKStar ? PowerLaw(C1, n1, k) : PowerLaw(C2, n2, k);
}

double BilinearParisModel::PlotRange(double xmax, Units caller, const RateContext&, RatePoint& lower,
                                     RatePoint& upper) const
{
    const double xm = caller.ConvertK(xmax, units);
    const double top = xm < DKStar ? PowerLaw(C1, n1, xm) : PowerLaw(C2, n2, xm);
    lower = {units.ConvertK(DKth, caller), DecadeBelow(units.ConvertLength(PowerLaw(C1, n1, DKth), caller))};
    upper = {xmax, DecadeAbove(units.ConvertLength(top, caller))};
    return upper.second;
}

void BilinearParisModel::PlotCurve(double xmax, Units caller, const RateContext&, const RatePoint& lower,
                                   const RatePoint& upper, List<RatePoint>& points) const
{
    points.Clear();
    const double xm = caller.ConvertK(xmax, units);
    const double x0 = units.ConvertK(DKth, caller);
    points.Append({x0, lower.second});
    points.Append({x0, units.ConvertLength(PowerLaw(C1, n1, DKth), caller)});
    // The knee is drawn only if it lies within the plot. For a DKStar of 10 in equal units, an
    // xmax of 50 gives five points and an xmax of 8 gives four.
    if (xm >= DKStar)
        points.Append({units.ConvertK(DKStar, caller), units.ConvertLength(PowerLaw(C1, n1, DKStar), caller)});
    const double top = xm < DKStar ? PowerLaw(C1, n1, xm) : PowerLaw(C2, n2, xm);
    points.Append({xmax, units.ConvertLength(top, caller)});
    points.Append({xmax, upper.second});
}

void BilinearParisModel::Write(std::ostream& out) const
{
    WriteKeyLine(out, "C1:", C1);
    WriteKeyLine(out, "C2:", C2);
    WriteKeyLine(out, "n1:", n1);
    WriteKeyLine(out, "n2:", n2);
    WriteKeyLine(out, "DKStar:", DKStar);
    WriteKeyLine(out, "DKThresh:", DKth);
    WriteKeyLine(out, "KCrit:", Kc);
}

std::unique_ptr<BilinearParisModel> BilinearParisModel::Read(FileIterator& in, Units units)
{
    // The file lists both C values before both n values, whereas the constructor takes them law by
    // law. The reads must follow the order in Write.
    const double C1 = CrackGrowthRate::ReadKeyReal(in, "C1:");
    const double C2 = CrackGrowthRate::ReadKeyReal(in, "C2:");
    const double n1 = CrackGrowthRate::ReadKeyReal(in, "n1:");
    const double n2 = CrackGrowthRate::ReadKeyReal(in, "n2:");
    CrackGrowthRate::ReadKeyReal(in, "DKStar:");   // derived again
    const double DKth = CrackGrowthRate::ReadKeyReal(in, "DKThresh:");
    const double Kc = CrackGrowthRate::ReadKeyReal(in, "KCrit:");
    return std::make_unique<BilinearParisModel>(units, C1, n1, C2, n2, DKth, Kc);
}

// ---- SigmoidalModel ------------------------------------------------------

SigmoidalModel::SigmoidalModel(Units units, double B, double P, double Q, double D, double DKth, double Kc)
    : FixedParamModel(units, DKth, Kc), B(B), P(P), Q(Q), D(D)
{
}

double SigmoidalModel::Formula(double k) const
{
    // At or above the toughness Kc / k is 1 or less, and its logarithm would be 0 or negative. For
    // Kc = 100 and k = 120 the ratio 0.83 is raised to 1.001, so the rate stays defined.
    double c = Kc / k;
    if (c <= 1.0)
        c = 1.001;
    return SigmoidalValue(B, P, Q, D, k / DKth, c);
}

double SigmoidalModel::PlotRange(double xmax, Units caller, const RateContext&, RatePoint& lower,
                                 RatePoint& upper) const
{
    const double xm = caller.ConvertK(xmax, units);
    // The corner is taken just above the threshold, at r = 1.001, because ln(1) would bring the
    // rate to 0 or infinity for a nonzero Q. Neither corner is rounded to a decade.
    lower = {units.ConvertK(DKth, caller),
             units.ConvertLength(SigmoidalValue(B, P, Q, D, 1.001, Kc / DKth), caller)};
    upper = {xmax, units.ConvertLength(Formula(xm), caller)};
    return upper.second;
}

void SigmoidalModel::PlotCurve(double xmax, Units caller, const RateContext&, const RatePoint&, const RatePoint&,
                               List<RatePoint>& points) const
{
    points.Clear();
    const double xm = caller.ConvertK(xmax, units);
    // Takes 101 points at equal steps of k from the threshold to xmax, both ends included. With
    // DKth = 5 and xm = 105 the step is 1, and i = 50 falls on 55.
    for (int i = 0; i <= 100; ++i) {
        const double k = DKth + i * (xm - DKth) / 100.0;
        // Both ratios are held at 1.001 or more, which covers the first point, where k equals
        // DKth, and points at or beyond the toughness.
        const double r = std::max(1.001, k / DKth);
        const double c = std::max(1.001, Kc / k);
        points.Append({units.ConvertK(k, caller), units.ConvertLength(SigmoidalValue(B, P, Q, D, r, c), caller)});
    }
}

void SigmoidalModel::Write(std::ostream& out) const
{
    WriteKeyLine(out, "B:", B);
    WriteKeyLine(out, "D:", D);
    WriteKeyLine(out, "P:", P);
    WriteKeyLine(out, "Q:", Q);
    WriteKeyLine(out, "DKThresh:", DKth);
    WriteKeyLine(out, "KCrit:", Kc);
}

std::unique_ptr<SigmoidalModel> SigmoidalModel::Read(FileIterator& in, Units units)
{
    // The text has D second, but the constructor takes it fourth, after P and Q.
    const double B = CrackGrowthRate::ReadKeyReal(in, "B:");
    const double D = CrackGrowthRate::ReadKeyReal(in, "D:");
    const double P = CrackGrowthRate::ReadKeyReal(in, "P:");
    const double Q = CrackGrowthRate::ReadKeyReal(in, "Q:");
    const double DKth = CrackGrowthRate::ReadKeyReal(in, "DKThresh:");
    const double Kc = CrackGrowthRate::ReadKeyReal(in, "KCrit:");
    return std::make_unique<SigmoidalModel>(units, B, P, Q, D, DKth, Kc);
}

// ---- SinhModel -----------------------------------------------------------

SinhModel::SinhModel(Units units, double C1, double C2, double C3, double C4, double DKth, double Kc)
    : FixedParamModel(units, DKth, Kc), C1(C1), C2(C2), C3(C3), C4(C4)
{
}

double SinhModel::Exponent(double k) const
{
    // This is the base-10 logarithm of the rate, so k must be above 0. Where log10(k) equals -C3
    // the sinh vanishes and C4 remains: with C3 = -1 and C4 = -6, a k of 10 gives a rate of 1e-6.
    return C1 * std::sinh(C2 * (std::log10(k) + C3)) + C4;
}

double SinhModel::Formula(double k) const
{
    return std::pow(10.0, Exponent(k));
}

double SinhModel::PlotRange(double xmax, Units caller, const RateContext&, RatePoint& lower, RatePoint& upper) const
{
    const double xm = caller.ConvertK(xmax, units);
    // Equals the truncated exponent less one, so -7.3 gives -8. This rounding takes place in model
    // units before the conversion, while the upper corner is rounded after it.
    const double j = -std::trunc(-Exponent(DKth)) - 1.0;
    lower = {units.ConvertK(DKth, caller), units.ConvertLength(std::pow(10.0, j), caller)};
    upper = {xmax, DecadeAbove(units.ConvertLength(std::pow(10.0, Exponent(xm)), caller))};
    return upper.second;
}

void SinhModel::PlotCurve(double xmax, Units caller, const RateContext&, const RatePoint&, const RatePoint&,
                          List<RatePoint>& points) const
{
    points.Clear();
    const double xm = caller.ConvertK(xmax, units);
    // Same even spacing as the sigmoidal curve, but no ratios need clamping here because only the
    // logarithm of k is taken.
    for (int i = 0; i <= 100; ++i) {
        const double k = DKth + i * (xm - DKth) / 100.0;
        points.Append({units.ConvertK(k, caller), units.ConvertLength(std::pow(10.0, Exponent(k)), caller)});
    }
}

void SinhModel::Write(std::ostream& out) const
{
    WriteKeyLine(out, "C1:", C1);
    WriteKeyLine(out, "C2:", C2);
    WriteKeyLine(out, "C3:", C3);
    WriteKeyLine(out, "C4:", C4);
    WriteKeyLine(out, "DKThresh:", DKth);
    WriteKeyLine(out, "KCrit:", Kc);
}

std::unique_ptr<SinhModel> SinhModel::Read(FileIterator& in, Units units)
{
    const double C1 = CrackGrowthRate::ReadKeyReal(in, "C1:");
    const double C2 = CrackGrowthRate::ReadKeyReal(in, "C2:");
    const double C3 = CrackGrowthRate::ReadKeyReal(in, "C3:");
    const double C4 = CrackGrowthRate::ReadKeyReal(in, "C4:");
    const double DKth = CrackGrowthRate::ReadKeyReal(in, "DKThresh:");
    const double Kc = CrackGrowthRate::ReadKeyReal(in, "KCrit:");
    return std::make_unique<SinhModel>(units, C1, C2, C3, C4, DKth, Kc);
}

// ---- TableModel ----------------------------------------------------------

TableModel::TableModel(Units units, double KCrit, const List<double>& dK, const List<double>& rates)
    : FCGModel(units), KCrit(KCrit)
{
    table.SetLogX(true);
    table.SetLogY(true);
    // The shorter list decides: five stress intensities with four rates make four rows.
    for (int i = 0; i < dK.Count() && i < rates.Count(); ++i)
        table.AddPoint(dK[i], rates[i]);
}

// Written out by hand, so a member added to the class has to be copied here as well.
TableModel::TableModel(const TableModel& other) : FCGModel(other.units), KCrit(other.KCrit)
{
    table.CopyFrom(other.table);
}

// Must run before code that indexes the first or last row. PlotCurve does without it, since its
// loop simply yields no points for an empty table.
void TableModel::RequireRows() const
{
    if (table.Count() == 0)
        throw GrowthModel::GrowthModelError("rate table without rows");
}

double TableModel::Rate(double dK, Units caller, const RateContext&) const
{
    RequireRows();
    const double k = caller.ConvertK(dK, units);
    const auto& rows = table.Points();
    // The first and last rows bound the range, and both belong to it. With rows from 5 to 50, a k
    // of 4.9 gives 0, 50 is looked up, and 51 gives kUnstableRate, which is returned unconverted.
    if (k < rows[0].first)
        return 0.0;
    if (k > rows[rows.Count() - 1].first)
        return kUnstableRate;
    return units.ConvertLength(table.Value(k), caller);
}

double TableModel::Threshold(Units caller, const RateContext&) const
{
    RequireRows();
    return units.ConvertK(table.Points()[0].first, caller);
}

double TableModel::Toughness(Units caller, const RateContext&) const
{
    // Unlike the equation models, this converts KCrit whatever its sign, and it works without
    // rows.
    return units.ConvertK(KCrit, caller);
}

void TableModel::GetParams(List<double>& params) const
{
    // The rows are not parameters. They travel separately through FillTable and ReadTable.
    params.Append(KCrit);
}

void TableModel::SetParams(const List<double>& params)
{
    RequireParams(params, 1);
    KCrit = params[0];
}

void TableModel::FillTable(ObsMixedTable& target) const
{
    FillRows(table, target);
}

void TableModel::ReadTable(const ObsMixedTable& source)
{
    ReadRows(source, table);
}

double TableModel::PlotRange(double xmax, Units caller, const RateContext&, RatePoint& lower,
                             RatePoint& upper) const
{
    RequireRows();
    const auto& first = table.Points()[0];
    const double xm = caller.ConvertK(xmax, units);
    lower = {units.ConvertK(first.first, caller), units.ConvertLength(first.second, caller)};
    upper = {xmax, units.ConvertLength(table.Value(xm), caller)};
    return upper.second;
}

void TableModel::PlotCurve(double xmax, Units caller, const RateContext&, const RatePoint&, const RatePoint&,
                           List<RatePoint>& points) const
{
    points.Clear();
    const double xm = caller.ConvertK(xmax, units);
    for (const auto& row : table.Points()) {
        const double x = units.ConvertK(row.first, caller);
        // The comparison is in caller units because xmax is. The first row at or past xmax is
        // replaced by a looked-up point at xmax, which ends the curve: rows at 5, 10 and 20 with
        // an xmax of 15 give points at 5, 10 and 15. If the rows stop short of xmax, the curve
        // ends at the last row.
        if (x >= xmax) {
            points.Append({xmax, units.ConvertLength(table.Value(xm), caller)});
            return;
        }
        points.Append({x, units.ConvertLength(row.second, caller)});
    }
}

void TableModel::Write(std::ostream& out) const
{
    WriteKeyLine(out, "KCrit:", KCrit);
    // The count has to precede the rows, since Read uses it to know how many lines to take.
    out << "NUM: " << table.Count() << std::endl;
    WriteRows(out, table);
}

std::unique_ptr<TableModel> TableModel::Read(FileIterator& in, Units units)
{
    const double KCrit = CrackGrowthRate::ReadKeyReal(in, "KCrit:");
    const int count = CrackGrowthRate::ReadKeyInt(in, "NUM:");
    // Starts without rows and fills them below. A count of 0 or less gives a model that loads but
    // throws from RequireRows once a rate is asked for.
    auto model = std::make_unique<TableModel>(units, KCrit, List<double>(), List<double>());
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<CrackGrowthRate::FormatError>(in);
        if (in.Peek() < 2)
            FailFormat(in);
        model->table.AddPoint(Field(in, 0), Field(in, 1));
    }
    return model;
}

// ---- Stress-ratio corrections --------------------------------------------

double Closure::ClosureLevel(double R) const
{
    // The factor 1.0 keeps the full slope A1 for negative R. With Alpha = 2 and FlowRatio = 0 the
    // level is 0.345 at R = 0 and 0.5475 at R = 0.5.
    return NasgroOpening(R, NasgroA0(Alpha, FlowRatio), Alpha, FlowRatio, 1.0);
}

double Closure::EffectiveFactor(double R) const
{
    // R must differ from 1 because of the division. From 0 up to 1 the level is at least R, so the
    // factor does not exceed 1: the level 0.5475 at R = 0.5 gives 0.4525 / 0.5 = 0.905.
    return (1.0 - ClosureLevel(R)) / (1.0 - R);
}

void Closure::GetParams(List<double>& params) const
{
    params.Append(Alpha);
    params.Append(FlowRatio);
}

void Closure::SetParams(const List<double>& params)
{
    // Checked before either assignment, so a short list cannot change Alpha alone.
    RequireParams(params, 2);
    Alpha = params[0];
    FlowRatio = params[1];
}

void Closure::Write(std::ostream& out) const
{
    WriteKeyLine(out, "Alpha:", Alpha);
    WriteKeyLine(out, "FlowRatio:", FlowRatio);
}

std::unique_ptr<Closure> Closure::Read(FileIterator& in)
{
    const double alpha = CrackGrowthRate::ReadKeyReal(in, "Alpha:");
    const double flowRatio = CrackGrowthRate::ReadKeyReal(in, "FlowRatio:");
    return std::make_unique<Closure>(alpha, flowRatio);
}

double WalkerEquation::EffectiveFactor(double R) const
{
    const double m = R >= 0.0 ? m_pos : m_neg;
    // At R = 0, or for an exponent m of 1, the factor is 1. With m_pos = 0.5 and R = 0.75 it is
    // 0.25^(-0.5) = 2, and with m_neg = 0 and R = -1 it is 2^(-1) = 0.5.
    return std::pow(1.0 - R, m - 1.0);
}

void WalkerEquation::GetParams(List<double>& params) const
{
    params.Append(m_pos);
    params.Append(m_neg);
}

void WalkerEquation::SetParams(const List<double>& params)
{
    // A short list is accepted here, unlike in Closure: a single value changes m_pos alone, and an
    // empty list changes nothing.
    if (params.Count() >= 1)
        m_pos = params[0];
    if (params.Count() >= 2)
        m_neg = params[1];
}

void WalkerEquation::Write(std::ostream& out) const
{
    WriteValue(out, "WALKER:  m_pos: ", m_pos);
    WriteValue(out, " m_neg: ", m_neg);
    out << std::endl;
}

std::unique_ptr<WalkerEquation> WalkerEquation::Read(FileIterator& in)
{
    HouseFormat::NextLine<CrackGrowthRate::FormatError>(in);
    // Write produces this one-line form, with the values in fields 2 and 4. Any other first word
    // means one keyword per line, so the line is pushed back and read again as "m_pos:".
    if (in.Field(0) == "WALKER:") {
        if (in.Peek() < 5)
            FailFormat(in);
        ExpectField(in, 1, "m_pos:");
        ExpectField(in, 3, "m_neg:");
        return std::make_unique<WalkerEquation>(Field(in, 2), Field(in, 4));
    }
    in.PushBackLine();
    const double mPos = CrackGrowthRate::ReadKeyReal(in, "m_pos:");
    const double mNeg = CrackGrowthRate::ReadKeyReal(in, "m_neg:");
    return std::make_unique<WalkerEquation>(mPos, mNeg);
}

} // namespace ZTools
