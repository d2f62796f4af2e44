/*
 * Fronts go through growth, crossing search and merge in one page, and the results are read
 * straight from that page. The fixture builds the front data, a fitter over it and a wizard
 * holding the page; setting one of the page's observed values then recomputes the preview before
 * Set returns, so expectations can follow at once. Where a message box is expected, its answer has
 * to be armed before the call that raises it. The tests cover what is merged, skipped or left
 * over, what is handed back to the caller, and which states keep the page from being complete.
 */
#include "gui/dialogs/growth/GrowMergeDisplayPanel.h"

#include "core/CoreRecords.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/growth/MergeTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using growth_testing::AnswerMessage;
using growth_testing::Message;
using merge_testing::FrontLine;
using merge_testing::Ints;
using merge_testing::kCrossing;
using merge_testing::kFrontA;
using merge_testing::kFrontB;
using merge_testing::kFrontC;
using merge_testing::kFrontParallel;
using merge_testing::MergeCase;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Holds what the page refers to by plain pointer: the grown case, the fitter, the display and the
// model. The page itself is a child window of the wizard, so the fixture keeps a raw pointer and
// never deletes it.
class GrowMergePage : public growth_testing::ShownWizardFixture<Z3DGlWizard> {
protected:
    /// The page over the fronts, loaded with growth 1.5 x base and created.
    GrowMergeDisplayPanel* Make(std::initializer_list<FrontLine> lines, double base, bool closeFirst = false)
    {
        // The case is a member and not a local because the page is given the address of its data
        // below and goes on using it after Make returns.
        grown = std::make_unique<MergeCase>(lines, 0.0, false);
        if (closeFirst) {
            // The current first front runs back to its start.
            ZTools::FlawFrontFixtures::CurrentFronts closed;
            // A copy of the open front gets its first point again at the end, which is what makes
            // it closed; CurrentFronts then derives the normals and segments that belong to the
            // longer line.
            List<Trivex> loop = grown->fronts.points[0];
            loop.Append(loop[0]);
            closed.AddPolyline(loop, Trivex(0, 0, 1));
            // Points, normals and segments are replaced together, since they describe the same
            // polyline and would disagree in length if one kept its old list.
            grown->fronts.points[0] = closed.points[0];
            grown->fronts.normals[0] = closed.normals[0];
            grown->fronts.segments[0] = closed.segments[0];
        }
        // The fitter is made after the possible replacement so that it is built over the closed
        // front.
        fitter = grown->Fitter();
        display = MakeDisplayObject();
        wizard = std::make_unique<Z3DGlWizard>(window, "Crack growth & merge", Z3DView::ViewState());
        page = new GrowMergeDisplayPanel(wizard->switcher, wizard.get(), display.get(), nullptr, &grown->data,
                                         &model, fitter.get());
        wizard->AddPanel(page, "Disp", "");
        // The loading comes before create. The base length becomes a median extension of one and a
        // half times itself, so 0.2 gives 0.3 and 0.1 gives 0.15.
        page->LoadGrowthParams(merge_testing::QuasiStatic(), ZTools::Units(), base);
        wizard->create();
        return page;
    }

    // The page holds addresses into this object and into model, so both must stay alive as long as
    // the page is used.
    std::unique_ptr<MergeCase> grown;
    std::unique_ptr<ZTools::FlawFront> fitter;
    std::unique_ptr<Z3DView::DisplayManager> display;
    ZTools::FemModel model;
    GrowMergeDisplayPanel* page = nullptr;
};

} // namespace

