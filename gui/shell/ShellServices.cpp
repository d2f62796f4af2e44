// The application object's session recording and the shell's help-document
// and browser services.
#include "gui/shell/ShellServices.h"

#include "gui/shell/SessionLog.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/prefs/ChooserPanels.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "gui/shell/Zorva3DObject.h"
#include "gui/view/DisplayObject.h"
#include "mesher/frontend/MeshParams.h"
#include "transforms/NumberedFileName.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

using ZTools::String;

/// Opens a file for writing, truncated; null when it cannot be opened.
std::unique_ptr<std::ofstream> OpenForWriting(const String& path)
{
    auto stream = std::make_unique<std::ofstream>(path.CStr(), std::ios::out | std::ios::trunc);
    if (!*stream)
        return nullptr;
    return stream;
}

/// Asks for another directory after a recording file could not be made;
/// false when the user chose not to record.
bool AskRecordingDirectory(Z3DMainWindow* owner, const char* title, const char* cancelLabel, String& directory)
{
    Z3DDialogBox box(owner, UiLabel(title));
    new LogFilePathPanel(box.container, &box, directory);
    box.cancelButton->setText(UiLabel(cancelLabel));
    if (!box.execute(FX::PLACEMENT_CURSOR))
        return false;
    directory = box.GetString(String("path_name"));
    return true;
}

} // namespace

void Zorva3DObject::StartSessionLog(const String& path)
{
    if (sessionOpen || !recordSession)
        return;
    String directory = workDirSet ? core->workingDirectory : path.PathDirectory();
    std::unique_ptr<std::ofstream> log;
    String name;
    while (!log) {
        name = ZTools::NextNumberedFileName(directory, String("session"), String("log"));
        log = OpenForWriting(name);
        if (!log && !AskRecordingDirectory(mainWindow, "Session File", "No Recording", directory)) {
            recordSession = false;
            return;
        }
    }
    sessionOpen = true;
    *log << "# " << titleText.CStr() << '\n';
    auto stream = std::make_unique<SessionLogStream>(std::move(log));
    sessionBuffer = &stream->Buffer();
    core->recorder.AttachSessionLog(std::move(stream));
    core->recording = true;
    core->sessionLogName = name;

    // The user's meshing preferences hold from the first recorded operation.
    Msh3D::MeshParams preferences;
    preferences.LoadPrefs();
    Msh3D::MeshParams defaults;
    defaults.SetDefaults();
    if (!(preferences == defaults))
        core->meshParams = preferences;
}

void Zorva3DObject::StartPythonRerun(const String& modelPath)
{
    if (!ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "python_rerun", false))
        return;
    const String base = modelPath.PathBaseName();
    String name = modelPath.PathWithoutExtension() + ".py";
    std::unique_ptr<std::ofstream> stream = OpenForWriting(name);
    String directory = modelPath.PathDirectory();
    while (!stream) {
        if (!AskRecordingDirectory(mainWindow, "Python File", "No recording", directory))
            return;
        name = ZTools::NextNumberedFileName(directory, base, String("py"));
        stream = OpenForWriting(name);
    }
    *stream << "# " << titleText.CStr() << '\n';
    core->recorder.DetachPythonStream().reset();
    core->recorder.AttachPythonStream(std::move(stream));
    core->recorder.WritePythonHeader();
}

String HelpDirectory()
{
    String directory = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "help_dir", ".");
    const std::string text(directory.CStr());
    if (text.size() > 2 && (text.ends_with("\\\\") || text.ends_with("//")))
        directory = String(text.substr(0, text.size() - 1).c_str());
    return directory;
}

bool FileExists(const String& path)
{
    std::error_code error;
    return std::filesystem::exists(path.CStr(), error);
}

String DocumentAddress(const String& path)
{
    std::string address("file:///");
    for (const char* c = path.CStr(); *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        // Letters, digits and the path's own marks stay; everything else,
        // the blank first of all, is percent-encoded so that the browser
        // gets the whole path as one address.
        if (std::isalnum(byte) || std::strchr("/-._~:", byte))
            address += *c;
        else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            address += escaped;
        }
    }
    return String(address.c_str());
}

void OpenDocument(const String& path)
{
    StartBrowser(DocumentAddress(path));
}

bool LocateHelpDocument(Zorva3DObject* application, const String& title, String& path)
{
    ZTools::List<String> extensions;
    extensions.Append(String("pdf"));
    ZTools::List<String> names;
    names.Append(String("*"));
    String chosen;
    std::ifstream stream;
    if (!AskOpenFile(application->mainWindow, extensions, names, stream, chosen, title))
        return false;
    stream.close();
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "help_dir", chosen.PathDirectory().CStr());
    OpenDocument(chosen);
    path = DocumentAddress(chosen);
    return true;
}

void StartBrowser(const String& address)
{
    // An argument vector, never a shell: the address cannot become a command.
    std::string program("xdg-open");
    std::string argument(address.CStr());
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        ZTools::Logger::Instance().Warning(UiText("Failed to start browser with: %s"),
                                           (program + " " + argument).c_str());
        return;
    }
    // Nobody waits for the browser; the child is reaped when it ends.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
}

ViewerModel::ViewerModel(Zorva3DObject& app)
{
    model = app.modelDisplay.get();
    if (!model) {
        empty = MakeDisplayObject();
        model = empty.get();
    }
    if (app.mainWindow && app.mainWindow->viewPanel)
        viewState = app.mainWindow->viewPanel->GetViewState();
}
