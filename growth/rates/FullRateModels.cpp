/*
 * Answers growth-rate queries, meaning rate, threshold, toughness and plot data for a
 * stress-intensity range ΔK and stress ratio R, through several models behind one interface. The
 * closed-form model and the two NASGRO wrappers convert the query into their own units, evaluate
 * there and convert the result back. PairedModel turns ΔK into an effective range with a ratio
 * model and hands it to a rate model, while RTableModel holds one rate model per stress ratio and
 * blends the two around R. These two pass the caller's units on to the models they own. A
 * stress-ratio table from CreateDefault starts empty, so it needs SetNumEntries and its entry data
 * before any query.
 */
#include "growth/rates/FullRateModels.h"

#include "records/GrowthModelErrors.h"
#include "records/HouseFormat.h"

#include <cmath>
#include <iostream>

namespace ZTools {

namespace {

// Returned as it stands, without unit conversion, so a caller sees the same number whatever units
// it asked in.
constexpr double kFullUnstableRate = 1e50;
constexpr double kFullNoToughness = 1e50;

// Lets the public methods accept null conditions while the inner models take a reference. The
// fallback is static, so the returned reference stays valid after the call.
const RateContext& ConditionsOf(const RateContext* conditions)
{
    static const RateContext none;
    return conditions != nullptr ? *conditions : none;
}

// The crack length of the query in the model's units, or −1 (no small-crack
// term) when the conditions carry none.
double CrackLengthOf(const RateContext* conditions, Units caller, Units model)
{
    if (conditions == nullptr || (conditions->flags & RateContext::HAS_CRACK_LENGTH) == 0)
        return -1.0;
    return caller.ConvertLength(conditions->crackLength, model);
}

void Stub(const char* text)
{
    std::cerr << text << std::endl;
}

// The 101 points from 1.001·threshold to 0.999·Kc·(1 − R) of an equation model;
// `rateAt` gives the rate in the caller's units at a ΔK in the caller's units.
template <class RateAt>
void EquationPlot(double thresholdK, double toughnessK, double R, RateAt rateAt, RatePoint* lower, RatePoint* upper,
                  List<RatePoint>* points)
{
    // Both ends stop 0.1 % short of the limits, since a rate equation can vanish at the threshold
    // and diverge where Kmax reaches the toughness. With a threshold of 2, a toughness of 100 and
    // R = 0.5, the range runs from 2.002 to 49.95, as the factor (1 − R) turns a Kmax into a ΔK.
    const double low = 1.001 * thresholdK;
    const double high = 0.999 * toughnessK * (1.0 - R);
    // Only `lower` is tested, so a caller passes both ends or neither.
    if (lower != nullptr) {
        *lower = {low, rateAt(low)};
        *upper = {high, rateAt(high)};
    }
    if (points != nullptr) {
        points->Clear();
        for (int i = 0; i <= 100; ++i) {
            // The points are evenly spaced in ΔK, not in its logarithm. Index 0 gives `low` and
            // index 100 gives `high`, to rounding.
            const double k = low + i * ((high - low) / 100.0);
            points->Append({k, rateAt(k)});
        }
    }
}

// ΔK and the crack length go into the model's units before the record is evaluated, and the rate
// comes back in the caller's. It is a template so that the handler names the UnstableGrowth type
// of the record at hand; that exception becomes a very large finite rate, and other exceptions
// pass through.
template <class Record>
double NasgroRate(Record& record, Units model, double dK, double R, Units caller, const RateContext* conditions)
{
    const double k = caller.ConvertK(dK, model);
    try {
        return model.ConvertLength(record.DadN(k, R, CrackLengthOf(conditions, caller, model)), caller);
    } catch (const typename Record::UnstableGrowth&) {
        return kFullUnstableRate;
    }
}

// Plot data of a NASGRO record: no small-crack term, every value from the model's units.
template <class Record>
void NasgroPlot(Record& record, double toughness, Units model, double R, Units caller, RatePoint* lower,
                RatePoint* upper, List<RatePoint>* points)
{
    EquationPlot(
        model.ConvertK(record.Threshold(R, -1.0), caller), model.ConvertK(toughness, caller), R,
        [&](double k) { return model.ConvertLength(record.DadN(caller.ConvertK(k, model), R, -1.0), caller); },
        lower, upper, points);
}

// Gives a rate model with zero parameters, to be filled in later, or null for a kind it doesn't
// build. Kinds 6 and 7 are among those, because they bring their own stress-ratio dependence and
// CreateDefault handles them first.
std::unique_ptr<FCGModel> DefaultRateModel(int kind, Units units, bool withCrystallographic)
{
    switch (kind) {
    case 1:
        return std::make_unique<ParisModel>(units, 0.0, 0.0, 0.0, 0.0);
    case 2:
        return std::make_unique<BilinearParisModel>(units, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    case 3:
        return std::make_unique<SigmoidalModel>(units, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    case 4:
        return std::make_unique<SinhModel>(units, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    case 8:
        // The caller decides whether this kind is on offer: CreateDefault asks for it,
        // SetNumEntries does not and gets null.
        if (withCrystallographic)
            return std::make_unique<SxAccParisModel>(units, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        return nullptr;
    case 9:
        return std::make_unique<TableModel>(units, 0.0, List<double>(), List<double>());
    default:
        return nullptr;
    }
}

// Builds a record from its numbers alone and resets its four text fields, so no label or
// description survives a change of parameters. The parameter order is that of the tagged list in
// Nasgro4Wrapper::GetParams without its leading tag.
Nasgro4 FreshNasgro4(double UTS, double Yield, double K1e, double K1c, double Ak, double Bk, double a0,
                     double KthRatio, double C, double n, double p, double q, double DK1, double Cth, double Cth_m,
                     double alpha, double SmaxRatio, double alpha_th, double SmaxRatio_th, double Fth_p,
                     double Fth_m, double DK1f, std::int32_t Kc_opt, std::int32_t Cth_opt,
                     std::int32_t ThreshFanOption, bool SuppressClosure, double Thickness, double C2)
{
    Nasgro4 record(UTS, Yield, K1e, K1c, Ak, Bk, a0, KthRatio, C, n, p, q, DK1, Cth, Cth_m, alpha, SmaxRatio,
                   alpha_th, SmaxRatio_th, Fth_p, Fth_m, DK1f, Kc_opt, Cth_opt, ThreshFanOption, SuppressClosure,
                   Thickness, C2, -1.0);
    record.Label = String();
    record.MatIDfull = String();
    record.Description4 = String();
    record.DetailedDescription = String();
    return record;
}

} // namespace

// ---- Builder ---------------------------------------------------------------

std::unique_ptr<GrowthRateModel> GrowthRateModel::CreateDefault(int rateKind, int ratioKind, Units units)
{
    // These two kinds are decided before the ratio kind is looked at, so `ratioKind` has no effect
    // on them, not even when it is unknown.
    if (rateKind == 6)
        return std::make_unique<Nasgro3Wrapper>(units);
    if (rateKind == 7)
        return std::make_unique<Nasgro4Wrapper>(units);
    if (ratioKind == 3) {
        // The model built here is thrown away; it only checks that the rate kind exists. The kind
        // isn't stored in the table, so SetNumEntries has to be given it again.
        if (DefaultRateModel(rateKind, units, true) == nullptr)
            return nullptr;
        return std::make_unique<RTableModel>(units);
    }
    std::unique_ptr<SRModel> ratio;
    switch (ratioKind) {
    case 0:
        ratio = std::make_unique<SRModel>();
        break;
    case 1:
        ratio = std::make_unique<WalkerEquation>(0.0, 0.0);
        break;
    case 2:
        ratio = std::make_unique<Closure>(0.0, 0.0);
        break;
    default:
        return nullptr;
    }
    auto rate = DefaultRateModel(rateKind, units, true);
    if (rate == nullptr)
        return nullptr;
    // Reached only with both halves present, which PairedModel relies on: its constructor reads
    // the units from the rate model, and its methods use both pointers without a check.
    return std::make_unique<PairedModel>(std::move(rate), std::move(ratio));
}

// ---- ModHartmanSchijveModel ------------------------------------------------

ModHartmanSchijveModel::ModHartmanSchijveModel(Units units, double D, double P, double DKThresh, double KCrit)
    : GrowthRateModel(units), D(D), P(P), DKThresh(DKThresh), KCrit(KCrit)
{
}

// The range above the threshold is divided by √(1 − Kmax/KCrit), with Kmax = ΔK/(1 − R), and
// raised to P, so growth speeds up as Kmax nears KCrit. With P = 2, DKThresh = 2, KCrit = 100, R =
// 0.5 and ΔK = 12, Kmax is 24, s is 0.76 and the rate is D · 100/0.76, about 131.6 D.
double ModHartmanSchijveModel::Rate(double dK, double R, Units caller, const RateContext*) const
{
    const double k = caller.ConvertK(dK, units);
    // Below the threshold the rate is exactly zero. Returning here also keeps a negative base out
    // of pow, which gives NaN for a non-integer P.
    if (DKThresh >= 0.0 && k < DKThresh)
        return 0.0;
    const double s = 1.0 - (k / (1.0 - R)) / KCrit;
    return units.ConvertLength(D * std::pow((k - DKThresh) / std::sqrt(s), P), caller);
}

// A negative DKThresh means that no threshold is set and is reported as 0. The threshold doesn't
// vary with R in this model.
double ModHartmanSchijveModel::Threshold(double, Units caller, const RateContext*) const
{
    return DKThresh >= 0.0 ? units.ConvertK(DKThresh, caller) : 0.0;
}

double ModHartmanSchijveModel::Toughness(Units caller, const RateContext*) const
{
    return KCrit >= 0.0 ? units.ConvertK(KCrit, caller) : kFullNoToughness;
}

void ModHartmanSchijveModel::GetParams(List<double>& params) const
{
    // The values are appended to what the list already holds. Their order must stay the one
    // SetParams reads by index.
    for (double value : {D, P, DKThresh, KCrit})
        params.Append(value);
}

void ModHartmanSchijveModel::SetParams(const List<double>& params)
{
    RequireParams(params, 4);
    D = params[0];
    P = params[1];
    DKThresh = params[2];
    KCrit = params[3];
}

void ModHartmanSchijveModel::SetRateTable(const ObsMixedTable&, int)
{
    Stub("SetRateTable stub");
}

void ModHartmanSchijveModel::SetRatioProps(const List<double>&)
{
    Stub("SetRatioProps stub");
}

void ModHartmanSchijveModel::PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                                       RatePoint& upper) const
{
    EquationPlot(Threshold(R, caller, conditions), Toughness(caller, conditions), R,
                 [&](double k) { return Rate(k, R, caller, conditions); }, &lower, &upper, nullptr);
}

// The two end references are left untouched; the first and last points of the curve carry the same
// ends that PlotRange returns.
void ModHartmanSchijveModel::PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint&,
                                       RatePoint&, List<RatePoint>& points) const
{
    EquationPlot(Threshold(R, caller, conditions), Toughness(caller, conditions), R,
                 [&](double k) { return Rate(k, R, caller, conditions); }, nullptr, nullptr, &points);
}

std::unique_ptr<GrowthRateModel> ModHartmanSchijveModel::Clone() const
{
    return std::make_unique<ModHartmanSchijveModel>(units, D, P, DKThresh, KCrit);
}

void ModHartmanSchijveModel::Write(std::ostream& out) const
{
    WriteKeyLine(out, "D:", D);
    WriteKeyLine(out, "P:", P);
    WriteKeyLine(out, "DKThresh:", DKThresh);
    WriteKeyLine(out, "KCrit:", KCrit);
}

// The keys are read in the order in which Write puts them out, so the two must change together.
// The units are not part of the text and come from the caller.
std::unique_ptr<ModHartmanSchijveModel> ModHartmanSchijveModel::Read(FileIterator& in, Units units)
{
    const double D = CrackGrowthRate::ReadKeyReal(in, "D:");
    const double P = CrackGrowthRate::ReadKeyReal(in, "P:");
    const double DKThresh = CrackGrowthRate::ReadKeyReal(in, "DKThresh:");
    const double KCrit = CrackGrowthRate::ReadKeyReal(in, "KCrit:");
    return std::make_unique<ModHartmanSchijveModel>(units, D, P, DKThresh, KCrit);
}

// ---- Nasgro3Wrapper ----------------------------------------------------------

Nasgro3Wrapper::Nasgro3Wrapper(Units units) : GrowthRateModel(units), params(std::make_unique<Nasgro3>())
{
    params->SetDefaults();
}

// Takes a deep copy, so later changes to the given record don't reach this model. Clone uses this
// constructor.
Nasgro3Wrapper::Nasgro3Wrapper(const Nasgro3& record, Units units)
    : GrowthRateModel(units), params(std::make_unique<Nasgro3>(record))
{
}

double Nasgro3Wrapper::Rate(double dK, double R, Units caller, const RateContext* conditions) const
{
    return NasgroRate(*params, units, dK, R, caller, conditions);
}

double Nasgro3Wrapper::Threshold(double R, Units caller, const RateContext* conditions) const
{
    return units.ConvertK(params->Threshold(R, CrackLengthOf(conditions, caller, units)), caller);
}

double Nasgro3Wrapper::Toughness(Units caller, const RateContext*) const
{
    return units.ConvertK(params->CriticalK(), caller);
}

void Nasgro3Wrapper::GetParams(List<double>& list) const
{
    // Unlike ModHartmanSchijveModel, the wrapper empties the list first, so values collected
    // earlier by the caller are lost.
    list.Clear();
    const Nasgro3& r = *params;
    for (double value : {r.UTS, r.Yield, r.K1e, r.K1c, r.Ak, r.Bk, r.a0, r.C, r.n, r.p, r.q, r.DK0, r.Cth, r.alpha,
                         r.SmaxRatio, static_cast<double>(r.Kc_opt), r.Thickness})
        list.Append(value);
}

// Takes ownership of the record. Null is ignored, which keeps `params` non-null for the other
// methods, as they dereference it unchecked.
void Nasgro3Wrapper::SetParamRecord(std::unique_ptr<Nasgro3> record)
{
    if (record != nullptr)
        params = std::move(record);
}

void Nasgro3Wrapper::SetParams(const List<double>& list)
{
    RequireParams(list, Nasgro3::ParamCount);
    // The whole record is replaced rather than updated, so fields outside the list aren't carried
    // over from the old one. The values are taken to be in this model's units; nothing is
    // converted.
    params = std::make_unique<Nasgro3>(Nasgro3::FromParamList(list));
    params->Label = String();
}

void Nasgro3Wrapper::PlotRange(double R, Units caller, const RateContext*, RatePoint& lower, RatePoint& upper) const
{
    NasgroPlot(*params, params->CriticalK(), units, R, caller, &lower, &upper, nullptr);
}

void Nasgro3Wrapper::PlotCurve(double R, Units caller, const RateContext*, RatePoint&, RatePoint&,
                               List<RatePoint>& points) const
{
    NasgroPlot(*params, params->CriticalK(), units, R, caller, nullptr, nullptr, &points);
}

std::unique_ptr<GrowthRateModel> Nasgro3Wrapper::Clone() const
{
    return std::make_unique<Nasgro3Wrapper>(*params, units);
}

void Nasgro3Wrapper::Write(std::ostream& out) const
{
    params->WriteBody(out);
}

// ---- Nasgro4Wrapper ----------------------------------------------------------

Nasgro4Wrapper::Nasgro4Wrapper(Units units) : GrowthRateModel(units)
{
    Nasgro4 d;
    d.SetDefaults();
    // The defaults pass through FreshNasgro4, which drops the texts that came with them; the label
    // alone is put back afterwards.
    params = std::make_unique<Nasgro4>(FreshNasgro4(
        d.UTS, d.Yield, d.K1e, d.K1c, d.Ak, d.Bk, d.a0, d.KthRatio, d.C, d.n, d.p, d.q, d.DK1, d.Cth, d.Cth_m,
        d.alpha, d.SmaxRatio, d.alpha_th, d.SmaxRatio_th, d.Fth_p, d.Fth_m, d.DK1f, d.Kc_opt, d.Cth_opt,
        d.ThreshFanOption, d.SuppressClosure, d.Thickness, d.C2));
    params->Label = d.Label;
}

Nasgro4Wrapper::Nasgro4Wrapper(const Nasgro4& record, Units units)
    : GrowthRateModel(units), params(std::make_unique<Nasgro4>(record))
{
}

double Nasgro4Wrapper::Rate(double dK, double R, Units caller, const RateContext* conditions) const
{
    return NasgroRate(*params, units, dK, R, caller, conditions);
}

double Nasgro4Wrapper::Threshold(double R, Units caller, const RateContext* conditions) const
{
    return units.ConvertK(params->Threshold(R, CrackLengthOf(conditions, caller, units)), caller);
}

double Nasgro4Wrapper::Toughness(Units caller, const RateContext*) const
{
    return units.ConvertK(params->KcLimit(), caller);
}

// Writes 29 values: the tag −8, then 28 parameters. SetParams recognises this layout by its
// negative first value, so the tag must stay in front. Options and the closure switch travel as
// doubles, the switch as 1 or 0.
void Nasgro4Wrapper::GetParams(List<double>& list) const
{
    list.Clear();
    const Nasgro4& r = *params;
    for (double value : {-8.0, r.UTS, r.Yield, r.K1e, r.K1c, r.Ak, r.Bk, r.a0, r.KthRatio, r.C, r.n, r.p, r.q, r.DK1,
                         r.Cth, r.Cth_m, r.alpha, r.SmaxRatio, r.alpha_th, r.SmaxRatio_th, r.Fth_p, r.Fth_m, r.DK1f,
                         static_cast<double>(r.Kc_opt), static_cast<double>(r.Cth_opt),
                         static_cast<double>(r.ThreshFanOption), r.SuppressClosure ? 1.0 : 0.0, r.Thickness, r.C2})
        list.Append(value);
}

void Nasgro4Wrapper::SetParamRecord(std::unique_ptr<Nasgro4> record)
{
    if (record != nullptr)
        params = std::move(record);
}

// Accepts two layouts and tells them apart by the sign of the first value. A negative one is a tag
// and announces the 29-value list of GetParams; otherwise the list is the 19-value form that
// starts directly with UTS.
void Nasgro4Wrapper::SetParams(const List<double>& list)
{
    RequireParams(list, 1);
    const double first = list[0];
    if (first < 0.0) {
        // The fraction of the tag is ignored, so −8 and −8.4 both pass. Under any other negative
        // tag the record stays as it was, with no error.
        if (std::trunc(-first) != 8.0)
            return;
        RequireParams(list, 29);
        const auto& v = list;
        params = std::make_unique<Nasgro4>(FreshNasgro4(
            v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15], v[16],
            v[17], v[18], v[19], v[20], v[21], v[22], NasgroOption(v[23]), NasgroOption(v[24]), NasgroOption(v[25]),
            NasgroOption(v[26]) != 0, v[27], v[28]));
        return;
    }
    // The short form lacks nine parameters, which are filled in here: alpha_th and SmaxRatio_th
    // repeat alpha and SmaxRatio, Fth_p repeats Cth and DK1f repeats DK1. Cth_m and Fth_m become
    // 0.1, the threshold fan option 0, closure suppression off and C2 1. Kc_opt therefore sits at
    // index 16 here, but at 23 in the tagged form.
    RequireParams(list, 19);
    const auto& v = list;
    // UTS, Yield, K1e, K1c, Ak, Bk, a0, KthRatio, C, n, p, q, DK1, Cth, alpha, SmaxRatio, Kc_opt, Cth_opt, Thickness
    params = std::make_unique<Nasgro4>(FreshNasgro4(
        v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], 0.1, v[14], v[15],
        v[14], v[15], v[13], 0.1, v[12], NasgroOption(v[16]), NasgroOption(v[17]), 0, false, v[18], 1.0));
}

void Nasgro4Wrapper::SetRateTable(const ObsMixedTable&, int)
{
    Stub("SetRateProps stub");
}

void Nasgro4Wrapper::SetRatioProps(const List<double>&)
{
    Stub("SetRateProps stub");
}

void Nasgro4Wrapper::PlotRange(double R, Units caller, const RateContext*, RatePoint& lower, RatePoint& upper) const
{
    NasgroPlot(*params, params->KcLimit(), units, R, caller, &lower, &upper, nullptr);
}

void Nasgro4Wrapper::PlotCurve(double R, Units caller, const RateContext*, RatePoint&, RatePoint&,
                               List<RatePoint>& points) const
{
    NasgroPlot(*params, params->KcLimit(), units, R, caller, nullptr, nullptr, &points);
}

std::unique_ptr<GrowthRateModel> Nasgro4Wrapper::Clone() const
{
    return std::make_unique<Nasgro4Wrapper>(*params, units);
}

void Nasgro4Wrapper::Write(std::ostream& out) const
{
    params->WriteBody(out);
}

void Nasgro4Wrapper::Assign(const Nasgro4Wrapper& other)
{
    // On self-assignment there is nothing to copy. Otherwise the record is duplicated, so the two
    // wrappers never share one.
    if (this != &other)
        params = std::make_unique<Nasgro4>(*other.params);
}

// ---- PairedModel -------------------------------------------------------------

PairedModel::PairedModel(std::unique_ptr<FCGModel> rate, std::unique_ptr<SRModel> ratio)
    : GrowthRateModel(rate->UnitsWord()), rateModel(std::move(rate)), ratioModel(std::move(ratio))
{
}

PairedModel::~PairedModel()
{
    ratioModel.reset();
    rateModel.reset();
}

// The toughness is compared with Kmax, not with the effective range, so fracture is judged on the
// applied load. With ΔK = 30 and R = 0.5, Kmax is 60, and a toughness of 50 gives the unstable
// rate. Below that limit the ratio model folds R into ΔK, and the rate model sees only the result.
double PairedModel::Rate(double dK, double R, Units caller, const RateContext* conditions) const
{
    const RateContext& context = ConditionsOf(conditions);
    const double Kmax = dK / (1.0 - R);
    if (Kmax >= rateModel->Toughness(caller, context))
        return kFullUnstableRate;
    return rateModel->Rate(ratioModel->EffectiveDK(dK, R), caller, context);
}

// The rate model's threshold is an effective range; dividing by the factor for R gives the applied
// one. An effective threshold of 3 with a factor of 0.6 is an applied ΔK of 5.
double PairedModel::Threshold(double R, Units caller, const RateContext* conditions) const
{
    return rateModel->Threshold(caller, ConditionsOf(conditions)) / ratioModel->EffectiveFactor(R);
}

double PairedModel::Toughness(Units caller, const RateContext* conditions) const
{
    return rateModel->Toughness(caller, ConditionsOf(conditions));
}

void PairedModel::GetParams(List<double>& params) const
{
    rateModel->GetParams(params);
    ratioModel->GetParams(params);
}

void PairedModel::PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                            RatePoint& upper) const
{
    const RateContext& context = ConditionsOf(conditions);
    const double f = ratioModel->EffectiveFactor(R);
    const double Kc = rateModel->Toughness(caller, context);
    // (1 − R)·Kc is the applied ΔK at which Kmax reaches the toughness, and f carries it onto the
    // rate model's effective axis. For Kc = 100, R = 0.5 and f = 0.8 the limit passed is 40, and
    // dividing by f brings an end at 40 back to an applied 50. The rates need no scaling.
    rateModel->PlotRange((1.0 - R) * Kc * f, caller, context, lower, upper);
    lower.first /= f;
    upper.first /= f;
}

