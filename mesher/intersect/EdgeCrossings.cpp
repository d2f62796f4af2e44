/*
 * Finds where one edge of a patch P meets another patch Q and appends each meeting to the caller's
 * list as a start point. The planar entry points hand over to the in-plane routines when the edge
 * lies in Q's plane, and those pass a straight side of Q that runs along the edge to the overlap
 * routine. Every hit is built by CurveHit or SegmentHit, and the routines share nothing but the
 * job and its list. Where Q's corners are tested they come first, because later steps skip what a
 * corner hit already covers.
 */
#include "mesher/intersect/EdgeCrossings.h"

#include "base/Assert.h"
#include "mesher/intersect/PatchIterations.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// A boundary coordinate below this is taken as lying on the edge when a
// segment end is projected onto a solid patch.
constexpr double kNearEdgeParameter = 0.01;
// A corner-plane coordinate below this puts a segment end too far outside
// the patch to be projected.
constexpr double kFarOutsideCorner = -0.25;
// A hit is the same crossing as a corner hit when its corner coordinate exceeds this.
constexpr double kCornerCoordinate = 0.99;

constexpr double kOnePlusEps = 1.0 + kIntersectEps;
constexpr double kOneMinusEps = 1.0 - kIntersectEps;

const Trivex& SegmentStart(const BezHull& e) { return e.vertices[0]; }
const Trivex& SegmentEnd(const BezHull& e) { return e.vertices[e.vertices.Count() - 1]; }

// The segment of a straight edge hull: its ends, direction and squared length.
struct StraightEdge {
    // Members are initialised in this order, and d needs both ends while d2 needs d.
    Trivex e0;
    Trivex e1;
    Trivex d;
    // Dividing a dot product with the unnormalised d by this gives a fraction of the segment, 0 at
    // e0 and 1 at e1. It is zero for a segment without length, so test it before dividing.
    double d2;

    explicit StraightEdge(const BezHull& e)
        : e0(SegmentStart(e)), e1(SegmentEnd(e)), d(e1 - e0), d2(d.LengthSquared())
    {
    }
};

// Coordinate i is the one that vanishes on side i, so one index serves for both.
double CoordinateOf(const SurfParCrd& c, int i)
{
    return i == 0 ? c.u : (i == 1 ? c.v : c.w);
}

// The three coordinates sum to 1, so lower bounds alone confine a point to the triangle. A bound
// of -eps lets the boundary in, +eps demands the interior.
bool AllAtLeast(const SurfParCrd& c, double bound)
{
    return c.u >= bound && c.v >= bound && c.w >= bound;
}

// Q's flag word of a start point: flagsB when P is A, else flagsA.
EdgeCode& OtherFlags(SurfacePatch::StartPoint& sp, int side)
{
    return side == 0 ? sp.flagsB : sp.flagsA;
}

const SurfParCrd& OtherParams(const SurfacePatch::StartPoint& sp, int side)
{
    return side == 0 ? sp.params.second : sp.params.first;
}

// Marks in Q's flag word every edge whose coordinate is zero within eps.
void MarkZeroCoordinates(SurfacePatch::StartPoint& sp, int side)
{
    // Two coordinates vanish at a corner, and both sides get marked: (0, 1, 0) sets sides 0 and 2,
    // which turns an empty word into 0x55, read by EdgeCode as corner 0.
    const SurfParCrd c = OtherParams(sp, side);
    for (int i = 0; i < 3; ++i)
        if (std::abs(CoordinateOf(c, i)) < kIntersectEps)
            OtherFlags(sp, side).SetOn(i);
}

// FromEdgeHit with the ends of the case's edge: the curve's end control points.
SurfacePatch::StartPoint CurveHit(const EdgeCrossingCase& job, const Trivex& x, const SurfParCrd& c, double t,
                                  double tol)
{
    return SurfacePatch::StartPoint::FromEdgeHit(job.side, job.q, job.e, job.curve.controlPoints[0],
                                                 job.curve.controlPoints[3], x, c, t, tol, false);
}

