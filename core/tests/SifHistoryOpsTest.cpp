/*
 * Runs the SIF history commands of Z3DCore on small made-up crack histories and compares error
 * codes, session members and the exact text of the files written. Two builders supply the input:
 * History fills growthData, from which SifHistory, WriteSif, WriteSifPath and the DARWIN output
 * work, and HistoryPath fills sifPathData, from which WriteSifHistory makes its table. Their
 * numbers are chosen so that a value in an output line shows which step, point and K vector it
 * came from. Each test has a core of its own, so no session state passes between tests. Refusals
 * are checked together with what must survive them: the old file text or the members of the core.
 */
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/TextLines.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"
#include "records/LoadStepMap.h"
#include "records/SifCompParams.h"
#include "records/SifPath.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace SifHistoryOpsTests {
namespace {

using ZCore::Z3DCore;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::SifPath;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

List<Z3DCore::SifHistFlags> NoFlags()
{
    return List<Z3DCore::SifHistFlags>();
}

List<String> NoFiles()
{
    return List<String>();
}

/// A history of crack steps, each with one straight front of three points
/// along x at y = step, one load step, K = (10 (s + 1), 1, 0).
std::unique_ptr<ZTools::CrackGrowthData> History(int steps)
{
    // K_I alone tells the steps apart: 10, 20 and 30 for steps 0, 1 and 2. The expected lines of
    // many tests below rest on these numbers, so a change here has to be carried through all of
    // them.
    auto data = std::make_unique<ZTools::CrackGrowthData>();
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    for (int s = 0; s < steps; ++s) {
        data->AppendStep(String());
        data->steps[s].fronts.Append(ZTools::CrackFront());
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            // The presence bits, not the filled fields, say what a point has. A later test clears
            // HAS_KS alone, leaves Ks filled, and the point then counts as one without SIFs.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES;
            // The three points get 0, 0.5 and 1, so a path at the normalized position 0.5 lands
            // exactly on the middle point and its K values are those of that point.
            point.NPos = 0.5 * p;
            point.Coord = Trivex(p, s, 0.0);
            // The first axis points along +y, from this front straight towards the front of the
            // next step; the third runs along the front itself.
            point.Axes[0] = Trivex(0, 1, 0);
            point.Axes[1] = Trivex(0, 0, 1);
            point.Axes[2] = Trivex(1, 0, 0);
            point.Ks.Append(Trivex(10.0 * (s + 1), 1.0, 0.0));
            data->steps[s].fronts[0].points.Append(point);
        }
    }
    data->SetLoadStepMap(0, map);
    return data;
}

// The same request is made twice and only the last argument differs. An interactive caller gets no
// error and no path is computed yet; any other caller gets error 200. Neither call may leave a
// path or parameters in the core.
TEST(SifHistory, AnInteractiveRequestIsRecordedAndNeedsAnInteractiveCaller)
{
    Z3DCore core;
    // With growth data in place, the refusal below cannot be put down to a missing history.
    core.growthData = History(3);
    std::ostringstream* log = CoreTest::RecordInto(core);
    const List<Z3DCore::SifHistFlags> flags{Z3DCore::SIFHIST_INTERACTIVE};
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.SifHistory(flags, ZTools::SifHistParams(), "", NoFiles(), true); }), 0);
    EXPECT_FALSE(core.sifPathData);
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.SifHistory(flags, ZTools::SifHistParams(), "", NoFiles(), false); }), 200);
    EXPECT_NE(log->str().find("SifHistory(\n    flags=[INTERACTIVE]"), std::string::npos) << log->str();
    EXPECT_FALSE(core.sifPathData);
    EXPECT_FALSE(core.sifHistParams);
}

// A start point stored in the growth data file wins over the start type passed in the parameters.
// The file also becomes the session's growth data, and its three steps give three path entries.
TEST(SifHistory, TheGrowthDataFilesStartPointSetsThePathStart)
{
    TempDirectory dir;
    std::unique_ptr<ZTools::CrackGrowthData> history = History(3);
    // The start point is optional in the data, so its presence bit is set along with its value.
    history->presence |= ZTools::CrackGrowthData::HAS_START_POINT;
    history->startPoint = Trivex(1.0, -1.0, 0.0);
    const std::string file = dir / "history.fcg";
    {
        // The inner block ends the stream's life, which flushes and closes the file before
        // SifHistory reads it.
        std::ofstream out(file);
        history->WriteSection(out);
    }
    Z3DCore core;
    ZTools::SifHistParams params;
    // A type other than POINT is asked for, so that POINT in the result can only have come from
    // the file.
    params.start_type = ZTools::SifHistStartType::LENGTH;
    core.SifHistory(NoFlags(), params, file.c_str(), NoFiles(), false);
    ASSERT_TRUE(core.sifHistParams);
    EXPECT_EQ(core.sifHistParams->start_type, ZTools::SifHistStartType::POINT);
    EXPECT_EQ(core.sifHistParams->start_point, Trivex(1.0, -1.0, 0.0));
    ASSERT_TRUE(core.growthData);
    EXPECT_EQ(core.growthData->steps.Count(), 3);
    ASSERT_TRUE(core.sifPathData);
    EXPECT_EQ(core.sifPathData->entries.Count(), 3);
}

