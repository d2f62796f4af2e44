/*
 * Checks how enable groups turn conditions into the enabled state of widgets. A condition comes
 * from an observed value or from another group joined with AddToGroup, and a Set on the value runs
 * through the group to its widgets and on to its dependent groups. The tests attach the widgets
 * first and then call Set or SetEnabled, since it is that call that updates a button.
 */
#include "gui/framework/EnableGroup.h"
#include "gui/framework/testing/GuiTest.h"

#include <cmath>
#include <limits>

using namespace FX;
using ZTools::ObsValue;

namespace {

class EnableGroups : public GuiTest::GuiFixture {
protected:
    FXButton* NewButton() { return new FXButton(window, "b"); }
};

} // namespace

TEST_F(EnableGroups, IntRangeFollowsTheRangeAfterStartingAsEqualityWithTheLowerBound)
{
    ObsValue<int> mode(5);
    auto group = MakeIntRangeGroup(&mode, 2, 5);
    FXButton* button = NewButton();
    group->AddWidget(button);
    // Construction and AddWidget change nothing; the stored condition is (5 == 2).
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(group->conditions[0]);

    struct Row {
        int value;
        bool enabled;
    };
    // The first row sets 5 on a value that is already 5, so Set has to notify even without a
    // change. 3 shows that the condition is now a range, not just its two end points.
    const Row rows[] = {{5, true}, {6, false}, {2, true}, {1, false}, {3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        mode.Set(row.value);
        EXPECT_EQ(button->isEnabled() != 0, row.enabled);
    }
}

TEST_F(EnableGroups, NegativeMaxMeansExactlyMin)
{
    ObsValue<int> mode(0);
    auto group = MakeIntRangeGroup(&mode, 1, -1);
    FXButton* button = NewButton();
    group->AddWidget(button);
    // -1 equals the second argument and must still disable, since a negative maximum is no bound
    // of its own. The second 1 checks that the button comes back after 2 switched it off.
    for (int value : {0, 1, 2, 1, -1}) {
        SCOPED_TRACE(value);
        mode.Set(value);
        EXPECT_EQ(button->isEnabled() != 0, value == 1);
    }
}

TEST_F(EnableGroups, EmptyOrDisablesAndEmptyAndEnables)
{
    Z3DEnableOrGroupObs orGroup;
    Z3DEnableAndGroupObs andGroup;
    FXButton* a = NewButton();
    FXButton* b = NewButton();
    // b starts disabled and a enabled, so each group has to bring its result about. SetEnabled
    // gets the opposite of each result: with no conditions, OR gives false and AND gives true
    // regardless.
    b->disable();
    orGroup.AddWidget(a);
    andGroup.AddWidget(b);
    orGroup.SetEnabled(true);
    andGroup.SetEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(EnableGroups, BoolIntoNotInverts)
{
    ObsValue<bool> flag(false);
    Z3DEnableGroupObs leaf(&flag);
    Z3DEnableNotGroupObs notGroup;
    leaf.AddToGroup(&notGroup);
    FXButton* button = NewButton();
    notGroup.AddWidget(button);
    flag.Set(true);
    EXPECT_FALSE(button->isEnabled());
    flag.Set(false);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(EnableGroups, ObservedBoolInNotGroupIsInverted)
{
    ObsValue<bool> flag(true);
    Z3DEnableNotGroupObs notGroup(&flag);
    EXPECT_TRUE(notGroup.conditions[0]); // starts as the value, not inverted
    FXButton* button = NewButton();
    notGroup.AddWidget(button);
    flag.Set(true);
    EXPECT_FALSE(button->isEnabled());
    flag.Set(false);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(EnableGroups, TwoLeavesIntoAnAndGroup)
{
    ObsValue<int> mode(0);
    ObsValue<bool> flag(true);
    auto leaf = MakeIntRangeGroup(&mode, 1);
    Z3DEnableGroupObs flagLeaf(&flag);
    Z3DEnableAndGroupObs both;
    leaf->AddToGroup(&both);
    flagLeaf.AddToGroup(&both);
    EXPECT_EQ(both.conditions.Count(), 2);
    // dependentIds holds the slot that the leaf's condition has in the target, in the order of
    // joining.
    EXPECT_EQ(leaf->dependentIds[0], 0);
    EXPECT_EQ(flagLeaf.dependentIds[0], 1);
    FXButton* button = NewButton();
    both.AddWidget(button);

    mode.Set(0);
    EXPECT_FALSE(button->isEnabled());
    mode.Set(1);
    EXPECT_TRUE(button->isEnabled());
    flag.Set(false);
    EXPECT_FALSE(button->isEnabled());
    // flag is true again after this pair, so it is mode at 2 that keeps the button off.
    mode.Set(2);
    flag.Set(true);
    EXPECT_FALSE(button->isEnabled());
    mode.Set(1);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(EnableGroups, SetEnabledWithoutWidgetsStillFeedsDependents)
{
    Z3DEnableGroupBase source;
    Z3DEnableAndGroupObs target;
    source.AddToGroup(&target);
    FXButton* button = NewButton();
    target.AddWidget(button);
    source.SetEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    source.SetEnabled(true);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(EnableGroups, DoubleConditionIsOffOnlyForZero)
{
    ObsValue<double> amount(1.0);
    Z3DEnableGroupBase group;
    group.AddCondition(&amount);
    FXButton* button = NewButton();
    group.AddWidget(button);
    struct Row {
        double value;
        bool enabled;
    };
    // -0.0 compares equal to zero. A NaN compares unequal to everything, zero included, so it
    // counts as on, and 1e-300 would be lost by a conversion to int or float.
    const Row rows[] = {{0.0, false}, {-0.0, false}, {1e-300, true}, {std::nan(""), true}, {-2.0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        amount.Set(row.value);
        EXPECT_EQ(button->isEnabled() != 0, row.enabled);
    }
}

TEST_F(EnableGroups, TwoIntConditionsMustBothMatch)
{
    ObsValue<int> first(0);
    ObsValue<int> second(0);
    FXButton* button = NewButton();
    {
        Z3DEnableGroupBase group;
        group.AddCondition(&first, 1);
        group.AddCondition(&second, 2);
        group.AddWidget(button);
        first.Set(1);
        EXPECT_FALSE(button->isEnabled());
        second.Set(2);
        EXPECT_TRUE(button->isEnabled());
        first.Set(3);
        EXPECT_FALSE(button->isEnabled());
    }
    // A destroyed group has removed its registrations.
    EXPECT_EQ(first.observers.Count(), 0);
    EXPECT_EQ(second.observers.Count(), 0);
    // This Set would reach the destroyed group if a registration had stayed behind.
    first.Set(1);
}
