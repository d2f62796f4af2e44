#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/DataMixin.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

/// A page of a wizard: a dialog panel that may choose among several
/// successors and hears when the user goes back from it.
class Z3DWizardPanel : public Z3DDialogPanel {
    FXDECLARE(Z3DWizardPanel)
protected:
    Z3DWizardPanel() = default;

public:
    /// A panel without a dialog box owner: a page keeps its own wizard pointer.
    Z3DWizardPanel(FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0,
                   FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);

    /// Next on a page with two or more successors: the index of the one to take.
    virtual int SuccessorIndex() { return 0; }
    /// Back, on the page being left.
    virtual void OnBack() {}
    /// A new, empty group owned by the page, enabled while all its conditions
    /// hold; the caller adds the conditions and the widgets. The pointer stays
    /// valid for the page's life. The groups unregister from their values when
    /// the page's base goes, after the page's own members: a page whose groups
    /// observe its own values clears `enableGroups` in its destructor.
    Z3DEnableAndGroupObs* AddEnableAndGroup();

    /// The page's position among the switcher's children (Z3DWizard).
    int pageIndex = 0;
};

/// A wizard in one dialog box: the pages are the children of a switcher, the
/// wizard walks the graph of pages with Next and Back and keeps its path.
/// Next and Finish swap places on one button row.
class Z3DWizard : public FX::FXDialogBox, public Z3DDataMixin {
    FXDECLARE(Z3DWizard)
protected:
    Z3DWizard() = default;

public:
    /// Shown with the placement, kept on the screen (`PlaceOnScreen`).
    void show(FX::FXuint placement) override;
    using FX::FXDialogBox::show;
    enum { ID_NEXT = FX::FXDialogBox::ID_LAST, ID_BACK, ID_LAST };

    /// A registered page: its switcher index, the names of the pages that may
    /// follow it (an empty first name marks a terminal page), the panel.
    struct DAGItem {
        DAGItem() = default;
        int index = 0;
        ZTools::List<ZTools::String> successors;
        Z3DWizardPanel* panel = nullptr;
    };

    Z3DWizard(FX::FXWindow* owner, const FX::FXString& title,
              FX::FXuint options = FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE, FX::FXint x = 0,
              FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 10,
              FX::FXint padRight = 10, FX::FXint padTop = 10, FX::FXint padBottom = 10, FX::FXint hSpacing = 10,
              FX::FXint vSpacing = 10);
    ~Z3DWizard() override;

    /// Registers the page made last in the switcher under the name; the first
    /// page registered is the start page. A name registered again is replaced.
    void AddPanel(Z3DWizardPanel* panel, const char* name, const ZTools::List<ZTools::String>& successors);
    void AddPanel(Z3DWizardPanel* panel, const char* name, const char* successor);
    /// Relabels Next; the Next icon shows only for the translated "Next" or "&Next".
    void SetNextLabel(const ZTools::String& text);
    /// Relabels Finish; the translated "Next" or "&Next" also gives it the Next icon.
    void SetFinishLabel(const ZTools::String& text);
    /// The switcher's current child index.
    int CurrentPage() const;

    /// Creates the windows, then enters the first page.
    void create() override;
    /// True when the wizard finished, false when cancelled or aborted.
    FX::FXuint execute(FX::FXuint placement = FX::PLACEMENT_CURSOR) override;

