/*
 * Runs two modal one-page wizards around a SelectSurface view and turns the selection into node
 * lists. EditRetainedNodes starts from the present nodes and returns the selected ones.
 * RetainBcNodes first collects candidate nodes, groups the faces they touch into selectable
 * surfaces, and expands the chosen faces into nodes. In both, the wizard lives on the stack, so
 * the selection is read after Execute succeeds and before the function returns.
 */
#include "gui/dialogs/model/RetainedWizards.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/framework/UiText.h"

#include <cctype>

using namespace FX;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

namespace {

const char* const kSelectHint = "Shift+Click to select surfaces";

// Only the name is lowered, as the prefix is already in lower case, so "CRACK_Front" matches. A
// shorter name such as "crac" fails at its terminating zero, and nothing beyond it is read.
bool NamedCrack(const String& name)
{
    const char* prefix = "crack_";
    const char* text = name.CStr();
    for (int k = 0; prefix[k]; ++k)
        if (std::tolower(static_cast<unsigned char>(text[k])) != prefix[k])
            return false;
    return true;
}

} // namespace

FXIMPLEMENT(EditRetainedPanel, Z3DWizardPanel, nullptr, 0)

EditRetainedPanel::EditRetainedPanel(FXComposite* parent, EditRetainedWizard* owner,
                                     const Z3DView::ViewState& viewState, const FemModel* model,
                                     const List<int>& nodes)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    view = new SelectSurface(this, viewState, model);
    // The view is not yet created here; its create() later draws the faces with this selection.
    view->PreselectNodes(nodes);
}

EditRetainedWizard::EditRetainedWizard(FXWindow* owner, const String& title, const Z3DView::ViewState& viewState,
                                       const FemModel* model, const List<int>& nodes)
    : Z3DVsWizard(owner)
{
    panel = new EditRetainedPanel(AddPage(), this, viewState, model, nodes);
    AddPanel(panel, title, String("EditRetained"), String(""));
}

EditRetainedWizard::~EditRetainedWizard()
{
    // Deleting a FOX window unlinks it from its parent, so the base destructor does not delete the
    // panel a second time.
    delete panel;
}

FXIMPLEMENT(BcSelectPanel, Z3DWizardPanel, nullptr, 0)

BcSelectPanel::BcSelectPanel(FXComposite* parent, BcSelectWizard* owner, const Z3DView::ViewState& viewState,
                             const FemModel* model)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    view = new SelectSurface(this, viewState, model);
}

void BcSelectPanel::OnEnter()
{
    // The hint is set on entry and cleared again in OnNext, so it shows only while this page is
    // active.
    wizard->SetPanelHint(this, String(kSelectHint));
}

void BcSelectPanel::OnNext()
{
    wizard->SetPanelHint(this, String());
}

BcSelectWizard::BcSelectWizard(FXWindow* owner, const String& title, const Z3DView::ViewState& viewState,
                               const FemModel* model)
    : Z3DVsWizard(owner)
{
    panel = new BcSelectPanel(AddPage(), this, viewState, model);
    AddPanel(panel, title, String("BcSelectSurface"), String(""));
}

BcSelectWizard::~BcSelectWizard()
{
    delete panel;
}

bool EditRetainedNodes(FXWindow* owner, const Z3DView::ViewState& viewState, const FemModel& model,
                       const List<int>& oldNodes, List<int>& newNodes)
{
    EditRetainedWizard wizard(owner, String(UiText("Edit retained nodes")), viewState, &model, oldNodes);
    // On cancel newNodes keeps what the caller had in it.
    if (!wizard.Execute())
        return false;
    wizard.panel->view->Faces().SelectedNodes(newNodes);
    return true;
}

void RetainCandidateNodes(const FemModel& model, Dict<int, int>& nodes)
{
    // The table is keyed by node id, so a node with both a condition and a contact surface is held
    // once.
    model.CollectBcNodes(nodes);
    for (const auto& entry : model.contactPairs) {
        List<String> first, second;
        entry.value.Sides(first, second);
        // Joining the second side's names to the first lets one loop treat both sides of the pair
        // alike.
        first.AppendAll(second);
        for (const String& name : first)
            if (!NamedCrack(name))
                model.CollectNamedNodes(name, nodes);
    }
}

bool RetainBcNodes(FXWindow* owner, const Z3DView::ViewState& viewState, const FemModel& model, List<int>& nodes)
{
    Dict<int, int> candidates;
    RetainCandidateNodes(model, candidates);
    if (candidates.Count() == 0)
        return true;
    BcSelectWizard wizard(owner, String(UiText("Select BCs to retain")), viewState, &model);
    SelectSurface* view = wizard.panel->view;
    // The faces must be grouped before the wizard runs, because only faces in a surface can be
    // picked.
    view->Faces().GroupFaces(candidates, true);
    // A view that is not created yet needs no refresh, since its create() draws the current face
    // table.
    if (view->IsCreated())
        view->UpdateDisplay();
    if (!wizard.Execute())
        return false;
    List<int> codes;
    view->Faces().SelectedFaceCodes(codes);
    // Two selected four-node faces that share an edge append 8 entries for 6 different nodes.
    for (int code : codes)
        nodes.AppendAll(ZTools::FaceCodeNodes(model, code));
    return true;
}
