// The core's fracture computations along the crack fronts: stress-intensity
// factors, J rings, crack-opening displacements, energy release rates and
// the growth step. The per-front numerics are the fracture drivers'; the
// core checks the state, prepares the initial fields and turns the drivers'
// statuses into its error codes.
#include "core/Z3DCore.h"

#include "base/ColTensor.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "core/CoreTiming.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/SifDrivers.h"
#include "fracture/drivers/SifFrame.h"
#include "growth/step/ComputeGrowth.h"
#include "growth/step/FrontMaterialData.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "transforms/MeshTools.h"

#include <algorithm>
#include <exception>

namespace ZCore {

namespace {

using ZTools::ColTensor;
using ZTools::CrackGrowthData;
using ZTools::FemModel;
using ZTools::FemResults;
using ZTools::List;
using ZTools::SifCompParams;
using ZTools::String;
using FrontList = List<ZTools::TemplateNodes::FrontData>;
using TensorTable = ZTools::Dict<int, ColTensor>;

// Both result types are given as numbers through a cast, so renumbering the ResultsType enum would
// change which results are looked up without a compile error.
constexpr auto INITIAL_STRAIN = static_cast<ZTools::FemResults::ResultsType>(57);
constexpr auto EPJ_TENSORS = static_cast<ZTools::FemResults::ResultsType>(53);

// The translated text is passed as an argument to "%s" and not as the format itself, so a percent
// sign in it is printed as it stands.
void WarnText(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// Entry 0 of the load-step list is the model's base step: a computation
/// needs at least one load step after it.
bool HasLoadSteps(const FemModel& model)
{
    return model.loadSteps.Count() >= 2;
}

/// Runs the work; with throwErrors clear an exception ends it with its
/// message logged as an error instead of reaching the caller (the batch run
/// goes on with its next command).
template <class Work>
void RunOrLog(bool throwErrors, Work work)
{
    // This call is outside the try block, so the exception reaches the caller with its own type,
    // code and detail.
    if (throwErrors) {
        work();
        return;
    }
    // ExceptionBase comes first so that its code and detail go through the message table. Anything
    // thrown that belongs to neither of the two types still leaves this function.
    try {
        work();
    } catch (const ExceptionBase& error) {
        ZTools::Logger::Instance().Error("%s", ErrorMessageTable::Instance().Format(error.code, error.detail).CStr());
    } catch (const std::exception& error) {
        ZTools::Logger::Instance().Error("%s", error.what());
    }
}

/// The six components of every template node of every front, zero.
void ZeroTensors(const FrontList& fronts, TensorTable& table)
{
    for (const auto& front : fronts)
        for (const int id : front.nodes)
            table.Set(id, ColTensor());
}

/// Checks a front's driver status: 1 goes on, the others become the core's
/// codes with the offending template node named.
void CheckFrontStatus(int status, const ZTools::Dict<int, int>* nodeMap)
{
    if (status == ZTools::SifStored)
        return;
    // The node comes from a query without arguments and not from the status, so this check has to
    // follow the failing driver call before another front is computed.
    const int node = ZTools::LastMissingNodeId();
    const int* mapped = nodeMap ? nodeMap->Find(node) : nullptr;
    // The warnings print -1 when there is no node map or the map has no entry for the node.
    const int dtpNode = mapped ? *mapped : -1;
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    // The exceptions carry an empty detail, so the node numbers are found only in the warnings
    // logged here. The missing-material case names no node.
    switch (status) {
    case ZTools::SifNoMaterial:
        throw ExceptionBase(156, String());
    case ZTools::SifNoDisplacement:
        log.Warning(catalog.TranslateC("No displacement at template node %d "), node);
        log.Warning(catalog.TranslateC("Corresponds with .dtp node %d"), dtpNode);
        throw ExceptionBase(152, String());
    case ZTools::SifNoTemperature:
        log.Warning(catalog.TranslateC("No temperature at template node %d "), node);
        log.Warning(catalog.TranslateC("Corresponds with .dtp node %d"), dtpNode);
        throw ExceptionBase(157, String());
    default:
        WarnText("Error computing SIFs");
        throw ExceptionBase(158, String());
    }
}

/// The crack step's SIF option word of the parameters.
int SifOptionFlags(const SifCompParams& params)
{
    using Step = ZTools::CrackStep;
    // The method gives one bit, or 0 when it is none of the three, and each option adds its own.
    // VCCT with thermalTerms and doEpj gives VCCT | THERM | EPJ. ComputeSifs may still set
    // initStrain.present, so the word must be built after that.
    int flags = params.method == SifCompParams::M_INTEGRAL ? Step::M_INTEGRAL
                : params.method == SifCompParams::DISP_CORR ? Step::DISP_CORR
                : params.method == SifCompParams::VCCT      ? Step::VCCT
                                                            : 0;
    if (params.thermalTerms)
        flags |= Step::THERM;
    if (params.pressureTerms)
        flags |= Step::CFT;
    if (params.crackFaceContact)
        flags |= Step::CFC;
    if (params.largeRotations)
        flags |= Step::LROT;
    if (params.doEpj)
        flags |= Step::EPJ;
    if (params.initStress.present)
        flags |= Step::SIG0;
    if (params.initStrain.present)
        flags |= Step::EPS0;
    return flags;
}

/// Whether a front has K values and every one of them is 0.
bool EveryKIsZero(const ZTools::CrackFront& front)
{
    // The flag keeps a front without K values apart from one whose values are all 0: the first
    // returns false and gets no zero-load warning. A NaN component compares unequal to 0 and so
    // also returns false.
    bool any = false;
    for (const ZTools::FrontPoint& point : front.points)
        for (const ZTools::Trivex& k : point.Ks) {
            if (k.x != 0.0 || k.y != 0.0 || k.z != 0.0)
                return false;
            any = true;
        }
    return any;
}

} // namespace

// ---- Operations ----

void Z3DCore::ComputeSif(ZTools::SifCompParams& sifParams, bool throwErrors)
{
    RunSifOperation("ComputeSif", sifParams, throwErrors, false);
}

// Takes the same path as ComputeSif; the last argument replaces the front-type checks by the
// J-ring ones and is kept in the stored parameters for the driver.
void Z3DCore::ComputeJRings(ZTools::SifCompParams& sifParams, bool throwErrors)
{
    RunSifOperation("ComputeJRings", sifParams, throwErrors, true);
}

// Records the command, checks the state, stores a copy of the parameters and hands that copy to
// ComputeSifs. The checks throw whatever throwErrors says, because only the computation itself
// runs under RunOrLog.
void Z3DCore::RunSifOperation(const char* command, ZTools::SifCompParams& sifParams, bool throwErrors,
                              bool jRings)
{
    const Recorder::Operation recorded(recorder);
    Timed("Compute Sif", 0, [&] {
        ZTools::Logger::Instance().Info("Compute Sif");
        // Recording comes before the checks, so a command that is then refused is still written.
        if (recording) {
            recorder.Begin(command);
            RecordSifCompParams(sifParams);
            recorder.Write();
        }
        if (!(stateFlags & MeshData) || !femModel)
            throw ExceptionBase(151, String());
        RequireCurrentResults(152, Results);
        if (jRings) {
            // J rings need a load step after the base step and, with doEpj set, the EPJ_TENSORS
            // results as well. Both failures give the same code 164.
            if (!HasLoadSteps(*femModel) || (sifParams.doEpj && !femResults->HasType(EPJ_TENSORS, 1)))
                throw ExceptionBase(164, String());
        } else {
            // Without template parameters the front counts as a wedge front, which passes both
            // front-type checks below.
            const int frontType =
                templateParams ? templateParams->FrontElemType : ZTools::TemplateParams::WedgeFront;
            const bool closure = sifParams.method == SifCompParams::VCCT;
            // A tet front refuses VCCT and the M-integral with 160, while a collapsed brick front
            // refuses only VCCT with 161. Displacement correlation passes on every front type.
            if (frontType == ZTools::TemplateParams::TetFront &&
                (closure || sifParams.method == SifCompParams::M_INTEGRAL))
                throw ExceptionBase(160, String());
            if (frontType == ZTools::TemplateParams::CollapsedBrickFront && closure)
                throw ExceptionBase(161, String());
            if (!HasLoadSteps(*femModel))
                throw ExceptionBase(158, String());
        }

        // Results of an analysis that loaded the crack faces need the
        // pressure terms; without them K leaves that load out.
        if (!jRings && !sifParams.pressureTerms && (stateFlags & FacePressures) && HasCrackFaceTractions())
            ZTools::Logger::Instance().Warning(
                "The results carry crack-face tractions but do_press_terms is off: K leaves out the crack-face load; "
                "give ComputeSif do_press_terms=true to take it into K");
        // The computation works on this copy, so changes it makes, such as setting
        // initStrain.present, stay in the core and do not reach the caller's sifParams.
        sifCompParams = std::make_unique<SifCompParams>(sifParams);
        sifCompParams->jRings = jRings;
        if (!growthData)
            growthData = std::make_unique<CrackGrowthData>();
        RunOrLog(throwErrors, [&] { ComputeSifs(*femModel, *femResults, *sifCompParams); });
    });
}

// Measures the opening displacements front by front and stores them in growthData. It takes no SIF
// parameters of its own and uses those left by an earlier command.
void Z3DCore::ComputeCOD(double distance, bool atNodes)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Compute COD");
    if (recording) {
        recorder.Begin("ComputeCOD");
        recorder.AddDouble("distance", distance);
        // at_nodes is written only when it is false; a record without it comes from a call with
        // true.
        if (!atNodes)
            recorder.AddBool("at_nodes", false);
        recorder.Write();
    }
    if (!(stateFlags & MeshData) || !femModel)
        throw ExceptionBase(151, String());
    RequireCurrentResults(152, Results);
    if (!HasLoadSteps(*femModel))
        throw ExceptionBase(158, String());

