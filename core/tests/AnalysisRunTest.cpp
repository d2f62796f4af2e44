#include "core/tests/CoreTestFixtures.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemResults.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "solvers/wrappers/AbaqusWrapper.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZTools::String;

constexpr double kStrain = 0.002;

class AbaqusAnalysisRun : public ::testing::Test {
protected:
    AbaqusAnalysisRun() : standIn(fs::path(dir.path) / "bin")
    {
        CoreTest::PutBlock(core);
        core.modelType = 4;
        core.stateFlags = 0x1;
        fs::create_directories(dir / "run");
        options.executable = "abaqus";
        options.del_anal_files = false;
        WrapperTest::AbaqusStandIn::SetStrain(std::to_string(kStrain) + ",0,0");
        WrapperTest::AbaqusStandIn::SetLog(dir / "calls.log");
    }
    /// Whether the results hold u = (ε x, 0, 0) at every node of the block.
    void ExpectUniformStrain() const
    {
        ASSERT_TRUE(core.femResults);
        for (const auto entry : core.femModel->nodes) {
            const ZTools::Trivex u =
                core.femResults->VectorValue(entry.key, 0, ZTools::FemResults::ResultsType(0), {1, 0});
            ASSERT_NEAR(u.x, kStrain * entry.value.position.x, 1e-12) << "node " << entry.key;
            ASSERT_EQ(u.y, 0.0);
        }
    }
    std::string Calls() const { return fs::exists(dir / "calls.log") ? ReadTextFile(dir / "calls.log") : ""; }

    TempDirectory dir;
    WrapperTest::AbaqusStandIn standIn;
    ZCore::Z3DCore core;
    ZTools::AbaqusOutOptions options;
};

TEST_F(AbaqusAnalysisRun, RunsTheBlockAndReadsTheDisplacementsBack)
{
    const std::string base = dir / "run/model";
    WriteTextFile(base + ".dtp", "LOADSTEP 1\nDISPLACEMENT\n1 9 9 9\n");
    core.RunAnalysis(4, (base + ".inp").c_str(), options);

    for (const char* extension : {".inp", ".zdb", ".dat"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(fs::exists(base + extension));
    }
    EXPECT_TRUE(fs::exists(dir / "run/writeDtpFile.py"));
    EXPECT_EQ(ReadTextFile(base + ".txt"), "abaqus python writeDtpFile.py\n");
    EXPECT_EQ(Calls(), "['job=model', '-interactive', '-analysis']\n['python', 'writeDtpFile.py']\n");
    EXPECT_EQ(ReadTextFile(base + ".dtp.old"), "LOADSTEP 1\nDISPLACEMENT\n1 9 9 9\n");
    ExpectUniformStrain();
    EXPECT_EQ(core.stateFlags & 0x10, 0x10);
    EXPECT_EQ(core.stateFlags & 0x1, 0);
    ASSERT_TRUE(core.analysisMeta);
    EXPECT_EQ(core.analysisMeta->analysisType, 4);
    EXPECT_STREQ(core.analysisMeta->meshFile.CStr(), (base + ".inp").c_str());
    EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (base + ".dtp").c_str());
    EXPECT_STREQ(core.modelFileName.CStr(), "model.inp");
}

TEST_F(AbaqusAnalysisRun, FileOnlyRunWritesEverythingAndReadsNothing)
{
    const std::string base = dir / "run/model";
    options.only_write_files = true;
    core.RunAnalysis(4, (base + ".inp").c_str(), options);
    for (const char* extension : {".inp", ".zdb", ".txt"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(fs::exists(base + extension));
    }
    EXPECT_EQ(ReadTextFile(base + ".txt").rfind("\"abaqus\" job=model ", 0), 0u);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(core.femResults);
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty());
    EXPECT_EQ(core.stateFlags & 0x1, 0);
}

TEST_F(AbaqusAnalysisRun, GrowthStepRunsUnderTheStepNameEvenWhenFileOnlyIsSet)
{
    options.only_write_files = true;
    ZCore::AbaqusWrapper wrapper;
    const std::unique_ptr<ZTools::FemResults> results =
        wrapper.RunAnalysis((dir / "run/model.inp").c_str(), String(), options, true, 7, String(), String(),
                            core.femModel.get(), &core.stateFlags, core, 1);
    ASSERT_TRUE(results);
    for (const char* extension : {".inp", ".zdb", ".dat", ".dtp"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(fs::exists(dir / ("run/model_STEP_007" + std::string(extension))));
    }
    EXPECT_FALSE(options.only_write_files);
    EXPECT_EQ(Calls().rfind("['job=model_STEP_007', ", 0), 0u);
}

TEST_F(AbaqusAnalysisRun, JobNamesTheSolverLineCannotCarryAreRefusedBeforeAnythingRuns)
{
    const char* const names[] = {"it's", "say \"x\"", "two words", "line\nend", "$(touch canary)"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        try {
            core.RunAnalysis(4, (dir / ("run/" + std::string(name) + ".inp")).c_str(), options);
            ADD_FAILURE() << "accepted";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 101);
        }
    }
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(fs::exists(dir / "run/canary"));
    EXPECT_FALSE(fs::exists("canary"));
}

