#include "solvers/wrappers/CodeWrapper.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/tests/MeshFixtures.h"
#include "records/AnalysisOptions.h"
#include "solvers/wrappers/CommandLine.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

using ZCore::CodeWrapper;
using ZTools::String;

TEST(CodeWrapperFactory, MakesTheWrapperOfEachSolverCodeAndNoneOtherwise)
{
    for (int code : {2, 4, 8, 16, 32}) {
        SCOPED_TRACE(code);
        const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(code);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->SolverCode(), code);
    }
    for (int code : {0, 1, 3, 64, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CodeWrapper::Create(code), nullptr);
    }
}

TEST(CodeWrapperFactory, SolverNamesAreExactAndCaseSensitive)
{
    EXPECT_STREQ(ZCore::SolverCodeName(0), "");
    EXPECT_STREQ(ZCore::SolverCodeName(4), "ABAQUS");
    EXPECT_STREQ(ZCore::SolverCodeName(32), "TARMEK");
    EXPECT_EQ(ZCore::SolverCodeFromName("abaqus"), 0);
    EXPECT_EQ(ZCore::SolverCodeFromName("SIERRA"), 16);
    EXPECT_EQ(ZCore::SolverCodeFromName("SIERRA "), 0);
    for (int code : {2, 4, 8, 16, 32})
        EXPECT_EQ(ZCore::SolverCodeFromName(ZCore::SolverCodeName(code)), code);
}

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
};
const ReplaceCase kReplacements[] = {
    {"run job_STEP_001", "_STEP_001", "_STEP_002", "run job_STEP_002"},   // pattern at the very end
    {"a-b-a", "a", "aa", "aa-b-aa"},                                      // replacement holds the pattern
    {"abab", "ab", "", ""},
    {"aaa", "aa", "b", "ba"},                                             // scan goes on after a match
    {"", "x", "y", ""},
    {"no match", "xyz", "q", "no match"},
    {"keep", "", "zz", "keep"},                                           // empty pattern: text unchanged
};

TEST(CodeWrapperText, ReplaceAllScansLeftToRightOnce)
{
    for (const ReplaceCase& c : kReplacements) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(CodeWrapper::ReplaceAll(c.text, c.pattern, c.replacement), c.expected);
    }
}

TEST(CodeWrapperText, TrimBlanksRemovesBlanksAndTabsAtBothEnds)
{
    EXPECT_STREQ(CodeWrapper::TrimBlanks(" \t ansys -b \t"), "ansys -b");
    EXPECT_STREQ(CodeWrapper::TrimBlanks(" \t "), "");
    EXPECT_STREQ(CodeWrapper::TrimBlanks("x"), "x");
}

TEST(CodeWrapperText, LocalFileNameDropsOnlyTheWorkingDirectory)
{
    TempDirectory work;
    std::filesystem::create_directory(work / "sub");
    WorkingDirectory inWork(work.path);
    EXPECT_STREQ(CodeWrapper::LocalFileName(String((work / "a.cdb").c_str())), "a.cdb");
    EXPECT_STREQ(CodeWrapper::LocalFileName(String("./b.str")), "b.str");
    EXPECT_STREQ(CodeWrapper::LocalFileName(String((work / "sub/c.cdb").c_str())), (work / "sub/c.cdb").c_str());
    EXPECT_STREQ(CodeWrapper::LocalFileName(String("sub/c.cdb")), "sub/c.cdb");
    EXPECT_STREQ(CodeWrapper::LocalFileName(String("d.cdb")), "d.cdb");
}

TEST(CodeWrapperText, CommandLinesSplitAtBlanksOutsideDoubleQuotes)
{
    const ZTools::List<String> words =
        ZCore::SplitCommandLine("\"my prog\" -i \"a b.inp\"  x;y $(z) `w` \"\" C:\\dir\\f");
    const std::vector<std::string> expected = {"my prog", "-i", "a b.inp", "x;y", "$(z)", "`w`", "", "C:\\dir\\f"};
    ASSERT_EQ(words.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < words.Count(); ++i)
        EXPECT_EQ(std::string(words[i].CStr()), expected[i]) << i;
    EXPECT_STREQ(ZCore::QuotedProgram("\"prog\" -x"), "prog");
    EXPECT_STREQ(ZCore::QuotedProgram("\"prog -x"), "prog -x");
    EXPECT_STREQ(ZCore::QuotedProgram("prog -x"), "");
}

