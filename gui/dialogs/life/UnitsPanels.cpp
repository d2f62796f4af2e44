/*
 * Translates between a Units word, which holds one code per quantity, and radio button choices,
 * and shows such words as text. UnitsSelection does the translation: BuildGroup makes its buttons,
 * FromUnits sets the choices and ToUnits makes a word of them. UnitsConvPanel and UnitsPanel put
 * these selections into dialogs. UnitsDisplay and UnitsConversionNote observe a shared Units value
 * and redraw when it changes; the display's "Change" button opens a UnitsPanel and writes the
 * accepted word back to that value.
 */
#include "gui/dialogs/life/UnitsPanels.h"

#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Form.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;
using ZTools::Units;

namespace {

// A radio button placed in a cell of the grid.
Z3DRadioButtonObs* GridRadio(Z3DForm* grid, ZTools::ObsValue<int>* value, int own, const char* text, int column,
                             int row, Z3DEnableGroupObs* group)
{
    // Place names no widget, so it has to follow directly on the creation of the one it is meant
    // for. A null group leaves the button independent of the chosen unit system.
    auto* button = new Z3DRadioButtonObs(value, own, grid, FXString(text));
    grid->Place(column, row, 1, 1, 0, 0);
    if (group)
        group->AddWidget(button);
    return button;
}

FXLabel* GridLabel(Z3DForm* grid, const char* text, int column, int row, Z3DEnableGroupObs* group)
{
    // Labels join the group as well, so that a whole block, and not just its buttons, follows the
    // choice of system.
    auto* label = new FXLabel(grid, UiLabel(text));
    grid->Place(column, row, 1, 1, 0, 0);
    if (group)
        group->AddWidget(label);
    return label;
}

// A grid indented under its system's radio button.
Z3DForm* IndentedGrid(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The empty frame of fixed width 30 makes the indent; the row itself has neither padding nor
    // spacing.
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 30, 0);
    return new Z3DForm(row);
}

// One quantity of a unit system: its label, the value its buttons share and up to two named units.
// The choice 0 must not be used here, since BuildBlock gives it to "other".
struct RowSpec {
    const char* label;
    ZTools::ObsValue<int>* value;
    // Texts of the columns 1 and 2 (null for none) and their choice values.
    const char* first;
    // Choice values are numbers of this dialog and not codes of Units; FromUnits and ToUnits
    // translate between the two.
    int firstValue;
    const char* second;
    // Not read when the second text is null.
    int secondValue;
};

// The parameter is a reference to an array of exactly three rows, so a block with another number
// of rows does not compile.
void BuildBlock(Z3DForm* grid, const RowSpec (&rows)[3], Z3DEnableGroupObs* group)
{
    for (int row = 0; row < 3; ++row) {
        const RowSpec& spec = rows[row];
        GridLabel(grid, spec.label, 0, row, group);
        GridRadio(grid, spec.value, spec.firstValue, spec.first, 1, row, group);
        // A missing second unit leaves column 2 empty and "other" stays in column 3, so the
        // "other" buttons line up: the US length row reads inch, a blank, other.
        if (spec.second)
            GridRadio(grid, spec.value, spec.secondValue, spec.second, 2, row, group);
        GridRadio(grid, spec.value, 0, UiText("other"), 3, row, group);
    }
}

} // namespace

// A code of 0 means unset. A quantity set to "other" has a code of its own and counts as set; the
// label for passes is not looked at.
bool HasAllUnits(const Units& units)
{
    return units.Length() != 0 && units.Stress() != 0 && units.Temperature() != 0 && units.Time() != 0;
}

