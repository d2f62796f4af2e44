#include "femodel/FemModel.h"

#include "base/Pair.h"
#include "base/ParallelParts.h"
#include "base/PointSearchTree.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ZTools {

namespace {

constexpr const char* kAutoCutSurfName = "AUTO_CUT_SURF";
/// Distance within which a lost cut-surface node is found again.
constexpr double kCutNodeTolerance = 1e-9;

void MarkRetained(Fem::Node& node)
{
    if (!node.attrs)
        node.attrs = ClonePtr<Fem::AttrTable>(std::make_unique<Fem::AttrTable>());
    node.attrs->SetString("Retain", "yes");
}

bool IsCrackSideName(const String& name)
{
    return name.Substring(0, 6).Lower() == "crack_";
}

/// Finds the nodes of a model at points: the first node in table order that
/// lies closer than the tolerance, as a walk over the table would, but
/// through one search tree for many points.
class NodeLocator {
public:
    NodeLocator(const Dict<int, Fem::Node>& nodes, double tolerance) : tolerance(tolerance)
    {
        List<Pair<Trivex, int>> points;
        for (auto entry : nodes) {
            order.Set(entry.key, points.Count());
            points.Append({entry.value.position, entry.key});
            positions.Set(entry.key, entry.value.position);
        }
        tree = PointSearchTree::Create(points);
    }

    bool Find(const Trivex& point, int& id) const
    {
        const Trivex margin(tolerance, tolerance, tolerance);
        int bestOrder = -1;
        for (int candidate : tree->FindNear(point - margin, point + margin)) {
            const int rank = order.Get(candidate);
            if (positions.Get(candidate).Distance(point) < tolerance && (bestOrder < 0 || rank < bestOrder)) {
                bestOrder = rank;
                id = candidate;
            }
        }
        return bestOrder >= 0;
    }

private:
    double tolerance;
    Dict<int, int> order;
    Dict<int, Trivex> positions;
    std::unique_ptr<PointSearchTree> tree;
};

} // namespace

void FemModel::TransferDefinitionsTo(FemModel& target) const
{
    const EditCheck<FemModel> editCheck(target);
    if (target.HasOrphanNodes())
        target.RemoveOrphanNodes();
    // A retained node keeps its mark where the new mesh has a node of its id
    // within a thousandth of this model's shortest edge. The shortest edge
    // is a pass over every element, made only once a retained node asks.
    // The retained nodes are few among all of this model's: they are found
    // in parts of the node table side by side, then taken in its order.
    std::optional<double> tolerance;
    const std::vector<Pair<int, const Node*>> retained = CollectInParts<Pair<int, const Node*>>(
        nodes, PartsFor(static_cast<std::size_t>(nodes.Count())), [](int, const Node&) {},
        [](int, const Node& node) { return node.attrs && node.attrs->Has("Retain"); },
        [](int id, const Node& node) { return Pair<int, const Node*>{id, &node}; });
    // A retained node the new mesh lacks at its place is not kept: the user
    // is told which, as a retained node that quietly moves ties or loads
    // something else. The cut surface's members are found again by place below.
    Dict<int, int> cutMembers;
    for (auto entry : nodeSets)
        if (entry.value.name == kAutoCutSurfName)
            entry.value.GetData(cutMembers, false);
    List<int> notKept;
    for (const auto& [id, node] : retained) {
        Node* kept = target.nodes.Find(id);
        if (kept) {
            if (!tolerance)
                tolerance = MinEdgeLength() / 1000.0;
            if (kept->position.Distance(node->position) < *tolerance) {
                MarkRetained(*kept);
                kept->coordSys = node->coordSys;
                continue;
            }
        }
        if (!cutMembers.Contains(id))
            notKept.Append(id);
    }
    if (notKept.Count() > 0) {
        std::sort(notKept.begin(), notKept.end());
        String ids;
        for (int i = 0; i < notKept.Count() && i < 8; ++i)
            ids += String::Format("%s%d", i > 0 ? ", " : "", notKept[i]);
        if (notKept.Count() > 8)
            ids += String::Format(" and %d more", notKept.Count() - 8);
        FemWarning("The new mesh has no node at the place of retained node %s; it is not kept", ids.CStr());
    }
    target.coordSystems = coordSystems;
    target.coordSysIds = coordSysIds;
    target.amplitudes = amplitudes;
    target.amplitudeIds = amplitudeIds;
    target.materials = materials;
    target.matIds = matIds;
    target.sections = sections;

    // Cut-surface members of this model that the new mesh lacks by id are
    // looked for by position below.
    List<int> lostHere;
    for (auto entry : nodeSets) {
        const Set& set = entry.value;
        if (set.name != kAutoCutSurfName)
            continue;
        List<int> members, present;
        set.GetData(members, true);
        for (int id : members) {
            if (target.nodes.Contains(id))
                present.Append(id);
            else
                lostHere.Append(id);
        }
        if (present.Count() == 0)
            continue;
        Set& copy = target.NodeSet(kAutoCutSurfName);
        for (int id : present)
            copy.AddMember(id);
        if (set.attrs)
            copy.attrs = set.attrs;
    }
    if (lostHere.Count() > 0 && !target.nodeSetIds.Contains(kAutoCutSurfName))
        target.NodeSet(kAutoCutSurfName);
    if (target.nodeSetIds.Contains(kAutoCutSurfName)) {
        Set& cut = target.NodeSet(kAutoCutSurfName);
        List<int> members, lost;
        cut.GetData(members, true);
        members.AppendAll(lostHere);
        Dict<int, int> seen;
        for (int id : members) {
            if (!target.nodes.Contains(id) && !seen.Contains(id)) {
                seen.Set(id, 0);
                lost.Append(id);
            }
        }
        const NodeLocator locator(target.nodes, kCutNodeTolerance);
        for (int id : lost) {
            int found = 0;
            const Node* original = nodes.Find(id);
            if (!original)
                FemWarning("AUTO_CUT_SURF node is missing from original mesh");
            else if (locator.Find(original->position, found))
                cut.AddMember(found);
            else
                FemWarning("AUTO_CUT_SURF node is missing from new mesh");
            if (cut.Contains(id))
                cut.RemoveMember(id);
        }
        members.Clear();
        cut.GetData(members, true);
        for (int id : members) {
            if (Node* node = target.nodes.Find(id))
                MarkRetained(*node);
        }
    }

    Dict<int, List<int>> elemsOfSection;
    for (auto entry : target.elems) {
        if (!target.sections.Contains(entry.value.propId))
            continue;
        if (!elemsOfSection.Contains(entry.value.propId))
            elemsOfSection.Set(entry.value.propId, List<int>());
        elemsOfSection.Get(entry.value.propId).Append(entry.key);
    }
    List<int> sectionIds;
    for (auto entry : target.sections)
        sectionIds.Append(entry.key);
    for (int sectionId : sectionIds) {
        const Set* source = elemSets.Find(target.sections.Get(sectionId).elemSetId);
        if (!source)
            continue;
        Set& set = target.KnownOrNewElemSet(source->name);
        if (const List<int>* ids = elemsOfSection.Find(sectionId)) {
            for (int id : *ids)
                set.AddMember(id);
        }
        target.sections.Get(sectionId).elemSetId = set.id;
    }

    target.surfaces = surfaces;
    // Surfaces are found by name, so the name map follows the copied table.
    target.surfaceIds.Clear();
    for (auto entry : surfaces)
        target.surfaceIds.Set(entry.value.name, entry.key);
    target.contactPairs = contactPairs;
    target.ties = ties;
    target.groups = groups;
    target.couplings = couplings;
    target.couplingIds = couplingIds;
    target.rigidBodies = rigidBodies;
    target.mpcs = mpcs;
    target.equations = equations;
    target.nativeNodes = nativeNodes;
    target.nativeElems = nativeElems;
    target.pretensionSections = pretensionSections;
    target.attrs = attrs;
    // Ids the target hands out later must not land on a copied record.
    RaiseCounter(target.lastCoordSysId, lastCoordSysId);
    RaiseCounter(target.lastAmplitudeId, lastAmplitudeId);
    RaiseCounter(target.lastMatId, lastMatId);
    RaiseCounter(target.lastSectionId, lastSectionId);
    RaiseCounter(target.lastSurfaceId, lastSurfaceId);
    RaiseCounter(target.lastCouplingId, lastCouplingId);
    RaiseCounter(target.lastRigidBodyId, lastRigidBodyId);
    for (auto entry : nativeNodes)
        RaiseCounter(target.lastNodeId, entry.key);
    for (auto entry : nativeElems)
        RaiseCounter(target.lastElemId, entry.key);
}

