#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/CubicBezSurf.h"
#include "base/Dict.h"
#include "mesher/solid/CartEdge.h"
#include "mesher/solid/Triangulator.h"

#include <stdexcept>

namespace Msh3D {

class BezTriangulator3D;

/// The geometry of one face of the solid model: a cubic triangular patch, the
/// outer boundary loop as vertex ids with one curve per side in the patch's
/// (u, v) plane (and, once built, in space), the (u, v) points and a
/// triangulation of the loop, the regions on both sides and an inner loop not
/// yet joined to the outer one. Side i runs from loop vertex i to vertex i + 1,
/// the last side back to vertex 0. Copies are deep.
class TrimmedFace {
public:
    /// Thrown by the face's triangulation when its boundary does not close.
    /// When the face is known, its id and the box of its loop in the model's
    /// coordinates say where, for a refusal that names the place.
    class WatertightMeshError : public ZTools::PlainError {
    public:
        WatertightMeshError()
            : PlainError("solid model: a face's boundary cannot be triangulated (watertight mesh error)")
        {
        }
        explicit WatertightMeshError(const TrimmedFace& face);
        int face = 0;
        bool placed = false;
        ZTools::Trivex low;
        ZTools::Trivex high;
    };

    /// Nearest side point (NearestSidePoint): side -1 when none was found.
    struct SideNearest {
        int side = -1;
        ZTools::Trivex point;
        double u = 0.0;
        double v = 0.0;
    };

    /// Unit tangent of a side at one end, pointing into the side (SideTangent).
    struct SideDirection {
        ZTools::Trivex direction;  ///< unit length, or zero
        int spanCount = 0;         ///< span count of the side's (u, v) curve; 1 when straight
    };

    /// The face as seen from one region (RegionMesh).
    struct FaceMesh {
        ZTools::List<ZTools::Pair<int, ZTools::Trivex>> points;  ///< (vertex id, patch point) in loop order
        ZTools::List<ZTools::UTriple<int>> triangles;           ///< vertex ids
    };

    /// Edge (loop indices, smaller first) to its points at one and two thirds from the smaller.
    using EdgeThirds = ZTools::Dict<Triangulator::EdgeKey, ZTools::Pair<ZTools::Trivex, ZTools::Trivex>>;

    int id = 0;
    ZTools::CubicBezSurf surface;
    int cornerVertices[3] = {0, 0, 0};  ///< vertices at (u, v) = (0, 1), (0, 0), (1, 0)
    ZTools::List<int> vertexIds;
    ZTools::List<ZTools::BSpline3D> paramCurves;  ///< points (u, v, 0)
    ZTools::List<CartEdge> cartEdges;             ///< one per side, or empty
    ZTools::List<ZTools::Vec2D> paramPoints;
    ZTools::List<ZTools::UTriple<int>> paramTriangles;
    ZTools::List<int> edgeTags;
    int region0 = -1;
    int region1 = -1;
    int kind = 0;  ///< 0 as built, 1 or 2 as set by model intersection
    bool trimmed = false;  ///< the face was completed as a trimmed face
    ZTools::List<int> holeVertexIds;
    ZTools::List<ZTools::Vec2D> holeParamPoints;
    ZTools::List<ZTools::BSpline3D> holeParamCurves;
    bool holeBridged = false;

    /// Empty lists and a zero patch.
    TrimmedFace() = default;
    /// A triangle facet: the loop's corners at (0, 1), (0, 0) and (1, 0), one
    /// triangle, no edge tags. The second id has no effect.
    TrimmedFace(int id, int id2, const ZTools::CubicBezSurf& surface, const ZTools::List<int>& corners,
                const ZTools::List<int>& loop, const ZTools::List<ZTools::BSpline3D>& paramCurves,
                int region0, int region1);

