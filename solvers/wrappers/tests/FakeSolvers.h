#pragma once
// Stand-in solver programs and a fixture that puts them first on PATH: the
// outside solvers are not installed where the tests run.
#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace WrapperTest {

/// Every stand-in appends its arguments (one Python list per run) to
/// "<program>.args" in its working directory, touches the files named in
/// FAKE_TOUCH (colon-separated) and ends with the status in FAKE_EXIT.
/// The ANSYS stand-in also writes a small neutral results file beside the
/// ".cdb" deck it is given with -i. The NASTRAN stand-in takes the deck as
/// its first argument, prints a line to its standard output, writes the
/// text of FAKE_LOG (when set) as the deck's ".log" and a punch file with
/// the displacement of node 1 as its ".pch".
inline const char* kFakeSolver = R"(#!/usr/bin/env python3
import os, sys
args = sys.argv[1:]
with open(os.path.basename(sys.argv[0]) + ".args", "a") as f:
    f.write(repr(args) + "\n")
if os.path.basename(sys.argv[0]) == "ansys" and "-i" in args:
    deck = args[args.index("-i") + 1]
    if deck.lower().endswith(".cdb"):
        with open(deck[:-4] + ".dtp", "w") as f:
            f.write("LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n")
if os.path.basename(sys.argv[0]) == "nastran" and args:
    base = os.path.splitext(args[0])[0]
    print("nastran ran " + args[0])
    if "FAKE_LOG" in os.environ:
        with open(base + ".log", "w") as f:
            f.write(os.environ["FAKE_LOG"])
    lines = ["$TITLE   = BLOCK", "$LABEL   = LOADS", "$DISPLACEMENTS", "$REAL OUTPUT",
             "$SUBCASE ID =%12d" % 1, ("%10d%8s" % (1, "G")).ljust(18) + "%18.6E%18.6E%18.6E" % (0.1, 0.2, 0.3),
             "-CONT-".ljust(18) + "%18.6E%18.6E%18.6E" % (0.0, 0.0, 0.0)]
    with open(base + ".pch", "w") as f:
        for number, line in enumerate(lines, 1):
            f.write(line.ljust(72) + "%8d\n" % number)
for name in os.environ.get("FAKE_TOUCH", "").split(":"):
    if name:
        open(name, "w").close()
sys.exit(int(os.environ.get("FAKE_EXIT", "0")))
)";

/// Log lines of INFO and above: "WARNING text" or "INFO text".
class LogLines : public ZTools::LogHandler {
public:
    explicit LogLines(std::vector<std::string>& lines) : LogHandler(ZTools::LogInfo), lines_(lines) {}
    void Handle(const ZTools::LogRecord& record) override
    {
        lines_.push_back(std::string(record.level >= ZTools::LogWarning ? "WARNING " : "INFO ") +
                         record.message.CStr());
    }
    void Close() override {}
    void Write(const ZTools::String&) override {}

private:
    std::vector<std::string>& lines_;
};

/// A temporary directory with "bin" (the stand-ins, first on PATH) and
/// "job" (where the runs' files go), and the log captured.
class FakeSolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZTools::Logger::Shutdown();
        ZTools::Logger::Instance().AddHandler(std::make_unique<LogLines>(log));
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        root = std::filesystem::weakly_canonical(dir.path).string();
        std::filesystem::create_directories(At("bin"));
        std::filesystem::create_directories(At("job"));
        for (const char* name : {"ansys", "nastran", "sierra", "tarmek", "python"}) {
            WriteTextFile(At(std::string("bin/") + name), kFakeSolver);
            chmod(At(std::string("bin/") + name).c_str(), 0755);
        }
        setenv("PATH", (At("bin") + ":" + oldPath).c_str(), 1);
        unsetenv("FAKE_TOUCH");
        unsetenv("FAKE_EXIT");
        unsetenv("FAKE_LOG");
    }
    void TearDown() override
    {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("FAKE_TOUCH");
        unsetenv("FAKE_EXIT");
        unsetenv("FAKE_LOG");
        ZTools::Logger::Shutdown();
    }

    /// A path in the test's directory.
    std::string At(const std::string& name) const { return root + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(At(name)); }
    void Touch(const std::string& name) const { WriteTextFile(At(name), ""); }
    bool Logged(const std::string& line) const
    {
        for (const std::string& entry : log)
            if (entry == line)
                return true;
        return false;
    }

    TempDirectory dir;
    std::string root;
    std::string oldPath;
    std::vector<std::string> log;
};

/// The text of a recorded call holding the wrapper's run options.
inline std::string Recorded(ZCore::CodeWrapper& wrapper, const ZTools::AnalysisOptions& options)
{
    ZCore::Z3DCore core;
    std::ostringstream* text = CoreTest::RecordInto(core);
    core.recorder.Begin("run_analysis");
    wrapper.RecordAnalysisOptions(options, core.recorder);
    core.recorder.Write();
    return text->str();
}

} // namespace WrapperTest
