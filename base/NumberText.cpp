#include "base/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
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

/// Whether the value is a whole number of at most `digits` digits (and at
/// most fifteen, which a double holds exactly), not minus zero: the general
/// form to that many digits is then its integer digits alone, which take far
/// less to write than the general form's digit generation. Generated meshes
/// often have whole-number coordinates.
bool WholeNumberFits(double value, int digits)
{
    static constexpr double kLimits[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 1)
        return false;
    const double limit = kLimits[std::min(digits, 15)];
    return std::fabs(value) < limit && value == std::trunc(value) && !(value == 0.0 && std::signbit(value));
}

/// The number in the format into text (room for kNumberTextRoom characters);
/// its end, or nullptr when it does not fit.
char* WriteNumber(char* text, double value, std::chars_format format, int digits)
{
    const auto result = format == std::chars_format::general && WholeNumberFits(value, digits)
                            ? std::to_chars(text, text + kNumberTextRoom, static_cast<long long>(value))
                            : std::to_chars(text, text + kNumberTextRoom, value, format, digits);
    return result.ec == std::errc() ? result.ptr : nullptr;
}

String PrintfText(double value, std::chars_format format, int digits, int width)
{
    char text[kNumberTextRoom];
    const char* end = WriteNumber(text, value, format, digits);
    if (end == nullptr)
        return String("?");
    const int length = static_cast<int>(end - text);
    if (width <= length)
        return String(text, length);
    String padded = String::Format("%*s", width - length, "");
    padded += String(text, length);
    return padded;
}

} // namespace

char* WriteGeneralText(char* text, double value, int digits)
{
    char* end = WriteNumber(text, value, std::chars_format::general, digits);
    if (end != nullptr)
        return end;
    *text = '?';
    return text + 1;
}

String GeneralText(double value, int digits, int width)
{
    return PrintfText(value, std::chars_format::general, digits, width);
}

String FixedText(double value, int digits, int width)
{
    return PrintfText(value, std::chars_format::fixed, digits, width);
}

namespace {

// "00" to "99", two characters each.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
        pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* PutDigitPair(char* at, unsigned value)
{
    std::memcpy(at, kDigitPairs.data() + 2 * value, 2);
    return at + 2;
}

// The mantissa digits d.ddddddddddd of a twelve-digit whole number and the
// exponent, as %.11e writes them.
char* PutExponentForm(char* at, std::uint64_t digits, int exponent)
{
    const auto high = static_cast<unsigned>(digits / 100000000); // the first four digits
    const auto low = static_cast<unsigned>(digits % 100000000);  // the last eight
    *at++ = static_cast<char>('0' + high / 1000);
    *at++ = '.';
    *at++ = static_cast<char>('0' + high / 100 % 10);
    at = PutDigitPair(at, high % 100);
    at = PutDigitPair(at, low / 1000000);
    at = PutDigitPair(at, low / 10000 % 100);
    at = PutDigitPair(at, low / 100 % 100);
    at = PutDigitPair(at, low % 100);
    *at++ = 'e';
    *at++ = exponent < 0 ? '-' : '+';
    return PutDigitPair(at, static_cast<unsigned>(exponent < 0 ? -exponent : exponent));
}

#ifdef __SIZEOF_INT128__
__extension__ typedef unsigned __int128 Wide;

// 5^k for k up to 27, the largest power a 64-bit word holds.
constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    powers[0] = 1;
    for (size_t k = 1; k < powers.size(); ++k)
        powers[k] = powers[k - 1] * 5;
    return powers;
}();

// A normal finite value from about 1e-16 up to 1e12 (every coordinate a mesh
// normally has) rounded to twelve significant digits in exact integer
// arithmetic: the value is m * 2^e2 (m of 53 bits), and m * 5^k * 2^(e2 + k)
// is the value times 10^k, whose whole part and remainder a 128-bit product
// and a shift give exactly. The rounding is to nearest, a tie to the even
// digit, as the general conversion rounds the exact binary value. Null for
// any other value.
char* PutExponentExact(char* at, double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    if (biased == 0 || biased == 0x7ff)
        return nullptr;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e2 = biased - 1075;
    constexpr std::uint64_t kLow = 100000000000;   // 10^11
    constexpr std::uint64_t kHigh = 1000000000000; // 10^12
    // floor(log10(2^(biased - 1023))): the value's decimal exponent or one less.
    int exponent = ((biased - 1023) * 78913) >> 18;
    int k = 11 - exponent;
    if (k < 0 || k >= static_cast<int>(kPowersOfFive.size()))
        return nullptr;
    // Within the range the shift lies between 12 and 80.
    int shift = -(e2 + k);
    Wide product = static_cast<Wide>(m) * kPowersOfFive[static_cast<size_t>(k)];
    auto whole = static_cast<std::uint64_t>(product >> shift);
    if (whole >= kHigh) {
        if (k == 0)
            return nullptr;
        ++exponent;
        --k;
        ++shift;
        product = static_cast<Wide>(m) * kPowersOfFive[static_cast<size_t>(k)];
        whole = static_cast<std::uint64_t>(product >> shift);
    }
    const Wide rest = product - (static_cast<Wide>(whole) << shift);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    std::uint64_t digits = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
    if (digits == kHigh) {
        digits = kLow;
        ++exponent;
    }
    if (bits >> 63 != 0)
        *at++ = '-';
    return PutExponentForm(at, digits, exponent);
}
#endif

} // namespace

