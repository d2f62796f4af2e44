/*
 * Builds flat cracks that run through a plate, as hand-numbered triangular patches in z = 0 facing
 * +z. ThroughCrack makes a grid sized to its proportions, while CenterCrack uses a fixed set of
 * nine points. In both, the patches along a front bend through exact points of the quadratic
 * front, and the front segments are sampled from the same functions, so surface and front geometry
 * agree. WidenedPastPlateFaces copies such a crack, stretches its parameters beyond the faces its
 * front ends lie on, and builds the copy again.
 */
#include "flaws/ThroughCracks.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

const Trivex kUp(0.0, 0.0, 1.0);

/// A tenth of the smallest non-zero one of three lengths; 0 when all are 0.
double SmallestLengthRadius(double a, double b, double c)
{
    double sorted[3] = {a, b, c};
    // Sorting puts the smallest length first and the loop passes over zeros: 0, 4 and 2 give 0.2.
    // The lengths are taken to be non-negative.
    std::sort(sorted, sorted + 3);
    for (double value : sorted)
        if (value != 0.0) return 0.1 * value;
    return 0.0;
}

CubicBezSurf FlatUpPatch(const Trivex& c0, const Trivex& c1, const Trivex& c2)
{
    return CubicBezSurf(c0, c1, c2, kUp, kUp, kUp);
}

/// A flat patch whose edge 0 passes through two given points.
CubicBezSurf FrontEdgePatch(const Trivex& c0, const Trivex& c1, const Trivex& c2, const Trivex& near,
                            const Trivex& far)
{
    // Edge 0 runs from c0 to c1, so near must be the third point next to c0. The other four points
    // are fillers for edges whose flags are false.
    const Trivex points[6] = {near, far, Trivex(), Trivex(), Trivex(), Trivex()};
    const bool flags[3] = {true, false, false};
    return CubicBezSurf(c0, c1, c2, kUp, kUp, kUp, std::span<const Trivex, 6>(points),
                        std::span<const bool, 3>(flags));
}

/// A segment through a front at four parameters.
template <class Point, class LocalX>
FrontGeomSegment FrontSegmentAt(const double (&s)[4], Point point, LocalX localX)
{
    // The four parameters must be evenly spaced in the front's direction, since TemplateSegment
    // takes its points at 0, 1/3, 2/3 and 1 of the segment.
    Trivex points[4], directions[4];
    for (int k = 0; k < 4; ++k) {
        points[k] = point(s[k]);
        directions[k] = localX(s[k]);
    }
    return TemplateSegment(points, directions);
}

/// Larger grids than this come only from lengths many orders apart.
constexpr double kMaxGridCount = 10000.0;

} // namespace

// ---- ThroughCrack ----

ThroughCrack::ThroughCrack(const List<double>& shape, const TemplateParams& params)
    : ParametricFlaw(ThroughCrackType, shape, params)
{
}

double ThroughCrack::DefaultTemplateRadius() const
{
    return SmallestLengthRadius(Param(0), Param(1), Param(2));
}

Trivex ThroughCrack::FrontPoint(double s) const
{
    return Trivex(s * Param(3), QuadraticFront(s, Param(0), Param(1), Param(2)), 0.0);
}

Trivex ThroughCrack::FrontLocalX(double s) const
{
    // The front's tangent (d, slope) turned a quarter turn counterclockwise, so it points ahead of
    // the crack, towards +y.
    return Trivex(-QuadraticFrontSlope(s, Param(0), Param(1), Param(2)), Param(3), 0.0).Normalized();
}

