/*
 * Runs the commands that show or export crack results: SIF, J-integral, COD and energy release
 * rate viewers, growth data files and the fatigue life window. A command typically checks that its
 * input exists, has the core compute what is missing, then opens a window on the core's growth
 * data or asks for a file name. The shared state is the core, whose growth data and parameters are
 * created on first need by the helpers below. Core exceptions are caught here and reported through
 * the application object. Each Execute returns null, so its result does not tell success from
 * refusal or cancel.
 */
#include "gui/shell/ResultCommands.h"

#include "base/ExceptBase.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "gui/dialogs/life/FatigueGrowthWriteCallback.h"
#include "gui/dialogs/life/FatigueLifing.h"
#include "gui/dialogs/prefs/ChooserPanels.h"
#include "gui/dialogs/sif/GrowthHistDialog.h"
#include "gui/dialogs/sif/KsGrowthDialog.h"
#include "gui/dialogs/sif/KsPathDialog.h"
#include "gui/dialogs/sif/SifMethodPanels.h"
#include "gui/dialogs/sif/ViewerWindows.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/shell/ShellServices.h"
#include "gui/shell/WriteCallbacks.h"
#include "gui/shell/Zorva3DObject.h"
#include "gui/view/DisplayObject.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthHistoryFile.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "transforms/ModelMaterials.h"

#include <fstream>

using ZCore::Z3DCore;
using ZTools::SifCompParams;
using ZTools::String;

namespace {

// Translates both texts itself, so callers pass the untranslated literals. It just informs the
// user; the caller still has to return.
void ShowRefusal(Zorva3DObject& app, const char* caption, const char* text)
{
    ShowInfoBox(app.mainWindow, String(UiText(caption)), String(UiText(text)));
}

/// The core's growth data, made empty when it has none.
ZTools::CrackGrowthData& GrowthData(Z3DCore& core)
{
    // Creating the object here lets callers use the reference without a null test. Later calls
    // return the same object while the core keeps it, so changes made through it are seen by the
    // other commands.
    if (!core.growthData)
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    return *core.growthData;
}

/// The core's growth parameters, made with their defaults when it has none.
ZTools::GrowthParams& GrowthParameters(Z3DCore& core)
{
    // Some commands call this for its side effect alone, to be sure that parameters exist in the
    // core before a window opens.
    if (!core.growthParams)
        core.growthParams = std::make_unique<ZTools::GrowthParams>();
    return *core.growthParams;
}

// Returns a copy, with default settings when the core holds none. Changes to it do not reach the
// core unless they are passed back in a compute call.
SifCompParams StoredSifParams(const Z3DCore& core)
{
    return core.sifCompParams ? *core.sifCompParams : SifCompParams();
}

// Gives 0 both for a missing model and for a model without fronts, so callers can refuse the two
// cases with one test.
int FrontCount(const Z3DCore& core)
{
    return core.femModel ? core.femModel->FrontCount() : 0;
}

/// The title suffix of a SIF method; the first two are translated.
String MethodSuffix(int method)
{
    // The suffixes begin with a space because they are appended straight to a title: VCE gives
    // "Stress intensity factors (VCE)". An unlisted method adds nothing.
    switch (method) {
    case SifCompParams::M_INTEGRAL:
        return String(UiText(" (interaction / M-integral)"));
    case SifCompParams::DISP_CORR:
        return String(UiText(" (displacement correlation)"));
    case SifCompParams::VCCT:
        return String(" (VCCT)");
    case SifCompParams::VCE:
        return String(" (VCE)");
    case SifCompParams::EDI_J:
        return String(" (EDI-J)");
    default:
        return String();
    }
}

/// The growth data's load-step map of step 0, made from the model when missing.
void EnsureStepZeroMap(Z3DCore& core)
{
    // Fetching the growth data first guarantees an object to hold the map. A map that is already
    // there is kept, not rebuilt.
    ZTools::CrackGrowthData& growth = GrowthData(core);
    if (!growth.GetLoadStepMap(0))
        growth.SetLoadStepMap(0, core.RebuildLoadStepMap());
}

/// Whether the growth data lacks SIFs although results are loaded.
bool NeedsSifs(Z3DCore& core)
{
    // Without loaded results this is false even when SIFs are missing, as there is nothing to
    // compute them from; the caller then goes on with the data it has.
    return !GrowthData(core).HasSifData() && (core.stateFlags & Z3DCore::Results) != 0;
}

} // namespace

