/*
 * Checks the table preview of rows of text fields and the picker that assigns their columns to
 * quantities. SetData measures the rows and leaves the column edges in columnPositions, from which
 * the default width follows. The picker adds a header with one list box per column; a choice there
 * updates the shared picked list, the colours of the boxes and the warning icons. SetData has to
 * come before any choice, since the boxes are made from the rows.
 */
#include "gui/framework/FileContent.h"
#include "gui/framework/testing/GuiTest.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// Rows may differ in length and are not padded.
TextRows Rows(const std::vector<std::vector<std::string>>& table)
{
    TextRows rows;
    for (const auto& line : table) {
        TextRow row;
        for (const std::string& field : line)
            row.Append(String(field.c_str()));
        rows.Append(row);
    }
    return rows;
}

std::vector<int> Vector(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

TextRows Numbers(int count)
{
    TextRows rows;
    for (int i = 0; i < count; ++i)
        rows.Append(TextRow{String(std::to_string(i).c_str()), String("1.5")});
    return rows;
}

// Pixels darker than mid grey in a band of rows of the picture.
int DarkPixels(const GuiTest::Picture& picture, int top, int bottom, int left)
{
    int dark = 0;
    // The band is cut to the picture, so At gets no y outside it; bottom itself is not counted.
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        for (int x = left; x < picture.width - 2; ++x) {
            const FXColor c = picture.At(x, y);
            // The three channels together must stay below 300: black counts with 0, a grey of 100
            // in each does not.
            if (FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c) < 3 * 100)
                ++dark;
        }
    }
    return dark;
}

class FileContentViews : public GuiTest::GuiFixture {};

TEST_F(FileContentViews, PreviewSizesFollowTheRows)
{
    auto* preview = new Z3DFileContent(window);
    EXPECT_EQ(preview->getDefaultWidth(), 10);
    EXPECT_EQ(preview->getDefaultHeight(), 10);

    // Rows of different lengths: as many columns as the longest row.
    const TextRows rows = Rows({{"time", "load"}, {"1", "22222", "3"}, {"4"}});
    preview->SetData(&rows);
    FileContentBox* box = preview->Box();
    // Three columns have four positions: entry i is the left edge of column i and the last one the
    // right end of the table. A column takes its widest text plus 2 pixels, so "22222" decides the
    // second one, not "load".
    ASSERT_EQ(box->columnPositions.Count(), 4);
    FXFont* font = box->TableFont();
    EXPECT_EQ(box->columnPositions[0], 0);
    EXPECT_EQ(box->columnPositions[1], font->getTextWidth("time", 4) + 2);
    EXPECT_EQ(box->columnPositions[2] - box->columnPositions[1], font->getTextWidth("22222", 5) + 2);
    EXPECT_EQ(box->columnPositions[3] - box->columnPositions[2], font->getTextWidth("3", 1) + 2);
    EXPECT_EQ(preview->getDefaultWidth(), box->columnPositions[3] + 1);
    EXPECT_EQ(preview->getDefaultHeight(), font->getFontHeight() * 3 + 2);

    // More than 20 rows: the vertical bar is reserved and 20 rows are shown.
    const TextRows many = Numbers(30);
    preview->SetData(&many);
    EXPECT_EQ(preview->getDefaultWidth(), box->getDefaultWidth() + preview->verticalScrollBar()->getDefaultWidth());
    EXPECT_EQ(preview->getDefaultHeight(), font->getFontHeight() * 20 + 2);
    Show();
    // The view gets exactly its default size. If that left out the vertical bar, the bar would cut
    // into the table's width and could call up the horizontal one as well.
    preview->resize(preview->getDefaultWidth(), preview->getDefaultHeight());
    GuiTest::Settle();
    EXPECT_TRUE(preview->verticalScrollBar()->shown());
    EXPECT_FALSE(preview->horizontalScrollBar()->shown());
    EXPECT_EQ(preview->verticalScrollBar()->getLine(), box->ZeroHeight());

    // A table wider than 800 pixels is cut and gets the horizontal bar.
    const TextRows wide = Rows({{std::string(400, '8'), "x"}});
    // 400 digits exceed 800 pixels as soon as a digit is wider than 2.
    preview->SetData(&wide);
    EXPECT_EQ(preview->getDefaultWidth(), 800);
    EXPECT_EQ(preview->getDefaultHeight(),
              font->getFontHeight() + 2 + preview->horizontalScrollBar()->getDefaultHeight());
}

