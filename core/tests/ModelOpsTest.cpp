/*
 * Runs the model operations of Z3DCore on small meshes built in memory and checks what they leave
 * in the core's own fields. Most tests fill the public fields by hand, call one operation and read
 * back node attributes, lists or flags, so no files or solvers take part. Node marks are the
 * shared thread: retained nodes and user edges are written as attributes on model nodes, and the
 * geometry reconstruction carries flags beside them. The last tests compare a reconstruction
 * prepared by GeomReconAhead with the one made in place, which must come out the same.
 */
#include "core/Z3DCore.h"
#include "core/GeomReconAhead.h"
#include "base/ExceptBase.h"

#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/tests/MeshFixtures.h"
#include "geometry/SearchTreeSpline.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "topology/GeomRecon.h"
#include "topology/GeomReconException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// A row of four nodes along x (ids 1 to 4 at x = 0 .. 3) with one element.
std::unique_ptr<FemModel> NodeRow()
{
    // The four nodes are collinear, so the tetrahedron has zero volume. The row suits tests that
    // read ids, positions and attributes, not ones that need a solid.
    auto model = std::make_unique<FemModel>();
    for (int i = 0; i < 4; ++i)
        model->AddNode(i + 1, Trivex(i, 0, 0), 0);
    model->AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    return model;
}

// Tests for presence alone. A node without an attribute table and a node whose table lacks the
// name both give false, so a test that cares about the value has to read the string as well.
bool Marked(const FemModel& model, int id, const char* name)
{
    const FemModel::Node& node = model.nodes.Get(id);
    return node.attrs && node.attrs->Has(name);
}

