#pragma once
#include "base/Rotations.h"

#include <array>
#include <complex>

namespace ZTools {

using Complex = std::complex<double>;
/// A 3×3 complex matrix, row-major.
using ComplexMatrix = std::array<Complex, 9>;

/// The plane-strain reduced compliance S′_ij = S_ij − S_i3 S_3j / S_33 (row
/// and column 3 become zero).
Matrix6x6 ReduceCompliance(const Matrix6x6& S);

/// |z| without overflow.
double ComplexAbs(const Complex& z);
/// The principal square root, computed without overflow.
Complex ComplexSqrt(const Complex& z);
/// a / b by Smith's method (the larger part of b divides first).
Complex ComplexDivide(const Complex& a, const Complex& b);

/// Refines x towards a root of the polynomial a[0] + a[1] μ + … + a[m] μ^m by
/// Laguerre's method; at most 100 iterations, then x keeps its last value.
void LaguerreRoot(const Complex* a, int m, Complex& x, double eps);
/// The m roots of a[0] + … + a[m] μ^m into roots[0 .. m-1], by Laguerre and
/// deflation, nearly real roots snapped to the real axis, in ascending order
/// of real part (stable). m is at most 6.
void PolynomialRoots(const Complex* a, int m, Complex* roots);

/// A⁻¹ by cofactors over the determinant (no singularity test).
ComplexMatrix InvertComplex3x3(const ComplexMatrix& a);

/// w_k = √(cos θ + μ_k sin θ), the branch that follows θ continuously from 1
/// at θ = 0 to i√|z| on the upper and −i√|z| on the lower crack face.
void TipRootFactors(const Complex (&mu)[3], double theta, Complex (&w)[3]);

} // namespace ZTools
