#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace ZTools;

TEST(NumberText, RoundTripReadsBackExactly)
{
    const double values[] = {0.1, -0.0, 1.0 / 3.0, 1e300, 5e-324, 123456789.125,
                             std::numeric_limits<double>::max()};
    for (double value : values) {
        const String text = RoundTripText(value);
        SCOPED_TRACE(static_cast<const char*>(text));
        double back = 1.0;
        ASSERT_TRUE(ParseDouble(text, back));
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0);
    }
    EXPECT_STREQ(RoundTripText(0.1), "0.1");
}

struct GeneralCase { double value; int digits; int width; const char* text; };
const GeneralCase kGeneral[] = {
    {1.0, 15, 0, "1"},
    {0.1, 17, 0, "0.10000000000000001"},
    {1234567.0, 3, 0, "1.23e+06"},
    {-2.5, 15, 8, "    -2.5"},
    {1e-5, 15, 0, "1e-05"},
    // Whole numbers, written by their digits where they fit the precision.
    {-0.0, 17, 0, "-0"},
    {0.0, 17, 0, "0"},
    {999.0, 3, 0, "999"},
    {1000.0, 3, 0, "1e+03"},
    {-42.0, 6, 5, "  -42"},
    {999999999999999.0, 17, 0, "999999999999999"},
    {1e15, 17, 0, "1000000000000000"},
    {9007199254740993.0, 17, 0, "9007199254740992"},
    {1e22, 17, 0, "1e+22"},
    {7.0, 0, 0, "7"},
};

TEST(NumberText, GeneralMatchesPrintfG)
{
    for (const auto& c : kGeneral) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(GeneralText(c.value, c.digits, c.width), c.text);
        EXPECT_STREQ(GeneralText(c.value, c.digits, c.width), String::Format("%*.*g", c.width, c.digits, c.value));
        char text[kNumberTextRoom];
        EXPECT_STREQ(String(text, static_cast<int>(WriteGeneralText(text, c.value, c.digits) - text)),
                     String::Format("%.*g", c.digits, c.value));
    }
}

TEST(NumberText, FixedMatchesPrintfF)
{
    const GeneralCase cases[] = {
        {0.25, 17, 23, "    0.25000000000000000"},
        {-2.5, 3, 0, "-2.500"},
        {1e20, 2, 5, "100000000000000000000.00"},
        {0.1, 17, 0, "0.10000000000000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(FixedText(c.value, c.digits, c.width), c.text);
        EXPECT_STREQ(FixedText(c.value, c.digits, c.width), String::Format("%*.*f", c.width, c.digits, c.value));
    }
}

struct LeadingCase { const char* text; double real; int whole; };
const LeadingCase kLeading[] = {
    {"  12.5abc", 12.5, 12},
    {"+3", 3.0, 3},
    {"-7e2", -700.0, -7},
    {"abc", 0.0, 0},
    {"", 0.0, 0},
    {"99999999999", 99999999999.0, 2147483647},
    {"-99999999999", -99999999999.0, -2147483647 - 1},
    {"1e999", std::numeric_limits<double>::infinity(), 1},
    {"-1e999x", -std::numeric_limits<double>::infinity(), -1},
    {"1e-999", 0.0, 1},
    {"-0.0000e-400", 0.0, 0},
    {"0.5e-330", 0.0, 0},
    {"123e99999999999999999999", std::numeric_limits<double>::infinity(), 123},
    // Exponents that fit a long long only without the places before them.
    {"1234567890e9223372036854775800", std::numeric_limits<double>::infinity(), 1234567890},
    {"0.0000000001e-9223372036854775800", 0.0, 0},
};

TEST(NumberText, LeadingNumbersReadLikeAtofAndAtoi)
{
    for (const auto& c : kLeading) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingDouble(c.text), c.real);
        EXPECT_EQ(LeadingInt(c.text), c.whole);
    }
}

