// The growth and fatigue data writers on a hand-made growth history.
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "solvers/wrappers/CoreExceptions.h"

#include "core/tests/TextLines.h"
#include "core/tests/ParisGrowth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZCoreTest::TextLines;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::Trivex;

// One crack step of one front of three points along x with a kink angle,
// an extension, K and local axes e1 = y, e2 = z, e3 = x.
void PutHandMadeStep(Z3DCore& core)
{
    // Replaces whatever history the core had, so the step and front filled below are both number
    // 0.
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    core.growthData->AppendStep(ZTools::String());
    core.growthData->steps[0].fronts.AppendDefault();
    const double angles[] = {0.0, 0.5, -0.25};
    for (int j = 0; j < 3; ++j) {
        FrontPoint point;
        // The flags declare the six fields filled below; a field added to the points needs its
        // flag here as well.
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KS |
                         FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
        // Divided as a double: the positions are 0, 0.5 and 1, where integer division would give
        // 0, 0 and 1.
        point.NPos = j / 2.0;
        point.Coord = Trivex(j, 0.0, 0.0);
        point.Axes[0] = Trivex(0, 1, 0);
        point.Axes[1] = Trivex(0, 0, 1);
        point.Axes[2] = Trivex(1, 0, 0);
        point.KAng = angles[j];
        point.Ext = 0.1 * (j + 1);
        point.Ks.Append(Trivex(10.0 * (j + 1), 0.0, 0.0));
        core.growthData->steps[0].fronts[0].points.Append(point);
    }
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    core.growthData->SetLoadStepMap(0, map);
}

std::vector<std::vector<double>> Rows(const std::vector<std::string>& lines, char separator)
{
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        rows.emplace_back();
        std::istringstream in(lines[i]);
        for (std::string field; std::getline(in, field, separator);)
            rows.back().push_back(std::stod(field));
    }
    return rows;
}

// Checks the column groups, separators and point order of the growth parameter table, then the
// warnings for steps and fronts the history lacks.
TEST(GrowthParamsWriter, GroupsRepeatThePositionAndFollowTheFlags)
{
    TempDirectory dir;
    Z3DCore core;
    PutHandMadeStep(core);
    const std::string path = dir / "params.txt";
    using F = Z3DCore::WriteSifFlags;
    // The flags mix layout and content: SIF_TAB picks the separator, while SIF_ANGLE and SIF_EXT
    // each add a group that starts with its own NPos column.
    core.WriteGrowthParams(path.c_str(), 0, 0, List<F>{Z3DCore::SIF_TAB, Z3DCore::SIF_ANGLE, Z3DCore::SIF_EXT});
    std::vector<std::string> lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NPos\tAngle\tNPos\tExtension");
    // Row 1 is the middle point: position 1 / 2 = 0.5, kink 0.5, then the position again and the
    // extension 0.1 * 2 = 0.2.
    EXPECT_EQ(Rows(lines, '\t')[1], (std::vector<double>{0.5, 0.5, 0.5, 0.2}));

    // The propagation direction: e1 at kink 0, turned towards e2 by the kink.
    core.WriteGrowthParams(path.c_str(), 0, 0, List<F>{Z3DCore::SIF_COMMA, Z3DCore::SIF_DIR});
    lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NPos,Prop-x,Prop-y,Prop-z");
    const auto dir0 = Rows(lines, ',');
    EXPECT_EQ(dir0[0], (std::vector<double>{0.0, 0.0, 1.0, 0.0}));
    // Columns 2 and 3 are the y and z parts. With e1 = y and e2 = z, a kink of 0.5 gives (0, cos
    // 0.5, sin 0.5), about (0, 0.8776, 0.4794).
    EXPECT_NEAR(dir0[1][2], std::cos(0.5), 1e-6);
    EXPECT_NEAR(dir0[1][3], std::sin(0.5), 1e-6);

    // REVERSE: last point first, positions counted from the other end.
    core.WriteGrowthParams(path.c_str(), -1, 0, List<F>{Z3DCore::SIF_ANGLE, Z3DCore::SIF_REVERSE});
    lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NPos Angle");
    // Step -1 is the last step, here the only one. The last point, with kink -0.25 at position 1,
    // comes first at 1 - 1 = 0; the first point ends up in row 2 at position 1.
    EXPECT_EQ(Rows(lines, ' ')[0], (std::vector<double>{0.0, -0.25}));
    EXPECT_EQ(Rows(lines, ' ')[2], (std::vector<double>{1.0, 0.0}));

    struct Case {
        const char* name;
        int step;
        int front;
        const char* warning;
    };
    // The history has one step with one front, so index 1 is just past the end for both, and -2
    // lies one before -1, the last step counted from the end.
    const Case cases[] = {
        {"step past the end", 1, 0, "WARNING Step 1 exceeds number of steps"},
        {"front past the end", 0, 1, "WARNING No front 1 in step 0"},
        {"step before the start", -2, 0, "WARNING No front 0 in step -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture per case, so that the messages compared below belong to this call alone.
        ZTools::WarningCapture warnings;
        core.WriteGrowthParams(path.c_str(), c.step, c.front, List<F>{Z3DCore::SIF_ANGLE});
        // The file still held the reversed table when the first case ran; a refused call leaves it
        // empty and not with old rows.
        EXPECT_EQ(ReadTextFile(path), "");
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{c.warning});
    }
}

