#include "gui/shell/ShellCommands.h"

#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/life/GrowthParamPages.h"
#include "gui/dialogs/life/GrowthParamWizard.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/shell/StartGui.h"
#include "gui/shell/Zorva3DObject.h"
#include "records/AnalysisMeta.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <fstream>

bool UnsavedModelMayGo(Zorva3DObject& app, const char* question)
{
    return (app.core->stateFlags & ZCore::Z3DCore::UnsavedChanges) == 0 ||
           AskOkCancel(app.mainWindow, ZTools::String(UiText("Save Model Warning")),
                       ZTools::String(UiText(question)));
}

std::unique_ptr<Zui::ZuiStateToken> CmdQuit::Execute()
{
    Zorva3DObject& app = *application;
    if (!UnsavedModelMayGo(app, "Model has not been saved. \nSelect OK to Quit anyway!"))
        return nullptr;
    FX::FXApp* toolkit = app.mainWindow->getApp();
    toolkit->exit(0);
    CopyToolkitSettingsBack(toolkit);
    ZTools::SettingsRegistry::Instance().Save();
    app.ClosePythonRerun();
    return nullptr;
}

bool CmdConvUnits::IsEnabled()
{
    return ShellCommandEnabled(application, name);
}

std::unique_ptr<Zui::ZuiStateToken> CmdConvUnits::Execute()
{
    Zorva3DObject& app = *application;
    Z3DDialogBox box(app.mainWindow, UiLabel("Model units"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new UnitsConvPanel(box.container, &box);
    panel->SetUnits(app.core->femUnits, app.core->displayUnits);
    if (!box.execute(FX::PLACEMENT_SCREEN))
        return nullptr;
    ZTools::Units femUnits, displayUnits;
    panel->GetUnits(femUnits, displayUnits);
    try {
        app.core->SetFemUnits(femUnits);
        app.core->SetDisplayUnits(displayUnits);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
    }
    return nullptr;
}

bool CmdGrowthParams::IsEnabled()
{
    return ShellCommandEnabled(application, name);
}

std::unique_ptr<Zui::ZuiStateToken> CmdGrowthParams::Execute()
{
    Zorva3DObject& app = *application;
    ZCore::Z3DCore& core = *app.core;
    ZTools::GrowthParams params;
    if ((core.stateFlags & ZCore::Z3DCore::GrowthParamsSet) != 0 && core.growthParams) {
        params = *core.growthParams;
    } else {
        ZTools::String fileName;
        if (!AskReadGrowthParams(app.mainWindow, ZTools::String(), params, fileName))
            return nullptr;
    }

    const int solverCode = core.analysisMeta ? core.analysisMeta->analysisType : 0;
    GrowthParamWizard wizard(app.mainWindow, static_cast<int>(app.availableSolvers), solverCode,
                             core.growthData.get(), core.loadStepMap.get(), true,
                             params.growthType == ZTools::GrowthParams::USER_POINTS);
    // The parameters refer to the load steps of the model as it is now, also
    // when the wizard is cancelled.
    params.loadStepMap = std::make_unique<ZTools::LoadStepMap>(core.RebuildLoadStepMap());
    wizard.SetParams(params);
    if (!wizard.Execute())
        return nullptr;
    wizard.GetParams(params);
    ZTools::GrowthVariables variables;
    variables.SetDefaults();
    try {
        core.SetGrowthParams(params, variables, ZTools::String());
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        return nullptr;
    }

    if (Z3DMessages::Question(app.mainWindow, FX::MBOX_YES_NO, UiText("Save Parameters"), "%s",
                                   UiText("Save growth parameters to a file?")) != FX::MBOX_CLICKED_YES)
        return nullptr;
    SaveFileStream out;
    ZTools::String saveName;
    if (!AskSaveFile(app.mainWindow, ZTools::String("txt"), ZTools::String(UiText("growth parameters")), out,
                     saveName))
        return nullptr;
    params.Write(out, ZTools::String());
    out.close();
    if (!out)
        ShowWriteError(app.mainWindow, saveName);
    return nullptr;
}

FXDEFMAP(Z3DMainCloseTarget) Z3DMainCloseTargetMap[] = {
    FXMAPFUNC(FX::SEL_CLOSE, Z3DMainWindow::ID_SELF, Z3DMainCloseTarget::onClose),
};
FXIMPLEMENT(Z3DMainCloseTarget, FX::FXObject, Z3DMainCloseTargetMap, ARRAYNUMBER(Z3DMainCloseTargetMap))

long Z3DMainCloseTarget::onClose(FX::FXObject*, FX::FXSelector, void*)
{
    // Handled: the window stays unless the quit command stopped the loop.
    application->RunCommand("CmdQuit");
    return 1;
}

long Z3DMainCloseTarget::onDefault(FX::FXObject* sender, FX::FXSelector selector, void* data)
{
    Z3DMainWindow* window = application ? application->mainWindow : nullptr;
    return window && sender == window ? window->handle(sender, selector, data) : 0;
}
