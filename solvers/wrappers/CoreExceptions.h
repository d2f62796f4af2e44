#pragma once
#include "base/ExceptBase.h"
#include "base/String.h"

namespace ZCore {

/// A failure of a core or wrapper operation: a code of the error-message
/// table and a detail (as a rule a file name). The message the user sees is
/// formed from the table (ErrorMessageTable::Format), not from what().
class ExceptionBase : public ZTools::ExceptBase {
public:
    /// Copies the detail; the code should be one of the table's.
    ExceptionBase(int code, const ZTools::String& detail);
};

/// A file that cannot be opened: code 101 with the file name.
class BadFilename : public ExceptionBase {
public:
    static constexpr int Code = 101;
    explicit BadFilename(const ZTools::String& fileName);
};

/// Reading an opened file failed: code 140 with the file name.
class FileReadError : public ExceptionBase {
public:
    static constexpr int Code = 140;
    explicit FileReadError(const ZTools::String& fileName);
};

/// Writing a file failed: code 210 with the file's name and the system's
/// reason ("big.inp: File too large").
class FileWriteError : public ExceptionBase {
public:
    static constexpr int Code = 210;
    FileWriteError(const ZTools::String& fileName, int reason);
};

/// Throws the error of a save of the file that failed with errno `reason`:
/// BadFilename where the file could not be made at all (a missing or
/// read-only folder, a name that is a folder), FileWriteError with the
/// system's reason where writing it failed (a full disk, a file-size limit,
/// an I/O error).
[[noreturn]] void ThrowSaveFailed(const ZTools::String& fileName, int reason);

/// Throws for an operation whose work is not part of this build yet: code 0,
/// the operation's name and " is not available yet" as detail.
[[noreturn]] void ThrowNotAvailable(const char* operation);

} // namespace ZCore
