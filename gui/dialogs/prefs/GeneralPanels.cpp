/*
 * Provides three preference panels and the directory checks behind them. Each panel fills its
 * widgets from the settings registry when it is built and writes them back only in Save, so
 * leaving out that call discards the edits. Check boxes and radio buttons are bound to observable
 * values, so the code reads and sets those values and not the widgets. The first panel also
 * watches solver flags that its caller supplies, and picks another default solver when the current
 * one is switched off. Its directories pass CheckDirectory before they are stored.
 */
#include "gui/dialogs/prefs/GeneralPanels.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "gui/dialogs/prefs/PrefsWriter.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Form.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "records/Units.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

using namespace FX;
using ZTools::ObsValue;
using ZTools::SettingsRegistry;
using ZTools::String;

// Names, codes and the pointers in Flag share one index, so all three must keep the same order.
// The names are also the text stored in the settings, so changing one makes existing entries
// unrecognizable.
const char* const SolverAvailability::kNames[Count] = {"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "TARMEK"};
const int SolverAvailability::kCodes[Count] = {ANSYS, ABAQUS, NASTRAN, SIERRA, TARMEK};

ObsValue<bool>& SolverAvailability::Flag(int index)
{
    ObsValue<bool>* const flags[Count] = {&ansys, &abaqus, &nastran, &sierra, &tarmek};
    return *flags[index];
}

bool SolverAvailability::Any() const
{
    return ansys.value || abaqus.value || nastran.value || sierra.value || tarmek.value;
}

// Normalizes the path in place and tells whether it is an existing directory. One trailing
// separator is dropped, so "/tmp/" becomes "/tmp", while a lone "/" is kept. On failure the
// caller's string is emptied, so a caller that still needs the text must keep a copy.
bool CheckDirectory(FXWindow* owner, String& path)
{
    const std::string text = path.CStr();
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        path = String(text.substr(0, text.size() - 1).c_str());
    // With an error code passed in, is_directory reports a failed lookup as false and does not
    // throw.
    std::error_code error;
    if (!path.IsEmpty() && std::filesystem::is_directory(path.CStr(), error))
        return true;
    // The message has to be built before the path is cleared, because it names the path.
    ShowWarningBox(owner, String(UiText("Invalid Path")),
                   String::FormatUnbounded(UiText("Invalid Path, no access to: %s"), path.CStr()));
    path = String();
    return false;
}

// Finds out by really creating a file, which the operating system then allows or refuses. For
// "/tmp" the pattern is "/tmp/.zorva3d_probe_XXXXXX"; mkstemp overwrites the six X characters to
// get an unused name, so it needs a writable, null-terminated buffer.
bool CanCreateFileIn(const String& directory)
{
    std::string pattern = directory.CStr();
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += ".zorva3d_probe_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0)
        return false;
    close(descriptor);
    std::error_code error;
    // A probe file that cannot be removed is only logged: the question was whether a file can be
    // created, and that is already answered.
    if (!std::filesystem::remove(name.data(), error) || error)
        ZTools::Logger::Instance().Warning("Cannot remove the probe file %s: %s", name.data(),
                                           error.message().c_str());
    return true;
}

namespace {

constexpr const char* kProgDefs = "prog_defs";
constexpr int kPathColumns = 60;

String FieldText(const FXTextField* field)
{
    return String(field->getText().text());
}

void ShowText(FXTextField* field, const String& text)
{
    field->setText(FXString(text.CStr()));
}

} // namespace

// Both directory buttons share one handler, which tells them apart by id.
FXDEFMAP(Z3DSetDefaultsPanel) Z3DSetDefaultsPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, Z3DSetDefaultsPanel::ID_BROWSE_FALLBACK, Z3DSetDefaultsPanel::ID_BROWSE_HELP,
               Z3DSetDefaultsPanel::onCmdBrowseDirectory),
    FXMAPFUNC(SEL_COMMAND, Z3DSetDefaultsPanel::ID_BROWSE_LIBRARY, Z3DSetDefaultsPanel::onCmdBrowseLibrary),
};
FXIMPLEMENT(Z3DSetDefaultsPanel, FXHorizontalFrame, Z3DSetDefaultsPanelMap, ARRAYNUMBER(Z3DSetDefaultsPanelMap))

