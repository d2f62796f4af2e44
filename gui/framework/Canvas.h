#pragma once
// GLEW must come before the toolkit's GL header.
#include <GL/glew.h>

#include "gui/framework/ViewInterfaces.h"

#include <fx.h>
#include <fx3d.h>

/// The OpenGL drawing surface of the 3-D views: forwards paint, resize, key
/// and mouse events to the attached view controller. Without a controller it
/// ignores events and only remembers its size. All canvases share one
/// double-buffered GL visual, made with the first canvas and never freed.
class Z3DCanvas : public FX::FXGLCanvas, public Z3DView::Canvas {
    FXDECLARE(Z3DCanvas)
protected:
    Z3DCanvas() = default;

public:
    /// The remembered (and default) size is (width, height), or 400 by 400
    /// when either given value is 1.
    Z3DCanvas(FX::FXComposite* parent, FX::FXApp* app, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
              FX::FXuint options = 0, FX::FXint width = 1, FX::FXint height = 1);

    FX::FXint getDefaultWidth() override { return width; }
    FX::FXint getDefaultHeight() override { return height; }
    /// Creates the window, then clears it once (current, swap, release).
    void create() override;
    /// The toolkit layout, then remembers the size and tells the controller.
    void layout() override;

    void SetController(Z3DView::ViewController* newController) override { controller = newController; }
    bool MakeCurrent() override { return makeCurrent(); }
    bool MakeNonCurrent() override { return makeNonCurrent(); }
    void SwapBuffers() override { swapBuffers(); }

    /// The one GL visual of the program, made for the application at first use.
    static FX::FXGLVisual* SharedVisual(FX::FXApp* app);

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onConfigure(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onKeyPress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onButtonPress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onButtonRelease(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onMotion(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onMouseWheel(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The attached controller (not owned), null until SetController.
    Z3DView::ViewController* controller = nullptr;
    /// The size last reported to the controller; also the default size.
    int width = 400;
    int height = 400;
};
