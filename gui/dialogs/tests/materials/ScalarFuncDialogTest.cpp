/*
 * Checks an observable curve of points, the table and plot widgets that follow it, and a dialog
 * that edits a list of values as such a curve. An edit in a cell changes the function, the
 * function notifies its observers, and these rebuild what they show, so the tests edit at one end
 * and compare at the other. The widgets and dialogs are given the address of the function, which
 * has to outlive them. Modal boxes are answered by callbacks registered before the box opens.
 */
#include "gui/dialogs/materials/ScalarFuncDialog.h"

#include "gui/dialogs/tests/materials/FunctionEditorTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::String;
using ZTools::UPair;
using function_editor_test::EditCell;

// A named namespace: the test files are compiled together.
namespace scalar_func_test {

using Points = std::vector<std::pair<double, double>>;

// Copies the points in their stored order, so that one comparison covers order, count and values.
Points FunctionPoints(const ObsInterpFunc& function)
{
    Points out;
    for (const auto& point : function.function.Points())
        out.emplace_back(point.first, point.second);
    return out;
}

// Reads the first curve only, and needs the plot to have one.
Points PlotCurve(const Z3DMXYPlot* plot)
{
    Points out;
    for (const auto& point : plot->curves[0].points)
        out.emplace_back(point.first, point.second);
    return out;
}

// Reads the shown texts of all rows, including the empty entry row at the end: two points give
// three strings.
std::vector<std::string> Column(FXTable* table, int column)
{
    std::vector<std::string> out;
    for (int r = 0; r < table->getNumRows(); ++r)
        out.emplace_back(table->getItemText(r, column).text());
    return out;
}

// Records every notification as a short text.
class Recorder : public InterpFuncObserver {
public:
    void PointChanged(ObsInterpFunc*, int index, const UPair<double>& p) override
    {
        Log("changed " + std::to_string(index) + " " + Text(p));
    }
    void PointAdded(ObsInterpFunc*, const UPair<double>& p) override { Log("added " + Text(p)); }
    void BeginUpdate(ObsInterpFunc*) override { Log("begin"); }
    void EndUpdate(ObsInterpFunc*) override { Log("end"); }
    std::vector<std::string> log;

private:
    // Streams with the default format, which drops trailing zeros; that is why the expected logs
    // read "2,20" and not "2.000000,20.000000".
    static std::string Text(const UPair<double>& p)
    {
        std::ostringstream out;
        out << p.first << "," << p.second;
        return out.str();
    }
    void Log(const std::string& line) { log.push_back(line); }
};

TEST(ObsInterpFunc, AddAndSetPointNotifyAsTheyChangeTheCurve)
{
    ObsInterpFunc function;
    Recorder recorder;
    function.AddObserver(&recorder);
    function.AddPoint({2, 20});
    function.AddPoint({1, 10});
    // x = 2 exists already, so no point is added: its y is replaced and reported as a change at
    // index 1, its place after the points were sorted to 1, 2.
    function.AddPoint({2, 25});
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"added 2,20", "added 1,10", "changed 1 2,25"}));
    EXPECT_EQ(FunctionPoints(function), (Points{{1, 10}, {2, 25}}));

    // The same x changes y only; a moved x re-sorts inside one bracket.
    recorder.log.clear();
    function.SetPoint(0, {1, 11});
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"changed 0 1,11"}));
    recorder.log.clear();
    // Starts from (1,11), (2,25). The new point is announced before the bracket opens; inside it
    // come the places whose content differs, index 0 now holding (2,25) and index 1 (3,30). An
    // observer thus gets an addition although the count ends up unchanged.
    function.SetPoint(0, {3, 30});
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"added 3,30", "begin", "changed 0 2,25", "changed 1 3,30",
                                                       "end"}));
    EXPECT_EQ(FunctionPoints(function), (Points{{2, 25}, {3, 30}}));

    // A moved x equal to another point's merges, the edited point's y surviving.
    function.SetPoint(1, {2, 7});
    // Moving (3,30) to x = 2 meets (2,25): one point remains, with the y of the edit, so indices
    // held from before the call may no longer exist.
    EXPECT_EQ(FunctionPoints(function), (Points{{2, 7}}));

    function.RemoveObserver(&recorder);
    recorder.log.clear();
    function.AddPoint({9, 9});
    EXPECT_TRUE(recorder.log.empty());
}

// Puts a table and a plot on the same function, so that an edit in the one can be checked in the
// other.
class ObservingWidgets : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Added before the widgets exist: they must take their first content from the function
        // itself, not from a notification.
        function.AddPoint({1, 10});
        function.AddPoint({3, 30});
        table = new Z3DObsgInterpFuncTbl(window, &function, String("x"), String("y"));
        Z3DMXYPlot::Settings settings;
        plot = new Z3DObsgInterpFuncPlot(window, &function, settings, 0, 0, 0, 200, 150);
        Show();
    }
    void TearDown() override
    {
        // The widgets are deleted while both the function and the window still exist. The
        // function, being a member, is destroyed only after the teardown.
        delete table;
        delete plot;
        GuiFixture::TearDown();
    }
    ObsInterpFunc function;
    Z3DObsgInterpFuncTbl* table = nullptr;
    Z3DObsgInterpFuncPlot* plot = nullptr;
};

