/*
 * Checks that the finite-element results cover a front's template, describes the result sets of
 * the load-step map to the template routines, and turns their per-point records into stored front
 * points. The pieces depend on order: the reference temperature is completed before the load-step
 * entries are built, because an unset one switches their thermal terms off. Arc-length positions
 * are computed once per front and looked up as points are appended; the finished list then
 * replaces or is merged into the front of the last crack step. The id of the last node found
 * without a value is the only state kept between calls.
 */
#include "fracture/drivers/SifFrame.h"

#include "femodel/FemModel.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/LoadStepMap.h"

#include <fstream>
#include <iostream>

namespace ZTools {

namespace {

// Marks a reference temperature nobody has set. It is compared for exact equality, so a nearby
// value such as -9999.9 counts as a real temperature.
constexpr double kUnsetTemperature = -10000.0;

// Written only when a nodal check fails. A check that passes leaves the old id in place, so the
// value is meaningful only right after a missing-value code.
int lastMissingNodeId = -1;

/// The model's load step of a result set when the model has that entry
/// (entry 0 is the model's initial one, so load step k is entry k).
const FemModel::LoadStep* ModelLoadStep(const FemModel& model, int loadStep)
{
    // A load step beyond the model's entries gives null instead of an error, so result sets the
    // model does not describe simply have no attributes. Step 0, the initial entry, does pass.
    if (loadStep < 0 || loadStep >= model.loadSteps.Count())
        return nullptr;
    return &model.loadSteps[loadStep];
}

/// The attribute table of a load step, or null.
const FemModel::AttrTable* LoadStepAttrs(const FemModel& model, int loadStep)
{
    const FemModel::LoadStep* step = ModelLoadStep(model, loadStep);
    return step && step->attrs ? step->attrs.get() : nullptr;
}

// Both the results check and LoadStepEntries ask this question. They must agree: a set excused
// from the check has to be flagged noResults later, or the routines would look for values nobody
// verified.
bool NoDisplacementsFor(const FemResults& results, const ResultsId& set)
{
    return results.IsPendingSubStep(0, FemResults::Displacement, set);
}

/// One kind of nodal value a results check looks for.
struct NodalNeed {
    FemResults::ResultsType type;
    /// Whether a set flagged as one without displacements excuses the value.
    bool excusedWithoutDisplacements;
    // The SifResult that the check returns when this value is missing.
    int missingCode;
    const char* allSetsText;      ///< "No displacements at node: "
    const char* oneStepText;      ///< the one-load-step form
};

/// Writes the one line that names the first missing value; the file holds
/// only the latest failure.
void WriteMissingLine(const NodalNeed& need, int nodeId, const ResultsId& set, bool allSets)
{
    std::ofstream out("debug_sif.txt", std::ios::out | std::ios::trunc);
    // The one-step form leaves out the sub-step, since CheckedSets then always uses -1, the final
    // one.
    if (allSets)
        out << need.allSetsText << nodeId << " for step: " << set.step << " and substep: " << set.subStep << '\n';
    else
        out << need.oneStepText << nodeId << " for load case: " << set.step << '\n';
}

/// The first set of `sets` for which the node lacks the value; false when none.
bool FindMissingSet(const FemResults& results, int nodeId, const NodalNeed& need, const List<ResultsId>& sets,
                    ResultsId& missing)
{
    // Sets are tried in order and the first failing one is reported; `missing` is left untouched
    // when the function returns false.
    for (const ResultsId& set : sets) {
        if (results.HasValue(nodeId, 0, need.type, set))
            continue;
        if (need.excusedWithoutDisplacements && NoDisplacementsFor(results, set))
            continue;
        missing = set;
        return true;
    }
    return false;
}

/// The result sets a check covers: every set of the map, or the final
/// sub-step of one load step.
List<ResultsId> CheckedSets(int loadStep, LoadStepMap& map)
{
    List<ResultsId> sets;
    if (loadStep != -1) {
        sets.Append(ResultsId{loadStep, -1});
        return sets;
    }
    for (const UPair<int>& set : map.ResultSets())
        sets.Append(ResultsId{set.first, set.second});
    return sets;
}

/// Checks the needs node by node in template order, each need in turn per node.
int CheckNodalValues(const FemResults& results, const TemplateNodesFront& front, const List<NodalNeed>& needs,
                     int loadStep, LoadStepMap& map)
{
    // Built once for all nodes. An empty map gives no sets, so no value is looked up and the check
    // passes.
    const List<ResultsId> sets = CheckedSets(loadStep, map);
    // Nodes form the outer loop, so the earliest node decides the code. If the first node lacks a
    // temperature and the second a displacement, the temperature code is returned and the second
    // node is never reached.
    for (int nodeId : front.nodes) {
        for (const NodalNeed& need : needs) {
            ResultsId missing;
            if (!FindMissingSet(results, nodeId, need, sets, missing))
                continue;
            lastMissingNodeId = nodeId;
            WriteMissingLine(need, nodeId, missing, loadStep == -1);
            return need.missingCode;
        }
    }
    // At this point the code means only that nothing is missing; no points have been written.
    return SifStored;
}

/// The material part of the check: messages on standard output, code 2.
bool MaterialsDefined(const FemModel& model)
{
    if (model.materials.Count() == 0) {
        std::cout << "No material data!" << std::endl;
        return false;
    }
    if (!model.AllSectionMaterialsDefined()) {
        std::cout << "Element material doesn't match any material property!" << std::endl;
        return false;
    }
    return true;
}

/// A load step asked for by number on a model without analysis steps.
bool NoAnalysisSteps(const FemModel& model, int loadStep)
{
    // Entry 0 is the initial one, so a count of 1 means there is no real step to ask for. A check
    // of the whole map, load step -1, is not stopped here.
    return loadStep == 1 && model.loadSteps.Count() <= 1;
}

/// Applies the load step's attributes to an entry: thermal expansion of a
/// crack-face traction step and modal pairing.
void ApplyLoadStepAttributes(const FemModel& model, LoadStepMap& map,
                             List<FractureParams::LoadStepData>& entries, int current)
{
    // `entries` must not grow while this reference is held.
    FractureParams::LoadStepData& entry = entries[current];
    const FemModel::AttrTable* attrs = LoadStepAttrs(model, entry.loadStep);
    if (!attrs)
        return;
    if (attrs->Has("CFT_new_load_step") && attrs->Has("CFT_allow_therm_expan")
        && attrs->GetInt("CFT_allow_therm_expan") == 0)
        entry.thermal = false;
    if (!attrs->Has("modal_step"))
        return;
    entry.thermal = false;
    entry.modal = true;
    // The partner is an index into `entries` obtained from the map, which works because entries
    // follow the map's order. Suppose step 3 has sub-steps 1 and 2 at entries 4 and 5: sub-step 1
    // names no partner and returns, then sub-step 2 looks up index 4, sets modalPartner of entry 4
    // to 5 and marks itself as the second.
    int partner = -1;
    if (attrs->Has("modal_first_step"))
        partner = map.StepResultIndex(attrs->GetInt("modal_first_step"));
    else if (entry.subStep == 2)
        partner = map.ResultIndex(entry.loadStep, 1);
    else
        return;
    // Only an entry listed before this one can be the first of the pair; a
    // step naming a later or unknown load step gets no pairing.
    if (partner < 0 || partner >= current)
        return;
    entries[partner].modalPartner = current;
    entry.modalSecond = true;
}

} // namespace

int LastMissingNodeId()
{
    return lastMissingNodeId;
}

// Must run before LoadStepEntries, which turns thermal terms off for a temperature still unset. A
// temperature given by the caller is kept.
void CompleteReferenceTemperature(const FemModel& model, SifCompParams& params)
{
    if (!params.thermalTerms || params.refTemperature != kUnsetTemperature)
        return;
    double value = 0.0;
    params.refTemperature = model.ReferenceTemperature(value) ? value : 0.0;
}

int SifOptionWord(const FemModel& model, const TemplateParams& templateParams, const SifCompParams& params,
                  bool symmetric)
{
    // Each condition adds its own bit. A symmetric template on a model with one section and
    // initial stresses gives 4 + 8 + 64 = 76.
    int word = 0;
    if (model.sections.Count() == 1)
        word |= SifOptions::SingleSection;
    if (params.initStress.present)
        word |= SifOptions::InitialStress;
    if (params.initStrain.present)
        word |= SifOptions::InitialStrain;
    if (symmetric)
        word |= SifOptions::Symmetric;
    if (templateParams.TetElems)
        word |= SifOptions::TetTemplate;
    if (params.largeRotations)
        word |= SifOptions::LargeRotations;
    if (params.doEpj)
        word |= SifOptions::Epj;
    if (params.finiteStrains)
        word |= SifOptions::FiniteStrains;
    return word;
}

List<FractureParams::LoadStepData> LoadStepEntries(FemModel& model, const FemResults& results,
                                                    const SifCompParams& params, LoadStepMap& map,
                                                    bool openingsOnly)
{
    List<FractureParams::LoadStepData> entries;
    Dict<int, double> factorCache;
    for (const UPair<int>& set : map.ResultSets()) {
        // An entry is appended before any test, even for a set without results. Skipping one would
        // shift the later entries against the map's indices and break the modal pairing.
        entries.AppendDefault();
        FractureParams::LoadStepData& entry = entries[-1];
        entry.loadStep = set.first;
        entry.subStep = set.second;
        const ResultsId id{set.first, set.second};
        if (NoDisplacementsFor(results, id)) {
            entry.noResults = true;
            continue;
        }
        if (openingsOnly)
            continue;
        if (params.pressureTerms)
            entry.tractionFactor = CrackFaceLoadFactor(id, model, results, factorCache);
        entry.contact = params.crackFaceContact;
        // Thermal terms are only ever switched off here and in ApplyLoadStepAttributes, never on,
        // so the order of the two does not matter.
        if (!params.thermalTerms || params.refTemperature == kUnsetTemperature)
            entry.thermal = false;
        // Passing the index of the newest entry limits pairing to entries that already exist.
        ApplyLoadStepAttributes(model, map, entries, entries.Count() - 1);
    }
    return entries;
}

double CrackFaceLoadFactor(const ResultsId& set, FemModel& model, const FemResults& results,
                           Dict<int, double>& cache)
{
    // The key is the load step alone, so further sub-steps of a step reuse the factor found for
    // the first one asked about.
    if (const double* cached = cache.Find(set.step))
        return *cached;
    // A set without a recorded time counts as time 0, which skips the search and leaves the factor
    // at 1.0.
    const double* time = results.stepTimes.Find(set);
    const double t = time ? *time : 0.0;
    double factor = 1.0;
    const FemModel::LoadStep* step = ModelLoadStep(model, set.step);
    if (t > 0.0 && step) {
        // The first usable condition ends the search. If the first condition has no amplitude, the
        // second is of type CFT_FORCE and the third names a known amplitude, the third one's value
        // at time t is the factor.
        for (int i = 0; i < step->bcIds.Count(); ++i) {
            const FemModel::BoundCond& condition = step->BoundCondAt(i);
            if (!condition.attrs || !condition.attrs->Has("CFT_type") || !condition.attrs->Has("CFT_AMPLITUDE"))
                continue;
            const String amplitude = condition.attrs->GetString("CFT_AMPLITUDE");
            if (!model.amplitudeIds.Contains(amplitude) || condition.attrs->GetString("CFT_type") == "CFT_FORCE")
                continue;
            factor = model.AmplitudeAt(amplitude, t);
            break;
        }
    }
    cache.Set(set.step, factor);
    return factor;
}

// Tests run from general to particular: analysis steps, materials, then nodal values, so a
// material problem is reported before any missing value.
int CheckFrontResults(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                      const SifCompParams& params, int loadStep, LoadStepMap& map)
{
    if (NoAnalysisSteps(model, loadStep))
        return SifNoDisplacement;
    model.BuildNodeElemMap();
    if (!MaterialsDefined(model))
        return SifNoMaterial;
    List<NodalNeed> needs;
    needs.Append({FemResults::Displacement, true, SifNoDisplacement, "No displacements at node: ",
                  "No displacements at node: "});
    // Added after the displacement need, so a node lacking both values reports the displacement.
    if (params.thermalTerms)
        needs.Append({FemResults::Temperature, true, SifNoTemperature, "No temperature at node: ",
                      "No temperature at node: "});
    return CheckNodalValues(results, front, needs, loadStep, map);
}

int CheckFrontVoltages(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                       int loadStep, LoadStepMap& map)
{
    if (NoAnalysisSteps(model, loadStep))
        return SifNoVoltage;
    model.BuildNodeElemMap();
    if (!MaterialsDefined(model))
        return SifNoMaterial;
    List<NodalNeed> needs;
    // With `false`, a set flagged as having no displacements still needs its voltages.
    needs.Append({FemResults::Voltage, false, SifNoVoltage, "No voltage at node: ", "No voltages at node: "});
    return CheckNodalValues(results, front, needs, loadStep, map);
}

Dict<int, double> NormalisedFrontPositions(const FemModel& model, const TemplateNodesFront& front)
{
    Dict<int, double> positions;
    const List<int>& nodes = front.front_nodes;
    if (nodes.Count() == 0)
        return positions;
    // Running arc length at each node. For a closed triangle with sides 3, 4 and 5 the list
    // becomes 0, 3, 7, 12 and the nodes get 0, 0.25 and 0.583.
    List<double> lengths;
    lengths.Append(0.0);
    for (int i = 1; i < nodes.Count(); ++i)
        lengths.Append(lengths[-1]
                       + model.nodes.Get(nodes[i]).position.Distance(model.nodes.Get(nodes[i - 1]).position));
    // The closing chord adds one entry more than there are nodes; it counts only towards the
    // total.
    if (front.closed && nodes[0] != nodes[-1])
        lengths.Append(lengths[-1] + model.nodes.Get(nodes[0]).position.Distance(model.nodes.Get(nodes[-1]).position));
    const double total = lengths[-1];
    for (int i = 0; i < nodes.Count(); ++i)
        positions.Set(nodes[i], total > 0.0 ? lengths[i] / total : 0.0);
    return positions;
}

void WriteFrontHeader(CrackGrowthData& growth, const FemModel& model, const TemplateNodesFront& front,
                      int frontIndex)
{
    // The flag is only ever set, so a front already marked symmetric stays so.
    if (front.symmetric)
        growth.SetSymmetry(-1, frontIndex, true);
    if (front.front_nodes.Count() == 0) {
        growth.EnsureStepFront(-1, frontIndex);
        return;
    }
    growth.SetStart(-1, frontIndex, model.nodes.Get(front.front_nodes[0]).position);
    growth.SetStop(-1, frontIndex, model.nodes.Get(front.front_nodes[-1]).position);
}

void AppendFrontPoint(List<FrontPoint>& points, const FractureParams::PointParams& record,
                      const Dict<int, double>& positions)
{
    // Must be read before the append, after which the list is never empty.
    const bool first = points.Count() == 0;
    points.AppendDefault();
    FrontPoint& point = points[-1];
    point.NodeId = record.nodeId;
    point.Coord = record.position;
    for (int i = 0; i < 3; ++i)
        point.Axes[i] = record.axes[i];
    point.SectId[0] = static_cast<std::int16_t>(record.sectionIds[0]);
    point.SectId[1] = static_cast<std::int16_t>(record.sectionIds[1]);
    // If a closed front's points lie at nodes 5, 6, 7 and 5 again, both lookups of node 5 give 0.
    // The last becomes 1, so points have to be appended in front order.
    const double* position = positions.Find(record.nodeId);
    point.NPos = position ? *position : 0.0;
    // A later point at position 0 is the closing point of a closed front.
    if (point.NPos == 0.0 && !first)
        point.NPos = 1.0;
    point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NODE_ID
                     | FrontPoint::HAS_SECT_ID;
    if (record.temperatures.Count() > 0) {
        point.Temp = record.temperatures;
        point.presence |= FrontPoint::HAS_TEMP;
    }
}

void StoreFrontPoints(CrackGrowthData& growth, int frontIndex, const List<FrontPoint>& points, bool mergeSameCount)
{
    int existing = 0;
    if (growth.steps.Count() > 0 && frontIndex < growth.steps[-1].fronts.Count())
        existing = growth.steps[-1].fronts[frontIndex].points.Count();
    // Requiring at least one existing point keeps two empty lists from counting as a match. An
    // empty `points` therefore always clears the front.
    if (mergeSameCount && existing == points.Count() && existing > 0) {
        growth.MergeFrontPoints(-1, frontIndex, points);
        return;
    }
    growth.ClearFrontPoints(-1, frontIndex);
    // From here on the last step and this front have to exist; the test above only looked for
    // them.
    List<FrontPoint>& target = growth.steps[-1].fronts[frontIndex].points;
    for (const FrontPoint& point : points)
        target.Append(point);
    // The points stay as long as the history: no doubled array's slack.
    ShrinkToCount(target);
}

double NodeTemperature(int nodeId, const FemModel& model, const FemResults& results, const ResultsId& set)
{
    double reference = 0.0;
    if (!model.ReferenceTemperature(reference))
        reference = 0.0;
    const FemModel::AttrTable* attrs = LoadStepAttrs(model, set.step);
    // Tested before the lookup, so a temperature stored for a perturbation step is ignored.
    if (attrs && attrs->Has("Perturbation"))
        return reference;
    if (results.HasValue(nodeId, 0, FemResults::Temperature, set))
        return results.ScalarValue(nodeId, 0, FemResults::Temperature, set);
    return reference;
}

int WedgeNodePlane(int k)
{
    if ((k >= 0 && k <= 2) || (k >= 6 && k <= 8))
        return 2;
    if (k >= 12 && k <= 14)
        return 1;
    return 0;
}

// Nodes 0, 3 and 12 fall to the default: index 0, the front node shared by all wedges. With C = 8
// and i = 0, nodes 1, 7 and 2 give 10, 11 and 12, the same ring-1 arc nodes that BrickNodeIndex
// returns for k = 2, 18 and 6.
int WedgeNodeIndex(int i, int k, int C)
{
    switch (k) {
    case 1: case 4: return C + 2 * i + 2;
    case 2: case 5: return C + 2 * i + 4;
    case 6: case 9: case 13: return i + 1;
    case 7: case 10: return C + 2 * i + 3;
    case 8: case 11: case 14: return i + 2;
    default: return 0;
    }
}

} // namespace ZTools
