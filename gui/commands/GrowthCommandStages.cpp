/*
 * Supplies the stages that crack growth commands string together: getting SIF and growth
 * parameters, settling units, preparing the front fitter, and running the growth call with a way
 * back. The stages share the core reached through the application, and stored parameters count
 * only when both their state bit and their record are present. EnsureGrowthSifs and
 * EnsureGrowthParams use what the core holds and open a dialog only when that is missing or
 * incomplete; false from them means the user declined or the stage could not be done.
 * RunGrowthCall copies the model first, lets the caller's function grow the crack, and then either
 * drops the outdated results or puts the copies back.
 */
#include "gui/commands/GrowthCommandStages.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreeSpline.h"
#include "growth/step/FlawFront.h"
#include "gui/commands/CoreCall.h"
#include "gui/commands/EnableRules.h"
#include "gui/commands/ProgressBoxes.h"
#include "gui/dialogs/life/GrowthParamWizard.h"
#include "gui/dialogs/sif/SifMethodPanels.h"
#include "gui/framework/DataMixin.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <cmath>
#include <fstream>

using ZCore::Z3DCore;
using ZTools::String;

namespace {

void GrowthInfo(Zorva3DObjectBase& application, const char* caption, const char* text)
{
    // UiText is applied here, so callers pass the plain strings and must not apply it themselves.
    ShowInfoBox(application.mainWindow, String(UiText(caption)), String(UiText(text)));
}

// The boxes that offer OK and Cancel; their answer is not used.
void GrowthInfoOkCancel(Zorva3DObjectBase& application, const char* caption, const char* text)
{
    AskOkCancel(application.mainWindow, String(UiText(caption)), String(UiText(text)));
}

bool GrowthQuestion(Zorva3DObjectBase& application, const char* caption, const char* text)
{
    // The text is passed as an argument of "%s", so a percent sign in it is shown and not read as
    // a format. Only a click on Yes gives true; any other way out of the box counts as No.
    return Z3DMessages::Question(application.mainWindow, FX::MBOX_YES_NO, UiText(caption), "%s",
                                      UiText(text)) == FX::MBOX_CLICKED_YES;
}

bool GrowthWarningQuestion(Zorva3DObjectBase& application, const char* caption, const char* text)
{
    return Z3DMessages::Warning(application.mainWindow, FX::MBOX_YES_NO, UiText(caption), "%s",
                                     UiText(text)) == FX::MBOX_CLICKED_YES;
}

// A blunt (collapsed-brick) front without constrained nodes gives no SIFs.
bool BluntBrickFront(const Z3DCore& core)
{
    // Without stored template parameters the answer is false, so the SIF computation is tried and
    // can still fail by itself.
    return core.templateParams && core.templateParams->FrontElemType == ZTools::TemplateParams::CollapsedBrickFront &&
           !core.templateParams->ConstrainedFront;
}

// The DARWIN field of the units word always follows the FE units.
constexpr std::uint32_t kDarwinMask = 0xF00000u;

void TakeDarwinField(ZTools::Units& units, const ZTools::Units& femUnits)
{
    // Replaces bits 20 to 23 and leaves the others alone: 0x123456 with FE units 0x700000 keeps
    // 0x023456 and becomes 0x723456.
    units.word = (units.word & ~kDarwinMask) | (femUnits.word & kDarwinMask);
}

// Offers to save growth parameters the user has not saved to a file yet.
void OfferToSaveGrowthParams(Zorva3DObjectBase& application, const ZTools::GrowthParams& params)
{
    if (!params.savedFileName.IsEmpty())
        return;
    if (!GrowthQuestion(application, "Save Parameters", "Save growth parameters to a file?"))
        return;
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(application.mainWindow, String("txt"), String(UiText("growth parameters")), out, fileName))
        return;
    params.Write(out, String());
    // The stream is tested only after it is closed, so an error that first shows at closing is
    // reported as well as one during Write. A failed save is only shown; the caller goes on with
    // the parameters.
    out.close();
    if (!out)
        ShowWriteError(application.mainWindow, fileName);
}

