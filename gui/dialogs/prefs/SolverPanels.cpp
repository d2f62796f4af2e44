/*
 * Builds the ANSYS, ABAQUS and NASTRAN tabs and stores their settings, each tab in a section of
 * its own. The constructors read the stored values, lay the widgets out through the PanelRows
 * helper, and then set the observable members that the widgets are bound to. Program paths and the
 * free texts of the ANSYS tab live in plain text fields instead and are read from there in Save.
 * The ANSYS tab also observes three of its own members, so that fields a switch does not use are
 * cleared or locked. Save hands the values to a PrefsSectionWriter, which fixes the stored form of
 * each.
 */
#include "gui/dialogs/prefs/SolverPanels.h"

#include "gui/dialogs/prefs/PrefsWriter.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <fstream>
#include <initializer_list>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::SettingsRegistry;
using ZTools::String;

namespace {

SettingsRegistry& Settings()
{
    return SettingsRegistry::Instance();
}

// The rows of a panel in a form: a label (or a check box) in the first
// column, the row's other widgets side by side in the second.
class PanelRows {
public:
    // The form belongs to the parent widget, so a PanelRows can be a local of the panel's
    // constructor and vanish when the layout is done.
    explicit PanelRows(FXComposite* parent)
        : form(new Z3DForm(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 8, 8, 8, 8, 8, 6))
    {
    }

    // A row under a label; the frame returned holds the rest of the row.
    FXHorizontalFrame* Labelled(const char* label)
    {
        // The row counter stays put here; Rest places the second column in the same row and then
        // moves on.
        new FXLabel(form, UiLabel(label), nullptr, JUSTIFY_LEFT);
        form->Place(0, row, 1, 1, 0, 2);
        return Rest();
    }
    // A row headed by a check box; the frame returned holds the rest of the row.
    FXHorizontalFrame* Checked(ObsValue<bool>& value, const char* label)
    {
        // The check box takes the label's place in the first column; as with a label, Rest
        // completes the row.
        new Z3DCheckButtonObs(&value, form, UiLabel(label));
        form->Place(0, row, 1, 1, 0, 2);
        return Rest();
    }
    // A row of one check box across both columns.
    void Check(ObsValue<bool>& value, const char* label)
    {
        new Z3DCheckButtonObs(&value, form, UiLabel(label));
        // This row has no second part, so the counter advances here and not in Rest.
        form->Place(0, row++, 2, 1, 0, 2);
    }
    // The program row: label, text field and "Browse" (sent to the target).
    FXTextField* Executable(const char* label, FXObject* target, FXSelector browse)
    {
        FXHorizontalFrame* frame = Labelled(label);
        auto* field = new FXTextField(frame, 40, nullptr, 0, FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
        // Pressing the button sends SEL_COMMAND with the given id to the target, whose message map
        // has to know it.
        new FXButton(frame, UiLabel("Browse"), nullptr, target, browse);
        return field;
    }
    // A row of radio buttons for the values 0, 1, ... under a label.
    List<Z3DRadioButtonObs*> Choices(const char* label, ObsValue<int>& value,
                                     std::initializer_list<const char*> texts)
    {
        // The row under the label holds nothing but the buttons. Callers that need more widgets in
        // the row use Radios on a frame of their own.
        return Radios(Labelled(label), value, texts);
    }

    // Adds the buttons to an existing frame and returns them so that a caller can enable or
    // disable them later. The frame owns them; the list merely refers to them.
    static List<Z3DRadioButtonObs*> Radios(FXComposite* frame, ObsValue<int>& value,
                                           std::initializer_list<const char*> texts)
    {
        List<Z3DRadioButtonObs*> buttons;
        // The position in the list is the button's value and the number that is stored: "submodel"
        // in {"full model", "submodel", "template"} is 1. New texts belong at the end, or saved
        // settings change their meaning.
        int own = 0;
        for (const char* text : texts)
            buttons.Append(new Z3DRadioButtonObs(&value, own++, frame, UiLabel(text)));
        return buttons;
    }

private:
    // Ends a row: puts a frame in the second column and steps to the next row. It must be called
    // once per row, after the first column is placed.
    FXHorizontalFrame* Rest()
    {
        auto* frame = new FXHorizontalFrame(form, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0);
        form->Place(1, row++, 1, 1, 0, 2);
        return frame;
    }

    // Not owned; the panel deletes it with its other children.
    Z3DForm* form;
    int row = 0;
};

// Asks for the solver program and puts its path into the field; a cancelled
// dialog, or a file that cannot be read, leaves the field as it is.
void BrowseExecutable(FXWindow* owner, FXTextField* field, const char* extension, const String& typeName)
{
    // Needed by the chooser, which opens the file to see that it can be read. Nothing is read from
    // it here, and it closes on return.
    std::ifstream stream;
    String fileName;
    if (AskOpenFile(owner, String(extension), typeName, stream, fileName))
        field->setText(FXString(fileName.CStr()));
}

// Without a stored path the field is left as it was built.
void ShowStoredExecutable(FXTextField* field, const String& stored)
{
    if (stored.Length() > 0)
        field->setText(FXString(stored.CStr()));
}

constexpr const char* kAnsys = "z3d_ansys";
constexpr const char* kAbaqus = "z3d_abaqus";
constexpr const char* kNastran = "z3d_nastran";

} // namespace

// The null at the end stops the loop that fills the license list, so it has to stay last when
// names are added. The names are stored as they are spelled here.
const char* const Z3DAnsysPanel::kLicenses[] = {
    "ansys",  "mech_1",  "mech_2", "prepost", "struct", "prf",      "prfnls", "aa_a",     "aa_r",     "aa_t_a",
    "aa_t_me", "ane3fl", "ane3flds", "ansysds", "ane3", "anfl",     "anflds", "meba",     "prba",     "stba",
    "ste3",   "stfl",    "ste3fl", "structds", "ste3ds", "stflds", "ste3flds", "prfe3", "prfe3fl", nullptr,
};

// Leads the command of the Browse button to onCmdBrowse.
FXDEFMAP(Z3DAnsysPanel) Z3DAnsysPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DAnsysPanel::ID_BROWSE, Z3DAnsysPanel::onCmdBrowse),
};
FXIMPLEMENT(Z3DAnsysPanel, FXHorizontalFrame, Z3DAnsysPanelMap, ARRAYNUMBER(Z3DAnsysPanelMap))

