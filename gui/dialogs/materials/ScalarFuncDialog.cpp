/*
 * Shows an observed curve or two-way table in editable cells and in plots, and builds a dialog
 * that edits a list of values. A value typed into a cell goes through acceptInput into the
 * observed object, whose notices bring the table and any plot beside it up to date. Between
 * BeginUpdate and EndUpdate the widgets mostly hold back their own refreshes, then rebuild once
 * from the data. Widgets register in their constructors and unregister in their destructors, so
 * the observed object has to outlive them. The point tables keep one blank row below the points,
 * and typing there adds a point.
 */
#include "gui/dialogs/materials/ScalarFuncDialog.h"

#include "gui/dialogs/materials/FunctionEditorCells.h"

#include "gui/framework/MessageBox.h"
#include "gui/framework/TableFileCommands.h"
#include "gui/framework/UiText.h"

#include <cstdlib>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace {

FXString ObsRowNumber(int number)
{
    return FXString(String::Format("%d", number).CStr());
}

// Text that does not start with a number reads as 0, since atof reports no error; a cell accepted
// while blank therefore counts as 0.
double ObsTypedValue(const FXTable* table, int row, int column)
{
    return std::atof(table->getItemText(row, column).text());
}

// Passing FALSE keeps setItemText from notifying the table's target, so numbers written by the
// program are not reported as edits by the user.
void ObsShowNumber(FXTable* table, int row, int column, double value)
{
    table->setItemText(row, column, FunctionCellText(value), FALSE);
}

} // namespace

// One row per point, numbered from 1, with (x and) y, then the empty entry row.
void ObsFillPointRows(FXTable* table, const List<UPair<double>>& points, bool withX)
{
    const int columns = withX ? 2 : 1;
    // The table is resized only when its shape differs, because the cells are rewritten below in
    // either case. Three points with x need 4 rows and 2 columns, the fourth row being the entry
    // row.
    if (table->getNumRows() != points.Count() + 1 || table->getNumColumns() != columns)
        table->setTableSize(points.Count() + 1, columns);
    for (int i = 0; i < points.Count(); ++i) {
        table->setRowText(i, ObsRowNumber(i + 1));
        if (withX)
            ObsShowNumber(table, i, 0, points[i].first);
        // The y value goes into the last column, which is column 1 beside an x and column 0
        // without one.
        ObsShowNumber(table, i, columns - 1, points[i].second);
    }
    // Rows count from 0, so the index after the last point is the point count. The row is blanked
    // explicitly because a table that kept its size may still hold typed text or an old row number
    // here.
    const int entry = points.Count();
    table->setRowText(entry, FXString());
    for (int c = 0; c < columns; ++c)
        table->setItemText(entry, c, FXString(), FALSE);
}

// Tells whether the entry row now has both values, which may be typed in either order. From state
// 0, an x sets state 1 and moves the cursor to column 1; a y accepted there then returns true.
// Starting with y goes through state 2 and column 0 instead. Retyping the same column keeps the
// state and still returns false. The state is not reset on success, so the caller has to set it to
// 0 once it has used the point.
bool EntryRowComplete(FXTable* table, int& state, int row, int column)
{
    if (column == 0 && state != 2) {
        state = 1;
        table->setCurrentItem(row, 1);
        return false;
    }
    if (column != 0 && state != 1) {
        state = 2;
        table->setCurrentItem(row, 0);
        return false;
    }
    return true;
}

namespace {

// The layout is recomputed first because update() merely marks the window for repainting, and the
// later paint should find the new layout.
void RedrawObservingPlot(Z3DMXYPlot* plot)
{
    plot->UpdateLayout();
    plot->update();
}

} // namespace

