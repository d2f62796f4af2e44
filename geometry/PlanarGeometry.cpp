/*
 * Measures angles, corner directions, containment and distances in the plane from dot and cross
 * products, holding no state between calls. The angle functions all come down to SignedAngle,
 * where the cross product gives the turning sense and the dot product the size. Both direction
 * functions normalise their inputs first, so the lengths of the arms don't affect the result.
 * PointInPolygon counts crossings, leaving plain edges to EdgeCrossesRay and settling vertices
 * near the point's height itself.
 */
#include "geometry/PlanarGeometry.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Added to negative signed angles; the decimal value is the one the angle tables were made with.
constexpr double kFullTurn = 6.28318530718;
constexpr double kPi = 3.14159265358979323846;

Vec2D PlanarUnit(const Vec2D& v)
{
    // A zero vector comes back as zero instead of being divided by its length.
    const double length = v.Length();
    return length == 0.0 ? Vec2D() : v / length;
}

} // namespace

double PlanarGeometry::SignedAngle(const Vec2D& u, const Vec2D& v)
{
    // Rounding can push the quotient of parallel vectors just past 1, where acos gives NaN, hence
    // the clamp.
    const double c = std::clamp(u.Dot(v) / (u.Length() * v.Length()), -1.0, 1.0);
    const double k = u.x * v.y - u.y * v.x;
    if (k != 0.0)
        return k > 0.0 ? std::acos(c) : -std::acos(c);
    // With no cross product the vectors are parallel: the same way gives 0, opposite ways give
    // +pi, never -pi.
    return c > 0.0 ? 0.0 : kPi;
}

double PlanarGeometry::Angle(const Vec2D& u, const Vec2D& v)
{
    const double angle = SignedAngle(u, v);
    return angle < 0.0 ? angle + kFullTurn : angle;
}

double PlanarGeometry::SignedAngleAt(const Vec2D& vertex, const Vec2D& a, const Vec2D& b)
{
    return SignedAngle(a - vertex, b - vertex);
}

double PlanarGeometry::AngleAt(const Vec2D& vertex, const Vec2D& a, const Vec2D& b)
{
    return Angle(a - vertex, b - vertex);
}

Vec2D PlanarGeometry::CornerDirection(const Vec2D& vertex, const Vec2D& b, const Vec2D& c)
{
    const Vec2D e1 = PlanarUnit(b - vertex);
    const Vec2D e2 = PlanarUnit(c - vertex);
    // This is half of e2 - e1 turned a quarter counter-clockwise, so swapping b and c flips the
    // result. Directions (1,0) and (0,1) give (-0.5,-0.5), pointing out of the wedge. Unlike the
    // sum of the directions, it stays well defined when they are opposite.
    const Vec2D w((e1.y - e2.y) / 2.0, (e2.x - e1.x) / 2.0);
    if (w.Dot(w) < 1e-4) {
        // The two directions nearly coincide: point along them, or away on a reflex corner.
        const Vec2D mean = PlanarUnit((e1 + e2) / 2.0);
        return SignedAngle(c - vertex, b - vertex) < 0.0 ? -mean : mean;
    }
    return w / w.Length();
}

Vec2D PlanarGeometry::BisectorDirection(const Vec2D& u, const Vec2D& v)
{
    const Vec2D e1 = PlanarUnit(u);
    const Vec2D e2 = PlanarUnit(v);
    // The sign is the reverse of CornerDirection's: (1,0) and (0,1) give (0.5,0.5), between the
    // two.
    const Vec2D w((e2.y - e1.y) / 2.0, (e1.x - e2.x) / 2.0);
    const double length = w.Length();
    if (length < 1e-4)
        return -PlanarUnit((u + v) / 2.0);
    return w / length;
}

