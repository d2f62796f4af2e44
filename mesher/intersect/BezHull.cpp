/*
 * Decides whether two convex hulls overlap within a tolerance, clips a segment to a hull, and
 * writes a hull out as text for plotting. Overlaps picks the test by the kinds of the two hulls: 2
 * has an inside, 1 is a flat polygon and 0 a segment. The tests combine points inside faces with
 * edges crossing faces, and flat pairs get their own in-plane handling. Plane normals point
 * outwards, so a positive distance means outside. The tolerance goes through Overlaps by reference
 * because nearly coplanar polygons may widen it for the caller.
 */
#include "mesher/intersect/BezHull.h"

#include "base/Assert.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// The ends of a segment within 0.001745 (0.1 degree) of parallel to a plane.
constexpr double kParallelSine = 0.001745;

// Makes a point within tol of a plane count as on it, so that the sign products below become zero
// and the plane is not skipped as one with both ends on the same side.
double SnapToZero(double value, double tol)
{
    return std::abs(value) < tol ? 0.0 : value;
}

} // namespace

// Narrows the parameter range [enter, leave] of a + d * t at each face the segment crosses. For a
// unit cube and a segment from x = -1 to x = 3 through its middle, the face x = 0 gives t = 1/4
// and the face x = 1 gives t = 2/4, so the clipped ends lie at x = 0 and x = 1.
BezHull::Segment BezHull::ClipSegment(const Trivex (&segment)[2], double tol) const
{
    const Trivex& a = segment[0];
    const Trivex& b = segment[1];
    if (InsideFaces(a, tol) && InsideFaces(b, tol))
        return {true, a, b};
    const Trivex d = b - a;
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < planes.Count(); ++i) {
        const Plane& plane = planes[i];
        const double da = SnapToZero(plane.Distance(a), tol);
        const double db = SnapToZero(plane.Distance(b), tol);
        if (da * db > 0.0)
            continue;
        const double slope = plane.normal.Dot(d);
        if (slope == 0.0) // lies in the plane: it neither enters nor leaves here
            continue;
        // Uses the unsnapped distance: snapping only decides whether the plane counts, and must
        // not shift the crossing point.
        const double t = -plane.Distance(a) / slope;
        // The plane runs on beyond its face, and a crossing out there says nothing about where the
        // segment meets the hull.
        if (!InsideFaceEdges(a + d * t, i, tol))
            continue;
        // Moving along the outward normal means leaving the hull, so the earliest such crossing
        // bounds the end and the latest opposite one the start.
        if (slope > 0.0)
            leave = std::min(leave, t);
        else
            enter = std::max(enter, t);
    }
    return {true, a + d * enter, a + d * leave};
}

// Looks for a side of this polygon that has all the points beyond it, which proves the two apart.
// A hull without planes has no side to separate by and counts as overlapping.
bool BezHull::CoplanarOverlap(const List<Trivex>& points, double tol) const
{
    if (planes.Count() == 0)
        return true;
    for (const Plane& side : FaceSides(0)) {
        bool found = false;
        for (const Trivex& p : points)
            found = found || side.Distance(p) < tol;
        if (!found)
            return false;
    }
    return true;
}

// Tells whether an edge touches or pierces one face, given by its plane and the side planes around
// it. Both index values of an edge refer to `points`.
bool BezHull::EdgesCrossFace(const Plane& facePlane, std::span<const Plane> faceSides,
                             const List<UPair<int>>& edges, const List<Trivex>& points, double tol)
{
    for (const UPair<int>& edge : edges) {
        const Trivex& p = points[edge.first];
        const Trivex& q = points[edge.second];
        const double gp = facePlane.Distance(p);
        const double gq = facePlane.Distance(q);
        // Ends on the plane are tested first: an edge that touches the face from one side has no
        // sign change for the crossing test to find.
        if (std::abs(gp) < tol && InsidePlanes(p, faceSides, tol))
            return true;
        if (std::abs(gq) < tol && InsidePlanes(q, faceSides, tol))
            return true;
        if (gp * gq < 0.0) {
            // The signs differ strictly here, so the divisor cannot be zero. With gp = -1 and gq =
            // 3 the divisor is 4 and t = 1/4.
            const double t = -gp / facePlane.normal.Dot(q - p);
            if (InsidePlanes(p + (q - p) * t, faceSides, tol))
                return true;
        }
    }
    return false;
}

bool BezHull::InsideFaces(const Trivex& p, double tol) const
{
    return InsidePlanes(p, planes, tol);
}