    /// Makes the face what the triangle-facet constructor gives over its own
    /// patch, the lists keeping their storage: for a record turned into a
    /// fresh facet in place.
    void MakeWholeTriangle(int id, const ZTools::List<int>& corners, const ZTools::List<int>& loop,
                           const ZTools::List<ZTools::BSpline3D>& paramCurves, int region0, int region1);
    /// The (u, v) curves of the sides of the patch's whole triangle, from
    /// (0, 1) to (0, 0), to (1, 0) and back: straight, refined as every
    /// triangle facet's are. Built once; a facet copies them.
    static const ZTools::List<ZTools::BSpline3D>& WholeTriangleSides();
    /// A face from a ready loop: vertex ids, (u, v) side curves and points, side
    /// tags and space curves (may be empty). A loop of four or more vertices is
    /// triangulated (may throw WatertightMeshError) unless `triangulate` is
    /// false: then paramTriangles stays empty until the caller, having had the
    /// model repair the loop, calls Triangulate.
    TrimmedFace(int id, const ZTools::CubicBezSurf& surface, const ZTools::List<int>& corners,
                const ZTools::List<int>& vertexIds, const ZTools::List<ZTools::BSpline3D>& paramCurves,
                const ZTools::List<ZTools::Vec2D>& paramPoints, const ZTools::List<int>& edgeTags, int region0,
                int region1, const ZTools::List<CartEdge>& cartEdges, bool triangulate = true);

    // Loop edits and triangulation. Each edit keeps the five side lists aligned.

    /// Puts vertex newVertex at the position onto every side joining b and c (a
    /// slit's side occurs twice); a slit tip left between two uses of the new
    /// vertex goes. No change when the vertex is there already or no side joins
    /// b and c. Re-triangulates.
    void SplitEdge(int newVertex, const ZTools::Trivex& position, int b, int c);
    /// Takes the slit tip at loop position `tip`, and the vertex before it, out
    /// of the loop. The loop must have five or more vertices and the same vertex
    /// on both sides of the tip; throws ArgumentError otherwise.
    void RemoveSlitTip(int tip);
    /// Rebuilds paramTriangles: with an inner loop by the plane mesher over
    /// n + m vertex numbers, else by the space triangulator over the patch
    /// points with the (u, v) triangulator as fallback. Throws
    /// WatertightMeshError, leaving paramTriangles as it was, when no
    /// triangulation is found.
    void Triangulate(bool dump);
    /// The first loop use of oldId becomes newId at the position; its two sides
    /// are cut at the curve points nearest to it. Re-triangulates. Throws
    /// ArgumentError when oldId is not on the loop.
    void MoveVertex(int oldId, int newId, const ZTools::Trivex& position);
    /// Every loop use of the vertex gets the (u, v) of the position; the space
    /// curves are dropped in any case.
    void ReprojectVertex(int vertexId, const ZTools::Trivex& position);
    /// Joins the inner loop to the outer one by a slit between their closest
    /// (u, v) points and re-triangulates. Throws ArgumentError without an inner loop.
    void BridgeHole();
    /// Cuts the face along two bridges between the outer and the inner loop
    /// (a closed hole, or a slit given there and back) into two faces without
    /// an inner loop, each visiting every vertex once and turned like the
    /// face: the first keeps the id, the second takes secondId. The first
    /// bridge joins the closest pair of points it can join inside the face,
    /// the second the pair that leaves the smaller piece largest. Empty when
    /// no two such bridges exist or a piece cannot be triangulated. Throws
    /// ArgumentError without an inner loop.
    ZTools::List<TrimmedFace> SplitAtHole(int secondId) const;
    /// Turns the face over: patch, loop, curves, points, tags, triangles and regions.
    void Reverse();
    /// Loop points and triangles as vertex ids, oriented for the region
    /// (reversed unless it is region0).
    FaceMesh RegionMesh(int region) const;
    /// Triangulates the face over the given loop positions for curved
    /// triangles, rewriting paramPoints, paramCurves and paramTriangles, and
    /// gives each triangle edge's points at its thirds on the patch. With
    /// `careful` (or when the patch triangulator fails) crossing and folded
    /// edge curves are looked for and repaired. Empty when no triangulation was found.
    EdgeThirds TriangulateCurved(const ZTools::List<ZTools::Trivex>& positions, bool careful, bool dump);

    // Space curves and side tangents.

