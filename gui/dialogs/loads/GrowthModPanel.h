#pragma once
// The editor of one crack growth-rate model: its equation, label,
// description and units, and a value area laid out by a helper chosen from
// the model's kind and forms. The panel edits a copy; the caller takes the
// edited copy through ModelSlot after acceptance, so a cancelled edit never
// touches the caller's model.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/life/UnitsPanels.h"   // the observable units word
#include "gui/framework/Wizard.h"
#include "records/CrackGrowthRate.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class Nasgro3EntryData;
class Nasgro4EntryData;
} // namespace ZTools
class FloatTable;
class GrowthModHelper;
class Nasgro3Entry;
class Nasgro4Entry;
class UnitsDisplay;
class Z3DEnableGroupBase;
class Z3DEquation;
class Z3DRleIcon;

class GrowthModPanel : public Z3DWizardPanel, public ZTools::IntObserver {
    FXDECLARE(GrowthModPanel)
protected:
    GrowthModPanel() = default;

public:
    enum {
        ID_TABLE = 54,
        ID_PLOT = 55,
        ID_FULL_EQUATIONS = 56,
        ID_EDIT_YIELD_STRESS = 59,
        ID_READ_FILE = 60,
    };
    /// Observer ids of the two row counts.
    static constexpr int kRowCountId = 57;
    static constexpr int kSecondCountId = 61;

    explicit GrowthModPanel(FX::FXComposite* parent);
    ~GrowthModPanel() override;

    /// Edits a copy of the model (which must have an equation) in the layout
    /// its kind and forms choose; an earlier copy and layout are dropped.
    void SetModel(const ZTools::GrowthModelData& source);
    /// The panel's owning pointer: after acceptance the caller swaps it with
    /// its own, so the edited model moves out and the caller's old one dies.
    std::unique_ptr<ZTools::GrowthModelData>* ModelSlot() { return &model; }
    /// Writes the widgets into the working copy; false without a model.
    bool CopyToModel();
    /// Resizes the dialog holding the panel; the first unforced request only
    /// arms the resizing, so building a layout does not jump the window.
    void Relayout(bool force);

    bool IsComplete() override;
    void OnNext() override;
    void OnBack() override;
    bool CanAccept() override;
    void OnChange(int value, int id) override;

    long OnPlot(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnFullEquations(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnEditYieldStress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnReadDataFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    // What the layout helpers work on.
    std::unique_ptr<ZTools::GrowthModelData> model;
    std::unique_ptr<GrowthModHelper> helper;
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
    bool relayoutArmed = false;
    // After the values they observe, so that they leave them first.
    std::unique_ptr<Z3DEnableGroupBase> plotGroup;
    std::unique_ptr<Z3DEnableGroupBase> yieldConstantGroup;
    std::unique_ptr<Z3DEnableGroupBase> yieldTableGroup;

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

private:
    /// Every widget group as the constructor left it, so that a layout never
    /// inherits what an earlier model's layout showed.
    void ResetGroups();
};
