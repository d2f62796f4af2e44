/*
 * Runs the ABAQUS wrapper's public steps against a script placed first on PATH as `abaqus`, so no
 * real solver is needed. The two fixtures build a small two-node truss deck in a temporary
 * directory, steer the script through STANDIN_ environment variables, call the wrapper, and then
 * judge the thrown code, the files left behind and the log of calls. The remaining tests need no
 * program: they pass options, models, listings or results to the wrapper and look at the recorded
 * text, ties, crack-tip names or reordered lists. Environment variables, PATH and the settings
 * registry are shared by the whole process, so the fixtures' destructors have to put them back.
 */
#include "solvers/wrappers/AbaqusWrapper.h"

#include "base/tests/FileSizeLimit.h"
#include "base/tests/TestFiles.h"
#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "base/tests/WarningCapture.h"
#include "femodel/SolverConstraints.h"
#include "femodel/tests/MeshFixtures.h"
#include "records/AbaqusOutOptions.h"
#include "records/CrackGrowthData.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/Recorder.h"
#include "solvers/wrappers/tests/StandInCore.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ZTools::String;

class AbaqusRunSolver : public ::testing::Test {
protected:
    AbaqusRunSolver() : standIn(fs::path(dir.path) / "bin")
    {
        fs::create_directories(dir / "job");
        // Two nodes and one truss element. The command names the deck as job=model, without a
        // directory.
        WriteTextFile(dir / "job/model.inp", "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n*ELEMENT, TYPE=T3D2\n1, 1, 2\n");
        WrapperTest::AbaqusStandIn::SetLog(dir / "calls.log");
    }
    /// The code and detail RunSolver fails with; none when it succeeds.
    std::optional<std::pair<int, std::string>> Failure(bool checkDat = true)
    {
        // Only the wrapper's own exception type is turned into a value; another exception leaves
        // this function and fails the test. RunSolver's return value is dropped, so "none" means
        // that nothing was thrown, not that true came back.
        try {
            wrapper.RunSolver("abaqus job=model -interactive", String(), base.c_str(), false, false, String(),
                              checkDat, false);
        } catch (const ZCore::ExceptionBase& error) {
            return std::make_pair(error.code, std::string(error.detail.CStr()));
        }
        return std::nullopt;
    }

    // The order of these members matters: standIn and base are both initialised from dir, so dir
    // has to be declared first. On the way out standIn restores PATH before dir is destroyed.
    TempDirectory dir;
    WrapperTest::AbaqusStandIn standIn;
    ZCore::AbaqusWrapper wrapper;
    // Path without extension; the tests append .dat, .txt or .inp to reach the job's files.
    std::string base = dir / "job/model";
};

TEST_F(AbaqusRunSolver, ListingDecidesTheOutcomeByItsFirstMarker)
{
    // An empty failure stands for a run that must succeed.
    struct Row {
        const char* dat;
        std::optional<std::pair<int, std::string>> failure;
    };
    const Row rows[] = {
        // The error names the listing, the line and the first error line ("@" for the listing's name).
        {" step 1\n ***ERROR: missing material\n ANALYSIS COMPLETE\n",
         std::make_pair(202, "ABAQUS error in @, line 2: ***ERROR: missing material")},
        {" THE ANALYSIS HAS BEEN COMPLETED\n analysis complete\n ***ERROR: after the end\n", std::nullopt},
        {" THE ANALYSIS HAS BEEN COMPLETED\n",
         std::make_pair(202, "ABAQUS analysis incomplete: @ has no line ANALYSIS COMPLETE")},
        {"none", std::make_pair(202, "")},
    };
    // The rows share one directory, so the listing of the row before is still there when the next
    // job starts. The "none" row therefore also needs that old listing to be put aside.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dat);
        WrapperTest::AbaqusStandIn::SetDat(row.dat);
        // Works on a copy, because the listing's full name depends on the temporary directory and
        // is known only at run time.
        std::optional<std::pair<int, std::string>> expected = row.failure;
        if (expected && expected->second.find('@') != std::string::npos)
            expected->second.replace(expected->second.find('@'), 1, base + ".dat");
        EXPECT_EQ(Failure(), expected);
    }
}

// The old listing would count as a success if it were read. The run must fail instead, and the old
// text must survive under .dat.old rather than be deleted.
TEST_F(AbaqusRunSolver, ListingOfAnEarlierRunIsNeverReadAsThisRuns)
{
    WriteTextFile(base + ".dat", " ANALYSIS COMPLETE\n");
    WrapperTest::AbaqusStandIn::SetDat("none");
    // Compares an optional with a plain pair: an empty optional, which means no exception, is
    // unequal to it and fails the test.
    EXPECT_EQ(Failure(), std::make_pair(202, std::string()));
    EXPECT_EQ(ReadTextFile(base + ".dat.old"), " ANALYSIS COMPLETE\n");
}

