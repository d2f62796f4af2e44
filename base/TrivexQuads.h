#pragma once
// Four independent computations on doubles and points run side by side, one
// in each lane of a 256-bit register, with the operations of TrivexLanes.h:
// code written over the lane types works over these too, to the bit. Only
// processors with AVX have these registers: every function here is compiled
// for them, and only code chosen at run time for such a processor
// (__builtin_cpu_supports("avx")) may call it.
#include "base/TrivexLanes.h"

#include <immintrin.h>

// A region of code compiled for AVX. g++ takes its target pragma; clang
// ignores that and takes its own attribute pragma instead, which gives every
// function declared in the region (members and lambdas too) the same target.
#if defined(__clang__)
#define ZORVA3D_AVX_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx\"))), apply_to = function)")
#define ZORVA3D_AVX_END _Pragma("clang attribute pop")
#else
#define ZORVA3D_AVX_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx\")")
#define ZORVA3D_AVX_END _Pragma("GCC pop_options")
#endif

namespace ZTools {

ZORVA3D_AVX_BEGIN

/// Four doubles, one per computation; lane k the k-th.
struct DoubleQuad {
    __m256d value;

    DoubleQuad() = default;
    explicit DoubleQuad(__m256d all) : value(all) {}
    DoubleQuad(double a, double b, double c, double d) : value(_mm256_set_pd(d, c, b, a)) {}
    /// The four doubles from p[0] .. p[3].
    static DoubleQuad Load(const double* p) { return DoubleQuad(_mm256_loadu_pd(p)); }
    /// The same double in every lane.
    static DoubleQuad Broadcast(const double& x) { return DoubleQuad(_mm256_broadcast_sd(&x)); }
    static DoubleQuad Zero() { return DoubleQuad(_mm256_setzero_pd()); }
};

/// Per lane, whether a comparison held.
struct QuadMask {
    __m256d bits;
    /// Bit k for lane k.
    int Lanes() const { return _mm256_movemask_pd(bits); }
};

inline DoubleQuad AllFour(double a) { return DoubleQuad(_mm256_set1_pd(a)); }
inline DoubleQuad operator+(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_add_pd(a.value, b.value)); }
inline DoubleQuad operator-(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_sub_pd(a.value, b.value)); }
inline DoubleQuad operator*(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_mul_pd(a.value, b.value)); }
inline DoubleQuad operator/(const DoubleQuad& a, const DoubleQuad& b) { return DoubleQuad(_mm256_div_pd(a.value, b.value)); }
inline DoubleQuad operator-(const DoubleQuad& a) { return DoubleQuad(_mm256_xor_pd(a.value, _mm256_set1_pd(-0.0))); }
inline DoubleQuad operator+(double a, const DoubleQuad& b) { return AllFour(a) + b; }
inline DoubleQuad operator-(const DoubleQuad& a, double b) { return a - AllFour(b); }
inline DoubleQuad operator*(double a, const DoubleQuad& b) { return AllFour(a) * b; }
inline DoubleQuad operator*(const DoubleQuad& a, double b) { return a * AllFour(b); }
inline DoubleQuad operator/(const DoubleQuad& a, double b) { return a / AllFour(b); }
inline DoubleQuad Sqrt(const DoubleQuad& a) { return DoubleQuad(_mm256_sqrt_pd(a.value)); }

