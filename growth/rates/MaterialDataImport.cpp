#include "growth/rates/MaterialData.h"

#include "growth/rates/GrowthCatalogue.h"
#include "records/HouseFormat.h"

namespace ZTools {

namespace {

const char* const kMaterialKeywords[] = {"FILE",
                                         "TITLE",
                                         "DESCRIPTION",
                                         "UNITS",
                                         "MEDIAN",
                                         "COV",
                                         "DADN",
                                         "DADN_DATA",
                                         "AIR",
                                         "VACUUM",
                                         "FCG_FORMAT",
                                         "STRESS_RATIO_FORMAT",
                                         "TEMPERATURE_INTERPOLATION_FORMAT",
                                         "STRESS_STRAIN_MONOTONIC",
                                         "STRESS_STRAIN_CYCLIC",
                                         "HCF_THRESHOLD_DATA",
                                         "ALWAYS_USE",
                                         "INPUT_FORMAT"};

struct FormatWord {
    const char* word;
    int code;
};

// "FCG_FORMAT" words and their equation codes.
const FormatWord kEquationFormats[] = {{"PARIS", 0},           {"BILINEAR_PARIS", 1}, {"SIGMOIDAL", 2},
                                       {"HYPERBOLIC_SINE", 3}, {"NASGRO_EQN", 6},     {"TABLE", 9}};
// "STRESS_RATIO_FORMAT" words and their ratio codes.
const FormatWord kRatioFormats[] = {{"NONE", 0}, {"WALKER_EQN", 1}, {"CLOSURE", 2}, {"STABLE", 3},
                                    {"WALKER_INTERPOLATE", 3}};
// "TEMPERATURE_INTERPOLATION_FORMAT" words and their temperature modes.
const FormatWord kTemperatureFormats[] = {{"INTERPOLATE", 1}, {"CLOSEST", 2}, {"NEXT_HIGHEST", 3}};

// The code of a value word, matched exactly; -1 for any other word.
template <int N>
int FormatCode(const FormatWord (&table)[N], const String& word)
{
    for (const FormatWord& entry : table) {
        if (word == entry.word)
            return entry.code;
    }
    return -1;
}

// What the file has said so far; a data read takes it as it stands then.
struct ImportState {
    String title;
    List<String> description;
    Units units;
    bool blockOpen = false;
    bool formatGiven = false;
    int equation = 0;
    int ratio = 0;
    int temperatureMode = 0;
    int temperatureCapped = 0;
};

[[noreturn]] void FailImport(const FileIterator& in)
{
    HouseFormat::Fail<CrackGrowthRate::DataError>(in);
}

// Description lines run up to the first line that starts with a keyword as written.
void ReadDescription(ImportState& state, FileIterator& in, const Dict<String, int>& keywords)
{
    for (in.Next(); in.More(); in.Next()) {
        if (keywords.Contains(in.Field(0))) {
            in.PushBackLine();
            return;
        }
        state.description.Append(String(in.Line()));
    }
}

void ReadUnits(ImportState& state, FileIterator& in)
{
    const String value = in.Field(1);
    if (value == "US") {
        state.units.SetKind(Units::KIND_KSI_IN);
        state.units.Set(Units::TemperatureField, Units::TEMP_F);
    } else if (value == "METRIC") {
        state.units.SetKind(Units::KIND_MPA_M);
        state.units.Set(Units::TemperatureField, Units::TEMP_C);
    } else {
        FailImport(in);
    }
    state.units.Set(Units::TimeField, Units::TIME_SEC);
}

void HandleKeyword(ImportState& state, FileIterator& in, const String& keyword, const Dict<String, int>& keywords)
{
    if (keyword == "FILE") {
        // A file name that is not one field leaves the next line to it as well.
        if (in.Peek() != 2)
            in.Next();
    } else if (keyword == "TITLE") {
        in.Next();
        state.title = String(in.Line());
    } else if (keyword == "DESCRIPTION") {
        ReadDescription(state, in, keywords);
    } else if (keyword == "UNITS") {
        ReadUnits(state, in);
    } else if (keyword == "DADN" || keyword == "DADN_DATA") {
        state.blockOpen = true;
    } else if (keyword == "FCG_FORMAT") {
        state.formatGiven = true;
        const int code = FormatCode(kEquationFormats, in.Field(1));
        if (code < 0)
            FailImport(in);
        state.equation = code;
    } else if (keyword == "STRESS_RATIO_FORMAT") {
        const int code = FormatCode(kRatioFormats, in.Field(1));
        if (code < 0)
            FailImport(in);
        state.ratio = code;
    } else if (keyword == "TEMPERATURE_INTERPOLATION_FORMAT") {
        if (!state.blockOpen)
            return;
        const int code = FormatCode(kTemperatureFormats, in.Field(1));
        if (code < 0)
            return;
        state.temperatureMode = code;
        state.temperatureCapped = 1;
    } else if (keyword == "STRESS_STRAIN_MONOTONIC" || keyword == "STRESS_STRAIN_CYCLIC"
               || keyword == "HCF_THRESHOLD_DATA") {
        state.blockOpen = false;
    }
}

// Makes the cycles part for the formats as they stand and reads the data lines into it.
void StartDataRead(CrackGrowthRate& model, FileIterator& in, const ImportState& state,
                   const Dict<String, int>& keywords)
{
    std::unique_ptr<GrowthModelData> part = MakeGrowthModelData(
        GrowthModelData::CYCLES, state.equation, state.ratio, state.temperatureMode, 0, state.temperatureCapped);
    part->equationKeyword = GrowthEquationKeyword(state.equation);
    part->ratioKeyword = GrowthModelData::RatioKeywordOf(state.ratio);
    part->title = state.title;
    part->description = state.description;
    part->units = state.units;
    if (part->equation)
        part->equation->units = state.units;
    model.cyclesPart = std::move(part);
    if (state.equation == 6)
        ReadNasgroRows(model, in, keywords);
    else if (state.equation == 9 && state.ratio == 3)
        ReadRateTablesByRatio(model, in, keywords);
    else if (state.equation == 9)
        ReadRateTables(model, in, keywords);
    else if (state.ratio == 3)
        ReadRatioParamTables(model, in, keywords);
    else
        ReadParamRows(model, in, keywords);
}

} // namespace

const Dict<String, int>& MaterialDataKeywords()
{
    static const Dict<String, int> keywords = [] {
        Dict<String, int> set;
        for (const char* word : kMaterialKeywords)
            set.Set(String(word), 0);
        return set;
    }();
    return keywords;
}

namespace {

void ImportMaterialDataInPlace(CrackGrowthRate& model, FileIterator& in)
{
    const Dict<String, int>& keywords = MaterialDataKeywords();
    ImportState state;
    if (!in.Rewind())
        HouseFormat::Fail<CrackGrowthRate::FormatError>(in);
    in.Next();
    if (!in.More())
        HouseFormat::Fail<CrackGrowthRate::FormatError>(in);
    // A data read ends at a line it pushes back; a data line there would restart
    // the read on the same line for ever.
    bool dataReadEnded = false;
    for (; in.More(); in.Next()) {
        if (in.Field(0).CStr()[0] == '!')
            continue;
        const bool afterDataRead = dataReadEnded;
        dataReadEnded = false;
        const String keyword = in.Field(0).Upper();
        if (keywords.Contains(keyword)) {
            HandleKeyword(state, in, keyword, keywords);
            continue;
        }
        if (!state.blockOpen)
            continue;
        if (afterDataRead)
            FailImport(in);
        StartDataRead(model, in, state, keywords);
        dataReadEnded = true;
    }
    if (!state.formatGiven)
        HouseFormat::Fail<CrackGrowthRate::FormatError>(in);
}

} // namespace

void ImportMaterialDataFile(CrackGrowthRate& model, FileIterator& in)
{
    // Each run of data lines replaces the cycles part. The runs go into a model
    // of their own, so that a later bad line does not leave this one with the
    // part of an earlier run; the time part is never touched.
    CrackGrowthRate read;
    ImportMaterialDataInPlace(read, in);
    // Formats without a single data line import nothing: say so instead of
    // reporting an import that left the model as it was.
    if (!read.cyclesPart) {
        CrackGrowthRate::FormatError error;
        error.Nest(in.Name(), in.LineNumber(), "material data", "no da/dN data line follows the formats");
        throw error;
    }
    model.cyclesPart = std::move(read.cyclesPart);
}

} // namespace ZTools