// Disabling stops input, and the grey background makes the lock visible. FOX picks a cell's
// background by whether its row and column are even or odd, so the four setCellColor calls below
// recolour the whole table and not just its first four cells.
void LockEditorTable(FXTable* table, bool locked)
{
    const FXColor color = locked ? FXRGB(240, 240, 240) : FXRGB(255, 255, 255);
    if (locked)
        table->disable();
    else
        table->enable();
    table->setCellColor(0, 0, color);
    table->setCellColor(0, 1, color);
    table->setCellColor(1, 0, color);
    table->setCellColor(1, 1, color);
}

// Any answer other than a click on No counts as a wish to save, so dismissing the box in another
// way leads to saving too.
bool AskSaveBeforeClosing(FXWindow* owner)
{
    return Z3DMessages::Question(owner, MBOX_YES_NO, UiText("Save File"), "%s",
                                  UiText("Save data to a file before closing?")) != MBOX_CLICKED_NO;
}

// ---------------------------------------------------------------------------

Z3DObsgInterpFuncMonitor::Z3DObsgInterpFuncMonitor(ObsInterpFunc* observedFunction) : function(observedFunction)
{
    function->AddObserver(this);
}

Z3DObsgInterpFuncMonitor::~Z3DObsgInterpFuncMonitor()
{
    function->RemoveObserver(this);
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DObsgInterpFuncPlot, Z3DMXYPlot, nullptr, 0)

Z3DObsgInterpFuncPlot::Z3DObsgInterpFuncPlot(FXComposite* parent, ObsInterpFunc* observedFunction,
                                             const Settings& settings, FXuint options, FXint x, FXint y,
                                             FXint width, FXint height)
    : Z3DMXYPlot(parent, settings, nullptr, 0, options, x, y, width, height), function(observedFunction)
{
    Rebuild();
    function->AddObserver(this);
}

Z3DObsgInterpFuncPlot::~Z3DObsgInterpFuncPlot()
{
    function->RemoveObserver(this);
}

void Z3DObsgInterpFuncPlot::Rebuild()
{
    // Curve 0 is created on the first call and reused afterwards. Later calls replace its points
    // but keep its name and scaling, so a legend text set once survives each rebuild.
    if (curves.Count() == 0) {
        curves.Append(Curve());
        ScaleCurve(curves[0]);
    }
    curves[0].points.Clear();
    for (const UPair<double>& point : function->function.Points())
        curves[0].points.Append({point.first, point.second});
    RedrawObservingPlot(this);
}

void Z3DObsgInterpFuncPlot::PointChanged(ObsInterpFunc*, int, const UPair<double>&)
{
    if (!suspended)
        Rebuild();
}

void Z3DObsgInterpFuncPlot::PointAdded(ObsInterpFunc*, const UPair<double>&)
{
    if (!suspended)
        Rebuild();
}

// Notices that arrived while suspended were dropped, so the curve is read afresh from the
// function. Loading 50 points thus costs one rebuild instead of 50.
void Z3DObsgInterpFuncPlot::EndUpdate(ObsInterpFunc*)
{
    suspended = false;
    Rebuild();
}

// ---------------------------------------------------------------------------

FXDEFMAP(Z3DObsgInterpFuncTbl) Z3DObsgInterpFuncTblMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXTable::ID_ACCEPT_INPUT, Z3DObsgInterpFuncTbl::onIgnoredTimer),
};

// FOX searches a class's own message map before its base's, so a timeout for ID_ACCEPT_INPUT ends
// in onIgnoredTimer, which does nothing and returns 0.
FXIMPLEMENT(Z3DObsgInterpFuncTbl, Z3DFloatTable, Z3DObsgInterpFuncTblMap, ARRAYNUMBER(Z3DObsgInterpFuncTblMap))

Z3DObsgInterpFuncTbl::Z3DObsgInterpFuncTbl(FXComposite* parent, ObsInterpFunc* observedFunction,
                                           const String& xTitleIn, const String& yTitleIn, FXObject* target,
                                           FXSelector selector, FXuint options)
    : Z3DFloatTable(parent, target, selector, options), function(observedFunction), xTitle(xTitleIn),
      yTitle(yTitleIn)
{
    setVisibleColumns(2);
    Refill();
    function->AddObserver(this);
}

