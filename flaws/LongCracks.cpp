/*
 * Builds the outlines and fronts of two long crack shapes from straight and arc chains, and
 * deepens a surface crack whose front ends on a face. OutlinePoints turns the shape parameters
 * into the shared edges and segmentCounts lists; FrontIndices and FrontGeometry read them
 * afterwards, so they need an outline built from the current parameters. Both outlines run
 * counter-clockwise. MouthPastFace works on a copy, whose depth it raises before building it
 * again.
 */
#include "flaws/LongCracks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZTools {

namespace {

constexpr double kLongPi = std::numbers::pi;
/// The share of the depth by which a mouth on a face is moved past it.
constexpr double kMouthMargin = 0.2;

} // namespace

// ---- ChainOutlineFlaw ----

Trivex ChainOutlineFlaw::ChainEdge::Point(double f) const
{
    // The stored ends are returned as they are, because OutlinePoints may have moved an end
    // slightly off the computed arc to make neighbouring edges meet in one point.
    if (f == 0.0) return start;
    if (f == 1.0) return end;
    if (!arc) return start + f * (end - start);
    const double angle = angle0 + f * (angle1 - angle0);
    return centre + radius * Trivex(std::cos(angle), std::sin(angle), 0.0);
}

// On an arc this is the unit vector from the centre through the point at f, so it turns along the
// edge; on a straight edge it is the same for every f.
Trivex ChainOutlineFlaw::ChainEdge::LocalX(double f) const
{
    if (!arc) return outward;
    const double angle = angle0 + f * (angle1 - angle0);
    return Trivex(std::cos(angle), std::sin(angle), 0.0);
}

void ChainOutlineFlaw::AddStraightChain(const Trivex& a, const Trivex& b, const Trivex& outward, int count)
{
    for (int i = 0; i < count; ++i) {
        ChainEdge edge;
        edge.start = a + (b - a) * (double(i) / count);
        edge.end = a + (b - a) * (double(i + 1) / count);
        edge.outward = outward;
        edges.Append(edge);
    }
}

void ChainOutlineFlaw::AddArcChain(const Trivex& centre, double radius, double angle0, double angle1, int count)
{
    const double step = (angle1 - angle0) / count;
    for (int k = 0; k < count; ++k) {
        ChainEdge edge;
        edge.arc = true;
        edge.centre = centre;
        edge.radius = radius;
        edge.angle0 = angle0 + k * step;
        edge.angle1 = angle0 + (k + 1) * step;
        // The arc starts where the chain before it ended, so shared corners
        // are one point.
        edge.start = (k == 0 && edges.Count() > 0)
                         ? edges[-1].end
                         : centre + radius * Trivex(std::cos(edge.angle0), std::sin(edge.angle0), 0.0);
        edge.end = centre + radius * Trivex(std::cos(edge.angle1), std::sin(edge.angle1), 0.0);
        edges.Append(edge);
    }
}

List<Vec2D> ChainOutlineFlaw::ChainOutline() const
{
    List<Vec2D> outline;
    for (const ChainEdge& edge : edges)
        outline.Append(Vec2D(edge.start.x, edge.start.y));
    if (outline.Count() > 0) {
        const Vec2D first = outline[0];
        outline.Append(first);
    }
    return outline;
}

void ChainOutlineFlaw::MeshingFactors(PlanarMesh& mesh) const
{
    mesh.minDistRatio = 0.75;
    mesh.sizeRatio = 1.6;
}

Dict<UPair<int>, List<Trivex>> ChainOutlineFlaw::OutlineEdgePoints(int n)
{
    Dict<UPair<int>, List<Trivex>> thirds;
    for (int k = 0; k + 1 < n && k < edges.Count(); ++k)
        thirds.Set(UPair<int>{k, k + 1}, List<Trivex>{edges[k].Point(1.0 / 3.0), edges[k].Point(2.0 / 3.0)});
    return thirds;
}

List<List<FrontGeomSegment>> ChainOutlineFlaw::ChainFront(int count) const
{
    List<FrontGeomSegment> segments;
    for (int k = 0; k < count && k < edges.Count(); ++k) {
        Trivex points[4], localX[4];
        // The samples lie at 0, 1/3, 2/3 and 1. As 3 / 3.0 is exactly 1, the last one is the
        // stored end.
        for (int i = 0; i < 4; ++i) {
            points[i] = edges[k].Point(i / 3.0);
            localX[i] = edges[k].LocalX(i / 3.0);
        }
        segments.Append(TemplateSegment(points, localX));
    }
    List<List<FrontGeomSegment>> lists;
    lists.Append(segments);
    return lists;
}

