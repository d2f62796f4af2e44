/*
 * Checks how several crack fronts are joined into one while the crack grows. MergedFrontPoints is
 * tested alone: it picks vertices along a line of points, numbers them from a running counter and
 * records the points at the thirds of each edge. GrowMergeFronts is tested as a whole: it reads
 * the prior flaw and a FrontMergeData, and writes to a copy made beforehand with GrowthCopy. It
 * returns 0 on success; the refused descriptions give 3, one warning and an unchanged patch count.
 */
#include "base/tests/WarningCapture.h"
#include "flaws/EllipseCracks.h"
#include "flaws/FlawGrowth.h"
#include "flaws/FrontMergeData.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "flaws/tests/FlawTestMeasures.h"
#include "flaws/tests/GrowthTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ZTools {
namespace {

using FlawGrowth::FrontPoint;

/// Indices into the points of the new vertices' positions.
std::vector<int> VertexIndices(const List<FrontPoint>& vertices, const List<Trivex>& points)
{
    // Matches by exact equality, which works because vertices are taken from the points unchanged.
    // A vertex that matches no point is left out, so the result comes out too short and the
    // caller's comparison fails.
    std::vector<int> indices;
    for (const FrontPoint& vertex : vertices)
        for (int i = 0; i < points.Count(); ++i)
            if (vertex.position == points[i]) {
                indices.push_back(i);
                break;
            }
    return indices;
}

TEST(GrowMerge, MergedFrontPointsStepOverStraightRunsAndAroundBends)
{
    List<Trivex> line;
    for (int i = 0; i < 10; ++i)
        line.Append(Trivex(i, 0, 0));
    int next = 40;
    List<FrontPoint> vertices;
    FlawGrowth::ThirdsTable thirds;
    FlawGrowth::MergedFrontPoints(line, false, next, vertices, thirds);
    // On a straight run every third point becomes a vertex and the two skipped points become the
    // thirds of the edge. Ids 40 to 43 go to points 0, 3, 6 and 9, so edge 41-42 has points 4 and
    // 5 as its thirds.
    EXPECT_EQ(VertexIndices(vertices, line), (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(next, 44);
    ASSERT_TRUE(thirds.Contains(SortedPair(41, 42)));
    EXPECT_EQ(thirds.Get(SortedPair(41, 42)).first, line[4]);
    EXPECT_EQ(thirds.Get(SortedPair(41, 42)).second, line[5]);
    EXPECT_EQ(thirds.Count(), 3);

    List<Trivex> corner = line;
    for (int i = 5; i < 10; ++i)
        corner[i] = Trivex(4, i - 4, 0);
    FlawGrowth::MergedFrontPoints(corner, false, next, vertices, thirds);
    // The line turns at point 4, so a full step from 3 to 6 would cut the corner. The walk stops
    // at 4, steps on to 7 and ends with the two intervals left. The list still held the previous
    // vertices, so this also shows that the call replaces them.
    EXPECT_EQ(VertexIndices(vertices, corner), (std::vector<int>{0, 3, 4, 7, 9}));

    List<Trivex> loop;
    for (int i = 0; i < 8; ++i)
        loop.Append(Trivex(std::cos(2 * M_PI * i / 8), std::sin(2 * M_PI * i / 8), 0));
    loop.Append(loop[0]);
    next = 10;
    FlawGrowth::MergedFrontPoints(loop, true, next, vertices, thirds);
    ASSERT_EQ(vertices.Count(), 9); // every 45 degree bend is followed point by point
    EXPECT_EQ(vertices[0].id, vertices[-1].id);
    EXPECT_EQ(vertices[-2].id, 17);
    EXPECT_EQ(next, 18);
    // The closing edge is keyed by the reused id 10, and no id 18 is spent on the repeated point.
    EXPECT_TRUE(thirds.Contains(SortedPair(17, 10)));
    EXPECT_FALSE(thirds.Contains(SortedPair(17, 18)));
}

/// A 6 x 2 grid crack whose top row carries two fronts, x from 2 to 0 and
/// from 6 to 4 (the way the patches run them), with the gap between them.
FlawGeometry TwoFrontsInARow()
{
    FlawGeometry flaw = GridCrack(6, 2);
    flaw.fronts.Append({GridVertexId(2, 2, 6), GridVertexId(1, 2, 6), GridVertexId(0, 2, 6)});
    flaw.fronts.Append({GridVertexId(6, 2, 6), GridVertexId(5, 2, 6), GridVertexId(4, 2, 6)});
    flaw.CollectFrontEdges();
    return flaw;
}

FrontMergeData RowMerge()
{
    FrontMergeData merge;
    for (int i = 0; i <= 12; ++i)
        merge.merge_fit_points.Append(Trivex(6.0 - 0.5 * i, 3.0, 0.0));
    // The fronts are listed in the order in which they join: front 1 runs from x = 6 to 4, then
    // front 0 from 2 to 0, the same way as the fit points. A true flag keeps a front's stored
    // direction, and both fronts map to new front 0.
    merge.front_merge_index = {1, 0};
    merge.front_merge_order = {true, true};
    merge.frontIndexMap.Set(0, 0);
    merge.frontIndexMap.Set(1, 0);
    return merge;
}

TEST(GrowMerge, TwoCollinearFrontsBecomeOne)
{
    const auto body = EditCrackBoxBody(Trivex(0, -1, -5), Trivex(6, 10, 5));
    const FlawGeometry flaw = TwoFrontsInARow();
    auto grown = GrowthCopy(flaw);
    ASSERT_EQ(FlawGrowth::GrowMergeFronts(flaw, RowMerge(), *body, grown), 0);
    // The grid covers 12 and the new strip from y = 2 to 3 covers 6, the part above the gap
    // included. Leaving out that part would miss the tolerance of 0.18.
    EXPECT_NEAR(FlawArea(*grown), 12.0 + 6.0, 0.01 * 18.0);
    ASSERT_EQ(grown->fronts.Count(), 1);
    double lowest = 10.0, highest = -10.0;
    for (int id : grown->fronts[0]) {
        const Trivex p = grown->vertices.Get(id);
        EXPECT_NEAR(p.y, 3.0, 1e-9);
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    EXPECT_NEAR(lowest, 0.0, 1e-9);
    EXPECT_NEAR(highest, 6.0, 1e-9);
    EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);
}

TEST(GrowMerge, TwoHalvesOfALoopBecomeOneClosedFront)
{
    const auto body = EditCrackBoxBody(Trivex(-5, -5, -5), Trivex(5, 5, 5));
    EllipseCrack penny({1.0, 1.0}, TemplateParams());
    penny.Build();
    ASSERT_EQ(penny.fronts.Count(), 1);
    const List<int> loop = penny.fronts[0];
    const int half = loop.Count() / 2;
    FlawGeometry halves = penny;
    halves.fronts.Clear();
    halves.frontGeometry.Clear();
    halves.fronts.AppendDefault();
    halves.fronts.AppendDefault();
    // The loop repeats its first id at the end, and the bound skips that repeat. The halves share
    // no vertex, so there is a gap of one edge at both places where they meet.
    for (int i = 0; i + 1 < loop.Count(); ++i)
        halves.fronts[i < half ? 0 : 1].Append(loop[i]);
    FrontMergeData merge;
    for (int i = 0; i <= 60; ++i)
        merge.merge_fit_points.Append(Trivex(1.2 * std::cos(2 * M_PI * i / 60), 1.2 * std::sin(2 * M_PI * i / 60), 0));
    // The computed sine of a full turn is not exactly zero, so the last point is copied to close
    // the line exactly.
    merge.merge_fit_points[-1] = merge.merge_fit_points[0];
    merge.front_merge_index = {0, 1};
    merge.front_merge_order = {true, true};
    merge.frontIndexMap.Set(0, 0);
    merge.frontIndexMap.Set(1, 0);
    auto grown = GrowthCopy(halves);
    ASSERT_EQ(FlawGrowth::GrowMergeFronts(halves, merge, *body, grown), 0);
    EXPECT_NEAR(FlawArea(*grown), 1.44 * M_PI, 0.01 * 1.44 * M_PI);
    EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);
    ASSERT_EQ(grown->fronts.Count(), 1);
    EXPECT_EQ(grown->fronts[0][0], grown->fronts[0][-1]);
    for (int id : grown->fronts[0])
        EXPECT_NEAR(grown->vertices.Get(id).Length(), 1.2, 1e-6);
}

TEST(GrowMerge, InconsistentDescriptionsAreRefused)
{
    const auto body = EditCrackBoxBody(Trivex(0, -1, -5), Trivex(6, 10, 5));
    FlawGeometry closedFront = TwoFrontsInARow();
    closedFront.fronts[1].Append(closedFront.fronts[1][0]);
    struct Case {
        const char* name;
        FrontMergeData merge;
        const FlawGeometry* flaw;
        const char* warning;
    };
    const FlawGeometry flaw = TwoFrontsInARow();
    FrontMergeData extra = RowMerge();
    extra.front_skipped = {2};
    FrontMergeData badIndex = RowMerge();
    badIndex.front_merge_index = {1, 5};
    FrontMergeData unmapped = RowMerge();
    unmapped.frontIndexMap.Clear();
    // Joined as given, these fronts leave a fold: one of them reversed, the
    // two in the other order, or the new front run back along them.
    FrontMergeData reversedFront = RowMerge();
    // The flags go by position in front_merge_index, so this one reverses front 0. It then starts
    // at x = 0, which is the distance of 4 from the end of front 1 quoted in the warning. With the
    // order swapped, front 0 ends at 0 and front 1 starts at 6.
    reversedFront.front_merge_order = {true, false};
    FrontMergeData swapped = RowMerge();
    swapped.front_merge_index = {0, 1};
    FrontMergeData backwards = RowMerge();
    backwards.merge_fit_points.Reverse();
    const Case cases[] = {
        {"counts", extra, &flaw, "WARNING Inconsistent number of fronts"},
        {"index", badIndex, &flaw, "WARNING Invalid front index in the merge description"},
        {"map", unmapped, &flaw, "WARNING Invalid front index in the merge description"},
        {"closed", RowMerge(), &closedFront, "WARNING Cannot grow and merge when prior front is closed"},
        {"front reversed", reversedFront, &flaw,
         "WARNING Fronts 1 and 0 do not join end to end: front 1 ends 4 from where front 0 starts; front_merge_index "
         "gives the order in which the fronts join, front_merge_order which of them run reversed"},
        {"order swapped", swapped, &flaw,
         "WARNING Fronts 0 and 1 do not join end to end: front 0 ends 6 from where front 1 starts; front_merge_index "
         "gives the order in which the fronts join, front_merge_order which of them run reversed"},
        {"new front backwards", backwards, &flaw,
         "WARNING merge_fit_points run against the joined fronts: they start near (0, 2, 0), where the joined fronts "
         "end; list them from near (6, 2, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grown = GrowthCopy(*c.flaw);
        const int patches = grown->patches.Count();
        WarningCapture warnings;
        EXPECT_EQ(FlawGrowth::GrowMergeFronts(*c.flaw, c.merge, *body, grown), 3);
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{c.warning});
        EXPECT_EQ(grown->patches.Count(), patches);
    }
}

} // namespace
} // namespace ZTools