Z3DObsgInterpFuncTbl::~Z3DObsgInterpFuncTbl()
{
    function->RemoveObserver(this);
}

void Z3DObsgInterpFuncTbl::Refill()
{
    ObsFillPointRows(this, function->function.Points(), true);
    setColumnText(0, FXString(xTitle.CStr()));
    setColumnText(1, FXString(yTitle.CStr()));
}

void Z3DObsgInterpFuncTbl::PointChanged(ObsInterpFunc*, int index, const UPair<double>& point)
{
    if (suspended || index < 0 || index >= getNumRows())
        return;
    ObsShowNumber(this, index, 0, point.first);
    ObsShowNumber(this, index, 1, point.second);
}

void Z3DObsgInterpFuncTbl::PointAdded(ObsInterpFunc*, const UPair<double>&)
{
    // The function inserts a point at its place in x; refilling keeps row i
    // showing point i whatever that place is.
    if (!suspended)
        Refill();
}

// The refill blanks the entry row, so a half-typed point is gone and entryState has to return to 0
// with it. Otherwise the next single value could be taken for the second half of a point.
void Z3DObsgInterpFuncTbl::EndUpdate(ObsInterpFunc*)
{
    suspended = false;
    Refill();
    entryState = 0;
}

// Lets the base class store the typed text, then passes it on to the function. Cells of existing
// rows change a point; cells of the row below them build up a new one.
void Z3DObsgInterpFuncTbl::acceptInput(FXbool notify)
{
    // The range and the editor are noted before the base call because FOX clears both when it
    // accepts input. Without an open editor there was no typing, and the function is left alone.
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    for (int r = range.fm.row; r <= range.to.row; ++r) {
        for (int c = range.fm.col; c <= range.to.col; ++c) {
            if (r < 0 || c < 0)
                continue;
            const double value = ObsTypedValue(this, r, c);
            const List<UPair<double>>& points = function->function.Points();
            if (r < points.Count()) {
                // SetPoint takes a whole point, so the half that was not edited comes from the old
                // one. If row 2 holds (3, 7), typing 5 in column 0 sends (5, 7), and typing 5 in
                // column 1 sends (3, 5).
                const UPair<double> old = points[r];
                function->SetPoint(r, c == 0 ? UPair<double>{value, old.second} : UPair<double>{old.first, value});
                continue;
            }
            // The entry row: a point needs both of its values.
            if (!EntryRowComplete(this, entryState, r, c))
                continue;
            // Both cells are read before anything below can blank or refill them.
            const UPair<double> point{ObsTypedValue(this, r, 0), ObsTypedValue(this, r, 1)};
            // An x that the function already has adds no row. The typed cells are blanked so that
            // this row remains the entry row, while the point itself still goes to AddPoint.
            if (function->function.FindX(point.first) >= 0) {
                setItemText(r, 0, FXString(), FALSE);
                setItemText(r, 1, FXString(), FALSE);
            } else {
                // The typed row becomes a point row and a fresh entry row opens beneath it. With 3
                // points, row 3 is given the number 4 and row 4 takes the next entry.
                insertRows(r + 1, 1);
                setRowText(r, ObsRowNumber(r + 1));
            }
            function->AddPoint(point);
            // The count is read again after AddPoint because it is also the index of the entry
            // row, where the cursor goes for the next x.
            const int entry = function->function.Count();
            setCurrentItem(entry, 0);
            makePositionVisible(entry, 0);
            entryState = 0;
        }
    }
}

// ---------------------------------------------------------------------------

FXDEFMAP(Z3DObsgScalarTbl) Z3DObsgScalarTblMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXTable::ID_ACCEPT_INPUT, Z3DObsgScalarTbl::onIgnoredTimer),
};