void ThroughCrack::Build()
{
    ClearSurface();
    const double a = Param(0), b = Param(1), c = Param(2), d = Param(3);
    const double mean = (a + b + c) / 3.0;
    if (!(d > 0.0)) {
        TemplateWarning("Through crack not built: the plate thickness d must be positive");
        return;
    }
    if (!(mean > 0.0)) {
        TemplateWarning("Through crack not built: the mean crack length (a + b + c)/3 must be positive");
        return;
    }
    // The shorter of mean length and thickness gets two cells and the longer one as many as keep
    // the cells roughly square. For mean = 10 and d = 4 the ratio is 5: two columns 2 wide and
    // five rows about 2 high. The ratio is at least 2 on either branch.
    const double ratio = mean > d ? 2.0 * mean / d : 2.0 * d / mean;
    // Tested before the casts to int below, so the ratio is known to fit and the grid stays
    // bounded.
    if (ratio > kMaxGridCount) {
        TemplateWarning("Through crack not built: crack length and plate thickness d are too far apart");
        return;
    }
    if (mean > d) {
        columnCount = 2;
        rowCount = std::max(1, int(ratio));
    } else {
        rowCount = 2;
        columnCount = std::max(1, int(ratio));
    }
    // o is the id stride from one column to the next: the vertex in column i and row j has id i *
    // o + j, and the column's front vertex is (i + 1) * o - 1. With 5 rows and 2 columns the front
    // ids are 17, 11 and 5.
    const int columns = columnCount, rows = rowCount, o = rows + 1;

    Dict<int, Trivex> grid;
    for (int i = 0; i <= columns; ++i) {
        const double s = double(i) / columns;
        for (int j = 0; j <= rows; ++j)
            grid.Set(i * o + j, Trivex(s * d, j * QuadraticFront(s, a, b, c) / rows, 0.0));
    }
    List<int> front;
    // From x = d back to x = 0, the same direction in which the front segments are made further
    // down.
    for (int i = columns; i >= 0; --i)
        front.Append((i + 1) * o - 1);
    fronts.Append(front);

    auto addFlat = [&](int p0, int p1, int p2) {
        Patch patch;
        patch.vertexIds[0] = p0, patch.vertexIds[1] = p1, patch.vertexIds[2] = p2;
        patch.surface = FlatUpPatch(grid.Get(p0), grid.Get(p1), grid.Get(p2));
        patches.Append(patch);
    };
    for (int i = 1; i <= columns; ++i) {
        for (int k = 0; k <= rows - 2; ++k) {
            // t is the lower left corner of the cell and t + o the lower right one. Both triangles
            // go counterclockwise, which matches the +z normals.
            const int t = (i - 1) * o + k;
            addFlat(t, t + o, t + o + 1);
            addFlat(t, t + o + 1, t + 1);
        }
        // The top cell is handled apart because its upper edge is the front. This triangle takes
        // the cell's straight edges, and the next patch has the front as its edge 0.
        addFlat(i * o - 2, (i + 1) * o - 2, (i + 1) * o - 1);
        Patch patch;
        patch.vertexIds[0] = (i + 1) * o - 1, patch.vertexIds[1] = i * o - 1, patch.vertexIds[2] = i * o - 2;
        // Edge 0 runs from s = i / columns down to (i - 1) / columns, so the larger third comes
        // first. For i = 1 and two columns the edge goes from 1/2 to 0 through 1/3 and 1/6.
        patch.surface = FrontEdgePatch(grid.Get(patch.vertexIds[0]), grid.Get(patch.vertexIds[1]),
                                       grid.Get(patch.vertexIds[2]), FrontPoint((3.0 * i - 1.0) / (3.0 * columns)),
                                       FrontPoint((3.0 * i - 2.0) / (3.0 * columns)));
        patches.Append(patch);
    }
    RebuildVertices();

    // The local x follows the front's direction at every point, the faces'
    // ends included, so a slanted or bowed front gets its true direction.
    List<FrontGeomSegment> segments;
    for (int i = 0; i < columns; ++i) {
        const double s0 = 1.0 - double(i) / columns, step = 1.0 / columns;
        // Starts at the far face like the front ids: with two columns the first segment uses 1,
        // 5/6, 2/3 and 1/2.
        const double s[4] = {s0, s0 - step / 3.0, s0 - 2.0 * step / 3.0, s0 - step};
        segments.Append(FrontSegmentAt(
            s, [this](double x) { return FrontPoint(x); }, [this](double x) { return FrontLocalX(x); }));
    }
    frontGeometry.Append(segments);
}

// ---- CenterCrack ----

CenterCrack::CenterCrack(const List<double>& shape, const TemplateParams& params)
    : ParametricFlaw(CenterThroughCrackType, shape, params)
{
}

double CenterCrack::DefaultTemplateRadius() const
{
    return std::min(SmallestLengthRadius(Param(0), Param(1), Param(2)),
                    SmallestLengthRadius(Param(3), Param(4), Param(5)));
}

