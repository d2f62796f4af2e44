// The import wizard's deck preparation and reads: the extension check of the
// chosen file, the conversions some solvers need before their deck can be
// read, and the read with its sanity checks of the model.
#include "gui/dialogs/modelfiles/MeshInWizard.h"

#include "base/ExceptBase.h"
#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "femodel/Set.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "solvers/ansys/AnsysInputConversion.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/SierraWrapper.h"

#include <cstdio>
#include <fstream>

using namespace FX;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

namespace {

/// The Sierra wrapper with its directory-bound command run opened up for the
/// aprepro pre-processing, which is no solver run.
class AprepproRunner : public ZCore::SierraWrapper {
public:
    using CodeWrapper::RunProgramInDir;
};

String ReadSetting(const char* section, const char* key, const char* defaultValue)
{
    return ZTools::SettingsRegistry::Instance().ReadString(section, key, defaultValue);
}

bool ReadBoolSetting(const char* section, const char* key)
{
    return ZTools::SettingsRegistry::Instance().ReadBool(section, key, false);
}

/// The caption and text of the extension warning of a solver, or none.
bool ExtensionWarning(int solverCode, const String& extension, const char*& caption, const char*& text)
{
    // The extension must come in lower case. Caption and text are set only when the result is
    // true; solver codes without a case, such as 16 and 32, are accepted with any extension.
    switch (solverCode) {
    case 2:
        if (extension == "cdb" || extension == "dat" || extension == "db")
            return false;
        caption = "Expecting ANSYS .cdb file";
        text = "Expecting ANSYS .cdb file %s";
        return true;
    case 4:
        if (extension == "inp")
            return false;
        caption = "Expecting ABAQUS .inp file";
        text = "Expecting ABAQUS .inp file %s";
        return true;
    case 8:
        if (extension == "bdf" || extension == "nas" || extension == "dat")
            return false;
        caption = "Expecting NASTRAN file";
        text = "Expecting NASTRAN .bdf, .nas, or .dat file %s";
        return true;
    default:
        return false;
    }
}

/// The directory, separator, base name and the new extension of a path.
String WithExtension(const String& path, const char* extension)
{
    return String::FormatUnbounded("%s%c%s.%s", path.PathDirectory().CStr(), String::PathSeparator,
                                   path.PathBaseName().CStr(), extension);
}

/// The model's mesh-check verdict ("yes", "maybe"), empty when it has none.
String CheckVerdict(const FemModel& model)
{
    if (!model.attrs.Has("status_check_fail"))
        return String();
    try {
        return model.attrs.GetString("status_check_fail");
    } catch (const ZTools::ExceptBase&) {
        return String();
    }
}

/// Whether some element's solid section names a material the model defines.
bool HasUsedMaterial(const FemModel& model)
{
    ZTools::Dict<int, int> used;
    model.SolidMaterialIds(used);
    for (auto entry : used)
        if (model.materials.Contains(entry.key))
            return true;
    return false;
}

// Compares without regard to case. A set of such a name stands for the whole model and so, in
// ReadModel's scan, is no sign of a surface to select.
bool IsWholeModelSetName(const String& name)
{
    const String upper = name.Upper();
    return upper == "ALL_NODES" || upper == "NALL" || upper == "ALL";
}

} // namespace

// Lets the user overrule an unexpected extension with OK. Any other answer keeps the page and
// empties meshFile, so that PrepareDeck takes the next choice as new even if it is the same file.
bool MeshFilePanel::CanAccept()
{
    const String chosen = browser->FilePath();
    const String extension = chosen.PathExtension().Lower();
    const char* caption = nullptr;
    const char* text = nullptr;
    if (!ExtensionWarning(wizard->meshType.value, extension, caption, text))
        return true;
    const String argument = String::FormatUnbounded("%s %s", extension.CStr(), UiText("file selected"));
    const String message = String::FormatUnbounded(UiText(text), argument.CStr());
    if (Z3DMessages::Warning(this, MBOX_OK_CANCEL, UiText(caption), "%s", message.CStr()) == MBOX_CLICKED_OK)
        return true;
    wizard->meshFile = String();
    return false;
}