void PairedModel::PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                            RatePoint& upper, List<RatePoint>& points) const
{
    const RateContext& context = ConditionsOf(conditions);
    const double f = ratioModel->EffectiveFactor(R);
    const double Kc = rateModel->Toughness(caller, context);
    rateModel->PlotCurve((1.0 - R) * Kc * f, caller, context, lower, upper, points);
    // Only the abscissa moves from effective back to applied ΔK; the growth rate at each point
    // stays the same.
    for (auto& point : points)
        point.first /= f;
}

std::unique_ptr<GrowthRateModel> PairedModel::Clone() const
{
    return std::make_unique<PairedModel>(rateModel->Clone(), ratioModel->Clone());
}

void PairedModel::Write(std::ostream& out) const
{
    rateModel->Write(out);
    ratioModel->Write(out);
}

// ---- RTableModel -------------------------------------------------------------

RTableModel::RTableModel(Units units, EntryList list) : GrowthRateModel(units), entries(std::move(list)) {}

// The checked way to an entry's model: an empty table or an entry with a null model raises an
// error here instead of being dereferenced by the callers.
const FCGModel& RTableModel::Model(int index) const
{
    if (entries.Count() == 0)
        throw GrowthModel::GrowthModelError("stress-ratio table without entries");
    const auto& model = entries[index].second;
    if (model == nullptr)
        throw GrowthModel::GrowthModelError(String::Format("stress-ratio table entry %d without a model", index));
    return *model;
}

