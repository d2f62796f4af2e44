/*
 * Plays scripts of growth-parameter statements and checks what reaches the core, what is logged
 * and how a failing run ends. Where the command's own work is in question, a recording core takes
 * the calls and its list is compared with the expected lines. Where the core itself must accept or
 * refuse, the real one is used. Failing runs end the process, so they are played in the child
 * process of a death test, and the parent then reads the log and status file left on disk.
 */
#include "command/tests/GrowthCommandsCore.h"

#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemResults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace growth_param_command_tests {

using Calls = std::vector<std::string>;
using RecordingEngine = GrowthEngine<GrowthRecordingCore>;
using RealEngine = GrowthEngine<ZCore::Z3DCore>;

// The fixture type gives the suite its name. The alias below names the same type for the death
// tests, because googletest runs suites whose names end in "DeathTest" ahead of the others.
struct GrowthParamCommands : GrowthCommandsFixture {};
using GrowthParamCommandsDeathTest = GrowthParamCommands;

// All statements go through one engine, so the command objects live on from one statement to the
// next. That shows which values persist: the model lists do, while dist_step is back at 0 in the
// second statement.
TEST_F(GrowthParamCommands, EachCallsItsCoreOperationWithItsMembers)
{
    RecordingEngine engine(dir / "playback.log");
    // The recording core does not store what SetGrowthParams hands over, so the test puts a
    // parameter record in place for the statements that follow.
    engine.core.growthParams = std::make_unique<ZTools::GrowthParams>();
    engine.Play(
        "SetGrowthParams(growth_type=SUBCRITICAL, fcg_model_flags=[PARIS], fcg_model_props=[1e-9, 3, 0, 100], "
        "dist_step=0.1)\n"
        // The model lists carry over to the next statement of the command.
        "SetGrowthParams(growth_type=QUASI_STATIC, cycles_step=50)\n"
        // With a file the group is not read: the missing schedule is never opened.
        "SetGrowthParams(file_name='g.txt', load_schedule='none.txt', dist_step=0.3)\n"
        "ComputeGrowthParams(sif_method=DISP_CORR, growth_type=SUBCRITICAL, dist_step=0.2)\n"
        "ReadGrowthParams(file_name='r.txt')\n"
        "SaveGrowthParams(file_name='" + dir / "s.txt" + "')\n"
        "WriteGrowthParams(file_name='w.txt', step=2, front_id=1, flags=[COMMA, KI, COMMA])\n"
        "WriteGrowthParams(file_name='w.txt')\n"
        "ReadFullGrowthHist(file_name='h.txt')\n"
        "SetLoadSchedule(file_name='m.txt')\n");
    // The fields of SetGrowthParams are growth type, number of rates, schedule present, step and
    // file name. In the third line the type and the rate are left over from before, yet
    // dist_step=0.3 is taken, as the step values are read even with a file. WriteGrowthParams
    // without a step or front hands over -1 and 0.
    EXPECT_EQ(engine.core.calls,
              (Calls{"SetGrowthParams 1|1|0|dist=0.1 cycles=0|",
                     // the carried model words make the growth subcritical again
                     "SetGrowthParams 1|1|0|dist=0 cycles=50|",
                     "SetGrowthParams 1|1|0|dist=0.3 cycles=0|g.txt",
                     // errors of the computation are raised in batch runs
                     "ComputeGrowthParams 1|1|0|dist=0.2 cycles=0|1",
                     "ReadGrowthParams r.txt",
                     "SaveGrowthParams " + dir / "s.txt",
                     "WriteGrowthParams w.txt|2|1|[4,8,4]",
                     // flags were emptied after the first statement
                     "WriteGrowthParams w.txt|-1|0|[]",
                     "ReadFullGrowthHist h.txt",
                     "SetLoadSchedule m.txt"}));
}

