#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/intersect/BezierClip.h"
#include "mesher/intersect/BezierCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

struct PolygonCase {
    double e, c;            // offsets of Q1 and Q2 from the chord
    const char* expected;   // the hull as indices of Q0..Q3
};

TEST(BezierClip, ControlPolygonHullTable)
{
    const PolygonCase cases[] = {
        {1.0, -1.0, "0231"}, {0.8, 1.0, "0321"},  {0.4, 1.0, "032"},   {1.0, 0.8, "0321"},
        {1.0, 0.4, "031"},   {-1.0, 1.0, "0132"}, {-1.0, -0.8, "0123"}, {-1.0, -0.4, "013"},
        {-0.8, -1.0, "0123"}, {-0.4, -1.0, "023"},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.expected);
        // A tilted chord, so that the offsets are not simply the y values.
        const Trivex q[4] = {{0, 0.5, 0}, {1.0 / 3, 0.5 + 0.25 / 3 + c.e, 0},
                             {2.0 / 3, 0.5 + 0.5 / 3 + c.c, 0}, {1, 0.75, 0}};
        const List<Trivex> hull = ControlPolygonHull(q[0], q[1], q[2], q[3]);
        std::string indices;
        for (const Trivex& p : hull)
            for (int k = 0; k < 4; ++k)
                if (p == q[k])
                    indices += char('0' + k);
        EXPECT_EQ(indices, c.expected);
        // Counter-clockwise and containing all four points.
        for (int i = 0; i < hull.Count(); ++i) {
            const Trivex& a = hull[i];
            const Trivex& b = hull[(i + 1) % hull.Count()];
            for (const Trivex& p : q)
                EXPECT_GE((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x), -1e-15);
        }
    }
}

// On a level chord the offsets are the y values exactly, so the boundaries
// between the hull shapes can be hit: equal offsets, one twice the other, zero
// of either sign, and offsets that are not numbers.
TEST(BezierClip, ControlPolygonHullAtTheBoundaries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PolygonCase cases[] = {
        {1.0, 1.0, "0321"},  {1.0, 0.5, "031"},    {0.5, 1.0, "032"},   {-1.0, -1.0, "0123"},
        {-1.0, -0.5, "013"}, {-0.5, -1.0, "023"},  {0.0, 0.0, "032"},   {-0.0, 0.0, "032"},
        {0.0, -0.0, "032"},  {0.0, -1.0, "0231"},  {-1.0, 0.0, "013"},  {0.0, 1.0, "032"},
        {1.0, 0.0, "031"},   {-0.0, -1.0, "0231"}, {nan, 1.0, "0132"},  {nan, -1.0, "023"},
        {1.0, nan, "031"},   {-1.0, nan, "023"},   {nan, nan, "023"},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " at " + std::to_string(c.e) + ", " + std::to_string(c.c));
        const Trivex q[4] = {{0, 0, 0}, {1.0 / 3, c.e, 0}, {2.0 / 3, c.c, 0}, {1, 0, 0}};
        const SmallPolygon hull = ControlPolygonHullOf(q[0], q[1], q[2], q[3]);
        std::string indices;
        for (int i = 0; i < hull.count; ++i)
            for (int k = 0; k < 4; ++k)
                if (std::bit_cast<std::uint64_t>(hull.points[i].y) == std::bit_cast<std::uint64_t>(q[k].y) &&
                    hull.points[i].x == q[k].x)
                    indices += char('0' + k);
        EXPECT_EQ(indices, c.expected);
    }
}

List<Trivex> ExplicitHull(double d0, double d1, double d2, double d3)
{
    return ControlPolygonHull(Trivex(0, d0, 0), Trivex(1.0 / 3, d1, 0), Trivex(2.0 / 3, d2, 0),
                              Trivex(1, d3, 0));
}

