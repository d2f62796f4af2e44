#include "core/tests/CoreTestFixtures.h"

#include "base/tests/FileSizeLimit.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemResults.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "solvers/wrappers/AbaqusWrapper.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZTools::String;

constexpr double kStrain = 0.002;

class AbaqusAnalysisRun : public ::testing::Test {
protected:
    AbaqusAnalysisRun() : standIn(fs::path(dir.path) / "bin")
    {
        CoreTest::PutBlock(core);
        core.modelType = 4;
        // Set beforehand so that tests can see a run clear this bit.
        core.stateFlags = 0x1;
        fs::create_directories(dir / "run");
        options.executable = "abaqus";
        // Keeps the analysis files, which the tests look for after the run.
        options.del_anal_files = false;
        // std::to_string writes six decimals, here 0.002000; a strain with more digits would be
        // cut and miss the 1e-12 tolerance of ExpectUniformStrain.
        WrapperTest::AbaqusStandIn::SetStrain(std::to_string(kStrain) + ",0,0");
        WrapperTest::AbaqusStandIn::SetLog(dir / "calls.log");
    }
    /// Whether the results hold u = (ε x, 0, 0) at every node of the block.
    void ExpectUniformStrain() const
    {
        // A fatal assertion in a helper ends only the helper, so the calling test still runs its
        // remaining checks.
        ASSERT_TRUE(core.femResults);
        for (const auto entry : core.femModel->nodes) {
            const ZTools::Trivex u =
                core.femResults->VectorValue(entry.key, 0, ZTools::FemResults::ResultsType(0), {1, 0});
            // The expected value grows with x, so results attached to the wrong nodes fail here
            // and not only a wrong strain.
            ASSERT_NEAR(u.x, kStrain * entry.value.position.x, 1e-12) << "node " << entry.key;
            ASSERT_EQ(u.y, 0.0);
        }
    }
    std::string Calls() const { return fs::exists(dir / "calls.log") ? ReadTextFile(dir / "calls.log") : ""; }
    /// Sets the run to merge the block into a global model: a brick standing
    /// on the block's top face z = 10, tied to it.
    void MergeWithGlobalBrick()
    {
        const std::string global = dir / "run/global.inp";
        // The brick's lower face, nodes 1001 to 1004 at z = 10, is the node set GLOBAL_FACE, which
        // the options below name as the global side of the connection.
        WriteTextFile(global,
                      "*NODE\n1001, -5., -5., 10.\n1002, 5., -5., 10.\n1003, 5., 5., 10.\n1004, -5., 5., 10.\n"
                      "1005, -5., -5., 15.\n1006, 5., -5., 15.\n1007, 5., 5., 15.\n1008, -5., 5., 15.\n"
                      "*ELEMENT, TYPE=C3D8, ELSET=CAP\n1001, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008\n"
                      "*NSET, NSET=GLOBAL_FACE\n1001, 1002, 1003, 1004\n");
        // One past the last id in use, so no existing set is touched. The name must match the one
        // in merge_surf_labels.
        ZTools::FemModel::Set& top = core.femModel->AddNodeSet(core.femModel->lastNodeSetId + 1, "TOP");
        // The small margin below 10 takes in top nodes whose z is off by rounding.
        for (const auto entry : core.femModel->nodes)
            if (entry.value.position.z > 9.999)
                top.AddMember(entry.key);
        options.global_model = global.c_str();
        options.connection_type = 1;
        // Labels and selection flags are parallel lists, one flag for each label, on the global
        // side and on the block's side alike.
        options.global_surf_labels = {"GLOBAL_FACE"};
        options.global_surf_selected = {true};
        options.merge_surf_labels = {"TOP"};
        options.merge_surf_selected = {true};
    }

    TempDirectory dir;
    WrapperTest::AbaqusStandIn standIn;
    ZCore::Z3DCore core;
    ZTools::AbaqusOutOptions options;
};

