// The house hash dictionary against std::unordered_map: insert and look up a
// million int keys and a million string keys in the same shuffled order.
#include "base/Dict.h"
#include "base/String.h"
#include "bench/FreshGenerators.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeyCount = 1'000'000;

// The vector is a function-local static, built on the first call and shared from then on, so the
// benchmarks work from one list in one order. The string lists below are derived from it and keep
// that order.
const std::vector<int>& IntKeys() {
    static const std::vector<int> keys = [] {
        std::vector<int> k(kKeyCount);
        // The keys are distinct, so no insert overwrites another and a filled table holds exactly
        // kKeyCount entries. The largest is 999,999 * 7 + 3 = 6,999,996, well inside an int.
        for (int i = 0; i < kKeyCount; ++i) k[i] = i * 7 + 3;
        // The fixed seed gives the same shuffle for both sides, and the shuffle keeps either table
        // from being walked in ascending key order.
        std::shuffle(k.begin(), k.end(), std::mt19937(99));
        return k;
    }();
    return keys;
}

// Keys like the set and part names of a model: a word and a number.
const std::vector<std::string>& StringKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        k.reserve(kKeyCount);
        // The text has at most 12 characters ("NSET_" and up to seven digits), which the common
        // std::string implementations hold without a heap allocation.
        for (int key : IntKeys()) k.push_back("NSET_" + std::to_string(key));
        return k;
    }();
    return keys;
}

// The same texts in the same order as StringKeys, held in the house string type, so the two string
// benchmarks differ in key type as well as in table.
const std::vector<ZTools::String>& OurStringKeys() {
    static const std::vector<ZTools::String> keys = [] {
        std::vector<ZTools::String> k;
        k.reserve(kKeyCount);
        for (const auto& key : StringKeys()) k.emplace_back(key.c_str());
        return k;
    }();
    return keys;
}

template <class Key>
void OursInsert(benchmark::State& state, const std::vector<Key>& keys) {
    for (auto _ : state) {
        // The table starts empty in every iteration and is destroyed at the end of the loop body,
        // so growth and release count towards the time.
        ZTools::Dict<Key, int> dict;
        for (int i = 0; i < kKeyCount; ++i) dict.Set(keys[i], i);
        benchmark::DoNotOptimize(dict.Count());
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}

template <class Key>
void PeerInsert(benchmark::State& state, const std::vector<Key>& keys) {
    for (auto _ : state) {
        std::unordered_map<Key, int> map;
        // No reserve call comes first, so the rehashing on the way to a million entries is timed
        // here too.
        for (int i = 0; i < kKeyCount; ++i) map[keys[i]] = i;
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}

// Looks every key up once, in the reverse of the insertion order.
template <class Key>
void OursLookup(benchmark::State& state, const std::vector<Key>& keys) {
    ZTools::Dict<Key, int> dict;
    // Filling happens before the timed loop, which leaves only the lookups in the measurement.
    for (int i = 0; i < kKeyCount; ++i) dict.Set(keys[i], i);
    for (auto _ : state) {
        long sum = 0;
        // The result is dereferenced unchecked, which relies on every key having been inserted
        // above. The sum comes to 499,999,500,000, so long has to be 64 bits wide.
        for (int i = kKeyCount - 1; i >= 0; --i) sum += *dict.Find(keys[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}

template <class Key>
void PeerLookup(benchmark::State& state, const std::vector<Key>& keys) {
    std::unordered_map<Key, int> map;
    for (int i = 0; i < kKeyCount; ++i) map[keys[i]] = i;
    for (auto _ : state) {
        long sum = 0;
        // As with ours, each key is known to be present; for an absent one, find would return
        // end(), which must not be dereferenced.
        for (int i = kKeyCount - 1; i >= 0; --i) sum += map.find(keys[i])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kKeyCount);
}

// The key list is an argument, so it is built before the callee's timed loop begins.
void IntInsertOurs(benchmark::State& s) { OursInsert(s, IntKeys()); }
void IntInsertPeer(benchmark::State& s) { PeerInsert(s, IntKeys()); }
void IntLookupOurs(benchmark::State& s) { OursLookup(s, IntKeys()); }
void IntLookupPeer(benchmark::State& s) { PeerLookup(s, IntKeys()); }
void StringInsertOurs(benchmark::State& s) { OursInsert(s, OurStringKeys()); }
void StringInsertPeer(benchmark::State& s) { PeerInsert(s, StringKeys()); }
void StringLookupOurs(benchmark::State& s) { OursLookup(s, OurStringKeys()); }
void StringLookupPeer(benchmark::State& s) { PeerLookup(s, StringKeys()); }

BENCHMARK(IntInsertOurs)->Setup(ZBench::FreshGenerators)->Name("Dict.IntInsert1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(IntInsertPeer)->Setup(ZBench::FreshGenerators)->Name("Dict.IntInsert1M/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(IntLookupOurs)->Setup(ZBench::FreshGenerators)->Name("Dict.IntLookup1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(IntLookupPeer)->Setup(ZBench::FreshGenerators)->Name("Dict.IntLookup1M/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(StringInsertOurs)->Setup(ZBench::FreshGenerators)->Name("Dict.StringInsert1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StringInsertPeer)->Setup(ZBench::FreshGenerators)->Name("Dict.StringInsert1M/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(StringLookupOurs)->Setup(ZBench::FreshGenerators)->Name("Dict.StringLookup1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StringLookupPeer)->Setup(ZBench::FreshGenerators)->Name("Dict.StringLookup1M/peer")->Unit(benchmark::kMillisecond);

} // namespace
