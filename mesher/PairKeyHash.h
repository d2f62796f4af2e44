#pragma once
#include <cstdint>

namespace Msh3D {

/// The hash of a vertex-pair key (a, b): the int a × 65536 + b, in 32-bit
/// wrap-around arithmetic. Table orders of the mesher follow it.
inline std::int32_t PairKeyHash(int a, int b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * 65536u + static_cast<std::uint32_t>(b));
}

} // namespace Msh3D
