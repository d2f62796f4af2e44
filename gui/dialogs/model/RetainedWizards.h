#pragma once
// The retained-node editor and the retained boundary-condition selection: a
// one-page wizard each around the surface selection view.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

class SelectSurface;

namespace ZTools {
class FemModel;
}

class EditRetainedWizard;
class BcSelectWizard;

/// The editor's page: the model with the current retained nodes selected.
class EditRetainedPanel : public Z3DWizardPanel {
    FXDECLARE(EditRetainedPanel)
protected:
    EditRetainedPanel() = default;

public:
    EditRetainedPanel(FX::FXComposite* parent, EditRetainedWizard* wizard, const Z3DView::ViewState& viewState,
                      const ZTools::FemModel* model, const ZTools::List<int>& nodes);

    EditRetainedWizard* wizard = nullptr;
    SelectSurface* view = nullptr;
};

class EditRetainedWizard : public Z3DVsWizard {
public:
    EditRetainedWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                       const ZTools::FemModel* model, const ZTools::List<int>& nodes);
    ~EditRetainedWizard() override;

    EditRetainedPanel* panel = nullptr;
};

/// The retention step's page: the surfaces that carry conditions or contact.
class BcSelectPanel : public Z3DWizardPanel {
    FXDECLARE(BcSelectPanel)
protected:
    BcSelectPanel() = default;

public:
    BcSelectPanel(FX::FXComposite* parent, BcSelectWizard* wizard, const Z3DView::ViewState& viewState,
                  const ZTools::FemModel* model);
    void OnEnter() override;
    void OnNext() override;

    BcSelectWizard* wizard = nullptr;
    SelectSurface* view = nullptr;
};

class BcSelectWizard : public Z3DVsWizard {
public:
    BcSelectWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                   const ZTools::FemModel* model);
    ~BcSelectWizard() override;

    BcSelectPanel* panel = nullptr;
};

/// Runs the retained-node editor over the model with the current retained
/// nodes; true, with the new choice, when it was finished.
bool EditRetainedNodes(FX::FXWindow* owner, const Z3DView::ViewState& viewState, const ZTools::FemModel& model,
                       const ZTools::List<int>& oldNodes, ZTools::List<int>& newNodes);

/// The nodes a newly read model's boundary conditions (all but temperatures
/// and type 24) and contact surfaces (not those named "crack_...") act on.
void RetainCandidateNodes(const ZTools::FemModel& model, ZTools::Dict<int, int>& nodes);

/// The model import's retention step: lets the engineer select surfaces among
/// the candidates and appends every node of each selected element face (a node
/// of several faces once per face). True without asking when there is no
/// candidate; false, the list unchanged, when cancelled.
bool RetainBcNodes(FX::FXWindow* owner, const Z3DView::ViewState& viewState, const ZTools::FemModel& model,
                   ZTools::List<int>& nodes);