inline QuadMask operator>(const DoubleQuad& a, double b) { return {_mm256_cmp_pd(a.value, _mm256_set1_pd(b), _CMP_GT_OQ)}; }
inline QuadMask operator==(const DoubleQuad& a, double b) { return {_mm256_cmp_pd(a.value, _mm256_set1_pd(b), _CMP_EQ_OQ)}; }
inline QuadMask operator>=(const DoubleQuad& a, double b) { return {_mm256_cmp_pd(a.value, _mm256_set1_pd(b), _CMP_GE_OQ)}; }
inline QuadMask operator<=(const DoubleQuad& a, double b) { return {_mm256_cmp_pd(a.value, _mm256_set1_pd(b), _CMP_LE_OQ)}; }
inline QuadMask operator>=(const DoubleQuad& a, const DoubleQuad& b) { return {_mm256_cmp_pd(a.value, b.value, _CMP_GE_OQ)}; }
inline QuadMask operator<=(const DoubleQuad& a, const DoubleQuad& b) { return {_mm256_cmp_pd(a.value, b.value, _CMP_LE_OQ)}; }
inline QuadMask operator&(const QuadMask& a, const QuadMask& b) { return {_mm256_and_pd(a.bits, b.bits)}; }
inline QuadMask operator|(const QuadMask& a, const QuadMask& b) { return {_mm256_or_pd(a.bits, b.bits)}; }
/// A mask set in all four lanes.
inline QuadMask AllLanes() { return {_mm256_castsi256_pd(_mm256_set1_epi64x(-1))}; }
/// Per lane, where `a` holds and `b` does not.
inline QuadMask Without(const QuadMask& a, const QuadMask& b) { return {_mm256_andnot_pd(b.bits, a.bits)}; }
/// Per lane, whether the value is neither infinite nor NaN.
inline QuadMask IsFinite(const DoubleQuad& a)
{
    const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.value);
    return {_mm256_cmp_pd(magnitude, _mm256_set1_pd(HUGE_VAL), _CMP_LT_OQ)};
}
/// Per lane, `yes` where the mask is set, else `no`.
inline DoubleQuad Select(const QuadMask& mask, const DoubleQuad& yes, const DoubleQuad& no)
{
    return DoubleQuad(_mm256_blendv_pd(no.value, yes.value, mask.bits));
}
/// Bit k where the k-th lane of one of the three is -0.
inline int NegativeZeroLanes(const DoubleQuad& a, const DoubleQuad& b, const DoubleQuad& c)
{
    const __m256d zero = _mm256_setzero_pd();
    const auto signOfZero = [&](const DoubleQuad& x) {
        return _mm256_and_pd(_mm256_cmp_pd(x.value, zero, _CMP_EQ_OQ), x.value);
    };
    return _mm256_movemask_pd(_mm256_or_pd(_mm256_or_pd(signOfZero(a), signOfZero(b)), signOfZero(c)));
}

/// Four points or directions, coordinate by coordinate in lanes.
struct TrivexQuad {
    using Lane = DoubleQuad;
    DoubleQuad x, y, z;

    TrivexQuad() = default;
    TrivexQuad(const DoubleQuad& xs, const DoubleQuad& ys, const DoubleQuad& zs) : x(xs), y(ys), z(zs) {}
    TrivexQuad(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d)
        : x(a.x, b.x, c.x, d.x), y(a.y, b.y, c.y, d.y), z(a.z, b.z, c.z, d.z)
    {
    }
    /// The four points, lane k to points[k].
    void Split(Trivex (&points)[4]) const
    {
        alignas(32) double xs[4], ys[4], zs[4];
        _mm256_store_pd(xs, x.value);
        _mm256_store_pd(ys, y.value);
        _mm256_store_pd(zs, z.value);
        for (int k = 0; k < 4; ++k)
            points[k] = {xs[k], ys[k], zs[k]};
    }
    /// Lane k as the (x, y, z, z) of the k-th point.
    void Transpose(DoubleQuad (&points)[4]) const;
};

/// The four rows turned into columns: lane j of columns[k] is lane k of rows[j].
inline void TransposeRows(const __m256d (&rows)[4], __m256d (&columns)[4])
{
    const __m256d low01 = _mm256_unpacklo_pd(rows[0], rows[1]);
    const __m256d high01 = _mm256_unpackhi_pd(rows[0], rows[1]);
    const __m256d low23 = _mm256_unpacklo_pd(rows[2], rows[3]);
    const __m256d high23 = _mm256_unpackhi_pd(rows[2], rows[3]);
    columns[0] = _mm256_permute2f128_pd(low01, low23, 0x20);
    columns[1] = _mm256_permute2f128_pd(high01, high23, 0x20);
    columns[2] = _mm256_permute2f128_pd(low01, low23, 0x31);
    columns[3] = _mm256_permute2f128_pd(high01, high23, 0x31);
}

inline void TrivexQuad::Transpose(DoubleQuad (&points)[4]) const
{
    __m256d columns[4];
    TransposeRows({x.value, y.value, z.value, z.value}, columns);
    for (int k = 0; k < 4; ++k)
        points[k] = DoubleQuad(columns[k]);
}

/// points[k] to (x, y, z) of out[k]: the fourth lane of each is left out.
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

inline TrivexQuad operator/(const TrivexQuad& a, double s) { return a / AllFour(s); }

ZORVA3D_AVX_END

/// As Choose over lanes: both values made, one picked per lane. Left out of
/// the AVX functions above so that it can be made inline into the templates
/// over lane types, which are inlined in turn into code for AVX.
template <class Yes, class No>
[[gnu::always_inline]] inline DoubleQuad Choose(const QuadMask& mask, Yes&& yes, No&& no)
{
    return Select(mask, yes(), no());
}

} // namespace ZTools
