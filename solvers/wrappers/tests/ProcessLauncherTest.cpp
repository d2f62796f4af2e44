/*
 * Runs small scripts through a launching wrapper and checks what the child received, what it
 * wrote, what was logged and which error came back. The fixture builds a temporary directory tree,
 * puts two of its directories at the front of PATH and collects log lines, so a test writes a
 * script there, runs it by name and reads the results from files and from the log. The later tests
 * also register a watcher for the length of a scope; it collects the child's lines and can end the
 * run from its poll. PATH, ARGS_EXIT, the logger, the working directory and standard output belong
 * to the whole process, so whatever a test changes has to be put back.
 */
#include "solvers/wrappers/tests/LaunchingWrapper.h"

#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/RunWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using WrapperTest::LaunchingWrapper;
using ZTools::String;

/// Log lines of INFO and above, without level and time stamp.
class LogLines : public ZTools::LogHandler {
public:
    // Keeps a reference, so the vector must outlive the handler; the fixture shuts the logger down
    // in TearDown, before its members are destroyed.
    explicit LogLines(std::vector<std::string>& lines) : LogHandler(ZTools::LogInfo), lines_(lines) {}
    void Handle(const ZTools::LogRecord& record) override
    {
        // Everything from warning level up gets the same "WARNING " prefix, so an error is also
        // looked up under that word.
        lines_.push_back(std::string(record.level >= ZTools::LogWarning ? "WARNING " : "INFO ") +
                         record.message.CStr());
    }
    void Close() override {}
    void Write(const String&) override {}

private:
    std::vector<std::string>& lines_;
};

// A stand-in program: writes its arguments (argv[1] on, one per line, as
// Python reprs) and its working directory to standard output, touches the
// file named by ARGS_TOUCH when set and ends with the status in ARGS_EXIT.
const char* kEchoProgram = R"(#!/usr/bin/env python3
import os, sys
for a in sys.argv[1:]:
    print(repr(a))
print("cwd=" + os.getcwd())
sys.exit(int(os.environ.get("ARGS_EXIT", "0")))
)";

class ProcessLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZTools::Logger::Shutdown();
        ZTools::Logger::Instance().AddHandler(std::make_unique<LogLines>(log));
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Symbolic links are resolved because the child prints its working directory as the system
        // reports it; with an unresolved temporary path the "cwd=" comparisons would fail.
        root = fs::weakly_canonical(dir.path).string();
        fs::create_directories(At("first"));
        fs::create_directories(At("second"));
        fs::create_directories(At("work"));
        WriteProgram(At("second/echoargs"), kEchoProgram);
        // "first" is searched before "second", so a test can put a program in front of others,
        // while the old PATH stays at the end because the scripts need python3 and the usual shell
        // tools.
        setenv("PATH", (At("first") + ":" + At("second") + ":" + oldPath).c_str(), 1);
        // A value inherited from the caller's environment would change the exit status of every
        // echoargs run.
        unsetenv("ARGS_EXIT");
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("ARGS_EXIT");
        ZTools::Logger::Shutdown();
    }
    static void WriteProgram(const std::string& path, const char* text)
    {
        WriteTextFile(path, text);
        // The scripts are started as programs through their "#!" line, which needs the execute
        // permission.
        chmod(path.c_str(), 0755);
    }
    // Compares whole lines, prefix included; part of a message does not match.
    bool Logged(const std::string& line) const
    {
        for (const std::string& entry : log)
            if (entry == line)
                return true;
        return false;
    }

    /// A path in the test's directory, in the form the system reports it.
    std::string At(const std::string& name) const { return root + "/" + name; }

    TempDirectory dir;
    std::string root;
    std::string oldPath;
    const WorkingDirectory comeBack;   // a failed check can leave the process where the launcher took it
    // Refers into comeBack, so it must stay declared after it: members are initialised in
    // declaration order.
    const fs::path& startDirectory = comeBack.Previous();
    std::vector<std::string> log;
    LaunchingWrapper wrapper;
};

