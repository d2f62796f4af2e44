#include "base/Assert.h"
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cstdlib>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

int CornerVertexIndexOf(const List<int>& list, int value)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] == value)
            return i;
    }
    return -1;
}

// The distinct faces of the uses, without the given face, in chain order.
List<int> CornerVertexNeighbourFaces(const List<int>& uses, int face)
{
    List<int> result;
    for (int use : uses) {
        if (std::abs(use) != face)
            result.AppendUnique(std::abs(use));
    }
    return result;
}

// Makes the face's entries in the vertex's face list match the passages of
// the face's loop through the vertex.
void CornerVertexSyncVertexFaces(SolidModel& model, int vertex, int face)
{
    int passages = 0;
    if (model.faces.Contains(face)) {
        for (int v : model.FaceVertices(face))
            passages += v == vertex ? 1 : 0;
    }
    List<int>* list = model.vertexFaces.Find(vertex);
    if (!list) {
        if (passages == 0)
            return;
        model.vertexFaces.Set(vertex, List<int>());
        list = model.vertexFaces.Find(vertex);
    }
    int listed = 0;
    for (int f : *list)
        listed += f == face ? 1 : 0;
    for (; listed < passages; ++listed)
        list->Append(face);
    for (int i = list->Count() - 1; i >= 0 && listed > passages; --i) {
        if ((*list)[i] == face) {
            list->RemoveAt(i);
            --listed;
        }
    }
}

// Takes loop position p and the side that starts there out of the face's
// geometry after a side collapsed; the side that now spans the gap (the one
// before p, or the one that moved up to p) gets a straight (u, v) curve, and
// the space curves are made again on demand.
void CornerVertexRemoveLoopPosition(TrimmedFace& geometry, int p, bool straightenBefore)
{
    geometry.vertexIds.RemoveAt(p);
    geometry.paramPoints.RemoveAt(p);
    geometry.paramCurves.RemoveAt(p);
    geometry.edgeTags.RemoveAt(p);
    geometry.cartEdges.Clear();
    const int m = geometry.vertexIds.Count();
    geometry.paramTriangles.Clear();
    if (m < 2)
        return;
    const int side = straightenBefore ? (p + m - 1) % m : p % m;
    const ZTools::Vec2D from = geometry.paramPoints[side];
    const ZTools::Vec2D to = geometry.paramPoints[(side + 1) % m];
    geometry.paramCurves[side] = BSpline3D(List<Trivex>{{from.x, from.y, 0.0}, {to.x, to.y, 0.0}}, true);
    if (m == 3)
        geometry.paramTriangles.Append({0, 1, 2});
    else if (m > 3)
        geometry.Triangulate(false);
}

} // namespace

void SolidModel::InsertAfter(int value, List<int>& list, int index)
{
    ZASSERT(index >= 0 && index < list.Count());
    list.Insert(index + 1, value);
}

