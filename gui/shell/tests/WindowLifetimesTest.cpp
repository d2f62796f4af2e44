#include "gui/shell/Zorva3DObject.h"

#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/shell/MenuTable.h"
#include "gui/shell/ShellMenuCommands.h"
#include "gui/shell/tests/ShellFixture.h"
#include "gui/view/ViewMakers.h"
#include "gui/view/ViewMngr.h"
#include "gui/view/ViewOptPanel.h"

#include <fxkeys.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;

// Every window the menus open registers itself with things that outlive it:
// the named-view registry, the main view's switches and its mouse and key
// handlers, the toolkit's timers and chores, the targets of the main window's
// widgets. Each menu item is run with a model loaded, every modal window it
// shows is cancelled and every window it leaves open is closed; then what
// those lists carry is fired, on a stack overwritten where the command's
// dialogs lived. A registration that outlived its window calls a
// dead object there, which the address sanitizer reports, and the counts of
// the lists must be back where they were.
namespace WindowLifetimeTests {

// Cancels every modal window that comes up while it is armed, as a user
// pressing Cancel or Escape would, and keeps their titles.
class LifetimeModalCanceller : public FXObject {
    FXDECLARE(LifetimeModalCanceller)
public:
    enum { ID_TICK = 1 };
    void Arm(FXApp* toolkit)
    {
        app = toolkit;
        app->addTimeout(this, ID_TICK, 5);
    }
    void Disarm() { app->removeTimeout(this, ID_TICK); }
    long onTick(FXObject*, FXSelector, void*)
    {
        FXWindow* modal = app->getModalWindow();
        if (modal && modal->shown()) {
            auto* top = dynamic_cast<FXTopWindow*>(modal);
            titles.push_back(top ? top->getTitle().text() : "?");
            // A window that will not take Cancel (it asks again and again) is
            // ended as the toolkit ends a modal loop.
            auto* dialog = dynamic_cast<FXDialogBox*>(modal);
            if (dialog && ++cancels % 20 != 0)
                dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            else
                app->stopModal(modal, 0);
        }
        app->addTimeout(this, ID_TICK, 5);
        return 1;
    }
    std::vector<std::string> titles;

private:
    FXApp* app = nullptr;
    int cancels = 0;
};

FXDEFMAP(LifetimeModalCanceller) LifetimeModalCancellerMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, LifetimeModalCanceller::ID_TICK, LifetimeModalCanceller::onTick),
};
FXIMPLEMENT(LifetimeModalCanceller, FXObject, LifetimeModalCancellerMap, ARRAYNUMBER(LifetimeModalCancellerMap))

// The top-level windows of the application, shown or not.
std::set<FXTopWindow*> TopWindows(FXApp* app)
{
    std::set<FXTopWindow*> found;
    for (FXWindow* child = app->getRootWindow()->getFirst(); child; child = child->getNext())
        if (auto* top = dynamic_cast<FXTopWindow*>(child))
            found.insert(top);
    return found;
}

// What the long-lived lists hold: their counts must come back after a window
// has come and gone.
struct Registrations {
    int controllers = 0;
    int viewObservers = 0;
    int resetObservers = 0;
    std::vector<int> switchObservers;
    int mouseHandlers = 0;
    int keyHandlers = 0;

    bool operator==(const Registrations&) const = default;
    std::string Text() const
    {
        std::ostringstream out;
        out << "view registry: " << controllers << " controllers, " << viewObservers << " view observers, "
            << resetObservers << " reset observers; main view: switch observers";
        for (int count : switchObservers)
            out << " " << count;
        out << ", " << mouseHandlers << " mouse and " << keyHandlers << " key handlers";
        return out.str();
    }
};

std::vector<ZTools::ObsValue<bool>*> Switches(Z3DViewOptPanel& panel)
{
    return {&panel.markers, &panel.vectors, &panel.polygons, &panel.text, &panel.mesh, &panel.fronts};
}

