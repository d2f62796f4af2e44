#pragma once
#include "base/List.h"

#include <ostream>
#include <vector>

namespace ZTools {

/// A square linear system rows · x = rhs solved by Crout decomposition with implicit row
/// scaling and partial pivoting. The caller fills the matrix and the right-hand side.
class LuSystem {
public:
    /// Zero system of order n.
    explicit LuSystem(int n);

    /// Order of the system.
    int Order() const { return n; }
    /// Matrix element (row i, column j).
    double& operator()(int i, int j);
    double operator()(int i, int j) const;
    /// Right-hand side entry i.
    double& Rhs(int i);
    double Rhs(int i) const;

    /// Decomposes the matrix in place (L below the diagonal, U on and above it, rows
    /// permuted); false when the matrix is singular (noted at Debug level: every caller acts on it).
    bool LU_Decomp();
    /// Decomposes and solves; the n solution values, or an empty list for a singular
    /// matrix. The right-hand side is left unchanged.
    List<double> Solve();
    /// Writes the matrix row by row, values separated by a blank, then an empty line.
    void Print(std::ostream& out) const;

private:
    int n;
    std::vector<std::vector<double>> rows;
    std::vector<double> rhs;
    std::vector<int> pivots;
};

/// Row-pointer matrix whose in-place elimination with partial pivoting is factored once
/// and solved for several right-hand sides.
class DenseMatrix {
public:
    /// Zero matrix.
    DenseMatrix(int rows, int cols);

    int Rows() const { return rowCount; }
    int Cols() const { return colCount; }
    /// Start of row i: element (i, j) is a[i][j].
    double* operator[](int i);
    const double* operator[](int i) const;

    /// In-place elimination; pivots receives the row permutation. False for a non-square
    /// matrix (left untouched) or a singular one.
    bool Factor(List<int>& pivots);
    /// Solves the factored system: x receives the solution, b is overwritten with the
    /// forward-substitution values.
    void Solve(const List<int>& pivots, List<double>& b, List<double>& x) const;

private:
    int rowCount;
    int colCount;
    std::vector<std::vector<double>> data;
};

} // namespace ZTools
