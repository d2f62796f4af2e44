#pragma once
#include "base/String.h"

#include "base/SourceLocation.h"
#include <stdexcept>

namespace ZTools {

/// Root of everything the program throws: an error code whose meaning belongs
/// to the thrower and a detail text (as a rule the file, keyword or value that
/// caused the failure). The catcher builds the message the user sees; what()
/// gives a message for logs and for callers that only know std::exception.
/// It is a standard runtime error, so the errors that are described as such
/// stay catchable as one.
class ExceptBase : public std::runtime_error {
public:
    /// Stores the code and a copy of the detail; what() is the detail, or
    /// "error <code>" when the detail is empty.
    explicit ExceptBase(int code, const String& detail = String());

    int code;
    String detail;

protected:
    /// For errors whose message is a fixed text rather than the detail.
    ExceptBase(int code, const String& detail, const char* message);
    /// Replaces the text what() returns.
    void SetMessage(const char* message);
};

/// A lookup the caller guaranteed to succeed did not: a list index out of
/// range, an absent dictionary key. The detail says which; the place of the
/// lookup is kept apart from it, for the developer's log: a source file name
/// says nothing to a user.
class LookupError : public ExceptBase {
public:
    explicit LookupError(const String& detail);
    /// The detail, with the caller's file and line as the place.
    LookupError(const String& detail, const SourceLocation& where);

    /// "file:line" of the failed lookup, from the source tree's top folder;
    /// empty when not known.
    String place;

    /// The code of every LookupError; outside the core's codes (101 to 209).
    static constexpr int Code = 1;
};

/// A caller passed a value the operation cannot take (an argument outside its
/// documented range, an object in a state the operation does not accept).
class ArgumentError : public ExceptBase {
public:
    explicit ArgumentError(const String& detail);

    /// The code of every ArgumentError; outside the core's codes (101 to 209).
    static constexpr int Code = 2;
};

/// An error type whose meaning is its class: code 0 and a fixed message.
/// Base of the plain error classes nested in the models and readers.
class PlainError : public ExceptBase {
public:
    explicit PlainError(const char* message) : ExceptBase(0, String(), message) {}
};

} // namespace ZTools