bool BezHull::AnyPointInside(const List<Trivex>& points, double tol) const
{
    for (const Trivex& p : points) {
        if (InsideFaces(p, tol))
            return true;
    }
    return false;
}

// A point within tol of the plane counts for both sides, so a single touching point is enough. An
// empty list gives false.
bool BezHull::Straddles(const Plane& plane, const List<Trivex>& points, double tol)
{
    bool above = false;
    bool below = false;
    for (const Trivex& p : points) {
        const double distance = plane.Distance(p);
        above = above || distance > -tol;
        below = below || distance < tol;
        if (above && below)
            return true;
    }
    return false;
}

// The hull asked must be a solid or a polygon; a segment is passed as `other`, since a hull of
// kind 0 asked here answers false.
bool BezHull::Overlaps(const BezHull& other, double& tol) const
{
    if (kind == 2 && (other.kind == 2 || other.kind == 0))
        return OverlapsSolid(other, tol);
    if (kind == 2 && other.kind == 1) {
        if (AnyPointInside(other.vertices, tol))
            return true;
        // A large polygon can cut through the solid with all its vertices outside, so the solid's
        // edges are tested against it too.
        if (other.planes.Count() > 0
            && EdgesCrossFace(other.planes[0], other.FaceSides(0), edges, vertices, tol))
            return true;
        for (int i = 0; i < planes.Count(); ++i) {
            if (EdgesCrossFace(planes[i], FaceSides(i), other.edges, other.vertices, tol))
                return true;
        }
        return false;
    }
    // Swapping the two reuses the branch above, and kind 2 on the left ends the recursion.
    if (kind == 1 && other.kind == 2)
        return other.Overlaps(*this, tol);
    if (kind == 1 && (other.kind == 1 || other.kind == 0))
        return OverlapsPlanar(other, tol);
    return false;
}

// Containment needs the vertex tests, because a hull wholly inside the other has no edge crossing
// a face. The face tests then find hulls that cross without a vertex inside.
bool BezHull::OverlapsSolid(const BezHull& other, double tol) const
{
    if (AnyPointInside(other.vertices, tol))
        return true;
    if (other.kind == 2 && other.AnyPointInside(vertices, tol))
        return true;
    for (int i = 0; i < planes.Count(); ++i) {
        if (EdgesCrossFace(planes[i], FaceSides(i), other.edges, other.vertices, tol))
            return true;
    }
    // A segment has no faces for this hull's edges to cross.
    if (other.kind == 0)
        return false;
    for (int j = 0; j < other.planes.Count(); ++j) {
        if (EdgesCrossFace(other.planes[j], other.FaceSides(j), edges, vertices, tol))
            return true;
    }
    return false;
}

bool BezHull::OverlapsPlanar(const BezHull& other, double& tol) const
{
    if (planes.Count() == 0)
        return false;
    const Plane& q = planes[0];
    if (other.kind == 1) {
        if (other.planes.Count() == 0)
            return false;
        const Plane& p = other.planes[0];
        const double cosine = q.normal.Dot(p.normal);
        // A cosine above 0.9998 means the planes are within about 1.1 degrees of parallel, where
        // the straddle test below would hardly tell the polygons apart.
        if (std::abs(cosine) > 0.9998) {
            // Offsets of planes with opposite normals have opposite signs: compare
            // them in the same orientation.
            const double sign = cosine < 0.0 ? -1.0 : 1.0;
            const double gap = std::abs(q.offset - sign * p.offset);
            // Parallel planes up to 100000 tolerances apart are treated as one plane, with tol
            // raised just over the gap. For tol = 1e-6 and a gap of 0.05 the limit is 0.1 and tol
            // becomes 0.055, which the caller keeps.
            if (tol * 100000.0 > gap) {
                if (gap > tol)
                    tol = 1.1 * gap;
                return CoplanarOverlap(other.vertices, tol);
            }
        }
        // Overlapping polygons must each reach the other's plane, so one that stays on one side
        // proves them apart.
        return Straddles(p, vertices, tol) && Straddles(q, other.vertices, tol);
    }

    // A segment against this polygon.
    const Trivex& a = other.vertices[0];
    const Trivex& b = other.vertices[1];
    // A segment lying in the polygon's plane has no useful crossing with it, so it is tested
    // against the polygon's edges within the plane.
    if (std::abs(q.Distance(a)) <= tol && std::abs(q.Distance(b)) <= tol)
        return SegmentMeetsPolygon(vertices, edges, FaceSides(0), a, b, tol);
    if (EdgesCrossFace(q, FaceSides(0), other.edges, other.vertices, tol))
        return true;
    const UPair<int>& edge = other.edges[0];
    return SegmentNearEdges(q, FaceSides(0), other.vertices[edge.first],
                            other.vertices[edge.second], tol);
}

