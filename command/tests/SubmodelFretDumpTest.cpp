/*
 * Plays scripts of submodeler, fretting and dump commands and checks what comes out at each end:
 * the calls that reach a recording core, the printed log, the error block with its exit code and
 * status file, and the dump files of a real model. The call and print tests put several statements
 * in one script, because what is kept or emptied between statements is part of what they check.
 * Refusals run in child processes that leave only files and error output behind. The dump test
 * uses the engine's default core, since it needs a mesh that has really been opened.
 */
#include "command/tests/SubmodelFretCore.h"

#include "base/tests/TestFiles.h"
#include "core/tests/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace SubmodelFretDumpTests {
namespace {

using Calls = std::vector<std::string>;

// The line above and below an error block; an exact copy is needed, as the blocks are compared as
// text.
const std::string kRule(77, '=');

TEST(SubmodelerCommand, FlagsThenRangeCodesAndTheBoxReachTheCore)
{
    TempDirectory dir;
    SubmodelFretEngine engine(dir / "playback.log");
    // The three statements run on one engine, so whatever the second leaves behind would show up
    // in the third, which gives only a model type and a file name.
    engine.Play("Submodeler(model_type=ABAQUS, orig_file_name='full.inp', submodel_file_name='sub.inp', "
                "global_file_name='glob.inp', x_range=[0.0, 10.0])\n"
                // Values after a range's second are ignored.
                "Submodeler(flags=[ANSYS, SUBMODEL_ONLY], model_type=ANSYS, orig_file_name='f.cdb', "
                "elem_file_name='e.txt', extra_files=['a.inp', 'b.inp'], elem_groups=[G1, G2], "
                "y_range=[1, 2, 3], z_range=[-1.5, 1])\n"
                // Every list was emptied after the statement before.
                "Submodeler(model_type=NASTRAN, orig_file_name='n.bdf')\n");
    // The fields are flags, model type, the four file names, extra files, element groups, the box,
    // then selector and model as 0 or 1. Each range that is given adds a code after the flag
    // words: 7 for x, 8 for y, 9 for z. The first statement has no flags and still records [7]; in
    // the second, 3 and 5 come from the words and 8 and 9 from the ranges. A range left out fills
    // its two places in the box with 0, so y_range=[1, 2, 3] yields 0,0,1,2 at the front.
    EXPECT_EQ(engine.core.calls,
              (Calls{"Submodeler [7]|4|full.inp||sub.inp|glob.inp|[]|[]|[0,10,0,0,0,0]|0|0",
                     "Submodeler [3,5,8,9]|2|f.cdb|e.txt|||[a.inp,b.inp]|[G1,G2]|[0,0,1,2,-1.5,1]|0|0",
                     "Submodeler []|8|n.bdf||||[]|[]|[0,0,0,0,0,0]|0|0"}));
}

TEST(SubmodelerCommand, PrintsEveryLineAndEmptiedRanges)
{
    TempDirectory dir;
    {
        SubmodelFretEngine engine(dir / "playback.log");
        // The second statement repeats only the model type and the file name, so its printed flags
        // and ranges show whether the first one's values were emptied.
        engine.Play("Submodeler(flags=[DARWIN], model_type=ANSYS, orig_file_name='f.cdb', x_range=[0, 1], "
                    "y_range=[2.5, 3])\n"
                    "Submodeler(model_type=ANSYS, orig_file_name='f.cdb')\n");
    }
    // These lines are the same for both statements; only the flags before them and the ranges
    // after them differ.
    const std::string common = "    model_type         : ANSYS\n"
                               "    orig_file_name     : f.cdb\n"
                               "    elem_file_name     : \n"
                               "    submodel_file_name : \n"
                               "    global_file_name   : \n"
                               "    extra_files        : []\n"
                               "    elem_groups        : []\n";
    // A range that was not given prints as [], although the core receives zeros for it.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a Submodeler command\n"
              "    flags              : [DARWIN]\n" + common +
              "    x_range            : [0,1]\n"
              "    y_range            : [2.5,3]\n"
              "    z_range            : []\n\n"
              "executing a Submodeler command\n"
              "    flags              : []\n" + common +
              "    x_range            : []\n"
              "    y_range            : []\n"
              "    z_range            : []\n\n");
}

