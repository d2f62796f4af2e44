#include "mesher/generate/BaseSurfaceMesher.h"

#include "geometry/PlanarGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

// Coordinates of p in the plane spanned by the unit axes e1, e2.
Vec2D PlaneCoordinates(const Trivex& p, const Trivex& e1, const Trivex& e2)
{
    return Vec2D(p.Dot(e1), p.Dot(e2));
}

Vec2D UnitInPlane(const Vec2D& v)
{
    const double length = v.Length();
    return length == 0.0 ? Vec2D() : v / length;
}

// Whether a side a–b of a candidate triangle is crossed by the front edge p–q
// or passes within tol of one of its end points (near the side's middle). Asked of
// most edges near a candidate: the three tests taken in, which spares their calls.
[[gnu::flatten]] bool SideBlocked(const Vec2D& a, const Vec2D& b, const Vec2D& p, const Vec2D& q, double tol)
{
    return BaseSurfaceMesher::SegmentsCross(a, b, p, q) || BaseSurfaceMesher::NearSegmentMiddle(p, a, b, tol)
        || BaseSurfaceMesher::NearSegmentMiddle(q, a, b, tol);
}

} // namespace

BaseSurfaceMesher::TriangleFrame::TriangleFrame(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& n)
    : origin(a), xAxis((b - a).Normalized()), yAxis(n.Cross(xAxis).Normalized()),
      corners{Vec2D(), PlaneCoordinates(b - a, xAxis, yAxis), PlaneCoordinates(c - a, xAxis, yAxis)}
{
}

bool BaseSurfaceMesher::TriangleFrame::Holds(const Trivex& point, double coincidence) const
{
    const Vec2D q = PlaneCoordinates(point - origin, xAxis, yAxis);
    // Most points tested lie outside: the sides first (a side that is not a number fails
    // too), all three taken and judged at once, which costs less than a branch per side
    // that the processor cannot foresee.
    const double first = (corners[1] - corners[0]).Cross(q - corners[0]);
    const double second = (corners[2] - corners[1]).Cross(q - corners[1]);
    const double third = (corners[0] - corners[2]).Cross(q - corners[2]);
    if (!((first >= 0.0) & (second >= 0.0) & (third >= 0.0)))
        return false;
    if ((first == 0.0) & (second == 0.0) & (third == 0.0))
        return false;
    for (const Vec2D& corner : corners)
        if (std::fabs(q.x - corner.x) < coincidence && std::fabs(q.y - corner.y) < coincidence)
            return false;
    return true;
}

double BaseSurfaceMesher::FrontAngle(const Trivex& p, const Trivex& n, const Trivex& q, const Trivex& r)
{
    const Trivex v = q - p;
    const Trivex w = r - p;
    if (v.LengthSquared() == 0.0 || w.LengthSquared() == 0.0)
        return 0.0;
    const double theta = std::acos(std::clamp(v.Normalized().Dot(w.Normalized()), -1.0, 1.0));
    return v.Cross(w).Dot(n) < 0.0 ? 2.0 * std::numbers::pi - theta : theta;
}

double BaseSurfaceMesher::HalfAngleCosine(const Vec2D& a, const Vec2D& b)
{
    return ZTools::PlanarGeometry::HalfAngleCosine(a, b);
}

double BaseSurfaceMesher::TriangleQuality(const Trivex& p, const Trivex& r, const Trivex& q)
{
    const double sum = (q - p).LengthSquared() + (r - p).LengthSquared() + (q - r).LengthSquared();
    if (sum == 0.0)
        return 0.0;
    return 3.464101615 * (q - p).Cross(r - p).Length() / sum;
}

