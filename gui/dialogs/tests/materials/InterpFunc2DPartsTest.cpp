/*
 * Tests the selector, table, plot and change monitor of the curve family editor without the dialog
 * around them. The parts share one function, and the selector, table and plot also share the
 * current curve's index, so an edit or choice in one must show in the others. Tests put points
 * into the function, call Build, then act through cells or list clicks and compare the function
 * with the parts.
 */
#include "gui/dialogs/materials/InterpFunc2DParts.h"

#include "gui/dialogs/tests/materials/FunctionEditorTestSupport.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::String;
using function_editor_test::EditCell;

// A named namespace: the test files are compiled together.
namespace func2d_parts_test {

using Points = std::vector<std::pair<double, double>>;

// Copies one curve's points in stored order, so a comparison also checks that x stays sorted.
Points CurvePointsOf(const ObsInterpFunc2D& function, int curve)
{
    Points out;
    for (const auto& point : function.function.Curves()[curve].Points())
        out.emplace_back(point.first, point.second);
    return out;
}

std::vector<std::string> Items(FXComboBox* combo)
{
    std::vector<std::string> out;
    for (int k = 0; k < combo->getNumItems(); ++k)
        out.emplace_back(combo->getItem(k).text());
    return out;
}

// The x cells from top to bottom. The entry row comes last and reads as an empty string.
std::vector<std::string> XColumn(FXTable* table)
{
    std::vector<std::string> out;
    for (int r = 0; r < table->getNumRows(); ++r)
        out.emplace_back(table->getItemText(r, 0).text());
    return out;
}

// Owns the shared values and the parts that point to them. Build is separate from SetUp so that a
// test can set up curves and the current index before the parts first read them.
class Func2DParts : public GuiTest::GuiFixture {
protected:
    void Build()
    {
        combo = new Z3DObsgInterpFunc2DCombo(window, &function, &current, &editable, String("R"), 15);
        table = new Z3DObsgInterpFunc2DTbl(window, &function, &current, String("dK"), String("R"), String("da/dN"));
        plot = new Z3DObsgInterpFunc2DPlot(window, &function, &current, String("dK"), String("da/dN"),
                                           String("rate"), 0, 0, 0, 200, 150);
        monitor = std::make_unique<Z3DObsgInterpFunc2DMonitor>(&function);
        Show();
    }
    // The parts go first, while the window and the values they point to still exist.
    void TearDown() override
    {
        monitor.reset();
        delete combo;
        delete table;
        delete plot;
        GuiFixture::TearDown();
    }
    void Click(int index)
    {
        // Sends the message a click in the drop-down list gives, with the item's index packed into
        // the data pointer.
        combo->handle(nullptr, FXSEL(SEL_CLICKED, FXComboBox::ID_LIST), reinterpret_cast<void*>(FXival(index)));
    }
    ObsInterpFunc2D function;
    ZTools::ObsValue<int> current{0};
    ZTools::ObsValue<bool> editable{true};
    Z3DObsgInterpFunc2DCombo* combo = nullptr;
    Z3DObsgInterpFunc2DTbl* table = nullptr;
    Z3DObsgInterpFunc2DPlot* plot = nullptr;
    std::unique_ptr<Z3DObsgInterpFunc2DMonitor> monitor;
};

TEST_F(Func2DParts, WithoutCurvesOnlyTheAddItemAndAnEntryRowThatTakesNoInput)
{
    Build();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"Add new R ..."}));
    EXPECT_EQ(table->getNumRows(), 1);
    EXPECT_EQ(plot->curves.Count(), 0);
    // No curve holds the key a point would need: the input is dropped.
    EditCell(table, 0, 0, "1");
    EditCell(table, 0, 1, "2");
    EXPECT_EQ(function.function.Curves().Count(), 0);
    EXPECT_STREQ(table->getItemText(0, 0).text(), "");

    // Switching editing off removes the add item, and with no curves nothing is left in the list;
    // switching it on brings the item back.
    editable.Set(false);
    EXPECT_TRUE(Items(combo).empty());
    editable.Set(true);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"Add new R ..."}));
}

