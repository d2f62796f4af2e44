#pragma once
#include "gui/framework/GlPanels.h"

#include <fx.h>

// Simple windows: a plain top-level window, a modal window with a
// "&Return" button and two popups with a "Dismiss" button. Callers put
// their widgets into `content`.

/// Places the window as FXTopWindow::place does, then keeps it on the
/// screen: no wider or taller than the screen, its frame inside it (a
/// placement at the cursor puts a window wider than the screen partly off it).
/// At PLACEMENT_OWNER a window whose owner is not up (a panel whose window
/// is still being built) is centred over the nearest owner window that is
/// up, or over the main window, instead of at the screen's corner.
void PlaceOnScreen(FX::FXTopWindow* window, FX::FXuint placement);

/// A non-modal top-level window holding one content frame.
class Z3DTopLevel : public FX::FXTopWindow {
    FXDECLARE(Z3DTopLevel)
protected:
    Z3DTopLevel() = default;

public:
    /// Shown with the placement, kept on the screen (`PlaceOnScreen`).
    void show(FX::FXuint placement) override;
    using FX::FXTopWindow::show;
    /// The window takes the title and options; the other arguments go to `content`.
    Z3DTopLevel(FX::FXApp* app, const FX::FXString& title, FX::FXuint options = FX::DECOR_ALL, FX::FXint x = 0,
                FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 0,
                FX::FXint vSpacing = 0);
    Z3DTopLevel(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint options = FX::DECOR_ALL, FX::FXint x = 0,
                FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 0,
                FX::FXint vSpacing = 0);

    /// A "Close" button at the bottom right of the content, beside what
    /// fills it; it closes the window as the frame's close box does.
    FX::FXButton* AddCloseButton();

    /// Escape closes the window as the frame's close box does, unless the
    /// widget with the focus takes the key.
    long onKeyPress(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXHorizontalFrame* content = nullptr;

private:
    void Build(FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height, FX::FXint padLeft,
               FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom, FX::FXint hSpacing, FX::FXint vSpacing);
};

/// A modal window closed by its "&Return" button (execute gives true) or by
/// Escape or the close box (false).
class Z3DModalTopLevel : public FX::FXDialogBox {
    FXDECLARE(Z3DModalTopLevel)
protected:
    Z3DModalTopLevel() = default;

public:
    /// Shown with the placement, kept on the screen (`PlaceOnScreen`).
    void show(FX::FXuint placement) override;
    using FX::FXDialogBox::show;
    Z3DModalTopLevel(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint options = FX::DECOR_ALL,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                     FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0,
                     FX::FXint hSpacing = 0, FX::FXint vSpacing = 0);
    Z3DModalTopLevel(FX::FXApp* app, const FX::FXString& title, FX::FXuint options = FX::DECOR_ALL, FX::FXint x = 0,
                     FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                     FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 0,
                     FX::FXint vSpacing = 0);
    long onCmdAccept(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXVerticalFrame* outerFrame = nullptr;
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* returnButton = nullptr;
    FX::FXHorizontalFrame* content = nullptr;

private:
    void Build(FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height, FX::FXint padLeft, FX::FXint padRight,
               FX::FXint padTop, FX::FXint padBottom, FX::FXint hSpacing, FX::FXint vSpacing);
};

/// A modal popup closed by its "Dismiss" button (execute gives false).
class Z3DPopupFrame : public FX::FXDialogBox {
    FXDECLARE(Z3DPopupFrame)
protected:
    Z3DPopupFrame() = default;

public:
    /// Shown with the placement, kept on the screen (`PlaceOnScreen`).
    void show(FX::FXuint placement) override;
    using FX::FXDialogBox::show;
    Z3DPopupFrame(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint options = FX::DECOR_ALL,
                  FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                  FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0,
                  FX::FXint hSpacing = 0, FX::FXint vSpacing = 0);

    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXVerticalFrame* content = nullptr;
    FX::FXButton* dismissButton = nullptr;
};

/// A non-modal popup on the heap that deletes itself when dismissed, after
/// sending its target (when it has one) SEL_CLOSE with its message id.
class Z3DPopupNonModal : public Z3DTopLevel, public Z3DBaseMixin {
    FXDECLARE(Z3DPopupNonModal)
protected:
    Z3DPopupNonModal() = default;

public:
    enum { ID_DISMISS = FX::FXTopWindow::ID_LAST, ID_LAST };
    Z3DPopupNonModal(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint options = FX::DECOR_ALL,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    long onCmdDismiss(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXVerticalFrame* content = nullptr;
    FX::FXButton* dismissButton = nullptr;
};
