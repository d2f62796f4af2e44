/*
 * Runs the wizard's template page in a real modal wizard and checks the radius it proposes, what
 * it draws, when it warns and whether it lets the user finish. A test fills the flaw record,
 * builds the flaws from it, hosts the pages and then runs its steps on the painted page. The page
 * and the test share that record, so a step changes a field and reads the effect from the page,
 * the drawn groups or the flaw. Steps that change the shape go Back first, because the new values
 * are expected on entering the page again.
 */
#include "gui/dialogs/flaw/FlawTemplatePage.h"

#include "gui/dialogs/analysis/TemplatePanels.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/ParametricFlaw.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/ObsFields.h"

#include <functional>
#include <string>
#include <vector>

using namespace FX;
using FlawTesting::Vectors;

namespace {

/// The template page behind a plain orientation page; the record's
/// shape_flaw and placed_flaw are the shape at the origin.
class FlawTemplatePage : public FlawTesting::WizardTest {
protected:
    // Must come before Run, which executes the wizard made here. The orientation page names
    // "Templates" as its successor, so a single Next leads to the page under test. The local
    // pointer keeps the derived type for the panel's constructor, since the inherited member is a
    // plain Z3DWizard pointer.
    void Host()
    {
        auto* glWizard = new Z3DGlWizard(window, "Flaw Wizard", Z3DView::ViewState());
        wizard = glWizard;
        orientPage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(orientPage, "FlawOrient", "Templates");
        page = new FlawTemplatePanel(wizard->switcher, glWizard, &display, &data, nullptr);
        wizard->AddPanel(page, "Templates", "");
    }
    // The sizes must be in the record before this call, because the geometry is built from them at
    // once. Sizes set later need another call to reach the flaws.
    void Crack(int type)
    {
        data.flaw_kind.Set(0);
        data.crack_type.Set(type);
        Shape();
    }
    void Shape()
    {
        data.shape_flaw = data.makeCrackGeometry();
        data.placed_flaw = data.makeCrackGeometry();
    }
    /// Runs the wizard; `steps` runs on the template page once it was painted.
    void Run(const std::function<void()>& steps) { RunAfterNext([&] { return page->drawn; }, steps); }
    /// Runs the wizard on a 1 x 0.5 ellipse crack; `steps` gets its shape flaw
    /// and the mean area of its patches.
    void RunOnEllipse(const std::function<void(ZTools::ParametricFlaw& shaped, double area)>& steps)
    {
        data.e_a.Set(1.0);
        data.e_b.Set(0.5);
        Crack(0);
        Host();
        Run([&] {
            // A failed ASSERT leaves this lambda alone: the steps are skipped, so they never see a
            // null flaw or a zero area, and the wizard is still cancelled.
            auto* shaped = dynamic_cast<ZTools::ParametricFlaw*>(data.shape_flaw.get());
            ASSERT_NE(shaped, nullptr);
            // Measured before the steps change the refinement count, so the ratios in the tests
            // all refer to the same area.
            const double area = shaped->MeanPatchArea();
            ASSERT_GT(area, 0.0);
            steps(*shaped, area);
        });
    }