TEST_F(AbaqusRunSolver, RunsInTheDecksDirectoryAndKeepsTheCommandBesideIt)
{
    EXPECT_EQ(Failure(), std::nullopt);
    EXPECT_TRUE(fs::exists(base + ".dat"));
    EXPECT_EQ(ReadTextFile(base + ".txt"), "abaqus job=model -interactive\n");
    // The log holds the arguments as a Python list, without the program's name. Exactly one line
    // also shows that the program was called once.
    EXPECT_EQ(ReadTextFile(dir / "calls.log"), "['job=model', '-interactive']\n");
}

// The base is given with its .inp extension here, and the command file must still be model.txt,
// not model.inp.txt. The result is false although nothing failed, since no run took place.
TEST_F(AbaqusRunSolver, FileOnlyWritesTheCommandAndStartsNothing)
{
    EXPECT_FALSE(wrapper.RunSolver("abaqus job=model -interactive -datacheck ", String(), (base + ".inp").c_str(),
                                   true, true, "msg", true, false));
    // The trailing blank of the command is kept as given; just a line end is added.
    EXPECT_EQ(ReadTextFile(base + ".txt"), "abaqus job=model -interactive -datacheck \n");
    EXPECT_FALSE(fs::exists(dir / "calls.log"));
    EXPECT_FALSE(fs::exists(base + ".dat"));
}

// Asks for dat, odb and msg with stray blanks around the names. Only msg may take effect, in lower
// and upper case and for both model and model_full; the dat and odb entries are passed over,
// because the listing and the database are the product of the run.
TEST_F(AbaqusRunSolver, DeleteListNeverNamesTheListingOrTheDatabase)
{
    const char* const kept[] = {"model.odb", "model.ODB", "model_full.odb", "model.sta", "model.inp"};
    const char* const removed[] = {"model.msg", "model.MSG", "model_full.msg", "model_full.MSG"};
    // The fixture has already written model.inp, and the check keeps that real deck from being
    // overwritten with a dummy line.
    for (const char* name : kept)
        if (!fs::exists(dir / ("job/" + std::string(name))))
            WriteTextFile(dir / ("job/" + std::string(name)), "x\n");
    for (const char* name : removed)
        WriteTextFile(dir / ("job/" + std::string(name)), "x\n");
    EXPECT_TRUE(wrapper.RunSolver("abaqus job=model", String(), base.c_str(), false, true, " dat, odb ,msg", true,
                                  false));
    for (const char* name : kept) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(dir / ("job/" + std::string(name))));
    }
    // This listing was written by the run itself, so it is tested apart from the files prepared
    // above.
    EXPECT_TRUE(fs::exists(base + ".dat"));
    for (const char* name : removed) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(dir / ("job/" + std::string(name))));
    }
}

