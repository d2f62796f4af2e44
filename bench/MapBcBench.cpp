// Interpolating a nodal field of one mesh onto every node of a remeshed model
// of a million nodes: the mapping's element search (its own box tree) against
// the same work done with Boost.Geometry's R-tree as the element index.
#include "base/Dict.h"
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "bench/PeerTypes.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "transforms/FemModelTools.h"
#include "transforms/MapBc.h"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using ZBench::PeerBox;
using ZBench::PeerPoint;
using ZBench::PeerValue;

using ZTools::FemModel;
using ZTools::FemModelTools;
using ZTools::Trivex;

// Source: 50³ eight-node cubes over the unit cube (132 651 nodes); target:
// 99³ cubes over the same cube (exactly 10⁶ nodes), so that no target node
// coincides with a source node except on the faces.
constexpr int kSourceCells = 50;
constexpr int kTargetCells = 99;

double Field(const Trivex& p) {
    return 1.0 + 2.0 * p.x - p.y + 0.5 * p.z;
}

struct Shared {
    FemModel source;
    FemModel target;
    ZTools::Dict<int, double> values;
    Shared() {
        ZBench::AddBrickBlock(source, kSourceCells, 1.0);
        ZBench::AddBrickBlock(target, kTargetCells, 1.0);
        source.AllNodesSet();
        target.AllNodesSet();
        for (const auto& entry : source.nodes)
            values.Set(entry.key, Field(entry.value.position));
    }
};

Shared& Data() {
    static Shared data;
    return data;
}

void OursInterpolate(benchmark::State& state) {
    Shared& data = Data();
    double checksum = 0.0;
    for (auto _ : state) {
        ZTools::MapBc mapping(data.source, data.target);
        ZTools::Dict<int, double> result;
        mapping.InterpolateField(result, data.source.AllNodesSet(), data.target.AllNodesSet(), data.values);
        checksum = 0.0;
        for (const auto& entry : result)
            checksum += entry.value;
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["mean value"] = checksum / data.target.nodes.Count();
    state.SetItemsProcessed(state.iterations() * data.target.nodes.Count());
}

// The same search with the R-tree: element boxes grown by a tenth of their
// diagonal, a query cube (first half-size: the smallest element segment, as
// the mapping starts without exterior node sizes) doubled until it meets a box, then the first
// element whose natural coordinates hold the node; the values go into the
// same kind of table.
void PeerInterpolate(benchmark::State& state) {
    Shared& data = Data();
    FemModelTools tools(data.source);
    double checksum = 0.0;
    for (auto _ : state) {
        std::vector<PeerValue> boxes;
        boxes.reserve(data.source.elems.Count());
        ZTools::Dict<int, FemModelTools::ElemInfo> cache;
        double smallest = 1e300;
        for (const auto& entry : data.source.elems) {
            const FemModelTools::ElemInfo info = tools.ElemInfoOf(entry.key);
            const double margin = 0.1 * info.boxMin.Distance(info.boxMax);
            boxes.emplace_back(PeerBox(PeerPoint(info.boxMin.x - margin, info.boxMin.y - margin, info.boxMin.z - margin),
                                       PeerPoint(info.boxMax.x + margin, info.boxMax.y + margin, info.boxMax.z + margin)),
                               entry.key);
            smallest = std::min(smallest, FemModelTools::ElemMinEdgeLength(info));
        }
        const bgi::rtree<PeerValue, bgi::rstar<16>> tree(boxes.begin(), boxes.end());
        ZTools::Dict<int, double> result;
        std::vector<PeerValue> found;
        for (const auto& entry : data.target.nodes) {
            const Trivex& p = entry.value.position;
            found.clear();
            for (double h = smallest, query = 0; query < 10 && found.empty(); ++query, h *= 2.0)
                tree.query(bgi::intersects(PeerBox(PeerPoint(p.x - h, p.y - h, p.z - h), PeerPoint(p.x + h, p.y + h, p.z + h))),
                           std::back_inserter(found));
            for (const PeerValue& candidate : found) {
                if (!cache.Contains(candidate.second))
                    cache.Set(candidate.second, tools.ElemInfoOf(candidate.second));
                const FemModelTools::ElemInfo& info = cache.Get(candidate.second);
                Trivex natural;
                if (!FemModelTools::NaturalCoords(info, p, natural) || !info.elemClass->IsInside(natural, 0.001))
                    continue;
                double shapes[8];
                info.elemClass->ShapeFunctions(natural, shapes);
                double value = 0.0;
                for (int i = 0; i < 8; ++i)
                    value += shapes[i] * data.values.Get(info.nodes[i]);
                result.Set(entry.key, value);
                break;
            }
        }
        checksum = 0.0;
        for (const auto& value : result)
            checksum += value.value;
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["mean value"] = checksum / data.target.nodes.Count();
    state.SetItemsProcessed(state.iterations() * data.target.nodes.Count());
}

} // namespace

BENCHMARK(OursInterpolate)->Setup(ZBench::FreshGenerators)->Name("MapBc.InterpolateField1M/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PeerInterpolate)->Setup(ZBench::FreshGenerators)->Name("MapBc.InterpolateField1M/peer")->Unit(benchmark::kMillisecond)->Iterations(2);
