/*
 * Builds one output record per solver, lets the analysis wizard edit them, and hands the record of
 * the chosen solver back to the core. Preparation starts from the core's stored record or a fresh
 * one, then lays the model's present state over it: tractions, contact, initial strain and contour
 * integrals. SolverRunRecords keeps the five prepared records between the two steps, so Prepare
 * must run before TakeRunRecord, which dereferences them. The core's stored options change only in
 * the second step, after any file check has passed.
 */
#include "gui/commands/SolverRunSettings.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/LoadStepMap.h"
#include "records/SolverPreferences.h"

using ZTools::AnalysisOptions;
using ZTools::String;
using ZTools::TemplateParams;

namespace {

// The global model of the analysis metadata; a file in the working directory
// goes by its bare name.
String GlobalModelName(const ZCore::Z3DCore& core)
{
    // No metadata gives an empty name, which ConnectGlobal takes as no global model.
    if (!core.analysisMeta)
        return String();
    const String& global = core.analysisMeta->globalFile;
    // With /work as the working directory, /work/global.inp becomes global.inp, while
    // /data/global.inp keeps its full path.
    if (global.Length() > 0 && global.PathDirectory() == core.workingDirectory)
        return global.PathFileName();
    return global;
}

void ConnectGlobal(AnalysisOptions& options, const String& globalName)
{
    // An empty name switches the connection off and leaves global_model at the value it had.
    options.connect_global = globalName.Length() > 0;
    if (options.connect_global)
        options.global_model = globalName;
}

// The crack-front elements of the template; ringsOfNotch: the record counts
// a notch template's own rings.
void ApplyTemplate(AnalysisOptions& options, const TemplateParams& params, bool ringsOfNotch)
{
    if (!params.UseTemplates)
        return;
    const bool notch = params.TemplateType == TemplateParams::NotchTemplate;
    // For a notch template the caller chooses the count: with NotchNumRings 3 and NumRings 2, a
    // record prepared with ringsOfNotch gets 3 contours and the others 2. Other templates use
    // NumRings either way.
    options.contours = ringsOfNotch && notch ? params.NotchNumRings : params.NumRings;
    options.front_elem_type = params.FrontElemType;
    options.quarter_point = params.UseQrtrPoints;
    options.constrained = params.ConstrainedFront;
    // Must follow the general assignments, because it overrides three of them: a notch template
    // without tetrahedra has collapsed brick elements at the front, with neither quarter points
    // nor a constrained front, whatever the parameters say.
    if (notch && !params.TetElems) {
        options.front_elem_type = TemplateParams::CollapsedBrickFront;
        options.quarter_point = false;
        options.constrained = false;
    }
}

// A copy of the stored record, or a fresh one from the preferences, the
// global model and (when given) the template.
template <class Options>
void Prepare(std::unique_ptr<Options>& output, const std::unique_ptr<Options>& stored, const String& globalName,
             const TemplateParams* params, bool ringsOfNotch)
{
    // A stored record wins outright: preferences, global model and template are not applied again,
    // so earlier choices of the user survive.
    if (stored) {
        output = std::make_unique<Options>(*stored);
        return;
    }
    output = std::make_unique<Options>();
    ConnectGlobal(*output, globalName);
    // The template comes after the preferences, so it has the last word on the fields it sets.
    ZTools::LoadSolverPreferences(*output);
    if (params)
        ApplyTemplate(*output, *params, ringsOfNotch);
}

bool HasTractions(ZCore::Z3DCore& core)
{
    // Either source is enough: a load step with crack-face tractions, or tractions the core
    // reports itself. The map may be null.
    return (core.loadStepMap && core.loadStepMap->CftSteps().Count() > 0) || core.HasCrackFaceTractions();
}

// The ABAQUS contour-integral kinds of the model's flags.
int AbaqusContourTypes(const ZTools::FemModel& model)
{
    static const struct {
        const char* flag;
        int bit;
    } kKinds[] = {{"contour_integral_J", 2}, {"contour_integral_C", 4}, {"contour_integral_K", 8},
                  {"contour_integral_T", 16}};
    // The bits add up: a model flagged for J and K gives 2 + 8 = 10, and one with none of the four
    // flags gives 0.
    int types = 0;
    for (const auto& kind : kKinds)
        if (model.attrs.Has(kind.flag))
            types += kind.bit;
    return types;
}

// A copy of the prepared record with the wizard's settings, checked and kept
// by the core; null when the check failed.
template <class Options, class Store>
std::unique_ptr<AnalysisOptions> TakeRecord(Zorva3DObjectBase& application, AnalysisOptsWizard& wizard,
                                            const Options& prepared, void (AnalysisOptsWizard::*getOptions)(Options&),
                                            const String& fileName, bool checkFiles, Store store)
{
    // Works on a second copy, so the prepared record stays as it was and can be taken again after
    // a failed check.
    auto options = std::make_unique<Options>(prepared);
    (wizard.*getOptions)(*options);
    // The check comes before the store: on failure the core keeps the options it had. With
    // checkFiles false the check is not run at all.
    if (checkFiles && !options->CheckAnalysisFiles(fileName, application))
        return nullptr;
    store(*application.core, *options);
    return options;
}

} // namespace