    if (!growthData)
        growthData = std::make_unique<CrackGrowthData>();
    // The map ties the model's load steps to the result sets. It is stored in the core and in the
    // last crack step before any front driver runs.
    loadStepMap = MakeLoadStepMap(*femModel, *femResults);
    growthData->SetLoadStepMap(-1, *loadStepMap);
    FrontList fronts;
    GetFrontTemplates(*femModel, fronts);
    if (fronts.Count() == 0) {
        WarnText("Cracks without templates no longer supported");
        return;
    }
    // Defaults are created only when no earlier command stored parameters, so the outcome can
    // depend on the last SIF command.
    if (!sifCompParams)
        sifCompParams = std::make_unique<SifCompParams>();
    const ZTools::TemplateParams params = templateParams ? *templateParams : ZTools::TemplateParams();
    for (int i = 0; i < fronts.Count(); ++i) {
        const int status = ZTools::ComputeFrontCods(fronts[i].symmetric, *femModel, *femResults, params, fronts[i],
                                                    *sifCompParams, *growthData, i);
        // A front the opening displacements cannot be measured on is left as it is.
        if (status != ZTools::SifNotApplicable)
            CheckFrontStatus(status, submodelNodeMap.get());
    }
}

// Method 0 runs the VCCT driver and method 1 the VCE driver. Any other number stores the
// parameters and computes nothing, without an error.
void Z3DCore::ComputeSERR(int method, ZTools::SifCompParams& sifParams)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Compute SERR");
    if (recording) {
        recorder.Begin("ComputeSERR");
        // The number is recorded as a boolean: 0 becomes false and 1 becomes true. Other numbers
        // cannot be expressed that way and are left out.
        if (method == 0 || method == 1)
            recorder.AddBool("method", method == 1);
        recorder.Write();
    }
    if (!(stateFlags & MeshData) || !femModel)
        throw ExceptionBase(151, String());
    RequireCurrentResults(152, Results);

