// Statements a user may get wrong, one row per kind of mistake: each run ends
// with its code, the message names the script, the statement's line and the
// parameter at fault, and no file the run was given changes.
#include "Drivers/tests/ProgramSandbox.h"

#include "core/tests/CoreTestFixtures.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using testing::HasSubstr;

/// The script's first two lines: every row's statements start on line 3.
const char* const kScriptStart = "SetStatusFile(file_name='status.txt')\n"
                                 "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n";

/// A second deck for the statements that read one of their own.
const std::map<std::string, std::string> kPart = {{"part.inp", "*Heading\na deck of the user's\n"}};

/// A growth history of one crack step: one front of two points with SIFs,
/// read on line 3 by the statements that name a front, point or step.
const char* const kReadHistory = "ReadFullGrowthHist(file_name='h.txt')\n";
const std::map<std::string, std::string> kHistory = {
    {"h.txt", "CRACK_GROWTH_DATA\n(\nStepData: 1\nFrtData: 1\nFrtPts: 2\nKs: 1 2 3\nCoord: 0 0 0\nENDFP\n"
              "Ks: 1 2 3\nCoord: 1 0 0\nENDFP\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n)\n"},
    {"t.txt", "the user's table\n"}};

// One run of the program and what it must report. The rows are brace-initialised by position, so a
// new field belongs at the end with a default, as `inputs` has; anywhere else it shifts the values
// of every row.
struct BadStatement {
    // Only labels the failure messages of the row; it has no influence on the run.
    const char* kind;
    // A std::string rather than a plain pointer, so that a row can put kReadHistory in front of
    // its own statement.
    std::string statements;   // from line 3 on
    // The rows use 3 for a refused parameter, 4 for text that does not parse, 5 for a command that
    // failed while running, and 1 for an included script that is a directory.
    int code;                 // the exit code
    int line;                 // the line the message names
    // Looked for as a plain substring of the error output, so a row may give the bare parameter
    // name or a longer piece of the message. The longer form also pins the stated range or the
    // reason.
    const char* parameter;    // the message names it
    // File name in the work directory, then its bytes. A file the statement might write over is
    // listed here, because only files that exist before the run are compared after it.
    std::map<std::string, std::string> inputs = {};   // more files beside the deck and the script
};

