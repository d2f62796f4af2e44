/*
 * Both helpers only switch the cut group's visibility and then redraw; neither adds or removes
 * shapes.
 */
#include "core/crop/Cropper.h"

namespace ZCore {

void HideCut(Z3DView::DisplayManager& display)
{
    display.SetGroupVisible(kCutGroup, false);
    display.Draw();
}

void ShowCut(Z3DView::DisplayManager& display)
{
    display.SetGroupVisible(kCutGroup, true);
    display.Draw();
}

} // namespace ZCore
