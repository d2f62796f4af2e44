/*
 * Checks how the line reader cuts deck lines into fields and how the file stack strings a deck and
 * its includes into one run of lines. Decks are held in a string stream for the iterator alone, or
 * written to a temporary directory and pushed on a stack. Push already makes the first line
 * current, whereas the iterator over a stream is first moved with NextLine or Rewind. Two faster
 * paths, the in-place cut and the skipping of data records, are compared with the plain reading
 * and must give the same result.
 */
#include "solvers/abaqus/AbaqusFileStack.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;

namespace {

// The lines the stack hands out, as raw text, from the deck file on.
std::vector<std::string> DeckLines(const std::string& deck)
{
    AbaqusFileStack stack;
    stack.Push(deck.c_str());
    std::vector<std::string> lines;
    // AtEnd is tested before the first Advance, or the first line of the deck would be lost.
    // Nothing is caught here, so an error from Push or Advance reaches the caller, which
    // IncludeDepthIsBounded relies on.
    for (; !stack.AtEnd(); stack.Advance()) {
        if (stack.FieldCount() > 0)
            lines.push_back(stack.Line());
    }
    return lines;
}

std::vector<std::string> Fields(AbaqusFileIterator& lines)
{
    // The fields are copied into strings, so the result stays valid after the iterator moves on.
    // Peek serves as the field count of the current line and is asked again on each turn, so it
    // must not move the iterator.
    std::vector<std::string> fields;
    for (int i = 0; i < lines.Peek(); ++i)
        fields.push_back(lines.Field(i).CStr());
    return fields;
}

} // namespace

// One line without its line end, and the fields that both the split and the in-place cut must give
// for it.
struct SplitCase {
    const char* line;
    std::vector<std::string> fields;
};

