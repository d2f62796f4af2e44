/*
 * Holds two wizard pages: one edits a stress over distance, the other picks the model faces that
 * carry it. The first page hands the wizard its function by address and refreshes it from the
 * editor only in OnNext. The second keeps no list of its own and reads the picked faces from its
 * view when asked.
 */
#include "gui/dialogs/fretting/SurfResidualPages.h"

#include "gui/dialogs/materials/InterpFuncEditor.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

FXIMPLEMENT(SurfResidualPanel, Z3DWizardPanel, nullptr, 0)

SurfResidualPanel::SurfResidualPanel(FXComposite* parent, Z3DWizard* owner)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    editor = new Z3DInterpFunc(this, String(UiText("distance")), String(UiText("stress")),
                               String(UiText("Surface Residual Stress")), LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                               10, 10, 10, 10);
    // The wizard receives the member's address, so the function must stay a member of the page.
    wizard->Set("surf_dist_func", {Z3DDataMixin::TYPE_INTERP_FUNC, &function});
}

void SurfResidualPanel::OnEnter()
{
    // Returning to the page brings back the function kept by the last OnNext; with nothing kept
    // yet, the editor is left as it is.
    if (function.Count() > 0)
        editor->SetFunction(function);
}

bool SurfResidualPanel::IsComplete()
{
    return editor->HasData();
}

void SurfResidualPanel::OnNext()
{
    function = editor->GetFunction();
}

FXIMPLEMENT(SurfResidualSelectPanel, Z3DWizardPanel, nullptr, 0)

SurfResidualSelectPanel::SurfResidualSelectPanel(FXComposite* parent, Z3DWizard* owner,
                                                 const Z3DView::ViewState& viewState, const ZTools::FemModel* model)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10), wizard(owner)
{
    view = new SelectSurface(this, viewState, model, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    view->GroupNonCutFaces();
}

void SurfResidualSelectPanel::OnEnter()
{
    if (wizard->hintLabel)
        wizard->hintLabel->setText("Shift+click to select");
    view->setFocus();
}

void SurfResidualSelectPanel::Leave()
{
    // Runs for Next and Back alike, so the picking hint does not linger on another page.
    if (wizard->hintLabel)
        wizard->hintLabel->setText(FXString());
    view->killFocus();
}

void SurfResidualSelectPanel::OnNext()
{
    Leave();
}

void SurfResidualSelectPanel::OnBack()
{
    Leave();
}

int SurfResidualSelectPanel::SuccessorIndex()
{
    return wizard->GetInt("do_averaging") == 2 ? 1 : 0;
}

void SurfResidualSelectPanel::SelectedFaceCodes(List<int>& codes) const
{
    codes.Clear();
    view->Faces().SelectedFaceCodes(codes);
}
