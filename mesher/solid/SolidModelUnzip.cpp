/*
 * Takes a solid model apart along edges and at vertices by giving groups of faces their own
 * copies. UnzipFaceEdges picks the sides of one face to cut and hands each to UnzipEdgeRuns, which
 * spreads the edge's face uses over new edges. UnzipVertex then has something to find: it joins
 * faces that still share an edge at the vertex into fans and gives the fans beyond the kept one
 * new vertices, so edges have to be cut first. A use is a face id whose sign matches the sign of
 * the edge in that face's loop. Loops, use chains, the min-vertex face index and edgeIdByVertices
 * must change together.
 */
#include "mesher/solid/SolidModel.h"

#include "base/ExceptBase.h"
#include "base/IdRoom.h"
#include "mesher/solid/IdClassTable.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Pair;
using ZTools::UPair;

namespace {

bool UnzipListHolds(const List<int>& list, int value)
{
    for (int x : list) {
        if (x == value)
            return true;
    }
    return false;
}

// The index of the first group holding the signed use, or -1.
int UnzipGroupOf(const List<List<int>>& groups, int use)
{
    // The sign counts in this search, so a face that runs along the edge in both directions can
    // have its two uses in different groups.
    for (int g = 0; g < groups.Count(); ++g) {
        if (UnzipListHolds(groups[g], use))
            return g;
    }
    return -1;
}

} // namespace

void SolidModel::UnzipFaceEdges(int pairedFace, int face, List<int>& cutCorners, List<int>& otherCorners,
                                List<UPair<int>>& keptSides)
{
    // Both face ids may come in signed; only their absolute values are used here.
    const int a = std::abs(pairedFace);
    const int b = std::abs(face);
    const FaceData* data = faces.Find(b);
    if (!data)
        throw TopoFaceError();
    // Only keptSides is emptied. The two corner lists are appended to, so a caller can gather the
    // corners of several faces in them.
    keptSides.Clear();
    // A copy on purpose: UnzipEdgeRuns rewrites edgeLoop entries, while the last loop below still
    // needs the edge ids as they were on entry.
    const List<int> loop = data->edgeLoop;
    const int n = loop.Count();

    List<int> starts(n);
    List<int> ends(n);
    List<bool> cut(n);
    List<bool> done(n);
    for (int i = 0; i < n; ++i) {
        int start = 0;
        int end = 0;
        const EdgeData& edge = EdgeEnds(loop[i], start, end);
        starts.Append(start);
        ends.Append(end);
        // The lookup goes by vertex pair, not by edge id, because the loop may already hold an
        // unzipped copy while another edge of the pair is the registered one.
        const int* registered = edgeIdByVertices.Find(EdgeKey::Of(start, end));
        const EdgeData* registeredEdge = registered ? edges.Find(*registered) : nullptr;
        // UnzipEdgeRuns sets parentEdge on each edge it has handled, so a nonzero value means this
        // side was dealt with earlier, for instance from a neighbouring face.
        done.Append(registeredEdge && registeredEdge->parentEdge != 0);
        bool borders = false;
        // A side is to be cut when a face other than the two given ones lies on it and has empty
        // space on one of its sides. The search ends at the first such face.
        for (const FaceRef* use = edge.faceRefs; use && !done[i] && !borders; use = use->next) {
            const int other = std::abs(use->face);
            if (other == a || other == b)
                continue;
            const FaceData& otherData = faces.Get(other);
            borders = otherData.region0 == NoRegion || otherData.region1 == NoRegion;
        }
        cut.Append(borders);
    }

    for (int i = 0; i < n; ++i) {
        // Corner i lies between side i - 1 and side i. With n = 4, corner 0 has before = (0 + 3) %
        // 4 = 3, the closing side. The corner counts as cut only if both its sides are cut, now or
        // earlier; one open side still holds it together.
        const int before = (i + n - 1) % n;
        const bool flagged = (cut[before] || done[before]) && (cut[i] || done[i]);
        (flagged ? cutCorners : otherCorners).Append(starts[i]);
    }
    for (int i = 0; i < n; ++i) {
        if (!cut[i] && !done[i])
            keptSides.Append({starts[i], ends[i]});
    }
    // Cutting waits until the sides and corners are classified, since it changes the use chains
    // and parentEdge values that the classification reads.
    for (int i = 0; i < n; ++i) {
        if (cut[i])
            UnzipEdgeRuns(b, loop[i]);
    }
}

