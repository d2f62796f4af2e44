#include "gui/shell/ShellCommands.h"

#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/shell/StartGui.h"
#include "gui/shell/Zorva3DObject.h"

std::unique_ptr<Zui::ZuiStateToken> CmdQuit::Execute()
{
    Zorva3DObject& app = *application;
    if ((app.core->stateFlags & ZCore::Z3DCore::UnsavedChanges) != 0 &&
        !AskOkCancel(app.mainWindow, ZTools::String(UiText("Save Model Warning")),
                     ZTools::String(UiText("Model has not been saved. \nSelect OK to Quit anyway!"))))
        return nullptr;
    FX::FXApp* toolkit = app.mainWindow->getApp();
    toolkit->exit(0);
    CopyToolkitSettingsBack(toolkit);
    ZTools::SettingsRegistry::Instance().Save();
    app.ClosePythonRerun();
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