Registrations Count(Z3DViewOptPanel* panel)
{
    const ViewMngrBase& views = ViewMngrBase::Instance();
    Registrations now;
    now.controllers = views.ControllerCount();
    now.viewObservers = views.ViewObserverCount();
    now.resetObservers = views.ResetObserverCount();
    if (panel) {
        for (ZTools::ObsValue<bool>* value : Switches(*panel))
            now.switchObservers.push_back(value->observers.Count());
        now.mouseHandlers = panel->mouseHandlers.Count();
        now.keyHandlers = panel->keyHandlers.Count();
    }
    return now;
}

// Overwrites the stack below the caller, where the menu command's modal
// dialogs lived: a registration left pointing at one calls through garbage
// and crashes instead of reading a dead frame that still looks alive.
[[gnu::noinline]] void ScribbleStack()
{
    volatile unsigned char junk[256 * 1024];
    for (size_t i = 0; i < sizeof junk; ++i)
        junk[i] = 0xA5;
}

void MoveOver(FXWindow* canvas, int x, int y, FXuint state)
{
    FXEvent event;
    event.type = SEL_MOTION;
    event.win_x = x;
    event.win_y = y;
    event.last_x = x - 5;
    event.last_y = y - 5;
    event.state = static_cast<FXint>(state);
    canvas->handle(canvas, FXSEL(SEL_MOTION, 0), &event);
}

// Everything the long-lived lists pass on: the named views changed and reset,
// the main view's switches flipped and back, its display rebuilt, the mouse
// and a key in its canvas, and the event loop run so that timers, chores and
// the widgets' update messages reach their targets.
void FireLongLivedLists(Zorva3DObject& application, Z3DViewOptPanel* panel)
{
    ViewMngrBase& views = ViewMngrBase::Instance();
    views.AddView("lifetime check", panel ? panel->GetCamera() : Z3DView::Camera());
    views.SetDefault(views.Cameras().Count() - 1);
    views.ApplyDefaultView(panel);
    views.ResetView(panel);
    views.RemoveView(-1);
    if (panel) {
        for (ZTools::ObsValue<bool>* value : Switches(*panel)) {
            value->Set(!value->value);
            value->Set(!value->value);
        }
    }
    application.RebuildDisplayResetView();
    application.RebuildDisplay();
    application.UpdateTitle();
    if (Z3DCanvas* canvas = application.mainWindow->canvas) {
        GuiTest::Press(canvas, 40, 40);
        MoveOver(canvas, 60, 50, LEFTBUTTONMASK);
        GuiTest::Release(canvas, 60, 50);
        GuiTest::Press(canvas, 40, 40, 3);
        GuiTest::Release(canvas, 40, 40, 3);
        GuiTest::PressKey(canvas, KEY_Shift_L);
        GuiTest::PressKey(canvas, 'r', "r");
    }
    GuiTest::Settle();
    GuiTest::Pump(20);
}

// The command of the menu's item of that label.
const Zui::ZuiCommand* CommandOf(Zorva3DObject& application, const std::string& menu, const std::string& label)
{
    for (const Zui::ZuiMenu* entry = Z3DMenuTable; entry->name; ++entry) {
        if (menu != entry->name)
            continue;
        for (const Zui::ZuiMenuItem* item = entry->items; item->label; ++item)
            if (label == item->label)
                if (const auto* command = application.commands.Find(ZTools::String(item->command)))
                    return command->get();
    }
    return nullptr;
}

// The shell's application fixture, with the real side panels and displays.
class MenuWindows : public ShellTest::ApplicationObject, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ApplicationObject::SetUp();
        RegisterViewMakers();
        ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
        for (const char* key : {"single_crystal", "fretting", "electrical"})
            settings.WriteString("prog_defs", key, "true");
        // The help documents are looked for in the empty HOME, so that the
        // help items ask for the file instead of starting a browser.
        settings.WriteString("prog_defs", "help_dir", GuiTest::HomeDirectory().c_str());
    }
    // A block of 2 x 1 x 1 bricks, shown in the main window.
    void LoadBlock()
    {
        auto model = std::make_unique<ZTools::FemModel>();
        ZTools::MeshTest::BrickGrid grid;
        grid.nx = 2;
        grid.Build(*model);
        core.OpenMeshMemModel(std::move(model), "block", 4, ZTools::List<int>());
        object->RebuildDisplayResetView();
    }
    // The menu commands of the menu bar's menu of that title.
    std::vector<FXMenuCommand*> Items(const std::string& title)
    {
        std::vector<FXMenuCommand*> items;
        for (FXWindow* child = object->mainWindow->menuBar->getFirst(); child; child = child->getNext()) {
            auto* menuTitle = dynamic_cast<FXMenuTitle*>(child);
            if (!menuTitle || title != menuTitle->getText().text() || !menuTitle->getMenu())
                continue;
            for (FXWindow* item = menuTitle->getMenu()->getFirst(); item; item = item->getNext())
                if (auto* command = dynamic_cast<FXMenuCommand*>(item))
                    items.push_back(command);
        }
        return items;
    }
};

