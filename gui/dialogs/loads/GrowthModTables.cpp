/*
 * Fills, reads and sizes the value tables of the growth-rate editor and builds three panels on
 * them: parameters by R, a rate table with Kc, and R values whose second column opens a dialog. In
 * each panel the row count is the master: setting it calls OnChange, which resizes the table,
 * writes the headers again and resizes the dialog. Code that fills a table therefore sets the
 * count first and writes cells afterwards, and the import from a data file follows the same order.
 * The panels register as observers at the end of construction and leave in their destructors.
 */
#include "gui/dialogs/loads/GrowthModTables.h"

#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TextDataWizard.h"
#include "gui/framework/UiText.h"

#include <cstdio>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace {

constexpr FXuint kGmtButton = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y;
constexpr FXuint kGmtCount = FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y;
constexpr FXuint kGmtLabel = FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y;

// This text also serves as a state: GrowthModTablePanel::IsComplete takes a data cell showing it
// as not yet filled in. ShowDataCell and that test must keep using the same constant through
// UiText.
const char* const kGmtSetValues = "set values";
const char* const kGmtViewEdit = "view/edit values";

} // namespace


// ---------------------------------------------------------------- shared steps

List<String> TableHeaders(const FloatTable* table)
{
    // The headers are read back from the table, so the import offers the column names exactly as
    // the user sees them.
    List<String> names;
    for (int c = 0; c < table->getNumColumns(); ++c)
        names.Append(String(table->getColumnText(c).text()));
    return names;
}

// The cell keeps six significant digits: 0.000123456789 is stored as 0.000123457, padded to twelve
// characters. The FALSE keeps the table from sending its target a change message for values set by
// code.
void SetTableValue(FloatTable* table, int row, int column, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%12.6g", value);
    table->setItemText(row, column, text, FALSE);
}

// Blanks the text but keeps the rows and columns, so that cells which get no new value do not go
// on showing an old one.
void ClearTableCells(FloatTable* table)
{
    for (int r = 0; r < table->getNumRows(); ++r)
        for (int c = 0; c < table->getNumColumns(); ++c)
            table->setItemText(r, c, FXString(), FALSE);
}

double TableValue(const FloatTable* table, int row, int column)
{
    return FieldDouble(table->getItemText(row, column).text());
}

