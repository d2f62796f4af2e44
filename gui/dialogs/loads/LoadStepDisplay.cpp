/*
 * Lets the user pick one load step or a list of them, and shows the choice on one of three pages:
 * none, one step, or several. The selector opens a dialog with the single-step panel, which can
 * lead on to a table of steps, and each table row opens the single-step panel again. Every panel
 * works on its own copy of the selection and of the step map. Both come back together after
 * acceptance, because picking an outside result adds a step to the map and the selection refers to
 * it by number. Observed values drive the refilling of the sub-step list and the resizing of the
 * table.
 */
#include "gui/dialogs/loads/LoadStepDisplay.h"

#include "gui/dialogs/loads/ExternalCFTPanel.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace FX;
using ZTools::List;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using ZTools::String;
using Item = LoadStepList::LoadStepItem;

namespace {

constexpr int kMaxListRows = 15;
// These bits mean something to the selector only. Its constructor strips them before passing the
// options on, as FOX would read them as frame or layout flags.
constexpr FXuint kOwnOptions = LOADSTEP_MULTIPLE | LOADSTEP_ADD_CFT | LOADSTEP_SINGLE_ONLY | LOADSTEP_OFFER_MAX;
const char kCftPrefix[] = "(CFT)";

// This text is parsed again by OnChange and ReadRow, so its form and kCftPrefix have to change
// together.
String StepText(const LoadStepMap& map, int step)
{
    return map.HasCft(step) ? String::Format("(CFT) %d", step) : String::Format("%d", step);
}

// ReadRow formats the stored value with this same function to find out whether a cell was edited,
// so display and comparison must share one format.
String NumberText(double value)
{
    return String::Format("%10.4g", value);
}

// A right-justified sunken value field wide enough for the sample text.
FXLabel* ValueField(FXComposite* parent, const char* sample)
{
    auto* field = new FXLabel(parent, "", nullptr,
                              FXuint(JUSTIFY_RIGHT) | FRAME_SUNKEN | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y);
    FXFont* font = parent->getApp()->getNormalFont();
    // A font that has not been created yet has no id and cannot be measured. The width then falls
    // back to 8 pixels a character, so "000000" gets 48 plus the padding and 4 spare pixels.
    const int width = font && font->id() ? font->getTextWidth(sample, static_cast<FXuint>(std::strlen(sample)))
                                         : 8 * static_cast<int>(std::strlen(sample));
    field->setWidth(width + field->getPadLeft() + field->getPadRight() + 4);
    field->setBackColor(parent->getApp()->getBackColor());
    return field;
}

} // namespace

// ReadRow turns these texts back into codes: a leading dash means no sub-step, the three words
// their codes, and anything else a number. A change here needs the same change there.
String SubStepText(int subStep)
{
    switch (subStep) {
    case LoadStepList::SUB_NONE:
        return String("----");
    case LoadStepList::SUB_FINAL:
        return String(UiText("FINAL"));
    case LoadStepList::SUB_ALL:
        return String(UiText("ALL"));
    case LoadStepList::SUB_MAX:
        return String(UiText("MAX"));
    default:
        return String::Format("%d", subStep);
    }
}

// Joins the steps with commas and adds the sub-step after a colon where there is one. Step 1
// without a sub-step, step 2 at the final one and step 3 at sub-step 4 give "1, 2:FINAL, 3:4". An
// empty list gives an empty text.
String LoadStepListText(const LoadStepList& steps)
{
    String text;
    for (int k = 0; k < steps.items.Count(); ++k) {
        const Item& item = steps.items[k];
        if (k > 0)
            text += ", ";
        switch (item.subStep) {
        case LoadStepList::SUB_NONE:
            text += String::Format("%d", item.step);
            break;
        case LoadStepList::SUB_FINAL:
            text += String::Format(UiText("%d:FINAL"), item.step);
            break;
        case LoadStepList::SUB_ALL:
            text += String::Format(UiText("%d:ALL"), item.step);
            break;
        case LoadStepList::SUB_MAX:
            text += String::Format(UiText("%d:MAX"), item.step);
            break;
        default:
            text += String::Format("%d:%d", item.step, item.subStep);
            break;
        }
    }
    return text;
}

// ---------------------------------------------------------------- one step

FXIMPLEMENT(LoadStepSinglePanel, FXVerticalFrame, nullptr, 0)

