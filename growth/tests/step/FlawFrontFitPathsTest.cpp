#include "growth/step/FlawFront.h"

#include "growth/tests/step/FlawFrontFixtures.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;

// A closed front: a ring of radius 1 in the plane z = 0 with the given number of
// segments (the first point repeated at the end), grown radially by 0.5.
struct RingGrowth {
    CurrentFronts fronts;
    CrackGrowthData data;
    std::unique_ptr<FlawFront> flaw;

    /// A ring of `segments` points, its first point repeated at the end unless
    /// `repeatFirst` is false.
    explicit RingGrowth(int segments, bool repeatFirst = true)
    {
        List<Trivex> ring;
        for (int k = 0; k < segments + (repeatFirst ? 1 : 0); ++k) {
            const double angle = 2.0 * std::numbers::pi * (k % segments) / segments;
            ring.Append(Trivex(std::cos(angle), std::sin(angle), 0));
        }
        fronts.AddPolyline(ring, {0, 0, 1});
        data.AppendStep(String());
        CrackFront front;
        for (const Trivex& p : ring) {
            FrontPoint point;
            point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
            point.Coord = p;
            point.Axes[0] = p;
            point.Axes[1] = Trivex(0, 0, 1);
            point.Axes[2] = Cross(point.Axes[0], point.Axes[1]);
            point.Ext = 0.5;
            front.points.Append(point);
        }
        data.steps[-1].fronts.Append(front);
        flaw = std::make_unique<FlawFront>(fronts.points, fronts.normals, fronts.segments, data);
    }
};

FitParamList PathParams(FitFrontParams::SmoothingOpts kind, int discard = 0)
{
    FitFrontParams::FitData record;
    record.smoothingType = kind;
    record.discardFirst = discard;
    record.discardLast = discard;
    return {record};
}

TEST(FlawFrontFitPaths, SplineResampleSpacesPointsEvenlyAlongTheCurve)
{
    List<Trivex> points = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    FlawFront::CubicSplineResample(points);
    ASSERT_EQ(points.Count(), 4);
    EXPECT_EQ(points[0], (Trivex {0, 0, 0}));
    EXPECT_NEAR(points[1].x, 4.0 / 3, 1e-3);
    EXPECT_NEAR(points[2].x, 8.0 / 3, 1e-3);
    EXPECT_NEAR(points[3].x, 4.0, 1e-12);
    for (const Trivex& p : points)
        EXPECT_NEAR(std::abs(p.y) + std::abs(p.z), 0.0, 1e-12);
    List<Trivex> two = {{0, 0, 0}, {1, 0, 0}};
    FlawFront::CubicSplineResample(two);
    EXPECT_EQ(two[1], (Trivex {1, 0, 0}));
}

TEST(FlawFrontFitPaths, SplineFitOfAnOpenFrontReachesTheSurface)
{
    StraightGrowth growth(11);
    FitParamList params = PathParams(FitFrontParams::CUBIC_SPLINE);
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(growth.flaw->CubicSplineFit(0, params, fitted, partners, ext, false));
    ASSERT_GE(fitted.Count(), 9);   // doubled end pairs outside the model are dropped
    for (const Trivex& p : fitted) {
        EXPECT_NEAR(p.x, 3.0, 1e-9);
        EXPECT_NEAR(p.z, 5.0, 1e-9);
    }
    EXPECT_LT(fitted[0].y, 0.0);
    EXPECT_GT(fitted[-1].y, 10.0);
    EXPECT_EQ(partners.Count(), fitted.Count());
    EXPECT_EQ(ext.Count(), fitted.Count());

    // Discards that leave two points: no spline.
    StraightGrowth shortGrowth(4);
    params = PathParams(FitFrontParams::CUBIC_SPLINE, 1);
    EXPECT_FALSE(shortGrowth.flaw->CubicSplineFit(0, params, fitted, partners, ext, false));
}

TEST(FlawFrontFitPaths, SplineFitOfAClosedFrontEndsOnItsFirstPoint)
{
    RingGrowth growth(10);
    FitParamList params = PathParams(FitFrontParams::CUBIC_SPLINE);
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(growth.flaw->CubicSplineFit(0, params, fitted, partners, ext, true));
    ASSERT_EQ(fitted.Count(), 12);
    EXPECT_EQ(fitted[11], fitted[0]);
    EXPECT_EQ(partners.Count(), 12);
    EXPECT_EQ(ext.Count(), 12);
    EXPECT_EQ(growth.flaw->fitNewPoints[0].Count(), 12);
}

TEST(FlawFrontFitPaths, HermiteFitOfAClosedFront)
{
    RingGrowth growth(16);
    FlawFront& flaw = *growth.flaw;
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(flaw.HermitianFit(0, fitted, partners, ext));
    ASSERT_EQ(fitted.Count(), 17);
    EXPECT_EQ(fitted[16], fitted[0]);
    for (const Trivex& p : fitted)
        EXPECT_NEAR(p.Length(), 1.5, 0.02);
    EXPECT_EQ(partners.Count(), 17);
    EXPECT_EQ(flaw.HermitianFitQuality(0), 1.0);

    // A piece without length cannot be fitted: the points stay and are stored.
    for (int k = 0; k <= 4; ++k)
        flaw.newPoints[0][k] = flaw.newPoints[0][0];
    const List<Trivex> raw = flaw.newPoints[0];
    ASSERT_TRUE(flaw.HermitianFit(0, fitted, partners, ext));
    EXPECT_EQ(AsVector(fitted), AsVector(raw));
    EXPECT_EQ(AsVector(flaw.fitNewPoints[0]), AsVector(raw));
    EXPECT_EQ(flaw.HermitianFitQuality(0), -1.0);
}