    if (!growthData)
        growthData = std::make_unique<CrackGrowthData>();
    sifCompParams = std::make_unique<SifCompParams>(sifParams);
    if (method == 0)
        ComputeVcctSerr(*femModel, *femResults, *sifCompParams);
    else if (method == 1)
        ComputeVcctSerrVariant(*femModel, *femResults, *sifCompParams);
}

// Works on voltages instead of the mechanical results, hence its own codes: 162 for a missing
// model, where the other operations give 151, and 163 for the results.
void Z3DCore::ComputeElectrostaticERR()
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Compute Electrostatic ERR");
    if (recording) {
        recorder.Begin("ComputeElectrostaticERR");
        recorder.Write();
    }
    if (!(stateFlags & MeshData) || !femModel)
        throw ExceptionBase(162, String());
    RequireCurrentResults(163, Voltages);
    if (!HasLoadSteps(*femModel))
        throw ExceptionBase(158, String());
    ComputeElectrostaticErrs(*femModel, *femResults);
}

// Stores the SIF and growth settings for later commands, then computes the SIFs and one growth
// step from the stored copies. The state checks throw regardless of throwErrors; only the two
// computations obey it.
void Z3DCore::ComputeGrowthParams(ZTools::SifCompParams& sifParams, ZTools::GrowthParams& params,
                                  ZTools::GrowthVariables& variables, bool throwErrors)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Compute Growth Params");
    if (recording) {
        recorder.Begin("ComputeGrowthParams");
        RecordSifCompParams(sifParams);
        RecordGrowthParams(params);
        RecordGrowthVariables(variables);
        recorder.Write();
    }
    if (!(stateFlags & MeshData) || !femModel)
        throw ExceptionBase(151, String());
    RequireCurrentResults(152, Results);
    // The loads are checked before any stored setting is replaced, so a refused call leaves the
    // earlier parameters in place.
    RequireQuasiStaticLoads(params);

    sifCompParams = std::make_unique<SifCompParams>(sifParams);
    growthParams = std::make_unique<ZTools::GrowthParams>(params);
    // A step the statement does not give is the one set before, as GrowCrack
    // takes it; the plan of an earlier growth does not replace a given one.
    auto newVariables = std::make_unique<ZTools::GrowthVariables>(variables);
    // The gaps are filled in the new copy while growthVariables still holds the earlier steps.
    // Moving the copy in first would lose the values to be kept.
    KeepEarlierSteps(*newVariables);
    growthVariables = std::move(newVariables);
    // The flag is set before the computations, so the settings count as given even if one of these
    // fails.
    stateFlags |= GrowthParamsSet;
    // The growth step runs even when the SIFs failed: it computes them again
    // when they are missing and reports its own failure.
    RunOrLog(throwErrors, [&] { ComputeSifs(*femModel, *femResults, *sifCompParams); });
    // This is reached after a SIF failure only with throwErrors clear, since otherwise the
    // exception has already left the function. The final false keeps a stored growth plan from
    // changing the step size.
    RunOrLog(throwErrors, [&] {
        ComputeGrowthStep(*femModel, *femResults, *sifCompParams, *growthParams, *growthVariables, 1, false);
    });
}

