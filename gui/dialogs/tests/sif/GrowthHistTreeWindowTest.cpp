#include "gui/dialogs/sif/GrowthHistTreeWindow.h"

#include "gui/framework/testing/GuiTest.h"

#include <string>

using namespace FX;
using namespace ZTools;

namespace {

// Three steps, the first named; the second has two fronts.
CrackGrowthData BrowserHistory()
{
    CrackGrowthData data;
    data.AppendStep("A");
    data.AppendStep("");
    data.AppendStep("");
    data.EnsureStepFront(0, 0);
    data.EnsureStepFront(1, 1);
    data.EnsureStepFront(2, 0);
    return data;
}

class GrowthHistTreeWindowTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        frame = new FXVerticalFrame(window, LAYOUT_FILL);
        browser = new GrowthHistTreeWindow(&data, frame, LAYOUT_FILL);
        Show(500, 500);
    }
    void TearDown() override
    {
        if (browser && browser->posted)
            browser->handle(browser->tree, FXSEL(SEL_LEFTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE), nullptr);
        GuiFixture::TearDown();
    }
    // Expands the item as the user's click on its box does.
    void Expand(FXTreeItem* item) { browser->tree->expandTree(item, true); }
    FXTreeItem* Child(FXTreeItem* parent, const char* label)
    {
        for (FXTreeItem* i = parent->getFirst(); i; i = i->getNext())
            if (i->getText() == label)
                return i;
        ADD_FAILURE() << "no item " << label;
        return nullptr;
    }
    void RightPress()
    {
        FXEvent event{};
        browser->handle(browser->tree, FXSEL(SEL_RIGHTBUTTONPRESS, GrowthHistTreeWindow::ID_TREE), &event);
    }
    void Release()
    {
        browser->handle(browser->tree, FXSEL(SEL_RIGHTBUTTONRELEASE, GrowthHistTreeWindow::ID_TREE), nullptr);
    }
    // The enabled state of the pane's entry with that label.
    static bool Enabled(FXMenuPane* pane, const char* label)
    {
        for (FXWindow* w = pane->getFirst(); w; w = w->getNext())
            if (auto* command = dynamic_cast<FXMenuCommand*>(w); command && command->getText() == label)
                return command->isEnabled();
        ADD_FAILURE() << "no entry " << label;
        return false;
    }

    CrackGrowthData data = BrowserHistory();
    FXVerticalFrame* frame = nullptr;
    GrowthHistTreeWindow* browser = nullptr;
};

TEST_F(GrowthHistTreeWindowTest, PopupFollowsTheCurrentItemsKind)
{
    FXTreeList* tree = browser->tree;
    EXPECT_EQ(tree->getFirstItem(), browser->root);
    EXPECT_EQ(browser->root->getFirst(), nullptr);   // collapsed until the user expands it

    tree->setCurrentItem(nullptr);
    RightPress();   // no current item
    EXPECT_EQ(browser->posted, nullptr);

    Expand(browser->root);
    FXTreeItem* steps = Child(browser->root, "Steps");
    ASSERT_NE(steps, nullptr);
    Expand(steps);
    FXTreeItem* first = Child(steps, "CrackStep_1: < A >");
    FXTreeItem* second = Child(steps, "CrackStep_2");
    ASSERT_TRUE(first && second);
    Expand(first);
    FXTreeItem* nameLine = Child(first, "Step Name: < A >");
    ASSERT_NE(nameLine, nullptr);

    tree->setCurrentItem(nameLine);
    RightPress();
    EXPECT_EQ(browser->posted, nullptr);

    tree->setCurrentItem(browser->root);
    RightPress();
    EXPECT_EQ(browser->posted, browser->topPane);
    EXPECT_TRUE(browser->topPane->shown());
    EXPECT_TRUE(browser->isActive());
    Release();
    EXPECT_EQ(browser->posted, nullptr);
    EXPECT_FALSE(browser->topPane->shown());
    EXPECT_FALSE(browser->isActive());

    tree->setCurrentItem(steps);
    RightPress();
    EXPECT_EQ(browser->posted, browser->stepsPane);
    RightPress();   // a second press takes it down
    EXPECT_EQ(browser->posted, nullptr);

    // The first step can only move down, the middle one both ways.
    tree->setCurrentItem(first);
    EXPECT_EQ(browser->SelectedStep(), 0);
    RightPress();
    EXPECT_EQ(browser->posted, browser->stepPane);
    EXPECT_FALSE(Enabled(browser->stepPane, "Move Up"));
    EXPECT_TRUE(Enabled(browser->stepPane, "Move Down"));
    Release();
    tree->setCurrentItem(second);
    RightPress();
    EXPECT_TRUE(Enabled(browser->stepPane, "Move Up"));
    EXPECT_TRUE(Enabled(browser->stepPane, "Move Down"));
    Release();

    // The first front of a step with value lines cannot move up; its last cannot move down.
    Expand(second);
    FXTreeItem* front1 = Child(second, "CrackFront_1");
    FXTreeItem* front2 = Child(second, "CrackFront_2");
    ASSERT_TRUE(front1 && front2);
    tree->setCurrentItem(front1);
    int step = -2, front = -2;
    browser->SelectedFront(step, front);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(browser->SelectedStep(), -1);
    RightPress();
    EXPECT_EQ(browser->posted, browser->frontPane);
    EXPECT_FALSE(Enabled(browser->frontPane, "Move Up"));
    EXPECT_TRUE(Enabled(browser->frontPane, "Move Down"));
    Release();
    tree->setCurrentItem(front2);
    RightPress();
    EXPECT_TRUE(Enabled(browser->frontPane, "Move Up"));
    EXPECT_FALSE(Enabled(browser->frontPane, "Move Down"));
    Release();
}

TEST_F(GrowthHistTreeWindowTest, RebuildAfterAnEditKeepsTheExpandedItems)
{
    Expand(browser->root);
    FXTreeItem* steps = Child(browser->root, "Steps");
    ASSERT_NE(steps, nullptr);
    Expand(steps);
    FXTreeItem* first = Child(steps, "CrackStep_1: < A >");
    ASSERT_NE(first, nullptr);
    Expand(first);
    browser->tree->setCurrentItem(first);

    data.steps.RemoveAt(2);
    browser->Rebuild();
    EXPECT_EQ(steps->getNumChildren(), 2);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(browser->tree->getCurrentItem(), first);
    EXPECT_NE(Child(first, "Step Name: < A >"), nullptr);

    // With one step left both moves are refused.
    data.steps.RemoveAt(1);
    browser->Rebuild();
    RightPress();
    ASSERT_EQ(browser->posted, browser->stepPane);
    EXPECT_FALSE(Enabled(browser->stepPane, "Move Up"));
    EXPECT_FALSE(Enabled(browser->stepPane, "Move Down"));
    Release();

    // The popup's entries are commands to the window's parent.
    for (FXWindow* w = browser->stepPane->getFirst(); w; w = w->getNext()) {
        if (auto* command = dynamic_cast<FXMenuCommand*>(w)) {
            EXPECT_EQ(command->getTarget(), frame);
        }
    }
}

} // namespace
