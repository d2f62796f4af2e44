/*
 * Builds the program's main window from a menu table and runs the commands behind its menu items.
 * BuildLayout gives each item a message id and ties that id to a command; onCmdMenuCommand looks
 * the id up, runs the command on the command stack, puts its warnings on the status line and
 * schedules a refresh of the commands' enabled state. The commands must therefore be registered
 * before BuildLayout runs, and the view functions need the canvas and panel it creates. The window
 * owns its first display and merely borrows one passed to SetDisplay. Z3DMenuedMixin gives other
 * windows a simpler menu bar whose items send plain messages to a target.
 */
#include "gui/framework/MainWindow.h"

#include "base/Logger.h"
#include "gui/framework/UiText.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/WindowWarnings.h"

#include <exception>

using namespace FX;
using ZTools::String;

// Returned by reference, so callers can set the value as well as read it. It starts at 0, for
// which onCmdDisplayInfo shows no box.
int& DisplayBackendInUse()
{
    static int backend = 0;
    return backend;
}

namespace {


// The toolkit's form of a menu entry: label, accelerator and help, tab-separated.
FXString MenuText(const char* label, const char* accelerator, const char* status)
{
    // Both tabs are written even when a part is missing, so the help text stays the third field:
    // "Open", null and "Opens a file" give "Open", tab, tab, "Opens a file".
    FXString text(UiText(label));
    text += "\t";
    text += accelerator ? accelerator : "";
    text += "\t";
    text += status && *status ? UiText(status) : "";
    return text;
}

bool IsSeparator(const char* label)
{
    return String(label) == String("#separator");
}

} // namespace

// Menu items share one handler through an id range, so the ids BuildLayout hands out must stay
// within ID_FIRST_MENU_COMMAND to ID_LAST_MENU_COMMAND to reach it.
FXDEFMAP(Z3DMainWindow) Z3DMainWindowMap[] = {
    FXMAPFUNC(SEL_CHORE, Z3DMainWindow::ID_REFRESH_COMMANDS, Z3DMainWindow::onChoreUpdateCommands),
    FXMAPFUNC(SEL_COMMAND, Z3DMainWindow::ID_DISPLAY_INFO, Z3DMainWindow::onCmdDisplayInfo),
    FXMAPFUNC(SEL_COMMAND, Z3DMainWindow::ID_SHOW_WARNINGS, Z3DMainWindow::onCmdShowWarnings),
    FXMAPFUNCS(SEL_COMMAND, Z3DMainWindow::ID_FIRST_MENU_COMMAND, Z3DMainWindow::ID_LAST_MENU_COMMAND,
               Z3DMainWindow::onCmdMenuCommand),
};
FXIMPLEMENT(Z3DMainWindow, FXMainWindow, Z3DMainWindowMap, ARRAYNUMBER(Z3DMainWindowMap))

Z3DMainWindow::Z3DMainWindow(FXApp* app, const char* title, MeshOnOffHandler* application,
                             NodeCoordHandler* nodeCoordHandler, CrackFrontOnOffHandler* frontHandler, int width,
                             int height)
    : FXMainWindow(app, title, nullptr, nullptr, DECOR_ALL, 0, 0, width, height), application(application),
      nodeCoordHandler(nodeCoordHandler), frontHandler(frontHandler)
{
    // The window is its own target, so messages it sends out, such as a close request, come back
    // to its own handlers under ID_SELF.
    setTarget(this);
    setSelector(ID_SELF);
}

Z3DMainWindow::~Z3DMainWindow()
{
    // A menu command's refresh may still be pending when the window goes.
    getApp()->removeChore(this, ID_REFRESH_COMMANDS);
    // The menus and the view borrow the icons, panes and display: they go first.
    while (getFirst())
        delete getFirst();
    // Menu panes are popups under the root window, not children of this one, so the loop above
    // does not reach them.
    for (FXMenuPane* pane : menuPanes)
        delete pane;
    // Menu entries hold plain pointers to these icons and go with their panes, so the icons are
    // deleted last.
    for (FXGIFIcon* icon : menuIcons)
        delete icon;
}

