// The reals of the large decks: a million node coordinates formatted with
// twelve significant digits by WriteExponentText, against the general
// conversion (std::to_chars in scientific form with eleven decimals) whose
// text it reproduces byte for byte.
#include "base/NumberText.h"
#include "bench/FreshGenerators.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <vector>

namespace {

constexpr int kValues = 1'000'000;

// Coordinates as a meshed part has them: a third on a grid of a 10 mm cube
// (60 cells a side), the rest anywhere in it, a few of them negative.
const std::vector<double>& Coordinates() {
    static const std::vector<double> values = [] {
        std::vector<double> v(kValues);
        std::mt19937_64 random(2027);
        std::uniform_real_distribution<double> anywhere(-1.0, 10.0);
        std::uniform_int_distribution<int> cell(0, 60);
        for (int i = 0; i < kValues; ++i)
            v[i] = i % 3 == 0 ? 10.0 * cell(random) / 60.0 : anywhere(random);
        return v;
    }();
    return values;
}

// Every value formatted by `format` into one buffer, per iteration.
template <class Format>
void FormatAll(benchmark::State& state, Format format) {
    const std::vector<double>& values = Coordinates();
    std::vector<char> text(static_cast<std::size_t>(kValues) * ZTools::kExponentTextRoom);
    std::size_t bytes = 0;
    for (auto _ : state) {
        char* at = text.data();
        for (const double value : values)
            at = format(at, value);
        bytes = static_cast<std::size_t>(at - text.data());
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.counters["bytes_per_value"] = static_cast<double>(bytes) / kValues;
}

void FormatOurs(benchmark::State& state) {
    FormatAll(state, [](char* at, double value) { return ZTools::WriteExponentText(at, value); });
}

void FormatPeer(benchmark::State& state) {
    FormatAll(state, [](char* at, double value) {
        return std::to_chars(at, at + ZTools::kExponentTextRoom, value, std::chars_format::scientific, 11).ptr;
    });
}

} // namespace

BENCHMARK(FormatOurs)->Setup(ZBench::FreshGenerators)->Name("ExponentText.Format1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(FormatPeer)->Setup(ZBench::FreshGenerators)->Name("ExponentText.Format1M/peer")->Unit(benchmark::kMillisecond);
