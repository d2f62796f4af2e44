/*
 * Checks the intersection of one cubic surface patch with cubic curves and straight segments
 * against answers known in closed form or found by bisection. Each hit is a triple: the space
 * point, the patch parameters (u, v, w) and the parameter on the curve or segment. One crossing
 * may be reported more than once, so the tests reduce hits to distinct parameters before counting
 * them, then check each raw hit by itself.
 */
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/intersect/BezierSurface.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Trivex;
using namespace BezierFixtures;

constexpr double kZero = 2.22044604925e-15;

// Sorts the hit parameters and keeps one only if it lies more than gap beyond the last kept one.
// Comparing with the last kept value, not the last seen, stops a chain of close values from
// merging into one: with gap 1 the values 0, 0.6, 1.2 give 0 and 1.2. No hits give an empty list.
std::vector<double> DistinctParameters(const List<PatchHit>& hits, double gap)
{
    std::vector<double> ts;
    for (const PatchHit& hit : hits)
        ts.push_back(hit.third);
    std::sort(ts.begin(), ts.end());
    std::vector<double> distinct;
    for (double t : ts)
        if (distinct.empty() || t - distinct.back() > gap)
            distinct.push_back(t);
    return distinct;
}

TEST(BezierSurfaceIntersect, VerticalLineThroughAGraphPatch)
{
    const BezierSurface surface(GraphPatch());
    // The height along this line is z = -1 + 3t, so the hit at height h must have t = (h + 1) / 3.
    const BezierCurve line(Trivex(0.3, 0.2, -1), Trivex(0.3, 0.2, 0), Trivex(0.3, 0.2, 1),
                           Trivex(0.3, 0.2, 2), false);
    const double tol = 1e-10;
    const List<PatchHit> hits = surface.IntersectWithCurve(line, tol, kZero);
    ASSERT_GE(hits.Count(), 1);
    for (const PatchHit& hit : hits) {
        EXPECT_NEAR(hit.third, (GraphHeight(0.3, 0.2) + 1) / 3, 1e-10);
        EXPECT_NEAR(hit.second.u, 0.3, 1e-10);
        EXPECT_NEAR(hit.second.v, 0.2, 1e-10);
        EXPECT_NEAR(hit.second.w, 0.5, 1e-10);
        EXPECT_NEAR(hit.first.z, GraphHeight(0.3, 0.2), 1e-10);
    }
    EXPECT_EQ(DistinctParameters(hits, 1e-8).size(), 1u);
}

TEST(BezierSurfaceIntersect, CurveCrossingTwiceGivesBothRoots)
{
    const BezierSurface surface(GraphPatch());
    // A curve dipping through the graph and back: x = 0.1 + 0.6 t, y = 0.25,
    // z = 0.45 - 1.2 (t - 0.5)^2 (a parabola, exact as a cubic).
    auto at = [](double t) { return Trivex(0.1 + 0.6 * t, 0.25, 0.45 - 1.2 * (t - 0.5) * (t - 0.5)); };
    // The four points are samples at t = 0, 1/3, 2/3 and 1. The curve has to keep the parameter of
    // at(), because the roots below are compared in t.
    const BezierCurve arc(at(0), at(1.0 / 3), at(2.0 / 3), at(1), true);
    auto gap = [&](double t) {
        const Trivex p = at(t);
        return p.z - GraphHeight(p.x, p.y);
    };
    // The roots by bisection of the sign changes on a fine scan.
    std::vector<double> roots;
    for (int i = 0; i < 1000; ++i) {
        double a = i / 1000.0, b = (i + 1) / 1000.0;
        // Only a cell with a sign change goes on. A root exactly on a grid point would be counted
        // by both neighbouring cells and fail the count below.
        if (gap(a) * gap(b) > 0)
            continue;
        // Sixty halvings shrink the 0.001 wide cell far below the spacing of doubles. The half
        // that holds the sign change is kept by moving b down to m, or else a up to m.
        for (int k = 0; k < 60; ++k) {
            const double m = (a + b) / 2;
            (gap(a) * gap(m) <= 0 ? b : a) = m;
        }
        roots.push_back(a);
    }
    ASSERT_EQ(roots.size(), 2u);

    const double tol = 1e-10;
    const List<PatchHit> hits = surface.IntersectWithCurve(arc, tol, kZero);
    const std::vector<double> found = DistinctParameters(hits, 1e-8);
    ASSERT_EQ(found.size(), 2u);
    // Both lists ascend, one by sorting and one by the scan, so they can be compared index by
    // index.
    EXPECT_NEAR(found[0], roots[0], 1e-9);
    EXPECT_NEAR(found[1], roots[1], 1e-9);
    for (const PatchHit& hit : hits) {
        EXPECT_LT(arc.Evaluate(hit.third).Distance(surface.patch.Evaluate(hit.second.u, hit.second.v)),
                  tol);
        EXPECT_TRUE(surface.InsideWithin(hit.second.u, hit.second.v, hit.second.w, tol));
    }
}

