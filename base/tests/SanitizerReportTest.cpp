#include <gtest/gtest.h>

#include <climits>

// Run only by the CTest entry base.SanitizerReportFailsTheTest, which expects
// the process to fail: a sanitizer report must end a test run with a non-zero
// status instead of printing and carrying on.
TEST(SanitizerReport, DISABLED_SignedOverflowEndsTheRun)
{
    volatile int largest = INT_MAX;
    volatile int one = 1;
    const int overflowed = largest + one;
    EXPECT_NE(overflowed, 0);
}
