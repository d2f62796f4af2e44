/*
 * Drives the scatter data editor through its table cells, command messages and modal dialogs, then
 * checks the data, the table, the plot and the fit state. The dialog edits the fixture's own data
 * object in place, so each change can be read back there at once. A modal dialog blocks its
 * caller, so its answer is queued before the command that opens it. Curve 0 of the plot holds the
 * data and curve 1 the latest fit, whose numbers stand in FitFamily, FitForm and FitCoefficients.
 */
#include "gui/dialogs/materials/ScatterFuncDialog.h"

#include "gui/dialogs/tests/materials/FunctionEditorTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::String;
using function_editor_test::EditCell;

// A named namespace: the test files are compiled together.
namespace scatter_func_test {

using Points = std::vector<std::pair<double, double>>;

// Plain pairs let the data, a plotted curve and a literal be compared with one EXPECT_EQ, exactly
// and in order.
Points DataPoints(const ObsScatterFunc& data)
{
    Points out;
    for (const auto& point : data.points)
        out.emplace_back(point.first, point.second);
    return out;
}

// The index is used as given, so the curve must exist: curve 1 is there only after a fit has been
// drawn.
Points CurveOf(const Z3DMXYPlot* plot, int curve)
{
    Points out;
    for (const auto& point : plot->curves[curve].points)
        out.emplace_back(point.first, point.second);
    return out;
}

// Reads the blank entry row below the points as well, which is why the expected lists end in an
// empty string.
std::vector<std::string> TableColumn(FXTable* table, int column)
{
    std::vector<std::string> out;
    for (int r = 0; r < table->getNumRows(); ++r)
        out.emplace_back(table->getItemText(r, column).text());
    return out;
}

// Answers the next open (or save) dialog with the file in the test's home.
void AnswerWithFile(const std::string& name, bool opening = false)
{
    // The answer runs only when a dialog opens, after this function has returned, so name and
    // opening are captured by copy.
    GuiTest::AnswerModal([name, opening](FXWindow* modal) {
        // The casts are unchecked: the next modal window has to be a dialog box holding a file
        // panel, not a message box.
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        if (opening) {
            loading_test::ChooseFile(browser, GuiTest::HomeDirectory() + "/" + name);
        } else {
            // Here path takes the directory alone and fileName the name, while the opening branch
            // passes one joined path.
            browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
            browser->fileName.Set(String(name.c_str()));
        }
        // Sends the box the accept button's command, as a click would; without it the modal loop
        // would go on waiting.
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

class ScatterEditor : public GuiTest::GuiFixture {
protected:
    // The base set-up comes first, because Show and the dialogs from Make work with its window.
    void SetUp() override
    {
        GuiFixture::SetUp();
        Show();
    }
    std::unique_ptr<Z3DScatterFunc> Make()
    {
        auto dialog = std::make_unique<Z3DScatterFunc>(&data, window, String("cycles"), String("parameter"),
                                                       String("data"), String("Scatter"));
        dialog->create();
        return dialog;
    }
    // The sender is null, so the id alone selects the form to fit.
    void Fit(Z3DScatterFunc& dialog, int id)
    {
        dialog.handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr);
    }
    void Add(std::initializer_list<std::pair<double, double>> points)
    {
        for (const auto& point : points)
            data.Append({point.first, point.second});
    }
    // A fixture member outlives the dialogs, which are locals of the test bodies and keep its
    // address.
    ObsScatterFunc data;
};

// With a single point the table is still editable. A value typed in the entry row waits there
// until its partner is given, and only the complete pair reaches the data.
TEST_F(ScatterEditor, TheEntryRowAppendsInTypedOrderAndAListedXChangesInPlace)
{
    Add({{5, 50}});
    auto dialog = Make();
    EXPECT_TRUE(dialog->editable);
    // y first, then an x below the listed one: appended at the end all the same.
    EditCell(dialog->table, 1, 1, "10");
    // State 2 means y is given and x is still open; nothing has been appended yet.
    EXPECT_EQ(dialog->table->entryState, 2);
    EditCell(dialog->table, 1, 0, "1");
    EXPECT_EQ(DataPoints(data), (Points{{5, 50}, {1, 10}}));
    EXPECT_EQ(TableColumn(dialog->table, 0), (std::vector<std::string>{"5", "1", ""}));
    // The cursor lands on the new entry row, index 2 after two points, ready for the next pair.
    EXPECT_EQ(dialog->table->getCurrentRow(), 2);
    EXPECT_EQ(CurveOf(dialog->plot, 0), DataPoints(data));
    EXPECT_EQ(dialog->plot->curves[0].style, 2);

    // Changing x from 5 to 7 keeps y at 50 and keeps the row first, although 7 is now greater than
    // the 1 below it: the points are not sorted.
    EditCell(dialog->table, 0, 0, "7");
    EXPECT_EQ(DataPoints(data), (Points{{7, 50}, {1, 10}}));
    EXPECT_EQ(TableColumn(dialog->table, 0), (std::vector<std::string>{"7", "1", ""}));
    EXPECT_TRUE(dialog->monitor->changed);

    // Two points or more open read-only.
    auto second = Make();
    EXPECT_FALSE(second->editable);
    EXPECT_FALSE(second->table->isEnabled());
    EXPECT_EQ(second->table->getCellColor(1, 1), FXRGB(240, 240, 240));
}

// The heading line gives no point, "-0 0" adds none beside the listed 0 0, and "3,4" gives x 3
// with y 0, because the comma ends the number and does not separate columns.
TEST_F(ScatterEditor, OpenSkipsHeadingsLocksAndAcceptAsksToSave)
{
    loading_test::WriteFile("scatter.txt", "x y\n1 2\n0 0\n-0 0\n3,4\n");
    auto dialog = Make();
    std::string question;
    // This answer runs inside the editor's own modal loop, started by execute below. Every further
    // dialog is opened from here and gets its answer queued just before. Capturing by reference
    // works because execute returns before the locals go.
    GuiTest::AnswerModal([&](FXWindow*) {
        AnswerWithFile("scatter.txt", true);
        dialog->handle(nullptr, FXSEL(SEL_COMMAND, Z3DScatterFunc::ID_OPEN), nullptr);
        EXPECT_EQ(DataPoints(data), (Points{{1, 2}, {0, 0}, {3, 0}}));
        EXPECT_EQ(TableColumn(dialog->table, 1), (std::vector<std::string>{"2", "0", "0", ""}));
        EXPECT_FALSE(dialog->editable);
        EXPECT_FALSE(dialog->table->isEnabled());
        // "Yes" saves through the save dialog, then the editor closes accepted.
        GuiTest::AnswerModal([&question](FXWindow* box) {
            question = static_cast<FXTopWindow*>(box)->getTitle().text();
            // Queued before Yes is clicked, since the save dialog follows from that click.
            AnswerWithFile("saved.txt");
            box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_YES), nullptr);
        });
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, dialog->acceptButton->getSelector()), nullptr);
    });
    EXPECT_TRUE(dialog->execute(PLACEMENT_OWNER));
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(question, "Save File");
    std::ifstream in(GuiTest::HomeDirectory() + "/saved.txt");
    std::ostringstream text;
    text << in.rdbuf();
    // One point per line, separated by a blank and without a heading; the last line holds the 3 0
    // that was loaded, not the file's "3,4".
    EXPECT_EQ(text.str(), "1 2\n0 0\n3 0\n");
}