// Lists the quantities in which two words differ, in the order length, stress, temperature, time.
// From metres and seconds to millimetres and seconds the text is "1 m = 1000 mm"; words without a
// difference give an empty text, which UnitsConversionNote takes as its sign to hide.
String UnitsConversionText(const Units& from, const Units& to)
{
    // The labels come in parentheses: "(mm)".
    auto bare = [](const String& label) {
        // Dropping the first and last character turns "(mm)" into "mm". A label of fewer than two
        // characters has no pair of parentheses to drop and gives an empty text.
        return label.Length() >= 2 ? std::string(label.Substring(1, label.Length() - 1).CStr()) : std::string();
    };
    // A quantity unset on either side is passed over, as there is nothing to convert from or to.
    auto differs = [&](Units::Field field) {
        return from.IsSet(field) && to.IsSet(field) && from.Get(field) != to.Get(field);
    };
    std::string text;
    // The comma goes before a piece and only when text is already there, so it never leads or
    // trails.
    auto add = [&text](const std::string& piece) {
        if (!text.empty())
            text += ", ";
        text += piece;
    };
    if (differs(Units::LengthField))
        add(String::Format("1 %s = %g %s", bare(from.LengthLabel()).c_str(), from.ConvertLength(1.0, to),
                           bare(to.LengthLabel()).c_str()).CStr());
    if (differs(Units::StressField))
        add(String::Format("1 %s = %g %s", bare(from.StressLabel()).c_str(), from.ConvertStress(1.0, to),
                           bare(to.StressLabel()).c_str()).CStr());
    // Temperature scales differ by an offset as well as a factor, so no "1 F = ..." would hold for
    // other values; only the two names are given.
    if (differs(Units::TemperatureField))
        add(String::Format(UiText("%s to %s"), bare(from.TemperatureLabel()).c_str(),
                           bare(to.TemperatureLabel()).c_str()).CStr());
    if (differs(Units::TimeField))
        add(String::Format("1 %s = %g %s", bare(from.TimeLabel()).c_str(), from.ConvertTime(1.0, to),
                           bare(to.TimeLabel()).c_str()).CStr());
    return String(text.c_str());
}

// ---------------------------------------------------------------- UnitsSelection

