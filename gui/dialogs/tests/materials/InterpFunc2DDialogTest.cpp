/*
 * Drives the dialog that edits a family of curves, one curve per key, and compares the function
 * behind it with what the selector, table and plot show. Commands go straight to the dialog's
 * message handler, while file dialogs and message boxes are answered by callbacks scheduled
 * beforehand. The dialog works on the fixture's function through a pointer, so tests fill it
 * before opening the dialog and read results from it afterwards. The last test covers the view,
 * which keeps a copy instead.
 */
#include "gui/dialogs/materials/InterpFunc2DDialog.h"

#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"

#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::String;

// A named namespace: the test files are compiled together.
namespace func2d_dialog_test {

using Points = std::vector<std::pair<double, double>>;
using Family = std::vector<std::pair<double, Points>>;

// Flattens the function to plain pairs of key and points, so that one comparison covers the keys,
// the points and their order. ZValues and Curves run in parallel: entry c of one belongs to entry
// c of the other.
Family FamilyOf(const ObsInterpFunc2D& function)
{
    Family out;
    for (int c = 0; c < function.function.Curves().Count(); ++c) {
        Points points;
        for (const auto& point : function.function.Curves()[c].Points())
            points.emplace_back(point.first, point.second);
        out.emplace_back(function.function.ZValues()[c], points);
    }
    return out;
}

// The items in display order, including the one for adding a curve when it is there.
std::vector<std::string> SelectorItems(FXComboBox* combo)
{
    std::vector<std::string> out;
    for (int k = 0; k < combo->getNumItems(); ++k)
        out.emplace_back(combo->getItem(k).text());
    return out;
}

// Answers the next open dialog with the file, written first into the test's home.
// `then` schedules the answer to what the file brings up.
void AnswerOpenWith(const std::string& name, const std::string& text, std::function<void()> then = nullptr)
{
    const std::string path = loading_test::WriteFile(name, text);
    GuiTest::AnswerModal([path, then](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        loading_test::ChooseFile(static_cast<Z3DFilePanel*>(box->Panel()), path);
        // Accepting reads the file and may bring up an error box before handle returns, so the
        // answer to that box must be scheduled first.
        if (then)
            then();
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// The function is a member and so outlives the dialogs, which are locals of the tests and hold its
// address.
class Func2DDialog : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        Show();
    }
    // Opens on the function as it is now: whether editing starts switched on depends on the points
    // it already has.
    std::unique_ptr<Z3DInterpFunc2D> Make()
    {
        auto dialog = std::make_unique<Z3DInterpFunc2D>(&function, window, String("dK"), String("R"),
                                                        String("da/dN"), String("rate"), String("Rates"));
        dialog->create();
        return dialog;
    }
    // The sender is null, so a command's input travels in data; ID_ADD_CURVE takes a pointer to
    // the new key there.
    void Command(Z3DInterpFunc2D& dialog, int id, void* data = nullptr)
    {
        dialog.handle(nullptr, FXSEL(SEL_COMMAND, id), data);
    }
    ObsInterpFunc2D function;
};

TEST_F(Func2DDialog, WithoutCurvesItOpensEditableAndAnEqualKeyAddsNoCurve)
{
    auto dialog = Make();
    EXPECT_TRUE(dialog->editable.value);
    EXPECT_EQ(SelectorItems(dialog->selector), (std::vector<std::string>{"Add new R ..."}));
    // The one row is the blank entry row.
    EXPECT_EQ(dialog->table->getNumRows(), 1);
    EXPECT_EQ(dialog->plot->curves.Count(), 0);

    double key = 0.5;
    Command(*dialog, Z3DInterpFunc2D::ID_ADD_CURVE, &key);
    key = 0.1;
    Command(*dialog, Z3DInterpFunc2D::ID_ADD_CURVE, &key);
    // Key 0.1 sorts before 0.5, so the new curve gets index 0 and becomes the current one.
    EXPECT_EQ(dialog->currentCurve.value, 0);
    key = 0.5;
    Command(*dialog, Z3DInterpFunc2D::ID_ADD_CURVE, &key);
    EXPECT_EQ(function.function.Curves().Count(), 2);
    // Entering 0.5 again finds the existing curve, which has moved to index 1, and selects it; the
    // count stays at two.
    EXPECT_EQ(dialog->currentCurve.value, 1);
    EXPECT_EQ(SelectorItems(dialog->selector), (std::vector<std::string>{"R = 0.1", "R = 0.5", "Add new R"}));
    EXPECT_EQ(dialog->selector->getCurrentItem(), 1);
}

TEST_F(Func2DDialog, ACurveOfTwoPointsOpensReadOnlyAndTheSwitchOpensItAgain)
{
    function.function.AddPoint(1, 0.1, 10);
    function.function.AddPoint(2, 0.1, 20);
    auto dialog = Make();
    EXPECT_FALSE(dialog->editable.value);
    EXPECT_FALSE(dialog->table->isEnabled());
    EXPECT_EQ(dialog->table->getCellColor(0, 0), FXRGB(240, 240, 240));
    // The item for adding a curve is missing while the dialog is read-only and returns with the
    // switch.
    EXPECT_EQ(SelectorItems(dialog->selector), (std::vector<std::string>{"R = 0.1"}));
    Command(*dialog, Z3DInterpFunc2D::ID_TOGGLE_EDIT);
    EXPECT_TRUE(dialog->table->isEnabled());
    EXPECT_EQ(SelectorItems(dialog->selector).back(), "Add new R ...");
    Command(*dialog, Z3DInterpFunc2D::ID_TOGGLE_EDIT);
    EXPECT_FALSE(dialog->table->isEnabled());
    EXPECT_EQ(SelectorItems(dialog->selector), (std::vector<std::string>{"R = 0.1"}));
}

TEST_F(Func2DDialog, ACommaFileReplacesTheCurvesAndABadOneChangesNothing)
{
    // A key that is not in the file, so a merge instead of a replacement would show up as a third
    // curve.
    function.function.AddPoint(9, 0.9, 90);
    auto dialog = Make();
    // Each curve takes two columns, with its key beside the label in the first line. The second
    // curve is longer, so the last line leaves the first pair empty: 0.1 gets (5, 1e-6) and 0.5
    // gets (4, 2e-6) and (6, 3e-6).
    AnswerOpenWith("rates.csv", "R,0.1,R,0.5\ndK,da/dN,dK,da/dN\n5,1e-6,4,2e-6\n,,6,3e-6\n");
    Command(*dialog, Z3DInterpFunc2D::ID_OPEN_CSV);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    const Family read{{0.1, {{5, 1e-6}}}, {0.5, {{4, 2e-6}, {6, 3e-6}}}};
    EXPECT_EQ(FamilyOf(function), read);
    EXPECT_FALSE(dialog->editable.value);
    EXPECT_FALSE(dialog->table->isEnabled());
    // Opening a comma file does not count as a change, unlike opening a rate table.
    EXPECT_FALSE(dialog->monitor->changed);
    EXPECT_EQ(dialog->plot->curves.Count(), 2);

    // The first text has a label without a key; the second has a good line followed by one with
    // three cells for four columns. Neither may leave part of its data behind, so the family read
    // before must still be there.
    for (const char* bad : {"R,0.1,R\nx,y,x\n", "R,0.1,R,0.5\nx,y,x,y\n1,2,3,4\n1,2,3\n"}) {
        SCOPED_TRACE(bad);
        std::string caption;
        AnswerOpenWith("bad.csv", bad, [&caption]() {
            GuiTest::AnswerModal([&caption](FXWindow* box) {
                caption = static_cast<FXTopWindow*>(box)->getTitle().text();
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            });
        });
        Command(*dialog, Z3DInterpFunc2D::ID_OPEN_CSV);
        ASSERT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "File read Error");
        EXPECT_EQ(FamilyOf(function), read);
        EXPECT_FALSE(dialog->monitor->changed);
    }
}

TEST_F(Func2DDialog, ARateTableFileGivesOneCurvePerKeyAndCountsAsAChange)
{
    auto dialog = Make();
    // The table is laid out the other way round: the keys stand in the first line, each line
    // starts with y, and the cells are x values. So 5.2 under 0.1 becomes the point (5.2, 1e-6).
    AnswerOpenWith("rates.txt", "dadN 0.1 0.5\n1e-6 5.2 4.1\n");
    Command(*dialog, Z3DInterpFunc2D::ID_OPEN_AFGROW);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(FamilyOf(function), (Family{{0.1, {{5.2, 1e-6}}}, {0.5, {{4.1, 1e-6}}}}));
    EXPECT_TRUE(dialog->monitor->changed);
    EXPECT_FALSE(dialog->editable.value);
}

TEST_F(Func2DDialog, SaveWritesTheCommaTableAndUnchangedDataClosesWithoutAQuestion)
{
    function.function.AddPoint(1, 0.1, 10);
    function.function.AddPoint(2, 0.1, 20);
    function.function.AddPoint(3, 0.1, 30);
    // One point against three makes the second curve run out first, which shows how the shorter
    // one is padded.
    function.function.AddPoint(7, 0.5, 70);
    auto dialog = Make();
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
        browser->fileName.Set(String("out.csv"));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Command(*dialog, Z3DInterpFunc2D::ID_SAVE);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    std::ifstream in(GuiTest::HomeDirectory() + "/out.csv");
    std::ostringstream text;
    text << in.rdbuf();
    // After its only point, the second curve still contributes two empty cells per line, as in
    // 2,20,, so that every line has four.
    EXPECT_EQ(text.str(), "R,0.1,R,0.5\ndK,da/dN,dK,da/dN\n1,10,7,70\n2,20,,\n3,30,,\n");

    // The one answer scheduled here is for the dialog itself and presses its accept button. A
    // question about unsaved data would be a further modal, for which this test has no answer.
    GuiTest::AnswerModal([&dialog](FXWindow*) {
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, dialog->acceptButton->getSelector()), nullptr);
    });
    EXPECT_TRUE(dialog->execute(PLACEMENT_OWNER));
    EXPECT_TRUE(GuiTest::ModalAnswered());
}

TEST_F(Func2DDialog, TheViewEditsItsOwnCopy)
{
    function.function.AddPoint(1, 0.1, 10);
    function.function.AddPoint(2, 0.1, 20);
    // Takes the function itself, not its address as the dialog does, and opens editable although
    // the curve has two points.
    auto* view = new Z3DInterpFunc2DView(function, window, String("dK"), String("R"), String("da/dN"),
                                         String("rate"));
    view->create();
    EXPECT_TRUE(view->table->isEnabled());
    EXPECT_EQ(SelectorItems(view->selector), (std::vector<std::string>{"R = 0.1"}));
    view->table->setItemText(0, 1, "15");
    view->table->setCurrentItem(0, 1);
    view->table->startInput(0, 1);
    static_cast<Z3DFloatTable*>(view->table)->Editor()->setText("15");
    // Passing true notifies the table's target, which is how the typed text reaches the function.
    view->table->acceptInput(true);
    EXPECT_EQ(view->function.function.Curves()[0].Points()[0].second, 15);
    // The source keeps 10 while the view's copy has 15.
    EXPECT_EQ(function.function.Curves()[0].Points()[0].second, 10);
    delete view;
}

} // namespace func2d_dialog_test
