#include "mesher/insert/TemplateRadiusFit.h"

#include "mesher/generate/FrontDesc.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Msh3D::FrontDesc;
using Msh3D::TemplateRadiusFit;
using Msh3D::Testing::BuildFront;
using ZTools::Trivex;

constexpr double kPi = 3.14159265358979323846;

/// The radii at the front's joints, start of the first segment to end of the last.
std::vector<double> JointRadii(const FrontDesc& front)
{
    std::vector<double> radii;
    for (const FrontDesc::SegData& seg : front.segs)
        radii.push_back(seg.radiusStart);
    radii.push_back(front.segs[front.segs.Count() - 1].radiusEnd);
    return radii;
}

} // namespace

// A radius within the curvature's share is kept whole; a larger one is cut
// to that share (0.9 of the unit circle's radius) all round a penny front.
TEST(TemplateRadiusFit, ACircleCarriesAShareOfItsRadius)
{
    struct RadiusCase {
        double asked;
        double carried;
    };
    // The arcs are cubic fits of the circle, their curvature within 1e-3 of 1.
    const RadiusCase cases[] = {{0.5, 0.5}, {0.85, 0.85}, {2.0, Msh3D::kCurvatureShare}};
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(c.asked);
        BuildFront built(Msh3D::Testing::PennyArcs(8), true, {});
        FrontDesc front(c.asked, true, built.chains, &built.geometry, built.model, false);
        const TemplateRadiusFit fit = Msh3D::FitTemplateRadius(front, c.asked);
        EXPECT_NEAR(fit.smallest, c.carried, 1e-3);
        EXPECT_EQ(fit.shrunk, c.carried < c.asked);
        for (double radius : JointRadii(front))
            EXPECT_NEAR(radius, c.carried, 1e-3);
        EXPECT_NEAR(front.Radius(0.37), c.carried, 1e-3);
        EXPECT_NEAR(fit.point.Length(), 1.0, 1e-6);
    }
}

// A front that curves round a quarter of the unit circle and runs straight
// on: the arc carries 0.9, the straight part's radius grows from it by half
// the length run (1.4 and 1.9 one and two lengths on) up to the asked 2.
TEST(TemplateRadiusFit, TheShrunkRadiusGrowsBackAlongAStraightFront)
{
    std::vector<ZTools::FrontGeomSegment> pieces = {Msh3D::Testing::ArcGeometry(0.0, kPi / 4),
                                                    Msh3D::Testing::ArcGeometry(kPi / 4, kPi / 2)};
    const Trivex up(0.0, 0.0, 1.0);
    for (int i = 0; i < 3; ++i)
        pieces.push_back(Msh3D::Testing::StraightGeometry(Trivex(-i, 1.0, 0.0), Trivex(-i - 1.0, 1.0, 0.0), up));
    BuildFront built(pieces, false, {});
    FrontDesc front(2.0, false, built.chains, &built.geometry, built.model, false);
    const TemplateRadiusFit fit = Msh3D::FitTemplateRadius(front, 2.0);
    const std::vector<double> expected = {0.9, 0.9, 0.9, 1.4, 1.9, 2.0};
    const std::vector<double> radii = JointRadii(front);
    ASSERT_EQ(radii.size(), expected.size());
    for (std::size_t j = 0; j < radii.size(); ++j)
        EXPECT_NEAR(radii[j], expected[j], 1e-3) << "joint " << j;
    EXPECT_TRUE(fit.shrunk);
    EXPECT_NEAR(fit.smallest, 0.9, 1e-3);
}

// A straight front needs no shrinking, whatever the radius.
TEST(TemplateRadiusFit, AStraightFrontKeepsItsRadius)
{
    BuildFront built(Msh3D::Testing::Polyline({Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(3, 0, 0)}), false, {});
    FrontDesc front(5.0, false, built.chains, &built.geometry, built.model, false);
    const TemplateRadiusFit fit = Msh3D::FitTemplateRadius(front, 5.0);
    EXPECT_FALSE(fit.shrunk);
    for (double radius : JointRadii(front))
        EXPECT_EQ(radius, 5.0);
}

// A semicircular front below the surface y = 0 of a body y < 0, from its end
// (-1, 0, 0) to (1, 0, 0): behind every front point the crack reaches the
// surface one radius away, so the rings inside the body keep to 0.75 of
// that; the ends, in the surface, keep what the curvature lets them.
TEST(TemplateRadiusFit, RingsKeepOffTheSurfaceTheFrontRunsTowards)
{
    struct RoomCase {
        double asked;
        double inside;
        double atEnds;
    };
    const RoomCase cases[] = {{0.5, 0.5, 0.5}, {2.0, Msh3D::kRoomShare, Msh3D::kCurvatureShare}};
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.asked);
        std::vector<ZTools::FrontGeomSegment> pieces;
        for (int k = 0; k < 4; ++k)
            pieces.push_back(Msh3D::Testing::PennyArcGeometry(kPi + k * kPi / 4, kPi + (k + 1) * kPi / 4));
        BuildFront built(pieces, false, {});
        FrontDesc front(c.asked, false, built.chains, &built.geometry, built.model, false);
        Msh3D::FitTemplateRadius(front, c.asked);
        Msh3D::FitRadiusToSurfaceEnd(front, Trivex(1, 0, 0), Trivex(0, -1, 0), c.asked);
        const std::vector<double> radii = JointRadii(front);
        ASSERT_EQ(radii.size(), 5u);
        for (std::size_t j = 1; j + 1 < radii.size(); ++j)
            EXPECT_NEAR(radii[j], c.inside, 1e-3) << "joint " << j;
        EXPECT_NEAR(radii.front(), c.atEnds, 1e-3);
        EXPECT_NEAR(radii.back(), c.atEnds, 1e-3);
    }
}