void UnitsSelection::BuildGroup(FXComposite* parent, const String& title)
{
    // Both groups watch the same value, 0 for SI and 1 for US, so one block is open while the
    // other is closed. They have to exist before BuildBlock adds widgets to them.
    siGroup = std::make_unique<Z3DEnableGroupObs>(&system, 0, -1);
    usGroup = std::make_unique<Z3DEnableGroupObs>(&system, 1, -1);

    auto* box = new FXGroupBox(parent, FXString(title.CStr()), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE);
    auto* systems = new FXVerticalFrame(box, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DRadioButtonObs(&system, 0, systems, UiLabel("SI units"));
    // The numbers are the choices that FromUnits sets and ToUnits reads, so a change here needs
    // the same change in both.
    const RowSpec siRows[3] = {
        {"Length:", &siLength, "mm", 1, "m", 2},
        {"Stress:", &siStress, "MPa", 1, "Pa", 2},
        {"Temperature:", &siTemperature, "C", 1, "K", 2},
    };
    BuildBlock(IndentedGrid(systems), siRows, siGroup.get());
    new Z3DRadioButtonObs(&system, 1, systems, UiLabel("US customary units"));
    const RowSpec usRows[3] = {
        {"Length:", &usLength, "inch", 1, nullptr, 0},
        {"Stress:", &usStress, "psi", 1, "ksi", 2},
        {"Temperature:", &usTemperature, "F", 1, nullptr, 0},
    };
    BuildBlock(IndentedGrid(systems), usRows, usGroup.get());

    new FXLabel(box, UiLabel("Units of time:"));
    auto* times = new Z3DForm(box);
    const char* timeTexts[] = {"sec", "min", "hour", "day", "year", "other"};
    // Columns 0 to 4 give the choices 1 to 5, from seconds to years, and column 5, "other", gives
    // 0. The first five equal the time codes of Units, so they need no translation. Time belongs
    // to neither system, hence the null group.
    for (int column = 0; column < 6; ++column)
        GridRadio(times, &time, column < 5 ? column + 1 : 0, UiText(timeTexts[column]), column, 0, nullptr);

    // Here the column number is itself the passes code, from 0 for "passes" to 3 for "duty
    // cycles".
    if (showPassLabel) {
        new FXLabel(box, UiLabel("Label for passes through load schedule:"));
        auto* passes = new Z3DForm(box);
        const char* passTexts[] = {"passes", "missions", "flights", "duty cycles"};
        for (int column = 0; column < 4; ++column)
            GridRadio(passes, &passLabel, column, UiText(passTexts[column]), column, 0, nullptr);
    }
    // The groups change no widget before their first notification.
    system.Set(system.value);
}

// Length and stress decide the system, and SI is tested first; temperature has no say. Metres with
// ksi therefore open as SI with length choice 2 and stress choice 0, "other", because ksi has no
// button in the SI block.
void UnitsSelection::FromUnits(const Units& units)
{
    const int length = units.Length();
    const int stress = units.Stress();
    const int temperature = units.Temperature();
    const bool si = length == Units::LEN_M || length == Units::LEN_MM || stress == Units::STR_MPA;
    const bool us = !si && (length == Units::LEN_INCH || stress == Units::STR_PSI || stress == Units::STR_KSI);
    if (si) {
        system.Set(0);
        // The choices of the other system are cleared, so that nothing from an earlier word shows
        // up there when the user switches over.
        usLength.Set(0);
        usStress.Set(0);
        usTemperature.Set(0);
        // The choice 0 takes in each code without a button in this block, the unset code included.
        siLength.Set(length == Units::LEN_M ? 2 : length == Units::LEN_MM ? 1 : 0);
        siStress.Set(stress == Units::STR_MPA ? 1 : stress == Units::STR_PA ? 2 : 0);
        siTemperature.Set(temperature == Units::TEMP_C ? 1 : temperature == Units::TEMP_K ? 2 : 0);
    } else if (us) {
        system.Set(1);
        siLength.Set(0);
        siStress.Set(0);
        siTemperature.Set(0);
        usLength.Set(length == Units::LEN_INCH ? 1 : 0);
        usStress.Set(stress == Units::STR_PSI ? 1 : stress == Units::STR_KSI ? 2 : 0);
        usTemperature.Set(temperature == Units::TEMP_F ? 1 : 0);
    } else {
        system.Set(0);
        for (ZTools::ObsValue<int>* choice : {&siLength, &siStress, &siTemperature, &usLength, &usStress, &usTemperature})
            choice->Set(0);
    }
    const int timeCode = units.Time();
    // Codes outside the range from seconds to years, such as the unset 0, open on seconds.
    time.Set(timeCode >= Units::TIME_SEC && timeCode <= Units::TIME_YEAR ? timeCode : Units::TIME_SEC);
    if (showPassLabel) {
        const int passes = units.Passes();
        // Any code beyond the three special labels falls back to plain passes.
        passLabel.Set(passes >= Units::MISSIONS && passes <= Units::DUTY_CYCLES ? passes : Units::PASSES);
    }
}

// Reads only the block of the chosen system, whatever the other block holds. For length, stress
// and temperature, each choice without a named unit becomes the OTHER code, so these three are set
// in every result.
Units UnitsSelection::ToUnits() const
{
    Units units;
    if (system.value == 1) {
        units.Set(Units::LengthField, usLength.value == 1 ? Units::LEN_INCH : Units::LEN_OTHER);
        units.Set(Units::StressField, usStress.value == 1   ? Units::STR_PSI
                                      : usStress.value == 2 ? Units::STR_KSI
                                                            : Units::STR_OTHER);
        units.Set(Units::TemperatureField, usTemperature.value == 1 ? Units::TEMP_F : Units::TEMP_OTHER);
    } else {
        units.Set(Units::LengthField, siLength.value == 1   ? Units::LEN_MM
                                      : siLength.value == 2 ? Units::LEN_M
                                                            : Units::LEN_OTHER);
        units.Set(Units::StressField, siStress.value == 1   ? Units::STR_MPA
                                      : siStress.value == 2 ? Units::STR_PA
                                                            : Units::STR_OTHER);
        units.Set(Units::TemperatureField, siTemperature.value == 1   ? Units::TEMP_C
                                           : siTemperature.value == 2 ? Units::TEMP_K
                                                                      : Units::TEMP_OTHER);
    }
    // The choice 0 leaves the time unset, unlike the three quantities above, and HasAllUnits is
    // then false for the result.
    if (time.value >= 1 && time.value <= 5)
        units.Set(Units::TimeField, time.value);
    // Passes are written only when their buttons were offered; otherwise the field stays unset.
    if (showPassLabel && passLabel.value >= 0 && passLabel.value <= 3)
        units.Set(Units::PassesField, passLabel.value);
    return units;
}

// ---------------------------------------------------------------- panels

FXIMPLEMENT(UnitsConvPanel, Z3DDialogPanel, nullptr, 0)

UnitsConvPanel::UnitsConvPanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    // The two selections share no values, so the model and the display may use different systems.
    femUnits.BuildGroup(this, String(UiText("Units used in FEM model")));
    displayUnits.BuildGroup(this, String(UiText("Units used for display")));
}

UnitsConvPanel::~UnitsConvPanel()
{
    // The radio buttons observe the selections, which are members.
    DeleteChildren(this);
}

