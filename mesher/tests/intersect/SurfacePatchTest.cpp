/*
 * Checks the start points found where two cubic Bezier triangle patches meet. FindStartPoints is
 * the general search, FindCoplanarStartPoints handles patches lying in one plane, and the edge
 * helpers are also called directly, after Hull and BuildEdgeHulls have prepared the patches. A
 * start point holds a place, its parameters on both patches (first for the patch searched from,
 * second for the argument) and edge flags for each side. Patch A is mostly the unit triangle,
 * where u = x, v = y and w = 1 - x - y, so expected parameters can be read off the coordinates.
 */
#include "mesher/intersect/EdgeCrossings.h"
#include "mesher/intersect/SurfacePatch.h"
#include "mesher/tests/intersect/IntersectionCurveFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace Msh3D {
namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;
using namespace BezierFixtures;
using namespace CurveFixtures;

// Flat patches with straight edges leave only rounding error, so they are held to this bound; the
// curved cases use 1e-9 instead.
constexpr double kExact = 1e-12;

// The parameters are corner weights: u belongs to P9, v to P0 and w to P6. A point on edge 0
// therefore has u = 0, on edge 1 v = 0 and on edge 2 w = 0.
void ExpectParams(const SurfParCrd& actual, double u, double v, double w, double tol)
{
    EXPECT_NEAR(actual.u, u, tol);
    EXPECT_NEAR(actual.v, v, tol);
    EXPECT_NEAR(actual.w, w, tol);
}

void ExpectPoint(const Trivex& actual, const Trivex& expected, double tol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// A vertical triangle in the plane y = 0.25 standing through the unit
// triangle: its edges 0 and 2 pierce it at (0.3, 0.25, 0) and (0.5, 0.25, 0).
CubicBezSurf PiercingTriangle(double lift)
{
    // With lift 0 the other corners are P9 = (0.6, 0.25, -0.5) and P0 = (0.4, 0.25, 0.5), so both
    // slanted edges cross z = 0 halfway up. The lift moves the whole triangle along z.
    const Trivex p6(0.2, 0.25, -0.5 + lift);
    return FlatPatch(p6, {0.4, 0.0, 0.0}, {0.2, 0.0, 1.0});
}

// Only B's edges pierce the other patch here, so both points are inside A and on the rim of B.
// They come in the order of B's edges, which the indexed checks rely on.
TEST(SurfacePatchStartPoints, CrossingFlatTrianglesGiveTheTwoEdgeCrossings)
{
    SurfacePatch a(UnitTriangle(), 1);
    SurfacePatch b(PiercingTriangle(0.0), 2);
    const SurfacePatch::StartPoints points = a.FindStartPoints(b);
    ASSERT_EQ(points.Count(), 2);

    // B's edge 0 (P0 to P6) at its middle, then B's edge 2 (P9 to P0) at its middle.
    ExpectPoint(points[0].point, {0.3, 0.25, 0.0}, kExact);
    // The third weight on A is 1 - 0.3 - 0.25 = 0.45.
    ExpectParams(points[0].params.first, 0.3, 0.25, 0.45, kExact);
    ExpectParams(points[0].params.second, 0.0, 0.5, 0.5, kExact);
    EXPECT_EQ(static_cast<int>(points[0].flagsA), 0);
    // An edge hit sets bit k of both the low and the high hex digit: edge 0 gives 0x11, edge 1
    // gives 0x22 and edge 2 gives 0x44.
    EXPECT_EQ(static_cast<int>(points[0].flagsB), 0x11);

    ExpectPoint(points[1].point, {0.5, 0.25, 0.0}, kExact);
    ExpectParams(points[1].params.first, 0.5, 0.25, 0.25, kExact);
    ExpectParams(points[1].params.second, 0.5, 0.5, 0.0, kExact);
    EXPECT_EQ(static_cast<int>(points[1].flagsA), 0);
    EXPECT_EQ(static_cast<int>(points[1].flagsB), 0x44);
    for (const SurfacePatch::StartPoint& p : points) {
        EXPECT_FALSE(p.onOverlap);
        EXPECT_GT(p.tolerance, 0.0);
    }
}

// With lift 10 the triangle spans z from 9.5 to 10.5 above a flat A. The search has to stop before
// it builds edge hulls, which shows as null pointers from EdgeHull on both patches.
TEST(SurfacePatchStartPoints, HullsApartGiveNoneWithoutEdgeHulls)
{
    SurfacePatch a(UnitTriangle(), 1);
    SurfacePatch b(PiercingTriangle(10.0), 2);
    EXPECT_EQ(a.FindStartPoints(b).Count(), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.EdgeHull(k), nullptr);
        EXPECT_EQ(b.EdgeHull(k), nullptr);
    }
}

