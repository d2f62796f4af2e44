// Rainflow counting of one closed history of 10^6 random turning points: our
// three-point counter, called through the counter's own type as the pairing
// manager and the spectrum counters call it, beside a plain stack counter of
// the ASTM E1049 kind written here on its own. Both count the same closed history
// (started and ended at its highest point); the cycles found are shown for
// both and must agree.
#include "bench/FreshGenerators.h"
#include "growth/loading/Rainflow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 1000000;

const std::vector<double>& History()
{
    static const std::vector<double> history = [] {
        std::mt19937 generator(1049);
        std::uniform_real_distribution<double> real(-100.0, 100.0);
        std::vector<double> values(kPoints);
        for (double& v : values)
            v = real(generator);
        const auto top = std::max_element(values.begin(), values.end());
        std::vector<double> closed(top, values.end());
        closed.insert(closed.end(), values.begin(), top);
        closed.push_back(*top);
        return closed;
    }();
    return history;
}

class ValueRainflow final : public ZTools::Rainflow {
public:
    explicit ValueRainflow(const std::vector<double>& values) : values(values) {}
    int NumPoints() const override { return static_cast<int>(values.size()); }
    double Range(int i, int j) const override { return values[i] - values[j]; }
    bool IsReversal(int prev, int cur, int next) const override
    {
        return IsStrictExtreme(values[prev], values[cur], values[next]);
    }

private:
    const std::vector<double>& values;
};

// Turning points, then the stack: the last range at least the one before it
// closes the cycle of the two points before the last.
std::size_t StackCount(const std::vector<double>& history)
{
    std::vector<double> turns;
    turns.reserve(history.size());
    for (double v : history) {
        if (!turns.empty() && v == turns.back())
            continue;
        if (turns.size() >= 2 && (turns.back() - turns[turns.size() - 2]) * (v - turns.back()) > 0)
            turns.pop_back();
        turns.push_back(v);
    }
    std::vector<double> stack;
    stack.reserve(turns.size());
    std::size_t cycles = 0;
    for (double v : turns) {
        stack.push_back(v);
        while (stack.size() >= 3) {
            const std::size_t n = stack.size();
            if (std::fabs(stack[n - 1] - stack[n - 2]) < std::fabs(stack[n - 2] - stack[n - 3]))
                break;
            ++cycles;
            stack.erase(stack.end() - 3, stack.end() - 1);
        }
    }
    return cycles;
}

void BM_RainflowOurs(benchmark::State& state)
{
    const std::vector<double>& history = History();
    std::size_t cycles = 0;
    for (auto _ : state) {
        const auto counted = ZTools::Rainflow::CountCyclesOf(ValueRainflow(history));
        cycles = static_cast<std::size_t>(counted.Count());
        benchmark::DoNotOptimize(cycles);
    }
    state.counters["cycles"] = static_cast<double>(cycles);
}

void BM_RainflowPeer(benchmark::State& state)
{
    const std::vector<double>& history = History();
    std::size_t cycles = 0;
    for (auto _ : state) {
        cycles = StackCount(history);
        benchmark::DoNotOptimize(cycles);
    }
    state.counters["cycles"] = static_cast<double>(cycles);
}

} // namespace

BENCHMARK(BM_RainflowOurs)->Setup(ZBench::FreshGenerators)->Name("Rainflow.Count1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainflowPeer)->Setup(ZBench::FreshGenerators)->Name("Rainflow.Count1M/peer")->Unit(benchmark::kMillisecond);
