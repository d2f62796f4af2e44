/*
 * Holds a material's crack growth data as an optional cycles part and an optional time part,
 * answers rate queries by forwarding them to the part concerned, and reads and writes lists of
 * such objects as text. Rate and temperature-list queries need their part and throw without it,
 * while limit and yes/no queries answer 0 or false. Both text forms, an iterator over a stream and
 * a list of lines, go through ReadPart, which takes the keyword lines itself and leaves the rest
 * of each block to the part. Files in other formats go to two reader functions kept in file-level
 * pointers, which InstallReaders must set before such input arrives.
 */
#include "records/CrackGrowthRate.h"

#include "base/NumberText.h"
#include "records/GrowthModelErrors.h"

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

// Lets copy construction and assignment treat a missing part like a present one: null stays null,
// and a held part is cloned so that the two objects never share it.
std::unique_ptr<GrowthModelData> ClonePart(const std::unique_ptr<GrowthModelData>& part)
{
    return part ? part->Clone() : nullptr;
}

// Shared by every CrackGrowthRate in the program. Both readers test the pointer they need and
// refuse the input while it is null.
CrackGrowthRate::MaterialImport gMaterialImport = nullptr;
CrackGrowthRate::XmlImport gXmlImport = nullptr;

// For code that has no iterator at hand, such as ReadPart, which serves both text forms. The error
// is located by line number only. Being noreturn, it lets CodeOf end without a return value.
[[noreturn]] void FailAt(int lineNumber)
{
    CrackGrowthRate::FormatError error;
    error.Locate(String(), lineNumber);
    throw error;
}

struct CodeWord {
    const char* word;
    int code;
};

// The codes share one numbering across both equation tables. TABLE is 9 in both, so a code alone
// does not tell cycles from time and the kind has to travel with it. The other words appear in one
// table only.
const CodeWord kCyclesEquations[] = {{"PARIS", 0}, {"BILINEAR_PARIS", 1}, {"SIGMOIDAL", 2}, {"SINH", 3},
                                     {"SX_ACC_PARIS", 4}, {"NASGROV3", 5}, {"NASGROV4", 6}, {"TABLE", 9},
                                     {"WTKR", 10}, {"MHS", 11}, {"USER", 13}};
const CodeWord kTimeEquations[] = {{"POWER_LAW", 7}, {"TERACHI", 8}, {"TABLE", 9}, {"COMET", 12}, {"TUSER", 14}};
// ReadPart compares against these numbers directly (ratio 3, temperature 1), so a renumbering here
// has to be carried through there.
const CodeWord kRatioWords[] = {{"NONE", 0}, {"WALKER", 1}, {"CLOSURE", 2}, {"TABLE", 3}};
const CodeWord kTemperatureWords[] = {{"TEMP_NONE", 0}, {"INTERPOLATE", 1}, {"CLOSEST", 2}, {"NEXT_HIGHEST", 3}};

// The array length N is deduced from the table passed in, so a table can grow without a change
// here. A word that is not in it throws with the line number given.
template <int N>
int CodeOf(const String& word, const CodeWord (&table)[N], int lineNumber)
{
    for (const CodeWord& entry : table) {
        if (word == entry.word)
            return entry.code;
    }
    FailAt(lineNumber);
}

// The fields of one kind line, from either text form, with its line number.
struct KindLine {
    List<String> fields;
    int lineNumber = 0;
};