// Puts the ids in ascending order so that a comparison does not depend on list order. Duplicates
// are kept, so an id listed twice still fails the test.
std::vector<int> Sorted(const List<int>& ids)
{
    std::vector<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TEST(RetainedNodes, FlaggingSkipsUnknownIdsAndFollowsTheAutoCutSurface)
{
    for (const bool retainAutoCut : {true, false}) {
        SCOPED_TRACE(retainAutoCut);
        Z3DCore core;
        core.femModel = NodeRow();
        // Nodes 3 and 4 exist in the row. Id 99 here and id 77 in the retained list below do not,
        // and flagging has to pass over both without failing.
        core.femModel->NodeSet("AUTO_CUT_SURF").AddMembers(List<int>{3, 4, 99}, false);
        core.retainedNodes = List<int>{1, 77};
        core.FlagRetainedNodes(*core.femModel, retainAutoCut);
        const FemModel::Set& cut = core.femModel->NodeSet("AUTO_CUT_SURF");
        ASSERT_TRUE(cut.attrs);
        // The choice is stored on the surface's set as well as on its nodes, and a refusal is
        // written as "no" rather than left out.
        EXPECT_STREQ(cut.attrs->GetString("retain_auto_cut_surf"), retainAutoCut ? "yes" : "no");
        EXPECT_STREQ(core.femModel->nodes.Get(1).attrs->GetString("Retain"), "yes");
        EXPECT_FALSE(Marked(*core.femModel, 2, "Retain"));
        EXPECT_EQ(Marked(*core.femModel, 3, "Retain"), retainAutoCut);
        // Refreshing rebuilds the list from the marks on the nodes. {1, 77} therefore loses 77,
        // which no node carries, and gains 3 and 4 only when the surface was retained.
        core.RefreshRetainedNodes();
        EXPECT_EQ(Sorted(core.retainedNodes), retainAutoCut ? std::vector<int>({1, 3, 4}) : std::vector<int>({1}));
    }
}

TEST(RetainedNodes, SettingMovesTheMarksInBothModels)
{
    Z3DCore core;
    EXPECT_EQ(core.RetainedNodes().Count(), 0);
    core.SetRetainedNodes(List<int>{1}, List<int>{2});  // no models: nothing happens
    EXPECT_EQ(core.retainedNodes.Count(), 0);

    core.femModel = NodeRow();
    core.origModel = NodeRow();
    // With node 3 gone from the original model, the new list {3, 4, 50} holds one id known to a
    // single model, one known to both and one known to neither.
    core.origModel->RemoveNode(3);
    core.retainedNodes = List<int>{1};
    core.FlagRetainedNodes(*core.femModel, true);
    core.FlagRetainedNodes(*core.origModel, true);
    // The first list names the marks to clear, the second the marks to set, and both apply to each
    // model.
    core.SetRetainedNodes(List<int>{1}, List<int>{3, 4, 50});
    for (const FemModel* model : {core.femModel.get(), core.origModel.get()}) {
        EXPECT_FALSE(Marked(*model, 1, "Retain"));
        EXPECT_TRUE(Marked(*model, 4, "Retain"));
    }
    EXPECT_TRUE(Marked(*core.femModel, 3, "Retain"));
    EXPECT_EQ(Sorted(core.RetainedNodes()), std::vector<int>({3, 4}));
    // The field keeps the list as it was given, with 50 in it, while RetainedNodes() above reports
    // just the ids that the model has.
    EXPECT_EQ(std::vector<int>(core.retainedNodes.begin(), core.retainedNodes.end()), std::vector<int>({3, 4, 50}));
    EXPECT_EQ(core.stateFlags & Z3DCore::AutoCutSurfNotRetained, 0);
    // The test created no reconstruction, so the call itself must have made this one.
    ASSERT_TRUE(core.geomRecon);

    // The same lists again keep every listed node marked; an empty new list
    // means the auto-cut surface is not retained.
    core.SetRetainedNodes(List<int>{3, 4}, List<int>{3, 4});
    // This depends on the order of work: setting the new marks first and clearing the old ones
    // afterwards would leave 3 and 4 unmarked.
    EXPECT_EQ(Sorted(core.RetainedNodes()), std::vector<int>({3, 4}));
    core.SetRetainedNodes(List<int>{3, 4}, List<int>());
    EXPECT_EQ(core.RetainedNodes().Count(), 0);
    EXPECT_NE(core.stateFlags & Z3DCore::AutoCutSurfNotRetained, 0);
}

TEST(UserEdges, NodesStrictlyInsideTheToleranceNearASegmentAreMarked)
{
    // One line with its extent and tolerance, and the ids it must mark. The ids are in ascending
    // order because the loop below collects them that way.
    struct EdgeCase {
        const char* name;
        Trivex start, end;
        bool infinite;
        double tolerance;
        std::vector<int> marked;
    };
    // Node k sits at (k - 1, 0, 0).
    const EdgeCase cases[] = {
        {"segment through nodes 2 and 3", {1, 0, 0}, {2, 0, 0}, false, 0.1, {2, 3}},
        {"tolerance equal to the distance", {1, 1, 0}, {2, 1, 0}, false, 1.0, {}},
        {"just beyond an end", {1, 0.5, 0}, {1.99995, 0.5, 0}, false, 0.6, {2, 3}},
        {"clearly beyond an end", {1, 0.5, 0}, {1.99, 0.5, 0}, false, 0.6, {2}},
        {"infinite extent", {1, 0, 0}, {2, 0, 0}, true, 0.1, {1, 2, 3, 4}},
    };
    // At tolerance 1.0 the nodes 2 and 3 lie exactly 1.0 from the line y = 1 and stay unmarked, so
    // the comparison is strict. Overhang past an end is judged separately: node 3 at x = 2 is
    // 0.00005 past 1.99995 and is marked, but at 0.01 past 1.99 it is not, although its distance
    // of about 0.5001 is inside 0.6.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        core.femModel = NodeRow();
        core.geomRecon = std::make_unique<ZTools::GeomRecon>();
        // Node 2 starts with bit 1 already set. Marking must add bit 2 and keep the other, which
        // gives 3 for node 2 and 2 for the other marked nodes.
        core.geomRecon->node_flags.Set(2, 1);
        // Points are taken in pairs, with one extent flag and one tolerance for each pair. The
        // third point has no partner and must not change the result.
        core.MarkUserEdgeNodes(List<Trivex>{c.start, c.end, Trivex(9, 9, 9)}, List<bool>{c.infinite},
                               List<double>{c.tolerance});
        std::vector<int> marked;
        for (int id = 1; id <= 4; ++id)
            if (Marked(*core.femModel, id, "UEdge"))
                marked.push_back(id);
        EXPECT_EQ(marked, c.marked);
        for (const int id : c.marked) {
            EXPECT_STREQ(core.femModel->nodes.Get(id).attrs->GetString("UEdge"), "yes");
            EXPECT_EQ(core.geomRecon->node_flags.Get(id), id == 2 ? 3 : 2);
        }
    }
}

