#include "base/NumberText.h"

#include <charconv>
#include <climits>
#include <cstdint>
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

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a whole text of the plain form [-]digits[.digits][(e|E)[+|-]digits]
// when one exact operation gives it: at most 19 digits worth at most 2^53, and
// a power of ten of at most 22. The product or quotient of two exact doubles,
// rounded once, is then the correctly rounded value that from_chars gives too;
// every other text (false here) is left to from_chars. Deck numbers are
// nearly always of this kind, and this is several times faster.
bool ParseShortDecimal(const char* text, double& value)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = 0;
    for (; IsDigit(*p); ++p, ++digits)
        mantissa = 10 * mantissa + static_cast<std::uint64_t>(*p - '0');
    if (*p == '.') {
        for (++p; IsDigit(*p); ++p, ++digits, ++fractionDigits)
            mantissa = 10 * mantissa + static_cast<std::uint64_t>(*p - '0');
    }
    constexpr int kMostDigits = 19;   // below 10^19, so no overflow of 64 bits
    if (digits == 0 || digits > kMostDigits)
        return false;
    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        constexpr int kMostExponentDigits = 4;
        int exponentDigits = 0;
        for (; IsDigit(*p) && exponentDigits < kMostExponentDigits; ++p, ++exponentDigits)
            exponent = 10 * exponent + (*p - '0');
        if (exponentDigits == 0 || IsDigit(*p))
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (*p != '\0')
        return false;
    constexpr std::uint64_t kLargestExact = std::uint64_t(1) << 53;
    const int power = exponent - fractionDigits;
    constexpr int kLargestPower = 22;
    if (mantissa > kLargestExact || power < -kLargestPower || power > kLargestPower)
        return false;
    const double exact = static_cast<double>(mantissa);
    const double magnitude = power < 0 ? exact / kExactPowersOfTen[-power] : exact * kExactPowersOfTen[power];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The value of a whole text of the form [-]digits with at most nine digits,
// which always fits an int.
bool ParseShortInt(const char* text, int& value)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    constexpr int kMostDigits = 9;
    int magnitude = 0;
    int digits = 0;
    for (; IsDigit(*p) && digits < kMostDigits; ++p, ++digits)
        magnitude = 10 * magnitude + (*p - '0');
    if (*p != '\0' || digits == 0)
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

bool ParseDouble(const char* text, double& value)
{
    if (*text == '+' && text[1] != '-')
        ++text;
    if (ParseShortDecimal(text, value))
        return true;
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
    if (ParseShortInt(text, value))
        return true;
    const char* end = text + std::strlen(text);
    int parsed = 0;
    const auto result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || text == end)
        return false;
    value = parsed;
    return true;
}

} // namespace ZTools
