#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ZuiCommand.h"

#include <fx.h>

#include <memory>

/// The back-end that draws the 3-D views: 0 until the first draw settles it,
/// then 1 (OpenGL 1.1) or 2 (OpenGL 4.5). The view library sets it.
int& DisplayBackendInUse();

/// The application's top-level window: the menu bar built from the menu
/// table, each item bound to a named command run through the undo stack, the
/// 3-D view area and the status bar.
class Z3DMainWindow : public FX::FXMainWindow, public Z3DBaseMixin {
    FXDECLARE(Z3DMainWindow)
protected:
    Z3DMainWindow() = default;

public:
    enum {
        ID_SELF = FX::FXTopWindow::ID_LAST,
        ID_CANVAS,
        ID_REFRESH_COMMANDS = ID_CANVAS + 2,
        ID_DISPLAY_INFO = ID_CANVAS + 4,
        ID_SHOW_WARNINGS,
        ID_FIRST_MENU_COMMAND = 1000,
        ID_LAST_MENU_COMMAND = 2000,
    };

    Z3DMainWindow(FX::FXApp* app, const char* title, MeshOnOffHandler* application,
                  NodeCoordHandler* nodeCoordHandler, CrackFrontOnOffHandler* frontHandler, int width, int height);
    ~Z3DMainWindow() override;

    /// Builds the menus, the status bar and the view area; no version button
    /// when versionText is null.
    void BuildLayout(const Zui::ZuiMenu* menus, const char* versionText);
    /// Creates the window and shows it centred on the screen.
    void create() override;

    /// Shows the display (not owned) in the view without redrawing; null only forgets it.
    void SetDisplay(Z3DView::DisplayManager* display);
    /// Resets the view and forgets the display (a model was closed).
    void DetachDisplay();
    /// The status line's message.
    void SetStatus(const ZTools::String& text);
    /// Saves the present message (unless the stack's top is the same) and shows the text.
    void PushStatus(const ZTools::String& text);
    /// Shows the last saved message again; nothing when none is saved.
    void PopStatus();

    long onChoreUpdateCommands(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDisplayInfo(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMenuCommand(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// Shows the warnings button for the resting warnings, or hides it.
    void ShowWarningsButton();
    /// Lists the last command's warnings whole, in a box of their own.
    long onCmdShowWarnings(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Zui::ZuiCommandStack* commandStack = nullptr;
    ZTools::Dict<ZTools::String, Zui::ZuiCommand*> commands;
    MeshOnOffHandler* application = nullptr;
    NodeCoordHandler* nodeCoordHandler = nullptr;
    CrackFrontOnOffHandler* frontHandler = nullptr;
    ZTools::Dict<int, Zui::ZuiCommand*> idCommands;
    ZTools::List<FX::FXMenuPane*> menuPanes;
    ZTools::List<FX::FXGIFIcon*> menuIcons;
    FX::FXMenuBar* menuBar = nullptr;
    FX::FXStatusBar* statusBar = nullptr;
    FX::FXPacker* viewFrame = nullptr;
    FX::FXPacker* sideFrame = nullptr;
    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* viewPanel = nullptr;
    Z3DView::DisplayManager* currentDisplay = nullptr;
    std::unique_ptr<Z3DView::DisplayManager> ownDisplay;
    ZTools::List<ZTools::String> statusStack;
    /// The status line's resting text saved with each entry of statusStack: a
    /// pushed text rests on the line, so the toolkit's update passes (which
    /// put the resting text back) keep it shown during long work.
    ZTools::List<ZTools::String> restingStack;
    /// A menu command's warnings rest on the status line until the next
    /// command, which puts the resting text before them back.
    bool warningResting = false;
    ZTools::String restingBeforeWarning;
    /// The resting warnings whole: the status line cuts a long one at the
    /// window's width. The button beside the line shows them (its tip the
    /// first, a click all of them); it is hidden while none rest.
    ZTools::List<ZTools::String> restingWarnings;
    FX::FXButton* warningsButton = nullptr;
    /// The text of the open warnings box, for tests; null while none is open.
    FX::FXText* warningsText = nullptr;
    /// The display the view panel was built with, until DetachDisplay.
    Z3DView::DisplayManager* panelDisplay = nullptr;
};

/// Menus of a dialog: built from a static table whose items carry message ids.
class Z3DMenuedMixin {
public:
    struct MenuItem {
        const char* label;
        const char* accelerator;
        const char* status;
        int message;
        const void* unused1;
        const void* unused2;
    };
    struct MenuList {
        const char* title;
        const MenuItem* items;
    };

    Z3DMenuedMixin() = default;
    ~Z3DMenuedMixin();
    Z3DMenuedMixin(const Z3DMenuedMixin&) = delete;
    Z3DMenuedMixin& operator=(const Z3DMenuedMixin&) = delete;

    void BuildMenus(FX::FXComposite* owner, FX::FXObject* target, const MenuList* menus);
    /// The menu title at the index (negative counts from the end).
    void EnableMenu(int index);
    void DisableMenu(int index);
    void EnableAllMenus();
    void DisableAllMenus();
    /// Every menu command gets the new target.
    void SetCommandTarget(FX::FXObject* target);

    FX::FXMenuBar* menuBar = nullptr;
    ZTools::List<FX::FXMenuTitle*> titles;
    ZTools::List<FX::FXMenuPane*> panes;
    ZTools::List<FX::FXMenuCommand*> menuCommands;
};
