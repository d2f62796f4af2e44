/*
 * Gets the wizard a pair of global and local models, either by having the core divide one mesh
 * file along the crop or by taking the names of two existing files. Both pages hand on their
 * result through the shared wizard state: the local file becomes the mesh file that is read as the
 * model, and the global file is kept beside it. Leaving a page does the work in OnNext, and
 * SuccessorIndex then picks the next page from what that left behind, so it is meaningful only
 * afterwards.
 */
#include "gui/dialogs/modelfiles/GlobLocPanels.h"

#include "base/ExceptBase.h"
#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/modelfiles/CropModelDisp.h"
#include "gui/dialogs/modelfiles/CropPanel.h"
#include "gui/dialogs/modelfiles/MeshInState.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

String InDirectory(const String& directory, const String& name)
{
    return String::FormatUnbounded("%s%c%s", directory.CStr(), String::PathSeparator, name.CStr());
}

/// The core's message of an error, as the error box of the commands shows it.
String CoreMessage(const ZTools::ExceptBase& error)
{
    return ZCore::ErrorMessageTable::Instance().Describe(error.code, error.detail);
}

} // namespace

// Derives the three names from the model's own: "wing.inp" gives "wing_GLOBAL.inp",
// "wing_LOCAL.inp" and "wing_RETAINED_ELEMS.txt". The two models keep the extension, while the
// element list is a text file in every case.
DivisionFileNames::DivisionFileNames(const String& modelFile)
{
    const String base = modelFile.PathBaseName();
    const String extension = modelFile.PathExtension();
    global = String::FormatUnbounded("%s_GLOBAL.%s", base.CStr(), extension.CStr());
    local = String::FormatUnbounded("%s_LOCAL.%s", base.CStr(), extension.CStr());
    retained = String::FormatUnbounded("%s_RETAINED_ELEMS.txt", base.CStr());
}

// ---------------------------------------------------------------- globloc

FXDEFMAP(GlobLocPanel) GlobLocPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GlobLocPanel::ID_SELECT_DIRECTORY, GlobLocPanel::onCmdSelectDirectory),
};
FXIMPLEMENT(GlobLocPanel, Z3DWizardPanel, GlobLocPanelMap, ARRAYNUMBER(GlobLocPanelMap))

