/*
 * Finds the points where intersection curves of two cubic triangular patches can start or end. For
 * crossing patches, FindStartPoints rejects pairs with separate hulls, then IntersectEdgesWith
 * runs once in each direction and sends each edge to a routine chosen by the shapes of edge and
 * hull. For patches lying on each other, FindCoplanarStartPoints gathers the corners of each
 * inside the other, then the edge crossings. Either way parameters and flags are stored with A
 * first. Hulls and edge curves are built on demand and kept in the patch; the patch hull must come
 * before the edge hulls, which can raise its tolerance.
 */
#include "mesher/intersect/SurfacePatch.h"

#include "base/Assert.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/intersect/EdgeCrossings.h"
#include "mesher/intersect/EdgeFrame.h"
#include "mesher/intersect/PatchIterations.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// Within this parameter distance an edge crossing takes the exact position
// of a corner already known to lie on the other patch's boundary.
constexpr double kCornerSnap = 5e-6;
// Below this largest cosine between corner normals two patches are not
// treated as lying on each other.
constexpr double kCoplanarCosine = 0.8;

constexpr int kCornerControlPoint[3] = {0, 6, 9};

// (u, v) of the three corners and of the six edge third points, edge by edge
// in the order along each edge.
constexpr double kPatchCornerUV[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
constexpr double kPatchThirdUV[6][2] = {{0.0, 2.0 / 3.0}, {0.0, 1.0 / 3.0}, {1.0 / 3.0, 0.0},
                                        {2.0 / 3.0, 0.0}, {2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}};

// These coordinates ignore how the patch bulges away from the plane of its corners. ProjectOnto
// therefore uses them just as the start of its iteration, while FindCoplanarStartPoints takes them
// directly to pick a normal near an edge midpoint.
SurfParCrd CornerPlaneParameters(const ZTools::CubicBezSurf& patch, const Trivex& x)
{
    SurfParCrd g;
    patch.CornerParameters(x, g.u, g.v, g.w);
    return g;
}

// Coordinate i vanishes along edge i: u on edge 0, v on edge 1, w on edge 2. The flag loop at the
// end of FindCoplanarStartPoints depends on this numbering.
double Coordinate(const SurfParCrd& c, int i)
{
    return i == 0 ? c.u : (i == 1 ? c.v : c.w);
}

// The three edge frames of a patch (edge curves must be filled and stay put).
struct PatchEdgeRegions {
    Trivex cornerNormals[3];
    std::unique_ptr<EdgeFrame> regions[3];

    explicit PatchEdgeRegions(SurfacePatch& patch)
    {
        // All three corner normals are needed before the first frame is made, because frame k
        // takes the normals of corners k and k + 1.
        for (int i = 0; i < 3; ++i)
            cornerNormals[i] = patch.UnitNormal(kPatchCornerUV[i][0], kPatchCornerUV[i][1]);
        for (int k = 0; k < 3; ++k) {
            // Rows 2k and 2k + 1 belong to edge k, the one nearer its start first. Edge 2 runs
            // from (1, 0) to (0, 1), so it reads (2/3, 1/3) and then (1/3, 2/3).
            const Trivex n1 = patch.UnitNormal(kPatchThirdUV[2 * k][0], kPatchThirdUV[2 * k][1]);
            const Trivex n2 = patch.UnitNormal(kPatchThirdUV[2 * k + 1][0], kPatchThirdUV[2 * k + 1][1]);
            regions[k] = std::make_unique<EdgeFrame>(&patch.EdgeCurve(k), cornerNormals[k], n1, n2,
                                                     cornerNormals[(k + 1) % 3]);
        }
    }
};

// Corners of `inner` that lie inside `outer` (no edge region sees them
// outside), as start points; sideOfInner 1 when inner is B.
void CornersInside(SurfacePatch& inner, SurfacePatch& outer, const PatchEdgeRegions& outerRegions,
                   int sideOfInner, double tol, SurfacePatch::StartPoints& list, bool (&onBoundary)[3])
{
    for (int i = 0; i < 3; ++i) {
        onBoundary[i] = false;
        const Trivex& corner = inner.Corner(i);
        EdgeCode onOuter;
        bool outside = false;
        for (int k = 0; k < 3 && !outside; ++k) {
            // Result 1 means outside this edge and settles the corner at once; 2 means on the edge
            // within tol, so the remaining edges must still be asked. A corner of `outer` can thus
            // collect two edge flags.
            const int r = outerRegions.regions[k]->Classify(corner, tol);
            if (r == 1) {
                outside = true;
                // An earlier edge may already have set this to true. A corner outside the patch
                // must not be offered later as a snapping position.
                onBoundary[i] = false;
            } else if (r == 2) {
                onOuter.SetOn(k);
                onBoundary[i] = true;
            }
        }
        if (outside)
            continue;
        SurfacePatch::StartPoint sp;
        sp.point = corner;
        // Only the parameters come from the projection. The point itself stays the exact corner of
        // `inner`, so edge crossings snapped to that corner get the identical position.
        const SurfParCrd onOuterParams = outer.ProjectOnto(corner).parameters;
        EdgeCode cornerFlags;
        cornerFlags.SetCorner(i);
        if (sideOfInner == 1) {
            sp.params = {onOuterParams, SurfacePatch::CornerParameters(i)};
            sp.flagsA = onOuter;
            sp.flagsB = cornerFlags;
        } else {
            sp.params = {SurfacePatch::CornerParameters(i), onOuterParams};
            sp.flagsA = cornerFlags;
            sp.flagsB = onOuter;
        }
        sp.tolerance = tol;
        list.Append(sp);
    }
}

} // namespace

