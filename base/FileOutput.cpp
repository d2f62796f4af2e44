#include "base/FileOutput.h"

#include "base/Platform.h"

#include <cerrno>
#include <fcntl.h>
#include <streambuf>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace ZTools::Platform {

namespace {

// Large enough that the write calls cost nothing beside the formatting.
constexpr std::size_t BufferBytes = std::size_t(1) << 20;
// How much is written before its writeback is started: large enough for the
// disk to get long runs, small enough that little is left for the sync.
constexpr off_t WritebackStep = off_t(8) << 20;

} // namespace

class FileOutput::Buffer final : public std::streambuf {
public:
    explicit Buffer(int file)
        : file(file), space(BufferBytes)
    {
        struct stat status {};
        // A device or a pipe has no pages of its own to write back.
        writeback = fstat(file, &status) == 0 && S_ISREG(status.st_mode);
        setp(space.data(), space.data() + space.size());
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() override
    {
        if (file >= 0)
            close(file);
    }

    /// Everything buffered written out; false once any write has failed.
    bool Drain()
    {
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(space.data(), space.data() + space.size());
        if (failed || size == 0)
            return !failed;
        failed = !WriteAll(file, space.data(), size);
        if (failed)
            reason = errno;
        written += static_cast<off_t>(size);
        if (written - startedTo >= WritebackStep)
            StartWriteback();
        return !failed;
    }

    /// False when any write, the sync or the close failed, errno telling
    /// why (the first failure's reason, whatever ran after it).
    bool Close(bool sync)
    {
        bool ok = Drain();
        if (ok && sync && fsync(file) != 0) {
            ok = false;
            reason = errno;
        }
        const int closing = file;
        file = -1;
        if (close(closing) != 0 && ok) {
            ok = false;
            reason = errno;
        }
        if (!ok)
            errno = reason;
        return ok;
    }

protected:
    int_type overflow(int_type ch) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override
    {
        return Drain() ? 0 : -1;
    }

private:
    /// The disk's writeback of what was written since the last call started,
    /// not waited for: the writer goes on while the disk writes.
    void StartWriteback()
    {
#if defined(SYNC_FILE_RANGE_WRITE)
        // Only a hint: a failure here leaves the work to the sync.
        if (writeback && written > startedTo)
            sync_file_range(file, startedTo, written - startedTo, SYNC_FILE_RANGE_WRITE);
#endif
        startedTo = written;
    }

    int file;
    bool writeback = false;
    bool failed = false;
    int reason = 0;      // errno of the first failure
    off_t written = 0;   // bytes handed to the file
    off_t startedTo = 0; // writeback started for the bytes before this offset
    std::vector<char> space;
};

FileOutput::FileOutput()
    : std::ostream(nullptr)
{
}

FileOutput::~FileOutput() = default;

bool FileOutput::Open(const char* path)
{
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) {
        setstate(std::ios::failbit);
        return false;
    }
    buffer = std::make_unique<Buffer>(file);
    rdbuf(buffer.get());
    return true;
}

bool FileOutput::Close(bool sync)
{
    if (buffer == nullptr)
        return false;
    const bool closed = buffer->Close(sync);
    if (!closed) {
        setstate(std::ios::badbit);
        return false;
    }
    // The stream failed without a system error of its own.
    if (fail())
        errno = 0;
    return !fail();
}

} // namespace ZTools::Platform