TEST_F(AbaqusAnalysisRun, RunsTheBlockAndReadsTheDisplacementsBack)
{
    const std::string base = dir / "run/model";
    // A results file from an earlier run. The new run must move it to .dtp.old; were it read by
    // mistake, node 1 would show 9 and fail the strain check.
    WriteTextFile(base + ".dtp", "LOADSTEP 1\nDISPLACEMENT\n1 9 9 9\n");
    core.RunAnalysis(4, (base + ".inp").c_str(), options);

    for (const char* extension : {".inp", ".zdb", ".dat"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(fs::exists(base + extension));
    }
    EXPECT_TRUE(fs::exists(dir / "run/writeDtpFile.py"));
    // The .txt file holds the last command, the script that writes the .dtp, and not the solver's
    // line before it.
    EXPECT_EQ(ReadTextFile(base + ".txt"), "abaqus python writeDtpFile.py\n");
    // The order matters: the solver has to finish before the script can take results from its
    // output.
    EXPECT_EQ(Calls(), "['job=model', '-interactive', '-analysis']\n['python', 'writeDtpFile.py']\n");
    EXPECT_EQ(ReadTextFile(base + ".dtp.old"), "LOADSTEP 1\nDISPLACEMENT\n1 9 9 9\n");
    ExpectUniformStrain();
    // A run that read its results sets bit 0x10 and clears bit 0x1, which the fixture had set.
    EXPECT_EQ(core.stateFlags & 0x10, 0x10);
    EXPECT_EQ(core.stateFlags & 0x1, 0);
    ASSERT_TRUE(core.analysisMeta);
    EXPECT_EQ(core.analysisMeta->analysisType, 4);
    EXPECT_STREQ(core.analysisMeta->meshFile.CStr(), (base + ".inp").c_str());
    EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (base + ".dtp").c_str());
    // Only the file name is kept here, whereas analysisMeta above holds whole paths.
    EXPECT_STREQ(core.modelFileName.CStr(), "model.inp");
}

// A run whose solver fails puts back the files it replaced and removes the
// database it made, and the core names the analysis before it again: a
// save afterwards writes a database that opens with that analysis's results.
TEST_F(AbaqusAnalysisRun, AFailedRunLeavesTheCoreNamingTheAnalysisBeforeIt)
{
    const std::string first = dir / "run/first";
    core.RunAnalysis(4, (first + ".inp").c_str(), options);
    ASSERT_TRUE(core.analysisMeta);
    // A copy, not a reference: the failing runs below work on the core's own record, and the
    // comparison needs its state before them.
    const ZTools::AnalysisMeta before = *core.analysisMeta;

    // "first" fails over the files of the good run, which must be put back; "second" fails under a
    // new name, whose database must be gone afterwards.
    for (const char* name : {"first", "second"}) {
        SCOPED_TRACE(name);
        const std::string base = dir / (std::string("run/") + name);
        const bool existed = fs::exists(base + ".zdb");
        const std::string database = existed ? ReadTextFile(base + ".zdb") : "";
        WrapperTest::AbaqusStandIn::SetDat("none");
        try {
            core.RunAnalysis(4, (base + ".inp").c_str(), options);
            ADD_FAILURE() << "a run without a listing succeeded";
        } catch (const ZTools::ExceptBase& error) {
            EXPECT_EQ(error.code, 202);
        }
        ASSERT_TRUE(core.analysisMeta);
        EXPECT_STREQ(core.analysisMeta->meshFile.CStr(), before.meshFile.CStr());
        // Still the first run's file in both rounds, also when the failed run was called "second".
        EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (first + ".dtp").c_str());
        EXPECT_EQ(core.analysisMeta->analysisType, before.analysisType);
        EXPECT_STREQ(core.modelFileName.CStr(), "first.inp");
        EXPECT_STREQ(core.databaseFile.CStr(), (first + ".zdb").c_str());
        // Covers both rounds: the database is there again if it was there before, and absent if
        // the failed run had made it.
        EXPECT_EQ(fs::exists(base + ".zdb"), existed);
        if (existed) {
            EXPECT_EQ(ReadTextFile(base + ".zdb"), database);
        }
    }
    // The good run's results file must outlive the failed run of the same name, since the core
    // still points to it.
    EXPECT_TRUE(fs::exists(first + ".dtp"));

    const std::string saved = dir / "saved";
    core.SaveZdbModel((saved + ".zdb").c_str(), (saved + ".inp").c_str(), (saved + ".dtp").c_str(), "", 4,
                      ZTools::List<ZCore::Z3DCore::AnalysisFlags>());
    // A fresh core holds nothing of the runs above, so the displacements checked below can only
    // come from the saved files.
    ZCore::Z3DCore reopened;
    reopened.OpenZdbModel((saved + ".zdb").c_str(), "", ZTools::List<String>(), (saved + ".inp").c_str(),
                          (saved + ".dtp").c_str(), "");
    ASSERT_TRUE(reopened.femModel);
    ASSERT_TRUE(reopened.femResults);
    for (const auto entry : reopened.femModel->nodes) {
        const ZTools::Trivex u =
            reopened.femResults->VectorValue(entry.key, 0, ZTools::FemResults::ResultsType(0), {1, 0});
        ASSERT_NEAR(u.x, kStrain * entry.value.position.x, 1e-12) << "node " << entry.key;
    }
}

