// The id sort of the deck readers and writers against std::sort: the member
// ids of a large set, dense as most decks number them and numbered by parts
// a million apart, as some programs write them.
#include "base/IdSort.h"
#include "bench/FreshGenerators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kIdCount = 900'000;

// The ids in a hash table's order: shuffled.
std::vector<int> MakeIds(bool byParts)
{
    std::vector<int> ids(kIdCount);
    for (int i = 0; i < kIdCount; ++i)
        ids[i] = byParts ? 1'000'000 * (i % 8) + i / 8 + 1 : i + 1;
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    return ids;
}

const std::vector<int>& Ids(bool byParts)
{
    static const std::vector<int> dense = MakeIds(false);
    static const std::vector<int> parts = MakeIds(true);
    return byParts ? parts : dense;
}

template <class Sort>
void Run(benchmark::State& state, Sort sort)
{
    const std::vector<int>& source = Ids(state.range(0) != 0);
    std::vector<int> ids;
    for (auto _ : state) {
        state.PauseTiming();
        ids = source;
        state.ResumeTiming();
        sort(ids);
        benchmark::DoNotOptimize(ids.data());
    }
    state.SetItemsProcessed(state.iterations() * kIdCount);
    state.counters["first"] = ids.front();
    state.counters["last"] = ids.back();
}

void Ours(benchmark::State& state)
{
    Run(state, [](std::vector<int>& ids) { ZTools::SortIds(ids.data(), ids.data() + ids.size()); });
}

void Peer(benchmark::State& state)
{
    Run(state, [](std::vector<int>& ids) { std::sort(ids.begin(), ids.end()); });
}

BENCHMARK(Ours)->Setup(ZBench::FreshGenerators)->Name("IdSort.Set900k/ours")->ArgName("by_parts")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("IdSort.Set900k/peer")->ArgName("by_parts")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