TEST(SurfacePatchStartPoints, CollinearNetTakesPartInNoSearch)
{
    CubicBezSurf line;
    // All ten control points lie on the line y = x in A's own plane, running from A's corner
    // through its interior. The patches do touch, so the zero counts below come from the collinear
    // net and not from distance.
    for (int k = 0; k < 10; ++k)
        line.controlPoints[k] = Trivex(0.1 * k, 0.1 * k, 0.0);
    SurfacePatch a(UnitTriangle(), 1);
    SurfacePatch b(line, 2);
    EXPECT_TRUE(b.IsCollinear());
    EXPECT_FALSE(a.IsCollinear());
    EXPECT_EQ(a.FindStartPoints(b).Count(), 0);
    // The degenerate patch has to be turned away both as the argument and as the patch that starts
    // the search.
    EXPECT_EQ(b.FindStartPoints(a).Count(), 0);
    EXPECT_EQ(a.FindCoplanarStartPoints(b).Count(), 0);
}

// The roles are swapped against the flat case: here A's edges pierce the inside of B, so A carries
// the edge flags and B has none.
TEST(SurfacePatchStartPoints, CurvedPatchAgainstPlaneGivesTheAnalyticEdgePoints)
{
    SurfacePatch a(GraphPatch(), 1);
    SurfacePatch b(VerticalPlanePatch(kCutX), 2);
    const SurfacePatch::StartPoints points = a.FindStartPoints(b);
    ASSERT_EQ(points.Count(), 2);
    // The cut x = 0.3 leaves A through edge 1 (v = 0) and edge 2 (w = 0).
    const double tol = 1e-9;
    ExpectPoint(points[0].point, GraphPoint(kCutX, 0.0), tol);
    // Edge 1 has v = 0, so the remaining weight is w = 1 - 0.3 = 0.7; on edge 2 the same 0.7 moves
    // to v.
    ExpectParams(points[0].params.first, kCutX, 0.0, 1.0 - kCutX, tol);
    EXPECT_EQ(static_cast<int>(points[0].flagsA), 0x22);
    ExpectPoint(points[1].point, GraphPoint(kCutX, 1.0 - kCutX), tol);
    ExpectParams(points[1].params.first, kCutX, 1.0 - kCutX, 0.0, tol);
    EXPECT_EQ(static_cast<int>(points[1].flagsA), 0x44);
    for (const SurfacePatch::StartPoint& p : points) {
        EXPECT_EQ(static_cast<int>(p.flagsB), 0);
        // The parameters on B have no closed form written here, so they are checked by evaluating
        // B at them and comparing the result with the reported place.
        EXPECT_NEAR(b.surface.patch.Evaluate(p.params.second.u, p.params.second.v).Distance(p.point), 0.0, tol);
    }
}