// ComputeGrowthParams replaces the core's growth parameters: without growth
// words of its own it passes those set before, so that the growth model and
// the load schedule of SetGrowthParams are neither lost nor computed without.
TEST_F(GrowthParamCommands, ComputeGrowthParamsWithoutGrowthWordsKeepsTheParametersSetBefore)
{
    RecordingEngine engine(dir / "playback.log");
    engine.core.growthParams = std::make_unique<ZTools::GrowthParams>();
    engine.core.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
    engine.Play("ComputeGrowthParams()\n"
                "ComputeGrowthParams(growth_type=SUBCRITICAL)\n");
    // The second field is the growth type. The bare statement passes on the core's 2
    // (QUASI_STATIC), and the word in the next statement gives 1 (SUBCRITICAL). The SIF method in
    // front stays at 0, as neither statement names one.
    EXPECT_EQ(engine.core.calls, (Calls{"ComputeGrowthParams 0|2|0|dist=0 cycles=0|1",
                                        "ComputeGrowthParams 0|1|0|dist=0 cycles=0|1"}));
}

/// The growth-parameter group's block with the values a test sets; the
/// maximum kink angle's line is only there when one was given.
std::string GroupLines(const std::string& growthType, const std::string& gammaII, const std::string& maxKinkLine,
                       const std::string& userPyFile)
{
    // Values that are not arguments are the defaults. maxKinkLine is a whole line with its own
    // line break, so an empty text leaves no gap. growth_model stays "[]" even when
    // fcg_model_flags have built a model, because those words are not printed as model lines.
    return "    growth_type           : " + growthType + "\n"
           "    fem_units             : \n"
           "    SERR_equiv_sign       : \n"
           "    gamma_II              : " + gammaII + "\n"
           "    gamma_III             : 0\n"
           "    closure_flag          : 0\n"
           "    accelerate            : 1\n"
           "    constant_time_k       : 0\n"
           "    extension_type        : MEDIAN_EXT\n"
           "    eta_II                : 1\n"
           "    eta_III               : 1\n"
           "    load_schedule_data    : []\n"
           "    growth_model          : []\n"
           "    load_step_map         : []\n"
           "    load_sequence_alg     : \n"
           "    kink_angle_strategy   : \n"
           "    kink_angle_parameter  : \n" +
           maxKinkLine +
           "    quasi_static_n        : -1\n"
           "    quasi_static_loads    : []\n"
           "    user_py_file          : " + userPyFile + "\n"
           "    aniso_tough_params    : []\n"
           "    saved_file_name       : \n";
}

TEST_F(GrowthParamCommands, GoldenLog)
{
    {
        // The engine owns the log stream, so the inner block has to end before the log is read;
        // until then part of the text may still sit in the stream's buffer.
        RecordingEngine engine(dir / "playback.log");
        engine.core.growthParams = std::make_unique<ZTools::GrowthParams>();
        engine.Play("SetGrowthParams(growth_type=SUBCRITICAL, gamma_II=0.5, max_kink_angle=45, "
                    "fcg_model_flags=[PARIS], fcg_model_props=[1e-9, 3, 0, 100], "
                    "dist_step=0.1, front_mult=[1, 2])\n"
                    "SetGrowthParams(file_name='g.txt')\n"
                    "ComputeGrowthParams(sif_method=VCCT, user_py_file='u.py', median_step=0.05)\n"
                    "ReadGrowthParams(file_name='r.txt')\n"
                    "SaveGrowthParams(file_name='" + dir / "s.txt" + "')\n"
                    "WriteGrowthParams(file_name='w.txt', flags=[TAB, J])\n"
                    "ReadFullGrowthHist(file_name='h.txt')\n"
                    "SetLoadSchedule(file_name='m.txt')\n");
    }
    // These six lines stand between dist_step and front_mult in each of the three step blocks, and
    // no statement of the script changes them.
    const std::string defaults = "    scale_node      : 0.5\n"
                                 "    cycles_step     : 0\n"
                                 "    time_step       : 0\n"
                                 "    passes_step     : 0\n"
                                 "    start_cycle     : 0\n"
                                 "    start_time      : 0\n";
    // With a file name the group's block gives way to the file_name line, but the step block is
    // still printed. There front_mult is [1,2] again, carried over from the first statement, while
    // dist_step is 0. ComputeGrowthParams is another command object, so its front_mult is empty,
    // and its median_step=0.05 appears under dist_step. Flags are logged as the words given, not
    // as the numbers the core receives.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a SetGrowthParams command\n" +
                  GroupLines("SUBCRITICAL", "0.5", "    max_kink_angle        : 45\n", "") +
                  "    dist_step       : 0.1\n" +
                  defaults +
                  "    front_mult      : [1,2]\n\n"
                  "executing a SetGrowthParams command\n"
                  " file_name : g.txt\n"
                  "    dist_step       : 0\n" +
                  defaults +
                  "    front_mult      : [1,2]\n\n"
                  "executing a ComputeGrowthParams command\n" + GroupLines("", "0", "", "u.py") +
                  "    dist_step       : 0.05\n" +
                  defaults +
                  "    front_mult      : []\n\n"
                  "executing a ReadGrowthParams command\n"
                  "    file_name          : r.txt\n\n"
                  "executing a SaveGrowthParams command\n"
                  "    file_name         : " + dir / "s.txt" + "\n\n"
                  "executing a WriteGrowthParams command\n"
                  "    file_name : w.txt\n"
                  "    step      : -1\n"
                  "    front_id  : 0\n"
                  "    flags     : [TAB,J]\n\n"
                  "executing a ReadFullGrowthHist command\n"
                  "    file_name          : h.txt\n\n"
                  "executing a SetLoadSchedule command\n"
                  "    file_name          : m.txt\n\n");
}