bool BaseSurfaceMesher::SegmentsCross(const Vec2D& a, const Vec2D& c, const Vec2D& b, const Vec2D& d)
{
    // Both tests only say no; the cheap one goes first.
    const bool apartX = std::min(a.x, c.x) > std::max(b.x, d.x), apartY = std::min(a.y, c.y) > std::max(b.y, d.y);
    if (apartX | apartY)
        return false;
    const double touch = 1e-10 * (c - a).Length();
    if ((a - b).Length() < touch || (a - d).Length() < touch || (c - b).Length() < touch || (c - d).Length() < touch)
        return false;
    auto opposite = [](double s, double t) { return (s > 0.0 && t < 0.0) || (s < 0.0 && t > 0.0); };
    const Vec2D ac = c - a;
    const Vec2D bd = d - b;
    return opposite(ac.Cross(b - a), ac.Cross(d - a)) && opposite(bd.Cross(a - b), bd.Cross(c - b));
}

bool BaseSurfaceMesher::NearSegmentMiddle(const Vec2D& q, const Vec2D& a, const Vec2D& b, double tol)
{
    const Vec2D ab = b - a;
    const double t = (q - a).Dot(ab) / ab.Dot(ab);
    if (!(t >= 0.25 && t <= 0.75))
        return false;
    return (a + ab * t - q).Length() < tol;
}

bool BaseSurfaceMesher::PointsInTriangle(const Trivex& a, const Trivex& b, const Trivex& c,
                                         const List<Trivex>& points, const Trivex& n) const
{
    const TriangleFrame frame(a, b, c, n);
    for (const Trivex& point : points)
        if (frame.Holds(point, coincidence))
            return true;
    return false;
}

bool BaseSurfaceMesher::IsValidTriangle(const FrontEdge& edge, const Trivex& x)
{
    const Trivex& p1 = edge.firstPoint;
    const Trivex& p2 = edge.secondPoint;
    const int nodeA = uses[edge.firstUse].node;
    const int nodeB = uses[edge.secondUse].node;
    const Trivex normal = (x - p2).Cross(p1 - p2).Normalized();
    const Trivex e1 = (x - p2).Normalized();
    const Trivex e2 = normal.Cross(e1);

    ZTools::RangeSearchTree::AABB box {};
    for (int a = 0; a < 3; ++a) {
        const double low = std::min({p1[a], p2[a], x[a]});
        const double high = std::max({p1[a], p2[a], x[a]});
        box.min[a] = low - (high - low) / 2.0;
        box.max[a] = high + (high - low) / 2.0;
    }
    const double tol = 0.1 * edge.length;
    auto nearPlane = [&](const Trivex& p) {
        return std::fabs(normal.Dot(p - p1)) < tol || std::fabs(normal.Dot(p - p2)) < tol;
    };

    const Trivex meanNormal = (uses[edge.firstUse].normal + uses[edge.secondUse].normal) * 0.5;
    if (edgeTree && meanNormal.Dot(normal) > 0.0) {
        const Vec2D a2 = PlaneCoordinates(p2, e1, e2);
        const Vec2D x2 = PlaneCoordinates(x, e1, e2);
        const Vec2D b2 = PlaneCoordinates(p1, e1, e2);
        const Vec2D low2(std::min({a2.x, x2.x, b2.x}), std::min({a2.y, x2.y, b2.y}));
        const Vec2D high2(std::max({a2.x, x2.x, b2.x}), std::max({a2.y, x2.y, b2.y}));
        // Rounding in the plane coordinates is some 1e-16 of the coordinates in space.
        double scale2 = std::max({std::fabs(low2.x), std::fabs(low2.y), std::fabs(high2.x), std::fabs(high2.y)});
        for (const Trivex* p : {&p1, &p2, &x})
            scale2 = std::max({scale2, std::fabs(p->x), std::fabs(p->y), std::fabs(p->z)});
        std::optional<TriangleFrame> frame;
        // Asked of every edge a search names: taken into the loops, which spares a call
        // and the saving of registers per edge.
        auto blockedBy = [&](int id) __attribute__((always_inline)) {
            const FrontEdge* other = edges.Find(id);
            if (!other)
                return false;
            const int otherA = uses[other->firstUse].node;
            const int otherB = uses[other->secondUse].node;
            const bool checkB = otherA != nodeB && otherB != nodeB && nearPlane(other->secondPoint);
            const bool checkA = otherA != nodeA && otherB != nodeA && nearPlane(other->firstPoint);
            if (!checkA && !checkB)
                return false;
            const double tolOther = 0.03 * other->length;
            const Vec2D f1 = PlaneCoordinates(other->firstPoint, e1, e2);
            const Vec2D f2 = PlaneCoordinates(other->secondPoint, e1, e2);
            const Trivex along = other->secondPoint - other->firstPoint;
            const double t = (x - other->firstPoint).Dot(along) / along.LengthSquared();
            if (t > 0.0 && t < 1.0 && (other->firstPoint + along * t - x).Length() < 0.05 * along.Length())
                return true;
            // The side and corner tests below find only an edge that comes within tolOther of
            // the triangle in the plane (rounding aside): most edges near it stay clear of its box.
            const double grow = tolOther
                + 1e-9 * (scale2 + std::max({std::fabs(f1.x), std::fabs(f1.y), std::fabs(f2.x), std::fabs(f2.y)}));
            const double minX = std::min(f1.x, f2.x), maxX = std::max(f1.x, f2.x);
            const double minY = std::min(f1.y, f2.y), maxY = std::max(f1.y, f2.y);
            if ((maxX < low2.x - grow) | (minX > high2.x + grow) | (maxY < low2.y - grow) | (minY > high2.y + grow))
                return false;
            if (checkB && SideBlocked(a2, x2, f1, f2, tolOther))
                return true;
            if (checkA && SideBlocked(x2, b2, f1, f2, tolOther))
                return true;
            // The candidate triangle's frame is the same for every edge: made once, when needed.
            const bool testA = checkA && other->firstPoint != x;
            const bool testB = checkB && other->secondPoint != x;
            if ((testA || testB) && !frame)
                frame.emplace(p2, x, p1, normal);
            return (testA && frame->Holds(other->firstPoint, coincidence))
                || (testB && frame->Holds(other->secondPoint, coincidence));
        };
        // Only whether some edge blocks counts, so the grid's order serves as well as the
        // tree's; an edge the grid names again is skipped.
        if (EdgeGridAnswers(box)) {
            edgeMarks.Start(edgeBoxes.size());
            for (const ElementBox* item : BoxesMeeting(*edgeGrid, box))
                if (edgeMarks.First(item->id) && blockedBy(item->id))
                    return false;
        } else {
            for (int id : edgeTree->QueryBox(box))
                if (blockedBy(id))
                    return false;
        }
    }

    return !ElementsBlock(box, x, normal);
}

