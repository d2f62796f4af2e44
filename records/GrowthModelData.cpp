/*
 * Evaluates crack growth rates from parameter sets or tables ordered by temperature and stress
 * ratio, and stores, reads and writes those sets. A query first brackets the temperature and
 * ratio, then evaluates a set: the load is compared with the threshold and toughness points, and
 * the equation or table is asked for a rate only between them. Sets are held in the model's units,
 * while queries and results use the caller's. Limit points are remembered per thread, and
 * CyclesRateRun keeps a further copy for a run of similar queries. Base-class methods that a
 * derived model should replace report the call on the error stream and return a neutral result.
 */
#include "records/CrackGrowthRate.h"
#include "base/ExceptBase.h"
#include "base/NumberText.h"
#include "records/GrowthModelErrors.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <typeinfo>
#include <vector>

using ZTools::List;
using ZTools::String;
using ZTools::UPair;
using ZTools::GrowthModel::GrowthModelError;

namespace ZTools {

namespace {

// Null until InstallFactory is called, which Make turns into a LookupError.
GrowthModelData::Factory gFactory = nullptr;

// A value that stands for "no limit" keeps that meaning in every unit.
bool IsHuge(double value)
{
    // Tested with >= so that a value beyond the marker counts as unlimited too; KOut and RateOut
    // then return it without scaling it.
    return value >= RateResult::Huge;
}

// Where the sets of a model run out: nothing is indexed past them. This and
// the other failures of the checks every rate query makes are kept out of
// line, so that the checks themselves stay small.
[[noreturn, gnu::cold, gnu::noinline]] void MissingSet(const char* what, int i, int j)
{
    throw GrowthModelError(String::Format("growth model has no %s (%d, %d)", what, i, j));
}

[[noreturn, gnu::cold, gnu::noinline]] void NoEquation()
{
    throw GrowthModelError("growth model has no equation");
}

[[noreturn, gnu::cold, gnu::noinline]] void ShortParams(const String& keyword, int has, int needs)
{
    throw GrowthModelError(String::Format("growth model %s has %d of its %d parameters", keyword.CStr(), has, needs));
}

using LimitPoint = GrowthModelData::LimitPoint;
using LimitPoints = GrowthModelData::LimitPoints;

// Compares representations, not numbers: 0.0 and -0.0 differ, while a NaN equals itself when its
// bits agree. A kept result is thus reused only for exactly the inputs it came from.
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Every field bit for bit. The fields fill the struct without a gap, so its
// bytes are exactly its fields.
static_assert(sizeof(RateContext) == 2 * sizeof(std::uint32_t) + 7 * sizeof(double));

// Comparing bytes works only while the struct has no padding, whose content is undefined. The
// assertion above guards that: 2 × 4 + 7 × 8 = 64 bytes. A field added to RateContext stops the
// build until the sum is brought up to date.
bool SameContext(const RateContext& a, const RateContext& b)
{
    return std::memcmp(&a, &b, sizeof(RateContext)) == 0;
}

// The points of the last parameter set evaluated, with everything they are
// made from: the equation (object, class and units; equations hold nothing
// else), the set's values, R, the conditions, the caller's and the model's
// units and the rate type. A walk asks for them at every cycle with the same
// set and conditions; a query equal to the last one bit for bit takes them
// from here instead of from the equation.
struct KeptPoints {
    // Used for comparison only and not dereferenced, so it may outlive the equation it points to.
    // While it is null, no query matches.
    const GrowthBaseModel* equation = nullptr;
    // The address alone is not enough: after an equation is destroyed, one of another class can be
    // allocated at the same place.
    const std::type_info* equationType = nullptr;
    std::uint32_t equationUnits = 0;
    std::uint32_t modelUnits = 0;
    std::uint32_t callerUnits = 0;
    std::int32_t rateType = 0;
    double R = 0.0;
    bool hasContext = false;
    RateContext context;
    std::vector<double> params;
    LimitPoints points;

    // Tells whether the kept points belong to this query. The single-word comparisons come first
    // and the walk over the parameters last, so most differing queries are turned away cheaply.
    bool Matches(const std::type_info* type, const GrowthBaseModel& model, const GrowthModelData& data,
                 const List<double>& values, double ratio, const Units& caller, const RateContext* conditions) const
    {
        if (equation != &model || equationType != type || equationUnits != model.units.word ||
            modelUnits != data.units.word || callerUnits != caller.word || rateType != data.rateType ||
            !SameBits(R, ratio))
            return false;
        if (hasContext != (conditions != nullptr) || (conditions != nullptr && !SameContext(context, *conditions)))
            return false;
        const int n = values.Count();
        if (params.size() != static_cast<std::size_t>(n))
            return false;
        const double* value = values.begin();
        for (int i = 0; i < n; ++i) {
            if (!SameBits(params[static_cast<std::size_t>(i)], value[i]))
                return false;
        }
        return true;
    }

