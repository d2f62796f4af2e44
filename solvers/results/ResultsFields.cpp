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

bool StartsWithDigit(const String& text)
{
    return text.CStr()[0] >= '0' && text.CStr()[0] <= '9';
}

} // namespace ZTools
