#pragma once
// Two modal dialogs that set camera values on a side view of the scene: the
// near and far clipping distances, and a new centre of rotation.
#include "gui/framework/GlPanels.h"
#include "gui/view/AdjCanvas.h"
#include "gui/view/ViewHandlers.h"

#include <fx.h>

#include <memory>

namespace Z3DView {

/// The size of the dialogs' canvases for a view of the aspect (width / height).
void OverviewSize(double aspect, int& width, int& height);

/// A side view of a camera's view volume: depth 0 to depth from the eye runs
/// from the left to the right edge, the eye in the middle of the left edge.
struct SideView {
    Camera camera;
    /// Depth shown, eye to the sphere centre along the line of sight, and the
    /// volume's half-heights in pixels at the eye and at the right edge.
    double depth = 0.0;
    double toCentre = 0.0;
    double h0 = 0.0;
    double h1 = 0.0;
};

/// The side view of the camera over a canvas of width × height, for a scene
/// in a sphere about the centre; r is √3 times its radius.
SideView MakeSideView(const Camera& camera, const ZTools::Trivex& sphereCentre, double r, double width,
                      double height);

/// The controller part of the side-view dialogs: it keeps a copy of the
/// caller's view state and the scene's sphere and gives its canvases only
/// their size and paint; the mouse reaches them through their handles alone.
class SideViewController : public ViewController {
public:
    SideViewController() = default;
    SideViewController(const ViewState& state, const DisplayManager& display, double aspect);

    void MousePress(int, unsigned, int, int, Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, Canvas*) override {}
    void KeyPress(int, unsigned, Canvas*) override {}
    void SetViewState(const ViewState&) override {}
    ViewState GetViewState() const override { return state; }
    void AttachDisplay(DisplayManager*, bool) override {}
    Camera GetCamera() const override { return state.current; }

    /// The side view of the camera over the dialog's canvases.
    SideView SideOf(const Camera& camera) const;

    ViewState state;
    /// The canvases' size, and of the last side view its depth, the eye's
    /// distance to the sphere centre and the half-heights of its volume.
    double viewWidth = 0.0;
    double viewHeight = 0.0;
    double depth = 0.0;
    double toCentre = 0.0;
    double h0 = 0.0;
    double h1 = 0.0;
    ZTools::Trivex sphereCentre{0.0, 0.0, 0.0};
    /// √3 times the sphere's radius.
    double sphereR = 0.0;
};

} // namespace Z3DView

class Z3DClippingDialog : public FX::FXDialogBox,
                          public Z3DAdjCanvasDragHandler,
                          public Z3DView::SideViewController,
                          public Z3DView::MouseHandler {
    FXDECLARE(Z3DClippingDialog)
protected:
    Z3DClippingDialog() = default;

public:
    enum { ID_PREVIEW = 62, ID_OVERVIEW = 63 };

    Z3DClippingDialog(FX::FXWindow* owner, Z3DView::DisplayManager* display, const Z3DView::ViewState& state,
                      double aspect);
    ~Z3DClippingDialog() override;
    void create() override;

    /// The camera the preview shows: the caller's after an accepted run.
    Z3DView::Camera PreviewCamera() const;

    void LeftHandleMoved(Z3DAdjCanvas* canvas, int x) override;
    void RightHandleMoved(Z3DAdjCanvas* canvas, int x) override;
    void MiddleHandleMoved(Z3DAdjCanvas*, int) override {}
    void SideHandleMoved(Z3DAdjCanvas*, int) override {}

    void SetWindowSize(int width, int height, Z3DView::Canvas* canvas) override;
    void Redraw(Z3DView::Canvas* canvas, FX::FXSelector message, void* event) override;

    // The preview's mouse: the side panel's own handling, then the overview follows.
    using Z3DView::SideViewController::MousePress;
    using Z3DView::SideViewController::MouseMotion;
    using Z3DView::SideViewController::MouseRelease;
    void MousePress(int button, unsigned eventState, int x, int y) override;
    void MouseMotion(int buttons, unsigned eventState, int x, int y, int dx, int dy) override;
    void MouseRelease(int button, unsigned eventState, int x, int y) override;

    long onPreviewChanged(FX::FXObject*, FX::FXSelector, void*);

    /// Redraws the overview's near and far lines for the preview's camera.
    void UpdateOverview();

    Z3DView::Camera overviewCamera;
    std::unique_ptr<Z3DView::DisplayManager> overview;
    std::unique_ptr<Z3DView::DisplayManager> preview;
    Z3DAdjCanvas* overviewCanvas = nullptr;
    Z3DCanvas* previewCanvas = nullptr;
    /// The preview's side panel, made by the registered maker, and its own
    /// mouse handling, which the dialog passes the preview's events on to.
    Z3DViewPanelBase* panel = nullptr;
    Z3DView::MouseHandler* panelMouse = nullptr;
    FX::FXButton* acceptButton = nullptr;
};

class Z3DSetcenterDialog : public FX::FXDialogBox,
                           public Z3DAdjCanvasDragHandler,
                           public Z3DView::SideViewController,
                           public Z3DBaseMixin {
    FXDECLARE(Z3DSetcenterDialog)
protected:
    Z3DSetcenterDialog() = default;

public:
    enum { ID_MAIN_VIEW = 62, ID_SIDE_VIEW = 63 };

    Z3DSetcenterDialog(FX::FXWindow* owner, Z3DView::DisplayManager* display, const Z3DView::ViewState& state,
                       double aspect);
    ~Z3DSetcenterDialog() override;
    void create() override;

    /// The camera recentred on the marked point, which is also kept in `centre`.
    void ComputeCenter(Z3DView::Camera& camera);

    void LeftHandleMoved(Z3DAdjCanvas*, int) override {}
    void RightHandleMoved(Z3DAdjCanvas*, int) override {}
    void MiddleHandleMoved(Z3DAdjCanvas* canvas, int x) override;
    void SideHandleMoved(Z3DAdjCanvas* canvas, int y) override;

    void SetWindowSize(int width, int height, Z3DView::Canvas* canvas) override;
    void Redraw(Z3DView::Canvas* canvas, FX::FXSelector message, void* event) override;

    long onMainChanged(FX::FXObject*, FX::FXSelector, void*);

    void DrawCentreLine();
    void DrawCrosshair();
    void DrawRay();

    Z3DView::Camera sideCamera;
    std::unique_ptr<Z3DView::DisplayManager> sideView;
    std::unique_ptr<Z3DView::DisplayManager> mainView;
    Z3DAdjCanvas* sideCanvas = nullptr;
    Z3DAdjCanvas* mainCanvas = nullptr;
    FX::FXButton* acceptButton = nullptr;
    int crossX = 0;
    int crossY = 0;
    int centreLineX = 0;
    double centre[3] = {0.0, 0.0, 0.0};
};
