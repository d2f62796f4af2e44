/*
 * Drives the named-views panel through its buttons, list and menu, and checks the places where a
 * result shows: the registry of views, the camera on the view panel, the list and the files
 * written. Many commands open modal dialogs, so a test queues its answers first and then sends the
 * command, which comes back when the dialogs are closed. The answers are functions, mostly from
 * small helpers, that check what a dialog shows and then send it a button's command. The registry
 * is one object for the whole process, so the fixture empties it before it builds the panel.
 */
#include "ViewPanelSupport.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/view/NamedViews.h"
#include "gui/view/ViewMngr.h"

#include <fxkeys.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace FX;

namespace NamedViewsTests {

using ViewTest::AnswerFile;
using ViewTest::AnswerInTurn;
using ViewTest::Caption;
using ViewTest::ExpectCamera;
using Z3DView::Camera;
using ZTools::String;
using Answer = std::function<void(FXWindow*)>;

// Gives the names as the registry lists them: the reset entry comes first, even after Clear, and
// the default view carries the suffix \" (d)\". The tests compare the whole list, so order and
// default are checked together.
std::vector<std::string> Names()
{
    ZTools::List<String> names;
    ViewMngrBase::Instance().GetNames(names);
    std::vector<std::string> out;
    for (int i = 0; i < names.Count(); ++i)
        out.emplace_back(names[i].CStr());
    return out;
}

// x shifts the eye and the target together, so cameras with different x differ in position but not
// in direction or distance. The target is about 5.1 from the eye, between the near and far
// distances.
Camera SomeCamera(double x)
{
    Camera camera;
    camera.eye = {x, 1.0, 5.0};
    camera.target = {x, 0.0, 0.0};
    camera.nearDistance = 1.0;
    camera.farDistance = 9.0;
    return camera;
}

// Serves both ways: as the content of files to be read and as the text expected in files written.
std::string CameraText(const Camera& camera)
{
    std::ostringstream out;
    Z3DView::WriteCameraText(out, camera);
    return out.str();
}

// The modal must be a Z3DDialogBox, as the first cast is not checked. If it holds another kind of
// panel, the result is null, which the callers test before using it.
Z3DViewNamePanel* NamePanel(FXWindow* modal)
{
    return dynamic_cast<Z3DViewNamePanel*>(static_cast<Z3DDialogBox*>(modal)->Panel());
}

// Answers a name dialog: checks the name it proposes, types another (unless
// empty), ticks the camera-file box when asked, accepts.
Answer Name(const std::string& expected, const std::string& typed, bool toFile = false)
{
    // Captures by value, because the answer runs after this function has returned and its
    // arguments are gone.
    return [=](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        Z3DViewNamePanel* panel = NamePanel(modal);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(std::string(panel->field->getText().text()), expected);
        if (!typed.empty())
            panel->field->value->Set(String(typed.c_str()));
        if (toFile) {
            // Ticks each check button among the children of the panel's first child, so a second
            // one added there would be ticked too.
            for (FXWindow* w = panel->getFirst()->getFirst(); w; w = w->getNext())
                if (auto* check = dynamic_cast<Z3DCheckButtonObs*>(w))
                    check->value->Set(true);
        }
        // Sends what a click on the accept button would send. This ends the dialog and lets the
        // waiting command continue.
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    };
}

// Checks the proposed name before cancelling, so a test can read the proposal without changing the
// registry.
Answer CancelName(const std::string& expected)
{
    return [=](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(NamePanel(modal), nullptr);
        EXPECT_EQ(std::string(NamePanel(modal)->field->getText().text()), expected);
        box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    };
}

// Answers the overwrite question with the given button id: yes, no or cancel. The title and the
// text are both looked for in the one string that Caption returns.
Answer Question(FXuint button)
{
    return [=](FXWindow* modal) {
        const std::string caption = Caption(modal);
        EXPECT_NE(caption.find("Existing Name"), std::string::npos) << caption;
        EXPECT_NE(caption.find("A view with this name exists. Overwrite it?"), std::string::npos) << caption;
        modal->handle(modal, FXSEL(SEL_COMMAND, button), nullptr);
    };
}

// Looks for parts of the title and message, so a test can name just the words that matter.
Answer ErrorBox(const std::string& caption, const std::string& text)
{
    return [=](FXWindow* modal) {
        const std::string shown = Caption(modal);
        EXPECT_NE(shown.find(caption), std::string::npos) << shown;
        EXPECT_NE(shown.find(text), std::string::npos) << shown;
        modal->handle(modal, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
    };
}

class NamedViews : public ViewTest::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Comes before Build, so the panel is made with the registry already empty and no view of
        // an earlier test reaches its list.
        ViewMngrBase::Instance().Clear();
        Build();
        views = panel->namedViews;
        ASSERT_NE(views, nullptr);
    }
    // Passes the button's own selector straight to the panel's handler, so a button with the wrong
    // id shows up as a wrong command.
    void Press(FXButton* button) { views->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr); }
    void Run(std::vector<Answer> answers, FXButton* button)
    {
        // The answers must be queued before the press, because the press returns only after its
        // dialogs have ended.
        AnswerInTurn(std::move(answers));
        Press(button);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(home + "/" + name) << text;
    }
    // The name the save dialog proposes now, the dialog cancelled. The
    // numbering is the process's: a test that runs after others in one
    // process starts where they left it.
    std::string ProposedName()
    {
        std::string proposed;
        // Capturing by reference is fine here: Run returns after the dialog has been answered,
        // while proposed still exists.
        Run({[&proposed](FXWindow* modal) {
                auto* box = static_cast<Z3DDialogBox*>(modal);
                ASSERT_NE(NamePanel(modal), nullptr);
                proposed = NamePanel(modal)->field->getText().text();
                box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
            }},
            views->saveButton);
        return proposed;
    }
    Z3DNamedViews* views = nullptr;
};