TEST_F(FileContentViews, TheTableStopsAtItsRowLimitWithAnEllipsis)
{
    auto* preview = new Z3DFileContent(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    FileContentBox* box = preview->Box();
    const int height = box->ZeroHeight();
    // The Part's limit of 200 rows, at a scale that fits the screen.
    box->maxRows = 3;
    for (const int count : {3, 5}) {
        SCOPED_TRACE(count);
        const TextRows rows = Numbers(count);
        preview->SetData(&rows);
        // Both counts give four row heights: three rows and one for the ellipsis. Exactly 3 rows
        // already count as reaching the limit.
        EXPECT_EQ(box->getDefaultHeight(), height * 4 + 2);
        Show(300, 200);
        GuiTest::Settle();
        const GuiTest::Picture picture = GuiTest::Capture(box);
        EXPECT_GT(DarkPixels(picture, 2 * height + 2, 3 * height, 2), 0) << "the last row drawn";
        EXPECT_GT(DarkPixels(picture, 3 * height + 2, 4 * height, 2), 0) << "the ellipsis";
        EXPECT_EQ(DarkPixels(picture, 4 * height + 3, picture.height - 3, 2), 0) << "nothing below";
    }
    // Below the limit there is no ellipsis row, so the height is two rows plus 2.
    const TextRows two = Numbers(2);
    preview->SetData(&two);
    EXPECT_EQ(box->getDefaultHeight(), height * 2 + 2);
}

TEST_F(FileContentViews, MonospacedColumnsCountCharacters)
{
    auto* preview = new Z3DFileContent(window);
    const TextRows rows = Rows({{"12", "3.25"}, {"1", "-1"}});
    preview->SetDataMonospaced(&rows, true);
    FileContentBox* box = preview->Box();
    const int zero = box->ZeroWidth();
    ASSERT_EQ(box->columnPositions.Count(), 3);
    EXPECT_EQ(box->columnPositions[0], 1);
    // With a character width of 7 the edges are 1, 1 + 14 + 2 = 17 and 17 + 28 + 2 = 47, because
    // "12" and "3.25" are the longest fields.
    EXPECT_EQ(box->columnPositions[1], 1 + 2 * zero + 2);
    EXPECT_EQ(box->columnPositions[2], 1 + 2 * zero + 2 + 4 * zero + 2);
    EXPECT_EQ(box->getDefaultWidth(), box->columnPositions[2] + 1);
    EXPECT_EQ(box->getDefaultHeight(), (box->ZeroHeight() + 1) * 2 + 1);
    EXPECT_TRUE(box->headerBand);
    preview->SetHeaderBand(false);
    EXPECT_FALSE(box->headerBand);
}

class ColumnPicker : public GuiTest::GuiFixture {
protected:
    void Build(int columns)
    {
        // Item numbers in the list boxes are indexes into this list. "ignore" may hold several
        // columns, while "time" and "load" need exactly one each before IsComplete is true.
        quantities = TextQuantities{{String("ignore"), false}, {String("time"), true}, {String("load"), true}};
        picker = new Z3DPickColumns(quantities, &picked, window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // One entry per quantity, -1 while no column is assigned.
        EXPECT_EQ(Vector(picked), (std::vector<int>{-1, -1, -1}));
        std::vector<std::string> row;
        for (int i = 0; i < columns; ++i)
            row.push_back(std::to_string(i + 1));
        rows = Rows({row, row});
        picker->SetData(&rows);
        Show();
    }
    FilePickListBox* Column(int i) { return picker->header->listBoxes[i]; }
    // What a list box sends its target when the user picks an item.
    void Choose(int column, int quantity)
    {
        // setCurrentItem alone does not notify the target, so the command is sent by hand. The
        // selector's id carries the column and the data pointer the chosen item.
        Column(column)->setCurrentItem(quantity);
        picker->header->handle(Column(column), FXSEL(SEL_COMMAND, FilePickHeader::ID_FIRST_COLUMN + column),
                               reinterpret_cast<void*>(static_cast<FXival>(quantity)));
    }
    bool Warned(int column, int item) { return Column(column)->getItemIcon(item) != nullptr; }
    // GetPicked leaves out "ignore": its first entry belongs to "time", whereas entry 0 of picked
    // belongs to "ignore".
    std::vector<int> Picked() const
    {
        List<int> out;
        picker->GetPicked(out);
        return Vector(out);
    }

    TextQuantities quantities;
    List<int> picked;
    TextRows rows;
    Z3DPickColumns* picker = nullptr;
};

TEST_F(ColumnPicker, ColumnsStartOnTheQuantitiesInOrder)
{
    Build(4);
    ASSERT_EQ(picker->header->listBoxes.Count(), 4);
    const FXColor plain = Column(3)->DisplayColor();
    struct Row {
        int item;
        FXColor color;
    };
    const Row wanted[] = {{1, FilePickHeader::kSingleColor}, {2, FilePickHeader::kSingleColor}, {0, plain}, {0, plain}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Column(i)->getCurrentItem(), wanted[i].item);
        EXPECT_EQ(Column(i)->DisplayColor(), wanted[i].color);
        EXPECT_EQ(Column(i)->getNumItems(), 3);
        EXPECT_EQ(FXSELID(Column(i)->getSelector()), 54u + static_cast<FXuint>(i));
    }
    // If the two colours were equal, the checks above could not tell a marked box from an unmarked
    // one.
    EXPECT_NE(plain, FilePickHeader::kSingleColor);
    EXPECT_TRUE(picker->IsComplete());
    EXPECT_EQ(Picked(), (std::vector<int>{0, 1}));
    // Columns 2 and 3 are both ignored, and the entry for "ignore" is the lower one, 2.
    EXPECT_EQ(Vector(picked), (std::vector<int>{2, 0, 1}));
    // Every column is at least as wide as a list box, and the table as wide
    // as the columns.
    const List<int>& positions = picker->Box()->columnPositions;
    ASSERT_EQ(positions.Count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(positions[i + 1] - positions[i], picker->header->ListBoxWidth());
}

TEST_F(ColumnPicker, TwoColumnsOnOneQuantityAreMarkedAndIncomplete)
{
    Build(4);
    Choose(2, 1); // a second column for "time"
    EXPECT_EQ(Column(0)->DisplayColor(), FilePickHeader::kSharedColor);
    EXPECT_EQ(Column(2)->DisplayColor(), FXRGB(225, 200, 40));
    EXPECT_EQ(Column(1)->DisplayColor(), FilePickHeader::kSingleColor);
    EXPECT_FALSE(picker->IsComplete());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The icon sits on the item "time" in all four boxes, also in those set to something else.
        EXPECT_TRUE(Warned(i, 1));
        EXPECT_FALSE(Warned(i, 2));
        EXPECT_FALSE(Warned(i, 0));
    }
    // Of the two columns on "time" the lower one, 0, is reported.
    EXPECT_EQ(Picked(), (std::vector<int>{0, 1}));

    // Undoing the choice clears the mark; the column back on ignore is white.
    Choose(2, 0);
    EXPECT_TRUE(picker->IsComplete());
    EXPECT_EQ(Column(0)->DisplayColor(), FilePickHeader::kSingleColor);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Warned(i, 1));

    // "load" left without a column is marked too; two ignored columns are light blue.
    Choose(1, 0);
    EXPECT_FALSE(picker->IsComplete());
    EXPECT_TRUE(Warned(3, 2));
    EXPECT_EQ(Column(1)->DisplayColor(), FilePickHeader::kIgnoredColor);
    EXPECT_EQ(Column(3)->DisplayColor(), FilePickHeader::kIgnoredColor);
    EXPECT_EQ(Picked(), (std::vector<int>{0, -1}));
    Choose(3, 2);
    EXPECT_TRUE(picker->IsComplete());
    EXPECT_EQ(Picked(), (std::vector<int>{0, 3}));
    // Column 1 is now the lowest ignored one, followed by 0 for "time" and 3 for "load".
    EXPECT_EQ(Vector(picked), (std::vector<int>{1, 0, 3}));
}