GlobLocPanel::GlobLocPanel(FXComposite* parent, MeshInState* wizard, Zorva3DObjectBase* application,
                           CropPanel* cropPanel)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard), application(application),
      cropPanel(cropPanel)
{
    FXGroupBox* group = MakeTitledGroup(this, "Save the Global and Submodels");
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Directory:"), nullptr, LAYOUT_CENTER_Y);
    new FXButton(row, UiLabel("Set Directory"), nullptr, this, ID_SELECT_DIRECTORY);
    new Z3DStringFieldObs(&dirName, column, 60, nullptr, 0, LAYOUT_FILL_X);
    auto* grid = new FXMatrix(column, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    const std::pair<const char*, ZTools::ObsValue<String>*> rows[] = {
        {"Global File:", &globalFileName}, {"Local File:", &localFileName}, {"Retained File:", &retainedFileName}};
    for (const auto& [label, value] : rows) {
        new FXLabel(grid, UiLabel(label), nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_CENTER_Y);
        new Z3DStringFieldObs(value, grid, 40, nullptr, 0, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_COLUMN);
    }
}

GlobLocPanel::~GlobLocPanel()
{
    // The fields are bound to this panel's values, so they are deleted here, before the members
    // go.
    DeleteChildren(this);
}

// Prepares the page for a division of the full model, also when the user comes back after one has
// been done.
void GlobLocPanel::OnEnter()
{
    // A finished division has left the local file as the mesh file. Without this step a second
    // pass would divide the submodel again, with names such as "wing_LOCAL_LOCAL.inp". The
    // original name is empty until the first division succeeds.
    if (!wizard->origMeshFile.IsEmpty()) {
        wizard->meshFile = wizard->origMeshFile;
        wizard->extraFiles = wizard->savedExtraFiles;
        // Divide gives the model away, so a copy is made and the pristine one stays available for
        // further passes.
        if (wizard->pristineModel)
            wizard->model = std::make_unique<ZTools::FemModel>(*wizard->pristineModel);
    }
    const DivisionFileNames names(wizard->meshFile);
    globalFileName.Set(names.global);
    localFileName.Set(names.local);
    retainedFileName.Set(names.retained);
    // The working directory counts only if it was set and there is a core to ask; otherwise the
    // files go beside the mesh file. This runs on each entry and replaces a directory chosen
    // earlier.
    const bool workDirectory = application && application->workDirSet && application->core;
    dirName.Set(workDirectory ? application->core->workingDirectory : wizard->meshFile.PathDirectory());
}

bool GlobLocPanel::IsComplete()
{
    // Only empty entries are caught here; a path that cannot be written shows up in Divide.
    return dirName.value.Length() > 0 && globalFileName.value.Length() > 0 && localFileName.value.Length() > 0
           && retainedFileName.value.Length() > 0;
}

// Writes the retained elements to a file, then lets the core produce the global and local files
// from it. Errors derived from the two caught types are shown to the user and become false, so the
// caller need not report them again.
bool GlobLocPanel::Divide(const String& retainedPath, const String& globalPath, const String& localPath)
{
    try {
        {
            // The inner block closes the file before the core is given its path. The explicit
            // flush brings out write errors, such as a full disk, that the stream's destructor
            // would swallow.
            std::ofstream out(retainedPath.CStr());
            if (!out || !wizard->cropModel->WriteElemFile(out) || !out.flush())
                throw ZCore::BadFilename(retainedPath);
        }
        if (application)
            application->StartSessionLog(wizard->meshFile);
        bool hasMaterials = false, hasGroups = false;
        List<int> materials;
        List<String> groups;
        cropPanel->GetSelections(hasMaterials, materials, hasGroups, groups);
        // This is checked only after the element file is out, so that file remains on disk even if
        // the division cannot start.
        if (!application || !application->core)
            throw ZCore::ExceptionBase(144, String());
        const List<List<double>> ranges{{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
        // The model is handed over to the core here; wizard->model must not be relied on after
        // this call, whether it returns or throws.
        application->core->Submodeler(List<ZCore::Z3DCore::SubmodelerFlags>(), wizard->meshType.value,
                                      wizard->meshFile, retainedPath, localPath, globalPath, wizard->extraFiles,
                                      groups, ranges, nullptr, std::move(wizard->model));
        return true;
    } catch (const ZTools::ExceptBase& error) {
        // With an application the error goes through its own reporting; without one the panel
        // shows a box itself.
        if (application)
            application->ReportError(CoreMessage(error));
        else
            ShowErrorBox(this, String(UiText("File Read Error")), CoreMessage(error));
    } catch (const std::exception& error) {
        ShowErrorBox(this, String(UiText("File Read Error")), String(error.what()));
    }
    return false;
}

// Divides the model, then switches the wizard over to the local file and reads that.
void GlobLocPanel::OnNext()
{
    const String retainedPath = InDirectory(dirName.value, retainedFileName.value);
    const String globalPath = InDirectory(dirName.value, globalFileName.value);
    const String localPath = InDirectory(dirName.value, localFileName.value);
    if (!Divide(retainedPath, globalPath, localPath)) {
        // The model may already have been given away, so it is dropped altogether. The flag makes
        // SuccessorIndex lead to the end.
        wizard->model.reset();
        wizard->readFailed = 1;
        wizard->Cancel();
        return;
    }
    // The full model's file and extra files must be saved before the lines below overwrite them;
    // OnEnter restores them from here.
    wizard->origMeshFile = wizard->meshFile;
    wizard->savedExtraFiles = wizard->extraFiles;
    wizard->meshFile = localPath;
    wizard->globalFile = globalPath;
    wizard->extraFiles.Clear();
    // ReadModel is passed no path, so the mesh file has to name the local file by now.
    wizard->ReadModel(this, true);
}

int GlobLocPanel::SuccessorIndex()
{
    // A failure is tested first, since the node list says nothing useful about a model that was
    // not read.
    if (wizard->readFailed == 1)
        return TO_END;
    return wizard->bcNodes.Count() > 0 ? TO_SURF : TO_UNITS;
}

void GlobLocPanel::SelectDirectory()
{
    String directory = dirName.value;
    // The current directory is passed in as the starting value, and the field changes only if the
    // dialog is confirmed.
    if (AskDirectory(this, directory, String(UiText("Select a Directory"))))
        dirName.Set(directory);
}

long GlobLocPanel::onCmdSelectDirectory(FXObject*, FXSelector, void*)
{
    SelectDirectory();
    return 1;
}

// ---------------------------------------------------------------- getglobloc

FXDEFMAP(GetGlobLocPanel) GetGlobLocPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, GetGlobLocPanel::ID_BROWSE_GLOBAL, GetGlobLocPanel::ID_BROWSE_LOCAL,
               GetGlobLocPanel::onCmdBrowse),
};
FXIMPLEMENT(GetGlobLocPanel, Z3DWizardPanel, GetGlobLocPanelMap, ARRAYNUMBER(GetGlobLocPanelMap))

GetGlobLocPanel::GetGlobLocPanel(FXComposite* parent, MeshInState* wizard, std::uint32_t solverSet)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    MakeSolverTypeGroup(column, &wizard->meshType, solverSet);
    FXGroupBox* group = MakeTitledGroup(column, "Mesh File Names");
    auto* grid = new FXMatrix(group, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(grid, UiLabel("Global File:"), nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_CENTER_Y);
    // Both name fields write straight into the wizard's values, so the names do not depend on this
    // panel's lifetime.
    new Z3DStringFieldObs(&wizard->globalName, grid, 50, nullptr, 0, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_COLUMN);
    new FXButton(grid, UiLabel("Browse"), nullptr, this, ID_BROWSE_GLOBAL);
    new FXLabel(grid, UiLabel("Local File:"), nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_CENTER_Y);
    new Z3DStringFieldObs(&wizard->localName, grid, 50, nullptr, 0, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_COLUMN);
    new FXButton(grid, UiLabel("Browse"), nullptr, this, ID_BROWSE_LOCAL);
    // Set after the solver group is built, so the page opens with type 4 whatever the wizard held
    // before.
    wizard->meshType.Set(4);
    lastDir = String();
}

GetGlobLocPanel::~GetGlobLocPanel()
{
    DeleteChildren(this);
}

bool GetGlobLocPanel::IsComplete()
{
    return wizard->globalName.value.Length() > 0 && wizard->localName.value.Length() > 0;
}

// Lets the user pick one of the two files and stores its path, unless it is the same as the other
// one.
void GetGlobLocPanel::Browse(bool global)
{
    const String title(UiText(global ? "Select the Global Mesh File" : "Select the Local Mesh File"));
    const int code = wizard->meshType.value;
    // Type 2 has a pattern set of its own here; the other types use the one belonging to their
    // code.
    const String& patterns = wizard->patternTexts[code == 2 ? MeshCommonMixIn::ANSYS_DECK_PATTERNS
                                                            : MeshCommonMixIn::PatternIndexOf(code)];
    ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    // The last directory used on this page is placed in the shared setting for the duration of the
    // dialog, and a previous non-empty setting is put back at the end.
    const String keptDirectory = settings.ReadString("SETTINGS", "directory", "");
    if (!lastDir.IsEmpty())
        settings.WriteString("SETTINGS", "directory", lastDir.CStr());
    std::ifstream stream;
    String path;
    if (AskOpenFileDialog(this, patterns, stream, path, title, String())) {
        const ZTools::ObsValue<String>& other = global ? wizard->localName : wizard->globalName;
        if (path == other.value) {
            ShowErrorBox(this, String(UiText("Model Name Error")),
                         String::FormatUnbounded(UiText("Local and global file names identical: (%s)"),
                                                 path.CStr()));
        } else {
            (global ? wizard->globalName : wizard->localName).Set(path);
            lastDir = path.PathDirectory();
        }
        // Only the path is wanted; the models are read later, in OnNext.
        stream.close();
        // The extension is lowered before the comparison, so "part.CDB" passes as well.
        if (code == 2 && path.PathExtension().Lower() != "cdb")
            ShowErrorBox(this, String(UiText("Model Name Error")),
                         String(UiText("Local and global ANSYS files must be .cdb files")));
    }
    if (!keptDirectory.IsEmpty())
        settings.WriteString("SETTINGS", "directory", keptDirectory.CStr());
}

long GetGlobLocPanel::onCmdBrowse(FXObject*, FXSelector selector, void*)
{
    // One handler serves both buttons through an id range, and the id tells which name is meant.
    Browse(FXSELID(selector) == ID_BROWSE_GLOBAL);
    return 1;
}

void GetGlobLocPanel::OnNext()
{
    // With extra files to come, the names are only recorded and nothing is read yet;
    // SuccessorIndex leads to the page for those files.
    if (wizard->hasExtraFiles.value) {
        wizard->meshFile = wizard->localName.value;
        wizard->globalFile = wizard->globalName.value;
        return;
    }
    // A file is read only if its name differs from the one on record, so going back and forth
    // without a change does not load it again.
    if (wizard->localName.value != wizard->meshFile) {
        wizard->meshFile = wizard->localName.value;
        wizard->ReadModel(this, true);
        // Without a local model the global one is not attempted.
        if (wizard->readFailed == 1)
            return;
    }
    if (wizard->globalName.value != wizard->globalFile) {
        wizard->globalFile = wizard->globalName.value;
        wizard->ReadGlobalModel(this);
    }
}

int GetGlobLocPanel::SuccessorIndex()
{
    if (wizard->readFailed == 1)
        return TO_END;
    // Must come before the node test: on this path OnNext has read no model, so the boundary nodes
    // do not yet describe the chosen file.
    if (wizard->hasExtraFiles.value)
        return TO_EXTRA;
    return wizard->bcNodes.Count() > 0 ? TO_SURF : TO_UNITS;
}