TEST(LoadSteps, MapsLabelStepsAndTakeTheResultsSubSteps)
{
    FemModel model;
    // Null results are accepted, and a model without load steps gives an empty map, not a null
    // one.
    EXPECT_EQ(Z3DCore::MakeLoadStepMap(model, nullptr)->NumLoadSteps(), 0);
    model.AddLoadStep();
    model.AddLoadStep();
    ZTools::FemResults results;
    // Only step 2 gets a sub-step range, 0 to 3. Step 1 has to report that it has none instead of
    // borrowing a default range.
    results.firstSubStep.Set(2, 0);
    results.lastSubStep.Set(2, 3);
    const std::unique_ptr<ZTools::LoadStepMap> map = Z3DCore::MakeLoadStepMap(model, results);
    ASSERT_EQ(map->NumLoadSteps(), 2);
    EXPECT_STREQ(map->Label(1), "Load Step 1");
    EXPECT_STREQ(map->Label(2), "Load Step 2");
    EXPECT_EQ(map->SubStepRange(2).second, 3);
    EXPECT_FALSE(map->HasSubSteps(1));
}

TEST(LoadSteps, LoadSetIdsAreGivenOutOnceAndFollowTheScale)
{
    Z3DCore core;
    core.femModel = std::make_unique<FemModel>();
    EXPECT_EQ(core.NextLoadSetId(), 1);
    core.femModel->AddLoadStep();
    core.femModel->AddLoadStep();
    // Id 6 is now the highest in the model, so the first id handed out is 7.
    core.femModel->loadSteps[1].tempSetId = 6;
    // Scale 1.0, no combination: the step's own id, given once.
    EXPECT_EQ(core.LoadSetId(1), 7);
    EXPECT_EQ(core.LoadSetId(1), 7);
    // Scale 0.5: the own id at first, then a pair of factor 1.0 kept from then on.
    core.femModel->loadSteps[2].loadScale = 0.5;
    EXPECT_EQ(core.LoadSetId(2), 8);
    EXPECT_EQ(core.LoadSetId(2), 9);
    EXPECT_EQ(core.LoadSetId(2), 9);
    // The stored pair is what makes the third call repeat 9 instead of drawing 10. Its factor is
    // 1.0, not the step's scale of 0.5.
    ASSERT_EQ(core.femModel->loadSteps[2].loadCombination.Count(), 1);
    EXPECT_EQ(core.femModel->loadSteps[2].loadCombination[0].second, 1.0);
    // Ids 7, 8 and 9 are taken, and the repeated calls above used up no further ones.
    EXPECT_EQ(core.NextLoadSetId(), 10);
    // A deck's load set numbered with the largest int leaves no id after it.
    core.femModel->loadSteps[1].tempSetId = std::numeric_limits<int>::max();
    // One more than the largest int would overflow, so the call has to throw. The exception is
    // caught by hand because the message is checked too: it must state the number reached.
    try {
        core.NextLoadSetId();
        ADD_FAILURE() << "no refusal";
    } catch (const ZTools::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("the model's load set ids reach 2147483647"), std::string::npos)
            << error.what();
    }
}

// Keeps the SetStage calls in order, so a test can compare the whole sequence and also see that an
// event produced no call at all. The other overrides have no effect.
struct StageRecorder : ZCore::Z3DCoreStatusHandler {
    void SetStage(int stage, int value) override { stages.push_back({stage, value}); }
    void Show() override {}
    bool Hide() override { return true; }
    void DisableStages() override {}
    std::vector<std::pair<int, int>> stages;
};

TEST(MeshProgress, EventsReachTheHandlerAsStages)
{
    const struct {
        int type, value;
        std::vector<std::pair<int, int>> stages;
    } cases[] = {
        {5, 0, {{5, 1}}}, {1, 7, {{1, 7}}}, {6, 3, {{6, 3}}}, {3, 9, {{3, 0}}}, {8, 2, {}}, {-1, 2, {}},
    };
    // Types 1 and 6 pass their value through, as (1, 7) shows. Type 5 turns value 0 into 1, type 3
    // turns 9 into 0, and the types 8 and -1 reach the handler not at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        StageRecorder handler;
        Z3DCore::ForwardMeshProgress(c.type, c.value, &handler);
        EXPECT_EQ(handler.stages, c.stages);
        // A null handler must be tolerated; the check is simply that the call returns.
        Z3DCore::ForwardMeshProgress(c.type, c.value, nullptr);
    }
}

