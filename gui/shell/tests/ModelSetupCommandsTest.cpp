/*
 * Drives the commands that set up and show a model, from boundary conditions and edges to
 * tractions and flaws, against a real core holding a small two-brick model. A test puts the model
 * into the core, queues a handler for the modal dialog, and then runs the command by name or from
 * its menu. The handler must be queued first, because the command returns only after the dialog
 * has closed. Checks then read what accepting or cancelling left in the core. Response viewers are
 * not modal, so they are looked up among the root window's children and deleted by the test.
 */
#include "gui/shell/tests/ShellFixture.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"

#include "gui/dialogs/flaw/FlawWizard.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/MultipleCrackDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsChoices.h"
#include "gui/dialogs/model/CFTViewDialog.h"
#include "gui/dialogs/model/CrystalOrient.h"
#include "gui/dialogs/model/EdgesWizard.h"
#include "gui/dialogs/model/NoCrackRegions.h"
#include "gui/dialogs/model/RespViewDialog.h"
#include "gui/dialogs/model/CrackTractionPanel.h"
#include "gui/dialogs/model/TractionRecord.h"
#include "gui/dialogs/model/TractTypePanel.h"
#include "records/AnalysisMeta.h"
#include "records/CrackTraction.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/Wizard.h"
#include "gui/shell/MenuTable.h"
#include "gui/shell/ShellMenuCommands.h"
#include "topology/GeomRecon.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

