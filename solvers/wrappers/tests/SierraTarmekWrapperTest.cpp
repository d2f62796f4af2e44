#include "solvers/wrappers/SierraWrapper.h"
#include "solvers/wrappers/TarmekWrapper.h"

#include "core/tests/CoreTestFixtures.h"
#include "records/AnalysisMeta.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/tests/FakeSolvers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace {

using ZTools::List;
using ZTools::String;
using WrapperTest::FakeSolverTest;
using WrapperTest::Recorded;

/// Opens the input-tree merge to the tests.
struct OpenSierra : ZCore::SierraWrapper {
    using SierraWrapper::CollectBcNumbers;
    using SierraWrapper::FindRegionBoundaryConditions;
};

class SierraRun : public FakeSolverTest {
protected:
    void SetUp() override
    {
        FakeSolverTest::SetUp();
        CoreTest::PutBlock(core);
        options.executable = "sierra";
        // The deck's writer: nothing else writes a Sierra deck. The stand-in
        // interpreter writes the deck it is handed when given this script.
        WriteTextFile(At("bin/python"), "#!/bin/sh\n[ \"$(basename \"$1\")\" = write_deck.py ] || exit 0\n"
                                        "printf 'begin sierra\\nend\\n' > \"$2.i\"\n");
        options.python_script = At("job/write_deck.py").c_str();
    }
    std::unique_ptr<ZTools::FemResults> Run(bool stepRun, const std::string& global = "")
    {
        return wrapper.RunAnalysis(At("job/g.zdb").c_str(), global.c_str(), options, stepRun, 7, String(), String(),
                                   core.femModel.get(), &flags, core, 0);
    }
    ZCore::Z3DCore core;
    OpenSierra wrapper;
    ZTools::SierraOutOptions options;
    int flags = 0x1;
};

TEST_F(SierraRun, ResultsDatabaseNameIsReadFromTheInputFile)
{
    struct Row {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Row rows[] = {
        {"job/a.i", "begin\n  database name = out.e\nend\n", "out.e"},
        {"job/b.i", "\n  Database Name Out.e\n", "Out.e"},
        {"job/c.fi", "database name = out.e\n", ""},
        {"job/d.i", "database type = exodusII\n", ""},
        {"job/missing.i", nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        if (row.text)
            WriteTextFile(At(row.file), row.text);
        EXPECT_STREQ(wrapper.ResultsDatabaseName(At(row.file).c_str()).CStr(), row.expected);
    }
}

TEST_F(SierraRun, StepRunWritesItsFilesAndNeedsFreshResults)
{
    options.only_write_files = true;
    WriteTextFile(At("job/g_STEP_007.e"), "old");
    setenv("FAKE_TOUCH", At("job/g_STEP_007.e").c_str(), 1);
    EXPECT_EQ(Run(true), nullptr);
    EXPECT_FALSE(options.only_write_files);
    EXPECT_EQ(ReadTextFile(At("job/g_STEP_007.i")), "begin sierra\nend\n") << "the script wrote the deck";
    EXPECT_TRUE(Exists("job/g_STEP_007.zdb"));
    EXPECT_TRUE(Exists("job/g_STEP_007.txt"));
    EXPECT_TRUE(Exists("job/sierra.args")) << "sierra runs in the job's directory";
    EXPECT_EQ(ReadTextFile(At("job/g_STEP_007.e.old")), "old");
    EXPECT_EQ(flags & 0x1, 0);
    EXPECT_EQ(core.analysisMeta->analysisType, 16);
    EXPECT_EQ(std::string(core.analysisMeta->resultFile.CStr()), At("job/g_STEP_007.e"));

    // A run that writes no results ends in 101, however old results lay there.
    unsetenv("FAKE_TOUCH");
    try {
        Run(true);
        ADD_FAILURE() << "no results must not pass";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
        EXPECT_EQ(std::string(error.detail.CStr()), At("job/g_STEP_007.e"));
    }
}

// No Sierra deck is written here: a run without a Python script to write it
// would start the solver on an empty deck and lose a deck the user left
// under that name. It is refused before anything is touched, saying why; a
// run whose script writes the deck keeps a deck already there until the
// script writes it anew.
TEST_F(SierraRun, ARunWithNothingToWriteItsDeckIsRefusedBeforeAnyFileIsTouched)
{
    const std::string deck = "begin sierra user_deck\n  database name = g.e\nend\n";
    WriteTextFile(At("job/g.i"), deck);
    WriteTextFile(At("job/g.e"), "earlier results");
    const auto names = [this] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(At("job")))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    const int elements = core.femModel->elems.Count();
    const ZTools::AnalysisMeta* meta = core.analysisMeta.get();
    options.python_script = String();
    options.element_flags |= ZTools::SierraOutOptions::COHESIVE_ELEMS;
    for (const bool stepRun : {false, true}) {
        SCOPED_TRACE(stepRun ? "step run" : "run");
        try {
            Run(stepRun);
            ADD_FAILURE() << "a run without a deck writer must be refused";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 141);
            const std::string detail = error.detail.CStr();
            EXPECT_NE(detail.find("no Sierra input deck is written here"), std::string::npos) << detail;
            EXPECT_NE(detail.find(stepRun ? "g_STEP_007.i" : "g.i"), std::string::npos) << detail;
        }
        EXPECT_EQ(names(), before);
        EXPECT_EQ(ReadTextFile(At("job/g.i")), deck);
        EXPECT_EQ(ReadTextFile(At("job/g.e")), "earlier results");
        EXPECT_EQ(core.femModel->elems.Count(), elements) << "the model is as it was";
        EXPECT_EQ(flags, 0x1);
        EXPECT_EQ(core.analysisMeta.get(), meta);
    }

    options.python_script = At("job/other.py").c_str();
    options.element_flags = 1;
    setenv("FAKE_TOUCH", At("job/g.e").c_str(), 1);
    EXPECT_EQ(Run(false), nullptr);
    EXPECT_EQ(ReadTextFile(At("job/g.i")), deck) << "the user's deck, which the script did not write, is kept";
    EXPECT_TRUE(Exists("job/sierra.args")) << "the solver ran";
}

