#include "growth/step/FlawFront.h"
#include "growth/tests/step/FlawFrontFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;

// A flaw without growth step over the given current fronts.
std::unique_ptr<FlawFront> BareFlaw(const CurrentFronts& fronts)
{
    static const CrackGrowthData noSteps;
    return std::make_unique<FlawFront>(fronts.points, fronts.normals, fronts.segments, noSteps);
}

TEST(FrontExtrapolation, OnePointWindowChangesNothing)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});
    auto flaw = BareFlaw(fronts);
    double param = -2.0;
    Trivex out(7, 7, 7);
    EXPECT_FALSE(flaw->ExtrapolateToSurface({{1, 2, 3}}, param, -1.0, out, true));
    EXPECT_EQ(param, -2.0);
    EXPECT_EQ(out, Trivex(7, 7, 7));

    List<Trivex> single = {{1, 2, 3}};
    double used = 0.0;
    EXPECT_FALSE(flaw->ExtrapolateStart(single, FitFrontParams::FitData(), used, true));
    ASSERT_EQ(single.Count(), 1);
    EXPECT_EQ(single[0], Trivex(1, 2, 3));
}

TEST(FrontExtrapolation, EndsReachTheModelSurface)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});
    auto flaw = BareFlaw(fronts);
    const auto box = BoxSurface({0, 0, 0}, {10, 10, 10});
    flaw->SetModelSurface(box.get());

    // A start already well outside: replaced by the probe half a step beyond -2.
    List<Trivex> outside = {{-5, 5, 5}, {-4, 5, 5}, {-3, 5, 5}, {-2, 5, 5}};
    FitFrontParams::FitData record;
    double used = 0.0;
    EXPECT_FALSE(flaw->ExtrapolateStart(outside, record, used, true));
    ASSERT_EQ(outside.Count(), 4);
    EXPECT_NEAR(outside[0].x, -10.0, 1e-12);
    EXPECT_EQ(used, 2.0);

    // An end deep inside is stepped out of the model and appended there.
    List<Trivex> inside = {{1, 5, 5}, {2, 5, 5}, {3, 5, 5}};
    EXPECT_TRUE(flaw->ExtrapolateEnd(inside, record, used, true));
    ASSERT_EQ(inside.Count(), 4);
    EXPECT_GT(inside[-1].x, 10.0);
    EXPECT_NEAR(inside[-1].y, 5.0, 1e-12);
    EXPECT_GT(used, 2.0);

    // Without automatic adjustment the end is evaluated once and replaced, with a warning.
    flaw->autoAdjust = false;
    WarningCapture warnings;
    List<Trivex> stuck = {{1, 5, 5}, {2, 5, 5}, {3, 5, 5}};
    EXPECT_FALSE(flaw->ExtrapolateEnd(stuck, record, used, true));
    ASSERT_EQ(stuck.Count(), 3);
    EXPECT_NEAR(stuck[-1].x, 5.0, 1e-12);
    EXPECT_TRUE(WarningLogged(warnings, "Extrapolated end point still inside or near a surface,"));
    EXPECT_TRUE(WarningLogged(warnings, "but automatic adjustment is off."));
}

TEST(FrontEndCrossing, FoldedEndCrossesTheOldFront)
{
    // A new front one unit ahead whose last points fold back across the old front.
    const auto folded = [](int n) {
        List<Trivex> points;
        for (int j = 0; j < n; ++j)
            points.Append(Trivex(j, j >= n - 3 ? -1.0 : 1.0, 0));
        return points;
    };
    for (int n : {40, 15}) {
        SCOPED_TRACE(n);
        CurrentFronts fronts;
        fronts.AddLine({0, 0, 0}, {n - 1.0, 0, 0}, n - 1, {0, 0, 1});
        auto flaw = BareFlaw(fronts);
        const List<Trivex> old = Row({0, 0, 0}, {n - 1.0, 0, 0}, n);
        // Fewer than 16 points give windows of fewer than four points: never a crossing.
        EXPECT_EQ(flaw->FindEndIntersection(0, folded(n), old, 0.0), n >= 16 ? 1 : -1);
        EXPECT_EQ(flaw->FindEndIntersection(0, Row({0, 1, 0}, {n - 1.0, 1, 0}, n), old, 0.0), -1);
    }
    // A closed new front is never reported.
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {39, 0, 0}, 39, {0, 0, 1});
    auto flaw = BareFlaw(fronts);
    List<Trivex> closed;
    for (int j = 0; j < 40; ++j)
        closed.Append(Trivex(j, j >= 37 ? -1.0 : 1.0, 0));
    closed.Append(closed[0]);
    EXPECT_EQ(flaw->FindEndIntersection(0, closed, Row({0, 0, 0}, {39, 0, 0}, 41), 0.0), -1);
}

