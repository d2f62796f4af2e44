#pragma once
// The contact-pair selection of a freshly read fretting model: a tick list of
// the model's contact pairs beside a view of its boundary faces, in which the
// faces and nodes of the ticked pairs show selected. The one-page wizard
// finishes only while exactly one pair is ticked.
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "gui/dialogs/model/SurfFaces.h"
#include "gui/framework/ObsList.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DCanvas;
class Z3DToggleList;
class Z3DViewOptPanel;

namespace ZTools {
class FemModel;
}

class SelectContact : public FX::FXVerticalFrame, public ZTools::ListObserver<bool> {
    FXDECLARE(SelectContact)
protected:
    SelectContact() = default;

public:
    /// Builds the widgets; with a model, its boundary faces and its contact
    /// pairs (the faces wholly on contact surfaces become selectable).
    SelectContact(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::FemModel* model,
                  FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                  FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                  FX::FXint padBottom = 0, FX::FXint hSpacing = 0, FX::FXint vSpacing = 0);
    ~SelectContact() override;
    /// Draws the model, fits the camera and shows the pair list.
    void create() override;

    /// Appends the names of the ticked pairs in list order; the list is not cleared.
    void SelectedPairs(ZTools::List<ZTools::String>& out) const;
    /// A tick change makes the entry's surface on its first tick and selects
    /// or unselects it.
    void OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value) override;
    /// Repaints the "face" and "node" groups from the selection counts and
    /// shows the pair list (made on the first call).
    void UpdateDisplay();

    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    /// The pair names in byte order, one per list entry.
    const ZTools::List<ZTools::String>& PairNames() const { return names; }
    /// The tick list; null before the first refresh.
    ZTools::ObsList<bool>* Ticks() const { return ticks.get(); }
    const ZTools::SurfFaces& Faces() const { return faces; }
    const Z3DView::ViewState& ViewState() const { return viewState; }
    DisplayObject* Display() const { return display.get(); }
    Z3DToggleList* Toggles() const { return toggles; }
    FX::FXButton* HeadingButton() const { return heading; }

private:
    void CollectPairs();
    void PairNodes(const ZTools::String& pairName, ZTools::Dict<int, int>& nodes) const;
    void DrawModel();
    void ShowPairList();

    const ZTools::FemModel* model = nullptr;
    ZTools::SurfFaces faces;
    std::unique_ptr<DisplayObject> display;
    Z3DView::ViewState viewState;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    FX::FXVerticalFrame* listColumn = nullptr;
    FX::FXVerticalFrame* listFrame = nullptr;
    Z3DToggleList* toggles = nullptr;
    FX::FXButton* heading = nullptr;
    ZTools::List<ZTools::String> names;
    std::unique_ptr<ZTools::ObsList<bool>> ticks;
    /// The surface made for each entry, -1 until its first tick.
    std::unique_ptr<ZTools::List<int>> entrySurfaces;
};

class ContactSelectWizard;

/// The wizard's page: complete while exactly one pair is ticked.
class ContactSelectPanel : public Z3DWizardPanel {
    FXDECLARE(ContactSelectPanel)
protected:
    ContactSelectPanel() = default;

public:
    ContactSelectPanel(FX::FXComposite* parent, ContactSelectWizard* wizard, const Z3DView::ViewState& viewState,
                       const ZTools::FemModel* model);
    bool IsComplete() override;

    ContactSelectWizard* wizard = nullptr;
    SelectContact* view = nullptr;
};

/// "Select contact-pair surface": one page, "SelectContact", that finishes.
class ContactSelectWizard : public Z3DVsWizard {
public:
    ContactSelectWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                        const ZTools::FemModel* model);
    ~ContactSelectWizard() override;

    ContactSelectPanel* panel = nullptr;
};
