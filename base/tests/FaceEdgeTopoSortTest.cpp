#include "base/FaceEdgeTopoSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using ZTools::FaceEdgeAngleSort;
using ZTools::FaceEdgeTopoSort;

namespace {

// A square region 1-2-3-4 of two facets (1, 2, 3) and (1, 3, 4), bounded by the
// curves 1→2, 2→3, 3→4, 4→1 (ids 11 to 14); the diagonal 1-3 is no boundary.
void AddSquareCorners(FaceEdgeAngleSort& angles, const std::vector<int>& order) {
    const FaceEdgeAngleSort::Angle corners[] = {
        {1, 3, 2, -1, 2}, {2, 1, 3, 1, 3}, {3, 2, 1, 2, -1},  // facet (1, 2, 3)
        {1, 4, 3, 4, -1}, {3, 1, 4, -1, 4}, {4, 3, 1, 3, 1},  // facet (1, 3, 4)
    };
    for (int i : order) {
        const auto& c = corners[i];
        angles.Add(c.vertex, c.prevVertex, c.nextVertex, c.prevEnd, c.nextEnd);
    }
}

} // namespace

TEST(FaceEdgeAngleSort, CornersJoinIntoFansInAnyOrder) {
    std::vector<int> order {0, 1, 2, 3, 4, 5};
    do {
        FaceEdgeAngleSort angles;
        AddSquareCorners(angles, order);
        EXPECT_EQ(angles.FanCount(1), 1);
        EXPECT_EQ(angles.FanCount(3), 1);
        // Turning forward around 1 from curve 1→2 meets curve 4→1; backward around 2 from 1, curve 2→3.
        EXPECT_EQ(angles.NextAround(1, 2), 4);
        EXPECT_EQ(angles.PrevAround(2, 1), 3);
        EXPECT_EQ(angles.NextAround(3, 4), 2);
        EXPECT_EQ(angles.NextAround(9, 1), -1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FaceEdgeAngleSort, LaterCornerMergesTwoFans) {
    // Three facets around vertex 0, with neighbours 1..4 in turn; the middle one comes last.
    FaceEdgeAngleSort angles;
    angles.Add(0, 2, 1, -1, 5);
    angles.Add(0, 4, 3, 6, -1);
    EXPECT_EQ(angles.FanCount(0), 2);
    angles.Add(0, 3, 2, -1, -1);
    EXPECT_EQ(angles.FanCount(0), 1);
    EXPECT_EQ(angles.NextAround(0, 5), 6);
    EXPECT_EQ(angles.PrevAround(0, 6), 5);
    // A facet with both sides on boundary curves turns inside itself.
    angles.Add(7, 8, 9, 10, 11);
    EXPECT_EQ(angles.NextAround(7, 11), 10);
}

TEST(FaceEdgeTopoSort, LoopOfFourCurvesEndsAsOneClosedChain) {
    FaceEdgeAngleSort angles;
    AddSquareCorners(angles, {0, 1, 2, 3, 4, 5});
    const std::array<std::array<int, 3>, 4> curves {{{11, 1, 2}, {12, 2, 3}, {13, 3, 4}, {14, 4, 1}}};
    std::vector<int> order {0, 1, 2, 3};
    do {
        FaceEdgeTopoSort sorter(&angles);
        for (int i : order) sorter.Add(curves[i][0], curves[i][1], curves[i][2], 0);
        ASSERT_EQ(sorter.ChainCount(), 1);
        const auto loop = sorter.Chain(0);
        ASSERT_EQ(loop.Count(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(loop[i].to, loop[(i + 1) % 4].from);
            // Loop order follows the curve ids 11 → 12 → 13 → 14 → 11.
            EXPECT_EQ(loop[(i + 1) % 4].edgeId, loop[i].edgeId == 14 ? 11 : loop[i].edgeId + 1);
        }
        const auto ids = sorter.ChainEdgeIds(0);
        EXPECT_EQ(ids[0], loop[3].edgeId);
        EXPECT_EQ(ids[3], loop[0].edgeId);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(FaceEdgeTopoSort, GapsLeaveOpenChains) {
    FaceEdgeAngleSort angles;
    AddSquareCorners(angles, {0, 1, 2, 3, 4, 5});
    FaceEdgeTopoSort sorter(&angles);
    sorter.Add(11, 1, 2, 0);
    sorter.Add(13, 3, 4, 1);
    EXPECT_EQ(sorter.ChainCount(), 2);
    sorter.Add(12, 2, 3, 0);  // closes the gap: the chains merge
    EXPECT_EQ(sorter.ChainCount(), 1);
    EXPECT_EQ(sorter.Chain(0).Count(), 3);
    EXPECT_EQ(sorter.Chain(0)[2].reversed, 1);
}
