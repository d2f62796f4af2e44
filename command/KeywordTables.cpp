/*
 * Turns the words of batch commands into numeric codes, lists the words a parameter may take, and
 * ends the run after a parameter error. Lookups go through one linear search, FindWord, over
 * tables closed by an entry with a negative code; KeywordCode then throws on an unknown word,
 * while KeywordCodeOr hands back the caller's fallback. The word lists are drawn from the same
 * tables, so a word added to a table is both understood and listed, subject to the filters of the
 * narrower lists. The functions keep no state of their own between calls.
 */
#include "command/KeywordTables.h"

#include "command/ZclPlayback.h"

#include "base/ExceptBase.h"
#include "command/ZclParamDesc.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "records/Units.h"

#include <cstdlib>

namespace {

// Table order is the order in which the words are listed, not the order of the codes: ELLIPSE (3)
// comes before THRU (1).
const ZclKeyword kCrackShapes[] = {{0, "GENERIC"}, {3, "ELLIPSE"},  {1, "THRU"}, {2, "CENTER"},
                                   {4, "LONG"},    {5, "RING"},     {6, "ELONG"}, {7, "CELLIPSE"},
                                   {8, "USER"},    {9, "UMESH"},    {10, "NONE"}, {-1, nullptr}};
const ZclKeyword kFlawKinds[] = {{0, "CRACK"}, {1, "NOTCH"}, {2, "VOID"}, {-1, nullptr}};
const ZclKeyword kNotchShapes[] = {{0, "ELLIPSE"}, {1, "THRU"},     {2, "CENTER"}, {3, "LONG"},
                                   {4, "CELLIPSE"}, {6, "NONE"},    {-1, nullptr}};
const ZclKeyword kVoidShapes[] = {{0, "ELLIPSOID"}, {1, "UMESH"}, {3, "NONE"}, {-1, nullptr}};
// INCH and IN share code 1, so either word is accepted and both are listed.
const ZclKeyword kLengthUnits[] = {{0, "UNKNOWN"}, {1, "INCH"}, {1, "IN"}, {2, "M"},
                                   {3, "MM"},      {4, "OTHER"}, {-1, nullptr}};
// The codes are multiples of 16, which keeps them clear of the length codes 0 to 4: MM (3), MPA
// (48) and C (512) add up to 563, or 0x233, the code of METRIC below.
const ZclKeyword kStressUnits[] = {{0, "UNKNOWN"}, {16, "PSI"}, {32, "KSI"}, {48, "MPA"},
                                   {64, "PA"},     {80, "OTHER"}, {-1, nullptr}};
const ZclKeyword kTemperatureUnits[] = {{0, "UNKNOWN"}, {256, "F"}, {512, "C"}, {768, "K"}, {1024, "OTHER"},
                                        {-1, nullptr}};
const ZclKeyword kSymmetrySurfaces[] = {{0, "NODE_SET"}, {1, "SURF_SET"}, {-1, nullptr}};
// 1048576 is 1 shifted left by 20 bits and 2097152 is 2 shifted by 20, above the bits of the other
// unit codes here.
const ZclKeyword kDarwinUnits[] = {{0, "UNKNOWN"}, {1048576, "US"}, {2097152, "SI"}, {-1, nullptr}};

// Unit-system words in the order they are compared, each with its units
// word (length, stress and temperature fields).
const ZclKeyword kUnitSystems[] = {
    {0x233, "METRIC"},     {0x111, "US_PSI"},      {0x111, "PSI_IN"}, {0x111, "psi*sqrt(inch)"},
    {0x121, "US_KSI"},     {0x121, "KSI_IN"},      {0x121, "ksi*sqrt(inch)"}, {0x121, ""},
    {0x232, "MPA_M"},      {0x232, "MPa*sqrt(m)"}, {0x233, "MPA_MM"}, {0x233, "MPa*sqrt(mm)"},
    {0x242, "PA_M"},       {0x242, "Pa*sqrt(m)"},  {0x243, "PA_MM"},  {0x243, "Pa*sqrt(mm)"},
    {-1, nullptr}};

/// The words of a table whose codes the predicate keeps, in table order.
template <class Keep>
ZTools::List<ZTools::String> WordsWhere(const ZclKeyword* table, Keep keep)
{
    ZTools::List<ZTools::String> words;
    // Each word comes from the table itself, so the lookup can't fail and the error code 0 is
    // never thrown.
    for (const ZTools::String& word : WordsOf(table))
        if (keep(KeywordCode(table, 0, word)))
            words.Append(word);
    return words;
}

/// The first entry whose word is the text; the end entry when none is.
template <class Entry>
const Entry& FindWord(const Entry* table, const ZTools::String& text)
{
    const Entry* entry = table;
    // The code is tested first so that the null word of the end entry is never compared. Without
    // that entry the search would run past the table.
    while (entry->code >= 0 && !(text == entry->name))
        ++entry;
    return *entry;
}

} // namespace

