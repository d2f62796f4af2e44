/*
 * Checks the small vector and tensor types by hand-worked values: zero defaults, operators,
 * products and the storage order of the symmetric tensor. Normalizing gets the closest look, since
 * Normalized and NormalizeBoth must agree with each other and with a plain scalar computation bit
 * for bit, special values included.
 */
#include "base/ColTensor.h"
#include "base/FullTensor.h"
#include "base/Trivex.h"
#include "base/TrivexLanes.h"
#include "base/Vec2D.h"
#include "base/Vec4D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace ZTools;

TEST(Vectors, DefaultsAreZero)
{
    EXPECT_EQ(Trivex(), Trivex(0, 0, 0));
    EXPECT_EQ(Vec2D(), Vec2D(0, 0));
    const Vec4D four;
    const ColTensor tensor;
    const FullTensor full;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(four[i], 0.0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tensor[i], 0.0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(full[i], 0.0);
}

TEST(Vectors, TrivexArithmetic)
{
    const Trivex a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Trivex(5, 7, 9));
    EXPECT_EQ(b - a, Trivex(3, 3, 3));
    EXPECT_EQ(-a, Trivex(-1, -2, -3));
    EXPECT_EQ(a * 2.0, Trivex(2, 4, 6));
    EXPECT_EQ(2.0 * a, Trivex(2, 4, 6));
    EXPECT_EQ(b / 2.0, Trivex(2, 2.5, 3));
    EXPECT_EQ(Dot(a, b), 32.0);
    EXPECT_EQ(Cross(Trivex(1, 0, 0), Trivex(0, 1, 0)), Trivex(0, 0, 1));
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(Cross(a, b), Trivex(-3, 6, -3));
    EXPECT_DOUBLE_EQ(Distance(Trivex(1, 1, 1), Trivex(4, 5, 1)), 5.0);
    Trivex c = a;
    c[2] = 7;
    EXPECT_EQ(c, Trivex(1, 2, 7));
    EXPECT_EQ(c[0] + c[1], 3.0);
}

TEST(Vectors, NormalizedKeepsZeroAndPropagatesNaN)
{
    // Dividing by the length 5 gives the same doubles as the literals; multiplying by a reciprocal
    // would not, as 3 * 0.2 is 0.6000000000000001.
    EXPECT_EQ(Trivex(3, 4, 0).Normalized(), Trivex(0.6, 0.8, 0));
    EXPECT_EQ(Trivex(0, 0, 0).Normalized(), Trivex(0, 0, 0));
    EXPECT_EQ(Trivex(0, 0, -2).Normalized(), Trivex(0, 0, -1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(Trivex(nan, 0, 0).Normalized().x));
}

// Normalized and NormalizeBoth divide in paired lanes: every component must
// be the scalar quotient by the scalar length to the bit, the sign of zero and
// NaN included, and NormalizeBoth must give each vector what Normalized gives.
TEST(Vectors, NormalizingKeepsTheScalarBits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Squares leave the range of double in several cases: those of 1e300 overflow, so the length
    // is infinite and the quotients are 0, while those of tiny and 1e-300 underflow, so the length
    // is 0 and the result is the zero vector. An infinite component gives inf / inf, a NaN.
    const Trivex cases[] = {
        {3, 4, 0},       {-0.1, 0.7, 1e-3}, {0, 0, 0},        {-0.0, 0.0, -0.0}, {-0.0, 2, 0},
        {tiny, -tiny, 0}, {1e300, 1e300, 1}, {1e-300, 3e-310, 0}, {nan, 1, 0},    {inf, 1, 0},
        {1, 1, 1},       {-5, 1e-17, -0.0},
    };
    // Bytes are compared because == takes -0.0 for 0.0 and finds a NaN unequal to itself.
    const auto expectBits = [](const Trivex& got, const Trivex& want) {
        EXPECT_EQ(std::memcmp(&got, &want, sizeof(Trivex)), 0)
            << got.x << " " << got.y << " " << got.z << " against " << want.x << " " << want.y << " " << want.z;
    };
    for (const Trivex& a : cases) {
        const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        // A zero length gives +0.0 in each component, so {-0.0, 0.0, -0.0} loses its signs here,
        // while {-0.0, 2, 0} keeps its leading -0.0 through the division.
        const Trivex scalar = length == 0.0 ? Trivex() : Trivex(a.x / length, a.y / length, a.z / length);
        expectBits(a.Normalized(), scalar);
        // Pairing each case with each other and with itself shows that a zero, NaN or infinite
        // vector in one argument leaves the other's result untouched.
        for (const Trivex& b : cases) {
            Trivex unitA, unitB;
            NormalizeBoth(a, b, unitA, unitB);
            expectBits(unitA, a.Normalized());
            expectBits(unitB, b.Normalized());
        }
    }
}

TEST(Vectors, ColTensorIsSymmetricMatrixXxYyZzXyYzXz)
{
    const ColTensor t(1, 2, 3, 4, 5, 6);
    // Rows (1, 4, 6), (4, 2, 5), (6, 5, 3).
    EXPECT_EQ(t * Trivex(1, 0, 0), Trivex(1, 4, 6));
    EXPECT_EQ(t * Trivex(0, 1, 0), Trivex(4, 2, 5));
    EXPECT_EQ(t * Trivex(0, 0, 1), Trivex(6, 5, 3));
    EXPECT_EQ(t.Yz(), 5.0);
    EXPECT_EQ(t.Xz(), 6.0);
}

TEST(Vectors, Vec2DArithmetic)
{
    const Vec2D a(3, 4), b(1, -1);
    EXPECT_EQ(a + b, Vec2D(4, 3));
    EXPECT_EQ(a - b, Vec2D(2, 5));
    EXPECT_EQ(a * 2.0, Vec2D(6, 8));
    EXPECT_EQ(a.Dot(b), -1.0);
    EXPECT_EQ(a.Length(), 5.0);
    // The 2D cross product is a scalar: 3*(-1) - 4*1 = -7, negative because b lies clockwise from
    // a.
    EXPECT_EQ(a.Cross(b), -7.0);
}
