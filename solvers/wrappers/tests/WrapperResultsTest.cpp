/*
 * Checks the result handling that the solver wrappers share: evening out contact pressure across a
 * crack, spreading face pressure to nodes, renumbering merged-model ids to submodel ids, and
 * dropping old SIFs after a run. The first four tests call static operations on small hand-made
 * models and results, reached through a struct that re-exports them. The last one drives three
 * whole wrappers against fake solvers, first reading a results file and then running an analysis.
 * That test depends on files and environment variables prepared before its loop.
 */
#include "solvers/wrappers/CodeWrapper.h"

#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackGrowthData.h"
#include "records/NastranOutOptions.h"
#include "solvers/wrappers/AbaqusWrapper.h"
#include "solvers/wrappers/AnsysWrapper.h"
#include "solvers/wrappers/NastranWrapper.h"
#include "solvers/wrappers/tests/AbaqusStandIn.h"
#include "solvers/wrappers/tests/FakeSolvers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ZTools::FemModel;
using ZTools::FemResults;
using ZTools::List;
using ZTools::ResultsId;

/// Opens the shared result operations to the tests.
struct ResultsWrapper : ZCore::CodeWrapper {
    using CodeWrapper::EqualizeCrackPairPressures;
    using CodeWrapper::HasCrackFacePressure;
    using CodeWrapper::HasFrontTemperature;
    using CodeWrapper::MapNodeIdsToSubmodel;
    using CodeWrapper::MapResultsToSubmodel;
    using CodeWrapper::SpreadFacePressureToNodes;
};

// The hand-made results are entered and read back under this one id, which has to fit the load
// step that CubeNodes adds.
const ResultsId kStep{1, 1};

/// Nodes 1 to 8 at the corners of a unit cube, one load step besides the base one.
FemModel CubeNodes()
{
    FemModel model;
    // The three low bits of the id give x, y and z: node 3 (binary 011) lies at (1, 1, 0) and node
    // 7 at (1, 1, 1). Node 8 has those bits clear and so takes the origin.
    for (int id = 1; id <= 8; ++id)
        model.AddNode(id, ZTools::Trivex(id & 1, (id >> 1) & 1, (id >> 2) & 1), 0);
    model.AddLoadStep();
    return model;
}

struct PairCase {
    double node;      // pressure at node 1 (< 0: none)
    double partner;   // pressure at node 2 (< 0: none)
    double nodeAfter;
    double partnerAfter;
};
// Two non-zero pressures give their mean, 2 and 4 becoming 3. A zero counts as no reading, so 2
// and 0 give 2 rather than 1, whichever side holds the zero. The last row leaves the partner
// without a value, and it receives the 5 of its node.
const PairCase kPairs[] = {
    {2.0, 4.0, 3.0, 3.0},
    {2.0, 0.0, 2.0, 2.0},
    {0.0, 2.0, 2.0, 2.0},
    {0.0, 0.0, 0.0, 0.0},
    {5.0, -1.0, 5.0, 5.0},
};

TEST(WrapperResults, CrackPairPressuresAreMadeEqual)
{
    for (const PairCase& c : kPairs) {
        SCOPED_TRACE(c.node);
        FemModel model = CubeNodes();
        // The operation gets no pairs as an argument: it finds them in the model by this set name,
        // with each member tying a node to its partner.
        FemModel::Set& pairs = model.AddNodeSet(1, "all_crack_node_pairs");
        pairs.AddMember(1, 2);
        // A partner of -1 means the node has none; its pressure of 7 must come through unchanged.
        pairs.AddMember(3, -1);
        FemResults results;
        results.AddValue(1, 0, FemResults::ContactPressure, c.node, kStep);
        // A negative number in the table stands for an absent value, which is a different case
        // from a stored zero.
        if (c.partner >= 0.0)
            results.AddValue(2, 0, FemResults::ContactPressure, c.partner, kStep);
        results.AddValue(3, 0, FemResults::ContactPressure, 7.0, kStep);
        ResultsWrapper::EqualizeCrackPairPressures(model, results);
        EXPECT_EQ(results.ScalarValue(1, 0, FemResults::ContactPressure, kStep), c.nodeAfter);
        EXPECT_EQ(results.ScalarValue(2, 0, FemResults::ContactPressure, kStep), c.partnerAfter);
        EXPECT_EQ(results.ScalarValue(3, 0, FemResults::ContactPressure, kStep), 7.0);
    }
}