TEST_F(ProcessLauncher, QuotedProgramIsFoundAlongPathAndGetsItsArgumentsAsWritten)
{
    const std::string output = At("out.txt");
    const std::string canary = At("canary");
    // Only double quotes group words here. The blank inside $(touch ...) splits it into two
    // arguments, and the single quotes remain part of 'single', which Python then prints within
    // double quotes.
    const std::string command = "\"echoargs\" -i \"deck with blanks.inp\" $(touch " + canary + ") `touch " +
                                canary + "` ; touch " + canary + " 'single'";
    // Starts at a value the child does not return, so the 0 checked below must have been stored by
    // the call.
    int status = -1;
    EXPECT_TRUE(wrapper.RunCommand(command.c_str(), output.c_str(), &status));
    EXPECT_EQ(status, 0);
    const std::string expected = "'-i'\n'deck with blanks.inp'\n'$(touch'\n'" + canary + ")'\n'`touch'\n'" +
                                 canary + "`'\n';'\n'touch'\n'" + canary + "'\n\"'single'\"\n";
    // Only the beginning is compared, since the program prints its "cwd=" line after the
    // arguments.
    EXPECT_EQ(ReadTextFile(output).substr(0, expected.size()), expected);
    // Had a shell seen the line, one of the three touch commands would have created this file.
    EXPECT_FALSE(fs::exists(canary));
    // The log names the file that was found, not the name as typed; "first" was searched without a
    // match before it.
    EXPECT_TRUE(Logged("INFO executing: " + At("second/echoargs")));
}

TEST_F(ProcessLauncher, MissingQuotedProgramStartsNothing)
{
    const std::string output = At("out.txt");
    try {
        wrapper.RunCommand("\"no_such_solver\" -b", output.c_str());
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
        // For a quoted program the error carries the bare name, without the quotes or the
        // arguments.
        EXPECT_STREQ(error.detail, "no_such_solver");
    }
    // The program is looked up before the output file is opened, so a failed lookup leaves no
    // empty file behind.
    EXPECT_FALSE(fs::exists(output));
    try {
        wrapper.RunCommand(("\"" + At("first/absent") + "\"").c_str(), "");
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
        EXPECT_EQ(std::string(error.detail.CStr()), At("first/absent"));
    }
}

TEST_F(ProcessLauncher, UnquotedMissingProgramFailsToStartWithTheWholeLine)
{
    try {
        wrapper.RunCommand("no_such_solver -b job", "");
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
        // Without quotes the error carries the whole line, unlike the quoted case, which names the
        // program alone.
        EXPECT_STREQ(error.detail, "no_such_solver -b job");
    }
    EXPECT_TRUE(Logged("WARNING Failed trying to execute: no_such_solver -b job"));
}

TEST_F(ProcessLauncher, OutputFileIsReplacedAndAnUncreatableOneStartsNothing)
{
    const std::string output = At("out.txt");
    // Much longer than the new output, so anything left of the old text would show up in the full
    // comparison below.
    WriteTextFile(output, std::string(5000, 'x'));
    EXPECT_TRUE(wrapper.RunCommand("echoargs one", output.c_str()));
    EXPECT_EQ(ReadTextFile(output), "'one'\ncwd=" + startDirectory.string() + "\n");

    const std::string badOutput = At("missing_dir/out.txt");
    try {
        wrapper.RunCommand("echoargs one", badOutput.c_str());
        FAIL() << "no error";
    } catch (const ZCore::BadFilename& error) {
        EXPECT_EQ(std::string(error.detail.CStr()), badOutput);
    }
}

TEST_F(ProcessLauncher, ChildRunsInTheFilesDirectoryWhileOursStays)
{
    // The deck itself is never created; only its directory matters to the call.
    const std::string deck = At("work/job.inp");
    EXPECT_TRUE(wrapper.RunCommandInDir(deck.c_str(), "\"echoargs\" x", "listing.txt"));
    EXPECT_EQ(fs::current_path(), startDirectory);
    // The relative output name is resolved in the deck's directory, so the listing lands in "work"
    // and not where the test was started.
    EXPECT_EQ(ReadTextFile(At("work/listing.txt")), "'x'\ncwd=" + At("work") + "\n");

    // The unquoted and the quoted form fail in different ways, and our directory must be restored
    // after both.
    EXPECT_THROW(wrapper.RunCommandInDir(deck.c_str(), "no_such_solver x", ""), ZCore::ExceptionBase);
    EXPECT_EQ(fs::current_path(), startDirectory);
    EXPECT_THROW(wrapper.RunCommandInDir(deck.c_str(), "\"no_such_solver\" x", ""), ZCore::ExceptionBase);
    EXPECT_EQ(fs::current_path(), startDirectory);
}

