#include "gui/shell/tests/ShellFixture.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"

#include "gui/dialogs/model/CFTViewDialog.h"
#include "gui/dialogs/model/CrystalOrient.h"
#include "gui/dialogs/model/EdgesWizard.h"
#include "gui/dialogs/model/NoCrackRegions.h"
#include "gui/dialogs/model/RespViewDialog.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/Wizard.h"
#include "gui/shell/MenuTable.h"
#include "gui/shell/ShellMenuCommands.h"
#include "topology/GeomRecon.h"

#include <cstring>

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

namespace {

/// The shown "Response" windows and the viewer each holds.
template <class Viewer>
std::vector<std::pair<FXTopWindow*, Viewer*>> ResponseViewers(FXApp* app)
{
    std::vector<std::pair<FXTopWindow*, Viewer*>> found;
    for (FXWindow* child = app->getRootWindow()->getFirst(); child; child = child->getNext()) {
        auto* top = dynamic_cast<Z3DTopLevel*>(child);
        if (!top || !top->shown() || std::string(top->getTitle().text()) != "Response")
            continue;
        if (auto* viewer = dynamic_cast<Viewer*>(top->content->getFirst()))
            found.emplace_back(top, viewer);
    }
    return found;
}

/// A model of two materials with its reconstruction, as a model open in the core.
void OpenTwoMaterialModel(ZCore::Z3DCore& core)
{
    core.femModel = std::make_unique<ZTools::FemModel>();
    BrickModels::TwoBricks(*core.femModel, 0.0);
    core.femModel->elems.Get(2).propId = 2;
    core.femModel->AddLoadStep();
    core.geomRecon = std::make_unique<ZTools::GeomRecon>();
    ZTools::ApplyGeomRecon(*core.femModel, *core.geomRecon, false, true);
}

void PressDialogButton(FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

} // namespace

TEST_F(ApplicationObject, ViewResponseOpensTheViewerOverACopyOfTheModel)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    application.commands.Get("CmdViewResponse")->Execute();
    auto viewers = ResponseViewers<RespViewDialog>(app);
    ASSERT_EQ(viewers.size(), 1U);
    RespViewDialog* viewer = viewers[0].second;
    EXPECT_TRUE(viewer->created);
    EXPECT_EQ(viewer->surface->faces.Count(), 11);

    // Closing the model leaves the open viewer drawing the model it was given.
    core.femModel.reset();
    core.geomRecon.reset();
    viewer->regionColors.Set(true);
    viewer->deformed.Set(true);
    EXPECT_EQ(viewer->NodeCoord(BrickModels::NodeId(2, 1, 1)), ZTools::Trivex(2, 1, 1));
    delete viewers[0].first;
}

TEST_F(ApplicationObject, TheTractionViewerOpensWithTheTractionsOfTheOutsideField)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    ZTools::ResidElemTract face;
    face.flag = true;
    for (int k = 0; k < 4; ++k) {
        face.points.Append(ZTools::Trivex(k == 1 || k == 2 ? 1 : 0, k >= 2 ? 1 : 0, 0));
        face.extraPoints.Append(ZTools::Trivex(0, 0, 2.0 * k));
    }
    ZTools::SifCompParams::InitialField field;
    field.meshFile = ZTools::String("outside.inp");
    auto& command = static_cast<CmdPlotCFTStressFile&>(*application.commands.Get("CmdPlotCFTStressFile"));
    EXPECT_TRUE(command.OpenViewer(ZTools::List<ZTools::ResidElemTract>{face}, field));
    auto viewers = ResponseViewers<CFTViewDialog>(app);
    ASSERT_EQ(viewers.size(), 1U);
    EXPECT_EQ(viewers[0].second->tractions.Count(), 1);
    EXPECT_STREQ(viewers[0].second->meshFile.CStr(), "outside.inp");
    EXPECT_DOUBLE_EQ(viewers[0].second->rangeMax, 6.0);
    delete viewers[0].first;
}

TEST_F(ApplicationObject, EdgesWizardHandsTheAcceptedParametersToTheCore)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    core.edgeExtractParams.kinkAngle = 140.7;

    std::string title;
    int shownAngle = 0;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<ExtractEdgesWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        shownAngle = wizard->panel->kinkAngle.value;
        wizard->panel->kinkAngle.Set(120);
        PressDialogButton(wizard->acceptButton);
    });
    application.RunCommand("CmdEdgeWizard");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Edge extraction");
    EXPECT_EQ(shownAngle, 140);
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.kinkAngle, 120.0);

    // Cancel leaves the core as it was.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<ExtractEdgesWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->panel->kinkAngle.Set(100);
        PressDialogButton(wizard->cancelButton);
    });
    application.RunCommand("CmdEdgeWizard");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.kinkAngle, 120.0);
}

TEST_F(ApplicationObject, NoCrackRegionsFollowEdgesWizardAndStoreTheTickedRegions)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const Zui::ZuiMenuItem* items = nullptr;
    for (const Zui::ZuiMenu* menu = Z3DMenuTable; menu->name; ++menu)
        if (std::string(menu->name) == "Advanced")
            items = menu->items;
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[0].label, "Edges Wizard...");
    EXPECT_STREQ(items[1].label, "No Crack Regions...");
    EXPECT_STREQ(items[1].status, "Mark no-crack regions.");
    EXPECT_FALSE(application.commands.Get("NoCrackRegionsTask")->IsEnabled());

    OpenTwoMaterialModel(core);
    EXPECT_TRUE(application.commands.Get("NoCrackRegionsTask")->IsEnabled());
    std::string title;
    ZTools::List<int> listed;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<NoCrackRegionWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        listed = wizard->panel->regionIds;
        wizard->panel->noCrackFlags.SetAt(1, true);
        PressDialogButton(wizard->acceptButton);
    });
    application.RunCommand("NoCrackRegionsTask");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "No Crack Regions");
    ASSERT_EQ(listed.Count(), 2);
    ASSERT_EQ(core.noCrackRegions.Count(), 1);
    EXPECT_EQ(core.noCrackRegions[0], listed[1]);
}

TEST_F(ApplicationObject, CrystalOrientationsOpenOverTheModelDisplayUntilDismissed)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    std::string title;
    bool hasView = false;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* frame = dynamic_cast<Z3DPopupFrame*>(modal);
        ASSERT_NE(frame, nullptr);
        title = frame->getTitle().text();
        hasView = dynamic_cast<CrystalOrient*>(frame->content->getFirst()) != nullptr;
        PressDialogButton(frame->dismissButton);
    });
    application.RunCommand("CmdCrystalOrient");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Crystal orientation");
    EXPECT_TRUE(hasView);
}
