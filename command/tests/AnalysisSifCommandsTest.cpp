/*
 * Plays short command scripts through an engine whose core records the calls it receives, then
 * compares those records, the playback log or the exit code with literal expectations. Since the
 * scripts go through Play, each check covers the parsing, the defaults and the turning of flag
 * words into codes along with the call on the core. Tests of a normal run's log let the engine go
 * out of scope before they read it. The death tests run their script in a child process, and the
 * parent then reads the files left in the temporary directory. The last test swaps the recording
 * core for the real one.
 */
#include "command/tests/SifCommandsEngine.h"

#include "base/tests/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(AnalysisCommands, EachCallsItsCoreOperation)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    // merge_tol=0 counts as given. With global_model and no merge_tol at all the run ends with
    // code 3, as the merge tolerance case further down shows.
    engine.Play("RunAnalysis(model_type=ABAQUS, file_name='run/m.inp', flags=[FILE_ONLY], command='abaqus')\n"
                "RunAnalysis(model_type=TARMEK, file_name='t.inp', global_model='g.inp', merge_tol=0)\n"
                "ReadResponse(file_name='m.dtp')\n"
                "ReadResponse()\n"
                "ReadCIData(file_name='m.dat')\n");
    // Model types arrive as codes, ABAQUS as 4 and TARMEK as 32. The second ReadResponse records
    // an empty name, so file_name does not carry over from the statement before and its absence is
    // no error.
    EXPECT_EQ(engine.core.calls, (Calls{"RunAnalysis 4|run/m.inp|1", "RunAnalysis 32|t.inp|0",
                                        "ReadResponse m.dtp|1", "ReadResponse |1", "ReadCIData m.dat|0|0|1"}));
}

TEST(SifCommands, EachCallsItsCoreOperationAndAskedFailuresEndTheRun)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    // Leaving out sif_method gives method 0, the same as M_INTEGRAL, while DISP_CORR gives 1. The
    // bare SifHistory() comes after a full one to show that its flags, growth file and file list
    // all start empty again.
    engine.Play("ComputeSif()\n"
                "ComputeSif(sif_method=DISP_CORR)\n"
                "ComputeJRings(sif_method=M_INTEGRAL)\n"
                "ComputeCOD(distance=0.25)\n"
                "ComputeCOD(distance=1, at_nodes=false)\n"
                "SifHistory(flags=[PLANE, INTERACTIVE], growth_data_file='g.fcg', sif_files=['a.sif', 'b.sif'])\n"
                "SifHistory()\n");
    // true: a computation that fails must end the batch run.
    EXPECT_EQ(engine.core.calls,
              (Calls{"ComputeSif method 0|1", "ComputeSif method 1|1", "ComputeJRings method 0|1",
                     "ComputeCOD 0.25|1", "ComputeCOD 1|0", "SifHistory [0,1]|g.fcg|[a.sif,b.sif]|0",
                     "SifHistory []||[]|0"}));
}

// The jOnly mark must come from the flaw the core holds when a statement runs. The same engine and
// command objects serve both Play calls, so a value remembered from the first would show up in the
// second.
TEST(SifCommands, TheJOnlyFlagFollowsTheCurrentFlaw)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    // The test must supply a flaw geometry itself. The test above runs ComputeSif without setting
    // one and expects no jOnly mark.
    engine.core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
    engine.core.flawGeometry->flawKind = ZTools::FlawGeometry::Void;
    engine.Play("ComputeSif()\nComputeJRings()\n");
    // A crack inserted after the void gets its K values again.
    engine.core.flawGeometry->flawKind = ZTools::FlawGeometry::Crack;
    engine.Play("ComputeSif()\nComputeJRings()\n");
    EXPECT_EQ(engine.core.calls, (Calls{"ComputeSif method 0 jOnly|1", "ComputeJRings method 0 jOnly|1",
                                        "ComputeSif method 0|1", "ComputeJRings method 0|1"}));
}

