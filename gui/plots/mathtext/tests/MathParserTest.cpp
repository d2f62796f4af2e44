/*
 * Checks what tree the parser builds from a text, which messages it prints and which style it
 * picks. The fixture's Parse() returns the tree and leaves messages and style in members,
 * replacing them on each call, so a check on them concerns the latest text. Bad input is expected
 * to give a message and a shorter tree rather than an exception. The last test walks the symbol
 * and command tables, so new entries are covered without a new case.
 */
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathRenderer.h"
#include "gui/plots/mathtext/MathTables.h"
#include "gui/plots/mathtext/tests/CaptureStderr.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::String;

namespace {

class MathParserTest : public ::testing::Test {
protected:
    /// Parses the text, keeping its messages and the style it chose.
    std::unique_ptr<ListField> Parse(const std::string& text)
    {
        CaptureStderr capture;
        // The style goes in as a default and comes back as the result, so a value left by an
        // earlier text must be cleared first.
        style = 7;
        auto tree = renderer.Parser().Parse(String(text.c_str()), style);
        // The text must be taken while the capture still exists. The renderer, in contrast, lasts
        // for the whole test, and macros defined in it stay known to later calls.
        messages = capture.Text();
        return tree;
    }
    static std::string Dump(const MathField& field)
    {
        std::ostringstream out;
        field.Dump(out, 0);
        return out.str();
    }
    // The index is not checked here; tests assert the count first where it could be too small. The
    // item belongs to the tree and goes when the tree is replaced.
    static MathItem& Item(const ListField& tree, int index) { return *tree.list->items[index]; }
    static const SymbolField& Symbol(const MathField* field)
    {
        const auto* symbol = dynamic_cast<const SymbolField*>(field);
        // EXPECT_NE records the failure and carries on, so the empty symbol below keeps the caller
        // from reading through a null pointer.
        EXPECT_NE(symbol, nullptr);
        static const SymbolField none(0, 0, "");
        return symbol ? *symbol : none;
    }
    // Reads the list in an item's nucleus, as groups and operator words have it. If there is none
    // the failure is recorded and an empty list stands in, so counts can still be compared.
    static const MathItemList& Inner(const MathItem& item)
    {
        const auto* list = dynamic_cast<const ListField*>(item.nucleus.get());
        EXPECT_NE(list, nullptr);
        static const MathItemList empty;
        return list ? *list->list : empty;
    }

