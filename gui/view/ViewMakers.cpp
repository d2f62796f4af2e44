/*
 * Hands the GUI framework two maker functions, so it can create displays and view panels without
 * naming their classes.
 */
#include "gui/view/ViewMakers.h"

#include "gui/framework/GlPanels.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

namespace {

std::unique_ptr<Z3DView::DisplayManager> MakeDisplay()
{
    return std::make_unique<DisplayObject>();
}

} // namespace

void RegisterViewMakers()
{
    SetDisplayObjectMaker(MakeDisplay);
    Z3DViewPanelBase::SetMaker(Z3DViewOptPanel::Make);
}
