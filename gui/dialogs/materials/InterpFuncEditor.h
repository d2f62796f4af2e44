#pragma once
// The embeddable editors of tabulated functions: Z3DInterpFunc edits the
// points (x, y) of a one-variable curve in a two-column table beside a plot of
// them, Z3DInterpTable shows a two-way table of values with one plotted curve
// per row. Both read and write the plain-text table files of the function
// editors; the embedding panel hands its stored data in and takes the result
// back. The editors own their data.
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "records/InterpTable.h"

#include <fx.h>

#include <memory>

class Z3DEnableNotGroupObs;
class Z3DFloatTable;
class Z3DMXYPlot;

class Z3DInterpFunc : public FX::FXHorizontalFrame, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(Z3DInterpFunc)
protected:
    Z3DInterpFunc() = default;

public:
    enum { ID_READ_FILE = FX::FXHorizontalFrame::ID_LAST, ID_SAVE_FILE, ID_TABLE, ID_LAST };
    /// The rows shown before the table scrolls.
    static constexpr int kVisibleRows = 13;

    /// Option bits 1 and 2 also make the plot's x and y axes logarithmic.
    Z3DInterpFunc(FX::FXComposite* parent, const ZTools::String& xTitle, const ZTools::String& yTitle,
                  const ZTools::String& curveName, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                  FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                  FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                  FX::FXint vSpacing = FX::DEFAULT_SPACING);
    ~Z3DInterpFunc() override;

    /// Shows the function's points (padded with (0, 0) to two rows).
    void SetFunction(const ZTools::InterpFunc& function);
    /// The rows as a function: x sorted, of equal x the last row's y.
    ZTools::InterpFunc GetFunction();
    /// Whether some row's x was 0 or more at the last parse or load.
    bool HasData() const { return hasData; }

    /// The point count changed: the table follows, then the plot.
    void OnChange(int value, int id) override;
    /// The read-only flag changed: the table is locked (grey) or opened.
    void OnChange(bool value, int id) override;

    long onCmdReadFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSaveFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onTableReplaced(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Parses every row into the points; false when a non-empty x is smaller
    /// than the row above it.
    bool ReadTable();
    /// Writes the points into the rows.
    void FillTable();
    /// The table takes the point count's size, keeping surviving rows' texts.
    void ResizeTable();
    /// The plot's curve takes the used rows' points.
    void UpdatePlot();
    /// The point count as a table size (a negative count is no rows).
    int Rows() const;

    std::unique_ptr<Z3DEnableNotGroupObs> enableGroup;
    ZTools::List<ZTools::UPair<double>> points;
    bool hasData = false;
    int usedRows = 0;
    ZTools::ObsValue<int> pointCount{2};
    ZTools::ObsValue<bool> readOnly{false};
    ZTools::String xTitle;
    ZTools::String yTitle;
    Z3DFloatTable* table = nullptr;
    Z3DMXYPlot* plot = nullptr;
    FX::FXButton* readButton = nullptr;
    FX::FXButton* saveButton = nullptr;
    FX::FXTextField* countField = nullptr;
};

class Z3DInterpTable : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DInterpTable)
protected:
    Z3DInterpTable() = default;

public:
    enum { ID_READ_FILE = FX::FXHorizontalFrame::ID_LAST, ID_SAVE, ID_SAVE_AS, ID_LAST };
    static constexpr int kVisibleRows = 17;
    static constexpr int kVisibleColumns = 5;

    /// Option bits 1 and 2 also make the plot's x and y axes logarithmic.
    Z3DInterpTable(FX::FXComposite* parent, const ZTools::String& columnAxisTitle, const ZTools::String& rowAxisTitle,
                   const ZTools::String& valueTitle, const ZTools::String& cornerTitle,
                   const ZTools::String& legendText, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                   FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                   FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                   FX::FXint vSpacing = FX::DEFAULT_SPACING);
    ~Z3DInterpTable() override;

    /// Rows are the table's x values, columns its y values; a missing grid
    /// value shows as 0.
    void SetTable(const ZTools::InterpTable& given);
    ZTools::InterpTable GetTable();
    ZTools::List<ZTools::List<double>> GetCells() const { return cells; }
    /// The table is always locked; kept for the embedding panels.
    void SetLocked(bool) {}

    long OnReadFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnSave(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnSaveAs(FX::FXObject* sender, FX::FXSelector selector, void* data);

    void RefreshTable();
    void FillCells();
    void ParseCells();
    void UpdatePlot();

    ZTools::String columnAxisTitle;
    ZTools::String rowAxisTitle;
    ZTools::String valueTitle;
    ZTools::String cornerTitle;
    int rowCount = 0;
    int columnCount = 0;
    ZTools::List<ZTools::List<double>> cells;
    ZTools::List<double> rowValues;
    ZTools::List<double> columnValues;
    Z3DFloatTable* table = nullptr;
    Z3DMXYPlot* plot = nullptr;
};