TEST(BezierSurfaceIntersect, CurveInAFlatPatchGivesOnlyEnds)
{
    const BezierSurface flat(FlatPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)));
    const BezierCurve inside(Trivex(0.1, 0.1, 0), Trivex(0.2, 0.2, 0), Trivex(0.35, 0.25, 0),
                             Trivex(0.5, 0.3, 0), false);
    // The loop also passes with no hits. If there are hits, their parameter must be exactly 0 or
    // 1, with no rounding allowed.
    for (const PatchHit& hit : flat.IntersectWithCurve(inside, 1e-10, kZero)) {
        EXPECT_TRUE(hit.third == 0.0 || hit.third == 1.0) << hit.third;
        EXPECT_LT(hit.first.z, 1e-10);
    }
    // A curve that misses the patch gives nothing.
    const BezierCurve above(Trivex(0.1, 0.1, 1), Trivex(0.2, 0.2, 1), Trivex(0.35, 0.25, 1),
                            Trivex(0.5, 0.3, 1), false);
    EXPECT_EQ(flat.IntersectWithCurve(above, 1e-10, kZero).Count(), 0);
}

TEST(BezierSurfaceIntersect, SegmentsAgainstAGraphPatch)
{
    const BezierSurface surface(GraphPatch());
    const double tol = 1e-10;
    const double height = GraphHeight(0.3, 0.2);
    struct Case {
        const char* name;
        Trivex a, b;
        int hits;
        // Expected segment parameter. A negative value means that only the geometric checks apply;
        // it is not read where no hit is expected.
        double t;
    };
    const Case cases[] = {
        {"piercing", {0.3, 0.2, -1}, {0.3, 0.2, 2}, 1, (height + 1) / 3},
        {"piercing slanted", {0.1, 0.1, -0.5}, {0.5, 0.3, 1.5}, 1, -1},
        {"ending on the patch", {0.3, 0.2, height}, {0.3, 0.2, 2}, 1, 0.0},
        {"missing above", {0.3, 0.2, 1}, {0.3, 0.2, 2}, 0, 0},
        {"missing beside", {2, 2, -1}, {2, 2, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const List<PatchHit> hits = surface.IntersectWithSegment(SegmentHull(c.a, c.b), tol, kZero);
        ASSERT_EQ(DistinctParameters(hits, 1e-8).size(), static_cast<size_t>(c.hits));
        for (const PatchHit& hit : hits) {
            if (c.t >= 0) {
                EXPECT_NEAR(hit.third, c.t, 1e-10);
            }
            // The segment parameter is linear from a to b, so the point can be rebuilt without the
            // hull and compared with the reported one.
            const Trivex onSegment = c.a + (c.b - c.a) * hit.third;
            EXPECT_LT(onSegment.Distance(hit.first), 1e-9);
            EXPECT_LT(surface.patch.Evaluate(hit.second.u, hit.second.v).Distance(hit.first), 1e-9);
        }
    }
}

TEST(BezierSurfaceIntersect, SegmentAlongAStraightPatchEdge)
{
    // Flat patch x = 3u, y = 3v: its edge v = 0 runs along the x axis.
    const BezierSurface flat(FlatPatch(Trivex(0, 0, 0), Trivex(3, 0, 0), Trivex(0, 3, 0)));
    // The segment is x = -1 + 3t and the edge is x = 3u. At x = 0, for example, t is 1/3 and u is
    // 0; at x = 2, t is 1 and u is 2/3.
    const List<PatchHit> hits =
        flat.IntersectWithSegment(SegmentHull(Trivex(-1, 0, 0), Trivex(2, 0, 0)), 1e-10, kZero);
    ASSERT_GE(hits.Count(), 1);
    for (const PatchHit& hit : hits) {
        EXPECT_NEAR(hit.first.y, 0.0, 1e-12);
        EXPECT_NEAR(hit.second.v, 0.0, 1e-12);
        EXPECT_NEAR(hit.second.u, hit.first.x / 3.0, 1e-12);
        EXPECT_NEAR(hit.third, (hit.first.x + 1.0) / 3.0, 1e-12);
    }
}

TEST(BezierSurfaceIntersect, InsideWithinAllowsASpatialTolerance)
{
    // x = 2u, y = 2v: a parameter step of d is a distance of 2d across u and v.
    const BezierSurface flat(FlatPatch(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0)));
    struct Case {
        double u, v, w;
        bool inside;
    };
    // With tolerance 0.01, u = -0.004 is 0.008 outside and accepted, while u = -0.006 is 0.012
    // outside and refused. Across the slanted side, w = -0.02 puts the point 0.04 / sqrt(2) =
    // 0.028 outside.
    const Case cases[] = {
        {0.2, 0.3, 0.5, true}, {-0.004, 0.5, 0.504, true}, {-0.006, 0.5, 0.506, false},
        {0.5, -0.004, 0.504, true}, {0.5, 0.5, -0.001, true}, {0.5, 0.52, -0.02, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(flat.InsideWithin(c.u, c.v, c.w, 0.01), c.inside);
    }
    // The result holds the weights of the third and the first corner: 0.5 / 2 = 0.25 and 1.0 / 2 =
    // 0.5. The middle corner has the remaining 0.25.
    const ZTools::Vec2D ab = TriangleCoords2D({0, 2}, {0, 0}, {2, 0}, {0.5, 1.0});
    EXPECT_NEAR(ab.x, 0.25, 1e-15);
    EXPECT_NEAR(ab.y, 0.5, 1e-15);
}

} // namespace
} // namespace Msh3D
