// The one place where the program starts another process: the solvers, their
// scripts and a Python interpreter. Children are started with posix_spawn and
// an argument vector, never through a shell, so no text of a command line is
// ever interpreted; the child's working directory is set by a spawn file
// action, so this process's own directory never changes. While a watcher is
// in force (RunWatcher.h) a child is polled instead of waited for.
#include "solvers/wrappers/CodeWrapper.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/wrappers/CommandLine.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/RunWatcher.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ZCore {

namespace fs = std::filesystem;

/// What one child is started with.
struct CodeWrapper::Launch {
    /// The command line as the user sees it in messages.
    ZTools::String commandLine;
    /// The argument vector; argv[0] names the program.
    ZTools::List<ZTools::String> arguments;
    /// The program to execute: a path when found by the quoted-program
    /// check, else empty (argv[0] is then looked up along PATH).
    ZTools::String program;
    /// Detail of the error when the start fails: the quoted program, or the
    /// whole command line.
    ZTools::String failureDetail;
    ZTools::String outputFile;
    /// The child's working directory; empty for this process's.
    ZTools::String directory;
};

namespace {

thread_local RunWatcher* currentWatcher = nullptr;

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

/// A path as the child sees it: relative paths count from its directory.
fs::path InChildDirectory(const ZTools::String& path, const ZTools::String& directory)
{
    const fs::path given(path.CStr());
    if (directory.IsEmpty() || given.is_absolute())
        return given;
    return fs::path(directory.CStr()) / given;
}

/// The quoted program of a command line resolved as the child will run it:
/// a name without a directory is looked up along PATH (split at ':'); the
/// result must exist. Throws ExceptionBase 101 with the program otherwise.
ZTools::String ResolveQuotedProgram(const ZTools::String& program, const ZTools::String& directory)
{
    if (program.Find('/') < 0 && program.Find('\\') < 0) {
        const char* path = std::getenv("PATH");
        const ZTools::List<ZTools::String> entries = ZTools::String(path ? path : "").Split(':');
        for (const ZTools::String& entry : entries) {
            const ZTools::String folder = entry.IsEmpty() ? ZTools::String(".") : entry;
            const fs::path candidate = InChildDirectory(folder, directory) / program.CStr();
            if (Exists(candidate)) {
                const ZTools::String found(fs::absolute(candidate).string().c_str());
                ZTools::Logger::Instance().Info(ZTools::TextCatalog::Instance().TranslateC("executing: %s"),
                                                found.CStr());
                return found;
            }
        }
    }
    const fs::path asWritten = InChildDirectory(program, directory);
    if (!Exists(asWritten))
        throw ExceptionBase(101, program);
    // Absolute, since the child changes into its directory before the exec.
    return ZTools::String(fs::absolute(asWritten).string().c_str());
}

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
    descriptor = -1;
}

/// Closes the descriptors and frees the spawn records however the start ends.
struct SpawnResources {
    int outputDescriptor = -1;
    /// A watched child's output: the pipe's two ends, and the output file
    /// opened again for reading.
    int pipeRead = -1;
    int pipeWrite = -1;
    int outputRead = -1;
    bool actionsMade = false;
    bool attributesMade = false;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ~SpawnResources()
    {
        if (actionsMade)
            posix_spawn_file_actions_destroy(&actions);
        if (attributesMade)
            posix_spawnattr_destroy(&attributes);
        for (int* descriptor : {&outputDescriptor, &pipeRead, &pipeWrite, &outputRead})
            CloseDescriptor(*descriptor);
    }
};

int ExitStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int WaitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return ExitStatus(status);
}

