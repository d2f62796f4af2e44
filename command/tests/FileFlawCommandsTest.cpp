#include "command/tests/DataFlawTractCore.h"

#include "base/ExceptBase.h"
#include "base/tests/TestFiles.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawGeometry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

/// A penny crack whose file names the collapsed-brick front elements (and
/// the default NRING_AND_NARC notch template).
void WritePennyFile(const std::string& path)
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    params.FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
    std::ofstream out(path);
    ZTools::createCrackFlaw(3, ZTools::List<double>{1.0, 1.0}, params)->Write(out);
}

TEST(FileFlawCommands, FileFlawsTakeTheFilesTemplateWordsAndMergedOnesTheStatements)
{
    TempDirectory dir;
    WritePennyFile(dir / "penny.crk");
    const std::string penny = dir / "penny.crk";
    DataFlawTractEngine engine(dir / "playback.log");
    engine.Play("InsertFileFlaw(file_name='" + penny + "', front_elem_type=WEDGE, "
                "notch_temp_param_type=RADIUS_AND_NARC, translation=[1, 2, 3], "
                "symmetry_flag=true, symmetry_surf_name=\"S\", symmetry_surf_type=SURF_SET)\n"
                "InsertMergedFlaw(file_name='" + penny + "', front_elem_type=TET, refinement_level=2)\n"
                "InsertMultFileFlaw(file_names=['a.crk', 'b.crk'])\n");
    EXPECT_EQ(engine.core.calls,
              (Calls{"InsertFileFlaw " + penny + "|at(1 2 3)x(1 0 0)y(0 1 0)|elem1/notch1/rings3|1|S|1|1",
                     "InsertMergedFlaw " + penny + "|at(0 0 0)x(1 0 0)y(0 1 0)|2|0||0|elem2/notch1/rings3|1",
                     "InsertMultFileFlaw [a.crk,b.crk]|1"}));
    engine.log.flush();
    const std::string log = ReadTextFile(dir / "playback.log");
    EXPECT_EQ(log.rfind("executing an InsertFileFlaw command\n"
                        "    file_name         : " + penny + "\n",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("    symmetry_surf_type: SURF_SET\n\nexecuting an InsertMergedFlaw command\n"), std::string::npos)
        << log;
}

TEST(FileFlawCommands, UserFlawsPassTheirPointsMeshAndOptions)
{
    TempDirectory dir;
    DataFlawTractEngine engine(dir / "playback.log");
    engine.Play("InsertUserBdryFlaw(points=[[0, 0, 0], [1, 0, 0], [1, 1, 0]], front_flags=[1, 1, 0], num_smooth=2, "
                "anchor_node=7)\n"
                // points and front_flags were emptied: the core reads the file
                "InsertUserBdryFlaw(file_name='pts.txt')\n"
                "InsertUserMeshFlaw(mesh_file='m.inp', front_groups=[F1, F2], scaling=2.5, do_reverse=true, "
                "bi_material_flag=true)\n"
                "InsertUserMeshFlaw(flaw_type=VOID, mesh_file='v.inp', front_points=[[0, 1, 2]], "
                "local_x_axis=[0, 0, 0], local_y_axis=[0, 0, 1])\n"
                "InsertUserMeshFlaw(flaw_type=NOTCH, mesh_file='n.inp', local_x_axis=[0, 0, 1], "
                "local_y_axis=[1, 0, 0])\n");
    EXPECT_EQ(engine.core.calls,
              (Calls{"InsertUserBdryFlaw [(0 0 0),(1 0 0),(1 1 0)]|[1,1,0]||2|at(0 0 0)x(1 0 0)y(0 1 0)|7|"
                     "elem0/notch1/rings3|1",
                     "InsertUserBdryFlaw []|[]|pts.txt|0|at(0 0 0)x(1 0 0)y(0 1 0)|-1|elem0/notch1/rings3|1",
                     "InsertUserMeshFlaw 0|m.inp|[F1,F2]|[]|2.5|1|at(0 0 0)x(1 0 0)y(0 1 0)|0|1|1",
                     // a null axis puts both axes back to the global ones
                     "InsertUserMeshFlaw 2|v.inp|[]|[(0 1 2)]|1|0|at(0 0 0)x(1 0 0)y(0 1 0)|0|0|1",
                     "InsertUserMeshFlaw 1|n.inp|[]|[]|1|0|at(0 0 0)x(0 0 1)y(1 0 0)|0|0|1"}));
}

TEST(FileFlawCommands, UserMeshFlawPrintsScalingAndReversalOnlyWhenSet)
{
    TempDirectory dir;
    {
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play("InsertUserMeshFlaw(mesh_file='m.inp', do_template=false)\n"
                    "InsertUserMeshFlaw(mesh_file='m.inp', scaling=2.5, do_reverse=true, front_groups=[F], "
                    "front_points=[[1, 2, 3], [4, 5, 6]], do_template=false)\n"
                    "InsertMultFileFlaw(file_names=['a.crk'])\n");
    }
    const std::string placement = "    rotation_axes     : []\n"
                                  "    rotation_mag      : []\n"
                                  "    translation       : 0 0 0\n"
                                  "    local_x_axis      : 1 0 0\n"
                                  "    local_y_axis      : 0 1 0\n"
                                  "    refinement_level  : 1\n";
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing an InsertUserMeshFlaw command\n"
              "    flaw_type         : CRACK\n"
              "    mesh_file         : m.inp\n" +
                  placement +
                  "\nexecuting an InsertUserMeshFlaw command\n"
                  "    flaw_type         : CRACK\n"
                  "    mesh_file         : m.inp\n"
                  "    front_groups      : [F]\n"
                  "    front_points      : [[1,2,3],[4,5,6]]\n"
                  "    scaling           : 2.5\n"
                  "    do_reverse        : 1\n" +
                  placement +
                  "\nexecuting an InsertMultFileFlaw command\n"
                  "    file_names        : [a.crk]\n\n");
}