    // Makes this query the new key and drops both points, which EvaluateWithPoints then computes
    // when it needs them. Parameters and conditions are copied rather than referenced, so a later
    // change made in place to a set shows up as a mismatch.
    void Keep(const std::type_info* type, const GrowthBaseModel& model, const GrowthModelData& data,
              const List<double>& values, double ratio, const Units& caller, const RateContext* conditions)
    {
        equation = &model;
        equationType = type;
        equationUnits = model.units.word;
        modelUnits = data.units.word;
        callerUnits = caller.word;
        rateType = data.rateType;
        R = ratio;
        hasContext = conditions != nullptr;
        context = conditions != nullptr ? *conditions : RateContext{};
        params.assign(values.begin(), values.end());
        points = LimitPoints{};
    }
};

// The threshold or toughness point (K, rate) of a parameter set in the equation's units.
UPair<double> EquationPoint(const GrowthBaseModel& model, bool toughness, double R, bool withPlanes,
                            const SlipPlaneData* planes, const List<double>& params, const RateContext* context)
{
    // Start at zero so that both have a defined value even if an equation leaves one of them
    // unset.
    double K = 0.0;
    double rate = 0.0;
    if (withPlanes && toughness)
        model.ToughnessPointEx(R, planes, params, context, K, rate);
    else if (withPlanes)
        model.ThresholdPointEx(R, planes, params, context, K, rate);
    else if (toughness)
        model.ToughnessPoint(R, params, context, K, rate);
    else
        model.ThresholdPoint(R, params, context, K, rate);
    return {K, rate};
}

// One per rate type, so that the cycle and hold queries of a walk keep
// theirs side by side; one per thread.
thread_local KeptPoints keptPoints[2];

// Returns the thread's slot for this rate type, re-keyed when the query differs. The reference is
// good only until the next differing query of the same rate type on this thread, which empties the
// slot; a caller that needs the points for longer has to copy them, as CyclesRateRun does.
LimitPoints& KeptLimitPoints(const GrowthModelData& data, const GrowthBaseModel& model, const List<double>& params,
                             double R, const Units& callerUnits, const RateContext* context)
{
    KeptPoints& kept = keptPoints[data.rateType == GrowthModelData::TIME ? 1 : 0];
    const std::type_info* type = &typeid(model);
    if (!kept.Matches(type, model, data, params, R, callerUnits, context))
        kept.Keep(type, model, data, params, R, callerUnits, context);
    return kept.points;
}

// Prints and returns instead of throwing, so the caller goes on with the neutral result that
// follows the call.
void ReportBaseCall(const char* text)
{
    std::cerr << text << std::endl;
}

// One description line as written in the stream form: a line without a field
// would be skipped by the reader, so it is written as "...".
String StreamDescriptionLine(const String& line)
{
    return line.SplitWhitespace().Count() == 0 ? String("...") : line;
}

} // namespace

// ---------------------------------------------------------------- GrowthBaseModel

void GrowthBaseModel::CompleteParams(double, double, List<double>&) const {}

// The three slip-plane forms here drop the planes and forward to the plain forms. An equation that
// ignores slip planes therefore implements only the plain ones.
void GrowthBaseModel::ThresholdPointEx(double R, const SlipPlaneData*, const List<double>& params,
                                       const RateContext* context, double& K, double& rate) const
{
    ThresholdPoint(R, params, context, K, rate);
}

void GrowthBaseModel::ToughnessPointEx(double R, const SlipPlaneData*, const List<double>& params,
                                       const RateContext* context, double& K, double& rate) const
{
    ToughnessPoint(R, params, context, K, rate);
}

double GrowthBaseModel::RateEx(double K, double R, const SlipPlaneData*, const List<double>& params,
                               const Units* callerUnits, const RateContext* context) const
{
    return Rate(K, R, params, callerUnits, context);
}

List<double> GrowthBaseModel::InterpolateParams(double, double, bool, const List<double>&,
                                                const List<double>&) const
{
    ReportBaseCall("Interpolate Params Error");
    return List<double>();
}

List<double> GrowthBaseModel::RShiftParams(double, double, const List<double>&) const
{
    ReportBaseCall("R Shift Params Error");
    return List<double>();
}

List<UPair<double>> GrowthBaseModel::RShiftTable(double, double, const List<UPair<double>>&) const
{
    ReportBaseCall("R Shift Table Error");
    return List<UPair<double>>();
}

RateResult GrowthBaseModel::InterpolateTemp(double, double, const Units&, double, const List<double>&,
                                            const List<double>&) const
{
    ReportBaseCall("Interpolate Temp Error");
    RateResult result;
    // Set explicitly so that the fallback does not pass for a rate found in range.
    result.status = RateResult::BELOW_THRESHOLD;
    return result;
}

// ---------------------------------------------------------------- GrowthRatioModel

double GrowthRatioModel::GetShiftFactor(double, const List<double>&) const
{
    ReportBaseCall("GetShiftFactor error");
    return 0.0;
}

// ---------------------------------------------------------------- GrowthModelData

const char* GrowthModelData::RatioKeywordOf(int ratioCode)
{
    // A code outside 0 to 3 yields an empty keyword, not an error.
    switch (ratioCode) {
    case 0: return "NONE";
    case 1: return "WALKER";
    case 2: return "CLOSURE";
    case 3: return "TABLE";
    default: return "";
    }
}

void GrowthModelData::InstallFactory(Factory factory)
{
    gFactory = factory;
}

std::unique_ptr<GrowthModelData> GrowthModelData::Make(int rateType, int equationCode, int ratioCode,
                                                       int temperatureCode, int ratioCapped, int temperatureCapped)
{
    // A program that forgot the start-up call would otherwise refuse every
    // growth model as a bad line.
    if (gFactory == nullptr)
        throw LookupError("no growth models are installed: the program must call InstallGrowthModels() at start-up");
    return gFactory(rateType, equationCode, ratioCode, temperatureCode, ratioCapped, temperatureCapped);
}

// The equation and ratio model are cloned here because CopyFrom leaves those two pointers alone.
// The copy therefore shares no model object with the source.
GrowthModelData::GrowthModelData(const GrowthModelData& other)
    : equation(other.equation ? other.equation->Clone() : nullptr),
      ratioModel(other.ratioModel ? other.ratioModel->Clone() : nullptr)
{
    CopyFrom(other);
}

GrowthModelData::~GrowthModelData()
{
    // Releases the ratio model before the equation, whatever order the members are declared in.
    ratioModel.reset();
    equation.reset();
}

RateResult GrowthModelData::RateEx(double dK, double R, const SlipPlaneData*, const Units& callerUnits,
                                   const RateContext* context) const
{
    return Rate(dK, R, callerUnits, context);
}

RateResult GrowthModelData::Rate(double, double, const Units&, const RateContext*) const
{
    ReportBaseCall("GrowthModelData::Rate error");
    RateResult result;
    result.status = RateResult::BELOW_THRESHOLD;
    return result;
}

double GrowthModelData::Threshold(double, const Units&, const RateContext*) const
{
    // With this 0 and the Huge of Toughness, the fallback limits shut out no positive load.
    ReportBaseCall("GrowthModelData::Threshold error");
    return 0.0;
}

double GrowthModelData::Toughness(double, const Units&, const RateContext*) const
{
    ReportBaseCall("GrowthModelData::Toughness error");
    return RateResult::Huge;
}

bool GrowthModelData::UsesSlipPlanes() const
{
    return equation && equation->UsesSlipPlanes();
}

int GrowthModelData::RatioCode() const
{
    return ratioModel ? ratioModel->Kind() : 0;
}

int GrowthModelData::ModelForm() const
{
    return 1;
}

// Selects the ratio line in KindLines: 1 writes the ratio keyword, 2 writes TABLE with an optional
// CAPPED, and any other value writes NONE.
int GrowthModelData::RatioForm() const
{
    return 0;
}

void GrowthModelData::PlotRange(const Units&, const RateContext*, double, UPair<double>& lower,
                                UPair<double>& upper) const
{
    ReportBaseCall("GrowthModelData::PlotRange error");
    lower = UPair<double>{0.0, 0.0};
    upper = UPair<double>{0.0, 0.0};
}

void GrowthModelData::PlotCurve(const Units&, const RateContext*, double, const UPair<double>&,
                                const UPair<double>&, List<UPair<double>>& curve) const
{
    ReportBaseCall("GrowthModelData::PlotCurve error");
    curve.Clear();
}

void GrowthModelData::ReadBody(ZTools::FileIterator&)
{
    ReportBaseCall("GrowthModelData::ReadBody error");
}

void GrowthModelData::WriteBody(std::ostream&, const String&) const
{
    ReportBaseCall("GrowthModelData::WriteBody error");
}

void GrowthModelData::ReadBodyLines(int&, const List<String>&)
{
    ReportBaseCall("GrowthModelData::ReadBodyLines error");
}

void GrowthModelData::WriteBodyLines(List<String>&) const
{
    ReportBaseCall("GrowthModelData::WriteBodyLines error");
}

namespace {

const char* TemperatureWord(int code)
{
    switch (code) {
    case GrowthModelData::INTERPOLATE: return "INTERPOLATE";
    case GrowthModelData::CLOSEST: return "CLOSEST";
    case GrowthModelData::NEXT_HIGHEST: return "NEXT_HIGHEST";
    default: return "TEMP_NONE";
    }
}

// The kind lines of a block, without indentation.
List<String> KindLines(const GrowthModelData& model)
{
    // Gives five lines for a cycles part and four for a time part, which has no ratio line.
    // ReadBlock and ReadBlockLines start at the title line; what the lines before it say reaches
    // them as arguments.
    const char* prefix = model.rateType == GrowthModelData::TIME ? "TIME_" : "CYCLES_";
    List<String> lines;
    lines.Append(String::Format("%sRATE_TYPE: %s", prefix, model.equationKeyword.CStr()));
    if (model.rateType != GrowthModelData::TIME) {
        switch (model.RatioForm()) {
        case 1:
            lines.Append(String::Format("CYCLES_RATIO_TYPE: %s", model.ratioKeyword.CStr()));
            break;
        case 2:
            lines.Append(model.ratioCapped == 1 ? "CYCLES_RATIO_TYPE: TABLE CAPPED" : "CYCLES_RATIO_TYPE: TABLE");
            break;
        default:
            lines.Append("CYCLES_RATIO_TYPE: NONE");
            break;
        }
    }
    String temperature = String::Format("%sTEMP_INTERP: %s", prefix, TemperatureWord(model.temperatureCode));
    // The word is added only for INTERPOLATE, which is also the only mode in which
    // BracketTemperature looks at its capped argument.
    if (model.temperatureCode == GrowthModelData::INTERPOLATE && model.temperatureCapped == 1)
        temperature += " CAPPED";
    lines.Append(temperature);
    lines.Append(String::Format("%sTITLE: %s", prefix, model.title.CStr()));
    // The count tells the readers how many of the following lines are description and where the
    // units line comes.
    lines.Append(String::Format("%sDESCRIPTION: %d", prefix, model.description.Count()));
    return lines;
}

} // namespace

void GrowthModelData::WriteBlock(std::ostream& out, const String& prefix) const
{
    const List<String> lines = KindLines(*this);
    for (int i = 0; i < lines.Count(); ++i)
        out << prefix.CStr() << lines[i].CStr() << '\n';
    // Description lines go out without the prefix, unlike the header lines around them, because
    // ReadBlock stores each of them as the line it gets.
    for (int i = 0; i < description.Count(); ++i)
        out << StreamDescriptionLine(description[i]).CStr() << '\n';
    out << prefix.CStr() << (rateType == TIME ? "TIME_" : "CYCLES_") << "PROP_UNITS: ";
    units.WriteCompact(out);
    WriteBody(out, prefix);
}

// Uses the same order as WriteBlock, which the line reader depends on, but adds no prefix and
// keeps blank description lines as they are.
void GrowthModelData::WriteBlockLines(List<String>& lines) const
{
    lines.AppendAll(KindLines(*this));
    lines.AppendAll(description);
    lines.Append(String::Format("%sPROP_UNITS: %s", rateType == TIME ? "TIME_" : "CYCLES_",
                                units.ToString().CStr()));
    WriteBodyLines(lines);
}

namespace {

// A header keyword follows the part's prefix ("CYCLES_" or "TIME_"), whose
// characters are not examined.
bool HeaderKeyword(const String& field, int prefixLength, const char* keyword)
{
    // The length test keeps the offset inside the text. For a cycles part, "CYCLES_TITLE:" loses
    // seven characters and leaves "TITLE:"; a field of seven characters or fewer is rejected
    // before it is cut.
    return field.Length() > prefixLength && String(field.CStr() + prefixLength) == keyword;
}

int PrefixLength(int rateKind)
{
    // The lengths of "TIME_" and "CYCLES_".
    return rateKind == GrowthModelData::TIME ? 5 : 7;
}

} // namespace

// Reads from the title line on and takes the codes from the caller. The order is fixed: the units
// must be known before the body is read, and the description count decides where the units line is
// looked for.
void GrowthModelData::ReadBlock(ZTools::FileIterator& in, int rateKind, int, int ratioCode, int temperature)
{
    using HouseFormat::Fail;
    rateType = rateKind;
    ratioKeyword = RatioKeywordOf(ratioCode);
    temperatureCode = temperature;
    const int prefix = PrefixLength(rateKind);
    HouseFormat::NextLine<FormatError>(in);
    if (!HeaderKeyword(in.Field(0), prefix, "TITLE:"))
        Fail<FormatError>(in);
    title = in.RestOfLine();
    HouseFormat::NextLine<FormatError>(in);
    if (in.Peek() < 2 || !HeaderKeyword(in.Field(0), prefix, "DESCRIPTION:"))
        Fail<FormatError>(in);
    const int count = ZTools::LeadingInt(in.Field(1));
    description.Clear();
    // A count of zero or less takes no lines. One that is too large swallows the units line and
    // what follows, so the section fails at the keyword check or at the end of the input.
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<FormatError>(in);
        description.Append(String(in.Line()));
    }
    HouseFormat::NextLine<FormatError>(in);
    if (!HeaderKeyword(in.Field(0), prefix, "PROP_UNITS:"))
        Fail<FormatError>(in);
    units.ReadCompact(in, 1);
    // The equation holds its own copy of the units. It must agree with the model's, because loads
    // are converted to the model's units before the equation sees them.
    if (equation)
        equation->units = units;
    ReadBody(in);
}

