#pragma once
#include "base/Pair.h"
#include "base/Trivex.h"

#include <cstdint>

namespace Msh3D {

/// The hash of a vertex-pair key (a, b): the int a × 65536 + b, in 32-bit
/// wrap-around arithmetic. Table orders of the mesher follow it.
inline std::int32_t PairKeyHash(int a, int b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * 65536u + static_cast<std::uint32_t>(b));
}

/// Corner k mod 3 of a triangle of three vertex indices.
inline int TriangleCorner(const ZTools::UTriple<int>& triangle, int corner)
{
    switch (corner % 3) {
    case 0: return triangle.first;
    case 1: return triangle.second;
    default: return triangle.third;
    }
}

/// The folded corner of a curved triangle from its three corner normals: -1
/// when all three agree pairwise (positive dot products), else the corner whose
/// normal disagrees with both others (1, then 2, then 0 on ties).
inline int FoldedCorner(const ZTools::Trivex (&normals)[3])
{
    const double d01 = normals[0].Dot(normals[1]);
    const double d12 = normals[1].Dot(normals[2]);
    const double d02 = normals[0].Dot(normals[2]);
    if (d01 > 0.0 && d12 > 0.0 && d02 > 0.0)
        return -1;
    if (d12 * d01 >= 0.0)
        return 1;
    return d02 * d12 >= 0.0 ? 2 : 0;
}

} // namespace Msh3D
