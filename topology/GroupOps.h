#pragma once
#include "base/Dict.h"
#include "base/IdSlots.h"
#include "base/List.h"

#include <memory>

// Operations on lists of groups (dictionaries of member id -> value) shared by the
// reconstruction passes.
namespace ZTools::GroupOps {

using Group = Dict<int, int>;
using GroupList = List<std::unique_ptr<Group>>;

/// The first member of a non-empty group in its iteration order.
inline int FirstMember(const Group& group) { return (*group.begin()).key; }

/// Appends a new empty group.
inline Group& AppendGroup(GroupList& groups)
{
    groups.Append(std::make_unique<Group>());
    return *groups[-1];
}

/// Removes group `index`; later groups move up one place.
inline void RemoveGroupAt(GroupList& groups, int index)
{
    groups[index].reset();
    groups.RemoveAt(index);
}

/// From this many members on, a group and the tables its walks ask no longer fit the
/// caches: only then do the walks ask for what lies ahead, which costs time on a small one.
constexpr int kWalkAheadFrom = 4096;

/// Calls visit(member, value) for every member in the group's order; on a large group
/// ahead(member) as well, a few buckets earlier, while the chains ahead are asked for
/// (Dict::WalkAhead). Neither call may add or remove members of the group.
template <class Ahead, class Visit>
void WalkGroup(const Group& group, Ahead ahead, Visit visit)
{
    if (group.Count() < kWalkAheadFrom) {
        for (const auto& entry : group)
            visit(entry.key, entry.value);
        return;
    }
    group.WalkAhead([&](int member, int) { ahead(member); }, visit);
}

/// Moves every member of group g that `stays` rejects, with its value and in g's order,
/// into a new group appended to the list; nothing is appended when every member stays.
/// True when members moved.
template <class Stays>
bool SplitGroup(GroupList& groups, int g, Stays stays)
{
    List<int> moving;
    WalkGroup(*groups[g], [](int) {}, [&](int member, int) {
        if (!stays(member))
            moving.Append(member);
    });
    if (moving.Count() == 0)
        return false;
    Group& added = AppendGroup(groups);
    Group& source = *groups[g];
    for (const int member : moving) {
        added.Set(member, source.Get(member));
        source.Remove(member);
    }
    return true;
}

/// Members reached from the group's first member: a traversal with an explicit stack in
/// which `neighbours(member, push)` calls push(id) for every neighbour of a member. The
/// result is only asked by id, so it is an array by id rather than a Dict: on a group of
/// 10^5 members every step asks it several times.
template <class Neighbours>
IdTable<int> Flood(const Group& group, Neighbours neighbours)
{
    IdTable<int> visited;
    // The walk starts wherever the hash order put the first member, often high in the ids.
    visited.Expect(group.Count());
    List<int> stack{FirstMember(group)};
    // Every member is expanded once, so the stack receives a bounded number of pushes.
    while (stack.Count() > 0) {
        const int member = stack[-1];
        stack.RemoveLast();
        if (!visited.Set(member, 1))
            continue;
        neighbours(member, [&](int next) {
            if (!visited.Contains(next))
                stack.Append(next);
        });
    }
    return visited;
}

/// For each group in order, the later groups that contain its first member are removed:
/// all of them, or only the first when `allLater` is off. Members are indexed to their
/// groups, so the pass stays linear in the number of members.
void RemoveDuplicateGroups(GroupList& groups, bool allLater);

/// Splits every group (groups appended meanwhile included) so that its members are those
/// whose member set (the ascending indices of the groups holding the member when the pass
/// starts) equals that of the group's first member.
void SplitGroupsByMemberSet(GroupList& groups);

/// A deep copy of the groups.
GroupList CopyGroups(const GroupList& groups);

} // namespace ZTools::GroupOps