char* WriteExponentText(char* text, double value)
{
    if (value == 0.0) {
        char* at = text;
        if (std::signbit(value))
            *at++ = '-';
        return PutExponentForm(at, 0, 0);
    }
#ifdef __SIZEOF_INT128__
    if (char* end = PutExponentExact(text, value))
        return end;
#endif
    return std::to_chars(text, text + kExponentTextRoom, value, std::chars_format::scientific, 11).ptr;
}

char* WriteIdField(char* text, int value)
{
    constexpr int kWidth = 8;
    if (value >= 0 && value < 100000000) {
        // Eight digits from the pairs, the leading zeros but the last made blanks.
        const auto whole = static_cast<unsigned>(value);
        PutDigitPair(text, whole / 1000000);
        PutDigitPair(text + 2, whole / 10000 % 100);
        PutDigitPair(text + 4, whole / 100 % 100);
        PutDigitPair(text + 6, whole % 100);
        for (int i = 0; i < kWidth - 1 && text[i] == '0'; ++i)
            text[i] = ' ';
        return text + kWidth;
    }
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<int>(end - digits);
    char* at = text;
    for (int i = length; i < kWidth; ++i)
        *at++ = ' ';
    std::memcpy(at, digits, static_cast<std::size_t>(length));
    return at + length;
}

void WriteRoundTrip(std::ostream& out, double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.write(text, result.ptr - text);
}

namespace {

// For a number too large or too small for a double: whether its decimal
// exponent is positive (overflow) rather than negative (underflow). The
// number's text is known to be well formed.
bool DecimalExponentPositive(const char* first, const char* last)
{
    if (first != last && *first == '-')
        ++first;
    long long exponent = -1;
    bool significant = false;
    bool fraction = false;
    for (; first != last && *first != 'e' && *first != 'E'; ++first) {
        if (*first == '.') {
            fraction = true;
        } else if (!significant && *first == '0') {
            if (fraction)
                --exponent;
        } else {
            significant = true;
            if (!fraction)
                ++exponent;
        }
    }
    if (first != last) {
        ++first;
        const bool negative = *first == '-';
        if (*first == '+' || *first == '-')
            ++first;
        // More digits than any exponent needs, or an exponent that would
        // overflow the count with the places before it: as far out as needed.
        long long written = 0;
        if (std::from_chars(first, last, written).ec != std::errc() || written > LLONG_MAX / 2)
            written = LLONG_MAX / 2;
        exponent = negative ? exponent - written : exponent + written;
    }
    return exponent > 0;
}

} // namespace

