#pragma once
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DataMixin.h"
#include "gui/framework/EnableGroup.h"

#include <fx.h>

#include <memory>

class Z3DDialogBox;

/// The frame of a dialog box that holds its panel (the panel is its first child).
class Z3DDialogContainer : public FX::FXVerticalFrame {
    FXDECLARE(Z3DDialogContainer)
protected:
    Z3DDialogContainer() = default;

public:
    Z3DDialogContainer(FX::FXComposite* parent, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width,
                       FX::FXint height, FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop,
                       FX::FXint padBottom, FX::FXint hSpacing, FX::FXint vSpacing);
};

/// A page of a dialog box or wizard: owns its widgets and decides through the
/// five page operations whether it may be accepted and what accepting means.
class Z3DDialogPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DDialogPanel)
protected:
    Z3DDialogPanel() = default;

public:
    /// A frame with the caller's options plus LAYOUT_FILL_X|LAYOUT_FILL_Y; a
    /// panel for a dialog box is made in the box's container with the box as owner.
    Z3DDialogPanel(FX::FXComposite* parent, Z3DDialogBox* owner, FX::FXuint options = 0, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                   FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0,
                   FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~Z3DDialogPanel() override;

    /// The panel becomes the current page of a wizard.
    virtual void OnEnter() {}
    /// Whether the page is complete: enables Accept, Next and Finish.
    virtual bool IsComplete() { return true; }
    /// Commits the page's values (Accept, Next, Finish).
    virtual void OnNext() {}
    /// Asked before Accept (and a step-by-step wizard's Next); false keeps the dialog open.
    virtual bool CanAccept() { return true; }
    /// Asked before Cancel; false keeps the dialog open.
    virtual bool CanCancel() { return true; }

    /// An enable group over an int (enabled while min <= value <= max; a
    /// negative max means exactly min), owned by the panel.
    Z3DEnableGroupBase* AddEnableGroup(ZTools::ObsValue<int>* value, int min, int max = -1);
    /// An enable group over a bool (enabled while it is true), owned by the panel.
    Z3DEnableGroupBase* AddEnableGroup(ZTools::ObsValue<bool>* value);
    /// An enable group over a bool (enabled while it is false), owned by the panel.
    Z3DEnableGroupBase* AddEnableNotGroup(ZTools::ObsValue<bool>* value);

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The box whose items the panel reads; null for a wizard's page.
    Z3DDialogBox* owner = nullptr;
    /// The panel's enable groups, destroyed with it.
    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> enableGroups;
};

/// A task dialog that shows one panel: owns the button row ("&Accept",
/// "&Cancel") and the modal loop and asks the panel whether it may accept or
/// cancel. Escape and the window's close box cancel without asking the panel.
class Z3DDialogBox : public FX::FXDialogBox, public Z3DDataMixin {
    FXDECLARE(Z3DDialogBox)
protected:
    Z3DDialogBox() = default;

public:
    /// Shown with the placement, kept on the screen (`PlaceOnScreen`).
    void show(FX::FXuint placement) override;
    using FX::FXDialogBox::show;
    enum {
        ID_PANEL_ACCEPT = FX::FXDialogBox::ID_LAST + 1,
        ID_PLAIN_ACCEPT,
        ID_PANEL_CANCEL,
        ID_EXTRA_CANCEL,
        ID_LAST
    };

    Z3DDialogBox(FX::FXWindow* owner, const FX::FXString& title, FX::FXuint options = FX::DECOR_TITLE,
                 FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                 FX::FXint padLeft = 10, FX::FXint padRight = 10, FX::FXint padTop = 10,
                 FX::FXint padBottom = 10, FX::FXint hSpacing = 10, FX::FXint vSpacing = 10);
    ~Z3DDialogBox() override;

    /// Runs the modal loop: true when the dialog ended through an accept path.
    FX::FXuint execute(FX::FXuint placement = FX::PLACEMENT_CURSOR) override;
    /// Adds a plain accept button with the Accept button's present label and
    /// gives the Accept button the new label; pressing it sets alternateChosen.
    void AddAlternateAccept(const ZTools::String& label);
    /// Adds a second cancel button with the label.
    void AddExtraCancel(const ZTools::String& label);
    /// The panel shown: the container's first child when it is a panel, else null.
    Z3DDialogPanel* Panel() const;

    long onUpdPanelAccept(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPanelAccept(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPlainAccept(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPanelCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdExtraCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* acceptButton = nullptr;
    FX::FXButton* plainAcceptButton = nullptr;
    FX::FXButton* extraCancelButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    Z3DDialogContainer* container = nullptr;
    /// Whether the last execution was accepted through the relabelled Accept button.
    bool alternateChosen = false;

private:
    void Accept();
    void Cancel();
    // The Accept button's label as given, hot key mark included (the button
    // keeps it without the mark).
    FX::FXString acceptText;
};

/// Resizes the window's parent to the parent's default size, so that a frame
/// or dialog follows content added or removed.
void FitParent(FX::FXWindow* window);
/// Deletes the window's children: a panel whose bound widgets observe its
/// own values calls it first in its destructor, so that the widgets go
/// before the values.
void DeleteChildren(FX::FXComposite* window);
