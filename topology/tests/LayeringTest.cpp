#include <gtest/gtest.h>

// Python belongs to the records library alone: a library above it neither
// sees Python's headers nor takes on its compile flags.
#if __has_include(<Python.h>)
constexpr bool kPythonHeadersVisible = true;
#else
constexpr bool kPythonHeadersVisible = false;
#endif

TEST(Layering, PythonStaysInsideRecords)
{
    EXPECT_FALSE(kPythonHeadersVisible);
}
