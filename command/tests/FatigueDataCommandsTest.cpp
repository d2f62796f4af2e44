/*
 * Plays batch statements that write fatigue and growth data, and checks the calls reaching the
 * core, the text left in the playback log and the way a bad flag word stops a run. The recording
 * core turns a call into one string, so a test compares a whole script with an ordered list.
 * ParamsSeenCore records the growth parameters handed over instead. Statement members are emptied
 * between statements, so scripts put a bare statement after a full one to show that nothing
 * carries over.
 */
#include "command/tests/DataFlawTractCore.h"

#include "command/GrowthParamCommands.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/rates/GrowthCatalogue.h"

#include "base/ExceptBase.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Fields stand in the recording's fixed order, not the script's: the first WriteFatigueData gives
// its flags, then step 2, front 1, point 4 and start_front 2. Flags keep their order and their
// duplicates, as the second COMMA shows. Codes belong to the statement: COMMA and KMAX are 2 and
// 10 for WriteFatigueData but 4 and 8 for WriteGrowthData. Left out, step is -1, front and point
// are 0 and event is 1.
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

/// The core with the two table writers replaced by a line on the growth
/// parameters they were given: growth type, growth models, and the stress
/// ratio of the load schedule's first event ("-" without a schedule).
struct ParamsSeenCore : DataFlawTractCore {
    static std::string Seen(const char* writer, const ZTools::GrowthParams& params)
    {
        // The dash also stays for a schedule without events and for a first event that is not
        // SimpleCyclic.
        std::string ratio = "-";
        // A dynamic_cast of a null pointer gives null, so parameters without a schedule need no
        // check of their own.
        const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(params.loadSchedule.get());
        if (schedule && schedule->root && schedule->root->children.Count() > 0) {
            if (const auto* event = dynamic_cast<const ZTools::SimpleCyclic*>(schedule->root->children[0].get()))
                ratio = Real(event->r).CStr();
        }
        return std::string(writer) + " type " + std::to_string(params.growthType) + " models " +
               std::to_string(params.GrowthRates().Count()) + " R " + ratio;
    }
    // Replaces the base recording rather than adding to it, so a statement leaves one line in
    // calls.
    void WriteFatigueData(const ZTools::String&, const ZTools::List<WriteFatigueFlags>&, int, int, int,
                          const ZTools::GrowthParams& params, const ZTools::SifPathParams&) override
    {
        calls.push_back(Seen("fatigue", params));
    }
    void WriteGrowthData(const ZTools::String&, int, int, int, const ZTools::List<WriteGrowthFlags>&,
                         const ZTools::GrowthParams& params) override
    {
        calls.push_back(Seen("growth", params));
    }
};

TEST(FatigueDataCommands, WithoutGrowthWordsTheTablesUseTheGrowthParametersSetBefore)
{
    ZTools::InstallGrowthModels();
    ZTools::InstallLoadSchedule();
    TempDirectory dir;
    ZTools::WarningCapture warnings;
    BatchEngine<ParamsSeenCore> engine(dir / "playback.log");
    engine.Add<PCmdSetGrowthParams>("SetGrowthParams");
    engine.Add<PCmdWriteFatigueData>("WriteFatigueData");
    engine.Add<PCmdWriteGrowthData>("WriteGrowthData");
    engine.Play(// Nothing set before: the statement's own defaults, as ever.
                "WriteFatigueData(file_name='a.txt', flags=[CYCLES])\n"
                "SetGrowthParams(load_model=CONST_GIVEN_R, constant_amp_R=0.1, fcg_model_flags=[PARIS], "
                "fcg_model_props=[2e-10, 3, 1, 100])\n"
                "WriteFatigueData(file_name='b.txt', flags=[CYCLES])\n"
                "WriteGrowthData(file_name='c.txt', flags=[KMAX])\n"
                // Words of its own replace the whole set, for this statement only.
                "WriteFatigueData(file_name='d.txt', flags=[CYCLES], load_model=CONST_GIVEN_R, constant_amp_R=0.5)\n"
                "WriteGrowthData(file_name='e.txt', growth_type=QUASI_STATIC)\n"
                "WriteFatigueData(file_name='f.txt', flags=[TIME])\n");
    // SetGrowthParams adds no line, so seven statements give six. The words of d.txt bring R 0.5
    // but no model, and the count falls to 0 instead of keeping PARIS; e.txt has no schedule
    // either, hence its dash. With f.txt the type, model and R 0.1 set before are back, so the
    // replacement did not overwrite them.
    EXPECT_EQ(engine.core.calls, (Calls{"fatigue type 0 models 0 R -", "fatigue type 1 models 1 R 0.1",
                                        "growth type 1 models 1 R 0.1", "fatigue type 1 models 0 R 0.5",
                                        "growth type 2 models 0 R -", "fatigue type 1 models 1 R 0.1"}));
    // Just d.txt and e.txt warn: a.txt has no earlier set to replace, and b.txt, c.txt and f.txt
    // write no growth words.
    EXPECT_EQ(warnings.Messages(),
              (Calls{"WARNING WriteFatigueData: the statement's growth parameters are used, not those set before",
                     "WARNING WriteGrowthData: the statement's growth parameters are used, not those set before"}));
}

TEST(FatigueDataCommands, GoldenLogBlocks)
{
    TempDirectory dir;
    {
        // The inner scope destroys the engine before the log is read, so no text is still waiting
        // in its buffer.
        DataFlawTractEngine engine(dir / "playback.log");
        // The dump is played first, so a line left by it would break the check of how the log
        // begins.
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
    // The match starts in the tail of the rate file's block and so also fixes the single empty
    // line between blocks. Step -1 and event 1 are printed although the statement leaves them out.
    EXPECT_NE(log.find("    step       : -1\n\n"
                       "executing a WriteGrowthData command\n"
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
    // Built without an engine or script, so Execute itself has to refuse the words, and the
    // exception can be caught here instead of ending the process.
    PCmdWriteFatigueData fatigue(&core, nullptr);
    PCmdWriteGrowthData growth(&core, nullptr);
    // A valid word comes first, so checking the first entry alone would let the list through. The
    // bad words differ from known ones in case only.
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
    // The expected lines spell out the words each statement takes, in order, so a flag word added
    // to a command changes the text here too.
    const BatchExitCase cases[] = {
        {"fatigue flag", "WriteFatigueData(file_name='f.txt', flags=[COMMA, cycles])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : cycles",
          "    Expected: one of SPACE, TAB, COMMA, CYCLES, TIME, SIFS, SEQUENCE, STEPS, SURFACE, PATH, KMAX, KMIN, "
          "DK"}},
        {"growth flag", "WriteGrowthData(file_name='d.txt', flags=[kmax])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : kmax",
          "    Expected: one of SPACE, TAB, COMMA, KMAX, KMIN, DK, KEQ, KSTAT, KHOLD, KTH, R, TEMP, CRD, AXES, "
          "REVERSE"}},
    };
    ExpectBatchExits(cases);
}

// A dump that cannot be written ends the run (the table of bad statements
// shows it); one of a point the data lacks is an empty file.
TEST(FatigueDataCommands, DebugDumpOfMissingDataWritesAnEmptyFile)
{
    TempDirectory dir;
    GroupEngine<PCmdDebugDumpGrowthData> engine(dir / "playback.log", "DebugDumpGrowthData");
    engine.Play("DebugDumpGrowthData(file_name='" + dir / "dump.txt" + "', step=4, front=1, point=2)\n");
    // No growth history: the core refuses the point and writes nothing.
    EXPECT_EQ(ReadTextFile(dir / "dump.txt"), "");
}

} // namespace
