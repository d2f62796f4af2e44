#include "command/tests/DataFlawTractCore.h"

#include "base/ExceptBase.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(FatigueDataCommands, EachCallsItsCoreOperationWithItsFlagCodes)
{
    TempDirectory dir;
    DataFlawTractEngine engine(dir / "playback.log");
    engine.Play("IntegrateStep()\nIntegrateStep(step=3)\n"
                "WriteFatigueData(file_name='f.txt', flags=[COMMA, CYCLES, KMAX, COMMA], step=2, front=1, point=4, "
                "start_front=2)\n"
                // flags were emptied after the statement
                "WriteFatigueData(file_name='g.txt')\n"
                "WriteGrowthData(file_name='d.txt', flags=[COMMA, KMAX, REVERSE], event=3)\n"
                "WriteGrowthData(file_name='e.txt', step=5, front=2)\n"
                "WriteGrowthRateFIle(file_name='r.txt', step=7)\n"
                "DebugDumpGrowthData(file_name='dump.txt', front=1, point=2)\n");
    EXPECT_EQ(engine.core.calls,
              (Calls{"IntegrateStep -1", "IntegrateStep 3", "WriteFatigueData f.txt|[2,3,10,2]|2|1|4|2",
                     "WriteFatigueData g.txt|[]|-1|0|0|0", "WriteGrowthData d.txt|-1|0|3|[4,8,16384]",
                     "WriteGrowthData e.txt|5|2|1|[]", "WriteGrowthRateFile r.txt|7",
                     "DebugDumpGrowthData dump.txt|-1|1|2"}));
}

TEST(FatigueDataCommands, GoldenLogBlocks)
{
    TempDirectory dir;
    {
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play("DebugDumpGrowthData(file_name='dump.txt')\nIntegrateStep(step=2)\n"
                    "WriteGrowthRateFIle(file_name='r.txt')\n"
                    "WriteGrowthData(file_name='d.txt', flags=[TAB], front=1)\n"
                    "WriteFatigueData(file_name='f.txt', flags=[SPACE], point=3)\n");
    }
    const std::string log = ReadTextFile(dir / "playback.log");
    // The dump leaves nothing, not even the empty line after a block.
    EXPECT_EQ(log.rfind("executing an IntegrateStep command\n\n"
                        "executing a WriteGrowthRateFIle command\n"
                        "    file_name  : r.txt\n",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("    step       : -1\n\n"
                       "executing a WriteGrowthLife command\n"
                       "    file_name  : d.txt\n"
                       "    step       : -1\n"
                       "    front      : 1\n"
                       "    event      : 1\n"
                       "    flags      : [TAB]\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("executing a WriteFatigueData command\n"
                       "    file_name  : f.txt\n"
                       "    flags      : [SPACE]\n"
                       "    step       : -1\n"
                       "    front      : 0\n"
                       "    point      : 3\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("DebugDump"), std::string::npos);
}

TEST(FatigueDataCommands, UnknownFlagWordsStopBeforeTheCore)
{
    struct Case {
        const char* name;
        int code;
    };
    DataFlawTractCore core;
    PCmdWriteFatigueData fatigue(&core, nullptr);
    PCmdWriteGrowthData growth(&core, nullptr);
    fatigue.flags = {"COMMA", "cycles"};
    growth.flags = {"KMAX", "kmax"};
    for (const auto& [command, code] : {std::pair<ZclCommand*, int>{&fatigue, 133}, {&growth, 134}}) {
        SCOPED_TRACE(code);
        try {
            command->Execute();
            ADD_FAILURE() << "no error";
        } catch (const ZTools::ExceptBase& error) {
            EXPECT_EQ(error.code, code);
        }
    }
    EXPECT_TRUE(core.calls.empty());
}

TEST(FatigueDataCommandsDeathTest, UnknownFlagWordsEndTheRunWithTheirMessage)
{
    const BatchExitCase cases[] = {
        {"fatigue flag", "WriteFatigueData(file_name='f.txt', flags=[COMMA, cycles])", 5,
         {"Error: ", "Unrecognized write fatigue data flag (cycles)"}},
        {"growth flag", "WriteGrowthData(file_name='d.txt', flags=[kmax])", 5,
         {"Error: ", "Unrecognized write sif flag (kmax)"}},
    };
    ExpectBatchExits(cases);
}

TEST(FatigueDataCommands, DebugDumpOfMissingDataOrToNowhereLetsTheRunGoOn)
{
    TempDirectory dir;
    GroupEngine<PCmdDebugDumpGrowthData> engine(dir / "playback.log", "DebugDumpGrowthData");
    testing::internal::CaptureStderr();
    engine.Play("DebugDumpGrowthData(file_name='" + dir / "missing/dump.txt" + "')\n"
                "DebugDumpGrowthData(file_name='" + dir / "dump.txt" + "', step=4, front=1, point=2)\n");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot open debug dump file (" + dir / "missing/dump.txt" +
                                                          ")"),
              std::string::npos);
    // No growth history: the core refuses the point and writes nothing.
    EXPECT_EQ(ReadTextFile(dir / "dump.txt"), "");
}

} // namespace