// Settles which file the read will open and leaves its name in meshFile: a converted deck for
// ANSYS db and dat files, the aprepro output for Sierra if enabled, else the chosen file. False
// means that no conversion command could be built; a conversion that fails later still returns
// true.
bool MeshFilePanel::PrepareDeck(const String& chosen)
{
    const int code = wizard->meshType.value;
    // A converted part.db leaves part.cdb in meshFile, so choosing part.db again converts it
    // again, while an unchanged cdb skips this block.
    if (code == 2 && chosen != wizard->meshFile) {
        const String extension = chosen.PathExtension().Lower();
        const String program = ReadSetting("z3d_ansys", "executable", "ansys192");
        const String product = ReadSetting("z3d_ansys", "license", "ansys");
        if (extension == "db" || extension == "dat") {
            const bool database = extension == "db";
            String command;
            if (database)
                ZTools::AnsysDbToCdb(chosen, program, product, command);
            else
                ZTools::AnsysPrepareWbDat(chosen, program, command);
            if (command.IsEmpty())
                return false;
            std::printf("%s\n", UiText(database ? "run ANSYS to convert the db file to cdb"
                                                : "run ANSYS to convert the WB dat file to cdb"));
            std::fflush(stdout);
            // Emptied before the run, so that a failure cannot leave the name of an earlier deck
            // to be read.
            wizard->meshFile = String();
            const std::unique_ptr<ZCore::CodeWrapper> ansys = ZCore::CodeWrapper::Create(2);
            bool ran = false;
            try {
                ran = ansys && ansys->RunSolver(command, String(), chosen, false, false, String(), false, false);
            } catch (const ZTools::ExceptBase&) {
                ran = false;
            }
            // A failed run leaves no deck name: the read reports it.
            if (!ran)
                return true;
            wizard->meshFile = WithExtension(chosen, "cdb");
            if (!database) {
                List<String> loadSteps;
                ZTools::AnsysAppendLoadStepInputs(wizard->meshFile, loadSteps);
                wizard->extraFiles.Clear();
            }
        } else {
            wizard->meshFile = chosen;
        }
        return true;
    }
    if (code == 16 && chosen != wizard->meshFile && ReadBoolSetting("z3d_sierra", "run_aprepro")) {
        const String aprepro = ReadSetting("z3d_sierra", "aprepro", "aprepro");
        // For plate.i the output is plate.a.i in the same directory, a name apart from the chosen
        // deck's.
        const String output = String::FormatUnbounded("%s.a.%s", chosen.PathWithoutExtension().CStr(),
                                                      chosen.PathExtension().CStr());
        // The paths go to the program as whole arguments, so that no blank
        // or quote in a name can cut them; no shell ever sees them.
        AprepproRunner runner;
        try {
            runner.RunProgramInDir(aprepro, aprepro, List<String>{chosen, output}, String());
        } catch (const ZTools::ExceptBase&) {
            // The read of the missing output tells the user.
        }
        wizard->meshFile = output;
        return true;
    }
    // Decks that reach this point are read as they are: those of the other solvers, Sierra's
    // without aprepro, and a choice that has not changed.
    if (code != 2 || chosen != wizard->meshFile)
        wizard->meshFile = chosen;
    return true;
}

void MeshFilePanel::OnNext()
{
    const String chosen = browser->FilePath();
    if (!PrepareDeck(chosen)) {
        // Nothing can be read: going on would finish an import without a model.
        ShowErrorBox(this, String(UiText("File Read Error")),
                     String::FormatUnbounded(UiText("Error reading file (%s)"), chosen.CStr()));
        wizard->FailRead();
        return;
    }
    // The extra page has to collect the load files first, since one call of TranslateDeck takes
    // them with the deck; it then calls ReadModel itself.
    if (wizard->meshType.value == 2 && wizard->hasExtraFiles.value)
        return;
    // Only a complete import needs the scan here: one to be divided goes on to the crop page
    // whatever bcNodes holds.
    wizard->ReadModel(this, wizard->importType.value == 0);
}

// Drops the model and sets the flag before cancelling, so that code run by Cancel already finds
// the failed state: SuccessorIndex tests readFailed, and GetResult would hand over a null model.
void MeshInWizard::FailRead()
{
    model.reset();
    readFailed = 1;
    Cancel();
}

