/*
 * Takes the current cracked model through one growth step: gather the stress intensity factors and
 * growth parameters, propose radii and a step that suit the crack's size, run the wizard, store
 * its answers in the core and start the growth. Execute works on local copies of the templates,
 * fits and variables, and the helpers above it adjust those copies before the wizard shows them.
 * The wizard's choices reach the core's setters only after it finishes and the templates pass
 * their check. The wizard also receives a CmdGrowthCallback, through which it can have a SIF file
 * written for a single front.
 */
#include "gui/commands/GrowCrackCommand.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "gui/commands/CoreCall.h"
#include "gui/dialogs/growth/GrowNowWizard.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

#include <algorithm>
#include <limits>

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;
using FitData = ZTools::FitFrontParams::FitData;

// Translates the dialog's separator and check boxes into the core's flag list. A separator other
// than tab, space or comma adds no flag, so the core then gets only the option flags.
void CmdGrowthCallback::Write(const String& fileName, int frontId)
{
    if (!core || !application)
        return;
    List<Z3DCore::WriteSifFlags> flags;
    if (separator == '\t')
        flags.Append(Z3DCore::SIF_TAB);
    else if (separator == ' ')
        flags.Append(Z3DCore::SIF_SPACE);
    else if (separator == ',')
        flags.Append(Z3DCore::SIF_COMMA);
    const struct {
        bool set;
        Z3DCore::WriteSifFlags flag;
    } options[] = {{angle, Z3DCore::SIF_ANGLE}, {extension, Z3DCore::SIF_EXT}, {coordinates, Z3DCore::SIF_CRD},
                   {axes, Z3DCore::SIF_AXES},   {direction, Z3DCore::SIF_DIR}, {reverse, Z3DCore::SIF_REVERSE}};
    for (const auto& option : options)
        if (option.set)
            flags.Append(option.flag);
    // The empty record stands in when the core holds no SIF parameters. It is a named local
    // because the reference below must stay valid until the core call has returned.
    const ZTools::SifCompParams noParams;
    const ZTools::SifCompParams& params = core->sifCompParams ? *core->sifCompParams : noParams;
    GuardedCoreCall(*application, [&] {
        core->WriteSif(fileName, -1, frontId, 0, 0, flags, params, core->femUnits, core->displayUnits);
    });
}

