/*
 * Checks the single steps that lead from an old crack front and a line of fitted points to a new
 * front. They find the front a reference line belongs to, list the patch edges on the boundary,
 * order and trim the old front, choose a point step, fit the thirds of the edges, resample a line
 * and number the new points. Each test calls its function directly on small rows, rings or grids
 * whose results can be worked out by hand. Vertex ids come from a counter that the caller passes
 * in, and tables of edges are keyed by sorted id pairs.
 */
#include "flaws/FlawGrowth.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZTools {
namespace {

using FlawGrowth::FrontPoint;

List<FrontPoint> FrontAlongX(double x0, double x1, int count, int firstId = 1)
{
    // Spreads the points evenly with both ends included and numbers them consecutively. The count
    // must be at least 2, because the spacing divides by count - 1.
    List<FrontPoint> points;
    for (int i = 0; i < count; ++i)
        points.Append(FrontPoint{firstId + i, Trivex(x0 + (x1 - x0) * i / (count - 1), 0.0, 0.0)});
    return points;
}

std::vector<int> FrontIds(const List<FrontPoint>& points)
{
    std::vector<int> ids;
    for (const FrontPoint& point : points)
        ids.push_back(point.id);
    return ids;
}

/// A 4 x 2 grid crack whose fronts are the bottom row (front 0) and the top row (front 1).
FlawGeometry TwoFrontGrid()
{
    FlawGeometry flaw = GridCrack(4, 2);
    flaw.fronts.Append(BottomRowFront(4));
    List<int> top;
    for (int i = 0; i <= 4; ++i)
        top.Append(GridVertexId(i, 2, 4));
    flaw.fronts.Append(top);
    return flaw;
}

TEST(GrowthFronts, MatchFrontFindsTheFrontOfTheNearestVertex)
{
    const FlawGeometry flaw = TwoFrontGrid();
    // The closest pair over the whole reference decides, not its first point: (0, 0.5) is 0.5 from
    // the bottom row, but (2, 2.1) is only 0.1 from the top row. An empty reference or a flaw
    // without fronts gives -1.
    EXPECT_EQ(FlawGrowth::MatchFront(flaw, {Trivex(0, 0.5, 0), Trivex(2, 2.1, 0)}), 1);
    EXPECT_EQ(FlawGrowth::MatchFront(flaw, {Trivex(0, 0, 0)}), 0);
    EXPECT_EQ(FlawGrowth::MatchFront(flaw, {Trivex(3.2, 1.9, 0.5)}), 1);
    EXPECT_EQ(FlawGrowth::MatchFront(flaw, List<Trivex>()), -1);
    EXPECT_EQ(FlawGrowth::MatchFront(FlawGeometry(), {Trivex()}), -1);
}

TEST(GrowthFronts, BoundaryEdgesOfTwoPatchesAreTheOuterFour)
{
    const FlawGeometry flaw = GridCrack(1, 1); // patches (1, 2, 4) and (1, 4, 3)
    const FlawGrowth::EdgeTable table = FlawGrowth::BoundaryEdges(flaw);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_FALSE(table.Contains(SortedPair(1, 4)));
    for (auto entry : table) {
        // An entry holds the patch index and the number of the edge within that patch, where edge
        // k runs from corner k to the next. The diagonal 1-4 belongs to both patches and is
        // therefore not in the table.
        const int* ids = flaw.patches[entry.value.first].vertexIds;
        EXPECT_EQ(SortedPair(ids[entry.value.second], ids[(entry.value.second + 1) % 3]), entry.key);
    }
    EXPECT_EQ(table.Get(SortedPair(1, 2)).first, 0);
    EXPECT_EQ(table.Get(SortedPair(3, 1)).first, 1);
}

TEST(GrowthFronts, OpenOldFrontFollowsTheReferenceAndIsCutOutsideTheBody)
{
    const auto body = EditCrackBoxBody(Trivex(0, -5, -5), Trivex(10, 5, 5));
    FlawGeometry flaw;
    List<int> front;
    for (int i = 0; i <= 16; ++i) {
        flaw.vertices.Set(100 + i, Trivex(-3.0 + i, 0, 0));
        front.Append(100 + i);
    }
    flaw.fronts.Append(front);
    // The reference runs from x = 9.5 to 0.5, against the front's own order.
    const List<Trivex> reference = {Trivex(9.5, 0.1, 0), Trivex(5, 0.1, 0), Trivex(0.5, 0.1, 0)};
    // The front has points at x = -3 to 13 and the body reaches from 0 to 10. The result is turned
    // to run with the reference and trimmed at both ends: 13 and -3 go, while 12 and -2 stay. Ids
    // grow with x, so they must now fall by one per point.
    const List<FrontPoint> old = FlawGrowth::OldFrontPoints(flaw, 0, reference, false, false, *body);
    ASSERT_GE(old.Count(), 2);
    EXPECT_GT(old[0].position.x, old[-1].position.x);
    // Both ends keep one point beyond the first outside one, as the exit search decides.
    EXPECT_DOUBLE_EQ(old[0].position.x, 12.0);
    EXPECT_DOUBLE_EQ(old[-1].position.x, -2.0);
    for (int i = 1; i < old.Count(); ++i)
        EXPECT_EQ(old[i].id, old[i - 1].id - 1);
}

TEST(GrowthFronts, ClosedOldFrontStartsNearestTheReference)
{
    const auto body = EditCrackBoxBody(Trivex(-10, -10, -10), Trivex(10, 10, 10));
    FlawGeometry flaw;
    List<int> front;
    for (int i = 0; i < 8; ++i) {
        const double angle = 2.0 * M_PI * i / 8;
        flaw.vertices.Set(i + 1, Trivex(std::cos(angle), std::sin(angle), 0));
        front.Append(i + 1);
    }
    front.Append(1);
    flaw.fronts.Append(front);
    struct Case {
        double angle;
        double step;
        std::vector<int> ids;
    };
    // The first reference point selects the start, and the second the direction. At three eighths
    // of a turn the nearest vertex is id 4; a positive step follows the stored order, a negative
    // one runs against it. The stored repeat of id 1 is dropped, and the chosen start is repeated
    // at the end instead.
    const Case cases[] = {
        {2.0 * M_PI * 3 / 8, 0.1, {4, 5, 6, 7, 8, 1, 2, 3, 4}},
        {2.0 * M_PI * 3 / 8, -0.1, {4, 3, 2, 1, 8, 7, 6, 5, 4}},
        {0.0, -0.1, {1, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const List<Trivex> reference = {Trivex(1.2 * std::cos(c.angle), 1.2 * std::sin(c.angle), 0),
                                        Trivex(1.2 * std::cos(c.angle + c.step), 1.2 * std::sin(c.angle + c.step), 0)};
        EXPECT_EQ(FrontIds(FlawGrowth::OldFrontPoints(flaw, 0, reference, true, false, *body)), c.ids);
    }
}

TEST(GrowthFronts, PointStepFollowsCountsAndExtensionRatio)
{
    struct Case {
        const char* name;
        int oldCount;
        int inModel;
        int extensions;
        double extension; // old spacing is 1
        bool closed;
        int step;
    };
    // Several rows differ only around a limit. With 10 old points, 12 in-model points still allow
    // a step of 2, but 13 force it to 1. Ten extensions per old point give 3 where two per point
    // give 2.
    const Case cases[] = {
        {"long open front, ratio 3", 500, 500, 500, 3.0, false, 3},
        {"three old points", 3, 3, 30, 1.0, false, 1},
        {"closed, few extensions", 40, 40, 19, 1.0, true, 1},
        {"closed, three per point", 10, 10, 30, 1.0, true, 3},
        {"open, ten per point", 10, 10, 100, 0.5, false, 3},
        {"open, two per point", 10, 10, 20, 0.5, false, 2},
        {"open, ratio above 4", 30, 30, 30, 5.0, false, 2},
        {"in-model two more than old", 10, 12, 100, 0.5, false, 2},
        {"fewer old than in-model - 2", 10, 13, 100, 0.5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spacing the old points 1 apart makes each extension value equal to its ratio to the
        // spacing.
        const List<FrontPoint> old = FrontAlongX(0.0, c.oldCount - 1.0, c.oldCount);
        List<double> extensions;
        for (int i = 0; i < c.extensions; ++i)
            extensions.Append(c.extension);
        EXPECT_EQ(FlawGrowth::PointStep(c.inModel, extensions, old, c.closed), c.step);
    }
}

TEST(GrowthFronts, FitEdgeThirdsKeepsEvenAndDropsUnevenInteriorFits)
{
    const List<FrontPoint> ends = {FrontPoint{1, Trivex(-3, 0, 0)}, FrontPoint{2, Trivex(0, 0, 0)},
                                   FrontPoint{3, Trivex(3, 0, 0)}, FrontPoint{4, Trivex(6, 0, 0)}};
    // List i holds the points between ends i and i + 1. The ends are 3 apart, so an even fit of
    // edge 2-3 has its thirds near x = 1 and 2. The last edge has a single point between and still
    // gets an entry.
    List<List<Trivex>> between = {{Trivex(-2, 0.1, 0), Trivex(-1, 0.1, 0)},
                                  {Trivex(1, 0.2, 0), Trivex(2, 0.2, 0)},
                                  {Trivex(4, 0, 0)}};
    FlawGrowth::ThirdsTable thirds = FlawGrowth::FitEdgeThirds(ends, between);
    ASSERT_TRUE(thirds.Contains(SortedPair(2, 3)));
    const UPair<Trivex> even = thirds.Get(SortedPair(2, 3));
    EXPECT_NEAR(even.first.x, 1.0, 0.05);
    EXPECT_NEAR(even.second.x, 2.0, 0.05);
    EXPECT_TRUE(thirds.Contains(SortedPair(1, 2)));
    EXPECT_TRUE(thirds.Contains(SortedPair(3, 4)));
    EXPECT_EQ(thirds.Count(), 3);

    // In-between points bunched near the start: the fit cuts the edge unevenly.
    between[1] = {Trivex(0.1, 1.0, 0), Trivex(0.2, 1.9, 0), Trivex(0.3, 2.0, 0), Trivex(0.4, 1.9, 0)};
    thirds = FlawGrowth::FitEdgeThirds(ends, between);
    EXPECT_FALSE(thirds.Contains(SortedPair(2, 3)));
}

TEST(GrowthFronts, ArcLengthThirdsOfAStraightRow)
{
    UPair<Trivex> thirds;
    // The thirds go by length, not by point count. The row is 3 long, so the second third falls at
    // x = 2, inside the last interval where no point was given. A single point has no length to
    // divide and is refused.
    ASSERT_TRUE(FlawGrowth::ArcLengthThirds({Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(3, 0, 0)}, thirds));
    EXPECT_NEAR(thirds.first.x, 1.0, 0.04);
    EXPECT_NEAR(thirds.second.x, 2.0, 0.04);
    EXPECT_FALSE(FlawGrowth::ArcLengthThirds({Trivex(0, 0, 0)}, thirds));
}

TEST(GrowthFronts, ResampleFrontKeepsBothEndsOfAnOpenFront)
{
    const List<FrontPoint> old = FrontAlongX(0.0, 10.0, 25);
    List<Trivex> fitted;
    for (int i = 0; i <= 40; ++i)
        fitted.Append(Trivex(0.25 * i, 2.0, 0.0));
    const List<Trivex> sampled = FlawGrowth::ResampleFront(old, fitted);
    ASSERT_EQ(sampled.Count(), 25);
    ExpectEditPoint(sampled[0], fitted[0], 1e-6);
    ExpectEditPoint(sampled[-1], fitted[-1], 1e-6);
    for (int i = 1; i < sampled.Count(); ++i)
        EXPECT_NEAR(sampled[i].x - sampled[i - 1].x, 10.0 / 24, 1e-3);

    // A closed front gets one point per old point without repeating its start.
    List<Trivex> circle;
    for (int i = 0; i <= 32; ++i)
        circle.Append(Trivex(std::cos(2 * M_PI * i / 32), std::sin(2 * M_PI * i / 32), 0));
    circle[-1] = circle[0];
    // The old front passed here is an open row, and only its count of 8 matters; the fitted line
    // is closed because its last point equals its first. Neighbours among eight points on the unit
    // circle are about 0.77 apart, while a repeated start would give 0.
    const List<Trivex> loop = FlawGrowth::ResampleFront(FrontAlongX(0, 1, 8), circle);
    ASSERT_EQ(loop.Count(), 8);
    EXPECT_GT(loop[-1].Distance(loop[0]), 0.5);
}

TEST(GrowthFronts, NewFrontPointsKeepAllPointsAndCloseLoops)
{
    const auto body = EditCrackBoxBody(Trivex(-10, -10, -10), Trivex(10, 10, 10));
    // Open: every fitted point is a vertex, no edge is curved; the new front
    // starts at the old front's last end.
    const List<FrontPoint> old = FrontAlongX(0, 8, 9);
    List<Trivex> fitted;
    List<double> extensions;
    for (int i = 0; i <= 16; ++i) {
        fitted.Append(Trivex(0.5 * i, 1.0, 0.0));
        extensions.Append(1.0);
    }
    int next = 50;
    List<FrontPoint> grown;
    FlawGrowth::ThirdsTable thirds;
    FlawGrowth::NewFrontPoints(old, fitted, extensions, *body, true, false, false, next, grown, thirds);
    ASSERT_EQ(grown.Count(), 17);
    // The 17 points take ids 50 to 66, and the counter is left at the next free one.
    EXPECT_EQ(next, 67);
    EXPECT_EQ(thirds.Count(), 0);
    EXPECT_DOUBLE_EQ(grown[0].position.x, 8.0);
    EXPECT_DOUBLE_EQ(grown[-1].position.x, 0.0);

    // Without keepAllPoints the step thins the fitted points and curves the edges.
    next = 50;
    FlawGrowth::NewFrontPoints(old, fitted, extensions, *body, false, false, false, next, grown, thirds);
    // Nine vertices from 17 points means that every second one is kept. The counter was set back
    // and the list reused, so the count also shows that earlier results are replaced.
    EXPECT_EQ(grown.Count(), 9);
    EXPECT_GT(thirds.Count(), 0);

    // Closed: the first and last new points share an id, which is the last one handed out.
    List<FrontPoint> ring;
    List<Trivex> bigger;
    for (int i = 0; i <= 12; ++i) {
        const double angle = 2 * M_PI * (i % 12) / 12;
        // The index is taken modulo 12, so the thirteenth point repeats the first one's id and
        // position exactly.
        ring.Append(FrontPoint{1 + i % 12, Trivex(std::cos(angle), std::sin(angle), 0)});
        bigger.Append(Trivex(2 * std::cos(angle), 2 * std::sin(angle), 0));
    }
    next = 20;
    FlawGrowth::NewFrontPoints(ring, bigger, List<double>(), *body, false, true, true, next, grown, thirds);
    ASSERT_GE(grown.Count(), 4);
    EXPECT_EQ(grown[0].id, grown[-1].id);
    int highest = 0;
    for (const FrontPoint& point : grown)
        highest = std::max(highest, point.id);
    EXPECT_EQ(next, highest + 1);
}

TEST(GrowthFronts, CheckFrontEndRefusesAnEndInsideTheBody)
{
    const auto body = EditCrackBoxBody(Trivex(0, 0, 0), Trivex(10, 10, 10));
    // The first point is the end being checked. The second lies inside the box in all three calls,
    // so the first alone makes the difference: inside is refused, while outside or exactly on the
    // face x = 0 is accepted.
    EXPECT_FALSE(FlawGrowth::CheckFrontEnd({Trivex(5, 5, 5), Trivex(6, 5, 5)}, *body));
    EXPECT_TRUE(FlawGrowth::CheckFrontEnd({Trivex(-1, 5, 5), Trivex(1, 5, 5)}, *body));
    EXPECT_TRUE(FlawGrowth::CheckFrontEnd({Trivex(0, 5, 5), Trivex(1, 5, 5)}, *body));
}

} // namespace
} // namespace ZTools
