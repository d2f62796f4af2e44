#include "geometry/CubicBezSurf.h"

#include "GeometryTestUtil.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace ZTools;

namespace {

CubicBezSurf FlatRightTriangle()
{
    const Trivex n(0, 0, 1);
    return CubicBezSurf(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
}

CubicBezSurf Dome()
{
    const Trivex control[10] = {
        Trivex(0, 1, 0),     Trivex(0, 0.66, 0.3), Trivex(0.33, 0.66, 0.3),
        Trivex(0, 0.33, 0.3), Trivex(0.33, 0.33, 0.6), Trivex(0.66, 0.33, 0.3),
        Trivex(0, 0, 0),     Trivex(0.33, 0, 0.3), Trivex(0.66, 0, 0.3),
        Trivex(1, 0, 0)};
    return CubicBezSurf(true, control, false);
}

} // namespace

TEST(CubicBezSurfProjection, ClosestPointFindsPointsOnAFlatPatch)
{
    CubicBezSurf patch = FlatRightTriangle();
    for (auto [u, v] : {std::pair{0.2, 0.3}, std::pair{0.05, 0.9}, std::pair{0.7, 0.1}}) {
        SCOPED_TRACE(testing::Message() << u << ", " << v);
        double foundU = -1, foundV = -1;
        Trivex foot;
        ASSERT_TRUE(patch.ClosestPoint(Trivex(u, v, 0.25), foundU, foundV, foot, true));
        EXPECT_NEAR(foundU, u, 1e-14);
        EXPECT_NEAR(foundV, v, 1e-14);
        ExpectNear(foot, Trivex(u, v, 0), 1e-14);
    }
}

TEST(CubicBezSurfProjection, ClosestPointOnACurvedPatchRecoversTheFoot)
{
    CubicBezSurf patch = Dome();
    for (auto [u, v] : {std::pair{0.3, 0.3}, std::pair{0.1, 0.6}, std::pair{0.6, 0.15}}) {
        SCOPED_TRACE(testing::Message() << u << ", " << v);
        Trivex above = patch.Evaluate(u, v) + patch.Normal(u, v).Normalized() * 0.05;
        double foundU, foundV;
        Trivex foot;
        ASSERT_TRUE(patch.ClosestPoint(above, foundU, foundV, foot, true));
        EXPECT_NEAR(foundU, u, 1e-12);
        EXPECT_NEAR(foundV, v, 1e-12);

        double projectedU, projectedV, distance;
        Trivex projected;
        ASSERT_TRUE(patch.ProjectPoint(above, projected, projectedU, projectedV, distance, true,
                                       1e-12, -1));
        EXPECT_NEAR(projectedU, u, 1e-9);
        EXPECT_NEAR(projectedV, v, 1e-9);
        EXPECT_NEAR(distance, 0.05, 1e-9);
    }
}

TEST(CubicBezSurfProjection, ProjectionBeyondAnEdge)
{
    CubicBezSurf patch = FlatRightTriangle();
    const Trivex beyond(0.8, 0.6, 0.1); // past the hypotenuse (w < 0)
    double u, v, distance;
    Trivex foot;
    patch.ProjectPoint(beyond, foot, u, v, distance, false, 1e-12, -1);
    EXPECT_GE(u, 0.0);
    EXPECT_GE(v, 0.0);
    EXPECT_GE(1.0 - u - v, -1e-15);
    EXPECT_NEAR(u + v, 1.0, 1e-12);

    patch.ProjectPoint(beyond, foot, u, v, distance, true, 1e-12, -1);
    EXPECT_NEAR(u, 0.8, 1e-9);
    EXPECT_NEAR(v, 0.6, 1e-9);
    EXPECT_NEAR(distance, 0.1, 1e-9);

    // The accurate projection does not clamp either.
    ASSERT_TRUE(patch.ClosestPoint(beyond, u, v, foot, true));
    EXPECT_NEAR(u, 0.8, 1e-12);
    EXPECT_NEAR(v, 0.6, 1e-12);
}

TEST(CubicBezSurfProjection, SamplesFollowTheControlPoints)
{
    CubicBezSurf patch = FlatRightTriangle();
    double u, v;
    patch.CoarseParameters(Trivex(0.5, 0.2, 0), u, v);
    ASSERT_TRUE(patch.samples);
    patch.Flip();
    EXPECT_FALSE(patch.samples);
    patch.CoarseParameters(Trivex(0.5, 0.2, 0), u, v);
    EXPECT_NEAR(u, 0.2, 1e-14); // flipped: u and v exchange their roles
    EXPECT_NEAR(v, 0.5, 1e-14);
    CubicBezSurf copy = patch;
    EXPECT_FALSE(copy.samples);
    patch = Dome();
    EXPECT_FALSE(patch.samples);
}

TEST(CubicBezSurfProjection, CoarseSearchInsideSubTriangles)
{
    CubicBezSurf patch = Dome();
    Trivex x = patch.Evaluate(0.27, 0.41);
    double u, v;
    patch.CoarseParametersIn(x, {1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}, 6, u, v);
    EXPECT_NEAR(u, 0.27, 0.02);
    EXPECT_NEAR(v, 0.41, 0.02);
    Trivex foot;
    ASSERT_TRUE(patch.RefinePoint(x, u, v, foot));
    EXPECT_NEAR(u, 0.27, 1e-14);
    EXPECT_NEAR(v, 0.41, 1e-14);
}

struct NearCase {
    const char* name;
    Trivex point;
    bool resolveCorners;
    int expected;
};

TEST(CubicBezSurfProjection, EdgesNear)
{
    CubicBezSurf patch = FlatRightTriangle(); // C0 (0,1), C1 (0,0), C2 (1,0)
    const NearCase cases[] = {
        {"inside, away from edges", Trivex(0.3, 0.3, 0), true, 0},
        {"beside edge 1", Trivex(0.5, 0.02, 0), true, 2},
        {"beside edge 0", Trivex(0.02, 0.5, 0), true, 1},
        {"beside the hypotenuse", Trivex(0.5, 0.49, 0), true, 4},
        {"near edges 0 and 1, far from C1", Trivex(0.045, 0.035, 0), true, 2},
        {"near edges 0 and 1, unresolved", Trivex(0.045, 0.035, 0), false, 3},
        {"close to C1", Trivex(0.02, 0.03, 0), true, 3},
        {"just beyond C2: edges 1 and 2 by the corner", Trivex(1.03, 0.0, 0), true, 6},
        {"far beyond C2", Trivex(1.2, 0.0, 0), true, 0},
    };
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.name);
        double t0, t1, t2;
        EXPECT_EQ(patch.EdgesNear(c.point, 0.05, t0, t1, t2, c.resolveCorners, false), c.expected);
    }
    double t0, t1, t2;
    // The two nearest edges: all but the farthest one (the hypotenuse here).
    EXPECT_EQ(patch.EdgesNear(Trivex(0.045, 0.035, 0), 0.05, t0, t1, t2, false, true), 3);
    EXPECT_NEAR(t1, 0.045, 1e-9);
    EXPECT_NEAR(t0, 0.965, 1e-9);
}

