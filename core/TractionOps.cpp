// The core's crack-face tractions: creating, changing and deleting the loads
// on the faces of the inserted crack, each in a load case of the model.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackTraction.h"
#include "records/LoadStepMap.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <functional>

namespace ZCore {

namespace {

using ZTools::CrackTraction;

constexpr const char* kNewStep = "CFT_new_load_step";
constexpr const char* kAddedToStep = "CFT_added_to_load_step";

/// What distinguishes one family of tractions.
struct Family {
    const char* kindWord;
    const char* label;
};

const Family kConstant{"constant", "Constant CFT"};
const Family kPoly1D{"1D_poly", "1D Poly CFT"};
const Family kRad1D{"1D_rad", "1D Rad CFT"};
const Family kRad2D{"2D_rad", "2D Rad CFT"};
const Family kSurface{"surface", "Surface CFT"};
const Family kExternal{"external_dist", "External Dist CFT"};

/// Sierra analyses carry every traction in load case 1.
int EffectiveLoadCase(const Z3DCore& core, int loadCase)
{
    return core.analysisMeta && core.analysisMeta->analysisType == 16 ? 1 : loadCase;
}

void SetTemperature(CrackTraction& traction, const ZTools::CftTemperature& temperature)
{
    traction.temperatureSource = temperature.source;
    traction.constantTemperature = temperature.constantTemperature;
    traction.temperatureStep = temperature.loadStep;
    traction.temperatureFile = temperature.fileName;
    traction.thermalExpansion = temperature.allowThermalExpansion;
}

/// Ends the recording of a traction call: temperature group and amplitude.
void FinishRecord(Z3DCore& core, const ZTools::CftTemperature& temperature, const ZTools::String& amplitude)
{
    if (temperature.source != 0)
        core.RecordCftTemp(temperature);
    if (!amplitude.IsEmpty())
        core.recorder.AddText("amplitude", amplitude);
    core.recorder.Write();
}

/// The traction at the index for a change, of the family's class; 197 for a
/// bad index or a traction of another family. Null for a new traction.
template <class T>
T* TractionToChange(Z3DCore& core, int index)
{
    ZTools::CrackTractionList& list = *core.crackTractions;
    if (index < 0 || index > list.tractions.Count())
        throw ExceptionBase(197, "");
    if (index == list.tractions.Count()) {
        if (!core.femModel)
            throw ExceptionBase(144, "");
        return nullptr;
    }
    T* traction = dynamic_cast<T*>(list.tractions[index].get());
    if (!traction)
        throw ExceptionBase(197, "");
    return traction;
}

/// Adds a new traction for the load case: its load step (made when
/// missing), the step's tag, the label of a new step, the solver's step
/// deletions, the list entry and its load-step map entry.
void AddTraction(Z3DCore& core, std::unique_ptr<CrackTraction> traction, int loadCase, const Family& family,
                 const ZTools::CftTemperature& temperature, const ZTools::String& amplitude,
                 const std::function<void(ZTools::LoadStepMap&, bool)>& mapStep)
{
    ZTools::String tag;
    core.PrepareCftLoadStep(loadCase, tag);
    ZTools::FemModel::LoadStep& step = core.femModel->loadSteps[loadCase];
    step.attrs.Ensure().SetString(tag, family.kindWord);
    const bool newStep = tag == kNewStep;
    if (newStep)
        core.analysisMeta->loadSteps.Append({family.label, ZTools::AnalysisMeta::Z3D});
    if (const std::unique_ptr<CodeWrapper> wrapper = core.MakeWrapper(core.analysisMeta->analysisType))
        wrapper->AddCftLoadStepDeletions(*core.femModel);

    ZTools::CrackTractionList& list = *core.crackTractions;
    traction->loadCase = loadCase;
    SetTemperature(*traction, temperature);
    traction->amplitude = amplitude;
    traction->id = list.nextId++;
    traction->newCase = newStep;
    list.tractions.Append(std::move(traction));

    if (!core.loadStepMap) {
        core.loadStepMap = Z3DCore::MakeLoadStepMap(*core.femModel, core.femResults.get());
        core.loadStepMap->Rebuild();
    }
    mapStep(*core.loadStepMap, core.loadStepMap->NumLoadSteps() < loadCase);
}

/// The load-step map entry of the tractions evaluated by the core.
void MapTractionStep(ZTools::LoadStepMap& map, bool append, int loadCase)
{
    if (append)
        map.AddTractionLoadStep();
    else
        map.FlagCftStep(loadCase);
}

/// Changes the traction at the index, which must be of the class T, or adds
/// a new one of that class when the index is one past the last; then drops
/// the results. The fill sets the family's own values.
template <class T, class Fill>
void ChangeOrAdd(Z3DCore& core, int index, int loadCase, const Family& family,
                 const ZTools::CftTemperature& temperature, const ZTools::String& amplitude, Fill fill)
{
    if (T* traction = TractionToChange<T>(core, index)) {
        fill(*traction);
        SetTemperature(*traction, temperature);
        traction->amplitude = amplitude;
    } else {
        auto created = std::make_unique<T>();
        fill(*created);
        AddTraction(core, std::move(created), loadCase, family, temperature, amplitude,
                    [loadCase](ZTools::LoadStepMap& map, bool append) { MapTractionStep(map, append, loadCase); });
    }
    core.ClearResults();
}

} // namespace

void Z3DCore::ClearResults()
{
    femResults.reset();
    stateFlags &= ~(Results | Temperatures | FacePressures | Voltages | NodalPressures);
    stateFlags |= UnsavedChanges;
    if (analysisMeta)
        analysisMeta->resultFile = ZTools::String();
}

void Z3DCore::PrepareCftLoadStep(int loadCase, ZTools::String& tag)
{
    int existing = femModel->loadSteps.Count() - 1;
    if (existing == 0) {
        femModel->AddLoadStep();
        existing = 1;
    }
    if (existing < loadCase) {
        for (int i = existing; i < loadCase; ++i)
            femModel->AddLoadStep();
        tag = kNewStep;
    } else {
        tag = kAddedToStep;
    }
}

void Z3DCore::CrackTractConst(int index, double pressure, int loadCase, const ZTools::CftTemperature& temperature,
                              const ZTools::String& amplitude)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Constant Crack Traction");
    loadCase = EffectiveLoadCase(*this, loadCase);
    if (recording) {
        recorder.Begin("CrackTractConst");
        recorder.AddInt("index", index);
        recorder.AddDouble("pressure", pressure);
        recorder.AddInt("load_case", loadCase);
        FinishRecord(*this, temperature, amplitude);
    }
    ChangeOrAdd<ZTools::ConstantCrackTraction>(*this, index, loadCase, kConstant, temperature, amplitude,
                                               [&](ZTools::ConstantCrackTraction& traction) {
                                                   traction.pressure = pressure;
                                               });
}

