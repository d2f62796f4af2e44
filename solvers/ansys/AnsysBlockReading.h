#pragma once
#include "base/List.h"
#include "base/String.h"
#include "solvers/ansys/AnsysBlockFormat.h"
#include "solvers/ansys/AnsysFileStack.h"

#include <string_view>

namespace ZTools {

// Steps shared by the readers of fixed-width ANSYS data blocks.

/// Advances to the block's format line and parses it. False when the deck
/// ends first. Throws FileIterator::NumValuesExc carrying the format line
/// when the format has fewer than minFields fields.
bool ReadBlockFormat(AnsysFileStack& input, int minFields, AnsysBlockFormat& format);

/// The first two fields of a line, cut from its text where they stand (blanks,
/// tabs and commas separate, as the deck's line reader splits); empty views
/// for fields the line does not have. The tests a block reader makes of every
/// record line need no split of the line into strings.
struct LeadingFields {
    std::string_view first;
    std::string_view second;
};
LeadingFields LeadingFieldsOf(const char* line);
/// The first field of a line alone, cut as LeadingFieldsOf cuts it.
std::string_view FirstFieldOf(const char* line);

/// Whether the text is a whole number: an optional sign and at least one digit.
bool IsWholeNumber(std::string_view text);

/// Whether the text is whole numbers written side by side without a blank,
/// as fixed-width fields that fill their width run together ("15-100000000"):
/// digits, each sign followed by a digit.
bool IsRunOfWholeNumbers(std::string_view text);

/// Whether the current line's first field is a whole number.
bool StartsWithWholeNumber(AnsysFileStack& input);

/// Whether the current line can be a record of a block of integer-led
/// records: its first field is a whole number. Otherwise the line is pushed
/// back for the main pass, which meets it as an ordinary line, and a warning
/// names the block, the file and the line.
bool IsBlockRecord(AnsysFileStack& input, const char* blockName);
/// The same for a reader that has tested the line's first field already.
bool IsBlockRecord(AnsysFileStack& input, const char* blockName, bool startsWithWholeNumber);

/// Throws FileIterator::NumValuesExc for the current line, naming its file and line.
[[noreturn]] void ThrowShortRecord(AnsysFileStack& input);

/// The same for a line of text kept earlier (a record whose continuation is missing).
[[noreturn]] void ThrowShortRecord(const String& line, const String& fileName, int lineNumber);

} // namespace ZTools
