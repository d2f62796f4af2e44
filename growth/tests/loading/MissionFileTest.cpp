/*
 * Reads mission texts in two ways and checks what comes out. FatigueLoadSchedule::ReadMission
 * turns the load-step pairs into an event tree and adds steps to the LoadStepMap it is given,
 * while LoadSchedule::ReadMission keeps a flat list of pairs and three step lists. One sample text
 * goes through both; the tree counts its steps from 1, the pairs from 0. Further tests check that
 * a bad text leaves the map or schedule as it was, and that a written sequence can be read back.
 */
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/LoadSchedule.h"

#include "records/LoadStepMap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace mission_file_test {

// Load-step lines give a name, a scale, a temperature factor and a step number, and are taken two
// at a time: A with B, then C alone. The residual names cover single quotes, double quotes and a
// quote that is never closed.
const char* const kPairThenOne = "! service mission\n"
                                 "*MISSION\n"
                                 "STRESS_FILE_TYPE ANSYS\n"
                                 "*LOADSTEPS\n"
                                 "A 2.0 1.5 3\n"
                                 "! comments may stand anywhere\n"
                                 "B 1.0 1.0 1\n"
                                 "C 0.5 1.0 2\n"
                                 "*END LOADSTEPS\n"
                                 "*RESIDUAL\n"
                                 "*STEPS\n"
                                 "R1 1.0 1.0 4 'res1.rst'\n"
                                 "R2 1.0 1.0 5 \"res.rst\"\n"
                                 "R3 0.7 1.0 6 \"cut.rst\n"
                                 "*END STEPS\n"
                                 "*END RESIDUAL\n"
                                 "*HCF\n"
                                 "HCF_UIF_FILE vib.uif\n"
                                 "*STEPS\n"
                                 "H1 1.0 1.0 2 hcf.rst\n"
                                 "*END STEPS\n"
                                 "*END HCF\n"
                                 "*END MISSION\n";

std::unique_ptr<FatigueLoadSchedule> ScheduleOf(const std::string& text, LoadStepMap& map)
{
    std::istringstream in(text);
    FileIterator lines(in, "mission.txt");
    return FatigueLoadSchedule::ReadMission(lines, map);
}

LoadSchedule PairsOf(const std::string& text)
{
    std::istringstream in(text);
    LoadSchedule schedule;
    schedule.ReadMission(in, "mission.txt");
    return schedule;
}

