/*
 * Sends mouse events to a canvas steered by a Z3D2DViewController and checks the camera that
 * results. The fixture supplies a display with one line in the plane z = 0, and each test calls
 * Build itself, so it can choose settings or leave the display out first. Most expected numbers
 * follow from the eye distance that ResetView gives this drawing.
 */
#include "ViewPanelSupport.h"

#include "base/SettingsRegistry.h"
#include "gui/view/View2DController.h"

#include <gtest/gtest.h>

using namespace FX;

// Named, apart from the other tests of the library's unity build.
namespace PlanarViewTests {

using ViewTest::Move;
using ZTools::Trivex;

class PlanarView : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        display = std::make_unique<ViewTest::CountingDisplay>();
        // A drawing over x 0 to 10 and y 0 to 4.
        display->AddVector({0, 0, 0}, {10, 4, 0});
    }
    void TearDown() override
    {
        // The controller was given raw pointers to the canvas and the display, so it goes before
        // both.
        controller.reset();
        GuiFixture::TearDown();
        display.reset();
    }
    void Build(bool withDisplay = true)
    {
        // The fixed 256 by 192 size matters: the last test expects exactly these numbers from
        // ReadPixels.
        canvas = new Z3DCanvas(window, app, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 256, 192);
        controller = std::make_unique<Z3D2DViewController>(canvas, withDisplay ? display.get() : nullptr);
        Show();
        GuiTest::Settle();
    }
    Z3DCanvas* canvas = nullptr;
    std::unique_ptr<ViewTest::CountingDisplay> display;
    std::unique_ptr<Z3D2DViewController> controller;
};

TEST_F(PlanarView, ResetFitsTheDrawingWithAParallelCameraAndNoAxes)
{
    Build();
    EXPECT_FALSE(display->GetShowAxes());
    EXPECT_EQ(canvas->controller, controller.get());
    controller->ResetView();
    const Z3DView::Camera camera = controller->GetCamera();
    EXPECT_EQ(camera.target, Trivex(5, 2, 0));
    // At 0.32 of the eye distance, half the visible height is 17.1875 × 0.32 = 5.5, and half the
    // width is 5.5 × 256 / 192, about 7.33. The drawing's half extents of 5 and 2 fit inside. The
    // near and far planes lie 1 either side of z = 0.
    EXPECT_EQ(camera.eye, Trivex(5, 2, 17.1875));
    EXPECT_DOUBLE_EQ(camera.nearDistance, 16.1875);
    EXPECT_DOUBLE_EQ(camera.farDistance, 18.1875);
    EXPECT_FALSE(camera.perspective);
    EXPECT_EQ(camera.fieldOfView, 0.0);
    EXPECT_EQ(display->GetCamera().eye, camera.eye);

    // An empty drawing keeps the camera.
    display->SetGroupVisible(ZTools::String("default"), false);
    // The line was added without a PushGroup, so hiding "default" leaves nothing to fit.
    controller->ResetView();
    EXPECT_EQ(controller->GetCamera().eye, camera.eye);
}

TEST_F(PlanarView, PressesDoNothingAndTheMiddleDragPans)
{
    Build();
    controller->ResetView();
    const Z3DView::Camera fitted = controller->GetCamera();
    for (int button : {1, 2, 3})
        for (FXuint modifiers : {0u, FXuint(SHIFTMASK), FXuint(CONTROLMASK), FXuint(ALTMASK)}) {
            GuiTest::Press(canvas, 100, 100, button, modifiers);
            GuiTest::Release(canvas, 100, 100, button, modifiers);
        }
    EXPECT_EQ(controller->GetCamera().eye, fitted.eye);
    EXPECT_EQ(controller->GetCamera().target, fitted.target);

    // Each event pans by 0.005 of the eye distance, whatever its length.
    Move(canvas, 100, 100, 101, 100, MIDDLEBUTTONMASK);
    // The step is 0.005 × 17.1875 = 0.0859375. Dragging right lowers the target's x, so the
    // drawing moves with the pointer.
    EXPECT_DOUBLE_EQ(controller->GetCamera().target.x, 5.0 - 0.0859375);
    Move(canvas, 101, 100, 131, 100, MIDDLEBUTTONMASK);
    // This move is 30 pixels long, yet it adds just one more step of the same size.
    EXPECT_DOUBLE_EQ(controller->GetCamera().target.x, 5.0 - 2 * 0.0859375);
    EXPECT_DOUBLE_EQ(display->GetCamera().target.x, 5.0 - 2 * 0.0859375);
}

TEST_F(PlanarView, ZoomFollowsItsReverseSense)
{
    struct Row {
        const char* zoom;
        double factor;
    };
    // Unlike panning, zooming grows with the length of the drag: 10 pixels upwards change the
    // distance by 5 percent, from 17.1875 to 16.328125 with "4" and to 18.046875 with "132".
    for (const Row& row : {Row{"4", 1.0 - 0.005 * 10}, Row{"132", 1.0 + 0.005 * 10}}) {
        SCOPED_TRACE(row.zoom);
        ZTools::SettingsRegistry::Instance().WriteString("z3d_3d_view_func", "Zoom", row.zoom);
        // The old controller goes before the canvas it points to. Build then makes a new pair with
        // the row's setting already written.
        controller.reset();
        if (canvas)
            delete canvas;
        Build();
        controller->ResetView();
        const double before = (controller->GetCamera().eye - controller->GetCamera().target).Length();
        Move(canvas, 100, 100, 100, 90, RIGHTBUTTONMASK);
        const double after = (controller->GetCamera().eye - controller->GetCamera().target).Length();
        EXPECT_NEAR(after, before * row.factor, 1e-9);
    }
}

TEST_F(PlanarView, ADisplayAttachedLaterIsSizedButNotDrawn)
{
    Build(false);
    // With no display attached, resetting and panning must still get through without one.
    controller->ResetView();
    Move(canvas, 100, 100, 110, 100, MIDDLEBUTTONMASK);
    controller->AttachDisplay(display.get(), true);
    // Attaching alone draws nothing; the count rises only with the explicit Redraw below.
    EXPECT_EQ(display->draws, 0);
    controller->Redraw(canvas, 0, nullptr);
    EXPECT_EQ(display->draws, 1);
    Z3DView::PixelImage image;
    display->ReadPixels(image);
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 192);
}

} // namespace PlanarViewTests
