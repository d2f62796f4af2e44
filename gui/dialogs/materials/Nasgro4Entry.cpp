#include "gui/dialogs/materials/Nasgro4Entry.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <fstream>
#include <sstream>

using namespace FX;
using ZTools::Nasgro4;
using ZTools::Nasgro4EntryData;
using ZTools::ObsValue;
using ZTools::String;

namespace {

using Member = ObsValue<double> Nasgro4EntryData::*;

// Every double of the record, the thickness last.
const Member kDoubles[] = {
    &Nasgro4EntryData::UTS,          &Nasgro4EntryData::Yield, &Nasgro4EntryData::K1e,
    &Nasgro4EntryData::K1c,          &Nasgro4EntryData::Ak,    &Nasgro4EntryData::Bk,
    &Nasgro4EntryData::a0,           &Nasgro4EntryData::KthRatio, &Nasgro4EntryData::C,
    &Nasgro4EntryData::n,            &Nasgro4EntryData::p,     &Nasgro4EntryData::q,
    &Nasgro4EntryData::DK1,          &Nasgro4EntryData::Cth,   &Nasgro4EntryData::alpha,
    &Nasgro4EntryData::SmaxRatio,    &Nasgro4EntryData::Cth_m, &Nasgro4EntryData::alpha_th,
    &Nasgro4EntryData::SmaxRatio_th, &Nasgro4EntryData::Fth_p, &Nasgro4EntryData::Fth_m,
    &Nasgro4EntryData::DK1f,         &Nasgro4EntryData::C2,    &Nasgro4EntryData::Thickness,
};

struct ValueColumn {
    const char* caption;
    Member member;
    int width;
    Z3DNumberRule rule;
};

const ValueColumn kFirstRow[] = {
    {"UTS", &Nasgro4EntryData::UTS, 9, Above(0.0)},         {"Yield", &Nasgro4EntryData::Yield, 9, Above(0.0)},
    {"K1e", &Nasgro4EntryData::K1e, 9, Above(0.0)},         {"K1c", &Nasgro4EntryData::K1c, 9, Above(0.0)},
    {"Ak", &Nasgro4EntryData::Ak, 9, AtLeast(0.0)},         {"Bk", &Nasgro4EntryData::Bk, 9, AtLeast(0.0)},
    {"a0", &Nasgro4EntryData::a0, 9, AtLeast(0.0)},         {"Kth(s)/Kth(l)", &Nasgro4EntryData::KthRatio, 9, AtLeast(0.0)},
};

const ValueColumn kEquationColumns[] = {
    {"C", &Nasgro4EntryData::C, 9, Above(0.0)},
    {"n", &Nasgro4EntryData::n, 7, Above(0.0)},
    {"p", &Nasgro4EntryData::p, 7, AtLeast(0.0)},
    {"q", &Nasgro4EntryData::q, 7, AtLeast(0.0)},
};

// Closure suppressed: the constraint factor and stress ratio of no closure.
constexpr double kNoClosureAlpha = 5.845;
constexpr double kNoClosureSmaxRatio = 1.0;

struct ThresholdColumns {
    const char* captions[3];   ///< the DK1, Cth and Cth- columns
    Member members[3];
};

// By fanning option: Cth, Fth.
const ThresholdColumns kThreshold[] = {
    {{"DK1", "Cth", "Cth-"}, {&Nasgro4EntryData::DK1, &Nasgro4EntryData::Cth, &Nasgro4EntryData::Cth_m}},
    {{"DK1f", "Fth+", "Fth-"}, {&Nasgro4EntryData::DK1f, &Nasgro4EntryData::Fth_p, &Nasgro4EntryData::Fth_m}},
};

constexpr FXuint kGroup = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE;

String DataFileType()
{
    return String(UiText("NASGRO Data"));
}

} // namespace

FXDEFMAP(Nasgro4Entry) Nasgro4EntryMap[] = {
    FXMAPFUNC(SEL_COMMAND, Nasgro4Entry::ID_BROWSE, Nasgro4Entry::OnBrowse),
    FXMAPFUNC(SEL_COMMAND, Nasgro4Entry::ID_WRITE, Nasgro4Entry::OnWrite),
};

FXIMPLEMENT(Nasgro4Entry, FXVerticalFrame, Nasgro4EntryMap, ARRAYNUMBER(Nasgro4EntryMap))

