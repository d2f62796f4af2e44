/*
 * Checks the run lines that MakeTarmekCommand and MakeSierraCommand put into the options' command.
 * A table drives most cases: each row fills both kinds of options from the same paths and gives
 * the line expected from each builder. Two further tests cover the warning about a global model
 * with another extension and a path of over 2000 characters.
 */
#include "base/tests/WarningCapture.h"
#include "solvers/runlines/RunLines.h"

#include <gtest/gtest.h>

#include <string>

namespace ZTools {
namespace {

struct LineCase {
    const char* title;
    const char* executable;
    const char* globalModel;
    bool connect;
    const char* modelPath;
    const char* tarmek;
    const char* sierra;
};

// Tarmek keeps the directory of the model path while Sierra keeps just the file name, so
// /runs/part.inp gives /runs/part in one column and part.i in the other.
const LineCase kLines[] = {
    {"no global model", "tarmek", "", false, "/runs/part", "\"tarmek\" -i /runs/part",
     "\"tarmek\"  -j 4 adagio -i part.i"},
    {"extension dropped", "solver", "", false, "/runs/part.inp", "\"solver\" -i /runs/part",
     "\"solver\"  -j 4 adagio -i part.i"},
    {"global .i model", "solver", "/g/global.i", true, "/runs/part", "\"solver\" -i /runs/part_full",
     "\"solver\"  -j 4 adagio -i part_full.i"},
    {"global .fi model", "solver", "global.fi", true, "part", "\"solver\" -i part_full",
     "\"solver\"  -j 4 adagio -i part_full.i"},
    {"flag without a global name", "solver", "", true, "/runs/part", "\"solver\" -i /runs/part",
     "\"solver\"  -j 4 adagio -i part.i"},
    {"global model not connected", "solver", "/g/global.i", false, "/runs/part", "\"solver\" -i /runs/part",
     "\"solver\"  -j 4 adagio -i part.i"},
    {"windows path", "solver", "", false, "C:\\runs\\part", "\"solver\" -i C:\\runs\\part",
     "\"solver\"  -j 4 adagio -i part.i"},
    {"empty model path", "solver", "", false, "", "", ""},
    {"quote in the executable", "\"/opt/solver\"", "", false, "part", "", ""},
    {"line break in the path", "solver", "", false, "part\nrm", "", ""},
};

TEST(RunLines, TarmekAndSierraCommands)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.title);
        TarmekOutOptions tarmek;
        tarmek.executable = c.executable;
        tarmek.connect_global = c.connect;
        // A leftover text, so that rows with a refused path show the command being emptied rather
        // than left alone.
        tarmek.command = "stale";
        MakeTarmekCommand(c.globalModel, c.modelPath, tarmek);
        EXPECT_STREQ(tarmek.command, c.tarmek);
        SierraOutOptions sierra;
        sierra.executable = c.executable;
        sierra.connect_global = c.connect;
        sierra.num_procs = 4;
        MakeSierraCommand(c.globalModel, c.modelPath, sierra);
        EXPECT_STREQ(sierra.command, c.sierra);
    }
}

// The extension inp is neither i nor fi, so the name gets no "_full", yet the line is still built.
TEST(RunLines, SierraWarnsAboutAGlobalModelOfAnotherKind)
{
    WarningCapture warnings;
    SierraOutOptions options;
    options.executable = "sierra";
    options.connect_global = true;
    MakeSierraCommand("/g/global.inp", "/runs/part", options);
    // num_procs is left at its default, hence -j 1.
    EXPECT_STREQ(options.command, "\"sierra\"  -j 1 adagio -i part.i");
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_NE(warnings.Messages()[0].find("Global model file name: /g/global.inp not .i file"), std::string::npos);
}

// The line must come out whole: 12 characters up to the path, then 2006 of path.
TEST(RunLines, LongPathsAreNotCut)
{
    TarmekOutOptions options;
    options.executable = "tarmek";
    const std::string path = "/runs/" + std::string(2000, 'p');
    MakeTarmekCommand("", path.c_str(), options);
    EXPECT_EQ(std::string(options.command.CStr()), "\"tarmek\" -i " + path);
}

} // namespace
} // namespace ZTools