// The list counterpart of ReadBlock. On entry, index stands on the last line already used, since
// next advances before it returns a line. It is passed on by reference, so ReadBodyLines continues
// from the units line.
void GrowthModelData::ReadBlockLines(int& index, const List<String>& lines, int rateKind, int, int ratioCode,
                                     int temperature)
{
    auto next = [&index, &lines]() {
        if (index + 1 >= lines.Count()) {
            FormatError error;
            error.lineNumber = index + 2;
            throw error;
        }
        ++index;
        return lines[index];
    };
    auto fail = [&index]() {
        FormatError error;
        // The current line counted from one.
        error.lineNumber = index + 1;
        throw error;
    };
    rateType = rateKind;
    ratioKeyword = RatioKeywordOf(ratioCode);
    temperatureCode = temperature;
    const int prefix = PrefixLength(rateKind);
    List<String> words = next().SplitWhitespace();
    if (words.Count() < 1 || !HeaderKeyword(words[0], prefix, "TITLE:"))
        fail();
    words.RemoveAt(0);
    // Joining the words turns each run of blanks into one space, so "A   B" is stored as "A B".
    title = String::Join(words, ' ');
    words = next().SplitWhitespace();
    // The count of words is tested first because the number is taken from words[1] below.
    if (words.Count() < 2 || !HeaderKeyword(words[0], prefix, "DESCRIPTION:"))
        fail();
    const int count = ZTools::LeadingInt(words[1]);
    description.Clear();
    if (count == 1) {
        // One line carries every description line, separated by ";".
        const List<String> pieces = next().Split(';');
        for (int i = 0; i < pieces.Count(); ++i) {
            const String& piece = pieces[i];
            // Removes a single leading blank, the one that usually follows a separator, and skips
            // empty pieces. The line "a; b;;c" gives the three entries "a", "b" and "c".
            const String text = piece.Length() > 0 && piece.CStr()[0] == ' ' ? String(piece.CStr() + 1) : piece;
            if (text.Length() > 0)
                description.Append(text);
        }
    } else {
        for (int i = 0; i < count; ++i)
            description.Append(next());
    }
    // The lambda's return type drops the reference, so next yields a copy; binding it to a const
    // reference keeps that copy alive until the function ends.
    const String& unitsLine = next();
    words = unitsLine.SplitWhitespace();
    if (words.Count() < 1 || !HeaderKeyword(words[0], prefix, "PROP_UNITS:"))
        fail();
    // The length of the keyword with its prefix, colon and one blank: 5 + 11 + 1 = 17 for time and
    // 7 + 11 + 1 = 19 for cycles. The cut is made by position, so the keyword must start in the
    // first column.
    const int start = rateKind == TIME ? 17 : 19;
    units = Units();
    units.FromString(unitsLine.Length() > start ? unitsLine.CStr() + start : "");
    if (equation)
        equation->units = units;
    ReadBodyLines(index, lines);
}