TEST(BezierClip, CrossingIntervalOfExplicitHulls)
{
    struct Case {
        const char* name;
        double d[4];
        double lo, hi;
    };
    const Case cases[] = {
        {"dips below twice", {1, -1, -1, 1}, 1.0 / 6, 5.0 / 6},
        {"all positive", {1, 2, 0.5, 1}, -1, -1},
        {"all negative", {-1, -2, -0.5, -1}, -1, -1},
        {"linear root", {-1, -1.0 / 3, 1.0 / 3, 1}, 0.5, 0.5},
        {"starting on the axis", {0, 1, 1, 1}, 0, 0},
        {"lying on the axis", {0, 0, 0, 0}, -1, -1},
        // Both edges at the first vertex count it; the far crossing must survive.
        {"root on a vertex, off by rounding", {-1e-15, -1, -1, 1}, 0, 5.0 / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UPair<double> range =
            CrossingInterval(ExplicitHull(c.d[0], c.d[1], c.d[2], c.d[3]), 2.22044604925e-15);
        EXPECT_NEAR(range.first, c.lo, 1e-15);
        EXPECT_NEAR(range.second, c.hi, 1e-15);
    }
}

// The clips' crossing of an explicit control polygon takes a faster path for
// ordinary values; it must give what the polygon's own crossing gives, to the
// bit, for every shape of hull, for values within the tolerance of zero, on
// it, huge, infinite or not a number, and for any tolerance.
TEST(BezierClip, ExplicitCrossingMatchesThePolygonCrossingToTheBit)
{
    const double values[] = {-1.0, -0.4, -2e-15, -1e-16, 0.0, 1e-16, 2e-15, 0.3, 1.0,
                             2e300, -3e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const double tolerances[] = {2.22044604925e-15, 0.0, 1e-9, -1e-9};
    int mismatches = 0;
    for (double eps : tolerances)
        for (double a : values)
            for (double b : values)
                for (double c : values)
                    for (double d : values) {
                        const double distances[4] = {a, b, c, d};
                        const UPair<double> fast = ExplicitCrossingInterval(distances, eps);
                        const UPair<double> plain = CrossingInterval(ExplicitHull(a, b, c, d), eps);
                        if (std::bit_cast<std::uint64_t>(fast.first) == std::bit_cast<std::uint64_t>(plain.first) &&
                            std::bit_cast<std::uint64_t>(fast.second) == std::bit_cast<std::uint64_t>(plain.second))
                            continue;
                        if (++mismatches <= 5)
                            ADD_FAILURE() << "values " << a << " " << b << " " << c << " " << d << " eps " << eps
                                          << ": " << fast.first << " " << fast.second << " instead of "
                                          << plain.first << " " << plain.second;
                    }
    EXPECT_EQ(mismatches, 0);
}

// The same at the boundaries between the hull's shapes, where the choice of
// edges turns on a tie: inner offsets equal, one exactly half the other, zero
// of either sign, on a level chord (offsets exact) and on tilted ones (offsets
// rounded), at every scale from subnormal to the 1e300 bound and around the
// tolerance itself; then random values at many scales.
TEST(BezierClip, ExplicitCrossingMatchesThePolygonCrossingAtShapeTiesToTheBit)
{
    const double eps = 2.22044604925e-15;
    const double scales[] = {1.0, 0.3, 3e-15, eps, eps / 2, 1e-16, 1e-310, 5e-324, 1e300, 0.4e300};
    const double ratios[][2] = {{1, 2}, {2, 1}, {1, 1}, {1, -1}, {-1, 1}, {1, 0}, {0, 1}, {-0.0, 1}, {1, -0.0},
                                {1, 3}, {3, 1}, {1, 2.0000000000000004}, {2.0000000000000004, 1}};
    const double chords[][2] = {{0, 0}, {eps, eps}, {-eps, -eps}, {0, 3}, {-1, 2}, {1e-16, -1e-16}, {0.5, -0.25}};
    const double tolerances[] = {eps, 0.0, 1e-9};
    int mismatches = 0;
    auto check = [&](const double (&d)[4], double tol) {
        const UPair<double> fast = ExplicitCrossingInterval(d, tol);
        const UPair<double> plain = CrossingInterval(ExplicitHull(d[0], d[1], d[2], d[3]), tol);
        if (std::bit_cast<std::uint64_t>(fast.first) == std::bit_cast<std::uint64_t>(plain.first) &&
            std::bit_cast<std::uint64_t>(fast.second) == std::bit_cast<std::uint64_t>(plain.second))
            return;
        if (++mismatches <= 5)
            ADD_FAILURE() << "values " << d[0] << " " << d[1] << " " << d[2] << " " << d[3] << " eps " << tol
                          << ": " << fast.first << " " << fast.second << " instead of " << plain.first << " "
                          << plain.second;
    };
    for (double tol : tolerances)
        for (double scale : scales)
            for (const auto& ratio : ratios)
                for (const auto& chord : chords)
                    for (double side : {1.0, -1.0}) {
                        const double rise = chord[1] * scale;
                        const double e = side * ratio[0] * scale;
                        const double c = side * ratio[1] * scale;
                        const double start = chord[0] * scale;
                        const double d[4] = {start, start + rise / 3 + e, start + 2 * rise / 3 + c, start + rise};
                        check(d, tol);
                        const double level[4] = {chord[0], chord[0] + e, chord[0] + c, chord[0]};
                        check(level, tol);
                    }
    std::mt19937_64 random(20261229);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-320, 300);
    for (int k = 0; k < 200000; ++k) {
        const double scale = std::pow(10.0, exponent(random) % (k % 3 == 0 ? 20 : 320));
        double d[4];
        for (double& value : d)
            value = unit(random) * scale;
        if (k % 4 == 1) // values within the tolerance of zero
            for (double& value : d)
                value = unit(random) * 2 * eps;
        check(d, k % 5 == 0 ? 0.0 : eps);
    }
    EXPECT_EQ(mismatches, 0);
}

// Both limits equal to the bit, -0 and NaN included.
bool SameBits(const UPair<double>& a, const UPair<double>& b)
{
    return std::bit_cast<std::uint64_t>(a.first) == std::bit_cast<std::uint64_t>(b.first) &&
           std::bit_cast<std::uint64_t>(a.second) == std::bit_cast<std::uint64_t>(b.second);
}

// The clip as this processor runs it and in the paired lanes it runs in where
// the wider ones are missing: both must give the plain clip's bits.
using ClipFunction = UPair<double> (*)(const BezierCurve&, const Trivex (&)[4], const BezHull&, double, double);
struct LaneChoice {
    const char* name;
    ClipFunction clip;
};
constexpr LaneChoice kLaneChoices[] = {{"widest lanes", ClipCurveToHull}, {"paired lanes", ClipCurveToHullInPairs}};

// The clip of a curve to a hull written the plain way, plane after plane: the
// reference the clip's batched and pre-tested passes must match to the bit.
UPair<double> PlainClip(const BezierCurve& curve, const Trivex (&points)[4], const BezHull& hull, double insideTol,
                        double crossTol)
{
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < hull.planes.Count(); ++i) {
        const BezHull::Plane& plane = hull.planes[i];
        const double d[4] = {plane.Distance(points[0]), plane.Distance(points[1]), plane.Distance(points[2]),
                             plane.Distance(points[3])};
        if (d[0] <= 0.0 && d[3] <= 0.0)
            continue;
        if (std::min({d[0], d[1], d[2], d[3]}) >= crossTol || std::max({d[0], d[1], d[2], d[3]}) <= -crossTol)
            continue;
        const UPair<double> crossing = CrossingInterval(ExplicitHull(d[0], d[1], d[2], d[3]), crossTol);
        if (crossing.first < 0.0 || !hull.InsideFaceEdges(curve.Evaluate(crossing.first), i, insideTol))
            continue;
        if (plane.normal.Dot(curve.Derivative(crossing.first)) > 0.0)
            hi = std::min(hi, crossing.second);
        else
            lo = std::max(lo, crossing.first);
    }
    return {lo, hi};
}

