/*
 * Moves NASGRO records to and from flat lists of doubles and builds three small dialog panels: a
 * material entry, a list of equations and a two-column table. Writing and reading walk the same
 * slot list, so the order of the members is laid down once for each record type and both
 * directions agree. The NASGRO panel works on its records alone; the entry widgets edit those same
 * records. In the table panel the row count drives the table through OnChange, so the count is set
 * before any cell is filled.
 */
#include "gui/dialogs/loads/GrowthModPanels.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

#include <climits>
#include <cmath>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;
using ZTools::UPair;

namespace {

// Integer members of a flat list: truncated toward zero, and kept inside
// the int range so that a stray value cannot overflow the conversion.
int NasgroListInt(double value)
{
    // Only NaN differs from itself. It has no integer value and converting it would be undefined,
    // so it becomes 0.
    if (!(value == value))
        return 0;
    const double whole = std::trunc(value);
    // Both limits are compared as doubles before the cast: -2.7 truncates to -2 and passes, while
    // 3e10 comes back as INT_MAX.
    if (whole <= double(INT_MIN))
        return INT_MIN;
    if (whole >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(whole);
}

// The members of a flat list in list order: each takes one value, or gives one.
struct NasgroListSlot {
    // Exactly one of the three pointers is set in each slot. The writer and reader test real, then
    // integer, and otherwise use flag without a check.
    ObsValue<double>* real = nullptr;
    ObsValue<int>* integer = nullptr;
    ObsValue<bool>* flag = nullptr;
};

// The order of the appends is the list format, so a member may not be moved without changing what
// stored lists mean. Positions 0 to 21 are doubles, 22 to 24 integers, 25 the closure switch, 26
// Thickness and 27 C2. The slots point into the record and must not outlive it.
List<NasgroListSlot> NasgroListSlots(ZTools::Nasgro4EntryData& r)
{
    List<NasgroListSlot> slots;
    for (ObsValue<double>* v : {&r.UTS, &r.Yield, &r.K1e, &r.K1c, &r.Ak, &r.Bk, &r.a0, &r.KthRatio, &r.C, &r.n, &r.p,
                                &r.q, &r.DK1, &r.Cth, &r.Cth_m, &r.alpha, &r.SmaxRatio, &r.alpha_th, &r.SmaxRatio_th,
                                &r.Fth_p, &r.Fth_m, &r.DK1f})
        slots.Append({v, nullptr, nullptr});
    for (ObsValue<int>* v : {&r.Kc_opt, &r.Cth_opt, &r.ThreshFanOption})
        slots.Append({nullptr, v, nullptr});
    slots.Append({nullptr, nullptr, &r.SuppressClosure});
    slots.Append({&r.Thickness, nullptr, nullptr});
    slots.Append({&r.C2, nullptr, nullptr});
    return slots;
}

// The NASGRO 3 order differs from that of NASGRO 4: 15 doubles at 0 to 14, then Kc_opt at 15 and
// Thickness at 16.
List<NasgroListSlot> NasgroListSlots(ZTools::Nasgro3EntryData& r)
{
    List<NasgroListSlot> slots;
    for (ObsValue<double>* v : {&r.UTS, &r.Yield, &r.K1e, &r.K1c, &r.Ak, &r.Bk, &r.a0, &r.C, &r.n, &r.p, &r.q, &r.DK0,
                                &r.Cth, &r.alpha, &r.SmaxRatio})
        slots.Append({v, nullptr, nullptr});
    slots.Append({nullptr, &r.Kc_opt, nullptr});
    slots.Append({&r.Thickness, nullptr, nullptr});
    return slots;
}

void WriteNasgroList(const List<NasgroListSlot>& slots, const List<double>& values)
{
    // The shorter of the two lists ends the loop. A NASGRO 4 list of 29 values meets 28 slots, so
    // its closing marker is never written to a member.
    for (int k = 0; k < slots.Count() && k < values.Count(); ++k) {
        if (slots[k].real)
            slots[k].real->Set(values[k]);
        else if (slots[k].integer)
            slots[k].integer->Set(NasgroListInt(values[k]));
        else
            slots[k].flag->Set(values[k] != 0.0);
    }
}

// Integers and the switch are widened to double, which holds every 32-bit int exactly, so writing
// the list back restores the same values.
List<double> ReadNasgroList(const List<NasgroListSlot>& slots)
{
    List<double> values;
    for (const NasgroListSlot& slot : slots) {
        if (slot.real)
            values.Append(slot.real->value);
        else if (slot.integer)
            values.Append(double(slot.integer->value));
        else
            values.Append(slot.flag->value ? 1.0 : 0.0);
    }
    return values;
}

} // namespace

void SetNasgroValues(ZTools::Nasgro4EntryData& record, const List<double>& values)
{
    WriteNasgroList(NasgroListSlots(record), values);
}

void SetNasgroValues(ZTools::Nasgro3EntryData& record, const List<double>& values)
{
    WriteNasgroList(NasgroListSlots(record), values);
}

List<double> NasgroValues(ZTools::Nasgro4EntryData& record)
{
    // The 28 slots and the marker together give the length kNasgro4Count, 29.
    List<double> values = ReadNasgroList(NasgroListSlots(record));
    values.Append(-1.0);
    return values;
}

List<double> NasgroValues(ZTools::Nasgro3EntryData& record)
{
    return ReadNasgroList(NasgroListSlots(record));
}

// ---------------------------------------------------------------- NASGRO

FXIMPLEMENT(GrowthModNasgroPanel, Z3DDialogPanel, nullptr, 0)

GrowthModNasgroPanel::GrowthModNasgroPanel(FXComposite* parent, int version, ZTools::Units* units)
    : Z3DDialogPanel(parent, nullptr), version(version), units(units),
      nasgro4(std::make_unique<ZTools::Nasgro4EntryData>()), nasgro3(std::make_unique<ZTools::Nasgro3EntryData>())
{
    // Both records exist whatever the version, but only the matching entry widget is created; the
    // other entry pointer stays null.
    if (version == 4)
        entry4 = new Nasgro4Entry(*nasgro4, this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    else if (version == 3)
        entry3 = new Nasgro3Entry(*nasgro3, units, nullptr, this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// Members are destroyed before the base class gets to delete the child widgets, so the children
// are deleted here while the records still exist. Each deleted child unlinks itself, so getFirst
// moves on until it returns null.
GrowthModNasgroPanel::~GrowthModNasgroPanel()
{
    // The entries observe the records: they go first.
    while (getFirst())
        delete getFirst();
}

void GrowthModNasgroPanel::SetValues(const List<double>& values)
{
    if (version == 4)
        SetNasgroValues(*nasgro4, values);
    else if (version == 3)
        SetNasgroValues(*nasgro3, values);
}

// Reads the record rather than the widgets, so it relies on the entry having passed its edits on
// to the record.
List<double> GrowthModNasgroPanel::GetValues() const
{
    if (version == 4)
        return NasgroValues(*nasgro4);
    if (version == 3)
        return NasgroValues(*nasgro3);
    return List<double>();
}

// The entry call only refreshes what the fields show; the answer comes from the record's own
// check. A version without an entry is never complete.
bool GrowthModNasgroPanel::IsComplete()
{
    if (version == 4 && entry4) {
        entry4->CheckComplete();
        return nasgro4->IsValid();
    }
    if (version == 3 && entry3) {
        entry3->RefreshFieldColours();
        return nasgro3->IsValid();
    }
    return false;
}

// ---------------------------------------------------------------- full equations

FXIMPLEMENT(EquationsPanel, Z3DDialogPanel, nullptr, 0)

EquationsPanel::EquationsPanel(FXComposite* parent, const List<String>& texts) : Z3DDialogPanel(parent, nullptr)
{
    // The labels are children of the frame, which deletes them; the equations list only refers to
    // them.
    frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    for (const String& text : texts)
        equations.Append(new Z3DEquation(frame, FXString(text.CStr()), nullptr, 0, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT));
}

// ---------------------------------------------------------------- two columns

FXDEFMAP(SimpleTablePanel) SimpleTablePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, SimpleTablePanel::ID_READ_FILE, SimpleTablePanel::OnReadDataFile),
};
FXIMPLEMENT(SimpleTablePanel, Z3DDialogPanel, SimpleTablePanelMap, ARRAYNUMBER(SimpleTablePanelMap))

SimpleTablePanel::SimpleTablePanel(FXComposite* parent, const String& firstHeader, const String& secondHeader)
    : Z3DDialogPanel(parent, nullptr), firstHeader(firstHeader), secondHeader(secondHeader)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Number of values: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // Assigned directly because the table does not exist yet and nothing observes the count; the
    // field and the table both start from this value.
    rowCount.value = 5;
    new Z3DIntFieldObs(&rowCount, row, 5, nullptr, 0,
                       FXuint(TEXTFIELD_INTEGER) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y);
    table = MakeValueTable(frame, this, rowCount.value, 2);
    fileButton = new FXButton(frame, UiLabel("Read from file"), nullptr, this, ID_READ_FILE,
                              FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | LAYOUT_LEFT);
    // Registered only now because OnChange writes to the table. The Set below makes the first
    // OnChange call, which arms relayoutArmed; the next change of the count resizes the dialog.
    rowCount.AddObserver(this, -1);
    // Sizes the table and writes the headers; the dialog is not resized yet.
    rowCount.Set(5);
}

SimpleTablePanel::~SimpleTablePanel()
{
    rowCount.RemoveObserver(this);
}

void SimpleTablePanel::SetValues(const List<UPair<double>>& pairs)
{
    // Setting the count resizes the table through OnChange, so every pair has a row by the time
    // its cells are written.
    rowCount.Set(pairs.Count());
    for (int i = 0; i < pairs.Count(); ++i) {
        SetTableValue(table, i, 0, pairs[i].first);
        SetTableValue(table, i, 1, pairs[i].second);
    }
}

List<UPair<double>> SimpleTablePanel::GetValues() const
{
    List<UPair<double>> pairs;
    // Bounded by the count and by the real number of rows, so a count that is ahead of the table
    // never reads a missing row.
    for (int i = 0; i < rowCount.value && i < table->getNumRows(); ++i)
        pairs.Append({TableValue(table, i, 0), TableValue(table, i, 1)});
    return pairs;
}

bool SimpleTablePanel::IsComplete()
{
    return table->IsComplete();
}

// The id is ignored because the panel observes a single value.
void SimpleTablePanel::OnChange(int value, int)
{
    ResizeTwoColumnTable(this, table, value, firstHeader, secondHeader, relayoutArmed);
}

long SimpleTablePanel::OnReadDataFile(FXObject*, FXSelector, void*)
{
    // With translate off, the title goes to the wizard as it stands. Two columns is the most that
    // is taken from the file, whatever its width.
    DataFileReading how;
    how.title = "Data File";
    how.translate = false;
    how.maxColumns = 2;
    ReadTableFromDataFile(this, table, rowCount, List<String>{firstHeader, secondHeader}, how);
    return 1;
}