// Computes SIFs for a viewer, reusing the stored settings if SIFs were computed before and asking
// the user otherwise. Returns false when the user cancels or the core throws; the error has then
// been reported, so callers just stop.
bool ComputeViewerSifs(Zorva3DObject& app, bool fillFromModel)
{
    Z3DCore& core = *app.core;
    SifCompParams params;
    // Both tests are needed: the flag says that a computation took place, and the pointer must be
    // set before it is dereferenced.
    if ((core.stateFlags & Z3DCore::SifsComputed) != 0 && core.sifCompParams) {
        params = *core.sifCompParams;
    } else {
        // The model's values have to be filled in before the question, so that the user sees them
        // as the starting choice.
        if (fillFromModel)
            app.FillSifParamsFromModel(params);
        if (!app.AskSifParams(params))
            return false;
    }
    // Cleared after both branches because reused settings may have it switched on.
    params.doEpj = false;
    try {
        core.ComputeSif(params, true);
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        return false;
    }
    return true;
}

// True means that the caller may go on, not that SIFs exist: it is also returned without a model,
// fronts or results. False comes solely from a cancelled or failed computation.
bool PrecomputeSifs(Zorva3DObject& app, bool fillFromModel)
{
    Z3DCore& core = *app.core;
    // The model test comes first and ends the condition early, so no growth data is created when
    // there is no model.
    if (!core.femModel || FrontCount(core) <= 0 || GrowthData(core).HasSifData() ||
        (core.stateFlags & Z3DCore::Results) == 0)
        return true;
    return ComputeViewerSifs(app, fillFromModel);
}

// ---- SIF viewers ----

