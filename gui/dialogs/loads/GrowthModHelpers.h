#pragma once
// The layouts of the growth-rate model editor. One helper per kind of model
// decides which of the panel's value widgets show, fills them from the
// working copy, keeps the copy in step with the row counts, judges
// completeness and writes the widgets back. The helper works on the panel's
// members; the panel owns it.
#include "base/List.h"
#include "base/Pair.h"
#include "gui/framework/NumericTables.h"

#include <memory>

class GrowthModPanel;
class GrowthModTablePanel;

class GrowthModHelper {
public:
    explicit GrowthModHelper(GrowthModPanel* panel) : panel(panel) {}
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

    GrowthModPanel* const panel;
};

/// The panel's choice of layout for its model; null for a layout this
/// build does not offer.
std::unique_ptr<GrowthModHelper> MakeGrowthModHelper(GrowthModPanel* panel);

/// A layout of one row per temperature (or per R value) whose second column
/// opens the row's data dialog instead of a cell editor.
class DataColumnHelper : public GrowthModHelper, public DialogCreator {
public:
    void BuildValueWidgets() override;
    void CopyToModel() override;
    void OnCountChanged() override;
    bool IsComplete() override;
    void CreateDialog(int row, int column) override;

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
    DataColumnHelper(GrowthModPanel* panel, const Layout& layout) : GrowthModHelper(panel), layout(layout) {}

    /// Whether the model holds the data of row i.
    bool RowHasData(int row) const;
    /// Whether row i has everything the layout needs besides its key text.
    virtual bool RowComplete(int row) const { return RowHasData(row); }
    /// The numbers of column 0, one per row.
    ZTools::List<double> RowKeys() const;
    void ShowRow(int row, bool set);
    int Rows() const;

    const Layout layout;
};

class NoTempTableTableHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModPanel* panel);
    explicit NoTempTableTableHelper(GrowthModPanel* panel);
};

class TempListTableHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModPanel* panel);
    explicit TempListTableHelper(GrowthModPanel* panel);
};

class TempNasHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModPanel* panel);
    explicit TempNasHelper(GrowthModPanel* panel);
};

class TempTableListHelper : public DataColumnHelper {
public:
    static std::unique_ptr<GrowthModHelper> Make(GrowthModPanel* panel);
    explicit TempTableListHelper(GrowthModPanel* panel);
};

/// Rate tables per R value per temperature: the rows' data live in the
/// helper until acceptance rebuilds every temperature of the model.
class TempTableTableHelper : public DataColumnHelper {
public:
    using RTable = ZTools::Pair<double, ZTools::List<ZTools::UPair<double>>>;

    static std::unique_ptr<GrowthModHelper> Make(GrowthModPanel* panel);
    explicit TempTableTableHelper(GrowthModPanel* panel);

    void BuildValueWidgets() override;
    void CopyToModel() override;

    /// The first-level dialog's table panel while it runs, else null.
    GrowthModTablePanel* activeTablePanel = nullptr;
    int activeRow = 0;
    /// Per temperature row: its R values with their rate tables.
    ZTools::List<ZTools::List<RTable>> rTables;
    /// Per temperature row: the Kc of each R entry, index for index with rTables.
    ZTools::List<ZTools::List<double>> kcValues;

protected:
    bool RowComplete(int row) const override;
};