// ---- The computations behind them ----

void Z3DCore::ComputeSifs(ZTools::FemModel& model, const ZTools::FemResults& results, ZTools::SifCompParams& params)
{
    // The drivers' results go to the last crack step, addressed as -1, so the data and at least
    // one step must exist before the map is set.
    if (!growthData)
        growthData = std::make_unique<CrackGrowthData>();
    if (growthData->steps.Count() == 0)
        growthData->AppendStep(String());
    loadStepMap = MakeLoadStepMap(model, results);
    growthData->SetLoadStepMap(-1, *loadStepMap);

    FrontList fronts;
    GetFrontTemplates(model, fronts);
    // This return comes without an exception and before SifsComputed is set, so a caller cannot
    // take a normal return as proof that K values were stored.
    if (fronts.Count() == 0) {
        WarnText("Cracks without templates no longer supported");
        return;
    }
    // Without a load step after the base step the map has no result set and
    // the fronts would be stored without points, only to fail later in the
    // front fit. Growth reaches here without ComputeSif's own check.
    if (loadStepMap->NumResultSets() == 0) {
        ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
        ZTools::Logger::Instance().Error(
            catalog.TranslateC("No results for load step %d: the model has no load step after its base step"), 1);
        throw ExceptionBase(158, String());
    }

    // Mesh-based initial stresses are read and interpolated so that a bad
    // file is reported, but the front driver takes initial strains only.
    TensorTable initialStresses;
    ReadInitialField(params.initStress, fronts, false, initialStresses);
    TensorTable initialStrains;
    ReadInitialField(params.initStrain, fronts, true, initialStrains);
    // The attribute on the base step switches initial strains on even when the caller did not ask
    // for them. It changes params itself, so the option word built below carries EPS0 too.
    if (model.loadSteps.Count() > 0 && model.loadSteps[0].attrs &&
        model.loadSteps[0].attrs->Has("initial_conditions_stress"))
        params.initStrain.present = true;
    // The analysis results are the source whenever one of the two file names is empty.
    // ReadInitialField returned without filling the table in that case, so the two sources never
    // mix.
    if (params.initStrain.present &&
        (params.initStrain.meshFile.IsEmpty() || params.initStrain.resultsFile.IsEmpty()))
        InitialStrainsFromResults(results, fronts, initialStrains);

    const ZTools::TemplateParams frontParams = templateParams ? *templateParams : ZTools::TemplateParams();
    for (int i = 0; i < fronts.Count(); ++i) {
        // An ordinary front needs an odd num_circ and a notch front an even one. With notch 0,
        // num_circ 3 gives false against false and passes, while 4 gives true against false and
        // throws 155.
        if (params.method == SifCompParams::M_INTEGRAL) {
            const bool notch = fronts[i].notch != 0;
            if ((fronts[i].num_circ % 2 == 0) != notch)
                throw ExceptionBase(155, String());
        }
        // Fronts are computed and checked one at a time, so a failure at front i leaves the later
        // fronts uncomputed and SifsComputed is not set by this call.
        const int status = ZTools::ComputeFrontSifs(fronts[i].symmetric, model, results, frontParams, fronts[i],
                                                    params, *growthData, i, initialStrains);
        CheckFrontStatus(status, submodelNodeMap.get());
    }

    ZTools::CrackStep& step = growthData->steps[-1];
    // A front whose K values are all 0 is only warned about, and its results stay stored. The
    // message counts fronts from 1.
    for (int i = 0; i < step.fronts.Count(); ++i)
        if (EveryKIsZero(step.fronts[i]))
            ZTools::Logger::Instance().Warning(
                "Crack front %d: every K is 0: no load reaches the crack front (is the model loaded and supported?)",
                i + 1);
    step.presence |= ZTools::CrackStep::HAS_SIF_COMP_FLAGS;
    step.sifCompFlags = SifOptionFlags(params);
    // When params is already the stored object, replacing it would destroy what the caller's
    // reference points to, so a copy is made only for a foreign object.
    if (&params != sifCompParams.get())
        sifCompParams = std::make_unique<SifCompParams>(params);
    // Set last, so it marks only a run in which no front threw.
    stateFlags |= SifsComputed;
}

