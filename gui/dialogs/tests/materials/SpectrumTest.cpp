/*
 * Tests load spectra from file to plot: a three-page wizard turns a text file into ranges, an
 * editor shows them in a table and reads them back, and a view draws them. A range is a maximum, a
 * minimum and a count of cycles, and helpers turn spectra into plain vectors for comparison. Modal
 * pages and dialogs are answered by callbacks queued before the press that opens them. The view
 * numbers its points two per cycle, and its zoom levels are pages of 10, 100, 1000 and more
 * cycles.
 */
#include "gui/dialogs/materials/LoadSpectrumEdit.h"
#include "gui/dialogs/materials/LoadSpectrumView.h"
#include "gui/dialogs/materials/SpectrumWizard.h"

#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/plots/XYPlot.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::LoadSpectrum;
using ZTools::String;
using loading_test::Press;

namespace {

// The maximum comes first, so {100, 10, 2} means two cycles between 10 and 100.
struct Range {
    double max;
    double min;
    int count;
};

// Sets only the label and the ranges. The totals such as numCycles keep their defaults, so code
// under test has to sum the counts itself.
LoadSpectrum SpectrumOf(const std::vector<Range>& ranges)
{
    LoadSpectrum spectrum;
    spectrum.label = String("flight");
    for (const Range& range : ranges) {
        LoadSpectrum::SpectrumItem item;
        item.maxScale = range.max;
        item.minScale = range.min;
        item.count = range.count;
        spectrum.ranges.Append(item);
    }
    return spectrum;
}

// The count becomes a double so that a range fits in one vector; a double holds every int exactly.
std::vector<std::vector<double>> RangesOf(const LoadSpectrum& spectrum)
{
    std::vector<std::vector<double>> out;
    for (const LoadSpectrum::SpectrumItem& item : spectrum.ranges)
        out.push_back({item.maxScale, item.minScale, static_cast<double>(item.count)});
    return out;
}

// Returns the text as displayed, with its padding blanks, so the number format is checked too.
std::vector<std::string> Row(FXTable* table, int row)
{
    std::vector<std::string> out;
    for (int c = 0; c < table->getNumColumns(); ++c)
        out.push_back(table->getItemText(row, c).text());
    return out;
}

// ---------------------------------------------------------------- wizard

class SpectrumWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it must be
        // checked before the window is used.
        if (HasFatalFailure())
            return;
        Show();
        wizard = std::make_unique<SpectrumWizard>(window);
    }
    void TearDown() override
    {
        // The wizard was built on the fixture's window and has to go before the base class takes
        // that window down.
        wizard.reset();
        GuiFixture::TearDown();
    }
    // Second and third run while their pages are open and may check or change the wizard. They
    // return true to go on and false when they have cancelled the page themselves.
    template <class Second, class Third>
    bool Run(const std::string& name, const std::string& text, Second second, Third third)
    {
        const std::string path = loading_test::WriteFile(name, text);
        return loading_test::RunWizard(*wizard, wizard->selectPanel->filePanel, path, second, third);
    }
    // The user gives file column `column` the role (0 ignore, 1 Max, 2 Min, 3 Count).
    void Assign(int column, int role)
    {
        FilePickHeader* header = wizard->definePanel->picker->header;
        // Setting the item from code sends no message in FOX, so the header is told by hand with
        // the selector a user's choice would send. The column number is carried in the id.
        header->listBoxes[column]->setCurrentItem(role);
        header->handle(header->listBoxes[column], FXSEL(SEL_COMMAND, FilePickHeader::ID_FIRST_COLUMN + column),
                       nullptr);
    }
    // A page callback that checks nothing and goes on.
    static bool Next() { return true; }
    std::unique_ptr<SpectrumWizard> wizard;
};

} // namespace

// All three pages exist once the wizard is constructed, before it is run.
TEST_F(SpectrumWizards, PagesAreTitledInOrder)
{
    ASSERT_EQ(wizard->pages.Count(), 3);
    EXPECT_STREQ(wizard->pages[0]->getTitle().text(), "Select a spectrum file");
    EXPECT_STREQ(wizard->pages[1]->getTitle().text(), "Spectrum file delimiter");
    EXPECT_STREQ(wizard->pages[2]->getTitle().text(), "Define spectrum file columns");
}

