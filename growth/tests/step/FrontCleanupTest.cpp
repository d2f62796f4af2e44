/*
 * Checks the steps that tidy a grown front and choose how it is fitted, on small hand-made lists
 * in the plane z = 0. The point operations are static functions of FlawFront that edit the
 * caller's list in place and, where a value list goes with the points, keep both in step. The
 * partial-fit tests need an object, because AdjustPartialFit and SetPartialFit read the extensions
 * stored in fitExtensions; the tests fill that member directly and build the flaw from empty
 * fronts. The fit settings travel in a FitParamList whose record is changed in place.
 */
#include "growth/step/FlawFront.h"
#include "growth/tests/step/FlawFrontFixtures.h"

#include <gtest/gtest.h>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;

TEST(FrontCleanup, StatisticsAndEndDiscards)
{
    // The input is unsorted on purpose: in order it reads 1, 2, 3, 4, 5, so the second values from
    // either end are 2 and 4 and the median is 3.
    const FlawFront::ExtensionStatistics stats = FlawFront::ExtensionStats({5, 1, 4, 2, 3});
    EXPECT_EQ(stats.secondSmallest, 2.0);
    EXPECT_EQ(stats.median, 3.0);
    EXPECT_EQ(stats.secondLargest, 4.0);

    List<Trivex> points = Row({0, 0, 0}, {9, 0, 0}, 10);
    EXPECT_FALSE(FlawFront::DiscardEnds(points, 0, 0));
    EXPECT_EQ(points.Count(), 10);
    // Two points go from the start and one from the end, so x = 2 to 8 remain, seven points. The
    // result tells whether anything was dropped.
    EXPECT_TRUE(FlawFront::DiscardEnds(points, 2, 1));
    ASSERT_EQ(points.Count(), 7);
    EXPECT_EQ(points[0].x, 2.0);
    EXPECT_EQ(points[-1].x, 8.0);
    // Asking for ten points when seven are left empties the list instead of running past its ends,
    // and still counts as a change.
    EXPECT_TRUE(FlawFront::DiscardEnds(points, 5, 5));
    EXPECT_EQ(points.Count(), 0);
}

TEST(FrontCleanup, ReversalsRemoveTheBackwardPoints)
{
    // Forward, one step back, forward again: the backward point goes, with its value.
    List<Trivex> points = {{0, 0, 0}, {1, 0.1, 0}, {2, 0, 0}, {1.5, 0.1, 0}, {3, 0, 0}, {4, 0.1, 0}};
    List<double> values = {10, 11, 12, 13, 14, 15};
    EXPECT_EQ(FlawFront::RemoveReversals(points, values, false), 1);
    ASSERT_EQ(points.Count(), 5);
    EXPECT_EQ(points[3], Trivex(3, 0, 0));
    EXPECT_EQ(AsVector(values), (std::vector<double> {10, 11, 12, 14, 15}));

    // A reversal at the third point removes the second point, not the third.
    List<Trivex> early = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.05, 0}, {2, 0, 0}, {3, 0, 0}};
    // An empty value list is accepted beside a filled point list, for callers that have only
    // points.
    List<double> none;
    EXPECT_EQ(FlawFront::RemoveReversals(early, none, true), 1);
    ASSERT_EQ(early.Count(), 4);
    EXPECT_EQ(early[1], Trivex(0.5, 0.05, 0));

    List<Trivex> empty;
    EXPECT_EQ(FlawFront::RemoveReversals(empty, none, false), 0);
}