TEST(StepExtension, TheLastCrackStepRecordsHowItWasExtended)
{
    const struct {
        int growthType, extendType;
        unsigned presence;
        int extType;
    } cases[] = {
        {ZTools::GrowthParams::QUASI_STATIC, 3, 0x8 | 0x100, 0},
        {ZTools::GrowthParams::SUBCRITICAL, 0, 0x8 | 0x100, 0},
        {ZTools::GrowthParams::SUBCRITICAL, 2, 0x8, 2},
        {ZTools::GrowthParams::USER_POINTS, 2, 0, 0},
    };
    // The presence field is a bit mask, and bit 0x100 goes with a recorded length. With extendType
    // 2 a subcritical step records extType 2 and no length, while user points with the same
    // extendType leave the step unrecorded at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extendType);
        Z3DCore core;
        core.growthParams = std::make_unique<ZTools::GrowthParams>();
        core.growthParams->growthType = c.growthType;
        core.growthParams->extendType = c.extendType;
        core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
        core.growthVariables->distStep = 0.25;
        // Three multipliers and, below, three radii face only two fronts, so the call has to
        // shorten both lists.
        core.growthVariables->frontMult = List<double>{1.0, 2.0, 3.0};
        core.templateParams = std::make_unique<ZTools::TemplateParams>();
        core.templateParams->Radii = List<double>{0.1, 0.2, 0.3};
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
        core.growthData->steps.AppendDefault();
        // Refers to the sole step, which is therefore also the last one, the step that
        // RecordStepExtensionType fills in.
        ZTools::CrackStep& step = core.growthData->steps[0];
        step.fronts.AppendDefault();
        step.fronts.AppendDefault();
        step.fronts[1].extMult = 0.5;
        core.RecordStepExtensionType();
        EXPECT_EQ(step.presence, c.presence);
        EXPECT_EQ(step.extType, c.extType);
        if (c.presence & 0x100) {
            EXPECT_EQ(step.length, 0.25);
        }
        // The third entry is gone, and the second is now 0.5, the extMult of the second front, in
        // place of 2.0.
        EXPECT_EQ(std::vector<double>(core.growthVariables->frontMult.begin(), core.growthVariables->frontMult.end()),
                  std::vector<double>({1.0, 0.5}));
        EXPECT_EQ(core.templateParams->Radii.Count(), 2);
    }
}

TEST(AnalysisReset, TwiceLeavesTheStateOfANewCore)
{
    Z3DCore core;
    core.crackTractions->nextId = 7;
    core.edgeExtractParams.kinkAngle = 100.0;
    core.edgeExtractParams.doPlanarSeed = true;
    core.retainLines = List<Trivex>{Trivex(), Trivex(1, 0, 0)};
    core.femModel = NodeRow();
    core.currentCrackStep = 2;
    // The first pass must undo the values set above. The second runs on a core that is already
    // reset, where the model is null, and must neither fail nor change the outcome.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        core.ResetAnalysisState();
        // The reset leaves a new, usable object here and not a null pointer; the next line reads
        // through it.
        ASSERT_TRUE(core.crackTractions);
        EXPECT_EQ(core.crackTractions->nextId, 1);
        EXPECT_EQ(core.edgeExtractParams.kinkAngle, 150.0);
        EXPECT_FALSE(core.edgeExtractParams.doPlanarSeed);
        EXPECT_EQ(core.edgeExtractParams.planarAngle, 179.0);
        EXPECT_EQ(core.edgeExtractParams.minPlanarFacets, 5);
        EXPECT_EQ(core.retainLines.Count(), 0);
        EXPECT_FALSE(core.femModel);
        EXPECT_EQ(core.currentCrackStep, -1);
        ASSERT_TRUE(core.analysisMeta);
    }
}

TEST(CrackSteps, BeginningAStepAppendsOrOverwritesIt)
{
    Z3DCore core;
    const FemModel model;
    const ZTools::TemplateParams params;
    // There is no growth data yet, so the call for index 0 has to create it and append the first
    // step.
    core.BeginCrackStepFronts(model, params, 0);
    ASSERT_TRUE(core.growthData);
    ASSERT_EQ(core.growthData->steps.Count(), 1);
    // This reference is used only until the next call, because appending a step may move the
    // list's elements. The checks further down go through steps[0] again.
    ZTools::CrackStep& first = core.growthData->steps[0];
    first.name = "first";
    first.extType = 3;
    first.fronts.AppendDefault();
    core.BeginCrackStepFronts(model, params, 1);
    EXPECT_EQ(core.growthData->steps.Count(), 2);
    // Index 0 already exists, so the step is replaced in place by a default one. The count stays
    // at 2, and the name, type and front set above are gone.
    core.BeginCrackStepFronts(model, params, 0);
    ASSERT_EQ(core.growthData->steps.Count(), 2);
    EXPECT_STREQ(core.growthData->steps[0].name, "");
    EXPECT_EQ(core.growthData->steps[0].extType, 0);
    EXPECT_EQ(core.growthData->steps[0].fronts.Count(), 0);
}

