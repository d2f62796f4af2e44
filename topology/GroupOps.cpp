#include "topology/GroupOps.h"

namespace ZTools::GroupOps {

namespace {

/// Member -> ascending indices of the groups holding it.
Dict<int, List<int>> MemberGroups(const GroupList& groups)
{
    Dict<int, List<int>> index;
    for (int g = 0; g < groups.Count(); ++g)
        for (const auto& entry : *groups[g]) {
            if (List<int>* list = index.Find(entry.key))
                list->Append(g);
            else
                index.Set(entry.key, List<int>{g});
        }
    return index;
}

bool SameIndices(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int k = 0; k < a.Count(); ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

} // namespace

void RemoveDuplicateGroups(GroupList& groups, bool allLater)
{
    // Walking the surviving groups in their original order and removing only later ones
    // gives the same result as removing from the list while walking it.
    const Dict<int, List<int>> index = MemberGroups(groups);
    List<bool> alive;
    for (int g = 0; g < groups.Count(); ++g)
        alive.Append(true);
    for (int i = 0; i < groups.Count(); ++i) {
        if (!alive[i] || groups[i]->Count() == 0)
            continue;
        for (const int j : index.Get(FirstMember(*groups[i]))) {
            if (j <= i || !alive[j])
                continue;
            alive[j] = false;
            if (!allLater)
                break;
        }
    }
    GroupList kept;
    for (int g = 0; g < groups.Count(); ++g)
        if (alive[g])
            kept.Append(std::move(groups[g]));
    groups = std::move(kept);
}

void SplitGroupsByMemberSet(GroupList& groups)
{
    const Dict<int, List<int>> index = MemberGroups(groups);
    for (int g = 0; g < groups.Count(); ++g) {
        if (groups[g]->Count() == 0)
            continue;
        const List<int>& first = index.Get(FirstMember(*groups[g]));
        SplitGroup(groups, g, [&](int member) { return SameIndices(index.Get(member), first); });
    }
}

GroupList CopyGroups(const GroupList& groups)
{
    GroupList copy;
    for (const auto& group : groups)
        copy.Append(std::make_unique<Group>(*group));
    return copy;
}

} // namespace ZTools::GroupOps
