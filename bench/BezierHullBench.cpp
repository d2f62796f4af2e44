// The convex hulls of cubic triangular patches and the Bezier clipping against
// them, as the surface intersection runs them on every candidate pair: 10^4
// pairs of patches of two seeded wavy surfaces crossing each other. The hulls
// and their overlap test stand beside CGAL's convex_hull_3 and its mesh
// intersection test on the same control points; the clipping of the patch
// edges to the other patch's hull stands beside its floor, the distances of
// the control points from every face plane of the hull.
#include "bench/FreshGenerators.h"
#include "bench/WavySurfaces.h"
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/intersect/BezierClip.h"
#include "mesher/intersect/BezierCurve.h"

#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/intersection.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>
#include <CGAL/convex_hull_3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;

constexpr int kGrid = 22;      // 2 x 22 x 22 = 968 patches per surface
constexpr int kPairs = 10000;  // the first near pairs in grid order

struct PatchPairs {
    std::vector<CubicBezSurf> first = ZBench::WavySurface(ZBench::WavyField(11, 0.0), kGrid);
    std::vector<CubicBezSurf> second = ZBench::WavySurface(ZBench::WavyField(29, 0.01), kGrid);
    std::vector<std::pair<int, int>> pairs;
    std::vector<bool> usedFirst = std::vector<bool>(first.size(), false);
    std::vector<bool> usedSecond = std::vector<bool>(second.size(), false);

    PatchPairs()
    {
        ZBench::ForEachNearPatchPair(kGrid, [&](int p, int q) {
            if (static_cast<int>(pairs.size()) < kPairs) {
                pairs.emplace_back(p, q);
                usedFirst[p] = usedSecond[q] = true;
            }
        });
    }
};

const PatchPairs& Pairs()
{
    static const PatchPairs pairs;
    return pairs;
}

// The hulls of the patches the pairs use, built as the intersection builds them.
std::vector<Msh3D::BezHull> Hulls(const std::vector<CubicBezSurf>& patches, const std::vector<bool>& used)
{
    std::vector<Msh3D::BezHull> hulls(patches.size());
    for (std::size_t i = 0; i < patches.size(); ++i) {
        if (!used[i])
            continue;
        Msh3D::BezHullGen generator;
        generator.GenerateFromPatch(patches[i].controlPoints);
        generator.BuildHull(hulls[i], static_cast<int>(i));
    }
    return hulls;
}

void PairCounters(benchmark::State& state, long overlapping)
{
    state.counters["pairs"] = kPairs;
    state.counters["overlapping"] = static_cast<double>(overlapping);
    state.counters["pairs/s"] = benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HullPairsOurs(benchmark::State& state)
{
    const PatchPairs& data = Pairs();
    long overlapping = 0;
    for (auto _ : state) {
        const std::vector<Msh3D::BezHull> a = Hulls(data.first, data.usedFirst);
        const std::vector<Msh3D::BezHull> b = Hulls(data.second, data.usedSecond);
        overlapping = 0;
        for (const auto& [p, q] : data.pairs) {
            double tol = std::min(a[p].tolerance, b[q].tolerance);
            overlapping += a[p].Overlaps(b[q], tol) ? 1 : 0;
        }
        benchmark::DoNotOptimize(overlapping);
    }
    PairCounters(state, overlapping);
}
BENCHMARK(BM_HullPairsOurs)->Setup(ZBench::FreshGenerators)->Name("BezierHull.PatchPairs/ours/10000")->Unit(benchmark::kMillisecond);

void BM_HullPairsPeer(benchmark::State& state)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
    const PatchPairs& data = Pairs();
    auto hulls = [](const std::vector<CubicBezSurf>& patches, const std::vector<bool>& used) {
        std::vector<Mesh> meshes(patches.size());
        std::vector<Kernel::Point_3> points;
        for (std::size_t i = 0; i < patches.size(); ++i) {
            if (!used[i])
                continue;
            points.clear();
            for (const Trivex& c : patches[i].controlPoints)
                points.emplace_back(c.x, c.y, c.z);
            CGAL::convex_hull_3(points.begin(), points.end(), meshes[i]);
        }
        return meshes;
    };
    long overlapping = 0;
    for (auto _ : state) {
        const std::vector<Mesh> a = hulls(data.first, data.usedFirst);
        const std::vector<Mesh> b = hulls(data.second, data.usedSecond);
        overlapping = 0;
        for (const auto& [p, q] : data.pairs) {
            // A flat net gives an open hull, which has no inside to test.
            const bool solids = CGAL::is_closed(a[p]) && CGAL::is_closed(b[q]);
            overlapping += CGAL::Polygon_mesh_processing::do_intersect(
                               a[p], b[q], CGAL::parameters::do_overlap_test_of_bounded_sides(solids))
                               ? 1
                               : 0;
        }
        benchmark::DoNotOptimize(overlapping);
    }
    PairCounters(state, overlapping);
    // Pairs the two sides judge differently, outside the time: ours may keep a
    // pair that only touches within its tolerance, but must drop none that meets.
    const std::vector<Msh3D::BezHull> a = Hulls(data.first, data.usedFirst);
    const std::vector<Msh3D::BezHull> b = Hulls(data.second, data.usedSecond);
    const std::vector<Mesh> peerA = hulls(data.first, data.usedFirst);
    const std::vector<Mesh> peerB = hulls(data.second, data.usedSecond);
    long oursOnly = 0, peerOnly = 0;
    for (const auto& [p, q] : data.pairs) {
        double tol = std::min(a[p].tolerance, b[q].tolerance);
        const bool ours = a[p].Overlaps(b[q], tol);
        const bool solids = CGAL::is_closed(peerA[p]) && CGAL::is_closed(peerB[q]);
        const bool peer = CGAL::Polygon_mesh_processing::do_intersect(
            peerA[p], peerB[q], CGAL::parameters::do_overlap_test_of_bounded_sides(solids));
        oursOnly += ours && !peer ? 1 : 0;
        peerOnly += peer && !ours ? 1 : 0;
    }
    state.counters["ours_only"] = static_cast<double>(oursOnly);
    state.counters["peer_only"] = static_cast<double>(peerOnly);
}
BENCHMARK(BM_HullPairsPeer)->Setup(ZBench::FreshGenerators)->Name("BezierHull.PatchPairs/peer/10000")->Unit(benchmark::kMillisecond);

