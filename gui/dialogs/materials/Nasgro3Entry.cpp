/*
 * Builds an editor for one material record, either as a form with one constant per row or as a
 * compact panel with a database button. Both layouts are driven by one table of constants, and
 * their fields work directly on the record's observable values. The entry observes the same values
 * to note that something was modified, and the choice of critical K governs the thickness row. A
 * database pick replaces the whole record and adjusts the units. The scroll area at the end wraps
 * the form layout.
 */
#include "gui/dialogs/materials/Nasgro3Entry.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <utility>

using namespace FX;
using ZTools::Nasgro3EntryData;
using ZTools::ObsValue;
using ZTools::String;
using ZTools::Units;

namespace {

// A pointer to member names the value without naming a record, so one constant table serves every
// entry: record->*member gives the observable of the record at hand.
struct DoubleRow {
    const char* caption;
    ObsValue<double> Nasgro3EntryData::*member;
    Z3DNumberRule rule;
};

// The fifteen constants in record order, with their labels and rules.
const DoubleRow kRows[] = {
    {"UTS:", &Nasgro3EntryData::UTS, Above(0.0)},
    {"Yield:", &Nasgro3EntryData::Yield, Above(0.0)},
    {"K1e:", &Nasgro3EntryData::K1e, Above(0.0)},
    {"K1c:", &Nasgro3EntryData::K1c, Above(0.0)},
    {"Ak:", &Nasgro3EntryData::Ak, AtLeast(0.0)},
    {"Bk:", &Nasgro3EntryData::Bk, AtLeast(0.0)},
    {"a0:", &Nasgro3EntryData::a0, AtLeast(0.0)},
    {"C:", &Nasgro3EntryData::C, Above(0.0)},
    {"n:", &Nasgro3EntryData::n, Above(0.0)},
    // The equation takes p = q = 0, but a material is not expected to have them.
    {"p:", &Nasgro3EntryData::p, Above(0.0)},
    {"q:", &Nasgro3EntryData::q, Above(0.0)},
    {"DK0:", &Nasgro3EntryData::DK0, AtLeast(0.0)},
    {"Cth:", &Nasgro3EntryData::Cth, AtLeast(0.0)},
    {"alpha:", &Nasgro3EntryData::alpha, Within(1.0, 3.0)},
    {"Smax/Flow:", &Nasgro3EntryData::SmaxRatio, Within(0.0, 1.0)},
};
// Counted from the table, so a new row moves everything placed after it. With 15 constants the
// form puts them in rows 1 to 15, the K critical buttons in 16 to 18 and the thickness in 19.
constexpr int kRowCount = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
// The panel layout's first matrix holds UTS .. C.
constexpr int kFirstMatrixRows = 8;

constexpr FXuint kFieldWidth = 10;

// The position of a label is the value its button stands for in Kc_opt, so the order must not
// change on its own.
const char* const kCriticalLabels[] = {"KIe", "KIc", "f(KIc,t)"};

} // namespace

// The database button sends its command to the entry with ID_DATABASE, and this map leads it to
// OnDatabase.
FXDEFMAP(Nasgro3Entry) Nasgro3EntryMap[] = {
    FXMAPFUNC(SEL_COMMAND, Nasgro3Entry::ID_DATABASE, Nasgro3Entry::OnDatabase),
};

FXIMPLEMENT(Nasgro3Entry, FXVerticalFrame, Nasgro3EntryMap, ARRAYNUMBER(Nasgro3EntryMap))

Nasgro3Entry::Nasgro3Entry(Nasgro3EntryData& record, Units* units, FXText* description, FXComposite* parent,
                           FXuint options, Nasgro3DatabaseOpener openDatabase)
    : FXVerticalFrame(parent, options & ~PANEL_LAYOUT), record(&record), openDatabase(std::move(openDatabase)),
      units(units), description(description)
{
    // PANEL_LAYOUT is the entry's own bit and was masked out of the options given to the FOX
    // frame.
    if (options & PANEL_LAYOUT)
        BuildPanel();
    else
        BuildForm();
    Observe(true);
    // The thickness row takes its state from the choice.
    record.Kc_opt.Set(record.Kc_opt.value);
}

// The fields and the group observe the record, which outlives the entry.
Nasgro3Entry::~Nasgro3Entry()
{
    // The order matters: the entry first stops listening, then the group goes while the label and
    // field it points to still exist, and the child widgets go last.
    Observe(false);
    thicknessGroup.reset();
    DeleteChildren(this);
}