// Reads a second model with its results and interpolates the field at the template nodes'
// positions. Nodes where no value is found get no entry in the table.
void Z3DCore::ReadInitialField(const ZTools::SifCompParams::InitialField& field, const FrontList& fronts,
                               bool strains, TensorTable& table)
{
    // A field that is absent or lacks one of its file names is not an error: the table stays empty
    // and the caller chooses what to do.
    if (!field.present || field.meshFile.IsEmpty() || field.resultsFile.IsEmpty())
        return;
    // FindFile works on copies, so the messages below can still quote the names as they were
    // given.
    String meshFile = field.meshFile;
    String resultsFile = field.resultsFile;
    const bool meshFound = FindFile(meshFile);
    const bool resultsFound = FindFile(resultsFile);
    // SIFs without the field asked for would be wrong without a word: a
    // field that cannot be read stops the computation, naming the file.
    const char* const meshName = strains ? "initial strain mesh file" : "initial_mesh_file";
    const char* const resultsName = strains ? "initial strain file" : "initial_stress_file";
    if (!meshFound || !resultsFound) {
        WarnText(strains ? "Error applying mesh based initial strains" : "Error applying mesh based initial stresses");
        // When both files are missing, only the mesh file is named.
        if (!meshFound)
            throw ExceptionBase(101, field.meshFile + " (" + meshName + "): no such file");
        throw ExceptionBase(101, field.resultsFile + " (" + resultsName + "): no such file");
    }
    // Type 0 does not stop the run: it warns and gives every template node a zero tensor. The
    // files must exist even then, because they are looked up first.
    if (field.modelType == 0) {
        WarnText(strains ? "Invalid initial strain analysis type" : "Invalid initial stress analysis type");
        ZeroTensors(fronts, table);
        return;
    }
    const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(field.modelType);
    std::unique_ptr<FemModel> model;
    std::unique_ptr<FemResults> results;
    // A null wrapper makes read false, so a model type without a wrapper ends in the same error
    // 140 as a file that cannot be read.
    const bool read = wrapper && (strains ? wrapper->ReadModelStrain(meshFile, resultsFile, model, results)
                                          : wrapper->ReadModelStress(meshFile, resultsFile, model, results));
    if (!read || !model || !results) {
        WarnText(strains ? "Error applying mesh based initial strains" : "Error applying mesh based initial stresses");
        throw ExceptionBase(140, field.resultsFile + " (" + resultsName + ") with " + field.meshFile + " (" + meshName
                                     + "): the results of the mesh cannot be read");
    }
    ZTools::MeshTools tools(*model, results.get());
    const ZTools::ResultsId set{field.step, field.subStep};
    for (const auto& front : fronts)
        for (const int id : front.nodes) {
            // The id belongs to the core's own model, so the position is taken from there; the
            // model just read serves only for the interpolation.
            const ZTools::FemModel::Node* node = femModel ? femModel->nodes.Find(id) : nullptr;
            ColTensor value;
            if (!node || !tools.TensorAtPoint(node->position, value, set))
                continue;
            // The scale applies to all components alike: with a scale of 0.5, a value of 2.0 is
            // stored as 1.0.
            for (double& component : value.v)
                component *= field.scale;
            table.Set(id, value);
        }
}

