#include "base/FileIterator.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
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

TEST(FileIterator, FaultMessagesLeaveOutWhatIsNotKnown)
{
    struct Case {
        const char* line;
        const char* input;
        int lineNumber;
        const char* message;
    };
    const Case cases[] = {
        {"A 1", "deck.txt", 3, "deck.txt, line 3: a bad id: A 1"},
        {"A 1", "", 3, "line 3: a bad id: A 1"},
        {"", "deck.txt", 7, "deck.txt, line 7: a bad id"},
        {"", "part.stl", 0, "part.stl: a bad id"},
        {"", "", 0, "a bad id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const FileIterator::NumValuesExc error(c.line, c.input, c.lineNumber, "a bad id");
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_STREQ(error.line, c.line);
        EXPECT_EQ(error.lineNumber, c.lineNumber);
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

namespace {

// Opens the reshaping calls of the line reader to the tests.
class ReshapingIterator : public FileIterator {
public:
    using FileIterator::FileIterator;
    using FileIterator::PushBackText;
    using FileIterator::ReplaceLine;
};

} // namespace

// A line pushed back stays in the line buffer until it is read again; a
// text pushed on top of it, a reshaped current line or a second push-back
// must still give every line back in its order, with its own number.
TEST(FileIterator, PushedBackLineUnderTextAndReshapedLines)
{
    std::istringstream stream("one 1\ntwo 2\nthree 3\n");
    ReshapingIterator it(stream);
    it.Next();
    it.Next();
    it.PushBackLine();
    it.PushBackText("extra", 9);
    const std::vector<std::pair<std::string, int>> first = {{"extra", 9}, {"two 2", 2}, {"three 3", 3}};
    for (const auto& [line, number] : first) {
        it.Next();
        EXPECT_STREQ(it.Line(), line.c_str());
        EXPECT_EQ(it.LineNumber(), number);
        EXPECT_EQ(it.LineLength(), static_cast<int>(line.size()));
    }

    std::istringstream again("one 1\ntwo 2\n");
    ReshapingIterator reshaped(again);
    reshaped.Next();
    reshaped.PushBackLine();
    reshaped.ReplaceLine("joined 7", 7);
    EXPECT_STREQ(reshaped.Field(0), "joined");
    EXPECT_EQ(reshaped.LineLength(), 8);
    reshaped.PushBackLine();
    const std::vector<std::pair<std::string, int>> second = {{"joined 7", 7}, {"one 1", 1}, {"two 2", 2}};
    for (const auto& [line, number] : second) {
        reshaped.Next();
        EXPECT_STREQ(reshaped.Field(0), line.substr(0, line.find(' ')).c_str());
        EXPECT_EQ(reshaped.LineNumber(), number);
    }
    reshaped.Next();
    EXPECT_FALSE(reshaped.More());
}

// A NUL inside a line ends it for every reader: the length kept while the
// line is copied must be its strlen wherever the NUL falls among the blocks
// the copy moves (the test build checks LineLength against strlen).
TEST(FileIterator, LineLengthEndsAtANulAnywhere)
{
    std::string text;
    for (int nul = 1; nul <= 48; ++nul)
        text += std::string(static_cast<std::size_t>(nul), 'a') + '\0' + std::string(20, 'b') + "\nnext line\n";
    std::istringstream stream(text);
    FileIterator it(stream);
    for (int nul = 1; nul <= 48; ++nul) {
        SCOPED_TRACE(nul);
        it.Next();
        EXPECT_EQ(it.LineLength(), nul);
        EXPECT_EQ(std::string(it.Line()), std::string(static_cast<std::size_t>(nul), 'a'));
        it.Next();
        EXPECT_EQ(it.LineLength(), 9);
    }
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

namespace {

// Lines starting with '#' are comments: no fields.
class CommentSkippingIterator : public FileIterator {
public:
    using FileIterator::FileIterator;

protected:
    void SplitLine() override
    {
        if (Line()[0] != '#')
            FileIterator::SplitLine();
    }
    bool LineHasFields() const override { return Line()[0] != '#' && FileIterator::LineHasFields(); }
};

// Reads its first line in its constructor, as readers of a header do.
class HeaderReadingIterator : public CommentSkippingIterator {
public:
    explicit HeaderReadingIterator(std::istream& stream) : CommentSkippingIterator(stream)
    {
        Next();
        header = Line();
    }
    std::string header;
};

class PlainDerivedIterator : public FileIterator {
public:
    using FileIterator::FileIterator;
};

} // namespace

// Next tests the base class's lines for fields in a quicker way than the
// virtual call; a derived reader's own test must still decide, also for a
// line read in its constructor.
TEST(FileIterator, DerivedReadersKeepTheirOwnLineTest)
{
    const std::string text = "# note\na 1\n#x\n  \nb\n";
    EXPECT_EQ(CurrentLines(text), (std::vector<std::string>{"#|note", "a|1", "#x", "b"}));
    EXPECT_EQ(CurrentLines<PlainDerivedIterator>(text), CurrentLines(text));
    EXPECT_EQ(CurrentLines<CommentSkippingIterator>(text), (std::vector<std::string>{"a|1", "b"}));
    std::istringstream stream(text);
    HeaderReadingIterator it(stream);
    EXPECT_EQ(it.header, "a 1");
    it.Next();
    EXPECT_STREQ(it.Line(), "b");
    it.Next();
    EXPECT_FALSE(it.More());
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

namespace {

// The splitters' rules written out plainly, one character at a time: the
// fields of a line joined with '|', or nothing for a line without fields.
std::vector<std::string> PlainRuns(const std::string& line, const std::string& separators, bool stopAtFF)
{
    std::vector<std::string> runs;
    std::string run;
    for (char c : line) {
        if (c == '\0' || (stopAtFF && c == '\xff'))
            break;
        if (separators.find(c) != std::string::npos) {
            if (!run.empty())
                runs.push_back(run);
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.empty())
        runs.push_back(run);
    return runs;
}

std::vector<std::string> PlainCsv(const std::string& whole)
{
    const std::string line = whole.substr(0, std::min(whole.find('\xff'), whole.find('\0')));
    if (line.find_first_not_of(" \t") == std::string::npos)
        return {};
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(line.find(',', start), line.size());
        std::string field = line.substr(start, comma - start);
        field.erase(0, std::min(field.find_first_not_of(" \t"), field.size()));
        field.erase(field.find_last_not_of(" \t") + 1);
        fields.push_back(field);
        if (comma == line.size())
            return fields;
        start = comma + 1;
    }
}

std::string Joined(const std::vector<std::string>& fields)
{
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i)
        joined += (i ? "|" : "") + fields[i];
    return joined;
}

} // namespace

// Lines of every length around the splitters' 16- and 64-byte steps, with
// runs, stops and separators anywhere in them, split as the plain rules say.
TEST(FileIterator, SplittersAgreeWithThePlainRulesOnRandomLines)
{
    std::mt19937 generator(1997);
    const char alphabet[] = {' ', ' ', '\t', ',', 'a', 'b', '7', '.', '\xff', '\0', 'x', 'y'};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        std::vector<std::string> lines;
        for (int i = 0; i < 8; ++i) {
            const int length = std::uniform_int_distribution<int>(0, 200)(generator);
            std::string line;
            for (int k = 0; k < length; ++k)
                line += alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 1)(generator)];
            lines.push_back(line);
            text += line + "\n";
        }
        SCOPED_TRACE(round);
        std::vector<std::string> blank, blankComma, csv;
        for (const std::string& line : lines) {
            if (const auto runs = PlainRuns(line, " \t", true); !runs.empty())
                blank.push_back(Joined(runs));
            if (const auto runs = PlainRuns(line, " \t,", false); !runs.empty())
                blankComma.push_back(Joined(runs));
            if (const auto fields = PlainCsv(line); !fields.empty())
                csv.push_back(Joined(fields));
        }
        EXPECT_EQ(CurrentLines<FileIterator>(text), blank);
        EXPECT_EQ(CurrentLines<FileIteratorCS>(text), blankComma);
        EXPECT_EQ(CurrentLines<FileIteratorCsv>(text), csv);
    }
}

// The strings of a line's fields are used again for the next line's; the
// texts must come out whole whatever the lengths before them, and a short
// field must not be left in a long field's heap block.
TEST(FileIterator, FieldsOfLinesOfChangingShapes)
{
    const std::string longer(40, 'L');
    const std::string text = "a " + longer + " c\n" + longer + "x\nb\n" + longer + " " + longer + "y z w\nq r\n";
    std::istringstream stream(text);
    FileIterator it(stream);
    const std::vector<std::vector<std::string>> expected = {
        {"a", longer, "c"}, {longer + "x"}, {"b"}, {longer, longer + "y", "z", "w"}, {"q", "r"}};
    for (const auto& fields : expected) {
        it.Next();
        ASSERT_TRUE(it.More());
        ASSERT_EQ(it.Peek(), static_cast<int>(fields.size()));
        for (int i = 0; i < it.Peek(); ++i) {
            EXPECT_STREQ(it.Field(i), fields[i].c_str());
            if (fields[i].size() < 14) {
                EXPECT_EQ(it.Field(i).Capacity(), ZTools::String().Capacity()) << fields[i];
            }
        }
    }
    it.Next();
    EXPECT_FALSE(it.More());
}

namespace {

// A stream buffer that hands its text out a few bytes at a time, so that the
// iterator finds the line ends at every place relative to the end of what is
// buffered (a file stream's buffer ends every few kilobytes).
class ChunkedBuffer : public std::streambuf {
public:
    ChunkedBuffer(std::string text, std::size_t chunk) : text(std::move(text)), chunk(chunk) {}

protected:
    int_type underflow() override
    {
        if (gptr() != nullptr && gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (handedOut == text.size())
            return traits_type::eof();
        const std::size_t count = std::min(chunk, text.size() - handedOut);
        // A copy of its own per chunk, so that reading past the chunk is an error the sanitizer sees.
        piece.assign(text.data() + handedOut, count);
        handedOut += count;
        char* begin = piece.data();
        setg(begin, begin, begin + count);
        return traits_type::to_int_type(*begin);
    }

private:
    std::string text;
    std::size_t chunk;
    std::size_t handedOut = 0;
    std::string piece;
};

struct ReadLine {
    std::string text;
    int number;
    std::string fields;
    bool operator==(const ReadLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadLine& line)
{
    return out << line.number << ": '" << line.text << "' [" << line.fields << "]";
}

// Every current line of the stream: its text, number and fields.
std::vector<ReadLine> ReadLines(std::istream& stream)
{
    FileIterator it(stream);
    std::vector<ReadLine> lines;
    for (it.Next(); it.More(); it.Next()) {
        std::string joined;
        for (int i = 0; i < it.Peek(); ++i)
            joined += (i ? "|" : "") + std::string(it.Field(i).CStr());
        lines.push_back({it.Line(), it.LineNumber(), joined});
    }
    return lines;
}

// The same, by the plain rules: LF, CR and CR LF end a line, a line without
// a run of text (blank, tab and 0xFF aside) is passed over.
std::vector<ReadLine> PlainLines(const std::string& text)
{
    std::vector<ReadLine> lines;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        ++number;
        if (const auto runs = PlainRuns(line, " \t", true); !runs.empty())
            lines.push_back({line, number, Joined(runs)});
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

// Lines of every length around the 16-byte steps and the line buffer's
// growth, ended by LF, CR or CR LF, read from buffers that end anywhere in
// them, a line end included (a CR at the end of one chunk, its LF at the
// start of the next), and from a file across its stream's buffer.
TEST(FileIterator, LinesAcrossTheEndOfTheStreamBuffer)
{
    std::mt19937 generator(2718);
    const auto pick = [&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    const char alphabet[] = {' ', '\t', 'a', 'b', '7', '.', 'x', '\xff'};
    const char* const lineEnds[] = {"\n", "\r", "\r\n"};
    std::string text;
    for (int i = 0; i < 600; ++i) {
        const int length = i < 40 ? i : pick(5) == 0 ? 200 + pick(400) : pick(90);
        for (int k = 0; k < length; ++k)
            text += alphabet[pick(sizeof alphabet)];
        text += lineEnds[pick(3)];
    }
    text += "last line without an end";
    const std::vector<ReadLine> expected = PlainLines(text);
    ASSERT_GT(expected.size(), 400u);

    std::istringstream whole(text);
    EXPECT_EQ(ReadLines(whole), expected);
    for (std::size_t chunk : {1, 2, 15, 16, 17, 31, 64, 100, 257, 1000}) {
        SCOPED_TRACE(chunk);
        ChunkedBuffer buffer(text, chunk);
        std::istream stream(&buffer);
        EXPECT_EQ(ReadLines(stream), expected);
    }

    TempDirectory directory;
    std::string large;
    while (large.size() < 100000)
        large += text + "\n";
    WriteTextFile(directory / "lines.txt", large);
    std::ifstream file(directory / "lines.txt", std::ios::binary);
    EXPECT_EQ(ReadLines(file), PlainLines(large));
}

namespace {

// Whether a line's first character that is no blank, tab or comma is a
// digit, a sign or a point.
bool IsNumberLine(const std::string& text)
{
    const std::size_t lead = text.find_first_not_of(" \t,");
    return lead != std::string::npos && std::string("0123456789+-.").find(text[lead]) != std::string::npos;
}

// The current lines of the stream that are no number lines, where every
// number line read is followed by a skip of those after it.
std::vector<ReadLine> LinesSkippingNumbers(std::istream& stream)
{
    FileIterator it(stream);
    std::vector<ReadLine> lines;
    for (it.Next(); it.More();) {
        if (IsNumberLine(it.Line())) {
            it.SkipNumberLines();
            it.Next();
            continue;
        }
        std::string joined;
        for (int i = 0; i < it.Peek(); ++i)
            joined += (i ? "|" : "") + std::string(it.Field(i).CStr());
        lines.push_back({it.Line(), it.LineNumber(), joined});
        it.Next();
    }
    return lines;
}

} // namespace

// Skipping runs of number lines leaves the other lines as they are read one
// by one, numbered alike, whatever the line ends and wherever the stream's
// buffer ends.
TEST(FileIterator, SkippedNumberLinesLeaveTheOthersAsRead)
{
    std::mt19937 generator(1414);
    const auto pick = [&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    const char* const leads[] = {"", " ", "  \t", ",", " , "};
    const char* const starts[] = {"1", "-1", "+2", ".5", "9 8 7", "NBLOCK", "a 1", "/INPUT,x", "", "\xff"};
    const char* const lineEnds[] = {"\n", "\r", "\r\n"};
    std::string text;
    for (int i = 0; i < 800; ++i) {
        // Long runs of number lines, as in a data block, between the others.
        const bool inBlock = (i / 40) % 2 == 1;
        text += leads[pick(5)];
        text += inBlock && pick(10) > 0 ? starts[pick(5)] : starts[pick(10)];
        text += std::string(static_cast<std::size_t>(pick(60)), '7');
        text += lineEnds[pick(3)];
    }
    text += "END";
    std::vector<ReadLine> expected;
    std::istringstream whole(text);
    for (const ReadLine& line : ReadLines(whole)) {
        if (!IsNumberLine(line.text))
            expected.push_back(line);
    }
    ASSERT_GT(expected.size(), 100u);

    std::istringstream again(text);
    EXPECT_EQ(LinesSkippingNumbers(again), expected);
    for (std::size_t chunk : {1, 2, 15, 16, 17, 64, 257, 1000}) {
        SCOPED_TRACE(chunk);
        ChunkedBuffer buffer(text, chunk);
        std::istream stream(&buffer);
        EXPECT_EQ(LinesSkippingNumbers(stream), expected);
    }
}

// Lines of every length up to past the line array's first size, each line end
// at every place of the line copy's blocks and double blocks, from a stream
// whose buffer holds the whole text, and from one that ends its buffer a
// little after each line's start, where a double block no longer fits.
TEST(FileIterator, LinesOfEveryLengthAcrossTheCopySteps)
{
    for (const char* lineEnd : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(lineEnd[1] ? "CR LF" : lineEnd[0] == '\n' ? "LF" : "CR");
        std::string text;
        for (int length = 0; length < 300; ++length) {
            for (int k = 0; k < length; ++k)
                text += "ab 7.\tx"[(length + k) % 7];
            text += lineEnd;
        }
        const std::vector<ReadLine> expected = PlainLines(text);
        std::istringstream whole(text);
        EXPECT_EQ(ReadLines(whole), expected);
        for (std::size_t chunk : {33, 47, 48, 49}) {
            SCOPED_TRACE(chunk);
            ChunkedBuffer buffer(text, chunk);
            std::istream stream(&buffer);
            EXPECT_EQ(ReadLines(stream), expected);
        }
    }
}

// A buffered file reads the lines any stream gives, across many of its
// buffers, and what the iterator has not made current stays in the stream
// for the next reader (binary data after a text header, as in results files).
TEST(FileIterator, BufferedFileReadsLikeAnyStreamAndKeepsTheRest)
{
    TempDirectory directory;
    std::mt19937 generator(1618);
    const auto pick = [&generator](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    const char* const lineEnds[] = {"\n", "\r", "\r\n"};
    std::string large;
    while (large.size() < 3 * ZTools::BufferedInputFile::BufferSize + 1000) {
        const int length = pick(7) == 0 ? 300 + pick(3000) : pick(90);
        for (int k = 0; k < length; ++k)
            large += " \tab7.x"[pick(7)];
        large += lineEnds[pick(3)];
    }
    WriteTextFile(directory / "large.txt", large);
    ZTools::BufferedInputFile file((directory / "large.txt").c_str(), std::ios::binary);
    ASSERT_TRUE(file.is_open());
    EXPECT_EQ(ReadLines(file), PlainLines(large));

    const std::string binary("\x01\x00\n\xff\r\n tail", 11);
    WriteTextFile(directory / "mixed.bin", "HEADER 1\n\n  2 3\r\n" + binary);
    ZTools::BufferedInputFile mixed;
    mixed.open(directory / "mixed.bin", std::ios::binary);
    {
        FileIterator it(mixed);
        it.Next();
        it.Next();
        EXPECT_STREQ(it.Line(), "  2 3");
        // The whole small file is in the buffer by now, and still in the stream.
        EXPECT_EQ(mixed.rdbuf()->in_avail(), static_cast<std::streamsize>(binary.size()));
    }
    EXPECT_EQ(static_cast<std::streamoff>(mixed.tellg()), 17);
    std::string rest(binary.size() + 5, '?');
    mixed.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    EXPECT_EQ(rest.substr(0, static_cast<std::size_t>(mixed.gcount())), binary);

    // Reopened on another file, and on none.
    mixed.close();
    mixed.clear();
    mixed.open(directory / "large.txt", std::ios::binary);
    EXPECT_EQ(ReadLines(mixed), PlainLines(large));
    ZTools::BufferedInputFile missing("/nonexistent/dir/file.txt");
    EXPECT_FALSE(missing.is_open());
    EXPECT_TRUE(missing.fail());
    FileIterator none(missing);
    none.Next();
    EXPECT_FALSE(none.More());
}

// The buffer holds far more than std::filebuf's own 8 KB: one read fills it.
TEST(FileIterator, BufferedFileReadsManyLinesAtOnce)
{
    TempDirectory directory;
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i) + " 1.5 2.5 3.5\n";
    WriteTextFile(directory / "nodes.txt", text);
    ZTools::BufferedInputFile file((directory / "nodes.txt").c_str(), std::ios::binary);
    FileIterator it(file);
    it.Next();
    EXPECT_STREQ(it.Field(0), "0");
    EXPECT_GT(file.rdbuf()->in_avail(), std::streamsize(64 * 1024));
}
