#include "solvers/nastran/NastranFileIterator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace {

// A small-field line: each text padded to 8 columns, the marker (when
// given) in columns 73-80.
std::string Small(std::initializer_list<const char*> fields, const char* marker = "")
{
    std::string line;
    for (const char* field : fields) {
        std::string text = field;
        text.resize(8, ' ');
        line += text;
    }
    if (*marker) {
        line.resize(72, ' ');
        line += marker;
    }
    return line;
}

// A large-field line: the name in 8 columns, the fields in 16.
std::string Large(const char* name, std::initializer_list<const char*> fields)
{
    std::string line = name;
    line.resize(8, ' ');
    for (const char* field : fields) {
        std::string text = field;
        text.resize(16, ' ');
        line += text;
    }
    return line;
}

std::vector<std::string> Texts(const List<String>& fields)
{
    std::vector<std::string> out;
    for (const String& field : fields)
        out.emplace_back(field.CStr());
    return out;
}

using Words = std::vector<std::string>;

// Every card of a bulk-data text: its name and fields.
std::vector<std::pair<std::string, Words>> BulkCards(const std::string& text)
{
    std::istringstream in(text);
    BulkDataIterator cards(in, "deck.bdf");
    std::vector<std::pair<std::string, Words>> out;
    for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
        String name;
        cards.CardName(name);
        out.emplace_back(name.CStr(), Texts(cards.Fields(-1)));
    }
    return out;
}

