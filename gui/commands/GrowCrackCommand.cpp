#include "gui/commands/GrowCrackCommand.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "gui/commands/CoreCall.h"
#include "gui/dialogs/growth/GrowNowWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;
using FitData = ZTools::FitFrontParams::FitData;

void CmdGrowthCallback::Write(const String& fileName, int frontId)
{
    if (!core || !application)
        return;
    List<Z3DCore::WriteSifFlags> flags;
    if (separator == '\t')
        flags.Append(Z3DCore::SIF_TAB);
    else if (separator == ' ')
        flags.Append(Z3DCore::SIF_SPACE);
    else if (separator == ',')
        flags.Append(Z3DCore::SIF_COMMA);
    const struct {
        bool set;
        Z3DCore::WriteSifFlags flag;
    } options[] = {{angle, Z3DCore::SIF_ANGLE}, {extension, Z3DCore::SIF_EXT}, {coordinates, Z3DCore::SIF_CRD},
                   {axes, Z3DCore::SIF_AXES},   {direction, Z3DCore::SIF_DIR}, {reverse, Z3DCore::SIF_REVERSE}};
    for (const auto& option : options)
        if (option.set)
            flags.Append(option.flag);
    const ZTools::SifCompParams noParams;
    const ZTools::SifCompParams& params = core->sifCompParams ? *core->sifCompParams : noParams;
    GuardedCoreCall(*application, [&] {
        core->WriteSif(fileName, -1, frontId, 0, 0, flags, params, core->femUnits, core->displayUnits);
    });
}

namespace {

int LastStepFronts(const Z3DCore& core)
{
    if (!core.growthData || core.growthData->steps.Count() == 0)
        return 0;
    return core.growthData->steps[-1].fronts.Count();
}

// A split front (one flaw front grown into several) or a removed front: the
// fits and multipliers of the old fronts no longer apply. True when the
// absolute radii were scaled down for the split.
bool ResetAfterFrontChange(const Z3DCore& core, List<FitData>& fits, ZTools::GrowthVariables& variables,
                           ZTools::TemplateParams& templates)
{
    const int flawFronts = core.flawGeometry ? core.flawGeometry->fronts.Count() : 0;
    const int fronts = LastStepFronts(core);
    bool scaled = false;
    const bool split = flawFronts < fronts && flawFronts == 1 && (fits.Count() == 0 || fits[0].autoAdjustFit);
    const int steps = core.growthData ? core.growthData->steps.Count() : 0;
    const bool removed = !split && steps >= 2 && core.growthData->steps[-1].fronts.Count() <
                                                     core.growthData->steps[-2].fronts.Count();
    if (split) {
        ZTools::Logger::Instance().Warning("%s", UiText("Reset fitting and extension for split front"));
        if (templates.RadiusType == ZTools::TemplateParams::AbsoluteRadius) {
            for (double& radius : templates.Radii)
                radius *= 0.75;
            scaled = true;
        }
    } else if (removed) {
        ZTools::Logger::Instance().Warning("%s", UiText("Reset fitting and extension after front removed"));
    } else {
        return false;
    }
    fits.Clear();
    for (int i = 0; i < fronts; ++i)
        fits.Append(ResetFitRecord());
    for (double& multiplier : variables.frontMult)
        multiplier = 1.0;
    return scaled;
}

} // namespace

