// The coincident-vertex registry of a remesh at 10^6 vertices beside a
// nanoflann radius search over the same points: ours registers every vertex
// (each registration looks for a vertex within tolerance first), the peer
// builds its index and searches the tolerance sphere around every point. The
// coincident pairs found must agree.
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "bench/PeerTypes.h"

#include "mesher/insert/CoincidentVertices.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr unsigned kVertexSeed = 2718;
constexpr double kTolerance = 1e-5;
// Every this many points gets a twin of another kind, well inside the tolerance.
constexpr int kTwinEvery = 1000;
constexpr double kTwinOffset = 2e-6;

// The points spread at random, then the twins: with a million points at a mean
// spacing of 0.01 no two of the spread points lie within the tolerance.
std::vector<ZTools::Trivex> RegistryPoints(int n)
{
    std::vector<ZTools::Trivex> points = ZBench::RandomPoints(n, kVertexSeed);
    for (int i = 0; i < n; i += kTwinEvery)
        points.push_back(points[i] + ZTools::Trivex(kTwinOffset, 0.0, 0.0));
    return points;
}

void OursRegister(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<ZTools::Trivex> points = RegistryPoints(n);
    long pairs = 0;
    for (auto _ : state) {
        Msh3D::CoincidentVertices registry;
        registry.tolerance = kTolerance;
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
            registry.AddVertex(i + 1, points[i], i < n ? 1 : 2, 0);
        // Every group here holds one spread point and its twin.
        pairs = registry.groups.Count();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

void PeerRegister(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<ZTools::Trivex> points = RegistryPoints(n);
    long pairs = 0;
    for (auto _ : state) {
        ZBench::PointCloud cloud {&points};
        ZBench::PointIndex index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        index.buildIndex();
        std::vector<std::pair<std::uint32_t, double>> matches;
        nanoflann::SearchParams params;
        params.sorted = false;
        long found = 0;
        for (const auto& p : points) {
            const double query[3] = {p.x, p.y, p.z};
            found += static_cast<long>(index.radiusSearch(query, kTolerance * kTolerance, matches, params)) - 1;
        }
        pairs = found / 2;
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

} // namespace

BENCHMARK(OursRegister)->Setup(ZBench::FreshGenerators)->Name("CoincidentVertices.Register1M/ours")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRegister)->Setup(ZBench::FreshGenerators)->Name("CoincidentVertices.Register1M/peer")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