// The buttons are bound to the selections, so setting the choices also updates what the panel
// shows.
void UnitsConvPanel::SetUnits(const Units& femWord, const Units& displayWord)
{
    femUnits.FromUnits(femWord);
    displayUnits.FromUnits(displayWord);
}

void UnitsConvPanel::GetUnits(Units& femWord, Units& displayWord) const
{
    femWord = femUnits.ToUnits();
    displayWord = displayUnits.ToUnits();
}

FXIMPLEMENT(UnitsPanel, Z3DDialogPanel, nullptr, 0)

UnitsPanel::UnitsPanel(FXComposite* parent, Z3DDialogBox* owner, const String& title, bool showPassLabel)
    : Z3DDialogPanel(parent, owner), selection(std::make_unique<UnitsSelection>(showPassLabel))
{
    // The buttons built here keep pointers into the selection, which the initializer list has
    // therefore created beforehand.
    selection->BuildGroup(this, title);
}

UnitsPanel::~UnitsPanel()
{
    // The selection is released after this body, so the buttons and groups that use its values
    // cannot be left to the base class to delete.
    DeleteChildren(this);
}

// ---------------------------------------------------------------- UnitsConversionNote

FXIMPLEMENT(UnitsConversionNote, FXLabel, nullptr, 0)

UnitsConversionNote::UnitsConversionNote(ZTools::ObsValue<Units>& value, FXComposite* parent)
    : FXLabel(parent, "", nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X), value(&value)
{
    // Observers hear only of changes, so the text for the value as it stands now needs the
    // explicit Refresh that follows.
    value.AddObserver(this, -1);
    Refresh();
}

UnitsConversionNote::~UnitsConversionNote()
{
    if (value)
        value->RemoveObserver(this);
}

// The reference is the side converted from. It is a plain copy without observers, so the text has
// to be renewed by hand.
void UnitsConversionNote::SetReference(const Units& femUnits)
{
    reference = femUnits;
    Refresh();
}

void UnitsConversionNote::OnChange(const Units&, int, const Units&)
{
    Refresh();
}

// Text and visibility follow from the reference and the observed value alone. shownChanged is
// called only when the label appears or disappears, not when its text changes while it is visible,
// and it may be left unset.
void UnitsConversionNote::Refresh()
{
    const String conversion = UnitsConversionText(reference, value->value);
    if (conversion.IsEmpty()) {
        setText("");
        // Without this test each refresh of a hidden note would report a change of visibility.
        if (shown()) {
            hide();
            if (shownChanged)
                shownChanged();
        }
        return;
    }
    setText(String::FormatUnbounded(UiText("Converted from the FE model's units: %s"), conversion.CStr()).CStr());
    if (!shown()) {
        show();
        if (shownChanged)
            shownChanged();
    }
}

// ---------------------------------------------------------------- UnitsDisplay

FXDEFMAP(UnitsDisplay) UnitsDisplayMap[] = {
    FXMAPFUNC(SEL_COMMAND, UnitsDisplay::ID_CHANGE, UnitsDisplay::onCmdChange),
};
FXIMPLEMENT(UnitsDisplay, FXHorizontalFrame, UnitsDisplayMap, ARRAYNUMBER(UnitsDisplayMap))