// The overlapping pairs with both patches' edge curves and hulls, made once.
struct ClipJobs {
    struct Edge {
        Msh3D::BezierCurve curve;
        const Msh3D::BezHull* hull; // the other patch's
    };
    std::vector<Msh3D::BezHull> a, b;
    std::vector<Edge> edges;
    long pairs = 0;

    ClipJobs()
    {
        const PatchPairs& data = Pairs();
        a = Hulls(data.first, data.usedFirst);
        b = Hulls(data.second, data.usedSecond);
        for (const auto& [p, q] : data.pairs) {
            double tol = std::min(a[p].tolerance, b[q].tolerance);
            if (!a[p].Overlaps(b[q], tol))
                continue;
            ++pairs;
            for (int k = 0; k < 3; ++k) {
                edges.push_back({Msh3D::BezierCurve(data.first[p].EdgeCurve(k).controlPoints, false), &b[q]});
                edges.push_back({Msh3D::BezierCurve(data.second[q].EdgeCurve(k).controlPoints, false), &a[p]});
            }
        }
    }
};

const ClipJobs& Clips()
{
    static const ClipJobs jobs;
    return jobs;
}

constexpr double kCrossTol = 2.22044604925e-15;

void ClipCounters(benchmark::State& state, const ClipJobs& jobs, long kept)
{
    state.counters["pairs"] = static_cast<double>(jobs.pairs);
    state.counters["edges"] = static_cast<double>(jobs.edges.size());
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["pairs/s"] =
        benchmark::Counter(static_cast<double>(jobs.pairs), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EdgeClipsOurs(benchmark::State& state)
{
    const ClipJobs& jobs = Clips();
    long kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (const ClipJobs::Edge& edge : jobs.edges) {
            const ZTools::UPair<double> range =
                Msh3D::ClipCurveToHull(edge.curve, edge.curve.controlPoints, *edge.hull, edge.hull->tolerance, kCrossTol);
            kept += range.first <= range.second ? 1 : 0;
        }
        benchmark::DoNotOptimize(kept);
    }
    ClipCounters(state, jobs, kept);
    // The clipped intervals themselves, outside the time: a change in any of
    // them changes the digest even where the count kept stays the same.
    std::uint64_t digest = 1469598103934665603ull;
    for (const ClipJobs::Edge& edge : jobs.edges) {
        const ZTools::UPair<double> range =
            Msh3D::ClipCurveToHull(edge.curve, edge.curve.controlPoints, *edge.hull, edge.hull->tolerance, kCrossTol);
        for (const double end : {range.first, range.second}) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, &end, sizeof bits);
            for (int byte = 0; byte < 8; ++byte) {
                digest ^= (bits >> (8 * byte)) & 0xffu;
                digest *= 1099511628211ull;
            }
        }
    }
    state.counters["digest"] = static_cast<double>(digest & ((std::uint64_t(1) << 48) - 1));
}
BENCHMARK(BM_EdgeClipsOurs)->Setup(ZBench::FreshGenerators)->Name("BezierClip.EdgeCurves/ours/10000")->Unit(benchmark::kMillisecond);

// The floor: the four control distances from every face plane of the hull and
// the test that drops a curve wholly outside one of them.
void BM_EdgeClipsFloor(benchmark::State& state)
{
    const ClipJobs& jobs = Clips();
    long kept = 0;
    for (auto _ : state) {
        kept = 0;
        for (const ClipJobs::Edge& edge : jobs.edges) {
            bool outside = false;
            for (const Msh3D::BezHull::Plane& plane : edge.hull->planes) {
                double lowest = plane.Distance(edge.curve.controlPoints[0]);
                for (int j = 1; j < 4; ++j)
                    lowest = std::min(lowest, plane.Distance(edge.curve.controlPoints[j]));
                outside = outside || lowest > edge.hull->tolerance;
            }
            kept += outside ? 0 : 1;
        }
        benchmark::DoNotOptimize(kept);
    }
    ClipCounters(state, jobs, kept);
}
BENCHMARK(BM_EdgeClipsFloor)->Setup(ZBench::FreshGenerators)->Name("BezierClip.EdgeCurves/peer/10000")->Unit(benchmark::kMillisecond);

} // namespace
