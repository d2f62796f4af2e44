#pragma once
// The "Define growth steps" dialog: a step count and a one-column table of
// the increments of a growth plan's user-defined steps, and the reading of a
// crack steps file with its error messages.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <istream>

class Z3DFloatTable;
class Z3DIntFieldObs;

/// Sizes a one-column step table to `rows` rows (emptying every cell): the
/// header "Step", rows labelled from "1", a vertical scroll bar only when
/// there are more rows than `visibleRows`.
void SizeStepTable(FX::FXTable* table, int rows, int visibleRows);

/// The page of the "Define growth steps" dialog: the count sets the number
/// of rows; rows kept by a change of the count keep their text.
class UserGrowthStepPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(UserGrowthStepPanel)
protected:
    UserGrowthStepPanel() = default;

public:
    UserGrowthStepPanel(FX::FXComposite* parent, Z3DDialogBox* owner, FX::FXuint options = 0, FX::FXint x = 0,
                        FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 4,
                        FX::FXint padRight = 4, FX::FXint padTop = 4, FX::FXint padBottom = 4,
                        FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    ~UserGrowthStepPanel() override;

    /// Shows the list (five empty rows for an empty list).
    void SetSteps(const ZTools::List<double>& steps);
    /// The rows' values in order, each cell read as atof does.
    ZTools::List<double> GetSteps() const;
    /// Every cell holds text and the count is not negative.
    bool IsComplete() override;
    void OnChange(int value, int id) override;
    /// Sizes and labels the table for the present count.
    void RebuildTable();

    ZTools::ObsValue<int> step_count{5};
    int visible_rows = 10;
    bool changedOnce = false;
    Z3DIntFieldObs* countField = nullptr;
    Z3DFloatTable* table = nullptr;
};

/// Runs the "Define growth steps" dialog over the owner with the list; true
/// and the accepted list in `accepted` when the user accepts.
bool DefineGrowthSteps(FX::FXWindow* owner, const ZTools::List<double>& steps, ZTools::List<double>& accepted);

/// Reads a crack steps file; on a fault shows its error box over the owner
/// ("File Format Error") and returns false with `steps` untouched.
bool ReadCrackStepsFile(FX::FXWindow* owner, std::istream& in, const ZTools::String& fileName,
                        ZTools::List<double>& steps);