// The wizard's own presets are enough for this file: no column is assigned by hand, and the first
// three become Max, Min and Count.
TEST_F(SpectrumWizards, AHeadingLineIsPresetIgnoredAndCountedRowsMakeRanges)
{
    const bool finished = Run(
        "spectrum.txt", "Max Min Count\n100 10 2\n0 0 0\n50 -5 3\n",
        [&] {
            EXPECT_TRUE(wizard->ignoreFirst.value);
            EXPECT_EQ(wizard->delimiter.value, 0);
            // All four lines stay in rows, heading included; the heading is left out only when the
            // ranges are built.
            EXPECT_EQ(wizard->rows.Count(), 4);
            return true;
        },
        [&] {
            EXPECT_TRUE(wizard->definePanel->IsComplete());
            return true;
        });
    ASSERT_TRUE(finished);
    // The target starts with its own range, label and lastCycle, so the checks below show that
    // each one is replaced and not merely left at a default.
    LoadSpectrum spectrum = SpectrumOf({{1, 1, 1}});
    spectrum.lastCycle = 17;
    wizard->CopySpectrum(spectrum);
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{100, 10, 2}, {50, -5, 3}}));
    // 2 + 3 = 5; the row of zeros gives no range and adds nothing.
    EXPECT_EQ(spectrum.numCycles, 5);
    EXPECT_TRUE(spectrum.multiCount);
    EXPECT_STREQ(spectrum.label.CStr(), "");
    EXPECT_EQ(spectrum.lastCycle, -2);
}

// Without a Count column each row counts as one cycle, so three rows give numCycles 3 and
// multiCount stays false. Exponents are read too: 1e3 is 1000 and -2.5E+2 is -250.
TEST_F(SpectrumWizards, TwoCommaColumnsCountOnceEach)
{
    const bool finished = Run(
        "spectrum.csv", "100,10\n50,-5\n1e3,-2.5E+2\n",
        [&] {
            EXPECT_EQ(wizard->delimiter.value, 1);
            EXPECT_FALSE(wizard->ignoreFirst.value);
            return true;
        },
        Next);
    ASSERT_TRUE(finished);
    LoadSpectrum spectrum;
    wizard->CopySpectrum(spectrum);
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{100, 10, 1}, {50, -5, 1}, {1000, -250, 1}}));
    EXPECT_EQ(spectrum.numCycles, 3);
    EXPECT_FALSE(spectrum.multiCount);
}

TEST_F(SpectrumWizards, OfTwoCountColumnsTheFirstCounts)
{
    const bool finished = Run(
        "spectrum.txt", "9 1 2 3\n8 2 4 1\n", [] { return true; },
        [&] {
            // Column 2 is already Count by preset, so now columns 2 and 3 both claim the role.
            Assign(3, 3);
            EXPECT_EQ(wizard->definePanel->Columns().count, 2);
            return true;
        });
    ASSERT_TRUE(finished);
    LoadSpectrum spectrum;
    wizard->CopySpectrum(spectrum);
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{9, 1, 2}, {8, 2, 4}}));
    // 2 + 4 from column 2; taking column 3 would have given 3 + 1 = 4.
    EXPECT_EQ(spectrum.numCycles, 6);
}

TEST_F(SpectrumWizards, TheDelimiterChoiceSplitsAgainAtOnce)
{
    const bool finished = Run(
        "blanks.csv", "1 2 3\n4 5 6\n",
        [&] {
            // The .csv file starts out split at commas and has none, so its first row is a single
            // field. Setting the delimiter to 0, blanks, makes three fields of it before Set
            // returns.
            EXPECT_EQ(wizard->rows[0].Count(), 1);
            wizard->delimiter.Set(0);
            EXPECT_EQ(wizard->rows[0].Count(), 3);
            return true;
        },
        [&] {
            // Finish needs both Max and Min.
            Assign(1, 0);
            EXPECT_FALSE(wizard->definePanel->IsComplete());
            Assign(1, 2);
            EXPECT_TRUE(wizard->definePanel->IsComplete());
            return true;
        });
    EXPECT_TRUE(finished);
}

