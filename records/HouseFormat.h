#pragma once
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"

#include <cstdint>
#include <ostream>
#include <string>

// Reading and writing helpers shared by every record section of the house
// format: a name line, an opening line, keyword lines of values, a closing line.
// Number text goes through base/NumberText.h (LeadingDouble, LeadingInt,
// RoundTripText, GeneralText), independent of the user's locale.
namespace ZTools::HouseFormat {

/// Base of the section exceptions: the file and the line (from 1) at which the
/// read failed; an empty name and line 0 when unknown. what() names both, and
/// the text of the refused line when there is one.
struct SectionError : public ZTools::ExceptBase {
    SectionError();
    /// An error at a known line (0 when unknown) whose detail, also what(),
    /// the reader composed itself.
    SectionError(int line, const ZTools::String& detail);
    /// Sets the file name and line and the message that names them.
    void Locate(const ZTools::String& file, int line);
    /// Sets the iterator's file name and line, the refused line's text (none
    /// at the end of the input) and the message that names them.
    void LocateAt(const ZTools::FileIterator& in);
    /// Sets the file name and line of an inner failure and a message that
    /// names them, the enclosing section and the inner failure's reason.
    void Nest(const ZTools::String& file, int line, const char* section, const char* reason);

    int lineNumber = 0;
    ZTools::String fileName;
    ZTools::String lineText;   ///< the start of the refused line, printable; empty at the end of the input
};

/// Throws Error carrying the iterator's file name, current line number and line text.
template <class Error>
[[noreturn]] void Fail(const ZTools::FileIterator& in)
{
    Error error;
    error.LocateAt(in);
    throw error;
}

/// Throws Error (a SectionError) at the iterator's line, the detail naming the
/// section, the line number, what was wrong and the line's text.
template <class Error>
[[noreturn]] void ThrowSectionError(const ZTools::FileIterator& in, const char* section, const char* what)
{
    throw Error(in.LineNumber(),
                ZTools::String::Format("%s line %d: %s: \"%s\"", section, in.LineNumber(), what, in.Line()));
}

/// Steps one line; throws Error (see ThrowSectionError) when the input ends
/// inside the section (the iterator itself does not raise at the end of its input).
template <class Error>
void NextSectionLine(ZTools::FileIterator& in, const char* section)
{
    in.Next();
    if (!in.More())
        ThrowSectionError<Error>(in, section, "the input ends inside the section");
}

/// Steps to the next line; throws Error when the input has ended.
template <class Error>
void NextLine(ZTools::FileIterator& in)
{
    in.Next();
    if (!in.More())
        Fail<Error>(in);
}

/// Throws Error unless field 0 of the current line is the keyword and the line
/// has at least minFields fields.
template <class Error>
void ExpectKeyword(ZTools::FileIterator& in, const char* keyword, int minFields)
{
    if (!in.More() || in.Peek() < minFields || in.Field(0) != keyword)
        Fail<Error>(in);
}

/// A 64-bit count written as an integer or as a real: a plain integer is read
/// exactly, anything else as a real truncated toward zero and clamped to the
/// 64-bit range (NaN gives 0).
std::int64_t ParseWholeNumber(const char* text);
/// A boolean word: true when the upper-cased text is "TRUE".
bool ParseBoolWord(const char* text);

/// A name or path as one field: unchanged when it has no blank, tab, quote or
/// control character and is not empty, else in double quotes with escapes.
ZTools::String QuoteField(const ZTools::String& text);
/// Splits a raw line into fields at blanks and tabs (a run of them is one break,
/// or, with singleSeparators, every single blank separates and empty fields
/// count); a field in double quotes is one field, its quotes and escapes removed.
ZTools::List<ZTools::String> SplitQuotedFields(const char* line, bool singleSeparators);

/// One output line built field by field: each added value is preceded by one
/// blank. Number text does not depend on the locale or on the stream's state.
class Line {
public:
    /// A line starting with the given text (indentation and keyword).
    explicit Line(const char* start);
    Line(const ZTools::String& prefix, const char* start);

    Line& Add(const char* text);
    Line& Add(const ZTools::String& text) { return Add(text.CStr()); }
    Line& Add(int value);
    Line& Add(std::int64_t value);
    /// Adds a real that reads back exactly.
    Line& AddReal(double value);
    /// Adds a real with the given number of significant digits.
    Line& AddReal(double value, int significantDigits);
    /// Appends text without a blank before it.
    Line& Append(const char* text);

    /// The text so far, without line end.
    const std::string& Text() const { return text; }
    /// Writes the text and a line end.
    void WriteTo(std::ostream& out) const;

private:
    std::string text;
};

/// Writes one line of text and a line end.
void WriteLine(std::ostream& out, const char* text);

} // namespace ZTools::HouseFormat
