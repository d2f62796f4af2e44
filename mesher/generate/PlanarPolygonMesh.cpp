#include "mesher/generate/PlanarPolygonMesh.h"

#include "base/ExceptBase.h"

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

void PlanarPolygonMesh::TriangulateLoop(const List<int>& ids, const List<Trivex>& points)
{
    TriangulateLoops(List<List<int>>{ids}, points);
}

void PlanarPolygonMesh::TriangulateLoops(const List<List<int>>& loops, const List<Trivex>& points)
{
    // One point per loop id, in loop order: a shorter list would leave loop
    // vertices without a position.
    int ids = 0;
    for (const List<int>& loop : loops)
        ids += loop.Count();
    if (points.Count() < ids)
        throw ZTools::ArgumentError(ZTools::String::Format(
            "planar polygon mesh: %d points for %d loop vertices in %d loops", points.Count(), ids, loops.Count()));
    // Boundary points only: the caller numbers every vertex of the patch.
    mesh.insertInterior = false;
    plane.points.AppendAll(points);
    int next = 0;
    for (const List<int>& loop : loops) {
        for (int id : loop)
            mesh.AddVertex(id, plane.ToLocal(points[next++]));
    }
    for (const List<int>& loop : loops) {
        const int m = loop.Count();
        for (int j = 0; j < m; ++j)
            mesh.AddEdge(loop[j], loop[(j + 1) % m]);
    }
    triangles = mesh.Triangulate();
}

List<ZTools::UTriple<int>> PlanarPolygonMesh::Triangles() const
{
    List<ZTools::UTriple<int>> result(triangles.Count());
    for (const ZTools::PlanarMesh::Triangle& triangle : triangles)
        result.Append({triangle[0], triangle[1], triangle[2]});
    return result;
}

} // namespace Msh3D