// Tries two sources in order: the difference of total and elastic strains, then the stored initial
// strains. The first whose result types exist is used for all nodes, even if single nodes lack
// values.
void Z3DCore::InitialStrainsFromResults(const ZTools::FemResults& results, const FrontList& fronts,
                                        TensorTable& table)
{
    using Type = ZTools::FemResults::ResultsType;
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (results.HasType(Type::TotalStrain, 0) && results.HasType(Type::ElasticStrain, 0)) {
        const ZTools::ResultsId set{1, -1};
        for (const auto& front : fronts)
            for (const int id : front.nodes) {
                // A node missing either strain gets a warning and a zero tensor, whereas the
                // second source below leaves such a node without an entry.
                if (!results.HasValue(id, 0, Type::TotalStrain, set) ||
                    !results.HasValue(id, 0, Type::ElasticStrain, set)) {
                    log.Warning(catalog.TranslateC("No strain for node: %d"), id);
                    table.Set(id, ColTensor());
                    continue;
                }
                const ColTensor total = results.TensorValue(id, 0, Type::TotalStrain, set);
                const ColTensor elastic = results.TensorValue(id, 0, Type::ElasticStrain, set);
                // Thermal strain is optional and counts as zero where a node has none.
                const ColTensor thermal = results.HasValue(id, 0, Type::ThermalStrain, set)
                                              ? results.TensorValue(id, 0, Type::ThermalStrain, set)
                                              : ColTensor();
                ColTensor initial;
                // What neither elastic nor thermal strain explains is taken as initial: a total of
                // 0.005, elastic 0.003 and thermal 0.001 leave 0.001.
                for (int c = 0; c < 6; ++c)
                    initial.v[c] = total.v[c] - elastic.v[c] - thermal.v[c];
                table.Set(id, initial);
            }
        return;
    }
    if (results.HasType(INITIAL_STRAIN, 0)) {
        // This source is read at step 0, while the strain difference above is read at step 1.
        const ZTools::ResultsId set{0, -1};
        for (const auto& front : fronts)
            for (const int id : front.nodes) {
                if (!results.HasValue(id, 0, INITIAL_STRAIN, set)) {
                    log.Warning(catalog.TranslateC("No initial strain for node: %d"), id);
                    continue;
                }
                // The stored values enter the table with their sign reversed, so 0.002 becomes
                // -0.002.
                ColTensor initial = results.TensorValue(id, 0, INITIAL_STRAIN, set);
                for (double& component : initial.v)
                    component = -component;
                table.Set(id, initial);
            }
        return;
    }
    // With neither source the table is filled with zeros, so every template node still has an
    // entry.
    ZeroTensors(fronts, table);
}