FXIMPLEMENT(Z3DObsgScalarTbl, Z3DFloatTable, Z3DObsgScalarTblMap, ARRAYNUMBER(Z3DObsgScalarTblMap))

Z3DObsgScalarTbl::Z3DObsgScalarTbl(FXComposite* parent, ObsInterpFunc* observedFunction, const String& titleIn,
                                   FXObject* target, FXSelector selector, FXuint options)
    : Z3DFloatTable(parent, target, selector, options), function(observedFunction), title(titleIn)
{
    setVisibleColumns(1);
    setRowHeaderWidth(60);
    Refill();
    function->AddObserver(this);
}

Z3DObsgScalarTbl::~Z3DObsgScalarTbl()
{
    function->RemoveObserver(this);
}

void Z3DObsgScalarTbl::Refill()
{
    ObsFillPointRows(this, function->function.Points(), false);
    setColumnText(0, FXString(title.CStr()));
}

void Z3DObsgScalarTbl::PointChanged(ObsInterpFunc*, int index, const UPair<double>& point)
{
    if (!suspended && index >= 0 && index < getNumRows())
        ObsShowNumber(this, index, 0, point.second);
}

// The count already includes the new point, which is taken to be the last one; that holds while
// the x values run 0, 1, 2 and so on.
void Z3DObsgScalarTbl::PointAdded(ObsInterpFunc*, const UPair<double>& point)
{
    if (suspended)
        return;
    const int count = function->function.Count();
    // A row is added only if the new point would otherwise use up the entry row. With 2 points in
    // 3 rows, a third makes the count 3 and a fourth row is inserted. When acceptInput has already
    // made that row, the test fails and no second one appears.
    if (count >= getNumRows())
        insertRows(getNumRows(), 1);
    setRowText(count - 1, ObsRowNumber(count));
    ObsShowNumber(this, count - 1, 0, point.second);
}

void Z3DObsgScalarTbl::EndUpdate(ObsInterpFunc*)
{
    suspended = false;
    Refill();
}

void Z3DObsgScalarTbl::acceptInput(FXbool notify)
{
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    for (int r = range.fm.row; r <= range.to.row; ++r) {
        for (int c = range.fm.col; c <= range.to.col; ++c) {
            if (r < 0 || c < 0)
                continue;
            const double value = ObsTypedValue(this, r, c);
            const List<UPair<double>>& points = function->function.Points();
            if (r < points.Count()) {
                // Only y is shown here, so the point's x is passed back unchanged.
                function->SetPoint(r, UPair<double>{points[r].first, value});
            } else {
                // The row is inserted before AddPoint so that PointAdded finds room and does not
                // insert another. The row index serves as x: the first value typed into an empty
                // table becomes point (0, value).
                insertRows(r + 1, 1);
                setRowText(r, ObsRowNumber(r + 1));
                function->AddPoint(UPair<double>{static_cast<double>(r), value});
            }
            // The cursor goes to the entry row after an edit of an existing value as well, not
            // just after an addition.
            const int entry = getNumRows() - 1;
            setCurrentItem(entry, 0);
            makePositionVisible(entry, 0);
        }
    }
}

// ---------------------------------------------------------------------------

FXDEFMAP(Z3DObsgInterpTableTbl) Z3DObsgInterpTableTblMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXTable::ID_ACCEPT_INPUT, Z3DObsgInterpTableTbl::onIgnoredTimer),
};

FXIMPLEMENT(Z3DObsgInterpTableTbl, Z3DFloatTable, Z3DObsgInterpTableTblMap, ARRAYNUMBER(Z3DObsgInterpTableTblMap))

Z3DObsgInterpTableTbl::Z3DObsgInterpTableTbl(FXComposite* parent, ObsInterpTable* table, const String& corner,
                                             FXObject* target, FXSelector selector, FXuint options)
    : Z3DFloatTable(parent, target, selector, options), observed(table), cornerText(corner)
{
    Refill();
    observed->AddObserver(this);
}