FCGModel& RTableModel::Model(int index)
{
    // The const version does the checks, so they exist once. Casting const away is valid because
    // this overload runs on a non-const table.
    return const_cast<FCGModel&>(static_cast<const RTableModel*>(this)->Model(index));
}

// Finds the entries around R and the weight w of the upper one. It needs ratios in ascending
// order. A negative `hi` in the result tells callers to use entry `lo` alone, which happens
// outside the table's range, where the end entry holds without extrapolation, and on an exact
// match.
RTableModel::Bracket RTableModel::Find(double R) const
{
    if (entries.Count() == 0)
        throw GrowthModel::GrowthModelError("stress-ratio table without entries");
    const int n = entries.Count();
    auto ratio = [this](int i) { return entries[i].first; };
    Bracket bracket;
    if (R <= ratio(0))
        return bracket;
    if (R >= ratio(n - 1)) {
        bracket.lo = n - 1;
        return bracket;
    }
    // Throughout the search ratio(lo) < R < ratio(hi), so the divisors below are positive even
    // when the table repeats a ratio. With ratios 0, 0.1, 0.5, 0.7 and R = 0.4, mid = 1 moves lo
    // to 1, then mid = 2 moves hi to 2. The two are now neighbours, and w = 0.3/0.4 = 0.75.
    int lo = 0;
    int hi = n - 1;
    // Each step halves [lo, hi]; the bound only guards against entries out of order.
    for (int step = 0; step < 64; ++step) {
        const int mid = (lo + hi) / 2;
        if (R > ratio(mid)) {
            if (hi == mid + 1)
                return {mid, hi, (R - ratio(mid)) / (ratio(hi) - ratio(mid))};
            lo = mid;
        } else if (R < ratio(mid)) {
            hi = mid;
            if (hi == lo + 1)
                return {lo, hi, (R - ratio(lo)) / (ratio(hi) - ratio(lo))};
        } else {
            bracket.lo = mid;
            return bracket;
        }
    }
    throw GrowthModel::GrowthModelError("stress-ratio table entries out of order");
}

