/*
 * Keeps one face's patch, its loop points in (u, v) and its side curves in step when a vertex
 * changes place. MoveFaceVertex is given the new position: a vertex off the patch corners slides
 * over an unchanged patch, while a corner drags the control net along and has the loop projected
 * again. ReseatVertex finds the position itself, from the neighbouring face that meets the given
 * one most sharply, and then hands it to the faces listed at the vertex. Both store the result in
 * the shared vertex table.
 */
#include "mesher/solid/SolidModel.h"

#include <span>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::CubicBezCurve;
using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

constexpr double OneThird = 0.333333333333333;
constexpr double TwoThirds = 0.666666666666667;

// Weight of each control point when a patch corner moves: the barycentric
// coordinate of the point's place in the control net.
constexpr double CornerWeights[3][10] = {
    {1, TwoThirds, TwoThirds, OneThird, OneThird, OneThird, 0, 0, 0, 0},
    {0, OneThird, 0, TwoThirds, OneThird, 0, 1, TwoThirds, OneThird, 0},
    {0, 0, OneThird, 0, OneThird, TwoThirds, 0, OneThird, TwoThirds, 1},
};

const Vec2D CornerParameters[3] = {{0, 1}, {0, 0}, {1, 0}};

// Continuous counterpart of CornerWeights: it is 1 at the corner's own entry in CornerParameters
// and 0 along the opposite side. For corner 1, (0.3, 0.2) gives 0.5.
double CornerWeightAt(int corner, double u, double v)
{
    return corner == 0 ? v : corner == 1 ? 1.0 - u - v : u;
}

Vec2D NearestOnPatch(const CubicBezSurf& patch, const Trivex& x)
{
    double u = 0.0, v = 0.0;
    Trivex foot;
    patch.ClosestPoint(x, u, v, foot, true);
    return Vec2D(u, v);
}

Trivex UvPoint(const Vec2D& p)
{
    return Trivex(p.x, p.y, 0.0);
}

// The side curve refitted through its samples, each shifted by the share of
// the move that the weight gives it (1 at the moved end, 0 at the far end).
BSpline3D ShiftedSide(const BSpline3D& side, const Vec2D& shift, bool movedAtStart)
{
    const int n = side.segmentCount;
    List<Trivex> points(n + 1);
    for (int k = 0; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        // With n = 4 and the start moved, the weights run 1, 0.75, 0.5, 0.25, 0, so the far end
        // keeps its place and still meets the next side.
        const double weight = movedAtStart ? 1.0 - t : t;
        points.Append(side.Evaluate(t) + UvPoint(shift) * weight);
    }
    return BSpline3D(points, true);
}

} // namespace

