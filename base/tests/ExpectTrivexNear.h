#pragma once
#include "base/Trivex.h"

#include <gtest/gtest.h>

namespace ZTools {

/// Expects every component of a within tol of b.
inline void ExpectTrivexNear(const Trivex& a, const Trivex& b, double tol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace ZTools
