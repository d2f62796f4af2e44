#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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
};

TEST(NumberText, GeneralMatchesPrintfG)
{
    for (const auto& c : kGeneral) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(GeneralText(c.value, c.digits, c.width), c.text);
        EXPECT_STREQ(GeneralText(c.value, c.digits, c.width), String::Format("%*.*g", c.width, c.digits, c.value));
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
