/*
 * Triangulates a polygon, or the ring between two loops, by fitting a plane to the 3D points and
 * meshing them there in 2D. MeshPolygon and MeshRing check their input and share MeshLoops, which
 * resets the record, fills it through SetUpRingMesher, runs the mesher and lets CollectNewNodes
 * bring added nodes back to 3D. The results differ in sense: the meshing functions return true on
 * failure, RunLoopTriangulation true on success, and SetUpRingMesher true for a reversed first
 * loop.
 */
#include "flaws/LoopTriangulator.h"

#include <algorithm>

namespace ZTools {

namespace {

/// Empties the record for a new run. A mesher left with an earlier run's
/// loops would triangulate them together with the new ones.
void ResetLoopTriangulator(LoopTriangulator& mesher)
{
    mesher.mesher = PlanarMesh();
    mesher.plane = PolygonPlane();
    mesher.triangles.Clear();
}

/// Sets the triangulator's options, runs it and keeps the triangles; false when none came out.
bool RunLoopTriangulation(LoopTriangulator& mesher, double spacing, double clearance, bool refine)
{
    mesher.mesher.allCandidates = true;
    mesher.mesher.insertInterior = refine;
    mesher.mesher.sizeRatio = spacing;
    mesher.mesher.minDistRatio = clearance;
    mesher.triangles = mesher.mesher.Triangulate();
    return mesher.triangles.Count() > 0;
}

/// Meshes the loops (the first as outer boundary) with the ids and points
/// already in the out lists; with `refine` the added nodes follow them.
/// True on failure.
bool MeshLoops(LoopTriangulator& mesher, const List<int>& firstIds, const List<Trivex>& firstPoints,
               const List<int>& secondIds, const List<Trivex>& secondPoints, List<int>& ids, List<Trivex>& points,
               double spacing, double clearance, bool refine)
{
    // The caller's points are kept by id so that CollectNewNodes can give them back unchanged, not
    // flattened onto the plane. Added nodes are looked for above the highest id: for ids 3, 7 and
    // 5, from 8 on.
    Dict<int, Trivex> known;
    int highest = -1;
    for (int i = 0; i < ids.Count(); ++i) {
        known.Set(ids[i], points[i]);
        highest = std::max(highest, ids[i]);
    }
    ResetLoopTriangulator(mesher);
    const List<int> noIds;
    const List<Trivex> noPoints;
    SetUpRingMesher(mesher, firstIds, firstPoints, secondIds, secondPoints, noIds, noPoints);
    if (!RunLoopTriangulation(mesher, spacing, clearance, refine))
        return true;
    if (refine)
        CollectNewNodes(mesher, highest + 1, known, ids, points);
    return false;
}

} // namespace

bool SetUpRingMesher(LoopTriangulator& mesher, const List<int>& firstIds, const List<Trivex>& firstPoints,
                     const List<int>& secondIds, const List<Trivex>& secondPoints, const List<int>& thirdIds,
                     const List<Trivex>& thirdPoints)
{
    // Only the plane is reset here. The mesher must come in empty, as MeshLoops ensures, or
    // earlier vertices and edges would stay in.
    mesher.plane = PolygonPlane();
    for (const List<Trivex>* loop : {&secondPoints, &firstPoints, &thirdPoints})
        mesher.plane.points.AppendAll(*loop);
    Trivex normal;
    double offset = 0.0;
    mesher.plane.Plane(normal, offset);
    const List<int>* idLoops[3] = {&secondIds, &firstIds, &thirdIds};
    const List<Trivex>* pointLoops[3] = {&secondPoints, &firstPoints, &thirdPoints};
    for (int loop = 0; loop < 3; ++loop) {
        for (int i = 0; i < idLoops[loop]->Count(); ++i)
            mesher.mesher.AddVertex((*idLoops[loop])[i], mesher.plane.ToLocal((*pointLoops[loop])[i]));
    }
    // A negative product means that the first loop turns against the plane's normal. The same flag
    // decides the direction of the second loop, so both loops must come in with the same
    // orientation.
    const bool reversed = normal.Dot(PolygonPlane::Turning(firstPoints)) < 0.0;
    // The outer boundary must run counter-clockwise and holes clockwise.
    const int n = firstIds.Count();
    for (int i = 0; i < n; ++i) {
        const int a = firstIds[i];
        const int b = firstIds[(i + 1) % n];
        if (reversed)
            mesher.mesher.AddEdge(b, a);
        else
            mesher.mesher.AddEdge(a, b);
    }
    const int m = secondIds.Count();
    // An empty second loop, as MeshPolygon passes, adds no edges. Without reversal, the ids 0, 1
    // and 2 give the edges 1-0, 2-1 and 0-2.
    for (int i = 0; i < m; ++i) {
        const int a = secondIds[i];
        const int b = secondIds[(i + 1) % m];
        if (reversed)
            mesher.mesher.AddEdge(a, b);
        else
            mesher.mesher.AddEdge(b, a);
    }
    return reversed;
}

void CollectNewNodes(LoopTriangulator& mesher, int firstNewId, const Dict<int, Trivex>& known, List<int>& ids,
                     List<Trivex>& points)
{
    const int highest = mesher.mesher.nextVertexId - 1;
    for (int id = firstNewId; id <= highest; ++id) {
        // Unused ids in the range are skipped. Each id found gets an empty point as well, which
        // keeps both lists equally long until the loop below fills it in.
        if (!mesher.mesher.vertices.Contains(id))
            continue;
        ids.Append(id);
        points.Append(Trivex());
    }
    // Points follow their ids by list position, so that ids need not be
    // list indices.
    for (int i = 0; i < ids.Count(); ++i) {
        if (const Trivex* point = known.Find(ids[i])) {
            points[i] = *point;
            continue;
        }
        if (const PlanarMesh::Vertex* vertex = mesher.mesher.vertices.Find(ids[i]))
            points[i] = mesher.plane.ToGlobal(vertex->position);
    }
}

bool MeshPolygon(LoopTriangulator& mesher, List<int>& ids, List<Trivex>& points, double spacing, double clearance,
                 bool refine)
{
    if (ids.Count() < 2 || ids.Count() != points.Count())
        return true;
    // Copies keep the loop apart from the out lists, which grow when nodes are added.
    const List<int> loopIds = ids;
    const List<Trivex> loopPoints = points;
    return MeshLoops(mesher, loopIds, loopPoints, List<int>(), List<Trivex>(), ids, points, spacing, clearance, refine);
}

bool MeshRing(LoopTriangulator& mesher, const List<int>& outerIds, const List<Trivex>& outerPoints,
              const List<int>& innerIds, const List<Trivex>& innerPoints, List<int>& ids, List<Trivex>& points,
              double spacing, double clearance, bool refine)
{
    if (outerIds.Count() <= 1 || innerIds.Count() <= 1 || outerIds.Count() != outerPoints.Count()
        || innerIds.Count() != innerPoints.Count())
        return true;
    // The out lists must not be the same objects as the loop lists, since this would empty the
    // input. They are cleared only after the checks, so refused input leaves them untouched.
    ids.Clear();
    points.Clear();
    ids.AppendAll(innerIds);
    ids.AppendAll(outerIds);
    points.AppendAll(innerPoints);
    points.AppendAll(outerPoints);
    return MeshLoops(mesher, outerIds, outerPoints, innerIds, innerPoints, ids, points, spacing, clearance, refine);
}

} // namespace ZTools
