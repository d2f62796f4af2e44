/*
 * Opens folded corners of a triangulation with cubic edges by turning control legs and checking
 * the outcome. Init must run first, since it fills the curves that the other steps look up by
 * edge. Repair collects the folds once, then repeats TurnTangents and HasOverlap, putting the old
 * curves back after a failed attempt. Curves are stored from the smaller vertex to the larger, so
 * code that needs a direction has to turn them round.
 */
#include "mesher/solid/FixOverlap.h"

#include "geometry/BezierTrianglePatch.h"

#include <cmath>
#include <iostream>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UTriple;
using ZTools::Vec2D;

namespace {

// The sum of nine chords does not exceed the true length, which is enough for comparing two sides
// of a corner.
double CurvePolylineLength(const CubicBezCurve& curve)
{
    double length = 0.0;
    Trivex previous = curve.Evaluate(0.0);
    for (int i = 1; i <= 9; ++i) {
        const Trivex point = curve.Evaluate(i / 9.0);
        length += point.Distance(previous);
        previous = point;
    }
    return length;
}

CubicBezCurve ReversedCurve(CubicBezCurve curve)
{
    curve.Reverse();
    return curve;
}

} // namespace

void FixOverlap::Init(const List<CubicBezCurve>& loopCurves, const List<Vec2D>& uv, const List<Trivex>& positions,
                      const Triangles& triangles, const CubicBezSurf& surface)
{
    boundaryCount = loopCurves.Count();
    const int n = boundaryCount;
    curves.Clear();
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        // The closing curve is the one that needs reversing: with n = 5, curve 4 runs from 4 to 0
        // but is stored from 0 to 4.
        curves.Set(EdgeKey::Of(i, next), next < i ? ReversedCurve(loopCurves[i]) : loopCurves[i]);
    }
    for (const UTriple<int>& triangle : triangles) {
        for (int c = 0; c < 3; ++c) {
            const int a = TriangleCorner(triangle, c);
            const int b = TriangleCorner(triangle, c + 1);
            const EdgeKey key = EdgeKey::Of(a, b);
            // Loop edges were entered above, so they keep their given curves, and an edge shared
            // by two triangles is built once.
            if (curves.Contains(key))
                continue;
            // For (u, v) ends (0, 0) and (0.3, 0.6) the patch is evaluated at (0.1, 0.2) and (0.2,
            // 0.4). These are points on the curve, not control points.
            const Vec2D first = (2.0 * uv[a] + uv[b]) / 3.0;
            const Vec2D second = (uv[a] + 2.0 * uv[b]) / 3.0;
            const CubicBezCurve curve(positions[a], surface.Evaluate(first.x, first.y),
                                      surface.Evaluate(second.x, second.y), positions[b], true);
            curves.Set(key, b < a ? ReversedCurve(curve) : curve);
        }
    }
    // Kept for the vertex lines of Dump; the repair itself works on the curves.
    points = positions;
}

CubicBezCurve FixOverlap::CurveFrom(int from, int to) const
{
    const CubicBezCurve& stored = curves.Get(EdgeKey::Of(from, to));
    // The result is a copy, so TurnTangents can go on using it after replacing the stored curve.
    return from < to ? stored : ReversedCurve(stored);
}

Trivex FixOverlap::CornerTangent(int vertex, int other) const
{
    const CubicBezCurve& curve = curves.Get(EdgeKey::Of(vertex, other));
    const Trivex* p = curve.controlPoints;
    // A cubic leaves its end along the first control leg. At vertex 6 of edge 2-6 that leg runs
    // from p[3] to p[2].
    return vertex < other ? (p[1] - p[0]).Normalized() : (p[2] - p[3]).Normalized();
}

Trivex FixOverlap::CornerNormal(const UTriple<int>& triangle, int corner) const
{
    const int vertex = TriangleCorner(triangle, corner);
    const int next = TriangleCorner(triangle, corner + 1);
    const int previous = TriangleCorner(triangle, corner + 2);
    // The cross product changes sign when the two curved sides swap places around the vertex,
    // which is how a fold shows against the other corners.
    return CornerTangent(vertex, next).Cross(CornerTangent(vertex, previous));
}