std::unique_ptr<Zui::ZuiStateToken> CmdSifViewer::Execute()
{
    Zorva3DObject& app = *application;
    // The maximum shear direction path is the one kind that asks for parameters without filling
    // them from the model.
    if (!PrecomputeSifs(app, kind != RESOLVED_MAX_DIR_PATH))
        return nullptr;
    ZCore::Z3DCore* core = app.core;
    // The braces give each case its own ViewerModel; without them, a jump to a later case would
    // cross an initialised local, which C++ does not allow.
    switch (kind) {
    case ALL: {
        const ViewerModel shown(app);
        // The temporary title String lives until the whole call ends, so the pointer from CStr()
        // is valid during the call but must not be kept after it.
        OpenKsAllDialog(app.mainWindow, String(UiText("Stress Intensity Factors")).CStr(), shown.viewState,
                        GrowthData(*core), StoredSifParams(*core), core->femUnits, core->displayUnits,
                        *shown.model, std::make_unique<CmdSIFWriteCallback>(core, &app));
        break;
    }
    case PATH: {
        const ViewerModel shown(app);
        OpenKsPathDialog(app.mainWindow, UiLabel("Stress intensity factors"), shown.viewState, GrowthData(*core),
                         StoredSifParams(*core), core->femUnits, core->displayUnits, *shown.model,
                         std::make_unique<CmdSIFPathWriteCallback>(core, &app));
        break;
    }
    case RESOLVED_PATH: {
        const ViewerModel shown(app);
        // Unlike the two plain viewers, the resolved ones also get the model. It is passed as a
        // borrowed pointer, while the write callback is handed over with its ownership.
        OpenKsResolvedPathDialog(app.mainWindow, UiLabel(" Resolved stress intensity factors"), shown.viewState,
                                 GrowthData(*core), core->femModel.get(), StoredSifParams(*core), core->femUnits,
                                 core->displayUnits, *shown.model,
                                 std::make_unique<CmdResolvedSIFPathWriteCallback>(core, &app));
        break;
    }
    case RESOLVED_MAX_DIR_PATH: {
        const ViewerModel shown(app);
        OpenKsResolvedPathMaxDirDialog(app.mainWindow, UiLabel(" Resolved stress intensity factors"),
                                       shown.viewState, GrowthData(*core), core->femModel.get(),
                                       StoredSifParams(*core), core->femUnits, core->displayUnits, *shown.model,
                                       std::make_unique<CmdResolvedMaxDirPathWriteCallback>(core, &app));
        break;
    }
    }
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdSIFWizard::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    try {
        // False means that no SIFs were computed at the user's choice, so the command ends without
        // a message. Exceptions are handled separately below.
        if (!app.AskAndComputeSifs())
            return nullptr;
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        return nullptr;
    }
    GrowthParameters(core);
    const ZTools::CrackGrowthData& growth = GrowthData(core);
    // The count is tested first because an empty list would give index -1. With three steps, the
    // fronts looked at are those of step 2, the latest.
    if (growth.steps.Count() == 0 || growth.steps[growth.steps.Count() - 1].fronts.Count() == 0) {
        ShowRefusal(app, "SIFs cannot be computed", "SIFs cannot be computed.\nThere are no crack fronts defined.");
        return nullptr;
    }
    const SifCompParams params = StoredSifParams(core);
    const ZTools::CrackFront& first = growth.steps[growth.steps.Count() - 1].fronts[0];
    // One point stands for the whole step: the first point of the first front. The count test
    // keeps an empty front from being indexed.
    const bool firstHasSifs =
        first.points.Count() > 0 && (first.points[0].presence & ZTools::FrontPoint::HAS_KS) != 0;
    const ViewerModel shown(app);
    // VCCT can leave energy release rates without stress intensity factors. In that case the G
    // viewer opens; if the first point has Ks, VCCT goes on to the Ks viewer below.
    if (params.method == SifCompParams::VCCT && !firstHasSifs) {
        OpenGsDialog(app.mainWindow, String(UiText("Energy Release Rates")).CStr(), shown.viewState, growth,
                     core.femUnits, core.displayUnits, *shown.model,
                     std::make_unique<CmdSERRWriteCallback>(&core, &app), 0);
        return nullptr;
    }
    const String title = String(UiText("Stress intensity factors")) + MethodSuffix(params.method);
    // VCCT, VCE and EDI-J get the additional energy tabs; the M-integral and displacement
    // correlation do not.
    const bool energyTabs = params.method == SifCompParams::VCCT || params.method == SifCompParams::VCE ||
                            params.method == SifCompParams::EDI_J;
    OpenKsDialog(app.mainWindow, title.CStr(), shown.viewState, growth, params, core.femUnits, core.displayUnits,
                 *shown.model, std::make_unique<CmdSIFWriteCallback>(&core, &app), 0, energyTabs);
    return nullptr;
}