TEST(NastranBulkCards, SmallLargeAndFreeFieldGrids)
{
    struct Case {
        const char* title;
        std::string text;
        const char* name;
    };
    const Case cases[] = {
        {"small", Small({"GRID", "1", "0", "1.0", "2.0", "3.0"}) + "\n", "GRID"},
        {"large", Large("GRID*", {"1", "0", "1.0", "2.0"}) + "\n" + Large("*", {"3.0"}) + "\n", "GRID*"},
        {"free", "GRID,1,0,1.0,2.0,3.0\n", "GRID"},
        {"free continued after a comma", "GRID,1,0,1.0,\n2.0,3.0\n", "GRID"},
        {"free, blanks inside fields dropped", "GRID, 1 ,0,1. 0,  2.0,3.0 \n", "GRID"},
        {"lower case, blank first column", " grid    1       0       1.0     2.0     3.0\n", "GRID"},
        {"small, aligned either way and split by blanks",
         Small({"GRID", "       1", "0", "  1. 0  ", "     2.0", "3 . 0   "}) + "\n", "GRID"},
        {"large, aligned either way and split by blanks",
         Large("GRID*", {"               1", "       0", " 1 .  0", "             2.0"}) + "\n" +
             Large("*", {"   3.0     "}) + "\n",
         "GRID*"},
        {"large free field", "GRID*,1,0,1.0,2.0,+G\n*G,3.0\n", "GRID*"},
        {"large free field, an indented bare star line", "GRID*,1,0,1.0,2.0\n  *,3.0\n", "GRID*"},
        {"large free field, a full line ending in a comma", "GRID*,1,0,1.0,2.0,\n*,3.0\n", "GRID*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto cards = BulkCards(c.text);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].first, c.name);
        EXPECT_EQ(cards[0].second, (Words{"1", "0", "1.0", "2.0", "3.0"}));
    }
}

// The lines of each card as read, a long card's followed by a short one's:
// nothing of an earlier card stays with a later one.
TEST(NastranBulkCards, CardLinesAreEachCardsOwn)
{
    const std::string hexa = Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+G1");
    const std::string rest = Small({"+G1", "7", "8"});
    const std::string grid = Small({"GRID", "2", "0", "1.0"});
    std::istringstream in(hexa + "\n" + rest + "\nGRID,1\n" + grid + "\n" + hexa + "\n" + rest + "\n");
    BulkDataIterator cards(in, "deck.bdf");
    const std::vector<Words> expected = {{hexa, rest}, {"GRID,1"}, {grid}, {hexa, rest}};
    for (const Words& lines : expected) {
        cards.ReadCard();
        ASSERT_TRUE(cards.More());
        cards.Fields(-1);
        EXPECT_EQ(Texts(cards.CardLines()), lines);
    }
}

// The fields of each card as read, cards of many fields and long texts
// between cards of few and short ones: the strings of an earlier card's
// fields are written over, never left behind or mixed in.
TEST(NastranBulkCards, FieldsAreEachCardsOwn)
{
    const std::string text = Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+G1") + "\n" +
                             Small({"+G1", "7", "8"}) + "\n" + "GRID,2,,1.0\n" +
                             Large("GRID*", {"3", "0", "1.2345678901234", "-2.5"}) + "\n" + Large("*", {"3.0"}) +
                             "\n" + Small({"GRID", "4"}) + "\n" + "PSOLID,1,1,,,,,aVeryLongName\n" +
                             Small({"SPC1", "1", "123", "5"}) + "\n";
    const std::vector<std::pair<std::string, Words>> expected = {
        {"CHEXA", {"1", "1", "1", "2", "3", "4", "5", "6", "7", "8"}},
        {"GRID", {"2", "", "1.0"}},
        {"GRID*", {"3", "0", "1.2345678901234", "-2.5", "3.0"}},
        {"GRID", {"4"}},
        {"PSOLID", {"1", "1", "", "", "", "", "aVeryLongName"}},
        {"SPC1", {"1", "123", "5"}},
    };
    EXPECT_EQ(BulkCards(text), expected);
}

TEST(NastranBulkCards, PaddingToAMinimumCount)
{
    std::istringstream in(Small({"GRID", "1", "0", "1.0", "2.0", "3.0"}) + "\n");
    BulkDataIterator cards(in, "deck.bdf");
    cards.ReadCard();
    EXPECT_EQ(Texts(cards.Fields(8)), (Words{"1", "0", "1.0", "2.0", "3.0", "", "", ""}));
    std::istringstream free("GRID,1,,1.0,2.0,3.0\n");
    BulkDataIterator freeCards(free, "deck.bdf");
    freeCards.ReadCard();
    EXPECT_EQ(Texts(freeCards.Fields(-1)), (Words{"1", "", "1.0", "2.0", "3.0"}));
}

TEST(NastranBulkCards, ContinuationLines)
{
    const std::string first = Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+G1");
    struct Case {
        const char* title;
        std::string text;
        std::vector<std::pair<std::string, Words>> cards;
    };
    const Words hexa = {"1", "1", "1", "2", "3", "4", "5", "6", "7", "8"};
    const Words six = {"1", "1", "1", "2", "3", "4", "5", "6"};
    const Case cases[] = {
        {"marker", first + "\n" + Small({"+G1", "7", "8"}) + "\n", {{"CHEXA", hexa}}},
        {"longer marker is another card", first + "\n" + Small({"+G1X", "7", "8"}) + "\n",
         {{"CHEXA", six}, {"+G1X", {"7", "8"}}}},
        {"blank name field, any marker", first + "\n" + Small({"", "7", "8"}) + "\n", {{"CHEXA", hexa}}},
        {"plus and blank", Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}) + "\n+       7       8\n",
         {{"CHEXA", hexa}}},
        {"comment lines between are skipped", first + "\n$ note\n$ more\n" + Small({"+G1", "7", "8"}) + "\n",
         {{"CHEXA", hexa}}},
        {"free, comment lines between are skipped", "CHEXA,1,1,1,2,3,4,5,6,+C\n$ note\n+C,7,8\n",
         {{"CHEXA", hexa}}},
        {"marker differing in its first character", Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "AG1") +
             "\n" + Small({"+G1", "7", "8"}) + "\n", {{"CHEXA", hexa}}},
        {"full free line ending in a comma", "CHEXA,1,1,1,2,3,4,5,6,\n,7,8\n", {{"CHEXA", hexa}}},
        {"tabs in a small-field line", "CHEXA\t1\t1\t1\t2\t3\t4\t5\t6\t+G1\n+G1\t7\t8\n", {{"CHEXA", hexa}}},
        {"free marker", "CHEXA,1,1,1,2,3,4,5,6,+C\n+C,7,8\n", {{"CHEXA", hexa}}},
        {"free marker with blanks", "CHEXA,1,1,1,2,3,4,5,6,+ C\n + C ,7,8\n", {{"CHEXA", hexa}}},
        {"free line starting with a comma", "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n", {{"CHEXA", hexa}}},
        // Blanks or a tab before the comma leave the name field as blank:
        // the line was taken for a card of no name.
        {"free line starting with blanks and a comma", "CHEXA,1,1,1,2,3,4,5,6\n   , 7, 8\n", {{"CHEXA", hexa}}},
        {"free line starting with a tab and a comma", "CHEXA,1,1,1,2,3,4,5,6\n\t,7,8\n", {{"CHEXA", hexa}}},
        {"free, comma-led line after the line's own marker", "CHEXA,1,1,1,2,3,4,5,6,+C\n ,7,8\n", {{"CHEXA", hexa}}},
        {"free large-field card, blank-led comma line", "GRID*,1,,1.,2.\n  ,3.\n",
         {{"GRID*", {"1", "", "1.", "2.", "3."}}}},
        // A card goes on in another field format line by line: the lines of
        // another format were cards of their own, or a large-field line's
        // data after a free-field card was dropped.
        {"free card, small-field line with its marker", "CHEXA,1,1,1,2,3,4,5,6,+C\n+C      7       8\n",
         {{"CHEXA", hexa}}},
        {"free large-field card, large-field line", "GRID*,1,,1.,2.\n*       3.\nGRID,2\n",
         {{"GRID*", {"1", "", "1.", "2.", "3."}}, {"GRID", {"2"}}}},
        {"free card, large-field line with its marker", "GRID*,1,,1.,2.,*G\n*G      3.\n",
         {{"GRID*", {"1", "", "1.", "2.", "3."}}}},
        {"small-field card, free-field line with its marker", first + "\n+G1,7,8\n", {{"CHEXA", hexa}}},
        {"small-field card, comma-led free-field line", first + "\n,7,8\n", {{"CHEXA", hexa}}},
        {"small, free and small again",
         Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+A") + "\n+A,7,8,9,10,11,12,13,14,+B\n" +
             Small({"+B", "15", "16"}) + "\n",
         {{"CHEXA",
           {"1", "1", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}}}},
        {"small-field card, free-field line of another card", first + "\nGRID,7,8\n",
         {{"CHEXA", six}, {"GRID", {"7", "8"}}}},
        // A replication line makes cards of its own: after a line ending in
        // a comma its fields were joined to the card.
        {"free, replication line after a short line ending in a comma", "GRID,1,,0.,0.,0.,\n=,*(1),=,=,*(1.)\n",
         {{"GRID", {"1", "", "0.", "0.", "0."}}, {"=", {"*(1)", "=", "=", "*(1.)"}}}},
        {"free, replication line after a full line ending in a comma", "CHEXA,1,1,1,2,3,4,5,6,\n==\n",
         {{"CHEXA", six}, {"==", {}}}},
        {"small-field replication line", Small({"GRID", "1", "", "0."}) + "\n=,*(1)\n",
         {{"GRID", {"1", "", "0."}}, {"=", {"*(1)"}}}},
        {"free, wrong marker", "CHEXA,1,1,1,2,3,4,5,6,+C\n+D,7,8\n",
         {{"CHEXA", {"1", "1", "1", "2", "3", "4", "5", "6", "+C"}}, {"+D", {"7", "8"}}}},
        {"free marker of the other kind", "CHEXA,1,1,1,2,3,4,5,6,*C\n+C,7,8\n", {{"CHEXA", hexa}}},
        {"free, plus alone as the marker", "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8\n", {{"CHEXA", hexa}}},
        // A datum in the marker place is no marker, however short the word
        // that starts the next line: the two were matched without their first
        // characters, so the datum and that word were dropped.
        {"free, a one-character datum in the marker place", "SPC1,1,123,1,2,3,4,5,6,7\nX,8\n",
         {{"SPC1", {"1", "123", "1", "2", "3", "4", "5", "6", "7"}}, {"X", {"8"}}}},
        {"free, a word in the marker place", "CHEXA,1,1,1,2,3,4,5,6,A1\nB1,7,8\n",
         {{"CHEXA", {"1", "1", "1", "2", "3", "4", "5", "6", "A1"}}, {"B1", {"7", "8"}}}},
        {"free, a datum in the marker place before a star line", "CHEXA,1,1,1,2,3,4,5,6,7\n*,8\n",
         {{"CHEXA", hexa}}},
        // A line past its place and a bare "*" line: the datum that the marker
        // place of the "*" line fell on was its first line's.
        {"free, a datum of a line past its place", "BGSET,,,,,,,,,,,,,2\n*\n.\n",
         {{"BGSET", {"", "", "", "", "", "", "", "", "", "", "", "", "2"}}, {".", {}}}},
        // Markers are matched without regard to case, in every format: the
        // card ended at the line whose marker differed in case, and its
        // continuations became cards of their own.
        {"marker of another case", Small({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+sp1d") + "\n" +
             Small({"+SP1D", "7", "8"}) + "\n", {{"CHEXA", hexa}}},
        {"large-field marker of another case",
         Large("CHEXA*", {"1", "1", "1", "2"}) + "+hx1\n" + Large("*HX1", {"3", "4", "5", "6"}) + "\n" +
             Large("*", {"7", "8"}) + "\n", {{"CHEXA*", hexa}}},
        {"free marker of another case", "CHEXA,1,1,1,2,3,4,5,6,+c1\n+C1,7,8\n", {{"CHEXA", hexa}}},
        // A full free-field line ending in a comma: the next line's first
        // field is the blank marker place, however many blanks it holds, or
        // a marker of its own.
        {"free, full line ending in a comma, then blanks and a comma", "CHEXA,1,1,1,2,3,4,5,6,\n      , 7, 8\n",
         {{"CHEXA", hexa}}},
        {"free, full line ending in a comma, then a marker", "CHEXA,1,1,1,2,3,4,5,6,\n+,7,8\n", {{"CHEXA", hexa}}},
        {"free, full line ending in a comma, then a signed datum", "CHEXA,1,1,1,2,3,4,5,6,\n+7,8\n",
         {{"CHEXA", {"1", "1", "1", "2", "3", "4", "5", "6", "+7", "8"}}}},
        // A short line ending in a comma goes on in the next: the marker
        // place stays where the card's first line has it.
        {"free, short line ending in a comma, then its marker", "CHEXA,1,1,1,2,\n3,4,5,6,+C1\n+C1,7,8\n",
         {{"CHEXA", hexa}}},
        // Comment lines after a line ending in a comma: the card ends unless
        // the next line is a continuation of its own.
        {"free, comment lines after a last line ending in a comma", "CHEXA,1,1,1,2,3,4,5,6,+\n+,7,8,\n$CHEXA,2\n"
                                                                     "$+,9\nGMCURV,1\n",
         {{"CHEXA", hexa}, {"GMCURV", {"1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(BulkCards(c.text), c.cards);
    }
}

TEST(NastranBulkCards, FreeFieldNinthFieldMarkerAndComments)
{
    std::istringstream in("SPC1,1,123,1,2,3,4,5,6,+C\n+C,5\nPARAM,POST,0 $ keep me\n");
    BulkDataIterator cards(in, "deck.bdf");
    cards.ReadCard();
    EXPECT_EQ(Texts(cards.Fields(-1)), (Words{"1", "123", "1", "2", "3", "4", "5", "6", "5"}));
    EXPECT_EQ(cards.CardLines().Count(), 2);
    cards.ReadCard();
    String name;
    EXPECT_STREQ(cards.CardName(name), "PARAM");
    EXPECT_EQ(Texts(cards.Fields(-1)), (Words{"POST", "0"}));
    String comment;
    EXPECT_STREQ(cards.LastComment(comment), "$ keep me");
    EXPECT_EQ(cards.CardLineNumber(), 3);
}

// The fields of a one-line free-field card as the format defines them: the
// text after the name up to a '$' split at commas, blanks dropped; a last
// field of blanks only is none.
Words FreeFieldsOf(const std::string& rest, std::string& comment)
{
    const std::size_t dollar = rest.find('$');
    comment = dollar == std::string::npos ? std::string() : rest.substr(dollar);
    const std::string data = rest.substr(0, dollar);
    Words fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = data.find(',', start);
        std::string field = data.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const bool blankOnly = field.find_first_not_of(' ') == std::string::npos;
        field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
        if (comma == std::string::npos) {
            if (!blankOnly)
                fields.push_back(field);
            return fields;
        }
        fields.push_back(field);
        start = comma + 1;
    }
}

TEST(NastranBulkCards, FreeFieldLinesOfAnyLengthSplitAsDefined)
{
    // Lines from empty to a few hundred characters, fields from empty to
    // longer than a line's first 64 bytes, blanks, tabs and comments anywhere.
    std::mt19937 random(3);
    const std::string alphabet = "0123456789.-+EeAbc\t";
    for (int deck = 0; deck < 40; ++deck) {
        std::string text;
        std::vector<Words> expected;
        std::vector<std::string> comments;
        for (int card = 0; card < 100; ++card) {
            const int size = static_cast<int>(random() % (random() % 3 == 0 ? 300 : 80));
            const unsigned commaOdds = 1 + random() % 40;
            std::string rest;
            for (int i = 0; i < size; ++i) {
                const unsigned pick = random() % 100;
                if (pick < commaOdds)
                    rest += ',';
                else if (pick < commaOdds + 12)
                    rest += ' ';
                else if (pick == 99 && random() % 4 == 0)
                    rest += '$';
                else
                    rest += alphabet[random() % alphabet.size()];
            }
            // A last comma would join the next line to the card.
            while (!rest.empty() && rest.back() == ',')
                rest.pop_back();
            if (rest.empty())
                rest = "0";
            std::string comment;
            expected.push_back(FreeFieldsOf(rest, comment));
            comments.push_back(comment);
            text += "CARD," + rest + "\n";
            // A card of nine fields takes a next line that repeats its ninth as
            // a marker: this one repeats none.
            text += "ZZZZ,1\n";
        }
        std::istringstream in(text);
        BulkDataIterator cards(in, "free.bdf");
        std::size_t next = 0;
        String name;
        String comment;
        for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
            if (std::string(cards.CardName(name).CStr()) == "ZZZZ") {
                cards.SkipCard();
                continue;
            }
            ASSERT_LT(next, expected.size());
            SCOPED_TRACE(cards.CardLines()[0].CStr());
            ASSERT_EQ(Texts(cards.Fields(-1)), expected[next]);
            if (!comments[next].empty()) {
                EXPECT_EQ(std::string(cards.LastComment(comment).CStr()), comments[next]);
            }
            ++next;
        }
        EXPECT_EQ(next, expected.size());
    }
}

TEST(NastranBulkCards, PeekFirstFieldAndInclude)
{
    std::istringstream in(Small({"GRID", "17", "0"}) + "\nLOAD,5,1.0\nINCLUDE 'sub/mesh.bdf'\n");
    BulkDataIterator cards(in, "deck.bdf");
    cards.ReadCard();
    String first;
    EXPECT_STREQ(cards.PeekFirstField(first), "17      ");
    cards.RestorePosition();
    EXPECT_EQ(Texts(cards.Fields(-1)), (Words{"17", "0"}));
    cards.ReadCard();
    EXPECT_STREQ(cards.PeekFirstField(first), "5");
    cards.RestorePosition();
    EXPECT_EQ(Texts(cards.Fields(-1)), (Words{"5", "1.0"}));
    cards.ReadCard();
    EXPECT_EQ(Texts(cards.Fields(-1)), (Words{"sub/mesh.bdf"}));
}

TEST(NastranControlCards, NamesAndFields)
{
    struct Case {
        const char* line;
        const char* name;
        Words fields;
    };
    const Case cases[] = {
        {"  SUBCASE 1", "SUBCASE", {"1"}},
        {"TEMP(LOAD) = 5", "TEMP(LOAD)", {"=", "5"}},
        {"LOAD = 2", "LOAD", {"=", "2"}},
        {"SOL 101 ", "SOL", {"101", ""}},
        {"DISPLACEMENT(PRINT) = ALL", "DISPLACEMENT(PRINT)", {"=", "ALL"}},
        {"title=Plate", "TITLE", {"=", "Plate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream in(std::string(c.line) + "\n");
        ControlDataIterator cards(in, "deck.dat");
        cards.ReadCard();
        String name;
        EXPECT_STREQ(cards.CardName(name), c.name);
        EXPECT_EQ(Texts(cards.Fields(-1)), c.fields);
    }
}

TEST(NastranControlCards, SetListOverCommaContinuedLines)
{
    std::istringstream in("$ first comment\nSET 1 = 1, 2,\n 3 THRU 9\nSUBCASE 2\n");
    ControlDataIterator cards(in, "deck.dat");
    cards.ReadCard();
    String name;
    EXPECT_STREQ(cards.CardName(name), "SET");
    EXPECT_EQ(Texts(cards.FieldList()), (Words{"1", "=", "1", "2", "3", "THRU", "9"}));
    String comment;
    EXPECT_STREQ(cards.LastComment(comment), "$ first comment");
    cards.ReadCard();
    EXPECT_STREQ(cards.CardName(name), "SUBCASE");
    EXPECT_EQ(cards.CardLineNumber(), 4);
}

} // namespace
} // namespace ZTools

namespace ZTools {
namespace {

TEST(NastranCardReader, AlignedFieldsKeepEachLinesPlaces)
{
    struct Row {
        std::string text;
        int minCount;
        Words fields;
    };
    const Row rows[] = {
        // A short small-field line continued by a blank name field.
        {"TABLEM1 10\n        0.      1.      ENDT\n", -1, {"10", "", "", "", "", "", "", "", "0.", "1.", "ENDT"}},
        // Large field: four fields a line; a bare "*" line is a line of blanks.
        {Large("TABLEM2*", {"3", "0.0"}) + "\n*\n" + Large("*", {"5.", "0.9"}) + "\n", 10,
         {"3", "0.0", "", "", "", "", "", "", "5.", "0.9"}},
        // Free field: a line of its own after a leading comma or a marker...
        {"CYCSET,9,ROT,4,,,,,,+C\n+C,1,2\n", -1, {"9", "ROT", "4", "", "", "", "", "", "1", "2"}},
        {"TABLEM1,10\n,0.,1.,ENDT\n", -1, {"10", "", "", "", "", "", "", "", "0.", "1.", "ENDT"}},
        // ... but a line ending in a comma goes on in the next.
        {"GRID,1,,1.0,\n2.0,3.0\n", 7, {"1", "", "1.0", "2.0", "3.0", "", ""}},
        {"BCTSET,4,1,2\n", -1, {"4", "1", "2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::istringstream in(row.text);
        BulkDataIterator cards(in, "deck.bdf");
        cards.ReadCard();
        EXPECT_EQ(Texts(cards.AlignedFields(row.minCount)), row.fields);
        EXPECT_EQ(cards.CardLines().Count(), static_cast<int>(std::count(row.text.begin(), row.text.end(), '\n')));
    }
    // A free-field line of more fields than its place, continued by a bare
    // "*": the continuation's first place lay past the fields the card kept,
    // and the read stopped on a list index out of range.
    std::istringstream in("BGSET,,,,,,,,,,,,,2\n*\n.");
    BulkDataIterator cards(in, "deck.bdf");
    cards.ReadCard();
    EXPECT_NO_THROW(cards.AlignedFields(-1));
}

} // namespace
} // namespace ZTools
