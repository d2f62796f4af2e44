#pragma once
#include "base/List.h"

#include <vector>

namespace ZTools {

/// Singular value decomposition of a dense real matrix (Householder bidiagonalisation and
/// implicit-shift QR sweeps) and the least-squares solve built on it.
class SVD {
public:
    /// Dense vector of doubles, all 0 when constructed.
    class Vector {
    public:
        explicit Vector(int count = 0);

        /// Number of values.
        int Count() const { return static_cast<int>(values.size()); }
        double& operator[](int i);
        double operator[](int i) const;

    private:
        std::vector<double> values;
    };

    /// Dense row-major matrix of doubles, all 0 when constructed.
    class Matrix {
    public:
        Matrix(int rows = 0, int cols = 0);

        int Rows() const { return rows; }
        int Cols() const { return cols; }
        /// Start of row i: element (i, j) is m[i][j].
        double* operator[](int i);
        const double* operator[](int i) const;

    private:
        int rows = 0;
        int cols = 0;
        std::vector<double> storage;
    };

    /// Decomposes the m × n matrix a into u (m × n), w (n) and v (n × n) with
    /// a = u · diag(w) · vᵀ and w ≥ 0 (unsorted); false when a singular value did not
    /// converge in 30 passes, leaving the partly diagonalised factors.
    static bool Decompose(const Matrix& a, Matrix& u, Vector& w, Matrix& v);
    /// x = v · diag(1/w) · uᵀ · b, terms with w exactly 0 left out.
    static Vector BackSubstitute(const Matrix& u, const Vector& w, const Matrix& v, const Vector& b);
    /// Least-squares solution of a · x ≈ b; singular values below 1e-5 of the largest are dropped.
    static Vector Solve(const Matrix& a, const Vector& b);
    /// One least-squares solution per right-hand side, in their order, from one decomposition.
    static List<Vector> Solve(const Matrix& a, const List<Vector>& rightHandSides);
    /// √(a² + b²) without destructive overflow or underflow.
    static double Pythag(double a, double b);

private:
    static bool DecomposeForSolve(const Matrix& a, Matrix& u, Vector& w, Matrix& v);
};

} // namespace ZTools