void Z3DCore::CrackTract1DPoly(int index, const ZTools::Trivex& forceDir, const ZTools::Trivex& variationDir,
                               const ZTools::Trivex& origin, const ZTools::List<double>& coefficients, int loadCase,
                               const ZTools::CftTemperature& temperature, const ZTools::String& amplitude)
{
    ZTools::Logger::Instance().Info("1D Poly Crack Tractions");
    loadCase = EffectiveLoadCase(*this, loadCase);
    if (recording) {
        recorder.Begin("CrackTract1DPoly");
        recorder.AddInt("index", index);
        recorder.AddPoint("force_dir", forceDir);
        recorder.AddPoint("variation_dir", variationDir);
        recorder.AddPoint("origin", origin);
        recorder.AddDoubleList("coefficients", coefficients);
        recorder.AddInt("load_case", loadCase);
        FinishRecord(*this, temperature, amplitude);
    }
    auto fill = [&](ZTools::Polynomial1DCrackTraction& traction) {
        traction.forceDirection = forceDir;
        traction.variationDirection = variationDir;
        traction.origin = origin;
        traction.coefficients = coefficients;
    };
    ChangeOrAdd<ZTools::Polynomial1DCrackTraction>(*this, index, loadCase, kPoly1D, temperature, amplitude, fill);
}

void Z3DCore::CrackTract1DRad(int index, int axis, const ZTools::Trivex& offset,
                              const ZTools::InterpFunc& distribution, int loadCase,
                              const ZTools::CftTemperature& temperature, const ZTools::String& amplitude)
{
    ZTools::Logger::Instance().Info("1D Rad Crack Tractions");
    loadCase = EffectiveLoadCase(*this, loadCase);
    if (recording) {
        recorder.Begin("CrackTract1DRad");
        recorder.AddInt("index", index);
        recorder.AddInt("axis", axis);
        recorder.AddPoint("offset", offset);
        recorder.AddCurve("dist", "scale", distribution);
        recorder.AddInt("load_case", loadCase);
        FinishRecord(*this, temperature, amplitude);
    }
    auto fill = [&](ZTools::Radial1DCrackTraction& traction) {
        traction.axis = axis;
        traction.offset = offset;
        traction.table = distribution;
    };
    ChangeOrAdd<ZTools::Radial1DCrackTraction>(*this, index, loadCase, kRad1D, temperature, amplitude, fill);
}

