/*
 * Checks how statements that insert flaws from files or user data combine three sources of
 * settings: the flaw file, the words of the statement and the built-in defaults. The helpers write
 * real crack files into a temporary directory, and statements naming them are played against a
 * recording core, whose calls list and lastTemplate show what arrived. InsertFileFlaw and
 * InsertMergedFlaw differ in whose template words win, so the same file is played through both.
 * The last tests cover refusals, first as exceptions from a command executed directly, then as the
 * exit of a batch run.
 */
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

/// The template record of the fresh settings, changed by the caller.
ZTools::TemplateParams DefaultTemplate()
{
    ZTools::TemplateParams params;
    params.SetDefaults();
    return params;
}

/// A penny crack's flaw file with the given template record.
void WriteCrackFile(const std::string& path, const ZTools::TemplateParams& params)
{
    // The stream closes when the function returns, so the file is complete before a statement
    // reads it.
    std::ofstream out(path);
    // Shape 3 is the ellipse; its two equal semi-axes of 1.0 make it a circle.
    ZTools::createCrackFlaw(3, ZTools::List<double>{1.0, 1.0}, params)->Write(out);
}

/// A penny crack whose file names the collapsed-brick front elements (and
/// the default NRING_AND_NARC notch template).
void WritePennyFile(const std::string& path)
{
    ZTools::TemplateParams params = DefaultTemplate();
    params.FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
    WriteCrackFile(path, params);
}

// In the recorded template, elem1 is the file's collapsed brick. InsertFileFlaw keeps it although
// the statement writes WEDGE, and keeps notch1 against RADIUS_AND_NARC, while InsertMergedFlaw
// takes the statement's TET as elem2. The refinement level is the next to last field of a file
// flaw: 0 when left out, 1 when written. The translation and symmetry words of the first statement
// do not reach the later ones, which record the origin and an empty surface name.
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
                "InsertMultFileFlaw(file_names=['a.crk', 'b.crk'])\n"
                "InsertFileFlaw(file_name='" + penny + "', refinement_level=1)\n");
    // A file flaw is refined only as often as the statement writes: a saved
    // flaw is already refined.
    EXPECT_EQ(engine.core.calls,
              (Calls{"InsertFileFlaw " + penny + "|at(1 2 3)x(1 0 0)y(0 1 0)|elem1/notch1/rings3|1|S|1|0|1",
                     "InsertMergedFlaw " + penny + "|at(0 0 0)x(1 0 0)y(0 1 0)|2|0||0|elem2/notch1/rings3|1",
                     "InsertMultFileFlaw [a.crk,b.crk]|1",
                     "InsertFileFlaw " + penny + "|at(0 0 0)x(1 0 0)y(0 1 0)|elem1/notch1/rings3|0||0|1|1"}));
    // The engine is still alive here, so its log has to be flushed before the file is read.
    engine.log.flush();
    const std::string log = ReadTextFile(dir / "playback.log");
    EXPECT_EQ(log.rfind("executing an InsertFileFlaw command\n"
                        "    file_name         : " + penny + "\n",
                        0),
              0u)
        << log;
    // The match runs across the end of the block, so a line printed after symmetry_surf_type would
    // break it.
    EXPECT_NE(log.find("    symmetry_surf_type: SURF_SET\n\nexecuting an InsertMergedFlaw command\n"), std::string::npos)
        << log;
}