SurfacePatch::SurfacePatch(const ZTools::CubicBezSurf& facePatch, int patchId) : id(patchId)
{
    surface.patch = facePatch;
}

BezHull& SurfacePatch::Hull()
{
    if (!hull) {
        BezHullGen generator;
        generator.GenerateFromPatch(surface.patch.controlPoints);
        hull = std::make_unique<BezHull>();
        generator.BuildHull(*hull, id);
    }
    return *hull;
}

void SurfacePatch::FillEdgeCurves()
{
    for (int k = 0; k < 3; ++k)
        edgeCurves[k] = BezierCurve(surface.patch.EdgeCurve(k).controlPoints, false);
}

// The tolerance of the patch hull is written here, which is why that hull has to exist. References
// to it obtained earlier, as in FindStartPoints, see the raised value.
void SurfacePatch::BuildEdgeHulls()
{
    // The three edge hulls are made in one pass, so the first one stands for all.
    if (edgeHulls[0])
        return;
    ZASSERT(hull != nullptr);
    FillEdgeCurves();
    for (int k = 0; k < 3; ++k) {
        BezHullGen generator;
        generator.GenerateFromCurve(edgeCurves[k].controlPoints);
        edgeHulls[k] = std::make_unique<BezHull>();
        // The edge number is the last decimal digit of the id, and FromEdgeHit reads it back from
        // there: edge 2 of patch 7 gets 72.
        generator.BuildHull(*edgeHulls[k], k + 10 * id);
        hull->tolerance = std::max(hull->tolerance, edgeHulls[k]->tolerance);
    }
}

const BezHull* SurfacePatch::EdgeHull(int k) const
{
    ZASSERT(k >= 0 && k < 3);
    return edgeHulls[k].get();
}

BezierCurve& SurfacePatch::EdgeCurve(int k)
{
    ZASSERT(k >= 0 && k < 3);
    if (!edgeCurvesReady) {
        FillEdgeCurves();
        edgeCurvesReady = true;
    }
    return edgeCurves[k];
}