// After a cancel CopySpectrum leaves the target with the range it had, instead of emptying it.
TEST_F(SpectrumWizards, CancelBuildsNothing)
{
    const bool finished = Run(
        "spectrum.txt", "1 2 3\n",
        [&] {
            Press(wizard->pages[1]->cancelButton);
            return false;
        },
        Next);
    EXPECT_FALSE(finished);
    LoadSpectrum spectrum = SpectrumOf({{7, 6, 5}});
    wizard->CopySpectrum(spectrum);
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{7, 6, 5}}));
}

// ---------------------------------------------------------------- editor

namespace {

// Holds the editor in a dialog box of its own, as its scale, offset and read commands open further
// modal windows.
class SpectrumEditors : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        box = std::make_unique<Z3DDialogBox>(window, "Load spectrum");
        // The editor is a child of the box's container, and a FOX parent deletes its children, so
        // there is no delete for it. It is added before create so that the box creates it along
        // with itself.
        editor = new LoadSpectrumEdit(box->container, box.get());
        box->create();
    }
    void TearDown() override
    {
        // Deletes the editor too; the editor pointer must not be used after this.
        box.reset();
        GuiFixture::TearDown();
    }
    // The scale or offset dialog: the user types the amount and accepts.
    void AnswerAmount(double amount, const char* title)
    {
        // Has to be called before the button is pressed, because the press returns only when the
        // dialog has closed.
        GuiTest::AnswerModal([amount, title](FXWindow* modal) {
            auto* dialog = dynamic_cast<Z3DDialogBox*>(modal);
            // A failed ASSERT leaves only this lambda, not the test that queued it.
            ASSERT_NE(dialog, nullptr);
            EXPECT_STREQ(dialog->getTitle().text(), title);
            auto* panel = dynamic_cast<SpectrumGetFloat*>(dialog->Panel());
            ASSERT_NE(panel, nullptr);
            // Both dialogs start at 1, which leaves loads unchanged as a scale but shifts them as
            // an offset.
            EXPECT_EQ(panel->value.value, 1.0);
            panel->value.Set(amount);
            Press(dialog->acceptButton);
        });
    }
    std::unique_ptr<Z3DDialogBox> box;
    LoadSpectrumEdit* editor = nullptr;
};

} // namespace

