/*
 * Settles the text that what() returns for the errors thrown here: the detail, a text made from
 * the code, or a fixed message handed in.
 */
#include "base/ExceptBase.h"

#include "base/Assert.h"

namespace ZTools {

namespace {

String MessageOf(int code, const String& detail)
{
    return detail.Length() > 0 ? detail : String::Format("error %d", code);
}

String PlaceOf(const SourceLocation& where)
{
    return String::FormatUnbounded("%s:%u", SourceFileName(where.file_name()), static_cast<unsigned>(where.line()));
}

} // namespace

ExceptBase::ExceptBase(int code, const String& detail)
    : std::runtime_error(MessageOf(code, detail).CStr()), code(code), detail(detail)
{
}

ExceptBase::ExceptBase(int code, const String& detail, const char* message)
    : std::runtime_error(message), code(code), detail(detail)
{
}

void ExceptBase::SetMessage(const char* message)
{
    // std::runtime_error has no setter for its text, so the base part alone is assigned from a
    // fresh one; code and detail keep their values.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message);
}

LookupError::LookupError(const String& detail) : ExceptBase(Code, detail) {}

LookupError::LookupError(const String& detail, const SourceLocation& where)
    : ExceptBase(Code, detail), place(PlaceOf(where))
{
}

ArgumentError::ArgumentError(const String& detail) : ExceptBase(Code, detail) {}

} // namespace ZTools
