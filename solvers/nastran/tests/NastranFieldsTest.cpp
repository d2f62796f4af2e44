/*
 * Checks the text the deck writer produces: reals in fields of 8 and 16 characters, cards and id
 * lists that run over continuation lines, and displacement requests edited so that the run punches
 * what it needs. Numbers go through formatter and parser, and written cards are read again with
 * BulkDataIterator, so writer and reader have to agree. The request tests build a
 * NastranDeckWriter on a string stream, set its public fields by hand and call single methods of
 * it instead of writing a whole deck. A WarningCapture has to exist before the call whose messages
 * are checked.
 */
#include "base/tests/WarningCapture.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFields.h"
#include "solvers/nastran/NastranFileIterator.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace ZTools {
namespace {

struct FieldCase {
    double value;
    const char* text;
};

TEST(NastranFields, SmallFieldReals)
{
    // Sign, point and exponent all count toward the eight characters: -1234.5678 becomes -1234.57
    // and -123456789 becomes -1.23e+8, both exactly eight long. 12345.7 stays in plain form, while
    // 10000.0 goes to exponent form.
    const FieldCase cases[] = {
        {0.0, "0.0"},           {100.0, "100."},         {1234.5678, "1234.57"}, {-1234.5678, "-1234.57"},
        {10000.0, "1.00e+4"},   {0.00001, "1.00e-5"},    {1.5e6, "1.50e+6"},    {-1.2e-6, "-1.2e-6"},
        {-1.55e-6, "-1.55e-6"}, {12345.7, "12345.7"},    {5e-5, "5.00e-5"},     {0.0123456789, "0.012346"},
        {2.1e11, "2.10e+11"},   {-123456789.0, "-1.23e+8"}, {7.0, "7."},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_STREQ(FormatSmallFieldReal(c.value), c.text);
    }
}

// Every small-field text fits its field, reads back as a NASTRAN real and
// is as near the value as its three (two when negative) digits allow.
TEST(NastranFields, SmallFieldRealsReadBack)
{
    // Steps of 7.31 keep changing the leading digits over some sixty decades. The range stops
    // where the exponent would need a third digit, since such a text no longer fits the field.
    for (double magnitude = 1.37e-30; magnitude < 1e30; magnitude *= 7.31) {
        for (double value : {magnitude, -magnitude}) {
            SCOPED_TRACE(value);
            const String text = FormatSmallFieldReal(value);
            EXPECT_LE(text.Length(), 8);
            double back = 0.0;
            ASSERT_TRUE(ParseNastranReal(text, back)) << text.CStr();
            // With two digits the mantissa is off by at most 0.05 on a number of at least 1, for
            // instance 1.25 written as 1.2 or 1.3. That makes 5 percent the largest relative
            // error.
            EXPECT_NEAR(back, value, std::abs(value) * 0.05) << text.CStr();
            // NASTRAN tells a real from an integer by its decimal point, so a text without one
            // would change the type of the field.
            EXPECT_GE(String(text).Find('.'), 0) << text.CStr();
        }
    }
}

TEST(NastranFields, ThreeDigitExponentIsWarned)
{
    WarningCapture warnings;
    // The text is nine characters long, one too many. It is returned whole with a warning, not
    // cut, since a cut exponent would be a different number.
    EXPECT_STREQ(FormatSmallFieldReal(1e-100), "1.00e-100");
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_NE(warnings.Messages()[0].find("1.00e-100 exceeds field width of 8"), std::string::npos);
}

TEST(NastranFields, LargeFieldReals)
{
    // The text is padded on the left to the full 16 characters, so it can go into a card as it
    // stands. Rounding shows in the last case, where 1.234567891 becomes 1.234568.
    const FieldCase cases[] = {
        {2.5, "             2.5"},
        {5.0, "             5.0"},
        {1e20, "         1.0e+20"},
        {2e11, "         2.0e+11"},
        {-0.125, "          -0.125"},
        {1.234567891, "        1.234568"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.value);
        const String text = FormatLargeFieldReal(c.value);
        EXPECT_STREQ(text, c.text);
        // The parser gets the bare number, so the padding is stepped over first.
        int start = 0;
        while (text.CStr()[start] == ' ')
            ++start;
        double back = 0.0;
        EXPECT_TRUE(ParseNastranReal(text.Substring(start), back));
        EXPECT_NEAR(back, c.value, std::abs(c.value) * 1e-6);
    }
}

// Cards written from formatted fields read back field by field.
TEST(NastranFields, CardsReadBack)
{
    List<String> small;
    List<String> large;
    // Eleven fields make both cards continue. A small-field line holds eight, giving 8 + 3, and a
    // large-field line holds four, giving 4 + 4 + 3.
    for (int i = 1; i <= 11; ++i) {
        small.Append(String::Format("%8d", i));
        large.Append(FormatLargeFieldReal(i * 0.5));
    }
    std::ostringstream out;
    WriteSmallFieldCard(out, "SPC1", small);
    WriteLargeFieldCard(out, "GRID*", large);
    // The 90 characters are the 72 of name and eight fields, the continuation mark, the line end,
    // and the first 16 of the second line with field nine.
    EXPECT_EQ(out.str().substr(0, 90), "SPC1           1       2       3       4       5       6       7       8+\n"
                                       "+              9");
    std::istringstream in(out.str());
    BulkDataIterator cards(in, "written.bdf");
    cards.ReadCard();
    const List<String>& smallBack = cards.Fields(-1);
    ASSERT_EQ(smallBack.Count(), 11);
    // Index 10 is the eleventh value: fields are counted through the continuation lines, and the
    // card name is not one of them.
    EXPECT_STREQ(smallBack[10], "11");
    cards.ReadCard();
    const List<String>& largeBack = cards.Fields(-1);
    ASSERT_EQ(largeBack.Count(), 11);
    EXPECT_DOUBLE_EQ(ParseReal(largeBack[10]), 5.5);
}

TEST(NastranFields, IdListsSevenThenEight)
{
    List<int> ids;
    for (int i = 1; i <= 15; ++i)
        ids.Append(i * 3);
    std::ostringstream out;
    // WriteIdList continues a line that already holds the card name and one field. Seven ids fill
    // that line to column 72 (16 + 7 * 8), and the remaining eight fill the next one.
    out << "SET1           1";
    WriteIdList(out, ids);
    std::istringstream lines(out.str());
    std::string first;
    std::string second;
    std::string third;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "SET1           1       3       6       9      12      15      18      21");
    EXPECT_EQ(second, "              24      27      30      33      36      39      42      45");
    // The last id ends the second line exactly, and no empty continuation line may follow it.
    EXPECT_FALSE(std::getline(lines, third));
}

