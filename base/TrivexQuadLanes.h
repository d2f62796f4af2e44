#pragma once
// Four independent computations on doubles and points side by side, one in
// each lane of a 256-bit register: as with the paired lanes (TrivexLanes.h),
// every lane is rounded as the same scalar operation rounds it (the build
// never contracts to FMA), so the same steps give the same bits. Compiled for
// processors with AVX alone: only code built for them may call these, and
// only once the processor is known to have it.
#include "base/Trivex.h"

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx")

namespace ZTools {

/// Four doubles, one per computation.
struct DoubleQuad {
    __m256d value;

    DoubleQuad() = default;
    explicit DoubleQuad(__m256d all) : value(all) {}
    /// The four doubles from p[0] .. p[3].
    static DoubleQuad Load(const double* p) { return DoubleQuad(_mm256_loadu_pd(p)); }
    /// The same double in every lane.
    static DoubleQuad Broadcast(const double& x) { return DoubleQuad(_mm256_broadcast_sd(&x)); }
    static DoubleQuad Zero() { return DoubleQuad(_mm256_setzero_pd()); }
};

inline DoubleQuad operator+(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_add_pd(a.value, b.value)); }
inline DoubleQuad operator-(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_sub_pd(a.value, b.value)); }
inline DoubleQuad operator*(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_mul_pd(a.value, b.value)); }
inline DoubleQuad operator/(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_div_pd(a.value, b.value)); }
inline DoubleQuad operator*(const DoubleQuad& a, double b) { return a * DoubleQuad(_mm256_set1_pd(b)); }
inline DoubleQuad operator/(const DoubleQuad& a, double b) { return a / DoubleQuad(_mm256_set1_pd(b)); }
inline DoubleQuad Sqrt(const DoubleQuad& a) { return DoubleQuad(_mm256_sqrt_pd(a.value)); }

/// Four points or directions, coordinate by coordinate in lanes.
struct TrivexQuad {
    DoubleQuad x, y, z;

    /// points[l] in lane l.
    static TrivexQuad Gather(const Trivex (&points)[4])
    {
        const auto lanes = [&](double Trivex::*coordinate) {
            return DoubleQuad(_mm256_set_pd(points[3].*coordinate, points[2].*coordinate, points[1].*coordinate,
                                            points[0].*coordinate));
        };
        return {lanes(&Trivex::x), lanes(&Trivex::y), lanes(&Trivex::z)};
    }
    /// Lane l as the (x, y, z, z) of points[l].
    void Transpose(DoubleQuad (&points)[4]) const
    {
        const __m256d xy02 = _mm256_unpacklo_pd(x.value, y.value);
        const __m256d xy13 = _mm256_unpackhi_pd(x.value, y.value);
        const __m256d zz02 = _mm256_unpacklo_pd(z.value, z.value);
        const __m256d zz13 = _mm256_unpackhi_pd(z.value, z.value);
        points[0] = DoubleQuad(_mm256_permute2f128_pd(xy02, zz02, 0x20));
        points[1] = DoubleQuad(_mm256_permute2f128_pd(xy13, zz13, 0x20));
        points[2] = DoubleQuad(_mm256_permute2f128_pd(xy02, zz02, 0x31));
        points[3] = DoubleQuad(_mm256_permute2f128_pd(xy13, zz13, 0x31));
    }
};

/// points[l] to (x, y, z) of out[l]: the fourth lane of each is left out.
inline void StoreTrivexes(const DoubleQuad (&points)[4], Trivex (&out)[4])
{
    static_assert(sizeof(Trivex) == 3 * sizeof(double), "Trivex holds its coordinates one after the other");
    // Each store but the last runs over into the next point, which the next
    // store then writes.
    double* at = &out[0].x;
    _mm256_storeu_pd(at, points[0].value);
    _mm256_storeu_pd(at + 3, points[1].value);
    _mm256_storeu_pd(at + 6, points[2].value);
    _mm_storeu_pd(at + 9, _mm256_castpd256_pd128(points[3].value));
    _mm_store_sd(at + 11, _mm256_extractf128_pd(points[3].value, 1));
}

/// As Trivex::Cross, lane by lane.
inline TrivexQuad Cross(const TrivexQuad& a, const TrivexQuad& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// As Trivex::Normalized, lane by lane: a zero length gives the zero vector.
inline TrivexQuad Normalized(const TrivexQuad& a)
{
    const DoubleQuad length = Sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const __m256d nonZero = _mm256_cmp_pd(length.value, _mm256_setzero_pd(), _CMP_NEQ_UQ);
    const auto unit = [&](const DoubleQuad& coordinate) {
        return DoubleQuad(_mm256_and_pd(nonZero, _mm256_div_pd(coordinate.value, length.value)));
    };
    return {unit(a.x), unit(a.y), unit(a.z)};
}

} // namespace ZTools

#pragma GCC pop_options
