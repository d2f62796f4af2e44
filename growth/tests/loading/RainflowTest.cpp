#include "growth/loading/Rainflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using ZTools::Rainflow;

namespace {

// Points of plain values with signed ranges, as the pairing manager counts them.
class ValueRainflow final : public Rainflow {
public:
    explicit ValueRainflow(std::vector<double> values) : values(std::move(values)) {}

    int NumPoints() const override { return static_cast<int>(values.size()); }
    double Range(int i, int j) const override { return values[i] - values[j]; }
    bool IsReversal(int prev, int cur, int next) const override
    {
        const double p = values[prev], c = values[cur], n = values[next];
        return (c > p && c > n) || (c < p && c < n);
    }

    std::vector<double> values;
};

struct CountedCycle {
    int first;
    int second;
    double range;
};

void ExpectCycles(const std::vector<double>& values, const std::vector<CountedCycle>& expected)
{
    const auto cycles = ValueRainflow(values).CountCycles();
    ASSERT_EQ(cycles.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < cycles.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cycles[i].first, expected[i].first);
        EXPECT_EQ(cycles[i].second, expected[i].second);
        EXPECT_EQ(cycles[i].range, expected[i].range);
    }
}

// The three-point count of a repeating history as the standard practice
// writes it (a stack of unmatched turning points, a range counted as soon as
// the range after it is at least as large), written apart from the counter.
std::vector<double> StandardRanges(const std::vector<double>& history)
{
    std::vector<double> turns;
    for (double v : history) {
        if (!turns.empty() && turns.back() == v)
            continue;
        if (turns.size() >= 2) {
            const double a = turns[turns.size() - 2], b = turns.back();
            if ((b - a) * (v - b) > 0)   // b lies on a monotone run: not a turning point
                turns.pop_back();
        }
        turns.push_back(v);
    }
    std::vector<double> stack;
    std::vector<double> ranges;
    for (double v : turns) {
        stack.push_back(v);
        while (stack.size() >= 3) {
            const std::size_t n = stack.size();
            const double x = std::fabs(stack[n - 1] - stack[n - 2]);
            const double y = std::fabs(stack[n - 2] - stack[n - 3]);
            if (x < y)
                break;
            ranges.push_back(y);
            stack.erase(stack.end() - 3, stack.end() - 1);
        }
    }
    return ranges;
}

std::vector<double> SortedAbsRanges(const ZTools::List<Rainflow::CyclePair>& cycles)
{
    std::vector<double> ranges;
    for (const auto& cycle : cycles)
        ranges.push_back(std::fabs(cycle.range));
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

// The history started at its (first) highest value and closed there.
std::vector<double> ClosedAtMaximum(const std::vector<double>& values)
{
    const auto top = std::max_element(values.begin(), values.end());
    std::vector<double> closed(top, values.end());
    closed.insert(closed.end(), values.begin(), top);
    closed.push_back(*top);
    return closed;
}

void ExpectStandardRanges(const std::vector<double>& history)
{
    std::vector<double> expected = StandardRanges(history);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedAbsRanges(ValueRainflow(history).CountCycles()), expected);
}

} // namespace

TEST(Rainflow, CountsInExtractionOrder)
{
    // The inner cycle first, then the outer one; the closing point stays.
    ExpectCycles({0, 2, 1, 3, 0}, {{1, 2, 1}, {0, 3, -3}});
    // Equal ranges: the earlier pair is taken.
    ExpectCycles({0, 2, 0, 2}, {{0, 1, -2}});
    // Of a plateau only the last point that is an extreme survives.
    ExpectCycles({1, 3, 3, 1}, {{0, 2, -2}});
    ExpectCycles({0, 1, 1, 1, 0, 2, 2, 0}, {{0, 3, -1}, {4, 6, -2}});
    // Nothing to count.
    ExpectCycles({}, {});
    ExpectCycles({1, 2}, {});
    ExpectCycles({4, 4, 4, 4}, {});
}