    // The page is given the addresses of the record and the display. TearDown deletes the wizard
    // before the fixture's members are destroyed, so both outlive the page.
    FlawWizardData data;
    FlawTesting::RecordingDisplay display;
    Z3DWizardPanel* orientPage = nullptr;
    FlawTemplatePanel* page = nullptr;
};

TEST_F(FlawTemplatePage, ProposedRadiusAndCrackMouthCoarseningFollowTheShape)
{
    struct Case {
        const char* name;
        int type;
        double a, b, c, d;
        // A negative value means the proposed radius is not compared.
        double radius;
        bool coarsen;
    };
    // With a, b and c at 1 the proposal is a tenth of that, 0.1. At 50 a tenth would be 5, but the
    // width of 20 caps it at 2.0. Coarsening survives at a width of 14.5 and is dropped at 20 when
    // the depth is 1, yet it stays at 20 when the depth is 50, so what counts is the width
    // relative to the depth.
    const Case cases[] = {
        {"long through crack", 1, 1.0, 1.0, 1.0, 20.0, 0.1, false},
        {"through crack at the limit", 1, 1.0, 1.0, 1.0, 14.5, 0.1, true},
        {"deep through crack capped by its width", 1, 50.0, 50.0, 50.0, 20.0, 2.0, true},
        {"ring", 4, 4.0, 3.0, 2.0, 1.0, -1.0, false},
    };
    Crack(1);
    Host();
    Run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Run has already entered the template page, so each case first returns to the
            // orientation page and enters anew with Next.
            Back();
            if (c.type == 1) {
                data.t_a.Set(c.a);
                data.t_b.Set(c.b);
                data.t_c.Set(c.c);
                data.t_d.Set(c.d);
            } else {
                data.r_a.Set(c.a);
                data.r_b.Set(c.b);
                data.r_c.Set(c.c);
                data.r_d.Set(c.d);
            }
            // Follows the size fields, since the flaws are built from them here.
            Crack(c.type);
            // Switched on before entering, so a false afterwards can only come from the page
            // clearing it.
            page->mesh_params.DoCoarsenCrackMouth = true;
            Next();
            EXPECT_EQ(page->mesh_params.DoCoarsenCrackMouth, c.coarsen);
            if (c.radius > 0.0) {
                EXPECT_NEAR(page->radius_value.value, c.radius, 1e-12);
                // Stops here if the list is empty, before the first radius is read.
                ASSERT_EQ(data.template_params.Radii.Count(), 1);
                EXPECT_NEAR(data.template_params.Radii[0], c.radius, 1e-12);
            }
            EXPECT_TRUE(page->radius_field->isEnabled());
        }
    });
}

TEST_F(FlawTemplatePage, VoidHasNoTemplateAndCrackAfterItGetsTheFieldsBack)
{
    // No kind page is hosted here, so the test sets the kind and builds both void flaws itself.
    data.flaw_kind.Set(2);
    data.s_a.Set(1.0);
    data.s_b.Set(1.0);
    data.s_c.Set(1.0);
    data.shape_flaw = data.makeVoidGeometry();
    data.placed_flaw = data.makeVoidGeometry();
    Host();
    Run([&] {
        EXPECT_EQ(std::string(page->radius_field->getText().text()), "--");
        EXPECT_FALSE(page->radius_field->isEnabled());
        EXPECT_FALSE(page->configure_button->isEnabled());
        EXPECT_FALSE(data.template_params.UseTemplates);
        EXPECT_TRUE(page->IsComplete());

        // The same page object is entered again with an ellipse crack, so fields disabled for the
        // void must be enabled anew and not just left as they were built.
        Back();
        data.e_a.Set(1.0);
        data.e_b.Set(0.5);
        Crack(0);
        Next();
        EXPECT_TRUE(page->radius_field->isEnabled());
        EXPECT_TRUE(page->configure_button->isEnabled());
    });
}

TEST_F(FlawTemplatePage, NotchRadiusIsItsTipRadiusAndZeroCannotFinish)
{
    data.flaw_kind.Set(1);
    data.notch_type.Set(FlawWizardData::ThroughNotchShape);
    data.tt_a.Set(1.0);
    data.tt_b.Set(1.0);
    data.tt_c.Set(1.0);
    data.tt_d.Set(4.0);
    data.tt_tip_radius.Set(0.2);
    data.shape_flaw = data.makeNotchGeometry();
    data.placed_flaw = data.makeNotchGeometry();
    Host();
    Run([&] {
        EXPECT_FALSE(page->radius_field->isEnabled());
        // Compared exactly: the tip radius is taken over as it is, not computed from the sizes as
        // a crack's proposal is.
        EXPECT_EQ(page->radius_value.value, 0.2);
        // In the full wizard the kind page sets this type on Next. That page is not hosted, so the
        // test puts the type in by hand before asking whether the page is complete.
        data.template_params.TemplateType = ZTools::TemplateParams::NotchTemplate;
        EXPECT_TRUE(page->IsComplete());
        Back();
        // The flaws are not rebuilt after this, so the zero reaches the page through the record's
        // field alone.
        data.tt_tip_radius.Set(0.0);
        Next();
        EXPECT_FALSE(page->IsComplete());
    });
}

