#include "base/NumberText.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <ostream>

namespace ZTools {

namespace {

const char* SkipBlanksAndPlus(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+' && text[1] != '-')
        ++text;
    return text;
}

} // namespace

String RoundTripText(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return String(text, static_cast<int>(result.ptr - text));
}

namespace {

String PrintfText(double value, std::chars_format format, int digits, int width)
{
    // Fixed form of a large double needs up to 309 digits before the point.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, format, digits);
    if (result.ec != std::errc())
        return String("?");
    const int length = static_cast<int>(result.ptr - text);
    if (width <= length)
        return String(text, length);
    String padded = String::Format("%*s", width - length, "");
    padded += String(text, length);
    return padded;
}

} // namespace

String GeneralText(double value, int digits, int width)
{
    return PrintfText(value, std::chars_format::general, digits, width);
}

String FixedText(double value, int digits, int width)
{
    return PrintfText(value, std::chars_format::fixed, digits, width);
}

void WriteRoundTrip(std::ostream& out, double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
}

double LeadingDouble(const char* text)
{
    text = SkipBlanksAndPlus(text);
    double value = 0.0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : 0.0;
}

int LeadingInt(const char* text)
{
    text = SkipBlanksAndPlus(text);
    long long value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec == std::errc::result_out_of_range)
        return *text == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool ParseDouble(const char* text, double& value)
{
    if (*text == '+' && text[1] != '-')
        ++text;
    const char* end = text + std::strlen(text);
    double parsed = 0.0;
    const auto result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || text == end)
        return false;
    value = parsed;
    return true;
}

bool ParseInt(const char* text, int& value)
{
    if (*text == '+' && text[1] != '-')
        ++text;
    const char* end = text + std::strlen(text);
    int parsed = 0;
    const auto result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || text == end)
        return false;
    value = parsed;
    return true;
}

} // namespace ZTools
