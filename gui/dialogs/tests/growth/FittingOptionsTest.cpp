/*
 * Tests the shared fitting group on a minimal page instead of a full growth wizard. LoadFitData
 * fills the shown values and the per-front lists, a changed value calls OnChange on the page, and
 * FollowFitChange uses the id to keep the shown values and the lists in step. Out reads the result
 * through GetFitData. The page builds the group before it observes the values, and tests load
 * entries before they edit.
 */
#include "gui/dialogs/growth/FittingOptions.h"

#include "gui/framework/ObsChoices.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FX;
using ZTools::FitFrontParams;
using ZTools::List;
using FitData = FittingOptionsMixin::FitData;

namespace {

// A page that owns the fitting group as the growth pages do: it observes
// the values under the group's ids and follows the per-front rules.
class FitOwnerPage : public Z3DWizardPanel,
                     public FittingOptionsMixin,
                     public ZTools::IntObserver,
                     public ZTools::DoubleObserver {
public:
    FitOwnerPage(FXComposite* parent, int fronts, bool buttons) : Z3DWizardPanel(parent)
    {
        BuildGroup(this, this, fronts, buttons);
        // The page is both an int and a double observer, and the casts name the base that is
        // registered for each value.
        fit_type.AddObserver(static_cast<ZTools::IntObserver*>(this), FIT_TYPE_ID);
        poly_order.AddObserver(static_cast<ZTools::IntObserver*>(this), POLY_ORDER_ID);
        // Start and end share one id, here and for the ignored points, so a change of either is
        // handled as a change of the pair.
        extrapolate_start.AddObserver(static_cast<ZTools::DoubleObserver*>(this), EXTRAPOLATE_ID);
        extrapolate_end.AddObserver(static_cast<ZTools::DoubleObserver*>(this), EXTRAPOLATE_ID);
        ignore_start.AddObserver(static_cast<ZTools::IntObserver*>(this), IGNORE_ID);
        ignore_end.AddObserver(static_cast<ZTools::IntObserver*>(this), IGNORE_ID);
        mult_poly_ratio.AddObserver(static_cast<ZTools::IntObserver*>(this), MULT_POLY_RATIO_ID);
        mv_poly_range.AddObserver(static_cast<ZTools::IntObserver*>(this), MV_POLY_RANGE_ID);
        fit_front.AddObserver(static_cast<ZTools::IntObserver*>(this), FIT_FRONT_ID);
    }
    ~FitOwnerPage() override
    {
        // The body runs while the mixin still exists. Left to the panel's own destructor, the
        // children would outlive the mixin members they work with, since the panel is the first
        // base and is destroyed last. The groups go first because they refer to those widgets.
        enableGroups.Clear();
        DeleteChildren(this);
    }
    // The new value is not passed on; the id alone tells the mixin which of its values to look at.
    void OnChange(int, int id) override { FollowFitChange(id); }
    void OnChange(double, int id) override { FollowFitChange(id); }
};

class FitGroup : public GuiTest::GuiFixture {
protected:
    FitOwnerPage* Make(int fronts, bool buttons = false)
    {
        // The page is a child of window, which deletes it, so a test deletes it itself just when
        // it needs several pages in turn.
        page = new FitOwnerPage(window, fronts, buttons);
        Show();
        return page;
    }
    std::vector<FitData> Out() const
    {
        List<FitData> out;
        page->GetFitData(out);
        return std::vector<FitData>(out.begin(), out.end());
    }
    FitOwnerPage* page = nullptr;
};

List<FitData> Entries(const std::vector<FitData>& entries)
{
    List<FitData> list;
    for (const FitData& e : entries)
        list.Append(e);
    return list;
}

TEST_F(FitGroup, OneFrontHandsOutTheShownValues)
{
    Make(1);
    EXPECT_EQ(page->frontBox, nullptr);
    FitData loaded;
    loaded.retainAllNodes = true;
    loaded.partialFit = true;
    loaded.partialExtTolerance = 0.1;
    page->LoadFitData(Entries({loaded}));
    page->poly_order.Set(4);
    page->front_poly_orders[0] = 9;   // the per-front lists are not read for one front
    const std::vector<FitData> out = Out();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].polyOrder, 4);
    // Retaining all nodes is dropped on the way out although it was loaded as true, while the
    // partial fit and its tolerance pass through.
    EXPECT_FALSE(out[0].retainAllNodes);
    EXPECT_TRUE(out[0].partialFit);
    EXPECT_EQ(out[0].partialExtTolerance, 0.1);
}

TEST_F(FitGroup, NoFrontHandsOutNothing)
{
    Make(0);
    page->LoadFitData(List<FitData>());
    EXPECT_TRUE(Out().empty());
}

TEST_F(FitGroup, EqualEntriesOpenInAllAndAnEditReachesEveryFront)
{
    Make(3);
    const FitData e;
    page->LoadFitData(Entries({e, e, e}));
    EXPECT_EQ(page->apply_to.value, 0);
    EXPECT_FALSE(page->frontBox->isEnabled());
    page->poly_order.Set(5);
    // The test makes this call itself, as OnChange here does nothing beyond FollowFitChange.
    page->ApplyToAllFronts();
    for (const FitData& out : Out())
        EXPECT_EQ(out.polyOrder, 5);
}

