/*
 * Opens the crack geometry editor on a copy of the core's flaw and hands the accepted result back
 * to the core. Execute first makes sure that the uncracked model and the flaw exist, then builds
 * the search tree the dialog needs, and each failure is shown to the user and ends the command
 * before the dialog opens.
 */
#include "gui/commands/EditCrackGeomCommand.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/commands/EnableRules.h"
#include "gui/dialogs/flaw/crackeditor/EditGeomDialog.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "solvers/wrappers/ErrorMessageTable.h"

using ZTools::String;

bool CmdEditCrackGeomDialog::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdEditCrackGeomDialog::Execute()
{
    ZCore::Z3DCore& core = *application->core;
    Z3DMainWindow* main = application->mainWindow;
    const String caption(UiText("Cannot edit crack geometry"));
    // The enable rule asks only for mesh and flaw, so the command can be chosen without an
    // uncracked model.
    if (!core.origModel) {
        ShowInfoBox(main, caption, String(UiText("Cannot edit crack geometry.\nThis requires the uncracked FE model.")));
        return nullptr;
    }
    if (!core.flawGeometry) {
        ShowInfoBox(main, caption, String(UiText("The model holds no inserted crack to edit.")));
        return nullptr;
    }

    // Editing works on this copy, so a cancelled dialog leaves the core's crack as it was.
    const ZTools::FlawGeometry flaw(*core.flawGeometry);
    std::unique_ptr<ZTools::SearchTreeSpline> surface;
    try {
        surface = ZCore::Z3DCore::MakeEdgeSearchTree(core.GetGeomRecon());
    } catch (const ZTools::ExceptBase& error) {
        application->ReportError(ZCore::ErrorMessageTable::Instance().Describe(error));
        return nullptr;
    }
    const Z3DView::ViewState viewState =
        main && main->viewPanel ? main->viewPanel->GetViewState() : Z3DView::ViewState();
    EditGeomDialog dialog(main, UiLabel("Edit crack geometry"), viewState, *core.origModel, flaw, *surface);
    dialog.acceptButton->setText(UiLabel("Replace crack with edited version..."));
    if (!dialog.execute(FX::PLACEMENT_CURSOR))
        return nullptr;
    const std::unique_ptr<ZTools::FlawGeometry> edited = dialog.GetFlawGeometry();
    // A result without patches is dropped and the crack in the core stays.
    if (edited->patches.Count() > 0)
        core.SetFlawGeometry(*edited);
    return nullptr;
}
