#pragma once
// The stages that the single-step crack growth commands (grow, grow and
// merge, read crack growth) share. Each command's Execute runs its own wizard
// and calls these in order:
//
//   SifCompParams sif;                       // grow, grow and merge
//   if (!EnsureGrowthSifs(app, sif, checkLastStep)) return nullptr;
//   GrowthParams params; GrowthVariables variables; int loadCases = 0;
//   if (!EnsureGrowthParams(app, params, variables, loadCases)) return nullptr;
//   FrontFittingState fitting = MakeFrontFittingState(core, false);
//   ... build the wizard (after `fitting`, so it is destroyed first), hand it
//   fitting.TakeFitter(), run it, read it back ...
//   if (RefuseWithoutTemplate(app, templates)) return nullptr;
//   core.SetMeshingParameters(...); core.SetTemplateParams(...);
//   ApplyGrowthUnits(core, wizardUnits);
//   core.SetGrowthParams(params, variables, String());
//   const String file = ChooseCrackFile(app, wizard, "do_file");
//   RunGrowthCall(app, "Growing the crack ...", GrowthBackup::WITH_RESULTS,
//                 [&](ZCore::Z3DCoreStatusHandler* box) { core.GrowCrack(..., file, box, false); });
//
// Every stage that ends the command has shown the user why, or was cancelled
// by the user; none throws a core error on (each is shown with ShowCoreError).
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"
#include "records/FitFrontParams.h"
#include "records/Units.h"

#include <functional>
#include <memory>

class Z3DDataMixin;
class Zorva3DObjectBase;

namespace ZCore {
class Z3DCore;
class Z3DCoreStatusHandler;
} // namespace ZCore

namespace ZTools {
class ExceptBase;
class FlawFront;
class GrowthParams;
class GrowthVariables;
class SearchTreeSpline;
class SifCompParams;
class TemplateParams;
} // namespace ZTools

/// A growth command over the application object: enabled by its rule over
/// the core's state (gui/commands/EnableRules.h); Execute is the command's own.
class GrowthCommand : public Zui::ZuiCommand {
public:
    GrowthCommand(const char* name, Zorva3DObjectBase* application)
        : ZuiCommand(name, false), application(application)
    {
    }
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};

/// Shows a core error: its code and detail through the core's error-message
/// table, in the application's error box ("ZORVA3D Error").
void ShowCoreError(Zorva3DObjectBase& application, const ZTools::ExceptBase& error);

/// The "Compute SIFs" dialog (a SifsPanel over the parameters, limited by the
/// template) with its accept button reading "&Next"; the parameters take the
/// panel's values when accepted. False when the user did not accept.
bool AskSifParamsNext(Zorva3DObjectBase& application, ZTools::SifCompParams& params,
                      const ZTools::TemplateParams& templates);

/// The core's stored SIF parameters when they are set (state bit 0x400),
/// else the application's defaults for the model.
void StoredOrDefaultSifParams(Zorva3DObjectBase& application, ZTools::SifCompParams& params);

/// The SIF stage. Rebuilds the core's load-step map; when the last crack step
/// already carries SIFs, only chooses the parameters (stored or defaults).
/// Otherwise takes the stored parameters or asks for them ("Compute SIFs"),
/// refuses a collapsed-brick template without a constrained front ("SIFs
/// cannot be computed") and has the core compute the SIFs ("No SIFs" / "SIFs
/// could not be computed." when it cannot). With checkLastStep the first
/// point of the last crack step must then carry SIFs ("No SIFs" / "Growth
/// cannot be computed."). False ends the command.
bool EnsureGrowthSifs(Zorva3DObjectBase& application, ZTools::SifCompParams& params, bool checkLastStep);

/// The growth-parameter stage. The parameters and variables start from their
/// defaults; loadCases becomes the crack steps' load-case count (after the
/// user agreed to go on with "Inconsistent loads" when the steps disagree).
/// The core's parameters and variables are copied when they are set (state
/// bit 0x800); incomplete ones (GrowthParams::IsComplete with the load-step
/// map required) bring up the growth parameter wizard, whose result may be
/// saved to a file ("Save Parameters"). Nothing is stored in the core. False
/// ends the command (the user said No or cancelled the wizard).
bool EnsureGrowthParams(Zorva3DObjectBase& application, ZTools::GrowthParams& params,
                        ZTools::GrowthVariables& variables, int& loadCases);

