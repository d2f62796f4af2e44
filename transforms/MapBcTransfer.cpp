#include "transforms/MapBc.h"

#include "base/ExceptBase.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace ZTools {

namespace {

constexpr const char* kAllNodes = "all_nodes";
constexpr const char* kAllElements = "all_elements";

// The number after a set name's prefix: optional blanks and sign, then the
// decimal digits up to the first other character; 0 without digits.
int NumberAfter(const String& name, int prefixLength)
{
    const String tail = name.Substring(prefixLength);
    const char* p = tail.CStr();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

// The id a numbered node-set name forces ("nodelist_12", "nodeset_12"), else -1.
int NumberedNodeSetId(const String& name)
{
    if (name.Length() >= 10 && name.StartsWith("nodelist_"))
        return NumberAfter(name, 9);
    if (name.Length() >= 9 && name.StartsWith("nodeset_"))
        return NumberAfter(name, 8);
    return -1;
}

int NumberedSurfSetId(const String& name)
{
    if (name.Length() >= 9 && name.StartsWith("surface_"))
        return NumberAfter(name, 8);
    return -1;
}

bool IsTemperature(int type)
{
    return type >= 16 && type <= 18;
}

bool IsForceOrMoment(int type)
{
    return type >= 4 && type <= 9;
}

// The text of a string attribute, or empty.
String TextAttribute(const ClonePtr<FemModel::AttrTable>& attrs, const char* name)
{
    if (!attrs)
        return String();
    const auto* value = attrs->Find(name);
    if (!value || !*value || (*value)->type != FemModel::ValueString::TypeCode)
        return String();
    return attrs->GetString(name);
}

// The first id at or above `id` that the table does not use.
template <class Record>
int FirstFreeId(const Dict<int, Record>& table, int id)
{
    while (table.Contains(id))
        ++id;
    return id;
}

} // namespace

int MapBc::NextNodeSetId()
{
    // The whole-model set keeps id 0; a new set never takes it.
    targetModel->AllNodesSet();
    return targetModel->NextNodeSetId();
}

int MapBc::FirstFreeElemSetId(int id) const
{
    return FirstFreeId(targetModel->elemSets, id);
}

int MapBc::MapNodeSet(const String& name, int bc, int forced)
{
    int targetId = -1;
    const FemModel::Set* source = SourceNodeSet(name);
    if (MappedSet* known = nodeSetMap.Find(name)) {
        known->users.Append(bc);
        targetId = known->newId;
    } else if (const MappedSet* reference = refNodeSetMap.Find(name)) {
        targetId = reference->newId;
    } else {
        if (!source) {
            FemWarning("MapBc: node set %s not in model", name.CStr());
            return -1;
        }
        // Id 0 is the whole-model set's; a name numbered 0 takes the next id.
        targetId = forced > 0 ? forced : NextNodeSetId();
        FemModel::Set& copy = targetModel->ReplaceNodeSet(targetId, name, *source);
        // A set of extra nodes (pilot and reference nodes) is copied with its
        // members under their target ids; a set without members is mapped like
        // any other. Its first member tells which: the members of any other
        // set, a whole-model one's by the million, are not collected.
        int first = 0;
        MappedSet entry;
        entry.newId = targetId;
        if (copy.FirstMember(first) && sourceModel->nativeNodes.Contains(first)) {
            List<int> members;
            copy.GetData(members, true);
            const Dict<int, int> targetIds = TargetExtraNodeIds(members);
            const List<Dict<int, double>> values = copy.distributions;
            copy.Clear();
            for (int member : members) {
                const int* id = targetIds.Find(member);
                if (!id)
                    continue;
                copy.AddMember(*id);
                for (int l = 0; l < values.Count(); ++l)
                    if (const double* value = values[l].Find(member))
                        copy.distributions[l].Set(*id, *value);
            }
            refNodeSetMap.Set(name, entry);
        } else {
            copy.Clear();
            entry.users.Append(bc);
            nodeSetMap.Set(name, entry);
        }
    }

    if (bc >= 0 && source) {
        const FemModel::BoundCond* condition = sourceModel->boundConds.Find(bc);
        if (condition && condition->fromSetValues && IsForceOrMoment(condition->type)) {
            NodalForceDensity(*source, targetId, condition->setValueList);
            densitySetIds.Set(name, targetId);
        }
    }
    return targetId;
}

int MapBc::MapElemSet(const String& name, int bc)
{
    if (MappedSet* known = elemSetMap.Find(name)) {
        known->users.Append(bc);
        return known->newId;
    }
    const FemModel::Set* source = SourceElemSet(name);
    if (!source) {
        FemWarning("MapBc: element set %s not in model", name.CStr());
        return -1;
    }
    // The count of sets names a used id when the ids have gaps; the next free
    // id above it keeps that set.
    targetModel->AllElemsSet();
    const int id = FirstFreeElemSetId(targetModel->elemSets.Count());
    targetModel->AddElemSet(id, name, *source).Clear();
    MappedSet entry;
    entry.newId = id;
    entry.users.Append(bc);
    elemSetMap.Set(name, entry);
    return id;
}

int MapBc::MapSurfSet(const String& name, int bc, int forced)
{
    if (MappedSet* known = surfSetMap.Find(name)) {
        known->users.Append(bc);
        return known->newId;
    }
    const FemModel::Set* source = SourceSurfSet(name);
    if (!source) {
        FemWarning("MapBc: surface set %s not in model", name.CStr());
        return -1;
    }
    const int id = forced >= 0 ? forced : targetModel->NextSurfSetId();
    targetModel->ReplaceSurfSet(id, name, *source).Clear();
    MappedSet entry;
    entry.newId = id;
    entry.users.Append(bc);
    surfSetMap.Set(name, entry);
    return id;
}

int MapBc::MapSurface(const String& name, int bc)
{
    if (MappedSet* known = surfaceMap.Find(name)) {
        known->users.Append(bc);
        return known->newId;
    }
    const int* sourceId = sourceModel->surfaceIds.Find(name);
    const FemModel::Surface* source = sourceId ? sourceModel->surfaces.Find(*sourceId) : nullptr;
    if (!source) {
        FemWarning("MapBc: surface %s not in model", name.CStr());
        return -1;
    }
    FemModel::Surface copy = *source;
    copy.setIds.Clear();
    if (source->type == FemModel::Surface::NodeBased) {
        for (int setId : source->setIds)
            if (const FemModel::Set* member = sourceModel->nodeSets.Find(setId)) {
                const int mapped = MapNodeSet(member->name, bc, -1);
                if (mapped >= 0)
                    copy.setIds.Append(mapped);
            }
    } else if (source->type == FemModel::Surface::FaceBased && source->setIds.Count() > 0) {
        List<String> names;
        for (int setId : source->setIds)
            if (const FemModel::Set* member = sourceModel->surfSets.Find(setId))
                names.Append(member->name);
        if (names.Count() > 0) {
            // Every member set is served by one target set named after the first.
            const String& first = names[0];
            const int mapped = MapSurfSet(first, bc, -1);
            if (mapped >= 0)
                copy.setIds.Append(mapped);
            surfGroups.Set(first, List<String>());
            List<String>& group = surfGroups.Get(first);
            for (const String& member : names) {
                group.Append(member);
                surfGroupOf.Set(member, first);
            }
        }
    }
    targetModel->AddSurface(source->id, copy);
    MappedSet entry;
    entry.newId = source->id;
    entry.users.Append(bc);
    surfaceMap.Set(name, entry);
    return source->id;
}

int MapBc::CopyTempNodeSet(const FemModel::Set& source)
{
    const String& name = source.name;
    if (const int* known = tempSetIds.Find(name))
        return *known;
    const int numbered = NumberedNodeSetId(name);
    const int id = numbered > 0 ? numbered : NextNodeSetId();
    FemModel::Set& copy = targetModel->ReplaceNodeSet(id, name, source);
    // A set of every source node stands for every node of the remeshed model;
    // another set for the target nodes in the part of the mesh it covers (the
    // remeshed model numbers its nodes anew).
    const bool everyNode = copy.Size() == sourceModel->nodes.Count();
    const List<int> members = everyNode ? List<int>() : TargetNodesCoveredBy(source);
    copy.Clear();
    if (everyNode) {
        for (const auto& entry : targetModel->nodes)
            copy.AddMember(entry.key);
    } else {
        for (int node : members)
            copy.AddMember(node);
    }
    tempSetIds.Set(name, id);
    return id;
}

void MapBc::TransferConditions()
{
    for (const auto& entry : sourceModel->boundConds) {
        if (entry.key < 1)
            continue;
        const FemModel::BoundCond& condition = entry.value;
        FemModel::BoundCond copy = condition;
        int mapped = -1;
        switch (condition.targetKind) {
        case FemModel::BoundCond::NodeSetTarget: {
            // The faces recorded are the source's; the target's are found on
            // them once its sets are filled (CarryRecordedFaces).
            copy.memberValues.Clear();
            const FemModel::Set* set = sourceModel->nodeSets.Find(condition.targetId);
            if (!set)
                break;
            const bool wholeModel = set->name == kAllNodes;
            if (wholeModel) {
                targetModel->AllNodesSet();
                mapped = 0;
            } else if (!IsTemperature(condition.type)) {
                mapped = MapNodeSet(set->name, condition.id, -1);
            } else {
                mapped = CopyTempNodeSet(*set);
            }
            if ((wholeModel || IsTemperature(condition.type)) && condition.fromSetValues)
                interpSetNames.AppendUnique(set->name);
            break;
        }
        case FemModel::BoundCond::ElemSetTarget: {
            const FemModel::Set* set = sourceModel->elemSets.Find(condition.targetId);
            if (!set)
                break;
            if (set->name == kAllElements) {
                targetModel->AllElemsSet();
                mapped = 0;
            } else {
                mapped = MapElemSet(set->name, condition.id);
            }
            break;
        }
        case FemModel::BoundCond::SurfSetTarget:
            if (const FemModel::Set* set = sourceModel->surfSets.Find(condition.targetId))
                mapped = MapSurfSet(set->name, condition.id, -1);
            break;
        case FemModel::BoundCond::SurfaceTarget:
            if (const FemModel::Surface* surface = sourceModel->surfaces.Find(condition.targetId))
                mapped = MapSurface(surface->name, condition.id);
            break;
        case FemModel::BoundCond::NodeTarget:
            if (!nodeBcMap.Contains(condition.targetId))
                nodeBcMap.Set(condition.targetId, Dict<int, int>());
            nodeBcMap.Get(condition.targetId).Set(condition.id, 0);
            break;
        default:
            break;
        }
        if (mapped >= 0)
            copy.targetId = mapped;
        targetModel->AddBoundCondCopy(copy);
    }
}

void MapBc::TransferConstraints()
{
    for (const auto& entry : sourceModel->contactPairs)
        targetModel->AddContactPair(entry.value);
    for (const auto& entry : sourceModel->ties)
        targetModel->AddTie(entry.value);

    // Records without an id of their own take the count of the target's
    // records, or the first free id above it.
    for (const auto& entry : sourceModel->rigidBodies) {
        const FemModel::RigidBody& body = entry.value;
        targetModel->AddRigidBody(FirstFreeId(targetModel->rigidBodies, targetModel->rigidBodies.Count()), body);
        for (const String* name : {&body.refNode, &body.pinNodeSet, &body.tieNodeSet})
            if (name->Length() > 0)
                MapNodeSet(*name, -1, -1);
        if (body.elemSet.Length() > 0)
            MapElemSet(body.elemSet, -1);
    }
    for (const auto& entry : sourceModel->mpcs) {
        const FemModel::Mpc& mpc = entry.value;
        // A rigid element ties the grids it names: each is the node of the
        // new mesh at its place. A reference grid that no element uses lives
        // on as a native node, or is written from its recorded place.
        FemModel::Mpc copy = mpc;
        const char* kind = mpc.type == 0 ? "RBE2" : mpc.type == 1 ? "RBE3" : "MPC";
        const String owner = String::Format("%s %d", kind, mpc.elemId >= 0 ? mpc.elemId : entry.key);
        copy.nodes = KeptNodeIds(mpc.nodes, owner);
        copy.positions = KeptPositions(mpc.positions);
        copy.extraNodes = KeptNodeIds(mpc.extraNodes, owner);
        copy.refNodes.Clear();
        for (const int id : mpc.refNodes) {
            const int kept = TargetNodeAtPlace(id);
            const bool free = !targetModel->nodes.Contains(id) && !targetModel->nativeNodes.Contains(id);
            if (kept < 0 && !(free && mpc.refPositions.Contains(id)))
                KeptNodeIds(List<int>{id}, owner);
            copy.refNodes.Append(kept >= 0 ? kept : id);
        }
        copy.refPositions = KeptPositions(mpc.refPositions);
        targetModel->AddMpc(FirstFreeId(targetModel->mpcs, targetModel->mpcs.Count()), copy);
        for (const char* attribute : {"RefNode", "CouplingSurface"}) {
            const String name = TextAttribute(mpc.attrs, attribute);
            if (name.Length() > 0)
                MapNodeSet(name, -1, -1);
        }
    }
    for (const auto& entry : sourceModel->couplings) {
        const FemModel::Coupling& coupling = entry.value;
        targetModel->AddCoupling(FirstFreeId(targetModel->couplings, targetModel->couplings.Count()), coupling);
        if (coupling.surface.Length() > 0)
            MapSurface(coupling.surface, -1);
        if (coupling.refNode.Length() > 0)
            MapNodeSet(coupling.refNode, -1, -1);
    }
    for (const auto& entry : sourceModel->equations) {
        FemModel::Equation copy = entry.value;
        copy.id = FirstFreeId(targetModel->equations, entry.key);
        const String owner = String::Format("equation %d", entry.key);
        copy.nodes = KeptNodeIds(entry.value.nodes, owner);
        // Its node-set terms name sets whose nodes are tied as they are.
        if (const FemModel::AttrTable* attrs = entry.value.attrs.get()) {
            if (attrs->Has("group_list"))
                for (const String& name : attrs->GetStringList("group_list"))
                    KeepNodeSet(name, owner);
            if (attrs->Has("ref_group"))
                KeepNodeSet(attrs->GetString("ref_group"), owner);
        }
        targetModel->AddEquation(copy);
    }
    KeepTextNodes();
    for (const auto& entry : sourceModel->pretensionSections) {
        const FemModel::PretensionSection& section = entry.value;
        targetModel->AddPretensionSection(
            FirstFreeId(targetModel->pretensionSections, targetModel->pretensionSections.Count()), section);
        if (section.surface.Length() > 0)
            MapSurface(section.surface, -1);
        if (section.node.Length() > 0)
            MapNodeSet(section.node, -1, -1);
    }
}

void MapBc::TransferLoadSteps()
{
    for (int s = 0; s < sourceModel->loadSteps.Count(); ++s) {
        FemModel::LoadStep step = sourceModel->loadSteps[s];
        step.bcIds.Clear();
        step.factors.Clear();
        const FemModel::LoadStep& source = sourceModel->loadSteps[s];
        for (int i = 0; i < source.bcIds.Count(); ++i) {
            const FemModel::BoundCond* condition = sourceModel->boundConds.Find(source.bcIds[i]);
            const int* targetId = condition ? targetModel->bcIds.Find(condition->name) : nullptr;
            if (!targetId) {
                // The step would point at a condition the target lacks, or at
                // another one that happens to carry the id.
                FemWarning("MapBc: load step %d drops condition %d, which was not copied", s + 1, source.bcIds[i]);
                continue;
            }
            step.bcIds.Append(*targetId);
            step.factors.Append(i < source.factors.Count() ? source.factors[i] : 1.0);
        }
        step.owner = targetModel;
        if (s == 0 && targetModel->loadSteps.Count() > 0)
            targetModel->loadSteps[0] = step;
        else
            targetModel->loadSteps.Append(step);
    }
}

void MapBc::TransferModelData()
{
    // Sets the deck's reader could not tell the members of go to the new
    // mesh's deck as they were read, their ids perhaps naming nothing there.
    if (sourceModel->attrs.Has("sets_kept_as_read"))
        for (const String& set : sourceModel->attrs.GetStringList("sets_kept_as_read"))
            FemWarning("%s; it is written as read, and its ids may name nothing in the cracked model", set.CStr());
    targetModel->AllNodesSet();
    for (const auto& entry : sourceModel->nodeSets) {
        const int numbered = NumberedNodeSetId(entry.value.name);
        if (numbered >= 0)
            MapNodeSet(entry.value.name, -1, numbered);
    }
    for (const auto& entry : sourceModel->surfSets) {
        const int numbered = NumberedSurfSetId(entry.value.name);
        if (numbered >= 0)
            MapSurfSet(entry.value.name, -1, numbered);
    }
    TransferConditions();
    for (const auto& entry : sourceModel->surfaces)
        MapSurface(entry.value.name, -1);
    // The nodes a coupled set couples are the nodes it names, not those the
    // new mesh has on its faces.
    for (const auto& entry : sourceModel->cpSets) {
        const FemModel::CpSet& cpSet = entry.value;
        const String owner = String::Format("coupled set %d", entry.key);
        for (const String* name : {&cpSet.nodeSet, &cpSet.firstPairedSet, &cpSet.secondPairedSet})
            if (name->Length() > 0)
                KeepNodeSet(*name, owner);
        targetModel->AddCpSet(cpSet);
    }
    for (const auto& entry : sourceModel->nodeSets) {
        const String& name = entry.value.name;
        if (name == kAllNodes || name == "CUT_SURFACE" || name == "CUTOUT" || targetModel->nodeSetIds.Contains(name))
            continue;
        MapNodeSet(name, -1, -1);
    }
    for (const auto& entry : sourceModel->surfSets) {
        const String& name = entry.value.name;
        if (surfGroupOf.Contains(name) || targetModel->surfSetIds.Contains(name))
            continue;
        MapSurfSet(name, -1, -1);
    }
    // An element set that nothing names is the deck's all the same (a
    // component, a set for output), and is written with its new elements.
    for (const auto& entry : sourceModel->elemSets) {
        const String& name = entry.value.name;
        if (name == kAllElements || targetModel->elemSetIds.Contains(name))
            continue;
        MapElemSet(name, -1);
    }
    TransferConstraints();
    MapKeptDeckLines();
    TransferLoadSteps();
}

} // namespace ZTools
