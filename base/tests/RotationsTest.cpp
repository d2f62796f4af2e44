/*
 * Checks the conversions between Euler angles in degrees, quaternions, 3 by 3 matrices and integer
 * direction triples. Matrices are flat lists of nine entries, row by row, and quaternions hold the
 * scalar part first. Known rotations fix the conventions, and round trips then compare the
 * rotation itself, since different quaternions or angles can describe the same one.
 */
#include "base/Rotations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

namespace {

void ExpectMatrixNear(const RotationMatrix& a, const RotationMatrix& b, double tol)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << "entry " << i;
}

/// Same rotation: q and −q are equal.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, double tol)
{
    // A negative dot product means the two quaternions have opposite signs, so b is flipped before
    // the entries are compared.
    const double sign = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], sign * b[i], tol);
}

} // namespace

TEST(Rotations, Identity)
{
    const RotationMatrix m = QuaternionToMatrix({1, 0, 0, 0});
    ExpectMatrixNear(m, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0);
    EXPECT_EQ(MatrixToEuler(m), Trivex(0, 0, 0));
    const DirectionTriples expected = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(MatrixToDirectionTriples(m), expected);
}

TEST(Rotations, SingleEulerAnglesRotateAboutTheirAxes)
{
    const double c = std::cos(30.0 * std::acos(-1.0) / 180.0), s = 0.5;
    struct Case { Trivex euler; RotationMatrix m; };
    // The components do not follow the axes by name: x turns about the z axis, y about the x axis
    // and z about the y axis.
    const Case cases[] = {
        {Trivex(30, 0, 0), {c, -s, 0, s, c, 0, 0, 0, 1}},
        {Trivex(0, 30, 0), {1, 0, 0, 0, c, -s, 0, s, c}},
        {Trivex(0, 0, 30), {c, 0, s, 0, 1, 0, -s, 0, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.euler.x << " " << k.euler.y << " " << k.euler.z);
        ExpectMatrixNear(QuaternionToMatrix(EulerToQuaternion(k.euler)), k.m, 1e-12);
    }
}

TEST(Rotations, RoundTrips)
{
    const Trivex angles[] = {
        {23, -41, 67}, {120, 20, -150}, {-170, 5, 3}, {10, 90, 0}, {-35, -90, 0},
        {10, 89.9999, 20}, {0, 89.99999999, 0}, {45, 0, 0}, {0, 0, 179},
    };
    for (const Trivex& euler : angles) {
        SCOPED_TRACE(::testing::Message() << euler.x << " " << euler.y << " " << euler.z);
        const Quaternion q = EulerToQuaternion(euler);
        const RotationMatrix m = QuaternionToMatrix(q);
        ExpectSameRotation(MatrixToQuaternion(m), q, 1e-12);
        const Trivex back = QuaternionToEuler(q);
        // Angles may differ (gimbal lock), the rotation may not.
        ExpectMatrixNear(QuaternionToMatrix(EulerToQuaternion(back)), m, 2e-4);
        // Close to ±90 in y the turns in x and z merge into one, so only their combined effect can
        // be recovered. The angles themselves are compared only away from there.
        if (std::fabs(euler.y) < 89.0) {
            EXPECT_NEAR(back.x, euler.x, 1e-6);
            EXPECT_NEAR(back.y, euler.y, 1e-6);
            EXPECT_NEAR(back.z, euler.z, 1e-6);
        }
    }
}

TEST(Rotations, GimbalLockWithinRoundingIsRecognised)
{
    // m21 misses 1 by rounding only; the angles come back instead of the identity.
    const Trivex back = QuaternionToEuler(EulerToQuaternion(Trivex(10, 90, 0)));
    EXPECT_NEAR(back.x, 10, 1e-6);
    EXPECT_NEAR(back.y, 90, 1e-6);
    EXPECT_NEAR(back.z, 0, 1e-12);
    // m21 exactly 1: the angle about z comes from acos(m00).
    const double c = std::cos(0.3), s = std::sin(0.3);
    // Here m00 is cos(0.3), so the angle in x is 0.3 radians, about 17.19 degrees, and z is set to
    // exactly 0.
    const Trivex exact = MatrixToEuler({c, 0, s, s, 0, -c, 0, 1, 0});
    EXPECT_NEAR(exact.x, 0.3 * 180 / 3.14159265359, 1e-9);
    EXPECT_NEAR(exact.y, 90, 1e-9);
    EXPECT_EQ(exact.z, 0);
}

TEST(Rotations, NoRotationGivesZeroAngles)
{
    // Entries of 2 lie outside the range of sine and cosine, where acos and asin give NaN; the
    // exact comparison would catch that.
    EXPECT_EQ(MatrixToEuler({2, 0, 0, 0, 2, 0, 0, 0, 2}), Trivex(0, 0, 0));
}

TEST(Rotations, HalfTurnAboutX)
{
    // The trace is -1, so the scalar part is 0 and cannot serve as a divisor for the other parts.
    ExpectSameRotation(MatrixToQuaternion({1, 0, 0, 0, -1, 0, 0, 0, -1}), {0, 1, 0, 0}, 1e-15);
}

TEST(Rotations, DirectionTriples)
{
    const DirectionTriples triples = MatrixToDirectionTriples({0.7071, 0.7071, 0, 0.5, 0.5, 0.7071, -0.3, 0, 0});
    // The expected rows are hundredths with the common factor divided out: 71, 71, 0 becomes 1, 1,
    // 0, while 50, 50, 71 has no common factor.
    const DirectionTriples expected = {{{1, 1, 0}, {50, 50, 71}, {-1, 0, 0}}};
    EXPECT_EQ(triples, expected);
    // One unusable entry clears its whole row, even the valid 1 beside NaN; 1e300 would not fit an
    // integer.
    const DirectionTriples broken = MatrixToDirectionTriples({NAN, 1, 0, 1e300, 0, 0, 0, 0, 0});
    const DirectionTriples zeros = {};
    EXPECT_EQ(broken, zeros);
}