// After a remesh the core's results are of the mesh before it; a failed
// run of the new mesh leaves them so. A save then names no results, as for
// a model not analysed yet, and says why; a run that succeeds pairs them again.
TEST_F(AbaqusAnalysisRun, ASaveAfterAFailedRunOfARemeshedModelLeavesTheEarlierMeshsResultsOut)
{
    const std::string first = dir / "run/first";
    core.RunAnalysis(4, (first + ".inp").c_str(), options);
    core.resultsOfEarlierMesh = true;   // as an insertion or growth step's remesh leaves it
    WrapperTest::AbaqusStandIn::SetDat("none");
    // A different name from the first run's, so the results file checked next cannot be one that
    // this run wrote.
    EXPECT_THROW(core.RunAnalysis(4, (dir / "run/grown.inp").c_str(), options), ZTools::ExceptBase);
    ASSERT_TRUE(core.analysisMeta);
    EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (first + ".dtp").c_str());

    const std::string saved = dir / "saved";
    {
        // Limited to this block, so the count below covers the save alone.
        ZTools::WarningCapture warnings;
        core.SaveZdbModel((saved + ".zdb").c_str(), (saved + ".inp").c_str(), (saved + ".dtp").c_str(), "", 4,
                          ZTools::List<ZCore::Z3DCore::AnalysisFlags>());
        EXPECT_FALSE(fs::exists(saved + ".dtp"));
        // Fatal, because the next check reads entry 0.
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_EQ(warnings.Messages()[0],
                  "WARNING The results the core holds (" + first + ".dtp) are of the mesh before the model was last "
                  "remeshed, not of this mesh: " + saved + ".zdb is saved without results, as a model not "
                  "analysed yet; analyse the model to save it with its results");
    }
    ZCore::Z3DCore reopened;
    // No results path is given, as the save wrote no results file.
    reopened.OpenZdbModel((saved + ".zdb").c_str(), "", ZTools::List<String>(), (saved + ".inp").c_str(), "", "");
    ASSERT_TRUE(reopened.femModel);
    ASSERT_TRUE(reopened.analysisMeta);
    EXPECT_TRUE(reopened.analysisMeta->resultFile.IsEmpty());
    // The save also clears the name in the core that did the saving; before it, the core still
    // named first.dtp.
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty());

    // Undoes SetDat("none"), without which this run would fail like the one above.
    unsetenv("STANDIN_DAT");   // the listing of a complete analysis again
    core.RunAnalysis(4, (dir / "run/grown.inp").c_str(), options);
    // The new results belong to the present mesh, so the mark is taken off and the next save
    // writes a .dtp again.
    EXPECT_FALSE(core.resultsOfEarlierMesh);
    core.SaveZdbModel((saved + ".zdb").c_str(), (saved + ".inp").c_str(), (saved + ".dtp").c_str(), "", 4,
                      ZTools::List<ZCore::Z3DCore::AnalysisFlags>());
    EXPECT_TRUE(fs::exists(saved + ".dtp"));
}

TEST_F(AbaqusAnalysisRun, FileOnlyRunWritesEverythingAndReadsNothing)
{
    const std::string base = dir / "run/model";
    // The decks, the database and the command file are still written, but no solver is started and
    // no results are taken in.
    options.only_write_files = true;
    core.RunAnalysis(4, (base + ".inp").c_str(), options);
    for (const char* extension : {".inp", ".zdb", ".txt"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(fs::exists(base + extension));
    }
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the quoted executable, then the job name.
    EXPECT_EQ(ReadTextFile(base + ".txt").rfind("\"abaqus\" job=model ", 0), 0u);
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(core.femResults);
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty());
    // Cleared even though nothing was solved, as after a complete run.
    EXPECT_EQ(core.stateFlags & 0x1, 0);
}

