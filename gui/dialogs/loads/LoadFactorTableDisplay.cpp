/*
 * Shows whether a load factor table exists and lets the user read, edit or save it. The table is
 * held as columns of step and sub-step pairs plus rows of numbers; SetSteps loads them and
 * StepLists turns the columns back into load step lists. An accepted read or edit replaces both
 * members first and then raises the owner's modified flag, so an observer that fetches the table
 * from there gets the new data.
 */
#include "gui/dialogs/loads/LoadFactorTableDisplay.h"

#include "gui/dialogs/materials/LoadFactorTable.h"
#include "gui/dialogs/materials/LoadFactorWizard.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"
#include "records/LoadStepMap.h"

#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::LoadStepList;
using ZTools::String;

namespace {

// The first flag is cast so that flags from different FOX enums combine as one unsigned value.
constexpr FXuint kFactorButtonOptions = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y;

} // namespace

// With ',' the columns {1,-1}, {2,3}, {-1,-1} and the row 0.5, 1, 0 give the lines "1,2:3,unused"
// and "0.5,1,0". The numbers use the format and precision set on the stream.
void WriteLoadFactorFile(std::ostream& out, const List<ZTools::UPair<int>>& columns, const List<List<double>>& rows,
                         char separator)
{
    for (int c = 0; c < columns.Count(); ++c) {
        if (c > 0)
            out << separator;
        const ZTools::UPair<int>& column = columns[c];
        // The step is tested before the sub-step: an unused column has -1 for both and would
        // otherwise be written as "-1".
        if (column.first < 0)
            out << "unused";
        else if (column.second < 0)
            out << column.first;
        else
            out << column.first << ':' << column.second;
    }
    out << '\n';
    for (const List<double>& row : rows) {
        for (int k = 0; k < row.Count(); ++k) {
            if (k > 0)
                out << separator;
            out << row[k];
        }
        out << '\n';
    }
}

// "Read a table" and "Read from file" send the same id, so both pages end in onCmdRead.
FXDEFMAP(LoadFactorTableDisplay) LoadFactorTableDisplayMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadFactorTableDisplay::ID_READ_TABLE, LoadFactorTableDisplay::onCmdRead),
    FXMAPFUNC(SEL_COMMAND, LoadFactorTableDisplay::ID_VIEW_EDIT, LoadFactorTableDisplay::onCmdViewEdit),
    FXMAPFUNC(SEL_COMMAND, LoadFactorTableDisplay::ID_SAVE_TABLE, LoadFactorTableDisplay::onCmdSave),
};
FXIMPLEMENT(LoadFactorTableDisplay, FXSwitcher, LoadFactorTableDisplayMap, ARRAYNUMBER(LoadFactorTableDisplayMap))