// The id 54 equals SimpleTablePanel::ID_TABLE; the two must stay equal for a message map that uses
// the name. The parent owns the table, so callers keep only a plain pointer.
FloatTable* MakeValueTable(FXComposite* parent, FXObject* target, int rows, int columns)
{
    auto* table = new FloatTable(parent, target, 54, FXuint(TABLE_COL_SIZABLE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->maxVisibleRows = 10;
    table->setTableSize(rows, columns);
    table->SetSize(rows);
    return table;
}

void RelayoutPanelDialog(FXWindow* panel)
{
    // The dialog is looked for two levels above the panel. When that window is missing or is no
    // top window, nothing is resized.
    FXWindow* parent = panel->getParent();
    FXWindow* dialog = parent ? parent->getParent() : nullptr;
    // A panel placed straight into a main window has the root two levels up.
    if (dialog && dynamic_cast<FXTopWindow*>(dialog))
        dialog->resize(dialog->getDefaultWidth(), dialog->getDefaultHeight());
}

// The caller keeps the flag, so arming lasts between calls. In SimpleTablePanel the constructor's
// Set(5) makes the first call, which only arms; a later SetValues with 8 pairs resizes both table
// and dialog. A negative count gives an empty table.
void ResizeTwoColumnTable(FXWindow* panel, FloatTable* table, int count, const String& firstHeader,
                          const String& secondHeader, bool& relayoutArmed)
{
    table->SetSize(count > 0 ? count : 0);
    table->setColumnText(0, firstHeader.CStr());
    table->setColumnText(1, secondHeader.CStr());
    if (relayoutArmed)
        RelayoutPanelDialog(panel);
    else
        relayoutArmed = true;
}

// The text is set first so that the cell has an item to carry the icon. The item only points at
// the icon and does not own it, so the icon must outlive the cell.
void ShowDataCell(FloatTable* table, int row, int column, bool set, const char* filledText, Z3DRleIcon* icon)
{
    table->setItemText(row, column, UiText(set ? filledText : kGmtSetValues), FALSE);
    FXTableItem* item = table->getItem(row, column);
    if (!item)
        return;
    // A table already on the server does not create the icons of its items
    // again: an icon first shown after that must be created here.
    if (!set && icon && table->id() && !icon->id())
        icon->create();
    item->setIcon(set ? nullptr : icon);
    item->setIconPosition(FXTableItem::AFTER);
}

// Cancelling returns false and leaves both count and table as they were. An accepted file without
// rows returns true with the count set to 0.
bool ReadTableFromDataFile(FXWindow* owner, FloatTable* table, ZTools::ObsValue<int>& count,
                           const List<String>& names, const DataFileReading& how)
{
    TextQuantities choices;
    // Only the literals and the title follow how.translate; the column names are passed on as the
    // caller gave them.
    choices.Append({String(how.translate ? UiText("ignore") : "ignore"), false});
    for (const String& name : names)
        choices.Append({name, true});
    TextDataWizard wizard(owner, String(how.translate ? UiText(how.title) : how.title), choices);
    wizard.SetMarkers(String("--"), String("--"));
    wizard.SetMissingFlag(String("-999"));
    if (!wizard.Execute())
        return false;
    TextRows rows;
    wizard.GetData(rows);
    // The count's observers resize the table before any cell is written.
    count.Set(rows.Count());
    if (rows.Count() == 0)
        return true;
    // The first row sets the width, which is then cut to how.maxColumns (a negative value means no
    // limit) and to the table's columns. Five columns in the file with a limit of 2 and a
    // two-column table give 2; longer rows further down are cut to the same width.
    int columns = rows[0].Count();
    if (how.maxColumns >= 0 && how.maxColumns < columns)
        columns = how.maxColumns;
    if (columns > table->getNumColumns())
        columns = table->getNumColumns();
    // The table's own row count is checked as well, because the resizing is left to whoever
    // observes the count.
    for (int i = 0; i < rows.Count() && i < table->getNumRows(); ++i) {
        for (int j = 0; j < columns; ++j) {
            // A short row or an empty field gives 0. The column test comes first so that a short
            // row is never indexed past its end.
            const double value = j < rows[i].Count() && !rows[i][j].IsEmpty() ? FieldDouble(rows[i][j].CStr()) : 0.0;
            SetTableValue(table, i, j, value);
        }
    }
    return true;
}

// ---------------------------------------------------------------- parameters

FXDEFMAP(GrowthModParamPanel) GrowthModParamPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthModParamPanel::ID_READ_FILE, GrowthModParamPanel::OnReadDataFile),
};
FXIMPLEMENT(GrowthModParamPanel, Z3DDialogPanel, GrowthModParamPanelMap, ARRAYNUMBER(GrowthModParamPanelMap))

