/*
 * Generates the Python scripts that extract results from an Abaqus output database and checks them
 * in two ways: by their text and the command that starts them, and by running them and comparing
 * the results file they produce. Scripts in the older Python syntax are first converted in place
 * by lib2to3, so that one python3 can run both forms and both must give the same results. Another
 * case limits the file size while scripts are rewritten, to prove that a failed write leaves the
 * earlier script untouched.
 */
#include "solvers/abaqus/AbaqusDtpScript.h"
#include "solvers/abaqus/AbaqusOdbScript.h"
#include "solvers/abaqus/AbaqusSurfToVol.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include "base/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;
using AbaqusTest::RunProgram;

namespace {

// The results text expected from the generated script. A temperature that is the same at all nodes
// is folded into one ALL line, while displacements are listed node by node.
const char* const ThreeFrameDtp = "NUM STEP 1\n"
                                  "LOADSTEP 1\n"
                                  "SUBSTEP 1\n"
                                  "TIME 0.5\n"
                                  "DISPLACEMENT\n"
                                  "1 0.0 0.5 0.0\n"
                                  "2 0.25 0.0 1.0\n"
                                  "TEMPERATURE\n"
                                  "ALL  20.0\n"
                                  "SUBSTEP 2\n"
                                  "TIME 1.0\n"
                                  "DISPLACEMENT\n"
                                  "1 0.0 1.0 0.0\n"
                                  "2 0.5 0.0 1.0\n"
                                  "TEMPERATURE\n"
                                  "ALL  20.0\n";

} // namespace

TEST(AbaqusDtpScript, CommandLineAndRelease)
{
    struct Case {
        const char* executable;
        int python3;
        const char* command;
        bool cpusWarning;
        bool releaseWarning;
    };
    // The cpus setting is cut out in either letter case, but the blank before it stays, hence the
    // double blank in the first command. A release warning is due when the flag contradicts the
    // release in the executable's name: abq2024 with flag 0, abq2023 with flag 1. Plain "abaqus"
    // names no release and the flag stands.
    const Case cases[] = {
        {"C:\\abq\\abq2024.bat cpus=4", 0, "C:\\abq\\abq2024.bat  python writeDtpFile.py", true, true},
        {"\"C:\\abq\\abq2023.bat CPUS=2\"", 1, "\"C:\\abq\\abq2023.bat \" python writeDtpFile.py", true, true},
        {"abaqus", 1, "abaqus python writeDtpFile.py", false, false},
    };
    TempDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        LogCapture log;
        AbaqusOutOptions options;
        options.executable = c.executable;
        options.include_path = true;
        String command;
        ASSERT_TRUE(WriteAbaqusDtpScript((dir / "job").c_str(), options, command, c.python3));
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(Logged(log, "CPUS should not be part of executable string"), c.cpusWarning) << AllLogged(log);
        EXPECT_EQ(Logged(log, "Invalid ABAQUS version flag"), c.releaseWarning) << AllLogged(log);
        const std::string script = ReadTextFile(dir / "writeDtpFile.py");
        // On a mismatch the executable's name wins over the flag: abq2024 with flag 0 still gets
        // the newer print form with file=fw, and abq2023 with flag 1 gets the older one.
        const bool python3 = c.python3 == 1 ? !c.releaseWarning : c.releaseWarning;
        EXPECT_EQ(script.find("file=fw") != std::string::npos, python3);
    }
    // The quote gets a backslash, the backslash is doubled and the line end becomes \x0a. Python
    // reads exactly two hex digits after \x, so the d that follows is not swallowed.
    EXPECT_EQ(PythonLiteral("a'b\\c\nd"), "'a\\'b\\\\c\\x0ad'");
    String command;
    // The folder does not exist, so the script cannot be created and the call must return false.
    EXPECT_FALSE(WriteAbaqusDtpScript((dir / "missing/job").c_str(), [] {
        AbaqusOutOptions withPath;
        withPath.include_path = true;
        return withPath;
    }(), command, 1));
}

// The scripts the solver's Python runs go into a temporary file of their own
// beside them and take their places only once whole: a write that fails
// half-way (a full disk) is refused and leaves the script before whole, never
// a truncated one, nor none.
TEST(AbaqusScripts, AWriteCutShortLeavesTheOldScriptWhole)
{
    TempDirectory dir;
    struct Case {
        const char* script;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"writeDtpFile.py",
         [&] {
             AbaqusOutOptions options;
             options.include_path = true;
             String command;
             return WriteAbaqusDtpScript((dir / "job").c_str(), options, command, 1);
         }},
        {"surf_to_vol.py",
         [&] {
             String command;
             return RunAbaqusSurfToVol((dir / "surface_mesh.inp").c_str(), "abaqus", command);
         }},
        {"writeRptFile.py",
         [&] {
             String command;
             return WriteAbaqusRptScript((dir / "job_full.odb").c_str(), "abaqus", command);
         }},
    };
    const std::string old = "# the script before\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string path = dir / c.script;
        // A first, unhindered write shows that the case works and gives the full length of the
        // script, from which the limit below is taken.
        ASSERT_TRUE(c.write());
        const std::string whole = ReadTextFile(path);
        // The limit is half the new script, so this keeps it above the 20 bytes of the old text:
        // the old file fits under it and the new one cannot.
        ASSERT_GT(whole.size(), 2 * old.size());
        WriteTextFile(path, old);
        {
            LogCapture log;
            // Holds only inside these braces; the checks after them and the setup of the next case
            // need to write and read without it.
            const FileSizeLimit full(whole.size() / 2);
            EXPECT_FALSE(c.write());
            EXPECT_TRUE(Logged(log, c.script)) << AllLogged(log);
        }
        EXPECT_EQ(ReadTextFile(path), old);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST(AbaqusDtpScript, ScriptsOfBothReleasesWriteTheResultsFile)
{
    for (int python3 : {1, 0}) {
        SCOPED_TRACE(python3);
        TempDirectory dir;
        // A quote in the folder name must stay inside the script's string literal.
        const std::string folder = dir / "run 'a\\b";
        std::filesystem::create_directory(folder);
        AbaqusOutOptions options;
        // The script then carries the folder itself, which is what brings the quote and the
        // backslash into its string literals.
        options.include_path = true;
        options.output_frequency = 1;
        String command;
        ASSERT_TRUE(WriteAbaqusDtpScript((folder + "/job").c_str(), options, command, python3));
        const std::string script = folder + "/writeDtpFile.py";
        if (python3 == 0) {   // the older syntax, converted by the standard tool
            // The -w option rewrites the script in place and -n makes no backup; -W ignore
            // silences Python's own warnings about the tool.
            ASSERT_EQ(RunProgram({"python3", "-W", "ignore", "-m", "lib2to3", "-w", "-n", script}), 0);
        }
        ASSERT_EQ(RunProgram({"python3", script}), 0);
        EXPECT_EQ(ReadTextFile(folder + "/job.dtp"), ThreeFrameDtp);
    }
}

