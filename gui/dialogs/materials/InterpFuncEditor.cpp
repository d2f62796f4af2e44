/*
 * Shows tabulated functions as numbers with a plot beside them, in two frames that also read and
 * save files. In the one-curve frame the cell text is the master copy: ReadTable parses it into
 * points, while FillTable and UpdatePlot carry points to the cells and the plot. A change of the
 * point count resizes the table and parses it again, so the count has to be set before new points
 * are stored. The grid frame locks its cells, fills them from its own lists and draws one curve
 * per row. Both frames parse their cells again before they hand out or save data.
 */
#include "gui/dialogs/materials/InterpFuncEditor.h"

#include "gui/dialogs/materials/FunctionEditorCells.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TableFileCommands.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace {

// Empty or unreadable text becomes 0, which is why ReadTable looks at the text itself to find the
// rows in use.
double CellValue(const FXTable* table, int row, int column)
{
    return std::atof(table->getItemText(row, column).text());
}

// The plot's axis flags from the editor's option bits 1 (log x) and 2 (log y).
std::int32_t LogAxisFlags(FXuint options)
{
    // Other bits are ignored, so callers can pass their whole option word: 3 sets both axes, 0
    // neither.
    std::int32_t flags = 0;
    if (options & 1u)
        flags |= Z3DMXYPlot::Settings::LOG_X;
    if (options & 2u)
        flags |= Z3DMXYPlot::Settings::LOG_Y;
    return flags;
}

// The plot sits in a sunken frame of its own, and FOX deletes both along with the parent. Curves
// are left to the caller.
Z3DMXYPlot* MakePlot(FXComposite* parent, const String& xLabel, const String& yLabel, const String& legend,
                     FXuint options)
{
    Z3DMXYPlot::Settings settings;
    settings.xLabel = xLabel;
    settings.yLabel = yLabel;
    settings.titles.Append(legend);
    settings.flags |= LogAxisFlags(options);
    auto* frame = new FXVerticalFrame(parent, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                      0, 0, 0, 0);
    return new Z3DMXYPlot(frame, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// Called after the curves have changed. The layout is renewed first; update then marks the window
// as dirty and repaint draws it at once instead of when the event loop gets to it.
void RedrawPlot(Z3DMXYPlot* plot)
{
    plot->UpdateLayout();
    plot->update();
    plot->repaint();
}

// Reaches only the rows and columns that exist at the time of the call, so it runs again after a
// resize.
void CenterHeaders(FXTable* table)
{
    for (int c = 0; c < table->getNumColumns(); ++c)
        table->setColumnJustify(c, FXHeaderItem::CENTER_X);
    for (int r = 0; r < table->getNumRows(); ++r)
        table->setRowJustify(r, FXHeaderItem::CENTER_X);
}

} // namespace

// ---------------------------------------------------------------------------

FXDEFMAP(Z3DInterpFunc) Z3DInterpFuncMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc::ID_READ_FILE, Z3DInterpFunc::onCmdReadFile),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc::ID_SAVE_FILE, Z3DInterpFunc::onCmdSaveFile),
    FXMAPFUNC(SEL_REPLACED, Z3DInterpFunc::ID_TABLE, Z3DInterpFunc::onTableReplaced),
};

FXIMPLEMENT(Z3DInterpFunc, FXHorizontalFrame, Z3DInterpFuncMap, ARRAYNUMBER(Z3DInterpFuncMap))

