/*
 * Places an inner 3-D canvas in a packer, draws square handles outside its edges and turns mouse
 * drags on them into callbacks. A press picks a handle and grabs the mouse, motion goes through
 * DragTo, which checks the new place, stores it, tells dragHandler and asks for a repaint, and the
 * release ends the drag. The stored positions are the top or left edges of the 9-pixel squares,
 * while setters and callbacks use centres, 4 pixels further in.
 */
#include "gui/view/AdjCanvas.h"

using namespace FX;

FXDEFMAP(Z3DAdjCanvas) Z3DAdjCanvasMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DAdjCanvas::onPaint),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DAdjCanvas::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Z3DAdjCanvas::onLeftBtnRelease),
    FXMAPFUNC(SEL_MOTION, 0, Z3DAdjCanvas::onMotion),
};
FXIMPLEMENT(Z3DAdjCanvas, FXPacker, Z3DAdjCanvasMap, ARRAYNUMBER(Z3DAdjCanvasMap))

Z3DAdjCanvas::Z3DAdjCanvas(FXComposite* parent, Z3DView::DisplayManager& display,
                           Z3DView::ViewController& controller, FXObject* target, FXSelector message, int handles,
                           int width, int height)
    : FXPacker(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), display(&display), controller(&controller),
      handles(handles), canvasWidth(width), canvasHeight(height)
{
    // The canvas is a child window of this packer, so FOX deletes it together with the packer.
    canvas = new Z3DCanvas(this, getApp(), target, message, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, width, height);
    canvas->SetController(&controller);
    display.SetCanvas(canvas);
    // A FOX window gets no mouse events until it is enabled, and the handles live on them.
    enable();
}

FXint Z3DAdjCanvas::getDefaultWidth()
{
    return canvasWidth + ((handles & ADJ_SIDE) ? HandleSize + Gap : 0);
}

FXint Z3DAdjCanvas::getDefaultHeight()
{
    return canvasHeight + ((handles & (ADJ_LEFT | ADJ_MIDDLE | ADJ_RIGHT)) ? HandleSize + Gap : 0);
}

// Besides placing the canvas this resets the handles without telling dragHandler, so positions set
// earlier are lost on a relayout. For a canvas 200 wide, left becomes 0, middle 96 and right 191.
void Z3DAdjCanvas::layout()
{
    canvas->position(0, 0, canvasWidth, canvasHeight);
    canvas->layout();
    left = 0;
    middle = canvasWidth / 2 - 4;
    right = canvasWidth - HandleSize;
    side = canvasHeight / 2 - 4;
    strip = canvasHeight + Gap;
    // FOX keeps a window marked for layout until layout() itself clears this flag.
    flags &= ~FLAG_DIRTY;
}

// Moves the handle without calling dragHandler, so a callback may use it and not start a loop.
void Z3DAdjCanvas::SetMiddleHandle(int x)
{
    if (!(handles & ADJ_MIDDLE))
        return;
    middle = x - 4;
    update();
}

void Z3DAdjCanvas::SetLeftRightHandles(int xLeft, int xRight)
{
    left = xLeft - 4;
    right = xRight - 4;
    update();
}

void Z3DAdjCanvas::SetSideHandle(int y)
{
    if (!(handles & ADJ_SIDE))
        return;
    // Turns a centre counted up from the bottom into a top edge counted down: with height 100, y
    // 20 gives 76, whose centre is row 80. DragTo applies the same formula to get back to 20.
    side = canvasHeight - 4 - y;
    update();
}

void Z3DAdjCanvas::DrawHandle(FXDCWindow& dc, int x, int y)
{
    const FXColor body = FXRGB(200, 0, 0);
    dc.setForeground(FXRGB(0, 0, 0));
    // An outline reaches one pixel beyond the width and height given, hence the minus 1 for a
    // 9-pixel square. The fill below covers exactly its size, 5 by 5.
    dc.drawRectangle(x, y, HandleSize - 1, HandleSize - 1);
    dc.setForeground(makeHiliteColor(body));
    dc.drawLine(x + 1, y + 1, x + HandleSize - 2, y + 1);
    dc.drawLine(x + 1, y + 1, x + 1, y + HandleSize - 2);
    dc.setForeground(makeShadowColor(body));
    dc.drawLine(x + 1, y + HandleSize - 2, x + HandleSize - 2, y + HandleSize - 2);
    dc.drawLine(x + HandleSize - 2, y + 1, x + HandleSize - 2, y + HandleSize - 2);
    dc.setForeground(body);
    dc.fillRectangle(x + 2, y + 2, HandleSize - 4, HandleSize - 4);
}

