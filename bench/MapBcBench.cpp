// Interpolating a nodal field of one mesh onto every node of a remeshed model
// of a million nodes: the mapping's element search (its own box tree) against
// the same work done with Boost.Geometry's R-tree as the element index. And
// carrying a pressure on a patch of the source's top onto the remeshed
// model's exterior faces, whose grid crosses the patch's border: the
// mapping's own clipping of the faces against the patch's faces against
// Boost.Geometry's polygon intersection found through its R-tree.
// The intersections without the rescaling that later Boost releases leave off
// by default (its policy also warns of a value it may leave unset).
#define BOOST_GEOMETRY_NO_ROBUSTNESS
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

#include <cmath>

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

// The pressure of 1 on the source's top faces with x <= 0.5 (a border the
// target's grid of 99 crosses), and the target's exterior faces with their
// records, as the mapping has them when it carries pressures.
struct PressurePatch {
    ZTools::Dict<int, ZTools::List<double>> loaded;
    ZTools::Dict<int, double> exterior;
    ZTools::Dict<int, FemModelTools::FaceInfo> records;
    PressurePatch() {
        Shared& data = Data();
        FemModelTools sourceTools(data.source);
        ZTools::Dict<int, double> nodes;
        ZTools::Dict<int, double> faces;
        sourceTools.ExteriorFaceSizes(nodes, faces);
        for (const auto& entry : faces) {
            const FemModelTools::FaceInfo face = sourceTools.FaceInfoOf(entry.key);
            bool onPatch = true;
            for (int i = 0; i < face.cornerCount; ++i)
                onPatch = onPatch && face.pos[i].z > 1.0 - 1e-9 && face.pos[i].x < 0.5 + 1e-9;
            if (onPatch)
                loaded.Set(entry.key, ZTools::List<double>({1.0}));
        }
        ZTools::Dict<int, double> targetNodes;
        FemModelTools(data.target).ExteriorFaceSizes(targetNodes, exterior, &records);
    }
};

PressurePatch& Patch() {
    static PressurePatch patch;
    return patch;
}

// The force the carried pressures put on their faces (0.5 when the patch's is kept).
double CarriedForce(const ZTools::Dict<int, double>& pressures) {
    FemModelTools tools(Data().target);
    double force = 0.0;
    for (const auto& entry : pressures) {
        const FemModelTools::FaceInfo face = tools.FaceInfoOf(entry.key);
        force += entry.value * 0.5 * ((face.pos[2] - face.pos[0]).Cross(face.pos[3] - face.pos[1])).Length();
    }
    return force;
}

void OursPatchPressure(benchmark::State& state) {
    Shared& data = Data();
    PressurePatch& patch = Patch();
    ZTools::Dict<int, double> pressures;
    for (auto _ : state) {
        state.PauseTiming();
        auto mapping = std::make_unique<ZTools::MapBc>(data.source, data.target);
        mapping->targetSurfFaces = patch.exterior;
        mapping->targetFaceCache = patch.records;
        state.ResumeTiming();
        const ZTools::Dict<int, ZTools::List<double>> carried = mapping->OverlapPressures(patch.loaded, "PATCH");
        pressures = ZTools::Dict<int, double>();
        for (const auto& entry : carried)
            pressures.Set(entry.key, entry.value[0]);
        benchmark::DoNotOptimize(pressures.Count());
        state.PauseTiming();
        mapping.reset();
        state.ResumeTiming();
    }
    state.counters["faces"] = pressures.Count();
    state.counters["force"] = CarriedForce(pressures);
    state.SetItemsProcessed(state.iterations() * patch.exterior.Count());
}

