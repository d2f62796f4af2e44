/*
 * Checks the queries a finished BezHull answers: clipping a segment, point and plane tests, edges
 * against a face, and overlap of two hulls. TriangleHull and CubeHull build their flat and solid
 * hulls through BezHullGen, so an error in hull generation can show up here as well. The cases sit
 * in tables whose names go to SCOPED_TRACE, which tells which row failed. Two rules run through
 * the expected values: contact counts as overlap, and Overlaps takes its tolerance by reference
 * and may raise it.
 */
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using BezierFixtures::SegmentHull;

// Gives a kind 1 hull with the corners origin, origin + u and origin + v. Swapping u and v keeps
// the triangle but turns its normal around.
BezHull TriangleHull(const Trivex& origin, const Trivex& u, const Trivex& v)
{
    const ZTools::CubicBezSurf patch = BezierFixtures::FlatPatch(origin, u, v);
    Trivex points[10];
    for (int k = 0; k < 10; ++k)
        points[k] = patch.controlPoints[k];
    BezHullGen generator;
    generator.GenerateFromPatch(points);
    BezHull hull;
    generator.BuildHull(hull, 0);
    return hull;
}

// Scales the unit net first and then moves it, so corner is the cube's lowest corner and size its
// edge length. The two net points inside the cube do not become vertices.
BezHull CubeHull(const Trivex& corner, double size = 1.0)
{
    const Trivex unit[10] = {{0, 0, 0}, {1, 1, 0}, {0, 0, 1},   {1, 0, 1}, {0.5, 0.5, 0.5},
                             {0, 1, 1}, {1, 0, 0}, {1, 1, 1},   {0.3, 0.6, 0.4}, {0, 1, 0}};
    Trivex points[10];
    for (int k = 0; k < 10; ++k)
        points[k] = corner + unit[k] * size;
    BezHullGen generator;
    generator.GenerateFromPatch(points);
    BezHull hull;
    generator.BuildHull(hull, 0);
    return hull;
}

