#include "command/tests/DataFlawTractCore.h"

#include "base/SettingsRegistry.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

const std::string kTemperatureLines = "    temperature_source     : \n"
                                      "    constant_temperature   : 0\n"
                                      "    external_temp_loadstep : -1\n"
                                      "    do_thermal_expansion   : 1\n";

/// A mesher preference for one test, removed again at its end.
struct ScopedPreference {
    ScopedPreference(const char* section, const char* key, const char* value) : section(section), key(key)
    {
        ZTools::SettingsRegistry::Instance().WriteString(section, key, value);
    }
    ~ScopedPreference() { ZTools::SettingsRegistry::Instance().DeleteEntry(section, key); }
    const char* section;
    const char* key;
};

TEST(MeshingCommands, OmittedParametersTakeThePreferencesAndLinesShowOnlyChanges)
{
    TempDirectory dir;
    {
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play("SetMeshingParameters(max_gen_elems=500000, start_node_num=100)\n"
                    // back to the preferences, not to the statement before
                    "SetMeshingParameters()\n"
                    "SetMeshingParameters(max_gen_elems=1000000, volume_meshing_method=ZORVA3D)\n"
                    "SetMeshingParameters(volume_meshing_method=ABAQUS, abaqus_executable='/opt/abq', "
                    "do_prompt_for_file=true, inclusion_material=\"STEEL\")\n"
                    "SetMeshingParameters(volume_meshing_method=ANSYS, ansys_license=\"mech\")\n");
        EXPECT_EQ(engine.core.calls,
                  (Calls{"SetMeshingParameters 500000|0|0|abaqus||100", "SetMeshingParameters 1000000|0|0|abaqus||1",
                         "SetMeshingParameters 1000000|0|0|abaqus||1",
                         "SetMeshingParameters 1000000|2|1|/opt/abq|STEEL|1",
                         "SetMeshingParameters 1000000|1|0|abaqus||1"}));
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a SetMeshingParameters command\n"
              "    max_gen_elems                   : 500000\n\n"
              "executing a SetMeshingParameters command\n\n"
              "executing a SetMeshingParameters command\n\n"
              "executing a SetMeshingParameters command\n"
              "    volume_meshing_method           : ABAQUS\n"
              "    abaqus_executable               : /opt/abq\n"
              "    do_prompt_for_file              : 1\n"
              "    inclusion_material              : STEEL\n\n"
              "executing a SetMeshingParameters command\n"
              "    volume_meshing_method           : ANSYS\n"
              "    ansys_executable                : ansys192\n"
              "    ansys_license                   : mech\n\n");
}

TEST(MeshingCommands, PreferredMethodIsTheDefaultUnderTheCommandsWord)
{
    TempDirectory dir;
    const ScopedPreference preference("z3d_meshing", "volume_mesher", "abaqus");
    {
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play("SetMeshingParameters()\nSetMeshingParameters(volume_meshing_method=ZORVA3D)\n");
        EXPECT_EQ(engine.core.calls, (Calls{"SetMeshingParameters 1000000|2|0|abaqus||1",
                                            "SetMeshingParameters 1000000|0|0|abaqus||1"}));
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a SetMeshingParameters command\n\n"
                                                  "executing a SetMeshingParameters command\n"
                                                  "    volume_meshing_method           : ZORVA3D\n\n");
}

