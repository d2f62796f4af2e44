/*
 * Drives the crop panel inside a real test window and checks its widgets, its pick modes and the
 * crop display behind it. The fixture's Open builds a fresh display and panel, hands the model
 * over, and resets the panel's lists. The tests then set observable values or send command ids as
 * buttons do, and turn model points into canvas pixels for clicks. Answers to modal windows are
 * registered before the call that opens them, since that call does not return until the window is
 * closed. The last test needs no model and exercises two smaller widgets on their own.
 */
#include "gui/dialogs/modelfiles/CropPanel.h"

#include "gui/dialogs/modelfiles/CropModelDisp.h"
#include "gui/dialogs/modelfiles/CropParts.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/modelfiles/BrickBlock.h"

#include "femodel/FemModel.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

using namespace FX;
using namespace ZTools;

namespace {

/// The radio button of an int value's choice, searched under the window.
Z3DRadioButtonObs* RadioOf(FXWindow* window, const ObsValue<int>* value, int own)
{
    // Depth first through the child windows. Radios of one choice share the same value object, so
    // the address alone would match several and the own value has to agree too.
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* radio = dynamic_cast<Z3DRadioButtonObs*>(child); radio && radio->value == value && radio->ownValue == own)
            return radio;
        if (Z3DRadioButtonObs* found = RadioOf(child, value, own))
            return found;
    }
    return nullptr;
}

/// Two layers of 2 × 1 bricks: material 1 below, material 2 above when asked.
BrickBlock::Size TwoLayers(FemModel& model, bool twoMaterials)
{
    // With 1 the upper layer gets the second material. With 1 << 30, far beyond the two layers,
    // the block stays uniform, which is why the reset test finds the material choice disabled.
    const BrickBlock::Size size = BrickBlock::Make(model, 2, 1, 2, twoMaterials ? 1 : 1 << 30);
    // Both definitions are added in either case, so the material choice depends on what the
    // elements use and not on how many materials are defined.
    model.AddMatProps(1);
    model.AddMatProps(2);
    return size;
}

// The display belongs to the fixture, while the panel is a child of the test window and holds a
// plain pointer to that display. A test that calls Open a second time must delete the old panel
// first.
class CropPanelTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // looked up here before going on.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    void Open(const FemModel& model)
    {
        // This assignment destroys the display of an earlier Open.
        crop = std::make_unique<CropModelDisp>();
        panel = new CropPanel(window, Z3DView::ViewState(), nullptr, crop.get());
        panel->SetCanvasSize(400, 400);
        crop->SetModel(&model);
        Show(900, 620);
        // Has to follow SetModel, because whether there are reference elements depends on the
        // model.
        panel->ResetPanel(crop->HasReferenceElements());
        GuiTest::Settle();
    }
    /// A parallel view straight down the -z axis onto the model.
    void LookDown()
    {
        // The eye keeps its distance to the target and only its direction changes. With +y up and
        // no perspective, points that differ only in z fall on the same pixel, so a click can be
        // aimed by x and y alone.
        Z3DView::Camera camera = panel->viewPanel->GetCamera();
        const double distance = (camera.eye - camera.target).Length();
        camera.eye = camera.target + Trivex(0, 0, distance);
        camera.up = Trivex(0, 1, 0);
        camera.perspective = false;
        panel->viewPanel->SetCamera(camera);
        // Drawn at once, as the tests project points and click straight after this.
        panel->display->Draw();
    }
    void Command(int id) { panel->handle(panel, FXSEL(SEL_COMMAND, id), nullptr); }
    /// A left click on the canvas at a model point's pixel.
    void ClickAt(const Trivex& point)
    {
        const Z3DView::WindowPoint pixel = panel->display->Project(point);
        GuiTest::Click(panel->canvas, pixel.x, pixel.y);
    }
    void Drag(int x1, int y1, int x2, int y2)
    {
        // One press, one motion and one release. The motion event is built by hand and must carry
        // LEFTBUTTONMASK and the start position, as a real drag would.
        GuiTest::Press(panel->canvas, x1, y1);
        FXEvent event;
        event.type = SEL_MOTION;
        event.win_x = x2;
        event.win_y = y2;
        event.last_x = x1;
        event.last_y = y1;
        event.state = LEFTBUTTONMASK;
        panel->canvas->handle(panel->canvas, FXSEL(SEL_MOTION, 0), &event);
        GuiTest::Release(panel->canvas, x2, y2);
    }

    std::unique_ptr<CropModelDisp> crop;
    CropPanel* panel = nullptr;
};

