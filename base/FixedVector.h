#pragma once
#include "base/Assert.h"

namespace ZTools {

/// N doubles addressed by index, default all zeros: the storage shared by the
/// small tensor and four-component value types.
template <int N>
struct FixedVector {
    double v[N] = {};

    double& operator[](int index)
    {
        ZASSERT(index >= 0 && index < N);
        return v[index];
    }
    double operator[](int index) const
    {
        ZASSERT(index >= 0 && index < N);
        return v[index];
    }
    /// Number of components.
    static constexpr int Count() { return N; }

    friend bool operator==(const FixedVector& a, const FixedVector& b)
    {
        for (int i = 0; i < N; ++i)
            if (a.v[i] != b.v[i])
                return false;
        return true;
    }
};

} // namespace ZTools