LoadFactorTableDisplay::LoadFactorTableDisplay(ZTools::ObsValue<bool>* modified, FXComposite* parent,
                                               FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FXSwitcher(parent, options | LAYOUT_FILL_Y, x, y, width, height), modified(modified)
{
    // A FOX label does not own its icon, so the display keeps it alive.
    icon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);

    // The switcher numbers its pages by creation order: this frame is page 0 and the table frame
    // page 1, as Refresh expects.
    auto* empty = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* emptyRow = new FXHorizontalFrame(empty, LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    new FXLabel(emptyRow, UiLabel("No load factor table defined "), icon.get(),
                FXuint(LABEL_NORMAL) | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y);
    readButton = new FXButton(emptyRow, UiLabel("Read a table"), nullptr, this, ID_READ_TABLE, kFactorButtonOptions, 0, 0,
                              0, 0, 20, 20, 2, 2);

    auto* table = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* tableRow = new FXHorizontalFrame(table, LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    new FXLabel(tableRow, UiLabel("Load factor table:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* buttons = new FXHorizontalFrame(tableRow, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_CENTER_Y);
    const FXuint centred = kFactorButtonOptions | LAYOUT_CENTER_X;
    rereadButton = new FXButton(buttons, UiLabel("Read from file"), nullptr, this, ID_READ_TABLE, centred);
    editButton = new FXButton(buttons, UiLabel("View/Edit"), nullptr, this, ID_VIEW_EDIT, centred);
    saveButton = new FXButton(buttons, UiLabel("Save to file"), nullptr, this, ID_SAVE_TABLE, centred);
    setCurrent(0);
}

// Defined here because the unique_ptr member needs the complete Z3DRleIcon, which the header only
// declares.
LoadFactorTableDisplay::~LoadFactorTableDisplay() = default;

// Loads the table without raising the modified flag, since showing an event is no edit. A list
// whose first item is step 2, sub-step 3 becomes the column {2,3}; its further items are not kept.
void LoadFactorTableDisplay::SetSteps(const List<LoadStepList>& lists, const List<List<double>>& given,
                                      const ZTools::LoadStepMap& stepMap)
{
    columns = List<ZTools::UPair<int>>();
    for (const LoadStepList& list : lists) {
        // A list without items stands for an unused column.
        if (list.items.Count() == 0)
            columns.Append({-1, -1});
        else
            columns.Append({list.items[0].step, list.items[0].subStep});
    }
    rows = given;
    // Only the address is kept, and the read and edit dialogs use it later.
    map = &stepMap;
    Refresh();
}

void LoadFactorTableDisplay::Refresh()
{
    setCurrent(columns.Count() > 0 ? 1 : 0);
}

// The reverse of SetSteps. An unused column comes back as a list with one item of step -1, not as
// an empty list; SetSteps reads that again as a negative step, so the column stays unused.
List<LoadStepList> LoadFactorTableDisplay::StepLists() const
{
    List<LoadStepList> lists;
    for (const ZTools::UPair<int>& column : columns) {
        LoadStepList list;
        list.items.Append(LoadStepList::LoadStepItem(column.first, column.second, 1.0, 0.0, 0.0));
        lists.Append(list);
    }
    return lists;
}

long LoadFactorTableDisplay::onCmdRead(FXObject*, FXSelector, void*)
{
    // Used when SetSteps has not supplied a map yet; it is declared before the wizard so that it
    // outlives it.
    const ZTools::LoadStepMap empty;
    ReadLoadFactorsWizard wizard(this, map ? *map : empty);
    if (!wizard.Execute())
        return 1;
    // Reached only after the wizard was accepted, so cancelling keeps the old table.
    columns = wizard.columnSteps;
    rows = wizard.values;
    Refresh();
    if (modified)
        modified->Set(true);
    return 1;
}

long LoadFactorTableDisplay::onCmdViewEdit(FXObject*, FXSelector, void*)
{
    const ZTools::LoadStepMap empty;
    Z3DDialogBox box(this, UiLabel("Load Factors"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new LoadFactorTable(box.container, &box);
    panel->SetData(columns, rows, map ? *map : empty);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // The panel is a child of the box on the stack, so its data must be copied out before this
    // function returns.
    columns = panel->columnSteps;
    rows = panel->Values();
    if (modified)
        modified->Set(true);
    return 1;
}

long LoadFactorTableDisplay::onCmdSave(FXObject*, FXSelector, void*)
{
    // The two lists run in parallel: extension k is described by type name k.
    List<String> extensions;
    extensions.Append(String("txt"));
    extensions.Append(String("csv"));
    List<String> typeNames;
    typeNames.Append(String("text file"));
    typeNames.Append(String("comma separated"));
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, extensions, typeNames, out, fileName, nullptr, String(UiText("Load Factor File"))))
        return 1;
    // Only a lower-case "csv" extension gets commas; the reader presets commas
    // for "csv" and "CSV", so a blank-separated "CSV" file is read with the
    // delimiter chosen by hand.
    WriteLoadFactorFile(out, columns, rows, fileName.PathExtension() == "csv" ? ',' : ' ');
    // Closing flushes the buffered text, so the test below also sees an error that appears only at
    // the final write.
    out.close();
    if (!out)
        ShowWriteError(this, fileName);
    return 1;
}
