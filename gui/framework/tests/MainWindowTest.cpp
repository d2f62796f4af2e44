/*
 * Drives a Z3DMainWindow built from small menu tables, with stubs for the view panel and display
 * and commands that count their calls. The fixture enters the commands by name before BuildLayout
 * connects the menu items to them and numbers the items. Tests send these ids to the window as
 * SEL_COMMAND messages; the command runs at once through the stack, while the enabled states are
 * refreshed later from the idle loop, so tests pump events to see it. The rest covers status
 * texts, changes of display and the menus of dialogs.
 */
#include "gui/framework/MainWindow.h"
#include "base/Logger.h"
#include "gui/framework/MessageBox.h"
#include "core/tests/crop/StubDisplay.h"
#include "gui/framework/testing/GuiTest.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

using namespace FX;
using ZTools::String;

namespace {

// Counts runs and enabled checks separately. The checks are how the tests notice the refresh,
// since it asks each command whether it is enabled.
class CountingCommand : public Zui::ZuiCommand {
public:
    CountingCommand(const char* name, bool undoable = false) : ZuiCommand(String(name), undoable) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override
    {
        ++runs;
        // The hook runs inside Execute and before a possible throw, so what it logs or shows
        // belongs to this command's run.
        if (during)
            during();
        if (fail)
            throw std::runtime_error("the model is locked");
        // No state token is returned, yet an undoable command still moves the stack: quit takes
        // its position to 1.
        return nullptr;
    }
    bool IsEnabled() override
    {
        ++checks;
        return enabledNow;
    }
    int runs = 0;
    int checks = 0;
    bool fail = false;
    bool enabledNow = true;
    std::function<void()> during;
};

class StubDisplay : public CropFixtures::StubDisplay {
public:
    void SetCanvas(Z3DView::Canvas* newCanvas) override { canvas = newCanvas; }
    void Draw() override {}
    void ClearAll() override { ++clears; }
    void SetGroupVisible(const String&, bool) override {}
    void SetDisplayMode(int) override {}
    Z3DView::Canvas* canvas = nullptr;
    int clears = 0;
};

class StubViewPanel : public Z3DViewPanelBase {
public:
    explicit StubViewPanel(FXComposite* parent) : Z3DViewPanelBase(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4) {}
    void AddDisplayToggle(const FXString&, ZTools::ObsValue<bool>&) override {}
    void ResetView(bool) override {}
    void SetWindowSize(int, int, Z3DView::Canvas*) override {}
    void Redraw(Z3DView::Canvas*, FXSelector, void*) override {}
    void MousePress(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, Z3DView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, Z3DView::Canvas*) override {}
    void KeyPress(int, unsigned, Z3DView::Canvas*) override {}
    // Adds 1 only for a state whose field of view is 35.0, so other view states do not count as a
    // reset.
    void SetViewState(const Z3DView::ViewState& state) override { resets += state.current.fieldOfView == 35.0; }
    Z3DView::ViewState GetViewState() const override { return {}; }
    void AttachDisplay(Z3DView::DisplayManager* display, bool redraw) override
    {
        attached = display;
        redrawn = redraw;
    }
    Z3DView::DisplayManager* attached = nullptr;
    // Starts as true, so finding false later proves that AttachDisplay was called with redraw off.
    bool redrawn = true;
    int resets = 0;
};

Z3DViewPanelBase* MakeStubPanel(FXComposite* parent, Z3DCanvas*, const Z3DView::ViewState*, Z3DView::DisplayManager*,
                               MeshOnOffHandler*, NodeCoordHandler*, CrackFrontOnOffHandler*, FXuint, FXint, FXint,
                               FXint, FXint, FXint, FXint, FXint, FXint, FXint, FXint)
{
    return new StubViewPanel(parent);
}

std::unique_ptr<Z3DView::DisplayManager> MakeStubDisplay()
{
    return std::make_unique<StubDisplay>();
}

// The last field names the command an item runs. The tables carry no length, so a row of null
// pointers has to end each one.
const Zui::ZuiMenuItem kFileItems[] = {
    {"&Open...", "Ctl-O", "Open a model", nullptr, nullptr, "Open"},
    {"#separator", "", "", nullptr, nullptr, ""},
    {"&Quit", "", "Leave", nullptr, nullptr, "Quit"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// A menu of separators alone still gets its pane, but it uses up no command id.
const Zui::ZuiMenuItem kSeparatorsOnly[] = {
    {"#separator", "", "", nullptr, nullptr, ""},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
const Zui::ZuiMenuItem kHelpItems[] = {
    {"&About", "", "", nullptr, nullptr, "About"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
const Zui::ZuiMenuItem kLowerHelpItems[] = {
    {"&Index", "", "", nullptr, nullptr, "Index"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The order here decides the ids, and the two spellings of help check that case matters.
const Zui::ZuiMenu kMenus[] = {
    {"Help", kHelpItems}, {"File", kFileItems}, {"Empty", kSeparatorsOnly}, {"help", kLowerHelpItems}, {nullptr, nullptr},
};

class MainWindows : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The makers have to be registered before the window is built, because it gets its view
        // panel and its own display through them.
        Z3DViewPanelBase::SetMaker(MakeStubPanel);
        SetDisplayObjectMaker(MakeStubDisplay);
        main = new Z3DMainWindow(app, "Main", nullptr, nullptr, nullptr, 500, 400);
        main->commandStack = &stack;
        // The window only points to the stack and the commands. They are members of the fixture
        // and so outlive it, as TearDown deletes the window first.
        for (auto* command : {&open, &quit, &about, &index})
            main->commands.Set(command->name, command);
        main->BuildLayout(kMenus, "Version 1");
    }
    void TearDown() override
    {
        // One test deletes the window itself and sets main to null, which makes this delete do
        // nothing.
        delete main;
        GuiFixture::TearDown();
        Z3DViewPanelBase::SetMaker(nullptr);
        SetDisplayObjectMaker(nullptr);
    }
    // Finds a title by its exact text, case included, and skips other children of the menu bar.
    // Returns null when there is none.
    FXMenuTitle* Title(const char* text)
    {
        for (FXWindow* child = main->menuBar->getFirst(); child; child = child->getNext()) {
            auto* title = dynamic_cast<FXMenuTitle*>(child);
            if (title && title->getText() == text)
                return title;
        }
        return nullptr;
    }
    Zui::ZuiCommandStack stack;
    CountingCommand open{"Open"}, quit{"Quit", true}, about{"About"}, index{"Index"};
    Z3DMainWindow* main = nullptr;
};

} // namespace

TEST_F(MainWindows, MenuIdsAreConsecutiveAcrossMenus)
{
    EXPECT_EQ(Z3DMainWindow::ID_SELF, 60);
    EXPECT_EQ(Z3DMainWindow::ID_REFRESH_COMMANDS, 63);
    EXPECT_EQ(Z3DMainWindow::ID_DISPLAY_INFO, 65);
    // Numbering starts at 1000 and runs on from menu to menu, leaving out separators: Help takes
    // 1000, File 1001 and 1002, Empty none, and help 1003.
    std::map<int, std::string> expected = {{1000, "About"}, {1001, "Open"}, {1002, "Quit"}, {1003, "Index"}};
    EXPECT_EQ(main->idCommands.Count(), 4);
    for (const auto& [id, name] : expected) {
        SCOPED_TRACE(id);
        Zui::ZuiCommand** command = main->idCommands.Find(id);
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ((*command)->name.CStr(), name.c_str());
        EXPECT_EQ((*command)->invokers.Count(), 1);
    }
    EXPECT_EQ(main->menuPanes.Count(), 4);
    ASSERT_NE(Title("Help"), nullptr);
    EXPECT_TRUE(Title("Help")->getLayoutHints() & LAYOUT_RIGHT);
    EXPECT_FALSE(Title("help")->getLayoutHints() & LAYOUT_RIGHT);
    EXPECT_FALSE(Title("File")->getLayoutHints() & LAYOUT_RIGHT);
}

TEST_F(MainWindows, MenuCommandRunsThroughTheStackThenTheChoreRefreshes)
{
    main->create();
    // This shows only at the next refresh: the message below still runs the command, and the
    // single check counted later comes from that refresh.
    quit.enabledNow = false;
    main->handle(main, FXSEL(SEL_COMMAND, 1002), nullptr);
    EXPECT_EQ(quit.runs, 1);
    EXPECT_EQ(stack.position, 1);
    EXPECT_EQ(open.checks, 0); // the refresh waits for the idle loop
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return open.checks > 0; }, 5000));
    EXPECT_EQ(quit.checks, 1);
    // Each command here has one invoker, its menu item, so the first leads to the widget whose
    // state is checked.
    auto* quitItem = static_cast<FoxInvoker*>(quit.invokers[0].get())->widget;
    EXPECT_FALSE(quitItem->isEnabled());

    // A command that throws: the error box, and the refresh all the same.
    open.fail = true;
    // The answer has to be arranged before the command is sent, because the modal box holds up
    // handle until it is closed.
    GuiTest::AnswerModal([](FXWindow* box) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "ZORVA3D Error");
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // A baseline: only checks beyond this number show that a new refresh ran after the failure.
    const int checks = open.checks;
    main->handle(main, FXSEL(SEL_COMMAND, 1001), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(stack.position, 1); // the command threw before the history changed
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return open.checks > checks; }, 5000));
}