void Z3DCore::ComputeVcctSerr(ZTools::FemModel& model, const ZTools::FemResults& results,
                              ZTools::SifCompParams& params)
{
    // The driver expects both tables; empty ones mean that the initial fields named in params are
    // not applied here.
    const TensorTable noStresses;
    const TensorTable noStrains;
    // growthData is dereferenced only when the function object is called, and
    // ComputeEnergyReleaseRates has created it by then.
    ComputeEnergyReleaseRates(model, [&](const ZTools::TemplateNodes::FrontData& front, int i) {
        return ZTools::ComputeFrontVcct(model, results, front, params, *growthData, i, noStresses, noStrains, -1,
                                        true);
    });
}

void Z3DCore::ComputeVcctSerrVariant(ZTools::FemModel& model, const ZTools::FemResults& results,
                                     ZTools::SifCompParams& params)
{
    // Shares the loop and error codes of ComputeVcctSerr and differs only in the driver, which
    // takes no initial-field tables.
    ComputeEnergyReleaseRates(model, [&](const ZTools::TemplateNodes::FrontData& front, int i) {
        return ZTools::ComputeFrontVce(model, results, front, params, *growthData, i, -1, true);
    });
}

void Z3DCore::ComputeElectrostaticErrs(ZTools::FemModel& model, const ZTools::FemResults& results)
{
    // The shared loop creates these as well, but the load-step map has to be stored before the
    // loop starts, so the data and its step are needed already here.
    if (!growthData)
        growthData = std::make_unique<CrackGrowthData>();
    if (growthData->steps.Count() == 0)
        growthData->AppendStep(String());
    loadStepMap = MakeLoadStepMap(model, results);
    growthData->SetLoadStepMap(-1, *loadStepMap);
    ComputeEnergyReleaseRates(model, [&](const ZTools::TemplateNodes::FrontData& front, int i) {
        return ZTools::ComputeFrontErr(model, results, front, *growthData, i, -1, true);
    });
}

// The common loop behind the three energy release rate computations: it prepares growthData,
// checks each front, calls the given driver with the front and its index, and turns the status
// into an exception.
void Z3DCore::ComputeEnergyReleaseRates(
    ZTools::FemModel& model,
    const std::function<int(const ZTools::TemplateNodes::FrontData&, int)>& computeFront)
{
    if (!growthData)
        growthData = std::make_unique<CrackGrowthData>();
    if (growthData->steps.Count() == 0)
        growthData->AppendStep(String());
    FrontList fronts;
    GetFrontTemplates(model, fronts);
    // A model without front templates is an error here, while ComputeSifs and ComputeCOD only warn
    // and return.
    if (fronts.Count() == 0)
        throw ExceptionBase(153, String());
    for (int i = 0; i < fronts.Count(); ++i) {
        // Each front needs an odd num_circ, with no exception for notches: 3 passes and 4 throws
        // 155.
        if (fronts[i].num_circ % 2 == 0)
            throw ExceptionBase(155, String());
        switch (computeFront(fronts[i], i)) {
        case ZTools::SifNoMaterial:
            throw ExceptionBase(156, String());
        case ZTools::SifNoDisplacement:
            throw ExceptionBase(152, String());
        case ZTools::SifNoTemperature:
            throw ExceptionBase(157, String());
        case ZTools::SifNoVoltage:
            throw ExceptionBase(163, String());
        default:
            break;   // a front the method cannot use is left as it is
        }
    }
}

