/*
 * Deletes sets and surfaces by name or id, and flattens nested node and element sets into sets
 * that hold their members directly. Each public method opens an EditCheck on the model, then hands
 * a record table and its matching name index to a shared helper. The two must always belong
 * together, since names lead to records only through the index.
 */
#include "femodel/FemModel.h"

#include "base/ExceptBase.h"

namespace ZTools {

namespace {

// Ids of the walked set's members, collected before the flattened set changes
// (a sub-set may reach back into it).
List<int> FlattenMembersOf(const FemModel::Set& subSet)
{
    List<int> ids;
    FemModel::SetIter it = subSet.Begin();
    for (it.First(); it.More(); it.Advance())
        ids.Append(it.Current());
    return ids;
}

// Expects the set's list to hold sub-set ids, as in a nested set. An unknown name, or one whose
// record is gone, throws LookupError before anything changes.
void FlattenSet(Dict<int, FemModel::Set>& table, const Dict<String, int>& names, const String& name)
{
    const int* setId = names.Find(name);
    FemModel::Set* found = setId ? table.Find(*setId) : nullptr;
    if (!found)
        throw LookupError(String::FormatUnbounded("no set \"%s\" to flatten", name.CStr()));
    FemModel::Set& set = *found;
    using Set = FemModel::Set;
    // The list changes meaning here, from sub-set ids to member ids, so the ids are copied before
    // it is cleared.
    const List<int> subSetIds = set.list;
    set.list.Clear();
    set.flags &= ~static_cast<std::uint32_t>(Set::Nested);
    bool ordered = false;
    for (int subSetId : subSetIds) {
        const Set* subSet = table.Find(subSetId);
        if (!subSet || subSet == &set)
            continue;
        // A whole-model sub-set makes the result whole-model too, so the remaining sub-sets need
        // no walk.
        if (subSetId == 0 || (subSet->flags & Set::WholeModel)) {
            set.flags |= Set::WholeModel;
            break;
        }
        const List<int> ids = FlattenMembersOf(*subSet);
        if (subSet->flags & Set::Ordered) {
            ordered = true;
            for (int id : ids)
                set.list.Append(id);
        } else {
            // Keys merge duplicates with each other and with the set's own members.
            for (int id : ids)
                set.members.Set(id, -1);
        }
    }
    // The ordered members count only in an ordered set; the set's other
    // members follow them so that none is hidden.
    if (ordered && !(set.flags & Set::WholeModel)) {
        // With 7, 3 from an ordered sub-set and 3, 9 as plain members, the list becomes 7, 3, 9.
        Dict<int, int> listed;
        for (int id : set.list)
            listed.Set(id, 0);
        for (auto entry : set.members) {
            if (!listed.Contains(entry.key))
                set.list.Append(entry.key);
        }
        set.members.Clear();
        set.flags |= Set::Ordered;
    }
}

} // namespace

// Deleting "all_nodes" is not final: AllNodesSet makes it again under the next free id.
void FemModel::DeleteNodeSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(nodeSets, nodeSetIds, name);
}

void FemModel::DeleteNodeSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(nodeSets, nodeSetIds, id);
}

void FemModel::DeleteElemSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(elemSets, elemSetIds, name);
}

void FemModel::DeleteElemSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(elemSets, elemSetIds, id);
}

void FemModel::DeleteSurfSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(surfSets, surfSetIds, name);
}

void FemModel::DeleteSurfSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(surfSets, surfSetIds, id);
}

// Surfaces have a table and name index of their own, apart from the surface sets above.
void FemModel::DeleteSurface(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(surfaces, surfaceIds, name);
}

void FemModel::DeleteSurface(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(surfaces, surfaceIds, id);
}

// Works in place, so the set keeps its id and name.
void FemModel::FlattenNodeSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    FlattenSet(nodeSets, nodeSetIds, name);
}

void FemModel::FlattenElemSet(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    FlattenSet(elemSets, elemSetIds, name);
}

} // namespace ZTools
