/*
 * Plays growth statements through an engine and checks what reaches the core, what the log holds
 * and how bad input ends the run. Tests on argument passing use a recording core and compare its
 * call texts, whose fields are separated by bars; tests on the core's own errors use the real
 * core. Command members outlive a statement, so several tests play a second, shorter statement to
 * show what is reset and what stays. Runs that end the process are played in a child process, and
 * the parent reads the exit code, standard error and the log.
 */
#include "command/tests/GrowthCommandsCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace crack_growth_command_tests {

using Calls = std::vector<std::string>;
using RecordingEngine = GrowthEngine<GrowthRecordingCore>;
using RealEngine = GrowthEngine<ZCore::Z3DCore>;

// Adds nothing to its base, which supplies members such as dir. The alias below gives the same
// fixture a second suite name, because GoogleTest runs suites whose names end in DeathTest before
// the others.
struct CrackGrowthCommands : GrowthCommandsFixture {};
using CrackGrowthCommandsDeathTest = CrackGrowthCommands;

// The second GrowCrack shows the scalars back at their defaults: dist goes from 0.1 to 0, the file
// name is empty again and check_fit, the last field, returns from 0 to 1.
TEST_F(CrackGrowthCommands, GrowthStepsCallTheCoreWithTheirRecords)
{
    RecordingEngine engine(dir / "playback.log");
    // The growth-parameter group is accepted and left alone: its missing
    // schedule file is never opened.
    engine.Play("GrowCrack(growth_type=QUASI_STATIC, load_schedule='none.txt', sif_method=VCCT, dist_step=0.1, "
                "file_name='c.crk', check_fit=false, smoothing_method=[CUBIC_SPLINE, HERMITIAN])\n"
                "GrowCrack(radius=0.5)\n"
                "GrowCrackFromFile(read_files=['a', 'b', 'c'], front_indices=[2])\n"
                "GrowCrackFromFile(read_files=['a', 'b', 'c'], front_indices=[1])\n"
                "GrowCrackFromFile(read_files=['a', 'b', 'c'], front_indices=[1, 2, 3], save_file='s.crk')\n"
                "GrowCrackFromFile(read_files=['a', 'b', 'c'], front_indices=[3, 1])\n");
    // The file rows fit a pairing by position in which surplus files take the last index and a
    // later file replaces an earlier one under the same index. With files a, b, c and indices [3,
    // 1], a goes to 3, b to 1, then c to 1 in place of b, which leaves 1:c and 3:a. With [2] all
    // three go to 2 and c remains. The pairs are listed by ascending index, not in the order
    // given.
    EXPECT_EQ(engine.core.calls,
              (Calls{"GrowCrack 2|dist=0.1 cycles=0|radii=[75] kind=1|2|c.crk|1|0",
                     // the fit lists were emptied; the template keeps its relative default
                     "GrowCrack 0|dist=0 cycles=0|radii=[0.5] kind=1|1||1|1",
                     "GrowCrackFromFile 2:c|0|radii=[75] kind=1|1||1",
                     "GrowCrackFromFile 1:c|0|radii=[75] kind=1|1||1",
                     "GrowCrackFromFile 1:a,2:b,3:c|0|radii=[75] kind=1|1|s.crk|1",
                     "GrowCrackFromFile 1:c,3:a|0|radii=[75] kind=1|1||1"}));
}

TEST_F(CrackGrowthCommands, MergeListsTakeTheLaterNameAndOnlyPointsAndNormalsCarryOver)
{
    RecordingEngine engine(dir / "playback.log");
    // Four lists are given under two names with different values, so the call shows which one won:
    // fit_points over merge_fit_points, frt_idx over front_merge_index, frt_ord over
    // front_merge_order and frt_skip over front_skipped. In each pair the winner comes second in
    // the statement.
    engine.Play("GrowMergeCrack(merge_fit_points=[[0, 0, 0]], fit_points=[[1, 2, 3], [4, 5, 6]], "
                "front_merge_index=[1, 2], frt_idx=[0, 1], front_merge_order=[true], frt_ord=[false, true], "
                "front_skipped=[5], frt_skip=[3], front_not_merged=[2], not_merged_fit_points=[[7, 8, 9]], "
                "old_points=[[9, 9, 9]], norms=[[0, 0, 1]], file_name='m.crk')\n"
                "GrowMergeCrack()\n");
    // In the second call the merge lists are empty again, while old_points and norms still hold [9
    // 9 9] and [0 0 1] from the first. A statement that leaves those two out therefore reuses the
    // last ones given.
    EXPECT_EQ(engine.core.calls,
              (Calls{"GrowMergeCrack 0|dist=0 cycles=0|radii=[75] kind=1|1|m.crk|[1 2 3,4 5 6]|[0,1]|[0,1]|[2]|"
                     "[7 8 9]|[3]|[9 9 9]|[0 0 1]|0|1",
                     // an empty merge list goes to the core, which refuses it
                     "GrowMergeCrack 0|dist=0 cycles=0|radii=[75] kind=1|1||[]|[]|[]|[]|[]|[]|[9 9 9]|[0 0 1]|0|1"}));
}