/// Ends a watched child's process group: a request to end first, then, for
/// whatever is left after a grace time, a kill. The child is reaped.
void EndProcessGroup(pid_t child)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kGrace = std::chrono::seconds(3);
    kill(-child, SIGTERM);
    const Clock::time_point deadline = Clock::now() + kGrace;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) {
            // The leader is gone; what it started must not outlive it.
            kill(-child, SIGKILL);
            return;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

/// A child's output in the pieces it comes in; each complete line that is
/// not blank goes to the watcher (a carriage return ends a line too, as
/// progress counters write them).
class LineTail {
public:
    explicit LineTail(RunWatcher& watcher) : watcher(watcher) {}
    void Add(const char* data, size_t size)
    {
        // A line longer than this is cut: the watcher shows it, it reads none.
        constexpr size_t kLongest = 4096;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n' || data[i] == '\r')
                EndLine();
            else if (pending.size() < kLongest)
                pending += data[i];
        }
    }
    void EndLine()
    {
        const size_t first = pending.find_first_not_of(" \t");
        if (first != std::string::npos) {
            const size_t last = pending.find_last_not_of(" \t");
            watcher.Output(ZTools::String(pending.substr(first, last - first + 1).c_str()));
        }
        pending.clear();
    }

private:
    RunWatcher& watcher;
    std::string pending;
};

/// Reads what is there without waiting; false at the end of the input.
bool ReadAvailable(int descriptor, LineTail& tail, bool passOn)
{
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            tail.Add(buffer, static_cast<size_t>(count));
            if (passOn) {
                for (ssize_t written = 0; written < count;) {
                    const ssize_t now = write(STDOUT_FILENO, buffer + written, static_cast<size_t>(count - written));
                    if (now <= 0 && errno != EINTR)
                        break;
                    written += now > 0 ? now : 0;
                }
            }
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count != 0;
    }
}

/// Ignores SIGPIPE while it lives: the child's output is passed on to our
/// standard output, and a reader of that which went away must not end this
/// process (as it would have ended only the child writing there itself).
class PipeSignalIgnored {
public:
    PipeSignalIgnored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        restore = sigaction(SIGPIPE, &ignore, &previous) == 0;
    }
    ~PipeSignalIgnored()
    {
        if (restore)
            sigaction(SIGPIPE, &previous, nullptr);
    }
    PipeSignalIgnored(const PipeSignalIgnored&) = delete;
    PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

private:
    struct sigaction previous {};
    bool restore = false;
};

/// Tells the watcher of the start, polls the child until it ends and returns
/// its exit status. The watcher is asked about every tenth of a second; when it asks to stop, or
/// throws, the child's process group is ended before the exception leaves.
int WatchChild(pid_t child, SpawnResources& resources, RunWatcher& watcher, const ZTools::String& commandLine)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kPollInterval = std::chrono::milliseconds(100);
    LineTail tail(watcher);
    const PipeSignalIgnored pipeSignalIgnored;
    const auto readOutput = [&] {
        if (resources.pipeRead >= 0 && !ReadAvailable(resources.pipeRead, tail, true))
            CloseDescriptor(resources.pipeRead);
        if (resources.outputRead >= 0)
            ReadAvailable(resources.outputRead, tail, false);
    };
    try {
        watcher.Started(commandLine);
        Clock::time_point nextPoll = Clock::now() + kPollInterval;
        for (;;) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextPoll - Clock::now());
            const int waitMilliseconds = wait.count() > 0 ? static_cast<int>(wait.count()) : 0;
            if (resources.pipeRead >= 0) {
                pollfd input{resources.pipeRead, POLLIN, 0};
                poll(&input, 1, waitMilliseconds);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(waitMilliseconds));
            }
            readOutput();
            int status = 0;
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child) {
                // Whatever the child wrote last; something it started may
                // still hold the pipe, so this does not wait for its end.
                readOutput();
                tail.EndLine();
                return ExitStatus(status);
            }
            if (done < 0 && errno != EINTR)
                return -1;
            if (Clock::now() >= nextPoll) {
                nextPoll = Clock::now() + kPollInterval;
                if (watcher.Poll())
                    throw RunCancelled(commandLine);
            }
        }
    } catch (...) {
        EndProcessGroup(child);
        ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC("Stopped: %s"),
                                           commandLine.CStr());
        throw;
    }
}