TEST_F(GrowMergePage, CrossingFrontsMergeAndHandBackTheirLists)
{
    Make({kFrontA, kFrontB}, 0.2);
    EXPECT_DOUBLE_EQ(page->median_step.value, 0.3);
    EXPECT_EQ(page->cycles_step.value, 1000.0);
    // The growth moved every point by the median extension.
    EXPECT_NEAR(fitter->newPoints[0][0].Distance({0.3, 0, 0}), 0.0, 1e-12);
    // A fatal check, because the lines below index the single crossing point, which exists only
    // after a merge.
    ASSERT_TRUE(page->merged);
    ASSERT_EQ(page->merge.intersection_points.Count(), 1);
    EXPECT_NEAR(page->merge.intersection_points[0].Distance(kCrossing), 0.0, 1e-9);
    // The merge index names fronts by their position in the list given to Make, so here both
    // fronts, 0 and 1, took part.
    EXPECT_EQ(Ints(page->merge.front_merge_index), (std::vector<int>{0, 1}));
    EXPECT_TRUE(page->IsComplete());

    // What the wizard reads by name is the page's own lists.
    Z3DDataMixin::Item& points = wizard->Get(ZTools::String("merge_fit_pts"));
    // The item carries an untyped address, so its type tag is checked before the cast on the next
    // line relies on it.
    EXPECT_EQ(points.type, Z3DDataMixin::TYPE_TRIVEX_LIST);
    EXPECT_EQ(static_cast<List<Trivex>*>(points.address)->Count(), page->merge.merge_fit_pts.Count());

    ZCore::FrontMergeDescription out;
    // One entry is put in beforehand to show that GetMergeData appends: the old false stays in
    // front and the two merged fronts add a true each, which makes three.
    out.mergeOrder.Append(false);
    page->GetMergeData(out);
    EXPECT_EQ(out.mergeFitPoints.Count(), page->merge.merge_fit_pts.Count());
    EXPECT_EQ(Ints(out.mergeFronts), (std::vector<int>{0, 1}));
    ASSERT_EQ(out.mergeOrder.Count(), 3);
    EXPECT_FALSE(out.mergeOrder[0]);
    EXPECT_TRUE(out.mergeOrder[1]);
    EXPECT_TRUE(out.mergeOrder[2]);
    EXPECT_EQ(out.unmergedFronts.Count(), 0);
    EXPECT_EQ(out.skippedFronts.Count(), 0);

    // A new median extension moves the crossing: A at x = 0.32, B at y = 0.53.
    page->median_step.Set(0.32);
    // Front A started at x = 0 and front B at y = 0.21, so an extension of 0.32 instead of 0.3
    // shifts the crossing by 0.02 along both axes.
    ASSERT_EQ(page->merge.intersection_points.Count(), 1);
    EXPECT_NEAR(page->merge.intersection_points[0].Distance({0.32, 0.53, 0}), 0.0, 1e-9);

    // The step values come back whatever the extension type.
    page->cycles_step.Set(2500.0);
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    variables.SetDefaults();
    // A value the page cannot hold here, like the 7 put in the units word below, so that a field
    // left unwritten would show up in the checks.
    variables.distStep = -1.0;
    ZTools::Units units;
    units.word = 7;
    page->GetGrowthParams(params, variables, units);
    // Compared exactly, because the typed number is handed through and not recomputed.
    EXPECT_EQ(variables.distStep, 0.32);
    EXPECT_EQ(variables.cyclesStep, 2500.0);
    EXPECT_EQ(units.word, 0u);
    EXPECT_EQ(params.growthType, ZTools::GrowthParams::QUASI_STATIC);
}

TEST_F(GrowMergePage, ParallelFrontsBlockNextAndTellAfterAStepEdit)
{
    // The page finds no crossing while it is being made, yet no answer is armed here: a failed
    // merge at the start is shown through IsComplete and not through a message.
    Make({kFrontA, kFrontParallel}, 0.1);
    EXPECT_FALSE(page->merged);
    EXPECT_EQ(page->merge.intersection_points.Count(), 0);
    EXPECT_FALSE(page->IsComplete());

    Message seen;
    AnswerMessage(&seen);
    page->fit_type.Set(4);   // no growth input: no message
    // The armed answer has not been used up, so it is still waiting for the box that the step edit
    // on the next line raises.
    EXPECT_FALSE(GuiTest::ModalAnswered());
    page->median_step.Set(0.25);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Grow Merge Error");
    EXPECT_EQ(seen.text, "Grow Merge Error: Crack fronts do not intersect/overlap.");

    // Once shown the box waits for the next growth input.
    seen = Message();
    // An armed answer serves one box, so the second message needs a new one, and the cleared
    // record proves that the caption checked below comes from that second box.
    AnswerMessage(&seen);
    page->fit_type.Set(3);
    // Neither the fit type nor the discard value changes the growth, so the page recomputes
    // without repeating its message; the step edit that follows does bring it back.
    page->discard.Set(1);
    EXPECT_FALSE(GuiTest::ModalAnswered());
    page->median_step.Set(0.2);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Grow Merge Error");
    EXPECT_FALSE(page->IsComplete());
}

