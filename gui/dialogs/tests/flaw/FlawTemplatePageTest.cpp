#include "gui/dialogs/flaw/FlawTemplatePage.h"

#include "gui/dialogs/analysis/TemplatePanels.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/ObsFields.h"

#include <functional>
#include <string>

using namespace FX;
using FlawTesting::Vectors;

namespace {

/// The template page behind a plain orientation page; the record's
/// shape_flaw and placed_flaw are the shape at the origin.
class FlawTemplatePage : public FlawTesting::WizardTest {
protected:
    void Host()
    {
        auto* glWizard = new Z3DGlWizard(window, "Flaw Wizard", Z3DView::ViewState());
        wizard = glWizard;
        orientPage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(orientPage, "FlawOrient", "Templates");
        page = new FlawTemplatePanel(wizard->switcher, glWizard, &display, &data, nullptr);
        wizard->AddPanel(page, "Templates", "");
    }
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
        double radius;
        bool coarsen;
    };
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
            Crack(c.type);
            page->mesh_params.DoCoarsenCrackMouth = true;
            Next();
            EXPECT_EQ(page->mesh_params.DoCoarsenCrackMouth, c.coarsen);
            if (c.radius > 0.0) {
                EXPECT_NEAR(page->radius_value.value, c.radius, 1e-12);
                ASSERT_EQ(data.template_params.Radii.Count(), 1);
                EXPECT_NEAR(data.template_params.Radii[0], c.radius, 1e-12);
            }
            EXPECT_TRUE(page->radius_field->isEnabled());
        }
    });
}

TEST_F(FlawTemplatePage, VoidHasNoTemplateAndCrackAfterItGetsTheFieldsBack)
{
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
        EXPECT_EQ(page->radius_value.value, 0.2);
        data.template_params.TemplateType = ZTools::TemplateParams::NotchTemplate;
        EXPECT_TRUE(page->IsComplete());
        Back();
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
    const Case cases[] = {{0, 40, 3}, {0, 64, 4}, {1, 64, 3}, {0, 7, 0}, {2, 1000, 3}};
    data.e_a.Set(1.0);
    data.e_b.Set(0.5);
    Crack(0);
    Host();
    Run([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.crackType) + " " + std::to_string(c.segments));
            data.crack_type.Set(c.crackType);
            data.refinement_level = 1;
            page->max_template_segments = c.segments;
            page->OnNext();
            EXPECT_EQ(data.refinement_level, 1 + c.added);
        }
        // Finish also fixes the template type from the notch type alone.
        EXPECT_EQ(data.template_params.TemplateType, ZTools::TemplateParams::CrackTemplate);
        ASSERT_TRUE(data.placed_flaw);
        EXPECT_EQ(data.placed_flaw->templateParams.TemplateType, ZTools::TemplateParams::CrackTemplate);
    });
}

TEST_F(FlawTemplatePage, TinyRadiusAndOddCircumferentialCountWarn)
{
    data.e_a.Set(1.0);
    data.e_b.Set(1.0);
    Crack(0);
    Host();
    Run([&] {
        ASSERT_NEAR(page->radius_value.value, 0.1, 1e-12);
        EXPECT_GT(Vectors(display, "template"), 0);
        // Just above 1/200 of the radius on entering: no box.
        page->radius_value.Set(0.1 / 200.0 * 1.01);
        EXPECT_NEAR(data.template_params.Radii[0], 0.1 / 200.0 * 1.01, 1e-15);
        std::string caption;
        AnswerWarning(&caption);
        page->radius_value.Set(0.1 / 200.0);
        EXPECT_EQ(caption, "Template Radius");
        page->radius_value.Set(0.1);

        caption.clear();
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
