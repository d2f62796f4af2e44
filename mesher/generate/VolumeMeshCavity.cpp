/*
 * Supplies the geometric choices of a backtrack: which faces form the cavity, which of them to
 * remove an element behind, and where one vertex could close them all. FrontCluster gives the face
 * ids that the other methods work on, and those ids must still be open where faces.Get reads them.
 * The two choosers rank faces by blocked sight lines or by edge angle, while CavityKernelPoint
 * tests the cavity as a whole.
 */
#include "mesher/generate/KernelFinder.h"
#include "mesher/generate/VolumeMesh.h"

#include "base/MinMax.h"

#include <cmath>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

List<int> VolumeMesh::FrontCluster(const Face& face) const
{
    // The starting face is not added here: it joins when a neighbour names it in turn. A face
    // whose three neighbour slots are 0 gives an empty list.
    List<int> cluster;
    List<int> stack;
    ZTools::Dict<int, int> seen;
    auto visit = [&](const Face& from) {
        for (int i = 0; i < 3; ++i) {
            const int id = std::abs(from.neighbours[i]);
            if (id == 0 || seen.Contains(id))
                continue;
            // Marked when pushed, not when popped, so a face reached across two edges enters the
            // cluster once.
            seen.Set(id, 0);
            stack.Append(id);
        }
    };
    visit(face);
    while (stack.Count() > 0) {
        const int id = stack[-1];
        stack.RemoveLast();
        cluster.Append(id);
        if (const Face* next = faces.Find(id))
            visit(*next);
    }
    return cluster;
}

Trivex VolumeMesh::WeightedCentroid(const List<int>& faceIds) const
{
    Trivex sum;
    double area = 0.0;
    for (int id : faceIds) {
        const Face& face = faces.Get(id);
        // Large faces pull the centre towards them: areas 1 and 3 with centroids at x = 0 and x =
        // 4 give 12 / 4 = 3.
        sum += face.area * face.centroid;
        area += face.area;
    }
    return sum / area;
}

int VolumeMesh::ChooseRemovalFace(const List<int>& faceIds, const Trivex& target,
                                  const ZTools::Dict<int, int>& tried) const
{
    // Keyed by vertex id, so a corner shared by several faces casts one segment towards the
    // target, not one for each face.
    ZTools::Dict<int, Trivex> corners;
    ZTools::Dict<int, int> counts;
    for (int id : faceIds) {
        const Face& face = faces.Get(id);
        for (int i = 0; i < face.CornerCount(); ++i)
            corners.Set(face.vertices[i]->id, face.vertices[i]->position);
        counts.Set(id, 0);
    }
    auto blocks = [this, &target](const Trivex& from, const Face& face) {
        const SegmentHit hit = SegmentHitsFace(from, target, face);
        return hit.hit && hit.s > 0.0 && hit.s < 1.0;
    };
    for (const auto corner : corners) {
        for (int id : faceIds) {
            const Face& face = faces.Get(id);
            if (tried.Contains(id))
                continue;
            bool own = false;
            for (int i = 0; i < face.CornerCount(); ++i)
                own = own || face.vertices[i]->id == corner.key;
            if (!own && blocks(corner.value, face))
                counts.Get(id) += 1;
        }
    }
    for (int from : faceIds)
        for (int id : faceIds)
            if (id != from && blocks(faces.Get(from).centroid, faces.Get(id)))
                counts.Get(id) += 1;

    // Starting below zero lets a face that blocks no segment be chosen, so a list with faces in it
    // yields an id.
    int best = -1;
    int result = -1;
    double angle = 6.3;
    for (const auto entry : counts) {
        const Face& face = faces.Get(entry.key);
        if (entry.value < best)
            continue;
        angle = ZTools::MinOf(angle, ZTools::MinOf(face.edgeAngles[1], face.edgeAngles[2]));
        if (entry.value > best) {
            result = entry.key;
            best = entry.value;
            angle = face.edgeAngles[0];
        } else if (face.edgeAngles[0] < angle) {
            result = entry.key;
            angle = face.edgeAngles[0];
        }
    }
    return result;
}

VolumeMesh::AngleChoice VolumeMesh::ChooseRemovalFaceByAngle(const List<int>& faceIds,
                                                             ZTools::Dict<int, int>& used) const
{
    AngleChoice choice;
    for (int id : faceIds) {
        if (used.Contains(id))
            continue;
        const Face* face = faces.Find(id);
        if (!face || !faceElements.Contains(id))
            continue;
        for (int i = 0; i < 3; ++i) {
            const double angle = face->edgeAngles[i];
            // The widest edge angle wins, and an exact tie goes to the smaller face: at 2.5
            // radians each, area 3 beats area 4.
            if (angle > choice.angle) {
                choice = {id, angle};
            } else if (angle == choice.angle
                       && (choice.faceId < 0 || face->area < faces.Get(choice.faceId).area)) {
                choice.faceId = id;
            }
        }
    }
    // Marking the choice makes the next call with the same dictionary pass over it, so repeated
    // calls work through the cavity.
    used.Set(choice.faceId, 0);
    return choice;
}

VolumeMesh::KernelPointResult VolumeMesh::CavityKernelPoint(const List<int>& faceIds)
{
    KernelFinder finder;
    for (int id : faceIds) {
        const Face& face = faces.Get(id);
        for (int i = 0; i < 3; ++i)
            finder.cavityPoints.Set(face.vertices[i]->id, face.vertices[i]->position);
        finder.cavityPlanes.Set(id, KernelFinder::Plane{face.normal, face.planeOffset});
    }
    finder.nextVertexId = 9;
    if (!finder.FindKernel())
        return {};
    const List<Trivex> points = finder.KernelPoints();
    Trivex mean;
    for (const Trivex& p : points)
        mean += p;
    mean /= points.Count();
    // The planes describe the cavity alone. AcceptPoint also tests the sides of each new
    // tetrahedron against nearby front faces, and one refusal rejects the point for the whole
    // cavity.
    for (int id : faceIds)
        if (!AcceptPoint(faces.Get(id), mean))
            return {};
    return {true, mean};
}

} // namespace Msh3D