Z3DAnsysPanel::Z3DAnsysPanel(FXComposite* parent)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const SettingsRegistry& settings = Settings();
    // With no stored program the tab opens with a ready name, whereas the ABAQUS and NASTRAN tabs
    // fall back to an empty text.
    const String executable = settings.ReadString(kAnsys, "executable", "ansys192");
    const String storedLicense = settings.ReadString(kAnsys, "license", "ansys");
    // Has no widget on this tab. It is kept as read so that Save can write the same number back.
    solver = settings.ReadInt(kAnsys, "solver", 0);
    const int storedTotalMem = settings.ReadInt(kAnsys, "total_mem", 0);
    const int storedDbMem = settings.ReadInt(kAnsys, "db_mem", 0);
    const int storedProcs = settings.ReadInt(kAnsys, "num_procs", 1);
    const bool storedIncludePath = settings.ReadBool(kAnsys, "include_path", false);
    const bool storedDeleteFiles = settings.ReadBool(kAnsys, "delete_files", true);
    const int storedFrequency = settings.ReadInt(kAnsys, "output_frequency", 0);
    // Without a stored value this tab opens on "submodel" (1); the other two solver tabs fall back
    // to "full model" (0).
    const int storedNset = settings.ReadInt(kAnsys, "output_nset", 1);
    const bool storedUseMpi = settings.ReadBool(kAnsys, "use_mpi", false);
    const int storedMpiLib = settings.ReadInt(kAnsys, "mpi_lib", 0);
    const int storedSetJobname = settings.ReadInt(kAnsys, "set_jobname", 0);
    const String storedJobname = settings.ReadString(kAnsys, "jobname", "");
    const bool storedAddUsercmd = settings.ReadBool(kAnsys, "add_usercmd", false);
    const String storedUsercmd = settings.ReadString(kAnsys, "usercmd", "");

    PanelRows rows(this);
    executableField = rows.Executable("ANSYS executable:", this, ID_BROWSE);
    // The table is turned into a list of strings for the widget, ending at its null entry.
    List<String> licenses;
    for (const char* const* name = kLicenses; *name; ++name)
        licenses.Append(String(*name));
    licenseList = new Z3DStringListObs(&license, licenses, false, rows.Labelled("ANSYS license:"));

    FXHorizontalFrame* jobRow = rows.Labelled("Job name: ");
    // The values are 0 for "none", 1 for "cdb name" and 2 for "specify"; the observer below lets a
    // name be typed only for 2.
    PanelRows::Radios(jobRow, setJobname, {"none", "cdb name", "specify"});
    new FXLabel(jobRow, UiLabel("jobname:"));
    jobnameField = new FXTextField(jobRow, 20);

    FXHorizontalFrame* memoryRow = rows.Labelled("Total memory:");
    new Z3DIntFieldObs(&totalMem, memoryRow, 8);
    new FXLabel(memoryRow, UiLabel("Database memory:"));
    new Z3DIntFieldObs(&dbMem, memoryRow, 8);
    new FXLabel(memoryRow, UiLabel("(0 lets ANSYS choose)"));

    FXHorizontalFrame* processRow = rows.Labelled("Number of processors:");
    new Z3DIntFieldObs(&numProcs, processRow, 4);
    new FXLabel(processRow, "    ");
    new Z3DCheckButtonObs(&useMpi, processRow, UiLabel("Use -dis:"));
    // The buttons are remembered because OnChange enables them with the "Use -dis:" switch.
    mpiChoices = PanelRows::Radios(processRow, mpiLib, {"no -mpi", "-mpi pcmpi", "-mpi intelmpi", "-mpi openmpi"});

    // The check box heads the row and the text it governs fills the rest of it.
    usercmdField = new FXTextField(rows.Checked(addUsercmd, "Add to command:"), 40, nullptr, 0,
                                   FXuint(TEXTFIELD_NORMAL) | LAYOUT_FILL_X);
    rows.Check(includePath, "Include full path in file names");
    rows.Check(deleteFiles, "Delete unnecessary analysis files");
    rows.Choices("Output results: ", outputFrequency, {"last substep", "every substep"});
    rows.Choices("Output results: ", outputNset, {"full model", "submodel", "template"});

    ShowStoredExecutable(executableField, executable);
    // The stored texts stand in the fields; the rules below clear those their
    // switches do not use.
    jobnameField->setText(FXString(storedJobname.CStr()));
    usercmdField->setText(FXString(storedUsercmd.CStr()));
    // The panel is an observer of both int and bool values, so the cast picks the base to
    // register. Registration comes after the texts are in place and before the values are set:
    // that way the Set calls below already apply the rules to the stored state.
    setJobname.AddObserver(static_cast<IntObserver*>(this), 0);
    useMpi.AddObserver(static_cast<BoolObserver*>(this), USE_MPI_ID);
    addUsercmd.AddObserver(static_cast<BoolObserver*>(this), ADD_USERCMD_ID);

    // From here on each Set updates the bound widgets. The last ones also run the panel's rules:
    // use_mpi stored as false disables the four -mpi buttons, and set_jobname stored as 1 empties
    // the job name and locks its field.
    license.Set(storedLicense);
    totalMem.Set(storedTotalMem);
    dbMem.Set(storedDbMem);
    numProcs.Set(storedProcs);
    includePath.Set(storedIncludePath);
    deleteFiles.Set(storedDeleteFiles);
    outputFrequency.Set(storedFrequency);
    outputNset.Set(storedNset);
    useMpi.Set(storedUseMpi);
    mpiLib.Set(storedMpiLib);
    setJobname.Set(storedSetJobname);
    addUsercmd.Set(storedAddUsercmd);
}

