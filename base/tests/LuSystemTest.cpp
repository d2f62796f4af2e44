/*
 * Checks the dense linear solvers against systems whose solution is known beforehand. LuSystem
 * holds a matrix with one right-hand side and solves it in a single call, while DenseMatrix is
 * factored once and then solved for several right-hand sides with the pivots from that step.
 * Systems without a unique solution must be reported by an empty list or by false, not by numbers.
 */
#include "base/LuSystem.h"
#include "WarningCapture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ZTools;

namespace {

// The length of b sets the size of the system, so a needs at least that many rows and columns.
LuSystem MakeSystem(const std::vector<std::vector<double>>& a, const std::vector<double>& b)
{
    LuSystem system(static_cast<int>(b.size()));
    for (size_t i = 0; i < b.size(); ++i) {
        for (size_t j = 0; j < b.size(); ++j)
            system(static_cast<int>(i), static_cast<int>(j)) = a[i][j];
        system.Rhs(static_cast<int>(i)) = b[i];
    }
    return system;
}

} // namespace

TEST(LuSystem, SolvesWithPivoting)
{
    struct Case {
        const char* name;
        std::vector<std::vector<double>> a;
        std::vector<double> x;
    };
    // Each case gives the matrix and the wanted solution; the right-hand side is computed from
    // them. In the first, x = (1, -2, 3) gives b = (-1, 2, 0), and the zero at the top left forces
    // a row exchange.
    const Case cases[] = {
        {"pivot needed", {{0, 2, 1}, {1, 1, 1}, {2, 1, 0}}, {1, -2, 3}},
        {"zero column below top", {{4, 1, 2}, {0, 3, 1}, {0, 1, 5}}, {0.5, 1, -1}},
        {"scaled rows", {{1e-8, 1e-8, 2e-8}, {3, 1, 1}, {1e6, 2e6, 1e6}}, {2, -1, 1}},
        {"one by one", {{4}}, {2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> b(c.x.size(), 0.0);
        for (size_t i = 0; i < b.size(); ++i)
            for (size_t j = 0; j < b.size(); ++j)
                b[i] += c.a[i][j] * c.x[j];
        LuSystem system = MakeSystem(c.a, b);
        const List<double> x = system.Solve();
        ASSERT_EQ(x.Count(), static_cast<int>(c.x.size()));
        for (int i = 0; i < x.Count(); ++i)
            EXPECT_NEAR(x[i], c.x[static_cast<size_t>(i)], 1e-12);
        // Solving must leave the stored right-hand side as it was, so the comparison is exact.
        for (int i = 0; i < x.Count(); ++i)
            EXPECT_EQ(system.Rhs(i), b[static_cast<size_t>(i)]);
    }
}

TEST(LuSystem, SingularSystemGivesNoSolutionAndNoWarning)
{
    const std::vector<std::vector<std::vector<double>>> matrices = {
        {{1, 2}, {0, 0}},   // zero row: fails at the scaling step
        {{1, 2}, {2, 4}},   // dependent rows: fails at the pivot
    };
    for (const auto& a : matrices) {
        WarningCapture capture;
        LuSystem system = MakeSystem(a, {1, 1});
        EXPECT_EQ(system.Solve().Count(), 0);
        // The callers report what a failed solve means to them.
        EXPECT_EQ(capture.Messages(), std::vector<std::string>());
    }
}

// The right-hand side is set but does not appear in the output.
TEST(LuSystem, PrintWritesRowsAndBlankLine)
{
    LuSystem system = MakeSystem({{1, 2.5}, {-3, 4}}, {0, 0});
    std::ostringstream out;
    system.Print(out);
    EXPECT_EQ(out.str(), "1 2.5\n-3 4\n\n");
}

TEST(DenseMatrix, FactorAndSolveSeveralRightHandSides)
{
    DenseMatrix a(3, 3);
    const double values[3][3] = {{0, 2, 1}, {1, 1, 1}, {2, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = values[i][j];
    // Factor overwrites the matrix and records the row exchanges here; Solve needs both, so the
    // pivots must come from the same matrix.
    List<int> pivots;
    ASSERT_TRUE(a.Factor(pivots));
    const double solutions[2][3] = {{1, -2, 3}, {0.5, 0, -1}};
    for (const auto& expected : solutions) {
        List<double> b;
        for (int i = 0; i < 3; ++i)
            b.Append(values[i][0] * expected[0] + values[i][1] * expected[1] + values[i][2] * expected[2]);
        List<double> x;
        a.Solve(pivots, b, x);
        ASSERT_EQ(x.Count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(x[i], expected[i], 1e-14);
    }
}

TEST(DenseMatrix, FactorFailures)
{
    // A matrix that is not square is refused before anything is changed: its entry keeps the 7 and
    // the pivot list stays empty.
    DenseMatrix tall(3, 2);
    tall[0][0] = 7;
    List<int> pivots;
    EXPECT_FALSE(tall.Factor(pivots));
    EXPECT_EQ(tall[0][0], 7);
    EXPECT_EQ(pivots.Count(), 0);

    DenseMatrix dependent(2, 2);
    dependent[0][0] = 1; dependent[0][1] = 2;
    // Twice the first row. Eliminating with the 2 as pivot leaves 2 - 0.5 * 4 = 0, so no second
    // pivot remains.
    dependent[1][0] = 2; dependent[1][1] = 4;
    EXPECT_FALSE(dependent.Factor(pivots));

    // A single entry needs no elimination, but a zero must still be refused.
    for (double value : {0.0, 3.0}) {
        DenseMatrix single(1, 1);
        single[0][0] = value;
        EXPECT_EQ(single.Factor(pivots), value != 0.0);
    }
}