// B has corners (0.2, 0.4), (0.2, 0.2) and (0.4, 0.2), all with x + y below 1. No edges cross and
// no corner of A lies in B, which leaves B's three corners, in corner order.
TEST(SurfacePatchCoplanar, PatchInsideGivesItsCornersOnly)
{
    SurfacePatch a(UnitTriangle(), 1);
    SurfacePatch b(FlatPatch({0.2, 0.2, 0.0}, {0.2, 0.0, 0.0}, {0.0, 0.2, 0.0}), 2);
    const SurfacePatch::StartPoints points = a.FindCoplanarStartPoints(b);
    ASSERT_EQ(points.Count(), 3);
    // Corner i lies on two edges, and its flag has one bit for each: P0 on edges 0 and 2 gives 1 +
    // 4 = 5, P6 on 0 and 1 gives 3, P9 on 1 and 2 gives 6. Unlike an edge hit, the high hex digit
    // stays clear.
    const int cornerFlags[3] = {5, 3, 6};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].point, b.Corner(i));
        EXPECT_EQ(static_cast<int>(points[i].flagsB), cornerFlags[i]);
        EXPECT_EQ(static_cast<int>(points[i].flagsA), 0);
        EXPECT_EQ(points[i].params.second, SurfacePatch::CornerParameters(i));
        ExpectParams(points[i].params.first, b.Corner(i).x, b.Corner(i).y, 1.0 - b.Corner(i).x - b.Corner(i).y,
                     kExact);
    }
}

// B's edge 0 runs along part of A's edge 0. The two corners at its ends are reported once each,
// and the shared stretch adds no further points.
TEST(SurfacePatchCoplanar, CornerOnAnEdgeSetsThatEdge)
{
    SurfacePatch a(UnitTriangle(), 1);
    // P0 (0, 0.4) and P6 (0, 0.2) lie on A's edge 0 (x = 0); P9 (0.2, 0.2) inside.
    SurfacePatch b(FlatPatch({0.0, 0.2, 0.0}, {0.2, 0.0, 0.0}, {0.0, 0.2, 0.0}), 2);
    const SurfacePatch::StartPoints points = a.FindCoplanarStartPoints(b);
    ASSERT_EQ(points.Count(), 3);
    EXPECT_EQ(static_cast<int>(points[0].flagsA), 0x11);
    EXPECT_EQ(static_cast<int>(points[1].flagsA), 0x11);
    EXPECT_EQ(static_cast<int>(points[2].flagsA), 0);
}

// Corners found inside the other patch come first in the list, followed by the edge crossings.
TEST(SurfacePatchCoplanar, OverlapAcrossAnEdgeGivesTheCrossings)
{
    SurfacePatch a(UnitTriangle(), 1);
    // Only P9 (0.2, 0.2) is inside A; B's edges 1 and 2 cross A's edge 0 at
    // (0, 0.2) and (0, 0.4).
    SurfacePatch b(FlatPatch({-0.2, 0.2, 0.0}, {0.4, 0.0, 0.0}, {0.0, 0.4, 0.0}), 2);
    const SurfacePatch::StartPoints points = a.FindCoplanarStartPoints(b);
    ASSERT_EQ(points.Count(), 3);
    // P9 is corner 2, and its flag 6 stands for edges 1 and 2.
    EXPECT_EQ(points[0].point, b.Corner(2));
    EXPECT_EQ(static_cast<int>(points[0].flagsB), 6);
    const double tol = 1e-9;
    ExpectPoint(points[1].point, {0.0, 0.2, 0.0}, tol);
    ExpectPoint(points[2].point, {0.0, 0.4, 0.0}, tol);
    EXPECT_TRUE(points[1].flagsA.OnSide(0));
    EXPECT_TRUE(points[1].flagsB.OnSide(1));
    EXPECT_TRUE(points[2].flagsA.OnSide(0));
    EXPECT_TRUE(points[2].flagsB.OnSide(2));
    ExpectParams(points[1].params.first, 0.0, 0.2, 0.8, tol);
    ExpectParams(points[2].params.first, 0.0, 0.4, 0.6, tol);
}