// The panel leaves its own values first, so that no change can reach a field that is gone. The
// widgets are then deleted while the members they point to still exist; the base class would
// delete them too late.
Z3DAnsysPanel::~Z3DAnsysPanel()
{
    setJobname.RemoveObserver(static_cast<IntObserver*>(this));
    useMpi.RemoveObserver(static_cast<BoolObserver*>(this));
    addUsercmd.RemoveObserver(static_cast<BoolObserver*>(this));
    DeleteChildren(this);
}

// Handles the job name mode, the one int value the panel observes. Leaving "specify" discards the
// typed name, and returning to it starts with an empty field.
void Z3DAnsysPanel::OnChange(int value, int)
{
    const bool specify = value == 2;
    if (!specify)
        jobnameField->setText("");
    jobnameField->setEditable(specify);
}

// Serves two switches, told apart by the id given at registration.
void Z3DAnsysPanel::OnChange(bool value, int id)
{
    if (id == USE_MPI_ID) {
        // The choice itself is not touched: with -mpi intelmpi selected, switching off leaves
        // mpiLib at 2, and Save still writes that number beside a use_mpi of "false".
        for (Z3DRadioButtonObs* choice : mpiChoices) {
            if (value)
                choice->enable();
            else
                choice->disable();
        }
        return;
    }
    // Switching off drops the typed text, so what Save writes for usercmd follows the switch.
    if (id == ADD_USERCMD_ID) {
        if (!value)
            usercmdField->setText("");
        usercmdField->setEditable(value);
    }
}