List<double> GrowthModelData::Temperatures() const
{
    List<double> temperatures;
    for (int i = 0; i < temperatureSets.Count(); ++i)
        temperatures.Append(temperatureSets[i].temperature);
    return temperatures;
}

// Looks only at the first ratio set of the first temperature. The result is empty when the
// equation has no yield stress parameter or that set has no parameters.
List<UPair<double>> GrowthModelData::YieldStressProfile() const
{
    List<UPair<double>> profile;
    if (!equation || !equation->HasYieldStressParam())
        return profile;
    if (temperatureSets.Count() == 0 || temperatureSets[0].rSets.Count() == 0)
        return profile;
    const PerRParams& set = temperatureSets[0].rSets[0];
    if (set.params.Count() == 0)
        return profile;
    // The sign of this parameter chooses the source. A value of 350 gives the single point (0,
    // 350), a negative value means that the set's table holds the profile, and zero leaves the
    // profile empty.
    const double value = set.params[-1];
    if (value > 0.0)
        profile.Append(UPair<double>{0.0, value});
    else if (value < 0.0)
        profile = set.table;
    return profile;
}

int GrowthModelData::EquationKind() const
{
    // Here -1 means that there is no equation, whereas RatioCode reports a missing ratio model as
    // 0, the code of "NONE".
    return equation ? equation->Kind() : -1;
}

// Copies the data but not the equation or the ratio model. When it is used on its own, the target
// should already hold models of the same kinds, or the copied parameters will not fit them.
void GrowthModelData::CopyFrom(const GrowthModelData& other)
{
    if (this == &other)
        return;
    rateType = other.rateType;
    equationKeyword = other.equationKeyword;
    ratioKeyword = other.ratioKeyword;
    equationName = other.equationName;
    equationFormula = other.equationFormula;
    ratioModelName = other.ratioModelName;
    ratioModelFormula = other.ratioModelFormula;
    parameterNames = other.parameterNames;
    ratioParameterNames = other.ratioParameterNames;
    title = other.title;
    description = other.description;
    units = other.units;
    temperatureCode = other.temperatureCode;
    temperatureCapped = other.temperatureCapped;
    ratioCapped = other.ratioCapped;
    temperatureSets = other.temperatureSets;
    formulaLines = other.formulaLines;
}