// Runs the writer on a schedule of one event, first with an event id the schedule lacks, then with
// the id the schedule itself reports.
TEST(GrowthDataWriter, ColumnsFollowTheTableAndAMissingEventWritesNothing)
{
    TempDirectory dir;
    Z3DCore core;
    PutHandMadeStep(core);
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    auto event = std::make_unique<ZTools::SimpleCyclic>();
    event->repeatCount = 1;
    event->r = 0.1;
    // The event takes its maximum from load step 1 with a factor of 1.0 on K, so the Kmax expected
    // below is the stored K itself.
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    // The schedule owns the event from here on, and `params` then owns the schedule; neither local
    // pointer can be used after its move.
    schedule->AddEvent(std::move(event));
    params.loadSchedule = std::move(schedule);

    const std::string path = dir / "growth.txt";
    using G = Z3DCore::WriteGrowthFlags;
    {
        ZTools::WarningCapture warnings;
        // The step and front exist, so the event id 7 is the one thing left to refuse.
        core.WriteGrowthData(path.c_str(), 0, 0, 7, List<G>{Z3DCore::GD_KMAX}, params);
        EXPECT_EQ(ReadTextFile(path), "");
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING No event 7 in list"});
    }

    // The writer is given an event by id, the first member of each pair listed here, and not by
    // its place in the list.
    const auto events = static_cast<ZTools::FatigueLoadSchedule&>(*params.loadSchedule).ListEvents();
    ASSERT_EQ(events.Count(), 1);
    core.WriteGrowthData(path.c_str(), 0, 0, events[0].first, List<G>{Z3DCore::GD_KMAX, Z3DCore::GD_R}, params);
    const std::vector<std::string> lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    // GD_KMAX spreads over three columns, one per mode, which puts R in column 4. Without a
    // separator flag the fields are parted by blanks.
    EXPECT_EQ(lines[0], "NCoord Kmax_I Kmax_II Kmax_III R");
    const auto rows = Rows(lines, ' ');
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(rows[j][0], j / 2.0);
        // Kmax_I follows the hand-made K of 10, 20 and 30.
        EXPECT_NEAR(rows[j][1], 10.0 * (j + 1), 1e-9);
        EXPECT_NEAR(rows[j][4], 0.1, 1e-9);
    }
}

// A through crack grown three times: fronts of five points along z at
// x = 1, 1.1, 1.2, 1.3, each point with K = 100 sqrt(pi a) in load step 1;
// Paris growth under one endless cycle of load step 1 at R = 0.1.
void PutThreeGrowthSteps(Z3DCore& core, ZTools::GrowthParams& params)
{
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    for (int i = 0; i < 4; ++i) {
        // Four fronts at a = 1, 1.1, 1.2 and 1.3 mean three growth steps between them.
        const double a = 1.0 + 0.1 * i;
        core.growthData->AppendStep(ZTools::String());
        // Index -1 is the last item, here the step just appended.
        core.growthData->steps[-1].fronts.AppendDefault();
        for (int j = 0; j < 5; ++j) {
            FrontPoint point;
            // No kink angle or extension is given: the growth between fronts shows in the
            // coordinates alone.
            point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NPOS | FrontPoint::HAS_KS;
            point.Coord = Trivex(a, 0.0, j);
            point.NPos = j / 4.0;
            // std::acos(-1.0) is pi. K is the same at the five points of a front and rises from
            // about 177.2 at a = 1 to about 202.1 at a = 1.3.
            point.Ks.Append(Trivex(100.0 * std::sqrt(std::acos(-1.0) * a), 0.0, 0.0));
            core.growthData->steps[-1].fronts[-1].points.Append(point);
        }
    }
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    core.growthData->SetLoadStepMap(0, map);
    std::unique_ptr<ZTools::GrowthParams> paris = CoreTest::ParisGrowth();
    // Both casts rely on ParisGrowth giving a FatigueLoadSchedule whose first event is a
    // SimpleCyclic. A static_cast checks nothing at run time, so a change there must be followed
    // here.
    auto& schedule = static_cast<ZTools::FatigueLoadSchedule&>(*paris->loadSchedule);
    // Set before the assignment below, so that `params` receives the schedule with this ratio;
    // Kmin is then a tenth of Kmax.
    static_cast<ZTools::SimpleCyclic&>(*schedule.root->children[0]).r = 0.1;
    params = *paris;
}

