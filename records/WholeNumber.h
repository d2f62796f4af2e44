#pragma once
#include <cmath>
#include <cstdint>

namespace ZTools {

/// A count held in a double (cycles) as a whole number for writing, truncated
/// toward zero and clamped to the 64-bit range (NaN gives 0). Written this way
/// a million stays "1000000" instead of "1e+06", which would read back as 1.
inline std::int64_t WholeNumber(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

} // namespace ZTools