List<double> GrowthModelData::RValues(int i) const
{
    List<double> values;
    if (i < 0 || i >= temperatureSets.Count())
        return values;
    for (int j = 0; j < temperatureSets[i].rSets.Count(); ++j)
        values.Append(temperatureSets[i].rSets[j].R);
    return values;
}

// Answers false for an index out of range, where RSet throws, so it can be asked before a set is
// known to exist. The kind must match too: parameters stored in a TABLE set do not count.
bool GrowthModelData::HasParams(int i, int j) const
{
    if (i < 0 || i >= temperatureSets.Count() || j < 0 || j >= temperatureSets[i].rSets.Count())
        return false;
    const PerRParams& set = temperatureSets[i].rSets[j];
    return set.kind == PerRParams::PARAMETERS && set.params.Count() > 0;
}

bool GrowthModelData::HasTable(int i, int j) const
{
    if (i < 0 || i >= temperatureSets.Count() || j < 0 || j >= temperatureSets[i].rSets.Count())
        return false;
    const PerRParams& set = temperatureSets[i].rSets[j];
    return set.kind == PerRParams::TABLE && set.table.Count() > 0;
}

namespace {

GrowthModelData::PerTempParams NewTemperatureSet(int ratioDataKind)
{
    GrowthModelData::PerTempParams set;
    set.ratioDataKind = ratioDataKind;
    return set;
}

GrowthModelData::PerRParams NewRSet(int kind)
{
    GrowthModelData::PerRParams set;
    set.kind = kind;
    return set;
}

// Appends stress-ratio sets of the kind until set j exists.
void GrowRSets(GrowthModelData::PerTempParams& set, int j, int kind)
{
    if (j < 0)
        MissingSet("stress-ratio set", 0, j);
    while (set.rSets.Count() <= j)
        set.rSets.Append(NewRSet(kind));
}

} // namespace

// Appends temperature sets of the ratio-data kind until set i exists (i = −1: one new set).
static GrowthModelData::PerTempParams& GrowTemperatureSets(List<GrowthModelData::PerTempParams>& sets, int& i,
                                                           int ratioDataKind)
{
    // i is changed for the caller: with two sets present, -1 becomes 2, the index of the set just
    // added. Any other negative index fails below.
    if (i == -1) {
        sets.Append(NewTemperatureSet(ratioDataKind));
        i = sets.Count() - 1;
    }
    if (i < 0)
        MissingSet("temperature set", i, 0);
    while (sets.Count() <= i)
        sets.Append(NewTemperatureSet(ratioDataKind));
    // Refers into the list, so it should not be held across a later append of temperature sets.
    return sets[i];
}

// Creates missing ratio sets but no temperature set. A ratio set that already exists keeps its
// kind, and only the added ones are marked TABLE.
List<UPair<double>>& GrowthModelData::TableAt(int i, int j)
{
    if (i < 0 || i >= temperatureSets.Count())
        MissingSet("temperature set", i, j);
    GrowRSets(temperatureSets[i], j, PerRParams::TABLE);
    return temperatureSets[i].rSets[j].table;
}

// Shrinks from the end, so the leading sets keep their data. A negative n empties the list, and
// the second loop then adds nothing.
void GrowthModelData::SetTempCount(int n)
{
    while (temperatureSets.Count() > n && temperatureSets.Count() > 0)
        temperatureSets.RemoveLast();
    while (temperatureSets.Count() < n)
        temperatureSets.Append(NewTemperatureSet(0));
}

// Adds the temperature set when it is missing, and a new one for i = -1. Ratio sets that remain
// are left unchanged.
void GrowthModelData::SetRCount(int i, int n)
{
    PerTempParams& set = GrowTemperatureSets(temperatureSets, i, 2);
    while (set.rSets.Count() > n && set.rSets.Count() > 0)
        set.rSets.RemoveLast();
    while (set.rSets.Count() < n)
        set.rSets.Append(NewRSet(PerRParams::PARAMETERS));
}

void GrowthModelData::SetTableLength(int i, int j, int n)
{
    // Only resizes a table whose sets exist; unlike SetTable, it creates none.
    if (i < 0 || i >= temperatureSets.Count() || j < 0 || j >= temperatureSets[i].rSets.Count())
        MissingSet("stress-ratio set", i, j);
    List<UPair<double>>& table = temperatureSets[i].rSets[j].table;
    while (table.Count() > n && table.Count() > 0)
        table.RemoveLast();
    // The added points are placeholders. They have to be filled in before a lookup, because
    // TableValue takes logarithms of both coordinates.
    while (table.Count() < n)
        table.Append(UPair<double>{0.0, 0.0});
}

void GrowthModelData::SetParams(int i, int j, const List<double>& params)
{
    PerTempParams& set = GrowTemperatureSets(temperatureSets, i, 0);
    GrowRSets(set, j, PerRParams::PARAMETERS);
    PerRParams& rSet = set.rSets[j];
    rSet.kind = PerRParams::PARAMETERS;
    rSet.params = params;
    // The equation works on the stored copy, not on the caller's list. It is given the temperature
    // and R the set has at this moment, so both should be in place before SetParams is called.
    if (equation)
        equation->CompleteParams(set.temperature, rSet.R, rSet.params);
}

// Leaves the set's parameters as they are. EvaluateTable needs them beside the table, since it
// gets the toughness from the equation.
void GrowthModelData::SetTable(int i, int j, const List<UPair<double>>& table)
{
    PerTempParams& set = GrowTemperatureSets(temperatureSets, i, 0);
    GrowRSets(set, j, PerRParams::TABLE);
    PerRParams& rSet = set.rSets[j];
    rSet.kind = PerRParams::TABLE;
    rSet.table = table;
}