// With neither crack data nor growth data in the core, each writer must throw its error code
// before it creates the file.
TEST(GrowthWriters, MissingDataIsRefusedBeforeTheFileIsWritten)
{
    TempDirectory dir;
    Z3DCore core;
    const std::string path = dir / "out.txt";
    struct Case {
        const char* name;
        std::function<void()> write;
        int code;
    };
    const Case cases[] = {
        {"crack data without results", [&] { core.WriteCrackData(path.c_str()); }, 145},
        {"growth parameters without SIFs",
         [&] { core.WriteGrowthParams(path.c_str(), 0, 0, List<Z3DCore::WriteSifFlags>()); }, 192},
        {"fatigue data without SIFs",
         [&] {
             core.WriteFatigueData(path.c_str(), List<Z3DCore::WriteFatigueFlags>(), 0, 0, 0, ZTools::GrowthParams(),
                                   ZTools::SifPathParams());
         },
         192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.write();
            // FAIL leaves the test function, so a writer that returns normally also ends the run
            // of the remaining cases.
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, c.code);
        }
        // The cases share one path, so a file left by one of them would fail the later ones as
        // well.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// With FAT_CYCLES and no flag for the form of the table, the table by crack step is written.
TEST(FatigueWriter, CyclesAloneWriteTheStepFormWithTabs)
{
    TempDirectory dir;
    Z3DCore core;
    PutHandMadeStep(core);
    const std::string path = dir / "fatigue.txt";
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    // A schedule without events is enough here: the history has one crack step, so no growth has
    // to be counted.
    params.loadSchedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    core.WriteFatigueData(path.c_str(), List<Z3DCore::WriteFatigueFlags>{Z3DCore::FAT_CYCLES}, 0, 0, 0, params,
                          ZTools::SifPathParams());
    // Compared as raw text, which also fixes the tabs, the whole-number form of the zeros and the
    // newline at the end.
    EXPECT_EQ(ReadTextFile(path), "Crack_Step\tStep_Cycles\tTotal_Cycles\n0\t0\t0\n");
    // Without flags the earlier table is replaced by an empty file.
    core.WriteFatigueData(path.c_str(), List<Z3DCore::WriteFatigueFlags>(), 0, 0, 0, params,
                          ZTools::SifPathParams());
    EXPECT_EQ(ReadTextFile(path), "");
}

// Compares the life tables by crack step and by path with each other, then the K tables with the K
// put into the history.
TEST(FatigueWriter, LifeTablesEndOnTheHistorysTotalsAndKFollowsTheLoadModel)
{
    TempDirectory dir;
    Z3DCore core;
    ZTools::GrowthParams params;
    PutThreeGrowthSteps(core, params);
    const std::string path = dir / "fatigue.txt";
    using F = Z3DCore::WriteFatigueFlags;
    // Each call writes over the same file and hands back its lines, so a table must be kept in a
    // variable before the next one is asked for.
    auto table = [&](const List<F>& flags, int step, int point) {
        core.WriteFatigueData(path.c_str(), flags, step, 0, point, params, ZTools::SifPathParams());
        return TextLines(ReadTextFile(path));
    };

    const std::vector<std::string> steps = table({Z3DCore::FAT_CYCLES, Z3DCore::FAT_STEPS}, 0, 0);
    // A header and one row for each of the four fronts, the starting one included.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0], "Crack_Step\tStep_Cycles\tTotal_Cycles");
    const auto stepRows = Rows(steps, '\t');
    // The path through the fronts' middle points: one row per crack step,
    // the length grown so far, the cycles of the step that reached it.
    const std::vector<std::string> path3 = table({Z3DCore::FAT_CYCLES, Z3DCore::FAT_PATH}, 0, 0);
    ASSERT_EQ(path3.size(), 5u);
    EXPECT_EQ(path3[0], "Path_Len\tStep_Cycles\tTotal_Cycles");
    const auto pathRows = Rows(path3, '\t');
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The path is measured from the first front, so front i at x = 1 + 0.1 i has the length
        // 0.1 i: 0, 0.1, 0.2, 0.3.
        EXPECT_NEAR(pathRows[i][0], 0.1 * i, 1e-5);
        // Exact on purpose: both tables must print the same cycle counts, whatever length or step
        // stands beside them.
        EXPECT_EQ(pathRows[i][1], stepRows[i][1]);
        EXPECT_EQ(pathRows[i][2], stepRows[i][2]);
        // Row 0 is the starting front, which no growth step led to.
        if (i > 0) {
            EXPECT_GT(stepRows[i][1], 0.0);
        }
    }
    // The total in the last row is the sum of the three growth steps' cycles.
    EXPECT_EQ(stepRows[3][2], stepRows[1][1] + stepRows[2][1] + stepRows[3][1]);

    // K of the single load event at R = 0.1 along the first and last fronts.
    for (const int step : {0, -1}) {
        SCOPED_TRACE(step);
        // Step 0 has a = 1, and step -1, the last of the four, has a = 1.3, giving K of about
        // 177.2 and 202.1.
        const double k = 100.0 * std::sqrt(std::acos(-1.0) * (step == 0 ? 1.0 : 1.3));
        const std::vector<std::string> sifs = table({Z3DCore::FAT_SIFS, Z3DCore::FAT_KMAX, Z3DCore::FAT_KMIN,
                                                     Z3DCore::FAT_DK, Z3DCore::FAT_COMMA},
                                                    step, 0);
        ASSERT_EQ(sifs.size(), 6u);
        EXPECT_EQ(sifs[0], "NCoord,Kmax,Kmin,Krange");
        const auto rows = Rows(sifs, ',');
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE(j);
            EXPECT_NEAR(rows[j][0], j / 4.0, 1e-9);
            // With R = 0.1 the columns are k, 0.1 k and k - 0.1 k = 0.9 k; for the first front
            // about 177.2, 17.7 and 159.5.
            EXPECT_NEAR(rows[j][1], k, 1e-3);
            EXPECT_NEAR(rows[j][2], 0.1 * k, 1e-4);
            EXPECT_NEAR(rows[j][3], 0.9 * k, 1e-3);
        }
        // The sequence table is for one point, here index 2 of the front. A single event gives one
        // pair and no Load_Step column, unlike the two events tested further down.
        const std::vector<std::string> sequence = table({Z3DCore::FAT_SEQUENCE}, step, 2);
        ASSERT_EQ(sequence.size(), 2u);
        EXPECT_EQ(sequence[0], "Kmin\tKmax");
        const auto pair = Rows(sequence, '\t');
        EXPECT_NEAR(pair[0][0], 0.1 * k, 1e-4);
        EXPECT_NEAR(pair[0][1], k, 1e-3);
    }
}

