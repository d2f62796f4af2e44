#include "transforms/SubmodelMerger.h"

#include "records/tests/LogCapture.h"
#include "transforms/tests/SubmodelFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SubmodelFixtures::AddBricks;
using SubmodelFixtures::Block;
using SubmodelFixtures::CountMessages;
using SubmodelFixtures::Texts;
using Strings = std::vector<std::string>;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::SubmodelMerger;

TEST(SubmodelPrepare, LocalModelTakesTheGlobalStepCount)
{
    struct StepCase {
        int local;
        int global;
        int expected;
        int warnings;
    };
    const StepCase cases[] = {{1, 4, 4, 0}, {2, 4, 4, 0}, {3, 2, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local);
        FemModel local;
        FemModel global;
        for (int i = 1; i < c.local; ++i)
            local.AddLoadStep();
        for (int i = 1; i < c.global; ++i)
            global.AddLoadStep();
        LogCapture log;
        ZTools::PrepareLocalModel(global, local);
        EXPECT_EQ(local.loadSteps.Count(), c.expected);
        for (const auto& step : local.loadSteps)
            EXPECT_EQ(step.owner, &local);
        EXPECT_EQ(CountMessages(log.messages, "Local model has more load steps than global"), c.warnings);
    }
}

TEST(SubmodelPrepare, GlobalStepFlagsReachTheLocalSteps)
{
    FemModel global;
    for (int i = 0; i < 4; ++i)
        global.AddLoadStep();
    // Step 1: a condition; step 2: case data only; step 3: both modal flags; step 4: crack-face texts.
    const int bc = global.MakeBcName(1, FemModel::BoundCond::NodeTarget, 1).id;
    global.loadSteps[1].bcIds.Append(bc);
    global.loadSteps[1].factors.Append(1.0);
    global.loadSteps[2].hasCaseData = true;
    global.loadSteps[3].attrs.Ensure().SetString("modal_step", "x");
    global.loadSteps[3].attrs->SetString("modal_dynamic", "x");
    global.loadSteps[4].attrs.Ensure().SetString("CFT_new_load_step", "3");
    global.loadSteps[4].attrs->SetString("CFT_added_to_load_step", "2");
    global.loadSteps[0].bcIds.Append(bc); // step 0 is left alone
    global.loadSteps[0].factors.Append(1.0);

    FemModel local;
    ZTools::PrepareLocalModel(global, local);
    ASSERT_EQ(local.loadSteps.Count(), 5);
    const auto has = [&](int step, const char* name) {
        const auto& attrs = local.loadSteps[step].attrs;
        return attrs && attrs->Has(name);
    };
    EXPECT_FALSE(has(0, "global_has_bcs"));
    EXPECT_EQ(local.loadSteps[1].attrs->GetInt("global_has_bcs"), 1);
    EXPECT_EQ(local.loadSteps[2].attrs->GetInt("global_has_bcs"), 1);
    EXPECT_FALSE(has(3, "global_has_bcs"));
    EXPECT_EQ(local.loadSteps[3].attrs->GetString("modal_step"), "yes");
    EXPECT_FALSE(has(3, "modal_dynamic"));
    EXPECT_EQ(local.loadSteps[4].attrs->GetString("CFT_new_load_step"), "3");
    EXPECT_FALSE(has(4, "CFT_added_to_load_step"));
}

TEST(SubmodelPrepare, MissingNodesAndSectionsComeFromTheGlobalModel)
{
    FemModel global;
    AddBricks(global, Block {});
    global.AddSection(1).matId = 7;
    FemModel local;
    local.AddElem(1, global.elems.Get(1));
    local.AddNode(1, global.nodes.Get(1));
    ZTools::PrepareLocalModel(global, local);
    EXPECT_EQ(local.nodes.Count(), 8);
    EXPECT_EQ(local.nodes.Get(27).position, global.nodes.Get(27).position);
    ASSERT_TRUE(local.sections.Contains(1));
    EXPECT_EQ(local.sections.Get(1).matId, 7);
    EXPECT_EQ(local.CheckConsistency(), "");
}

