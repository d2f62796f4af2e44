/*
 * Edits a list of number pairs in a table whose row count follows one observed value. A change of
 * that count, typed or set by SetPoints, reaches OnChange, which resizes the table. The cells are
 * the only store of the pairs: GetPoints reads them afresh for the caller and for the plot. A
 * second panel draws such a list as a single curve.
 */
#include "gui/dialogs/life/TableFuncPanel.h"

#include "base/SettingsRegistry.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

FXDEFMAP(TableFuncPanel) TableFuncPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TableFuncPanel::ID_READ_FILE, TableFuncPanel::onCmdReadFile),
    FXMAPFUNC(SEL_COMMAND, TableFuncPanel::ID_PLOT, TableFuncPanel::onCmdPlot),
};
FXIMPLEMENT(TableFuncPanel, Z3DDialogPanel, TableFuncPanelMap, ARRAYNUMBER(TableFuncPanelMap))

TableFuncPanel::TableFuncPanel(FXComposite* parent, const String& xLabel, const String& yLabel)
    : Z3DDialogPanel(parent, nullptr), xLabel(xLabel), yLabel(yLabel)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* countRow = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(countRow, UiLabel("Number of values: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DIntFieldObs(&count, countRow, 5, nullptr, 0,
                       FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y);
    // Starts with the five rows of the count's initial value and two columns, x in column 0 and y
    // in column 1.
    table = MakeValueTable(frame, this, count.value, 2);
    auto* buttons = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint buttonStyle = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_LEFT;
    readButton = new FXButton(buttons, UiLabel("Read from file"), nullptr, this, ID_READ_FILE, buttonStyle);
    plotButton = new FXButton(buttons, UiLabel("Plot"), nullptr, this, ID_PLOT, buttonStyle);
    // Registered only now because OnChange works on the table, which must exist by then. The count
    // is 5 already, so the call below serves for its notification and not for a new value.
    count.AddObserver(this, -1);
    // Sizes the table and titles its columns; the dialog is not resized yet.
    count.Set(5);
}

TableFuncPanel::~TableFuncPanel()
{
    count.RemoveObserver(this);
}

void TableFuncPanel::SetPoints(const List<UPair<double>>& points)
{
    // Setting the count runs OnChange at once, so the rows are there before the loop fills them.
    // Three points give three rows; none or one gives five.
    count.Set(points.Count() < 2 ? 5 : points.Count());
    // The second bound keeps the writing inside the table should it have fewer rows than there are
    // points.
    for (int i = 0; i < points.Count() && i < table->getNumRows(); ++i) {
        SetTableValue(table, i, 0, points[i].first);
        SetTableValue(table, i, 1, points[i].second);
    }
}

// No row is skipped and nothing is sorted, so unfilled rows come out as points too; IsComplete
// tells whether the cells are all filled.
List<UPair<double>> TableFuncPanel::GetPoints() const
{
    List<UPair<double>> points;
    for (int i = 0; i < table->getNumRows(); ++i)
        points.Append({TableValue(table, i, 0), TableValue(table, i, 1)});
    return points;
}

bool TableFuncPanel::IsComplete()
{
    return table->IsComplete();
}

void TableFuncPanel::OnChange(int value, int)
{
    // The state in fitted lasts from one call to the next, which lets the first sizing, made in
    // the constructor, differ from later ones.
    ResizeTwoColumnTable(this, table, value, xLabel, yLabel, fitted);
}

long TableFuncPanel::onCmdReadFile(FXObject*, FXSelector, void*)
{
    // The file may supply at most two columns, one for x and one for y. The count goes along with
    // the table because the number of rows depends on it.
    DataFileReading how;
    how.maxColumns = 2;
    ReadTableFromDataFile(this, table, count, List<String>{xLabel, yLabel}, how);
    return 1;
}

long TableFuncPanel::onCmdPlot(FXObject*, FXSelector, void*)
{
    // The plot gets a copy of the cells as they stand now, and the popup with its plot is gone
    // when this handler returns.
    const List<UPair<double>> points = GetPoints();
    Z3DPopupFrame popup(this, UiLabel("Yield stress"));
    new TableFuncPlot(popup.content, String(UiText("Temperature")), String(UiText("Yield stress")), points);
    // The popup and the plot inside it need their window system resources before the popup can be
    // run.
    popup.create();
    popup.execute(PLACEMENT_CURSOR);
    return 1;
}

FXIMPLEMENT(TableFuncPlot, Z3DDialogPanel, nullptr, 0)

TableFuncPlot::TableFuncPlot(FXComposite* parent, const String& xLabel, const String& yLabel,
                             const List<UPair<double>>& points)
    : Z3DDialogPanel(parent, nullptr)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    Z3DMXYPlot::Settings settings;
    // One font serves both titles and labels; "times" is used when the setting is absent.
    const String font = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = font;
    settings.labelFont = font;
    settings.xLabel = xLabel;
    settings.yLabel = yLabel;
    Z3DMXYPlot::Curve curve;
    for (const UPair<double>& point : points)
        curve.points.Append({point.first, point.second});
    plot = new Z3DMXYPlot(frame, settings, curve, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}