// Both tilted patches really touch A, so an empty result shows that the angle between the normals
// decides and not the distance.
TEST(SurfacePatchCoplanar, NormalsApartGiveNone)
{
    struct TiltCase {
        const char* name;
        Trivex vAxis;
    };
    // Patches touching A along x = 0.3, tilted 90 and 45 degrees (cosine 0.71 < 0.8).
    const TiltCase cases[] = {{"upright", {0.0, 0.0, 1.0}}, {"45 degrees", {0.0, 0.5, 0.5}}};
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePatch a(UnitTriangle(), 1);
        // In the 45 degree case the normal is along (0, -1, 1), whose cosine with A's z normal is
        // 1 / sqrt(2), about 0.71. The upright case gives 0.
        SurfacePatch b(FlatPatch({0.1, 0.2, 0.0}, {0.4, 0.0, 0.0}, c.vAxis), 2);
        EXPECT_EQ(a.FindCoplanarStartPoints(b).Count(), 0);
    }
}

TEST(SurfacePatchEdgeCrossings, StraightEdgeAlongAnEdgeGivesTheOverlapEnds)
{
    // B lies in A's plane beside it, sharing the stretch 0.2..0.6 of A's edge 1 (y = 0).
    SurfacePatch a(UnitTriangle(), 1);
    SurfacePatch b(FlatPatch({0.6, 0.0, 0.0}, {-0.4, 0.0, 0.0}, {0.0, -0.4, 0.0}), 2);
    // EdgeHull returns null until BuildEdgeHulls has run, and the job below dereferences it, so
    // this preparation has to come first.
    a.Hull();
    b.Hull();
    a.BuildEdgeHulls();
    b.BuildEdgeHulls();
    SurfacePatch::StartPoints list;
    // The job refers to the list and does not copy it, so clearing the list lets the same job be
    // run again.
    const EdgeCrossingCase job{0, b, *a.EdgeHull(1), a.EdgeCurve(1), 1e-9, list};
    AddCollinearOverlap(job, 1, false, false);
    ASSERT_EQ(list.Count(), 2);
    for (const SurfacePatch::StartPoint& p : list)
        EXPECT_TRUE(p.onOverlap);
    // B's edge 1 runs from x = 0.6 down to 0.2, against the direction of A's edge. The ends still
    // come out in the order of A's edge, 0.2 first.
    ExpectPoint(list[0].point, {0.2, 0.0, 0.0}, kExact);
    ExpectPoint(list[1].point, {0.6, 0.0, 0.0}, kExact);
    ExpectParams(list[0].params.first, 0.2, 0.0, 0.8, kExact);

    // A known corner of B at one end drops that end.
    list.Clear();
    AddCollinearOverlap(job, 1, true, false);
    ASSERT_EQ(list.Count(), 1);

    // Edges that only touch end to end give nothing.
    SurfacePatch c(FlatPatch({2.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}), 3);
    // C's edge 1 runs from x = 2 to x = 1 and meets A's edge only at (1, 0, 0), an overlap of zero
    // length.
    c.Hull();
    c.BuildEdgeHulls();
    list.Clear();
    const EdgeCrossingCase touching{0, c, *a.EdgeHull(1), a.EdgeCurve(1), 1e-9, list};
    AddCollinearOverlap(touching, 1, false, false);
    EXPECT_EQ(list.Count(), 0);
}

