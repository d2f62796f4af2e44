#include "growth/step/FlawFront.h"

#include "growth/tests/step/FlawFrontFixtures.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;


// A flaw whose one current front runs along x from 0 to 10 in the plane z = 0;
// its growth direction there is -y.
std::unique_ptr<FlawFront> StraightFlaw(int extraFronts = 0)
{
    CurrentFronts fronts;
    fronts.AddLine({0, 0, 0}, {10, 0, 0}, 10, {0, 0, 1});
    for (int k = 0; k < extraFronts; ++k)
        fronts.AddLine({0, 0, 5.0 * (k + 1)}, {10, 0, 5.0 * (k + 1)}, 10, {0, 0, 1});
    return std::make_unique<FlawFront>(fronts.points, fronts.normals, fronts.segments, CrackGrowthData());
}

TEST(FlawFrontNewPoints, ExtensionsMeasureFromTheFeetOfTheOldPointsWhenCountsMatch)
{
    auto flaw = StraightFlaw();
    const List<Trivex> oldPoints = Row({1, 0.1, 0}, {4, 0.1, 0}, 4);
    const List<Trivex> newPoints = Row({1.3, -1, 0}, {4.3, -1, 0}, 4);
    ASSERT_TRUE(flaw->SetFronts({oldPoints}, {newPoints}));
    ASSERT_EQ(flaw->extensions.Count(), 1);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(flaw->oldPoints[0][k].Distance({1.0 + k, 0, 0}), 0.0, 1e-9);
        EXPECT_NEAR(flaw->extensions[0][k], std::sqrt(1.09), 1e-9);
    }
    // Other counts: the old points are replaced by the feet of the new ones.
    ASSERT_TRUE(flaw->SetFronts({Row({1, 0.1, 0}, {4, 0.1, 0}, 3)}, {newPoints}));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(flaw->oldPoints[0][k].Distance({1.3 + k, 0, 0}), 0.0, 1e-9);
        EXPECT_NEAR(flaw->extensions[0][k], 1.0, 1e-9);
        EXPECT_NEAR(flaw->kinkAngles[0][k], 0.0, 1e-7);
    }
    // The result store and the curves follow the matched points.
    EXPECT_EQ(flaw->fitNewPoints[0].Count(), 4);
    EXPECT_EQ(flaw->fitOldPoints[0][2], flaw->oldPoints[0][2]);
    EXPECT_EQ(flaw->extensionFits.Count(), 1);
    EXPECT_EQ(flaw->kinkFits.Count(), 1);
}

TEST(FlawFrontNewPoints, BasisAndKinkAngleAtTheFoot)
{
    auto flaw = StraightFlaw();
    // On the front, along the growth direction, along the normal, backwards.
    ASSERT_TRUE(flaw->SetNewFronts({{{3, 0, 0}, {5, -1, 0}, {6, 0, 1}, {7, 2, 0}}}));
    const List<double>& angles = flaw->kinkAngles[0];
    EXPECT_EQ(flaw->extensions[0][0], 0.0);
    EXPECT_EQ(angles[0], 0.0);
    EXPECT_NEAR(angles[1], 0.0, 1e-7);
    EXPECT_NEAR(angles[2], std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(angles[3], std::numbers::pi, 1e-7);
    const Basis& basis = flaw->pointBases[0][1];
    EXPECT_NEAR(basis.rows[0].Distance({0, -1, 0}), 0.0, 1e-12);
    EXPECT_EQ(basis.rows[1], (Trivex {0, 0, 1}));
    EXPECT_NEAR(basis.rows[2].Distance({1, 0, 0}), 0.0, 1e-9);   // the tangent of a unit segment
}

TEST(FlawFrontNewPoints, PositionsRunFromZeroToOneAlongTheNewFront)
{
    auto flaw = StraightFlaw();
    ASSERT_TRUE(flaw->SetNewFronts({{{1, -1, 0}, {2, -1, 0}, {4, -1, 0}, {5, -1, 0}}, List<Trivex>()}));
    const List<double>& positions = flaw->pointPositions[0];
    ASSERT_EQ(positions.Count(), 4);
    EXPECT_EQ(positions[0], 0.0);
    EXPECT_DOUBLE_EQ(positions[1], 0.25);
    EXPECT_DOUBLE_EQ(positions[2], 0.75);
    EXPECT_EQ(positions[3], 1.0);
    // A front without new points: empty lists and current front 0.
    ASSERT_EQ(flaw->matchedFront.Count(), 2);
    EXPECT_EQ(flaw->matchedFront[1], 0);
    EXPECT_EQ(flaw->extensions[1].Count(), 0);
    EXPECT_EQ(flaw->pointPositions[1].Count(), 0);
}

TEST(FlawFrontNewPoints, StraddlingPointsAreReportedOnceEach)
{
    auto flaw = StraightFlaw(2);
    // Two points by the first current front, two by the second.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(flaw->SetNewFronts({{{1, -1, 0.5}, {2, -1, 0.5}, {3, -1, 4.8}, {4, -1, 4.8}}}));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "error finding unique front\nerror finding unique front\n");
    EXPECT_EQ(flaw->matchedFront[0], 0);
    EXPECT_EQ(flaw->extensions[0].Count(), 4);
    EXPECT_NEAR(flaw->oldPoints[0][3].z, 5.0, 1e-12);

    // A front lying along the second current front belongs to it.
    testing::internal::CaptureStdout();
    Dict<int, List<Trivex>> byId;
    byId.Set(4, Row({1, -1, 5}, {5, -1, 5}, 5));
    ASSERT_TRUE(flaw->SetNewFrontsFromMap(byId));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(flaw->matchedFront[0], 1);
}

} // namespace
} // namespace ZTools
