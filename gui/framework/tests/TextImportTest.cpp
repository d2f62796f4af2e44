#include "gui/framework/TextImport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::List;
using ZTools::String;

namespace {

std::vector<std::vector<std::string>> Plain(const TextRows& rows)
{
    std::vector<std::vector<std::string>> out;
    for (const TextRow& row : rows) {
        out.emplace_back();
        for (const String& field : row)
            out.back().push_back(field.CStr());
    }
    return out;
}

std::vector<std::string> Plain(const TextRow& row) { return Plain(TextRows{row}).at(0); }

List<String> Lines(const std::string& text)
{
    std::istringstream in(text);
    return ReadTextLines(in);
}

using Table = std::vector<std::vector<std::string>>;

TEST(TextImport, MarkersBoundTheData)
{
    const List<String> lines = Lines("header\n-----\n1 2\n3 4\n-----\ntrailer\n");
    ASSERT_EQ(lines.Count(), 6);
    EXPECT_EQ(Plain(ParseTextRows(lines, 0, String("-"), String("-"), String())), (Table{{"1", "2"}, {"3", "4"}}));
    // The data end at the first line that begins with the end marker, also
    // one that is the marker and nothing more.
    struct Case {
        const char* text;
        const char* endMarker;
        Table rows;
    };
    const Case cases[] = {
        {"header\n#\n1 2\n3 4\n-----\ntrailer\n", "-----", {{"1", "2"}, {"3", "4"}}},
        {"#\n1 2\nEND\n3 4\n", "END", {{"1", "2"}}},
        {"#\n1 2\nENDING\n3 4\n", "END", {{"1", "2"}}},
        {"#\n1 2\nEN\n3 4\n", "END", {{"1", "2"}, {"EN"}, {"3", "4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Plain(ParseTextRows(Lines(c.text), 0, String("#"), String(c.endMarker), String())), c.rows);
    }
    EXPECT_EQ(ParseTextRows(lines, 0, String("#"), String(), String()).Count(), 0);
    EXPECT_EQ(ParseTextRows(lines, 0, String(), String(), String()).Count(), 6);
}

TEST(TextImport, BlankLinesAreSkippedAndLineEndsOfAnyKind)
{
    const std::string longLine(100000, 'x');
    const List<String> lines = Lines("a b\r\n\r\n \t \nc\n" + longLine + "\n");
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_STREQ(lines[0].CStr(), "a b");
    EXPECT_STREQ(lines[1].CStr(), "c");
    EXPECT_EQ(lines[2].Length(), 100000);
    EXPECT_EQ(ReadTextFileLines(String("/nonexistent/zorva/file.txt")).Count(), 0);
}

TEST(TextImport, FieldSplitsAndMissingValues)
{
    EXPECT_EQ(Plain(SplitCommaFields(String(" 7 ,,9,"), String("-999"))), (std::vector<std::string>{"7", "-", "9", "-"}));
    EXPECT_EQ(Plain(SplitCommaFields(String(" 7 ,,9,"), String())), (std::vector<std::string>{"7", "", "9", ""}));
    EXPECT_EQ(Plain(SplitCommaFields(String("-999, x\t"), String("-999"))), (std::vector<std::string>{"-", "x"}));
    EXPECT_EQ(Plain(SplitBlankFields(String("1 -999\t 3"), String("-999"))), (std::vector<std::string>{"1", "-", "3"}));
    EXPECT_EQ(Plain(SplitBlankFields(String("1 -999\t 3"), String())), (std::vector<std::string>{"1", "-999", "3"}));

    const List<String> lines = Lines("1 -999 3\n4 5\n");
    const TextRows rows = ParseTextRows(lines, 0, String(), String(), String("-999"));
    EXPECT_EQ(Plain(PickTextColumns(rows, List<int>{1, 2, -1, 0})), (Table{{"", "3", "", "1"}, {"5", "", "", "4"}}));
    EXPECT_EQ(Plain(ParseTextRows(Lines("a,b\n"), 1, String(), String(), String())), (Table{{"a", "b"}}));
}

} // namespace