TEST(NumberText, WholeTextParsing)
{
    double real = -1.0;
    int whole = -1;
    EXPECT_TRUE(ParseDouble("+2.5", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_FALSE(ParseDouble("2.5x", real));
    EXPECT_FALSE(ParseDouble("", real));
    EXPECT_FALSE(ParseDouble("+-1", real));
    EXPECT_EQ(real, 2.5);
    EXPECT_TRUE(ParseInt("-42", whole));
    EXPECT_EQ(whole, -42);
    EXPECT_FALSE(ParseInt("4.2", whole));
    EXPECT_FALSE(ParseInt("3000000000", whole));
    EXPECT_EQ(whole, -42);
}

namespace {

// Whole-text parsing as std::from_chars alone does it, for comparison.
template <class Number>
bool ReferenceParse(const char* text, Number& value)
{
    if (*text == '+' && text[1] != '-')
        ++text;
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && text != end;
}

void ExpectParsedLikeFromChars(const char* text)
{
    SCOPED_TRACE(text);
    double real = 7.0;
    double expectedReal = 7.0;
    const bool realOk = ReferenceParse(text, expectedReal);
    ASSERT_EQ(ParseDouble(text, real), realOk);
    if (!realOk)
        expectedReal = 7.0;   // a failed parse leaves the value alone
    EXPECT_EQ(std::memcmp(&real, &expectedReal, sizeof real), 0) << real << " vs " << expectedReal;
    int whole = 7;
    int expectedWhole = 7;
    const bool wholeOk = ReferenceParse(text, expectedWhole);
    ASSERT_EQ(ParseInt(text, whole), wholeOk);
    EXPECT_EQ(whole, wholeOk ? expectedWhole : 7);
}


// Texts at the edges of the parsers' quick ways.
const char* const kEdgeTexts[] = {
    "0", "-0", "+0", "0.0", "-0.0", "-0e5", "0e-400", "1.", "-1.", ".5", "-.5", ".", "-", "+", "-.", "e5",
    "1e", "1e+", "1e-", "1E5", "1e+22", "1e22", "1e23", "1e-22", "1e-23", "3.0e-22", "123456789012345678",
    "1234567890123456789", "12345678901234567890", "9007199254740992", "9007199254740993", "-9007199254740993",
    "900719925474099.3", "9.007199254740993e15", "4.9e-324", "1e-400", "1e400", "1.7976931348623157e308",
    "-1.234567890123E+02", "  1", "1 ", "1,5", "0x10", "inf", "-nan", "infinity", "1e0005", "1e00005",
    "00000000000000000001", "0000000000000000000.1", "2147483647", "2147483648", "-2147483648", "-2147483649",
    "999999999", "-999999999", "1000000000", "0123", "+-1", "++1", "+", "1e+-1", "1..2", "1.2.3", "1.2e3.4",
    "\xff", "12\xff", "1e0022", "1e00022", "-5e-0001", "-1.5E-07", "12345678.12345678e-3", "1234.5678E+4",
    "-123.e1", "7e", "-7.e-", "1234e1234", "12345", "-1234567", "123456789", "1234567890",
    // Exponents of one to five digits, signs and leading zeros, at the
    // limits of the doubles, subnormals and long mantissas.
    "1e+0", "1E-0", "1e0000", "-0e-0", "00012.5e-0003", "5e+9", "5e-09", "5E+099", "5e0999", "1e-9999",
    "9999e9999", "1e10000", "1e-10000", "-1.5e+", "-1.5e-+1", "1.5E--1", "1.5e1.0", "1.5e1 ", "1.5d3", "1.5D3",
    "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
    "2.4703282292062328e-324", "1.7976931348623158e308", "1.7976931348623159e308", "-1.7976931348623157E+308",
    "0.000000000000000000000000000001", "123456789012345678901234567890", "9007199254740991e-22",
    "9007199254740993e-22", "-4.567890123456E-22", "4.567890123456E+22", "1.2345678901234567890e-5",
};

// Leading-number reading as from_chars alone does it, after blanks and a
// plus; false when the number is out of range (which the quick ways never take).
template <class Number>
bool ReferenceLeading(const char* text, Number& value)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+' && text[1] != '-')
        ++text;
    value = 0;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec == std::errc::invalid_argument)
        value = 0;
    return result.ec != std::errc::result_out_of_range;
}

// The leading readers take the same quick ways and must stop at whatever
// follows the number: the comma or blank after a deck field, or more text.
void ExpectLeadingLikeFromChars(const char* text)
{
    const char* const tails[] = {"", ",", ", 7", " 8", ",\xff", "x", "e", ".", "5"};
    for (const char* tail : tails) {
        const std::string line = std::string(text) + tail;
        SCOPED_TRACE(line);
        double real = 0.0;
        if (ReferenceLeading(line.c_str(), real)) {
            const double read = LeadingDouble(line.c_str());
            EXPECT_EQ(std::memcmp(&read, &real, sizeof real), 0) << read << " vs " << real;
        }
        long long whole = 0;
        if (ReferenceLeading(line.c_str(), whole) && whole >= INT_MIN && whole <= INT_MAX) {
            EXPECT_EQ(LeadingInt(line.c_str()), whole);
        }
    }
}

} // namespace

// The parsers take a quicker way for short plain numbers; every text must
// still give exactly what from_chars gives, at the edges of that way too,
// whole or as the leading number of a longer text.
TEST(NumberText, WholeTextParsingEqualsFromChars)
{
    for (const char* text : kEdgeTexts) {
        ExpectParsedLikeFromChars(text);
        ExpectLeadingLikeFromChars(text);
    }

    // Random texts of the plain form, edge lengths and exponents included.
    std::mt19937 generator(4711);
    const auto pick = [&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        if (pick(3) == 0)
            text += "-";
        for (int i = pick(22); i > 0; --i)
            text += static_cast<char>('0' + pick(10));
        if (pick(2) == 0) {
            text += ".";
            for (int i = pick(22); i > 0; --i)
                text += static_cast<char>('0' + pick(10));
        }
        if (pick(2) == 0) {
            text += "eE"[pick(2)];
            if (pick(2) == 0)
                text += "+-"[pick(2)];
            text += std::to_string(pick(40));
        }
        ExpectParsedLikeFromChars(text.c_str());
        if (round % 8 == 0)
            ExpectLeadingLikeFromChars(text.c_str());
    }
}

