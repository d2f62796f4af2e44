#pragma once
#include "base/String.h"

#include <exception>

namespace ZTools {

/// Base of the program's coded exceptions: an error code whose meaning belongs
/// to the thrower and a detail text (as a rule the file, keyword or value that
/// caused the failure). The catcher builds the message the user sees.
class ExceptBase : public std::exception {
public:
    /// Stores the code and a copy of the detail.
    explicit ExceptBase(int code, const String& detail = String());

    int code;
    String detail;
};

/// A lookup the caller guaranteed to succeed did not: a list index out of
/// range, an absent dictionary key. The detail says which.
class LookupError : public ExceptBase {
public:
    explicit LookupError(const String& detail);

    /// The code of every LookupError; outside the core's codes (101 to 209).
    static constexpr int Code = 1;
};

} // namespace ZTools