Nasgro4Entry::Nasgro4Entry(Nasgro4EntryData& record, FXComposite* parent, FXuint options)
    : FXVerticalFrame(parent, options), record(&record)
{
    BuildValueRows(this);
    BuildOptionRow(this);
    Observe(true);
    auto* asDouble = static_cast<ZTools::DoubleObserver*>(this);
    cthDisplay.AddObserver(asDouble, CTH_DISPLAY_ID);
    cthMinusDisplay.AddObserver(asDouble, CTH_MINUS_DISPLAY_ID);
    dk1Display.AddObserver(asDouble, DK1_DISPLAY_ID);
    // The thickness row takes its state from the choice.
    record.Kc_opt.Set(record.Kc_opt.value);
}

// The fields and the group observe the record, which outlives the entry, and
// the entry's own display values.
Nasgro4Entry::~Nasgro4Entry()
{
    Observe(false);
    thicknessGroup.reset();
    DeleteChildren(this);
}

void Nasgro4Entry::Observe(bool on)
{
    auto* asInt = static_cast<ZTools::IntObserver*>(this);
    auto* asDouble = static_cast<ZTools::DoubleObserver*>(this);
    auto* asBool = static_cast<ZTools::BoolObserver*>(this);
    auto* asString = static_cast<ZTools::StringObserver*>(this);
    if (on) {
        record->Label.AddObserver(asString, 0);
        for (Member member : kDoubles)
            (record->*member).AddObserver(asDouble, 0);
        record->Kc_opt.AddObserver(asInt, 0);
        record->Cth_opt.AddObserver(asInt, 0);
        record->ThreshFanOption.AddObserver(asInt, 0);
        record->SuppressClosure.AddObserver(asBool, 0);
        return;
    }
    record->Label.RemoveObserver(asString);
    for (Member member : kDoubles)
        (record->*member).RemoveObserver(asDouble);
    record->Kc_opt.RemoveObserver(asInt);
    record->Cth_opt.RemoveObserver(asInt);
    // Registered twice: under FAN_ID and CLOSURE_ID, and under 0.
    for (int registration = 0; registration < 2; ++registration) {
        record->ThreshFanOption.RemoveObserver(asInt);
        record->SuppressClosure.RemoveObserver(asBool);
    }
}

void Nasgro4Entry::BuildValueRows(FXComposite* parent)
{
    auto* first = new FXMatrix(parent, 8, MATRIX_BY_COLUMNS);
    for (const ValueColumn& column : kFirstRow)
        new FXLabel(first, column.caption);
    for (const ValueColumn& column : kFirstRow)
        fields.Append(MakeNasgroField(&(record->*column.member), first, column.width, column.rule));
    rowHeight = fields[0]->getDefaultHeight();

    // The threshold columns start with the present option's members (-1
    // for another option), shown but, like every field, not yet coloured.
    const int option = record->ThreshFanOption.value;
    const bool known = ThresholdMember(option, CTH_DISPLAY_ID) != nullptr;
    cthDisplay.value = known ? ThresholdMember(option, CTH_DISPLAY_ID)->value : -1.0;
    cthMinusDisplay.value = known ? ThresholdMember(option, CTH_MINUS_DISPLAY_ID)->value : -1.0;
    dk1Display.value = known ? ThresholdMember(option, DK1_DISPLAY_ID)->value : -1.0;
    const ThresholdColumns& captions = kThreshold[known ? option : 0];

    auto* second = new FXMatrix(parent, 10, MATRIX_BY_COLUMNS);
    for (const ValueColumn& column : kEquationColumns)
        new FXLabel(second, column.caption);
    dk1Caption = new FXLabel(second, captions.captions[0]);
    cthCaption = new FXLabel(second, captions.captions[1]);
    cthMinusCaption = new FXLabel(second, captions.captions[2]);
    new FXFrame(second, LAYOUT_FIX_WIDTH, 0, 0, 15, 0);
    new FXLabel(second, "Alpha");
    new FXLabel(second, "Smax/FLow");
    for (const ValueColumn& column : kEquationColumns)
        fields.Append(MakeNasgroField(&(record->*column.member), second, column.width, column.rule));
    for (ObsValue<double>* display : {&dk1Display, &cthDisplay, &cthMinusDisplay})
        fields.Append(MakeNasgroField(display, second, 7, AtLeast(0.0)));
    new FXFrame(second, LAYOUT_FIX_WIDTH, 0, 0, 15, 0);
    fields.Append(MakeNasgroField(&record->alpha, second, 7, Within(1.0, 6.0)));
    fields.Append(MakeNasgroField(&record->SmaxRatio, second, 9, Within(0.0, 1.0)));
}