// Intersects an in-plane segment with each polygon edge. Edge i and side plane i must belong
// together.
bool BezHull::SegmentMeetsPolygon(const List<Trivex>& polygon, const List<UPair<int>>& polygonEdges,
                                  std::span<const Plane> edgePlanes, const Trivex& a, const Trivex& b,
                                  double tol) const
{
    const Trivex d = b - a;
    bool startOutside = false;
    const int count = std::min(polygonEdges.Count(), static_cast<int>(edgePlanes.size()));
    for (int i = 0; i < count; ++i) {
        const Plane& plane = edgePlanes[i];
        const double l = SnapToZero(plane.Distance(a), tol);
        const double m = SnapToZero(plane.Distance(b), tol);
        startOutside = startOutside || l > 0.0;
        const double slope = d.Dot(plane.normal);
        if (l * m > 0.0 || std::abs(slope) <= tolerance)
            continue;
        const Trivex x = a + d * (-plane.Distance(a) / slope);
        const Trivex& vi = polygon[polygonEdges[i].first];
        const Trivex& vj = polygon[polygonEdges[i].second];
        const Trivex side = vj - vi;
        const double length = side.Length();
        if (length == 0.0)
            continue;
        // Position of the crossing along the edge, 0 at vi and 1 at vj: 1 along an edge of length
        // 4 gives 4 / 16 = 0.25. Dividing tol by the length turns it into the same fraction.
        const double r = (x - vi).Dot(side) / (length * length);
        if (r >= -tol / length && r <= 1.0 + tol / length)
            return true;
    }
    // With no edge crossed the segment is wholly inside or wholly outside, so its start decides
    // for all of it.
    return !startOutside;
}

// Handles a segment nearly parallel to the polygon, which may pass within tol of an edge without
// piercing the face. Steeper segments are left to EdgesCrossFace.
bool BezHull::SegmentNearEdges(const Plane& facePlane, std::span<const Plane> edgePlanes, const Trivex& a,
                               const Trivex& b, double tol) const
{
    const Trivex d = (b - a).Normalized();
    if (std::abs(d.Dot(facePlane.normal)) >= kParallelSine)
        return false;
    // Side plane i belongs to polygon edge i (both are made in ring order).
    const int count = std::min(edges.Count(), static_cast<int>(edgePlanes.size()));
    for (int i = 0; i < count; ++i) {
        const Plane& plane = edgePlanes[i];
        const double slope = d.Dot(plane.normal);
        if (std::abs(slope) < kParallelSine)
            continue;
        const Trivex x = a - d * (plane.Distance(a) / slope);
        const Trivex& vi = vertices[edges[i].first];
        const Trivex& vj = vertices[edges[i].second];
        const Trivex side = vj - vi;
        const double length = side.Length();
        if (length == 0.0)
            continue;
        const double r = (x - vi).Dot(side) / (length * length);
        if (r < -tol / length || r > 1.0 + tol / length)
            continue;
        // r places the point only along the edge; this distance also counts its height off the
        // polygon.
        if (x.Distance(vi + side * r) < tol)
            return true;
    }
    return false;
}

// Writes "v" lines for points, "e" lines for edges and "t" lines for labels.
void BezHull::Plot(std::ostream& out) const
{
    auto point = [&out](const Trivex& p) { out << p.x << " " << p.y << " " << p.z; };
    for (const Trivex& v : vertices) {
        out << "v ";
        point(v);
        out << "\n";
    }
    for (const UPair<int>& e : edges) {
        out << "e ";
        point(vertices[e.first]);
        out << " ";
        point(vertices[e.second]);
        out << "\n";
    }
    out << "v ";
    point(centroid);
    out << "\n";
    for (int i = 0; i < planes.Count(); ++i) {
        const Plane& plane = planes[i];
        // Each normal is drawn 0.01 model units long, whatever the hull's size, with the plane's
        // index at its tip.
        const Trivex tip = plane.point + plane.normal * 0.01;
        out << "v ";
        point(plane.point);
        out << "\ne ";
        point(plane.point);
        out << " ";
        point(tip);
        out << "\nt ";
        point(tip);
        out << " " << i << "\n";
    }
}

} // namespace Msh3D