/// Sets the command's members as a statement would and executes it.
template <class Command>
std::function<void(DataFlawTractCore&)> Executing(std::function<void(Command&)> set)
{
    return [set](DataFlawTractCore& core) {
        Command command(&core, nullptr);
        set(command);
        command.Execute();
    };
}

TEST(FileFlawCommands, RefusedInputsStopBeforeTheCore)
{
    TempDirectory dir;
    WriteTextFile(dir / "bad.crk", "FLAWSURF\n(\nVERSION: 99\n)\n");
    const std::string none = dir / "none.crk";
    const std::string bad = dir / "bad.crk";
    struct Case {
        const char* name;
        std::function<void(DataFlawTractCore&)> run;
        int code;
        std::string detail;
    };
    const Case cases[] = {
        {"missing flaw file", Executing<PCmdInsertFileFlaw>([&](auto& c) { c.fileName = none.c_str(); }), 101, none},
        {"missing merged flaw file", Executing<PCmdInsertMergedFlaw>([&](auto& c) { c.fileName = none.c_str(); }),
         101, none},
        {"unreadable flaw file", Executing<PCmdInsertFileFlaw>([&](auto& c) { c.fileName = bad.c_str(); }), 140, bad},
        {"flaw kind", Executing<PCmdInsertUserMeshFlaw>([](auto& c) { c.flawType = "void"; }), 119, "void"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFlawTractCore core;
        try {
            c.run(core);
            ADD_FAILURE() << "no error";
        } catch (const ZTools::ExceptBase& error) {
            EXPECT_EQ(error.code, c.code);
            EXPECT_STREQ(error.detail.CStr(), c.detail.c_str());
        }
        EXPECT_TRUE(core.calls.empty());
    }
}

TEST(FileFlawCommandsDeathTest, RefusedInputsEndTheRunWithTheirMessage)
{
    const BatchExitCase cases[] = {
        {"missing flaw file", "InsertFileFlaw(file_name='/nonexistent/p.crk')", 5,
         {"Error: ", "Cannot open file (/nonexistent/p.crk)"}},
        {"missing merged flaw file", "InsertMergedFlaw(file_name='/nonexistent/p.crk')", 5,
         {"Error: ", "Cannot open file (/nonexistent/p.crk)"}},
        {"flaw kind", "InsertUserMeshFlaw(mesh_file='m.inp', flaw_type=void)", 5,
         {"Error: ", "Unrecognized flaw type (void)"}},
        {"mesh file required", "InsertUserMeshFlaw(flaw_type=VOID)", 3,
         {"The following required parameters are missing: ", "    mesh_file"}},
    };
    ExpectBatchExits(cases);
}

} // namespace