// A base that already ends in _full must not lead to run_full_full names. Of the five entries, sta
// and prt give a lower-case and an upper-case name each, DAT and Odb are dropped whatever their
// case, and the blank entry is skipped, which leaves four names.
TEST(AbaqusDeletionList, FullJobsGetNoSecondFullForm)
{
    const ZTools::List<String> names = ZCore::AbaqusWrapper::DeletionList("run_full", " sta ,\tDAT,Odb, ,prt");
    const char* const expected[] = {"run_full.sta", "run_full.STA", "run_full.prt", "run_full.PRT"};
    // Stops the test on a wrong count, so that the loop below cannot index past the list.
    ASSERT_EQ(names.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(names[i].CStr(), expected[i]);
}

/// The ABAQUS wrapper with the solver-neutral recording opened to the tests.
class AbaqusRecordingWrapper : public ZCore::AbaqusWrapper {
public:
    using CodeWrapper::RecordCommonOptions;
};

/// The text one recorded call of the options gives: through the ABAQUS
/// wrapper, or (neutral) through the solver-neutral recording alone.
std::string Recorded(const ZTools::AbaqusOutOptions& options, bool neutral = false)
{
    ZCore::Recorder recorder;
    auto log = std::make_unique<std::ostringstream>();
    // The pointer is taken before the stream is moved into the recorder, because log is empty
    // afterwards. It may be used only while the recorder lives, so the text is copied out before
    // this function returns.
    std::ostringstream* text = log.get();
    recorder.AttachSessionLog(std::move(log));
    // The options have to be recorded between Begin and Write, and the text is read after Write.
    recorder.Begin("RunAnalysis");
    AbaqusRecordingWrapper wrapper;
    // The neutral branch gives the baseline: the options every solver shares, without what the
    // ABAQUS wrapper adds.
    if (neutral) {
        ZTools::List<String> none;
        AbaqusRecordingWrapper::RecordCommonOptions(options, none, recorder);
    } else {
        wrapper.RecordAnalysisOptions(options, recorder);
    }
    recorder.Write();
    return text->str();
}

// Both values set here must stay silent, since what would make them count is switched off. The
// comparison is with the neutral recording rather than a fixed text, so a new common option does
// not break this test.
TEST(AbaqusRecording, DefaultsAddNothingOfAbaqussOwn)
{
    ZTools::AbaqusOutOptions options;
    options.contour_integral_types = 2 | 8;   // without the contour-integral flag
    options.locglob_contact.friction = 0.3;   // connection type 0
    EXPECT_EQ(Recorded(options), Recorded(options, true));
}

// With the flag set, the mask 2 | 8 = 10 is written as the names J and K, in that order. The flags
// are matched with both brackets, so a further flag would fail the test.
TEST(AbaqusRecording, ContourIntegralTypesFollowTheFlag)
{
    ZTools::AbaqusOutOptions options;
    options.contour_integral = true;
    options.contour_integral_types = 2 | 8;
    options.output_nset = 2;
    const std::string text = Recorded(options);
    EXPECT_NE(text.find("flags=[CONTOUR_INTEGRAL,TEMPLATE_OUTPUT]"), std::string::npos) << text;
    EXPECT_NE(text.find("contour_integral_types=[J,K]"), std::string::npos) << text;
}

// Connection 0 is a constraint and connections 1 and 2 are contacts. The option lists are indexed
// by connection, not by kind, yet the recorded lists hold just the entries of their own kind: two
// values for contact_type, one for constraint_pos_tol.
TEST(AbaqusRecording, ConnectionsKeepTheirKindsOrder)
{
    ZTools::AbaqusOutOptions options;
    using Kind = ZTools::AnalysisOptions::ContactOptType;
    options.contact_types = {Kind(3), Kind(1), Kind(2)};
    options.contact_masters = {{"M0"}, {"M1"}, {"M2"}};
    options.contact_slaves = {{"S0"}, {"S1"}, {"S2"}};
    // Both option lists get an entry per connection, so that index i means the same connection in
    // either list.
    for (int i = 0; i < 3; ++i) {
        options.contact_opts.AppendDefault();
        options.constraint_opts.AppendDefault();
    }
    options.contact_opts[1].contact_type = 2;
    options.contact_opts[1].surf_interact = "IA";
    options.contact_opts[2].surf_interact = "IB";
    options.contact_opts[2].contact_type = 3;
    options.constraint_opts[0].pos_tol = 0.5;
    options.del_anal_files = false;
    options.del_file_list = "msg,sta";
    const std::string text = Recorded(options);
    for (const char* part : {"del_anal_files=false", "contact_connection=[SINGLE,PAIRED]", "contact_type=[2,3]",
                             "constraint_pos_tol=[0.5]", "constraint_adjust=[false]"}) {
        SCOPED_TRACE(part);
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    // A list of files to delete has no meaning once deletion is off, so it is left out although it
    // was set.
    EXPECT_EQ(text.find("del_file_list"), std::string::npos);
    // Contacts are written ahead of constraints even though the constraint is the first
    // connection.
    EXPECT_LT(text.find("contact_connection"), text.find("constraint_masters"));
}

// The searched texts run across line ends and the four-blank indent, so they test that the entries
// are neighbours, not merely that they are present. The crack group must start right after the
// last locglob entry, and its three flags must follow crack_contact_adjust directly.
TEST(AbaqusRecording, CrackContactGroupEndsWithItsThreeFlags)
{
    ZTools::AbaqusOutOptions options;
    options.cface_contact = true;
    options.connection_type = 2;
    options.template_material = "abc";
    options.use_template_material = true;
    const std::string text = Recorded(options);
    EXPECT_NE(text.find("template_material='abc'"), std::string::npos) << text;
    EXPECT_NE(text.find("locglob_contact_adjust=0.1,\n    crack_contact_type"), std::string::npos) << text;
    EXPECT_NE(text.find("crack_contact_adjust=0.1,\n    crack_contact_nlgeom=false,\n    crack_contact_include_front=false,"
                        "\n    crack_contact_include_normals=false"),
              std::string::npos)
        << text;
}

} // namespace

namespace {

/// The ABAQUS wrapper's model-and-results reads of an .odb: the stand-in
/// ABAQUS "converts" an .odb by copying its text (a .dtp text here).
class AbaqusOdbReading : public ::testing::Test {
protected:
    AbaqusOdbReading() : standIn(fs::path(dir.path) / "bin")
    {
        // The registry is one instance for the whole process. What is written here would reach
        // later tests if the destructor did not delete it.
        ZTools::SettingsRegistry::Instance().WriteString("z3d_abaqus", "executable", "abaqus");
        // Python 3 syntax, which the stand-in parses whole.
        ZTools::SettingsRegistry::Instance().WriteString("z3d_abaqus", "version", "1");
        // Blanks and both kinds of quote in the directory name show whether the paths are quoted
        // properly on their way through the script and the command line.
        folder = dir / "it's \"q\" dir";
        fs::create_directories(folder);
        WriteTextFile(folder + "/part.inp", "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n*ELEMENT, TYPE=T3D2\n1, 1, 2\n");
        WriteTextFile(folder + "/part.odb", "LOADSTEP 1\nTEMPERATURE\n1 300\n");
        WrapperTest::AbaqusStandIn::SetLog(dir / "calls.log");
    }
    ~AbaqusOdbReading() override
    {
        ZTools::SettingsRegistry::Instance().DeleteEntry("z3d_abaqus", "executable");
        ZTools::SettingsRegistry::Instance().DeleteEntry("z3d_abaqus", "version");
    }
    // Temperature of node 1 in load step 1. It dereferences results without a check, so a test
    // must first assert that a read has filled it.
    double Temperature() const
    {
        return results->ScalarValue(1, 0, ZTools::FemResults::ResultsType(4), {1, 0});
    }

    // As in the fixture above, standIn is built from dir, so dir must come first.
    TempDirectory dir;
    WrapperTest::AbaqusStandIn standIn;
    ZCore::AbaqusWrapper wrapper;
    std::string folder;
    std::unique_ptr<ZTools::FemModel> model;
    std::unique_ptr<ZTools::FemResults> results;
};

// The conversion script goes into a temporary file of its own beside it and
// takes its place only once whole: a write that fails half-way (a full disk)
// is refused before ABAQUS runs and leaves the script before whole.
TEST_F(AbaqusOdbReading, AScriptWriteCutShortLeavesTheOldScriptWhole)
{
    // A first undisturbed conversion yields the whole script, whose size sets the limit used
    // below.
    ASSERT_TRUE(wrapper.ReadModelTemperature((folder + "/part").c_str(), (folder + "/part").c_str(), model, results));
    const std::string script = folder + "/stressDtpFile.py";
    const std::string whole = ReadTextFile(script);
    const std::string old = "# the script before\n";
    // The old script has 20 bytes, so the new one must have more than 40; half of it is then still
    // no shorter than the old one.
    ASSERT_GT(whole.size(), 2 * old.size());
    WriteTextFile(script, old);
    // Forces a new conversion. With a current .dtp in place the script would not be written and
    // the limit would never be met.
    fs::remove(folder + "/part.dtp");
    {
        // The limit holds for this block alone and ends before the script is read back.
        const ZTools::FileSizeLimit full(whole.size() / 2);
        EXPECT_THROW(wrapper.ReadModelTemperature((folder + "/part").c_str(), (folder + "/part").c_str(), model,
                                                  results),
                     ZCore::BadFilename);
    }
    EXPECT_EQ(ReadTextFile(script), old);
}

// The .dtp acts as a cache of the .odb and is renewed by file time. The first read finds none and
// converts, the second must reuse it, and the third must convert again. Names are accepted with
// and without their extension.
TEST_F(AbaqusOdbReading, ConvertsBesideTheDatabaseOnlyWhenTheDtpIsMissingOrOlder)
{
    ASSERT_TRUE(wrapper.ReadModelTemperature((folder + "/part").c_str(), (folder + "/part").c_str(), model, results));
    ASSERT_TRUE(model && results);
    EXPECT_EQ(Temperature(), 300.0);
    EXPECT_TRUE(fs::exists(folder + "/stressDtpFile.py"));
    const std::string once = ReadTextFile(dir / "calls.log");

    // A current .dtp is read as it is.
    ASSERT_TRUE(wrapper.ReadModelTemperature((folder + "/part.inp").c_str(), (folder + "/part.odb").c_str(), model,
                                             results));
    EXPECT_EQ(ReadTextFile(dir / "calls.log"), once);

    // A newer .odb is converted again.
    WriteTextFile(folder + "/part.odb", "LOADSTEP 1\nTEMPERATURE\n1 450\n");
    // The time is set by hand, because two files written in quick succession can carry the same
    // time stamp and the .odb would then not count as newer.
    fs::last_write_time(folder + "/part.odb", fs::last_write_time(folder + "/part.dtp") + std::chrono::seconds(5));
    ASSERT_TRUE(wrapper.ReadModelTemperature((folder + "/part.inp").c_str(), (folder + "/part.odb").c_str(), model,
                                             results));
    // 450 stands only in the rewritten .odb, so a stale .dtp would show up as 300.
    EXPECT_EQ(Temperature(), 450.0);
}

TEST_F(AbaqusOdbReading, WithoutAStoredProgramTheSettingsDefaultConverts)
{
    // No "executable" entry: the conversion runs the program the settings
    // default to, "abaqus" (the stand-in on PATH).
    ZTools::SettingsRegistry::Instance().DeleteEntry("z3d_abaqus", "executable");
    ASSERT_TRUE(wrapper.ReadModelTemperature((folder + "/part").c_str(), (folder + "/part").c_str(), model, results));
    ASSERT_TRUE(model && results);
    EXPECT_EQ(Temperature(), 300.0);
    // Some text in the log shows that the program on PATH was really called.
    EXPECT_NE(ReadTextFile(dir / "calls.log"), "");
}

// Two empty names are a valid request for nothing: the call succeeds and both pointers stay null.
// A name that is given but leads to no file is refused instead.
TEST_F(AbaqusOdbReading, StressReadWithoutNamesReadsNothing)
{
    EXPECT_TRUE(wrapper.ReadModelStress(String(), String(), model, results));
    EXPECT_FALSE(model);
    EXPECT_FALSE(results);
    EXPECT_THROW(wrapper.ReadModelStress((folder + "/none").c_str(), String(), model, results), ZCore::BadFilename);
}

} // namespace

namespace {

/// A merged model stand-in: a brick grid with two node sets to connect.
std::unique_ptr<ZTools::FemModel> GridWithFaces()
{
    auto model = std::make_unique<ZTools::FemModel>();
    ZTools::MeshTest::BrickGrid grid;
    grid.Build(*model);
    // These references are still used after further sets have been added, so they rely on the set
    // table leaving its entries where they are.
    ZTools::FemModel::Set& global = model->AddNodeSet(1, "GLOBAL_FACE");
    ZTools::FemModel::Set& local = model->AddNodeSet(2, "AUTO_CUT_SURF");
    ZTools::FemModel::Set& other = model->AddNodeSet(3, "LOCAL_FACE");
    // ALL_NODES gets a member on purpose, so that it can be turned down only for its name and not
    // for being empty.
    model->AddNodeSet(4, "ALL_NODES").AddMember(1);
    model->AddNodeSet(5, "EMPTY");
    // Nodes below z = 0.5 form the global face and the others the cut surface; LOCAL_FACE takes
    // every node.
    for (const auto entry : model->nodes) {
        (entry.value.position.z < 0.5 ? global : local).AddMember(entry.key);
        other.AddMember(entry.key);
    }
    return model;
}

// The labels and their selected marks are parallel lists, here with one selected entry on either
// side.
ZTools::AbaqusOutOptions Connection(int type, const char* globalLabel, const char* localLabel)
{
    ZTools::AbaqusOutOptions options;
    options.connection_type = type;
    options.global_surf_labels = {globalLabel};
    options.global_surf_selected = {true};
    options.merge_surf_labels = {localLabel};
    options.merge_surf_selected = {true};
    return options;
}

// The second call swaps master and slave. The tie's name is built as local then global whichever
// side is master, so the second call finds the first tie and adds none.
TEST(AbaqusMergeConnection, MergingTwiceAddsNoSecondTieWhicheverSideIsMaster)
{
    const std::unique_ptr<ZTools::FemModel> model = GridWithFaces();
    ZTools::AbaqusOutOptions options = Connection(1, "GLOBAL_FACE", "LOCAL_FACE");
    options.locglob_constraint.adjust = true;
    ZCore::AbaqusWrapper::ConnectMergedModel(*model, options);
    options.global_is_master = false;
    ZCore::AbaqusWrapper::ConnectMergedModel(*model, options);
    ASSERT_EQ(model->ties.Count(), 1);
    const ZTools::Fem::SurfPairDef* tie = model->ties.Find("tie_surface_LOCAL_FACE_GLOBAL_FACE");
    ASSERT_TRUE(tie);
    // The surfaces keep the order of the first call, with the global side as master.
    EXPECT_STREQ(tie->firstSurfaces[0].CStr(), "GLOBAL_FACE");
    EXPECT_STREQ(tie->secondSurfaces[0].CStr(), "LOCAL_FACE");
    // The two sides end up in different tables: the global label as a surface, the local one as a
    // surface set.
    EXPECT_TRUE(model->surfaceIds.Contains("GLOBAL_FACE"));
    EXPECT_TRUE(model->surfSetIds.Contains("LOCAL_FACE"));
}

// Type 1 makes a tie with a fixed name, type 2 a contact pair named after the local and the global
// label. Both are made twice on the same model and must still be there once.
TEST(AbaqusMergeConnection, CutSurfaceGetsItsOwnTieOrContactEveryTime)
{
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        const std::unique_ptr<ZTools::FemModel> model = GridWithFaces();
        ZTools::AbaqusOutOptions options = Connection(type, "GLOBAL_FACE", "AUTO_CUT_SURF");
        options.locglob_contact.tied = true;
        ZCore::AbaqusWrapper::ConnectMergedModel(*model, options);
        ZCore::AbaqusWrapper::ConnectMergedModel(*model, options);
        if (type == 1) {
            EXPECT_EQ(model->ties.Count(), 1);
            EXPECT_TRUE(model->ties.Contains("Z3D_LG_TIE_SURFACE"));
        } else {
            EXPECT_EQ(model->contactPairs.Count(), 1);
            const ZTools::Fem::SurfPairDef* pair = model->contactPairs.Find("CONTACT_PAIR_AUTO_CUT_SURF_GLOBAL_FACE");
            // Stops here if the pair is missing, since the next line follows the pointer.
            ASSERT_TRUE(pair);
            EXPECT_TRUE(pair->attrs->Contains("cs_tied"));
        }
    }
}

TEST(AbaqusMergeConnection, AllNodesAndEmptySetsMakeNoSurface)
{
    const std::unique_ptr<ZTools::FemModel> model = GridWithFaces();
    // Must be alive before the call, or the warning would be missed.
    ZTools::WarningCapture warnings;
    ZCore::AbaqusWrapper::ConnectMergedModel(*model, Connection(1, "ALL_NODES", "EMPTY"));
    EXPECT_FALSE(model->surfaceIds.Contains("ALL_NODES"));
    EXPECT_FALSE(model->surfaceIds.Contains("EMPTY"));
    const std::vector<std::string> messages = warnings.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "WARNING Could not create surface from node set EMPTY"),
              messages.end());
    // The tie is still entered although neither label gave a surface.
    EXPECT_EQ(model->ties.Count(), 1);
}

} // namespace