TEST_F(ProcessLauncher, FileNamesAfterAProgramLineReachTheChildWhole)
{
    // Quotes, blanks and shell characters in a file name are the name's own:
    // split as a command line they would cut it or join it with the next.
    const std::string deck = At("work/job.inp");
    const ZTools::List<String> names{"my \"odd\" deck.i", "out $(x) ; 'y'.i"};
    EXPECT_TRUE(wrapper.RunProgramInDir(deck.c_str(), "\"echoargs\" -q", names, "listing.txt"));
    // Python's repr switches to double quotes for a text that has single quotes but no double
    // ones, hence the different quoting of the two names.
    EXPECT_EQ(ReadTextFile(At("work/listing.txt")),
              "'-q'\n'my \"odd\" deck.i'\n\"out $(x) ; 'y'.i\"\ncwd=" + At("work") + "\n");
    EXPECT_EQ(fs::current_path(), startDirectory);
}

TEST_F(ProcessLauncher, NonZeroExitIsReturnedLoggedAndFailsAPythonRun)
{
    setenv("ARGS_EXIT", "3", 1);
    int status = 0;
    // A child that ran and ended with 3 still counts as a successful call; the status is handed
    // back separately. RunPythonScript below returns false for the same exit status.
    EXPECT_TRUE(wrapper.RunCommand("echoargs a", "", &status));
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(Logged("WARNING Exit status 3 from: echoargs a"));

    const std::string script = At("script with blank.py");
    // The script writes its argument into the file named by that argument, so a split or expanded
    // name would show in the file's name or its content. It writes before exiting, which lets the
    // failing run be checked too.
    WriteTextFile(script, "import os, sys\nopen(sys.argv[1], 'w').write(sys.argv[1])\n"
                          "sys.exit(int(os.environ.get('ARGS_EXIT', '0')))\n");
    const std::string argument = At("arg $(x) `y`;z.txt");
    EXPECT_FALSE(wrapper.RunPythonScript("python3", script.c_str(), argument.c_str()));
    EXPECT_EQ(ReadTextFile(argument), argument);

    unsetenv("ARGS_EXIT");
    // Removed so that the second run has to create the file again.
    fs::remove(argument);
    EXPECT_TRUE(wrapper.RunPythonScript("python3", script.c_str(), argument.c_str()));
    EXPECT_EQ(ReadTextFile(argument), argument);
}

TEST_F(ProcessLauncher, PythonAndSolverPythonRunsNameTheirPrograms)
{
    // "python" and the solver program are stand-ins found along PATH.
    WriteProgram(At("first/python"), kEchoProgram);
    // Writes its arguments next to itself, so the result can be read without capturing the output.
    WriteProgram(At("first/fakesolver"), "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/solver_args.txt\"\n");
    const std::string script = At("s.py");
    EXPECT_TRUE(wrapper.RunPython(script.c_str(), "one arg"));
    EXPECT_TRUE(wrapper.RunSolverPython("fakesolver", script.c_str()));
    EXPECT_EQ(ReadTextFile(At("first/solver_args.txt")), "python " + script + "\n");
}

TEST_F(ProcessLauncher, CommandFileHoldsTheLineAndOneLineEnd)
{
    const std::string base = At("work/job.inp");
    wrapper.WriteCommandFile(base.c_str(), "\"abaqus\" job=job");
    // The extension is replaced, not appended: job.inp gives job.txt.
    EXPECT_EQ(ReadTextFile(At("work/job.txt")), "\"abaqus\" job=job\n");
    wrapper.WriteCommandFile((At("missing_dir/job")).c_str(), "x");   // passed over, no error
    EXPECT_FALSE(fs::exists(At("missing_dir")));
}

TEST_F(ProcessLauncher, DirectoriesAreEnteredAndRestored)
{
    const std::string previous = wrapper.EnterFileDirectory((At("work/job.inp")).c_str()).CStr();
    EXPECT_EQ(previous, startDirectory.string());
    EXPECT_EQ(fs::current_path().string(), At("work"));
    EXPECT_STREQ(wrapper.RelativeToCurrentDirectory((At("work/a.dat")).c_str()), "a.dat");
    // A file outside the current directory keeps its full path; it does not become
    // "../first/a.dat".
    EXPECT_EQ(std::string(wrapper.RelativeToCurrentDirectory((At("first/a.dat")).c_str()).CStr()),
              At("first/a.dat"));
    // The directory is accepted with a slash at its end.
    wrapper.RestoreDirectory((previous + "/").c_str());
    EXPECT_EQ(fs::current_path(), startDirectory);
    EXPECT_THROW(wrapper.EnterFileDirectory((At("missing_dir/job.inp")).c_str()), ZCore::ExceptionBase);
    EXPECT_EQ(fs::current_path(), startDirectory);
}

