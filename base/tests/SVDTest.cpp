/*
 * Checks the singular value decomposition and the least squares solver built on it. Small matrices
 * are decomposed and multiplied back together, and systems are solved whose answers are known
 * because the right sides were computed from chosen solutions. Singular, wide and overdetermined
 * systems cover the cases where plain elimination would fail.
 */
#include "base/SVD.h"

#include <gtest/gtest.h>

using namespace ZTools;

namespace {

SVD::Matrix MakeMatrix(const std::vector<std::vector<double>>& rows)
{
    // The first row sets the column count, so there has to be at least one row and the others have
    // to be as long.
    SVD::Matrix m(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Cols(); ++j)
            m[i][j] = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
    return m;
}

SVD::Vector Multiply(const SVD::Matrix& a, const std::vector<double>& x)
{
    // The sums below add to b directly, so they rely on a new Vector starting at zero.
    SVD::Vector b(a.Rows());
    for (int i = 0; i < a.Rows(); ++i)
        for (int j = 0; j < a.Cols(); ++j)
            b[i] += a[i][j] * x[static_cast<size_t>(j)];
    return b;
}

} // namespace

TEST(SVD, DecompositionReproducesMatrix)
{
    // The third matrix has two equal rows and so a singular value of 0, the fourth has a negative
    // entry although singular values may not be negative, and the last has fewer rows than
    // columns.
    const std::vector<std::vector<std::vector<double>>> cases = {
        {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}},
        {{1, 2}, {3, 4}, {5, 6}, {7, 8.5}},
        {{1, 1, 0}, {1, 1, 0}, {0, 0, 2}},
        {{-2, 0}, {0, 3}},
        {{1, 2, 3}, {4, 5, 6}},
    };
    for (const auto& rows : cases) {
        SCOPED_TRACE(rows.size());
        const SVD::Matrix a = MakeMatrix(rows);
        SVD::Matrix u, v;
        SVD::Vector w;
        ASSERT_TRUE(SVD::Decompose(a, u, w, v));
        ASSERT_EQ(u.Rows(), a.Rows());
        // u takes the shape of a, not a square one, so a 2 by 3 matrix still gives three singular
        // values. For the same reason only v is tested for orthogonality: three columns of length
        // 2 cannot be orthonormal.
        ASSERT_EQ(u.Cols(), a.Cols());
        ASSERT_EQ(w.Count(), a.Cols());
        for (int j = 0; j < w.Count(); ++j)
            EXPECT_GE(w[j], 0.0);
        for (int i = 0; i < a.Rows(); ++i)
            for (int j = 0; j < a.Cols(); ++j) {
                double sum = 0.0;
                for (int k = 0; k < a.Cols(); ++k)
                    sum += u[i][k] * w[k] * v[j][k];
                EXPECT_NEAR(sum, a[i][j], 1e-12);
            }
        // v is orthogonal.
        for (int i = 0; i < v.Rows(); ++i)
            for (int j = 0; j < v.Rows(); ++j) {
                double dot = 0.0;
                for (int k = 0; k < v.Rows(); ++k)
                    dot += v[k][i] * v[k][j];
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
            }
    }
}

TEST(SVD, SquareSystemsSolvedExactly)
{
    const SVD::Matrix a = MakeMatrix({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
    const std::vector<std::vector<double>> solutions = {{1, 2, 3}, {-1, 0.5, 0}, {0, 0, 1}};
    List<SVD::Vector> sides;
    for (const auto& x : solutions)
        sides.Append(Multiply(a, x));
    const List<SVD::Vector> results = SVD::Solve(a, sides);
    ASSERT_EQ(results.Count(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const SVD::Vector single = SVD::Solve(a, sides[r]);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(results[r][j], solutions[static_cast<size_t>(r)][static_cast<size_t>(j)], 1e-12);
            // Solving several sides at once has to give exactly the same numbers as solving them
            // singly, so no tolerance is used.
            EXPECT_EQ(single[j], results[r][j]);
        }
    }
}

TEST(SVD, RankDeficientLeastSquaresStaysFinite)
{
    // Two equal columns: the minimum-norm solution splits the weight evenly.
    const SVD::Matrix a = MakeMatrix({{1, 1}, {2, 2}, {3, 3}});
    // The right side is (2, 4, 6), which any x with x0 + x1 = 2 solves; (1, 1) is the shortest.
    // Dividing by the vanishing singular value would blow the result up instead.
    const SVD::Vector x = SVD::Solve(a, Multiply(a, {2, 0}));
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
}

TEST(SVD, OverdeterminedLineFit)
{
    // y = 1 + 2t through four points with symmetric noise.
    const SVD::Matrix a = MakeMatrix({{1, 0}, {1, 1}, {1, 2}, {1, 3}});
    SVD::Vector b(4);
    const double y[] = {1.1, 2.9, 5.1, 6.9};
    for (int i = 0; i < 4; ++i)
        b[i] = y[i];
    const SVD::Vector x = SVD::Solve(a, b);
    // The means are t = 1.5 and y = 4, the slope is 9.8 / 5 = 1.96, and the offset is 4 - 1.96 *
    // 1.5 = 1.06.
    EXPECT_NEAR(x[0], 1.06, 1e-12);
    EXPECT_NEAR(x[1], 1.96, 1e-12);
}

TEST(SVD, Pythag)
{
    EXPECT_DOUBLE_EQ(SVD::Pythag(3, -4), 5);
    EXPECT_DOUBLE_EQ(SVD::Pythag(0, 0), 0);
    // Squaring 3e300 overflows to infinity and squaring 3e-300 underflows to 0, so the sides have
    // to be scaled before they are squared.
    EXPECT_DOUBLE_EQ(SVD::Pythag(3e300, 4e300), 5e300);
    EXPECT_DOUBLE_EQ(SVD::Pythag(3e-300, 4e-300), 5e-300);
}
