/*
 * Checks the text helpers for numbers, truth words, quoted fields and output lines. Quoting and
 * splitting are tested as a pair: what one produces, the other must take apart again unchanged.
 */
#include "records/HouseFormat.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::List;
using ZTools::String;

TEST(HouseFormat, WholeNumbers)
{
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // Fractions are cut towards zero, so -7.9 gives -7 and not -8. Values out of range stop at the
    // nearest 64-bit limit, and text that is no number gives 0.
    const Case cases[] = {
        {"9007199254740993", 9007199254740993},   // beyond a double's exact integers
        {"+42", 42},
        {"2.9e3", 2900},
        {"-7.9", -7},
        {"-1e30", INT64_MIN},
        {"1e30", INT64_MAX},
        {"nan", 0},
        {"abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZTools::HouseFormat::ParseWholeNumber(c.text), c.value);
    }
    EXPECT_TRUE(ZTools::HouseFormat::ParseBoolWord("True"));
    EXPECT_FALSE(ZTools::HouseFormat::ParseBoolWord("1"));
}

TEST(HouseFormat, QuotedFields)
{
    const char* const names[] = {"plain.cdb", "", "with blank.cdb", "C:\\dir one\\a.rst", "say \"hi\"", "tab\there"};
    std::string line = "7";
    for (const char* name : names)
        line += std::string(" ") + ZTools::HouseFormat::QuoteField(name).CStr();
    EXPECT_STREQ(ZTools::HouseFormat::QuoteField("plain.cdb"), "plain.cdb");
    // An empty field needs its quotes, or it would disappear between the blanks around it.
    EXPECT_STREQ(ZTools::HouseFormat::QuoteField(""), "\"\"");
    for (bool single : {false, true}) {
        SCOPED_TRACE(single);
        // The names are joined by one blank each, so both modes must give the same seven fields:
        // the 7 and six names.
        const List<String> fields = ZTools::HouseFormat::SplitQuotedFields(line.c_str(), single);
        ASSERT_EQ(fields.Count(), 7);
        EXPECT_STREQ(fields[0], "7");
        for (int i = 0; i < 6; ++i)
            EXPECT_STREQ(fields[i + 1], names[i]);
    }
    // With true, every blank separates, so two in a row enclose an empty field: a, nothing, b.
    // With false, runs of blanks count as one and those at the ends are ignored.
    EXPECT_EQ(ZTools::HouseFormat::SplitQuotedFields("a  b", true).Count(), 3);
    EXPECT_EQ(ZTools::HouseFormat::SplitQuotedFields("  a  b ", false).Count(), 2);
}

TEST(HouseFormat, LineBuilder)
{
    std::ostringstream out;
    out.precision(3);
    // The stream's precision of 3 must not reach the numbers: the third value shows four digits.
    // The cast comes before the shift because 1 << 40 would overflow an int.
    ZTools::HouseFormat::Line("  KEY:").Add(3).Add("word").AddReal(0.1).AddReal(1.0 / 3.0, 4).Add(std::int64_t(1) << 40).WriteTo(out);
    EXPECT_EQ(out.str(), "  KEY: 3 word 0.1 0.3333 1099511627776\n");
}
