#include "core/RunLock.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ZCore::RunLock;

/// A process of the test's own that holds the lock of a directory until it
/// is told to end (it then releases the lock as a run ending does) or is
/// killed.
class LockHolder {
public:
    explicit LockHolder(const std::string& directory)
    {
        int ready[2];
        int go[2];
        if (pipe(ready) != 0 || pipe(go) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            RunLock lock;
            int holder = 0;
            const char answer = lock.Take(directory.c_str(), holder) && lock.Held() ? 'y' : 'n';
            if (write(ready[1], &answer, 1) != 1)
                _exit(1);
            char byte = 0;
            // Until the test says so, or ends.
            [[maybe_unused]] const ssize_t told = read(go[0], &byte, 1);
            lock.Release();
            _exit(0);
        }
        close(ready[1]);
        close(go[0]);
        release = go[1];
        char answer = 0;
        held = pid > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { End(); }

    /// Tells the holder to release the lock and end, and waits for it.
    void End()
    {
        if (release >= 0)
            close(release);
        release = -1;
        Reap();
    }
    /// Kills the holder, which leaves its lock file behind.
    void Kill()
    {
        if (pid > 0)
            kill(pid, SIGKILL);
        Reap();
    }

    pid_t pid = -1;
    bool held = false;

private:
    void Reap()
    {
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        pid = -1;
    }
    int release = -1;
};

TEST(RunLock, AnotherRunningProcesssLockIsRefusedWithItsId)
{
    TempDirectory dir;
    LockHolder other(dir.path);
    ASSERT_TRUE(other.held);
    RunLock lock;
    int holder = 0;
    EXPECT_FALSE(lock.Take(dir.path.c_str(), holder));
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(holder, other.pid);
    EXPECT_EQ(ReadTextFile(dir / RunLock::FileName), std::to_string(other.pid) + "\n");
    EXPECT_STREQ(ZCore::RunLockRefusal(dir.path.c_str(), holder).CStr(),
                 ("Another run (process " + std::to_string(other.pid) + ") is using the run files of the directory " +
                  dir.path + " (playback.log, writeDtpFile.py, debug.tst); run each case in a directory of its own")
                     .c_str());
}

// A run that ends removes its lock file; a killed one leaves it, but the
// system has freed its lock. Either way the next run takes the lock, writes
// its own id and removes the file in its turn.
TEST(RunLock, TheLockIsTakenOnceItsHolderEndsOrIsKilled)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        TempDirectory dir;
        const std::string lockFile = dir / RunLock::FileName;
        LockHolder other(dir.path);
        ASSERT_TRUE(other.held);
        const int otherPid = other.pid;
        if (killed) {
            other.Kill();
            EXPECT_EQ(ReadTextFile(lockFile), std::to_string(otherPid) + "\n");
        } else {
            other.End();
            EXPECT_FALSE(fs::exists(lockFile));
        }
        RunLock lock;
        int holder = -1;
        EXPECT_TRUE(lock.Take(dir.path.c_str(), holder));
        EXPECT_TRUE(lock.Held());
        EXPECT_EQ(holder, 0);
        EXPECT_EQ(ReadTextFile(lockFile), std::to_string(getpid()) + "\n");
        lock.Release();
        EXPECT_FALSE(fs::exists(lockFile));
    }
}

} // namespace
