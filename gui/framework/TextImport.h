#pragma once
#include "base/List.h"
#include "base/String.h"

#include <iosfwd>

// The plain computation of the text data import: reading a file's lines,
// finding the data between the start and end markers and cutting each data
// line into fields. No toolkit: the import wizard's pages call these.

using TextRow = ZTools::List<ZTools::String>;
using TextRows = ZTools::List<TextRow>;

/// The lines of a text, as written; lines holding only blanks and tabs (or
/// nothing) are skipped. Lines of any length are read whole.
ZTools::List<ZTools::String> ReadTextLines(std::istream& in, const ZTools::String& name = ZTools::String());
/// The same for a file; a file that cannot be opened gives no lines.
ZTools::List<ZTools::String> ReadTextFileLines(const ZTools::String& path);

/// Fields separated by runs of blanks and tabs; with a flag, a field equal to
/// it becomes "-".
TextRow SplitBlankFields(const ZTools::String& line, const ZTools::String& missingFlag);
/// Fields between commas (n commas give n + 1 fields), trimmed of blanks and
/// tabs; with a flag, a field equal to it and an empty field become "-".
TextRow SplitCommaFields(const ZTools::String& line, const ZTools::String& missingFlag);

/// The data rows of the lines: after the first line that begins with the
/// start marker (from the first line when it is empty; none when nothing
/// matches) up to the first line that begins with the end marker and is
/// longer than it (to the end when it is empty). Delimiter 1 splits at
/// commas, anything else at blanks.
TextRows ParseTextRows(const ZTools::List<ZTools::String>& lines, int delimiter, const ZTools::String& startMarker,
                       const ZTools::String& endMarker, const ZTools::String& missingFlag);

/// One output row per row: for each column (-1 for none) its field, with an
/// empty string for a missing field, a column of -1 and a "-" field.
TextRows PickTextColumns(const TextRows& rows, const ZTools::List<int>& columns);
