/*
 * Compares two Trivex values coordinate by coordinate, within an absolute tolerance or for exact
 * equality; the checks are non-fatal, so one call can report several differing coordinates.
 */
#pragma once
#include "base/Trivex.h"

#include <gtest/gtest.h>

namespace ZTools {

inline void ExpectNear(const Trivex& actual, const Trivex& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectSame(const Trivex& actual, const Trivex& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

} // namespace ZTools