double RTableModel::Rate(double dK, double R, Units caller, const RateContext* conditions) const
{
    const RateContext& context = ConditionsOf(conditions);
    const Bracket b = Find(R);
    if (b.hi < 0)
        return Model(b.lo).Rate(dK, caller, context);
    // The blend is linear in the rate itself, not in its logarithm. With w = 0.75, rates of 1e-6
    // at the lower entry and 3e-6 at the upper one give 2.5e-6.
    return b.w * Model(b.hi).Rate(dK, caller, context) + (1.0 - b.w) * Model(b.lo).Rate(dK, caller, context);
}

double RTableModel::Threshold(double R, Units caller, const RateContext* conditions) const
{
    const RateContext& context = ConditionsOf(conditions);
    const Bracket b = Find(R);
    if (b.hi < 0)
        return Model(b.lo).Threshold(caller, context);
    return b.w * Model(b.hi).Threshold(caller, context) + (1.0 - b.w) * Model(b.lo).Threshold(caller, context);
}

// The first entry speaks for the whole table, whatever R is. Both plot methods take their upper ΔK
// limit from it.
double RTableModel::Toughness(Units caller, const RateContext* conditions) const
{
    return Model(0).Toughness(caller, ConditionsOf(conditions));
}

void RTableModel::Refresh()
{
    // Entries without a model are skipped here, whereas the queries raise an error on them.
    for (auto& entry : entries)
        if (entry.second != nullptr)
            entry.second->Refresh();
}

