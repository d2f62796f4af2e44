#pragma once
// A fixed-size 3-D canvas with up to four draggable square handles: left,
// middle and right slide in a strip under the canvas, the side handle in a
// strip right of it. The owner turns handle positions into camera values.
#include "core/crop/DisplayManager.h"
#include "gui/framework/Canvas.h"

#include <fx.h>

class Z3DAdjCanvas;

/// Told of every handle move: x is the handle's centre in canvas pixels, y
/// the side handle's centre counted upwards from the canvas bottom.
class Z3DAdjCanvasDragHandler {
public:
    virtual ~Z3DAdjCanvasDragHandler() = default;
    virtual void LeftHandleMoved(Z3DAdjCanvas* canvas, int x) = 0;
    virtual void RightHandleMoved(Z3DAdjCanvas* canvas, int x) = 0;
    virtual void MiddleHandleMoved(Z3DAdjCanvas* canvas, int x) = 0;
    virtual void SideHandleMoved(Z3DAdjCanvas* canvas, int y) = 0;
};

class Z3DAdjCanvas : public FX::FXPacker {
    FXDECLARE(Z3DAdjCanvas)
protected:
    Z3DAdjCanvas() = default;

public:
    static constexpr int ADJ_LEFT = 1;
    static constexpr int ADJ_MIDDLE = 2;
    static constexpr int ADJ_RIGHT = 4;
    static constexpr int ADJ_SIDE = 8;
    static constexpr int HandleSize = 9;
    static constexpr int Gap = 2;

    /// The display and the controller are not owned; target and message go
    /// to the inner canvas.
    Z3DAdjCanvas(FX::FXComposite* parent, Z3DView::DisplayManager& display, Z3DView::ViewController& controller,
                 FX::FXObject* target, FX::FXSelector message, int handles, int width, int height);

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    /// Puts every handle back at its default.
    void layout() override;

    void SetMiddleHandle(int x);
    void SetLeftRightHandles(int xLeft, int xRight);
    void SetSideHandle(int y);

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onLeftBtnRelease(FX::FXObject*, FX::FXSelector, void*);
    long onMotion(FX::FXObject*, FX::FXSelector, void*);

    Z3DView::DisplayManager* display = nullptr;
    Z3DView::ViewController* controller = nullptr;
    Z3DAdjCanvasDragHandler* dragHandler = nullptr;
    Z3DCanvas* canvas = nullptr;
    int handles = 0;
    /// Which handle is dragged: one of the ADJ_ bits, 0 for none.
    int dragged = 0;
    int left = 0;
    int middle = 0;
    int right = 0;
    int side = 0;
    int strip = 0;
    int grabOffset = 0;
    int canvasWidth = 0;
    int canvasHeight = 0;

private:
    void DrawHandle(FX::FXDCWindow& dc, int x, int y);
    void DragTo(int x, int y);
};