Z3DObsgInterpTableTbl::~Z3DObsgInterpTableTbl()
{
    observed->RemoveObserver(this);
}

// Makes one row per x value and one column per y value, with those values as headers. There is no
// entry row, so the size of the table cannot be changed by typing.
void Z3DObsgInterpTableTbl::Refill()
{
    const ZTools::InterpTable& values = observed->table;
    setTableSize(values.xValues.Count(), values.yValues.Count());
    for (int i = 0; i < values.xValues.Count(); ++i)
        setRowText(i, FunctionCellText(values.xValues[i]));
    for (int j = 0; j < values.yValues.Count(); ++j)
        setColumnText(j, FunctionCellText(values.yValues[j]));
    for (int i = 0; i < values.xValues.Count(); ++i)
        for (int j = 0; j < values.yValues.Count(); ++j)
            ObsShowNumber(this, i, j, observed->Cell(i, j));
    getCornerButton()->setText(FXString(cornerText.CStr()));
}

// The bounds are those of the displayed table, so a notice for a cell it does not show is ignored.
void Z3DObsgInterpTableTbl::CellChanged(ObsInterpTable*, int row, int column, double value)
{
    if (!suspended && row >= 0 && row < getNumRows() && column >= 0 && column < getNumColumns())
        ObsShowNumber(this, row, column, value);
}

// Headers are written even during an update; the refill in EndUpdate then writes them again from
// the table.
void Z3DObsgInterpTableTbl::RowValueChanged(ObsInterpTable*, int row, double value)
{
    if (row < 0 || row >= getNumRows())
        return;
    setRowText(row, FunctionCellText(value));
}

void Z3DObsgInterpTableTbl::ColumnValueChanged(ObsInterpTable*, int column, double value)
{
    if (column < 0 || column >= getNumColumns())
        return;
    setColumnText(column, FunctionCellText(value));
}

void Z3DObsgInterpTableTbl::EndUpdate(ObsInterpTable*)
{
    suspended = false;
    Refill();
}

void Z3DObsgInterpTableTbl::acceptInput(FXbool notify)
{
    // Noted before the base call for the same reason as in the point tables: accepting the input
    // clears the range and the editor.
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    for (int r = range.fm.row; r <= range.to.row; ++r)
        for (int c = range.fm.col; c <= range.to.col; ++c)
            if (r >= 0 && c >= 0)
                observed->SetCell(r, c, ObsTypedValue(this, r, c));
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DObsgInterpTablePlot, Z3DMXYPlot, nullptr, 0)

Z3DObsgInterpTablePlot::Z3DObsgInterpTablePlot(FXComposite* parent, ObsInterpTable* table,
                                               const Settings& settings, FXuint options, FXint x, FXint y,
                                               FXint width, FXint height)
    : Z3DMXYPlot(parent, settings, nullptr, 0, options, x, y, width, height), observed(table)
{
    Rebuild();
    observed->AddObserver(this);
}

Z3DObsgInterpTablePlot::~Z3DObsgInterpTablePlot()
{
    observed->RemoveObserver(this);
}

// The curves are built anew because a changed row value moves a point in each of them. A table of
// 3 rows and 2 columns gives 2 curves of 3 points, with the row values along x.
void Z3DObsgInterpTablePlot::Rebuild()
{
    const ZTools::InterpTable& values = observed->table;
    curves.Clear();
    for (int j = 0; j < values.yValues.Count(); ++j) {
        Curve curve;
        for (int i = 0; i < values.xValues.Count(); ++i)
            curve.points.Append({values.xValues[i], observed->Cell(i, j)});
        ScaleCurve(curve);
        curves.Append(curve);
    }
    RedrawObservingPlot(this);
}