List<FixOverlap::Overlap> FixOverlap::FindOverlaps(const Triangles& triangles) const
{
    List<Overlap> overlaps;
    for (int k = 0; k < triangles.Count(); ++k) {
        const UTriple<int>& triangle = triangles[k];
        const Trivex normals[3] = {CornerNormal(triangle, 0), CornerNormal(triangle, 1), CornerNormal(triangle, 2)};
        const int corner = FoldedCorner(normals);
        if (corner < 0)
            continue;
        const int vertex = TriangleCorner(triangle, corner);
        const int previous = TriangleCorner(triangle, corner + 2);
        const int next = TriangleCorner(triangle, corner + 1);
        const int last = boundaryCount - 1;
        Overlap overlap;
        overlap.triangle = k;
        overlap.corner = corner;
        // The second case is the closing edge: with six loop vertices, previous 5 and vertex 0 set
        // the flag.
        overlap.inEdgeOnLoop = vertex == previous + 1 || (vertex == 0 && previous == last);
        overlap.outEdgeOnLoop = next == vertex + 1 || (vertex == last && next == 0);
        overlaps.Append(overlap);
    }
    return overlaps;
}

bool FixOverlap::PatchTurnsOver(const UTriple<int>& triangle, const Trivex& cornerNormal) const
{
    Trivex boundary[9];
    for (int c = 0; c < 3; ++c) {
        const CubicBezCurve edge = CurveFrom(TriangleCorner(triangle, c), TriangleCorner(triangle, c + 1));
        // Corners fill places 0 to 2, then come two points per edge in order: edge 0 at 3 and 4,
        // edge 1 at 5 and 6, edge 2 at 7 and 8.
        boundary[c] = edge.controlPoints[0];
        boundary[3 + 2 * c] = edge.Evaluate(1.0 / 3.0);
        boundary[4 + 2 * c] = edge.Evaluate(2.0 / 3.0);
    }
    const std::span<const Trivex, 9> points9(boundary, 9);
    const CubicBezSurf patch = ZTools::BezierTrianglePatch::CornerDistortion(points9) > 25.0
                                   ? ZTools::BezierTrianglePatch::Build(points9)
                                   : CubicBezSurf(false, std::span<const Trivex>(boundary, 9), false);
    // The normal near the middle of the patch must not point against the corner normal.
    return patch.Normal(0.3333, 0.3333).Normalized().Dot(cornerNormal) < 0.0;
}

bool FixOverlap::HasOverlap(const Triangles& triangles) const
{
    for (const UTriple<int>& triangle : triangles) {
        const Trivex normals[3] = {CornerNormal(triangle, 0), CornerNormal(triangle, 1), CornerNormal(triangle, 2)};
        if (FoldedCorner(normals) >= 0)
            return true;
        // Reached when no corner is folded, so corner 0 can speak for all three. This test is
        // stricter than FindOverlaps: an attempt that opens the corners still fails if a patch
        // turns over.
        if (PatchTurnsOver(triangle, normals[0]))
            return true;
    }
    return false;
}

FixOverlap::SavedCurves FixOverlap::TurnTangents(const List<Overlap>& overlaps, const Triangles& triangles,
                                                 int attempt)
{
    // In radians: 0.03 at attempt 0, 0.015 at attempt 1, about 0.00006 at attempt 9.
    const double overshoot = 0.03 / std::pow(2.0, attempt);
    SavedCurves saved;
    for (const Overlap& overlap : overlaps) {
        const UTriple<int>& triangle = triangles[overlap.triangle];
        const int c = TriangleCorner(triangle, overlap.corner);
        const int p = TriangleCorner(triangle, overlap.corner + 2);
        const int q = TriangleCorner(triangle, overlap.corner + 1);
        const CubicBezCurve head = CurveFrom(c, p);
        const CubicBezCurve tail = CurveFrom(c, q);
        // When exactly one side is flagged as a loop edge, the other one is turned and the loop
        // curve stays. When both or neither are, the longer curve is turned.
        const bool changeHead = overlap.inEdgeOnLoop == overlap.outEdgeOnLoop
                                    ? CurvePolylineLength(head) > CurvePolylineLength(tail)
                                    : !overlap.inEdgeOnLoop;
        const Trivex dh = head.controlPoints[1] - head.controlPoints[0];
        const Trivex dt = tail.controlPoints[1] - tail.controlPoints[0];
        const Trivex axis = dh.Cross(dt).Normalized();
        // The axis comes from dh × dt, so the signed angle from dt to dh is not positive, and the
        // minus makes theta the plain angle between the legs.
        const double theta = -SignedAngle(dt.Normalized(), dh.Normalized(), axis);
        const double phi = theta + overshoot;

        const int other = changeHead ? p : q;
        const CubicBezCurve& old = changeHead ? head : tail;
        // With the legs 0.2 apart and an overshoot of 0.03, phi is 0.23: dh at 0 moves to 0.23,
        // just past dt, or dt at 0.2 moves to -0.03, just past dh. The leg keeps its length, and
        // the other three control points stay.
        const Trivex leg = changeHead ? Rotate(dh, axis, phi) : Rotate(dt, axis, -phi);
        const CubicBezCurve turned(old.controlPoints[0], old.controlPoints[0] + leg, old.controlPoints[2],
                                   old.controlPoints[3], false);
        const EdgeKey key = EdgeKey::Of(c, other);
        // The curve is saved before it is replaced. An edge turned for two overlaps is saved
        // twice, the second time already turned.
        saved.Append({key, curves.Get(key)});
        curves.Set(key, other < c ? ReversedCurve(turned) : turned);
    }
    return saved;
}

