/*
 * Lets the user type the increments of a growth plan as a row count and a one-column table. The
 * panel observes its own step count, so each change of the count rebuilds the table and puts the
 * surviving texts back. The table's text is the only store of the increments: they are formatted
 * into cells on the way in and parsed out once the dialog is accepted. A separate routine fills
 * the same kind of list from a file and turns each fault into an error box.
 */
#include "gui/dialogs/growth/UserGrowthStepPanel.h"

#include "base/NumberText.h"
#include "gui/dialogs/growth/CrackStepsFile.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <climits>

using namespace FX;
using ZTools::List;
using ZTools::String;

void SizeStepTable(FXTable* table, int rows, int visibleRows)
{
    // A negative count is taken as zero rows. The resize comes first because it replaces the cells
    // and headers that the lines below label.
    rows = std::max(0, rows);
    table->setTableSize(rows, 1);
    // With 10 visible rows, 10 steps show no scroll bar and 11 steps show one.
    table->setScrollStyle(HSCROLLER_NEVER | (rows > visibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    table->setVisibleRows(std::min(rows, visibleRows));
    table->setVisibleColumns(1);
    table->setColumnText(0, UiLabel("Step"));
    table->setColumnJustify(0, FXHeaderItem::CENTER_X);
    for (int r = 0; r < rows; ++r) {
        table->setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
        table->setRowJustify(r, FXHeaderItem::CENTER_X);
    }
}

FXIMPLEMENT(UserGrowthStepPanel, Z3DDialogPanel, nullptr, 0)

UserGrowthStepPanel::UserGrowthStepPanel(FXComposite* parent, Z3DDialogBox* owner, FXuint options, FXint x, FXint y,
                                         FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                         FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DDialogPanel(parent, owner, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                     vSpacing)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* countRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(countRow, UiLabel("Number of steps: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    countField = new Z3DIntFieldObs(&step_count, countRow, 5, nullptr, 0,
                                    FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK |
                                        LAYOUT_CENTER_Y | LAYOUT_RIGHT);
    // A table has no negative size: the field shows such a count as invalid
    // and the table keeps its rows until the count is whole again.
    countField->SetRange(0, INT_MAX);
    countField->UpdateColour();
    auto* sunken = new FXVerticalFrame(column, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 0,
                                       0, 0, 0);
    table = new Z3DFloatTable(sunken, nullptr, 0, FXuint(TABLE_NO_ROWSELECT) | TABLE_NO_COLSELECT);
    table->setEditable(true);
    // The table gets its five starting rows before the panel observes the count, so OnChange never
    // runs without a table.
    RebuildTable();
    step_count.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
}

UserGrowthStepPanel::~UserGrowthStepPanel()
{
    // The count field is bound to step_count, so the children go here, while that member still
    // exists.
    step_count.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    DeleteChildren(this);
}

void UserGrowthStepPanel::RebuildTable()
{
    SizeStepTable(table, step_count.value, visible_rows);
    table->setDefColumnWidth(table->getFont()->getTextWidth("0000000000", 10));
}

void UserGrowthStepPanel::OnChange(int value, int)
{
    if (value < 0)
        return;
    // The texts are saved before RebuildTable empties the cells. Going from 5 rows to 3 puts back
    // the first three; going from 5 to 8 puts back all five and leaves three rows blank.
    List<String> texts;
    for (int r = 0; r < table->getNumRows(); ++r)
        texts.Append(String(table->getItemText(r, 0).text()));
    RebuildTable();
    for (int r = 0; r < std::min(value, texts.Count()); ++r) {
        if (!texts[r].IsEmpty())
            table->setItemText(r, 0, FXString(texts[r].CStr()));
    }
    // The first change only sets the flag; later ones resize the dialog. DefineGrowthSteps loads
    // its list before the dialog runs, when there is no shown window to fit.
    if (changedOnce) {
        // The table's height follows the count; the dialog follows the table.
        FXWindow* top = getShell();
        top->resize(top->getDefaultWidth(), top->getDefaultHeight());
    } else {
        changedOnce = true;
    }
}

void UserGrowthStepPanel::SetSteps(const List<double>& steps)
{
    if (steps.Count() == 0) {
        step_count.Set(5);
        return;
    }
    step_count.Set(steps.Count());
    // Setting the count can run OnChange, which puts old cell texts back. This second rebuild
    // empties them and makes sure that a row exists for each value written below.
    RebuildTable();
    // Six significant digits are kept: 0.123456789 becomes "0.123457" after four blanks, and
    // GetSteps later reads that rounded text.
    for (int k = 0; k < steps.Count(); ++k)
        table->setItemText(k, 0, FXString(String::Format("%12.6g", steps[k]).CStr()));
}

List<double> UserGrowthStepPanel::GetSteps() const
{
    List<double> steps;
    // With a negative count the loop does not run and the list comes back empty, although the
    // table still has its earlier rows.
    for (int r = 0; r < std::min(step_count.value, table->getNumRows()); ++r)
        steps.Append(ZTools::LeadingDouble(table->getItemText(r, 0).text()));
    return steps;
}

bool UserGrowthStepPanel::IsComplete()
{
    // The row comparison matters when the table lags behind the count, as it does after a negative
    // entry.
    return step_count.value >= 0 && table->getNumRows() == step_count.value && table->AllCellsFilled();
}

bool DefineGrowthSteps(FXWindow* owner, const List<double>& steps, List<double>& accepted)
{
    Z3DDialogBox dialog(owner, UiLabel("Define growth steps"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new UserGrowthStepPanel(dialog.container, &dialog);
    panel->SetSteps(steps);
    if (!dialog.execute(PLACEMENT_CURSOR))
        return false;
    // Written only on acceptance, so a cancelled dialog leaves the caller's list alone. The panel
    // belongs to the dialog and must be read before the dialog goes out of scope.
    accepted = panel->GetSteps();
    return true;
}

bool ReadCrackStepsFile(FXWindow* owner, std::istream& in, const String& fileName, List<double>& steps)
{
    switch (ZTools::ReadCrackSteps(in, fileName, steps)) {
    case ZTools::CrackStepsFault::NONE:
        return true;
    case ZTools::CrackStepsFault::FORMAT:
        ShowErrorBox(owner, String(UiText("File Format Error")),
                     String::FormatUnbounded(UiText("Format error in file (%s)"), fileName.CStr()));
        return false;
    case ZTools::CrackStepsFault::UNREADABLE:
        ShowErrorBox(owner, String(UiText("File read Error")),
                     String::FormatUnbounded(UiText("Error opening file (%s)"), fileName.CStr()));
        return false;
    // Leaves the switch for the message at the end, which still returns false.
    case ZTools::CrackStepsFault::EMPTY:
        break;
    }
    ShowErrorBox(owner, String(UiText("File Format Error")),
                 String::FormatUnbounded(UiText("No crack increments read from file (%s)"), fileName.CStr()));
    return false;
}