    MathRenderer renderer;
    std::string messages;
    int style = 7;
};

struct MessageCase {
    const char* text;
    const char* messages;
    const char* dump;
};

// Parsing goes on or stops depending on the error. A stray "}" ends the text silently, and an
// unclosed "{" ends with it. "\2" loses just the backslash and keeps the digit. For an unknown
// character the text read so far is printed with a marker below: in "ab @" it stands at column 3,
// hence three dashes. A script that fails leaves a field that prints nothing, so "Super:" appears
// alone. A refused delimiter still makes its item, usually without a nucleus.
const MessageCase kBadInput[] = {
    {"\\foo", "unhandled escape: \\foo\nparsing error\n", "LIST\n"},
    {"a}b", "", "LIST\n    ORD\n    Nucleus:\n        SYMBOL a\n"},
    {"{ab", "", "LIST\n    INNER\n    Nucleus:\n        LIST\n            ORD\n            Nucleus:\n"
                "                SYMBOL a\n            ORD\n            Nucleus:\n                SYMBOL b\n"},
    {"x^", "ParseField error:\n", "LIST\n    ORD\n    Nucleus:\n        SYMBOL x\n    Super:\n"},
    {"x_\\foo", "unhandled escape: \\foo\nParseField error:\n", "LIST\n    ORD\n    Nucleus:\n        SYMBOL x\n    Sub:\n"},
    {"#", "parsing error\n", "LIST\n"},
    {"@", "unrecognized char: (@)\n@\n^\nparsing error\n", "LIST\n"},
    {"ab @", "unrecognized char: (@)\nab @\n---^\nparsing error\n",
     "LIST\n    ORD\n    Nucleus:\n        SYMBOL a\n    ORD\n    Nucleus:\n        SYMBOL b\n"},
    {"\x80", "unrecongnized UTF-8 string\n", "LIST\n    ORD\n    Nucleus:\n        SYMBOL \x80\n"},
    {"\\2", "unhandled escape: \\\nparsing error\n", "LIST\n    ORD\n    Nucleus:\n        SYMBOL 2\n"},
    {"\\matrix x y", "matrix syntax error\n", "LIST\n"},
    {"\\bigm(", "bad middle character: (\n", "LIST\n    REL\n"},
    {"\\bigr x", "bad close character: x\n", "LIST\n    CLOSE\n"},
    {"\\left{x\\right)", "bad open character: \n",
     "LIST\n    INNER\n    Nucleus:\n        LIST\n            BDRY\n            ORD\n            Nucleus:\n"
     "                SYMBOL x\n            BDRY\n"},
    {"\\lparen", "bad open character: \\lparen\n", "LIST\n    OPEN\n    Nucleus:\n        SYMBOL \\lparen\n"},
};

TEST_F(MathParserTest, BadInputIsReportedLineByLineAndDropped)
{
    for (const MessageCase& c : kBadInput) {
        SCOPED_TRACE(c.text);
        const auto tree = Parse(c.text);
        EXPECT_EQ(messages, c.messages);
        // The tree is compared as text, which covers kinds, nesting and symbol names at once but
        // not fonts, codes or delimiter numbers.
        EXPECT_EQ(Dump(*tree), c.dump);
    }
}

TEST_F(MathParserTest, BadLeadByteGivesCodeZero)
{
    // The byte 0xFF cannot start a UTF-8 sequence. It still makes one item, so the character is
    // not lost from the list.
    const auto tree = Parse("\xff");
    ASSERT_EQ(tree->list->Count(), 1);
    EXPECT_EQ(Symbol(Item(*tree, 0).nucleus.get()).code, 0);
    EXPECT_EQ(Symbol(Item(*tree, 0).nucleus.get()).font, 6);
}

struct DollarCase {
    const char* text;
    int style;
    int items;
};

TEST_F(MathParserTest, DollarFormsChooseTheStyleAndEndTheFormula)
{
    // A leading "$" selects text style 5 and "$$" display style 7; leading blanks do not matter. A
    // later "$" ends the formula even if none opened it, so "x$y" keeps one item. After "$$" a
    // single "$" is enough to end it.
    const DollarCase cases[] = {
        {"", 7, 0}, {"$", 5, 0}, {"$$", 7, 0}, {"$x$y", 5, 1}, {"x$y", 7, 1}, {"$$x y$z", 7, 2}, {"  $x", 5, 1},
    };
    for (const DollarCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto tree = Parse(c.text);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(tree->list->Count(), c.items);
        EXPECT_EQ(messages, "");
    }
}

struct SymbolCase {
    const char* text;
    // Position of the item to look at, for texts that make more than one.
    int index;
    int kind;
    int font;
    int code;
};

TEST_F(MathParserTest, SymbolsGetTheirClassFontWordAndCode)
{
    // The codes are Unicode values, whatever the spelling: the bytes C3 A9 give 3 * 64 + 0x29 =
    // 0xE9, and "-" becomes the minus sign 0x2212. A font switch acts on letters but not on
    // digits, reaches into a following group and ends with the group it stands in. Switches
    // combine or replace: "\it\bf" differs from "\bf" alone, while "\bf\rm" equals "\rm". "\bf
    // \plus" and "\bf +" give the same code in different fonts.
    const SymbolCase cases[] = {
        {"x", 0, ITEM_ORD, 0x20, 'x'},
        {"\\alpha2", 0, ITEM_ORD, 0x26, 0x03B1},
        {"\\alpha2", 1, ITEM_ORD, 0, '2'},
        {"\\alpha", 0, ITEM_ORD, 0x26, 0x03B1},
        {"'", 0, ITEM_ORD, 6, 0x2032},
        {"\xc3\xa9", 0, ITEM_ORD, 6, 0xE9},
        {"\\rm \xe2\x82\xac", 0, ITEM_ORD, 6, 0x20AC},
        {"\xf0\x9d\x91\xa5", 0, ITEM_ORD, 6, 0x1D465},
        {"\\rm x", 0, ITEM_ORD, 0, 'x'},
        {"\\rm \\alpha", 0, ITEM_ORD, 0x26, 0x03B1},
        {"\\rm \\infty", 0, ITEM_ORD, 6, 0x221E},
        {"\\bf \\plus", 0, ITEM_BIN, 0x16, '+'},
        {"\\bf +", 0, ITEM_BIN, 6, '+'},
        {"\\bf 1", 0, ITEM_ORD, 0, '1'},
        {"\\bf x", 0, ITEM_ORD, 0x17, 'x'},
        {"\\it\\bf x", 0, ITEM_ORD, 0x37, 'x'},
        {"\\bf \\Gamma", 0, ITEM_ORD, 0x36, 0x0393},
        {"\\bf\\rm x", 0, ITEM_ORD, 0, 'x'},
        {"\\cal A", 0, ITEM_ORD, 1, 'A'},
        {"{\\rm x}y", 1, ITEM_ORD, 0x20, 'y'},
        {"\\rm{x}", 0, ITEM_ORD, 0, 'x'},
        {"-", 0, ITEM_BIN, 6, 0x2212},
        {"\\equiv", 0, ITEM_REL, 6, 0x2261},
        {"a \\le b", 1, ITEM_REL, 6, 0x2264},
        {"\\vert", 0, ITEM_REL, 6, '|'},
        {"\\rslash", 0, ITEM_REL, 6, 0x5C},
        {"(", 0, ITEM_OPEN, 6, '('},
        {"\\}", 0, ITEM_CLOSE, 6, '}'},
        {",", 0, ITEM_PUNCT, 6, ','},
        {"\\emptyset", 0, ITEM_ORD, 6, 0},
    };
    for (const SymbolCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " item " + std::to_string(c.index));
        const auto tree = Parse(c.text);
        // ASSERT stops here if the list is too short, before the index is used.
        ASSERT_GT(tree->list->Count(), c.index);
        const MathItem& item = Item(*tree, c.index);
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(Symbol(item.nucleus.get()).font, c.font);
        EXPECT_EQ(Symbol(item.nucleus.get()).code, c.code);
        EXPECT_EQ(messages, "");
    }
}