TEST_F(NamedViews, TheProposedNameFollowsTheNumberedViews)
{
    struct Row {
        const char* added;
        int proposed;
    };
    // In a fresh process the numbering starts at 1; it never goes back.
    const std::string first = ProposedName();
    ASSERT_EQ(first.rfind("view_", 0), 0u) << first;
    // Skips the five characters of the prefix: \"view_12\" gives 12. atoi gives 0 for text that is
    // no number, which the next check turns away.
    const int start = std::atoi(first.c_str() + 5);
    ASSERT_GE(start, 1);
    // Each row adds its view to those of the rows before.
    const Row rows[] = {{nullptr, 1}, {"view_ab", 1}, {"View_9", 1}, {"view_7", 8}, {"view_3", 8}};
    for (const Row& row : rows) {
        // With a numbering that already stands at 12, each row expects view_12; in a fresh process
        // the rows expect their own numbers.
        const std::string expected = "view_" + std::to_string(std::max(start, row.proposed));
        SCOPED_TRACE(expected);
        // The first row adds nothing, so the registry ends with four added views and the reset
        // entry.
        if (row.added)
            ViewMngrBase::Instance().AddView(String(row.added), SomeCamera(0));
        Run({CancelName(expected)}, views->saveButton);
    }
    // Cancelled, the dialogs saved nothing.
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(NamedViews, SavingUnderAnExistingNameAsksAndOnlyYesReplaces)
{
    // The stored camera and the current one differ in x, so the checks can tell whether the view
    // was replaced.
    ViewMngrBase::Instance().AddView(String("front"), SomeCamera(7));
    const Camera current = SomeCamera(3);
    panel->SetCamera(current);
    const std::string camFile = home + "/front.cam";
    // Cancelling does not use up the number, so both runs below expect this same name.
    const std::string proposed = ProposedName();

    // No shows the dialog again as typed; Cancel then saves nothing, writes no file.
    Run({Name(proposed, "front", true), Question(FXMessageBox::ID_CLICKED_NO), Name("front", ""),
         Question(FXMessageBox::ID_CLICKED_CANCEL)},
        views->saveButton);
    // Four answers were needed because No leads back to the name dialog, now holding the typed
    // name, while Cancel on the question ends the command.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "front"}));
    Camera stored;
    ASSERT_TRUE(ViewMngrBase::Instance().FindView(String("front"), stored));
    ExpectCamera(stored, SomeCamera(7));
    EXPECT_FALSE(std::filesystem::exists(camFile));

    // Yes replaces the camera, and the ticked box writes the new one.
    Run({Name(proposed, "front", true), Question(FXMessageBox::ID_CLICKED_YES), ViewTest::FileAnswer("front.cam")},
        views->saveButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "front"}));
    ASSERT_TRUE(ViewMngrBase::Instance().FindView(String("front"), stored));
    ExpectCamera(stored, current);
    // Compared as whole text, so a missing or extra line in the file counts as a difference.
    std::ifstream in(camFile);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), CameraText(current));
}