namespace {

/// The points a ring of `radius` about the end (4, 0, 0) on the bore of a
/// hole of radius `bore` about the y axis lays onto the bore, at the six
/// angle positions of an end section (the crack in the plane z = 0).
ZTools::List<Trivex> BorePoints(double bore, double radius)
{
    ZTools::List<Trivex> points;
    for (int c = 0; c <= 6; ++c) {
        const double angle = -kPi + c * kPi / 3.0;
        const double y = radius * std::cos(angle);
        const double z = radius * std::sin(angle);
        points.Append(Trivex(std::sqrt(bore * bore - z * z) - bore + 4.0, y, z));
    }
    return points;
}

/// The largest height of the points off the plane x = 4.
double LargestBend(const ZTools::List<Trivex>& points)
{
    double bend = 0.0;
    for (const Trivex& q : points)
        bend = std::max(bend, std::fabs(q.x - 4.0));
    return bend;
}

} // namespace

// An end section laid onto the bore of a hole: the radius the bend leaves
// room for is where the bore bends away from the section by
// kSurfaceBendShare of the first ring's width, the same whatever ring
// sampled it, and twice as large on a bore twice as wide; a flat surface
// leaves room for any radius.
TEST(TemplateRadiusFit, AnEndSectionOnABoreKeepsToItsBend)
{
    const Trivex end(4, 0, 0);
    const Trivex inward(1, 0, 0);
    const double share = 0.5;  // two rings of equal width
    ZTools::List<Trivex> flat;
    for (const Trivex& q : BorePoints(4.0, 1.0))
        flat.Append(Trivex(4.0, q.y, q.z));
    EXPECT_TRUE(std::isinf(Msh3D::SurfaceBendRadius(end, inward, flat, 1.0, share)));

    struct BendCase {
        double bore;
        double sampled;
    };
    const BendCase cases[] = {{4.0, 0.2}, {4.0, 1.0}, {4.0, 1.5}, {8.0, 1.0}};
    double onBore4 = 0.0;
    for (const BendCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "bore " << c.bore << ", ring " << c.sampled);
        const double fits =
            Msh3D::SurfaceBendRadius(end, inward, BorePoints(c.bore, c.sampled), c.sampled, share);
        ASSERT_TRUE(std::isfinite(fits));
        // A ring of that radius meets the surface bent away by the share of its first ring.
        EXPECT_NEAR(LargestBend(BorePoints(c.bore, fits)), Msh3D::kSurfaceBendShare * share * fits, 0.03 * fits);
        if (c.bore == 4.0 && onBore4 == 0.0)
            onBore4 = fits;
        if (c.bore == 4.0)
            EXPECT_NEAR(fits, onBore4, 0.03 * onBore4);
        else
            EXPECT_NEAR(fits, 2.0 * onBore4, 0.03 * 2.0 * onBore4);
    }
}

// The bend's limit holds the rings within their reach of the end; beyond it
// the radius grows back along the front as fast as the fit lets it.
TEST(TemplateRadiusFit, TheBendLimitHoldsTheEndOfTheFront)
{
    std::vector<ZTools::FrontGeomSegment> pieces;
    for (int k = 0; k < 4; ++k)
        pieces.push_back(Msh3D::Testing::PennyArcGeometry(kPi + k * kPi / 4, kPi + (k + 1) * kPi / 4));
    BuildFront built(pieces, false, {});
    FrontDesc front(0.5, false, built.chains, &built.geometry, built.model, false);
    Msh3D::FitTemplateRadius(front, 0.5);
    EXPECT_FALSE(Msh3D::FitRadiusToSurfaceEnd(front, Trivex(1, 0, 0), Trivex(0, -1, 0), 0.5));
    EXPECT_TRUE(Msh3D::FitRadiusToSurfaceEnd(front, Trivex(1, 0, 0), Trivex(0, -1, 0), 0.5, 0.3));
    const std::vector<double> radii = JointRadii(front);
    ASSERT_EQ(radii.size(), 5u);
    EXPECT_NEAR(radii.back(), 0.3, 1e-12);
    for (std::size_t j = 0; j + 1 < radii.size(); ++j)
        EXPECT_NEAR(radii[j], 0.5, 1e-12) << "joint " << j;
}