// A run that leaves out what the core holds says so: the local model of a
// global one analysed alone, and crack-face tractions without CFACE_TRACT.
TEST_F(AbaqusAnalysisRun, WhatTheRunLeavesOutIsWarned)
{
    const std::string globalWarning = "WARNING The core holds the global model global.inp, but the analysis names "
                                      "no global_model: the local model is analysed alone";
    const std::string tractionWarning = "WARNING The crack-face tractions are left out of the analysis: its flags "
                                        "do not hold CFACE_TRACT; give RunAnalysis flags=[CFACE_TRACT] to load the "
                                        "crack faces, and ComputeSif do_press_terms=true to take that load into K";
    // One combination of what the core holds, with the warnings expected for it in the order they
    // are given.
    struct Row {
        const char* heldGlobal;
        bool tractions;
        std::vector<std::string> warnings;
    };
    // The rows without tractions must come first: the attribute is set on the shared model and not
    // taken off again, so a later row would still carry it.
    const Row rows[] = {
        {"", false, {}},
        {"global.inp", false, {globalWarning}},
        {"", true, {tractionWarning}},
        {"global.inp", true, {globalWarning, tractionWarning}},
    };
    options.only_write_files = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.heldGlobal) + (row.tractions ? " tractions" : ""));
        // Set anew in every round, also to "", so the third row does not keep the second one's
        // global model.
        core.analysisMeta->globalFile = row.heldGlobal;
        if (row.tractions)
            core.femModel->attrs.SetInt("crack_face_traction", 1);
        ZTools::WarningCapture log;
        core.RunAnalysis(4, (dir / "run/model.inp").c_str(), options);
        std::vector<std::string> warnings;
        // Only messages marked as warnings are compared; anything else the run logs does not
        // count.
        for (const std::string& message : log.Messages())
            if (message.rfind("WARNING ", 0) == 0)
                warnings.push_back(message);
        EXPECT_EQ(warnings, row.warnings);
    }
}

TEST_F(AbaqusAnalysisRun, GrowthStepRunsUnderTheStepNameEvenWhenFileOnlyIsSet)
{
    options.only_write_files = true;
    ZCore::AbaqusWrapper wrapper;
    // Calls the wrapper directly with the growth-step argument true and step 7, which gives the
    // files the ending _STEP_007, the number padded to three digits.
    const std::unique_ptr<ZTools::FemResults> results =
        wrapper.RunAnalysis((dir / "run/model.inp").c_str(), String(), options, true, 7, String(), String(),
                            core.femModel.get(), &core.stateFlags, core, 1);
    // Results come back although only_write_files was set: a growth step needs its solution to go
    // on.
    ASSERT_TRUE(results);
    for (const char* extension : {".inp", ".zdb", ".dat", ".dtp"}) {
        SCOPED_TRACE(extension);
        EXPECT_TRUE(fs::exists(dir / ("run/model_STEP_007" + std::string(extension))));
    }
    // The wrapper switches the option off in the caller's own object, so the options are not the
    // same after the call.
    EXPECT_FALSE(options.only_write_files);
    EXPECT_EQ(Calls().rfind("['job=model_STEP_007', ", 0), 0u);
}

TEST_F(AbaqusAnalysisRun, JobNamesTheSolverLineCannotCarryAreRefusedBeforeAnythingRuns)
{
    // Quotes, a space, a line break and a shell substitution: characters that would end or change
    // the job name in the command line. The last name would create a file "canary" if a shell
    // expanded it.
    const char* const names[] = {"it's", "say \"x\"", "two words", "line\nend", "$(touch canary)"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        try {
            core.RunAnalysis(4, (dir / ("run/" + std::string(name) + ".inp")).c_str(), options);
            ADD_FAILURE() << "accepted";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 101);
        }
    }
    // No call for any of the names shows that the check comes before the solver is started.
    EXPECT_EQ(Calls(), "");
    // Looked for in the run directory and in the test's own working directory, as a shell could
    // have been started in either.
    EXPECT_FALSE(fs::exists(dir / "run/canary"));
    EXPECT_FALSE(fs::exists("canary"));
}

