#pragma once
#include "base/FixedVector.h"
#include "base/Trivex.h"

namespace ZTools {

/// Symmetric second-order tensor (stress, strain) in the order xx, yy, zz, xy, yz, xz:
/// the matrix with rows (xx, xy, xz), (xy, yy, yz), (xz, yz, zz). Readers whose source
/// lists shears as 12, 13, 23 swap the last two so index 4 is always yz and 5 always xz.
struct ColTensor : FixedVector<6> {
    ColTensor() = default;
    ColTensor(double xx, double yy, double zz, double xy, double yz, double xz)
    {
        v[0] = xx; v[1] = yy; v[2] = zz; v[3] = xy; v[4] = yz; v[5] = xz;
    }

    double Xx() const { return v[0]; }
    double Yy() const { return v[1]; }
    double Zz() const { return v[2]; }
    double Xy() const { return v[3]; }
    double Yz() const { return v[4]; }
    double Xz() const { return v[5]; }

    /// The product T·n: the traction on the plane of normal n.
    Trivex operator*(const Trivex& n) const
    {
        return {v[0] * n.x + v[3] * n.y + v[5] * n.z,
                v[3] * n.x + v[1] * n.y + v[4] * n.z,
                v[5] * n.x + v[4] * n.y + v[2] * n.z};
    }
};

} // namespace ZTools