GrowthModParamPanel::GrowthModParamPanel(FXComposite* parent, const List<String>& columnNames)
    : Z3DDialogPanel(parent, nullptr), columnNames(columnNames)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Number of R values: "), nullptr, kGmtLabel);
    // Assigned without Set, as there is no table yet to resize; MakeValueTable below uses the same
    // value.
    rowCount.value = 5;
    new Z3DIntFieldObs(&rowCount, row, 5, nullptr, 0, kGmtCount);
    fileButton = new FXButton(row, UiLabel("File"), nullptr, this, ID_READ_FILE, kGmtButton);
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 30, 1);
    // Both buttons share one observed value, which makes them exclusive: 0 is "Extrapolate" and 1
    // is "Capped".
    new Z3DRadioButtonObs(&extrapolation, 0, row, UiLabel("Extrapolate"), nullptr, 0,
                          FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DRadioButtonObs(&extrapolation, 1, row, UiLabel("Capped"), nullptr, 0,
                          FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    table = MakeValueTable(frame, this, rowCount.value, columnNames.Count());
    // Written by hand because no OnChange has run yet. The observer is added last, so construction
    // does not resize the dialog.
    SetHeaders();
    rowCount.AddObserver(this, -1);
}

GrowthModParamPanel::~GrowthModParamPanel()
{
    // The panel must leave the count's observer list before it is gone, or a later change would
    // call a dead object.
    rowCount.RemoveObserver(this);
}

void GrowthModParamPanel::SetHeaders()
{
    for (int c = 0; c < columnNames.Count() && c < table->getNumColumns(); ++c)
        table->setColumnText(c, columnNames[c].CStr());
}

void GrowthModParamPanel::SetValues(const List<List<double>>& rows)
{
    // An empty list still leaves one blank row to type into. Set has already resized the table by
    // the time the cells are cleared and written.
    rowCount.Set(rows.Count() > 0 ? rows.Count() : 1);
    ClearTableCells(table);
    // Rows may differ in length: values beyond the last column are dropped, and cells without a
    // value stay blank.
    for (int i = 0; i < rows.Count(); ++i)
        for (int j = 0; j < rows[i].Count() && j < table->getNumColumns(); ++j)
            SetTableValue(table, i, j, rows[i][j]);
}

// Gives one inner list for each row, in column order and cut to the named columns, which is the
// shape SetValues takes.
List<List<double>> GrowthModParamPanel::GetValues() const
{
    List<List<double>> rows;
    for (int i = 0; i < rowCount.value && i < table->getNumRows(); ++i) {
        List<double> row;
        for (int j = 0; j < columnNames.Count() && j < table->getNumColumns(); ++j)
            row.Append(TableValue(table, i, j));
        rows.Append(row);
    }
    return rows;
}

bool GrowthModParamPanel::IsComplete()
{
    return table && table->IsComplete();
}

// The dialog is resized on every change of the count, with no arming step as in
// ResizeTwoColumnTable.
void GrowthModParamPanel::OnChange(int value, int)
{
    table->SetSize(value > 0 ? value : 0);
    SetHeaders();
    Relayout(true);
}

void GrowthModParamPanel::Relayout(bool force)
{
    if (force)
        RelayoutPanelDialog(this);
}

long GrowthModParamPanel::OnReadDataFile(FXObject*, FXSelector, void*)
{
    DataFileReading how;
    // Columns of the file beyond the named parameters are not taken.
    how.maxColumns = columnNames.Count();
    ReadTableFromDataFile(this, table, rowCount, TableHeaders(table), how);
    return 1;
}

// ---------------------------------------------------------------- rate table

FXDEFMAP(GrowthModRatePanel) GrowthModRatePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthModRatePanel::ID_READ_FILE, GrowthModRatePanel::OnReadDataFile),
};
FXIMPLEMENT(GrowthModRatePanel, Z3DDialogPanel, GrowthModRatePanelMap, ARRAYNUMBER(GrowthModRatePanelMap))

GrowthModRatePanel::GrowthModRatePanel(FXComposite* parent, int timeRate, const List<String>& ratioNames)
    : Z3DDialogPanel(parent, nullptr), timeRate(timeRate), ratioNames(ratioNames)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // A timeRate of 0 means growth per cycle, with delta K against da/dN; any other value means
    // growth per time, with K against da/dt. SetHeaders makes the same choice.
    new FXLabel(row, UiLabel(timeRate == 0 ? "Number of delta K values: " : "Number of K values: "), nullptr,
                kGmtLabel);
    rowCount.value = 5;
    new Z3DIntFieldObs(&rowCount, row, 5, nullptr, 0, kGmtCount);
    fileButton = new FXButton(row, UiLabel("File"), nullptr, this, ID_READ_FILE, kGmtButton);

    auto* sides = new FXHorizontalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    table = MakeValueTable(sides, this, rowCount.value, 2);
    auto* column = new FXVerticalFrame(sides, LAYOUT_FILL_Y);
    auto* kcRow = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(kcRow, "Kc:", nullptr, kGmtLabel);
    new Z3DFloatFieldObs(&kc, kcRow, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
    // Without ratio names there is no ratio table and ratioTable stays null, so the other methods
    // test it before use.
    if (ratioNames.Count() > 0) {
        ratioCaption = new FXLabel(column, UiLabel("Stress ratio parameters:"), nullptr, kGmtLabel);
        ratioTable = new FloatTable(column, this, ID_TABLE, FXuint(LAYOUT_FILL_X));
        // The ratio parameters always fill a single row. As scrolling is off, all columns have to
        // be made visible at once.
        ratioTable->setTableSize(1, ratioNames.Count());
        ratioTable->setScrollStyle(VSCROLLER_NEVER | HSCROLLER_NEVER);
        ratioTable->setVisibleRows(1);
        ratioTable->setVisibleColumns(ratioNames.Count());
        ratioTable->setColumnHeaderMode(0);
        ratioTable->setRowText(0, "1");
        for (int c = 0; c < ratioNames.Count(); ++c)
            ratioTable->setColumnText(c, ratioNames[c].CStr());
    }
    SetHeaders();
    rowCount.AddObserver(this, -1);
    // Zero counts as not entered: IsComplete stays false until Kc is positive.
    kc.Set(0.0);
}