TEST(EdgeSearchTree, AReconstructionWithoutSurfaceGivesAnEmptyTree)
{
    // Reconstruct was never called on this object, so it has no surface to build the tree from.
    const ZTools::GeomRecon recon;
    const std::unique_ptr<ZTools::SearchTreeSpline> tree = Z3DCore::MakeEdgeSearchTree(recon);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->ids.Count(), 0);
}

TEST(EdgeSearchTree, TheOuterSurfaceOfABlockIsSearchable)
{
    Z3DCore core;
    core.femModel = std::make_unique<FemModel>();
    ZTools::MeshTest::BrickGrid grid;
    grid.nx = 2;
    grid.quadratic = true;
    grid.Build(*core.femModel);
    core.RebuildGeomRecon();
    ASSERT_TRUE(core.geomRecon);
    const std::unique_ptr<ZTools::SearchTreeSpline> tree = Z3DCore::MakeEdgeSearchTree(*core.geomRecon);
    ASSERT_GT(tree->ids.Count(), 0);
    Trivex closest;
    // The query point lies 2 above the top face at z = 1, so the nearest surface point must have z
    // = 1. The y and x values are left unchecked.
    tree->ClosestPoint(Trivex(1.0, 0.5, 3.0), closest);
    EXPECT_NEAR(closest.z, 1.0, 1e-9);
}

// The reconstruction made ahead is the one made in place, for the model and
// settings it was started with only, and a failure of it reaches the taker.
TEST(GeomReconAhead, ServesOnlyItsModelAndSettingsAndPassesOnWhatFailed)
{
    // The second tetrahedron uses nodes 2, 3 and 4 of the first plus the new node 5, which makes
    // five nodes and one shared face.
    FemModel model = ZTools::MeshTest::UnitTet(3);
    model.AddNode(5, Trivex(1, 1, 1), 0);
    model.AddElem(2, 3, FemModel::ElemTet4, List<int>{2, 3, 4, 5});
    ZCore::GeomReconSettings settings;
    settings.kinkAngle = 150.0;
    // The reference result, made step by step in this thread of the test: the model is applied,
    // the kink angle set, and only then the surface reconstructed.
    ZTools::GeomRecon direct;
    ZTools::ApplyGeomRecon(model, direct, false, false);
    direct.SetKinkAngle(settings.kinkAngle);
    direct.Reconstruct(false);
    for (const bool reconstruct : {false, true}) {
        SCOPED_TRACE(reconstruct);
        settings.reconstruct = reconstruct;
        ZCore::GeomReconAhead ahead(model, settings);
        const FemModel other = ZTools::MeshTest::UnitTet(3);
        EXPECT_FALSE(ahead.Serves(other, settings));
        // A difference in one setting is enough for a refusal, since the prepared result would no
        // longer match what the caller asks for.
        ZCore::GeomReconSettings merged = settings;
        merged.mergeSections = true;
        EXPECT_FALSE(ahead.Serves(model, merged));
        EXPECT_TRUE(ahead.Serves(model, settings));
        std::unique_ptr<ZTools::GeomRecon> taken;
        ahead.TakeInto(taken);
        ASSERT_TRUE(taken);
        EXPECT_FALSE(ahead.Serves(model, settings));   // taken once
        EXPECT_EQ(taken->element_ids.Count(), 2);
        EXPECT_EQ(taken->nodes.Count(), 5);
        EXPECT_EQ(taken->boundary->element_property.Get(2), 3);
        // With the setting off, the prepared object holds the model but no surface yet. The caller
        // then reconstructs it, and both variants meet in the same comparison.
        EXPECT_EQ(bool(taken->recon), reconstruct);
        if (!reconstruct)
            taken->Reconstruct(false);
        // The two tetrahedra share one face: six boundary triangles.
        ASSERT_EQ(taken->recon->facet_nodes.Count(), 6);
        // Facets are looked up by id, so the ids must agree with the reference as well as the node
        // lists.
        for (const auto entry : direct.recon->facet_nodes)
            EXPECT_EQ(ZTools::MeshTest::Ids(taken->recon->facet_nodes.Get(entry.key)),
                      ZTools::MeshTest::Ids(entry.value));
    }
    // An element with too few nodes.
    model.AddElem(3, 3, 7, List<int>{1, 2, 3, 4});
    // Construction must not throw for the bad element; the failure is kept until the result is
    // taken. The settings still ask for reconstruction, left so by the last pass of the loop.
    ZCore::GeomReconAhead ahead(model, settings);
    std::unique_ptr<ZTools::GeomRecon> taken;
    EXPECT_THROW(ahead.TakeInto(taken), ZTools::GeomReconException);
    // The object is handed over even though the call throws, so the taker is not left with a null
    // pointer.
    EXPECT_TRUE(taken);
}

