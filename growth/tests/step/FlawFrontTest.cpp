#include "growth/step/FlawFront.h"
#include "growth/tests/step/FlawFrontFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;

TEST(FlawFront, CurrentFrontsClosedFlagsNormalsAndLengths)
{
    CurrentFronts fronts;
    fronts.AddPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {0, 0, 1});
    fronts.AddPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1e-12, 0, 0}}, {0, 0, 1});
    fronts.normals[1][1] = Trivex(0, 0, -1);   // opposite to its neighbours
    const CrackGrowthData noSteps;
    const FlawFront flaw(fronts.points, fronts.normals, fronts.segments, noSteps);

    ASSERT_EQ(flaw.frontClosed.Count(), 2);
    EXPECT_TRUE(flaw.frontClosed[0]);
    EXPECT_FALSE(flaw.frontClosed[1]);
    EXPECT_EQ(flaw.segmentNormals[0][0], Trivex(0, 0, 1));
    EXPECT_EQ(flaw.segmentNormals[1][0], Trivex());
    EXPECT_EQ(flaw.segmentNormals[1][1], Trivex());
    EXPECT_NEAR(flaw.pointSpacing[0][1], 1.0, 1e-12);
    EXPECT_NEAR(flaw.frontLengths[0], 2.0 + std::sqrt(2.0), 1e-12);

    // Without crack steps the growth-step lists stay empty and the tolerance keeps its start.
    EXPECT_EQ(flaw.oldPoints.Count(), 0);
    EXPECT_EQ(flaw.newPoints.Count(), 0);
    EXPECT_EQ(flaw.surfaceTol, 1e-8);
}

TEST(FlawFront, LoadingTakesTheLargerMedianSpacingAndMatchesFronts)
{
    CurrentFronts fronts;
    // Segments 1, 2, 2, 2, 5: the inner ones give the median 2.
    fronts.AddPolyline({{0, 10, 0}, {1, 10, 0}, {3, 10, 0}, {5, 10, 0}, {7, 10, 0}, {12, 10, 0}}, {0, 0, 1});
    fronts.AddLine({0, 0, 0}, {12, 0, 0}, 4, {0, 0, 1});
    fronts.AddLine({0, 20, 0}, {12, 20, 0}, 4, {0, 0, 1});
    CrackGrowthData data;
    // Old point spacings 3, 3, 4: median 3, larger than the segments' 2.
    AddGrowthFront(data, {{0, 9.5, 0}, {3, 9.5, 0}, {6, 9.5, 0}, {10, 9.5, 0}}, {0.5, 0.5, 0.5, 0.5},
                   Frame({0, -1, 0}, {0, 0, 1}));
    const FlawFront flaw(fronts.points, fronts.normals, fronts.segments, data);

    EXPECT_EQ(flaw.surfaceTol, 3.0);
    ASSERT_EQ(flaw.matchedFront.Count(), 1);
    EXPECT_EQ(flaw.matchedFront[0], 0);
    ASSERT_EQ(flaw.newPoints.Count(), 1);
    EXPECT_NEAR(flaw.newPoints[0][2].y, 9.0, 1e-12);
    EXPECT_EQ(flaw.fitNewPoints[0].Count(), 4);
    EXPECT_EQ(flaw.fitBases[0].Count(), 4);
    EXPECT_EQ(flaw.pointPositions[0][3], 1.0);

    // Three current fronts; a growth front along the second one belongs to it.
    CurrentFronts three;
    three.AddLine({0, 0, 0}, {10, 0, 0}, 5, {0, 0, 1});
    three.AddLine({0, 10, 0}, {10, 10, 0}, 5, {0, 0, 1});
    three.AddLine({0, 20, 0}, {10, 20, 0}, 5, {0, 0, 1});
    CrackGrowthData along;
    AddGrowthFront(along, Row({0, 10.5, 0}, {10, 10.5, 0}, 6), Same(1.0, 6), Frame({0, 1, 0}, {0, 0, 1}));
    const FlawFront second(three.points, three.normals, three.segments, along);
    ASSERT_EQ(second.matchedFront.Count(), 1);
    EXPECT_EQ(second.matchedFront[0], 1);
}