TEST(CubicBezSurfProjection, EdgeClosestPoint)
{
    CubicBezSurf patch = FlatRightTriangle();
    Trivex foot(9, 9, 9);
    double t = 7, distance = 8;
    patch.EdgeClosestPoint(Trivex(1.5, 0.5, 0), 3, foot, t, distance, false);
    ExpectSame(foot, Trivex(9, 9, 9));
    EXPECT_EQ(t, 7);
    EXPECT_EQ(distance, 8);

    patch.EdgeClosestPoint(Trivex(1.5, 0.5, 0), 1, foot, t, distance, false);
    EXPECT_EQ(t, 1.0);
    ExpectSame(foot, Trivex(1, 0, 0));
    EXPECT_NEAR(distance, std::sqrt(0.5), 1e-15);
    patch.EdgeClosestPoint(Trivex(1.5, 0.5, 0), 1, foot, t, distance, true);
    EXPECT_NEAR(t, 1.5, 1e-12);
    EXPECT_NEAR(distance, 0.5, 1e-12);
}

TEST(CubicBezSurfProjection, CornerPlaneAndControlHull)
{
    CubicBezSurf patch = Dome();
    double u, v, w;
    patch.CornerParameters(Trivex(0.2, 0.5, 3), u, v, w);
    EXPECT_NEAR(u, 0.2, 1e-15);
    EXPECT_NEAR(v, 0.5, 1e-15);
    EXPECT_NEAR(w, 0.3, 1e-15);
    EXPECT_TRUE(patch.InsideControlHull(Trivex(0.2, 0.5, 3), u, v));
    EXPECT_FALSE(patch.InsideControlHull(Trivex(-0.2, 0.5, 0), u, v));
    EXPECT_NEAR(u, -0.2, 1e-15);

    CubicBezSurf bulging = patch;
    bulging.controlPoints[1] = Trivex(-0.3, 0.66, 0.3); // edge 0 bulges out to u = -0.3
    EXPECT_TRUE(bulging.InsideControlHull(Trivex(-0.2, 0.5, 0), u, v));
}

TEST(CubicBezSurfProjection, KeptStartTermsGiveTheSameNumbers)
{
    // Bit for bit: callers that keep the start terms must mesh exactly as those that do not.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Trivex points[] = {
        Trivex(0.2, 0.3, 0),      Trivex(0.333333, 0.333333, 0), Trivex(0.05, 0.9, 0.25),
        Trivex(0.8, 0.6, 0.1),    Trivex(-3, 7, 2),              Trivex(0.4, 0.1, -0.5),
        Trivex(1e6, -1e6, 1e-3),  Trivex(nan, 0.5, 0),
    };
    const CubicBezSurf patches[] = {FlatRightTriangle(), Dome()};
    for (const CubicBezSurf& patch : patches) {
        const CubicBezSurf::ProjectionStart start = patch.ProjectionStartTerms();
        for (double tolerance : {1e-9, 1e-12}) {
            const CubicBezSurf::ProjectionLimits limits = patch.ProjectionLimitsFor(Trivex(), tolerance, 0.0);
            for (const Trivex& x : points) {
                for (bool unclamped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << x.x << " " << x.y << " " << x.z << " " << unclamped);
                    Trivex plainFoot, keptFoot;
                    double plainU = -1, plainV = -1, plainDistance = -1;
                    double keptU = -2, keptV = -2, keptDistance = -2;
                    const bool plain =
                        patch.ProjectPointWithin(x, plainFoot, plainU, plainV, plainDistance, unclamped, limits);
                    const bool kept =
                        patch.ProjectPointWithin(x, keptFoot, keptU, keptV, keptDistance, unclamped, limits, start);
                    EXPECT_EQ(kept, plain);
                    EXPECT_TRUE(same(keptU, plainU) && same(keptV, plainV) && same(keptDistance, plainDistance));
                    EXPECT_TRUE(same(keptFoot.x, plainFoot.x) && same(keptFoot.y, plainFoot.y)
                                && same(keptFoot.z, plainFoot.z));
                }
            }
        }
    }
}
