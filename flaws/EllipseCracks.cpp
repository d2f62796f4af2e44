/*
 * Supplies the outlines, third points, front vertex ids and front segments for three flat cracks
 * bounded by ellipses: a plain one, one bent along a circle, and a ring. The pieces agree only
 * because they share a start angle, a direction and an edge count: outline vertex i, edge (i, i +
 * 1) and front segment i must lie on the same stretch of curve. OutlinePoints comes first, since
 * it also sets state that later steps read, namely partialFront on the bent ellipse and
 * innerOutline on the ring. RingCrack::Build shows the full sequence, from outline through
 * triangulation and patches to fronts.
 */
#include "flaws/EllipseCracks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZTools {

namespace {

constexpr double kPi = std::numbers::pi;

// True when either axis is at least k times the other: for k = 5, both (5, 1) and (1, 5) pass.
bool AxisRatioAtLeast(double a, double b, double k)
{
    return a >= k * b || a <= b / k;
}

/// 0.6 for a slender ellipse, else 0.9: clearance f and spacing 2 f.
void EllipseMeshingFactors(PlanarMesh& mesh, bool slender)
{
    const double f = slender ? 0.6 : 0.9;
    mesh.minDistRatio = f;
    mesh.sizeRatio = 2.0 * f;
}

/// The closed outline of `count` edges of curve over [start, start + 2 pi];
/// the last point is the first one again.
List<Vec2D> ClosedOutline(const TemplateCurve& curve, double start, int count)
{
    List<Vec2D> outline;
    // Without this check, outline[0] below would be read from an empty list.
    if (count < 1) return outline;
    for (int i = 0; i < count; ++i) {
        const Trivex p = curve(start + 2.0 * kPi * i / count);
        outline.Append(Vec2D(p.x, p.y));
    }
    // The end point repeats the stored first point rather than evaluating the curve at start + 2
    // pi, so rounding cannot leave a gap.
    const Vec2D first = outline[0];
    outline.Append(first);
    return outline;
}

/// Third points of the n outline edges of curve from angle `start`, keyed
/// (i, i + 1 mod n) in the outline's direction, or (n + (i + 1) mod n, n + i)
/// against it for a hole numbered after the outline.
Dict<UPair<int>, List<Trivex>> EllipseEdgeThirds(const TemplateCurve& curve, double start, int n, bool hole)
{
    Dict<UPair<int>, List<Trivex>> thirds;
    if (n < 1) return thirds;
    const double step = 2.0 * kPi / n;
    double t = start;
    for (int i = 0; i < n; ++i) {
        // The thirds are equal steps in angle, not in arc length as in CurveSegments.
        const Trivex near = curve(t + step / 3.0), far = curve(t + 2.0 * step / 3.0);
        // A hole edge runs backwards, so its far point comes first. With n = 4, i = 3 gives the
        // key (4, 7) and i = 0 gives (5, 4).
        if (hole)
            thirds.Set(UPair<int>{n + (i + 1) % n, n + i}, List<Trivex>{far, near});
        else
            thirds.Set(UPair<int>{i, (i + 1) % n}, List<Trivex>{near, far});
        t += step;
    }
    return thirds;
}

/// `count` segments of curve from angle `start`, each `step` long (negative
/// for a front running backwards), third points by arc length.
List<FrontGeomSegment> CurveSegments(const TemplateCurve& curve, const TemplateCurve& normal, double start,
                                     double step, int count)
{
    List<FrontGeomSegment> segments;
    for (int i = 0; i < count; ++i) {
        const double t0 = start + i * step, t1 = t0 + step;
        double s1 = 0.0, s2 = 0.0;
        // The curve's speed varies with its angle, so the inner two points are placed by length.
        // With a negative step t1 lies below t0 and the points still run from t0 to t1.
        ArcLengthThirds(curve, t0, t1, s1, s2);
        const double angles[4] = {t0, s1, s2, t1};
        Trivex points[4], localX[4];
        for (int k = 0; k < 4; ++k) {
            points[k] = curve(angles[k]);
            localX[k] = normal(angles[k]);
        }
        segments.Append(TemplateSegment(points, localX));
    }
    return segments;
}

TemplateCurve EllipseCurve(double a, double b)
{
    return [a, b](double t) { return Trivex(a * std::cos(t), b * std::sin(t), 0.0); };
}

/// The outward unit normal of the ellipse (a cos t, b sin t).
TemplateCurve EllipseOutwardNormal(double a, double b)
{
    // This is the tangent (-a sin t, b cos t) turned clockwise by a right angle, which points
    // outward because the curve runs counterclockwise.
    return [a, b](double t) { return Trivex(b * std::cos(t), a * std::sin(t), 0.0).Normalized(); };
}

// Returns n + 1 ids, the first repeated to close the loop: first = 0 and n = 3 give 0, 1, 2, 0.
List<int> ClosedFrontIds(int first, int n)
{
    List<int> ids;
    for (int i = 0; i < n; ++i)
        ids.Append(first + i);
    ids.Append(first);
    return ids;
}

} // namespace

