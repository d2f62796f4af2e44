/*
 * Checks the item tree of a formula without parser or layout, by building nodes by hand. Items
 * hold up to three fields (nucleus, sup, sub), fields can hold lists, and lists hold items again.
 * The tests cover how constructors choose those fields, how grids count cells and rows, and how a
 * list tracks its last item and prints itself. Messages go to stderr, so the grid test captures
 * them to compare the text.
 */
#include "gui/plots/mathtext/MathItem.h"
#include "gui/plots/mathtext/MathTables.h"
#include "gui/plots/mathtext/tests/CaptureStderr.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Builds the smallest list a fraction can receive. The subscript decides whether the item is still
// a lone nucleus, which is what the fraction test turns on.
std::unique_ptr<MathItemList> OneSymbol(int code, bool withSubscript = false)
{
    auto item = std::make_unique<OrdItem>();
    item->nucleus = std::make_unique<SymbolField>(0x20, code, "s");
    if (withSubscript)
        item->sub = std::make_unique<SymbolField>(0, '1', "1");
    auto list = std::make_unique<MathItemList>();
    list->Append(std::move(item));
    return list;
}

TEST(MathItemTree, FractionTakesLoneNucleiAndKeepsListsWithScripts)
{
    const FractionItem plain(OneSymbol('a'), OneSymbol('b'));
    ASSERT_NE(plain.sup, nullptr);
    ASSERT_NE(plain.sub, nullptr);
    // The numerator lives in sup and the denominator in sub, each as the bare symbol rather than a
    // list around it. The cast to a reference throws if a list was kept, which fails the test.
    EXPECT_EQ(dynamic_cast<const SymbolField&>(*plain.sup).code, 'a');
    EXPECT_EQ(dynamic_cast<const SymbolField&>(*plain.sub).code, 'b');
    EXPECT_EQ(plain.nucleus, nullptr);
    EXPECT_EQ(plain.kind, ITEM_FRAC);

    // A subscript would be lost if just the nucleus were taken, so the list stays. An empty list
    // has no nucleus to take and stays a list too.
    const FractionItem scripted(OneSymbol('a', true), std::make_unique<MathItemList>());
    EXPECT_EQ(scripted.sup->kind, FIELD_LIST);
    EXPECT_EQ(dynamic_cast<const ListField&>(*scripted.sup).list->Count(), 1);
    EXPECT_EQ(dynamic_cast<const ListField&>(*scripted.sub).list->Count(), 0);
}

TEST(MathItemTree, DelimiterItemsTakeTheTableEntryOfTheirSize)
{
    // Size 0 gives a character code, larger sizes a glyph index marked by GLYPH_INDEX_FLAG.
    // NULL_DELIMITER and -1 both give an item without nucleus, whatever the size.
    const struct {
        int delimiter;
        int size;
        int code;   // -1: no nucleus
    } cases[] = {
        {0, 0, '('},   {0, 3, 2411 + GLYPH_INDEX_FLAG}, {19, 7, 2720 + GLYPH_INDEX_FLAG}, {17, 0, 0x5C},
        {NULL_DELIMITER, 0, -1}, {NULL_DELIMITER, 4, -1}, {-1, 0, -1}, {-1, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delimiter << " size " << c.size);
        const OpenItem open(c.delimiter, c.size, "d");
        const CloseItem close(c.delimiter, c.size, "d");
        const MidItem middle(c.delimiter, c.size, "d");
        EXPECT_EQ(open.kind, ITEM_OPEN);
        EXPECT_EQ(close.kind, ITEM_CLOSE);
        EXPECT_EQ(middle.kind, ITEM_REL);
        for (const MathItem* item : {static_cast<const MathItem*>(&open), static_cast<const MathItem*>(&close),
                                     static_cast<const MathItem*>(&middle)}) {
            if (c.code < 0) {
                EXPECT_EQ(item->nucleus, nullptr);
                continue;
            }
            const auto& symbol = dynamic_cast<const SymbolField&>(*item->nucleus);
            EXPECT_EQ(symbol.code, c.code);
            EXPECT_EQ(symbol.font, 6);
            EXPECT_EQ(symbol.text, "d");
        }
    }
}

