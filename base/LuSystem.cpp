/*
 * Solves dense linear systems by LU factoring with row interchanges, in two independent matrix
 * types. One holds the right-hand side too and factors and substitutes in a single call; the other
 * is factored once and then solved for several right-hand sides. Both overwrite the matrix with
 * its factors, so its original values are gone afterwards. Failure to factor shows as a false
 * result or an empty list.
 */
#include "base/LuSystem.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZTools {

namespace {

constexpr double kTiny = 1e-40;

// Every caller acts on the failed result itself (the volume smoother keeps the
// vertex where it was, the deck reader warns about the material), so the
// decomposition's own note is for debugging only.
bool LuSingular()
{
    Logger::Instance().Debug("%s", TextCatalog::Instance().TranslateC("Singular matrix in routine LU_Decomp"));
    return false;
}

// Keeps a negative count from becoming a huge size in the conversion to size_t.
size_t LuSize(int count)
{
    return count > 0 ? static_cast<size_t>(count) : 0;
}

} // namespace

LuSystem::LuSystem(int order)
    : n(order > 0 ? order : 0),
      rows(LuSize(order), std::vector<double>(LuSize(order), 0.0)),
      rhs(LuSize(order), 0.0),
      pivots(LuSize(order), 0)
{
}

double& LuSystem::operator()(int i, int j)
{
    ZASSERT(i >= 0 && i < n && j >= 0 && j < n);
    return rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

double LuSystem::operator()(int i, int j) const
{
    ZASSERT(i >= 0 && i < n && j >= 0 && j < n);
    return rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

double& LuSystem::Rhs(int i)
{
    ZASSERT(i >= 0 && i < n);
    return rhs[static_cast<size_t>(i)];
}

double LuSystem::Rhs(int i) const
{
    ZASSERT(i >= 0 && i < n);
    return rhs[static_cast<size_t>(i)];
}

// Works column by column: the sums read U entries finished earlier in the same column, so those
// above the diagonal come before the pivot search.
bool LuSystem::LU_Decomp()
{
    auto& a = rows;
    std::vector<double> scale(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(a[i][j]));
        if (!(big >= kTiny))
            return LuSingular();
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double s = a[i][j];
            for (int k = 0; k < i; ++k)
                s -= a[i][k] * a[k][j];
            a[i][j] = s;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < n; ++i) {
            double s = a[i][j];
            for (int k = 0; k < j; ++k)
                s -= a[i][k] * a[k][j];
            a[i][j] = s;
            // Measures each candidate against the largest entry of its own row: for rows (1, 1000)
            // and (1, 1) the candidates are 0.001 and 1, so the second row becomes the pivot.
            const double candidate = scale[i] * std::fabs(s);
            if (candidate > big) {
                big = candidate;
                pivot = i;
            }
        }
        if (pivot != j) {
            std::swap(a[pivot], a[j]);
            // The pivot row is never compared again, so only the displaced row's scale has to
            // survive the swap.
            scale[pivot] = scale[j];
        }
        pivots[j] = pivot;
        // The negated comparison also rejects a NaN pivot.
        if (!(std::fabs(a[j][j]) >= kTiny))
            return LuSingular();
        const double inverse = 1.0 / a[j][j];
        for (int i = j + 1; i < n; ++i)
            a[i][j] *= inverse;
    }
    return true;
}

// Uses up the matrix: fill it again before another call. Order 0 gives an empty list as well.
List<double> LuSystem::Solve()
{
    List<double> x;
    if (!LU_Decomp())
        return x;
    for (double value : rhs)
        x.Append(value);
    // pivots lists successive swaps, so each is applied as its row is reached. L has an implied
    // diagonal of ones, hence no division in this pass.
    for (int i = 0; i < n; ++i) {
        const int p = pivots[i];
        double s = x[p];
        x[p] = x[i];
        for (int j = 0; j < i; ++j)
            s -= rows[i][j] * x[j];
        x[i] = s;
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = x[i];
        for (int j = i + 1; j < n; ++j)
            s -= rows[i][j] * x[j];
        x[i] = s / rows[i][i];
    }
    return x;
}

void LuSystem::Print(std::ostream& out) const
{
    for (const auto& row : rows) {
        for (int j = 0; j < n; ++j)
            out << (j > 0 ? " " : "") << row[j];
        out << '\n';
    }
    out << '\n';
}

DenseMatrix::DenseMatrix(int rows, int cols)
    : rowCount(rows > 0 ? rows : 0),
      colCount(cols > 0 ? cols : 0),
      data(LuSize(rows), std::vector<double>(LuSize(cols), 0.0))
{
}

double* DenseMatrix::operator[](int i)
{
    ZASSERT(i >= 0 && i < rowCount);
    return data[static_cast<size_t>(i)].data();
}

const double* DenseMatrix::operator[](int i) const
{
    ZASSERT(i >= 0 && i < rowCount);
    return data[static_cast<size_t>(i)].data();
}

bool DenseMatrix::Factor(List<int>& pivots)
{
    if (rowCount != colCount)
        return false;
    const int n = rowCount;
    pivots.Clear();
    // Unlike the swap list of LuSystem, this is a full permutation: pivots[i] ends as the original
    // index of row i.
    for (int i = 0; i < n; ++i)
        pivots.Append(i);
    if (n == 0)
        return false;
    auto& a = data;
    for (int k = 0; k < n - 1; ++k) {
        int pivot = k;
        double big = std::fabs(a[k][k]);
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i][k]) > big) {
                big = std::fabs(a[i][k]);
                pivot = i;
            }
        if (big == 0.0)
            return false;
        if (pivot != k) {
            std::swap(a[k], a[pivot]);
            std::swap(pivots[k], pivots[pivot]);
        }
        for (int j = k + 1; j < n; ++j) {
            const double g = a[j][k] / a[k][k];
            for (int m = k + 1; m < n; ++m)
                a[j][m] -= g * a[k][m];
            a[j][k] = g;
        }
    }
    // The elimination loop stops before the last column, so the last pivot is tested here.
    return a[n - 1][n - 1] != 0.0;
}

void DenseMatrix::Solve(const List<int>& pivots, List<double>& b, List<double>& x) const
{
    const int n = rowCount;
    ZASSERT(pivots.Count() == n && b.Count() == n);
    // The permuted right-hand side must be in x before the forward pass overwrites b, so x and b
    // have to be different lists. For {{0, 2}, {4, 1}} with pivots {1, 0} and b = (2, 9), x starts
    // as (9, 2) and ends as (2, 1).
    x.Clear();
    for (int i = 0; i < n; ++i)
        x.Append(b[pivots[i]]);
    const auto& a = data;
    for (int j = 0; j < n; ++j) {
        double s = x[j];
        for (int k = 0; k < j; ++k)
            s -= a[j][k] * b[k];
        b[j] = s;
    }
    for (int j = n - 1; j >= 0; --j) {
        double s = b[j];
        for (int k = j + 1; k < n; ++k)
            s -= a[j][k] * x[k];
        x[j] = s / a[j][j];
    }
}

} // namespace ZTools