// Writing the files only: the files are there, no solver ran, and the record
// names no results file until there is one.
TEST_F(SierraRun, FileOnlyRunNamesNoResults)
{
    options.only_write_files = true;
    EXPECT_EQ(Run(false), nullptr);
    EXPECT_TRUE(Exists("job/g.i"));
    EXPECT_TRUE(Exists("job/g.zdb"));
    EXPECT_FALSE(Exists("job/sierra.args"));
    EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/g.i"));
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty());
    EXPECT_EQ(flags & 0x1, 0);
}

TEST_F(SierraRun, OnlyAnInputFileGlobalModelMakesAMergingRun)
{
    struct Row {
        const char* global;
        const char* results;
    };
    const Row rows[] = {{"job/G.i", "job/g_full.e"}, {"job/G.I", "job/g_full.e"}, {"job/G.fi", "job/g.e"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.global);
        WriteTextFile(At(row.global), "begin sierra\nend\n");
        setenv("FAKE_TOUCH", At(row.results).c_str(), 1);
        options.command = String();
        EXPECT_EQ(Run(false, At(row.global)), nullptr);
        EXPECT_EQ(std::string(core.analysisMeta->resultFile.CStr()), At(row.results));
        EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/g.i"));
    }
}

TEST_F(SierraRun, MergeNumbersAddedBoundaryConditionsFromZero)
{
    ZTools::FemModel global(*core.femModel);
    global.attrs.SetStringList("/:GROUND", {":/proc:PROCEDURE"});
    global.attrs.SetStringList("/proc:PROCEDURE", {":/proc/reg:REGION", "end"});
    global.attrs.SetStringList("/proc/reg:REGION", {"use model", "end"});
    ZTools::FemModel local(*core.femModel);
    local.attrs.SetStringList("/:GROUND", {":/proc:PROCEDURE"});
    local.attrs.SetStringList("/proc:PROCEDURE", {":/proc/reg:REGION", "end"});
    local.attrs.SetStringList("/proc/reg:REGION", {":/proc/reg/bc_4:BOUND_COND", "end"});
    local.attrs.SetStringList("/proc/reg/bc_4:BOUND_COND", {"fixed displacement", "node set = FIXED"});
    // A key the tree names but the model lacks reads as an empty block.
    local.attrs.SetStringList("/proc/reg/bc_9:BOUND_COND", {"pressure"});

    ZTools::Dict<String, int> numbers;
    EXPECT_EQ(OpenSierra::CollectBcNumbers(local, numbers), 9);
    ZTools::Dict<String, int> globalNumbers;
    EXPECT_EQ(OpenSierra::CollectBcNumbers(global, globalNumbers), -1);

    options.connection_type = 0;
    std::unique_ptr<ZTools::FemModel> merged = wrapper.MergeModels(&local, &global, options, core);
    ASSERT_NE(merged, nullptr);
    ASSERT_TRUE(merged->attrs.Has("/proc/reg/bc_0:BOUND_COND"));
    EXPECT_EQ(merged->attrs.GetStringList("/proc/reg/bc_0:BOUND_COND").Count(), 2);
    ASSERT_TRUE(merged->attrs.Has("/proc/reg/bc_1:BOUND_COND"));
    const List<String>& region = merged->attrs.GetStringList("/proc/reg:REGION");
    ASSERT_EQ(region.Count(), 4);
    EXPECT_STREQ(region[1].CStr(), ":/proc/reg/bc_0:BOUND_COND");
    EXPECT_STREQ(region[2].CStr(), ":/proc/reg/bc_1:BOUND_COND");
    EXPECT_STREQ(region[3].CStr(), "end");

    // Without any input tree nothing is read that is not there (the first
    // merge used its global model up).
    ZTools::FemModel bare(*core.femModel);
    ZTools::FemModel bareGlobal(*core.femModel);
    EXPECT_NE(wrapper.MergeModels(&bare, &bareGlobal, options, core), nullptr);
}