void RTableModel::GetEntryParams(List<double>& params, int index) const
{
    Model(index).GetParams(params);
    // The stress ratio goes last, which is where SetEntryParams expects it.
    params.Append(entries[index].first);
}

void RTableModel::FillEntryTable(ObsMixedTable& table, int index) const
{
    Model(index).FillTable(table);
}

// Writes one row per entry: the stress ratio, then the entry's own table if it has rows, then its
// parameters.
void RTableModel::FillTable(ObsMixedTable& table) const
{
    List<double> scratch;
    MixedTable scratchTable;
    for (int i = 0; i < entries.Count(); ++i) {
        scratch.Clear();
        const FCGModel& model = Model(i);
        model.GetParams(scratch);
        model.FillTable(scratchTable);
        const bool hasRows = scratchTable.Rows() > 0;
        // Entry 0 fixes the number of columns, so the layout relies on the other entries having
        // the same parameter count and the same kind of content. With 4 parameters and a nested
        // table the width is 4 + 1 + 1 = 6.
        if (i == 0)
            table.Resize(entries.Count(), scratch.Count() + 1 + (hasRows ? 1 : 0));
        table.SetReal(i, 0, entries[i].first);
        int start = 1;
        if (hasRows) {
            table.SetTable(i, 1, scratchTable);
            start = 2;
        }
        for (int j = 0; j < scratch.Count(); ++j)
            table.SetReal(i, start + j, scratch[j]);
    }
}