namespace {

TEST(AbaqusContourIntegrals, CrackTipNamesGiveTheFrontNodesPositions)
{
    TempDirectory dir;
    const std::unique_ptr<ZTools::FemModel> model = GridWithFaces();
    // The node numbers are read from the grid rather than assumed, and are then built into the
    // names CT_1_<node> of the listing.
    std::vector<int> ids;
    for (const auto entry : model->nodes)
        ids.push_back(entry.key);
    ASSERT_GE(ids.size(), 2u);
    // Two table rows with a value for contour 1 and one for contour 2. The points must come from
    // the node number at the end of the name, as the listing holds no coordinates.
    WriteTextFile(dir / "job.dat", " J\n CRACK CRACKFRONT CONTOURS\n NUMBER NODE SET 1 2\n 1 2\n 1 CT_1_" +
                                       std::to_string(ids[0]) + " 1.0 2.0\n 1 CT_1_" + std::to_string(ids[1]) +
                                       " 1.5 2.5\n ESTIMATED J\n");
    WrapperTest::StandInCore core;
    ZCore::AbaqusWrapper wrapper;
    ZTools::List<ZTools::Trivex> points;
    ZTools::List<ZTools::List<double>> values;
    wrapper.ReadCIData((dir / "job.dat").c_str(), model.get(), core, points, values, false);
    ASSERT_EQ(values.Count(), 2);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points[0], model->nodes.Get(ids[0]).position);
    EXPECT_EQ(points[1], model->nodes.Get(ids[1]).position);
    // Second front node, second contour.
    EXPECT_EQ(values[1][1], 2.5);

