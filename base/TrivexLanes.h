#pragma once
// Two independent computations on doubles and points run side by side, one
// in each lane of an SSE2 register: every operation rounds each lane as the
// same scalar operation rounds it (the build never contracts to FMA), so code
// written once over double and Trivex, and once over these, keeps every bit.
#include "base/Trivex.h"

namespace ZTools {

#if defined(__SSE2__)
/// Two doubles, the first and the second computation's.
struct DoubleLanes {
    __m128d value;

    DoubleLanes() = default;
    explicit DoubleLanes(__m128d both) : value(both) {}
    DoubleLanes(double first, double second) : value(_mm_set_pd(second, first)) {}
    double First() const { return _mm_cvtsd_f64(value); }
    double Second() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(value, value)); }
    /// The first lane to `first`, the second to `second`.
    void Store(double& first, double& second) const
    {
        _mm_storel_pd(&first, value);
        _mm_storeh_pd(&second, value);
    }
};

/// Per lane, whether a comparison held.
struct LaneMask {
    __m128d bits;
    /// Bit 0 for the first lane, bit 1 for the second.
    int Lanes() const { return _mm_movemask_pd(bits); }
};

inline DoubleLanes operator+(const DoubleLanes& a, const DoubleLanes& b) { return DoubleLanes(_mm_add_pd(a.value, b.value)); }
inline DoubleLanes operator-(const DoubleLanes& a, const DoubleLanes& b) { return DoubleLanes(_mm_sub_pd(a.value, b.value)); }
inline DoubleLanes operator*(const DoubleLanes& a, const DoubleLanes& b) { return DoubleLanes(_mm_mul_pd(a.value, b.value)); }
inline DoubleLanes operator/(const DoubleLanes& a, const DoubleLanes& b) { return DoubleLanes(_mm_div_pd(a.value, b.value)); }
inline DoubleLanes operator-(const DoubleLanes& a) { return DoubleLanes(_mm_xor_pd(a.value, _mm_set1_pd(-0.0))); }
inline DoubleLanes Sqrt(const DoubleLanes& a) { return DoubleLanes(_mm_sqrt_pd(a.value)); }
inline LaneMask operator>(const DoubleLanes& a, double b) { return {_mm_cmpgt_pd(a.value, _mm_set1_pd(b))}; }
inline LaneMask operator==(const DoubleLanes& a, double b) { return {_mm_cmpeq_pd(a.value, _mm_set1_pd(b))}; }
inline LaneMask operator>=(const DoubleLanes& a, const DoubleLanes& b) { return {_mm_cmpge_pd(a.value, b.value)}; }
inline LaneMask operator<=(const DoubleLanes& a, const DoubleLanes& b) { return {_mm_cmple_pd(a.value, b.value)}; }
inline LaneMask operator&(const LaneMask& a, const LaneMask& b) { return {_mm_and_pd(a.bits, b.bits)}; }
inline LaneMask operator|(const LaneMask& a, const LaneMask& b) { return {_mm_or_pd(a.bits, b.bits)}; }
/// Per lane, where `a` holds and `b` does not.
inline LaneMask Without(const LaneMask& a, const LaneMask& b) { return {_mm_andnot_pd(b.bits, a.bits)}; }
/// Per lane, whether the value is neither infinite nor NaN.
inline LaneMask IsFinite(const DoubleLanes& a)
{
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), a.value);
    return {_mm_cmplt_pd(magnitude, _mm_set1_pd(HUGE_VAL))};
}
/// Per lane, `yes` where the mask is set, else `no`.
inline DoubleLanes Select(const LaneMask& mask, const DoubleLanes& yes, const DoubleLanes& no)
{
    return DoubleLanes(_mm_or_pd(_mm_and_pd(mask.bits, yes.value), _mm_andnot_pd(mask.bits, no.value)));
}
/// Bit 0 where the first of the three is -0 in its lane, bit 1 the second:
/// a -0 compares equal to 0 and keeps its sign bit.
inline int NegativeZeroLanes(const DoubleLanes& a, const DoubleLanes& b, const DoubleLanes& c)
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d signs = _mm_or_pd(_mm_or_pd(_mm_and_pd(_mm_cmpeq_pd(a.value, zero), a.value),
                                              _mm_and_pd(_mm_cmpeq_pd(b.value, zero), b.value)),
                                    _mm_and_pd(_mm_cmpeq_pd(c.value, zero), c.value));
    return _mm_movemask_pd(signs);
}
#else
struct DoubleLanes {
    double first, second;

