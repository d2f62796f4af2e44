#include "gui/dialogs/growth/FrontMerge.h"

#include "base/tests/WarningCapture.h"
#include "gui/dialogs/tests/growth/MergeTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using merge_testing::Ints;
using merge_testing::kCrossing;
using merge_testing::kFrontA;
using merge_testing::kFrontB;
using merge_testing::kFrontC;
using merge_testing::kFrontParallel;
using merge_testing::MergeCase;
using ZTools::CheckList;
using ZTools::List;
using ZTools::Trivex;

namespace {

CheckList<double> Grow(std::initializer_list<bool> flags)
{
    CheckList<double> list;
    for (bool flag : flags)
        list.Append(1.0, flag);
    return list;
}

// Distance from the point to the segment a-b.
double ToSegment(const Trivex& p, const Trivex& a, const Trivex& b)
{
    const Trivex d = b - a;
    const double t = std::clamp((p - a).Dot(d) / d.LengthSquared(), 0.0, 1.0);
    return p.Distance(a + d * t);
}

} // namespace

struct CrossingCase {
    const char* name;
    Trivex p0, p1, q0, q1;
    bool crosses;
    double t;
};
const CrossingCase kCrossingCases[] = {
    {"plain cross", {0, 0, 0}, {2, 0, 0}, {0.5, -1, 0}, {0.5, 1, 0}, true, 0.25},
    {"touching end", {0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {1, 1, 0}, true, 1.0},
    {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0.1, 0}, {1, 0.1, 0}, false, 0.0},
    {"collinear", {0, 0, 0}, {1, 0, 0}, {0.2, 0, 0}, {0.8, 0, 0}, false, 0.0},
    {"q beside the box", {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, false, 0.0},
    {"p's line beyond p", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false, 0.0},
    // q's box overlaps p's, q's line meets p, but q ends before it gets there.
    {"q's line beyond q", {0, 0, 0}, {1, 1, 0}, {0.9, 0, 0}, {2, -0.5, 0}, false, 0.0},
};

TEST(FrontMerge, SegmentCrossingTable)
{
    for (const CrossingCase& c : kCrossingCases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> t = FrontMerge::SegmentCrossing(c.p0, c.p1, c.q0, c.q1);
        ASSERT_EQ(t.has_value(), c.crosses);
        if (c.crosses) {
            EXPECT_NEAR(*t, c.t, 1e-15);
        }
    }
}

TEST(FrontMerge, SmoothingKeepsStraightRowsAndShortLists)
{
    using ZTools::FlawFrontFixtures::Row;
    const List<Trivex> line = Row({0, 0, 0}, {3, 1, 0}, 40);
    const List<Trivex> smoothed = FrontMerge::MovingPolySmooth(line, 2);
    ASSERT_EQ(smoothed.Count(), 40);
    for (int k = 0; k < 40; ++k)
        EXPECT_NEAR(smoothed[k].Distance(line[k]), 0.0, 1e-12) << k;

    // Nine points make a window too small to fit: they stay as they are.
    List<Trivex> bent = Row({0, 0, 0}, {1, 0, 0}, 9);
    bent[4].y = 0.3;
    const List<Trivex> kept = FrontMerge::MovingPolySmooth(bent, 2);
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(kept[k], bent[k]) << k;

    // The spline keeps the count and the ends.
    const List<Trivex> spline = FrontMerge::SplineResample(bent);
    ASSERT_EQ(spline.Count(), 9);
    EXPECT_NEAR(spline[0].Distance(bent[0]), 0.0, 1e-12);
    EXPECT_NEAR(spline[8].Distance(bent[8]), 0.0, 1e-12);
}

TEST(FrontMerge, TwoCrossingFrontsMergeFromTheLeftmostEnd)
{
    const MergeCase grown({kFrontA, kFrontB}, 0.3);
    const auto fitter = grown.Fitter();
    for (int fit : {3, 4}) {
        SCOPED_TRACE(fit);
        FrontMergeSettings settings;
        settings.fit_type = fit;
        FrontMerge merge;
        ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, true}), settings));
        ASSERT_EQ(merge.intersection_points.Count(), 1);
        EXPECT_NEAR(merge.intersection_points[0].Distance(kCrossing), 0.0, 1e-9);
        // A's first end (0.3, 0) is the leftmost in the fronts' plane; both run forward.
        EXPECT_EQ(Ints(merge.front_merge_index), (std::vector<int>{0, 1}));
        EXPECT_EQ(merge.front_merge_order.Count(), 2);
        EXPECT_TRUE(merge.front_merge_order[0]);
        EXPECT_TRUE(merge.front_merge_order[1]);
        EXPECT_EQ(merge.front_skipped.Count(), 0);
        EXPECT_EQ(merge.not_merged_frt_id.Count(), 0);

        // Walked: A up to the crossing, the crossing, B from three points after it.
        const List<Trivex>& merged = merge.merge_fit_pts;
        ASSERT_EQ(merged.Count(), 4 + 1 + 5 + 2);
        EXPECT_EQ(merge.merge_old_pts.Count(), merged.Count());
        EXPECT_EQ(merge.merge_frt_norm.Count(), merged.Count());
        for (const Trivex& normal : merge.merge_frt_norm)
            EXPECT_EQ(normal, Trivex(0, 0, 1));
        // Both ends are extrapolated outwards, along the ends' lines.
        EXPECT_GT(merged[1].Distance(merged[0]), 0.0);
        EXPECT_LT(merged[0].y, merged[1].y);
        EXPECT_GT(merged[-1].x, merged[-2].x);
        if (fit == 4) {
            // The spline keeps the grown ends, so the new ends lie beyond
            // them, and the points follow the two grown fronts.
            EXPECT_LT(merged[0].y, 0.0);
            EXPECT_GT(merged[-1].x, 0.95);
            for (int k = 1; k + 1 < merged.Count(); ++k) {
                const double near = std::min(ToSegment(merged[k], {0.3, 0, 0}, {0.3, 1, 0}),
                                             ToSegment(merged[k], {0.05, 0.55, 0}, {0.95, 0.55, 0}));
                EXPECT_LT(near, 0.05) << k;
            }
        }
    }
}

