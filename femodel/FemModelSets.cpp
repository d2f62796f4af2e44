#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"

#include <utility>

namespace ZTools {

namespace {

constexpr const char* AllNodesName = "all_nodes";
constexpr const char* AllElemsName = "all_elements";

// The table a set of these flags lives in, for a refused next id.
const char* SetTableName(std::uint32_t flags)
{
    if (flags & Fem::Set::NodeSetKind)
        return "node set";
    return (flags & Fem::Set::ElemSetKind) ? "element set" : "surface set";
}

} // namespace

FemModel::Set& FemModel::StoreSet(Dict<int, Set>& table, Dict<String, int>& names, int& lastId, int id,
                                  const String& name, std::uint32_t kind)
{
    Set set;
    set.id = id;
    set.name = name;
    set.flags = kind;
    set.owner = this;
    table.Set(id, std::move(set));
    names.Set(name, id);
    RaiseCounter(lastId, id);
    return table.Get(id);
}

FemModel::Set& FemModel::WholeModelSet(Dict<int, Set>& table, Dict<String, int>& names, int& lastId,
                                       const char* name, std::uint32_t kind)
{
    if (lastId >= 0) {
        if (const int* id = names.Find(name)) {
            if (Set* set = table.Find(*id))
                return *set;
        }
    }
    // First use (or the whole-model set was deleted since): it takes the next id,
    // which is 0 on a new model.
    lastId = NextFreeId(lastId, SetTableName(kind));
    return StoreSet(table, names, lastId, lastId, name, kind | Set::WholeModel);
}

FemModel::Set& FemModel::AllNodesSet()
{
    const EditCheck<FemModel> editCheck(*this);
    return WholeModelSet(nodeSets, nodeSetIds, lastNodeSetId, AllNodesName, Set::NodeSetKind);
}

FemModel::Set& FemModel::AllElemsSet()
{
    const EditCheck<FemModel> editCheck(*this);
    return WholeModelSet(elemSets, elemSetIds, lastElemSetId, AllElemsName, Set::ElemSetKind);
}

FemModel::Set& FemModel::NodeSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    Set& all = AllNodesSet();
    if (name == AllNodesName)
        return all;
    if (const int* id = nodeSetIds.Find(name)) {
        if (Set* set = nodeSets.Find(*id))
            return *set;
    }
    return StoreSet(nodeSets, nodeSetIds, lastNodeSetId, NextNodeSetId(), name, Set::NodeSetKind);
}

FemModel::Set& FemModel::ElemSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    Set& all = AllElemsSet();
    if (name == AllElemsName)
        return all;
    return StoreSet(elemSets, elemSetIds, lastElemSetId, NextElemSetId(), name, Set::ElemSetKind);
}

FemModel::Set& FemModel::AddSurfSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreSet(surfSets, surfSetIds, lastSurfSetId, NextSurfSetId(), name, Set::SurfSetKind);
}

FemModel::Set& FemModel::AddNodeSet(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    Set& all = AllNodesSet();
    if (name == AllNodesName)
        return all;
    return StoreSet(nodeSets, nodeSetIds, lastNodeSetId, id, name, Set::NodeSetKind);
}

FemModel::Set& FemModel::AddElemSet(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    Set& all = AllElemsSet();
    if (name == AllElemsName)
        return all;
    return StoreSet(elemSets, elemSetIds, lastElemSetId, id, name, Set::ElemSetKind);
}

FemModel::Set& FemModel::AddSurfSet(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreSet(surfSets, surfSetIds, lastSurfSetId, id, name, Set::SurfSetKind);
}

FemModel::Set& FemModel::AddNodeSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddNodeSet(id, String::Format("node_set_%d", id));
}

FemModel::Set& FemModel::AddElemSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddElemSet(id, String::Format("elem_set_%d", id));
}

FemModel::Set& FemModel::AddSurfSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddSurfSet(id, String::Format("surf_set_%d", id));
}

FemModel::Set& FemModel::AddNodeSet()
{
    const EditCheck<FemModel> editCheck(*this);
    AllNodesSet();
    return AddNodeSet(NextNodeSetId());
}

FemModel::Set& FemModel::AddElemSet()
{
    const EditCheck<FemModel> editCheck(*this);
    AllElemsSet();
    return AddElemSet(NextElemSetId());
}

FemModel::Set& FemModel::AddSurfSet()
{
    const EditCheck<FemModel> editCheck(*this);
    return AddSurfSet(NextSurfSetId());
}

// Copies the source into the target set, keeping the target's id and owner,
// and its name when one is given.
FemModel::Set& FemModel::CopyInto(Set& target, const Set& source, const String* name)
{
    const int id = target.id;
    target = source;
    target.id = id;
    target.owner = this;
    if (name)
        target.name = *name;
    return target;
}

FemModel::Set& FemModel::MoveInto(Set& target, Set&& source, const String* name)
{
    const int id = target.id;
    target = std::move(source);
    target.id = id;
    target.owner = this;
    if (name)
        target.name = *name;
    return target;
}

FemModel::Set& FemModel::NodeSet(const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source; // the source may be the very set that is returned
    Set& set = CopyInto(NodeSet(name), copy, nullptr);
    nodeSetIds.Set(name, set.id);
    return set;
}

FemModel::Set& FemModel::ElemSet(const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source;
    Set& set = CopyInto(ElemSet(name), copy, nullptr);
    elemSetIds.Set(name, set.id);
    return set;
}

FemModel::Set& FemModel::AddSurfSet(const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source;
    Set& set = CopyInto(AddSurfSet(name), copy, nullptr);
    surfSetIds.Set(name, set.id);
    return set;
}

FemModel::Set& FemModel::AddNodeSet(int id, const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source; // the source may be the set stored under id
    return CopyInto(AddNodeSet(id, name), copy, &name);
}

