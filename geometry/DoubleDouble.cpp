/*
 * Implements double-double arithmetic on the error-free sums and products of the header. An
 * operation forms a leading double, gathers its rounding error and the low parts into a
 * correction, and renormalises the pair with QuickTwoSum. The leading part is passed first because
 * QuickTwoSum relies on the larger operand coming first. Most binary operators forward to the
 * compound ones or to DivideParts.
 */
#include "geometry/DoubleDouble.h"

namespace ZTools {

namespace {

// Quotient (h1, l1) / (h2, l2) with one correction step.
DoubleDouble DivideParts(double h1, double l1, double h2, double l2)
{
    // For 1 / 3, q is the double nearest one third, the exact remainder 1 - 3q is 2^-54, and r
    // adds the missing 1.85e-17. The high parts are subtracted first because they nearly cancel;
    // adding l1 earlier could round it away. A zero divisor yields NaN.
    const double q = h1 / h2;
    const DoubleDouble p = DoubleDouble::TwoProduct(q, h2);
    const double r = ((h1 - p.hi) - p.lo + l1 - q * l2) / h2;
    return DoubleDouble::QuickTwoSum(q, r);
}

} // namespace

DoubleDouble& DoubleDouble::operator+=(double b)
{
    *this = b + *this;
    return *this;
}

DoubleDouble& DoubleDouble::operator+=(const DoubleDouble& b)
{
    // The low parts get their own TwoSum so that the result survives cancellation: (1 + 2^-60) - 1
    // gives 2^-60. b may be this same object, since nothing is assigned to it until b has been
    // read.
    DoubleDouble s = TwoSum(hi, b.hi);
    const DoubleDouble t = TwoSum(lo, b.lo);
    s.lo += t.hi;
    s = QuickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    *this = QuickTwoSum(s.hi, s.lo);
    return *this;
}

DoubleDouble& DoubleDouble::operator*=(double b)
{
    DoubleDouble p = TwoProduct(b, hi);
    p.lo += b * lo;
    *this = QuickTwoSum(p.hi, p.lo);
    return *this;
}

DoubleDouble& DoubleDouble::operator*=(const DoubleDouble& b)
{
    // The lo·lo term is below the precision kept.
    DoubleDouble p = TwoProduct(hi, b.hi);
    p.lo += hi * b.lo + lo * b.hi;
    *this = QuickTwoSum(p.hi, p.lo);
    return *this;
}

DoubleDouble& DoubleDouble::operator/=(double b)
{
    *this = DivideParts(hi, lo, b, 0.0);
    return *this;
}

DoubleDouble& DoubleDouble::operator/=(const DoubleDouble& b)
{
    *this = DivideParts(hi, lo, b.hi, b.lo);
    return *this;
}

DoubleDouble operator+(double a, const DoubleDouble& b)
{
    DoubleDouble s = DoubleDouble::TwoSum(a, b.hi);
    s.lo += b.lo;
    s = DoubleDouble::QuickTwoSum(s.hi, s.lo);
    return DoubleDouble::QuickTwoSum(s.hi, s.lo);
}

DoubleDouble operator+(const DoubleDouble& a, double b) { return b + a; }
DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b)
{
    DoubleDouble sum = a;
    return sum += b;
}
DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b) { return a + (-b); }
DoubleDouble operator-(const DoubleDouble& a, double b) { return -b + a; }
DoubleDouble operator-(double a, const DoubleDouble& b) { return a + (-b); }
DoubleDouble operator*(double a, const DoubleDouble& b)
{
    DoubleDouble product = b;
    return product *= a;
}
DoubleDouble operator*(const DoubleDouble& a, double b) { return b * a; }
DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b)
{
    DoubleDouble product = a;
    return product *= b;
}
DoubleDouble operator/(const DoubleDouble& a, const DoubleDouble& b) { return DivideParts(a.hi, a.lo, b.hi, b.lo); }
DoubleDouble operator/(const DoubleDouble& a, double b) { return DivideParts(a.hi, a.lo, b, 0.0); }
DoubleDouble operator/(double a, const DoubleDouble& b) { return DivideParts(a, 0.0, b.hi, b.lo); }

DoubleDouble Sqrt(const DoubleDouble& a)
{
    // Zero would make the correction below 0 / 0.
    if (a.hi == 0.0)
        return {0.0, a.lo};
    const double c = std::sqrt(a.hi);
    // c² exactly (from the split halves of c); h − c².hi is exact since both are close.
    const DoubleDouble square = DoubleDouble::TwoProduct(c, c);
    // One Newton step: the residual a - c² over 2c. For a = 2 it adds about -9.7e-17 to the double
    // root.
    const double r = ((a.hi - square.hi) - square.lo + a.lo) / (2.0 * c);
    return DoubleDouble::QuickTwoSum(c, r);
}

DDTrivex operator-(const DDTrivex& a, const DDTrivex& b)
{
    DDTrivex difference = a;
    difference.x += -b.x;
    difference.y += -b.y;
    difference.z += -b.z;
    return difference;
}

DDTrivex Cross(const DDTrivex& a, const DDTrivex& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace ZTools
