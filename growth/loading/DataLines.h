#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"

#include <iosfwd>
#include <string>

namespace ZTools {
class LoadSpectrum;
class LoadStepMap;
}

// The spectrum and load factor files: plain text of columns, values separated
// by blanks and tabs or by commas. Reading keeps values as text; the callers
// (the file wizards) convert them with the C library's leading-number rules.
namespace DataLines {

using Row = ZTools::List<ZTools::String>;
using Rows = ZTools::List<Row>;

/// Delimiter codes, shared with the wizards' radio buttons.
enum : int { BLANKS = 0, COMMAS = 1 };

/// Reads the next line (without its terminator: LF, CR LF or a lone CR) into
/// `line`, growing `buffer`, which the caller keeps from line to line. Never
/// fails; at the end of the input the line is empty.
void ReadDataLine(std::istream& in, ZTools::String& line, std::string& buffer);
/// The same with the process's own buffer.
void ReadDataLine(std::istream& in, ZTools::String& line);
/// Every line of the input in order: empty lines inside stay, a last line
/// without terminator counts, nothing follows a final terminator.
ZTools::List<ZTools::String> ReadDataLines(std::istream& in, std::string& buffer);
/// The lines of a file; a file that cannot be opened gives none.
ZTools::List<ZTools::String> ReadDataFile(const ZTools::String& path, std::string& buffer);
ZTools::List<ZTools::String> ReadDataFile(const ZTools::String& path);

/// The texts between commas exactly as written (nothing trimmed); an empty
/// line gives no values.
void SplitCommaFields(const ZTools::String& line, Row& values);
Row SplitCommaFields(const ZTools::String& line);
/// The texts between runs of blanks and tabs; leading and trailing blanks
/// give no value.
void SplitBlankFields(const ZTools::String& line, Row& values);
Row SplitBlankFields(const ZTools::String& line);
/// One row per line from line `first` on (a negative first counts as 0),
/// empty lines included, split by the delimiter code.
Rows SplitLines(const ZTools::List<ZTools::String>& lines, int delimiter, int first = 0);

/// COMMAS for the extension "csv" or "CSV", BLANKS for any other or none.
int DelimiterOf(const ZTools::String& fileName);

/// Whether a spectrum file's first line is a heading: it holds a character
/// other than digits, signs, '.', 'e', 'E', ',', blanks and tabs.
bool IsHeaderLine(const ZTools::String& line);

/// Column roles of a spectrum file: the positions of the maximum, minimum
/// and count columns (count -1 for none).
struct SpectrumColumns {
    int max = -1;
    int min = -1;
    int count = -1;
};
/// Replaces the spectrum by a new one of one range per data row from row
/// `first` on. A row too short for the chosen columns is skipped, and with a
/// count column so is a row of three zeros; without one every range counts once.
/// False when the counts add up to more cycles than a pass can hold: the
/// spectrum then has the ranges before the one that would overflow.
bool BuildSpectrum(const Rows& rows, int first, const SpectrumColumns& columns, ZTools::LoadSpectrum& spectrum);

/// Reads one load step label: "unused" (any case), "-1" and "-1:-1" give
/// (-1, -1); "N" gives (N, -1); "N:M" gives (N, M); "N:-1", "N:F", "N:f" and
/// "N:final" (any case) give (N, -1). False for any other text.
bool ParseStepLabel(const ZTools::String& text, ZTools::UPair<int>& step);
/// The column steps of a label line: true, with one pair per value, when
/// every value is a label, every used step is one of the map's and every
/// explicit sub-step lies in its step's range. False, with `steps` empty, otherwise.
bool ParseStepRow(const Row& row, const ZTools::LoadStepMap& map, ZTools::List<ZTools::UPair<int>>& steps);
/// The factor rows from row `first` on, `columns` leading numbers each; a
/// row shorter than that reads 0 for the values it lacks.
ZTools::List<ZTools::List<double>> FactorRows(const Rows& rows, int first, int columns);

} // namespace DataLines