    // A file that is not there reads as nothing.
    ZTools::List<ZTools::Trivex> none;
    wrapper.ReadCIData((dir / "none.dat").c_str(), model.get(), core, none, values, false);
    EXPECT_EQ(none.Count(), 0);
}

} // namespace

namespace {

using ZTools::Trivex;

/// Front nodes 1, 2, 3 along x (node 2 nearer node 1) and the crack-growth
/// data of one front whose points at nodes 1 and 3 carry local axes.
struct FrontFixture {
    // Node 2 lies 0.8 from node 1 and 1.2 from node 3, so node 1 is its nearest matched neighbour.
    FrontFixture()
    {
        model.AddNode(1, Trivex(0, 0, 0), 0);
        model.AddNode(2, Trivex(0.8, 0, 0), 0);
        model.AddNode(3, Trivex(2, 0, 0), 0);
        // Set names differ in case on purpose. The front_nodes_<n> sets give the crack-tip names,
        // while front_temp_nodes_0 must give none.
        model.AddNodeSet(1, "all_front_nodes").AddMembers(ZTools::List<int>({1, 2, 3}), true);
        model.AddNodeSet(2, "FRONT_NODES_0").AddMembers(ZTools::List<int>({1, 2, 3}), true);
        model.AddNodeSet(3, "front_nodes_2").AddMembers(ZTools::List<int>({3}), true);
        model.AddNodeSet(4, "front_temp_nodes_0").AddMembers(ZTools::List<int>({1}), true);
        // The step and its front have to exist before AddPoint, which writes into the first of
        // each.
        growth.steps.Append(ZTools::CrackStep());
        growth.steps[0].fronts.Append(ZTools::CrackFront());
        AddPoint(Trivex(0, 0, 0), Trivex(0, 1, 0), true);
        AddPoint(Trivex(0.8, 0, 0), Trivex(9, 9, 9), false);        // no axes: not matched
        AddPoint(Trivex(0.8, 0.01, 0), Trivex(7, 7, 7), true);      // off the node by more than d/1000
        // An offset of 1e-7 is within the tolerance, so this point still belongs to node 3.
        AddPoint(Trivex(2, 0, 1e-7), Trivex(0, 0, 1), true);
    }
    void AddPoint(const Trivex& position, const Trivex& axis, bool withAxes)
    {
        // The axis is stored even without the HAS_AXES bit, so a reader that ignores the bit picks
        // up the odd vector 9, 9, 9 and fails the test.
        ZTools::FrontPoint point;
        point.Coord = position;
        point.Axes[0] = axis;
        if (withAxes)
            point.presence |= ZTools::FrontPoint::HAS_AXES;
        growth.steps[0].fronts[0].points.Append(point);
    }