// Splits the edge of the face's loop entry into one edge per run of faces
// around it, the runs separated by empty space; the last run keeps the edge.
void SolidModel::UnzipEdgeRuns(int face, int signedEdge)
{
    const int h = std::abs(signedEdge);
    EdgeData* edge = edges.Find(h);
    if (!edge)
        return;
    int u = 0;
    int useCount = 0;
    // Takes the first use by this face, with its sign, as the start of the walk; useCount later
    // bounds the walk to one turn around the edge.
    for (const FaceRef* use = edge->faceRefs; use; use = use->next) {
        if (u == 0 && std::abs(use->face) == face)
            u = use->face;
        ++useCount;
    }
    if (u == 0)
        return;

    // The side of a use that faces the next use of the walk.
    const auto emptyTowardsWalk = [&](int use) {
        // Region0 and region1 swap their roles for a face that runs along the edge in the opposite
        // sense to u, so the comparison of signs picks the side that lies ahead in the walk.
        const FaceData& data = faces.Get(std::abs(use));
        return ((use > 0) == (u > 0) ? data.region1 : data.region0) == -1;
    };
    List<List<int>> groups;
    groups.Append(List<int>{u});
    bool startGroup = emptyTowardsWalk(u);
    int current = u;
    // The neighbour query gets the edge with the sign of the current use, and the sign of u alone
    // chooses between previous and following, so the walk does not change its turning sense. It
    // ends on coming back to u or when there is no neighbour.
    for (int step = 0; step < useCount; ++step) {
        int previous = 0;
        int following = 0;
        FaceNeighboursAtEdge(current, current > 0 ? h : -h, previous, following, false);
        const int met = u > 0 ? previous : following;
        if (met == u || met == 0)
            break;
        if (startGroup)
            groups.Append(List<int>());
        // Index -1 is the last group, either the one just opened or the run still being followed.
        groups[-1].Append(met);
        startGroup = emptyTowardsWalk(met);
        current = met;
    }
    // Runs are maximal: filled space between the last use met and the flank
    // face's use makes the last run and the first one.
    if (!startGroup && groups.Count() > 1) {
        groups[0].AppendAll(groups[-1]);
        groups.RemoveLast();
    }

    // The last run stays on the original edge, so with k runs k - 1 copies are made. A single run
    // makes none, yet the edge is still marked as handled below.
    const int last = groups.Count() - 1;
    // A face with two uses in the moved runs is listed once, so that it leaves the index and
    // returns to it once. It is taken out before its loop entries change.
    List<int> moved;
    for (int g = 0; g < last; ++g) {
        for (int use : groups[g])
            moved.AppendUnique(std::abs(use));
    }
    for (int f : moved)
        UnindexFace(f, MinVertexOfLoop(FaceVertices(f)).first);

    List<FaceRef*> chains(groups.Count());
    for (int g = 0; g < groups.Count(); ++g)
        chains.Append(nullptr);
    // Relinks the existing nodes instead of creating new ones; the successor is read first because
    // next is overwritten. Uses the walk did not meet go to the last chain and so stay on the
    // original edge. Each chain comes out reversed, and the edges are marked as not ordered.
    for (FaceRef* node = edge->faceRefs; node;) {
        FaceRef* after = node->next;
        const int g = UnzipGroupOf(groups, node->face);
        const int to = g < 0 ? last : g;
        node->next = chains[to];
        chains[to] = node;
        node = after;
    }

    const int vertex0 = edge->vertex0;
    const int vertex1 = edge->vertex1;
    List<int> made;
    for (int g = 0; g < last; ++g) {
        EdgeData copy;
        copy.vertex0 = vertex0;
        copy.vertex1 = vertex1;
        copy.faceRefs = chains[g];
        copy.parentEdge = h;
        copy.ordered = false;
        const int id = ++lastEdgeId;
        edges.Set(id, copy);
        made.Append(id);
    }
    // Looked up again after the insertions above, rather than trusting the pointer taken before
    // them.
    edge = &edges.Get(h);
    edge->faceRefs = chains[last];
    edge->ordered = false;
    edge->parentEdge = h;
    // Two or more copies mean at least three runs around the edge; only then are the original and
    // its copies recorded.
    if (made.Count() >= 2) {
        unzippedEdges.Add(signedEdge);
        for (int id : made)
            unzippedEdges.Add(id);
    }

    for (int g = 0; g < last; ++g) {
        for (int use : groups[g]) {
            List<int>& loop = faces.Get(std::abs(use)).edgeLoop;
            for (int& entry : loop) {
                if (std::abs(entry) != h || (use != face && (entry > 0) != (use > 0)))
                    continue;
                // The entry keeps its direction: with h = 7 and a copy 12, an entry of -7 becomes
                // -12.
                entry = entry > 0 ? made[g] : -made[g];
                break;
            }
        }
    }
    for (int f : moved)
        IndexFaceByMinVertex(f);
}

