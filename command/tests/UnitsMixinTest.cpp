/*
 * Checks how unit words become one packed number, and how the keyword tables turn words into codes
 * or errors. UnitsEngine plays a SetFemUnits statement, the command's Execute stores what the
 * group's Parse returns, and Play hands that number back to the test. The table tests call the
 * lookup functions directly, without a script. A bad word in a statement ends the process, while a
 * bad word given to a lookup such as ModelTypeFromName throws, and UnitSystemFromName answers 0.
 */
#include "command/KeywordTables.h"
#include "command/UnitsMixin.h"
#include "command/ZclCommand.h"
#include "command/ZclPlayback.h"
#include "command/tests/GroupEngine.h"

#include "base/ExceptBase.h"
#include "base/tests/TestFiles.h"
#include "core/Z3DCore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

/// SetFemUnits as far as the group goes: it keeps the units word it built.
class UnitsCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    UnitsCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("SetFemUnits", log), core(*core)
    {
        units.DeclareParams(params);
        units.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { word = units.Parse(); }
    void Print(std::ostream&) override {}

    UnitsMixin units;
    // Starts at -1, which differs from the 0 of a statement that names no units, so a command that
    // never executed can be told apart.
    int word = -1;
};

struct UnitsEngine : GroupEngine<UnitsCommand> {
    explicit UnitsEngine(const std::string& logPath) : GroupEngine(logPath, "SetFemUnits") {}
    // Hides the base class's Play to return the units word; the qualified call is needed because a
    // plain Play here would call itself.
    int Play(const std::string& script)
    {
        GroupEngine::Play(script);
        return command->word;
    }
};

TEST(UnitsMixin, TheFourWordsPackIntoTheUnitsWord)
{
    struct Case {
        const char* arguments;
        int word;
    };
    // Read in hex, the lowest digit is the length, the next the stress, the third the temperature,
    // and the sixth the DARWIN units. INCH, PSI, K and US give 1, 1, 3 and 1, hence 0x100311.
    // DARWIN_units=SI alone gives 0x200000 with the lower digits 0, so units from earlier rows on
    // the same command do not carry over.
    const Case cases[] = {
        {"model_length=IN, model_stress=KSI, temperature=F", UnitSystemFromName("US_KSI")},
        {"model_length=MM, model_stress=MPA, temperature=C", UnitSystemFromName("METRIC")},
        {"", 0},
        {"DARWIN_units=SI", 0x200000},
        {"model_length=INCH, model_stress=PSI, temperature=K, DARWIN_units=US", 0x100311},
        {"model_length=OTHER, model_stress=OTHER, temperature=OTHER", 0x454},
    };
    TempDirectory dir;
    UnitsEngine engine(dir / "playback.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(engine.Play(std::string("SetFemUnits(") + c.arguments + ")\n"), c.word);
    }
    // The first row takes its expected value from UnitSystemFromName; the literal pins the number
    // itself, F as 1, KSI as 2 and IN as 1.
    EXPECT_EQ(engine.Play("SetFemUnits(model_length=IN, model_stress=KSI, temperature=F)\n"), 0x121);
}

TEST(UnitsMixinDeathTest, AWordInOtherCapitalsEndsTheRun)
{
    TempDirectory dir;
    // MPa differs from the accepted MPA only in case, and that is enough to end the process with
    // code 3.
    EXPECT_EXIT(
        {
            UnitsEngine engine(dir / "playback.log");
            engine.Play("SetFemUnits(model_length=MM, model_stress=MPa)\n");
        },
        testing::ExitedWithCode(3), "Invalid Parameter Word for: \\(model_stress\\)\n    Got     : MPa\n"
                                    "    Expected: one of UNKNOWN, PSI, KSI, MPA, PA, OTHER");
}

