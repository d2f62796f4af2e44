// Edge-group passes: chains of facet sides along face-group boundaries,
// creases and flagged sides, cut at junctions, corners and sharp turns.
#include "mesher/solid/TopoRecon.h"

#include <algorithm>

using ZTools::Dict;
using ZTools::List;
using ZTools::Set;
using ZTools::Trivex;
using ZTools::UPair;

namespace Msh3D {

// A side bounds a face group when exactly one of the group's facets uses it. The first loop
// gathers such sides over all face groups, and the second gives each face group one edge group
// with its chosen sides. With triangles (1,2,3) and (1,3,4) in one group, side 1-3 is counted
// twice and stays out, while the four outer sides are counted once and go in.
void TopoRecon::CreateInitialEdgeGroups()
{
    edgeGroupList.Clear();

    Set<int> boundary;
    for (const Group* group = faceGroupList.head; group; group = group->next) {
        // The boundary is only asked, never walked: the counts are asked by side id and
        // the sides taken in the order first met.
        ZTools::IdTable<int> sideCount;
        sideCount.Expect(2 * group->members.Count());
        List<int> met;
        group->members.WalkAhead([this](int facet, int) { facetSides.Prefetch(facet); }, [&](int facet, int) {
            const List<int>& sides = FacetSides(facet);
            for (int i = 0; i < sides.Count(); ++i) {
                const int edge = sides[i];
                // Each facet counts once per side.
                if (std::find(sides.begin(), sides.begin() + i, edge) != sides.begin() + i)
                    continue;
                // The count is a reference into the table, so the increment is stored; the old
                // value 0 marks the first meeting and keeps each side in `met` once.
                int& count = sideCount.FindOrAdd(edge);
                if (count++ == 0)
                    met.Append(edge);
            }
        });
        for (const int edge : met) {
            if (sideCount.Get(edge) == 1)
                boundary.Add(edge);
        }
    }
    // Crease sides lie inside a face group and are counted twice there, so the count above cannot
    // find them.
    for (const auto entry : creaseEdges)
        boundary.Add(entry.key);

    for (const Group* group = faceGroupList.head; group; group = group->next) {
        // Appended even when no side qualifies, so edge groups stand in the same order as the face
        // groups they come from.
        Group* edges = edgeGroupList.Append();
        const auto ahead = [this](int facet, int) {
            facetLoops.Prefetch(facet);
            facetSides.Prefetch(facet);
        };
        group->members.WalkAhead(ahead, [&](int facet, int) {
            const List<int>& loop = facetLoops.Get(facet);
            const List<int>& sides = FacetSides(facet);
            const int n = loop.Count();
            for (int i = 0; i < n; ++i) {
                const int a = loop[i];
                const int b = loop[(i + 1) % n];
                const int edge = sides[i];
                // `boundary` is shared by all groups: if two facets of one group and one facet of
                // another meet at a side, the second group makes it a boundary and the first group
                // takes it too. Both ends must carry the same bit, so a vertex with only 2 and one
                // with only 4 do not select their side.
                if (boundary.Contains(edge) || forcedEdges.Contains(edge) || BothFlagged(a, b, 2)
                    || BothFlagged(a, b, 4))
                    edges->members.Set(edge, 1);
            }
        });
    }
    TraceEdge("CreateInitialEdgeGroups");
}

// A side between two face groups sits in both of their edge groups. Take group 1 as {a, b, c} with
// a first and group 2 as {b, c}: b and c have different holders than a, so they leave group 1
// together. The piece split off then equals group 2, and RemoveDuplicateEdgeGroups is what drops
// such a repeat.
void TopoRecon::FindSameAdjacentEdgeGroups()
{
    SplitBySameHolders(edgeGroupList);
    TraceEdge("FindSameAdjacentEdgeGroups");
}

// Only a chain of a single side can be retained, and both of its ends need an entry in
// vertexFlags, whichever bits it holds. The mark is only set here, never taken back.
void TopoRecon::FindRetainedEdges()
{
    for (Group* group = edgeGroupList.head; group; group = group->next) {
        if (group->members.Count() != 1)
            continue;
        const UPair<int> ends = facetEdgeEnds.Get(FirstMember(*group));
        if (vertexFlags.Contains(ends.first) && vertexFlags.Contains(ends.second))
            group->retained = true;
    }
    TraceEdge("FindRetainedEdges");
}

// The length of a vertex's list tells how the chain runs there: 1 is an end, 2 a passage, more a
// branch. AppendUnique keeps a side whose two ends are the same vertex from being listed twice.
Dict<int, List<int>> TopoRecon::MembersAtVertex(const Group& group) const
{
    Dict<int, List<int>> atVertex;
    for (const auto entry : group.members) {
        const UPair<int> ends = facetEdgeEnds.Get(entry.key);
        ListAt(atVertex, ends.first).AppendUnique(entry.key);
        ListAt(atVertex, ends.second).AppendUnique(entry.key);
    }
    return atVertex;
}

// Makes one split at most: the piece with the first member stays, and everything else goes into
// one new group, even if that is several pieces. From {1,2}, {3} and {4}, the first call leaves
// {1,2} and splits off {3,4}. The callers walk the list to its tail, so they meet the new group
// later and split it again. `atVertex` must be built from this same group, as every side it names
// is looked up in `flags`.
template <class Passable>
void TopoRecon::SplitEdgeChain(Group* group, const Dict<int, List<int>>& atVertex, Passable passable)
{
    Dict<int, bool> flags;
    for (const auto entry : group->members)
        flags.Set(entry.key, false);
    List<int> work;
    work.Append(FirstMember(*group));
    // Walked by index because `work` grows inside the loop. A side can be queued from both of its
    // ends; the `reached` test drops the repeats and ends the walk on closed chains.
    for (int next = 0; next < work.Count(); ++next) {
        const int edge = work[next];
        bool& reached = flags.Get(edge);
        if (reached)
            continue;
        reached = true;
        const UPair<int> ends = facetEdgeEnds.Get(edge);
        for (int vertex : {ends.first, ends.second}) {
            if (!passable(vertex))
                continue;
            for (int other : atVertex.Get(vertex)) {
                if (other != edge)
                    work.Append(other);
            }
        }
    }
    Group* split = SplitOffUnflagged(edgeGroupList, group, flags);
    // An empty split must go, or the caller's walk would meet it as a further group.
    if (split->members.Count() == 0)
        edgeGroupList.Remove(split);
}

// Cuts chains at junctions. Valence counts the sides of all edge groups at a vertex, not just this
// group's: where three chains meet, a group with two sides there still stops, because the valence
// is 3.
void TopoRecon::FindContiguousEdgeGroups()
{
    Dict<int, int> valence;
    Set<int> counted;
    for (const Group* group = edgeGroupList.head; group; group = group->next) {
        for (const auto entry : group->members) {
            // A side held by several groups counts once; otherwise a plain passage between two
            // shared sides would get valence 4 and cut the chain.
            if (!counted.Add(entry.key))
                continue;
            const UPair<int> ends = facetEdgeEnds.Get(entry.key);
            for (int vertex : {ends.first, ends.second}) {
                int* count = valence.Find(vertex);
                if (count)
                    ++*count;
                else
                    valence.Set(vertex, 1);
            }
        }
    }
    for (Group* group = edgeGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const Dict<int, List<int>> atVertex = MembersAtVertex(*group);
        // Splits only move sides between groups, so the valences counted beforehand stay right for
        // the groups appended during this walk.
        SplitEdgeChain(group, atVertex, [&valence](int vertex) { return valence.Get(vertex) == 2; });
    }
    TraceEdge("FindContiguousEdgeGroups");
}

void TopoRecon::RemoveDuplicateEdgeGroups()
{
    RemoveLaterHolders(edgeGroupList, false);
    TraceEdge("RemoveDuplicateEdgeGroups");
}

void TopoRecon::FindSmoothEdgeGroups()
{
    // Corners of all retained groups are gathered before any flag is dropped, since a vertex
    // inside one side of a retained facet may be the corner of another, and must then keep its
    // flags.
    Set<int> corners;
    for (const auto entry : retainedGroups) {
        for (int corner : entry.value.corners)
            corners.Add(corner);
    }
    // Inner vertices of retained FE facets may be passed by a chain.
    for (const auto entry : retainedGroups) {
        for (int facet : entry.value.facets) {
            const List<int>* loop = facetLoops.Find(facet);
            if (!loop)
                continue;
            for (int vertex : *loop) {
                // Drops the whole entry with all its bits, because the tests below only ask
                // whether an entry exists.
                if (!corners.Contains(vertex))
                    vertexFlags.Remove(vertex);
            }
        }
    }

    for (Group* group = edgeGroupList.head; group; group = group->next) {
        if (group->members.Count() == 0)
            continue;
        const Dict<int, List<int>> atVertex = MembersAtVertex(*group);
        Set<int> smoothVertex;
        for (const auto entry : atVertex) {
            const int vertex = entry.key;
            if (entry.value.Count() != 2 || vertexFlags.Contains(vertex))
                continue;
            // Such a vertex is passed without looking at the angle, so a retained side stays one
            // chain even where it bends.
            if (IsInnerRetainedVertex(vertex)) {
                smoothVertex.Add(vertex);
                continue;
            }
            const int e0 = entry.value[0];
            const int e1 = entry.value[1];
            const UPair<int> ends0 = facetEdgeEnds.Get(e0);
            const UPair<int> ends1 = facetEdgeEnds.Get(e1);
            const int u = ends0.first == vertex ? ends0.second : ends0.first;
            const int w = ends1.first == vertex ? ends1.second : ends1.first;
            // Both directions are taken at the far ends and point toward the shared vertex, so on
            // a straight chain they are opposite and the negated dot product is 1.
            const Trivex t0 = EdgeDirectionAt(e0, u);
            const Trivex t1 = EdgeDirectionAt(e1, w);
            // Between two flagged far ends a chain is short and may bend more.
            const bool farFlagged = vertexFlags.Contains(u) && vertexFlags.Contains(w);
            // With featureCos 0.8 the limit is 0.7928, or 0.72 between flagged far ends. A turn of
            // 40 degrees has cosine 0.766, so the chain passes it only in the second case.
            const double limit = params.featureCos * (farFlagged ? 0.9 : 0.991);
            if (-t0.Dot(t1) > limit)
                smoothVertex.Add(vertex);
        }
        SplitEdgeChain(group, atVertex, [&smoothVertex](int vertex) { return smoothVertex.Contains(vertex); });
    }
    TraceEdge("FindSmoothEdgeGroups");
}

// Asks each facet along the side for its direction and keeps the answer with the most spans, the
// first one on a tie. It reads edgeFacets, so BuildEdgeFacetTable has to run before it; a side
// without an entry there gives a default vector.
Trivex TopoRecon::EdgeDirectionAt(int e, int at)
{
    const UPair<int> ends = facetEdgeEnds.Get(e);
    const int a = ends.first;
    const int b = ends.second;
    Trivex kept;
    int keptSpans = 0;
    bool any = false;
    const List<int>* facets = edgeFacets.Find(e);
    if (!facets)
        return kept;
    for (int facet : *facets) {
        const List<int>& loop = facetLoops.Get(facet);
        const int n = loop.Count();
        for (int i = 0; i < n; ++i) {
            if (loop[i] != a)
                continue;
            // Facets may run the side either way, and the question must follow the loop. With ends
            // (3,8) and loop 8, 3, 5, vertex 3 is followed by 5, so the side is asked as 8 -> 3
            // and `at` is its start when it is 8.
            const ZTools::Pair<Trivex, int> answer = loop[(i + 1) % n] == b ? EdgeEndDirection(a, b, at == a, facet)
                                                                            : EdgeEndDirection(b, a, at == b, facet);
            // A curved side knows the direction better than a straight one.
            if (!any || answer.second > keptSpans) {
                kept = answer.first;
                keptSpans = answer.second;
                any = true;
            }
        }
    }
    return kept.Normalized();
}

} // namespace Msh3D