TEST(PolyFrontFit, FixedOrderCubicThroughCollinearPointsReachesOutside)
{
    StraightGrowth growth(11);
    FitParamList params;
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(growth.flaw->FixedOrderPolyFit(0, params, fitted, partners, ext));
    ASSERT_GE(fitted.Count(), 9);
    for (const Trivex& p : fitted) {
        EXPECT_NEAR(p.x, 3.0, 1e-9);
        EXPECT_NEAR(p.z, 5.0, 1e-9);
    }
    EXPECT_LT(fitted[0].y, 0.0);
    EXPECT_GT(fitted[-1].y, 10.0);
    EXPECT_EQ(partners.Count(), fitted.Count());
    EXPECT_EQ(ext.Count(), fitted.Count());
    // The extrapolation used is written back as percentages.
    EXPECT_GT(params[0].extrapFirst, 2.0);
    EXPECT_GT(params[0].extrapLast, 2.0);
}

TEST(PolyFrontFit, FixedOrderQualityJudgesTheCurveAgainstTheGrowth)
{
    struct Case {
        const char* name;
        int pulledBack;    // a point moved behind the old front, or -1
        int oldCount;      // old points given, 0 for one per new point
        double expected;
    };
    const Case cases[] = {
        {"smooth front", -1, 0, 1.0},
        {"one point behind the old front", 5, 0, -1.0},
        // Old points not paired with the new ones: compared with the matched partners.
        {"fewer old points than new ones", -1, 6, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StraightGrowth growth(11);
        FlawFront& flaw = *growth.flaw;
        for (int k = 0; k < 11; ++k)
            flaw.newPoints[0][k].x = 3.0 + 0.1 * std::sin(k);
        if (c.pulledBack >= 0)
            flaw.newPoints[0][c.pulledBack].x = 1.8;
        if (c.oldCount > 0)
            flaw.oldPoints[0] = Row({2, 0, 5}, {2, 10, 5}, c.oldCount);
        EXPECT_EQ(flaw.FixedOrderFitQuality(0, 3, 0, 0), c.expected);
    }
}

TEST(PolyFrontFit, MultiplePiecesCoverEveryKeptPoint)
{
    // Without a model surface every end point counts as outside: each end is replaced
    // by the line point two and a half window lengths beyond the last sample.
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {0, 59, 0}, 59, {0, 0, 1});
    CrackGrowthData data;
    AddGrowthFront(data, Row({0, 0, 0}, {0, 59, 0}, 60), Same(1.0, 60), Frame({-1, 0, 0}, {0, 0, 1}));
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, data);
    FitFrontParams::FitData record;
    record.smoothingType = FitFrontParams::MULTIPLE_POLY;
    record.discardFirst = 2;
    record.discardLast = 2;
    FitParamList params = {record};
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(flaw.MultiplePolyFit(0, params, fitted, partners, ext));
    for (const Trivex& p : fitted)
        EXPECT_NEAR(p.x, -1.0, 1e-9);
    // The last kept point is 57; the pieces reach it and the end lies beyond it.
    EXPECT_GT(fitted[-1].y, 58.0);
    EXPECT_LT(fitted[0].y, 1.0);
}

TEST(MovingPolyFrontFit, EvenCollinearPointsStayWhereTheyAre)
{
    const List<Trivex> line = Row({0, 0, 0}, {19, 38, 0}, 20);
    List<Trivex> points = line;
    List<double> values = Same(1.0, 20);
    FlawFront::MovingPolyFit(points, values, 2, 5, true);
    ASSERT_EQ(points.Count(), 20);
    for (int k = 0; k < 20; ++k)
        EXPECT_LT(points[k].Distance(line[k]), 1e-9);
    EXPECT_EQ(values.Count(), 20);
}

