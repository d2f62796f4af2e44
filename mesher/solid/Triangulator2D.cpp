/*
 * Supplies the plane geometry behind the base Triangulator's run over a closed loop of (u, v)
 * points. Triangulate stores the loop and the crossing limits before it starts the base run,
 * because the overrides take vertices as indices into points. CrossesFront reads the base's live
 * front, while TriangleQuality and Angle both rest on SignedArea.
 */
#include "mesher/solid/Triangulator2D.h"

#include <cmath>

namespace Msh3D {

using ZTools::List;
using ZTools::UTriple;
using ZTools::Vec2D;

List<UTriple<int>> Triangulator2D::Triangulate(const List<Vec2D>& loop)
{
    points = loop;
    paramMin = 2e-14;
    paramMax = 0.99999999999998;
    const double size = BoxDiagonal(points);
    return Triangulator::Triangulate(points.Count(), size * 2e-14, size);
}

bool Triangulator2D::CrossesFront(int a, int b, int c)
{
    const Vec2D apex = points[c];
    for (auto entry : frontEdges) {
        const Edge& edge = edges[entry.value];
        const int from = vertUses[edge.startUse].vertex;
        const int to = vertUses[edge.endUse].vertex;
        if (from == c || to == c)
            continue;
        // A second vertex at the apex's place, as on the two sides of a slit.
        if (points[to] == apex)
            continue;
        const Vec2D start = points[from];
        const Vec2D along = points[to] - start;
        // Front edges that end at a meet the new edge a-c there anyway, so they are not tested
        // against it.
        if (a != from && a != to && SegmentsCrossInPlane(points[a], apex - points[a], start, along))
            return true;
        if (b != from && b != to && SegmentsCrossInPlane(points[b], apex - points[b], start, along))
            return true;
    }
    return false;
}

bool Triangulator2D::SegmentsCrossInPlane(const Vec2D& p, const Vec2D& dp, const Vec2D& q, const Vec2D& dq) const
{
    const double g = dp.Cross(dq);
    if (g < 1e-14 * dp.Dot(dp))
        return false;
    const Vec2D l = q - p;
    // Crossing p + s dp = q + t dq with dq leaves s alone, and with dp leaves t. For p = (0, 0),
    // dp = (2, 0), q = (1, -1), dq = (0, 2): g = 4 and s = t = 2 / 4 = 0.5.
    const double s = l.Cross(dq) / g;
    // The negated form also rejects the NaN of 0 / 0, which a zero dp brings past the test on g.
    if (!(paramMin < s && s < paramMax))
        return false;
    const double t = l.Cross(dp) / g;
    return paramMin < t && t < paramMax;
}

double Triangulator2D::TriangleQuality(const UTriple<int>& triangle)
{
    if (SignedArea(triangle.first, triangle.second, triangle.third) <= 0.0)
        return -1.0;
    double sinA = 0.0, sinB = 0.0, sinC = 0.0;
    TriangleSines(triangle, sinA, sinB, sinC);
    return sinA + sinB + sinC;
}

double Triangulator2D::SignedArea(int a, int b, int c)
{
    const Vec2D& pa = points[a];
    const Vec2D& pb = points[b];
    const Vec2D& pc = points[c];
    // Twice the area: (0, 0), (1, 0), (0, 1) gives 1, and the clockwise order gives -1.
    return (pa.x - pc.x) * (pb.y - pc.y) - (pa.y - pc.y) * (pb.x - pc.x);
}

double Triangulator2D::Angle(int a, int b, int c)
{
    const double dot = (points[a] - points[b]).Dot(points[c] - points[b]);
    return AngleOf(dot, 0.5 * SignedArea(a, b, c));
}

double Triangulator2D::EdgeLength(int a, int b)
{
    const double du = points[a].x - points[b].x;
    const double dv = points[a].y - points[b].y;
    return std::sqrt(du * du + dv * dv);
}

} // namespace Msh3D
