#include "solvers/wrappers/NastranWrapper.h"

#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/NastranOutOptions.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/tests/FakeSolvers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using ZTools::List;
using ZTools::String;
using WrapperTest::FakeSolverTest;
using WrapperTest::Recorded;

/// The code and detail of the core error the call throws; code -1 for none.
template <class Call>
std::pair<int, std::string> NastranError(Call call)
{
    try {
        call();
    } catch (const ZCore::ExceptionBase& error) {
        return {error.code, error.detail.CStr()};
    }
    return {-1, ""};
}

/// The text after the key up to the line's end, without surrounding blanks;
/// "missing" when the text lacks the key.
std::string KeyValueAfter(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return "missing";
    std::string value = text.substr(at + key.size(), text.find('\n', at) - at - key.size());
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

class NastranRun : public FakeSolverTest {
protected:
    bool Run(bool deleteFiles = false, const char* deleteList = "", const std::string& deck = "job/job.bdf")
    {
        return wrapper.RunSolver("nastran " + String(std::filesystem::path(deck).filename().c_str()), String(),
                                 At(deck).c_str(), false, deleteFiles, deleteList, true, false);
    }
    ZCore::NastranWrapper wrapper;
};

TEST_F(NastranRun, FatalErrorCountOfTheLogThrows203AndDeletesNothing)
{
    struct Row {
        const char* log;   // null: NASTRAN writes no log
        bool throws;
    };
    const Row rows[] = {
        {"header\n  TOTAL FATAL ERRORS = 2\nend\n", true},
        {"TOTAL\tFATAL   ERRORS  =  17 more\n", true},
        {"  TOTAL FATAL ERRORS = 0\n", false},
        {nullptr, false},
        {"  TOTAL FATAL ERRORS =2\n", false},
        {"  total fatal errors = 2\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log ? row.log : "no log");
        if (row.log)
            setenv("FAKE_LOG", row.log, 1);
        else
            unsetenv("FAKE_LOG");
        std::filesystem::remove(At("job/job.log"));
        Touch("job/job.f04");
        const auto error = NastranError([&] { EXPECT_TRUE(Run(true, "f04")); });
        if (row.throws) {
            EXPECT_EQ(error.first, 203);
            EXPECT_EQ(error.second.rfind("NASTRAN error; see ", 0), 0u) << error.second;
            EXPECT_EQ(error.second.substr(error.second.size() - 12), "/job/job.log") << error.second;
            EXPECT_TRUE(Exists("job/job.f04"));
        } else {
            EXPECT_EQ(error.first, -1);
            EXPECT_FALSE(Exists("job/job.f04"));
        }
    }
    EXPECT_EQ(ReadTextFile(At("job/job.msg")), "nastran ran job.bdf\n");
    EXPECT_EQ(ReadTextFile(At("job/job.txt")), "nastran job.bdf\n");
}

TEST_F(NastranRun, DeleteListNamesBothCasesOfTheDecksOwnFiles)
{
    setenv("FAKE_LOG", " TOTAL FATAL ERRORS = 0\n", 1);
    const char* removed[] = {"job/job_full.f04", "job/job_full.F04", "job/job_full.LOG"};
    const char* kept[] = {"job/job_full_full.f04", "job/job_full_full.log", "job/job.f04", "job/job_full.f06"};
    for (const char* name : removed)
        Touch(name);
    for (const char* name : kept)
        Touch(name);
    EXPECT_TRUE(Run(true, " f04 , log", "job/job_full.bdf"));
    for (const char* name : removed)
        EXPECT_FALSE(Exists(name)) << name;
    EXPECT_FALSE(Exists("job/job_full.log"));
    for (const char* name : kept)
        EXPECT_TRUE(Exists(name)) << name;

    const auto names = ZCore::NastranWrapper::ScratchFiles("w/job", "f04");
    EXPECT_EQ(std::vector<String>(names.begin(), names.end()),
              (std::vector<String>{"w/job.f04", "w/job.F04", "w/job_full.f04", "w/job_full.F04"}));
}

TEST_F(NastranRun, FilesOnlyAndAMissingProgramRunNothing)
{
    EXPECT_FALSE(wrapper.RunSolver("nastran job.bdf", String(), At("job/job.bdf").c_str(), true, true, "f04", true,
                                   false));
    EXPECT_EQ(ReadTextFile(At("job/job.txt")), "nastran job.bdf\n");
    EXPECT_FALSE(Exists("job/nastran.args"));
    Touch("job/job.f04");
    EXPECT_FALSE(wrapper.RunSolver("no_such_nastran job.bdf", String(), At("job/job.bdf").c_str(), false, true,
                                   "f04", true, false));
    EXPECT_TRUE(Exists("job/job.f04"));
}

/// A one-brick grid with node sets for the connection labels: G the face
/// z = 0, AUTO_CUT_SURF and L the rest, EMPTY none.
std::unique_ptr<ZTools::FemModel> NastranLabelledGrid()
{
    auto model = std::make_unique<ZTools::FemModel>();
    ZTools::MeshTest::BrickGrid grid;
    grid.Build(*model);
    ZTools::FemModel::Set& global = model->AddNodeSet(1, "G");
    ZTools::FemModel::Set& cut = model->AddNodeSet(2, "AUTO_CUT_SURF");
    ZTools::FemModel::Set& local = model->AddNodeSet(3, "L");
    model->AddNodeSet(4, "EMPTY");
    for (const auto entry : model->nodes) {
        (entry.value.position.z < 0.5 ? global : cut).AddMember(entry.key);
        if (entry.value.position.z >= 0.5)
            local.AddMember(entry.key);
    }
    return model;
}

ZTools::NastranOutOptions NastranConnection(int type, const std::vector<const char*>& globalLabels, const char* mergeLabel)
{
    ZTools::NastranOutOptions options;
    options.connection_type = type;
    for (const char* label : globalLabels) {
        options.global_surf_labels.Append(label);
        options.global_surf_selected.Append(true);
    }
    options.merge_surf_labels = {mergeLabel};
    options.merge_surf_selected = {true};
    return options;
}

TEST(NastranMergeConnection, ContactPairsAndTiesOfTheLocalGlobalConnection)
{
    {
        SCOPED_TRACE("two global labels: surfaces, but no pair");
        const auto model = NastranLabelledGrid();
        ZCore::NastranWrapper::ConnectMergedModel(*model, NastranConnection(2, {"G", "EMPTY"}, "L"));
        EXPECT_EQ(model->contactPairs.Count(), 0);
        EXPECT_TRUE(model->surfaceIds.Contains("G"));
        EXPECT_TRUE(model->surfSetIds.Contains("L"));
        EXPECT_FALSE(model->surfaceIds.Contains("EMPTY"));
    }
    {
        SCOPED_TRACE("the cut surface gets its pair even beside an existing one");
        const auto model = NastranLabelledGrid();
        model->AddContactPair("USER_PAIR", "AUTO_CUT_SURF", "G");
        ZTools::NastranOutOptions options = NastranConnection(2, {"G"}, "AUTO_CUT_SURF");
        options.locglob_contact.friction = 0.3;
        ZCore::NastranWrapper::ConnectMergedModel(*model, options);
        const ZTools::Fem::SurfPairDef* pair = model->contactPairs.Find("Z3D_LG_CONTACT_PAIR_AUTO_CUT_SURF_G");
        ASSERT_TRUE(pair);
        EXPECT_STREQ(pair->firstSurfaces[0].CStr(), "G");
        EXPECT_STREQ(pair->secondSurfaces[0].CStr(), "AUTO_CUT_SURF");
        EXPECT_EQ(pair->attrs->GetInt("bcset_id"), 602);
        EXPECT_EQ(pair->attrs->GetFloat("friction"), 0.3);
    }
    {
        SCOPED_TRACE("another merge label already joined: no pair");
        const auto model = NastranLabelledGrid();
        model->AddContactPair("USER_PAIR", "L", "G");
        ZCore::NastranWrapper::ConnectMergedModel(*model, NastranConnection(2, {"G"}, "L"));
        EXPECT_EQ(model->contactPairs.Count(), 1);
    }
    {
        SCOPED_TRACE("a tie with the merge side as master");
        const auto model = NastranLabelledGrid();
        ZTools::NastranOutOptions options = NastranConnection(1, {"G"}, "L");
        options.global_is_master = false;
        ZCore::NastranWrapper::ConnectMergedModel(*model, options);
        const ZTools::Fem::SurfPairDef* tie = model->ties.Find("Z3D_LG_TIE_SURFACE_L_G");
        ASSERT_TRUE(tie);
        EXPECT_STREQ(tie->firstSurfaces[0].CStr(), "L");
        EXPECT_STREQ(tie->secondSurfaces[0].CStr(), "G");
        EXPECT_EQ(tie->attrs->GetInt("bgset_id"), 701);
        ZCore::NastranWrapper::ConnectMergedModel(*model, options);
        EXPECT_EQ(model->ties.Count(), 1);
    }
}

TEST(NastranMergeConnection, TheModelsOwnTiesTakeTheirNodeSetsAgain)
{
    const auto model = NastranLabelledGrid();
    ZTools::FemModel::Set& stale = model->AddSurfSet(1, "G");
    stale.AddMember(999);
    ZTools::Fem::SurfPairDef& tie = model->AddTie("USER_TIE");
    tie.firstSurfaces = {"G"};
    tie.secondSurfaces = {"L"};
    ZCore::NastranWrapper::ConnectMergedModel(*model, NastranConnection(4, {}, "NONE"));
    List<int> refilled, expected;
    model->surfSets.Get(model->surfSetIds.Get("G")).GetData(refilled, true);
    model->nodeSets.Get(model->nodeSetIds.Get("G")).GetData(expected, true);
    EXPECT_EQ(std::vector<int>(refilled.begin(), refilled.end()), std::vector<int>(expected.begin(), expected.end()));
    EXPECT_TRUE(model->surfaceIds.Contains("L"));
    EXPECT_TRUE(model->surfSetIds.Contains("L"));
}

class NastranAnalysis : public FakeSolverTest {
protected:
    void SetUp() override
    {
        FakeSolverTest::SetUp();
        CoreTest::PutBlock(core);
        options.connection_type = 4;
        options.executable = "nastran";
    }
    std::unique_ptr<ZTools::FemResults> Run(const std::string& global, bool stepRun = false, int step = 5)
    {
        return wrapper.RunAnalysis(At("job/job.zdb").c_str(), global.c_str(), options, stepRun, step, String(),
                                   String(), core.femModel.get(), &flags, core, 0);
    }
    ZCore::Z3DCore core;
    ZCore::NastranWrapper wrapper;
    ZTools::NastranOutOptions options;
    int flags = 0x1;
};

TEST_F(NastranAnalysis, FileOnlyRunWritesDeckDatabaseAndCommandFile)
{
    options.only_write_files = true;
    EXPECT_EQ(Run(""), nullptr);
    EXPECT_NE(ReadTextFile(At("job/job.bdf")).find("GRID"), std::string::npos);
    const std::string database = ReadTextFile(At("job/job.zdb"));
    EXPECT_EQ(KeyValueAfter(database, "MESH_FILE:"), At("job/job.bdf"));
    EXPECT_EQ(KeyValueAfter(database, "RSLT_FILE:"), "");
    EXPECT_EQ(ReadTextFile(At("job/job.txt")), "\"nastran\" \"job.bdf\" \n");
    EXPECT_FALSE(Exists("job/nastran.args"));
    EXPECT_FALSE(Exists("job/job.pch"));
    EXPECT_EQ(flags & 0x1, 0);
    EXPECT_EQ(core.analysisMeta->analysisType, 8);
    EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/job.bdf"));
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty());
}

TEST_F(NastranAnalysis, ARefusedDeckLeavesTheEarlierDeckWhole)
{
    options.only_write_files = true;
    // An element id wider than a small field: the deck is refused.
    ZTools::FemModel& model = *core.femModel;
    const ZTools::FemModel::Elem first = (*model.elems.begin()).value;
    model.AddElem(100000000, first);
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "an earlier deck" : "no earlier deck");
        std::filesystem::remove(At("job/job.bdf"));
        if (earlier)
            WriteTextFile(At("job/job.bdf"), "earlier deck\n");
        EXPECT_ANY_THROW(Run(""));
        if (earlier)
            EXPECT_EQ(ReadTextFile(At("job/job.bdf")), "earlier deck\n");
        else
            EXPECT_FALSE(Exists("job/job.bdf"));
        for (const auto& entry : std::filesystem::directory_iterator(At("job")))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_F(NastranAnalysis, StepRunStartsNastranAndReadsItsPunch)
{
    options.only_write_files = true;
    setenv("FAKE_LOG", "TOTAL FATAL ERRORS = 0\n", 1);
    WriteTextFile(At("job/job_STEP_005.pch"), "stale\n");
    const auto results = Run("", true, 5);
    EXPECT_FALSE(options.only_write_files);
    for (const char* name : {"job/job_STEP_005.bdf", "job/job_STEP_005.zdb", "job/job_STEP_005.txt",
                             "job/job_STEP_005.msg", "job/nastran.args"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_EQ(ReadTextFile(At("job/job_STEP_005.pch.old")), "stale\n");
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->HasValue(1, 0, ZTools::FemResults::Displacement, ZTools::ResultsId{1, 0}));
    EXPECT_EQ(flags & 0x1, 0);
    EXPECT_NE(flags & 0x10, 0);
    EXPECT_EQ(std::string(core.analysisMeta->resultFile.CStr()), At("job/job_STEP_005.pch"));

    // The command composed for step 5 stays in the options: step 123 gets its own.
    options.command = String();
    setenv("FAKE_LOG", "TOTAL FATAL ERRORS = 1\n", 1);
    EXPECT_EQ(NastranError([&] { Run("", true, 123); }).first, 203);
    EXPECT_EQ(std::string(core.analysisMeta->resultFile.CStr()), At("job/job_STEP_123.pch"));
}

TEST_F(NastranAnalysis, AGlobalModelOfAnotherKindRunsUnmerged)
{
    options.only_write_files = true;
    WriteTextFile(At("job/G.cdb"), "/prep7\n");
    EXPECT_EQ(Run(At("job/G.cdb")), nullptr);
    EXPECT_TRUE(Exists("job/job.bdf"));
    EXPECT_FALSE(Exists("job/job_full.bdf"));
    EXPECT_EQ(NastranError([&] { Run(At("job/missing.bdf")); }), std::make_pair(101, At("job/missing.bdf")));

    // A NASTRAN global deck without a connection: the command runs the deck written.
    WriteTextFile(At("job/G.bdf"), "BEGIN BULK\nENDDATA\n");
    options.command = String();
    EXPECT_EQ(Run(At("job/G.bdf")), nullptr);
    EXPECT_FALSE(Exists("job/job_full.bdf"));
    EXPECT_EQ(ReadTextFile(At("job/job.txt")), "\"nastran\" \"job.bdf\" \n");
}

TEST_F(NastranAnalysis, AGlobalNastranDeckGivesAMergedRun)
{
    {
        std::ofstream global(At("job/GLOBAL.NAS"));
        wrapper.WriteModel(At("job/GLOBAL.NAS").c_str(), global, core.femModel.get(), nullptr, core, 1);
    }
    options.only_write_files = true;
    options.connection_type = 0;
    EXPECT_EQ(Run(At("job/GLOBAL.NAS")), nullptr);
    EXPECT_TRUE(Exists("job/job.bdf"));
    EXPECT_NE(ReadTextFile(At("job/job_full.bdf")).find("GRID"), std::string::npos);
    EXPECT_EQ(ReadTextFile(At("job/job_full.txt")), "\"nastran\" \"job_full.bdf\" \n");
    EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/job.bdf"));
    EXPECT_EQ(KeyValueAfter(ReadTextFile(At("job/job.zdb")), "MESH_FILE:"), At("job/job.bdf"));
}

TEST_F(NastranAnalysis, ResultsExtensionsSelectTheReader)
{
    auto read = [&](const std::string& name) {
        return NastranError([&] { wrapper.ReadResponse(At(name).c_str(), core.femModel.get(), &flags, core, false); });
    };
    WriteTextFile(At("job/r.op2"), "");
    EXPECT_EQ(read("job/r.op2"), std::make_pair(142, At("job/r.op2")));
    EXPECT_EQ(read("job/gone.pch"), std::make_pair(ZCore::BadFilename::Code, At("job/gone.pch")));
    WriteTextFile(At("job/r.F06"), "no tables here\n");
    EXPECT_NE(wrapper.ReadResponse(At("job/r.F06").c_str(), core.femModel.get(), &flags, core, false), nullptr);
    EXPECT_NE(flags & 0x10, 0);
    WriteTextFile(At("job/bad.dtp"), "LOADSTEP 1\nDISPLACEMENT\n1 x 0.2 0.3\n");
    EXPECT_EQ(read("job/bad.dtp").first, ZCore::FileReadError::Code);

    std::unique_ptr<ZTools::FemModel> model;
    std::unique_ptr<ZTools::FemResults> results;
    EXPECT_TRUE(wrapper.ReadModelStress("", "", model, results));
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(results, nullptr);
}

TEST_F(NastranAnalysis, LoadStepTemperaturesBecomeNodalResults)
{
    ZTools::FemModel& model = *core.femModel;
    while (model.loadSteps.Count() < 3)
        model.AddLoadStep();
    ZTools::FemModel::BoundCond& hot = model.MakeBcName(17, ZTools::FemModel::BoundCond::NodeSetTarget, 0);
    hot.value = 300.0;
    hot.attrs.Ensure().SetInt("nas_sid", 7);
    model.loadSteps[1].tempSetId = 7;
    model.loadSteps[2].attrs.Ensure().SetString("CFT_new_load_step", "yes");
    model.loadSteps[2].attrs.Ensure().SetString("CFT_temp_source", "CONSTANT");
    model.loadSteps[2].attrs.Ensure().SetFloat("CFT_constant_temp", 55.0);
    WriteTextFile(At("job/r.dtp"), "LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n");
    const auto results = wrapper.ReadResponse(At("job/r.dtp").c_str(), &model, &flags, core, false);
    ASSERT_NE(results, nullptr);
    EXPECT_DOUBLE_EQ(results->ScalarValue(5, 0, ZTools::FemResults::Temperature, ZTools::ResultsId{1, 0}), 300.0);
    EXPECT_DOUBLE_EQ(results->ScalarValue(5, 0, ZTools::FemResults::Temperature, ZTools::ResultsId{2, 0}), 55.0);
    EXPECT_NE(flags & 0x20, 0);
}

TEST_F(NastranAnalysis, RecordingWritesTheNastranVocabulary)
{
    ZTools::NastranOutOptions defaults;
    const std::string plain = Recorded(wrapper, defaults);
    EXPECT_NE(plain.find("flags=[FULL_OUTPUT"), std::string::npos) << plain;
    for (const char* absent : {"del_file_list", "del_anal_files", "crack_contact", "geomcheck_off", "contact_",
                               "constraint_"})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent << " in " << plain;

    ZTools::NastranOutOptions contact;
    contact.cface_contact = true;
    contact.contour_integral = true;
    contact.output_nset = 1;
    contact.crack_contact.max_dist = 0.5;
    contact.del_file_list = "f04";
    contact.AddConstraintConnection({"m1"}, {"s1"}, ZTools::NastranConstraintOpts{.bgset_id = 9});
    contact.AddContactConnection(ZTools::AnalysisOptions::PAIRED_CONTACT, {"m2", "m3"}, {"s2"},
                                 ZTools::NastranContactOpts{.bctset_id = 4, .friction = 0.25});
    const std::string text = Recorded(wrapper, contact);
    EXPECT_NE(text.find("flags=[CONTOUR_INTEGRAL,LOCAL_OUTPUT"), std::string::npos) << text;
    const std::size_t common = text.find("del_file_list=[f04]");
    const std::size_t crack = text.find("crack_contact_bctset_id=601");
    ASSERT_NE(common, std::string::npos) << text;
    ASSERT_NE(crack, std::string::npos) << text;
    EXPECT_LT(common, crack);
    EXPECT_NE(text.find("crack_contact_max_dist=0.5"), std::string::npos) << text;
    EXPECT_NE(text.find("contact_masters=[[m2,m3]]"), std::string::npos) << text;
    EXPECT_NE(text.find("contact_friction=[0.25]"), std::string::npos) << text;
    EXPECT_NE(text.find("constraint_bgset_id=[9]"), std::string::npos) << text;
}

} // namespace
