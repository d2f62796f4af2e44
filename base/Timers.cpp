/*
 * Keeps an append-only list of wall-clock timers and formats the stopped ones as aligned text
 * lines. Start returns the index of the new entry as its token, Stop uses that token to fill in
 * the end time, and Report works out the durations.
 */
#include "base/Timers.h"

#include "base/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace ZTools {

Timers& Timers::Instance()
{
    static Timers timers;
    return timers;
}

int Timers::Start(const char* name, int level)
{
    Platform::UtcTime now = Platform::CurrentUtcTime();
    TimerData timer;
    timer.startSeconds = now.seconds;
    timer.startMicroseconds = int64_t(now.milliseconds) * 1000;
    timer.name = String(name);
    timer.level = level;
    // Taken before the append, so the count equals the index the new timer will get.
    int token = timers_.Count();
    timers_.Append(timer);
    return token;
}

void Timers::Stop(int token)
{
    if (token < 0 || token >= timers_.Count()) {
        std::fprintf(stderr, "Invalid Timer Token\n");
        return;
    }
    Platform::UtcTime now = Platform::CurrentUtcTime();
    timers_[token].stopSeconds = now.seconds;
    timers_[token].stopMicroseconds = int64_t(now.milliseconds) * 1000;
}

String Timers::ElapsedText(double seconds)
{
    long long hours = 0;
    long long minutes = 0;
    double shown = seconds;
    if (seconds >= 60.0) {
        // Once a minute is reached the seconds are no longer shown; hours are
        // split off only when the minutes exceed 60. The clamp keeps a clock
        // jump from overflowing the conversions.
        const double bounded = std::min(seconds, 1e15);
        minutes = static_cast<long long>(bounded / 60.0);
        // 3600 s gives 60 minutes and stays "000:60:00.0"; 3700 s gives 61, which becomes 1 hour
        // and 1 minute, "001:01:00.0".
        if (minutes > 60) {
            hours = static_cast<long long>(bounded / 3600.0);
            minutes -= 60 * hours;
        }
        shown = 0.0;
    }
    return String::Format("%03lld:%02lld:%04.1f", hours, minutes, shown);
}

List<String> Timers::Report() const
{
    int width = 0;
    for (const TimerData& timer : timers_)
        width = std::max(width, static_cast<int>(std::strlen(timer.name)) + 4 * timer.level);
    List<String> lines;
    for (const TimerData& timer : timers_) {
        if (timer.stopSeconds == 0)
            continue;
        std::string line(static_cast<std::size_t>(std::max(0, 4 * timer.level)), ' ');
        line += static_cast<const char*>(timer.name);
        // Only ever pads: a negative level lowers width but not the indent, and resizing would
        // then cut the name.
        if (line.size() < static_cast<std::size_t>(width + 2))
            line.resize(static_cast<std::size_t>(width + 2), ' ');
        // The microsecond part may be negative: from 10.9 s to 12.1 s is 2 - 0.8 = 1.2.
        double elapsed = static_cast<double>(timer.stopSeconds - timer.startSeconds)
            + static_cast<double>(timer.stopMicroseconds - timer.startMicroseconds) / 1e6;
        line += static_cast<const char*>(ElapsedText(elapsed));
        lines.Append(String(line.c_str()));
    }
    return lines;
}

} // namespace ZTools
