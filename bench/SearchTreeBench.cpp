// Box search tree against the Boost.Geometry R-tree: build, box queries, churn.
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "bench/PeerTypes.h"

#include "base/RangeSearchTree.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <iterator>
#include <memory>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using ZBench::PeerBox;
using ZBench::PeerPoint;
using ZBench::PeerValue;
using PeerTree = bgi::rtree<PeerValue, bgi::rstar<16>>;

// Both trees are filled from the same seeded random boxes, converted by OurBox and PeerOf, so each
// pair of cases works on equal data. Data and queries are generated before the timed loop; the
// build cases construct a new tree in every iteration, while the query and churn cases keep one
// tree throughout. Churn puts back what it removes, so each iteration starts from the same set of
// boxes.
constexpr unsigned kBoxSeed = 1234;
constexpr int kQueries = 1000;

// Carries the id along with the corners, because Remove later finds the box by that id alone.
ZTools::RangeSearchTree::AABB OurBox(const ZBench::PlainBox& b) {
    return {{b.min[0], b.min[1], b.min[2]}, {b.max[0], b.max[1], b.max[2]}, b.id};
}

PeerValue PeerOf(const ZBench::PlainBox& b) {
    return {PeerBox(PeerPoint(b.min[0], b.min[1], b.min[2]), PeerPoint(b.max[0], b.max[1], b.max[2])), b.id};
}

// Keeps the order of the input. Building this list stays outside the timed loops.
ZTools::List<ZTools::RangeSearchTree::AABB> OurBoxes(const std::vector<ZBench::PlainBox>& boxes) {
    ZTools::List<ZTools::RangeSearchTree::AABB> list;
    for (const auto& b : boxes) list.Append(OurBox(b));
    return list;
}

std::vector<PeerValue> PeerValues(const std::vector<ZBench::PlainBox>& boxes) {
    std::vector<PeerValue> values;
    values.reserve(boxes.size());
    for (const auto& b : boxes) values.push_back(PeerOf(b));
    return values;
}

// Query boxes as large as the stored ones, from another seed.
std::vector<ZBench::PlainBox> QueryBoxes(int n) {
    // Generates n boxes although only 1000 are kept, so that the generator sees the same n as for
    // the stored set. n must be at least kQueries, or resize would pad with default boxes; the
    // smallest size used is 10,000.
    auto queries = ZBench::RandomBoxes(n, kBoxSeed + 7);
    queries.resize(kQueries);
    return queries;
}

// The ids of a tenth of the boxes, spread over the range, that churn moves.
std::vector<int> ChurnIds(int n) {
    std::vector<int> ids;
    // For n = 10,000 this gives 0, 10, ..., 9990, a thousand ids. They also serve as positions in
    // the box vectors, so a box's id must equal its index.
    for (int i = 0; i < n; i += 10) ids.push_back(i);
    return ids;
}

void OursBuild(benchmark::State& state) {
    const auto boxes = OurBoxes(ZBench::RandomBoxes(static_cast<int>(state.range(0)), kBoxSeed));
    for (auto _ : state) {
        // The tree dies at the end of each iteration, so its destruction is timed too, as in
        // PeerBuild.
        auto tree = ZTools::RangeSearchTree::Create(boxes);
        benchmark::DoNotOptimize(tree->Root());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PeerBuild(benchmark::State& state) {
    const auto values = PeerValues(ZBench::RandomBoxes(static_cast<int>(state.range(0)), kBoxSeed));
    for (auto _ : state) {
        PeerTree tree(values.begin(), values.end());  // packed (sort-tile-recursive) build
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void OursQuery(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto tree = ZTools::RangeSearchTree::Create(OurBoxes(ZBench::RandomBoxes(n, kBoxSeed)));
    const auto queries = QueryBoxes(n);
    long hits = 0;
    for (auto _ : state) {
        // Converting the query box is inside the timing on both sides.
        for (const auto& q : queries) hits += tree->QueryBox(OurBox(q)).Count();
    }
    // The average number of boxes found per query. Comparing it with the peer's value shows
    // whether both trees answer alike.
    state.counters["hits/query"] = static_cast<double>(hits) / (state.iterations() * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void PeerQuery(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto values = PeerValues(ZBench::RandomBoxes(n, kBoxSeed));
    PeerTree tree(values.begin(), values.end());
    const auto queries = QueryBoxes(n);
    long hits = 0;
    // Declared outside the loop: clear keeps the capacity, so later queries rarely allocate.
    std::vector<PeerValue> found;
    for (auto _ : state) {
        for (const auto& q : queries) {
            found.clear();
            // intersects also accepts boxes that only touch.
            tree.query(bgi::intersects(PeerOf(q).first), std::back_inserter(found));
            hits += static_cast<long>(found.size());
        }
    }
    state.counters["hits/query"] = static_cast<double>(hits) / (state.iterations() * kQueries);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

// One iteration removes a tenth of the boxes and inserts them again; the
// rebuilds the changes cause are part of the time.
void OursChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto boxes = ZBench::RandomBoxes(n, kBoxSeed);
    auto tree = ZTools::RangeSearchTree::Create(OurBoxes(boxes));
    const auto ids = ChurnIds(n);
    for (auto _ : state) {
        // All removals come before the first insertion, so the tree shrinks to nine tenths and
        // then grows back.
        for (int id : ids) tree->Remove(id);
        for (int id : ids) tree->Insert(OurBox(boxes[id]));
    }
    benchmark::DoNotOptimize(tree->ActiveCount());
    // Each id counts as two changes, one removal and one insertion: 20,000 per iteration for
    // 100,000 boxes.
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<long>(ids.size()));
}

void PeerChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto values = PeerValues(ZBench::RandomBoxes(n, kBoxSeed));
    PeerTree tree(values.begin(), values.end());
    const auto ids = ChurnIds(n);
    for (auto _ : state) {
        // The R-tree removes by whole value, box and id together, so it needs the same pair that
        // was inserted.
        for (int id : ids) tree.remove(values[id]);
        for (int id : ids) tree.insert(values[id]);
    }
    benchmark::DoNotOptimize(tree.size());
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<long>(ids.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

// Churn at the largest size runs five rounds, so that one full rebuild of the
// tree (after as many changes as it holds) falls inside the measurement.
void ChurnSizes(benchmark::internal::Benchmark* b) {
    // No iteration count is set here, so the library chooses it from the running time.
    b->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
}
void ChurnLarge(benchmark::internal::Benchmark* b) {
    // Five rounds of 100,000 removals and 100,000 insertions make 1,000,000 changes, equal to the
    // number of boxes. Lowering the count would end the run before that point.
    b->Arg(1'000'000)->Iterations(5)->Unit(benchmark::kMillisecond);
}

BENCHMARK(OursBuild)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Build/ours")->Apply(Sizes);
BENCHMARK(PeerBuild)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Build/peer")->Apply(Sizes);
BENCHMARK(OursQuery)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Query1000/ours")->Apply(Sizes);
BENCHMARK(PeerQuery)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Query1000/peer")->Apply(Sizes);
BENCHMARK(OursChurn)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Churn10pct/ours")->Apply(ChurnSizes);
BENCHMARK(PeerChurn)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Churn10pct/peer")->Apply(ChurnSizes);
// Registered under the same name as the smaller sizes, so the results read as one series; only the
// fixed iteration count differs.
BENCHMARK(OursChurn)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Churn10pct/ours")->Apply(ChurnLarge);
BENCHMARK(PeerChurn)->Setup(ZBench::FreshGenerators)->Name("RangeTree.Churn10pct/peer")->Apply(ChurnLarge);

} // namespace
