// Intersections of a cubic triangular patch with a curve and with a straight
// segment, by clipping and subdivision on explicit stacks.
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/intersect/BezierClip.h"
#include "mesher/intersect/BezierSurface.h"
#include "mesher/intersect/PatchIterations.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

namespace {

// Control points in rows parallel to the edges u = 0, v = 0 and w = 0.
constexpr int kEdgeRows[3][10] = {
    {0, 1, 3, 6, 2, 4, 7, 5, 8, 9},
    {6, 7, 8, 9, 3, 4, 5, 1, 2, 0},
    {0, 2, 5, 9, 1, 4, 8, 3, 7, 6},
};

// A cubic patch lies inside the convex hull of its control points, so a hull that misses the other
// operand proves that the piece has no hit.
BezHull HullOfPatch(const CubicBezSurf& patch)
{
    BezHullGen generator;
    generator.GenerateFromPatch(patch.controlPoints);
    BezHull hull;
    generator.BuildHull(hull, 0);
    return hull;
}

BezHull HullOfCurve(const BezierCurve& curve)
{
    BezHullGen generator;
    generator.GenerateFromCurve(curve.controlPoints);
    BezHull hull;
    generator.BuildHull(hull, 0);
    return hull;
}

// The patch's control points seen along the line through `origin` with
// direction d: 2D coordinates in the plane across it.
void ProjectAlong(const CubicBezSurf& patch, const Trivex& origin, const Trivex& d, Vec2D (&out)[10])
{
    // The line through origin maps to (0, 0). Crossing with the axis least parallel to d keeps the
    // first product away from zero length for a nonzero d; a fixed axis would fail when d pointed
    // along it.
    const Trivex n1 = d.Cross(LeastParallelAxis(d)).Normalized();
    const Trivex n2 = d.Cross(n1).Normalized();
    for (int k = 0; k < 10; ++k) {
        const Trivex r = patch.controlPoints[k] - origin;
        out[k] = Vec2D(n1.Dot(r), n2.Dot(r));
    }
}

Vec2D UnitDirection(const Vec2D& from, const Vec2D& to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    return length == 0.0 ? Vec2D() : Vec2D(dx / length, dy / length);
}

// Clip amounts (cu, cv, cw) of a patch seen end-on along a line: for each
// edge, the smallest value of its opposite coordinate at which the patch can
// reach the line (-1 when it cannot).
void LineClipAmounts(const Vec2D (&points)[10], double eps, double (&amounts)[3])
{
    const Vec2D corners[3] = {points[0], points[6], points[9]};
    for (int e = 0; e < 3; ++e) {
        // Edge e runs from corner e to the next, so edges 0, 1 and 2 are u = 0, v = 0 and w = 0.
        // This order must match kEdgeRows and the order of the amounts.
        const Vec2D direction = UnitDirection(corners[e], corners[(e + 1) % 3]);
        double values[10];
        for (int i = 0; i < 10; ++i) {
            const Vec2D& p = points[kEdgeRows[e][i]];
            // Signed distance of the control point from the parallel to the edge through the
            // viewed line, which is the origin here. The values run row by row away from the edge,
            // four, three, two and one of them.
            values[i] = direction.y * p.x - direction.x * p.y;
        }
        amounts[e] = ClipPatchDistances(values, eps);
    }
}

// Local corners of the piece clipped by the amounts: u >= cu, v >= cv, w >= cw.
void ClippedCorners(double cu, double cv, double cw, SurfParCrd (&local)[3])
{
    // The kept triangle is the whole one scaled by 1 - cu - cv - cw. Amounts 0.2, 0.1 and 0.3 give
    // corners (0.2, 0.5, 0.3), (0.2, 0.1, 0.7) and (0.6, 0.1, 0.3), a scale of 0.4.
    local[0] = {cu, 1.0 - cu - cw, cw};
    local[1] = {cu, cv, 1.0 - cu - cv};
    local[2] = {1.0 - cv - cw, cv, cw};
}

double ParameterArea(const SurfParCrd (&g)[3])
{
    return ((g[0].v - g[1].v) * (g[2].u - g[1].u) - (g[0].u - g[1].u) * (g[2].v - g[1].v)) / 2.0;
}

SurfParCrd CornerMean(const SurfParCrd (&g)[3])
{
    const double u = (g[0].u + g[1].u + g[2].u) / 3.0;
    const double v = (g[0].v + g[1].v + g[2].v) / 3.0;
    return {u, v, 1.0 - u - v};
}

// A piece of the curve and the interval [lo, hi] it covers on the whole curve. Both have to be cut
// alike, since hits are reported in the whole curve's parameter.
struct CrvStackItem {
    BezierCurve curve;
    double lo = 0.0;
    double hi = 1.0;
    int flag = 1;
};

} // namespace