void ExpectNearPoint(const Trivex& a, const Trivex& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

struct ClipCase {
    const char* name;
    Trivex a, b;
    Trivex start, end;
};

TEST(BezHull, ClipSegmentToCube)
{
    const BezHull cube = CubeHull(Trivex(0, 0, 0));
    ASSERT_EQ(cube.kind, 2);
    // The clipped segment keeps its direction: "backwards" enters at x = 1 and leaves at x = 0. A
    // segment that misses the cube comes back whole with ok still true, so ok does not tell a hit
    // from a miss. One that only touches a face shrinks to a single point.
    const ClipCase cases[] = {
        {"inside", {0.2, 0.2, 0.2}, {0.8, 0.7, 0.6}, {0.2, 0.2, 0.2}, {0.8, 0.7, 0.6}},
        {"through two faces", {-1, 0.5, 0.5}, {2, 0.5, 0.5}, {0, 0.5, 0.5}, {1, 0.5, 0.5}},
        {"backwards", {2, 0.25, 0.75}, {-1, 0.25, 0.75}, {1, 0.25, 0.75}, {0, 0.25, 0.75}},
        {"corner to corner", {-0.5, -0.5, -0.5}, {1.5, 1.5, 1.5}, {0, 0, 0}, {1, 1, 1}},
        {"leaving", {0.5, 0.5, 0.5}, {0.5, 0.5, 3}, {0.5, 0.5, 0.5}, {0.5, 0.5, 1}},
        {"missing", {2, 2, 0}, {3, 2, 0}, {2, 2, 0}, {3, 2, 0}},
        {"touching the top", {0.5, 0.5, 1}, {0.5, 0.5, 2}, {0.5, 0.5, 1}, {0.5, 0.5, 1}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BezHull::Segment clipped = cube.ClipSegment({c.a, c.b}, 1e-9);
        EXPECT_TRUE(clipped.ok);
        ExpectNearPoint(clipped.start, c.start);
        ExpectNearPoint(clipped.end, c.end);
    }
}

TEST(BezHull, CoplanarOverlapAndPointTests)
{
    const BezHull triangle = TriangleHull(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0));
    ASSERT_EQ(triangle.kind, 1);
    struct Case {
        const char* name;
        List<Trivex> points;
        bool overlap;
    };
    // Touching at one corner is an overlap. In "containing it" no corner of the larger triangle
    // lies inside the smaller one, so testing the given points against this hull alone would miss
    // the overlap.
    const Case cases[] = {
        {"sharing a corner", {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, true},
        {"apart", {{1.1, 0, 0}, {2.1, 0, 0}, {1.1, 1, 0}}, false},
        {"containing it", {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}}, true},
        {"no points", List<Trivex>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(triangle.CoplanarOverlap(c.points, 1e-9), c.overlap);
    }
    // Inside tests: a point on a plane is inside; no planes contain everything.
    EXPECT_TRUE(triangle.InsideFaceEdges(Trivex(0.5, 0.5, 0), 0, 0.0));
    // The point lies 0.01 / sqrt(2), about 0.007, beyond the slanted edge, which is more than the
    // tolerance of 1e-3.
    EXPECT_FALSE(triangle.InsideFaceEdges(Trivex(0.5, 0.51, 0), 0, 1e-3));
    EXPECT_TRUE(BezHull::InsidePlanes(Trivex(1e9, 0, 0), List<BezHull::Plane>(), 0.0));
    EXPECT_FALSE(triangle.AnyPointInside(List<Trivex>(), 1.0));
    // Straddles: points all within tol of the plane count as both sides.
    const BezHull::Plane plane{{0, 0, 1}, {}, 0.0};
    EXPECT_TRUE(BezHull::Straddles(plane, {{0, 0, 1e-10}, {1, 0, -1e-10}}, 1e-9));
    EXPECT_FALSE(BezHull::Straddles(plane, {{0, 0, 1}, {1, 0, 2}}, 1e-9));
    EXPECT_FALSE(BezHull::Straddles(plane, List<Trivex>(), 1e-9));
}

TEST(BezHull, EdgesCrossFaceCases)
{
    const BezHull cube = CubeHull(Trivex(0, 0, 0));
    // The order of the faces is not relied on; the top is found by its upward normal. The -1 stays
    // if there is none, and the assertion then ends the test before it is used as an index.
    int top = -1;
    for (int f = 0; f < cube.planes.Count(); ++f)
        if (cube.planes[f].normal.z > 0.5)
            top = f;
    ASSERT_GE(top, 0);
    struct Case {
        const char* name;
        Trivex p, q;
        bool crosses;
    };
    // Crossing the plane is not enough: the crossing point must also lie within the face's side
    // planes, which x = 1.5 does not. The edge "ending on the face" stops 1e-12 above it, within
    // the tolerance of 1e-9, and counts as crossing.
    const Case cases[] = {
        {"through the face", {0.5, 0.5, 0.5}, {0.5, 0.5, 1.5}, true},
        {"through the plane beside it", {1.5, 0.5, 0.5}, {1.5, 0.5, 1.5}, false},
        {"ending on the face", {0.5, 0.5, 2}, {0.25, 0.5, 1 + 1e-12}, true},
        {"above it", {0.5, 0.5, 1.5}, {0.7, 0.5, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BezHull::EdgesCrossFace(cube.planes[top], cube.FaceSides(top), {{0, 1}},
                                          {c.p, c.q}, 1e-9),
                  c.crosses);
    }
    // The point lies on the face, but the list of edges is empty. Only edges can cross, so the
    // answer is false.
    EXPECT_FALSE(BezHull::EdgesCrossFace(cube.planes[top], cube.FaceSides(top), List<UPair<int>>(),
                                         {{0.5, 0.5, 1}}, 1e-9));
}

struct OverlapCase {
    const char* name;
    BezHull a, b;
    bool overlaps;
};

TEST(BezHull, OverlapsByKinds)
{
    const Trivex x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const BezHull cube = CubeHull(Trivex(0, 0, 0));
    const BezHull triangle = TriangleHull(Trivex(0, 0, 0), x, y);
    // Overlaps is not symmetric for segments: called on a segment hull it returns false even
    // though this one is the cube's diagonal, so the segment has to be the argument. The slicing
    // triangle has all its corners outside the cube and is tried in both orders. The small cube
    // spans x from -0.5 to 0 and meets the large one only in the face x = 0.
    const OverlapCase cases[] = {
        {"segment receiver", SegmentHull({0, 0, 0}, {1, 1, 1}), cube, false},
        {"cubes overlapping", cube, CubeHull({0.5, 0.5, 0.5}), true},
        {"small cube against a face", cube, CubeHull({-0.5, 0.25, 0.25}, 0.5), true},
        {"cubes touching", cube, CubeHull({1, 0, 0}), true},
        {"cubes apart", cube, CubeHull({1.1, 0, 0}), false},
        {"cube and piercing segment", cube, SegmentHull({0.5, 0.5, -1}, {0.5, 0.5, 2}), true},
        {"cube and far segment", cube, SegmentHull({2, 0.5, -1}, {2, 0.5, 2}), false},
        {"cube and slicing triangle", cube, TriangleHull({-1, -1, 0.5}, x * 4, y * 4), true},
        {"slicing triangle and cube", TriangleHull({-1, -1, 0.5}, x * 4, y * 4), cube, true},
        {"triangle above cube", TriangleHull({0, 0, 1.5}, x, y), cube, false},
        {"crossing triangles", triangle, TriangleHull({0.2, -1, -1}, y * 3, z * 3), true},
        {"non-parallel apart", triangle, TriangleHull({2, -1, -1}, y * 3, z * 3), false},
        {"parallel far apart", TriangleHull({0, 0, 0.5}, x, y), TriangleHull({0, 0, -0.5}, x, y),
         false},
        {"segment across the triangle in its plane", triangle,
         SegmentHull({-1, 0.25, 0}, {2, 0.25, 0}), true},
        {"segment inside the triangle", triangle, SegmentHull({0.1, 0.1, 0}, {0.2, 0.3, 0}), true},
        {"segment beside the triangle", triangle, SegmentHull({-1, 2, 0}, {2, 2, 0}), false},
        {"segment piercing the triangle", triangle,
         SegmentHull({0.2, 0.2, -1}, {0.2, 0.2, 1}), true},
        {"segment missing the triangle", triangle, SegmentHull({2, 2, -1}, {2, 2, 1}), false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since Overlaps can change it and a raised value would leak into
        // the next row.
        double tol = 1e-9;
        EXPECT_EQ(c.a.Overlaps(c.b, tol), c.overlaps);
        // Exact equality is meant: none of these pairs is nearly coincident, so the tolerance must
        // come back untouched.
        EXPECT_EQ(tol, 1e-9);
    }
}

TEST(BezHull, NearlyCoincidentPlanarHullsRaiseTheTolerance)
{
    const Trivex x(1, 0, 0), y(0, 1, 0);
    const BezHull lower = TriangleHull(Trivex(0, 0, 0), x, y);
    const double tol = 1e-9;
    struct Case {
        const char* name;
        double gap;
        bool flipped;
        double handedBack;
    };
    // A gap within tol leaves the tolerance alone. A larger one hands back 1.1 times the gap: 1000
    // tol is 1e-6, so 1.1e-6 is expected, whichever way the second triangle faces.
    const Case cases[] = {
        {"within tol", 0.5 * tol, false, tol},
        {"above tol", 1000 * tol, false, 1.1 * 1000 * tol},
        {"above tol, facing the other way", 1000 * tol, true, 1.1 * 1000 * tol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other triangle overlaps in projection; flipped swaps its corners.
        const BezHull upper = c.flipped
                                  ? TriangleHull(Trivex(0.2, 0.2, c.gap), y, x)
                                  : TriangleHull(Trivex(0.2, 0.2, c.gap), x, y);
        double handed = tol;
        EXPECT_TRUE(lower.Overlaps(upper, handed));
        EXPECT_NEAR(handed, c.handedBack, 1e-18);
    }
    // Beyond 100000 tol the planes are merely parallel: no overlap, tol kept.
    double handed = tol;
    // The limit is 100000 * 1e-9 = 1e-4, and this gap of 1e-3 is ten times that.
    EXPECT_FALSE(lower.Overlaps(TriangleHull(Trivex(0.2, 0.2, 1e-3), x, y), handed));
    EXPECT_EQ(handed, tol);
}

} // namespace
} // namespace Msh3D