GrowthModRatePanel::~GrowthModRatePanel()
{
    rowCount.RemoveObserver(this);
}

void GrowthModRatePanel::SetHeaders()
{
    table->setColumnText(0, timeRate == 0 ? UiText("delta K") : "K");
    table->setColumnText(1, timeRate == 0 ? "da/dN" : "da/dt");
}

// The count goes before the cells because it resizes the table; no pairs at all still leaves one
// blank row.
void GrowthModRatePanel::SetValues(const List<UPair<double>>& pairs, double kcValue)
{
    kc.Set(kcValue);
    rowCount.Set(pairs.Count() > 0 ? pairs.Count() : 1);
    SetHeaders();
    ClearTableCells(table);
    for (int i = 0; i < pairs.Count(); ++i) {
        SetTableValue(table, i, 0, pairs[i].first);
        SetTableValue(table, i, 1, pairs[i].second);
    }
}

// Ratio values beyond the table's columns are dropped, and without a ratio table the list is
// ignored.
void GrowthModRatePanel::SetValues(const List<UPair<double>>& pairs, double kcValue, const List<double>& ratioValues)
{
    SetValues(pairs, kcValue);
    if (!ratioTable)
        return;
    for (int j = 0; j < ratioValues.Count() && j < ratioTable->getNumColumns(); ++j)
        SetTableValue(ratioTable, 0, j, ratioValues[j]);
}

// Both lists are emptied first, so nothing the caller left in them survives; ratioValues comes
// back empty when there is no ratio table.
void GrowthModRatePanel::GetValues(List<UPair<double>>& pairs, double& kcValue, List<double>& ratioValues) const
{
    pairs.Clear();
    ratioValues.Clear();
    kcValue = kc.value;
    for (int i = 0; i < rowCount.value && i < table->getNumRows(); ++i)
        pairs.Append({TableValue(table, i, 0), TableValue(table, i, 1)});
    if (!ratioTable)
        return;
    for (int j = 0; j < ratioNames.Count(); ++j)
        ratioValues.Append(TableValue(ratioTable, 0, j));
}

bool GrowthModRatePanel::IsComplete()
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(kc.value > 0.0))
        return false;
    if (table && !table->IsComplete())
        return false;
    return !ratioTable || ratioTable->IsComplete();
}

void GrowthModRatePanel::OnChange(int value, int)
{
    table->SetSize(value > 0 ? value : 0);
    SetHeaders();
    Relayout(true);
}

void GrowthModRatePanel::Relayout(bool force)
{
    if (force)
        RelayoutPanelDialog(this);
}

// The file fills only the two rate columns; Kc and the ratio parameters keep what was entered.
long GrowthModRatePanel::OnReadDataFile(FXObject*, FXSelector, void*)
{
    DataFileReading how;
    how.maxColumns = 2;
    ReadTableFromDataFile(this, table, rowCount, TableHeaders(table), how);
    return 1;
}

// ---------------------------------------------------------------- stress ratios

FXIMPLEMENT(GrowthModTablePanel, Z3DDialogPanel, nullptr, 0)

