#include "solvers/wrappers/tests/LaunchingWrapper.h"

#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using WrapperTest::LaunchingWrapper;
using ZTools::String;

/// Log lines of INFO and above, without level and time stamp.
class LogLines : public ZTools::LogHandler {
public:
    explicit LogLines(std::vector<std::string>& lines) : LogHandler(ZTools::LogInfo), lines_(lines) {}
    void Handle(const ZTools::LogRecord& record) override
    {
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
        root = fs::weakly_canonical(dir.path).string();
        fs::create_directories(At("first"));
        fs::create_directories(At("second"));
        fs::create_directories(At("work"));
        WriteProgram(At("second/echoargs"), kEchoProgram);
        setenv("PATH", (At("first") + ":" + At("second") + ":" + oldPath).c_str(), 1);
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
        chmod(path.c_str(), 0755);
    }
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
    const fs::path& startDirectory = comeBack.Previous();
    std::vector<std::string> log;
    LaunchingWrapper wrapper;
};

TEST_F(ProcessLauncher, QuotedProgramIsFoundAlongPathAndGetsItsArgumentsAsWritten)
{
    const std::string output = At("out.txt");
    const std::string canary = At("canary");
    const std::string command = "\"echoargs\" -i \"deck with blanks.inp\" $(touch " + canary + ") `touch " +
                                canary + "` ; touch " + canary + " 'single'";
    int status = -1;
    EXPECT_TRUE(wrapper.RunCommand(command.c_str(), output.c_str(), &status));
    EXPECT_EQ(status, 0);
    const std::string expected = "'-i'\n'deck with blanks.inp'\n'$(touch'\n'" + canary + ")'\n'`touch'\n'" +
                                 canary + "`'\n';'\n'touch'\n'" + canary + "'\n\"'single'\"\n";
    EXPECT_EQ(ReadTextFile(output).substr(0, expected.size()), expected);
    EXPECT_FALSE(fs::exists(canary));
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
        EXPECT_STREQ(error.detail, "no_such_solver");
    }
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
        EXPECT_STREQ(error.detail, "no_such_solver -b job");
    }
    EXPECT_TRUE(Logged("WARNING Failed trying to execute: no_such_solver -b job"));
}

TEST_F(ProcessLauncher, OutputFileIsReplacedAndAnUncreatableOneStartsNothing)
{
    const std::string output = At("out.txt");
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
    const std::string deck = At("work/job.inp");
    EXPECT_TRUE(wrapper.RunCommandInDir(deck.c_str(), "\"echoargs\" x", "listing.txt"));
    EXPECT_EQ(fs::current_path(), startDirectory);
    EXPECT_EQ(ReadTextFile(At("work/listing.txt")), "'x'\ncwd=" + At("work") + "\n");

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
    EXPECT_EQ(ReadTextFile(At("work/listing.txt")),
              "'-q'\n'my \"odd\" deck.i'\n\"out $(x) ; 'y'.i\"\ncwd=" + At("work") + "\n");
    EXPECT_EQ(fs::current_path(), startDirectory);
}

TEST_F(ProcessLauncher, NonZeroExitIsReturnedLoggedAndFailsAPythonRun)
{
    setenv("ARGS_EXIT", "3", 1);
    int status = 0;
    EXPECT_TRUE(wrapper.RunCommand("echoargs a", "", &status));
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(Logged("WARNING Exit status 3 from: echoargs a"));

    const std::string script = At("script with blank.py");
    WriteTextFile(script, "import os, sys\nopen(sys.argv[1], 'w').write(sys.argv[1])\n"
                          "sys.exit(int(os.environ.get('ARGS_EXIT', '0')))\n");
    const std::string argument = At("arg $(x) `y`;z.txt");
    EXPECT_FALSE(wrapper.RunPythonScript("python3", script.c_str(), argument.c_str()));
    EXPECT_EQ(ReadTextFile(argument), argument);

    unsetenv("ARGS_EXIT");
    fs::remove(argument);
    EXPECT_TRUE(wrapper.RunPythonScript("python3", script.c_str(), argument.c_str()));
    EXPECT_EQ(ReadTextFile(argument), argument);
}

TEST_F(ProcessLauncher, PythonAndSolverPythonRunsNameTheirPrograms)
{
    // "python" and the solver program are stand-ins found along PATH.
    WriteProgram(At("first/python"), kEchoProgram);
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
    EXPECT_EQ(std::string(wrapper.RelativeToCurrentDirectory((At("first/a.dat")).c_str()).CStr()),
              At("first/a.dat"));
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
    EXPECT_TRUE(log.empty());
}

} // namespace