TEST_F(MathParserTest, LettersRightAfterAnEscapeExtendIt)
{
    const auto tree = Parse("\\alphax");
    // The name runs on through all letters, so "\alphax" is looked up as one word and nothing is
    // kept. A digit ends it, which is why "\alpha2" in the table above makes two items.
    EXPECT_EQ(messages, "unhandled escape: \\alphax\nparsing error\n");
    EXPECT_EQ(tree->list->Count(), 0);
}

TEST_F(MathParserTest, ScriptsHangOnTheLastItem)
{
    auto tree = Parse("x_1_2");
    ASSERT_EQ(tree->list->Count(), 1);
    // The second subscript replaces the first and causes no message.
    EXPECT_EQ(Symbol(Item(*tree, 0).sub.get()).code, '2');

    // A one-item group stands for its item, scripts included.
    tree = Parse("{x^a}^b");
    ASSERT_EQ(tree->list->Count(), 1);
    // The outer script lands on the same item as the inner one and replaces it; had the group
    // stayed a list, both would exist.
    EXPECT_EQ(Symbol(Item(*tree, 0).sup.get()).code, 'b');
    EXPECT_EQ(Symbol(Item(*tree, 0).nucleus.get()).code, 'x');

    // At the start of a list a null item with an empty box carries the script.
    tree = Parse("^2x");
    ASSERT_EQ(tree->list->Count(), 2);
    EXPECT_EQ(Item(*tree, 0).kind, ITEM_NULL);
    ASSERT_NE(Item(*tree, 0).nucleus, nullptr);
    // The empty box gives the script something to stand on, so layout finds a nucleus here as in
    // other items.
    EXPECT_EQ(Item(*tree, 0).nucleus->kind, FIELD_BOX);
    EXPECT_EQ(Symbol(Item(*tree, 0).sup.get()).code, '2');

    tree = Parse("x^{ab}");
    ASSERT_NE(Item(*tree, 0).sup, nullptr);
    EXPECT_EQ(Item(*tree, 0).sup->kind, FIELD_LIST);
    EXPECT_EQ(messages, "");
}

