#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/CubicBezCurve.h"
#include "mesher/frontend/FrontGeomSegment.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <memory>

namespace Msh3D {

class SolidModel;

/// One crack front while the crack-front template is fitted into the remesh
/// region: the chain of front edges (segments) with their curves, extension
/// directions, template radii and the solid-model faces that meet along each
/// edge. A position along the front is the normalised arc length t in [0, 1].
///
/// The `side` argument of the queries picks the segment at a joint: 0 the
/// segment holding t, 1 the one before when t is within 0.001 of its start,
/// 2 the one after when t is within 0.001 of its end, 3 the joint of the
/// segment before and the one after. Segment -1 stands for the last segment.
/// The local frame at a position has the columns D (extension direction),
/// B (binormal T x D) and T (unit tangent).
///
/// No query throws; queries remember the last segment found, so they are not
/// const. A description needs at least one segment.
class FrontDesc {
public:
    /// One solid-model face around a front edge.
    struct SurfData {
        int face = 0;               ///< signed face id
        int kind = 0;               ///< 0, 1 or 2 for the start entry, 3 for the others (0, 1 for odd regions)
        ZTools::CubicBezCurve inFace; ///< in-face direction normal to the edge, along the segment
        int regionFirst = -1;
        int regionSecond = -1;
    };

    /// One front edge.
    struct SegData {
        ZTools::FrontGeomSegment geom;
        double startParam = 0.0;
        double endParam = 0.0;
        double radiusStart = 0.0;
        double radiusEnd = 0.0;
        int startVertex = 0;
        int endVertex = 0;
        ZTools::List<SurfData> surfs; ///< entry 0 is the start face
    };

    /// Builds the description from chains of solid-model vertex ids (each pair
    /// of consecutive ids that is a model edge gives one segment) and, when
    /// given, geometry[i][j] for the edge from chains[i][j] to chains[i][j+1].
    /// A closed front is rotated to start after the run of segments without a
    /// region. The model is read (its edge face orders may be settled), not
    /// kept; its TopoOrientError passes through when the faces around a front
    /// edge cannot be ordered.
    FrontDesc(double radius, bool closed, const ZTools::List<ZTools::List<int>>& chains,
              const ZTools::List<ZTools::List<ZTools::FrontGeomSegment>>* geometry, SolidModel& model,
              bool useFlaggedFaces);
    virtual ~FrontDesc();
    /// A copy of the same dynamic type, owned by the caller.
    virtual std::unique_ptr<FrontDesc> Clone() const;

    // Segment lookup.

    /// Index of the segment whose range holds t (0 below the front, the last above it).
    int SegmentAt(double t);
    /// The segment chosen by side at t; -1 (the last segment) at the start.
    int SegmentAt(double t, int side);
    /// Local parameter of t in the segment; 1.0 for segment -1 at t = 0, and
    /// counted from the start of segment 0 for a t past it on a closed front.
    double LocalParam(int seg, double t) const;

    // Points and directions.

    /// Point of the front at t.
    ZTools::Trivex Point(double t);
    /// Unit tangent of the front at t.
    ZTools::Trivex Tangent(double t);
    /// Unit tangent of the chosen segment (joint tangent for side 3).
    ZTools::Trivex Tangent(double t, int side);
    /// Unit extension direction of the chosen segment (joint direction for side 3).
    ZTools::Trivex Direction(double t, int side);
    /// Tangent x Direction of the chosen segment, not normalised (joint binormal for side 3).
    ZTools::Trivex Binormal(double t, int side);
    /// Local frame as a rotation stored row by row, columns D, B, T; near a
    /// joint (u < 0.01 or u > 0.99, side 0) the frames of the two segments
    /// are averaged when their start faces are of one kind.
    std::array<double, 9> Frame(int seg, double u, int side);
    std::array<double, 9> Frame(double t, int side);
    /// The transpose of Frame: rows D, B, T.
    std::array<double, 9> FrameRows(double t, int side);
    /// Local coordinates (along D, B, T) of a global point.
    ZTools::Trivex ToLocal(double t, int side, const ZTools::Trivex& p);
    /// Global point of local coordinates.
    ZTools::Trivex ToGlobal(double t, int side, const ZTools::Trivex& q);
    /// Curvature measure |C''| / |C'|^2 of the chosen segment and its unit
    /// principal direction; 0 (direction left unchanged) on a nearly straight curve.
    double Curvature(double t, int side, ZTools::Trivex& direction);
    double Curvature(int seg, double u, ZTools::Trivex& direction);
    /// Position t of the front point nearest to the point, or -1 when the point
    /// lies outside every segment's enlarged control box.
    double ParamOf(const ZTools::Trivex& point);

    // Radii and notch angle.

    /// Template radius at t, linear along the segment.
    double Radius(double t);
    /// Sets the radius at the segment end nearer to t and at the neighbour's
    /// touching end (across the start of a closed front too); returns the local parameter.
    double SetRadius(double t, double r);
    /// Notch opening angle at t; 0 on a segment without one.
    double NotchAngle(double t);

    // Faces and regions.