void Z3DCore::CrackTract2DRad(int index, int axis, const ZTools::InterpFunc2D& distribution, int loadCase,
                              const ZTools::CftTemperature& temperature, const ZTools::String& amplitude)
{
    ZTools::Logger::Instance().Info("2D Rad Crack Tractions");
    loadCase = EffectiveLoadCase(*this, loadCase);
    // One curve per radial position, over the axial positions: the table's
    // first axis holds the radial positions, its second the axial ones.
    ZTools::InterpTable table;
    ZTools::List<double> axial;
    ZTools::Dict<ZTools::Pair<int, int>, double> values;
    const ZTools::List<ZTools::InterpFunc>& curves = distribution.Curves();
    for (int row = 0; row < curves.Count(); ++row) {
        table.xValues.Append(distribution.ZValues()[row]);
        for (const ZTools::UPair<double>& point : curves[row].Points()) {
            int column = 0;
            while (column < axial.Count() && !(axial[column] == point.first))
                ++column;
            if (column == axial.Count())
                axial.Append(point.first);
            table.zValues.Set(ZTools::UPair<int>{row, column}, point.second);
            values.Set(ZTools::Pair<int, int>{row, column}, point.second);
        }
    }
    table.yValues = axial;
    if (recording) {
        recorder.Begin("CrackTract2DRad");
        recorder.AddInt("index", index);
        recorder.AddInt("axis", axis);
        recorder.AddTable("dist", "axial", "radial", table.yValues, table.xValues, values);
        recorder.AddInt("load_case", loadCase);
        FinishRecord(*this, temperature, amplitude);
    }
    auto fill = [&](ZTools::Radial2DCrackTraction& traction) {
        traction.axis = axis;
        traction.table = table;
        traction.table.sorted = false;
    };
    ChangeOrAdd<ZTools::Radial2DCrackTraction>(*this, index, loadCase, kRad2D, temperature, amplitude, fill);
}

void Z3DCore::CrackTractSurface(int index, const ZTools::InterpFunc& distribution, int loadCase,
                                const ZTools::String& fileName, const ZTools::CftTemperature& temperature,
                                const ZTools::String& amplitude)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Surface Crack Tractions");
    loadCase = EffectiveLoadCase(*this, loadCase);
    if (recording) {
        recorder.Begin("CrackTractSurface");
        recorder.AddInt("index", index);
        recorder.AddCurve("dist", "scale", distribution);
        recorder.AddInt("load_case", loadCase);
        recorder.AddString("file_name", fileName);
        FinishRecord(*this, temperature, amplitude);
    }
    // The index is checked before the file is read.
    TractionToChange<ZTools::SurfTreatCrackTraction>(*this, index);
    ZTools::List<int> ids;
    if (!fileName.IsEmpty()) {
        std::ifstream in(fileName.CStr());
        if (!in.is_open())
            throw ExceptionBase(101, fileName);
        ZTools::FileIterator lines(in, fileName);
        for (lines.Next(); lines.More(); lines.Next())
            ids.Append(ZTools::LeadingInt(lines.Field(0).CStr()));
    }
    auto fill = [&](ZTools::SurfTreatCrackTraction& traction) {
        traction.table = distribution;
        traction.faces = ids;
    };
    ChangeOrAdd<ZTools::SurfTreatCrackTraction>(*this, index, loadCase, kSurface, temperature, amplitude, fill);
    KeepNeededFile("traction faces " + fileName, fileName, "the face list of a crack-face traction", true);
}

