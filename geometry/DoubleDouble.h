#pragma once
#include "base/Trivex.h"

#include <cmath>

namespace ZTools {

/// A double-double number: the unevaluated sum hi + lo, about 32 significant digits,
/// for the last refinement steps of the curve, patch and B-spline searches. Every
/// result is normalised (hi is the sum rounded to double, |lo| ≤ half an ulp of hi).
/// The error-free transformations need plain IEEE evaluation (no contraction to FMA).
struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;

    constexpr DoubleDouble() = default;
    constexpr DoubleDouble(double value) : hi(value), lo(0.0) {} // NOLINT: implicit by design
    constexpr DoubleDouble(double high, double low) : hi(high), lo(low) {}

    /// The value rounded to double.
    explicit operator double() const { return hi + lo; }
    double ToDouble() const { return hi + lo; }

    DoubleDouble operator-() const { return {-hi, -lo}; }

    DoubleDouble& operator+=(double b);
    DoubleDouble& operator+=(const DoubleDouble& b);
    DoubleDouble& operator-=(double b) { return *this += -b; }
    DoubleDouble& operator-=(const DoubleDouble& b) { return *this += -b; }
    DoubleDouble& operator*=(double b);
    DoubleDouble& operator*=(const DoubleDouble& b);
    DoubleDouble& operator/=(double b);
    DoubleDouble& operator/=(const DoubleDouble& b);

    /// True when |value| ≤ bound, decided on both parts.
    bool MagnitudeAtMost(double bound) const
    {
        const double high = hi < 0.0 ? -hi : hi;
        const double low = hi < 0.0 ? -lo : lo;
        return high < bound || (high == bound && !(low > 0.0));
    }

    // Error-free building blocks.
    /// s + e = a + b exactly.
    static DoubleDouble TwoSum(double a, double b)
    {
        const double s = a + b;
        const double v = s - a;
        return {s, (a - (s - v)) + (b - v)};
    }
    /// s + e = a + b exactly, for |a| ≥ |b|.
    static DoubleDouble QuickTwoSum(double a, double b)
    {
        const double s = a + b;
        return {s, b - (s - a)};
    }
    /// a = hi + lo with each half of 26 significant bits.
    static void Split(double a, double& high, double& low)
    {
        const double t = 134217729.0 * a;
        high = t - (t - a);
        low = a - high;
    }
    /// p + e = a·b exactly.
    static DoubleDouble TwoProduct(double a, double b)
    {
        const double p = a * b;
        double aHigh, aLow, bHigh, bLow;
        Split(a, aHigh, aLow);
        Split(b, bHigh, bLow);
        return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
    }
};

DoubleDouble operator+(double a, const DoubleDouble& b);
DoubleDouble operator+(const DoubleDouble& a, double b);
DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator-(const DoubleDouble& a, double b);
DoubleDouble operator-(double a, const DoubleDouble& b);
DoubleDouble operator*(double a, const DoubleDouble& b);
DoubleDouble operator*(const DoubleDouble& a, double b);
DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator/(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator/(const DoubleDouble& a, double b);
DoubleDouble operator/(double a, const DoubleDouble& b);
/// Square root of a non-negative value (callers pass sums of squares).
DoubleDouble Sqrt(const DoubleDouble& a);

/// Three double-double coordinates x, y, z.
struct DDTrivex {
    DoubleDouble x, y, z;

    DDTrivex() = default;
    DDTrivex(const DoubleDouble& xValue, const DoubleDouble& yValue, const DoubleDouble& zValue)
        : x(xValue), y(yValue), z(zValue) {}
    explicit DDTrivex(const Trivex& p) : x(p.x), y(p.y), z(p.z) {}

    /// The point rounded to doubles.
    Trivex ToTrivex() const { return {x.ToDouble(), y.ToDouble(), z.ToDouble()}; }
};

/// Componentwise a − b.
DDTrivex operator-(const DDTrivex& a, const DDTrivex& b);
/// Cross product a × b.
DDTrivex Cross(const DDTrivex& a, const DDTrivex& b);

} // namespace ZTools