// Takes the control point farthest from P0 as the direction of the line and measures the distance
// of all ten points from it. Using the farthest point keeps the direction meaningful when other
// points coincide with P0.
bool SurfacePatch::IsCollinear() const
{
    const Trivex* points = surface.patch.controlPoints;
    Trivex lo = points[0], hi = points[0];
    for (int i = 1; i < 10; ++i)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], points[i][a]);
            hi[a] = std::max(hi[a], points[i][a]);
        }
    const double tol = 1e-9 * (hi - lo).Length();
    int far = 0;
    for (int i = 1; i < 10; ++i)
        if (points[i].Distance(points[0]) > points[far].Distance(points[0]))
            far = i;
    const Trivex d = points[far] - points[0];
    const double length = d.Length();
    // All points coincide within the tolerance. Returning here also avoids dividing by a zero
    // length below.
    if (length <= tol)
        return true;
    // |(p - P0) x d| / |d| is the distance of p from the line through P0 along d.
    for (int i = 0; i < 10; ++i)
        if ((points[i] - points[0]).Cross(d).Length() / length > tol)
            return false;
    return true;
}

SurfParCrd SurfacePatch::CornerParameters(int i)
{
    static const SurfParCrd kCorners[3] = {{0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}};
    ZASSERT(i >= 0 && i < 3);
    return kCorners[i];
}

// The coordinate numbered k stays 0 and the other two share t, so t = 0 gives corner k and t = 1
// corner k + 1. On edge 0, t = 0.25 gives (0, 0.75, 0.25).
SurfParCrd SurfacePatch::EdgeParameters(int k, double t)
{
    switch (k) {
    case 0:
        return {0.0, 1.0 - t, t};
    case 1:
        return {t, 0.0, 1.0 - t};
    default:
        ZASSERT(k == 2);
        return {1.0 - t, t, 0.0};
    }
}

const Trivex& SurfacePatch::Corner(int i) const
{
    ZASSERT(i >= 0 && i < 3);
    return surface.patch.controlPoints[kCornerControlPoint[i]];
}

Trivex SurfacePatch::UnitNormal(double u, double v) const
{
    return surface.patch.Normal(u, v).Normalized();
}

// The tolerance is read at each call, so a value raised by BuildEdgeHulls applies to later
// projections. The parameters are not clamped, so the foot may lie beyond the edges of the patch.
PatchPoint SurfacePatch::ProjectOnto(const Trivex& x)
{
    const double tol = Hull().tolerance;
    return ProjectPointOnPatch(surface.patch, x, CornerPlaneParameters(surface.patch, x), tol,
                               kIntersectEps);
}

// Tries the edges u = 0, v = 0 and w = 0 in that order, always measuring from the original foot
// but starting from the parameters left by the previous test. Near corner 1 the first two tests
// can both succeed, giving u = v = 0 and w = 1.
PatchPoint SurfacePatch::ProjectWithEdgeSnap(const Trivex& x, double tol)
{
    const PatchPoint foot = ProjectOnto(x);
    double u = foot.parameters.u, v = foot.parameters.v, w = foot.parameters.w;
    bool moved = false;
    const ZTools::CubicBezSurf& patch = surface.patch;
    if (patch.Evaluate(0.0, v).Distance(foot.point) < tol) {
        u = 0.0;
        w = 1.0 - v;
        moved = true;
    }
    if (patch.Evaluate(u, 0.0).Distance(foot.point) < tol) {
        v = 0.0;
        w = 1.0 - u;
        moved = true;
    }
    // Nearest pair with a + b = 1 that keeps the difference u - v. For u = 0.6, v = 0.38 it gives
    // a = 0.61, b = 0.39.
    const double a = (u + 1.0 - v) / 2.0;
    const double b = (1.0 - u + v) / 2.0;
    if (patch.Evaluate(a, b).Distance(foot.point) < tol) {
        u = a;
        v = b;
        w = 1.0 - a - b;
        moved = true;
    }
    if (!moved)
        return foot;
    // The point is evaluated again so that it matches the moved parameters.
    return {patch.Evaluate(u, v), {u, v, w}};
}

