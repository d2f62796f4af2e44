#include "mesher/insert/TemplateRadiusFit.h"

#include "mesher/generate/FrontDesc.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include <gtest/gtest.h>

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
