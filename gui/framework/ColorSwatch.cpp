/*
 * Paints the swatch and lets a click replace its colour through a modal dialog. Only an accepted
 * dialog tells the target; SetColor changes the colour silently.
 */
#include "gui/framework/ColorSwatch.h"

using namespace FX;

FXDEFMAP(Z3DColorSwatch) Z3DColorSwatchMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DColorSwatch::onPaint),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DColorSwatch::onLeftBtnPress),
};
FXIMPLEMENT(Z3DColorSwatch, FXCanvas, Z3DColorSwatchMap, ARRAYNUMBER(Z3DColorSwatchMap))

Z3DColorSwatch::Z3DColorSwatch(FXComposite* parent, FXObject* target, FXColor color, FXint width, FXint height)
    : FXCanvas(parent, target, 0, 0, 0, 0, width, height), swatchWidth(width), swatchHeight(height), color(color),
      colorTarget(target)
{
}

void Z3DColorSwatch::SetColor(FXColor newColor)
{
    color = newColor;
    // Before create there is no window to repaint; the first paint then uses the stored colour.
    if (id()) {
        update();
        repaint();
    }
}

long Z3DColorSwatch::onPaint(FXObject*, FXSelector, void* data)
{
    FXDCWindow dc(this, static_cast<FXEvent*>(data));
    dc.setForeground(color);
    dc.fillRectangle(0, 0, swatchWidth, swatchHeight);
    dc.setForeground(FXRGB(0, 0, 0));
    // The outline reaches one pixel past the given extent, hence the minus 1: a width of 20 draws
    // columns 0 to 19.
    dc.drawRectangle(0, 0, swatchWidth - 1, swatchHeight - 1);
    return 1;
}

long Z3DColorSwatch::onLeftBtnPress(FXObject*, FXSelector, void*)
{
    FXColorDialog dialog(this, "New Color");
    dialog.setRGBA(color);
    if (dialog.execute(PLACEMENT_CURSOR)) {
        color = dialog.getRGBA();
        if (colorTarget)
            colorTarget->handle(this, FXSEL(SEL_CHANGED, 0), &color);
    }
    return 1;
}
