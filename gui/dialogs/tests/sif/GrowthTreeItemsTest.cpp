#include "gui/dialogs/sif/GrowthTreeItems.h"

#include "gui/framework/testing/GuiTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace FX;
using namespace ZTools;

namespace {

// Step 0 named A, grown by passes, with two fronts; step 1 unnamed. The first
// point of front 0 has a kink angle of pi/2 and Ks flagged but empty, under a
// map of two load steps.
CrackGrowthData History()
{
    CrackGrowthData data;
    data.AppendStep("A");
    data.AppendStep("");
    CrackStep& first = data.steps[0];
    first.presence |= CrackStep::HAS_EXT_TYPE;
    first.extType = CrackStep::PASS;
    data.EnsureStepFrontPoint(0, 0, 1);
    data.EnsureStepFront(0, 1);
    first.fronts[0].presence |= CrackFront::HAS_ID;
    first.fronts[0].id = 7;
    first.fronts[1].presence |= CrackFront::HAS_ID;
    first.fronts[1].id = 8;
    FrontPoint& point = first.fronts[0].points[0];
    point.presence |= FrontPoint::HAS_KANG | FrontPoint::HAS_KS | FrontPoint::HAS_AXES;
    point.KAng = M_PI / 2;
    point.Axes[0] = Trivex(0, 0, 1);
    LoadStepMap map;
    map.EnsureSteps(2);
    data.SetLoadStepMap(0, map);
    return data;
}

std::vector<FXTreeItem*> Items(FXTreeItem* item)
{
    std::vector<FXTreeItem*> items;
    for (; item; item = item->getNext()) {
        items.push_back(item);
        const auto below = Items(item->getFirst());
        items.insert(items.end(), below.begin(), below.end());
    }
    return items;
}

std::vector<std::string> Labels(FXTreeItem* item)
{
    std::vector<std::string> labels;
    for (FXTreeItem* i : Items(item))
        labels.emplace_back(i->getText().text());
    return labels;
}

bool HasLabel(FXTreeItem* root, const std::string& label)
{
    for (const std::string& l : Labels(root))
        if (l == label)
            return true;
    return false;
}

class GrowthTreeItems : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        tree = new FXTreeList(window, nullptr, 0, TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | LAYOUT_FILL);
        Show(400, 600);
        root = new TopLevelTreeItem(tree, &data);
        tree->appendItem(nullptr, root);
    }
    // Expands every container item, refreshing until no new item appears.
    void ExpandAll()
    {
        for (bool more = true; more;) {
            more = false;
            for (FXTreeItem* item : Items(root))
                if (static_cast<GrowthTreeItem*>(item)->kind != GrowthTreeItem::LABEL && !item->isExpanded()) {
                    tree->expandTree(item);
                    more = true;
                }
            root->Refresh();
        }
    }

    CrackGrowthData data = History();
    FXTreeList* tree = nullptr;
    TopLevelTreeItem* root = nullptr;
};

TEST_F(GrowthTreeItems, LabelsShowTheHistoryValues)
{
    ExpandAll();
    for (const char* label : {"CrackGrowthData", "Steps", "CrackStep_1: < A >", "Step Name: < A >",
                              "Extension Type: < ? >", "CrackFront_1", "Id: < 7 >", "CrackFront_2", "Id: < 8 >",
                              "FrontPointData", "FrontPoint_1", "FrontPoint_2", "Kink Angle (deg): < 90 >",
                              "Ks", "LoadCase_0: < 0, 0, 0 >", "LoadCase_1: < 0, 0, 0 >", "Local Axes",
                              "X Axes: < 0, 0, 1 >", "CrackStep_2"}) {
        EXPECT_TRUE(HasLabel(root, label)) << label;
    }
    EXPECT_FALSE(HasLabel(root, "CrackStep_2: <  >"));
}

TEST_F(GrowthTreeItems, RefreshReusesEveryItemAndFollowsEdits)
{
    ExpandAll();
    const std::vector<FXTreeItem*> before = Items(root);
    root->Refresh();
    EXPECT_EQ(Items(root), before);

    // Exchanged fronts show each other's values at once, the axes included.
    ASSERT_TRUE(data.SwapFronts(0, 0, 1));
    root->Refresh();
    const std::vector<std::string> labels = Labels(root);
    const auto at = [&labels](const std::string& l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
    EXPECT_LT(at("Id: < 8 >"), at("Id: < 7 >"));
    EXPECT_LT(at("CrackFront_2"), at("X Axes: < 0, 0, 1 >"));
    EXPECT_EQ(Items(root).front(), before.front());

    // Values beyond a point's list read 0 rather than past its end.
    data.steps[0].fronts[1].points[0].Ks.Append(Trivex(3, 4, 5));
    root->Refresh();
    ExpandAll();
    EXPECT_TRUE(HasLabel(root, "LoadCase_0: < 3, 4, 5 >"));
    EXPECT_TRUE(HasLabel(root, "LoadCase_1: < 0, 0, 0 >"));

    // Without steps the "Steps" item goes.
    data.steps.Clear();
    root->Refresh();
    EXPECT_EQ(Labels(root), std::vector<std::string>{"CrackGrowthData"});
}

TEST_F(GrowthTreeItems, CollapsedItemsKeepTheirChildren)
{
    ExpandAll();
    FXTreeItem* steps = root->getFirst();
    ASSERT_NE(steps, nullptr);
    tree->collapseTree(steps);
    data.steps.RemoveAt(1);
    root->Refresh();
    EXPECT_TRUE(HasLabel(root, "CrackStep_2"));
    tree->expandTree(steps);
    root->Refresh();
    EXPECT_FALSE(HasLabel(root, "CrackStep_2"));
    EXPECT_TRUE(HasLabel(root, "CrackStep_1: < A >"));
}

TEST_F(GrowthTreeItems, StartConditionLines)
{
    data.presence = CrackGrowthData::HAS_START_POINT | CrackGrowthData::HAS_START_LEN;
    data.startPoint = Trivex(1, 2, 3);
    data.startLen = 0.5;
    tree->expandTree(root);
    root->Refresh();
    EXPECT_EQ(Labels(root), (std::vector<std::string>{"CrackGrowthData", "StartPoint: < 1, 2, 3 >",
                                                      "StartLength: < 0.5 >", "Steps"}));
}

} // namespace
