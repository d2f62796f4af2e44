#pragma once
// The normalized electrostatic energy release rate (J over the permittivity)
// along one crack front of the last crack step: a plot, a table and an
// export page that has the write callback write the table.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"

#include <memory>

class ESERRDialog : public KsDialogBase {
    FXDECLARE(ESERRDialog)
protected:
    ESERRDialog() = default;

public:
    enum Kind { KIND_PLOT = 3, KIND_TABLE = 5, KIND_EXPORT = 7 };

    ESERRDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                std::unique_ptr<ESERRDialogWriteCallback> writeCallback, int front, FX::FXuint options = 0,
                FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~ESERRDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnLoadStepChanged() override { FollowSelection(true); }
    void OnSubStepChanged() override { FollowSelection(false); }
    void OnFrontChanged() override { FollowSelection(false); }
    void OnGrowthStepChanged() override { FollowSelection(false); }

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    std::uint32_t ExportFlags() const;

    std::unique_ptr<ESERRDialogWriteCallback> writeCallback;
    FX::FXSwitcher* plotSwitcher = nullptr;
    /// Not built when the data hold no J values.
    Z3DMXYPlot* plot = nullptr;
    ZTools::ObsValue<bool> writeErr{true};
    ZTools::ObsValue<bool> writeCrackCoordinates{true};
    ZTools::ObsValue<bool> writeCodCoordinates{true};
    ZTools::ObsValue<bool> writeCrackAxes{true};
    ZTools::ObsValue<bool> writeModuli{true};

private:
    void RedrawPlot(int step, int front);
    void RedrawTable(int step, int front);
};
