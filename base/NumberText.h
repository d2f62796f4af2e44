#pragma once
#include "base/String.h"

#include <iosfwd>

namespace ZTools {

// Number text for files and messages, independent of the user's locale: every
// writer and reader of numbers in the program's own files goes through these.

/// The shortest text that reads back to exactly the same double ("0.1", "1e+300", "nan", "inf").
String RoundTripText(double value);
/// The text of printf's "%<width>.<digits>g" in the C locale (right-aligned in width).
String GeneralText(double value, int digits, int width = 0);
/// Room enough for any text of GeneralText or FixedText without a width (a
/// large double's fixed form has up to 309 digits before the point).
constexpr int kNumberTextRoom = 400;
/// GeneralText(value, digits) written into text, which has room for
/// kNumberTextRoom characters; returns the text's end (no NUL is added).
char* WriteGeneralText(char* text, double value, int digits);
/// The text of printf's "%<width>.<digits>f" in the C locale (right-aligned in width).
String FixedText(double value, int digits, int width = 0);
/// Room enough for any text of WriteExponentText ("-1.23456789012e-308").
constexpr int kExponentTextRoom = 24;
/// The text of std::to_chars(value, scientific, 11), byte for byte (printf's
/// "%.11e" in the C locale: "1.25000000000e+00", "-3.00000000000e-07"),
/// written into text, which has room for kExponentTextRoom characters; returns
/// the text's end (no NUL is added). The reals of the large decks go through
/// here, millions of them: the values of meshes are written far faster than
/// by the general conversion.
char* WriteExponentText(char* text, double value);
/// value as printf's "%8d" writes it (right-aligned in eight characters,
/// more when it has more) into text, which has room for 12 characters;
/// returns the text's end (no NUL is added). The ids of the large decks'
/// node and element lines go through here.
char* WriteIdField(char* text, int value);
/// Writes RoundTripText(value) to the stream without touching its state.
void WriteRoundTrip(std::ostream& out, double value);

/// The leading decimal number of the text as atof reads it (blanks, sign, digits),
/// independent of the locale; 0 when there is none.
double LeadingDouble(const char* text);
/// The leading whole number of the text as atoi reads it; 0 when there is none,
/// the nearest int when it is out of range.
int LeadingInt(const char* text);
/// True and the value when the whole text (an optional '+' first) is a decimal number.
bool ParseDouble(const char* text, double& value);
/// True and the value when the whole text (an optional '+' first) is an int in range.
bool ParseInt(const char* text, int& value);

} // namespace ZTools