TEST_F(SierraRun, RecordingDefaultsAndFlags)
{
    const std::string plain = Recorded(wrapper, options);
    EXPECT_EQ(plain.find("flags"), std::string::npos) << plain;
    EXPECT_NE(plain.find("num_procs=1"), std::string::npos) << plain;
    options.element_flags = ZTools::SierraOutOptions::STRONG_OBJ | ZTools::SierraOutOptions::COHESIVE_ELEMS;
    const std::string flagged = Recorded(wrapper, options);
    EXPECT_NE(flagged.find("flags=[NO_COMPOSITE_TETS,STRONG_OBJ,COHESIVE_ELEMS,NO_EXTRAPOLATE_STRESS"),
              std::string::npos)
        << flagged;
}

TEST_F(SierraRun, StubsReportToStandardError)
{
    std::istringstream in;
    ZCore::TarmekWrapper tarmek;
    testing::internal::CaptureStderr();
    EXPECT_EQ(wrapper.ReadMeshOnly("x.i", in), nullptr);
    EXPECT_EQ(tarmek.ReadMeshOnly("x.h5", in), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Sierra ReadModelMeshOnly Stub\nTarmek ReadModelMeshOnly Stub\n");
}

class TarmekRun : public FakeSolverTest {
protected:
    void SetUp() override
    {
        FakeSolverTest::SetUp();
        CoreTest::PutBlock(core);
        options.executable = "tarmek";
        inJob.emplace(At("job"));
    }
    void TearDown() override
    {
        inJob.reset();
        FakeSolverTest::TearDown();
    }
    std::optional<WorkingDirectory> inJob;
    std::unique_ptr<ZTools::FemResults> Run(bool stepRun, const std::string& global = "")
    {
        return wrapper.RunAnalysis(At("job/part.h5").c_str(), global.c_str(), options, stepRun, 7, String(),
                                   String(), core.femModel.get(), &flags, core, 0);
    }
    ZCore::Z3DCore core;
    ZCore::TarmekWrapper wrapper;
    ZTools::TarmekOutOptions options;
    int flags = 0x1;
};

TEST_F(TarmekRun, StepRunNamesItsFilesAfterTheStep)
{
    EXPECT_EQ(Run(true), nullptr);
    EXPECT_TRUE(Exists("job/part_STEP_007.zdb"));
    EXPECT_TRUE(Exists("job/part_STEP_007.txt"));
    EXPECT_TRUE(Exists("job/tarmek.args")) << "tarmek runs in the working directory";
    EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/part_STEP_007.in.h5"));
    EXPECT_EQ(std::string(core.analysisMeta->resultFile.CStr()), At("job/part_STEP_007.out.h5m"));
    EXPECT_EQ(flags & 0x1, 0);
    EXPECT_FALSE(options.command.IsEmpty()) << "the composed command is kept for the next run";
}

TEST_F(TarmekRun, FileOnlyRunGivesEmptyResultsAndNeverMerges)
{
    WriteTextFile(At("job/x.in.h5"), "");
    options.only_write_files = true;
    options.connection_type = 0;
    std::unique_ptr<ZTools::FemResults> results = Run(false, At("job/x.in.h5"));
    ASSERT_NE(results, nullptr);
    EXPECT_FALSE(results->HasType(ZTools::FemResults::Displacement, 0));
    EXPECT_TRUE(Exists("job/part.zdb"));
    EXPECT_TRUE(Exists("job/part.txt"));
    EXPECT_FALSE(Exists("job/tarmek.args"));
    EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/part.in.h5"));
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty()) << "no results exist until the solver runs";
    EXPECT_EQ(flags & 0x1, 0);
}

} // namespace