/// The page dialog answered: its title kept, then Finish or Cancel pressed.
void AnswerPage(std::string& title, bool finish)
{
    // The title is captured by reference and filled in while the command runs, so the caller's
    // string has to live until then.
    GuiTest::AnswerModal([&title, finish](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        FXButton* button = finish ? page->nextButton : page->cancelButton;
        // Sends the message a click would send, to the button's own target, without depending on
        // where the button is on the screen.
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
    // The edit dialog gets Cancel, whereas the viewer above was closed with its Finish button.
    AnswerPage(title, false);
    application.commands.Get("CmdEditRetained")->Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Edit retained nodes");
    // Only the number of retained nodes is compared, not which nodes they are.
    EXPECT_EQ(core.RetainedNodes().Count(), before.Count());
}

namespace {

/// The shown "Response" windows and the viewer each holds.
template <class Viewer>
std::vector<std::pair<FXTopWindow*, Viewer*>> ResponseViewers(FXApp* app)
{
    // Several kinds of viewer share the title "Response", so the title alone does not tell them
    // apart; the cast of the content's first child to Viewer does. Hidden windows are passed over.
    // A caller deletes the returned top window when done, and its viewer goes with it as a child.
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
    // A second material on the second brick makes two regions out of the joined bricks, which the
    // region tests rely on.
    core.femModel->elems.Get(2).propId = 2;
    core.femModel->AddLoadStep();
    core.geomRecon = std::make_unique<ZTools::GeomRecon>();
    // Comes last, so the reconstruction is made from the mesh with both materials already
    // assigned.
    ZTools::ApplyGeomRecon(*core.femModel, *core.geomRecon, false, true);
}

// Goes straight to the button's target with the button's own selector, as a press would. The
// button must have a target.
void PressDialogButton(FXButton* button)
{
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

} // namespace

TEST_F(ApplicationObject, ViewResponseOpensTheViewerOverACopyOfTheModel)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    // The model is put into the core before the command runs, since the viewer takes its copy at
    // that moment.
    OpenTwoMaterialModel(core);
    application.commands.Get("CmdViewResponse")->Execute();
    auto viewers = ResponseViewers<RespViewDialog>(app);
    ASSERT_EQ(viewers.size(), 1U);
    RespViewDialog* viewer = viewers[0].second;
    EXPECT_TRUE(viewer->created);
    // Two bricks have 12 faces between them. The shared one counts once, which leaves 10 outer
    // faces and the one between the materials, 11 in all.
    EXPECT_EQ(viewer->surface->faces.Count(), 11);

    // Closing the model leaves the open viewer drawing the model it was given.
    core.femModel.reset();
    core.geomRecon.reset();
    // Switching the colours and the deformed shape makes the viewer work with its model again,
    // after the core's model has been destroyed. A viewer that only pointed to the core's model
    // would fail here.
    viewer->regionColors.Set(true);
    viewer->deformed.Set(true);
    EXPECT_EQ(viewer->NodeCoord(BrickModels::NodeId(2, 1, 1)), ZTools::Trivex(2, 1, 1));
    // The test ends the viewer itself; closing the model above did not.
    delete viewers[0].first;
}

// Results of the mesh before a remesh are not drawn on the model's mesh:
// the core's refusal is shown, and no viewer opens.
TEST_F(ApplicationObject, ViewResponseShowsTheRefusalOfResultsOfAnEarlierMesh)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    // Results have to exist for this case: the refusal is about results that belong to another
    // mesh, not about having none.
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.resultsOfEarlierMesh = true;   // as a failed meshing into the uncracked model leaves it
    std::string caption;
    std::vector<std::string> texts;
    // Queued before the command, which shows the refusal in a modal box and waits there.
    CancelNextBox(caption, texts);
    application.commands.Get("CmdViewResponse")->Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    const std::string refusal = "No results of the open model's mesh (the results held are of the mesh before the "
                                "last flaw insertion or growth step): run the analysis of the new mesh first";
    // Searched for as a part of each text, because the box may put other words around the core's
    // message.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& text) { return text.find(refusal) != std::string::npos; }))
        << testing::PrintToString(texts);
    EXPECT_TRUE(ResponseViewers<RespViewDialog>(app).empty());
}

TEST_F(ApplicationObject, TheTractionViewerOpensWithTheTractionsOfTheOutsideField)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    ZTools::ResidElemTract face;
    face.flag = true;
    // The corners run (0,0,0), (1,0,0), (1,1,0), (0,1,0) around a unit square. The vectors stored
    // with them are 0, 2, 4 and 6 along z, so the largest traction is 6.
    for (int k = 0; k < 4; ++k) {
        face.points.Append(ZTools::Trivex(k == 1 || k == 2 ? 1 : 0, k >= 2 ? 1 : 0, 0));
        face.extraPoints.Append(ZTools::Trivex(0, 0, 2.0 * k));
    }
    ZTools::SifCompParams::InitialField field;
    field.meshFile = ZTools::String("outside.inp");
    // The lookup by name returns the general command type. The cast reaches OpenViewer, so the
    // viewer can be tested without the file wizard that normally comes before it.
    auto& command = static_cast<CmdPlotCFTStressFile&>(*application.commands.Get("CmdPlotCFTStressFile"));
    EXPECT_TRUE(command.OpenViewer(ZTools::List<ZTools::ResidElemTract>{face}, field));
    auto viewers = ResponseViewers<CFTViewDialog>(app);
    ASSERT_EQ(viewers.size(), 1U);
    EXPECT_EQ(viewers[0].second->tractions.Count(), 1);
    EXPECT_STREQ(viewers[0].second->meshFile.CStr(), "outside.inp");
    // The range comes from the four vectors above, whose longest is (0,0,6).
    EXPECT_DOUBLE_EQ(viewers[0].second->rangeMax, 6.0);
    delete viewers[0].first;
}

TEST_F(ApplicationObject, EdgesWizardHandsTheAcceptedParametersToTheCore)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    // The fraction is there on purpose: the wizard holds whole degrees and cuts 140.7 down to 140,
    // where rounding would give 141.
    core.edgeExtractParams.kinkAngle = 140.7;

    std::string title;
    int shownAngle = 0;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<ExtractEdgesWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        shownAngle = wizard->panel->kinkAngle.value;
        wizard->panel->kinkAngle.Set(120);
        // The angle is set in the panel before accepting, as the core takes its value from there.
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
    // The cancelled 100 is dropped, and the 120 accepted in the first round is still in force.
    EXPECT_DOUBLE_EQ(core.edgeExtractParams.kinkAngle, 120.0);
}