Trivex CurvedEllipsePoint(double a, double b, double radius, double t)
{
    // rho is the distance from the circle's centre and phi the angle from the y axis, with a sin t
    // taken as arc length along the circle. So t = 0 gives (0, b), the outermost point on the
    // axis, and t = pi gives (0, -b).
    const double rho = b * std::cos(t) + radius, phi = a * std::sin(t) / radius;
    return Trivex(-rho * std::sin(phi), rho * std::cos(phi) - radius, 0.0);
}

Trivex CurvedEllipseNormal(double a, double b, double radius, double t)
{
    const double rho = b * std::cos(t) + radius, phi = a * std::sin(t) / radius;
    // dx and dy are the derivatives of CurvedEllipsePoint by t. The curve runs counterclockwise,
    // so (dy, -dx) points outward; at t = 0 it is (0, 1). A change to the point formula has to be
    // carried over here and to Convexity.
    const double dx = b * std::sin(t) * std::sin(phi) - (a / radius) * rho * std::cos(t) * std::cos(phi);
    const double dy = -b * std::sin(t) * std::cos(phi) - (a / radius) * rho * std::cos(t) * std::sin(phi);
    return Trivex(dy, -dx, 0.0).Normalized();
}

int EllipseSegmentCount(int base, double a, double b)
{
    int count = base;
    // The tests run from low to high and the last one passed wins: with base 50, a ratio of 2
    // gives 100, 5 gives 150, and 12 passes all three and gives 200.
    if (AxisRatioAtLeast(a, b, 2.0)) count = 2 * base;
    if (AxisRatioAtLeast(a, b, 5.0)) count = 3 * base;
    if (AxisRatioAtLeast(a, b, 10.0)) count = 4 * base;
    return count;
}

// ---- EllipseCrack ----

EllipseCrack::EllipseCrack(const List<double>& shape, const TemplateParams& params)
    : MeshBasedParamFlaw(EllipseCrackType, shape, params)
{
}

double EllipseCrack::DefaultTemplateRadius() const
{
    return 0.1 * std::min(Param(0), Param(1));
}

List<Vec2D> EllipseCrack::OutlinePoints()
{
    const double a = Param(0), b = Param(1);
    // Written as negated comparisons so that NaN is rejected along with zero and negative axes.
    if (!(a > 0.0) || !(b > 0.0)) return List<Vec2D>();
    return ClosedOutline(EllipseCurve(a, b), 0.0, EllipseSegmentCount(50, a, b) * refinementLevel);
}

void EllipseCrack::MeshingFactors(PlanarMesh& mesh) const
{
    // The limit sits just above 10, so a ratio of exactly 10 still gets the wider factor 0.9.
    EllipseMeshingFactors(mesh, AxisRatioAtLeast(Param(0), Param(1), 10.01));
}

