// Files a save writes straight into temporary files beside their targets, put
// in their places only once every one of them is complete and synced.
#pragma once

#include "base/List.h"
#include "base/String.h"

#include <memory>
#include <ostream>
#include <vector>

namespace ZCore {

/// Removes the temporary files that are still named (a failed save).
class SaveTemporaries {
public:
    SaveTemporaries() = default;
    SaveTemporaries(const SaveTemporaries&) = delete;
    SaveTemporaries& operator=(const SaveTemporaries&) = delete;
    ~SaveTemporaries();
    ZTools::String& Add(const ZTools::String& name);
    /// The file is in its place: nothing to remove.
    void Release(const ZTools::String& name);

private:
    ZTools::List<ZTools::String> names;
};

/// The files of one save. Each is written straight into a temporary file
/// beside it, so a large deck is never held whole in memory; Commit puts them
/// in their places once all are written, so a failed save leaves every old
/// file as it was (and never a half-written one, nor a new file beside an old
/// one it belongs with). A device or a pipe is written in place.
class StreamedSaves {
public:
    StreamedSaves();
    StreamedSaves(const StreamedSaves&) = delete;
    StreamedSaves& operator=(const StreamedSaves&) = delete;
    ~StreamedSaves();

    /// The stream the file's text goes into; BadFilename with the file's
    /// name when it cannot be created.
    std::ostream& Open(const ZTools::String& fileName);
    /// Closes and syncs every file, then puts each in its place in the order
    /// they were opened; BadFilename with the name of the first that fails,
    /// the files put in place before it back as they were (an error logged
    /// says which file failed and which are as before).
    void Commit();

private:
    struct File;
    /// A file Commit has put in its place.
    struct Placed {
        const File* file;
        ZTools::String kept; // the old file's second name; empty when there was none to keep
        bool hadOld;
    };
    /// A second name for the old file at the target, kept until the save ends.
    ZTools::String KeepOld(const ZTools::String& target, bool& hadOld);
    /// The old files back in place of the new ones, new files that had none
    /// removed, after `failed` could not be put in place (errno `reason`).
    void PutBack(const std::vector<Placed>& placed, const File& failed, int reason);
    std::vector<std::unique_ptr<File>> files;
    SaveTemporaries temporaries;
};

/// The files a run of several writes replaces (an analysis: its decks, its
/// database, the results it moves aside; a model save: the database and the
/// files it names), kept under a second name until the run has succeeded.
/// One that fails, or is stopped, puts every kept file back as it was, and
/// removes the files of the kind Made (a database, a moved-aside results
/// file) that it made where there was none: a database must never name
/// results that are not there. It is in force on its thread while it lives;
/// Keep does nothing without one.
class KeptFiles {
public:
    enum Kind {
        Replaced, ///< a new file is left where there was none (a deck the user may read)
        Made,     ///< a new file goes where there was none
    };
    KeptFiles();
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;
    /// Without Commit: every kept file back in its place.
    ~KeptFiles();
    /// The run succeeded: the second names go, the new files stay.
    void Commit();
    /// Keeps the file as it is now, before the run in force replaces or
    /// moves it; nothing when none is in force or the file is kept already.
    static void Keep(const ZTools::String& fileName, Kind kind = Replaced);

private:
    struct File {
        ZTools::String target;
        ZTools::String kept; // empty: there was no file
        Kind kind;
    };
    std::vector<File> files;
    KeptFiles* previous;
    bool committed = false;
};

/// Throws BadFilename with the file's name unless it can be written, before
/// a save that comes later; leaves no empty file where there was none.
void RequireWritable(const ZTools::String& fileName);

/// A save of one file through StreamedSaves: `write(std::ostream&)` writes it.
template <class Write>
void SaveStreamed(const ZTools::String& fileName, Write write)
{
    StreamedSaves saves;
    write(saves.Open(fileName));
    saves.Commit();
}

} // namespace ZCore
