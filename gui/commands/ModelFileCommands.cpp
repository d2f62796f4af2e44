#include "gui/commands/ModelFileCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/Platform.h"
#include "core/Z3DCore.h"
#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "gui/commands/CoreCall.h"
#include "gui/commands/EnableRules.h"
#include "gui/commands/ModelDatabaseHeader.h"
#include "gui/dialogs/modelfiles/MeshInWizard.h"
#include "gui/dialogs/modelfiles/MeshOutWizard.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/IntList.h"
#include "records/Units.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

using ZTools::List;
using ZTools::String;

namespace {

/// Which the user is asked to look for, and what is said when they do not find it.
struct MissingFile {
    const char* caption;
    const char* text;
    const char* typeName;
    const char* declineLabel;
};

const MissingFile kOriginalModel = {"Missing uncracked mesh",
                                    "Without original uncracked mesh, crack growth is not possible", "Mesh",
                                    "No Uncracked Mesh Available"};
const MissingFile kCrackedMesh = {"Missing cracked mesh", "Without cracked mesh file, this model cannot be opened",
                                  "Mesh", "No Cracked Mesh Available"};
const MissingFile kResults = {"Missing response file", "Without response file, crack growth is not possible",
                              "Results", "No Results Available"};
const MissingFile kGlobalModel = {"Missing global mesh",
                                  "Without original global model, further analysis is not possible", "Mesh",
                                  "No Global Mesh Available"};
const MissingFile kExtraLoadFile = {"Missing extra load step file", "", "Loadstep", ""};

bool Readable(const String& path)
{
    std::ifstream in(path.CStr());
    return in.is_open();
}

/// Settles one named file: taken where it is named, else beside the search
/// directory (which then moves there), else where the user locates it. A file
/// the user does not locate becomes an empty name, with a note of what is lost.
void LocateModelFile(Zorva3DObjectBase& application, String& name, String& searchDir, const MissingFile& missing,
                     bool& found)
{
    if (name.IsEmpty())
        return;
    if (Readable(name)) {
        found = true;
        return;
    }
    const String fileName = name.PathFileName();
    const String beside = searchDir + "/" + fileName;
    if (Readable(beside)) {
        found = true;
        name = beside;
        searchDir = beside.PathDirectory();
        return;
    }

    const String title = String::FormatUnbounded(UiText("Locate the file %s"), fileName.CStr());
    const String declineLabel = missing.declineLabel[0] ? String(UiText(missing.declineLabel)) : String();
    std::ifstream stream;
    String chosen = searchDir + "/";
    bool opened = false;
    const String extension = fileName.PathExtension();
    if (!extension.IsEmpty())
        opened = AskOpenFile(application.mainWindow, extension.Lower(), String(UiText(missing.typeName)), stream,
                             chosen, title, declineLabel);
    else
        opened = AskOpenFile(application.mainWindow, application.ModelFilePatterns(),
                             application.ModelFileTypeNames(), stream, chosen, title, declineLabel);
    if (opened) {
        found = true;
        name = chosen;
        searchDir = chosen.PathDirectory();
        return;
    }
    name = String();
    found = false;
    ShowInfoBox(application.mainWindow, String(UiText(missing.caption)),
                missing.text[0] ? String(UiText(missing.text)) : String());
}

const char* SolverTypeName(const String& extension)
{
    if (extension == "inp")
        return "ABAQUS";
    if (extension == "cdb")
        return "ANSYS";
    if (extension == "bdf")
        return "NASTRAN";
    return "Unknown";
}

/// Asks whether an old database without a global model name is a submodel,
/// and for its global model when it is; empty when not.
String AskForGlobalModel(Zorva3DObjectBase& application, const String& origModelName)
{
    if (Z3DMessages::Question(application.mainWindow, FX::MBOX_YES_NO, UiText("Global Model?"), "%s",
                                   UiText("Is this a submodel with an associated global model?")) !=
        FX::MBOX_CLICKED_YES)
        return String();
    const String extension = origModelName.PathExtension().Lower();
    std::ifstream stream;
    String chosen;
    if (!AskOpenFile(application.mainWindow, extension, String(SolverTypeName(extension)), stream, chosen,
                     String(UiText("Select the global model file"))))
        return String();
    return chosen;
}

} // namespace