    ZTools::FemModel model;
    ZTools::CrackGrowthData growth;
};

// A name is the set's number plus one, then the node: node 3 in front_nodes_2 becomes 3_3. Node 2
// has no matched point of its own and takes 0, 1, 0 from node 1.
TEST(AbaqusContourIntegrals, CrackTipNodesTakeTheQVectorOfTheirOwnOrNearestMatchedPoint)
{
    FrontFixture f;
    ZCore::AbaqusWrapper::SetContourIntegralNodes(f.growth, f.model);
    ASSERT_TRUE(f.model.attrs.Has("ct_nodes"));
    // Names and vectors are parallel lists: entry i of one belongs to entry i of the other.
    const ZTools::List<String>& names = f.model.attrs.GetStringList("ct_nodes");
    const ZTools::List<Trivex>& vectors = f.model.attrs.GetTrivexList("ct_qvec");
    // The sets come in the model's set-table order, each set's nodes in its own order.
    const std::map<std::string, Trivex> expected = {
        {"1_1", Trivex(0, 1, 0)}, {"1_2", Trivex(0, 1, 0)}, {"1_3", Trivex(0, 0, 1)}, {"3_3", Trivex(0, 0, 1)}};
    ASSERT_EQ(names.Count(), static_cast<int>(expected.size()));
    ASSERT_EQ(vectors.Count(), names.Count());
    std::string order;
    for (int i = 0; i < names.Count(); ++i) {
        SCOPED_TRACE(names[i].CStr());
        ASSERT_EQ(expected.count(names[i].CStr()), 1u);
        EXPECT_EQ(vectors[i], expected.at(names[i].CStr()));
        order += std::string(names[i].CStr()) + " ";
    }
    // Fixes the node order within the first set, but not whether 3_3 comes before or after it.
    EXPECT_NE(order.find("1_1 1_2 1_3 "), std::string::npos) << order;
}

// The attributes must be absent in these cases, not present and empty.
TEST(AbaqusContourIntegrals, NothingMatchedOrNoStepsLeavesTheModelWithoutNames)
{
    FrontFixture withoutSteps;
    withoutSteps.growth.steps.Clear();
    ZCore::AbaqusWrapper::SetContourIntegralNodes(withoutSteps.growth, withoutSteps.model);
    EXPECT_FALSE(withoutSteps.model.attrs.Has("ct_nodes"));
    EXPECT_FALSE(withoutSteps.model.attrs.Has("ct_qvec"));

    // Without front nodes no point finds its node, so the sets give no name.
    FrontFixture withoutFront;
    withoutFront.model.DeleteNodeSet("all_front_nodes");
    ZCore::AbaqusWrapper::SetContourIntegralNodes(withoutFront.growth, withoutFront.model);
    EXPECT_FALSE(withoutFront.model.attrs.Has("ct_nodes"));
}

// Points are numbered from 0. New point 10 is 9 * 1 + 1, so c = 1 and r = 1, and it takes the old
// point 24 - 3 + 1 = 22.
TEST(AbaqusIntegrationPoints, TwentySevenPointListsAreReorderedAndDensitiesSummed)
{
    using Results = ZTools::FemResults;
    Results results;
    const ZTools::ResultsId id{1, 0};
    ZTools::List<double> elastic, plastic;
    ZTools::List<ZTools::ColTensor> stresses;
    // Each value carries the number of its old point, so after the reordering it tells where it
    // came from. The offsets 1000 and 2000 keep the last two stress components apart.
    for (int i = 0; i < 27; ++i) {
        elastic.Append(i);
        plastic.Append(100.0 * i);
        stresses.Append(ZTools::ColTensor(i, 0, 0, 0, 1000.0 + i, 2000.0 + i));
    }
    results.AddValue(7, 1, Results::ElasticSed, elastic, id);
    results.AddValue(7, 1, Results::PlasticSed, plastic, id);
    results.AddValue(7, 1, Results::PointStress, stresses, id);
    // Lists of other lengths stay as they are; their totals are formed all the same.
    const ZTools::List<double> shortList({1, 2, 3});
    results.AddValue(8, 1, Results::ElasticSed, shortList, id);
    results.AddType(Results::ElasticSed, 1);

    ZCore::AbaqusWrapper::ArrangeIntegrationPointResults(results);

    // New point 9c + r is ABAQUS's point 24 - 3r + c.
    const int expected[27] = {24, 21, 18, 15, 12, 9, 6, 3, 0, 25, 22, 19, 16, 13,
                              10, 7, 4, 1, 26, 23, 20, 17, 14, 11, 8, 5, 2};
    const ZTools::List<double>& e = results.ScalarListValues(7, 1, Results::ElasticSed, id);
    const ZTools::List<double>& p = results.ScalarListValues(7, 1, Results::PlasticSed, id);
    const ZTools::List<double>& total = results.ScalarListValues(7, 1, Results::TotalSed, id);
    const ZTools::List<ZTools::ColTensor>& s = results.TensorListValues(7, 1, Results::PointStress, id);
    // The total is a list the call itself creates, so its length is tested before it is indexed.
    ASSERT_EQ(total.Count(), 27);
    for (int i = 0; i < 27; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e[i], expected[i]);
        EXPECT_EQ(p[i], 100.0 * expected[i]);
        // The total is elastic plus plastic at the same new point: at i = 0 that is 24 + 2400 =
        // 2424 = 101 * 24.
        EXPECT_EQ(total[i], 101.0 * expected[i]);
        EXPECT_EQ(s[i].v[0], expected[i]);
        EXPECT_EQ(s[i].v[4], 2000.0 + expected[i]);   // yz and xz swapped
        EXPECT_EQ(s[i].v[5], 1000.0 + expected[i]);
    }
    EXPECT_EQ(results.ScalarListValues(8, 1, Results::ElasticSed, id).Count(), 3);
    const ZTools::List<double>& shortTotal = results.ScalarListValues(8, 1, Results::TotalSed, id);
    ASSERT_EQ(shortTotal.Count(), 3);
    // Element 8 has no plastic densities, so its total equals the elastic value.
    EXPECT_EQ(shortTotal[2], 3.0);
    EXPECT_TRUE(results.HasType(Results::TotalSed, 1));

    // Without elastic densities nothing changes.
    Results plain;
    plain.AddValue(7, 1, Results::PointStress, stresses, id);
    plain.AddType(Results::PointStress, 1);
    ZCore::AbaqusWrapper::ArrangeIntegrationPointResults(plain);
    // A reordered list would start with 24; the 0 shows that the stresses were left alone.
    EXPECT_EQ(plain.TensorListValues(7, 1, Results::PointStress, id)[0].v[0], 0.0);
    EXPECT_FALSE(plain.HasType(Results::TotalSed, 1));
}

} // namespace