// Gathers values from three places: the observable members, the text fields, and the solver number
// that was merely carried along.
void Z3DAnsysPanel::Save()
{
    const PrefsSectionWriter write(kAnsys);
    write.Text("executable", executableField->getText());
    write.Text("license", license.value);
    write.Integer("solver", solver);
    write.Integer("total_mem", totalMem.value);
    write.Integer("db_mem", dbMem.value);
    // Corrects the count before storing it: an entry of 0 is written as 1 and the field then shows
    // 1.
    write.Processors("num_procs", numProcs);
    // The form of a switch is fixed per key: include_path is stored as "1" or "0", use_mpi as
    // "true" or "false". The constructor reads both with ReadBool.
    write.Digit("include_path", includePath.value);
    write.Digit("delete_files", deleteFiles.value);
    write.Integer("output_frequency", outputFrequency.value);
    write.Integer("output_nset", outputNset.value);
    write.Word("use_mpi", useMpi.value);
    write.Integer("mpi_lib", mpiLib.value);
    write.Integer("set_jobname", setJobname.value);
    // Empty unless the mode is "specify", because OnChange clears the field for the other modes.
    write.Text("jobname", jobnameField->getText());
    write.Word("add_usercmd", addUsercmd.value);
    write.Text("usercmd", usercmdField->getText());
}

long Z3DAnsysPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    BrowseExecutable(this, executableField, "exe", String("ansys exe"));
    // A nonzero result tells FOX that the message was handled.
    return 1;
}

FXDEFMAP(Z3DAbaqusPanel) Z3DAbaqusPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DAbaqusPanel::ID_BROWSE, Z3DAbaqusPanel::onCmdBrowse),
};
FXIMPLEMENT(Z3DAbaqusPanel, FXHorizontalFrame, Z3DAbaqusPanelMap, ARRAYNUMBER(Z3DAbaqusPanelMap))

Z3DAbaqusPanel::Z3DAbaqusPanel(FXComposite* parent)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    // Follows the same order as the ANSYS tab, but no setting here governs another, so the panel
    // observes nothing.
    const SettingsRegistry& settings = Settings();
    const String executable = settings.ReadString(kAbaqus, "executable", "");
    const int storedProcs = settings.ReadInt(kAbaqus, "num_procs", 1);
    const bool storedIncludePath = settings.ReadBool(kAbaqus, "include_path", false);
    const bool storedDeleteFiles = settings.ReadBool(kAbaqus, "delete_files", true);
    const bool storedAskDelete = settings.ReadBool(kAbaqus, "ask_delete", true);
    const int storedFrequency = settings.ReadInt(kAbaqus, "output_frequency", 0);
    const int storedNset = settings.ReadInt(kAbaqus, "output_nset", 0);
    const int storedVersion = settings.ReadInt(kAbaqus, "version", 0);

    PanelRows rows(this);
    executableField = rows.Executable("ABAQUS executable:", this, ID_BROWSE);
    new Z3DIntFieldObs(&numProcs, rows.Labelled("Number of processors:"), 4);
    rows.Check(includePath, "Include full path in file names");
    rows.Check(deleteFiles, "Delete unnecessary analysis files");
    rows.Check(askDelete, "Ask: 'Old job files exist. Overwrite? (y/n)' ");
    rows.Choices("Output results: ", outputFrequency, {"last frame", "every frame"});
    rows.Choices("Output results: ", outputNset, {"full model", "submodel", "template"});
    // Stored as the button's number: 0 for 2023 or older, 1 for 2024 or newer. An absent key
    // counts as the older release.
    rows.Choices("ABAQUS release: ", version, {"Version 2023 (or older)", "Version 2024 (or newer)"});

    ShowStoredExecutable(executableField, executable);
    // Comes after the rows are built, so that the bound widgets take over the stored values.
    numProcs.Set(storedProcs);
    includePath.Set(storedIncludePath);
    deleteFiles.Set(storedDeleteFiles);
    askDelete.Set(storedAskDelete);
    outputFrequency.Set(storedFrequency);
    outputNset.Set(storedNset);
    version.Set(storedVersion);
}

