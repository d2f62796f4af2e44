#pragma once
#include "base/ColTensor.h"
#include "base/Trivex.h"

namespace ZTools {

/// Eigenvalues of a symmetric tensor sorted λ1 ≥ λ2 ≥ λ3, with unit eigenvectors u1, u2, u3
/// forming a right-handed system (cyclic Jacobi rotations, at most 50 sweeps).
Trivex JacobiEigen3(const ColTensor& tensor, Trivex& u1, Trivex& u2, Trivex& u3);

} // namespace ZTools