TEST(WrapperResults, FacePressuresSpreadToTheElementNodes)
{
    FemModel model = CubeNodes();
    // The two elements share nodes 2 and 3, while nodes 1 and 5 belong only to the first and nodes
    // 4 and 8 only to the second. The checks below can therefore tell a copied value from an
    // averaged one.
    model.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 5});
    model.AddElem(2, 1, FemModel::ElemTet4, List<int>{2, 3, 4, 8});
    FemResults results;
    results.AddType(FemResults::FacePressure, 1);
    // Pressures go in under element ids with 1 as the second argument and are read back under node
    // ids with 0, so the input cannot be mistaken for the result.
    results.AddValue(1, 1, FemResults::FacePressure, 2.0, kStep);
    results.AddValue(2, 1, FemResults::FacePressure, 6.0, kStep);
    ResultsWrapper::SpreadFacePressureToNodes(model, results);
    EXPECT_EQ(results.ScalarValue(1, 0, FemResults::FacePressure, kStep), 2.0);
    EXPECT_EQ(results.ScalarValue(4, 0, FemResults::FacePressure, kStep), 6.0);
    EXPECT_EQ(results.ScalarValue(2, 0, FemResults::FacePressure, kStep), 4.0);   // shared: the mean
    // Node 6 is in neither element and must stay without a value, not get a zero.
    EXPECT_FALSE(results.HasValue(6, 0, FemResults::FacePressure, kStep));
    // The pressure is already on the nodes here, yet the answer is no until the model has a front
    // node set.
    EXPECT_FALSE(ResultsWrapper::HasCrackFacePressure(model, results, -1));
    model.AddNodeSet(1, "FRONT_TEMP_NODES_1").AddMember(4);
    EXPECT_TRUE(ResultsWrapper::HasCrackFacePressure(model, results, -1));
    results.AddValue(4, 0, FemResults::Temperature, 300.0, kStep);
    // The value alone is not enough: the type must also be listed in the results.
    EXPECT_FALSE(ResultsWrapper::HasFrontTemperature(model, results, 1));   // temperatures not listed
    results.AddType(FemResults::Temperature, 0);
    EXPECT_TRUE(ResultsWrapper::HasFrontTemperature(model, results, 1));
    // The front number picks the set by the end of its name, and there is no set for front 2.
    EXPECT_FALSE(ResultsWrapper::HasFrontTemperature(model, results, 2));
}

TEST(WrapperResults, NodeIdsMapBackToTheSubmodelOnlyWhenAllMap)
{
    ZCore::WrapperState core;
    List<int> ids{10, 20};
    ResultsWrapper::MapNodeIdsToSubmodel(ids, core);   // no map: unchanged
    EXPECT_EQ(ids[0], 10);

    core.submodelNodeMap = std::make_unique<ZTools::Dict<int, int>>();
    // The map runs from submodel id to full-model id, so the operation has to look it up
    // backwards: 10 becomes 1.
    core.submodelNodeMap->Set(1, 10);
    core.submodelNodeMap->Set(2, 20);
    ResultsWrapper::MapNodeIdsToSubmodel(ids, core);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);

    ZTools::WarningCapture warnings;
    // Node 10 could be mapped but 30 could not. The list stays as it was, because a half-mapped
    // one would mix two numberings, and a single warning is given.
    List<int> partly{10, 30};
    ResultsWrapper::MapNodeIdsToSubmodel(partly, core);
    EXPECT_EQ(partly[0], 10);
    EXPECT_EQ(partly[1], 30);
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Error mapping full node IDs back to submodel");
}

TEST(WrapperResults, ResultsOfTheMergedModelTakeSubmodelIds)
{
    ZCore::WrapperState core;
    auto results = std::make_unique<FemResults>();
    results->AddValue(10, 0, FemResults::Temperature, 1.5, kStep);
    // Without a map the results keep their ids.
    ResultsWrapper::MapResultsToSubmodel(results, core);
    EXPECT_TRUE(results->HasValue(10, 0, FemResults::Temperature, kStep));

    core.submodelNodeMap = std::make_unique<ZTools::Dict<int, int>>();
    core.submodelNodeMap->Set(1, 10);
    ResultsWrapper::MapResultsToSubmodel(results, core);
    // The value moves rather than being copied: it is found under 1 and no longer under 10.
    EXPECT_TRUE(results->HasValue(1, 0, FemResults::Temperature, kStep));
    EXPECT_FALSE(results->HasValue(10, 0, FemResults::Temperature, kStep));
}

} // namespace

