#include "gui/commands/SolverRunSettings.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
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
    if (!core.analysisMeta)
        return String();
    const String& global = core.analysisMeta->globalFile;
    if (global.Length() > 0 && global.PathDirectory() == core.workingDirectory)
        return global.PathFileName();
    return global;
}

void ConnectGlobal(AnalysisOptions& options, const String& globalName)
{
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
    options.contours = ringsOfNotch && notch ? params.NotchNumRings : params.NumRings;
    options.front_elem_type = params.FrontElemType;
    options.quarter_point = params.UseQrtrPoints;
    options.constrained = params.ConstrainedFront;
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
    if (stored) {
        output = std::make_unique<Options>(*stored);
        return;
    }
    output = std::make_unique<Options>();
    ConnectGlobal(*output, globalName);
    ZTools::LoadSolverPreferences(*output);
    if (params)
        ApplyTemplate(*output, *params, ringsOfNotch);
}

bool HasTractions(ZCore::Z3DCore& core)
{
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
    int types = 0;
    for (const auto& kind : kKinds)
        if (model.attrs.Has(kind.flag))
            types += kind.bit;
    return types;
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
    Prepare(ansys, core.ansysOptions, globalName, &params, true);
    Prepare(abaqus, core.abaqusOptions, globalName, &params, true);
    Prepare(nastran, core.nastranOptions, globalName, &params, false);
    Prepare(sierra, core.sierraOptions, globalName, &params, false);
    Prepare(tarmek, core.tarmekOptions, globalName, nullptr, false);

    AnalysisOptions* const all[] = {ansys.get(), abaqus.get(), nastran.get(), sierra.get(), tarmek.get()};
    if (HasTractions(core))
        for (AnalysisOptions* options : all)
            options->cface_tract = true;
    if (core.HasCrackFaceContact()) {
        // Sierra takes no crack-face contact.
        for (AnalysisOptions* options : {all[0], all[1], all[2], all[4]})
            options->cface_contact = true;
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
    if (model.attrs.Has("contour_integral")) {
        ansys->contour_integral = true;
        ansys->contour_integral_types = 2;
        abaqus->contour_integral = true;
        abaqus->contour_integral_types = AbaqusContourTypes(model);
        nastran->contour_integral = true;
    }
}