TEST(CodeWrapperModel, CrackTractionDeletionsGoOnTheLastLoadStep)
{
    ZTools::FemModel model;
    model.AddLoadStep();
    ZTools::FemModel::LoadStep& last = model.loadSteps[model.loadSteps.Count() - 1];
    ASSERT_FALSE(last.attrs);
    const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(16);
    for (int call = 0; call < 2; ++call) {
        wrapper->AddCftLoadStepDeletions(model);
        ASSERT_TRUE(last.attrs);
        EXPECT_STREQ(last.attrs->GetString("delete_sfe"), "all,all,all");
        EXPECT_STREQ(last.attrs->GetString("delete_force"), "all,all,all");
        EXPECT_EQ(last.attrs->Count(), 2);
    }
    EXPECT_FALSE(model.loadSteps[0].attrs);
}

namespace {

/// Opens the run-file helpers to the tests.
struct RunFiles : CodeWrapper {
    using CodeWrapper::CheckUnquotedJob;
    using CodeWrapper::MoveAsideOld;
    using CodeWrapper::RunCommandLine;
};

} // namespace

TEST(CodeWrapperRunFiles, AnOldResultsFileIsMovedAsideBeforeTheRun)
{
    TempDirectory dir;
    const std::string results = dir / "job.dtp";
    WriteTextFile(results, "last run");
    WriteTextFile(results + ".old", "run before");
    RunFiles::MoveAsideOld(results.c_str());
    EXPECT_FALSE(std::filesystem::exists(results));
    EXPECT_EQ(ReadTextFile(results + ".old"), "last run");
    RunFiles::MoveAsideOld(results.c_str());   // nothing to move
    EXPECT_EQ(ReadTextFile(results + ".old"), "last run");

    // A name that cannot be moved (its ".old" is a non-empty directory).
    const std::string blocked = dir / "blocked.dat";
    WriteTextFile(blocked, "x");
    std::filesystem::create_directories(blocked + ".old/inside");
    EXPECT_THROW(RunFiles::MoveAsideOld(blocked.c_str()), ZCore::BadFilename);
    EXPECT_TRUE(std::filesystem::exists(blocked));
}

TEST(CodeWrapperRunFiles, JobsThatAnUnquotedCommandWouldSplitAreRefused)
{
    for (const char* job : {"dir/my job", "job\"x", "job'x", "job\nrm", "a\tb", "$(touch x)"}) {
        SCOPED_TRACE(job);
        try {
            RunFiles::CheckUnquotedJob(job);
            FAIL() << "accepted";
        } catch (const ZCore::BadFilename& error) {
            EXPECT_STREQ(error.detail, job);
        }
    }
    EXPECT_NO_THROW(RunFiles::CheckUnquotedJob("/data/run_1/model-A.v2"));
}

TEST(CodeWrapperRunFiles, StepRunsPutTheStepIntoTheCommand)
{
    ZTools::WarningCapture warnings;
    EXPECT_STREQ(RunFiles::RunCommandLine("abaqus job=m_STEP_001", false, "_STEP_001", "_STEP_007", "d/m"),
                 "abaqus job=m_STEP_001");
    EXPECT_STREQ(RunFiles::RunCommandLine("abaqus job=m_STEP_001", true, "_STEP_001", "_STEP_007", "d/m_STEP_007"),
                 "abaqus job=m_STEP_007");
    // A line composed for the step itself names it without the start suffix.
    EXPECT_STREQ(RunFiles::RunCommandLine("\"abaqus\" job=m_STEP_002 -interactive", true, "_STEP_001", "_STEP_002",
                                          "d/m_STEP_002"),
                 "\"abaqus\" job=m_STEP_002 -interactive");
    EXPECT_STREQ(RunFiles::RunCommandLine("nastran \"d/m_STEP_001_full.bdf\"", true, "_STEP_001", "_STEP_003",
                                          "d/m_STEP_003"),
                 "nastran \"d/m_STEP_003_full.bdf\"");
    EXPECT_TRUE(warnings.Messages().empty());
}

// A step's command that does not name the step's job would have the solver
// run another deck in full and leave the step without results.
TEST(CodeWrapperRunFiles, AStepCommandThatDoesNotNameTheStepIsRefused)
{
    for (const char* command : {"abaqus job=m", "abaqus job=other_STEP_001", "run.sh"}) {
        SCOPED_TRACE(command);
        try {
            RunFiles::RunCommandLine(command, true, "_STEP_001", "_STEP_002", "d/m_STEP_002");
            ADD_FAILURE() << "accepted";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 212);
            const std::string detail = error.detail.CStr();
            EXPECT_NE(detail.find(std::string("'") + command + "'"), std::string::npos) << detail;
            EXPECT_NE(detail.find("must name m_STEP_002"), std::string::npos) << detail;
            EXPECT_NE(detail.find("_STEP_001 replaced"), std::string::npos) << detail;
        }
    }
    // Outside a step run any line goes.
    EXPECT_STREQ(RunFiles::RunCommandLine("abaqus job=m", false, "_STEP_001", "_STEP_002", "d/m"), "abaqus job=m");
}