// The result-kind state bits that a restore of the results puts back.
constexpr int kResultKindBits =
    Z3DCore::Temperatures | Z3DCore::FacePressures | Z3DCore::Voltages | Z3DCore::NodalPressures;

// What the growth call keeps of the core to put back after a failed growth.
struct GrowthBackups {
    // The three pointers own copies taken before the growth. A null one means there was nothing to
    // copy, or for the results that no backup was asked for, and Restore then leaves the core's
    // own object in place.
    std::unique_ptr<ZTools::FemModel> model;
    std::unique_ptr<ZTools::FlawGeometry> flaw;
    std::unique_ptr<ZTools::FemResults> results;
    int resultBits = 0;
    // Saved even when the results are not, because it says whether the results the core holds
    // belong to its present mesh.
    bool resultsOfEarlierMesh = false;

    GrowthBackups(const Z3DCore& core, GrowthBackup backup) : resultsOfEarlierMesh(core.resultsOfEarlierMesh)
    {
        if (core.femModel)
            model = std::make_unique<ZTools::FemModel>(*core.femModel);
        if (core.flawGeometry)
            flaw = std::make_unique<ZTools::FlawGeometry>(*core.flawGeometry);
        if (backup == GrowthBackup::WITH_RESULTS) {
            if (core.femResults)
                results = std::make_unique<ZTools::FemResults>(*core.femResults);
            // Only the result-kind bits are kept; the other state bits are not rolled back from
            // here.
            resultBits = core.stateFlags & kResultKindBits;
        }
    }

    void Restore(Z3DCore& core, GrowthBackup backup) const
    {
        // The mesh goes back to the one before the growth, and with it the
        // pairing of the results the core holds.
        if (model) {
            core.SetFemModel(*model);
            // Set after SetFemModel, so that the saved value stands whatever that call does to the
            // flag.
            core.resultsOfEarlierMesh = resultsOfEarlierMesh;
        }
        if (flaw)
            core.SetFlawGeometry(*flaw);
        if (backup == GrowthBackup::WITH_RESULTS) {
            if (results)
                core.SetFemResults(*results);
            // The bits are added after the results are in place, and none is cleared here: a kind
            // bit that was set in the meantime stays set.
            core.stateFlags |= Z3DCore::Results | resultBits;
        }
    }
};

} // namespace

