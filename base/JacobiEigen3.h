#pragma once
#include "base/ColTensor.h"
#include "base/Trivex.h"

namespace ZTools {

/// Eigenvalues and eigenvectors of a symmetric 3×3 matrix by cyclic Jacobi rotations.
/// `vectors` holds the eigenvectors as columns (column k belongs to values[k]); the input
/// is left unchanged and the results are not sorted. Reaching the sweep limit is no error.
void SymmetricEigen3(const double matrix[3][3], double values[3], double vectors[3][3]);

/// Eigenvalues of a symmetric tensor sorted λ1 ≥ λ2 ≥ λ3, with unit eigenvectors u1, u2, u3
/// forming a right-handed system (cyclic Jacobi rotations, at most 50 sweeps).
Trivex JacobiEigen3(const ColTensor& tensor, Trivex& u1, Trivex& u2, Trivex& u3);

} // namespace ZTools