TEST_F(MathParserTest, LeftRightGroupIsOneInnerItemBetweenBoundaries)
{
    auto tree = Parse("\\left( x + y \\right) z");
    ASSERT_EQ(tree->list->Count(), 2);
    const MathItemList& group = Inner(Item(*tree, 0));
    // The boundaries are part of the group's list, at its first and last place, so three symbols
    // between them make five items. "z" comes after the group and is not in it.
    ASSERT_EQ(group.Count(), 5);
    const auto& open = dynamic_cast<const BoundaryItem&>(*group.items[0]);
    const auto& close = dynamic_cast<const BoundaryItem&>(*group.items[4]);
    EXPECT_EQ(open.delimiter, 0);
    EXPECT_EQ(close.delimiter, 1);

    tree = Parse("\\left\\lnparen x \\right\\rnparen");
    // These two names are accepted as delimiters although they are reported as unknown escapes, so
    // a message alone does not mean that the delimiter was dropped.
    EXPECT_EQ(messages, "unhandled escape: \\lnparen\nunhandled escape: \\rnparen\n");
    const MathItemList& second = Inner(Item(*tree, 0));
    EXPECT_EQ(dynamic_cast<const BoundaryItem&>(*second.items[0]).delimiter, 2);
    EXPECT_EQ(dynamic_cast<const BoundaryItem&>(*second.items[-1]).delimiter, 3);

    tree = Parse("\\left. x \\right|");
    const MathItemList& third = Inner(Item(*tree, 0));
    // The "." becomes NULL_DELIMITER instead of leaving the boundary out, so a group has an item
    // at both ends.
    EXPECT_EQ(dynamic_cast<const BoundaryItem&>(*third.items[0]).delimiter, NULL_DELIMITER);
    EXPECT_EQ(dynamic_cast<const BoundaryItem&>(*third.items[-1]).delimiter, 18);
}

TEST_F(MathParserTest, OverInsideLeftRightKeepsTheDelimitersOutside)
{
    auto tree = Parse("\\left( a \\over b \\right)");
    EXPECT_EQ(messages, "");
    // The fraction takes what lies between the boundaries. If it took the whole list so far, the
    // left boundary would end up in the numerator.
    EXPECT_EQ(Dump(*tree), "LIST\n"
                           "    INNER\n"
                           "    Nucleus:\n"
                           "        LIST\n"
                           "            BDRY\n"
                           "            FRAC\n"
                           "            Super:\n"
                           "                SYMBOL a\n"
                           "            Sub:\n"
                           "                SYMBOL b\n"
                           "            BDRY\n");

    // Without "\right" the group still has both sides: the right one is null.
    tree = Parse("\\left( a \\over b");
    EXPECT_EQ(messages, "missing \\right\n");
    const MathItemList& group = Inner(Item(*tree, 0));
    ASSERT_EQ(group.Count(), 3);
    EXPECT_EQ(group.items[1]->kind, ITEM_FRAC);
    EXPECT_EQ(dynamic_cast<const BoundaryItem&>(*group.items[2]).delimiter, NULL_DELIMITER);

    tree = Parse("\\left( a \\over \\right)");
    EXPECT_EQ(messages, "");
    // An empty denominator is accepted in silence: the fraction still stands between its two
    // boundaries.
    EXPECT_EQ(Inner(Item(*tree, 0)).Count(), 3);
}