TEST_F(NamedViews, EnterInTheNameFieldAcceptsAndANewNameIsAdded)
{
    const Camera current = SomeCamera(4);
    panel->SetCamera(current);
    Run({[](FXWindow* modal) {
            Z3DViewNamePanel* name = NamePanel(modal);
            ASSERT_NE(name, nullptr);
            name->field->value->Set(String("top"));
            // The key goes to the field and no button is pressed, so the field itself has to pass
            // Return on as an accept.
            GuiTest::PressKey(name->field, FX::KEY_Return);
        }},
        views->saveButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "top"}));
    Camera stored;
    ASSERT_TRUE(ViewMngrBase::Instance().FindView(String("top"), stored));
    ExpectCamera(stored, current);
    // The list shows the registry.
    ASSERT_EQ(views->viewList->getNumItems(), 2);
    EXPECT_EQ(std::string(views->viewList->getItemText(1).text()), "top");
}

TEST_F(NamedViews, ReadingACameraFileNamesItAfterTheFile)
{
    WriteFile("side.cam", CameraText(SomeCamera(2)));
    Run({ViewTest::FileAnswer("side.cam")}, views->readButton);
    // The view takes the file's name without its extension.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "side"}));
    ExpectCamera(panel->GetCamera(), SomeCamera(2));

    // A clash: No, then a cancelled rename, drops the placeholder but the
    // camera read stays on the view.
    panel->SetCamera(SomeCamera(9));
    // Three cameras are now in play: 2 in the registry, 9 on the view and 5 in the file. Whichever
    // one turns up below shows where it came from.
    WriteFile("side.cam", CameraText(SomeCamera(5)));
    Run({ViewTest::FileAnswer("side.cam"), Question(FXMessageBox::ID_CLICKED_NO), CancelName("side")},
        views->readButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "side"}));
    Camera stored;
    ASSERT_TRUE(ViewMngrBase::Instance().FindView(String("side"), stored));
    ExpectCamera(stored, SomeCamera(2));
    ExpectCamera(panel->GetCamera(), SomeCamera(5));

    // No with a new name keeps both; Yes replaces.
    Run({ViewTest::FileAnswer("side.cam"), Question(FXMessageBox::ID_CLICKED_NO), Name("side", "side2")},
        views->readButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "side", "side2"}));
    Run({ViewTest::FileAnswer("side.cam"), Question(FXMessageBox::ID_CLICKED_YES)}, views->readButton);
    // Replacing removes the old entry and appends the new one, so side moves behind side2.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "side2", "side"}));
    ASSERT_TRUE(ViewMngrBase::Instance().FindView(String("side"), stored));
    ExpectCamera(stored, SomeCamera(5));
}

TEST_F(NamedViews, AMalformedCameraFileChangesNothing)
{
    ViewMngrBase::Instance().AddView(String("front"), SomeCamera(7));
    panel->SetCamera(SomeCamera(1));
    // The first line has two numbers, while the next two have three each.
    WriteFile("broken.cam", "1 2\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n");
    Run({ViewTest::FileAnswer("broken.cam"), ErrorBox("File Format Error", "Format error in this camera file.")},
        views->readButton);
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "front"}));
    // The camera on the view is the one set before the read, so no part of the file may be applied
    // before the whole of it has been accepted.
    ExpectCamera(panel->GetCamera(), SomeCamera(1));
}

