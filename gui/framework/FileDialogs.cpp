/*
 * Runs the modal dialogs that ask for files to open, a directory or a save target, and provides
 * the output stream that saves are written through. The one-extension overloads wrap their
 * arguments in lists and forward to the list versions, which build a filter text, run a FileDialog
 * and read the choice from its panel. A SaveFileStream normally writes to a temporary file beside
 * the target; closing or destroying the stream puts that file in the target's place. A caller that
 * must know whether a save worked therefore calls close() and then checks the stream's state.
 * Cancelling a dialog returns false, and the accepted dialogs save the settings registry.
 */
#include "gui/framework/FileDialogs.h"

#include "base/Platform.h"
#include "base/SettingsRegistry.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

String TitleOr(const String& title, const char* fallback)
{
    return title.Length() > 0 ? title : String(UiText(fallback));
}

// A file dialog: the box and its file panel.
struct FileDialog {
    FileDialog(FXWindow* owner, const String& title, const String& filter, int mode)
        : box(owner, FXString(title.CStr()), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10),
          panel(new Z3DFilePanel(box.container, filter, mode))
    {
    }
    // Enter and a double click on a file accept the dialog.
    void ConnectAccept() { panel->SetAcceptHookup(box.acceptButton, &box, Z3DDialogBox::ID_PANEL_ACCEPT); }
    bool Run() { return box.execute(PLACEMENT_OWNER) != 0; }

    // Declared before the panel because the panel's constructor needs box.container. The panel is
    // a child window, so FOX deletes it together with its parent and nothing here does.
    Z3DDialogBox box;
    Z3DFilePanel* panel;
};

// Opens the stream and, when that fails, tells the user why, so callers only have to pass the
// false on.
bool OpenForWriting(FXWindow* owner, SaveFileStream& stream, const String& path)
{
    // Cleared first so that a value left by an earlier, unrelated call is not shown as the reason.
    // If it is still 0 after the failure, the message without a reason is used.
    errno = 0;
    if (stream.Open(path))
        return true;
    // The system's reason (a folder that takes no new file, say) tells the
    // user what to change.
    const int reason = errno;
    if (reason == 0) {
        ShowWriteError(owner, path);
    } else {
        const String text = String::FormatUnbounded(UiText("Error writing file (%s)"), path.CStr());
        Z3DMessages::Warning(owner, MBOX_OK, UiText("File Save Error"), "%s\n%s", text.CStr(), std::strerror(reason));
    }
    return false;
}

} // namespace

// A stream that goes out of scope still completes its save: the base destructor would close the
// temporary file but not move it to the target. A failure at this point can no longer be seen by
// the caller.
SaveFileStream::~SaveFileStream()
{
    if (temporary.Length() > 0)
        close();
}

// A non-empty `temporary` means that a replacement is pending; close() and the destructor rely on
// this. For a special file it stays empty, so close() has nothing to rename.
bool SaveFileStream::Open(const String& path)
{
    // Opening again first completes the save still pending, since its temporary name is about to
    // be overwritten.
    if (temporary.Length() > 0)
        close();
    // Drops a failure left by the previous save, so that the state describes the new one.
    clear();
    // A link keeps pointing at the saved file: the file it names is replaced,
    // not the link. A device or a pipe (/dev/null, say) is written in place.
    std::error_code error;
    target = ZTools::Platform::SaveTarget(path);
    if (!ZTools::Platform::IsSpecialFile(target)) {
        temporary = ZTools::Platform::TemporaryBeside(target);
        errno = 0;
        std::ofstream::open(temporary.CStr(), std::ios::out | std::ios::trunc);
        if (is_open() && good())
            return true;
        // A folder that takes no new file refuses the save: written in place,
        // the old file would be lost to a save that fails half way.
        const int reason = errno;
        if (is_open())
            std::ofstream::close();
        std::filesystem::remove(temporary.CStr(), error);
        temporary = String();
        errno = reason;
        return false;
    }
    std::ofstream::open(target.CStr(), std::ios::out | std::ios::trunc);
    return is_open() && good();
}

void SaveFileStream::close()
{
    if (temporary.Length() == 0) {
        std::ofstream::close();
        return;
    }
    // A writer may have closed the stream through a plain ofstream already;
    // its state still tells whether everything was written.
    if (is_open())
        std::ofstream::close();
    // The member is emptied before the outcome is known, so a second close() or the destructor
    // does not try the same replacement again.
    const String written = temporary;
    temporary = String();
    // The text reaches the disk before the rename makes it the target, so that
    // a crash right after the save cannot leave an empty file in the old one's place.
    if (!fail() && ZTools::Platform::SyncFile(written) && ZTools::Platform::ReplaceByTemporary(written, target))
        return;
    // The fail bit is how the caller learns that the save did not succeed. The temporary file is
    // removed on every such path, whether the writing, the sync or the replacement failed.
    setstate(std::ios::failbit);
    std::error_code error;
    std::filesystem::remove(written.CStr(), error);
}

