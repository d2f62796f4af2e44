#pragma once
#include "base/List.h"
#include "base/String.h"

#include <fx.h>

#include <fstream>
#include <string>

// The common file dialogs: each runs a modal dialog box whose panel is the
// program's file browser, then opens the chosen file as the caller's stream.
// Captions, titles and messages pass through the UI-text catalogue; type
// names given by callers do not.

/// One line per type, "Name Files (*.ext,*.EXT)", then "All Files (*)".
ZTools::String MakeFilePatterns(const ZTools::List<ZTools::String>& extensions,
                                const ZTools::List<ZTools::String>& typeNames);
/// One line per type with all its extensions, "Name (*.a,*.A,*.b,*.B)", then "All Files (*)".
ZTools::String MakeFilePatternsMultiExt(const ZTools::List<ZTools::List<ZTools::String>>& extensions,
                                        const ZTools::List<ZTools::String>& typeNames);

/// Tells the user that the file could not be written ("File Save Error").
void ShowWriteError(FX::FXWindow* owner, const ZTools::String& path);
/// Writes the bytes to a temporary file beside the target and moves it over
/// the target, so that a failed save leaves an existing file as it was; false
/// when either step failed.
bool ReplaceWithText(const ZTools::String& path, const std::string& bytes);

/// A file being saved: the text goes to a temporary file beside the target,
/// which replaces the target only when every write and the close succeeded,
/// so that a failed save leaves an existing file as it was. `close` (or the
/// destructor, for a stream never closed) finishes the save; after a failed
/// one the stream tests false and the temporary file is gone.
class SaveFileStream : public std::ofstream {
public:
    SaveFileStream() = default;
    SaveFileStream(const SaveFileStream&) = delete;
    SaveFileStream& operator=(const SaveFileStream&) = delete;
    ~SaveFileStream();

    /// Opens the temporary file for `path`, or `path` itself when it is a
    /// device or a pipe; false (errno tells why) when it cannot, a folder
    /// that takes no new file included: nothing is then written in place.
    bool Open(const ZTools::String& path);
    /// Closes the stream and moves the text over the target when nothing failed.
    void close();

private:
    ZTools::String target;
    ZTools::String temporary;
};

/// Asks for a file to read and opens it; true when chosen and open.
bool AskOpenFile(FX::FXWindow* owner, const ZTools::List<ZTools::String>& extensions,
                 const ZTools::List<ZTools::String>& typeNames, std::ifstream& stream, ZTools::String& fileName,
                 const ZTools::String& title = ZTools::String(), const ZTools::String& extraCancel = ZTools::String());
bool AskOpenFile(FX::FXWindow* owner, const ZTools::String& extension, const ZTools::String& typeName,
                 std::ifstream& stream, ZTools::String& fileName, const ZTools::String& title = ZTools::String(),
                 const ZTools::String& extraCancel = ZTools::String());
/// The same with a ready filter text.
bool AskOpenFileDialog(FX::FXWindow* owner, const ZTools::String& filter, std::ifstream& stream,
                       ZTools::String& fileName, const ZTools::String& title, const ZTools::String& extraCancel);
/// Asks for several files; true when at least one name was chosen. Opens nothing.
bool AskOpenFiles(FX::FXWindow* owner, const ZTools::List<ZTools::String>& extensions,
                  const ZTools::List<ZTools::String>& typeNames, ZTools::List<ZTools::String>& fileNames,
                  const ZTools::String& title = ZTools::String());
bool AskOpenFiles(FX::FXWindow* owner, const ZTools::String& extension, const ZTools::String& typeName,
                  ZTools::List<ZTools::String>& fileNames, const ZTools::String& title = ZTools::String());
/// Asks for a directory; true when accepted.
bool AskDirectory(FX::FXWindow* owner, ZTools::String& directory, const ZTools::String& title = ZTools::String());
/// Asks for a file to write (an existing one only after the user agrees) and
/// opens the stream on it; true when open for writing. The target changes
/// only when the stream is closed after successful writes.
bool AskSaveFile(FX::FXWindow* owner, const ZTools::List<ZTools::String>& extensions,
                 const ZTools::List<ZTools::String>& typeNames, SaveFileStream& stream, ZTools::String& fileName,
                 const ZTools::String* suggestedName = nullptr, const ZTools::String& title = ZTools::String());
bool AskSaveFile(FX::FXWindow* owner, const ZTools::String& extension, const ZTools::String& typeName,
                 SaveFileStream& stream, ZTools::String& fileName, const ZTools::String* suggestedName = nullptr,
                 const ZTools::String& title = ZTools::String());
/// Asks for the name of a file to write (an existing one only after the user
/// agrees) without opening it, for writers that open the file themselves, so
/// that a writer that fails leaves an existing file as it was. The given name
/// chooses the starting folder and receives the choice; false when cancelled.
bool AskSaveFile(FX::FXWindow* owner, const ZTools::List<ZTools::String>& extensions,
                 const ZTools::List<ZTools::String>& typeNames, ZTools::String& fileName,
                 const ZTools::String* suggestedName = nullptr, const ZTools::String& title = ZTools::String());
bool AskSaveFile(FX::FXWindow* owner, const ZTools::String& extension, const ZTools::String& typeName,
                 ZTools::String& fileName, const ZTools::String* suggestedName = nullptr,
                 const ZTools::String& title = ZTools::String());
/// The paths that name an existing file (not a folder, which a save cannot
/// replace and reports itself), in their order.
ZTools::List<ZTools::String> ExistingFiles(const ZTools::List<ZTools::String>& paths);
/// Asks before files a save or a run would write over: a Yes/No question
/// ("File Exists") naming the existing files among the paths. True when
/// there is none or the user answers Yes; on No the caller writes nothing.
bool AskReplaceFiles(FX::FXWindow* owner, const ZTools::List<ZTools::String>& paths);
/// Writes to the given name without asking, or asks as AskSaveFile when it is empty.
bool SaveFile(FX::FXWindow* owner, const ZTools::List<ZTools::String>& extensions,
              const ZTools::List<ZTools::String>& typeNames, SaveFileStream& stream, ZTools::String& fileName,
              const ZTools::String* suggestedName = nullptr, const ZTools::String& title = ZTools::String());
bool SaveFile(FX::FXWindow* owner, const ZTools::String& extension, const ZTools::String& typeName,
              SaveFileStream& stream, ZTools::String& fileName, const ZTools::String* suggestedName = nullptr,
              const ZTools::String& title = ZTools::String());