LoadStepSinglePanel::LoadStepSinglePanel(FXComposite* parent, int solverCodes, FXuint options, FXint x, FXint y,
                                         FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                         FXint padBottom)
    : FXVerticalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom),
      solverCodes(solverCodes)
{
    auto* matrix = new FXMatrix(this, 2, FXuint(MATRIX_BY_COLUMNS));
    new FXLabel(matrix, UiLabel("Load Step:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* stepFrame = new FXHorizontalFrame(matrix, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    // stepEntry holds the position in the list, counted from 0, and not the step number, which is
    // one higher.
    stepList = new Z3DIntListBoxObs(&stepEntry, stepFrame, nullptr, 0, FRAME_NONE);
    new FXLabel(matrix, UiLabel("Load sub-step:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* subFrame = new FXHorizontalFrame(matrix, FXuint(FRAME_SUNKEN) | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
    subStepList = new Z3DIntListBoxObs(&subStepEntry, subFrame, nullptr, 0, FRAME_NONE);
    new FXLabel(matrix, UiLabel("Load multiplier:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DFloatFieldObs(&multiplier, matrix, 8, nullptr, 0,
                         FXuint(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
    // Observing starts last, because OnChange works on both list boxes.
    stepEntry.AddObserver(this, 0);
}

LoadStepSinglePanel::~LoadStepSinglePanel()
{
    // The observer is removed first so that no change reaches a panel without its lists. The
    // children follow while the values they point to still exist, since members die before the
    // base class destructor runs.
    stepEntry.RemoveObserver(this);
    DeleteChildren(this);
}

// Takes a copy of the map and presets the fields from the first item of the list; further items
// are ignored. The map and addCft must be set before FillSteps, which reads them.
void LoadStepSinglePanel::SetData(const LoadStepList& list, const LoadStepMap& stepMap, int code, bool cft,
                                  bool presetOfferMax)
{
    map = stepMap;
    solverCode = code;
    addCft = cft;
    if (list.items.Count() > 0) {
        const Item& item = list.items[0];
        // A given item decides by its own maxChoice whether MAX is offered, which GetResult stored
        // in it. The caller's presetOfferMax counts for an empty list only.
        offerMax = item.maxChoice != 0;
        FillSteps(item.step, item.subStep);
        multiplier.Set(item.scale);
    } else {
        offerMax = presetOfferMax;
        FillSteps(-1, -1);
        multiplier.Set(1.0);
    }
}

int LoadStepSinglePanel::ListedSteps() const
{
    // A pending last step is left out: with four steps in the map and the fourth pending, three
    // are listed.
    int count = map.NumLoadSteps();
    if (count > 0 && map.IsPending(count))
        --count;
    return count;
}

// Rebuilds the step list from the map and selects the given step; a negative number selects the
// first entry. Entry k - 1 is step k, and "Add CFT", if offered, follows the last listed step.
void LoadStepSinglePanel::FillSteps(int step, int subStep)
{
    // While this flag is set OnChange ignores changes of stepEntry. Otherwise selecting the entry
    // could refill the sub-steps with the previous choice instead of the one asked for here.
    filling = true;
    stepList->clearItems();
    const int count = ListedSteps();
    for (int k = 1; k <= count; ++k)
        stepList->appendItem(StepText(map, k).CStr());
    if (addCft)
        stepList->appendItem(UiLabel("Add CFT"));
    stepList->setNumVisible(std::max(1, std::min(stepList->getNumItems(), kMaxListRows)));
    const int entry = step < 0 ? 0 : step - 1;
    // A step beyond the list has no entry to select. Its position is still stored, so GetResult
    // finds it out of range and returns nothing. An empty list ends the same way with position 0.
    if (entry < stepList->getNumItems())
        stepList->setCurrentItem(entry);
    else
        stepEntry.Set(entry);
    filling = false;
    // The sub-steps are filled once, after the step is settled. An entry that is not a listed step
    // passes -1 and gets the disabled "--".
    FillSubSteps(entry + 1 <= count ? entry + 1 : -1, subStep);
}

// Lists the numbers of the step's range, then FINAL, then at most one of ALL and MAX. GetResult
// decodes the choice by position and depends on this order. For a range of 1 to 4 in list mode,
// entries 0 to 3 are the numbers, 4 is FINAL and 5 is ALL.
void LoadStepSinglePanel::FillSubSteps(int step, int subStep)
{
    subStepList->clearItems();
    if (step > 0 && map.HasSubSteps(step)) {
        const ZTools::UPair<int> range = map.SubStepRange(step);
        int selected = -1;
        for (int number = range.first; number <= range.second; ++number) {
            // The item count before appending is the position the new entry will get, here and for
            // the words below.
            if (number == subStep)
                selected = subStepList->getNumItems();
            subStepList->appendItem(String::Format("%d", number).CStr());
        }
        // Reopening a selection keeps its code: FINAL, ALL and MAX are
        // selected by the code, not taken for the last entry.
        if (subStep == LoadStepList::SUB_FINAL)
            selected = subStepList->getNumItems();
        subStepList->appendItem(UiLabel("FINAL"));
        // List mode takes precedence, so ALL and MAX are never offered together.
        if (listMode || offerMax) {
            const int code = listMode ? LoadStepList::SUB_ALL : LoadStepList::SUB_MAX;
            if (subStep == code)
                selected = subStepList->getNumItems();
            subStepList->appendItem(listMode ? UiLabel("ALL") : UiLabel("MAX"));
        }
        // A sub-step the new step does not have falls back to the last entry. Asking for 7 in a
        // range of 1 to 4 selects ALL in list mode, MAX where that is offered, and otherwise
        // FINAL.
        if (selected < 0)
            selected = subStepList->getNumItems() - 1;
        subStepList->setNumVisible(std::min(subStepList->getNumItems(), kMaxListRows));
        subStepList->enable();
        subStepList->setCurrentItem(selected);
        return;
    }
    // A step without sub-steps keeps one placeholder entry, which SelectedSubStepCode reads as
    // SUB_NONE.
    subStepList->appendItem("--");
    subStepList->setNumVisible(1);
    subStepList->setCurrentItem(0);
    subStepList->disable();
}

// Decodes the entry by its text and not by its position. When OnChange calls this, stepEntry
// already names the new step while the list still shows the sub-steps of the old one, so the new
// step's range would not fit.
int LoadStepSinglePanel::SelectedSubStepCode() const
{
    const int entry = subStepEntry.value;
    if (entry < 0 || entry >= subStepList->getNumItems())
        return LoadStepList::SUB_NONE;
    const FXString text = subStepList->getItemText(entry);
    if (text == UiLabel("FINAL"))
        return LoadStepList::SUB_FINAL;
    if (text == UiLabel("ALL"))
        return LoadStepList::SUB_ALL;
    if (text == UiLabel("MAX"))
        return LoadStepList::SUB_MAX;
    if (text == "--")
        return LoadStepList::SUB_NONE;
    return std::atoi(text.text());
}

void LoadStepSinglePanel::OnChange(int value, int)
{
    if (filling || value < 0 || value >= stepList->getNumItems())
        return;
    // The previously chosen sub-step is asked for again in the new step.
    const int previous = SelectedSubStepCode();
    const FXString text = stepList->getItemText(value);
    char* end = nullptr;
    // Only text that is a number to its end counts as a plain step. "3" gives 3, while "(CFT) 3"
    // and "Add CFT" stop at the first character and lead to the "--" entry.
    const long number = std::strtol(text.text(), &end, 10);
    const bool plain = !text.empty() && end && *end == '\0';
    FillSubSteps(plain ? static_cast<int>(number) : -1, previous);
}

// Returns pointers to the panel's own result and map, which are valid as long as the panel lives;
// the caller must copy them before its dialog box goes. Returns nothing when no entry is chosen or
// the dialog for an outside step is cancelled.
std::optional<ZTools::Pair<Item*, LoadStepMap*>> LoadStepSinglePanel::GetResult()
{
    const int count = ListedSteps();
    const int entry = stepEntry.value;
    if (stepList->getNumItems() == 0 || entry < 0 || entry >= stepList->getNumItems())
        return std::nullopt;
    int step = -1;
    int subStep = LoadStepList::SUB_NONE;
    if (entry < count) {
        step = entry + 1;
        if (map.HasSubSteps(step)) {
            const ZTools::UPair<int> range = map.SubStepRange(step);
            // The position is decoded against the range: for sub-steps 3 to 6 there are four
            // numbers, so position 1 is sub-step 4 and position 4 is FINAL.
            const int numbers = range.second - range.first + 1;
            const int chosen = subStepEntry.value;
            if (chosen >= 0 && chosen < numbers)
                subStep = range.first + chosen;
            else if (chosen == numbers)
                subStep = LoadStepList::SUB_FINAL;
            // The entry after FINAL is the one FillSubSteps listed there.
            else if (chosen == numbers + 1 && listMode)
                subStep = LoadStepList::SUB_ALL;
            else if (chosen == numbers + 1 && offerMax)
                subStep = LoadStepList::SUB_MAX;
        }
    } else {
        // The only entry past the listed steps is "Add CFT", which asks for the outside mesh and
        // result now, after the step dialog itself was accepted.
        Z3DDialogBox box(this, UiLabel("Select external mesh information"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10,
                         10, 10, 10);
        auto* panel = new ExternalCFTPanel(box.container, &box, solverCodes, solverCode);
        if (!box.execute(PLACEMENT_CURSOR))
            return std::nullopt;
        const ExternalCFTPanel::Selection source = panel->GetSelection();
        map.AddCftLoadStep(source.solverCode, source.meshFile, source.resultFile, source.loadStep, source.subStep,
                           false, -1);
        // The step just added is taken as the last of the map, so its number is the new step
        // count. It exists in this panel's map only until the caller takes the map over too.
        step = map.NumLoadSteps();
    }
    result = Item();
    result.step = step;
    result.subStep = subStep;
    result.scale = multiplier.value;
    result.maxChoice = offerMax ? 1 : 0;
    return ZTools::Pair<Item*, LoadStepMap*>{&result, &map};
}

// ---------------------------------------------------------------- several steps

FXDEFMAP(LoadStepSumPanel) LoadStepSumPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadStepSumPanel::ID_TABLE, LoadStepSumPanel::OnCmdRow),
};
FXIMPLEMENT(LoadStepSumPanel, Z3DDialogPanel, LoadStepSumPanelMap, ARRAYNUMBER(LoadStepSumPanelMap))

LoadStepSumPanel::LoadStepSumPanel(FXComposite* parent, int solverCodes, Z3DDialogBox* owner, FXuint options,
                                   FXint x, FXint y, FXint width, FXint height)
    : Z3DDialogPanel(parent, owner, options, x, y, width, height), solverCodes(solverCodes)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Number of steps: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DIntFieldObs(&numberOfSteps, row, 5, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT);
    auto* frame = new FXHorizontalFrame(column, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                        0, 0, 0, 0, 0, 0, 0);
    table = new FXTable(frame, this, ID_TABLE,
                        FXuint(TABLE_COL_SIZABLE) | TABLE_NO_COLSELECT | HSCROLLER_NEVER | LAYOUT_FILL_X |
                            LAYOUT_FILL_Y);
    attentionIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    // Registered after the table and the icon exist, because OnChange rebuilds the table and sets
    // icons in it.
    numberOfSteps.AddObserver(this, 0);
}

LoadStepSumPanel::~LoadStepSumPanel()
{
    // Observing ends before the table is deleted, as OnChange reads it. The number field points to
    // numberOfSteps and so has to go before the members do.
    numberOfSteps.RemoveObserver(this);
    DeleteChildren(this);
}

void LoadStepSumPanel::create()
{
    Z3DDialogPanel::create();
    attentionIcon->create();
}

int LoadStepSumPanel::RowCount() const
{
    // A negative number of steps counts as none.
    return std::max(0, numberOfSteps.value);
}

// Presets the table from the list. hasStep is filled before the count is set, because OnChange
// cuts or extends it to the count and BuildTable draws the warning icons from it.
void LoadStepSumPanel::SetData(const LoadStepList& list, const LoadStepMap& stepMap, int code, bool cft)
{
    map = stepMap;
    solverCode = code;
    addCft = cft;
    const int count = list.items.Count();
    // An empty list starts as three rows still to be chosen. The table is not built here but by
    // OnChange when the count reports its change.
    if (count == 0) {
        hasStep = List<bool>();
        for (int k = 0; k < 3; ++k)
            hasStep.Append(false);
        numberOfSteps.Set(3);
        allRowsSet = false;
        return;
    }
    // The table starts with at least two rows. A list of one step gives a set row and an open one,
    // while a list of three gives three set rows.
    hasStep = List<bool>();
    hasStep.Append(true);
    for (int k = 1; k < std::max(count, 2); ++k)
        hasStep.Append(count > 1);
    numberOfSteps.Set(std::max(count, 2));
    // Built again whether or not setting the count led to OnChange, so that FillRow finds cells
    // and a rowItems entry for each step of the list.
    BuildTable();
    for (int k = 0; k < count; ++k)
        FillRow(k, list.items[k]);
}

// Sizes the table and rowItems to the step count, marks rows without a step with the warning icon
// and recomputes allRowsSet. FXTable drops its items when its size is set, so callers have to fill
// in the texts afterwards.
void LoadStepSumPanel::BuildTable()
{
    const int rows = RowCount();
    // Table cells draw their icon without creating it.
    if (id() && !attentionIcon->id())
        attentionIcon->create();
    // Five columns exist but three are made visible. The last two carry the temperature multiplier
    // and offset, so that ReadRow can read them like the others.
    table->setTableSize(rows, 5);
    table->setVisibleColumns(3);
    table->setVisibleRows(std::min(rows, kVisibleRows));
    table->setScrollStyle(FXuint(HSCROLLER_NEVER) | (rows > kVisibleRows ? VSCROLLER_ALWAYS : VSCROLLER_NEVER));
    FXFont* font = table->getFont();
    if (font && font->id())
        table->setDefColumnWidth(font->getTextWidth("0000000000", 10));
    table->setColumnText(0, UiLabel("Step"));
    table->setColumnText(1, UiLabel("Sub"));
    table->setColumnText(2, UiLabel("LMult"));
    for (int r = 0; r < rows; ++r)
        table->setRowText(r, FXStringVal(r + 1));
    // rowItems must have one entry per row, because FillRow and ReadRow index it by row without a
    // check.
    while (rowItems.Count() < rows)
        rowItems.Append(Item());
    while (rowItems.Count() > rows)
        rowItems.RemoveAt(rowItems.Count() - 1);
    allRowsSet = true;
    for (int r = 0; r < rows; ++r) {
        const bool set = r < hasStep.Count() && hasStep[r];
        table->setItemIcon(r, 0, set ? nullptr : attentionIcon.get());
        if (!set)
            allRowsSet = false;
    }
}

void LoadStepSumPanel::FillRow(int row, const Item& item)
{
    table->setItemText(row, 0, StepText(map, item.step).CStr());
    table->setItemText(row, 1, SubStepText(item.subStep).CStr());
    table->setItemText(row, 2, NumberText(item.scale).CStr());
    table->setItemText(row, 3, NumberText(item.tempMult).CStr());
    table->setItemText(row, 4, NumberText(item.tempOffset).CStr());
    // The full values are kept beside the rounded cell texts; ReadRow falls back on them.
    rowItems[row] = item;
}

// Rebuilds an item from the cell texts, since the user may have typed into them. The row must
// exist in both the table and rowItems.
Item LoadStepSumPanel::ReadRow(int row) const
{
    Item item;
    FXString stepText = table->getItemText(row, 0);
    // The prefix is five characters long, so "(CFT) 3" becomes " 3", and atoi skips the blank.
    if (stepText.left(5) == kCftPrefix)
        stepText = stepText.mid(5, stepText.length());
    item.step = std::atoi(stepText.text());
    const FXString sub = table->getItemText(row, 1);
    if (!sub.empty() && sub[0] == '-')
        item.subStep = LoadStepList::SUB_NONE;
    else if (sub == UiLabel("FINAL"))
        item.subStep = LoadStepList::SUB_FINAL;
    else if (sub == UiLabel("ALL"))
        item.subStep = LoadStepList::SUB_ALL;
    else if (sub == UiLabel("MAX"))
        item.subStep = LoadStepList::SUB_MAX;
    else
        item.subStep = std::atoi(sub.text());
    const Item& stored = rowItems[row];
    // The cells show four digits; a cell the user left alone keeps the full value.
    auto number = [&](int column, double storedValue) {
        // A stored 1.23456 shows as 1.235. If the cell still has that text, 1.23456 is returned;
        // if the user typed 2, the result is 2.
        const FXString text = table->getItemText(row, column);
        return text == NumberText(storedValue).CStr() ? storedValue : std::atof(text.text());
    };
    item.scale = number(2, stored.scale);
    item.tempMult = number(3, stored.tempMult);
    item.tempOffset = number(4, stored.tempOffset);
    return item;
}

// Reads all rows anew on each call and returns pointers to members, which end with the panel. The
// map goes with the list because its steps may have been added by a row's dialog.
ZTools::Pair<LoadStepList*, LoadStepMap*> LoadStepSumPanel::GetResult()
{
    result.Clear();
    for (int r = 0; r < table->getNumRows(); ++r)
        result.items.Append(ReadRow(r));
    return {&result, &map};
}

bool LoadStepSumPanel::IsComplete()
{
    // The flag is kept up by BuildTable and OnCmdRow, so a row counts as set once a step was
    // chosen or preset for it.
    return allRowsSet;
}

// Runs when the number of steps changes. It saves the cell texts and stored items, rebuilds the
// table at the new size and puts back the rows that remain. Going from 4 rows to 2 drops the last
// two for good; going back to 4 adds two open rows.
void LoadStepSumPanel::OnChange(int, int)
{
    const int oldRows = table->getNumRows();
    List<List<FXString>> texts;
    for (int r = 0; r < oldRows; ++r) {
        List<FXString> cells;
        for (int c = 0; c < 5; ++c)
            cells.Append(table->getItemText(r, c));
        texts.Append(cells);
    }
    const List<Item> keptItems = rowItems;
    const int rows = RowCount();
    // hasStep is brought to the new length before BuildTable, which takes the icons and allRowsSet
    // from it.
    while (hasStep.Count() > rows)
        hasStep.RemoveAt(hasStep.Count() - 1);
    while (hasStep.Count() < rows)
        hasStep.Append(false);
    rowItems = List<Item>();
    BuildTable();
    for (int r = 0; r < std::min(rows, oldRows); ++r) {
        if (!hasStep[r])
            continue;
        for (int c = 0; c < 5; ++c)
            table->setItemText(r, c, texts[r][c]);
        // The full values return with the texts; without them ReadRow would compare against a
        // default item and lose the hidden digits.
        rowItems[r] = keptItems[r];
    }
    // The first change leaves the dialog's size alone; later ones fit the dialog to the table's
    // new height.
    if (firstChange) {
        firstChange = false;
        return;
    }
    if (owner)
        owner->resize(owner->getDefaultWidth(), owner->getDefaultHeight());
}

// Opens the single-step dialog for the chosen row and writes the result into it. A cancelled
// dialog, or one without a result, leaves the row as it was.
long LoadStepSumPanel::OnCmdRow(FXObject*, FXSelector, void* data)
{
    const auto* position = static_cast<const FXTablePos*>(data);
    const int row = position ? position->row : table->getCurrentRow();
    if (row < 0 || row >= table->getNumRows())
        return 1;
    Z3DDialogBox box(this, UiLabel("Select load step"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new LoadStepSinglePanel(box.container, solverCodes);
    panel->listMode = listMode;
    LoadStepList preset;
    // A set row is read from its cells, so typed changes reach the dialog; an open row starts from
    // a default item.
    preset.items.Append(hasStep[row] ? ReadRow(row) : Item());
    panel->SetData(preset, map, solverCode, addCft, false);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    const auto chosen = panel->GetResult();
    if (!chosen)
        return 1;
    if (!hasStep[row]) {
        table->setItemIcon(row, 0, nullptr);
        hasStep[row] = true;
        // The flag turns true with the last open row, which makes the panel complete.
        allRowsSet = std::all_of(hasStep.begin(), hasStep.end(), [](bool set) { return set; });
    }
    FillRow(row, *chosen->first);
    map = *chosen->second;
    return 1;
}

// ---------------------------------------------------------------- the selector

FXDEFMAP(LoadStepDisplay) LoadStepDisplayMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadStepDisplay::ID_SELECT, LoadStepDisplay::OnCmdSelect),
    FXMAPFUNC(SEL_COMMAND, LoadStepDisplay::ID_SELECT_MAX, LoadStepDisplay::OnCmdSelect),
    FXMAPFUNC(SEL_COMMAND, LoadStepDisplay::ID_EDIT_STEP, LoadStepDisplay::OnCmdEditStep),
    FXMAPFUNC(SEL_COMMAND, LoadStepDisplay::ID_EDIT_STEPS, LoadStepDisplay::OnCmdEditSteps),
};
FXIMPLEMENT(LoadStepDisplay, FXSwitcher, LoadStepDisplayMap, ARRAYNUMBER(LoadStepDisplayMap))

LoadStepDisplay::LoadStepDisplay(ZTools::ObsValue<bool>* changed, int solverCodes, FXComposite* parent,
                                 FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                 FXint padRight, FXint padTop, FXint padBottom)
    : FXSwitcher(parent, options & ~kOwnOptions, x, y, width, height, padLeft, padRight, padTop, padBottom),
      changed(changed), solverCodes(solverCodes), addCft((options & LOADSTEP_ADD_CFT) != 0),
      listMode((options & LOADSTEP_MULTIPLE) != 0), singleOnly((options & LOADSTEP_SINGLE_ONLY) != 0),
      offerMax((options & LOADSTEP_OFFER_MAX) != 0)
{
    attentionIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    const FXuint buttonOptions = FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y;

    // The three frames are built in page order: 0 for no step, 1 for one step and 2 for several.
    // Refresh selects them by these numbers.
    auto* empty = new FXHorizontalFrame(this, LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    emptyLabel = new FXLabel(empty, listMode ? UiLabel("No load steps selected  ") : UiLabel("No load step selected"),
                             attentionIcon.get(), FXuint(LABEL_NORMAL) | ICON_BEFORE_TEXT | LAYOUT_CENTER_Y);
    // The message id carries whether MAX is offered; OnCmdSelect handles both ids and reads it
    // from there.
    selectButton = new FXButton(empty, listMode ? UiLabel("Select load steps") : UiLabel("Select a load step"),
                                nullptr, this, offerMax ? ID_SELECT_MAX : ID_SELECT, buttonOptions);

    auto* one = new FXMatrix(this, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    new FXLabel(one, UiLabel("Step"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    stepValue = ValueField(one, "000000");
    new FXLabel(one, UiLabel("Sub"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    subStepValue = ValueField(one, "00000");
    new FXLabel(one, UiLabel("Load mult"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    multiplierValue = ValueField(one, "000000000");
    new FXFrame(one, FRAME_NONE);
    new FXButton(one, UiLabel("Edit"), nullptr, this, ID_EDIT_STEP, buttonOptions);

    auto* several = new FXVerticalFrame(this, LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    new FXLabel(several, listMode ? UiLabel("Load steps:") : UiLabel("Sum values from load steps:"));
    auto* row = new FXHorizontalFrame(several, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    listValue = new FXLabel(row, "", nullptr, FXuint(JUSTIFY_LEFT) | FRAME_SUNKEN | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y,
                            0, 0, 300, 0);
    listValue->setBackColor(getApp()->getBackColor());
    new FXButton(row, UiLabel("Edit"), nullptr, this, ID_EDIT_STEPS, buttonOptions);

    setCurrent(0);
}

LoadStepDisplay::~LoadStepDisplay()
{
    DeleteChildren(this);
}

void LoadStepDisplay::SetSteps(const LoadStepList& given, const LoadStepMap& stepMap, int code)
{
    steps = given;
    // Entries in resolved that came with the given list are not kept; the display holds just the
    // selection. Replace does the same.
    steps.resolved.Clear();
    map = stepMap;
    solverCode = code;
    Refresh();
}

void LoadStepDisplay::SetStep(const Item& item, const LoadStepMap& stepMap, int code)
{
    steps.Clear();
    // Step numbers start at 1, so an item with 0 or less leaves the selection empty and shows page
    // 0.
    if (item.step > 0) {
        Item copy(item.step, item.subStep, item.scale, item.tempMult, item.tempOffset);
        // maxChoice is not among the constructor's arguments and has to be copied separately, or
        // reopening the step would no longer offer MAX.
        copy.maxChoice = item.maxChoice;
        steps.items.Append(copy);
    }
    map = stepMap;
    solverCode = code;
    Refresh();
}

// Chooses the page by the number of steps and fills its fields from steps and map, so both must be
// up to date before the call.
void LoadStepDisplay::Refresh()
{
    const int count = steps.items.Count();
    if (count == 0) {
        setCurrent(0);
        return;
    }
    if (count > 1) {
        listValue->setText(LoadStepListText(steps).CStr());
        setCurrent(2);
        return;
    }
    const Item& item = steps.items[0];
    stepValue->setText(StepText(map, item.step).CStr());
    subStepValue->setText(SubStepText(item.subStep).CStr());
    // A step without sub-steps shows its "----" greyed, on the dialog's base colour.
    if (item.subStep == LoadStepList::SUB_NONE) {
        subStepValue->setBackColor(getApp()->getBaseColor());
        subStepValue->disable();
    } else {
        subStepValue->setBackColor(getApp()->getBackColor());
        subStepValue->enable();
    }
    multiplierValue->setText(NumberText(item.scale).CStr());
    setCurrent(1);
}

// FOX enables or disables a window without its children, so the whole tree below is walked,
// including the pages not shown.
void LoadStepDisplay::SetEnabled(FXWindow* window, bool state)
{
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (state)
            child->enable();
        else
            child->disable();
        SetEnabled(child, state);
    }
}

void LoadStepDisplay::enable()
{
    FXSwitcher::enable();
    SetEnabled(this, true);
    // The value fields have their own background, which does not follow the enabled state and is
    // set by hand.
    for (FXLabel* field : {stepValue, subStepValue, multiplierValue, listValue})
        field->setBackColor(getApp()->getBackColor());
}

void LoadStepDisplay::disable()
{
    FXSwitcher::disable();
    SetEnabled(this, false);
    for (FXLabel* field : {stepValue, subStepValue, multiplierValue, listValue})
        field->setBackColor(getApp()->getBaseColor());
}

// Takes a dialog's list and map over together, as the list may name a step that exists only in
// that map. The solver code stays.
void LoadStepDisplay::Replace(const LoadStepList& list, const LoadStepMap& stepMap)
{
    steps = list;
    steps.resolved.Clear();
    map = stepMap;
    Refresh();
}

// Runs the single-step dialog and, if its alternate button was chosen, goes on to the table of
// steps.
bool LoadStepDisplay::RunSingle(const char* title, const LoadStepList& preset, bool presetOfferMax)
{
    Z3DDialogBox box(this, UiLabel(title), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new LoadStepSinglePanel(box.container, solverCodes);
    panel->listMode = listMode;
    // The way to several steps is left out for a selector limited to one; the button's text
    // depends on whether the steps are listed or summed.
    if (!singleOnly)
        box.AddAlternateAccept(listMode ? String(UiText("Multiple steps")) : String(UiText("Sum multiple steps")));
    panel->SetData(preset, map, solverCode, addCft, presetOfferMax);
    if (!box.execute(PLACEMENT_CURSOR))
        return false;
    if (singleOnly || !box.alternateChosen) {
        const auto chosen = panel->GetResult();
        // No step to take (an empty list, or the outside step cancelled): nothing changes.
        if (!chosen)
            return false;
        LoadStepList list;
        // The result is copied into a list while the box, and with it the panel owning the result,
        // is still alive.
        list.items.Append(*chosen->first);
        Replace(list, *chosen->second);
        return true;
    }
    // The first box lives until this method returns, so it is hidden to keep it from standing
    // beside the second dialog.
    box.hide();
    LoadStepList start;
    if (steps.items.Count() > 0) {
        start = steps;
    } else {
        // With nothing selected yet, the table starts with every step of the map at multiplier 1.
        // A step with a single sub-step gets none; one with five gets ALL in list mode and FINAL
        // when the steps are summed.
        for (int step = 1; step <= map.NumLoadSteps(); ++step) {
            const int subStep = map.NumSubSteps(step) == 1 ? LoadStepList::SUB_NONE
                                : listMode                 ? LoadStepList::SUB_ALL
                                                           : LoadStepList::SUB_FINAL;
            start.items.Append(Item(step, subStep, 1.0, 1.0, 0.0));
        }
    }
    RunSum(start);
    return true;
}

// Runs the table dialog on the preset. The selection and map change only when it is accepted, and
// the result is false otherwise.
bool LoadStepDisplay::RunSum(const LoadStepList& preset)
{
    Z3DDialogBox box(this, UiLabel("Select load steps"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new LoadStepSumPanel(box.container, solverCodes, &box);
    panel->listMode = listMode;
    panel->SetData(preset, map, solverCode, addCft);
    if (!box.execute(PLACEMENT_CURSOR))
        return false;
    const auto chosen = panel->GetResult();
    Replace(*chosen.first, *chosen.second);
    return true;
}

long LoadStepDisplay::OnCmdSelect(FXObject*, FXSelector selector, void*)
{
    // RunSingle stands before the test of changed, so the dialog runs even when the owner gave no
    // flag.
    if (RunSingle("Select load step", steps, FXSELID(selector) == ID_SELECT_MAX) && changed)
        changed->Set(true);
    return 1;
}

long LoadStepDisplay::OnCmdEditStep(FXObject*, FXSelector, void*)
{
    // Only the first step goes into the dialog; its own maxChoice then decides whether MAX is
    // offered.
    LoadStepList preset;
    if (steps.items.Count() > 0)
        preset.items.Append(steps.items[0]);
    if (RunSingle("Edit load step", preset, false) && changed)
        changed->Set(true);
    return 1;
}

long LoadStepDisplay::OnCmdEditSteps(FXObject*, FXSelector, void*)
{
    if (RunSum(steps) && changed)
        changed->Set(true);
    return 1;
}
