/*
 * Answers questions about the model's topology: loops, shared edges, regions, curve twins and
 * paths along edges. Faces hold loops of signed edge ids, and FaceVertices turns these into vertex
 * loops on which the loop comparison, the vertex test and the path search are built. Edges in turn
 * hold a linked list of the faces using them, which EdgeFaces and the wedge walk follow. Lookups
 * mostly report a miss by an empty list, -1, 0 or null, and EdgeId is the one that may register a
 * new id.
 */
#include "mesher/solid/SolidModel.h"

#include "base/Assert.h"

#include <algorithm>
#include <cstdlib>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// The vertex at which a face enters its signed loop edge.
int EntryVertex(const SolidModel::EdgeData& edge, int signedEdge)
{
    // For an edge from vertex 4 to vertex 9, the positive id enters at 4 and the negative one at
    // 9.
    return signedEdge > 0 ? edge.vertex0 : edge.vertex1;
}

bool HasRegion(const SolidModel::FaceData& face)
{
    return face.region0 != SolidModel::NoRegion || face.region1 != SolidModel::NoRegion;
}

} // namespace

// The sign of faceId is ignored: the loop comes in stored order, one vertex per edge, and a vertex
// passed twice appears twice.
List<int> SolidModel::FaceVertices(int faceId) const
{
    const FaceData& face = faces.Get(std::abs(faceId));
    List<int> loop(face.edgeLoop.Count());
    for (int e : face.edgeLoop)
        loop.Append(EntryVertex(edges.Get(std::abs(e)), e));
    return loop;
}

List<int> SolidModel::FaceIds() const
{
    // The ids are copied, so a caller can add or remove faces while going through them.
    List<int> ids;
    for (const auto entry : faces) ids.Append(entry.key);
    return ids;
}

// Gives the loop as stored for region0 and reversed for region1, so 5, 8, 9 becomes 9, 8, 5. A
// region on neither side gives an empty list; if both sides have the same region, the stored order
// wins.
List<int> SolidModel::FaceVerticesFrom(int region, int faceId) const
{
    const FaceData& face = faces.Get(std::abs(faceId));
    if (region == face.region0)
        return FaceVertices(faceId);
    List<int> loop;
    if (region != face.region1)
        return loop;
    for (int i = face.edgeLoop.Count() - 1; i >= 0; --i) {
        const int e = face.edgeLoop[i];
        loop.Append(EntryVertex(edges.Get(std::abs(e)), e));
    }
    return loop;
}

// Finds a face with the same cyclic loop in the same direction, wherever the given list starts.
// Candidates come from an index keyed by smallest vertex, whose entries hold a face id and that
// vertex's position in the face's loop.
int SolidModel::FindFaceByVertices(const List<int>& loop) const
{
    const int n = loop.Count();
    if (n == 0)
        return -1;
    const UPair<int> minimum = MinVertexOfLoop(loop);
    const List<UPair<int>>* entries = facesByMinVertex.Find(minimum.first);
    if (!entries)
        return -1;
    for (const UPair<int>& entry : *entries) {
        const FaceData* face = faces.Find(entry.first);
        if (!face || face->edgeLoop.Count() != n)
            continue;
        if (n < 2)
            return entry.first;
        const List<int> other = FaceVertices(entry.first);
        const int j = entry.second;
        bool same = true;
        // Both loops are aligned at their smallest vertex, which the index has already matched.
        // Given 7, 3, 5 and a face 3, 5, 7, the steps compare 5 with 5 and 7 with 7; a face 3, 7,
        // 5 fails at once.
        for (int c = j + 1; c <= j + n - 1 && same; ++c)
            same = loop[(minimum.second + c - j) % n] == other[c % n];
        if (same)
            return entry.first;
    }
    return -1;
}

UPair<int> SolidModel::MinVertexOfLoop(const List<int>& loop)
{
    ZASSERT(loop.Count() > 0);
    UPair<int> minimum{loop[0], 0};
    for (int i = 1; i < loop.Count(); ++i) {
        // The strict comparison keeps the first position of a repeated minimum: 7, 3, 5, 3 gives
        // vertex 3 at index 1.
        if (loop[i] < minimum.first)
            minimum = {loop[i], i};
    }
    return minimum;
}

// Returns the id of the vertex pair, registering the next number if the pair is new. This reserves
// an id only; no entry in edges is made here.
int SolidModel::EdgeId(int a, int b)
{
    bool added = false;
    const int id = edgeIdByVertices.FindOrAdd(EdgeKey::Of(a, b), lastEdgeId + 1, added);
    if (added)
        lastEdgeId = id;
    return id;
}

