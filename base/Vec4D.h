#pragma once
#include "base/FixedVector.h"

namespace ZTools {

/// One value per crystal slip plane, in the plane order 111, 1-1-1, -11-1, -1-11
/// (normals (1,1,1), (1,-1,-1), (-1,1,-1), (-1,-1,1)). Default all zeros.
struct Vec4D : FixedVector<4> {
    Vec4D() = default;
    Vec4D(double a, double b, double c, double d) { v[0] = a; v[1] = b; v[2] = c; v[3] = d; }
};

} // namespace ZTools
