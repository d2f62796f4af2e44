/*
 * Three preference panels load settings into widgets, let the user edit them and write them back.
 * Each constructor reads the settings registry into member values and builds widgets around them;
 * the handlers change just those members and widgets, so nothing is stored until Save runs.
 * Colours travel as "#rrggbb" text in the registry and as FXColor in memory, with the conversions
 * in the Z3DView functions at the top. The constant tables pair each label with its key and
 * default, and constructors, Save and the Defaults handlers walk them by index, so a table, its
 * colours and its swatches must stay in the same order.
 */
#include "gui/view/ViewPrefPanels.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/ColorSwatch.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayDefaults.h"
#include "gui/view/ViewBindings.h"

#include <algorithm>

using namespace FX;
using ZTools::String;

namespace Z3DView {

// Alpha is dropped, so a colour that goes through the registry comes back opaque. FXRGB(212, 208,
// 200) gives "#d4d0c8".
String ColorText(FXColor color)
{
    return String::Format("#%02x%02x%02x", FXREDVAL(color), FXGREENVAL(color), FXBLUEVAL(color));
}

// Returns the fallback unchanged, with its own alpha, when the text does not parse; a parsed
// colour gets alpha 255.
FXColor ColorFromText(const char* text, FXColor fallback)
{
    Color color;
    if (!ParseColorText(text, color))
        return fallback;
    // The clamp comes before the cast because converting an out-of-range float to FXuchar is
    // undefined. Adding 0.5 rounds to nearest instead of truncating: 0.5 becomes 128.0 and so 128.
    auto channel = [](float value) { return static_cast<FXuchar>(std::clamp(value, 0.0F, 1.0F) * 255.0F + 0.5F); };
    return FXRGBA(channel(color.red), channel(color.green), channel(color.blue), 255);
}

// Computes the light edge colour for a base colour, a third brighter per channel and capped at
// 255.
FXColor HiliteOf(FXColor base)
{
    // The floor of 31 keeps black from staying black, since scaling 0 would give 0: it becomes 31
    // * 133 / 100 = 41. A channel of 212 would reach 281 and is cut to 255.
    auto raise = [](int value) { return std::min(255, std::max(value, 31) * 133 / 100); };
    return FXRGB(raise(FXREDVAL(base)), raise(FXGREENVAL(base)), raise(FXBLUEVAL(base)));
}

// Computes the dark edge colour at 66 percent per channel, rounded down. There is no floor here,
// so black stays black; 212 becomes 139.
FXColor ShadowOf(FXColor base)
{
    auto lower = [](int value) { return value * 66 / 100; };
    return FXRGB(lower(FXREDVAL(base)), lower(FXGREENVAL(base)), lower(FXBLUEVAL(base)));
}

} // namespace Z3DView

