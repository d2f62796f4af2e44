#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"

#include <iosfwd>
#include <span>

namespace Msh3D {

/// Convex hull of one control net (curve or patch) in the form the
/// intersection tests use: its vertices and edges, and per face its plane and
/// the planes through the face's edges. Built by BezHullGen::BuildHull. The
/// side planes of all faces sit in one array, face after face, so that the
/// clips read them without a jump to a block of their own per face.
class BezHull {
public:
    /// normal·x + offset = 0; normal·p + offset > 0 is outside.
    struct Plane {
        ZTools::Trivex normal;
        ZTools::Trivex point; ///< the face's centroid for a face plane, zero for a side plane
        double offset = 0.0;

        double Distance(const ZTools::Trivex& p) const { return normal.Dot(p) + offset; }
    };

    /// Result of ClipSegment.
    struct Segment {
        bool ok = true;
        ZTools::Trivex start;
        ZTools::Trivex end;
    };

    /// The segment a, b clipped to the hull; a segment crossing no face inside
    /// its polygon comes back whole. The flag is always set.
    Segment ClipSegment(const ZTools::Trivex (&segment)[2], double tol) const;
    /// Whether the other hull's points overlap this hull's first face: false as
    /// soon as one side plane has every point outside it by tol or more.
    bool CoplanarOverlap(const ZTools::List<ZTools::Trivex>& points, double tol) const;
    /// Whether an edge of a net (edges into points) touches or crosses the face
    /// with plane `facePlane` and side planes `faceSides` within tol.
    static bool EdgesCrossFace(const Plane& facePlane, std::span<const Plane> faceSides,
                               const ZTools::List<ZTools::UPair<int>>& edges,
                               const ZTools::List<ZTools::Trivex>& points, double tol);
    /// Whether this hull and `other` may meet within tol. A segment receiver
    /// gives false. For nearly coincident parallel planar hulls tol may be
    /// raised to 1.1 times their gap (written back).
    bool Overlaps(const BezHull& other, double& tol) const;

    /// Every plane gives a distance <= tol (true for an empty list).
    static bool InsidePlanes(const ZTools::Trivex& p, std::span<const Plane> planes, double tol)
    {
        for (const Plane& plane : planes) {
            if (plane.Distance(p) > tol)
                return false;
        }
        return true;
    }
    /// InsidePlanes over the side planes of face k.
    bool InsideFaceEdges(const ZTools::Trivex& p, int k, double tol) const
    {
        return InsidePlanes(p, FaceSides(k), tol);
    }
    /// The side planes of face k, one per edge of the face in ring order.
    std::span<const Plane> FaceSides(int k) const
    {
        const int first = sideStarts[k];
        return {sides.begin() + first, static_cast<std::size_t>(sideStarts[k + 1] - first)};
    }
    /// InsidePlanes over the face planes.
    bool InsideFaces(const ZTools::Trivex& p, double tol) const;
    /// Some point lies inside the hull within tol; false for no points.
    bool AnyPointInside(const ZTools::List<ZTools::Trivex>& points, double tol) const;
    /// Some point has distance > -tol and some < tol from the plane.
    static bool Straddles(const Plane& plane, const ZTools::List<ZTools::Trivex>& points, double tol);
    /// Whether the segment a, b in this planar hull's plane meets its polygon.
    bool SegmentMeetsPolygon(const ZTools::List<ZTools::Trivex>& polygon,
                             const ZTools::List<ZTools::UPair<int>>& polygonEdges,
                             std::span<const Plane> edgePlanes, const ZTools::Trivex& a,
                             const ZTools::Trivex& b, double tol) const;
    /// Whether a segment nearly parallel to this planar hull passes within tol of
    /// one of its edges.
    bool SegmentNearEdges(const Plane& facePlane, std::span<const Plane> edgePlanes,
                          const ZTools::Trivex& a, const ZTools::Trivex& b, double tol) const;

    /// Debug plot text of the hull.
    void Plot(std::ostream& out) const;

    int kind = 0; ///< 0 segment, 1 planar (one polygon face), 2 solid
    int id = 0;
    ZTools::Trivex centroid;
    double tolerance = 0.0;
    ZTools::List<ZTools::Trivex> vertices;
    ZTools::List<ZTools::UPair<int>> edges;
    ZTools::List<Plane> planes;
    /// The side planes of every face, face after face (see FaceSides).
    ZTools::List<Plane> sides;
    /// Face k's side planes start at sides[sideStarts[k]] and end before
    /// sides[sideStarts[k + 1]]: one entry more than faces.
    ZTools::List<int> sideStarts{0};
    ZTools::List<ZTools::List<int>> rings; ///< left empty by the build

private:
    bool OverlapsSolid(const BezHull& other, double tol) const;
    bool OverlapsPlanar(const BezHull& other, double& tol) const;
};

} // namespace Msh3D
