#include "core/RunLock.h"

#include "base/tests/TestFiles.h"
#include "core/tests/RunLockHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ZCore::RunLock;
using CoreTest::LockHolder;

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

// A run that moves takes the lock of each directory it works in and keeps
// them all to its end: its start directory (the playback log stays there)
// and the one it writes in now. A directory it holds already is not locked
// twice, one another run holds is refused with that run's id, and a lock
// taken by a relative name is removed from the right directory once the run
// has moved on.
TEST(RunLock, AMovingRunAddsTheLocksOfTheDirectoriesItMovesTo)
{
    TempDirectory start;
    TempDirectory next;
    TempDirectory taken;
    LockHolder other(taken.path);
    ASSERT_TRUE(other.held);
    const std::string pid = std::to_string(getpid()) + "\n";

    RunLock none;
    int holder = -1;
    EXPECT_TRUE(none.TakeAlso(next.path.c_str(), holder)) << "no run lock, nothing to add";
    EXPECT_FALSE(fs::exists(next / RunLock::FileName));

    const WorkingDirectory comeBack;
    RunLock lock;
    ASSERT_TRUE(lock.Take(start.path.c_str(), holder));
    fs::current_path(start.path);
    EXPECT_TRUE(lock.TakeAlso(".", holder)) << "the start directory is held already";
    EXPECT_TRUE(lock.TakeAlso(start.path.c_str(), holder));
    EXPECT_FALSE(lock.TakeAlso(taken.path.c_str(), holder));
    EXPECT_EQ(holder, other.pid);

    fs::current_path(next.path);
    fs::create_directory("sub");
    EXPECT_TRUE(lock.TakeAlso("sub", holder));
    EXPECT_EQ(holder, 0);
    EXPECT_EQ(ReadTextFile(next / (std::string("sub/") + RunLock::FileName)), pid);
    EXPECT_EQ(ReadTextFile(start / RunLock::FileName), pid);
    fs::current_path(taken.path);
    lock.Release();
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(fs::exists(start / RunLock::FileName));
    EXPECT_FALSE(fs::exists(next / (std::string("sub/") + RunLock::FileName)));
    EXPECT_EQ(ReadTextFile(taken / RunLock::FileName), std::to_string(other.pid) + "\n") << "the other run's";
}

} // namespace