namespace ViewPrefDetail {

// One editable colour: the text shown beside the swatch, the registry key, and the default in the
// same text form as a stored value.
struct ColorRow {
    const char* label;
    const char* key;
    const char* fallback;
};

// The keys are the ones the FOX toolkit itself reads from its SETTINGS section. Order matters
// beyond the loops: Save derives the highlight and shadow colours from entry 1, the base colour.
const ColorRow GuiColors[Z3DSetGuiColorPanel::ColorCount] = {
    {"Border Color", "bordercolor", "#000000"},       {"Base Color", "basecolor", "#d4d0c8"},
    {"Background Color", "backcolor", "#ffffff"},     {"Forground Color", "forecolor", "#000000"},
    {"Selection Foreground", "selforecolor", "#ffffff"}, {"Selection Background", "selbackcolor", "#0a246a"},
};

// The 3-D colours' labels are also their keys.
const ColorRow ViewColors[Z3DSet3DColorPanel::ColorCount] = {
    {"Background Color", "Background Color", "#ffffff"}, {"Vector Color", "Vector Color", "#000000"},
    {"Text Color", "Text Color", "#000000"},             {"Polygon Color", "Polygon Color", "#b2b2b2"},
    {"Marker Color", "Marker Color", "#000000"},         {"1st Highlight", "1st Highlight", "#cc0000"},
    {"2nd Highlight", "2nd Highlight", "#00cccc"},       {"3rd Highlight", "3rd Highlight", "#00cc00"},
};

// A FOX font description: face, size in tenths of a point, weight. The 90 therefore means 9
// points.
const char* const DefaultFont = "helvetica,90,bold";
const char* const ViewFunctionSection = "z3d_3d_view_func";

ZTools::SettingsRegistry& Settings()
{
    return ZTools::SettingsRegistry::Instance();
}

// The row's default is used twice: as the text to read when the key is absent, and as the colour
// to return when the stored text does not parse. A damaged entry thus shows the default colour
// instead of black.
FXColor StoredColor(const char* section, const ColorRow& row)
{
    const FXColor fallback = Z3DView::ColorFromText(row.fallback, 0);
    return Z3DView::ColorFromText(Settings().ReadString(section, row.key, row.fallback).CStr(), fallback);
}

// A label and a widget in one row of a form.
void PlaceRow(Z3DForm* form, int row, const char* label)
{
    // Place takes no widget, so each call has to follow directly after the creation of the widget
    // it positions. Creating another child between the two would break the layout.
    new FXLabel(form, UiLabel(label));
    form->Place(0, row, 1, 1, 0, 2);
}

// Finds a swatch by pointer identity, because all swatches of a panel report through the same
// message. Returns -1 for a sender that is not in the array, which callers must test before
// indexing.
int SwatchIndex(Z3DColorSwatch* const* swatches, int count, FXObject* sender)
{
    for (int i = 0; i < count; ++i)
        if (swatches[i] == sender)
            return i;
    return -1;
}

// The 5 is the visible width in characters, not a limit on the input. The integer style restricts
// what can be typed, but the content stays text, and Save parses it with FieldInt.
FXTextField* IntField(FXComposite* parent, int value)
{
    auto* field = new FXTextField(parent, 5, nullptr, 0,
                                  FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    field->setText(FXString(String::Format("%d", value).CStr()));
    return field;
}

} // namespace ViewPrefDetail

// ---------------------------------------------------------------- window

FXDEFMAP(Z3DSetGuiColorPanel) Z3DSetGuiColorPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DSetGuiColorPanel::ID_DEFAULT_COLORS, Z3DSetGuiColorPanel::onCmdDefaultColors),
    FXMAPFUNC(SEL_COMMAND, Z3DSetGuiColorPanel::ID_SELECT_FONT, Z3DSetGuiColorPanel::onCmdSelectFont),
    FXMAPFUNC(SEL_CHANGED, 0, Z3DSetGuiColorPanel::onChangedColor),
    FXMAPFUNC(SEL_COMMAND, Z3DSetGuiColorPanel::ID_CURRENT_SIZE, Z3DSetGuiColorPanel::onCmdCurrentSize),
    FXMAPFUNC(SEL_COMMAND, Z3DSetGuiColorPanel::ID_DEFAULT_SIZE, Z3DSetGuiColorPanel::onCmdDefaultSize),
};
FXIMPLEMENT(Z3DSetGuiColorPanel, FXHorizontalFrame, Z3DSetGuiColorPanelMap, ARRAYNUMBER(Z3DSetGuiColorPanelMap))

