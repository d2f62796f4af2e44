/*
 * Checks the geometry that continues a patch beyond its boundary: the planes around one edge, the
 * strips and corner planes around a whole patch, and the padded box. Most expected values come
 * from straight edges and flat patches, where they can be worked out by hand. A curved dome is
 * then used for orientation checks against an interior point, and for projecting a point that
 * already lies on the patch.
 */
#include "mesher/intersect/BezierCurve.h"
#include "mesher/intersect/EdgeFrame.h"
#include "mesher/intersect/ExtendedPatch.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;

// Compares each coordinate separately. A tolerance of 0 demands equal values.
void ExpectClose(const Trivex& a, const Trivex& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(BoundaryFrames, EdgeFrameOfAStraightEdge)
{
    const BezierCurve edge(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(3, 0, 0), false);
    const Trivex up(0, 0, 1);
    const EdgeFrame frame(&edge, up, up, up, up);
    // The frame holds the address of the edge curve, so the curve must outlive the frame.
    EXPECT_EQ(frame.curve, &edge);
    ExpectClose(frame.normalCurve.Evaluate(0.4), up, 1e-15);
    // Side planes contain the edge and face out of the surface (towards -y).
    ExpectClose(frame.startSide, Trivex(0, -1, 0), 0);
    // With tangent T = (1, 0, 0) and normal N = (0, 0, 1), T x N is (0, -1, 0) at both ends.
    ExpectClose(frame.endSide, Trivex(0, -1, 0), 0);
    EXPECT_EQ(frame.startSideOffset, 0.0);
    // Cap planes face away from the edge's span.
    ExpectClose(frame.startCap, Trivex(-1, 0, 0), 0);
    ExpectClose(frame.endCap, Trivex(1, 0, 0), 0);
    EXPECT_EQ(frame.startCapOffset, 0.0);
    // A plane is n.p + offset = 0: the end cap has normal (1, 0, 0) and passes through x = 3,
    // which gives -3.
    EXPECT_EQ(frame.endCapOffset, -3.0);
}

TEST(BoundaryFrames, EdgeFrameClassifiesAndCrosses)
{
    // Edge along x from 0 to 3 with the surface normal z: its strip is the plane y = 0.
    const BezierCurve edge(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(3, 0, 0), false);
    const Trivex up(0, 0, 1);
    const EdgeFrame frame(&edge, up, up, up, up);
    struct Case {
        const char* name;
        Trivex p;
        // Expected class: 2 within the tolerance of the strip or its continuation, 1 on the side
        // of T x N, 0 on the opposite side.
        int side;
    };
    const Case cases[] = {
        {"on the strip", {1.5, 0, 0.5}, 2},
        {"on the edge", {0.7, 0, 0}, 2},
        {"on the side of T x N", {1.5, -1, 0}, 1},
        {"on the other side", {1.5, 1, 0.2}, 0},
        {"beyond the end, T x N side", {4, -1, 0}, 1},
        {"beyond the end, on the plane", {4, 0, 0.3}, 2},
        {"beyond the start, other side", {-1, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frame.Classify(c.p, 1e-9), c.side);
    }

    // Inner control points at the thirds make the curve linear in t, so the expected crossing
    // parameters can be read off directly.
    auto line = [](const Trivex& a, const Trivex& b) {
        return BezierCurve(a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3), b, false);
    };
    // Across the side plane beyond the end: r > 1.
    EdgeFrame::Crossing beyond = frame.CrossCurve(line({4, -1, 0}, {4, 1, 0}), 1e-10);
    ASSERT_TRUE(beyond.found);
    // Beyond the edge, r grows by distance and not by edge parameter: x = 4 is 1 past the end, so
    // r = 1 + 1 = 2, not 4/3. Likewise x = -0.5 below gives r = -0.5.
    EXPECT_NEAR(beyond.r, 2.0, 1e-12);
    EXPECT_NEAR(beyond.t, 0.5, 1e-12);
    // Across the side plane before the start: r < 0.
    beyond = frame.CrossCurve(line({-0.5, 1, 0}, {-0.5, -1, 0}), 1e-10);
    ASSERT_TRUE(beyond.found);
    EXPECT_NEAR(beyond.r, -0.5, 1e-12);
    // Across the edge itself: r is the edge parameter.
    const EdgeFrame::Crossing across = frame.CrossCurve(line({1.5, -1, 0}, {1.5, 1, 0}), 1e-10);
    ASSERT_TRUE(across.found);
    EXPECT_NEAR(across.r, 0.5, 1e-9);
    EXPECT_NEAR(across.t, 0.5, 1e-9);
    // Crossing nothing: not found.
    EXPECT_FALSE(frame.CrossCurve(line({0, 5, 0}, {3, 5, 0}), 1e-10).found);
}

struct ProjectionCase {
    const char* name;
    Trivex p;
    Trivex point;
    // Distance from the patch boundary to the projected point. Height above the surface does not
    // count: the point 0.7 above the plane beside edge 1 still has 0.5.
    double outside;
};

TEST(BoundaryFrames, ExtendedPatchClosestPointInItsThreeRegions)
{
    // Flat patch x = 2u, y = 2v: corners P6 (0, 0), P9 (2, 0), P0 (0, 2).
    const CubicBezSurf flat =
        BezierFixtures::FlatPatch(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0));
    const ExtendedPatch extended(&flat);
    const double root2 = std::sqrt(2.0);
    const ProjectionCase cases[] = {
        {"above the interior", {0.5, 0.5, 1}, {0.5, 0.5, 0}, 0.0},
        {"beside edge 1 in the plane", {1, -0.5, 0}, {1, -0.5, 0}, 0.5},
        {"beside edge 1 and above", {1, -0.5, 0.7}, {1, -0.5, 0}, 0.5},
        {"beside edge 0", {-0.25, 1.5, 0}, {-0.25, 1.5, 0}, 0.25},
        {"beside edge 2", {1.5, 1.5, -0.2}, {1.5, 1.5, 0}, 1 / root2},
        {"beyond corner P6", {-1, -1, 0.3}, {-1, -1, 0}, root2},
        {"beyond corner P9", {3, -0.5, 0}, {3, -0.5, 0}, std::sqrt(1.25)},
    };
    // Beside edge 2 the point (1.5, 1.5) is (3 - 2) / sqrt(2) from the line x + y = 2. Beyond P9
    // the point (3, -0.5) is sqrt(1 + 0.25) from the corner (2, 0).
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PatchProjection projection = extended.ClosestPoint(c.p, 1e-12);
        ExpectClose(projection.point, c.point, 1e-9);
        // Strips and corner planes continue the patch normal.
        ExpectClose(projection.normal, Trivex(0, 0, 1), 1e-12);
        EXPECT_NEAR(projection.outsideDistance, c.outside, 1e-9);
    }

    // Edge 1 runs from (0, 0) to (2, 0), so x = 0.5 gives t = 0.25, and s is the distance 0.25
    // along the outward side vector.
    const ExtendedPatch::RuledPoint ruled = extended.RuledClosestPoint(1, Trivex(0.5, -0.25, 0), 1e-12);
    EXPECT_NEAR(ruled.t, 0.25, 1e-12);
    EXPECT_NEAR(ruled.s, 0.25, 1e-12);
    // Compared without tolerance: the point has to equal the ruled surface evaluated at the
    // returned t and s.
    EXPECT_EQ(ruled.point,
              extended.edges[1].Evaluate(ruled.t) + extended.sides[1].Evaluate(ruled.t) * ruled.s);
}