Trivex CenterCrack::UpperPoint(double s) const
{
    return Trivex(s * Param(6), QuadraticFront(s, Param(0), Param(1), Param(2)), 0.0);
}

Trivex CenterCrack::UpperLocalX(double s) const
{
    return Trivex(-QuadraticFrontSlope(s, Param(0), Param(1), Param(2)), Param(6), 0.0).Normalized();
}

Trivex CenterCrack::LowerPoint(double s) const
{
    return Trivex(s * Param(6), -QuadraticFront(s, Param(3), Param(4), Param(5)), 0.0);
}

Trivex CenterCrack::LowerLocalX(double s) const
{
    // The lower tangent (g, -slope) turned clockwise, so local x points towards -y, away from the
    // crack.
    return Trivex(-QuadraticFrontSlope(s, Param(3), Param(4), Param(5)), -Param(6), 0.0).Normalized();
}

void CenterCrack::Build()
{
    ClearSurface();
    const double g = Param(6);
    // Ids are indices into this table: 0 to 2 lie on y = 0, 3 to 5 on the upper front and 6 to 8
    // on the lower front, each row going from x = 0 to x = g.
    const Trivex points[9] = {
        {0.0, 0.0, 0.0},       {g / 2.0, 0.0, 0.0},       {g, 0.0, 0.0},
        {0.0, Param(0), 0.0},  {g / 2.0, Param(1), 0.0},  {g, Param(2), 0.0},
        {0.0, -Param(3), 0.0}, {g / 2.0, -Param(4), 0.0}, {g, -Param(5), 0.0},
    };
    // The upper front runs from the far face to the near face and the lower one back, so together
    // they go counterclockwise round the crack. The segment lists at the end keep this order.
    fronts.Append(List<int>{5, 4, 3});
    fronts.Append(List<int>{6, 7, 8});

    auto add = [&](int p0, int p1, int p2, const CubicBezSurf& surface) {
        Patch patch;
        patch.vertexIds[0] = p0, patch.vertexIds[1] = p1, patch.vertexIds[2] = p2;
        patch.surface = surface;
        patches.Append(patch);
    };
    auto flat = [&](int p0, int p1, int p2) { add(p0, p1, p2, FlatUpPatch(points[p0], points[p1], points[p2])); };
    auto upper = [&](int p0, int p1, int p2, double s1, double s2) {
        add(p0, p1, p2, FrontEdgePatch(points[p0], points[p1], points[p2], UpperPoint(s1), UpperPoint(s2)));
    };
    auto lower = [&](int p0, int p1, int p2, double s1, double s2) {
        add(p0, p1, p2, FrontEdgePatch(points[p0], points[p1], points[p2], LowerPoint(s1), LowerPoint(s2)));
    };
    flat(3, 0, 1);
    // The two parameters follow the edge from its first vertex: point 4 is at s = 1/2 and point 3
    // at s = 0, so 1/3 comes before 1/6. Swapping them would fold the edge back on itself.
    upper(4, 3, 1, 1.0 / 3.0, 1.0 / 6.0);
    upper(5, 4, 1, 5.0 / 6.0, 2.0 / 3.0);
    flat(1, 2, 5);
    flat(6, 1, 0);
    lower(6, 7, 1, 1.0 / 6.0, 1.0 / 3.0);
    lower(7, 8, 1, 2.0 / 3.0, 5.0 / 6.0);
    flat(2, 1, 8);
    RebuildVertices();

    auto upperPoint = [this](double s) { return UpperPoint(s); };
    auto upperX = [this](double s) { return UpperLocalX(s); };
    auto lowerPoint = [this](double s) { return LowerPoint(s); };
    auto lowerX = [this](double s) { return LowerLocalX(s); };
    // Each front has two segments that meet at s = 0.5, its middle vertex. The upper pair counts
    // down and the lower pair counts up, as the front ids do.
    const double upperFirst[4] = {1.0, 5.0 / 6.0, 2.0 / 3.0, 0.5};
    const double upperSecond[4] = {0.5, 1.0 / 3.0, 1.0 / 6.0, 0.0};
    const double lowerFirst[4] = {0.0, 1.0 / 6.0, 1.0 / 3.0, 0.5};
    const double lowerSecond[4] = {0.5, 2.0 / 3.0, 5.0 / 6.0, 1.0};
    frontGeometry.Append(List<FrontGeomSegment>{FrontSegmentAt(upperFirst, upperPoint, upperX),
                                                FrontSegmentAt(upperSecond, upperPoint, upperX)});
    frontGeometry.Append(List<FrontGeomSegment>{FrontSegmentAt(lowerFirst, lowerPoint, lowerX),
                                                FrontSegmentAt(lowerSecond, lowerPoint, lowerX)});
}