Z3DSetGuiColorPanel::Z3DSetGuiColorPanel(FXComposite* parent, int windowWidth, int windowHeight)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), currentWidth(windowWidth),
      currentHeight(windowHeight)
{
    using namespace ViewPrefDetail;
    // The member values are filled before any widget is built, since the swatches below take their
    // initial colour from them.
    ZTools::SettingsRegistry& settings = Settings();
    fontDescription = settings.ReadString("SETTINGS", "normalfont", DefaultFont).CStr();
    for (int i = 0; i < ColorCount; ++i)
        colors[i] = StoredColor("SETTINGS", GuiColors[i]);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* top = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* form = new Z3DForm(top);
    PlaceRow(form, 0, "GUI Font");
    new FXButton(form, UiLabel("Select"), nullptr, this, ID_SELECT_FONT);
    form->Place(1, 0, 1, 1, 0, 2);
    // Row 0 holds the font button, so colour i sits in form row i + 1.
    for (int i = 0; i < ColorCount; ++i) {
        PlaceRow(form, i + 1, GuiColors[i].label);
        swatches[i] = new Z3DColorSwatch(form, this, colors[i], 80, 20);
        form->Place(1, i + 1, 1, 1, 0, 2);
    }
    new FXButton(top, UiLabel("Defaults"), nullptr, this, ID_DEFAULT_COLORS, FXuint(BUTTON_NORMAL) | LAYOUT_TOP);

    new FXLabel(column, UiLabel("GUI Equation Display:"));
    auto* scaleRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(scaleRow, UiLabel("equation size scaling factor:"));
    // A percentage, as the label after the field shows; Save raises anything below 10 to 10.
    scaleField = IntField(scaleRow, settings.ReadInt("SETTINGS", "eqn_scale_fact", 115));
    new FXLabel(scaleRow, "%");
    gammaCheck = new FXCheckButton(column, UiLabel("gamma correct equations"));
    gammaCheck->setCheck(settings.ReadBool("SETTINGS", "eqn_gamma_correct", false));

    new FXLabel(column, UiLabel("Startup Window Size:"));
    auto* sizeRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(sizeRow, UiLabel("width:"));
    widthField = IntField(sizeRow, settings.ReadInt("z3d_startup_size", "width", 900));
    new FXLabel(sizeRow, UiLabel("height:"));
    heightField = IntField(sizeRow, settings.ReadInt("z3d_startup_size", "height", 675));
    new FXButton(sizeRow, UiLabel("Current"), nullptr, this, ID_CURRENT_SIZE);
    new FXButton(sizeRow, UiLabel("Defaults"), nullptr, this, ID_DEFAULT_SIZE);
    // The default size has no field of its own. It is kept for the size row's Defaults button and
    // written back unchanged by Save.
    defaultWidth = settings.ReadInt("z3d_startup_size", "def_width", 900);
    defaultHeight = settings.ReadInt("z3d_startup_size", "def_height", 675);

    openGl11Check = new FXCheckButton(column, UiLabel("use OpenGL version 1.1"));
    // Only a stored 1 ticks the box; a missing key reads as 0 and leaves it clear.
    openGl11Check->setCheck(settings.ReadInt("open_gl", "version", 0) == 1);
}

// Writes the look of the interface to two places, the program's settings and the FOX registry of
// the application, and the window size and OpenGL choice to the settings alone.
void Z3DSetGuiColorPanel::Save()
{
    using namespace ViewPrefDetail;
    ZTools::SettingsRegistry& settings = Settings();
    FXRegistry& look = getApp()->reg();
    // Sends one SETTINGS entry to both registries, so that the toolkit and the program find the
    // same text under the same key.
    auto both = [&](const char* key, const String& text) {
        settings.WriteString("SETTINGS", key, text.CStr());
        look.writeStringEntry("SETTINGS", key, text.CStr());
    };
    for (int i = 0; i < ColorCount; ++i)
        both(GuiColors[i].key, Z3DView::ColorText(colors[i]));
    // Highlight and shadow have no swatches; they are recomputed from the base colour on each
    // save. The default base "#d4d0c8" gives a white highlight and the shadow "#8b8984".
    both("hilitecolor", Z3DView::ColorText(Z3DView::HiliteOf(colors[1])));
    both("shadowcolor", Z3DView::ColorText(Z3DView::ShadowOf(colors[1])));
    both("normalfont", String(fontDescription.text()));
    // A field holding 5 is stored as 10, so the equation scale never drops below 10 percent.
    const int scale = std::max(10, FieldInt(scaleField->getText().text()));
    both("eqn_scale_fact", String::Format("%d", scale));
    both("eqn_gamma_correct", String(gammaCheck->getCheck() ? "true" : "false"));
    settings.WriteString("z3d_startup_size", "width", String::Format("%d", FieldInt(widthField->getText().text())).CStr());
    settings.WriteString("z3d_startup_size", "height",
                         String::Format("%d", FieldInt(heightField->getText().text())).CStr());
    settings.WriteString("z3d_startup_size", "def_width", String::Format("%d", defaultWidth).CStr());
    settings.WriteString("z3d_startup_size", "def_height", String::Format("%d", defaultHeight).CStr());
    // Only a changed choice is written: a missing key stays missing.
    const int stored = settings.ReadInt("open_gl", "version", 0);
    // With the box ticked, a stored 0 or 4 becomes "1". With it clear, a stored 1 becomes "4",
    // while 0 or 4 is left as it is.
    const bool wantOld = openGl11Check->getCheck() != FALSE;
    if (wantOld && stored != 1)
        settings.WriteString("open_gl", "version", "1");
    else if (!wantOld && stored == 1)
        settings.WriteString("open_gl", "version", "4");
}

