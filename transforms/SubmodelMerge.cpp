// The merge of a cracked local model into its global model: paired cut-surface
// nodes become one node (or stay two), local nodes and elements take new ids
// above the global ones, and sets, surfaces, load steps, sections, coordinate
// systems, constraints, solver blocks and attributes follow them.
#include "transforms/SubmodelMerger.h"

#include "base/IdRoom.h"
#include "base/NumberText.h"
#include "femodel/FemWarning.h"
#include "femodel/TableIds.h"
#include "transforms/SubmodelDetail.h"

#include <algorithm>
#include <vector>

namespace ZTools {

using namespace SubmodelDetail;

namespace {

using ModelSet = FemModel::Set;

// A set's value tables merged into the target's tables of the same index;
// entries whose member does not translate are dropped.
template <class Translate>
void MergeValueTables(const ModelSet& source, ModelSet& target, Translate translate)
{
    for (int j = 0; j < source.distributions.Count(); ++j) {
        while (target.distributions.Count() <= j)
            target.distributions.Append(Dict<int, double>());
        for (const auto entry : source.distributions[j]) {
            const int id = translate(entry.key);
            if (id >= 0)
                target.distributions[j].Set(id, entry.value);
        }
    }
}

// Fills a set new in the merged model: flags, translated members (pairs kept
// where both ends translate), attributes and value tables.
template <class Translate>
void FillNewSet(const ModelSet& source, ModelSet& target, Translate translate)
{
    target.flags = CopiedSetFlags(source);
    for (const auto& [member, partner] : SetEntries(source)) {
        const int id = translate(member);
        if (id < 0)
            continue;
        const int pair = (source.flags & ModelSet::WithValues) && partner >= 0 ? translate(partner) : -1;
        if (pair >= 0)
            target.AddMember(id, pair);
        else
            target.AddMember(id);
    }
    target.attrs = source.attrs;
    MergeValueTables(source, target, translate);
}

// Adds the translated members to a set the merged model already has.
template <class Translate>
void AddTranslatedMembers(const ModelSet& source, ModelSet& target, Translate translate)
{
    for (const auto& [member, partner] : SetEntries(source)) {
        (void)partner;
        const int id = translate(member);
        if (id >= 0)
            target.AddMember(id);
    }
}

// Node or element sets: a set meets the merged set of its name (a whole-model
// set gives only its values); any other becomes a new set under the next id.
template <class Create, class Translate>
void MergeSetTable(const Dict<int, ModelSet>& sources, Dict<int, ModelSet>& targets,
                   const Dict<String, int>& names, Create create, Translate translate)
{
    for (const auto entry : sources) {
        const ModelSet& source = entry.value;
        const bool whole = (source.flags & ModelSet::WholeModel) != 0;
        ModelSet* target = Named(targets, names, source.name);
        if (!whole && !target) {
            FillNewSet(source, create(source.name), translate);
            continue;
        }
        if (!target) {
            // A whole-model set the global model lacks stays one.
            target = &create(source.name);
            target->flags = CopiedSetFlags(source);
        }
        if (!whole)
            AddTranslatedMembers(source, *target, translate);
        MergeValueTables(source, *target, translate);
    }
}

// The id the merged model gives a copied constraint record: its own id, moved
// up by the count of records the merged model held when it is at most that
// count, and the next id above the largest when that one is taken (a record
// of the global model, or one copied before).
template <class Record>
int CopiedRecordId(int id, int heldBefore, const Dict<int, Record>& mergedTable)
{
    int wanted = id <= heldBefore ? id + heldBefore : id;
    if (mergedTable.Contains(wanted))
        wanted = NextIdAbove(mergedTable);
    return wanted;
}

// Own id unless the merged model holds it already.
template <class Record>
int FreeRecordId(int id, const Dict<int, Record>& mergedTable)
{
    return mergedTable.Contains(id) ? NextIdAbove(mergedTable) : id;
}

// The crack-tip entry with its node id replaced: the text up to and including
// the first "_" stays; false when the rest is no node with a merged id.
bool RenameCrackTipEntry(const String& entry, const SubmodelMerger::IdMap& nodeMap, String& out)
{
    const int at = entry.Find('_');
    const String prefix = at < 0 ? String() : entry.Substring(0, at + 1);
    const String rest = at < 0 ? entry : entry.Substring(at + 1);
    int id = 0;
    if (!ParseInt(rest.CStr(), id))
        return false;
    const int* merged = nodeMap.Find(id);
    if (!merged)
        return false;
    out = String::Format("%s%d", prefix.CStr(), *merged);
    return true;
}

// The largest id, at least 0, of a model's two tables of one kind: the
// model's stores raise their shared counter to every id they store, so a
// counter one of the tables holds is that id, found without a walk over a
// table of a million records. A removal can leave the counter above every id
// held: then the tables are walked.
template <class Record>
int LargestStoredId(int counter, const Dict<int, Record>& table, const Dict<int, Record>& native)
{
    if (table.Contains(counter) || native.Contains(counter))
        return std::max(counter, 0);
    return HighestKey(table, native);
}

} // namespace

int SubmodelMerger::LargestGlobalNodeId() const
{
    const FemModel& global = *globalModel;
    int largest = LargestStoredId(global.lastNodeId, global.nodes, global.nativeNodes);
    if (const List<int>* pilots = Attr<FemModel::ValueIntList>(&global.attrs, "PilotNode")) {
        for (int id : *pilots)
            largest = std::max(largest, id);
    }
    return largest;
}

int SubmodelMerger::LargestGlobalElemId() const
{
    const FemModel& global = *globalModel;
    return LargestStoredId(global.lastElemId, global.elems, global.nativeElems);
}

void SubmodelMerger::MergeModels(const FemModel& local, const FemModel& global, bool separateNodes, FemModel& merged)
{
    FemModel copy(global);
    MergeModels(local, std::move(copy), separateNodes, merged);
}

void SubmodelMerger::MergeModels(const FemModel& local, FemModel&& global, bool separateNodes, FemModel& merged)
{
    SetModels(local, global);
    // The pairing is by position and the midside report short: no step
    // compares against the tolerance, so it is not measured. The global
    // model's largest ids, taken before its tables become the merged model's,
    // are found beside the scans, and the local elements are copied there:
    // they take their merged ids and nodes once the pairs are known.
    std::vector<Pair<int, FemModel::Elem>> localElems;
    ScanInParts([this, &localElems] {
        largestGlobalNode = LargestGlobalNodeId();
        largestGlobalElem = LargestGlobalElemId();
        localElems.reserve(static_cast<std::size_t>(localModel->elems.Count()));
        for (const auto entry : localModel->elems)
            localElems.push_back({entry.key, entry.value});
    });
    MatchNodesByPosition();
    if (globalEdges.Count() > 0)
        MatchMidsideNodes(true);

    // The scans of the global model are done: its tables become the merged
    // model's, and nothing reads the global model after this.
    // Unpaired local nodes and all local elements take ids above the global
    // ones (a local solver element whose id is taken, above the global element
    // counter too): checked before the merged model is touched.
    long long newNodes = 0;
    for (const auto entry : local.nodes)
        newNodes += separateNodes || !matchedNodes.Contains(entry.key) ? 1 : 0;
    RequireIdRoom(largestGlobalNode, newNodes, "node");
    RequireIdRoom(std::max(largestGlobalElem, global.lastElemId),
                  static_cast<long long>(local.elems.Count()) + local.nativeElems.Count(), "element");
    merged = std::move(global);
    globalModel = nullptr;
    // Every local node and element, paired or not, under its merged id.
    List<int> cracked = MergeNodesAndElems(merged, separateNodes, localElems);
    MergeNativeElems(merged);
    MergeNodeSets(merged);
    merged.NodeSet("local_cracked_nodes").AddMembers(cracked, false);
    MergeElemSets(merged);
    cracked.Clear();
    for (const auto& [id, elem] : localElems)
        cracked.Append(id);
    ModelSet* crackedElems = Named(merged.elemSets, merged.elemSetIds, "local_cracked_elems");
    (crackedElems ? *crackedElems : merged.ElemSet("local_cracked_elems")).AddMembers(cracked, false);
    MergeSurfSets(merged);
    MergeSurfaces(merged);
    MergeLoadSteps(merged);
    MergeSections(merged);
    MergeCoordSystems(merged);
    MergeConstraints(merged);
    MergePassThroughBlocks(merged);
    for (const auto entry : local.attrs) {
        if (!merged.attrs.Has(entry.key))
            merged.attrs.Set(entry.key, entry.value->Clone());
    }
    MergeCrackTipNodes(merged);
}

List<int> SubmodelMerger::MergeNodesAndElems(FemModel& merged, bool separateNodes,
                                             std::vector<Pair<int, FemModel::Elem>>& localElems)
{
    const FemModel& local = *localModel;
    int nextNode = largestGlobalNode;
    int nextElem = largestGlobalElem;
    // The merged ids in the local table's order, and whether each is a
    // paired one.
    std::vector<Pair<int, const FemModel::Node*>> stores;
    std::vector<char> pairedAt;
    stores.reserve(static_cast<std::size_t>(local.nodes.Count()));
    pairedAt.reserve(stores.capacity());
    bool pairsPresent = true;
    for (const auto entry : local.nodes) {
        const int* paired = separateNodes ? nullptr : matchedNodes.Find(entry.key);
        const int id = paired ? *paired : ++nextNode;
        nodeMap.Set(entry.key, id);
        stores.push_back({id, &entry.value});
        pairedAt.push_back(paired ? 1 : 0);
        pairsPresent = pairsPresent && (!paired || merged.nodes.Contains(id));
    }
    if (pairsPresent) {
        // A paired node replaces its global node's record, which leaves the
        // table's layout as it was; the others take ids above all the merged
        // model's, distinct: they go in at once, as their single stores in
        // this order would have put them.
        std::vector<Pair<int, const FemModel::Node*>> added;
        added.reserve(stores.size());
        for (std::size_t i = 0; i < stores.size(); ++i) {
            if (pairedAt[i])
                merged.AddNode(stores[i].first, *stores[i].second);
            else
                added.push_back(stores[i]);
        }
        merged.AddNodeCopies(
            static_cast<int>(added.size()), [&added](int t) { return added[static_cast<std::size_t>(t)].first; },
            [&added](int t) { return added[static_cast<std::size_t>(t)].second; });
    } else {
        // A paired id the table lacks is an add among the others: each is
        // stored in turn.
        for (const auto& [id, node] : stores)
            merged.AddNode(id, *node);
    }
    // The elements' new ids lie above all the merged model's, distinct: they
    // go in at once, as their single stores in this order would have put them.
    for (auto& [id, elem] : localElems) {
        elemMap.Set(id, ++nextElem);
        id = nextElem;
        for (int& node : elem.nodes) {
            // 0 marks an empty place; a node the local model lacks keeps its id.
            const int* translated = node != 0 ? nodeMap.Find(node) : nullptr;
            if (translated)
                node = *translated;
        }
    }
    merged.AddElems(localElems.data(), static_cast<int>(localElems.size()));
    List<int> mergedNodes;
    for (const auto& [id, node] : stores)
        mergedNodes.Append(id);
    return mergedNodes;
}

void SubmodelMerger::MergeNativeElems(FemModel& merged)
{
    const FemModel& local = *localModel;
    for (const auto entry : local.nativeElems) {
        // Its nodes are merged nodes now, and its own id may name a global element.
        const bool taken = merged.elems.Contains(entry.key) || merged.nativeElems.Contains(entry.key);
        const int id = taken ? NextFreeId(std::max(merged.lastElemId, largestGlobalElem), "element") : entry.key;
        FemModel::Elem elem = entry.value;
        for (int& node : elem.nodes) {
            if (const int* translated = nodeMap.Find(node))
                node = *translated;
        }
        merged.AddNativeElem(id, elem);
        if (const List<int>* nodes = local.nativeElemNodes.Find(entry.key)) {
            List<int> translated = *nodes;
            for (int& node : translated) {
                if (const int* to = nodeMap.Find(node))
                    node = *to;
            }
            merged.nativeElemNodes.Set(id, translated);
        }
        if (const int* type = local.nativeElemTypes.Find(entry.key))
            merged.nativeElemTypes.Set(id, *type);
    }
}

void SubmodelMerger::MergeNodeSets(FemModel& merged)
{
    const auto create = [&merged](const String& name) -> ModelSet& {
        merged.AllNodesSet();
        return merged.AddNodeSet(merged.NextNodeSetId(), name);
    };
    MergeSetTable(localModel->nodeSets, merged.nodeSets, merged.nodeSetIds, create,
                  [this](int id) { return TranslateNode(id); });
}

void SubmodelMerger::MergeElemSets(FemModel& merged)
{
    const auto create = [&merged](const String& name) -> ModelSet& {
        merged.AllElemsSet();
        return merged.AddElemSet(merged.NextElemSetId(), name);
    };
    MergeSetTable(localModel->elemSets, merged.elemSets, merged.elemSetIds, create,
                  [this](int id) { return TranslateElem(id); });
}

void SubmodelMerger::MergeSurfSets(FemModel& merged)
{
    const FemModel& local = *localModel;
    const auto translate = [this](int code) { return TranslateFace(code); };
    for (const auto entry : local.surfSets) {
        const ModelSet& source = entry.value;
        if (ModelSet* target = Named(merged.surfSets, merged.surfSetIds, source.name)) {
            AddTranslatedMembers(source, *target, translate);
            MergeValueTables(source, *target, translate);
            continue;
        }
        FillNewSet(source, merged.AddSurfSet(source.name), translate);
    }
}

void SubmodelMerger::MergeSurfaces(FemModel& merged)
{
    const FemModel& local = *localModel;
    for (const auto entry : local.surfaces) {
        const FemModel::Surface& source = entry.value;
        List<int> ids;
        for (int setId : source.setIds) {
            int id = -1;
            if (source.type == FemModel::Surface::NodeBased)
                id = NamedId(merged.nodeSetIds, SetName(local.nodeSets, setId));
            else if (source.type == FemModel::Surface::FaceBased)
                id = NamedId(merged.surfSetIds, SetName(local.surfSets, setId));
            if (id >= 0)
                ids.Append(id);
        }
        if (FemModel::Surface* target = Named(merged.surfaces, merged.surfaceIds, source.name)) {
            if (target->type == source.type)
                target->AddSetIds(ids);
            else
                FemWarning("Surface names are the same, but types are different");
            continue;
        }
        FemModel::Surface& created = merged.AddSurface(source.name, source.type);
        created.AddSetIds(ids);
        created.attrs = source.attrs;
    }
}

void SubmodelMerger::MergeSections(FemModel& merged)
{
    const FemModel& local = *localModel;
    for (const auto entry : local.sections) {
        const FemModel::Section& source = entry.value;
        const FemModel::MatProps* material = local.materials.Find(source.matId);
        const String matName = material ? material->name : String();
        const String setName = SetName(local.elemSets, source.elemSetId);
        const FemModel::CoordSys* system = source.coordSysId != 0 ? local.coordSystems.Find(source.coordSysId) : nullptr;
        const String systemName = system ? system->name : String();

        int found = -1;
        if (merged.FindSection(source.kind, matName, setName, systemName, found)) {
            FemModel::Section& target = merged.sections.Get(found);
            for (const auto type : source.intTable) {
                const int* held = target.intTable.Find(type.key);
                if (!held)
                    target.intTable.Set(type.key, type.value);
                else if (*held != type.value)
                    FemWarning("Element type conflict in cracked local and global");
            }
            for (const auto pairs : source.pairTable) {
                if (!target.pairTable.Contains(pairs.key))
                    target.pairTable.Set(pairs.key, pairs.value);
            }
            for (const auto text : source.textTable) {
                if (!target.textTable.Contains(text.key))
                    target.textTable.Set(text.key, text.value);
            }
            continue;
        }

        const int matId = NamedId(merged.matIds, matName);
        const int systemId = system ? NamedId(merged.coordSysIds, systemName) : 0;
        if (matId < 0 || systemId < 0)
            continue;
        const int id = merged.sections.Contains(entry.key) ? merged.NextSectionId() : entry.key;
        FemModel::Section section = source;
        section.matId = matId;
        section.coordSysId = systemId;
        section.elemSetId = NamedId(merged.elemSetIds, setName);
        merged.AddSection(id, section);
        if (const ModelSet* members = local.elemSets.Find(source.elemSetId)) {
            List<int> ids;
            members->GetData(ids, true);
            for (int member : ids) {
                if (FemModel::Elem* elem = merged.elems.Find(TranslateElem(member)))
                    elem->propId = id;
            }
        }
    }
}

void SubmodelMerger::MergeCoordSystems(FemModel& merged)
{
    const FemModel& local = *localModel;
    Dict<int, List<int>> groups;
    for (const auto entry : local.nodes) {
        if (entry.value.coordSys == 0)
            continue;
        if (!groups.Contains(entry.value.coordSys))
            groups.Set(entry.value.coordSys, List<int>());
        groups.Get(entry.value.coordSys).Append(entry.key);
    }
    const auto moveGroup = [&](int localSystem, int target) {
        const List<int>* group = groups.Find(localSystem);
        if (!group)
            return;
        for (int node : *group) {
            if (FemModel::Node* copy = merged.nodes.Find(TranslateNode(node)))
                copy->coordSys = target;
        }
    };
    for (const auto entry : local.coordSystems) {
        if (entry.key == 0)
            continue;
        const FemModel::CoordSys& source = entry.value;
        const FemModel::CoordSys* same = Named(merged.coordSystems, merged.coordSysIds, source.name);
        if (source.flags & FemModel::CoordSys::NodalRotation) {
            const int id = NextIdAbove(merged.coordSystems);
            merged.AddCoordSys(id, source);
            moveGroup(entry.key, id);
        } else if (source.flags & FemModel::CoordSys::NodalTransform) {
            int target = -1;
            if (same && (same->flags & FemModel::CoordSys::NodalTransform))
                target = same->id;
            if (target < 0) {
                target = NextIdAbove(merged.coordSystems);
                merged.AddCoordSys(target, source);
            }
            moveGroup(entry.key, target);
        } else if (!same || (same->flags & FemModel::CoordSys::NodalRotation)) {
            merged.AddCoordSys(NextIdAbove(merged.coordSystems), source);
        }
    }
}

void SubmodelMerger::MergeConstraints(FemModel& merged)
{
    const FemModel& local = *localModel;
    const auto translateList = [this](List<int>& ids) {
        for (int& id : ids) {
            if (const int* to = nodeMap.Find(id))
                id = *to;
        }
    };
    const auto translateKeys = [this](Dict<int, Trivex>& positions) {
        Dict<int, Trivex> moved;
        for (const auto entry : positions) {
            const int* to = nodeMap.Find(entry.key);
            moved.Set(to ? *to : entry.key, entry.value);
        }
        positions = moved;
    };

    for (const auto entry : local.contactPairs)
        merged.AddContactPair(entry.value);
    for (const auto entry : local.ties)
        merged.AddTie(entry.value);
    for (const auto entry : local.rigidBodies)
        merged.AddRigidBody(FreeRecordId(entry.key, merged.rigidBodies), entry.value);
    for (const auto entry : local.couplings)
        merged.AddCoupling(FreeRecordId(entry.key, merged.couplings), entry.value);
    for (const auto entry : local.cpSets) {
        FemModel::CpSet copy = entry.value;
        copy.id = FreeRecordId(entry.key, merged.cpSets);
        merged.AddCpSet(copy);
    }
    for (const auto entry : local.groups) {
        FemModel::Group copy = entry.value;
        translateList(copy.ids);
        copy.id = FreeRecordId(entry.key, merged.groups);
        merged.groups.Set(copy.id, copy);
    }

    const int mpcsBefore = merged.mpcs.Count();
    for (const auto entry : local.mpcs) {
        FemModel::Mpc copy = entry.value;
        translateList(copy.refNodes);
        translateList(copy.nodes);
        translateList(copy.extraNodes);
        translateKeys(copy.refPositions);
        translateKeys(copy.positions);
        merged.AddMpc(CopiedRecordId(entry.key, mpcsBefore, merged.mpcs), copy);
    }
    const int pretensionsBefore = merged.pretensionSections.Count();
    for (const auto entry : local.pretensionSections) {
        const int id = CopiedRecordId(entry.key, pretensionsBefore, merged.pretensionSections);
        merged.AddPretensionSection(id, entry.value);
    }
    const int amplitudesBefore = merged.amplitudes.Count();
    for (const auto entry : local.amplitudes) {
        if (entry.key <= 0 || merged.amplitudeIds.Contains(entry.value.name))
            continue;
        merged.AddAmplitude(CopiedRecordId(entry.key, amplitudesBefore, merged.amplitudes), entry.value);
    }
}

void SubmodelMerger::MergeCrackTipNodes(FemModel& merged)
{
    const List<String>* entries = Attr<FemModel::ValueStringList>(&localModel->attrs, "ct_nodes");
    if (!entries)
        return;
    List<String> renamed;
    for (const String& entry : *entries) {
        String name;
        if (!RenameCrackTipEntry(entry, nodeMap, name)) {
            FemWarning("Crack-tip node %s has no node in the merged model", entry.CStr());
            name = entry;
        }
        renamed.Append(name);
    }
    merged.attrs.Remove("ct_nodes");
    merged.attrs.SetStringList("ct_nodes", renamed);
}

} // namespace ZTools
