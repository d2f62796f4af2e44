#pragma once
// The controls of the growth-rate curve plots: the kind of plot, the values
// and ranges of each kind with their admissible ranges beside them, the
// number of curves and the plot units. Every control edits the shared plot
// request, so the plot follows at once.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/materials/MatPlots.h"

#include <fx.h>

#include <memory>

class UnitsDisplay;
class Z3DEnableGroupBase;
class Z3DEquation;
class Z3DFloatFieldObs;
class Z3DIntFieldObs;

class MatPlotParamPanelN : public FX::FXVerticalFrame,
                           public ZTools::IntObserver,
                           public ZTools::DoubleObserver,
                           public ZTools::UnitsObserver {
    FXDECLARE(MatPlotParamPanelN)
protected:
    MatPlotParamPanelN() = default;

public:
    /// The ids under which the panel observes the largest curve counts.
    enum { MAX_TEMP_CURVES_ID = 2, MAX_R_CURVES_ID = 5, MAX_YS_CURVES_ID = 8 };

    /// The admissible-range texts of the rows; a text the flags leave out stays empty.
    struct RangeTexts {
        ZTools::String temperature;
        ZTools::String minTemp;
        ZTools::String maxTemp;
        ZTools::String r;
        ZTools::String minR;
        ZTools::String maxR;
        ZTools::String ys;
    };

    /// One row of a section: the label, the number field and its range label.
    struct Row {
        FX::FXLabel* label = nullptr;
        Z3DFloatFieldObs* field = nullptr;
        Z3DIntFieldObs* count = nullptr;
        Z3DEquation* range = nullptr;
    };

    /// The model and the record are borrowed and must outlive the panel.
    MatPlotParamPanelN(FX::FXComposite* parent, const ZTools::GrowthModelData* model, MatPlotOptions* options,
                       FX::FXuint frameOptions = 0);
    ~MatPlotParamPanelN() override;

    /// A largest curve count changed: its family's count label follows.
    void OnChange(int value, int id) override;
    /// A range bound changed.
    void OnChange(double value, int id) override;
    /// The plot units changed: the values follow, then the ranges.
    void OnChange(const ZTools::Units& newUnits, int id, const ZTools::Units& oldUnits) override;

    RangeTexts MakeRangeTexts() const;
    void RefreshRanges();
    void ConvertUnits(const ZTools::Units& oldUnits, const ZTools::Units& newUnits);

    const ZTools::GrowthModelData* model = nullptr;
    MatPlotOptions* options = nullptr;
    /// Whether the panel shows more than the units (and observes the record).
    bool full = false;
    UnitsDisplay* unitsDisplay = nullptr;
    FX::FXCheckButton* modelTempsButton = nullptr;
    /// The plot kind buttons, in order from the top.
    ZTools::List<FX::FXRadioButton*> kindButtons;

    Row singleR, singleYs, singleTemp;
    Row familyRMin, familyRMax, familyRCount, familyRTemp;
    Row familyYsMin, familyYsMax, familyYsCount, familyYsTemp;
    Row tempMin, tempMax, tempCount, tempR, tempYs;

    std::unique_ptr<Z3DEnableGroupBase> severalTempsGroup;
    std::unique_ptr<Z3DEnableGroupBase> singleGroup;
    std::unique_ptr<Z3DEnableGroupBase> rFamilyGroup;
    std::unique_ptr<Z3DEnableGroupBase> ysFamilyGroup;
    std::unique_ptr<Z3DEnableGroupBase> tempFamilyGroup;
    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> tempFieldGroups;
    std::unique_ptr<Z3DEnableGroupBase> tempSwitchGroup;
    std::unique_ptr<Z3DEnableGroupBase> notModelTempsGroup;
    std::unique_ptr<Z3DEnableGroupBase> tempValuesGroup;

private:
    FX::FXComposite* Section(FX::FXComposite* parent);
    Row AddRow(FX::FXComposite* grid, const char* label, ZTools::ObsValue<double>* value,
               const ZTools::String& range, Z3DEnableGroupBase* group);
    Row AddCountRow(FX::FXComposite* grid, ZTools::ObsValue<int>* value, int maxCount, Z3DEnableGroupBase* group);
    /// A temperature row whose field is enabled by the section's group and
    /// the several-temperatures group together.
    Row AddTempRow(FX::FXComposite* grid, const ZTools::String& range, Z3DEnableGroupBase* section);
    void Observe(bool on);
};

/// The controls and the plot of one request, side by side (the controls
/// under the plot when the model offers nothing but units to choose).
class MatPlotsN : public FX::FXHorizontalFrame {
    FXDECLARE(MatPlotsN)
protected:
    MatPlotsN() = default;

public:
    /// Fills the options from the model, then builds the two panels.
    MatPlotsN(FX::FXComposite* parent, const ZTools::GrowthModelData* model, MatPlotOptions* options,
              FX::FXuint frameOptions = 0);

    /// What the model offers the request: temperatures, their range, units.
    static void FillOptions(const ZTools::GrowthModelData& model, MatPlotOptions& options);

    const ZTools::GrowthModelData* model = nullptr;
    MatPlotOptions* options = nullptr;
    MatPlotParamPanelN* paramPanel = nullptr;
    MatPlotsNPanel* plotPanel = nullptr;
};