    long onCmdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBack(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdBack(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdFinish(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdFinish(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int firstPageIndex = 0;
    FX::FXHorizontalFrame* buttonFrame = nullptr;
    FX::FXLabel* hintLabel = nullptr;
    FX::FXButton* nextButton = nullptr;
    FX::FXButton* backButton = nullptr;
    FX::FXButton* finishButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXSwitcher* switcher = nullptr;
    std::unique_ptr<FX::FXIcon> nextIcon;
    std::unique_ptr<FX::FXIcon> backIcon;
    /// True after create and every Next, false after Back; pages read it in OnEnter.
    bool enteredForward = false;
    /// Set by a page's OnEnter that cannot be shown.
    bool abortRequested = false;
    ZTools::Dict<ZTools::String, DAGItem> panels;
    /// Pages visited, first page first; the last is the current page.
    ZTools::List<DAGItem> path;

private:
    void Enter(const DAGItem& item);
    void EndModal(bool finished);
};

class Z3DVsWizard;
class Z3DVsContainer;
class Z3DFilePanel;

/// One page dialog of a Z3DVsWizard.
class Z3DWizardDBox : public FX::FXDialogBox {
    FXDECLARE(Z3DWizardDBox)
protected:
    Z3DWizardDBox() = default;

public:
    enum { ID_NEXT = FX::FXDialogBox::ID_LAST, ID_BACK, ID_LAST };

    Z3DWizardDBox(Z3DVsWizard* wizard, FX::FXWindow* owner, FX::FXIcon* nextIcon, FX::FXIcon* backIcon);

    /// Relabels Next; the Next icon shows only for the translated "Next" or "&Next".
    void SetNextLabel(const ZTools::String& text);

    long onUpdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBack(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdCancel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DVsWizard* wizard = nullptr;
    FX::FXLabel* hintLabel = nullptr;
    FX::FXHorizontalFrame* buttonFrame = nullptr;
    FX::FXButton* nextButton = nullptr;
    FX::FXButton* backButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    Z3DVsContainer* container = nullptr;
    FX::FXIcon* nextIcon = nullptr;
    FX::FXIcon* backIcon = nullptr;
};

/// The frame of a page dialog that holds the page's panel.
class Z3DVsContainer : public FX::FXVerticalFrame {
    FXDECLARE(Z3DVsContainer)
protected:
    Z3DVsContainer() = default;

public:
    enum { ID_NEXT_PAGE = FX::FXVerticalFrame::ID_LAST, ID_LAST };
    Z3DVsContainer(FX::FXComposite* parent, FX::FXuint options);

    /// The page dialog's Next button with its target and message.
    void GetNextButton(FX::FXButton*& button, FX::FXObject*& target, FX::FXSelector& message);
    /// Makes Enter and a double click on a file in the browser press Next.
    void ConnectNext(Z3DFilePanel* browser);
    /// Steps the wizard forward as the Next button does.
    long onCmdNextPage(FX::FXObject* sender, FX::FXSelector selector, void* data);
};

/// A wizard of separate page dialogs: each step hides one page and runs the
/// next modally, from inside the previous page's handler.
class Z3DVsWizard : public Z3DDataMixin {
public:
    struct DAGItem {
        DAGItem() = default;
        int index = 0;
        Z3DWizardDBox* page = nullptr;
        Z3DWizardPanel* panel = nullptr;
        ZTools::List<ZTools::String> successors;
    };

    explicit Z3DVsWizard(FX::FXWindow* owner);
    virtual ~Z3DVsWizard();
    Z3DVsWizard(const Z3DVsWizard&) = delete;
    Z3DVsWizard& operator=(const Z3DVsWizard&) = delete;

    /// Makes the next page dialog; its container is the parent of the page's panel.
    Z3DVsContainer* AddPage();
    /// Titles the newest page and registers its panel under the name.
    void AddPanel(Z3DWizardPanel* panel, const ZTools::String& title, const ZTools::String& name,
                  const ZTools::String& successor);
    void AddPanel(Z3DWizardPanel* panel, const ZTools::String& title, const ZTools::String& name,
                  const ZTools::List<ZTools::String>& successors);
    /// Shows the text in the hint label of the panel's page; nothing when no page holds it.
    void SetPanelHint(Z3DWizardPanel* panel, const ZTools::String& text);
    /// Runs the pages from the first: true when the last Next closed the wizard.
    bool Execute();

    /// The page handlers.
    void Next();
    void Back();
    void Cancel();

    FX::FXWindow* owner = nullptr;
    bool result = false;
    std::unique_ptr<FX::FXIcon> nextIcon;
    std::unique_ptr<FX::FXIcon> backIcon;
    bool enteredForward = false;
    ZTools::Dict<ZTools::String, DAGItem> panels;
    ZTools::List<DAGItem> path;
    ZTools::List<Z3DWizardDBox*> pages;
    ZTools::String finishLabel;

protected:
    /// Deletes the page dialogs with their panels; a wizard whose pages
    /// observe its own members calls it first in its destructor.
    void DeletePages();

private:
    void Run(const DAGItem& item);
};