List<PatchHit> BezierSurface::IntersectWithCurve(const BezierCurve& curve, double tol,
                                                 double eps) const
{
    // The two stacks run in step: the top piece is tested against the top arc, and each branch
    // must leave both stacks equally high. The loop looks at pieces alone, so unequal counts would
    // pair a piece with the wrong arc.
    List<PatchHit> result;
    List<StackItem> pieces;
    List<CrvStackItem> curves;
    pieces.Append(RootItem(patch));
    curves.Append({curve, 0.0, 1.0, 1});
    int labelCounter = 1;
    const Trivex& curveStart = curve.controlPoints[0];
    const Trivex& curveEnd = curve.controlPoints[3];

    auto popBoth = [&]() {
        pieces.RemoveLast();
        curves.RemoveLast();
    };
    auto pushPiece = [&](const CubicBezSurf& net, const SurfParCrd (&corners)[3]) {
        StackItem item;
        item.patch = net;
        for (int k = 0; k < 3; ++k)
            item.corners[k] = corners[k];
        item.flag = 1;
        item.label = -1;
        pieces.Append(std::move(item));
    };

    while (pieces.Count() > 0) {
        // Copies, not references: the branches below pop or grow the stacks while still using both
        // items.
        const StackItem piece = pieces[pieces.Count() - 1];
        const CrvStackItem arc = curves[curves.Count() - 1];
        const double length = arc.hi - arc.lo;

        const BezHull curveHull = HullOfCurve(arc.curve);
        const BezHull pieceHull = HullOfPatch(piece.patch);
        if (!pieceHull.Overlaps(curveHull, tol)) {
            popBoth();
            continue;
        }

        // The piece is viewed along each edge of the curve hull, and the smallest clip of each
        // coordinate wins, so no view loses a part it still needs. A view that reports -1 counts
        // as 0 and merely prevents clipping there.
        double amounts[3] = {1.0, 1.0, 1.0};
        for (const UPair<int>& edge : curveHull.edges) {
            const Trivex& p = curveHull.vertices[edge.first];
            const Trivex d = curveHull.vertices[edge.second] - p;
            Vec2D points[10];
            ProjectAlong(piece.patch, p, d, points);
            double clipped[3];
            LineClipAmounts(points, eps, clipped);
            for (int k = 0; k < 3; ++k)
                amounts[k] = std::min(amounts[k], std::max(0.0, clipped[k]));
        }
        const double cu = amounts[0], cv = amounts[1], cw = amounts[2];

        UPair<double> keep = ClipCurveToHull(arc.curve, arc.curve.controlPoints, pieceHull, tol, eps);
        // The limits keep a sliver when the interval shrinks to one end: (1, 1) becomes [0.999, 1]
        // and (0, 0) becomes [0, 0.001], so a hit at a curve end still has a piece of nonzero
        // length.
        double m = std::min(keep.first, 0.999);
        double l = std::max(keep.second, 0.001);
        // Here the clip is ignored and the whole arc kept. The halving below is then ruled out
        // too, as it needs a length above 0.05.
        if (pieceHull.kind == 1 && curveHull.kind == 1 && length < 0.01) {
            m = 0.0;
            l = 1.0;
        }
        // No part of the curve piece lies inside the patch hull.
        if (m > l) {
            popBoth();
            continue;
        }

        SurfParCrd local[3];
        ClippedCorners(cu, cv, cw, local);
        SurfParCrd whole[3];
        // Clip corners are relative to this piece and are mapped to root parameters. The arc is
        // treated alike: on [0.5, 0.75], a clip from 0.2 to 0.6 gives [0.55, 0.65] and a middle of
        // 0.6.
        for (int k = 0; k < 3; ++k)
            whole[k] = ToBaseParameters(piece.corners, local[k]);
        const double newLo = arc.lo + m * length;
        const double newHi = arc.lo + l * length;
        const double middle = (newLo + newHi) / 2.0;

        // A clip that keeps over 80% of the arc gains little, so the arc is halved instead and
        // each half is paired with its own copy of the cut patch. The halves come from the
        // unclipped arc, hence the bounds arc.lo and arc.hi.
        if (l - m > 0.8 && length > 0.05) {
            const UPair<BezierCurve> halves = arc.curve.Split(0.5);
            const CubicBezSurf cut = SubPatch(piece.patch, local);
            popBoth();
            pushPiece(cut, whole);
            pushPiece(cut, whole);
            curves.Append({halves.first, arc.lo, arc.lo + length / 2.0, 1});
            curves.Append({halves.second, arc.lo + length / 2.0, arc.hi, 1});
            continue;
        }

        // Small enough for iteration. From here the whole patch and the whole curve are used and
        // the piece only supplies start values, so the root needs no mapping back.
        if (ParameterArea(whole) < 0.01) {
            popBoth();
            const SurfParCrd mean = CornerMean(whole);
            const Trivex normal = patch.Normal(mean.u, mean.v).Normalized();
            const Trivex tangent = curve.Derivative(middle).Normalized();
            const double along = std::abs(normal.Dot(tangent));
            if (along < tol) {
                // The curve runs along the patch: only its ends are reported.
                if (newLo >= 0.01 && newHi <= 0.99)
                    continue;
                const double end = newLo < 0.01 ? 0.0 : 1.0;
                const PatchPoint foot = ProjectPointOnPatch(
                    patch, end == 0.0 ? curveStart : curveEnd, mean, tol, eps);
                if (InsideWithin(foot.parameters.u, foot.parameters.v, foot.parameters.w, tol))
                    result.Append({foot.point, foot.parameters, end});
                continue;
            }
            if (along < 0.05) {
                // Grazing: test the clipped pieces once more before refining.
                const BezHull cutCurve = HullOfCurve(arc.curve.Piece(m, l));
                const BezHull cutPiece = HullOfPatch(SubPatch(piece.patch, local));
                if (!cutPiece.Overlaps(cutCurve, tol))
                    continue;
            }
            const PatchCurveParameters root = CurvePatchRoot(curve, patch, middle, mean, tol, eps);
            double t = root.t;
            const Trivex onCurve = curve.Evaluate(t);
            // A root within tol of a curve end takes that end's exact parameter, which also brings
            // a t slightly outside [0, 1] back into the accepted range.
            if (onCurve.Distance(curveStart) < tol)
                t = 0.0;
            else if (onCurve.Distance(curveEnd) < tol)
                t = 1.0;
            const SurfParCrd& at = root.parameters;
            if (t > -eps && t < 1.0 + eps && InsideWithin(at.u, at.v, at.w, tol))
                result.Append({(curve.Evaluate(t) + patch.Evaluate(at.u, at.v)) * 0.5, at, t});
            continue;
        }

        if (std::abs(whole[2].u - whole[1].u) < eps && std::abs(whole[0].v - whole[1].v) < eps) {
            popBoth();
            const PatchCurveParameters root =
                CurvePatchRoot(arc.curve, piece.patch, 0.5, CornerMean(local), tol, eps);
            const SurfParCrd& at = root.parameters;
            const Trivex onCurve = arc.curve.Evaluate(root.t);
            const Trivex onPiece = piece.patch.Evaluate(at.u, at.v);
            if (onCurve.Distance(onPiece) < 2.0 * tol && root.t > -eps && root.t < 1.0 + eps
                && InsideWithin(at.u, at.v, at.w, tol))
                result.Append({(onCurve + onPiece) * 0.5, ToBaseParameters(piece.corners, at),
                               arc.lo + root.t * length});
            continue;
        }

        const BezierCurve cutCurve = arc.curve.Piece(m, l);
        // Amounts of 0.1 each leave a triangle of scale 0.7, larger than a midpoint child at 0.5,
        // so the piece is split; 0.3, 0.2 and 0.1 leave 0.4, so the clip is used. The split takes
        // the unclipped piece from the top of the stack, so nothing may be popped before it, and
        // its four children need four arcs.
        if (cu + cv + cw < 0.5) {
            SplitTop(pieces, labelCounter);
            curves.RemoveLast();
            for (int i = 0; i < 4; ++i)
                curves.Append({cutCurve, newLo, newHi, 0});
            continue;
        }
        const CubicBezSurf cut = SubPatch(piece.patch, local);
        popBoth();
        pushPiece(cut, whole);
        curves.Append({cutCurve, newLo, newHi, 0});
    }
    return result;
}