bool OpenModelDatabase(Zorva3DObjectBase& application, const String& path)
{
    ZTools::ModelDatabaseHeader header;
    {
        std::ifstream in(path.CStr());
        if (!in || !ZTools::ReadModelDatabaseHeader(in, path, header)) {
            ShowCoreError(application, 0, String(UiText("Empty zdb file")));
            return false;
        }
    }

    // Chain A: the uncracked model, the cracked mesh and the results; chain B:
    // the global model and the extra load files. Each chain looks for its next
    // file where its last one was located.
    String searchA = path.PathDirectory();
    String searchB = searchA;
    bool result = false;
    LocateModelFile(application, header.origModelName, searchA, kOriginalModel, result);

    const String suffix = ZTools::CutFullMeshSuffix(header.meshFile);
    if (!suffix.IsEmpty()) {
        ZTools::Logger& log = ZTools::Logger::Instance();
        log.Warning(UiText("MESH_FILE in zdb refers to %s;"), suffix.CStr());
        log.Warning("%s", UiText("Checking for correct file"));
    }
    LocateModelFile(application, header.meshFile, searchA, kCrackedMesh, result);
    if (!result)
        return false;
    LocateModelFile(application, header.resultsFile, searchA, kResults, result);

    if (!header.globalFile.IsEmpty()) {
        bool globalFound = false;
        LocateModelFile(application, header.globalFile, searchB, kGlobalModel, globalFound);
    } else if (!header.versionMissing && header.version < 7.0) {
        // A database without a version line is of the newer form, which
        // always names its global model.
        header.globalFile = AskForGlobalModel(application, header.origModelName);
    }
    for (String& extra : header.extraFiles)
        LocateModelFile(application, extra, searchB, kExtraLoadFile, result);

    result = true;
    application.StartSessionLog(path);
    Z3DMainWindow* main = application.mainWindow;
    if (main)
        main->PushStatus(String::FormatUnbounded(UiText("Reading File (%s) ..."), path.PathFileName().CStr()));
    ZCore::Z3DCore& core = *application.core;
    try {
        core.OpenZdbModel(path, header.origModelName, header.extraFiles, header.meshFile, header.resultsFile,
                          header.globalFile);
    } catch (const ZTools::ExceptBase& error) {
        // A database the core refuses (one without the node map its global
        // model needs among them) leaves the model open before as it was.
        ShowCoreError(application, error.code, error.detail);
        result = false;
    }
    if (main)
        main->PopStatus();
    core.stateFlags &= ~ZCore::Z3DCore::AutoGrowthRun;
    return result;
}

namespace {

/// The solver code of a prog_defs/fe_input word; 0 for any other text.
int SolverCodeOf(const String& word)
{
    static const struct {
        const char* word;
        int code;
    } kSolvers[] = {{"ANSYS", 2}, {"ABAQUS", 4}, {"NASTRAN", 8}, {"SIERRA", 16}, {"TARMEK", 32}};
    for (const auto& solver : kSolvers)
        if (word == solver.word)
            return solver.code;
    return 0;
}

String GlobalModelFile(const ZCore::Z3DCore& core)
{
    return core.analysisMeta ? core.analysisMeta->globalFile : String();
}

} // namespace

bool ShouldSetWorkingDirectory(Zorva3DObjectBase& application, const String& directory)
{
    if (!application.workDirSet)
        return true;
    const String& current = application.core->workingDirectory;
    if (current == directory)
        return false;
    if (current == directory + "/" || current == directory + "\\")
        return true;
    const String text = String::FormatUnbounded(
        UiText("The current working directory is:\n\n%s\n\nWould you like to change it to:\n\n%s"),
        current.CStr(), directory.CStr());
    return Z3DMessages::Question(application.mainWindow, FX::MBOX_YES_NO, UiText("Working Directory"), "%s",
                                      text.CStr()) == FX::MBOX_CLICKED_YES;
}

void RefreshAfterModelLoad(Zorva3DObjectBase& application, const String& path)
{
    application.modelName = path.PathBaseName();
    ZCore::Z3DCore& core = *application.core;
    if (!core.growthData)
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    application.RebuildDisplayResetView();
    Z3DMainWindow* main = application.mainWindow;
    const bool perspective =
        main && main->viewPanel ? main->viewPanel->GetViewState().current.perspective : true;
    application.SaveCrackView(perspective);
    application.UpdateTitle();
}