void SolidModel::UnzipVertex(List<int>& newVertices, int vertex, int givenId, int keepFace, int* vertexCounter)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const int v = vertex;
    const List<int>* listed = vertexFaces.Find(v);
    if (!listed)
        return;
    // Copied because the entry of this vertex is overwritten further down while the list's
    // contents still matter.
    const List<int> around = *listed;
    IdClassTable fans;
    List<int> edgesAtVertex;
    for (int f : around) {
        const FaceData* face = faces.Find(f);
        if (!face)
            continue;
        const List<int>& loop = face->edgeLoop;
        const int n = loop.Count();
        for (int k = 0; k < n; ++k) {
            int start = 0;
            int end = 0;
            EdgeEnds(loop[k], start, end);
            if (start != v)
                continue;
            // The two sides that meet at the vertex: the one arriving at it and the one leaving
            // it. Only the first corner of the loop at this vertex is looked at.
            for (int e : {loop[(k + n - 1) % n], loop[k]}) {
                const int id = std::abs(e);
                if (UnzipListHolds(edgesAtVertex, id))
                    continue;
                edgesAtVertex.Append(id);
                const List<int> uses = EdgeFaces(id);
                // Joins every face on the edge to the first one. A lone face is joined with
                // itself, which still enters it as a fan of its own.
                for (int use : uses)
                    fans.Join(std::abs(uses[0]), std::abs(use));
            }
            break;
        }
    }
    if (fans.members.Count() == 0)
        return;

    // Without a usable keepFace the first fan keeps the old vertex. The caller's choice counts
    // only together with a givenId and when keepFace belongs to a fan.
    int kept = (*fans.members.begin()).key;
    if (givenId >= 0 && keepFace >= 0 && fans.ClassOf(keepFace) >= 0)
        kept = fans.ClassOf(keepFace);
    const auto fanFaces = [&](int fan) {
        List<int> list;
        for (const auto entry : fans.members.Get(fan))
            list.Append(entry.key);
        return list;
    };
    vertexFaces.Set(v, fanFaces(kept));

    bool first = true;
    for (const auto fan : fans.members) {
        if (fan.key == kept)
            continue;
        int id = 0;
        // Only the first new vertex can take givenId, and 0 is a valid one. With three fans,
        // givenId 50 and a counter at 80, the new vertices are 50 and 81.
        if (first && givenId >= 0) {
            id = givenId;
        } else {
            if (!vertexCounter)
                throw ZTools::ArgumentError("splitting a vertex needs a vertex counter");
            ZTools::RequireIdRoom(*vertexCounter, 1, "node");
            id = ++*vertexCounter;
        }
        first = false;
        newVertices.Append(id);
        const List<int> fanList = fanFaces(fan.key);
        vertexFaces.Set(id, fanList);
        // The faces leave the index while their loops still show the old vertex. For a triangle 3,
        // 7, 9 whose vertex 3 becomes 81 the smallest vertex changes from 3 to 7, and the old
        // entry could no longer be found by it.
        for (int f : fanList)
            UnindexFace(f, MinVertexOfLoop(FaceVertices(f)).first);

        for (int e : edgesAtVertex) {
            EdgeData& edge = edges.Get(e);
            // One face is enough to place the edge, since all faces on an edge were joined into
            // the same fan.
            if (!edge.faceRefs || fans.ClassOf(std::abs(edge.faceRefs->face)) != fan.key)
                continue;
            const EdgeKey old = EdgeKey::Of(edge.vertex0, edge.vertex1);
            // Unzipped copies share a vertex pair, so the entry is removed only if it names this
            // very edge.
            if (const int* registered = edgeIdByVertices.Find(old); registered && *registered == e)
                edgeIdByVertices.Remove(old);
            edge.vertex0 = edge.vertex0 == v ? id : edge.vertex0;
            edge.vertex1 = edge.vertex1 == v ? id : edge.vertex1;
            edgeIdByVertices.Set(EdgeKey::Of(edge.vertex0, edge.vertex1), e);
        }

        for (int f : fanList) {
            IndexFaceByMinVertex(f);
            const List<int> loop = FaceVertices(f);
            const int n = loop.Count();
            if (TrimmedFace* geometry = faceGeometry.Find(f)) {
                List<int>& ids = geometry->vertexIds;
                const int m = ids.Count();
                for (int i = 0; i < m; ++i) {
                    if (ids[i] != v)
                        continue;
                    const int next = ids[(i + 1) % m];
                    for (int k = 0; k < n; ++k) {
                        // Renames a corner only where the updated loop steps from the new vertex
                        // to the same next vertex. Ids 4, 5, 9 against a loop 4, 81, 9 become 4,
                        // 81, 9 when 5 is split into 81.
                        if (loop[k] == id && loop[(k + 1) % n] == next) {
                            ids[i] = id;
                            break;
                        }
                    }
                }
            }
            if (const int* group = retainedGroupOfFace.Find(f)) {
                if (RetainedGroup* retained = retainedGroups.Find(*group)) {
                    for (int& node : retained->nodes)
                        node = node == v ? id : node;
                }
            }
        }
        // The new vertex starts as a full copy of the old record, tag bits included, so both lie
        // at the same place.
        const VertexData record = vertices.Get(v);
        vertices.Set(id, record);
        if (const int* tag = vertexTags.Find(v)) {
            const int bits = *tag;
            vertexTags.Set(id, bits);
        }
        maxVertexId = std::max(maxVertexId, id);
    }

    // Unzipped copies of one vertex pair share its index entry: an edge that
    // stayed at the vertex gets the entry back when a moved copy took it along.
    for (int e : edgesAtVertex) {
        const EdgeData& edge = edges.Get(e);
        const EdgeKey key = EdgeKey::Of(edge.vertex0, edge.vertex1);
        if (!edgeIdByVertices.Contains(key))
            edgeIdByVertices.Set(key, e);
    }
}