List<PatchHit> BezierSurface::IntersectWithSegment(const BezHull& segment, double tol,
                                                   double eps) const
{
    List<PatchHit> result;
    if (segment.vertices.Count() < 2)
        return result;
    const Trivex p0 = segment.vertices[0];
    const Trivex p1 = segment.vertices[1];
    const Trivex d = p1 - p0;
    const double length2 = d.LengthSquared();
    const Trivex ends[2] = {p0, p1};
    auto onSegment = [&](const Trivex& x) { return length2 == 0.0 ? 0.0 : (x - p0).Dot(d) / length2; };
    // Solves on the whole patch and the whole segment, so the result is already in root parameters
    // and in t. The arguments are only start values; roots beyond the segment's ends or the
    // patch's edges are dropped.
    auto refine = [&](const SurfParCrd& start, double t0) {
        const LinePatchPoint root = LinePatchRoot(p0, d, patch, t0, start, eps);
        const SurfParCrd& at = root.parameters;
        if (root.c > -eps && root.c < 1.0 + eps && InsideWithin(at.u, at.v, at.w, tol))
            result.Append({root.point, at, root.c});
    };

    List<StackItem> pieces;
    StackItem root = RootItem(patch);
    root.segmentStart = p0;
    root.segmentEnd = p1;
    pieces.Append(std::move(root));
    int labelCounter = 1;
    while (pieces.Count() > 0) {
        const StackItem piece = pieces[pieces.Count() - 1];
        const BezHull hull = HullOfPatch(piece.patch);
        if (!hull.Overlaps(segment, tol)) {
            pieces.RemoveLast();
            continue;
        }
        const BezHull::Segment kept = hull.ClipSegment({piece.segmentStart, piece.segmentEnd}, tol);

        Vec2D points[10];
        ProjectAlong(piece.patch, p0, d, points);
        const Vec2D corners[3] = {points[0], points[6], points[9]};
        // This test has to precede the clipping: an edge whose corners coincide in the view has no
        // usable direction for LineClipAmounts.
        int endOn = -1;
        for (int e = 0; e < 3 && endOn < 0; ++e) {
            const Vec2D& a = corners[e];
            const Vec2D& b = corners[(e + 1) % 3];
            if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol)
                endOn = e;
        }
        if (endOn >= 0) {
            // An edge of the piece seen end-on lies along the segment's line.
            pieces.RemoveLast();
            EdgeSegmentIntersections(piece.patch, endOn, points, piece.patch.controlPoints, ends,
                                     patch, tol, eps, result, &piece.corners);
            continue;
        }

        double amounts[3];
        LineClipAmounts(points, eps, amounts);
        // The only view is along the segment itself, so a single coordinate that cannot reach the
        // line rules out the whole piece.
        if (amounts[0] < 0.0 || amounts[1] < 0.0 || amounts[2] < 0.0) {
            pieces.RemoveLast();
            continue;
        }
        const double cu = amounts[0], cv = amounts[1], cw = amounts[2];
        SurfParCrd local[3];
        ClippedCorners(cu, cv, cw, local);
        SurfParCrd whole[3];
        for (int k = 0; k < 3; ++k)
            whole[k] = (cu > 0.0 || cv > 0.0 || cw > 0.0) ? ToBaseParameters(piece.corners, local[k])
                                                          : piece.corners[k];

        if (ParameterArea(whole) < 0.01) {
            pieces.RemoveLast();
            // The ends of the kept part are measured against the piece along the normals at their
            // closest points. Opposite signs mean that the segment changes sides; a distance below
            // tol counts as on the patch.
            double ua = 0.0, va = 0.0, ub = 0.0, vb = 0.0;
            Trivex footA, footB;
            piece.patch.ClosestPoint(kept.start, ua, va, footA, true);
            piece.patch.ClosestPoint(kept.end, ub, vb, footB, true);
            double ca = (kept.start - footA).Dot(piece.patch.Normal(ua, va).Normalized());
            double cb = (kept.end - footB).Dot(piece.patch.Normal(ub, vb).Normalized());
            if (std::abs(ca) < tol)
                ca = 0.0;
            if (std::abs(cb) < tol)
                cb = 0.0;
            if (ca * cb > 0.0) // both ends on one side
                continue;
            // Linear estimate of the crossing between the two feet: distances 0.3 and -0.1 give s
            // = 0.75. Taking 0 when ca is 0 also avoids 0 / 0 when both ends lie on the patch.
            const double s = ca == 0.0 ? 0.0 : std::abs(ca) / (std::abs(ca) + std::abs(cb));
            const double u = ua + s * (ub - ua);
            const double v = va + s * (vb - va);
            refine(ToBaseParameters(piece.corners, {u, v, 1.0 - u - v}), onSegment((footA + footB) * 0.5));
            continue;
        }
        if (std::abs(whole[2].u - whole[1].u) < eps && std::abs(whole[0].v - whole[1].v) < eps) {
            pieces.RemoveLast();
            const SurfParCrd mean = CornerMean(whole);
            refine(mean, onSegment(patch.Evaluate(mean.u, mean.v)));
            continue;
        }
        if (cu + cv + cw < 0.5) {
            SplitTop(pieces, labelCounter);
            continue;
        }
        pieces.RemoveLast();
        StackItem clipped;
        clipped.patch = SubPatch(piece.patch, local);
        for (int k = 0; k < 3; ++k)
            clipped.corners[k] = whole[k];
        // The piece keeps only the part of the segment inside its parent's hull, so both shrink
        // together.
        clipped.segmentStart = kept.start;
        clipped.segmentEnd = kept.end;
        clipped.flag = 1;
        clipped.label = labelCounter++;
        pieces.Append(std::move(clipped));
    }
    return result;
}

} // namespace Msh3D
