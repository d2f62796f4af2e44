#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"

namespace ZTools {

/// A small sparse symmetric positive definite system A x = rhs held as a hash
/// of its non-zero coefficients, solved by conjugate gradients with the
/// inverse diagonal as preconditioner. The caller keeps it symmetric and
/// writes the diagonal twice: into the coefficients and into `diag`.
class SparseSystem {
public:
    /// n variables, every coefficient, right-hand side and diagonal value zero.
    explicit SparseSystem(int variableCount);

    /// Adds v to the coefficient (row, column), creating it when absent.
    void Add(int row, int column, double v);
    /// y = A x.
    void Multiply(const List<double>& x, List<double>& y) const;
    /// The solution, starting from the right-hand side; at most n iterations,
    /// stopping once every residual is below tol times the largest right-hand
    /// side. A zero right-hand side gives zero.
    List<double> Solve() const;

    int n = 0;
    /// Coefficients by (row, column); both indices are full ints.
    Dict<Pair<int, int>, double> coeffs;
    List<double> rhs;
    List<double> diag;
    double tol = 1e-10;
};

} // namespace ZTools