Z3DInterpFunc::Z3DInterpFunc(FXComposite* parent, const String& xTitleIn, const String& yTitleIn,
                             const String& curveName, FXuint options, FXint x, FXint y, FXint width, FXint height,
                             FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                             FXint vSpacing)
    : FXHorizontalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                        vSpacing),
      xTitle(xTitleIn), yTitle(yTitleIn)
{
    // The count field follows the read-only switch through this group; the table follows it
    // through OnChange(bool, int).
    enableGroup = std::make_unique<Z3DEnableNotGroupObs>(&readOnly);

    auto* group = new FXGroupBox(this, UiLabel("Curve Points"), FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0,
                                 0, 4, 4, 4, 4);
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* countRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(countRow, UiLabel("Number of points: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    countField = new Z3DIntFieldObs(&pointCount, countRow, 5, nullptr, 0,
                                    FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    enableGroup->AddWidget(countField);

    auto* sunken = new FXVerticalFrame(column, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                       0, 0, 0, 0, 0);
    // Edited cells come back as SEL_REPLACED with ID_TABLE and end up in onTableReplaced.
    table = new Z3DFloatTable(sunken, this, ID_TABLE, FXuint(TABLE_COL_SIZABLE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* buttons = new FXHorizontalFrame(column, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    readButton = new FXButton(buttons, UiLabel("Read from file"), nullptr, this, ID_READ_FILE,
                              FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    saveButton = new FXButton(buttons, UiLabel("Save to file"), nullptr, this, ID_SAVE_FILE,
                              FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    new Z3DCheckButtonObs(&readOnly, column, UiLabel("Read only"));

    table->setTableSize(Rows(), 2);
    table->setVisibleColumns(2);
    // The titles must be in place before ResizeTable, which reads them off the table and writes
    // them back.
    table->setColumnText(0, FXString(xTitle.CStr()));
    table->setColumnText(1, FXString(yTitle.CStr()));
    ResizeTable();
    for (int k = 0; k < Rows(); ++k)
        points.Append(UPair<double>{0.0, 0.0});

    // Registered after the table and the points exist, since OnChange(int, int) works on both. It
    // also draws, so the count must not be set before the plot below is made.
    pointCount.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    readOnly.AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);

    plot = MakePlot(this, xTitle, yTitle, curveName, options);
    Z3DMXYPlot::Curve curve;
    for (const UPair<double>& point : points)
        curve.points.Append({point.first, point.second});
    // From here on UpdatePlot rewrites this curve at index 0.
    plot->curves.Append(curve);
}

// Child widgets hold the addresses of pointCount and readOnly, so they are deleted here while
// those members still exist; the base class destructor runs only after the members are gone. The
// group goes before the children because it refers to the count field.
Z3DInterpFunc::~Z3DInterpFunc()
{
    pointCount.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    readOnly.RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
    enableGroup.reset();
    DeleteChildren(this);
}

int Z3DInterpFunc::Rows() const
{
    // A negative count is treated as an empty table.
    return std::max(0, pointCount.value);
}

// Setting the table size drops texts and titles, so both are saved first and written back. Growing
// from 3 to 5 rows adds two blank ones. Shrinking from 5 to 3 loses the last two texts for good,
// even if the count grows again.
void Z3DInterpFunc::ResizeTable()
{
    List<UPair<String>> texts;
    for (int r = 0; r < table->getNumRows(); ++r)
        texts.Append({String(table->getItemText(r, 0).text()), String(table->getItemText(r, 1).text())});
    const int rows = Rows();
    while (texts.Count() < rows)
        texts.Append(UPair<String>{});
    const FXString xHeader = table->getColumnText(0);
    const FXString yHeader = table->getColumnText(1);
    table->setTableSize(rows, 2);
    table->setScrollStyle(HSCROLLER_NEVER | (rows > kVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    table->setVisibleRows(std::min(kVisibleRows, rows));
    table->setColumnText(0, xHeader);
    table->setColumnText(1, yHeader);
    for (int r = 0; r < rows; ++r) {
        table->setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
        table->setItemText(r, 0, FXString(texts[r].first.CStr()));
        table->setItemText(r, 1, FXString(texts[r].second.CStr()));
    }
    CenterHeaders(table);
}

// Parses each row into points and reports whether x ascends. Only a strictly larger predecessor
// fails, so 1, 2, 2 is in order and 1, 3, 2 is not. The list of points grows to the row count but
// does not shrink here, so readers limit themselves by usedRows or Rows() and not by its length.
bool Z3DInterpFunc::ReadTable()
{
    const int rows = table->getNumRows();
    while (points.Count() < rows)
        points.Append(UPair<double>{0.0, 0.0});
    usedRows = 0;
    bool ascending = true;
    int nonNegative = 0;
    for (int j = 0; j < rows; ++j) {
        const FXString xText = table->getItemText(j, 0);
        const FXString yText = table->getItemText(j, 1);
        points[j].first = CellValue(table, j, 0);
        if (j > 0 && !xText.empty() && points[j - 1].first > points[j].first)
            ascending = false;
        points[j].second = CellValue(table, j, 1);
        // This is one past the last row with text, not a count of filled rows: text in rows 0 and
        // 2 gives 3, and the blank row between them reads as (0, 0).
        if (!xText.empty() || !yText.empty())
            usedRows = j + 1;
        if (points[j].first >= 0.0)
            ++nonNegative;
    }
    // One x of 0 or more is enough; a table filled with negative x values only leaves this false.
    hasData = nonNegative > 0;
    return ascending;
}

// The reverse of ReadTable. It renews usedRows and hasData itself, so no parse is needed
// afterwards. FXTable's setItemText sends no message unless asked to, so filling the cells does
// not set off onTableReplaced.
void Z3DInterpFunc::FillTable()
{
    usedRows = 0;
    hasData = false;
    const int rows = Rows();
    for (int j = 0; j < rows && j < points.Count(); ++j) {
        table->setItemText(j, 0, FunctionCellText(points[j].first));
        table->setItemText(j, 1, FunctionCellText(points[j].second));
        ++usedRows;
        if (points[j].first >= 0.0)
            hasData = true;
    }
}

void Z3DInterpFunc::UpdatePlot()
{
    if (usedRows == 0)
        return;
    if (plot->curves.Count() == 0)
        plot->curves.Append(Z3DMXYPlot::Curve());
    auto& curvePoints = plot->curves[0].points;
    curvePoints.Clear();
    // Stopping at usedRows keeps trailing blank rows from pulling the curve to (0, 0).
    for (int k = 0; k < usedRows && k < points.Count(); ++k)
        curvePoints.Append({points[k].first, points[k].second});
    RedrawPlot(plot);
}

// The order reported by ReadTable is ignored here; sorting is left to onTableReplaced. With 3
// filled rows and the count raised to 5, usedRows stays 3 and the curve keeps its shape.
void Z3DInterpFunc::OnChange(int, int)
{
    ResizeTable();
    ReadTable();
    UpdatePlot();
}

void Z3DInterpFunc::OnChange(bool locked, int)
{
    LockEditorTable(table, locked);
}

// Runs when cells have been edited. Ascending data goes straight to the plot; otherwise the user
// is told and the rows are sorted in the table first.
long Z3DInterpFunc::onTableReplaced(FXObject*, FXSelector, void*)
{
    if (!ReadTable()) {
        ShowInfoBox(this, String(UiText("Data Will Be Reordered")),
                    String(UiText("Distance values must be given in assending order.\nThe data will be reordered.")));
        List<int> rows;
        List<UPair<double>> sorted;
        for (int r = 0; r < table->getNumRows(); ++r) {
            if (table->getItemText(r, 0).empty() && table->getItemText(r, 1).empty())
                continue;
            // Remembering the rows that held text lets the sorted pairs return to them while blank
            // rows stay in place: x values 5, 2, blank, 3 become 2, 3, blank, 5.
            rows.Append(r);
            sorted.Append({CellValue(table, r, 0), CellValue(table, r, 1)});
        }
        // An exchange sort: a later, strictly smaller x is swapped in at once,
        // so rows of equal x keep the order these swaps leave them in.
        for (int j = 0; j < sorted.Count(); ++j)
            for (int k = j + 1; k < sorted.Count(); ++k)
                if (sorted[k].first < sorted[j].first)
                    std::swap(sorted[j], sorted[k]);
        for (int k = 0; k < rows.Count(); ++k) {
            table->setItemText(rows[k], 0, FunctionCellText(sorted[k].first));
            table->setItemText(rows[k], 1, FunctionCellText(sorted[k].second));
        }
        // The points still hold the unsorted values of the first parse, so they are read again
        // before the plot uses them.
        ReadTable();
    }
    UpdatePlot();
    return 1;
}

long Z3DInterpFunc::onCmdReadFile(FXObject*, FXSelector, void*)
{
    ZTools::TablePoints read;
    // When no data was read, the points, the count and the read-only switch stay as they were.
    if (!AskReadCurvePoints(this, read))
        return 1;
    List<UPair<double>> loaded;
    for (int k = 0; k < read.x.Count(); ++k)
        loaded.Append({read.x[k], read.y[k]});
    // Setting the count calls OnChange(int, int), which parses the old cell text into points. The
    // loaded points are therefore stored afterwards; the other way round they would be overwritten
    // before FillTable could show them.
    pointCount.Set(loaded.Count());
    points = std::move(loaded);
    FillTable();
    UpdatePlot();
    // Data from a file starts out locked; the check button unlocks it for editing.
    readOnly.Set(true);
    return 1;
}

long Z3DInterpFunc::onCmdSaveFile(FXObject*, FXSelector, void*)
{
    // Brings the points up to date with the text and makes the list at least as long as the table,
    // so the loop can index it up to Rows().
    ReadTable();
    ZTools::TablePoints out;
    for (int k = 0; k < Rows(); ++k) {
        out.x.Append(points[k].first);
        out.y.Append(points[k].second);
    }
    AskSaveCurvePoints(this, out);
    return 1;
}

void Z3DInterpFunc::SetFunction(const ZTools::InterpFunc& function)
{
    // The user's points only: a padding point at distance 0 would count as
    // data and let a function of negative distances through.
    List<UPair<double>> copy = function.Points();
    // The count comes first for the same reason as in onCmdReadFile. The read-only switch is left
    // alone.
    pointCount.Set(copy.Count());
    points = std::move(copy);
    FillTable();
    UpdatePlot();
}

// Builds the function from the cell text and not from what SetFunction was given, so a value comes
// back with just the digits its cell holds.
ZTools::InterpFunc Z3DInterpFunc::GetFunction()
{
    ReadTable();
    ZTools::InterpFunc function;
    for (int k = 0; k < Rows(); ++k)
        function.AddPoint(points[k].first, points[k].second);
    return function;
}

// ---------------------------------------------------------------------------

FXDEFMAP(Z3DInterpTable) Z3DInterpTableMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DInterpTable::ID_READ_FILE, Z3DInterpTable::OnReadFile),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpTable::ID_SAVE, Z3DInterpTable::OnSave),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpTable::ID_SAVE_AS, Z3DInterpTable::OnSaveAs),
};

FXIMPLEMENT(Z3DInterpTable, FXHorizontalFrame, Z3DInterpTableMap, ARRAYNUMBER(Z3DInterpTableMap))

Z3DInterpTable::Z3DInterpTable(FXComposite* parent, const String& columnAxis, const String& rowAxis,
                               const String& value, const String& corner, const String& legendText, FXuint options,
                               FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                               FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXHorizontalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight,
                        padTop, padBottom, hSpacing, vSpacing),
      columnAxisTitle(columnAxis), rowAxisTitle(rowAxis), valueTitle(value), cornerTitle(corner)
{
    auto* group = new FXGroupBox(this, UiLabel("Table points"), FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0,
                                 0, 4, 4, 4, 4);
    auto* sunken = new FXVerticalFrame(group, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    table = new Z3DFloatTable(sunken, this, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->setTableSize(kVisibleRows, kVisibleColumns);
    table->setVisibleRows(kVisibleRows);
    table->setVisibleColumns(kVisibleColumns);
    // The grid is for viewing: its values enter through SetTable or OnReadFile.
    LockEditorTable(table, true);
    table->setScrollStyle(HSCROLLER_NEVER | VSCROLLER_NEVER);
    // The column keys run along the plot's x axis, so the row keys appear only in the table's row
    // headers.
    plot = MakePlot(this, columnAxisTitle, valueTitle, legendText, options);
}

Z3DInterpTable::~Z3DInterpTable()
{
    DeleteChildren(this);
}

// Turns the given table into a dense grid, with x values as row keys and y values as column keys.
// The source is keyed by index pairs and may have gaps, which become 0: with 2 rows and 3 columns,
// a missing {1, 2} makes the last cell 0.
void Z3DInterpTable::SetTable(const ZTools::InterpTable& given)
{
    rowValues = given.xValues;
    columnValues = given.yValues;
    rowCount = rowValues.Count();
    columnCount = columnValues.Count();
    cells.Clear();
    for (int i = 0; i < rowCount; ++i) {
        List<double> row;
        for (int j = 0; j < columnCount; ++j) {
            const double* found = given.zValues.Find(UPair<int>{i, j});
            row.Append(found ? *found : 0.0);
        }
        cells.Append(std::move(row));
    }
    RefreshTable();
    UpdatePlot();
}

// The counts, both key lists and the cells must agree before this is called, as it indexes them up
// to the counts. A scroller appears only in a direction where the grid is larger than its visible
// part.
void Z3DInterpTable::RefreshTable()
{
    table->setTableSize(rowCount, columnCount);
    table->setScrollStyle((rowCount > kVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER) |
                          (columnCount > kVisibleColumns ? HSCROLLER_ALWAYS : HSCROLLER_NEVER));
    table->setVisibleRows(std::min(kVisibleRows, rowCount));
    for (int i = 0; i < rowCount; ++i)
        table->setRowText(i, FunctionCellText(rowValues[i]));
    table->setVisibleColumns(std::min(kVisibleColumns, columnCount));
    for (int j = 0; j < columnCount; ++j)
        table->setColumnText(j, FunctionCellText(columnValues[j]));
    CenterHeaders(table);
    FillCells();
    LockEditorTable(table, true);
}

void Z3DInterpTable::FillCells()
{
    // The cells need at least rowCount rows, but a row may be short; its missing values show as 0.
    for (int i = 0; i < rowCount; ++i)
        for (int j = 0; j < columnCount; ++j)
            table->setItemText(i, j, FunctionCellText(j < cells[i].Count() ? cells[i][j] : 0.0));
}

// Reads the cell text back, first padding short rows with 0 so that later code may index each row
// up to columnCount. Cell values take on the precision of their text, while the keys are not read
// back and keep their full value.
void Z3DInterpTable::ParseCells()
{
    for (int i = 0; i < rowCount; ++i) {
        while (cells[i].Count() < columnCount)
            cells[i].Append(0.0);
        for (int j = 0; j < columnCount; ++j)
            cells[i][j] = CellValue(table, i, j);
    }
}

void Z3DInterpTable::UpdatePlot()
{
    // A table with fewer rows than the last one leaves no stale curves behind.
    while (plot->curves.Count() > rowCount)
        plot->curves.RemoveLast();
    while (plot->curves.Count() < rowCount)
        plot->curves.Append(Z3DMXYPlot::Curve());
    // Curve i is row i drawn over the column keys: keys 10 and 20 with cells 1 and 4 give the
    // points (10, 1) and (20, 4).
    for (int i = 0; i < rowCount; ++i) {
        auto& curvePoints = plot->curves[i].points;
        curvePoints.Clear();
        for (int j = 0; j < columnCount; ++j)
            curvePoints.Append({columnValues[j], j < cells[i].Count() ? cells[i][j] : 0.0});
    }
    RedrawPlot(plot);
}

ZTools::InterpTable Z3DInterpTable::GetTable()
{
    ZTools::InterpTable result;
    result.xValues = rowValues;
    result.yValues = columnValues;
    ParseCells();
    // Each index pair is written, so gaps in the table given to SetTable come back as entries of
    // 0.
    for (int i = 0; i < rowCount; ++i)
        for (int j = 0; j < columnCount; ++j)
            result.zValues.Set(UPair<int>{i, j}, cells[i][j]);
    return result;
}

long Z3DInterpTable::OnReadFile(FXObject*, FXSelector, void*)
{
    ZTools::TableGrid grid;
    if (!AskReadGridTable(this, grid))
        return 1;
    columnValues = grid.columnKeys;
    rowValues = grid.rowKeys;
    cells = grid.values;
    // The counts come from the keys, not from the values, so they are set before the refresh,
    // which sizes the table by them.
    columnCount = columnValues.Count();
    rowCount = rowValues.Count();
    RefreshTable();
    UpdatePlot();
    return 1;
}

long Z3DInterpTable::OnSave(FXObject* sender, FXSelector selector, void* data)
{
    // The editor keeps no file name, so Save asks for one as Save As does.
    return OnSaveAs(sender, selector, data);
}

long Z3DInterpTable::OnSaveAs(FXObject*, FXSelector, void*)
{
    // Parsing first pads the rows that the loop below indexes. Cells beyond the last column key
    // are not saved.
    ParseCells();
    ZTools::TableGrid grid;
    grid.columnKeys = columnValues;
    grid.rowKeys = rowValues;
    for (int i = 0; i < rowCount; ++i) {
        List<double> row;
        for (int j = 0; j < columnCount; ++j)
            row.Append(cells[i][j]);
        grid.values.Append(std::move(row));
    }
    AskSaveGridTable(this, grid);
    return 1;
}
