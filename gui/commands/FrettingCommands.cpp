/*
 * Runs the fretting commands: importing life data, reading a model with its results, computing
 * nucleation cycles and switching region colours. Each command gathers the user's choices in local
 * copies and returns early on a cancel, so the core changes only once the dialogs are confirmed.
 * The core's fretting record is the shared state: three of the commands take it with
 * GetFretModelData, edit the copy and put it back with SetFretModelData before the work that
 * depends on it. Core errors are caught around the core calls and shown through ReportError, and
 * every Execute returns a null state token.
 */
#include "gui/commands/FrettingCommands.h"

#include "base/ExceptBase.h"
#include "base/InterpFunc.h"
#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "growth/fretting/FrettingLifeData.h"
#include "growth/fretting/FrettingNucleationLife.h"
#include "gui/commands/EnableRules.h"
#include "gui/dialogs/fretting/FrettingDialogs.h"
#include "gui/dialogs/fretting/FrettingLifeWizard.h"
#include "gui/dialogs/fretting/FrettingNucleationWizard.h"
#include "gui/dialogs/fretting/FrettingResultsWizard.h"
#include "gui/dialogs/fretting/LoadStepChoosers.h"
#include "gui/dialogs/model/ContactSelect.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/ansys/AnsysTranslation.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"

#include <fstream>

using ZTools::List;
using ZTools::String;

namespace {

/// The message of a core error as the error box shows it.
String CoreErrorText(const ZTools::ExceptBase& error)
{
    return ZCore::ErrorMessageTable::Instance().Describe(error);
}

/// Pops the status text it pushed on every way out of its scope.
class StatusText {
public:
    // A null window turns both the push and the pop into no-ops, so the two stay balanced either
    // way.
    StatusText(Z3DMainWindow* window, const char* text) : window(window)
    {
        if (window)
            window->PushStatus(String(UiText(text)));
    }
    ~StatusText()
    {
        if (window)
            window->PopStatus();
    }
    // A copy would pop the same text a second time, taking off a status that someone else pushed.
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;

private:
    // Not owned; the window must outlive this object.
    Z3DMainWindow* window;
};

ZTools::Pair<int, int> PairOf(const ZTools::ResultsId& id)
{
    return {id.step, id.subStep};
}

} // namespace

// The answer is looked up by the command's name, so renaming the command changes which rule
// applies to it.
bool CmdFrettingDataRead::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdFrettingDataRead::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    // The wizard reads its files into a copy: a cancelled wizard leaves the
    // core's life data as it was.
    ZTools::FrettingLifeData copy;
    // Without earlier life data the wizard starts from a default-constructed record.
    if (core.frettingParams && core.frettingParams->lifeData)
        copy = *core.frettingParams->lifeData;
    String file;
    int fitType = 0;
    int fitId = 0;
    {
        // The wizard works through the pointer to the copy, so the copy is declared before it and
        // outlives it. The three settings are fetched before this scope destroys the wizard.
        FrettingReadDataWizard wizard(app.mainWindow, UiLabel("Fretting read data"), &copy);
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        file = wizard.GetString("fretting_data_file");
        fitType = wizard.GetInt("fretting_life_fitfunc_type");
        fitId = wizard.GetInt("fretting_life_fitfunc_id");
    }
    // Started only after the wizard was confirmed, so a cancelled command starts no session log.
    app.StartSessionLog(file);
    if (!core.frettingParams)
        core.frettingParams = std::make_unique<ZCore::FrettingState>();
    // The previous life data object is destroyed here, so pointers taken to it earlier no longer
    // hold. The new one is in place before the import runs, and it stays in place when the import
    // throws.
    core.frettingParams->lifeData = std::make_unique<ZTools::FrettingLifeData>(copy);
    try {
        core.FretNucleationDataImport(file, fitType, fitId);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportError(CoreErrorText(error));
    }
    return nullptr;
}

// The suffix goes onto the name as given, with any folder or extension kept: "disk" gives
// "disk_FRET_RS_SURF.txt".
String ResidualSurfaceFileName(const String& modelName)
{
    return modelName + "_FRET_RS_SURF.txt";
}

