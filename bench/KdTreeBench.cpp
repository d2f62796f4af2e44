// The point k-d tree against nanoflann: nearest point and points within a radius.
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "bench/PeerTypes.h"

#include "base/KdTree3D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Times three tasks on one shared point cloud, each done by the project's tree and by nanoflann:
// building the index, finding the nearest point and counting the points in a ball. The search
// benchmarks build their index before the timing loop, while Build makes a new one in every pass.
// The searches also publish a counter, so that a side that is faster because it finds other points
// shows up in the output.
constexpr unsigned kPointSeed = 4321;
constexpr int kPointCount = 1'000'000;
constexpr int kProbes = 1000;
// About 20 of a million evenly spread points lie within this distance.
constexpr double kRadius = 0.017;

using Cloud = ZBench::PointCloud;
using PeerIndex = ZBench::PointIndex;

struct Shared {
    std::vector<ZTools::Trivex> points = ZBench::RandomPoints(kPointCount, kPointSeed);
    // A seed of its own, so the probes are drawn from another sequence than the cloud.
    std::vector<ZTools::Trivex> probes = ZBench::RandomPoints(kProbes, kPointSeed + 1);
};

// The static is built on the first call and lives until the program ends, so pointers to its
// points, as given to the tree and to the peer's cloud, stay valid.
const Shared& Data() {
    static const Shared data;
    return data;
}

std::unique_ptr<ZTools::KdTree3D> OurTree() {
    const auto& points = Data().points;
    // Numbered by position, so an id the tree returns is directly an index into Data().points;
    // both searches look the point up that way.
    std::vector<int> ids(points.size());
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) ids[i] = i;
    return std::make_unique<ZTools::KdTree3D>(static_cast<int>(points.size()), points.data(), ids.data());
}

double Distance2(const ZTools::Trivex& a, const ZTools::Trivex& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The tree's nearest-point search (best first, the bound shrinking as closer
// points are met); the mean distance found is shown for both sides and must agree.
// The first search lays out the tree's search copy of its upper levels; like
// the peer's buildIndex that is done before the timing.
void OursNearest(benchmark::State& state) {
    const auto tree = OurTree();
    const auto& points = Data().points;
    benchmark::DoNotOptimize(tree->FindNearest(Data().probes[0]));
    double distance = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter is the mean of the last pass and does not grow with
        // the iteration count.
        distance = 0;
        for (const auto& p : Data().probes) {
            const int id = tree->FindNearest(p);
            benchmark::DoNotOptimize(id);
            distance += std::sqrt(Distance2(points[id], p));
        }
    }
    state.counters["mean distance"] = distance / kProbes;
    state.SetItemsProcessed(state.iterations() * kProbes);
}

void PeerNearest(benchmark::State& state) {
    Cloud cloud {&Data().points};
    // The index refers to the cloud without copying it, so the cloud is declared first and
    // destroyed last. The 10 is the most points a leaf may hold.
    PeerIndex index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    index.buildIndex();
    double distance = 0;
    for (auto _ : state) {
        distance = 0;
        for (const auto& p : Data().probes) {
            const double query[3] = {p.x, p.y, p.z};
            std::uint32_t id = 0;
            double d2 = 0;
            index.knnSearch(query, 1, &id, &d2);
            benchmark::DoNotOptimize(id);
            distance += std::sqrt(d2);
        }
    }
    state.counters["mean distance"] = distance / kProbes;
    state.SetItemsProcessed(state.iterations() * kProbes);
}

void OursRadius(benchmark::State& state) {
    const auto tree = OurTree();
    const auto& points = Data().points;
    long found = 0;
    const ZTools::Trivex r(kRadius, kRadius, kRadius);
    for (auto _ : state) {
        for (const auto& p : Data().probes) {
            // FindNear takes a box, whose corners reach sqrt(3) times the radius, about 0.0294 for
            // 0.017. The distance test below drops what lies outside the ball, so the count can be
            // held against the peer's.
            const auto ids = tree->FindNear(p - r, p + r);
            for (int id : ids)
                if (Distance2(points[id], p) <= kRadius * kRadius) ++found;
        }
    }
    // The hits add up over all iterations, unlike the distance in the nearest searches, so the
    // divisor includes the iteration count.
    state.counters["hits/probe"] = static_cast<double>(found) / (state.iterations() * kProbes);
    state.SetItemsProcessed(state.iterations() * kProbes);
}

void PeerRadius(benchmark::State& state) {
    Cloud cloud {&Data().points};
    PeerIndex index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    index.buildIndex();
    long found = 0;
    std::vector<std::pair<std::uint32_t, double>> matches;
    nanoflann::SearchParams params;
    params.sorted = false;
    for (auto _ : state) {
        for (const auto& p : Data().probes) {
            const double query[3] = {p.x, p.y, p.z};
            // nanoflann's L2 metrics compare squared distances, so the radius goes in squared:
            // 0.017 * 0.017 = 0.000289.
            found += static_cast<long>(index.radiusSearch(query, kRadius * kRadius, matches, params));
        }
    }
    state.counters["hits/probe"] = static_cast<double>(found) / (state.iterations() * kProbes);
    state.SetItemsProcessed(state.iterations() * kProbes);
}

void Build(benchmark::State& state, bool ours) {
    for (auto _ : state) {
        if (ours) {
            // The temporary tree lives until the end of this statement, so filling the ids,
            // building and freeing are all timed.
            benchmark::DoNotOptimize(OurTree()->Root());
        } else {
            Cloud cloud {&Data().points};
            PeerIndex index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
            index.buildIndex();
            benchmark::DoNotOptimize(index.m_size);
        }
    }
}

BENCHMARK_CAPTURE(Build, ours, true)->Name("KdTree.Build1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Build, peer, false)->Name("KdTree.Build1M/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(OursNearest)->Setup(ZBench::FreshGenerators)->Name("KdTree.Nearest1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerNearest)->Setup(ZBench::FreshGenerators)->Name("KdTree.Nearest1000/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(OursRadius)->Setup(ZBench::FreshGenerators)->Name("KdTree.Radius1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRadius)->Setup(ZBench::FreshGenerators)->Name("KdTree.Radius1000/peer")->Unit(benchmark::kMillisecond);

} // namespace