TEST(SifHistory, AGrowthDataFileThatFailsChangesNothing)
{
    TempDirectory dir;
    // The section is opened and then breaks off inside its first step, without a closing
    // parenthesis.
    WriteTextFile(dir / "bad.fcg", "CRACK_GROWTH_DATA\n(\nVERSION: 1\nSTEP:\n");
    struct Row {
        std::string file;
        int code;
    };
    // A file that does not exist gives 101, one that exists but cannot be parsed gives 140.
    for (const Row& row : {Row{dir / "none.fcg", 101}, Row{dir / "bad.fcg", 140}}) {
        SCOPED_TRACE(row.file);
        Z3DCore core;
        core.growthData = History(2);
        // Kept for comparison only; the core still owns the data. Comparing addresses shows that
        // the very same object stays in place, not merely one with equal content.
        const ZTools::CrackGrowthData* before = core.growthData.get();
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.SifHistory(NoFlags(), ZTools::SifHistParams(), row.file.c_str(), NoFiles(), false); }),
                  row.code);
        EXPECT_EQ(core.growthData.get(), before);
        EXPECT_FALSE(core.sifHistParams);
    }
}

// The step file is never created. Unlike a missing growth data file, which gives 101, a missing
// step file gives 140, and neither path nor parameters are stored.
TEST(SifHistory, AStepFileThatCannotBeReadIsAnError)
{
    TempDirectory dir;
    Z3DCore core;
    core.growthData = History(2);
    const List<String> files{String((dir / "step_1.sif").c_str())};
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.SifHistory(NoFlags(), ZTools::SifHistParams(), "", files, false); }),
              140);
    EXPECT_FALSE(core.sifPathData);
    EXPECT_FALSE(core.sifHistParams);
}

// One crack step yields one path entry, too few for a path, hence error 192. The old text must
// survive, so nothing may be written to the file before the entries are counted.
TEST(WriteSifPath, FewerThanTwoEntriesIsRefusedAndLeavesAnExistingFileAlone)
{
    TempDirectory dir;
    const std::string file = dir / "path.txt";
    WriteTextFile(file, "old\n");
    Z3DCore core;
    core.growthData = History(1);
    const List<Z3DCore::WriteSifPathFlags> flags{Z3DCore::PATH_KI};
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] {
                  core.WriteSifPath(file.c_str(), 1, -1, ZTools::SifPathParams(), flags, Units(), Units());
              }),
              192);
    EXPECT_EQ(ReadTextFile(file), "old\n");
}

// Without a length column the first field is left empty and each line starts with the separator,
// as in ",10,1". With PATH_A the length comes first and has no separator before it. Lengths run 0,
// 1, 2 because the fronts lie one unit apart.
TEST(WriteSifPath, ColumnsAfterTheFirstFollowTheSeparator)
{
    TempDirectory dir;
    Z3DCore core;
    core.growthData = History(3);
    struct Row {
        const char* name;
        List<Z3DCore::WriteSifPathFlags> flags;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"K columns only", {Z3DCore::PATH_COMMA, Z3DCore::PATH_KI, Z3DCore::PATH_KII},
         {",KI,KII", ",10,1", ",20,1", ",30,1"}},
        {"length and position", {Z3DCore::PATH_A, Z3DCore::PATH_TAB, Z3DCore::PATH_NCRD},
         {"Length\tNPos", "0\t0.5", "1\t0.5", "2\t0.5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rows write to the same name, and the comparison of all lines holds only if the
        // second write replaces the first.
        const std::string file = dir / "path.txt";
        core.WriteSifPath(file.c_str(), 1, -1, ZTools::SifPathParams(), row.flags, Units(), Units());
        EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file)), row.lines);
    }
}

