#include "solvers/wrappers/AbaqusWrapper.h"

#include "base/tests/TestFiles.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZTools::String;

class AbaqusRunSolver : public ::testing::Test {
protected:
    AbaqusRunSolver() : standIn(fs::path(dir.path) / "bin")
    {
        fs::create_directories(dir / "job");
        WriteTextFile(dir / "job/model.inp", "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n*ELEMENT, TYPE=T3D2\n1, 1, 2\n");
        WrapperTest::AbaqusStandIn::SetLog(dir / "calls.log");
    }
    /// The code and detail RunSolver fails with; none when it succeeds.
    std::optional<std::pair<int, std::string>> Failure(bool checkDat = true)
    {
        try {
            wrapper.RunSolver("abaqus job=model -interactive", String(), base.c_str(), false, false, String(),
                              checkDat, false);
        } catch (const ZCore::ExceptionBase& error) {
            return std::make_pair(error.code, std::string(error.detail.CStr()));
        }
        return std::nullopt;
    }

    TempDirectory dir;
    WrapperTest::AbaqusStandIn standIn;
    ZCore::AbaqusWrapper wrapper;
    std::string base = dir / "job/model";
};

TEST_F(AbaqusRunSolver, ListingDecidesTheOutcomeByItsFirstMarker)
{
    struct Row {
        const char* dat;
        std::optional<std::pair<int, std::string>> failure;
    };
    const Row rows[] = {
        {" step 1\n ***ERROR: missing material\n ANALYSIS COMPLETE\n", std::make_pair(202, "ABAQUS error; see .dat file")},
        {" THE ANALYSIS HAS BEEN COMPLETED\n analysis complete\n ***ERROR: after the end\n", std::nullopt},
        {" THE ANALYSIS HAS BEEN COMPLETED\n", std::make_pair(202, "ABAQUS analysis incomplete; see .dat file")},
        {"none", std::make_pair(202, "")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dat);
        WrapperTest::AbaqusStandIn::SetDat(row.dat);
        EXPECT_EQ(Failure(), row.failure);
    }
}

TEST_F(AbaqusRunSolver, ListingOfAnEarlierRunIsNeverReadAsThisRuns)
{
    WriteTextFile(base + ".dat", " ANALYSIS COMPLETE\n");
    WrapperTest::AbaqusStandIn::SetDat("none");
    EXPECT_EQ(Failure(), std::make_pair(202, std::string()));
    EXPECT_EQ(ReadTextFile(base + ".dat.old"), " ANALYSIS COMPLETE\n");
}

TEST_F(AbaqusRunSolver, RunsInTheDecksDirectoryAndKeepsTheCommandBesideIt)
{
    EXPECT_EQ(Failure(), std::nullopt);
    EXPECT_TRUE(fs::exists(base + ".dat"));
    EXPECT_EQ(ReadTextFile(base + ".txt"), "abaqus job=model -interactive\n");
    EXPECT_EQ(ReadTextFile(dir / "calls.log"), "['job=model', '-interactive']\n");
}

TEST_F(AbaqusRunSolver, FileOnlyWritesTheCommandAndStartsNothing)
{
    EXPECT_FALSE(wrapper.RunSolver("abaqus job=model -interactive -datacheck ", String(), (base + ".inp").c_str(),
                                   true, true, "msg", true, false));
    EXPECT_EQ(ReadTextFile(base + ".txt"), "abaqus job=model -interactive -datacheck \n");
    EXPECT_FALSE(fs::exists(dir / "calls.log"));
    EXPECT_FALSE(fs::exists(base + ".dat"));
}

TEST_F(AbaqusRunSolver, DeleteListNeverNamesTheListingOrTheDatabase)
{
    const char* const kept[] = {"model.odb", "model.ODB", "model_full.odb", "model.sta", "model.inp"};
    const char* const removed[] = {"model.msg", "model.MSG", "model_full.msg", "model_full.MSG"};
    for (const char* name : kept)
        if (!fs::exists(dir / ("job/" + std::string(name))))
            WriteTextFile(dir / ("job/" + std::string(name)), "x\n");
    for (const char* name : removed)
        WriteTextFile(dir / ("job/" + std::string(name)), "x\n");
    EXPECT_TRUE(wrapper.RunSolver("abaqus job=model", String(), base.c_str(), false, true, " dat, odb ,msg", true,
                                  false));
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(dir / ("job/" + std::string(name))));
    }
    EXPECT_TRUE(fs::exists(base + ".dat"));
    for (const char* name : removed) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(dir / ("job/" + std::string(name))));
    }
}

TEST(AbaqusDeletionList, FullJobsGetNoSecondFullForm)
{
    const ZTools::List<String> names = ZCore::AbaqusWrapper::DeletionList("run_full", " sta ,\tDAT,Odb, ,prt");
    const char* const expected[] = {"run_full.sta", "run_full.STA", "run_full.prt", "run_full.PRT"};
    ASSERT_EQ(names.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(names[i].CStr(), expected[i]);
}

} // namespace
