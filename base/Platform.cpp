#include "base/Platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <string>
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

bool WriteFileSynced(const char* path, const char* data, std::size_t size)
{
    int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        return false;
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < size) {
        ssize_t count = write(file, data + written, size - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(count);
    }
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

} // namespace ZTools::Platform