TEST_F(FitGroup, WhichDifferencesSwitchToIndividual)
{
    FitData adjusted;
    adjusted.autoAdjustFit = false;
    FitData retained;
    retained.retainAllNodes = true;
    // A differing fit adjustment does not count as a difference between fronts, so the page stays
    // at 0, "all". A differing retainAllNodes does count, even though it is never handed back.
    const struct {
        FitData second;
        int applyTo;
    } cases[] = {{adjusted, 0}, {retained, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.applyTo);
        Make(3);
        page->LoadFitData(Entries({FitData(), c.second, FitData()}));
        EXPECT_EQ(page->apply_to.value, c.applyTo);
        EXPECT_EQ(page->frontBox->isEnabled() != 0, c.applyTo == 1);
        for (const FitData& out : Out())
            EXPECT_FALSE(out.retainAllNodes);
        // Each case gets a fresh page. The pointer is cleared after the loop because the last page
        // is gone by then.
        delete page;
    }
    page = nullptr;
}

TEST_F(FitGroup, EachFrontKeepsItsOwnEdits)
{
    Make(3);
    FitData second;
    // The ratio 2 differs from the default 5, which is what puts the page into individual mode.
    second.multiPolyRatio = 2;
    page->LoadFitData(Entries({FitData(), second, FitData()}));
    ASSERT_EQ(page->apply_to.value, 1);
    page->fit_front.Set(1);
    EXPECT_EQ(page->mult_poly_ratio.value, 2);
    page->mult_poly_ratio.Set(7);
    page->extrapolate_end.Set(4.0);
    // Going back to the first front must bring up its own 5 and 2.0 and leave the 7 and 4.0 stored
    // for the second.
    page->fit_front.Set(0);
    EXPECT_EQ(page->mult_poly_ratio.value, 5);
    // The field's text is checked as well as the value, since both have to follow the chosen
    // front.
    EXPECT_EQ(std::string(page->ratioField->getText().text()), "5");
    EXPECT_EQ(page->extrapolate_end.value, 2.0);
    const std::vector<FitData> out = Out();
    EXPECT_EQ(out[1].multiPolyRatio, 7);
    EXPECT_EQ(out[1].extrapLast, 4.0);
    EXPECT_EQ(out[0].multiPolyRatio, 5);
}

TEST_F(FitGroup, ShorterListsGiveEveryFrontTheFirstEntry)
{
    Make(3);
    FitData first;
    first.polyOrder = 2;
    // Two entries for three fronts do not match, so the first, of order 2, is used for every front
    // and the second is ignored. The page still opens in individual mode.
    page->LoadFitData(Entries({first, FitData()}));
    EXPECT_EQ(page->apply_to.value, 1);
    for (const FitData& out : Out())
        EXPECT_EQ(out.polyOrder, 2);
}

TEST_F(FitGroup, TheFitTypeEnablesItsLines)
{
    Make(1);
    page->LoadFitData(List<FitData>());
    // The flags stand for polynomial order, extrapolation, ignored points, ratio and range, in
    // that order; one field of each start and end pair is looked at.
    auto enabled = [this] {
        return std::vector<bool>{page->polyOrderField->isEnabled() != 0, page->extrapolateFields[0]->isEnabled() != 0,
                                 page->ignoreFields[1]->isEnabled() != 0, page->ratioField->isEnabled() != 0,
                                 page->rangeField->isEnabled() != 0};
    };
    // For example, MOVING_POLY enables every line but the ratio, and MULTIPLE_POLY every line but
    // the range.
    const struct {
        int code;
        std::vector<bool> lines;
    } cases[] = {
        {FitFrontParams::CUBIC_SPLINE, {false, true, true, false, false}},
        {FitFrontParams::HERMITIAN, {false, false, false, false, false}},
        {FitFrontParams::MULTIPLE_POLY, {true, true, true, true, false}},
        {FitFrontParams::MOVING_POLY, {true, true, true, false, true}},
        {FitFrontParams::NOFIT_NOEXTRAP, {false, false, false, false, false}},
    };
    // NOFIT_NOEXTRAP has to stay the last case, because the checks after the loop look at the
    // state it leaves.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        page->fit_type.Set(c.code);
        EXPECT_EQ(enabled(), c.lines);
    }
    // A code without a button comes back as loaded.
    for (FXRadioButton* button : page->fitTypeButtons)
        EXPECT_FALSE(button->getCheck());
    EXPECT_EQ(Out()[0].smoothingType, FitFrontParams::NOFIT_NOEXTRAP);
}

TEST_F(FitGroup, TheFrontChooserListsEveryFront)
{
    Make(4, true);
    ASSERT_NE(page->frontBox, nullptr);
    std::vector<std::string> items;
    // The chooser lists fronts from 1, while fit_front counts them from 0.
    for (int k = 0; k < page->frontBox->getNumItems(); ++k)
        items.push_back(page->frontBox->getItem(k).text());
    EXPECT_EQ(items, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(std::string(page->frontBox->getText().text()), "1");
}

} // namespace
