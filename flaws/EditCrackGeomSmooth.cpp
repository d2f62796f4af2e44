/*
 * Moves vertices across the whole mesh, either to the mean of their neighbours or onto one fitted
 * plane, and then rebuilds the face patches to match. New positions that depend on other vertices
 * are collected in a table first and written back afterwards, so the order of the vertices has no
 * effect. Both operations invalidate the caches when they are done.
 */
#include "flaws/EditCrackGeom.h"

#include "geometry/PolygonPlane.h"

#include <cmath>

namespace ZTools {

void EditCrackGeom::Smooth()
{
    // Boundary vertices stay where they are, which keeps the outline and the fronts.
    const Dict<int, bool> fixed = BoundaryVertexTable();
    Dict<int, Trivex> moved;
    for (auto entry : vertices) {
        if (fixed.Contains(entry.key))
            continue;
        const List<int>* faceList = vertexFaces.Find(entry.key);
        if (faceList == nullptr)
            continue;
        Trivex sum;
        int count = 0;
        for (int faceId : *faceList) {
            int ids[3];
            FaceVertices(faceId, ids);
            const int at = ids[0] == entry.key ? 0 : (ids[1] == entry.key ? 1 : 2);
            // In a closed fan each neighbour belongs to two faces and is added twice, so the mean
            // is still even: six faces give twelve terms for six neighbours.
            sum += vertices.Get(ids[(at + 1) % 3]);
            sum += vertices.Get(ids[(at + 2) % 3]);
            count += 2;
        }
        if (count > 0)
            moved.Set(entry.key, sum / count);
    }
    for (auto entry : moved)
        vertices.Set(entry.key, entry.value);
    // Boundary edges keep their curves here, with or without a front, while inner edges become
    // straight.
    RebuildPatches(EdgeThirdPoints(false));
    InvalidateCaches();
}

void EditCrackGeom::Flatten(double distance)
{
    // Without a face there is no surface side to orient the plane by.
    if (faces.Count() == 0)
        return;
    PolygonPlane plane;
    for (auto entry : vertices)
        plane.points.Append(entry.value);
    Trivex n;
    double d = 0.0;
    plane.Plane(n, d);
    // Subtracts the signed distance along the normal. Vertices are projected before the patches
    // are rebuilt, since the rebuild reads them as corners.
    for (auto entry : vertices)
        entry.value = entry.value - n * (n.Dot(entry.value) + d);

    // The plane's normal points to the side the surface faces.
    if ((*faces.begin()).value.patch.Normal(1.0 / 3.0, 1.0 / 3.0).Dot(n) < 0.0) {
        // Both signs change together, so n and d still describe the same plane and the projection
        // below is unaffected. The first face decides for the whole mesh.
        n = -n;
        d = -d;
    }
    for (auto entry : faces) {
        int ids[3];
        FaceVertices(entry.key, ids);
        Trivex edgePoints[6];
        bool flags[3] = {};
        for (int i = 0; i < 3; ++i) {
            if (edges.Get(std::abs(entry.value.edge[i])).front < 0)
                continue;
            flags[i] = true;
            // Sides on a front keep their shape: two points at the thirds of the old curve are
            // projected and stored at places 2i and 2i + 1. The curve must be read before the
            // patch is replaced.
            const CubicBezCurve curve = entry.value.patch.EdgeCurve(i);
            for (int k = 0; k < 2; ++k) {
                const Trivex p = curve.Evaluate((k + 1) / 3.0);
                edgePoints[2 * i + k] = p - n * (n.Dot(p) + d);
            }
        }
        entry.value.patch = CubicBezSurf(vertices.Get(ids[0]), vertices.Get(ids[1]), vertices.Get(ids[2]), n, n, n,
                                         std::span<const Trivex, 6>(edgePoints), std::span<const bool, 3>(flags));
    }
    InvalidateCaches();

    if (distance > 0.0) {
        Dict<int, Trivex> moved;
        for (auto entry : BoundaryVertexTable()) {
            // Vertices on a front keep their position; the rest of the boundary is moved.
            if (entry.value)
                continue;
            const UPair<int> pair = BoundaryEdgesAtVertex(entry.key);
            if (pair.first == -1 && pair.second == -1)
                continue;
            const CubicBezCurve curve = EdgeCurve(std::abs(pair.first));
            const Trivex* c = curve.controlPoints;
            const Trivex d1 = (c[3] - c[2]).Cross(n).Normalized();
            const Trivex d2 = (c[1] - c[0]).Cross(n).Normalized();
            const Trivex u = ((d1 + d2) / 2.0).Normalized();
            moved.Set(entry.key, vertices.Get(entry.key) + u * distance);
        }
        // A face may have several moved corners. Listing it once and rebuilding after the
        // positions are written means it is built a single time, from final corners.
        Dict<int, int> touched;
        for (auto entry : moved) {
            vertices.Set(entry.key, entry.value);
            if (const List<int>* faceList = vertexFaces.Find(entry.key)) {
                for (int faceId : *faceList)
                    touched.Set(faceId, 0);
            }
        }
        for (auto entry : touched) {
            int ids[3];
            FaceVertices(entry.key, ids);
            faces.Get(entry.key).patch =
                CubicBezSurf(vertices.Get(ids[0]), vertices.Get(ids[1]), vertices.Get(ids[2]), n, n, n);
        }
    }
    InvalidateCaches();
}

} // namespace ZTools
