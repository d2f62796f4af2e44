#include "solvers/wrappers/CoreExceptions.h"

namespace ZCore {

ExceptionBase::ExceptionBase(int code, const ZTools::String& detail) : ZTools::ExceptBase(code, detail) {}

BadFilename::BadFilename(const ZTools::String& fileName) : ExceptionBase(Code, fileName) {}

FileReadError::FileReadError(const ZTools::String& fileName) : ExceptionBase(Code, fileName) {}

void ThrowNotAvailable(const char* operation)
{
    throw ZTools::ExceptBase(0, ZTools::String(operation) + " is not available yet");
}

} // namespace ZCore
