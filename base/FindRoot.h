#pragma once

namespace ZTools {

/// Zero of a scalar function in an interval by Brent's method (at most 20 iterations).
/// A client derives from it and supplies Function.
class FindRoot {
public:
    /// Returned by Solve when no zero was found.
    static constexpr double NotFound = 1e26;

    virtual ~FindRoot() = default;
    /// The function whose zero is sought.
    virtual double Function(double x) = 0;

    /// The abscissa of smallest |f| found between a and b; tol is relative to the interval
    /// width (0 or less: 0.001). NotFound when f(a) and f(b) have the same non-zero sign or
    /// the search did not converge.
    double Solve(double a, double b, double tol);
};

/// Minimum of a scalar function inside a bracketing triple by Brent's method (at most
/// 20 iterations). A client derives from it and supplies Function.
class FindMinimum {
public:
    virtual ~FindMinimum() = default;
    /// The function whose minimum is sought.
    virtual double Function(double x) = 0;

    /// The abscissa of a minimum between ax and cx, starting from the interior point bx;
    /// tol is the fractional tolerance on x. Always returns the current best abscissa.
    double Minimize(double ax, double bx, double cx, double tol);
};

} // namespace ZTools