TEST_F(GrowMergePage, ThreeFrontsMergeTwoAndAnUntickedFrontIsSkipped)
{
    // C stands between the two crossing fronts on purpose: the merged indices become 0 and 2,
    // which would expose code that takes the merged fronts to be neighbours in the list.
    Make({kFrontA, kFrontC, kFrontB}, 0.2);
    ASSERT_TRUE(page->merged);
    EXPECT_EQ(Ints(page->merge.front_merge_index), (std::vector<int>{0, 2}));
    EXPECT_EQ(Ints(page->merge.not_merged_frt_id), (std::vector<int>{1}));
    // C grown to y = 2.3 and lengthened beyond both its ends.
    const List<Trivex>& c = page->merge.not_merged_fit_pts;
    // Two more points than the front has, one added at either end; the checks on x below show that
    // they lie beyond 2 and 3. The index -1 reads the last point.
    ASSERT_EQ(c.Count(), kFrontC.points + 2);
    EXPECT_LT(c[0].x, 2.0);
    EXPECT_GT(c[-1].x, 3.0);
    EXPECT_NEAR(c[0].y, 2.3, 1e-9);
    ASSERT_NE(page->grow_factor_table, nullptr);

    // Unticking C stops its growth and skips it in the merge.
    page->grow_factors.SetCheck(1, false);
    // C moves from the list of unmerged fronts to the list of skipped ones, so the two lists do
    // not overlap, and the merge of 0 and 2 is unaffected.
    EXPECT_EQ(Ints(page->merge.front_skipped), (std::vector<int>{1}));
    EXPECT_EQ(page->merge.not_merged_frt_id.Count(), 0);
    EXPECT_EQ(Ints(page->merge.front_merge_index), (std::vector<int>{0, 2}));
    // Unticking works through a multiplier of 0 for the growth, which is why the new points of C
    // stay at their starting place.
    EXPECT_EQ(page->growth_variables.frontMult[1], 0.0);
    EXPECT_NEAR(fitter->newPoints[1][0].Distance(kFrontC.from), 0.0, 1e-12);
    List<double> multipliers;
    // The multipliers are given by front position with the skipped front included, so the result
    // has three entries and not two.
    page->GetFrontMultipliers(multipliers);
    EXPECT_EQ((std::vector<double>(multipliers.begin(), multipliers.end())), (std::vector<double>{1.0, 0.0, 1.0}));
}

TEST_F(GrowMergePage, NoMedianExtensionKeepsNextUnavailable)
{
    // B reaches across A's line, so the fronts cross before they grow.
    FrontLine across = kFrontB;
    // Front A lies on x = 0, and this line runs from x = -0.45 to 0.45 at y = 0.85, so the two
    // cross without any growth.
    across.from = Trivex(-0.45, 0.85, 0.0);
    across.to = Trivex(0.45, 0.85, 0.0);
    // A base of 0 gives a median extension of 1.5 x 0 = 0. The merge succeeds all the same, which
    // separates the two conditions of IsComplete: a merge and an extension above zero.
    Make({kFrontA, across}, 0.0);
    EXPECT_EQ(page->median_step.value, 0.0);
    ASSERT_TRUE(page->merged);
    EXPECT_FALSE(page->IsComplete());
    // Even a small extension is enough, since the fronts already cross and stay crossed.
    page->median_step.Set(0.01);
    EXPECT_TRUE(page->merged);
    EXPECT_TRUE(page->IsComplete());
}

TEST_F(GrowMergePage, ClosedPriorFrontIsToldOnce)
{
    Message seen;
    // Armed before Make, because the message comes up while the page is being loaded and created.
    AnswerMessage(&seen);
    Make({kFrontA, kFrontB}, 0.2, true);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Grow & Merge Limitation");
    EXPECT_EQ(seen.text, "Cannot grow and merge when prior front is closed!");
    EXPECT_FALSE(page->merged);
    // Later previews merge without asking again.
    page->fit_type.Set(4);
    // The closed front is still in place, and no answer is armed for this second preview. Only the
    // first one is held back by the limitation.
    EXPECT_TRUE(page->merged);
}