// Random hulls of patch nets (solid, nearly flat, flat) and random curves
// through and past them, among them curves whose control points sit on the
// hull's vertices, face centres and edges, so that distances come out zero or
// within rounding of it: the clip gives the plain clip's limits to the bit.
TEST(BezierClip, CurveToHullMatchesThePlainClipToTheBit)
{
    std::mt19937_64 random(20261228);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double flatness[] = {1.0, 1e-3, 1e-9, 0.0};
    long clips = 0;
    long cut = 0;
    int mismatches = 0;
    for (int net = 0; net < 400; ++net) {
        Trivex points[10];
        const double height = flatness[net % 4];
        for (Trivex& p : points)
            p = Trivex(unit(random), unit(random), height * unit(random));
        BezHullGen generator;
        generator.GenerateFromPatch(points);
        BezHull hull;
        generator.BuildHull(hull, net);
        if (hull.planes.Count() == 0)
            continue;
        // Places on the hull: its vertices, face centres and edge midpoints.
        List<Trivex> marks;
        for (const Trivex& v : hull.vertices)
            marks.Append(v);
        for (const BezHull::Plane& plane : hull.planes)
            marks.Append(plane.point);
        for (const UPair<int>& edge : hull.edges)
            marks.Append((hull.vertices[edge.first] + hull.vertices[edge.second]) * 0.5);
        std::uniform_int_distribution<int> pick(0, marks.Count() - 1);
        for (int k = 0; k < 60; ++k) {
            Trivex control[4];
            for (int j = 0; j < 4; ++j) {
                const bool onHull = (k % 3 == 0) || (k % 3 == 1 && (j == 0 || j == 3));
                control[j] = onHull ? marks[pick(random)]
                                    : Trivex(1.5 * unit(random), 1.5 * unit(random), 1.5 * unit(random));
            }
            if (k % 5 == 4) // a straight line, with its inner points on the chord
                for (int j = 1; j < 3; ++j)
                    control[j] = control[0] + (control[3] - control[0]) * (j / 3.0);
            const BezierCurve curve(control, false);
            for (const double insideTol : {hull.tolerance, 0.0, 1e-6}) {
                const UPair<double> plain = PlainClip(curve, control, hull, insideTol, 2.22044604925e-15);
                ++clips;
                cut += (plain.first > 0.0 || plain.second < 1.0) ? 1 : 0;
                for (const LaneChoice& lanes : kLaneChoices) {
                    const UPair<double> fast = lanes.clip(curve, control, hull, insideTol, 2.22044604925e-15);
                    if (SameBits(fast, plain))
                        continue;
                    if (++mismatches <= 5)
                        ADD_FAILURE() << lanes.name << ", net " << net << " curve " << k << " tolerance "
                                      << insideTol << ": " << fast.first << " " << fast.second << " instead of "
                                      << plain.first << " " << plain.second;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The sweep is only worth something if many of its clips cut the curve.
    EXPECT_GT(cut, clips / 10);
}

// The hull of a net whose extreme points are the corners of the unit cube.
BezHull UnitCubeHull()
{
    const Trivex net[10] = {{0, 0, 0}, {1, 1, 0}, {0, 0, 1},   {1, 0, 1}, {0.5, 0.5, 0.5},
                            {0, 1, 1}, {1, 0, 0}, {1, 1, 1},   {0.3, 0.6, 0.4}, {0, 1, 0}};
    BezHullGen generator;
    generator.GenerateFromPatch(net);
    BezHull cube;
    generator.BuildHull(cube, 0);
    return cube;
}

TEST(BezierClip, LineThroughCubeHullClipsToEntryAndExit)
{
    const BezHull cube = UnitCubeHull();

    struct Case {
        const char* name;
        Trivex a, b;
        double lo, hi;
    };
    const Case cases[] = {
        {"along x", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, 1.0 / 3, 2.0 / 3},
        {"backwards along y", {0.25, 1.5, 0.75}, {0.25, -0.5, 0.75}, 0.25, 0.75},
        {"ending inside", {0.5, 0.5, -1}, {0.5, 0.5, 0.5}, 2.0 / 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Trivex points[4] = {c.a, c.a + (c.b - c.a) / 3.0, c.a + (c.b - c.a) * (2.0 / 3), c.b};
        const BezierCurve line(points, false);
        const UPair<double> range = ClipCurveToHull(line, points, cube, 1e-9, 2.22044604925e-15);
        EXPECT_NEAR(range.first, c.lo, 1e-14);
        EXPECT_NEAR(range.second, c.hi, 1e-14);
    }
    // Both ends inside, bulging out through the top and back: nothing may be cut.
    const Trivex arch[4] = {{0.2, 0.5, 0.5}, {0.4, 0.5, 1.8}, {0.6, 0.5, 1.8}, {0.8, 0.5, 0.5}};
    const UPair<double> bulge =
        ClipCurveToHull(BezierCurve(arch, false), arch, cube, 1e-9, 2.22044604925e-15);
    EXPECT_EQ(bulge.first, 0.0);
    EXPECT_EQ(bulge.second, 1.0);
    // A hull without face planes keeps the whole range.
    const Trivex points[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const UPair<double> whole = ClipCurveToHull(BezierCurve(points, false), points, BezHull(), 1e-9, 0);
    EXPECT_EQ(whole.first, 0.0);
    EXPECT_EQ(whole.second, 1.0);
}

// A control point with a coordinate that is huge, infinite or not a number.
// Huge: the distances and the tests that pass a plane over must treat it as
// the plain clip's minimum, maximum and comparisons do, to the bit. Not
// finite: no point of the curve can be placed, so no face may cut it.
TEST(BezierClip, CurveWithUnboundedPointMatchesThePlainClip)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double specials[] = {1e305, -2e300, 3e-320, std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity};
    const BezHull cube = UnitCubeHull();
    const Trivex line[4] = {{-1, 0.4, 0.6}, {0.2, 0.5, 0.5}, {0.9, 0.45, 0.55}, {2, 0.6, 0.4}};
    int mismatches = 0;
    for (const double special : specials)
        for (int j = 0; j < 4; ++j)
            for (int axis = 0; axis < 3; ++axis) {
                Trivex control[4] = {line[0], line[1], line[2], line[3]};
                (axis == 0 ? control[j].x : axis == 1 ? control[j].y : control[j].z) = special;
                const BezierCurve curve(control, false);
                const UPair<double> expected = std::isfinite(special)
                                                   ? PlainClip(curve, control, cube, 1e-9, 2.22044604925e-15)
                                                   : UPair<double>{0.0, 1.0};
                for (const LaneChoice& lanes : kLaneChoices) {
                    const UPair<double> fast = lanes.clip(curve, control, cube, 1e-9, 2.22044604925e-15);
                    if (SameBits(fast, expected))
                        continue;
                    if (++mismatches <= 5)
                        ADD_FAILURE() << lanes.name << ", value " << special << " at point " << j << " axis "
                                      << axis << ": " << fast.first << " " << fast.second << " instead of "
                                      << expected.first << " " << expected.second;
                }
            }
    EXPECT_EQ(mismatches, 0);
}

// A hull with more face planes than the clip takes in one batch: the faces
// that cut the line come after 32 planes far away, so a clip that looked at
// the first batch only would keep the whole line.
TEST(BezierClip, FacesAfterTheFirstBatchStillClip)
{
    const BezHull cube = UnitCubeHull();

    BezHull padded;
    padded.kind = cube.kind;
    padded.tolerance = cube.tolerance;
    for (int i = 0; i < 32; ++i) {
        padded.planes.Append({Trivex(1, 0, 0), Trivex(10, 0.5, 0.5), -10.0});
        padded.sideStarts.Append(0);
    }
    for (int f = 0; f < cube.planes.Count(); ++f) {
        padded.planes.Append(cube.planes[f]);
        for (const BezHull::Plane& side : cube.FaceSides(f))
            padded.sides.Append(side);
        padded.sideStarts.Append(padded.sides.Count());
    }
    const Trivex points[4] = {{-1, 0.5, 0.5}, {0, 0.5, 0.5}, {1, 0.5, 0.5}, {2, 0.5, 0.5}};
    for (const LaneChoice& lanes : kLaneChoices) {
        SCOPED_TRACE(lanes.name);
        const UPair<double> range = lanes.clip(BezierCurve(points, false), points, padded, 1e-9, 2.22044604925e-15);
        const UPair<double> plain = lanes.clip(BezierCurve(points, false), points, cube, 1e-9, 2.22044604925e-15);
        EXPECT_NEAR(range.first, 1.0 / 3, 1e-14);
        EXPECT_NEAR(range.second, 2.0 / 3, 1e-14);
        EXPECT_EQ(range.first, plain.first);
        EXPECT_EQ(range.second, plain.second);
    }
}

// Faces with fewer side planes than a hull build gives them (none, one, two)
// beside faces with all of theirs, crossed by lines in every direction: the
// clip gives the plain clip's limits to the bit, whichever faces it tests
// together.
TEST(BezierClip, FacesWithFewSidePlanesMatchThePlainClip)
{
    const BezHull cube = UnitCubeHull();
    BezHull trimmed;
    trimmed.kind = cube.kind;
    trimmed.tolerance = cube.tolerance;
    for (int f = 0; f < cube.planes.Count(); ++f) {
        trimmed.planes.Append(cube.planes[f]);
        const std::span<const BezHull::Plane> faceSides = cube.FaceSides(f);
        const int keep = f % 2 == 0 ? static_cast<int>(faceSides.size()) : f % 3;
        for (int k = 0; k < keep; ++k)
            trimmed.sides.Append(faceSides[k]);
        trimmed.sideStarts.Append(trimmed.sides.Count());
    }
    std::mt19937_64 random(20261230);
    std::uniform_real_distribution<double> unit(-1.0, 2.0);
    int mismatches = 0;
    for (int k = 0; k < 2000; ++k) {
        const Trivex a(unit(random), unit(random), unit(random));
        const Trivex b(unit(random), unit(random), unit(random));
        const Trivex control[4] = {a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3), b};
        const BezierCurve line(control, false);
        const UPair<double> plain = PlainClip(line, control, trimmed, 1e-9, 2.22044604925e-15);
        for (const LaneChoice& lanes : kLaneChoices) {
            const UPair<double> fast = lanes.clip(line, control, trimmed, 1e-9, 2.22044604925e-15);
            if (SameBits(fast, plain))
                continue;
            if (++mismatches <= 5)
                ADD_FAILURE() << lanes.name << ", line " << k << ": " << fast.first << " " << fast.second
                              << " instead of " << plain.first << " " << plain.second;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(BezierClip, PatchDistances)
{
    struct Case {
        const char* name;
        double values[10];
        double expected;
    };
    // Distances growing linearly with the coordinate: d = -1 + 2 u (root at 0.5),
    // grouped by the exponent of u (4, 3, 2, 1 values).
    const Case cases[] = {
        {"root at one half", {-1, -1, -1, -1, -1.0 / 3, -1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3, 1}, 0.5},
        {"same from above", {1, 1, 1, 1, 1.0 / 3, 1.0 / 3, 1.0 / 3, -1.0 / 3, -1.0 / 3, -1}, 0.5},
        {"edge straddles", {-1, 0.5, 1, 1, 2, 2, 2, 3, 3, 4}, 0.0},
        {"all above", {1, 1, 2, 3, 1, 1, 1, 2, 2, 1}, -1.0},
        {"all below", {-1, -1, -2, -3, -1, -1, -1, -2, -2, -1}, -1.0},
        {"never reaches", {-3, -3, -3, -3, -2, -2, -2, -1, -1, -0.5}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ClipPatchDistances(c.values, 1e-12), c.expected, 1e-15);
    }
}

TEST(BezierClip, FatLineClipCases)
{
    const Trivex z(0, 0, 1);
    auto line = [](const Trivex& a, const Trivex& b) {
        return BezierCurve(a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3), b, false);
    };
    const BezierCurve axis = line({0, 0, 0}, {3, 0, 0});
    const BezierCurve arch(Trivex(0, 0, 0), Trivex(1, 1, 0), Trivex(2, 1, 0), Trivex(3, 0, 0), false);
    struct Case {
        const char* name;
        BezierCurve curve, other;
        bool usePlane;
        double lo, hi;
    };
    const Case cases[] = {
        {"crossing the chord", line({1.5, -1, 0}, {1.5, 2, 0}), axis, true, 1.0 / 3, 1.0 / 3},
        // The arch's band spans 0 <= y <= 1: the line is inside it from t = 1/3 to 2/3.
        {"crossing the arch band", line({1.5, -1, 0}, {1.5, 2, 0}), arch, true, 1.0 / 3, 2.0 / 3},
        {"parallel and far", line({0, 5, 0}, {3, 5, 0}), axis, true, -1, -1},
        {"on the chord line", line({4, 0, 0}, {6, 0, 0}), axis, true, -1, -1},
        {"slab across the chord", line({-1, 1, 0}, {5, 1, 0}), axis, false, 1.0 / 6, 4.0 / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UPair<double> range = FatLineClip(c.curve, c.other, z, 2.22044604925e-15, c.usePlane);
        EXPECT_NEAR(range.first, c.lo, 1e-14);
        EXPECT_NEAR(range.second, c.hi, 1e-14);
    }
}

} // namespace
} // namespace Msh3D