void SolidModel::InsertCornerVertex(int a, int f, int g, const Trivex& position)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    f = std::abs(f);
    const FaceData* face = faces.Find(f);
    if (!face || g == a)
        throw TopoUpdateError();
    const List<int> loop = FaceVertices(f);
    const int n = loop.Count();
    const int i = CornerVertexIndexOf(loop, a);
    if (i < 0 || n < 3)
        throw TopoUpdateError();
    const int d = loop[(i + n - 1) % n];
    const int c = loop[(i + 1) % n];
    // f's own loop entries name its two sides at a, also where the pair index
    // no longer knows them.
    const int edgeAD = std::abs(face->edgeLoop[(i + n - 1) % n]);
    const int edgeAC = std::abs(face->edgeLoop[i]);
    if (d == c || edgeAD == edgeAC)
        throw TopoUpdateError();
    const List<int> usesD = EdgeFaces(edgeAD);
    const List<int> usesC = EdgeFaces(edgeAC);
    const List<int> facesD = g != d ? CornerVertexNeighbourFaces(usesD, f) : List<int>();
    const List<int> facesC = g != c ? CornerVertexNeighbourFaces(usesC, f) : List<int>();

    // Every face whose vertex loop changes leaves the index before the change.
    List<int> changed = {f};
    for (int other : facesD)
        changed.AppendUnique(other);
    for (int other : facesC)
        changed.AppendUnique(other);
    for (int other : changed)
        UnindexFace(other, MinVertexOfLoop(FaceVertices(other)).first);

    // Re-point f's sides at a to g; their pair entries follow.
    const auto repoint = [&](int edgeId, int farEnd) {
        EdgeData& edge = edges.Get(edgeId);
        const bool aWasStart = edge.vertex0 == a;
        (aWasStart ? edge.vertex0 : edge.vertex1) = g;
        const EdgeKey oldKey = EdgeKey::Of(a, farEnd);
        if (const int* id = edgeIdByVertices.Find(oldKey); id && *id == edgeId)
            edgeIdByVertices.Remove(oldKey);
        const EdgeKey newKey = EdgeKey::Of(g, farEnd);
        const int* present = edgeIdByVertices.Find(newKey);
        if (!present || !edges.Contains(*present))
            edgeIdByVertices.Set(newKey, edgeId);
        return aWasStart;
    };
    const bool h = g != d ? repoint(edgeAD, d) : false;
    const bool k = g != c ? repoint(edgeAC, c) : false;

    // The edge a-g: f's collapsed side, or a new (or existing) edge.
    const int o = g == d ? edgeAD : g == c ? edgeAC : EdgeId(a, g);
    if (!edges.Contains(o)) {
        EdgeData made;
        made.vertex0 = a;
        made.vertex1 = g;
        edges.Set(o, made);
    }
    // +o below means a -> g; an existing edge may run the other way.
    const int along = edges.Get(o).vertex0 == a ? o : -o;
    const auto pushUses = [&](const List<int>& uses, bool aWasStart) {
        EdgeData& edge = edges.Get(o);
        for (int u : uses) {
            if (std::abs(u) == f)
                continue;
            const bool reversed = (aWasStart != (u > 0)) != (along < 0);
            edge.faceRefs = NewFaceRef(std::abs(u), reversed, edge.faceRefs);
            edge.ordered = false;
        }
    };
    if (g != d)
        pushUses(usesD, h);
    if (g != c)
        pushUses(usesC, k);
    if (g == d || g == c) {
        RemoveFaceUse(o, f);
        faces.Get(f).edgeLoop.RemoveAt(g == d ? (i + n - 1) % n : i);
    }

    // The neighbours run on along a-g: before their side entry when they ran
    // from a along it, after it when they ran towards a.
    const auto extendLoops = [&](const List<int>& neighbours, int edgeId, bool aWasStart) {
        for (int other : neighbours) {
            List<int>& edgeLoop = faces.Get(other).edgeLoop;
            for (int j = edgeLoop.Count() - 1; j >= 0; --j) {
                const int entry = edgeLoop[j];
                if (std::abs(entry) != edgeId)
                    continue;
                if ((entry > 0) == aWasStart)
                    edgeLoop.Insert(j, along);
                else
                    InsertAfter(-along, edgeLoop, j);
            }
        }
    };
    extendLoops(facesD, edgeAD, h);
    extendLoops(facesC, edgeAC, k);

    for (int other : changed)
        IndexFaceByMinVertex(other);
    if (!vertices.Contains(g)) {
        const VertexData* old = vertices.Find(a);
        vertices.Set(g, VertexData{position, old ? old->flags : 0});
        maxVertexId = std::max(maxVertexId, g);
    }
    CornerVertexSyncVertexFaces(*this, a, f);
    for (int other : changed)
        CornerVertexSyncVertexFaces(*this, g, other);

    if (TrimmedFace* geometry = faceGeometry.Find(f)) {
        ZASSERT(geometry->vertexIds.Count() == n && geometry->vertexIds[i] == a);
        if (g == d) {
            // a becomes d and d's old entry goes with the collapsed side d-a.
            const int before = (i + n - 1) % n;
            geometry->vertexIds[i] = d;
            geometry->paramPoints[i] = geometry->paramPoints[before];
            CornerVertexRemoveLoopPosition(*geometry, before, false);
        } else if (g == c) {
            CornerVertexRemoveLoopPosition(*geometry, i, true);
        } else {
            geometry->MoveVertex(a, g, position);
        }
        // The patch corner that a held now belongs to the vertex that replaced it.
        for (int& corner : geometry->cornerVertices) {
            if (corner == a)
                corner = g;
        }
    }
    for (int other : facesD) {
        if (TrimmedFace* geometry = faceGeometry.Find(other))
            geometry->SplitEdge(g, position, a, d);
    }
    for (int other : facesC) {
        if (TrimmedFace* geometry = faceGeometry.Find(other))
            geometry->SplitEdge(g, position, a, c);
    }
}

} // namespace Msh3D
