#pragma once
#include <cmath>

namespace ZTools {

// std::fmin and std::fmax without the call: the compiler does not inline them
// without -ffinite-math-only, and box and clamp loops call them by the
// million. The results are the C library's to the bit: when both are numbers
// the first if it is smaller (larger), else the second, so that of two zeros
// the second comes back; when one is NaN the other; when both are, a NaN.

/// std::fmin(a, b), inline.
inline double MinOf(double a, double b)
{
    // The comparison in this form becomes one minimum instruction of the
    // same rule, with no branch on which is smaller.
    return std::isnan(b) ? a : (a < b ? a : b);
}

/// std::fmax(a, b), inline.
inline double MaxOf(double a, double b)
{
    return std::isnan(b) ? a : (a > b ? a : b);
}

} // namespace ZTools