// ---- LongCrack ----

LongCrack::LongCrack(const List<double>& shape, const TemplateParams& params)
    : ChainOutlineFlaw(LongSurfaceCrackType, shape, params)
{
}

double LongCrack::DefaultTemplateRadius() const
{
    return 0.1 * Param(2);
}

double LongCrack::TemplateRadius() const
{
    return 0.1 * Param(2);
}

List<Vec2D> LongCrack::OutlinePoints()
{
    const double a = Param(0), b = Param(1), r = Param(2);
    edges.Clear();
    segmentCounts.Clear();
    // Written as !(x > 0) so that NaN is refused too, before the ratios below divide by these
    // values. The lists are already cleared, so a refused shape leaves no earlier edges behind.
    if (!(a > 0.0) || !(b > 0.0) || !(r > 0.0)) return List<Vec2D>();
    int counts[6] = {2, 5, 10, 5, 2, 10};
    // The doublings add up, and the comma puts both under one condition. With a = 20, b = 2 and r
    // = 0.5, a / r is 40, so both lines apply and the deep side and the mouth get 40 edges each;
    // the sides keep 2, as b / r is 4.
    if (a / b >= 10.0 || a / r >= 10.0) counts[2] *= 2, counts[5] *= 2;
    if (a / b >= 20.0 || a / r >= 20.0) counts[2] *= 2, counts[5] *= 2;
    if (b / r >= 5.0) counts[0] *= 2, counts[4] *= 2;
    if (b / r >= 10.0) counts[0] *= 2, counts[4] *= 2;
    if (b / a >= 1.0) counts[0] *= 2, counts[4] *= 2;
    if (b / a >= 2.0) counts[0] *= 2, counts[4] *= 2;
    for (int& count : counts) {
        count *= refinementLevel;
        segmentCounts.Append(count);
    }
    if (counts[0] < 1) return List<Vec2D>();

    // The corner centres lie at y = 0, the deep side at y = r and the mouth at y = -m, which
    // together span the depth b. For b = 2 and r = 0.5 these are 0.5 and -1.5.
    const double h = a / 2.0, m = b - r;
    AddStraightChain(Trivex(h, -m, 0.0), Trivex(h, 0.0, 0.0), Trivex(1.0, 0.0, 0.0), counts[0]);
    AddArcChain(Trivex(h - r, 0.0, 0.0), r, 0.0, kLongPi / 2.0, counts[1]);
    AddStraightChain(Trivex(h - r, r, 0.0), Trivex(-(h - r), r, 0.0), Trivex(0.0, 1.0, 0.0), counts[2]);
    AddArcChain(Trivex(-(h - r), 0.0, 0.0), r, kLongPi / 2.0, kLongPi, counts[3]);
    AddStraightChain(Trivex(-h, 0.0, 0.0), Trivex(-h, -m, 0.0), Trivex(-1.0, 0.0, 0.0), counts[4]);
    AddStraightChain(Trivex(-h, -m, 0.0), Trivex(h, -m, 0.0), Trivex(0.0, -1.0, 0.0), counts[5]);
    // Each arc ends where the next chain starts.
    for (int k = 0; k < edges.Count(); ++k)
        edges[k].end = edges[(k + 1) % edges.Count()].start;
    return ChainOutline();
}

List<int> LongCrack::FrontIndices()
{
    int sum = 0;
    for (int count : segmentCounts)
        sum += count;
    outlineCount = sum;
    List<int> ids;
    // The mouth is the last chain, so without its count the front is one run from index 0. An open
    // front has one more point than edges: 54 front edges give the ids 0 to 54.
    const int frontEdges = sum - segmentCounts[5];
    for (int i = 0; i <= frontEdges; ++i)
        ids.Append(i);
    return ids;
}

List<List<FrontGeomSegment>> LongCrack::FrontGeometry(int) const
{
    int frontEdges = 0;
    for (int chain = 0; chain < 5; ++chain)
        frontEdges += segmentCounts[chain];
    return ChainFront(frontEdges);
}