TEST_P(MenuWindows, LeaveNoRegistrationBehindWhenTheyGo)
{
    const Registrations empty = Count(nullptr);
    Zorva3DObject& application = Build();
    auto* panel = dynamic_cast<Z3DViewOptPanel*>(application.mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);
    application.mainWindow->create();
    application.mainWindow->show(PLACEMENT_SCREEN);
    LoadBlock();
    GuiTest::Settle();

    const std::vector<FXMenuCommand*> items = Items(GetParam());
    ASSERT_FALSE(items.empty());
    LifetimeModalCanceller canceller;
    bool helpDocumentRun = false;
    for (FXMenuCommand* item : items) {
        const std::string label = item->getText().text();
        // Quitting ends the test program; the web site starts a browser.
        if (label == "Quit" || label == "ZORVA3D Website")
            continue;
        // The help documents all ask for their file in the same dialog.
        const Zui::ZuiCommand* command = CommandOf(application, GetParam(), label);
        ASSERT_NE(command, nullptr) << label;
        if (dynamic_cast<const CmdHelpDocument*>(command) && helpDocumentRun)
            continue;
        helpDocumentRun = helpDocumentRun || dynamic_cast<const CmdHelpDocument*>(command);
        SCOPED_TRACE(label);
        if (!core.femModel)
            LoadBlock();
        GuiTest::Settle();
        const Registrations before = Count(panel);
        const std::set<FXTopWindow*> shownBefore = TopWindows(app);

        canceller.titles.clear();
        canceller.Arm(app);
        item->getTarget()->handle(item, FXSEL(SEL_COMMAND, item->getSelector()), nullptr);
        GuiTest::Settle();
        canceller.Disarm();
        // The windows it left open close as their close box closes them; a
        // window may take others with it, so the list is read anew each time.
        std::set<FXTopWindow*> closed;
        for (bool more = true; more;) {
            more = false;
            for (FXTopWindow* top : TopWindows(app)) {
                if (shownBefore.count(top) || closed.count(top) || !top->shown())
                    continue;
                closed.insert(top);
                canceller.titles.push_back(std::string(top->getTitle().text()) + " (left open)");
                top->close(TRUE);
                GuiTest::Settle();
                more = true;
                break;
            }
        }
        GuiTest::Settle();
        std::string shown;
        for (const std::string& title : canceller.titles)
            shown += " \"" + title + "\"";
        std::printf("%s:%s\n", label.c_str(), shown.c_str());

        ScribbleStack();
        FireLongLivedLists(application, panel);
        EXPECT_EQ(Count(panel), before) << "before: " << before.Text() << "\nafter:  " << Count(panel).Text();
    }

    // With the main window gone, nothing of any window is left in the lists.
    delete application.mainWindow;
    application.mainWindow = nullptr;
    object.reset();
    GuiTest::Settle();
    EXPECT_EQ(Count(nullptr), empty) << "after the main window: " << Count(nullptr).Text();
    ViewMngrBase& views = ViewMngrBase::Instance();
    views.AddView("lifetime check", Z3DView::Camera());
    views.ResetView(nullptr);
    views.Clear();
}

INSTANTIATE_TEST_SUITE_P(EveryMenu, MenuWindows,
                         ::testing::Values("File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue", "Fretting",
                                           "Display", "SingleCrystal", "Electrical", "Advanced", "Help"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace WindowLifetimeTests