// Rebuilds the ratio sets from scratch, which discards their parameters and tables. SetRValues is
// the one that changes R and keeps the data.
void GrowthModelData::SetRList(int i, const List<double>& values)
{
    PerTempParams& set = GrowTemperatureSets(temperatureSets, i, 2);
    set.rSets.Clear();
    for (int k = 0; k < values.Count(); ++k) {
        PerRParams rSet = NewRSet(PerRParams::PARAMETERS);
        rSet.R = values[k];
        set.rSets.Append(rSet);
    }
}

void GrowthModelData::SetRValues(int i, const List<double>& values)
{
    // Checked before anything is written, so a failure changes no set. With fewer values than
    // sets, the remaining sets keep their R.
    if (i < 0 || i >= temperatureSets.Count() || temperatureSets[i].rSets.Count() < values.Count())
        MissingSet("stress-ratio set", i, values.Count() - 1);
    for (int k = 0; k < values.Count(); ++k)
        temperatureSets[i].rSets[k].R = values[k];
}

// Discards all sets and gives each temperature one empty parameter set. SetTemperatures instead
// relabels existing sets and keeps what they hold.
void GrowthModelData::ResetTemperatures(const List<double>& temperatures)
{
    temperatureSets.Clear();
    for (int k = 0; k < temperatures.Count(); ++k) {
        PerTempParams set = NewTemperatureSet(0);
        set.temperature = temperatures[k];
        set.rSets.Append(NewRSet(PerRParams::PARAMETERS));
        temperatureSets.Append(set);
    }
}

void GrowthModelData::SetTemperatures(const List<double>& temperatures)
{
    if (temperatureSets.Count() < temperatures.Count())
        MissingSet("temperature set", temperatures.Count() - 1, 0);
    for (int k = 0; k < temperatures.Count(); ++k)
        temperatureSets[k].temperature = temperatures[k];
}

// Empties the texts, units and sets, but leaves the rate type, the temperature code, the capping
// flags, the equation and the ratio model in place.
void GrowthModelData::Clear()
{
    equationKeyword = "";
    ratioKeyword = "";
    equationName = "";
    equationFormula = "";
    ratioModelName = "";
    ratioModelFormula = "";
    parameterNames.Clear();
    ratioParameterNames.Clear();
    formulaLines.Clear();
    title = "";
    description.Clear();
    units = Units();
    temperatureSets.Clear();
}

namespace {

// The bracket of x in ascending values v(0) < ... < v(n - 1), n >= 2: the end
// pairs outside, else a binary search; an exact hit gives (k, k + 1, w 0).
template <class Value>
GrowthModelData::Bracket SearchBracket(double x, int n, Value v)
{
    GrowthModelData::Bracket bracket;
    int lo = 0;
    int hi = n - 1;
    // Outside the range the end pair is kept and w leaves 0 to 1, which makes the caller
    // extrapolate. For the values 0, 0.5 and 1, x = 1.25 gives the pair (1, 2) with w = 1.5, and x
    // = -0.1 gives (0, 1) with w = -0.2.
    if (x <= v(0)) {
        hi = 1;
    } else if (x >= v(n - 1)) {
        lo = n - 2;
    } else {
        // Keeps v(lo) < x < v(hi) until the two are neighbours. In the same values, x = 0.6 ends
        // at (1, 2) with w = 0.2.
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (x > v(mid)) {
                lo = mid;
            } else if (x < v(mid)) {
                hi = mid;
            } else {
                bracket.lo = mid;
                // In range, because mid lies strictly below hi.
                bracket.hi = mid + 1;
                return bracket;
            }
        }
    }
    bracket.lo = lo;
    bracket.hi = hi;
    const double span = v(hi) - v(lo);
    // Two equal neighbours would divide by zero; the lower one is used instead.
    bracket.w = span != 0.0 ? (x - v(lo)) / span : 0.0;
    return bracket;
}

} // namespace

// Turns a temperature into a pair of set indices and a weight, after converting it to the model's
// units. Apart from the choice by distance, the sets must be in ascending order of temperature.
GrowthModelData::Bracket GrowthModelData::BracketTemperature(double temperature, bool capped,
                                                             const Units& callerUnits) const
{
    const int n = temperatureSets.Count();
    if (n == 0)
        throw GrowthModelError("growth model has no temperature set");
    const double T = callerUnits.ConvertTemperature(temperature, units);
    auto t = [this](int k) { return temperatureSets[k].temperature; };
    Bracket bracket;
    if (n == 1)
        return bracket;
    if (temperatureCode == CLOSEST) {
        int best = 0;
        for (int k = 1; k < n; ++k) {
            // The strict comparison gives a tie to the earlier set: with sets at 20 and 120, a
            // query at 70 takes the one at 20.
            if (std::fabs(T - t(k)) < std::fabs(T - t(best)))
                best = k;
        }
        if (best < n - 1) {
            bracket.lo = best;
            bracket.hi = best + 1;
        } else {
            // The last set has no successor, so it is expressed as the upper member of the last
            // pair with full weight. Of three sets, the last becomes (1, 2) with w = 1.
            bracket.lo = n - 2;
            bracket.hi = n - 1;
            bracket.w = 1.0;
        }
        return bracket;
    }
    if (temperatureCode == INTERPOLATE && capped) {
        // Capping holds the end set instead of extrapolating, and the final true marks the bracket
        // as capped. A temperature equal to an end value is not marked.
        if (T < t(0))
            return Bracket{0, 1, 0.0, true};
        if (T > t(n - 1))
            return Bracket{n - 2, n - 1, 1.0, true};
    }
    bracket = SearchBracket(T, n, t);
    // Moves any position between two sets to the upper one: with sets at 20 and 120, a query at 50
    // has w = 0.3 and gets 1. Below the first set the weight becomes 0 and above the last it
    // becomes 1, so this mode does not extrapolate.
    if (temperatureCode == NEXT_HIGHEST && bracket.w != 0.0)
        bracket.w = T <= t(0) ? 0.0 : 1.0;
    return bracket;
}

