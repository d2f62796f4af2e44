#pragma once
// What the two viewers of a quantity held once per integration ring share:
// the plot-mode row ("Along Front" with a ring, "By Ring" at a front
// position), the plot, the table of every ring, and the export tab.
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/framework/EnableGroup.h"

#include <memory>

class RingIntegralDialog : public KsDialogBase {
    FXDECLARE_ABSTRACT(RingIntegralDialog)
protected:
    RingIntegralDialog() = default;

public:
    enum Kind { KIND_J = 3, KIND_TABLE = 5, KIND_EXPORT = 7 };
    enum PlotMode { ALONG_FRONT = 10, BY_RING = 11 };
    /// The observer ids of the ring and position choices and of the plot mode.
    enum { CHOICE_ID = 11, MODE_ID = 12 };

    /// The texts that tell the two quantities apart.
    struct Texts {
        ZTools::String byRing;     ///< title format with the position
        ZTools::String oneRing;    ///< title format with the ring number
        ZTools::String allRings;   ///< title
        ZTools::String yQuantity;  ///< y text before the units label
        ZTools::String ringHeader; ///< table header format with the ring number
        int firstRing = 1;         ///< the number of the first ring
    };
    /// One front point: its position along the front, its value of every
    /// ring (FE units) and its coordinates (FE units).
    struct Row {
        double x = 0.0;
        ZTools::List<double> values;
        ZTools::Trivex coord;
    };

    RingIntegralDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                       const ZTools::String& title, const ZTools::CrackGrowthData& data,
                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                       const Z3DView::DisplayManager& display, const Texts& texts, int layout, int tableRows,
                       FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height,
                       FX::FXint padLeft, FX::FXint padRight);
    ~RingIntegralDialog() override;

    /// The rows of the front shown, for the chosen load step and sub step.
    virtual ZTools::List<Row> Rows() = 0;

    void UpdatePlot() override;
    void OnQuantityTab(int kind) override;
    void OnOtherValueChanged(int value, int id) override;

    /// The ring numbers, then "all" (one ring: its number alone).
    void FillRingList(int rings, bool enabled);
    /// The rows' positions; the choice goes to the given entry.
    void FillPositionList(const ZTools::List<Row>& rows, int initial);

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
    FX::FXButton* createFileButton = nullptr;
    /// False with one ring or no values: the ring list stays disabled
    /// whatever the plot mode enables.
    bool ringChoice = true;
    Texts texts{};

private:
    void DrawByRing(const ZTools::List<Row>& rows, const ZTools::String& yText);
    void DrawAlongFront(const ZTools::List<Row>& rows, const ZTools::String& yText);
    void DrawTable(const ZTools::List<Row>& rows);
};