GrowthModTablePanel::GrowthModTablePanel(FXComposite* parent, DialogCreator* creator)
    : Z3DDialogPanel(parent, nullptr), creator(creator)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Number of R values: "), nullptr, kGmtLabel);
    rowCount.value = 5;
    new Z3DIntFieldObs(&rowCount, row, 5, nullptr, 0, kGmtCount);
    // Created before any cell is shown, because ShowRowState hands this pointer to the cells.
    setValuesIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    // rowSet runs parallel to the rows and tells whether a row's data has been given; all rows
    // start as not given.
    for (int i = 0; i < rowCount.value; ++i)
        rowSet.Append(false);
    table = MakeValueTable(frame, this, rowCount.value, 2);
    SetHeaders();
    // Column 1 opens its dialog through the creator. The table is told not to own it, so the
    // creator must stay alive as long as the table can use it.
    table->dialogColumn = 1;
    table->dialogCreator = creator;
    table->ownsCreator = false;
    for (int i = 0; i < rowCount.value; ++i)
        ShowRowState(i);
    rowCount.AddObserver(this, -1);
}

// The icon is a member and dies after this body but before the base class deletes the table, so
// the cells are removed here while the icon still exists.
GrowthModTablePanel::~GrowthModTablePanel()
{
    rowCount.RemoveObserver(this);
    // The cells point at the icon: they go before it.
    if (table)
        table->setTableSize(0, 0);
}

void GrowthModTablePanel::SetHeaders()
{
    table->setColumnText(0, "R");
    table->setColumnText(1, UiText("data"));
}

// A row that rowSet does not reach yet counts as not set, so the order of growing the flags and
// drawing the cells does no harm.
void GrowthModTablePanel::ShowRowState(int row)
{
    ShowDataCell(table, row, 1, row < rowSet.Count() && rowSet[row], kGmtViewEdit, setValuesIcon.get());
}

// Setting the count runs OnChange, which grows rowSet to the new length; only then is rowSet[j] a
// valid index. Each row given here is marked as having its data.
void GrowthModTablePanel::SetRValues(const List<double>& values)
{
    rowCount.Set(values.Count());
    SetHeaders();
    for (int j = 0; j < values.Count(); ++j) {
        SetTableValue(table, j, 0, values[j]);
        rowSet[j] = true;
        ShowRowState(j);
    }
}

// Rows outside the table are ignored, and the flags are extended as far as needed. The final
// update repaints the changed cell.
void GrowthModTablePanel::MarkRowSet(int row)
{
    if (row < 0 || row >= table->getNumRows())
        return;
    while (rowSet.Count() <= row)
        rowSet.Append(false);
    rowSet[row] = true;
    ShowRowState(row);
    table->update();
}

// Returns the R column only; the data behind the second column is not held in the table.
List<double> GrowthModTablePanel::GetRValues() const
{
    List<double> values;
    for (int i = 0; i < rowCount.value && i < table->getNumRows(); ++i)
        values.Append(TableValue(table, i, 0));
    return values;
}

// Each row needs text in the R column and a data cell that no longer shows the "set values" text.
// The test reads the cells, not rowSet, so ShowRowState must have run after a flag changed.
bool GrowthModTablePanel::IsComplete()
{
    for (int i = 0; i < rowCount.value; ++i) {
        if (i >= table->getNumRows() || table->getItemText(i, 0).empty())
            return false;
        if (table->getItemText(i, 1) == UiText(kGmtSetValues))
            return false;
    }
    return true;
}

void GrowthModTablePanel::OnChange(int value, int)
{
    const int rows = value > 0 ? value : 0;
    table->SetSize(rows);
    SetHeaders();
    // The flags only grow: going from 5 rows to 3 and back to 5 shows the last two rows with the
    // flags they had before.
    while (rowSet.Count() < rows)
        rowSet.Append(false);
    for (int i = 0; i < rows; ++i)
        ShowRowState(i);
    Relayout(true);
}

// Only a forced request resizes the dialog; a call with false does nothing.
void GrowthModTablePanel::Relayout(bool force)
{
    if (force)
        RelayoutPanelDialog(this);
}