TEST_F(ApplicationObject, NoCrackRegionsFollowEdgesWizardAndStoreTheTickedRegions)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    const Zui::ZuiMenuItem* items = nullptr;
    // The menu table ends with an entry whose name is null, so the loop needs no count. The items
    // stay null if there is no Advanced menu, which the assertion below catches before they are
    // read.
    for (const Zui::ZuiMenu* menu = Z3DMenuTable; menu->name; ++menu)
        if (std::string(menu->name) == "Advanced")
            items = menu->items;
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(items[0].label, "Edges Wizard...");
    EXPECT_STREQ(items[1].label, "No Crack Regions...");
    EXPECT_STREQ(items[1].status, "Mark no-crack regions.");
    // Checked while the core is still empty; the same command has to be enabled as soon as the
    // model is there.
    EXPECT_FALSE(application.commands.Get("NoCrackRegionsTask")->IsEnabled());

    OpenTwoMaterialModel(core);
    EXPECT_TRUE(application.commands.Get("NoCrackRegionsTask")->IsEnabled());
    std::string title;
    ZTools::List<int> listed;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<NoCrackRegionWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        // Keeps the region ids in the panel's order, so that the stored id can be compared after
        // the wizard is gone.
        listed = wizard->panel->regionIds;
        // The flags go by position and not by region id: index 1 ticks the second listed region.
        wizard->panel->noCrackFlags.SetAt(1, true);
        PressDialogButton(wizard->acceptButton);
    });
    application.RunCommand("NoCrackRegionsTask");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "No Crack Regions");
    ASSERT_EQ(listed.Count(), 2);
    ASSERT_EQ(core.noCrackRegions.Count(), 1);
    // The core stores ids, so the tick at position 1 has to arrive as listed[1] and not as the
    // number 1.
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
        // This dialog is a popup frame with a single dismiss button, not a wizard, so there is
        // nothing to accept and only its content is checked.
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

namespace {

/// Presses the page dialog's Next (Finish on a last page).
void PressNext(FXWindow* modal)
{
    // Works on any page of the dialog, since the same button serves as Next and as Finish.
    auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
    ASSERT_NE(page, nullptr);
    PressDialogButton(page->nextButton);
}

/// A unit brick of an outside ABAQUS analysis under a hydrostatic stress of
/// 50 in sub-step 0 and of 100 in sub-step 1, the final one, as its deck and
/// neutral results; the paths of both.
std::pair<std::string, std::string> OutsideHydrostaticField()
{
    const std::string deck = GuiTest::HomeDirectory() + "/outside.inp";
    const std::string results = GuiTest::HomeDirectory() + "/outside.dtp";
    // The temporary stream is closed at the end of this statement, and out when the function
    // returns, so both files are complete before the wizard reads them.
    std::ofstream(deck) << "*NODE\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                           "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                           "*ELEMENT, TYPE=C3D8\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
    std::ofstream out(results);
    out << "NUM STEP 1\nLOADSTEP 1\n";
    for (int substep : {0, 1}) {
        // Sub-step 0 gives 50 * 1 = 50 and sub-step 1 gives 50 * 2 = 100. Each node gets three
        // equal normal stresses and three zero shear stresses, so the traction has the same size
        // on a face of any direction.
        const int stress = 50 * (substep + 1);
        out << "SUBSTEP " << substep << "\nSTRESS\n";
        for (int node = 1; node <= 8; ++node)
            out << node << " " << stress << " " << stress << " " << stress << " 0 0 0\n";
    }
    return {deck, results};
}

} // namespace