TEST(FrettingCommands, MembersBecomeTheCoresArguments)
{
    TempDirectory dir;
    SubmodelFretEngine engine(dir / "playback.log");
    const std::string ruiz = "fretting_model_type=FRET_RUIZ, ";
    // The criterion parameters pile up over the three FretNucleationCycles statements. The second
    // sets b to 7 and a first to 8, then to 9, so a ends as 9 while c, d, scale and rotate stay.
    // The third has one name for two values and is played without an error, leaving all six as
    // they were.
    engine.Play("FretModelImport(model_type=ABAQUS, file_name='c.inp', results_files=['r1.str', 'r2.str'], "
                "results_lcs=[[3, 1], [5]], contact_pair=[P1], results_option=2)\n"
                "FretModelImport(model_type=ANSYS, file_name='c.cdb', results_files=['r.str'], "
                "results_lcs=[[1, 0, 7]])\n"
                "FretNucleationCycles(" + ruiz + "fretting_param_names=[a, b, c, d, scale, rotate], "
                "fretting_param_vals=[1, 2, 3, 4, 5, 6], do_averaging=FRET_ELEM_CENT, do_add_residual=true, "
                "rdata=[[0, 10], [1, 20, 99]], rfile_name='nodes.txt', save_file='out.txt', "
                "max_load_step=[1, 2], min_load_step=[3, 4])\n"
                // Later names win, earlier ones stay; the residual curve stays while
                // residuals are off; a load step list of one number is none.
                "FretNucleationCycles(" + ruiz + "fretting_param_names=[b, a, a], fretting_param_vals=[7, 8, 9], "
                "do_averaging=FRET_AVRG_NONE, do_add_residual=false, max_load_step=[4], min_load_step=[1, 1])\n"
                // Lists of different lengths change nothing.
                "FretNucleationCycles(" + ruiz + "fretting_param_names=[c], fretting_param_vals=[1, 2], "
                "do_averaging=FRET_USER_DEFN, do_add_residual=false, max_load_step=[2, 0], min_load_step=[7])\n"
                "FretNucleationDataImport(fretting_raw_data_file='life.csv', fretting_function_type=2, "
                "fretting_function_id=5)\n");
    // In the load cases, the row [5] with its single number is recorded as (2,0), and [1, 0, 7]
    // loses its third number. The residual row [1, 20, 99] becomes (1,20) in the same way. A load
    // step of one number, such as [4], arrives as (-1,-1). The file names are not kept: out.txt
    // and nodes.txt are gone from the second statement on, while the curve is still there. The
    // averaging words give 0, 1 and 2 in the order of their list, and FRET_RUIZ gives 3.
    EXPECT_EQ(engine.core.calls,
              (Calls{"FretModelImport 4|c.inp|[r1.str,r2.str]|(3,1)(2,0)|[P1]|2",
                     "FretModelImport 2|c.cdb|[r.str]|(1,0)|[]|0",
                     "FretNucleationCycles 3|a=1,b=2,c=3,d=4,rotate=6,scale=5|1|out.txt|1|(0,10)(1,20)|nodes.txt|"
                     "(1,2)(3,4)",
                     "FretNucleationCycles 3|a=9,b=7,c=3,d=4,rotate=6,scale=5|0||0|(0,10)(1,20)||(-1,-1)(1,1)",
                     "FretNucleationCycles 3|a=9,b=7,c=3,d=4,rotate=6,scale=5|2||0|(0,10)(1,20)||(2,0)(-1,-1)",
                     "FretNucleationDataImport life.csv|2|5"}));
}