TEST_F(NamedViews, DoubleClickingARowAppliesItsView)
{
    panel->ResetView(true);
    // A camera, which in this test hides the fixture's home directory of the same name.
    const Camera home = panel->GetViewState().home;
    ViewMngrBase::Instance().AddView(String("front"), SomeCamera(7));
    // The row travels in the handler's pointer argument, as FOX passes list indexes. The cast
    // through FXival widens it to the size of a pointer first.
    auto doubleClick = [this](int row) {
        views->viewList->selectItem(row, true);
        views->handle(views->viewList, FXSEL(SEL_DOUBLECLICKED, Z3DNamedViews::ID_VIEW_LIST),
                      reinterpret_cast<void*>(static_cast<FXival>(row)));
    };
    doubleClick(1);
    ExpectCamera(panel->GetCamera(), SomeCamera(7));
    // The reset entry has no camera of its own to compare with; applying it brings back the home
    // camera.
    doubleClick(0);
    ExpectCamera(panel->GetCamera(), home);

    // A double click on a row that was not selected first applies that row,
    // and leaves it the selected one: with another row selected, and with
    // none (the second press toggled the row off again).
    for (const int selected : {0, -1}) {
        SCOPED_TRACE(selected);
        // Moves the view away from the camera of row 1; without this the check below would pass on
        // what the earlier double click left behind.
        panel->ResetView(true);
        views->viewList->killSelection(true);
        if (selected >= 0)
            views->viewList->selectItem(selected, true);
        // Here the row is given only by the pointer argument, so a handler that went by the
        // current selection would apply row 0 or nothing.
        views->handle(views->viewList, FXSEL(SEL_DOUBLECLICKED, Z3DNamedViews::ID_VIEW_LIST),
                      reinterpret_cast<void*>(static_cast<FXival>(1)));
        ExpectCamera(panel->GetCamera(), SomeCamera(7));
        EXPECT_TRUE(views->viewList->isItemSelected(1));
        EXPECT_FALSE(views->viewList->isItemSelected(0));
    }
}

TEST_F(NamedViews, TheListCommandsNeedARowAndTheResetNameIsNoClash)
{
    ViewMngrBase& registry = ViewMngrBase::Instance();
    registry.AddView(String("a"), SomeCamera(1));
    registry.AddView(String("b"), SomeCamera(2));
    auto command = [this](int id) { views->handle(views, FXSEL(SEL_COMMAND, id), nullptr); };
    // Selecting in the list alone is not relied on: the panel is also sent the selection message,
    // so that it takes note of the row before a command follows.
    auto select = [this](int row) {
        views->viewList->selectItem(row, true);
        views->handle(views->viewList, FXSEL(SEL_SELECTED, Z3DNamedViews::ID_VIEW_LIST), nullptr);
    };
    // Without a selected row nothing happens, and nothing asks.
    panel->SetCamera(SomeCamera(9));
    // No answers are queued for these commands, which are expected to return without opening a
    // dialog.
    for (int id : {Z3DNamedViews::ID_APPLY_VIEW, Z3DNamedViews::ID_SET_DEFAULT, Z3DNamedViews::ID_RENAME_VIEW,
                   Z3DNamedViews::ID_DELETE_VIEW})
        command(id);
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "a", "b"}));
    ExpectCamera(panel->GetCamera(), SomeCamera(9));

    select(1);
    command(Z3DNamedViews::ID_SET_DEFAULT);
    // The mark has moved from the reset entry to a, so there is still one default.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset)", "a (d)", "b"}));
    // Renaming b to the reset entry's name asks nothing.
    select(2);
    AnswerInTurn({Name("b", "(reset)")});
    command(Z3DNamedViews::ID_RENAME_VIEW);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Two rows now show the same name, so the commands that follow must go by row and not look the
    // view up by name.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset)", "a (d)", "(reset)"}));
    select(2);
    command(Z3DNamedViews::ID_APPLY_VIEW);
    // Camera 2 belongs to the renamed view. Had the name been used, the home camera would have
    // been applied.
    ExpectCamera(panel->GetCamera(), SomeCamera(2));
    select(2);
    command(Z3DNamedViews::ID_DELETE_VIEW);
    // The renamed view is gone and the reset entry is still there, again because the row decides.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset)", "a (d)"}));
}

TEST_F(NamedViews, TheRowMenuOffersTheCommandsWithoutButtons)
{
    ViewMngrBase::Instance().AddView(String("a"), SomeCamera(1));
    std::vector<std::string> items;
    // The menu is answered like a dialog. The references stay valid because the answer runs during
    // the right click below.
    AnswerInTurn({[&](FXWindow* modal) {
        auto* menu = dynamic_cast<FXMenuPane*>(modal);
        ASSERT_NE(menu, nullptr);
        FXMenuCommand* remove = nullptr;
        for (FXWindow* w = menu->getFirst(); w; w = w->getNext()) {
            if (auto* item = dynamic_cast<FXMenuCommand*>(w)) {
                items.emplace_back(item->getText().text());
                if (item->getText() == "Delete View")
                    remove = item;
            }
        }
        // Closes the menu before the command is sent, so that the deletion does not run with the
        // menu still open.
        menu->popdown();
        // The press must have selected the row by the time the menu opens, since the menu's
        // commands act on the selected row.
        EXPECT_EQ(views->selectedIndex, 1);
        ASSERT_NE(remove, nullptr);
        views->handle(remove, FXSEL(SEL_COMMAND, remove->getSelector()), nullptr);
    }});
    // A right click on the second row selects it and opens the menu.
    GuiTest::Settle();
    FXList* list = views->viewList;
    // The middle of the second row: with rows 16 high, y is 24.
    const int y = list->getItemHeight(1) * 3 / 2;
    GuiTest::Press(list, 10, y, 3);
    GuiTest::Release(list, 10, y, 3);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(items, (std::vector<std::string>{"Apply View", "Set as Default", "Rename View...", "Delete View",
                                               "Write View Archive...", "Read View Archive..."}));
    // The command sent from the menu has removed a, and the default is the reset entry as before.
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)"}));
}