SurfacePatch::StartPoint SurfacePatch::StartPoint::FromEdgeHit(int side, const SurfacePatch& q, const BezHull& e,
                                                               const Trivex& edgeStart, const Trivex& edgeEnd,
                                                               const Trivex& x, const SurfParCrd& c, double t,
                                                               double tol, bool onOverlap)
{
    // The remainder of a negative id is negative in C++, hence the second step: patch -3, edge 1
    // has id -29, and -29 % 10 = -9 becomes 1.
    const int k = ((e.id % 10) + 10) % 10;
    ZASSERT(k < 3);
    EdgeCode own;
    own.SetOn(k);
    // Corner k is also the end of edge k + 2, and corner k + 1 the start of edge k + 1 (mod 3). A
    // hit at the start of edge 0 is therefore flagged on edges 0 and 2.
    if (x.Distance(edgeStart) < tol)
        own.SetOn((k + 2) % 3);
    else if (x.Distance(edgeEnd) < tol)
        own.SetOn((k + 1) % 3);
    const SurfParCrd ownParams = EdgeParameters(k, t);

    const ZTools::CubicBezSurf& patch = q.surface.patch;
    EdgeCode other;
    // The tests are independent, so a hit near a corner of Q can be flagged on two edges. Each
    // compares positions, not parameters, which keeps tol a distance.
    if (patch.Evaluate(0.0, c.v).Distance(x) < tol)
        other.SetOn(0);
    if (patch.Evaluate(c.u, 0.0).Distance(x) < tol)
        other.SetOn(1);
    if (patch.Evaluate((c.u + 1.0 - c.v) / 2.0, (1.0 - c.u + c.v) / 2.0).Distance(x) < tol)
        other.SetOn(2);

    StartPoint sp;
    if (side == 0) {
        sp.params = {ownParams, c};
        sp.flagsA = own;
        sp.flagsB = other;
    } else {
        sp.params = {c, ownParams};
        sp.flagsA = other;
        sp.flagsB = own;
    }
    sp.point = x;
    sp.tolerance = tol;
    sp.onOverlap = onOverlap;
    return sp;
}

SurfacePatch::StartPoints SurfacePatch::FindStartPoints(SurfacePatch& other)
{
    StartPoints list;
    if (IsCollinear() || other.IsCollinear())
        return list;
    BezHull& hA = Hull();
    BezHull& hB = other.Hull();
    // The smaller tolerance serves for the first overlap test. Once the edge hulls exist, the
    // largest one takes over and is shared by both edge passes, so a raise in the first pass also
    // holds in the second.
    double tol = std::min(hA.tolerance, hB.tolerance);
    if (!hA.Overlaps(hB, tol))
        return list;
    BuildEdgeHulls();
    other.BuildEdgeHulls();
    tol = std::max({tol, hA.tolerance, hB.tolerance});
    IntersectEdgesWith(0, other, list, tol);
    other.IntersectEdgesWith(1, *this, list, tol);
    return list;
}

void SurfacePatch::IntersectEdgesWith(int side, SurfacePatch& other, StartPoints& list, double& tol)
{
    BezHull& h = other.Hull();
    other.BuildEdgeHulls();
    // BuildEdgeHulls asserts that the patch hull exists, so a direct caller of this method needs
    // this call.
    Hull();
    BuildEdgeHulls();
    for (int k = 0; k < 3; ++k) {
        const BezHull& e = *edgeHulls[k];
        if (!h.Overlaps(e, tol))
            continue;
        const EdgeCrossingCase job{side, other, e, edgeCurves[k], tol, list};
        const bool curved = e.kind != 0;
        if (h.kind == 2) {
            if (curved)
                IntersectCurvedEdgeWithSolid(job);
            else
                IntersectStraightEdgeWithSolid(job);
        } else {
            if (curved)
                IntersectCurvedEdgeWithPlanar(job);
            else
                IntersectStraightEdgeWithPlanar(job);
        }
    }
}

double SurfacePatch::MaxCornerNormalCosine(const Trivex& d) const
{
    double c = 0.0;
    // The absolute value makes opposite normals count as aligned, so the orientation of the two
    // patches does not matter.
    for (int i = 0; i < 3; ++i)
        c = std::max(c, std::abs(d.Dot(UnitNormal(kPatchCornerUV[i][0], kPatchCornerUV[i][1]))));
    return c;
}