Dict<UPair<int>, List<Trivex>> EllipseCrack::OutlineEdgePoints(int n)
{
    // The start angle 0 and the count n have to match OutlinePoints, or the third points would
    // belong to other edges.
    return EllipseEdgeThirds(EllipseCurve(Param(0), Param(1)), 0.0, n, false);
}

double EllipseCrack::TemplateRadius() const
{
    return 0.1 * std::min(Param(0), Param(1));
}

List<int> EllipseCrack::FrontIndices()
{
    return ClosedFrontIds(0, outlineCount);
}

List<List<FrontGeomSegment>> EllipseCrack::FrontGeometry(int n) const
{
    const double a = Param(0), b = Param(1);
    List<List<FrontGeomSegment>> lists;
    // Segment i spans the same angles as outline edge i, so the segments line up with the ids from
    // FrontIndices.
    lists.Append(CurveSegments(EllipseCurve(a, b), EllipseOutwardNormal(a, b), 0.0, 2.0 * kPi / n, n));
    return lists;
}

// ---- CurvedEllipseCrack ----

CurvedEllipseCrack::CurvedEllipseCrack(const List<double>& shape, const TemplateParams& params)
    : MeshBasedParamFlaw(CurvedEllipseCrackType, shape, params)
{
}

double CurvedEllipseCrack::DefaultTemplateRadius() const
{
    return 0.1 * std::min(Param(0), Param(1));
}

Trivex CurvedEllipseCrack::CurvePoint(double t) const
{
    return CurvedEllipsePoint(Param(0), Param(1), Param(2), t);
}

Trivex CurvedEllipseCrack::CurveNormal(double t) const
{
    return CurvedEllipseNormal(Param(0), Param(1), Param(2), t);
}

double CurvedEllipseCrack::Convexity(double t) const
{
    const double a = Param(0), b = Param(1), r = Param(2);
    const double a2 = a * a, a3 = a2 * a, b2 = b * b, r2 = r * r;
    // Closed form of the cross product of first and second derivative. For a very large r it tends
    // to a b, the value of a plain ellipse. With a = 3, b = 1, r = 4 at t = pi the sum is -1584,
    // and dividing by 1024 gives about -1.55: the inner side is hollow.
    const double sum = 16.0 * a3 * b * r * std::cos(2.0 * t) +
                       2.0 * a * std::cos(t) * (6.0 * r2 * (2.0 * b2 + a2) + 5.0 * a2 * b2) +
                       4.0 * b * r * (4.0 * a * r2 + 3.0 * a3) +
                       a * std::cos(3.0 * t) * (4.0 * r2 * (a2 - 2.0 * b2) + 5.0 * a2 * b2) +
                       4.0 * a3 * b * r * std::cos(4.0 * t) + a3 * b2 * std::cos(5.0 * t);
    return sum / (16.0 * r2 * r);
}

List<Vec2D> CurvedEllipseCrack::OutlinePoints()
{
    const double a = Param(0), b = Param(1), radius = Param(2);
    // The curve divides by the circle's radius: without a positive one there is no outline.
    if (!(a > 0.0) || !(b > 0.0) || !(radius > 0.0)) return List<Vec2D>();
    // Reset on each valid rebuild, because the loop below can only set it. FrontIndices and
    // FrontGeometry read the flag, so they have to run after this method.
    partialFront = false;
    // The base 48 keeps the count a multiple of 4, so the quarter points used for a partial front
    // fall exactly on t = -pi/2 and pi/2.
    const int count = EllipseSegmentCount(48, a, b) * refinementLevel;
    for (int i = 1; i <= count; ++i)
        if (Convexity(-kPi + 2.0 * kPi * i / count) < 0.0) partialFront = true;
    // Starting at -pi puts vertex 0 in the middle of the inner side, so the outer half is one
    // unbroken range of indices.
    return ClosedOutline([this](double t) { return CurvePoint(t); }, -kPi, count);
}

