/*
 * Calls a core's parameter setters and checks what each leaves behind: the values stored in the
 * core, the command text it records, and the warnings or errors it raises. Tests of the recorded
 * text attach a stream with RecordInto before the setter runs, then compare the stream with the
 * expected command, exactly or by its arguments. No test here meshes or grows a crack; where load
 * steps matter, a block model is put into the core first.
 */
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::Units;

TEST(ParameterOps, UnitsAreStoredAndRecordedAsSetUnits)
{
    Units units;
    units.Set(Units::LengthField, Units::LEN_INCH);
    units.Set(Units::StressField, Units::STR_PSI);
    units.Set(Units::TemperatureField, Units::TEMP_F);
    Z3DCore core;
    std::ostringstream* log = CoreTest::RecordInto(core);
    core.SetDisplayUnits(units);
    core.SetFemUnits(units);
    const std::string call = "\nSetUnits(\n    model_length=INCH,\n    model_stress=PSI,\n    temperature=F)\n";
    // Both setters record the same SetUnits command, so the record alone does not tell display
    // units from model units; the two stored words are therefore checked separately.
    EXPECT_EQ(log->str(), call + call);
    EXPECT_EQ(core.displayUnits.word, units.word);
    EXPECT_EQ(core.femUnits.word, units.word);
}

TEST(ParameterOps, WorkingDirectoryChangesOnlyToADirectoryThatOpens)
{
    TempDirectory dir;
    Z3DCore core;
    ZTools::WarningCapture warnings;
    // Declared after dir and so destroyed before it: the process leaves the temporary directory
    // before dir's own destructor runs.
    const WorkingDirectory comeBack;   // SetWorkingDirectory moves the process
    EXPECT_TRUE(core.SetWorkingDirectory(dir.path.c_str()));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path));
    EXPECT_FALSE(core.SetWorkingDirectory((dir / "missing").c_str()));
    // The refused change must leave the stored path and the process's directory as they were,
    // still agreeing with each other.
    EXPECT_STREQ(core.workingDirectory, dir.path.c_str());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.path));
    // The same directory again is silent.
    EXPECT_TRUE(core.SetWorkingDirectory(dir.path.c_str()));
    // Covers all three calls so far: the first change, the refused one and the repeat. Only the
    // refused one may show up.
    const std::vector<std::string> messages = warnings.Messages();
    // The change itself is a notice, not a warning.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "WARNING Error accessing directory: " + dir / "missing");
    // Recorded file names inside the kept directory lose it.
    std::ostringstream* log = CoreTest::RecordInto(core);
    core.SetStatusFile((dir / "status.txt").c_str());
    EXPECT_EQ(log->str(), "\nSetStatusFile(\n    file_name='status.txt')\n");
}

TEST(ParameterOps, SettersWithoutAModelStoreTheirValues)
{
    Z3DCore core;
    ZTools::WarningCapture warnings;
    // Two points, one flag and one number describe a single retained line; both points must arrive
    // in retainLines.
    core.SetEdgeParameters(120.0, true, 170.0, 4, List<ZTools::Trivex>{{0, 0, 0}, {1, 0, 0}}, List<bool>{true},
                           List<double>{0.1});
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.kinkAngle, 120.0);
    EXPECT_TRUE(core.edgeExtractParams.doPlanarSeed);
    EXPECT_EQ(core.edgeExtractParams.minPlanarFacets, 4);
    EXPECT_EQ(core.retainLines.Count(), 2);
    // An open starts from the defaults again, which the user is told.
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING No model is open: opening one resets the edge parameters"});

    ZTools::GrowthParams params;
    params.femUnits.Set(Units::LengthField, Units::LEN_MM);
    ZTools::GrowthVariables variables;
    variables.distStep = 0.25;
    // The core takes its model units from the parameters, here millimetres. With no model there
    // are no load steps to map, so loadStepMap stays empty even though the call succeeds.
    core.SetGrowthParams(params, variables, "");
    EXPECT_EQ(core.stateFlags & Z3DCore::GrowthParamsSet, Z3DCore::GrowthParamsSet);
    EXPECT_EQ(core.femUnits.word, params.femUnits.word);
    EXPECT_FALSE(core.loadStepMap);
    EXPECT_DOUBLE_EQ(core.growthVariables->distStep, 0.25);
}

