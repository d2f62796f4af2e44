#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

namespace ZTools {

/// While it lives, no file of the process grows past the given size: a write
/// beyond it fails as it does on a full disk, with SIGXFSZ ignored so that
/// the process goes on. The old limit and signal action come back at its end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &savedAction);
        getrlimit(RLIMIT_FSIZE, &savedLimit);
        const rlimit small{bytes, savedLimit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &savedLimit);
        sigaction(SIGXFSZ, &savedAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction savedAction {};
    rlimit savedLimit{};
};

/// Runs `write` in a process the system kills (SIGXFSZ, no core file) once a
/// file of it grows past `bytes`, as a kill in the middle of a write; the
/// process exits with 0 when the write ends before. For a death test's
/// EXPECT_EXIT(..., KilledBySignal(SIGXFSZ), "").
template <class Write>
[[noreturn]] void WriteUntilKilledPast(rlim_t bytes, Write write)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    rlimit current{};
    getrlimit(RLIMIT_FSIZE, &current);
    const rlimit small{bytes, current.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_DFL);
    write();
    std::exit(0);
}

} // namespace ZTools
