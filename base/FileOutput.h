#pragma once

#include <memory>
#include <ostream>

namespace ZTools::Platform {

/// A file written through a large buffer of its own. Where the system offers
/// it, the disk's writeback of what has been written starts every few
/// megabytes while the writer goes on formatting, so that a sync at the end
/// waits only for the last part rather than for the whole file.
class FileOutput final : public std::ostream {
public:
    FileOutput();
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    /// Closes a file still open (a save given up) without writing out what
    /// the buffer holds and without syncing it.
    ~FileOutput() override;

    /// Creates or truncates `path` for writing; false (and the stream failed)
    /// when it cannot, errno telling why.
    bool Open(const char* path);
    /// Writes out the buffer, syncs the file to the disk when `sync`, closes
    /// it; false when any write, the sync or the close failed, errno telling
    /// why.
    bool Close(bool sync);

private:
    class Buffer;
    std::unique_ptr<Buffer> buffer;
};

} // namespace ZTools::Platform
