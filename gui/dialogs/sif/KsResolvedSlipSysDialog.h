#pragma once
// The SIFs of a cubic crystal resolved onto its slip systems along one crack
// front: resolved shear, resolved normal and their ratio for the three slip
// directions of a chosen {111} plane or the largest over all twelve systems;
// plots, a table and an export page that has the write callback write them.
#include "gui/dialogs/sif/KsResolvedDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

class KsResolvedSlipSysDialog : public KsResolvedSingleStepDialog {
    FXDECLARE(KsResolvedSlipSysDialog)
protected:
    KsResolvedSlipSysDialog() = default;

public:
    /// The model is the caller's and must outlive the viewer.
    KsResolvedSlipSysDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                            const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                            const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                            const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                            std::unique_ptr<KsResolvedSlipSysDialogWriteCallback> writeCallback,
                            FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                            FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsResolvedSlipSysDialog() override;

    void UpdatePlot() override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    std::uint32_t ExportFlags() const { return ResolvedExportFlags(checks, 13); }

    std::unique_ptr<KsResolvedSlipSysDialogWriteCallback> writeCallback;
    Z3DMXYPlot* krssPlot = nullptr;
    Z3DMXYPlot* krnsPlot = nullptr;
    Z3DMXYPlot* ratioPlot = nullptr;
    /// The export checks in the order of the page.
    ExportCheck checks[13];

private:
    /// Per point its position and the values of the plane's three directions
    /// (the largest of all twelve systems in x for the maximum).
    ZTools::List<ZTools::Pair<double, ZTools::Trivex>> Values(int kind);
    void RedrawPlot();
    void RedrawTable();
};
