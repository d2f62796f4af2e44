#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/String.h"

namespace ZCore {

/// The process-wide map from a core error code to its message format, a
/// printf format that takes the exception's detail as its one "%s" (or
/// ignores it). The core's constructor fills it; the front ends form the
/// messages of caught exceptions through Format.
class ErrorMessageTable {
public:
    /// The table, created empty on first use.
    static ErrorMessageTable& Instance();

    /// Enters the format under the code; an existing entry is replaced.
    void Add(int code, const ZTools::String& format);
    /// The registered format with the detail in place of its "%s", or
    /// "Unknown exception code (%d) with detail (%s)" for an unknown code.
    /// The detail is never read as a format.
    ZTools::String Format(int code, const ZTools::String& detail) const;
    /// The message of a caught error as the user reads it: Format's text,
    /// and under it, on a line of its own, the detail when the text has no
    /// place for it, so that the thrower's cause (which face, which file) is
    /// not lost.
    ZTools::String Describe(int code, const ZTools::String& detail) const;
    /// Describe for a caught exception; one whose code the table does not
    /// hold is told by its own text.
    ZTools::String Describe(const ZTools::ExceptBase& error) const;
    /// Whether the code's format has a place ("%s") for the detail.
    bool TakesDetail(int code) const;
    /// Whether the code has a format.
    bool Contains(int code) const { return formats_.Contains(code); }
    /// Number of codes held.
    int Count() const { return formats_.Count(); }

    /// Registers the core's own codes 101 to 209, each format passed through
    /// the UI-text catalogue first.
    void RegisterCoreMessages();

private:
    ZTools::Dict<int, ZTools::String> formats_;
};

} // namespace ZCore
