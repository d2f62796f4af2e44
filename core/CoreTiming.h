#pragma once
// The named timers around a core operation's work.
#include "base/Timers.h"

namespace ZCore {

/// Runs the work between the start and the stop of a named timer, stopping
/// it on every path.
template <class Work>
void Timed(const char* name, int level, Work work)
{
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int token = timers.Start(name, level);
    try {
        work();
    } catch (...) {
        timers.Stop(token);
        throw;
    }
    timers.Stop(token);
}

} // namespace ZCore
