#pragma once
// The stress intensity factors of one crack front for every crack-growth
// step at once: one curve per crack step in each of the KI, KII, KIII,
// J-integral and T-stress plots, and an export page that has the write
// callback write the SIF tables of all crack steps into one file.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "records/SifCompParams.h"

#include <memory>

class KsAllDialog : public KsDialogBase {
    FXDECLARE(KsAllDialog)
protected:
    KsAllDialog() = default;

public:
    /// The quantity kinds of the tabs (those of the SIF viewer).
    enum Kind { KIND_KI = 0, KIND_KII, KIND_KIII, KIND_J, KIND_T, KIND_EXPORT = 7 };

    KsAllDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsAllDialog() override;

    /// Also draws every front of every crack step into the viewer's display.
    void create() override;
    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnLoadStepChanged() override;
    void OnSubStepChanged() override { UpdatePlot(); }
    void OnFrontChanged() override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The export choices as the SIF writer's option word, always for all crack steps.
    std::uint32_t ExportFlags() const;

    ZTools::SifCompParams sifParams;
    std::unique_ptr<KsDialogWriteCallback> writeCallback;
    Z3DMXYPlot* kiPlot = nullptr;
    Z3DMXYPlot* kiiPlot = nullptr;
    Z3DMXYPlot* kiiiPlot = nullptr;
    Z3DMXYPlot* jPlot = nullptr;
    Z3DMXYPlot* tPlot = nullptr;
    ZTools::ObsValue<bool> writeKI{false};
    ZTools::ObsValue<bool> writeKII{false};
    ZTools::ObsValue<bool> writeKIII{false};
    ZTools::ObsValue<bool> writeJ{false};
    ZTools::ObsValue<bool> writeT{false};
    ZTools::ObsValue<bool> writeTemp{false};
    bool hasJs = false;
    bool hasTs = false;
    bool hasTemp = false;

private:
    /// The result sets of crack step's map for the kind: the final sub steps
    /// of all load steps for "sum", else one set; empty without load steps.
    ZTools::List<int> ResultSets(int kind, int crackStep);
    void DrawAllFronts();
};
