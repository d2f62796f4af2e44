#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/PlanarMesh.h"
#include "geometry/PolygonPlane.h"

namespace Msh3D {

/// Triangulates a nearly planar polygon given in 3D: the points are mapped
/// into their best-fit plane and meshed there without interior points. Fill
/// it once, then read Triangles.
class PlanarPolygonMesh {
public:
    /// One closed loop: ids[i] at points[i].
    void TriangulateLoop(const ZTools::List<int>& ids, const ZTools::List<ZTools::Trivex>& points);
    /// Several closed loops (the first the outer one, the others holes running
    /// the other way round); points holds the positions of all loops' vertices
    /// one after the other, in loop order. Throws ZTools::ArgumentError when
    /// there are fewer points than loop vertices.
    void TriangulateLoops(const ZTools::List<ZTools::List<int>>& loops, const ZTools::List<ZTools::Trivex>& points);
    /// Vertex ids of every triangle, in the triangle's own order; empty when
    /// nothing was triangulated or the triangulation failed.
    ZTools::List<ZTools::UTriple<int>> Triangles() const;

    ZTools::PlanarMesh mesh;
    ZTools::PolygonPlane plane;
    ZTools::List<ZTools::PlanarMesh::Triangle> triangles;
};

} // namespace Msh3D