namespace {

// The value of a decimal digit, above 9 for any other byte.
unsigned DigitValue(char c)
{
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
}

// Appends the run of decimal digits at p to the mantissa, as its next decimal
// places (modulo 2^64), and returns the end of the run. Four digits a step:
// the chain of products through the mantissa is what reading a number waits
// for, and a step a digit makes it about four times as long. A byte is read
// only after the one before it proved to be a digit, so nothing past the
// terminator is read.
[[gnu::always_inline]] inline const char* AppendDigits(const char* p, std::uint64_t& mantissa)
{
    std::uint64_t value = mantissa;
    for (;; p += 4) {
        const unsigned d0 = DigitValue(p[0]);
        if (d0 > 9)
            break;
        const unsigned d1 = DigitValue(p[1]);
        if (d1 > 9) {
            mantissa = 10 * value + d0;
            return p + 1;
        }
        const unsigned d2 = DigitValue(p[2]);
        if (d2 > 9) {
            mantissa = 100 * value + (10 * d0 + d1);
            return p + 2;
        }
        const unsigned d3 = DigitValue(p[3]);
        if (d3 > 9) {
            mantissa = 1000 * value + (100 * d0 + 10 * d1 + d2);
            return p + 3;
        }
        value = 10000 * value + (1000 * d0 + 100 * d1 + 10 * d2 + d3);
    }
    mantissa = value;
    return p;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a leading number of the plain form [-]digits[.digits][(e|E)[+|-]digits]
// when one exact operation gives it, and the end of the number; null when the
// text does not begin with such a number, or when a digit follows it (which
// from_chars might still read). Exactly: at most 19 digits worth at most 2^53, and
// a power of ten of at most 22. The product or quotient of two exact doubles,
// rounded once, is then the correctly rounded value that from_chars gives too;
// every other text (false here) is left to from_chars. Deck numbers are
// nearly always of this kind, and this is several times faster.
[[gnu::always_inline]] inline const char* ShortDecimalEnd(const char* text, double& value)
{
    const char* p = text;
    // The sign is as often one as the other in a list of coordinates, so it
    // takes no branch: a mispredicted one costs about as much as all the digits.
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t mantissa = 0;
    const char* integerEnd = AppendDigits(p, mantissa);
    std::ptrdiff_t digits = integerEnd - p;
    p = integerEnd;
    std::ptrdiff_t fractionDigits = 0;
    if (*p == '.') {
        const char* fractionEnd = AppendDigits(p + 1, mantissa);
        fractionDigits = fractionEnd - (p + 1);
        digits += fractionDigits;
        p = fractionEnd;
    }
    // Below 10^19, so the mantissa did not wrap.
    constexpr std::ptrdiff_t kMostDigits = 19;
    if (digits == 0 || digits > kMostDigits)
        return nullptr;
    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        const bool negativeExponent = *p == '-';
        p += *p == '-' || *p == '+';
        // One to four digits a digit at a time: there are seldom more than
        // two, and a fifth one fails the end test below.
        unsigned exponentValue = DigitValue(*p);
        if (exponentValue > 9)
            return nullptr;
        ++p;
        constexpr int kMostExponentDigits = 4;
        for (int i = 1; i < kMostExponentDigits; ++i, ++p) {
            const unsigned digit = DigitValue(*p);
            if (digit > 9)
                break;
            exponentValue = 10 * exponentValue + digit;
        }
        exponent = negativeExponent ? -static_cast<int>(exponentValue) : static_cast<int>(exponentValue);
    }
    if (DigitValue(*p) <= 9)
        return nullptr;
    constexpr std::uint64_t kLargestExact = std::uint64_t(1) << 53;
    const int power = exponent - static_cast<int>(fractionDigits);
    constexpr int kLargestPower = 22;
    if (mantissa > kLargestExact || power < -kLargestPower || power > kLargestPower)
        return nullptr;
    const double exact = static_cast<double>(mantissa);
    const double magnitude = power < 0 ? exact / kExactPowersOfTen[-power] : exact * kExactPowersOfTen[power];
    value = std::bit_cast<double>(std::bit_cast<std::uint64_t>(magnitude) | static_cast<std::uint64_t>(negative) << 63);
    return p;
}

// The value of a leading number of the form [-]digits with at most nine
// digits, which always fits an int, and the end of the number; null otherwise.
[[gnu::always_inline]] inline const char* ShortIntEnd(const char* text, int& value)
{
    const char* p = text;
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t magnitude = 0;
    const char* end = AppendDigits(p, magnitude);
    constexpr std::ptrdiff_t kMostDigits = 9;
    if (end == p || end - p > kMostDigits)
        return nullptr;
    const int whole = static_cast<int>(magnitude);
    value = negative ? -whole : whole;
    return end;
}

// The value of a whole text of the form a quick way reads; the value is
// left alone otherwise.
template <class Number, const char* (*Quick)(const char*, Number&)>
bool ParseWholeQuickly(const char* text, Number& value)
{
    Number parsed = 0;
    const char* end = Quick(text, parsed);
    if (end == nullptr || *end != '\0')
        return false;
    value = parsed;
    return true;
}

// The whole text as from_chars reads it: the texts the quick ways leave. Out
// of line, so that the quick ways need no stack frame.
template <class Number>
[[gnu::noinline]] bool ParseWithFromChars(const char* text, Number& value)
{
    const char* end = text + std::strlen(text);
    Number parsed = 0;
    const auto result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || result.ptr != end || text == end)
        return false;
    value = parsed;
    return true;
}

} // namespace

double LeadingDouble(const char* text)
{
    text = SkipBlanksAndPlus(text);
    double quick = 0.0;
    if (ShortDecimalEnd(text, quick) != nullptr)
        return quick;
    double value = 0.0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Read as the C library would: the infinity of its sign when too
        // large, zero when too small, never a silent 0 for 1e999.
        const double magnitude =
            DecimalExponentPositive(text, result.ptr) ? std::numeric_limits<double>::infinity() : 0.0;
        return *text == '-' ? -magnitude : magnitude;
    }
    return result.ec == std::errc() ? value : 0.0;
}

int LeadingInt(const char* text)
{
    text = SkipBlanksAndPlus(text);
    int quick = 0;
    if (ShortIntEnd(text, quick) != nullptr)
        return quick;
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
    return ParseWholeQuickly<double, ShortDecimalEnd>(text, value) || ParseWithFromChars(text, value);
}

bool ParseInt(const char* text, int& value)
{
    if (*text == '+' && text[1] != '-')
        ++text;
    return ParseWholeQuickly<int, ShortIntEnd>(text, value) || ParseWithFromChars(text, value);
}

} // namespace ZTools