TEST_F(AbaqusAnalysisRun, ScriptPathsReadBackExactlyWhateverTheDirectoryHolds)
{
    // No backslash: the results reader takes one for a directory separator.
    const std::string folder = dir / "it's \"odd\" dir";
    // The name holds both kinds of quote and spaces, so a path pasted into the script without
    // escaping would break its string literals. The job name itself stays plain, as the solver's
    // line needs.
    fs::create_directories(folder);
    options.include_path = true;
    core.RunAnalysis(4, (folder + "/model.inp").c_str(), options);
    // The stand-in found the deck through the script's literals.
    ExpectUniformStrain();
    EXPECT_TRUE(fs::exists(folder + "/writeDtpFile.py"));
}

TEST_F(AbaqusAnalysisRun, UserScriptGetsTheDeckAsOneArgument)
{
    const std::string script = dir / "user.py";
    // The script records its arguments next to itself and ends with status 1; the run below must
    // return without throwing and simply hold no results.
    WriteTextFile(script, "import sys\nopen(sys.argv[0] + '.args', 'w').write(repr(sys.argv[1:]))\nsys.exit(1)\n");
    options.python_exe = "python3";
    options.python_script = script.c_str();
    // With a user script set, this command is not carried out: the call log stays empty.
    options.command = "abaqus job=anything";
    // A space, a semicolon and a shell substitution are accepted here, unlike in a job name for
    // the solver, because the path is handed over as one argument.
    const std::string deck = dir / "run/my model; $(touch canary).inp";
    core.RunAnalysis(4, deck.c_str(), options);
    // Python prints the argument list, so a path split at its spaces would show as several entries
    // instead of one.
    EXPECT_EQ(ReadTextFile(script + ".args"), "['" + deck + "']");
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(core.femResults);
    EXPECT_FALSE(fs::exists(dir / "run/canary"));
}

TEST_F(AbaqusAnalysisRun, MergedRunTiesTheBlockToTheGlobalDeckAndReadsItBack)
{
    MergeWithGlobalBrick();
    const std::string base = dir / "run/model";
    core.RunAnalysis(4, (base + ".inp").c_str(), options);

    // The block's own deck is written as well as the merged one; listing and results exist under
    // the _full name, which is what was solved.
    for (const char* name : {".inp", "_full.inp", ".zdb", "_full.dat", "_full.dtp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(base + name));
    }
    // The solver is called once, for the merged deck, and not for the block's deck too.
    EXPECT_EQ(Calls(), "['job=model_full', '-interactive', '-analysis']\n['python', 'writeDtpFile.py']\n");
    const std::string merged = ReadTextFile(base + "_full.inp");
    // The name joins the block's label and the global label, so it shows that the two intended
    // surfaces were paired.
    EXPECT_NE(merged.find("*TIE, NAME=tie_surface_TOP_GLOBAL_FACE"), std::string::npos);
    EXPECT_NE(merged.find("1001,"), std::string::npos);
    // The merged model's displacements come back under the block's own ids.
    ExpectUniformStrain();
    ASSERT_TRUE(core.submodelNodeMap);
    // The map holds one entry for each node of the block and none for the brick's own nodes.
    EXPECT_EQ(core.submodelNodeMap->Count(), core.femModel->nodes.Count());
    EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (base + "_full.dtp").c_str());
}

using AbaqusMergedDeckDeathTest = AbaqusAnalysisRun;