TEST(FrontCleanup, FlatSelfCrossingLoopIsRemoved)
{
    // Along x, up, back over the line and down across it: segment 2 crosses segment 5.
    List<Trivex> points = {{0, 0, 0},   {1, 0, 0},    {2, 0, 0},  {3, 0, 0}, {3, 1, 0},
                           {2.5, 1, 0}, {2.5, -1, 0}, {4, -1, 0}, {5, -1, 0}};
    List<double> values = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Segment 2 runs from x = 2 to 3 on y = 0 and segment 5 runs down x = 2.5, so they meet at
    // (2.5, 0). Points 2, 3 and 4 go; point 5, the start of the crossing segment, stays and
    // follows point 1 directly.
    EXPECT_EQ(FlawFront::RemoveReversals(points, values, false), 3);
    EXPECT_EQ(points.Count(), 6);
    EXPECT_EQ(AsVector(values), (std::vector<double> {0, 1, 5, 6, 7, 8}));   // the values follow their points
    EXPECT_EQ(points[2], Trivex(2.5, 1, 0));
    EXPECT_EQ(FlawFront::RemoveSelfCrossings(points), 0);
}

TEST(FrontCleanup, SegmentCrossings)
{
    struct Case {
        const char* name;
        Trivex a, b, c, d;
        bool crossing;
    };
    // The last two cases have lines that do meet, but outside one of the segments: "apart" meets
    // at (2, 0), past the end of the first, and the last case misses only the second. Both
    // segments' ranges therefore have to be checked.
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true},
        {"touching at the first start", {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, false},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 0.5, 0}, {1, 0.5, 0}, false},
        {"apart", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, false},
        // The lines cross at (5, 5), beyond the second segment.
        {"lines cross beyond the second segment", {0, 0, 0}, {10, 10, 0}, {6, 4, 0}, {9, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlawFront::SegmentsIntersect(c.a, c.b, c.c, c.d), c.crossing);
    }
}

TEST(FrontCleanup, EndSmoothingAndLongSegments)
{
    List<Trivex> five = {{0, 0, 0}, {1, 0.3, 0}, {2, 0, 0}, {3, 0.2, 0}, {4, 0, 0}};
    const List<Trivex> original = five;
    FlawFront::SmoothEnd(five, 0);
    EXPECT_EQ(AsVector(five), AsVector(original));

    // Evenly spaced points on a line stay on it, the end points where they were.
    List<Trivex> line = Row({0, 0, 0}, {7, 0, 0}, 8);
    FlawFront::SmoothEnd(line, 1);
    for (int k = 3; k < 8; ++k) {
        // Smoothing may shift points slightly along the line, hence the loose bound on x, while y
        // has to stay exactly 0.
        EXPECT_NEAR(line[k].x, k, 0.01);
        EXPECT_EQ(line[k].y, 0.0);
    }
    EXPECT_NEAR(line[-1].x, 7.0, 1e-9);

    List<Trivex> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4.5, 0, 0}};
    List<double> values = {0, 1, 2, 4};
    // The last segment is 2.5 long against 1 for the others, so it gets a midpoint at x = 3.25
    // with the mean of its end values, (2 + 4) / 2 = 3.
    FlawFront::RefineLongSegments(points, values);
    ASSERT_EQ(points.Count(), 5);
    EXPECT_EQ(points[3], Trivex(3.25, 0, 0));
    EXPECT_EQ(AsVector(values), (std::vector<double> {0, 1, 2, 3, 4}));
}

TEST(FrontCleanup, ExtensionRuns)
{
    List<FlawFront::Run> runs;
    // The single stalled point at the end yields no run of its own, whereas a run that reaches the
    // end of the list, as in the second call, is reported with its full length.
    FlawFront::SplitExtensionRuns({0, 0, 1, 1, 1, 0}, 0.5, runs);
    EXPECT_TRUE(AsVector(runs) == (std::vector<FlawFront::Run> {{FlawFront::STALLED, 2}, {FlawFront::EXTENDING, 3}}));
    runs.Clear();
    FlawFront::SplitExtensionRuns({1, 1, 1}, 0.5, runs);
    EXPECT_TRUE(AsVector(runs) == (std::vector<FlawFront::Run> {{FlawFront::EXTENDING, 3}}));
}

