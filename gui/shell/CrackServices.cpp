// The application object's services around the inserted flaw: the camera
// that looks at it and the SIF computation with its pre-checks.
#include "gui/shell/Zorva3DObject.h"

#include "base/Logger.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/sif/SifMethodPanels.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/view/CameraBuilders.h"
#include "gui/view/ViewMngr.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"

namespace {

using ZCore::Z3DCore;
using ZTools::SifCompParams;
using ZTools::String;

// Element results of this type hold the elastic-plastic J data.
constexpr auto kEpjTensors = static_cast<ZTools::FemResults::ResultsType>(53);

// A core without results counts as having no such data, so callers need not check femResults
// first.
bool HasEpjData(const Z3DCore& core)
{
    return core.femResults && core.femResults->HasType(kEpjTensors, 1);
}

// Passes both strings through UiText itself, so callers and the table below can hand over plain
// literals.
void Refuse(Z3DMainWindow* owner, const char* caption, const char* text)
{
    ShowInfoBox(owner, String(UiText(caption)), String(UiText(text)));
}

/// The core's refusals that the user can act on, each with its own box.
struct SifRefusal {
    // Compared with the code of the exception that ComputeSif throws.
    int code;
    const char* caption;
    const char* text;
};

// Searched from the top for the thrown code. A code that is not listed, such as 159, is passed on
// to the caller instead of being shown here.
const SifRefusal kSifRefusals[] = {
    {152, "No Displacement Warning",
     "There are no displacments defined \nfor the crack front template nodes.\nTherefore, SIFs are not computed."},
    {153, "SIFs Not Computed",
     "M-Integral and VCCT cannot be computed as there \nis no template around the crack front."},
    {154, "SIFs Not Computed", "SIFs cannot be computed as there is no crack front."},
    {155, "M-Integral Not Computed",
     "M-Integral cannot be computed as there are \n an odd number of elements around the crack front."},
    {156, "No Material Warning", "There are no materials defined. \nTherefore, SIFs are not computed."},
    {157, "No Temperature Warning",
     "There are no temperatures defined \nfor the crack front template nodes.\nTherefore, SIFs are not computed."},
    {158, "SIFs Not Computed", "SIFs Not Computed, there are no results."},
    {160, "SIFs Not Computed", "Cannot compute M-Integral and VCCT SIF's with tet-element template."},
    {161, "SIFs Not Computed", "Cannot compute VCCT SIF's with brick-element template."},
};

/// The SIF method (with its advanced options) in the "Compute SIFs" dialog;
/// the front template rules out the methods it cannot give.
bool AskSifMethod(Z3DMainWindow* owner, SifCompParams& params, const ZTools::TemplateParams* templates)
{
    Z3DDialogBox box(owner, UiLabel("Compute SIFs"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new SifsPanel(box.container, &box);
    // Without template data the panel gets a default-constructed TemplateParams, so it never sees
    // a null.
    panel->SetParams(params, templates ? *templates : ZTools::TemplateParams());
    // Cancelling leaves params as they were. The panel belongs to the box's container, so its
    // values have to be read before the box goes out of scope.
    if (!box.execute(FX::PLACEMENT_CURSOR))
        return false;
    panel->GetParams(params);
    return true;
}

} // namespace

// Without a core or flaw geometry this returns a default camera. Otherwise the camera is framed on
// the flaw's principal box, and only the first two of its axes are passed on.
Z3DView::Camera Zorva3DObject::CrackCamera(bool perspective)
{
    if (!core || !core->flawGeometry)
        return Z3DView::Camera();
    ZTools::Trivex centre, extents, first, second, third;
    core->flawGeometry->PrincipalBox(centre, extents, first, second, third);
    return Z3DView::MakeFrameCamera(centre, extents, first, second, 35.0, perspective);
}

// Does nothing until a flaw has been inserted. Otherwise it replaces the view of the same name, so
// repeated calls leave one crack view and not a growing list.
void Zorva3DObject::SaveCrackView(bool perspective)
{
    if (!core || (core->stateFlags & Z3DCore::InsertedFlaw) == 0)
        return;
    const Z3DView::Camera camera = CrackCamera(perspective);
    const String name(UiText("(crack)"));
    ViewMngrBase& views = ViewMngrBase::Instance();
    ZTools::List<String> names;
    views.GetNames(names);
    for (int i = 0; i < names.Count(); ++i) {
        if (names[i] == name) {
            // The names are a snapshot, and their indices no longer match the views after a
            // removal, so the loop has to stop here.
            views.RemoveView(i);
            break;
        }
    }
    views.AddView(name, camera);
}

// Derives the parameters from the data the model carries and does not look at earlier ones. It
// dereferences core without a check, so the caller has to make sure there is one.
void Zorva3DObject::FillSifParamsFromModel(SifCompParams& params)
{
    const int state = core->stateFlags;
    const bool pressure = (state & Z3DCore::FacePressures) != 0;
    params.pressureTerms = pressure;
    params.pressureDataPresent = pressure;
    params.pressureTermsRunTime = pressure;
    // Bit 0x100 marks crack-face contact data.
    const bool contact = (state & Z3DCore::NodalPressures) != 0;
    params.crackFaceContact = contact;
    params.contactDataPresent = contact;
    params.thermalTerms = (state & Z3DCore::Temperatures) != 0;
    double reference = 0.0;
    // The reference temperature is taken over only when the model reports one; otherwise params
    // keeps the value it came with.
    if (params.thermalTerms && core->femModel && core->femModel->ReferenceTemperature(reference))
        params.refTemperature = reference;
    params.initStrain.present = core->ansysInitialStrain != nullptr;
    if (HasEpjData(*core)) {
        params.haveEpjData = true;
        params.doEpj = true;
    }
    params.midsideDispCorr = true;
}

bool Zorva3DObject::AskSifParams(SifCompParams& params)
{
    // Also works without a core; the dialog then starts from default template parameters.
    return AskSifMethod(mainWindow, params, core ? core->templateParams.get() : nullptr);
}

// Returns true only after the computation has finished. A cancelled dialog and a refusal shown to
// the user both give false, and other errors leave as exceptions.
bool Zorva3DObject::AskAndComputeSifs()
{
    SifCompParams params;
    // Once SIFs have been computed, their parameters are offered again as they were. Otherwise
    // they are rebuilt from the model, and only an initial stress is carried over from the earlier
    // set.
    if ((core->stateFlags & Z3DCore::SifsComputed) != 0 && core->sifCompParams) {
        params = *core->sifCompParams;
    } else {
        FillSifParamsFromModel(params);
        if (core->sifCompParams && core->sifCompParams->initStress.present)
            params.initStress = core->sifCompParams->initStress;
    }
    // Taken before the adjustments below, so an automatic change counts as a change just like one
    // made in the dialog.
    const SifCompParams before = params;

    ZTools::Logger& log = ZTools::Logger::Instance();
    // Parameters from an earlier run may still ask for thermal terms after the temperatures have
    // gone from the model.
    if (params.thermalTerms && (core->stateFlags & Z3DCore::Temperatures) == 0) {
        params.thermalTerms = false;
        log.Warning("%s", UiText("Turning off thermal term as there are no temperatures."));
    }
    if (params.method == SifCompParams::DISP_CORR || params.pressureTerms || params.crackFaceContact)
        params.midsideDispCorr = true;
    if (HasEpjData(*core)) {
        params.haveEpjData = true;
        params.doEpj = true;
    }

    if (core->templateParams) {
        const ZTools::TemplateParams& templates = *core->templateParams;
        // Without a template only displacement correlation is left. The midside correction is set
        // again here because the check above ran before the method was changed.
        if (!templates.UseTemplates) {
            params.method = SifCompParams::DISP_CORR;
            params.midsideDispCorr = true;
        }
        if (templates.TemplateType == ZTools::TemplateParams::CrackTemplate &&
            templates.FrontElemType == ZTools::TemplateParams::CollapsedBrickFront && !templates.ConstrainedFront) {
            Refuse(mainWindow, "SIFs cannot be computed", "SIFs cannot be computed \nwith 'blunt' brick elements.");
            return false;
        }
    }
    // A void's fronts give J alone.
    params.jOnly = core->flawGeometry && core->flawGeometry->flawKind == ZTools::FlawGeometry::Void;

    if (!AskSifMethod(mainWindow, params, core->templateParams.get()))
        return false;
    // This has to wait until after the dialog, because it depends on the method the user picked.
    if (core->templateParams && core->templateParams->TemplateType == ZTools::TemplateParams::NotchTemplate &&
        (params.method == SifCompParams::DISP_CORR || params.method == SifCompParams::VCCT)) {
        Refuse(mainWindow, "SIFs cannot be computed", "Not available for notches.");
        return false;
    }

    // The flag is switched off whatever the dialog returned, so ComputeSif never gets it set from
    // here.
    params.doEpj = false;
    // Results of the last step stay when nothing differs from the snapshot. The initial stress is
    // put back only afterwards, so restoring it does not enter this comparison.
    if (params != before)
        core->ClearLastStepResults();
    if (before.crackFaceContact && !params.crackFaceContact)
        log.Warning("%s", UiText("Turning off crack face contact might give incorrect SIFs"));
    if (before.initStress.present)
        params.initStress = before.initStress;

    // Each way out of the computation pops this message exactly once: the normal end and both
    // handlers.
    if (mainWindow)
        mainWindow->PushStatus(String(UiText("Computing SIFs ...")));
    try {
        core->ComputeSif(params, true);
    } catch (const ZCore::ExceptionBase& error) {
        // Popped before a refusal box opens, so the status does not claim a running computation
        // while the user reads it.
        if (mainWindow)
            mainWindow->PopStatus();
        for (const SifRefusal& refusal : kSifRefusals) {
            if (refusal.code == error.code) {
                Refuse(mainWindow, refusal.caption, refusal.text);
                return false;
            }
        }
        // A throw inside a handler is not caught by the other handler of the same try, so the
        // status is not popped a second time.
        throw ZCore::ExceptionBase(error.code, error.detail);
    } catch (...) {
        if (mainWindow)
            mainWindow->PopStatus();
        // Passes the original exception on unchanged.
        throw;
    }
    if (mainWindow)
        mainWindow->PopStatus();
    return true;
}
