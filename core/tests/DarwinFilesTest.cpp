/*
 * Checks the two text outputs a core makes from its crack growth data: the table of SIFs per crack
 * step and the geometry file. FillSteps builds the in-memory history that both tests start from.
 * The first test writes the table to a string stream, while the fixture's test goes through
 * WriteDarwinFiles with real step databases and then compares the output directory's listing after
 * success and after failure.
 */
#include "core/Z3DCore.h"
#include "core/tests/TextLines.h"

#include "base/tests/TestFiles.h"

#include "records/CrackGrowthData.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ZCore::Z3DCore;
using ZTools::Trivex;

/// Three crack steps of three points with one SIF entry each; the steps'
/// cycle counts are 0, 1234567 and none.
void FillSteps(Z3DCore& core)
{
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    for (int j = 0; j < 3; ++j) {
        core.growthData->AppendStep("step");
        ZTools::CrackStep& step = core.growthData->steps[-1];
        if (j < 2) {
            // Without the presence bit the third step's count is not written as a number: its
            // header line reads "3 NULL 3 1".
            step.cycles = j == 0 ? 0 : 1234567;
            step.presence |= ZTools::CrackStep::HAS_CYCLES;
        }
        step.fronts.Append(ZTools::CrackFront());
        for (int p = 0; p < 3; ++p) {
            ZTools::FrontPoint point;
            point.Coord = Trivex(p, j, 0.5);
            point.Ks.Append(Trivex(2000.0 * (p + 1), 500.0, 0.0));
            // Only the first point carries a temperature, so the table must show 70 for it and
            // NULL for the other two.
            if (p == 0) {
                point.presence |= ZTools::FrontPoint::HAS_TEMP;
                point.Temp.Append(70.0);
            }
            step.fronts[0].points.Append(point);
        }
    }
}

TEST(DarwinKvaFile, StepLinesBlocksAndPsiScale)
{
    Z3DCore core;
    FillSteps(core);
    core.femUnits.FromString("INCH|PSI");
    std::ostringstream out;
    core.WriteKvaTables(out);
    const std::vector<std::string> lines = ZCoreTest::TextLines(out.str());
    // Each step takes six lines (header, LOADSTEPS, load step number, three points), so the
    // headers stand at 0, 6 and 12.
    ASSERT_EQ(lines.size(), 18u);
    const std::vector<std::string> firstStep(lines.begin(), lines.begin() + 6);
    // PSI units scale K by 1/1000: the second point's 2000 * 2 = 4000 is written as 4 and its 500
    // as 0.5.
    EXPECT_EQ(firstStep, (std::vector<std::string>{"1 0 3 1", "LOADSTEPS", "1", "0 0 0.5 2 0.5 0 70",
                                                   "1 0 0.5 4 0.5 0 NULL", "2 0 0.5 6 0.5 0 NULL"}));
    EXPECT_EQ(lines[6], "2 1.23457e+06 3 1");
    EXPECT_EQ(lines[12], "3 NULL 3 1");
    EXPECT_EQ(lines[13], "LOADSTEPS");
}

class DarwinFiles : public ::testing::Test {
protected:
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.path))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with fixed
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The writer finds the step databases by name in the working directory,
    // so they are written there: into the test's own.
    const ScratchDirectory work;
    const TempDirectory directory;
    std::vector<std::string> databases;
};

TEST_F(DarwinFiles, GeometryFileCountsTheHistoryAndNothingIsLeftBehind)
{
    Z3DCore core;
    FillSteps(core);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "darwin_" + std::to_string(getpid()) + "_STEP_00" + std::to_string(i) + ".zdb";
        std::ofstream(name) << "Z3D_V8.8\nFLAWSURF\n(\n)\n";
        databases.push_back(name);
        // The recorded path has a directory that is not created; the database must be found by its
        // bare file name.
        core.historySummary.Record(i, ("some/dir/" + name).c_str(), 3, 0.0);
    }
    const fs::path kva = directory / "table.kva";
    const fs::path flaw = directory / "table.flaw";
    core.WriteDarwinFiles("", "");
    EXPECT_TRUE(Entries().empty());

    core.WriteDarwinFiles(kva.c_str(), flaw.c_str());
    std::ifstream geometry(flaw);
    std::stringstream text;
    text << geometry.rdbuf();
    // The number of steps comes first, then the step numbers counted from 1.
    EXPECT_EQ(text.str(), "3\n1\n2\n3\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"table.flaw", "table.kva"}));

    // A step database that is gone: the error names it and the old files stay.
    fs::remove(databases[1]);
    try {
        core.WriteDarwinFiles(kva.c_str(), flaw.c_str());
        ADD_FAILURE() << "no error";
    } catch (const ZCore::BadFilename& error) {
        EXPECT_EQ(std::string(error.detail.CStr()), databases[1]);
    }
    // The exact listing also shows that the failed call left no extra file behind.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"table.flaw", "table.kva"}));
}

} // namespace
