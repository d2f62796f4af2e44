#pragma once
#include "base/List.h"

#include <fx.h>

class Z3DGlDialogPanel;

/// One command of a menu table; a null label ends its menu and the label
/// "#separator" draws a separator line.
struct Z3DMenuItem {
    const char* label;
    const char* accelerator;   ///< shown at the right, e.g. "Ctl-S"
    const char* status;        ///< the status-line text
    int message;               ///< the id the command sends
};
/// One menu of a table; a null title ends the table.
struct Z3DMenuRecord {
    const char* title;
    const Z3DMenuItem* items;
};

/// A modal dialog with its own menu bar over a panel container and an
/// "&Accept" / "&Cancel" row below. Derived dialogs build their panel in
/// `panelContainer` and hand it the menu commands with SetCommandTarget.
class Z3DMenuedDialog : public FX::FXDialogBox {
    FXDECLARE(Z3DMenuedDialog)
protected:
    Z3DMenuedDialog() = default;

public:
    Z3DMenuedDialog(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint options, FX::FXint x, FX::FXint y,
                    FX::FXint width, FX::FXint height, const Z3DMenuRecord* menus, FX::FXint padLeft = 0,
                    FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0,
                    FX::FXint hSpacing = 0, FX::FXint vSpacing = 0);
    ~Z3DMenuedDialog() override;

    /// Sends every menu command to the panel.
    void SetCommandTarget(Z3DGlDialogPanel* panel);

    FX::FXMenuBar* menuBar = nullptr;
    ZTools::List<FX::FXMenuPane*> panes;
    ZTools::List<FX::FXMenuCommand*> commands;
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* acceptButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXVerticalFrame* panelContainer = nullptr;
    FX::FXVerticalFrame* contentFrame = nullptr;
};