TEST_F(AbaqusAnalysisRun, ScriptPathsReadBackExactlyWhateverTheDirectoryHolds)
{
    // No backslash: the results reader takes one for a directory separator.
    const std::string folder = dir / "it's \"odd\" dir";
    fs::create_directories(folder);
    options.include_path = true;
    core.RunAnalysis(4, (folder + "/model.inp").c_str(), options);
    // The stand-in found the deck through the script's literals.
    ExpectUniformStrain();
    EXPECT_TRUE(fs::exists(folder + "/writeDtpFile.py"));
}

TEST_F(AbaqusAnalysisRun, UserScriptGetsTheDeckAsOneArgument)
{
    const std::string script = dir / "user.py";
    WriteTextFile(script, "import sys\nopen(sys.argv[0] + '.args', 'w').write(repr(sys.argv[1:]))\nsys.exit(1)\n");
    options.python_exe = "python3";
    options.python_script = script.c_str();
    options.command = "abaqus job=anything";
    const std::string deck = dir / "run/my model; $(touch canary).inp";
    core.RunAnalysis(4, deck.c_str(), options);
    EXPECT_EQ(ReadTextFile(script + ".args"), "['" + deck + "']");
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(core.femResults);
    EXPECT_FALSE(fs::exists(dir / "run/canary"));
}

TEST(CoreRunAnalysis, NeedsAnOpenModelAndAWrapper)
{
    ZCore::Z3DCore core;
    ZTools::AbaqusOutOptions options;
    struct Row {
        bool model;
        int type;
        int code;
    };
    for (const Row& row : {Row{false, 4, 144}, Row{true, 64, 141}, Row{true, 0, 141}}) {
        SCOPED_TRACE(row.type);
        if (row.model)
            CoreTest::PutBlock(core);
        try {
            core.RunAnalysis(row.type, "model.inp", options);
            ADD_FAILURE() << "ran";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, row.code);
        }
    }
}

class CoreReadResponse : public ::testing::Test {
protected:
    CoreReadResponse()
    {
        CoreTest::PutBlock(core);
        core.modelType = 4;
        core.femResults = std::make_unique<ZTools::FemResults>();
        previous = core.femResults.get();
    }
    int CodeOf(const std::string& name)
    {
        try {
            core.ReadResponse(name.c_str(), false);
        } catch (const ZCore::ExceptionBase& error) {
            return error.code;
        }
        return 0;
    }
    TempDirectory dir;
    ZCore::Z3DCore core;
    ZTools::FemResults* previous = nullptr;
};

TEST_F(CoreReadResponse, MissingFileLeavesTheResultsAlone)
{
    EXPECT_EQ(CodeOf(dir / "none.dtp"), 101);
    EXPECT_EQ(core.femResults.get(), previous);
}

TEST_F(CoreReadResponse, UnknownKindEmptiesTheResults)
{
    WriteTextFile(dir / "model.xyz", "DISPLACEMENT\n1 1 1 1\n");
    EXPECT_EQ(CodeOf(dir / "model.xyz"), 140);
    ASSERT_TRUE(core.femResults);
    EXPECT_NE(core.femResults.get(), previous);
    EXPECT_EQ(core.femResults->nodalTypes.Count(), 0);
}

TEST_F(CoreReadResponse, ReadsADtpFileAndNamesIt)
{
    WriteTextFile(dir / "model.DTP", "LOADSTEP 1\nDISPLACEMENT\n1 0.5 0 0\n");
    EXPECT_EQ(CodeOf(dir / "model.DTP"), 0);
    EXPECT_EQ(core.femResults->VectorValue(1, 0, ZTools::FemResults::ResultsType(0), {1, 0}).x, 0.5);
    EXPECT_EQ(core.stateFlags & 0x10, 0x10);
    EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (dir / "model.DTP").c_str());
}

TEST_F(CoreReadResponse, ContourIntegralsOfNothingWarn)
{
    WriteTextFile(dir / "model.dat", " no contour integrals here\n");
    ZTools::WarningCapture warnings;
    ZTools::List<ZTools::Trivex> points;
    ZTools::List<ZTools::List<double>> values;
    core.ReadCIData((dir / "model.dat").c_str(), points, values, false);
    const std::vector<std::string> messages = warnings.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "WARNING Failed to read CI data"), messages.end());
    EXPECT_TRUE(core.growthData);
}

} // namespace