TEST(FlawFront, CurveFitsKeepTheLowestOrderOfBestCorrelation)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});
    CrackGrowthData data;
    List<double> linear;
    for (int j = 0; j < 11; ++j)
        linear.Append(1.0 + 0.2 * j);
    // Collinear extensions against position, kink angles all zero.
    AddGrowthFront(data, Row({0, -0.1, 0}, {10, -0.1, 0}, 11), linear, Frame({0, -1, 0}, {0, 0, 1}));
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, data);

    ASSERT_EQ(flaw.extensionFits.Count(), 1);
    EXPECT_EQ(flaw.extensionFits[0].Order(), 1);
    EXPECT_NEAR(flaw.extensionFits[0].Evaluate(0.5), 2.0, 1e-9);
    ASSERT_EQ(flaw.kinkFits.Count(), 1);
    EXPECT_EQ(flaw.kinkFits[0].Correlation(), 0.0);
    EXPECT_EQ(flaw.kinkFits[0].Evaluate(0.3), 0.0);
    EXPECT_DOUBLE_EQ(flaw.MeanExtension(0), 2.0);

    // Plot data: 11 positions give the curve from -0.05 to 1.05 in steps of 0.1.
    List<UPair<double>> points, curve;
    int order = -7;
    double correlation = -7.0;
    flaw.ExtensionCurve(0, points, curve, order, correlation, 0, 0, 3);
    EXPECT_EQ(points.Count(), 11);
    EXPECT_GE(curve.Count(), 12);
    EXPECT_LE(curve.Count(), 13);
    EXPECT_NEAR(curve[0].first, -0.05, 1e-15);
    EXPECT_EQ(order, 1);
    EXPECT_NEAR(correlation, 1.0, 1e-9);

    // Curve fits switched off: data points only, the outputs left alone.
    List<UPair<double>> offPoints, offCurve = {{1.0, 1.0}};
    order = -7;
    flaw.ExtensionCurve(0, offPoints, offCurve, order, correlation, 0, 0, -1);
    EXPECT_EQ(offPoints.Count(), 11);
    EXPECT_EQ(offCurve.Count(), 0);
    EXPECT_EQ(order, -7);
    EXPECT_EQ(flaw.extensionFits.Count(), 0);
}

TEST(FlawFront, MatchingPairsPointsBeyondAnOpenEndWithTheEnd)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});
    const CrackGrowthData noSteps;
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, noSteps);

    int front = -1, segment = -1;
    double dist = 0.0;
    Trivex foot;
    flaw.ClosestFrontPoint({-2, -1, 0}, front, segment, dist, foot);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(foot, Trivex(0, 0, 0));
    flaw.ClosestFrontPoint({4.3, -1, 0}, front, segment, dist, foot);
    EXPECT_NEAR(foot.x, 4.3, 1e-9);
    EXPECT_NEAR(dist, 1.0, 1e-9);

    List<Trivex> grown = {{-2, -1, 0}, {1, -1, 0}, {5, -1, 0}, {12, -1, 0}};
    List<Trivex> partners;
    flaw.MatchOldPoints(0, grown, partners, 0.0);
    ASSERT_EQ(partners.Count(), 4);
    EXPECT_EQ(partners[0], Trivex(0, 0, 0));
    EXPECT_EQ(partners[3], Trivex(10, 0, 0));
    EXPECT_NEAR(partners[2].x, 5.0, 1e-9);
    EXPECT_EQ(flaw.fitExtensions[0].Count(), 4);
    EXPECT_NEAR(flaw.fitExtensions[0][0], std::sqrt(5.0), 1e-9);
}

