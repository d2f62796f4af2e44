/*
 * Drives the panel for a function given by points inside a real dialog box and checks how its
 * count, its cells, its file reader and its plot act on each other. The count leads: setting it
 * adds or drops table rows, and loading points or a file leaves it at the number of rows now open.
 * GetPoints reads the cells back, so the tests fill one side and compare the other. The wizard and
 * the plot run modal loops, so the answer to them is registered before the button that opens them
 * is pressed.
 */
#include "gui/dialogs/life/TableFuncPanel.h"

#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/dialogs/tests/loads/DataFileTestSupport.h"
#include "gui/dialogs/tests/loads/GrowthModTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/XYPlot.h"

#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace table_func_test {

using growth_mod_test::AsPoints;
using growth_mod_test::Points;

List<UPair<double>> MakePoints(const Points& points)
{
    List<UPair<double>> out;
    for (const auto& [x, y] : points)
        out.Append({x, y});
    return out;
}

// Loaded numbers come back padded on the left to twelve characters, so 500 has to be expected as
// nine blanks and three digits.
std::string Cell(FloatTable* table, int row, int column)
{
    return table->getItemText(row, column).text();
}

class TableFunc : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so this one has
        // to look before it uses the window.
        if (HasFatalFailure())
            return;
        Show();
    }

    // The panel inside a dialog box as the load interaction options show it.
    TableFuncPanel* InBox(Z3DDialogBox& box, const char* xLabel = "Temperature", const char* yLabel = "Yield stress")
    {
        // The panel has to be in the container before create() runs, because FOX creates the child
        // windows that exist at that moment.
        auto* panel = new TableFuncPanel(box.container, String(xLabel), String(yLabel));
        box.create();
        return panel;
    }
};

TEST_F(TableFunc, FewerThanTwoPointsOpenFiveRowsAndAnIncompleteTableBlocksAccept)
{
    Z3DDialogBox box(window, "Yield stress");
    TableFuncPanel* panel = InBox(box);
    EXPECT_STREQ(panel->table->getColumnText(0).text(), "Temperature");
    EXPECT_STREQ(panel->table->getColumnText(1).text(), "Yield stress");

    panel->SetPoints(List<UPair<double>>());
    EXPECT_EQ(panel->count.value, 5);
    EXPECT_EQ(panel->table->getNumRows(), 5);
    EXPECT_FALSE(growth_records::AcceptEnabled(box));

    // One point still opens five rows. Row 0 takes it, and the four empty rows below keep the
    // table incomplete.
    panel->SetPoints(MakePoints({{500.0, 350.0}}));
    EXPECT_EQ(panel->table->getNumRows(), 5);
    EXPECT_EQ(Cell(panel->table, 0, 0), "         500");
    EXPECT_EQ(Cell(panel->table, 0, 1), "         350");
    EXPECT_TRUE(Cell(panel->table, 1, 0).empty());
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_FALSE(growth_records::AcceptEnabled(box));

    // One value is a complete table of the lone point.
    panel->count.Set(1);
    // Cutting the four empty rows was enough, although SetPoints itself does not open a table of
    // one row.
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_TRUE(growth_records::AcceptEnabled(box));
    EXPECT_EQ(AsPoints(panel->GetPoints()), (Points{{500.0, 350.0}}));
}

TEST_F(TableFunc, RowsFollowTheNumberOfValuesAndTheDialogFitsThem)
{
    Z3DDialogBox box(window, "Yield stress");
    TableFuncPanel* panel = InBox(box);
    const Points seven{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}};
    panel->SetPoints(MakePoints(seven));
    EXPECT_EQ(panel->table->getNumRows(), 7);
    EXPECT_EQ(AsPoints(panel->GetPoints()), seven);
    // A height equal to the default height shows that the box was fitted to its seven rows,
    // without tying the test to a font size.
    EXPECT_EQ(box.getHeight(), box.getDefaultHeight());
    const int sevenHigh = box.getHeight();

    // Lowering drops the last rows, raising keeps the rest and adds empty ones.
    panel->count.Set(2);
    EXPECT_LT(box.getHeight(), sevenHigh);
    panel->count.Set(4);
    EXPECT_EQ(box.getHeight(), box.getDefaultHeight());
    // Row 1 survives the way from seven rows through two to four, while row 2 comes back empty
    // instead of with its old 3 and 30.
    EXPECT_EQ(Cell(panel->table, 1, 1), "          20");
    EXPECT_TRUE(Cell(panel->table, 2, 0).empty());
    EXPECT_FALSE(panel->IsComplete());
    // Empty cells and texts that are no number read 0; a negative count is no row.
    panel->table->setItemText(3, 0, "abc");
    EXPECT_EQ(AsPoints(panel->GetPoints()), (Points{{1, 10}, {2, 20}, {0, 0}, {0, 0}}));
    panel->count.Set(-3);
    EXPECT_EQ(panel->table->getNumRows(), 0);
    EXPECT_EQ(panel->GetPoints().Count(), 0);
}