TEST_F(Func2DParts, EditsGoToTheCurrentCurveAndEveryPartRebuilds)
{
    function.function.AddPoint(1, 0.1, 10);
    function.function.AddPoint(3, 0.1, 30);
    function.function.AddPoint(5, 0.5, 50);
    Build();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"R = 0.1", "R = 0.5", "Add new R ..."}));
    EXPECT_EQ(XColumn(table), (std::vector<std::string>{"1", "3", ""}));
    EXPECT_EQ(plot->curves.Count(), 2);

    // y first, then x: one point, in x order.
    EditCell(table, 2, 1, "20");
    // Row 2 is the entry row below the two points. The y typed first has to wait there until x
    // completes the point, which then sorts in between 1 and 3.
    EditCell(table, 2, 0, "2");
    EXPECT_EQ(CurvePointsOf(function, 0), (Points{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(XColumn(table), (std::vector<std::string>{"1", "2", "3", ""}));
    EXPECT_TRUE(monitor->changed);
    // The first rebuild drops the three dots of the add item.
    EXPECT_EQ(Items(combo).back(), "Add new R");

    // An existing x only replaces its y and empties the entry row.
    EditCell(table, 3, 0, "3");
    // Row 3 is now the entry row. As x = 3 exists, its y turns from 30 into 33 and no row is
    // added: three points and the entry row make four.
    EditCell(table, 3, 1, "33");
    EXPECT_EQ(CurvePointsOf(function, 0), (Points{{1, 10}, {2, 20}, {3, 33}}));
    EXPECT_EQ(table->getNumRows(), 4);

    // A listed x moves its point; onto another point's x it merges.
    EditCell(table, 0, 0, "4");
    // Moving x from 1 to 4 carries the y of 10 along and re-sorts, so row 0 now shows the point at
    // 2.
    EXPECT_EQ(CurvePointsOf(function, 0), (Points{{2, 20}, {3, 33}, {4, 10}}));
    EditCell(table, 0, 0, "3");
    // The point moved from 2 to 3 keeps its y of 20 and replaces the 33 that stood there, leaving
    // two points.
    EXPECT_EQ(CurvePointsOf(function, 0), (Points{{3, 20}, {4, 10}}));
    EXPECT_EQ(table->getNumRows(), 3);

    // Choosing the other curve refills the table; the plot keeps both.
    Click(1);
    EXPECT_EQ(current.value, 1);
    EXPECT_EQ(XColumn(table), (std::vector<std::string>{"5", ""}));
    EXPECT_EQ(plot->curves.Count(), 2);
    EXPECT_EQ(plot->curves[1].points.Count(), 1);
}

TEST_F(Func2DParts, TheCurrentCurveStaysInRangeWhenCurvesGo)
{
    function.function.AddPoint(1, 0.1, 10);
    function.function.AddPoint(2, 0.5, 20);
    function.function.AddPoint(3, 0.9, 30);
    // Index 2 is the last of three curves. It is set before Build, so the parts start on that
    // curve.
    current.value = 2;
    Build();
    EXPECT_EQ(XColumn(table), (std::vector<std::string>{"3", ""}));
    // Clearing and refilling form one update. Afterwards a single curve is left, so index 2 would
    // point past the end and must fall back to 0.
    function.BeginUpdate();
    function.ClearCurves();
    function.function.AddPoint(7, 0.2, 70);
    function.NotifyAll();
    function.EndUpdate();
    EXPECT_EQ(current.value, 0);
    EXPECT_EQ(XColumn(table), (std::vector<std::string>{"7", ""}));
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"R = 0.2", "Add new R"}));
}

TEST_F(Func2DParts, ACancelledNewKeyChangesNothingAndALongLabelIsCut)
{
    function.function.AddPoint(1, 0.1, 10);
    Build();
    // The replacement goes into the same member, so TearDown deletes the new selector and not the
    // old one.
    delete combo;
    const std::string longLabel(30, 'k');
    combo = new Z3DObsgInterpFunc2DCombo(window, &function, &current, &editable, String(longLabel.c_str()), 15);
    // The window is already shown, so a selector added now has to be created explicitly.
    combo->create();
    std::string caption;
    GuiTest::AnswerModal([&caption](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // The last item is the one for adding a curve; choosing it opens the prompt that the answer
    // above cancels.
    Click(combo->getNumItems() - 1);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Enter the new " + std::string(26, 'k') + " value");
    // After the cancel the selector must return to the curve shown before instead of staying on
    // the add item.
    EXPECT_EQ(combo->getCurrentItem(), 0);
    EXPECT_EQ(function.function.Curves().Count(), 1);
    // Forces a rebuild, to check that the items use the same label cut from 30 to 26 characters as
    // the prompt's title.
    function.NotifyAll();
    EXPECT_EQ(Items(combo).front(), std::string(26, 'k') + " = 0.1");
}

} // namespace func2d_parts_test
