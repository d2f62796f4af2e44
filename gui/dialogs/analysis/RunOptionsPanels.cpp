/*
 * Builds the wizard pages on which the run options of the ABAQUS, ANSYS, NASTRAN, Sierra and
 * Tarmek solvers are edited. A solver page hands its record to the shared base as `fields`, so
 * base and page code work on one object, and the bound widgets write straight into that record.
 * The solver command is text derived from the record plus the wizard's base name and step; it is
 * refreshed on entering the page, after browsing for a global model, and when an observed value
 * changes. Shared browse messages end in the base class, while solver-specific ones are routed by
 * the page's own message map. The record must outlive the page, whose destructor still unregisters
 * from it.
 */
#include "gui/dialogs/analysis/RunOptionsPanels.h"

#include "base/ExceptBase.h"
#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/AnalCommandDialog.h"
#include "gui/dialogs/analysis/ContactPanels.h"
#include "gui/dialogs/analysis/LocalOutputPanels.h"
#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Form.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "solvers/abaqus/AbaqusCommandLine.h"
#include "solvers/ansys/AnsysJobCommand.h"
#include "solvers/nastran/NastranDeckScans.h"

#include <fstream>
#include <functional>

using namespace FX;
using namespace AnalysisLayout;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;

namespace {

// The look of `kField` plus left justification, for fields that hold names and paths.
constexpr FXuint kTextField = FXuint(FRAME_SUNKEN) | FRAME_THICK | JUSTIFY_LEFT;

// Keeps the order of the texts, which matters to callers: a list of extensions and a list of
// display names are built separately and belong together by position.
List<String> TextList(std::initializer_list<const char*> texts)
{
    List<String> list;
    for (const char* text : texts)
        list.Append(String(text));
    return list;
}

} // namespace

// ---------------------------------------------------------------- shared

FXDEFMAP(RunOptionsPanel) RunOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_EXE, RunOptionsPanel::onCmdBrowseExe),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_PYTHON, RunOptionsPanel::onCmdBrowsePython),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_SCRIPT, RunOptionsPanel::onCmdBrowseScript),
};
// This map covers the browse messages that need nothing but the pointers and title set by the
// page. The other identifiers, such as ID_BROWSE_GLOBAL and ID_COMMAND, have no entry here, so a
// page that creates those buttons has to map them itself; FOX looks in the derived map first and
// then falls back to this one.
FXIMPLEMENT(RunOptionsPanel, Z3DWizardPanel, RunOptionsPanelMap, ARRAYNUMBER(RunOptionsPanelMap))

RunOptionsPanel::RunOptionsPanel(FXComposite* parent, Z3DWizard* wizard, SolverOptsFields* fields,
                                 bool staticMode, bool translated)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      wizard(wizard),
      fields(fields),
      static_mode(staticMode),
      translated(translated)
{
}

// The observed values belong to the record, not to the page, so they live on after it. Without
// this a later change of the executable would notify a destroyed panel.
RunOptionsPanel::~RunOptionsPanel()
{
    for (ObsValue<String>* value : observedTexts)
        value->RemoveObserver(this);
    // Not every page registers for the switch: Sierra builds the global model group without
    // calling ObserveConnection, so the flag tells whether there is a registration to undo.
    if (observesConnection)
        fields->connect_global.RemoveObserver(this);
}

// Pages built with `translated` set (ABAQUS, ANSYS, NASTRAN) look their texts up through UiLabel;
// the Sierra and Tarmek pages show the given text as it stands.
FXString RunOptionsPanel::Text(const char* text) const
{
    return translated ? UiLabel(text) : FXString(text);
}

