/*
 * Pins down the sign, range and boundary conventions of the static PlanarGeometry helpers, using
 * small inputs whose results can be worked out by hand. Angle and polygon checks run through
 * tables of cases, with a scoped trace that identifies the failing row. The segment helpers return
 * a second result through a reference argument, so their checks share one output variable and
 * depend on the order of the calls.
 */
#include "geometry/PlanarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ZTools;

namespace {
}

TEST(PlanarGeometry, AngleConventions)
{
    struct Case {
        Vec2D u, v;
        double signedAngle, angle;
    };
    // Where the signed angle is negative, the unsigned one is that value plus 6.28318530718. The
    // literal matters: 2 * pi differs from it by about 4e-13, far more than the 1e-15 tolerance.
    const Case cases[] = {
        {{1, 0}, {0, 1}, std::numbers::pi / 2, std::numbers::pi / 2},
        {{0, 1}, {1, 0}, -std::numbers::pi / 2, 6.28318530718 - std::numbers::pi / 2},
        {{1, 0}, {-2, 0}, std::numbers::pi, std::numbers::pi},
        {{1, 0}, {3, 0}, 0.0, 0.0},
        {{1, 1}, {1, -1}, -std::numbers::pi / 2, 6.28318530718 - std::numbers::pi / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u.x << "," << c.u.y << " -> " << c.v.x << "," << c.v.y);
        EXPECT_NEAR(PlanarGeometry::SignedAngle(c.u, c.v), c.signedAngle, 1e-15);
        EXPECT_NEAR(PlanarGeometry::Angle(c.u, c.v), c.angle, 1e-15);
    }
    // The first argument is the apex: the directions from (1, 1) are (1, 0) and (0, 1), a positive
    // quarter turn.
    EXPECT_NEAR(PlanarGeometry::SignedAngleAt({1, 1}, {2, 1}, {1, 2}), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(PlanarGeometry::AngleAt({1, 1}, {1, 2}, {2, 1}), 6.28318530718 - std::numbers::pi / 2, 1e-15);
}

TEST(PlanarGeometry, HalfAngleCosine)
{
    EXPECT_DOUBLE_EQ(PlanarGeometry::HalfAngleCosine({1, 0}, {0, 1}), std::sqrt(0.5));
    // The unsigned angle is halved: 3/2 pi gives cos(3/4 pi), hence the negative sign. Halving the
    // signed angle, -pi/2, would give a positive result.
    EXPECT_DOUBLE_EQ(PlanarGeometry::HalfAngleCosine({1, 0}, {0, -1}), -std::sqrt(0.5));
    // Exact comparison: taking std::cos of a rounded pi / 2 would leave about 6e-17 instead of
    // zero.
    EXPECT_EQ(PlanarGeometry::HalfAngleCosine({1, 0}, {-1, 0}), 0.0);
    EXPECT_EQ(PlanarGeometry::HalfAngleCosine({1, 0}, {1, 0}), 1.0);
}

TEST(PlanarGeometry, PointInPolygon)
{
    const Vec2D square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both sides meeting at (1, 1) rise from it, so at that height they must count as two
    // crossings or none; a single one would flip the answer.
    const Vec2D notch[] = {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}; // (1, 1) is a reflex vertex
    struct Case {
        const char* name;
        const Vec2D* polygon;
        int count;
        Vec2D p;
        double tolerance;
        bool inside;
    };
    const Case cases[] = {
        {"inside", square, 4, {0.5, 0.5}, 0.0, true},
        {"outside right", square, 4, {1.5, 0.5}, 0.0, false},
        {"outside left", square, 4, {-0.5, 0.5}, 0.0, false},
        {"outside above", square, 4, {0.5, 1.5}, 0.0, false},
        // On the boundary the half-open crossing rule decides: left and bottom sides count
        // as inside, right and top sides as outside.
        {"on the left side", square, 4, {0, 0.5}, 0.0, true},
        {"on the right side", square, 4, {1, 0.5}, 0.0, false},
        {"on the bottom side", square, 4, {0.5, 0}, 0.0, true},
        {"on the top side", square, 4, {0.5, 1}, 0.0, false},
        {"level with a vertex, inside", notch, 5, {1.5, 1.0}, 0.0, true},
        {"level with a vertex, in the notch", notch, 5, {1.0, 1.5}, 0.0, false},
        {"level with a vertex within the band", notch, 5, {1.5, 1.0000005}, 1e-6, true},
        {"left of the notch within the band", notch, 5, {0.5, 0.9999995}, 1e-6, true},
        {"no vertices", square, 0, {0.5, 0.5}, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanarGeometry::PointInPolygon(c.p, c.count, c.polygon, c.tolerance), c.inside);
    }
}

TEST(PlanarGeometry, PointsOnSegments)
{
    // Starts at a value no check expects, so an output left unwritten is noticed.
    double t = -1.0;
    // The parameter is not clamped: a point on the line beyond the end still succeeds, here with
    // 2.
    EXPECT_TRUE(PlanarGeometry::SegmentParameter({2, 0}, {0, 0}, {1, 0}, t));
    EXPECT_EQ(t, 2.0);
    // A vertical segment has no x extent, so the parameter must come from y: 1.5 / 3 = 0.5.
    EXPECT_TRUE(PlanarGeometry::SegmentParameter({1, 1.5}, {1, 0}, {1, 3}, t));
    EXPECT_EQ(t, 0.5);
    EXPECT_FALSE(PlanarGeometry::SegmentParameter({0.5, 0.1}, {0, 0}, {1, 0}, t));
    EXPECT_FALSE(PlanarGeometry::SegmentParameter({0, 0}, {1, 1}, {1, 1}, t)); // no line at all

    double length = 0.0;
    // Past the end, the distance is to the endpoint (1, 0), not to the infinite line, which would
    // give 0. The last argument receives the segment's length.
    EXPECT_EQ(PlanarGeometry::DistanceToSegment({2, 0}, {0, 0}, {1, 0}, length), 1.0);
    EXPECT_EQ(length, 1.0);
    EXPECT_EQ(PlanarGeometry::DistanceToSegment({0.5, 1}, {0, 0}, {1, 0}, length), 1.0);
    // A segment of zero length counts as a point: the distance is sqrt(9 + 16) = 5.
    EXPECT_EQ(PlanarGeometry::DistanceToSegment({3, 4}, {0, 0}, {0, 0}, length), 5.0);
    EXPECT_EQ(length, 0.0);
}

TEST(PlanarGeometry, CornerAndBisectorDirections)
{
    // A right-angled corner between +x and +y.
    const Vec2D corner = PlanarGeometry::CornerDirection({0, 0}, {1, 0}, {0, 1});
    EXPECT_NEAR(corner.x, -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(corner.y, -std::sqrt(0.5), 1e-15);
    // Nearly coinciding directions: along them, or away from them for the reflex corner.
    EXPECT_NEAR(PlanarGeometry::CornerDirection({0, 0}, {1, 1e-6}, {1, 0}).x, 1.0, 1e-12);
    // Swapping the two neighbours selects the other side of the corner, so argument order decides
    // the sign.
    EXPECT_NEAR(PlanarGeometry::CornerDirection({0, 0}, {1, 0}, {1, 1e-6}).x, -1.0, 1e-12);
    // Lengths 2 and 3 must not weigh in: the plain sum (2, 3) would not lie on the diagonal.
    const Vec2D bisector = PlanarGeometry::BisectorDirection({2, 0}, {0, 3});
    EXPECT_NEAR(bisector.Length(), 1.0, 1e-15);
    EXPECT_NEAR(bisector.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(bisector.y, std::sqrt(0.5), 1e-15);
    // For equal directions the result points opposite to them, not along them.
    const Vec2D same = PlanarGeometry::BisectorDirection({2, 0}, {4, 0});
    EXPECT_EQ(same, Vec2D(-1, 0));
}