void FemModel::WarnOldRetainFilter(int, int, int)
{
    FemWarning("Old retain filter flags are ignored");
}

void FemModel::CollectRefSetNodes(Dict<int, int>& out) const
{
    for (const Dict<String, SurfPairDef>* table : {&ties, &contactPairs}) {
        for (auto entry : *table) {
            for (const List<String>* side : {&entry.value.firstSurfaces, &entry.value.secondSurfaces}) {
                for (const String& name : *side) {
                    if (!IsCrackSideName(name))
                        CollectNamedNodes(name, out);
                }
            }
        }
    }
}

void FemModel::ConstraintNodes(Dict<int, int>& out) const
{
    CollectRefSetNodes(out);
    for (auto entry : rigidBodies) {
        for (const String* name : {&entry.value.pinNodeSet, &entry.value.tieNodeSet}) {
            if (name->Length() == 0)
                continue;
            if (const Set* set = FindNamedSet(nodeSets, nodeSetIds, *name))
                set->GetData(out, false);
        }
    }
}

void FemModel::ReferencedNodes(Dict<int, int>& out)
{
    BuildNodeElemMap();
    out.Clear();
    for (auto entry : nativeElems) {
        for (int id : entry.value.nodes)
            out.Set(id, 0);
    }
    for (auto entry : groups) {
        for (int id : entry.value.ids)
            out.Set(id, 0);
    }
    for (auto entry : mpcs) {
        for (const List<int>* list : {&entry.value.refNodes, &entry.value.nodes, &entry.value.extraNodes}) {
            for (int id : *list)
                out.Set(id, 0);
        }
    }
    for (auto entry : cpSets) {
        const CpSet& cpSet = entry.value;
        for (const String* name : {&cpSet.firstPairedSet, &cpSet.secondPairedSet, &cpSet.nodeSet}) {
            const Set* set = name->Length() > 0 ? FindNamedSet(nodeSets, nodeSetIds, *name) : nullptr;
            if (!set)
                continue;
            List<int> members;
            set->GetData(members, true);
            for (int id : members) {
                out.Set(id, 0);
                // Coupled nodes that no element uses live on as native nodes.
                if (name != &cpSet.nodeSet || nodeElemMap.Contains(id) || nativeNodes.Contains(id))
                    continue;
                if (const Node* node = nodes.Find(id)) {
                    AddNativeNode(id, node->position);
                    RemoveNode(id);
                }
            }
        }
    }
}

} // namespace ZTools