Z3DSetDefaultsPanel::Z3DSetDefaultsPanel(FXComposite* parent, SolverAvailability* availability)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), availability(availability)
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    auto* form = new Z3DForm(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8, 8, 6);
    // The lambdas below share this counter by reference. A label takes column 0 without advancing
    // it; pathRow and rest fill the remaining columns and then move to the next row. A label must
    // therefore be followed by rest, or the next widget lands in the same row.
    int row = 0;
    const auto label = [&](const char* text) {
        new FXLabel(form, UiLabel(text), nullptr, JUSTIFY_LEFT);
        form->Place(0, row, 1, 1, 0, 2);
    };
    const auto pathRow = [&](const char* text, FXSelector browse) {
        label(text);
        auto* field = new FXTextField(form, kPathColumns);
        form->Place(1, row, 1, 1, 0, 2);
        new FXButton(form, UiLabel("Browse"), nullptr, this, browse);
        form->Place(2, row++, 1, 1, 0, 2);
        return field;
    };
    // The widgets after a row's label, side by side.
    const auto rest = [&]() {
        auto* frame = new FXHorizontalFrame(form, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0);
        form->Place(1, row++, 2, 1, 0, 2);
        return frame;
    };

    fallbackField = pathRow("Fallback directory:", ID_BROWSE_FALLBACK);
    helpField = pathRow("Help file directory:", ID_BROWSE_HELP);
    new Z3DCheckButtonObs(&suppressDirBox, form,
                          UiLabel("Suppress directory box in file selection (speed access to network drives)"));
    form->Place(1, row++, 2, 1, 0, 2);
    new Z3DCheckButtonObs(&doubleSize, form, UiLabel("Double size graphics for high resolution screens"));
    form->Place(1, row++, 2, 1, 0, 2);

    label("Available FE input: ");
    FXHorizontalFrame* available = rest();
    new Z3DCheckButtonObs(&availability->ansys, available, "ANSYS");
    new Z3DCheckButtonObs(&availability->abaqus, available, "ABAQUS");
    new Z3DCheckButtonObs(&availability->nastran, available, "NASTRAN");

    ansysGroup = std::make_unique<Z3DEnableGroupObs>(&availability->ansys);
    abaqusGroup = std::make_unique<Z3DEnableGroupObs>(&availability->abaqus);
    nastranGroup = std::make_unique<Z3DEnableGroupObs>(&availability->nastran);
    label("Default FE input: ");
    FXHorizontalFrame* defaults = rest();
    ansysGroup->AddWidget(new Z3DRadioButtonObs(&defaultFeInput, SolverAvailability::ANSYS, defaults, "ANSYS"));
    abaqusGroup->AddWidget(new Z3DRadioButtonObs(&defaultFeInput, SolverAvailability::ABAQUS, defaults, "ABAQUS"));
    nastranGroup->AddWidget(
        new Z3DRadioButtonObs(&defaultFeInput, SolverAvailability::NASTRAN, defaults, "NASTRAN"));

    label("FE Input Checks: ");
    new Z3DCheckButtonObs(&doCheckMesh, rest(), UiLabel("Turn on DoCheck option for FE import"));
    new FXLabel(form, UiLabel("NASGRO user defined XML material library"), nullptr, JUSTIFY_LEFT);
    form->Place(0, row++, 2, 1, 0, 2);
    libraryField = pathRow("Library file:", ID_BROWSE_LIBRARY);

    ShowText(fallbackField, settings.ReadString(kProgDefs, "def_dir", "~"));
    ShowText(helpField, settings.ReadString(kProgDefs, "help_dir", "~"));
    ShowText(libraryField, settings.ReadString(kProgDefs, "user_NASGRO_lib", "-"));
    suppressDirBox.Set(settings.ReadBool(kProgDefs, "suppress_dir_box", false));
    doubleSize.Set(settings.ReadBool("SETTINGS", "doublesize", false));
    doCheckMesh.Set(settings.ReadBool(kProgDefs, "do_check_mesh", false));

    // The default solver follows the three solvers that have a tab; Sierra
    // and Tarmek are offered but not watched.
    availability->ansys.AddObserver(this, SolverAvailability::ANSYS);
    availability->abaqus.AddObserver(this, SolverAvailability::ABAQUS);
    availability->nastran.AddObserver(this, SolverAvailability::NASTRAN);
    // These are the defaults when no list of solvers is stored. The observers are already
    // attached, so OnChange can run while the flags are being loaded.
    availability->ansys.Set(true);
    availability->abaqus.Set(true);
    availability->nastran.Set(true);
    availability->sierra.Set(false);
    availability->tarmek.Set(false);
    const String codes = settings.ReadString("avail_codes", "codes", "");
    // A stored list replaces the defaults entirely: everything is cleared, then the named solvers
    // are switched on. "ABAQUS|SIERRA" leaves just those two on, and an unknown name is ignored.
    if (!codes.IsEmpty()) {
        for (int k = 0; k < SolverAvailability::Count; ++k)
            availability->Flag(k).Set(false);
        for (const String& item : codes.Split('|'))
            for (int k = 0; k < SolverAvailability::Count; ++k)
                if (item == SolverAvailability::kNames[k])
                    availability->Flag(k).Set(true);
    }
    // Applied last, so that the stored choice overrides whatever OnChange picked while the flags
    // were changing. A name that matches no solver leaves that pick in place.
    const String feInput = settings.ReadString(kProgDefs, "fe_input", "ABAQUS");
    for (int k = 0; k < SolverAvailability::Count; ++k)
        if (feInput == SolverAvailability::kNames[k])
            defaultFeInput.Set(SolverAvailability::kCodes[k]);
}