void Z3DMainWindow::BuildLayout(const Zui::ZuiMenu* menus, const char* versionText)
{
    menuBar = new FXMenuBar(this, LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    statusBar = new FXStatusBar(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | STATUSBAR_WITH_DRAGCORNER, 0, 0, 0, 0, 3, 3,
                                2, 2, 4, 0);
    statusBar->getStatusLine()->setNormalText(UiText("Ready."));
    warningsButton = new FXButton(statusBar, UiLabel("Warnings..."), nullptr, this, ID_SHOW_WARNINGS,
                                  FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 6,
                                  6, 0, 0);
    warningsButton->hide();

    // Ids rise by one per item, separators excluded: "Open", a separator and "Save" get the first
    // id and the one after it. Items without a command use up an id too.
    int id = ID_FIRST_MENU_COMMAND;
    for (const Zui::ZuiMenu* menu = menus; menu && menu->name; ++menu) {
        auto* pane = new FXMenuPane(this);
        menuPanes.Append(pane);
        for (const Zui::ZuiMenuItem* item = menu->items; item && item->label; ++item) {
            if (IsSeparator(item->label)) {
                new FXMenuSeparator(pane);
                continue;
            }
            FXGIFIcon* icon = nullptr;
            if (item->icon) {
                icon = new FXGIFIcon(getApp(), item->icon);
                menuIcons.Append(icon);
            }
            auto* entry = new FXMenuCommand(pane, MenuText(item->label, item->accelerator, item->status), icon, this,
                                            static_cast<FXSelector>(id));
            Zui::ZuiCommand** command = commands.Find(String(item->command ? item->command : ""));
            if (command) {
                // One command may be named by several items; each item adds its own id and its own
                // invoker.
                idCommands.Set(id, *command);
                (*command)->invokers.Append(std::make_unique<FoxInvoker>(entry));
            } else {
                // The table and the dictionary are both the program's own: a
                // missing name is a slip that leaves the item inert, not a crash.
                ZTools::Logger::Instance().Error("menu item \"%s\" names no command \"%s\"", item->label,
                                                 item->command ? item->command : "");
                entry->disable();
            }
            ++id;
        }
        // The table's own name is compared, not the text from UiText, so the test does not depend
        // on the displayed wording.
        const bool help = String(menu->name) == String("Help");
        new FXMenuTitle(menuBar, UiText(menu->name), nullptr, pane, help ? LAYOUT_RIGHT : 0);
    }

    auto* area = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_SPACING,
                                       DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    auto* sunken = new FXVerticalFrame(area, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                       0, 0, 4, 4, 4, 4, 4, 4);
    viewFrame = new FXVerticalFrame(sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    sideFrame = new FXVerticalFrame(area, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4,
                                    4, 4);
    canvas = new Z3DCanvas(viewFrame, getApp(), this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    if (versionText) {
        new FXButton(sideFrame, versionText, nullptr, this, ID_DISPLAY_INFO,
                     FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    }
    // ownDisplay holds the object for the window's lifetime; currentDisplay and panelDisplay are
    // borrowed pointers to it.
    ownDisplay = MakeDisplayObject();
    currentDisplay = ownDisplay.get();
    panelDisplay = currentDisplay;
    // This state ends with the function, so the pointer given to Make is good only during the
    // call. The canvas and display must exist by then as well.
    const Z3DView::ViewState defaultState;
    viewPanel = Z3DViewPanelBase::Make(sideFrame, canvas, &defaultState, currentDisplay, application,
                                      nodeCoordHandler, frontHandler, Z3DViewPanelBase::kAllParts | LAYOUT_FILL_X);
}

void Z3DMainWindow::create()
{
    FXMainWindow::create();
    show(PLACEMENT_SCREEN);
}

// Ownership stays with the caller. Null is merely recorded: the panel keeps the display it already
// shows, and DetachDisplay is the call that empties it.
void Z3DMainWindow::SetDisplay(Z3DView::DisplayManager* display)
{
    currentDisplay = display;
    if (!display)
        return;
    display->SetCanvas(canvas);
    viewPanel->AttachDisplay(display, false);
}

void Z3DMainWindow::DetachDisplay()
{
    viewPanel->SetViewState(Z3DView::ViewState());
    if (panelDisplay) {
        // The display is cleared while the panel still holds it, then let go. With panelDisplay
        // null, a second call in a row skips this block.
        panelDisplay->ClearAll();
        viewPanel->AttachDisplay(nullptr, false);
        panelDisplay = nullptr;
    }
    currentDisplay = nullptr;
}

void Z3DMainWindow::SetStatus(const String& text)
{
    // This sets just the passing text; FOX puts the normal text back at a later GUI update unless
    // the widget under the cursor offers help.
    statusBar->getStatusLine()->setText(FXString(text.CStr()));
}

void Z3DMainWindow::PushStatus(const String& text)
{
    FXStatusLine* line = statusBar->getStatusLine();
    const String current(line->getText().text());
    // Nothing is saved when the line already shows the text on top of the stack. Pushing "Ready."
    // and then "B" over "Ready." saves one entry, so one PopStatus undoes both. The two stacks
    // grow and shrink together.
    if (statusStack.Count() == 0 || !(statusStack[-1] == current)) {
        statusStack.Append(current);
        restingStack.Append(String(line->getNormalText().text()));
    }
    // The normal text changes too, since the status line falls back to it and the pushed text
    // would otherwise soon vanish.
    line->setNormalText(FXString(text.CStr()));
    SetStatus(text);
}

void Z3DMainWindow::PopStatus()
{
    if (statusStack.Count() == 0)
        return;
    // Both texts are restored before the entries are removed, because they are read from the tops
    // of the stacks. A pop without a push does nothing.
    statusBar->getStatusLine()->setNormalText(FXString(restingStack[-1].CStr()));
    SetStatus(statusStack[-1]);
    statusStack.RemoveLast();
    restingStack.RemoveLast();
}

long Z3DMainWindow::onCmdMenuCommand(FXObject*, FXSelector selector, void*)
{
    // An item that names no command has no entry here; it runs nothing and goes straight to the
    // refresh.
    Zui::ZuiCommand** command = idCommands.Find(static_cast<int>(FXSELID(selector)));
    if (command && commandStack) {
        // What the operation warned of rests on the status line at its end,
        // until the next command.
        FXStatusLine* line = statusBar ? statusBar->getStatusLine() : nullptr;
        // The previous command's warning is taken off before the new command runs, so a status
        // text that command pushes is not stacked on top of an old warning.
        if (line && warningResting) {
            line->setNormalText(FXString(restingBeforeWarning.CStr()));
            line->setText(line->getNormalText());
            warningResting = false;
        }
        restingWarnings.Clear();
        WindowWarnings warnings;
        // Exceptions derived from std::exception end here in an error box, so they do not unwind
        // through the toolkit's event loop, and the warning steps below still run.
        try {
            commandStack->Execute(*command);
        } catch (const std::exception& error) {
            ShowErrorBox(this, String("ZORVA3D Error"), String::FormatUnbounded("Error: \n%s", error.what()));
        }
        // If this collector is not the outermost one, restingWarnings stays empty as cleared above
        // and the button is hidden for this command.
        if (warnings.Outermost())
            restingWarnings = warnings.Take();
        const String warned = WindowWarnings::LineOf(restingWarnings);
        if (line && !warned.IsEmpty()) {
            // Read after the command has run, so a normal text the command set itself is what
            // comes back when the next command clears the warning.
            restingBeforeWarning = String(line->getNormalText().text());
            line->setNormalText(FXString(warned.CStr()));
            line->setText(FXString(warned.CStr()));
            warningResting = true;
        }
        ShowWarningsButton();
    }
    // The refresh waits until the event queue is idle. FOX keeps one chore per target and id, so
    // commands in quick succession share a single refresh.
    getApp()->addChore(this, ID_REFRESH_COMMANDS);
    return 1;
}

void Z3DMainWindow::ShowWarningsButton()
{
    if (!warningsButton)
        return;
    if (restingWarnings.Count() == 0) {
        warningsButton->hide();
    } else {
        warningsButton->setText(restingWarnings.Count() == 1
                                    ? FXString(UiText("Warning..."))
                                    : FXString(String::FormatUnbounded(UiText("%d Warnings..."),
                                                                       restingWarnings.Count())
                                                   .CStr()));
        // The tip holds the first warning whole; the click shows them all.
        String tip = restingWarnings[0];
        // Three warnings give the label "3 Warnings..." and a tip with the first one plus "and 2
        // more"; a single warning gets no count.
        if (restingWarnings.Count() > 1)
            tip += String::FormatUnbounded(UiText("\n(and %d more: click to read them all)"),
                                           restingWarnings.Count() - 1);
        warningsButton->setTipText(FXString(tip.CStr()));
        warningsButton->setHelpText(FXString(UiText("Read this command's warnings whole.")));
        warningsButton->show();
    }
    // Showing, hiding or relabelling the button changes the space it needs, so the bar has to lay
    // itself out again.
    if (statusBar)
        statusBar->recalc();
}

long Z3DMainWindow::onCmdShowWarnings(FXObject*, FXSelector, void*)
{
    if (restingWarnings.Count() == 0)
        return 1;
    String text;
    for (const String& warning : restingWarnings)
        text += (text.IsEmpty() ? String() : String("\n\n")) + warning;
    FXDialogBox box(this, UiText("Warnings"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE | DECOR_CLOSE, 0, 0, 0, 0,
                    10, 10, 10, 10, 6, 6);
    new FXLabel(&box,
                FXString(String::FormatUnbounded(UiText("The last command's warnings (%d); the warning log keeps "
                                                        "them too:"),
                                                 restingWarnings.Count())
                             .CStr()),
                nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X);
    // Made before the text field because the dialog places its children in order, which gives the
    // button the bottom edge first.
    auto* close = new FXButton(&box, UiLabel("Close"), nullptr, &box, FXDialogBox::ID_CANCEL,
                               FXuint(BUTTON_DEFAULT) | BUTTON_INITIAL | FRAME_RAISED | FRAME_THICK |
                                   LAYOUT_SIDE_BOTTOM | LAYOUT_CENTER_X,
                               0, 0, 0, 0, 12, 12, 2, 2);
    (void)close;
    // The member points into a dialog that lives on this function's stack, so it is valid only
    // while the modal loop runs and is nulled right after.
    warningsText = new FXText(&box, nullptr, 0,
                              TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT | LAYOUT_FILL_X |
                                  LAYOUT_FILL_Y,
                              0, 0, 600, 240);
    warningsText->setText(FXString(text.CStr()));
    box.execute(PLACEMENT_OWNER);
    warningsText = nullptr;
    return 1;
}

long Z3DMainWindow::onChoreUpdateCommands(FXObject*, FXSelector, void*)
{
    if (!commandStack)
        return 1;
    // Goes through all registered commands, not just the one that ran, since one command can
    // change whether others apply.
    for (auto entry : commands)
        commandStack->UpdateEnabled(entry.value);
    return 1;
}

long Z3DMainWindow::onCmdDisplayInfo(FXObject*, FXSelector, void*)
{
    const int backend = DisplayBackendInUse();
    const char* text = backend == 1 ? "using OpenGL version 1.1" : backend == 2 ? "using OpenGL version 4.5" : nullptr;
    if (!text)
        return 1;
    FXMessageBox box(this, UiText("Display Information"), UiText(text), nullptr, MBOX_OK);
    box.execute(PLACEMENT_OWNER);
    return 1;
}

// ---------------------------------------------------------------- menued dialogs

Z3DMenuedMixin::~Z3DMenuedMixin()
{
    // The menu entries are children of the panes and are deleted with them; menuCommands holds
    // borrowed pointers.
    for (FXMenuPane* pane : panes)
        delete pane;
}

void Z3DMenuedMixin::BuildMenus(FXComposite* owner, FXObject* target, const MenuList* menus)
{
    menuBar = new FXMenuBar(owner, FXuint(FRAME_RAISED) | LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    for (const MenuList* menu = menus; menu && menu->title; ++menu) {
        auto* pane = new FXMenuPane(owner);
        panes.Append(pane);
        // One title is appended per menu in table order, so a position in the table is also the
        // index for EnableMenu and DisableMenu.
        titles.Append(new FXMenuTitle(menuBar, UiText(menu->title), nullptr, pane));
        for (const MenuItem* item = menu->items; item && item->label; ++item) {
            if (IsSeparator(item->label)) {
                new FXMenuSeparator(pane);
                continue;
            }
            // Entries are kept so that SetCommandTarget can redirect them later; separators send
            // nothing and are not recorded.
            menuCommands.Append(new FXMenuCommand(pane, MenuText(item->label, item->accelerator, item->status),
                                                  nullptr, target, static_cast<FXSelector>(item->message)));
        }
    }
}

// The index counts from 0 and must name a menu that BuildMenus has made.
void Z3DMenuedMixin::EnableMenu(int index)
{
    titles[index]->enable();
}

void Z3DMenuedMixin::DisableMenu(int index)
{
    titles[index]->disable();
}

void Z3DMenuedMixin::EnableAllMenus()
{
    for (FXMenuTitle* title : titles)
        title->enable();
}

// Only the titles are greyed. The entries keep their own enabled state, which is unchanged when
// EnableAllMenus opens the menus again.
void Z3DMenuedMixin::DisableAllMenus()
{
    for (FXMenuTitle* title : titles)
        title->disable();
}

// Just the receiver changes; each entry keeps its message id, so the new target must handle the
// same ids.
void Z3DMenuedMixin::SetCommandTarget(FXObject* target)
{
    for (FXMenuCommand* command : menuCommands)
        command->setTarget(target);
}