TEST_F(CropPanelTest, ResetListsMaterialsAndGroupsAndCropNeedsAKeptElement)
{
    FemModel one;
    TwoLayers(one, false);
    Open(one);
    EXPECT_FALSE(RadioOf(panel, &panel->method, CropPanel::METHOD_MATERIAL)->isEnabled());
    EXPECT_FALSE(RadioOf(panel, &panel->method, CropPanel::METHOD_GROUP)->isEnabled());

    FemModel model;
    TwoLayers(model, true);
    // The expected list further down leaves out "fes_elems" and "section_elset_2", has
    // "all_elements" although it is not added here, and puts capitals before small letters.
    for (const char* name : {"base", "Local", "fes_elems", "section_elset_2"})
        model.ElemSet(name).AddMembers(List<int>{1}, false);
    // The old panel points to the display that the next Open replaces.
    delete panel;
    Open(model);
    EXPECT_TRUE(RadioOf(panel, &panel->method, CropPanel::METHOD_MATERIAL)->isEnabled());
    EXPECT_EQ(std::vector<int>(panel->materialIds.begin(), panel->materialIds.end()), (std::vector<int>{1, 2}));
    EXPECT_EQ(GuiTest::Texts(panel->groupNames), (std::vector<std::string>{"Local", "all_elements", "base"}));

    // The checked groups come back whatever the method.
    panel->groupChecks.SetAt(2, true);
    bool hasMaterials = false, hasGroups = false;
    // Starts with an entry so that the empty result proves the list is cleared. hasMaterials is
    // still true then: it tells that there is a choice of materials, not that one is checked.
    List<int> materials{7};
    List<String> groups;
    panel->GetSelections(hasMaterials, materials, hasGroups, groups);
    EXPECT_TRUE(hasMaterials);
    EXPECT_EQ(materials.Count(), 0);
    EXPECT_TRUE(hasGroups);
    EXPECT_EQ(GuiTest::Texts(groups), std::vector<std::string>{"base"});

    // A plane that keeps nothing greys "Crop"; one that keeps elements does not.
    panel->planeAxis.Set(2);
    // The block reaches from z = 0 to z = 2. At -1 nothing lies on the kept side; at 1.5 the whole
    // lower layer does.
    panel->planeOffset.Set(-1.0);
    EXPECT_FALSE(panel->cropButton->isEnabled());
    panel->planeOffset.Set(1.5);
    EXPECT_TRUE(panel->cropButton->isEnabled());
    // So far there have only been previews, and these leave nothing to undo.
    EXPECT_FALSE(panel->undoButton->isEnabled());

    // A cancelled material dialog puts the checks back.
    panel->method.Set(CropPanel::METHOD_MATERIAL);
    // The preview follows the checks while the dialog is still open: material 1 alone gives the
    // two lower bricks.
    GuiTest::AnswerModal([this](FXWindow* modal) {
        panel->materialChecks.SetAt(0, true);
        EXPECT_EQ(crop->PreviewCount(), 2);
        AnalysisTesting::Cancel(modal);
    });
    Command(CropPanel::ID_MATERIAL_SELECT);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(panel->materialChecks[0]);
}

