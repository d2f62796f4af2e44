// Step numbers that name no step of the growth data are refused at their
// statement; the tables would be written empty or with zeros.
#include "command/CrackGrowthCommands.h"
#include "command/FatigueDataCommands.h"
#include "command/SifWriteCommands.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using ZTools::FrontPoint;

TEST(StepRanges, AStepTheGrowthDataLacksIsRefusedNamingItsParameter)
{
    TempDirectory dir;
    BatchEngine<> engine(dir / "playback.log");
    // The four commands run on the engine's one core, so the growth data set up below serves them
    // all.
    engine.Add<PCmdWriteSif>("WriteSif");
    engine.Add<PCmdIntegrateStep>("IntegrateStep");
    engine.Add<PCmdCheckGrowthStatus>("CheckGrowthStatus");
    engine.Add<PCmdWriteGrowthRateFile>("WriteGrowthRateFile");
    // One crack step, one front of two points, SIFs of one load step.
    engine.core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    // The arguments are the last indices wanted, so (0, 0, 1) makes step 0 and front 0 with points
    // 0 and 1.
    engine.core.growthData->EnsureStepFrontPoint(0, 0, 1);
    for (FrontPoint& point : engine.core.growthData->steps[0].fronts[0].points) {
        // One entry per point makes the single load step that the refusals count. Its first value,
        // 10, is what the accepted tables are searched for.
        point.Ks.Append(ZTools::Trivex(10.0, 1.0, 0.5));
        point.presence |= FrontPoint::HAS_KS | FrontPoint::HAS_COORD;
    }
    // A refusal now arrives as a PlaybackFailed exception instead of ending the process, so all
    // rows can run in one test without a child.
    ZclPlayback::Current()->exitOnError = false;
    // load_step counts from 1 and the crack steps from 0. Where the message offers -1 it stands
    // for the last step; IntegrateStep does not offer it. Each '@' is replaced by the path of the
    // table.
    const struct {
        const char* statement;
        const char* refusal;   // the message line; empty: the table is written
    } cases[] = {
        {"WriteSif(file_name='@', load_step=0)", "    load_step=0: load_step takes a whole number of 1 or more"},
        {"WriteSif(file_name='@', load_step=2)",
         "    load_step=2: the results have 1 load step; load_step takes 1"},
        {"WriteSif(file_name='@', crack_step=5)",
         "    crack_step=5: the model has 1 crack step; crack_step takes 0 (or -1 for the last)"},
        {"WriteSif(file_name='@', crack_step=-2)",
         "    crack_step=-2: the model has 1 crack step; crack_step takes 0 (or -1 for the last)"},
        {"IntegrateStep(step=99)", "    step=99: the model has 1 crack step; step takes 0"},
        // A lookup past the history's steps, which named a source file.
        {"CheckGrowthStatus(step=-3)", "    step=-3: the model has 1 crack step; step takes 0 (or -1 for the last)"},
        {"WriteGrowthRateFile(file_name='@', step=2)",
         "    step=2: the model has 1 crack step; step takes 0 (or -1 for the last)"},
        {"WriteSif(file_name='@', crack_step=0, load_step=1, flags=[KI])", ""},
        {"WriteSif(file_name='@', crack_step=-1, flags=[KI])", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Each row starts without a table, so the file checks below speak for that row alone.
        std::filesystem::remove(dir / "t.sif");
        // Ended by GetCapturedStderr below; gtest allows one capture at a time.
        testing::internal::CaptureStderr();
        try {
            std::string statement = c.statement;
            if (const std::size_t at = statement.find('@'); at != std::string::npos)
                statement.replace(at, 1, dir / "t.sif");
            engine.Play(statement + "\n");
            // Reached only when Play did not throw, so a row that expects a refusal fails here.
            EXPECT_STREQ(c.refusal, "") << "accepted";
            EXPECT_NE(ReadTextFile(dir / "t.sif").find("10"), std::string::npos) << ReadTextFile(dir / "t.sif");
        } catch (const ZclPlayback::PlaybackFailed& failure) {
            EXPECT_EQ(failure.code, 3);
            ASSERT_GE(failure.lines.Count(), 2);
            EXPECT_STREQ(failure.lines[1], c.refusal);
            EXPECT_FALSE(std::filesystem::exists(dir / "t.sif"));
        }
        testing::internal::GetCapturedStderr();
    }
}

} // namespace