namespace {

/// The J stress source: 0 linear elastic, 1 non-linear from the results
/// (offered only with elastic-plastic data), and the finite-strain switch.
bool AskJStresses(Zorva3DObject& app, bool nonlinearOffered, int& source, bool& finiteStrains)
{
    Z3DDialogBox box(app.mainWindow, UiLabel("J-Integral Stresses"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                     10);
    // Not deleted here: the panel is a child window of the box, and FOX destroys children with
    // their parent. It must therefore be read before the box goes out of scope.
    auto* panel = new JStressesPanel(box.container, &box);
    // Without elastic-plastic data the choice falls back to 0, whatever the caller passed in.
    panel->stress_source.Set(nonlinearOffered ? source : 0);
    if (!nonlinearOffered)
        panel->sourceButtons[1]->disable();
    // Has to follow the setting of stress_source, whose value it reads. With source 1 and
    // finiteStrains true but nothing non-linear offered, the source is already 0 here and the
    // switch starts off.
    panel->finite_strains.Set(panel->stress_source.value == 1 && finiteStrains);
    if (!box.execute(FX::PLACEMENT_CURSOR))
        return false;
    // The caller's variables are written after acceptance, so a cancelled box leaves them
    // unchanged.
    source = panel->stress_source.value;
    finiteStrains = panel->finite_strains.value;
    return true;
}

} // namespace

std::unique_ptr<Zui::ZuiStateToken> CmdJRings::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    // The element rings come from the crack front template, so both a template in use and at least
    // one front are required before anything is asked.
    if (!core.templateParams || !core.templateParams->UseTemplates) {
        ShowRefusal(app, "Cannot compute J", "Cannot compute J without a template.");
        return nullptr;
    }
    if (FrontCount(core) == 0) {
        ShowRefusal(app, "Cannot compute J", "Cannot compute J without a front template.");
        return nullptr;
    }
    // Without results the question and the computation are skipped, and the viewer opens on what
    // the growth data already holds.
    if ((core.stateFlags & Z3DCore::Results) != 0) {
        // Works on a copy: the stored settings are taken first, then the model's values are filled
        // in over them, so a cancelled question leaves the core's settings alone.
        SifCompParams params = StoredSifParams(core);
        app.FillSifParamsFromModel(params);
        params.doEpj = core.HasEpjResults();
        if (core.analysisMeta && core.analysisMeta->analysisType == Zorva3DObjectBase::SIERRA)
            params.finiteStrains = true;
        // Proposes the non-linear source whenever the results support it. If the user then picks
        // linear elastic, source comes back as 0 and doEpj is switched off below.
        int source = params.doEpj ? 1 : 0;
        bool finiteStrains = params.finiteStrains;
        if (!AskJStresses(app, params.doEpj, source, finiteStrains))
            return nullptr;
        params.doEpj = source == 1;
        params.finiteStrains = finiteStrains;
        try {
            core.ComputeJRings(params, true);
        } catch (const ZTools::ExceptBase& error) {
            app.ReportCoreError(error);
            return nullptr;
        }
    }
    const ViewerModel shown(app);
    OpenEPJDialog(app.mainWindow, String(UiText("J-integral by Element Rings")).CStr(), shown.viewState,
                  GrowthData(core), StoredSifParams(core), core.femUnits, core.displayUnits, *shown.model,
                  std::make_unique<CmdEPJWriteCallback>(&core, &app));
    return nullptr;
}

// Picks the distance behind the crack front at which the opening is measured. A negative result
// means that the case was refused and the user already told; otherwise the result is positive,
// because zero and below are replaced by a fallback.
double CmdWriteCODData::Distance()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    if (core.flawGeometry && core.flawGeometry->symmetryFlag) {
        ShowRefusal(app, "Display COD", "Not available yet for symmetry cracks.");
        return -1.0;
    }
    double distance = 0.0;
    if (const ZTools::TemplateParams* templates = core.templateParams.get()) {
        if (templates->TemplateType == ZTools::TemplateParams::NotchTemplate) {
            ShowRefusal(app, "Display COD", "Not available for notches.");
            return -1.0;
        }
        if (templates->FrontElemType == ZTools::TemplateParams::CollapsedBrickFront && !templates->ConstrainedFront) {
            ShowRefusal(app, "Display COD", "Not available for 'blunt' brick template elements.");
            return -1.0;
        }
        // A third of the first absolute template radius: a radius of 0.3 gives 0.1. Relative radii
        // do not qualify and leave distance at 0, which leads on to the fallbacks.
        if (templates->UseTemplates && templates->RadiusType == ZTools::TemplateParams::AbsoluteRadius &&
            templates->Radii.Count() > 0)
            distance = templates->Radii[0] / 3.0;
    }
    // Second choice, a third of the growth step, so a distStep of 0.06 gives 0.02. It is used when
    // no positive radius was found and growth parameters have been set.
    if (distance <= 0.0 && (core.stateFlags & Z3DCore::GrowthParamsSet) != 0)
        distance = core.GetGrowthVariables().distStep / 3.0;
    // Last resort, reached when neither source gave a positive length.
    if (distance <= 0.0)
        distance = 0.01;
    return distance;
}

