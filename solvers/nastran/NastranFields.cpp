/*
 * Turns numbers and ids into the fixed-width text of NASTRAN cards and writes cards from it. The
 * real formatters build candidate texts through the helpers of the unnamed namespace, which keep a
 * decimal point in every real. The card writers append ready-made fields as they come, so a
 * field's width is settled before it reaches them. The last functions check or trim text that was
 * kept from a deck.
 */
#include "solvers/nastran/NastranFields.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranFileIterator.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ZTools {

namespace {

constexpr int SmallField = 8;

// "m.dddde+XX" with the zeros after the exponent sign dropped ("1.5e+06" to
// "1.5e+6"); a mantissa without a point gets one ("1e+4" to "1.e+4").
std::string CompactExponent(const std::string& text)
{
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += '.';
    std::string out = mantissa + "e";
    std::size_t p = e + 1;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        out += text[p++];
    // Stops before the last character, so a zero exponent keeps one digit: "1.5e+00" becomes
    // "1.5e+0".
    while (p + 1 < text.size() && text[p] == '0')
        ++p;
    out += text.substr(p);
    return out;
}

std::string Scientific(double value, int digits)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, digits);
    return std::string(buffer, result.ptr);
}

std::string Fixed(double value, int digits)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    std::string text(buffer, result.ptr);
    // With 0 digits the conversion gives no point, and NASTRAN would take the field for an
    // integer.
    if (text.find('.') == std::string::npos)
        text += '.';
    return text;
}

// The four leading characters of the six-digit scientific text and its
// exponent: three significant digits, two for a negative value.
std::string CutScientific(double value)
{
    // Cuts rather than rounds: 12399 gives "1.239900e+04", then "1.23e+4"; -12399 gives "-1.2e+4",
    // the sign taking one of the four characters.
    const std::string full = Scientific(value, 6);
    const std::size_t e = full.find('e');
    return CompactExponent(full.substr(0, 4) + full.substr(e));
}

double TextValue(const std::string& text)
{
    double value = 0.0;
    // Candidates are compared by what the NASTRAN parser reads back from them, not by the digits
    // they were made from.
    ParseNastranReal(text.c_str(), value);
    return value;
}

int ExponentDigits(const std::string& text)
{
    const std::size_t e = text.find('e');
    // The 2 stands for the "e" and the exponent sign, so the text must carry a sign: "1.23e+4"
    // gives 1.
    return e == std::string::npos ? 0 : static_cast<int>(text.size() - e - 2);
}

} // namespace

String ScientificText(double value, int digits, int width)
{
    std::string text = Scientific(value, digits);
    // Pads on the left only; a text already wider than the width is returned whole.
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return String(text.c_str());
}

String FormatSmallFieldReal(double value)
{
    if (value == 0.0)
        return String("0.0");
    const double magnitude = std::fabs(value);
    if (magnitude > 1e-5 && magnitude < 10000.0) {
        // Plain notation is tried first. A whole number such as 100 becomes "100."; a text with an
        // exponent or over 8 columns goes on to the search below.
        std::string text = GeneralText(value, 6).CStr();
        if (text.find('e') == std::string::npos) {
            if (text.find('.') == std::string::npos)
                text += '.';
            if (static_cast<int>(text.size()) <= SmallField)
                return String(text.c_str());
        }
    }
    const std::string cut = CutScientific(value);
    // A three-digit exponent cannot fit: 1.5e100 gives "1.50e+100", 9 columns. It is returned
    // over-wide after the warning, not shortened.
    if (static_cast<int>(cut.size()) > SmallField || ExponentDigits(cut) > 2) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("%s exceeds field width of 8"), cut.c_str());
        return String(cut.c_str());
    }
    // The cut text unless another text of 8 columns is nearer the value.
    std::string best = cut;
    double bestError = std::fabs(TextValue(cut) - value);
    auto consider = [&](const std::string& text) {
        if (static_cast<int>(text.size()) > SmallField)
            return;
        const double error = std::fabs(TextValue(text) - value);
        // For 123456.7 the cut "1.23e+5" is off by 456.7, "1.235e+5" by 43.3, "123457." by 0.3,
        // and "123456.7" wins. The strict comparison keeps the earlier text on a tie.
        if (error < bestError) {
            best = text;
            bestError = error;
        }
    };
    // Shorter texts first: of equally near texts the shortest stays.
    for (int digits = 0; digits <= 6; ++digits)
        consider(CompactExponent(Scientific(value, digits)));
    // From 1e8 on, nine digits and the point already exceed 8 columns.
    if (magnitude < 1e8) {
        for (int digits = 0; digits <= 7; ++digits)
            consider(Fixed(value, digits));
    }
    return String(best.c_str());
}

