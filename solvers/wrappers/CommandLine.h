#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZCore {

/// Splits a command line into an argument vector without a shell: blanks and
/// tabs separate arguments outside double quotes, a pair of double quotes
/// groups text (blanks included) and is removed, and every other character,
/// backslashes, '$', '`' and ';' among them, stays as it is. A quoted empty
/// text gives an empty argument.
ZTools::List<ZTools::String> SplitCommandLine(const ZTools::String& commandLine);

/// The program a command line names in double quotes at its start (the text
/// up to the next double quote, or to the end); empty when the line does not
/// begin with a double quote.
ZTools::String QuotedProgram(const ZTools::String& commandLine);

} // namespace ZCore