std::unique_ptr<Zui::ZuiStateToken> CmdWriteCODData::Execute()
{
    Zorva3DObject& app = *application;
    const double distance = Distance();
    // Distance has already shown its reason for refusing, so no further message is needed.
    if (distance < 0.0)
        return nullptr;
    try {
        app.core->ComputeCOD(distance, false);
    } catch (const ZTools::ExceptBase& error) {
        // The viewer still shows the COD data already held.
        app.ReportCoreError(error);
    }
    const ViewerModel shown(app);
    OpenCODDialog(app.mainWindow, String(UiText("Crack Opening Displacements")).CStr(), shown.viewState,
                  GrowthData(*app.core), app.core->femUnits, app.core->displayUnits, *shown.model,
                  std::make_unique<CmdCODWriteCallback>(app.core, &app));
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdResolvedKs::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    if (!core.femModel)
        return nullptr;
    ZTools::ModelMaterials materials(*core.femModel);
    // One material that is not cubic refuses the whole command. The check runs before the SIF
    // question, so the user does not answer it in vain.
    for (const auto& material : core.femModel->materials) {
        if (!materials.IsCubic(material.key)) {
            ShowRefusal(app, "Cubic Material Warning", "Resolved SIF's currently only implemented for cubic materials.");
            return nullptr;
        }
    }
    bool computed = false;
    try {
        computed = app.AskAndComputeSifs();
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        return nullptr;
    }
    // These two calls come before the test of computed, so the core ends up with both objects even
    // if the user cancelled.
    GrowthParameters(core);
    GrowthData(core);
    if (!computed)
        return nullptr;
    const int method = StoredSifParams(core).method;
    String title(UiText(maxDirection ? "Resolved Max shear direction stress intensity factors"
                                     : "Resolved slip system stress intensity factors"));
    // This range test depends on the numeric order of the method enumerators; reordering them
    // would change which titles get a suffix.
    if (method >= SifCompParams::M_INTEGRAL && method <= SifCompParams::VCCT)
        title += MethodSuffix(method);
    const ViewerModel shown(app);
    // The viewer and its write callback are chosen together and must stay a matching pair, since
    // what is exported should be what is shown.
    if (maxDirection)
        OpenKsResolvedMaxDirDialog(app.mainWindow, title.CStr(), shown.viewState, GrowthData(core),
                                   core.femModel.get(), StoredSifParams(core), core.femUnits, core.displayUnits,
                                   *shown.model, std::make_unique<CmdResolvedMaxDirWriteCallback>(&core, &app));
    else
        OpenKsResolvedSlipSysDialog(app.mainWindow, title.CStr(), shown.viewState, GrowthData(core),
                                    core.femModel.get(), StoredSifParams(core), core.femUnits, core.displayUnits,
                                    *shown.model, std::make_unique<CmdResolvedSlipSysWriteCallback>(&core, &app));
    return nullptr;
}

// ---- Growth results ----

