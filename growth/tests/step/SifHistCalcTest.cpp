/*
 * Checks how SIF paths are traced through a crack growth history and how preview points are
 * located on its fronts. The tests build small histories from the fixtures, list the fronts as
 * path nodes, and run the calculator's path methods on them directly or through ComputeHistory and
 * ComputeSifPath. Path entries are then compared with positions and K values worked out by hand.
 * Several tests first widen the calculator's public coordinate ranges, because its defaults would
 * move or drop the points under test.
 */
#include "growth/step/SifHistCalc.h"
#include "growth/step/SifPathPointCalc.h"
#include "growth/tests/step/SifHistoryFixtures.h"

#include "base/Logger.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZTools {
namespace {

using namespace SifHistoryFixtures;

/// Three steps of one straight two-point front each, moving up in y.
CrackGrowthData ThreeStraightSteps()
{
    CrackGrowthData data;
    // The height y equals the step index and K_I is scaled by 1 + s, so a point's y or its K value
    // tells which step it was taken from.
    for (int s = 0; s < 3; ++s) AddStep(data, {LineFront(0, 10, s, 2, 1.0 + s)});
    return data;
}

// Turns {step, front} pairs into path nodes; the third member of each node stays 0.
List<FrontGraph::PathNode> Nodes(std::initializer_list<std::pair<int, int>> pairs)
{
    List<FrontGraph::PathNode> nodes;
    for (const auto& [step, front] : pairs) nodes.Append(FrontGraph::PathNode {step, front, 0});
    return nodes;
}

// A single crack step yields a null pointer, not an empty path, so callers have to test the result
// before using it.
TEST(SifHistCalc, OneCrackStepGivesNoHistory)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 1, 0, 3)});
    SifHistCalc calc(&data);
    EXPECT_EQ(calc.ComputeHistory(SifHistParams()), nullptr);
}

TEST(SifHistCalc, ConstNInterpolatesAndExtrapolatesAlongTheEndSegment)
{
    CrackGrowthData data = ThreeStraightSteps();
    SifHistCalc calc(&data);
    const auto mid = calc.ConstNPath(0.5, Nodes({{0, 0}, {1, 0}, {2, 0}}));
    ASSERT_EQ(mid->entries.Count(), 3);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const SifPath::SifEntry& entry = mid->entries[s];
        EXPECT_DOUBLE_EQ(entry.coord, 0.5);
        EXPECT_EQ(entry.point, (Trivex {5, static_cast<double>(s), 0}));
        // K_I runs from k to 2k along front s, k = 1 + s.
        EXPECT_DOUBLE_EQ(entry.k_values[0].x, 1.5 * (1.0 + s));
    }
    EXPECT_EQ(mid->flags, SifPath::NORMALIZED_COORD | SifPath::CARTESIAN_COORD | SifPath::K_I | SifPath::K_II
                              | SifPath::K_III);

    // Position 1.2 lies past the front's end, so the only segment is prolonged: x = 1.2 · 10 = 12,
    // and K_I = 1 + 1.2 · (2 - 1) = 2.2.
    const auto beyond = calc.ConstNPath(1.2, Nodes({{0, 0}}));
    ASSERT_EQ(beyond->entries.Count(), 1);
    EXPECT_DOUBLE_EQ(beyond->entries[0].point.x, 12.0);
    EXPECT_DOUBLE_EQ(beyond->entries[0].k_values[0].x, 2.2);
}

TEST(SifHistCalc, FrontsWithoutKValuesOrPointsAddNoEntry)
{
    CrackGrowthData data = ThreeStraightSteps();
    // One end point without K values is enough to lose the entry of the whole segment.
    data.steps[1].fronts[0].points[0].presence &= ~FrontPoint::HAS_KS;
    SifHistCalc calc(&data);
    // Of the five nodes, {1, 0} lacks K values, {7, 0} names a missing step and {0, 4} a missing
    // front. They are skipped without an error, which leaves steps 0 and 2.
    EXPECT_EQ(calc.ConstNPath(0.5, Nodes({{0, 0}, {1, 0}, {2, 0}, {7, 0}, {0, 4}}))->entries.Count(), 2);
}