/// A SIF history of three entries one unit apart along y, two K vectors each.
std::unique_ptr<SifPath> HistoryPath()
{
    auto path = std::make_unique<SifPath>();
    path->flags = SifPath::NORMALIZED_COORD | SifPath::CARTESIAN_COORD | SifPath::K_I | SifPath::K_II |
                  SifPath::K_III;
    path->has_start_length = true;
    // The length column starts here and grows by the distance between entries: 0.5, 1.5, 2.5.
    path->start_length = 0.5;
    for (int i = 0; i < 3; ++i) {
        SifPath::SifEntry entry;
        entry.coord = 0.5;
        entry.point = Trivex(1.0, i, 0.0);
        // The first K vector feeds the columns ending in _a, the second those ending in _b. Entry
        // 1 holds 11 and 21 as its K_I values, which gives the row "1.5,11,2,21,0.5".
        entry.k_values.Append(Trivex(10.0 + i, 2.0, 3.0));
        entry.k_values.Append(Trivex(20.0 + i, 4.0, 6.0));
        path->entries.Append(entry);
    }
    return path;
}

TEST(WriteSifHistory, WithoutAHistoryIsRefusedUnlessDarwinMayGoWithout)
{
    TempDirectory dir;
    const std::string file = dir / "hist.txt";
    using Flags = List<Z3DCore::WriteSifHistFlags>;
    // DARWIN with ONE_DOF needs a history just as the plain table does, so both rows end in 195.
    // DARWIN with ALL_NODES goes on without one, as a row of the DarwinOutput test shows.
    for (const Flags& flags : {Flags{}, Flags{Z3DCore::HIST_DARWIN, Z3DCore::HIST_ONE_DOF}}) {
        SCOPED_TRACE(flags.Count());
        WriteTextFile(file, "old\n");
        Z3DCore core;
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { core.WriteSifHistory(file.c_str(), 0, flags, ""); }), 195);
        EXPECT_EQ(ReadTextFile(file), "old\n");
    }
}

// The length and KI_a appear without being asked for; the other columns are added by their flags.
// No flag asks for KII_b, so it is absent although the entries hold a second vector.
TEST(WriteSifHistory, WritesTheTableWhereTheNameSays)
{
    TempDirectory dir;
    std::filesystem::create_directories(dir / "sub");
    Z3DCore core;
    core.sifPathData = HistoryPath();
    const std::string file = dir / "sub/hist.txt";
    core.WriteSifHistory(file.c_str(), 0,
                         {Z3DCore::HIST_COMMA, Z3DCore::HIST_KII, Z3DCore::HIST_KIb, Z3DCore::HIST_NORM_COORD}, "");
    EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file)),
              (std::vector<std::string>{"a,KI_a,KII_a,KI_b,norm_crd", "0.5,10,2,20,0.5", "1.5,11,2,21,0.5",
                                        "2.5,12,2,22,0.5"}));
    // A relative name is looked up in the working directory, where a writer that dropped the
    // directory part would have put the table.
    EXPECT_FALSE(std::filesystem::exists("hist.txt"));
}

// The KI_b column is requested, but with a single K vector per entry it is left out of the header
// rather than refused. HIST_NO_A drops the length, and without a separator flag the columns are
// parted by spaces.
TEST(WriteSifHistory, SecondKColumnsNeedTwoKVectors)
{
    TempDirectory dir;
    Z3DCore core;
    core.sifPathData = HistoryPath();
    for (SifPath::SifEntry& entry : core.sifPathData->entries)
        entry.k_values.RemoveLast();
    const std::string file = dir / "hist.txt";
    core.WriteSifHistory(file.c_str(), 0, {Z3DCore::HIST_NO_A, Z3DCore::HIST_KIb, Z3DCore::HIST_COORD}, "");
    EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file))[0], "KI_a Crd_x Crd_y Crd_z");
}