TEST_F(ApplicationObject, PlotCftStressFileMenuItemShowsTheOutsideFieldsTractionsOnTheCrackFaces)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    ZTools::FemModel::CrackFace face;
    face.elemId = 1;
    face.localFace = 0;
    face.kind = ZTools::FemModel::CrackFace::MainFace;
    // Marks one face of element 1 as a crack face. The viewer then has exactly one traction to
    // show.
    core.femModel->crackFaces.Set(10, face);
    EXPECT_TRUE(application.commands.Get("CmdPlotCFTStressFile")->IsEnabled());
    const auto [deck, results] = OutsideHydrostaticField();

    std::string title;
    // The two paths are captured by copies with initialisers, because C++17 does not let a lambda
    // capture the names of a structured binding directly.
    GuiTest::AnswerModal([&, deck = deck, results = results](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        auto* wizard = static_cast<Z3DVsWizard*>(page->wizard);
        // The code and both paths have to be in the wizard's record before the button is pressed,
        // as finishing reads them from there. No sub-step is given, so the final one is used.
        wizard->SetInt(ZTools::String("analysis_code"), 4);
        TractionRecord::SetString(*wizard, ZTools::String("external_mesh_file"), ZTools::String(deck.c_str()));
        TractionRecord::SetString(*wizard, ZTools::String("external_stress_file"), ZTools::String(results.c_str()));
        PressNext(modal);
    });
    ChooseMenuItem(application, "Plot CFT Stress File...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "CFT stress file");
    auto viewers = ResponseViewers<CFTViewDialog>(app);
    ASSERT_EQ(viewers.size(), 1U);
    CFTViewDialog* viewer = viewers[0].second;
    ASSERT_EQ(viewer->tractions.Count(), 1);
    EXPECT_STREQ(viewer->stressFile.CStr(), results.c_str());
    EXPECT_EQ(viewer->analysisCode, 4);
    // Any face under a hydrostatic stress of 100 carries a traction of 100.
    EXPECT_NEAR(viewer->rangeMin, 100.0, 1e-9);
    EXPECT_NEAR(viewer->rangeMax, 100.0, 1e-9);
    // The core's settings stay as they were.
    EXPECT_FALSE(core.sifCompParams && core.sifCompParams->initStress.present);
    // Deleted so that the next search finds only the new viewer; one left open would make the
    // count 2.
    delete viewers[0].first;

    // A chosen sub-step is the one shown.
    GuiTest::AnswerModal([&, deck = deck, results = results](FXWindow* modal) {
        auto* wizard = dynamic_cast<Z3DWizardDBox*>(modal)->wizard;
        wizard->SetInt(ZTools::String("analysis_code"), 4);
        TractionRecord::SetString(*wizard, ZTools::String("external_mesh_file"), ZTools::String(deck.c_str()));
        TractionRecord::SetString(*wizard, ZTools::String("external_stress_file"), ZTools::String(results.c_str()));
        // Asks for the first sub-step by its number, 0, so zero has to count as a choice and not
        // as nothing chosen. The expected traction falls from 100 to 50.
        wizard->SetInt(ZTools::String("external_substep"), 0);
        PressNext(modal);
    });
    ChooseMenuItem(application, "Plot CFT Stress File...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    viewers = ResponseViewers<CFTViewDialog>(app);
    ASSERT_EQ(viewers.size(), 1U);
    EXPECT_NEAR(viewers[0].second->rangeMax, 50.0, 1e-9);
    delete viewers[0].first;

    // Cancelled: no window.
    GuiTest::AnswerModal([](FXWindow* modal) {
        // All wizard fields are left alone here: only the button is pressed, and no viewer may
        // appear.
        PressDialogButton(dynamic_cast<Z3DWizardDBox*>(modal)->cancelButton);
    });
    ChooseMenuItem(application, "Plot CFT Stress File...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(ResponseViewers<CFTViewDialog>(app).empty());
}

TEST_F(ApplicationObject, InitialFieldCommandsStartFromTheStoredFieldAndStoreTheFinishedOne)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
    // The strain field is filled in beforehand, while the stress field of the same record keeps
    // its initial state for the second half of the test.
    core.sifCompParams->initStrain.present = true;
    core.sifCompParams->initStrain.modelType = 2;
    core.sifCompParams->initStrain.meshFile = ZTools::String("strain.cdb");
    core.sifCompParams->initStrain.resultsFile = ZTools::String("strain.str");
    core.sifCompParams->initStrain.step = 3;

    std::string title;
    std::string shownMesh;
    int shownStep = 0;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        Z3DVsWizard& wizard = *page->wizard;
        shownMesh = wizard.GetString(ZTools::String("external_mesh_file")).CStr();
        shownStep = wizard.GetInt(ZTools::String("external_step"));
        // Only the scale is changed. The mesh file and the step are merely read, to show that the
        // wizard started from the stored field.
        wizard.SetDouble(ZTools::String("external_scale"), 0.5);
        PressNext(modal);
    });
    application.commands.Get("CmdInitStrainFile")->Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Initial strain file");
    EXPECT_EQ(shownMesh, "strain.cdb");
    EXPECT_EQ(shownStep, 3);
    EXPECT_TRUE(core.sifCompParams->initStrain.present);
    EXPECT_DOUBLE_EQ(core.sifCompParams->initStrain.scale, 0.5);
    // A value the test did not touch has to survive the way into the wizard and back, beside the
    // new scale of 0.5.
    EXPECT_STREQ(core.sifCompParams->initStrain.resultsFile.CStr(), "strain.str");

    // Cancelled: the stored stress field stays off.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* page = dynamic_cast<Z3DWizardDBox*>(modal);
        ASSERT_NE(page, nullptr);
        title = page->getTitle().text();
        PressDialogButton(page->cancelButton);
    });
    application.commands.Get("CmdInitStressFile")->Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Initial stress file");
    // Opening the stress wizard and cancelling it must not switch the field on, even though the
    // record for it already exists.
    EXPECT_FALSE(core.sifCompParams->initStress.present);
}