// A surface crack: the fronts of the three growth steps bent into half
// circles of radius a = 1 ... 1.3 about the y axis, whose ends lie on the
// surface z = 0 at x = -a and a. The surface table gives 2a at each crack
// step beside the cycles that reached it, as the steps table counts them.
TEST(FatigueWriter, TheSurfaceTableGivesEachCrackStepsSurfaceLength)
{
    TempDirectory dir;
    Z3DCore core;
    ZTools::GrowthParams params;
    PutThreeGrowthSteps(core, params);
    for (int i = 0; i < 4; ++i) {
        const double a = 1.0 + 0.1 * i;
        // Taken by reference, so the new places go into the history itself; K and the positions
        // along the front stay as they were.
        auto& points = core.growthData->steps[i].fronts[0].points;
        for (int j = 0; j < points.Count(); ++j) {
            // Count() - 1 = 4 intervals put the five points at 0, 45, 90, 135 and 180 degrees, so
            // the first and last fall on the surface at x = a and x = -a.
            const double angle = std::acos(-1.0) * j / (points.Count() - 1);
            points[j].Coord = Trivex(a * std::cos(angle), 0.0, a * std::sin(angle));
        }
    }
    const std::string path = dir / "fatigue.txt";
    using F = Z3DCore::WriteFatigueFlags;
    auto table = [&](const List<F>& flags, int front) {
        core.WriteFatigueData(path.c_str(), flags, 0, front, 0, params, ZTools::SifPathParams());
        return TextLines(ReadTextFile(path));
    };
    // The table by crack step serves as the reference for the cycles; the surface table must
    // repeat its counts exactly.
    const auto stepRows = Rows(table({Z3DCore::FAT_CYCLES, Z3DCore::FAT_STEPS}, 0), '\t');
    ASSERT_EQ(stepRows.size(), 4u);
    // Each step has one front, so -1, the last front, must give the same table as 0.
    for (const int front : {0, -1}) {
        SCOPED_TRACE(front);
        // Cycles and time, one table after the other.
        const std::vector<std::string> lines =
            table({Z3DCore::FAT_CYCLES, Z3DCore::FAT_TIME, Z3DCore::FAT_SURFACE}, front);
        // Two tables of a header and four rows each, so the second header stands at index 5.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "Surface_Len\tStep_Cycles\tTotal_Cycles");
        EXPECT_EQ(lines[5], "Surface_Len\tStep_Time\tTotal_Time");
        // Cut to the first table, because Rows skips one header and would throw on the second.
        const auto rows = Rows(std::vector<std::string>(lines.begin(), lines.begin() + 5), '\t');
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // The distance between the front's two ends: 2, 2.2, 2.4 and 2.6.
            EXPECT_NEAR(rows[i][0], 2.0 * (1.0 + 0.1 * i), 1e-5);
            EXPECT_EQ(rows[i][1], stepRows[i][1]);
            EXPECT_EQ(rows[i][2], stepRows[i][2]);
        }
        // Keeps the equalities above from passing on columns of zeros.
        EXPECT_GT(rows[3][2], 0.0);
    }

    // A front the history does not have: refused with a warning, no table.
    ZTools::WarningCapture warnings;
    // Front 1 is past the end in each of the steps, and the file is left without a line.
    EXPECT_EQ(table({Z3DCore::FAT_CYCLES, Z3DCore::FAT_SURFACE}, 1), std::vector<std::string>{});
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING Surface length table not written: front 1 is missing, or has no end "
                                       "coordinates, in a crack step of the history"});
}

