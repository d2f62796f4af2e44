#pragma once
// The handlers a view controller passes its mouse and key events to. A
// controller keeps a stack of each kind and hands every event to the last
// handler only, so a dialog can take over a view's mouse by pushing its own.
namespace Z3DView {

class MouseHandler {
public:
    virtual ~MouseHandler() = default;
    /// button: 1 left, 2 middle, 3 right, 0 none; y grows downwards.
    virtual void MousePress(int button, unsigned state, int x, int y) = 0;
    /// buttons: 1 left, 2 middle, 4 right, plus 8 for a wheel step; dy counts upwards.
    virtual void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy) = 0;
    virtual void MouseRelease(int button, unsigned state, int x, int y) = 0;
};

/// A view that hands its mouse events to the last handler pushed: a dialog
/// takes the view's mouse over through it without knowing the view's class.
class MouseHandlerStack {
public:
    virtual ~MouseHandlerStack() = default;
    virtual void PushMouseHandler(MouseHandler* handler) = 0;
    virtual void PopMouseHandler() = 0;
};

class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual void KeyPress(int code, unsigned state) = 0;
    virtual void KeyRelease(int code, unsigned state) = 0;
};

/// The selector type a side panel sends its target after every pick of a
/// centre of rotation, with the new centre.
constexpr unsigned SEL_CENTER_PICKED = 82;

} // namespace Z3DView