namespace {

std::string ExponentText(double value)
{
    char text[kExponentTextRoom];
    return std::string(text, WriteExponentText(text, value));
}

std::string ToCharsExponentText(double value)
{
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 11).ptr);
}

} // namespace

TEST(NumberText, ExponentTextEdges)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double smallest = std::numeric_limits<double>::min();
    const double largest = std::numeric_limits<double>::max();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0.0, "0.00000000000e+00"},
        {-0.0, "-0.00000000000e+00"},
        {1.0, "1.00000000000e+00"},
        {-2.5, "-2.50000000000e+00"},
        {0.1, "1.00000000000e-01"},
        {1.0 / 3.0, "3.33333333333e-01"},
        {2.0 / 3.0, "6.66666666667e-01"},
        {-3e-7, "-3.00000000000e-07"},
        // Exact ties of the thirteenth digit go to the even twelfth.
        {123456789012.5, "1.23456789012e+11"},
        {123456789013.5, "1.23456789014e+11"},
        {12345678901.25, "1.23456789012e+10"},
        {-12345678901.75, "-1.23456789018e+10"},
        // Rounding up carries into the exponent.
        {999999999999.5, "1.00000000000e+12"},
        {999999999998.5, "9.99999999998e+11"},
        {9.999999999996, "1.00000000000e+01"},
        {9.999999999994, "9.99999999999e+00"},
        {9.999999999996e-17, "1.00000000000e-16"},
        // Beyond the quick way's range.
        {1e12, "1.00000000000e+12"},
        {1234567890125.0, "1.23456789012e+12"},
        {1e-17, "1.00000000000e-17"},
        {1.5e300, "1.50000000000e+300"},
        {-2.5e-300, "-2.50000000000e-300"},
        {tiny, "4.94065645841e-324"},
        {smallest, "2.22507385851e-308"},
        {largest, "1.79769313486e+308"},
        {infinity, "inf"},
        {-infinity, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExponentText(c.value), c.text);
        EXPECT_EQ(ExponentText(c.value), ToCharsExponentText(c.value));
    }
    // Powers of ten and their neighbours one unit in the last place away,
    // across the quick way's range and beyond it.
    for (int power = -20; power <= 16; ++power) {
        const double value = std::pow(10.0, power);
        for (const double near : {std::nextafter(value, 0.0), value, std::nextafter(value, infinity)})
            for (const double sign : {1.0, -1.0}) {
                SCOPED_TRACE(power);
                EXPECT_EQ(ExponentText(sign * near), ToCharsExponentText(sign * near));
            }
    }
}

// Millions of values against the general conversion: random bits over every
// exponent, random mantissas over the exponents of the quick way's range and
// a little beyond, and grid values as meshes have them.
TEST(NumberText, ExponentTextEqualsToChars)
{
    long mismatches = 0;
    const auto check = [&mismatches](double value) {
        const std::string ours = ExponentText(value);
        const std::string expected = ToCharsExponentText(value);
        if (ours != expected && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << value << ": " << ours << " instead of " << expected;
    };
    std::mt19937_64 generator(2027);
    for (int i = 0; i < 1000000; ++i)
        check(std::bit_cast<double>(generator()));
    for (int i = 0; i < 1500000; ++i) {
        const std::uint64_t biased = 1023 - 60 + generator() % 104; // about 1e-18 to 1e13
        check(std::bit_cast<double>((generator() & 0x800fffffffffffff) | biased << 52));
    }
    for (int k = -100000; k <= 100000; ++k) {
        check(k / 12.0);
        for (int power = -18; power <= 13; power += 3)
            check(k / 6.0 * std::pow(10.0, power));
    }
    EXPECT_EQ(mismatches, 0);
}

// The id fields of the deck lines: eight digits from pairs with the leading
// zeros made blanks, any other value through the general conversion.
TEST(NumberText, IdFieldMatchesPrintf8d)
{
    const auto field = [](int value) {
        char text[12];
        return std::string(text, WriteIdField(text, value));
    };
    const auto printed = [](int value) { return std::string(String::Format("%8d", value).CStr()); };
    EXPECT_EQ(field(0), "       0");
    EXPECT_EQ(field(10), "      10");
    EXPECT_EQ(field(12345678), "12345678");
    EXPECT_EQ(field(100000000), "100000000");
    EXPECT_EQ(field(-1), "      -1");
    for (const int value : {1, 9, 99, 100, 9999999, 10000000, 99999999, -99999999, -100000000, INT_MAX, INT_MIN})
        EXPECT_EQ(field(value), printed(value)) << value;
    long mismatches = 0;
    const auto check = [&](int value) {
        if (field(value) != printed(value) && ++mismatches <= 10)
            ADD_FAILURE() << value << ": \"" << field(value) << "\"";
    };
    for (int value = -1000; value <= 200000; ++value)
        check(value);
    std::mt19937 generator(8);
    for (int i = 0; i < 200000; ++i)
        check(static_cast<int>(generator()));
    EXPECT_EQ(mismatches, 0);
}