// Scalar outputs whose values come as sequences of one component (as some
// releases give them) are written like bare ones: one line per node, the
// uniform temperature as its ALL line.
TEST(AbaqusDtpScript, ScalarsGivenAsOneComponentKeepTheirValues)
{
    for (int python3 : {1, 0}) {
        SCOPED_TRACE(python3);
        TempDirectory dir;
        // The database is given as text holding a Python list of frames. The first frame has no
        // fields and yields no substep, so numbering starts with the frame at time 1.0. Node 3 has
        // temperature 0.0 and gets no line, and in the last frame two equal values become ALL.
        WriteTextFile(dir / "job.odb",
                      "[Frame(0.0, 'Increment 0: Step Time = 0', {}),\n"
                      " Frame(1.0, 'Increment 1: Step Time = 1',\n"
                      "       {'NT11': Field([Value(1, (20.0,)), Value(2, (35.5,)), Value(3, (0.0,))]),\n"
                      "        'CPRESS': Field([Value(4, [2.5])])}),\n"
                      " Frame(2.0, 'Increment 2: Step Time = 2', {'NT11': Field([Value(1, (20.0,)), Value(2, (20.0,))])})]\n");
        AbaqusOutOptions options;
        options.include_path = true;
        options.output_frequency = 1;
        String command;
        ASSERT_TRUE(WriteAbaqusDtpScript((dir / "job").c_str(), options, command, python3));
        const std::string script = dir / "writeDtpFile.py";
        if (python3 == 0) {
            ASSERT_EQ(RunProgram({"python3", "-W", "ignore", "-m", "lib2to3", "-w", "-n", script}), 0);
        }
        ASSERT_EQ(RunProgram({"python3", script}), 0);
        EXPECT_EQ(ReadTextFile(dir / "job.dtp"), "NUM STEP 1\n"
                                                  "LOADSTEP 1\n"
                                                  "SUBSTEP 1\n"
                                                  "TIME 1.0\n"
                                                  "TEMPERATURE\n"
                                                  "1 20.0\n"
                                                  "2 35.5\n"
                                                  "PRESSURE\n"
                                                  "4 2.5\n"
                                                  "SUBSTEP 2\n"
                                                  "TIME 2.0\n"
                                                  "TEMPERATURE\n"
                                                  "ALL  20.0\n");
    }
}

// The field-report script of the wrapper writes scalars that come as one
// component as it writes bare ones, beside a vector field.
TEST(AbaqusOdbScript, ScalarsBareOrOfOneComponentAreWrittenAsValues)
{
    TempDirectory dir;
    // NT11 mixes a one-component tuple with a bare number and CPRESS uses a list, so each form has
    // to be unwrapped value by value.
    WriteTextFile(dir / "job.odb",
                  "[Frame(0.0, 'Increment 0: Step Time = 0', {}),\n"
                  " Frame(1.0, 'Increment 1: Step Time = 1',\n"
                  "       {'U': Field([Value(1, (0.0, 0.5, 0.0))]),\n"
                  "        'NT11': Field([Value(1, (20.0,)), Value(2, 35.5)]),\n"
                  "        'CPRESS': Field([Value(4, [2.5])])})]\n");
    std::string text;
    // The script comes as separate lines without line ends, which are added here before it is
    // saved and run.
    for (const String& line : writeOdbExtractionScript((dir / "job.odb").c_str(), 0x1 | 0x20 | 0x40))
        text += std::string(line.CStr()) + "\n";
    const std::string script = dir / "stressDtpFile.py";
    WriteTextFile(script, text);
    // The older syntax unless the settings name the newer release.
    if (text.find("file=fw") == std::string::npos) {
        ASSERT_EQ(RunProgram({"python3", "-W", "ignore", "-m", "lib2to3", "-w", "-n", script}), 0);
    }
    ASSERT_EQ(RunProgram({"python3", script}), 0) << text;
    // This script's layout differs from the one above: four blanks between columns, no TIME lines,
    // and a SUBSTEP 0 header even for the frame without fields.
    EXPECT_EQ(ReadTextFile(dir / "job.dtp"), "NUM STEP 1\n"
                                              "LOADSTEP 1\n"
                                              "SUBSTEP 0\n"
                                              "SUBSTEP 1\n"
                                              "DISPLACEMENT\n"
                                              "1    0.0    0.5    0.0\n"
                                              "TEMPERATURE\n"
                                              "1    20.0\n"
                                              "2    35.5\n"
                                              "PRESSURE\n"
                                              "4    2.5\n");
}
