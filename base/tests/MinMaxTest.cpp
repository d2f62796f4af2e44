/*
 * Holds MinOf and MaxOf to the results of std::fmin and std::fmax, bit for bit except where the
 * result is a NaN. Each pair from a list of special values is tried in both orders, and a separate
 * test fixes which of two zeros is returned.
 */
#include "base/MinMax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace ZTools;

namespace {

// Comparing bits tells 0.0 from -0.0, which compare equal as doubles. memcpy reads them without
// breaking the aliasing rules.
std::uint64_t BitsOf(double x)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Through pointers the compiler cannot see through, so that the library's
// functions run rather than the compiler's folding of them.
double (*volatile libraryMin)(double, double) = static_cast<double (*)(double, double)>(std::fmin);
double (*volatile libraryMax)(double, double) = static_cast<double (*)(double, double)>(std::fmax);

} // namespace

TEST(MinMax, SameBitsAsTheLibrary)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Twelve values, so 144 pairs: both zeros, two neighbouring doubles, the smallest subnormals,
    // infinities and NaNs of both signs.
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, std::nextafter(0.5, 1.0), tiny, -tiny, inf, -inf, nan, -nan};
    for (double a : values)
        for (double b : values) {
            SCOPED_TRACE(testing::Message() << "a=" << a << " b=" << b << " (signs " << std::signbit(a)
                                            << std::signbit(b) << ")");
            const double lowest = libraryMin(a, b);
            const double highest = libraryMax(a, b);
            // The library gives a NaN only if both arguments are NaN; with one, it returns the
            // other argument. The bits of a NaN are not compared.
            if (std::isnan(lowest))
                EXPECT_TRUE(std::isnan(MinOf(a, b)));
            else
                EXPECT_EQ(BitsOf(MinOf(a, b)), BitsOf(lowest));
            if (std::isnan(highest))
                EXPECT_TRUE(std::isnan(MaxOf(a, b)));
            else
                EXPECT_EQ(BitsOf(MaxOf(a, b)), BitsOf(highest));
        }
}

TEST(MinMax, TwoZerosGiveTheSecond)
{
    // The case a plain comparison gets wrong one way or the other.
    EXPECT_TRUE(std::signbit(MinOf(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MinOf(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(MaxOf(0.0, -0.0)));
    EXPECT_FALSE(std::signbit(MaxOf(-0.0, 0.0)));
}