    DoubleLanes() = default;
    DoubleLanes(double a, double b) : first(a), second(b) {}
    double First() const { return first; }
    double Second() const { return second; }
    void Store(double& a, double& b) const
    {
        a = first;
        b = second;
    }
};

struct LaneMask {
    bool first, second;
    int Lanes() const { return (first ? 1 : 0) | (second ? 2 : 0); }
};

inline DoubleLanes operator+(const DoubleLanes& a, const DoubleLanes& b) { return {a.first + b.first, a.second + b.second}; }
inline DoubleLanes operator-(const DoubleLanes& a, const DoubleLanes& b) { return {a.first - b.first, a.second - b.second}; }
inline DoubleLanes operator*(const DoubleLanes& a, const DoubleLanes& b) { return {a.first * b.first, a.second * b.second}; }
inline DoubleLanes operator/(const DoubleLanes& a, const DoubleLanes& b) { return {a.first / b.first, a.second / b.second}; }
inline DoubleLanes operator-(const DoubleLanes& a) { return {-a.first, -a.second}; }
inline DoubleLanes Sqrt(const DoubleLanes& a) { return {std::sqrt(a.first), std::sqrt(a.second)}; }
inline LaneMask operator>(const DoubleLanes& a, double b) { return {a.first > b, a.second > b}; }
inline LaneMask operator==(const DoubleLanes& a, double b) { return {a.first == b, a.second == b}; }
inline LaneMask operator>=(const DoubleLanes& a, const DoubleLanes& b) { return {a.first >= b.first, a.second >= b.second}; }
inline LaneMask operator<=(const DoubleLanes& a, const DoubleLanes& b) { return {a.first <= b.first, a.second <= b.second}; }
inline LaneMask operator&(const LaneMask& a, const LaneMask& b) { return {a.first && b.first, a.second && b.second}; }
inline LaneMask operator|(const LaneMask& a, const LaneMask& b) { return {a.first || b.first, a.second || b.second}; }
inline LaneMask Without(const LaneMask& a, const LaneMask& b) { return {a.first && !b.first, a.second && !b.second}; }
inline LaneMask IsFinite(const DoubleLanes& a) { return {std::isfinite(a.first), std::isfinite(a.second)}; }
inline DoubleLanes Select(const LaneMask& mask, const DoubleLanes& yes, const DoubleLanes& no)
{
    return {mask.first ? yes.first : no.first, mask.second ? yes.second : no.second};
}
inline int NegativeZeroLanes(const DoubleLanes& a, const DoubleLanes& b, const DoubleLanes& c)
{
    const auto negativeZero = [](double x) { return x == 0.0 && std::signbit(x); };
    return (negativeZero(a.first) || negativeZero(b.first) || negativeZero(c.first) ? 1 : 0) |
           (negativeZero(a.second) || negativeZero(b.second) || negativeZero(c.second) ? 2 : 0);
}
#endif

inline DoubleLanes Both(double a) { return {a, a}; }
/// A mask set in both lanes.
inline LaneMask BothLanes() { return Both(0.0) == 0.0; }
inline DoubleLanes operator+(double a, const DoubleLanes& b) { return Both(a) + b; }
inline DoubleLanes operator-(const DoubleLanes& a, double b) { return a - Both(b); }
inline DoubleLanes operator*(double a, const DoubleLanes& b) { return Both(a) * b; }
inline DoubleLanes operator*(const DoubleLanes& a, double b) { return a * Both(b); }
inline DoubleLanes operator/(const DoubleLanes& a, double b) { return a / Both(b); }
inline LaneMask operator>=(const DoubleLanes& a, double b) { return a >= Both(b); }
inline LaneMask operator<=(const DoubleLanes& a, double b) { return a <= Both(b); }