GrowthModelData::Bracket GrowthModelData::BracketR(double R, int i, bool capped) const
{
    if (i < 0 || i >= temperatureSets.Count())
        MissingSet("temperature set", i, 0);
    const List<PerRParams>& sets = temperatureSets[i].rSets;
    const int m = sets.Count();
    if (m == 0)
        MissingSet("stress-ratio set", i, 0);
    if (m == 1)
        return Bracket();
    auto r = [&sets](int k) { return sets[k].R; };
    if (capped) {
        // Unlike the temperature bracket, an R equal to an end value is marked as capped too.
        if (R <= r(0))
            return Bracket{0, 1, 0.0, true};
        if (R >= r(m - 1))
            return Bracket{m - 2, m - 1, 1.0, true};
    }
    return SearchBracket(R, m, r);
}

// Interpolates on logarithmic scales in both directions. Between (10, 1e-6) and (100, 1e-4), x =
// 31.6 gives t = 0.5 and about 1e-5. Beyond the last point the final segment is extended: x = 1000
// gives t = 2 and 1e-2. The first coordinates must ascend, and both coordinates must be positive.
double GrowthModelData::TableValue(double x, const List<UPair<double>>& table)
{
    const int n = table.Count();
    if (n == 0)
        throw GrowthModelError("growth model has an empty rate table");
    // At or below the first point the value is held constant. With a positive first coordinate,
    // this also keeps a zero or negative x away from the logarithm below.
    if (n == 1 || x <= table[0].first)
        return table[0].second;
    int lo = 0;
    int hi = n - 1;
    if (x >= table[n - 1].first) {
        lo = n - 2;
    } else {
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (x > table[mid].first)
                lo = mid;
            else if (x < table[mid].first)
                hi = mid;
            else
                return table[mid].second;
        }
    }
    const double xlo = std::log10(table[lo].first);
    const double xhi = std::log10(table[hi].first);
    const double t = (std::log10(x) - xlo) / (xhi - xlo);
    return std::pow(10.0, (1.0 - t) * std::log10(table[lo].second) + t * std::log10(table[hi].second));
}

const GrowthBaseModel& GrowthModelData::Equation() const
{
    if (!equation) [[unlikely]]
        NoEquation();
    return *equation;
}

const GrowthRatioModel& GrowthModelData::RatioModel() const
{
    if (!ratioModel)
        throw GrowthModelError("growth model has no stress-ratio model");
    return *ratioModel;
}

const GrowthModelData::PerRParams& GrowthModelData::RSet(int i, int j) const
{
    // Both indices are checked here; the lists need not check them again.
    if (i < 0 || i >= temperatureSets.Count()) [[unlikely]]
        MissingSet("temperature set", i, j);
    const List<PerRParams>& rSets = temperatureSets.begin()[i].rSets;
    if (j < 0 || j >= rSets.Count()) [[unlikely]]
        MissingSet("stress-ratio set", i, j);
    return rSets.begin()[j];
}

const List<double>& GrowthModelData::Params(int i, int j) const
{
    return Checked(RSet(i, j).params);
}

const List<UPair<double>>& GrowthModelData::Table(int i, int j) const
{
    const List<UPair<double>>& table = RSet(i, j).table;
    if (table.Count() == 0)
        MissingSet("rate table in set", i, j);
    return table;
}

const List<double>& GrowthModelData::Checked(const List<double>& params) const
{
    // Surplus values are allowed; a shortage is refused here, before an equation is evaluated with
    // the list.
    if (params.Count() < parameterNames.Count()) [[unlikely]]
        ShortParams(equationKeyword, params.Count(), parameterNames.Count());
    return params;
}

double GrowthModelData::ShiftFactor(double R, int i) const
{
    const GrowthRatioModel& model = RatioModel();
    if (i < 0 || i >= temperatureSets.Count())
        MissingSet("temperature set", i, 0);
    // Ratio-model parameters belong to the temperature set as a whole, not to its individual R
    // sets.
    const List<double>& values = temperatureSets[i].ratioParams;
    if (values.Count() < ratioParameterNames.Count())
        throw GrowthModelError(String::Format("growth model has %d of its %d stress-ratio parameters",
                                              values.Count(), ratioParameterNames.Count()));
    return model.GetShiftFactor(R, values);
}

// A query in the model's own units converts nothing (and each conversion
// returns its value unchanged between equal words).
double GrowthModelData::KIn(double K, const Units& callerUnits) const
{
    return callerUnits == units ? K : callerUnits.ConvertK(K, units);
}

double GrowthModelData::KOut(double K, const Units& callerUnits) const
{
    // The unlimited marker must come out unscaled, or a caller could no longer recognise it.
    return IsHuge(K) || callerUnits == units ? K : units.ConvertK(K, callerUnits);
}

double GrowthModelData::RateOut(double rate, const Units& callerUnits) const
{
    if (IsHuge(rate) || callerUnits == units)
        return rate;
    // A rate is a length per cycle or per unit of time. The length part is converted in both cases
    // and the time part only for TIME, since cycles have no unit.
    const double perLength = units.ConvertLength(rate, callerUnits);
    return rateType == TIME ? units.ConvertPerTime(perLength, callerUnits) : perLength;
}

double GrowthModelData::TemperatureIn(const RateContext* context, const Units& callerUnits) const
{
    // Without conditions the temperature is 0.0, expressed in the model's units without
    // conversion.
    return context != nullptr ? callerUnits.ConvertTemperature(context->temperature, units) : 0.0;
}

double GrowthModelData::EquationR(double R) const
{
    // An equation that does not use the stress ratio is given 0 for its rate, whatever R the query
    // carries.
    return Equation().UsesStressRatio() ? R : 0.0;
}

// Takes two ratios: R goes to the threshold and toughness points and is part of the kept key,
// while equationR goes only to the rate itself.
RateResult GrowthModelData::EvaluateParams(const List<double>& params, double dK, double R, double equationR,
                                           const Units& callerUnits, const RateContext* context, bool withPlanes,
                                           const SlipPlaneData* planes) const
{
    const GrowthBaseModel& model = Equation();
    Checked(params);
    // The slip-plane forms depend on the planes of the query too: they are
    // not kept.
    LimitPoints uncached;
    LimitPoints& points = withPlanes ? uncached : KeptLimitPoints(*this, model, params, R, callerUnits, context);
    return EvaluateWithPoints(points, model, params, dK, R, equationR, callerUnits, context, withPlanes, planes);
}