std::unique_ptr<Zui::ZuiStateToken> CmdElectrostaticERR::Execute()
{
    Zorva3DObject& app = *application;
    try {
        // A failure ends the command here, unlike the COD viewer, which still opens on the data
        // held.
        app.core->ComputeElectrostaticERR();
    } catch (const ZTools::ExceptBase& error) {
        app.ReportCoreError(error);
        return nullptr;
    }
    const ViewerModel shown(app);
    OpenESERRDialog(app.mainWindow, String(UiText("Electrostatic energy release rate")).CStr(), shown.viewState,
                    GrowthData(*app.core), app.core->femUnits, app.core->displayUnits, *shown.model,
                    std::make_unique<CmdESERRWriteCallback>(app.core, &app));
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdExportCrackData::Execute()
{
    Zorva3DObject& app = *application;
    // The computation is tried just when results are loaded and SIFs are missing. A cancel or an
    // error stops the export before a file name is asked for.
    if (NeedsSifs(*app.core) && !ComputeViewerSifs(app, true))
        return nullptr;
    String fileName;
    if (!AskSaveFile(app.mainWindow, String("fcg"), String(UiText("Crack Growth Data")), fileName, nullptr,
                     String(UiText("Crack Data File"))))
        return nullptr;
    WriteTo(fileName);
    return nullptr;
}

// Writes without asking anything and reports a core error itself, so the caller gets no sign of
// failure.
void CmdExportCrackData::WriteTo(const String& fileName)
{
    try {
        application->core->WriteCrackData(fileName);
    } catch (const ZTools::ExceptBase& error) {
        application->ReportCoreError(error);
    }
}

std::unique_ptr<Zui::ZuiStateToken> CmdGrowthData::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    EnsureStepZeroMap(core);
    // Does not look at the results flag as NeedsSifs does: missing SIFs always lead to the
    // computation, and its failure ends the command.
    if (!GrowthData(core).HasSifData() && !ComputeViewerSifs(app, true))
        return nullptr;
    // The pointer form of dynamic_cast gives null for a missing schedule as well as for one of
    // another type. The event checks are then skipped and the dialog gets an empty list.
    const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(GrowthParameters(core).loadSchedule.get());
    if (schedule) {
        // A single spectrum or dynamic pairing event is enough to refuse the display, even if the
        // other events could be shown.
        for (const auto& event : schedule->ListEvents()) {
            if (event.second->kind == ZTools::LoadEvent::SPECTRUM) {
                ShowRefusal(app, "Spectrum Event Information", "Growth display currently not available for spectrum events.");
                return nullptr;
            }
            if (event.second->kind == ZTools::LoadEvent::DYNAMIC_PAIR) {
                ShowRefusal(app, "Dynamic Pairing Event Information",
                       "Growth display currently not available for dynamic pairing events.");
                return nullptr;
            }
        }
    }
    // This and the other locals up to the window are lent to the dialog, so they are declared
    // before it and outlive it.
    std::unique_ptr<ZTools::ModelMaterials> materials;
    if (core.femModel)
        materials = std::make_unique<ZTools::ModelMaterials>(*core.femModel);
    const KsGrowthDialog::EventList events = schedule ? schedule->ListEvents() : KsGrowthDialog::EventList();
    const DisplayObject noModel;
    // Binds to one of two existing objects without a copy; the empty one stands in when no model
    // is displayed.
    const DisplayObject& shown = app.modelDisplay ? *app.modelDisplay : noModel;
    Z3DModalTopLevel window(app.mainWindow, UiLabel("Crack front growth values"),
                            FX::DECOR_TITLE | FX::DECOR_CLOSE | FX::DECOR_BORDER, 0, 0, 0, 0, 4, 4, 4, 4);
    // Owned by window.content as a FOX child, hence no delete. The modal call below returns when
    // the window is closed.
    new KsGrowthDialog(window.content, &window, app.mainWindow->viewPanel->GetViewState(), &GrowthData(core), events,
                       &GrowthParameters(core), &core.displayUnits, materials.get(), shown,
                       std::make_unique<CmdFrontWriteCallback>(&core, &app), FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                       0, 0, 0, 0, 10, 10);
    window.execute(FX::PLACEMENT_CURSOR);
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdGrowthHist::Execute()
{
    Zorva3DObject& app = *application;
    if (NeedsSifs(*app.core) && !ComputeViewerSifs(app, true))
        return nullptr;
    Z3DCore& core = *app.core;
    // The window edits copies: the core's history and parameters stay as they are.
    const ZTools::CrackGrowthData noHistory;
    ZTools::GrowthHistDialog dialog(app.mainWindow, app.mainWindow->viewPanel->GetViewState(),
                                    core.growthData ? *core.growthData : noHistory, core.growthParams.get(), &core,
                                    UiLabel("Create Growth History"), FX::DECOR_TITLE | FX::DECOR_BORDER);
    dialog.acceptButton->setText(UiLabel("Save"));
    if (!dialog.execute(FX::PLACEMENT_CURSOR))
        return nullptr;
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(app.mainWindow, String("fcg"), String(UiText("Crack growth history")), out, fileName))
        return nullptr;
    // Writes the dialog's own data and parameters, including the user's edits, not those of the
    // core.
    ZTools::WriteGrowthHistory(out, *dialog.GetGrowthData(), dialog.GetGrowthParams());
    // Closing flushes what is still buffered, so a full disk may show up here first. The stream is
    // therefore tested after the close, not before.
    out.close();
    if (!out)
        ShowWriteError(app.mainWindow, fileName);
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdGrowthRateFile::Execute()
{
    Zorva3DObject& app = *application;
    const int stepCount = GrowthData(*app.core).steps.Count();
    // Stands for "no step chosen" and is passed on unchanged when there are fewer than two steps
    // to choose from.
    int step = -1;
    if (stepCount >= 2) {
        Z3DDialogBox box(app.mainWindow, UiLabel("Crack Growth Step"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10,
                         10, 10);
        auto* panel = new CrackStepPanel(box.container, &box, stepCount);
        if (!box.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        // Read inside this block, because the panel is destroyed together with the box.
        step = panel->SelectedStep();
    }
    // Runs before the file question, so a cancelled SIF computation does not leave the user naming
    // a file that is never written.
    if (!Prepare(step))
        return nullptr;
    String fileName;
    if (!AskSaveFile(app.mainWindow, String("txt"), String(UiText("Growth Rate")), fileName))
        return nullptr;
    WriteTo(fileName, step);
    return nullptr;
}

// Makes sure that the data for the chosen step exists and returns false if the user cancels or the
// computation fails.
bool CmdGrowthRateFile::Prepare(int step)
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    const int stepCount = GrowthData(core).steps.Count();
    // Earlier steps need no preparation. With four steps, 0 to 2 return here, while 3 and -1 go on
    // to the map and the SIFs.
    if (stepCount >= 2 && step != -1 && step != stepCount - 1)
        return true;
    EnsureStepZeroMap(core);
    return GrowthData(core).HasSifData() || ComputeViewerSifs(app, true);
}

// Passes step on as it is, -1 included. Like the crack data export, it reports a core error itself
// and returns nothing.
void CmdGrowthRateFile::WriteTo(const String& fileName, int step)
{
    try {
        application->core->WriteGrowthRateFile(fileName, step);
    } catch (const ZTools::ExceptBase& error) {
        application->ReportCoreError(error);
    }
}

std::unique_ptr<Zui::ZuiStateToken> CmdLifePrediction::Execute()
{
    Zorva3DObject& app = *application;
    Z3DCore& core = *app.core;
    const bool onModel = core.femModel != nullptr;
    if (onModel) {
        // Cancelling the SIF question closes the command, but a model without results still gets
        // its window.
        if (!PrecomputeSifs(app))
            return nullptr;
        // Ensures that the parameter pointer handed to the window below is not null.
        GrowthParameters(core);
    }
    Z3DPopupFrame frame(app.mainWindow, UiLabel("Fatigue life"), FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0, 0, 0, 10,
                        10, 10, 10);
    FatigueLifing* window = nullptr;
    if (onModel) {
        window = new FatigueLifing(frame.content, core.growthData.get(), core.growthParams.get(),
                                   app.mainWindow->viewPanel->GetViewState(), core.femUnits, core.displayUnits,
                                   app.modelDisplay.get(), core.flawGeometry.get(), &core,
                                   static_cast<int>(app.availableSolvers),
                                   std::make_unique<CmdLifeWriteCallback>(&core, &app),
                                   std::make_unique<CmdFrontWriteCallback>(&core, &app),
                                   FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    } else {
        // Without a model the window exports its own SIF data; its writer
        // learns the window once the window exists.
        auto writer = std::make_unique<FatigueGrowthWriteCallback>(nullptr);
        // Taken before the move, after which writer is empty. This plain pointer does not own the
        // callback.
        FatigueGrowthWriteCallback* own = writer.get();
        window = new FatigueLifing(frame.content, nullptr, nullptr, Z3DView::ViewState(), core.femUnits,
                                   core.displayUnits, nullptr, nullptr, nullptr, static_cast<int>(app.availableSolvers),
                                   nullptr, std::move(writer), FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        // Must be set before the frame runs, since the user can ask for an export as soon as it
        // does.
        own->dialog = window;
    }
    frame.execute(FX::PLACEMENT_CURSOR);
    // The frame is still in scope, so the window, its child, can be read after closing. The
    // parameters are offered if they were changed and the window has some.
    if (window->paramsChanged && window->growthParams)
        OfferModifiedParams(*window->growthParams, window->paramsSaved, onModel);
    return nullptr;
}

namespace {

// The text goes in through "%s", so a percent sign in a translation is not taken for a format
// code. Anything but a click on Yes counts as no.
bool AskGrowthQuestion(Zorva3DObject& app, const char* text)
{
    return Z3DMessages::Question(app.mainWindow, FX::MBOX_YES_NO, UiText("Growth Parameters"), "%s",
                                      UiText(text)) == FX::MBOX_CLICKED_YES;
}

} // namespace

// Offers to keep parameters changed in the life window. Without a model the file is the one place
// to keep them; with a model, using them and saving them are separate questions. If they are
// already in a file, the save question is dropped.
void CmdLifePrediction::OfferModifiedParams(const ZTools::GrowthParams& params, bool keptInFile, bool onModel)
{
    Zorva3DObject& app = *application;
    if (!onModel) {
        if (!keptInFile && AskGrowthQuestion(app, "The crack growth parameters were modified in the dialog.\n"
                                                  "Save the modified parameters to a file for\nuse with a future model?"))
            SaveParams(params);
        return;
    }
    if (AskGrowthQuestion(app, "The crack growth parameters were modified in the dialog.\n"
                               "Use the modified parameters for future crack growth?")) {
        // SetGrowthParams takes growth variables along with the parameters; default ones are
        // passed here.
        ZTools::GrowthVariables variables;
        variables.SetDefaults();
        try {
            // A failure is reported but does not end the method, so the user can still save the
            // parameters to a file.
            app.core->SetGrowthParams(params, variables, String());
        } catch (const ZTools::ExceptBase& error) {
            app.ReportCoreError(error);
        }
    }
    if (!keptInFile && AskGrowthQuestion(app, "Save the modified parameters to a file for\nuse with a future model?"))
        SaveParams(params);
}

// Returns false both when the file question is cancelled and when writing fails; in the second
// case the user has been told.
bool CmdLifePrediction::SaveParams(const ZTools::GrowthParams& params)
{
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(application->mainWindow, String("cgp"), String(UiText("Growth parameters")), out, fileName,
                     nullptr, String(UiText("Growth parameters file"))))
        return false;
    // Changes a copy, so the caller's parameters keep an unset growth type while the file gets
    // SUBCRITICAL in its place.
    ZTools::GrowthParams copy(params);
    if (copy.growthType == ZTools::GrowthParams::UNSET)
        copy.growthType = ZTools::GrowthParams::SUBCRITICAL;
    copy.Write(out, String());
    // Closed before the test for the same reason as in the growth history: the final flush can
    // fail.
    out.close();
    if (!out) {
        ShowWriteError(application->mainWindow, fileName);
        return false;
    }
    return true;
}