int KeywordCode(const ZclKeyword* table, int errorCode, const ZTools::String& text)
{
    const ZclKeyword& entry = FindWord(table, text);
    if (entry.code < 0)
        throw ZTools::ExceptBase(errorCode, text);
    return entry.code;
}

int KeywordCodeOr(const ZclKeyword* table, const ZTools::String& text, int missing)
{
    const ZclKeyword& entry = FindWord(table, text);
    return entry.code < 0 ? missing : entry.code;
}

int ModelTypeFromName(const ZTools::String& text)
{
    // The core's own table of model type words.
    const ZCore::Z3DCore::ModelTypeName& entry = FindWord(ZCore::Z3DCore::ModelTypes, text);
    if (entry.code < 0)
        throw ZTools::ExceptBase(104, text);
    return entry.code;
}

int CrackShapeFromName(const ZTools::String& text) { return KeywordCode(kCrackShapes, 118, text); }
int FlawKindFromName(const ZTools::String& text) { return KeywordCode(kFlawKinds, 119, text); }
int NotchShapeFromName(const ZTools::String& text) { return KeywordCode(kNotchShapes, 119, text); }
int VoidShapeFromName(const ZTools::String& text) { return KeywordCode(kVoidShapes, 119, text); }
int LengthUnitFromName(const ZTools::String& text) { return KeywordCode(kLengthUnits, 136, text); }
int StressUnitFromName(const ZTools::String& text) { return KeywordCode(kStressUnits, 137, text); }
int TemperatureUnitFromName(const ZTools::String& text) { return KeywordCode(kTemperatureUnits, 138, text); }
int DarwinUnitsFromName(const ZTools::String& text) { return KeywordCode(kDarwinUnits, 139, text); }

// An unknown word gives 0, which no entry uses, instead of an exception; the empty text matches
// its own entry and gives 0x121.
int UnitSystemFromName(const ZTools::String& text) { return KeywordCodeOr(kUnitSystems, text, 0); }