TEST(FrettingCommands, PrintLinesFollowTheirValues)
{
    TempDirectory dir;
    {
        SubmodelFretEngine engine(dir / "playback.log");
        // Ends in a comma, so that each use can add its own residual settings and the closing
        // bracket.
        const std::string cycles = "FretNucleationCycles(fretting_model_type=FRET_GCRIT, "
                                   "fretting_param_names=[a, b, c, d, G, m, scale], "
                                   "fretting_param_vals=[1, 2, 3, 4, 5, 6, 7.5], do_averaging=FRET_AVRG_NONE, "
                                   "max_load_step=[1, 1], min_load_step=[2, 1], ";
        engine.Play("FretModelImport(model_type=ABAQUS, file_name='c.inp', results_files=['r.str'], "
                    "results_lcs=[[1, 1]], results_option=3)\n"
                    "FretModelImport(model_type=ABAQUS, file_name='c.inp', results_files=['r.str'], "
                    "results_lcs=[[1, 1]], contact_pair=[CP])\n" +
                    cycles + "do_add_residual=true, rdata=[[0, 1.5]], save_file='s.txt')\n" +
                    cycles + "do_add_residual=false, rdata=[[0, 1.5]], rfile_name='n.txt')\n"
                    "FretNucleationDataImport(fretting_raw_data_file='life.csv', fretting_function_type=1, "
                    "fretting_function_id=0)\n");
    }
    // The printed block is kept in two parts, because the residual lines stand between the
    // criterion and the load steps.
    const std::string cyclesHead = "executing a FretNucleationCycles command\n"
                                   "    fretting_model_type  : FRET_GCRIT\n"
                                   "    fretting_param_names : [a,b,c,d,G,m,scale]\n"
                                   "    fretting_param_vals  : [1,2,3,4,5,6,7.5]\n"
                                   "    do_averaging         : FRET_AVRG_NONE\n";
    const std::string steps = "    max_load_step        : [1,1]\n"
                              "    min_load_step        : [2,1]\n\n";
    // Some lines depend on the statement. results_option appears only where it was given, whereas
    // contact_pair is printed as [] when it is missing. With do_add_residual=false the lines for
    // rdata, rfile_name and save_file are left out, even though that statement passes both rdata
    // and rfile_name.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a FretModelImport command\n"
              "    model_type         : ABAQUS\n"
              "    file_name          : c.inp\n"
              "    results_files      : [r.str]\n"
              "    results_lcs        : [[1,1]]\n"
              "    contact_pair       : []\n"
              "    results_option     : 3\n\n"
              "executing a FretModelImport command\n"
              "    model_type         : ABAQUS\n"
              "    file_name          : c.inp\n"
              "    results_files      : [r.str]\n"
              "    results_lcs        : [[1,1]]\n"
              "    contact_pair       : [CP]\n\n" +
              cyclesHead +
              "    do_add_residual      : 1\n"
              "    rdata                : [[0,1.5]]\n"
              "    rfile_name           : \n"
              "    save_file            : s.txt\n" + steps + cyclesHead +
              "    do_add_residual      : 0\n" + steps +
              "executing a FretNucleationDataImport command\n"
              "    fretting_raw_data_file  : life.csv\n"
              "    fretting_function_type  : 1\n"
              "    fretting_function_id    : 0\n\n");
}

// One refused script with the exit code and message it must produce. The same frame lines are
// looked for in the error output, the log and the status file.
struct CommandExit {
    const char* name;
    std::string script;
    int code;
    std::vector<std::string> frame;   // the lines between the two rules
};

