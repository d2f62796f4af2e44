#pragma once
#include "base/ExceptBase.h"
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

} // namespace ZTools
