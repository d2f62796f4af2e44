// The stages of one remesh on regions of about 10^4 and 10^5 elements: the
// region input of the insertion front end (nodes, elements, face topology and
// the region surface), without and with the mesher journal, the remesh
// driver's stages on a box region (surface meshing, then the volume regions,
// volume meshing and assembly into the output), and the hand-back that makes
// the quadratic elements. No outside
// program has these stages; the cases have our side only.
#include "bench/FreshGenerators.h"
#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/frontend/RmshRegion3D.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/frontend/RmshRegionFixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace {

using Msh3D::CrackRegion3D;
using ZTools::Dict;
using ZTools::Trivex;

// An n x n x n block of eight-node cubes fed into a front end: nodes, elements
// and the region surface. With a journal every input record is written too.
void FeedBlock(CrackRegion3D& region, int n)
{
    const auto node = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const bool border = i == 0 || j == 0 || k == 0 || i == n || j == n || k == n;
                region.AddNode(node(i, j, k), Trivex(i, j, k), border);
            }
    int id = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                CrackRegion3D::RegionElem element;
                element.id = id++;
                element.shape = CrackRegion3D::Hexahedron;
                // In the FE model's orientation: corner c at cell offset
                // (bit 1, bit 0, bit 2).
                for (int c = 0; c < 8; ++c)
                    element.nodes[c] = node(i + ((c >> 1) & 1), j + (c & 1), k + ((c >> 2) & 1));
                region.AddElement(element);
            }
    region.FillMeshTopology();
    Dict<int, ZTools::UPair<int>> faceCodes;
    Msh3D::Flaw flaw;
    region.BuildRegionSurface(faceCodes, flaw, -1);
    benchmark::DoNotOptimize(faceCodes.Count());
}

// Edge of the block for about `elements` cubes.
int BlockEdge(int64_t elements)
{
    return static_cast<int>(std::lround(std::cbrt(static_cast<double>(elements))));
}

void RegionInput(benchmark::State& state, bool journal)
{
    const int n = BlockEdge(state.range(0));
    for (auto _ : state) {
        std::ostringstream out;
        CrackRegion3D region;
        if (journal) {
            region.Journal = &out;
            region.JournalOn = true;
        }
        FeedBlock(region, n);
        state.counters["journal_bytes"] = static_cast<double>(out.str().size());
    }
    state.counters["elements"] = static_cast<double>(n) * n * n;
}

void RemeshRegionInput(benchmark::State& state) { RegionInput(state, false); }
void RemeshRegionInputJournal(benchmark::State& state) { RegionInput(state, true); }

// Element size for about `elements` tetrahedra in the unit box (about 6 per cube of the size).
double TetSize(int64_t elements) { return std::cbrt(6.0 / static_cast<double>(elements)); }

void RemeshSurfaceStage(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Msh3D::Testing::DriverTables box;
        Msh3D::Testing::PlaceBoxEdgeNodes(box, 1, 1.0, TetSize(state.range(0)));
        state.ResumeTiming();
        box.driver.MeshSurfaces(false);
        benchmark::DoNotOptimize(box.driver.FaceElements.Count());
    }
}

void RemeshVolumeStage(benchmark::State& state)
{
    int64_t elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Msh3D::Testing::DriverTables box;
        Msh3D::Testing::PlaceBoxEdgeNodes(box, 1, 1.0, TetSize(state.range(0)));
        box.driver.MeshSurfaces(false);
        state.ResumeTiming();
        box.driver.MeshVolume();
        elements = box.output.LinearElems.Count();
    }
    state.counters["elements"] = static_cast<double>(elements);
}

// The hand-back of a volume mesh of about `elements` eight-node cubes: mid-side
// nodes shared across elements, quadratic elements and the body faces. The
// work per element is bounded, so the time is to grow linearly.
void RemeshCompleteOutput(benchmark::State& state)
{
    const int n = BlockEdge(state.range(0));
    const auto node = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (auto _ : state) {
        state.PauseTiming();
        CrackRegion3D region;
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i)
                    region.Output.Nodes.Set(node(i, j, k), Trivex(i, j, k));
        int id = 1;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    CrackRegion3D::LinearElem element;
                    element.id = id;
                    element.cornerCount = 8;
                    for (int c = 0; c < 8; ++c)
                        element.nodes[c] = node(i + ((c >> 2) & 1), j + ((c >> 1) & 1), k + (c & 1));
                    region.Output.LinearElems.Set(id++, element);
                }
        region.Output.NextNodeId = node(n, n, n) + 1;
        region.NextMidsideId = region.Output.NextNodeId + 1;
        state.ResumeTiming();
        region.CompleteOutput();
        benchmark::DoNotOptimize(region.QuadraticElems.Count());
    }
    state.counters["elements"] = static_cast<double>(n) * n * n;
}

} // namespace

BENCHMARK(RemeshRegionInput)->Setup(ZBench::FreshGenerators)->Name("RemeshStages.RegionInput/ours")->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RemeshRegionInputJournal)->Setup(ZBench::FreshGenerators)->Name("RemeshStages.RegionInputJournal/ours")->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RemeshSurfaceStage)->Setup(ZBench::FreshGenerators)->Name("RemeshStages.SurfaceMeshing/ours")->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RemeshVolumeStage)->Setup(ZBench::FreshGenerators)->Name("RemeshStages.VolumeMeshing/ours")->Arg(10'000)->Arg(100'000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RemeshCompleteOutput)->Setup(ZBench::FreshGenerators)->Name("RemeshStages.CompleteOutput/ours")->Arg(10'000)->Arg(100'000)->Arg(300'000)
    ->Unit(benchmark::kMillisecond);
