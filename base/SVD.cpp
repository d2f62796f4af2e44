/*
 * Factorises a dense matrix into singular values and orthogonal factors, and solves least-squares
 * systems with the result. Both Solve overloads go through DecomposeForSolve, which runs Decompose
 * and zeroes the tiny singular values; BackSubstitute then relies on those exact zeros to skip
 * terms. Decompose works in place on u, passing the diagonal in w and the superdiagonal in rv1
 * from stage to stage, so its stages must run in this order.
 */
#include "base/SVD.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

constexpr int kMaxPasses = 30;

// A zero sign counts as positive, so a sum such as f + SignOf(g, f) never cancels, even for f = 0.
double SignOf(double magnitude, double sign)
{
    return sign >= 0.0 ? std::fabs(magnitude) : -std::fabs(magnitude);
}

/// Rotates columns i and j of m by (c, s): x′ = x·c + z·s, z′ = z·c − x·s.
void RotateColumns(SVD::Matrix& m, int i, int j, double c, double s)
{
    for (int r = 0; r < m.Rows(); ++r) {
        // Both old values are read before either is written, since each new value needs both.
        const double x = m[r][i];
        const double z = m[r][j];
        m[r][i] = x * c + z * s;
        m[r][j] = z * c - x * s;
    }
}

} // namespace

SVD::Vector::Vector(int count)
    : values(count > 0 ? static_cast<size_t>(count) : 0, 0.0)
{
}

double& SVD::Vector::operator[](int i)
{
    ZASSERT(i >= 0 && i < Count());
    return values[static_cast<size_t>(i)];
}

double SVD::Vector::operator[](int i) const
{
    ZASSERT(i >= 0 && i < Count());
    return values[static_cast<size_t>(i)];
}

SVD::Matrix::Matrix(int rowCount, int colCount)
{
    // One non-positive dimension leaves both at 0, so Matrix(3, 0) reports 0 rows.
    if (rowCount <= 0 || colCount <= 0)
        return;
    rows = rowCount;
    cols = colCount;
    storage.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
}

double* SVD::Matrix::operator[](int i)
{
    ZASSERT(i >= 0 && i < rows);
    // Only the row is checked; the column index applied to the returned pointer must be kept in
    // range by the caller.
    return storage.data() + static_cast<size_t>(i) * static_cast<size_t>(cols);
}

const double* SVD::Matrix::operator[](int i) const
{
    ZASSERT(i >= 0 && i < rows);
    return storage.data() + static_cast<size_t>(i) * static_cast<size_t>(cols);
}

// Dividing by the larger magnitude keeps the squared ratio at most 1. For 3 and 4 it computes 4 ·
// √(1 + 0.75²) = 4 · 1.25 = 5. Two zeros return early, before a division by zero.
double SVD::Pythag(double a, double b)
{
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB)
        return absA * std::sqrt(1.0 + (absB / absA) * (absB / absA));
    if (absB == 0.0)
        return 0.0;
    return absB * std::sqrt(1.0 + (absA / absB) * (absA / absB));
}

