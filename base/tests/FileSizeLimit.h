#pragma once
#include <signal.h>
#include <sys/resource.h>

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

} // namespace ZTools
