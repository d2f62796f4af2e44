#include "base/FileIterator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using ZTools::FileIterator;
using ZTools::FileIteratorCS;
using ZTools::FileIteratorCsv;

namespace {

// Every current line of the text, as its fields joined with '|'.
template <class Iterator = FileIterator>
std::vector<std::string> CurrentLines(const std::string& text)
{
    std::istringstream stream(text);
    Iterator it(stream);
    std::vector<std::string> lines;
    for (it.Next(); it.More(); it.Next()) {
        std::string joined;
        for (int i = 0; i < it.Peek(); ++i)
            joined += (i ? "|" : "") + std::string(it.Field(i).CStr());
        lines.push_back(joined);
    }
    return lines;
}

} // namespace

TEST(FileIterator, SkipsBlankLinesAndTreatsLineEndsAlike)
{
    struct Case { const char* name; std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"blank lines", "A 1 2\n\n   \t \nB\n", {"A|1|2", "B"}},
        {"LF", "x 1\ny 2\n", {"x|1", "y|2"}},
        {"CR LF", "x 1\r\ny 2\r\n", {"x|1", "y|2"}},
        {"CR", "x 1\ry 2\r", {"x|1", "y|2"}},
        {"CR CR", "x 1\r\ry 2", {"x|1", "y|2"}},
        {"no final line end", "A\n\n \nEND", {"A", "END"}},
        {"blank last line without line end", "A\n  ", {"A"}},
        {"empty", "", {}},
        {"0xFF ends the line", "a b\xff" "c\n\xff\n", {"a|b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurrentLines(c.text), c.lines);
    }
}

TEST(FileIterator, MissingFieldThrowsWithLine)
{
    std::istringstream stream("A 1 2\n");
    FileIterator it(stream);
    it.Next();
    EXPECT_STREQ(it.Field(-1), "2");
    EXPECT_STREQ(it.Field(-3), "A");
    for (int bad : {3, -4}) {
        SCOPED_TRACE(bad);
        try {
            it.Field(bad);
            ADD_FAILURE() << "no exception";
        } catch (const FileIterator::NumValuesExc& e) {
            EXPECT_STREQ(e.line, "A 1 2");
            EXPECT_EQ(e.lineNumber, 1);
            EXPECT_STREQ(e.what(), "line 1: a line lacks a field: A 1 2");
        }
    }
    EXPECT_STREQ(it.Field(0), "A");   // still on the line
    EXPECT_EQ(it.LineNumber(), 1);
    it.Next();
    EXPECT_FALSE(it.More());
    EXPECT_STREQ(it.Field(0), "");    // an empty line gets one empty field
    EXPECT_EQ(it.Peek(), 1);
}

TEST(FileIterator, MissingFieldNamesTheInputAndTheLine)
{
    std::istringstream stream("HEADER\n\nA 1\n");
    FileIterator it(stream, "deck.txt");
    it.Next();
    it.Next();
    try {
        it.Field(2);
        ADD_FAILURE() << "no exception";
    } catch (const FileIterator::NumValuesExc& e) {
        EXPECT_STREQ(e.what(), "deck.txt, line 3: a line lacks a field: A 1");
        EXPECT_STREQ(e.line, "A 1");
    }
}

TEST(FileIterator, PushBackReturnsLinesLastInFirstOut)
{
    std::istringstream stream("first a\n\nsecond b\nthird\n");
    FileIterator it(stream);
    it.Next();
    it.Next();
    EXPECT_EQ(it.LineNumber(), 3);
    it.PushBackLine();
    it.PushBackLine();
    for (int round = 0; round < 2; ++round) {
        it.Next();
        EXPECT_STREQ(it.Field(0), "second");
        EXPECT_STREQ(it.Field(1), "b");
        EXPECT_EQ(it.LineNumber(), 3);
    }
    it.Next();
    EXPECT_STREQ(it.Field(0), "third");
    EXPECT_EQ(it.LineNumber(), 4);
}

TEST(FileIterator, RewindStartsOverWithoutPushedBackLines)
{
    std::istringstream stream("first a\n\nsecond b\nthird");
    FileIterator it(stream);
    for (it.Next(); it.More(); it.Next()) {
    }
    it.PushBackLine();
    ASSERT_TRUE(it.Rewind());
    it.Next();
    EXPECT_STREQ(it.Field(0), "first");
    EXPECT_EQ(it.LineNumber(), 1);
    it.Next();
    it.PushBackLine();
    ASSERT_TRUE(it.Rewind());
    it.Next();
    EXPECT_STREQ(it.Field(0), "first");

    std::ifstream unopened("/nonexistent/zorva/file");
    FileIterator none(unopened);
    EXPECT_FALSE(none.Rewind());
    none.Next();
    EXPECT_FALSE(none.More());
}

TEST(FileIterator, CsvAndCommaSpaceSplitting)
{
    EXPECT_EQ(CurrentLines<FileIteratorCsv>(" a , b c ,, d ,\n"),
              (std::vector<std::string>{"a|b c||d|"}));
    EXPECT_EQ(CurrentLines<FileIteratorCsv>(",x\n \t \nlast"),
              (std::vector<std::string>{"|x", "last"}));
    EXPECT_EQ(CurrentLines<FileIteratorCS>("1, 2,,3\n\t,\n\xff,y"),
              (std::vector<std::string>{"1|2|3", "\xff|y"}));
}

TEST(FileIterator, RestOfLineSkipToAndVersion)
{
    std::istringstream stream("MESH_FILE: my   model.cdb\nMESH_FILE:\njunk\nVERSION: 2.5\nKEY x\n");
    FileIterator it(stream);
    it.Next();
    EXPECT_STREQ(it.RestOfLine(), "my model.cdb");
    it.Next();
    EXPECT_STREQ(it.RestOfLine(), "");
    double version = 0.0;
    EXPECT_TRUE(it.ReadVersion(version));
    EXPECT_EQ(version, 2.5);
    it.SkipTo("KEY");
    EXPECT_STREQ(it.Field(1), "x");
    it.SkipTo("ABSENT");
    EXPECT_FALSE(it.More());
    EXPECT_FALSE(it.ReadVersion(version));
    EXPECT_EQ(version, 2.5);
}

TEST(FileIterator, LongLinesAndUnopenedFiles)
{
    const std::string longLine(1000, 'x');
    EXPECT_EQ(CurrentLines(longLine + "\nshort\n"), (std::vector<std::string>{longLine, "short"}));

    std::ifstream missing("/nonexistent/dir/file.txt");
    FileIterator it(missing);
    it.Next();
    EXPECT_FALSE(it.More());
}