namespace {

int LastStepFronts(const Z3DCore& core)
{
    // With 0 returned here the split test in ResetAfterFrontChange cannot hold, since no front
    // count is below 0.
    if (!core.growthData || core.growthData->steps.Count() == 0)
        return 0;
    return core.growthData->steps[-1].fronts.Count();
}

// A split front (one flaw front grown into several) or a removed front: the
// fits and multipliers of the old fronts no longer apply. True when the
// absolute radii were scaled down for the split.
bool ResetAfterFrontChange(const Z3DCore& core, List<FitData>& fits, ZTools::GrowthVariables& variables,
                           ZTools::TemplateParams& templates)
{
    const int flawFronts = core.flawGeometry ? core.flawGeometry->fronts.Count() : 0;
    const int fronts = LastStepFronts(core);
    bool scaled = false;
    // A split is recognised only from a single flaw front: 1 flaw front and 3 fronts in the last
    // step count, 2 and 3 do not. An existing first fit with autoAdjustFit off also rules it out,
    // which keeps fits set by hand.
    const bool split = flawFronts < fronts && flawFronts == 1 && (fits.Count() == 0 || fits[0].autoAdjustFit);
    const int steps = core.growthData ? core.growthData->steps.Count() : 0;
    // Removal compares the last two steps, so it needs at least two of them. A split takes
    // precedence, and the two cases never apply together.
    const bool removed = !split && steps >= 2 && core.growthData->steps[-1].fronts.Count() <
                                                     core.growthData->steps[-2].fronts.Count();
    if (split) {
        ZTools::Logger::Instance().Warning("%s", UiText("Reset fitting and extension for split front"));
        // Only absolute radii are lengths that can be shrunk here: 0.4 becomes 0.3. With other
        // radius types the list stays as it is and the function returns false, even though the
        // fits are reset.
        if (templates.RadiusType == ZTools::TemplateParams::AbsoluteRadius) {
            for (double& radius : templates.Radii)
                radius *= 0.75;
            scaled = true;
        }
    } else if (removed) {
        ZTools::Logger::Instance().Warning("%s", UiText("Reset fitting and extension after front removed"));
    } else {
        return false;
    }
    // Rebuilds the list with one fresh record for each front of the last step, so its length
    // matches the new front count rather than the old one.
    fits.Clear();
    for (int i = 0; i < fronts; ++i)
        fits.Append(ResetFitRecord());
    for (double& multiplier : variables.frontMult)
        multiplier = 1.0;
    return scaled;
}

// Shares of the crack's size the growth page proposes at most: the template
// radius a front carries where it meets the body's surface or curves most,
// and a growth step that keeps the crack's shape.
constexpr double kRadiusSizeShare = 0.5;
// Shared by the proposal in Execute and by WarnLargeExtension, so a proposal capped with it does
// not draw the warning.
constexpr double kStepSizeShare = 0.2;

// The size of one crack front: for an open front (its ends on the body's
// surface) the smaller of its half-length between the ends and its depth
// from the line through them; for a closed front the least distance of its
// points from their centre. 0 without points.
double FrontSize(const List<ZTools::Trivex>& points)
{
    if (points.Count() < 2)
        return 0.0;
    // The tolerance grows with the distance from the origin, because rounding does too: a first
    // point 9 units out gives 1e-11.
    const bool closed = (points[0] - points[-1]).Length() < 1e-12 * (1.0 + points[0].Length());
    double size = std::numeric_limits<double>::infinity();
    if (closed) {
        // The last point repeats the first.
        const int count = points.Count() - 1;
        // The centre is the plain mean of the points. Counting the repeated end point would pull
        // it towards that point and make the least distance too small.
        ZTools::Trivex centre(0.0, 0.0, 0.0);
        for (int i = 0; i < count; ++i)
            centre = centre + points[i];
        centre = centre / count;
        for (int i = 0; i < count; ++i)
            size = std::min(size, (points[i] - centre).Length());
        return size;
    }
    const ZTools::Trivex chord = points[-1] - points[0];
    const double length = chord.Length();
    if (length == 0.0)
        return 0.0;
    double depth = 0.0;
    // The cross product's length divided by the chord's is a point's distance from the line
    // through the ends. A half circle of radius 2 has a chord of 4 and a depth of 2, so its size
    // is 2. A straight front has depth 0 and falls back to half its length.
    for (const ZTools::Trivex& point : points)
        depth = std::max(depth, ZTools::Cross(point - points[0], chord).Length() / length);
    return depth > 0.0 ? std::min(0.5 * length, depth) : 0.5 * length;
}

// The crack's size: the smallest of its fronts'.
double CrackSize(const ZTools::FlawGeometry& flaw)
{
    // 0 means no front measured yet. Fronts without a usable size are skipped so that they cannot
    // win the minimum, and a result of 0 switches off the size limits in the callers.
    double size = 0.0;
    for (const List<int>& front : flaw.fronts) {
        List<ZTools::Trivex> points;
        for (int id : front)
            if (const ZTools::Trivex* point = flaw.vertices.Find(id))
                points.Append(*point);
        const double frontSize = FrontSize(points);
        if (frontSize > 0.0 && (size == 0.0 || frontSize < size))
            size = frontSize;
    }
    return size;
}

} // namespace

void WarnLargeExtension(const ZTools::GrowthParams& params, const ZTools::GrowthVariables& variables,
                        double crackSize)
{
    // Written as negated comparisons so that a NaN size or step also returns without a warning.
    // For a crack of size 2 the limit is 0.4: a step of 0.5 warns, one of 0.3 does not.
    if (params.extendType != ZTools::GrowthParams::DIST || !(crackSize > 0.0) ||
        !(variables.distStep > kStepSizeShare * crackSize))
        return;
    ZTools::Logger::Instance().Warning(
        UiText("The extension %g is large for the crack (its size is about %g; at most %g, a fifth of it, is "
               "proposed): the grown front may not follow the computed points, or the remeshing may fail"),
        variables.distStep, crackSize, kStepSizeShare * crackSize);
}