TEST(Rainflow, StandardExampleAsRepeatingHistory)
{
    const auto cycles = ValueRainflow({5, -1, 3, -4, 4, -2, 1, -3, 5}).CountCycles();
    EXPECT_EQ(SortedAbsRanges(cycles), (std::vector<double>{3, 4, 7, 9}));
    EXPECT_EQ(StandardRanges({5, -1, 3, -4, 4, -2, 1, -3, 5}), (std::vector<double>{4, 3, 7, 9}));
}

TEST(Rainflow, AgreesWithStandardCountOnClosedHistories)
{
    std::mt19937 generator(20261217);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> level(-3, 3);
    std::uniform_real_distribution<double> real(-100.0, 100.0);
    for (int trial = 0; trial < 1000; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<double> values(length(generator));
        for (double& v : values)
            v = trial % 2 ? real(generator) : level(generator);
        ExpectStandardRanges(ClosedAtMaximum(values));
    }

    std::vector<double> values(200000);
    for (double& v : values)
        v = real(generator);
    ExpectStandardRanges(ClosedAtMaximum(values));
}

namespace {

// The count stated step by step: take turning points one at a time; with
// three or more taken, close the window of the last three unless its middle
// range is larger than its last and more points follow.
std::vector<Rainflow::CyclePair> StepwiseCycles(const std::vector<double>& values)
{
    const ValueRainflow points(values);
    const int n = points.NumPoints();
    std::vector<Rainflow::CyclePair> cycles;
    if (n < 3)
        return cycles;
    std::vector<int> taken;
    for (int i = 0; i < n; ++i) {
        if (i == 0 || i == n - 1 || points.IsReversal(taken.back(), i, i + 1))
            taken.push_back(i);
    }
    std::vector<int> stack;
    for (std::size_t t = 0; t < taken.size(); ++t) {
        stack.push_back(taken[t]);
        const bool more = t + 1 < taken.size();
        while (stack.size() >= 3) {
            const std::size_t k = stack.size();
            const double y = points.Range(stack[k - 3], stack[k - 2]);
            const double x = points.Range(stack[k - 2], stack[k - 1]);
            if (more && std::fabs(y) > std::fabs(x))
                break;
            cycles.push_back({stack[k - 3], stack[k - 2], y});
            stack.erase(stack.end() - 3, stack.end() - 1);
        }
    }
    return cycles;
}

} // namespace

// Open histories, plateaus and repeated levels included: the same cycles, with
// the same points and signed ranges, in the same order as the stepwise count,
// both through the counter's interface and through its own type. The long
// histories grow the stack of open points well beyond its first size: a
// shrinking alternation leaves every point open until the last.
TEST(Rainflow, ExtractionOrderOnOpenHistories)
{
    std::mt19937 generator(31337);
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> level(-4, 4);
    std::uniform_real_distribution<double> real(-10.0, 10.0);
    std::vector<std::vector<double>> histories;
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<double> values(trial % 100 == 99 ? 3000 : length(generator));
        for (double& v : values)
            v = trial % 3 ? level(generator) : real(generator);
        histories.push_back(std::move(values));
    }
    std::vector<double> shrinking;
    for (int i = 0; i < 1000; ++i)
        shrinking.push_back(i % 2 ? -(1000.0 - i) : 1000.0 - i);
    histories.push_back(shrinking);
    for (std::size_t trial = 0; trial < histories.size(); ++trial) {
        SCOPED_TRACE(trial);
        const auto expected = StepwiseCycles(histories[trial]);
        const ValueRainflow counter(histories[trial]);
        const Rainflow& anyCounter = counter;
        for (const auto& cycles : {anyCounter.CountCycles(), Rainflow::CountCyclesOf(counter)}) {
            ASSERT_EQ(cycles.Count(), static_cast<int>(expected.size()));
            for (int i = 0; i < cycles.Count(); ++i) {
                EXPECT_EQ(cycles[i].first, expected[i].first);
                EXPECT_EQ(cycles[i].second, expected[i].second);
                EXPECT_EQ(cycles[i].range, expected[i].range);
            }
        }
    }
}
