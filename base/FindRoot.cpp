/*
 * Finds a zero or a minimum of a one-variable function by Brent's method, trying a fast
 * interpolated step and falling back on a slower sure one when that step looks poor. Both searches
 * sample the curve through Function, keep their state in locals and return the best point sampled.
 * Solve can answer NotFound; Minimize always gives a point.
 */
#include "base/FindRoot.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZTools {

namespace {

// Caps the cost: at most 22 Function calls in Solve and 21 in Minimize.
constexpr int kBrentIterations = 20;
constexpr double kRootEpsilon = 4.4408920985e-16;
constexpr double kGoldenSection = 0.381966;
constexpr double kMinimumEpsilon = 1e-10;

// Zero counts as neither sign, so an interval with an end exactly on the root is still searched.
bool RootSameSign(double fa, double fb)
{
    return (fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0);
}

} // namespace

double FindRoot::Solve(double a, double b, double tol)
{
    const double fb = Function(b);
    const double fa = Function(a);
    // Without a sign change there is no bracketed zero; the iteration would wander.
    if (RootSameSign(fa, fb))
        return NotFound;

    double lo = a, fLo = fa, hi = b, fHi = fb;
    if (lo > hi) {
        std::swap(lo, hi);
        std::swap(fLo, fHi);
    }
    double bb = hi, fbb = fHi;
    double aa = lo, faa = fLo;
    // The tolerance is a fraction of the interval's width: 0 to 10 with tol 0.01 gives 0.05.
    const double delta = (hi - lo) * (tol > 0.0 ? tol : 0.001) * 0.5;

    double best = std::fabs(fb) <= std::fabs(fa) ? b : a;
    double bestAbs = std::min(std::fabs(fb), std::fabs(fa));

    if (std::fabs((lo - hi) / 2.0) <= std::fabs(hi) * kRootEpsilon + delta || fHi == 0.0)
        return best;

    double cc = bb, fcc = fbb;
    double d = 0.0, e = 0.0, tol1 = 0.0, xm = 0.0;
    for (int iteration = 0; iteration < kBrentIterations; ++iteration) {
        // The zero must stay between bb and cc; when both lie on one side, the previous point aa
        // takes over as the far end.
        if (fbb * fcc > 0.0) {
            cc = aa;
            fcc = faa;
            d = e = bb - aa;
        }
        if (std::fabs(fcc) < std::fabs(fbb)) {
            aa = bb; bb = cc; cc = aa;
            faa = fbb; fbb = fcc; fcc = faa;
        }
        tol1 = std::fabs(bb) * kRootEpsilon + delta;
        xm = (cc - bb) / 2.0;
        if (std::fabs(xm) <= tol1 || fbb == 0.0)
            return best;
        if (std::fabs(e) >= tol1 && std::fabs(faa) > std::fabs(fbb)) {
            const double s = fbb / faa;
            double p, q;
            // Two distinct points allow only a straight line, three an inverse parabola. With bb =
            // 1, fbb = -1 and aa = cc = 4, faa = 2, p/q ends as 1 and bb moves to 2, where the
            // line crosses zero.
            if (aa == cc) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                q = faa / fcc;
                const double r = fbb / fcc;
                p = s * (2.0 * xm * q * (q - r) - (bb - aa) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            p = std::fabs(p);
            // The step must stay within three quarters of the way to cc and under half of e, the
            // earlier step; otherwise the interval is halved.
            if (2.0 * p < std::min(3.0 * xm * q - std::fabs(tol1 * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        aa = bb;
        faa = fbb;
        if (std::fabs(d) > tol1)
            bb += d;
        else
            bb += xm >= 0.0 ? tol1 : -tol1;
        fbb = Function(bb);
        if (std::fabs(fbb) < bestAbs) {
            best = bb;
            bestAbs = std::fabs(fbb);
        }
    }
    // xm and tol1 date from the start of the last pass, before its final sample.
    return std::fabs(xm) <= 10.0 * tol1 ? best : NotFound;
}

double FindMinimum::Minimize(double ax, double bx, double cx, double tol)
{
    double a = std::min(ax, cx), b = std::max(ax, cx);
    double x = bx, w = bx, v = bx;
    double fx = Function(bx), fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iteration = 0; iteration < kBrentIterations; ++iteration) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + kMinimumEpsilon;
        const double tol2 = 2.0 * tol1;
        // Holds once both a and b are within tol2 of x.
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a))
            return x;
        bool golden = true;
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double eTemp = e;
            e = d;
            // A q of zero fails the first test, so the division is never reached with it.
            if (!(std::fabs(p) >= std::fabs(0.5 * q * eTemp) || p <= q * (a - x) || p >= q * (b - x))) {
                golden = false;
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = xm - x >= 0.0 ? std::fabs(tol1) : -std::fabs(tol1);
            }
        }
        if (golden) {
            // Steps into the larger part: from x = 0.5 in 0 to 1, u becomes about 0.309.
            e = x >= xm ? a - x : b - x;
            d = kGoldenSection * e;
        }
        const double u = std::fabs(d) >= tol1 ? x + d : (d >= 0.0 ? x + tol1 : x - tol1);
        const double fu = Function(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w; fv = fw;
            w = x; fw = fx;
            x = u; fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            // While the remembered points still coincide, even a worse sample replaces one, as the
            // parabola needs three distinct points.
            if (fu <= fw || w == x) {
                v = w; fv = fw;
                w = u; fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u; fv = fu;
            }
        }
    }
    // Running out of passes is not reported; x is the lowest sample so far.
    return x;
}

} // namespace ZTools