const BadStatement kBadStatements[] = {
    {"a parse error on line 3", "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, one])\n", 4, 3,
     "flaw_params"},
    {"an out-of-range number", "ComputeCOD(distance=-1)\n", 3, 3, "distance"},
    {"a distance past the model", "ComputeCOD(distance=1e308)\n", 3, 3, "distance"},
    {"a negative template radius",
     "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1, 0, 0, 0], radius=-0.1)\n", 3, 3,
     "radius"},
    {"a negative element limit", "SetMeshingParameters(max_gen_elems=-5)\n", 3, 3, "max_gen_elems"},
    {"load case 0", "CrackTractConst(index=0, pressure=1, load_case=0)\n", 3, 3, "load_case"},
    {"an axis past z", "CrackTract1DRad(index=0, axis=7, offset=[0, 0, 0], dist=[[0, 1], [1, 1]], load_case=1)\n",
     3, 3, "axis"},
    {"a zero direction",
     "CrackTract1DPoly(index=0, force_dir=[0, 0, 0], variation_dir=[1, 0, 0], origin=[0, 0, 0], coefficients=[1], "
     "load_case=1)\n",
     3, 3, "force_dir"},
    {"a reversed range", "Submodeler(model_type=ABAQUS, orig_file_name='block.inp', x_range=[7, 3])\n", 3, 3,
     "x_range"},
    {"a range of one value", "Submodeler(model_type=ABAQUS, orig_file_name='block.inp', y_range=[7])\n", 3, 3,
     "y_range"},
    {"a load ratio of 1 or more", "SetGrowthParams(constant_amp_R=1.5)\n", 3, 3, "constant_amp_R"},
    {"a zero growth step", "GrowCrack(median_step=0)\n", 3, 3, "median_step"},
    {"a negative step of an automatic growth",
     "AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='block_crack', num_steps=1, const_median_step=-0.1, "
     "command='\"abaqus\" job=block_crack_STEP_001 -interactive')\n",
     3, 3, "const_median_step=-0.1: const_median_step takes a number greater than 0"},
    {"a zero constant step", "AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='auto', const_step_size=0)\n", 3, 3,
     "const_step_size"},
    {"a negative distance step", "SetGrowthParams(dist_step=-0.5)\n", 3, 3, "dist_step"},
    {"a template radius of 0",
     "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1], translation=[5, 5, 5], radius=0)\n", 3,
     3, "radius=0: radius takes a number greater than 0"},
    // A quoted word is a word: it is checked against the words as a bare one is.
    {"a quoted unit word outside the words", "SetGrowthParams(fcg_model_units='psi*sqrt(in)')\n", 3, 3,
     "fcg_model_units"},
    {"no growth steps", "AutoGrowth(model_type=ABAQUS, cur_step=1, file_name='auto.inp', num_steps=0)\n", 3, 3,
     "num_steps"},
    {"a status file in a missing directory", "SetStatusFile(file_name='nodir/run.status')\n", 3, 3, "file_name"},
    {"a directory as the included script", "Include(file_name='.')\n", 1, 3, "file_name"},
    // A file of the open model, or the statement's own input, as a target: the
    // message names the parameter and both files.
    {"an analysis over the deck the model was read from",
     "RunAnalysis(model_type=ABAQUS, file_name='block.inp', command='\"abaqus\" job=block -interactive')\n", 5, 3,
     "file_name 'block.inp' would write over block.inp, the uncracked deck the open model was read from"},
    {"a save whose deck is the uncracked deck under another name",
     "SaveZdbModel(file_name='new.zdb', mesh_file_name='./block.inp', rslt_file_name='', analysis_code=ABAQUS)\n", 5,
     3, "mesh_file_name './block.inp' would write over block.inp"},
    {"a cut whose submodel is its own input",
     "Submodeler(model_type=ABAQUS, orig_file_name='part.inp', submodel_file_name='part.inp', "
     "global_file_name='rest.inp', x_range=[0, 5])\n",
     5, 3, "submodel_file_name 'part.inp' would write over part.inp, read by this statement (orig_file_name", kPart},
    {"a database saved to a folder beside a mesh",
     "SaveZdbModel(file_name='.', mesh_file_name='grown.inp', rslt_file_name='', analysis_code=ABAQUS)\n", 5, 3,
     "file_name '.' is a folder", {{"grown.inp", "the mesh of an earlier save\n"}}},
    {"a submodel's database opened with its global model but without its node map",
     "OpenZdbModel(file_name='bare.zdb', mesh_file='block.inp', global_file='block.inp')\n", 5, 3,
     "(global_file)", {{"bare.zdb", "Z3D_V8.8\n(\nVERSION: 5\nORIG_MODEL_NAME: block.inp\nORIG_MODEL_TYPE: ABAQUS\n)\n"}}},
    {"a misspelt word of a word list", "SetGrowthParams(fcg_model_flags=[PARSI], fcg_model_props=[1, 3, 0, 1])\n", 3,
     3, "fcg_model_flags"},
    {"a misspelt word of a growth table", "SetGrowthParams(kink_angle_strategy=MTSS)\n", 3, 3, "kink_angle_strategy"},
    {"a misspelt unit word", "SetDisplayUnits(model_length=INCHES)\n", 3, 3, "model_length"},
    {"a misspelt path word", "WriteSifPath(file_name='path.txt', path_type=CONST_NORM_DISTT)\n", 3, 3, "path_type",
     {{"path.txt", "the user's table\n"}}},
    {"a request outside the requests", "WriteInternal(request=MATERIAL_MATRIX, file_name='m.txt')\n", 3, 3,
     "request", {{"m.txt", "the user's matrices\n"}}},
    {"a model type in other capitals", "SaveMeshModel(file_name='block.inp', model_type=abaqus)\n", 3, 3,
     "model_type"},
    {"a misspelt flag word", "WriteSif(file_name='s.sif', flags=[KI, KIII, KIIII])\n", 3, 3, "flags",
     {{"s.sif", "the user's SIFs\n"}}},
    {"a field of a units text", "WriteSif(file_name='s.sif', fem_units=\"MM|MPA|CELSIUS\")\n", 3, 3, "fem_units",
     {{"s.sif", "the user's SIFs\n"}}},
    {"a repeated parameter", "SaveMeshModel(file_name='cracked.inp', model_type=ABAQUS, file_name='block.inp')\n", 3,
     3, "Repeated Parameter Error: (file_name)"},
    {"a repeated word parameter", "SetUnits(model_length=MM, model_stress=MPA, model_length=IN)\n", 3, 3,
     "Repeated Parameter Error: (model_length)"},    // Failures that would end in success: the statement's data, directory or
    // input is not there.
    {"openings never computed", "WriteCOD(file_name='t.txt', flags=[TAB, COD])\n", 5, 3,
     "no crack opening displacements: ComputeCOD computes them", kHistory},
    {"a working directory that does not exist", "SetWorkingDirectory(directory='nodir')\n", 3, 3,
     "directory='nodir' does not exist"},
    {"a working directory that is a file", "SetWorkingDirectory(directory='block.inp')\n", 3, 3,
     "directory='block.inp' is a file"},
    {"an external traction's missing mesh",
     "CrackTractExternalDist(index=0, mesh_file='nope.inp', stress_file='block.inp', load_case=1)\n", 3, 3,
     "mesh_file='nope.inp' is not a file"},
    {"contour integrals of a deck", "ReadCIData(file_name='block.inp')\n", 5, 3, "block.inp: no contour integrals"},
    {"a growth history of a deck", "ReadFullGrowthHist(file_name='block.inp')\n", 5, 3,
     "block.inp: no crack step of a crack growth history"},
    {"a dump onto a folder", "DebugDumpGrowthData(file_name='.')\n", 5, 3, "file_name '.' is a folder"},
    {"a cut that holds no element",
     "Submodeler(model_type=ABAQUS, orig_file_name='block.inp', submodel_file_name='l.inp', "
     "global_file_name='g.inp', x_range=[70, 80])\n",
     5, 3, "no element of block.inp in x_range=[70, 80]"},
    {"results of another mesh", "ReadResponse(file_name='other.dtp')\n", 5, 3,
     "other.dtp holds the results of another mesh than the open model's (block): their node 999999",
     {{"other.dtp", "NUM STEP 1\nLOADSTEP 1\nTIME 1\nDISPLACEMENT\n1 0 0 0\n999999 0 0 0\n"}}},
    // A front, point or step the model lacks: the refusal names what it has.
    {"a front the model lacks", std::string(kReadHistory) + "WriteSif(file_name='t.txt', front_id=5)\n", 3, 4,
     "front_id=5: the last crack step of the model has 1 front; front_id takes 0", kHistory},
    {"a history front the model lacks",
     std::string(kReadHistory) + "WriteSifHistory(file_name='t.txt', front_id=9)\n", 3, 4, "front_id=9: ",
     kHistory},
    {"a point the front lacks", std::string(kReadHistory) + "WriteFatigueData(file_name='t.txt', point=999)\n", 3,
     4, "point=999: front 0 of the last crack step has 2 points; point takes 0 to 1", kHistory},
    {"a step the history lacks", std::string(kReadHistory) + "WriteGrowthParams(file_name='t.txt', step=99)\n", 3,
     4, "step=99: the model has 1 crack step", kHistory},
    {"a merge of one front",
     std::string(kReadHistory) + "GrowMergeCrack(front_merge_index=[0], merge_fit_points=[[0, 0, 0], [1, 1, 1]])\n",
     3, 4, "front_merge_index=[0]: a merge grows two fronts or more into one", kHistory},
    // Lists and vectors of the wrong length, numbers out of range.
    {"lists of unequal length",
     "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE, ELLIPSE], flaw_params=[[1, 1]])\n", 3, 3,
     "crack_type holds 2 entries and flaw_type 1: crack_type takes one entry per item of flaw_type"},
    {"a direction of two numbers",
     "CrackTract1DPoly(index=0, force_dir=[0, 1], variation_dir=[1, 0, 0], origin=[0, 0, 0], coefficients=[1], "
     "load_case=1)\n",
     3, 3, "force_dir=[0,1]: force_dir takes three numbers"},
    {"a translation of two numbers",
     "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1], translation=[5, 5])\n", 3, 3,
     "translation=[5,5]: translation takes three numbers (x, y, z)"},
    {"a zero axis",
     "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1], local_x_axis=[0, 0, 0])\n", 3, 3,
     "local_x_axis=[0,0,0]: local_x_axis takes three numbers, not all 0"},
    {"a kink angle past 180", "SetEdgeParameters(kink_angle=1e308)\n", 3, 3, "kink_angle takes a number from 0 to 180"},
    {"a normalized distance past 1", "SifHistory(const_n_dist=2)\n", 3, 3, "const_n_dist takes a number from 0 to 1"},
    {"a growth step past the model", "GrowCrack(median_step=1e308)\n", 3, 3,
     "median_step takes a number greater than 0 and less than the model's size"},
    {"no file to read", "ReadGrowthParams()\n", 3, 3, "file_name is missing"},
    {"a job of another deck",
     "RunAnalysis(model_type=ABAQUS, file_name='run.inp', command='\"abaqus\" job=other -interactive')\n", 5, 3,
     "the command names the deck other.inp (job=other), but the deck the analysis writes is run.inp"},
    {"a parenthesis left open",
     "SaveMeshModel(file_name='t.txt', model_type=ABAQUS\nSaveMeshModel(file_name='t.txt', model_type=ABAQUS)\n", 4,
     3, "found on line 4, in the statement that starts on line 3", {{"t.txt", "the user's deck\n"}}},
};

