// One crop step of the crop model over a block of bricks: every node
// classified, every retained element judged by its corners, then the
// dangling-element check over the faces of what is kept. Linear in nodes
// plus elements; the time per element is shown so sizes can be compared.
#include "core/crop/CropModel.h"
#include "core/crop/RangeCropper.h"
#include "femodel/FemModel.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using ZTools::FemModel;
using ZTools::Trivex;

/// n³ unit bricks; brick node m at (bit 2, bit 1, bit 0) of m.
std::unique_ptr<FemModel> BrickBlock(int n)
{
    auto model = std::make_unique<FemModel>();
    const int side = n + 1;
    const auto id = [side](int i, int j, int k) { return 1 + i + side * (j + side * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                model->AddNode(id(i, j, k), Trivex(i, j, k), 0);
    ZTools::List<int> nodes;
    int elem = 0;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                nodes.Clear();
                for (int m = 0; m < 8; ++m)
                    nodes.Append(id(i + ((m >> 2) & 1), j + ((m >> 1) & 1), k + (m & 1)));
                model->AddElem(++elem, 1, FemModel::ElemBrick8, nodes);
            }
    return model;
}

const FemModel& Block(int n)
{
    static std::map<int, std::unique_ptr<FemModel>> blocks;
    auto& block = blocks[n];
    if (!block)
        block = BrickBlock(n);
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

BENCHMARK(CropStepOurs)->Name("CropModel.CropStep/ours")->Arg(22)->Arg(46)->Unit(benchmark::kMillisecond);
