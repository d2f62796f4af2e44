#pragma once
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/String.h"

namespace ZTools {

/// Base of the exceptions of the record-section readers: the line (from 1)
/// at which the read failed, 0 when unknown, and a detail naming the section,
/// the line and what was wrong.
class SectionException : public ExceptBase {
public:
    explicit SectionException(int lineNumber = 0, const String& detail = String())
        : ExceptBase(0, detail), lineNumber(lineNumber)
    {
    }
    int lineNumber;
};

/// Throws Error (a SectionException) at the iterator's line, the detail
/// naming the section, the line number, what was wrong and the line's text.
template <class Error>
[[noreturn]] void ThrowSectionError(const FileIterator& in, const char* section, const char* what)
{
    throw Error(in.LineNumber(),
                String::Format("%s line %d: %s: \"%s\"", section, in.LineNumber(), what, in.Line()));
}

/// Steps one line; throws Error when the input ends inside the section (the
/// iterator itself does not raise at the end of its input).
template <class Error>
void NextSectionLine(FileIterator& in, const char* section)
{
    in.Next();
    if (!in.More())
        ThrowSectionError<Error>(in, section, "the input ends inside the section");
}

} // namespace ZTools
