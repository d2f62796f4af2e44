// Crack-face tractions and temperatures taken from an outside analysis: the
// outside stresses sampled at the crack faces of the current model, and the
// outside (or temperature-mesh) temperatures written into a load step of the
// model about to be analysed.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/CrackTraction.h"
#include "transforms/MapBc.h"
#include "transforms/MeshTools.h"

namespace ZCore {

namespace {

using ZTools::FemModel;
using ZTools::FemResults;
using ZTools::List;
using ZTools::ResidElemTract;
using ZTools::ResultsId;
using ZTools::String;
using ZTools::Trivex;

// These two codes are compared with BoundCond::type and also given to new conditions, so a
// condition added here is found again by the next search of the same load step.
constexpr int kNodalTemperatureBc = 16;
constexpr int kUniformTemperatureBc = 17;

/// A face's nodes from its element's class, or the table's own list.
List<int> FaceNodesOf(const FemModel& model, const FemModel::CrackFace& face)
{
    List<int> ids = Z3DCore::CrackFaceNodeIds(model, face.elemId, face.localFace);
    return ids.Count() > 0 ? ids : face.nodes;
}

/// The first condition of a type that the load step lists; null when none.
FemModel::BoundCond* FirstOfType(FemModel& model, const FemModel::LoadStep& step, int type)
{
    // Ids that the load step lists but the model no longer holds are passed over, and the order of
    // bcIds decides which of several matching conditions is returned.
    for (int id : step.bcIds)
        if (FemModel::BoundCond* condition = model.boundConds.Find(id))
            if (condition->type == type)
                return condition;
    return nullptr;
}

/// A new condition on "all_nodes" (node set 0) listed by the load step.
FemModel::BoundCond& AddAllNodesCondition(FemModel& model, int loadStep, int type)
{
    // The result is dropped on purpose: the call is there to have the set at hand before a
    // condition names it as its target by number 0.
    model.AllNodesSet();
    FemModel::BoundCond& condition = model.MakeBcName(type, FemModel::BoundCond::NodeSetTarget, 0);
    // bcIds and factors are parallel lists, so both grow together; a new condition acts at full
    // strength, with factor 1.
    model.loadSteps[loadStep].bcIds.Append(condition.id);
    model.loadSteps[loadStep].factors.Append(1.0);
    return condition;
}

/// Puts mapped values into the condition's table of "all_nodes", replacing
/// the table it refers to or appending a new one.
void StoreNodalTable(FemModel& target, FemModel::BoundCond& condition, const ZTools::Dict<int, double>& values)
{
    // The table is reused only if the condition already takes its values from the set and its
    // index is in range. Otherwise the new table goes to the end: with two tables present it
    // becomes the third, and setValueList is set to 2. Tables of other conditions keep their
    // places.
    FemModel::Set& all = target.AllNodesSet();
    if (condition.fromSetValues && condition.setValueList >= 0 && condition.setValueList < all.distributions.Count()) {
        all.distributions[condition.setValueList] = values;
        return;
    }
    all.distributions.Append(values);
    condition.setValueList = all.distributions.Count() - 1;
    condition.fromSetValues = 1;
}

} // namespace

// Works in two passes: the outside stress is sampled once per crack-face node, then each face
// turns its nodes' stresses into tractions using its own geometry. Without a model, crack faces, a
// known solver or nodal stress the list comes back empty, the last two with a warning.
List<ResidElemTract> Z3DCore::TractionsFromStress(const ZTools::ExternalCrackTraction& traction,
                                                  const FemModel& outsideModel, FemResults* outsideResults,
                                                  int substep)
{
    List<ResidElemTract> records;
    if (!femModel || femModel->crackFaces.Count() == 0)
        return records;
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (traction.solverCode == 0) {
        log.Warning("%s", catalog.TranslateC("Error applying crack face traction; unknown analysis type"));
        return records;
    }
    if (!outsideResults || !outsideResults->HasType(FemResults::Stress, 0)) {
        log.Warning("%s", catalog.TranslateC("No nodal stress to define crack face traction"));
        return records;
    }
    // Built only after the early returns, since making search trees over a large outside model is
    // slow.
    ZTools::MeshTools tools(outsideModel, outsideResults);
    const FemModel& model = *femModel;
    // A second set of tractions is sampled only for a modal analysis that names a second substep;
    // otherwise morePoints stays empty in every record.
    const bool second = traction.modal && traction.secondSubstep > 0;

    struct NodeStress {
        ZTools::ColTensor first;
        ZTools::ColTensor second;
    };
    // Keyed by node id, so a node shared by several faces is sampled once. Every face node is
    // entered before sampling, which lets the second pass use Get without a test; a node that lies
    // outside the outside model, or has no position, keeps its default tensor.
    ZTools::Dict<int, NodeStress> stresses;
    for (const auto entry : model.crackFaces)
        for (int id : FaceNodesOf(model, entry.value))
            if (!stresses.Contains(id))
                stresses.Set(id, NodeStress());
    for (auto entry : stresses) {
        const FemModel::Node* node = model.nodes.Find(entry.key);
        if (!node)
            continue;
        ZTools::ColTensor value;
        if (tools.TensorAtPoint(node->position, value, ResultsId{traction.loadStep, substep}))
            for (int c = 0; c < 6; ++c)
                entry.value.first[c] = value[c] * traction.stressScale;
        if (second) {
            ZTools::ColTensor other;
            if (tools.TensorAtPoint(node->position, other, ResultsId{traction.loadStep, traction.secondSubstep}))
                for (int c = 0; c < 6; ++c)
                    entry.value.second[c] = other[c] * traction.stressScale;
        }
    }

    for (const auto entry : model.crackFaces) {
        const FemModel::CrackFace& face = entry.value;
        ResidElemTract record;
        record.firstId = face.elemId;
        record.secondId = face.localFace;
        record.nodeIds = FaceNodesOf(model, face);
        // A node the model does not hold still adds a point, because FaceNodeTraction addresses
        // points by the same index k as nodeIds.
        for (int id : record.nodeIds) {
            const FemModel::Node* node = model.nodes.Find(id);
            record.points.Append(node ? node->position : Trivex());
        }
        record.flag = face.kind == FemModel::CrackFace::MainFace || face.kind == FemModel::CrackFace::MainFrontFace;
        // The traction is worked out per face and not per node, because the normal comes from the
        // face's own points: one node's stress gives different tractions on two faces that meet at
        // an angle.
        for (int k = 0; k < record.nodeIds.Count(); ++k) {
            const NodeStress& stress = stresses.Get(record.nodeIds[k]);
            double first[6];
            for (int c = 0; c < 6; ++c)
                first[c] = stress.first[c];
            Trivex normal;
            Trivex t;
            // A node without a usable traction gets a default vector and a warning, so that
            // extraPoints still has one entry for each node of the face.
            if (!ZTools::FaceNodeTraction(record.points, k, first, normal, t)) {
                const Trivex& p = record.points[k];
                log.Warning(catalog.TranslateC("No traction at point: %f,%f,%f"), p.x, p.y, p.z);
                record.extraPoints.Append(Trivex());
                continue;
            }
            // The stored vector is the reverse of the computed one: a traction of (0, 0, 5) is
            // kept as (0, 0, -5).
            record.extraPoints.Append(t * -1.0);
            if (second) {
                double other[6];
                for (int c = 0; c < 6; ++c)
                    other[c] = stress.second[c];
                Trivex secondTraction;
                ZTools::FaceNodeTraction(record.points, k, other, normal, secondTraction);
                record.morePoints.Append(secondTraction * -1.0);
            }
        }
        records.Append(record);
    }
    return records;
}

// Writes the outside temperatures into one load step of the target, as a single value if the
// results are uniform and otherwise as a nodal table mapped between the meshes. Both caches must
// already hold the named entries; nothing is loaded here, and an absent entry leaves the target as
// it was.
void Z3DCore::ApplyCftTemperatures(const String& meshName, const String& resultsName, int outsideStep,
                                   int outsideSubstep, int loadStep, FemModel& target)
{
    std::unique_ptr<FemModel>* cachedModel = extModels.Find(meshName);
    std::unique_ptr<FemResults>* cachedResults = extResults.Find(resultsName);
    if (!cachedModel || !*cachedModel || !cachedResults || !*cachedResults)
        return;
    FemModel& outside = **cachedModel;
    FemResults& results = **cachedResults;
    ResultsId step{outsideStep, outsideSubstep};
    // A results step can take its temperatures from another step; every lookup below must use that
    // one, so the redirection comes first.
    if (results.HasTemperatureSource(step))
        step = results.TemperatureSource(step);
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();

    if (results.HasUniformTemperature(step)) {
        const double temperature = results.UniformTemperature(step);
        const FemModel::LoadStep& targetStep = target.loadSteps[loadStep];
        // An existing uniform condition is overwritten in place and keeps its factor. A nodal
        // condition only causes a warning and stays in the load step. The new condition is added
        // after the loop, as adding it appends to the very list being walked.
        for (int id : targetStep.bcIds) {
            FemModel::BoundCond* condition = target.boundConds.Find(id);
            if (!condition)
                continue;
            if (condition->type == kUniformTemperatureBc) {
                condition->value = temperature;
                return;
            }
            if (condition->type == kNodalTemperatureBc)
                log.Warning("%s",
                            catalog.TranslateC("Load step has temperature bc, but constant temperature required"));
        }
        AddAllNodesCondition(target, loadStep, kUniformTemperatureBc).value = temperature;
        return;
    }

    // One midside node without a temperature is enough to turn the whole outside mesh linear, so
    // that no value is interpolated from an empty node. The mesh is the cached one, so later uses
    // of it see the linear form as well.
    if (outside.HasQuadraticSolids()) {
        ZTools::Dict<int, int> midside;
        outside.CollectMidsideNodes(midside);
        for (const auto entry : midside) {
            if (!results.HasValue(entry.key, 0, FemResults::Temperature, step)) {
                log.Warning("%s", catalog.TranslateC("No midside node temperature; collapsing to linear elements"));
                outside.ConvertToLinear(midside);
                break;
            }
        }
    }
    ZTools::Dict<int, double> values;
    FemModel::Set& sourceAll = outside.AllNodesSet();
    ZTools::Dict<int, int> sourceIds;
    sourceAll.GetData(sourceIds, true);
    // An empty node set falls back to every node of the outside mesh. Nodes without a temperature
    // enter the table as 0.
    if (sourceIds.Count() == 0)
        for (const auto entry : outside.nodes)
            sourceIds.Set(entry.key, 0);
    for (const auto entry : sourceIds)
        values.Set(entry.key, results.HasValue(entry.key, 0, FemResults::Temperature, step)
                                  ? results.ScalarValue(entry.key, 0, FemResults::Temperature, step)
                                  : 0.0);
    ZTools::Dict<int, double> mapped;
    {
        ZTools::MapBc mapper(outside, target);
        mapper.InterpolateField(mapped, outside.AllNodesSet(), target.AllNodesSet(), values);
    }

    if (FemModel::BoundCond* existing = FirstOfType(target, target.loadSteps[loadStep], kNodalTemperatureBc)) {
        StoreNodalTable(target, *existing, mapped);
        return;
    }
    FemModel::BoundCond& condition = AddAllNodesCondition(target, loadStep, kNodalTemperatureBc);
    StoreNodalTable(target, condition, mapped);
    const FemModel::LoadStep& targetStep = target.loadSteps[loadStep];
    if (targetStep.loadSetId >= 0) {
        if (!condition.attrs)
            condition.attrs = std::make_unique<FemModel::AttrTable>();
        condition.attrs->SetInt("nas_sid", targetStep.tempSetId);
    }
}

// Carries the nodal temperature condition of a cached mesh file over to the target: a table is
// mapped between the meshes, a single value is copied. Without the file, its load step or such a
// condition, the target is not touched.
void Z3DCore::ApplyMeshFileTemperatures(int loadStep, FemModel& target, int fileLoadStep, const String& fileName)
{
    std::unique_ptr<FemModel>* cached = extModels.Find(fileName);
    if (!cached || !*cached)
        return;
    FemModel& source = **cached;
    // A file load step of 0 or less means load step 1. A file whose list holds only entry 0
    // therefore has nothing to give, and the range test below ends the call.
    const int sourceIndex = fileLoadStep > 0 ? fileLoadStep : 1;
    if (sourceIndex >= source.loadSteps.Count())
        return;
    const FemModel::BoundCond* sourceCondition =
        FirstOfType(source, source.loadSteps[sourceIndex], kNodalTemperatureBc);
    if (!sourceCondition)
        return;
    FemModel::BoundCond* targetCondition = FirstOfType(target, target.loadSteps[loadStep], kNodalTemperatureBc);
    if (!targetCondition)
        targetCondition = &AddAllNodesCondition(target, loadStep, kNodalTemperatureBc);

    if (sourceCondition->fromSetValues) {
        FemModel::Set& sourceAll = source.AllNodesSet();
        const int index = sourceCondition->setValueList;
        if (index < 0 || index >= sourceAll.distributions.Count())
            return;
        // The table is copied, and the target condition is remembered by id and looked up again
        // after the mapping, so neither depends on references held across calls that work on both
        // models.
        const ZTools::Dict<int, double> values = sourceAll.distributions[index];
        const int targetId = targetCondition->id;
        ZTools::Dict<int, double> mapped;
        {
            ZTools::MapBc mapper(source, target);
            mapper.InterpolateField(mapped, source.AllNodesSet(), target.AllNodesSet(), values);
        }
        StoreNodalTable(target, target.boundConds.Get(targetId), mapped);
        return;
    }
    targetCondition->value = sourceCondition->value;
}

} // namespace ZCore
