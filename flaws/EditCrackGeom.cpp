/*
 * Keeps a crack surface as an editable mesh of curved triangles, with vertices, edges, faces and
 * their cross-references held in step as faces come and go. New triangles enter through AddFace:
 * AddFaceOnEdges and AddTriangle first turn side curves into a patch, and AddQuad makes two
 * AddTriangle calls. A face stores three signed edge ids, the sign telling whether it runs from
 * the edge's start to its end, and an edge record chains the faces using it. That record goes with
 * its last face, but its number stays reserved for the vertex pair. Vertices must be inserted
 * before calls that read their positions.
 */
#include "flaws/EditCrackGeom.h"

#include "base/Assert.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreeSpline.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

constexpr double kEditOneThird = 1.0 / 3.0;
constexpr double kEditTwoThirds = 2.0 / 3.0;

/// The patch through three corners and, per side, the points at one and two
/// thirds from corner i towards corner i + 1.
CubicBezSurf PatchFromSides(const Trivex corners[3], const Trivex sidePoints[6])
{
    // The order is the three corners, then two points per side, side 0 first, each pair running
    // the way the triangle is walked. A swapped pair would bend that side the wrong way.
    const Trivex points[9] = {corners[0],    corners[1],    corners[2],    sidePoints[0], sidePoints[1],
                              sidePoints[2], sidePoints[3], sidePoints[4], sidePoints[5]};
    return CubicBezSurf(false, std::span<const Trivex>(points, 9), false);
}

} // namespace

EditCrackGeom::EditCrackGeom(GeoSearchTree* bodyTree) : body(bodyTree) {}

EditCrackGeom::EditCrackGeom(const FlawGeometry& flaw, GeoSearchTree* bodyTree) : body(bodyTree)
{
    for (auto entry : flaw.vertices)
        InsertVertex(entry.key, entry.value);
    for (const FlawGeometry::Patch& patch : flaw.patches)
        AddFace(patch.vertexIds[0], patch.vertexIds[1], patch.vertexIds[2], patch.surface);
    // Fronts are tagged only now because the edge records come into being in AddFace. Consecutive
    // front vertices that no face joins are skipped.
    for (int f = 0; f < flaw.fronts.Count(); ++f) {
        const List<int>& front = flaw.fronts[f];
        for (int j = 1; j < front.Count(); ++j) {
            const int* id = edgeIds.Find(SortedPair(front[j - 1], front[j]));
            if (id == nullptr)
                continue;
            if (Edge* edge = edges.Find(*id))
                edge->front = f;
        }
    }
    symmetryFlag = flaw.symmetryFlag;
    symmetrySurfName = flaw.symmetrySurfName;
    symmetrySurfType = flaw.symmetrySurfType;
    biMaterialFlag = flaw.biMaterialFlag;
    if (biMaterialFlag)
        biMaterialAngle = flaw.biMaterialAngle;
    anchorNodes = flaw.anchorNodes;
    anchorPoints = flaw.anchorPoints;
    // A kind outside 0 to 2 is ignored and the member keeps its initial value.
    if (flaw.flawKind >= 0 && flaw.flawKind <= 2)
        flawKind = flaw.flawKind;

    const List<double>& radii = flaw.templateParams.Radii;
    for (int f = 0; f < flaw.fronts.Count(); ++f) {
        // Each front gets a radius: its own if listed, else the first one, else 0.01. With radii
        // {0.2, 0.3} and three fronts the result is 0.2, 0.3, 0.2.
        double radius = 0.01;
        if (f < radii.Count())
            radius = radii[f];
        else if (radii.Count() > 0)
            radius = radii[0];
        templateRadii.Set(f, radius);
        frontTemplates.Append(flaw.templateParams);
    }
    InvalidateCaches();
}

EditCrackGeom::EditCrackGeom(const EditCrackGeom& other) : body(other.body)
{
    CopyFrom(other);
}

