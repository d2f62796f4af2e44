/*
 * Keeps logged warnings in one shared, mutex-guarded state while any WindowWarnings scope is open.
 * The first scope installs a log handler that appends to the state; Take hands the warnings out
 * without repeats, and the last scope to close clears them.
 */
#include "gui/framework/WindowWarnings.h"

#include "base/Logger.h"
#include "gui/framework/UiText.h"

#include <memory>
#include <mutex>

using ZTools::List;
using ZTools::String;

namespace {

struct Collected {
    std::mutex lock;
    int depth = 0;
    bool installed = false;
    List<String> warnings;
    List<String> shown;
};

Collected& State()
{
    static Collected state;
    return state;
}

// The logger's handler that keeps the warnings while a scope is open; the
// logger owns it (and destroys it when its handlers go).
class Collector : public ZTools::LogHandler {
public:
    Collector() : LogHandler(ZTools::LogWarning) {}
    ~Collector() override
    {
        // Clearing the flag lets the next scope install a new handler once the logger has dropped
        // this one.
        const std::lock_guard<std::mutex> guard(State().lock);
        State().installed = false;
    }
    void Handle(const ZTools::LogRecord& record) override
    {
        if (record.level != ZTools::LogWarning)
            return;
        Collected& state = State();
        const std::lock_guard<std::mutex> guard(state.lock);
        if (state.depth > 0)
            state.warnings.Append(record.message);
    }
    void Close() override {}
    void Write(const String&) override {}
};

bool ShownIn(const List<String>& shown, const String& warning)
{
    // Containment counts, not equality: a box text "Failed: radius shrunk" covers the warning
    // "radius shrunk".
    for (const String& text : shown)
        if (text.Find(warning) >= 0)
            return true;
    return false;
}

} // namespace

WindowWarnings::WindowWarnings()
{
    Collected& state = State();
    bool install = false;
    {
        const std::lock_guard<std::mutex> guard(state.lock);
        outermost = state.depth == 0;
        ++state.depth;
        if (outermost) {
            state.warnings.Clear();
            state.shown.Clear();
        }
        // The flag is claimed under the lock, so two threads cannot both install. AddHandler waits
        // until the lock is free, because the handler takes the same non-recursive mutex.
        install = !state.installed;
        state.installed = true;
    }
    if (install)
        ZTools::Logger::Instance().AddHandler(std::make_unique<Collector>());
}

WindowWarnings::~WindowWarnings()
{
    Collected& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    --state.depth;
    if (state.depth == 0) {
        state.warnings.Clear();
        state.shown.Clear();
    }
}

List<String> WindowWarnings::Take()
{
    Collected& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    List<String> kept;
    for (const String& warning : state.warnings)
        if (!ShownIn(state.shown, warning) && !ShownIn(kept, warning))
            kept.Append(warning);
    state.warnings.Clear();
    return kept;
}

String WindowWarnings::Line()
{
    // A nested scope returns before Take, which would empty the list the outermost scope still has
    // to show.
    if (!outermost)
        return String();
    return LineOf(Take());
}

String WindowWarnings::LineOf(const List<String>& warnings)
{
    if (warnings.Count() == 0)
        return String();
    String line = String::FormatUnbounded(UiText("Warning: %s"), warnings[0].CStr());
    // Three warnings give the first one's text followed by a count of 2.
    if (warnings.Count() > 1)
        line += String::FormatUnbounded(UiText("  (and %d more warnings; all are in the warning log)"),
                                        warnings.Count() - 1);
    return line;
}

void WindowWarnings::Shown(const String& text)
{
    Collected& state = State();
    const std::lock_guard<std::mutex> guard(state.lock);
    if (state.depth > 0)
        state.shown.Append(text);
}