void Z3DObsgInterpTablePlot::CellChanged(ObsInterpTable*, int, int, double)
{
    if (!suspended)
        Rebuild();
}

void Z3DObsgInterpTablePlot::RowValueChanged(ObsInterpTable*, int, double)
{
    if (!suspended)
        Rebuild();
}

void Z3DObsgInterpTablePlot::ColumnValueChanged(ObsInterpTable*, int, double)
{
    if (!suspended)
        Rebuild();
}

// Empties the plot at once, without reading the table. During an update this is left to the
// rebuild in EndUpdate.
void Z3DObsgInterpTablePlot::TableCleared(ObsInterpTable*)
{
    if (suspended)
        return;
    curves.Clear();
    RedrawObservingPlot(this);
}

void Z3DObsgInterpTablePlot::EndUpdate(ObsInterpTable*)
{
    suspended = false;
    Rebuild();
}

// ---------------------------------------------------------------------------

namespace {

// The entry of null pointers at the end of each menu list marks where it stops, so new items
// belong before it.
const Z3DMenuItem kScalarFileItems[] = {
    {"Open...", "Ctl-O", "Open a file.", Z3DScalarFunc::ID_OPEN},
    {"Save...", "Ctl-S", "Save a file.", Z3DScalarFunc::ID_SAVE},
    {"Save As...", nullptr, "Save a file.", Z3DScalarFunc::ID_SAVE_AS},
    {"#separator", nullptr, nullptr, 0},
    {"Cancel", nullptr, "Cancel and quit.", FXDialogBox::ID_CANCEL},
    {"Accept", nullptr, "Accept and quit.", Z3DScalarFunc::ID_ACCEPT_ASKING},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuItem kScalarEditItems[] = {
    {"Edit / Readonly", nullptr, "Switch between edit modes.", Z3DScalarFunc::ID_TOGGLE_EDIT},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuRecord kScalarMenus[] = {
    {"File", kScalarFileItems},
    {"Edit", kScalarEditItems},
    {nullptr, nullptr},
};

} // namespace

FXDEFMAP(Z3DScalarFunc) Z3DScalarFuncMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DScalarFunc::ID_OPEN, Z3DScalarFunc::OnOpen),
    FXMAPFUNC(SEL_COMMAND, Z3DScalarFunc::ID_SAVE, Z3DScalarFunc::OnSave),
    FXMAPFUNC(SEL_COMMAND, Z3DScalarFunc::ID_SAVE_AS, Z3DScalarFunc::OnSaveAs),
    FXMAPFUNC(SEL_COMMAND, Z3DScalarFunc::ID_ACCEPT_ASKING, Z3DScalarFunc::OnAccept),
    FXMAPFUNC(SEL_COMMAND, Z3DScalarFunc::ID_TOGGLE_EDIT, Z3DScalarFunc::OnToggleEdit),
};

FXIMPLEMENT(Z3DScalarFunc, Z3DMenuedDialog, Z3DScalarFuncMap, ARRAYNUMBER(Z3DScalarFuncMap))