TEST(FrontMerge, FrontsGivenRightToLeftAreReversedIntoTheChain)
{
    // B first, then A: the chain still starts at A's lower end; B runs
    // forward (its first point is the nearer to the chain's end).
    const MergeCase grown({kFrontB, kFrontA}, 0.3);
    const auto fitter = grown.Fitter();
    FrontMerge merge;
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, true}), FrontMergeSettings()));
    ASSERT_EQ(merge.intersection_points.Count(), 1);
    EXPECT_NEAR(merge.intersection_points[0].Distance(kCrossing), 0.0, 1e-9);
    ASSERT_EQ(merge.front_merge_index.Count(), 2);
    EXPECT_EQ(merge.front_merge_index[0], 1);
    EXPECT_EQ(merge.front_merge_index[1], 0);
    EXPECT_EQ(merge.merge_fit_pts.Count(), merge.merge_old_pts.Count());
}

TEST(FrontMerge, ParallelFrontsDoNotMerge)
{
    const MergeCase grown({kFrontA, kFrontParallel}, 0.2);
    const auto fitter = grown.Fitter();
    FrontMerge merge;
    EXPECT_FALSE(merge.MergeFronts(*fitter, Grow({true, true}), FrontMergeSettings()));
    EXPECT_EQ(merge.intersection_points.Count(), 0);
    EXPECT_EQ(merge.merge_fit_pts.Count(), 0);
    // No grown front at all is no merge either.
    EXPECT_FALSE(merge.MergeFronts(*fitter, Grow({false, false}), FrontMergeSettings()));
    EXPECT_EQ(Ints(merge.front_skipped), (std::vector<int>{0, 1}));
}