namespace {

/// Growth data whose one crack step has a front point carrying SIFs.
void PutLastStepSifs(ZCore::Z3DCore& core)
{
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    core.growthData->AppendStep("step");
    core.growthData->steps[0].fronts.Append(ZTools::CrackFront());
    ZTools::FrontPoint point;
    // The coordinate flag is set beside the SIF flag so that the test can see that dropping SIFs
    // leaves the point's other data alone.
    point.presence = ZTools::FrontPoint::HAS_KS | ZTools::FrontPoint::HAS_COORD;
    point.Ks.Append(ZTools::Trivex(10.0, 1.0, 0.0));
    core.growthData->steps[0].fronts[0].points.Append(point);
}

using ZTools::String;

class SifsAcrossResultReads : public WrapperTest::FakeSolverTest {};

// Each wrapper reads results first and runs second on the same core, so the SIFs that survive the
// read are the very ones the run must drop.
TEST_F(SifsAcrossResultReads, OnlyARunDropsTheLastStepsSifs)
{
    struct SolverCase {
        const char* name;
        std::function<std::unique_ptr<ZCore::CodeWrapper>()> wrapper;
        std::function<std::unique_ptr<ZTools::AnalysisOptions>()> options;
        const char* runFile;
    };
    const SolverCase cases[] = {
        {"ANSYS", [] { return std::make_unique<ZCore::AnsysWrapper>(); },
         [] {
             auto options = std::make_unique<ZTools::AnsysOutOptions>();
             options->executable = "ansys";
             return options;
         },
         "job/ansys.zdb"},
        {"NASTRAN", [] { return std::make_unique<ZCore::NastranWrapper>(); },
         [] {
             auto options = std::make_unique<ZTools::NastranOutOptions>();
             options->executable = "nastran";
             return options;
         },
         "job/nastran.zdb"},
        {"ABAQUS", [] { return std::make_unique<ZCore::AbaqusWrapper>(); },
         [] {
             auto options = std::make_unique<ZTools::AbaqusOutOptions>();
             options->executable = "abaqus";
             options->del_anal_files = false;
             return options;
         },
         "job/abaqus.inp"},
    };
    const WrapperTest::AbaqusStandIn abaqus(At("bin"));
    WrapperTest::AbaqusStandIn::SetStrain("0.001,0,0");
    setenv("FAKE_LOG", "TOTAL FATAL ERRORS = 0\n", 1);
    WriteTextFile(At("job/earlier.dtp"), "LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n");
    for (const SolverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh core for each solver: the run empties the SIFs, and the next case needs them
        // present at its start.
        ZCore::Z3DCore core;
        CoreTest::PutBlock(core);
        PutLastStepSifs(core);
        int flags = 0x1;
        const std::unique_ptr<ZCore::CodeWrapper> wrapper = c.wrapper();
        // Reading results again, of this step or an earlier one, keeps them.
        EXPECT_NE(wrapper->ReadResponse(At("job/earlier.dtp").c_str(), core.femModel.get(), &flags, core, false),
                  nullptr);
        EXPECT_TRUE(core.growthData->HasSifData());
        EXPECT_EQ(core.growthData->steps[0].fronts[0].points[0].Ks.Count(), 1);

        // A run's results are new: the SIFs of the old ones go.
        const std::unique_ptr<ZTools::AnalysisOptions> options = c.options();
        options->connection_type = 4;
        EXPECT_NE(wrapper->RunAnalysis(At(c.runFile).c_str(), String(), *options, true, 7, String(), String(),
                                       core.femModel.get(), &flags, core, 0),
                  nullptr);
        EXPECT_FALSE(core.growthData->HasSifData());
        EXPECT_EQ(core.growthData->steps[0].fronts[0].points[0].Ks.Count(), 0);
        // Only the SIF part of the point is cleared; the point itself and its coordinate flag
        // remain.
        EXPECT_TRUE(core.growthData->steps[0].fronts[0].points[0].presence & ZTools::FrontPoint::HAS_COORD);
    }
    // The environment belongs to the whole process, so the variable would otherwise reach later
    // tests.
    unsetenv("FAKE_LOG");
}

} // namespace