void ShowWriteError(FXWindow* owner, const String& path)
{
    Z3DMessages::Warning(owner, MBOX_OK, UiText("File Save Error"), UiText("Error writing file (%s)"),
                          path.CStr());
}

bool ReplaceWithText(const String& path, const std::string& bytes)
{
    return ZTools::Platform::SaveFileWhole(path, bytes.data(), bytes.size());
}

// One line per type, then the line for all files. Extension "dat" with type name "Data" gives
// "Data Files (*.dat,*.DAT)" when UiText returns its argument unchanged. `typeNames` needs an
// entry for each extension.
String MakeFilePatterns(const List<String>& extensions, const List<String>& typeNames)
{
    std::string text;
    for (int i = 0; i < extensions.Count(); ++i) {
        // Any length: the line is built in a growing string.
        text += String::FormatUnbounded("%s %s (*.%s,*.%s)\n", typeNames[i].CStr(), UiText("Files"),
                                        extensions[i].CStr(), extensions[i].Upper().CStr())
                    .CStr();
    }
    text += UiText("All Files (*)");
    return String(text.c_str());
}

// Unlike MakeFilePatterns, several extensions share one line and the word "Files" is not added:
// "jpg" and "jpeg" under "Image" give "Image (*.jpg,*.JPG,*.jpeg,*.JPEG)". Each inner list needs
// at least one extension, because the first is read unconditionally.
String MakeFilePatternsMultiExt(const List<List<String>>& extensions, const List<String>& typeNames)
{
    std::string text;
    for (int i = 0; i < extensions.Count(); ++i) {
        const List<String>& ofType = extensions[i];
        text += String::FormatUnbounded("%s (*.%s,*.%s", typeNames[i].CStr(), ofType[0].CStr(), ofType[0].Upper().CStr())
                    .CStr();
        for (int k = 1; k < ofType.Count(); ++k)
            text += String::FormatUnbounded(",*.%s,*.%s", ofType[k].CStr(), ofType[k].Upper().CStr()).CStr();
        text += ")\n";
    }
    text += UiText("All Files (*)");
    return String(text.c_str());
}

bool AskOpenFileDialog(FXWindow* owner, const String& filter, std::ifstream& stream, String& fileName,
                       const String& title, const String& extraCancel)
{
    FileDialog dialog(owner, TitleOr(title, "Open File"), filter, Z3DFilePanel::OPEN_FILE);
    if (extraCancel.Length() > 0)
        dialog.box.AddExtraCancel(extraCancel);
    dialog.ConnectAccept();
    if (!dialog.Run()) {
        // Handles the events still waiting, such as repaints of the area the dialog covered,
        // before the caller goes on.
        owner->getApp()->runWhileEvents();
        return false;
    }
    const String path = dialog.panel->FilePath();
    // A folder opens as a stream on Linux but fails on the first read, so it
    // is refused here like any file that cannot be read.
    std::error_code ignored;
    if (!std::filesystem::is_directory(path.CStr(), ignored))
        stream.open(path.CStr(), std::ios::in);
    if (!stream.is_open() || !stream.good()) {
        stream.close();
        Z3DMessages::Warning(owner, MBOX_OK, UiText("File read Error"), UiText("Error opening file (%s)"),
                              path.CStr());
        return false;
    }
    ZTools::SettingsRegistry::Instance().Save();
    // Assigned only after the stream has opened, so a cancelled or failed call leaves the caller's
    // name as it was.
    fileName = path;
    dialog.box.hide();
    return true;
}

bool AskOpenFile(FXWindow* owner, const List<String>& extensions, const List<String>& typeNames,
                 std::ifstream& stream, String& fileName, const String& title, const String& extraCancel)
{
    return AskOpenFileDialog(owner, MakeFilePatterns(extensions, typeNames), stream, fileName, title, extraCancel);
}

bool AskOpenFile(FXWindow* owner, const String& extension, const String& typeName, std::ifstream& stream,
                 String& fileName, const String& title, const String& extraCancel)
{
    return AskOpenFile(owner, List<String>{extension}, List<String>{typeName}, stream, fileName, title, extraCancel);
}

bool AskOpenFiles(FXWindow* owner, const List<String>& extensions, const List<String>& typeNames,
                  List<String>& fileNames, const String& title)
{
    // Emptied before the dialog runs, so after a cancel the list is empty and the result false,
    // whatever the caller passed in.
    fileNames.Clear();
    FileDialog dialog(owner, TitleOr(title, "Open File(s)"), MakeFilePatterns(extensions, typeNames),
                      Z3DFilePanel::OPEN_FILES);
    dialog.ConnectAccept();
    if (dialog.Run()) {
        dialog.panel->FileNames(fileNames);
        ZTools::SettingsRegistry::Instance().Save();
    }
    return fileNames.Count() > 0;
}

bool AskOpenFiles(FXWindow* owner, const String& extension, const String& typeName, List<String>& fileNames,
                  const String& title)
{
    return AskOpenFiles(owner, List<String>{extension}, List<String>{typeName}, fileNames, title);
}

