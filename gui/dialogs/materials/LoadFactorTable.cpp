/*
 * Shows load factors in a table whose columns each carry a load step, and lets a press on a column
 * header change that step through a small modal dialog. SetData fills the cells and a private copy
 * of the steps; from then on the cell texts and columnSteps hold the current state, and Values
 * reads the numbers back from the texts. The dialog body keeps two observed indexes, one per list,
 * and refills the sub-step list whenever the step index changes. The load step map is held by
 * pointer in both classes, and SetData or SetStep must supply it before steps can be chosen.
 */
#include "gui/dialogs/materials/LoadFactorTable.h"

#include "base/NumberText.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "records/LoadStepMap.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::LoadStepMap;
using ZTools::String;

// Sub-steps -1 and -2 give the same text: {3, -1} and {3, -2} both read "Step 3", {3, 2} reads
// "Step 3:2", and {-1, -1} reads "Unused".
String StepLabelText(const ColumnStep& step)
{
    if (step.first <= 0)
        return String(UiText("Unused"));
    if (step.second <= 0)
        return String::Format("%s %d", UiText("Step"), step.first);
    return String::Format("%s %d:%d", UiText("Step"), step.first, step.second);
}

// ---------------------------------------------------------------- table

FXDEFMAP(LoadFactorTable) LoadFactorTableMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, LoadFactorTable::ID_HEADER, LoadFactorTable::OnHeaderPress),
};

FXIMPLEMENT(LoadFactorTable, Z3DDialogPanel, LoadFactorTableMap, ARRAYNUMBER(LoadFactorTableMap))

LoadFactorTable::LoadFactorTable(FXComposite* parent, Z3DDialogBox* owner, FXuint options, FXint x, FXint y,
                                 FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                 FXint padBottom)
    : Z3DDialogPanel(parent, owner, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    auto* frame = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                      0, 0, 0, 0);
    table = new Z3DFloatTable(frame, nullptr, 0, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y);
    header = table->getColumnHeader();
}

LoadFactorTable::~LoadFactorTable() = default;

void LoadFactorTable::SetData(const List<ColumnStep>& steps, const List<List<double>>& rows,
                              const LoadStepMap& stepMap)
{
    map = &stepMap;
    rowCount = rows.Count();
    columnCount = steps.Count();
    // The size comes first because the widths, header texts and cell texts below address rows and
    // columns that must already exist.
    table->setTableSize(rowCount, columnCount);
    FXuint scroll = columnCount > kMaxVisibleColumns ? HSCROLLER_ALWAYS : HSCROLLER_NEVER;
    scroll |= rowCount > kMaxVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER;
    table->setScrollStyle(scroll);
    FXFont* font = table->getFont();
    const int columnWidth = font->getTextWidth("0000000000", 10);
    table->setRowHeaderWidth(font->getTextWidth("0000", 4));
    table->setVisibleRows(std::min(rowCount, kMaxVisibleRows));
    table->setVisibleColumns(std::min(columnCount, kMaxVisibleColumns));
    // A header click picks the column's step instead of selecting the column.
    header->setTarget(this);
    header->setSelector(ID_HEADER);
    // Emptied so that a second SetData doesn't append its steps after the earlier ones;
    // OnHeaderPress indexes this list by column.
    columnSteps.Clear();
    for (int c = 0; c < columnCount; ++c) {
        table->setColumnWidth(c, columnWidth);
        table->setColumnText(c, FXString(StepLabelText(steps[c]).CStr()));
        columnSteps.Append(steps[c]);
    }
    for (int r = 0; r < rowCount; ++r) {
        table->setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
        for (int c = 0; c < columnCount; ++c) {
            // The column count comes from the steps, so a row with 2 values under 3 steps gets 0
            // in its third cell, and values beyond the last step are not shown.
            const double value = c < rows[r].Count() ? rows[r][c] : 0.0;
            // Values parses this text, so digits dropped by the formatting are gone from what the
            // caller gets back.
            table->setItemText(r, c, FXString(ZTools::GeneralText(value, 6, 10).CStr()));
            table->setItemJustify(r, c, FXTableItem::RIGHT | FXTableItem::CENTER_Y);
        }
    }
}

// Works from the table's present size and texts, not from the rows given to SetData, so edits made
// in the cells are included.
List<List<double>> LoadFactorTable::Values() const
{
    List<List<double>> values;
    for (int r = 0; r < table->getNumRows(); ++r) {
        List<double> row;
        for (int c = 0; c < table->getNumColumns(); ++c)
            row.Append(ZTools::LeadingDouble(table->getItemText(r, c).text()));
        values.Append(row);
    }
    return values;
}