// FromEdgeHit with the ends of the segment hull.
SurfacePatch::StartPoint SegmentHit(const EdgeCrossingCase& job, const Trivex& x, const SurfParCrd& c, double t,
                                    double tol, bool onOverlap)
{
    return SurfacePatch::StartPoint::FromEdgeHit(job.side, job.q, job.e, SegmentStart(job.e), SegmentEnd(job.e),
                                                 x, c, t, tol, onOverlap);
}

// A segment end X near the boundary of a solid patch: its foot on the edge
// curve of the coordinate that vanishes there.
bool SnapEndToEdge(SurfacePatch& q, const Trivex& x, int edge, double start, double tol, Trivex& hit,
                   SurfParCrd& params)
{
    const BezierCurve::Projection foot = q.EdgeCurve(edge).ProjectPoint(x, start, tol, kIntersectEps);
    // The foot must be within tol of x and on the stretch of the edge itself. On failure hit and
    // params stay untouched.
    if (!(foot.point.Distance(x) < tol && foot.t > -kIntersectEps && foot.t < kOnePlusEps))
        return false;
    hit = foot.point;
    params = SurfacePatch::EdgeParameters(edge, foot.t);
    return true;
}

// A corner of Q found on the segment, kept with its segment parameter so that the later crossing
// search can recognise the same contact.
struct CornerHit {
    double s;
    int corner;
};

// Whether a segment hit at s with parameters h is the crossing already found at a corner.
bool IsCornerCrossing(const SurfacePatch& q, const Trivex& e0, const Trivex& d, double s, const SurfParCrd& h,
                      const CornerHit& corner)
{
    // This coordinate is the one that reaches 1 at the corner: v at corner 0, w at corner 1, u at
    // corner 2.
    if (CoordinateOf(h, (corner.corner + 1) % 3) <= kCornerCoordinate)
        return false;
    // Parameters half way between the hit and the corner, whose (u, v) is (0, 1), (0, 0) or (1,
    // 0). At corner 0 a hit at (0.004, 0.994) gives (0.002, 0.997).
    double mu = 0.0, mv = 0.0;
    switch (corner.corner) {
    case 0:
        mu = h.u / 2.0;
        mv = (h.v + 1.0) / 2.0;
        break;
    case 1:
        mu = h.u / 2.0;
        mv = h.v / 2.0;
        break;
    default:
        mu = (h.u + 1.0) / 2.0;
        mv = h.v / 2.0;
        break;
    }
    const ZTools::CubicBezSurf& patch = q.surface.patch;
    // If segment and patch are closer midway than at the hit, they run together from the corner to
    // the hit, and the hit repeats the corner. A wider gap midway means that they part in between,
    // so the hit is a crossing of its own.
    const double midGap = (e0 + d * ((s + corner.s) / 2.0)).Distance(patch.Evaluate(mu, mv));
    const double hitGap = (e0 + d * s).Distance(patch.Evaluate(h.u, h.v));
    return midGap < hitGap;
}

} // namespace

void IntersectCurvedEdgeWithSolid(const EdgeCrossingCase& job)
{
    for (const PatchHit& hit : job.q.surface.IntersectWithCurve(job.curve, job.tol, kIntersectEps))
        job.list.Append(CurveHit(job, hit.first, hit.second, hit.third, job.tol));
}

