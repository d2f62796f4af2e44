#pragma once
#include "base/Assert.h"

#include <cmath>

namespace ZTools {

/// A position or direction in a plane: plain value, default (0, 0).
struct Vec2D {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2D() = default;
    constexpr Vec2D(double xValue, double yValue) : x(xValue), y(yValue) {}

    /// Component by axis index 0, 1 (x, y).
    double& operator[](int axis)
    {
        ZASSERT(axis == 0 || axis == 1);
        return axis == 0 ? x : y;
    }
    double operator[](int axis) const
    {
        ZASSERT(axis == 0 || axis == 1);
        return axis == 0 ? x : y;
    }

    Vec2D& operator+=(const Vec2D& b) { x += b.x; y += b.y; return *this; }
    Vec2D& operator-=(const Vec2D& b) { x -= b.x; y -= b.y; return *this; }
    Vec2D& operator*=(double s) { x *= s; y *= s; return *this; }

    /// Dot product.
    double Dot(const Vec2D& b) const { return x * b.x + y * b.y; }
    /// Z component of the cross product of the two plane vectors (twice the signed triangle area).
    double Cross(const Vec2D& b) const { return x * b.y - y * b.x; }
    /// Euclidean length.
    double Length() const { return std::sqrt(x * x + y * y); }
    /// Distance to another point.
    double Distance(const Vec2D& b) const { return std::hypot(x - b.x, y - b.y); }
};

inline Vec2D operator+(const Vec2D& a, const Vec2D& b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2D operator-(const Vec2D& a, const Vec2D& b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2D operator-(const Vec2D& a) { return {-a.x, -a.y}; }
inline Vec2D operator*(const Vec2D& a, double s) { return {a.x * s, a.y * s}; }
inline Vec2D operator*(double s, const Vec2D& a) { return {a.x * s, a.y * s}; }
inline Vec2D operator/(const Vec2D& a, double s) { return {a.x / s, a.y / s}; }
inline bool operator==(const Vec2D& a, const Vec2D& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vec2D& a, const Vec2D& b) { return !(a == b); }

} // namespace ZTools