// The returned frame, not the group box around it, is the parent for the groups of the page; they
// stack in it from top to bottom in the order they are created.
FXVerticalFrame* RunOptionsPanel::OuterStack(const char* title)
{
    auto* group = new FXGroupBox(this, Text(title),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_THICK | FRAME_RAISED | LAYOUT_FILL_X, 0, 0, 0, 0,
                                 4, 4, 4, 4, 4, 4);
    return new FXVerticalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

// Returns the form itself, so the caller decides rows and columns with Place, as FileRow does.
Z3DForm* RunOptionsPanel::GridGroup(FXComposite* stack, const char* title)
{
    auto* group = new FXGroupBox(stack, Text(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0,
                                 0, 0, 0, 4, 4, 4, 4, 4, 4);
    return new Z3DForm(group, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

// The returned row is a direct child of the group box. GlobalModelGroup and the Sierra page depend
// on that: they take the row's parent, cast it to FXComposite and add a second row to the same
// group.
FXHorizontalFrame* RunOptionsPanel::RowGroup(FXComposite* stack, const char* title)
{
    auto* group = new FXGroupBox(stack, Text(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0,
                                 0, 0, 0, 4, 4, 4, 4, 4, 4);
    return Row(group);
}

// Fills three columns of one grid row: label in 0, bound field in 1, browse button in 2. Place
// names no widget, so each call has to stay directly behind the creation of the widget it
// positions. The button sends `browse` to this panel, and its handler stores the chosen path in
// the value, not in the field.
Z3DStringFieldObs* RunOptionsPanel::FileRow(Z3DForm* grid, int row, const char* label, ObsValue<String>* value,
                                            int columns, FXSelector browse)
{
    Label(grid, Text(label));
    grid->Place(0, row, 1, 1, 0, 2);
    auto* field = new Z3DStringFieldObs(value, grid, columns, nullptr, 0, kTextField, 0, 0, 0, 0, kPad, kPad, kPad,
                                        kPad);
    grid->Place(1, row, 1, 1, 0, 2);
    Button(grid, Text(" Browse "), this, browse);
    grid->Place(2, row, 1, 1, 0, 2);
    return field;
}

// The check box switches `connect_global`, and the enable group makes the name field and its
// browse button follow that value. With `ownRow` the name goes on a second row of the same group
// box; with `labelInGroup` the label is enabled and disabled along with the field.
void RunOptionsPanel::GlobalModelGroup(FXComposite* stack, const char* check, const char* label, int columns,
                                       bool ownRow, bool labelInGroup)
{
    FXHorizontalFrame* row = RowGroup(stack, "Global model:");
    connectButton = Check(&fields->connect_global, row, Text(check));
    if (ownRow)
        row = Row(static_cast<FXComposite*>(row->getParent()));
    Z3DEnableGroupBase* group = AddEnableGroup(&fields->connect_global);
    FXLabel* name = Label(row, Text(label));
    if (labelInGroup)
        group->AddWidget(name);
    globalField = new Z3DStringFieldObs(&fields->global_model, row, columns, nullptr, 0, kTextField, 0, 0, 0, 0,
                                        kPad, kPad, kPad, kPad);
    group->AddWidget(globalField);
    globalBrowseButton = Button(row, Text(" Browse "), this, ID_BROWSE_GLOBAL);
    group->AddWidget(globalBrowseButton);
}

// `blanks` is a label used purely as spacing before the check box, and `gap` adds a fixed 10 pixel
// spacer behind the button. The check box for writing files without a run exists on static pages
// alone, so `fileOnlyButton` has to be tested before use.
void RunOptionsPanel::CommandGroup(FXComposite* stack, const char* title, const char* blanks, bool gap,
                                   bool notConnected)
{
    FXHorizontalFrame* row = RowGroup(stack, title);
    commandButton = Button(row, Text(" View/Edit Command "), this, ID_COMMAND);
    if (gap)
        new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 10, 0);
    if (static_mode) {
        Label(row, blanks);
        fileOnlyButton = Check(&fields->file_only, row, Text("Write files but DO NOT run analysis"));
    }
    // A page that passes false, as Sierra does, keeps its command button usable whether or not a
    // global model is connected.
    if (!notConnected)
        return;
    // With a global model these are set on the connection page.
    Z3DEnableGroupBase* group = AddEnableNotGroup(&fields->connect_global);
    group->AddWidget(commandButton);
    if (fileOnlyButton)
        group->AddWidget(fileOnlyButton);
}

// Registers for changes and remembers the value for the destructor. A change arrives in the String
// overload of OnChange, which rebuilds the command from scratch.
void RunOptionsPanel::ObserveText(ObsValue<String>* value)
{
    value->AddObserver(this, -1);
    observedTexts.Append(value);
}

// Changes of the switch arrive in the bool overload of OnChange. The flag set here has to go with
// the registration, since the destructor relies on it.
void RunOptionsPanel::ObserveConnection()
{
    fields->connect_global.AddObserver(this, -1);
    observesConnection = true;
}

void RunOptionsPanel::LabelForward(bool next)
{
    wizard->SetNextLabel(String(UiText(next ? "Next" : "Finish")));
}

// Read from the wizard at each call and never cached, so a command built later uses the name valid
// at that time.
String RunOptionsPanel::BaseName() const
{
    return wizard->GetString("base_name");
}

int RunOptionsPanel::Step() const
{
    return wizard->GetInt("current_step");
}

// The base name and step may have changed since the page was last shown, so the command is
// refreshed before anything else. From here on `active` lets OnChange react to the connection
// switch.
void RunOptionsPanel::OnEnter()
{
    UpdateCommandLine();
    LabelForward(fields->connect_global.value);
    active = true;
}

// Once the page is left forwards, a change of the connection switch must no longer alter the
// button label or the command from here.
void RunOptionsPanel::OnNext()
{
    active = false;
}

// Picks among the successors of this page: index 0 with a global model connected, index 1 without.
// LabelForward shows the same decision as "Next" or "Finish", so the two have to agree.
int RunOptionsPanel::SuccessorIndex()
{
    return fields->connect_global.value ? 0 : 1;
}

void RunOptionsPanel::OnBack()
{
    if (!fields->connect_global.value)
        LabelForward(true);
    active = true;
}

// Switching the connection on changes just the label, because the command is then handled on the
// connection page. Switching it off brings the command back to this page, so it is refreshed to
// drop the global model.
void RunOptionsPanel::OnChange(bool value, int)
{
    if (!active)
        return;
    if (!value)
        UpdateCommandLine();
    LabelForward(value);
}

// Replaces the command entirely, including text edited by hand. The page versions of
// UpdateCommandLine for ABAQUS and ANSYS merely patch file names in an existing command, which
// would not carry over a new executable or license.
void RunOptionsPanel::OnChange(const String&, int)
{
    fields->command = DefaultCommand();
}

// The simplest policy: build the command anew. Sierra and Tarmek use it as it is; the other pages
// replace it to check the global model or to keep an existing command.
void RunOptionsPanel::UpdateCommandLine()
{
    fields->command = DefaultCommand();
}

// Placeholder result for a page without a command of its own; the solver pages below replace it
// with the record's BuildCommand.
String RunOptionsPanel::DefaultCommand() const
{
    return String();
}

// Choosing the file that is already set changes nothing in the record. For a different one,
// NewGlobalModel runs before the name is set, so a page can bring dependent values up to date
// first and whoever reacts to the name finds them matching.
void RunOptionsPanel::BrowseGlobalModel(const String& patterns, const FXString& title)
{
    String path;
    if (BrowseFile(this, patterns, title, path) && path != fields->global_model.value) {
        NewGlobalModel(path);
        fields->global_model.Set(path);
        // The names and checks describe the former global model and are emptied together.
        // `connection` stays unset on the Sierra page, which has no such lists to clear.
        if (connection) {
            connection->global_names.Clear();
            connection->global_checks.Clear();
        }
    }
    // Runs after a cancelled dialog too, so the checks a page makes in UpdateCommandLine are
    // repeated then.
    UpdateCommandLine();
}

// Only informs the user: it returns nothing and does not stop the wizard. A relative name is
// looked up from the working directory, as the message says.
void RunOptionsPanel::CheckGlobalModelExists()
{
    std::ifstream file(fields->global_model.value.CStr());
    if (file.good())
        return;
    const String caption(UiText("File Error"));
    const String text(UiText("Global file missing or not found!\nInclude full path in Preferences\nor copy file to "
                             "working directory!"));
    // The text goes through "%s" so that a percent sign in a translated message is not read as a
    // format directive.
    Z3DMessages::Error(this, MBOX_OK, caption.CStr(), "%s", text.CStr());
}

// Setting the executable notifies this panel, which rebuilds the command, so no explicit refresh
// is needed here. Returning 1 tells FOX that the message was handled.
long RunOptionsPanel::onCmdBrowseExe(FXObject*, FXSelector, void*)
{
    String path;
    if (BrowseProgram(this, Text(exeTitle), path))
        fields->executable.Set(path);
    return 1;
}

// The pointer is tested first, so a page without a Python executable field opens no dialog at all.
long RunOptionsPanel::onCmdBrowsePython(FXObject*, FXSelector, void*)
{
    String path;
    if (pythonExe && BrowseProgram(this, UiLabel("Locate Python executable file"), path))
        pythonExe->Set(path);
    return 1;
}

long RunOptionsPanel::onCmdBrowseScript(FXObject*, FXSelector, void*)
{
    String path;
    const String patterns = MakeFilePatterns(TextList({"py"}), List<String>{String(Text("Python script").text())});
    if (pythonScript && BrowseFile(this, patterns, Text("Locate the Python script file"), path))
        pythonScript->Set(path);
    return 1;
}

// Lays out the page shared by ABAQUS, ANSYS and NASTRAN. It is a template because it takes members
// such as `python_exe` and `crack_face_contact` from the record's own type. `license` may be null,
// which leaves out the license row, and `extras` may be empty; otherwise it adds widgets to the
// boundary conditions row.
template <class Record>
void RunOptionsPanel::BuildSolverPage(const SolverPageTexts& texts, Record* record, ObsValue<String>* license,
                                      bool labelInGroup, const std::function<void(FXHorizontalFrame*)>& extras)
{
    pythonExe = &record->python_exe;
    pythonScript = &record->python_script;
    FXVerticalFrame* stack = OuterStack(texts.options);
    Z3DForm* grid = GridGroup(stack, texts.runTime);
    // The counter closes the gap when the license row is absent: executable, Python and script
    // take rows 0, 1 and 2, while with a license they take 0, 2 and 3 and the license sits in row
    // 1.
    int row = 0;
    executableField = FileRow(grid, row++, texts.executable, &record->executable, 40, ID_BROWSE_EXE);
    ObserveText(&record->executable);
    if (license) {
        Label(grid, Text(" ANSYS license:"));
        grid->Place(0, row, 1, 1, 0, 2);
        List<String> products;
        // The table has no stored length; the loop stops at its closing null pointer, so new
        // entries must go before that.
        for (const char* const* name = RunAnsysOptionsPanel::kLicenses; *name; ++name)
            products.Append(String(*name));
        new Z3DStringListObs(license, products, false, grid);
        grid->Place(1, row, 1, 1, 0, 2);
        ObserveText(license);
        // An empty label takes the third column, where the other rows have their browse button.
        Label(grid, "");
        grid->Place(2, row++, 1, 1, 0, 2);
    }
    FileRow(grid, row++, "Python Executable:", &record->python_exe, 40, ID_BROWSE_PYTHON);
    FileRow(grid, row++, texts.script, &record->python_script, 40, ID_BROWSE_SCRIPT);
    Button(RowGroup(stack, "Local model output:"), Text(" Edit Defaults "), this, ID_EDIT_DEFAULTS);
    GlobalModelGroup(stack, "Connect to global model", " filename:", 40, false, labelInGroup);
    ObserveConnection();
    FXHorizontalFrame* conditions = RowGroup(stack, "Boundary conditions:");
    Check(&record->cface_tract, conditions, Text(texts.tractions));
    Check(&record->crack_face_contact, conditions, Text(texts.contact));
    contactButton = Button(conditions, Text(" Contact "), this, ID_CONTACT);
    // The contact parameters can be opened only while crack face contact is checked.
    AddEnableGroup(&record->crack_face_contact)->AddWidget(contactButton);
    if (extras)
        extras(conditions);
    CommandGroup(stack, texts.command, texts.blanks, false, true);
}

// ---------------------------------------------------------------- ABAQUS

FXDEFMAP(RunAbaqusOptionsPanel) RunAbaqusOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_GLOBAL, RunAbaqusOptionsPanel::onCmdBrowseGlobal),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_EDIT_DEFAULTS, RunAbaqusOptionsPanel::onCmdEditDefaults),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_CONTACT, RunAbaqusOptionsPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_COMMAND, RunAbaqusOptionsPanel::onCmdCommand),
};
// ID_INITIAL_STRAIN has no entry in this map because the ABAQUS page creates no button that sends
// it.
FXIMPLEMENT(RunAbaqusOptionsPanel, RunOptionsPanel, RunAbaqusOptionsPanelMap, ARRAYNUMBER(RunAbaqusOptionsPanelMap))