// One failing statement and the traces it must leave. The same frame lines are expected on
// standard error, in the log and in the status file, so they are listed once, without the rules
// around them.
struct RunEnd {
    const char* name;
    std::string script;
    int code;
    std::vector<std::string> frame;
    // First line of the status file, ahead of the frame's lines.
    const char* status;
};

/// Plays the script after naming a status file, on the recording core or
/// the real one; the run must end with the code, its frame on standard
/// error and in the log and its status, and never reach the statement after.
template <class Engine>
void ExpectRunEnd(const TempDirectory& dir, const RunEnd& c)
{
    SCOPED_TRACE(c.name);
    // The cases of a test share one directory. A log or status file from the case before could
    // satisfy the checks below although this run wrote nothing.
    std::filesystem::remove(dir / "playback.log");
    std::filesystem::remove(dir / "status.txt");
    const std::string frame = ErrorFrame(c.frame);
    // The engine is built inside the statement, so it lives and dies in the child process and
    // leaves the parent's current playback alone. The status file is named first, as it must be
    // known before the failing statement runs. If that statement does not end the run, the child
    // leaves the block without exiting and the expectation fails.
    EXPECT_EXIT(
        {
            Engine engine(dir / "playback.log");
            engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n" + c.script +
                        "\nReadGrowthParams(file_name='after_the_end')\n");
        },
        testing::ExitedWithCode(c.code), MatchLiterally(frame));
    // The child's files outlive it. A statement that runs logs its file name, so the absence of
    // "after_the_end" shows that the last one was not reached.
    const std::string log = ReadTextFile(dir / "playback.log");
    EXPECT_NE(log.find(frame), std::string::npos) << log;
    EXPECT_EQ(log.find("after_the_end"), std::string::npos) << log;
    // The status file has no rules: the status word, then each frame line on a line of its own,
    // for example "ERROR_PARAMETER", "Parameter Error: " and "    Growth model and parameters
    // missmatch", closed by a line break.
    std::string status = c.status;
    for (const std::string& line : c.frame)
        status += "\n" + line;
    EXPECT_EQ(ReadTextFile(dir / "status.txt"), status + "\n");
}