TEST(SifWriteCommands, FlagsUnitsAndPathsReachTheCore)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    // The first WriteSif sets every selector to a value other than its default, so the bare
    // WriteSif after it proves the reset: crack_step goes from 2 to -1, front_id from 1 to 0,
    // load_step from 3 to 1 and load_substep from -3 to -1.
    engine.Play("WriteSif(file_name='a.sif', flags=[COMMA, KI, KII, DARWIN], fem_units=\"MM|MPA|C\", "
                "crack_step=2, front_id=1, load_step=3, load_substep=-3, sif_method=DISP_CORR, format_string=\"%g\")\n"
                // flags and units do not carry over
                "WriteSif(file_name='b.sif')\n"
                "WriteSERR(file_name='s.txt', flags=[GI, TAB])\n"
                "WriteCOD(file_name='c.txt', flags=[COD])\n"
                "WriteEPJ(file_name='e.txt')\n"
                "WriteResolvedSif(file_name='r.txt', flags=[KRSS, REVERSE])\n"
                "WriteResolvedMaxDir(file_name='m.txt', flags=[MAX])\n"
                "WriteSifPath(file_name='p.txt', front_id=3, start_front=1, final_front=5, flags=[A, ALL_NODES])\n"
                "WriteSifPath(file_name='q.txt', start_front=1, final_front=5, load_substep=2)\n"
                "WriteResolvedSifPath(file_name='rp.txt', front_mat_id=2, flags=[SPATH])\n"
                "WriteResolvedMaxDirPath(file_name='mp.txt', front_id=2)\n"
                "WriteSifHistory(file_name='h.txt', front_id=1, flags=[NO_KI, ONE_DOF], geometry_name='g.crk')\n"
                "WriteCrackData(file_name='d.fcg')\n"
                "WriteKDerivData(file_name='k.txt')\n"
                "WriteStdTempData(file_name='t.txt')\n");
    // The expected unit word is worked out from the same text the script passes, so this test does
    // not pin its number.
    ZTools::Units mm;
    mm.FromString("MM|MPA|C");
    const std::string fem = std::to_string(mm.word);
    // Without this check a text that parsed to 0 would make the expectation look the same as a
    // WriteSif without units.
    EXPECT_NE(mm.word, 0u);
    // Codes follow script order, not numeric order: [GI, TAB] gives [131072,2]. In the WriteSif
    // and resolved families a code is 2 to the power of the word's place in its list, counted from
    // 0, so KI at place 3 gives 8 and KRSS, also at place 3, gives 8 too. The path and history
    // writers use small numbers instead: A is 3 and ALL_NODES 14. These do not always equal the
    // place, as ONE_DOF stands at 15 but has code 16.
    EXPECT_EQ(engine.core.calls,
              (Calls{"WriteSif a.sif|2|1|3|-3|[4,8,16,268435456]|method 1|" + fem + "|0",
                     "WriteSif b.sif|-1|0|1|-1|[]|method 0|0|0",
                     "WriteSERR s.txt|-1|0|1|-1|[131072,2]|0|0",
                     "WriteCOD c.txt|-1|0|1|-1|[1048576]|0|0",
                     "WriteEPJ e.txt|-1|0|1|-1|[]|0|0",
                     "WriteResolvedSif r.txt|-1|0|1|-1|[8,4194304]|method 0|0|0",
                     "WriteResolvedMaxDir m.txt|-1|0|1|-1|[8192]|method 0|0|0",
                     // a front_id above 0 is the path's first and last front
                     "WriteSifPath p.txt|1|-1|fronts 3-3|[3,14]|0|0",
                     "WriteSifPath q.txt|1|2|fronts 1-5|[]|0|0",
                     "WriteResolvedSifPath rp.txt|1|2|fronts 0-0|[4096]|0|0",
                     "WriteResolvedMaxDirPath mp.txt|1|1|fronts 2-2|[]|0|0",
                     "WriteSifHistory h.txt|1|[4,16]|g.crk",
                     "WriteCrackData d.fcg", "WriteKDerivData k.txt", "WriteStdTempData t.txt"}));
}