RunAbaqusOptionsPanel::RunAbaqusOptionsPanel(FXComposite* parent, Z3DWizard* wizard,
                                             AbaqusOptsData* record, ZTools::FemModel* model, bool staticMode)
    : RunOptionsPanel(parent, wizard, record, staticMode, true),
      record(record)
{
    connection = record;
    exeTitle = "Locate the ABAQUS batch or executable file";
    // The model is optional. Without it, or without the attribute, `interactionNames` stays empty
    // and the contact dialog is offered no names.
    if (model && model->attrs.Has("surface interactions")) {
        try {
            interactionNames = model->attrs.GetStringList("surface interactions");
        } catch (const ZTools::LookupError&) {
            // An attribute of another kind names no interaction.
        }
    }

    BuildSolverPage({"ABAQUS Options", "ABAQUS run time:", "ABAQUS Executable:",
                     "Python script (will run before ABAQUS):", "Apply crack face tractions ",
                     "Define crack face contact ", "ABAQUS command:", "          "},
                    record, nullptr, false, nullptr);
}

// Two independent conditions: crack face contact needs a surface interaction, and a connected
// global model needs a name. With both switches off the page is complete whatever the other fields
// hold.
bool RunAbaqusOptionsPanel::IsComplete()
{
    if (record->crack_face_contact.value && record->crack_contact.surf_interact.value.IsEmpty())
        return false;
    return !record->connect_global.value || !record->global_model.value.IsEmpty();
}