// Resets the font along with the colours, but not the equation or window size settings. Each
// swatch needs SetColor because changing the array alone does not alter what it shows.
long Z3DSetGuiColorPanel::onCmdDefaultColors(FXObject*, FXSelector, void*)
{
    fontDescription = ViewPrefDetail::DefaultFont;
    for (int i = 0; i < ColorCount; ++i) {
        colors[i] = Z3DView::ColorFromText(ViewPrefDetail::GuiColors[i].fallback, 0);
        swatches[i]->SetColor(colors[i]);
    }
    return 1;
}

// The dialog opens on the font the application is using now. Cancelling leaves fontDescription as
// it was.
long Z3DSetGuiColorPanel::onCmdSelectFont(FXObject*, FXSelector, void*)
{
    FXFontDialog dialog(this, UiLabel("Font Selection"), 0, 0, 0, 600, 380);
    FXFontDesc description;
    getApp()->getNormalFont()->getFontDesc(description);
    dialog.setFontSelection(description);
    if (dialog.execute(PLACEMENT_CURSOR)) {
        dialog.getFontSelection(description);
        // This local font only serves to turn the chosen description into the text form the
        // registry stores; it is gone when the block ends.
        FXFont font(getApp(), description);
        fontDescription = font.getFont();
    }
    return 1;
}

// The message carries a pointer to the new colour, which is copied here. A message from an unknown
// sender or without data changes nothing but still counts as handled.
long Z3DSetGuiColorPanel::onChangedColor(FXObject* sender, FXSelector, void* data)
{
    const int at = ViewPrefDetail::SwatchIndex(swatches, ColorCount, sender);
    if (at >= 0 && data)
        colors[at] = *static_cast<const FXColor*>(data);
    return 1;
}

// Uses the window size passed to the constructor, so a resize made while the panel is open does
// not show up here. Only the two fields change; Save reads them later.
long Z3DSetGuiColorPanel::onCmdCurrentSize(FXObject*, FXSelector, void*)
{
    widthField->setText(FXString(String::Format("%d", currentWidth).CStr()));
    heightField->setText(FXString(String::Format("%d", currentHeight).CStr()));
    return 1;
}

long Z3DSetGuiColorPanel::onCmdDefaultSize(FXObject*, FXSelector, void*)
{
    widthField->setText(FXString(String::Format("%d", defaultWidth).CStr()));
    heightField->setText(FXString(String::Format("%d", defaultHeight).CStr()));
    return 1;
}

// ---------------------------------------------------------------- 3-D colours

FXDEFMAP(Z3DSet3DColorPanel) Z3DSet3DColorPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DSet3DColorPanel::ID_DEFAULTS, Z3DSet3DColorPanel::onCmdDefaults),
    FXMAPFUNC(SEL_CHANGED, 0, Z3DSet3DColorPanel::onChangedColor),
};
FXIMPLEMENT(Z3DSet3DColorPanel, FXHorizontalFrame, Z3DSet3DColorPanelMap, ARRAYNUMBER(Z3DSet3DColorPanelMap))

Z3DSet3DColorPanel::Z3DSet3DColorPanel(FXComposite* parent) : FXHorizontalFrame(parent, LAYOUT_FILL_Y)
{
    using namespace ViewPrefDetail;
    for (int i = 0; i < ColorCount; ++i)
        colors[i] = StoredColor("z3d_3d_color", ViewColors[i]);
    lineWidth = static_cast<FXfloat>(Settings().ReadReal("z3d_linewidth", "linewidth", 1.0));
    // The target is bound to the address of lineWidth, so an edit in the field lands in the member
    // directly and Save need not parse the text. It must exist before the field that is given its
    // pointer.
    lineWidthTarget = std::make_unique<FXDataTarget>(lineWidth);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(column, UiLabel("3D view colors"));
    auto* form = new Z3DForm(column);
    for (int i = 0; i < ColorCount; ++i) {
        PlaceRow(form, i, ViewColors[i].label);
        swatches[i] = new Z3DColorSwatch(form, this, colors[i], 80, 20);
        form->Place(1, i, 1, 1, 0, 2);
    }
    // The line width takes the row just after the last colour, hence ColorCount as its row number.
    PlaceRow(form, ColorCount, "Line width:");
    lineWidthField = new FXTextField(form, 10, lineWidthTarget.get(), FXDataTarget::ID_VALUE,
                                     FXuint(TEXTFIELD_REAL) | FRAME_SUNKEN | FRAME_THICK);
    form->Place(1, ColorCount, 1, 1, 0, 2);
    ShowLineWidth();
    new FXButton(this, UiLabel("Defaults"), nullptr, this, ID_DEFAULTS, FXuint(BUTTON_NORMAL) | LAYOUT_TOP);
}

