/*
 * Carries out shell menu commands on the application object's core, display and main window. A
 * typical Execute runs a dialog or wizard and, once it is accepted, hands the answers to a
 * separate method such as Replace, Store, Read or Plot, which does the work without the dialog.
 * Refusals of the core arrive as ExceptBase exceptions and go to ReportCoreError, after which the
 * shared status line and title are still brought up to date. Execute returns a null state token
 * throughout. Response and animation windows stay open after their command has returned, while the
 * growth movie keeps its displays and frame counter in the command object itself.
 */
#include "gui/shell/ShellMenuCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/commands/EnableRules.h"
#include "gui/dialogs/model/CFTViewDialog.h"
#include "gui/dialogs/model/CrackTractionPanel.h"
#include "gui/dialogs/model/CrackTractionWizards.h"
#include "gui/dialogs/model/TractionRecord.h"
#include "gui/dialogs/model/CrystalOrient.h"
#include "gui/dialogs/model/EdgesWizard.h"
#include "gui/dialogs/model/NoCrackRegions.h"
#include "gui/dialogs/model/RespViewDialog.h"
#include "gui/dialogs/model/RetainedWizards.h"
#include "gui/dialogs/model/ViewBCs.h"
#include "gui/dialogs/prefs/ChooserPanels.h"
#include "gui/dialogs/prefs/CreateAnimation.h"
#include "gui/dialogs/prefs/ModelFrames.h"
#include "gui/dialogs/sif/ViewerWindows.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/MoviePlayer.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/shell/ShellCommands.h"
#include "gui/shell/ShellServices.h"
#include "gui/shell/TractionCallback.h"
#include "gui/shell/Z3DObjectGetNode.h"
#include "gui/shell/Zorva3DObject.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "gui/view/ViewMngr.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <fstream>

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;