TEST(MeshingCommands, EdgeParametersDefaultFromTheCoreAndKeepTheirLines)
{
    TempDirectory dir;
    {
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play("SetEdgeParameters()\n"
                    "SetEdgeParameters(kink_angle=120, retain_lines=[[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 1, 1]], "
                    "retain_infinite_extent=[true, false], retain_tolerance=[0.01, 0.5])\n"
                    "SetEdgeParameters(do_planar_seed=true, planar_facets=9)\n");
        EXPECT_EQ(engine.core.calls,
                  (Calls{"SetEdgeParameters 150|0|179|5|[]|[]|[]",
                         "SetEdgeParameters 120|0|179|5|[(0 0 0),(1 0 0),(0 1 0),(0 1 1)]|[1,0]|[0.01,0.5]",
                         "SetEdgeParameters 150|1|179|9|[(0 0 0),(1 0 0),(0 1 0),(0 1 1)]|[1,0]|[0.01,0.5]"}));
    }
    const std::string lines = "    retain_lines           : [[0,0,0],[1,0,0],[0,1,0],[0,1,1]]\n"
                              "    retain_infinite_extent : [1,0]\n"
                              "    retain_tolerance       : [0.01,0.5]\n\n";
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a SetEdgeParameters command\n"
              "    kink_angle        : 150\n"
              "    do_planar_seed    : 0\n"
              "    planar_angle      : 179\n"
              "    planar_facets     : 5\n\n"
              "executing a SetEdgeParameters command\n"
              "    kink_angle        : 120\n"
              "    do_planar_seed    : 0\n"
              "    planar_angle      : 179\n"
              "    planar_facets     : 5\n" +
                  lines +
                  "executing a SetEdgeParameters command\n"
                  "    kink_angle        : 150\n"
                  "    do_planar_seed    : 1\n"
                  "    planar_angle      : 179\n"
                  "    planar_facets     : 9\n" +
                  lines);
}

TEST(CrackTractCommands, EachCallsItsCoreOperationWithItsTable)
{
    // The external mesh and stresses must be files: they are read only at the analysis.
    ScratchDirectory dir;
    for (const char* name : {"g.rst", "g.inp", "g.INP", "g.cdb"})
        WriteTextFile(dir / name, "");
    DataFlawTractEngine engine(dir / "playback.log");
    engine.Play("CrackTractConst(index=0, pressure=12.5, load_case=1, temperature_source=CONSTANT, "
                "constant_temperature=300)\n"
                "CrackTract1DPoly(index=1, force_dir=[0, 0, 1], variation_dir=[1, 0, 0], origin=[0, 0, 0], "
                "coefficients=[1, 0.5], load_case=2, amplitude=\"AMP\")\n"
                // rows in decreasing radius stay in their order
                "CrackTract1DRad(index=2, axis=0, offset=[1, 2, 3], dist=[[2, 20, 99], [1, 10]], load_case=1)\n"
                "CrackTract2DRad(index=3, axis=2, axial=[0, 5], radial=[1, 2, 3], "
                "dist=[[1, 2], [3, 4], [5, 6]], load_case=1)\n"
                "CrackTractSurface(index=4, dist=[[0, 100], [0.5, 50]], load_case=1, file_name='ids.txt')\n"
                "CrackTractExternalDist(index=5, mesh_file='g.inp', stress_file='g.rst', external_case=3, "
                "external_substep=4, stress_scale=2, load_case=1)\n"
                "CrackTractExternalDist(index=5, mesh_file='g.INP', stress_file='g.rst', external_step=2, "
                "external_substep=4, load_case=1, modal_analysis=true)\n"
                "CrackTractExternalDist(model_type=NASTRAN, index=5, mesh_file='g.cdb', stress_file='g.rst', "
                "load_case=1)\n"
                "CrackTractDelete(index=2)\n");
    EXPECT_EQ(engine.core.calls,
              (Calls{"CrackTractConst 0|12.5|1|T1/300|",
                     "CrackTract1DPoly 1|(0 0 1)|(1 0 0)|(0 0 0)|[1,0.5]|2|T0/0|AMP",
                     "CrackTract1DRad 2|0|(1 2 3)|[2:20,1:10]@0|1|T0/0|",
                     "CrackTract2DRad 3|2|{1=[0:1,5:2]@0,2=[0:3,5:4]@0,3=[0:5,5:6]@0}|1|T0/0|",
                     "CrackTractSurface 4|[0:100,0.5:50]@0|1|ids.txt|T0/0|",
                     // external_case has no effect of its own; the extension chooses the type
                     "CrackTractExternalDist 5|4|g.inp|g.rst|1|4|2|1|T0/0||0|-1",
                     "CrackTractExternalDist 5|0|g.INP|g.rst|2|0|1|1|T0/0||1|1",
                     "CrackTractExternalDist 5|8|g.cdb|g.rst|1|-1|1|1|T0/0||0|-1", "CrackTractDelete 2"}));
}