// Reads the kind lines and the block of one part. Returns null for "NONE".
// `next` gives the next line's fields; `readBlock` reads the rest of the block.
template <class Next, class ReadBlock>
std::unique_ptr<GrowthModelData> ReadPart(bool cycles, Next next, ReadBlock readBlock)
{
    // Insists on two fields, so the callers below can read fields[1] without a check of their own.
    // Each call uses up one line, which makes the order of the calls the order of the lines in the
    // file.
    auto expect = [&next](const char* keyword) {
        KindLine line = next();
        if (line.fields.Count() < 2 || line.fields[0] != keyword)
            FailAt(line.lineNumber);
        return line;
    };
    const KindLine rate = expect(cycles ? "CYCLES_RATE_TYPE:" : "TIME_RATE_TYPE:");
    // NONE is the part's only line. Returning before the ratio and temperature lines are asked for
    // leaves the next line to the part or model that follows.
    if (rate.fields[1] == "NONE")
        return nullptr;
    // A cycles word in the time slot, or a time word in the cycles slot, is refused.
    const int equation = cycles ? CodeOf(rate.fields[1], kCyclesEquations, rate.lineNumber)
                                : CodeOf(rate.fields[1], kTimeEquations, rate.lineNumber);
    // A time block has no ratio line, so its ratio code and cap stay 0.
    int ratio = 0;
    int ratioCapped = 0;
    if (cycles) {
        const KindLine line = expect("CYCLES_RATIO_TYPE:");
        ratio = CodeOf(line.fields[1], kRatioWords, line.lineNumber);
        // CAPPED counts only behind TABLE: "CYCLES_RATIO_TYPE: TABLE CAPPED" gives ratio 3 and cap
        // 1, while "WALKER CAPPED" gives ratio 1 and cap 0, the extra word being ignored.
        ratioCapped = ratio == 3 && line.fields.Count() > 2 && line.fields[2] == "CAPPED" ? 1 : 0;
    }
    const KindLine temperatureLine = expect(cycles ? "CYCLES_TEMP_INTERP:" : "TIME_TEMP_INTERP:");
    const int temperature = CodeOf(temperatureLine.fields[1], kTemperatureWords, temperatureLine.lineNumber);
    // The same rule for temperatures, where the cap goes with INTERPOLATE (code 1) only.
    const int temperatureCapped =
        temperature == 1 && temperatureLine.fields.Count() > 2 && temperatureLine.fields[2] == "CAPPED" ? 1 : 0;
    std::unique_ptr<GrowthModelData> part =
        GrowthModelData::Make(cycles ? 0 : 1, equation, ratio, temperature, ratioCapped, temperatureCapped);
    // Without the growth library's factory the part cannot be held: refused, not dropped.
    if (!part)
        FailAt(temperatureLine.lineNumber);
    // The block reader starts from the temperature line as the current one, so no further line may
    // be fetched between that line and this call.
    readBlock(*part, cycles ? 0 : 1, equation, ratio, temperature);
    return part;
}

} // namespace

CrackGrowthRate::CrackGrowthRate(const CrackGrowthRate& other)
    : cyclesPart(ClonePart(other.cyclesPart)), timePart(ClonePart(other.timePart)),
      thresholdSwitch(other.thresholdSwitch)
{
}

CrackGrowthRate& CrackGrowthRate::operator=(const CrackGrowthRate& other)
{
    // Self-assignment returns early and so keeps the parts in place; otherwise they would be
    // replaced by clones of themselves, and pointers to them would dangle.
    if (this == &other)
        return *this;
    thresholdSwitch = other.thresholdSwitch;
    cyclesPart = ClonePart(other.cyclesPart);
    timePart = ClonePart(other.timePart);
    return *this;
}

CrackGrowthRate::~CrackGrowthRate()
{
    // The time part goes before the cycles part, the same order in which the members would be
    // destroyed on their own, being declared the other way round.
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
    // Several temperature sets are enough even if the equation itself ignores temperature, because
    // the choice of set then depends on it. A part without an equation is judged by its sets
    // alone.
    return (part->equation && part->equation->UsesTemperature()) || part->temperatureSets.Count() > 1;
}

bool NeedsYieldStress(const std::unique_ptr<GrowthModelData>& part)
{
    return part && part->equation && part->equation->UsesYieldStress();
}

// Replaces the caller's list, keeping set order. Callers resolve the part through RequiredPart
// first, so a missing part throws before the list is cleared.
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
    // The planes matter only on this path. A part that does not use them gets the plain query and
    // the pointer is dropped.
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
    // The switch affects this query alone; CyclesRate goes to the part without consulting it.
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
    // If both parts need a yield stress, the cycles profile is returned and the time part's is not
    // consulted.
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

// Both pointers are overwritten on every call, so changing one reader means passing the other
// again.
void CrackGrowthRate::InstallReaders(MaterialImport materialImport, XmlImport xmlImport)
{
    gMaterialImport = materialImport;
    gXmlImport = xmlImport;
}

int CrackGrowthRate::ReadKeyInt(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, keyword, 2);
    return ZTools::LeadingInt(in.Field(1));
}

double CrackGrowthRate::ReadKeyReal(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, keyword, 2);
    return ZTools::LeadingDouble(in.Field(1));
}

