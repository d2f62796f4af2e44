/*
 * Meshes a strip of faces between each old crack front and its new points, then moves the front
 * onto those points. For each front, positions, ids and triangles are first worked out in local
 * tables while the model stays untouched. Only when the mesher succeeds are vertices inserted, the
 * old front edges released, the faces added and the new edges marked. The chains are a copy taken
 * at the start, so changing edges does not disturb them.
 */
#include "flaws/EditCrackGeom.h"

#include "base/IdRoom.h"
#include "flaws/LoopTriangulator.h"

#include <cmath>

namespace ZTools {

List<List<int>> EditCrackGeom::AdvanceFronts(const Dict<int, List<Trivex>>& newFrontPoints)
{
    List<List<int>> added;
    const List<FrontChain> chains = FrontChains();
    if (chains.Count() != newFrontPoints.Count())
        return added;
    // The new points take ids above the largest, front after front: refused
    // before any front changes when they might not all fit.
    long long newPointCount = 0;
    for (auto entry : newFrontPoints)
        newPointCount += entry.value.Count();
    RequireIdRoom(maxVertexId, newPointCount, "vertex");

    for (auto entry : newFrontPoints) {
        const int frontId = entry.key - 1;
        const FrontChain* chain = nullptr;
        for (const FrontChain& candidate : chains) {
            if (candidate.first == frontId) {
                chain = &candidate;
                break;
            }
        }
        if (chain == nullptr || chain->second.Count() < 3)
            continue;
        List<int> oldIds = chain->second;
        const bool closed = oldIds[0] == oldIds[-1];
        // The closing repeat goes from the copy only; the chain itself keeps it, so that its last
        // edge is released from the front too.
        if (closed)
            oldIds.RemoveLast();
        List<Trivex> newPoints = entry.value;
        if (newPoints.Count() < 2)
            continue;

        Dict<int, Trivex> positions;
        Dict<int, Trivex> oldNormals;
        List<Trivex> oldPoints;
        for (int id : oldIds) {
            const Trivex& p = vertices.Get(id);
            oldPoints.Append(p);
            positions.Set(id, p);
            const List<int>* faceList = vertexFaces.Find(id);
            Trivex normal;
            if (faceList != nullptr && faceList->Count() > 0)
                normal = faces.Get((*faceList)[0]).patch.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized();
            oldNormals.Set(id, normal);
        }

        // The new loop runs the way the old one does.
        LoopTriangulator mesher;
        bool failed = true;
        if (closed) {
            const Trivex& t0 = oldPoints[0];
            const Trivex& t1 = oldPoints[1];
            const Trivex& f0 = newPoints[0];
            const Trivex& f1 = newPoints[1];
            // The sign tells whether both loops turn the same way. With t0 (0,0), t1 (1,0) and f0
            // (0,1), f1 (1,1) gives +1 and stays, while f1 (-1,1) gives -1 and is reversed.
            if ((f1 - f0).Cross(t0 - f0).Dot((f0 - t0).Cross(t1 - t0)) < 0.0)
                newPoints.Reverse();
            if (newPoints.Count() > 1 && newPoints[-1] == newPoints[0])
                newPoints.RemoveLast();
        } else {
            const Trivex& t0 = oldPoints[0];
            // The outline runs along the old front and back along the new points, so the new line
            // must start near the old line's end.
            if ((t0 - newPoints[0]).Length() < (t0 - newPoints[-1]).Length())
                newPoints.Reverse();
        }
        List<int> newIds;
        for (int i = 0; i < newPoints.Count(); ++i) {
            // These ids are only planned: maxVertexId rises on insertion, so a front that fails to
            // mesh leaves them for the next one.
            newIds.Append(maxVertexId + 1 + i);
            positions.Set(newIds[-1], newPoints[i]);
        }
        if (closed) {
            List<int> meshIds;
            List<Trivex> meshPoints;
            failed = MeshRing(mesher, newIds, newPoints, oldIds, oldPoints, meshIds, meshPoints, 1.8, 0.9, false);
        } else {
            List<int> polygonIds = oldIds;
            List<Trivex> polygonPoints = oldPoints;
            polygonIds.AppendAll(newIds);
            polygonPoints.AppendAll(newPoints);
            failed = MeshPolygon(mesher, polygonIds, polygonPoints, 1.2, 0.8, false);
        }
        // A strip that cannot be meshed leaves the front, its radius and the
        // vertex table as they were.
        if (failed)
            continue;

        const double* radius = templateRadii.Find(frontId);
        const double frontRadius = radius != nullptr ? *radius : 0.01;
        for (int i = 0; i < newIds.Count(); ++i)
            InsertVertex(newIds[i], newPoints[i]);
        for (int i = 1; i < chain->second.Count(); ++i)
            RestoreFront(chain->second[i - 1], chain->second[i], -1);

        for (const PlanarMesh::Triangle& triangle : mesher.triangles) {
            List<int> ids{triangle[0], triangle[1], triangle[2]};
            added.Append(ids);
            Trivex reference;
            bool hasReference = false;
            // The last old-front vertex in the triple supplies the reference; a triangle of new
            // points only has none and keeps its order.
            for (int id : ids) {
                if (const Trivex* normal = oldNormals.Find(id)) {
                    reference = *normal;
                    hasReference = true;
                }
            }
            const Trivex& p0 = positions.Get(ids[0]);
            const Trivex normal = (positions.Get(ids[1]) - p0).Cross(positions.Get(ids[2]) - p0).Normalized();
            // Swapping two ids turns the face to the side of the old surface. The list of added
            // triples keeps the unswapped order.
            if (hasReference && normal.Dot(reference) < -0.05)
                AddFaceOnEdges(ids[1], ids[0], ids[2]);
            else
                AddFaceOnEdges(ids[0], ids[1], ids[2]);
        }
        templateRadii.Set(frontId, frontRadius);
        // Marking has to follow the faces, because a front id can only be put on an edge that
        // exists.
        for (int i = 1; i < newIds.Count(); ++i)
            RestoreFront(newIds[i - 1], newIds[i], frontId);
        if (closed)
            RestoreFront(newIds[-1], newIds[0], frontId);
    }
    InvalidateCaches();
    return added;
}

} // namespace ZTools
