#include "command/KeywordTables.h"

#include "command/ZclPlayback.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"

#include <cstdlib>

namespace {

const ZclKeyword kCrackShapes[] = {{0, "GENERIC"}, {3, "ELLIPSE"},  {1, "THRU"}, {2, "CENTER"},
                                   {4, "LONG"},    {5, "RING"},     {6, "ELONG"}, {7, "CELLIPSE"},
                                   {8, "USER"},    {9, "UMESH"},    {10, "NONE"}, {-1, nullptr}};
const ZclKeyword kFlawKinds[] = {{0, "CRACK"}, {1, "NOTCH"}, {2, "VOID"}, {-1, nullptr}};
const ZclKeyword kNotchShapes[] = {{0, "ELLIPSE"}, {1, "THRU"},     {2, "CENTER"}, {3, "LONG"},
                                   {4, "CELLIPSE"}, {6, "NONE"},    {-1, nullptr}};
const ZclKeyword kVoidShapes[] = {{0, "ELLIPSOID"}, {1, "UMESH"}, {3, "NONE"}, {-1, nullptr}};
const ZclKeyword kLengthUnits[] = {{0, "UNKNOWN"}, {1, "INCH"}, {1, "IN"}, {2, "M"},
                                   {3, "MM"},      {4, "OTHER"}, {-1, nullptr}};
const ZclKeyword kStressUnits[] = {{0, "UNKNOWN"}, {16, "PSI"}, {32, "KSI"}, {48, "MPA"},
                                   {64, "PA"},     {80, "OTHER"}, {-1, nullptr}};
const ZclKeyword kTemperatureUnits[] = {{0, "UNKNOWN"}, {256, "F"}, {512, "C"}, {768, "K"}, {1024, "OTHER"},
                                        {-1, nullptr}};
const ZclKeyword kDarwinUnits[] = {{0, "UNKNOWN"}, {1048576, "US"}, {2097152, "SI"}, {-1, nullptr}};

// Unit-system words in the order they are compared, each with its units
// word (length, stress and temperature fields).
const ZclKeyword kUnitSystems[] = {
    {0x233, "METRIC"},     {0x111, "US_PSI"},      {0x111, "PSI_IN"}, {0x111, "psi*sqrt(inch)"},
    {0x121, "US_KSI"},     {0x121, "KSI_IN"},      {0x121, "ksi*sqrt(inch)"}, {0x121, ""},
    {0x232, "MPA_M"},      {0x232, "MPa*sqrt(m)"}, {0x233, "MPA_MM"}, {0x233, "MPa*sqrt(mm)"},
    {0x242, "PA_M"},       {0x242, "Pa*sqrt(m)"},  {0x243, "PA_MM"},  {0x243, "Pa*sqrt(mm)"},
    {-1, nullptr}};

/// The first entry whose word is the text; the end entry when none is.
template <class Entry>
const Entry& FindWord(const Entry* table, const ZTools::String& text)
{
    const Entry* entry = table;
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

int UnitSystemFromName(const ZTools::String& text) { return KeywordCodeOr(kUnitSystems, text, 0); }

void ParamErrorExit(ZCore::Z3DCore& core, int exitCode, const ZTools::List<ZTools::String>& lines)
{
    ZclPlayback::ThrowIfNotExiting(exitCode, lines);
    core.ExitWithStatus(exitCode, ZclPlayback::Placed(lines));
    std::exit(exitCode);
}
