/*
 * Checks the numerical integrator against growth rates whose exact solution is known, comparing
 * status, end state and number of stops. A small subclass supplies the rate from a lambda, records
 * the y values at which the base class asks for it, and places the end of a run inside the last
 * step. Runs start at y = (0, 0) and end at a target for y[0], at a range of x, or on a code from
 * the rate function. Tests that need a certain minimum step call Reset before integrating.
 */
#include "growth/loading/RungeKutta.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <vector>

using ZTools::RungeKutta;

namespace {

// An integrator whose derivative is a function of y[0] and whose stop is
// placed by linear interpolation inside the last step.
class FunctionIntegrator : public RungeKutta {
public:
    using Rate = std::function<int(double y, double& rate)>;

    explicit FunctionIntegrator(Rate rate) : rate_(std::move(rate)) {}

    // The second component grows at half the rate of the first. The code is passed back unchanged,
    // and the rate is stored even when the code is not zero.
    int Derivative(const double y[2], double dy[2], void*) override
    {
        visited.push_back(y[0]);
        double value = 0.0;
        const int code = rate_(y[0], value);
        dy[0] = value;
        dy[1] = value / 2.0;
        return code;
    }

    // Finds the fraction g of the step from (xs, ys) to (xe, ye) at which the run ends and applies
    // it to x and both y values. The range test is an equality, so a status that carries the
    // target bit along with others is placed at the target. Other stops keep g = 1, the end of the
    // step.
    void LocateStop(std::uint32_t& stop, const double*, double target, const double ys[2], double xs,
                    const double ye[2], double xe, double range, double yout[2], double& xout) override
    {
        ++stops;
        double g = 1.0;
        if (stop == RANGE_EXHAUSTED)
            g = (range - xs) / (xe - xs);
        else if (stop & TARGET_REACHED)
            g = (target - ys[0]) / (ye[0] - ys[0]);
        for (int i = 0; i < 2; ++i)
            yout[i] = ys[i] + g * (ye[i] - ys[i]);
        xout = xs + g * (xe - xs);
    }

    std::vector<double> visited;
    int stops = 0;

private:
    Rate rate_;
};

// The fill value -7 is none of the expected results, so an output that the integrator leaves
// unwritten shows up as a failed comparison.
struct Outcome {
    std::uint32_t status = 0;
    double y[2] = {-7.0, -7.0};
    double x = -7.0;
};

// The false at the end of the call makes the run begin with firstStep instead of an automatic
// step. A null d0 leaves the integrator to evaluate the start derivative itself.
Outcome Integrate(FunctionIntegrator& integrator, double target, double range, const double* d0 = nullptr,
              double firstStep = 1.0)
{
    Outcome run;
    const double y0[2] = {0.0, 0.0};
    run.status = integrator.Integrate(y0, target, range, firstStep, run.y, run.x, nullptr, d0, false);
    return run;
}

} // namespace

TEST(RungeKutta, ConstantRateReachesTargetAtTargetOverRate)
{
    const double rates[] = {1e-3, 0.37, 2.5};
    for (const double rate : rates) {
        SCOPED_TRACE(rate);
        FunctionIntegrator integrator([rate](double, double& r) {
            r = rate;
            return 0;
        });
        // For the rate 0.37 the target is 370.123 and x must come out near 1000.33, so the end
        // falls inside a step and not on a round number.
        const double target = 1000.0 * rate + 0.123;
        const Outcome run = Integrate(integrator, target, DBL_MAX);
        EXPECT_EQ(run.status, RungeKutta::TARGET_REACHED);
        EXPECT_NEAR(run.x, target / rate, 1e-9 * target / rate);
        EXPECT_DOUBLE_EQ(run.y[0], target);
        EXPECT_EQ(integrator.stops, 1);
        // Few evaluations for a thousand units of x.
        EXPECT_LT(integrator.visited.size(), 100u);
    }
}

