/*
 * Pins down the rules by which a growth analysis picks its base name and first step, merges front
 * multipliers and words its stop reasons. The first three groups of rules are checked through
 * tables or a filled-in core, without a window or a solver run. A new rule for names or steps
 * belongs in the case table as a row of its own.
 */
#include "gui/commands/GrowthAnalysisCommand.h"

#include "core/Z3DCore.h"

#include <gtest/gtest.h>

#include <string>

using ZCore::Z3DCore;
using ZTools::String;

TEST(GrowthBaseNameAndStep, StepNamesAreTakenApartAndTheUncrackedNameGetsCrack)
{
    constexpr int kChanged = Z3DCore::UnsavedChanges;
    struct Case {
        const char* what;
        const char* modelName;
        int crackStep;
        int state;
        int crackSteps;
        bool resultsFile;
        const char* baseName;
        int step;
    };
    // With unsaved changes and no results loaded, a step above 0 moves on only if there is a
    // results file (3 becomes 4, but 2 without a file stays 2), and step 0 moves on only if there
    // is more than one crack step. A "_STEP_" suffix in either letter case is cut off when three
    // digits end the name and something stands before it, and its number wins over crackStep:
    // "part_step_012.zdb" at step 3 gives "part" and 12.
    const Case cases[] = {
        {"a changed step model", "bracket_crack_STEP_004", 4, kChanged, 5, true, "bracket_crack", 5},
        {"an unchanged step model", "bracket_crack_STEP_004", 4, 0, 5, true, "bracket_crack", 4},
        {"the step comes from the name", "dir/part_step_012.zdb", 3, 0, 4, true, "part", 12},
        {"not three digits at the end", "X_STEP_12A", 2, 0, 3, true, "X_STEP_12A", 2},
        {"_STEP_ at the first character", "_STEP_004", 2, 0, 3, true, "_STEP_004", 2},
        {"the uncracked model", "bracket", 0, kChanged, 1, false, "bracket_crack", 0},
        {"no model name", "", 0, 0, 0, false, "_crack", 0},
        {"changed, with results", "job", 2, kChanged | Z3DCore::Results, 3, true, "job", 2},
        {"changed, step 0 of two crack steps", "job", 0, kChanged, 2, true, "job", 1},
        {"changed, step 0 of two crack steps, no results file", "job", 0, kChanged, 2, false, "job", 1},
        {"changed, step 0 of one crack step", "job", 0, kChanged, 1, true, "job", 0},
        {"changed, step 2 without a results file", "job", 2, kChanged, 3, false, "job", 2},
        {"changed, step 3 with a results file", "job", 3, kChanged, 1, true, "job", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrowthStartState state;
        state.modelName = String(c.modelName);
        state.crackStep = c.crackStep;
        state.stateFlags = c.state;
        state.crackSteps = c.crackSteps;
        state.hasResultsFile = c.resultsFile;
        // The same for every row, so only the row named "bracket" matches this file's name and
        // gets "_crack" for that reason.
        state.uncrackedFile = String("/models/bracket.inp");
        const GrowthStart start = GrowthBaseNameAndStep(state);
        EXPECT_STREQ(start.baseName.CStr(), c.baseName);
        EXPECT_EQ(start.step, c.step);
    }
}

TEST(GrowthBaseNameAndStep, ReadsTheCoresState)
{
    Z3DCore core;
    core.modelFileName = String("wheel_crack_STEP_010");
    core.currentCrackStep = 10;
    core.stateFlags = Z3DCore::UnsavedChanges;
    core.origModelName = String("/m/wheel.cdb");
    // The overload that takes the core must give what the plain state would: the suffix is cut
    // off, and unsaved changes without loaded results move step 10 to 11.
    const GrowthStart start = GrowthBaseNameAndStep(core);
    EXPECT_STREQ(start.baseName.CStr(), "wheel_crack");
    EXPECT_EQ(start.step, 11);
}

TEST(GrowthAnalysisMultipliers, ALongerReturnedListReplacesTheStoredOneAShorterOneItsFirstEntries)
{
    struct Case {
        ZTools::List<double> stored;
        ZTools::List<double> returned;
        ZTools::List<double> expected;
        bool changed;
    };
    // The third value of a longer stored list survives a shorter returned one: 1, 2, 9 merged with
    // 3, 4 gives 3, 4, 9. Equal or empty returned lists must report no change.
    const Case cases[] = {
        {{1.0, 2.0}, {3.0, 4.0, 5.0}, {3.0, 4.0, 5.0}, true},
        {{1.0, 2.0, 9.0}, {3.0, 4.0}, {3.0, 4.0, 9.0}, true},
        {{1.0, 2.0}, {1.0, 2.0}, {1.0, 2.0}, false},
        {{1.0}, ZTools::List<double>(), {1.0}, false},
    };
    for (const Case& c : cases) {
        // Shows both lengths as one number on failure: two stored and three returned values give
        // 23.
        SCOPED_TRACE(c.stored.Count() * 10 + c.returned.Count());
        // The merge works in place, so it gets a copy of the constant row.
        ZTools::List<double> stored = c.stored;
        EXPECT_EQ(MergeFrontMultipliers(stored, c.returned), c.changed);
        // Stops the test on a length mismatch, since the loop would otherwise index past the end
        // of the expected list.
        ASSERT_EQ(stored.Count(), c.expected.Count());
        for (int i = 0; i < stored.Count(); ++i)
            EXPECT_EQ(stored[i], c.expected[i]);
    }
}

TEST(GrowthStopReasonText, OneTextPerStopCode)
{
    const char* const expected[] = {
        "Automatic crack growth was terminated because\nthe full load schedule was considered.",
        "Automatic crack growth was terminated because\nthe maximum specified load cycle was reached.",
        "Automatic crack growth was terminated because\nthe maximum specified elapsed was reached.",
        "Automatic crack growth was terminated because\nthe stress intensity factors were above critical.",
        "Automatic crack growth was terminated because\nthe stress intensity factors were below threshold.",
        "Automatic crack growth was terminated because\nthe maximum specified crack depth was reached.",
        "Automatic crack growth was terminated because\nthe high cycle fatigue threshold was reached.",
        "Automatic crack growth was terminated because\nthe maximum specified crack step was reached.",
    };
    for (int code = 1; code <= 8; ++code) {
        SCOPED_TRACE(code);
        // A null text must end the test here, before it is compared as a string.
        ASSERT_TRUE(GrowthStopReasonText(code));
        EXPECT_STREQ(GrowthStopReasonText(code), expected[code - 1]);
    }
    // The values just outside 1 to 8 and a negative one have no text, so callers must be ready for
    // null.
    for (const int code : {0, 9, -1})
        EXPECT_EQ(GrowthStopReasonText(code), nullptr);
}