void MeshInWizard::ReadModel(Z3DWizardPanel* page, bool scan)
{
    const std::unique_ptr<ZCore::CodeWrapper> wrapper = ZCore::CodeWrapper::Create(meshType.value);
    // A Tarmek deck (32) gets an unopened stream, as does an empty name; the wrapper is also given
    // the path. Binary mode keeps line ends and offsets as they are in the file.
    std::ifstream in;
    if (meshType.value != 32 && !meshFile.IsEmpty())
        in.open(meshFile.CStr(), std::ios::binary);
    // Import type 0 gives 0. Type 1 gives 1 while globalFile is empty, for the model still to be
    // divided, and 3 once it is named; type 2 gives 3.
    int readKind = 1;
    if (importType.value == 0)
        readKind = 0;
    else if (importType.value == 2 || !globalFile.IsEmpty())
        readKind = 3;
    // The options stay 0, for no checks, unless the item that MeshFilePanel registers is there
    // with an integer type.
    int checkOptions = 0;
    if (const Item* item = items.Find(String("check_mesh_opts")))
        if (item->type == TYPE_INT || item->type == TYPE_OBS_INT)
            checkOptions = GetInt(String("check_mesh_opts"));

    const String readError = String::FormatUnbounded(UiText("Error reading file (%s)"), meshFile.CStr());
    try {
        model = wrapper ? wrapper->TranslateDeck(meshFile, in, &extraFiles, readKind, checkOptions) : nullptr;
    } catch (...) {
        // Removes the model of an earlier read too, so that null is the one sign of failure tested
        // below.
        model.reset();
    }
    if (!model) {
        ShowErrorBox(page, String(UiText("File Read Error")), readError);
        FailRead();
        return;
    }
    const String modelError(UiText("Model Error"));
    if (!model->AllElemNodesExist()) {
        ShowWarningBox(page, modelError, String(UiText("Elements use unknown nodes.")));
        model->RemoveElemsWithMissingNodes();
        return;
    }
    if (!HasUsedMaterial(*model)) {
        ShowWarningBox(page, modelError, String(UiText("No material data found.")));
        FailRead();
        return;
    }
    if (!model->MaterialsComplete()) {
        ShowWarningBox(page, modelError, String(UiText("Missing elastic modulus and/or Poisson ratio")));
        FailRead();
        return;
    }
    // Asked only when the densities differ but the elastic properties do not. Anything but Yes
    // counts as a failed read.
    if (model->HasMultipleDensities() && !model->HasMultipleElasticProps()
        && Z3DMessages::Question(page, MBOX_YES_NO, UiText("Different densities in materials"), "%s",
                                  UiText("Continue with multiple materials?"))
               != MBOX_CLICKED_YES) {
        FailRead();
        return;
    }
    // A verdict of "yes" stops the import and "maybe" only informs; an empty one passes silently.
    if (checkOptions != 0) {
        const String verdict = CheckVerdict(*model);
        if (verdict == "yes") {
            ShowErrorBox(page, String(UiText("FE Input Check Failure")),
                         String(UiText("FE input failure; see terminal window and/or z3d_warn_err.txt file")));
            FailRead();
            return;
        }
        if (verdict == "maybe")
            ShowInfoBox(page, String(UiText("FE Input Check")),
                        String(UiText("FE input potential errors; see terminal window or z3d_warn_err.txt file.")));
    }
    if (!scan)
        return;
    // From here bcNodes decides the next page: a non-zero count leads to the surface selection,
    // none to the units. It is cleared once, since both collectors add to it.
    bcNodes.Clear();
    model->CollectBcNodes(bcNodes);
    model->CollectRefSetNodes(bcNodes);
    if (bcNodes.Count() > 0)
        return;
    if (model->surfaces.Count() > 0) {
        // No boundary-condition node was collected, but the model has surfaces to select. The
        // entry 0 to 0 makes the count 1, so that the surface page is shown.
        bcNodes.Set(0, 0);
        return;
    }
    // A model whose only sets are such as "Nall" leaves bcNodes empty and skips the surface page;
    // the first set of another name is enough to show it.
    for (auto entry : model->nodeSets) {
        if (!IsWholeModelSetName(entry.value.name)) {
            bcNodes.Set(0, 0);
            return;
        }
    }
}

// Unlike ReadModel it shows no message and leaves readFailed alone; a null globalModel is the sign
// of failure.
void MeshInWizard::ReadGlobalModel(Z3DWizardPanel*)
{
    const std::unique_ptr<ZCore::CodeWrapper> wrapper = ZCore::CodeWrapper::Create(meshType.value);
    std::ifstream in;
    if (meshType.value != 32 && !globalFile.IsEmpty())
        in.open(globalFile.CStr(), std::ios::binary);
    // Cleared first, so that a failed read leaves no model, stamp or function of an earlier global
    // deck.
    globalModel.reset();
    globalStamp.reset();
    globalToWholeDeck = nullptr;
    if (!wrapper)
        return;
    try {
        // Stamped before the read: a deck changed while it is read is read
        // again by a merged save.
        globalStamp = ZTools::Platform::StampOfFile(globalFile);
        globalModel = wrapper->TranslateGlobalDeck(globalFile, in, &extraFiles, globalToWholeDeck);
    } catch (...) {
        // No global model: the import command reports it when it opens the model.
        globalModel.reset();
        globalToWholeDeck = nullptr;
    }
}