EditCrackGeom& EditCrackGeom::operator=(const EditCrackGeom& other)
{
    // Without this test, self-assignment would clear the very data it is about to copy.
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

EditCrackGeom::~EditCrackGeom() = default;

void EditCrackGeom::CopyFrom(const EditCrackGeom& other)
{
    vertices = other.vertices;
    edges = other.edges;
    edgeIds = other.edgeIds;
    faces = other.faces;
    faceIds = other.faceIds;
    vertexFaces = other.vertexFaces;
    // The copied edges still point at the source's use nodes: rebuild every use
    // list in this model's pool (each node pushed at the head, so reversed).
    for (auto entry : edges) {
        const Edge* source = other.edges.Find(entry.key);
        // The copied pointer is dropped before the rebuild; otherwise the new chain would end in
        // nodes owned by the other model's pool.
        entry.value.uses = nullptr;
        for (const FaceUse* use = source->uses; use != nullptr; use = use->next) {
            FaceUse* node = faceUsePool.Take();
            node->face = use->face;
            node->next = entry.value.uses;
            entry.value.uses = node;
        }
    }
    body = other.body;
    // The counters travel with the data so that ids handed out after the copy cannot collide with
    // copied ones.
    maxVertexId = other.maxVertexId;
    lastEdgeId = other.lastEdgeId;
    lastFaceId = other.lastFaceId;
    symmetryFlag = other.symmetryFlag;
    symmetrySurfName = other.symmetrySurfName;
    symmetrySurfType = other.symmetrySurfType;
    biMaterialFlag = other.biMaterialFlag;
    biMaterialAngle = other.biMaterialAngle;
    flawKind = other.flawKind;
    templateRadii = other.templateRadii;
    anchorNodes = other.anchorNodes;
    anchorPoints = other.anchorPoints;
    frontTemplates = other.frontTemplates;
    InvalidateCaches();
}

// Empties the mesh and restarts its numbering. The body, symmetry, material, anchor and template
// settings are left as they are.
void EditCrackGeom::Clear()
{
    vertices.Clear();
    edges.Clear();
    edgeIds.Clear();
    faces.Clear();
    faceIds.Clear();
    // Edge records point into this pool, so both have to be emptied together.
    faceUsePool.Release();
    vertexFaces.Clear();
    maxVertexId = 0;
    lastEdgeId = 0;
    lastFaceId = 0;
    InvalidateCaches();
}

void EditCrackGeom::InsertVertex(int id, const Trivex& point)
{
    vertices.Set(id, point);
    // Holds the highest id inserted so far; deleting vertices does not lower it.
    if (id > maxVertexId)
        maxVertexId = id;
}

// Sorting makes the key independent of starting corner and orientation: (7, 5, 9) and (9, 7, 5)
// both give (5, 7, 9).
EditCrackGeom::TripleKey EditCrackGeom::SortedTriple(int a, int b, int c)
{
    int v[3] = {a, b, c};
    std::sort(v, v + 3);
    return TripleKey{v[0], v[1], v[2]};
}

// For a triple already present, in whatever corner order, the given patch is dropped and the
// stored one stays. To replace a patch this way, delete the face first.
int EditCrackGeom::AddFace(int va, int vb, int vc, const CubicBezSurf& patch)
{
    const TripleKey key = SortedTriple(va, vb, vc);
    // An existing triple stays as it is; its own id is what callers need.
    if (const int* existing = faceIds.Find(key))
        return *existing;
    ZASSERT(va != vb && vb != vc && vc != va);
    const int id = ++lastFaceId;
    faceIds.Set(key, id);

    const int ids[3] = {va, vb, vc};
    Face face;
    for (int i = 0; i < 3; ++i) {
        // Side i runs from corner i to the next, wrapping round: corners 5, 7, 9 give sides 5-7,
        // 7-9 and 9-5.
        const int a = ids[i];
        const int b = ids[(i + 1) % 3];
        const int e = EdgeId(a, b);
        const Edge* edge = edges.Find(e);
        // The record is looked up, not the number, since EdgeId may return a number whose record
        // went with its last face. The face creating a record sets its direction and so stores a
        // positive id.
        if (edge == nullptr) {
            Edge record;
            record.startVertex = a;
            record.endVertex = b;
            edges.Set(e, record);
            face.edge[i] = e;
        } else {
            // If edge 1 was recorded as 5 to 7, a neighbour walking 7 to 5 stores -1.
            face.edge[i] = edge->startVertex == a ? e : -e;
        }
    }
    face.patch = patch;
    // The ids are copied out because face is moved into the dictionary on the next line.
    const int stored[3] = {face.edge[0], face.edge[1], face.edge[2]};
    faces.Set(id, std::move(face));
    for (int e : stored) {
        Edge& edge = edges.Get(std::abs(e));
        FaceUse* use = faceUsePool.Take();
        // The use carries the sign of the side, so code searching the chain for a face has to
        // compare absolute values.
        use->face = e < 0 ? -id : id;
        use->next = edge.uses;
        edge.uses = use;
    }
    for (int v : ids) {
        List<int>* list = vertexFaces.Find(v);
        if (list == nullptr) {
            vertexFaces.Set(v, List<int>());
            list = vertexFaces.Find(v);
        }
        list->Append(id);
    }
    InvalidateCaches();
    return id;
}

// Sides that already have a face take their points from that face's curve, so the new patch meets
// its neighbour there; the others are straight. All three vertices must already be inserted.
int EditCrackGeom::AddFaceOnEdges(int va, int vb, int vc)
{
    const int ids[3] = {va, vb, vc};
    const Trivex corners[3] = {vertices.Get(va), vertices.Get(vb), vertices.Get(vc)};
    Trivex sidePoints[6];
    for (int i = 0; i < 3; ++i) {
        const int a = ids[i];
        const int b = ids[(i + 1) % 3];
        const int* e = edgeIds.Find(SortedPair(a, b));
        const Edge* edge = e != nullptr ? edges.Find(*e) : nullptr;
        if (edge != nullptr) {
            const CubicBezCurve curve = EdgeCurve(*e);
            const Trivex first = curve.Evaluate(kEditOneThird);
            const Trivex second = curve.Evaluate(kEditTwoThirds);
            // EdgeCurve runs from the edge's start to its end, so the two points swap when this
            // side is walked the other way.
            const bool along = edge->startVertex == a;
            sidePoints[2 * i] = along ? first : second;
            sidePoints[2 * i + 1] = along ? second : first;
        } else {
            const Trivex& p = corners[i];
            const Trivex& q = corners[(i + 1) % 3];
            sidePoints[2 * i] = p * kEditTwoThirds + q * kEditOneThird;
            sidePoints[2 * i + 1] = p * kEditOneThird + q * kEditTwoThirds;
        }
    }
    return AddFace(va, vb, vc, PatchFromSides(corners, sidePoints));
}

// Curve i must run from corner i to corner i + 1; a null one gives a straight side. Existing edges
// are not consulted and the vertices are not inserted here.
int EditCrackGeom::AddTriangle(const int ids[3], const Trivex corners[3], const CubicBezCurve* const curves[3])
{
    Trivex sidePoints[6];
    for (int i = 0; i < 3; ++i) {
        if (curves[i] != nullptr) {
            sidePoints[2 * i] = curves[i]->Evaluate(kEditOneThird);
            sidePoints[2 * i + 1] = curves[i]->Evaluate(kEditTwoThirds);
        } else {
            const Trivex& p = corners[i];
            const Trivex& q = corners[(i + 1) % 3];
            sidePoints[2 * i] = p * kEditTwoThirds + q * kEditOneThird;
            sidePoints[2 * i + 1] = p * kEditOneThird + q * kEditTwoThirds;
        }
    }
    return AddFace(ids[0], ids[1], ids[2], PatchFromSides(corners, sidePoints));
}

// Cuts along the shorter diagonal, which becomes a straight side. Lengths 1 for 0-2 and 2 for 1-3
// give triangles 0, 1, 2 and 2, 3, 0; equal lengths take the 1-3 cut.
void EditCrackGeom::AddQuad(const int ids[4], const Trivex corners[4], const CubicBezCurve* const curves[4])
{
    const double d02 = (corners[0] - corners[2]).Length();
    const double d13 = (corners[1] - corners[3]).Length();
    // Corner index triples of the two triangles; the diagonal is each one's last side.
    const int split[2][3] = {{0, 1, 2}, {2, 3, 0}};
    const int other[2][3] = {{3, 0, 1}, {1, 2, 3}};
    const int (*triangles)[3] = d02 < d13 ? split : other;
    for (int t = 0; t < 2; ++t) {
        const int* k = triangles[t];
        const int triangleIds[3] = {ids[k[0]], ids[k[1]], ids[k[2]]};
        const Trivex triangleCorners[3] = {corners[k[0]], corners[k[1]], corners[k[2]]};
        // Side k of the quad starts at corner k, so a triangle's first two corner indices also
        // pick its curves. For {2, 3, 0} these are curves 2 and 3.
        const CubicBezCurve* const triangleCurves[3] = {curves[k[0]], curves[k[1]], nullptr};
        AddTriangle(triangleIds, triangleCorners, triangleCurves);
    }
}

void EditCrackGeom::DeleteFace(int faceId, bool dropLonelyVertices)
{
    const Face* face = faces.Find(faceId);
    if (face == nullptr)
        return;
    int ids[3];
    // The corners are derived from the edge records, so they must be read before the loop below
    // can remove any.
    FaceVertices(faceId, ids);
    faceIds.Remove(SortedTriple(ids[0], ids[1], ids[2]));
    for (int v : ids) {
        List<int>* list = vertexFaces.Find(v);
        if (list == nullptr)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            if ((*list)[i] == faceId) {
                list->RemoveAt(i);
                break;
            }
        }
        if (list->Count() == 0) {
            vertexFaces.Remove(v);
            if (dropLonelyVertices)
                vertices.Remove(v);
        }
    }
    for (int stored : face->edge) {
        const int e = std::abs(stored);
        Edge* edge = edges.Find(e);
        if (edge == nullptr)
            continue;
        // Walking the address of each link lets the head and a later node be unlinked by the same
        // assignment.
        FaceUse** link = &edge->uses;
        while (*link != nullptr && std::abs((*link)->face) != faceId)
            link = &(*link)->next;
        if (*link != nullptr)
            *link = (*link)->next;
        // The pair stays in edgeIds, so a face added here later gets the same edge number but a
        // fresh record without the front tag; RestoreFront can put that back.
        if (edge->uses == nullptr)
            edges.Remove(e);
    }
    InvalidateCaches();
    // This comes last because face points into the dictionary and its edges are read above.
    faces.Remove(faceId);
}