TEST(SubmodelFretDumpDeathTest, RefusalsEndTheRunBeforeTheCoreIsCalled)
{
    TempDirectory dir;
    // A statement without its end: eight names with eight values, so the lists agree in length,
    // and both load steps. Each row adds the criterion, averaging and residual settings that it
    // wants to test.
    const std::string cycles = "FretNucleationCycles(fretting_param_names=[a, b, c, d, w, alpha, fs1, scale], "
                               "fretting_param_vals=[1, 2, 3, 4, 5, 6, 7, 8], max_load_step=[1, 1], "
                               "min_load_step=[2, 1], ";
    // The first row holds two bad words, and the flag is the one reported, so the flags are
    // checked before the model type. Bad words and parameter errors exit with 3; a missing model
    // or GUI exits with 5. Residual rows are counted from 1 in the message, which makes [2] row 2.
    // In the last row the names include B but not C, and the message names both the lacking
    // parameter and the criterion that needs it.
    const CommandExit exits[] = {
        {"submodeler flag before the model type", "Submodeler(flags=[native], model_type=bogus, orig_file_name='f')",
         3,
          {"Invalid Parameter Word for: (flags)", "    Got     : native",
           "    Expected: one of INTERACTIVE, NATIVE, ABAQUS, ANSYS, DARWIN, GLOBAL_ONLY, SUBMODEL_ONLY"}},
        {"submodeler model type", "Submodeler(flags=[NATIVE], model_type=ansys, orig_file_name='f')", 3,
         {"Invalid Parameter Word for: (model_type)", "    Got     : ansys",
          "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}},
        {"interactive selection in batch",
         "Submodeler(flags=[SUBMODEL_ONLY, INTERACTIVE], model_type=ANSYS, orig_file_name='f')", 5,
         {"Error: ", "No interactive GUI available"}},
        {"dump flag", "TestDumpFemModel(flags=[NODES, bogus])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : bogus",
          "    Expected: one of NODES, ELEMS, MATS, BCS, GROUPS, SURFS, SECTIONS, TIES, CRDSYS, CPDOF, CONEQN"}},
        {"model dump without a model", "TestDumpFemModel(flags=[NODES])", 5,
         {"Error: ", "No mesh data available for operation (TestDumpFemModel)"}},
        {"group dump without a model", "TestDumpReconGroups()", 5,
         {"Error: ", "No mesh data available for operation (TestDumpReconGroups)"}},
        {"fretting model type", "FretModelImport(model_type=abaqus, file_name='c', results_files=['r'], "
                                "results_lcs=[[1, 1]])",
         3,
          {"Invalid Parameter Word for: (model_type)", "    Got     : abaqus",
           "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}},
        {"criterion word", cycles + "fretting_model_type=FRET_seq, do_averaging=FRET_AVRG_NONE, "
                                    "do_add_residual=false)",
         3,
          {"Invalid Parameter Word for: (fretting_model_type)", "    Got     : FRET_seq",
           "    Expected: one of FRET_SEQ, FRET_GCRIT, FRET_SWT, FRET_RUIZ, FRET_MSWT"}},
        {"averaging word", cycles + "fretting_model_type=FRET_SEQ, do_averaging=FRET_ELEM_cent, "
                                    "do_add_residual=false)",
         3,
          {"Invalid Parameter Word for: (do_averaging)", "    Got     : FRET_ELEM_cent",
           "    Expected: one of FRET_AVRG_NONE, FRET_ELEM_CENT, FRET_USER_DEFN"}},
        {"short residual row", cycles + "fretting_model_type=FRET_SEQ, do_averaging=FRET_AVRG_NONE, "
                                        "do_add_residual=true, rdata=[[0, 1], [2]])",
         3, {"Parameter Error: ", "rdata row 2 holds fewer than two numbers (stress position and value)"}},
        {"criterion parameter never named",
         "FretNucleationCycles(fretting_model_type=FRET_SWT, fretting_param_names=[a, b, c, d, E, sf, ef, B, scale], "
         "fretting_param_vals=[1, 2, 3, 4, 5, 6, 7, 8, 9], do_averaging=FRET_AVRG_NONE, do_add_residual=false, "
         "max_load_step=[1, 1], min_load_step=[2, 1])",
         3, {"Parameter Error: ", "fretting_param_names lacks (C), which FRET_SWT needs"}},
    };
    for (const CommandExit& c : exits) {
        SCOPED_TRACE(c.name);
        // The directory serves all rows, so a marker or status file left by an earlier row would
        // be taken for this row's.
        std::filesystem::remove(dir / "called");
        std::filesystem::remove(dir / "status.txt");
        // The block is a rule, the message lines, a second rule and an empty line. An "Error: "
        // line keeps its trailing space.
        std::string frame = kRule + "\n";
        for (const std::string& line : c.frame)
            frame += line + "\n";
        frame += kRule + "\n\n";
        // The engine lives only in the child, and the marker is set before Play so that even the
        // first core call would be noticed. The status file is named by the script's own first
        // statement. The frame is matched as plain text, since its messages hold parentheses that
        // a regular expression would read as groups.
        EXPECT_EXIT(
            {
                SubmodelFretEngine engine(dir / "playback.log");
                engine.core.marker = dir / "called";
                engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n" + c.script + "\n");
            },
            testing::ExitedWithCode(c.code), MatchLiterally(frame));
        // Searched for rather than compared whole, because the log may hold other text around the
        // block.
        EXPECT_NE(ReadTextFile(dir / "playback.log").find(frame), std::string::npos);
        // The status file carries a word for the kind of error and then the message lines, without
        // the rules. For the interactive row that is ERROR_STATUS, "Error: " and "No interactive
        // GUI available", each on its own line.
        std::string status = c.code == 3 ? "ERROR_PARAMETER" : "ERROR_STATUS";
        for (const std::string& line : c.frame)
            status += "\n" + line;
        EXPECT_EQ(ReadTextFile(dir / "status.txt"), status + "\n");
        // No marker means that none of the recorded submodeler or fretting calls was made before
        // the refusal.
        EXPECT_FALSE(std::filesystem::exists(dir / "called"));
    }
}

/// The six rows after the line `start`, as numbers.
std::vector<std::vector<double>> Matrix(const std::vector<std::string>& lines, size_t start)
{
    std::vector<std::vector<double>> rows;
    // Also stops at the end of the text, so a short file gives fewer than six rows. The callers
    // index rows 0 to 5 and therefore check the number of lines first.
    for (size_t r = start + 1; r < start + 7 && r < lines.size(); ++r) {
        std::istringstream in(lines[r]);
        rows.emplace_back();
        // Reading stops at the first thing that is not a number, so a damaged row comes out short
        // and fails the size check of the caller.
        for (double value; in >> value;)
            rows.back().push_back(value);
    }
    return rows;
}

TEST(DumpCommands, OneQuadraticBrickDumpsAndItsMaterialMatrices)
{
    TempDirectory dir;
    {
        const WorkingDirectory inside(dir.path);   // the dumps write into the working directory
        BatchEngine<> engine(dir / "playback.log");
        engine.Add<PCmdOpenMeshModel>("OpenMeshModel");
        engine.Add<PCmdTestDumpFemModel>("TestDumpFemModel");
        engine.Add<PCmdTestDumpReconGroups>("TestDumpReconGroups");
        engine.Add<PCmdWriteInternal>("WriteInternal");
        // The path comes from a string macro that the compiler joins with the text on both sides,
        // so the macro has to be a string literal.
        engine.Play("OpenMeshModel(model_type=ABAQUS, file_name='" ZORVA3D_TEST_DATA "/one_c3d20r.inp')\n"
                    "TestDumpFemModel(flags=[NODES, ELEMS])\n");
        std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(dir / "test_model.mdl"));
        // One heading and 20 nodes, then one heading and two lines for the element: 24. The check
        // has to stop the test, as the lines are indexed up to 23 below.
        ASSERT_EQ(lines.size(), 24u);
        EXPECT_EQ(lines[0], "NODES: 20");
        // Nodes in the model's table order, each "id x y z system"; the
        // element's nodes in the model's own corner-then-midside order.
        std::vector<std::string> nodes(lines.begin() + 1, lines.begin() + 21);
        // Sorted as text, not by number: "1 " comes before "10" because a space sorts before a
        // digit, and node 9 comes last, after node 20. This frees the check from the order of the
        // model's table.
        std::sort(nodes.begin(), nodes.end());
        EXPECT_EQ(nodes.front(), "1 0 0 0 0");
        EXPECT_EQ(nodes.back(), "9 0.5 0 0 0");
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), "20 0 1 0.5 0"), nodes.end());
        EXPECT_EQ(lines[21], "ELEMS: 1");
        // The element's first line starts with its id and ends with its number of nodes; what
        // stands between is left open.
        EXPECT_EQ(lines[22].substr(0, 2), "1 ");
        EXPECT_EQ(lines[22].substr(lines[22].size() - 3), " 20");
        // The ids are compared after sorting: each of 1 to 20 must occur exactly once, in whatever
        // order the model lists them.
        std::istringstream elementNodes(lines[23]);
        std::vector<int> ids{std::istream_iterator<int>(elementNodes), std::istream_iterator<int>()};
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(ids.size(), 20u);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(ids[i], i + 1);

        // Sections other than the nodes and the elements write nothing.
        engine.Play("TestDumpFemModel(flags=[NODES, BCS, MATS, NODES])\n");
        // The heading and 20 nodes make 21 lines. So NODES named twice is written once, and the
        // new dump replaces the earlier file instead of growing it.
        lines = ZCoreTest::TextLines(ReadTextFile(dir / "test_model.mdl"));
        ASSERT_EQ(lines.size(), 21u);
        EXPECT_EQ(lines[0], "NODES: 20");

        engine.Play("TestDumpReconGroups()\n");
        const std::string groups = ReadTextFile(dir / "test_grp.grp");
        // A brick has 6 faces, 12 edges and 8 corners. The number of regions is not fixed here,
        // only that the heading is there.
        for (const char* section : {"REGIONS: ", "FACES: 6\n", "EDGES: 12\n", "VERTS: 8\n"})
            EXPECT_NE(groups.find(section), std::string::npos) << section << " in\n" << groups;

        engine.Play("WriteInternal(request=\"material matrices\", file_name='m.txt')\n");
    }

    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(dir / "m.txt"));
    ASSERT_EQ(lines.size(), 19u);
    ASSERT_EQ(lines[1], "stiffness:");
    ASSERT_EQ(lines[8], "compliance:");
    const auto stiffness = Matrix(lines, 1);
    const auto compliance = Matrix(lines, 8);
    // Both tables must be full 6 by 6 before the product below indexes them.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(stiffness[i].size(), 6u);
        ASSERT_EQ(compliance[i].size(), 6u);
    }
    // The two values agree with an isotropic material of modulus 200000 and Poisson's ratio 0.3:
    // 200000 * 0.7 / (1.3 * 0.4) = 269230.77, and with 0.3 in place of 0.7, 115384.62.
    EXPECT_NEAR(stiffness[0][0], 269230.77, 0.005);
    EXPECT_NEAR(stiffness[0][1], 115384.62, 0.005);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            // Stiffness times compliance must give the unit matrix. The narrow tolerance also
            // tests the digits in the file: entries rounded to about six figures would miss 1e-9.
            double product = 0.0;
            for (int k = 0; k < 6; ++k)
                product += stiffness[i][k] * compliance[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-9) << i << "," << j;
        }

    const std::string log = ReadTextFile(dir / "playback.log");
    // Each block is searched for on its own, because the log holds the other statements as well.
    // The flags are printed as the words given, and a dump without parameters prints only its
    // heading.
    for (const char* block : {"executing a TestDumpFemModel command\n    flags   : [NODES,ELEMS]\n\n",
                              "executing a TestDumpReconGroups command\n\n",
                              "executing a WriteInternal command\n    request: material matrices\n"
                              "    file_name: m.txt\n\n"})
        EXPECT_NE(log.find(block), std::string::npos) << block;
}

} // namespace
} // namespace SubmodelFretDumpTests