// Expands pairs of value and count into a flat extension list: {0.0, 3}, {1.0, 20} gives three
// zeros followed by twenty ones.
List<double> Runs(std::initializer_list<std::pair<double, int>> parts)
{
    List<double> values;
    for (const auto& [value, count] : parts)
        for (int k = 0; k < count; ++k)
            values.Append(value);
    return values;
}

TEST(FrontCleanup, PartialFitWindowsFollowTheRuns)
{
    const CrackGrowthData noSteps;
    const CurrentFronts none;
    FlawFront flaw(none.points, none.normals, none.segments, noSteps);

    struct Case {
        const char* name;
        List<double> extensions;
        bool moving;
        int window;
        int expected;
    };
    // The window is cut to the extending run after a stalled start, 25 to 20, but a run of 3 gives
    // 5, not 3. With one run the requested 12 stays. Two long runs raise a window of 5 to 15.
    const Case cases[] = {
        {"two long runs", Runs({{0.0, 50}, {1.0, 60}}), false, 5, 15},
        {"extending run after a stalled start", Runs({{0.0, 3}, {1.0, 20}, {0.0, 2}, {1.0, 30}}), true, 25, 20},
        {"short run after a stalled start", Runs({{0.0, 3}, {1.0, 3}, {0.0, 2}, {1.0, 30}}), true, 12, 5},
        {"one run", Runs({{1.0, 30}}), true, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FitFrontParams::FitData record;
        record.smoothingType = c.moving ? FitFrontParams::MOVING_POLY : FitFrontParams::FIXED_ORDER_POLY;
        record.movingPolyRange = c.window;
        FitParamList list = {record};
        // Replaces the whole list, so no extensions carry over from the previous case.
        flaw.fitExtensions = {c.extensions};
        flaw.AdjustPartialFit(list, 0, 0.5);
        EXPECT_EQ(list[0].movingPolyRange, c.expected);
        EXPECT_EQ(list[0].smoothingType, FitFrontParams::MOVING_POLY);
        EXPECT_TRUE(list[0].partialFit);
        EXPECT_EQ(list[0].partialExtTolerance, 0.5);
        // A record switched over from a fixed-order fit gets order 2, while one that was already a
        // moving fit ends with order 3.
        EXPECT_EQ(list[0].polyOrder, c.moving ? 3 : 2);
    }

    // The same long runs set the window when a record becomes a partial fit.
    flaw.fitExtensions = {Runs({{0.0, 50}, {1.0, 60}})};
    FitParamList list = {FitFrontParams::FitData()};
    flaw.SetPartialFit(list, 0, 0.5);
    EXPECT_EQ(list[0].movingPolyRange, 15);
    EXPECT_EQ(list[0].polyOrder, 2);

    // Only the end point and its neighbour stalled: the end point stays in the fit.
    flaw.fitExtensions = {Runs({{0.0, 2}, {1.0, 10}, {0.0, 3}})};
    FitFrontParams::FitData trimmed;
    trimmed.discardFirst = 1;
    trimmed.discardLast = 1;
    list = {trimmed};
    flaw.AdjustPartialFit(list, 0, 0.5);
    // Two stalled points at the start cancel the discard there; the three at the other end leave
    // discardLast at 1.
    EXPECT_EQ(list[0].discardFirst, 0);
    EXPECT_EQ(list[0].discardLast, 1);

    FitParamList plain = {FitFrontParams::FitData()};
    FlawFront::ClearPartialFit(plain, 0);
    EXPECT_EQ(plain[0], FitFrontParams::FitData());
    FlawFront::ClearPartialFit(list, 0);
    EXPECT_FALSE(list[0].partialFit);
    // Clearing resets the flag but keeps the tolerance, so a cleared record is not the same as a
    // default one.
    EXPECT_EQ(list[0].partialExtTolerance, 0.5);
}

} // namespace
} // namespace ZTools
