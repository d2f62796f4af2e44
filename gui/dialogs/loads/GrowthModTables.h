#pragma once
// The value tables of the growth-rate model editor's "Enter/Edit data"
// dialogs: equation parameters per stress ratio, a tabulated rate curve with
// its toughness, and a list of stress ratios whose rows open a rate table of
// their own. The cells hold texts; numbers are read back only on request.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Pair.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

class DialogCreator;
class FloatTable;
class Z3DRleIcon;

/// How a value table is filled from a data file.
struct DataFileReading {
    /// The wizard's title, e.g. "Data file".
    const char* title = "Data file";
    /// Whether "ignore" and the title pass through the UI-text catalogue.
    bool translate = true;
    /// Cells written per row: -1 as many as the first row has texts,
    /// otherwise at most this many.
    int maxColumns = -1;
};

/// Runs the text data wizard over the owner with one required choice per
/// name (the table's columns, in order); on Finish sets the count to the
/// number of data lines (its observers resize the table) and writes every
/// field into its cell with "%12.6g", an empty or non-numeric field as 0.
/// A cancelled wizard changes nothing. Whether the wizard finished.
bool ReadTableFromDataFile(FX::FXWindow* owner, FloatTable* table, ZTools::ObsValue<int>& count,
                           const ZTools::List<ZTools::String>& names, const DataFileReading& how);

/// The column header texts of a table, in column order.
ZTools::List<ZTools::String> TableHeaders(const FloatTable* table);
/// Writes the value into the cell with "%12.6g", without notification.
void SetTableValue(FloatTable* table, int row, int column, double value);
/// Empties every cell, without notification.
void ClearTableCells(FloatTable* table);
/// The cell read as a number: 0 for a text that is not one.
double TableValue(const FloatTable* table, int row, int column);
/// A value table of the growth-model panels: the panel as target, id 54, no
/// horizontal scroll bar, at most 10 visible rows.
FloatTable* MakeValueTable(FX::FXComposite* parent, FX::FXObject* target, int rows, int columns);
/// Resizes the dialog holding the panel (two levels above it) to its default size.
void RelayoutPanelDialog(FX::FXWindow* panel);
/// Gives a two-column table of a panel `count` rows (none for a negative
/// count) under the two headers. The first call only arms the relayout, so
/// that a panel sizing its table while it is built leaves its dialog alone;
/// from the second call on the dialog fits itself to the table.
void ResizeTwoColumnTable(FX::FXWindow* panel, FloatTable* table, int count, const ZTools::String& firstHeader,
                          const ZTools::String& secondHeader, bool& relayoutArmed);
/// A row's data cell: the filled text without icon once the row has data,
/// else "set values" with the icon after the text (both texts catalogue keys).
void ShowDataCell(FloatTable* table, int row, int column, bool set, const char* filledText, Z3DRleIcon* icon);

/// The parameters of an equation per stress ratio: a row per R value, a
/// column per name (the caller passes "R" and then the parameter names).
class GrowthModParamPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(GrowthModParamPanel)
protected:
    GrowthModParamPanel() = default;

public:
    enum { ID_TABLE = 54, ID_READ_FILE = 55 };

    GrowthModParamPanel(FX::FXComposite* parent, const ZTools::List<ZTools::String>& columnNames);
    ~GrowthModParamPanel() override;

    /// One row per list (at least one, empty, row), value j of row i into
    /// cell (i, j); nothing of the earlier values stays.
    void SetValues(const ZTools::List<ZTools::List<double>>& rows);
    ZTools::List<ZTools::List<double>> GetValues() const;
    bool IsComplete() override;
    void OnChange(int value, int id) override;
    void Relayout(bool force);

    long OnReadDataFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::List<ZTools::String> columnNames;
    ZTools::ObsValue<int> rowCount{5};
    /// 0 extrapolate, 1 capped.
    ZTools::ObsValue<int> extrapolation{0};
    FloatTable* table = nullptr;
    FX::FXButton* fileButton = nullptr;

private:
    void SetHeaders();
};

/// A tabulated rate curve (delta K and da/dN, or K and da/dt), the toughness
/// Kc and, when the model has a stress-ratio correction, one row of its
/// parameters.
class GrowthModRatePanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(GrowthModRatePanel)
protected:
    GrowthModRatePanel() = default;

public:
    enum { ID_TABLE = 54, ID_READ_FILE = 55 };

    /// timeRate 0 for a cycles-rate model; the names may be empty.
    GrowthModRatePanel(FX::FXComposite* parent, int timeRate, const ZTools::List<ZTools::String>& ratioNames);
    ~GrowthModRatePanel() override;

    /// The pairs (at least one row; nothing of the earlier pairs stays) and Kc.
    void SetValues(const ZTools::List<ZTools::UPair<double>>& pairs, double kc);
    /// The same and the stress-ratio values, value j into column j.
    void SetValues(const ZTools::List<ZTools::UPair<double>>& pairs, double kc, const ZTools::List<double>& ratioValues);
    /// The output lists are emptied first.
    void GetValues(ZTools::List<ZTools::UPair<double>>& pairs, double& kc, ZTools::List<double>& ratioValues) const;
    /// Kc > 0 and every table complete.
    bool IsComplete() override;
    void OnChange(int value, int id) override;
    void Relayout(bool force);

    long OnReadDataFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int timeRate = 0;
    ZTools::List<ZTools::String> ratioNames;
    ZTools::ObsValue<int> rowCount{5};
    ZTools::ObsValue<double> kc{0.0};
    FloatTable* table = nullptr;
    /// Null when the names are empty.
    FloatTable* ratioTable = nullptr;
    FX::FXLabel* ratioCaption = nullptr;
    FX::FXButton* fileButton = nullptr;

private:
    void SetHeaders();
};

/// A list of stress ratios; a click in a row's "data" cell asks the creator
/// for the dialog of that row's rate table.
class GrowthModTablePanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(GrowthModTablePanel)
protected:
    GrowthModTablePanel() = default;

public:
    enum { ID_TABLE = 54 };

    /// The creator is borrowed and must outlive the panel.
    GrowthModTablePanel(FX::FXComposite* parent, DialogCreator* creator);
    ~GrowthModTablePanel() override;

    /// One row per value (none for an empty list), each marked as set.
    void SetRValues(const ZTools::List<double>& values);
    /// The row's data were entered.
    void MarkRowSet(int row);
    ZTools::List<double> GetRValues() const;
    /// Every row has an R text and its data set.
    bool IsComplete() override;
    void OnChange(int value, int id) override;
    void Relayout(bool force);

    ZTools::ObsValue<int> rowCount{5};
    /// One per row ever shown; never shrinks, so a row keeps its state when
    /// the count is lowered and raised again.
    ZTools::List<bool> rowSet;
    std::unique_ptr<Z3DRleIcon> setValuesIcon;
    FloatTable* table = nullptr;
    DialogCreator* creator = nullptr;

private:
    void SetHeaders();
    void ShowRowState(int row);
};
