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

    /// The text is wrapped to MessageTextWidth.
    Z3DMessageBox(FX::FXWindow* owner, const ZTools::String& caption, const ZTools::String& text, FX::FXIcon* icon,
                  FX::FXuint options, FX::FXint x = 0, FX::FXint y = 0);

    /// Shown with the placement over its owner's window, kept on the screen (`PlaceOverOwner`).
    void show(FX::FXuint placement) override;
    using FX::FXDialogBox::show;

    long onCmdClicked(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);
};

/// The widest line of text a message box on the window's screen shows: a
/// reason of a thousand characters then takes a few lines of the screen's
/// middle instead of running off both of its edges.
int MessageTextWidth(const FX::FXWindow* window);
/// The text broken into lines no wider than `width` pixels in the font: at
/// the last space that fits, or inside a word (a path, say) that has none;
/// the text's own line breaks stay.
FX::FXString WrapText(const FX::FXFont* font, const FX::FXString& text, int width);

/// A label that shows its text wrapped to a width (WrapText): its text stays
/// as given, its size and picture are those of the wrapped lines.
class Z3DWrappedLabel : public FX::FXLabel {
    FXDECLARE(Z3DWrappedLabel)
protected:
    Z3DWrappedLabel() = default;

public:
    Z3DWrappedLabel(FX::FXComposite* parent, const FX::FXString& text, int wrapWidth, FX::FXuint options);
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int wrapWidth = 0;
};

/// The toolkit's message boxes (the same button sets and results, MBOX_...),
/// with the text wrapped to MessageTextWidth and the box placed over its
/// owner's window and kept on the screen.
struct Z3DMessages {
    static FX::FXuint Error(FX::FXWindow* owner, FX::FXuint options, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FX::FXuint Warning(FX::FXWindow* owner, FX::FXuint options, const char* caption, const char* message, ...)
        FX_PRINTF(4, 5);
    static FX::FXuint Question(FX::FXWindow* owner, FX::FXuint options, const char* caption, const char* message,
                               ...) FX_PRINTF(4, 5);
    static FX::FXuint Information(FX::FXWindow* owner, FX::FXuint options, const char* caption, const char* message,
                                  ...) FX_PRINTF(4, 5);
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
