#pragma once
#include "base/List.h"
#include "base/String.h"

/// The warnings the program logs while an operation the user started in the
/// window runs (a template radius shrunk, a growth surface that could not be
/// triangulated, ...): they go to the warning log as ever, and are kept here
/// to be shown in the window's message area at the operation's end. Scopes nest; the
/// outermost one collects. Warnings a message box has shown already in the
/// meantime are not kept twice.
class WindowWarnings {
public:
    WindowWarnings();
    ~WindowWarnings();
    WindowWarnings(const WindowWarnings&) = delete;
    WindowWarnings& operator=(const WindowWarnings&) = delete;

    /// The warnings kept since the outermost scope began, and no longer kept.
    ZTools::List<ZTools::String> Take();
    /// The kept warnings on one line for the window's message area (the
    /// outermost scope only): the first, and how many more the warning log
    /// holds; empty when there are none.
    ZTools::String Line();
    /// Whether this scope is the outermost one, which collects.
    bool Outermost() const { return outermost; }
    /// The warnings on one line, as Line gives them.
    static ZTools::String LineOf(const ZTools::List<ZTools::String>& warnings);

    /// A message box showed the text: warnings it holds are not kept.
    static void Shown(const ZTools::String& text);

private:
    bool outermost = false;
};