TEST_F(MathParserTest, Fractions)
{
    // Without braces an argument is a single character, so "12" supplies both. As lone symbols
    // they are stored directly and not as lists.
    auto tree = Parse("\\frac12");
    ASSERT_EQ(tree->list->Count(), 1);
    EXPECT_EQ(Item(*tree, 0).kind, ITEM_FRAC);
    EXPECT_EQ(Symbol(Item(*tree, 0).sup.get()).code, '1');
    EXPECT_EQ(Symbol(Item(*tree, 0).sub.get()).code, '2');

    // Infix: everything before is the numerator, everything after the denominator.
    tree = Parse("a+b \\over c}d");
    ASSERT_EQ(tree->list->Count(), 1);
    const MathItem& fraction = Item(*tree, 0);
    ASSERT_EQ(fraction.sup->kind, FIELD_LIST);
    // Three items, "a", "+" and "b", do not fit a single symbol field, so the numerator stays a
    // list. The stray "}" ends the text and "d" is not read.
    EXPECT_EQ(dynamic_cast<const ListField&>(*fraction.sup).list->Count(), 3);
    EXPECT_EQ(Symbol(fraction.sub.get()).code, 'c');

    tree = Parse("\\over x");
    ASSERT_EQ(Item(*tree, 0).sup->kind, FIELD_LIST);
    // With nothing before "\over" the numerator is an empty list rather than a null field.
    EXPECT_EQ(dynamic_cast<const ListField&>(*Item(*tree, 0).sup).list->Count(), 0);
    EXPECT_EQ(messages, "");
}

TEST_F(MathParserTest, MatrixCellsAndRows)
{
    auto tree = Parse("\\matrix{a & b \\cr c & d \\cr}");
    auto* grid = dynamic_cast<const MatrixItem*>(&Item(*tree, 0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows, 2);
    EXPECT_EQ(grid->columns, 2);
    EXPECT_EQ(grid->cells.Count(), 4);
    EXPECT_EQ(messages, "");

    tree = Parse("\\matrix{a&b\\cr c&d&e\\cr f&g\\cr}");
    grid = dynamic_cast<const MatrixItem*>(&Item(*tree, 0));
    ASSERT_NE(grid, nullptr);
    // The cell "e" is dropped because the first row set two columns; the row itself counts and the
    // next one is read normally.
    EXPECT_EQ(grid->cells.Count(), 6);
    EXPECT_EQ(grid->rows, 3);
    EXPECT_EQ(grid->columns, 2);
    EXPECT_EQ(messages, "Matrix specification error\n");

    // Without "\cr" no row is complete; the cell before "}" is dropped.
    tree = Parse("\\matrix{a&b}");
    grid = dynamic_cast<const MatrixItem*>(&Item(*tree, 0));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rows, 0);
    EXPECT_EQ(grid->columns, 0);
    // "a" was stored when "&" was read. "b" would be stored by a "\cr" that does not come.
    EXPECT_EQ(grid->cells.Count(), 1);

    // Left open, the grid ends with the text, keeping the cells read.
    tree = Parse("\\choice{a&b\\cr c");
    const auto* choice = dynamic_cast<const ChoiceItem*>(&Item(*tree, 0));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->kind, ITEM_CHOICE);
    EXPECT_EQ(choice->rows, 1);
    // Two cells of the finished row and "c", which the end of the text stores, though its row is
    // not counted.
    EXPECT_EQ(choice->cells.Count(), 3);
    EXPECT_EQ(messages, "");

    tree = Parse("\\choice{a\\cr b&c\\cr}");
    // "\choice" follows the column rule of "\matrix" with a message of its own. One cell in the
    // first row allows one per row, so "c" is refused.
    EXPECT_EQ(messages, "Choice specification error\n");
}

TEST_F(MathParserTest, OperatorNamesExpandToUprightWords)
{
    auto tree = Parse("\\max");
    ASSERT_EQ(tree->list->Count(), 1);
    const MathItemList& word = Inner(Item(*tree, 0));
    ASSERT_EQ(word.Count(), 3);
    const char letters[] = "max";
    // The array also holds the terminating zero, hence the fixed bound of 3 letters.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Symbol(word.items[i]->nucleus.get()).code, letters[i]);
        EXPECT_EQ(Symbol(word.items[i]->nucleus.get()).font, 0);
    }

    tree = Parse("\\sin_x y");
    ASSERT_EQ(tree->list->Count(), 2);
    EXPECT_EQ(Item(*tree, 0).kind, ITEM_INNER);
    // The subscript belongs to the whole word, not to its last letter.
    EXPECT_EQ(Symbol(Item(*tree, 0).sub.get()).code, 'x');
    // The upright font of the word ends with it: "y" has the font of an ordinary letter again.
    EXPECT_EQ(Symbol(Item(*tree, 1).nucleus.get()).font, 0x20);

    // The macro is defined without the backslash and used with it. Its replacement is parsed in
    // place: "K" with its subscript is one item, and "+" and "1" follow, which makes three.
    renderer.DefineMacro("KI", "K_{\\rm I}");
    tree = Parse("\\KI+1");
    EXPECT_EQ(tree->list->Count(), 3);
    EXPECT_EQ(messages, "");
}