String RunAbaqusOptionsPanel::DefaultCommand() const
{
    return record->BuildCommand(BaseName(), Step());
}

void RunAbaqusOptionsPanel::UpdateCommandLine()
{
    const String stepFile = StepJobName(BaseName(), Step());
    // Stays empty while no global model is connected, even if a name is still stored, so the
    // stored name neither reaches the command nor gets shortened.
    String global = record->connect_global.value ? record->global_model.value : String();
    if (!global.IsEmpty() && !record->include_path.value) {
        // The deck refers to the global model by its file name alone.
        global = global.PathFileName();
        // The shortened name is written back to the record, so the field shows it and the
        // existence check below looks in the working directory. For example, /models/plate.inp
        // becomes plate.inp when `include_path` is off.
        record->global_model.Set(global);
    }
    if (record->connect_global.value && !record->global_model.value.IsEmpty())
        CheckGlobalModelExists();
    // An existing command only gets its file names exchanged, which keeps options edited by hand.
    // It is built from the record just when there is none yet.
    if (!record->command.IsEmpty())
        ZTools::SetAbaqusJobName(record->command, global, stepFile, record->connect_global.value);
    else
        record->command = DefaultCommand();
}

// Has to take effect before UpdateCommandLine runs at the end of BrowseGlobalModel; with
// `include_path` still off, the directory just chosen would be cut away again.
void RunAbaqusOptionsPanel::NewGlobalModel(const String&)
{
    // A browsed model keeps its directory.
    record->include_path.Set(true);
}

