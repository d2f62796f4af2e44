/*
 * Checks that the display wizard draws a chosen flaw and a list of others into its own copy of the
 * caller's drawing. The test waits for the panel's first paint, inspects the recorded groups from
 * inside the modal loop, then cancels and looks at the caller's display again.
 */
#include "gui/dialogs/flaw/FlawDisplayWizard.h"

#include "flaws/tests/FlawTestPatches.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"

using namespace FX;
using ZTools::FlawGeometry;
using ZTools::Trivex;

namespace {

using FlawDisplay = FlawTesting::DialogTest;

TEST_F(FlawDisplay, HighlightsItsFlawBesideTheOthersOverTheCallersDrawing)
{
    DisplayObject model;
    model.PushGroup(ZTools::String("mesh"));
    model.AddVector(Trivex(-5, -5, 0), Trivex(5, 5, 0));
    model.PopGroup();
    const FlawGeometry chosen = ZTools::SquareFlaw();
    FlawList others;
    others.Append(std::make_unique<FlawGeometry>(ZTools::SquareFlaw(Trivex(2, 0, 0))));
    FlawDisplayWizard wizard(window, "Flaws", Z3DView::ViewState(), &model, &chosen, &others);
    auto* panel = dynamic_cast<FlawDisplayPanel*>(wizard.panels.Get(ZTools::String("FlawDisplay")).panel);
    ASSERT_NE(panel, nullptr);
    GuiTest::AnswerModal([&](FXWindow*) {
        const bool painted = GuiTest::PumpUntil([&] { return panel->drawn; }, 5000);
        EXPECT_TRUE(painted);
        // Lets further passes run, since a redraw that failed to clear its group would only show
        // up now. The expected 36 is two flaws of two patches with nine triangles each.
        GuiTest::Settle();
        // Redrawn on every pass, never piled up.
        EXPECT_EQ(FlawTesting::Triangles(*wizard.display, "flaw"), 36);
        const auto* group = wizard.display->FindGroup(ZTools::String("flaw"));
        // An ASSERT would leave the lambda with the dialog still open, so the failure is recorded
        // by hand and the wizard is cancelled before returning.
        if (!group) {
            ADD_FAILURE() << "no flaw group";
            wizard.handle(&wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        // The triangles may be kept in either list. The chosen flaw is drawn first, at indices 0
        // to 17, and the other at 18 to 35, so the first and last triangle show one colour of
        // each.
        const auto& shaded = group->transparent ? *group->transparent : *group->triangles;
        EXPECT_EQ(shaded[0].color.green, 0.627F);
        EXPECT_EQ(shaded[35].color.blue, 0.9F);
        EXPECT_EQ(FlawTesting::Vectors(*wizard.display, "mesh"), 1);
        wizard.handle(&wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    wizard.execute(PLACEMENT_CURSOR);
    // The caller's display is copied, not drawn into.
    EXPECT_EQ(model.FindGroup(ZTools::String("flaw")), nullptr);
}

} // namespace
