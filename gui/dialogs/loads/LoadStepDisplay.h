#pragma once
// The load step selector of the load schedule and growth pages: nothing, one
// load step (sub-step and multiplier) or several steps (a list or a sum),
// shown on three pages and edited in modal dialogs of one step or a table of
// steps. "Add CFT" appends an outside crack-face traction step to the
// selector's own copy of the load step map.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"

#include <fx.h>

#include <memory>
#include <optional>

class Z3DIntListBoxObs;
class Z3DRleIcon;

/// Options of LoadStepDisplay (bits of its options word).
enum : FX::FXuint {
    /// A list of steps instead of a sum; sub-step lists offer "ALL".
    LOADSTEP_MULTIPLE = 0x80000,
    /// The step list offers "Add CFT".
    LOADSTEP_ADD_CFT = 0x200000,
    /// Only one step: the dialogs offer no button for several steps.
    LOADSTEP_SINGLE_ONLY = 0x400000,
    /// A new single selection offers "MAX" after "FINAL".
    LOADSTEP_OFFER_MAX = 0x800000,
};

/// The text of a sub-step code in a single view or table: "----" for none,
/// "FINAL", "ALL", "MAX" (translated), else the number.
ZTools::String SubStepText(int subStep);
/// The selection as one line: "%d", "%d:FINAL", "%d:ALL", "%d:MAX" or
/// "%d:%d" per item, joined with ", ".
ZTools::String LoadStepListText(const ZTools::LoadStepList& steps);

/// The panel of one step: step, sub-step and load multiplier.
class LoadStepSinglePanel : public FX::FXVerticalFrame, public ZTools::IntObserver {
    FXDECLARE(LoadStepSinglePanel)
protected:
    LoadStepSinglePanel() = default;

public:
    using Item = ZTools::LoadStepList::LoadStepItem;

    LoadStepSinglePanel(FX::FXComposite* parent, int solverCodes, FX::FXuint options = 0, FX::FXint x = 0,
                        FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 4,
                        FX::FXint padRight = 4, FX::FXint padTop = 4, FX::FXint padBottom = 4);
    ~LoadStepSinglePanel() override;

    /// Presets the panel from the list's first item (or nothing) against a copy of the map.
    void SetData(const ZTools::LoadStepList& list, const ZTools::LoadStepMap& map, int solverCode, bool addCft,
                 bool offerMax);
    /// The chosen item and the panel's map; nothing when the step list is
    /// empty or the user cancelled the outside step of "Add CFT".
    std::optional<ZTools::Pair<Item*, ZTools::LoadStepMap*>> GetResult();
    /// The selected step entry changed: the sub-steps follow.
    void OnChange(int value, int id) override;

    /// Lists the map's steps (and "Add CFT") and selects the step.
    void FillSteps(int step, int subStep);
    /// Lists the step's sub-steps, selecting the one of the code.
    void FillSubSteps(int step, int subStep);
    /// The number of steps listed: the map's, less a pending last one.
    int ListedSteps() const;

    int solverCodes = 0;
    bool listMode = false;
    ZTools::LoadStepMap map;
    Item result;
    int solverCode = 0;
    bool addCft = false;
    bool offerMax = false;
    ZTools::ObsValue<int> stepEntry{0};
    ZTools::ObsValue<int> subStepEntry{0};
    ZTools::ObsValue<double> multiplier{1.0};
    Z3DIntListBoxObs* stepList = nullptr;
    Z3DIntListBoxObs* subStepList = nullptr;

private:
    // The code of the selected sub-step entry (a number, -2, -3, -4, or -1).
    int SelectedSubStepCode() const;
    bool filling = false;
};

/// The panel of several steps: a table of step, sub-step, multiplier and the
/// two temperature values per row.
class LoadStepSumPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(LoadStepSumPanel)
protected:
    LoadStepSumPanel() = default;