Z3DSet3DColorPanel::~Z3DSet3DColorPanel()
{
    // The field talks to the data target: it goes first.
    DeleteChildren(this);
}

// These colours go to the program's settings only, not to the FOX registry, since they belong to
// the 3-D view and not to the toolkit's widgets.
void Z3DSet3DColorPanel::Save()
{
    ZTools::SettingsRegistry& settings = ViewPrefDetail::Settings();
    for (int i = 0; i < ColorCount; ++i)
        settings.WriteString("z3d_3d_color", ViewPrefDetail::ViewColors[i].key, Z3DView::ColorText(colors[i]).CStr());
    // With %g, a width of 1.0 is stored as "1" and 2.5 as "2.5", at no more than six significant
    // digits.
    settings.WriteString("z3d_linewidth", "linewidth", String::Format("%g", double(lineWidth)).CStr());
}

long Z3DSet3DColorPanel::onCmdDefaults(FXObject*, FXSelector, void*)
{
    for (int i = 0; i < ColorCount; ++i) {
        colors[i] = Z3DView::ColorFromText(ViewPrefDetail::ViewColors[i].fallback, 0);
        swatches[i]->SetColor(colors[i]);
    }
    // The assignment bypasses the field, so ShowLineWidth has to follow for the new value to
    // appear at once.
    lineWidth = 1.0F;
    ShowLineWidth();
    return 1;
}

void Z3DSet3DColorPanel::ShowLineWidth()
{
    // The data target would show it only at the next idle update.
    lineWidthField->setText(FXString(String::Format("%g", double(lineWidth)).CStr()));
}

long Z3DSet3DColorPanel::onChangedColor(FXObject* sender, FXSelector, void* data)
{
    const int at = ViewPrefDetail::SwatchIndex(swatches, ColorCount, sender);
    if (at >= 0 && data) {
        colors[at] = *static_cast<const FXColor*>(data);
        swatches[at]->SetColor(colors[at]);
    }
    return 1;
}

// ---------------------------------------------------------------- mouse bindings

FXDEFMAP(Z3DSetViewPanel) Z3DSetViewPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DSetViewPanel::ID_DEFAULTS, Z3DSetViewPanel::onCmdDefaults),
};
FXIMPLEMENT(Z3DSetViewPanel, FXHorizontalFrame, Z3DSetViewPanelMap, ARRAYNUMBER(Z3DSetViewPanelMap))

Z3DSetViewPanel::Z3DSetViewPanel(FXComposite* parent) : FXHorizontalFrame(parent, LAYOUT_FILL_Y)
{
    using Z3DView::ViewFunctions;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* form = new Z3DForm(column);
    new FXLabel(form, UiLabel("Button"));
    // Column 0 is for function names, columns 1 to 4 for the mouse buttons, 5 to 7 for the
    // modifiers and 8 for Reverse Sense. Rows 0 and 1 are headings, so function f sits in row f +
    // 2.
    form->Place(1, 0, 4, 1, 2, 2);
    new FXLabel(form, UiLabel("Key Modifiers"));
    form->Place(5, 0, 3, 1, 2, 2);
    new FXLabel(form, UiLabel("L   M   R   W"));
    form->Place(1, 1, 4, 1, 2, 2);
    const char* const modifiers[] = {"Shift", "Ctrl", "Alt", "Reverse Sense"};
    for (int i = 0; i < 4; ++i) {
        new FXLabel(form, UiLabel(modifiers[i]));
        form->Place(5 + i, 1, 1, 1, 2, 2);
    }
    for (int f = 0; f < FunctionCount; ++f) {
        const int line = f + 2;
        Row& row = rows[f];
        new FXLabel(form, UiLabel(ViewFunctions[f].name));
        form->Place(0, line, 1, 1, 0, 2);
        for (int b = 0; b < 4; ++b) {
            // The four buttons of a row share one observed value and differ only in the number
            // they stand for. That shared value is what makes them exclusive within the row and
            // independent of the other rows.
            new Z3DRadioButtonObs(&row.button, b, form, FXString::null);
            form->Place(1 + b, line, 1, 1, 2, 2);
        }
        ZTools::ObsValue<bool>* checks[] = {&row.shift, &row.ctrl, &row.alt, &row.reverse};
        // The reverse value is last in the array, so stopping at 3 leaves out just that box for
        // functions that cannot be reversed.
        for (int m = 0; m < (ViewFunctions[f].reversible ? 4 : 3); ++m) {
            new Z3DCheckButtonObs(checks[m], form, FXString::null);
            form->Place(5 + m, line, 1, 1, 2, 2);
        }
        // The function's name doubles as its registry key, so renaming a function would orphan the
        // user's stored binding.
        const int code = ViewPrefDetail::Settings().ReadInt(ViewPrefDetail::ViewFunctionSection,
                                                            ViewFunctions[f].name, ViewFunctions[f].defaultCode);
        Spread(f, code, ViewFunctions[f].reversible);
    }
    auto* projectionRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(projectionRow, UiLabel("View Projection: "));
    new Z3DRadioButtonObs(&projection, 0, projectionRow, UiLabel("Perspective"));
    new Z3DRadioButtonObs(&projection, 1, projectionRow, UiLabel("Orthotropic"));
    // The projection is a number for the radio buttons, 0 for perspective and 1 for orthographic,
    // but a boolean in the registry; Save converts it back.
    projection.Set(ViewPrefDetail::Settings().ReadBool(ViewPrefDetail::ViewFunctionSection, "ortho_view", false) ? 1
                                                                                                                 : 0);
    new FXButton(projectionRow, UiLabel("Defaults"), nullptr, this, ID_DEFAULTS);
}