// A closed front given without its first point repeated keeps every point,
// the last one included, and the last quarter is fitted like the others.
TEST(FlawFrontFitPaths, HermiteFitOfAClosedFrontWithoutTheRepeatedPoint)
{
    RingGrowth growth(16, false);
    FlawFront& flaw = *growth.flaw;
    ASSERT_EQ(flaw.newPoints[0].Count(), 16);
    const List<Trivex> grown = flaw.newPoints[0];
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(flaw.HermitianFit(0, fitted, partners, ext));
    ASSERT_EQ(fitted.Count(), 16);
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(fitted[k].Length(), 1.5, 0.02);
        EXPECT_LT(fitted[k].Distance(grown[k]), 0.02);
    }
    EXPECT_EQ(flaw.HermitianFitQuality(0), 1.0);
}

// An embedded elliptical front, semi-axes 2 and 1, points at even parametric
// angles, grown along its outward normal by a smooth step that is largest at
// the ends of the minor axis (about as a fatigue step grows it). Four cubics
// cannot follow the ellipse itself to a small share of the step; the fit must
// smooth the growth and keep the front's own shape.
TEST(FlawFrontFitPaths, HermiteFitKeepsTheShapeOfAnEllipticalFront)
{
    const int segments = 66;
    CurrentFronts fronts;
    List<Trivex> ellipse, grown;
    const double largest = 0.25;
    for (int k = 0; k <= segments; ++k) {
        const double phi = 2.0 * std::numbers::pi * (k % segments) / segments;
        const Trivex point(2.0 * std::cos(phi), std::sin(phi), 0.0);
        const Trivex normal = Trivex(std::cos(phi), 2.0 * std::sin(phi), 0.0).Normalized();
        // K of an embedded ellipse along its front, to the third power.
        const double kI = std::pow(std::pow(std::sin(phi), 2) + 0.25 * std::pow(std::cos(phi), 2), 0.25);
        ellipse.Append(point);
        grown.Append(point + normal * (largest * kI * kI * kI));
    }
    fronts.AddPolyline(ellipse, {0, 0, 1});
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, CrackGrowthData());
    ASSERT_TRUE(flaw.SetFronts({ellipse}, {grown}));

    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(flaw.HermitianFit(0, fitted, partners, ext));
    ASSERT_EQ(fitted.Count(), grown.Count());
    // Within 2 % of the largest step everywhere, 1 % at the ends of the minor
    // axis, where the step is largest.
    double worst = 0.0;
    for (int k = 0; k < grown.Count(); ++k)
        worst = std::max(worst, fitted[k].Distance(grown[k]));
    EXPECT_LT(worst, 0.02 * largest);
    for (const int k : {16, 17, 49, 50}) {
        SCOPED_TRACE(k);
        EXPECT_LT(fitted[k].Distance(grown[k]), 0.01 * largest);
    }
    EXPECT_EQ(flaw.HermitianFitQuality(0), 1.0);
}

TEST(FlawFrontFitPaths, HermiteQualityFindsAPointPulledBehindItsOldPosition)
{
    RingGrowth growth(16);
    FlawFront& flaw = *growth.flaw;
    // A point grown backwards, inside the old front: the smooth fit lies ahead of it.
    flaw.newPoints[0][6] = flaw.oldPoints[0][6] * 0.9;
    EXPECT_LT(flaw.HermitianFitQuality(0), 0.0);
}

TEST(FlawFrontFitPaths, KinkExtensionPathNeedsMoreThanFourKeptPoints)
{
    StraightGrowth growth(6);
    FlawFront& flaw = *growth.flaw;
    FitParamList params = PathParams(FitFrontParams::KINK_EXTEN_POLY, 1);
    List<Trivex> fitted, partners;
    List<double> ext;
    EXPECT_FALSE(flaw.KinkExtenFit(0, params, fitted, partners, ext));
    EXPECT_EQ(AsVector(fitted), AsVector(flaw.newPoints[0]));
    EXPECT_EQ(AsVector(partners), AsVector(flaw.oldPoints[0]));
    EXPECT_EQ(AsVector(ext), AsVector(flaw.fitExtensions[0]));

    StraightGrowth longer(11);
    params = PathParams(FitFrontParams::KINK_EXTEN_POLY);
    ASSERT_TRUE(longer.flaw->KinkExtenFit(0, params, fitted, partners, ext));
    EXPECT_LT(fitted[0].y, 0.0);
    EXPECT_GT(fitted[-1].y, 10.0);
    EXPECT_EQ(partners.Count(), fitted.Count());
}

TEST(FlawFrontFitPaths, UnfittedPathExtrapolatesBothEnds)
{
    StraightGrowth growth(11);
    FitParamList params = PathParams(FitFrontParams::NOFIT_NOEXTRAP);
    List<Trivex> fitted, partners;
    List<double> ext;
    ASSERT_TRUE(growth.flaw->NoFitFront(0, params, fitted, partners, ext));
    EXPECT_LT(fitted[0].y, 0.0);
    EXPECT_GT(fitted[-1].y, 10.0);
    EXPECT_EQ(fitted[5], (Trivex {3, 5, 5}));
    EXPECT_EQ(partners.Count(), fitted.Count());
    EXPECT_GT(params[0].extrapFirst, 0.0);
}

} // namespace
} // namespace ZTools