TEST_F(NamedViews, TheProjectionButtonsFollowTheView)
{
    // Gives the pair (perspective down, parallel down). The tests expect one of the two to be
    // down, so both are compared at once.
    auto down = [this] {
        return std::make_pair(views->perspectiveButton->getState() == STATE_DOWN,
                              views->parallelButton->getState() == STATE_DOWN);
    };
    EXPECT_EQ(down(), std::make_pair(true, false));
    Press(views->parallelButton);
    EXPECT_FALSE(panel->GetCamera().perspective);
    EXPECT_EQ(down(), std::make_pair(false, true));
    // The state is changed on the view and not through a button, so the buttons can only be right
    // if they follow the view.
    Z3DView::ViewState state = panel->GetViewState();
    state.current.perspective = true;
    panel->SetViewState(state);
    EXPECT_EQ(down(), std::make_pair(true, false));
    // The axis views keep the centre and the distance.
    const Camera before = panel->GetCamera();
    Press(views->perspectiveButton);
    views->handle(views, FXSEL(SEL_COMMAND, Z3DNamedViews::ID_TOP_VIEW), nullptr);
    const Camera top = panel->GetCamera();
    // The top view turns the eye about the target: the target stays, the distance stays, and the
    // eye ends up on the positive y side.
    EXPECT_NEAR((top.target - before.target).Length(), 0.0, 1e-12);
    EXPECT_NEAR((top.eye - top.target).Length(), (before.eye - before.target).Length(), 1e-12);
    EXPECT_GT(top.eye.y - top.target.y, 0.0);
}

TEST_F(NamedViews, ArchivesRoundTripAndARejectedOneKeepsTheViews)
{
    ViewMngrBase& registry = ViewMngrBase::Instance();
    registry.AddView(String("a"), SomeCamera(1));
    registry.AddView(String("b"), SomeCamera(2));
    // The index counts the reset entry: 0 is reset, 1 is a, 2 is b.
    registry.SetDefault(2);
    // Works like Run, but sends a command id to the panel directly, since the archive commands
    // have no button.
    auto command = [this](int id, std::vector<Answer> answers) {
        AnswerInTurn(std::move(answers));
        views->handle(views, FXSEL(SEL_COMMAND, id), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    };
    command(Z3DNamedViews::ID_WRITE_ARCHIVE, {ViewTest::FileAnswer("views.ava")});
    // With the registry emptied and another camera on the view, the names and the camera found
    // after the read must come from the archive.
    registry.Clear();
    panel->SetCamera(SomeCamera(9));
    command(Z3DNamedViews::ID_READ_ARCHIVE, {ViewTest::FileAnswer("views.ava")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset)", "a", "b (d)"}));
    // The default view is applied.
    ExpectCamera(panel->GetCamera(), SomeCamera(2));

    // A version the reader refuses: its message, the views kept, no default applied.
    WriteFile("new.ava", "SAVED_VIEWS\n{\nVERSION: 2\nNUM_VIEWS: 0\n}\n");
    panel->SetCamera(SomeCamera(9));
    command(Z3DNamedViews::ID_READ_ARCHIVE,
            {ViewTest::FileAnswer("new.ava"), ErrorBox("File Format Error", "only version 1 is read")});
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset)", "a", "b (d)"}));
    // Camera 9 is still shown and not that of the default view b, so a refused archive stops the
    // command before the default is applied.
    ExpectCamera(panel->GetCamera(), SomeCamera(9));
}

} // namespace NamedViewsTests