void RTableModel::SetEntryParams(const List<double>& params, int index)
{
    FCGModel& model = Model(index);
    List<double> current;
    model.GetParams(current);
    // The required length comes from the model's present parameters plus one for the stress ratio.
    // It is checked before anything is changed.
    RequireParams(params, current.Count() + 1);
    model.SetParams(params);
    // Entries are not sorted after a change of ratio; whoever sets them must keep them ascending
    // for Find.
    entries[index].first = params[params.Count() - 1];
}

void RTableModel::SetRateTable(const ObsMixedTable& table, int index)
{
    Model(index).ReadTable(table);
}

// Shrinking drops entries from the end and growing appends default ones; the entries that remain
// keep their data, even if `rateKind` differs from theirs. A count of zero or less empties the
// table, after which queries raise an error.
void RTableModel::SetNumEntries(int count, int rateKind)
{
    if (count <= 0) {
        entries.Clear();
        return;
    }
    while (entries.Count() > count)
        entries.RemoveLast();
    // New entries start at R = 1, which keeps the order ascending as long as the existing ratios
    // don't exceed 1. For a kind DefaultRateModel doesn't build, the entry holds a null model.
    while (entries.Count() < count)
        entries.Append(Entry{1.0, DefaultRateModel(rateKind, units, false)});
}