TEST_F(GrowthParamCommandsDeathTest, ParameterAndFlagErrorsEndTheRun)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a child process opens it.
    std::ofstream(dir / "bad_mission.txt") << "*MISSION\n*NOT_A_BLOCK\n*END\n";
    const std::string saved = dir / "saved.txt";
    // Exit code and status word go together here: 1 with ERROR_FILE_FORMAT, 2 with
    // ERROR_FILE_NAME, 3 with ERROR_PARAMETER and 5 with ERROR_STATUS. The two model cases fail on
    // the number of values, and the flag case shows that words are case-sensitive, since "ki" is
    // refused where "KI" is in the list.
    const RunEnd ends[] = {
        {"missing load schedule", "SetGrowthParams(load_schedule='" + dir / "none.txt" + "')", 2,
         {"Parameter Error: ", "    Cannot open load schedule file (" + dir / "none.txt" + ")"}, "ERROR_FILE_NAME"},
        {"malformed load schedule", "ComputeGrowthParams(load_schedule='" + dir / "bad_mission.txt" + "')", 1,
         {"Parameter Error: ", "    File format error in load sequence file (" + dir / "bad_mission.txt" + ")"},
         "ERROR_FILE_FORMAT"},
        {"model and values", "SetGrowthParams(fcg_model_flags=[NASGROV3], fcg_model_props=[1, 2, 3])", 3,
         {"Parameter Error: ", "    Growth model and parameters missmatch"}, "ERROR_PARAMETER"},
        {"walker values", "ComputeGrowthParams(fcg_model_flags=[PARIS, WALKER], fcg_model_props=[1, 2, 3, 4, 5])", 3,
         {"Parameter Error: ", "    Growth model and parameters missmatch"}, "ERROR_PARAMETER"},
        {"load step map text", "SetGrowthParams(load_step_map=[\"1 1\"])", 5, {"Error: ", "bad file section"},
         "ERROR_STATUS"},
        {"no file to save to", "SaveGrowthParams()", 3,
         {"The following required parameters are missing: ", "    file_name"}, "ERROR_PARAMETER"},
        {"write flag", "WriteGrowthParams(file_name='" + saved + "', flags=[COMMA, ki])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : ki",
          "    Expected: one of SPACE, TAB, COMMA, KI, KII, KIII, J, T, TEMP, CRD, AXES, ANGLE, DIR, REVERSE, EXT, "
          "FULL_STEP, ALL_STEPS, GI, GII, GIII, COD, CSD, CTD, DCCRD, MODULI, ALL_SUBS, NO_LABELS, UNITS, DARWIN"},
        "ERROR_PARAMETER"},
    };
    // The recording core is enough, because these errors arise while the command reads its
    // parameters, before a core operation is called.
    for (const RunEnd& c : ends)
        ExpectRunEnd<RecordingEngine>(dir, c);
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST_F(GrowthParamCommandsDeathTest, TheRealCoreRefusesWhatItLacks)
{
    std::ofstream(dir / "bad_mission.txt") << "*MISSION\n*NOT_A_BLOCK\n*END\n";
    const std::string saved = dir / "saved.txt";
    // These errors all end with 5 and ERROR_STATUS, even for a file that cannot be opened. The
    // load_schedule parameter treats a missing file differently: it ends the run with 2 and
    // ERROR_FILE_NAME.
    const RunEnd ends[] = {
        // Saving the defaults would pass for the run's parameters.
        {"save without parameters", "SaveGrowthParams(file_name='" + saved + "')", 5,
         {"Error: ", "Crack growth model error occurred."}, "ERROR_STATUS"},
        {"compute without a model", "ComputeGrowthParams(growth_type=SUBCRITICAL)", 5,
         {"Error: ", "Cannot compute SIF's because there is no mesh data"}, "ERROR_STATUS"},
        {"parameters file", "ReadGrowthParams(file_name='" + dir / "none.txt" + "')", 5,
         {"Error: ", "Cannot open file (" + dir / "none.txt" + ")"}, "ERROR_STATUS"},
        {"history file", "ReadFullGrowthHist(file_name='" + dir / "none.txt" + "')", 5,
         {"Error: ", "Cannot open file (" + dir / "none.txt" + ")"}, "ERROR_STATUS"},
        {"mission file", "SetLoadSchedule(file_name='" + dir / "none.txt" + "')", 5,
         {"Error: ", "Cannot open file (" + dir / "none.txt" + ")"}, "ERROR_STATUS"},
        {"growth table without SIFs", "WriteGrowthParams(file_name='" + saved + "')", 5,
         {"Error: ", "No SIF data available for writing"}, "ERROR_STATUS"},
    };
    // On the recording core these statements would just be noted and the run would go on, so the
    // real core is needed.
    for (const RunEnd& c : ends)
        ExpectRunEnd<RealEngine>(dir, c);
    // Two of the cases name this path, so both the save and the table must be refused before their
    // file is created.
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST_F(GrowthParamCommandsDeathTest, AMissionFileTheReaderRefusesEndsTheRunNamingIt)
{
    std::ofstream(dir / "bad_mission.txt") << "*MISSION\n*NOT_A_BLOCK\n*END\n";
    // The pattern asks for the heading and, somewhere after it, the file's name, so the reader's
    // wording between them may change without breaking the test.
    EXPECT_EXIT(
        {
            RealEngine engine(dir / "playback.log");
            engine.Play("SetLoadSchedule(file_name='" + dir / "bad_mission.txt" + "')\nReadGrowthParams()\n");
        },
        testing::ExitedWithCode(5), "Error: \n.*bad_mission\\.txt");
    // A command logs its own name when it is executed, so the missing name shows that the run
    // stopped at the mission file.
    EXPECT_EQ(ReadTextFile(dir / "playback.log").find("ReadGrowthParams"), std::string::npos);
}

// No death test is needed, as each statement succeeds and the process goes on. The type is looked
// at after the read, so it has to survive being written and read back.
TEST_F(GrowthParamCommands, SaveWritesTheParametersTheCoreHolds)
{
    RealEngine engine(dir / "playback.log");
    engine.Play("SetGrowthParams(growth_type=SUBCRITICAL, dist_step=0.1)\n"
                "SaveGrowthParams(file_name='" + dir / "g.txt" + "')\n"
                "ReadGrowthParams(file_name='" + dir / "g.txt" + "')\n");
    ASSERT_TRUE(engine.core.growthParams);
    EXPECT_EQ(engine.core.growthParams->growthType, ZTools::GrowthParams::SUBCRITICAL);
    // The heading has 13 characters and its line break makes 14; the rest of the file is left
    // open.
    EXPECT_EQ(ReadTextFile(dir / "g.txt").substr(0, 14), "GROWTH_PARAMS\n");
}


// Mesh and results are put into the core by hand and flagged as present. Without them the
// computation would stop earlier, with the message about missing mesh data, and the missing
// growth-rate model would not be reached.
TEST_F(GrowthParamCommandsDeathTest, AFailedGrowthComputationEndsTheBatchRun)
{
    // An uncracked block with results: the core stores the parameters, then
    // the growth of the next step cannot be computed.
    EXPECT_EXIT(
        {
            RealEngine engine(dir / "playback.log");
            engine.core.femModel = CoreTest::Block();
            engine.core.femResults = std::make_unique<ZTools::FemResults>();
            engine.core.stateFlags |= ZCore::Z3DCore::MeshData | ZCore::Z3DCore::Results;
            engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n"
                        "ComputeGrowthParams(growth_type=SUBCRITICAL, dist_step=0.1)\n"
                        "ReadGrowthParams(file_name='after_the_end')\n");
        },
        testing::ExitedWithCode(5),
        MatchLiterally(ErrorFrame({"Error: ", "subcritical growth without a crack growth-rate model"})));
    // Twelve characters of status word and the line break make 13. The lines after it are not
    // compared here, since the frame is already matched on standard error.
    EXPECT_EQ(ReadTextFile(dir / "status.txt").substr(0, 13), "ERROR_STATUS\n");
    EXPECT_EQ(ReadTextFile(dir / "playback.log").find("after_the_end"), std::string::npos);
}


// The pattern is matched against standard error, so the warning has to be sent there by a handler.
// It is added inside the child process, which leaves the parent's logger as it was.
TEST_F(GrowthParamCommandsDeathTest, SavingWithoutGrowthParametersWarnsAndWritesNothing)
{
    const std::string saved = dir / "saved.txt";
    EXPECT_EXIT(
        {
            ZTools::Logger::Instance().AddStdErrHandler(ZTools::LogWarning);
            RealEngine engine(dir / "playback.log");
            engine.Play("SaveGrowthParams(file_name='" + saved + "')\n");
        },
        testing::ExitedWithCode(5), "Set growth parameters before using SaveGrowthParams");
    EXPECT_FALSE(std::filesystem::exists(saved));
}

} // namespace growth_param_command_tests