TEST(SifHistCalc, ClosestTakesTheEarlierOfTwoEqualSegmentsAndClamps)
{
    CrackGrowthData data;
    // Position 0.5 on this front is its middle point (5, 0, 0), from which the search on the next
    // front starts.
    AddStep(data, {LineFront(0, 10, 0, 3)});
    // A roof over (5, 0, 0): both slopes lie at the same distance.
    AddStep(data, {StraightFront({{4, 1, 0}, {5, 2, 0}, {6, 1, 0}})});
    SifHistCalc calc(&data);
    // The range is opened to the full front because the expected entry sits at coordinate 0, which
    // the default lower bound of 0.1 would move.
    calc.min_n_dist = 0.0;
    calc.max_n_dist = 1.0;
    const auto path = calc.ClosestPath(0.5, Nodes({{0, 0}, {1, 0}}));
    ASSERT_EQ(path->entries.Count(), 2);
    // The perpendicular from (5, 0, 0) meets the left slope exactly at its end (4, 1, 0) and the
    // right slope at (6, 1, 0), both at distance √2. The tie goes to the segment that comes first
    // along the front.
    EXPECT_EQ(path->entries[1].point, (Trivex {4, 1, 0}));
    EXPECT_EQ(path->entries[1].coord, 0.0);

    // Bounds of the calculator over data (0.1, 0.9): the entry moves to 0.1.
    SifHistCalc bounded(&data);
    const auto clamped = bounded.ClosestPath(0.5, Nodes({{0, 0}, {1, 0}}));
    EXPECT_DOUBLE_EQ(clamped->entries[1].coord, 0.1);
}

// The first front has no previous path point, so the given plane point takes that role.
TEST(SifHistCalc, PlaneTakesTheCrossingNearestThePreviousPoint)
{
    CrackGrowthData data;
    // Crossed by x = 5 twice; the plane point lies near the second crossing.
    AddStep(data, {StraightFront({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}})});
    AddStep(data, {StraightFront({{0, 9, 0}, {1, 9, 0}})});   // not crossed
    SifHistCalc calc(&data);
    // The plane x = 5 cuts the first front at (5, 0, 0) and (5, 5, 0), at distances 4 and 1 from
    // the plane point (5, 4, 0), so the second cut is taken. The front between x = 0 and x = 1
    // adds no entry.
    const auto path = calc.PlanePath(Trivex {1, 0, 0}, Trivex {5, 4, 0}, Nodes({{0, 0}, {1, 0}}));
    ASSERT_EQ(path->entries.Count(), 1);
    EXPECT_EQ(path->entries[0].point, (Trivex {5, 5, 0}));
}

TEST(SifHistCalc, EntryBetweenPointsWithAndWithoutAxesKeepsTheIdentityFrame)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 10, 0, 2)});
    FrontPoint& first = data.steps[0].fronts[0].points[0];
    // Only the first point gets axes, and they differ from the identity, so a frame taken from
    // this point alone would show up in the comparison.
    first.presence |= FrontPoint::HAS_AXES;
    first.Axes[0] = Trivex {0, 1, 0};
    first.Axes[1] = Trivex {0, 0, 1};
    SifHistCalc calc(&data);
    SifPath path;
    calc.AppendEntry(0.5, 0, 0, 0, 1, path);
    EXPECT_EQ(path.entries[0].frame[0], (Trivex {1, 0, 0}));
    EXPECT_EQ(path.entries[0].frame[2], (Trivex {0, 0, 1}));

    // With axes on both ends the frame is interpolated. The second call appends to the same path,
    // so its result is entry 1, and the third axis is y × z = x.
    data.steps[0].fronts[0].points[1].presence |= FrontPoint::HAS_AXES;
    data.steps[0].fronts[0].points[1].Axes[0] = Trivex {0, 1, 0};
    data.steps[0].fronts[0].points[1].Axes[1] = Trivex {0, 0, 1};
    calc.AppendEntry(0.5, 0, 0, 0, 1, path);
    EXPECT_EQ(path.entries[1].frame[2], (Trivex {1, 0, 0}));   // e1 × e2
}