TEST(NastranFields, TitleRequestsGetPunchAndOutputSet)
{
    struct Case {
        const char* line;
        int outputSet;
        const char* edited;
    };
    // An output set id of -1 makes the request ask for ALL, another id is put in as the set. PUNCH
    // is added to the options once and not repeated if present. A title with parentheses and a
    // LOAD line show that other lines pass unchanged.
    const Case cases[] = {
        {"DISPLACEMENT(PRINT) = 5", -1, "DISPLACEMENT(PRINT,PUNCH) = ALL"},
        {"DISPLACEMENT(PRINT) = 5", 12, "DISPLACEMENT(PRINT,PUNCH) = 12"},
        {"DISP(PLOT,PUNCH) = ALL", -1, "DISP(PLOT,PUNCH) = ALL"},
        {"TITLE = plate (half)", 12, "TITLE = plate (half)"},
        {"  LOAD = 2", -1, "  LOAD = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FemModel model;
        NastranOutOptions options;
        options.output_nset = 1;
        std::ostringstream out;
        NastranDeckWriter writer(out, model, options, 1);
        writer.outputSetId = c.outputSet;
        List<String> lines;
        lines.Append(c.line);
        writer.EditTitleRequests(lines);
        EXPECT_STREQ(lines[0], c.edited);
    }
}

// The user's displacement request stays where it asks for the displacements
// the run reads (all, or a set holding the output SET's nodes); where it
// lacks some it is made to ask for them, and the writer says so.
TEST(NastranFields, DisplacementRequestsKeptWhereTheRunNeedsNoOther)
{
    struct Case {
        const char* line;
        int deckKind;
        int outputSet;
        const char* edited;
        const char* warned;
    };
    // SET 7 covers nodes 1 and 2, so a request for it stays when output set 12 is wanted; SET 8
    // lacks node 2 and is replaced by 12. With no output set, deck kind 1 needs ALL and so
    // replaces SET 7, while deck kind 2 keeps SET 5. A request without options, as in the fifth
    // case, is given both PRINT and PUNCH.
    const Case cases[] = {
        {"DISPLACEMENT(PRINT) = ALL", 1, 12, "DISPLACEMENT(PRINT,PUNCH) = ALL", nullptr},
        {"DISPLACEMENT(PLOT) = 7", 1, 12, "DISPLACEMENT(PLOT,PUNCH) = 7", nullptr},
        {"DISPLACEMENT(PLOT) = 8", 1, 12, "DISPLACEMENT(PLOT,PUNCH) = 12", "asks for SET 8"},
        {"DISPLACEMENT(PRINT) = 5", 2, -1, "DISPLACEMENT(PRINT,PUNCH) = 5", nullptr},
        {"DISP = 7", 1, -1, "DISP(PRINT,PUNCH) = ALL", "asks for SET 7"},
        {"DISPLACEMENT(PRINT) = NONE", 1, 12, "DISPLACEMENT(PRINT,PUNCH) = 12", "asks for NONE"},
    };
    const auto idList = [](std::initializer_list<int> ids) {
        List<int> list;
        for (const int id : ids)
            list.Append(id);
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FemModel model;
        // Case-control SET 7 holds the output SET's nodes 1 and 2, SET 8 only 1.
        model.NodeSet("case_set_7").AddMembers(idList({1, 2, 3}), false);
        model.NodeSet("case_set_7").attrs.Ensure().SetInt("nas_case_set", 7);
        model.NodeSet("case_set_8").AddMembers(idList({1}), false);
        model.NodeSet("case_set_8").attrs.Ensure().SetInt("nas_case_set", 8);
        NastranOutOptions options;
        options.output_nset = 1;
        std::ostringstream out;
        NastranDeckWriter writer(out, model, options, c.deckKind);
        writer.outputSetId = c.outputSet;
        // The node ids are the keys here. They are the nodes whose displacements a request has to
        // cover to be left alone.
        writer.outputSetNodes.Set(1, 0);
        writer.outputSetNodes.Set(2, 0);
        List<String> lines;
        lines.Append(c.line);
        // Created after the model is set up, so that the messages counted come from the edit
        // alone.
        WarningCapture warnings;
        writer.EditTitleRequests(lines);
        EXPECT_STREQ(lines[0], c.edited);
        // A null text stands for complete silence, not just for the absence of one message.
        if (c.warned)
            EXPECT_TRUE(Warned(warnings, c.warned));
        else
            EXPECT_TRUE(warnings.Messages().empty());
    }
    // A subcase's request gets its punch though the title block's had one.
    {
        FemModel model;
        NastranOutOptions options;
        std::ostringstream out;
        NastranDeckWriter writer(out, model, options, 1);
        List<String> title;
        title.Append("DISPLACEMENT(PRINT,PUNCH) = ALL");
        writer.EditTitleRequests(title);
        List<String> subcase;
        subcase.Append("  DISPLACEMENT(PRINT) = ALL");
        // The same writer edits both blocks, so a note it kept of the title's punch request would
        // show up here.
        writer.EditTitleRequests(subcase);
        EXPECT_STREQ(subcase[0], "  DISPLACEMENT(PRINT,PUNCH) = ALL");
    }
    // In a subcase the kept request is the punch request: not made a
    // comment as a print request of chosen entities, and not doubled.
    FemModel model;
    model.AddLoadStep();
    model.AddLoadStep();
    List<String> kept;
    kept.Append("  DISPLACEMENT(PRINT,PUNCH) = 7");
    model.loadSteps[1].attrs.Ensure().SetStringList("SUBCASE", kept);
    std::ostringstream out;
    NastranDeckWriter writer(out, model, NastranOutOptions(), 2);
    writer.WritePassThrough("SUBCASE", 1);
    // The whole output is compared, so a leading comment sign or a second request line would fail
    // the test.
    EXPECT_EQ(out.str(), "  DISPLACEMENT(PRINT,PUNCH) = 7\n");
}

TEST(NastranFields, SubcaseTextGetsADisplacementPunchRequest)
{
    FemModel model;
    model.AddLoadStep();
    model.AddLoadStep();
    List<String> kept;
    kept.Append("  LOAD = 2");
    kept.Append("  STRESS(PRINT) = 4");
    kept.Append("  SPC = 1");
    model.loadSteps[1].attrs.Ensure().SetStringList("SUBCASE", kept);
    NastranOutOptions options;
    std::ostringstream out;
    NastranDeckWriter writer(out, model, options, 1);
    writer.WritePassThrough("SUBCASE", 1);
    writer.WritePassThrough("SUBCASE", 2);
    // The stress print request for SET 4 becomes a comment, LOAD and SPC pass through, and a punch
    // request is added because the text has none for displacements. Step 2 was given no text and
    // still gets that request.
    EXPECT_EQ(out.str(), "  LOAD = 2\n$  STRESS(PRINT) = 4\n  SPC = 1\n"
                         "    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n"
                         "    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n");
}

TEST(NastranFields, SummaryCardsAfterBeginBulk)
{
    FemModel model;
    NastranOutOptions options;
    std::ostringstream out;
    NastranDeckWriter writer(out, model, options, 1);
    writer.bgaddId = 9;
    for (int i = 1; i <= 20; ++i)
        writer.bgaddIds.Append(100 + i);
    writer.WriteBeginBulk();
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "BEGIN BULK");
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    // The id and the twenty ids after it make 21 fields, which take three lines of 8 + 8 + 5.
    EXPECT_EQ(lines, 3);
    std::istringstream cards(out.str());
    BulkDataIterator reader(cards, "summary.bdf");
    // The first card read is BEGIN BULK; the fields counted below belong to the second.
    reader.ReadCard();
    reader.ReadCard();
    EXPECT_EQ(reader.Fields(-1).Count(), 21);
}

} // namespace
} // namespace ZTools