void RTableModel::PlotRange(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                            RatePoint& upper) const
{
    const RateContext& context = ConditionsOf(conditions);
    // Both neighbours are plotted up to this same ΔK, so their ends can be blended like with like.
    const double xmax = Toughness(caller, conditions) * (1.0 - R);
    const Bracket b = Find(R);
    if (b.hi < 0) {
        Model(b.lo).PlotRange(xmax, caller, context, lower, upper);
        return;
    }
    RatePoint lowerLo, upperLo, lowerHi, upperHi;
    Model(b.lo).PlotRange(xmax, caller, context, lowerLo, upperLo);
    Model(b.hi).PlotRange(xmax, caller, context, lowerHi, upperHi);
    auto blend = [&b](const RatePoint& atLo, const RatePoint& atHi) {
        // ΔK and rate are both interpolated, each with the weight that Rate uses.
        return RatePoint{(1.0 - b.w) * atLo.first + b.w * atHi.first, (1.0 - b.w) * atLo.second + b.w * atHi.second};
    };
    lower = blend(lowerLo, lowerHi);
    upper = blend(upperLo, upperHi);
}

void RTableModel::PlotCurve(double R, Units caller, const RateContext* conditions, RatePoint& lower,
                            RatePoint& upper, List<RatePoint>& points) const
{
    const RateContext& context = ConditionsOf(conditions);
    const double xmax = Toughness(caller, conditions) * (1.0 - R);
    const Bracket b = Find(R);
    if (b.hi < 0) {
        Model(b.lo).PlotCurve(xmax, caller, context, lower, upper, points);
        return;
    }
    RatePoint lowerLo, upperLo, lowerHi, upperHi;
    List<RatePoint> curveLo, curveHi;
    // PlotRange comes first so that the ends handed to PlotCurve are already filled.
    Model(b.lo).PlotRange(xmax, caller, context, lowerLo, upperLo);
    Model(b.lo).PlotCurve(xmax, caller, context, lowerLo, upperLo, curveLo);
    Model(b.hi).PlotRange(xmax, caller, context, lowerHi, upperHi);
    Model(b.hi).PlotCurve(xmax, caller, context, lowerHi, upperHi, curveHi);
    points.Clear();
    // The curves are blended point by point by index, not at equal ΔK, so a longer curve is cut to
    // the length of the shorter one.
    const int count = std::min(curveLo.Count(), curveHi.Count());
    for (int i = 0; i < count; ++i)
        points.Append({b.w * curveHi[i].first + (1.0 - b.w) * curveLo[i].first,
                       (1.0 - b.w) * curveLo[i].second + b.w * curveHi[i].second});
}