TEST_F(CrackGrowthCommands, AutoGrowthRunsThePlanWithTheSolversOptions)
{
    RecordingEngine engine(dir / "playback.log");
    // The merge tolerance has three cases. Omitted with a global model it becomes 0.0001; a given
    // 0.0 is kept, so zero does not count as omitted; without a global model a given 0.5 passes
    // through unchanged. The check_Kc=true of the first statement shows in stops, 68 against 64
    // for the next two, which omit it.
    engine.Play("AutoGrowth(model_type=ABAQUS, cur_step=2, file_name='auto', num_steps=5, check_Kc=true, "
                "global_model='g.inp', command='abaqus job=x', growth_type=SUBCRITICAL, "
                "load_schedule='none.txt')\n"
                "AutoGrowth(model_type=ANSYS, cur_step=0, file_name='a2', global_model='g.cdb', merge_tol=0.0, "
                "command='ansys', check_fit=false)\n"
                "AutoGrowth(model_type=NASTRAN, cur_step=1, file_name='a3', command='nastran', merge_tol=0.5)\n"
                "AutoGrowth(model_type=SIERRA, cur_step=1, file_name='a4')\n"
                "AutoGrowth(model_type=TARMEK, cur_step=1, file_name='a5')\n");
    ASSERT_EQ(engine.core.calls.size(), 5u);
    // Three rows are spelled out in full, so the loop below runs to expected.size(), 3, and not to
    // the five calls. For SIERRA and TARMEK just the solver name is checked.
    const std::vector<std::string> expected = {
        "AutoGrowth 4|2|auto|0|steps=5 stops=68|radii=[75] kind=1|1|ABAQUS|tol=0.0001|0|0|1",
        "AutoGrowth 2|0|a2|0|steps=1 stops=64|radii=[75] kind=1|1|ANSYS|tol=0|0|0|0",
        "AutoGrowth 8|1|a3|0|steps=1 stops=64|radii=[75] kind=1|1|NASTRAN|tol=0.5|0|0|1",
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(engine.core.calls[i], expected[i]);
    EXPECT_NE(engine.core.calls[3].find("|SIERRA|"), std::string::npos) << engine.core.calls[3];
    EXPECT_NE(engine.core.calls[4].find("|TARMEK|"), std::string::npos) << engine.core.calls[4];
}

/// The recording core that keeps only the constant step of every plan.
struct PlanStepCore : GrowthRecordingCore {
    // Stores the bare number, because the AutoGrowth texts of the recording core show the step
    // count and the stops but not the constant step. Operations not overridden here still go to
    // the base class.
    void AutoGrowth(int, int, const ZTools::String&, const ZTools::SifCompParams&, const ZTools::GrowthPlan& plan,
                    const ZTools::TemplateParams&, const ZTools::List<ZTools::FitFrontParams::FitData>&,
                    ZTools::AnalysisOptions&, ZCore::Z3DCoreStatusHandler*, ZCore::Z3DCoreGrowthStatus*,
                    bool) override
    {
        steps.push_back(plan.constStepSize);
    }
    std::vector<double> steps;
};

// A step given the way GrowCrack takes it is the step of every automatic one;
// without one the step is the one set before, else 0, the default step that
// the growth takes as GrowCrack does (a fixed 0.01 grew a crack of radius 1
// by a hundredth, and its template radius, three quarters of the step, with it).
TEST_F(CrackGrowthCommands, AutoGrowthStepsByTheStepGivenAsGrowCrackTakesIt)
{
    struct StepCase {
        const char* given;
        bool byCycles;
        double earlier;   // the distance (or cycles) step set before; 0 for none
        double step;
    };
    // Read together, the rows give an order of choice. const_step_size wins over const_median_step
    // (0.2, not 0.1), a given step over the earlier one (0.1, not 0.3), and the earlier one over
    // 0. const_cycles_step counts when growth goes by cycles: 1000 is taken there and dropped by
    // distance. By cycles const_median_step is the one dropped, so the earlier 500 stays. With
    // step_type=LINEAR the constant step remains 0 although const_median_step is given.
    const StepCase cases[] = {
        {"", false, 0.0, 0.0},
        {"", false, 0.3, 0.3},
        {", const_median_step=0.1", false, 0.3, 0.1},
        {", step_type=SCONST, const_median_step=0.1", false, 0.0, 0.1},
        {", const_step_size=0.2, const_median_step=0.1", false, 0.0, 0.2},
        {", step_type=LINEAR, const_median_step=0.1", false, 0.0, 0.0},
        {", const_cycles_step=1000", false, 0.0, 0.0},
        {", const_median_step=0.1, const_cycles_step=1000", true, 0.0, 1000.0},
        {", const_median_step=0.1", true, 500.0, 500.0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string(c.given) + (c.byCycles ? " by cycles" : "") + " after " + std::to_string(c.earlier));
        // A new engine and core for each row, so that a step set for one row cannot become the
        // earlier step of the next.
        GrowthEngine<PlanStepCore> engine(dir / "playback.log");
        if (c.byCycles) {
            engine.core.growthParams = std::make_unique<ZTools::GrowthParams>();
            engine.core.growthParams->extendType = ZTools::GrowthParams::CYCLES;
        }
        // A row with earlier 0 does not touch growthVariables, which covers growth with no step
        // set before.
        if (c.earlier > 0.0) {
            engine.core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
            (c.byCycles ? engine.core.growthVariables->cyclesStep : engine.core.growthVariables->distStep) = c.earlier;
        }
        engine.Play("AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='auto'" + std::string(c.given) + ")\n");
        // The comparison is exact, so the step has to reach the plan unscaled; comparing the whole
        // vector also demands a single call.
        EXPECT_EQ(engine.core.steps, std::vector<double>{c.step});
    }
}

// Both grow with the growth parameters set before: a growth parameter given
// to them is dropped, so each one the statement gives is named in a warning;
// AutoGrowth's own step (const_median_step) is used and is not named, nor is
// a name that a later group of the command takes.
TEST_F(CrackGrowthCommands, GrowthParametersTheCommandIgnoresAreNamed)
{
    struct IgnoredCase {
        const char* statement;
        const char* warning;
    };
    // dist_step is missing from the first warning because GrowCrack uses it itself, and the
    // ignored names are joined into one message in the order given. The last two rows hold names
    // that are used, so no message may appear.
    const IgnoredCase cases[] = {
        {"GrowCrack(growth_type=QUASI_STATIC, extension_type=CYCLES, dist_step=0.1)",
         "WARNING GrowCrack ignores growth_type, extension_type: it grows with the growth parameters set before "
         "(SetGrowthParams or ReadGrowthParams)"},
        {"AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='auto', fcg_model_flags=[PARIS], "
         "const_median_step=0.1, fcg_model_props=[1, 2], command='abaqus job=auto_STEP_001')",
         "WARNING AutoGrowth ignores fcg_model_flags, fcg_model_props: it grows with the growth parameters set "
         "before (SetGrowthParams or ReadGrowthParams)"},
        {"GrowCrack(dist_step=0.1)", nullptr},
        {"AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='auto', const_median_step=0.1, "
         "command='abaqus job=auto_STEP_001')",
         nullptr},
    };
    for (const IgnoredCase& c : cases) {
        SCOPED_TRACE(c.statement);
        RecordingEngine engine(dir / "playback.log");
        ZTools::WarningCapture warnings;
        engine.Play(std::string(c.statement) + "\n");
        // The warning does not stop the command: the core is still called once.
        EXPECT_EQ(engine.core.calls.size(), 1u);
        // A null warning stands for no message and is tested first, since a std::string cannot be
        // built from a null pointer.
        EXPECT_EQ(warnings.Messages(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
}

TEST_F(CrackGrowthCommands, CheckGrowthStatusPassesItsSettingsAndForgetsItsFile)
{
    RecordingEngine engine(dir / "playback.log");
    engine.Play("CheckGrowthStatus(file_name='st.txt', step=3, print=true, sx_transition=true, tran_lambda=0.5, "
                "debug_pairs_plot=true)\n"
                "CheckGrowthStatus()\n");
    // Nothing of the first statement remains in the second call: the file name is empty, step 3
    // and tran_lambda 0.5 go back to -1 and 1, and the three switches to 0.
    EXPECT_EQ(engine.core.calls,
              (Calls{"CheckGrowthStatus st.txt|3|1|1|0.5|1", "CheckGrowthStatus |-1|0|0|1|0"}));
}

TEST_F(CrackGrowthCommands, GoldenLog)
{
    {
        RecordingEngine engine(dir / "playback.log");
        engine.Play("GrowCrack(dist_step=0.1, file_name='c.crk', check_fit=false, growth_type=SUBCRITICAL)\n"
                    "GrowCrack(num_rings=4, smoothing_method=[CUBIC_SPLINE])\n"
                    "GrowCrackFromFile(read_files=['a', 'b'], front_indices=[1, 2], save_file='s.crk')\n"
                    "GrowMergeCrack(fit_points=[[1, 2, 3.5]], frt_idx=[0, 1], frt_ord=[true, false], "
                    "old_points=[[9, 9, 9]], file_name='m.crk')\n"
                    "GrowMergeCrack(front_merge_index=[1, 2], front_not_merged=[0], "
                    "not_merged_fit_points=[[0, 1, 0], [0, 2, 0]], frt_skip=[3])\n"
                    "AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='auto', check_fit=false, num_steps=4, "
                    "command='abaqus job=x')\n"
                    "CheckGrowthStatus(print=true)\n");
    }
    // The same lines follow dist_step in each block that prints step settings, so they are written
    // once. dist_step stays outside because it is 0.1 in the first block and 0 in the others. The
    // column widths count, as the comparison covers the whole file.
    const std::string steps = "    scale_node      : 0.5\n"
                              "    cycles_step     : 0\n"
                              "    time_step       : 0\n"
                              "    passes_step     : 0\n"
                              "    start_cycle     : 0\n"
                              "    start_time      : 0\n"
                              "    front_mult      : []\n";
    const std::string fits = "    polynomial_order        : []\n"
                             "    discard                 : []\n"
                             "    extrapolate             : []\n"
                             "    mult_poly_ratio         : []\n"
                             "    mv_poly_range           : []\n"
                             "    retain_all_nodes        : []\n"
                             "    auto_adjust_fit         : 1\n";
    // What the blocks leave out matters as much as what they show. check_fit appears where it is
    // false, and num_rings, frt_skip and front_not_merged where they were given; growth_type,
    // front_indices and old_points are absent although they were given. A list given as frt_idx is
    // printed as front_merge_index, booleans are written as 1 or 0, and a blank line ends each
    // block.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a GrowCrack command\n"
              "    dist_step       : 0.1\n" +
                  steps + "    smoothing_method        : []\n" + fits +
                  "    file_name               : c.crk\n"
                  "    check_fit               : 0\n\n"
                  "executing a GrowCrack command\n"
                  "    dist_step       : 0\n" +
                  steps + "    num_rings         : 4\n"
                  "    smoothing_method        : [CUBIC_SPLINE]\n" + fits +
                  "    file_name               : \n\n"
                  "executing a GrowCrackFromFile command\n"
                  "    smoothing_method        : []\n" + fits +
                  "    read_files        : [a,b]\n"
                  "    save_file         : s.crk\n\n"
                  "executing a GrowMergeCrack command\n"
                  "    dist_step       : 0\n" +
                  steps + "    smoothing_method        : []\n" + fits +
                  "    file_name               : m.crk\n"
                  "    merge_fit_points        : [[1,2,3.5]]\n"
                  "    front_merge_index       : [0,1]\n"
                  "    front_merge_order       : [1,0]\n\n"
                  "executing a GrowMergeCrack command\n"
                  "    dist_step       : 0\n" +
                  steps + "    smoothing_method        : []\n" + fits +
                  "    file_name               : \n"
                  "    merge_fit_points        : []\n"
                  "    front_merge_index       : [1,2]\n"
                  "    front_merge_order       : []\n"
                  "    front_not_merged        : [0]\n"
                  "    not_merged_fit_points   : [[0,1,0],[0,2,0]]\n"
                  "    frt_skip                : [3]\n\n"
                  "executing an AutoGrowth command\n"
                  "    model_type         : ABAQUS\n"
                  "    cur_step           : 1\n"
                  "    file_name          : auto\n"
                  "    check_fit               : 0\n"
                  "    sif_method              : \n"
                  "    do_therm_terms          : 0\n"
                  "    num_steps           : 4\n"
                  "    step_type           : \n"
                  "    const_step_size     : 0\n"
                  "    lin_step_start      : 1\n"
                  "    lin_step_inc        : 1\n"
                  "    user_step           : []\n"
                  "    check_growth_fail   : 0\n"
                  "    check_Kc            : 0\n"
                  "    check_DKth          : 0\n"
                  "    maximum_steps       : 0\n"
                  "    maximum_cycles      : 0\n"
                  "    maximum_time        : 0\n"
                  "    maximum_depth       : 0\n"
                  "    check_HCF_threshold : -1\n"
                  "    smoothing_method        : []\n" + fits +
                  "    flags              : []\n"
                  "    merge_tol          : -1\n"
                  "    command            : abaqus job=x\n\n"
                  "executing a CheckGrowthStatus command\n\n");
}

TEST_F(CrackGrowthCommands, AutoGrowthPrintsItsSifSettingsAndNoCheckLineWhenTheCheckIsOn)
{
    {
        RecordingEngine engine(dir / "playback.log");
        engine.Play("AutoGrowth(model_type=NASTRAN, cur_step=0, file_name='n', sif_method=VCCT, do_therm_terms=true, "
                    "ref_temp=20, check_Kc=true, command='nastran x.bdf', global_model='g.bdf')\n");
    }
    const std::string log = ReadTextFile(dir / "playback.log");
    // Cutting the log at num_steps limits the comparison to the head of the block, where a
    // check_fit line would stand between file_name and sif_method if it were printed. Without a
    // num_steps line, find would return npos, substr the whole log, and the comparison would fail
    // rather than throw.
    EXPECT_EQ(log.substr(0, log.find("    num_steps")),
              "executing an AutoGrowth command\n"
              "    model_type         : NASTRAN\n"
              "    cur_step           : 0\n"
              "    file_name          : n\n"
              "    sif_method              : VCCT\n"
              "    do_therm_terms          : 1\n"
              "    ref_temp                : 20\n");
    EXPECT_NE(log.find("    check_Kc            : 1\n"), std::string::npos) << log;
    // The block is printed before the merged global model gets its default tolerance.
    EXPECT_NE(log.find("    merge_tol          : -1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("    global_model       : g.bdf\n"), std::string::npos) << log;
}

TEST_F(CrackGrowthCommandsDeathTest, BadWordsAndMissingParametersEndTheRunBeforeTheCore)
{
    struct Case {
        const char* name;
        const char* script;
        int code;
        std::vector<std::string> frame;
    };
    // Words are matched by case, so abaqus is refused where ABAQUS is accepted. Missing required
    // parameters are reported together in one frame, not one at a time, and growth_type, which
    // GrowCrack takes, is refused by GrowMergeCrack.
    const Case cases[] = {
        {"model type", "AutoGrowth(model_type=abaqus, cur_step=1, file_name='a')", 3,
         {"Invalid Parameter Word for: (model_type)", "    Got     : abaqus",
          "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}},
        // The model database's type has no solver to run.
        {"database type", "AutoGrowth(model_type=ZDB, cur_step=1, file_name='a6')", 3,
         {"Invalid Parameter Word for: (model_type)", "    Got     : ZDB",
          "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}},
        {"smoothing method", "GrowCrack(smoothing_method=[SPLINE])", 3,
         {"Invalid Parameter Word for: (smoothing_method)", "    Got     : SPLINE",
          "    Expected: one of KINK_EXTEN_POLY, FIXED_ORDER_POLY, MULTIPLE_POLY, MOVING_POLY, CUBIC_SPLINE, "
          "NOFIT_EXTRAP, NOFIT_NOEXTRAP, HERMITIAN"}},
        {"connection type", "AutoGrowth(model_type=ANSYS, cur_step=1, file_name='a', connection_type=GLUE)", 3,
         {"Invalid Parameter Word for: (connection_type)", "    Got     : GLUE",
          "    Expected: one of MERGE, CONSTRAIN, CONTACT, SHELL_SOLID"}},
        {"required", "AutoGrowth(check_fit=true)", 3,
         {"The following required parameters are missing: ", "    model_type", "    cur_step", "    file_name"}},
        {"required files", "GrowCrackFromFile(save_file='s')", 3,
         {"The following required parameters are missing: ", "    read_files", "    front_indices"}},
        {"not a merge parameter", "GrowMergeCrack(growth_type=SUBCRITICAL)", 3,
         {"Invalid Parameter Error: (growth_type)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the log of the row before, so the check after the death test reads what this row
        // wrote.
        std::filesystem::remove(dir / "playback.log");
        const std::string frame = ErrorFrame(c.frame);
        // GoogleTest runs the block in a child process, so the engine exists only there and the
        // log file carries its output back. The last argument is a regular expression on standard
        // error, hence MatchLiterally for a frame that contains parentheses.
        EXPECT_EXIT(
            {
                RecordingEngine engine(dir / "playback.log");
                engine.Play(std::string(c.script) + "\nCheckGrowthStatus()\n");
                // Reached only when the run went on: a core call ends it differently.
                std::exit(engine.core.calls.empty() ? 90 : 91);
            },
            testing::ExitedWithCode(c.code), MatchLiterally(frame));
        EXPECT_EQ(ReadTextFile(dir / "playback.log").find("CheckGrowthStatus"), std::string::npos);
    }
}

TEST_F(CrackGrowthCommandsDeathTest, WithoutAModelGrowCrackPrintsItsBlockThenFails)
{
    EXPECT_EXIT(
        {
            RealEngine engine(dir / "playback.log");
            engine.Play("GrowCrack(check_fit=false)\nCheckGrowthStatus()\n");
        },
        testing::ExitedWithCode(5), "Error: ");
    const std::string log = ReadTextFile(dir / "playback.log");
    // check_fit=false is given because it makes this line the last of the GrowCrack block, which
    // marks where the error frame has to start. No blank line comes between them, unlike after a
    // block whose command succeeds.
    const std::string blockEnd = "    check_fit               : 0\n";
    const size_t end = log.find(blockEnd);
    // Stops here when the line is missing, because npos plus the length would wrap around to a
    // small, meaningless offset.
    ASSERT_NE(end, std::string::npos) << log;
    // The error frame follows the block; the next statement never runs.
    EXPECT_EQ(log.substr(end + blockEnd.size(), 77), std::string(77, '=')) << log;
    EXPECT_EQ(log.find("CheckGrowthStatus"), std::string::npos) << log;
}

TEST_F(CrackGrowthCommandsDeathTest, AnEmptyMergeListOrNoMergedFrontIsTheCoresError)
{
    // The first row names no fronts to merge. The second names two but gives no points for the
    // front they grow into, so it gets past the first error and meets the second.
    const struct {
        const char* script;
        const char* detail;
    } cases[] = {
        {"GrowMergeCrack(front_not_merged=[1])\n",
         "    no fronts to merge: front_merge_index names the fronts that grow into one"},
        {"GrowMergeCrack(front_merge_index=[1, 0], front_merge_order=[true, true])\n",
         "    no merged front: merge_fit_points gives the points of the front that the merged fronts grow into"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The mesh and results flags and the growth parameters are set so that the run gets as far
        // as the merge checks instead of ending on a missing model.
        EXPECT_EXIT(
            {
                RealEngine engine(dir / "playback.log");
                engine.core.stateFlags |= ZCore::Z3DCore::MeshData | ZCore::Z3DCore::Results;
                engine.core.growthParams = std::make_unique<ZTools::GrowthParams>();
                engine.Play(c.script);
            },
            testing::ExitedWithCode(5),
            MatchLiterally(ErrorFrame({"Error: ", "Error computing the crack propagation data", c.detail})));
    }
}

TEST_F(CrackGrowthCommands, CheckGrowthStatusWithoutGrowthParametersPrintsNothingAndTheRunGoesOn)
{
    {
        RealEngine engine(dir / "playback.log");
        testing::internal::CaptureStdout();
        engine.Play("CheckGrowthStatus(print=true)\nCheckGrowthStatus(print=true, sx_transition=true)\n");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Asking for the status must not create growth parameters as a side effect.
        EXPECT_FALSE(engine.core.growthParams);
    }
    // Both headers are present, so the first command, which found no growth parameters, did not
    // end the run.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a CheckGrowthStatus command\n\nexecuting a CheckGrowthStatus command\n\n");
}

} // namespace crack_growth_command_tests