void PrepareSolverRunSettings(std::unique_ptr<ZTools::AnsysOutOptions>& ansys,
                              std::unique_ptr<ZTools::AbaqusOutOptions>& abaqus,
                              std::unique_ptr<ZTools::NastranOutOptions>& nastran,
                              std::unique_ptr<ZTools::SierraOutOptions>& sierra,
                              std::unique_ptr<ZTools::TarmekOutOptions>& tarmek, Zorva3DObjectBase& application,
                              const ZTools::FemModel& model)
{
    ZCore::Z3DCore& core = *application.core;
    const String globalName = GlobalModelName(core);
    const TemplateParams& params = core.GetTemplateParams();
    // ANSYS and ABAQUS count a notch template's own rings, NASTRAN and Sierra the general ones;
    // Tarmek gets no template settings.
    Prepare(ansys, core.ansysOptions, globalName, &params, true);
    Prepare(abaqus, core.abaqusOptions, globalName, &params, true);
    Prepare(nastran, core.nastranOptions, globalName, &params, false);
    Prepare(sierra, core.sierraOptions, globalName, &params, false);
    Prepare(tarmek, core.tarmekOptions, globalName, nullptr, false);

    // The order matters: the contact loop below picks records by index and leaves out 3, Sierra.
    AnalysisOptions* const all[] = {ansys.get(), abaqus.get(), nastran.get(), sierra.get(), tarmek.get()};
    // The flag is only ever switched on here. A stored record that already has it keeps it when
    // the model has no tractions.
    if (HasTractions(core))
        for (AnalysisOptions* options : all)
            options->cface_tract = true;
    if (core.HasCrackFaceContact()) {
        // Sierra takes no crack-face contact.
        for (AnalysisOptions* options : {all[0], all[1], all[2], all[4]})
            options->cface_contact = true;
        // The core's contact parameters, where present, replace those in the record, including a
        // stored one. They are looked at only when the model has crack-face contact.
        if (core.ansysCfcParams)
            ansys->crack_contact = *core.ansysCfcParams;
        if (core.abaqusCfcParams)
            abaqus->crack_contact = *core.abaqusCfcParams;
        if (core.nastranCfcParams)
            nastran->crack_contact = *core.nastranCfcParams;
    }
    if (core.ansysInitialStrain) {
        const ZTools::AnsysInitialStrain& files = *core.ansysInitialStrain;
        ansys->initial_strain = true;
        ansys->initial_strain_files = {files.coordinateFile, files.strainFile, files.coordinateFormat,
                                       files.strainFormat};
    }
    if (model.attrs.Has("modal_analysis"))
        abaqus->output_frequency = 1;
    // Only this general flag opens the block; the kind flags alone have no effect. ANSYS gets a
    // fixed type value, ABAQUS the sum of the model's kinds, and NASTRAN just the switch.
    if (model.attrs.Has("contour_integral")) {
        ansys->contour_integral = true;
        ansys->contour_integral_types = 2;
        abaqus->contour_integral = true;
        abaqus->contour_integral_types = AbaqusContourTypes(model);
        nastran->contour_integral = true;
    }
}

void SolverRunRecords::Prepare(Zorva3DObjectBase& application, AnalysisOptsWizard& wizard)
{
    ZCore::Z3DCore& core = *application.core;
    // Needs a loaded model, as femModel is dereferenced unchecked. All five records are non-null
    // afterwards, which the wizard call below relies on.
    PrepareSolverRunSettings(ansys, abaqus, nastran, sierra, tarmek, application, *core.femModel);
    wizard.LoadSolverOptions(core.modelType, *ansys, *abaqus, *nastran, *sierra, *tarmek);
}

std::unique_ptr<AnalysisOptions> SolverRunRecords::TakeRunRecord(Zorva3DObjectBase& application,
                                                                 AnalysisOptsWizard& wizard, int code,
                                                                 const String& fileName, bool checkFiles) const
{
    using ZCore::Z3DCore;
    // Each case pairs a prepared record with the wizard getter and core setters of the same
    // solver, so a new solver needs all three.
    switch (code) {
    case Zorva3DObjectBase::ANSYS:
        return TakeRecord(application, wizard, *ansys, &AnalysisOptsWizard::GetAnsysOptions, fileName, checkFiles,
                          [](Z3DCore& core, const ZTools::AnsysOutOptions& options) {
                              core.SetAnsysOptions(options);
                              // Contact settings are handed over on their own as well as within
                              // the record; Sierra and Tarmek below store the record alone.
                              core.SetAnsysCrackContact(options.crack_contact);
                              if (options.initial_strain)
                                  core.SetAnsysInitialStrain(options.initial_strain_files);
                          });
    case Zorva3DObjectBase::ABAQUS:
        return TakeRecord(application, wizard, *abaqus, &AnalysisOptsWizard::GetAbaqusOptions, fileName, checkFiles,
                          [](Z3DCore& core, const ZTools::AbaqusOutOptions& options) {
                              core.SetAbaqusOptions(options);
                              core.SetAbaqusCrackContact(options.crack_contact);
                          });
    case Zorva3DObjectBase::NASTRAN:
        return TakeRecord(application, wizard, *nastran, &AnalysisOptsWizard::GetNastranOptions, fileName,
                          checkFiles, [](Z3DCore& core, const ZTools::NastranOutOptions& options) {
                              core.SetNastranOptions(options);
                              core.SetNastranCrackContact(options.crack_contact);
                          });
    case Zorva3DObjectBase::SIERRA:
        return TakeRecord(application, wizard, *sierra, &AnalysisOptsWizard::GetSierraOptions, fileName, checkFiles,
                          [](Z3DCore& core, const ZTools::SierraOutOptions& options) {
                              core.SetSierraOptions(options);
                          });
    case Zorva3DObjectBase::TARMEK:
        return TakeRecord(application, wizard, *tarmek, &AnalysisOptsWizard::GetTarmekOptions, fileName, checkFiles,
                          [](Z3DCore& core, const ZTools::TarmekOutOptions& options) {
                              core.SetTarmekOptions(options);
                          });
    default:
        // An unknown code gives the same null as a failed file check, so a caller cannot tell the
        // two apart by the result.
        return nullptr;
    }
}
