/*
 * Takes the user from the read-growth wizard to one growth step driven by front point files. The
 * wizard starts from copies of the core's template parameters and from its meshing parameters, and
 * its answers go back to the core only after it was accepted. The growth itself runs inside
 * RunGrowthCall, which supplies the status box. Execute returns null on every path, so no undo
 * state results.
 */
#include "gui/commands/ReadCrackGrowthCommand.h"

#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/growth/ReadCrackGrowthWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/view/DisplayObject.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/SifCompParams.h"

using ZTools::String;

std::unique_ptr<Zui::ZuiStateToken> CmdReadCrackGrowthWizard::Execute()
{
    ZCore::Z3DCore& core = *application->core;
    Z3DMainWindow* main = application->mainWindow;
    core.RebuildLoadStepMap();
    ZTools::SifCompParams sifParams;
    StoredOrDefaultSifParams(*application, sifParams);

    // The fitting state outlives the wizard that previews with its fitter.
    FrontFittingState fitting = MakeFrontFittingState(core, true);
    ZTools::List<ZTools::FitFrontParams::FitData> fits;
    // A local copy, so edits in the wizard leave the core's parameters alone until
    // SetTemplateParams.
    ZTools::TemplateParams coreTemplates;
    if (core.templateParams)
        coreTemplates = *core.templateParams;
    else
        coreTemplates.SetDefaults();

    // Without a main window or view panel the preview starts from a default view.
    const Z3DView::ViewState viewState =
        main && main->viewPanel ? main->viewPanel->GetViewState() : Z3DView::ViewState();
    const auto* display = main ? dynamic_cast<const DisplayObject*>(main->currentDisplay) : nullptr;
    ReadCrackGrowthWizard wizard(main, UiLabel("Read Crack Growth"), viewState, display, fitting.fitter.get(),
                                 dynamic_cast<NodeCoordHandler*>(application));
    wizard.SetMeshParams(core.meshParams);
    wizard.SetFitData(fits);
    wizard.SetTemplateParams(coreTemplates);
    wizard.SetFlaw(core.flawGeometry.get());
    if (!wizard.execute(FX::PLACEMENT_CURSOR)) {
        application->UpdateTitle();
        return nullptr;
    }

    // Stored ahead of the template check, so these stay in force even when the template is
    // refused.
    core.SetMeshingParameters(wizard.GetMeshParams());
    fits = wizard.GetFitData();
    ZTools::TemplateParams templates = wizard.GetTemplateParams();
    if (RefuseWithoutTemplate(*application, templates))
        return nullptr;
    core.SetTemplateParams(templates);
    const String crackFile = ChooseCrackFile(*application, wizard, "read_do_file");
    ZTools::Dict<int, String> frontFiles;
    wizard.GetFiles(frontFiles);
    // The lambda holds the locals above by reference, so it must run before Execute returns.
    RunGrowthCall(*application, "Growing the crack ...", GrowthBackup::MODEL_AND_FLAW,
                  [&](ZCore::Z3DCoreStatusHandler* box) {
                      core.GrowCrackFromFile(frontFiles, sifParams, templates, fits, crackFile, box);
                  });
    return nullptr;
}