TEST(KeywordTables, WordsGiveTheirCodesAndOthersTheTablesError)
{
    struct Case {
        const char* table;
        std::function<int(const ZTools::String&)> lookup;
        const char* word;
        int code;   // the word's code, or the error's when thrown
        bool thrown;
    };
    // A code has meaning only together with its table: NONE is 10 for crack shapes, 6 for notch
    // shapes and 3 for void shapes. The error number does not always name the table either, as
    // flaw kinds, notch shapes and void shapes share 119.
    const Case cases[] = {
        {"model type", ModelTypeFromName, "ZDB", 1, false},
        {"model type", ModelTypeFromName, "SIERRA", 16, false},
        {"model type", ModelTypeFromName, "TARMEK", 32, false},
        {"model type", ModelTypeFromName, "ansys", 104, true},
        {"crack shape", CrackShapeFromName, "ELLIPSE", 3, false},
        {"crack shape", CrackShapeFromName, "NONE", 10, false},
        {"crack shape", CrackShapeFromName, "ELLIPSOID", 118, true},
        {"flaw kind", FlawKindFromName, "VOID", 2, false},
        {"flaw kind", FlawKindFromName, "Crack", 119, true},
        {"notch shape", NotchShapeFromName, "NONE", 6, false},
        {"notch shape", NotchShapeFromName, "RING", 119, true},
        {"void shape", VoidShapeFromName, "NONE", 3, false},
        {"void shape", VoidShapeFromName, "ELLIPSE", 119, true},
        {"length", LengthUnitFromName, "IN", 1, false},
        {"length", LengthUnitFromName, "", 136, true},
        {"temperature", TemperatureUnitFromName, "R", 138, true},
        {"DARWIN", DarwinUnitsFromName, "METRIC", 139, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.word);
        // Each row is checked whichever way the lookup ends. A throw skips the EXPECT_FALSE and
        // lands in the handler, which wants thrown to be true and the rejected word in the error's
        // detail.
        try {
            EXPECT_EQ(c.lookup(c.word), c.code);
            EXPECT_FALSE(c.thrown);
        } catch (const ZTools::ExceptBase& error) {
            EXPECT_TRUE(c.thrown);
            EXPECT_EQ(error.code, c.code);
            EXPECT_STREQ(error.detail.CStr(), c.word);
        }
    }
}

TEST(KeywordTables, UnitSystemWordsMatchWholeAndCaseSensitively)
{
    struct Case {
        const char* word;
        int units;
    };
    // Several spellings share one number, as METRIC, MPA_MM and MPa*sqrt(mm) do with 0x233.
    // MPa*sqrt(m) differs only in the length digit, 2 instead of 3. A trailing space or other
    // capitals give 0, not an exception.
    const Case cases[] = {
        {"METRIC", 0x233},        {"MPA_MM", 0x233},        {"MPa*sqrt(mm)", 0x233}, {"MPA*SQRT(MM)", 0},
        {"US_PSI", 0x111},        {"psi*sqrt(inch)", 0x111}, {"", 0x121},            {"KSI_IN", 0x121},
        {"MPa*sqrt(m)", 0x232},   {"PA_M", 0x242},          {"Pa*sqrt(mm)", 0x243},  {"METRIC ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(UnitSystemFromName(c.word), c.units);
    }
}

TEST(KeywordTablesDeathTest, AParameterErrorExitWritesTheStatusAndEndsTheRun)
{
    TempDirectory dir;
    EXPECT_EXIT(
        {
            ZCore::Z3DCore core;
            core.statusFileName = (dir / "status.txt").c_str();
            ParamErrorExit(core, 3, ZTools::List<ZTools::String>{"Parameter Error: ", "    bad rotation"});
        },
        testing::ExitedWithCode(3), "");
    // The child process wrote this file before it exited. The directory was made outside the death
    // test, so the parent can still read it. The error word comes first, then each list entry on
    // its own line.
    EXPECT_EQ(ReadTextFile(dir / "status.txt"), "ERROR_PARAMETER\nParameter Error: \n    bad rotation\n");
}

} // namespace