// The points lie on y = 1 + 2x, so a = 1 and b = 2: the coefficients are stored from the lowest
// power up.
TEST_F(ScatterEditor, PolynomialFitsGiveTheirCoefficientsAndLegend)
{
    Add({{1, 3}, {2, 5}, {3, 7}});
    auto dialog = Make();
    Fit(*dialog, Z3DScatterFunc::ID_FIT_LINEAR);
    EXPECT_EQ(dialog->FitFamily, 0);
    EXPECT_EQ(dialog->FitForm, 0);
    ASSERT_EQ(dialog->FitCoefficientCount, 2);
    EXPECT_NEAR(dialog->FitCoefficients[0], 1.0, 1e-12);
    EXPECT_NEAR(dialog->FitCoefficients[1], 2.0, 1e-12);
    ASSERT_EQ(dialog->plot->curves.Count(), 2);
    EXPECT_STREQ(dialog->plot->curves[1].name.CStr(), "$y = a + bx \\colon \\ {\\rm coeff} = 1.000$");
    const Points samples = CurveOf(dialog->plot, 1);
    ASSERT_GE(samples.size(), 100u);
    EXPECT_DOUBLE_EQ(samples.front().first, 1.0);
    // The sampling may stop up to one step short of x = 3, hence the wide tolerance. The y check
    // uses the sample's own x and can stay tight.
    EXPECT_NEAR(samples.back().first, 3.0, 0.03);
    EXPECT_NEAR(samples.back().second, 2.0 * samples.back().first + 1.0, 1e-9);

    // A second fit replaces the first's coefficients and count.
    data.Append({4, 9});
    data.Append({5, 11});
    // A cubic has four coefficients, more than the first three points could fix. The two points
    // appended after Make are used because the fit reads the data when the command runs.
    Fit(*dialog, Z3DScatterFunc::ID_FIT_CUBIC);
    EXPECT_EQ(dialog->FitForm, 2);
    EXPECT_EQ(dialog->FitCoefficientCount, 4);
    EXPECT_EQ(dialog->plot->curves.Count(), 2);
}

