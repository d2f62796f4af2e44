#pragma once
// What the layouts of the growth-rate model editor work on: the working copy
// of the model, the editor's values and the widgets a layout shows, hides,
// labels and fills. The editor panel derives from it and the layout helpers
// see nothing else of the panel, so that they depend on this record only.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/life/UnitsPanels.h"   // the observable units word
#include "records/CrackGrowthRate.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class Nasgro3EntryData;
class Nasgro4EntryData;
} // namespace ZTools
class FloatTable;
class Nasgro3Entry;
class Nasgro4Entry;
class UnitsConversionNote;
class UnitsDisplay;
class Z3DEquation;
class Z3DRleIcon;

class GrowthModState {
public:
    GrowthModState();
    virtual ~GrowthModState();
    GrowthModState(const GrowthModState&) = delete;
    GrowthModState& operator=(const GrowthModState&) = delete;

    /// The editor's window: the owner of the layouts' dialogs and the panel
    /// whose dialog a layout resizes.
    virtual FX::FXWindow* Window() = 0;

    std::unique_ptr<ZTools::GrowthModelData> model;
    int rateForm = 0;
    int ratioForm = 0;
    bool tempDependent = false;
    ZTools::ObsValue<ZTools::String> modelLabel;
    ZTools::ObsValue<ZTools::Units> units;
    ZTools::ObsValue<bool> completeFlag{false};
    ZTools::ObsValue<int> rowCount{5};
    ZTools::ObsValue<int> tempInterp{0};
    ZTools::ObsValue<int> tempExtrap{0};
    ZTools::ObsValue<double> scalarValue{0.0};
    ZTools::ObsValue<int> secondCount{0};
    ZTools::ObsValue<int> yieldMode{0};
    ZTools::ObsValue<double> yieldStress{0.0};
    bool usesYieldStress = false;
    ZTools::String columnHeaders[2];
    std::unique_ptr<Z3DRleIcon> setValuesIcon;
    std::unique_ptr<ZTools::Nasgro3EntryData> nasgro3Data;
    std::unique_ptr<ZTools::Nasgro4EntryData> nasgro4Data;

    /// The one child frame holding every widget.
    FX::FXVerticalFrame* content = nullptr;
    FX::FXLabel* rateLabel = nullptr;
    Z3DEquation* rateEquation = nullptr;
    FX::FXLabel* ratioLabel = nullptr;
    Z3DEquation* ratioEquation = nullptr;
    FX::FXButton* plotButton = nullptr;
    FX::FXButton* fullEquationsButton = nullptr;
    FX::FXMatrix* labelGrid = nullptr;
    FX::FXText* descriptionText = nullptr;
    FX::FXHorizontalFrame* unitsRow = nullptr;
    UnitsDisplay* unitsDisplay = nullptr;
    /// Under the units row; shown only while the units differ from the FE model's.
    UnitsConversionNote* conversionNote = nullptr;
    Nasgro4Entry* nasgro4Entry = nullptr;
    Nasgro3Entry* nasgro3Entry = nullptr;
    FX::FXHorizontalFrame* valueArea = nullptr;
    FX::FXHorizontalFrame* countRow = nullptr;
    FX::FXLabel* countLabel = nullptr;
    FX::FXTextField* countField = nullptr;
    FX::FXButton* fileButton = nullptr;
    FX::FXHorizontalFrame* interpGroup = nullptr;
    FX::FXHorizontalFrame* extrapGroup = nullptr;
    FloatTable* rateTable = nullptr;
    FX::FXLabel* computedNote = nullptr;
    FX::FXFrame* spacer = nullptr;
    FX::FXHorizontalFrame* scalarRow = nullptr;
    FX::FXLabel* scalarLabel = nullptr;
    FX::FXVerticalFrame* ratioBlock = nullptr;
    FloatTable* ratioTable = nullptr;
    FX::FXVerticalFrame* secondBlock = nullptr;
    FX::FXLabel* secondCountLabel = nullptr;
    FloatTable* secondTable = nullptr;
    FX::FXHorizontalFrame* yieldRow = nullptr;
    FX::FXButton* yieldEditButton = nullptr;
};