// The same with Boost.Geometry: the loaded faces' boxes in its R-tree, and
// for every exterior face whose box meets theirs, facing their way in their
// plane, the area of the intersection of the two corner polygons projected
// on the loaded face's plane over the face's own.
void PeerPatchPressure(benchmark::State& state) {
    namespace bgm = bg::model;
    using Point2 = bgm::d2::point_xy<double>;
    using Polygon = bgm::polygon<Point2>;
    Shared& data = Data();
    PressurePatch& patch = Patch();
    ZTools::Dict<int, double> pressures;
    const auto normalOf = [](const FemModelTools::FaceInfo& face) {
        return (face.pos[2] - face.pos[0]).Cross(face.pos[face.cornerCount - 1] - face.pos[1]).Normalized();
    };
    for (auto _ : state) {
        FemModelTools sourceTools(data.source);
        std::vector<PeerValue> boxes;
        std::vector<FemModelTools::FaceInfo> sources;
        std::vector<double> values;
        for (const auto& entry : patch.loaded) {
            sources.push_back(sourceTools.FaceInfoOf(entry.key));
            values.push_back(entry.value[0]);
            const FemModelTools::FaceInfo& face = sources.back();
            Trivex low = face.pos[0];
            Trivex high = face.pos[0];
            for (int i = 1; i < face.cornerCount; ++i)
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], face.pos[i][axis]);
                    high[axis] = std::max(high[axis], face.pos[i][axis]);
                }
            boxes.emplace_back(PeerBox(PeerPoint(low.x, low.y, low.z), PeerPoint(high.x, high.y, high.z)),
                               static_cast<int>(sources.size() - 1));
        }
        const bgi::rtree<PeerValue, bgi::rstar<16>> tree(boxes.begin(), boxes.end());
        pressures = ZTools::Dict<int, double>();
        std::vector<PeerValue> found;
        for (const auto& entry : patch.exterior) {
            const FemModelTools::FaceInfo& face = patch.records.Get(entry.key);
            Trivex low = face.pos[0];
            Trivex high = face.pos[0];
            Trivex centre;
            for (int i = 0; i < face.cornerCount; ++i) {
                centre += face.pos[i] / face.cornerCount;
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], face.pos[i][axis]);
                    high[axis] = std::max(high[axis], face.pos[i][axis]);
                }
            }
            found.clear();
            tree.query(bgi::intersects(PeerBox(PeerPoint(low.x, low.y, low.z), PeerPoint(high.x, high.y, high.z))),
                       std::back_inserter(found));
            const Trivex direction = normalOf(face);
            double pressure = 0.0;
            bool covered = false;
            for (const PeerValue& candidate : found) {
                const FemModelTools::FaceInfo& on = sources[static_cast<std::size_t>(candidate.second)];
                const Trivex normal = normalOf(on);
                Trivex onCentre;
                for (int i = 0; i < on.cornerCount; ++i)
                    onCentre += on.pos[i] / on.cornerCount;
                if (normal.Dot(direction) < 0.866 || std::abs((centre - onCentre).Dot(normal)) > 0.25 * entry.value)
                    continue;
                const Trivex u = (on.pos[1] - on.pos[0]).Normalized();
                const Trivex w = normal.Cross(u);
                const auto polygonOf = [&](const FemModelTools::FaceInfo& f) {
                    Polygon polygon;
                    for (int i = 0; i <= f.cornerCount; ++i) {
                        const Trivex& p = f.pos[i % f.cornerCount];
                        bg::append(polygon.outer(), Point2(p.Dot(u), p.Dot(w)));
                    }
                    bg::correct(polygon);
                    return polygon;
                };
                const Polygon a = polygonOf(face);
                std::vector<Polygon> overlap;
                bg::intersection(a, polygonOf(on), overlap);
                double area = 0.0;
                for (const Polygon& part : overlap)
                    area += bg::area(part);
                const double share = area / bg::area(a);
                if (share <= 1e-9)
                    continue;
                pressure += share * values[static_cast<std::size_t>(candidate.second)];
                covered = true;
            }
            if (covered)
                pressures.Set(entry.key, pressure);
        }
        benchmark::DoNotOptimize(pressures.Count());
    }
    state.counters["faces"] = pressures.Count();
    state.counters["force"] = CarriedForce(pressures);
    state.SetItemsProcessed(state.iterations() * patch.exterior.Count());
}

} // namespace

BENCHMARK(OursInterpolate)->Setup(ZBench::FreshGenerators)->Name("MapBc.InterpolateField1M/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PeerInterpolate)->Setup(ZBench::FreshGenerators)->Name("MapBc.InterpolateField1M/peer")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(OursPatchPressure)->Setup(ZBench::FreshGenerators)->Name("MapBc.PatchPressure/ours")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerPatchPressure)->Setup(ZBench::FreshGenerators)->Name("MapBc.PatchPressure/peer")->Unit(benchmark::kMillisecond)->Iterations(3);