namespace DarwinOutput {

namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the names are sorted before they are compared.
// Listing everything also reveals a file that should not have been written.
std::vector<std::string> Entries(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// All four calls must give the same out.sif, whatever column or separator flags they carry. Point
// 1 of the second step, for example, reads "1 1 0 20 1 0 NULL": position (1, 1, 0), K (20, 1, 0)
// and no temperature.
TEST(DarwinOutput, TheSifWritersWriteTheSideFilesInsteadOfATable)
{
    struct Row {
        const char* name;
        bool history;
        std::function<void(Z3DCore&, const String&)> call;
        std::vector<std::string> files;
    };
    const Row rows[] = {
        {"WriteSif", false,
         [](Z3DCore& core, const String& file) {
             // WriteSif and WriteSifPath are given only the name out.sif and derive out.flaw from
             // it, whereas WriteSifHistory takes the geometry name as an argument.
             core.WriteSif(file, -1, 0, 1, -1, {Z3DCore::SIF_KI, Z3DCore::SIF_DARWIN}, ZTools::SifCompParams(),
                           Units(), Units());
         },
         {"out.flaw", "out.sif"}},
        {"WriteSifPath", false,
         [](Z3DCore& core, const String& file) {
             core.WriteSifPath(file, 1, -1, ZTools::SifPathParams(),
                               {Z3DCore::PATH_KI, Z3DCore::PATH_DARWIN, Z3DCore::PATH_ALL_NODES}, Units(), Units());
         },
         {"out.flaw", "out.sif"}},
        // Without a history and with ALL_NODES (the default) the DARWIN
        // output goes on; the geometry goes only to a name given.
        {"WriteSifHistory without geometry", false,
         [](Z3DCore& core, const String& file) {
             core.WriteSifHistory(file, 0, {Z3DCore::HIST_DARWIN, Z3DCore::HIST_ALL_NODES}, "");
         },
         {"out.sif"}},
        {"WriteSifHistory with geometry", true,
         [](Z3DCore& core, const String& file) {
             core.WriteSifHistory(file, 0, {Z3DCore::HIST_COMMA, Z3DCore::HIST_DARWIN, Z3DCore::HIST_ONE_DOF},
                                  (file.PathWithoutExtension() + ".flaw"));
         },
         {"out.flaw", "out.sif"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDirectory dir;
        Z3DCore core;
        core.growthData = History(2);
        // The stored path has three entries, yet the expected output has two steps: the DARWIN
        // lines come from growthData even when a path is present.
        if (row.history)
            core.sifPathData = HistoryPath();
        // The growth data is kept as text before the call and compared afterwards, since writing
        // must not alter it.
        const std::string before = [&] {
            std::ostringstream text;
            core.growthData->Write(text);
            return text.str();
        }();
        const std::string file = dir / "out.sif";
        row.call(core, file.c_str());
        EXPECT_EQ(Entries(dir.path), row.files);
        // Per crack step: its number, no cycles, its point count and one
        // service step, then every point's position, K and temperature.
        EXPECT_EQ(ZCoreTest::TextLines(ReadTextFile(file)),
                  (std::vector<std::string>{"1 NULL 3 1", "LOADSTEPS", "1", "0 0 0 10 1 0 NULL",
                                            "1 0 0 10 1 0 NULL", "2 0 0 10 1 0 NULL", "2 NULL 3 1", "LOADSTEPS",
                                            "1", "0 1 0 20 1 0 NULL", "1 1 0 20 1 0 NULL", "2 1 0 20 1 0 NULL"}));
        // No step database is recorded in this session's history.
        if (row.files.size() == 2) {
            EXPECT_EQ(ReadTextFile(dir / "out.flaw"), "0\n");
        }
        std::ostringstream after;
        core.growthData->Write(after);
        EXPECT_EQ(after.str(), before);
    }
}

// A step database is recorded under a directory that is never created, so the geometry cannot be
// made and error 101 follows. Both old files must survive, which means the database has to be
// looked for before either output is replaced.
TEST(DarwinOutput, AMissingStepDatabaseLeavesBothFilesAlone)
{
    TempDirectory dir;
    Z3DCore core;
    core.growthData = History(2);
    core.historySummary.Record(0, (dir / "gone/STEP_000.zdb").c_str(), 3, 0.0);
    const std::string kva = dir / "out.sif";
    const std::string flaw = dir / "out.flaw";
    WriteTextFile(kva, "old kva\n");
    WriteTextFile(flaw, "old flaw\n");
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] {
                  core.WriteSifPath(kva.c_str(), 1, -1, ZTools::SifPathParams(), {Z3DCore::PATH_DARWIN}, Units(),
                                    Units());
              }),
              101);
    EXPECT_EQ(ReadTextFile(kva), "old kva\n");
    EXPECT_EQ(ReadTextFile(flaw), "old flaw\n");
}

} // namespace DarwinOutput