const BaseSurfaceMesher::TriangleFrame& BaseSurfaceMesher::ElementFrame(int index)
{
    const Element& element = elements[index];
    const Trivex& normal = elementNormals[index];
    if (std::size_t(index) < elementFrames.size()) {
        const KeptFrame& kept = elementFrames[std::size_t(index)];
        if (element.nodes[0] == kept.nodes[0] && element.nodes[1] == kept.nodes[1]
            && element.nodes[2] == kept.nodes[2] && kept.normal == normal)
            return kept.frame;
    }
    return MakeElementFrame(index);
}

const BaseSurfaceMesher::TriangleFrame& BaseSurfaceMesher::MakeElementFrame(int index)
{
    if (elementFrames.size() < std::size_t(elements.Count()))
        elementFrames.resize(std::size_t(elements.Count()));
    KeptFrame& kept = elementFrames[std::size_t(index)];
    const Element& element = elements[index];
    const Trivex& normal = elementNormals[index];
    kept.frame = TriangleFrame(nodes.Get(element.nodes[0]).position, nodes.Get(element.nodes[1]).position,
                               nodes.Get(element.nodes[2]).position, normal);
    std::copy(element.nodes, element.nodes + 3, kept.nodes);
    kept.normal = normal;
    return kept.frame;
}

