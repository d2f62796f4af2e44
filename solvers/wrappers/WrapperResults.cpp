// What the wrappers do to a solver's results before the core takes them:
// crack-face pressures made equal across the crack, face pressures spread to
// nodes, and results of a merged model mapped back to the submodel's ids.
#include "solvers/wrappers/CodeWrapper.h"

#include "base/Logger.h"
#include "solvers/wrappers/WrapperCore.h"
#include "femodel/CrackSetNames.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisOptions.h"
#include "transforms/SubmodelMerger.h"

#include <strings.h>

namespace ZCore {

namespace {

using ZTools::FemResults;
using ZTools::ResultsId;

// A value worked out while a results table is being walked, stored only after the walk so that the
// loop never changes the table under itself.
struct PendingValue {
    // SpreadFacePressureToNodes puts an element id here.
    int node;
    ResultsId id;
    double value;
};

/// One pass over the nodal pressures of the nodes that have a partner.
void EqualizePairPressures(const ZTools::Dict<int, int>& partners, FemResults& results)
{
    ZTools::List<PendingValue> updates;
    for (const auto entry : results.nodalResults) {
        if (entry.key.type != FemResults::ContactPressure)
            continue;
        const int node = entry.key.entity;
        const int* partner = partners.Find(node);
        // A partner of -1 counts as no partner.
        if (!partner || *partner == -1)
            continue;
        const ResultsId& id = entry.key.id;
        const double a = results.ScalarValue(node, 0, FemResults::ContactPressure, id);
        // A partner without a value takes this node's value as it is, even when that is zero or
        // negative.
        if (!results.HasValue(*partner, 0, FemResults::ContactPressure, id)) {
            updates.Append({*partner, id, a});
            continue;
        }
        const double b = results.ScalarValue(*partner, 0, FemResults::ContactPressure, id);
        // The positive side wins over one that is zero or negative, and two positive sides meet at
        // their mean: 10 and 6 both become 8, 10 and -2 both become 10. With neither side positive
        // both stay as they are.
        if (a > 0.0 && b > 0.0) {
            updates.Append({node, id, 0.5 * (a + b)});
            updates.Append({*partner, id, 0.5 * (a + b)});
        } else if (a > 0.0) {
            updates.Append({*partner, id, a});
        } else if (b > 0.0) {
            updates.Append({node, id, b});
        }
    }
    for (const PendingValue& update : updates)
        results.AddValue(update.node, 0, FemResults::ContactPressure, update.value, update.id);
}

/// The nodes of every node set whose name begins, in any case, with
/// "front_temp_nodes_", in table order.
ZTools::List<int> FrontTemperatureNodes(const ZTools::FemModel& model)
{
    const ZTools::String prefix(ZTools::Fem::FrontTempNodesPrefix);
    ZTools::List<int> nodes;
    for (const auto entry : model.nodeSets) {
        if (strncasecmp(entry.value.name.CStr(), prefix.CStr(), prefix.Length()) != 0)
            continue;
        entry.value.GetData(nodes, false);
    }
    return nodes;
}

/// Whether a front template node known to the model has a nodal value of the
/// kind at the load step, or at any load step of the model for -1.
bool FrontNodeHasValue(const ZTools::FemModel& model, const FemResults& results, FemResults::ResultsType type,
                       int loadStep)
{
    const int first = loadStep == -1 ? 1 : loadStep;
    // Steps are numbered from 1, and the last is one less than the count: a count of 4 gives steps
    // 1 to 3. A count of 1 or less leaves the loop empty, so the answer is false.
    const int last = loadStep == -1 ? model.loadSteps.Count() - 1 : loadStep;
    for (int node : FrontTemperatureNodes(model)) {
        if (!model.nodes.Contains(node))
            continue;
        for (int step = first; step <= last; ++step)
            if (results.HasValue(node, 0, type, ResultsId{step, -1}))
                return true;
    }
    return false;
}

// Turns a map from submodel ids to merged ids around, so {3: 1003} becomes {1003: 3}. A null map
// gives an empty one, which lets the callers pass a map that was not set.
ZTools::Dict<int, int> Inverse(const ZTools::Dict<int, int>* map)
{
    ZTools::Dict<int, int> inverse;
    if (map)
        for (const auto entry : *map)
            inverse.Set(entry.value, entry.key);
    return inverse;
}

} // namespace

void CodeWrapper::EqualizeCrackPairPressures(const ZTools::FemModel& model, FemResults& results)
{
    const int* setId = model.nodeSetIds.Find(ZTools::Fem::AllCrackNodePairsName);
    const ZTools::FemModel::Set* pairs = setId ? model.nodeSets.Find(*setId) : nullptr;
    if (!pairs)
        return;
    ZTools::Dict<int, int> partners;
    pairs->GetData(partners, true);
    EqualizePairPressures(partners, results);
    // The first pass looks nodes up by the first node of a pair, so it misses a pair whose only
    // value is on the second. With the pair 7 and 12 and a pressure of 4 on node 12 alone, the
    // first pass skips 12; the reversed table {12: 7} then gives node 7 its 4.
    ZTools::Dict<int, int> reversed;
    for (const auto entry : partners)
        if (entry.value != -1)
            reversed.Set(entry.value, entry.key);
    EqualizePairPressures(reversed, results);
}

void CodeWrapper::SpreadFacePressureToNodes(const ZTools::FemModel& model, FemResults& results)
{
    if (!results.HasType(FemResults::FacePressure, 1))
        return;
    // In the calls below, 1 selects element values and 0 nodal ones. Elements the model does not
    // know are dropped here, so the lookup of their nodes further down finds each one.
    ZTools::List<PendingValue> faceValues;
    for (const auto entry : results.elemResults)
        if (entry.key.type == FemResults::FacePressure && model.elems.Contains(entry.key.entity))
            faceValues.Append({entry.key.entity, entry.key.id,
                               results.ScalarValue(entry.key.entity, 1, FemResults::FacePressure, entry.key.id)});
    for (const PendingValue& face : faceValues) {
        for (int node : model.elems.Get(face.node).nodes) {
            if (node <= 0)
                continue;
            // Each further face is averaged half and half with what the node holds, so the order
            // of the faces counts: 4, 8 and 2 give 4, then 6, then 4. A nodal value that was there
            // before takes part like an earlier face.
            double value = face.value;
            if (results.HasValue(node, 0, FemResults::FacePressure, face.id))
                value = 0.5 * (results.ScalarValue(node, 0, FemResults::FacePressure, face.id) + face.value);
            results.AddValue(node, 0, FemResults::FacePressure, value, face.id);
        }
    }
}

bool CodeWrapper::HasFrontTemperature(const ZTools::FemModel& model, const FemResults& results, int loadStep)
{
    return results.HasType(FemResults::Temperature, 0) &&
           FrontNodeHasValue(model, results, FemResults::Temperature, loadStep);
}

bool CodeWrapper::HasCrackFacePressure(const ZTools::FemModel& model, const FemResults& results, int loadStep)
{
    // The attribute alone settles the answer, whatever the load step and the results hold.
    if (model.attrs.Has("crack_face_traction"))
        return true;
    // Looks at nodal values only: pressures held on elements count once SpreadFacePressureToNodes
    // has put them on the nodes.
    return FrontNodeHasValue(model, results, FemResults::FacePressure, loadStep);
}

std::unique_ptr<ZTools::FemModel> CodeWrapper::MergeSubmodel(const ZTools::FemModel& local,
                                                             ZTools::FemModel& global,
                                                             const ZTools::AnalysisOptions& options, WrapperCore& core)
{
    auto merged = std::make_unique<ZTools::FemModel>();
    ZTools::SubmodelMerger merger;
    // The global model is handed over as an rvalue, so the caller must not rely on its contents
    // afterwards.
    merger.MergeModels(local, std::move(global), options.connection_type != 0, *merged);
    // Kept in the core for MapNodeIdsToSubmodel and MapResultsToSubmodel, which do nothing without
    // the node map. A new merge replaces both maps.
    core.submodelNodeMap = std::make_unique<ZTools::Dict<int, int>>(merger.NodeMap());
    core.submodelElemMap = std::make_unique<ZTools::Dict<int, int>>(merger.ElemMap());
    return merged;
}

void CodeWrapper::MapNodeIdsToSubmodel(ZTools::List<int>& nodeIds, const WrapperState& core)
{
    if (!core.submodelNodeMap)
        return;
    const ZTools::Dict<int, int> toSubmodel = Inverse(core.submodelNodeMap.get());
    // Filled apart from the caller's list, so that one id without a submodel counterpart leaves
    // the whole list in merged ids, with a warning, and never a mix of both numberings.
    ZTools::List<int> mapped;
    for (int id : nodeIds) {
        const int* submodelId = toSubmodel.Find(id);
        if (!submodelId) {
            ZTools::Logger::Instance().Warning("Error mapping full node IDs back to submodel");
            return;
        }
        mapped.Append(*submodelId);
    }
    nodeIds = mapped;
}

void CodeWrapper::MapResultsToSubmodel(std::unique_ptr<FemResults>& results, const WrapperState& core)
{
    if (!core.submodelNodeMap || !results)
        return;
    const ZTools::Dict<int, int> nodes = Inverse(core.submodelNodeMap.get());
    const ZTools::Dict<int, int> elems = Inverse(core.submodelElemMap.get());
    // With nothing to map by, the results keep their merged ids.
    if (nodes.Count() == 0 && elems.Count() == 0)
        return;
    // Extract has finished reading the old results before the assignment destroys them; pointers
    // into the old object are invalid from here on.
    results = std::make_unique<FemResults>(results->Extract(nodes, elems, true));
}

} // namespace ZCore
