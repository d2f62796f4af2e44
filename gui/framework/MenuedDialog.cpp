/*
 * Builds a dialog from a static menu table: a menu bar on top, an empty frame for the derived
 * dialog's panel and the button row below. The commands first target the dialog, which maps no
 * messages of its own, so they reach the panel only after SetCommandTarget. The destructor frees
 * the popup panes, which the toolkit does not delete with the dialog.
 */
#include "gui/framework/MenuedDialog.h"

#include "base/TextCatalog.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/UiText.h"

#include <cstring>

using namespace FX;

FXIMPLEMENT(Z3DMenuedDialog, FXDialogBox, nullptr, 0)

Z3DMenuedDialog::Z3DMenuedDialog(FXWindow* owner, const FXString& title, FXuint options, FXint x, FXint y,
                                 FXint width, FXint height, const Z3DMenuRecord* menus, FXint padLeft, FXint padRight,
                                 FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXDialogBox(owner, title, options, x, y, width, height, 0, 0, 0, 0, 0, 0)
{
    auto* whole = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    menuBar = new FXMenuBar(whole, LAYOUT_SIDE_TOP | LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    for (const Z3DMenuRecord* menu = menus; menu && menu->title; ++menu) {
        auto* pane = new FXMenuPane(this);
        // A pane is a shell under the root window, not a child of the dialog, so it is kept here
        // to be deleted later.
        panes.Append(pane);
        new FXMenuTitle(menuBar, UiLabel(menu->title), nullptr, pane);
        for (const Z3DMenuItem* item = menu->items; item && item->label; ++item) {
            if (std::strcmp(item->label, "#separator") == 0) {
                new FXMenuSeparator(pane);
                continue;
            }
            FXString text = UiLabel(item->label);
            text += "\t";
            // The toolkit splits the text at its tabs into label, accelerator and help. A null
            // accelerator keeps its empty field, or the status text would be read as the
            // accelerator.
            text += item->accelerator ? item->accelerator : "";
            text += "\t";
            text += UiText(item->status ? item->status : "");
            commands.Append(new FXMenuCommand(pane, text, nullptr, this, static_cast<FXSelector>(item->message)));
        }
    }

    auto* below = new FXVerticalFrame(whole, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, padLeft, padRight, padTop,
                                      padBottom, hSpacing, vSpacing);
    contentFrame = new FXVerticalFrame(below, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    panelContainer = new FXVerticalFrame(contentFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4);
    new FXHorizontalSeparator(below, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    buttonRow = new FXHorizontalFrame(below, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    acceptButton = new FXButton(buttonRow, UiLabel("&Accept"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    cancelButton = new FXButton(buttonRow, UiLabel("&Cancel"), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_NORMAL) | BUTTON_DEFAULT | LAYOUT_LEFT, 0, 0, 0, 0, 12, 12, 2, 2);
}

Z3DMenuedDialog::~Z3DMenuedDialog()
{
    // Deleting a pane deletes the commands in it too, so the pointers in both lists are stale
    // after this loop.
    for (FXMenuPane* pane : panes)
        delete pane;
    panes.Clear();
    commands.Clear();
}

// The message ids stay as the table gave them. The panel is not owned and has to live as long as
// the menus can be used.
void Z3DMenuedDialog::SetCommandTarget(Z3DGlDialogPanel* panel)
{
    for (FXMenuCommand* command : commands)
        command->setTarget(panel);
}
