// Planar face groups and the predicates on retained FE facets.
#include "mesher/solid/TopoRecon.h"

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace Msh3D {

// Only f0 is looked up by group; f1 is then searched for in that group's facet list. A facet
// outside the retained groups yields false.
bool TopoRecon::SameRetainedGroup(int f0, int f1) const
{
    const int* group = retainedGroupOfFacet.Find(f0);
    if (!group)
        return false;
    const RetainedFacets* retained = retainedGroups.Find(*group);
    if (!retained)
        return false;
    for (int facet : retained->facets) {
        if (facet == f1)
            return true;
    }
    return false;
}

// Reads the lists that LinkRetainedSideFacets writes, so that has to run first. Only f0's list is
// searched.
bool TopoRecon::SideLinked(int f0, int f1) const
{
    const List<int>* links = sideLinks.Find(f0);
    if (!links)
        return false;
    for (int facet : *links) {
        if (facet == f1)
            return true;
    }
    return false;
}

bool TopoRecon::TouchesRetained(int vertex) const
{
    const List<int>* facets = vertexFacets.Find(vertex);
    if (!facets)
        return false;
    for (int facet : *facets) {
        if (retainedGroupOfFacet.Contains(facet))
            return true;
    }
    return false;
}

// True when the vertex lies on a retained facet without being one of its group's corners. The
// first facet around the vertex that has a retained group decides, and later ones are not asked.
bool TopoRecon::IsInnerRetainedVertex(int vertex) const
{
    const List<int>* facets = vertexFacets.Find(vertex);
    if (!facets)
        return false;
    for (int facet : *facets) {
        const int* group = retainedGroupOfFacet.Find(facet);
        const RetainedFacets* retained = group ? retainedGroups.Find(*group) : nullptr;
        if (!retained)
            continue;
        for (int corner : retained->corners) {
            if (corner == vertex)
                return false;
        }
        return true;
    }
    return false;
}

// Cancels the inner sides of each retained group to get its outline, then walks that outline from
// corner to corner. The facets outside the retained groups that touch a walk's intermediate
// vertices are linked to one another, so the planar pass joins them without an angle test.
void TopoRecon::LinkRetainedSideFacets()
{
    if (edgeFacets.Count() == 0)
        BuildEdgeFacetTable();
    for (const auto entry : retainedGroups) {
        const RetainedFacets& retained = entry.value;
        if (retained.facets.Count() <= 2)
            continue;
        // Inner sides appear twice and cancel: what stays is the outline.
        Dict<int, UPair<int>> outline;
        for (int facet : retained.facets) {
            const List<int>* loop = facetLoops.Find(facet);
            if (!loop)
                continue;
            const int n = loop->Count();
            for (int i = 0; i < n; ++i) {
                const int from = (*loop)[i];
                const int to = (*loop)[(i + 1) % n];
                const int edge = FacetEdgeId(from, to);
                if (outline.Contains(edge))
                    outline.Remove(edge);
                else
                    outline.Set(edge, UPair<int>{from, to});
            }
        }
        // Where several outline sides start at one vertex, only the first met is kept.
        Dict<int, int> sideFrom;  // start vertex to outline side
        for (const auto side : outline) {
            if (!sideFrom.Contains(side.value.first))
                sideFrom.Set(side.value.first, side.key);
        }

        const List<int>& corners = retained.corners;
        const int cornerCount = corners.Count();
        for (int k = 0; k < cornerCount; ++k) {
            const int target = corners[(k + 1) % cornerCount];
            List<int> vertices;
            vertices.Append(corners[k]);
            // The outline is finite: a walk longer than it has lost its way.
            for (int steps = 0, limit = outline.Count(); steps <= limit; ++steps) {
                const int* found = sideFrom.Find(vertices[-1]);
                if (!found)
                    break;
                const int side = *found;
                const int end = outline.Get(side).second;
                // Each side is used up as it is walked, so neither this walk nor a later corner's
                // can take it again.
                sideFrom.Remove(vertices[-1]);
                outline.Remove(side);
                vertices.Append(end);
                if (end == target)
                    break;
            }
            // Two vertices mean that the corners are direct neighbours, and one that no side was
            // found: either way nothing lies between.
            if (vertices.Count() <= 2)
                continue;
            List<int> collected;
            // Both ends of the walk are left out, so facets that touch only a corner are not
            // collected.
            for (int i = 1; i + 1 < vertices.Count(); ++i) {
                const List<int>* facets = vertexFacets.Find(vertices[i]);
                if (!facets)
                    continue;
                for (int facet : *facets) {
                    if (!retainedGroupOfFacet.Contains(facet))
                        collected.AppendUnique(facet);
                }
            }
            for (int facet : collected) {
                List<int> others;
                for (int other : collected) {
                    if (other != facet)
                        others.Append(other);
                }
                sideLinks.Set(facet, others);
            }
        }
    }
}

void TopoRecon::FindPlanarFaceGroups()
{
    LinkRetainedSideFacets();
    // Splitting appends new groups to the same list. Stopping at the tail as it was beforehand
    // keeps those from being split again.
    Group* last = faceGroupList.tail;
    Group* group = faceGroupList.head;
    while (group) {
        Group* next = group == last ? nullptr : group->next;
        if (group->members.Count() > 0)
            SplitOffPlanarClusters(group);
        group = next;
    }
    TraceFacet("FindPlanarFaceGroups");
}

// Joins facets across sides into clusters, drops the clusters that do not qualify and moves the
// rest to groups of their own. Facets in no surviving cluster stay in the group.
void TopoRecon::SplitOffPlanarClusters(Group* group)
{
    const Dict<int, List<int>> sideFacets = GroupSideFacets(*group);
    Dict<int, bool> flags;
    for (const auto entry : group->members)
        flags.Set(entry.key, false);

    Dict<int, UPair<int>> joined;
    for (const auto entry : sideFacets) {
        // A boundary side has one facet and a branching side more than two; neither joins
        // anything.
        if (entry.value.Count() != 2)
            continue;
        const int f0 = entry.value[0];
        const int f1 = entry.value[1];
        const UPair<int> ends = facetEdgeEnds.Get(entry.key);
        bool join = SameRetainedGroup(f0, f1) || SideLinked(f0, f1) || TouchesRetained(ends.first)
                    || TouchesRetained(ends.second);
        if (!join) {
            const int o = ends.first;
            const int m = ends.second;
            // The ends are passed in the order in which the facet's own loop runs along the side,
            // so each normal follows its facet's orientation.
            const ZTools::Trivex n0 = LoopHasStep(f0, o, m) ? FacetNormal(o, m, f0) : FacetNormal(m, o, f0);
            const ZTools::Trivex n1 = LoopHasStep(f1, o, m) ? FacetNormal(o, m, f1) : FacetNormal(m, o, f1);
            // With unit normals and a planarAngle of 170, planarCos is cos(10°), about 0.985:
            // normals 5 degrees apart (0.996) join, normals 15 degrees apart (0.966) do not.
            join = n0.Dot(n1) > params.planarCos;
        }
        if (join)
            joined.Set(entry.key, UPair<int>{f0, f1});
    }

    // Clusters of joined facets; a facet is in at most one cluster.
    Dict<int, Dict<int, int>> clusters;
    Dict<int, int> clusterOf;
    int nextCluster = 0;
    for (const auto entry : joined) {
        const int f0 = entry.value.first;
        const int f1 = entry.value.second;
        const int* c0 = clusterOf.Find(f0);
        const int* c1 = clusterOf.Find(f1);
        if (c0 && c1) {
            if (*c0 == *c1)
                continue;
            // Both ids are copied before the loop, which rewrites f1's entry in clusterOf. If
            // sides A-B and C-D made clusters 0 and 1, side B-C moves C and D into 0 and removes
            // 1.
            const int into = *c0;
            const int from = *c1;
            Dict<int, int>& target = clusters.Get(into);
            for (const auto facet : clusters.Get(from)) {
                target.Set(facet.key, facet.value);
                clusterOf.Set(facet.key, into);
            }
            clusters.Remove(from);
        } else if (c0) {
            clusters.Get(*c0).Set(f1, 1);
            clusterOf.Set(f1, *c0);
            flags.Set(f1, true);
        } else if (c1) {
            clusters.Get(*c1).Set(f0, 1);
            clusterOf.Set(f0, *c1);
            flags.Set(f0, true);
        } else {
            const int id = nextCluster++;
            Dict<int, int> cluster;
            cluster.Set(f0, 1);
            cluster.Set(f1, 1);
            clusters.Set(id, std::move(cluster));
            clusterOf.Set(f0, id);
            clusterOf.Set(f1, id);
            flags.Set(f0, true);
            flags.Set(f1, true);
        }
    }
    if (clusters.Count() == 0)
        return;

    // Ids are gathered first so that clusters is not changed while it is being walked.
    List<int> dropped;
    for (const auto entry : clusters) {
        bool mated = false;
        for (const auto facet : entry.value)
            mated = mated || facetMates.Contains(facet.key);
        // One mated facet drops its whole cluster. With a minimum of 3, a pair is dropped and a
        // cluster of three stays.
        if (entry.value.Count() < params.planarMinFacets || mated)
            dropped.Append(entry.key);
    }
    for (int id : dropped) {
        // Clearing the flags keeps the dropped facets in the group and makes allClustered false
        // below.
        for (const auto facet : clusters.Get(id))
            flags.Set(facet.key, false);
        clusters.Remove(id);
    }
    if (clusters.Count() == 0)
        return;

    bool allClustered = true;
    for (const auto entry : flags)
        allClustered = allClustered && entry.value;
    bool first = true;
    for (const auto entry : clusters) {
        // Moving every cluster out would leave the group empty. With six members in clusters of
        // three, one stays and one new group is made; with a seventh, unclustered member, both
        // move out and the group keeps only the seventh.
        if (allClustered && first) {
            // The whole group is flat: it keeps its first cluster.
            first = false;
            continue;
        }
        Group* planar = faceGroupList.Append();
        for (const auto facet : entry.value) {
            // The member's value is copied before the facet is removed from the old group, here or
            // in the sweep below.
            planar->members.Set(facet.key, group->members.Get(facet.key));
            if (allClustered)
                group->members.Remove(facet.key);
        }
    }
    if (!allClustered) {
        for (const auto entry : flags) {
            if (entry.value)
                group->members.Remove(entry.key);
        }
    }
}

} // namespace Msh3D
