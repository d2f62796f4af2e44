/*
 * Builds a Z3DForm inside a real test window and checks the grid it measures and the positions it
 * gives its children. The fixture makes an empty form, Add creates a child of known default size
 * and places it at once, and layout() or getDefaultWidth() makes the form measure. Because the
 * sizes and gaps are fixed, the expected coordinates are plain sums. The focus test uses text
 * fields instead and sends focus messages straight to the form.
 */
#include "gui/framework/Form.h"
#include "gui/framework/testing/GuiTest.h"

using namespace FX;

namespace {

// A child with a given default size.
class SizedBox : public FXFrame {
public:
    SizedBox(FXComposite* parent, int width, int height, FXuint options = 0)
        : FXFrame(parent, options | FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0), defaultWidth(width), defaultHeight(height)
    {
    }
    FXint getDefaultWidth() override { return defaultWidth; }
    FXint getDefaultHeight() override { return defaultHeight; }
    int defaultWidth;
    int defaultHeight;
};

class Forms : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this stops the
        // form from being built on a window that may not be there.
        if (HasFatalFailure())
            return;
        // The last two arguments are the gaps used in all the sums: 5 between columns and 3
        // between rows. A gap also stands before the first and after the last, so three columns
        // take 4 * 5 pixels of gaps.
        form = new Z3DForm(window, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 3);
    }
    SizedBox* Add(int width, int height, int column, int row, int columnSpan = 1, int rowSpan = 1, int hAlign = 0,
                  int vAlign = 0, FXuint options = 0)
    {
        auto* box = new SizedBox(form, width, height, options);
        // Place names no child: it applies to the one just added to the form, so it has to follow
        // the construction directly. It returns true for a first placement and false when it
        // replaces one.
        EXPECT_TRUE(form->Place(column, row, columnSpan, rowSpan, hAlign, vAlign));
        return box;
    }
    Z3DForm* form = nullptr;
};

} // namespace

TEST_F(Forms, GridSizesAndPositions)
{
    // Column 0 holds nothing; a 60-pixel child sets every row's height.
    SizedBox* label = Add(30, 20, 1, 0);
    SizedBox* tall = Add(40, 60, 2, 0);
    // The span asks for 50 in each of columns 1 and 2, which beats the 30 and 40 of the single
    // children. The gap between the two columns is not taken off the 100 first.
    SizedBox* wide = Add(100, 20, 1, 1, 2, 1);
    form->layout();

    EXPECT_EQ(form->columnCount, 3);
    EXPECT_EQ(form->rowCount, 2);
    // One height serves all rows: row 1 holds only a 20-pixel child but is 60 high too.
    EXPECT_EQ(form->rowHeight, 60);
    ASSERT_EQ(form->columnWidths.Count(), 3);
    EXPECT_EQ(form->columnWidths[0], 0);
    EXPECT_EQ(form->columnWidths[1], 50); // the spanning child's 100 / 2
    EXPECT_EQ(form->columnWidths[2], 50);
    EXPECT_EQ(form->getDefaultWidth(), 0 + 50 + 50 + 4 * 5);
    EXPECT_EQ(form->getDefaultHeight(), 2 * 60 + 3 * 3);

    EXPECT_EQ(label->getX(), 2 * 5); // column 1 starts after two gaps
    EXPECT_EQ(label->getY(), 3);
    EXPECT_EQ(label->getWidth(), 30);
    EXPECT_EQ(tall->getX(), 10 + 50 + 5);
    EXPECT_EQ(wide->getX(), 10);
    EXPECT_EQ(wide->getY(), 60 + 2 * 3);
}

TEST_F(Forms, AlignmentAndFill)
{
    // This child stays for the whole loop, so the cell keeps its size while smaller boxes come and
    // go in it. A 20 by 10 box then has 80 by 30 pixels to spare: right alignment adds 80 to x,
    // centring adds 40.
    Add(100, 40, 0, 0); // makes the cell 100 by 40
    struct Row {
        int hAlign, vAlign;
        FXuint options;
        int x, y, width, height;
    };
    const Row rows[] = {
        {0, 0, 0, 5, 3, 20, 10},                             // left, top
        {1, 1, 0, 5 + 80, 3 + 30, 20, 10},                   // right, bottom
        {2, 2, 0, 5 + 40, 3 + 15, 20, 10},                   // centred
        {7, 9, 0, 5, 3, 20, 10},                             // other values act as 0
        {1, 2, LAYOUT_FILL_Y, 5 + 80, 3, 20, 40},            // fills the height, keeps its width
        {1, 1, LAYOUT_FILL_X | LAYOUT_FILL_Y, 5, 3, 100, 40} // fills the cell
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hAlign << "," << row.vAlign << " options " << row.options);
        SizedBox* box = Add(20, 10, 0, 0, 1, 1, row.hAlign, row.vAlign, row.options);
        form->layout();
        EXPECT_EQ(box->getX(), row.x);
        EXPECT_EQ(box->getY(), row.y);
        EXPECT_EQ(box->getWidth(), row.width);
        EXPECT_EQ(box->getHeight(), row.height);
        // Leaves only the large child in the cell for the next row.
        delete box;
    }
}

