#include "gui/commands/FrettingCommands.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "growth/fretting/FrettingLifeData.h"
#include "gui/commands/EnableRules.h"
#include "gui/dialogs/fretting/FrettingLifeWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "solvers/wrappers/ErrorMessageTable.h"

using ZTools::String;

bool CmdFrettingDataRead::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdFrettingDataRead::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    // The wizard reads its files into a copy: a cancelled wizard leaves the
    // core's life data as it was.
    ZTools::FrettingLifeData copy;
    if (core.frettingParams && core.frettingParams->lifeData)
        copy = *core.frettingParams->lifeData;
    String file;
    int fitType = 0;
    int fitId = 0;
    {
        FrettingReadDataWizard wizard(app.mainWindow, UiLabel("Fretting read data"), &copy);
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        file = wizard.GetString("fretting_data_file");
        fitType = wizard.GetInt("fretting_life_fitfunc_type");
        fitId = wizard.GetInt("fretting_life_fitfunc_id");
    }
    app.StartSessionLog(file);
    if (!core.frettingParams)
        core.frettingParams = std::make_unique<ZCore::FrettingState>();
    core.frettingParams->lifeData = std::make_unique<ZTools::FrettingLifeData>(copy);
    try {
        core.FretNucleationDataImport(file, fitType, fitId);
    } catch (const ZTools::ExceptBase& error) {
        const ZCore::ErrorMessageTable& table = ZCore::ErrorMessageTable::Instance();
        app.ReportError(table.Contains(error.code) ? table.Format(error.code, error.detail) : String(error.what()));
    }
    return nullptr;
}