bool PlanarGeometry::EdgeCrossesRay(const Vec2D& p, const Vec2D& q1, const Vec2D& q2)
{
    if (q1.x > p.x && q2.x > p.x)
        return false;
    // Dropping horizontal edges here also keeps the slope below from being zero.
    if (q1.y == q2.y)
        return false;
    const bool firstLower = q1.y <= q2.y;
    const double yLow = firstLower ? q1.y : q2.y;
    const double yHigh = firstLower ? q2.y : q1.y;
    const double xLow = firstLower ? q1.x : q2.x;
    if (q1.x == q2.x)
        return yLow <= p.y && p.y < yHigh;
    if (p.y == yLow && p.x > xLow)
        return true;
    if (p.y < yLow || p.y > yHigh)
        return false;
    const double slope = (q1.y - q2.y) / (q1.x - q2.x);
    // Solves the edge's line for x at p's height. For p (3,1) and the edge (0,0)-(4,2) the slope
    // is 0.5 and x is 2, left of p, so it crosses.
    return (p.y - (q1.y - q1.x * slope)) / slope < p.x;
}

bool PlanarGeometry::PointInPolygon(const Vec2D& p, int count, const Vec2D* vertices, double tolerance)
{
    if (count < 1)
        return false;
    auto inBand = [&](const Vec2D& v) { return p.y - tolerance < v.y && v.y < p.y + tolerance; };
    int crossings = 0;
    for (int j = 0; j < count; ++j) {
        const Vec2D& current = vertices[j];
        const Vec2D& next = vertices[(j + 1) % count];
        if (!inBand(current)) {
            // An edge that runs into the band isn't counted yet; the vertex where the outline
            // leaves the band decides for the whole stretch.
            if (!inBand(next) && EdgeCrossesRay(p, current, next))
                ++crossings;
            continue;
        }
        if (current.x > p.x || inBand(next))
            continue;
        // A stretch of vertices inside the band ends here: find where the outline entered
        // the band and count one crossing when it leaves on the other side.
        int i = (j - 1 + count) % count;
        for (int steps = 0; steps < count && inBand(vertices[i]); ++steps)
            i = (i - 1 + count) % count;
        // Heights relative to p of -1, 0, 1 pass through and count once; -1, 0, -1 only touch and
        // count nothing.
        if ((vertices[i].y - p.y) * (next.y - p.y) < 0.0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

bool PlanarGeometry::SegmentParameter(const Vec2D& p, const Vec2D& a, const Vec2D& b, double& t)
{
    const Vec2D d = b - a;
    const double length = d.Length();
    if (length == 0.0)
        return false;
    const double offLine = std::fabs((a - p).Dot(Vec2D(-d.y, d.x))) / length;
    // The allowance scales with the segment: a length of 10 accepts points up to 0.001 off the
    // line. On failure t is left unwritten.
    if (offLine > 1e-4 * length)
        return false;
    // Dividing by the larger component avoids a zero divisor, since d isn't zero here.
    t = std::fabs(d.x) > std::fabs(d.y) ? (p.x - a.x) / d.x : (p.y - a.y) / d.y;
    return true;
}

double PlanarGeometry::DistanceToSegment(const Vec2D& p, const Vec2D& a, const Vec2D& b, double& length)
{
    const Vec2D d = b - a;
    length = d.Length();
    // The two dot products differ in sign when p projects between the ends. With a (0,0), b (4,0)
    // and p (1,3) they are 4 and -12, and the cross product 12 over length 4 gives 3.
    if (length != 0.0 && (p - a).Dot(d) * (p - b).Dot(d) <= 0.0)
        return std::fabs((b.y - p.y) * (a.x - p.x) - (b.x - p.x) * (a.y - p.y)) / length;
    return std::min(p.Distance(a), p.Distance(b));
}

double PlanarGeometry::HalfAngleCosine(const Vec2D& u, const Vec2D& v)
{
    const double c = u.Dot(v);
    // Also catches a dot product rounded below -1, which would put a negative number under the
    // root.
    if (c <= -1.0)
        return 0.0;
    const double half = std::sqrt((c + 1.0) / 2.0);
    // A clockwise turn from u to v makes the result negative: (1,0) to (0,-1) gives about -0.707.
    return u.x * v.y - v.x * u.y < 0.0 ? -half : half;
}

} // namespace ZTools
