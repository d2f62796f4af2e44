#pragma once

#include <cstdint>
#include <limits>

namespace ZTools {

/// The whole number of a non-negative count of cycles or passes held in a
/// double: 0 for anything not above zero (NaN included), the largest int64
/// where the count does not fit.
inline std::int64_t WholeCount(double value)
{
    if (!(value > 0.0))
        return 0;
    return value >= 9.2e18 ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(value);
}

} // namespace ZTools
