/*
 * Splits a face into three at its centre, or an edge at its middle together with the faces using
 * it. Both splits read corners, patches and fronts while the old faces exist, then delete those
 * faces, add the new ones, put the fronts back and invalidate the caches. New patches are sampled
 * from the old ones.
 */
#include "flaws/EditCrackGeom.h"

#include <cmath>

namespace ZTools {

namespace {

/// The patch over the sub-triangle of the parameter triangle with the given
/// (u, v) corners, through the old patch's points at its corners and at one
/// and two thirds of each of its sides.
CubicBezSurf SubTrianglePatch(const CubicBezSurf& patch, const Vec2D (&corners)[3])
{
    // Slots 0 to 2 hold the corners, slots 3 + 2i and 4 + 2i the third points of side i; side 2,
    // from corner 2 back to corner 0, fills slots 7 and 8.
    Trivex points[9];
    for (int i = 0; i < 3; ++i) {
        const Vec2D& from = corners[i];
        const Vec2D& to = corners[(i + 1) % 3];
        points[i] = patch.Evaluate(from.x, from.y);
        for (int k = 1; k <= 2; ++k) {
            const Vec2D at = from + (to - from) * (k / 3.0);
            points[3 + 2 * i + (k - 1)] = patch.Evaluate(at.x, at.y);
        }
    }
    return CubicBezSurf(false, std::span<const Trivex>(points, 9), false);
}

/// The (u, v) of face vertices 0, 1 and 2.
constexpr Vec2D kSplitFaceCorners[3] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};

// A front edge kept by its end vertices in face order, so that it can be named again after its old
// face is gone.
struct SplitFrontEdge {
    int a;
    int b;
    int front;
};

} // namespace

void EditCrackGeom::SplitFace(int face)
{
    const Face* record = faces.Find(face);
    if (record == nullptr)
        return;
    int ids[3];
    FaceVertices(face, ids);
    // Every front edge of the face gets its front back (a face at a front
    // corner has two).
    List<SplitFrontEdge> fronts;
    for (int i = 0; i < 3; ++i) {
        const int front = edges.Get(std::abs(record->edge[i])).front;
        if (front >= 0)
            fronts.Append(SplitFrontEdge{ids[i], ids[(i + 1) % 3], front});
    }
    // Copied, because record points at the face that DeleteFace removes below.
    const CubicBezSurf patch = record->patch;
    const Vec2D centre(1.0 / 3.0, 1.0 / 3.0);
    const CubicBezSurf patches[3] = {
        SubTrianglePatch(patch, {kSplitFaceCorners[0], kSplitFaceCorners[1], centre}),
        SubTrianglePatch(patch, {kSplitFaceCorners[1], kSplitFaceCorners[2], centre}),
        SubTrianglePatch(patch, {kSplitFaceCorners[2], kSplitFaceCorners[0], centre}),
    };
    const int m = AddVertex(patch.Evaluate(centre.x, centre.y));
    DeleteFace(face, false);
    // Each new face keeps one old side in its old direction and takes the centre last, the corner
    // order its patch was sampled in.
    AddFace(ids[0], ids[1], m, patches[0]);
    AddFace(ids[1], ids[2], m, patches[1]);
    AddFace(ids[2], ids[0], m, patches[2]);
    for (const SplitFrontEdge& front : fronts)
        RestoreFront(front.a, front.b, front.front);
    InvalidateCaches();
}

void EditCrackGeom::SplitEdge(int edgeId)
{
    const Edge* record = edges.Find(std::abs(edgeId));
    if (record == nullptr)
        return;
    const int e = std::abs(edgeId);
    const int f = record->front;
    const int p = record->startVertex;
    const int q = record->endVertex;
    const int m = AddVertex(EdgeCurve(e).Evaluate(0.5));

    struct NewFace {
        int ids[3];
        CubicBezSurf patch;
    };
    List<NewFace> made;
    List<SplitFrontEdge> fronts;
    const List<int> uses = EdgeFaces(e);
    for (int use : uses) {
        const int face = std::abs(use);
        int ids[3];
        FaceVertices(face, ids);
        const Face& old = faces.Get(face);
        for (int i = 0; i < 3; ++i) {
            const int front = edges.Get(std::abs(old.edge[i])).front;
            // Edge e is left out here: its two halves receive front f at the end.
            if (front >= 0 && std::abs(old.edge[i]) != e)
                fronts.Append(SplitFrontEdge{ids[i], ids[(i + 1) % 3], front});
        }
        // A positive use runs the edge from p to q, a negative one from q to p; k is the corner
        // where the face enters it. With ids {7, p, q} and a positive use, k = 1 and the halves
        // are (p, m, 7) and (q, 7, m), both in the old winding.
        const int enter = use > 0 ? p : q;
        const int k = ids[0] == enter ? 0 : (ids[1] == enter ? 1 : 2);
        const Vec2D& a = kSplitFaceCorners[k];
        const Vec2D& b = kSplitFaceCorners[(k + 1) % 3];
        const Vec2D& c = kSplitFaceCorners[(k + 2) % 3];
        const Vec2D mid = (a + b) * 0.5;
        made.Append(NewFace{{ids[k], m, ids[(k + 2) % 3]}, SubTrianglePatch(old.patch, {a, mid, c})});
        made.Append(NewFace{{ids[(k + 1) % 3], ids[(k + 2) % 3], m}, SubTrianglePatch(old.patch, {b, c, mid})});
    }
    // Deletion waits until the loop above has read every face on the edge.
    for (int use : uses)
        DeleteFace(std::abs(use), false);
    for (const NewFace& face : made)
        AddFace(face.ids[0], face.ids[1], face.ids[2], face.patch);
    for (const SplitFrontEdge& front : fronts)
        RestoreFront(front.a, front.b, front.front);
    if (f >= 0) {
        RestoreFront(p, m, f);
        RestoreFront(m, q, f);
    }
    InvalidateCaches();
}

} // namespace ZTools