FemModel::Set& FemModel::AddElemSet(int id, const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source;
    return CopyInto(AddElemSet(id, name), copy, &name);
}

FemModel::Set& FemModel::AddSurfSet(int id, const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source;
    return CopyInto(AddSurfSet(id, name), copy, &name);
}

// Moves a set stored under id to the next free id, with its name, and resets
// what stays under id.
void FemModel::MoveSetAside(Dict<int, Set>& table, Dict<String, int>& names, int& lastId, int id)
{
    Set* old = table.Find(id);
    if (!old)
        return;
    const int newId = NextFreeId(lastId, SetTableName(old->flags));
    Set moved = *old;
    moved.id = newId;
    moved.owner = this;
    table.Set(newId, std::move(moved));
    RaiseCounter(lastId, newId);
    Set& stored = table.Get(newId);
    names.Set(stored.name, newId);
    table.Get(id).Reset();
}

FemModel::Set& FemModel::ReplaceNodeSet(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    AllNodesSet();
    MoveSetAside(nodeSets, nodeSetIds, lastNodeSetId, id);
    return AddNodeSet(id, name);
}

FemModel::Set& FemModel::ReplaceNodeSet(int id, const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    // One copy, made before the source (which may be the set under id) is
    // moved aside, then taken over as the new set: a whole-model set's
    // members are copied once, not three times.
    Set copy = source;
    AllNodesSet();
    MoveSetAside(nodeSets, nodeSetIds, lastNodeSetId, id);
    return MoveInto(AddNodeSet(id, name), std::move(copy), &name);
}

FemModel::Set& FemModel::ReplaceSurfSet(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    MoveSetAside(surfSets, surfSetIds, lastSurfSetId, id);
    return AddSurfSet(id, name);
}

FemModel::Set& FemModel::ReplaceSurfSet(int id, const String& name, const Set& source)
{
    const EditCheck<FemModel> editCheck(*this);
    const Set copy = source;
    MoveSetAside(surfSets, surfSetIds, lastSurfSetId, id);
    return AddSurfSet(id, name, copy);
}

FemModel::Set& FemModel::NodeSetFromNames(const String& name, const List<String>& names)
{
    const EditCheck<FemModel> editCheck(*this);
    return SetFromNames(NodeSet(name), false, names);
}

FemModel::Set& FemModel::KnownOrNewElemSet(const String& name)
{
    const int* id = elemSetIds.Find(name);
    Set* known = id ? elemSets.Find(*id) : nullptr;
    return known ? *known : ElemSet(name);
}

FemModel::Set& FemModel::ElemSetFromNames(const String& name, const List<String>& names)
{
    const EditCheck<FemModel> editCheck(*this);
    return SetFromNames(KnownOrNewElemSet(name), true, names);
}

FemModel::Set& FemModel::SetFromNames(Set& set, bool elements, const List<String>& memberNames)
{
    if (memberNames.Count() == 0)
        return set;
    Dict<int, Set>& table = elements ? elemSets : nodeSets;
    Dict<String, int>& names = elements ? elemSetIds : nodeSetIds;
    const Set::Form form = set.Layout();

    if (form == Set::Form::Ordered && set.list.Count() > 0) {
        // An ordered set takes the members of the named sets, in their order.
        set.flags &= ~static_cast<std::uint32_t>(Set::Nested);
        for (const String& memberName : memberNames) {
            const int* id = names.Find(memberName);
            const Set* named = id ? table.Find(*id) : nullptr;
            if (!named) {
                if (elements)
                    FemWarning("Elem set %s used before defined!", memberName.CStr());
                else
                    FemWarning("Node set %s used before defined!", memberName.CStr());
                continue;
            }
            // Collected first: a set may name itself.
            List<int> ids;
            SetIter iter = named->Begin();
            for (iter.First(); iter.More(); iter.Advance())
                ids.Append(iter.Current());
            set.list.AppendAll(ids);
        }
        return set;
    }

    if (form != Set::Form::Nested) {
        // Own members stay; the set becomes nested over the named sets.
        set.ExpandForAdd();
        set.list.Clear();
        set.flags &= ~static_cast<std::uint32_t>(Set::Ordered);
        set.flags |= Set::Nested;
    }
    for (const String& memberName : memberNames) {
        // A name not known yet gets an empty set, to be filled later.
        const Set& named = elements ? KnownOrNewElemSet(memberName) : NodeSet(memberName);
        if (named.id == set.id) // a set nested in itself could not be walked
            continue;
        // Nor a circle through other sets: A holding B, then B naming A.
        if (NestsSet(table, named, set.id)) {
            FemWarning(elements ? "Elem set %s contains %s already; not nested in it"
                                : "Node set %s contains %s already; not nested in it",
                       named.name.CStr(), set.name.CStr());
            continue;
        }
        set.list.Append(named.id);
    }
    return set;
}

// Whether a set nests the set of an id, directly or through its sub-sets
// (each walked once, so that a circle already there ends the walk too).
bool FemModel::NestsSet(const Dict<int, Set>& table, const Set& outer, int id)
{
    List<int> pending;
    Dict<int, bool> seen;
    pending.Append(outer.id);
    seen.Set(outer.id, true);
    while (pending.Count() > 0) {
        const Set* current = table.Find(pending[pending.Count() - 1]);
        pending.RemoveAt(pending.Count() - 1);
        if (!current || !(current->flags & Set::Nested))
            continue;
        for (int i = 0; i < current->list.Count(); ++i) {
            const int sub = current->list[i];
            if (sub == id)
                return true;
            if (!seen.Contains(sub)) {
                seen.Set(sub, true);
                pending.Append(sub);
            }
        }
    }
    return false;
}

} // namespace ZTools
