/*
 * Adds faces to a solid model and keeps its tables of vertices, edges, faces and indexes in step.
 * A face with geometry goes through AddFace or AddAdoptedFace into EnterFaceOf, which checks the
 * loop, enters its vertices and hands over to EnterFaceTopology for the signed edges, use chains
 * and lookup indexes. Bad loops are refused by TopoFaceError before the tables for that face are
 * touched. Retained groups are a separate record of faces kept together, numbered from
 * nextRetainedGroupId.
 */
#include "mesher/solid/SolidModel.h"

#include "base/Assert.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

void SolidModel::AddFacet(int faceId, int flags, int region0, int region1, int node0, int node1, int node2,
                          const Trivex& p0, const Trivex& p1, const Trivex& p2, bool retained)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    // The cross product taken at p1 follows the order p0, p1, p2: (0,0,0), (1,0,0), (0,1,0) gives
    // (0,0,1). Swapping two nodes turns the normal over, so nodes and points must be passed in the
    // same order.
    const Trivex normal = (p2 - p1).Cross(p0 - p1).Normalized();
    const ZTools::CubicBezSurf patch(p0, p1, p2, normal, normal, normal);
    const List<int> loop = {node0, node1, node2};
    AddTriangleFace(faceId, flags, region0, region1, loop, patch);
    if (!retained)
        return;
    retainedFaces.Set(faceId, 1);
    // Each retained facet starts as a group of its own, holding one face and its three nodes.
    const int group = nextRetainedGroupId;
    RetainedGroup record;
    record.faces.Append(faceId);
    record.nodes = loop;
    retainedGroups.Set(group, record);
    retainedGroupOfFace.Set(faceId, group);
    nextRetainedGroupId = group + 1;
}

void SolidModel::AddTriangleFace(int faceId, int flags, int region0, int region1, const List<int>& loop,
                                 const ZTools::CubicBezSurf& surface)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    AddFace(faceId, flags,
            TrimmedFace(faceId, faceId, surface, loop, loop, TrimmedFace::WholeTriangleSides(), region0, region1));
}

void SolidModel::EnterVertex(int vertexId, const Trivex& position, int flags)
{
    bool added = false;
    VertexData& vertex = vertices.FindOrAdd(vertexId, VertexData{position, flags}, added);
    if (added)
        return;
    // A vertex already known takes the newest position, while its flags only accumulate: 1
    // followed by 4 leaves 5.
    vertex.position = position;
    vertex.flags |= flags;
}

void SolidModel::EnterFaceOf(int faceId, int flags, const TrimmedFace& face)
{
    // A bridged inner loop is part of vertexIds already; an unjoined one would
    // make the outer and inner loop one loop that crosses itself.
    if (face.holeVertexIds.Count() > 0 && !face.holeBridged)
        throw TopoFaceError();
    // The loop is checked before the first EnterVertex, so a refused face neither moves an
    // existing vertex nor adds a new one.
    const List<int>& loop = face.vertexIds;
    RefuseBadLoop(loop);
    for (int i = 0; i < loop.Count(); ++i) {
        // Without edge curves the corner comes from the surface at its parameter point; otherwise
        // it is the start of curve i, so cartEdges must run in step with vertexIds.
        const Trivex position = face.cartEdges.Count() == 0
                                    ? face.surface.Evaluate(face.paramPoints[i].x, face.paramPoints[i].y)
                                    : face.cartEdges[i].Evaluate(0.0);
        EnterVertex(loop[i], position, flags);
        maxVertexId = std::max(maxVertexId, loop[i]);
    }
    EnterFaceTopology(faceId, flags, face.region0, face.region1, loop);
}

void SolidModel::AddFace(int faceId, int flags, TrimmedFace face)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    EnterFaceOf(faceId, flags, face);
    // The move comes last because EnterFaceOf still reads the loop and the curves from face.
    faceGeometry.Set(faceId, std::move(face));
    maxFaceId = std::max(maxFaceId, faceId);
}

void SolidModel::AddAdoptedFace(int faceId, int flags, ZTools::Dict<int, TrimmedFace>::Adopted& geometry, int fromId)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const TrimmedFace* face = faceGeometry.FindAdopted(geometry, fromId);
    ZASSERT(face != nullptr);
    // The face is read in place through the adopted table, and PutAdopted follows only once its
    // loop has been accepted.
    EnterFaceOf(faceId, flags, *face);
    faceGeometry.PutAdopted(geometry, fromId, faceId);
    maxFaceId = std::max(maxFaceId, faceId);
}

