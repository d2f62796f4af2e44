#include "gui/dialogs/sif/ViewerWindows.h"

#include "gui/dialogs/sif/CIdataDialog.h"
#include "gui/dialogs/sif/CODDialog.h"
#include "gui/dialogs/sif/EPJDialog.h"
#include "gui/dialogs/sif/ESERRDialog.h"
#include "gui/dialogs/sif/GsDialog.h"
#include "gui/dialogs/sif/KsAllDialog.h"
#include "gui/dialogs/sif/KsDialog.h"
#include "gui/dialogs/sif/KsResolvedMaxDirDialog.h"
#include "gui/dialogs/sif/KsResolvedPathDialog.h"
#include "gui/dialogs/sif/KsResolvedSlipSysDialog.h"

using namespace FX;

namespace {

Z3DTopLevel* NewViewerWindow(FXWindow* owner, const FXString& title)
{
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    return new Z3DTopLevel(app, title, DECOR_ALL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

Z3DTopLevel* ShowViewerWindow(Z3DTopLevel* window)
{
    window->create();
    window->show(PLACEMENT_SCREEN);
    return window;
}

constexpr FXuint kViewerLayout = LAYOUT_FILL_X | LAYOUT_FILL_Y;

} // namespace

Z3DTopLevel* OpenKsDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                          const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                          const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                          const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                          int front, bool energyTabs)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new KsDialog(window->content, window, viewState, data, sifParams, femUnits, displayUnits, display,
                 std::move(writeCallback), front, false, energyTabs, kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

void ShowKsDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                  const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                  const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                  const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                  int front)
{
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    Z3DModalTopLevel window(app, title, DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new KsDialog(window.content, &window, viewState, data, sifParams, femUnits, displayUnits, display,
                 std::move(writeCallback), front, true, false, kViewerLayout, 0, 0, 0, 0, 10, 10);
    window.execute(PLACEMENT_CURSOR);
}

Z3DTopLevel* OpenGsDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                          const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                          const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                          std::unique_ptr<GsDialogWriteCallback> writeCallback, int front)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new GsDialog(window->content, window, viewState, data, femUnits, displayUnits, display, std::move(writeCallback),
                 front, kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenKsAllDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                             const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                             const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                             const Z3DView::DisplayManager& display,
                             std::unique_ptr<KsDialogWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new KsAllDialog(window->content, window, viewState, data, sifParams, femUnits, displayUnits, display,
                    std::move(writeCallback), kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenEPJDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                           const Z3DView::DisplayManager& display,
                           std::unique_ptr<EPJDialogWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new EPJDialog(window->content, window, viewState, data, sifParams, femUnits, displayUnits, display,
                  std::move(writeCallback), 0, kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenCIdataDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                              const ZTools::List<ZTools::Trivex>& points,
                              const ZTools::List<ZTools::List<double>>& ringValues,
                              const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                              const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new CIdataDialog(window->content, window, viewState, points, ringValues, data, femUnits, displayUnits, display, 0,
                     kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenCODDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                           std::unique_ptr<CODDialogWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new CODDialog(window->content, window, viewState, data, femUnits, displayUnits, display, std::move(writeCallback),
                  0, kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenESERRDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                             const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                             const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                             std::unique_ptr<ESERRDialogWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new ESERRDialog(window->content, window, viewState, data, femUnits, displayUnits, display,
                    std::move(writeCallback), 0, kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenKsResolvedMaxDirDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                        const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                                        const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                        const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                                        std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new KsResolvedMaxDirDialog(window->content, window, viewState, data, model, sifParams, femUnits, displayUnits,
                               display, std::move(writeCallback), kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenKsResolvedSlipSysDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                         const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                                         const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                         const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                                         std::unique_ptr<KsResolvedSlipSysDialogWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new KsResolvedSlipSysDialog(window->content, window, viewState, data, model, sifParams, femUnits, displayUnits,
                                display, std::move(writeCallback), kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenKsResolvedPathDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                      const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                                      const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                      const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                                      std::unique_ptr<KsResolvedPathWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new KsResolvedPathDialog(window->content, window, viewState, data, model, sifParams, femUnits, displayUnits,
                             display, std::move(writeCallback), kViewerLayout, 0, 0, 0, 0, 10, 10);
    return ShowViewerWindow(window);
}

Z3DTopLevel* OpenKsResolvedPathMaxDirDialog(FXWindow* owner, const FXString& title,
                                            const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
                                            const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams,
                                            const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                            const Z3DView::DisplayManager& display,
                                            std::unique_ptr<KsResolvedPathMaxDirWriteCallback> writeCallback)
{
    Z3DTopLevel* window = NewViewerWindow(owner, title);
    new KsResolvedPathMaxDirDialog(window->content, window, viewState, data, model, sifParams, femUnits,
                                   displayUnits, display, std::move(writeCallback), kViewerLayout, 0, 0, 0, 0, 10,
                                   10);
    return ShowViewerWindow(window);
}
