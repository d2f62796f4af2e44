/*
 * Checks the steps that correct an existing fit: scaling the advance, carrying the ends to the
 * model surface, flattening, the kink check, projecting old points on the new front, and
 * rebuilding the bases. FittedFlaw writes the fit results straight into the flaw's fields, so a
 * correction runs here without a fit before it. Those fields are parallel lists, indexed first by
 * front and then by point, and a test that changes one of them must keep the others in step unless
 * the mismatch is what it checks.
 */
#include "growth/step/FlawFront.h"

#include "base/tests/WarningCapture.h"
#include "growth/tests/step/FlawFrontFixtures.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;


// A flaw with one straight current front along x and a fitted result of one
// front: old points on x, new points grown by 0.5 in -y (the growth direction).
struct FittedFlaw {
    FittedFlaw()
    {
        CurrentFronts fronts;
        fronts.AddLine({0, 5, 5}, {10, 5, 5}, 10, {0, 0, 1});
        flaw = std::make_unique<FlawFront>(fronts.points, fronts.normals, fronts.segments, CrackGrowthData());
        // Nine points one unit apart, so index k lies at x = k + 1. The ends stay 1 short of the
        // faces x = 0 and x = 10 of the box that the extrapolation test uses.
        const List<Trivex> old = Row({1, 5, 5}, {9, 5, 5}, 9);
        List<Trivex> grown;
        List<Basis> bases;
        for (const Trivex& p : old) {
            grown.Append(p + Trivex(0, -0.5, 0));
            bases.Append(Frame({0, -1, 0}, {0, 0, 1}));
        }
        flaw->fitOldPoints = {old};
        flaw->fitNewPoints = {grown};
        flaw->fitExtensions = {Same(0.5, 9)};
        flaw->pointBases = {bases};
    }
    std::unique_ptr<FlawFront> flaw;
};

TEST(FlawFrontCorrections, ScaleExtensionsMovesThePointsAlongTheirAdvance)
{
    FittedFlaw fitted;
    FlawFront& flaw = *fitted.flaw;
    // Copied before the first call, because ScaleExtensions also writes to the flaw and not only
    // to its output lists.
    const List<Trivex> before = flaw.fitNewPoints[0];
    List<List<Trivex>> points;
    List<List<double>> extensions;
    flaw.ScaleExtensions(1.0, points, extensions);
    EXPECT_EQ(AsVector(points[0]), AsVector(before));
    EXPECT_EQ(extensions[0][3], 0.5);
    // Factor 0 takes the whole advance back: the new points fall on the old ones, and the flaw's
    // own extensions become zero along with the output.
    flaw.ScaleExtensions(0.0, points, extensions);
    EXPECT_EQ(AsVector(points[0]), AsVector(flaw.fitOldPoints[0]));
    EXPECT_EQ(AsVector(extensions[0]), AsVector(Same(0.0, 9)));
    EXPECT_EQ(AsVector(flaw.fitExtensions[0]), AsVector(Same(0.0, 9)));
}

TEST(FlawFrontCorrections, ExtrapolateFitEndsReachesTheSurfaceWithTheDefaultAmounts)
{
    // Declared ahead of both flaws, which are given only a raw pointer to it, so that it is
    // destroyed after them.
    auto box = BoxSurface({0, 0, 0}, {10, 10, 10});
    List<List<Trivex>> withDefault, withRecord;
    // Goes in empty; the call itself adds one record for the single front, and its amounts are
    // read back below.
    FitParamList empty;
    {
        FittedFlaw fitted;
        fitted.flaw->SetModelSurface(box.get());
        fitted.flaw->surfaceTol = 0.1;
        fitted.flaw->ExtrapolateFitEnds(empty, withDefault);
        // The old points stay; the ends are moved, not added.
        EXPECT_EQ(AsVector(fitted.flaw->fitOldPoints[0]), AsVector(Row({1, 5, 5}, {9, 5, 5}, 9)));
    }
    ASSERT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty[0].extrapFirst, 2.0);
    EXPECT_EQ(empty[0].extrapLast, 2.0);
    ASSERT_EQ(withDefault[0].Count(), 9);
    // The ends start at x = 1 and x = 9 and must pass beyond the faces, not just touch them. Index
    // -1 is the last point.
    EXPECT_LT(withDefault[0][0].x, 0.0);
    EXPECT_GT(withDefault[0][-1].x, 10.0);
    // An inner point must stay exactly where it was: index 4 is x = 5, and y = 5 - 0.5 = 4.5.
    EXPECT_EQ(withDefault[0][4], (Trivex {5, 4.5, 5}));

    FittedFlaw fitted;
    fitted.flaw->SetModelSurface(box.get());
    fitted.flaw->surfaceTol = 0.1;
    // A default record passed in must give the same points as the empty list, to the last bit. A
    // fresh flaw is used so that both runs start from the same fit.
    FitParamList explicitDefault = {FitFrontParams::FitData()};
    fitted.flaw->ExtrapolateFitEnds(explicitDefault, withRecord);
    EXPECT_EQ(AsVector(withRecord[0]), AsVector(withDefault[0]));
}