String FormatLargeFieldReal(double value)
{
    std::string text = GeneralText(value, 7, 16).CStr();
    if (text.find('.') != std::string::npos)
        return String(text.c_str());
    // The ".0" must go before the exponent: "1e+10" becomes "1.0e+10".
    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        text += ".0";
    else
        text.insert(e, ".0");
    // The insertion adds two characters, so leading blanks are dropped to bring a padded text back
    // to 16 columns.
    while (text.size() > 16 && text[0] == ' ')
        text.erase(0, 1);
    return String(text.c_str());
}

namespace {

void WriteFieldCard(std::ostream& out, const String& name, const List<String>& fields, int perLine,
                    const char* mark)
{
    out << String::Format("%-8s", name.CStr()).CStr();
    for (int i = 0; i < fields.Count(); ++i) {
        // The mark closes a full line and opens the next, and only when another field follows.
        // Fields are not padded here: 8 of 8 columns, or 4 of 16, put the closing mark in column
        // 73.
        if (i > 0 && i % perLine == 0)
            out << mark << '\n' << String::Format("%-8s", mark).CStr();
        out << fields[i].CStr();
    }
    out << '\n';
}

} // namespace

void WriteSmallFieldCard(std::ostream& out, const String& name, const List<String>& fields)
{
    WriteFieldCard(out, name, fields, 8, "+");
}

void WriteLargeFieldCard(std::ostream& out, const String& name, const List<String>& fields)
{
    WriteFieldCard(out, name, fields, 4, "*");
}

String Column8(int value)
{
    return String::Format("%8d", value);
}

void WriteIdList(std::ostream& out, const List<int>& ids)
{
    for (int i = 0; i < ids.Count(); ++i) {
        const int written = i + 1;
        out << String::Format("%8d", ids[i]).CStr();
        // The first line takes 7 ids, which leaves room for the card name and one field before
        // them; later lines take 8. With 15 ids the second line is full, but no empty continuation
        // follows.
        const bool lineFull = written == 7 || (written > 7 && (written - 7) % 8 == 0);
        if (lineFull && written < ids.Count())
            out << "\n        ";
    }
    out << '\n';
}

bool IsIntegerText(const String& field)
{
    const char* text = field.CStr();
    if (*text == '+' || *text == '-')
        ++text;
    // An empty field or a lone sign is not an integer.
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

String SmallFieldText(const String& field)
{
    // A longer field would run into the next one. An integer (an id) is never
    // turned into a real: the card would name another grid or element.
    double value = 0.0;
    // "1.23456789" is rewritten to fit, while a 9-digit id or text that is no real comes back
    // unchanged, still too wide.
    if (field.Length() > 8 && !IsIntegerText(field) && ParseNastranReal(field, value))
        return FormatSmallFieldReal(value);
    return field;
}

String SetNameOfComment(const String& comment)
{
    // The name starts after "$ Set: ".
    constexpr int nameStart = 7;
    // The prefix is skipped by length and not compared, so the caller must pass a set comment; one
    // with nothing after the prefix gives an empty name.
    if (comment.Length() <= nameStart)
        return String();
    String name = comment.Substring(nameStart);
    int end = name.Length();
    while (end > 0 && (name.CStr()[end - 1] == ' ' || name.CStr()[end - 1] == '\r' || name.CStr()[end - 1] == '\t'))
        --end;
    return name.Substring(0, end);
}

} // namespace ZTools
