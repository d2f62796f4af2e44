#include "transforms/SparseSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZTools {
namespace {

// The residual's largest entry of A x = rhs.
double LargestResidual(const SparseSystem& system, const List<double>& x)
{
    List<double> ax;
    system.Multiply(x, ax);
    double largest = 0.0;
    for (int i = 0; i < system.n; ++i)
        largest = std::max(largest, std::abs(ax[i] - system.rhs[i]));
    return largest;
}

TEST(SparseSystem, SolvesBeyondSixteenBitIndices)
{
    // A chain of 70,000 unknowns like the consistent mass matrix of a strip of
    // line elements: 4 on the diagonal, 1 beside it. Indices past 65,536 must
    // not share coefficients with low ones.
    const int n = 70000;
    SparseSystem system(n);
    for (int i = 0; i < n; ++i) {
        system.Add(i, i, 4.0);
        system.diag[i] += 4.0;
        if (i + 1 < n) {
            system.Add(i, i + 1, 1.0);
            system.Add(i + 1, i, 1.0);
        }
        system.rhs[i] = 1.0 + std::sin(0.001 * i);
    }
    EXPECT_EQ(system.coeffs.Count(), 3 * n - 2);
    const List<double> x = system.Solve();
    ASSERT_EQ(x.Count(), n);
    EXPECT_LT(LargestResidual(system, x), 1e-9);
}

TEST(SparseSystem, SmallSystemsAndZeroRightHandSide)
{
    SparseSystem system(2);
    system.Add(0, 0, 2.0);
    system.Add(1, 1, 3.0);
    system.Add(0, 1, 1.0);
    system.Add(1, 0, 0.5);
    system.Add(1, 0, 0.5); // additions accumulate
    system.diag[0] = 2.0;
    system.diag[1] = 3.0;
    system.rhs[0] = 3.0;
    system.rhs[1] = 4.0;
    const List<double> x = system.Solve();
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);

    SparseSystem zero(3);
    for (int i = 0; i < 3; ++i) {
        zero.Add(i, i, 1.0);
        zero.diag[i] = 1.0;
    }
    for (double v : zero.Solve())
        EXPECT_EQ(v, 0.0);
}

} // namespace
} // namespace ZTools
