#include "base/ExceptBase.h"

namespace ZTools {

ExceptBase::ExceptBase(int code, const String& detail) : code(code), detail(detail) {}

LookupError::LookupError(const String& detail) : ExceptBase(Code, detail) {}

} // namespace ZTools
