#include "base/Platform.h"

#include "RefusingFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace ZTools;

TEST(Platform, ClockProcessAndHome)
{
    const Platform::UtcTime now = Platform::CurrentUtcTime();
    EXPECT_LE(std::llabs(now.seconds - static_cast<long long>(std::time(nullptr))), 2);
    EXPECT_GE(now.milliseconds, 0);
    EXPECT_LT(now.milliseconds, 1000);
    EXPECT_EQ(Platform::ProcessId(), static_cast<int>(getpid()));
    EXPECT_EQ(static_cast<const char*>(Platform::UserHomeDirectory())[0], '/');
}

TEST(Platform, WriteThenReplace)
{
    TempDirectory directory;
    const std::string target = directory / "target.txt";
    const std::string temporary = directory / "target.txt_1";
    WriteTextFile(target, "old");
    ASSERT_TRUE(Platform::WriteFileSynced(temporary.c_str(), "new text", 8));
    EXPECT_EQ(ReadTextFile(temporary), "new text");
    ASSERT_TRUE(Platform::ReplaceFile(temporary.c_str(), target.c_str()));
    EXPECT_EQ(ReadTextFile(target), "new text");
    EXPECT_FALSE(std::filesystem::exists(temporary));

    EXPECT_FALSE(Platform::WriteFileSynced((directory / "missing/file").c_str(), "x", 1));
    EXPECT_FALSE(Platform::ReplaceFile((directory / "missing.txt").c_str(), target.c_str()));
    EXPECT_EQ(ReadTextFile(target), "new text");
}

// A save killed mid-write leaves its temporary file; the next save of the
// same target removes it once its process is gone, and leaves every other
// file alone: its own process's, a running process's, another target's and
// names of another form.
TEST(Platform, SaveRemovesStaleTemporariesOfItsTarget)
{
    TempDirectory directory;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string gone = std::to_string(child);
    const std::string own = std::to_string(getpid());
    struct Row {
        std::string name;
        bool removed;
    };
    const Row rows[] = {
        {"a.txt." + gone + ".3.tmp", true},
        {"a.txt." + gone + ".0.tmp", true},
        {"a.txt." + own + ".7.tmp", false},
        {"a.txt.1.1.tmp", false},
        {"b.txt." + gone + ".1.tmp", false},
        {"xa.txt." + gone + ".1.tmp", false},
        {"a.txt." + gone + ".x.tmp", false},
        {"a.txt." + gone + ".1.tmp.old", false},
        {"a.txt." + gone + ".tmp", false},
    };
    for (const Row& row : rows)
        WriteTextFile(directory / row.name, "left");
    ASSERT_TRUE(Platform::SaveFileWhole((directory / "a.txt").c_str(), "saved", 5));
    EXPECT_EQ(ReadTextFile(directory / "a.txt"), "saved");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::filesystem::exists(directory / row.name), !row.removed);
    }
}