TEST(ParameterOps, GrowthParamsRecordWhatDiffersFromTheDefaults)
{
    Z3DCore core;
    std::ostringstream* log = CoreTest::RecordInto(core);
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    params.retardation = ZTools::GrowthParams::GEN_WILLENBORG;
    params.genWillenborgParam = 2.5;
    params.maxKinkAngleSet = true;
    // Held in radians but recorded in degrees: 0.5 * 180 / pi = 28.647889756541161, the text
    // looked for below.
    params.maxKinkAngle = 0.5;
    ZTools::GrowthVariables variables;
    variables.frontMult = List<double>{1.0, 0.5};
    core.SetGrowthParams(params, variables, "");
    const std::string text = log->str();
    // Each argument is searched for on its own, so their order in the command is left open. For
    // scale_node only its presence counts, not its value.
    for (const char* argument : {"growth_type=SUBCRITICAL", "load_sequence_alg=GEN_WILLENBORG",
                                 "willenborg_shutoff=2.5", "max_kink_angle=28.647889756541161", "scale_node=",
                                 "front_mult=[1,0.5]"})
        EXPECT_NE(text.find(argument), std::string::npos) << argument << " in " << text;
    // distStep was left at its default, so the command must not mention it.
    EXPECT_EQ(text.find("dist_step"), std::string::npos) << text;
}

TEST(ParameterOps, GrowthParamsOfAnOpenModelGetTheCoresLoadStepMap)
{
    Z3DCore core;
    CoreTest::PutBlock(core);
    // Two load steps in the model must give a map of two, both in the core and in the growth
    // parameters it stores.
    core.femModel->AddLoadStep();
    core.femModel->AddLoadStep();
    core.SetGrowthParams(ZTools::GrowthParams(), ZTools::GrowthVariables(), "");
    ASSERT_TRUE(core.loadStepMap);
    EXPECT_EQ(core.loadStepMap->NumLoadSteps(), 2);
    ASSERT_TRUE(core.growthParams->loadStepMap);
    EXPECT_EQ(core.growthParams->loadStepMap->NumLoadSteps(), 2);

    try {
        // The last argument names a file to read. The empty name above means none; a name that
        // cannot be opened ends in error 101.
        core.SetGrowthParams(ZTools::GrowthParams(), ZTools::GrowthVariables(), "/no/such/params.txt");
        // Reached only if the setter returns, so a missing exception fails the test instead of
        // passing unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ZCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 101);
    }
}

TEST(ParameterOps, FileSettersRecordTheirFilesAndRefuseMissingOnes)
{
    Z3DCore core;
    std::ostringstream* log = CoreTest::RecordInto(core);
    core.SetUserExtensionsFile("/ext/user.py", List<Z3DCore::UserExtFlags>(), false);
    core.SetTrimRegions(List<int>{4, 9});
    EXPECT_EQ(log->str(), "\nSetUserExtensionsFile(\n    file_name='/ext/user.py',\n    flags=[])\n"
                          "\nSetTrimRegions(\n    regions=[4,9])\n");
    // The trim regions are kept in noCrackRegions, the same two ids that were recorded.
    EXPECT_EQ(core.noCrackRegions.Count(), 2);
    try {
        core.SetLoadSchedule("/no/such/mission.txt");
        ADD_FAILURE() << "no error";
    } catch (const ZCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 101);
        // The error carries the file name as it was given, so the user can be told which file
        // failed.
        EXPECT_STREQ(e.detail, "/no/such/mission.txt");
    }
}

TEST(ParameterOps, MeshingParametersRecordOnlyWhatDiffersFromThePreferences)
{
    Z3DCore core;
    std::ostringstream* log = CoreTest::RecordInto(core);
    Msh3D::MeshParams params;
    // Starts from the preferences, the baseline the setter compares with: with nothing changed it
    // records no command at all, not one without arguments.
    params.LoadPrefs();
    core.SetMeshingParameters(params);
    EXPECT_EQ(log->str(), "");
    params.VolumeMesher = Msh3D::MeshParams::AnsysMesher;
    core.SetMeshingParameters(params);
    // Changing the mesher alone records three arguments, since the ANSYS executable and licence go
    // along with the method. Their expected values come from params because they depend on the
    // preferences loaded above.
    EXPECT_EQ(log->str(), "\nSetMeshingParameters(\n    volume_meshing_method=ANSYS,\n    ansys_executable='" +
                              std::string(params.AnsysExecutable.CStr()) + "',\n    ansys_license=" +
                              std::string(params.AnsysLicense.CStr()) + ")\n");
    EXPECT_EQ(core.meshParams.VolumeMesher, Msh3D::MeshParams::AnsysMesher);
}

} // namespace