namespace {

struct RunFrame : CodeWrapper {
    using CodeWrapper::CheckGlobalModelFile;
    using CodeWrapper::MergesGlobal;
    using CodeWrapper::RunBaseName;
};

} // namespace

TEST(CodeWrapperRunFiles, RunsMergeOnlyWithAGlobalDeckOfTheSolversOwnKind)
{
    ZTools::AnalysisOptions options;
    const ZTools::List<String> abaqus{"inp"};
    EXPECT_TRUE(RunFrame::MergesGlobal(options, "/g/full.INP", abaqus));
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "/g/full.cdb", abaqus));
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "", abaqus));
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "/g.inp/full", abaqus));
    options.connection_type = 4;
    EXPECT_FALSE(RunFrame::MergesGlobal(options, "/g/full.inp", abaqus));
}

TEST(CodeWrapperRunFiles, StepRunsNameTheirFilesByTheStep)
{
    EXPECT_STREQ(RunFrame::RunBaseName("/runs/model.inp", false, 7), "/runs/model");
    EXPECT_STREQ(RunFrame::RunBaseName("/runs/model.inp", true, 7), "/runs/model_STEP_007");
    EXPECT_STREQ(RunFrame::RunBaseName("part.in.h5", true, 1234), "part.in_STEP_1234");
    TempDirectory dir;
    EXPECT_NO_THROW(RunFrame::CheckGlobalModelFile(""));
    try {
        RunFrame::CheckGlobalModelFile((dir / "absent.inp").c_str());
        FAIL() << "accepted";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
    }
}

namespace {

struct CftTemperatures : CodeWrapper {
    using CodeWrapper::ApplyCftTemperatures;
};

ZTools::FemModel::AttrTable& StepAttrs(ZTools::FemModel& model, int step)
{
    auto& attrs = model.loadSteps[step].attrs;
    if (!attrs)
        attrs = std::make_unique<ZTools::FemModel::AttrTable>();
    return *attrs;
}

TEST(CodeWrapperCftTemperatures, EachTractionStepTakesTheTemperatureItsSourceNames)
{
    ZCore::Z3DCore core;
    ZTools::FemModel model;
    ZTools::MeshTest::BrickGrid grid;
    grid.Build(model);
    while (model.loadSteps.Count() < 6)
        model.AddLoadStep();

    // The outside analyses the core read while applying the tractions.
    auto outside = std::make_unique<ZTools::FemModel>(model);
    auto results = std::make_unique<ZTools::FemResults>();
    results->uniformTemps.Set(ZTools::ResultsId{2, 1}, 300.0);
    results->uniformTemps.Set(ZTools::ResultsId{2, 4}, 350.0);
    results->AddType(ZTools::FemResults::Temperature, 0);
    core.extModels.Set("stress.inp", std::move(outside));
    core.extResults.Set("stress.odb", std::move(results));
    CoreTest::CacheTemperatureModel(core, model, "temps.inp", 55.0);

    const auto outsideStress = [&](int step) {
        ZTools::FemModel::AttrTable& attrs = StepAttrs(model, step);
        attrs.SetString("CFT_new_load_step", "external_dist");
        attrs.SetString("CFT_temp_source", "DTP_LS");
        attrs.SetString("CFT_ext_mesh", "stress.inp");
        attrs.SetString("CFT_ext_results", "stress.odb");
        attrs.SetInt("CFT_dtp_loadstep", 2);
        attrs.SetInt("CFT_dtp_substep", 1);
        return &attrs;
    };
    outsideStress(0);   // the first load step is never a traction step
    ZTools::FemModel::AttrTable* modal = outsideStress(1);
    modal->SetInt("CFT_dtp_second_substep", 4);
    modal->SetInt("CFT_dtp_second_loadstep", 4);
    CoreTest::MarkMeshFileTemperatureStep(model, 2, "temps.inp");
    StepAttrs(model, 3).SetString("CFT_new_load_step", "constant");
    StepAttrs(model, 3).SetString("CFT_temp_source", "CONSTANT");
    StepAttrs(model, 5).SetString("CFT_temp_source", "DTP_LS");   // not a traction step

    CftTemperatures::ApplyCftTemperatures(model, core);

    EXPECT_EQ(model.loadSteps[0].bcIds.Count(), 0);
    EXPECT_TRUE(CoreTest::HoldsCondition(model, 1, 17, 300.0));
    EXPECT_TRUE(CoreTest::HoldsCondition(model, 4, 17, 350.0));   // the modal second step
    EXPECT_TRUE(CoreTest::HoldsCondition(model, 2, 16, 55.0));    // load step 1 of the temperature file
    for (int step : {3, 5}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(model.loadSteps[step].bcIds.Count(), 0);
    }
}

} // namespace