TEST(Platform, SaveFileWholeKeepsLinksRightsAndSpecialFiles)
{
    namespace fs = std::filesystem;
    TempDirectory directory;
    const auto save = [](const std::string& path, const std::string& text) {
        return Platform::SaveFileWhole(String(path.c_str()), text.data(), text.size());
    };

    // A link, relative or to a file not made yet, still points at the saved file.
    const std::string real = directory / "real.txt";
    WriteTextFile(real, "old");
    fs::create_symlink("real.txt", directory / "link.txt");
    fs::create_symlink("link.txt", directory / "link-to-link.txt");
    fs::create_symlink("made.txt", directory / "dangling.txt");
    ASSERT_TRUE(save(directory / "link-to-link.txt", "through two links"));
    ASSERT_TRUE(save(directory / "dangling.txt", "made"));
    EXPECT_TRUE(fs::is_symlink(directory / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(directory / "link-to-link.txt"));
    EXPECT_TRUE(fs::is_symlink(directory / "dangling.txt"));
    EXPECT_EQ(ReadTextFile(real), "through two links");
    EXPECT_EQ(ReadTextFile(directory / "made.txt"), "made");

    // The old file's access rights stay.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(save(real, "rights kept"));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadTextFile(real), "rights kept");

    // A pipe is written in place, not replaced by a file.
    const std::string pipe = directory / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The reading end is open first, so the save's write neither blocks nor
    // waits for a reader; a save that replaced the pipe leaves it empty.
    const int readEnd = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(readEnd, 0);
    EXPECT_TRUE(save(pipe, "down the pipe"));
    char received[64] = {};
    const ssize_t count = read(readEnd, received, sizeof received - 1);
    close(readEnd);
    EXPECT_EQ(std::string(received, count > 0 ? static_cast<std::size_t>(count) : 0), "down the pipe");
    EXPECT_TRUE(fs::is_fifo(pipe));

    // The two steps of a save of several files go through the link as well.
    const String temporary = Platform::WriteTemporaryBeside(String((directory / "link.txt").c_str()), "two", 3);
    ASSERT_FALSE(temporary.IsEmpty());
    EXPECT_EQ(fs::path(temporary.CStr()).parent_path(), fs::path(real).parent_path());
    ASSERT_TRUE(Platform::ReplaceByTemporary(temporary, String((directory / "link.txt").c_str())));
    EXPECT_TRUE(fs::is_symlink(directory / "link.txt"));
    EXPECT_EQ(ReadTextFile(real), "two");

    // A failed save leaves nothing behind.
    EXPECT_FALSE(save(directory / "missing/file.txt", "x"));
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory.path))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dangling.txt", "link-to-link.txt", "link.txt", "made.txt", "pipe",
                                              "real.txt"}));
}

// A folder that takes no new file refuses the save with the system's reason;
// written in place instead, the old file would be lost to a save that fails
// half way. Nothing is left behind and the old text stays.
TEST(Platform, AFolderThatTakesNoNewFileRefusesTheSave)
{
    namespace fs = std::filesystem;
    TempDirectory directory;
    const std::string source = directory / "source.txt";
    WriteTextFile(source, "copied");
    const std::string folder = directory / "shared";
    std::string target;
    {
        const RefusingFolder refusing(folder, "result.txt", "old");
        target = refusing.File();
        errno = 0;
        EXPECT_FALSE(Platform::SaveFileWhole(String(target.c_str()), "new", 3));
        EXPECT_EQ(errno, EACCES);
        EXPECT_TRUE(Platform::WriteTemporaryBeside(String(target.c_str()), "new", 3).IsEmpty());
        errno = 0;
        EXPECT_TRUE(Platform::CopyToTemporaryBeside(String(source.c_str()), String(target.c_str())).IsEmpty());
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_EQ(ReadTextFile(target), "old");
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"result.txt"});
}

namespace {

std::string EnvironmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string("(none)");
}

// With ZORVA3D_RESTART_REPORT naming a file, this program is only the subject
// of the case below and runs no test: each of its starts writes there what the
// C library was started with, the first one also what it has once
// RestartWithLargePages returns. It happens before main, as in a program.
const bool restartSubject = [] {
    const char* report = std::getenv("ZORVA3D_RESTART_REPORT");
    if (report == nullptr)
        return false;
    const bool second = std::getenv("ZORVA3D_USER_TUNABLES") != nullptr;
    std::string text = ReadTextFile(report);
    text += (second ? "restarted " : "started ") + EnvironmentText("GLIBC_TUNABLES") + "\n";
    WriteTextFile(report, text);

    std::string line = ReadTextFile("/proc/self/cmdline");
    std::vector<char*> argv;
    for (std::size_t at = 0; at < line.size(); at += std::strlen(line.data() + at) + 1)
        argv.push_back(line.data() + at);
    argv.push_back(nullptr);
    Platform::RestartWithLargePages(argv.data());

    text = ReadTextFile(report);
    text += "after " + EnvironmentText("GLIBC_TUNABLES") + " " + EnvironmentText("ZORVA3D_USER_TUNABLES") + "\n";
    WriteTextFile(report, text);
    std::_Exit(0);
}();

} // namespace