bool GrowthCommand::IsEnabled()
{
    // Without an application or a core there is no state to test the rules on, and the command
    // counts as enabled.
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

void ShowCoreError(Zorva3DObjectBase& application, const ZTools::ExceptBase& error)
{
    ShowCoreError(application, error.code, error.detail);
}

bool AskSifParamsNext(Zorva3DObjectBase& application, ZTools::SifCompParams& params,
                      const ZTools::TemplateParams& templates)
{
    Z3DDialogBox box(application.mainWindow, UiLabel("Compute SIFs"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10,
                     10, 10);
    // The panel is a child of the box's container, and a FOX parent deletes its children, so it is
    // not deleted here and must be read while the box still exists.
    auto* panel = new SifsPanel(box.container, &box);
    panel->SetParams(params, templates);
    box.acceptButton->setText(UiLabel("&Next"));
    if (!box.execute(FX::PLACEMENT_CURSOR))
        return false;
    // Reached only when the dialog was accepted, so a cancel takes over none of the panel's
    // entries.
    panel->GetParams(params);
    return true;
}

void StoredOrDefaultSifParams(Zorva3DObjectBase& application, ZTools::SifCompParams& params)
{
    const Z3DCore& core = *application.core;
    // Both tests are needed: the bit can be off while an older record is still there, and the
    // record is read through a pointer that may be null.
    if ((core.stateFlags & Z3DCore::SifsComputed) != 0 && core.sifCompParams) {
        params = *core.sifCompParams;
        return;
    }
    // Starts from defaults so that nothing the caller had in params mixes with what is filled in
    // from the model.
    params = ZTools::SifCompParams();
    application.FillSifParamsFromModel(params);
}

bool EnsureGrowthSifs(Zorva3DObjectBase& application, ZTools::SifCompParams& params, bool checkLastStep)
{
    Z3DCore& core = *application.core;
    core.RebuildLoadStepMap();
    params = ZTools::SifCompParams();
    if (core.growthData && core.growthData->HasSifData()) {
        // SIFs are already there, so nothing is asked or computed; params only tells the caller
        // which settings go with them.
        StoredOrDefaultSifParams(application, params);
    } else {
        if ((core.stateFlags & Z3DCore::SifsComputed) != 0 && core.sifCompParams) {
            params = *core.sifCompParams;
        } else {
            application.FillSifParamsFromModel(params);
            const ZTools::TemplateParams none;
            if (!AskSifParamsNext(application, params, core.templateParams ? *core.templateParams : none))
                return false;
        }
        // Checked before the computation and for stored parameters too, since the obstacle is the
        // front's element type and not the settings.
        if (BluntBrickFront(core)) {
            GrowthInfo(application, "SIFs cannot be computed", "SIFs cannot be computed \nwith 'blunt' brick elements.");
            return false;
        }
        // The two exception types caught here end in a box and a false return; anything else
        // passes through to the caller.
        try {
            core.ComputeSif(params, true);
        } catch (const ZCore::ExceptionBase&) {
            // Shown as a note, not as an error box, yet the core refused the
            // computation it recorded.
            application.RefuseLastStatement(String(UiText("SIFs could not be computed.")));
            GrowthInfoOkCancel(application, "No SIFs", "SIFs could not be computed.");
            return false;
        } catch (const ZTools::ExceptBase& error) {
            ShowCoreError(application, error);
            return false;
        }
    }
    // Runs after either branch, because SIF data somewhere in the growth data does not prove that
    // the last step has any. Index -1 means the last step, and just the point at 0, 0 is looked
    // at, not the whole front.
    if (checkLastStep &&
        !(core.growthData && core.growthData->PointHasFlag(-1, 0, 0, ZTools::FrontPoint::HAS_KS))) {
        GrowthInfoOkCancel(application, "No SIFs", "Growth cannot be computed.");
        return false;
    }
    return true;
}

bool AskGrowthParamWizard(Zorva3DObjectBase& application, ZTools::GrowthParams& params, bool automaticAnalysis)
{
    Z3DCore& core = *application.core;
    // 0 tells the wizard that no analysis metadata names a solver.
    const int solverCode = core.analysisMeta ? core.analysisMeta->analysisType : 0;
    GrowthParamWizard wizard(application.mainWindow, static_cast<int>(application.availableSolvers), solverCode,
                             core.growthData.get(), core.loadStepMap.get(), automaticAnalysis, true);
    if (automaticAnalysis) {
        // The parameters get their own copy of the map, so they do not depend on the lifetime of
        // the core's.
        params.loadStepMap = std::make_unique<ZTools::LoadStepMap>(core.RebuildLoadStepMap());
        wizard.finishLabel = String(UiText("&Next"));
    } else {
        params.loadStepMap = core.loadStepMap ? std::make_unique<ZTools::LoadStepMap>(*core.loadStepMap) : nullptr;
    }
    params.femUnits = core.femUnits;
    wizard.SetParams(params);
    if (!wizard.Execute())
        return false;
    wizard.GetParams(params);
    // The automatic run skips this because its caller passes the units on to ApplyGrowthUnits,
    // which takes over the same field.
    if (!automaticAnalysis)
        TakeDarwinField(params.femUnits, core.femUnits);
    // Offered only after an accepted wizard. Declining the save, or a save that fails, does not
    // undo the acceptance: the result is still true.
    OfferToSaveGrowthParams(application, params);
    return true;
}

bool EnsureGrowthParams(Zorva3DObjectBase& application, ZTools::GrowthParams& params,
                        ZTools::GrowthVariables& variables, int& loadCases)
{
    Z3DCore& core = *application.core;
    params = ZTools::GrowthParams();
    variables.SetDefaults();
    loadCases = core.growthData ? core.growthData->ResultSetCount() : 0;
    // A negative count marks crack steps that disagree on their load cases, and its magnitude is
    // the number to use: -3 becomes 3 once the user agrees to go on. After a No, loadCases is left
    // negative.
    if (loadCases < 0) {
        if (!GrowthWarningQuestion(application, "Inconsistent loads",
                             "Inconsistent number of load steps/substeps amoung crack steps.\nComputed crack growth "
                             "will probably be invalid. \nContinue ?"))
            return false;
        loadCases = -loadCases;
    }
    bool complete = false;
    if ((core.stateFlags & Z3DCore::GrowthParamsSet) != 0 && core.growthParams) {
        params = *core.growthParams;
        variables = core.GetGrowthVariables();
        complete = ZTools::GrowthParams::IsComplete(params, true);
    }
    // Stored but incomplete parameters are the wizard's starting values, so the user fills the
    // gaps instead of starting over. The wizard does not touch variables, which stay the stored
    // ones or the defaults.
    return complete || AskGrowthParamWizard(application, params, false);
}

FrontFittingState::FrontFittingState() = default;
FrontFittingState::FrontFittingState(FrontFittingState&&) noexcept = default;
FrontFittingState& FrontFittingState::operator=(FrontFittingState&&) noexcept = default;
FrontFittingState::~FrontFittingState()
{
    // The fitter points at the surface.
    fitter.reset();
    surface.reset();
}

std::unique_ptr<ZTools::FlawFront> FrontFittingState::TakeFitter()
{
    // The fitter still points at the surface, which stays with this object, so this object must
    // outlive the fitter handed out. A second call returns null.
    return std::move(fitter);
}

FrontFittingState MakeFrontFittingState(Z3DCore& core, bool withTemplateRadius)
{
    FrontFittingState state;
    state.fitter = core.MakeFrontFitter();
    // The reconstruction is the uncracked model's; without that model there is
    // no surface (and the growth itself will say it cannot re-mesh).
    if (core.origModel || core.origGeomRecon)
        state.surface = Z3DCore::MakeEdgeSearchTree(core.GetGeomRecon());
    // The pointer may be null when no surface was made. It stays valid when the state is returned
    // or moved, since a move hands over the surface without relocating it.
    state.fitter->SetModelSurface(state.surface.get());
    if (core.flawGeometry)
        state.fitter->sizeTol = std::sqrt(core.flawGeometry->MeanPatchArea()) / 100.0;
    // Only an absolute radius is a length the fitter can use directly, and the first one is taken;
    // in the other cases the fitter keeps its own value.
    const ZTools::TemplateParams* templates = core.templateParams.get();
    if (withTemplateRadius && templates && templates->RadiusType == ZTools::TemplateParams::AbsoluteRadius &&
        templates->Radii.Count() > 0)
        state.fitter->templateRadius = templates->Radii[0];
    return state;
}

ZTools::FitFrontParams::FitData ResetFitRecord()
{
    // Both ends of the front get the same discard and extrapolation values, so neither end is
    // favoured; fields not set below stay as FitData constructs them.
    ZTools::FitFrontParams::FitData record;
    record.discardFirst = 1;
    record.discardLast = 1;
    record.extrapFirst = 3.0;
    record.extrapLast = 3.0;
    record.movingPolyRange = 15;
    return record;
}

ZTools::Units GrowthModelUnits(const ZTools::Units& wizardUnits, const ZTools::Units& femUnits, bool& switched)
{
    ZTools::Units units = wizardUnits;
    // A word of 0 means unknown units. This must be tested before the DARWIN field is copied in,
    // which could make the word nonzero. With FE units 0x700012, a wizard word of 0 switches and
    // gives 0x700012, while 0x000034 does not switch and gives 0x700034. If both are 0, nothing
    // switches.
    switched = units.word == 0 && femUnits.word != 0;
    if (switched)
        units = femUnits;
    TakeDarwinField(units, femUnits);
    return units;
}

void ApplyGrowthUnits(Z3DCore& core, const ZTools::Units& wizardUnits)
{
    bool switched = false;
    const ZTools::Units units = GrowthModelUnits(wizardUnits, core.femUnits, switched);
    if (switched)
        ZTools::Logger::Instance().Warning("%s", UiText("Unknown growth model units automatically switched to FEM units"));
    // After a switch the words are equal, so the user gets the warning but the core's units are
    // not set again. The core is changed only when the wizard named different units.
    if (units.word != core.femUnits.word)
        core.SetUnits(units);
}

bool RefuseWithoutTemplate(Zorva3DObjectBase& application, const ZTools::TemplateParams& templates)
{
    // True means refused, the reverse of the other stages: the caller must stop on true.
    if (templates.UseTemplates)
        return false;
    GrowthInfoOkCancel(application, "Crack growth failed!", "Cracks without templates no longer supported.");
    return true;
}

String ChooseCrackFile(Zorva3DObjectBase& application, Z3DDataMixin& wizard, const char* item)
{
    // An item that is no bool item (GetBool gives true) asks as a ticked one does.
    const String name(item);
    // Only an item that exists and is unticked skips the dialog. The caller gets the same empty
    // name for this as for a cancelled dialog and cannot tell them apart.
    if (wizard.items.Find(name) && !wizard.GetBool(name))
        return String();
    // Only the name: the core writes the file whole once the grown flaw is
    // known, so a growth that fails keeps the user's old file.
    String fileName;
    if (!AskSaveFile(application.mainWindow, String("crk"), String(UiText("Flaw definition")), fileName))
        return String();
    return fileName;
}

bool RunGrowthCall(Zorva3DObjectBase& application, const char* statusText, GrowthBackup backup,
                   const std::function<void(ZCore::Z3DCoreStatusHandler*)>& grow,
                   const std::function<void()>& afterRebuild)
{
    Z3DCore& core = *application.core;
    GrowStatus box(application.mainWindow);
    // Both ways out below pop this status again; a new return in between has to do the same.
    PushStatus(application, statusText);
    // Must be taken before grow runs, since grow changes the core's model in place.
    const GrowthBackups backups(core, backup);

    // Only this call's own success counts: a bit left from an earlier growth
    // would pass off a growth that returned without growing as a success.
    core.stateFlags &= ~Z3DCore::GrowStepDone;
    const bool returned = GuardedCoreCall(application, [&] {
        try {
            grow(&box);
        } catch (...) {
            // The progress box is hidden before the exception reaches GuardedCoreCall, and the
            // rethrow lets that call see the failure.
            box.Hide();
            throw;
        }
    });
    if (!returned)
        core.stateFlags &= ~Z3DCore::GrowStepDone;

    // Success needs both a normal return and the bit set by this call. A return without the bit,
    // or an exception after the bit was set, goes to the restore below.
    if ((core.stateFlags & Z3DCore::GrowStepDone) != 0) {
        application.RebuildDisplay();
        // The callback is optional. It runs on the grown model with the display rebuilt but before
        // the results are cleared, so it can still read them; moving it further down would take
        // them away.
        if (afterRebuild)
            afterRebuild();
        core.ClearResults();
        PopStatus(application);
        application.UpdateTitle();
        return true;
    }

    backups.Restore(core, backup);
    core.ClearLastStepResults();
    core.stateFlags &= ~Z3DCore::UnsavedChanges;
    // Shown once the model is back, so the user can start another attempt as soon as the box
    // closes.
    GrowthInfoOkCancel(application, "Crack growth failed!", "You can try again with different growth or fitting settings.");
    PopStatus(application);
    return false;
}
