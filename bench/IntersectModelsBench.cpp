// The surface intersection step of the model intersection: about 10^3 flaw
// patches against about 10^4 body facets, candidate pairs from the box tree
// over the flaw patches, start points merged and curves traced per pair. No
// outside library intersects triangular Bezier patches; the case has our side only.
#include "bench/FreshGenerators.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/frontend/Flaw.h"
#include "mesher/insert/IntersectModels.h"
#include "mesher/solid/SolidModel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>

namespace {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using SolidModel = Msh3D::SolidModel;

constexpr double kTwoPi = 6.283185307179586;

// A gently waving sheet z = h(x, y) over the unit square.
Trivex SheetPoint(double x, double y, double base, double amplitude, double frequency)
{
    return {x, y, base + amplitude * std::sin(kTwoPi * frequency * x) * std::cos(kTwoPi * frequency * y)};
}

// The sheet on an n x n grid, two interpolating patches per square, handed to
// the visitor with the corner vertex ids (grid numbering from firstVertex).
template <class Visit>
void SheetPatches(int n, double base, double amplitude, double frequency, int firstVertex, Visit visit)
{
    static const double kUV[10][2] = {{0, 1},           {0, 2.0 / 3},       {1.0 / 3, 2.0 / 3}, {0, 1.0 / 3},
                                      {1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {0, 0},             {1.0 / 3, 0},
                                      {2.0 / 3, 0},       {1, 0}};
    const double h = 1.0 / n;
    auto vertex = [&](int i, int j) { return firstVertex + i * (n + 1) + j; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int half = 0; half < 2; ++half) {
                Trivex samples[10];
                for (int k = 0; k < 10; ++k) {
                    const double u = kUV[k][0], v = kUV[k][1];
                    const double x = half == 0 ? i * h + u * h : (i + 1) * h - u * h;
                    const double y = half == 0 ? j * h + v * h : (j + 1) * h - v * h;
                    samples[k] = SheetPoint(x, y, base, amplitude, frequency);
                }
                // Corners P0 (u, v) = (0, 1), P6 (0, 0), P9 (1, 0).
                const int corners[3] = {half == 0 ? vertex(i, j + 1) : vertex(i + 1, j),
                                        half == 0 ? vertex(i, j) : vertex(i + 1, j + 1),
                                        half == 0 ? vertex(i + 1, j) : vertex(i, j + 1)};
                visit(corners, CubicBezSurf(true, std::span<const Trivex>(samples, 10), true));
            }
}

struct IntersectionScene {
    static constexpr int kBodyGrid = 71;  // 2 x 71 x 71 = 10 082 body facets
    static constexpr int kFlawGrid = 22;  // 2 x 22 x 22 = 968 flaw patches
    SolidModel body {0};
    Msh3D::Flaw flaw;
    Msh3D::IntersectModels::PatchTable bodyPatches;
    Msh3D::IntersectModels::PatchTable flawPatches;

    IntersectionScene()
    {
        int face = 1;
        SheetPatches(kBodyGrid, 0.5, 0.02, 2.0, 1, [&](const int (&c)[3], const CubicBezSurf& patch) {
            body.AddTriangleFace(face, 1, -1, 0, List<int> {c[0], c[1], c[2]}, patch);
            bodyPatches.Set(face, patch);
            ++face;
        });
        // The flaw sheet crosses the body sheet: slightly raised (so that the two never
        // coincide along a line), waving the other way.
        int facet = 100000;
        SheetPatches(kFlawGrid, 0.505, -0.03, 1.5, 100000, [&](const int (&c)[3], const CubicBezSurf& patch) {
            flaw.Facets.Set(facet, Msh3D::Flaw::FlawFacet {{c[0], c[1], c[2]}, 0});
            flaw.Patches.Set(facet, patch);
            flawPatches.Set(facet, patch);
            ++facet;
        });
    }
};

const IntersectionScene& Scene()
{
    static const IntersectionScene scene;
    return scene;
}

// One run's surface intersection over fresh patch records, so that every hull
// and edge curve is built inside the time.
void BM_IntersectSurfaces(benchmark::State& state)
{
    const IntersectionScene& scene = Scene();
    long curves = 0;
    for (auto _ : state) {
        Msh3D::IntersectModels intersect;
        intersect.bodyModel = const_cast<SolidModel*>(&scene.body);
        Msh3D::CoincidentVertices registry;
        Msh3D::IntersectModels::PatchTable flawPatches = scene.flawPatches;
        intersect.IntersectSurfaces(false, scene.flaw, scene.bodyPatches, flawPatches, registry);
        curves = intersect.curves.Count();
        benchmark::DoNotOptimize(curves);
    }
    state.counters["curves"] = static_cast<double>(curves);
    state.counters["bodyFacets"] = static_cast<double>(scene.bodyPatches.Count());
    state.counters["flawPatches"] = static_cast<double>(scene.flawPatches.Count());
}
BENCHMARK(BM_IntersectSurfaces)->Setup(ZBench::FreshGenerators)->Name("IntersectModels.IntersectSurfaces/ours/10082x968")->Unit(benchmark::kMillisecond);

} // namespace
