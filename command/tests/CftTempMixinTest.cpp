/*
 * Plays TractTemp statements through a small test engine and checks what the temperature mixin
 * makes of their parameters. The mixin declares and binds the parameters when the command is
 * constructed, Execute parses the bound values into a record the tests can read, and Print writes
 * the parameters to the playback log. The last test is separate and checks the progress lines that
 * ZclInsertStatus writes to a stream.
 */
#include "command/CftTempMixin.h"
#include "command/ZclCommand.h"
#include "command/ZclInsertStatus.h"
#include "command/ZclPlayback.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/Z3DCore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

/// A traction command that only builds its temperature record.
class TractionTemperature : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    // The core pointer is dereferenced here, so it must not be null.
    TractionTemperature(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("TractTemp", log), core(*core)
    {
        temperature.DeclareParams(params);
        temperature.BindParams(bindings);
        // Comes after the mixin has added its parameters, so that the index is built from the full
        // list.
        BuildParamIndex();
    }
    // Each run replaces the whole record, so a test reads the result of the latest statement.
    void Execute() override { built = temperature.Parse(); }
    void Print(std::ostream& out) override
    {
        out << "executing a TractTemp command\n";
        temperature.Print(out);
    }

    CftTempMixin temperature;
    ZTools::CftTemperature built;
};

struct TemperatureEngine : GroupEngine<TractionTemperature> {
    explicit TemperatureEngine(const std::string& logPath) : GroupEngine(logPath, "TractTemp") {}
};

TEST(CftTempMixin, BothFormsBuildTheTemperatureRecord)
{
    struct Case {
        const char* arguments;
        // Expected source number: 0 for none, 1 for CONSTANT, 2 for PRIOR_LS, 3 for DTP_LS and 4
        // for MESH_FILE.
        int source;
        double temperature;
        // Stays -1 when no load step is given, and also for set_temp=1 with loadstep_temp=7.
        int loadStep;
        const char* file;
        bool expansion;
    };
    // The set_temp form has its own numbering: 0, 1 and 2 become sources 1, 2 and 4, and 5 gives
    // source 0. When both forms appear, set_temp wins, so set_temp=0 with MESH_FILE still yields
    // source 1. A constant temperature is kept for source 1 but dropped for PRIOR_LS, where 350
    // becomes 0.
    const Case cases[] = {
        {"", 0, 0.0, -1, "", true},
        {"temperature_source=CONSTANT, constant_temperature=350", 1, 350.0, -1, "", true},
        {"temperature_source=PRIOR_LS, constant_temperature=350", 2, 0.0, -1, "", true},
        {"temperature_source=DTP_LS", 3, 0.0, -1, "", true},
        {"temperature_source=DTP_LS, external_temp_loadstep=4", 3, 0.0, 4, "", true},
        {"temperature_source=MESH_FILE, temperature_file='t.cdb', external_temp_loadstep=2, "
         "do_thermal_expansion=false",
         4, 0.0, 2, "t.cdb", false},
        {"set_temp=2, filename_temp=\"m.cdb\"", 4, 0.0, -1, "m.cdb", true},
        {"set_temp=2, filename_temp='m.cdb'", 4, 0.0, -1, "m.cdb", true},
        {"temperature_source=MESH_FILE, temperature_file=\"t.cdb\"", 4, 0.0, -1, "t.cdb", true},
        {"set_temp=2, filename_temp=m.cdb, filename_loadstep=3, therm_expan=0", 4, 0.0, 3, "m.cdb", false},
        {"set_temp=0, constant_temp=20, temperature_source=MESH_FILE", 1, 20.0, -1, "", true},
        {"set_temp=1, loadstep_temp=7", 2, 0.0, -1, "", true},
        {"set_temp=5, temperature_source=CONSTANT", 0, 0.0, -1, "", true},
    };
    TempDirectory dir;
    TemperatureEngine engine(dir / "playback.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // One engine for all rows: nothing of an earlier call carries over.
        engine.Play(std::string("TractTemp(") + c.arguments + ")\n");
        const ZTools::CftTemperature& built = engine.command->built;
        EXPECT_EQ(built.source, c.source);
        // Exact comparison works because 0, 20 and 350 have exact double values.
        EXPECT_EQ(built.constantTemperature, c.temperature);
        EXPECT_EQ(built.loadStep, c.loadStep);
        EXPECT_STREQ(built.fileName.CStr(), c.file);
        EXPECT_EQ(built.allowThermalExpansion, c.expansion);
    }
}

// Source words are case-sensitive, so lower-case "constant" is refused and the process exits with
// code 3. The engine is built inside the death statement, so it exists only in the child process.
// The expected text is a regular expression, hence the escaped parentheses.
TEST(CftTempMixinDeathTest, AnUnknownSourceWordEndsTheRunNamingTheWords)
{
    TempDirectory dir;
    EXPECT_EXIT(
        {
            TemperatureEngine engine(dir / "playback.log");
            engine.Play("TractTemp(temperature_source=constant, constant_temperature=350)\n");
        },
        testing::ExitedWithCode(3),
        "Invalid Parameter Word for: \\(temperature_source\\)\n    Got     : constant\n"
        "    Expected: one of CONSTANT, PRIOR_LS, DTP_LS, MESH_FILE");
}

TEST(CftTempMixin, TheCurrentFormIsPrinted)
{
    // The inner scope destroys the engine before the log is read back.
    TempDirectory dir;
    {
        TemperatureEngine engine(dir / "playback.log");
        // The first statement mixes both forms. Print shows the current parameters as given, not
        // the parsed outcome: MESH_FILE and a constant of 0 appear, while set_temp=0 and
        // constant_temp=5 leave no trace. The second statement has no file name, so its
        // temperature_file line is left out.
        engine.Play("TractTemp(temperature_source=MESH_FILE, temperature_file='t.cdb', external_temp_loadstep=2, "
                    "set_temp=0, constant_temp=5)\n"
                    "TractTemp(temperature_source=CONSTANT, constant_temperature=350.5, do_thermal_expansion=false)\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a TractTemp command\n"
                                                  "    temperature_source     : MESH_FILE\n"
                                                  "    constant_temperature   : 0\n"
                                                  "    external_temp_loadstep : 2\n"
                                                  "    temperature_file       : t.cdb\n"
                                                  "    do_thermal_expansion   : 1\n\n"
                                                  "executing a TractTemp command\n"
                                                  "    temperature_source     : CONSTANT\n"
                                                  "    constant_temperature   : 350.5\n"
                                                  "    external_temp_loadstep : -1\n"
                                                  "    do_thermal_expansion   : 0\n\n");
}

TEST(ZclInsertStatus, EachMeshingStageWritesItsLine)
{
    std::ostringstream out;
    ZclInsertStatus status(&out);
    status.DisableStages();
    status.Show();
    // Ten calls run from -1 to 8 but only six lines are expected, so some stages must write
    // nothing. The second argument, 3, shows up only in the volume meshing line.
    for (int stage = -1; stage <= 8; ++stage)
        status.SetStage(stage, 3);
    EXPECT_TRUE(status.Hide());
    EXPECT_EQ(out.str(), "Geometry Reconstruction...\n"
                         "Intersecting Faces...\n"
                         "Adding the Flaw Geometry...\n"
                         "Generating Surface Meshes...\n"
                         "Meshing Volume Region: 3\n"
                         "Nodal Smoothing...\n");
    // A null stream must be accepted; the check is simply that the call returns.
    ZclInsertStatus silent(nullptr);
    silent.SetStage(5, 1);
}

} // namespace
