#pragma once
// How a caller watches the outside programs a solver run starts while they
// run, and stops one. Without a watcher the launcher simply waits for each
// child. With one in force, the launcher starts the child as the leader of a
// process group of its own, reads what it writes to its standard output and
// error (passing it on to this process's standard output), and asks the
// watcher about every tenth of a second whether to go on; a "stop" ends the
// whole group (the solver and whatever it started), so that nothing keeps
// writing the run's files once the caller has been told the run stopped.
// The interface knows nothing of a window: the GUI implements it to keep
// painting and to offer a Cancel.
#include "base/String.h"

namespace ZCore {

/// Thrown out of a launch whose watcher asked to stop it, once the child's
/// process group has been ended and the child reaped. It is not an
/// ExceptionBase on purpose: the wrappers take an ExceptionBase from a
/// launch for a program that did not start, and a stopped run must never be
/// taken for that, nor for a finished one.
class RunCancelled {
public:
    explicit RunCancelled(const ZTools::String& commandLine) : commandLine(commandLine) {}
    /// The command line of the child that was stopped, as the user sees it.
    ZTools::String commandLine;
};

/// What the launcher tells a watcher and asks it while a child runs.
class RunWatcher {
public:
    virtual ~RunWatcher();
    /// A child has been started with the command line (as the user sees it).
    virtual void Started(const ZTools::String& commandLine);
    /// The last line, not blank, that the child has written to its standard
    /// output or error (or to the file its standard output goes to), without
    /// its line end; called each time a new one is complete.
    virtual void Output(const ZTools::String& line);
    /// Asked about every tenth of a second while the child runs; true stops it.
    virtual bool Poll() = 0;
};

/// The watcher of the children this thread starts while it lives; the one in
/// force before comes back at its end.
class ScopedRunWatcher {
public:
    explicit ScopedRunWatcher(RunWatcher& watcher);
    ~ScopedRunWatcher();
    ScopedRunWatcher(const ScopedRunWatcher&) = delete;
    ScopedRunWatcher& operator=(const ScopedRunWatcher&) = delete;

private:
    RunWatcher* previous;
};

/// The watcher in force on this thread, or none.
RunWatcher* CurrentRunWatcher();

/// Catches the signals that ask a run to end (SIGINT, SIGTERM, SIGHUP): the
/// handler only notes the signal, and the run ends itself the way a Cancel
/// ends it, from the loop that watches the solver or between statements.
void CatchInterruptSignals();
/// The signal that interrupted the run, 0 while none has.
int InterruptSignal();
/// The name of an interrupting signal ("SIGINT").
const char* InterruptSignalName(int signal);

/// The watcher of a run without a window: it stops the solver once the run
/// has been interrupted.
class InterruptWatcher : public RunWatcher {
public:
    bool Poll() override { return InterruptSignal() != 0; }
};

} // namespace ZCore