// Two loops match when they visit the same vertices in the same direction, wherever each one
// starts. Both are lined up at their lowest vertex: {5,2,9} and {9,5,2} both read 2,9,5 from there
// and match, while {9,2,5} reads 2,5,9 and does not. So two faces back to back on the same
// vertices are allowed.
bool SolidModel::RepeatsExistingFace(const List<int>& loop) const
{
    const int n = loop.Count();
    const UPair<int> minimum = MinVertexOfLoop(loop);
    const List<UPair<int>>* entries = facesByMinVertex.Find(minimum.first);
    if (!entries)
        return false;
    for (const UPair<int>& entry : *entries) {
        // The index may name a face that is no longer in the table; such an entry is passed over.
        const FaceData* face = faces.Find(entry.first);
        if (!face || face->edgeLoop.Count() != n)
            continue;
        // The other face's loop read from its edges in place: every added
        // face asks this of the faces at its lowest vertex.
        bool same = true;
        for (int i = 1; i < n && same; ++i) {
            const int e = face->edgeLoop[(entry.second + i) % n];
            const EdgeData& edge = edges.Get(std::abs(e));
            // The start vertex of a signed edge is vertex0 when it is run forward and vertex1 when
            // run backward.
            same = loop[(minimum.second + i) % n] == (e > 0 ? edge.vertex0 : edge.vertex1);
        }
        if (same)
            return true;
    }
    return false;
}

void SolidModel::RefuseBadLoop(const List<int>& loop) const
{
    // Two edges are enough for a loop; an empty or single-vertex one is refused.
    if (loop.Count() < 2 || RepeatsExistingFace(loop))
        throw TopoFaceError();
}

// Enters connectivity alone: vertex positions, face geometry and the highest vertex and face ids
// stay as they are.
void SolidModel::AddFaceTopology(int faceId, int flags, int region0, int region1, const List<int>& loop)
{
    RefuseBadLoop(loop);
    EnterFaceTopology(faceId, flags, region0, region1, loop);
}

void SolidModel::EnterFaceTopology(int faceId, int flags, int region0, int region1, const List<int>& loop)
{
    const int n = loop.Count();
    const UPair<int> minimum = MinVertexOfLoop(loop);
    bool added = false;
    // Stores where the lowest vertex stands in the loop, which RepeatsExistingFace needs to line
    // loops up.
    facesByMinVertex.FindOrAdd(minimum.first, List<UPair<int>>(), added).Append({faceId, minimum.second});

    // A new edge runs from a to b, so the face runs along it forward.
    List<int> signedEdges(n);
    for (int i = 0; i < n; ++i) {
        const int a = loop[i];
        const int b = loop[(i + 1) % n];
        const int e = EdgeId(a, b);
        EdgeData& edge = edges.FindOrAdd(e, EdgeData{a, b}, added);
        // If edge 12 is stored from 4 to 7, a loop passing 7 then 4 gets -12, and its use on the
        // chain is the negated face id.
        const int signedEdge = edge.vertex0 == a ? e : -e;
        signedEdges.Append(signedEdge);
        // The new use becomes the head of the chain, so any earlier ordering no longer holds and
        // the flag is cleared.
        edge.faceRefs = faceRefPool.Take(signedEdge < 0 ? -faceId : faceId, edge.faceRefs);
        edge.ordered = false;
    }
    MakeFaceData(faceId, flags, region0, region1, signedEdges);

    for (int region : {region0, region1}) {
        // The first face to name a region becomes its seed; a negative region gets none.
        if (region >= 0 && !regionSeedFaces.Contains(region)) {
            ZTools::SmallSet<int, 3> seed;
            seed.Append(faceId);
            regionSeedFaces.Set(region, seed);
        }
    }
    const List<int> none;
    for (int v : loop)
        vertexFaces.FindOrAdd(v, none, added).Append(faceId);
}

void SolidModel::MakeFaceData(int faceId, int flags, int region0, int region1, const List<int>& edgeLoop)
{
    FaceData face;
    face.region0 = region0;
    face.region1 = region1;
    face.flags = flags;
    face.edgeLoop = edgeLoop;
    faces.Set(faceId, std::move(face));
}

void SolidModel::NewRetainedGroup(const List<int>& faceIds, const List<int>& nodeIds)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const int group = nextRetainedGroupId;
    retainedGroups.Set(group, RetainedGroup{faceIds, nodeIds});
    for (int f : faceIds)
        retainedGroupOfFace.Set(f, group);
    nextRetainedGroupId = group + 1;
}

void SolidModel::AddFaceToRetainedGroup(int groupId, int faceId)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    RetainedGroup* group = retainedGroups.Find(groupId);
    if (!group)
        throw TopoFaceError();
    // A face already in the group is left alone, so repeated calls add it once.
    for (int f : group->faces) {
        if (f == faceId)
            return;
    }
    group->faces.Append(faceId);
    retainedGroupOfFace.Set(faceId, groupId);
}

} // namespace Msh3D
