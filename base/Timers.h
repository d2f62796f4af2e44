#pragma once
#include "base/List.h"
#include "base/String.h"

#include <cstdint>

namespace ZTools {

/// Named wall-clock timers of the phases of a run, and their report. Timers
/// are never removed, so a token stays valid for the whole run.
class Timers {
public:
    /// One started timer; times are seconds since 1970 and microseconds.
    struct TimerData {
        int64_t startSeconds = 0;
        int64_t startMicroseconds = 0;
        int64_t stopSeconds = 0; ///< 0 while the timer runs
        int64_t stopMicroseconds = 0;
        String name;
        int level = 0;
    };

    /// The single timer list, created empty on first call.
    static Timers& Instance();

    Timers() = default;

    /// Starts a timer of that name and nesting level; returns its token.
    int Start(const char* name, int level);
    /// Stops the timer (again: the later stop counts); a bad token is reported
    /// on standard error as "Invalid Timer Token" and ignored.
    void Stop(int token);
    /// One line per stopped timer, in start order: indented name, then the
    /// elapsed time as "hhh:mm:ss.s".
    List<String> Report() const;

    /// The time column of the report for an elapsed time in seconds.
    static String ElapsedText(double seconds);
    /// The timers in start order.
    const List<TimerData>& Data() const { return timers_; }

private:
    List<TimerData> timers_;
};

} // namespace ZTools