long Z3DAdjCanvas::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXPacker::onPaint(sender, selector, data);
    FXDCWindow dc(this, static_cast<FXEvent*>(data));
    if (handles & ADJ_LEFT)
        DrawHandle(dc, left, strip);
    if (handles & ADJ_MIDDLE)
        DrawHandle(dc, middle, strip);
    if (handles & ADJ_RIGHT)
        DrawHandle(dc, right, strip);
    if (handles & ADJ_SIDE)
        DrawHandle(dc, canvasWidth + Gap, side);
    return 1;
}

long Z3DAdjCanvas::onLeftBtnPress(FXObject*, FXSelector, void* data)
{
    const auto* event = static_cast<const FXEvent*>(data);
    const int x = event->win_x;
    const int y = event->win_y;
    auto inColumn = [x](int edge) { return x >= edge && x < edge + HandleSize; };
    if ((handles & ADJ_LEFT) && inColumn(left)) {
        dragged = ADJ_LEFT;
        // Keeps the distance from the handle's edge to the pointer, 0 to 8, so that the handle
        // does not jump when the drag starts.
        grabOffset = x - left;
    } else if ((handles & ADJ_RIGHT) && inColumn(right)) {
        dragged = ADJ_RIGHT;
        grabOffset = x - right;
    } else if ((handles & ADJ_MIDDLE) && inColumn(middle)) {
        dragged = ADJ_MIDDLE;
        grabOffset = x - middle;
    } else if ((handles & ADJ_SIDE) && y >= side && y < side + HandleSize) {
        dragged = ADJ_SIDE;
        grabOffset = y - side;
    } else {
        return 1;
    }
    // With the mouse grabbed, motion and release still arrive here when the pointer leaves the
    // window.
    grab();
    return 1;
}

long Z3DAdjCanvas::onLeftBtnRelease(FXObject*, FXSelector, void*)
{
    if (dragged)
        ungrab();
    dragged = 0;
    return 1;
}

long Z3DAdjCanvas::onMotion(FXObject*, FXSelector, void* data)
{
    if (dragged) {
        const auto* event = static_cast<const FXEvent*>(data);
        DragTo(event->win_x, event->win_y);
    }
    return 1;
}

// A move past a limit is dropped, not clamped: the handle stays where it was, with no callback and
// no repaint. A move to the same edge is dropped too, so the handler hears only of real changes.
void Z3DAdjCanvas::DragTo(int x, int y)
{
    const bool hasLeft = handles & ADJ_LEFT;
    const bool hasMiddle = handles & ADJ_MIDDLE;
    const bool hasRight = handles & ADJ_RIGHT;
    const int W = canvasWidth;
    switch (dragged) {
    case ADJ_LEFT: {
        const int edge = x - grabOffset;
        // The nearest handle present sets the limit. With middle at 96 the last accepted edge is
        // 86, which fills pixels 86 to 94 and leaves 95 free.
        const int limit = hasMiddle ? middle : hasRight ? right : W;
        // The left handle stays a pixel short of the next one.
        if (edge < 0 || edge + HandleSize >= limit || edge == left)
            return;
        // The new edge is stored before the callback, so the handler already sees the current
        // position in the canvas.
        left = edge;
        if (dragHandler)
            dragHandler->LeftHandleMoved(this, edge + 4);
        break;
    }
    case ADJ_RIGHT: {
        const int edge = x - grabOffset;
        // Unlike the left handle, this one may touch its neighbour: with middle at 96 the lowest
        // edge is 105.
        const int floor = hasMiddle ? middle + HandleSize : hasLeft ? left + HandleSize : 0;
        if (edge < floor || edge + HandleSize > W || edge == right)
            return;
        right = edge;
        if (dragHandler)
            dragHandler->RightHandleMoved(this, edge + 4);
        break;
    }
    case ADJ_MIDDLE: {
        const int edge = x - grabOffset;
        const int floor = hasLeft ? left + HandleSize : 0;
        const int limit = hasRight ? right : W;
        if (edge < floor || edge + HandleSize > limit || edge == middle)
            return;
        middle = edge;
        if (dragHandler)
            dragHandler->MiddleHandleMoved(this, edge + 4);
        break;
    }
    case ADJ_SIDE: {
        const int edge = y - grabOffset;
        if (edge < 0 || edge + HandleSize > canvasHeight || edge == side)
            return;
        side = edge;
        if (dragHandler)
            dragHandler->SideHandleMoved(this, canvasHeight - 4 - edge);
        break;
    }
    default:
        return;
    }
    update();
}