// Smoothing a front that is already smooth keeps it: points on a circle stay
// on the circle (a cascade of windows over smoothed points shrank it).
TEST(MovingPolyFrontFit, SmoothCircularFrontKeepsItsRadius)
{
    const double pi = std::acos(-1.0);
    List<Trivex> points;
    for (int k = 0; k <= 36; ++k)
        points.Append(Trivex(1.5 * std::cos(pi * k / 36), 1.5 * std::sin(pi * k / 36), 0.0));
    List<double> values = Same(1.0, points.Count());
    FlawFront::MovingPolyFit(points, values, 2, 5, false);
    ASSERT_EQ(points.Count(), 37);
    for (int k = 0; k < points.Count(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(std::hypot(points[k].x, points[k].y), 1.5, 1e-3);
        EXPECT_EQ(points[k].z, 0.0);
    }
}

TEST(MovingPolyFrontFit, RepairsOfStalledPointsAndKinkAngles)
{
    const List<Trivex> old = Row({0, 0, 0}, {4, 0, 0}, 5);
    const auto grownBy = [&](const List<double>& ext) {
        List<Trivex> grown;
        for (int k = 0; k < 5; ++k)
            grown.Append(old[k] + Trivex(0, ext[k], 0));
        return grown;
    };

    // A single stalled point between growing neighbours takes their mean growth.
    List<double> ext = {1, 1, 0, 2, 1};
    List<Trivex> grown = grownBy(ext);
    FlawFront::FillIsolatedStalled(grown, old, ext, 0.5);
    EXPECT_EQ(grown[2], Trivex(2, 1.5, 0));
    EXPECT_EQ(ext[2], 1.5);

    // A single growing point between stalled ones goes back onto the old front.
    ext = {0, 0.1, 1, 0.2, 0};
    grown = grownBy(ext);
    FlawFront::ResetIsolatedGrowth(grown, old, ext, 0.5);
    EXPECT_EQ(grown[2], old[2]);
    EXPECT_NEAR(ext[2], 0.15, 1e-15);

    // A lone kink at the start takes its neighbour's angle; the point is recomputed.
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {4, 0, 0}, 4, {0, 0, 1});
    auto flaw = BareFlaw(fronts);
    List<double> angles = {0.2, 0.001, 0.0005, 0, 0};
    List<Basis> bases;
    for (int k = 0; k < 5; ++k)
        bases.Append(Frame({0, 1, 0}, {0, 0, 1}));
    ext = Same(1.0, 5);
    grown = grownBy(ext);
    flaw->SmoothKinkAngles(angles, bases, grown, old, ext, 0.1, false);
    EXPECT_EQ(angles[0], 0.001);
    EXPECT_NEAR(grown[0].z, std::sin(0.001), 1e-15);
    EXPECT_EQ(grown[4], old[4] + Trivex(0, 1, 0));
}

TEST(MovingPolyFrontFit, ClosedFrontEndsOnItsFirstPoint)
{
    CurrentFronts fronts;
    List<Trivex> ring, grown;
    for (int k = 0; k <= 12; ++k) {
        const double angle = 2.0 * M_PI * (k % 12) / 12.0;
        ring.Append(Trivex(std::cos(angle), std::sin(angle), 0));
    }
    fronts.AddPolyline(ring, {0, 0, 1});
    CrackGrowthData data;
    data.AppendStep(String());
    CrackFront front;
    for (int k = 0; k < 12; ++k) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
        point.Coord = ring[k];
        point.Axes[0] = Trivex(ring[k].x, ring[k].y, 0);
        point.Axes[1] = Trivex(0, 0, 1);
        point.Axes[2] = Cross(point.Axes[0], point.Axes[1]);
        point.Ext = 0.5;
        front.points.Append(point);
    }
    data.steps[-1].fronts.Append(front);
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, data);
    ASSERT_TRUE(flaw.frontClosed[0]);

    FitFrontParams::FitData record;
    record.smoothingType = FitFrontParams::MOVING_POLY;
    record.polyOrder = 2;
    FitParamList params = {record};
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(flaw.MovingPolyFitFront(0, params, fitted, partners, ext, true));
    ASSERT_EQ(fitted.Count(), 13);
    EXPECT_EQ(fitted[12], fitted[0]);
    EXPECT_EQ(partners.Count(), 13);
    EXPECT_EQ(ext.Count(), 13);
    EXPECT_EQ(partners[12], partners[0]);
}

} // namespace
} // namespace ZTools