std::unique_ptr<GrowthRateModel> RTableModel::Clone() const
{
    auto copy = std::make_unique<RTableModel>(units);
    copy->Assign(*this);
    return copy;
}

void RTableModel::Assign(const RTableModel& other)
{
    if (this == &other)
        return;
    // The copies are collected aside and moved in at the end, so if cloning a model throws, this
    // table keeps its old entries. Entries without a model are copied as such.
    EntryList copies;
    for (const auto& entry : other.entries)
        copies.Append(Entry{entry.first, entry.second != nullptr ? entry.second->Clone() : nullptr});
    entries = std::move(copies);
}

// The count comes first because Read uses it to know how many entries follow. An entry without a
// model leaves only its R line.
void RTableModel::Write(std::ostream& out) const
{
    out << "NUM_R: " << entries.Count() << std::endl;
    for (const auto& entry : entries) {
        WriteKeyLine(out, "R:", entry.first);
        if (entry.second != nullptr)
            entry.second->Write(out);
    }
}

std::unique_ptr<RTableModel> RTableModel::Read(FileIterator& in, Units units)
{
    const int count = CrackGrowthRate::ReadKeyInt(in, "NUM_R:");
    EntryList entries;
    for (int i = 0; i < count; ++i) {
        const double R = CrackGrowthRate::ReadKeyReal(in, "R:");
        // Each entry is read as a TableModel, directly after its R line.
        entries.Append(Entry{R, TableModel::Read(in, units)});
    }
    return std::make_unique<RTableModel>(units, std::move(entries));
}

} // namespace ZTools