/// Every regular file below the directory with its bytes.
std::map<std::string, std::string> Files(const std::string& directory)
{
    // Keyed by the path relative to the directory, so two snapshots of the same directory can be
    // matched name by name.
    std::map<std::string, std::string> files;
    // Goes into subdirectories too. Directories themselves get no entry, so one that is merely
    // created or left empty does not appear in the snapshot.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(directory).string()] = ReadTextFile(entry.path().string());
    return files;
}

// For each row this writes the inputs, takes a snapshot, plays the script in a child process, then
// checks exit code, error output, status file and input bytes. The suite name ends in DeathTest,
// which makes GoogleTest run it ahead of ordinary suites, before those can start threads that
// would make forking unreliable.
TEST(BadStatementDeathTest, EachIsRefusedAtItsLineAndLeavesTheInputsAsTheyWere)
{
    // Built once and written out again for every row, so all runs start from the same bytes.
    std::string deck;
    {
        std::ostringstream out;
        ASSERT_TRUE(ZTools::WriteAbaqusDeck(out, *CoreTest::Block(), ZTools::AbaqusOutOptions(), 2));
        deck = out.str();
    }
    // The checks on the messages are EXPECTs, so one wrong row still lets the rows after it run.
    for (const BadStatement& row : kBadStatements) {
        // Adds the row's label to every failure reported in this pass; the failing source line
        // alone would be the same for all rows.
        SCOPED_TRACE(row.kind);
        // Declared inside the loop so that no row reuses the sandbox object of the row before.
        ProgramSandbox box;
        // The name must stay the one kScriptStart opens, and many rows name it as well, as a
        // forbidden target or in the expected message.
        WriteTextFile(box.work + "/block.inp", deck);
        WriteTextFile(box.work + "/s.txt", kScriptStart + row.statements);
        for (const auto& [name, text] : row.inputs)
            WriteTextFile(box.work + "/" + name, text);
        // Taken after all inputs are written and before the run, so it holds the deck, the script
        // and the row's files, while what the run creates, such as status.txt, is not held to a
        // former content.
        const std::map<std::string, std::string> before = Files(box.work);

        // The run happens in a child process, because a script error ends the process from within
        // the playback engine. A run that returned instead of exiting would fail here too. The
        // empty pattern accepts whatever the child prints; the text is checked separately below.
        EXPECT_EXIT(box.Run({"-batch", "s.txt"}), testing::ExitedWithCode(row.code), "");
        const std::string errors = box.Errors();
        EXPECT_THAT(errors, HasSubstr("in s.txt, line " + std::to_string(row.line) + ": ")) << errors;
        EXPECT_THAT(errors, HasSubstr(row.parameter)) << errors;
        // A message meant for the user must not carry a place in the source code, such as a name
        // ending in ".cpp:120".
        EXPECT_THAT(errors, testing::Not(testing::ContainsRegex("\\.(cpp|h):[0-9]"))) << errors;
        // The first script line names status.txt before any faulty statement is reached, so each
        // refusal has to be recorded there as well. This also covers the row whose own
        // SetStatusFile is refused: the status file named earlier stays in force.
        EXPECT_THAT(ReadTextFile(box.work + "/status.txt"), HasSubstr("in s.txt, line " + std::to_string(row.line)));

        // Not const, because the lookup by operator[] below needs a map it may modify.
        std::map<std::string, std::string> after = Files(box.work);
        // Walks the earlier snapshot only: files that are new after the run are accepted, while a
        // lost or altered input is not.
        for (const auto& [name, bytes] : before) {
            SCOPED_TRACE(name);
            // Has to come before the comparison, since operator[] would insert an empty text for a
            // missing name and a deleted file would be reported as changed. As an ASSERT it leaves
            // the whole test, so the remaining rows are not run.
            ASSERT_EQ(after.count(name), 1u);
            // Comparing inside EXPECT_TRUE keeps a failure down to "changed" with the row and file
            // name from the traces; EXPECT_EQ would print the contents of both files, which for
            // the deck can be long.
            EXPECT_TRUE(after[name] == bytes) << "changed";
        }
    }
}

} // namespace
