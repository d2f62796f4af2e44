#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "geometry/BSpline3D.h"
#include "geometry/CubicBezSurf.h"

#include <cstdint>
#include <iosfwd>

namespace ZTools {
double TriangleArea(const Trivex& a, const Trivex& b, const Trivex& c);
}

namespace Msh3D {

class CoincidentVertices;

/// Study of the intersection curves around one corner vertex of the solid
/// model: their end points become points classified by their distance from
/// the vertex, and the curves near it must run straight towards it and
/// straight through their junctions. When they do not, the merge radii of the
/// coincident-vertex registry at the vertex and at the curve points near it
/// are lowered, so that fewer of those points merge. Made, filled, run once
/// with Reconstruct, then dropped; nothing throws but a lookup of a face never added.
class VertexReconstruct {
public:
    /// A solid-model face with the studied vertex as a corner; its curves and
    /// patch are the caller's and outlive the reconstruction.
    struct Face {
        Face() = default;  // not an aggregate: the lists are built by their own constructors
        std::int32_t corners[3] = {-1, -1, -1};
        std::int32_t corner = 0;  ///< place of the studied vertex among the corners
        ZTools::List<const ZTools::BSpline3D*> curves;
        ZTools::List<ZTools::Trivex> points;
        ZTools::List<int> curveIds;
        ZTools::List<int> pointFlags;
        const ZTools::CubicBezSurf* patch = nullptr;
    };

    /// Point kinds by distance d from the reference point (r0 the base radius).
    enum PointKind : std::int32_t {
        Unclassified = 0,
        Inner = 1,  ///< d < 0.025 r0
        Within = 2, ///< 0.025 r0 <= d <= r0
        Near = 3,   ///< r0 < d < 10 r0
        Far = 4,    ///< d >= 10 r0
    };

    /// An end point of curves.
    struct Point {
        std::int32_t id = 0;
        ZTools::Trivex position;
        double distance = -1.0;
        std::int32_t slots[2] = {-1, -1};  ///< ids of the curves ending here
        std::int32_t kind = Unclassified;
    };

    /// A curve reduced to its two end points.
    struct Curve {
        std::int32_t id = 0;
        std::int32_t first = -1;   ///< after the build, the point nearer the reference point
        std::int32_t second = -1;
        double length = -1.0;
        std::int32_t neighbourAtFirst = -1;
        std::int32_t neighbourAtSecond = -1;
        std::int32_t face = 0;
    };

    /// The vertex under study and the registry's default merge radius r0.
    VertexReconstruct(std::int32_t vertex, double baseRadius);

    /// Inserts or replaces the face record (with empty lists).
    void AddFace(int faceId, const std::int32_t (&corners)[3], int corner, const ZTools::CubicBezSurf* patch);
    /// Appends a curve and its id to a face already added.
    void AddCurve(int faceId, const ZTools::BSpline3D* curve, int curveId);
    /// Appends a point and its flag to a face already added.
    void AddPoint(int faceId, const ZTools::Trivex& point, int flag);

    /// Build, the debug plot when asked, the straightness test, and the radius
    /// shrinking when it fails.
    void Reconstruct(CoincidentVertices& registry);
    /// Makes the points and curves from the faces' curves and classifies them.
    void Build();
    /// True when the curves near the vertex run straight towards it and
    /// through their junctions.
    bool CurvesAreStraight() const;
    /// Lowers the registry's radii at the vertex and at the points near it; returns the new radius.
    double ShrinkRadii(CoincidentVertices& registry) const;
    /// A quarter of the shortest chord of the faces' curves; -0.25 without curves.
    double MergeTolerance() const;
    /// The first point within tol of the position, else a new point there.
    int FindOrAddPoint(const ZTools::Trivex& position, double tol);
    /// The curve joining the two points (either way round), else a new one.
    int FindOrAddCurve(int a, int b, int faceId);
    /// The patch corner of the first face at the studied vertex.
    ZTools::Trivex ReferencePoint() const;
    /// The patch edge of the face nearest to the point when nearer than limit, else -1.
    int NearestPatchEdge(const Face& face, const ZTools::Trivex& point, double limit) const;
    /// The points, curves and face patches as debug plot text.
    void WritePlot(std::ostream& out) const;
    /// Dumps the vertex, faces, curves and points into a file (replaced); false
    /// when the file cannot be written.
    bool WriteDebugFile(const ZTools::String& fileName) const;

    const Point& PointAt(int id) const { return points[id]; }
    const Curve& CurveAt(int id) const { return curves[id]; }

    std::int32_t vertex;
    double baseRadius;
    double outerRatio = 10.0;
    double innerRatio = 0.025;
    ZTools::Dict<int, Face> faces;
    std::int32_t nextPointId = 0;
    std::int32_t nextCurveId = 0;
    bool debug = false;
    ZTools::List<Point> points;
    ZTools::List<Curve> curves;

private:
    int KindOf(double distance) const;
    const Point& OtherEnd(const Curve& curve, int pointId) const;
};

/// Angle between two unit vectors, 0 to pi.
double DirectionAngle(const ZTools::Trivex& a, const ZTools::Trivex& b);
/// Angle between two lines of unit directions, 0 to pi/2.
double LineAngle(const ZTools::Trivex& a, const ZTools::Trivex& b);
/// Area of the triangle of three points (the FE model's).
using ZTools::TriangleArea;
/// Sum of the three side lengths.
double TrianglePerimeter(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c);

} // namespace Msh3D