int SolidModel::FindEdgeId(int a, int b) const
{
    const int* id = edgeIdByVertices.Find(EdgeKey::Of(a, b));
    return id ? *id : -1;
}

List<int> SolidModel::EdgeFaces(int edgeId) const
{
    List<int> uses;
    // A face that uses the edge twice is listed twice, and the ids keep the sign stored with the
    // use.
    for (const FaceRef* use = edges.Get(std::abs(edgeId)).faceRefs; use; use = use->next)
        uses.Append(use->face);
    return uses;
}

List<int> SolidModel::FacesOfVertexPair(int a, int b) const
{
    const int e = FindEdgeId(a, b);
    // A pair can have an id without a live edge, so both cases are tested before the edge is read.
    if (e < 0 || !edges.Contains(e))
        return List<int>();
    return EdgeFaces(e);
}

const TrimmedFace& SolidModel::GeometryOf(int faceId) const
{
    return faceGeometry.Get(std::abs(faceId));
}

const ZTools::BSpline3D* SolidModel::FaceSideCurve(int faceId, int a, int b) const
{
    const TrimmedFace* face = faceGeometry.Find(std::abs(faceId));
    return face ? face->SideParamCurve(a, b) : nullptr;
}

const List<int>& SolidModel::FaceLoopVertexIds(int faceId) const
{
    // This is the loop kept with the geometry, not the one FaceVertices derives from the edges;
    // during an edit that changes one before the other, the two can differ.
    return GeometryOf(faceId).vertexIds;
}

UPair<Trivex> SolidModel::FaceSideFrame(int faceId, int a, int b, double t) const
{
    const TrimmedFace* face = faceGeometry.Find(std::abs(faceId));
    return face ? face->SideFrame(a, b, t) : UPair<Trivex>{};
}

// Walks round the edge from face to face and pairs the faces that bound each empty sector, where
// the region is -1. The walk starts at a face with its empty side ahead, so that no wedge is
// entered halfway; without such a face the result is empty.
List<UPair<int>> SolidModel::OpenWedgesAroundEdge(int edgeId)
{
    const int e = std::abs(edgeId);
    List<UPair<int>> wedges;
    int start = 0;
    int useCount = 0;
    for (const FaceRef* use = edges.Get(e).faceRefs; use; use = use->next) {
        ++useCount;
        const FaceData& face = faces.Get(std::abs(use->face));
        if (start == 0 && HasRegion(face) && LeadRegion(face, use->face) == -1)
            start = use->face;
    }
    if (start == 0)
        return wedges;
    int signedEdge = e;
    int d = start;
    int pending = start;
    // One step per use is enough to come back to the start. With two faces, the first step reaches
    // the second face and the next returns to the first.
    for (int step = 0; step < useCount; ++step) {
        int prev = 0;
        int next = 0;
        FaceNeighboursAtEdge(d, signedEdge, prev, next, false);
        if (next == 0)
            break;
        d = next;
        const FaceData& face = faces.Get(std::abs(d));
        if (HasRegion(face)) {
            if (pending != 0 && TrailRegion(face, d) == -1) {
                wedges.Append({pending, d});
                pending = 0;
            } else {
                pending = LeadRegion(face, d) == -1 ? d : 0;
            }
        } else if (pending != 0) {
            // A face without regions does not close the wedge but becomes its near boundary, so
            // the recorded pair holds the last face met before the closing one.
            pending = d;
        }
        // The next query needs the edge in the direction in which the face just reached is taken.
        signedEdge = d > 0 ? e : -e;
    }
    return wedges;
}

List<int> SolidModel::TwinsOfEdgeCurve(int curveId) const
{
    List<int> twins;
    const EdgeCurveData* curve = edgeCurves.Find(std::abs(curveId));
    if (!curve)
        return twins;
    for (const TwinRecord& record : curve->twins)
        twins.Append(record.twin);
    return twins;
}

List<int> SolidModel::TwinsInFaceGroup(int curveId, int faceGroupId) const
{
    List<int> twins;
    const EdgeCurveData* curve = edgeCurves.Find(std::abs(curveId));
    if (!curve)
        return twins;
    const FaceGroupData& group = faceGroups.Get(std::abs(faceGroupId));
    for (const TwinRecord& record : curve->twins) {
        for (const List<int>& loop : group.loops) {
            for (int c : loop) {
                // Signs are ignored in the match but the twin is returned with its recorded sign,
                // once for each time it occurs in the group's loops.
                if (std::abs(c) == std::abs(record.twin))
                    twins.Append(record.twin);
            }
        }
    }
    return twins;
}

