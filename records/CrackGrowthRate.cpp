#include "records/CrackGrowthRate.h"

#include "base/NumberText.h"
#include "records/GrowthModelErrors.h"

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace {

std::unique_ptr<GrowthModelData> ClonePart(const std::unique_ptr<GrowthModelData>& part)
{
    return part ? part->Clone() : nullptr;
}

// The model-data blocks are read by the growth-rate code; a part other than
// NONE cannot be held here yet and is refused rather than dropped.
void ExpectNoPart(const List<String>& fields, const char* keyword, const FileIterator* in)
{
    if (fields.Count() < 2 || fields[0] != keyword || fields[1] != "NONE") {
        CrackGrowthRate::FormatError error;
        error.lineNumber = in != nullptr ? in->LineNumber() : 0;
        throw error;
    }
}

List<String> IteratorFields(FileIterator& in)
{
    List<String> fields;
    for (int i = 0; i < in.Peek(); ++i)
        fields.Append(in.Field(i));
    return fields;
}

} // namespace

CrackGrowthRate::CrackGrowthRate(const CrackGrowthRate& other)
    : cyclesPart(ClonePart(other.cyclesPart)), timePart(ClonePart(other.timePart)),
      thresholdSwitch(other.thresholdSwitch)
{
}

CrackGrowthRate& CrackGrowthRate::operator=(const CrackGrowthRate& other)
{
    if (this == &other)
        return *this;
    thresholdSwitch = other.thresholdSwitch;
    cyclesPart = ClonePart(other.cyclesPart);
    timePart = ClonePart(other.timePart);
    return *this;
}

CrackGrowthRate::~CrackGrowthRate()
{
    timePart.reset();
    cyclesPart.reset();
}

namespace {

// The rate queries need the part they forward to; asking a material without it
// is a caller's mistake, reported rather than followed into a null part.
const GrowthModelData& RequiredPart(const std::unique_ptr<GrowthModelData>& part, const char* name)
{
    if (!part)
        throw ZTools::GrowthModel::GrowthModelError(String::Format("growth-rate model has no %s part", name));
    return *part;
}

bool TemperatureDependent(const std::unique_ptr<GrowthModelData>& part)
{
    if (!part)
        return false;
    return (part->equation && part->equation->UsesTemperature()) || part->temperatureSets.Count() > 1;
}

bool NeedsYieldStress(const std::unique_ptr<GrowthModelData>& part)
{
    return part && part->equation && part->equation->UsesYieldStress();
}

void ConvertedTemperatures(const GrowthModelData& part, Units units, List<double>& temperatures)
{
    temperatures.Clear();
    const List<double> own = part.Temperatures();
    for (int i = 0; i < own.Count(); ++i)
        temperatures.Append(part.units.ConvertTemperature(own[i], units));
}

} // namespace

RateResult CrackGrowthRate::CyclesRate(double dK, double R, Units units, const RateContext* context) const
{
    return RequiredPart(cyclesPart, "cycles").Rate(dK, R, units, context);
}

RateResult CrackGrowthRate::Rate(double dK, double R, const SlipPlaneData* planes, Units units,
                                 const RateContext* context) const
{
    const GrowthModelData& part = RequiredPart(cyclesPart, "cycles");
    if (part.UsesSlipPlanes())
        return part.RateEx(dK, R, planes, units, context);
    return part.Rate(dK, R, units, context);
}

RateResult CrackGrowthRate::TimeRate(double K, Units units, const RateContext* context) const
{
    return RequiredPart(timePart, "time").Rate(K, 0.0, units, context);
}

double CrackGrowthRate::CyclesThreshold(double R, Units units, const RateContext* context) const
{
    if (!thresholdSwitch || !cyclesPart)
        return 0.0;
    return cyclesPart->Threshold(R, units, context);
}

double CrackGrowthRate::CyclesToughness(double R, Units units, const RateContext* context) const
{
    return cyclesPart ? cyclesPart->Toughness(R, units, context) : 0.0;
}

double CrackGrowthRate::TimeThreshold(Units units, const RateContext* context) const
{
    return timePart ? timePart->Threshold(0.0, units, context) : 0.0;
}

double CrackGrowthRate::TimeToughness(Units units, const RateContext* context) const
{
    return timePart ? timePart->Toughness(0.0, units, context) : 0.0;
}

bool CrackGrowthRate::UsesSlipPlanes() const
{
    return cyclesPart && cyclesPart->UsesSlipPlanes();
}

bool CrackGrowthRate::IsTemperatureDependent() const
{
    return TemperatureDependent(cyclesPart) || TemperatureDependent(timePart);
}

