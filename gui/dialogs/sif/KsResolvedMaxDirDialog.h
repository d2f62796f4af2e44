#pragma once
// The largest resolved shear SIF of each {111} plane of a cubic crystal
// along one crack front, the largest of the four and the angle of its plane:
// plots, a table and an export page that has the write callback write them.
#include "gui/dialogs/sif/KsResolvedDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

class KsResolvedMaxDirDialog : public KsResolvedSingleStepDialog {
    FXDECLARE(KsResolvedMaxDirDialog)
protected:
    KsResolvedMaxDirDialog() = default;

public:
    /// The model is the caller's and must outlive the viewer.
    KsResolvedMaxDirDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                           const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                           std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback,
                           FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                           FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsResolvedMaxDirDialog() override;

    void UpdatePlot() override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// The resolved write flags of the delimiter and the ticked checks.
    std::uint32_t ExportFlags() const;

    std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback;
    Z3DMXYPlot* allPlanesPlot = nullptr;
    Z3DMXYPlot* maximumPlot = nullptr;
    Z3DMXYPlot* alphaPlot = nullptr;
    /// The export checks in the order of the page.
    ExportCheck checks[14];

private:
    void RedrawPlot();
    void RedrawTable();
};