TEST(FrontMerge, ThreeFrontsMergeTwoAndExtendTheThird)
{
    // C sits between A and B in the step but ends the chain A, B, C: the
    // crossing fronts are chain positions 0 and 1, step indices 0 and 2.
    const MergeCase grown({kFrontA, kFrontC, kFrontB}, 0.3);
    const auto fitter = grown.Fitter();
    FrontMerge merge;
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, true, true}), FrontMergeSettings()));
    ASSERT_EQ(merge.intersection_points.Count(), 1);
    EXPECT_NEAR(merge.intersection_points[0].Distance(kCrossing), 0.0, 1e-9);
    EXPECT_EQ(Ints(merge.front_merge_index), (std::vector<int>{0, 2}));
    EXPECT_EQ(Ints(merge.not_merged_frt_id), (std::vector<int>{1}));
    EXPECT_FALSE(merge.second_non_merging);
    EXPECT_EQ(merge.merge_fit_pts.Count(), 10 + 2);
    // C, grown to y = 2.3 from x = 2 to 3, extended at both ends by 4 % of its length.
    const List<Trivex>& c = merge.not_merged_fit_pts;
    ASSERT_EQ(c.Count(), kFrontC.points + 2);
    EXPECT_NEAR(c[0].Distance({2.0 - 0.04, 2.3, 0}), 0.0, 1e-9);
    EXPECT_NEAR(c[-1].Distance({3.0 + 0.04, 2.3, 0}), 0.0, 1e-9);
    EXPECT_EQ(merge.not_merged_old_pts.Count(), kFrontC.points + 2);
    EXPECT_NEAR(merge.not_merged_old_pts[0].Distance({2.0 - 0.04, 2.0, 0}), 0.0, 1e-9);
    EXPECT_EQ(merge.not_merged_norms.Count(), kFrontC.points + 2);

    // Unticked, C is skipped and the other two merge in full.
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, false, true}), FrontMergeSettings()));
    EXPECT_EQ(Ints(merge.front_skipped), (std::vector<int>{1}));
    EXPECT_EQ(Ints(merge.front_merge_index), (std::vector<int>{0, 2}));
    EXPECT_EQ(merge.not_merged_frt_id.Count(), 0);
}

TEST(FrontMerge, OnlyOneNonMergingFrontIsExtended)
{
    merge_testing::FrontLine far = kFrontC;
    far.from = Trivex(2.0, 4.0, 0.0);
    far.to = Trivex(3.0, 4.0, 0.0);
    const MergeCase grown({kFrontA, kFrontB, kFrontC, far}, 0.3);
    const auto fitter = grown.Fitter();
    FrontMerge merge;
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, true, true, true}), FrontMergeSettings()));
    EXPECT_EQ(Ints(merge.front_merge_index), (std::vector<int>{0, 1}));
    EXPECT_EQ(Ints(merge.not_merged_frt_id), (std::vector<int>{2}));
    EXPECT_TRUE(merge.second_non_merging);
}

TEST(FrontMerge, DiscardedEndPointsAndTheirCounts)
{
    merge_testing::FrontLine longC = kFrontC;
    longC.points = 20;
    const MergeCase grown({kFrontA, kFrontB, longC}, 0.3);
    const auto fitter = grown.Fitter();
    FrontMergeSettings settings;
    settings.discard = 2;
    FrontMerge merge;
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, true, true}), settings));
    // 16 kept, two more and the end point at each end.
    EXPECT_EQ(merge.not_merged_fit_pts.Count(), 22);
    EXPECT_EQ(merge.not_merged_norms.Count(), 22);
    EXPECT_EQ(merge.not_merged_old_pts.Count(), 22);
    // The points beyond the kept ones run straight on, evenly.
    const List<Trivex>& c = merge.not_merged_fit_pts;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c[k].y, 2.3, 1e-9) << k;
        EXPECT_LT(c[k].x, c[k + 1].x) << k;
    }
    EXPECT_NEAR(c[1].x - c[0].x, c[2].x - c[1].x, 1e-9);
    // A merged walk of ten points is too short to discard from.
    EXPECT_EQ(merge.merge_fit_pts.Count(), 10 + 2);
}