TEST_F(MainWindows, TheWarningsOfAMenuCommandRestOnTheStatusLineUntilTheNext)
{
    main->create();
    FXStatusLine* line = main->statusBar->getStatusLine();
    // Kept for the end of the test, when a command without warnings must bring this text back.
    const std::string resting = line->getNormalText().text();
    const char* shrunk = "Crack front 1 cannot carry the template radius 1.5 everywhere (it curves tightly or runs "
                         "close to the body's surface): the radius is shrunk there along the front, to 0.542421 at "
                         "the smallest";
    const char* surface = "Failed triangulating new crack growth surface";
    const char* shownAlready = "Reset fitting and extension for split front";
    // Four warnings and one information line are logged, but only two warnings remain: the
    // information does not count, the repeated surface text counts once, and the first text drops
    // out because a box shows it.
    open.during = [&] {
        ZTools::Logger& log = ZTools::Logger::Instance();
        log.Warning("%s", shownAlready);
        log.Info("%s", "Growth step 1");
        log.Warning("%s", shrunk);
        log.Warning("%s", surface);
        log.Warning("%s", surface);
        // A warning the command showed in a box of its own is not counted again.
        GuiTest::AnswerModal([](FXWindow* box) { box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); });
        ShowWarningBox(main, String("Crack growth"), String(shownAlready));
    };
    main->handle(main, FXSEL(SEL_COMMAND, 1001), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The first remaining warning is written out and the other only counted: 2 - 1 = 1 more.
    const std::string expected = std::string("Warning: ") + shrunk + "  (and 1 more warnings; all are in the warning log)";
    EXPECT_EQ(line->getText().text(), expected);
    EXPECT_EQ(line->getNormalText().text(), expected) << "it rests on the line";

    // The line cuts a long warning at the window's width: the button beside
    // it gives them whole, the first in its tip, all of them on a click.
    ASSERT_NE(main->warningsButton, nullptr);
    EXPECT_TRUE(main->warningsButton->shown());
    EXPECT_STREQ(main->warningsButton->getText().text(), "2 Warnings...");
    EXPECT_EQ(std::string(main->warningsButton->getTipText().text()),
              std::string(shrunk) + "\n(and 1 more: click to read them all)");
    std::string listed;
    // The text widget is read while the list is open and copied into listed for the check after it
    // closes. Escape then ends the modal loop, without which the click would not return.
    GuiTest::AnswerModal([&](FXWindow* box) {
        ASSERT_NE(main->warningsText, nullptr);
        listed = main->warningsText->getText().text();
        GuiTest::PressKey(box, KEY_Escape);
    });
    GuiTest::Click(main->warningsButton, 3, 3);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(listed, std::string(shrunk) + "\n\n" + surface);

    // The next command without warnings puts the resting text back.
    open.during = nullptr;
    // The hook is gone, so this run logs nothing; the line returns to its resting text and the
    // button is hidden.
    main->handle(main, FXSEL(SEL_COMMAND, 1001), nullptr);
    EXPECT_EQ(line->getNormalText().text(), resting);
    EXPECT_EQ(open.runs, 2);
    EXPECT_FALSE(main->warningsButton->shown());
}