TEST_F(FlawTemplatePage, FinishRefinesUntilFewerThanEightSegmentsPerCurve)
{
    struct Case {
        int crackType;
        int segments;
        int added;
    };
    // For the ellipse 40 segments halve to 20, 10 and 5, which is three levels; 64 needs a fourth,
    // because 8 is not yet below eight; 7 needs none. The other two types gain three levels, at 64
    // and at 1000 segments alike.
    const Case cases[] = {{0, 40, 3}, {0, 64, 4}, {1, 64, 3}, {0, 7, 0}, {2, 1000, 3}};
    data.e_a.Set(1.0);
    data.e_b.Set(0.5);
    Crack(0);
    Host();
    Run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.crackType) + " " + std::to_string(c.segments));
            // Changes the code but not the geometry, which stays the ellipse built above.
            data.crack_type.Set(c.crackType);
            // OnNext adds to the level it finds, so each case starts again from 1.
            data.refinement_level = 1;
            // Overwrites the page's own count, which spares the test from drawing a template that
            // really has this many segments.
            page->max_template_segments = c.segments;
            page->OnNext();
            EXPECT_EQ(data.refinement_level, 1 + c.added);
        }
        // Finish also fixes the template type from the notch type alone.
        EXPECT_EQ(data.template_params.TemplateType, ZTools::TemplateParams::CrackTemplate);
        ASSERT_TRUE(data.placed_flaw);
        // The placed flaw carries template parameters of its own, so the type must arrive there as
        // well as in the record.
        EXPECT_EQ(data.placed_flaw->templateParams.TemplateType, ZTools::TemplateParams::CrackTemplate);
    });
}

// Patches coarse for the template raise the shape's refinement count, once
// per change, which the wizard hands to the insertion; a front that carries
// no template shows none.
TEST_F(FlawTemplatePage, CoarsePatchesRaiseTheRefinementCountAndPlainFrontsShowNoTemplate)
{
    struct Case {
        const char* name;
        int crackType;
        double radiusOverMeanArea;
        int count;
    };
    // A radius of 1/30 of the mean area means patches of 30 radii, above the limit of 25, and
    // costs one level; 1/20 gives 20 and costs none. For user points the limit is one radius: 0.9
    // gives about 1.11 and refines, 1.1 gives about 0.91 and does not. A user mesh is left alone
    // even at 1000.
    const Case cases[] = {
        {"ellipse, patches above 25 radii", 0, 1.0 / 30.0, 2},
        {"ellipse, patches below 25 radii", 0, 1.0 / 20.0, 1},
        {"through crack", 1, 1.0 / 30.0, 2},
        {"user points, patches above one radius", 7, 0.9, 2},
        {"user points, patches below one radius", 7, 1.1, 1},
        {"user mesh", 8, 1.0 / 1000.0, 1},
    };
    RunOnEllipse([&](ZTools::ParametricFlaw& shaped, double area) {
        // The rule alone: a template this small would take long to draw.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            data.crack_type.Set(c.crackType);
            shaped.refinementLevel = 1;
            // Written straight into the record, past the page's radius field, so that no redraw
            // follows.
            data.template_params.Radii[0] = area * c.radiusOverMeanArea;
            page->RefineForTemplate();
            EXPECT_EQ(shaped.refinementLevel, c.count);
            // Once more: the area per level is now below the limit.
            page->RefineForTemplate();
            EXPECT_EQ(shaped.refinementLevel, c.count);
        }
        // Typed into the page, a radius that leaves the patches coarse raises the count.
        data.crack_type.Set(7);
        shaped.refinementLevel = 1;
        // Empties the radii that the warning compares with, so the radius typed next is not
        // measured against the one proposed on entering and opens no box that nothing here would
        // answer.
        page->radii_on_enter.Clear();
        page->radius_value.Set(area * 0.9);
        EXPECT_EQ(shaped.refinementLevel, 2);
        data.crack_type.Set(0);
        page->radii_on_enter.Clear();
        page->radius_value.Set(0.05);
        // Shows that there is a template to lose; otherwise the zero below would prove nothing.
        ASSERT_GT(Vectors(display, "template"), 0);
        // The front is switched off on the placed flaw, and UpdateTemplate must follow for the
        // drawing to change. The flaw's own triangles have to stay.
        data.placed_flaw->SetTemplateFront(0, false);
        page->UpdateTemplate();
        EXPECT_EQ(Vectors(display, "template"), 0);
        EXPECT_GT(FlawTesting::Triangles(display, "flaw"), 0);
        data.placed_flaw->SetTemplateFront(0, true);
        page->UpdateTemplate();
        EXPECT_GT(Vectors(display, "template"), 0);
    });
}

