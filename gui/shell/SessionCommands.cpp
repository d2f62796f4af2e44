// The commands that steer the session: playing back a recorded session,
// choosing the working directory and the preferences.
#include "gui/shell/ShellCommands.h"

#include "base/SettingsRegistry.h"
#include "command/BatchRegistration.h"
#include "command/ZclCommandTable.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/prefs/PreferenceDialog.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/shell/StartGui.h"
#include "gui/shell/Zorva3DObject.h"

#include <filesystem>
#include <fstream>

namespace {

using ZTools::List;
using ZTools::SettingsRegistry;
using ZTools::String;

const char* const kPlaybackCaption = "Error with session playback";

/// The same file, by its name as given or, for another spelling of the
/// path, by the file system.
bool SameFile(const String& a, const String& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    if (a == b)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(a.CStr(), b.CStr(), error);
}

String JoinLines(const List<String>& lines)
{
    String text;
    for (const String& line : lines) {
        if (!text.IsEmpty())
            text += "\n";
        text += line;
    }
    return text;
}

/// Gives the engine the process's engine slot for one run and empties the
/// slot afterwards, also when the run fails.
struct EngineSlot {
    explicit EngineSlot(std::unique_ptr<ZclPlayback> engine) { ZclPlayback::Current() = std::move(engine); }
    ~EngineSlot() { ZclPlayback::Current().reset(); }
    EngineSlot(const EngineSlot&) = delete;
    EngineSlot& operator=(const EngineSlot&) = delete;
};

/// Runs the stream with the engine under the status text; a failing
/// statement ends the run with its error frame in an error box.
void RunEngine(Zorva3DObject& app, ZclPlayback& engine, std::istream& in, const String& fileName)
{
    const bool exitOnError = engine.exitOnError;
    engine.exitOnError = false;
    if (app.mainWindow)
        app.mainWindow->PushStatus(String(UiText("Playing back session commands ...")));
    List<String> failure;
    bool failed = false;
    const auto restore = [&] {
        engine.exitOnError = exitOnError;
        if (app.mainWindow)
            app.mainWindow->PopStatus();
    };
    try {
        engine.Run(in, fileName);
    } catch (const ZclPlayback::PlaybackFailed& error) {
        failed = true;
        failure = error.lines;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    if (failed) {
        // The statement that failed was recorded into the session log as its
        // operation began; it goes there as a comment, as a refused one does.
        app.RefuseLastStatement(JoinLines(failure));
        ShowErrorBox(app.mainWindow, String(UiText(kPlaybackCaption)), JoinLines(failure));
    }
}

} // namespace

std::unique_ptr<Zui::ZuiStateToken> CmdPlayback::Execute()
{
    List<String> extensions;
    extensions.Append(String("log"));
    extensions.Append(String("z3d"));
    List<String> names;
    names.Append(String(UiText("Session")));
    names.Append(String(UiText("Z3D Command")));
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(application->mainWindow, extensions, names, in, fileName,
                     String(UiText("playback session file"))))
        return nullptr;
    Play(in, fileName);
    return nullptr;
}

void CmdPlayback::Play(std::istream& in, const String& fileName)
{
    Zorva3DObject& app = *application;
    ZCore::Z3DCore& core = *app.core;
    const String directory = fileName.PathDirectory();
    if (!directory.IsEmpty() && (!app.workDirSet || directory != core.workingDirectory))
        app.SetWorkingDirectory(directory);

    // The log being written grows with every played statement: it would
    // play itself without end.
    if (SameFile(fileName, core.sessionLogName)) {
        ShowInfoBox(app.mainWindow, String(UiText(kPlaybackCaption)),
                    String(UiText("Cannot playback current open session file!")));
    } else if (ZclPlayback* running = ZclPlayback::Current().get()) {
        RunEngine(app, *running, in, fileName);
    } else {
        app.StartSessionLog(fileName);
        // A log attached to no file: the commands' echo lines are dropped.
        std::ofstream log;
        ZclCommandTable table;
        RegisterBatchCommands(&core, &log, table, argc, argv);
        EngineSlot slot(std::make_unique<ZclPlayback>(table, log, core));
        RunEngine(app, *ZclPlayback::Current(), in, fileName);
    }

    // The view shows what the script left: its model, or none.
    if (core.geomRecon) {
        app.RebuildDisplayResetView();
        bool perspective = !SettingsRegistry::Instance().ReadBool("z3d_3d_view_func", "ortho_view", false);
        if (app.mainWindow && app.mainWindow->viewPanel)
            perspective = app.mainWindow->viewPanel->GetViewState().current.perspective;
        app.SaveCrackView(perspective);
    } else if (app.modelDisplay) {
        app.RebuildDisplay();
    }
    app.UpdateTitle();
}

std::unique_ptr<Zui::ZuiStateToken> CmdWorkingDir::Execute()
{
    OfferNewSessionLog();
    String directory;
    if (!AskDirectory(application->mainWindow, directory, String(UiText("Set the current working directory:"))))
        return nullptr;
    UseDirectory(directory);
    return nullptr;
}

void CmdWorkingDir::OfferNewSessionLog()
{
    Zorva3DObject& app = *application;
    if (!app.workDirSet || !app.sessionOpen)
        return;
    const FX::FXuint answer = Z3DMessages::Question(
        app.mainWindow, FX::MBOX_YES_NO, UiText("Session Log"), "%s",
        UiText("The session log is already open.\nClose it and start a new log?"));
    if (answer != FX::MBOX_CLICKED_YES)
        return;
    app.sessionBuffer = nullptr;
    app.core->recorder.DetachSessionLog().reset();
    app.core->recording = false;
    app.core->sessionLogName = String();
    app.sessionOpen = false;
    app.recordSession = true;
    app.workDirSet = false;
}

void CmdWorkingDir::UseDirectory(const String& directory)
{
    Zorva3DObject& app = *application;
    std::error_code error;
    if (!std::filesystem::is_directory(directory.CStr(), error)) {
        ShowInfoBox(app.mainWindow, String(UiText("Work Directory")),
                    String::FormatUnbounded(UiText("Not a directory: %s"), directory.CStr()));
        return;
    }
    app.workDirSet = false;
    app.StartSessionLog(directory + "/");
    SetUpWarnErrLog(directory);
    app.SetWorkingDirectory(directory);
}

std::unique_ptr<Zui::ZuiStateToken> CmdPreferences::Execute()
{
    Zorva3DObject& app = *application;
    PreferenceDialog dialog(app.mainWindow, app.mainWindow ? app.mainWindow->getWidth() : 0,
                            app.mainWindow ? app.mainWindow->getHeight() : 0);
    if (!dialog.execute(FX::PLACEMENT_CURSOR))
        return nullptr;
    // The toolkit's own settings first, so that the tabs' values win.
    if (app.mainWindow)
        CopyToolkitSettingsBack(app.mainWindow->getApp());
    dialog.Accept();
    Accepted();
    return nullptr;
}

void CmdPreferences::Accepted()
{
    Zorva3DObject& app = *application;
    SettingsRegistry& settings = SettingsRegistry::Instance();
    settings.Save();
    app.availableSolvers = Zorva3DObject::SolverBits(settings.ReadString("avail_codes", "codes", "ANSYS|ABAQUS|NASTRAN"));
    app.ReloadMeshParams();
}