void Nasgro4Entry::BuildOptionRow(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* left = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* fan = new FXGroupBox(left, UiLabel("Threshold fanning exp"), kGroup);
    auto* fanButtons = new FXHorizontalFrame(fan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    new Z3DRadioButtonObs(&record->ThreshFanOption, Nasgro4::FAN_Cth, fanButtons, "Cth");
    new Z3DRadioButtonObs(&record->ThreshFanOption, Nasgro4::FAN_Fth, fanButtons, "Fth");
    record->ThreshFanOption.AddObserver(static_cast<ZTools::IntObserver*>(this), FAN_ID);
    auto* negative = new FXGroupBox(left, UiLabel("Negative R"), kGroup);
    auto* c2 = new FXHorizontalFrame(negative, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(c2, "C2");
    MakeNasgroField(&record->C2, c2, 9, Z3DNumberRule());
    auto* buttons = new FXHorizontalFrame(left, LAYOUT_BOTTOM, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, UiLabel("Browse"), nullptr, this, ID_BROWSE);
    writeButton = new FXButton(buttons, UiLabel("Write"), nullptr, this, ID_WRITE);

    auto* cth = new FXGroupBox(row, UiLabel("Cth value used in analysis"), kGroup);
    new Z3DRadioButtonObs(&record->Cth_opt, Nasgro4::Cth_0_INIT, cth, UiLabel("0 initially"));
    new Z3DRadioButtonObs(&record->Cth_opt, Nasgro4::Cth_0_THROUGHOUT, cth, UiLabel("0 throughout"));
    new Z3DRadioButtonObs(&record->Cth_opt, Nasgro4::Cth_INPUT, cth, UiLabel("input value throughout"));

    auto* right = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* threshold = new FXGroupBox(right, UiLabel("Threshold"), kGroup);
    auto* thresholdValues = new FXMatrix(threshold, 2, MATRIX_BY_COLUMNS);
    new FXLabel(thresholdValues, "Alpha");
    new FXLabel(thresholdValues, "Smax/FLow");
    fields.Append(MakeNasgroField(&record->alpha_th, thresholdValues, 7, Within(1.0, 6.0)));
    fields.Append(MakeNasgroField(&record->SmaxRatio_th, thresholdValues, 7, Within(0.0, 1.0)));
    new Z3DCheckButtonObs(&record->SuppressClosure, right, UiLabel("Suppress closure"));
    record->SuppressClosure.AddObserver(static_cast<ZTools::BoolObserver*>(this), CLOSURE_ID);

    auto* toughness = new FXGroupBox(row, UiLabel("Toughness"), kGroup);
    new Z3DRadioButtonObs(&record->Kc_opt, Nasgro4::USE_KIc, toughness, UiLabel("Use K1c"));
    new Z3DRadioButtonObs(&record->Kc_opt, Nasgro4::USE_KIe, toughness, UiLabel("Use K1e"));
    new Z3DRadioButtonObs(&record->Kc_opt, Nasgro4::USE_KIc_THICK, toughness, UiLabel("Use K1c(thickness)"));
    auto* thicknessRow = new FXHorizontalFrame(toughness, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* thicknessLabel = new FXLabel(thicknessRow, UiLabel("Thickness:"));
    auto* thicknessField = MakeNasgroField(&record->Thickness, thicknessRow, 7, Above(0.0));
    thicknessGroup = MakeIntRangeGroup(&record->Kc_opt, Nasgro4::USE_KIc_THICK);
    thicknessGroup->AddWidget(thicknessLabel);
    thicknessGroup->AddWidget(thicknessField);
}

ObsValue<double>* Nasgro4Entry::ThresholdMember(int option, int displayId) const
{
    if (option != Nasgro4::FAN_Cth && option != Nasgro4::FAN_Fth)
        return nullptr;
    const int column = displayId == DK1_DISPLAY_ID ? 0 : displayId == CTH_DISPLAY_ID ? 1 : 2;
    return &(record->*kThreshold[option].members[column]);
}

void Nasgro4Entry::ShowFanOption(int option)
{
    const ThresholdColumns& columns = kThreshold[option];
    dk1Caption->setText(columns.captions[0]);
    cthCaption->setText(columns.captions[1]);
    cthMinusCaption->setText(columns.captions[2]);
    // Each display value writes back into the member it shows: the same value.
    cthDisplay.Set(ThresholdMember(option, CTH_DISPLAY_ID)->value);
    cthMinusDisplay.Set(ThresholdMember(option, CTH_MINUS_DISPLAY_ID)->value);
    dk1Display.Set(ThresholdMember(option, DK1_DISPLAY_ID)->value);
}

bool Nasgro4Entry::CheckComplete()
{
    for (Z3DFloatFieldObs* field : fields)
        field->UpdateColour();
    return UpdateWriteButton();
}

bool Nasgro4Entry::UpdateWriteButton()
{
    const bool complete = record->IsValid();
    if (complete)
        writeButton->enable();
    else
        writeButton->disable();
    return complete;
}

void Nasgro4Entry::OnChange(int value, int id)
{
    if (id != FAN_ID) {
        modified = true;
        return;
    }
    if (ThresholdMember(value, CTH_DISPLAY_ID))
        ShowFanOption(value);
}

void Nasgro4Entry::OnChange(double value, int id)
{
    modified = true;
    if (id != CTH_DISPLAY_ID && id != CTH_MINUS_DISPLAY_ID && id != DK1_DISPLAY_ID)
        return;
    if (ObsValue<double>* member = ThresholdMember(record->ThreshFanOption.value, id))
        member->Set(value);
}

void Nasgro4Entry::OnChange(bool on, int id)
{
    if (id != CLOSURE_ID) {
        modified = true;
        return;
    }
    if (on) {
        savedAlpha = record->alpha.value;
        savedAlphaTh = record->alpha_th.value;
        savedSmaxRatio = record->SmaxRatio.value;
        savedSmaxRatioTh = record->SmaxRatio_th.value;
        closureSaved = true;
        record->alpha.Set(kNoClosureAlpha);
        record->SmaxRatio.Set(kNoClosureSmaxRatio);
        record->alpha_th.Set(kNoClosureAlpha);
        record->SmaxRatio_th.Set(kNoClosureSmaxRatio);
        return;
    }
    // Restored once: a later switch-off (a record read from a file, say)
    // must not put these values over newer ones.
    if (!closureSaved)
        return;
    closureSaved = false;
    record->alpha.Set(savedAlpha);
    record->SmaxRatio.Set(savedSmaxRatio);
    record->alpha_th.Set(savedAlphaTh);
    record->SmaxRatio_th.Set(savedSmaxRatioTh);
}

void Nasgro4Entry::OnChange(const String&, int)
{
    modified = true;
}

long Nasgro4Entry::OnBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("txt"), DataFileType(), in, fileName))
        return 1;
    Nasgro4 set;
    try {
        set.ReadParams(in);
    } catch (...) {
        in.close();
        ShowErrorBox(this, String(UiText("File Read Error")),
                     String(UiText("Cannot read this file because there is an error in the format.")));
        return 1;
    }
    in.close();
    // The file's closure values are the ones to keep.
    closureSaved = false;
    *record = set;
    return 1;
}

long Nasgro4Entry::OnWrite(FXObject*, FXSelector, void*)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, String("txt"), DataFileType(), out, fileName))
        return 1;
    Nasgro4 set;
    record->CopyTo(set);
    std::ostringstream text;
    set.WriteParams(text);
    out << text.str();
    out.close();
    if (out.fail())
        ShowWriteError(this, fileName);
    return 1;
}

// ---------------------------------------------------------------- scroll area

FXIMPLEMENT(Nasgro4ScrollEntry, NasgroScrollArea, nullptr, 0)

Nasgro4ScrollEntry::Nasgro4ScrollEntry(Nasgro4EntryData& record, int visibleHeight, FXComposite* parent,
                                       FXuint options, FXint x, FXint y, FXint width, FXint height)
    : NasgroScrollArea(visibleHeight, parent, options, x, y, width, height)
{
    entry = new Nasgro4Entry(record, this, 0);
    SetContent(entry, entry->rowHeight);
}
