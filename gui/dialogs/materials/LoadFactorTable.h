#pragma once
// A load factor table: one column per finite-element load step (or
// sub-step), one row per set of factors. A click on a column header opens
// the "Load Step" dialog in which the user gives the column another step.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

class Z3DFloatTable;
class Z3DIntListBoxObs;

namespace ZTools {
class LoadStepMap;
}

/// A column's load step (step, sub-step): step -1 an unused column;
/// sub-step -1 the step's final state, -2 "FINAL" chosen in the dialog.
using ColumnStep = ZTools::UPair<int>;

/// "Unused", "Step 3" or "Step 3:2".
ZTools::String StepLabelText(const ColumnStep& step);

class LoadFactorTable : public Z3DDialogPanel {
    FXDECLARE(LoadFactorTable)
protected:
    LoadFactorTable() = default;

public:
    enum { ID_HEADER = Z3DDialogPanel::ID_LAST, ID_LAST };
    static constexpr int kMaxVisibleRows = 30;
    static constexpr int kMaxVisibleColumns = 6;

    LoadFactorTable(FX::FXComposite* parent, Z3DDialogBox* owner, FX::FXuint options = 0, FX::FXint x = 0,
                    FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 4,
                    FX::FXint padRight = 4, FX::FXint padTop = 4, FX::FXint padBottom = 4);
    ~LoadFactorTable() override;

    /// Sizes and fills the table: one column per step, one row per value row
    /// (values past a row's end show 0). The map must outlive the panel's use.
    void SetData(const ZTools::List<ColumnStep>& steps, const ZTools::List<ZTools::List<double>>& rows,
                 const ZTools::LoadStepMap& map);
    /// The cells read back as numbers (0 for a text that is none).
    ZTools::List<ZTools::List<double>> Values() const;

    long OnHeaderPress(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int rowCount = 0;
    int columnCount = 0;
    /// The columns' steps, as edited through the header.
    ZTools::List<ColumnStep> columnSteps;
    const ZTools::LoadStepMap* map = nullptr;
    Z3DFloatTable* table = nullptr;
    FX::FXHeader* header = nullptr;
};

/// The body of the "Load Step" dialog: a step chooser and a sub-step chooser.
class LoadStepSelectPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(LoadStepSelectPanel)
protected:
    LoadStepSelectPanel() = default;

public:
    LoadStepSelectPanel(FX::FXComposite* parent, Z3DDialogBox* owner, FX::FXuint options = 0, FX::FXint x = 0,
                        FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 4,
                        FX::FXint padRight = 4, FX::FXint padTop = 4, FX::FXint padBottom = 4);
    ~LoadStepSelectPanel() override;

    /// Fills both choosers for the pair; an unused column starts on step 1.
    void SetStep(const ColumnStep& step, const ZTools::LoadStepMap& map);
    /// The chosen pair: (-1, -1) for "Unused", sub-step -2 for "FINAL".
    ColumnStep GetStep() const;
    /// A new step: the sub-steps of that step, keeping the chosen number.
    void OnChange(int value, int id) override;

    /// The steps the chooser offers (a reserved last step left out).
    int UsableSteps() const;

    const ZTools::LoadStepMap* map = nullptr;
    ZTools::ObsValue<int> stepIndex{0};
    ZTools::ObsValue<int> subStepIndex{0};
    Z3DIntListBoxObs* stepChooser = nullptr;
    Z3DIntListBoxObs* subStepChooser = nullptr;

private:
    /// The sub-step items of step s (or "--"), selecting the number u
    /// ("FINAL" when no item has it).
    void FillSubSteps(int step, int subStep);
    /// The sub-step number of the chosen item; -2 for "FINAL" or "--".
    int ChosenSubStep() const;
    bool filling = false;
};