void ShowFileOpenError(Zorva3DObjectBase& application, const String& path)
{
    ShowInfoBox(application.mainWindow, String(UiText("File Open Error")),
                String::FormatUnbounded(UiText("Error opening file (%s)"), path.CStr()));
}

bool ModelFileCommand::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdOpenFile::Execute()
{
    Zorva3DObjectBase& app = *application;
    String path;
    {
        std::ifstream stream;
        if (!AskOpenFile(app.mainWindow, String("zdb"), String("ZORVA3D"), stream, path,
                         String(UiText("Restart file"))))
            return nullptr;
    }
    const String directory = path.PathDirectory();
    if (ShouldSetWorkingDirectory(app, directory)) {
        app.StartSessionLog(path);
        app.SetWorkingDirectory(directory);
    }
    app.StartPythonRerun(path);
    // The closed dialog goes away and the window repaints before the long read.
    if (app.mainWindow)
        app.mainWindow->getApp()->runWhileEvents();
    if (OpenModelDatabase(app, path))
        RefreshAfterModelLoad(app, path);
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdImportFile::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    Z3DMainWindow* main = app.mainWindow;
    const Z3DView::ViewState viewState =
        main && main->viewPanel ? main->viewPanel->GetViewState() : Z3DView::ViewState();
    MeshInWizard wizard(main, viewState, &app);

    MeshInRecord defaults;
    ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    // Another word presets no solver: the wizard then starts on its own first choice.
    if (const int code = SolverCodeOf(settings.ReadString("prog_defs", "fe_input", "ABAQUS")))
        defaults.solverCode = code;
    ZTools::Units units;
    units.FromString(settings.ReadString("prog_defs", "default_fem_units", "").CStr());
    defaults.femUnits = static_cast<int>(units.word);
    wizard.SetDefaults(defaults);

    PushStatus(app, "Importing model ...");
    if (!wizard.Execute()) {
        GuardedCoreCall(app, [&core] { core.CloseModel(); });
        PopStatus(app);
        return nullptr;
    }
    MeshInRecord info;
    wizard.GetResult(info);

    String retainedFile;
    if (info.retainedNodes.Count() > 0) {
        retainedFile = info.modelFile.PathWithoutExtension() + "_RETAINED.txt";
        std::ofstream out(retainedFile.CStr(), std::ios::trunc);
        if (!out) {
            ShowFileOpenError(app, retainedFile);
            PopStatus(app);
            return nullptr;
        }
        ZTools::List<std::int32_t> ids;
        for (int id : info.retainedNodes)
            ids.Append(id);
        std::sort(ids.begin(), ids.end());
        ZTools::IntList::Write(ids, "RETAINED_NODES", out);
        out.close();
        if (!out) {
            ShowFileOpenError(app, retainedFile);
            PopStatus(app);
            return nullptr;
        }
    }

    const String directory = info.modelFile.PathDirectory();
    if (ShouldSetWorkingDirectory(app, directory))
        app.SetWorkingDirectory(directory);
    app.StartSessionLog(info.modelFile);
    app.StartPythonRerun(info.modelFile);

    ZTools::List<String> extraFiles;
    for (const ZTools::FileName& file : info.extraFiles)
        extraFiles.Append(String(file.CStr()));
    ZTools::Units femUnits;
    femUnits.word = static_cast<std::uint32_t>(info.femUnits);
    const bool opened = GuardedCoreCall(app, [&] {
        // The core takes over the contents of the read models; the emptied
        // objects go with the record.
        core.OpenMeshModel(info.solverCode, info.modelFile, info.globalFile, extraFiles, ZTools::List<int>(),
                           retainedFile, false, info.model.get(), info.globalModel.get(), info.keepAutoCutSurface,
                           true, 0);
        // The wizard read the global deck as the open would have: a merged
        // save takes the model instead of reading the deck again.
        if (info.globalModel && info.globalStamp)
            core.KeepGlobalDeckRead(info.globalFile, *info.globalStamp, std::move(info.globalToWholeDeck));
        core.SetFemUnits(femUnits);
    });
    if (opened)
        RefreshAfterModelLoad(app, info.modelFile);
    PopStatus(app);
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdExportFile::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    MeshOutWizard wizard(app.mainWindow, &app);
    MeshOutRecord defaults;
    defaults.solverCode = core.analysisMeta ? core.analysisMeta->analysisType : 0;
    defaults.fileName = core.modelFileName.PathBaseName() + "_EXPORT";
    defaults.hasGlobal = defaults.merge = !GlobalModelFile(core).IsEmpty();
    defaults.quadratic = defaults.transferBcs = true;
    wizard.SetDefaults(defaults);

    PushStatus(app, "Saving files ...");
    if (wizard.Execute()) {
        MeshOutRecord info = defaults;
        wizard.GetResult(info);
        ZTools::List<ZCore::Z3DCore::AnalysisFlags> flags;
        if (!info.merge)
            flags.Append(ZCore::Z3DCore::AF_NO_MERGE);
        GuardedCoreCall(app, [&] { core.SaveMeshModel(info.fileName, info.solverCode, flags); });
    }
    PopStatus(app);
    return nullptr;
}

