/*
 * Tests the dialog that refines a flaw surface, which works on a copy and hands back a refinement
 * level. Each test queues its button messages and then calls execute(), whose result tells accept
 * from cancel. Patch counts and recorded lines show what refine and reset did to the copy, and the
 * last test covers the upper limit on patches.
 */
#include "gui/dialogs/flaw/FlawAdvGeomDialog.h"

#include "flaws/tests/FlawTestPatches.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/view/DisplayObject.h"

using namespace FX;
using ZTools::FlawGeometry;
using ZTools::Trivex;

namespace {

class AdvGeometry : public FlawTesting::DialogTest {
protected:
    // Sends the update message that the GUI would send when idle, so the button's state is current
    // when it is read.
    static bool RefineEnabled(FlawAdvGeomDialog& dialog)
    {
        dialog.handle(dialog.refineButton, FXSEL(SEL_UPDATE, FlawAdvGeomDialog::ID_REFINE), nullptr);
        return dialog.refineButton->isEnabled();
    }
};

TEST_F(AdvGeometry, ResetShowsTheSurfaceHandedInAndAcceptGivesItsLevel)
{
    FlawGeometry flaw = ZTools::SquareFlaw();
    flaw.Refine(false, Trivex());
    flaw.Refine(false, Trivex());
    const int handedIn = flaw.patches.Count();
    FlawAdvGeomDialog dialog(window, &flaw, 2);
    EXPECT_STREQ(dialog.getTitle().text(), "Flaw AdvGeometry");
    GuiTest::AnswerModal([&](FXWindow*) {
        // Nine lines are drawn per patch, with shared edges counted for each patch they belong to.
        // One refinement splits a patch in four, hence the factor 4 after level 3 is reached.
        EXPECT_EQ(FlawTesting::Vectors(*dialog.display, "default"), 9 * handedIn);
        Send(&dialog, FlawAdvGeomDialog::ID_REFINE);
        EXPECT_EQ(dialog.patch_level, 3);
        EXPECT_EQ(FlawTesting::Vectors(*dialog.display, "default"), 9 * 4 * handedIn);
        Send(&dialog, FlawAdvGeomDialog::ID_RESET);
        EXPECT_EQ(FlawTesting::Vectors(*dialog.display, "default"), 9 * handedIn);
        Send(&dialog, FXDialogBox::ID_ACCEPT);
    });
    EXPECT_TRUE(dialog.execute(PLACEMENT_CURSOR));
    EXPECT_EQ(dialog.patch_level, 2);
    // The caller's flaw is never touched.
    EXPECT_EQ(flaw.patches.Count(), handedIn);
}

TEST_F(AdvGeometry, CancelLeavesTheLevelToTheCaller)
{
    FlawGeometry flaw = ZTools::SquareFlaw();
    FlawAdvGeomDialog dialog(window, &flaw, 1);
    // Refines twice first, so there is work to discard. A zero result tells the caller to keep its
    // own level.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        Send(modal, FlawAdvGeomDialog::ID_REFINE);
        Send(modal, FlawAdvGeomDialog::ID_REFINE);
        AnalysisTesting::Cancel(modal);
    });
    EXPECT_FALSE(dialog.execute(PLACEMENT_CURSOR));
}

TEST_F(AdvGeometry, RefineStopsBeforeTheSurfaceOutgrowsMemory)
{
    // Just more patches than a quarter of the limit: one more pass would pass it.
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    // Works for any limit despite the integer division: with a limit of 1000 the count is 251, and
    // a refinement would give 1004.
    const int count = FlawAdvGeomDialog::kMaxPatches / 4 + 1;
    for (int k = 0; k < count; ++k) {
        const Trivex shift(k, 0.0, 0.0);
        // Each patch gets three vertex ids of its own (1, 2, 3, then 4, 5, 6), so no two patches
        // are joined, even where their corners touch.
        flaw.AddPatch(3 * k + 1, 3 * k + 2, 3 * k + 3,
                      ZTools::FlatFlawPatch(shift, shift + Trivex(1, 0, 0), shift + Trivex(0, 1, 0)));
    }
    FlawAdvGeomDialog dialog(window, &flaw, 1);
    GuiTest::AnswerModal([&](FXWindow* modal) {
        EXPECT_FALSE(RefineEnabled(dialog));
        // Sent straight to the dialog, past the disabled button, so the handler itself has to
        // refuse.
        Send(modal, FlawAdvGeomDialog::ID_REFINE);
        EXPECT_EQ(dialog.patch_level, 1);
        EXPECT_EQ(dialog.work_flaw->patches.Count(), count);
        Send(modal, FXDialogBox::ID_ACCEPT);
    });
    EXPECT_TRUE(dialog.execute(PLACEMENT_CURSOR));
    EXPECT_EQ(dialog.patch_level, 1);

    // The counterpart: a small surface leaves the button enabled, so the limit is what disabled it
    // above.
    FlawGeometry small = ZTools::SquareFlaw();
    FlawAdvGeomDialog open(window, &small, 1);
    GuiTest::AnswerModal([&](FXWindow* modal) {
        EXPECT_TRUE(RefineEnabled(open));
        AnalysisTesting::Cancel(modal);
    });
    open.execute(PLACEMENT_CURSOR);
}

} // namespace