TEST_F(ScatterEditor, NonlinearFitsRecoverExactDataAndFailWithoutEnoughPoints)
{
    for (double x : {1.0, 2.0, 4.0, 8.0, 16.0})
        data.Append({x, 3.0 * std::pow(x, 1.5)});
    auto dialog = Make();
    Fit(*dialog, Z3DScatterFunc::ID_FIT_POWER);
    // Form 0 is the power law in family 1 but the line in family 0, so a form means something only
    // together with its family.
    EXPECT_EQ(dialog->FitFamily, 1);
    EXPECT_EQ(dialog->FitForm, 0);
    ASSERT_EQ(dialog->FitCoefficientCount, 2);
    EXPECT_NEAR(dialog->FitCoefficients[0], 3.0, 1e-6);
    EXPECT_NEAR(dialog->FitCoefficients[1], 1.5, 1e-6);
    EXPECT_STREQ(dialog->plot->curves[1].name.CStr(), "$y = ax^b \\colon \\ {\\rm coeff} = 1.000$");

    // One point cannot fix two parameters: the error label, no fitted curve,
    // and Refit does nothing until a form is chosen again.
    ObsScatterFunc single;
    single.Append({2, 5});
    Z3DScatterFunc one(&single, window, String("x"), String("y"), String("data"), String("One"));
    one.create();
    Fit(one, Z3DScatterFunc::ID_FIT_POWER);
    EXPECT_EQ(one.FitForm, -1);
    // The count keeps the two parameters of the form that was tried, so it is no sign of success;
    // FitForm is.
    EXPECT_EQ(one.FitCoefficientCount, 2);
    EXPECT_EQ(one.plot->curves.Count(), 1);
    // With no fitted curve to carry the legend as its name, the error text goes to the plot's info
    // lines.
    ASSERT_EQ(one.plot->settings.infoLines.Count(), 1);
    EXPECT_STREQ(one.plot->settings.infoLines[0].CStr(), "$y = ax^b \\colon \\ {\\rm error}$");
    one.Refit();
    EXPECT_EQ(one.plot->curves.Count(), 1);

    // No points at all: the fit fails before looking for a first y.
    ObsScatterFunc none;
    Z3DScatterFunc empty(&none, window, String("x"), String("y"), String("data"), String("None"));
    empty.create();
    Fit(empty, Z3DScatterFunc::ID_FIT_EXPONENTIAL);
    EXPECT_EQ(empty.FitForm, -1);
    // Without points the count is 0, unlike the 2 left behind by the single point.
    EXPECT_EQ(empty.FitCoefficientCount, 0);
    // Nor is a polynomial over no points: no coefficients, at most one sample.
    Fit(empty, Z3DScatterFunc::ID_FIT_LINEAR);
    EXPECT_EQ(empty.FitCoefficientCount, 0);
    // Curve 1 exists here: the linear fit adds its curve even over no points, where the failed
    // power fit added none.
    EXPECT_LE(empty.plot->curves[1].points.Count(), 1);
}

TEST_F(ScatterEditor, APresetFitIsDrawnByRefit)
{
    for (double x : {1.0, 2.0, 3.0, 4.0})
        data.Append({x, 2.0 * std::exp(0.3 * x) + 1.0});
    auto dialog = Make();
    // Family 1, form 3 is the exponential with a constant, a*exp(bx) + c; the data use a = 2, b =
    // 0.3, c = 1. Setting both fields directly leaves everything else to Refit, without a menu
    // command.
    dialog->FitFamily = 1;
    dialog->FitForm = 3;
    dialog->Refit();
    EXPECT_EQ(dialog->FitForm, 3);
    ASSERT_EQ(dialog->FitCoefficientCount, 3);
    EXPECT_NEAR(dialog->FitCoefficients[0], 2.0, 1e-5);
    EXPECT_NEAR(dialog->FitCoefficients[1], 0.3, 1e-6);
    EXPECT_NEAR(dialog->FitCoefficients[2], 1.0, 1e-5);
    EXPECT_EQ(dialog->plot->curves.Count(), 2);
}

} // namespace scatter_func_test