// The entry has several observer bases, and each cast picks the one that the value's type expects.
// Removal must pass the same base pointer as the registration did, which is why both branches
// share these three.
void Nasgro3Entry::Observe(bool on)
{
    auto* asInt = static_cast<ZTools::IntObserver*>(this);
    auto* asDouble = static_cast<ZTools::DoubleObserver*>(this);
    auto* asString = static_cast<ZTools::StringObserver*>(this);
    if (on) {
        record->Label.AddObserver(asString, -1);
        for (const DoubleRow& row : kRows)
            (record->*row.member).AddObserver(asDouble, -1);
        record->Kc_opt.AddObserver(asInt, -1);
        record->Thickness.AddObserver(asDouble, -1);
        return;
    }
    record->Label.RemoveObserver(asString);
    for (const DoubleRow& row : kRows)
        (record->*row.member).RemoveObserver(asDouble);
    record->Kc_opt.RemoveObserver(asInt);
    record->Thickness.RemoveObserver(asDouble);
}

// Place is given no widget, so each call must directly follow the creation of the child it
// positions. Column 0 takes the captions, column 1 the fields.
void Nasgro3Entry::BuildForm()
{
    form = new Z3DForm(this);
    new FXLabel(form, "Label:");
    form->Place(0, 0, 1, 1, 0, 2);
    auto* label = new Z3DStringFieldObs(&record->Label, form, kFieldWidth, nullptr, 0, JUSTIFY_LEFT);
    label->setText(FXString(record->Label.value.CStr()));
    form->Place(1, 0, 1, 1, 0, 2);
    for (int i = 0; i < kRowCount; ++i) {
        new FXLabel(form, kRows[i].caption);
        form->Place(0, i + 1, 1, 1, 0, 2);
        fields.Append(MakeNasgroField(&(record->*kRows[i].member), form, kFieldWidth, kRows[i].rule));
        form->Place(1, i + 1, 1, 1, 0, 2);
        // The first field's height stands for all rows; the scroll area reads it, and only this
        // layout sets it.
        if (i == 0)
            rowHeight = fields[0]->getDefaultHeight();
    }
    new FXLabel(form, "K critical:");
    form->Place(0, kRowCount + 1, 1, 1, 0, 2);
    for (int choice = 0; choice < 3; ++choice) {
        new Z3DRadioButtonObs(&record->Kc_opt, choice, form, kCriticalLabels[choice]);
        form->Place(1, kRowCount + 1 + choice, 1, 1, 0, 2);
    }
    auto* thicknessLabel = new FXLabel(form, "Thickness:");
    form->Place(0, kRowCount + 4, 1, 1, 0, 2);
    fields.Append(MakeNasgroField(&record->Thickness, form, kFieldWidth, Above(0.0)));
    form->Place(1, kRowCount + 4, 1, 1, 0, 2);
    thicknessGroup = MakeIntRangeGroup(&record->Kc_opt, ZTools::Nasgro3::USE_KIc_THICK);
    thicknessGroup->AddWidget(thicknessLabel);
    // Index -1 is the last field, so the thickness field must be appended immediately before the
    // group is made.
    thicknessGroup->AddWidget(fields[-1]);
}

// A matrix by rows with 2 rows fills column by column, so each caption sits above its field. The
// first matrix has 8 pairs; the second takes the other 7 constants and the thickness, also 8. The
// form pointer is not set here, which is how enable and disable tell the layouts apart.
void Nasgro3Entry::BuildPanel()
{
    auto* row = new FXHorizontalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* values = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* matrix = new FXMatrix(values, 2, MATRIX_BY_ROWS);
    FXLabel* thicknessLabel = nullptr;
    for (int i = 0; i < kRowCount; ++i) {
        if (i == kFirstMatrixRows)
            matrix = new FXMatrix(values, 2, MATRIX_BY_ROWS);
        new FXLabel(matrix, kRows[i].caption);
        fields.Append(MakeNasgroField(&(record->*kRows[i].member), matrix, kFieldWidth, kRows[i].rule));
    }
    thicknessLabel = new FXLabel(matrix, "Thickness:");
    fields.Append(MakeNasgroField(&record->Thickness, matrix, kFieldWidth, Above(0.0)));
    auto* database = new FXButton(values, UiLabel("Material properties database"), nullptr, this, ID_DATABASE);
    // Without an opener the button stays visible but cannot be pressed.
    if (!openDatabase)
        database->disable();

    auto* critical = new FXVerticalFrame(row, FXuint(FRAME_GROOVE) | LAYOUT_CENTER_Y);
    new FXLabel(critical, "K critical:");
    for (int choice = 0; choice < 3; ++choice)
        new Z3DRadioButtonObs(&record->Kc_opt, choice, critical, kCriticalLabels[choice]);
    thicknessGroup = MakeIntRangeGroup(&record->Kc_opt, ZTools::Nasgro3::USE_KIc_THICK);
    thicknessGroup->AddWidget(thicknessLabel);
    thicknessGroup->AddWidget(fields[-1]);
}

