/*
 * Drives the whole flaw wizard from kind page to finish and checks the flaw definition it hands
 * back. Each test writes its choices straight into the wizard's record inside Run, steps through
 * the pages while the wizard is modal, and asks GetFlawDefinition for the result once the wizard
 * has closed. The record has to be filled before the page that reads it is left, so the order of
 * Set and Next calls matters.
 */
#include "gui/dialogs/flaw/FlawWizard.h"

#include "flaws/ParametricFlaw.h"
#include "gui/dialogs/flaw/FlawOrientPage.h"
#include "gui/dialogs/flaw/FlawTemplatePage.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"

#include <functional>
#include <string>

using namespace FX;
using ZTools::Trivex;

namespace {

/// The wizard over a 4 by 2 by 2 box whose bounding sphere has centre
/// (2, 1, 1) and radius 2.
class FlawWizardRun : public FlawTesting::WizardTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it is tested for
        // here before the window is used.
        WizardTest::SetUp();
        if (HasFatalFailure())
            return;
        box.Build(Trivex(0.0, 0.0, 0.0), Trivex(4.0, 2.0, 2.0), display);
        flawWizard = new FlawWizard(window, "Flaw insertion", Z3DView::ViewState(), &display, nullptr, &box.tree,
                                    &box.nodes, nullptr, true);
        wizard = flawWizard;
        // A recognisable value that must travel through Init and come back in the mesh parameters
        // of GetFlawDefinition.
        meshing.SurfNearBdryFactor = 0.25;
        flawWizard->Init(meshing, ZTools::TemplateParams(), false, false, 0.0, nullptr);
    }
    /// Runs the wizard; `steps` drive it from the kind page. True when finished.
    bool Run(const std::function<void()>& steps)
    {
        GuiTest::AnswerModal([&](FXWindow*) {
            // A failed ASSERT inside the steps leaves only the steps. The wizard is then still
            // shown and is cancelled, so that execute returns and the test ends instead of
            // hanging.
            steps();
            if (wizard->shown())
                Cancel();
        });
        return wizard->execute(PLACEMENT_CURSOR) != 0;
    }
    void Finish() { wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); }
    // Compares the last entry of the path with the panel registered under the name; an empty path
    // counts as not being there.
    bool On(const char* name) { return wizard->path.Count() > 0 && wizard->path[-1].panel == wizard->panels.Get(name).panel; }

    FlawWizard* flawWizard = nullptr;
    FlawTesting::RecordingDisplay display;
    FlawTesting::BoxModel box;
    Msh3D::MeshParams meshing;
};

TEST_F(FlawWizardRun, AnEllipseCrackComesOutWithItsParametersPlacementAndTemplate)
{
    FlawWizardData& d = flawWizard->Record();
    const bool finished = Run([&] {
        Next();
        ASSERT_TRUE(On("CrackType"));
        d.crack_type.Set(FlawWizardData::EllipseShape);
        Next();
        ASSERT_TRUE(On("EParams"));
        d.e_a.Set(2.0);
        d.e_b.Set(1.0);
        Next();
        ASSERT_TRUE(On("FlawOrient"));
        Next();
        ASSERT_TRUE(On("Templates"));
        Finish();
    });
    ASSERT_TRUE(finished);
    ZTools::FlawOrient placement;
    Msh3D::MeshParams meshOut;
    int level = 0;
    std::unique_ptr<ZTools::FlawGeometry> flaw = flawWizard->GetFlawDefinition(placement, meshOut, level);
    ASSERT_TRUE(flaw);
    EXPECT_EQ(flaw->crackType, ZTools::FlawGeometry::EllipseCrackType);
    auto* shaped = dynamic_cast<ZTools::ParametricFlaw*>(flaw.get());
    ASSERT_NE(shaped, nullptr);
    ASSERT_GE(shaped->shapeParams.Count(), 2);
    EXPECT_EQ(shaped->shapeParams[0], 2.0);
    EXPECT_EQ(shaped->shapeParams[1], 1.0);
    ASSERT_EQ(flaw->templateParams.Radii.Count(), 1);
    EXPECT_NEAR(flaw->templateParams.Radii[0], 0.1, 1e-12);
    // The placement page was left untouched: the flaw's origin sits mid-box in x and y, and at z =
    // 3, one above the top face at z = 2.
    FlawTesting::ExpectPoint(placement.TransformPoint(Trivex(0, 0, 0)), Trivex(2.0, 1.0, 3.0));
    EXPECT_GE(level, 1);
    EXPECT_EQ(meshOut.SurfNearBdryFactor, 0.25);
    EXPECT_EQ(flaw->anchorNodes.Count(), 0);
    EXPECT_FALSE(flaw->symmetryFlag);
}

TEST_F(FlawWizardRun, AnEllipsoidVoidIsFinishedByNextOnThePlacementPage)
{
    FlawWizardData& d = flawWizard->Record();
    const bool finished = Run([&] {
        // Kind 2 leads to the void pages.
        d.flaw_kind.Set(2);
        Next();
        ASSERT_TRUE(On("VoidType"));
        Next();
        ASSERT_TRUE(On("SParams"));
        d.s_a.Set(1.0);
        d.s_b.Set(0.5);
        d.s_c.Set(0.5);
        Next();
        ASSERT_TRUE(On("FlawOrient"));
        // No Finish follows. If this Next did not end the wizard, Run would cancel it and return
        // false.
        Next();
    });
    ASSERT_TRUE(finished);
    ZTools::FlawOrient placement;
    Msh3D::MeshParams meshOut;
    int level = 0;
    std::unique_ptr<ZTools::FlawGeometry> flaw = flawWizard->GetFlawDefinition(placement, meshOut, level);
    EXPECT_EQ(flaw->flawKind, ZTools::FlawGeometry::Void);
    EXPECT_FALSE(flaw->templateParams.UseTemplates);
}

TEST_F(FlawWizardRun, EveryFrontOfACenterCrackGetsTheFirstRadius)
{
    FlawWizardData& d = flawWizard->Record();
    const bool finished = Run([&] {
        Next();
        d.crack_type.Set(FlawWizardData::CenterShape);
        Next();
        ASSERT_TRUE(On("CParams"));
        for (ZTools::ObsValue<double>* value : {&d.c_a, &d.c_b, &d.c_c, &d.c_d, &d.c_e, &d.c_f, &d.c_g})
            value->Set(1.0);
        // Lowered after the loop has given all seven values 1.0.
        d.c_a.Set(0.5);
        Next();
        ASSERT_TRUE(On("FlawOrient"));
        Next();
        ASSERT_TRUE(On("Templates"));
        // Two different radii go in; one per front must come out, each equal to the first.
        d.template_params.Radii = ZTools::List<double>{0.1, 0.3};
        Finish();
    });
    ASSERT_TRUE(finished);
    ZTools::FlawOrient placement;
    Msh3D::MeshParams meshOut;
    int level = 0;
    std::unique_ptr<ZTools::FlawGeometry> flaw = flawWizard->GetFlawDefinition(placement, meshOut, level);
    // With a single front the comparison of radii below would prove nothing.
    ASSERT_GT(flaw->fronts.Count(), 1);
    ASSERT_EQ(flaw->templateParams.Radii.Count(), flaw->fronts.Count());
    for (double radius : flaw->templateParams.Radii)
        EXPECT_EQ(radius, flaw->templateParams.Radii[0]);
}

} // namespace
