// The start-point search and the curve tracer of the mesher's surface
// intersection on two seeded wavy surfaces of about 10^3 cubic patches each
// that cross each other. No outside peer does this with triangular Bezier
// patches; the cases have our side only.
#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/CurveTracing.h"
#include "mesher/intersect/SurfacePatch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

namespace {

using ZTools::CubicBezSurf;
using ZTools::Trivex;

// A height field of a few seeded waves over the unit square.
struct WavyField {
    double amplitude[3];
    double frequency[3][2];
    double phase[3];
    double offset;

    WavyField(unsigned seed, double base)
    {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int k = 0; k < 3; ++k) {
            amplitude[k] = 0.02 + 0.03 * unit(random);
            frequency[k][0] = 1.0 + 3.0 * unit(random);
            frequency[k][1] = 1.0 + 3.0 * unit(random);
            phase[k] = 6.283185307179586 * unit(random);
        }
        offset = base;
    }
    double Height(double x, double y) const
    {
        double z = offset;
        for (int k = 0; k < 3; ++k)
            z += amplitude[k] * std::sin(6.283185307179586 * (frequency[k][0] * x + frequency[k][1] * y) + phase[k]);
        return z;
    }
};

// The field on a grid of n x n squares, two interpolating patches per square.
std::vector<CubicBezSurf> Surface(const WavyField& field, int n)
{
    static const double kUV[10][2] = {{0, 1},         {0, 2.0 / 3},     {1.0 / 3, 2.0 / 3}, {0, 1.0 / 3},
                                      {1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {0, 0},       {1.0 / 3, 0},
                                      {2.0 / 3, 0},   {1, 0}};
    std::vector<CubicBezSurf> patches;
    const double h = 1.0 / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x0 = i * h, y0 = j * h;
            // Lower triangle: P6 at (x0, y0), P9 along x, P0 along y; the upper one mirrored.
            for (int half = 0; half < 2; ++half) {
                Trivex samples[10];
                for (int k = 0; k < 10; ++k) {
                    const double u = kUV[k][0], v = kUV[k][1];
                    const double x = half == 0 ? x0 + u * h : x0 + h - u * h;
                    const double y = half == 0 ? y0 + v * h : y0 + h - v * h;
                    samples[k] = Trivex(x, y, field.Height(x, y));
                }
                patches.emplace_back(true, std::span<const Trivex>(samples, 10), true);
            }
        }
    return patches;
}

constexpr int kGrid = 22; // 2 x 22 x 22 = 968 patches per surface

struct CrossingSurfaces {
    std::vector<CubicBezSurf> first = Surface(WavyField(11, 0.0), kGrid);
    std::vector<CubicBezSurf> second = Surface(WavyField(29, 0.01), kGrid);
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
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j)
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    const int k = i + di, l = j + dj;
                    if (k < 0 || l < 0 || k >= kGrid || l >= kGrid)
                        continue;
                    for (int p = 0; p < 2; ++p)
                        for (int q = 0; q < 2; ++q)
                            visit(a[2 * (i * kGrid + j) + p], b[2 * (k * kGrid + l) + q]);
                }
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
BENCHMARK(BM_StartPoints)->Name("IntersectionCurves.StartPoints/ours/968")->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_TracedCurves)->Name("IntersectionCurves.TracedCurves/ours/968")->Unit(benchmark::kMillisecond);

} // namespace