// Changing a face through this pointer does not reset the caches.
EditCrackGeom::Face* EditCrackGeom::FindFace(int face)
{
    return faces.Find(face);
}

const EditCrackGeom::Face* EditCrackGeom::FindFace(int face) const
{
    return faces.Find(face);
}

// Reserves a number for the pair in either order without creating a record. Numbers start at 1,
// which leaves the sign free for direction.
int EditCrackGeom::EdgeId(int a, int b)
{
    const UPair<int> key = SortedPair(a, b);
    if (const int* id = edgeIds.Find(key))
        return *id;
    edgeIds.Set(key, ++lastEdgeId);
    return lastEdgeId;
}

// Gives the straight distance between the end vertices, not the length along the curve.
double EditCrackGeom::EdgeLength(int edge) const
{
    const Edge& record = edges.Get(std::abs(edge));
    return (vertices.Get(record.endVertex) - vertices.Get(record.startVertex)).Length();
}

// Takes the curve from the first face in the use chain and turns it to run from start to end
// vertex. It takes the unsigned id; zero or a negative one yields a default curve.
CubicBezCurve EditCrackGeom::EdgeCurve(int edge) const
{
    if (edge <= 0)
        return CubicBezCurve();
    const Edge& record = edges.Get(edge);
    ZASSERT(record.uses != nullptr);
    const Face& face = faces.Get(std::abs(record.uses->face));
    for (int side = 0; side < 3; ++side) {
        if (std::abs(face.edge[side]) != edge)
            continue;
        CubicBezCurve curve = face.patch.EdgeCurve(side);
        if (face.edge[side] < 0)
            curve.Reverse();
        return curve;
    }
    return CubicBezCurve();
}