TEST_F(CropPanelTest, ANormalPlaneCropsToTheLowerLayerAndAPickSetsTheOffset)
{
    FemModel model;
    const BrickBlock::Size size = TwoLayers(model, false);
    Open(model);
    panel->method.Set(CropPanel::METHOD_NORMAL_PLANE);
    panel->retainRule.Set(1);
    panel->normalX.Set(0.0);
    // The normal is entered with z = 2, not as a unit vector.
    panel->normalZ.Set(2.0);
    panel->normalOffset.Set(1.0);
    Command(CropPanel::ID_CROP);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(crop->IsRetained(size.Elem(i, 0, 0)));
        EXPECT_FALSE(crop->IsRetained(size.Elem(i, 0, 1)));
    }
    EXPECT_EQ(crop->History().Count(), 1);
    EXPECT_TRUE(panel->undoButton->isEnabled());

    // "ZX" takes the picked point's y.
    panel->method.Set(CropPanel::METHOD_PRINCIPAL_PLANE);
    panel->planeAxis.Set(1);
    LookDown();
    Command(CropPanel::ID_PLANE_PICK);
    EXPECT_EQ(panel->pickMode, CropPanel::PICK_PLANE_OFFSET);
    // The three coordinates all differ, so an offset of 0.75 can only be y. The upper layer is
    // gone by now and z = 1 is the top of what is left. The tolerance allows for the click landing
    // on a whole pixel.
    ClickAt(Trivex(0.5, 0.75, 1.0));
    EXPECT_EQ(panel->pickMode, CropPanel::PICK_NONE);
    EXPECT_NEAR(panel->planeOffset.value, 0.75, 0.02);
}

TEST_F(CropPanelTest, ElementByElementDropsThePickedElement)
{
    FemModel model;
    const BrickBlock::Size size = BrickBlock::Make(model, 3, 3, 1);
    Open(model);
    LookDown();
    panel->method.Set(CropPanel::METHOD_ELEMENTS);
    Command(CropPanel::ID_ELEM_SELECT);
    EXPECT_EQ(panel->pickMode, CropPanel::PICK_ELEM_SELECT);
    // The middle of brick (1, 1), which spans 1 to 2 in x and y.
    ClickAt(Trivex(1.5, 1.5, 1.0));
    ASSERT_NE(panel->ebeCropper, nullptr);
    EXPECT_TRUE(panel->ebeCropper->elements.Contains(size.Elem(1, 1, 0)));
    EXPECT_EQ(panel->ebeCropper->elements.Count(), 1);
    Command(CropPanel::ID_CROP);
    EXPECT_FALSE(crop->IsRetained(size.Elem(1, 1, 0)));
    EXPECT_TRUE(crop->IsRetained(size.Elem(0, 0, 0)));
    EXPECT_EQ(crop->History().Count(), 1);
    // The crop uses up the picked set, but the pick mode stays on until the button is pressed
    // again.
    EXPECT_EQ(panel->ebeCropper, nullptr);
    // Pressing the active button again leaves the mode.
    Command(CropPanel::ID_ELEM_SELECT);
    EXPECT_EQ(panel->pickMode, CropPanel::PICK_NONE);
}

TEST_F(CropPanelTest, ARubberBandGivesOutwardSidesAndAsksBeforeAnUncroppedAccept)
{
    FemModel model;
    BrickBlock::Make(model, 3, 3, 1);
    Open(model);
    LookDown();
    panel->method.Set(CropPanel::METHOD_RUBBER_BAND);
    Command(CropPanel::ID_DEFINE);
    EXPECT_EQ(panel->pickMode, CropPanel::PICK_SHAPE_START);
    Drag(10, 10, 50, 40);
    EXPECT_EQ(panel->pickMode, CropPanel::PICK_NONE);
    ASSERT_TRUE(panel->boxDefined);
    // Top, right, bottom, left as seen from above. Pixel y grows downwards while model y grows
    // upwards, so the upper edge of the band must give +y.
    const Trivex expected[4] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR((panel->boxNormals[k] - expected[k]).Length(), 0.0, 1e-6) << "side " << k;

    std::string caption;
    GuiTest::AnswerModal([&caption](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(modal, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_NO), nullptr);
    });
    // A box that is drawn but not yet cropped makes the panel ask first, and "No" keeps it from
    // accepting. After the crop below the box is no longer pending.
    EXPECT_FALSE(panel->CanAccept());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Select Box Active");
    Command(CropPanel::ID_CROP);
    EXPECT_TRUE(panel->CanAccept());
}

