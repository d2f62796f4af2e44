#pragma once
// The layouts of the growth-rate model editor. One helper per kind of model
// decides which of the panel's value widgets show, fills them from the
// working copy, keeps the copy in step with the row counts, judges
// completeness and writes the widgets back. The helper works on the editor's
// GrowthModState part; the editor owns it.
#include "base/List.h"
#include "base/Pair.h"
#include "gui/framework/NumericTables.h"

#include <memory>

class GrowthModState;
class GrowthModTablePanel;

class GrowthModHelper {
public:
    explicit GrowthModHelper(GrowthModState* panel) : panel(panel) {}
    virtual ~GrowthModHelper() = default;
    GrowthModHelper(const GrowthModHelper&) = delete;
    GrowthModHelper& operator=(const GrowthModHelper&) = delete;

    /// Shows, labels and fills the widgets of the layout.
    virtual void BuildValueWidgets() = 0;
    /// Writes the widgets into the panel's model.
    virtual void CopyToModel() = 0;
    virtual void OnCountChanged() {}
    virtual void OnSecondCountChanged() {}
    /// The value area shows, the rate table is complete and, when the layout
    /// takes a yield stress, a positive constant or a non-empty table is given.
    virtual bool IsComplete();
    virtual void OnNext() {}
    virtual void OnBack() {}

    GrowthModState* const panel;
};

/// The panel's choice of layout for its model; null for a layout this
/// build does not offer.
std::unique_ptr<GrowthModHelper> MakeGrowthModHelper(GrowthModState* panel);

/// A layout of one row per temperature (or per R value) whose second column
/// opens the row's data dialog instead of a cell editor.
class DataColumnHelper : public GrowthModHelper, public DialogCreator {
public:
    void BuildValueWidgets() override;
    void CopyToModel() override;
    void OnCountChanged() override;
    bool IsComplete() override;

protected:
    struct Layout {
        /// Rows are the R values of the first temperature, not temperatures.
        bool rowsAreRValues = false;
        /// The row's data are a rate table, not parameters.
        bool tableData = false;
        /// The NASGRO entries make way for the table.
        bool hideNasgro = false;
        /// The cell text of a row with data.
        const char* filledText = "view/edit values";
    };
    DataColumnHelper(GrowthModState* panel, const Layout& layout) : GrowthModHelper(panel), layout(layout) {}

    /// Whether the model holds the data of row i.
    bool RowHasData(int row) const;
    /// Whether row i has everything the layout needs besides its key text.
    virtual bool RowComplete(int row) const { return RowHasData(row); }
    /// The numbers of column 0, one per row.
    ZTools::List<double> RowKeys() const;
    void ShowRow(int row, bool set);
    /// The row's data cell after its data dialog was accepted.
    void MarkRowFilled(int row);
    int Rows() const;

    const Layout layout;
};

class NoTempTableTableHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    explicit NoTempTableTableHelper(GrowthModState* panel);
    void CreateDialog(int row, int column) override;
};

class TempListTableHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    explicit TempListTableHelper(GrowthModState* panel);
    void CreateDialog(int row, int column) override;
};

class TempNasHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    explicit TempNasHelper(GrowthModState* panel);
    void CreateDialog(int row, int column) override;
};

class TempTableListHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    explicit TempTableListHelper(GrowthModState* panel);
    void CreateDialog(int row, int column) override;
};

/// Rate tables per R value per temperature: the rows' data live in the
/// helper until acceptance rebuilds every temperature of the model.
class TempTableTableHelper : public DataColumnHelper {
public:
    using RTable = ZTools::Pair<double, ZTools::List<ZTools::UPair<double>>>;

    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    explicit TempTableTableHelper(GrowthModState* panel);

    void BuildValueWidgets() override;
    void CopyToModel() override;
    /// With no first-level dialog open the row is a temperature and its R
    /// values are edited; from inside it, the row is an R value of that
    /// dialog and its rate table is edited.
    void CreateDialog(int row, int column) override;

    /// The first-level dialog's table panel while it runs, else null.
    GrowthModTablePanel* activeTablePanel = nullptr;
    int activeRow = 0;
    /// Per temperature row: its R values with their rate tables.
    ZTools::List<ZTools::List<RTable>> rTables;
    /// Per temperature row: the Kc of each R entry, index for index with rTables.
    ZTools::List<ZTools::List<double>> kcValues;

protected:
    bool RowComplete(int row) const override;

private:
    void EditRValues(int row);
    void EditRateTable(int row);
};

/// The layouts whose values are typed straight into the panel's tables.
class DirectEntryHelper : public GrowthModHelper {
public:
    using GrowthModHelper::GrowthModHelper;

protected:
    /// Sizes the rate table and makes every column visible; no cell opens a dialog.
    void SizeRateTable(int rows, int columns);
    /// Writes the stored values from column `first` on (a shorter list leaves
    /// the other cells as they are).
    void FillRow(int row, int first, const ZTools::List<double>& values, int count);
    ZTools::List<double> ReadRow(int row, int first, int count) const;
    int Rows() const;
    int ParamCount() const;
    int RatioParamCount() const;
};

/// One row of the equation's parameters; a trailing yield-stress parameter
/// is edited in the yield-stress row instead of a column.
class NoTempListNoneHelper : public DirectEntryHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using DirectEntryHelper::DirectEntryHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
    bool HasYieldStressParam() const;
};

/// One row of the equation's and the stress-ratio correction's parameters.
class NoTempListListHelper : public DirectEntryHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using DirectEntryHelper::DirectEntryHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
};

/// A row of parameters per R value.
class NoTempListTableHelper : public DirectEntryHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using DirectEntryHelper::DirectEntryHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
    void OnCountChanged() override;
};

/// A rate table with its Kc and, optionally, one row of stress-ratio parameters.
class NoTempTableListHelper : public DirectEntryHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using DirectEntryHelper::DirectEntryHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
    void OnCountChanged() override;
    bool IsComplete() override;
};

/// A row of parameters (and, with ratio parameters, their values) per temperature.
class TempListNoneHelper : public DirectEntryHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using DirectEntryHelper::DirectEntryHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
    void OnCountChanged() override;

protected:
    /// Stress-ratio parameter columns after the equation's.
    virtual int RatioColumns() const { return 0; }
};

class TempListListHelper : public TempListNoneHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using TempListNoneHelper::TempListNoneHelper;

protected:
    int RatioColumns() const override { return RatioParamCount(); }
};

/// A user-defined equation: nothing to edit here.
class UserHelper : public GrowthModHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using GrowthModHelper::GrowthModHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override {}
};

/// The COMET equation per temperature: the exponent n per temperature row,
/// the other five values shared by every temperature.
class CometHelper : public DirectEntryHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using DirectEntryHelper::DirectEntryHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
    void OnSecondCountChanged() override;
    bool IsComplete() override;
    void OnNext() override;
    void OnBack() override;
};

/// A NASGRO equation without temperatures, typed into the panel's NASGRO entry.
class NoTempNasHelper : public GrowthModHelper {
public:
    using GrowthModHelper::GrowthModHelper;
    void BuildValueWidgets() override;
    void CopyToModel() override;
    bool IsComplete() override;

protected:
    virtual bool Version4() const = 0;
};

class NoTempNas3Helper : public NoTempNasHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using NoTempNasHelper::NoTempNasHelper;

protected:
    bool Version4() const override { return false; }
};

class NoTempNas4Helper : public NoTempNasHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModState* panel);
    using NoTempNasHelper::NoTempNasHelper;

protected:
    bool Version4() const override { return true; }
};