void SolidModel::CollectFanAtVertex(int vertex, int faceUse, int edgeId, const Dict<int, int>& stopFaces,
                                    Dict<int, int>& visitedFaces, Dict<int, int>& reachedFaces,
                                    Dict<int, int>& crossedEdges)
{
    const int f = std::abs(faceUse);
    const int e = std::abs(edgeId);
    // The caller can fill visitedFaces beforehand to block faces; reachedFaces receives only the
    // faces this walk enters.
    visitedFaces.Set(f, 1);
    reachedFaces.Set(f, 1);
    const List<int> loop = faces.Get(f).edgeLoop;
    const int n = loop.Count();
    // The use's sign decides which direction of the edge to look for in the loop; the sign of
    // edgeId is ignored.
    const int entry = faceUse < 0 ? -e : e;
    int k = 0;
    while (k < n && loop[k] != entry)
        ++k;
    if (k == n)
        return;
    crossedEdges.Set(e, 1);

    List<Pair<int, int>> gathered;  // (signed use, the edge it was met on)
    const auto gather = [&](int edge) {
        for (int use : EdgeFaces(edge)) {
            if (!visitedFaces.Contains(std::abs(use)))
                gathered.Append({use, edge});
        }
    };
    gather(e);
    int start = 0;
    int end = 0;
    EdgeEnds(loop[k], start, end);
    // The other side of this face at the vertex: the previous one if the entry edge leaves the
    // vertex, the next one if it arrives there. The fan continues across it.
    const int side = std::abs(start == vertex ? loop[(k + n - 1) % n] : loop[(k + 1) % n]);
    if (!crossedEdges.Contains(side))
        gather(side);

    for (const Pair<int, int>& next : gathered) {
        // A stop holds for one crossing only: the face is barred when met from the face stored as
        // its value, and can still be entered from elsewhere. The edge counts as crossed all the
        // same.
        const int* stop = stopFaces.Find(std::abs(next.first));
        if (stop && *stop == f) {
            crossedEdges.Set(next.second, 1);
            continue;
        }
        // Reached meanwhile through another branch: each face is entered once.
        if (visitedFaces.Contains(std::abs(next.first)))
            continue;
        CollectFanAtVertex(vertex, next.first, next.second, stopFaces, visitedFaces, reachedFaces, crossedEdges);
    }
}

} // namespace Msh3D