void SolidModel::MoveFaceVertex(int faceId, int vertexId, const Trivex& newPosition)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    TrimmedFace* face = faceGeometry.Find(faceId);
    if (!face)
        return;
    int i = -1;
    for (int k = 0; k < face->vertexIds.Count() && i < 0; ++k)
        i = face->vertexIds[k] == vertexId ? k : -1;
    if (i < 0)
        return;
    // Stored before any geometry is rebuilt, because the corner branch reads the loop positions
    // and the curve ends back from this table.
    vertices.Get(vertexId).position = newPosition;
    // The index here is the patch corner, which need not equal the loop position i once the loop
    // has more than three vertices.
    int corner = -1;
    for (int c = 0; c < 3 && corner < 0; ++c)
        corner = face->cornerVertices[c] == vertexId ? c : -1;

    const int sides = face->vertexIds.Count();
    // Side k runs from loop vertex k to k + 1, so the vertex starts side i and ends side before.
    // For i = 0 and four sides, before is 3.
    const int before = (i - 1 + sides) % sides;
    if (corner < 0) {
        // Not a corner: the patch stays; the vertex slides in (u, v) and its
        // two sides follow linearly, their far ends fixed.
        double u = face->paramPoints[i].x;
        double v = face->paramPoints[i].y;
        Trivex foot;
        double distance = 0.0;
        face->surface.ProjectPoint(newPosition, foot, u, v, distance, true, 1e-12, -1.0);
        // The shift must be taken before the stored point is overwritten on the next line, as both
        // side curves are moved by this difference.
        const Vec2D shift(u - face->paramPoints[i].x, v - face->paramPoints[i].y);
        face->paramPoints[i] = Vec2D(u, v);
        face->paramCurves[i] = ShiftedSide(face->paramCurves[i], shift, true);
        face->paramCurves[before] = ShiftedSide(face->paramCurves[before], shift, false);
        face->BuildCartEdges(-1.0);
        return;
    }

    const CubicBezSurf old = face->surface;
    // Measured from the patch's own corner point rather than the vertex's former position, so the
    // corner lands on newPosition even if the two had drifted apart. Control points 0, 6 and 9 are
    // those with weight 1 in CornerWeights.
    const Trivex delta = newPosition - old.controlPoints[corner == 0 ? 0 : corner == 1 ? 6 : 9];
    Trivex moved[10];
    // For corner 0 and a move of 3 along x, point 0 moves by 3, points 1 and 2 by 2, points 3 to 5
    // by 1, and points 6 to 9, the opposite side, stay.
    for (int k = 0; k < 10; ++k)
        moved[k] = old.controlPoints[k] + delta * CornerWeights[corner][k];
    face->surface = CubicBezSurf(true, std::span<const Trivex>(moved, 10), false);

    // All loop points are renewed before any side is rebuilt, since side k also needs the point of
    // vertex k + 1.
    for (int k = 0; k < sides; ++k)
        face->paramPoints[k] = NearestOnPatch(face->surface, vertices.Get(face->vertexIds[k]).position);
    for (int k = 0; k < sides; ++k) {
        const BSpline3D& side = face->paramCurves[k];
        const int n = side.segmentCount;
        List<Trivex> points(n + 1);
        // The ends are the loop's own (u, v) points: the old place of the
        // moved corner projects elsewhere, and the side must still end there.
        points.Append(UvPoint(face->paramPoints[k]));
        for (int l = 1; l < n; ++l) {
            // The side is still expressed in the old patch's parameters, so it is evaluated there
            // to get a space point, which is then located on the new patch.
            const Trivex uv = side.Evaluate(static_cast<double>(l) / n);
            points.Append(UvPoint(NearestOnPatch(face->surface, old.Evaluate(uv.x, uv.y))));
        }
        points.Append(UvPoint(face->paramPoints[(k + 1) % sides]));
        face->paramCurves[k] = BSpline3D(points, false);
    }

    // The corner's move expressed in old-patch parameters. If corner 1 moves to (0.06, 0.03), a
    // curve point at (0.3, 0.2) has weight 0.5 and goes to (0.33, 0.215).
    const Vec2D nearest = NearestOnPatch(old, newPosition);
    const Vec2D shift(nearest.x - CornerParameters[corner].x, nearest.y - CornerParameters[corner].y);
    // A point of an old space curve moves with the patch: its old-patch
    // parameters shift by the corner's weight there.
    const auto movedPoint = [&](const Trivex& point) {
        const Vec2D uv = NearestOnPatch(old, point);
        const double w = CornerWeightAt(corner, uv.x, uv.y);
        return old.Evaluate(uv.x + w * shift.x, uv.y + w * shift.y);
    };
    // Only the two sides meeting at the corner are reshaped, and only when there is one space
    // curve per side; otherwise the indices below would not match the loop.
    if (face->cartEdges.Count() == sides) {
        for (int side : {before, i}) {
            CartEdge& edge = face->cartEdges[side];
            const Trivex start = vertices.Get(face->vertexIds[side]).position;
            const Trivex end = vertices.Get(face->vertexIds[(side + 1) % sides]).position;
            if (edge.isBezier) {
                edge.bezier = CubicBezCurve(start, movedPoint(edge.bezier.Evaluate(1.0 / 3.0)),
                                            movedPoint(edge.bezier.Evaluate(2.0 / 3.0)), end, true);
                continue;
            }
            const int n = edge.spline.segmentCount;
            List<Trivex> points(n + 1);
            points.Append(start);
            for (int k = 1; k < n; ++k)
                points.Append(movedPoint(edge.spline.Evaluate(static_cast<double>(k) / n)));
            points.Append(end);
            edge.spline = BSpline3D(points, false);
        }
    }
    face->BuildCartEdges(-1.0);
}

void SolidModel::ReseatVertex(int faceId, int vertexId)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    // The face may be listed once per passage through the vertex. Its repeats are collapsed to the
    // first entry, while entries of other faces keep their number and order.
    List<int>& faceList = vertexFaces.Get(vertexId);
    List<int> kept;
    bool seen = false;
    for (int f : faceList) {
        if (f == faceId && seen)
            continue;
        seen = seen || f == faceId;
        kept.Append(f);
    }
    faceList = kept;

    const Trivex own = faceGeometry.Get(faceId).NormalAtVertex(vertexId).Normalized();
    // Unit normals have a dot product of at most 1, so the first neighbour replaces this start
    // value. Smaller means a wider angle: of 0.9 and 0.2, the face with 0.2 is chosen.
    double smallest = 10.0;
    int steepest = 0;
    for (int h : kept) {
        if (h == faceId)
            continue;
        const Trivex normal = faceGeometry.Get(h).NormalAtVertex(vertexId).Normalized();
        const double dot = own.Dot(normal);
        if (dot < smallest) {
            smallest = dot;
            steepest = h;
        }
    }
    Trivex position = vertices.Get(vertexId).position;
    // Zero means that no other face uses the vertex, and it then keeps its present position.
    if (steepest != 0) {
        const TrimmedFace& other = faceGeometry.Get(steepest);
        for (int k = 0; k < other.vertexIds.Count(); ++k) {
            if (other.vertexIds[k] == vertexId) {
                position = other.surface.Evaluate(other.paramPoints[k].x, other.paramPoints[k].y);
                break;
            }
        }
    }
    for (int h : kept)
        faceGeometry.Get(h).ReprojectVertex(vertexId, position);
    vertices.Get(vertexId).position = position;
}

} // namespace Msh3D