void CurvedEllipseCrack::MeshingFactors(PlanarMesh& mesh) const
{
    EllipseMeshingFactors(mesh, AxisRatioAtLeast(Param(0), Param(1), 10.01));
}

Dict<UPair<int>, List<Trivex>> CurvedEllipseCrack::OutlineEdgePoints(int n)
{
    return EllipseEdgeThirds([this](double t) { return CurvePoint(t); }, -kPi, n, false);
}

double CurvedEllipseCrack::TemplateRadius() const
{
    return 0.1 * std::min(Param(0), Param(1));
}

List<int> CurvedEllipseCrack::FrontIndices()
{
    if (!partialFront) return ClosedFrontIds(0, outlineCount);
    List<int> ids;
    // With 48 edges this gives ids 12 to 36, which are 25 vertices for the 24 segments of
    // FrontGeometry. The front is open, so no id is repeated.
    for (int i = outlineCount / 4; i <= 3 * outlineCount / 4; ++i)
        ids.Append(i);
    return ids;
}

List<List<FrontGeomSegment>> CurvedEllipseCrack::FrontGeometry(int n) const
{
    // A partial front runs over the outer half, t = -pi/2 to pi/2: one
    // segment per front edge, as on every other template.
    const double start = partialFront ? -kPi / 2.0 : -kPi;
    // Each quarter is divided separately, as in FrontIndices, so both methods round alike: n = 48
    // gives 36 - 12 = 24.
    const int count = partialFront ? 3 * n / 4 - n / 4 : n;
    List<List<FrontGeomSegment>> lists;
    lists.Append(CurveSegments([this](double t) { return CurvePoint(t); },
                               [this](double t) { return CurveNormal(t); }, start, 2.0 * kPi / n, count));
    return lists;
}

// ---- RingCrack ----

RingCrack::RingCrack(const List<double>& shape, const TemplateParams& params)
    : MeshBasedParamFlaw(RingCrackType, shape, params)
{
}

double RingCrack::DefaultTemplateRadius() const
{
    return 0.1 * std::min(Param(0) - Param(2), Param(1) - Param(3));
}

List<Vec2D> RingCrack::OutlinePoints()
{
    const double a = Param(0), b = Param(1), c = Param(2), d = Param(3);
    innerOutline.Clear();
    if (!(a > 0.0) || !(b > 0.0) || !(c > 0.0) || !(d > 0.0) || c >= a || d >= b) return List<Vec2D>();
    // Both rims take the larger of the two counts, because Build numbers them 0 to n - 1 and n to
    // 2n - 1 with a single n.
    const int count = std::max(EllipseSegmentCount(50, a, b), EllipseSegmentCount(50, c, d)) * refinementLevel;
    innerOutline = ClosedOutline(EllipseCurve(c, d), 0.0, count);
    return ClosedOutline(EllipseCurve(a, b), 0.0, count);
}

void RingCrack::MeshingFactors(PlanarMesh& mesh) const
{
    const double a = Param(0), c = Param(2);
    // A narrow ring also counts as slender: a = 3 and c = 2.1 give a width of 0.3 of a, below
    // 0.33, and so the factor 0.6.
    EllipseMeshingFactors(mesh, AxisRatioAtLeast(a, c, 10.01) || (a - c) / a < 0.33);
}

Dict<UPair<int>, List<Trivex>> RingCrack::OutlineEdgePoints(int n)
{
    // The inner thirds are stored as a side effect, so Build has to call this method before it
    // reads innerEdgePoints.
    innerEdgePoints = EllipseEdgeThirds(EllipseCurve(Param(2), Param(3)), 0.0, n, true);
    return EllipseEdgeThirds(EllipseCurve(Param(0), Param(1)), 0.0, n, false);
}

