/*
 * Drives the crack editing command through the real application object and its dialogs. Each test
 * puts a cracked model into the core, queues an answer for the coming modal window and then starts
 * the command, which meets that answer while it runs. The patch count of the core's flaw shows
 * whether the crack was replaced or kept.
 */
#include "gui/shell/tests/ShellFixture.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"
#include "gui/dialogs/flaw/crackeditor/EditGeomDialog.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/ObsButtons.h"

namespace {

/// An opened model with an inserted crack: two bricks and a flat 2 x 2 crack inside them.
void OpenCrackedModel(ZCore::Z3DCore& core)
{
    core.femModel = std::make_unique<ZTools::FemModel>();
    BrickModels::TwoBricks(*core.femModel, 0.0);
    // The copy stands for the uncracked model, which the command requires; the second test removes
    // it to get the refusal.
    core.origModel = std::make_unique<ZTools::FemModel>(*core.femModel);
    core.SetFlawGeometry(ZTools::GridCrack(2, 2));
    core.stateFlags |= ZCore::Z3DCore::MeshData | ZCore::Z3DCore::InsertedFlaw;
}

// Sends the button its own change message directly, so no mouse event or screen position is
// involved.
void PressButton(FXButton* button)
{
    button->handle(button, FXSEL(SEL_COMMAND, Z3DToggleButtonObs::ID_CHANGED), nullptr);
}

} // namespace

TEST_F(ApplicationObject, EditCrackGeometryFromTheMenuReplacesTheCrackWithTheEditedOne)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenCrackedModel(core);
    ASSERT_TRUE(application.commands.Get("CmdEditCrackGeomDialog")->IsEnabled());

    std::string title;
    std::string accept;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* dialog = dynamic_cast<EditGeomDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->getTitle().text();
        accept = dialog->acceptButton->getText().text();
        // Delete one face, then accept.
        CrackEditHandler& remove = *dialog->panel->operations[1];
        PressButton(remove.startButton);
        // The two points share x and y, so the pick line runs parallel to z through (0.7, 0.2) and
        // selects one face.
        remove.OnPick(ZTools::Trivex(0.7, 0.2, 5.0), ZTools::Trivex(0.7, 0.2, -5.0));
        PressButton(remove.applyButton);
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Edit Crack Geometry...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Edit crack geometry");
    EXPECT_EQ(accept, "Replace crack with edited version...");
    ASSERT_TRUE(core.flawGeometry);
    // The crack starts with 8 patches, so removing the picked one leaves 7.
    EXPECT_EQ(core.flawGeometry->patches.Count(), 7);

    // Cancel keeps the crack.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ChooseMenuItem(application, "Edit Crack Geometry...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(core.flawGeometry->patches.Count(), 7);
}

TEST_F(ApplicationObject, EditCrackGeometryRefusesWithoutTheUncrackedModel)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenCrackedModel(core);
    // Takes away just the uncracked model, so the refusal can have no other cause.
    core.origModel.reset();
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    application.commands.Get("CmdEditCrackGeomDialog")->Execute();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Cannot edit crack geometry");
    EXPECT_TRUE(Contains(texts, "Cannot edit crack geometry.\nThis requires the uncracked FE model."));
    EXPECT_EQ(core.flawGeometry->patches.Count(), 8);
}
