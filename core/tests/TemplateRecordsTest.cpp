/*
 * Builds small models whose expected results can be worked out by hand and checks three operations
 * of the core on them: restoring a front's node sets from a template description, sampling the
 * corner and side nodes of the standard template, and joining the load steps of two models into
 * one list. The node models are a line in which x equals the node id, so a sampled coordinate
 * tells its node. Restoration writes into the model and the template list passed in, sampling into
 * a record owned by the caller. A refused input shows as a false return, or as an emptied record
 * with one captured warning.
 */
#include "core/Z3DCore.h"

#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "records/AnalysisMeta.h"
#include "records/StdTemplateData.h"
#include "records/TemplateNodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// Nodes 1 to n along x.
FemModel NodeLine(int n)
{
    FemModel model;
    for (int i = 1; i <= n; ++i)
        model.AddNode(i, Trivex(i, 0, 0), 0);
    return model;
}

// The layer count follows from the front list, so {1, 3} gives two layers. The ring and
// circumference counts are small fixed values, which the sampling tests overwrite.
ZTools::TemplateNodes::FrontData TemplateOf(int id, List<int> nodes, List<int> front)
{
    ZTools::TemplateNodes::FrontData data;
    data.id = id;
    data.nodes = nodes;
    data.front_nodes = front;
    data.num_layers = front.Count();
    data.num_rings = 1;
    data.num_circ = 2;
    return data;
}