std::unique_ptr<Zui::ZuiStateToken> CmdGrowCrackWizard::Execute()
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    auto* growthApp = dynamic_cast<GrowthWizardApplication*>(application);
    if (!growthApp || !core.femModel || !core.flawGeometry)
        return nullptr;

    ZTools::SifCompParams sifParams;
    if (!EnsureGrowthSifs(app, sifParams, true))
        return nullptr;
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    int loadCases = 0;
    if (!EnsureGrowthParams(app, params, variables, loadCases))
        return nullptr;
    FrontFittingState fitting = MakeFrontFittingState(core, false);

    ZTools::TemplateParams templates = core.GetTemplateParams();
    const int flawFronts = core.flawGeometry->fronts.Count();
    while (templates.Radii.Count() > flawFronts && templates.Radii.Count() > 0)
        templates.Radii.RemoveAt(templates.Radii.Count() - 1);
    if (variables.distStep == 0.0) {
        const ZTools::TemplateParams& own = core.flawGeometry->templateParams;
        const bool absolute = templates.UseTemplates && templates.RadiusType == ZTools::TemplateParams::AbsoluteRadius;
        variables.distStep = absolute && own.Radii.Count() > 0 ? 1.5 * own.Radii[0] : 0.01;
    }
    List<FitData> fits = core.GetFrontFitList();
    const Msh3D::MeshParams meshParams = core.meshParams;
    List<bool> closed;
    core.GetFrontClosedFlags(closed);
    core.GetGrowthPlan();
    core.GetFrontFitList();
    const bool scaledRadii = ResetAfterFrontChange(core, fits, variables, templates);

    // Without a model display yet the wizard shows an empty one.
    std::unique_ptr<Z3DView::DisplayManager> noDisplay;
    const Z3DView::DisplayManager* modelDisplay = app.ModelDisplay();
    if (!modelDisplay) {
        noDisplay = MakeDisplayObject();
        modelDisplay = noDisplay.get();
    }
    const Z3DView::ViewState viewState =
        app.mainWindow && app.mainWindow->viewPanel ? app.mainWindow->viewPanel->GetViewState() : Z3DView::ViewState();
    GrowNowWizard wizard(app.mainWindow, UiLabel("Crack growth"), viewState, *modelDisplay, growthApp->NodeHandler(),
                         &core.GetGeomRecon(), core.femModel.get(), core.femResults.get(), *core.growthData,
                         fitting.TakeFitter(), growthApp, std::make_unique<CmdGrowthCallback>(&core, application),
                         loadCases, false);
    wizard.SetBool(String("do_file"), ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "save_crk_file", false));
    wizard.SetNextLabel(String(UiText("&Next")));
    try {
        if (!wizard.SetGrowthInput(fits, params, variables, meshParams, templates,
                                   static_cast<int>(core.femUnits.word), closed))
            return nullptr;
    } catch (const ZTools::ExceptBase& error) {
        ShowCoreError(app, error);
        return nullptr;
    }
    wizard.SetFlawGeometry(core.flawGeometry.get());
    if (!wizard.execute(FX::PLACEMENT_CURSOR)) {
        app.UpdateTitle();
        return nullptr;
    }

    List<FitData> grownFits;
    int units = 0;
    Msh3D::MeshParams grownMesh;
    grownMesh.LoadPrefs();
    ZTools::TemplateParams grown;
    grown.SetDefaults();
    wizard.GetGrowthResult(grownFits, params, variables, grownMesh, grown, units);
    if (RefuseWithoutTemplate(app, grown))
        return nullptr;
    ZTools::Units wizardUnits;
    wizardUnits.word = static_cast<std::uint32_t>(units);
    const bool stored = GuardedCoreCall(app, [&] {
        core.SetMeshingParameters(grownMesh);
        core.SetTemplateParams(grown);
        ApplyGrowthUnits(core, wizardUnits);
        core.SetGrowthParams(params, variables, String());
    });
    if (!stored)
        return nullptr;
    const String file = ChooseCrackFile(app, wizard, "do_file");
    RunGrowthCall(
        app, "Growing the crack ...", GrowthBackup::WITH_RESULTS,
        [&](ZCore::Z3DCoreStatusHandler* box) {
            core.GrowCrack(sifParams, variables, grown, grownFits, file, box, false);
        },
        [&] {
            if (!scaledRadii)
                return;
            for (double& radius : grown.Radii)
                radius *= 2.0;
            core.SetTemplateParams(grown);
        });
    return nullptr;
}
