#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"

#include <cstdio>

namespace ZTools {

namespace {

// Old id to new id of one kind; ids without an entry are reported and dropped.
class IdRenumbering {
public:
    explicit IdRenumbering(const Dict<int, int>& newIds) : newIds(newIds) {}

    bool Map(int oldId, int& newId) const
    {
        const int* found = newIds.Find(oldId);
        if (found)
            newId = *found;
        return found != nullptr;
    }

private:
    const Dict<int, int>& newIds;
};

// The same for face codes: the element part is renumbered, the face kept.
class FaceRenumbering {
public:
    explicit FaceRenumbering(const Dict<int, int>& newElemIds) : elems(newElemIds) {}

    bool Map(int oldCode, int& newCode) const
    {
        int elemId = 0;
        if (!elems.Map(Fem::FaceCodeElem(oldCode), elemId))
            return false;
        newCode = Fem::FaceCode(elemId, Fem::FaceCodeFace(oldCode));
        return true;
    }

private:
    IdRenumbering elems;
};

void ReportDropped(const FemModel::Set& set, int dropped)
{
    if (dropped > 0)
        std::fprintf(stderr, "set %s: %d members not in the model dropped\n", set.name.CStr(), dropped);
}

// Renumbers the members of a set in its own form. Ranges are expanded into
// plain members (renumbering breaks the steps); a nested set keeps its sub-set
// ids, which its sub-sets' own renumbering covers; values of a valued set are
// ids of the same kind and are renumbered too (-1 stays).
template <class Renumbering>
void CondenseSetMembers(FemModel::Set& set, const Renumbering& renumber)
{
    using Set = FemModel::Set;
    int dropped = 0;
    const auto mapValue = [&](int value) {
        int mapped = -1;
        return value != -1 && (set.flags & Set::WithValues) && renumber.Map(value, mapped) ? mapped : -1;
    };
    List<int> oldIds;
    if (set.flags & Set::Ordered) {
        oldIds = set.list;
    } else if (set.flags & Set::Compressed) {
        set.GetData(oldIds, true);
        set.flags &= ~static_cast<std::uint32_t>(Set::Compressed);
    } else if ((set.flags & (Set::Nested | Set::WithValues)) != 0) {
        Dict<int, int> renumbered;
        for (auto entry : set.members) {
            int newId = 0;
            if (renumber.Map(entry.key, newId))
                renumbered.Set(newId, (set.flags & Set::WithValues) ? mapValue(entry.value) : -1);
            else
                ++dropped;
        }
        set.members = renumbered;
        if (!(set.flags & Set::Nested))
            set.list.Clear();
        ReportDropped(set, dropped);
        return;
    } else {
        for (auto entry : set.members)
            oldIds.Append(entry.key);
    }
    set.list.Clear();
    set.members.Clear();
    for (int oldId : oldIds) {
        int newId = 0;
        if (!renumber.Map(oldId, newId)) {
            ++dropped;
            continue;
        }
        set.list.Append(newId);
        set.members.Set(newId, -1);
    }
    ReportDropped(set, dropped);
}

void CondenseDistributions(FemModel::Set& set, const IdRenumbering& renumber)
{
    for (Dict<int, double>& column : set.distributions) {
        Dict<int, double> renumbered;
        for (auto entry : column) {
            int newId = 0;
            if (renumber.Map(entry.key, newId))
                renumbered.Set(newId, entry.value);
        }
        column = renumbered;
    }
}

// Gives the records of both tables, in table order, the ids 1, 2, 3, ... and
// fills the map; the last id given, or 0.
template <class Record, class Rewrite>
int RenumberRecords(Dict<int, Record>& table, Dict<int, Record>& nativeTable, Dict<int, int>& newIds,
                    Rewrite&& rewrite)
{
    int next = 0;
    Dict<int, Record> renumbered, nativeRenumbered;
    for (Dict<int, Record>* source : {&table, &nativeTable}) {
        Dict<int, Record>& target = source == &table ? renumbered : nativeRenumbered;
        for (auto entry : *source) {
            ++next;
            newIds.Set(entry.key, next);
            Record record = entry.value;
            record.id = next;
            rewrite(record);
            target.Set(next, record);
        }
    }
    table = renumbered;
    nativeTable = nativeRenumbered;
    return next;
}

} // namespace

void FemModel::CondenseIds()
{
    const EditCheck<FemModel> editCheck(*this);
    if (nodes.Count() == lastNodeId && elems.Count() == lastElemId)
        return;
    Dict<int, int> newNodeIds, newElemIds;
    lastNodeId = RenumberRecords(nodes, nativeNodes, newNodeIds, [](Node&) {});
    const IdRenumbering nodeRenumbering(newNodeIds);
    lastElemId = RenumberRecords(elems, nativeElems, newElemIds, [&](Elem& elem) {
        for (int& nodeId : elem.nodes) {
            // 0 marks an empty place; a node the model lacks becomes one.
            if (nodeId != 0 && !nodeRenumbering.Map(nodeId, nodeId)) {
                std::fprintf(stderr, "element %d names missing node %d\n", elem.id, nodeId);
                nodeId = 0;
            }
        }
    });
    const IdRenumbering elemRenumbering(newElemIds);
    const FaceRenumbering faceRenumbering(newElemIds);

    Dict<String, int> condensedNodeSets, condensedSurfSets;
    for (auto entry : nodeSets) {
        Set& set = entry.value;
        if (set.name != "all_nodes") {
            CondenseSetMembers(set, nodeRenumbering);
            condensedNodeSets.Set(set.name, 0);
        }
        CondenseDistributions(set, nodeRenumbering);
    }
    for (auto entry : elemSets) {
        Set& set = entry.value;
        if (set.name != "all_elements")
            CondenseSetMembers(set, elemRenumbering);
        if (set.distributions.Count() > 0)
            std::fprintf(stderr, "element set distribution not condensed\n");
    }
    for (auto entry : surfSets) {
        CondenseSetMembers(entry.value, faceRenumbering);
        condensedSurfSets.Set(entry.value.name, 0);
    }
    for (auto entry : surfaces) {
        const Surface& surface = entry.value;
        const bool faceBased = surface.type == Surface::FaceBased;
        if (!faceBased && surface.type != Surface::NodeBased)
            continue;
        for (int setId : surface.setIds) {
            const Set* set = (faceBased ? surfSets : nodeSets).Find(setId);
            if (set && !(faceBased ? condensedSurfSets : condensedNodeSets).Contains(set->name))
                std::fprintf(stderr, "%s %s needs condensing \n", faceBased ? "surf set" : "node set",
                             set->name.CStr());
        }
    }
    // Each condition once, whether one, several or no load steps list it.
    for (auto entry : boundConds) {
        BoundCond& condition = entry.value;
        int& target = condition.targetId;
        if (condition.targetKind == BoundCond::NodeTarget)
            nodeRenumbering.Map(target, target);
        else if (condition.targetKind == BoundCond::ElemTarget)
            elemRenumbering.Map(target, target);
        else if (condition.targetKind == BoundCond::FaceTarget)
            faceRenumbering.Map(target, target);
    }
    // The crack-face tables are keyed by the old face codes: BuildCrackFaces
    // makes them again.
    crackFaces.Clear();
    crackFacesOfNode.Clear();
    nodeElemMapValid = false;
}

} // namespace ZTools