TEST_F(MainWindows, AWindowDeletedRightAfterAMenuCommandLeavesNoRefreshBehind)
{
    main->create();
    // The command leaves a refresh waiting for the idle loop, and deleting the window has to
    // cancel it.
    main->handle(main, FXSEL(SEL_COMMAND, 1001), nullptr);
    EXPECT_EQ(open.runs, 1);
    delete main;
    // Keeps TearDown from deleting the window a second time.
    main = nullptr;
    // The idle loop runs with the refresh's target gone.
    GuiTest::Pump(50);
    EXPECT_EQ(open.checks, 0);
}

TEST_F(MainWindows, StatusStack)
{
    main->SetStatus(String("first"));
    main->PushStatus(String("second"));
    main->PushStatus(String("third"));
    main->SetStatus(String("second"));
    main->PushStatus(String("fourth")); // the top is already "second": saved once
    // PushStatus saves the text on show, while SetStatus replaces it without saving. The stack
    // therefore holds "first" and "second", and two pops lead back to "first".
    EXPECT_EQ(main->statusStack.Count(), 2);
    main->PopStatus();
    EXPECT_STREQ(main->statusBar->getStatusLine()->getText().text(), "second");
    main->PopStatus();
    EXPECT_STREQ(main->statusBar->getStatusLine()->getText().text(), "first");
    main->PopStatus(); // empty: nothing changes
    EXPECT_STREQ(main->statusBar->getStatusLine()->getText().text(), "first");
    EXPECT_STREQ(main->statusBar->getStatusLine()->getNormalText().text(), "Ready.");
}

