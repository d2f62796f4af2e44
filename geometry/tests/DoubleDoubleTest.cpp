/*
 * Checks arithmetic on numbers held as an unevaluated sum hi + lo, and the vectors built from
 * them. Most inputs are chosen so that a plain double would round away the part that matters,
 * which makes the tests fail if an operation drops lo.
 */
#include "geometry/DoubleDouble.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

TEST(DoubleDouble, SmallTermKeptInLowPart)
{
    // 2^-60 is below half the spacing of doubles at 1 (2^-53), so a plain sum would be exactly 1.
    const double tiny = std::ldexp(1.0, -60);
    const DoubleDouble sum = 1.0 + DoubleDouble(tiny);
    EXPECT_EQ(sum.hi, 1.0);
    EXPECT_EQ(sum.lo, tiny);
    EXPECT_EQ(sum.ToDouble(), 1.0);
    // Taking 1 away again leaves exactly the small term.
    EXPECT_EQ((sum - 1.0).ToDouble(), tiny);
}

TEST(DoubleDouble, ExactProductsAndRoots)
{
    // 134217729 is 2^27 + 1, so its square is 2^54 + 2^28 + 1. Doubles are 4 apart there, so the
    // final 1 fits only in lo.
    const DoubleDouble p = DoubleDouble(134217729.0) * DoubleDouble(134217729.0);
    EXPECT_EQ(p.hi, std::ldexp(1.0, 54) + std::ldexp(1.0, 28));
    EXPECT_EQ(p.lo, 1.0);
    const DoubleDouble q = 134217729.0 * DoubleDouble(134217729.0);
    EXPECT_EQ(q.hi, p.hi);
    EXPECT_EQ(q.lo, p.lo);

    const DoubleDouble two = Sqrt(DoubleDouble(4.0));
    EXPECT_EQ(two.hi, 2.0);
    EXPECT_EQ(two.lo, 0.0);
    // NaN compares unequal to everything, so this also rules out a 0 / 0 inside the root.
    EXPECT_EQ(Sqrt(DoubleDouble(0.0, 0.0)).hi, 0.0);

    // √2 squared comes back to 2 within double-double precision.
    const DoubleDouble root = Sqrt(DoubleDouble(2.0));
    const DoubleDouble back = root * root - 2.0;
    EXPECT_LT(std::fabs(back.ToDouble()), 1e-30);
}

TEST(DoubleDouble, QuotientsCarryTheLowPart)
{
    const DoubleDouble third = DoubleDouble(1.0) / 3.0;
    const DoubleDouble one = third * 3.0;
    // The double nearest 1/3, times 3, misses 1 by 2^-54, about 5.6e-17; only a quotient with a
    // correct lo meets this bound.
    EXPECT_LT(std::fabs((one - 1.0).ToDouble()), 1e-31);
    const DoubleDouble a = 10.0 / DoubleDouble(4.0);
    EXPECT_EQ(a.hi, 2.5);
    DoubleDouble b(7.0);
    b /= DoubleDouble(2.0);
    EXPECT_EQ(b.hi, 3.5);
    b *= 2.0;
    b -= 7.0;
    EXPECT_EQ(b.hi, 0.0);
}

TEST(DoubleDouble, MagnitudeTestDecidesOnTheLowPart)
{
    // 2^-52 plus or minus 2^-106 rounds to 2^-52 as a double, so hi alone cannot decide. For a
    // negative hi, a positive lo brings the value nearer to zero.
    const double bound = std::ldexp(1.0, -52);
    const double low = std::ldexp(1.0, -106);
    EXPECT_TRUE(DoubleDouble(bound, -low).MagnitudeAtMost(bound));
    EXPECT_FALSE(DoubleDouble(bound, low).MagnitudeAtMost(bound));
    EXPECT_TRUE(DoubleDouble(-bound, low).MagnitudeAtMost(bound));
    EXPECT_FALSE(DoubleDouble(-bound, -low).MagnitudeAtMost(bound));
    EXPECT_TRUE(DoubleDouble(bound).MagnitudeAtMost(bound));
    EXPECT_TRUE(DoubleDouble(0.5 * bound).MagnitudeAtMost(bound));
}

TEST(DoubleDouble, VectorDifferenceAndCross)
{
    const DDTrivex a(Trivex(1, 0, 0)), b(Trivex(0, 1, 0));
    EXPECT_EQ(Cross(a, b).ToTrivex(), Trivex(0, 0, 1));
    EXPECT_EQ((a - b).ToTrivex(), Trivex(1, -1, 0));
    const DDTrivex zero;
    EXPECT_EQ(zero.x.hi, 0.0);
    EXPECT_EQ(zero.z.lo, 0.0);
}
