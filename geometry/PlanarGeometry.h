#pragma once
#include "base/Vec2D.h"

namespace ZTools {

/// Planar routines on points and vectors: angles, corner directions, point in polygon,
/// points on segments. Stateless; callers may embed an instance or call the statics.
class PlanarGeometry {
public:
    /// Signed angle from u to v, in (−π, π].
    static double SignedAngle(const Vec2D& u, const Vec2D& v);
    /// Angle from u to v, in [0, 2π).
    static double Angle(const Vec2D& u, const Vec2D& v);
    /// SignedAngle(a − vertex, b − vertex).
    static double SignedAngleAt(const Vec2D& vertex, const Vec2D& a, const Vec2D& b);
    /// AngleAt: the angle at the vertex from a to b, in [0, 2π).
    static double AngleAt(const Vec2D& vertex, const Vec2D& a, const Vec2D& b);
    /// Unit direction across the corner b–vertex–c.
    static Vec2D CornerDirection(const Vec2D& vertex, const Vec2D& b, const Vec2D& c);
    /// Unit direction across the pair of directions u and v.
    static Vec2D BisectorDirection(const Vec2D& u, const Vec2D& v);
    /// True when p lies inside the polygon of `count` vertices (crossing parity along the
    /// ray toward −x, vertices within `tolerance` of p's height handled as one stretch).
    static bool PointInPolygon(const Vec2D& p, int count, const Vec2D* vertices, double tolerance);
    /// True when the edge q1–q2 crosses the ray from p toward −x.
    static bool EdgeCrossesRay(const Vec2D& p, const Vec2D& q1, const Vec2D& q2);
    /// True, with the parameter t along a→b, when p lies on the line ab (t is not limited
    /// to [0, 1]); false for a point off the line or a segment of zero length.
    static bool SegmentParameter(const Vec2D& p, const Vec2D& a, const Vec2D& b, double& t);
    /// Distance from p to the segment ab; writes the segment's length.
    static double DistanceToSegment(const Vec2D& p, const Vec2D& a, const Vec2D& b, double& length);
    /// Signed cosine of half the angle between the unit vectors u and v.
    static double HalfAngleCosine(const Vec2D& u, const Vec2D& v);
};

} // namespace ZTools