// A closed front's grown points (which do not repeat the first at their end)
// are drawn as a closed line in the preview; an open front's line is not
// closed.
TEST_F(GrowMergePage, AClosedFrontsGrownPointsAreDrawnAsAClosedLine)
{
    Make({kFrontA, kFrontB}, 0.2);
    // Copies, so that the expected end points do not follow the lists if the redraws below change
    // them.
    const List<Trivex> first = fitter->newPoints[0];
    const List<Trivex> second = fitter->newPoints[1];
    ASSERT_GT(first.Count(), 2);
    ASSERT_GT(second.Count(), 2);
    // If the last point repeated the first, the closing line would have no length and the check
    // for it would say nothing.
    ASSERT_FALSE(first[-1] == first[0]);
    const auto* shown = static_cast<const DisplayObject*>(display.get());
    // Looks for a drawn line with exactly these ends in this direction. Exact comparison works
    // because the preview draws the grown points unchanged; a missing group counts as not joined.
    auto joined = [shown](const Trivex& from, const Trivex& to) {
        const DisplayObject::Group* drawn = shown->FindGroup(ZTools::String("front"));
        if (!drawn || !drawn->vectors)
            return false;
        return std::any_of(drawn->vectors->begin(), drawn->vectors->end(), [&](const DisplayObject::Vector& v) {
            return v.start == from && v.end == to;
        });
    };
    // Closing one front at a time shows that the flag is taken by front index and does not spill
    // over to the other front.
    const struct {
        const char* what;
        List<bool> closed;
        bool firstJoined;
        bool secondJoined;
    } cases[] = {
        {"the first front closed", List<bool>{true, false}, true, false},
        {"the second front closed", List<bool>{false, true}, false, true},
        {"both open", List<bool>{false, false}, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The flags are set first, since the preview that reads them is drawn by the next call.
        page->SetClosedFronts(row.closed);
        page->UpdatePreview(page->grow_factors);
        // This ordinary segment is drawn in every row. Without it, an empty display would satisfy
        // the rows that expect no closing line.
        EXPECT_TRUE(joined(first[0], first[1]));
        EXPECT_EQ(joined(first[-1], first[0]), row.firstJoined);
        EXPECT_EQ(joined(second[-1], second[0]), row.secondJoined);
    }
}

TEST_F(GrowMergePage, AGrowthThatCannotBeComputedIsShownAndLeavesNoExtension)
{
    Make({kFrontA, kFrontB}, 0.2);
    ASSERT_TRUE(page->IsComplete());
    // Subcritical growth without a growth-rate model is a growth model error.
    ZCore::ErrorMessageTable::Instance().RegisterCoreMessages();
    // The type is written directly and not through an observed value, so nothing is recomputed
    // until the step edit below runs the growth with it.
    page->growth_params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    Message seen;
    AnswerMessage(&seen);
    page->median_step.Set(0.25);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "ZORVA3D Error");
    EXPECT_EQ(seen.text, "Error: \nCrack growth model error occurred.");
    // The earlier merge was valid, so these checks show that a failed growth clears the old result
    // instead of leaving it on the page.
    EXPECT_TRUE(page->growth_failed);
    EXPECT_FALSE(page->merged);
    EXPECT_EQ(page->merge.intersection_points.Count(), 0);
    EXPECT_FALSE(page->IsComplete());
}

TEST_F(GrowMergePage, AnEndInsideTheBodyBlocksNextAlsoBesideAnUnmergedFront)
{
    Make({kFrontA, kFrontC, kFrontB}, 0.2);
    ASSERT_TRUE(page->merged);
    // An unmerged front has to be present, as the test is about the check of ends still being made
    // beside one.
    ASSERT_EQ(page->merge.not_merged_frt_id.Count(), 1);
    EXPECT_FALSE(page->ends_inside);
    EXPECT_TRUE(page->IsComplete());
    // A body round the merged front only: C's ends stay outside it.
    auto body = ZTools::FlawFrontFixtures::BoxSurface({-1, -1, -1}, {1.5, 1.5, 1});
    // The fitter gets a plain pointer to a surface owned by this test. The fitter is a fixture
    // member and lives longer, so the pointer is taken back at the end of the test.
    fitter->SetModelSurface(body.get());
    Message seen;
    AnswerMessage(&seen);
    // The extrapolation edit makes the page recompute, now with the body present. The box reaches
    // x = 1.5 while C begins at x = 2, so the warning can only come from the merged front.
    page->extrapolate.Set(3.0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Extrapolation warning");
    EXPECT_EQ(seen.text, "Crack front end points might fall inside.\nVerify before proceeding.");
    EXPECT_TRUE(page->ends_inside);
    EXPECT_FALSE(page->IsComplete());
    fitter->SetModelSurface(nullptr);
}