// ---- ELongCrack ----

ELongCrack::ELongCrack(const List<double>& shape, const TemplateParams& params)
    : ChainOutlineFlaw(LongInteriorCrackType, shape, params)
{
}

double ELongCrack::DefaultTemplateRadius() const
{
    return 0.1 * Param(1);
}

double ELongCrack::TemplateRadius() const
{
    return 0.1 * Param(1);
}

List<Vec2D> ELongCrack::OutlinePoints()
{
    const double a = Param(0), r = Param(1);
    edges.Clear();
    segmentCounts.Clear();
    if (!(a > 0.0) || !(r > 0.0)) return List<Vec2D>();
    int counts[4] = {10, 10, 10, 10};
    if (a / r >= 10.0) counts[1] *= 2, counts[3] *= 2;
    if (a / r >= 20.0) counts[1] *= 2, counts[3] *= 2;
    for (int& count : counts) {
        count *= refinementLevel;
        segmentCounts.Append(count);
    }
    if (counts[0] < 1) return List<Vec2D>();

    // The half circles are centred at x = h and -h so that their tips reach a / 2: a = 10 and r =
    // 1 give centres at 4 and -4, tips at 5 and -5.
    const double h = a / 2.0 - r;
    AddArcChain(Trivex(h, 0.0, 0.0), r, 3.0 * kLongPi / 2.0, 5.0 * kLongPi / 2.0, counts[0]);
    AddStraightChain(Trivex(h, r, 0.0), Trivex(-h, r, 0.0), Trivex(0.0, 1.0, 0.0), counts[1]);
    AddArcChain(Trivex(-h, 0.0, 0.0), r, kLongPi / 2.0, 3.0 * kLongPi / 2.0, counts[2]);
    AddStraightChain(Trivex(-h, -r, 0.0), Trivex(h, -r, 0.0), Trivex(0.0, -1.0, 0.0), counts[3]);
    // Rounding in sine and cosine can put arc ends slightly off the corners given to the straight
    // chains. Each end takes over the next start, and the modulo ties the last edge to the first.
    for (int k = 0; k < edges.Count(); ++k)
        edges[k].end = edges[(k + 1) % edges.Count()].start;
    return ChainOutline();
}

List<int> ELongCrack::FrontIndices()
{
    int sum = 0;
    for (int count : segmentCounts)
        sum += count;
    outlineCount = sum;
    List<int> ids;
    for (int i = 0; i < sum; ++i)
        ids.Append(i);
    // The repeated 0 closes the front: 60 edges give 61 ids.
    ids.Append(0);
    return ids;
}

List<List<FrontGeomSegment>> ELongCrack::FrontGeometry(int n) const
{
    return ChainFront(n);
}

std::unique_ptr<ParametricFlaw> MouthPastFace(const FlawGeometry& flaw,
                                              const std::function<bool(const Trivex&)>& endOnFace)
{
    const auto* crack = dynamic_cast<const LongCrack*>(&flaw);
    if (!crack || crack->shapeParams.Count() < 3)
        return nullptr;
    const double depth = crack->Param(1);
    if (!(depth > 0.0) || !std::isfinite(depth))
        return nullptr;
    bool onFace = false;
    for (const List<int>& front : flaw.fronts) {
        if (front.Count() == 0)
            continue;
        for (const int id : {front[0], front[-1]}) {
            const Trivex* end = flaw.vertices.Find(id);
            // An id without a vertex counts as not on the face; after the first hit the test is
            // not called again.
            onFace = onFace || (end && endOnFace(*end));
        }
    }
    if (!onFace)
        return nullptr;
    double radius = crack->TemplateRadius();
    for (const double r : flaw.templateParams.Radii)
        radius = std::max(radius, r);
    auto wide = std::make_unique<LongCrack>(*crack);
    // In the outline's coordinates the depth moves only the mouth, through m = b - r, so the deep
    // side stays at y = r. A depth of 2 with a largest radius of 0.05 becomes 2 + max(0.4, 0.1) =
    // 2.4.
    wide->shapeParams[1] = depth + std::max(kMouthMargin * depth, 2.0 * radius);
    wide->Build();
    // The build puts the kind's own radius in; the caller's radii stay.
    wide->templateParams = flaw.templateParams;
    return wide;
}

} // namespace ZTools