TEST(FlawFront, DoubledEndPairIsDroppedOutsideTheModel)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 5}, {10, 0, 5}, 10, {0, 0, 1});
    const CrackGrowthData noSteps;
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, noSteps);
    const auto box = BoxSurface({-0.5, -5, 0}, {10, 5, 10});
    flaw.SetModelSurface(box.get());

    // Both first points lie before the front's start and pair with it; the second one is
    // outside the model, so the first pair goes.
    List<Trivex> grown = {{-3, -1, 5}, {-1, -1, 5}, {2, -1, 5}, {4, -1, 5}, {6, -1, 5}};
    List<Trivex> partners;
    flaw.MatchOldPoints(0, grown, partners, 0.0);
    ASSERT_EQ(grown.Count(), 4);
    EXPECT_EQ(grown[0], Trivex(-1, -1, 5));
    EXPECT_EQ(partners.Count(), 4);
    EXPECT_EQ(flaw.fitNewPoints[0].Count(), 4);

    // The second point inside the model: both pairs stay.
    grown = {{-3, -1, 5}, {-0.2, -1, 5}, {2, -1, 5}, {4, -1, 5}, {6, -1, 5}};
    flaw.MatchOldPoints(0, grown, partners, 0.0);
    EXPECT_EQ(grown.Count(), 5);
    EXPECT_EQ(partners[0], partners[1]);
}

TEST(FlawFront, RecomputedExtensionsBridgeSmallGaps)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});   // growth direction -y
    const CrackGrowthData noSteps;
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, noSteps);

    flaw.StoreFitResult(0, {{2, -0.5, 0}, {3, -0.05, 0}, {4, -0.5, 0}}, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                        {0.5, 0.05, 0.5});
    flaw.RecomputeFitExtensions(0, 0.1);
    ASSERT_EQ(flaw.fitExtensions[0].Count(), 3);
    EXPECT_NEAR(flaw.fitExtensions[0][1], 0.25, 1e-12);
    EXPECT_EQ(flaw.fitNewPoints[0][1], Trivex(3, -0.05, 0));   // the point stays
    EXPECT_NEAR(flaw.fitBases[0][1].rows[0].y, -1.0, 1e-12);

    // With thr 0 a point on its partner has no extension; one behind the front keeps its
    // distance; with thr 0.1 the point behind is set back onto its partner.
    flaw.StoreFitResult(0, {{2, 0, 0}, {3, 0.3, 0}}, {{2, 0, 0}, {3, 0, 0}}, {0.0, 0.0});
    flaw.RecomputeFitExtensions(0, 0.0);
    EXPECT_EQ(flaw.fitExtensions[0][0], 0.0);
    EXPECT_NEAR(flaw.fitExtensions[0][1], 0.3, 1e-12);
    flaw.RecomputeFitExtensions(0, 0.1);
    EXPECT_EQ(flaw.fitExtensions[0][1], 0.0);
    EXPECT_EQ(flaw.fitNewPoints[0][1], Trivex(3, 0, 0));
}

// Resetting the bases recomputes every front from the extensions it had: a
// first point that did not move borrows half its neighbour's previous growth.
TEST(FlawFront, ResetFitBasesLooksAtThePreviousExtensions)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});   // growth direction -y
    const CrackGrowthData noSteps;
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, noSteps);
    flaw.StoreFitResult(0, {{2, 0, 0}, {3, -0.5, 0}, {4, -0.5, 0}}, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}},
                        {0.5, 0.5, 0.5});
    flaw.ResetFitBases();
    ASSERT_EQ(flaw.fitExtensions[0].Count(), 3);
    EXPECT_NEAR(flaw.fitExtensions[0][0], 0.25, 1e-12);
    EXPECT_NEAR(flaw.fitExtensions[0][1], 0.5, 1e-12);
}

TEST(FlawFront, UnequalResultCountsAreReported)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});
    const CrackGrowthData noSteps;
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, noSteps);
    const List<Trivex> ten = Row({0, -1, 0}, {9, -1, 0}, 10);
    {
        WarningCapture warnings;
        flaw.StoreFitResult(1, ten, ten, Same(1.0, 10));
        EXPECT_FALSE(WarningLogged(warnings, "Error during fitting"));
    }
    WarningCapture warnings;
    flaw.StoreFitResult(1, ten, ten, Same(1.0, 9));
    EXPECT_TRUE(WarningLogged(warnings, "Error during fitting"));
    EXPECT_EQ(flaw.fitExtensions[1].Count(), 9);   // stored all the same
    flaw.fitOldPoints[1].RemoveLast();
    flaw.RecomputeFitExtensions(1, 0.0);
    EXPECT_TRUE(WarningLogged(warnings, "Inconsistent points on old and new fronts"));
    EXPECT_EQ(flaw.fitExtensions[1].Count(), 9);
}

} // namespace
} // namespace ZTools
