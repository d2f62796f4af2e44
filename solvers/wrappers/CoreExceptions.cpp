/*
 * Builds the exceptions whose numeric codes select a message in ErrorMessageTable; ThrowSaveFailed
 * picks the type from an errno value.
 */
#include "solvers/wrappers/CoreExceptions.h"

#include <cerrno>
#include <cstring>

namespace ZCore {

ExceptionBase::ExceptionBase(int code, const ZTools::String& detail) : ZTools::ExceptBase(code, detail) {}

BadFilename::BadFilename(const ZTools::String& fileName) : ExceptionBase(Code, fileName) {}

FileReadError::FileReadError(const ZTools::String& fileName) : ExceptionBase(Code, fileName) {}

// A reason of 0 carries no system error, and strerror would then describe a success.
FileWriteError::FileWriteError(const ZTools::String& fileName, int reason)
    : ExceptionBase(Code, fileName + ": " + (reason != 0 ? std::strerror(reason) : "the write did not complete"))
{
}

void ThrowSaveFailed(const ZTools::String& fileName, int reason)
{
    switch (reason) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case ENXIO:
    case ETXTBSY:
        throw BadFilename(fileName);
    default:
        throw FileWriteError(fileName, reason);
    }
}

// Throws the plain ExceptBase, so handlers of ExceptionBase let it pass; code 0 has no core
// message, so Describe falls back to what().
void ThrowNotAvailable(const char* operation)
{
    throw ZTools::ExceptBase(0, ZTools::String(operation) + " is not available yet");
}

} // namespace ZCore