TEST(RungeKutta, CubicGrowthFollowsClosedForm)
{
    // dy/dx = c (1 + y)^3 gives x(y) = (1 - (1 + y)^-2) / (2c).
    const double c = 1e-4;
    FunctionIntegrator integrator([c](double y, double& r) {
        r = c * std::pow(1.0 + y, 3.0);
        return 0;
    });
    const double target = 2.0;
    const Outcome reached = Integrate(integrator, target, DBL_MAX);
    EXPECT_EQ(reached.status, RungeKutta::TARGET_REACHED);
    // For the target 2 this is (1 - 1/9) / 0.0002, about 4444.4, so the range of 2000 used below
    // ends the second run well before the target.
    const double exact = (1.0 - 1.0 / ((1.0 + target) * (1.0 + target))) / (2.0 * c);
    EXPECT_NEAR(reached.x, exact, 0.005 * exact);

    // Cut by the range: y at x = 2000 against y(x) = 1/sqrt(1 - 2cx) - 1.
    FunctionIntegrator again([c](double y, double& r) {
        r = c * std::pow(1.0 + y, 3.0);
        return 0;
    });
    const Outcome cut = Integrate(again, target, 2000.0);
    EXPECT_EQ(cut.status, RungeKutta::RANGE_EXHAUSTED);
    EXPECT_DOUBLE_EQ(cut.x, 2000.0);
    // 1 / sqrt(0.6) - 1 is about 0.291.
    const double expected = 1.0 / std::sqrt(1.0 - 2.0 * c * 2000.0) - 1.0;
    EXPECT_NEAR(cut.y[0], expected, 0.005 * expected);
}

TEST(RungeKutta, KnownStartDerivativeIsNotEvaluatedAgain)
{
    FunctionIntegrator integrator([](double, double& r) {
        r = 0.01;
        return 0;
    });
    const double d0[2] = {0.01, 0.005};
    const Outcome run = Integrate(integrator, 5.0, DBL_MAX, d0);
    EXPECT_EQ(run.status, RungeKutta::TARGET_REACHED);
    ASSERT_FALSE(integrator.visited.empty());
    // The lambda records through Derivative, so a visit at y = 0 would mean that the supplied d0
    // had been ignored.
    for (const double y : integrator.visited)
        EXPECT_GT(y, 0.0);

    FunctionIntegrator unknown([](double, double& r) {
        r = 0.01;
        return 0;
    });
    Integrate(unknown, 5.0, DBL_MAX);
    ASSERT_FALSE(unknown.visited.empty());
    EXPECT_EQ(unknown.visited.front(), 0.0);
}

TEST(RungeKutta, NoGrowthAtTheStartEndsAtOnce)
{
    FunctionIntegrator integrator([](double, double& r) {
        r = 0.0;
        return RungeKutta::CODE_NO_GROWTH;
    });
    const Outcome run = Integrate(integrator, 3.0, DBL_MAX);
    EXPECT_EQ(run.status, RungeKutta::NO_GROWTH);
    EXPECT_EQ(run.x, 0.0);
    // A start without growth reports the target itself as y[0] although x has not moved; y[1]
    // keeps its start value, and LocateStop is not called.
    EXPECT_EQ(run.y[0], 3.0);
    EXPECT_EQ(run.y[1], 0.0);
    EXPECT_EQ(integrator.stops, 0);
}