// Loads are shown with six significant digits, right-aligned in ten characters. 1234567 becomes
// 1.23457e+06, which is eleven characters long and is shown in full.
TEST_F(SpectrumEditors, CellsShowTheRangesAndScaleLeavesTheCount)
{
    editor->SetSpectrum(SpectrumOf({{10, -5, 3}, {1234567.0, 0.5, 1}}));
    FXTable* table = editor->table;
    EXPECT_EQ(table->getNumRows(), 2);
    EXPECT_STREQ(table->getColumnText(0).text(), "S max");
    EXPECT_STREQ(table->getColumnText(2).text(), "Count");
    EXPECT_EQ(Row(table, 0), (std::vector<std::string>{"        10", "        -5", "3"}));
    EXPECT_EQ(Row(table, 1), (std::vector<std::string>{"1.23457e+06", "       0.5", "1"}));

    AnswerAmount(2.0, "Scale value");
    Press(editor->scaleButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Maximum and minimum are doubled, 10 to 20 and -5 to -10, while the count stays 3. The offset
    // that follows works on these scaled values: 20 + 1.5 = 21.5 and -10 + 1.5 = -8.5.
    EXPECT_EQ(Row(table, 0), (std::vector<std::string>{"        20", "       -10", "3"}));
    AnswerAmount(1.5, "Offset value");
    Press(editor->offsetButton);
    EXPECT_EQ(Row(table, 0), (std::vector<std::string>{"      21.5", "      -8.5", "3"}));

    // Cancel changes nothing.
    GuiTest::AnswerModal([](FXWindow* modal) { Press(dynamic_cast<Z3DDialogBox*>(modal)->cancelButton); });
    Press(editor->scaleButton);
    EXPECT_EQ(Row(table, 0), (std::vector<std::string>{"      21.5", "      -8.5", "3"}));
}

// Only rows with zeros in all three columns are skipped. Text that is no number reads as 0, so
// "abc" with -5 and 3 still makes a range, and so does row 3, which has nothing but a count.
TEST_F(SpectrumEditors, GetSpectrumSkipsAllZeroRowsAndSumsTheCounts)
{
    // A new editor: five blank rows.
    FXTable* table = editor->table;
    EXPECT_EQ(table->getNumRows(), 5);
    table->setItemText(0, 0, "100");
    table->setItemText(0, 1, "10");
    table->setItemText(0, 2, "2");
    table->setItemText(2, 0, "abc");
    table->setItemText(2, 1, "-5");
    table->setItemText(2, 2, "3");
    table->setItemText(3, 2, "1");
    // The target is given a range and positions of its own to show that GetSpectrum replaces the
    // ranges and resets current and lastCycle.
    LoadSpectrum spectrum = SpectrumOf({{7, 7, 7}});
    spectrum.current = 3;
    spectrum.lastCycle = 9;
    editor->GetSpectrum(spectrum);
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{100, 10, 2}, {0, -5, 3}, {0, 0, 1}}));
    // 2 + 3 + 1 = 6; the blank rows 1 and 4 add nothing.
    EXPECT_EQ(spectrum.numCycles, 6);
    EXPECT_TRUE(spectrum.multiCount);
    EXPECT_EQ(spectrum.current, 0);
    EXPECT_EQ(spectrum.lastCycle, -2);
    EXPECT_EQ(spectrum.ranges[0].maxLoadStep, -1);

    // Down to count 1: no longer multi-count.
    editor->SetSpectrum(SpectrumOf({{5, 1, 4}}));
    // The spectrum was set with count 4 and only the cell is changed to 1, so multiCount and
    // numCycles must come from the table's text, not from the spectrum set before.
    table->setItemText(0, 2, "1");
    editor->GetSpectrum(spectrum);
    EXPECT_FALSE(spectrum.multiCount);
    EXPECT_EQ(spectrum.numCycles, 1);
    EXPECT_STREQ(spectrum.label.CStr(), "flight");
}

// Each count fits an int, but their sum of 4000000000 is above the limit of 2147483647.
// GetSpectrum reports this with false, and the target must not be half replaced by then.
TEST_F(SpectrumEditors, CountsBeyondOnePassLeaveTheTargetAsItWas)
{
    FXTable* table = editor->table;
    for (int r = 0; r < 2; ++r) {
        table->setItemText(r, 0, "100");
        table->setItemText(r, 1, "10");
        table->setItemText(r, 2, "2000000000");
    }
    LoadSpectrum spectrum = SpectrumOf({{7, 7, 7}});
    EXPECT_FALSE(editor->GetSpectrum(spectrum));
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{7, 7, 7}}));
}

TEST_F(SpectrumEditors, AnEmptySpectrumHasNoRowsAndOffsetFillsBlankRows)
{
    editor->SetSpectrum(LoadSpectrum());
    EXPECT_EQ(editor->table->getNumRows(), 0);
    LoadSpectrum spectrum = SpectrumOf({{1, 2, 3}});
    editor->GetSpectrum(spectrum);
    EXPECT_EQ(spectrum.ranges.Count(), 0);
    // A spectrum without ranges gives -1, while ranges without counts give 0, as at the end of
    // this test.
    EXPECT_EQ(spectrum.numCycles, -1);
    EXPECT_FALSE(spectrum.multiCount);

    // A fresh editor's blank rows read as zeros; the default offset of 1
    // gives them loads.
    auto* fresh = new LoadSpectrumEdit(box->container, box.get());
    // The box was created earlier, so a child added now needs its own create. The box still
    // deletes it.
    fresh->create();
    AnswerAmount(1.0, "Offset value");
    Press(fresh->offsetButton);
    // Even the last of the five blank rows goes from 0 to 1 in both loads, while its count stays
    // blank and is not filled with 0.
    EXPECT_EQ(Row(fresh->table, 4), (std::vector<std::string>{"         1", "         1", ""}));
    fresh->GetSpectrum(spectrum);
    // The rows are no longer all zero, so all five become ranges, yet with blank counts they add
    // up to no cycles.
    EXPECT_EQ(spectrum.ranges.Count(), 5);
    EXPECT_EQ(spectrum.numCycles, 0);
}

