/*
 * Supplies the text layer under the record sections: errors that say where a read stopped,
 * tolerant number and word parsing, field quoting and splitting, and a builder for output lines.
 * The error methods build on one another, LocateAt and Nest both calling Locate first for the
 * position text and then replacing its message. QuoteField and SplitQuotedFields are counterparts
 * that leave the escaping itself to SettingsRegistry. Line gathers a whole line in memory and
 * touches the stream only in WriteTo.
 */
#include "records/HouseFormat.h"

#include "base/NumberText.h"
#include "base/SettingsRegistry.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace ZTools::HouseFormat {

using ZTools::List;
using ZTools::String;

namespace {

bool IsFieldSeparator(char c)
{
    return c == ' ' || c == '\t';
}

bool NeedsQuotes(const String& text)
{
    if (text.IsEmpty())
        return true;
    for (const char* p = text.CStr(); *p != '\0'; ++p) {
        // As a signed char, a byte of 128 or more would be negative and pass for a control
        // character.
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte < 32 || byte == 127 || byte == 0xFF || *p == ' ' || *p == '"')
            return true;
    }
    return false;
}

// The end of a quoted field that starts at `start` (on its opening quote):
// one past the closing quote, or the end of the text.
const char* QuotedFieldEnd(const char* start)
{
    const char* p = start + 1;
    while (*p != '\0' && *p != '"') {
        // A backslash shields the next character, so "a\"b" ends at its last quote. The test of
        // p[1] keeps a backslash at the very end of the text from carrying the scan past the
        // terminator.
        if (*p == '\\' && p[1] != '\0')
            ++p;
        ++p;
    }
    return *p == '"' ? p + 1 : p;
}

} // namespace

SectionError::SectionError() : ZTools::ExceptBase(0, String(), "bad file section") {}

SectionError::SectionError(int line, const String& detail)
    : ZTools::ExceptBase(0, detail, detail.CStr()), lineNumber(line)
{
}

void SectionError::Locate(const String& file, int line)
{
    fileName = file;
    lineNumber = line;
    detail = file.Length() > 0 ? String::FormatUnbounded("%s, line %d", file.CStr(), line)
                               : String::Format("line %d", line);
    SetMessage(String::FormatUnbounded("bad file section at %s", detail.CStr()));
}

void SectionError::LocateAt(const ZTools::FileIterator& in)
{
    Locate(in.Name(), in.LineNumber());
    const char* text = in.More() ? in.Line() : nullptr;
    // The refused line, shortened and with control bytes replaced, tells the
    // user what was wrong without flooding a log with a binary file.
    constexpr int kShownChars = 80;
    std::string shown;
    for (const char* p = text; p != nullptr && *p != '\0' && static_cast<int>(shown.size()) < kShownChars; ++p)
        shown += static_cast<unsigned char>(*p) < 32 || *p == 127 ? '?' : *p;
    // One character was kept per byte read, so a longer original means the text was cut: a line of
    // 100 bytes shows 80 and the dots.
    if (text != nullptr && std::strlen(text) > shown.size())
        shown += "...";
    lineText = String(shown.c_str());
    if (text == nullptr)
        SetMessage(String::FormatUnbounded("bad file section at %s: the input ends", detail.CStr()));
    else
        SetMessage(String::FormatUnbounded("bad file section at %s: \"%s\"", detail.CStr(), lineText.CStr()));
}

void SectionError::Nest(const String& file, int line, const char* section, const char* reason)
{
    // Must come first: it composes the detail used below, and its own message is then overwritten.
    Locate(file, line);
    SetMessage(String::FormatUnbounded("%s: error reading %s: %s", detail.CStr(), section, reason));
}

std::int64_t ParseWholeNumber(const char* text)
{
    const char* start = text;
    std::int64_t exact = 0;
    const char* end = start + std::strlen(start);
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
    const char* digits = *start == '+' ? start + 1 : start;
    const auto result = std::from_chars(digits, end, exact);
    // The integer counts only if it uses up the whole text. "12.7" stops at the point and goes on
    // to the real branch, giving 12; an integer too large for 64 bits also goes on and is clamped
    // there.
    if (result.ec == std::errc() && result.ptr == end)
        return exact;
    const double value = ZTools::LeadingDouble(text);
    if (std::isnan(value))
        return 0;
    // As a double this constant rounds up to 2^63, one more than INT64_MAX, so equality must clamp
    // too; converting such a value would be undefined.
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

bool ParseBoolWord(const char* text)
{
    return String(text).Upper() == "TRUE";
}

String QuoteField(const String& text)
{
    return NeedsQuotes(text) ? ZTools::SettingsRegistry::QuoteValue(text, true) : text;
}

List<String> SplitQuotedFields(const char* line, bool singleSeparators)
{
    List<String> fields;
    const char* p = line;
    if (*p == '\0')
        return fields;
    // Leading separators are dropped only in run mode; in single mode each of them closes an empty
    // field.
    if (!singleSeparators) {
        while (IsFieldSeparator(*p))
            ++p;
        if (*p == '\0')
            return fields;
    }
    for (;;) {
        const char* start = p;
        String field;
        if (*p == '"') {
            p = QuotedFieldEnd(p);
            field = ZTools::SettingsRegistry::UnquoteValue(String(start, static_cast<std::size_t>(p - start)));
            start = p;
        }
        // Text that touches the closing quote joins the same field: "a b"c becomes the one field a
        // bc.
        while (*p != '\0' && !IsFieldSeparator(*p))
            ++p;
        field += String(start, static_cast<std::size_t>(p - start));
        fields.Append(static_cast<String&&>(field));
        if (*p == '\0')
            return fields;
        // Passes the one separator that ended the field. For "a", two blanks and "b", single mode
        // gives a, an empty field and b, and run mode gives a and b. A trailing blank adds an
        // empty last field in single mode only.
        ++p;
        if (!singleSeparators) {
            while (IsFieldSeparator(*p))
                ++p;
            if (*p == '\0')
                return fields;
        }
    }
}

Line::Line(const char* start) : text(start) {}

Line::Line(const String& prefix, const char* start) : text(prefix.CStr())
{
    text += start;
}

Line& Line::Add(const char* value)
{
    text += ' ';
    text += value;
    return *this;
}

Line& Line::Add(int value)
{
    return Add(static_cast<std::int64_t>(value));
}

Line& Line::Add(std::int64_t value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text += ' ';
    text.append(digits, result.ptr);
    return *this;
}

Line& Line::AddReal(double value)
{
    return Add(ZTools::RoundTripText(value));
}

Line& Line::AddReal(double value, int significantDigits)
{
    return Add(ZTools::GeneralText(value, significantDigits));
}

Line& Line::Append(const char* more)
{
    text += more;
    return *this;
}

void Line::WriteTo(std::ostream& out) const
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.put('\n');
}

void WriteLine(std::ostream& out, const char* text)
{
    out << text << '\n';
}

} // namespace ZTools::HouseFormat