TEST(FileFlawCommands, FlawFileTemplateSettingsTheStatementDoesNotWriteAreKept)
{
    TempDirectory dir;
    const std::string file = dir / "rings.crk";
    ZTools::TemplateParams stored = DefaultTemplate();
    // The stored values have to differ from the defaults, or a lost setting would go unnoticed: 5
    // rings stand against 3, 12 around the front against 8, and an aspect of 3.0 against 2.0.
    stored.ProgRatio = 1.5;
    stored.NumRings = 5;
    stored.NumCirc = 12;
    stored.MaxAspect = 3.0;
    stored.SimpleIntersect = true;
    stored.UseQrtrPoints = false;
    WriteCrackFile(file, stored);
    struct Case {
        const char* name;
        std::string script;
        double progRatio;
        int numRings;
        int numCirc;
        double maxAspect;
        bool simpleIntersect;
        bool useQrtrPoints;
    };
    // The parenthesis is left open so that a case can append its own arguments.
    const std::string named = "(file_name='" + file + "'";
    // In the third case the statement writes 4 rings and a ratio of 2.5, which replace the stored
    // 5 and 1.5, while NumCirc 12 and MaxAspect 3.0 still come from the file. In the fourth,
    // num_circ=8 equals the default but must still beat the stored 12, so whether a word was
    // written cannot be judged by comparing its value with the default.
    const Case cases[] = {
        {"file flaw as saved", "InsertFileFlaw" + named + ")", 1.5, 5, 12, 3.0, true, false},
        {"merged flaw as saved", "InsertMergedFlaw" + named + ")", 1.5, 5, 12, 3.0, true, false},
        // use_qrtr_points is stored in the record itself, not in a pair
        {"written settings, either name of a pair",
         "InsertFileFlaw" + named + ", num_rings=4, temp_prog_ratio=2.5, simple_ints_only=false, use_qrtr_points=true)",
         2.5, 4, 12, 3.0, false, true},
        // a value equal to the built-in default is still the statement's
        {"written defaults", "InsertMergedFlaw" + named + ", num_circ=8, temp_max_aspect=2.0, use_qrtr_points=true)",
         1.5, 5, 8, 2.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps settings written by one case out of the next.
        DataFlawTractEngine engine(dir / "playback.log");
        engine.Play(c.script + "\n");
        ASSERT_EQ(engine.core.calls.size(), 1u);
        const ZTools::TemplateParams& used = engine.core.lastTemplate;
        EXPECT_EQ(used.ProgRatio, c.progRatio);
        EXPECT_EQ(used.NumRings, c.numRings);
        EXPECT_EQ(used.NumCirc, c.numCirc);
        EXPECT_EQ(used.MaxAspect, c.maxAspect);
        EXPECT_EQ(used.SimpleIntersect, c.simpleIntersect);
        EXPECT_EQ(used.UseQrtrPoints, c.useQrtrPoints);
        // No case writes front_elem_type, so the file's value is expected throughout.
        EXPECT_EQ(used.FrontElemType, stored.FrontElemType);
    }
}

TEST(FileFlawCommands, MergedFlawKeepsTheFilesTemplateWordsTheStatementLeavesOut)
{
    TempDirectory dir;
    const std::string file = dir / "brick.crk";
    ZTools::TemplateParams stored = DefaultTemplate();
    stored.FrontElemType = ZTools::TemplateParams::CollapsedBrickFront;
    stored.ModelOutputType = ZTools::TemplateParams::TemplateOnly;
    WriteCrackFile(file, stored);
    struct Case {
        const char* name;
        std::string arguments;
        int frontElemType;
        int notchParamType;
        int modelOutputType;
    };
    // The second case writes WEDGE and WITH_TEMPLATE over a file that holds the collapsed brick
    // and TemplateOnly, so falling back to the file would show in both. NRING_AND_RADIUS is
    // compared with the record's default, as the file brings no notch type of its own.
    const Case cases[] = {
        // (a crack's file holds no notch template type: its record keeps the default)
        {"nothing written: the file's words", "", ZTools::TemplateParams::CollapsedBrickFront,
         ZTools::TemplateParams::NringAndNarc, ZTools::TemplateParams::TemplateOnly},
        // a written word, the built-in default included, is the statement's
        {"written words", ", front_elem_type=WEDGE, notch_temp_param_type=NRING_AND_RADIUS, "
                          "model_output_type=WITH_TEMPLATE",
         ZTools::TemplateParams::WedgeFront, ZTools::TemplateParams::NringAndRadius,
         ZTools::TemplateParams::WithTemplate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFlawTractEngine engine(dir / "playback.log");
        // twice: the per-statement reset must not let the second statement
        // fall back to the built-in words either
        const std::string statement = "InsertMergedFlaw(file_name='" + file + "'" + c.arguments + ")\n";
        engine.Play(statement + statement);
        ASSERT_EQ(engine.core.calls.size(), 2u);
        // Holds the template of the second call, the one played after the reset.
        const ZTools::TemplateParams& used = engine.core.lastTemplate;
        EXPECT_EQ(used.FrontElemType, c.frontElemType);
        EXPECT_EQ(used.NotchParamType, c.notchParamType);
        EXPECT_EQ(used.ModelOutputType, c.modelOutputType);
    }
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
                "InsertUserMeshFlaw(flaw_type=VOID, mesh_file='v.inp', front_points=[[0, 1, 2]])\n"
                "InsertUserMeshFlaw(flaw_type=NOTCH, mesh_file='n.inp', local_x_axis=[0, 0, 1], "
                "local_y_axis=[1, 0, 0])\n");
    // The first field of a mesh flaw is its kind: 0 for CRACK, 1 for NOTCH and 2 for VOID. Front
    // groups and front points have separate lists, and the one not written stays empty. Scaling
    // 2.5, the reversal and the bi-material flag of the first mesh statement fall back to 1, 0 and
    // 0 in the next. A boundary flaw without anchor_node records -1.
    EXPECT_EQ(engine.core.calls,
              (Calls{"InsertUserBdryFlaw [(0 0 0),(1 0 0),(1 1 0)]|[1,1,0]||2|at(0 0 0)x(1 0 0)y(0 1 0)|7|"
                     "elem0/notch1/rings3|1",
                     "InsertUserBdryFlaw []|[]|pts.txt|0|at(0 0 0)x(1 0 0)y(0 1 0)|-1|elem0/notch1/rings3|1",
                     "InsertUserMeshFlaw 0|m.inp|[F1,F2]|[]|2.5|1|at(0 0 0)x(1 0 0)y(0 1 0)|0|1|1",
                     "InsertUserMeshFlaw 2|v.inp|[]|[(0 1 2)]|1|0|at(0 0 0)x(1 0 0)y(0 1 0)|0|0|1",
                     "InsertUserMeshFlaw 1|n.inp|[]|[]|1|0|at(0 0 0)x(0 0 1)y(1 0 0)|0|0|1"}));
}

TEST(FileFlawCommands, UserMeshFlawPrintsScalingAndReversalOnlyWhenSet)
{
    TempDirectory dir;
    {
        DataFlawTractEngine engine(dir / "playback.log");
        // With do_template=false the blocks carry no template lines, which keeps the expected text
        // down to the flaw's own settings.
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
    // The whole log is compared, so an extra line fails as well as a missing one. The first block
    // has no line for front groups, front points, scaling or reversal, since these keep their
    // defaults, whereas the placement is printed even when it is the default.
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
    // The setter is captured by value, because the returned function runs after this call has
    // ended. Callers name Command explicitly: it cannot be deduced from a lambda, and it also
    // fixes the type behind the lambda's auto parameter.
    return [set](DataFlawTractCore& core) {
        Command command(&core, nullptr);
        set(command);
        command.Execute();
    };
}

TEST(FileFlawCommands, RefusedInputsStopBeforeTheCore)
{
    TempDirectory dir;
    // This file can be opened but not read as a flaw, so it gives code 140, where a path that does
    // not exist gives 101.
    WriteTextFile(dir / "bad.crk", "FLAWSURF\n(\nVERSION: 99\n)\n");
    const std::string none = dir / "none.crk";
    const std::string bad = dir / "bad.crk";
    struct Case {
        const char* name;
        std::function<void(DataFlawTractCore&)> run;
        int code;
        // The path or word at fault, which the exception carries apart from its code.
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
        // A fresh core for each case, so the empty calls list below speaks for that case alone.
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
    // The exit status tells the kinds of refusal apart: 5 for a flaw file that cannot be opened, 3
    // for a bad word or a missing required parameter. The last case writes a valid flaw_type, so
    // the absent mesh_file is what stops it.
    const BatchExitCase cases[] = {
        {"missing flaw file", "InsertFileFlaw(file_name='/nonexistent/p.crk')", 5,
         {"Error: ", "Cannot open file (/nonexistent/p.crk)"}},
        {"missing merged flaw file", "InsertMergedFlaw(file_name='/nonexistent/p.crk')", 5,
         {"Error: ", "Cannot open file (/nonexistent/p.crk)"}},
        {"flaw kind", "InsertUserMeshFlaw(mesh_file='m.inp', flaw_type=void)", 3,
         {"Invalid Parameter Word for: (flaw_type)", "    Got     : void",
          "    Expected: one of CRACK, NOTCH, VOID"}},
        {"mesh file required", "InsertUserMeshFlaw(flaw_type=VOID)", 3,
         {"The following required parameters are missing: ", "    mesh_file"}},
    };
    ExpectBatchExits(cases);
}

} // namespace