void IntersectStraightEdgeWithSolid(const EdgeCrossingCase& job)
{
    const double tol = job.tol;
    SurfacePatch& q = job.q;
    const StraightEdge edge(job.e);
    const Trivex &e0 = edge.e0, &e1 = edge.e1, &d = edge.d;
    const double d2 = edge.d2;
    if (d2 == 0.0)
        return;

    // Set for a segment end that already has its start point, so that it is not projected again.
    bool matched[2] = {false, false};
    ZTools::List<CornerHit> cornerHits;
    for (int i = 0; i < 3; ++i) {
        const Trivex& corner = q.Corner(i);
        const double s = (corner - e0).Dot(d) / d2;
        const Trivex f = e0 + d * s;
        if (!(f.Distance(corner) < tol && s > -tol && s < 1.0 + tol))
            continue;
        job.list.Append(SegmentHit(job, f, SurfacePatch::CornerParameters(i), s, tol, false));
        cornerHits.Append({s, i});
        if (f.Distance(e0) < tol)
            matched[0] = true;
        if (f.Distance(e1) < tol)
            matched[1] = true;
    }
    if (matched[0] && matched[1])
        return;

    for (int p = 0; p < 2; ++p) {
        if (matched[p])
            continue;
        const Trivex& x = p == 0 ? e0 : e1;
        if (!q.Hull().InsideFaces(x, tol))
            continue;
        SurfParCrd g;
        // Coordinates in the corner plane give the projection its start value. They may be
        // somewhat negative for a point on the patch, since a curved patch can bulge past its
        // corner triangle; hence the wide limit.
        q.surface.patch.CornerParameters(x, g.u, g.v, g.w);
        if (g.u < kFarOutsideCorner || g.v < kFarOutsideCorner || g.w < kFarOutsideCorner)
            continue;
        const PatchPoint foot = ProjectPointOnPatch(q.surface.patch, x, g, q.Hull().tolerance, kIntersectEps);
        const SurfParCrd& c = foot.parameters;
        Trivex hit;
        SurfParCrd params;
        bool found = false;
        // A foot near the boundary is moved onto the edge curve, so that its parameters lie on
        // that side. The start value is the coordinate that grows along the side: c = (0.004, 0.3,
        // 0.696) selects side 0 and starts at 1 - 0.3 = 0.7. If the snap fails, the end stays
        // unmatched and is left to the crossing search below.
        if (std::abs(c.u) < kNearEdgeParameter)
            found = SnapEndToEdge(q, x, 0, 1.0 - c.v, tol, hit, params);
        else if (std::abs(c.v) < kNearEdgeParameter)
            found = SnapEndToEdge(q, x, 1, c.u, tol, hit, params);
        else if (std::abs(c.w) < kNearEdgeParameter)
            found = SnapEndToEdge(q, x, 2, c.v, tol, hit, params);
        else if (foot.point.Distance(x) < tol) {
            hit = foot.point;
            params = c;
            found = true;
        }
        if (!found)
            continue;
        job.list.Append(SegmentHit(job, hit, params, p, tol, false));
        matched[p] = true;
    }
    if (matched[0] && matched[1])
        return;

    for (const PatchHit& hit : q.surface.IntersectWithSegment(job.e, tol, kIntersectEps)) {
        bool atCorner = false;
        for (const CornerHit& corner : cornerHits)
            atCorner = atCorner || IsCornerCrossing(q, e0, d, hit.third, hit.second, corner);
        if (!atCorner)
            job.list.Append(SegmentHit(job, hit.first, hit.second, hit.third, tol, false));
    }
}

void IntersectStraightEdgeWithPlanar(const EdgeCrossingCase& job)
{
    const double tol = job.tol;
    const BezHull& qHull = job.q.Hull();
    ZASSERT(qHull.planes.Count() > 0);
    const Trivex& n = qHull.planes[0].normal;
    const double offset = qHull.planes[0].offset;
    const Trivex& e0 = SegmentStart(job.e);
    const Trivex d = SegmentEnd(job.e) - e0;
    // The change in plane distance from one end to the other. Below tol the edge counts as
    // parallel, and its start alone decides whether it lies in the plane or misses it.
    const double l = d.Dot(n);
    if (std::abs(l) < tol) {
        if (std::abs(n.Dot(e0) + offset) < tol)
            IntersectStraightEdgeInPlane(job);
        return;
    }
    // Distances of 2 at the start and -1 at the end give l = -3 and s = 2/3.
    const double s = -(n.Dot(e0) + offset) / l;
    const double length = d.Length();
    // tol is a length, so it is divided by the edge length to become a parameter margin. That
    // length is not zero here, as a zero d would have given l = 0 above.
    if (!(s > -tol / length && s < 1.0 + tol / length))
        return;
    const PatchPoint foot = job.q.ProjectWithEdgeSnap(e0 + d * s, tol);
    if (!AllAtLeast(foot.parameters, -kIntersectEps))
        return;
    // The foot may have been snapped away from e0 + d * s, so the parameter is taken afresh from
    // the curve, with s as the start value.
    const double along = job.curve.ProjectPoint(foot.point, s, tol, kIntersectEps).t;
    job.list.Append(SegmentHit(job, foot.point, foot.parameters, along, tol, false));
}

