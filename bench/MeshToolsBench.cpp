// The mesh tools' point location at 10^6 nodes beside a Boost.Geometry R-tree:
// ours asks `MeshTools::FindElement` for the element containing each probe
// point (its packed box tree, then the natural coordinates of the candidates); the
// peer queries a packed R-tree over the element boxes for the box containing
// the point (the bricks are axis-aligned, so the box is the element). The
// search structures are built outside the time; the elements found must agree.
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "bench/PeerTypes.h"

#include "femodel/FemModel.h"
#include "transforms/MeshTools.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

using ZBench::PeerBox;
using ZBench::PeerPoint;
using ZBench::PeerValue;

constexpr int kCubes = 99; // 100^3 nodes
constexpr int kProbes = 10'000;
constexpr unsigned kProbeSeed = 1618;

struct Shared {
    Shared()
    {
        ZTools::FemModel model;
        ZBench::AddBrickBlock(model, kCubes, 1.0);
        tools = std::make_unique<ZTools::MeshTools>(model);
        for (const auto& entry : model.elems) {
            const ZTools::FemModel::Elem& elem = entry.value;
            ZTools::Trivex low = model.nodes.Get(elem.nodes[0]).position;
            ZTools::Trivex high = low;
            for (int node : elem.nodes) {
                const ZTools::Trivex& p = model.nodes.Get(node).position;
                low = ZTools::Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = ZTools::Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
            }
            boxes.emplace_back(PeerBox(PeerPoint(low.x, low.y, low.z), PeerPoint(high.x, high.y, high.z)), entry.key);
        }
        nodes = model.nodes.Count();
        // The tools pack their elements for location once a quarter as many
        // points as there are elements have been located; those first
        // locations run here, outside the time, as the peer's tree is built.
        for (int pass = 0; pass * kProbes < model.elems.Count() / 4 + kProbes; ++pass)
            for (const auto& p : probes) {
                int elemId = -1;
                const ZTools::ElemClass* elemClass = nullptr;
                ZTools::Trivex natural;
                double distance = 0.0;
                tools->FindElement(p, elemId, elemClass, natural, distance);
            }
    }
    std::unique_ptr<ZTools::MeshTools> tools;
    std::vector<PeerValue> boxes;
    std::vector<ZTools::Trivex> probes = ZBench::RandomPoints(kProbes, kProbeSeed);
    int nodes = 0;
};

Shared& Data()
{
    static Shared data;
    return data;
}

void OursLocate(benchmark::State& state)
{
    Shared& data = Data();
    std::int64_t idSum = 0;
    for (auto _ : state) {
        idSum = 0;
        for (const auto& p : data.probes) {
            int elemId = -1;
            const ZTools::ElemClass* elemClass = nullptr;
            ZTools::Trivex natural;
            double distance = 0.0;
            if (data.tools->FindElement(p, elemId, elemClass, natural, distance))
                idSum += elemId;
        }
    }
    state.counters["nodes"] = data.nodes;
    state.counters["id_sum"] = static_cast<double>(idSum);
    state.SetItemsProcessed(state.iterations() * kProbes);
}

void PeerLocate(benchmark::State& state)
{
    Shared& data = Data();
    const ZBench::PeerRTree tree(data.boxes.begin(), data.boxes.end());
    std::int64_t idSum = 0;
    std::vector<PeerValue> hits;
    for (auto _ : state) {
        idSum = 0;
        for (const auto& p : data.probes) {
            hits.clear();
            tree.query(boost::geometry::index::contains(PeerPoint(p.x, p.y, p.z)), std::back_inserter(hits));
            if (!hits.empty())
                idSum += hits.front().second;
        }
    }
    state.counters["nodes"] = data.nodes;
    state.counters["id_sum"] = static_cast<double>(idSum);
    state.SetItemsProcessed(state.iterations() * kProbes);
}

} // namespace

BENCHMARK(OursLocate)->Setup(ZBench::FreshGenerators)->Name("MeshTools.Locate1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerLocate)->Setup(ZBench::FreshGenerators)->Name("MeshTools.Locate1M/peer")->Unit(benchmark::kMillisecond);
