/*
 * Turns a core error code into the message shown to the user and passes status texts to the main
 * window, doing nothing without one; each push needs its own pop.
 */
#include "gui/commands/CoreCall.h"

#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "solvers/wrappers/ErrorMessageTable.h"

void ShowCoreError(Zorva3DObjectBase& application, int code, const ZTools::String& detail)
{
    application.ReportError(ZCore::ErrorMessageTable::Instance().Describe(code, detail));
}

void PushStatus(Zorva3DObjectBase& application, const char* text)
{
    if (application.mainWindow)
        application.mainWindow->PushStatus(ZTools::String(UiText(text)));
}

void PopStatus(Zorva3DObjectBase& application)
{
    if (application.mainWindow)
        application.mainWindow->PopStatus();
}