// One Kmax, Kmin and range per point fit a single event. With two events that table is refused,
// while the sequence table asked for in the same call is still written.
TEST(FatigueWriter, TheKRangeTableIsRefusedForAScheduleOfSeveralEvents)
{
    TempDirectory dir;
    Z3DCore core;
    ZTools::GrowthParams params;
    PutThreeGrowthSteps(core, params);
    auto& schedule = static_cast<ZTools::FatigueLoadSchedule&>(*params.loadSchedule);
    auto second = std::make_unique<ZTools::SimpleCyclic>();
    second->repeatCount = 10;
    second->r = 0.5;
    // The second event uses load step 1 again, with a factor of 2.0 on its K.
    second->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 2.0, 1.0, 0.0));
    // The reference leads into `params`, so the writer sees both events.
    schedule.AddEvent(std::move(second));
    const std::string path = dir / "fatigue.txt";
    ZTools::WarningCapture warnings;
    core.WriteFatigueData(path.c_str(), List<Z3DCore::WriteFatigueFlags>{Z3DCore::FAT_SIFS, Z3DCore::FAT_SEQUENCE},
                          0, 0, 1, params, ZTools::SifPathParams());
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING K range table not written: the load schedule has 2 load events, it "
                                       "needs one (WriteGrowthData writes the K of each event)"});
    // The load sequence of the point: one pair per event.
    const std::vector<std::string> lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Load_Step\tKmin\tKmax");
    // K on the front of crack step 0, where a = 1; about 177.2.
    const double k = 100.0 * std::sqrt(std::acos(-1.0));
    const auto rows = Rows(lines, '\t');
    EXPECT_EQ(rows[0][0], 1.0);
    EXPECT_NEAR(rows[0][1], 0.1 * k, 1e-4);
    EXPECT_NEAR(rows[0][2], k, 1e-3);
    // The Load_Step column numbers the events in the sequence: this one reads 2, although it takes
    // its K from load step 1.
    EXPECT_EQ(rows[1][0], 2.0);
    // Kmax is 2 k and R is 0.5, so Kmin comes to k: about 177.2 and 354.5.
    EXPECT_NEAR(rows[1][1], k, 1e-3);
    EXPECT_NEAR(rows[1][2], 2.0 * k, 1e-3);
}

} // namespace