long RunAbaqusOptionsPanel::onCmdBrowseGlobal(FXObject*, FXSelector, void*)
{
    BrowseGlobalModel(MakeFilePatterns(TextList({"inp"}), TextList({"ABAQUS input"})),
                      Text("Locate the ABAQUS global model file"));
    return 1;
}

long RunAbaqusOptionsPanel::onCmdEditDefaults(FXObject*, FXSelector, void*)
{
    // The record is both source and target: the dialog edits its own copy of the values, and a
    // cancel leaves the record untouched.
    RunPanelDialog<AbaqusLocalPanel>(this, "ABAQUS Local Model Output", *record, *record);
    return 1;
}

long RunAbaqusOptionsPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    RunPanelDialog<AbaqusContactPanel>(this, "ABAQUS Crack Face Contact Parameters", record->crack_contact,
                                       record->crack_contact, interactionNames, true);
    return 1;
}

long RunAbaqusOptionsPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    EditAnalysisCommand(this, String(UiText("ABAQUS Command Line")), *record, *wizard);
    return 1;
}

// ---------------------------------------------------------------- ANSYS

const char* const RunAnsysOptionsPanel::kLicenses[] = {
    "ansys",  "mech_1", "mech_2", "prepost", "struct", "prf",      "prfnls", "aa_a",     "aa_r",     "aa_t_a",
    "aa_t_me", "ane3fl", "ane3flds", "ansysds", "ane3", "anfl",     "anflds", "meba",     "prba",     "stba",
    "ste3",   "stfl",   "ste3fl", "structds", "ste3ds", "stflds", "ste3flds", "prfe3", "prfe3fl", nullptr,
};

FXDEFMAP(RunAnsysOptionsPanel) RunAnsysOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_GLOBAL, RunAnsysOptionsPanel::onCmdBrowseGlobal),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_EDIT_DEFAULTS, RunAnsysOptionsPanel::onCmdEditDefaults),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_CONTACT, RunAnsysOptionsPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_INITIAL_STRAIN, RunAnsysOptionsPanel::onCmdInitialStrain),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_COMMAND, RunAnsysOptionsPanel::onCmdCommand),
};
FXIMPLEMENT(RunAnsysOptionsPanel, RunOptionsPanel, RunAnsysOptionsPanelMap, ARRAYNUMBER(RunAnsysOptionsPanelMap))

RunAnsysOptionsPanel::RunAnsysOptionsPanel(FXComposite* parent, Z3DWizard* wizard, AnsysOptsData* record,
                                           bool staticMode)
    : RunOptionsPanel(parent, wizard, record, staticMode, true),
      record(record)
{
    connection = record;
    exeTitle = "Locate the ANSYS executable file";

    BuildSolverPage({"ANSYS Options", "ANSYS run time:", "ANSYS Executable:",
                     "Python script (will run before ANSYS):", "Apply crack face tractions ",
                     "Define crack face contact ", "ANSYS command:", "          "},
                    record, &record->license, true, [this, record](FXHorizontalFrame* row) {
                        // Applied whenever the page is built, so it overrides a value the record
                        // brought along. The lambda runs inside BuildSolverPage, during this
                        // constructor, when `record` is already set.
                        record->crack_contact.add_front_nodes.Set(true);
                        Check(&record->initial_strain, row, Text(" Initial strain "));
                        defineButton = Button(row, Text(" Define "), this, ID_INITIAL_STRAIN);
                        AddEnableGroup(&record->initial_strain)->AddWidget(defineButton);
                    });
}