TEST_F(ColumnPicker, NewRowsRebuildTheListBoxes)
{
    Build(1);
    // One column cannot hold both quantities: "load" is marked from the start.
    EXPECT_FALSE(picker->IsComplete());
    EXPECT_TRUE(Warned(0, 2));
    const TextRows wide = Rows({{"12345678901234567890123456789", "2", "3"}});
    picker->SetData(&wide);
    ASSERT_EQ(picker->header->listBoxes.Count(), 3);
    EXPECT_TRUE(picker->IsComplete());
    EXPECT_FALSE(Warned(0, 2));
    // The long field decides the first column's width.
    const List<int>& positions = picker->Box()->columnPositions;
    EXPECT_EQ(positions[1], picker->Box()->ZeroWidth() * 29 + 2);
    // All columns take the width of the widest: at a character width of 7 that is 29 * 7 + 2 = 205
    // each and 616 in all.
    EXPECT_EQ(picker->Box()->getDefaultWidth(), 3 * positions[1] + 1);

    const TextRows none;
    picker->SetData(&none);
    EXPECT_EQ(picker->header->listBoxes.Count(), 0);
    EXPECT_EQ(picker->getDefaultWidth(), 10);
    EXPECT_EQ(picker->getDefaultHeight(), 10);
    // Without columns GetPicked still gives one entry for each of the two quantities, both -1.
    EXPECT_EQ(Picked(), (std::vector<int>{-1, -1}));
}

} // namespace