// Writes one face code per line over any earlier file: codes 4 and 7 give the two lines "4" and
// "7". An empty list leaves an empty file and counts as success.
bool WriteResidualSurfaceFile(const String& fileName, const List<int>& faceCodes)
{
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    for (int code : faceCodes)
        out << code << '\n';
    // Closed before the state is tested, because buffered output may fail only when it is flushed;
    // testing earlier could report success for a truncated file.
    out.close();
    return static_cast<bool>(out);
}

bool CmdFrettingNucleation::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdFrettingNucleation::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    // Lives until the function returns, so the text also stands while the dialogs are open and
    // goes away on each early return.
    const StatusText status(app.mainWindow, "Computing fretting...");

    // The chooser and the wizard edit a copy: Cancel leaves the core's record.
    ZCore::FrettingState copy = core.GetFretModelData();
    // With no result sets, model or results there is nothing to compute, and the command ends
    // without a message.
    if (copy.resultIds.Count() == 0 || !core.femModel || !core.femResults)
        return nullptr;
    // With one or two result sets the record's own firstId and lastId are used as they stand; from
    // three on the user has to choose.
    if (copy.resultIds.Count() > 2) {
        Z3DDialogBox box(app.mainWindow, UiLabel("Load step_substep"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
        // The panel is created inside the box's container, so its choice is read while the box
        // still exists.
        auto* chooser = new ChooseLcPanel(box.container, &box, copy);
        if (!box.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        int mode = 0;
        List<ZTools::ResultsId> ids;
        chooser->GetPairs(mode, ids);
        if (ids.Count() == 0)
            return nullptr;
        // Ticking only step 3, substep 1 gives firstId {3, 1} and lastId {0, -1}.
        copy.firstId = PairOf(ids[0]);
        // One ticked set in "Find pair" leaves the second unset.
        copy.lastId = ids.Count() > 1 ? PairOf(ids[1]) : ZTools::Pair<int, int>{0, -1};
        copy.moreThanTwo = mode == 1;
    }

    // The wizard's display picks through search trees of its own: the
    // application's stay those of its own display.
    ZTools::GeomRecon noGeometry;
    // The display maker needs a reference, so an empty geometry serves when the core has none. The
    // wizard below is handed the core's pointer itself, which may then be null.
    ZTools::GeomRecon& geometry = core.geomRecon ? *core.geomRecon : noGeometry;
    // Both trees are declared before the display, so they are destroyed after it.
    std::unique_ptr<ZTools::SearchTreeSpline> patchTree;
    std::unique_ptr<ZTools::SearchTreePoly> polygonTree;
    const std::unique_ptr<DisplayObject> display =
        MakeRegionModelDisplay(geometry, core.growthData.get(), patchTree, polygonTree, false);
    // The node-to-element map is built on this copy, which leaves the core's model unchanged. The
    // mesh tools and the wizard refer to the two copies, so these must outlive them.
    ZTools::FemModel modelCopy(*core.femModel);
    modelCopy.BuildNodeElemMap();
    ZTools::FemResults resultsCopy(*core.femResults);
    // The preview samples stresses at the partners' contact points, which
    // the mesh tools read from the results.
    ZTools::MeshTools tools(modelCopy, &resultsCopy);
    const Z3DView::ViewState viewState =
        app.mainWindow && app.mainWindow->viewPanel ? app.mainWindow->viewPanel->GetViewState() : Z3DView::ViewState();

    NucleationSettings settings;
    ZTools::InterpFunc residual;
    List<int> faceCodes;
    {
        FrettingNucleationWizard wizard(app.mainWindow, UiLabel("Fretting nucleation"), viewState, *display,
                                        core.geomRecon.get(), &modelCopy, &resultsCopy, &tools, &copy);
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        settings = wizard.GetSettings();
        // When no residual stress is asked for, the function and the face codes stay as
        // constructed, and the core later receives an empty file name.
        if (settings.addResidual)
            wizard.GetResidual(residual, faceCodes);
    }

    String residualFile;
    if (settings.addResidual && faceCodes.Count() > 0) {
        // Named after the core's model file, whereas the session log below takes the name held in
        // the fretting record.
        residualFile = ResidualSurfaceFileName(core.modelFileName);
        if (!WriteResidualSurfaceFile(residualFile, faceCodes)) {
            // Logged, and shown too: without the box the command would seem
            // to do nothing.
            const char* message = UiText("Error saving residual surface data to file");
            ZTools::Logger::Instance().Warning("%s %s", message, residualFile.CStr());
            ShowWarningBox(app.mainWindow, String(UiText("Fretting nucleation")),
                           String(message) + " " + residualFile);
            return nullptr;
        }
    }

    app.StartSessionLog(copy.modelFileName);
    // Stored only after the residual file has been written, so a cancel or a failed write leaves
    // the core's record as it was. It comes before the computation and is not undone if that
    // throws.
    core.SetFretModelData(copy);
    int modelType = settings.modelType;
    try {
        core.FretNucleationCycles(modelType, settings.params, settings.averaging, settings.saveFile,
                                  settings.addResidual, residual, residualFile, copy.firstId, copy.lastId);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportError(CoreErrorText(error));
    }
    return nullptr;
}

bool CmdFrettingRegionColor::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdFrettingRegionColor::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    ZCore::FrettingState copy = core.GetFretModelData();
    bool value = copy.colorRegions;
    {
        ColorRegionDialog dialog(app.mainWindow, copy.colorRegions);
        if (!dialog.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        value = dialog.GetBool("do_color_region");
    }
    // An unchanged choice ends here, which spares the user a rebuild that would reset the view.
    if (value == copy.colorRegions)
        return nullptr;
    copy.colorRegions = value;
    // The application's display follows the record's flag.
    core.SetFretModelData(copy);
    app.RebuildDisplayResetView();
    app.SetMeshShown(false);
    return nullptr;
}

// Fills two parallel lists, entry by entry, with the configured solver first so that its decks
// lead the choice. An unknown solver name empties both.
void FrettingDeckFileTypes(const String& feInput, List<String>& extensions, List<String>& typeNames)
{
    // The Nastran entry covers two extensions in one string, which keeps the lists the same
    // length; DeckSolver therefore tests "bdf" and "nas" separately.
    const String ansys("cdb"), abaqus("inp"), nastran("bdf,*.nas");
    if (feInput == "ANSYS") {
        extensions = {ansys, abaqus, nastran};
        typeNames = {String("ANSYS"), String("ABAQUS"), String("NASTRAN")};
    } else if (feInput == "ABAQUS") {
        extensions = {abaqus, ansys, nastran};
        typeNames = {String("ABAQUS"), String("ANSYS"), String("NASTRAN")};
    } else if (feInput == "NASTRAN") {
        extensions = {nastran, ansys, abaqus};
        typeNames = {String("NASTRAN"), String("ANSYS"), String("ABAQUS")};
    } else {
        extensions.Clear();
        typeNames.Clear();
    }
}

namespace {

/// The core's solver code of a deck extension (lower case); 0 for none.
int DeckSolver(const String& extension)
{
    // The comparison expects lower case, which the caller provides: a deck "plate.NAS" arrives
    // here as "nas" and gives NASTRAN.
    if (extension == "cdb")
        return Zorva3DObjectBase::ANSYS;
    if (extension == "inp")
        return Zorva3DObjectBase::ABAQUS;
    if (extension == "bdf" || extension == "nas")
        return Zorva3DObjectBase::NASTRAN;
    return 0;
}

/// Reads the deck into the model with its solver's translator; false when
/// the translator refused it.
bool ReadFrettingDeck(int solver, const String& fileName, ZTools::FemModel& model)
{
    if (solver == Zorva3DObjectBase::ANSYS) {
        // The ANSYS translator reads from a stream, while the other two are given only the file
        // name.
        std::ifstream deck(fileName.CStr());
        return ZTools::TranslateAnsysDeck(deck, model, fileName, 0, 0, false);
    }
    if (solver == Zorva3DObjectBase::ABAQUS)
        return ZTools::TranslateAbaqusDeck(model, fileName, 0, 0);
    // Every remaining code lands here, including 0, so the caller must rule out 0 first.
    return ZTools::TranslateNastranDeck(model, fileName, 0, 0);
}

/// The results the wizard named: one neutral results file for all its load
/// steps, or each used entry of the pair with its chosen load step.
void CollectResults(FrettingResultsReadWizard& wizard, List<String>& files, List<ZTools::Pair<int, int>>& ids)
{
    // Files and ids grow together, so entry i of one belongs to entry i of the other. The single
    // file for all load steps carries {-1, -1} in place of a particular step.
    if (wizard.GetInt("results_option") != 0) {
        files.Append(wizard.GetString("fretting_dtp_file"));
        ids.Append({-1, -1});
        return;
    }
    const FrettingResultsPanel& page = *wizard.page;
    const bool used[2] = {wizard.GetBool("fretting_lc1"), wizard.GetBool("fretting_lc2")};
    for (int k = 0; k < 2 && k < page.fretting_file.Count(); ++k) {
        // An entry that is ticked but has no file is skipped, as is one with a file but no tick.
        // If only the second is used, its file and step become entry 0 of the lists.
        if (!used[k] || page.fretting_file[k].IsEmpty())
            continue;
        files.Append(page.fretting_file[k]);
        ids.Append({page.fretting_lcs[k].step, page.fretting_lcs[k].subStep});
    }
}

} // namespace

bool CmdFrettingModelRead::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

std::unique_ptr<Zui::ZuiStateToken> CmdFrettingModelRead::Execute()
{
    Zorva3DObjectBase& app = *application;
    ZCore::Z3DCore& core = *app.core;
    List<String> extensions;
    List<String> typeNames;
    // ABAQUS leads the list when the setting is absent.
    FrettingDeckFileTypes(ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "fe_input", "ABAQUS"),
                          extensions, typeNames);
    String fileName;
    {
        // The stream serves only the file choice and closes with this scope; the deck is opened
        // again by name.
        std::ifstream chosen;
        if (!AskOpenFile(app.mainWindow, extensions, typeNames, chosen, fileName))
            return nullptr;
    }
    if (fileName.IsEmpty())
        return nullptr;
    const String extension = fileName.PathExtension().Lower();

    List<String> resultsFiles;
    List<ZTools::Pair<int, int>> resultsIds;
    int resultsOption = 0;
    {
        FrettingResultsReadWizard wizard(app.mainWindow, UiLabel("Fretting read results"), extension);
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        // Collected inside the scope because the page with the files and load steps belongs to the
        // wizard.
        CollectResults(wizard, resultsFiles, resultsIds);
        resultsOption = wizard.GetInt("results_option");
    }
    if (resultsFiles.Count() == 0)
        return nullptr;
    const int solver = DeckSolver(extension);
    if (solver == 0)
        return nullptr;

    // The deck is read here only for the choice of the contact pair; the
    // core reads it again for the import.
    ZTools::FemModel model;
    const String shortName = fileName.PathFileName();
    app.mainWindow->PushStatus(String::FormatUnbounded(UiText("Importing (%s)"), shortName.CStr()));
    bool read = false;
    String failure;
    try {
        read = ReadFrettingDeck(solver, fileName, model);
    } catch (const ZTools::ExceptBase& error) {
        // Catching here lets the status text be popped after a failure too. A translator can also
        // fail by returning false, which leaves this text empty and leads to the general message
        // below.
        failure = CoreErrorText(error);
    }
    app.mainWindow->PopStatus();
    if (!read) {
        app.ReportError(failure.IsEmpty()
                            ? String::FormatUnbounded(UiText("Error reading file: %s"), fileName.CStr())
                            : failure);
        return nullptr;
    }
    // Built before the contact wizard is given the model.
    model.BuildNodeElemMap();

    List<String> pairs;
    {
        const Z3DView::ViewState viewState =
            app.mainWindow->viewPanel ? app.mainWindow->viewPanel->GetViewState() : Z3DView::ViewState();
        ContactSelectWizard wizard(app.mainWindow, String(UiText("Select contact-pair surface")), viewState, &model);
        if (!wizard.Execute())
            return nullptr;
        wizard.panel->view->SelectedPairs(pairs);
    }

    app.StartSessionLog(fileName);
    app.mainWindow->PushStatus(String::FormatUnbounded(UiText("Processing (%s)"), shortName.CStr()));
    try {
        core.FretModelImport(solver, fileName, resultsFiles, resultsIds, pairs, resultsOption);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportError(CoreErrorText(error));
    }

    // The imported model is shown with its material regions coloured, after a
    // failed import too; the display reads the flag from the core's record.
    ZCore::FrettingState copy = core.GetFretModelData();
    copy.colorRegions = true;
    core.SetFretModelData(copy);
    app.modelName = fileName.PathBaseName();
    // Without reconstructed geometry the display is left as it is; the mesh is still hidden and
    // the title updated.
    if (core.geomRecon)
        app.RebuildDisplayResetView();
    app.SetMeshShown(false);
    app.mainWindow->PopStatus();
    app.UpdateTitle();
    return nullptr;
}