TEST(Platform, RestartWithLargePagesGivesTheEnvironmentBack)
{
    const bool onRequest = ReadTextFile("/sys/kernel/mm/transparent_hugepage/enabled").find("[madvise]")
        != std::string::npos;
    struct Case {
        const char* user; // the user's GLIBC_TUNABLES, null for none
        const char* preload; // LD_PRELOAD, null for none
        const char* restartedWith; // what the second start gets, null for no restart
    };
    const Case cases[] = {
        {nullptr, nullptr, "glibc.malloc.hugetlb=1"},
        {"", nullptr, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=3", nullptr, "glibc.malloc.tcache_count=3:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", nullptr, nullptr},
        // A tool such as a memory checker preloads its library; a new start would lose it.
        {nullptr, "/nonexistent/libzorva_preload.so", nullptr},
    };
    TempDirectory directory;
    for (const Case& one : cases) {
        const std::string report = directory / "report.txt";
        WriteTextFile(report, "");
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "GLIBC_TUNABLES=", 15) != 0 && std::strncmp(*entry, "ZORVA3D_", 8) != 0
                && std::strncmp(*entry, "LD_PRELOAD=", 11) != 0)
                variables.emplace_back(*entry);
        variables.push_back("ZORVA3D_RESTART_REPORT=" + report);
        if (one.user != nullptr)
            variables.push_back(std::string("GLIBC_TUNABLES=") + one.user);
        if (one.preload != nullptr)
            variables.push_back(std::string("LD_PRELOAD=") + one.preload);
        std::vector<char*> childEnvironment;
        for (std::string& variable : variables)
            childEnvironment.push_back(variable.data());
        childEnvironment.push_back(nullptr);
        std::string program = "base_tests";
        char* childArguments[] = {program.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, "/proc/self/exe", &quiet, nullptr, childArguments, childEnvironment.data());
        posix_spawn_file_actions_destroy(&quiet);
        ASSERT_EQ(spawned, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        const std::string user = one.user != nullptr ? one.user : "(none)";
        std::string expected = "started " + user + "\n";
        if (onRequest && one.restartedWith != nullptr)
            expected += std::string("restarted ") + one.restartedWith + "\n";
        expected += "after " + user + " (none)\n";
        EXPECT_EQ(ReadTextFile(report), expected) << "user tunables " << user;
    }
}

// Having pages made keeps what they hold, whatever the start and the length
// (pages cut at either end, less than a page, nothing, no address), and room
// set aside but not written yet takes writes afterwards as ever.
TEST(Platform, PopulatedPagesKeepWhatTheyHold)
{
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_GT(page, 0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(3 * page + 123));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    const std::vector<unsigned char> before = bytes;
    const std::size_t starts[] = {0, 1, static_cast<std::size_t>(page) - 1};
    for (const std::size_t start : starts) {
        const std::size_t rest = bytes.size() - start;
        for (const std::size_t length : {std::size_t{0}, std::size_t{1}, static_cast<std::size_t>(page) + 5, rest}) {
            Platform::PopulatePages(bytes.data() + start, length);
            EXPECT_EQ(bytes, before) << "from " << start << ", " << length << " bytes";
        }
    }
    Platform::PopulatePages(nullptr, 100);

    std::vector<int> room;
    room.reserve(std::size_t{1} << 20);
    Platform::PopulatePages(room.data(), room.capacity() * sizeof(int));
    for (int i = 0; i < 1000; ++i)
        room.push_back(i);
    EXPECT_EQ(room[0], 0);
    EXPECT_EQ(room[999], 999);
}
