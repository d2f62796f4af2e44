/*
 * Provides the complex arithmetic and root finding behind anisotropic crack-tip fields.
 * LaguerreRoot refines one root, and PolynomialRoots calls it on an ever shorter polynomial and
 * sorts the results. Both rest on the scaled absolute value, square root and division defined
 * here. No function keeps state between calls.
 */
#include "fracture/fields/AnisoRoots.h"

#include "base/Assert.h"

#include <cmath>
#include <utility>

namespace ZTools {

namespace {

constexpr int kLaguerreIterations = 100;
// Serves both as the relative step at which Laguerre stops and, doubled, as the limit for snapping
// a root to the real axis.
constexpr double kRootEps = 2e-6;
// Removes round-off such as sin(π) ≈ 1.2e-16, so that the crack faces give an exact 0.
constexpr double kTrigSnap = 1e-10;

} // namespace

Matrix6x6 ReduceCompliance(const Matrix6x6& S)
{
    Matrix6x6 reduced;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            reduced[6 * i + j] = S[6 * i + j] - S[6 * i + 2] * S[6 * 2 + j] / S[6 * 2 + 2];
    return reduced;
}

double ComplexAbs(const Complex& z)
{
    const double x = std::fabs(z.real());
    const double y = std::fabs(z.imag());
    // The early returns also keep 0 / 0 out of the ratios below.
    if (x == 0.0)
        return y;
    if (y == 0.0)
        return x;
    if (x > y) {
        const double q = y / x;
        return x * std::sqrt(1.0 + q * q);
    }
    // For 3 + 4i, q = 0.75 and the result is 4 · 1.25 = 5; the squares of the parts themselves are
    // never formed.
    const double q = x / y;
    return y * std::sqrt(1.0 + q * q);
}

Complex ComplexSqrt(const Complex& z)
{
    const double x = z.real();
    const double y = z.imag();
    if (x == 0.0 && y == 0.0)
        return Complex(0.0, 0.0);
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double w;
    if (ax >= ay) {
        const double q = ay / ax;
        w = std::sqrt(ax) * std::sqrt(0.5 * (1.0 + std::sqrt(1.0 + q * q)));
    } else {
        const double q = ax / ay;
        w = std::sqrt(ay) * std::sqrt(0.5 * (q + std::sqrt(1.0 + q * q)));
    }
    // w is the larger part of the root, and the other follows from y / (2w) without cancellation.
    // For −3 + 4i, w = 2 and the root is 1 + 2i. A negative real number gives a positive imaginary
    // root, even when its imaginary part is −0.
    if (x >= 0.0)
        return Complex(w, y / (2.0 * w));
    return Complex(ay / (2.0 * w), y >= 0.0 ? w : -w);
}

Complex ComplexDivide(const Complex& a, const Complex& b)
{
    const double br = b.real();
    const double bi = b.imag();
    // The ratio q never exceeds 1 in size. A zero b is not caught and yields NaN.
    if (std::fabs(br) >= std::fabs(bi)) {
        const double q = bi / br;
        const double d = br + q * bi;
        return Complex((a.real() + q * a.imag()) / d, (a.imag() - q * a.real()) / d);
    }
    const double q = br / bi;
    const double d = bi + q * br;
    return Complex((q * a.real() + a.imag()) / d, (q * a.imag() - a.real()) / d);
}

void LaguerreRoot(const Complex* a, int m, Complex& x, double eps)
{
    double dxold = ComplexAbs(x);
    for (int iteration = 1; iteration <= kLaguerreIterations; ++iteration) {
        Complex b = a[m];
        double err = ComplexAbs(b);
        Complex d(0.0, 0.0);
        Complex f(0.0, 0.0);
        const double abx = ComplexAbs(x);
        // One Horner pass yields the value b, the first derivative d and half the second
        // derivative f, while err accumulates a bound for the round-off in b.
        for (int i = m - 1; i >= 0; --i) {
            f = x * f + d;
            d = x * d + b;
            b = x * b + a[i];
            err = ComplexAbs(b) + abx * err;
        }
        err *= 6e-8;
        // The value cannot be told from round-off. This exit also catches b = 0 before the
        // divisions by b.
        if (ComplexAbs(b) <= err)
            return;
        const Complex g = ComplexDivide(d, b);
        const Complex g2 = g * g;
        const Complex h = g2 - 2.0 * ComplexDivide(f, b);
        const Complex sq = ComplexSqrt(static_cast<double>(m - 1) * (static_cast<double>(m) * h - g2));
        Complex gp = g + sq;
        const Complex gm = g - sq;
        // The larger denominator avoids cancellation and gives the shorter step.
        if (ComplexAbs(gp) < ComplexAbs(gm))
            gp = gm;
        const Complex dx = ComplexDivide(Complex(static_cast<double>(m), 0.0), gp);
        const Complex x1 = x - dx;
        if (x1 == x)
            return;
        x = x1;
        const double cdx = ComplexAbs(dx);
        // After six iterations a step that no longer shrinks ends the search; x already includes
        // that step.
        if (iteration > 6 && cdx >= dxold)
            return;
        if (cdx <= eps * ComplexAbs(x))
            return;
        dxold = cdx;
    }
}

void PolynomialRoots(const Complex* a, int m, Complex* roots)
{
    ZASSERT(m >= 1 && m <= 6);
    // A copy, because deflation overwrites the coefficients and the caller's array must stay
    // intact.
    Complex work[7];
    for (int i = 0; i <= m; ++i)
        work[i] = a[i];
    for (int j = m; j >= 1; --j) {
        Complex x(0.0, 0.0);
        LaguerreRoot(work, j, x, kRootEps);
        // A root 2 + 5e-6i lies within the limit of 8e-6 and becomes 2, so a test for a positive
        // imaginary part no longer selects it.
        if (std::fabs(x.imag()) <= 2.0 * kRootEps * std::fabs(x.real()))
            x = Complex(x.real(), 0.0);
        roots[j - 1] = x;
        // Synthetic division by (μ − x). For 2 − 3μ + μ² and x = 1 it leaves −2 + μ; the last b is
        // the remainder and is dropped.
        Complex b = work[j];
        for (int i = j - 1; i >= 0; --i) {
            const Complex c = work[i];
            work[i] = b;
            b = x * b + c;
        }
    }
    // Stable insertion sort by real part: equal real parts keep their places.
    for (int i = 1; i < m; ++i) {
        const Complex root = roots[i];
        int k = i;
        while (k > 0 && root.real() < roots[k - 1].real()) {
            roots[k] = roots[k - 1];
            --k;
        }
        roots[k] = root;
    }
}

ComplexMatrix InvertComplex3x3(const ComplexMatrix& a)
{
    ComplexMatrix cofactor;
    cofactor[0] = a[4] * a[8] - a[5] * a[7];
    cofactor[1] = a[5] * a[6] - a[3] * a[8];
    cofactor[2] = a[3] * a[7] - a[4] * a[6];
    cofactor[3] = a[2] * a[7] - a[1] * a[8];
    cofactor[4] = a[0] * a[8] - a[2] * a[6];
    cofactor[5] = a[1] * a[6] - a[0] * a[7];
    cofactor[6] = a[1] * a[5] - a[2] * a[4];
    cofactor[7] = a[2] * a[3] - a[0] * a[5];
    cofactor[8] = a[0] * a[4] - a[1] * a[3];
    const Complex det = a[0] * cofactor[0] + a[1] * cofactor[1] + a[2] * cofactor[2];
    ComplexMatrix inverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse[3 * i + j] = ComplexDivide(cofactor[3 * j + i], det);
    return inverse;
}

void TipRootFactors(const Complex (&mu)[3], double theta, Complex (&w)[3])
{
    double s = std::sin(theta);
    double c = std::cos(theta);
    if (std::fabs(s) < kTrigSnap)
        s = 0.0;
    if (std::fabs(c) < kTrigSnap)
        c = 0.0;
    for (int k = 0; k < 3; ++k) {
        // With Im μ > 0, z stays in the upper half plane for 0 < θ < π and in the lower for −π < θ
        // < 0, so the principal root does not jump between the faces.
        const Complex z = Complex(c, 0.0) + mu[k] * s;
        w[k] = ComplexSqrt(z);
        // On the lower face z is a negative real number; its principal root
        // would be that of the upper face.
        if (theta < 0.0 && s == 0.0 && z.imag() == 0.0 && z.real() < 0.0)
            w[k] = Complex(0.0, -w[k].imag());
    }
}

} // namespace ZTools