TEST(MathItemTree, GridCellBookkeeping)
{
    // Rows of 2, 3 and 2 cells: the first row fixes two columns, the third
    // cell of the second row is dropped.
    MatrixItem matrix;
    CaptureStderr capture;
    for (int cellsInRow : {2, 3, 2}) {
        for (int i = 0; i < cellsInRow; ++i)
            matrix.AddCell(std::make_unique<MathItemList>());
        matrix.EndRow();
    }
    // Six cells remain from seven added: 2, then 2 of 3, then 2. The surplus cell is reported once
    // and does not disturb the row that follows.
    EXPECT_EQ(capture.Text(), "Matrix specification error\n");
    EXPECT_EQ(matrix.cells.Count(), 6);
    EXPECT_EQ(matrix.columns, 2);
    EXPECT_EQ(matrix.rows, 3);
    EXPECT_EQ(matrix.cells[0]->kind, FIELD_LIST);

    // A shorter later row is kept as it is.
    ChoiceItem choice;
    choice.AddCell(std::make_unique<MathItemList>());
    choice.AddCell(std::make_unique<MathItemList>());
    choice.EndRow();
    choice.AddCell(std::make_unique<MathItemList>());
    choice.EndRow();
    EXPECT_EQ(choice.cells.Count(), 3);
    EXPECT_EQ(choice.rows, 2);
    // The first row fixed two columns, so the third cell is refused while it is added, before
    // EndRow. The captured text accumulates, hence the matrix message in front.
    choice.AddCell(std::make_unique<MathItemList>());
    choice.AddCell(std::make_unique<MathItemList>());
    choice.AddCell(std::make_unique<MathItemList>());
    EXPECT_EQ(capture.Text(), "Matrix specification error\nChoice specification error\n");

    // Cells count at once, but rows and columns stay zero until the first EndRow.
    MatrixItem open;
    open.AddCell(std::make_unique<MathItemList>());
    open.AddCell(std::make_unique<MathItemList>());
    EXPECT_EQ(open.rows, 0);
    EXPECT_EQ(open.columns, 0);
    EXPECT_EQ(open.cells.Count(), 2);
}

TEST(MathItemTree, ListCursorFollowsAppendsAndDumpNamesEveryNode)
{
    auto list = std::make_unique<MathItemList>();
    EXPECT_EQ(list->cursor, 0);
    list->Append(std::make_unique<KernItem>(10923));
    auto op = std::make_unique<OpItem>(1, true);
    op->nucleus = std::make_unique<SymbolField>(6, 0x2211, "\\sum");
    op->sub = std::make_unique<BoxField>();
    op->sup = std::make_unique<DelimField>(0, 640);
    list->Append(std::move(op));
    list->Append(std::make_unique<BoundaryItem>(-1, "x"));
    // The cursor is the index of the last item, 2 after three appends. It is 0 both for an empty
    // list and for a list of one item.
    EXPECT_EQ(list->cursor, 2);
    auto empty = std::make_unique<AccentItem>(0x302, "\\hat");
    empty->nucleus = std::make_unique<MathField>();
    list->Append(std::move(empty));

    const ListField field(std::move(list));
    std::ostringstream out;
    field.Dump(out, 1);
    // Each level indents by four spaces, and fields print as nucleus, super, sub although sub was
    // set before sup here. A null field prints no label; the plain MathField of the accent prints
    // its label with nothing below.
    EXPECT_EQ(out.str(), "    LIST\n"
                         "        KERN\n"
                         "        OP\n"
                         "        Nucleus:\n"
                         "            SYMBOL \\sum\n"
                         "        Super:\n"
                         "            DELIM\n"
                         "        Sub:\n"
                         "            BOX\n"
                         "        BDRY\n"
                         "        ACC\n"
                         "        Nucleus:\n");
    EXPECT_STREQ(MathItemKindName(ITEM_CHOICE), "CHOICE");
    // Numbers outside the table of kinds give an empty string, not a null pointer.
    EXPECT_STREQ(MathItemKindName(22), "");
    EXPECT_STREQ(MathItemKindName(-1), "");
}

} // namespace