ZTools::List<ZTools::String> ModelTypeWords()
{
    // UNKNOWN and ZDB have no solver wrapper: every statement that reads,
    // writes or runs a model of its type refuses them.
    ZTools::List<ZTools::String> words;
    // Each word is tried against CodeWrapper::Create, so a model type in the core's table joins
    // the list once it has a wrapper, with no second table to keep.
    for (const ZTools::String& word : WordsOf(ZCore::Z3DCore::ModelTypes, &ZCore::Z3DCore::ModelTypeName::name))
        if (ZCore::CodeWrapper::Create(ModelTypeFromName(word)))
            words.Append(word);
    return words;
}
ZTools::List<ZTools::String> CrackShapeWords() { return WordsOf(kCrackShapes); }
ZTools::List<ZTools::String> FlawKindWords() { return WordsOf(kFlawKinds); }
ZTools::List<ZTools::String> NotchShapeWords() { return WordsOf(kNotchShapes); }
ZTools::List<ZTools::String> VoidShapeWords() { return WordsOf(kVoidShapes); }
ZTools::List<ZTools::String> LengthUnitWords() { return WordsOf(kLengthUnits); }
ZTools::List<ZTools::String> StressUnitWords() { return WordsOf(kStressUnits); }
ZTools::List<ZTools::String> TemperatureUnitWords() { return WordsOf(kTemperatureUnits); }
ZTools::List<ZTools::String> DarwinUnitsWords() { return WordsOf(kDarwinUnits); }
ZTools::List<ZTools::String> BuiltCrackShapeWords()
{
    using ZTools::FlawGeometry;
    return WordsWhere(kCrackShapes, [](int code) {
        return code >= FlawGeometry::ThroughCrackType && code <= FlawGeometry::CurvedEllipseCrackType;
    });
}
ZTools::List<ZTools::String> BuiltNotchShapeWords()
{
    using ZTools::FlawGeometry;
    return WordsWhere(kNotchShapes, [](int code) {
        return code >= FlawGeometry::EllipseNotchType && code <= FlawGeometry::CurvedEllipseNotchType;
    });
}
ZTools::List<ZTools::String> BuiltVoidShapeWords(bool meshNamed)
{
    using ZTools::FlawGeometry;
    return WordsWhere(kVoidShapes, [meshNamed](int code) {
        return code == FlawGeometry::EllipsoidVoidType || (meshNamed && code == FlawGeometry::UserVoidType);
    });
}
ZTools::List<ZTools::String> UnitSystemWords()
{
    // The empty word is the parameter left empty, not a word to write.
    ZTools::List<ZTools::String> words;
    // The empty entry is filtered here and must stay in the table, because UnitSystemFromName
    // needs it for the empty text.
    for (const ZTools::String& word : WordsOf(kUnitSystems))
        if (!word.IsEmpty())
            words.Append(word);
    return words;
}
ZTools::List<ZTools::String> SymmetrySurfaceWords() { return WordsOf(kSymmetrySurfaces); }

ZTools::List<ZTools::String> NamedCodeWords(const char* (*nameOf)(int), int (*codeOf)(const char*))
{
    ZTools::List<ZTools::String> words;
    // The tables are short; a gap in the codes ends nothing.
    for (int code = 0; code < 64; ++code) {
        const char* name = nameOf(code);
        // A name counts only if it maps back to the same code. Should nameOf give a fallback name
        // for 40 and codeOf read that name as 0, code 40 is skipped. Codes of 64 and above are not
        // reached.
        if (name != nullptr && *name != '\0' && codeOf(name) == code)
            words.Append(name);
    }
    return words;
}

ZclParamDesc UnitsTextParam(const char* name, const ZTools::String& fallback)
{
    using ZTools::Units;
    ZclParamDesc desc = ZclParamDesc::Text(name, ZclString, false, ZclMemberText, fallback);
    const std::pair<Units::Field, const char*> fields[] = {
        {Units::LengthField, "length"}, {Units::StressField, "stress"}, {Units::TemperatureField, "temperature"},
        {Units::TimeField, "time"},     {Units::PassesField, "passes"}};
    for (const auto& [field, fieldName] : fields) {
        ZTools::List<ZTools::String> words;
        // Codes run from 0 to the first null name, so unlike in NamedCodeWords a gap would cut off
        // the words after it.
        for (int code = 0; Units::CodeName(field, code) != nullptr; ++code)
            words.Append(Units::CodeName(field, code));
        desc.fieldNames.Append(fieldName);
        desc.fieldWords.Append(words);
    }
    return desc;
}

ZTools::List<ZTools::String> AllWords(std::initializer_list<ZTools::List<ZTools::String>> lists)
{
    ZTools::List<ZTools::String> words;
    for (const ZTools::List<ZTools::String>& list : lists)
        for (const ZTools::String& word : list) {
            // The first appearance fixes a word's place: A, B followed by B, C gives A, B, C.
            bool known = false;
            for (const ZTools::String& seen : words)
                known = known || seen == word;
            if (!known)
                words.Append(word);
        }
    return words;
}

void ParamErrorExit(ZCore::Z3DCore& core, int exitCode, const ZTools::List<ZTools::String>& lines)
{
    // This must come first: when it throws, the core writes no status and the process exit is not
    // reached.
    ZclPlayback::ThrowIfNotExiting(exitCode, lines);
    core.ExitWithStatus(exitCode, ZclPlayback::Placed(lines));
    // Keeps the noreturn promise should ExitWithStatus return. std::exit doesn't destroy the local
    // objects of the callers, so nothing may depend on their destructors.
    std::exit(exitCode);
}