// Computes SIFs if needed, assigns front temperatures, settles the step size and then grows the
// crack. The order matters, because each stage uses what the one before stored. It may change
// params and variables, which the caller passes by reference.
int Z3DCore::ComputeGrowthStep(ZTools::FemModel& model, const ZTools::FemResults& results,
                               ZTools::SifCompParams& sifParams, ZTools::GrowthParams& params,
                               ZTools::GrowthVariables& variables, int planStep, bool applyPlan)
{
    RequireQuasiStaticLoads(params);
    // Stored K values are reused when every point has them and result set 0 is present; sifParams
    // then has no effect on this step. If one condition fails, all fronts are computed again.
    if (!growthData || !growthData->HasSifData() ||
        !growthData->AllPointsHaveFlag(ZTools::FrontPoint::HAS_KS, false) ||
        !growthData->AllPointsHaveResultSet(0, false))
        ComputeSifs(model, results, sifParams);

    // This runs after the SIF check because it works on the front points in growthData. Any status
    // not listed ends the step with code 208.
    switch (ZTools::AssignFrontTemperatures(params, geomRecon.get(), *growthData)) {
    case ZTools::FRONT_DATA_READY:
        break;
    case ZTools::FRONT_TEMPERATURES_MISSING:
        throw ExceptionBase(205, String());
    case ZTools::EVENTS_WITHOUT_TEMPERATURE:
        throw ExceptionBase(206, String());
    case ZTools::FRONT_YIELD_STRESS_MISSING:
        throw ExceptionBase(207, String());
    default:
        throw ExceptionBase(208, String());
    }
    // The plan comes before EnsureStepSize, so a step size taken from it is already in variables
    // when the default is considered.
    if (growthPlan && applyPlan)
        ZTools::ApplyPlanStepSize(params, planStep, *growthPlan, variables);

    // Gives the default a value so that the dereferences below are valid; 0 counts as not yet
    // known.
    if (!defStepSize)
        defStepSize = 0.0;
    if (!ZTools::EnsureStepSize(params, variables, 0.0)) {
        // No step of the extension's kind: the crack grows by the default
        // distance step (a length is never taken as a count of cycles).
        if (!(*defStepSize > 0.0))
            defStepSize = DefaultStepSize(5.0);
        if (!(*defStepSize > 0.0))
            throw ExceptionBase(178, "no growth step: the statement gives none, none was set before and the "
                                     "inserted flaw has no template radius to take the default step from; give "
                                     "median_step (const_median_step for AutoGrowth)");
        if (params.extendType != ZTools::GrowthParams::DIST)
            ZTools::Logger::Instance().Warning(
                "No step of the growth's extension kind is given: the crack grows by the default distance step %g",
                *defStepSize);
        // Both changes reach the caller's objects. Called from ComputeGrowthParams, these are the
        // stored settings, so the switch to distance steps outlasts this call.
        params.extendType = ZTools::GrowthParams::DIST;
        variables.distStep = *defStepSize;
    }

    int result = ZTools::ComputeGrowth(params, variables, model, *growthData);
    if (params.extendType == ZTools::GrowthParams::DIST) {
        // Starting from 0 means that a step without points, or with only negative extensions,
        // never triggers the repeat.
        double largest = 0.0;
        for (const ZTools::CrackFront& front : growthData->steps[-1].fronts)
            for (const ZTools::FrontPoint& point : front.points)
                largest = std::max(largest, point.Ext);
        // With a distStep of 0.01 the limit is 10. Beyond it the growth is computed once more, and
        // that second result is accepted without another check.
        if (largest > 1000.0 * variables.distStep) {
            WarnText("Maximum extension >> DistStep");
            // Only values strictly between 0.5 and 1 are replaced: 0.7 becomes 0.999, while 0.5
            // and 1.0 stay as they are.
            if (variables.scaleNode > 0.5 && variables.scaleNode < 1.0)
                variables.scaleNode = 0.999;
            result = ZTools::ComputeGrowth(params, variables, model, *growthData);
        }
    }
    // Results 1 and 2 are passed on and every other value becomes 0.
    return result == 1 || result == 2 ? result : 0;
}

// Empties the point lists of one crack step but keeps its fronts, so front indices stay valid.
// Missing growth data or a step out of range is ignored without a message.
void Z3DCore::ClearFrontPoints(int crackStep)
{
    if (!growthData)
        return;
    const int count = growthData->steps.Count();
    // Negative indices count from the end: with 3 steps, -3 to 2 are accepted and -1 is the last.
    // With no steps every index is refused.
    if (crackStep >= count || crackStep < -count)
        return;
    ZTools::CrackStep& step = growthData->steps[crackStep];
    for (ZTools::CrackFront& front : step.fronts)
        front.points = List<ZTools::FrontPoint>();
}

} // namespace ZCore
