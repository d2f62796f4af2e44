/*
 * Translates toolkit events into calls on the attached controller, handing it the canvas itself
 * each time so that it can draw on it. Button state goes through one of two small helpers, because
 * presses and releases use a button number while motion and wheel use a bit value. The size is
 * remembered in both layout and configure, and each reports it to the controller. Handlers return
 * 1 to mark the event as handled, except for the Escape key.
 */
#include "gui/framework/Canvas.h"

#include <fxkeys.h>

using namespace FX;

namespace {

// Press and release: the first held button of left, middle, right; else 0.
int PressedButton(FXuint state)
{
    if (state & LEFTBUTTONMASK)
        return 1;
    if (state & MIDDLEBUTTONMASK)
        return 2;
    if (state & RIGHTBUTTONMASK)
        return 3;
    return 0;
}

// Motion and wheel: bit 1 left, else 2 middle, else 4 right; 0 for none.
int ButtonBits(FXuint state)
{
    // Only one button is reported even when several are held: left and right together give 1, not
    // 5.
    if (state & LEFTBUTTONMASK)
        return 1;
    if (state & MIDDLEBUTTONMASK)
        return 2;
    if (state & RIGHTBUTTONMASK)
        return 4;
    return 0;
}

} // namespace

// The three buttons share one press and one release handler, which is why those handlers work out
// the button from the event state.
FXDEFMAP(Z3DCanvas) Z3DCanvasMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DCanvas::onPaint),
    FXMAPFUNC(SEL_CONFIGURE, 0, Z3DCanvas::onConfigure),
    FXMAPFUNC(SEL_KEYPRESS, 0, Z3DCanvas::onKeyPress),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DCanvas::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, Z3DCanvas::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, Z3DCanvas::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Z3DCanvas::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, Z3DCanvas::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, Z3DCanvas::onButtonRelease),
    FXMAPFUNC(SEL_MOTION, 0, Z3DCanvas::onMotion),
    FXMAPFUNC(SEL_MOUSEWHEEL, 0, Z3DCanvas::onMouseWheel),
};
FXIMPLEMENT(Z3DCanvas, FXGLCanvas, Z3DCanvasMap, ARRAYNUMBER(Z3DCanvasMap))

FXGLVisual* Z3DCanvas::SharedVisual(FXApp* app)
{
    // Lives as long as the program: every canvas uses it.
    static FXGLVisual* visual = new FXGLVisual(app, VISUAL_DOUBLEBUFFER);
    // The application passed on the first call is the one used; later calls get the same visual
    // whatever they pass.
    return visual;
}

// Inside the initializers width and height mean the parameters, so setting the first member does
// not affect the test for the second. The base class still receives the size as given.
Z3DCanvas::Z3DCanvas(FXComposite* parent, FXApp* app, FXObject* target, FXSelector message, FXuint options,
                     FXint width, FXint height)
    : FXGLCanvas(parent, SharedVisual(app), target, message, options, 0, 0, width, height),
      width(width == 1 || height == 1 ? 400 : width), height(width == 1 || height == 1 ? 400 : height)
{
}

void Z3DCanvas::create()
{
    FXGLCanvas::create();
    // If the context cannot be made current, the first swap is skipped.
    if (makeCurrent()) {
        swapBuffers();
        makeNonCurrent();
    }
}

void Z3DCanvas::layout()
{
    FXGLCanvas::layout();
    width = getWidth();
    height = getHeight();
    if (controller)
        controller->SetWindowSize(width, height, this);
}

long Z3DCanvas::onPaint(FXObject*, FXSelector selector, void* data)
{
    if (controller)
        controller->Redraw(this, selector, data);
    return 1;
}

long Z3DCanvas::onConfigure(FXObject* sender, FXSelector selector, void* data)
{
    FXGLCanvas::onConfigure(sender, selector, data);
    // Without a window or a GL context there is nothing to size yet, so the remembered size stays
    // as it was.
    if (!id() || !getContext())
        return 1;
    width = getWidth();
    height = getHeight();
    if (controller)
        controller->SetWindowSize(width, height, this);
    return 1;
}

long Z3DCanvas::onKeyPress(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    if (controller)
        controller->KeyPress(event->code, static_cast<unsigned>(event->state), this);
    // Escape stays the window's: a click into the view must not take away
    // the way to close the dialog around it.
    return event->code == KEY_Escape ? 0 : 1;
}

long Z3DCanvas::onButtonPress(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    if (controller) {
        controller->MousePress(PressedButton(static_cast<FXuint>(event->state)), static_cast<unsigned>(event->state),
                               event->win_x, event->win_y, this);
    }
    return 1;
}

long Z3DCanvas::onButtonRelease(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    if (controller) {
        controller->MouseRelease(PressedButton(static_cast<FXuint>(event->state)),
                                 static_cast<unsigned>(event->state), event->win_x, event->win_y, this);
    }
    return 1;
}

long Z3DCanvas::onMotion(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    const int buttons = ButtonBits(static_cast<FXuint>(event->state));
    // Motion with no button held is dropped, so the controller hears of drags only.
    if (controller && buttons) {
        // The y difference is taken the other way round because window y grows downwards: a drag
        // from (100, 100) to (110, 90) arrives as (10, 10).
        controller->MouseMotion(buttons, static_cast<unsigned>(event->state), event->win_x, event->win_y,
                                event->win_x - event->last_x, event->last_y - event->win_y, this);
    }
    return 1;
}

long Z3DCanvas::onMouseWheel(FXObject*, FXSelector, void* data)
{
    auto* event = static_cast<FXEvent*>(data);
    // Only the direction of the wheel counts: codes 120 and 240 both give 9.
    const int step = event->code > 0 ? 9 : -9;
    if (controller) {
        // The wheel shares MouseMotion with dragging and is told apart by the added 8: 8 with no
        // button, 9 with left, 10 with middle, 12 with right held.
        controller->MouseMotion(8 + ButtonBits(static_cast<FXuint>(event->state)),
                                static_cast<unsigned>(event->state), event->win_x, event->win_y, step, step, this);
    }
    return 1;
}