void IntersectCurvedEdgeWithPlanar(const EdgeCrossingCase& job)
{
    const double tol = job.tol;
    const BezHull& qHull = job.q.Hull();
    ZASSERT(qHull.planes.Count() > 0 && job.e.planes.Count() > 0);
    const BezHull::Plane& qPlane = qHull.planes[0];
    if (qHull.kind == 1) {
        // Either test is enough for the in-plane case: Q's corners all near the edge's plane, or
        // the edge's control points all near Q's plane. A Bezier curve stays in the hull of its
        // control points, so they speak for the whole curve.
        double m = 0.0;
        for (int i = 0; i < 3; ++i)
            m = std::max(m, std::abs(job.e.planes[0].Distance(job.q.Corner(i))));
        double c = 0.0;
        for (const Trivex& point : job.curve.controlPoints)
            c = std::max(c, std::abs(qPlane.Distance(point)));
        if (std::min(m, c) < tol) {
            IntersectCurvedEdgeInPlane(job);
            return;
        }
    }
    for (const auto& hit : job.curve.IntersectWithPlane(qPlane.normal, qPlane.offset, tol, kIntersectEps)) {
        const PatchPoint foot = job.q.ProjectWithEdgeSnap(hit.first, tol);
        if (AllAtLeast(foot.parameters, -kIntersectEps))
            job.list.Append(CurveHit(job, foot.point, foot.parameters, hit.second, tol));
    }
}

void IntersectCurvedEdgeInPlane(const EdgeCrossingCase& job)
{
    const double tol = job.tol;
    SurfacePatch& q = job.q;
    ZASSERT(job.e.planes.Count() > 0);
    const Trivex& n = job.e.planes[0].normal;
    const double offset = job.e.planes[0].offset;

    for (int p = 0; p < 2; ++p) {
        // p doubles as the curve parameter of the end, 0 or 1.
        const Trivex x = job.curve.Evaluate(p);
        if (!q.Hull().InsideFaceEdges(x, 0, tol))
            continue;
        const PatchPoint foot = q.ProjectOnto(x);
        const SurfParCrd& c = foot.parameters;
        if (q.surface.InsideWithin(c.u, c.v, c.w, tol))
            job.list.Append(CurveHit(job, foot.point, c, p, tol));
    }

    for (int j = 0; j < 3; ++j) {
        const BezHull* f = q.EdgeHull(j);
        ZASSERT(f != nullptr);
        const BezierCurve& qEdge = q.EdgeCurve(j);
        if (f->kind != 0) {
            for (const auto& pair : job.curve.IntersectWithCoplanarCurve(qEdge, n, offset, tol, kIntersectEps)) {
                SurfacePatch::StartPoint sp = CurveHit(job, job.curve.Evaluate(pair.first),
                                                       SurfacePatch::EdgeParameters(j, pair.second), pair.first, tol);
                MarkZeroCoordinates(sp, job.side);
                job.list.Append(sp);
            }
            continue;
        }
        const Trivex& f0 = f->vertices[0];
        const Trivex fd = f->vertices[f->vertices.Count() - 1] - f0;
        // This direction lies in the common plane at right angles to side j, so one dot product
        // gives the signed distance from the side's line.
        const Trivex across = n.Cross(fd).Normalized();
        const double acrossOffset = -across.Dot(f0);
        // Both start at 0, so lo <= 0 <= hi holds. They are both 0 at the end when all control
        // points are within tol of the line, that is, when the edge runs along the side. Distances
        // from 0.3 to 0.8 give lo = 0 and hi = 0.8 and go on to the crossing search.
        double lo = 0.0, hi = 0.0;
        for (const Trivex& point : job.curve.controlPoints) {
            const double distance = across.Dot(point) + acrossOffset;
            lo = std::min(lo, distance);
            hi = std::max(hi, distance);
        }
        if (std::abs(lo) < tol)
            lo = 0.0;
        if (std::abs(hi) < tol)
            hi = 0.0;
        if (lo == 0.0 && hi == 0.0) {
            // This routine looks up no corners, so neither end is passed as known.
            AddCollinearOverlap(job, j, false, false);
            continue;
        }
        const double fd2 = fd.LengthSquared();
        for (const auto& hit : job.curve.IntersectWithPlane(across, acrossOffset, tol, kIntersectEps)) {
            Trivex h = hit.first;
            const double r = (h - f0).Dot(fd) / fd2;
            // The range leaves out the far corner, r = 1, because that corner is the start of the
            // next side; taking it here as well would append the crossing twice.
            if (!(r > -kIntersectEps && r < kOneMinusEps))
                continue;
            if (job.side == 0)
                h = qEdge.ProjectPoint(h, r, tol, tol).point;
            SurfacePatch::StartPoint sp = CurveHit(job, h, SurfacePatch::EdgeParameters(j, r), hit.second, tol);
            MarkZeroCoordinates(sp, job.side);
            job.list.Append(sp);
        }
    }
}