void EditCrackGeom::InvalidateCaches()
{
    edgeCurveCache.reset();
    facePatchCache.reset();
    frontEdgeCache.reset();
    boundaryEdgeCache.reset();
    faceTree.reset();
}

// Corner i is where side i begins: the edge's start for a positive id, its end for a negative one.
// This returns the corners in the order AddFace received them.
void EditCrackGeom::FaceVertices(int face, int ids[3]) const
{
    const Face& record = faces.Get(face);
    for (int i = 0; i < 3; ++i) {
        const int e = record.edge[i];
        const Edge& edge = edges.Get(std::abs(e));
        ids[i] = e > 0 ? edge.startVertex : edge.endVertex;
    }
}

// One use means a rim edge of the surface, two an edge shared by two faces.
int EditCrackGeom::UseCount(int edge) const
{
    const Edge& record = edges.Get(std::abs(edge));
    int count = 0;
    for (const FaceUse* use = record.uses; use != nullptr; use = use->next)
        ++count;
    return count;
}

void EditCrackGeom::RestoreFront(int a, int b, int front)
{
    const int* id = edgeIds.Find(SortedPair(a, b));
    if (id == nullptr)
        return;
    if (Edge* edge = edges.Find(*id))
        edge->front = front;
}

} // namespace ZTools