// Fills the given points as needed and compares the load with them. They are stored in the
// caller's units, so dK is compared without conversion, and repeated queries skip both the
// equation call and the conversion of the limits.
RateResult GrowthModelData::EvaluateWithPoints(LimitPoints& points, const GrowthBaseModel& model,
                                               const List<double>& params, double dK, double R, double equationR,
                                               const Units& callerUnits, const RateContext* context,
                                               bool withPlanes, const SlipPlaneData* planes) const
{
    // The toughness point is asked for only above the threshold.
    if (!points.threshold.set) {
        const UPair<double> point = EquationPoint(model, false, R, withPlanes, planes, params, context);
        // Assigned whole after the equation has answered, so an exception leaves the point marked
        // as not set.
        points.threshold = LimitPoint{KOut(point.first, callerUnits), RateOut(point.second, callerUnits), true};
    }
    const double threshold = points.threshold.K;
    const double thresholdRate = points.threshold.rate;
    // A load equal to the threshold counts as in range, and so does one equal to the toughness.
    // Below the threshold the toughness is reported as Huge, which here means not evaluated.
    if (dK < threshold)
        return RateResult{0.0, threshold, RateResult::Huge, thresholdRate, RateResult::Huge,
                          RateResult::BELOW_THRESHOLD};
    if (!points.toughness.set) {
        const UPair<double> point = EquationPoint(model, true, R, withPlanes, planes, params, context);
        points.toughness = LimitPoint{KOut(point.first, callerUnits), RateOut(point.second, callerUnits), true};
    }
    const double toughness = points.toughness.K;
    const double toughnessRate = points.toughness.rate;
    // The rate becomes Huge, and the threshold and its rate are reported as 0 although they are
    // known.
    if (dK > toughness)
        return RateResult{RateResult::Huge, 0.0, toughness, 0.0, toughnessRate, RateResult::ABOVE_TOUGHNESS};
    const double K_model = KIn(dK, callerUnits);
    const double value = withPlanes ? model.RateEx(K_model, equationR, planes, params, &callerUnits, context)
                                    : model.Rate(K_model, equationR, params, &callerUnits, context);
    return RateResult{RateOut(value, callerUnits), threshold, toughness, thresholdRate, toughnessRate,
                      RateResult::IN_RANGE};
}

// Takes the threshold from the table's first point and the toughness from the equation. R affects
// only the toughness, because the table already stands for one ratio.
RateResult GrowthModelData::EvaluateTable(const List<UPair<double>>& table, const List<double>& params, double dK,
                                          double R, const Units& callerUnits, const RateContext* context) const
{
    const GrowthBaseModel& model = Equation();
    if (table.Count() == 0)
        throw GrowthModelError("growth model has an empty rate table");
    Checked(params);
    const double threshold = KOut(table[0].first, callerUnits);
    const double thresholdRate = RateOut(table[0].second, callerUnits);
    if (dK < threshold)
        return RateResult{0.0, threshold, RateResult::Huge, thresholdRate, RateResult::Huge,
                          RateResult::BELOW_THRESHOLD};
    double K = 0.0;
    double unused = 0.0;
    model.ToughnessPoint(R, params, context, K, unused);
    const double toughness = KOut(K, callerUnits);
    // K is still in the model's units at this point, as the table needs; the converted toughness
    // would look up the wrong place. The rate the equation gave for this point is not used.
    const double toughnessRate = RateOut(TableValue(K, table), callerUnits);
    if (dK > toughness)
        return RateResult{RateResult::Huge, 0.0, toughness, 0.0, toughnessRate, RateResult::ABOVE_TOUGHNESS};
    const double rate = RateOut(TableValue(KIn(dK, callerUnits), table), callerUnits);
    return RateResult{rate, threshold, toughness, thresholdRate, toughnessRate, RateResult::IN_RANGE};
}

// ---------------------------------------------------------------- CyclesRateRun

RateResult CyclesRateRun::CyclesRate(double dK, double R, const RateContext* context)
{
    // Looks up the part and its single parameter set once per run. The pointers are kept, so the
    // model and that set must stay in place and unchanged while the run is in use.
    if (!resolved) {
        part = rate->cyclesPart.get();
        params = part != nullptr ? part->SingleParams() : nullptr;
        equationUsesR = params != nullptr && part->equation->UsesStressRatio();
        resolved = true;
    }
    // Without a single parameter set there is nothing to shortcut, and each query takes the
    // general path.
    if (params == nullptr)
        return rate->CyclesRate(dK, R, units, context);
    const GrowthBaseModel& model = *part->equation;
    const double equationR = equationUsesR ? R : 0.0;
    // Only R and the conditions are compared, because the part, its parameters and the units are
    // taken as fixed for the run. A walk with changing dK but constant R and conditions stays on
    // this path.
    if (kept && SameBits(R, keptR) && keptHasContext == (context != nullptr) &&
        (context == nullptr || SameContext(*context, keptContext)))
        return part->EvaluateWithPoints(points, model, *params, dK, R, equationR, units, context, false, nullptr);
    // Found where every other query finds them, so that the run's first
    // query shares the points of the queries before it. Until they are
    // found, none are kept.
    kept = false;
    LimitPoints& shared = KeptLimitPoints(*part, model, *params, R, units, context);
    const RateResult result =
        part->EvaluateWithPoints(shared, model, *params, dK, R, equationR, units, context, false, nullptr);
    // Copied after the evaluation, so that it includes the points just computed. A copy is needed
    // because another query on this thread may re-key the shared slot. A toughness point first
    // needed later is added to this copy only.
    points = shared;
    keptR = R;
    keptHasContext = context != nullptr;
    keptContext = context != nullptr ? *context : RateContext{};
    // Set last, so an exception above leaves no half-updated key in use.
    kept = true;
    return result;
}

} // namespace ZTools
