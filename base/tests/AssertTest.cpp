#include "base/Assert.h"

#include <gtest/gtest.h>

TEST(Assert, BrokenInvariantAborts)
{
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
    EXPECT_DEATH(ZASSERT(1 + 1 == 3), "internal check failed");
#else
    GTEST_SKIP() << "checks are off in this build";
#endif
}