// RebuildGeomRecon takes a reconstruction made ahead for the current model
// and gives the reconstruction it makes in place: with user edge lines (their
// marks go in before reconstructing), without them, and when the settings
// changed after it was started.
TEST(GeomReconAhead, RebuildTakesItOnlyWhereItGivesTheSameReconstruction)
{
    // Builds a new model on each call because each core owns its femModel.
    const auto twoTets = [] {
        auto model = std::make_unique<FemModel>(ZTools::MeshTest::UnitTet(3));
        model->AddNode(5, Trivex(1, 1, 1), 0);
        model->AddElem(2, 3, FemModel::ElemTet4, List<int>{2, 3, 4, 5});
        return model;
    };
    // Lists the facets in iteration order, so two results are equal only if that order agrees too.
    const auto facetsOf = [](const ZTools::GeomRecon& recon) {
        std::vector<std::vector<int>> facets;
        for (const auto entry : recon.recon->facet_nodes)
            facets.push_back(ZTools::MeshTest::Ids(entry.value));
        return facets;
    };
    struct Case {
        const char* name;
        bool edgeLine;
        bool kinkChangedAfterStart;
    };
    const Case cases[] = {
        {"no edge lines", false, false},
        {"an edge line through nodes 1 and 2", true, false},
        {"kink angle changed after the start", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore inPlace;
        Z3DCore withAhead;
        for (Z3DCore* core : {&inPlace, &withAhead}) {
            core->femModel = twoTets();
            if (c.edgeLine) {
                core->retainLines = List<Trivex>{Trivex(0, 0, 0), Trivex(1, 0, 0)};
                core->retainInfiniteExtent = List<bool>{false};
                core->retainTolerance = List<double>{0.01};
            }
        }
        // Started after the edge lines are in place, with the settings as they stand now. Changing
        // the kink angle below makes these settings out of date, while the core still holds the
        // prepared object.
        withAhead.geomReconAhead = std::make_unique<ZCore::GeomReconAhead>(*withAhead.femModel, withAhead.ReconSettings());
        for (Z3DCore* core : {&inPlace, &withAhead})
            if (c.kinkChangedAfterStart)
                core->edgeExtractParams.kinkAngle = 120.0;
        inPlace.RebuildGeomRecon();
        withAhead.RebuildGeomRecon();
        // The prepared object is released whether or not it could be used.
        EXPECT_FALSE(withAhead.geomReconAhead);
        ASSERT_TRUE(withAhead.geomRecon && withAhead.geomRecon->recon);
        // In the third case both angles must be 120; a reconstruction taken despite the change
        // would show the angle it was started with.
        EXPECT_EQ(withAhead.geomRecon->kink_angle, inPlace.geomRecon->kink_angle);
        EXPECT_EQ(withAhead.geomRecon->recon->kink_angle, inPlace.geomRecon->recon->kink_angle);
        EXPECT_EQ(facetsOf(*withAhead.geomRecon), facetsOf(*inPlace.geomRecon));
        for (const int node : {1, 2, 3}) {
            const int* flags = withAhead.geomRecon->recon->node_flags.Find(node);
            // A null pointer means that the node has no flag entry. With the edge line, nodes 1
            // and 2 have one and node 3 has none; without it, none of the three has.
            EXPECT_EQ(flags != nullptr, c.edgeLine && node != 3) << "node " << node;
            EXPECT_EQ(flags != nullptr, inPlace.geomRecon->recon->node_flags.Contains(node)) << "node " << node;
        }
    }
}

} // namespace