/// The growth parameter wizard over the parameters, which get a copy of the
/// core's load-step map (rebuilt first for an automatic analysis) and its FE
/// units; the DARWIN field of the result follows the FE units (not for an
/// automatic analysis, whose units rule comes later). Offers to save
/// parameters without a saved file name ("Save Parameters"). An automatic
/// analysis's wizard lets the load steps add crack-face traction steps and
/// finishes with "&Next". False when the wizard was not finished.
bool AskGrowthParamWizard(Zorva3DObjectBase& application, ZTools::GrowthParams& params, bool automaticAnalysis);

/// The front fitter a growth wizard previews with, over the inserted flaw's
/// fronts and the core's growth data, and the model surface its inside tests
/// use. The surface belongs to the state and must outlive the fitter, also
/// when a wizard has taken the fitter: declare the state before the wizard.
struct FrontFittingState {
    std::unique_ptr<ZTools::SearchTreeSpline> surface;
    std::unique_ptr<ZTools::FlawFront> fitter;

    FrontFittingState();
    FrontFittingState(FrontFittingState&&) noexcept;
    FrontFittingState& operator=(FrontFittingState&&) noexcept;
    ~FrontFittingState();

    /// Hands the fitter over (to the wizard that takes it); null after the first call.
    std::unique_ptr<ZTools::FlawFront> TakeFitter();
};

/// The front-fitting state of the core's inserted flaw: the fitter of
/// Z3DCore::MakeFrontFitter, its model surface the search tree of the core's
/// geometry reconstruction (none without the uncracked model), its length scale
/// a hundredth of the square root of the flaw's mean patch area. With
/// withTemplateRadius, an ABSOLUTE first radius of the core's template
/// parameters becomes its template radius (else it stays 0).
FrontFittingState MakeFrontFittingState(ZCore::Z3DCore& core, bool withTemplateRadius);

/// The record a front's fit settings return to after a front split or a
/// removed front: the default record with discard 1 and 1, extrapolation
/// 3.0 and 3.0 and a moving-polynomial range of 15.
ZTools::FitFrontParams::FitData ResetFitRecord();

/// The units rule: a wizard word of 0 takes the FE units (switched tells so;
/// not when the FE word is 0 too); then the DARWIN field always comes from
/// the FE units.
ZTools::Units GrowthModelUnits(const ZTools::Units& wizardUnits, const ZTools::Units& femUnits, bool& switched);

/// Applies the units rule to the core: logs "Unknown growth model units
/// automatically switched to FEM units" when it switched and sets the core's
/// units only when they differ from its FE units.
void ApplyGrowthUnits(ZCore::Z3DCore& core, const ZTools::Units& wizardUnits);

/// Shows "Crack growth failed!" / "Cracks without templates no longer
/// supported." and returns true when the parameters have no template.
bool RefuseWithoutTemplate(Zorva3DObjectBase& application, const ZTools::TemplateParams& templates);

/// The crack-file choice: when the wizard's item is true (or is no bool
/// item), asks for a "crk" file ("Flaw definition") and returns its name,
/// which the core writes the grown flaw to; the file itself is left as it is
/// until then. Empty when not asked or not chosen.
ZTools::String ChooseCrackFile(Zorva3DObjectBase& application, Z3DDataMixin& wizard, const char* item);

/// What the growth call puts back after a growth without a grown crack.
enum class GrowthBackup {
    /// The FE model and the inserted flaw (the read command).
    MODEL_AND_FLAW,
    /// Those and the FE results with their result-kind state bits.
    WITH_RESULTS,
};

/// The growth call. Shows the status text and a "Flaw Extension Status" box,
/// backs up the model, the flaw and (WITH_RESULTS) the results, and calls
/// grow with the box. A core error, or a cancel the core let out, is shown
/// as GuardedCoreCall shows it and counts as a growth without a grown crack.
/// Success is the core's state bit 0x1000 set by this call: the display is
/// rebuilt, afterRebuild (when given) runs, the core's results are cleared
/// and the title updated. Otherwise the backups are put back (model, flaw,
/// results with bit 0x10 and the remembered result-kind bits), the last
/// crack step's computed values are cleared, state bit 0x1 is cleared and
/// "Crack growth failed!" / "You can try again with different growth or
/// fitting settings." is shown. The status text is popped on every path.
/// True when the crack grew.
bool RunGrowthCall(Zorva3DObjectBase& application, const char* statusText, GrowthBackup backup,
                   const std::function<void(ZCore::Z3DCoreStatusHandler*)>& grow,
                   const std::function<void()>& afterRebuild = {});