UnitsDisplay::UnitsDisplay(ZTools::ObsValue<Units>& value, const String& label, FXComposite* parent,
                           FXuint options, FXint x, FXint y, FXint width, FXint height, FXint spacing)
    : FXHorizontalFrame(parent, options & ~NO_WARNING_ICON, x, y, width, height, 0, 0, 0, 0, spacing, spacing),
      value(&value)
{
    value.AddObserver(this, -1);
    // Right-hand children are placed from the edge inwards in order of creation: the button comes
    // outermost, the icon to its left, and the text field, created last, fills the room that
    // remains.
    changeButton = new FXButton(this, UiLabel("Change"), nullptr, this, ID_CHANGE,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 12, 12, 2, 2);
    // NO_WARNING_ICON is a flag of this class and not of FOX, which is why it is masked out of the
    // options given to the base class.
    if (!(options & NO_WARNING_ICON)) {
        // The label only refers to the icon; warningIcon is the owner and keeps it alive.
        warningIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
        iconLabel = new FXLabel(this, "", warningIcon.get(), FXuint(LAYOUT_RIGHT) | LAYOUT_CENTER_Y);
    }
    if (label.Length() > 0)
        new FXLabel(this, FXString(label.CStr()), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    textField = new FXTextField(this, 40, nullptr, 0,
                                FXuint(TEXTFIELD_READONLY) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    // The field is for display only: the units change through the button's dialog or through the
    // observed value.
    textField->disable();
    UpdateText();
}

UnitsDisplay::~UnitsDisplay()
{
    // Users keep the value beside the display, but a display destroyed
    // before its value must not be told of later changes.
    if (value)
        value->RemoveObserver(this);
}

// The constructor sets just the text; whether the icon shows is first settled here.
void UnitsDisplay::create()
{
    FXHorizontalFrame::create();
    UpdateIcon();
}

void UnitsDisplay::OnChange(const Units&, int, const Units&)
{
    Refresh();
}

void UnitsDisplay::Refresh()
{
    UpdateText();
    UpdateIcon();
}

// Gives one line with all four quantities, unset ones included, for example "stress: MPa   length:
// mm   temp: C   time: sec". The passes label is left out.
String UnitsDisplay::UnitsText(const Units& units)
{
    // Each table is indexed by the code of its quantity, so its order has to match the codes in
    // Units: stress code 3 gives "MPa ". The first entry must stay the unset one and the last
    // "other", and the counts passed to piece below have to grow with the tables.
    static const char* const stressNames[] = {"unset ", "psi ", "ksi ", "MPa ", "Pa ", "other "};
    static const char* const lengthNames[] = {"unset ", "in ", "m ", "mm ", "other "};
    static const char* const temperatureNames[] = {"unset ", "F ", "C ", "K ", "other "};
    static const char* const timeNames[] = {"unset ", "sec", "min", "hour", "day", "year", "other "};
    // "unset " and "other " are words of the catalogue, the unit names are not.
    auto piece = [](const char* const* names, int count, int code) -> std::string {
        // A code outside the table gives no text at all, which keeps the array access within
        // bounds.
        if (code < 0 || code >= count)
            return std::string();
        const char* name = names[code];
        if (code == 0 || code == count - 1)
            return UiText(name);
        return name;
    };
    std::string text = UiText("stress: ");
    text += piece(stressNames, 6, units.Stress());
    text += UiText("  length: ");
    text += piece(lengthNames, 5, units.Length());
    text += UiText("  temp: ");
    text += piece(temperatureNames, 5, units.Temperature());
    text += UiText("  time: ");
    text += piece(timeNames, 7, units.Time());
    return String(text.c_str());
}

void UnitsDisplay::UpdateText()
{
    // The false keeps the field from sending a change message for text set by the program.
    textField->setText(FXString(UnitsText(value->value).CStr()), false);
}

void UnitsDisplay::UpdateIcon()
{
    // There is no icon to switch when the display was built with NO_WARNING_ICON.
    if (!iconLabel)
        return;
    // The icon warns as long as one of the four quantities is unset.
    if (HasAllUnits())
        iconLabel->hide();
    else
        iconLabel->show();
    // A shown or hidden icon changes the room left for the text field, so the row has to be laid
    // out again.
    recalc();
}

bool UnitsDisplay::HasAllUnits() const
{
    // The leading colons pick the free function; without them the member of the same name would
    // hide it and the call would not compile.
    return ::HasAllUnits(value->value);
}

long UnitsDisplay::onCmdChange(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Units"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* panel = new UnitsPanel(box.container, &box, String(UiText("Set Units:")), false);
    // A copy is prepared, so the preset units below do not touch the observed value unless the
    // dialog is accepted.
    Units start = value->value;
    // One set quantity is enough to skip the preset: the word then opens as it is.
    if (start.Length() == 0 && start.Stress() == 0 && start.Temperature() == 0 && start.Time() == 0) {
        // A word with nothing set opens on the common SI choice.
        start.Set(Units::LengthField, Units::LEN_M);
        start.Set(Units::StressField, Units::STR_MPA);
        start.Set(Units::TemperatureField, Units::TEMP_C);
        start.Set(Units::TimeField, Units::TIME_SEC);
    }
    panel->selection->FromUnits(start);
    if (box.execute(PLACEMENT_CURSOR)) {
        // Setting the shared value also informs its other observers.
        value->Set(panel->selection->ToUnits());
        Refresh();
    }
    return 1;
}
