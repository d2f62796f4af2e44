// The lock of the run files a working directory's runs share.
#pragma once

#include "base/String.h"

#include <sys/types.h>
#include <vector>

namespace ZCore {

/// The lock a batch run holds on the files every run of its working
/// directory writes under the same names ("playback.log", "writeDtpFile.py",
/// "debug.tst"): two runs there would write over each other's. It is the file
/// "zorva3d.lock" in the directory, holding the holder's process id, with an
/// advisory lock (flock) on it: the system frees the lock of a process that
/// ended, however it ended, so the lock of a killed run is taken over by the
/// next one.
class RunLock {
public:
    static constexpr const char* FileName = "zorva3d.lock";

    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    /// Releases a lock still held.
    ~RunLock();

    /// Takes the lock of `directory` ("." or empty: the working directory).
    /// False when another running process holds it; `holder` is then its
    /// process id, 0 when that cannot be told. True, with no lock held, where
    /// no lock can be made (a directory that cannot be written, a file system
    /// without locks): the run's own files then fail with their own reason,
    /// or the run goes on as it did without a lock.
    bool Take(const ZTools::String& directory, int& holder);
    /// Adds the lock of a further directory, held with the first until
    /// Release: a run that moves writes its files there from then on. True,
    /// taking nothing, when this object holds no lock (a run that takes none)
    /// or holds that directory's already, or where no lock can be made there
    /// (as Take); false, with `holder` as Take gives it, when another running
    /// process holds it.
    bool TakeAlso(const ZTools::String& directory, int& holder);
    /// Removes the lock files and frees the locks; nothing when none is held.
    void Release();
    /// Whether this object holds a lock.
    bool Held() const { return !locks.empty(); }

private:
    struct Lock {
        int file;
        ZTools::String path; // absolute, so that a run that moved removes the right file
        dev_t device;        // of the directory
        ino_t inode;
    };
    /// Takes the lock of the directory into `locks`; as Take.
    bool Acquire(const ZTools::String& directory, int& holder);
    std::vector<Lock> locks;
};

/// The lock of this process's run, released when the process ends through
/// exit (the ends of a batch run on an error included).
RunLock& ProcessRunLock();

/// What a run refused for the lock says: the holder, the directory (as an
/// absolute path), the files they would share and what to do instead.
ZTools::String RunLockRefusal(const ZTools::String& directory, int holder);

} // namespace ZCore
