#pragma once
// The controller of a view of flat geometry: a parallel camera down the z
// axis fitted to the drawing, moved by the pan, zoom and clip bindings of the
// 3-D views. It has no widgets and tells nobody of its camera steps.
#include "base/List.h"
#include "gui/framework/Canvas.h"
#include "gui/view/ViewBindings.h"
#include "gui/view/ViewHandlers.h"

class Z3D2DViewController : public Z3DView::ViewController, public Z3DView::MouseHandler {
public:
    /// Controls the canvas; neither it nor the display (may be null) is owned.
    Z3D2DViewController(Z3DCanvas* canvas, Z3DView::DisplayManager* display);
    ~Z3D2DViewController() override;

    /// Fits the camera to the drawing's bounding box and draws.
    void ResetView();

    // Z3DView::ViewController
    void AttachDisplay(Z3DView::DisplayManager* display, bool redraw) override;
    void SetCamera(const Z3DView::Camera& camera) override;
    void SaveCamera(const Z3DView::Camera&) override {}
    Z3DView::Camera GetCamera() const override { return state.current; }
    void SetViewState(const Z3DView::ViewState&) override {}
    Z3DView::ViewState GetViewState() const override { return state; }
    void SetPerspective() override {}
    void SetOrthographic() override {}
    void SetStandardView(int) override {}
    void SetWindowSize(int width, int height, Z3DView::Canvas* canvas) override;
    void Redraw(Z3DView::Canvas* canvas, FX::FXSelector message, void* event) override;
    void MousePress(int button, unsigned state, int x, int y, Z3DView::Canvas* canvas) override;
    void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy, Z3DView::Canvas* canvas) override;
    void MouseRelease(int button, unsigned state, int x, int y, Z3DView::Canvas* canvas) override;
    void KeyPress(int, unsigned, Z3DView::Canvas*) override {}

    // Its own mouse handler, entry 0 of the stack.
    void MousePress(int button, unsigned state, int x, int y) override;
    void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy) override;
    void MouseRelease(int, unsigned, int, int) override {}

    void PushMouseHandler(Z3DView::MouseHandler* handler) { mouseHandlers.Append(handler); }
    /// The controller's own handler stays.
    void PopMouseHandler();

    Z3DCanvas* canvas = nullptr;
    Z3DView::DisplayManager* display = nullptr;
    /// Only the current camera and the pan and zoom gains are used.
    Z3DView::ViewState state;
    /// The share of the eye-centre distance moved per unit of mouse amount.
    double pixelScale = 0.005;
    ZTools::List<Z3DView::MouseHandler*> mouseHandlers;
    Z3DView::ViewBindings bindings;
    Z3DView::BindingCache clickCache;
    Z3DView::BindingCache dragCache;

private:
    void ShowCamera();
};