TEST(WriteSifPath, AllNodesPairsThePointsOfEachStepWithTheNext)
{
    TempDirectory dir;
    Z3DCore core;
    core.growthData = History(3);
    std::ostringstream* log = CoreTest::RecordInto(core);
    const std::string file = dir / "pairs.txt";
    // The column flags and the path parameters play no part here.
    core.WriteSifPath(file.c_str(), 1, -1, ZTools::SifPathParams(),
                      {Z3DCore::PATH_COMMA, Z3DCore::PATH_KI, Z3DCore::PATH_ALL_NODES}, Units(), Units());
    EXPECT_NE(log->str().find("flags=[COMMA,KI,ALL_NODES]"), std::string::npos) << log->str();
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    ASSERT_FALSE(lines.empty());
    // Three steps make two pairs, one fewer than the steps counted.
    EXPECT_EQ(lines[0], "NUM_STEPS: 2");
    // Two pairing blocks, each of three points; every point of step s at
    // (p, s, 0) meets the next front straight ahead at (p, s + 1, 0).
    std::vector<std::string> steps;
    std::vector<std::string> next;
    for (const std::string& line : lines) {
        // rfind with position 0 can match only at the start of the line, so this tests for a
        // prefix.
        if (line.rfind("STEP: ", 0) == 0 || line.rfind("NUM_PTS: ", 0) == 0)
            steps.push_back(line);
        // The four leading blanks are cut off, leaving "COORD_i+1: 0 1 0" for the comparison.
        if (line.rfind("    COORD_i+1: ", 0) == 0 || line.rfind("    Ks_i+1: ", 0) == 0)
            next.push_back(line.substr(4));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"STEP: 0", "NUM_PTS: 3", "STEP: 1", "NUM_PTS: 3"}));
    EXPECT_EQ(next, (std::vector<std::string>{"COORD_i+1: 0 1 0", "Ks_i+1: 20 1 0", "COORD_i+1: 1 1 0",
                                              "Ks_i+1: 20 1 0", "COORD_i+1: 2 1 0", "Ks_i+1: 20 1 0",
                                              "COORD_i+1: 0 2 0", "Ks_i+1: 30 1 0", "COORD_i+1: 1 2 0",
                                              "Ks_i+1: 30 1 0", "COORD_i+1: 2 2 0", "Ks_i+1: 30 1 0"}));
}

// NUM_STEPS is the number of leading steps with SIFs less one: no such step gives -1, one gives 0.
// Counting stops at the first step that falls short, so complete steps after it do not add to the
// number.
TEST(WriteSifPath, AllNodesCountsOnlyTheLeadingStepsWithSifs)
{
    TempDirectory dir;
    const std::string file = dir / "pairs.txt";
    struct Row {
        const char* name;
        std::function<void(Z3DCore&)> prepare;
        const char* text;
    };
    const Row rows[] = {
        {"no crack-growth data", [](Z3DCore&) {}, "NUM_STEPS: -1\n"},
        {"first step without SIFs",
         [](Z3DCore& core) {
             core.growthData = History(3);
             // One point without SIFs is enough to rule out the whole step; steps 1 and 2 are
             // complete but come too late to count.
             core.growthData->steps[0].fronts[0].points[1].presence &= ~FrontPoint::HAS_KS;
         },
         "NUM_STEPS: -1\n"},
        {"one step with SIFs",
         [](Z3DCore& core) {
             core.growthData = History(3);
             // Two removals leave a single point on the front of step 1, which then no longer
             // counts. Step 0 remains alone, so there is nothing to pair.
             core.growthData->steps[1].fronts[0].points.RemoveLast();
             core.growthData->steps[1].fronts[0].points.RemoveLast();
         },
         "NUM_STEPS: 0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Z3DCore core;
        row.prepare(core);
        core.WriteSifPath(file.c_str(), 1, -1, ZTools::SifPathParams(), {Z3DCore::PATH_ALL_NODES}, Units(), Units());
        EXPECT_EQ(ReadTextFile(file), row.text);
    }
}

// The failure arises during pairing, after the steps have been counted, and the old text must
// still be there. The blocks therefore have to be complete before the file is opened for writing.
// The kind of exception is left open.
TEST(WriteSifPath, AllNodesWithAStepThatCannotBePairedLeavesTheFileAlone)
{
    TempDirectory dir;
    const std::string file = dir / "pairs.txt";
    WriteTextFile(file, "old\n");
    Z3DCore core;
    core.growthData = History(3);
    // Only the first front of a step is counted; the second, of one point,
    // cannot be paired.
    ZTools::CrackFront lone;
    lone.points.Append(core.growthData->steps[1].fronts[0].points[0]);
    // The first front keeps its three points, so step 1 still counts and the pairing does reach
    // the lone point.
    core.growthData->steps[1].fronts.Append(lone);
    EXPECT_ANY_THROW(core.WriteSifPath(file.c_str(), 1, -1, ZTools::SifPathParams(), {Z3DCore::PATH_ALL_NODES},
                                       Units(), Units()));
    EXPECT_EQ(ReadTextFile(file), "old\n");
}

} // namespace
} // namespace SifHistoryOpsTests
