// Face-group passes: regions, retained FE facets, contiguity, mates,
// orientation and the final tables.
#include "mesher/solid/TopoRecon.h"

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace Msh3D {

namespace {

// The region on the given side (0: region0, 1: region1) of a facet's pair.
int RegionOnSide(const UPair<int>& regions, int side)
{
    return side == 0 ? regions.first : regions.second;
}

// The groups holding each wanted facet, in list order.
Dict<int, List<TopoRecon::Group*>> FaceGroupHolders(TopoRecon::GroupList& list, const Dict<int, int>& wanted)
{
    // A facet may sit in several groups, hence a list per facet; facets that no group holds get no
    // entry.
    Dict<int, List<TopoRecon::Group*>> holders;
    for (TopoRecon::Group* group = list.head; group; group = group->next) {
        for (const auto entry : group->members) {
            if (!wanted.Contains(entry.key))
                continue;
            List<TopoRecon::Group*>* groups = holders.Find(entry.key);
            if (!groups) {
                holders.Set(entry.key, List<TopoRecon::Group*>());
                groups = holders.Find(entry.key);
            }
            groups->Append(group);
        }
    }
    return holders;
}

} // namespace

// Leaves each group with facets between one pair of regions, all seen from the same side. If the
// first facet has regions (1,2) and side 0, a facet (2,1) with side 0 stays but turns to side 1,
// and a facet (1,3) moves to the split. The split goes to the tail and is treated in turn by the
// same loop; the first facet always stays, so each split is smaller than its group.
void TopoRecon::FindSameAdjacentFaceGroups()
{
    for (Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        Group* split = faceGroupList.Append();
        const int first = FirstMember(*group);
        const int firstSide = group->members.Get(first);
        const UPair<int>& reference = facetRegions.Get(first);
        const int regionA = RegionOnSide(reference, firstSide);
        const int regionB = RegionOnSide(reference, 1 - firstSide);
        List<int> moved;
        List<int> turned;
        for (const auto entry : group->members) {
            if (entry.key == first)
                continue;
            const UPair<int>& regions = facetRegions.Get(entry.key);
            const int x = RegionOnSide(regions, entry.value);
            const int y = RegionOnSide(regions, 1 - entry.value);
            // This test comes first, so a facet with the same region on both sides matches here
            // and is never turned.
            if (x == regionA && y == regionB)
                continue;
            if (y == regionA && x == regionB) {
                turned.Append(entry.key);
                continue;
            }
            split->members.Set(entry.key, entry.value);
            moved.Append(entry.key);
        }
        for (int facet : turned) {
            int& side = group->members.Get(facet);
            side = 1 - side;
        }
        if (split->members.Count() > 0) {
            // Members are removed only now, since the walk above is still going through the same
            // table when it finds them.
            for (int facet : moved)
                group->members.Remove(facet);
        } else {
            faceGroupList.Remove(split);
        }
    }
    TraceFacet("FindSameAdjacentFaceGroups");
}

// Each retained FE facet met in a group gets a new retained group with those of its facets that
// the group holds. If its facets are spread over two face groups, each of them yields its own
// part.
void TopoRecon::FindRetainedFaceGroups()
{
    // Only the groups present at the start are visited; a simpler reading of
    // the removal step: every facet moved into a retained group leaves G.
    Dict<int, int> assigned;
    Group* last = faceGroupList.tail;
    Group* group = faceGroupList.head;
    while (group) {
        // Taken before the group can be removed below, and null at the old tail so that the
        // retained groups appended meanwhile are not visited.
        Group* next = group == last ? nullptr : group->next;
        List<int> snapshot;
        for (const auto entry : group->members)
            snapshot.Append(entry.key);
        List<int> moved;
        for (int facet : snapshot) {
            const int* retainedId = retainedGroupOfFacet.Find(facet);
            if (!retainedId || assigned.Contains(facet))
                continue;
            const RetainedFacets& retained = retainedGroups.Get(*retainedId);
            Group* split = faceGroupList.Append();
            split->retained = true;
            for (int member : retained.facets) {
                const int* side = group->members.Find(member);
                // `assigned` lasts over the whole pass, so a facet held by several face groups
                // enters only one retained group. The side is copied from the group it leaves.
                if (!side || assigned.Contains(member))
                    continue;
                split->members.Set(member, *side);
                moved.Append(member);
                assigned.Set(member, 1);
            }
            // Sets bit 1, which makes the corners stop edge chains later on. The bit is ORed in,
            // so corners shared by several retained facets do no harm.
            for (int corner : retained.corners)
                AddVertexFlag(corner, false);
        }
        for (int facet : moved)
            group->members.Remove(facet);
        if (group->members.Count() == 0)
            faceGroupList.Remove(group);
        group = next;
    }
    TraceFacet("FindRetainedFaceGroups");
}

// Takes in the facets of all face groups, so whoever walks from side to facet must filter by
// group. FacetSides numbers new vertex pairs as it meets them, so the order of this walk can
// decide facet-edge ids. AppendUnique enters a facet once even if it sits in several groups or
// runs a side twice.
void TopoRecon::BuildEdgeFacetTable()
{
    const auto ahead = [this](int facet, int) {
        facetLoops.Prefetch(facet);
        facetSides.Prefetch(facet);
    };
    for (const Group* group = faceGroupList.head; group; group = group->next) {
        group->members.WalkAhead(ahead, [this](int facet, int) {
            for (const int edge : FacetSides(facet))
                ListAt(edgeFacets, edge).AppendUnique(facet);
        });
    }
}

// Splits groups whose facets do not hang together across shared sides. It needs edgeFacets from
// BuildEdgeFacetTable, as a side without an entry there leads nowhere.
void TopoRecon::FindContiguousFaceGroups()
{
    // The facets reached from `start` across sides the group's facets share.
    // Membership is asked of an array by id slot: the walk meets the facets in
    // the order of the surface, which a Dict's hash order scatters.
    const auto flood = [this](const ZTools::IdTable<bool>& members, int start, auto&& reach) {
        List<int> work;
        work.Append(start);
        for (int next = 0; next < work.Count(); ++next) {
            const int facet = work[next];
            // `reach` marks the facet and answers true only the first time, so facets queued by
            // several neighbours are expanded once and the flood ends.
            if (!reach(facet))
                continue;
            for (const int edge : FacetSides(facet)) {
                const List<int>* neighbours = edgeFacets.Find(edge);
                if (!neighbours)
                    continue;
                for (int other : *neighbours) {
                    // The side table spans all groups; without the membership test the flood would
                    // leak across the group's boundary.
                    if (other != facet && members.Contains(other))
                        work.Append(other);
                }
            }
        }
    };
    for (Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        // A connected group is reached whole from any facet and splits off
        // nothing (the empty split still takes its group id); only a group in
        // pieces needs the flags table, whose first facet starts the walk.
        ZTools::IdTable<bool> members;
        members.Expect(group->members.Count());
        group->members.WalkAhead([](int, int) {}, [&members](int facet, int) { members.Set(facet, true); });
        ZTools::IdTable<bool> reached;
        reached.Expect(group->members.Count());
        flood(members, FirstMember(*group), [&reached](int facet) { return reached.Set(facet, true); });
        if (reached.Count() == group->members.Count()) {
            faceGroupList.Remove(faceGroupList.Append());
            continue;
        }
        Dict<int, bool> flags;
        for (const auto entry : group->members)
            flags.Set(entry.key, false);
        // Starting from the first entry of `flags` rather than of the group decides which piece
        // keeps the old group and its id.
        flood(members, (*flags.begin()).key, [&flags](int facet) {
            bool& seen = flags.Get(facet);
            const bool first = !seen;
            seen = true;
            return first;
        });
        // All unreached pieces move together into one group at the tail, and this loop takes it
        // apart further when it gets there: pieces A, B and C become A and {B, C}, then B and C.
        Group* split = SplitOffUnflagged(faceGroupList, group, flags);
        if (split->members.Count() == 0)
            faceGroupList.Remove(split);
    }
    TraceFacet("FindContiguousFaceGroups");
}

// The short form for groups known to be connected: it skips the flood but uses up the same ids, so
// groups made later get the same numbers either way. It does not check connectivity.
void TopoRecon::TakeContiguityIds()
{
    for (Group* group = faceGroupList.head; group; group = group->next) {
        // The new group is gone again before the loop reads `next`, so the walk does not meet it.
        if (group->members.Count() > 0)
            faceGroupList.Remove(faceGroupList.Append());
    }
    TraceFacet("FindContiguousFaceGroups");
}

// Drops one later holder per group, where the edge and end passes drop all of them. If groups 1, 2
// and 3 all start with facet 7, group 1 removes 2 and group 3 stays.
void TopoRecon::RemoveDuplicateFaceGroups()
{
    RemoveLaterHolders(faceGroupList, true);
}

// Separates facets with a mate from those without, so that the first member can speak for its
// whole group in FindFaceGroupMates. The kind of the first member stays and the other kind moves.
void TopoRecon::FindMatedFaceGroups()
{
    if (facetMates.Count() == 0)
        return;
    for (Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const bool firstMated = facetMates.Contains(FirstMember(*group));
        Dict<int, bool> flags;
        bool any = false;
        for (const auto entry : group->members) {
            const bool differs = facetMates.Contains(entry.key) != firstMated;
            flags.Set(entry.key, differs);
            any = any || differs;
        }
        // Split only when something differs, so no empty group arises; the new group is of one
        // kind and passes this loop unchanged.
        if (any)
            SplitOffFlagged(faceGroupList, group, flags);
    }
    TraceFacet("FindMatedFaceGroups");
}

// Turns facets until the whole group has the region order of its first member. Only the first
// regions are compared, so every group must already lie between one pair of regions, as
// FindSameAdjacentFaceGroups leaves it.
void TopoRecon::OrientFaceGroups()
{
    for (Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const UPair<int> reference = facetRegions.Get(FirstMember(*group));
        for (auto entry : group->members) {
            UPair<int>& regions = facetRegions.Get(entry.key);
            if (regions.first == reference.first)
                continue;
            facetLoops.Get(entry.key).Reverse();
            // The stored sides follow the old loop order; dropping them makes FacetSides build
            // them anew for the reversed loop.
            facetSides.Remove(entry.key);
            // The side flips along with the region pair, so it still names the same region: side 1
            // of (2,1) and side 0 of (1,2) are both region 1.
            entry.value = 1 - entry.value;
            regions = reference;
            reversedFacets.Append(entry.key);
        }
    }
}

// Enters each group under the regions on its two sides: group 4 between regions 0 and 2 gives 4 ->
// 0 in table 0 and 4 -> 1 in table 2. The first member stands for the group, which holds once
// OrientFaceGroups has run.
void TopoRecon::BuildRegionTable()
{
    regionTable.Clear();
    for (int i = 0; i < regionCount; ++i)
        regionTable.Append(Dict<int, int>());
    for (const Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const UPair<int> regions = facetRegions.Get(FirstMember(*group));
        for (int side = 0; side < 2; ++side) {
            const int region = RegionOnSide(regions, side);
            // A negative region has no table and is left out, so a group may appear on one side
            // only.
            if (region < 0)
                continue;
            // Region ids at or above regionCount extend the table instead of indexing past its
            // end.
            while (regionTable.Count() <= region)
                regionTable.Append(Dict<int, int>());
            regionTable[region].Set(group->id, side);
        }
    }
}

void TopoRecon::FindFaceGroupMates()
{
    // Cleared before the early return, so a run without mates leaves no old pairs behind.
    faceGroupMates.Clear();
    TraceFacet("FindFaceGroupMates");
    if (facetMates.Count() == 0)
        return;
    // Only facets that are someone's mate are looked up, which keeps the holder table small.
    Dict<int, int> mates;
    for (const auto entry : facetMates)
        mates.Set(entry.value, 1);
    const Dict<int, List<Group*>> holders = FaceGroupHolders(faceGroupList, mates);
    for (Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const int* mate = facetMates.Find(FirstMember(*group));
        if (!mate)
            continue;
        const List<Group*>* mateGroups = holders.Find(*mate);
        if (!mateGroups)
            continue;
        for (const Group* other : *mateGroups) {
            // A group that holds its own first member's mate is not paired with itself.
            if (other == group)
                continue;
            faceGroupMates.Set(other->id, group->id);
            faceGroupMates.Set(group->id, other->id);
        }
    }
}

// A snapshot by group id: splitting or removing face groups afterwards does not update it, so it
// has to be rebuilt after such changes.
void TopoRecon::MapFacetsToFaceGroups()
{
    facetFaceGroup.Clear();
    for (const Group* group = faceGroupList.head; group; group = group->next) {
        for (const auto entry : group->members)
            facetFaceGroup.Set(entry.key, group->id);
    }
}

} // namespace Msh3D