TEST(BoundaryFrames, CornerAndSidePlanesOfACurvedPatch)
{
    const CubicBezSurf dome = BezierFixtures::DomePatch(0.8);
    const ExtendedPatch extended(&dome);
    // A point well inside the patch serves as the reference that tells inward from outward.
    const Trivex centre = dome.Evaluate(1.0 / 3, 1.0 / 3);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        // Corner normals follow the patch normal; side planes face into the patch.
        EXPECT_GT(extended.cornerNormals[f].Dot(dome.Normal(0.3, 0.3)), 0.0);
        EXPECT_GT(extended.sideNormals[2 * f].Dot(centre) + extended.sideOffsets[2 * f], 0.0);
        EXPECT_GT(extended.sideNormals[2 * f + 1].Dot(centre) + extended.sideOffsets[2 * f + 1], 0.0);
        // Side vectors point out of the patch and are unit.
        EXPECT_NEAR(extended.sides[f].Evaluate(0.0).Length(), 1.0, 1e-12);
        // A step of 0.1 along the side vector from the middle of the edge must lead away from the
        // centre.
        const Trivex middle = extended.edges[f].Evaluate(0.5);
        EXPECT_GT((middle + extended.sides[f].Evaluate(0.5) * 0.1 - centre).Length(),
                  (middle - centre).Length());
    }
    // A point on the patch projects onto itself.
    const Trivex on = dome.Evaluate(0.2, 0.5);
    const PatchProjection projection = extended.ClosestPoint(on, 1e-12);
    EXPECT_LT(projection.point.Distance(on), 1e-9);
    // A point on the patch needs exactly zero here, not merely a small distance.
    EXPECT_EQ(projection.outsideDistance, 0.0);
}

TEST(BoundaryFrames, PaddedBoxGrowsByOnePercentOfTheDiagonal)
{
    CubicBezSurf cube;
    const Trivex corners[10] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0.5},
                                {0, 0, 1}, {1, 1, 0}, {0.2, 0.3, 0.4}, {1, 0, 1}, {0, 1, 1}};
    for (int k = 0; k < 10; ++k)
        cube.controlPoints[k] = corners[k];
    const ZTools::UPair<Trivex> box = PaddedBox(cube);
    // The control points span the unit cube, whose diagonal is sqrt(3). The same pad of about
    // 0.0173 is added on each side along x, y and z.
    const double pad = 0.01 * std::sqrt(3.0);
    ExpectClose(box.first, Trivex(-pad, -pad, -pad), 1e-15);
    ExpectClose(box.second, Trivex(1 + pad, 1 + pad, 1 + pad), 1e-15);
}

} // namespace
} // namespace Msh3D