BaseSurfaceMesher::ElementReach BaseSurfaceMesher::ReachOf(const Trivex& a, const Trivex& b, const Trivex& c,
                                                           const Trivex& n)
{
    // The frame's axes, as TriangleFrame makes them.
    const Trivex xAxis = (b - a).Normalized();
    const Trivex yAxis = n.Cross(xAxis).Normalized();
    ElementReach reach;
    reach.axis = xAxis.Cross(yAxis);
    reach.offset = reach.axis.Dot(a);
    // A frame whose axes are not clearly at right angles and of unit length (a normal
    // along a side, a degenerate triangle) gets no reach: every point is tested.
    const double defect = std::max({std::fabs(xAxis.Dot(yAxis)), std::fabs(xAxis.LengthSquared() - 1.0),
                                    std::fabs(yAxis.LengthSquared() - 1.0), std::fabs(reach.axis.LengthSquared() - 1.0)});
    double scale = 0.0;
    for (const Trivex* p : {&a, &b, &c})
        scale = std::max({scale, std::fabs(p->x), std::fabs(p->y), std::fabs(p->z)});
    // Rounding in the frame and its projections is some 1e-16 of the coordinates.
    reach.slack = std::max(std::fabs(reach.axis.Dot(b) - reach.offset), std::fabs(reach.axis.Dot(c) - reach.offset))
        + 1e-8 * scale;
    if (!(defect <= 1e-12) || !std::isfinite(reach.slack) || !std::isfinite(reach.offset))
        reach.slack = std::numeric_limits<double>::infinity();
    return reach;
}

bool BaseSurfaceMesher::ElementBlocks(int index, const Trivex& x, const Trivex& normal)
{
    const Element& element = elements[index];
    if (element.Deleted() || elementNormals[index].Dot(normal) <= 0.0)
        return false;
    if (!ElementFrame(index).Holds(x, coincidence))
        return false;
    const Trivex corners[3] = {nodes.Get(element.nodes[0]).position, nodes.Get(element.nodes[1]).position,
                               nodes.Get(element.nodes[2]).position};
    for (int i = 0; i < 3; ++i) {
        const Trivex m = (corners[i] + corners[(i + 1) % 3]) * 0.5;
        const Trivex& opposite = corners[(i + 2) % 3];
        if ((opposite - m).Normalized().Dot((x - m).Normalized()) > 0.7071)
            return true;
    }
    return false;
}

bool BaseSurfaceMesher::ElementsBlock(const ZTools::RangeSearchTree::AABB& box, const Trivex& x, const Trivex& normal)
{
    if (elementBoxes.empty())
        return false;
    bool finite = true;
    for (int a = 0; a < 3; ++a)
        finite = finite && std::isfinite(box.min[a]) && std::isfinite(box.max[a]);
    if ((!finite || !elementGrid) && !elementTree)
        MakeElementTree();
    if (elementTree) {
        for (int index : elementTree->QueryBox(box))
            if (ElementBlocks(index, x, normal))
                return true;
        return false;
    }
    // An element the grid names again is skipped, and so is one whose frame cannot hold x:
    // most elements near a triangle lie beside x, not under it.
    const double pointSlack = 1e-8 * std::max({std::fabs(x.x), std::fabs(x.y), std::fabs(x.z)});
    elementMarks.Start(elementBoxes.size());
    for (const ElementBox* item : BoxesMeeting(*elementGrid, box))
        if (elementMarks.First(item->id) && !OutOfReach(item->id, item->box, x, pointSlack)
            && ElementBlocks(item->id, x, normal))
            return true;
    return false;
}

std::span<const BaseSurfaceMesher::ElementBox* const>
BaseSurfaceMesher::BoxesMeeting(const ZTools::BucketGrid3D<ElementBox>& grid, const ZTools::RangeSearchTree::AABB& box)
{
    // The tests that follow see the same items in the same order as a visit that tested
    // each. Closed boxes, as the tree tests them; the query's bounds are copied once.
    const ZTools::SearchTreeDetail::QueryBounds<3> query(box.min, box.max);
    const Trivex low(box.min[0], box.min[1], box.min[2]);
    const Trivex high(box.max[0], box.max[1], box.max[2]);
    const std::size_t count = grid.Gather(
        low, high, [&](const ElementBox& item) { return query.Meets(item.box.min, item.box.max); }, meetingBoxes);
    return {meetingBoxes.data(), count};
}