TEST(CrackTractCommands, GoldenLogBlocks)
{
    ScratchDirectory dir;
    WriteTextFile(dir / "g.rst", "");
    WriteTextFile(dir / "g.inp", "");
    {
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play("CrackTract1DPoly(index=0, force_dir=[1, 0, 0], variation_dir=[0, 1, 0], origin=[0, 0, 0.5], "
                    "coefficients=[3, 2], load_case=1, amplitude=\"A1\")\n"
                    "CrackTractExternalDist(index=0, mesh_file='g.inp', stress_file='g.rst', external_substep=4, "
                    "load_case=2, modal_analysis=true)\n"
                    "CrackTract2DRad(index=1, axis=2, axial=[0, 5], radial=[1], dist=[[1, 2]], load_case=1)\n"
                    "CrackTractDelete(index=1)\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a CrackTract1DPoly command\n"
              "    index           : 0\n"
              "    force dir       : 1 0 0\n"
              "    vary dir        : 0 1 0\n"
              "    origin          : 0 0 0.5\n"
              "    coeffs          : [3,2]\n"
              "    load_case       : 1\n"
              "    amplitude   : A1\n" +
                  kTemperatureLines +
                  "\nexecuting a CrackTractExternalDist command\n"
                  "    model_type       : \n"
                  "    index            : 0\n"
                  "    mesh_file        : g.inp\n"
                  "    stress_file      : g.rst\n"
                  "    external_step    : 1\n"
                  // printed before the modal analysis sets it to 0
                  "    external_substep : 4\n"
                  "    stress_scale     : 1\n"
                  "    load_case        : 2\n"
                  "    modal_analysis  : 1\n" +
                  kTemperatureLines +
                  "\nexecuting a CrackTract2DRad command\n"
                  "    index           : 1\n"
                  "    axis            : 2\n"
                  "    axial           : [0,5]\n"
                  "    radial          : [1]\n"
                  "    dist            : [[1,2]]\n"
                  "    load_case       : 1\n" +
                  kTemperatureLines +
                  "\nexecuting a CrackTractDelete command\n"
                  "    index           : 1\n\n");
}

TEST(MeshingTractCommandsDeathTest, InconsistentParametersEndTheRunBeforeTheCore)
{
    const std::string radial = "CrackTract2DRad(index=0, axis=1, axial=[0, 1], radial=[1, 2, 3], load_case=1, dist=";
    const BatchExitCase cases[] = {
        {"2D rows", radial + "[[1, 2], [3, 4]])", 3,
         {"Parameter Error: ", "    Number of rows in table does not match number of radial values"}},
        {"2D columns", radial + "[[1, 2], [3], [5, 6]])", 3,
         {"Parameter Error: ", "    Number of columns in table does not match number of axial values"}},
        {"1D radial row", "CrackTract1DRad(index=0, axis=1, offset=[0, 0, 0], dist=[[1, 2], [3]], load_case=1)", 3,
         {"Parameter Error: ", "    dist row 2 holds fewer than two numbers (a distance and a value)"}},
        {"surface row", "CrackTractSurface(index=0, dist=[[0.5]], load_case=1)", 3,
         {"Parameter Error: ", "    dist row 1 holds fewer than two numbers (a distance and a value)"}},
        {"infinite extent", "SetEdgeParameters(retain_lines=[[0, 0, 0], [1, 0, 0]], retain_tolerance=[0.1])", 3,
         {"Parameter Error: ", "    retain_infinite_extent holds fewer entries than retain_lines has lines"}},
        {"tolerance",
         "SetEdgeParameters(retain_lines=[[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0]], "
         "retain_infinite_extent=[true, true], retain_tolerance=[0.1])",
         3, {"Parameter Error: ", "    retain_tolerance holds fewer entries than retain_lines has lines"}},
        {"meshing method", "SetMeshingParameters(volume_meshing_method=ansys)", 3,
         {"Invalid Parameter Word for: (volume_meshing_method)", "    Got     : ansys",
          "    Expected: one of ZORVA3D, ANSYS, ABAQUS"}},
        {"external model type", "CrackTractExternalDist(model_type=abaqus, index=0, mesh_file='g.inp', "
                                "stress_file='g.rst', load_case=1)",
         3,
          {"Invalid Parameter Word for: (model_type)", "    Got     : abaqus",
           "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}},
    };
    ExpectBatchExits(cases);
}

} // namespace