TEST_F(FlawTemplatePage, TheSubdivisionPassFollowsTheRadiusInForce)
{
    struct Case {
        const char* name;
        int countBefore;
        std::vector<double> radiiOverMeanArea; // typed in turn
        int count;
    };
    // The count is compared after the last radius of a row. The extra pass is taken back when a
    // large radius follows: three passes end at 3 after 1/10, but at 4 when 1/100 comes last.
    // Going from 1/100 to 1/150 still leaves a single extra pass.
    const Case cases[] = {
        {"small radii, then a large one", 1, {1.0 / 100.0, 1.0 / 150.0, 1.0 / 10.0}, 1},
        {"a large radius, then small ones", 1, {1.0 / 12.0, 1.0 / 100.0, 1.0 / 150.0}, 2},
        {"the flaw's own passes stay", 3, {1.0 / 100.0, 1.0 / 140.0, 1.0 / 10.0}, 3},
        {"the flaw's own passes and one for the radius", 3, {1.0 / 11.0, 1.0 / 100.0}, 4},
    };
    RunOnEllipse([&](ZTools::ParametricFlaw& shaped, double area) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            shaped.refinementLevel = c.countBefore;
            // No radius here is small enough next to the first to warn.
            page->radii_on_enter.Clear();
            for (double ratio : c.radiiOverMeanArea)
                page->radius_value.Set(area * ratio);
            EXPECT_EQ(shaped.refinementLevel, c.count);
        }
        // Redrawing at one small radius (the full-template switch does) adds no pass either.
        shaped.refinementLevel = 1;
        page->radii_on_enter.Clear();
        // Patches of 90 radii are 45 per level after one pass, still above 25. So it is the limit
        // of one pass per radius, not the size rule, that must hold the count at 2 through the
        // redraws.
        page->radius_value.Set(area / 90.0);
        for (int i = 0; i < 3; ++i)
            page->UpdateTemplate();
        EXPECT_EQ(shaped.refinementLevel, 2);
    });
}

TEST_F(FlawTemplatePage, TinyRadiusAndOddCircumferentialCountWarn)
{
    data.e_a.Set(1.0);
    data.e_b.Set(1.0);
    Crack(0);
    Host();
    Run([&] {
        // The thresholds below are fractions of this proposal, a tenth of the unit semi-axis, so
        // nothing further makes sense if it differs.
        ASSERT_NEAR(page->radius_value.value, 0.1, 1e-12);
        EXPECT_GT(Vectors(display, "template"), 0);
        // Just above 1/200 of the radius on entering: no box.
        page->radius_value.Set(0.1 / 200.0 * 1.01);
        EXPECT_NEAR(data.template_params.Radii[0], 0.1 / 200.0 * 1.01, 1e-15);
        std::string caption;
        // Has to be registered before the radius is set, because the warning is modal and opens
        // within that call.
        AnswerWarning(&caption);
        page->radius_value.Set(0.1 / 200.0);
        EXPECT_EQ(caption, "Template Radius");
        // Ten million times too small: warned about, then drawn with no more
        // lines than the drawing's bound allows (an interval is 4 + 6
        // quadrilaterals of 4 edges each), while Finish still sees the
        // template's own element count.
        caption.clear();
        AnswerWarning(&caption);
        page->radius_value.Set(1e-8);
        EXPECT_EQ(caption, "Template Radius");
        EXPECT_GT(Vectors(display, "template"), 0);
        EXPECT_LE(Vectors(display, "template"), 40 * (ZTools::DisplayTemplate::kMaxDrawnIntervals + 2));
        EXPECT_GT(page->max_template_segments, 1000000);
        page->radius_value.Set(0.1);

        caption.clear();
        // Two modal boxes nest here: the configure dialog, and the warning that accepting it
        // brings up. The answer to the inner one is registered inside the handler of the outer
        // one, just before Accept.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* panel = dynamic_cast<CrackTemplateConfigure*>(static_cast<Z3DDialogBox*>(modal)->Panel());
            ASSERT_NE(panel, nullptr);
            panel->elementCount.Set(9);
            AnswerWarning(&caption);
            AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
        });
        Send(page, FlawTemplatePanel::ID_CONFIGURE);
        EXPECT_EQ(caption, "M-Integral Warning");
        EXPECT_EQ(data.template_params.NumCirc, 9);
        EXPECT_TRUE(page->odd_circ_warned);
        // Once in the page's life.
        data.template_params.NumCirc = 11;
        page->UpdateTemplate();
    });
}

} // namespace
