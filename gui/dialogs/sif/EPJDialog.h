#pragma once
// The elastic-plastic J-integral computed by element rings: along the front
// for one ring or all rings, or ring by ring at one front position, with a
// table of every ring and an export page that has the write callback write
// the J table.
#include "gui/dialogs/sif/RingIntegralDialog.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "records/SifCompParams.h"

#include <memory>

class EPJDialog : public RingIntegralDialog {
    FXDECLARE(EPJDialog)
protected:
    EPJDialog() = default;

public:
    EPJDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
              const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
              const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
              const Z3DView::DisplayManager& display, std::unique_ptr<EPJDialogWriteCallback> writeCallback,
              int front, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
              FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);

    void create() override;
    ZTools::List<Row> Rows() override;
    void OnLoadStepChanged() override;
    void OnSubStepChanged() override { FollowSelection(false); }
    /// Another front has other points: the position list is refilled.
    void OnFrontChanged() override;
    void OnGrowthStepChanged() override { FollowSelection(false); }

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    void RefillRingList();
    void RefillPositionList();
    /// The J values of every ring of the point for the chosen load step and
    /// sub step; for "sum" each ring summed over the load steps' final sub steps.
    ZTools::List<double> PointJs(const ZTools::FrontPoint& point);
    std::uint32_t ExportFlags() const;

    ZTools::SifCompParams sifParams;
    std::unique_ptr<EPJDialogWriteCallback> writeCallback;

private:
    /// The points of the chosen front of the chosen step; none when absent.
    const ZTools::List<ZTools::FrontPoint>* FrontPoints() const;
};
