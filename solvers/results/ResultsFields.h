#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// True and the value when the text is a whole integer; the ids that
/// ANSYS-written files end in "." or ".0" count as integers.
bool ParseResultsId(const String& text, int& value);

/// True and the value when the whole text is a decimal number; Fortran's
/// exponent without a letter ("0.1234-105") counts as one.
bool ParseListingReal(const String& text, double& value);

/// Ends a read: the field text of the current line is not what it must be;
/// FileIterator::NumValuesExc naming the input and line.
[[noreturn]] void FailOnField(const FileIterator& lines, const char* what, const String& text);

/// Appends the values of the current line's fields from first on; a field
/// that is no number ends the read (FailOnField).
void AppendListingReals(FileIterator& lines, int first, List<double>& values);

/// Whether the text begins with a decimal digit (a sign does not count).
bool StartsWithDigit(const String& text);

/// Whether the text, upper-cased, begins with the upper-case prefix; the test
/// of every line of a table, made without an upper-cased copy of the text.
bool BeginsWithUpper(const String& text, const char* prefix);

} // namespace ZTools
