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

/// Throws for an operation whose work is not part of this build yet: code 0,
/// the operation's name and " is not available yet" as detail.
[[noreturn]] void ThrowNotAvailable(const char* operation);

} // namespace ZCore
