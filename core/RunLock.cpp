#include "core/RunLock.h"

#include "base/Platform.h"
#include "base/TextCatalog.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZCore {

using ZTools::String;

namespace {

// A run that ends removes the lock file while another opens it; the other
// then holds a lock on a file no longer in the directory and tries again.
// The bound only guards against a directory changing without end.
constexpr int kAttempts = 64;

/// The directory as an absolute path ("." or empty: the working directory),
/// so that a lock taken before a run moves names the same file after it.
String DirectoryOf(const String& directory)
{
    std::error_code error;
    if (directory.IsEmpty() || directory == ".") {
        const std::filesystem::path current = std::filesystem::current_path(error);
        return error ? String(".") : String(current.string().c_str());
    }
    const std::filesystem::path given(directory.CStr());
    if (given.is_absolute())
        return directory;
    const std::filesystem::path absolute = std::filesystem::absolute(given, error);
    return error ? directory : String(absolute.string().c_str());
}

String LockPath(const String& directory)
{
    return DirectoryOf(directory) + "/" + RunLock::FileName;
}

/// The process id the lock file holds; 0 when it holds none (a holder that
/// has not written it yet).
int HolderOf(int file)
{
    char text[32] = {};
    const ssize_t count = pread(file, text, sizeof text - 1, 0);
    if (count <= 0)
        return 0;
    text[count] = '\0';
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && pid <= 0x7fffffff ? static_cast<int>(pid) : 0;
}

/// Whether the open file is the one the path names now.
bool StillAt(int file, const String& path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(file, &opened) == 0 && stat(path.CStr(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

RunLock::~RunLock()
{
    Release();
}

bool RunLock::Take(const String& directory, int& holder)
{
    holder = 0;
    if (Held())
        return true;
    return Acquire(directory, holder);
}

bool RunLock::TakeAlso(const String& directory, int& holder)
{
    holder = 0;
    if (!Held())
        return true;
    struct stat folder {};
    if (stat(DirectoryOf(directory).CStr(), &folder) != 0)
        return true;   // not a directory the run can move to
    for (const Lock& lock : locks)
        if (lock.device == folder.st_dev && lock.inode == folder.st_ino)
            return true;
    return Acquire(directory, holder);
}

bool RunLock::Acquire(const String& directory, int& holder)
{
    const String name = LockPath(directory);
    struct stat folder {};
    if (stat(DirectoryOf(directory).CStr(), &folder) != 0)
        return true;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int opened = open(name.CStr(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (opened < 0)
            return true;
        if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
            const int reason = errno;
            if (reason == EWOULDBLOCK || reason == EINTR) {
                holder = HolderOf(opened);
                close(opened);
                return false;
            }
            close(opened);
            return true;
        }
        if (!StillAt(opened, name)) {
            close(opened);
            continue;
        }
        // The lock of a process that ended is free: its id is replaced.
        const std::string pid = std::to_string(ZTools::Platform::ProcessId()) + "\n";
        if (ftruncate(opened, 0) != 0 || !ZTools::Platform::WriteAll(opened, pid.data(), pid.size())) {
            close(opened);
            return true;
        }
        locks.push_back(Lock{opened, name, folder.st_dev, folder.st_ino});
        return true;
    }
    return true;
}

void RunLock::Release()
{
    // Removed while still locked, so that no run finds the file free and
    // takes it just before it goes.
    for (const Lock& lock : locks) {
        unlink(lock.path.CStr());
        close(lock.file);
    }
    locks.clear();
}

RunLock& ProcessRunLock()
{
    static RunLock lock;
    return lock;
}

String RunLockRefusal(const String& directory, int holder)
{
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    const String who = holder > 0 ? String::Format(catalog.TranslateC("Another run (process %d)"), holder)
                                  : String(catalog.TranslateC("Another run"));
    return who + String::FormatUnbounded(catalog.TranslateC(" is using the run files of the directory %s "
                                                            "(playback.log, writeDtpFile.py, debug.tst); run each "
                                                            "case in a directory of its own"),
                                         DirectoryOf(directory).CStr());
}

} // namespace ZCore