// Follows the row below the last point, in which a new point is typed one cell at a time.
TEST_F(ObservingWidgets, TheEntryRowAddsAPointAndRowsFollowTheSortedPoints)
{
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"1", "3", ""}));
    // y first, then x; the new x lies between the others.
    EditCell(table, 2, 1, "20");
    // Half a point is only remembered: the state is 2 with y alone typed, the function keeps its
    // two points, and the state returns to 0 once x completes the pair.
    EXPECT_EQ(table->entryState, 2);
    EXPECT_EQ(FunctionPoints(function).size(), 2u);
    EditCell(table, 2, 0, "2");
    EXPECT_EQ(FunctionPoints(function), (Points{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"1", "2", "3", ""}));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"10", "20", "30", ""}));
    EXPECT_EQ(table->entryState, 0);
    // The cursor moves on to the new entry row, row 3 below three points, ready for the next one.
    EXPECT_EQ(table->getCurrentRow(), 3);
    EXPECT_EQ(PlotCurve(plot), FunctionPoints(function));

    // An existing x replaces its y and empties the entry row.
    EditCell(table, 3, 0, "3");
    EditCell(table, 3, 1, "33");
    EXPECT_EQ(FunctionPoints(function), (Points{{1, 10}, {2, 20}, {3, 33}}));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"10", "20", "33", ""}));
    // Three points and the entry row: replacing a y adds no row.
    EXPECT_EQ(table->getNumRows(), 4);

    // Editing a listed x moves the point; the rows show the new order.
    EditCell(table, 0, 0, "5");
    // The point (1,10) becomes (5,10) and moves from row 0 to row 2, taking its y along. A row
    // number is therefore no lasting name for a point.
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"2", "3", "5", ""}));
    EXPECT_EQ(Column(table, 1), (std::vector<std::string>{"20", "33", "10", ""}));
    EXPECT_EQ(PlotCurve(plot), FunctionPoints(function));
}

// Between begin and end the widgets keep showing the two old points, then take both additions at
// once. A begin without its end would leave them out of date.
TEST_F(ObservingWidgets, AnUpdateBracketHoldsTheWidgetsUntilItsEnd)
{
    function.NotifyBeginUpdate();
    function.AddPoint({0, 5});
    function.AddPoint({4, 40});
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"1", "3", ""}));
    EXPECT_EQ(PlotCurve(plot), (Points{{1, 10}, {3, 30}}));
    function.NotifyEndUpdate();
    EXPECT_EQ(Column(table, 0), (std::vector<std::string>{"0", "1", "3", "4", ""}));
    EXPECT_EQ(PlotCurve(plot), FunctionPoints(function));
}

TEST_F(ObservingWidgets, ATableOfTwoVariablesStoresEditsAndPlotsOneCurvePerColumn)
{
    ObsInterpTable values;
    values.table.xValues = {0.0, 1.0};
    values.table.yValues = {10.0, 20.0};
    // Cells are addressed as row, then column. The two left unset read as 0, as the check on cell
    // (0, 1) shows.
    values.table.zValues.Set({0, 0}, 1.0);
    values.table.zValues.Set({1, 1}, 4.0);
    auto* grid = new Z3DObsgInterpTableTbl(window, &values, String("x \\ y"));
    auto* curves = new Z3DObsgInterpTablePlot(window, &values, Z3DMXYPlot::Settings(), 0, 0, 0, 200, 150);
    // The window was already created in SetUp, and FOX does not create children added later on its
    // own, so both are created here and the layout is computed again.
    grid->create();
    curves->create();
    window->recalc();
    GuiTest::Settle();
    EXPECT_STREQ(grid->getColumnText(1).text(), "20");
    EXPECT_STREQ(grid->getItemText(0, 1).text(), "0");
    ASSERT_EQ(curves->curves.Count(), 2);

    EditCell(grid, 0, 1, "2.5");
    EXPECT_EQ(values.Cell(0, 1), 2.5);
    // Each y value has its own curve, with the x values along it: column 1 is curve 1 and row 0
    // its first point. The second point keeps the 4 set at (1, 1).
    EXPECT_EQ(curves->curves[1].points[0].second, 2.5);
    EXPECT_EQ(curves->curves[1].points[1].second, 4.0);
    // The widgets are children of the window and would outlive the local table they observe, so
    // they are deleted before it goes out of scope. The count afterwards shows that their
    // destructors sign off.
    delete grid;
    delete curves;
    EXPECT_TRUE(values.observers.Count() == 0);
}