TEST(RungeKutta, StopsAfterAnAcceptedStep)
{
    struct StopCase {
        const char* name;
        int code;
        std::uint32_t status;
    };
    const StopCase cases[] = {
        {"undefined", RungeKutta::CODE_UNDEFINED, RungeKutta::RATE_UNDEFINED},
        {"no growth", RungeKutta::CODE_NO_GROWTH, RungeKutta::NO_GROWTH},
        {"limit", RungeKutta::CODE_LIMIT, RungeKutta::LIMIT_EXCEEDED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Growth at a constant rate until y passes 0.5, then the code.
        FunctionIntegrator integrator([&c](double y, double& r) {
            r = 0.01;
            // The code depends on y alone, so the run has to accept some steps first. This
            // separates these stops from the one at the very start, which bypasses LocateStop.
            return y > 0.5 ? c.code : 0;
        });
        const Outcome run = Integrate(integrator, 10.0, DBL_MAX);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(integrator.stops, 1);
    }
}

TEST(RungeKutta, TargetAndRangeInOneStep)
{
    // One step of 10 from a rate of 1 passes both the target 8 and the range 9.
    FunctionIntegrator integrator([](double, double& r) {
        r = 1.0;
        return 0;
    });
    integrator.Reset(1e-3);
    const double y0[2] = {0.0, 0.0};
    // The start derivative differs from the rate of 1 that the lambda returns everywhere else.
    const double d0[2] = {0.5, 0.0};
    Outcome run;
    run.status = integrator.Integrate(y0, 8.0, 9.0, 10.0, run.y, run.x, nullptr, d0, false);
    EXPECT_EQ(run.status, RungeKutta::TARGET_AND_RANGE);
}

TEST(RungeKutta, MinimumStepAtTheStartCoversTheDistance)
{
    FunctionIntegrator integrator([](double, double& r) {
        r = 2.0;
        return 0;
    });
    integrator.Reset(5.0);
    const Outcome run = Integrate(integrator, 3.0, DBL_MAX);
    EXPECT_EQ(run.status, RungeKutta::TARGET_REACHED);
    // At a rate of 2 the target 3 needs only 1.5 units of x, less than the minimum step of 5. The
    // run then reports the whole minimum step as x and exactly the target as y[0].
    EXPECT_EQ(run.x, 5.0);
    EXPECT_EQ(run.y[0], 3.0);
}

TEST(RungeKutta, AutomaticFirstStepSetsANegativeMinimumStep)
{
    FunctionIntegrator integrator([](double, double& r) {
        r = 0.5;
        return 0;
    });
    // A negative minimum asks the integrator to derive one from the automatic first step, which
    // the final true argument of the call requests. The 123 passed as first step must then have no
    // influence.
    integrator.Reset(-1.0);
    const double y0[2] = {0.0, 0.0};
    Outcome run;
    run.status = integrator.Integrate(y0, 4.0, DBL_MAX, 123.0, run.y, run.x, nullptr, nullptr, true);
    // One tenth of the 8 units the start rate needs, a thousandth of that as minimum.
    EXPECT_DOUBLE_EQ(integrator.minStep, 0.8 / 1000.0);
    EXPECT_EQ(run.status, RungeKutta::TARGET_REACHED);
    EXPECT_NEAR(run.x, 8.0, 1e-9);
}

TEST(RungeKutta, StalledRunKeepsTheLastAcceptedState)
{
    FunctionIntegrator integrator([](double y, double& r) {
        r = 0.01;
        return y > 0.2 ? RungeKutta::CODE_FAILURE : 0;
    });
    const Outcome run = Integrate(integrator, 10.0, DBL_MAX);
    EXPECT_EQ(run.status, RungeKutta::STALLED);
    // The accepted state is the first one past 0.2, where the next derivative fails. It is
    // returned as it stands, with x matching y at the constant rate and no stop located.
    EXPECT_GT(run.y[0], 0.2);
    EXPECT_NEAR(run.x, run.y[0] / 0.01, 1e-6);
    EXPECT_EQ(integrator.stops, 0);
}

TEST(RungeKutta, StepBelowTheMinimumAdvancesByTheStepTaken)
{
    // A first step of 1 with a minimum step of 4: the state of a step of 1 is
    // accepted, and x counts 1, not 4. The range then stops the run.
    FunctionIntegrator integrator([](double, double& r) {
        r = 1e-3;
        return 0;
    });
    integrator.Reset(4.0);
    const Outcome run = Integrate(integrator, 10.0, 0.5);
    EXPECT_EQ(run.status, RungeKutta::RANGE_EXHAUSTED);
    EXPECT_DOUBLE_EQ(run.x, 0.5);
    // This is the check that tells the two step lengths apart: x is cut to 0.5 either way, but
    // interpolating over a step of 1 gives half of 1e-3, while a length of 4 would give only an
    // eighth.
    EXPECT_NEAR(run.y[0], 0.5e-3, 1e-12);
}
