/*
 * Sorts the facets of a surface, and then its edges and end vertices, into groups by splitting
 * larger groups step by step. AddFacet puts the input facets into one group, and RunPasses, called
 * once after all facets and vertex flags are in, takes that group through the face, edge and end
 * passes. Groups live in a GroupList, a table by id whose entries are also linked in order. The
 * split helpers append new groups at the tail, so a loop over the list also reaches the groups
 * split off on the way.
 */
#include "mesher/solid/TopoRecon.h"

#include "base/Assert.h"
#include "mesher/frontend/MesherStreams.h"

#include <algorithm>
#include <ostream>
#include <utility>

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace Msh3D {

// The first member in the table's own order, not the smallest id. The group must not be empty.
int FirstMember(const TopoRecon::Group& group)
{
    ZASSERT(group.members.Count() > 0);
    return (*group.members.begin()).key;
}

// Gives the list stored under the key, adding an empty one if needed. The reference points into
// the table, so callers here use it at once, before the next insertion.
ZTools::List<int>& ListAt(Dict<int, List<int>>& table, int key)
{
    List<int>* list = table.Find(key);
    if (!list) {
        table.Set(key, List<int>());
        list = table.Find(key);
    }
    return *list;
}

// The step is directed and includes the closing one: the loop 4, 7, 9 has 9 to 4 but not 4 to 9.
bool TopoRecon::LoopHasStep(int facet, int from, int to) const
{
    const List<int>& loop = facetLoops.Get(facet);
    const int n = loop.Count();
    for (int i = 0; i < n; ++i) {
        if (loop[i] == from && loop[(i + 1) % n] == to)
            return true;
    }
    return false;
}

// With a mask of several bits each vertex needs only one of them: flags 1 and 2 both pass for bit
// 3. A vertex without an entry fails.
bool TopoRecon::BothFlagged(int a, int b, int bit) const
{
    if (vertexFlags.Count() == 0)
        return false;
    const int* flagsA = vertexFlags.Find(a);
    const int* flagsB = vertexFlags.Find(b);
    return flagsA && flagsB && (*flagsA & bit) && (*flagsB & bit);
}

// Maps each side id to the group's facets on it. Neighbours that run along a side in opposite
// directions meet under one id, and a facet that has the side twice is listed once.
Dict<int, List<int>> TopoRecon::GroupSideFacets(const Group& group)
{
    Dict<int, List<int>> sideFacets;
    for (const auto entry : group.members) {
        for (const int edge : FacetSides(entry.key))
            ListAt(sideFacets, edge).AppendUnique(entry.key);
    }
    return sideFacets;
}

// The same relation as GroupSideFacets in a flatter table. A closed surface of 1000 triangles has
// 1500 sides, so room for 2000 leaves some for border sides that only one triangle holds.
ZTools::IdLists TopoRecon::GroupSideTable(const Group& group)
{
    ZTools::IdLists sides;
    // About three sides per two triangles, met in the group's hash order.
    sides.Expect(2 * group.members.Count());
    // The walk meets the facets scattered: their sides are asked for a few buckets ahead.
    group.members.WalkAhead([this](int facet, int) { facetSides.Prefetch(facet); },
                            [&](int facet, int) {
                                for (const int edge : FacetSides(facet))
                                    sides.AppendUnique(edge, facet);
                            });
    return sides;
}

// ---- GroupList ----

TopoRecon::Group* TopoRecon::GroupList::Append()
{
    // The links between groups are plain pointers to the table's entries, so they hold only as
    // long as the table leaves its entries in place.
    const int id = nextId++;
    byId.Set(id, Group());
    Group* group = byId.Find(id);
    group->id = id;
    group->prev = tail;
    if (tail)
        tail->next = group;
    else
        head = group;
    tail = group;
    return group;
}

// Unlinks the group before its entry goes. The pointer must not be used afterwards, so a loop
// standing on this group has to read next beforehand.
void TopoRecon::GroupList::Remove(Group* group)
{
    if (group->prev)
        group->prev->next = group->next;
    else
        head = group->next;
    if (group->next)
        group->next->prev = group->prev;
    else
        tail = group->prev;
    // The table keeps removed nodes for reuse: release the members now.
    group->members.Clear();
    byId.Remove(group->id);
}

void TopoRecon::GroupList::Clear()
{
    byId.Clear();
    head = tail = nullptr;
    // Ids start again at 1, so an id remembered from before the clearing may name a different
    // group later.
    nextId = 1;
}

// ---- Construction and input ----

TopoRecon::TopoRecon(double featureAngle, int firstEdgeId) : nextFacetEdgeId(firstEdgeId)
{
    // The reset comes first so that the feature angle set next remains in force.
    params.Reset();
    params.SetFeatureAngle(featureAngle);
}

TopoRecon::~TopoRecon() = default;

// Sizes the tables ahead of the input. Edges outnumber facets, hence the doubled count: 1000
// triangles of a closed surface have 1500 edges but only about 500 vertices.
void TopoRecon::ExpectFacets(int count)
{
    facetLoops.Expect(count);
    facetRegions.Expect(count);
    facetSides.Expect(count);
    vertexFacets.Expect(count);
    facetEdgeIds.Expect(count);
    facetEdgeEnds.Expect(2 * count);
    edgeFacets.Expect(2 * count);
    vertexFlags.Expect(count);
}

void TopoRecon::AddFacet(int facet, const List<int>& loop, int region0, int region1)
{
    if (!faceGroupList.head)
        faceGroupList.Append();
    faceGroupList.tail->members.Set(facet, 0);
    facetLoops.Set(facet, loop);
    // Drops side ids computed for an earlier loop of this facet; FacetSides works them out again
    // from the new loop when asked.
    facetSides.Remove(facet);
    facetRegions.Set(facet, UPair<int>{region0, region1});
    for (int region : {region0, region1}) {
        // Keeps regionCount one above the highest region, so that it can serve as a table size.
        // Regions 3 and -1 give 4; zero and negative regions do not count.
        if (region > 0 && region >= regionCount)
            regionCount = region + 1;
    }
    for (int vertex : loop)
        ListAt(vertexFacets, vertex).Append(facet);
}

void TopoRecon::AddVertexFlag(int vertex, bool second)
{
    int* flags = vertexFlags.Find(vertex);
    // The bits add up: a vertex flagged once each way holds 3, and AddVertexFlag4 can add 4 to
    // that.
    const int bit = second ? 2 : 1;
    if (flags)
        *flags |= bit;
    else
        vertexFlags.Set(vertex, bit);
}

void TopoRecon::AddVertexFlag4(int vertex)
{
    int* flags = vertexFlags.Find(vertex);
    if (flags)
        *flags |= 4;
    else
        vertexFlags.Set(vertex, 4);
}

// ---- Queries ----

const List<int>& TopoRecon::FacetSides(int facet)
{
    // Side i runs from loop[i] to its successor, the last one back to the start. The ids are
    // worked out on the first request and kept, so the query cannot be const.
    if (const List<int>* known = facetSides.Find(facet))
        return *known;
    const List<int>& loop = facetLoops.Get(facet);
    const int n = loop.Count();
    List<int> sides;
    for (int i = 0; i < n; ++i)
        sides.Append(FacetEdgeId(loop[i], loop[(i + 1) % n]));
    facetSides.Set(facet, std::move(sides));
    return facetSides.Get(facet);
}

int TopoRecon::FacetEdgeId(int a, int b)
{
    // Both directions of a side give the same key, so (9, 4) and (4, 9) share one id. The sides
    // are listed under one end, each with its other end and its id.
    const UPair<int> key = OrderedPair(a, b);
    List<UPair<int>>& sides = facetEdgeIds.FindOrAdd(key.first);
    for (const UPair<int>& side : sides) {
        if (side.first == key.second)
            return side.second;
    }
    // Ids are given out in the order of first requests, so changing the order in which sides are
    // asked for changes the numbering.
    const int id = nextFacetEdgeId++;
    sides.Append(UPair<int>{key.second, id});
    facetEdgeEnds.Set(id, key);
    return id;
}

bool TopoRecon::IsEndVertex(int vertex) const
{
    for (const Group* group = endGroupList.head; group; group = group->next) {
        if (group->members.Contains(vertex))
            return true;
    }
    return false;
}

void TopoRecon::ReplaceEndVertex(int a, int b)
{
    for (Group* group = endGroupList.head; group; group = group->next) {
        const int* value = group->members.Find(a);
        if (!value)
            continue;
        // The value is copied before the removal, which ends the life of what the pointer refers
        // to. If b is already a member, it takes over the value of a.
        const int kept = *value;
        group->members.Remove(a);
        group->members.Set(b, kept);
    }
}

ZTools::SmallSet<int, 2> TopoRecon::CoincidentPartners(int vertex) const
{
    const int* index = coincidentSetOf.Find(vertex);
    if (!index)
        return {};
    // The set includes the vertex itself, so callers looking for its partners have to skip it.
    return coincidentSets[*index];
}

void TopoRecon::AddCoincidentSet(int a, const List<int>& others)
{
    ZTools::SmallSet<int, 2> set;
    set.Append(a);
    for (int other : others)
        set.Append(other);
    const int index = coincidentSets.Count();
    coincidentSets.Append(set);
    // A vertex named in a second set now points to that one, while the older set still lists it.
    coincidentSetOf.Set(a, index);
    for (int other : others)
        coincidentSetOf.Set(other, index);
}

// ---- Group splits ----

namespace {

// Moves the members whose flag equals `moved` into a new group, in flag order.
TopoRecon::Group* SplitByFlag(TopoRecon::GroupList& list, TopoRecon::Group* group,
                              const Dict<int, bool>& flags, bool moved)
{
    // The new group is appended even if nothing moves into it; removing an empty one is left to
    // the caller. Members without an entry in flags stay where they are, whichever value is moved.
    TopoRecon::Group* split = list.Append();
    // Walks the flags and not the group, so members can be removed from the group on the way.
    for (const auto entry : flags) {
        if (entry.value != moved)
            continue;
        const int* value = group->members.Find(entry.key);
        if (!value)
            continue;
        split->members.Set(entry.key, *value);
        group->members.Remove(entry.key);
    }
    return split;
}

} // namespace

TopoRecon::Group* TopoRecon::SplitOffUnflagged(GroupList& list, Group* group, const Dict<int, bool>& flags)
{
    return SplitByFlag(list, group, flags, false);
}

TopoRecon::Group* TopoRecon::SplitOffFlagged(GroupList& list, Group* group, const Dict<int, bool>& flags)
{
    return SplitByFlag(list, group, flags, true);
}

TopoRecon::Group* TopoRecon::SplitOffUnreached(GroupList& list, Group* group, const ZTools::IdTable<bool>& flags)
{
    Group* split = list.Append();
    List<int> movedKeys;
    group->members.WalkAhead([&flags](int facet, int) { flags.Prefetch(facet); }, [&](int facet, int) {
        const bool* reached = flags.Find(facet);
        // A facet without an entry counts as unreached and moves, unlike in the two splits above.
        // The keys are gathered first, so the group's table is not changed while it is being
        // walked.
        if (!reached || !*reached)
            movedKeys.Append(facet);
    });
    for (int key : movedKeys) {
        split->members.Set(key, group->members.Get(key));
        group->members.Remove(key);
    }
    return split;
}

// Removes groups that hold the first member of an earlier group. Only that one member is compared,
// so this suits lists in which sharing it marks a duplicate. For four equal groups 1 to 4,
// firstOnly leaves 1 and 3: group 1 removes 2, then 3 removes 4. Without it only group 1 is left.
void TopoRecon::RemoveLaterHolders(GroupList& list, bool firstOnly)
{
    // One table of holders per member instead of a scan of the later groups
    // for every group keeps this linear in the members.
    Dict<int, int> position;
    Dict<int, List<int>> holders;
    int index = 0;
    for (const Group* group = list.head; group; group = group->next) {
        position.Set(group->id, index++);
        for (const auto entry : group->members)
            ListAt(holders, entry.key).Append(group->id);
    }
    for (Group* group = list.head; group; group = group->next) {
        // The last group has no later ones, and an empty group has no first member to look up.
        if (!group->next || group->members.Count() == 0)
            continue;
        const int own = position.Get(group->id);
        for (int id : holders.Get(FirstMember(*group))) {
            Group* later = list.Find(id);
            // The holder lists are not updated on removal, so an id may name a group that is
            // already gone. Earlier groups and the group itself are passed over by position.
            if (!later || position.Get(id) <= own)
                continue;
            list.Remove(later);
            if (firstOnly)
                break;
        }
    }
}

// Splits each group until its members are all held by the same groups. With 1 = {5, 6, 7} and 2 =
// {6, 7}, 5 is held by 1 alone and 6 and 7 by both, so 5 parts from them. The holder lists stay as
// taken at the start; split groups are visited later against the same lists. The reference member
// stays behind each time, so the splits shrink and the loop ends.
void TopoRecon::SplitBySameHolders(GroupList& list)
{
    Dict<int, List<int>> holders;
    for (const Group* group = list.head; group; group = group->next) {
        for (const auto entry : group->members)
            ListAt(holders, entry.key).Append(group->id);
    }
    for (Group* group = list.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const List<int>& reference = holders.Get(FirstMember(*group));
        Dict<int, bool> flags;
        for (const auto entry : group->members) {
            const List<int>& own = holders.Get(entry.key);
            // The lists can be compared entry by entry without sorting, since each was filled in
            // list order with one entry per group.
            flags.Set(entry.key, std::equal(own.begin(), own.end(), reference.begin(), reference.end()));
        }
        Group* split = SplitOffUnflagged(list, group, flags);
        if (split->members.Count() == 0)
            list.Remove(split);
    }
}

// ---- Trace ----

void TopoRecon::TraceFacet(const char* name)
{
    // A negative id switches the trace off.
    if (traceFacet < 0)
        return;
    std::ostream& out = MesherStream(DumpStream);
    for (const Group* group = faceGroupList.head; group; group = group->next) {
        if (group->members.Contains(traceFacet))
            out << name << "\n   " << traceFacet << " in " << group->id << " size " << group->members.Count()
                << "\n";
    }
}

void TopoRecon::TraceEdge(const char* name)
{
    if (traceEdge < 0)
        return;
    std::ostream& out = MesherStream(DumpStream);
    bool found = false;
    for (const Group* group = edgeGroupList.head; group; group = group->next) {
        if (!group->members.Contains(traceEdge))
            continue;
        found = true;
        out << name << "\n   " << traceEdge << " in " << group->id << " size " << group->members.Count() << "\n";
    }
    // Reports an edge that is in no group, which shows the pass at which it dropped out.
    if (!found)
        out << name << "\nNot Found:\n";
}

// ---- Driver ----

void TopoRecon::RunEdgePasses()
{
    // RunPasses may call this twice, the second time with an emptied edge group list.
    CreateInitialEdgeGroups();
    FindSameAdjacentEdgeGroups();
    FindRetainedEdges();
    FindContiguousEdgeGroups();
    RemoveDuplicateEdgeGroups();
    FindSmoothEdgeGroups();
}

void TopoRecon::RunPasses(bool recordCreases)
{
    // The passes consume the groups they split; a second run would start from
    // their results instead of the facets' input and is not meaningful.
    if (passesRun)
        return;
    // Set before the passes begin, so a run broken off by an exception is not started again on
    // half-split groups.
    passesRun = true;
    params.recordCreases = recordCreases;

    FindSameAdjacentFaceGroups();
    FindRetainedFaceGroups();
    BuildEdgeFacetTable();
    FindContiguousFaceGroups();
    RemoveDuplicateFaceGroups();
    FindSmoothFaceGroups();
    // The planar pass regroups the facets, so the smooth and the contiguity pass follow it once
    // more.
    if (params.planarPass) {
        FindPlanarFaceGroups();
        FindSmoothFaceGroups();
        FindContiguousFaceGroups();
    }
    if (facetMates.Count() > 0) {
        FindMatedFaceGroups();
        FindContiguousFaceGroups();
    } else {
        // Without mates the groups are as the smooth pass (or, with the planar
        // pass, a contiguity pass) left them: each is connected across the
        // sides its facets share, since a smooth flood crosses only such sides
        // and groups it skips came connected from the first contiguity pass.
        // The contiguity pass would only take its empty splits' ids.
        TakeContiguityIds();
    }
    // The reversals are emptied just before the groups are oriented, so none from earlier are left
    // over.
    reversedFacets.Clear();
    OrientFaceGroups();
    BuildRegionTable();

    RunEdgePasses();
    CreateEndVertexGroups();
    CollectEndPairs();
    FindUnresolvedRetainedSides();
    FindSameAdjacentEndGroups();
    RemoveDuplicateEndGroups();

    if (SpreadCornerFlags()) {
        // Crack faces must be cut at the same places: the partners of chain
        // ends now carry flags, so the chains are found once more.
        edgeGroupList.Clear();
        // Both lists must be empty before the second round, or its groups would join those of the
        // first. CollectEndPairs and FindUnresolvedRetainedSides are not repeated.
        endGroupList.Clear();
        RunEdgePasses();
        CreateEndVertexGroups();
        FindSameAdjacentEndGroups();
        RemoveDuplicateEndGroups();
    }

    // These two come last, when the face groups have taken their final form.
    FindFaceGroupMates();
    MapFacetsToFaceGroups();
}

} // namespace Msh3D
