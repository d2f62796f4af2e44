/*
 * Brings a user's Python file into the embedded interpreter and passes the chosen hooks on to the
 * core. Execute only asks for the file; LoadFile loads it, shows either the error or the hook
 * options, and stores the choice in the shared UserAPI instance. UserExtensionFlags then
 * translates that choice into the core's own flag values.
 */
#include "gui/commands/UserExtensionCommand.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/prefs/UserExtensionPanels.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "records/UserAPI.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <fstream>

using ZTools::List;
using ZTools::String;

// The result follows the table's order, not the bits' values: ON_END_STEP together with
// ON_NEW_POINT gives 2, 128. No bits set gives an empty list, and a bit missing from the table is
// dropped.
List<int> UserExtensionFlags(int hookBits)
{
    static const struct {
        int hook;
        int flag;
    } kHooks[] = {
        {ZTools::UserAPI::ON_INITIALIZE, 1},   {ZTools::UserAPI::ON_NEW_POINT, 2},
        {ZTools::UserAPI::ON_KINK_ANGLE, 8},   {ZTools::UserAPI::ON_CYCLES_GROWTH_RATE, 16},
        {ZTools::UserAPI::ON_TIME_GROWTH_RATE, 32}, {ZTools::UserAPI::ON_START_STEP, 64},
        {ZTools::UserAPI::ON_END_STEP, 128},
    };
    List<int> flags;
    for (const auto& entry : kHooks)
        if ((hookBits & entry.hook) != 0)
            flags.Append(entry.flag);
    return flags;
}

std::unique_ptr<Zui::ZuiStateToken> CmdUserExtension::Execute()
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(application->mainWindow, String("py"), String("Python"), in, fileName))
        return nullptr;
    // Only the name is used: the interpreter reads the file itself.
    in.close();
    LoadFile(fileName);
    return nullptr;
}

void CmdUserExtension::LoadFile(const String& fileName)
{
    Zorva3DObjectBase& app = *application;
    ZTools::UserAPI& user = ZTools::UserAPI::Instance();
    // The file runs in the embedded interpreter as a module of its own:
    // nothing of it passes a shell or names a program to start.
    if (!user.LoadUserFile(fileName)) {
        Z3DPopupFrame frame(app.mainWindow, UiLabel("Python File Error"));
        // Where the file failed, and the whole traceback: the last line alone
        // does not say which line of the file to mend.
        const String place = user.LastErrorPlace().IsEmpty()
                                 ? String()
                                 : String::FormatUnbounded(UiText("%s: %s"), user.LastErrorPlace().CStr(),
                                                           user.LastError().CStr());
        // The widget is made with new and not deleted here, because FOX parents own their child
        // windows. Without a traceback the plain error text is shown instead.
        new UserExtensionError(frame.content, String(UiText("Python import error")),
                               user.LastTraceback().IsEmpty() ? user.LastError() : user.LastTraceback(), place);
        frame.execute(FX::PLACEMENT_OWNER);
        return;
    }
    Z3DDialogBox box(app.mainWindow, UiLabel("Python File Options"));
    auto* options = new UserExtensionOpts(box.container, &box);
    options->Load(user.UserFile(), user.DefinedHooks(), user.EnabledHooks());
    // Closing the box without accepting leaves the enabled hooks as they were and the core untold,
    // although the interpreter has already loaded the file.
    if (!box.execute(FX::PLACEMENT_OWNER))
        return;
    // Must come before the loop below, which reads the choice back from the interpreter.
    user.SetEnabledHooks(options->Store());
    List<ZCore::Z3DCore::UserExtFlags> flags;
    for (const int flag : UserExtensionFlags(user.EnabledHooks()))
        flags.Append(static_cast<ZCore::Z3DCore::UserExtFlags>(flag));
    try {
        app.core->SetUserExtensionsFile(user.UserFile(), flags, false);
    } catch (const ZTools::ExceptBase& error) {
        // Only ExceptBase errors are reported here; other exceptions pass on to the caller.
        app.ReportError(ZCore::ErrorMessageTable::Instance().Describe(error));
    }
}