TEST_F(ApplicationObject, TractionMenuItemAddsThroughTheWizardAndACancelTakesTheAdditionsBack)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    // The analysis record is made here because the shared model helper sets up only the mesh and
    // its reconstruction.
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    core.analysisMeta->analysisType = 4;

    // Add a constant pressure (Type, then ConstP), then end the dialog as given.
    auto addOneThen = [&](bool accept, std::vector<std::string>& rows) {
        // The accept flag is captured by value and the rest by reference. The handler runs inside
        // ChooseMenuItem below, while all of those are still alive.
        GuiTest::AnswerModal([&, accept](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            auto* panel = dynamic_cast<CrackTractionPanel*>(box->Panel());
            ASSERT_NE(panel, nullptr);
            // The dialogs are nested, so the handlers are too: each is queued just before the
            // press that opens its dialog. The add button returns only after both wizard pages are
            // done.
            GuiTest::AnswerModal([](FXWindow* type) {
                GuiTest::AnswerModal([](FXWindow* pressure) {
                    dynamic_cast<Z3DWizardDBox*>(pressure)->wizard->SetDouble(ZTools::String("press_value"), 3.5);
                    PressNext(pressure);
                });
                PressNext(type);
            });
            PressDialogButton(panel->addButton);
            // Read after the wizard has closed and before the dialog ends, so the rows show the
            // list with the new traction in it, even when the dialog is about to be cancelled.
            rows.clear();
            for (int k = 0; k < panel->list->getNumItems(); ++k)
                rows.push_back(panel->list->getItemText(k).text());
            PressDialogButton(accept ? box->acceptButton : box->cancelButton);
        });
        ChooseMenuItem(application, "Crack Face Pressure/Traction...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
    };

    std::vector<std::string> rows;
    addOneThen(true, rows);
    ASSERT_EQ(core.crackTractions->tractions.Count(), 1);
    EXPECT_EQ(rows, std::vector<std::string>{"Traction 1: Constant_Pressure (  )"});
    // The list holds tractions by their general type. The row text above has already shown that
    // this one is a constant pressure, which makes the cast valid.
    const auto& kept = static_cast<const ZTools::ConstantCrackTraction&>(*core.crackTractions->tractions[0]);
    EXPECT_DOUBLE_EQ(kept.pressure, 3.5);

    addOneThen(false, rows);
    // Two rows were listed while the dialog was open, the kept traction and the new one; after the
    // cancel the core is back to one.
    EXPECT_EQ(rows.size(), 2U);
    EXPECT_EQ(core.crackTractions->tractions.Count(), 1);
}