// The merged deck the solver reads goes into a temporary file beside it and
// takes its place only once whole: a write that fails half-way (a full disk)
// or a kill in the middle of it leaves the merged deck of the run before
// whole, never a truncated one; the next run writes it anew.
TEST_F(AbaqusMergedDeckDeathTest, AWriteCutShortLeavesTheOldMergedDeckWhole)
{
    MergeWithGlobalBrick();
    options.only_write_files = true;
    const std::string base = dir / "run/model";
    const String deck = (base + ".inp").c_str();
    // A complete run first: it gives the merged deck to compare with and the file sizes from which
    // the limit is worked out.
    core.RunAnalysis(4, deck, options);
    const std::string merged = ReadTextFile(base + "_full.inp");
    // Below the merged deck's size, above the local deck's, which the run
    // writes first.
    const auto local = fs::file_size(base + ".inp");
    // Guards the limit's meaning: if the two decks were nearly the same size, no limit could let
    // the first through and still stop the second.
    ASSERT_GT(merged.size(), local + 200);
    // Half-way between the sizes: with a local deck of 3000 bytes and a merged one of 4000 the
    // limit is 3500, so the local deck fits and the merged one breaks off.
    const rlim_t limit = static_cast<rlim_t>(local + (merged.size() - local) / 2);
    // Its text differs from anything the run writes, so a deck replaced or partly overwritten is
    // noticed at once.
    const std::string old = "*HEADING\nthe merged deck of the run before\n";

    WriteTextFile(base + "_full.inp", old);
    {
        SCOPED_TRACE("a write that fails");
        // The limit holds while this object lives, so it must end before the next part writes its
        // files.
        const ZTools::FileSizeLimit full(limit);
        EXPECT_THROW(core.RunAnalysis(4, deck, options), ZCore::BadFilename);
    }
    EXPECT_EQ(ReadTextFile(base + "_full.inp"), old);

    {
        SCOPED_TRACE("a kill in the middle of the write");
        // EXPECT_EXIT runs the statement in a child process: the signal ends the child, while this
        // process keeps its core and goes on to check the files.
        EXPECT_EXIT(ZTools::WriteUntilKilledPast(limit, [&] { core.RunAnalysis(4, deck, options); }),
                    testing::KilledBySignal(SIGXFSZ), "");
    }
    EXPECT_EQ(ReadTextFile(base + "_full.inp"), old);

    // The killed run's temporary file is gone with the next save of the deck.
    core.RunAnalysis(4, deck, options);
    // The same text as from the first run, so neither the failure nor the kill left anything
    // behind that changes the deck.
    EXPECT_EQ(ReadTextFile(base + "_full.inp"), merged);
    for (const auto& entry : fs::directory_iterator(dir / "run"))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// Puts several things into one model that the wrapper must work into its decks, then checks the
// load steps, the caches and the deck's text after a file-only run.
TEST_F(AbaqusAnalysisRun, DeckCarriesTractionStepConstraintsTemperaturesAndCrackTipNodes)
{
    ZTools::FemModel& model = *core.femModel;
    // At least two load steps are needed: the constraint starts in step 0 and the temperatures
    // belong to step 1.
    while (model.loadSteps.Count() < 2)
        model.AddLoadStep();
    int fixedId = -1;
    // Any condition of these types will do; the loop keeps the last one it finds.
    for (const auto entry : model.boundConds)
        if (entry.value.type == 1 || entry.value.type == 2)
            fixedId = entry.key;
    ASSERT_GE(fixedId, 0);
    // The model is captured by reference, so the call after the run sees the steps as the wrapper
    // left them.
    const auto holds = [&model](int step, int id) {
        return std::find(model.loadSteps[step].bcIds.begin(), model.loadSteps[step].bcIds.end(), id) !=
               model.loadSteps[step].bcIds.end();
    };
    if (!holds(0, fixedId)) {
        // Conditions and factors are parallel lists, so both must grow together.
        model.loadSteps[0].bcIds.Append(fixedId);
        model.loadSteps[0].factors.Append(1.0);
    }
    CoreTest::MarkMeshFileTemperatureStep(model, 1, "temps.inp");
    // The model for temps.inp is placed in the cache under the name step 1 refers to; no such file
    // is written to disk.
    CoreTest::CacheTemperatureModel(core, model, "temps.inp", 75.0);

    // Two front nodes on the top edge and a front point with axes at the first.
    ZTools::List<int> front;
    // Picks nodes on the edge z = 10, y = -5, with small margins for rounding, and stops taking
    // them at two.
    for (const auto entry : model.nodes)
        if (entry.value.position.z > 9.999 && entry.value.position.y < -4.999 && front.Count() < 2)
            front.Append(entry.key);
    ASSERT_EQ(front.Count(), 2);
    model.AddNodeSet(model.lastNodeSetId + 1, "all_front_nodes").AddMembers(front, true);
    model.AddNodeSet(model.lastNodeSetId + 1, "front_nodes_0").AddMembers(front, true);
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    core.growthData->steps.Append(ZTools::CrackStep());
    core.growthData->steps[0].fronts.Append(ZTools::CrackFront());
    ZTools::FrontPoint point;
    point.Coord = model.nodes.Get(front[0]).position;
    // The direction the deck must show for the crack-tip nodes, written there as 0, 1, 0 with six
    // decimals.
    point.Axes[0] = ZTools::Trivex(0, 1, 0);
    // The axes are marked as present as well as filled in.
    point.presence |= ZTools::FrontPoint::HAS_AXES;
    core.growthData->steps[0].fronts[0].points.Append(point);

    options.only_write_files = true;
    options.contour_integral = true;
    const std::string base = dir / "run/model";
    ZCore::AbaqusWrapper wrapper;
    // Returns no results, as only files were asked for. False and -1 make this an ordinary run, so
    // the name gets no step ending.
    EXPECT_FALSE(wrapper.RunAnalysis((base + ".inp").c_str(), String(), options, false, -1, String(), String(),
                                     &model, &core.stateFlags, core, 1));
    // The wrapper stores the deck's path without its extension in the caller's options.
    EXPECT_STREQ(options.job_name.CStr(), base.c_str());

    // The constraint assured in step 0 above must also hold in step 1 once the decks are written.
    EXPECT_TRUE(holds(1, fixedId));
    EXPECT_TRUE(CoreTest::HoldsCondition(model, 1, 16, 75.0));
    EXPECT_EQ(core.extModels.Count(), 0);   // released once the decks are written

    const std::string deck = ReadTextFile(base + ".inp");
    // Both nodes get a line, although the front has a single point with axes: the second takes its
    // direction from that point too. Node 5, for example, would appear as CT_1_5.
    for (int id : front) {
        SCOPED_TRACE(id);
        const std::string name = "CT_1_" + std::to_string(id);
        EXPECT_NE(deck.find(name + "," + name + ",    0.000000,    1.000000,    0.000000\n"),
                  std::string::npos)
            << deck.substr(deck.find("*contour") == std::string::npos ? 0 : deck.find("*contour"), 400);
    }
}

TEST(CoreRunAnalysis, NeedsAnOpenModelAndAWrapper)
{
    ZCore::Z3DCore core;
    ZTools::AbaqusOutOptions options;
    struct Row {
        bool model;
        int type;
        int code;
    };
    // The row without a model must come first, because the core is shared and keeps the block once
    // it is put in. Type 4, which the tests above run, shows that 144 is about the missing model
    // and not the type.
    for (const Row& row : {Row{false, 4, 144}, Row{true, 64, 141}, Row{true, 0, 141}}) {
        SCOPED_TRACE(row.type);
        if (row.model)
            CoreTest::PutBlock(core);
        try {
            core.RunAnalysis(row.type, "model.inp", options);
            ADD_FAILURE() << "ran";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, row.code);
        }
    }
}

