/*
 * Checks the normal, offset and in-plane frame of a plane fitted to a loop of points, and the
 * values and vectors of the 3 × 3 eigenvalue solver. PlaneOf fills the loop, and the first query
 * then fixes the fit for later calls, so points have to go in before any query. A point p on the
 * plane satisfies normal · p + offset = 0.
 */
#include "geometry/PolygonPlane.h"
#include "base/JacobiEigen3.h"
#include "geometry/tests/GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

namespace {

PolygonPlane PlaneOf(std::initializer_list<Trivex> points)
{
    PolygonPlane plane;
    for (const Trivex& p : points)
        plane.points.Append(p);
    return plane;
}


} // namespace

TEST(PolygonPlane, NormalFollowsTurningSense)
{
    struct Case {
        const char* name;
        PolygonPlane plane;
        Trivex normal;
        double offset;
    };
    // Reversing the loop flips normal and offset together: the clockwise square gives (0, 0, -1)
    // and +2, and -1 · 2 + 2 = 0.
    Case cases[] = {
        {"counter-clockwise square at z = 2", PlaneOf({{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}), {0, 0, 1}, -2.0},
        {"clockwise square at z = 2", PlaneOf({{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}}), {0, 0, -1}, 2.0},
        {"unsymmetric loop at z = 3", PlaneOf({{0, 0, 3}, {5, 1, 3}, {4, 3, 3}, {-1, 2, 3}}), {0, 0, 1}, -3.0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trivex normal;
        double offset;
        c.plane.Plane(normal, offset);
        EXPECT_EQ(normal, c.normal); // the zero z row of the scatter matrix gives the axis exactly
        EXPECT_DOUBLE_EQ(offset, c.offset);
    }
}

TEST(PolygonPlane, FrameMapsToPlaneAndBack)
{
    PolygonPlane plane = PlaneOf({{1, 1, 0}, {1, 3, 0}, {-2, 3, 0}});
    // The local origin is the first point and axis1 the unit vector towards the second, so (2, 0)
    // maps to (1, 1, 0) + 2 · (0, 1, 0) = (1, 3, 0).
    ExpectNear(plane.ToGlobal({0, 0}), {1, 1, 0});
    ExpectNear(plane.axis1, {0, 1, 0});
    ExpectNear(plane.ToGlobal({2, 0}), {1, 3, 0});
    const Vec2D uv = plane.ToLocal(plane.ToGlobal({0.25, -1.5}));
    EXPECT_NEAR(uv.x, 0.25, 1e-12);
    EXPECT_NEAR(uv.y, -1.5, 1e-12);
}

TEST(PolygonPlane, CollinearPointsKeepFittedNormal)
{
    PolygonPlane plane = PlaneOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Trivex normal;
    double offset;
    plane.Plane(normal, offset);
    // Collinear points have no turning sense, so the normal need only be a unit vector at right
    // angles to the line.
    EXPECT_NEAR(normal.x, 0.0, 1e-15);
    EXPECT_NEAR(normal.Length(), 1.0, 1e-15);
}

TEST(PolygonPlane, NonPlanarLoopFitsThroughCentroid)
{
    PolygonPlane plane = PlaneOf({{0, 0, 0.1}, {1, 0, -0.1}, {1, 1, 0.1}, {0, 1, -0.1}});
    Trivex normal;
    double offset;
    plane.Plane(normal, offset);
    EXPECT_NEAR(normal.Dot(Trivex(0.5, 0.5, 0.0)) + offset, 0.0, 1e-14);
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-12);
    // The first point is 0.1 off the fitted plane, yet maps to (0, 0): ToLocal drops the part
    // along the normal.
    EXPECT_EQ(plane.ToLocal(plane.points[0]), Vec2D(0, 0));
}

TEST(PolygonPlane, PointsAppendedAfterQueryAreIgnored)
{
    PolygonPlane plane = PlaneOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    Trivex before;
    double offset;
    plane.Plane(before, offset);
    // A refit including this point would tilt the plane.
    plane.points.Append({0, 0, 5});
    Trivex after;
    plane.Plane(after, offset);
    EXPECT_EQ(before, after);
    EXPECT_EQ(offset, 0.0);
}

TEST(PolygonPlane, EmptyLoopGivesZAxis)
{
    PolygonPlane plane;
    Trivex normal;
    // Starts nonzero so that the check below proves the call writes it.
    double offset = 1.0;
    plane.Plane(normal, offset);
    EXPECT_EQ(normal, Trivex(0, 0, 1));
    EXPECT_EQ(offset, 0.0);
}

TEST(SymmetricEigen3, DiagonalAndFullMatrices)
{
    const double diagonal[3][3] = {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    double values[3], vectors[3][3];
    SymmetricEigen3(diagonal, values, vectors);
    // The values keep the order of the diagonal; they are not sorted.
    EXPECT_EQ(values[0], 3.0);
    EXPECT_EQ(values[1], 1.0);
    EXPECT_EQ(values[2], 2.0);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(vectors[row][column], row == column ? 1.0 : 0.0);

    const double full[3][3] = {{4, 1, 2}, {1, 3, 0.5}, {2, 0.5, 5}};
    SymmetricEigen3(full, values, vectors);
    // Column k of vectors belongs to values[k]: matrix times column must equal value times column.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        for (int row = 0; row < 3; ++row) {
            double product = 0.0;
            for (int column = 0; column < 3; ++column)
                product += full[row][column] * vectors[column][k];
            EXPECT_NEAR(product, values[k] * vectors[row][k], 1e-12);
        }
    }
    // The eigenvalues add up to the trace, 4 + 3 + 5 = 12.
    EXPECT_NEAR(values[0] + values[1] + values[2], 12.0, 1e-12);
}
