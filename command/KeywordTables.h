#pragma once
#include "base/List.h"
#include "base/String.h"

#include <initializer_list>

namespace ZCore {
class Z3DCore;
}

// The word vocabularies the batch commands and parameter groups share, and
// the exit after a parameter error.

/// One word of a keyword table and its code.
struct ZclKeyword {
    int code;
    const char* name;
};

/// The code of the first entry whose word is the whole text (case-sensitive);
/// throws ZTools::ExceptBase with errorCode and the text when none is. The
/// table ends with an entry of a negative code.
int KeywordCode(const ZclKeyword* table, int errorCode, const ZTools::String& text);

/// The codes of the words in their order, repeats kept; the first word no
/// entry has throws as KeywordCode does.
template <class Code>
ZTools::List<Code> KeywordCodes(const ZclKeyword* table, int errorCode, const ZTools::List<ZTools::String>& words)
{
    ZTools::List<Code> codes;
    for (const ZTools::String& word : words)
        codes.Append(static_cast<Code>(KeywordCode(table, errorCode, word)));
    return codes;
}

/// The code of the first entry whose word is the whole text; missing when none is.
int KeywordCodeOr(const ZclKeyword* table, const ZTools::String& text, int missing);

/// The words of a table of {code, word} entries ended by a null word, in
/// table order (a word the table holds twice once).
template <class Entry>
ZTools::List<ZTools::String> WordsOf(const Entry* table, const char* Entry::*word)
{
    ZTools::List<ZTools::String> words;
    for (const Entry* entry = table; entry->*word != nullptr; ++entry) {
        bool known = false;
        for (const ZTools::String& seen : words)
            known = known || seen == entry->*word;
        if (!known)
            words.Append(entry->*word);
    }
    return words;
}
inline ZTools::List<ZTools::String> WordsOf(const ZclKeyword* table) { return WordsOf(table, &ZclKeyword::name); }
/// The words of a record's name table: the name of every code from 0 that
/// reads back as that code (a fallback name for a code outside the table
/// does not).
ZTools::List<ZTools::String> NamedCodeWords(const char* (*nameOf)(int), int (*codeOf)(const char*));

/// The words of several lists, in their order, each word once.
ZTools::List<ZTools::String> AllWords(std::initializer_list<ZTools::List<ZTools::String>> lists);

/// The words of the tables below, for the parameters that take them.
/// The model types a solver wrapper reads and writes: the words of the
/// model type table that a statement with a model type can take.
ZTools::List<ZTools::String> ModelTypeWords();
/// Every word of a shape table, each a word its lookup knows.
ZTools::List<ZTools::String> CrackShapeWords();
ZTools::List<ZTools::String> FlawKindWords();
ZTools::List<ZTools::String> NotchShapeWords();
ZTools::List<ZTools::String> VoidShapeWords();
/// The words of the shape tables whose codes name a shape that the
/// parametric flaw statements build from shape numbers, the words their
/// shape parameters take: the cracks THRU to CELLIPSE (GENERIC and NONE name
/// no shape, and USER and UMESH an empty crack whose boundary or mesh only
/// the user flaw statements give), the notches but NONE, and the void
/// ELLIPSOID, with UMESH where the statement names the void's mesh.
ZTools::List<ZTools::String> BuiltCrackShapeWords();
ZTools::List<ZTools::String> BuiltNotchShapeWords();
ZTools::List<ZTools::String> BuiltVoidShapeWords(bool meshNamed);
ZTools::List<ZTools::String> LengthUnitWords();
ZTools::List<ZTools::String> StressUnitWords();
ZTools::List<ZTools::String> TemperatureUnitWords();
ZTools::List<ZTools::String> DarwinUnitsWords();
ZTools::List<ZTools::String> UnitSystemWords();
/// A units text parameter ("MM|MPA|C"): its fields length, stress,
/// temperature, time and passes, each with the words of the units record.
struct ZclParamDesc;
ZclParamDesc UnitsTextParam(const char* name, const ZTools::String& fallback);

/// The kinds of a symmetry surface: NODE_SET 0, SURF_SET 1.
ZTools::List<ZTools::String> SymmetrySurfaceWords();

/// Model or file type: 0 unknown, 1 model database, 2 ANSYS, 4 ABAQUS,
/// 8 NASTRAN, 16 SIERRA, 32 TARMEK; error 104.
int ModelTypeFromName(const ZTools::String& text);
/// Crack shape code of the crack factories; error 118.
int CrackShapeFromName(const ZTools::String& text);
/// Flaw kind: 0 crack, 1 notch, 2 void; error 119.
int FlawKindFromName(const ZTools::String& text);
/// Notch shape code; error 119.
int NotchShapeFromName(const ZTools::String& text);
/// Void shape code; error 119.
int VoidShapeFromName(const ZTools::String& text);
/// Length unit, already in its field of the units word; error 136.
int LengthUnitFromName(const ZTools::String& text);
/// Stress unit in its field; error 137.
int StressUnitFromName(const ZTools::String& text);
/// Temperature unit in its field; error 138.
int TemperatureUnitFromName(const ZTools::String& text);
/// DARWIN units in their field (bits 20 to 23); error 139.
int DarwinUnitsFromName(const ZTools::String& text);

/// The units word a unit-system word names ("METRIC", "US_KSI",
/// "MPa*sqrt(mm)", ...; the empty text is US_KSI); 0 for any other word.
int UnitSystemFromName(const ZTools::String& text);

/// Ends the run after a parameter error: the core logs it and writes the
/// status file, then the process exits with the code. While the current
/// engine does not exit on errors, throws ZclPlayback::PlaybackFailed instead.
[[noreturn]] void ParamErrorExit(ZCore::Z3DCore& core, int exitCode, const ZTools::List<ZTools::String>& lines);