// With initial strain checked, both of its texts must be filled; one alone is not enough. Unlike
// the ABAQUS page, crack face contact adds no condition here.
bool RunAnsysOptionsPanel::IsComplete()
{
    if (record->connect_global.value && record->global_model.value.IsEmpty())
        return false;
    return !record->initial_strain.value || (!record->in_strain.initial_strain_xyz.value.IsEmpty() &&
                                             !record->in_strain.initial_strain_strain.value.IsEmpty());
}

String RunAnsysOptionsPanel::DefaultCommand() const
{
    return record->BuildCommand(BaseName(), Step());
}

void RunAnsysOptionsPanel::UpdateCommandLine()
{
    String stepFile = StepJobName(BaseName(), Step());
    // The name of the deck changes just when a global model is connected and named. A step file
    // a.cdb then becomes a_full.cdb, and this name goes into the command.
    if (record->connect_global.value && !record->global_model.value.IsEmpty()) {
        // The merged deck of local and global model is the one that runs.
        stepFile = stepFile.PathWithoutExtension() + "_full.cdb";
        CheckGlobalModelExists();
    }
    if (!record->command.IsEmpty())
        ZTools::AnsysUpdateCommandFiles(record->command, record->include_path.value, stepFile);
    else
        record->command = DefaultCommand();
}

long RunAnsysOptionsPanel::onCmdBrowseGlobal(FXObject*, FXSelector, void*)
{
    // The empty title leaves the file dialog's own title in place. The two extensions become
    // separate choices, each with the display name at the same position.
    BrowseGlobalModel(MakeFilePatterns(TextList({"cdb", "db"}), TextList({"Ansys .cdb", "Ansys .db"})), FXString());
    return 1;
}

long RunAnsysOptionsPanel::onCmdEditDefaults(FXObject*, FXSelector, void*)
{
    RunPanelDialog<AnsysLocalPanel>(this, "ANSYS Options", *record, *record);
    return 1;
}

long RunAnsysOptionsPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    // Crack faces are one surface pair: never a symmetric one.
    AnsysContact copy = record->crack_contact;
    // Set on the copy that fills the dialog, not on the record: Accept stores the value with the
    // rest, while a cancel leaves the stored contact as it was.
    copy.symmetric_pair.Set(false);
    RunPanelDialog<AnsysContactPanel>(this, "ANSYS Crack Face Contact Parameters", copy, record->crack_contact,
                                      String("crack_face"));
    return 1;
}

long RunAnsysOptionsPanel::onCmdInitialStrain(FXObject*, FXSelector, void*)
{
    RunPanelDialog<AnsysInStrainPanel>(this, "ANSYS Initial Strain", record->in_strain, record->in_strain);
    return 1;
}

long RunAnsysOptionsPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    EditAnalysisCommand(this, String(UiText("ANSYS Command Line")), *record, *wizard, true);
    return 1;
}

// ---------------------------------------------------------------- NASTRAN

int CheckNastranGlobalModel(const String& fileName)
{
    // The name is tested before the file is opened: a name being typed is
    // checked too, and most of its texts are no deck name at all.
    const String extension = fileName.PathExtension().Lower();
    // The comparison is made in lower case, so plate.BDF passes as well as plate.bdf. Any other
    // extension, or none, gives 0 without touching the disk.
    if (extension != String("bdf") && extension != String("nas") && extension != String("dat"))
        return 0;
    std::ifstream deck(fileName.CStr());
    if (!deck.good())
        return 0;
    // The result is 1 only for a readable deck in which quadratic solids are found. A deck without
    // them gives 0, the same as a missing file, so the caller cannot tell these cases apart.
    return ZTools::DeckHasQuadraticSolids(deck) ? 1 : 0;
}

FXDEFMAP(RunNastranOptionsPanel) RunNastranOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_GLOBAL, RunNastranOptionsPanel::onCmdBrowseGlobal),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_EDIT_DEFAULTS, RunNastranOptionsPanel::onCmdEditDefaults),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_CONTACT, RunNastranOptionsPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_COMMAND, RunNastranOptionsPanel::onCmdCommand),
};
FXIMPLEMENT(RunNastranOptionsPanel, RunOptionsPanel, RunNastranOptionsPanelMap,
            ARRAYNUMBER(RunNastranOptionsPanelMap))

RunNastranOptionsPanel::RunNastranOptionsPanel(FXComposite* parent, Z3DWizard* wizard,
                                               NastranOptsData* record, ZTools::FemModel*, bool staticMode)
    : RunOptionsPanel(parent, wizard, record, staticMode, true),
      record(record)
{
    connection = record;
    exeTitle = "Locate the NASTRAN executable file";

    BuildSolverPage({"NASTRAN Options", "NASTRAN run time:", "NASTRAN Executable:",
                     "Python script (will run before NASTRAN):", "Apply crack face tractions:",
                     "Define crack face contact:", "NASTRAN command:", "       "},
                    record, nullptr, false, nullptr);
}