/// Sets up the watched form of a start: the child leads a process group of
/// its own, and its standard error (and its standard output, unless that
/// goes to a file, which is then read as it grows) goes to a pipe.
void PrepareWatchedStart(SpawnResources& resources, const fs::path& outputPath, bool outputToFile)
{
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    resources.pipeRead = ends[0];
    resources.pipeWrite = ends[1];
    fcntl(resources.pipeRead, F_SETFL, fcntl(resources.pipeRead, F_GETFL) | O_NONBLOCK);
    if (outputToFile)
        resources.outputRead = open(outputPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    else
        posix_spawn_file_actions_adddup2(&resources.actions, resources.pipeWrite, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&resources.actions, resources.pipeWrite, STDERR_FILENO);
}

} // namespace

bool CodeWrapper::Run(const Launch& launch, int* exitStatus)
{
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (launch.arguments.Count() == 0) {
        ZTools::Logger::Instance().Warning(catalog.TranslateC("Failed trying to execute: %s"),
                                           launch.commandLine.CStr());
        throw ExceptionBase(101, launch.failureDetail);
    }

    SpawnResources resources;
    if (posix_spawn_file_actions_init(&resources.actions) != 0)
        throw ExceptionBase(101, launch.failureDetail);
    resources.actionsMade = true;

    fs::path output;
    if (!launch.outputFile.IsEmpty()) {
        output = InChildDirectory(launch.outputFile, launch.directory);
        resources.outputDescriptor = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (resources.outputDescriptor < 0)
            throw BadFilename(launch.outputFile);
        posix_spawn_file_actions_adddup2(&resources.actions, resources.outputDescriptor, STDOUT_FILENO);
    }
    RunWatcher* const watcher = currentWatcher;
    if (watcher) {
        if (posix_spawnattr_init(&resources.attributes) != 0)
            throw ExceptionBase(101, launch.failureDetail);
        resources.attributesMade = true;
        posix_spawnattr_setflags(&resources.attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&resources.attributes, 0);
        PrepareWatchedStart(resources, output, !launch.outputFile.IsEmpty());
    }
    if (!launch.directory.IsEmpty())
        posix_spawn_file_actions_addchdir_np(&resources.actions, launch.directory.CStr());

    std::vector<char*> argv;
    for (const ZTools::String& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.CStr()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const posix_spawnattr_t* attributes = resources.attributesMade ? &resources.attributes : nullptr;
    const int error = launch.program.IsEmpty()
                          ? posix_spawnp(&child, argv[0], &resources.actions, attributes, argv.data(), environ)
                          : posix_spawn(&child, launch.program.CStr(), &resources.actions, attributes,
                                        argv.data(), environ);
    if (error != 0) {
        ZTools::Logger::Instance().Warning(catalog.TranslateC("Failed trying to execute: %s"),
                                           launch.commandLine.CStr());
        throw ExceptionBase(101, launch.failureDetail);
    }

    int status = -1;
    if (watcher) {
        // Only the child writes into the pipe now, so its end shows as the pipe's.
        CloseDescriptor(resources.pipeWrite);
        status = WatchChild(child, resources, *watcher, launch.commandLine);
    } else {
        status = WaitForChild(child);
    }
    if (exitStatus)
        *exitStatus = status;
    if (status != 0)
        ZTools::Logger::Instance().Warning(catalog.TranslateC("Exit status %d from: %s"), status,
                                           launch.commandLine.CStr());
    return true;
}

bool CodeWrapper::RunCommandIn(const ZTools::String& directory, const ZTools::String& command,
                               const ZTools::List<ZTools::String>& wholeArguments,
                               const ZTools::String& outputFile, int* exitStatus)
{
    Launch launch;
    launch.commandLine = command;
    launch.arguments = SplitCommandLine(command);
    for (const ZTools::String& argument : wholeArguments) {
        launch.arguments.Append(argument);
        launch.commandLine += ZTools::String::FormatUnbounded(" \"%s\"", argument.CStr());
    }
    launch.outputFile = outputFile;
    launch.directory = directory;
    launch.failureDetail = launch.commandLine;
    if (!command.IsEmpty() && command.CStr()[0] == '"') {
        const ZTools::String quoted = QuotedProgram(command);
        launch.program = ResolveQuotedProgram(quoted, directory);
        launch.failureDetail = quoted;
    }
    return Run(launch, exitStatus);
}

bool CodeWrapper::RunCommand(const ZTools::String& command, const ZTools::String& outputFile, int* exitStatus)
{
    return RunCommandIn(ZTools::String(), command, ZTools::List<ZTools::String>(), outputFile, exitStatus);
}

bool CodeWrapper::RunCommandInDir(const ZTools::String& fileName, const ZTools::String& command,
                                  const ZTools::String& outputFile, int* exitStatus)
{
    return RunCommandIn(fileName.PathDirectory(), command, ZTools::List<ZTools::String>(), outputFile, exitStatus);
}

bool CodeWrapper::RunProgramInDir(const ZTools::String& fileName, const ZTools::String& programLine,
                                  const ZTools::List<ZTools::String>& arguments, const ZTools::String& outputFile,
                                  int* exitStatus)
{
    return RunCommandIn(fileName.PathDirectory(), programLine, arguments, outputFile, exitStatus);
}

bool CodeWrapper::RunPythonScript(const ZTools::String& program, const ZTools::String& script,
                                  const ZTools::String& argument)
{
    Launch launch;
    launch.commandLine = ZTools::String::FormatUnbounded("%s \"%s\" \"%s\"", program.CStr(), script.CStr(),
                                                         argument.CStr());
    launch.arguments.Append(program);
    launch.arguments.Append(script);
    launch.arguments.Append(argument);
    launch.failureDetail = launch.commandLine;
    int status = 0;
    Run(launch, &status);
    return status == 0;
}

bool CodeWrapper::RunPython(const ZTools::String& script, const ZTools::String& argument)
{
    return RunPythonScript("python", script, argument);
}

bool CodeWrapper::RunSolverPython(const ZTools::String& solverProgram, const ZTools::String& script)
{
    Launch launch;
    launch.commandLine =
        ZTools::String::FormatUnbounded("%s python %s", solverProgram.CStr(), script.CStr());
    launch.arguments.Append(solverProgram);
    launch.arguments.Append("python");
    launch.arguments.Append(script);
    launch.failureDetail = launch.commandLine;
    return Run(launch, nullptr);
}

RunWatcher::~RunWatcher() = default;

void RunWatcher::Started(const ZTools::String&) {}

void RunWatcher::Output(const ZTools::String&) {}

ScopedRunWatcher::ScopedRunWatcher(RunWatcher& watcher) : previous(currentWatcher)
{
    currentWatcher = &watcher;
}

ScopedRunWatcher::~ScopedRunWatcher()
{
    currentWatcher = previous;
}

RunWatcher* CurrentRunWatcher()
{
    return currentWatcher;
}

namespace {

volatile std::sig_atomic_t interruptSignal = 0;

extern "C" void NoteInterrupt(int signal)
{
    interruptSignal = signal;
}

} // namespace

void CatchInterruptSignals()
{
    struct sigaction note {};
    note.sa_handler = NoteInterrupt;
    sigemptyset(&note.sa_mask);
    // Reads and writes the signal lands in go on: the run stops at a point of
    // its own choosing, with its files whole.
    note.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &note, nullptr);
}

int InterruptSignal()
{
    return interruptSignal;
}

const char* InterruptSignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void CodeWrapper::WriteCommandFile(const ZTools::String& baseName, const ZTools::String& command)
{
    const ZTools::String name = baseName.PathWithoutExtension() + ".txt";
    std::ofstream out(name.CStr(), std::ios::out | std::ios::trunc);
    if (!out)
        return;
    out << command.CStr() << '\n';
}

} // namespace ZCore
