/*
 * Declares a FOX frame that sorts a finite-element model's boundary conditions into five kinds and
 * gives each kind a button, a list of toggles and observable check flags. A changed flag reaches
 * the frame through OnListChange, while button presses arrive as FOX messages. A panel holds the
 * frame and a wizard holds the panel; the constructors of all three take the view state and the
 * model.
 */
#pragma once
// The boundary-condition viewer: each load step's conditions listed by kind,
// described, and highlighted on the model's boundary faces when ticked.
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

class ViewBCs : public FX::FXVerticalFrame, public ZTools::ListObserver<bool> {
    FXDECLARE(ViewBCs)
protected:
    // FOX's object factory builds an FXDECLARE class through a constructor without arguments;
    // other code uses the public one.
    ViewBCs() = default;

public:
    enum {
        ID_CLEAR_ALL = 55,
        ID_LOAD_STEPS = 56,
        // The ids from here on run in the order of Category, so an id less ID_DISPLACEMENT gives
        // the kind: 59 - 57 = 2 is PRESSURE.
        ID_DISPLACEMENT = 57,
        ID_FORCE = 58,
        ID_PRESSURE = 59,
        ID_TEMPERATURE = 60,
        ID_BODY_FORCE = 61,
    };
    // CATEGORY_COUNT sizes the categories array, so it has to stay last; a new kind goes in before
    // it.
    enum Category { DISPLACEMENT = 0, FORCE, PRESSURE, TEMPERATURE, BODY_FORCE, CATEGORY_COUNT };

    /// One kind's listed conditions; the i-th entry of each list belongs together.
    struct BcCategory {
        ZTools::List<ZTools::String> names;
        ZTools::List<ZTools::String> texts;
        ZTools::List<ZTools::Dict<int, int>> nodeSets;
        // The unique_ptr members let a BcCategory be moved but not copied, so callers hold it by
        // reference. Both are null until a list is assigned.
        std::unique_ptr<ZTools::ObsList<bool>> checks;
        std::unique_ptr<ZTools::List<int>> surfaces;
        // FOX deletes child windows with their parent, so these plain pointers own nothing.
        FX::FXButton* button = nullptr;
        FX::FXVerticalFrame* frame = nullptr;
        Z3DToggleList* toggles = nullptr;
    };

    ViewBCs(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::FemModel* model,
            FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
            FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0,
            FX::FXint hSpacing = 10, FX::FXint vSpacing = 10);
    ~ViewBCs() override;
    void create() override;

    void UpdateDisplay();
    void OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value) override;

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCategory(FX::FXObject*, FX::FXSelector, void*);

    // The index is not checked: it has to lie between 0 and CATEGORY_COUNT - 1, that is 4.
    const BcCategory& CategoryOf(int category) const { return categories[category]; }
    // The view keeps ownership, so the pointer must not be deleted or held longer than the view
    // lives.
    ZTools::ObsList<bool>* LoadStepChecks() const { return loadStepChecks.get(); }
    const ZTools::List<ZTools::String>& InfoLines() const { return infoLines; }
    const ZTools::List<ZTools::List<ZTools::String>>& Headers() const { return headers; }
    FX::FXButton* Button(int id) const;
    const ZTools::SurfFaces& Faces() const { return faces; }

    /// "x ", "y ", "z ", "normal ", "rx ", "ry ", "rz " for a single component; else "".
    static ZTools::String ComponentPrefix(std::uint32_t components);

private:
    void CollectBcs();
    void ClearAll();
    void HideLists();
    void PressCategoryButton(FX::FXButton* button);
    void ShowList(int list);
    void SetInfoLine(const ZTools::String& text, bool on);

    // Not owned: the model has to stay alive for as long as the view uses it.
    const ZTools::FemModel* model = nullptr;
    ZTools::SurfFaces faces;
    std::unique_ptr<DisplayObject> display;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    Z3DView::ViewState viewState;
    ZTools::List<ZTools::String> infoLines;
    ZTools::List<ZTools::List<ZTools::String>> headers;
    std::unique_ptr<ZTools::ObsList<bool>> loadStepChecks;
    FX::FXVerticalFrame* loadStepFrame = nullptr;
    Z3DToggleList* loadStepToggles = nullptr;
    BcCategory categories[CATEGORY_COUNT];
    FX::FXVerticalFrame* buttonColumn = nullptr;
    FX::FXButton* clearButton = nullptr;
    FX::FXButton* loadStepButton = nullptr;
    FX::FXButton* pressedButton = nullptr;
};

class ViewBCsWizard;

class ViewBCsPanel : public Z3DWizardPanel {
    FXDECLARE(ViewBCsPanel)
protected:
    ViewBCsPanel() = default;

public:
    ViewBCsPanel(FX::FXComposite* parent, ViewBCsWizard* wizard, const Z3DView::ViewState& viewState,
                 const ZTools::FemModel* model);
    ViewBCsWizard* wizard = nullptr;
    ViewBCs* view = nullptr;
};

class ViewBCsWizard : public Z3DVsWizard {
public:
    ViewBCsWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                  const ZTools::FemModel* model);
    ~ViewBCsWizard() override;
    ViewBCsPanel* panel = nullptr;
};
