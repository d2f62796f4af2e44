#include "gui/shell/tests/ShellFixture.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"

#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/Wizard.h"
#include "gui/shell/ShellMenuCommands.h"

namespace {

/// The page dialog answered: its title kept, then Finish or Cancel pressed.
void AnswerPage(std::string& title, bool finish)
{
    GuiTest::AnswerModal([&title, finish](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        FXButton* button = finish ? page->nextButton : page->cancelButton;
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    });
}

} // namespace

TEST_F(ApplicationObject, ModelMenuCommandsOpenTheBoundaryConditionViewerAndTheRetainedNodeEditor)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    core.femModel = std::make_unique<ZTools::FemModel>();
    BrickModels::TwoBricks(*core.femModel, 0.0);

    std::string title;
    AnswerPage(title, true);
    application.commands.Get("CmdViewBCs")->Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "View boundary conditions");

    // Cancelling the editor leaves the core's retained nodes alone.
    const ZTools::List<int> before = core.RetainedNodes();
    AnswerPage(title, false);
    application.commands.Get("CmdEditRetained")->Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Edit retained nodes");
    EXPECT_EQ(core.RetainedNodes().Count(), before.Count());
}