// Checks the text that commands print to the log, including the default values they fill in, such
// as at_nodes printed as 1 when the script leaves it out.
TEST(AnalysisSifCommands, PlaybackLogBlocks)
{
    TempDirectory dir;
    {
        // The inner scope destroys the engine before the log is read, so the checks do not depend
        // on output a live engine may still hold.
        SifCommandEngine engine(dir / "playback.log");
        engine.Play("ReadResponse(file_name='m.dtp')\n"
                    "ReadCIData(file_name='m.dat')\n"
                    "ComputeCOD(distance=0.25)\n"
                    "SifHistory(flags=[PLANE], sif_files=['a.sif'])\n"
                    "WriteSERR(file_name='s.txt', flags=[GI])\n"
                    "WriteCOD(file_name='c.txt')\n"
                    "WriteSifHistory(file_name='h.txt', flags=[NO_KI])\n"
                    "WriteCrackData(file_name='d.fcg')\n");
    }
    const std::string log = ReadTextFile(dir / "playback.log");
    // Each block is searched for on its own, so neither the order of the blocks nor the text
    // between them is pinned. SifHistory is split in two for that reason: lines between flags and
    // growth_data_file are left open. The column padding differs between commands and is part of
    // the expected text.
    const char* const blocks[] = {
        "executing a ReadResponse command\n    file_name          : m.dtp\n\n",
        "executing a ReadCIData command\n    file_name          : m.dat\n\n",
        "executing a ComputeCOD command\n    distance          : 0.25\n    at_nodes          : 1\n\n",
        "executing a SifHistory command\n    flags            : [PLANE]\n",
        "    growth_data_file : \n    sif_files        : [a.sif]\n\n",
        "executing a WriteSERR command\n    file_name   : s.txt\n    crack_step  : -1\n    front_id    : 0\n"
        "    load_step   : 1\n    load_substep: -1\n    flags       : [GI]\n\n",
        "executing a WriteCOD command\n    file_name : c.txt\n    crack_step  : -1\n",
        "executing a WriteSifHistory command\n    file_name        : h.txt\n    front_id         : 0\n"
        "    flags            : [NO_KI]\n    geometry_name    : \n\n",
        "executing a WriteCrackData command\n    file_name : d.fcg\n\n",
    };
    for (const char* block : blocks)
        EXPECT_NE(log.find(block), std::string::npos) << block << "\nin\n" << log;
}

// Covers commands that share a print layout but differ in some lines: WriteSifPath prints
// load_substep where WriteResolvedMaxDirPath prints front_mat_id. An empty flag list still prints
// its line, as [].
TEST(AnalysisSifCommands, PlaybackLogHeadersOfTheSharedLayouts)
{
    TempDirectory dir;
    {
        SifCommandEngine engine(dir / "playback.log");
        engine.Play("RunAnalysis(model_type=ABAQUS, file_name='m.inp', flags=[FILE_ONLY])\n"
                    "WriteSif(file_name='a.sif', format_string=\"%g\")\n"
                    "WriteResolvedMaxDir(file_name='m.txt')\n"
                    "WriteSifPath(file_name='p.txt')\n"
                    "WriteResolvedMaxDirPath(file_name='mp.txt', front_mat_id=2)\n");
    }
    const std::string log = ReadTextFile(dir / "playback.log");
    const char* const blocks[] = {
        "executing a RunAnalysis command\n    model_type        : ABAQUS\n    file_name         : m.inp\n"
        "    flags              : [FILE_ONLY]\n",
        "    load_substep: -1\n    flags       : []\n    format      : %g\n",
        "executing a WriteResolvedMaxDir command\n    file_name : m.txt\n",
        "executing a WriteSifPath command\n    file_name  : p.txt\n    front_id   : 0\n    load_step   : 1\n"
        "    load_substep: -1\n    flags      : []\n",
        "executing a WriteResolvedMaxDirPath command\n    file_name    : mp.txt\n    front_id     : 0\n    load_step    : 1\n"
        "    front_mat_id : 2\n    flags        : []\n",
    };
    for (const char* block : blocks)
        EXPECT_NE(log.find(block), std::string::npos) << block << "\nin\n" << log;
}

