#pragma once
// What the GUI framework calls of the 3-D view: the view subsystem's classes
// implement these (gui/view builds on gui/framework, never the reverse).
#include "base/Trivex.h"
#include "core/crop/Camera.h"
#include "core/crop/DisplayManager.h"

#include <fx.h>

namespace Z3DView {

class ViewController;

/// One axis clip plane: side non-zero keeps the points at or beyond the position.
struct ClipPlane {
    bool on = false;
    int side = 0;
    double position = 0.0;
};

/// Everything a 3-D view shows apart from the display's contents; copied by
/// value, so that a dialog's view can start where the main view stands.
struct ViewState {
    Camera current;
    Camera home;
    Camera saved;
    double rotateGain = 0.0;
    double panGain = 0.0;
    double zoomGain = 0.0;
    double spinGain = 0.0;
    bool markers = true;
    bool vectors = true;
    bool polygons = true;
    bool text = true;
    bool mesh = false;
    bool crackFronts = false;
    bool axes = true;
    bool differentFaceSides = false;
    ClipPlane clipPlanes[3];
    bool centred = false;
    ZTools::Trivex pickedCentre{0.0, 0.0, 0.0};
};

/// A drawing surface of the 3-D view.
class Canvas {
public:
    virtual ~Canvas() = default;
    /// Attaches the controller that receives the surface's events (not owned).
    virtual void SetController(ViewController* controller) = 0;
    /// Makes the surface's GL context current; whether it succeeded.
    virtual bool MakeCurrent() = 0;
    /// Releases the GL context; whether it succeeded.
    virtual bool MakeNonCurrent() = 0;
    virtual void SwapBuffers() = 0;
};

/// Draws a view into a canvas and turns its events into view changes.
class ViewController {
public:
    virtual ~ViewController() = default;
    /// The canvas's new size.
    virtual void SetWindowSize(int width, int height, Canvas* canvas) = 0;
    /// Draws the view into the canvas (a paint event).
    virtual void Redraw(Canvas* canvas, FX::FXSelector message, void* event) = 0;
    /// button: 1 left, 2 middle, 3 right, 0 none; state: the modifier state.
    virtual void MousePress(int button, unsigned state, int x, int y, Canvas* canvas) = 0;
    virtual void MouseRelease(int button, unsigned state, int x, int y, Canvas* canvas) = 0;
    /// buttons: bits 1 left, 2 middle, 4 right, plus 8 for a wheel step (then
    /// dx = dy = +9 or -9); dy counts upwards.
    virtual void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy, Canvas* canvas) = 0;
    virtual void KeyPress(int keyCode, unsigned state, Canvas* canvas) = 0;
    /// Applies a whole view state (cameras, switches, clip planes) and draws.
    virtual void SetViewState(const ViewState& state) = 0;
    /// The view state as it stands.
    virtual ViewState GetViewState() const = 0;
    /// Shows the display (not owned) in the view; draws when redraw is set.
    virtual void AttachDisplay(DisplayManager* display, bool redraw) = 0;

    // The camera operations. A controller that keeps nothing but its view
    // state gets them through the state; the 3-D side panel and the 2-D
    // controller implement them on their display.

    /// Shows the camera at once.
    virtual void SetCamera(const Camera& camera)
    {
        ViewState state = GetViewState();
        state.current = camera;
        SetViewState(state);
    }
    /// Makes the camera the view's home (reset) camera.
    virtual void SaveCamera(const Camera& camera)
    {
        ViewState state = GetViewState();
        state.home = camera;
        SetViewState(state);
    }
    /// The camera the view shows.
    virtual Camera GetCamera() const { return GetViewState().current; }
    /// Perspective projection; nothing when it is already on.
    virtual void SetPerspective()
    {
        Camera camera = GetCamera();
        if (!camera.perspective) {
            camera.perspective = true;
            SetCamera(camera);
        }
    }
    /// Parallel projection; nothing when it is already on.
    virtual void SetOrthographic()
    {
        Camera camera = GetCamera();
        if (camera.perspective) {
            camera.perspective = false;
            SetCamera(camera);
        }
    }
    /// One of the standard directions (0 left, 1 right, 2 top, 3 bottom,
    /// 4 front, 5 back, 6 and 7 isometric); a view without directions ignores it.
    virtual void SetStandardView(int /*kind*/) {}
};

} // namespace Z3DView
