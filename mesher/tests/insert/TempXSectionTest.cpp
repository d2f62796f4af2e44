#include "mesher/generate/NotchDesc.h"
#include "mesher/insert/TempXSection.h"

#include "base/ExceptBase.h"
#include "mesher/tests/generate/FrontDescFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

using Msh3D::NotchDesc;
using Msh3D::NotchXSection;
using Msh3D::TempXSection;
using Msh3D::XCPlane;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kXsPi = std::numbers::pi;

void XsExpectNear(const Trivex& actual, const Trivex& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A section about (1, 2, 3) whose angle 0 points along +x and whose untilted
// plane is z = 3: X = (1, 0, 0), Y = (0, 1, 0), Z = (0, 0, 1).
TempXSection XsSection(double radius, TempXSection::Tilt tilt)
{
    return TempXSection(0.5, Trivex(1.0, 2.0, 3.0), Trivex(2.0, 0.0, 0.0), Trivex(0.0, 0.0, 1.0), radius, tilt);
}

// A point section carrying one plane over the whole circle.
TempXSection XsPlaneSection(const Trivex& normal, const Trivex& point)
{
    TempXSection section(0.0, point, TempXSection::Tilt{});
    section.planes.Append(XCPlane{normal, point, -normal.Dot(point), -kXsPi, kXsPi});
    return section;
}

} // namespace

// Circle points lie at the ring radius (measured in the untilted plane) in the
// section's own plane, and AngleOf gives their angle back, tilted or not.
TEST(TempXSection, CirclePointsInTheTiltedPlane) {
    const TempXSection::Tilt tilts[] = {{0.0, 0.0}, {0.3, 0.0}, {0.0, -0.4}, {0.25, 0.35}};
    for (const TempXSection::Tilt& tilt : tilts) {
        SCOPED_TRACE(testing::Message() << tilt.alpha << " " << tilt.beta);
        const TempXSection section = XsSection(0.5, tilt);
        XsExpectNear(section.xAxis, Trivex(1.0, 0.0, 0.0), 1e-15);
        XsExpectNear(section.YAxis(), Trivex(0.0, 1.0, 0.0), 1e-15);
        XsExpectNear(section.zAxis, Trivex(0.0, 0.0, 1.0), 1e-15);
        ASSERT_EQ(section.planes.Count(), 1);
        const XCPlane& own = section.planes[0];
        const Trivex normal(std::sin(tilt.alpha), -std::cos(tilt.alpha) * std::sin(tilt.beta),
                            std::cos(tilt.alpha) * std::cos(tilt.beta));
        XsExpectNear(own.normal, normal, 1e-15);
        EXPECT_NEAR(own.offset, -normal.Dot(section.centre), 1e-15);
        for (int k = -7; k <= 8; ++k) {
            const double theta = k * kXsPi / 8.0;
            const Trivex d = section.PointAt(theta) - section.centre;
            EXPECT_NEAR(std::hypot(d.x, d.y), 0.5, 1e-14);
            EXPECT_NEAR(own.normal.Dot(section.PointAt(theta)) + own.offset, 0.0, 1e-14);
            EXPECT_NEAR(section.AngleOf(section.PointAt(theta)), theta, 1e-14);
            if (tilt.alpha == 0.0 && tilt.beta == 0.0) {
                EXPECT_EQ(d.z, 0.0);
            }
        }
    }
}

// A section tilted a right angle about either axis holds the front's
// direction: asking it for a point is refused instead of dividing by (almost)
// zero; the notch section likewise.
TEST(TempXSection, RightAngleTiltsHaveNoPoints) {
    const TempXSection::Tilt tilts[] = {{kXsPi / 2, 0.0}, {-kXsPi / 2, 0.0}, {0.0, kXsPi / 2}, {0.3, -kXsPi / 2}};
    for (const TempXSection::Tilt& tilt : tilts) {
        SCOPED_TRACE(testing::Message() << tilt.alpha << " " << tilt.beta);
        const TempXSection section = XsSection(0.5, tilt);
        EXPECT_THROW(section.PointAt(0.3), ZTools::ArgumentError);
        const NotchXSection notch(0.5, Trivex(1.0, 2.0, 3.0), tilt, Trivex(1.0, 2.5, 3.0));
        EXPECT_THROW(notch.PointAt(0.3), ZTools::ArgumentError);
    }
    // Just short of the right angle the points stay in the plane.
    const TempXSection steep = XsSection(0.5, {kXsPi / 2 - 1e-6, 0.0});
    EXPECT_TRUE(std::isfinite(steep.PointAt(0.0).z));
}