// More than a query: for a name not seen before it reads the deck and stores the validity in the
// record. A connected model must therefore be named and pass the deck check, not merely be named.
bool RunNastranOptionsPanel::IsComplete()
{
    if (!record->connect_global.value)
        return true;
    const String& name = record->global_model.value;
    if (name.IsEmpty())
        return false;
    // A name typed into the field has not been checked yet: the validity
    // must describe the deck that Next would take, not the one before it.
    // Each name is checked once, so a refresh does not read the deck again.
    if (name != checkedGlobalModel)
        CheckGlobalModel(name);
    return record->global_model_valid.value != 0;
}

// The name is noted before the validity is set. Should the change lead back into IsComplete, the
// name counts as checked there and the deck is not read a second time.
void RunNastranOptionsPanel::CheckGlobalModel(const String& path)
{
    checkedGlobalModel = path;
    record->global_model_valid.Set(CheckNastranGlobalModel(path));
}

String RunNastranOptionsPanel::DefaultCommand() const
{
    return record->BuildCommand(BaseName(), Step());
}

// Checks the deck even when its name is unchanged, so a file edited on disk is read again on
// entering the page. The command is rebuilt outright, unlike on the ABAQUS and ANSYS pages, which
// patch an existing one.
void RunNastranOptionsPanel::UpdateCommandLine()
{
    if (record->connect_global.value && !record->global_model.value.IsEmpty()) {
        CheckGlobalModelExists();
        CheckGlobalModel(record->global_model.value);
    }
    record->command = DefaultCommand();
}

// Called before the record gets the new name, so the validity already describes the new deck when
// the name changes.
void RunNastranOptionsPanel::NewGlobalModel(const String& path)
{
    CheckGlobalModel(path);
}

long RunNastranOptionsPanel::onCmdBrowseGlobal(FXObject*, FXSelector, void*)
{
    BrowseGlobalModel(MakeFilePatterns(TextList({"dat", "bdf", "nas"}),
                                       TextList({"Nastran .dat", "Nastran .bdf", "Nastran .nas"})),
                      Text("Locate the NASTRAN global model file"));
    return 1;
}

long RunNastranOptionsPanel::onCmdEditDefaults(FXObject*, FXSelector, void*)
{
    RunPanelDialog<NastranLocalPanel>(this, "NASTRAN Local Model Output", *record, *record);
    return 1;
}

long RunNastranOptionsPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    // The crack faces' contact set always has the id 601.
    NastranContact copy = record->crack_contact;
    // Overrides whatever id the record holds before the dialog loads the copy; the record receives
    // it only through Accept.
    copy.bctset_id.Set(601);
    RunPanelDialog<NastranContactPanel>(this, "NASTRAN Crack Face Contact", copy, record->crack_contact,
                                        String("crack_face"));
    return 1;
}

long RunNastranOptionsPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    EditAnalysisCommand(this, String(UiText("NASTRAN Command Line")), *record, *wizard);
    return 1;
}

// ---------------------------------------------------------------- Sierra

FXDEFMAP(RunSierraOptionsPanel) RunSierraOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_TRANSLATE, RunSierraOptionsPanel::onCmdBrowseTranslate),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_GLOBAL, RunSierraOptionsPanel::onCmdBrowseGlobal),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_COMMAND, RunSierraOptionsPanel::onCmdCommand),
};
FXIMPLEMENT(RunSierraOptionsPanel, RunOptionsPanel, RunSierraOptionsPanelMap, ARRAYNUMBER(RunSierraOptionsPanelMap))

RunSierraOptionsPanel::RunSierraOptionsPanel(FXComposite* parent, Z3DWizard* wizard,
                                             SierraOptsData* record, ZTools::FemModel*, bool staticMode)
    : RunOptionsPanel(parent, wizard, record, staticMode, false),
      record(record)
{
    // The Python executable pointer is not set, as this page has a script row but no row for the
    // interpreter.
    pythonScript = &record->python_script;
    exeTitle = "Locate the Sierra executable file";

