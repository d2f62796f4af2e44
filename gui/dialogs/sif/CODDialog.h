#pragma once
// The crack opening, shearing and tearing displacements along one crack
// front of the last crack step: three plots, a table and an export page
// that has the write callback write the COD table.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

class CODDialog : public KsDialogBase {
    FXDECLARE(CODDialog)
protected:
    CODDialog() = default;

public:
    enum Kind { KIND_TABLE = 5, KIND_EXPORT = 7, KIND_COD = 11, KIND_CSD, KIND_CTD };

    CODDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
              const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
              const Z3DView::DisplayManager& display, std::unique_ptr<CODDialogWriteCallback> writeCallback,
              int front, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
              FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~CODDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnLoadStepChanged() override { ShowLastStep(true); }
    void OnSubStepChanged() override { ShowLastStep(false); }
    void OnFrontChanged() override { ShowLastStep(false); }
    void OnGrowthStepChanged() override { ShowLastStep(false); }

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    std::uint32_t ExportFlags() const;

    std::unique_ptr<CODDialogWriteCallback> writeCallback;
    Z3DMXYPlot* codPlot = nullptr;
    Z3DMXYPlot* csdPlot = nullptr;
    Z3DMXYPlot* ctdPlot = nullptr;
    ZTools::ObsValue<bool> writeCod{true};
    ZTools::ObsValue<bool> writeCsd{true};
    ZTools::ObsValue<bool> writeCtd{true};
    ZTools::ObsValue<bool> writeCrackCoordinates{true};
    ZTools::ObsValue<bool> writeCodCoordinates{true};
    ZTools::ObsValue<bool> writeCrackAxes{true};

private:
    /// The values are the last crack step's, so is the front drawn.
    void ShowLastStep(bool refillSubSteps);
    void RedrawPlot(int component, int step, int front);
    void RedrawTable(int step, int front);
};