bool AskDirectory(FXWindow* owner, String& directory, const String& title)
{
    FileDialog dialog(owner, TitleOr(title, "Select a directory"), String(), Z3DFilePanel::CHOOSE_DIRECTORY);
    if (!dialog.Run())
        return false;
    directory = dialog.panel->FilePath();
    ZTools::SettingsRegistry::Instance().Save();
    return true;
}

// `fileName` serves both ways: on entry its directory is where the dialog starts, and on success
// it receives the chosen path. Refusing to overwrite ends the call with false and does not return
// to the dialog.
bool AskSaveFile(FXWindow* owner, const List<String>& extensions, const List<String>& typeNames, String& fileName,
                 const String* suggestedName, const String& title)
{
    FileDialog dialog(owner, TitleOr(title, "Save File As"), MakeFilePatterns(extensions, typeNames),
                      Z3DFilePanel::SAVE_FILE);
    if (suggestedName && suggestedName->Length() > 0)
        dialog.panel->fileName.Set(*suggestedName);
    if (fileName.Length() > 0) {
        // The directory is set once the panel has read its settings.
        dialog.box.create();
        dialog.panel->ChangeDirectory(String::FormatUnbounded("%s/", fileName.PathDirectory().CStr()), true);
    }
    if (!dialog.Run())
        return false;
    const String path = dialog.panel->FilePath();
    {
        std::ifstream existing(path.CStr());
        if (existing.good()) {
            existing.close();
            const FXuint answer = Z3DMessages::Question(owner, MBOX_OK_CANCEL, UiText("File Exists"),
                                                         UiText("File (%s) exists. Overwrite?"), path.CStr());
            if (answer != MBOX_CLICKED_OK)
                return false;
        }
    }
    ZTools::SettingsRegistry::Instance().Save();
    fileName = path;
    return true;
}

// The status follows links, so a link to a file counts and a link to a folder does not. A path
// whose status cannot be read counts as not existing, and the error code overload keeps that from
// throwing.
List<String> ExistingFiles(const List<String>& paths)
{
    List<String> existing;
    for (const String& path : paths) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path.CStr(), error);
        if (!path.IsEmpty() && std::filesystem::exists(status) && !std::filesystem::is_directory(status))
            existing.Append(path);
    }
    return existing;
}

// Asks once for all the files together, and not at all when none exists. Any answer but Yes counts
// as a refusal.
bool AskReplaceFiles(FXWindow* owner, const List<String>& paths)
{
    const List<String> existing = ExistingFiles(paths);
    if (existing.Count() == 0)
        return true;
    std::string names;
    for (const String& path : existing)
        names += std::string(names.empty() ? "" : "\n") + path.CStr();
    const char* format = existing.Count() == 1 ? UiText("The file\n%s\nexists. Replace it?")
                                               : UiText("These files exist:\n%s\nReplace them?");
    // The finished question is passed as an argument to "%s", so a percent sign in a file name is
    // not taken for a format directive.
    return Z3DMessages::Question(owner, MBOX_YES_NO, UiText("File Exists"), "%s",
                                  String::FormatUnbounded(format, names.c_str()).CStr()) == MBOX_CLICKED_YES;
}

bool AskSaveFile(FXWindow* owner, const String& extension, const String& typeName, String& fileName,
                 const String* suggestedName, const String& title)
{
    return AskSaveFile(owner, List<String>{extension}, List<String>{typeName}, fileName, suggestedName, title);
}

bool AskSaveFile(FXWindow* owner, const List<String>& extensions, const List<String>& typeNames,
                 SaveFileStream& stream, String& fileName, const String* suggestedName, const String& title)
{
    // The dialog works on a copy, so `fileName` keeps its old value if the user cancels or the
    // chosen file cannot be opened.
    String path = fileName;
    if (!AskSaveFile(owner, extensions, typeNames, path, suggestedName, title))
        return false;
    if (!OpenForWriting(owner, stream, path))
        return false;
    fileName = path;
    return true;
}

bool AskSaveFile(FXWindow* owner, const String& extension, const String& typeName, SaveFileStream& stream,
                 String& fileName, const String* suggestedName, const String& title)
{
    return AskSaveFile(owner, List<String>{extension}, List<String>{typeName}, stream, fileName, suggestedName,
                       title);
}

// With a name already set, the file is opened for replacement without a dialog or an overwrite
// question; an empty name leads to the save dialog.
bool SaveFile(FXWindow* owner, const List<String>& extensions, const List<String>& typeNames, SaveFileStream& stream,
              String& fileName, const String* suggestedName, const String&)
{
    if (fileName.Length() == 0)
        return AskSaveFile(owner, extensions, typeNames, stream, fileName, suggestedName, String());
    return OpenForWriting(owner, stream, fileName);
}

bool SaveFile(FXWindow* owner, const String& extension, const String& typeName, SaveFileStream& stream,
              String& fileName, const String* suggestedName, const String& title)
{
    return SaveFile(owner, List<String>{extension}, List<String>{typeName}, stream, fileName, suggestedName, title);
}
