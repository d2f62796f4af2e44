/*
 * Holds the camera of a flat view and redraws when the camera changes. Canvas events go to the
 * last entry of the handler stack; the controller is the bottom entry and turns drags into pan,
 * zoom or clip steps on state.current. ShowCamera then hands that camera to the display and draws.
 * Without a display the camera is still updated, but nothing is shown.
 */
#include "gui/view/View2DController.h"

#include "gui/view/CameraBuilders.h"

#include <cmath>

Z3D2DViewController::Z3D2DViewController(Z3DCanvas* canvas, Z3DView::DisplayManager* display)
    : canvas(canvas), display(display)
{
    if (display) {
        display->SetShowAxes(false);
        display->SetCanvas(canvas);
        if (canvas)
            display->SetWindowSize(canvas->width, canvas->height);
    }
    if (canvas)
        canvas->SetController(this);
    // The class reads the settings only here, so a later change to them does not reach a
    // controller that already exists.
    bindings = Z3DView::ReadPlanarBindings();
    // This entry keeps the stack from being empty, which the forwarding methods rely on when they
    // index Count() - 1.
    mouseHandlers.Append(this);
}

// The canvas may be gone already: its window usually goes before its owner's members.
Z3D2DViewController::~Z3D2DViewController() = default;

void Z3D2DViewController::ShowCamera()
{
    // AttachDisplay does not come through here, so a display attached later gets the camera with
    // the next SetCamera, ResetView or bound drag.
    if (!display)
        return;
    display->SetCamera(state.current);
    display->Draw();
}

void Z3D2DViewController::ResetView()
{
    if (!display)
        return;
    ZTools::Trivex minimum, maximum;
    // Only x and y decide whether there is something to fit, so a drawing with no depth passes. A
    // box with infinite or NaN sides fails the finite test and leaves the camera as it was; the
    // view is drawn either way.
    display->GetBoundingBox(minimum, maximum);
    // An empty drawing has an inverted box and nothing to fit.
    if (minimum.x <= maximum.x && minimum.y <= maximum.y && std::isfinite(maximum.x - minimum.x) &&
        std::isfinite(maximum.y - minimum.y))
        state.current = Z3DView::MakePlanarCamera(minimum, maximum);
    ShowCamera();
}

void Z3D2DViewController::AttachDisplay(Z3DView::DisplayManager* newDisplay, bool)
{
    display = newDisplay;
    // The canvas too, or a display attached later would never draw.
    if (display && canvas) {
        display->SetCanvas(canvas);
        display->SetWindowSize(canvas->width, canvas->height);
    }
}

void Z3D2DViewController::SetCamera(const Z3DView::Camera& camera)
{
    state.current = camera;
    ShowCamera();
}

void Z3D2DViewController::SetWindowSize(int width, int height, Z3DView::Canvas*)
{
    if (display)
        display->SetWindowSize(width, height);
}

void Z3D2DViewController::Redraw(Z3DView::Canvas*, FX::FXSelector, void*)
{
    if (display)
        display->Draw();
}

void Z3D2DViewController::MousePress(int button, unsigned eventState, int x, int y, Z3DView::Canvas*)
{
    // Only the topmost handler gets the event. With nothing pushed, that is this controller's own
    // overload without the canvas argument.
    mouseHandlers[mouseHandlers.Count() - 1]->MousePress(button, eventState, x, y);
}

void Z3D2DViewController::MouseMotion(int buttons, unsigned eventState, int x, int y, int dx, int dy,
                                      Z3DView::Canvas*)
{
    mouseHandlers[mouseHandlers.Count() - 1]->MouseMotion(buttons, eventState, x, y, dx, dy);
}

void Z3D2DViewController::MouseRelease(int button, unsigned eventState, int x, int y, Z3DView::Canvas*)
{
    mouseHandlers[mouseHandlers.Count() - 1]->MouseRelease(button, eventState, x, y);
}

void Z3D2DViewController::PopMouseHandler()
{
    if (mouseHandlers.Count() > 1)
        mouseHandlers.RemoveAt(mouseHandlers.Count() - 1);
}

void Z3D2DViewController::MousePress(int button, unsigned eventState, int, int)
{
    // The click table is empty: the lookup only keeps the cache honest.
    clickCache.Find(bindings.clicks, Z3DView::BindingCode(button, eventState));
}

void Z3D2DViewController::MouseMotion(int buttons, unsigned eventState, int, int, int dx, int dy)
{
    // The code joins buttons and modifiers: buttons 2 without a modifier gives 2, the default code
    // of Pan. An unbound code changes nothing and draws nothing.
    const Z3DView::ViewBinding* binding = dragCache.Find(bindings.drags, Z3DView::BindingCode(buttons, eventState));
    if (!binding)
        return;
    Z3DView::Camera& camera = state.current;
    // Zoom and the clip planes follow vertical motion alone; dx counts only for panning.
    const int amount = binding->reversed ? -dy : dy;
    const double zoomFactor = Z3DView::GainFactor(state.zoomGain);
    switch (binding->action) {
    case Z3DView::ViewAction::Pan:
        // PanCamera uses dx and dy for direction only, so the step per event does not grow with
        // the mouse's travel. At gain 0 and an eye-centre distance of 200 it is 1 * 200 * 0.005 =
        // 1.
        Z3DView::PanCamera(camera, dx, dy,
                           Z3DView::GainFactor(state.panGain) * (camera.target - camera.eye).Length() * pixelScale);
        break;
    case Z3DView::ViewAction::Zoom:
        // At gain 0 an amount of 10 asks for 10 * 0.005, or 5 percent of the eye-centre distance.
        Z3DView::ZoomCamera(camera, zoomFactor * amount, pixelScale);
        break;
    case Z3DView::ViewAction::FrontClip:
        Z3DView::FrontClipCamera(camera, zoomFactor * amount, pixelScale);
        break;
    case Z3DView::ViewAction::BackClip:
        Z3DView::BackClipCamera(camera, zoomFactor * amount, pixelScale);
        break;
    default:
        return;
    }
    ShowCamera();
}