namespace {

// Status texts are stacked, so a push has to be matched by one PopShellStatus on failing paths
// too. The callers therefore catch core exceptions between the two calls; an exception leaving in
// between would strand the text. Without a main window both helpers do nothing, which keeps the
// pairing intact.
void PushShellStatus(Zorva3DObject& app, const String& text)
{
    if (app.mainWindow)
        app.mainWindow->PushStatus(text);
}

void PopShellStatus(Zorva3DObject& app)
{
    if (app.mainWindow)
        app.mainWindow->PopStatus();
}

// Yields 0 when the core has no analysis record. The file-pattern switches send a code without a
// case of its own to their "All files" default, and the wizards receive the code unchanged.
int ModelSolverCode(const Z3DCore& core)
{
    return core.analysisMeta ? core.analysisMeta->analysisType : 0;
}

/// The results-file box of a reading command: the chosen file and the
/// mapping switch, or false when cancelled.
bool AskResultsFile(Zorva3DObject& app, const char* title, const String& patterns, String& fileName,
                    bool& mapResults)
{
    // The box lives on the stack while its panel is made with new and not kept: in FOX a parent
    // widget deletes its children, so the panel goes with the box.
    Z3DDialogBox box(app.mainWindow, UiLabel(title), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    new ReadDispPanel(box.container, &box, patterns);
    if (!box.execute(FX::PLACEMENT_CURSOR))
        return false;
    // The answers are fetched by key and must be read while the box still exists. Both output
    // arguments are written only after an accept, so a cancel leaves the caller's values as they
    // were.
    fileName = box.GetString("file_name");
    mapResults = box.GetBool("do_map_results");
    return true;
}

/// The non-modal "Response" window of a result viewer, not owned by the main
/// window; it goes with the viewer when the user closes it.
Z3DTopLevel* MakeViewerWindow(Zorva3DObject& app)
{
    // Falls back to the toolkit's single application instance, so a viewer can also open without a
    // main window. The window is on the heap because it must outlive the command that opened it.
    FX::FXApp* toolkit = app.mainWindow ? app.mainWindow->getApp() : FX::FXApp::instance();
    return new Z3DTopLevel(toolkit, UiLabel("Response"), FX::DECOR_ALL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

/// Builds the viewer's surface and geometry and shows its window; a broken
/// mesh is reported and the window goes. False when it could not be shown.
bool ShowViewerWindow(Zorva3DObject& app, Z3DTopLevel* window)
{
    try {
        window->create();
    } catch (const ZTools::ExceptBase& error) {
        // This ends the caller's pointer: after a false result the window and the viewer inside it
        // are gone and must not be touched. Deleting before reporting means no half-built window
        // is left behind the error box.
        delete window;
        app.ReportCoreError(error);
        return false;
    }
    window->show(FX::PLACEMENT_SCREEN);
    return true;
}

Z3DView::ViewState MainViewState(Zorva3DObject& app)
{
    // Both the main window and its view panel may be absent; a default-constructed view state then
    // takes their place, so callers need no check of their own.
    return app.mainWindow && app.mainWindow->viewPanel ? app.mainWindow->viewPanel->GetViewState()
                                                       : Z3DView::ViewState();
}

/// Asks for an outside stress (or strain) field with the outside-field
/// wizard, started from the preset when it is switched on; false when cancelled.
bool AskInitialField(Zorva3DObject& app, const char* title, bool stress,
                     const ZTools::SifCompParams::InitialField* preset, ZTools::SifCompParams::InitialField& field)
{
    // The last argument tells the wizard whether stress or strain is wanted, and the solver code
    // of the current model is passed along with the available solvers.
    CrackTractExternalWizard wizard(app.mainWindow, String(UiText(title)), static_cast<int>(app.availableSolvers),
                                    ModelSolverCode(*app.core), false, stress);
    // A stored field that is switched off is ignored, so the wizard then opens with its own
    // defaults and not with the old file names. The keys used here are the same ones read back
    // after the accept.
    if (preset && preset->present) {
        wizard.SetInt(String("analysis_code"), preset->modelType);
        TractionRecord::SetString(wizard, String("external_mesh_file"), preset->meshFile);
        TractionRecord::SetString(wizard, String("external_stress_file"), preset->resultsFile);
        wizard.SetInt(String("external_step"), preset->step);
        wizard.SetInt(String("external_substep"), preset->subStep);
        wizard.SetDouble(String("external_scale"), preset->scale);
    }
    if (!wizard.Execute())
        return false;
    // Only the six values the wizard edits are copied. The present switch is left alone here, and
    // Store sets it when the field is kept.
    field.modelType = wizard.GetInt(String("analysis_code"));
    field.meshFile = wizard.GetString(String("external_mesh_file"));
    field.resultsFile = wizard.GetString(String("external_stress_file"));
    field.step = wizard.GetInt(String("external_step"));
    field.subStep = wizard.GetInt(String("external_substep"));
    field.scale = wizard.GetDouble(String("external_scale"));
    return true;
}

} // namespace

bool ShellMenuCommand::IsEnabled()
{
    // The order of the tests matters: the rule lookup dereferences the core, so it runs only when
    // application and core both exist. Without either of them the answer is true and no rule is
    // consulted.
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

// ---- Model commands ----

std::unique_ptr<Zui::ZuiStateToken> CmdCloseFile::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    // Asked as Quit asks: after an automatic growth run too, whose grown
    // steps and results the close would drop.
    if (!UnsavedModelMayGo(app, "Model has not been saved. \nSelect OK to Close."))
        return nullptr;
    // Nothing has been changed before this point, so a refused question leaves model and display
    // whole. From here on the close runs to its end, even if the core reports an error while
    // closing.
    if (app.modelDisplay)
        app.modelDisplay->ClearAll();
    PushShellStatus(app, String(UiText("Closing model ...")));
    try {
        core.CloseModel();
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
    }
    PopShellStatus(app);
    // Clears just this one bit and keeps the other state flags. Left set, it would mark the next
    // model as the product of an automatic growth run.
    core.stateFlags &= ~Z3DCore::AutoGrowthRun;
    // The view manager is a single shared instance that does not go away with the model, so its
    // views have to be emptied here or they would still be listed for the next model.
    ViewMngrBase::Instance().Clear();
    if (app.mainWindow)
        app.mainWindow->DetachDisplay();
    app.UpdateTitle();
    app.ClosePythonRerun();
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdCrackTractionDialog::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    if (!core.femModel)
        return nullptr;
    // The load step map is built on first need and then kept in the core, so later openings reuse
    // it. Results are optional: a null pointer is passed when the model has none.
    if (!core.loadStepMap) {
        core.loadStepMap = Z3DCore::MakeLoadStepMap(*core.femModel, core.femResults.get());
        core.loadStepMap->Rebuild();
    }
    // The wizards offer the load steps, amplitudes and surfaces of the model
    // as it was read; a model without a kept original offers its own.
    const ZTools::FemModel* uncracked = core.origModel ? core.origModel.get() : core.femModel.get();
    Z3DDialogBox box(app.mainWindow, UiLabel("Crack-face tractions"), FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0, 0, 0,
                     10, 10, 10, 10);
    // The callback carries the panel's edits to the core while the dialog is still open. That is
    // why an accept has nothing left to store and only a cancel needs work afterwards.
    auto* panel = new CrackTractionPanel(box.container, &box, static_cast<int>(app.availableSolvers),
                                         ModelSolverCode(core), *core.loadStepMap, uncracked, core.femModel.get(),
                                         MainViewState(app), CmdCrackTractionCallback::Make(app.core, &app));
    if (box.execute(FX::PLACEMENT_OWNER))
        return nullptr;
    // Every change already reached the core: a cancel takes back what was added.
    List<int> added;
    // The panel belongs to the box, which is still in scope here, so it can be asked after the
    // dialog has closed. Only additions are taken back by this path.
    panel->AddedIndices(added);
    DeleteAdded(added);
    return nullptr;
}

void CmdCrackTractionDialog::DeleteAdded(const List<int>& indices)
{
    // With indices 3 and 4 the loop deletes 4 and then 3. The other way round, deleting 3 would
    // move the traction at 4 down to 3, and the second call would miss it. This relies on the list
    // being in ascending order.
    for (int i = indices.Count() - 1; i >= 0; --i) {
        try {
            application->core->CrackTractDelete(indices[i]);
        } catch (const ZTools::ExceptBase& error) {
            application->ReportCoreError(error);
            return;
        }
    }
}

std::unique_ptr<Zui::ZuiStateToken> CmdCrystalOrient::Execute()
{
    Zorva3DObject& app = *application;
    // Stands in when no model display exists, so the view always has a display manager to refer
    // to. It is held by reference, so it is declared ahead of the frame and outlives it.
    DisplayObject empty;
    const Z3DView::DisplayManager& shown = app.modelDisplay ? *app.modelDisplay : empty;
    Z3DPopupFrame frame(app.mainWindow, UiLabel("Crystal orientation"), FX::DECOR_TITLE | FX::DECOR_BORDER |
                        FX::DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    Z3DObjectGetNode nodes(&app);
    new CrystalOrient(frame.content, MainViewState(app), shown, &nodes);
    frame.execute(FX::PLACEMENT_CURSOR);
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdEdgeWizard::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    // The wizard takes the reconstruction by reference, so its absence has to be settled before
    // the wizard is built.
    if (!core.geomRecon) {
        ShowInfoBox(app.mainWindow, String(UiText("Edge extraction")),
                    String(UiText("The model has no reconstructed geometry to extract edges from.")));
        return nullptr;
    }
    ExtractEdgesWizard wizard(app.mainWindow, String(UiText("Edge extraction")), MainViewState(app), *core.geomRecon);
    const ZTools::EdgeExtractParams& params = core.edgeExtractParams;
    wizard.SetInt(String("kink_angle"), static_cast<int>(params.kinkAngle));
    wizard.SetBool(String("do_planar_seed"), params.doPlanarSeed);
    wizard.SetInt(String("planar_angle"), static_cast<int>(params.planarAngle));
    wizard.SetInt(String("planar_facets"), params.minPlanarFacets);
    // The three retain lists are parallel: entry i of lines, infinite extent and tolerance
    // describes the same retained edge. The count handed over with them is taken from the
    // tolerance list, so the lists must have equal lengths.
    wizard.SetTrivexList(String("retain_lines"), core.retainLines);
    wizard.SetBoolList(String("retain_infinite_extent"), core.retainInfiniteExtent);
    wizard.SetDoubleList(String("retain_tolerance"), core.retainTolerance);
    wizard.SetInt(String("retain_number"), core.retainTolerance.Count());
    if (!wizard.execute(FX::PLACEMENT_CURSOR))
        return nullptr;
    // The values go in by key but are read back directly from the panel's fields. The reference is
    // valid only while the wizard exists, so the core call has to happen within this method.
    const EdgesPanel& panel = *wizard.panel;
    try {
        core.SetEdgeParameters(panel.kinkAngle.value, panel.doPlanarSeed.value, panel.planarAngle.value,
                               panel.planarFacets.value, panel.retainLines, panel.retainInfiniteExtent,
                               panel.retainTolerance);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
    }
    // Runs after a refusal as well, since the handler above does not return; the display then
    // shows whatever state the core holds.
    app.RebuildDisplay();
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdNoCrackRegions::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    if (!core.geomRecon) {
        ShowInfoBox(app.mainWindow, String(UiText("No Crack Regions")),
                    String(UiText("The model has no reconstructed geometry with regions.")));
        return nullptr;
    }
    // Filled by the core with the present region settings, which the wizard starts from. The
    // dictionary is a local copy, so a cancel leaves the core's settings as they were.
    ZTools::Dict<int, int> current;
    core.GetTrimRegions(current);
    NoCrackRegionWizard wizard(app.mainWindow, MainViewState(app), String(UiText("No Crack Regions")),
                               *core.geomRecon, current);
    if (!wizard.execute(FX::PLACEMENT_CURSOR))
        return nullptr;
    try {
        // Hands over the complete set of ticked regions, not the difference from the earlier one,
        // so a region the user unticked is simply missing from it.
        core.SetTrimRegions(wizard.panel->TickedRegions());
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
    }
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdEditRetained::Execute()
{
    Zorva3DObject& app = *application;
    if (!app.core->femModel)
        return nullptr;
    // Taken before the wizard runs, because the core call behind Replace needs the old list as
    // well as the new one to work out the change.
    const List<int> oldIds = app.core->RetainedNodes();
    List<int> newIds;
    if (EditRetainedNodes(app.mainWindow, app.mainWindow->viewPanel->GetViewState(), *app.core->femModel, oldIds,
                          newIds))
        Replace(oldIds, newIds);
    return nullptr;
}

void CmdEditRetained::Replace(const List<int>& oldIds, const List<int>& newIds)
{
    try {
        application->core->SetRetainedNodes(oldIds, newIds);
    } catch (const ZTools::ExceptBase& error) {
        application->ReportCoreError(error);
        // After a refusal the display is left untouched, and the view keeps its present position.
        // Only a successful change rebuilds the display and resets the view.
        return;
    }
    application->RebuildDisplayResetView();
}

std::unique_ptr<Zui::ZuiStateToken> CmdInitFieldFile::Execute()
{
    Zorva3DObject& app = *application;
    // The preset points straight into the core's stored parameters. Store replaces that object, so
    // the pointer must not be used after it; the wizard's answers therefore go into a separate
    // local field.
    const ZTools::SifCompParams* params = app.core->sifCompParams.get();
    const ZTools::SifCompParams::InitialField* preset =
        params ? (stress ? &params->initStress : &params->initStrain) : nullptr;
    ZTools::SifCompParams::InitialField field;
    if (AskInitialField(app, stress ? "Initial stress file" : "Initial strain file", stress, preset, field))
        Store(field);
    return nullptr;
}

void CmdInitFieldFile::Store(const ZTools::SifCompParams::InitialField& field)
{
    Z3DCore& core = *application->core;
    // Works on a copy of the stored parameters, or on defaults when there are none. Only the
    // stress or the strain group is exchanged, so storing an initial strain keeps an initial
    // stress chosen earlier, along with the other settings.
    ZTools::SifCompParams params = core.sifCompParams ? *core.sifCompParams : ZTools::SifCompParams();
    ZTools::SifCompParams::InitialField& group = stress ? params.initStress : params.initStrain;
    group = field;
    // Has to follow the assignment above, which also overwrites this switch with the value from
    // the wizard's field.
    group.present = true;
    // Puts a new object in place of the old one, which is destroyed here. Pointers into the
    // previous parameters are invalid from this point on.
    core.sifCompParams = std::make_unique<ZTools::SifCompParams>(params);
    core.stateFlags |= Z3DCore::SifsComputed;
}

// ---- Contour integrals and the About box ----

String CmdAContourIntegral::FilePatterns() const
{
    // The pattern text holds one file type per line, with the name first and its wildcards in
    // parentheses, separated by commas. Both letter cases are listed so that the filter also finds
    // them on case-sensitive file systems.
    switch (ModelSolverCode(*application->core)) {
    case Zorva3DObjectBase::ANSYS:
        return String(UiText("ANSYS results(*.out,*.OUT)\nAll files(*)"));
    case Zorva3DObjectBase::ABAQUS:
        return String(UiText("ABAQUS results(*.dat,*.DAT)\nAll files(*)"));
    default:
        return String(UiText("All files(*)"));
    }
}

std::unique_ptr<Zui::ZuiStateToken> CmdAContourIntegral::Execute()
{
    String fileName;
    bool mapResults = true;
    if (AskResultsFile(*application, "Analysis output data", FilePatterns(), fileName, mapResults))
        ReadFile(fileName, mapResults);
    return nullptr;
}

void CmdAContourIntegral::ReadFile(const String& fileName, bool mapResults)
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    List<ZTools::Trivex> positions;
    List<List<double>> values;
    // The file name is of unknown length, hence the unbounded formatting. The text stays up until
    // the read has ended, with or without an error.
    PushShellStatus(app, String::FormatUnbounded("Reading contour integral data from (%s) ...", fileName.CStr()));
    bool failed = false;
    try {
        core.ReadCIData(fileName, positions, values, mapResults);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        failed = true;
    }
    PopShellStatus(app);
    // Made even when the read failed or gave nothing, so the core has a growth record after this
    // command in each case. The dialog further down takes it by reference and needs it to exist.
    if (!core.growthData)
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    // The error box already said why nothing was read; a second box saying
    // the same in fewer words would only stack on it.
    if (failed)
        return;
    // A read that succeeds but finds no integrals is told apart from a failed one: it gets its own
    // message, and no dialog opens on empty lists.
    if (positions.Count() == 0) {
        ShowInfoBox(app.mainWindow, String(UiText("No CI Data")), String(UiText("There is no contour integral data.")));
        return;
    }
    const ViewerModel shown(app);
    OpenCIdataDialog(app.mainWindow, String(UiText("Contour Integral")).CStr(), shown.viewState, positions, values,
                     *core.growthData, core.femUnits, core.displayUnits, *shown.model);
}

std::unique_ptr<Zui::ZuiStateToken> CmdAboutZ3D::Execute()
{
    Zorva3DObject& app = *application;
    // Both texts are kept in named strings because the box is given bare character pointers.
    // Temporaries would be gone before the box is shown.
    const String build = String(UiText("Build number: ")) + app.core->buildNumber;
    const String date = String(UiText("Revision date: ")) + app.core->buildDate;
    Z3DAboutZ3D box(app.mainWindow, app.titleText.CStr(), build.CStr(), date.CStr(), FX::DECOR_TITLE, 0, 0, 0, 0, 10,
                    10, 10, 10, 4, 4);
    box.execute(FX::PLACEMENT_CURSOR);
    return nullptr;
}

// ---- Results, boundary conditions and template data ----

String CmdReadResults::FilePatterns() const
{
    // The wildcards differ from those of the contour integral command even for the same solver:
    // ANSYS and ABAQUS results are looked for as dtp files here and as out or dat files there.
    switch (ModelSolverCode(*application->core)) {
    case Zorva3DObjectBase::ANSYS:
        return String(UiText("ANSYS results(*.dtp,*.DTP)\nAll files(*)"));
    case Zorva3DObjectBase::ABAQUS:
        return String(UiText("ABAQUS results(*.dtp,*.DTP)\nAll files(*)"));
    case Zorva3DObjectBase::NASTRAN:
        return String(UiText("NASTRAN results(*.pch,*.PCH)\nAll files(*)"));
    case Zorva3DObjectBase::TARMEK:
        return String(UiText("Tarmek results(*.h5m)\nAll files(*)"));
    default:
        return String(UiText("All files(*)"));
    }
}

std::unique_ptr<Zui::ZuiStateToken> CmdReadResults::Execute()
{
    String fileName;
    bool mapResults = true;
    if (AskResultsFile(*application, "Results file", FilePatterns(), fileName, mapResults))
        Read(fileName, mapResults);
    return nullptr;
}

void CmdReadResults::Read(const String& fileName, bool mapResults)
{
    Zorva3DObject& app = *application;
    PushShellStatus(app, String::FormatUnbounded("Reading results (%s) ...", fileName.CStr()));
    try {
        app.core->ReadResponse(fileName, mapResults);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
    }
    // Reached on success and failure alike, because the handler does not return. The title is
    // refreshed afterwards in both cases.
    PopShellStatus(app);
    app.UpdateTitle();
}

std::unique_ptr<Zui::ZuiStateToken> CmdViewBCs::Execute()
{
    Zorva3DObject& app = *application;
    // The wizard only displays, so its result is ignored and nothing is written back to the core.
    ViewBCsWizard wizard(app.mainWindow, String(UiText("View boundary conditions")),
                         app.mainWindow->viewPanel->GetViewState(), app.core->femModel.get());
    wizard.Execute();
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdViewResponse::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    if (!core.femModel)
        return nullptr;
    // Results of the mesh before an insertion would be drawn on nodes they
    // were not computed for: the core's refusal says so instead.
    if (core.femResults) {
        // The check answers by throwing: a normal return means the results fit the present mesh. A
        // model without results skips it and is shown with a null results pointer.
        try {
            core.RequireCurrentResults(145, 0);
        } catch (const ZTools::ExceptBase& error) {
            app.ReportCoreError(error);
            return nullptr;
        }
    }
    // The viewer is parented to the window's content, so deleting the window removes both. Panel
    // and close button are added before create, which in FOX realises a window together with its
    // children.
    Z3DTopLevel* window = MakeViewerWindow(app);
    new RespViewDialog(window->content, MainViewState(app), *core.femModel, core.femResults.get());
    window->AddCloseButton();
    PushShellStatus(app, String(UiText("Finding model surface information ...")));
    // The surface is built inside this call, so the status text covers exactly that work. On
    // failure the window has already been deleted and the error reported, so nothing more is done
    // with the outcome.
    const bool shown = ShowViewerWindow(app, window);
    PopShellStatus(app);
    (void)shown;
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdPlotCFTStressFile::Execute()
{
    Zorva3DObject& app = *application;
    // Offers the stored initial stress as a starting point but does not write the answer back. The
    // chosen field is used for this plot only.
    const ZTools::SifCompParams* params = app.core->sifCompParams.get();
    ZTools::SifCompParams::InitialField field;
    if (AskInitialField(app, "CFT stress file", true, params ? &params->initStress : nullptr, field))
        Plot(field);
    return nullptr;
}

bool CmdPlotCFTStressFile::Plot(const ZTools::SifCompParams::InitialField& field)
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    // The wrapper is chosen by the code picked in the wizard, not by the solver of the loaded
    // model, so a stress file from a different solver can be plotted. Null means that code has no
    // wrapper.
    std::unique_ptr<ZCore::CodeWrapper> wrapper = ZCore::CodeWrapper::Create(field.modelType);
    if (!wrapper) {
        ShowInfoBox(app.mainWindow, String(UiText("CFT stress file")),
                    String(UiText("No solver wrapper for this analysis code")));
        return false;
    }
    ZTools::ExternalCrackTraction traction;
    traction.solverCode = field.modelType;
    traction.meshFile = field.meshFile;
    traction.stressFile = field.resultsFile;
    traction.loadStep = field.step;
    // The record keeps the sub-step as chosen, while the separate argument computed below is
    // limited to -1 or more. A choice of 3 is passed as 3, and a choice of -2 is passed as -1.
    traction.substep = field.subStep;
    traction.stressScale = field.scale;
    auto faces = std::make_shared<List<ZTools::ResidElemTract>>();
    try {
        std::unique_ptr<ZTools::FemModel> model;
        std::unique_ptr<ZTools::FemResults> results;
        // A read that returns true but leaves no model counts as failed too, since the model is
        // dereferenced just below. Results may be missing and are then passed as a null pointer.
        if (!wrapper->ReadModelStress(field.meshFile, field.resultsFile, model, results) || !model)
            throw ZCore::FileReadError(field.meshFile);
        // The chosen sub-step is the one shown; "all timesteps" shows the last.
        const int substep = field.subStep >= -1 ? field.subStep : -1;
        *faces = core.TractionsFromStress(traction, *model, results.get(), substep);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        return false;
    }
    return OpenViewer(*faces, field);
}

bool CmdPlotCFTStressFile::OpenViewer(const List<ZTools::ResidElemTract>& tractions,
                                      const ZTools::SifCompParams::InitialField& field)
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    // The outside stresses are drawn on the model held by the core, so there is nothing to show
    // without one. This case returns false without a message.
    if (!core.femModel)
        return false;
    Z3DView::ViewState state = MainViewState(app);
    // Reads the projection kind from the main view before the camera is replaced, so the viewer
    // opens in the same perspective or parallel mode but looks at the crack.
    state.current = app.CrackCamera(state.current.perspective);
    Z3DTopLevel* window = MakeViewerWindow(app);
    auto* viewer = new CFTViewDialog(window->content, state, *core.femModel);
    // An empty list still opens the viewer, showing the model without traction data.
    if (tractions.Count() > 0)
        viewer->SetData(tractions, field.meshFile, field.resultsFile, field.step, field.subStep, field.scale,
                        field.modelType);
    return ShowViewerWindow(app, window);
}

std::unique_ptr<Zui::ZuiStateToken> CmdWriteStdTempData::Execute()
{
    // Only the name: the core replaces the file whole, so a failing write
    // keeps the user's old file.
    String fileName;
    if (!AskSaveFile(application->mainWindow, String("std"), String(UiText("Std temp data")), fileName))
        return nullptr;
    WriteTo(fileName);
    return nullptr;
}

void CmdWriteStdTempData::WriteTo(const String& fileName)
{
    // The name alone is passed on, and no stream is opened here; opening one would already
    // truncate an existing file before the core had written anything.
    try {
        application->core->WriteStdTempData(fileName);
    } catch (const ZTools::ExceptBase& error) {
        application->ReportCoreError(error);
    }
}

// ---- The growth movie and the animation window ----

CmdCrackGrowthMovie::CmdCrackGrowthMovie(Zorva3DObject* application)
    : ShellMenuCommand("CmdCrackGrowthMovie", application)
{
}

CmdCrackGrowthMovie::~CmdCrackGrowthMovie()
{
    // Play removes the observer itself when it ends normally. This call covers a command destroyed
    // while it is still registered.
    frame.RemoveObserver(this);
}

bool CmdCrackGrowthMovie::LocateFile(String& name, const String& directory)
{
    // The name is both input and output: on success it holds the path under which the file was
    // found, which BuildFrame then reads.
    return LocateModelFile(application->mainWindow, name, directory, application->ModelFilePatterns(),
                           application->ModelFileTypeNames());
}

// Has two ways to fail. A null result skips this database and lets the series go on, while an
// exception ends the whole movie in Play.
std::unique_ptr<DisplayObject> CmdCrackGrowthMovie::BuildFrame(const String& database)
{
    ZTools::AnalysisMeta meta;
    if (ReadStaticMeta(database, meta) == StaticMetaRead::CannotOpen)
        return nullptr;
    String meshFile = meta.meshFile;
    // The directory of the database is offered as a place to look, so a series copied elsewhere
    // together with its mesh files is still found. A cancel by the user skips this frame.
    if (!LocateFile(meshFile, database.PathDirectory()))
        return nullptr;
    std::unique_ptr<ZTools::FemModel> model = TranslateMeshFile(meta.analysisType, meshFile);
    if (!model)
        throw ZCore::FileReadError(meshFile);
    // The trees serve the construction of this one display. They and the translated model are
    // released on return, and only the display is handed to the caller.
    std::unique_ptr<ZTools::SearchTreeSpline> patchTree;
    std::unique_ptr<ZTools::SearchTreePoly> polygonTree;
    return MakeFrameDisplay(*model, meta.analysisType, -1.0, patchTree, polygonTree);
}

std::unique_ptr<Zui::ZuiStateToken> CmdCrackGrowthMovie::Execute()
{
    frames.Clear();
    List<String> databases;
    if (AskOpenFiles(application->mainWindow, String("zdb"), String(UiText("ZORVA3D Files")), databases,
                     String(UiText("Select .zdb file(s)"))))
        Play(databases);
    return nullptr;
}

void CmdCrackGrowthMovie::Play(const List<String>& databases)
{
    Zorva3DObject& app = *application;
    // Drops the displays of an earlier movie; Play may be called without Execute, so it clears the
    // list itself.
    frames.Clear();
    for (int i = 0; i < databases.Count(); ++i) {
        // Progress goes through the logger, counted from one: the first of three databases is
        // logged as 1 of 3.
        ZTools::Logger::Instance().Warning(UiText("Processing Step: %d of %d"), i + 1, databases.Count());
        try {
            // Skipped databases leave no gap. If the second of three is skipped, frames holds two
            // displays and frame 1 is the third database, so a frame number is not an index into
            // databases.
            if (std::unique_ptr<DisplayObject> display = BuildFrame(databases[i]))
                frames.Append(std::move(display));
        } catch (const ZTools::ExceptBase& error) {
            app.ReportCoreError(error);
            return;
        }
    }
    if (frames.Count() == 0)
        return;

    // Brings the counter back from wherever an earlier movie stopped. It happens before the
    // observer is added, so this change does not draw anything.
    frame.Set(0);
    FX::FXApp* toolkit = app.mainWindow ? app.mainWindow->getApp() : FX::FXApp::instance();
    // The player works on the address of the counter and knows only the number of frames. Moving
    // it changes the counter, which calls OnChange, and that selects the display to show.
    Z3DMovieCntrl player(toolkit, String(), &frame, frames.Count(), FX::DECOR_TITLE);
    bool perspective = true;
    if (app.mainWindow && app.mainWindow->viewPanel)
        perspective = app.mainWindow->viewPanel->GetViewState().current.perspective;
    const String title = app.mainWindow ? String(app.mainWindow->getTitle().text()) : app.titleText;
    movieWindow = new Z3DMovieDisplay(toolkit, title, nullptr, app.CrackCamera(perspective), FX::DECOR_ALL, 0, 0, 0,
                                      0, 10, 10, 10, 10);
    movieWindow->create();
    movieWindow->show(FX::PLACEMENT_SCREEN);
    // The window must exist before the first notification, because OnChange ignores changes while
    // there is no movie window.
    frame.AddObserver(this, -1);
    // The first frame is shown before the player moves at all.
    OnChange(frame.value, -1);
    // Blocks until the player is closed. The displays, the counter and the window are all used
    // during this call, so none may be released before it returns.
    player.Run(FX::PLACEMENT_CURSOR);
    // Taken off before the window is deleted, so no later change of the counter reaches a window
    // that is gone. Resetting the pointer afterwards makes OnChange return at once if it is called
    // again.
    frame.RemoveObserver(this);
    delete movieWindow;
    movieWindow = nullptr;
}

void CmdCrackGrowthMovie::OnChange(int value, int)
{
    // Valid frames run from 0 to the count minus one: with 5 frames, 4 is shown and 5 is ignored.
    if (!movieWindow || value < 0 || value >= frames.Count())
        return;
    // The window only borrows the display; ownership stays with frames. The list must therefore
    // not be cleared while the movie window is open.
    movieWindow->displayManager = frames[value].get();
    movieWindow->update();
    if (movieWindow->canvas)
        movieWindow->canvas->update();
}

std::unique_ptr<Zui::ZuiStateToken> CmdCreateAnimation::Execute()
{
    Zorva3DObject& app = *application;
    FX::FXApp* toolkit = app.mainWindow ? app.mainWindow->getApp() : FX::FXApp::instance();
    // The window lives until the user closes it; closing it deletes it and its panel.
    auto* window = new Z3DTopLevel(toolkit, UiLabel("Create animation"), FX::DECOR_ALL, 0, 0, 650, 500, 0, 0, 0, 0,
                                   4, 4);
    auto* panel = new CreateAnimation(window->content, app.ModelFilePatterns(), app.ModelFileTypeNames());
    panel->defaultWidth = 780;
    panel->defaultHeight = 600;
    window->AddCloseButton();
    // Called once the panel and the button are in place, so that they are realised together with
    // the window.
    window->create();
    window->show(FX::PLACEMENT_SCREEN);
    return nullptr;
}

// ---- Help documents ----

std::unique_ptr<Zui::ZuiStateToken> CmdHelpDocument::Execute()
{
    // The program's own documents are found where it keeps them, however
    // the help directory is set; a copy the user located is found after.
    List<String> folders;
    if (!ShippedDocumentDirectory().IsEmpty())
        folders.Append(ShippedDocumentDirectory());
    // Keeps one folder from being searched twice. If both settings name the same directory the
    // list has one entry, and if they differ it has two, the shipped one first. The count is
    // tested first because folders[0] does not exist when no shipped directory is known.
    if (folders.Count() == 0 || folders[0] != HelpDirectory())
        folders.Append(HelpDirectory());
    // The first folder that holds the file wins, and the loop ends the command there. The user is
    // asked only after the list is exhausted.
    for (const String& folder : folders) {
        const String path = folder + "/" + document;
        if (FileExists(path)) {
            OpenDocument(path, section);
            return nullptr;
        }
    }
    // A located page's directory becomes the help directory, where the
    // other pages are then looked for first.
    String located;
    LocateHelpDocument(application, String::FormatUnbounded(UiText("Please locate: %s"), document.CStr()),
                       String("html"), folders, located, section);
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdHelpNotShipped::Execute()
{
    // The stored text is a bare pointer that the command does not own, so it must stay valid as
    // long as the command does. It passes through UiText when the box opens, not when the command
    // is made.
    ShowInfoBox(application->mainWindow, String(UiText("Manual Not Shipped")), String(UiText(text)));
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdHelpOnline::Execute()
{
    // The address can be set in the settings under prog_defs; the built-in one is the default
    // handed to the lookup.
    StartBrowser(ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "help_url",
                                                                 "https://www.zorva3d.org/documentation/"));
    return nullptr;
}