long LoadFactorTable::OnHeaderPress(FXObject*, FXSelector, void* data)
{
    const auto* event = static_cast<const FXEvent*>(data);
    const int column = header->getItemAt(event->win_x);
    // A press outside the columns, or before SetData has supplied a map, opens nothing. It still
    // returns 1, which tells the header that the press was handled, so its own press handling
    // doesn't start.
    if (column < 0 || column >= columnSteps.Count() || map == nullptr)
        return 1;
    header->setItemPressed(column, TRUE);
    Z3DDialogBox box(this, UiLabel("Load Step"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    // The panel is a child of the local dialog box and goes with it, so its choice must be fetched
    // before this method returns.
    auto* panel = new LoadStepSelectPanel(box.container, &box);
    panel->SetStep(columnSteps[column], *map);
    if (box.execute(PLACEMENT_CURSOR)) {
        // Only the step and its label change; the factors in the column stay as they are.
        // Cancelling leaves both untouched.
        columnSteps[column] = panel->GetStep();
        table->setColumnText(column, FXString(StepLabelText(columnSteps[column]).CStr()));
    }
    header->setItemPressed(column, FALSE);
    return 1;
}

// ---------------------------------------------------------------- step dialog

FXIMPLEMENT(LoadStepSelectPanel, Z3DDialogPanel, nullptr, 0)

LoadStepSelectPanel::LoadStepSelectPanel(FXComposite* parent, Z3DDialogBox* owner, FXuint options, FXint x,
                                         FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                         FXint padTop, FXint padBottom)
    : Z3DDialogPanel(parent, owner, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    auto* matrix = new FXMatrix(this, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(matrix, UiLabel("Load Step:"));
    stepChooser = new Z3DIntListBoxObs(&stepIndex, matrix);
    new FXLabel(matrix, UiLabel("Load sub-step:"));
    subStepChooser = new Z3DIntListBoxObs(&subStepIndex, matrix);
    stepIndex.AddObserver(this, -1);
}

// The choosers observe the indexes: they go first.
LoadStepSelectPanel::~LoadStepSelectPanel()
{
    // Once the panel has stopped observing, no index change during the removal of the choosers can
    // reach OnChange and refill a list.
    stepIndex.RemoveObserver(this);
    DeleteChildren(this);
}

// A pending last step is left out: with 4 steps of which the 4th is pending, the result is 3.
// Without a map it is 0, which also keeps FillSubSteps and GetStep from using a null map.
int LoadStepSelectPanel::UsableSteps() const
{
    if (map == nullptr)
        return 0;
    const int steps = map->NumLoadSteps();
    return steps > 0 && map->IsPending(steps) ? steps - 1 : steps;
}

void LoadStepSelectPanel::SetStep(const ColumnStep& step, const LoadStepMap& stepMap)
{
    map = &stepMap;
    // Keeps OnChange quiet while the items are replaced; otherwise it would fill the sub-steps
    // from the previous selection. FillSubSteps is called once at the end with the sub-step of the
    // given pair.
    filling = true;
    stepChooser->clearItems();
    const int steps = UsableSteps();
    for (int s = 1; s <= steps; ++s) {
        // Any step carrying crack-face tractions, as the load-step display labels it.
        stepChooser->appendItem(FXString(String::Format(map->HasCft(s) ? "(CFT) %d" : "%d", s).CStr()));
    }
    stepChooser->appendItem(UiLabel("Unused"));
    stepChooser->setNumVisible(std::min(steps + 1, 15));
    // Item 0 is step 1 and item number steps is "Unused". With 3 usable steps, step 2 selects item
    // 1, while a step 7 that the map doesn't offer is capped at item 3, "Unused".
    stepChooser->setCurrentItem(step.first <= 0 ? 0 : std::min(step.first - 1, steps));
    filling = false;
    FillSubSteps(stepIndex.value + 1, step.second);
}

void LoadStepSelectPanel::FillSubSteps(int step, int subStep)
{
    subStepChooser->clearItems();
    // "Unused" arrives here as one more than the last usable step, so it takes this branch too.
    // The disabled list is what ChosenSubStep later recognises as having no number.
    if (step < 1 || step > UsableSteps() || !map->HasSubSteps(step)) {
        subStepChooser->appendItem("--");
        subStepChooser->setNumVisible(1);
        subStepChooser->setCurrentItem(0);
        subStepChooser->disable();
        return;
    }
    const ZTools::UPair<int> range = map->SubStepRange(step);
    // Starts at the index just past the numbers. For sub-steps 1 to 4 that is 4, the fifth item;
    // sub-step 3 changes it to 2, while -1, -2 or a number outside the range leaves it at 4.
    int chosen = range.second - range.first + 1;   // "FINAL"
    for (int u = range.first; u <= range.second; ++u) {
        subStepChooser->appendItem(FXString(String::Format("%d", u).CStr()));
        if (u == subStep)
            chosen = u - range.first;
    }
    subStepChooser->appendItem(UiLabel("FINAL"));
    subStepChooser->setNumVisible(std::min(range.second - range.first + 2, 15));
    subStepChooser->setCurrentItem(chosen);
    subStepChooser->enable();
}

int LoadStepSelectPanel::ChosenSubStep() const
{
    const int index = subStepIndex.value;
    // The last item is "FINAL" and has no number: with 5 items, index 4 gives -2, while index 2 is
    // read from its text.
    if (!subStepChooser->isEnabled() || index < 0 || index + 1 >= subStepChooser->getNumItems())
        return -2;
    return ZTools::LeadingInt(subStepChooser->getItemText(index).text());
}

void LoadStepSelectPanel::OnChange(int value, int)
{
    if (filling || value < 0 || value >= stepChooser->getNumItems())
        return;
    // The number is read before FillSubSteps clears the list. Sub-step 3 stays chosen if the new
    // step has one, otherwise "FINAL" is selected.
    FillSubSteps(value + 1, ChosenSubStep());
}

// Turns the indexes back into a pair. A step without sub-steps yields -1 and "FINAL" yields -2, so
// accepting the dialog unchanged on {3, -1} returns {3, -2} if step 3 has sub-steps.
ColumnStep LoadStepSelectPanel::GetStep() const
{
    const int step = stepIndex.value + 1;
    if (map == nullptr || step > UsableSteps())
        return {-1, -1};
    if (!map->HasSubSteps(step))
        return {step, -1};
    const ZTools::UPair<int> range = map->SubStepRange(step);
    const int index = subStepIndex.value;
    // For sub-steps 1 to 4, index 2 gives sub-step 3; index 4 is past the numbers and falls
    // through to "FINAL".
    if (index >= 0 && index <= range.second - range.first)
        return {step, range.first + index};
    return {step, -2};
}
