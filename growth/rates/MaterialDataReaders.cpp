/*
 * Turns the data lines of a block into the per-temperature sets of the model's cycles part, with
 * one reader for each block layout. A reader begins on the line the iterator already holds, skips
 * "!" lines and stops at a keyword, which EndOfData hands back so that the import's next step
 * meets it again. The part must exist beforehand: its equation and ratio codes decide how many
 * values a row has and which words count. Sets are numbered from 0 in file order. A throw can
 * leave the part half filled, which the import tolerates because it reads into a model of its own.
 */
#include "growth/rates/MaterialData.h"

#include "base/ExceptBase.h"
#include "base/NumberText.h"
#include "records/HouseFormat.h"

namespace ZTools {

namespace {

bool IsDataComment(FileIterator& in)
{
    return in.Field(0).CStr()[0] == '!';
}

// Ignores case, so "units" ends a block just as "UNITS" does. "DADN" is a keyword too, so the
// readers that take it as a table header must exempt it from this test.
bool IsDataKeyword(FileIterator& in, const Dict<String, int>& keywords)
{
    return keywords.Contains(in.Field(0).Upper());
}

// Field `index` (from 0) as atof reads it; NumValuesExc when the line is shorter.
double DataValue(FileIterator& in, int index)
{
    return LeadingDouble(in.Field(index));
}

// The line that ended the data goes back to the import, unless the input ended.
void EndOfData(FileIterator& in)
{
    // Once the input has ended there is no current line to give back.
    if (in.More())
        in.PushBackLine();
}

[[noreturn]] void FailDataLine(const FileIterator& in)
{
    HouseFormat::Fail<CrackGrowthRate::DataError>(in);
}

// The reference holds as long as the model keeps this part; the readers fill the part and do not
// replace it.
GrowthModelData& CyclesPartOf(CrackGrowthRate& model)
{
    if (!model.cyclesPart)
        throw ArgumentError("material data reader: the model has no cycles part to fill");
    return *model.cyclesPart;
}

// Number of equation parameters of a row: Paris has four, the other equations six.
int RowParamCount(const GrowthModelData& part)
{
    return part.EquationKind() == 0 ? 4 : 6;
}

// Values of the ratio model a row carries: two for Walker, one for closure.
int RatioValueCount(const GrowthModelData& part)
{
    switch (part.RatioCode()) {
    case 1: return 2;
    case 2: return 1;
    default: return 0;
    }
}

// Set k is indexed directly, so callers store the set's parameters first. The values keep the
// order of the ratio model: for Walker the "M+" value, then the "M-" value.
void SetRatioValues(GrowthModelData& part, int k, const List<double>& values)
{
    GrowthModelData::PerTempParams& set = part.temperatureSets[k];
    set.ratioParams = values;
    set.ratioDataKind = 1;
}

// Decides between a data row and an unknown word by the first character alone. A leading "+" does
// not count as a number, and an empty field gives false.
bool StartsLikeNumber(const String& field)
{
    const char c = field.CStr()[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsTemperatureWord(const String& upper)
{
    return upper == "TEMP" || upper == "TEMPERATURE" || upper == "TERMPERATURE";
}

// A table header of ReadRateTables: "DADN" as written, alone or with DELTA_K in any case.
bool IsRateTableHeader(FileIterator& in)
{
    // The field count is tested first, so a lone "DADN" does not reach Field(1), which would throw
    // on a line that short.
    return in.Field(0) == "DADN" && (in.Peek() == 1 || in.Field(1).Upper() == "DELTA_K");
}

List<double> SingleValue(double value)
{
    List<double> list;
    list.Append(value);
    return list;
}

} // namespace

// The column layout follows from the part's codes. Paris with Walker, for example, takes fields 0
// to 3 as parameters, 4 and 5 as ratio values and 6 as the temperature, so a row needs seven
// fields.
void ReadParamRows(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords)
{
    GrowthModelData& part = CyclesPartOf(model);
    const int paramCount = RowParamCount(part);
    const int ratioCount = RatioValueCount(part);
    int k = 0;
    for (; in.More(); in.Next()) {
        if (IsDataComment(in))
            continue;
        if (IsDataKeyword(in, keywords))
            break;
        // The whole row must be there before any of it is stored.
        in.Field(paramCount + ratioCount);
        List<double> params;
        for (int i = 0; i < paramCount; ++i)
            params.Append(DataValue(in, i));
        List<double> ratioValues;
        for (int i = 0; i < ratioCount; ++i)
            ratioValues.Append(DataValue(in, paramCount + i));
        // The parameters go in before temperatureSets[k] is touched by the ratio values and the
        // temperature.
        part.SetParams(k, 0, params);
        if (ratioCount > 0)
            SetRatioValues(part, k, ratioValues);
        part.temperatureSets[k].temperature = DataValue(in, paramCount + ratioCount);
        ++k;
    }
    EndOfData(in);
}

void ReadNasgroRows(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords)
{
    GrowthModelData& part = CyclesPartOf(model);
    int k = 0;
    for (; in.More(); in.Next()) {
        if (IsDataComment(in))
            continue;
        if (IsDataKeyword(in, keywords))
            break;
        // Asking for the last of the 19 fields makes a short row throw before anything of it is
        // stored.
        in.Field(18);
        // v(i): value i of the row, from 1. A row reads C, n, p, q, alpha, ratio, C2,
        // DK1, Cth, Cthm, alphath, ratioth, a0, K1c, YS, Ak, Bk, Kcut, temperature.
        auto v = [&in](int i) { return DataValue(in, i - 1); };
        // The order here is the parameter order of the equation, so moving an entry changes its
        // meaning. Some row values fill two places: K1c goes to 2 and 3, DK1 to 12 and 21, Cth to
        // 13 and 19, Cthm to 14 and 20. The literal numbers are parameters that the row does not
        // carry.
        const double params[] = {1.0,   v(15), v(14), v(14), v(16), v(17), v(13), 1.0,   v(1),  v(2),
                                 v(3),  v(4),  v(8),  v(9),  v(10), v(5),  v(6),  v(11), v(12), v(9),
                                 v(10), v(8),  1.0,   2.0,   0.0,   0.0,   1.0,   v(7),  v(18)};
        List<double> list;
        for (double value : params)
            list.Append(value);
        part.SetParams(k, 0, list);
        part.temperatureSets[k].temperature = v(19);
        ++k;
    }
    EndOfData(in);
}

void ReadRatioParamTables(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords)
{
    GrowthModelData& part = CyclesPartOf(model);
    // A row carries the parameters without Kc, then its stress ratio.
    const int rowValues = RowParamCount(part);
    struct Row {
        double R = 0.0;
        List<double> params;
    };
    // Rows wait here until their temperature is complete, because SetRList takes all stress ratios
    // of a set at once.
    List<Row> rows;
    int k = 0;
    double temperature = 0.0;
    double toughness = 0.0;
    bool haveTemperature = false;
    bool haveToughness = false;
    // Stores the waiting rows as set k, with row j belonging to ratio j, then moves on to the next
    // set. The ratio list is set before the parameters that are indexed by it.
    auto flush = [&]() {
        List<double> ratios;
        for (int j = 0; j < rows.Count(); ++j)
            ratios.Append(rows[j].R);
        part.SetRList(k, ratios);
        for (int j = 0; j < rows.Count(); ++j)
            part.SetParams(k, j, rows[j].params);
        part.temperatureSets[k].temperature = temperature;
        rows.Clear();
        ++k;
    };
    for (; in.More(); in.Next()) {
        if (IsDataComment(in))
            continue;
        if (IsDataKeyword(in, keywords))
            break;
        const String first = in.Field(0);
        if (first == "TEMPERATURE") {
            // The waiting rows belong to the previous temperature, so they must be stored before
            // the variable is overwritten. Without rows no set is used up, and k stays as it is.
            if (rows.Count() > 0)
                flush();
            temperature = DataValue(in, 1);
            haveTemperature = true;
        } else if (first == "TOUGHNESS") {
            toughness = DataValue(in, 1);
            haveToughness = true;
        } else if (StartsLikeNumber(first)) {
            // A row before its temperature or toughness would store values the file never gave.
            if (!haveTemperature || !haveToughness)
                FailDataLine(in);
            in.Field(rowValues - 1);
            Row row;
            for (int i = 0; i < rowValues - 1; ++i)
                row.params.Append(DataValue(in, i));
            // Kc goes last and is fixed as the row is read, so a later "TOUGHNESS" affects later
            // rows only. With Paris a row holds three parameters and its ratio; the toughness
            // makes the fourth parameter.
            row.params.Append(toughness);
            row.R = DataValue(in, rowValues - 1);
            rows.Append(std::move(row));
        } else {
            // An unknown word ends the read. The import then gets the line back directly after a
            // data read and, as it is no keyword, rejects it with DataError.
            break;
        }
    }
    // No further "TEMPERATURE" line follows the last group, so it is stored here.
    if (rows.Count() > 0)
        flush();
    EndOfData(in);
}

// Toughness and ratio values are remembered across temperatures, so a table uses the latest ones
// given before it. A temperature line opens the next set at once, and lines with other unknown
// words are passed over.
void ReadRateTables(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords)
{
    GrowthModelData& part = CyclesPartOf(model);
    const int ratio = part.RatioCode();
    int k = -1;
    double temperature = 0.0;
    double toughness = 0.0;
    double alpha = 0.0;
    double mPos = 0.0;
    double mNeg = 0.0;
    bool haveToughness = false;
    bool haveAlpha = false;
    bool haveMPos = false;
    bool haveMNeg = false;
    for (; in.More(); in.Next()) {
        if (IsDataComment(in))
            continue;
        const bool header = IsRateTableHeader(in);
        // The header test goes first because "DADN" is itself a keyword and would otherwise end
        // the block at its own table.
        if (!header && IsDataKeyword(in, keywords))
            break;
        const String upper = in.Field(0).Upper();
        if (IsTemperatureWord(upper)) {
            temperature = DataValue(in, 1);
            ++k;
        } else if (upper == "TOUGHNESS") {
            toughness = DataValue(in, 1);
            haveToughness = true;
        } else if (upper == "ALPHA" && ratio == 2) {
            alpha = DataValue(in, 1);
            haveAlpha = true;
        } else if (upper == "M+" && ratio == 1) {
            mPos = DataValue(in, 1);
            haveMPos = true;
        } else if (upper == "M-" && ratio == 1) {
            mNeg = DataValue(in, 1);
            haveMNeg = true;
        } else if (header) {
            // A table before its temperature set, toughness or ratio values has nowhere to go.
            const bool ratioValuesGiven = ratio == 2 ? haveAlpha : (ratio == 1 ? haveMPos && haveMNeg : true);
            if (k < 0 || !haveToughness || !ratioValuesGiven)
                FailDataLine(in);
            List<UPair<double>> pairs;
            ReadRateTableRows(in, keywords, pairs);
            // For a tabulated rate the toughness is the single parameter; the curve goes in beside
            // it under ratio index 0.
            part.SetParams(k, 0, SingleValue(toughness));
            part.SetTable(k, 0, pairs);
            if (ratio == 2)
                SetRatioValues(part, k, SingleValue(alpha));
            if (ratio == 1) {
                List<double> values = SingleValue(mPos);
                values.Append(mNeg);
                SetRatioValues(part, k, values);
            }
            part.temperatureSets[k].temperature = temperature;
        }
    }
    EndOfData(in);
}

// Tables are gathered per temperature and stored together when the next "TEMP" or the end of the
// data is reached. The words are matched as written, and a stress ratio stays in force until the
// next "R_RATIO".
void ReadRateTablesByRatio(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords)
{
    GrowthModelData& part = CyclesPartOf(model);
    struct Table {
        double R = 0.0;
        List<UPair<double>> pairs;
    };
    List<Table> tables;
    int k = -1;
    double temperature = 0.0;
    double toughness = 0.0;
    double R = 0.0;
    bool haveToughness = false;
    bool haveR = false;
    // With "TOUGHNESS" 50 before the first table and 60 before the second, both tables of that
    // temperature get 60.
    auto flush = [&]() {
        // The toughness current at the flush applies to every table of the temperature.
        if (!haveToughness)
            FailDataLine(in);
        List<double> ratios;
        for (int j = 0; j < tables.Count(); ++j)
            ratios.Append(tables[j].R);
        part.SetRList(k, ratios);
        for (int j = 0; j < tables.Count(); ++j) {
            part.SetParams(k, j, SingleValue(toughness));
            part.SetTable(k, j, tables[j].pairs);
        }
        part.temperatureSets[k].temperature = temperature;
        tables.Clear();
    };
    for (; in.More(); in.Next()) {
        if (IsDataComment(in))
            continue;
        const String first = in.Field(0);
        if (first != "DADN" && first != "TEMP" && IsDataKeyword(in, keywords))
            break;
        if (first == "TEMP") {
            // The flush must come before k and the temperature change, since it stores under the
            // old values of both.
            if (tables.Count() > 0)
                flush();
            ++k;
            temperature = DataValue(in, 1);
        } else if (first == "TOUGHNESS") {
            toughness = DataValue(in, 1);
            haveToughness = true;
        } else if (first == "R_RATIO") {
            R = DataValue(in, 1);
            haveR = true;
        } else if (first == "DADN") {
            if (k < 0 || !haveR)
                FailDataLine(in);
            Table table;
            table.R = R;
            ReadRateTableRows(in, keywords, table.pairs);
            tables.Append(std::move(table));
        } else {
            break;
        }
    }
    if (tables.Count() > 0)
        flush();
    EndOfData(in);
}

void ReadRateTableRows(FileIterator& in, const Dict<String, int>& keywords, List<UPair<double>>& pairs)
{
    // The caller stands on the header line, so reading begins one line further on.
    for (in.Next(); in.More(); in.Next()) {
        const String upper = in.Field(0).Upper();
        // "DADN" is among the keywords, so the header of a following table ends this one as well.
        if (keywords.Contains(upper) || upper == "TEMP" || upper == "TEMPERATURE" || upper == "R_RATIO")
            break;
        if (IsDataComment(in))
            continue;
        in.Field(1);
        // The file gives da/dN first and the pair wants delta K first, so the columns are swapped:
        // a row "1e-7 10" becomes (10, 1e-7).
        pairs.Append(UPair<double>{DataValue(in, 1), DataValue(in, 0)});
    }
    // The caller's loop advances after this returns, so without the push-back it would skip the
    // line that ended the table.
    EndOfData(in);
}

} // namespace ZTools
