/*
 * Reads a library of NASGRO 4 material records from XML, brings the stress-intensity values into
 * the units of the first record, and turns one chosen record into the cycles part of a crack
 * growth model. The parser delivers one event at a time and the read methods nest: Read hands over
 * to ReadRecord at a record's start tag, ReadRecord to ReadTempSet, and each returns once it has
 * taken its own end tag. CheckSifUnits needs the records from Read and fills in the unit names
 * that XmlLibraryUnits looks up. ReadCrackGrowthRateXml runs these steps in order and changes the
 * model only at its end.
 */
#include "growth/rates/XmlRead.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "growth/rates/GrowthCatalogue.h"

#include <fstream>
#include <iostream>

namespace ZTools {

namespace {

// Several names may share a code, as INCH and IN both give 1. Code 0 stands for an unknown unit,
// which CheckSifUnits refuses to convert.
struct UnitName {
    const char* name;
    int code;
};

const UnitName kLengthUnitNames[] = {{"UNKNOWN", 0}, {"INCH", 1}, {"IN", 1}, {"M", 2}, {"MM", 3}, {"OTHER", 4}};
const UnitName kStressUnitNames[] = {{"UNKNOWN", 0}, {"PSI", 1}, {"KSI", 2}, {"MPA", 3}, {"PA", 4}, {"OTHER", 5}};

template <int N>
int UnitCode(const UnitName (&table)[N], const String& name, int errorCode)
{
    // The tables hold upper-case names, so "ksi" and "Ksi" both match "KSI" and give 2. The error
    // below carries the name as it was written.
    const String upper = name.Upper();
    for (const UnitName& entry : table) {
        if (upper == entry.name)
            return entry.code;
    }
    throw ExceptBase(errorCode, name);
}

void WarnNotSupported(const char* text)
{
    // The translated text goes through "%s", so a percent sign in it is printed and not taken for
    // a format.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

// The values of one temperature set before they become a NASGRO 4 record;
// an element absent from the set keeps its default here.
struct TempSetValues {
    // A default reaches the record unchanged: a set without "Ak" gives Ak = -1, one without "UTS"
    // gives UTS = 0.
    double UTS = 0.0, Yield = 0.0, K1e = 0.0, K1c = 0.0, Ak = -1.0, Bk = -1.0, a0 = -1.0, KthRatio = -1.0;
    double C = 0.0, n = 0.0, p = -1.0, q = -1.0, DK1 = -1.0, Cth = -1.0, alpha = 0.0, SmaxRatio = -1.0;
    double Cth_m = -1.0, alpha_th = 0.0, SmaxRatio_th = -1.0, Fth_p = -1.0, Fth_m = -1.0, DK1f = -1.0;

    // The field an element sets, null for an element that is not a number of the record.
    double* Field(const String& element)
    {
        // The table holds the addresses of this object's own members, so it is built in each call
        // and cannot be static. Element and field names may differ: "Cthp" sets Cth and "Cthm"
        // sets Cth_m.
        const struct {
            const char* element;
            double* field;
        } table[] = {{"UTS", &UTS},       {"Yield", &Yield},       {"K1e", &K1e},
                     {"K1c", &K1c},       {"Ak", &Ak},             {"Bk", &Bk},
                     {"a0", &a0},         {"KthRatio", &KthRatio}, {"C", &C},
                     {"n", &n},           {"p", &p},               {"q", &q},
                     {"DK1", &DK1},       {"Cthp", &Cth},          {"Alpha", &alpha},
                     {"SmaxRatio", &SmaxRatio}, {"Cthm", &Cth_m},  {"Alpha_th", &alpha_th},
                     {"SmaxRatio_th", &SmaxRatio_th}, {"Fthp", &Fth_p}, {"Fthm", &Fth_m},
                     {"DK1f", &DK1f}};
        for (const auto& entry : table) {
            if (element == entry.element)
                return entry.field;
        }
        return nullptr;
    }

    Nasgro4 Record() const
    {
        // Kc from KIc, the threshold coefficient as given, no thickness and no
        // cut-off: the library carries none of these choices.
        return Nasgro4(UTS, Yield, K1e, K1c, Ak, Bk, a0, KthRatio, C, n, p, q, DK1, Cth, Cth_m, alpha, SmaxRatio,
                       alpha_th, SmaxRatio_th, Fth_p, Fth_m, DK1f, Nasgro4::USE_KIc, Nasgro4::Cth_INPUT,
                       Nasgro4::FAN_Cth, false, 0.0, 1.0, -1.0);
    }
};

[[noreturn]] void FailFile(const String& path)
{
    CrackGrowthRate::FormatError error;
    error.Locate(path, 0);
    throw error;
}

struct TemperatureMode {
    int code = GrowthModelData::INTERPOLATE;
    int capped = 0;
};

// The last "CYCLES_TEMP_INTERP:" line gives the mode; CAPPED, once set, stays.
TemperatureMode TemperatureModeOf(const List<String>& lines)
{
    // A word's index is used as its mode code, so the order here has to follow the codes of
    // GrowthModelData. A word outside the list leaves the mode as it was.
    static const char* const words[] = {"TEMP_NONE", "INTERPOLATE", "CLOSEST", "NEXT_HIGHEST"};
    TemperatureMode mode;
    for (int i = 0; i < lines.Count(); ++i) {
        const List<String> fields = lines[i].Split(' ');
        if (fields.Count() < 2 || fields[0] != "CYCLES_TEMP_INTERP:")
            continue;
        for (int code = 0; code < 4; ++code) {
            if (fields[1] == words[code])
                mode.code = code;
        }
        // After "CYCLES_TEMP_INTERP: INTERPOLATE CAPPED" the code is 1 and capped is 1; a later
        // line with CLOSEST changes the code to 2 and leaves capped at 1.
        if (fields[1] == "INTERPOLATE" && fields.Count() > 2 && fields[2] == "CAPPED")
            mode.capped = 1;
    }
    return mode;
}

} // namespace

XmlParseError::XmlParseError(const String& path, int line, const String& what)
{
    Locate(path, line);
    SetMessage(String::FormatUnbounded("XML material file %s, line %d: %s", path.CStr(), line, what.CStr()));
}

int LengthUnitFromName(const String& name)
{
    return UnitCode(kLengthUnitNames, name, 136);
}

int StressUnitFromName(const String& name)
{
    return UnitCode(kStressUnitNames, name, 137);
}

XmlRead::XmlRead(const String& path) : path(path), parser(std::make_unique<XmlPull>(path)) {}

void XmlRead::Fail(const char* what) const
{
    // Line number and text are those of the parser's present position. When ParseUnits fails after
    // Read, they therefore point to where reading ended.
    throw XmlParseError(path, parser->LineNumber(), String::FormatUnbounded("%s (\"%s\")", what,
                                                                              parser->CurrentLine().CStr()));
}

// Inside the document the end of the input is an error. Asking once more would
// give it too, except after a byte 255, where the parser stays at the end for good.
void XmlRead::NextEvent()
{
    parser->Next();
    if (parser->Event() == XmlPull::EndDocument)
        throw XmlPull::ParseError(path, parser->LineNumber(), parser->CurrentLine());
}

List<XmlRead::Nas4Mat> XmlRead::Read()
{
    // The first event is taken from the parser directly, so that input without a proper start is
    // reported by Fail and not by the end-of-document check in NextEvent.
    parser->Next();
    if (parser->Event() != XmlPull::StartDocument)
        Fail("the document does not start properly");
    NextEvent();
    if (parser->Event() == XmlPull::StartTag && parser->Name() != "matfile")
        Fail("the first element is not \"matfile\"");
    // Both are reset together: newly read values are in the units of the file again, and a flag
    // left set would make CheckSifUnits skip their conversion.
    records.Clear();
    sifConverted = false;
    // The caller gets a copy, while CheckSifUnits converts the member; a list returned here keeps
    // the values as read. Input that ends before the closing "matfile" leaves the loop through the
    // exception in NextEvent.
    for (;;) {
        NextEvent();
        if (parser->Event() == XmlPull::StartTag && parser->Name() == "record")
            records.Append(ReadRecord());
        else if (parser->Event() == XmlPull::EndTag && parser->Name() == "matfile")
            return records;
    }
}

XmlRead::Nas4Mat XmlRead::ReadRecord()
{
    Nas4Mat record;
    // No depth is kept. An unknown element is passed over tag by tag, so a known element inside it
    // is still read as if it stood directly in the record.
    for (;;) {
        NextEvent();
        if (parser->Event() == XmlPull::EndTag && parser->Name() == "record")
            return record;
        if (parser->Event() != XmlPull::StartTag)
            continue;
        const String element = parser->Name();
        if (element == "MatIDbase") {
            record.MatIDbase = ReadText();
        } else if (element == "Description0" || element == "Description1" || element == "Description2"
                   || element == "Description3") {
            record.descriptions.Append(ReadText());
        } else if (element == "Units") {
            record.units = ReadText();
        } else if (element == "TempInterpolationType") {
            // The text is read whether or not a warning follows, which leaves the parser on the
            // element's end tag.
            if (!ReadText().IsEmpty())
                WarnNotSupported("XML TempInterpolationType not supported yet");
        } else if (element == "Temp_set") {
            record.temperatureSets.Append(ReadTempSet());
        }
    }
}

Pair<double, Nasgro4> XmlRead::ReadTempSet()
{
    TempSetValues values;
    double temperature = 0.0;
    // A temperature of 0 is a valid value, so a separate flag tells a set that gives 0 from one
    // that gives none.
    bool haveTemperature = false;
    String matIdFull;
    String description4;
    String detailedDescription;
    for (;;) {
        NextEvent();
        if (parser->Event() == XmlPull::EndTag && parser->Name() == "Temp_set")
            break;
        if (parser->Event() != XmlPull::StartTag)
            continue;
        const String element = parser->Name();
        if (element == "Temp") {
            temperature = LeadingDouble(ReadText());
            haveTemperature = true;
        } else if (double* field = values.Field(element)) {
            *field = LeadingDouble(ReadText());
        } else if (element == "MatIDfull") {
            matIdFull = ReadText();
        } else if (element == "Description4") {
            description4 = ReadText();
        } else if (element == "DetailedDescription") {
            detailedDescription = ReadText();
        } else if (element == "MatIDprodform") {
            if (!ReadText().IsEmpty())
                WarnNotSupported("XML MatIDprodform not supported yet");
        } else if (element == "MatIDtemp") {
            // The value is not kept, but reading it still rejects an element nested inside.
            ReadText();
        }
    }
    // A set without its temperature cannot be placed among the others.
    if (!haveTemperature)
        Fail("a temperature set has no \"Temp\"");
    // The constructor takes only the numbers, so the texts collected on the way are put into the
    // finished record afterwards.
    Pair<double, Nasgro4> set{temperature, values.Record()};
    set.second.MatIDfull = matIdFull;
    set.second.Description4 = description4;
    set.second.DetailedDescription = detailedDescription;
    set.second.Label = String();
    return set;
}

// Expects the parser on the start tag of a value element and leaves it on the end tag. For
// <n>3.2</n> the events are the text and then the end tag; for <n></n> the end tag comes at once
// and the result is an empty string.
String XmlRead::ReadText()
{
    NextEvent();
    if (parser->Event() == XmlPull::EndTag)
        return String();
    if (parser->Event() != XmlPull::Text)
        Fail("a value element holds an element");
    const String value = parser->TextValue();
    NextEvent();   // only an end tag can follow a text
    return value;
}

String XmlRead::Trim(const String& text)
{
    const char* start = text.CStr();
    int begin = 0;
    int end = text.Length();
    // begin and end bound a half-open range. For " KSI" followed by a tab they move from 0 and 5
    // to 1 and 4, giving "KSI"; in a text of blanks only they meet and the result is empty.
    while (begin < end && (start[begin] == ' ' || start[begin] == '\t'))
        ++begin;
    while (end > begin && (start[end - 1] == ' ' || start[end - 1] == '\t'))
        --end;
    return text.Substring(begin, end);
}

void XmlRead::ParseUnits()
{
    if (records.Count() == 0)
        Fail("the file holds no record");
    // The parts are stress, length, stress intensity and temperature. "MPa, mm, ksi*sqrt(in), deg
    // C" gives "MPA", "MM", "KSI*SQRT(IN)" and, from the last letter of the fourth part, "C".
    const List<String> parts = records[0].units.Split(',');
    if (parts.Count() < 4)
        Fail("the units text of the first record has fewer than four parts");
    const String temperature = Trim(parts[3]).Upper();
    if (temperature.IsEmpty())
        Fail("the units text of the first record has no temperature unit");
    // The members are set only after every check has passed, so a failure leaves the earlier unit
    // names in place.
    stressUnit = Trim(parts[0]).Upper();
    lengthUnit = Trim(parts[1]).Upper();
    sifUnit = Trim(parts[2]).Upper();
    temperatureUnit = temperature.Substring(temperature.Length() - 1);
}

bool XmlRead::CheckSifUnits()
{
    // The units text of the records still names the old unit: parsing it
    // again would convert the converted values a second time.
    if (sifConverted)
        return true;
    ParseUnits();
    // In "KSI*SQRT(IN)" the star is at 3 and the brackets are at 8 and 11, so the stress is
    // characters 0 to 2, "KSI", and the length characters 9 and 10, "IN".
    const int star = sifUnit.Find('*');
    const String sifStress = star > 0 ? sifUnit.Substring(0, star) : String();
    const int open = sifUnit.Find('(');
    const int close = sifUnit.Find(')');
    const String sifLength = open > 0 && close > open ? sifUnit.Substring(open + 1, close) : String();
    // This compares spellings, not codes: "IN" against "INCH" goes on to the tables, where both
    // give 1.
    if (sifStress == stressUnit && sifLength == lengthUnit)
        return true;
    if (sifStress.IsEmpty() || sifLength.IsEmpty())
        return true;
    // All four codes are found before a record is touched, so an unlisted name that throws, or an
    // unknown unit that returns false, leaves the values as they were. With "MPA, MM,
    // KSI*SQRT(IN), C" the lengths go from 1 to 3 and the stresses from 2 to 3.
    const int fromLength = LengthUnitFromName(sifLength);
    const int toLength = LengthUnitFromName(lengthUnit);
    const int fromStress = StressUnitFromName(sifStress);
    const int toStress = StressUnitFromName(stressUnit);
    if (fromLength == 0 || toLength == 0 || fromStress == 0 || toStress == 0)
        return false;
    Units from;
    from.Set(Units::LengthField, fromLength);
    from.Set(Units::StressField, fromStress);
    Units to;
    to.Set(Units::LengthField, toLength);
    to.Set(Units::StressField, toStress);
    for (int r = 0; r < records.Count(); ++r) {
        for (int i = 0; i < records[r].temperatureSets.Count(); ++i)
            records[r].temperatureSets[i].second.ConvertUnits(from, to);
    }
    sifUnit = String();
    sifConverted = true;
    return true;
}

Units XmlLibraryUnits(const XmlRead& reader)
{
    // Length and stress by the name tables, which know "IN".
    Units units;
    // An unlisted name can get this far, because CheckSifUnits does not consult the tables when
    // the spellings agree: "KSI, FT, KSI*SQRT(FT), F" passes there and throws code 136 here.
    units.Set(Units::LengthField, LengthUnitFromName(reader.LengthUnitName()));
    units.Set(Units::StressField, StressUnitFromName(reader.StressUnitName()));
    const int temperatureCode = Units::CodeOf(Units::TemperatureField, reader.TemperatureUnitName());
    units.Set(Units::TemperatureField, temperatureCode < 0 ? Units::TEMP_UNKNOWN : temperatureCode);
    units.Set(Units::TimeField, Units::TIME_SEC);
    return units;
}

void ReadCrackGrowthRateXml(CrackGrowthRate& model, const String& path, int recordNumber,
                            const List<String>& lines)
{
    // Tested before the reader is built, so a file that does not open gives a FormatError and not
    // the parser's own open error.
    if (!std::ifstream(path.CStr()).is_open())
        FailFile(path);
    XmlRead reader(path);
    const int count = reader.Read().Count();
    if (count < recordNumber)
        FailFile(path);
    // 0 selects the last record, a negative number one further back each.
    const int index = recordNumber > 0 ? recordNumber - 1 : count + recordNumber - 1;
    // With 3 records, 0 gives index 2, -2 gives 0 and -3 gives -1, which fails here. So does 0 for
    // a library without records.
    if (index < 0)
        FailFile(path);
    if (!reader.CheckSifUnits()) {
        std::cerr << "XML SIF units cannot be converted.";
        FailFile(path);
    }
    // Taken from the reader and not from the list Read returned, since only the reader's records
    // were converted.
    const XmlRead::Nas4Mat& record = reader.Records()[index];
    // Descriptions 1 to 3 and temperature set 0 are indexed below without further checks, so both
    // minimum counts are needed.
    if (record.temperatureSets.Count() == 0 || record.descriptions.Count() < 4)
        FailFile(path);

    const TemperatureMode mode = TemperatureModeOf(lines);
    std::unique_ptr<GrowthModelData> part =
        MakeGrowthModelData(GrowthModelData::CYCLES, 6, 0, mode.code, 0, mode.capped);
    for (int i = 0; i < record.temperatureSets.Count(); ++i) {
        part->SetParams(i, 0, record.temperatureSets[i].second.ToParamList());
        part->temperatureSets[i].temperature = record.temperatureSets[i].first;
    }
    // The values are in the record's units after CheckSifUnits.
    const Units units = XmlLibraryUnits(reader);
    // The equation carries units of its own, so they are set in both places; a part without an
    // equation is allowed for.
    part->units = units;
    if (part->equation)
        part->equation->units = units;

    // Title and closing texts come from the first temperature set; those of later sets are not
    // used.
    const Nasgro4& first = record.temperatureSets[0].second;
    part->title = first.MatIDfull;
    part->description.Clear();
    // The first description is left out, so the part ends up with five texts: three from the
    // record and two from the temperature set.
    for (int i = 1; i < 4; ++i)
        part->description.Append(record.descriptions[i]);
    part->description.Append(first.Description4);
    part->description.Append(first.DetailedDescription);
    // Handing the part over last means that an error thrown earlier leaves the model's former
    // cycles part untouched.
    model.cyclesPart = std::move(part);
}

} // namespace ZTools
