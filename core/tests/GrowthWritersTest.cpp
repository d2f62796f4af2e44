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
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    core.growthData->AppendStep(ZTools::String());
    core.growthData->steps[0].fronts.AppendDefault();
    const double angles[] = {0.0, 0.5, -0.25};
    for (int j = 0; j < 3; ++j) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KS |
                         FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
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

TEST(GrowthParamsWriter, GroupsRepeatThePositionAndFollowTheFlags)
{
    TempDirectory dir;
    Z3DCore core;
    PutHandMadeStep(core);
    const std::string path = dir / "params.txt";
    using F = Z3DCore::WriteSifFlags;
    core.WriteGrowthParams(path.c_str(), 0, 0, List<F>{Z3DCore::SIF_TAB, Z3DCore::SIF_ANGLE, Z3DCore::SIF_EXT});
    std::vector<std::string> lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NPos\tAngle\tNPos\tExtension");
    EXPECT_EQ(Rows(lines, '\t')[1], (std::vector<double>{0.5, 0.5, 0.5, 0.2}));

    // The propagation direction: e1 at kink 0, turned towards e2 by the kink.
    core.WriteGrowthParams(path.c_str(), 0, 0, List<F>{Z3DCore::SIF_COMMA, Z3DCore::SIF_DIR});
    lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NPos,Prop-x,Prop-y,Prop-z");
    const auto dir0 = Rows(lines, ',');
    EXPECT_EQ(dir0[0], (std::vector<double>{0.0, 0.0, 1.0, 0.0}));
    EXPECT_NEAR(dir0[1][2], std::cos(0.5), 1e-6);
    EXPECT_NEAR(dir0[1][3], std::sin(0.5), 1e-6);

    // REVERSE: last point first, positions counted from the other end.
    core.WriteGrowthParams(path.c_str(), -1, 0, List<F>{Z3DCore::SIF_ANGLE, Z3DCore::SIF_REVERSE});
    lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NPos Angle");
    EXPECT_EQ(Rows(lines, ' ')[0], (std::vector<double>{0.0, -0.25}));
    EXPECT_EQ(Rows(lines, ' ')[2], (std::vector<double>{1.0, 0.0}));

    struct Case {
        const char* name;
        int step;
        int front;
        const char* warning;
    };
    const Case cases[] = {
        {"step past the end", 1, 0, "WARNING Step 1 exceeds number of steps"},
        {"front past the end", 0, 1, "WARNING No front 1 in step 0"},
        {"step before the start", -2, 0, "WARNING No front 0 in step -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZTools::WarningCapture warnings;
        core.WriteGrowthParams(path.c_str(), c.step, c.front, List<F>{Z3DCore::SIF_ANGLE});
        EXPECT_EQ(ReadTextFile(path), "");
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{c.warning});
    }
}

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
    event->kmax.items.Append(ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    schedule->AddEvent(std::move(event));
    params.loadSchedule = std::move(schedule);

    const std::string path = dir / "growth.txt";
    using G = Z3DCore::WriteGrowthFlags;
    {
        ZTools::WarningCapture warnings;
        core.WriteGrowthData(path.c_str(), 0, 0, 7, List<G>{Z3DCore::GD_KMAX}, params);
        EXPECT_EQ(ReadTextFile(path), "");
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING No event 7 in list"});
    }

    const auto events = static_cast<ZTools::FatigueLoadSchedule&>(*params.loadSchedule).ListEvents();
    ASSERT_EQ(events.Count(), 1);
    core.WriteGrowthData(path.c_str(), 0, 0, events[0].first, List<G>{Z3DCore::GD_KMAX, Z3DCore::GD_R}, params);
    const std::vector<std::string> lines = TextLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord Kmax_I Kmax_II Kmax_III R");
    const auto rows = Rows(lines, ' ');
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(rows[j][0], j / 2.0);
        EXPECT_NEAR(rows[j][1], 10.0 * (j + 1), 1e-9);
        EXPECT_NEAR(rows[j][4], 0.1, 1e-9);
    }
}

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
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, c.code);
        }
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(FatigueWriter, CyclesAloneWriteTheStepFormWithTabs)
{
    TempDirectory dir;
    Z3DCore core;
    PutHandMadeStep(core);
    const std::string path = dir / "fatigue.txt";
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    params.loadSchedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    core.WriteFatigueData(path.c_str(), List<Z3DCore::WriteFatigueFlags>{Z3DCore::FAT_CYCLES}, 0, 0, 0, params,
                          ZTools::SifPathParams());
    EXPECT_EQ(ReadTextFile(path), "Crack_Step\tStep_Cycles\tTotal_Cycles\n0\t0\t0\n");
    core.WriteFatigueData(path.c_str(), List<Z3DCore::WriteFatigueFlags>(), 0, 0, 0, params,
                          ZTools::SifPathParams());
    EXPECT_EQ(ReadTextFile(path), "");
}

} // namespace
