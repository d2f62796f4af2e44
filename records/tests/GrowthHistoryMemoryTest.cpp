#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstddef>

using namespace ZTools;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator counts the bytes the program holds.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define ZORVA3D_COUNTS_HEAP 1
#endif

namespace {

// A growth history as a run leaves it: steps of one front with points that
// carry one result set each.
CrackGrowthData HistoryOf(int stepCount, int pointCount)
{
    CrackGrowthData history;
    for (int s = 0; s < stepCount; ++s) {
        history.steps.AppendDefault();
        CrackStep& step = history.steps[-1];
        step.fronts.AppendDefault();
        CrackFront& front = step.fronts[-1];
        for (int p = 0; p < pointCount; ++p) {
            front.points.AppendDefault();
            FrontPoint& point = front.points[-1];
            point.NPos = static_cast<double>(p) / (pointCount - 1);
            point.Ks.Append(ZTools::Trivex(10.0 + s, 1.0, 0.5));
            point.Js.Append(0.01 * p);
            point.Coord = ZTools::Trivex(p, s, 0.0);
        }
    }
    return history;
}

} // namespace

// The memory of a 100-step, 50-point history and one copy of it. With every
// list of large records carrying six of them inline this took tens of
// megabytes (445 KB for an empty list of steps, 63 MB in all).
TEST(GrowthHistoryMemory, HundredStepsOfFiftyPointsWithOneCopy)
{
    std::printf("sizeof(List<CrackStep>) = %zu bytes, sizeof(CrackStep) = %zu, sizeof(FrontPoint) = %zu\n",
                sizeof(ZTools::List<CrackStep>), sizeof(CrackStep), sizeof(FrontPoint));
#ifdef ZORVA3D_COUNTS_HEAP
    const size_t before = __sanitizer_get_current_allocated_bytes();
    {
        const CrackGrowthData history = HistoryOf(100, 50);
        const CrackGrowthData copy = history;
        const size_t used = __sanitizer_get_current_allocated_bytes() - before;
        std::printf("100 steps x 50 points with one copy: %.1f MB on the heap\n", used / 1048576.0);
        EXPECT_EQ(copy.steps.Count(), 100);
        EXPECT_LT(used, size_t{24} << 20);   // 63 MB when lists built six records inline
    }
#else
    GTEST_SKIP() << "heap figures need the address-sanitizer allocator";
#endif
    EXPECT_LT(sizeof(ZTools::List<CrackStep>), 1024u);
}