// Starts with a block and an empty results object whose address is remembered, so a test can tell
// whether a read kept that object or put another in its place.
class CoreReadResponse : public ::testing::Test {
protected:
    CoreReadResponse()
    {
        CoreTest::PutBlock(core);
        core.modelType = 4;
        core.femResults = std::make_unique<ZTools::FemResults>();
        previous = core.femResults.get();
    }
    // Turns the outcome into a number: the error's code, or 0 when the read succeeds. An exception
    // of another kind passes through and fails the test.
    int CodeOf(const std::string& name)
    {
        try {
            core.ReadResponse(name.c_str(), false);
        } catch (const ZCore::ExceptionBase& error) {
            return error.code;
        }
        return 0;
    }
    TempDirectory dir;
    ZCore::Z3DCore core;
    // Not owned and only compared, never followed: once a read has replaced the results it points
    // to freed memory.
    ZTools::FemResults* previous = nullptr;
};

TEST_F(CoreReadResponse, MissingFileLeavesTheResultsAlone)
{
    EXPECT_EQ(CodeOf(dir / "none.dtp"), 101);
    // A missing file is noticed before the old results are given up.
    EXPECT_EQ(core.femResults.get(), previous);
}

TEST_F(CoreReadResponse, UnknownKindEmptiesTheResults)
{
    WriteTextFile(dir / "model.xyz", "DISPLACEMENT\n1 1 1 1\n");
    // A file of a kind the core cannot read fails later than a missing one: the old results are
    // already gone and an empty object stands in their place.
    EXPECT_EQ(CodeOf(dir / "model.xyz"), 140);
    ASSERT_TRUE(core.femResults);
    EXPECT_NE(core.femResults.get(), previous);
    EXPECT_EQ(core.femResults->nodalTypes.Count(), 0);
}