std::vector<int> Values(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

TEST(MissionFile, PairsBecomeNonProportionalCycles)
{
    LoadStepMap map;
    // The highest step number in the text is 6, in R3, so steps added while reading begin at 7.
    map.EnsureSteps(6);
    const std::unique_ptr<FatigueLoadSchedule> schedule = ScheduleOf(kPairThenOne, map);
    LoadEvent& root = *schedule->root;
    ASSERT_EQ(root.children.Count(), 2);
    const auto* first = dynamic_cast<const NonPropCyclic*>(root.children[0].get());
    const auto* second = dynamic_cast<const NonPropCyclic*>(root.children[1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->kmax.items[0].step, 3);
    EXPECT_EQ(first->kmax.items[0].scale, 2.0);
    EXPECT_EQ(first->kmax.items[0].tempMult, 1.5);
    EXPECT_EQ(first->kmin.items[0].step, 1);
    EXPECT_EQ(second->kmax.items[0].step, 2);
    EXPECT_EQ(second->kmin.items.Count(), 0);

    // Two events and three residual lines: six outside steps; each event
    // keeps the one added for it with the last line; the HCF line adds two more.
    EXPECT_EQ(map.NumLoadSteps(), 6 + 6 + 2);
    // The outside steps are numbered line by line: R1 gives 7 and 8, R2 gives 9 and 10, R3 gives
    // 11 and 12. The items kept therefore carry R3's steps and its scale 0.7. The HCF line then
    // gives 13 and 14, one for each event.
    EXPECT_EQ(first->staticCases.items[0].step, 11);
    EXPECT_EQ(second->staticCases.items[0].step, 12);
    EXPECT_EQ(first->staticCases.items[0].scale, 0.7);
    EXPECT_FALSE(first->hasStatic);
    EXPECT_EQ(first->missionSteps.items[0].step, 13);
    EXPECT_EQ(map.CftSteps()[0].stressFile, "res1.rst");
}

TEST(MissionFile, PairScheduleNumbersItsSteps)
{
    LoadSchedule schedule = PairsOf(kPairThenOne);
    ASSERT_EQ(schedule.pairs.Count(), 2);
    // Counted from 0, A's step 3 becomes 2 and B's step 1 becomes 0.
    EXPECT_EQ(schedule.pairs[0].firstStep, 2);
    EXPECT_EQ(schedule.pairs[0].secondStep, 0);
    EXPECT_EQ(schedule.pairs[0].firstScale, 2.0);
    EXPECT_EQ(schedule.pairs[0].firstTempMult, 1.5);
    EXPECT_EQ(schedule.pairs[1].firstStep, 1);
    // C has no second step, yet the field reads 0, as it does for B's real step 1. The value 0
    // alone does not tell whether a partner exists.
    EXPECT_EQ(schedule.pairs[1].secondStep, 0);
    List<int> positions;
    schedule.ServicePositions(positions);
    EXPECT_EQ(Values(positions), (std::vector<int>{1, 2, 3}));
    // Residual positions start at the number of service steps while service positions start at 1,
    // so 3 stands in both lists. Each call replaces what `positions` held.
    schedule.ResidualPositions(positions);
    EXPECT_EQ(Values(positions), (std::vector<int>{3, 4, 5}));
    schedule.HcfPositions(positions);
    EXPECT_EQ(Values(positions), (std::vector<int>{6}));

    // Quotes are stripped; a name that only begins with one loses its last character.
    String model, results;
    const char* names[] = {"res1.rst", "res.rst", "cut.rs"};
    for (int i = 0; i < 3; ++i) {
        schedule.ResidualFiles(i, model, results);
        EXPECT_EQ(model, names[i]);
        EXPECT_EQ(results, names[i]);
    }
    EXPECT_THROW(schedule.HcfFiles(1, model, results), LookupError);

    // One pair of steps 3 and 1, two residual steps and a high-cycle step.
    const LoadSchedule small = PairsOf("*MISSION\n*LOADSTEPS\nA 1 1 3\nB 1 1 1\n*END LOADSTEPS\n*RESIDUAL\n*STEPS\n"
                                       "R 1 1 4 r.rst\nS 1 1 5 r.rst\n*END STEPS\n*END RESIDUAL\n*HCF\n*STEPS\n"
                                       "H 1 1 2 h.rst\n*END STEPS\n*END HCF\n*END MISSION\n");
    small.ServicePositions(positions);
    // The text does not name step 2, but the service positions run up to the highest step number,
    // 3. The residual steps follow at 3 and 4 and the high-cycle step at 5.
    EXPECT_EQ(Values(positions), (std::vector<int>{1, 2, 3}));
    small.ResidualPositions(positions);
    EXPECT_EQ(Values(positions), (std::vector<int>{3, 4}));
    small.HcfPositions(positions);
    EXPECT_EQ(Values(positions), (std::vector<int>{5}));

    const LoadSchedule onlyResidual = PairsOf("*MISSION\n*RESIDUAL\n*STEPS\nR 1 1 4 r.rst\n*END STEPS\n"
                                              "*END RESIDUAL\n*LOADSTEPS\n*END LOADSTEPS\n*END MISSION\n");
    EXPECT_EQ(onlyResidual.serviceSteps.Count(), 0);
    EXPECT_EQ(onlyResidual.residualSteps[0].position, 0);
}

TEST(MissionFile, BadMissionsAreRefusedWhole)
{
    const struct {
        const char* what;
        const char* text;
        int line;
    } cases[] = {
        {"empty file", "", 0},
        {"no *MISSION first", "! note\n*LOADSTEPS\n", 2},
        {"unknown top-level line", "*MISSION\nSTEPS\n*END MISSION\n", 2},
        {"short load-step line", "*MISSION\n*LOADSTEPS\nA 1 1\n", 3},
        {"end line inside a steps block", "*MISSION\n*RESIDUAL\n*STEPS\n*END LOADSTEPS\n", 4},
        {"other line in a residual part", "*MISSION\n*RESIDUAL\nHCF_UIF_FILE x\n", 3},
        {"file ends before *END MISSION", "*MISSION\n*LOADSTEPS\nA 1 1 2\n*END LOADSTEPS\n", 0},
        {"load step number past any model", "*MISSION\n*LOADSTEPS\nA 1 1 2\nB 1 1 1444444444\n", 4},
        {"load step number 0", "*MISSION\n*LOADSTEPS\nA 1 1 0\nB 1 1 1\n", 3},
        {"load step number past the least integer", "*MISSION\n*LOADSTEPS\nA 1 1 1\nB 1 1 -1444555555555\n", 4},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        LoadStepMap map;
        map.EnsureSteps(2);
        try {
            ScheduleOf(bad.text, map);
            ADD_FAILURE() << "read without error";
        } catch (const FatigueLoadSchedule::FormatError& error) {
            if (bad.line > 0) {
                EXPECT_EQ(error.lineNumber, bad.line) << error.what();
            }
            EXPECT_EQ(error.fileName, "mission.txt");
        }
        EXPECT_EQ(map.NumLoadSteps(), 2);

        LoadSchedule schedule;
        // One pair is put in beforehand, so that a failed read that cleared the schedule would
        // show.
        schedule.pairs.Append(LoadSchedule::LoadPair());
        std::istringstream in(bad.text);
        EXPECT_THROW(schedule.ReadMission(in), LoadSchedule::FormatException);
        EXPECT_EQ(schedule.pairs.Count(), 1);
        EXPECT_EQ(schedule.residualSteps.Count(), 0);
    }
    // A residual step after the events: its outside steps stay out of the map on a later error.
    LoadStepMap map;
    EXPECT_THROW(ScheduleOf("*MISSION\n*LOADSTEPS\nA 1 1 1\n*END LOADSTEPS\n*RESIDUAL\n*STEPS\nR 1 1 4 r.rst\n"
                            "*END STEPS\n*END RESIDUAL\n",
                            map),
                 FatigueLoadSchedule::FormatError);
    // One event and one residual line would add one step. The text lacks *END MISSION, so the
    // error comes only after both were read, and the count must still be 0.
    EXPECT_EQ(map.NumLoadSteps(), 0);
}

TEST(MissionFile, SequenceReadsBackAsALoadSchedule)
{
    LoadSchedule schedule = PairsOf(kPairThenOne);
    std::ostringstream out;
    schedule.WriteSequence(out);
    std::istringstream in(out.str());
    FileIterator lines(in, "sequence.txt");
    // Skips the title line, so that Read starts at the line after it.
    lines.Next();   // MISSION_SEQUENCE
    LoadSchedule read;
    read.Read(lines);
    ASSERT_EQ(read.pairs.Count(), 2);
    // The sequence names a pair's second step first.
    EXPECT_EQ(read.pairs[0].firstStep, 0);
    EXPECT_EQ(read.pairs[0].secondStep, 2);
    EXPECT_EQ(read.pairs[0].firstScale, 2.0);
    EXPECT_EQ(read.pairs[0].count, 1);
    ASSERT_EQ(read.serviceSteps.Count(), 3);
    EXPECT_EQ(read.serviceSteps[2].position, 3);
    EXPECT_TRUE(read.serviceSteps[0].modelFile.IsEmpty());
    EXPECT_EQ(read.residualSteps[1].modelFile, "res.rst");
    EXPECT_EQ(read.hcfSteps[0].position, 6);
}

TEST(MissionFile, LoadScheduleSections)
{
    const auto read = [](const std::string& text) {
        std::istringstream in(text);
        FileIterator lines(in, "pairs.txt");
        LoadSchedule schedule;
        schedule.Read(lines);
        return schedule;
    };
    // One body serves versions 0, 1 and 2, so the refusals of 0 and 2 do not come from the lines
    // after the version.
    const std::string body = "NUM_PAIRS: 1\n0 1 1 1 1 1 1\nNUM_SERVICE: 1\n1 1 1 1 m.db\nNUM_RESIDUAL: 0\nNUM_HCF: 0\n)\n";
    const LoadSchedule schedule = read("LOAD_SCHEDULE\n(\nVERSION: 1\n" + body);
    EXPECT_EQ(schedule.pairs[0].secondStep, 1);
    // The file name m.db on the service line does not end up in modelFile.
    EXPECT_TRUE(schedule.serviceSteps[0].modelFile.IsEmpty());
    EXPECT_THROW(read("LOAD_SCHEDULE\n(\nVERSION: 0\n" + body), LoadSchedule::VersionException);
    EXPECT_THROW(read("(\nVERSION: 2\n" + body), LoadSchedule::VersionException);
    // This pair line has six values where the good one has seven.
    EXPECT_THROW(read("(\nVERSION: 1\nNUM_PAIRS: 1\n0 1 1 1 1 1\n"), LoadSchedule::FormatException);
}

} // namespace mission_file_test