TEST_F(MainWindows, APushedStatusOutlastsTheUpdatePassesOfLongWork)
{
    main->create();
    main->show();
    main->PushStatus(String("Growing the crack ..."));
    // A progress box handles events while the work goes on; each update pass
    // puts the status line's resting text back.
    main->statusBar->getStatusLine()->handle(main, FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_STREQ(main->statusBar->getStatusLine()->getText().text(), "Growing the crack ...");
    main->PopStatus();
    // After the pop the same message must bring back "Ready.", which shows that the old resting
    // text was restored.
    main->statusBar->getStatusLine()->handle(main, FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_STREQ(main->statusBar->getStatusLine()->getText().text(), "Ready.");
}

TEST_F(MainWindows, DisplaysComeAndGo)
{
    auto* panel = static_cast<StubViewPanel*>(main->viewPanel);
    auto* own = static_cast<StubDisplay*>(main->ownDisplay.get());
    EXPECT_EQ(main->currentDisplay, own);
    StubDisplay other;
    main->SetDisplay(&other);
    // A new display is tied to both the window's canvas and the view panel, but without a redraw.
    EXPECT_EQ(other.canvas, main->canvas);
    EXPECT_EQ(panel->attached, &other);
    EXPECT_FALSE(panel->redrawn);
    // Also needed because other is a local that ends before the window does.
    main->DetachDisplay();
    EXPECT_EQ(own->clears, 1);
    EXPECT_EQ(panel->resets, 1);
    EXPECT_EQ(main->currentDisplay, nullptr);
    main->DetachDisplay(); // the panel's display is already forgotten
    EXPECT_EQ(own->clears, 1);
    main->SetDisplay(nullptr);
    EXPECT_EQ(main->currentDisplay, nullptr);
    // Before the first draw the display information shows nothing.
    main->handle(main, FXSEL(SEL_COMMAND, Z3DMainWindow::ID_DISPLAY_INFO), nullptr);
}

TEST_F(MainWindows, MenuedDialogMenus)
{
    // Items of a dialog menu carry a message id in place of a command name; the row of nulls ends
    // the table here too.
    static const Z3DMenuedMixin::MenuItem kItems[] = {
        {"&Load", "", "", 70, nullptr, nullptr},
        {"#separator", "", "", 0, nullptr, nullptr},
        {"&Save", "", "", 71, nullptr, nullptr},
        {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
    };
    static const Z3DMenuedMixin::MenuList kLists[] = {{"File", kItems}, {"Edit", kItems}, {nullptr, nullptr}};
    Z3DMenuedMixin menus;
    menus.BuildMenus(window, window, kLists);
    EXPECT_EQ(menus.titles.Count(), 2);
    // Separators add no entry, so two menus with the same items give four commands in order: 0 and
    // 1 belong to File, 2 and 3 to Edit.
    EXPECT_EQ(menus.menuCommands.Count(), 4);
    EXPECT_EQ(menus.menuCommands[1]->getSelector(), 71u);
    // The index -1 stands for the last menu, here Edit; File stays enabled.
    menus.DisableMenu(-1);
    EXPECT_TRUE(menus.titles[0]->isEnabled());
    EXPECT_FALSE(menus.titles[1]->isEnabled());
    menus.EnableAllMenus();
    EXPECT_TRUE(menus.titles[1]->isEnabled());
    // Changes the target of commands already built, as the last one, Edit's Save, shows.
    menus.SetCommandTarget(nullptr);
    EXPECT_EQ(menus.menuCommands[3]->getTarget(), nullptr);
}
