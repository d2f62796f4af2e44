/*
 * Writes and reads a units word in two text forms: a section with one keyword per line between
 * parentheses, and a run of keyword and name pairs on a single line. Writers and readers share one
 * keyword table per form, so a spelling changed in a table changes for both directions. The
 * readers fill a fresh word and assign it to the object after the last pair has parsed, so a
 * thrown error leaves the object as it was.
 */
#include "records/Units.h"

#include "base/NumberText.h"

#include <cstring>

using ZTools::FileIterator;
using ZTools::String;

namespace ZTools {

namespace {

// The written name of a field's code: codes outside the field's list, and the
// unknown code 0, are written "UNKNOWN".
const char* UnitsWrittenName(Units::Field field, int code)
{
    const char* name = Units::CodeName(field, code);
    return name != nullptr ? name : "UNKNOWN";
}

// The code of a written name; every field accepts "UNKNOWN" (code 0). -1 for
// a name that the field does not have.
int UnitsReadCode(Units::Field field, const char* name)
{
    if (std::strcmp(name, "UNKNOWN") == 0)
        return 0;
    return Units::CodeOf(field, name);
}

struct UnitsKeyword {
    const char* keyword;
    Units::Field field;
};

// Table order is the order of the written lines; reading accepts the keywords in any order.
const UnitsKeyword kFullKeywords[] = {
    {"LENGTH:", Units::LengthField},   {"STRESS:", Units::StressField}, {"TEMPERATURE:", Units::TemperatureField},
    {"TIME:", Units::TimeField},       {"PASSES:", Units::PassesField}, {"DARWIN:", Units::DarwinField},
};

// DARWIN has no keyword here, so a word written compactly and read back has that field at 0.
const UnitsKeyword kCompactKeywords[] = {
    {"LEN:", Units::LengthField}, {"STR:", Units::StressField},    {"TEMP:", Units::TemperatureField},
    {"TIME:", Units::TimeField},  {"PASSES:", Units::PassesField},
};

template <std::size_t N>
const UnitsKeyword* FindUnitsKeyword(const UnitsKeyword (&table)[N], const char* keyword)
{
    for (const UnitsKeyword& entry : table) {
        if (std::strcmp(entry.keyword, keyword) == 0)
            return &entry;
    }
    return nullptr;
}

} // namespace

void Units::Write(std::ostream& out, const char* sectionName) const
{
    HouseFormat::WriteLine(out, sectionName);
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    for (const UnitsKeyword& entry : kFullKeywords) {
        // An unset DARWIN field gets no line, and Read then leaves it at 0, the same value. The
        // other fields get a line even when unknown.
        if (entry.field == DarwinField && Darwin() == DARWIN_UNKNOWN)
            continue;
        HouseFormat::Line(entry.keyword).Add(UnitsWrittenName(entry.field, Get(entry.field))).WriteTo(out);
    }
    HouseFormat::WriteLine(out, ")");
}

void Units::Read(FileIterator& in)
{
    HouseFormat::NextLine<FormatException>(in);   // the name line
    HouseFormat::NextLine<FormatException>(in);   // "("
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    if (ZTools::LeadingInt(in.Field(1)) != 1)
        HouseFormat::Fail<VersionException>(in);
    Units parsed;
    // A keyword given twice keeps its last name, and one not given leaves its field at 0. The
    // lines "LENGTH: MM" and "STRESS: MPA" alone give the word 0x33.
    for (;;) {
        HouseFormat::NextLine<FormatException>(in);
        if (in.Peek() == 1 && in.Field(0) == ")")
            break;
        const UnitsKeyword* entry = FindUnitsKeyword(kFullKeywords, in.Field(0));
        if (entry == nullptr || in.Peek() < 2)
            HouseFormat::Fail<FormatException>(in);
        const int code = UnitsReadCode(entry->field, in.Field(1));
        if (code < 0)
            HouseFormat::Fail<FormatException>(in);
        parsed.Set(entry->field, code);
    }
    *this = parsed;
}

void Units::WriteCompact(std::ostream& out) const
{
    HouseFormat::Line line("");
    for (const UnitsKeyword& entry : kCompactKeywords)
        line.Add(entry.keyword).Add(UnitsWrittenName(entry.field, Get(entry.field)));
    // The caller has begun the line with its keyword and a blank.
    out << line.Text().substr(1) << '\n';
}

void Units::ReadCompact(FileIterator& in, int firstField)
{
    Units parsed;
    const int count = in.Peek();
    // Each step takes a keyword and its name; a keyword at the last index has no name and fails.
    // With firstField 1 and count 5 the pairs start at 1 and 3.
    for (int index = firstField; index < count; index += 2) {
        const UnitsKeyword* entry = FindUnitsKeyword(kCompactKeywords, in.Field(index));
        if (entry == nullptr || index + 1 >= count)
            HouseFormat::Fail<FormatException>(in);
        const int code = UnitsReadCode(entry->field, in.Field(index + 1));
        if (code < 0)
            HouseFormat::Fail<FormatException>(in);
        parsed.Set(entry->field, code);
    }
    *this = parsed;
}

} // namespace ZTools