TEST_F(SpectrumEditors, MoreThanThirtyRangesScroll)
{
    // The longer spectrum comes first on the same editor, so the second pass also shows that the
    // scroll bar is switched off again.
    for (const auto& [ranges, scroll] : {std::pair{31, FXuint(VSCROLLER_ALWAYS)}, std::pair{30, FXuint(0)}}) {
        SCOPED_TRACE(ranges);
        editor->SetSpectrum(SpectrumOf(std::vector<Range>(static_cast<size_t>(ranges), Range{2, 1, 1})));
        EXPECT_EQ(editor->table->getNumRows(), ranges);
        EXPECT_EQ(editor->table->getVisibleRows(), 30);
        // VSCROLLING_OFF consists of both vertical scroller bits, so as a mask it picks out which
        // one is set: ALWAYS for 31 rows, NEVER for 30.
        EXPECT_EQ(editor->table->getScrollStyle() & VSCROLLING_OFF, scroll == 0 ? FXuint(VSCROLLER_NEVER) : scroll);
        EXPECT_EQ(editor->table->getScrollStyle() & HSCROLLING_OFF, FXuint(HSCROLLER_NEVER));
    }
}

TEST_F(SpectrumEditors, ReadFileReplacesTheTable)
{
    editor->SetSpectrum(SpectrumOf({{1, 2, 3}}));
    // The typed 99 differs from the spectrum that was set, so the file has to replace unsaved cell
    // edits as well.
    editor->table->setItemText(0, 0, "99");
    const std::string path = loading_test::WriteFile("read.txt", "Max Min Count\n100 10 2\n50 -5 3\n");
    // The editor runs the wizard; its three pages answer in turn.
    GuiTest::AnswerModal([path](FXWindow* first) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(first);
        ASSERT_NE(page, nullptr);
        auto* select = dynamic_cast<SelectSpectFilePanel*>(page->container->getFirst());
        ASSERT_NE(select, nullptr);
        loading_test::ChooseFile(select->filePanel, path);
        GuiTest::AnswerModal([](FXWindow* second) {
            // On the last page the same button finishes the wizard.
            GuiTest::AnswerModal([](FXWindow* third) { Press(dynamic_cast<Z3DWizardDBox*>(third)->nextButton); });
            Press(dynamic_cast<Z3DWizardDBox*>(second)->nextButton);
        });
        Press(page->nextButton);
    });
    Press(editor->readButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(editor->table->getNumRows(), 2);
    EXPECT_EQ(Row(editor->table, 0), (std::vector<std::string>{"       100", "        10", "2"}));
    LoadSpectrum spectrum;
    editor->GetSpectrum(spectrum);
    EXPECT_EQ(RangesOf(spectrum), (std::vector<std::vector<double>>{{100, 10, 2}, {50, -5, 3}}));
}

// ---------------------------------------------------------------- plot

namespace {

// Most checks read the view's state and need nothing on screen; a test that draws calls Show
// itself.
class SpectrumViews : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The view is a child of the fixture's window, which deletes it, so this class needs no
        // tear-down.
        view = new LoadSpectrumView(window);
    }
    // Sends a toolbar command with a null sender, so the id alone decides what happens.
    void Command(FXSelector id) { view->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    // zoom in, zoom out, previous, next.
    std::string Buttons()
    {
        std::string states;
        for (const auto* value : {&view->zoomInEnabled, &view->zoomOutEnabled, &view->previousEnabled,
                                  &view->nextEnabled})
            states += value->value ? '1' : '0';
        return states;
    }
    std::pair<double, double> XRange() { return {view->plot->settings.xMin, view->plot->settings.xMax}; }
    LoadSpectrumView* view = nullptr;
};

} // namespace