// Goes from the name to the id and from the id to the set, then copies the members so that they
// compare with a literal list.
std::vector<int> SetMembers(const FemModel& model, const char* name)
{
    List<int> ids;
    model.nodeSets.Get(model.nodeSetIds.Get(name)).GetData(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

TEST(TemplateSets, AModelWithoutSetsGetsThemFromTheDescriptions)
{
    Z3DCore core;
    FemModel model = NodeLine(6);
    List<ZTools::TemplateNodes::FrontData> templates{TemplateOf(2, {1, 2, 3, 4}, {1, 3})};
    EXPECT_TRUE(core.RestoreFrontTemplateSets(templates, ZTools::TemplateNodeCoords(), model));
    EXPECT_EQ(SetMembers(model, "front_temp_nodes_2"), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(SetMembers(model, "front_nodes_2"), std::vector<int>({1, 3}));
    EXPECT_EQ(model.nodes.Get(3).attrs->GetInt("Front_node"), 2);
    const FemModel::AttrTable& attrs = *model.nodeSets.Get(model.nodeSetIds.Get("front_temp_nodes_2")).attrs;
    EXPECT_EQ(attrs.GetInt("crack"), 1);
    // The attribute must be absent here, not merely zero.
    EXPECT_FALSE(attrs.Has("corner_stride"));

    // A front node the model lacks ends the restoration.
    FemModel other = NodeLine(2);
    // Nodes 1 and 2 exist, so the template's own node list is valid and only entry 9 of the front
    // list can make the call fail.
    List<ZTools::TemplateNodes::FrontData> missing{TemplateOf(1, {1, 2}, {1, 9})};
    EXPECT_FALSE(core.RestoreFrontTemplateSets(missing, ZTools::TemplateNodeCoords(), other));
}

TEST(TemplateSets, MovedTemplateNodesAreTakenFromTheModelsSets)
{
    Z3DCore core;
    FemModel model = NodeLine(6);
    model.NodeSet("front_temp_nodes_2").AddMembers(List<int>{4, 5, 6}, true);
    model.NodeSet("front_nodes_2").AddMembers(List<int>{4, 6}, true);
    ZTools::TemplateNodeCoords coordinates;
    coordinates.tolerance = 1e-6;
    coordinates.fronts.AppendDefault();
    coordinates.fronts[0].id = 2;
    // The model has node 1 at (1, 0, 0), far more than the tolerance of 1e-6 from this point, so
    // the ids in the description no longer fit the model.
    coordinates.fronts[0].coords.Set(1, Trivex(7, 7, 7));
    List<ZTools::TemplateNodes::FrontData> templates{TemplateOf(2, {1, 2, 3}, {1, 3})};
    ZTools::WarningCapture warnings;
    EXPECT_TRUE(core.RestoreFrontTemplateSets(templates, coordinates, model));
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Template coordinate mismatch; check tolerance in TEMPLATENODECOORDS");
    // The template list is changed in place: 1, 2, 3 become the members of the model's set, while
    // the sets keep what they held.
    EXPECT_EQ(std::vector<int>(templates[0].nodes.begin(), templates[0].nodes.end()), std::vector<int>({4, 5, 6}));
    EXPECT_EQ(SetMembers(model, "front_nodes_2"), std::vector<int>({4, 6}));

    // A description without sets of its own cannot be rebuilt.
    List<ZTools::TemplateNodes::FrontData> unmatched{TemplateOf(5, {1, 2, 3}, {1, 3})};
    // The model's sets end in _2, so id 5 finds none to take its nodes from.
    EXPECT_FALSE(core.RestoreFrontTemplateSets(unmatched, coordinates, model));
}

TEST(StdTemplate, ATemplateOfAnotherShapeGivesAnEmptyRecord)
{
    Z3DCore core;
    FemModel model = NodeLine(60);
    ZTools::TemplateNodes::FrontData front = TemplateOf(1, List<int>(), {1});
    // Offset k holds node k + 1, and the section reaches up to offset 52, so 53 nodes are the
    // fewest that one section can do with.
    for (int i = 1; i <= 53; ++i)
        front.nodes.Append(i);
    front.num_layers = 1;
    front.num_rings = 2;
    front.num_circ = 9;
    ZTools::StdTemplateData record;
    core.CollectStdTemplateSamples(front, model, nullptr, record);
    ASSERT_EQ(record.corner_sets.Count(), 1);
    ASSERT_EQ(record.corner_sets[0].Count(), 1);
    EXPECT_EQ(record.corner_sets[0][0][2], 37);
    ASSERT_EQ(record.side_sets[0][0].Count(), 34);
    EXPECT_EQ(record.side_sets[0][0][1], 28);
    // With no results passed in the displacement is zero, while the coordinate still comes from
    // the model, where node 37 has x = 37.
    EXPECT_EQ(record.node_disps.Get(37).x, 0.0);
    EXPECT_EQ(record.node_coords.Get(37).x, 37.0);

    front.nodes.RemoveLast();  // offset 52 of the first table is gone
    ZTools::WarningCapture warnings;
    // The record still holds the samples of the first call, so this also shows that a refusal
    // clears old content.
    core.CollectStdTemplateSamples(front, model, nullptr, record);
    EXPECT_EQ(record.corner_sets.Count(), 0);
    EXPECT_EQ(warnings.Messages().size(), 1u);
}

// A closed front as insertion stores it: the node list ends with the first
// corner section again, and num_layers counts one layer more than the list.
TEST(StdTemplate, AClosedFrontIsSampledUpToItsClosingSection)
{
    Z3DCore core;
    FemModel model = NodeLine(72);
    ZTools::TemplateNodes::FrontData front = TemplateOf(0, List<int>(), {1, 54});
    for (int i = 1; i <= 72; ++i)
        front.nodes.Append(i);
    // Entries 73 to 125 repeat nodes 1 to 53, which is as far as one section reaches.
    for (int i = 1; i <= 53; ++i)
        front.nodes.Append(i);
    front.closed = true;
    front.num_layers = 4;
    front.num_rings = 2;
    front.num_circ = 9;
    ZTools::WarningCapture warnings;
    ZTools::StdTemplateData record;
    core.CollectStdTemplateSamples(front, model, nullptr, record);
    EXPECT_EQ(warnings.Messages().size(), 0u);
    ASSERT_EQ(record.corner_sets.Count(), 1);
    ASSERT_EQ(record.corner_sets[0].Count(), 3);
    EXPECT_EQ(record.corner_sets[0][1][0], 54);
    for (int k = 0; k < 19; ++k)
        EXPECT_EQ(record.corner_sets[0][2][k], record.corner_sets[0][0][k]);
    // Three corner sections enclose two side sections.
    EXPECT_EQ(record.side_sets[0].Count(), 2);

    // A list one section short is still refused.
    front.nodes.RemoveLast();
    core.CollectStdTemplateSamples(front, model, nullptr, record);
    EXPECT_EQ(record.corner_sets.Count(), 0);
    EXPECT_EQ(warnings.Messages().size(), 1u);
}

TEST(LoadStepDescriptions, AGlobalStepWinsOverTheModelsOfTheSameNumber)
{
    Z3DCore core;
    FemModel global;
    global.AddLoadStep().name = "pressure";
    FemModel model;
    model.AddLoadStep();
    model.AddLoadStep().name = "thermal";
    // Position 0 describes load step 1. The global model has one step and takes that position, and
    // the model's second step fills the next.
    core.BuildLoadStepDescriptions(model, &global);
    const List<ZTools::AnalysisMeta::LoadStepInfo>& steps = core.analysisMeta->loadSteps;
    ASSERT_EQ(steps.Count(), 2);
    EXPECT_STREQ(steps[0].label, "pressure");
    EXPECT_EQ(steps[0].source, ZTools::AnalysisMeta::GLOBAL);
    EXPECT_STREQ(steps[1].label, "thermal");
    EXPECT_EQ(steps[1].source, ZTools::AnalysisMeta::SUBMODEL);

    Z3DCore alone;
    alone.BuildLoadStepDescriptions(model, nullptr);
    ASSERT_EQ(alone.analysisMeta->loadSteps.Count(), 2);
    // Without a global model the unnamed first step gets a label made from its number.
    EXPECT_STREQ(alone.analysisMeta->loadSteps[0].label, "step_1");
}

} // namespace