// Both builders put the thickness field in the same list, so it is refreshed with the constants.
void Nasgro3Entry::RefreshFieldColours()
{
    for (Z3DFloatFieldObs* field : fields)
        field->UpdateColour();
}

// Acts on the form layout only; with the panel layout the call does nothing.
void Nasgro3Entry::enable()
{
    if (!form)
        return;
    for (FXWindow* child = form->getFirst(); child; child = child->getNext())
        child->enable();
    // The loop has just enabled the thickness row too, whatever the choice is. Replaying the
    // current choice to the group puts that row back into its proper state.
    thicknessGroup->OnIntChange(record->Kc_opt.value, 0);
}

void Nasgro3Entry::disable()
{
    if (!form)
        return;
    for (FXWindow* child = form->getFirst(); child; child = child->getNext())
        child->disable();
}

// Every observed change counts as a modification, whether it was typed or set by code; the value
// itself does not matter here.
void Nasgro3Entry::OnChange(int, int)
{
    modified = true;
}

void Nasgro3Entry::OnChange(double, int)
{
    modified = true;
}

void Nasgro3Entry::OnChange(const String&, int)
{
    modified = true;
}

namespace {

// The catalogue's units: 1 inch and ksi, 0 millimetre and MPa, -1 another
// pair or none (the wizard then asks).
int UnitsChoiceOf(const Units* units)
{
    if (!units)
        return -1;
    // Both units must match: inches with MPa is neither pair and gives -1, as do metres with MPa.
    if (units->Length() == Units::LEN_INCH && units->Stress() == Units::STR_KSI)
        return 1;
    if (units->Length() == Units::LEN_MM && units->Stress() == Units::STR_MPA)
        return 0;
    return -1;
}

// Code 0 counts as not chosen; any other code is kept.
void SetIfUnset(Units& units, Units::Field field, int code)
{
    if (units.Get(field) == 0)
        units.Set(field, code);
}

} // namespace

// If there is no opener or it returns false, the record, units and description stay as they were.
// The result is 1 in either case, which tells FOX that the message was handled.
long Nasgro3Entry::OnDatabase(FXObject*, FXSelector, void*)
{
    Nasgro3DatabaseChoice choice;
    if (!openDatabase || !openDatabase(this, UnitsChoiceOf(units), choice))
        return 1;
    *record = choice.material;
    // Length and stress are overwritten because the new constants come in that pair. Temperature
    // and time are only filled in when unset: after a US pick, a word in metres, MPa and kelvin
    // becomes inches, ksi and still kelvin.
    if (units) {
        const bool us = choice.usCustomary;
        units->Set(Units::LengthField, us ? Units::LEN_INCH : Units::LEN_MM);
        units->Set(Units::StressField, us ? Units::STR_KSI : Units::STR_MPA);
        SetIfUnset(*units, Units::TemperatureField, us ? Units::TEMP_F : Units::TEMP_C);
        SetIfUnset(*units, Units::TimeField, Units::TIME_SEC);
    }
    // An empty description leaves the existing text in place.
    if (description && choice.description.Length() > 0)
        description->setText(FXString(choice.description.CStr()));
    return 1;
}

// ---------------------------------------------------------------- scroll area

FXIMPLEMENT(Nasgro3ScrollEntry, NasgroScrollArea, nullptr, 0)

Nasgro3ScrollEntry::Nasgro3ScrollEntry(Nasgro3EntryData& record, int visibleHeight, FXComposite* parent,
                                       FXuint options, FXint x, FXint y, FXint width, FXint height)
    : NasgroScrollArea(visibleHeight, parent, options, x, y, width, height)
{
    // Options 0 select the form layout, which the scroll area depends on for rowHeight. Without
    // units or a description widget, the entry edits the record alone.
    entry = new Nasgro3Entry(record, nullptr, nullptr, this, 0);
    SetContent(entry, entry->rowHeight);
}