TEST(AbaqusFileIterator, SplitsAtCommasOutsideQuotes)
{
    // Blanks and tabs are trimmed around a field but kept inside it, and quotes stay part of the
    // text. Each comma outside quotes starts another field, even an empty one: "1,2," has three
    // fields and "," has two. An unclosed quote hides the commas up to the line end, and the byte
    // 0xff ends the line, so "1,2\xff,3" gives only 1 and 2. In a new case, no hex digit may
    // directly follow \xff in the literal, since it would become part of the escape.
    const SplitCase cases[] = {
        {"*Node, nset=N1", {"*Node", "nset=N1"}},
        {"  1 ,  2.5,3  ", {"1", "2.5", "3"}},
        {"a b , c", {"a b", "c"}},
        {"1,,3", {"1", "", "3"}},
        {"1,2,", {"1", "2", ""}},
        {",", {"", ""}},
        {"*Elset, elset=\"a, b\" , x", {"*Elset", "elset=\"a, b\"", "x"}},
        {"\"q, r\"", {"\"q, r\""}},
        {"name=\"open, quote", {"name=\"open, quote"}},
        {"\tx\t,\ty", {"x", "y"}},
        {"1,2\xff,3", {"1", "2"}},
        {"  ,1", {"", "1"}},
        {"1,\t,", {"1", "", ""}},
        {"a\tb ,", {"a\tb", ""}},
        {"x, \"y\" z ,w", {"x", "\"y\" z", "w"}},
        // Lines longer than the 64 bytes taken at a time, with commas, blanks
        // and fields on both sides of the boundaries.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,b", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "b"}},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,   b  ,", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "b", ""}},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa,", {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""}},
        {"                                                                      x ,y", {"x", "y"}},
        {"1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025", {"1000", "1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "1011", "1012", "1013", "1014", "1015", "1016", "1017", "1018", "1019", "1020", "1021", "1022", "1023", "1024", "1025"}},
        // Fields, blank runs and commas across the sixteen-byte blocks the cut
        // classifies at once, and a quote after a byte that ends the line early.
        {"     123,  1.23456789012e+00,  -4.00000000000e-01", {"123", "1.23456789012e+00", "-4.00000000000e-01"}},
        {"               ,                ,x", {"", "", "x"}},
        {"abcdefghijklmno,                 ", {"abcdefghijklmno", ""}},
        {"x                               ", {"x"}},
        {"1,2\xff\"3", {"1", "2"}},
        {"1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, \"p, q\"", {"1000", "1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "1011", "1012", "1013", "1014", "1015", "1016", "1017", "1018", "1019", "1020", "1021", "1022", "1023", "1024", "1025", "\"p, q\""}},
    };
    TempDirectory dir;
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream in(std::string(c.line) + "\n");
        AbaqusFileIterator lines(in, "test");
        lines.NextLine();
        EXPECT_EQ(Fields(lines), c.fields);

        // Cut in place (or through the strings, with quotes), the fields read the same.
        WriteTextFile(dir / "deck.inp", std::string(c.line) + "\n");
        // The same deck.inp is rewritten for each case, so each case needs a stack of its own that
        // reads the new text.
        AbaqusFileStack stack;
        stack.Push((dir / "deck.inp").c_str());
        EXPECT_TRUE(stack.HasFields());
        AbaqusLineFields cut;
        cut.Cut(stack);
        // Stops the test on a wrong count, because the loop below indexes the expected fields with
        // the numbers of the cut ones.
        ASSERT_EQ(cut.Count(), static_cast<int>(c.fields.size()));
        for (int i = 0; i < cut.Count(); ++i) {
            const std::string& field = c.fields[static_cast<std::size_t>(i)];
            // Text may run on past its field into the rest of the line, so only as many characters
            // as the expected field has are compared. For an empty field that comparison holds for
            // whatever text follows, which is why IsEmpty is checked as well.
            EXPECT_EQ(std::string(cut.Text(i)).substr(0, field.size()), field) << "field " << i;
            EXPECT_EQ(cut.IsEmpty(i), field.empty()) << "field " << i;
        }
        // A closing comma shows as an empty last field behind at least one other: true for "1,2,"
        // and ",", false for "  ,1", whose empty field comes first.
        EXPECT_EQ(cut.EndsWithComma(), c.fields.size() > 1 && c.fields.back().empty());
    }
}

// The in-place cut of random lines of the bytes that matter to it gives the
// fields the split gives, or hands a line with a quote to the split.
TEST(AbaqusFileIterator, FieldStartsAgreeWithTheSplit)
{
    // The fixed seed makes a failure repeatable. The generator's numbers are the same everywhere,
    // but the distributions may differ between standard libraries, and the lines with them.
    std::mt19937 random(20270101);
    // Repeated entries set the weights: 3 of 13 are blanks and 2 of 13 commas. A newline must stay
    // out, since it would split a text in two. As this is a list of characters and not a string
    // literal, sizeof counts no terminating zero.
    const char alphabet[] = {'1', '2', 'e', '-', '.', ' ', ' ', ' ', '\t', ',', ',', '\xff', '\r'};
    std::string deck;
    for (int line = 0; line < 3000; ++line) {
        // With the leading 1 a line has 1 to 91 bytes before any quote goes in, enough to pass the
        // 64-byte boundary as well as several 16-byte ones.
        const int length = std::uniform_int_distribution<int>(0, 90)(random);
        std::string text = "1";   // no keyword or comment line
        for (int i = 0; i < length; ++i)
            text += alphabet[std::uniform_int_distribution<std::size_t>(0, sizeof alphabet - 1)(random)];
        // A line in ten has a quote somewhere.
        if (line % 10 == 0)
            text.insert(std::uniform_int_distribution<std::size_t>(1, text.size())(random), 1, '"');
        deck += text + "\n";
    }
    std::istringstream in(deck);
    AbaqusFileIterator lines(in, "test");
    std::vector<const char*> starts;
    int checked = 0;
    for (lines.NextLine(); lines.More(); lines.NextLine()) {
        SCOPED_TRACE(lines.Line());
        // FieldStarts refuses a line with a quote by returning -1, so starts is not looked at for
        // such a line.
        const int count = lines.FieldStarts(starts);
        const bool quoted = std::memchr(lines.Line(), '"', static_cast<std::size_t>(lines.LineLength())) != nullptr;
        if (quoted) {
            EXPECT_EQ(count, -1);
            continue;
        }
        ++checked;
        const std::vector<std::string> fields = Fields(lines);
        ASSERT_EQ(count, static_cast<int>(fields.size()));
        for (int i = 0; i < count; ++i) {
            const std::string& field = fields[static_cast<std::size_t>(i)];
            // The start pointer marks only where the field begins; the copy goes on to the end of
            // the string, with later commas and fields in it.
            const std::string text = starts[static_cast<std::size_t>(i)];
            EXPECT_EQ(text.substr(0, field.size()), field) << "field " << i;
            // After the field's text only blanks up to its comma or the line end.
            const std::size_t next = text.find_first_of(std::string(",\r\xff", 3));
            // For the text "2  ,3" and the field "2", next is 3 and the two characters checked are
            // blanks. When no end byte follows, next is npos and substr clips the length to what
            // is left.
            EXPECT_EQ(text.substr(field.size(), next - field.size()).find_first_not_of(" \t"), std::string::npos)
                << "field " << i;
        }
    }
    // Guards against a loop that passes because it compared next to nothing, for example if
    // reading stopped early or nearly all lines took the quote branch.
    EXPECT_GT(checked, 500);
}

TEST(AbaqusFileIterator, JoinsKeywordContinuationsHidesCommentsShiftsIndentedKeywords)
{
    std::istringstream in("** first\n"
                          "** second\n"
                          "*Element, type=C3D8,\n"
                          "   elset=E1,\n"
                          "  input=x\n"
                          "1, 2,\n"
                          "3\n"
                          "\n"
                          "   *Nset, nset=A\n"
                          "\t*Elset, elset=B\n"
                          "** crack face contact\n"
                          "*Surface\n");
    AbaqusFileIterator lines(in, "deck.inp");
    lines.Rewind();
    // Joining goes on as long as the joined text ends in a comma: "elset=E1," pulls in the third
    // line, and "input=x" ends it. The indentation of the continuation lines stays in the text,
    // and the split trims it.
    EXPECT_STREQ(lines.Line(), "*Element, type=C3D8,   elset=E1,  input=x");
    EXPECT_EQ(Fields(lines), (std::vector<std::string>{"*Element", "type=C3D8", "elset=E1", "input=x"}));
    EXPECT_EQ(lines.LineNumber(), 3);
    EXPECT_EQ(lines.lastComment, "** second");
    lines.NextLine();
    EXPECT_STREQ(lines.Line(), "1, 2,");   // a data line is not joined
    lines.NextLine();
    EXPECT_STREQ(lines.Line(), "3");
    lines.NextLine();   // the blank line is passed over
    EXPECT_STREQ(lines.Line(), "*Nset, nset=A");
    // After PushBack the next NextLine gives the same line again, and its number must not be
    // counted twice: the line stays number 9.
    lines.PushBack();
    lines.NextLine();
    EXPECT_STREQ(lines.Line(), "*Nset, nset=A");
    EXPECT_EQ(lines.LineNumber(), 9);
    lines.NextLine();
    EXPECT_STREQ(lines.Line(), "\t*Elset, elset=B");   // a tab is no indentation to shift
    EXPECT_EQ(lines.Field(0), "*Elset");
    lines.NextLine();
    EXPECT_STREQ(lines.Line(), "*Surface");
    EXPECT_EQ(lines.lastComment, "** crack face contact");
    lines.NextLine();
    EXPECT_TRUE(lines.AtEnd());
}

TEST(AbaqusFileIterator, ContinuationAtEndOfFileStops)
{
    // The comma asks for a continuation that does not exist. The line must still be handed out as
    // it is, and the end reported only by the next NextLine.
    std::istringstream in("*Heading,\n");
    AbaqusFileIterator lines(in, "deck.inp");
    lines.Rewind();
    EXPECT_STREQ(lines.Line(), "*Heading,");
    lines.NextLine();
    EXPECT_TRUE(lines.AtEnd());
}

TEST(AbaqusFileStack, LineEndsLfCrAndCrLf)
{
    TempDirectory dir;
    for (const char* end : {"\n", "\r", "\r\n"}) {
        // PrintToString shows the line end as an escape; the raw bytes would be invisible in the
        // trace.
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        WriteTextFile(dir / "deck.inp", std::string("*Heading") + end + "title" + end + "*Node" + end);
        EXPECT_EQ(DeckLines(dir / "deck.inp"), (std::vector<std::string>{"*Heading", "title", "*Node"}));
    }
}

TEST(AbaqusFileStack, IncludesAreReadInPlaceBesideTheDeck)
{
    TempDirectory dir;
    // The deck's directory and the working directory differ, so the includes are found only if
    // their names are taken relative to the deck.
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory(dir / "elsewhere");
    WriteTextFile(dir / "sub/deck.inp", "*Heading\n"
                                         "title\n"
                                         "*Include, input = a.inp\n"
                                         "after a\n"
                                         "*INCLUDE,INP=\"b.inp\"\n"
                                         "after b\n");
    // c.inp is included twice in a row of uses, so a file that has been read to its end may be
    // opened again; only a file still being read is refused, as IncludeFailuresThrowFileOpenError
    // shows. The first include is also the first line of a.inp, so opening one file leads straight
    // into the next.
    WriteTextFile(dir / "sub/a.inp", "*include, INPUT=c.inp\n"
                                     "in a\n"
                                     "*Include, input=c.inp\n"
                                     "a end\n");
    WriteTextFile(dir / "sub/c.inp", "** only a comment\nin c\n");
    WriteTextFile(dir / "sub/\"b.inp\"", "");   // quotes belong to the name; an empty file
    WorkingDirectory cwd(dir / "elsewhere");
    EXPECT_EQ(DeckLines(dir / "sub/deck.inp"),
              (std::vector<std::string>{"*Heading", "title", "in c", "in a", "in c", "a end", "after a", "after b"}));
}

// Keyword lines are told from data lines by their first byte after blanks
// and tabs, without splitting: a keyword after a tab is still joined with its
// continuation and an *INCLUDE after one still expanded, while data lines
// ending in a comma, or starting with one, stay as they are.
TEST(AbaqusFileStack, KeywordsAfterTabsAreJoinedAndExpanded)
{
    TempDirectory dir;
    WriteTextFile(dir / "deck.inp", "*Node\n"
                                    "\t*Elset, elset=B,\n"
                                    " generate\n"
                                    "1, 4, 1\n"
                                    " \t*Include, input=c.inp\n"
                                    " 2, 3,\n"
                                    ",4,\n"
                                    "5\n");
    WriteTextFile(dir / "c.inp", "in c\n");
    EXPECT_EQ(DeckLines(dir / "deck.inp"), (std::vector<std::string>{"*Node", "\t*Elset, elset=B, generate", "1, 4, 1",
                                                                      "in c", " 2, 3,", ",4,", "5"}));
}

// A pass over keyword lines that skips the data records meets the same
// keyword lines at the same line numbers, across includes, comments,
// continuations, CR LF line ends and records that are no numbers.
TEST(AbaqusFileStack, AdvanceOverRecordsMeetsTheSameKeywordLines)
{
    TempDirectory dir;
    WriteTextFile(dir / "deck.inp", "*Heading\r\n"
                                    "title\r\n"
                                    "*Node, nset=N,\r\n"
                                    "1, 0., 0., 0.\r\n"
                                    " -2, 1e3, .5, +4\r\n"
                                    "** a comment\r\n"
                                    ",3, 1, 1, 1\r\n"
                                    "  *Include, input=c.inp\r\n"
                                    "4, 2, 2, 2\r\n"
                                    "name, 5\r\n"
                                    "*Element, type=C3D8\r\n"
                                    "1, 1, 2, 3, 4,\r\n"
                                    "5, 6, 7, 8\r\n"
                                    "*End\r\n");
    // The included file starts and ends with a data record, so a skip has to carry on both into
    // the file and back out to the deck.
    WriteTextFile(dir / "c.inp", "7, 1, 1, 1\n*Nset, nset=M\n7\n");
    const auto keywordLines = [&](bool overRecords) {
        std::vector<std::string> lines;
        AbaqusFileStack stack;
        stack.Push((dir / "deck.inp").c_str());
        while (!stack.AtEnd()) {
            // Both passes filter for keyword lines, so AdvanceOverRecords is free to stop at a
            // record; what counts is that it misses no keyword line.
            if (stack.AtKeywordField())
                lines.push_back(std::string(stack.FileName().PathFileName().CStr()) + ":"
                                + std::to_string(stack.LineNumber()) + " " + stack.Line());
            if (overRecords)
                stack.AdvanceOverRecords();
            else
                stack.Advance();
        }
        return lines;
    };
    // The comma after nset=N makes the first record a continuation, hence the numbers in the *Node
    // line. After the include the deck's own count goes on, so *Element is at 11.
    const std::vector<std::string> expected{"deck.inp:1 *Heading", "deck.inp:3 *Node, nset=N,1, 0., 0., 0.",
                                            "c.inp:2 *Nset, nset=M", "deck.inp:11 *Element, type=C3D8",
                                            "deck.inp:14 *End"};
    EXPECT_EQ(keywordLines(false), expected);
    EXPECT_EQ(keywordLines(true), expected);
}

TEST(AbaqusFileStack, IncludeFailuresThrowFileOpenError)
{
    TempDirectory dir;
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* what;
        std::string include;
    };
    // Each include has to fail in its own way: a file that includes itself would nest without end,
    // and /dev/zero would deliver bytes without end if it were read.
    const Case cases[] = {
        {"missing", "*Include, input=missing.inp\n"},
        {"itself", "*Include, input=deck.inp\n"},
        {"directory", "*Include, input=folder\n"},
        {"device", "*Include, input=/dev/zero\n"},
        {"empty name", "*Include, input=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        WriteTextFile(dir / "deck.inp", "*Heading\n" + c.include + "*Node\n");
        AbaqusFileStack stack;
        stack.Push((dir / "deck.inp").c_str());
        try {
            // Push stops at *Heading and succeeds; the include is opened only when Advance reaches
            // it, so the error belongs to this call.
            stack.Advance();
            ADD_FAILURE() << "no error";
        } catch (const AbaqusFileStack::FileOpenError& error) {
            EXPECT_EQ(error.fileName, String((dir / "deck.inp").c_str()));   // the deck, not the include
        }
        EXPECT_TRUE(Logged(log, "Error reading file: ")) << AllLogged(log);
    }
    EXPECT_THROW(AbaqusFileStack().Push((dir / "none.inp").c_str()), AbaqusFileStack::FileOpenError);
}

TEST(AbaqusFileStack, IncludeDepthIsBounded)
{
    TempDirectory dir;
    // The files f0 to f(MaxDepth) each include the next, and one more ends the chain: a MaxDepth
    // of 3 would give f0 to f4. Every included file exists, so the error can come only from the
    // depth.
    const int files = AbaqusFileStack::MaxDepth + 1;
    for (int i = 0; i < files; ++i)
        WriteTextFile(dir / ("f" + std::to_string(i) + ".inp"),
                      "line " + std::to_string(i) + "\n*Include, input=f" + std::to_string(i + 1) + ".inp\n");
    WriteTextFile(dir / ("f" + std::to_string(files) + ".inp"), "last\n");
    LogCapture log;
    EXPECT_THROW(DeckLines(dir / "f0.inp"), AbaqusFileStack::FileOpenError);
    EXPECT_TRUE(Logged(log, "nested *INCLUDE")) << AllLogged(log);
}

TEST(AbaqusFileStack, WindowsSeparatorsInIncludeNames)
{
    TempDirectory dir;
    std::filesystem::create_directory(dir / "parts");
    WriteTextFile(dir / "deck.inp", "*Heading\n*Include, input=parts\\p.inp\nend\n");
    WriteTextFile(dir / "parts/p.inp", "in p\n");
    // The deck is then named without any directory, so the include has to be found from a deck
    // path that has no directory part.
    WorkingDirectory cwd(dir.path);
    EXPECT_EQ(DeckLines("deck.inp"), (std::vector<std::string>{"*Heading", "in p", "end"}));
}

TEST(AbaqusFileStack, EmptyStackHasNoLine)
{
    AbaqusFileStack stack;
    EXPECT_TRUE(stack.AtEnd());
    EXPECT_EQ(stack.FieldCount(), 0);
    // Advance and PushBack must be harmless without a file. Line must give an empty string and not
    // null, which EXPECT_STREQ tells apart, while asking for a field that is not there throws.
    stack.Advance();
    stack.PushBack();
    EXPECT_STREQ(stack.Line(), "");
    EXPECT_THROW(stack.Field(0), FileIterator::NumValuesExc);
}
