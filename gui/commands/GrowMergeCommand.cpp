/*
 * Grows the fronts of the cracked model by one step and merges those that meet, following the same
 * stages as the plain growth command: ensure SIFs and parameters, run a wizard, store its choices,
 * call the core. The wizard additionally yields a merge description, which is handed to the core
 * together with the fits and templates. Leaving the wizard early ends the command before any
 * chosen parameter is stored.
 */
#include "gui/commands/GrowMergeCommand.h"

#include "base/SettingsRegistry.h"
#include "base/String.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/growth/GrowMergeWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

using ZTools::List;
using ZTools::String;

// Like the plain growth command, returns null whether the run was cancelled, refused or carried
// out.
std::unique_ptr<Zui::ZuiStateToken> CmdMergeCrackWizard::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    ShowInfoBox(app.mainWindow, String(UiText("Caution!")),
                String(UiText("Caution: Use with near-coplanar surface cracks.")));

    ZTools::SifCompParams sifParams;
    if (!EnsureGrowthSifs(app, sifParams, false))
        return nullptr;
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    variables.SetDefaults();
    int loadCases = 0;
    if (!EnsureGrowthParams(app, params, variables, loadCases))
        return nullptr;
    // Declared before the wizard: its model surface must outlive the fitter.
    FrontFittingState fitting = MakeFrontFittingState(core, false);

    const ZTools::TemplateParams templates = core.GetTemplateParams();
    // The wizard has no fitting page: the core's fit list goes back to it as it was.
    List<ZTools::FitFrontParams::FitData> fits = core.GetFrontFitList();
    Msh3D::MeshParams meshParams = core.meshParams;
    // Tests the core's current templates before the wizard opens, so a model that cannot be grown
    // this way is turned down without asking for input first.
    if (RefuseWithoutTemplate(app, templates))
        return nullptr;

    Z3DMainWindow* window = app.mainWindow;
    const Z3DView::ViewState viewState =
        window && window->viewPanel ? window->viewPanel->GetViewState() : Z3DView::ViewState();
    // Display, node handler, model and growth data are passed as raw pointers that stay owned by
    // the window and the core. Without a window the first two are null and the view state is a
    // default one.
    GrowMergeWizard wizard(window, UiLabel("Crack growth & merge"), window ? window->currentDisplay : nullptr,
                           viewState, window ? window->nodeCoordHandler : nullptr, core.femModel.get(),
                           core.growthData.get(), fitting.TakeFitter(), loadCases);
    wizard.SetFinishLabel(String(UiText("&Next")));
    List<bool> closed;
    core.GetFrontClosedFlags(closed);
    // Both setters are inside the try, so an error from either is shown and ends the command
    // before the wizard appears.
    try {
        wizard.SetGrowthInput(fits, params, variables, meshParams, templates, core.femUnits, closed);
        wizard.SetFlawGeometry(core.flawGeometry.get());
    } catch (const ZTools::ExceptBase& error) {
        ShowCoreError(app, error);
        return nullptr;
    }
    // The same name is given to ChooseCrackFile below, so the two strings must stay equal for the
    // user's choice to be found.
    wizard.SetBool(String("do_save_frt_crk"),
                   ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "save_crk_file", false));
    core.GetGrowthPlan();
    core.GetFrontFitList();
    if (!wizard.execute(FX::PLACEMENT_CURSOR)) {
        app.UpdateTitle();
        return nullptr;
    }

    ZTools::Units units;
    Msh3D::MeshParams chosenMesh;
    chosenMesh.LoadPrefs();
    ZTools::TemplateParams chosenTemplates;
    chosenTemplates.SetDefaults();
    ZCore::FrontMergeDescription merge;
    // Overwrites the local fits, params and variables that fed the wizard, and fills the merge
    // description that only this growth call needs.
    wizard.GetGrowthResult(fits, params, variables, chosenMesh, chosenTemplates, units, merge);

    core.SetMeshingParameters(chosenMesh);
    ApplyGrowthUnits(core, units);
    core.SetGrowthParams(params, variables, String());
    const String file = ChooseCrackFile(app, wizard, "do_save_frt_crk");
    // The callback captures the locals by reference, so it must have run to its end before Execute
    // returns. The chosen templates reach the core as an argument of this call.
    RunGrowthCall(app, "Growing/merging the cracks ...", GrowthBackup::WITH_RESULTS,
                  [&](ZCore::Z3DCoreStatusHandler* box) {
                      core.GrowMergeCrack(sifParams, variables, chosenTemplates, fits, file, merge, box);
                  });
    return nullptr;
}