Z3DSetViewPanel::~Z3DSetViewPanel()
{
    // The buttons hold pointers to the observed values in this panel. Members are destroyed before
    // the base class deletes its child windows, so without this call the buttons would outlive the
    // values they point to.
    DeleteChildren(this);
}

// Unpacks a binding code into the row's values. Bits 0 to 3 select the left, middle, right or
// wheel button, followed by Shift 0x10, Ctrl 0x20, Alt 0x40 and reverse 0x80. Code 146 (0x92)
// shows the middle button with Shift and reverse.
void Z3DSetViewPanel::Spread(int f, int code, bool withReverse)
{
    Row& row = rows[f];
    // One button per function; a code without one shows the left button.
    int button = 0;
    // The lowest button bit wins when several are set: code 6 shows the middle button, and a later
    // Save stores just that one, as 2.
    if (code & 0x01)
        button = 0;
    else if (code & 0x02)
        button = 1;
    else if (code & 0x04)
        button = 2;
    else if (code & 0x08)
        button = 3;
    row.button.Set(button);
    row.shift.Set((code & 0x10) != 0);
    row.ctrl.Set((code & 0x20) != 0);
    row.alt.Set((code & 0x40) != 0);
    row.reverse.Set(withReverse && (code & 0x80) != 0);
}

// Packs each row into the code that Spread reads, and writes a binding for every function,
// including those still at their default.
void Z3DSetViewPanel::Save()
{
    using Z3DView::ViewFunctions;
    for (int f = 0; f < FunctionCount; ++f) {
        const Row& row = rows[f];
        // The clamp keeps the shift within the four button bits. Right button with Ctrl gives 4 +
        // 0x20 = 36.
        int code = 1 << std::clamp(row.button.value, 0, 3);
        if (row.shift.value)
            code |= 0x10;
        if (row.ctrl.value)
            code |= 0x20;
        if (row.alt.value)
            code |= 0x40;
        // Rows without a Reverse Sense box never carry the bit.
        if (row.reverse.value && ViewFunctions[f].reversible)
            code |= 0x80;
        ViewPrefDetail::Settings().WriteString(ViewPrefDetail::ViewFunctionSection, ViewFunctions[f].name,
                                               String::Format("%d", code).CStr());
    }
    ViewPrefDetail::Settings().WriteString(ViewPrefDetail::ViewFunctionSection, "ortho_view",
                                           projection.value == 1 ? "true" : "false");
}

// Restores the built-in bindings and the perspective projection in the panel alone; the stored
// ones stay until Save. Passing true lets the default code decide the reverse value, and Save
// masks it for functions that are not reversible.
long Z3DSetViewPanel::onCmdDefaults(FXObject*, FXSelector, void*)
{
    for (int f = 0; f < FunctionCount; ++f)
        Spread(f, Z3DView::ViewFunctions[f].defaultCode, true);
    projection.Set(0);
    return 1;
}
