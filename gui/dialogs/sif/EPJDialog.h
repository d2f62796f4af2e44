#pragma once
// The elastic-plastic J-integral computed by element rings: along the front
// for one ring or all rings, or ring by ring at one front position, with a
// table of every ring and an export page that has the write callback write
// the J table.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "gui/framework/EnableGroup.h"
#include "records/SifCompParams.h"

#include <memory>

class EPJDialog : public KsDialogBase {
    FXDECLARE(EPJDialog)
protected:
    EPJDialog() = default;

public:
    enum Kind { KIND_J = 3, KIND_TABLE = 5, KIND_EXPORT = 7 };
    enum PlotMode { ALONG_FRONT = 10, BY_RING = 11 };
    /// The observer ids of the ring and position choices and of the plot mode.
    enum { CHOICE_ID = 11, MODE_ID = 12 };

    EPJDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
              const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
              const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
              const Z3DView::DisplayManager& display, std::unique_ptr<EPJDialogWriteCallback> writeCallback,
              int front, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
              FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~EPJDialog() override;

    void create() override;
    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnLoadStepChanged() override;
    void OnSubStepChanged() override { FollowSelection(false); }
    /// Another front has other points: the position list is refilled.
    void OnFrontChanged() override;
    void OnGrowthStepChanged() override { FollowSelection(false); }
    void OnOtherValueChanged(int value, int id) override;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    void RefillRingList();
    void RefillPositionList();
    /// The J values of every ring of the point for the chosen load step and
    /// sub step; for "sum" each ring summed over the load steps' final sub steps.
    ZTools::List<double> PointJs(const ZTools::FrontPoint& point);
    std::uint32_t ExportFlags() const;

    ZTools::ObsValue<int> plotMode{ALONG_FRONT};
    ZTools::ObsValue<int> ringIndex{0};
    ZTools::ObsValue<int> positionIndex{0};
    int ringCount = 0;
    std::unique_ptr<Z3DEnableGroupObs> ringGroup;
    std::unique_ptr<Z3DEnableGroupObs> positionGroup;
    Z3DIntListBoxObs* ringList = nullptr;
    Z3DIntListBoxObs* positionList = nullptr;
    Z3DMXYPlot* ringPlot = nullptr;
    ZTools::ObsValue<bool> showTemperature{false};
    ZTools::ObsValue<bool> writeJ{true};
    ZTools::SifCompParams sifParams;
    std::unique_ptr<EPJDialogWriteCallback> writeCallback;

private:
    /// The points of the chosen front of the chosen step; none when absent.
    const ZTools::List<ZTools::FrontPoint>* FrontPoints() const;
    void DrawByRing(const ZTools::String& yText);
    void DrawAlongFront(const ZTools::String& yText);
    void DrawTable();
};