// Each cycle gives two points, its minimum half a cycle before its number and its maximum at it.
// Cycle 1 is (0.5, 10) and (1, 100), so count 3 makes six points. A spectrum this short is drawn
// without leaving any out.
TEST_F(SpectrumViews, OneRangeOfCountThreeIsDrawnThroughItsSixPoints)
{
    view->SetSpectrum(SpectrumOf({{100, 10, 3}}));
    const std::vector<std::pair<double, double>> expected = {{0.5, 10}, {1, 100}, {1.5, 10},
                                                             {2, 100},  {2.5, 10}, {3, 100}};
    std::vector<std::pair<double, double>> points;
    for (std::int64_t i = 0; i < view->PointCount(); ++i)
        points.emplace_back(view->PointAt(i).first, view->PointAt(i).second);
    EXPECT_EQ(points, expected);
    std::vector<std::pair<double, double>> shown;
    for (const auto& point : view->shown)
        shown.emplace_back(point.first, point.second);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(view->rangeStart.value, 1);
    EXPECT_EQ(view->rangeEnd.value, 3);
    EXPECT_EQ(Buttons(), "0000");
    ASSERT_EQ(view->plot->curves.Count(), 1);
    EXPECT_EQ(view->plot->curves[0].style, 0);

    // The whole view fits the window.
    Show(view->getDefaultWidth(), view->getDefaultHeight());
    // Layout and painting have to be finished before the capture, since the pixel positions below
    // depend on the plot's final size.
    GuiTest::Settle();
    const GuiTest::Picture picture = GuiTest::Capture(view->plot);
    ASSERT_GT(picture.width, 0);
    const FXColor curve = FXRGB(0, 0, 170);
    for (const auto& [x, y] : expected) {
        SCOPED_TRACE(x);
        const int px = view->plot->axes.XPixel(x);
        const int py = view->plot->axes.YPixel(y);
        // The frame of the plot area, drawn last, covers a point on its edge
        // and the steep line's last pixels beside it.
        int hits = 0;
        // Searches the 5 by 5 pixels around the point and is content with one in the curve's
        // color.
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int cx = px + dx;
                const int cy = py + dy;
                // Points at the edge have neighbors outside the picture, so these are left out.
                // The mask drops the alpha byte and compares the color alone.
                if (cx >= 0 && cy >= 0 && cx < picture.width && cy < picture.height)
                    hits += (picture.At(cx, cy) & 0xffffff) == (curve & 0xffffff) ? 1 : 0;
            }
        }
        EXPECT_GT(hits, 0);
    }
}