// The flags belong to the caller and can outlive the panel, so they must drop their pointer to it.
// The children go before the members, because the check boxes and radio buttons point at values
// held in this object.
Z3DSetDefaultsPanel::~Z3DSetDefaultsPanel()
{
    availability->ansys.RemoveObserver(this);
    availability->abaqus.RemoveObserver(this);
    availability->nastran.RemoveObserver(this);
    DeleteChildren(this);
}

// Keeps the default solver on an available one. A solver switched on matters only if there is no
// default (0), and one switched off only if it was the default. The first available solver in
// table order then takes over: with ABAQUS as default and all three watched solvers on, switching
// ABAQUS off selects ANSYS. If none is left the default becomes 0, so no solver code may be 0.
void Z3DSetDefaultsPanel::OnChange(bool value, int id)
{
    if (value ? defaultFeInput.value != 0 : defaultFeInput.value != id)
        return;
    int first = 0;
    for (int k = 0; k < SolverAvailability::Count && first == 0; ++k)
        if (availability->Flag(k).value)
            first = SolverAvailability::kCodes[k];
    defaultFeInput.Set(first);
}

// A rejected directory does not stop the rest: the user is warned, its stored value stays, and the
// remaining settings are still written.
void Z3DSetDefaultsPanel::Save()
{
    SaveFallbackDirectory();
    String help = FieldText(helpField);
    if (help.IsEmpty())
        help = String(".");
    if (CheckDirectory(this, help)) {
        ShowText(helpField, help);
        SettingsRegistry::Instance().WriteString(kProgDefs, "help_dir", help.CStr());
    }

    const PrefsSectionWriter write(kProgDefs);
    // Written when the default solver is 0 and so matches no code.
    const char* feInput = "ABAQUS";
    for (int k = 0; k < SolverAvailability::Count; ++k)
        if (defaultFeInput.value == SolverAvailability::kCodes[k])
            feInput = SolverAvailability::kNames[k];
    write.Text("fe_input", String(feInput));
    String codes;
    // Builds the form that the constructor splits again, such as "ANSYS|NASTRAN", with no
    // separator at either end.
    for (int k = 0; k < SolverAvailability::Count; ++k) {
        if (!availability->Flag(k).value)
            continue;
        if (!codes.IsEmpty())
            codes += "|";
        codes += SolverAvailability::kNames[k];
    }
    PrefsSectionWriter("avail_codes").Text("codes", codes);
    write.Word("do_check_mesh", doCheckMesh.value);
    // An empty field leaves the stored library as it is.
    if (!FieldText(libraryField).IsEmpty())
        write.Text("user_NASGRO_lib", libraryField->getText());
    write.Word("suppress_dir_box", suppressDirBox.value);
    // The toolkit draws from its own copy of "SETTINGS": both get the switch.
    const char* doubled = doubleSize.value ? "true" : "false";
    PrefsSectionWriter("SETTINGS").Text("doublesize", String(doubled));
    getApp()->reg().writeStringEntry("SETTINGS", "doublesize", doubled);
}

// Treats its two failures differently. A path that is no directory is dropped and the stored
// setting stays, whereas a directory that refuses new files is replaced by ".", which is both
// shown and stored.
void Z3DSetDefaultsPanel::SaveFallbackDirectory()
{
    String directory = FieldText(fallbackField);
    if (directory.IsEmpty())
        directory = String(".");
    if (!CheckDirectory(this, directory))
        return;
    ShowText(fallbackField, directory);
    // The program starts in this directory, so it must take new files.
    if (!CanCreateFileIn(directory)) {
        // The warning comes before the replacement, so that it names the refused directory.
        ShowWarningBox(this, String(UiText("Invalid Path")),
                       String::FormatUnbounded(UiText("No permission to open file at: %s"), directory.CStr()));
        directory = String(".");
    }
    ShowText(fallbackField, directory);
    SettingsRegistry::Instance().WriteString(kProgDefs, "def_dir", directory.CStr());
}