Z3DScalarFunc::Z3DScalarFunc(ObsInterpFunc* edited, FXWindow* owner, const String& title, const String& legendText,
                             const String& caption, bool plotted, FXuint options, FXint x, FXint y, FXint width,
                             FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                             FXint hSpacing, FXint vSpacing)
    : Z3DMenuedDialog(owner, FXString(caption.CStr()), options | DECOR_TITLE | DECOR_BORDER, x, y, width, height,
                      kScalarMenus, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      function(edited), withPlot(plotted)
{
    // Sends the Accept button through OnAccept, as the menu item does, so that the question about
    // saving is not bypassed.
    acceptButton->setSelector(ID_ACCEPT_ASKING);
    auto* row = new FXHorizontalFrame(panelContainer, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* tableFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    table = new Z3DObsgScalarTbl(tableFrame, function, title, nullptr, 0, LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT);
    // A list with fewer than two points opens for typing; one with two or more opens locked until
    // Edit / Readonly is chosen.
    editable = function->function.Count() < 2;
    if (!editable)
        LockEditorTable(table, true);
    if (withPlot) {
        auto* plotFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                              0, 0, 0, 0, 0, 0);
        Z3DMXYPlot::Settings settings;
        settings.yLabel = title;
        settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
        if (options & kLogY)
            settings.flags |= Z3DMXYPlot::Settings::LOG_Y;
        plot = new Z3DObsgInterpFuncPlot(plotFrame, function, settings, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // Curve 0 exists by now because the plot's constructor runs Rebuild. The layout is updated
        // again since the legend text has just changed.
        plot->curves[0].name = legendText;
        plot->UpdateLayout();
        plot->disable();
    }
    monitor = std::make_unique<Z3DObsgInterpFuncMonitor>(function);
    // The table has a fixed height in its layout, so it must be given one: the plot's default
    // height, or 300 when there is no plot.
    table->setHeight(plot ? plot->getDefaultHeight() : 300);
}

// Deleting the widgets here makes them unregister while the function pointer is still in use. FOX
// takes a deleted child out of its parent, so the base destructor does not delete it again. The
// function has to be alive until this has finished.
Z3DScalarFunc::~Z3DScalarFunc()
{
    // The widgets unregister from the function before the monitor goes.
    delete table;
    table = nullptr;
    delete plot;
    plot = nullptr;
    monitor.reset();
}

// Returns a reference into the plot, not a copy, so its contents change with the next rebuild.
const List<ZTools::Pair<double, double>>& Z3DScalarFunc::PlotPoints() const
{
    return plot->curves[0].points;
}

long Z3DScalarFunc::OnOpen(FXObject*, FXSelector, void*)
{
    List<double> values;
    // If no list was read, the function stays as it was. Returning 1 tells FOX that the message
    // was handled.
    if (!AskReadValueList(this, values))
        return 1;
    // The begin notice comes before the points are cleared, so the widgets do not follow the
    // intermediate states. The list 4, 9, 7 becomes (0, 4), (1, 9), (2, 7), and the end notice
    // then refreshes the widgets.
    function->NotifyBeginUpdate();
    function->function.ClearPoints();
    monitor->changed = false;
    for (int k = 0; k < values.Count(); ++k)
        function->AddPoint(UPair<double>{static_cast<double>(k), values[k]});
    function->NotifyEndUpdate();
    // A freshly loaded list is shown read-only. The toggle runs only when editing was on, as it
    // would otherwise unlock the table.
    if (editable)
        OnToggleEdit(nullptr, 0, nullptr);
    return 1;
}

long Z3DScalarFunc::OnSave(FXObject* sender, FXSelector selector, void* data)
{
    // No command stores a file name, so Save asks for one as Save As does.
    return OnSaveAs(sender, selector, data);
}

long Z3DScalarFunc::OnSaveAs(FXObject*, FXSelector, void*)
{
    // Only the y values are written, since OnOpen numbers the points from 0 again.
    List<double> values;
    for (const UPair<double>& point : function->function.Points())
        values.Append(point.second);
    AskSaveValueList(this, values);
    return 1;
}

long Z3DScalarFunc::OnAccept(FXObject*, FXSelector, void*)
{
    if (monitor->changed && AskSaveBeforeClosing(this))
        OnSaveAs(nullptr, 0, nullptr);
    // ID_ACCEPT is the standard FOX command that closes a dialog with a positive result. It is
    // sent after the question, whatever the answer was.
    handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    return 1;
}

// OnOpen also calls this directly with null arguments, so the body must not use them.
long Z3DScalarFunc::OnToggleEdit(FXObject*, FXSelector, void*)
{
    editable = !editable;
    LockEditorTable(table, !editable);
    return 1;
}