TEST(FlawFrontCorrections, FlattenToFrontPlanesProjectsOntoTheCurrentFrontsPlane)
{
    CurrentFronts fronts;
    fronts.AddPolyline({{0, 0, 2}, {4, 0, 2}, {4, 3, 2}, {0, 3, 2}}, {0, 0, 1});
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, CrackGrowthData());
    // The first point lies above the plane z = 2. The second lies below it and, with y = -1,
    // outside the rectangle, so the projection has to use the unbounded plane. Only z may change.
    List<List<Trivex>> points = {{{1, 1, 5}, {2, -1, -3}}};
    flaw.FlattenToFrontPlanes(points);
    EXPECT_NEAR(points[0][0].Distance({1, 1, 2}), 0.0, 1e-12);
    EXPECT_NEAR(points[0][1].Distance({2, -1, 2}), 0.0, 1e-12);
}

TEST(FlawFrontCorrections, PlanarKinkCheckMeasuresOnlyBeyondItsCosineLimit)
{
    struct KinkCase {
        double degrees;
        bool planar;
    };
    for (const KinkCase c : {KinkCase {0.0, true}, KinkCase {2.0, true}, KinkCase {3.0, false}}) {
        SCOPED_TRACE(c.degrees);
        FittedFlaw fitted;
        FlawFront& flaw = *fitted.flaw;
        // Point 2 kinks towards the normal.
        const double a = c.degrees * std::numbers::pi / 180.0;
        // Tilts the advance out of the plane but keeps its length of 0.5. At 3 degrees it is about
        // (0, -0.4993, 0.0262); at 0 degrees it is the fixture's own advance.
        flaw.fitNewPoints[0][2] = flaw.fitOldPoints[0][2] + Trivex(0, -std::cos(a), std::sin(a)) * 0.5;
        WarningCapture warnings;
        EXPECT_EQ(flaw.CheckPlanarKinks(), c.planar);
        if (c.planar) {
            EXPECT_TRUE(warnings.Messages().empty());
        } else {
            ASSERT_EQ(warnings.Messages().size(), 1u);
            EXPECT_EQ(warnings.Messages()[0], "WARNING Kink angle at point 2 is 3.001522");
        }
        // Without any extension the front is not looked at.
        flaw.fitExtensions[0] = Same(0.0, 9);
        // Point 2 is still tilted here, so in the 3 degree case the zero extensions alone turn the
        // answer from false to true.
        EXPECT_TRUE(flaw.CheckPlanarKinks());
    }
}

TEST(FlawFrontCorrections, ProjectOldOnNewNeedsTheNewFrontAtLeastAsLong)
{
    FittedFlaw fitted;
    FlawFront& flaw = *fitted.flaw;
    List<Trivex> feet;
    ASSERT_TRUE(flaw.ProjectOldOnNew(0, feet));
    ASSERT_EQ(feet.Count(), 9);
    // Old point 3 is at x = 4, and its foot is straight across on the new front at y = 4.5.
    EXPECT_NEAR(feet[3].Distance({4, 4.5, 5}), 0.0, 1e-12);

    // The new front now runs from x = 2 to 8, while the old one runs from 1 to 9, so the old end
    // points have no foot on it. A failed call must leave the list empty.
    flaw.fitNewPoints[0] = Row({2, 4.5, 5}, {8, 4.5, 5}, 9);
    feet.Clear();
    EXPECT_FALSE(flaw.ProjectOldOnNew(0, feet));
    EXPECT_EQ(feet.Count(), 0);
    // There is only front 0; an index past the end gives false.
    EXPECT_FALSE(flaw.ProjectOldOnNew(3, feet));
}

TEST(FlawFrontCorrections, ResetFitBasesNeedsAsManyOldAsNewFronts)
{
    FittedFlaw fitted;
    FlawFront& flaw = *fitted.flaw;
    flaw.fitOldPoints.Append(flaw.fitOldPoints[0]);
    flaw.fitOldPoints.Append(flaw.fitOldPoints[0]);
    flaw.fitNewPoints.Append(flaw.fitNewPoints[0]);
    // The value 7 cannot come from these points, which are 0.5 apart, so it shows whether the call
    // rewrote the extensions. With three old fronts and two new ones it must not.
    flaw.fitExtensions = {Same(7.0, 9)};
    flaw.ResetFitBases();
    EXPECT_EQ(flaw.fitExtensions.Count(), 1);
    EXPECT_EQ(flaw.fitExtensions[0][0], 7.0);

    // Two old and two new fronts now match. The extensions are measured again from the point
    // pairs, which gives 0.5, and the second front gets its entry and bases too.
    flaw.fitOldPoints.RemoveAt(2);
    flaw.ResetFitBases();
    ASSERT_EQ(flaw.fitExtensions.Count(), 2);
    ASSERT_EQ(flaw.fitBases.Count(), 2);
    EXPECT_NEAR(flaw.fitExtensions[1][4], 0.5, 1e-12);
    EXPECT_EQ(flaw.fitBases[1].Count(), 9);
}

} // namespace
} // namespace ZTools