double RingCrack::TemplateRadius() const
{
    // A tenth of the inner semi-axis could exceed the ring's width; the
    // template must fit between the rims.
    return std::min(0.1 * Param(2), DefaultTemplateRadius());
}

List<int> RingCrack::FrontIndices()
{
    return ClosedFrontIds(0, outlineCount);
}

List<List<FrontGeomSegment>> RingCrack::FrontGeometry(int n) const
{
    const double a = Param(0), b = Param(1), c = Param(2), d = Param(3);
    List<List<FrontGeomSegment>> lists;
    if (Param(4) > 0.0)
        lists.Append(CurveSegments(EllipseCurve(a, b), EllipseOutwardNormal(a, b), 0.0, 2.0 * kPi / n, n));
    // The inner front starts at angle 0 and runs with a negative step, matching the falling ids
    // that Build appends. Its normal points to the centre, away from the ring's material.
    if (Param(5) > 0.0) {
        const TemplateCurve towardsCentre = [c, d](double t) {
            return -Trivex(d * std::cos(t), c * std::sin(t), 0.0).Normalized();
        };
        lists.Append(CurveSegments(EllipseCurve(c, d), towardsCentre, 0.0, -2.0 * kPi / n, n));
    }
    return lists;
}

void RingCrack::Build()
{
    ClearSurface();
    // OutlinePoints fills innerOutline, so it has to run before the copy on the next line.
    const List<Vec2D> outer = OutlinePoints();
    const List<Vec2D> inner = innerOutline;
    outlineCount = outer.Count() - 1;
    const int n = outlineCount;
    // A rejected shape has an empty outline and n = -1; returning here leaves the surface cleared
    // and nothing numbered.
    if (outer.Count() < 2) return;

    Dict<int, Vec2D> positions;
    PlanarMesh mesh;
    mesh.allCandidates = true;
    MeshingFactors(mesh);
    for (int i = 0; i < n; ++i) {
        positions.Set(i, outer[i]);
        mesh.AddVertex(i, outer[i]);
    }
    for (int j = 0; j < n; ++j) {
        positions.Set(n + j, inner[j]);
        mesh.AddVertex(n + j, inner[j]);
    }
    for (int k = 0; k < n; ++k) {
        // The outer rim runs counterclockwise and the inner one clockwise, so the ring lies to the
        // left of both. The inner pairs are the same ones EllipseEdgeThirds uses as hole keys.
        mesh.AddEdge(k, (k + 1) % n);
        mesh.AddEdge(n + (k + 1) % n, n + k);
    }
    const List<PlanarMesh::Triangle> triangles = mesh.Triangulate();
    if (triangles.Count() == 0) {
        TemplateWarning("Error defining new flaw");
        return;
    }
    // Vertices that the triangulation added get their positions here, so that each triangle corner
    // can be looked up; rim positions stay as set above.
    for (const auto& entry : mesh.vertices)
        if (!positions.Contains(entry.key)) positions.Set(entry.key, entry.value.position);

    const Dict<UPair<int>, List<Trivex>> outerPoints = OutlineEdgePoints(n);
    const Dict<UPair<int>, List<Trivex>> innerPoints = innerEdgePoints;
    AddOutlinePatches(triangles, positions, outerPoints, &innerPoints);
    if (Param(4) > 0.0) fronts.Append(FrontIndices());
    if (Param(5) > 0.0) {
        // The inner rim runs backwards from its first vertex and closes on it: n = 4 gives 4, 7,
        // 6, 5, 4.
        List<int> innerFront;
        innerFront.Append(n);
        for (int j = n - 1; j >= 0; --j)
            innerFront.Append(n + j);
        fronts.Append(innerFront);
    }
    // The outer list comes before the inner one under the same two flags, so entry i of
    // frontGeometry describes entry i of fronts.
    frontGeometry = FrontGeometry(n);
    SetTemplateRadius();
    RebuildVertices();
}

} // namespace ZTools