// ---- Widening past the plate faces ----

namespace {

/// The fraction of the thickness by which a widened crack passes a face:
/// far beyond the intersection's merge tolerances, small beside the part.
constexpr double kFaceMargin = 0.05;

/// The quadratic front p0, p1, p2 taken over the parameters lo .. hi instead
/// of 0 .. 1: the same curve, given by its values there and halfway.
void RangeFront(double& p0, double& p1, double& p2, double lo, double hi)
{
    // All three values are taken before any parameter is overwritten, because each evaluation
    // needs the original quadratic. For 1, 2, 1 over -0.05 to 1 the new values are 0.79, 1.9975
    // and 1.
    const double low = QuadraticFront(lo, p0, p1, p2);
    const double mid = QuadraticFront(0.5 * (lo + hi), p0, p1, p2);
    const double high = QuadraticFront(hi, p0, p1, p2);
    p0 = low;
    p1 = mid;
    p2 = high;
}

} // namespace

// Returns null, with shift untouched, for another kind of flaw, an unusable thickness or when no
// front end is on a face; test the pointer before reading shift.
std::unique_ptr<ParametricFlaw> WidenedPastPlateFaces(const FlawGeometry& flaw,
                                                      const std::function<bool(const Trivex&)>& endOnFace,
                                                      double& shift)
{
    std::unique_ptr<ParametricFlaw> wide;
    // Index of the plate thickness in the shape parameters, 3 for d and 6 for g. It also tells the
    // two kinds apart further down.
    int thickness = 0;
    if (const auto* through = dynamic_cast<const ThroughCrack*>(&flaw)) {
        wide = std::make_unique<ThroughCrack>(*through);
        thickness = 3;
    } else if (const auto* center = dynamic_cast<const CenterCrack*>(&flaw)) {
        wide = std::make_unique<CenterCrack>(*center);
        thickness = 6;
    } else {
        return nullptr;
    }
    // A reference into the copy, so the edits reach the flaw that is built at the end while the
    // one passed in stays unchanged.
    List<double>& p = wide->shapeParams;
    if (p.Count() <= thickness || !(p[thickness] > 0.0) || !std::isfinite(p[thickness]))
        return nullptr;
    const double d = p[thickness];
    // Front ends on the face x = 0 (side 0) and on the far face (side 1).
    bool onFace[2] = {false, false};
    for (const List<int>& front : flaw.fronts) {
        if (front.Count() == 0)
            continue;
        for (const int id : {front[0], front[-1]}) {
            const Trivex* end = flaw.vertices.Find(id);
            if (!end)
                continue;
            // The end's x is compared with half the thickness, so the flaw must still be in its
            // own frame. One end found on a face is enough to widen the crack there, for both
            // fronts of a centre crack.
            const int side = end->x > 0.5 * d ? 1 : 0;
            onFace[side] = onFace[side] || endOnFace(*end);
        }
    }
    if (!onFace[0] && !onFace[1])
        return nullptr;
    const double lo = onFace[0] ? -kFaceMargin : 0.0;
    const double hi = onFace[1] ? 1.0 + kFaceMargin : 1.0;
    RangeFront(p[0], p[1], p[2], lo, hi);
    if (thickness == 6) {
        // The lower front's distances below y = 0 follow the same quadratic.
        RangeFront(p[3], p[4], p[5], lo, hi);
    }
    // The new crack starts at its own x = 0 again, so shift is what must be added to its x to
    // return to the old frame. For d = 10 with both faces passed, the thickness becomes 11 and
    // shift -0.5.
    p[thickness] = d * (hi - lo);
    shift = lo * d;
    // Build reads the parameters, so it has to follow the last change to them.
    wide->Build();
    return wide;
}

} // namespace ZTools