bool FixOverlap::Repair(const Triangles& triangles, ThirdPoints& result)
{
    result.Clear();
    if (dumpEnabled)
        Dump(triangles);
    const List<Overlap> overlaps = FindOverlaps(triangles);
    // True with an empty result tells the caller that no corner was folded, so there is nothing to
    // take over.
    if (overlaps.Count() == 0)
        return true;
    bool repaired = false;
    for (int attempt = 0; attempt < 10; ++attempt) {
        // The same overlaps serve all attempts, because each one starts again from the restored
        // curves.
        const SavedCurves saved = TurnTangents(overlaps, triangles, attempt);
        if (dumpEnabled)
            Dump(triangles);
        if (!HasOverlap(triangles)) {
            repaired = true;
            break;
        }
        // Backwards, so an edge changed twice gets its curve from before the attempt.
        for (int i = saved.Count() - 1; i >= 0; --i)
            curves.Set(saved[i].first, saved[i].second);
    }
    for (auto entry : curves) {
        const Trivex* p = entry.value.controlPoints;
        // Cubic Bernstein weights at t = 1/3, mirrored for t = 2/3. Control points at 0, 1, 2, 3
        // on a line give (12 + 12 + 3) / 27 = 1, and 2 for the second point.
        const Trivex first = (8.0 * p[0] + 12.0 * p[1] + 6.0 * p[2] + p[3]) / 27.0;
        const Trivex second = (p[0] + 6.0 * p[1] + 12.0 * p[2] + 8.0 * p[3]) / 27.0;
        result.Set(entry.key, {first, second});
    }
    return repaired;
}

void FixOverlap::Dump(const Triangles& triangles) const
{
    std::ostream& out = std::cout;
    const auto corner = [&](int vertex) {
        const Trivex& p = points[vertex];
        out << "t " << p.x << ' ' << p.y << ' ' << p.z << ' ' << vertex << '\n';
    };
    for (const UTriple<int>& triangle : triangles) {
        for (int c = 0; c < 3; ++c) {
            const int vertex = TriangleCorner(triangle, c);
            const int next = TriangleCorner(triangle, c + 1);
            corner(vertex);
            corner(next);
            // Drawn in stored direction, which may be against the triangle's; an edge shared by
            // two triangles is written twice.
            const CubicBezCurve& curve = curves.Get(EdgeKey::Of(vertex, next));
            for (int j = 1; j <= 10; ++j) {
                const Trivex a = curve.Evaluate((j - 1) / 10.0);
                const Trivex b = curve.Evaluate(j / 10.0);
                out << "e " << a.x << ' ' << a.y << ' ' << a.z << ' ' << b.x << ' ' << b.y << ' ' << b.z << '\n';
            }
        }
    }
    out << "f\n" << std::flush;
}

double FixOverlap::SignedAngle(const Trivex& u, const Trivex& v, const Trivex& axis)
{
    // Both arguments grow equally with the lengths of u and v, so these need not be unit vectors;
    // the axis should be.
    return std::atan2(u.Cross(v).Dot(axis), u.Dot(v));
}

Trivex FixOverlap::Rotate(const Trivex& v, const Trivex& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Rodrigues' formula: (1, 0, 0) about the z axis by a quarter turn gives (0, 1, 0). The last
    // term keeps the part of v along the axis.
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

} // namespace Msh3D