TEST_F(ApplicationObject, TheFlawWizardOpensFromTheCracksMenuAndFinishGoesToTheCoresInsertion)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    // A separate copy of the uncracked mesh, so the node counts compared at the end would differ
    // if the failed insertion had changed the working model.
    core.origModel = std::make_unique<ZTools::FemModel>(*core.femModel);
    core.stateFlags |= ZCore::Z3DCore::MeshData;
    // The model was put into the core without a command, so the display has to be rebuilt by hand
    // before the wizard opens over it.
    application.RebuildDisplayResetView();

    std::string title, pages, caption, again;
    // The progress window holds the input while a stage is shown; the error
    // box comes after the core's attempt at meshing, and then the wizard
    // again for a second try, which is cancelled.
    std::function<void(FXWindow*)> answerError = [&](FXWindow* box) {
        // A progress window is not answered: the handler queues itself again and waits for the
        // next modal window. Being able to name itself is why it is a std::function, and it has to
        // outlive the whole menu command.
        if (dynamic_cast<Z3DStatusMessage*>(box)) {
            GuiTest::AnswerModal(answerError, 60000);
            return;
        }
        caption = static_cast<FXTopWindow*>(box)->getTitle().text();
        // Queued before the error box is closed, because closing the box is what brings the wizard
        // back.
        GuiTest::AnswerModal([&](FXWindow* reopened) {
            again = static_cast<FXTopWindow*>(reopened)->getTitle().text();
            reopened->handle(reopened, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
    };
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FlawWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        FlawWizardData& d = wizard->Record();
        // Goes one page on and notes where it arrived: the page name if it is FlawOrient, then a
        // full stop. Four calls give ".", ".", "FlawOrient." and ".", which join to
        // "..FlawOrient..".
        auto next = [&] {
            wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
            pages += std::string(wizard->panels.Get(ZTools::String("FlawOrient")).panel == wizard->path[-1].panel
                                     ? "FlawOrient"
                                     : "") + ".";
        };
        next();
        next();
        // The ellipse's two sizes are entered on the page reached by the second step, before the
        // third step moves on to the placement.
        d.e_a.Set(0.4);
        d.e_b.Set(0.2);
        next();
        next();
        // Has to be in place before Finish, since the insertion and its error box run inside that
        // call.
        GuiTest::AnswerModal(answerError, 60000);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "New Flaw Wizard...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Flaw insertion");
    // Kind, crack type, ellipse, placement, template.
    EXPECT_EQ(pages, "..FlawOrient..");
    // The wizard's first placement is on top of the model, which the core
    // finds not to meet the mesh: its error is shown and the model stays uncracked.
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_EQ(again, "Flaw insertion");
    // Neither the state bit nor the mesh may show a flaw after the failed attempt.
    EXPECT_EQ(core.stateFlags & ZCore::Z3DCore::InsertedFlaw, 0);
    EXPECT_EQ(core.femModel->nodes.Count(), core.origModel->nodes.Count());
}

TEST_F(ApplicationObject, SeveralFlawsOpenFromTheCracksMenuAndAnEmptyListCannotBeAccepted)
{
    Zorva3DObject& application = Build();
    application.mainWindow->create();
    OpenTwoMaterialModel(core);
    application.RebuildDisplayResetView();

    std::string title, listed;
    // Starts as true, so the final check fails if the handler did not run or stopped early.
    bool acceptEnabled = true;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* dialog = dynamic_cast<MultipleCrackDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->getTitle().text();
        // With no flaws defined the list still has one item, a placeholder text, so reading item 0
        // is valid here.
        listed = dialog->panel->list->getItemText(0).text();
        acceptEnabled = dialog->panel->IsComplete();
        // Left through Cancel, as a dialog with an empty list is not complete and cannot be
        // accepted.
        PressDialogButton(dialog->cancelButton);
    });
    ChooseMenuItem(application, "Multiple Flaw Insert...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Multiple crack definition");
    EXPECT_EQ(listed, "<none defined>");
    EXPECT_FALSE(acceptEnabled);
}