TEST(AnalysisSifCommandsDeathTest, RefusedWordsEndTheRunBeforeTheCore)
{
    TempDirectory dir;
    // Words are matched with their case, and each command family has its own list: DARWIN is fine
    // for WriteSif but refused by WriteResolvedSif, and KI is refused by WriteSifHistory, which
    // knows NO_KI. The lists are spelled out in full and in order, so adding a word to a command
    // means changing its line here. The last case has only valid words and fails because
    // global_model needs merge_tol.
    const std::vector<ExitCase> cases = {
        {"sif flag", "WriteSif(file_name='" + dir / "out.sif" + "', flags=[comma])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : comma",
          "    Expected: one of SPACE, TAB, COMMA, KI, KII, KIII, J, T, TEMP, CRD, AXES, ANGLE, DIR, REVERSE, EXT, "
          "FULL_STEP, ALL_STEPS, GI, GII, GIII, COD, CSD, CTD, DCCRD, MODULI, ALL_SUBS, NO_LABELS, UNITS, DARWIN"},
        "ERROR_PARAMETER"},
        {"resolved flag", "WriteResolvedSif(file_name='" + dir / "out.sif" + "', flags=[DARWIN])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : DARWIN",
          "    Expected: one of SPACE, TAB, COMMA, KRSS, KRNS, RRAT, SPPP, SPNN, SNPN, SNNP, SSMAX, ALPHA, SPATH, "
          "MAX, FWD, REV, G_DIR, C_DIR, M_DIR, M_ALPHA_SP, CRD, AXES, REVERSE"}, "ERROR_PARAMETER"},
        {"history flag", "WriteSifHistory(file_name='" + dir / "out.sif" + "', flags=[KI])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : KI",
          "    Expected: one of SPACE, TAB, COMMA, NO_A, NO_KI, KII, KIII, KIb, KIIb, KIIIb, DKEFF, NORM_COORD, "
          "COORD, DARWIN, ALL_NODES, ONE_DOF"}, "ERROR_PARAMETER"},
        {"path flag", "WriteSifPath(file_name='" + dir / "out.sif" + "', flags=[B])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : B",
          "    Expected: one of SPACE, TAB, COMMA, A, KI, KII, KIII, J, T, TEMP, NCRD, CRD, AXES, DARWIN, "
          "ALL_NODES"}, "ERROR_PARAMETER"},
        {"SIF history flag", "SifHistory(flags=[plane])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : plane",
          "    Expected: one of INTERACTIVE, PLANE"}, "ERROR_PARAMETER"},
        {"model type", "RunAnalysis(model_type=abaqus, file_name='m.inp')", 3,
         {"Invalid Parameter Word for: (model_type)", "    Got     : abaqus",
          "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}, "ERROR_PARAMETER"},
        {"merge tolerance", "RunAnalysis(model_type=ABAQUS, file_name='m.inp', global_model='g.inp')", 3,
         {"Parameter Error: ", "    merge_tol not specified"}, "ERROR_PARAMETER"},
    };
    ExpectExitsBeforeTheCore(dir, cases);
    // The four write cases name this file, so it would exist if a command had opened its output
    // before checking the flags.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.sif"));
}

TEST(AnalysisSifCommandsDeathTest, AnUnknownModelTypeLogsItsFrameOnly)
{
    TempDirectory dir;
    const std::vector<std::string> frame = {"Invalid Parameter Word for: (model_type)", "    Got     : abaqus",
                                            "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"};
    // The script runs in a child process, because the refusal ends the process. The log it leaves
    // behind is compared as a whole, so a command header printed before the check would fail the
    // test.
    EXPECT_EXIT(
        {
            SifCommandEngine engine(dir / "playback.log");
            engine.Play("RunAnalysis(model_type=abaqus, file_name='m.inp')\n");
        },
        testing::ExitedWithCode(3), testing::HasSubstr(ErrorFrame(frame)));
    // Refused before the command prints its block.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), ErrorFrame(frame));
}

TEST(AnalysisSifCommandsDeathTest, TheRealCoreRefusesAComputationWithoutAModel)
{
    TempDirectory dir;
    // No model is opened, so ComputeSif has nothing to work on. The status file name is set
    // straight on the core, which keeps its block out of the playback log.
    EXPECT_EXIT(
        {
            CoreCommandEngine engine(dir / "playback.log");
            engine.core.statusFileName = (dir / "status.txt").c_str();
            engine.Play("ComputeSif()\nCloseModel()\n");
        },
        testing::ExitedWithCode(5), testing::HasSubstr("Cannot compute SIF's because there is no mesh data"));
    // The status file holds the status word, then the lines of the error without the rules that
    // frame it elsewhere.
    EXPECT_EQ(ReadTextFile(dir / "status.txt"),
              "ERROR_STATUS\nError: \nCannot compute SIF's because there is no mesh data\n");
    // CloseModel follows the failing statement in the script; its name must not reach the log,
    // which shows that the run stopped there.
    EXPECT_EQ(ReadTextFile(dir / "playback.log").find("CloseModel"), std::string::npos);
}

} // namespace
