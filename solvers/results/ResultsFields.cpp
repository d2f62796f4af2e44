/*
 * Turns the text fields of solver result files into numbers and reports the ones that are not. The
 * parsers answer with a bool and leave the reaction to the caller, while AppendListingReals and
 * FailOnField end the read with an exception that carries line, input name and line number.
 */
#include "solvers/results/ResultsFields.h"
#include "base/NumberText.h"

#include <cctype>

namespace ZTools {

bool ParseResultsId(const String& text, int& value)
{
    // A trailing "." or ".0" is dropped; the plain id (nearly every one) is
    // parsed where it stands.
    const int length = text.Length();
    const char* chars = text.CStr();
    int kept = length;
    // The length tests keep a lone "." or ".0" from being cut to nothing. "12.0" keeps 2
    // characters and gives 12; "12.00" is not shortened.
    if (length > 1 && chars[length - 1] == '.')
        kept = length - 1;
    else if (length > 2 && chars[length - 2] == '.' && chars[length - 1] == '0')
        kept = length - 2;
    if (kept == length)
        return ParseInt(chars, value);
    return ParseInt(String(chars, kept).CStr(), value);
}

bool ParseListingReal(const String& text, double& value)
{
    if (ParseDouble(text.CStr(), value))
        return true;
    // A Fortran exponent of three digits leaves no room for the letter.
    const char* chars = text.CStr();
    // Searches from the right for the sign of the exponent and stops before index 0, where a sign
    // belongs to the number itself. "0.1234-105" is split at index 6 and parsed as "0.1234e-105".
    for (int i = text.Length() - 1; i > 0; --i) {
        const char c = chars[i];
        if (c != '+' && c != '-')
            continue;
        const char before = chars[i - 1];
        if ((before < '0' || before > '9') && before != '.')
            return false;
        const String mantissa = text.Substring(0, i);
        // A mantissa that already has an exponent letter, as in "1.0E5-3", would otherwise get a
        // second one.
        if (mantissa.Find('e') >= 0 || mantissa.Find('E') >= 0 || mantissa.Find('d') >= 0 || mantissa.Find('D') >= 0)
            return false;
        return ParseDouble((mantissa + "e" + text.Substring(i)).CStr(), value);
    }
    return false;
}

void FailOnField(const FileIterator& lines, const char* what, const String& text)
{
    throw FileIterator::NumValuesExc(String(lines.Line()), lines.Name(), lines.LineNumber(),
                                     String::FormatUnbounded("%s (\"%s\")", what, text.CStr()));
}

void AppendListingReals(FileIterator& lines, int first, List<double>& values)
{
    const int count = lines.Peek();
    for (int i = first; i < count; ++i) {
        double value = 0.0;
        if (!ParseListingReal(lines.Field(i), value))
            FailOnField(lines, "a value is not a number", lines.Field(i));
        values.Append(value);
    }
}

bool BeginsWithUpper(const String& text, const char* prefix)
{
    for (const char* c = text.CStr(); *prefix; ++c, ++prefix) {
        if (*c == '\0' || std::toupper(static_cast<unsigned char>(*c)) != static_cast<unsigned char>(*prefix))
            return false;
    }
    return true;
}

bool StartsWithDigit(const String& text)
{
    return text.CStr()[0] >= '0' && text.CStr()[0] <= '9';
}

} // namespace ZTools