// The widgets are bound to the members by pointer and so have to be deleted before those are
// destroyed. There are no observers of its own to remove.
Z3DAbaqusPanel::~Z3DAbaqusPanel()
{
    DeleteChildren(this);
}

// Switches are all stored as digits in this section, and the path is taken from the field as
// typed, without checking that the file exists.
void Z3DAbaqusPanel::Save()
{
    const PrefsSectionWriter write(kAbaqus);
    write.Text("executable", executableField->getText());
    write.Processors("num_procs", numProcs);
    write.Digit("include_path", includePath.value);
    write.Digit("delete_files", deleteFiles.value);
    write.Digit("ask_delete", askDelete.value);
    write.Integer("output_frequency", outputFrequency.value);
    write.Integer("output_nset", outputNset.value);
    write.Integer("version", version.value);
}

long Z3DAbaqusPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    // The chooser is limited to batch files here, where the other two tabs look for an exe.
    BrowseExecutable(this, executableField, "bat", String(UiText("ABAQUS bat")));
    return 1;
}

FXDEFMAP(Z3DNastranPanel) Z3DNastranPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DNastranPanel::ID_BROWSE, Z3DNastranPanel::onCmdBrowse),
};
FXIMPLEMENT(Z3DNastranPanel, FXHorizontalFrame, Z3DNastranPanelMap, ARRAYNUMBER(Z3DNastranPanelMap))

Z3DNastranPanel::Z3DNastranPanel(FXComposite* parent)
    : FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    const SettingsRegistry& settings = Settings();
    // Only the exact word chooses MSC; anything else is taken as NX.
    const int storedVersion = settings.ReadString(kNastran, "version", "") == String("MSC") ? MSC : NX;
    // An empty fallback, so the field stays blank until a program is typed or browsed for.
    const String executable = settings.ReadString(kNastran, "executable", "");
    const bool storedIncludePath = settings.ReadBool(kNastran, "include_path", false);
    const bool storedDeleteFiles = settings.ReadBool(kNastran, "delete_files", true);
    const int storedNset = settings.ReadInt(kNastran, "output_nset", 0);
    const bool storedGeomcheckOff = settings.ReadBool(kNastran, "geomcheck_off", true);

    PanelRows rows(this);
    // The texts must stand in the order of the NX and MSC constants, because the position of the
    // pressed button is the number compared with MSC in Save.
    rows.Choices("NASTRAN Version:", version, {"NX", "MSC"});
    executableField = rows.Executable("NASTRAN executable:", this, ID_BROWSE);
    rows.Check(geomcheckOff, "Turn off GeomCheck");
    rows.Check(includePath, "Include full path in file names");
    rows.Check(deleteFiles, "Delete unnecessary analysis files");
    rows.Choices("Output results: ", outputNset, {"full model", "submodel", "template"});

    ShowStoredExecutable(executableField, executable);
    version.Set(storedVersion);
    includePath.Set(storedIncludePath);
    deleteFiles.Set(storedDeleteFiles);
    outputNset.Set(storedNset);
    geomcheckOff.Set(storedGeomcheckOff);
}

// As in the other solver tabs, the bound widgets go before the members they point to.
Z3DNastranPanel::~Z3DNastranPanel()
{
    DeleteChildren(this);
}

void Z3DNastranPanel::Save()
{
    const PrefsSectionWriter write(kNastran);
    // The version is stored as a word, matching the exact comparison in the constructor. A stored
    // "msc" is therefore read as NX, and accepting the dialog rewrites it as "NX".
    write.Text("version", String(version.value == MSC ? "MSC" : "NX"));
    write.Text("executable", executableField->getText());
    write.Digit("include_path", includePath.value);
    write.Digit("delete_files", deleteFiles.value);
    write.Integer("output_nset", outputNset.value);
    write.Digit("geomcheck_off", geomcheckOff.value);
}

long Z3DNastranPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    // The chosen path goes into the text field alone; the registry sees it when Save runs.
    BrowseExecutable(this, executableField, "exe", String("nastran exe"));
    return 1;
}
