#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "geometry/PlanarMesh.h"
#include "geometry/PolygonPlane.h"

namespace ZTools {

/// Work record of the loop triangulations in a best-fit plane: the planar
/// mesher, the points with their plane, and the triangles of the last run
/// (vertex ids as the caller gave them, added nodes numbered on).
struct LoopTriangulator {
    PlanarMesh mesher;
    PolygonPlane plane;
    List<PlanarMesh::Triangle> triangles;
};

/// Triangulates one closed polygon (ids[i] the id of points[i], the last point
/// joined to the first) in its best-fit plane. With `refine`, the interior
/// nodes the triangulator adds are appended to ids and points. Returns true on
/// failure: fewer than 2 ids, lists of different lengths, or no triangles.
bool MeshPolygon(LoopTriangulator& mesher, List<int>& ids, List<Trivex>& points, double spacing, double clearance,
                 bool refine);

/// Triangulates the region between two closed loops of the same orientation.
/// The out lists receive the inner loop's ids and points, then the outer
/// loop's, then (with `refine`) the added interior nodes. Returns true on
/// failure: a loop of at most one id, lists of different lengths, or no triangles.
bool MeshRing(LoopTriangulator& mesher, const List<int>& outerIds, const List<Trivex>& outerPoints,
              const List<int>& innerIds, const List<Trivex>& innerPoints, List<int>& ids, List<Trivex>& points,
              double spacing, double clearance, bool refine);

/// Feeds the mesher with the loops in its best-fit plane: the first loop's
/// edges counter-clockwise, the second's the other way, the third loop's points
/// without edges. Returns true when the first loop had to be reversed.
bool SetUpRingMesher(LoopTriangulator& mesher, const List<int>& firstIds, const List<Trivex>& firstPoints,
                     const List<int>& secondIds, const List<Trivex>& secondPoints, const List<int>& thirdIds,
                     const List<Trivex>& thirdPoints);

/// Appends the mesher's node ids from `firstNewId` on to ids, then sets the
/// point of every mesher node (points indexed by node id): its known position,
/// else its plane position. The caller's ids must be their points' indices.
void CollectNewNodes(LoopTriangulator& mesher, int firstNewId, const Dict<int, Trivex>& known, List<int>& ids,
                     List<Trivex>& points);

} // namespace ZTools
