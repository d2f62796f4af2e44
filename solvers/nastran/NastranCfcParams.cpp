/*
 * Reads and writes the section of contact parameters for crack faces. Two tables pair each keyword
 * with the record's field it stands for, and both directions run over them, so a new parameter
 * needs only a new table row. The reader checks the opening and the version, then takes one
 * keyword a line until the closing parenthesis.
 */
#include "solvers/nastran/NastranCfcParams.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "records/HouseFormat.h"

#include <cstring>

namespace ZTools {

namespace {

constexpr const char* SectionName = "NASTRAN_CFC_PARAMS";

void WarnSectionError()
{
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error in NASTRAN_CFC_PARAMS"));
}

// The exception carries the line's text, the input's name and the line number, so the iterator
// must still be on the bad line.
[[noreturn]] void ThrowBadValue(const FileIterator& in)
{
    throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber());
}

// Field 0 is the keyword and field 1 its value.
int IntValue(FileIterator& in)
{
    int value = 0;
    if (!ParseInt(in.Field(1), value))
        ThrowBadValue(in);
    return value;
}

double RealValue(FileIterator& in)
{
    double value = 0.0;
    if (!ParseDouble(in.Field(1), value))
        ThrowBadValue(in);
    return value;
}

// The pointer to member names a field of the record without an object; it is applied to the record
// at hand when reading or writing.
struct IntKeyword {
    const char* keyword;
    int NastranContactOpts::*field;
};

struct RealKeyword {
    const char* keyword;
    double NastranContactOpts::*field;
};

// The colon is part of the keyword and takes part in the comparison. The order of the rows is the
// order in which they are written.
const IntKeyword IntKeywords[] = {
    {"BCTSetId:", &NastranContactOpts::bctset_id},
    {"BSurfMainId:", &NastranContactOpts::bsurf_main_id},
    {"BSurfMateId:", &NastranContactOpts::bsurf_mate_id},
};

const RealKeyword RealKeywords[] = {
    {"BCTSetFric:", &NastranContactOpts::friction},
    {"BCTSetMinD:", &NastranContactOpts::min_dist},
    {"BCTSetMaxD:", &NastranContactOpts::max_dist},
    {"BCOffset:", &NastranContactOpts::offset},
};

// Sets the field the keyword names; false for a keyword of no field.
bool ReadKeyword(NastranContactOpts& params, FileIterator& in, const String& keyword)
{
    for (const IntKeyword& entry : IntKeywords) {
        if (keyword == entry.keyword) {
            params.*(entry.field) = IntValue(in);
            return true;
        }
    }
    for (const RealKeyword& entry : RealKeywords) {
        if (keyword == entry.keyword) {
            params.*(entry.field) = RealValue(in);
            return true;
        }
    }
    return false;
}

} // namespace

void ReadNastranCfcParams(NastranContactOpts& params, FileIterator& in)
{
    // From the line before the name, this step lands on the name and the test below takes one
    // more, onto the parenthesis. From the name itself, it lands on the parenthesis at once. The
    // step after the test then reaches the version line in both cases.
    in.Next();
    if (in.More() && in.Field(0) == SectionName)
        in.Next();   // the opening line
    in.Next();
    if (!in.More()) {
        WarnSectionError();
        return;
    }
    int version = 0;
    if (in.Field(0) != "VERSION:" || !ParseInt(in.Field(1), version) || version != 1) {
        WarnSectionError();
        return;
    }
    for (;;) {
        in.Next();
        if (!in.More()) {
            WarnSectionError();
            return;
        }
        const String keyword = in.Field(0);
        // The iterator stays on the closing line; moving past it is left to the caller.
        if (keyword == ")")
            return;
        if (!ReadKeyword(params, in, keyword)) {
            WarnSectionError();
            return;
        }
    }
}

void WriteNastranCfcParams(std::ostream& out, const NastranContactOpts& params)
{
    // Name, parenthesis and version must come in this order, as the reader steps through them by
    // position; only the keywords after them are free in order.
    HouseFormat::WriteLine(out, SectionName);
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    for (const IntKeyword& entry : IntKeywords)
        HouseFormat::Line(entry.keyword).Add(params.*(entry.field)).WriteTo(out);
    for (const RealKeyword& entry : RealKeywords)
        HouseFormat::Line(entry.keyword).AddReal(params.*(entry.field)).WriteTo(out);
    HouseFormat::WriteLine(out, ")");
}

} // namespace ZTools