// The same flag acts differently in the two entry points: ComputeHistory still lists its entries
// in growth order, while ComputeSifPath starts at the final front.
TEST(SifHistCalc, ReverseDirectionOrdersOfHistoryAndPath)
{
    CrackGrowthData data = ThreeStraightSteps();
    SifHistCalc calc(&data);
    SifHistParams hist;
    hist.reverse_dir = true;
    const auto history = calc.ComputeHistory(hist);
    ASSERT_EQ(history->entries.Count(), 3);
    EXPECT_EQ(history->entries[0].point.y, 0.0);   // growth order
    EXPECT_TRUE(history->has_start_length);

    SifPathParams pathParams;
    pathParams.reverse_dir = true;
    pathParams.final_step = 2;
    const auto path = ComputeSifPath(data, pathParams);
    ASSERT_EQ(path->entries.Count(), 3);
    EXPECT_EQ(path->entries[0].point.y, 2.0);   // from the final front back
}

// A start length of 3.5 belongs to the beginning of the history, so a path that starts at step 2
// reports 0 instead.
TEST(SifHistCalc, PathStartLengthOnlyFromTheFirstStep)
{
    CrackGrowthData data = ThreeStraightSteps();
    SifPathParams p;
    p.start_length = 3.5;
    p.start_step = 2;
    EXPECT_EQ(ComputeSifPath(data, p)->start_length, 0.0);
    p.start_step = 0;
    EXPECT_EQ(ComputeSifPath(data, p)->start_length, 3.5);
}

TEST(SifHistCalc, LeastSquaresKeepsCollinearPointsAndWarnsOnEmptyPaths)
{
    CrackGrowthData data = ThreeStraightSteps();
    SifHistCalc calc(&data);
    // The smoothing range is opened to the full front so that the entries at 0.3 are not moved by
    // its bounds.
    calc.min_smooth_n_dist = 0.0;
    calc.max_smooth_n_dist = 1.0;
    const List<FrontGraph::PathNode> nodes = Nodes({{0, 0}, {1, 0}, {2, 0}});
    const auto path = calc.ConstNPath(0.3, nodes);
    // The three path points are (3, 0), (3, 1) and (3, 2). A polynomial of order 1 passes through
    // them exactly, so smoothing must leave them in place.
    const auto smooth = calc.LeastSquaresPath(1, nodes, *path);
    ASSERT_EQ(smooth->entries.Count(), 3);
    for (int e = 0; e < 3; ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(smooth->entries[e].point.x, 3.0, 1e-6);
        EXPECT_NEAR(smooth->entries[e].point.y, e, 1e-9);
    }

    // Below the smoothing range the point moves to its lower end.
    calc.min_smooth_n_dist = 0.4;
    const auto raised = calc.LeastSquaresPath(1, nodes, *path);
    EXPECT_NEAR(raised->entries[1].coord, 0.4, 1e-12);

    // An empty path still gives a valid object, with no entries and no flags set.
    const auto empty = calc.LeastSquaresPath(1, nodes, SifPath());
    EXPECT_EQ(empty->entries.Count(), 0);
    EXPECT_EQ(empty->flags, 0);
}

TEST(SifHistCalc, KSmoothingOfOrderZeroGivesTheMeanInsideTheRange)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 10, 0, 11)});   // K_I = 1 … 11 at n = 0, 0.1 … 1
    AddStep(data, {LineFront(0, 10, 1, 11)});
    LoadStepMap map;
    map.EnsureSteps(1);
    // The map has one load step, matching the single K set that LineFront gives each point.
    data.SetLoadStepMap(0, map);
    SifHistCalc calc(&data);   // smoothing range 0.15 … 0.85: points 2 … 8 (K 3 … 9)
    const std::unique_ptr<CrackGrowthData> smooth = calc.SmoothKs(0);
    // The mean of K 3 … 9 is 42 / 7 = 6. The fit uses only points inside the range, but its value
    // is written to all 11 points, including those outside.
    for (const FrontPoint& point : smooth->steps[0].fronts[0].points) EXPECT_NEAR(point.Ks[0].x, 6.0, 1e-9);
    EXPECT_EQ(data.steps[0].fronts[0].points[0].Ks[0].x, 1.0);   // the history itself is untouched

    // A range holding one point gives no polynomial: the values stay instead of becoming zero.
    calc.min_smooth_n_dist = 0.45;
    // Only the point at n = 0.5 lies between 0.45 and 0.55, too few for a fit.
    calc.max_smooth_n_dist = 0.55;
    const std::unique_ptr<CrackGrowthData> narrow = calc.SmoothKs(0);
    EXPECT_EQ(narrow->steps[0].fronts[0].points[2].Ks[0].x, 3.0);
}

