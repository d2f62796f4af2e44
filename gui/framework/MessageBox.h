#pragma once
#include "base/List.h"
#include "base/String.h"

#include <fx.h>

/// A modal message box with an icon, a text and "&OK" (MBOX_OK) or "&OK" and
/// "&Cancel" (MBOX_OK_CANCEL). The result is the own id of the pressed button
/// (64 OK, 65 Cancel, also for Escape); the close box gives 0.
class Z3DMessageBox : public FX::FXDialogBox {
    FXDECLARE(Z3DMessageBox)
protected:
    Z3DMessageBox() = default;

public:
    enum {
        ID_CLICKED_YES = FX::FXDialogBox::ID_LAST,
        ID_CLICKED_NO,
        ID_CLICKED_OK,
        ID_CLICKED_CANCEL,
        ID_CLICKED_QUIT,
        ID_CLICKED_SAVE,
        ID_CLICKED_SKIP,
        ID_CLICKED_SKIPALL,
        ID_LAST
    };

    Z3DMessageBox(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text, FX::FXIcon* icon,
                  FX::FXuint options, FX::FXint x = 0, FX::FXint y = 0);

    long onCmdClicked(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);
};

/// An error box with OK, centred on the screen.
void ShowErrorBox(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text);
/// An information box with OK, centred on the screen.
void ShowInfoBox(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text);
/// A warning box with OK, centred on the screen.
void ShowWarningBox(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text);
/// An information box with OK and Cancel, centred on the screen; true for OK.
bool AskOkCancel(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text);
/// A warning box with OK and Cancel, centred on its owner; true for OK.
bool AskWarningOkCancel(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text);

/// A non-blocking status window: a growing list of stage lines and a
/// "Cancel" button that long operations poll through Update.
class Z3DStatusMessage : public FX::FXDialogBox {
    FXDECLARE(Z3DStatusMessage)
protected:
    Z3DStatusMessage() = default;

public:
    enum { ID_STATUS_CANCEL = FX::FXDialogBox::ID_LAST, ID_LAST };
    Z3DStatusMessage(FX::FXWindow* owner, const ZTools::String& title);

    /// Appends a stage line, greyed until the caller enables it.
    void AddLine(const ZTools::String& text);
    /// Lets the toolkit handle pending events (only this window's input when
    /// show is set: the window is then shown, or raised where it stands);
    /// false once the user pressed "Cancel".
    bool Update(bool show);

    long onCmdStatusCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXVerticalFrame* linesFrame = nullptr;
    ZTools::List<FX::FXLabel*> lines;
    bool cancelled = false;
    bool created = false;
    FX::FXButton* cancelButton = nullptr;
};