TEST_F(CoreReadResponse, ReadsADtpFileAndNamesIt)
{
    // The extension in capitals must be recognised as well.
    WriteTextFile(dir / "model.DTP", "LOADSTEP 1\nDISPLACEMENT\n1 0.5 0 0\n");
    EXPECT_EQ(CodeOf(dir / "model.DTP"), 0);
    EXPECT_EQ(core.femResults->VectorValue(1, 0, ZTools::FemResults::ResultsType(0), {1, 0}).x, 0.5);
    EXPECT_EQ(core.stateFlags & 0x10, 0x10);
    EXPECT_STREQ(core.analysisMeta->resultFile.CStr(), (dir / "model.DTP").c_str());
}

TEST_F(CoreReadResponse, ReadsAFieldReport)
{
    // A report's node table gives load step 1; a row it cannot read is the
    // read failure 140, never an escaped reader error.
    WriteTextFile(dir / "model.rpt", "    Node           U.U1           U.U2           U.U3\n"
                                     "   Label          @Loc 1         @Loc 1         @Loc 1\n"
                                     "-----------------------------------------------------\n"
                                     "      1     0.5    -2.0E-03     3.0E-03\n");
    // The table's first number must arrive as the x displacement of node 1.
    EXPECT_EQ(CodeOf(dir / "model.rpt"), 0);
    EXPECT_EQ(core.femResults->VectorValue(1, 0, ZTools::FemResults::ResultsType(0), {1, 0}).x, 0.5);
    EXPECT_EQ(core.stateFlags & 0x10, 0x10);

    // The same table with a letter where the first displacement should be, so the bad row is the
    // only reason to fail.
    WriteTextFile(dir / "bad.rpt", "    Node           U.U1           U.U2           U.U3\n"
                                   "   Label          @Loc 1         @Loc 1         @Loc 1\n"
                                   "-----------------------------------------------------\n"
                                   "      1     x    -2.0E-03     3.0E-03\n");
    EXPECT_EQ(CodeOf(dir / "bad.rpt"), 140);
}

// Results of another mesh: a node the open block lacks is refused at the
// read, naming the results file and the node.
TEST_F(CoreReadResponse, ResultsOfAnotherMeshAreRefusedNamingTheFileAndTheNode)
{
    // Node 1 belongs to the block and 999999 does not, so one foreign node is enough to refuse the
    // whole file.
    WriteTextFile(dir / "other.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 0.5 0 0\n999999 0.5 0 0\n");
    try {
        core.ReadResponse((dir / "other.dtp").c_str(), false);
        ADD_FAILURE() << "taken";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 140);
        const std::string text = error.what();
        EXPECT_NE(text.find("other.dtp holds the results of another mesh"), std::string::npos) << text;
        EXPECT_NE(text.find("node 999999"), std::string::npos) << text;
    }
    // Not even the row for node 1, which was valid, may stay behind after the refusal.
    EXPECT_FALSE(core.femResults->HasType(ZTools::FemResults::Displacement, 0));

    // Node numbers of the model, but no displacement at a node of its
    // crack-front template: another mesh's results too.
    ZTools::FemModel::Set& templateNodes = core.femModel->NodeSet("front_temp_nodes_1");
    // Node 2 is in the block but not in the file below, which gives a displacement for node 1
    // alone.
    templateNodes.AddMember(2);
    WriteTextFile(dir / "part.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 0.5 0 0\n");
    try {
        core.ReadResponse((dir / "part.dtp").c_str(), false);
        ADD_FAILURE() << "taken";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_NE(std::string(error.what()).find("node 2 of the open model's crack-front template"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(CoreReadResponse, ContourIntegralsOfNothingAreRefused)
{
    // A readable listing that holds no contour integrals must raise an error, not return empty
    // lists that look like a result.
    WriteTextFile(dir / "model.dat", " no contour integrals here\n");
    ZTools::WarningCapture warnings;
    ZTools::List<ZTools::Trivex> points;
    ZTools::List<ZTools::List<double>> values;
    try {
        core.ReadCIData((dir / "model.dat").c_str(), points, values, false);
        ADD_FAILURE() << "nothing read, and no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 140);
        EXPECT_NE(std::string(error.what()).find("model.dat: no contour integrals"), std::string::npos)
            << error.what();
    }
}

} // namespace
