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