TEST(SifPathPointCalc, PreviewUsesThePlaneOffsetAndPointsAtDistances)
{
    CrackGrowthData data = ThreeStraightSteps();
    SifPathParams p;
    p.path_type = SifPathType::PLANE;
    p.plane_normal = Trivex {1, 0, 0};
    p.plane_D = -2.0;                     // x = 2
    p.plane_point = Trivex {7, 0, 0};     // x = 7 for the full path
    SifPathPointCalc calc;
    // The preview places the plane by its offset: 1 · x - 2 = 0 gives x = 2. ComputeSifPath
    // ignores that offset here and puts the plane through plane_point, hence x = 7 below.
    const List<Trivex> preview = ComputeSifPathPoints(calc, p, data);
    ASSERT_EQ(preview.Count(), 3);
    EXPECT_DOUBLE_EQ(preview[0].x, 2.0);
    const auto full = ComputeSifPath(data, p);
    EXPECT_DOUBLE_EQ(full->entries[0].point.x, 7.0);

    EXPECT_EQ(PointAtNormDist(calc, 0.5, 0, 0, data), (Trivex {5, 0, 0}));
    // Step -1 selects the last step, whose front lies at y = 2, while a step past the end gives
    // the zero vector.
    EXPECT_EQ(PointAtNormDist(calc, 0.5, -1, 0, data), (Trivex {5, 2, 0}));
    EXPECT_EQ(PointAtNormDist(calc, 0.5, 9, 0, data), Trivex {});

    p.path_type = SifPathType::CONST_N;
    p.reverse_dir = true;
    // Unlike ComputeSifPath, the preview keeps growth order when reverse_dir is set.
    const List<Trivex> reversed = ComputeSifPathPoints(calc, p, data);
    ASSERT_EQ(reversed.Count(), 3);
    EXPECT_EQ(reversed[0].y, 0.0);   // runs from the start front again
}

// Positions that cannot be evaluated are expected as the zero vector, the same value as a real
// point at the origin, so callers cannot tell the two apart from the result alone.
TEST(SifPathPointCalc, FrontPointAtPositionExtrapolatesAlongTheEndSegments)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 10, 0, 3)});                    // x = 0, 5, 10 at 0, 0.5, 1
    AddStep(data, {LineFront(0, 10, 4, 3), LineFront(0, 1, 9, 1)});
    const struct {
        double s;
        int step, front;
        Trivex expected;
    } cases[] = {
        {0.25, 0, 0, {2.5, 0, 0}},   // inside the first segment
        {0.75, 0, 0, {7.5, 0, 0}},   // inside the second
        {-0.1, 0, 0, {-1, 0, 0}},    // before the front: along the first segment
        {1.2, 0, 0, {12, 0, 0}},     // after it: along the last
        {0.5, -1, 0, {5, 4, 0}},     // a negative step is the last
        {0.5, 1, 1, {}},             // one point: no segment
        {0.5, 2, 0, {}},             // no such step
        {0.5, 0, 3, {}},             // no such front
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        const Trivex at = FrontPointAtPosition(c.s, c.step, c.front, data);
        EXPECT_NEAR(at.x, c.expected.x, 1e-12);
        EXPECT_NEAR(at.y, c.expected.y, 1e-12);
        EXPECT_NEAR(at.z, c.expected.z, 1e-12);
    }
}

} // namespace
} // namespace ZTools