    /// Region behind the start face: its regionSecond, else its regionFirst.
    int Region(double t, int side);
    /// regionFirst of face entry k (negative k counts from the end).
    int FaceRegion(double t, int side, int k);
    /// (entry index, region) of every face entry: entries 1 .. m-1, then 0.
    ZTools::List<ZTools::Pair<int, int>> FaceRegions(double t, int side);
    /// Number of face entries of the chosen segment.
    int FaceCount(double t, int side);
    /// Whether the start face entry at t has kind 0.
    bool StartKindIsZero(double t);
    /// Whether the faces around the front at t close the full circle: a single
    /// face entry (the crack seen from both sides), or a walk around the edge
    /// that ends in the region it started from.
    bool WrapsAround(double t);
    /// In-face direction of entry k at t, not normalised.
    ZTools::Trivex FaceDirection(double t, int side, int k);

    // Lengths.

    /// Arc length of the front between t0 and t1.
    double Length(double t0, double t1);
    /// Summed length of segments first to last.
    double SegmentsLength(int first, int last) const;
    /// Length of the curve as n - 1 chords; 0 for n <= 1.
    static double CurveLength(const ZTools::CubicBezCurve& curve, int n);

    /// Text dump of all segments: curves, parameters, radii and vertices.
    void Write(std::ostream& out) const;

    // Construction steps (front edges and the faces around them).

    /// Appends the segment of the front edge vA -> vB with its face entries;
    /// without geometry its curves come from the faces (the chord when no face
    /// has a boundary curve along the edge).
    void AddSegment(int vA, int vB, const ZTools::FrontGeomSegment* geometry, SolidModel& model);
    /// Fills the new segment's face entries from the start face s, walking
    /// around the edge (at most 50 steps).
    void AddSurfaces(int vA, int vB, int s, int faceCount, int regionA, int regionB, int signedEdge, bool forward,
                     bool secondPass, SolidModel& model);
    /// In-face direction curve of the face along the edge vA -> vB (zero
    /// vectors for a face without a record).
    static ZTools::CubicBezCurve FaceDirectionCurve(int face, int vA, int vB, bool forward, const SolidModel& model);
    /// Four direction vectors bisecting the first and last face entries of seg.
    void BisectorDirections(int seg, ZTools::Trivex (&out)[4]) const;
    /// Evens out the in-face directions (and, without given geometry, the
    /// extension direction) of straight segments across joints that are not
    /// corners. corners: increasing segment indices i whose joint with i + 1
    /// is a corner; -1 for the start of a closed front.
    void SmoothDirections(const ZTools::List<int>& corners);

    // Template ring geometry.

    /// Point of the template ring of seg at local u and angle (from D towards T x D).
    ZTools::Trivex RingPoint(int seg, double u, double angle);
    /// Ring point at t in the (blended) local frame.
    ZTools::Trivex RingPoint(double t, int side, double angle);
    /// Whether the ring of segment a (or of a segment walked to from it)
    /// crosses the plane n.x + o = 0; p0, p1 get the ring points at the ends
    /// of the last segment looked at. On failure index is the segment to use.
    bool RingPlaneCrossing(int a, double angle, const ZTools::Trivex& n, double o, ZTools::Trivex& p0,
                           ZTools::Trivex& p1, bool allowTieBreak, int& index);
    /// The ring point at the angle that lies in the plane through the front
    /// point at t with normal n.
    ZTools::Trivex RingPointInPlane(double t, int side, const ZTools::Trivex& n, double angle);
    /// RingPointInPlane in the plane normal to the front at t.
    ZTools::Trivex RingPointInNormalPlane(double t, int side, double angle);
    /// The point one template radius from the front point at t along the model
    /// edge that leaves the front there; the front point itself when no such
    /// edge is found.
    ZTools::Trivex EdgeOffsetPoint(double t, const SolidModel& model);
    /// Unit vector at polar angle theta from T and azimuth phi from D towards B.
    ZTools::Trivex DirectionFromAngles(double t, int side, double theta, double phi);
    /// Polar angle (folded into [0, pi/2]) and azimuth of a direction; returns phi.
    double AnglesOf(double t, int side, const ZTools::Trivex& v, double& theta, double& phi);
    /// AnglesOf for a unit vector.
    double AnglesOfUnit(double t, int side, const ZTools::Trivex& v, double& theta, double& phi);
    /// Where a curve, given as point by front position, meets the plane normal
    /// to the front at t.
    ZTools::Trivex CurveCrossing(double t, int side, const std::function<ZTools::Trivex(double)>& curve);

    bool isNotch = false;
    bool closed = false;
    bool useFlaggedFaces = false;
    bool hasGeometry = false;
    ZTools::List<SegData> segs;
    double totalLength = 0.0;
    double paramOffset = 0.0;
    int cachedSegment = 0;

protected:
    FrontDesc(const FrontDesc&) = default;
    FrontDesc& operator=(const FrontDesc&) = default;

private:
    /// D, B (T x D, not normalised) and T of a frame.
    struct Axes {
        ZTools::Trivex d;
        ZTools::Trivex b;
        ZTools::Trivex t;
    };
    /// The segment index for a list position that may be -1.
    int Wrapped(int seg) const { return seg < 0 ? seg + segs.Count() : seg; }
    /// The segment after seg: the first after the last on a closed front,
    /// seg itself after the last on an open one.
    int NextOf(int seg) const;
    Axes AxesAt(int seg, double u, int side) const;
    Axes JointAxes(int seg) const;
    void RotateToRegionStart();
    void SetParameters(double radius);
};

} // namespace Msh3D