TEST(FrontMerge, EndOutsideTheModelIsRequired)
{
    // The not-merged front's extended ends lie inside a box round it: the
    // user is told to extrapolate more.
    const MergeCase grown({kFrontA, kFrontB, kFrontC}, 0.3);
    const auto fitter = grown.Fitter();
    auto box = ZTools::FlawFrontFixtures::BoxSurface({-5, -5, -5}, {5, 5, 5});
    fitter->SetModelSurface(box.get());
    ZTools::WarningCapture warnings;
    FrontMerge merge;
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true, true, true}), FrontMergeSettings()));
    EXPECT_TRUE(ZTools::FlawFrontFixtures::WarningLogged(warnings, "Need to extrapolate more"));
    EXPECT_TRUE(FrontMerge::EndsInside(*fitter, merge.merge_fit_pts));
    fitter->SetModelSurface(nullptr);
    EXPECT_FALSE(FrontMerge::EndsInside(*fitter, merge.merge_fit_pts));
}

TEST(FrontMerge, SingleFrontCrossingItselfCloses)
{
    // The nodal cubic x = t² - 1, y = t (t² - 1) crosses itself at the origin.
    List<Trivex> loop;
    const int n = 30;
    for (int k = 0; k < n; ++k) {
        const double t = -1.5 + 3.0 * k / (n - 1);
        loop.Append(Trivex(t * t - 1.0, t * (t * t - 1.0), 0.0));
    }
    MergeCase grown({}, 0.0);
    grown.fronts.AddPolyline(loop, Trivex(0, 0, 1));
    ZTools::FlawFrontFixtures::AddGrowthFront(grown.data, loop, ZTools::FlawFrontFixtures::Same(0.0, n),
                                              ZTools::FlawFrontFixtures::Frame({1, 0, 0}, {0, 0, 1}));
    const auto fitter = grown.Fitter();
    FrontMerge merge;
    ASSERT_TRUE(merge.MergeFronts(*fitter, Grow({true}), FrontMergeSettings()));
    ASSERT_EQ(merge.intersection_points.Count(), 1);
    // The two arms' chords are mirror images in the x axis: they cross on it,
    // near the curve's own crossing.
    EXPECT_NEAR(merge.intersection_points[0].y, 0.0, 1e-12);
    EXPECT_NEAR(merge.intersection_points[0].x, 0.0, 0.01);
    const List<Trivex>& closed = merge.merge_fit_pts;
    ASSERT_GT(closed.Count(), 5);
    EXPECT_EQ(closed[0], closed[-1]);
    EXPECT_EQ(merge.merge_old_pts.Count(), closed.Count());
    EXPECT_EQ(merge.merge_old_pts[0], merge.merge_old_pts[-1]);
    EXPECT_EQ(Ints(merge.front_merge_index), (std::vector<int>{0}));

    // A loop of five points or fewer cannot be closed.
    List<Trivex> small;
    for (int k = 0; k < 10; ++k) {
        const double t = -1.5 + 3.0 * k / 9;
        small.Append(Trivex(t * t - 1.0, t * (t * t - 1.0), 0.0));
    }
    MergeCase tiny({}, 0.0);
    tiny.fronts.AddPolyline(small, Trivex(0, 0, 1));
    ZTools::FlawFrontFixtures::AddGrowthFront(tiny.data, small, ZTools::FlawFrontFixtures::Same(0.0, 10),
                                              ZTools::FlawFrontFixtures::Frame({1, 0, 0}, {0, 0, 1}));
    const auto tinyFitter = tiny.Fitter();
    EXPECT_FALSE(merge.MergeFronts(*tinyFitter, Grow({true}), FrontMergeSettings()));
}