CrackGrowthRate::ModelList CrackGrowthRate::ReadList(FileIterator& in)
{
    ModelList models;
    in.Next();
    // The field count is tested first so that field 0 is read only on a line that has one. The
    // importer receives the iterator after this line has been stepped to.
    if (in.More() && in.Peek() > 0 && in.Field(0) != "CRACK_GROWTH_RATE") {
        // Not the section: the whole stream is a material data file.
        if (!gMaterialImport)
            HouseFormat::Fail<FormatError>(in);
        auto model = std::make_unique<CrackGrowthRate>();
        gMaterialImport(*model, in);
        models.Append(std::move(model));
        return models;
    }
    HouseFormat::NextLine<FormatError>(in);   // "(", not examined
    // Versions up to 3 pass and are then read by the same code, though WriteList itself writes 2.
    if (ReadKeyInt(in, "VERSION:") > 3)
        HouseFormat::Fail<VersionException>(in);
    const int count = ReadKeyInt(in, "NUM_MODELS:");
    // Copies the fields out of the iterator, because ReadPart still uses a kind line after
    // stepping to later ones.
    auto next = [&in]() {
        HouseFormat::NextLine<FormatError>(in);
        KindLine line;
        line.lineNumber = in.LineNumber();
        for (int i = 0; i < in.Peek(); ++i)
            line.fields.Append(in.Field(i));
        return line;
    };
    auto readBlock = [&in](GrowthModelData& part, int kind, int equation, int ratio, int temperature) {
        part.ReadBlock(in, kind, equation, ratio, temperature);
    };
    for (int i = 0; i < count; ++i) {
        auto model = std::make_unique<CrackGrowthRate>();
        model->cyclesPart = ReadPart(true, next, readBlock);
        model->timePart = ReadPart(false, next, readBlock);
        models.Append(std::move(model));
    }
    HouseFormat::NextLine<FormatError>(in);
    // The closing line must hold the parenthesis and nothing else. A NUM_MODELS smaller than the
    // number of models present ends up here on a kind line and fails.
    if (in.Peek() != 1 || in.Field(0) != ")")
        HouseFormat::Fail<FormatError>(in);
    return models;
}

CrackGrowthRate::ModelList CrackGrowthRate::ReadListFromLines(const List<String>& lines)
{
    if (lines.Count() == 0)
        FailAt(1);
    const List<String> first = lines[0].Split(' ');
    if (first.Count() < 2)
        FailAt(1);
    if (first.Count() == 2 && first[0].Upper() == "XML_FILE:") {
        int record = 0;
        // The record number is optional and stays 0 unless the second line is exactly the keyword
        // and one value.
        if (lines.Count() > 1) {
            const List<String> second = lines[1].Split(' ');
            if (second.Count() == 2 && second[0].Upper() == "XML_RECORD:")
                record = ZTools::LeadingInt(second[1]);
        }
        if (!gXmlImport)
            FailAt(1);
        auto model = std::make_unique<CrackGrowthRate>();
        gXmlImport(*model, first[1], record, lines);
        ModelList models;
        models.Append(std::move(model));
        return models;
    }
    // Index of the line last taken, shared by next and readBlock. ReadBlockLines moves it to the
    // end of a block, so the following call to next continues behind it.
    int index = -1;
    auto next = [&lines, &index]() {
        if (index + 1 >= lines.Count())
            FailAt(index + 2);
        ++index;
        KindLine line;
        line.lineNumber = index + 1;
        line.fields = lines[index].Split(' ');
        return line;
    };
    const KindLine version = next();
    // Reading fields[1] below relies on the two-field check made on this same line at the top of
    // the method.
    if (version.fields[0] != "VERSION:")
        FailAt(1);
    if (ZTools::LeadingInt(version.fields[1]) > 2) {
        VersionException error;
        error.Locate(String(), 1);
        throw error;
    }
    const KindLine countLine = next();
    if (countLine.fields.Count() < 2 || countLine.fields[0] != "NUM_MODELS:")
        FailAt(countLine.lineNumber);
    const int count = ZTools::LeadingInt(countLine.fields[1]);
    auto readBlock = [&lines, &index](GrowthModelData& part, int kind, int equation, int ratio, int temperature) {
        part.ReadBlockLines(index, lines, kind, equation, ratio, temperature);
    };
    ModelList models;
    for (int i = 0; i < count; ++i) {
        auto model = std::make_unique<CrackGrowthRate>();
        model->cyclesPart = ReadPart(true, next, readBlock);
        model->timePart = ReadPart(false, next, readBlock);
        models.Append(std::move(model));
    }
    // This form has no closing line, so reading simply stops after the last model's block.
    return models;
}

// Each model gives its cycles part and then its time part, the order ReadList expects. A missing
// part still needs its NONE line, or the reader would take the next block for it. List entries
// must not be null.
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

} // namespace ZTools
