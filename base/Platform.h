#pragma once
#include "base/String.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// The few operating-system services the base library needs, kept in one place
// so that the rest of the code stays portable.
namespace ZTools::Platform {

/// A moment in UTC: whole seconds since 1970-01-01 00:00 and milliseconds.
struct UtcTime {
    int64_t seconds = 0;
    int milliseconds = 0;
};

/// The system clock in UTC with millisecond resolution.
UtcTime CurrentUtcTime();

/// The id of the running process.
int ProcessId();

/// The user's home directory from the account database; "/" when it is unknown.
String UserHomeDirectory();

/// Writes `size` bytes of `data` to the open file `file`, every one of them
/// (a write cut short by a signal or by a full pipe taken up again); false
/// when a write fails (errno tells why).
bool WriteAll(int file, const char* data, std::size_t size);

/// Creates or truncates `path`, writes `size` bytes of `data`, checks every
/// write and flushes them to the disk. A file that could not be written
/// completely is removed again. False on any failure (errno tells why).
bool WriteFileSynced(const char* path, const char* data, std::size_t size);

/// Where the system gives large (2 MB) memory pages only to memory that asks
/// for them, starts the program again in the same process, same arguments,
/// with the C library's heap asking for them: the meshers and the search trees
/// read hundreds of megabytes at random, and with small pages most of those
/// reads first miss the address translation. Call it first in `main`, before
/// any thread starts. The new start gets back the environment as it was, so
/// programs it launches see no difference. Returns when no new start is
/// needed or possible (large pages always on or never, a choice of the user's
/// own in GLIBC_TUNABLES, a library preloaded by LD_PRELOAD, or a failed
/// start), the program going on as it is.
void RestartWithLargePages(char** argv);

/// Moves `source` onto `target` in one step, replacing an existing target, and
/// makes the change durable. False when the move failed; then both stay.
bool ReplaceFile(const char* source, const char* target);

/// The file a save to `path` writes: the file a symbolic link names (followed
/// through every link, so that the links go on pointing at the saved file),
/// `path` itself otherwise.
String SaveTarget(const String& path);

/// What tells one state of a regular file from another: its size and the time
/// of its last change, to the nanosecond.
struct FileStamp {
    std::uintmax_t size = 0;
    int64_t changed = 0;
    bool operator==(const FileStamp&) const = default;
};

/// The stamp of the regular file at `path`; none for a path that names no
/// regular file or cannot be read.
std::optional<FileStamp> StampOfFile(const String& path);

/// True when `path` names an existing file that is not a regular one (a
/// device, a pipe): no file can be moved onto it, a save writes it in place.
bool IsSpecialFile(const String& path);

/// A name no other save uses for a temporary file beside the file a save to
/// `path` writes (SaveTarget): `<target>.<process id>.<n>.tmp`.
String TemporaryBeside(const String& path);

/// Writes `size` bytes of `data`, synced, to a new temporary file beside the
/// file a save to `path` writes (SaveTarget) and returns its name; empty when
/// it cannot be written (nothing is then left behind; errno tells why).
String WriteTemporaryBeside(const String& path, const char* data, std::size_t size);

/// Copies the file `source`, synced, to a new temporary file beside the file
/// a save to `path` writes and returns its name; empty when it cannot (nothing
/// is then left behind).
String CopyToTemporaryBeside(const String& source, const String& path);

/// Flushes what was written to the file `path` to the disk; false when it
/// cannot be opened or synced.
bool SyncFile(const String& path);

/// Puts a temporary file of WriteTemporaryBeside in the place of the file a
/// save to `path` writes, with the access rights the old file had; a device or
/// a pipe gets the bytes in place. False when it cannot: the temporary file is
/// then removed and the old file stays as it was.
bool ReplaceByTemporary(const String& temporary, const String& path);

/// Replaces the file a save to `path` writes by `size` bytes of `data`, so
/// that a failure leaves the old file as it was: WriteTemporaryBeside, then
/// ReplaceByTemporary. False on any failure, no temporary file left.
bool SaveFileWhole(const String& path, const char* data, std::size_t size);

/// Has the system set up, at once, the memory pages that lie wholly within
/// `bytes` bytes from `begin` (memory this process holds, written to or not)
/// as a first write to each would: a table then filled there meets no page
/// faults on its way, and the pages can be made on one thread while another
/// goes on. What is in the pages already stays as it is. Where the system
/// cannot, nothing is done and the pages come at their first write as ever.
void PopulatePages(const void* begin, std::size_t bytes);

} // namespace ZTools::Platform
