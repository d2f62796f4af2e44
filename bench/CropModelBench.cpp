// One crop step of the crop model over a block of bricks: every node
// classified, every retained element judged by its corners, then the
// dangling-element check over the faces of what is kept. Linear in nodes
// plus elements; the time per element is shown so sizes can be compared.
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "core/crop/CropModel.h"
#include "core/crop/RangeCropper.h"
#include "femodel/FemModel.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using ZTools::FemModel;

const FemModel& Block(int n)
{
    static std::map<int, std::unique_ptr<FemModel>> blocks;
    auto& block = blocks[n];
    if (!block) {
        block = std::make_unique<FemModel>();
        ZBench::AddBrickBlock(*block, n, n);
    }
    return *block;
}

// A box over the middle half of every axis; the Undo that restores the
// selection for the next iteration is inside the time (it touches only the
// dropped ids).
void CropStepOurs(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ZCore::CropModel crop(&Block(n));
    const double range[2] = {0.25 * n, 0.75 * n};
    const ZCore::RangeCropper box(true, range, true, range, true, range);
    for (auto _ : state) {
        crop.Crop(box);
        crop.Undo();
    }
    crop.Crop(box);
    ZTools::List<int> kept;
    crop.GetRetainedElems(kept);
    const double elements = static_cast<double>(n) * n * n;
    state.counters["kept"] = kept.Count();
    state.counters["ns_per_elem"] = benchmark::Counter(
        elements * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(CropStepOurs)->Setup(ZBench::FreshGenerators)->Name("CropModel.CropStep/ours")->Arg(22)->Arg(46)->Unit(benchmark::kMillisecond);