SurfacePatch::StartPoints SurfacePatch::FindCoplanarStartPoints(SurfacePatch& other)
{
    StartPoints list;
    if (IsCollinear() || other.IsCollinear())
        return list;
    SurfacePatch& a = *this;
    SurfacePatch& b = other;
    const double v = std::max(a.Hull().tolerance, b.Hull().tolerance);

    double c = 0.0;
    for (int j = 0; j < 3; ++j)
        c = std::max(c, a.MaxCornerNormalCosine(b.UnitNormal(kPatchCornerUV[j][0], kPatchCornerUV[j][1])));
    // Cosine 0.8 is an angle of about 37 degrees; the best of the nine corner pairs decides.
    if (c < kCoplanarCosine)
        return list;

    const PatchEdgeRegions regionsA(a);
    bool onBoundaryB[3];
    CornersInside(b, a, regionsA, 1, v, list, onBoundaryB);
    // All corners of B are inside A, so the search ends without looking for edge crossings.
    if (list.Count() == 3)
        return list;

    const PatchEdgeRegions regionsB(b);
    bool onBoundaryA[3];
    // Kept apart from `list`, which may already hold corners of B, so that the count below covers
    // only corners of A.
    StartPoints cornersOfA;
    CornersInside(a, b, regionsB, 0, v, cornersOfA, onBoundaryA);
    list.AppendAll(cornersOfA);
    if (cornersOfA.Count() == 3)
        return list;

    for (int k = 0; k < 3; ++k) {
        const BezierCurve& edgeA = a.EdgeCurve(k);
        const Trivex m = edgeA.Evaluate(0.5);
        const double g = edgeA.Derivative(0.5).Length();
        const SurfParCrd mc = CornerPlaneParameters(a.surface.patch, m);
        const Trivex n = a.UnitNormal(mc.u, mc.v);
        // The plane n·x + offset = 0 passes through the midpoint of edge A.
        const double offset = -n.Dot(m);
        // Turns the distance v into a parameter step using the speed at mid-edge: v = 0.001 with
        // speed 10 gives 0.0001.
        const double pt = v / g;
        for (int j = 0; j < 3; ++j) {
            const BezierCurve& edgeB = b.EdgeCurve(j);
            for (const ZTools::UPair<double>& pair : edgeA.IntersectWithCoplanarCurve(edgeB, n, offset, v, pt)) {
                const double s = pair.first, t = pair.second;
                // Written as a negated range test so that a NaN parameter is skipped too.
                if (!(s > -pt && s < 1.0 + pt && t > -pt && t < 1.0 + pt))
                    continue;
                Trivex point;
                if (onBoundaryA[k] && std::abs(s) < kCornerSnap)
                    point = a.Corner(k);
                else if (onBoundaryA[(k + 1) % 3] && std::abs(1.0 - s) < kCornerSnap)
                    point = a.Corner((k + 1) % 3);
                else if (onBoundaryB[j] && std::abs(t) < kCornerSnap)
                    point = b.Corner(j);
                else if (onBoundaryB[(j + 1) % 3] && std::abs(1.0 - t) < kCornerSnap)
                    point = b.Corner((j + 1) % 3);
                else
                    point = edgeA.Evaluate(s);
                StartPoint sp;
                sp.point = point;
                sp.params = {a.ProjectOnto(point).parameters, b.ProjectOnto(point).parameters};
                sp.flagsA.SetOn(k);
                sp.flagsB.SetOn(j);
                // A coordinate near 0 puts the point on that edge as well. Parameters (0, 1, 0)
                // set flags 0 and 2, the edges meeting at corner 0.
                for (int i = 0; i < 3; ++i) {
                    if (std::abs(Coordinate(sp.params.first, i)) < pt)
                        sp.flagsA.SetOn(i);
                    if (std::abs(Coordinate(sp.params.second, i)) < pt)
                        sp.flagsB.SetOn(i);
                }
                sp.tolerance = v;
                list.Append(sp);
            }
        }
    }
    return list;
}

} // namespace Msh3D
