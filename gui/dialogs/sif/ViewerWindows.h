#pragma once
// The windows of the crack-front result viewers: each opener builds a
// top-level window, the viewer in it from its caller's data, and shows it.
#include "base/List.h"
#include "base/Trivex.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/ViewInterfaces.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class CrackGrowthData;
class FemModel;
class SifCompParams;
struct Units;
} // namespace ZTools

/// The SIF viewer in a window of its own that outlives the caller; closing
/// the window destroys it with the viewer, its copies and its callback.
Z3DTopLevel* OpenKsDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                          const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                          const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                          const Z3DView::DisplayManager& display,
                          std::unique_ptr<KsDialogWriteCallback> writeCallback, int front, bool energyTabs);

/// The SIF viewer in a modal window, without the energy release rate tabs;
/// returns when the user leaves the window, which goes with the viewer.
void ShowKsDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                  const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                  const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                  const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                  int front);

/// The energy release rate viewer of the last crack step in a window of its own.
Z3DTopLevel* OpenGsDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                          const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                          const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                          std::unique_ptr<GsDialogWriteCallback> writeCallback, int front);

/// The SIF viewer of every crack step of a front in a window of its own.
Z3DTopLevel* OpenKsAllDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                             const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                             const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                             const Z3DView::DisplayManager& display,
                             std::unique_ptr<KsDialogWriteCallback> writeCallback);

/// The J-by-element-rings viewer in a window of its own.
Z3DTopLevel* OpenEPJDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                           const Z3DView::DisplayManager& display,
                           std::unique_ptr<EPJDialogWriteCallback> writeCallback);

/// The contour integrals read from the solver's output in a window of their own.
Z3DTopLevel* OpenCIdataDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                              const ZTools::List<ZTools::Trivex>& points,
                              const ZTools::List<ZTools::List<double>>& ringValues,
                              const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                              const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display);

/// The crack opening displacement viewer of the last crack step in a window of its own.
Z3DTopLevel* OpenCODDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                           std::unique_ptr<CODDialogWriteCallback> writeCallback);

/// The electrostatic energy release rate viewer of the last crack step in a
/// window of its own.
Z3DTopLevel* OpenESERRDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                             const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                             const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                             std::unique_ptr<ESERRDialogWriteCallback> writeCallback);

/// The resolved maximum-shear-direction viewer in a window of its own; the
/// model must outlive the window.
Z3DTopLevel* OpenKsResolvedMaxDirDialog(FX::FXWindow* owner, const FX::FXString& title,
                                        const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
                                        const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams,
                                        const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                        const Z3DView::DisplayManager& display,
                                        std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback);

/// The resolved slip-system viewer in a window of its own; the model must
/// outlive the window.
Z3DTopLevel* OpenKsResolvedSlipSysDialog(FX::FXWindow* owner, const FX::FXString& title,
                                         const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
                                         const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams,
                                         const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                         const Z3DView::DisplayManager& display,
                                         std::unique_ptr<KsResolvedSlipSysDialogWriteCallback> writeCallback);

/// The resolved SIF path viewer in a window of its own; the model must
/// outlive the window.
Z3DTopLevel* OpenKsResolvedPathDialog(FX::FXWindow* owner, const FX::FXString& title,
                                      const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
                                      const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams,
                                      const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                      const Z3DView::DisplayManager& display,
                                      std::unique_ptr<KsResolvedPathWriteCallback> writeCallback);

/// The maximum resolved shear SIF path viewer in a window of its own; the
/// model must outlive the window.
Z3DTopLevel* OpenKsResolvedPathMaxDirDialog(FX::FXWindow* owner, const FX::FXString& title,
                                            const Z3DView::ViewState& viewState,
                                            const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                                            const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                            const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                                            std::unique_ptr<KsResolvedPathMaxDirWriteCallback> writeCallback);