bool CrackGrowthRate::UsesYieldStress() const
{
    return NeedsYieldStress(cyclesPart) || NeedsYieldStress(timePart);
}

List<ZTools::UPair<double>> CrackGrowthRate::YieldStressProfile() const
{
    if (NeedsYieldStress(cyclesPart))
        return cyclesPart->YieldStressProfile();
    if (NeedsYieldStress(timePart))
        return timePart->YieldStressProfile();
    return List<ZTools::UPair<double>>();
}

void CrackGrowthRate::CyclesTemperatures(Units units, List<double>& temperatures) const
{
    ConvertedTemperatures(RequiredPart(cyclesPart, "cycles"), units, temperatures);
}

void CrackGrowthRate::TimeTemperatures(Units units, List<double>& temperatures) const
{
    ConvertedTemperatures(RequiredPart(timePart, "time"), units, temperatures);
}

void CrackGrowthRate::Refresh()
{
    if (cyclesPart)
        cyclesPart->Refresh();
    if (timePart)
        timePart->Refresh();
}

CrackGrowthRate::ModelList CrackGrowthRate::ReadList(FileIterator& in)
{
    ModelList models;
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "CRACK_GROWTH_RATE", 1);
    HouseFormat::NextLine<FormatError>(in);   // "("
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "VERSION:", 2);
    if (ZTools::LeadingInt(in.Field(1)) > 3)
        HouseFormat::Fail<VersionException>(in);
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, "NUM_MODELS:", 2);
    const int count = ZTools::LeadingInt(in.Field(1));
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<FormatError>(in);
        ExpectNoPart(IteratorFields(in), "CYCLES_RATE_TYPE:", &in);
        HouseFormat::NextLine<FormatError>(in);
        ExpectNoPart(IteratorFields(in), "TIME_RATE_TYPE:", &in);
        models.Append(std::make_unique<CrackGrowthRate>());
    }
    HouseFormat::NextLine<FormatError>(in);
    if (in.Peek() != 1 || in.Field(0) != ")")
        HouseFormat::Fail<FormatError>(in);
    return models;
}

CrackGrowthRate::ModelList CrackGrowthRate::ReadListFromLines(const List<String>& lines)
{
    auto line = [&lines](int index) {
        if (index >= lines.Count())
            throw FormatError();
        return lines[index].Split(' ');
    };
    const List<String> version = line(0);
    if (version.Count() < 2 || version[0] != "VERSION:")
        throw FormatError();
    if (ZTools::LeadingInt(version[1]) > 2)
        throw VersionException();
    const List<String> countLine = line(1);
    if (countLine.Count() < 2 || countLine[0] != "NUM_MODELS:")
        throw FormatError();
    const int count = ZTools::LeadingInt(countLine[1]);
    ModelList models;
    int index = 1;
    for (int i = 0; i < count; ++i) {
        ExpectNoPart(line(++index), "CYCLES_RATE_TYPE:", nullptr);
        ExpectNoPart(line(++index), "TIME_RATE_TYPE:", nullptr);
        models.Append(std::make_unique<CrackGrowthRate>());
    }
    return models;
}

void CrackGrowthRate::WriteList(const ModelList& models, std::ostream& out, const String& prefix)
{
    const String inner = prefix + "    ";
    out << prefix.CStr() << "CRACK_GROWTH_RATE\n";
    out << prefix.CStr() << "(\n";
    out << inner.CStr() << "VERSION: 2\n";
    out << inner.CStr() << "NUM_MODELS: " << models.Count() << '\n';
    for (int i = 0; i < models.Count(); ++i) {
        const CrackGrowthRate& model = *models[i];
        if (model.cyclesPart)
            model.cyclesPart->WriteBlock(out, inner);
        else
            out << inner.CStr() << "CYCLES_RATE_TYPE: NONE\n";
        if (model.timePart)
            model.timePart->WriteBlock(out, inner);
        else
            out << inner.CStr() << "TIME_RATE_TYPE: NONE\n";
    }
    out << prefix.CStr() << ")\n";
}

List<String> CrackGrowthRate::WriteListLines(const ModelList& models)
{
    List<String> lines;
    lines.Append("VERSION: 2");
    lines.Append(String::Format("NUM_MODELS: %d", models.Count()));
    for (int i = 0; i < models.Count(); ++i) {
        const CrackGrowthRate& model = *models[i];
        if (model.cyclesPart)
            model.cyclesPart->WriteBlockLines(lines);
        else
            lines.Append("CYCLES_RATE_TYPE: NONE");
        if (model.timePart)
            model.timePart->WriteBlockLines(lines);
        else
            lines.Append("TIME_RATE_TYPE: NONE");
    }
    return lines;
}