TEST(SubmodelCopyCondition, TargetIsFoundAgainOrLeftUnset)
{
    FemModel local;
    local.NodeSet("fix");
    const int setId = local.nodeSetIds.Get("fix");
    FemModel merged;
    merged.NodeSet("other");
    merged.NodeSet("fix");
    SubmodelMerger merger;
    merger.SetModels(local, merged);
    struct TargetCase {
        int kind;
        int target;
        int expected;
    };
    const TargetCase cases[] = {
        {FemModel::BoundCond::NodeSetTarget, setId, merged.nodeSetIds.Get("fix")},
        {FemModel::BoundCond::NodeSetTarget, 77, -1}, // a set the local model lacks
        {FemModel::BoundCond::NodeTarget, 5, -1},     // a node without a merged id
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        FemModel::BoundCond condition;
        condition.type = 1;
        condition.name = "mine";
        condition.targetKind = c.kind;
        condition.targetId = c.target;
        condition.value = 2.0;
        condition.fromSetValues = 1;
        condition.setValueList = 3;
        condition.memberValues.Set(1, List<double> {1.0});
        const int id = merger.CopyBoundCond(merged, condition);
        const FemModel::BoundCond& copy = merged.boundConds.Get(id);
        EXPECT_EQ(copy.targetId, c.expected);
        EXPECT_DOUBLE_EQ(copy.value, 2.0);
        EXPECT_EQ(copy.setValueList, 3);
        EXPECT_EQ(copy.memberValues.Count(), 0);
        EXPECT_FALSE(copy.name == "mine");
    }
    EXPECT_EQ(merged.CheckConsistency(), "");
}

// Sets the blocks of a step: names in "pass_through_blocks", each with its lines.
void SetBlocks(FemModel::LoadStep& step, const std::vector<std::pair<const char*, List<String>>>& blocks)
{
    List<String> names;
    auto& attrs = step.attrs.Ensure();
    for (const auto& [name, lines] : blocks) {
        names.Append(name);
        attrs.SetStringList(name, lines);
    }
    attrs.SetStringList("pass_through_blocks", names);
}

TEST(SubmodelPassThrough, DifferentBlockOfAKnownKindIsAddedUnderTheNextNumber)
{
    FemModel local;
    local.AddLoadStep();
    local.AddLoadStep(); // step 2: the merged model lacks it
    SetBlocks(local.loadSteps[0], {{"SOLVE_1", {"a", "b"}}, {"SOLVE_2", {"c"}}});
    SetBlocks(local.loadSteps[1], {{"OUT_1", {"x"}}});
    SetBlocks(local.loadSteps[2], {{"LOST_1", {"y"}}});
    FemModel merged;
    merged.AddLoadStep();
    SetBlocks(merged.loadSteps[0], {{"SOLVE_1", {"a", "b"}}, {"OUTPUT_1", {"c"}}});

    SubmodelMerger merger;
    merger.SetModels(local, merged);
    merger.MergePassThroughBlocks(merged);

    const auto& attrs = *merged.loadSteps[0].attrs;
    EXPECT_EQ(Texts(attrs.GetStringList("pass_through_blocks")), (Strings {"SOLVE_1", "OUTPUT_1", "SOLVE_3"}));
    EXPECT_EQ(Texts(attrs.GetStringList("SOLVE_3")), Strings {"c"});
    EXPECT_EQ(Texts(attrs.GetStringList("SOLVE_1")), (Strings {"a", "b"}));
    // A step without blocks takes the local ones as they are.
    EXPECT_EQ(Texts(merged.loadSteps[1].attrs->GetStringList("pass_through_blocks")), Strings {"OUT_1"});
    EXPECT_EQ(Texts(merged.loadSteps[1].attrs->GetStringList("OUT_1")), Strings {"x"});
    EXPECT_EQ(merged.loadSteps.Count(), 2);
}

} // namespace