// The checks go both ways: each reported point must match an expected place, and each expected
// place must be matched at least once. That allows repeats but neither strays nor gaps.
TEST(SurfacePatchEdgeCrossings, PatchesInOnePlaneThroughTheGeneralSearch)
{
    // The general search on patches lying in one plane takes the in-plane
    // cases; it may find a place more than once (callers merge), but every
    // point it finds is one of the expected places, on both patches.
    struct PlaneCase {
        const char* name;
        CubicBezSurf b;
        std::vector<Trivex> places;
        bool overlapEnds;
    };
    const PlaneCase cases[] = {
        {"across an edge", FlatPatch({-0.2, 0.2, 0.0}, {0.4, 0.0, 0.0}, {0.0, 0.4, 0.0}),
         {{0.0, 0.2, 0.0}, {0.0, 0.4, 0.0}, {0.2, 0.2, 0.0}}, false},
        {"edge along an edge", FlatPatch({0.6, 0.0, 0.0}, {-0.4, 0.0, 0.0}, {0.0, -0.4, 0.0}),
         {{0.2, 0.0, 0.0}, {0.6, 0.0, 0.0}}, true},
        {"a curved patch on its corners", GraphPatch(), {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}}, false},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePatch a(UnitTriangle(), 1);
        SurfacePatch b(c.b, 2);
        const SurfacePatch::StartPoints points = a.FindStartPoints(b);
        std::vector<bool> found(c.places.size(), false);
        bool anyOverlap = false;
        for (const SurfacePatch::StartPoint& p : points) {
            bool known = false;
            for (std::size_t i = 0; i < c.places.size(); ++i)
                if (p.point.Distance(c.places[i]) < 1e-9)
                    known = found[i] = true;
            EXPECT_TRUE(known) << p.point.x << " " << p.point.y << " " << p.point.z;
            EXPECT_LT(a.surface.patch.Evaluate(p.params.first.u, p.params.first.v).Distance(p.point), 1e-9);
            EXPECT_LT(b.surface.patch.Evaluate(p.params.second.u, p.params.second.v).Distance(p.point), 1e-9);
            anyOverlap = anyOverlap || p.onOverlap;
        }
        for (std::size_t i = 0; i < c.places.size(); ++i)
            EXPECT_TRUE(found[i]) << "place " << i;
        // Only the case with a shared stretch of edge may mark points as overlap ends; plain
        // crossings and corner contacts must not.
        EXPECT_EQ(anyOverlap, c.overlapEnds);
    }
}

TEST(SurfacePatchEdgeCrossings, HitNearAnEdgeEndSetsBothEdgesOfThatCorner)
{
    SurfacePatch q(UnitTriangle(), 1);
    q.Hull();
    SurfacePatch p(PiercingTriangle(0.0), 2);
    p.Hull();
    p.BuildEdgeHulls();
    // A hit at the start of P's edge 1 (corner 1, P6) is on edges 1 and 0.
    const BezHull& e = *p.EdgeHull(1);
    const BezierCurve& curve = p.EdgeCurve(1);
    // The hit is supplied by hand, so P need not meet Q there: P6 is at z = -0.5. Its weights on Q
    // are 0.2, 0.25 and 1 - 0.45 = 0.55. With 0 as first argument the edge's own patch fills
    // flagsA and params.first.
    const SurfacePatch::StartPoint sp = SurfacePatch::StartPoint::FromEdgeHit(
        0, q, e, curve.controlPoints[0], curve.controlPoints[3], curve.controlPoints[0], {0.2, 0.25, 0.55}, 0.0,
        1e-9, false);
    // 0x33 is 0x11 for edge 0 joined with 0x22 for edge 1.
    EXPECT_EQ(static_cast<int>(sp.flagsA), 0x33);
    EXPECT_EQ(sp.params.first, SurfacePatch::EdgeParameters(1, 0.0));
}


// The result is the largest absolute cosine between d and the three corner normals. For d along -z
// the two upright corners give 1, and for d along y all three give 0.
TEST(SurfacePatchCoplanar, MaxCornerNormalCosineTakesTheBestCorner)
{
    // Corner normals z, z and one turned 45 degrees towards x: a direction
    // along x sees only the turned corner, and the sign of d does not matter.
    using ZTools::Trivex;
    const Trivex turned = Trivex(1.0, 0.0, 1.0) * (1.0 / std::sqrt(2.0));
    const Trivex up(0.0, 0.0, 1.0);
    const Msh3D::SurfacePatch patch(
        ZTools::CubicBezSurf({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, up, up, turned), 1);
    EXPECT_NEAR(patch.MaxCornerNormalCosine({1.0, 0.0, 0.0}), 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(patch.MaxCornerNormalCosine({-1.0, 0.0, 0.0}), 1.0 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(patch.MaxCornerNormalCosine({0.0, 0.0, -1.0}), 1.0, 1e-12);
    EXPECT_NEAR(patch.MaxCornerNormalCosine({0.0, 1.0, 0.0}), 0.0, 1e-12);
}

} // namespace
} // namespace Msh3D
