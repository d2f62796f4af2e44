#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"

#include <ostream>

namespace ZTools {

/// The text of a real for an 8-column field: "0.0" for 0; the six-digit
/// decimal text (with a point) when it fits; else the nearest NASTRAN real
/// that fits 8 columns, as a rule a mantissa with a point and an exponent
/// without leading zeros ("1.00e+4", "-1.55e-6"). A three-digit exponent
/// gives a longer text and a warning.
String FormatSmallFieldReal(double value);
/// The 16-character text of a real for a 16-column field (printf's
/// "%16.7g"), always with a decimal point ("5.0", "1.0e+20").
String FormatLargeFieldReal(double value);
/// Writes a card of formatted small fields: the name in 8 columns, then the
/// fields eight to a line, continued by "+" at the end of a line and "+" in
/// the name field of the next.
void WriteSmallFieldCard(std::ostream& out, const String& name, const List<String>& fields);
/// The same with four 16-column fields to a line, continued by "*".
void WriteLargeFieldCard(std::ostream& out, const String& name, const List<String>& fields);
/// Writes ids right-aligned in 8 columns after a card name and set id the
/// caller wrote: seven on the first line, eight on each further line (which
/// starts with eight blanks); ends the last line.
void WriteIdList(std::ostream& out, const List<int>& ids);
/// True when the whole text is an integer: an optional sign, then digits only.
bool IsIntegerText(const String& field);
/// A kept field text for an 8-column field: a real longer than 8 characters
/// (read from a 16-column field) is written anew to fit; an integer and any
/// other text as kept.
String SmallFieldText(const String& field);
/// The set name of a "$ Set: " comment line written before a set: the
/// comment's text from its eighth character on, without trailing blanks, tabs
/// or carriage return; empty for a comment too short to hold a name.
String SetNameOfComment(const String& comment);
/// An id right-aligned in 8 columns.
String Column8(int value);
/// The keys of the table in ascending order.
template <class Value>
List<int> SortedIds(const Dict<int, Value>& table)
{
    List<int> ids;
    for (const auto entry : table)
        ids.Append(entry.key);
    ids.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
    return ids;
}
/// The text of a real in scientific notation with the digits after the
/// point (locale-independent), right-aligned in width.
String ScientificText(double value, int digits, int width);

} // namespace ZTools
