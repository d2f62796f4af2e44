// A process of a test's own that holds the run lock of a directory.
#pragma once
#include "core/RunLock.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace CoreTest {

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
            ZCore::RunLock lock;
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

} // namespace CoreTest