TEST_F(Forms, HiddenChildKeepsItsCellButIsNotPlaced)
{
    SizedBox* hidden = Add(70, 50, 0, 0);
    hidden->hide();
    // Marker values that a layout would overwrite if it placed hidden children; the checks on x
    // and width look for them afterwards.
    hidden->position(1, 2, 3, 4);
    SizedBox* next = Add(10, 10, 1, 0);
    form->layout();
    EXPECT_EQ(form->columnWidths[0], 70);
    EXPECT_EQ(form->rowHeight, 50);
    EXPECT_EQ(hidden->getX(), 1);
    EXPECT_EQ(hidden->getWidth(), 3);
    EXPECT_EQ(next->getX(), 5 + 70 + 5);
}

TEST_F(Forms, UnplacedChildrenAreLeftAlone)
{
    // No Place call follows, so the form holds no placement for this child. Its 500 pixels would
    // show in column 0 if it were measured.
    auto* loose = new SizedBox(form, 500, 500);
    loose->position(7, 8, 9, 10);
    Add(10, 10, 0, 0);
    form->layout();
    EXPECT_EQ(form->columnWidths[0], 10);
    EXPECT_EQ(loose->getX(), 7);
    EXPECT_EQ(form->PlacementOf(loose), nullptr);
}

TEST_F(Forms, ChangesAfterMeasuringMeasureAgain)
{
    SizedBox* first = Add(10, 10, 0, 0);
    // Asking for the default width measures by itself, with no layout() before it.
    EXPECT_EQ(form->getDefaultWidth(), 10 + 2 * 5);
    // A second placement of the same child replaces the first.
    EXPECT_FALSE(form->Place(2, 0, 1, 1, 0, 0));
    EXPECT_EQ(form->columnCount, 1); // not measured yet
    // Columns 0 and 1 are now empty and 0 wide, yet they keep their gaps: 10 for the child plus
    // four gaps is 30, and the child starts after three of them, at 15.
    EXPECT_EQ(form->getDefaultWidth(), 10 + 4 * 5);
    EXPECT_EQ(form->columnCount, 3);
    form->layout();
    EXPECT_EQ(first->getX(), 15);

    // A removed child no longer counts.
    SizedBox* extra = Add(10, 10, 5, 0);
    EXPECT_EQ(form->columnCount, 3);
    form->layout();
    EXPECT_EQ(form->columnCount, 6);
    delete extra;
    form->layout();
    EXPECT_EQ(form->columnCount, 3);
}

TEST_F(Forms, FocusMovesToTheNearestChildInTheDirection)
{
    auto* top = new FXTextField(form, 4);
    form->Place(0, 0, 1, 1, 0, 0);
    auto* middle = new FXTextField(form, 4);
    form->Place(0, 1, 1, 1, 0, 0);
    auto* right = new FXTextField(form, 4);
    form->Place(1, 1, 1, 1, 0, 0);
    auto* bottom = new FXTextField(form, 4);
    form->Place(0, 2, 1, 1, 0, 0);
    Show();
    middle->setFocus();
    ASSERT_EQ(form->getFocus(), middle);
    FXEvent event;
    // The result tells whether the focus moved: 1 when a child lies in that direction, 0 when none
    // does, as for down from the bottom row.
    auto move = [&](FXuint type) { return form->handle(form, FXSEL(type, 0), &event); };
    EXPECT_EQ(move(SEL_FOCUS_UP), 1);
    EXPECT_EQ(form->getFocus(), top);
    EXPECT_EQ(move(SEL_FOCUS_DOWN), 1);
    EXPECT_EQ(form->getFocus(), middle);
    EXPECT_EQ(move(SEL_FOCUS_DOWN), 1);
    EXPECT_EQ(form->getFocus(), bottom);
    EXPECT_EQ(move(SEL_FOCUS_DOWN), 0);
    middle->setFocus();
    EXPECT_EQ(move(SEL_FOCUS_RIGHT), 1);
    EXPECT_EQ(form->getFocus(), right);
}