TEST_F(CropPanelTest, TheReferencePointMovesTheViewCentreAndAnUnknownNodeIsRefused)
{
    FemModel model;
    BrickBlock::Make(model, 2, 2, 2);
    Open(model);
    const Z3DView::Camera before = panel->viewPanel->GetCamera();
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* points = AnalysisTesting::PanelOf<RefPointPanel>(modal);
        ASSERT_NE(points, nullptr);
        points->x.Set(1.0);
        points->y.Set(2.0);
        points->z.Set(3.0);
        AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
    });
    Command(CropPanel::ID_REFERENCE_POINT);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    const Z3DView::Camera after = panel->viewPanel->GetCamera();
    EXPECT_NEAR((after.target - Trivex(1, 2, 3)).Length(), 0.0, 1e-12);
    // Eye and target move by the same vector, so the direction and distance of the view stay as
    // they were.
    EXPECT_NEAR(((after.eye - before.eye) - (Trivex(1, 2, 3) - before.target)).Length(), 0.0, 1e-9);
    const DisplayObject::Group* ref = dynamic_cast<DisplayObject*>(panel->display)->FindGroup("ref");
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(ref->fixed && ref->fixed->Count() == 1);

    std::string message;
    GuiTest::AnswerModal([&message](FXWindow* modal) {
        auto* points = AnalysisTesting::PanelOf<RefPointPanel>(modal);
        ASSERT_NE(points, nullptr);
        // The dialog opens again with the coordinates accepted last time.
        EXPECT_EQ(points->x.value, 1.0);
        points->mode.Set(1);
        points->nodeId.Set(99);
        // Registered inside the outer answer because the error box comes up during the Accept call
        // below.
        GuiTest::AnswerModal([&message](FXWindow* error) {
            message = AnalysisTesting::LabelTexts(error);
            error->handle(error, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
        });
        AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
    });
    Command(CropPanel::ID_REFERENCE_POINT);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_NE(message.find("No node ID (99) found in model"), std::string::npos) << message;
    // The refused number is remembered for the next opening, but the mode and the point in force
    // do not change.
    EXPECT_EQ(panel->refPointNode, 99);
    EXPECT_EQ(panel->refPointMode, 0);
    EXPECT_NEAR((panel->refPoint - Trivex(1, 2, 3)).Length(), 0.0, 1e-12);
}

TEST_F(CropPanelTest, RangesOfTheFileTakeOnlyTheModelsElements)
{
    FemModel model;
    BrickBlock::Make(model, 3, 1, 1);
    Open(model);
    panel->method.Set(CropPanel::METHOD_FILE);
    // A single id is taken as it stands, so 900 goes in although the model lacks it. The range
    // adds just the model's three elements, 2 is then a duplicate, and the text line is skipped: 3
    // + 1 = 4 entries, of which three can be previewed.
    std::istringstream file("2\n900\n1-2000000000\nnot an id\n");
    panel->ReadFileElems(file, "retained.txt");
    EXPECT_EQ(panel->fileElems.Count(), 4);
    EXPECT_TRUE(panel->fileElems.Contains(900));
    EXPECT_EQ(crop->PreviewCount(), 3);
}

// Separate from the panel fixture because these widgets need neither a model nor the view makers.
class CropPartsGui : public GuiTest::GuiFixture {};

TEST_F(CropPartsGui, SwatchAndReferencePanelFollowTheirValues)
{
    ObsValue<bool> picked{false};
    auto* swatch = new Z3DFrameColorObs(&picked, window, FXRGB(255, 127, 0));
    EXPECT_EQ(swatch->getBackColor(), FXRGBA(255, 255, 255, 255));
    picked.Set(true);
    EXPECT_EQ(swatch->getBackColor(), FXRGB(255, 127, 0));
    delete swatch;

    auto* points = new RefPointPanel(window, nullptr);
    points->SetValues(0, 5, Trivex(1, 2, 3));
    points->mode.Set(1);
    int mode = -1, node = -1;
    // The nines show which outputs GetValues writes: with the node chosen it leaves the point
    // alone.
    Trivex point(9, 9, 9);
    points->GetValues(mode, node, point);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(node, 5);
    EXPECT_EQ(point.x, 9.0);
    // The typed coordinates stay while the node is chosen.
    EXPECT_EQ(points->x.value, 1.0);
    // The condition of each group follows the mode, so exactly one of the two holds.
    EXPECT_FALSE(points->coordGroup->AllTrue());
    EXPECT_TRUE(points->nodeGroup->AllTrue());
    delete points;
}

} // namespace