/// The value of `yes` where the condition holds, else that of `no`: a
/// double makes only the one it takes, lanes make both and pick per lane.
template <class Yes, class No>
[[gnu::always_inline]] inline double Choose(bool condition, Yes&& yes, No&& no)
{
    return condition ? yes() : no();
}
template <class Yes, class No>
[[gnu::always_inline]] inline DoubleLanes Choose(const LaneMask& mask, Yes&& yes, No&& no)
{
    return Select(mask, yes(), no());
}
inline double Sqrt(double a) { return std::sqrt(a); }

/// Two points or directions, coordinate by coordinate in lanes.
struct TrivexLanes {
    using Lane = DoubleLanes;
    DoubleLanes x, y, z;

    TrivexLanes() = default;
    TrivexLanes(const DoubleLanes& xs, const DoubleLanes& ys, const DoubleLanes& zs) : x(xs), y(ys), z(zs) {}
    TrivexLanes(const Trivex& first, const Trivex& second)
        : x(first.x, second.x), y(first.y, second.y), z(first.z, second.z)
    {
    }
    Trivex First() const { return {x.First(), y.First(), z.First()}; }
    Trivex Second() const { return {x.Second(), y.Second(), z.Second()}; }
};

/// Points in lanes: TrivexLanes, or TrivexQuad (TrivexQuads.h) for four. The
/// operations below serve both; they are made inline always, so that over
/// four lanes they become part of the AVX code that calls them.
template <class V>
concept PointLanes = requires(const V& p) {
    typename V::Lane;
    p.x;
};

/// Bit k where the k-th point has a -0 coordinate.
template <PointLanes V>
[[gnu::always_inline]] inline int NegativeZeroLanes(const V& p)
{
    return NegativeZeroLanes(p.x, p.y, p.z);
}

template <PointLanes V>
[[gnu::always_inline]] inline V operator+(const V& a, const V& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <PointLanes V>
[[gnu::always_inline]] inline V operator-(const V& a, const V& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
template <PointLanes V>
[[gnu::always_inline]] inline V operator-(const V& a)
{
    return {-a.x, -a.y, -a.z};
}
template <PointLanes V>
[[gnu::always_inline]] inline V operator*(const V& a, const typename V::Lane& s)
{
    return {a.x * s, a.y * s, a.z * s};
}
template <PointLanes V>
[[gnu::always_inline]] inline V operator/(const V& a, const typename V::Lane& s)
{
    return {a.x / s, a.y / s, a.z / s};
}
inline TrivexLanes operator/(const TrivexLanes& a, double s) { return a / Both(s); }
/// As Trivex::Dot, lane by lane.
template <PointLanes V>
[[gnu::always_inline]] inline typename V::Lane Dot(const V& a, const V& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
/// As Trivex::Cross, lane by lane.
template <PointLanes V>
[[gnu::always_inline]] inline V Cross(const V& a, const V& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
/// As Trivex::Normalized, lane by lane: a zero length gives the zero vector.
template <PointLanes V>
[[gnu::always_inline]] inline V Normalized(const V& a)
{
    const typename V::Lane length = Sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const auto zero = length == 0.0;
    const V unit = a / length;
    const typename V::Lane none{};  // +0 in every lane
    return {Select(zero, none, unit.x), Select(zero, none, unit.y), Select(zero, none, unit.z)};
}

/// a.Normalized() and b.Normalized() to the bit, the two square roots and the
/// divisions taken side by side where the processor has paired lanes: code
/// normalising several independent vectors waited on each one in turn.
inline void NormalizeBoth(const Trivex& a, const Trivex& b, Trivex& unitA, Trivex& unitB)
{
    const TrivexLanes units = Normalized(TrivexLanes(a, b));
    unitA = units.First();
    unitB = units.Second();
}

} // namespace ZTools
