#pragma once
#include "base/Timers.h"

namespace ZCore {

/// A named timer of the run that stops when the scope ends, or earlier.
class RunTimer {
public:
    RunTimer(const char* name, int level) : token(ZTools::Timers::Instance().Start(name, level)) {}
    ~RunTimer() { Stop(); }
    RunTimer(const RunTimer&) = delete;
    RunTimer& operator=(const RunTimer&) = delete;

    void Stop()
    {
        if (token >= 0)
            ZTools::Timers::Instance().Stop(token);
        token = -1;
    }

private:
    int token;
};

} // namespace ZCore