void IntersectStraightEdgeInPlane(const EdgeCrossingCase& job)
{
    const double tol = job.tol;
    SurfacePatch& q = job.q;
    const StraightEdge edge(job.e);
    const Trivex &e0 = edge.e0, &e1 = edge.e1, &d = edge.d;
    const double d2 = edge.d2;
    if (d2 == 0.0)
        return;
    // A third rounded to six decimals, as the straight-edge cases always sampled it.
    const Trivex qNormal = q.UnitNormal(0.333333, 0.333333);
    const Trivex n = d.Cross(qNormal).Normalized();
    const double offset = -n.Dot(e0);
    // The list may already hold hits of other cases, so the parity test below counts from here.
    const int countBefore = job.list.Count();

    bool cornerOn[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        const Trivex& corner = q.Corner(i);
        if (!(std::abs(n.Dot(corner) + offset) < tol))
            continue;
        const double s = (corner - e0).Dot(d) / d2;
        if (s > -kIntersectEps && s < kOnePlusEps) {
            // Set for a corner within the segment, not for one that is merely on its line. The
            // side tests below rely on this to avoid a second hit.
            cornerOn[i] = true;
            job.list.Append(SegmentHit(job, corner, SurfacePatch::CornerParameters(i), s, tol, false));
        }
    }

    for (int j = 0; j < 3; ++j) {
        const BezHull* f = q.EdgeHull(j);
        ZASSERT(f != nullptr);
        const int next = (j + 1) % 3;
        if (f->kind != 0) {
            double overlapTol = tol;
            if (!f->Overlaps(job.e, overlapTol))
                continue;
            for (const auto& hit : q.EdgeCurve(j).IntersectWithPlane(n, offset, tol, kIntersectEps)) {
                const double s = (hit.first - e0).Dot(d) / d2;
                if (s > -kIntersectEps && s < kOnePlusEps)
                    job.list.Append(
                        SegmentHit(job, hit.first, SurfacePatch::EdgeParameters(j, hit.second), s, tol, false));
            }
            continue;
        }
        // A straight side with both corners on the edge lies along it, and the two corner hits
        // already bound the overlap.
        if (cornerOn[j] && cornerOn[next])
            continue;
        const Trivex& f0 = f->vertices[0];
        const Trivex& f1 = f->vertices[f->vertices.Count() - 1];
        if (std::abs(n.Dot(f0) + offset) < tol && std::abs(n.Dot(f1) + offset) < tol) {
            AddCollinearOverlap(job, j, cornerOn[j], cornerOn[next]);
            continue;
        }
        // Solves for the nearest points e0 + s d and f0 + r g of the two lines. In the plane, e0 =
        // (0, 0), d = (4, 0), f0 = (1, -1) and g = (0, 2) give w = (-1, 1), den = 64, s = 16 / 64
        // = 0.25 and r = 2 / 4 = 0.5, which is the point (1, 0) on both.
        const Trivex g = f1 - f0;
        const Trivex w = e0 - f0;
        const double a = d.Dot(d), b = d.Dot(g), gg = g.Dot(g), dw = d.Dot(w), gw = g.Dot(w);
        const double den = a * gg - b * b;
        // den vanishes for parallel lines, and the limit it is held against grows with the size of
        // the coordinates.
        double scale = 0.0;
        for (int axis = 0; axis < 3; ++axis)
            scale += std::max({std::abs(e0[axis]), std::abs(e1[axis]), std::abs(f0[axis]), std::abs(f1[axis])});
        if (std::abs(den) < kIntersectEps * scale)
            continue;
        const double s = (b * gw - gg * dw) / den;
        const double r = (s * b + gw) / gg;
        if (!(s > -kIntersectEps && s < kOnePlusEps && r > -kIntersectEps && r < kOnePlusEps))
            continue;
        if ((std::abs(r) < kIntersectEps && cornerOn[j]) || (std::abs(1.0 - r) < kIntersectEps && cornerOn[next]))
            continue;
        const Trivex m = ((e0 + d * s) + (f0 + g * r)) / 2.0;
        const BezierCurve::Projection h1 = job.curve.ProjectPoint(m, s, tol, kIntersectEps);
        const BezierCurve::Projection h2 = q.EdgeCurve(j).ProjectPoint(m, r, tol, kIntersectEps);
        // Feet that lie further apart than tol widen the tolerance of the hit: a gap of 0.02 with
        // tol = 0.01 gives 0.03.
        const double hitTol = std::max(tol, 1.5 * h1.point.Distance(h2.point));
        job.list.Append(SegmentHit(job, h1.point, SurfacePatch::EdgeParameters(j, h2.t), h1.t, hitTol, false));
    }

    // A line passing right through Q goes in and out, which leaves an even number of hits. None or
    // an odd number can mean that an end lies inside: one hit for an edge that stops within Q,
    // none for an edge wholly inside.
    const int added = job.list.Count() - countBefore;
    if (added != 0 && added % 2 == 0)
        return;
    for (int p = 0; p < 2; ++p) {
        const Trivex& x = p == 0 ? e0 : e1;
        if (!q.Hull().InsideFaceEdges(x, 0, tol))
            continue;
        const PatchPoint foot = q.ProjectOnto(x);
        // The bound is +eps, so an end on Q's boundary is not added here; the corner and side
        // tests cover the boundary.
        if (AllAtLeast(foot.parameters, kIntersectEps))
            job.list.Append(SegmentHit(job, foot.point, foot.parameters, p, tol, false));
    }
}

