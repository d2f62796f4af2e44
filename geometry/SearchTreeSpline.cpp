/*
 * Tests segments and points against triangular cubic patches with ten control points each, held in
 * the base search tree. BuildTree supplies the boxes; the item methods then solve the exact
 * geometry for one patch by Newton iteration. Segment tests use one solver for the edge curves and
 * another for the surface, the latter started from the flat triangle through the corners. Corners
 * 0, 1 and 2 are control points 0, 6 and 9, at (u, v) = (0, 1), (0, 0) and (1, 0), and all methods
 * rely on this layout and on w = 1 - u - v.
 */
#include "geometry/SearchTreeSpline.h"
#include "geometry/SearchTreePoly.h"

#include <cmath>
#include <iostream>

namespace ZTools {

namespace {

// Control points of the corners 0, 1, 2 and the parameters (u, v) there.
constexpr int kSplineCorners[3] = {0, 6, 9};
/// Barycentric distance within which a crossing lies on a patch's edge.
constexpr double kOnBoundary = 1e-10;

} // namespace

void SearchTreeSpline::BuildTree()
{
    boxes.Clear();
    // A Bezier patch stays within the convex hull of its control points, so a box around all ten
    // encloses it.
    for (int id : ids)
        boxes.Append(BoxAround(patches.Get(id).controlPoints, 10, 0.1, id));
    BuildFromBoxes(boxes);
}

void SearchTreeSpline::Clear()
{
    patches.Clear();
    ids.Clear();
    boxes.Clear();
    GeoSearchTree::Clear();
}

// Newton iteration on the squared distance between curve point h and line point s. Neither
// parameter is clamped, so callers must check the range. The points are written even when the
// result is false, from the last finite parameters.
bool SearchTreeSpline::SegmentCurveApproach(const Trivex& a, const Trivex& b, const CubicBezCurve& curve,
                                            double tolerance, double& h, double& s, Trivex& onCurve,
                                            Trivex& onSegment)
{
    const Trivex d = b - a;
    // Start on the chord of the thirds that passes nearest to the segment's line.
    double bestDistance = 0.0;
    for (int j = 0; j < 3; ++j) {
        const Trivex from = curve.Evaluate(j / 3.0);
        const Trivex chord = curve.Evaluate((j + 1) / 3.0) - from;
        double f, segmentParameter;
        Trivex onChord, onLine;
        ClosestPointsOfLines(from, chord, a, d, f, segmentParameter, onChord, onLine);
        // Only the chord parameter is clamped, so a chord whose extension passes close to the line
        // does not win by a point it does not contain.
        f = std::fmin(std::fmax(f, 0.0), 1.0);
        const double distance = (from + chord * f).Distance(onLine);
        if (j == 0 || distance < bestDistance) {
            bestDistance = distance;
            // Maps the position on the chord to the curve parameter: j = 1 and f = 0.5 start the
            // iteration at h = 0.5.
            h = j / 3.0 + f / 3.0;
            s = segmentParameter;
        }
    }

    bool converged = false;
    double previous = 0.0, beforePrevious = 0.0;
    for (int step = 1; step <= 30 && !converged; ++step) {
        const Trivex r = curve.Evaluate(h) - (a + d * s);
        const Trivex c1 = curve.Tangent(h);
        const Trivex c2 = curve.SecondDerivative(h);
        // First derivatives of the squared distance, followed by its second derivatives; the 2 × 2
        // system they form is solved by Cramer's rule.
        const double fh = 2.0 * r.Dot(c1), fs = -2.0 * r.Dot(d);
        const double fhh = 2.0 * (c1.Dot(c1) + r.Dot(c2)), fhs = -2.0 * c1.Dot(d), fss = 2.0 * d.Dot(d);
        const double det = fhh * fss - fhs * fhs;
        const double deltaH = (fss * fh - fhs * fs) / det;
        const double deltaS = (fhh * fs - fhs * fh) / det;
        // A vanishing determinant gives infinite or NaN steps. Stopping before they are applied
        // keeps h and s finite.
        if (!std::isfinite(deltaH) || !std::isfinite(deltaS))
            break;
        h -= deltaH;
        s -= deltaS;
        // A step that keeps alternating between two values has converged as far as it can.
        converged = std::fabs(deltaH) < tolerance || (step >= 15 && deltaH == beforePrevious);
        // On the next pass this holds the step from two iterations back, which is what detects an
        // alternation between two values.
        beforePrevious = previous;
        previous = deltaH;
    }
    onCurve = curve.Evaluate(h);
    onSegment = a + d * s;
    return converged;
}

// Intersects the line with the plane through the three corners to get starting values. When the
// line is parallel to that plane it returns false and leaves the outputs untouched, so the
// caller's defaults stand.
bool SearchTreeSpline::LinePlaneStart(const Trivex& a, const Trivex& d, const CubicBezSurf& patch, double& t,
                                      double& u, double& v)
{
    const Trivex& k0 = patch.controlPoints[0];
    const Trivex& k6 = patch.controlPoints[6];
    const Trivex& k9 = patch.controlPoints[9];
    const Trivex alongU = k9 - k6, alongV = k0 - k6;
    const Trivex normal = alongU.Cross(alongV);
    const double across = normal.Dot(d);
    if (across == 0.0)
        return false;
    t = normal.Dot(k6 - a) / across;
    // The vector alongV × d is perpendicular to both alongV and d, so a dot product with it leaves
    // u alone; uCross does the same for v. Both denominators equal across apart from sign, so the
    // zero test above covers them.
    const Trivex vCross = alongV.Cross(d), uCross = alongU.Cross(d);
    u = (a - k6).Dot(vCross) / alongU.Dot(vCross);
    v = (a - k6).Dot(uCross) / alongV.Dot(uCross);
    return true;
}

// Solves a + d·t = patch(u, v) for three unknowns. Success only means the iteration settled: u, v
// and t may lie outside the patch or the segment, and the caller checks them.
bool SearchTreeSpline::SegmentPatchIntersect(const Trivex& a, const Trivex& b, const CubicBezSurf& patch,
                                             double tolerance, double eps, double& u, double& v, double& t,
                                             Trivex& point)
{
    const Trivex d = b - a;
    const Trivex direction = d.Normalized();
    // Fallback start at the middle of the segment and near the centre of the patch, used when
    // LinePlaneStart finds no crossing.
    t = 0.5;
    u = v = 0.333333;
    LinePlaneStart(a, d, patch, t, u, v);
    bool converged = false;
    for (int step = 0; step < 30; ++step) {
        const Trivex r = a + d * t - patch.Evaluate(u, v);
        if (std::fabs(r.x) < eps && std::fabs(r.y) < eps && std::fabs(r.z) < eps) {
            converged = true;
            break;
        }
        Trivex su, sv, diagonal;
        patch.Derivatives(u, v, su, sv, diagonal);
        // Both vectors have unit length, so this is the sine of the angle between the segment and
        // the tangent plane. Near zero the system below becomes singular.
        if (std::fabs(su.Cross(sv).Normalized().Dot(direction)) < tolerance)
            break; // the segment runs along the surface
        // Cramer's rule for su·Δu + sv·Δv − d·Δt = r.
        const Trivex back = -d;
        const double det = su.Dot(sv.Cross(back));
        const double deltaU = r.Dot(sv.Cross(back)) / det;
        const double deltaV = su.Dot(r.Cross(back)) / det;
        const double deltaT = su.Dot(sv.Cross(r)) / det;
        if (!std::isfinite(deltaU) || !std::isfinite(deltaV) || !std::isfinite(deltaT))
            break;
        u += deltaU;
        v += deltaV;
        t += deltaT;
        // A negligible step in (u, v) also ends the search, so success does not need the residual
        // to fall below eps.
        if (deltaU * deltaU + deltaV * deltaV < tolerance * tolerance) {
            converged = true;
            break;
        }
    }
    point = a + d * t;
    return converged;
}

// Tries corners, then edges, then the surface, and returns at the first kind that hits. Corners
// and edges are measured against the radius interpolated from rA to rB, the surface against the
// bare segment. With TestFaces alone the result can still be VertexHit or EdgeHit, when the
// crossing falls on the patch's boundary.
GeoSearchTree::IntType SearchTreeSpline::SegmentHitsItem(const Trivex& a, const Trivex& b, double rA, double rB,
                                                         double eps, int itemId, Trivex& hit, int& hitId)
{
    const CubicBezSurf& patch = patches.Get(itemId);
    const Trivex d = b - a;
    auto radius = [rA, rB](double h) { return rA + h * (rB - rA); };

    if (flags & TestVertices) {
        lastCornerIndex = -1;
        double bestH = 0.0;
        for (int k = 0; k < 3; ++k) {
            const Trivex& corner = patch.controlPoints[kSplineCorners[k]];
            // Projects the corner onto the segment; among the corners within the radius, the one
            // with the smallest h, nearest to a, is kept.
            const double h = (corner - a).Dot(d) / d.Dot(d);
            if (!(h >= 0.0 && h <= 1.0) || !(corner.Distance(a + d * h) < radius(h)))
                continue;
            if (lastCornerIndex < 0 || h < bestH) {
                lastCornerIndex = k;
                bestH = h;
            }
        }
        if (lastCornerIndex >= 0) {
            hit = a + d * bestH;
            return VertexHit;
        }
    }

    if (flags & TestEdges) {
        lastEdgeIndex = -1;
        for (int i = 0; i < 3; ++i) {
            double c = 0.0, s = 0.0;
            Trivex onCurve, onSegment;
            // An edge whose iteration does not settle counts as not hit.
            if (!SegmentCurveApproach(a, b, patch.EdgeCurve(i), 1e-11, c, s, onCurve, onSegment))
                continue;
            if (!(c >= 0.0 && c <= 1.0) || !(onCurve.Distance(onSegment) < radius(s)))
                continue;
            hit = onSegment; // the last edge that passes gives the result
            lastEdgeIndex = i;
        }
        if (lastEdgeIndex >= 0)
            return EdgeHit;
    }

    if (flags & TestFaces) {
        double u, v, t;
        Trivex point;
        if (SegmentPatchIntersect(a, b, patch, 1e-11, eps, u, v, t, point) && t >= 0.0 && t <= 1.0) {
            // The third barycentric coordinate. The crossing is interior only if all three clear
            // the boundary tolerance.
            const double w = 1.0 - u - v;
            if (u >= kOnBoundary && v >= kOnBoundary && w >= kOnBoundary) {
                hit = point;
                hitId = itemId;
                return FaceHit;
            }
            // On the patch's boundary within rounding: the patches that share
            // the edge or corner each report it there, so a segment through a
            // shared edge is not lost between them, and a ray that counts
            // crossings sees that it met no interior.
            if (u > -kOnBoundary && v > -kOnBoundary && w > -kOnBoundary) {
                hit = point;
                hitId = itemId;
                const bool onU = u < kOnBoundary, onV = v < kOnBoundary, onW = w < kOnBoundary;
                if (int(onU) + int(onV) + int(onW) >= 2) {
                    // Two coordinates near zero leave the third near 1: u and w near zero mean v
                    // is near 1, which is corner 0. All three cannot be near zero, since they add
                    // up to 1.
                    lastCornerIndex = onU && onW ? 0 : (onU && onV ? 1 : 2);
                    return VertexHit;
                }
                // With u = 3e-11, v = 0.4 and w about 0.6 only onU holds, so the hit is on edge 0.
                lastEdgeIndex = onU ? 0 : (onV ? 1 : 2);
                return EdgeHit;
            }
        }
    }
    return NoHit;
}

// Finds the foot of p on the patch and, if its parameters fall outside the triangle, searches the
// edge curve on that side instead. Then (u, v) is moved to the chosen boundary point, so that the
// normal belongs to the point returned. The index is written only for EdgeHit.
bool SearchTreeSpline::ClosestFeatureOnItem(const Trivex& p, int itemId, Trivex& closest, Trivex& normal, int& type,
                                            int& index)
{
    const CubicBezSurf& patch = patches.Get(itemId);
    double u = 0.0, v = 0.0;
    Trivex foot;
    if (!patch.ClosestPoint(p, u, v, foot, true))
        return false;
    closest = foot;
    type = FaceHit;
    bool found = true;

    // Outside the triangle: the nearest point of the edge curve on that side, or its end.
    int edge = -1;
    // The order decides when two coordinates are negative: u = -0.1 and v = -0.2 select edge 0.
    if (u < 0.0)
        edge = 0;
    else if (v < 0.0)
        edge = 1;
    else if (1.0 - u - v < 0.0)
        edge = 2;
    if (edge >= 0) {
        // Per edge: start corner, end corner, and (u, v) at the start and end.
        static const int kEnds[3][2] = {{0, 6}, {6, 9}, {9, 0}};
        static const double kEndParameters[3][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}};
        double t = 0.0;
        Trivex onEdge;
        found = patch.EdgeCurve(edge).ClosestPoint(p, t, onEdge);
        const double* ends = kEndParameters[edge];
        // Past an end of the curve the corner itself is taken, with its exact parameters from the
        // table.
        if (t <= 0.0) {
            closest = patch.controlPoints[kEnds[edge][0]];
            type = VertexHit;
            u = ends[0];
            v = ends[1];
        } else if (t > 1.0) {
            closest = patch.controlPoints[kEnds[edge][1]];
            type = VertexHit;
            u = ends[2];
            v = ends[3];
        } else {
            closest = onEdge;
            type = EdgeHit;
            // On edge 2 a parameter t = 0.25 becomes (u, v) = (0.75, 0.25) below, which keeps w at
            // zero.
            index = edge;
            // Edge 0 has t = 1 − v, edge 1 t = u, edge 2 t = v.
            u = edge == 0 ? 0.0 : (edge == 1 ? t : 1.0 - t);
            v = edge == 0 ? 1.0 - t : (edge == 1 ? 0.0 : t);
        }
    }
    normal = patch.Normal(u, v);
    return found;
}

