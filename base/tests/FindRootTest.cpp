/*
 * Checks the root finder and the minimum finder on small functions with known answers, both for
 * the value returned and for the evaluations spent. A test wraps a lambda in a CountingSolver,
 * whose Function the solver calls back during Solve or Minimize. The count is not reset between
 * solves, so a test that checks it takes a fresh solver for each one.
 */
#include "base/FindRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ZTools;

namespace {

/// A solver over a given function that counts its evaluations.
template <class Solver>
class CountingSolver : public Solver {
public:
    explicit CountingSolver(std::function<double(double)> f) : f(std::move(f)) {}
    double Function(double x) override
    {
        ++calls;
        return f(x);
    }
    int calls = 0;

private:
    std::function<double(double)> f;
};

using RootOf = CountingSolver<FindRoot>;
using MinimumOf = CountingSolver<FindMinimum>;

} // namespace

TEST(FindRoot, SquareRootOfTwo)
{
    RootOf root([](double x) { return x * x - 2.0; });
    const double x = root.Solve(0.0, 2.0, 1e-10);
    EXPECT_NEAR(x, std::sqrt(2.0), 2e-10);
    // Two evaluations at the ends plus twenty iterations make 22.
    EXPECT_LE(root.calls, 22);
    // The interval may be given either way round.
    RootOf reversed([](double x) { return x * x - 2.0; });
    EXPECT_NEAR(reversed.Solve(2.0, 0.0, 1e-10), std::sqrt(2.0), 2e-10);
}

TEST(FindRoot, DefaultToleranceIsAThousandthOfTheInterval)
{
    RootOf root([](double x) { return std::cos(x); });
    const double x = root.Solve(0.0, 3.0, 0.0);
    // A tolerance of 0.0 asks for the default: the interval is 3 long, hence 0.003 around pi/2.
    EXPECT_NEAR(x, std::acos(0.0), 0.003);
}

TEST(FindRoot, ZeroAtTheUpperEndNeedsNoIteration)
{
    RootOf root([](double x) { return x - 5.0; });
    EXPECT_EQ(root.Solve(1.0, 5.0, 1e-8), 5.0);
    EXPECT_EQ(root.calls, 2);
}

TEST(FindRoot, NoSignChangeIsNotFound)
{
    RootOf root([](double x) { return x * x + 1.0; });
    EXPECT_EQ(root.Solve(-1.0, 2.0, 1e-6), FindRoot::NotFound);
    EXPECT_EQ(FindRoot::NotFound, 1e26);
}

TEST(FindRoot, TooTightForTwentyIterationsIsNotFound)
{
    // A flat function with a steep step far from the middle: bisection-like progress.
    RootOf root([](double x) { return x < 0.123456789 ? -1.0 : 1.0; });
    // Twenty halvings bring 1e6 down to about 0.95, still far above 1e-15.
    EXPECT_EQ(root.Solve(0.0, 1e6, 1e-15), FindRoot::NotFound);
    EXPECT_LE(root.calls, 22);
}

TEST(FindMinimum, ParabolaMinimum)
{
    struct Case { double ax, bx, cx; };
    // The function is 1, 0.25 and 4 at 0, 0.5 and 3, so the middle point lies below both ends; the
    // second case gives the same bracket from high to low.
    const Case cases[] = {{0.0, 0.5, 3.0}, {3.0, 0.5, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ax);
        MinimumOf minimum([](double x) { return (x - 1.0) * (x - 1.0); });
        const double tol = 1e-6;
        const double x = minimum.Minimize(c.ax, c.bx, c.cx, tol);
        EXPECT_NEAR(x, 1.0, tol * 1.0 + 1e-10);
        EXPECT_LE(minimum.calls, 21);
    }
}

TEST(FindMinimum, NoInteriorMinimumEndsNearTheBracket)
{
    MinimumOf minimum([](double x) { return x; });
    const double x = minimum.Minimize(0.0, 0.5, 1.0, 1e-8);
    EXPECT_LT(x, 0.01);
    EXPECT_LE(minimum.calls, 21);
}
