#pragma once
// The mode I, II and III energy release rates of one crack front of the
// last crack step: three plots against the normalized distance along the
// front, a table with the point coordinates, and an export page that has
// the write callback write the energy release rate table.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

class GsDialog : public KsDialogBase {
    FXDECLARE(GsDialog)
protected:
    GsDialog() = default;

public:
    /// The quantity kinds of the tabs (those of the SIF viewer).
    enum Kind { KIND_TABLE = 5, KIND_EXPORT = 7, KIND_GI = 8, KIND_GII, KIND_GIII };

    /// front: the table starts with that front's points in the last crack step.
    GsDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
             const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
             const Z3DView::DisplayManager& display, std::unique_ptr<GsDialogWriteCallback> writeCallback, int front,
             FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
             FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~GsDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnLoadStepChanged() override { FollowSelection(false); }
    void OnFrontChanged() override { FollowSelection(false); }
    void OnGrowthStepChanged() override { FollowSelection(false); }

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The export choices as the writer's option word.
    std::uint32_t ExportFlags() const;

    std::unique_ptr<GsDialogWriteCallback> writeCallback;
    Z3DMXYPlot* giPlot = nullptr;
    Z3DMXYPlot* giiPlot = nullptr;
    Z3DMXYPlot* giiiPlot = nullptr;
    ZTools::ObsValue<bool> writeGI{false};
    ZTools::ObsValue<bool> writeGII{false};
    ZTools::ObsValue<bool> writeGIII{false};
    ZTools::ObsValue<bool> writeTemp{false};
    bool hasTemp = false;

private:
    void RedrawPlot(int component, int step, int front);
    void RedrawTable(int step, int front);
};