bool SearchTreeSpline::ClosestPointOnItem(const Trivex& p, int itemId, Trivex& closest)
{
    const CubicBezSurf& patch = patches.Get(itemId);
    double u = 0.0, v = 0.0;
    Trivex foot;
    if (!patch.ClosestPoint(p, u, v, foot, true))
        return false;
    static const int kEnds[3][2] = {{0, 6}, {6, 9}, {9, 0}};
    // Limits which edges are tried: u < 0 stops after edge 0 and v < 0 after edge 1. An edge whose
    // own search fails skips this stop, so the next edge is still tried.
    const bool outside[3] = {u < 0.0, v < 0.0, false};
    bool found = false;
    double best = 0.0;
    for (int edge = 0; edge < 3; ++edge) {
        double t = 0.0;
        Trivex onEdge;
        if (!patch.EdgeCurve(edge).ClosestPoint(p, t, onEdge))
            continue;
        // Parameters past either end are replaced by the end corner before distances are compared.
        if (t <= 0.0)
            onEdge = patch.controlPoints[kEnds[edge][0]];
        else if (t > 1.0)
            onEdge = patch.controlPoints[kEnds[edge][1]];
        const double distance = p.Distance(onEdge);
        if (!found || distance < best) {
            closest = onEdge;
            best = distance;
            found = true;
        }
        // Beyond edge 0 or 1 the search ends with the nearest point so far.
        if (outside[edge])
            break;
    }
    return found;
}

void SearchTreeSpline::Dump()
{
    for (const auto entry : patches) {
        const CubicBezSurf& patch = entry.value;
        patch.WriteTriangles(std::cout, 7, Trivex(), false);
        patch.WriteSamples(std::cout, 3);
        const Trivex centre = patch.Evaluate(0.3333, 0.3333);
        std::cout << "t " << centre.x << ' ' << centre.y << ' ' << centre.z << ' ' << entry.key << std::endl;
    }
    std::cout << "f" << std::endl;
}

} // namespace ZTools