void AddCollinearOverlap(const EdgeCrossingCase& job, int j, bool known0, bool known1)
{
    const BezHull* f = job.q.EdgeHull(j);
    ZASSERT(f != nullptr);
    const Trivex& e0 = SegmentStart(job.e);
    const Trivex d = SegmentEnd(job.e) - e0;
    const double d2 = d.LengthSquared();
    const Trivex& f0 = f->vertices[0];
    const Trivex& f1 = f->vertices[f->vertices.Count() - 1];
    const Trivex fd = f1 - f0;
    const double fd2 = fd.LengthSquared();
    if (d2 == 0.0 || fd2 == 0.0)
        return;
    // These place the side's ends on the edge. With b0 = 1.4 and b1 = 0.3 the common stretch runs
    // from 0.3 to 1, and its end at 1 has r = (1 - 1.4) / (0.3 - 1.4) = 0.36 on the side.
    const double b0 = (f0 - e0).Dot(d) / d2;
    const double b1 = (f1 - e0).Dot(d) / d2;
    double lo = std::min(b0, b1);
    double hi = std::max(b0, b1);
    // Separate stretches give nothing, nor does a mere touch at one end of the edge.
    if (hi < 0.0 || lo > 1.0 || std::abs(1.0 - lo) < kIntersectEps || std::abs(hi) < kIntersectEps)
        return;
    if (lo < kIntersectEps)
        lo = 0.0;
    if (hi > kOneMinusEps)
        hi = 1.0;
    for (double x : {lo, hi}) {
        // Exact comparison works because min and max pass b0 and b1 on unchanged, so a bound not
        // set to 0 or 1 above still equals the side end it came from.
        if ((x == b0 && known0) || (x == b1 && known1))
            continue;
        x = std::clamp(x, 0.0, 1.0);
        const Trivex point = e0 + d * x;
        const double r = (point - f0).Dot(fd) / fd2;
        job.list.Append(SegmentHit(job, point, SurfacePatch::EdgeParameters(j, r), x, job.tol, true));
    }
}

} // namespace Msh3D