    FXVerticalFrame* stack = OuterStack("Sierra Options");
    Z3DForm* grid = GridGroup(stack, "Sierra run time:");
    executableField = FileRow(grid, 0, "Sierra Batch/Executable:", &record->executable, 50, ID_BROWSE_EXE);
    ObserveText(&record->executable);
    FileRow(grid, 1, "SierraTranslate Program:", &record->translate_program, 50, ID_BROWSE_TRANSLATE);
    // The translator is observed like the executable, so choosing or typing another one rebuilds
    // the command.
    ObserveText(&record->translate_program);
    FileRow(grid, 2, "Python script (will run before Adagio):", &record->python_script, 50, ID_BROWSE_SCRIPT);
    // The connection switch decides nothing here: Sierra has no connection page.
    GlobalModelGroup(stack, "Connect to global model:", "Global model filename:", 30, true, false);
    FXHorizontalFrame* row = RowGroup(stack, "Elements:");
    Check(&record->composite_tets, row, Text("Use composite tetrahedral elements"));
    Check(&record->extrapolate_stress, row, Text("Extrapolate element stresses to nodes"));
    Check(&record->cohesive_elems, row, Text("Insert cohesive elements"));
    Label(Row(static_cast<FXComposite*>(row->getParent())), UiLabel("Crack front elements:"));
    row = RowGroup(stack, "Processors:");
    Label(row, Text("Number of processors:"));
    IntField(&record->num_procs, row, 10);
    CommandGroup(stack, "Command:", "          ", true, false);
}

String RunSierraOptionsPanel::DefaultCommand() const
{
    return record->BuildCommand(BaseName(), Step());
}

long RunSierraOptionsPanel::onCmdBrowseTranslate(FXObject*, FXSelector, void*)
{
    String path;
    if (BrowseFile(this, MakeFilePatterns(List<String>(), List<String>()), Text("Locate the Sierra executable file"),
                   path))
        record->translate_program.Set(path);
    return 1;
}

long RunSierraOptionsPanel::onCmdBrowseGlobal(FXObject*, FXSelector, void*)
{
    // One inner list holds both extensions, so they share the single choice "Sierra" instead of
    // appearing as two choices as on the ANSYS page.
    const List<List<String>> extensions{TextList({"fi", "i"})};
    BrowseGlobalModel(MakeFilePatternsMultiExt(extensions, TextList({"Sierra"})),
                      Text("Locate the Sierra global model file"));
    return 1;
}

long RunSierraOptionsPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    // The title is passed without a catalogue lookup, in line with the rest of this untranslated
    // page.
    EditAnalysisCommand(this, String("Sierra Command Line"), *record, *wizard);
    return 1;
}

// ---------------------------------------------------------------- Tarmek

FXDEFMAP(RunTarmekOptionsPanel) RunTarmekOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_BROWSE_GLOBAL, RunTarmekOptionsPanel::onCmdBrowseGlobal),
    FXMAPFUNC(SEL_COMMAND, RunOptionsPanel::ID_COMMAND, RunTarmekOptionsPanel::onCmdCommand),
};
FXIMPLEMENT(RunTarmekOptionsPanel, RunOptionsPanel, RunTarmekOptionsPanelMap, ARRAYNUMBER(RunTarmekOptionsPanelMap))

RunTarmekOptionsPanel::RunTarmekOptionsPanel(FXComposite* parent, Z3DWizard* wizard,
                                             TarmekOptsData* record, ZTools::FemModel*, bool staticMode)
    : RunOptionsPanel(parent, wizard, record, staticMode, false),
      record(record)
{
    connection = record;
    exeTitle = "Locate the Tarmek executable file";

    FXVerticalFrame* stack = OuterStack("Tarmek Options");
    FXHorizontalFrame* row = RowGroup(stack, "Tarmek run time:");
    Label(row, Text("Tarmek Batch/Executable:"));
    // Built by hand, not with FileRow, because this page has one file and uses a plain row without
    // a grid. The browse button must still send ID_BROWSE_EXE, whose handler fills this value.
    executableField = new Z3DStringFieldObs(&record->executable, row, 30, nullptr, 0, kTextField, 0, 0, 0, 0, kPad,
                                            kPad, kPad, kPad);
    ObserveText(&record->executable);
    Button(row, Text(" Browse "), this, ID_BROWSE_EXE);
    GlobalModelGroup(stack, "Connect to global model:", "Global model filename:", 30, true, false);
    ObserveConnection();
    RowGroup(stack, "Boundary conditions:");
    // The last argument ties the command button to the switch: with a global model connected it is
    // disabled here, unlike on the Sierra page.
    CommandGroup(stack, "Command:", "          ", true, true);
}

// A connected global model only needs a name; whether the file exists is not tested on this page.
bool RunTarmekOptionsPanel::IsComplete()
{
    return !record->connect_global.value || !record->global_model.value.IsEmpty();
}

String RunTarmekOptionsPanel::DefaultCommand() const
{
    return record->BuildCommand(BaseName(), Step());
}

long RunTarmekOptionsPanel::onCmdBrowseGlobal(FXObject*, FXSelector, void*)
{
    BrowseGlobalModel(MakeFilePatterns(TextList({"inp"}), TextList({"Tarmek input"})),
                      Text("Locate the Tarmek global model file"));
    return 1;
}

long RunTarmekOptionsPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    EditAnalysisCommand(this, String("Tarmek Command Line"), *record, *wizard);
    return 1;
}