// A section that keeps failing to clear shrinks towards, never to or past,
// a zero radius.
TEST(TempXSection, ShrinkingStopsAtAPositiveRadius) {
    const TempXSection below = XsPlaneSection(Trivex(0.0, 0.0, -1.0), Trivex(0.0, 0.0, 3.1));
    for (const int done : {0, 12, 15, 19}) {
        SCOPED_TRACE(done);
        TempXSection section = XsSection(1.0, {0.0, 0.0});
        section.SetShrinkSteps(done);
        EXPECT_FALSE(section.FitRadius(0.05, below, false));
        EXPECT_GT(section.radius, 0.0);
        EXPECT_NEAR(section.radius, 1.0 - 0.05 * section.shrinkSteps, 1e-12);
        // A second call from there stays put.
        EXPECT_FALSE(section.FitRadius(0.05, below, false));
        EXPECT_GT(section.radius, 0.0);
    }
}

// Tilt fitting takes the deltas off the tilt until the section clears the
// other's planes; a section that clears keeps its radius, and shrinking
// stops at the first radius that clears, the one SetShrinkSteps gives back.
TEST(TempXSection, FittingTiltAndRadius) {
    // No planes to clear: the first trial tilt is taken as it is.
    TempXSection noPlanes(0.0, Trivex(), TempXSection::Tilt{});
    TempXSection adopted = XsSection(1.0, {0.3, 0.4});
    EXPECT_TRUE(adopted.FitTilt({0.1, 0.15}, 0.1, noPlanes, true));
    EXPECT_DOUBLE_EQ(adopted.tilt.alpha, 0.2);
    EXPECT_DOUBLE_EQ(adopted.tilt.beta, 0.25);
    EXPECT_EQ(adopted.radius, 1.0);

    // The plane z <= 3.1 above the section: the circle tilted by beta reaches
    // z = 3 + tan(beta). Deltas larger than the tilt try the untilted plane first.
    const TempXSection below = XsPlaneSection(Trivex(0.0, 0.0, -1.0), Trivex(0.0, 0.0, 3.1));
    TempXSection flattened = XsSection(1.0, {0.0, 0.4});
    EXPECT_TRUE(flattened.FitTilt({0.1, 0.5}, 0.05, below, true));
    EXPECT_EQ(flattened.tilt.alpha, 0.0);
    EXPECT_EQ(flattened.tilt.beta, 0.0);
    XsExpectNear(flattened.planes[0].normal, Trivex(0.0, 0.0, 1.0), 1e-15);
    // Halved deltas: 0.4 - 0.2 - 0.1 - 0.05 - 0.025 = 0.025 is the first tilt that clears by 0.05.
    TempXSection reduced = XsSection(1.0, {0.0, 0.4});
    EXPECT_TRUE(reduced.FitTilt({0.0, 0.2}, 0.05, below, true));
    EXPECT_NEAR(reduced.tilt.beta, 0.025, 1e-15);
    EXPECT_EQ(reduced.shrinkSteps, 0);
    // Reversing the plane's orientation puts the circle on its wrong side: the radius cannot help.
    TempXSection reversed = XsSection(1.0, {0.0, 0.0});
    EXPECT_FALSE(reversed.FitRadius(0.05, below, false));
    EXPECT_EQ(reversed.shrinkSteps, 10);
    EXPECT_NEAR(reversed.radius, 0.5, 1e-12);

    // The plane x <= 1.8 ahead of the centre: a radius r clears by 0.12 when r <= 0.68.
    const TempXSection ahead = XsPlaneSection(Trivex(-1.0, 0.0, 0.0), Trivex(1.8, 0.0, 0.0));
    TempXSection small = XsSection(0.5, {});
    EXPECT_TRUE(small.FitRadius(0.12, ahead, true));
    EXPECT_EQ(small.radius, 0.5);
    EXPECT_EQ(small.shrinkSteps, 0);
    TempXSection shrunk = XsSection(1.0, {});
    EXPECT_TRUE(shrunk.FitRadius(0.12, ahead, true));
    EXPECT_EQ(shrunk.shrinkSteps, 7);
    EXPECT_NEAR(shrunk.radius, 0.65, 1e-12);
    EXPECT_NEAR(shrunk.Clearance(ahead.planes[0], true), 0.15, 1e-9);
    TempXSection again = XsSection(1.0, {});
    again.SetShrinkSteps(shrunk.shrinkSteps);
    EXPECT_NEAR(again.radius, shrunk.radius, 1e-12);
    // A tilt that cannot be fitted falls back on the radius.
    TempXSection fallback = XsSection(1.0, {0.0, 0.0});
    EXPECT_TRUE(fallback.FitTilt({0.0, 0.0}, 0.12, ahead, true));
    EXPECT_EQ(fallback.shrinkSteps, 7);
}