public:
    using Item = ZTools::LoadStepList::LoadStepItem;
    enum { ID_TABLE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    static constexpr int kVisibleRows = 10;

    LoadStepSumPanel(FX::FXComposite* parent, int solverCodes, Z3DDialogBox* owner, FX::FXuint options = 0,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~LoadStepSumPanel() override;

    /// Fills the rows from the list against a copy of the map.
    void SetData(const ZTools::LoadStepList& list, const ZTools::LoadStepMap& map, int solverCode, bool addCft);
    /// The rows as a list, and the panel's map.
    ZTools::Pair<ZTools::LoadStepList*, ZTools::LoadStepMap*> GetResult();
    /// Creates the attention icon the table's cells draw.
    void create() override;
    /// Every row has a step.
    bool IsComplete() override;
    /// The number of steps changed: rows are dropped or added (marked), the rest keep their texts.
    void OnChange(int value, int id) override;

    /// Sizes the table to the number of steps and marks the rows without a step.
    void BuildTable();
    /// Shows the item in the row.
    void FillRow(int row, const Item& item);
    /// The item the row's cells show; a number cell not edited since it was
    /// filled gives the stored value, not its four-digit display.
    Item ReadRow(int row) const;
    /// A cell was clicked: the row's step is chosen in a one-step dialog.
    long OnCmdRow(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int solverCodes = 0;
    bool listMode = false;
    ZTools::LoadStepMap map;
    ZTools::LoadStepList result;
    int solverCode = 0;
    bool addCft = false;
    ZTools::ObsValue<int> numberOfSteps{0};
    ZTools::List<bool> hasStep;
    bool allRowsSet = false;
    FX::FXTable* table = nullptr;
    std::unique_ptr<Z3DRleIcon> attentionIcon;
    bool firstChange = true;
    /// The item each row was last filled from, for its unedited number cells.
    ZTools::List<Item> rowItems;

private:
    int RowCount() const;
};

/// The selector: page 0 nothing, page 1 one step, page 2 several steps.
class LoadStepDisplay : public FX::FXSwitcher {
    FXDECLARE(LoadStepDisplay)
protected:
    LoadStepDisplay() = default;

public:
    enum { ID_SELECT = FX::FXSwitcher::ID_LAST, ID_SELECT_MAX, ID_EDIT_STEP, ID_EDIT_STEPS, ID_LAST };

    /// changed: the owner's flag, set after every accepted edit. solverCodes:
    /// the codes the external distribution panel offers.
    LoadStepDisplay(ZTools::ObsValue<bool>* changed, int solverCodes, FX::FXComposite* parent,
                    FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                    FX::FXint height = 0, FX::FXint padLeft = 4, FX::FXint padRight = 4, FX::FXint padTop = 4,
                    FX::FXint padBottom = 4);
    ~LoadStepDisplay() override;

    /// Copies the items and the map; does not set the changed flag.
    void SetSteps(const ZTools::LoadStepList& steps, const ZTools::LoadStepMap& map, int solverCode);
    /// Selects the one item (none when its step is below 1).
    void SetStep(const ZTools::LoadStepList::LoadStepItem& item, const ZTools::LoadStepMap& map, int solverCode);
    const ZTools::LoadStepList& Steps() const { return steps; }
    const ZTools::LoadStepMap& StepMap() const { return map; }
    /// Shows the page of the number of items.
    void Refresh();

    /// Every widget inside, recursively; the value fields take the back colour.
    void enable() override;
    /// Every widget inside, recursively; the value fields take the base colour.
    void disable() override;

    long OnCmdSelect(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnCmdEditStep(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnCmdEditSteps(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool>* changed = nullptr;
    int solverCodes = 0;
    ZTools::LoadStepList steps;
    ZTools::LoadStepMap map;
    int solverCode = 0;
    bool addCft = false;
    bool listMode = false;
    bool singleOnly = false;
    bool offerMax = false;
    std::unique_ptr<Z3DRleIcon> attentionIcon;
    FX::FXLabel* emptyLabel = nullptr;
    FX::FXButton* selectButton = nullptr;
    FX::FXLabel* stepValue = nullptr;
    FX::FXLabel* subStepValue = nullptr;
    FX::FXLabel* multiplierValue = nullptr;
    FX::FXLabel* listValue = nullptr;

private:
    // Runs the one-step dialog; true when accepted (the items may then have
    // been replaced, or the table dialog run).
    bool RunSingle(const char* title, const ZTools::LoadStepList& preset, bool presetOfferMax);
    // Runs the table dialog from the preset; true when accepted.
    bool RunSum(const ZTools::LoadStepList& preset);
    void Replace(const ZTools::LoadStepList& list, const ZTools::LoadStepMap& stepMap);
    void SetEnabled(FX::FXWindow* window, bool state);
};