// The level is the power of ten for the page size in cycles, and 150 cycles first fit on a page of
// 1000, level 3. That page shows everything, so only zooming in is possible.
TEST_F(SpectrumViews, LongSpectraZoomAndPage)
{
    view->SetSpectrum(SpectrumOf({{2, 1, 150}}));
    EXPECT_EQ(view->level, 3);
    EXPECT_EQ(view->maxLevel, 3);
    EXPECT_EQ(Buttons(), "1000");
    EXPECT_EQ(view->shown.Count(), 300);

    Command(LoadSpectrumView::ID_ZOOM_IN);
    // window and start count points, not cycles: 200 points are 100 cycles, hence the x range 0 to
    // 100.
    EXPECT_EQ(view->window, 200);
    EXPECT_EQ(view->shown.Count(), 200);
    EXPECT_EQ(XRange(), (std::pair<double, double>{0, 100}));
    EXPECT_EQ(Buttons(), "1101");
    Command(LoadSpectrumView::ID_ZOOM_IN);
    EXPECT_EQ(view->window, 20);
    // Pages of 10 cycles are the lowest level, so zooming in is now off.
    EXPECT_EQ(Buttons(), "0101");
    Command(LoadSpectrumView::ID_NEXT);
    // Next moves by one whole window, here 20 points, to cycles 11 to 20.
    EXPECT_EQ(view->start, 20);
    EXPECT_EQ(XRange(), (std::pair<double, double>{10, 20}));
    EXPECT_EQ(Buttons(), "0111");
    Command(LoadSpectrumView::ID_PREVIOUS);
    EXPECT_EQ(view->start, 0);

    // The page of cycles 131 to 140, zoomed out: the 100-cycle page holding it.
    view->start = 260;
    Command(LoadSpectrumView::ID_ZOOM_OUT);
    EXPECT_EQ(view->start, 200);
    EXPECT_EQ(XRange(), (std::pair<double, double>{100, 200}));
    // Points 200 to 299 are all that is left of the 300, so the page is half full. The axis still
    // spans the whole page, and Next is off.
    EXPECT_EQ(view->shown.Count(), 100);
    EXPECT_EQ(view->shown[0].first, 100.5);
    EXPECT_EQ(Buttons(), "1110");
    // The first page keeps the first display's x maximum.
    Command(LoadSpectrumView::ID_PREVIOUS);
    Command(LoadSpectrumView::ID_ZOOM_OUT);
    EXPECT_EQ(view->window, 2000);
    EXPECT_EQ(XRange(), (std::pair<double, double>{0, view->autoXMax}));
    // The full view ends its axis near the data's 150 cycles and not at the page's 1000.
    EXPECT_LT(view->autoXMax, 1000);
}

// The two ranges make 4 + 6 = 10 cycles, which is the upper limit for both ends.
TEST_F(SpectrumViews, AnExplicitRangeIsClampedAndSwapped)
{
    view->SetSpectrum(SpectrumOf({{2, 1, 4}, {5, -1, 6}}));
    view->rangeMode.Set(true);
    EXPECT_EQ(Buttons(), "0000");
    view->rangeStart.Set(7);
    view->rangeEnd.Set(3);
    // Cycles 3 to 7 are shown although the ends were given the wrong way round. The axis starts at
    // 2 because cycle 3 begins there, and five cycles give ten points.
    EXPECT_EQ(XRange(), (std::pair<double, double>{2, 7}));
    ASSERT_EQ(view->shown.Count(), 10);
    EXPECT_EQ(view->shown[0].first, 2.5);
    EXPECT_EQ(view->shown[9].first, 7.0);
    view->rangeEnd.Set(40);
    // The end is cut from 40 to 10, and the start is still the 7 that was typed: the swap before
    // applied to the display only and did not change the two fields.
    EXPECT_EQ(XRange(), (std::pair<double, double>{6, 10}));

    // Leaving range mode shows the page again with its buttons.
    view->SetSpectrum(SpectrumOf({{2, 1, 150}}));
    Command(LoadSpectrumView::ID_ZOOM_IN);
    view->rangeMode.Set(true);
    EXPECT_EQ(Buttons(), "0000");
    view->rangeMode.Set(false);
    EXPECT_EQ(Buttons(), "1101");
    // The page of 100 cycles chosen before range mode is kept, so its 200 points come back.
    EXPECT_EQ(view->shown.Count(), 200);
}