int SolidModel::TwinInFaceGroup(int curveId, int faceGroupId) const
{
    const EdgeCurveData* curve = edgeCurves.Find(std::abs(curveId));
    if (!curve)
        return 0;
    for (const TwinRecord& record : curve->twins) {
        // Unlike TwinsInFaceGroup, this trusts the group noted in the record, does not search the
        // loops, and stops at the first record of kind 0.
        if (record.kind == 0 && record.faceGroup == std::abs(faceGroupId))
            return record.twin;
    }
    return 0;
}

bool SolidModel::FaceHasVertex(int faceId, int vertexId) const
{
    const List<int> loop = FaceVertices(faceId);
    return std::find(loop.begin(), loop.end(), vertexId) != loop.end();
}

namespace {

// Calls visit(neighbour) for the two loop neighbours of every passage of the
// vertex through a face that uses it.
template <class Visit>
void ForLoopNeighbours(const SolidModel& model, int vertex, Visit visit)
{
    const List<int>* faceIds = model.vertexFaces.Find(vertex);
    if (!faceIds)
        return;
    for (int f : *faceIds) {
        if (!model.faces.Contains(f))
            continue;
        const List<int> loop = model.FaceVertices(f);
        const int n = loop.Count();
        for (int i = 0; i < n; ++i) {
            if (loop[i] != vertex)
                continue;
            // Neighbours are reported once per passage, so an edge shared by two faces is visited
            // twice; visitors must tolerate repeats.
            visit(loop[(i + n - 1) % n]);
            visit(loop[(i + 1) % n]);
        }
    }
}

} // namespace

// Searches along loop edges and returns the vertices from start to target, both included. A result
// holding only start means that no path was found within the limit, which is also the outcome when
// start equals target and is not its own neighbour.
List<int> SolidModel::ShortestVertexPath(int start, int target) const
{
    bool adjacent = false;
    ForLoopNeighbours(*this, start, [&](int w) { adjacent = adjacent || w == target; });
    if (adjacent)
        return List<int>{start, target};
    const VertexData* from = vertices.Find(start);
    const VertexData* to = vertices.Find(target);
    if (!from || !to)
        return List<int>{start};
    // Detours of twice the straight distance or more are refused: for vertices 5 apart, a path
    // must be shorter than 10.
    const double limit = 2.0 * from->position.Distance(to->position);

    ZTools::Dict<int, double> length;
    ZTools::Dict<int, int> previous;
    length.Set(start, 0.0);
    double found = -1.0;
    // The queue is first in, first out, not sorted by length, so a vertex is queued again when a
    // shorter way to it turns up. A label of 7 is replaced by 6, and its neighbours are then tried
    // anew.
    List<int> queue;
    queue.Append(start);
    // A label only improves, so the search ends; the bound guards a broken model.
    const long long maxSteps = 1000LL * (vertices.Count() + 1);
    for (long long head = 0; head < queue.Count() && head < maxSteps; ++head) {
        const int v = queue[static_cast<int>(head)];
        const double base = length.Get(v);
        const Trivex& at = vertices.Get(v).position;
        ForLoopNeighbours(*this, v, [&](int w) {
            const VertexData* next = vertices.Find(w);
            if (!next)
                return;
            const double d = base + at.Distance(next->position);
            // Once the target has been reached, only strictly shorter partial paths go on, so
            // found can only decrease.
            if (d >= limit || (found >= 0.0 && d >= found))
                return;
            if (const double* known = length.Find(w); known && *known <= d)
                return;
            length.Set(w, d);
            previous.Set(w, v);
            if (w == target) {
                found = d;
                return;
            }
            queue.Append(w);
        });
    }
    if (found < 0.0)
        return List<int>{start};
    List<int> path;
    // The chain of predecessors is followed backwards from the target and reversed afterwards; the
    // count limit ends the loop should the chain ever close on itself.
    for (int v = target; v != start && path.Count() <= vertices.Count(); v = previous.Get(v))
        path.Append(v);
    path.Append(start);
    path.Reverse();
    return path;
}

bool SolidModel::SideIsEmpty(bool flagA, bool flagB, const FaceData& face)
{
    // Equal flags look at region1, differing flags at region0. With region0 = 2 and region1 = -1,
    // equal flags give true and differing ones false.
    return (flagA == flagB ? face.region1 : face.region0) == -1;
}

int SolidModel::MaxRetainedFaceId() const
{
    int largest = 0;
    bool any = false;
    for (const auto entry : retainedGroupOfFace) {
        // The first key is taken whatever its value, so negative keys are handled too; an empty
        // table gives 0.
        if (!any || entry.key > largest)
            largest = entry.key;
        any = true;
    }
    return largest;
}

} // namespace Msh3D
