#include "gui/dialogs/sif/ViewerWindows.h"

#include "gui/dialogs/sif/KsDialog.h"

using namespace FX;

Z3DTopLevel* OpenKsDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                          const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                          const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                          const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                          int front, bool energyTabs)
{
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    auto* window = new Z3DTopLevel(app, title, DECOR_ALL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new KsDialog(window->content, window, viewState, data, sifParams, femUnits, displayUnits, display,
                 std::move(writeCallback), front, false, energyTabs, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10,
                 10);
    window->create();
    window->show(PLACEMENT_SCREEN);
    return window;
}
