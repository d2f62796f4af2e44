#include "base/Platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ZTools::Platform {

UtcTime CurrentUtcTime()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    UtcTime time;
    time.seconds = static_cast<int64_t>(now.tv_sec);
    time.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return time;
}

int ProcessId()
{
    return static_cast<int>(getpid());
}

String UserHomeDirectory()
{
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_dir != nullptr && found->pw_dir[0] != '\0')
        return String(found->pw_dir);
    return String("/");
}

bool WriteAll(int file, const char* data, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t count = write(file, data + written, size - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool WriteFileSynced(const char* path, const char* data, std::size_t size)
{
    int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        return false;
    bool ok = WriteAll(file, data, size);
    if (ok && fsync(file) != 0)
        ok = false;
    int savedErrno = errno;
    if (close(file) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        unlink(path);
        errno = savedErrno;
    }
    return ok;
}

namespace {

constexpr const char* TunablesName = "GLIBC_TUNABLES";
constexpr const char* LargePageTunable = "glibc.malloc.hugetlb";
// Set only between the two starts: "-" when the user had no tunables, else
// "=" and the user's own text, given back by the second start.
constexpr const char* UserTunablesName = "ZORVA3D_USER_TUNABLES";

bool LargePagesOnRequestOnly()
{
    std::FILE* file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
    if (file == nullptr)
        return false;
    char text[256] = {};
    const std::size_t count = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[count] = '\0';
    return std::strstr(text, "[madvise]") != nullptr;
}

void RestoreUserTunables(const char* saved)
{
    if (saved[0] == '=')
        setenv(TunablesName, saved + 1, 1);
    else
        unsetenv(TunablesName);
    unsetenv(UserTunablesName);
}

} // namespace

void RestartWithLargePages(char** argv)
{
    if (const char* saved = std::getenv(UserTunablesName)) {
        // The second start: the C library has read its tunables by now.
        const std::string user(saved);
        RestoreUserTunables(user.c_str());
        return;
    }
    if (argv == nullptr || argv[0] == nullptr)
        return;
    // A preloaded library may replace the heap, where the setting means
    // nothing, or be a tool watching this process (a profiler, a memory
    // checker) that a new start would leave behind.
    if (const char* preload = std::getenv("LD_PRELOAD"); preload != nullptr && preload[0] != '\0')
        return;
    const char* tunables = std::getenv(TunablesName);
    if (tunables != nullptr && std::strstr(tunables, LargePageTunable) != nullptr)
        return;
    if (!LargePagesOnRequestOnly())
        return;
    const std::string saved = tunables != nullptr ? std::string("=") + tunables : std::string("-");
    std::string combined = std::string(LargePageTunable) + "=1";
    if (tunables != nullptr && tunables[0] != '\0')
        combined = std::string(tunables) + ":" + combined;
    if (setenv(UserTunablesName, saved.c_str(), 1) != 0 || setenv(TunablesName, combined.c_str(), 1) != 0) {
        RestoreUserTunables(saved.c_str());
        return;
    }
    execv("/proc/self/exe", argv);
    RestoreUserTunables(saved.c_str());
}

bool ReplaceFile(const char* source, const char* target)
{
    if (std::rename(source, target) != 0)
        return false;
    // The rename itself lives in the directory: sync it so that a crash right
    // after the save cannot bring the old file back. Failing here loses nothing.
    String directory = String(target).PathDirectory();
    const char* folderPath = directory;
    int folder = open(folderPath[0] != '\0' ? folderPath : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}

namespace {

// Writes the bytes over an existing file that cannot be replaced (a device, a
// pipe): nothing is created, synced or removed there.
bool WriteInPlace(const char* path, const char* data, std::size_t size)
{
    const int file = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool ok = WriteAll(file, data, size);
    const int savedErrno = errno;
    const bool closed = close(file) == 0;
    if (!ok)
        errno = savedErrno;
    return ok && closed;
}

} // namespace

String SaveTarget(const String& path)
{
    // Link by link rather than canonical(): a link to a file not made yet
    // still names the file the save is to make.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path target(path.CStr());
    for (int hop = 0; hop < 40 && fs::is_symlink(target, error); ++hop) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return String(target.c_str());
}

std::optional<FileStamp> StampOfFile(const String& path)
{
    struct stat status {};
    if (::stat(path.CStr(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<std::uintmax_t>(status.st_size);
    stamp.changed = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

bool IsSpecialFile(const String& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path.CStr(), error);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

namespace {

/// The process id of a temporary file name `<target>.<pid>.<n>.tmp` of the
/// target's, or 0 when the name is not one.
int TemporaryOwner(const std::string& name, const std::string& target)
{
    if (name.size() <= target.size() + 1 || name.compare(0, target.size(), target) != 0 || name[target.size()] != '.')
        return 0;
    const std::string rest = name.substr(target.size() + 1);
    int pid = 0, number = 0, end = 0;
    if (std::sscanf(rest.c_str(), "%d.%d.tmp%n", &pid, &number, &end) != 2 || end != static_cast<int>(rest.size()))
        return 0;
    if (rest != std::to_string(pid) + "." + std::to_string(number) + ".tmp")
        return 0;
    return pid > 0 ? pid : 0;
}

/// Removes the temporary files that saves of `target` by processes that no
/// longer run left beside it (a save killed mid-write).
void RemoveStaleTemporaries(const std::string& target)
{
    const std::filesystem::path at(target);
    const std::string name = at.filename().string();
    std::error_code error;
    const std::filesystem::path folder = at.has_parent_path() ? at.parent_path() : std::filesystem::path(".");
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return;
    for (const std::filesystem::directory_entry& entry : entries) {
        const int owner = TemporaryOwner(entry.path().filename().string(), name);
        if (owner == 0 || owner == ProcessId())
            continue;
        // Only a process that is gone for certain: one of another user that
        // still runs answers EPERM and keeps its file.
        if (kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace

String TemporaryBeside(const String& path)
{
    // A number of its own for every temporary file, so that two saves of one
    // process never share one.
    static std::atomic<int> counter{0};
    const String target = SaveTarget(path);
    RemoveStaleTemporaries(target.CStr());
    return String::FormatUnbounded("%s.%d.%d.tmp", target.CStr(), ProcessId(), counter.fetch_add(1));
}

String WriteTemporaryBeside(const String& path, const char* data, std::size_t size)
{
    const String temporary = TemporaryBeside(path);
    if (!WriteFileSynced(temporary.CStr(), data, size))
        return String();
    return temporary;
}

String CopyToTemporaryBeside(const String& source, const String& path)
{
    const String temporary = TemporaryBeside(path);
    std::error_code error;
    if (std::filesystem::copy_file(source.CStr(), temporary.CStr(), error) && SyncFile(temporary))
        return temporary;
    // The copy's own reason, which the caller shows.
    const int savedErrno = error ? error.value() : errno;
    std::filesystem::remove(temporary.CStr(), error);
    errno = savedErrno;
    return String();
}

bool SyncFile(const String& path)
{
    const int file = open(path.CStr(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool synced = fsync(file) == 0;
    return close(file) == 0 && synced;
}

bool ReplaceByTemporary(const String& temporary, const String& path)
{
    const String target = SaveTarget(path);
    std::error_code error;
    bool replaced = false;
    if (IsSpecialFile(target)) {
        std::ifstream in(temporary.CStr(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        replaced = !in.bad() && WriteInPlace(target.CStr(), bytes.data(), bytes.size());
    } else {
        // The saved file keeps the access rights the old one had.
        const std::filesystem::file_status old = std::filesystem::status(target.CStr(), error);
        if (!error && std::filesystem::exists(old))
            std::filesystem::permissions(temporary.CStr(), old.permissions(), error);
        replaced = ReplaceFile(temporary.CStr(), target.CStr());
    }
    const int savedErrno = errno;
    std::filesystem::remove(temporary.CStr(), error);
    errno = savedErrno;
    return replaced;
}

bool SaveFileWhole(const String& path, const char* data, std::size_t size)
{
    const String target = SaveTarget(path);
    if (IsSpecialFile(target))
        return WriteInPlace(target.CStr(), data, size);
    const String temporary = WriteTemporaryBeside(target, data, size);
    return !temporary.IsEmpty() && ReplaceByTemporary(temporary, target);
}

void PopulatePages(const void* begin, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (begin == nullptr || bytes == 0 || pageSize <= 0)
        return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    if (end <= first)
        return;
    // An older system refuses the request (EINVAL): the pages then come as
    // they are written, which is all the request would spare.
    const int savedErrno = errno;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    errno = savedErrno;
#else
    (void)begin;
    (void)bytes;
#endif
}

} // namespace ZTools::Platform
