// End-vertex groups: where each edge group ends, which retained sides no
// chain spans, and the flags that cut both faces of a crack alike.
#include "mesher/solid/TopoRecon.h"


using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::UPair;

namespace Msh3D {


// Counts how many of the chain's sides meet at each vertex; a count of 1 is an end. Sides 1-2 and
// 2-3 give ends 1 and 3, as 2 is used twice. Each edge group gets one end group, in the same
// order.
void TopoRecon::CreateEndVertexGroups()
{
    endGroupList.Clear();
    for (const Group* group = edgeGroupList.head; group; group = group->next) {
        Dict<int, int> count;
        for (const auto entry : group->members) {
            const UPair<int> ends = facetEdgeEnds.Get(entry.key);
            for (int vertex : {ends.first, ends.second}) {
                int* uses = count.Find(vertex);
                if (uses)
                    ++*uses;
                else
                    count.Set(vertex, 1);
            }
        }
        Group* ends = endGroupList.Append();
        for (const auto entry : count) {
            if (entry.value == 1)
                ends->members.Set(entry.key, 1);
        }
        // A closed chain has no end: its first vertex stands in for one.
        if (ends->members.Count() == 0 && count.Count() > 0)
            ends->members.Set((*count.begin()).key, 1);
    }
}

void TopoRecon::CollectEndPairs()
{
    for (const Group* group = endGroupList.head; group; group = group->next) {
        if (group->members.Count() < 2)
            continue;
        auto member = group->members.begin();
        const int a = (*member).key;
        ++member;
        endPairs.Add(OrderedPair(a, (*member).key));
    }
}

void TopoRecon::FindUnresolvedRetainedSides()
{
    unresolvedSides.Clear();
    for (const auto entry : retainedGroups) {
        const List<int>& corners = entry.value.corners;
        const int n = corners.Count();
        for (int i = 0; i < n; ++i) {
            // Side i runs from corner i to the next one and wraps round: with four corners, index
            // 3 is the side from corner 3 back to corner 0. Ordering the pair makes the direction
            // of the chain irrelevant.
            if (!endPairs.Contains(OrderedPair(corners[i], corners[(i + 1) % n])))
                unresolvedSides.Append(UPair<int>{entry.key, i});
        }
    }
}

void TopoRecon::FindSameAdjacentEndGroups()
{
    SplitBySameHolders(endGroupList);
}

void TopoRecon::RemoveDuplicateEndGroups()
{
    RemoveLaterHolders(endGroupList, false);
}

bool TopoRecon::SpreadCornerFlags()
{
    // All ends are gathered first, so a partner that is an end of any group is left alone.
    Set<int> ends;
    for (const Group* group = endGroupList.head; group; group = group->next) {
        for (const auto entry : group->members)
            ends.Add(entry.key);
    }
    bool added = false;
    for (int vertex : ends) {
        // The partners include the vertex itself, which the test against `ends` skips as well.
        for (int partner : CoincidentPartners(vertex)) {
            if (ends.Contains(partner))
                continue;
            const int* own = vertexFlags.Find(vertex);
            // An end without flags passes on bit 2, so its partners become corners too.
            const int bits = own ? *own : 2;
            if (int* flags = vertexFlags.Find(partner))
                *flags |= bits;
            else
                vertexFlags.Set(partner, bits);
            added = true;
        }
    }
    return added;
}

} // namespace Msh3D
