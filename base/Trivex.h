#pragma once
#include "base/Assert.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools {

/// A point or direction in space: plain value, default (0, 0, 0).
struct Trivex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Trivex() = default;
    constexpr Trivex(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

    /// Component by axis index 0, 1, 2 (x, y, z), for algorithms that cycle through the axes.
    double& operator[](int axis)
    {
        ZASSERT(axis >= 0 && axis < 3);
        return axis == 0 ? x : (axis == 1 ? y : z);
    }
    double operator[](int axis) const
    {
        ZASSERT(axis >= 0 && axis < 3);
        return axis == 0 ? x : (axis == 1 ? y : z);
    }

    Trivex& operator+=(const Trivex& b) { x += b.x; y += b.y; z += b.z; return *this; }
    Trivex& operator-=(const Trivex& b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Trivex& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    Trivex& operator/=(double s) { x /= s; y /= s; z /= s; return *this; }

    /// Dot product.
    double Dot(const Trivex& b) const { return x * b.x + y * b.y + z * b.z; }
    /// Cross product this × b.
    Trivex Cross(const Trivex& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    /// Euclidean length.
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
    /// Squared length (no square root).
    double LengthSquared() const { return x * x + y * y + z * z; }
    /// Distance to another point.
    double Distance(const Trivex& b) const
    {
        const double dx = x - b.x, dy = y - b.y, dz = z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    /// Unit vector of the same direction; the zero vector stays zero (no error).
    /// A NaN length is not zero, so NaN components propagate.
    Trivex Normalized() const
    {
        const double length = Length();
        if (length == 0.0)
            return {};
#if defined(__SSE2__)
        // x and y divided side by side: each lane is rounded as its own
        // division would be, and the three divisions no longer queue one
        // behind the other.
        const __m128d xy = _mm_div_pd(_mm_set_pd(y, x), _mm_set1_pd(length));
        return {_mm_cvtsd_f64(xy), _mm_cvtsd_f64(_mm_unpackhi_pd(xy, xy)), z / length};
#else
        return {x / length, y / length, z / length};
#endif
    }
};

inline Trivex operator+(const Trivex& a, const Trivex& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Trivex operator-(const Trivex& a, const Trivex& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Trivex operator-(const Trivex& a) { return {-a.x, -a.y, -a.z}; }
inline Trivex operator*(const Trivex& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Trivex operator*(double s, const Trivex& a) { return {a.x * s, a.y * s, a.z * s}; }
inline Trivex operator/(const Trivex& a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline bool operator==(const Trivex& a, const Trivex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Trivex& a, const Trivex& b) { return !(a == b); }

/// Dot product a·b.
inline double Dot(const Trivex& a, const Trivex& b) { return a.Dot(b); }
/// Cross product a × b.
inline Trivex Cross(const Trivex& a, const Trivex& b) { return a.Cross(b); }
/// Distance between two points.
inline double Distance(const Trivex& a, const Trivex& b) { return a.Distance(b); }

} // namespace ZTools