// A notch section built from a notch description: the circle and the plane
// are centred at the notch centre, one root radius behind the front point.
TEST(TempXSection, NotchSectionAboutTheNotchCentre) {
    T::ArcFront arc(2, kXsPi / 2.0, false);
    NotchDesc notch(0.05, 0.25, false, arc.chains, &arc.geometry, arc.model);
    const double u = 0.3;
    const Trivex point = notch.Point(u);
    const Trivex x = notch.Direction(u, 0);
    const Trivex tangent = notch.Tangent(u, 0);
    const Trivex y = (tangent - tangent.Dot(x) * x).Normalized();
    const Trivex notchCentre = point - notch.NotchRadius(u) * x;
    NotchXSection section(u, point, x, y, 0.25, TempXSection::Tilt{}, notchCentre);

    ASSERT_EQ(section.planes.Count(), 1);
    EXPECT_NEAR(section.planes[0].normal.Dot(notchCentre) + section.planes[0].offset, 0.0, 1e-15);
    XsExpectNear(section.planes[0].normal, x.Cross(y.Cross(x)).Normalized(), 1e-12);
    XsExpectNear(section.PointAt(0.0), notchCentre + 0.25 * x, 1e-14);
    XsExpectNear(section.PointAtLocal(0.0, 0.0), notchCentre, 1e-15);
    for (int k = -3; k <= 4; ++k) {
        const double theta = k * kXsPi / 4.0;
        EXPECT_NEAR(section.PointAt(theta).Distance(notchCentre), 0.25, 1e-14);
        EXPECT_NEAR(section.AngleOf(section.PointAt(theta)), theta, 1e-14);
        EXPECT_NEAR((section.PointAt(theta) - notchCentre).Dot(tangent), 0.0, 1e-14);
    }
    section.SetTilt({0.2, 0.1});
    EXPECT_NEAR(section.planes[0].normal.Dot(notchCentre) + section.planes[0].offset, 0.0, 1e-15);
    EXPECT_NEAR(section.planes[0].normal.Dot(section.PointAtLocal(0.03, -0.02)) + section.planes[0].offset, 0.0,
                1e-15);

    std::unique_ptr<TempXSection> copy = section.Clone();
    auto* notchCopy = dynamic_cast<NotchXSection*>(copy.get());
    ASSERT_NE(notchCopy, nullptr);
    EXPECT_EQ(notchCopy->notchCentre, notchCentre);
    XsExpectNear(copy->PointAt(1.0), section.PointAt(1.0), 0.0);

    std::ostringstream drawing;
    section.Draw(drawing);
    EXPECT_EQ(drawing.str().rfind("e ", 0), 0u);
    EXPECT_NE(drawing.str().find(" c\n"), std::string::npos);
}