TEST_F(MathParserTest, LargeOperatorsTakeSizeModeAndLimits)
{
    // Size mode and limits are independent: "\oint" shares the mode of the integrals but takes
    // limits like a sum.
    const struct {
        const char* text;
        int sizeMode;
        bool limits;
    } cases[] = {{"\\sum", 1, true}, {"\\bigwedge", 1, true}, {"\\int", 2, false}, {"\\iiint", 2, false},
                 {"\\oint", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto tree = Parse(c.text);
        const auto& op = dynamic_cast<const OpItem&>(Item(*tree, 0));
        EXPECT_EQ(op.sizeMode, c.sizeMode);
        EXPECT_EQ(op.limits, c.limits);
    }
}

TEST_F(MathParserTest, FixedSizeDelimiters)
{
    const struct {
        const char* text;
        int kind;
        int code;   // -1: no nucleus
    } cases[] = {
        {"\\bigl(", ITEM_OPEN, 2367 + GLYPH_INDEX_FLAG},  {"\\Biggr]", ITEM_CLOSE, 2440 + GLYPH_INDEX_FLAG},
        {"\\bigm|", ITEM_REL, 2677 + GLYPH_INDEX_FLAG},   {"\\biggggm\\rslash", ITEM_REL, 2715 + GLYPH_INDEX_FLAG},
        {"\\bigl.", ITEM_OPEN, -1},                       {"\\bigr.", ITEM_CLOSE, -1},
        {"\\bigl\\lnparen", ITEM_OPEN, 2369 + GLYPH_INDEX_FLAG},
    };
    // The command's last letter decides the kind: l opens, r closes and m makes a relation. "." is
    // a valid choice that gives an item without nucleus, tested first because Symbol() would
    // record a failure for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto tree = Parse(c.text);
        ASSERT_EQ(tree->list->Count(), 1);
        EXPECT_EQ(Item(*tree, 0).kind, c.kind);
        if (c.code < 0) {
            EXPECT_EQ(Item(*tree, 0).nucleus, nullptr);
        } else {
            EXPECT_EQ(Symbol(Item(*tree, 0).nucleus.get()).code, c.code);
            EXPECT_EQ(Symbol(Item(*tree, 0).nucleus.get()).font, 6);
        }
    }
    // An unaccepted name draws nothing.
    const auto tree = Parse("\\bigl x");
    EXPECT_EQ(messages, "bad open character: x\n");
    // The result looks the same as for "."; the message is what tells them apart.
    EXPECT_EQ(Item(*tree, 0).nucleus, nullptr);
}

TEST_F(MathParserTest, RadicalsAccentsSpacesAndStyles)
{
    for (const char* text : {"\\sqrt2", "\\cuberoot 2", "\\fourthroot  2"}) {
        SCOPED_TRACE(text);
        const auto tree = Parse(text);
        // The three roots give the same tree, so the degree is not part of it. Blanks before the
        // argument are skipped.
        EXPECT_EQ(Dump(*tree), "LIST\n    RAD\n    Nucleus:\n        SYMBOL 2\n");
    }
    auto tree = Parse("\\hat x");
    const auto& accent = dynamic_cast<const AccentItem&>(Item(*tree, 0));
    EXPECT_EQ(accent.accent, 0x0302);
    // The text keeps the command as it was written, and the accented symbol goes into the nucleus.
    EXPECT_EQ(accent.text, "\\hat");
    EXPECT_EQ(Symbol(accent.nucleus.get()).code, 'x');

    tree = Parse("a\\,b\\ c\\!d\\qquad");
    ASSERT_EQ(tree->list->Count(), 8);
    EXPECT_EQ(dynamic_cast<const KernItem&>(Item(*tree, 1)).amount, 10923);
    EXPECT_EQ(dynamic_cast<const KernItem&>(Item(*tree, 3)).amount, 0);
    EXPECT_EQ(dynamic_cast<const KernItem&>(Item(*tree, 5)).amount, 1);
    EXPECT_EQ(dynamic_cast<const KernItem&>(Item(*tree, 7)).amount, 131072);

    tree = Parse("\\scriptstyle x");
    // The style change is an item of its own in front of "x", so it acts when the list is laid out
    // and needs no group.
    EXPECT_EQ(dynamic_cast<const StyleItem&>(Item(*tree, 0)).style, 3);
    tree = Parse("\\overline x \\underline y");
    EXPECT_EQ(Item(*tree, 0).kind, ITEM_OVER);
    EXPECT_EQ(Item(*tree, 1).kind, ITEM_UNDER);
    EXPECT_EQ(messages, "");
}

