#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <sstream>
#include <string>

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

// A long growth run's history: steps of two fronts whose points carry one
// result set of Ks and Js, the position, axes, kink angle and extension, each
// front's points stored in exactly as many slots (as the SIF driver stores them).
CrackGrowthData LongRunHistory(int stepCount, int frontCount, int pointCount)
{
    CrackGrowthData history;
    for (int s = 0; s < stepCount; ++s) {
        history.steps.AppendDefault();
        CrackStep& step = history.steps[-1];
        for (int f = 0; f < frontCount; ++f) {
            step.fronts.AppendDefault();
            CrackFront& front = step.fronts[-1];
            for (int p = 0; p < pointCount; ++p) {
                front.points.AppendDefault();
                FrontPoint& point = front.points[-1];
                point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | FrontPoint::HAS_JS |
                                 FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KANG |
                                 FrontPoint::HAS_EXT;
                point.NPos = static_cast<double>(p) / (pointCount - 1);
                point.Ks.Append(ZTools::Trivex(10.0 + s, 1.0, 0.5));
                point.Js.Append(0.01 * p);
                point.Coord = ZTools::Trivex(p, s, f);
                point.KAng = 0.01 * p;
                point.Ext = 0.1;
            }
            ShrinkToCount(front.points);
        }
    }
    return history;
}

#ifdef ZORVA3D_COUNTS_HEAP
// Heap bytes the program holds now.
std::size_t HeapBytes()
{
    return __sanitizer_get_current_allocated_bytes();
}
#endif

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

// The growth history of a long run, 200 steps of two fronts of 50 points,
// stays under 10 MB, built and when read back from its section (with six
// records inline in every per-result-set list it took about 39 MB).
TEST(GrowthHistoryMemory, TwoHundredStepsOfTwoFrontsUnderTenMegabytes)
{
#ifdef ZORVA3D_COUNTS_HEAP
    constexpr std::size_t limit = 10000000;
    std::string text;
    {
        const std::size_t before = HeapBytes();
        const CrackGrowthData history = LongRunHistory(200, 2, 50);
        const std::size_t built = HeapBytes() - before;
        std::printf("200 steps x 2 fronts x 50 points: %.2f MB built\n", built / 1e6);
        EXPECT_LT(built, limit);
        std::ostringstream out;
        history.Write(out);
        text = out.str();
    }
    std::istringstream in(text);
    FileIterator lines(in);
    const std::size_t before = HeapBytes();
    CrackGrowthData back;
    back.Read(lines);
    const std::size_t read = HeapBytes() - before;
    std::printf("200 steps x 2 fronts x 50 points: %.2f MB read back\n", read / 1e6);
    EXPECT_LT(read, limit);
    ASSERT_EQ(back.steps.Count(), 200);
    EXPECT_EQ(back.steps[-1].fronts[1].points.Count(), 50);
    EXPECT_EQ(back.steps[-1].fronts[1].points.Capacity(), 50) << "the reader keeps no slack";
    EXPECT_FALSE(back.steps[-1].fronts[1].points[7].HasExtras());
#else
    GTEST_SKIP() << "heap figures need the address-sanitizer allocator";
#endif
}
