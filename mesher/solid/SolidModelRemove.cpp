/*
 * Edits the model's topology in place: drops a face, cuts a spike out of a face's loop, or gives a
 * vertex another id. Faces, edges, vertex-to-face lists and the index of faces by smallest vertex
 * refer to one another by id, so an edit has to change several tables in step. Removing a face and
 * cutting a spike both unindex the face while its old loop can still be read. A free function that
 * evaluates a Coons patch stands apart from these edits.
 */
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cstdlib>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

namespace {

void RemoveFirstOccurrence(List<int>* list, int value)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        if ((*list)[i] == value) {
            list->RemoveAt(i);
            return;
        }
    }
}

} // namespace

void SolidModel::RemoveFace(int faceId)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const FaceData* face = faces.Find(faceId);
    if (!face)
        return;
    if (face->edgeLoop.Count() > 0) {
        const int minVertex = MinVertexOfLoop(FaceVertices(faceId)).first;
        // The index key comes from the loop's vertices, so this must happen before the edges and
        // the face are touched.
        UnindexFace(faceId, minVertex);
        if (const List<UPair<int>>* entries = facesByMinVertex.Find(minVertex); entries && entries->Count() == 0)
            facesByMinVertex.Remove(minVertex);
    }
    const List<int> loop = face->edgeLoop;
    for (int e : loop) {
        const EdgeData& edge = edges.Get(std::abs(e));
        // Each vertex of a closed loop ends two of its edges, so the pass takes up to two entries
        // of the face out of a vertex's list.
        RemoveFirstOccurrence(vertexFaces.Find(edge.vertex0), faceId);
        RemoveFirstOccurrence(vertexFaces.Find(edge.vertex1), faceId);
        RemoveFaceUse(e, faceId);
    }
    faces.Remove(faceId);
    faceGeometry.Remove(faceId);
}

void SolidModel::RemoveSpikeVertex(int faceId, int vertexId)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const List<int> loop = faces.Get(faceId).edgeLoop;
    const int n = loop.Count();
    int in = -1;
    int out = -1;
    for (int i = 0; i < n; ++i) {
        int start = 0;
        int end = 0;
        EdgeEnds(loop[i], start, end);
        if (end == vertexId)
            in = i;
        if (start == vertexId)
            out = i;
    }
    // Reaching the vertex along one edge and leaving along another is no
    // spike: taking out one entry would leave the other without its face use.
    if (in < 0 || out < 0 || std::abs(loop[in]) != std::abs(loop[out]))
        return;
    // A loop that is nothing but the spike would be left empty.
    if (n <= 2)
        return;

    UnindexFace(faceId, MinVertexOfLoop(FaceVertices(faceId)).first);
    for (int position : {in, out}) {
        const int e = std::abs(loop[position]);
        // Both positions name the same edge, so the first round may already have deleted it along
        // with its last face use.
        if (!edges.Contains(e))
            continue;
        RemoveFaceUse(e, faceId);
        const EdgeData* edge = edges.Find(e);
        if (edge && !edge->faceRefs) {
            edgeIdByVertices.Remove(EdgeKey::Of(edge->vertex0, edge->vertex1));
            edges.Remove(e);
        }
    }
    List<int>& edited = faces.Get(faceId).edgeLoop;
    // The larger index goes first so that the smaller one stays valid: in the loop 5, 7, -7, 9 the
    // spike sits at 1 and 2, and removing 2, then 1, leaves 5, 9.
    edited.RemoveAt(std::max(in, out));
    edited.RemoveAt(std::min(in, out));
    IndexFaceByMinVertex(faceId);
}

void SolidModel::RenumberVertex(int oldId, int newId)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const int a = oldId;
    const int b = newId;
    // Equal ids must stop here: the steps below store under the new id and then remove the old
    // one, which would delete the entry just written.
    if (a == b)
        return;
    if (const VertexData* vertex = vertices.Find(a)) {
        const VertexData copy = *vertex;
        vertices.Set(b, copy);
    }
    for (const auto entry : edges) {
        if (entry.value.vertex0 == a)
            entry.value.vertex0 = b;
        if (entry.value.vertex1 == a)
            entry.value.vertex1 = b;
    }

    List<EdgeKey> keys;
    for (const auto entry : edgeIdByVertices) {
        if (entry.key.lo == a || entry.key.hi == a)
            keys.Append(entry.key);
    }
    // The keys were gathered beforehand because this loop inserts into and removes from the table
    // they came from.
    for (const EdgeKey& key : keys) {
        const int id = edgeIdByVertices.Get(key);
        const EdgeKey renamed = EdgeKey::Of(key.lo == a ? b : key.lo, key.hi == a ? b : key.hi);
        edgeIdByVertices.Set(renamed, id);
        edgeIdByVertices.Remove(key);
    }

    if (const List<UPair<int>>* entries = facesByMinVertex.Find(a)) {
        const List<UPair<int>> moved = *entries;
        // Runs after the edges carry the new id, so that the smallest vertex is found from the
        // renamed loop.
        for (const UPair<int>& entry : moved) {
            if (faces.Contains(entry.first))
                IndexFaceByMinVertex(entry.first);
        }
        facesByMinVertex.Remove(a);
    }
    maxVertexId = std::max(maxVertexId, b);

    if (const List<int>* list = vertexFaces.Find(a)) {
        const List<int> copy = *list;
        vertexFaces.Set(b, copy);
        vertexFaces.Remove(a);
    }
    for (const auto entry : faceGeometry) {
        for (int& v : entry.value.vertexIds)
            v = v == a ? b : v;
        for (int& v : entry.value.holeVertexIds)
            v = v == a ? b : v;
    }
}

Trivex CoonsPatchPoint(const Vec2D& uv, const CubicBezCurve& p, const CubicBezCurve& q, const CubicBezCurve& r,
                       const CubicBezCurve& s)
{
    const double u = uv.x;
    const double v = uv.y;
    const Trivex sides = (1.0 - v) * p.Evaluate(u) + u * q.Evaluate(v) + v * r.Evaluate(1.0 - u)
                         + (1.0 - u) * s.Evaluate(1.0 - v);
    // Each corner is counted by both sides that meet there, so it is subtracted once. The curves
    // must run head to tail around the patch: at v = 0 the q and s terms cancel against the
    // corners and p(u) remains.
    const Trivex corners = (1.0 - u) * (1.0 - v) * p.controlPoints[0] + u * (1.0 - v) * q.controlPoints[0]
                           + u * v * r.controlPoints[0] + (1.0 - u) * v * s.controlPoints[0];
    return sides - corners;
}

} // namespace Msh3D