TEST_F(ProcessLauncher, DeleteFilesRemovesOnlyWhatExists)
{
    WriteTextFile(At("work/a.log"), "x");
    ZTools::List<String> names;
    names.Append((At("work/a.log")).c_str());
    names.Append((At("work/b.log")).c_str());
    wrapper.DeleteFiles(names);
    EXPECT_FALSE(fs::exists(At("work/a.log")));
    // b.log was never created, and passing over it must not leave even an INFO line.
    EXPECT_TRUE(log.empty());
}

} // namespace

namespace {

/// A watcher that keeps what it is told and stops the child on request.
class RecordingWatcher : public ZCore::RunWatcher {
public:
    void Started(const String& commandLine) override { started.push_back(commandLine.CStr()); }
    void Output(const String& line) override { lines.push_back(line.CStr()); }
    bool Poll() override
    {
        ++polls;
        // Waits for a first line before throwing, so the child is known to be running when the
        // exception passes through the launcher.
        if (throwOnPoll && !lines.empty())
            throw std::runtime_error("the watcher failed");
        // An empty stopWhen means the run is never stopped.
        return stopWhen && stopWhen(*this);
    }
    bool Saw(const std::string& line) const
    {
        for (const std::string& seen : lines)
            if (seen == line)
                return true;
        return false;
    }

    std::vector<std::string> started;
    std::vector<std::string> lines;
    int polls = 0;
    bool throwOnPoll = false;
    std::function<bool(const RecordingWatcher&)> stopWhen;
};

// Writes to both streams, a blank line and a progress counter ended by
// carriage returns, says whether it leads a process group of its own, and
// ends with status 3 after a while.
const char* kTalkingProgram = R"(#!/usr/bin/env python3
import os, sys, time
print("first line", flush=True)
print("   ", flush=True)
sys.stdout.write("progress 1\rprogress 2\n")
sys.stdout.flush()
sys.stderr.write("on the error stream\n")
sys.stderr.flush()
print("group leader" if os.getpgrp() == os.getpid() else "in the caller's group", flush=True)
time.sleep(0.3)
print("  last line  ", flush=True)
sys.exit(3)
)";

// Leaves a grandchild behind (its pid in the file), says so and waits;
// the first argument is a shell command run before, such as a trap.
const char* kWaitingProgram = R"(#!/bin/sh
eval "$1"
sleep 60 &
echo $! > "$2"
echo "waiting"
wait
)";

/// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool Ended(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    if (!stat)
        return true;
    std::string text;
    std::getline(stat, text);
    // The state letter follows the program name in parentheses, and that name may itself hold
    // blanks or parentheses, so the search is for the last one. In "1234 (sleep) Z 1" it is at
    // index 11 and the state at 13.
    const size_t close = text.rfind(')');
    // A text too short to hold a state counts as still running, so the caller's loop asks again.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

} // namespace

TEST_F(ProcessLauncher, AWatchedChildLeadsItsGroupAndItsLinesReachTheWatcher)
{
    WriteProgram(At("second/talker"), kTalkingProgram);
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "standard output to a file" : "standard output to the watcher");
        RecordingWatcher watcher;
        const std::string output = toFile ? At("talk.txt") : "";
        int status = -1;
        {
            // Registration lasts as long as this object; the inner block ends it before the check
            // for nullptr.
            const ZCore::ScopedRunWatcher watching(watcher);
            EXPECT_EQ(ZCore::CurrentRunWatcher(), &watcher);
            EXPECT_TRUE(wrapper.RunCommand("\"talker\" -x", output.c_str(), &status));
        }
        EXPECT_EQ(ZCore::CurrentRunWatcher(), nullptr);
        EXPECT_EQ(status, 3);
        EXPECT_EQ(watcher.started, std::vector<std::string>{"\"talker\" -x"});
        // A carriage return ends a line just as a newline does, so the counter arrives as two
        // lines. All of them are expected in both rounds, even when standard output goes to a
        // file.
        for (const char* line : {"first line", "progress 1", "progress 2", "on the error stream", "group leader"})
            EXPECT_TRUE(watcher.Saw(line)) << line;
        // The child prints a line of three blanks; it must not be reported, not even as an empty
        // line.
        EXPECT_FALSE(watcher.Saw(""));
        ASSERT_FALSE(watcher.lines.empty());
        // Blanks at both ends are trimmed. The child sleeps before this line, so it comes last
        // whichever stream is read first.
        EXPECT_EQ(watcher.lines.back(), "last line");
        EXPECT_GE(watcher.polls, 1);
        if (toFile) {
            EXPECT_EQ(ReadTextFile(output).substr(0, 11), "first line\n");
        }
    }
    // Unwatched, the child stays in this process's group, as before.
    const std::string output = At("unwatched.txt");
    wrapper.RunCommand("\"talker\"", output.c_str());
    EXPECT_NE(ReadTextFile(output).find("in the caller's group"), std::string::npos);
}