namespace {

// Whether both names are one existing file.
bool SameFile(const String& first, const String& second)
{
    std::error_code error;
    return std::filesystem::exists(second.CStr(), error) &&
           std::filesystem::equivalent(first.CStr(), second.CStr(), error);
}

} // namespace

std::unique_ptr<Zui::ZuiStateToken> CmdSaveAsFile::Execute()
{
    // Only the name is asked for: the core replaces the database whole once
    // everything is written, so a cancelled or failed save keeps the old one.
    String path;
    if (!AskSaveFile(application->mainWindow, String("zdb"), String(UiText("ZORVA3D Restart")), path) ||
        path.IsEmpty())
        return nullptr;
    SaveModelDatabaseAs(path);
    return nullptr;
}

void CmdSaveAsFile::SaveModelDatabaseAs(const String& path)
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    const String global = GlobalModelFile(core);
    if (!global.IsEmpty() && !AskOkCancel(app.mainWindow, String("Save As... Warning"),
                                          String("Local+global merging is not done; \n select OK to continue.")))
        return;
    PushStatus(app, "Saving files ...");

    const String base = path.PathWithoutExtension();
    String meshName = base;
    String resultsName = global.IsEmpty() ? base : base + "_full";
    int code = core.modelType;
    switch (code) {
    case 2:
        meshName += ".cdb";
        resultsName += ".dtp";
        break;
    case 4:
        meshName += ".inp";
        resultsName += ".dtp";
        break;
    case 8:
        meshName += ".bdf";
        resultsName += ".pch";
        break;
    case 16:
        meshName += ".i";
        resultsName = base + ".dtp";
        break;
    case 32:
        meshName += ".h5";
        resultsName = base + ".h5m";
        break;
    default:
        code = 2;
        break;
    }
    // The core copies the results of the analysis beside the database it
    // names them in, or the saved database could not be opened again with its
    // results. Without a results file (a run that only wrote its files) the
    // database names none, as the open of a database without results reads it.
    const String results = core.analysisMeta ? core.analysisMeta->resultFile : String();
    std::error_code error;
    if (results.IsEmpty() || !std::filesystem::is_regular_file(results.CStr(), error))
        resultsName = String();
    // The file dialog asked about the database. The deck and the results take
    // its name beside it: beside a database being replaced they are its own
    // and go with it; without one they may be any file of the user's (a
    // database named after the uncracked model would write over its deck),
    // replaced only when the user agrees.
    List<String> replaced;
    if (!std::filesystem::exists(path.CStr(), error)) {
        replaced.Append(meshName);
        if (!resultsName.IsEmpty() && !SameFile(results, resultsName))
            replaced.Append(resultsName);
    }
    if (!AskReplaceFiles(app.mainWindow, replaced)) {
        PopStatus(app);
        return;
    }
    const bool saved = GuardedCoreCall(app, [&] {
        core.SaveZdbModel(path, meshName, resultsName, global, code, ZTools::List<ZCore::Z3DCore::AnalysisFlags>());
    });
    PopStatus(app);
    // A save refused or failed wrote nothing: the title stays the model's as it was.
    if (!saved)
        return;
    core.modelFileName = path.PathFileName();
    app.UpdateTitle();
}