TEST_F(MathParserTest, DeepNestingAndRunawayMacrosStop)
{
    // The braces are never closed, and the message appears once rather than once per level.
    auto tree = Parse(std::string(100000, '{') + "x");
    EXPECT_EQ(messages, "math text nested too deeply\n");

    std::string lefts;
    for (int i = 0; i < 5000; ++i)
        lefts += "\\left(x^{";
    tree = Parse(lefts);
    // The message has 27 characters and a line end, 28 in all. Just the start is compared, since
    // the groups left open may add messages after it.
    EXPECT_EQ(messages.substr(0, 28), "math text nested too deeply\n");

    renderer.DefineMacro("loop", "x\\loop");
    tree = Parse("\\loop");
    EXPECT_EQ(messages, "too many macro expansions: \\loop\n");
    // Each expansion yields one "x" and the next call, so the number of items equals the number of
    // expansions allowed.
    EXPECT_EQ(tree->list->Count(), MathParser::MaxExpansions);

    // The next text starts afresh.
    tree = Parse("$y");
    EXPECT_EQ(style, 5);
    EXPECT_EQ(tree->list->Count(), 1);
    EXPECT_EQ(messages, "");
}

} // namespace

namespace {

/// The item kind each class of the symbol table makes in a list.
int ItemKindOf(int symbolClass)
{
    switch (symbolClass) {
    case SYM_ORD: return ITEM_ORD;
    case SYM_BIN: return ITEM_BIN;
    case SYM_REL: return ITEM_REL;
    case SYM_OP: return ITEM_OP;
    case SYM_OPEN: return ITEM_OPEN;
    case SYM_CLOSE: return ITEM_CLOSE;
    case SYM_FENCE: return ITEM_REL;
    case SYM_PUNCT: return ITEM_PUNCT;
    case SYM_SPACE: return ITEM_KERN;
    default: return ITEM_ACC;
    }
}

TEST_F(MathParserTest, EveryVocabularyWordParsesAsOneItem)
{
    for (int i = 0; i < symbolTableRows; ++i) {
        const SymbolRow& row = symbolTable[i];
        const String name(row.name);
        SCOPED_TRACE(row.name);
        // An accent needs something to sit on. The blank keeps "x" from being read as part of the
        // name.
        const auto tree = Parse(std::string(row.name) + (row.symbolClass == SYM_ACCENT ? " x" : ""));
        ASSERT_EQ(tree->list->Count(), 1);
        // "\equiv" is listed as a binary symbol first; the relation replaces it.
        const int kind = name == "\\equiv" ? ITEM_REL : ItemKindOf(row.symbolClass);
        EXPECT_EQ(Item(*tree, 0).kind, kind);
        // Every opening, closing and fence symbol is a delimiter name but the four that are not.
        const bool notADelimiter = name == "\\lparen" || name == "\\rparen" || name == "\\lBrack" || name == "\\rBrack";
        // Checks both directions: those four names must give a message and any other row must give
        // none. They still make an item, as the count above requires.
        EXPECT_EQ(messages.empty(), !notADelimiter);
    }
    for (int i = 0; i < commandTableRows; ++i) {
        SCOPED_TRACE(commandTable[i].name);
        // Some commands need more than this one argument, so other messages are allowed; the check
        // is that the parser knows each name in the table.
        Parse(std::string(commandTable[i].name) + "{x}");
        EXPECT_EQ(messages.find("unhandled escape"), std::string::npos);
    }
}

} // namespace