TEST_F(ProcessLauncher, AStopEndsTheChildsWholeGroupBeforeTheRunReturns)
{
    WriteProgram(At("second/waiter"), kWaitingProgram);
    // "before" is shell text the child evaluates first. An ignored TERM stays ignored in the
    // programs it starts, so in the second case the sleeping grandchild does not react to that
    // signal either.
    const struct {
        const char* name;
        const char* before;
        bool watcherThrows;
    } cases[] = {
        {"stopped on request", "", false},
        {"the end request ignored", "trap '' TERM", false},
        {"the watcher throws", "", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string pidFile = At("grandchild.pid");
        // A file left by the previous case would hold the pid of a process that has already ended.
        fs::remove(pidFile);
        RecordingWatcher watcher;
        watcher.throwOnPoll = row.watcherThrows;
        // The child writes the pid file before it prints "waiting", so the file is complete when
        // the stop is asked for.
        watcher.stopWhen = [](const RecordingWatcher& seen) { return seen.Saw("waiting"); };
        ZTools::List<String> arguments;
        arguments.Append(String(row.before));
        arguments.Append(String(pidFile.c_str()));
        const auto start = std::chrono::steady_clock::now();
        bool stopped = false;
        try {
            const ZCore::ScopedRunWatcher watching(watcher);
            wrapper.RunProgramInDir(At("work/deck.inp").c_str(), "\"waiter\"", arguments, "");
        } catch (const ZCore::RunCancelled& cancelled) {
            // Each handler accepts only its own kind of case: a cancellation where the watcher's
            // exception was expected leaves the check below failing.
            stopped = !row.watcherThrows;
            EXPECT_EQ(std::string(cancelled.commandLine.CStr()).substr(0, 8), "\"waiter\"");
        } catch (const std::runtime_error&) {
            stopped = row.watcherThrows;
        }
        EXPECT_TRUE(stopped);
        // Well below the grandchild's 60 seconds of sleep, so a run that merely waited for it to
        // finish would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        const std::string grandchild = ReadTextFile(pidFile);
        ASSERT_FALSE(grandchild.empty());
        const std::string pid = grandchild.substr(0, grandchild.find('\n'));
        // The group ends with its leader; give the reaper of orphans a moment.
        for (int i = 0; i < 100 && !Ended(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The loop above waits at most 100 times 20 ms, about two seconds.
        EXPECT_TRUE(Ended(pid)) << pid;
        // Each argument is logged in quotes, so the empty one in the first case still appears, as
        // "".
        EXPECT_TRUE(Logged("WARNING Stopped: \"waiter\" \"" + std::string(row.before) + "\" \"" + pidFile + "\""));
    }
}

TEST_F(ProcessLauncher, AWatchedRunOutlivesAStandardOutputNobodyReads)
{
    // The child's output is passed on to ours; a reader of ours that went
    // away must not end this process.
    WriteProgram(At("second/talker"), kTalkingProgram);
    // Text still buffered would otherwise be written later into the pipe that has no reader.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    // With the reading end closed, a write to standard output raises SIGPIPE, which ends a process
    // by default.
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
    RecordingWatcher watcher;
    int status = -1;
    {
        const ZCore::ScopedRunWatcher watching(watcher);
        wrapper.RunCommand("\"talker\"", "", &status);
    }
    // Standard output is restored before the checks, so that their failure messages can be seen.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // Status 3 shows that the child ran to its own end and was not cut short by the failed writes.
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(watcher.Saw("last line"));
}