// Returns null on every path, so the caller cannot tell a cancelled run from a completed one by
// the result.
std::unique_ptr<Zui::ZuiStateToken> CmdGrowCrackWizard::Execute()
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    auto* growthApp = dynamic_cast<GrowthWizardApplication*>(application);
    if (!growthApp || !core.femModel || !core.flawGeometry)
        return nullptr;

    ZTools::SifCompParams sifParams;
    if (!EnsureGrowthSifs(app, sifParams, true))
        return nullptr;
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    int loadCases = 0;
    if (!EnsureGrowthParams(app, params, variables, loadCases))
        return nullptr;
    // Must be declared before the wizard, which takes the fitter from it: locals are destroyed in
    // reverse order, so this state outlives the wizard.
    FrontFittingState fitting = MakeFrontFittingState(core, false);

    ZTools::TemplateParams templates = core.GetTemplateParams();
    const int flawFronts = core.flawGeometry->fronts.Count();
    // Drops surplus radii from the end, leaving no more than one per flaw front; a shorter list is
    // not filled up.
    while (templates.Radii.Count() > flawFronts && templates.Radii.Count() > 0)
        templates.Radii.RemoveAt(templates.Radii.Count() - 1);
    // The proposals follow the crack: a radius asked at the insertion that
    // the front could not carry (a radius of 1.5 on a crack 1 deep) is not
    // proposed again, nor a step longer than the crack's shape allows.
    const double crackSize = CrackSize(*core.flawGeometry);
    const bool absolute = templates.UseTemplates && templates.RadiusType == ZTools::TemplateParams::AbsoluteRadius;
    if (absolute && crackSize > 0.0)
        for (double& radius : templates.Radii)
            radius = std::min(radius, kRadiusSizeShare * crackSize);
    // A step of 0 is taken as not chosen yet; any other value is kept. With crack size 1 and an
    // own radius of 1.5, the radius is capped to 0.5, the step becomes 0.75 and is then capped to
    // 0.2. An own radius of 0.1 gives 0.15, which stays. Without absolute radii the proposal is
    // 0.01.
    if (variables.distStep == 0.0) {
        const ZTools::TemplateParams& own = core.flawGeometry->templateParams;
        double radius = own.Radii.Count() > 0 ? own.Radii[0] : 0.0;
        if (crackSize > 0.0)
            radius = std::min(radius, kRadiusSizeShare * crackSize);
        variables.distStep = absolute && radius > 0.0 ? 1.5 * radius : 0.01;
        if (absolute && crackSize > 0.0)
            variables.distStep = std::min(variables.distStep, kStepSizeShare * crackSize);
    }
    List<FitData> fits = core.GetFrontFitList();
    const Msh3D::MeshParams meshParams = core.meshParams;
    List<bool> closed;
    core.GetFrontClosedFlags(closed);
    core.GetGrowthPlan();
    core.GetFrontFitList();
    // Runs after the caps, so a split shrinks the already limited radii: 0.5 on a crack of size 1
    // becomes 0.375.
    const bool scaledRadii = ResetAfterFrontChange(core, fits, variables, templates);

    // Without a model display yet the wizard shows an empty one.
    std::unique_ptr<Z3DView::DisplayManager> noDisplay;
    const Z3DView::DisplayManager* modelDisplay = app.ModelDisplay();
    if (!modelDisplay) {
        noDisplay = MakeDisplayObject();
        modelDisplay = noDisplay.get();
    }
    const Z3DView::ViewState viewState =
        app.mainWindow && app.mainWindow->viewPanel ? app.mainWindow->viewPanel->GetViewState() : Z3DView::ViewState();
    GrowNowWizard wizard(app.mainWindow, UiLabel("Crack growth"), viewState, *modelDisplay, growthApp->NodeHandler(),
                         &core.GetGeomRecon(), core.femModel.get(), core.femResults.get(), *core.growthData,
                         fitting.TakeFitter(), growthApp, std::make_unique<CmdGrowthCallback>(&core, application),
                         loadCases, false);
    wizard.SetBool(String("do_file"), ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "save_crk_file", false));
    wizard.SetNextLabel(String(UiText("&Next")));
    // Bad input can end the command in two ways: false returns quietly, an exception is shown
    // first.
    try {
        if (!wizard.SetGrowthInput(fits, params, variables, meshParams, templates,
                                   static_cast<int>(core.femUnits.word), closed))
            return nullptr;
    } catch (const ZTools::ExceptBase& error) {
        ShowCoreError(app, error);
        return nullptr;
    }
    wizard.SetFlawGeometry(core.flawGeometry.get());
    if (!wizard.execute(FX::PLACEMENT_CURSOR)) {
        app.UpdateTitle();
        return nullptr;
    }

    List<FitData> grownFits;
    int units = 0;
    Msh3D::MeshParams grownMesh;
    grownMesh.LoadPrefs();
    ZTools::TemplateParams grown;
    grown.SetDefaults();
    wizard.GetGrowthResult(grownFits, params, variables, grownMesh, grown, units);
    // Checked before the setters, so refused templates leave the core's stored parameters alone.
    if (RefuseWithoutTemplate(app, grown))
        return nullptr;
    WarnLargeExtension(params, variables, crackSize);
    ZTools::Units wizardUnits;
    wizardUnits.word = static_cast<std::uint32_t>(units);
    // One guarded call covers all four setters; if it fails, the command ends before asking for a
    // crack file or growing.
    const bool stored = GuardedCoreCall(app, [&] {
        core.SetMeshingParameters(grownMesh);
        core.SetTemplateParams(grown);
        ApplyGrowthUnits(core, wizardUnits);
        core.SetGrowthParams(params, variables, String());
    });
    if (!stored)
        return nullptr;
    const String file = ChooseCrackFile(app, wizard, "do_file");
    RunGrowthCall(
        app, "Growing the crack ...", GrowthBackup::WITH_RESULTS,
        [&](ZCore::Z3DCoreStatusHandler* box) {
            core.GrowCrack(sifParams, variables, grown, grownFits, file, box, false);
        },
        [&] {
            if (!scaledRadii)
                return;
            for (double& radius : grown.Radii)
                radius *= 2.0;
            core.SetTemplateParams(grown);
        });
    return nullptr;
}
