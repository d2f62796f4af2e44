/*
 * A wizard of two pages is driven from its input to its result: the first page grows and merges
 * the fronts, the second chooses the template for the merged front. The template given at the
 * start sets the first extension, and the extension in turn sets the radius proposed on the second
 * page. GetGrowthResult then gathers the values of both pages into structures the caller has
 * filled beforehand, so the tests preset some fields to see which are overwritten, extended or
 * left alone. Growth input must be set before the wizard is created.
 */
#include "gui/dialogs/growth/GrowMergeWizard.h"

#include "core/CoreRecords.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/growth/MergeTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "gui/view/ViewMngr.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using growth_testing::WithRadii;
using merge_testing::Ints;
using merge_testing::kFrontA;
using merge_testing::kFrontB;
using merge_testing::kFrontC;
using merge_testing::MergeCase;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;

namespace {

/// Primitives drawn in the display's group.
int Drawn(Z3DView::DisplayManager* display, const char* name)
{
    // A display of another class, a missing group and an empty group all count as 0, so a test can
    // ask for nothing drawn without knowing whether the group was ever made.
    const auto* object = dynamic_cast<DisplayObject*>(display);
    const DisplayObject::Group* group = object ? object->FindGroup(ZTools::String(name)) : nullptr;
    if (!group)
        return 0;
    int count = 0;
    if (group->vectors)
        count += group->vectors->Count();
    if (group->triangles)
        count += group->triangles->Count();
    return count;
}

/// What GetGrowthResult hands back.
struct MergeResult {
    List<ZTools::FitFrontParams::FitData> fits;
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    ZTools::Units units;
    ZCore::FrontMergeDescription merge;
};

// Builds the wizard from fronts, a template and optional multipliers, and reads its result back.
// The model is a member because the wizard is given its address.
class GrowMerge : public growth_testing::ShownWizardFixture<GrowMergeWizard> {
protected:
    /// The wizard over the fronts, loaded with the template and created.
    GrowMergeWizard* Make(std::initializer_list<merge_testing::FrontLine> lines, const TemplateParams& templates,
                          const List<double>& multipliers = List<double>())
    {
        MergeCase grown(lines, 0.0, false);
        const std::unique_ptr<Z3DView::DisplayManager> display = MakeDisplayObject();
        // The fitter is handed over here and belongs to the wizard from then on, so tests reach it
        // through the wizard and not through the case.
        wizard = std::make_unique<GrowMergeWizard>(window, "Crack growth & merge", display.get(), Z3DView::ViewState(),
                                                   nullptr, &model, &grown.data, grown.Fitter(), 1);
        ZTools::GrowthVariables variables;
        variables.SetDefaults();
        // Set after SetDefaults so that it is not overwritten. An empty list is allowed and comes
        // back as 1.0 for each front.
        variables.frontMult = multipliers;
        Msh3D::MeshParams mesh;
        mesh.SetDefaults();
        // One flag per front, all open, in the order of the lines.
        List<bool> closed;
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            closed.Append(false);
        wizard->SetGrowthInput(List<ZTools::FitFrontParams::FitData>(), merge_testing::QuasiStatic(), variables, mesh,
                               templates, ZTools::Units(), closed);
        wizard->create();
        return wizard.get();
    }
    // Sends the command that the Next button sends, so the page change runs through the wizard's
    // own handler.
    void Next() { wizard->handle(wizard.get(), FXSEL(FX::SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); }
    MergeResult Read()
    {
        // The output is filled with recognisable values before the call: the 0.75 must survive,
        // and the false in the merge order must stay in front of what is appended.
        MergeResult out;
        out.variables.SetDefaults();
        out.variables.scaleNode = 0.75;
        out.merge.mergeOrder.Append(false);
        wizard->GetGrowthResult(out.fits, out.params, out.variables, out.mesh, out.templates, out.units, out.merge);
        return out;
    }

    ZTools::FemModel model;
};

} // namespace

TEST_F(GrowMerge, MergedFrontCarriesTheTemplateToTheResult)
{
    Make({kFrontA, kFrontB}, WithRadii({0.2}));
    GrowMergeDisplayPanel* disp = wizard->display_page;
    // An absolute radius of 0.2 gives a median extension of 0.3: the fronts cross.
    EXPECT_DOUBLE_EQ(disp->median_step.value, 0.3);
    // Fatal, as the template page has nothing to work on unless the fronts were merged and the
    // first page lets the user go on.
    ASSERT_TRUE(disp->merged);
    ASSERT_TRUE(disp->IsComplete());
    Next();
    ASSERT_EQ(wizard->CurrentPage(), wizard->template_page->pageIndex);

    // First entry: a fifth of the mean increment, one radius per front.
    MergeTemplateDisplayPanel* templ = wizard->template_page;
    EXPECT_DOUBLE_EQ(templ->increment, 0.3);
    // The increment 0.3 divided by 5 gives 0.06. The radius of 0.2 passed in only served to find
    // the extension and is not offered again.
    EXPECT_DOUBLE_EQ(templ->radius.value, 0.06);
    EXPECT_EQ((std::vector<double>(templ->params.Radii.begin(), templ->params.Radii.end())),
              (std::vector<double>{0.06, 0.06}));
    // The wizard keeps the radius as well, and it has to agree with the one the page shows.
    EXPECT_DOUBLE_EQ(wizard->template_radius, 0.06);
    EXPECT_GT(Drawn(wizard->display_templ.get(), "template"), 0);
    EXPECT_TRUE(templ->IsComplete());

    const MergeResult out = Read();
    EXPECT_EQ(out.merge.mergeFitPoints.Count(), disp->merge.merge_fit_pts.Count());
    EXPECT_EQ(Ints(out.merge.mergeFronts), (std::vector<int>{0, 1}));
    // One entry from Read plus one for each of the two merged fronts.
    ASSERT_EQ(out.merge.mergeOrder.Count(), 3);
    EXPECT_FALSE(out.merge.mergeOrder[0]);
    EXPECT_DOUBLE_EQ(out.variables.distStep, 0.3);
    EXPECT_EQ(out.variables.cyclesStep, 1000.0);
    EXPECT_EQ(out.variables.scaleNode, 0.75);   // what the caller had
    EXPECT_EQ((std::vector<double>(out.variables.frontMult.begin(), out.variables.frontMult.end())),
              (std::vector<double>{1.0, 1.0}));
    // The type given at the start is kept, so the two radii of 0.06 are still to be read as
    // lengths and not as percentages.
    EXPECT_EQ(out.templates.RadiusType, TemplateParams::AbsoluteRadius);
    EXPECT_EQ((std::vector<double>(out.templates.Radii.begin(), out.templates.Radii.end())),
              (std::vector<double>{0.06, 0.06}));
    EXPECT_EQ(out.params.growthType, ZTools::GrowthParams::QUASI_STATIC);
    EXPECT_EQ(out.params.extendType, 0);
}

TEST_F(GrowMerge, PercentTemplateStartsAtTwentyAndDrawsNothingWithoutAMerge)
{
    // Three radii for two fronts, with values far from 20, so that neither their number nor their
    // size can be mistaken for the result checked below.
    TemplateParams percent = WithRadii({5.0, 7.0, 9.0});
    percent.RadiusType = TemplateParams::RelativeRadius;
    Make({kFrontA, kFrontB}, percent);
    GrowMergeDisplayPanel* disp = wizard->display_page;
    // A percentage gives the page the base length 0.01 whatever the radii hold.
    EXPECT_DOUBLE_EQ(disp->median_step.value, 0.015);
    // An extension of 0.015, which is 1.5 x 0.01, is too short for these fronts to reach each
    // other.
    EXPECT_FALSE(disp->merged);
    EXPECT_FALSE(disp->IsComplete());

    MergeTemplateDisplayPanel* templ = wizard->template_page;
    // The page is entered directly, because the first page is not complete and this test needs the
    // template page's starting values without a merge.
    templ->OnEnter();
    EXPECT_DOUBLE_EQ(templ->radius.value, 20.0);
    EXPECT_EQ((std::vector<double>(templ->params.Radii.begin(), templ->params.Radii.end())),
              (std::vector<double>{20.0, 20.0}));
    // The radius is set up even so, but the template has no merged front to be drawn along.
    EXPECT_EQ(Drawn(wizard->display_templ.get(), "template"), 0);

    // The step values come back even for another extension type. Each
    // growth input still finds no crossing and says so.
    growth_testing::Message seen;
    growth_testing::AnswerMessage(&seen);
    disp->extension_type.Set(1);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The first answer was used up by the change of extension type, so the cycle edit needs its
    // own.
    growth_testing::AnswerMessage(&seen);
    disp->cycles_step.Set(4000.0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "Grow Merge Error");
    const MergeResult out = Read();
    // The extension type is now 1, yet the distance step is returned beside the cycle step; the
    // caller decides by extendType which of them counts.
    EXPECT_DOUBLE_EQ(out.variables.distStep, 0.015);
    EXPECT_EQ(out.variables.cyclesStep, 4000.0);
    EXPECT_EQ(out.params.extendType, 1);
    EXPECT_EQ(out.templates.RadiusType, TemplateParams::RelativeRadius);
}

TEST_F(GrowMerge, FrontMultipliersRuleTheGrowthAndComeBack)
{
    // The middle front does not grow: its multiplier 0 holds from the first growth on.
    Make({kFrontA, kFrontC, kFrontB}, WithRadii({0.2}), List<double>{1.0, 0.0, 2.0});
    GrowMergeDisplayPanel* disp = wizard->display_page;
    // A multiplier of 0 in the input arrives on the page as an unticked front, the same state a
    // user reaches by unticking it.
    EXPECT_FALSE(disp->grow_factors.checks[1]);
    EXPECT_EQ(Ints(disp->merge.front_skipped), (std::vector<int>{1}));
    EXPECT_NEAR(wizard->fitter->newPoints[1][0].Distance(kFrontC.from), 0.0, 1e-12);
    // The 2.0 comes back as it went in, so a ticked front returns its own factor and not simply 1.
    const MergeResult out = Read();
    EXPECT_EQ((std::vector<double>(out.variables.frontMult.begin(), out.variables.frontMult.end())),
              (std::vector<double>{1.0, 0.0, 2.0}));
    EXPECT_EQ(Ints(out.merge.skippedFronts), (std::vector<int>{1}));
}

TEST_F(GrowMerge, StartsFromTheNamedCrackView)
{
    Z3DView::Camera crack;
    crack.eye = Trivex(3.0, 4.0, 5.0);
    // The view has to be registered before Make, since the wizard takes its starting camera from
    // the named view while it is being set up.
    ViewMngrBase::Instance().AddView(ZTools::String("(crack)"), crack);
    Make({kFrontA, kFrontB}, WithRadii({0.2}));
    EXPECT_EQ(wizard->viewState.current.eye, crack.eye);
    // The view manager is one shared instance, so the view is removed again; otherwise wizards in
    // later tests would start from this camera.
    ViewMngrBase::Instance().Clear();
}
