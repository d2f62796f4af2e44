#pragma once
// Four small building blocks: the About dialog, a progress dialog that long
// operations update while they pump the event loop, a group box whose caption
// is a label with an optional icon, and a read-only fixed-pitch text area.

#include "base/String.h"

#include <fx.h>

/// The About dialog of the Help menu: the title as a big heading, two lines
/// of build information, the credits and a "Close" button.
class Z3DAboutZ3D : public FX::FXDialogBox {
    FXDECLARE(Z3DAboutZ3D)
protected:
    Z3DAboutZ3D() = default;

public:
    Z3DAboutZ3D(FX::FXWindow* owner, const FX::FXString& title, const FX::FXString& line1, const FX::FXString& line2,
                FX::FXuint options = FX::DECOR_TITLE, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10, FX::FXint padTop = 10,
                FX::FXint padBottom = 10, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~Z3DAboutZ3D() override;

    /// Once shown, the box takes the keyboard focus, so that Return and
    /// Escape reach it where no window manager hands the focus over.
    long onMap(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXVerticalFrame* content = nullptr;
    /// The heading's own font; null when the toolkit's normal font is kept.
    FX::FXFont* titleFont = nullptr;
    FX::FXButton* closeButton = nullptr;
    /// The label showing the title.
    FX::FXLabel* heading = nullptr;
};

/// A progress dialog: Show, then SetProgress after each piece of work until
/// it returns false (the user pressed Cancel), then Hide. Pending events,
/// the Cancel button's included, are handled only inside Show and SetProgress.
class Z3DProgressDialog : public FX::FXDialogBox {
    FXDECLARE(Z3DProgressDialog)
protected:
    Z3DProgressDialog() = default;

public:
    enum { ID_PROGRESS_CANCEL = FX::FXDialogBox::ID_LAST, ID_LAST };

    Z3DProgressDialog(FX::FXWindow* owner, const ZTools::String& title, const ZTools::String& message,
                      bool withCancel);

    /// Creates and shows the dialog at progress 0 and forgets an earlier Cancel.
    void Show();
    /// Sets the progress (of 100) and handles pending events; false once Cancel was pressed.
    bool SetProgress(int value);
    void Hide();

    long onCmdProgressCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXProgressBar* progressBar = nullptr;
    FX::FXLabel* messageLabel = nullptr;
    bool cancelled = false;
    /// The Cancel button; null for a dialog made without one.
    FX::FXButton* cancelButton = nullptr;
};

/// A group box whose caption is a label with an optional icon, laid over the
/// box's own title.
class Z3DLabelGroupBox : public FX::FXGroupBox {
    FXDECLARE(Z3DLabelGroupBox)
protected:
    Z3DLabelGroupBox() = default;

public:
    Z3DLabelGroupBox(FX::FXComposite* parent, const FX::FXString& caption, FX::FXIcon* icon = nullptr,
                     FX::FXuint options = FX::GROUPBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                     FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                     FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                     FX::FXint vSpacing = FX::DEFAULT_SPACING);

    void enable() override;
    void disable() override;

    FX::FXLabel* captionLabel = nullptr;
};

/// A read-only text area for reports in a fixed-pitch font, sized in
/// characters ("W" wide and high).
class Z3DTextBox : public FX::FXVerticalFrame {
    FXDECLARE(Z3DTextBox)
protected:
    Z3DTextBox() = default;

public:
    Z3DTextBox(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXint x = 0,
               FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DTextBox() override;

    void create() override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    FX::FXText* text = nullptr;
    /// The font in use: ownFont, or the application's normal font.
    FX::FXFont* font = nullptr;
    FX::FXFont* ownFont = nullptr;
    int columns = 40;
    int rows = 30;
};
