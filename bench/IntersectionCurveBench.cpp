// The start-point search and the curve tracer of the mesher's surface
// intersection on two seeded wavy surfaces of about 10^3 cubic patches each
// that cross each other. No outside peer does this with triangular Bezier
// patches; the cases have our side only.
#include "bench/FreshGenerators.h"
#include "bench/WavySurfaces.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/CurveTracing.h"
#include "mesher/intersect/SurfacePatch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;

constexpr int kGrid = 22; // 2 x 22 x 22 = 968 patches per surface

struct CrossingSurfaces {
    std::vector<CubicBezSurf> first = ZBench::WavySurface(ZBench::WavyField(11, 0.0), kGrid);
    std::vector<CubicBezSurf> second = ZBench::WavySurface(ZBench::WavyField(29, 0.01), kGrid);
};

const CrossingSurfaces& Surfaces()
{
    static const CrossingSurfaces surfaces;
    return surfaces;
}

// Every pair of patches over the same square of the grid or a neighbouring one.
template <class Visit>
void ForEachNearPair(std::vector<Msh3D::SurfacePatch>& a, std::vector<Msh3D::SurfacePatch>& b, Visit visit)
{
    ZBench::ForEachNearPatchPair(kGrid, [&](int p, int q) { visit(a[p], b[q]); });
}

std::vector<Msh3D::SurfacePatch> Wrap(const std::vector<CubicBezSurf>& patches, int firstId)
{
    std::vector<Msh3D::SurfacePatch> wrapped;
    wrapped.reserve(patches.size());
    for (std::size_t i = 0; i < patches.size(); ++i)
        wrapped.emplace_back(patches[i], firstId + static_cast<int>(i));
    return wrapped;
}

// One intersection run's start-point search: fresh patches, so that every
// hull is built inside the time, as in a run.
void BM_StartPoints(benchmark::State& state)
{
    const CrossingSurfaces& surfaces = Surfaces();
    long points = 0, pairs = 0;
    for (auto _ : state) {
        std::vector<Msh3D::SurfacePatch> a = Wrap(surfaces.first, 0);
        std::vector<Msh3D::SurfacePatch> b = Wrap(surfaces.second, 10000);
        points = pairs = 0;
        ForEachNearPair(a, b, [&](Msh3D::SurfacePatch& p, Msh3D::SurfacePatch& q) {
            points += p.FindStartPoints(q).Count();
            ++pairs;
        });
        benchmark::DoNotOptimize(points);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["points"] = static_cast<double>(points);
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StartPoints)->Setup(ZBench::FreshGenerators)->Name("IntersectionCurves.StartPoints/ours/968")->Unit(benchmark::kMillisecond);

// Tracing a curve from every start point found.
void BM_TracedCurves(benchmark::State& state)
{
    const CrossingSurfaces& surfaces = Surfaces();
    std::vector<Msh3D::SurfacePatch> a = Wrap(surfaces.first, 0);
    std::vector<Msh3D::SurfacePatch> b = Wrap(surfaces.second, 10000);
    struct Job {
        const CubicBezSurf* a;
        const CubicBezSurf* b;
        Msh3D::SurfacePatch::StartPoints starts;
    };
    std::vector<Job> jobs;
    ForEachNearPair(a, b, [&](Msh3D::SurfacePatch& p, Msh3D::SurfacePatch& q) {
        Msh3D::SurfacePatch::StartPoints starts = p.FindStartPoints(q);
        if (starts.Count() > 0)
            jobs.push_back({&p.surface.patch, &q.surface.patch, starts});
    });
    long steps = 0;
    for (auto _ : state) {
        steps = 0;
        for (const Job& job : jobs) {
            double tol = 0.0;
            for (const auto& s : job.starts)
                tol = std::max(tol, s.tolerance);
            steps += Msh3D::TraceFrom(*job.a, *job.b, job.starts, tol).Count();
        }
        benchmark::DoNotOptimize(steps);
    }
    state.counters["curves"] = static_cast<double>(jobs.size());
    state.counters["points"] = static_cast<double>(steps);
    state.counters["curves/s"] =
        benchmark::Counter(static_cast<double>(jobs.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TracedCurves)->Setup(ZBench::FreshGenerators)->Name("IntersectionCurves.TracedCurves/ours/968")->Unit(benchmark::kMillisecond);

} // namespace