bool SVD::Decompose(const Matrix& a, Matrix& u, Vector& w, Matrix& v)
{
    const int m = a.Rows();
    const int n = a.Cols();
    u = a;
    w = Vector(n);
    v = Matrix(n, n);
    if (m <= 0 || n <= 0)
        return true;
    Vector rv1(n);
    double g = 0.0, scale = 0.0, anorm = 0.0;
    int l = 0;

    // Householder reduction to bidiagonal form.
    for (int i = 0; i < n; ++i) {
        l = i + 1;
        // The row reflection of the previous round left its superdiagonal element in scale · g. It
        // belongs to this column, so rv1[i] couples w[i-1] and w[i], and rv1[0] is 0.
        rv1[i] = scale * g;
        g = scale = 0.0;
        double s = 0.0;
        if (i < m) {
            for (int k = i; k < m; ++k)
                scale += std::fabs(u[k][i]);
            // Scaling by the sum of magnitudes keeps the squares in range. A column of zeros needs
            // no reflection and gives w[i] = 0.
            if (scale != 0.0) {
                for (int k = i; k < m; ++k) {
                    u[k][i] /= scale;
                    s += u[k][i] * u[k][i];
                }
                double f = u[i][i];
                // g takes the sign opposite to f, so f - g cannot cancel and h stays negative. A
                // column (3, 4) has scale 7, f = 3/7 and g = -5/7, hence w[i] = -5; the sign is
                // put right after convergence.
                g = -SignOf(std::sqrt(s), f > 0.0 ? 1.0 : -1.0);
                const double h = f * g - s;
                u[i][i] = f - g;
                for (int j = l; j < n; ++j) {
                    double sum = 0.0;
                    for (int k = i; k < m; ++k)
                        sum += u[k][i] * u[k][j];
                    f = sum / h;
                    for (int k = i; k < m; ++k)
                        u[k][j] += f * u[k][i];
                }
                // The reflection vector stays in the column, unscaled, because the left-hand
                // accumulation reads it later.
                for (int k = i; k < m; ++k)
                    u[k][i] *= scale;
            }
        }
        w[i] = scale * g;
        g = s = scale = 0.0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(u[i][k]);
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    u[i][k] /= scale;
                    s += u[i][k] * u[i][k];
                }
                const double f = u[i][l];
                g = -SignOf(std::sqrt(s), f > 0.0 ? 1.0 : -1.0);
                const double h = f * g - s;
                u[i][l] = f - g;
                // From l on, rv1 is only scratch here; the next round overwrites rv1[l] with the
                // real superdiagonal element.
                for (int k = l; k < n; ++k)
                    rv1[k] = u[i][k] / h;
                for (int j = l; j < m; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += u[j][k] * u[i][k];
                    for (int k = l; k < n; ++k)
                        u[j][k] += sum * rv1[k];
                }
                for (int k = l; k < n; ++k)
                    u[i][k] *= scale;
            }
        }
        // The largest sum of a diagonal and its superdiagonal element is the yardstick for what
        // counts as negligible below.
        anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
    }

    // Accumulation of the right-hand transformations.
    for (int i = n - 1; i >= 0; --i) {
        // g and l still hold rv1[i + 1] and i + 1 from the round before; the first round skips
        // this block because it has no such values.
        if (i < n - 1) {
            if (g != 0.0) {
                // Two divisions in turn avoid forming the product u[i][l] · g, which could
                // underflow.
                for (int j = l; j < n; ++j)
                    v[j][i] = (u[i][j] / u[i][l]) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k)
                        s += u[i][k] * v[k][j];
                    for (int k = l; k < n; ++k)
                        v[k][j] += s * v[k][i];
                }
            }
            for (int j = l; j < n; ++j)
                v[i][j] = v[j][i] = 0.0;
        }
        v[i][i] = 1.0;
        g = rv1[i];
        l = i;
    }

    // Accumulation of the left-hand transformations.
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        l = i + 1;
        g = w[i];
        for (int j = l; j < n; ++j)
            u[i][j] = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < m; ++k)
                    s += u[k][i] * u[k][j];
                const double f = (s / u[i][i]) * g;
                for (int k = i; k < m; ++k)
                    u[k][j] += f * u[k][i];
            }
            for (int j = i; j < m; ++j)
                u[j][i] *= g;
        } else {
            for (int j = i; j < m; ++j)
                u[j][i] = 0.0;
        }
        u[i][i] += 1.0;
    }

    // Diagonalisation of the bidiagonal form.
    for (int k = n - 1; k >= 0; --k) {
        for (int pass = 0; pass < kMaxPasses; ++pass) {
            bool cancel = true;
            int nm = 0;
            // Looks upward for the start l of a block ending at k. A negligible rv1[l] separates
            // the block; a negligible w[l - 1] needs the cancellation below first. Negligible
            // means lost when added to anorm: with anorm 1, a value of 1e-17 is.
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                // rv1[0] is always 0; the l == 0 stop also holds for a NaN norm.
                if (l == 0 || std::fabs(rv1[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (std::fabs(w[nm]) + anorm == anorm)
                    break;
            }
            if (cancel) {
                // With w[nm] negligible, rotations of column nm against columns l to k drive
                // rv1[l] to zero. Starting from c = 0 clears rv1[l] at once and passes its value
                // on as f.
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (std::fabs(f) + anorm == anorm)
                        break;
                    g = w[i];
                    const double h = Pythag(f, g);
                    w[i] = h;
                    c = g / h;
                    s = -f / h;
                    RotateColumns(u, nm, i, c, s);
                }
            }
            const double z0 = w[k];
            if (l == k) {
                // Negating the value together with its column of v leaves the product u · diag(w)
                // · vᵀ unchanged.
                if (z0 < 0.0) {
                    w[k] = -z0;
                    for (int j = 0; j < n; ++j)
                        v[j][k] = -v[j][k];
                }
                break;
            }
            // The last pass only tests for convergence, so at most 29 sweeps run for each value.
            if (pass == kMaxPasses - 1)
                return false;
            double x = w[l];
            nm = k - 1;
            double y = w[nm];
            g = rv1[nm];
            double h = rv1[k];
            // The shift comes from the bottom 2 × 2 corner of the block and speeds up convergence.
            // The search above does not pass a negligible rv1[k], w[nm] or w[l], which the
            // divisions by h, y and x rely on.
            double f = ((y - z0) * (y + z0) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Pythag(f, 1.0);
            f = ((x - z0) * (x + z0) + h * ((y / (f + SignOf(g, f))) - h)) / x;
            double c = 1.0, s = 1.0;
            // Each step rotates columns of v, which creates an element off the bidiagonal, then
            // columns of u, which moves it one place further down until it leaves the block.
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                double z = Pythag(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                RotateColumns(v, j, i, c, s);
                z = Pythag(f, h);
                w[j] = z;
                // With z = 0 there is nothing to eliminate, so the previous c and s are kept
                // instead of dividing by zero.
                if (z != 0.0) {
                    c = f / z;
                    s = h / z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                RotateColumns(u, j, i, c, s);
            }
            // The sweep's first step wrote a stray value here; clearing it keeps the block
            // detached and rv1[0] at 0.
            rv1[l] = 0.0;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return true;
}

SVD::Vector SVD::BackSubstitute(const Matrix& u, const Vector& w, const Matrix& v, const Vector& b)
{
    const int m = u.Rows();
    const int n = u.Cols();
    Vector t(n);
    for (int j = 0; j < n; ++j) {
        // The component stays 0, which selects the shortest among equally good solutions.
        if (w[j] == 0.0)
            continue;
        double s = 0.0;
        for (int i = 0; i < m; ++i)
            s += u[i][j] * b[i];
        t[j] = s / w[j];
    }
    Vector x(n);
    for (int r = 0; r < n; ++r) {
        double s = 0.0;
        for (int j = 0; j < n; ++j)
            s += v[r][j] * t[j];
        x[r] = s;
    }
    return x;
}

bool SVD::DecomposeForSolve(const Matrix& a, Matrix& u, Vector& w, Matrix& v)
{
    const bool converged = Decompose(a, u, w, v);
    // Failure is only logged: the cutoff below still applies and both Solve overloads use the
    // factors as they stand. The translated text is passed as an argument, so a percent sign in it
    // is not read as a format.
    if (!converged)
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("SVD: no convergence in 30 iterations"));
    double wMax = 0.0;
    for (int j = 0; j < w.Count(); ++j)
        wMax = std::max(wMax, w[j]);
    // For w = (200, 1, 0.001) the cutoff is 0.002 and the third value becomes 0. For an all-zero w
    // the cutoff is 0 and nothing changes.
    const double wMin = wMax * 1e-5;
    for (int j = 0; j < w.Count(); ++j)
        if (w[j] < wMin)
            w[j] = 0.0;
    return converged;
}

SVD::Vector SVD::Solve(const Matrix& a, const Vector& b)
{
    Matrix u, v;
    Vector w;
    DecomposeForSolve(a, u, w, v);
    return BackSubstitute(u, w, v, b);
}

List<SVD::Vector> SVD::Solve(const Matrix& a, const List<Vector>& rightHandSides)
{
    Matrix u, v;
    Vector w;
    // The costly factorisation runs once, even for an empty list; each right-hand side then adds
    // only two matrix-vector products.
    DecomposeForSolve(a, u, w, v);
    List<Vector> solutions;
    for (const Vector& b : rightHandSides)
        solutions.Append(BackSubstitute(u, w, v, b));
    return solutions;
}

} // namespace ZTools
