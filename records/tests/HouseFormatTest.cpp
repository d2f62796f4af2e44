#include "records/HouseFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <sstream>

using ZTools::List;
using ZTools::String;

TEST(HouseFormat, NumbersFollowTheCLibraryRules)
{
    struct Case {
        const char* text;
        double real;
        int integer;
    };
    const Case cases[] = {
        {"2.5", 2.5, 2},        {"  -3e2x", -300.0, -3}, {"abc", 0.0, 0},       {"+7", 7.0, 7},
        {"1e400", HUGE_VAL, 1}, {"99999999999", 99999999999.0, 2147483647}, {"", 0.0, 0},
    };
    // A locale with a decimal comma must not change the result.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HouseFormat::ParseReal(c.text), c.real);
        EXPECT_EQ(HouseFormat::ParseInt(c.text), c.integer);
    }
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(HouseFormat::ParseWholeNumber("9007199254740993"), 9007199254740993);
    EXPECT_EQ(HouseFormat::ParseWholeNumber("2.9e3"), 2900);
    EXPECT_EQ(HouseFormat::ParseWholeNumber("-1e30"), INT64_MIN);
    EXPECT_EQ(HouseFormat::ParseWholeNumber("nan"), 0);
    EXPECT_TRUE(HouseFormat::ParseBoolWord("True"));
    EXPECT_FALSE(HouseFormat::ParseBoolWord("1"));
}

TEST(HouseFormat, RealsReadBackExactly)
{
    const double values[] = {0.1, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 6.02214076e23};
    for (double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(HouseFormat::ParseReal(HouseFormat::FormatReal(value)), value);
    }
    EXPECT_STREQ(HouseFormat::FormatReal(1.0 / 3.0, 8), "0.33333333");
    EXPECT_STREQ(HouseFormat::FormatReal(2e12, 8), "2e+12");
}

TEST(HouseFormat, QuotedFields)
{
    const char* const names[] = {"plain.cdb", "", "with blank.cdb", "C:\\dir one\\a.rst", "say \"hi\"", "tab\there"};
    std::string line = "7";
    for (const char* name : names)
        line += std::string(" ") + HouseFormat::QuoteField(name).CStr();
    EXPECT_STREQ(HouseFormat::QuoteField("plain.cdb"), "plain.cdb");
    EXPECT_STREQ(HouseFormat::QuoteField(""), "\"\"");
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        const List<String> fields = HouseFormat::SplitQuotedFields(line.c_str(), single);
        ASSERT_EQ(fields.Count(), 7);
        EXPECT_STREQ(fields[0], "7");
        for (int i = 0; i < 6; ++i)
            EXPECT_STREQ(fields[i + 1], names[i]);
    }
    EXPECT_EQ(HouseFormat::SplitQuotedFields("a  b", true).Count(), 3);
    EXPECT_EQ(HouseFormat::SplitQuotedFields("  a  b ", false).Count(), 2);
}

TEST(HouseFormat, LineBuilder)
{
    std::ostringstream out;
    out.precision(3);
    HouseFormat::Line("  KEY:").Add(3).Add("word").AddReal(0.1).AddReal(1.0 / 3.0, 4).Add(std::int64_t(1) << 40).WriteTo(out);
    EXPECT_EQ(out.str(), "  KEY: 3 word 0.1 0.3333 1099511627776\n");
}