// Changes only the text field; the choice is checked and stored by Save. Cancelling leaves the
// field as it was.
long Z3DSetDefaultsPanel::onCmdBrowseDirectory(FXObject*, FXSelector selector, void*)
{
    String directory;
    if (AskDirectory(this, directory))
        ShowText(FXSELID(selector) == ID_BROWSE_HELP ? helpField : fallbackField, directory);
    return 1;
}

long Z3DSetDefaultsPanel::onCmdBrowseLibrary(FXObject*, FXSelector, void*)
{
    // AskOpenFile requires a stream, but only the file name is used; the stream closes when the
    // handler returns.
    std::ifstream stream;
    String fileName;
    if (AskOpenFile(this, String("xml"), String("user library"), stream, fileName,
                    String(UiText("Select a NASGRO user XML file"))))
        ShowText(libraryField, fileName);
    return 1;
}

namespace {

// Labels, kKeys and the switches array share one index, so a new switch needs its entry at the
// same position in each, and its index in the save order as well.
const char* const kSwitchLabels[Z3DSetDefaults2Panel::SwitchCount] = {
    "On exit send timing information to the terminal",
    "On exit send timing information to a file",
    "Send all warning and error messages to a file",
    "Turn on fretting menu and options",
    "Turn on single crystal menu and options",
    "Turn on electrical menu and options",
    "Generate Python rerun scripts",
    "Turn on symmetry crack option",
    "Save .crk file at each growth step",
};

// The order in which Save writes the switches, as indices of the boxes.
const int kSwitchSaveOrder[Z3DSetDefaults2Panel::SwitchCount] = {0, 1, 2, 4, 3, 5, 7, 8, 6};

} // namespace

const char* const Z3DSetDefaults2Panel::kKeys[SwitchCount] = {
    "term_timing_info", "file_timing_info", "log_warn_err_messages", "fretting",     "single_crystal",
    "electrical",       "python_rerun",     "symmetry_cracks",       "save_crk_file",
};

FXIMPLEMENT(Z3DSetDefaults2Panel, FXHorizontalFrame, nullptr, 0)

Z3DSetDefaults2Panel::Z3DSetDefaults2Panel(FXComposite* parent)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8, 0, 6);
    for (int k = 0; k < SwitchCount; ++k)
        new Z3DCheckButtonObs(&switches[k], column, UiLabel(kSwitchLabels[k]));
    // Loading goes through Set, after the boxes exist, so that each box follows its value. A
    // switch with no stored entry starts off.
    for (int k = 0; k < SwitchCount; ++k)
        switches[k].Set(settings.ReadBool(kProgDefs, kKeys[k], false));
}

// The boxes point into the switches array, so they are deleted before it is destroyed.
Z3DSetDefaults2Panel::~Z3DSetDefaults2Panel()
{
    DeleteChildren(this);
}

void Z3DSetDefaults2Panel::Save()
{
    const PrefsSectionWriter write(kProgDefs);
    // Every index must occur exactly once in the order table, or a switch would not be saved. As
    // it stands, index 4 is written before 3, and 6 comes last.
    for (const int k : kSwitchSaveOrder)
        write.Word(kKeys[k], switches[k].value);
}

FXIMPLEMENT(Z3DSetUnitsPanel, FXHorizontalFrame, nullptr, 0)

Z3DSetUnitsPanel::Z3DSetUnitsPanel(FXComposite* parent) : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    femUnits.BuildGroup(this, String(UiText("Default FEM model units")));
    displayUnits.BuildGroup(this, String(UiText("Default units for display")));
    // Each group is set from a Units object parsed from text, the same form that Save writes with
    // ToString. The model units and the display units are loaded and stored independently.
    ZTools::Units fem;
    fem.FromString(settings.ReadString(kProgDefs, "default_fem_units", "").CStr());
    femUnits.FromUnits(fem);
    ZTools::Units display;
    display.FromString(settings.ReadString(kProgDefs, "default_display_units", "").CStr());
    displayUnits.FromUnits(display);
}

// The widgets that BuildGroup placed in this panel go before the two unit members that built them.
Z3DSetUnitsPanel::~Z3DSetUnitsPanel()
{
    DeleteChildren(this);
}

void Z3DSetUnitsPanel::Save()
{
    const PrefsSectionWriter write(kProgDefs);
    write.Text("default_fem_units", femUnits.ToUnits().ToString());
    write.Text("default_display_units", displayUnits.ToUnits().ToString());
}