void Z3DCore::CrackTractExternalDist(int index, int modelType, const ZTools::String& meshFile,
                                     const ZTools::String& stressFile, int externalStep, int externalSubstep,
                                     double stressScale, int loadCase, const ZTools::CftTemperature& temperature,
                                     const ZTools::String& amplitude, bool modalAnalysis, int secondSubstep)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("External Crack Tractions");
    loadCase = EffectiveLoadCase(*this, loadCase);
    if (recording) {
        recorder.Begin("CrackTractExternalDist");
        RecordModelType(modelType);
        recorder.AddInt("index", index);
        recorder.AddString("mesh_file", meshFile);
        recorder.AddString("stress_file", stressFile);
        recorder.AddInt("external_step", externalStep);
        if (modalAnalysis) {
            recorder.AddBool("modal_analysis", true);
            if (externalSubstep != 0)
                recorder.AddInt("external_substep", externalSubstep);
            if (secondSubstep != -1 && secondSubstep != 1)
                recorder.AddInt("second_substep", secondSubstep);
        } else if (externalSubstep != -1) {
            recorder.AddInt("external_substep", externalSubstep);
        }
        if (stressScale != 1.0)
            recorder.AddDouble("stress_scale", stressScale);
        recorder.AddInt("load_case", loadCase);
        FinishRecord(*this, temperature, amplitude);
    }
    auto* existing = TractionToChange<ZTools::ExternalCrackTraction>(*this, index);
    auto stored = [this](const ZTools::String& name) {
        return name.PathDirectory() == workingDirectory ? name.PathFileName() : name;
    };
    const ZTools::String storedMesh = stored(meshFile);
    const ZTools::String storedStress = stored(stressFile);
    auto fill = [&](ZTools::ExternalCrackTraction& traction, int substep, int second) {
        traction.solverCode = modelType;
        traction.meshFile = storedMesh;
        traction.stressFile = storedStress;
        traction.loadStep = externalStep;
        traction.substep = substep;
        traction.stressScale = stressScale;
        traction.modal = modalAnalysis;
        traction.secondSubstep = second;
    };
    if (existing) {
        fill(*existing, externalSubstep, secondSubstep);
        SetTemperature(*existing, temperature);
        existing->amplitude = amplitude;
    } else {
        const int substep = modalAnalysis ? 1 : externalSubstep;
        auto created = std::make_unique<ZTools::ExternalCrackTraction>();
        fill(*created, substep, -1);
        AddTraction(*this, std::move(created), loadCase, kExternal, temperature, amplitude,
                    [&](ZTools::LoadStepMap& map, bool append) {
                        if (append)
                            map.AddCftLoadStep(modelType, storedMesh, storedStress, externalStep, substep,
                                               modalAnalysis, -1);
                        else
                            map.SetExternalCft(loadCase, modelType, storedMesh, storedStress, externalStep, substep,
                                               modalAnalysis, -1);
                    });
    }
    KeepNeededFile("traction mesh " + meshFile, meshFile, "the mesh of an external crack-face traction", true);
    KeepNeededFile("traction stress " + stressFile, stressFile, "the stresses of an external crack-face traction",
                   true);
    ClearResults();
}

void Z3DCore::CrackTractDelete(int index)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Delete Crack Traction");
    if (recording) {
        recorder.Begin("CrackTractDelete");
        recorder.AddInt("index", index);
        recorder.Write();
    }
    ZTools::CrackTractionList& list = *crackTractions;
    if (index < 0 || index >= list.tractions.Count())
        throw ExceptionBase(197, "");
    const int step = list.tractions[index]->loadCase;

    // The map is made from the model before its step goes, so that removing
    // the step from the map takes out that step and no other.
    if (!loadStepMap && femModel) {
        loadStepMap = MakeLoadStepMap(*femModel, femResults.get());
        loadStepMap->Rebuild();
    }
    bool labelRemoved = false;
    ZTools::List<ZTools::AnalysisMeta::LoadStepInfo>& labels = analysisMeta->loadSteps;
    if (step >= 1 && labels.Count() >= step && labels[step - 1].source == ZTools::AnalysisMeta::Z3D) {
        labels.RemoveAt(step - 1);
        labelRemoved = true;
    }
    if (femModel) {
        const int stepCount = femModel->loadSteps.Count();
        if (step > 0 && step < stepCount) {
            const ZTools::FemModel::LoadStep& loadStep = femModel->loadSteps[step];
            if (labelRemoved || (loadStep.attrs && loadStep.attrs->Has(kNewStep)))
                femModel->loadSteps.RemoveAt(step);
            else
                ClearCftLoads(step);
        } else if (step == 0) {
            ClearCftLoads(0);
        }
    }

    list.tractions.RemoveAt(index);
    for (int i = index; i < list.tractions.Count(); ++i)
        list.tractions[i]->loadCase -= 1;

    if (loadStepMap && step >= 1 && step <= loadStepMap->NumLoadSteps())
        loadStepMap->RemoveStep(step);
    if (list.tractions.Count() == 0 && femModel && femModel->attrs.Has("crack_face_traction"))
        femModel->attrs.Remove("crack_face_traction");
    ClearResults();
}

} // namespace ZCore