// A range repeated 10^8 times (and a spectrum past the int range) is drawn
// through a bounded number of points that keep the band's extremes, and its
// pages down to 10 cycles show every point.
TEST_F(SpectrumViews, HugeCountsAreDrawnThroughBoundedPoints)
{
    view->SetSpectrum(SpectrumOf({{100, 10, 100000000}}));
    EXPECT_EQ(view->Cycles(), 100000000);
    // The page must be larger than the cycle count: 10^8 cycles get level 9, a page of 10^9.
    EXPECT_EQ(view->level, 9);
    EXPECT_EQ(view->rangeEnd.value, 100000000);
    ASSERT_GT(view->shown.Count(), 0);
    EXPECT_LE(view->shown.Count(), LoadSpectrumView::kMaxDrawnPoints);
    EXPECT_EQ(view->shown[0].first, 0.5);
    // Index -1 is the last element. The last cycle's maximum has to survive the reduction, just
    // like the first point.
    EXPECT_EQ(view->shown[-1].first, 1e8);
    double low = 1e300, high = -1e300, x = 0;
    for (const auto& [px, py] : view->shown) {
        EXPECT_GT(px, x);   // in sequence order
        x = px;
        low = std::min(low, py);
        high = std::max(high, py);
    }
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 100);

    // Eight steps lead from level 9 down to level 1, pages of 10 cycles, where the 20 points are
    // shown unreduced.
    for (int zoom = 0; zoom < 8; ++zoom)
        Command(LoadSpectrumView::ID_ZOOM_IN);
    EXPECT_EQ(view->window, 20);
    EXPECT_EQ(view->shown.Count(), 20);
    view->rangeMode.Set(true);
    view->rangeStart.Set(99999998);
    // The end is cut to 10^8, which leaves cycles 99999998 to 100000000: three cycles, six points.
    // The first lies half a cycle before its number, at 99999997.5.
    view->rangeEnd.Set(200000000);
    ASSERT_EQ(view->shown.Count(), 6);
    EXPECT_EQ(view->shown[0], (LoadSpectrumView::Point{99999997.5, 10}));
    EXPECT_EQ(view->shown[5], (LoadSpectrumView::Point{1e8, 100}));

    // Past the int range, with a short run between the long ones that the
    // reduction must not drop.
    view->rangeMode.Set(false);
    // The single cycle in the middle is number 2000000001, so its minimum lies at 2000000000.5 and
    // its maximum at 2000000001. A double holds both exactly, so the points can be compared with
    // ==.
    view->SetSpectrum(SpectrumOf({{100, 10, 2000000000}, {500, -50, 1}, {50, 5, 2000000000}}));
    EXPECT_EQ(view->Cycles(), 4000000001LL);
    EXPECT_EQ(view->level, 10);
    EXPECT_LE(view->shown.Count(), LoadSpectrumView::kMaxDrawnPoints);
    bool peak = false, trough = false;
    for (const auto& point : view->shown) {
        peak = peak || point == LoadSpectrumView::Point{2000000001.0, 500};
        trough = trough || point == LoadSpectrumView::Point{2000000000.5, -50};
    }
    EXPECT_TRUE(peak);
    EXPECT_TRUE(trough);
    EXPECT_EQ(view->shown[-1].first, 4000000001.0);
    Command(LoadSpectrumView::ID_ZOOM_IN);
    EXPECT_EQ(view->window, 2000000000);
    Command(LoadSpectrumView::ID_NEXT);
    Command(LoadSpectrumView::ID_NEXT);
    Command(LoadSpectrumView::ID_NEXT);
    Command(LoadSpectrumView::ID_NEXT);
    // Four pages of 2000000000 points reach 8000000000, which needs 64 bits. Twice 4000000001
    // cycles make 8000000002 points, so this last page holds just two, and Next is off.
    EXPECT_EQ(view->start, 8000000000LL);
    ASSERT_EQ(view->shown.Count(), 2);
    EXPECT_EQ(view->shown[1].first, 4000000001.0);
    EXPECT_EQ(Buttons(), "1110");
}

// Five cycles fit on the smallest page of 10, so there is nothing to zoom or to page through.
TEST_F(SpectrumViews, FewOrNoCyclesLeaveTheZoomsOff)
{
    view->SetSpectrum(SpectrumOf({{2, 1, 5}}));
    EXPECT_EQ(Buttons(), "0000");
    view->SetSpectrum(LoadSpectrum());
    EXPECT_EQ(view->Cycles(), 0);
    EXPECT_EQ(Buttons(), "0000");
    EXPECT_EQ(view->plot->curves.Count(), 0);
    // Laying out and painting an empty plot has to work as well; there is nothing to check beyond
    // getting through it.
    Show();
    GuiTest::Settle();
}
