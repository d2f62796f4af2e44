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
#include "gui/framework/FilePanel.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/shell/Zorva3DObject.h"
#include "gui/view/DisplayObject.h"
#include "mesher/frontend/MeshParams.h"
#include "transforms/NumberedFileName.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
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

/// The path made absolute against the working directory and normalised
/// ("./a/../b" in /w gives /w/b), without a trailing separator.
std::string WholePath(const String& path)
{
    std::error_code error;
    std::string whole = std::filesystem::absolute(path.CStr(), error).lexically_normal().string();
    if (error)
        whole = path.CStr();
    if (whole.size() > 1 && whole.back() == '/')
        whole.pop_back();
    return whole;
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

String ShippedDocumentDirectory()
{
    const char* installation = std::getenv("ZORVA3D_PATH");
    if (installation == nullptr || *installation == '\0')
        return String();
    const std::filesystem::path folder = std::filesystem::path(installation) / ".." / "doc" / "zorva3d";
    return String(folder.lexically_normal().string().c_str());
}

String DocumentAddress(const String& path)
{
    // The browser knows nothing of the program's working directory: a
    // relative path (the help directory "." of a fresh start) is made whole.
    std::string address("file://");
    const std::string text = WholePath(path);
    if (text.empty() || text.front() != '/')
        address += '/';
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // Letters, digits and the path's own marks stay; everything else,
        // the blank first of all, is percent-encoded so that the browser
        // gets the whole path as one address.
        if (std::isalnum(byte) || std::strchr("/-._~:", byte))
            address += c;
        else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            address += escaped;
        }
    }
    return String(address.c_str());
}

void OpenDocument(const String& path, const String& section)
{
    // The section is an anchor the page's headings make: letters, digits and hyphens.
    StartBrowser(section.IsEmpty() ? DocumentAddress(path) : DocumentAddress(path) + "#" + section);
}

bool LocateHelpDocument(Zorva3DObject* application, const String& title, const String& extension,
                        const ZTools::List<String>& searched, String& path, const String& section)
{
    Z3DDialogBox box(application->mainWindow, FX::FXString(title.CStr()), FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0,
                     0, 0, 10, 10, 10, 10);
    auto* panel = new Z3DFilePanel(box.container, MakeFilePatterns(ZTools::List<String>{extension},
                                                                   ZTools::List<String>{extension.Upper()}),
                                   Z3DFilePanel::OPEN_FILE);
    panel->SetAcceptHookup(box.acceptButton, &box, Z3DDialogBox::ID_PANEL_ACCEPT);
    // Below the file list, so that the user knows which folders lack the
    // document: where the program looked, the working directory's "." spelled out.
    std::string looked(UiText("Not found in:"));
    for (const String& folder : searched)
        looked += "\n    " + WholePath(folder);
    new FX::FXLabel(box.container, looked.c_str(), nullptr, FX::FXuint(FX::LAYOUT_FILL_X) | FX::JUSTIFY_LEFT);
    if (!box.execute(FX::PLACEMENT_OWNER))
        return false;
    const String chosen = panel->FilePath();
    std::error_code error;
    if (!std::filesystem::is_regular_file(chosen.CStr(), error)) {
        Z3DMessages::Warning(application->mainWindow, FX::MBOX_OK, UiText("File read Error"),
                                  UiText("Error opening file (%s)"), chosen.CStr());
        return false;
    }
    ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "help_dir", chosen.PathDirectory().CStr());
    ZTools::SettingsRegistry::Instance().Save();
    OpenDocument(chosen, section);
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