TEST_F(TableFunc, AFileFillsTheTableAndAMissingValueReadsZero)
{
    Z3DDialogBox box(window, "Yield stress");
    TableFuncPanel* panel = InBox(box);
    const std::string path = loading_test::WriteFile("yield.txt", "100 400\n200 -999\n300 380\n");
    // The answers are queued first because the press below runs the wizard and comes back after it
    // has ended.
    loads_test::FinishDataWizard(path, "Data file");
    loading_test::Press(panel->readButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->count.value, 3);
    // The -999 of the second line arrives as 0. The line is not dropped, so the count stays 3 and
    // the point is {200, 0}.
    EXPECT_EQ(Cell(panel->table, 1, 1), "           0");
    EXPECT_EQ(AsPoints(panel->GetPoints()), (Points{{100, 400}, {200, 0}, {300, 380}}));
}

TEST_F(TableFunc, ThePlotIsTheYieldStressWhateverTheColumnTitles)
{
    Z3DDialogBox box(window, "Table");
    TableFuncPanel* panel = InBox(box, "Depth", "Load");
    // Two rows with only the first one typed: the plot has to cope with an incomplete table and
    // draws {10, 5} and {0, 0}.
    panel->count.Set(2);
    panel->table->setItemText(0, 0, "10");
    panel->table->setItemText(0, 1, "5");
    // An ASSERT that fails inside the callback leaves just the callback, so this flag is what
    // proves that it ran to its end.
    bool seen = false;
    GuiTest::AnswerModal([&seen](FXWindow* modal) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(modal)->getTitle().text(), "Yield stress");
        auto* view = loads_test::FindChild<TableFuncPlot>(modal);
        ASSERT_NE(view, nullptr);
        // The axis titles do not follow the columns, which are called Depth and Load here.
        EXPECT_EQ(std::string(view->plot->settings.xLabel.CStr()), "Temperature");
        EXPECT_EQ(std::string(view->plot->settings.yLabel.CStr()), "Yield stress");
        ASSERT_EQ(view->plot->curves.Count(), 1);
        const auto& points = view->plot->curves[0].points;
        ASSERT_EQ(points.Count(), 2);
        // The empty row is drawn at 0.
        EXPECT_EQ(points[0].first, 10.0);
        EXPECT_EQ(points[0].second, 5.0);
        EXPECT_EQ(points[1].first, 0.0);
        EXPECT_EQ(points[1].second, 0.0);
        seen = true;
        loading_test::Press(static_cast<Z3DPopupFrame*>(modal)->dismissButton);
    });
    loading_test::Press(panel->plotButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(seen);
    EXPECT_EQ(panel->count.value, 2);
}

TEST_F(TableFunc, AFileWithoutDataLinesFinishesWithNoValues)
{
    Z3DDialogBox box(window, "Yield stress");
    TableFuncPanel* panel = InBox(box);
    // Two points are loaded first, so that a count of 0 at the end shows the blank file replaced
    // them rather than left the table alone.
    panel->SetPoints(MakePoints({{100.0, 400.0}, {200.0, 380.0}}));
    // The column page has nothing to assign; Finish must still end the wizard.
    loads_test::FinishDataWizard(loading_test::WriteFile("blank.txt", "\n   \n\t\n"), "Data file");
    loading_test::Press(panel->readButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->count.value, 0);
    EXPECT_EQ(panel->table->getNumRows(), 0);
    EXPECT_EQ(panel->GetPoints().Count(), 0);
}

} // namespace table_func_test
