// Pairing the cut-surface nodes of a local model with the nodes of a global
// model of a million nodes: the merger's pairing step (shortest edges, local
// faces, the global elements touching the local box, a k-d tree over their
// boundary nodes and one box query per local node) against a nanoflann index
// over every global node with one nearest-node search per local node.
#include "base/Trivex.h"
#include "bench/FreshGenerators.h"
#include "femodel/FemModel.h"
#include "transforms/SubmodelMerger.h"

#include <benchmark/benchmark.h>
#include <nanoflann.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using ZTools::FemModel;
using ZTools::SubmodelMerger;
using ZTools::Trivex;

// Global: 99³ unit bricks (exactly 10⁶ nodes) with a hole of 10³ bricks where
// the local model sits; local: those 10³ bricks (1331 nodes, 602 on the cut
// surface) with ids of their own.
constexpr int kGlobalCells = 99;
constexpr int kHoleFirst = 45;
constexpr int kLocalCells = 10;

bool InHole(int i, int j, int k)
{
    const auto in = [](int c) { return c >= kHoleFirst && c < kHoleFirst + kLocalCells; };
    return in(i) && in(j) && in(k);
}

// n³ bricks from cell `first` on; node ids base + lattice index. With a hole,
// the cells inside it are left out.
void AddGrid(FemModel& model, int n, int first, int base, bool hole)
{
    const int side = n + 1;
    const auto id = [&](int i, int j, int k) { return base + i + side * (j + side * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // The hole's interior nodes belong to no global element.
                const bool inside = hole && i > kHoleFirst && i < kHoleFirst + kLocalCells && j > kHoleFirst
                                    && j < kHoleFirst + kLocalCells && k > kHoleFirst && k < kHoleFirst + kLocalCells;
                if (!inside)
                    model.AddNode(id(i, j, k), Trivex(first + i, first + j, first + k), 0);
            }
    int elem = base;
    ZTools::List<int> nodes;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                if (hole && InHole(i, j, k))
                    continue;
                nodes.Clear();
                for (int m = 0; m < 8; ++m)
                    nodes.Append(id(i + (m & 1), j + ((m >> 1) & 1), k + ((m >> 2) & 1)));
                model.AddElem(++elem, 1, FemModel::ElemBrick8, nodes);
            }
}

struct Models {
    Models()
    {
        AddGrid(global, kGlobalCells, 0, 1, true);
        AddGrid(local, kLocalCells, kHoleFirst, 2'000'000, false);
    }
    FemModel global;
    FemModel local;
};

const Models& Data()
{
    static const Models models;
    return models;
}

// The pairing step of the merge; with the tolerance, whose shortest edge of
// the global model is a pass over all global elements (the merge itself does
// not measure it: none of its steps compares with it).
void Ours(benchmark::State& state, bool withTolerance)
{
    const Models& models = Data();
    long pairs = 0;
    for (auto _ : state) {
        SubmodelMerger merger;
        merger.SetModels(models.local, models.global);
        if (withTolerance) {
            // Measured in full: ComputeTolerance leaves the global model's
            // part until a comparison needs it.
            merger.ComputeTolerance();
            benchmark::DoNotOptimize(merger.Tolerance());
        }
        merger.ScanLocalModel();
        merger.ScanGlobalNearRegion();
        merger.MatchNodesByPosition();
        pairs = merger.MatchedNodes().Count();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["global nodes"] = static_cast<double>(models.global.nodes.Count());
}

struct Cloud {
    std::vector<Trivex> points;
    std::size_t kdtree_get_point_count() const { return points.size(); }
    double kdtree_get_pt(std::size_t i, std::size_t axis) const { return points[i][static_cast<int>(axis)]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const { return false; }
};
using PeerIndex = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Cloud>, Cloud, 3>;

// The same pairs from an index over all global nodes: the local boundary
// nodes (found beforehand), each paired with its nearest global node when that
// lies within the same half-width on every axis.
void Peer(benchmark::State& state)
{
    const Models& models = Data();
    SubmodelMerger scan;
    scan.SetModels(models.local, models.global);
    scan.ScanLocalModel();
    const double h = 0.05 * scan.ShortestLocalEdge();
    std::vector<Trivex> probes;
    for (const auto entry : scan.LocalBoundaryNodes())
        probes.push_back(models.local.nodes.Get(entry.key).position);

    long pairs = 0;
    for (auto _ : state) {
        Cloud cloud;
        std::vector<int> ids;
        cloud.points.reserve(static_cast<std::size_t>(models.global.nodes.Count()));
        for (const auto entry : models.global.nodes) {
            cloud.points.push_back(entry.value.position);
            ids.push_back(entry.key);
        }
        PeerIndex index(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
        index.buildIndex();
        pairs = 0;
        for (const Trivex& p : probes) {
            const double query[3] = {p.x, p.y, p.z};
            std::uint32_t nearest = 0;
            double d2 = 0;
            index.knnSearch(query, 1, &nearest, &d2);
            const Trivex& q = cloud.points[nearest];
            if (std::abs(q.x - p.x) <= h && std::abs(q.y - p.y) <= h && std::abs(q.z - p.z) <= h)
                ++pairs;
            benchmark::DoNotOptimize(ids[nearest]);
        }
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["global nodes"] = static_cast<double>(models.global.nodes.Count());
}

BENCHMARK_CAPTURE(Ours, merge, true)->Name("Submodel.MergePairing1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("Submodel.MergePairing1M/peer")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, pairing, false)->Name("Submodel.PairNodes1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("Submodel.PairNodes1M/peer")->Unit(benchmark::kMillisecond);

} // namespace
