/*
 * Stores a sparse matrix by accumulation and solves it iteratively. Callers fill coefficients
 * through Add and write the right-hand side and diagonal directly; Solve then reads all three,
 * using Multiply for each matrix product. Solve changes no member, so it can be repeated after
 * further edits.
 */
#include "transforms/SparseSystem.h"

#include "base/Assert.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

double DotOf(const List<double>& a, const List<double>& b)
{
    double sum = 0.0;
    for (int i = 0; i < a.Count(); ++i)
        sum += a[i] * b[i];
    return sum;
}

double LargestMagnitude(const List<double>& a)
{
    double largest = 0.0;
    for (double v : a)
        largest = std::max(largest, std::abs(v));
    return largest;
}

List<double> Zeros(int n)
{
    List<double> values(n);
    for (int i = 0; i < n; ++i)
        values.Append(0.0);
    return values;
}

} // namespace

SparseSystem::SparseSystem(int variableCount) : n(variableCount), rhs(Zeros(variableCount)), diag(Zeros(variableCount))
{
    ZASSERT(variableCount >= 0);
}

void SparseSystem::Add(int row, int column, double v)
{
    ZASSERT(row >= 0 && row < n && column >= 0 && column < n);
    // Repeated adds accumulate. (row, column) and (column, row) are separate keys, so an
    // off-diagonal term needs two calls.
    if (double* present = coeffs.Find({row, column}))
        *present += v;
    else
        coeffs.Set({row, column}, v);
}

void SparseSystem::Multiply(const List<double>& x, List<double>& y) const
{
    // Clears y before x is read, so the two must be different lists.
    y = Zeros(n);
    for (const auto& entry : coeffs)
        y[entry.key.first] += x[entry.key.second] * entry.value;
}

List<double> SparseSystem::Solve() const
{
    List<double> x = rhs;
    const double bMax = LargestMagnitude(rhs);
    // Nothing to solve for: the zero vector, without dividing 0 by 0.
    if (bMax == 0.0)
        return x;
    List<double> q;
    Multiply(x, q);
    List<double> r(n), z(n), p(n);
    for (int i = 0; i < n; ++i) {
        r.Append(rhs[i] - q[i]);
        // Every diag entry must be non-zero, even though Multiply never reads it.
        z.Append(r[i] / diag[i]);
    }
    p = z;
    double rho = DotOf(z, r);
    if (bMax * tol > LargestMagnitude(r))
        return x;
    for (int iteration = 0; iteration < n; ++iteration) {
        Multiply(p, q);
        // For one variable with coefficient and diag 2, rhs 4: x = 4, r = -4, p = -2, q = -4,
        // alpha = 8 / 8 = 1, giving x = 2.
        const double alpha = rho / DotOf(p, q);
        for (int i = 0; i < n; ++i) {
            x[i] += alpha * p[i];
            // Updating r from q saves a second Multiply per iteration.
            r[i] -= alpha * q[i];
            z[i] = r[i] / diag[i];
        }
        const double next = DotOf(z, r);
        if (bMax * tol > LargestMagnitude(r))
            break;
        const double beta = next / rho;
        for (int i = 0; i < n; ++i)
            p[i] = z[i] + beta * p[i];
        rho = next;
    }
    return x;
}

} // namespace ZTools