bool BaseSurfaceMesher::EdgeGridAnswers(const ZTools::RangeSearchTree::AABB& box) const
{
    if (!edgeGrid || edgeGrid->HasNonFinite())
        return false;
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a]))
            return false;
    return true;
}

bool BaseSurfaceMesher::FollowsSurface(const FrontEdge& edge, const Trivex& x, bool self, bool neighbour)
{
    const Trivex centre = (edge.midpoint + x) * 0.5;
    const double reach = (x - edge.midpoint).Length();
    Trivex foot;
    if (ProjectFoot(centre, foot) < 0)
        return false;
    const double deviation = (foot - centre).Length();
    const double ratio = deviation / reach;
    if (ratio <= 0.11 && (reach < 0.1 * edge.length || neighbour))
        return true;
    const double bulge = (edge.midpoint - (edge.firstPoint + edge.secondPoint) * 0.5).Length();
    return deviation < 0.5 * bulge || (self && edge.generation == 0) || ratio <= 0.055;
}

bool BaseSurfaceMesher::SeesEdge(int use, const Trivex& q, const Trivex& m) const
{
    const NodeUse& record = uses[use];
    // A use not linked into a loop yet has no wedge to see through.
    if (record.next < 0 || record.previous < 0)
        return false;
    const Trivex& n = record.normal;
    if (std::fabs(n.Dot((m - q).Normalized())) > 0.82)
        return false;
    const Trivex unitNormal = n.Normalized();
    auto onPlane = [&](const Trivex& p) { return p - unitNormal * (p - q).Dot(unitNormal); };
    const Trivex xAxis = (onPlane(UsePosition(record.next)) - q).Normalized();
    const Trivex yAxis = n.Cross(xAxis);
    const Vec2D previous = UnitInPlane(PlaneCoordinates(onPlane(UsePosition(record.previous)) - q, xAxis, yAxis));
    const Vec2D toMidpoint = UnitInPlane(PlaneCoordinates(m - q, xAxis, yAxis));
    const double s = HalfAngleCosine(Vec2D(1.0, 0.0), previous);
    const double t = HalfAngleCosine(Vec2D(1.0, 0.0), toMidpoint);
    return std::fabs(s) > 0.99999 || s < t;
}

bool BaseSurfaceMesher::BaseAnglesOk(const FrontEdge& edge, const Trivex& q)
{
    const Trivex& p1 = edge.firstPoint;
    const Trivex& p2 = edge.secondPoint;
    const Trivex n = (p2 - p1).Normalized().Cross(edge.direction);
    const double alpha = FrontAngle(p1, n, p2, q);
    const double beta = FrontAngle(p2, n, q, p1);
    return alpha >= 0.01 && alpha <= 1.9 && beta <= 1.9;
}

bool BaseSurfaceMesher::InSearchRegion(const FrontEdge& edge, const Trivex& x, double radius, const Trivex& q,
                                       const Trivex& foot, double d)
{
    if (d <= 0.0)
        return false;
    const double halfLength = edge.length / 2.0;
    if (d < 1.0)
        return (foot - q).Length() <= (radius - halfLength) * d + halfLength;
    return (x - q).Length() <= radius;
}

bool BaseSurfaceMesher::WithinReach(const FrontEdge& edge, int use) const
{
    const NodeUse& record = uses[use];
    const FrontEdge* incoming = edges.Find(record.incoming);
    const FrontEdge* outgoing = edges.Find(record.outgoing);
    if (!incoming || !outgoing)
        return false;
    const double mean = (incoming->length + outgoing->length) / 2.0;
    return (UsePosition(use) - edge.midpoint).Length() / mean <= 20.0;
}

} // namespace Msh3D
