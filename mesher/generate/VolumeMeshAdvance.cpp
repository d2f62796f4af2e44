/*
 * Closes the open faces of the front one at a time, taken from a queue rebuilt at the start. A
 * face tries a neighbour's vertex, then another existing vertex, then a new one, and the first
 * that passes ends its turn. A face that fails goes back into the queue with a higher failCount,
 * and repeated failure hands its surroundings to Backtrack. A normal return means that no face is
 * left open; otherwise an exception ends the run.
 */
#include "mesher/generate/VolumeMesh.h"

#include "base/Assert.h"

#include <cmath>

namespace Msh3D {

namespace {

// Failures of one face before it starts a backtrack.
constexpr int kFailuresBeforeBacktrack = 3;

// Whether a queue entry still holds its face's rank: every change to a
// queued face's rank is copied into its entry.
[[maybe_unused]] bool SameRank(const VolumeMesh::QueuedFace& a, const VolumeMesh::QueuedFace& b)
{
    auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
    return same(a.sharpestAngle, b.sharpestAngle) && same(a.area, b.area) && a.failCount == b.failCount
           && a.generation == b.generation && a.id == b.id;
}

} // namespace

void VolumeMesh::RequireInsideRegion(const ZTools::Trivex& point) const
{
    if (!octree)
        return;
    const double half = 0.5 * octree->size;
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(point[axis] - octree->center[axis]) <= half))
            throw MeshingFailure("a new vertex at " + PointText(point) + " falls outside the region's box");
}

ZTools::String VolumeMesh::PointText(const ZTools::Trivex& point) const
{
    const ZTools::Trivex p = point + reportOffset;
    return ZTools::String::Format("(%.6g, %.6g, %.6g)", p.x, p.y, p.z);
}

ZTools::String VolumeMesh::FaceText(const Face& face) const
{
    ZTools::String text = ZTools::String::Format("face %d", face.id);
    for (int k = 0; k < face.CornerCount(); ++k)
        text += (k == 0 ? " at " : " ") + PointText(face.vertices[k]->position);
    return text;
}

void VolumeMesh::AdvanceFront(int /*debugArg*/, int debugFaceId)
{
    // Handles of the old queue die with it.
    for (auto entry : faces)
        entry.value.queueHandle = nullptr;
    frontQueue.Clear();
    for (auto entry : faces)
        entry.value.queueHandle = frontQueue.PushWithHandle(QueuedFace(&entry.value));

    auto closeWith = [this](const Face& face, const Vertex& vertex) {
        CloseFaceWithVertex(face, vertex);
        if (pyramidNodes.Count() + tetNodes.Count() > maxElements)
            throw MaxGeneratedElementsError();
    };

    while (frontQueue.Count() > 0) {
        const QueuedFace popped = *frontQueue.Pop();
        Face& face = faces.Get(popped.id);
        face.queueHandle = nullptr;
        ZASSERT(SameRank(popped, QueuedFace(&face)));
        // Mode 1 holds a face to the stricter tests, such as the distance and side-plane limits in
        // FindExistingVertex. Once the face has failed, mode 2 drops them.
        mode = face.failCount == 0 ? 1 : 2;

        const ZTools::Pair<Vertex*, Vertex*> candidates = NeighbourCandidates(face);
        Vertex* p = candidates.first;
        Vertex* q = candidates.second;
        // When both candidates are the same vertex it is taken untested; otherwise q is passed
        // along as a vertex that must not lie inside the new tetrahedron.
        if (p && (p == q || CheckCandidate(face.id, *p, q))) {
            closeWith(face, *p);
            continue;
        }
        const IdealPointRecord ideal = IdealPoint(face);
        if (const Vertex* existing = FindExistingVertex(face, ideal.point)) {
            closeWith(face, *existing);
            continue;
        }
        if (CheckNewVertex(face, ideal.point, ZTools::List<const Vertex*>())) {
            const NewVertexPlacement placement = PlaceNewVertex(face, ideal.point);
            if (placement.faces.Count() > 0) {
                RequireInsideRegion(placement.point);
                const Vertex* vertex = AddVertex(placement.point);
                // One new vertex may serve several faces. Each is looked up by id again, since
                // closing an earlier one may have taken it off the front.
                for (int id : placement.faces)
                    if (const Face* member = faces.Find(id))
                        closeWith(*member, *vertex);
                continue;
            }
        }

        face.failCount += 1;
        // Failures one and two queue the face again and the third backtracks. A backtrack without
        // success sets the count to 1, so two more failures bring the next.
        if (face.failCount < kFailuresBeforeBacktrack) {
            face.queueHandle = frontQueue.PushWithHandle(QueuedFace(&face));
            continue;
        }
        int depth = 10;
        for (int id : FrontCluster(face)) {
            // The first backtrack over a face only enters it with 0. The seventh therefore reads 6
            // and raises the depth to 30, and a count of 21 gives up.
            int* count = backtrackCounts.Find(id);
            if (!count) {
                backtrackCounts.Set(id, 0);
                continue;
            }
            *count += 1;
            if (*count > 5)
                depth = 30;
            if (*count > 20)
                throw MeshingFailure("no element closes the front at " + FaceText(face)
                                     + " after twenty backtracks over it");
        }
        mode = 3;
        Backtrack(face, depth, face.id == debugFaceId);
    }
    // A face whose backtrack failed is not queued again: the queue can run dry
    // with faces still open, and that is no mesh.
    if (faces.Count() > 0)
        throw MeshingFailure(ZTools::String::Format("%d front faces stayed open, among them ", faces.Count())
                             + FaceText((*faces.begin()).value));
}

} // namespace Msh3D
