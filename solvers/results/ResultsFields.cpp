#include "solvers/results/ResultsFields.h"
#include "base/NumberText.h"

namespace ZTools {

bool ParseResultsId(const String& text, int& value)
{
    String digits = text;
    const int length = digits.Length();
    if (length > 1 && digits.CStr()[length - 1] == '.')
        digits = digits.Substring(0, length - 1);
    else if (length > 2 && digits.Substring(length - 2) == ".0")
        digits = digits.Substring(0, length - 2);
    return ParseInt(digits.CStr(), value);
}

bool ParseListingReal(const String& text, double& value)
{
    if (ParseDouble(text.CStr(), value))
        return true;
    // A Fortran exponent of three digits leaves no room for the letter.
    const char* chars = text.CStr();
    for (int i = text.Length() - 1; i > 0; --i) {
        const char c = chars[i];
        if (c != '+' && c != '-')
            continue;
        const char before = chars[i - 1];
        if ((before < '0' || before > '9') && before != '.')
            return false;
        const String mantissa = text.Substring(0, i);
        if (mantissa.Find('e') >= 0 || mantissa.Find('E') >= 0 || mantissa.Find('d') >= 0 || mantissa.Find('D') >= 0)
            return false;
        return ParseDouble((mantissa + "e" + text.Substring(i)).CStr(), value);
    }
    return false;
}

void FailOnField(const FileIterator& lines, const char* what, const String& text)
{
    throw FileIterator::NumValuesExc(String::FormatUnbounded("%s (\"%s\"): %s", what, text.CStr(), lines.Line()),
                                     lines.Name(), lines.LineNumber());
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

bool StartsWithDigit(const String& text)
{
    return text.CStr()[0] >= '0' && text.CStr()[0] <= '9';
}

} // namespace ZTools