    /// Fills cartEdges by sampling each (u, v) side on the patch, when empty;
    /// with tol > 0 the sampling of a straight or two-span side is refined
    /// until the fitted curve stays within tol / 2 of the patch.
    void BuildCartEdges(double tol);
    /// Unit tangent of the side a -> b at its start (atStart) or end, pointing
    /// into the side; p1, p2 are the side's end positions. A pair that is no
    /// side gives the zero direction and span count 0.
    SideDirection SideTangent(int a, int b, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                              bool atStart) const;

    // Boundary queries.

    /// The first side running from a to b, or -1.
    int SideFrom(int a, int b) const;
    /// The first side joining a and b in either direction, or -1.
    int SideJoining(int a, int b) const;
    /// The (u, v) curve of the side from a to b, or null.
    const ZTools::BSpline3D* SideParamCurve(int a, int b) const;
    /// The space curve of the side joining a and b (outer or inner loop): the
    /// patch's edge on a face that is its patch's whole triangle, else the
    /// cubic through the patch points over the side's (u, v) curve at its
    /// thirds. a and b must be joined by a side.
    ZTools::CubicBezCurve PatchEdgeCurve(int a, int b) const;
    /// Unit tangent of the side a -> b at t and the unit direction across it
    /// (into the face for a loop counter-clockwise about the normal); the last
    /// side when no side runs from a to b. Zero vectors for zero lengths.
    ZTools::UPair<ZTools::Trivex> SideFrame(int a, int b, double t) const;
    /// SideFrame of the side at its index in the loop (0 .. paramCurves.Count() - 1).
    ZTools::UPair<ZTools::Trivex> FrameOfSide(int side, double t) const;
    /// SideFrame at t = 0.5.
    ZTools::UPair<ZTools::Trivex> SideMidFrame(int a, int b) const { return SideFrame(a, b, 0.5); }
    /// The patch normal (not normalised) at the vertex's first loop position;
    /// zero for an empty loop. The vertex must be on the loop.
    ZTools::Trivex NormalAtVertex(int vertexId) const;
    /// Unit normal of the plane of the patch corners; zero when collinear.
    ZTools::Trivex CornerPlaneNormal() const;
    /// Whether (u, v) lies inside the outer loop and outside the inner loop.
    bool ContainsParam(double u, double v) const;
    /// The side point nearest to the point within the tolerance (lower side
    /// index on equal distance); builds the space curves first when missing.
    SideNearest NearestSidePoint(const ZTools::Trivex& point, double tolerance);
    /// Where the segment P-Q meets the side: the point on the side, its (u, v)
    /// and the distance between segment and side (-1 when not a number).
    bool IntersectSide(int side, const ZTools::Trivex& p, const ZTools::Trivex& q, ZTools::Trivex& point,
                       ZTools::Vec2D& uv, double& distance);

    /// Whether the (u, v) curve crosses the ray from (u, v) towards decreasing u.
    static bool CurveCrosses(double u, double v, const ZTools::BSpline3D& curve);

private:
    /// The corners at (0, 1), (0, 0), (1, 0), the one triangle and untagged
    /// sides, into empty point, triangle and tag lists.
    void PlaceWholeTriangle(const ZTools::List<int>& corners);
    /// Whether the face is still its patch's whole triangle, so that side i is
    /// the patch's own edge i. A three-sided piece cut from a larger patch is not.
    bool IsWholePatchTriangle() const;
    /// (u, v) of the point's projection onto the patch (own start guess); the foot point on request.
    ZTools::Vec2D ProjectToPatch(const ZTools::Trivex& point, ZTools::Trivex* foot = nullptr) const;
    void SplitSide(int side, int newVertex, const ZTools::Trivex& position, const ZTools::Vec2D& uv);
    void RemoveSlitAt(int first);
    EdgeThirds RepairedThirds(const ZTools::List<ZTools::Trivex>& positions, BezTriangulator3D& triangulator);
    int CountLoopCrossings(double u, double v, const ZTools::List<ZTools::Vec2D>& points,
                           const ZTools::List<ZTools::BSpline3D>& curves) const;
};

} // namespace Msh3D