class ScalarDialog : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        Show();
    }
    // Builds the dialog without running it, which is enough to edit its table. Points must be
    // added to the function first, as their number decides whether the dialog opens for editing.
    std::unique_ptr<Z3DScalarFunc> Make(bool withPlot = true)
    {
        auto dialog = std::make_unique<Z3DScalarFunc>(&function, window, String("Stress"), String("values"),
                                                      String("Values"), withPlot);
        dialog->create();
        return dialog;
    }
    // Runs the dialog; `inside` acts in it; the dialog's result.
    bool Run(Z3DScalarFunc& dialog, std::function<void()> inside)
    {
        // Registered first, since execute blocks until the dialog closes. For the same reason the
        // callback has to close the dialog itself.
        GuiTest::AnswerModal([inside](FXWindow*) { inside(); });
        const bool accepted = dialog.execute(PLACEMENT_OWNER) != 0;
        EXPECT_TRUE(GuiTest::ModalAnswered());
        return accepted;
    }
    ObsInterpFunc function;
};

// Here a point is a value with its position as x: the row typed after (0,4) becomes (1,7.5). The
// row labels count from 1, so this row is labelled 2.
TEST_F(ScalarDialog, TheEntryRowAppendsTheNextValue)
{
    function.AddPoint({0, 4});
    auto dialog = Make();
    EXPECT_TRUE(dialog->editable);
    EXPECT_TRUE(dialog->table->isEnabled());
    EditCell(dialog->table, 1, 0, "7.5");
    EXPECT_EQ(FunctionPoints(function), (Points{{0, 4}, {1, 7.5}}));
    EXPECT_EQ(Column(dialog->table, 0), (std::vector<std::string>{"4", "7.5", ""}));
    EXPECT_STREQ(dialog->table->getRowText(1).text(), "2");
    EXPECT_EQ(dialog->table->getCurrentRow(), 2);
    EXPECT_EQ(dialog->PlotPoints().Count(), 2);
    EXPECT_TRUE(dialog->monitor->changed);

    // Two points or more open read-only.
    auto second = Make(false);
    // The function now has two points, so a second dialog on it opens locked, with its cells in
    // grey.
    EXPECT_FALSE(second->editable);
    EXPECT_FALSE(second->table->isEnabled());
    EXPECT_EQ(second->table->getCellColor(0, 0), FXRGB(240, 240, 240));
}

TEST_F(ScalarDialog, AReadFileLocksTheTableAndAcceptAsksToSave)
{
    const std::string path = loading_test::WriteFile("values.txt", "1.5\n2 3\n4 5 6\n");
    auto dialog = Make();
    std::string question;
    const bool accepted = Run(*dialog, [&]() {
        // A modal box inside a modal dialog: this answer is for the file box and must be in place
        // before the open command below brings it up.
        GuiTest::AnswerModal([path](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
            loading_test::ChooseFile(browser, path);
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
        dialog->handle(nullptr, FXSEL(SEL_COMMAND, Z3DScalarFunc::ID_OPEN), nullptr);
        // The x values count the lines from 0. A line with one number gives that number, a line
        // with two the second (3 from "2 3"), and the line with three gives 0.
        EXPECT_EQ(FunctionPoints(function), (Points{{0, 1.5}, {1, 3}, {2, 0}}));
        EXPECT_EQ(Column(dialog->table, 0), (std::vector<std::string>{"1.5", "3", "0", ""}));
        EXPECT_FALSE(dialog->editable);
        EXPECT_FALSE(dialog->table->isEnabled());
        EXPECT_TRUE(dialog->monitor->changed);
        // "No" saves nothing and closes accepted.
        GuiTest::AnswerModal([&question](FXWindow* box) {
            question = static_cast<FXTopWindow*>(box)->getTitle().text();
            box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
        });
        // The data has changed since it was read, so accepting asks first. The button's own
        // selector is sent, so the test does not depend on which id the dialog gave it.
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, dialog->acceptButton->getSelector()), nullptr);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(question, "Save File");

    // The edit switch opens the table again.
    dialog->handle(nullptr, FXSEL(SEL_COMMAND, Z3DScalarFunc::ID_TOGGLE_EDIT), nullptr);
    EXPECT_TRUE(dialog->table->isEnabled());
    EXPECT_EQ(dialog->table->getCellColor(1, 0), FXRGB(255, 255, 255));
}

TEST_F(ScalarDialog, SaveWritesOneValuePerLineAndUnchangedDataClosesWithoutAQuestion)
{
    function.AddPoint({0, 1});
    function.AddPoint({1, 2.5e-7});
    auto dialog = Make();
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
        browser->fileName.Set(String("out.txt"));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    // Saving works although two points open the dialog locked. The call returns after the file box
    // has closed, so the file can be read next.
    dialog->handle(nullptr, FXSEL(SEL_COMMAND, Z3DScalarFunc::ID_SAVE), nullptr);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    std::ifstream in(GuiTest::HomeDirectory() + "/out.txt");
    std::ostringstream text;
    text << in.rdbuf();
    // Only the y values are written, without their positions, and small ones in exponent form:
    // 2.5e-7 becomes "2.5e-07".
    EXPECT_EQ(text.str(), "1\n2.5e-07\n");
    EXPECT_FALSE(dialog->monitor->changed);

    const bool accepted = Run(*dialog, [&]() {
        // With the changed flag clear, accepting closes at once; no answer is registered for a
        // question here.
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, dialog->acceptButton->getSelector()), nullptr);
    });
    EXPECT_TRUE(accepted);
}

} // namespace scalar_func_test
