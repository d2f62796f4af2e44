/*
 * Builds elliptical, curved elliptical and ring cracks from shape parameters and compares them
 * with closed-form geometry: the ellipse equation, exact areas, normals and the order of front
 * vertices. The parameters go in through the constructor; Build then fills the outline count,
 * patches, fronts, front geometry and radii that the checks read, so it has to run before them.
 * Shapes that cannot enclose a surface must end with an empty patch list.
 */
#include "flaws/EllipseCracks.h"

#include "base/tests/WarningCapture.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ZTools;

namespace {

constexpr double kEllipsePi = std::numbers::pi;

} // namespace

struct EllipseCountCase {
    double a, b;
    int level;
    int outline;
    double clearance;
};
// Outline divided by level gives 50, 200, 200, 100 and 150 for axis ratios 1, 10, 10.02, 2 and 5,
// whichever axis is longer. The clearance falls to 0.6 once the ratio passes 10.01.
const EllipseCountCase kEllipseCounts[] = {
    {1.0, 1.0, 1, 50, 0.9},
    {10.0, 1.0, 1, 200, 0.9},   // 10 < 10.01 x 1
    {10.02, 1.0, 1, 200, 0.6},
    {2.0, 1.0, 3, 300, 0.9},
    {1.0, 5.0, 1, 150, 0.9},
};

TEST(EllipseCrack, CountsFrontAndFactors)
{
    for (const auto& c : kEllipseCounts) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " level " << c.level);
        EllipseCrack crack({c.a, c.b}, TemplateParams());
        crack.refinementLevel = c.level;
        crack.Build();
        EXPECT_EQ(crack.outlineCount, c.outline);
        ASSERT_EQ(crack.fronts.Count(), 1);
        // A closed front repeats its first vertex at the end, hence outline + 1 entries for
        // outline segments; index -1 reads the last entry.
        EXPECT_EQ(crack.fronts[0].Count(), c.outline + 1);
        EXPECT_EQ(crack.fronts[0][0], 0);
        EXPECT_EQ(crack.fronts[0][-1], 0);
        EXPECT_EQ(crack.frontGeometry[0].Count(), c.outline);
        ASSERT_EQ(crack.templateParams.Radii.Count(), 1);
        EXPECT_DOUBLE_EQ(crack.templateParams.Radii[0], 0.1 * std::min(c.a, c.b));
        EXPECT_DOUBLE_EQ(crack.DefaultTemplateRadius(), 0.1 * std::min(c.a, c.b));
        PlanarMesh mesh;
        crack.MeshingFactors(mesh);
        EXPECT_DOUBLE_EQ(mesh.minDistRatio, c.clearance);
        EXPECT_DOUBLE_EQ(mesh.sizeRatio, 2.0 * c.clearance);
        for (int i = 0; i < c.outline; ++i) {
            const Trivex& p = crack.vertices.Get(i);
            EXPECT_NEAR(p.x * p.x / (c.a * c.a) + p.y * p.y / (c.b * c.b), 1.0, 1e-12);
        }
        // At its interpolation points the local x is the ellipse's own normal.
        for (const FrontGeomSegment& segment : crack.frontGeometry[0]) {
            // k / 3 gives 0, 1/3, 2/3 and 1, the four points that fix a cubic. Between them the
            // curve only approximates the ellipse, so the normal is not compared there.
            for (int k = 0; k <= 3; ++k) {
                const Trivex p = segment.curve.Evaluate(k / 3.0);
                const Trivex normal = Trivex(p.x / (c.a * c.a), p.y / (c.b * c.b), 0.0).Normalized();
                EXPECT_LT(segment.localX.Evaluate(k / 3.0).Distance(normal), 1e-9);
            }
        }
        const Trivex inside(0.0, 0.0, 0.0);
        ExpectTemplateFronts(crack, &inside);
    }
}

TEST(EllipseCrack, AreaConvergesToTheEllipse)
{
    const double a = 2.0, b = 1.0, exact = kEllipsePi * a * b;
    EllipseCrack crack({a, b}, TemplateParams());
    crack.Build();
    const double error1 = std::abs(FlawArea(crack) - exact);
    EXPECT_LT(error1 / exact, 1e-6);
    // Level 2 doubles the outline count and halves the edge length h, so an h^4 error shrinks by
    // 2^4 = 16.
    crack.refinementLevel = 2;
    crack.Build();
    const double error2 = std::abs(FlawArea(crack) - exact);
    // Cubic edges through exact third points: the error falls with h^4.
    EXPECT_NEAR(error1 / error2, 16.0, 1.0);
    EXPECT_LT(EdgeGap(crack), 1e-12);
    for (const FlawGeometry::Patch& patch : crack.patches)
        EXPECT_GT(patch.surface.Normal(1.0 / 3.0, 1.0 / 3.0).z, 0.0);
}

TEST(EllipseCrack, BuildTwiceAndBadParameters)
{
    EllipseCrack crack({1.0, 1.0}, TemplateParams());
    crack.Build();
    const int patchCount = crack.patches.Count();
    crack.Build();
    EXPECT_EQ(crack.patches.Count(), patchCount);
    EXPECT_EQ(crack.fronts.Count(), 1);
    EXPECT_EQ(crack.templateParams.Radii.Count(), 1);

    WarningCapture warnings;
    // A zero axis, a negative axis and a missing second axis: all three must give an empty flaw
    // without a warning.
    for (const List<double>& shape : {List<double>{1.0, 0.0}, List<double>{-1.0, 1.0}, List<double>{1.0}}) {
        EllipseCrack bad(shape, TemplateParams());
        bad.Build();
        EXPECT_EQ(bad.patches.Count(), 0);
        EXPECT_EQ(bad.fronts.Count(), 0);
        EXPECT_EQ(bad.frontGeometry.Count(), 0);
    }
    EXPECT_TRUE(warnings.Messages().empty());
    EXPECT_EQ(ParametricFlaw().DefaultTemplateRadius(), -1.0);
}

TEST(RingCrack, AreaFrontsAndRadius)
{
    const double a = 4.0, b = 3.0, c = 1.0, d = 2.0;
    // The last two parameters switch the outer and the inner front on when 1 and off when -1.
    RingCrack both({a, b, c, d, 1.0, 1.0}, TemplateParams());
    both.Build();
    const int n = both.outlineCount;
    EXPECT_EQ(n, 100); // d = 2 c doubles the count
    EXPECT_NEAR(FlawArea(both), kEllipsePi * (a * b - c * d), 1e-5);
    EXPECT_LT(EdgeGap(both), 1e-12);
    ASSERT_EQ(both.fronts.Count(), 2);
    // Outer vertices are 0 to n - 1, inner ones n to 2n - 1. The inner front runs backwards: it
    // starts at 100, goes on to 199 and ends at 100 again.
    EXPECT_EQ(both.fronts[1][0], n);
    EXPECT_EQ(both.fronts[1][1], 2 * n - 1);
    EXPECT_EQ(both.fronts[1][-1], n);
    EXPECT_DOUBLE_EQ(both.DefaultTemplateRadius(), 0.1);
    EXPECT_DOUBLE_EQ(both.templateParams.Radii[0], 0.1);
    ExpectTemplateFronts(both, nullptr);

    // The inner front's local x points into the hole.
    const FrontGeomSegment& inner = both.frontGeometry[1][0];
    EXPECT_LT(inner.localX.Evaluate(0.0).Dot(inner.curve.Evaluate(0.0)), 0.0);

    RingCrack innerOnly({a, b, c, d, -1.0, 1.0}, TemplateParams());
    innerOnly.Build();
    ASSERT_EQ(innerOnly.fronts.Count(), 1);
    // With the outer front off, the inner one moves up to index 0, yet it still starts at vertex
    // n.
    EXPECT_EQ(innerOnly.fronts[0][0], n);
    EXPECT_EQ(innerOnly.frontGeometry.Count(), 1);

    RingCrack none({a, b, c, d, -1.0, -1.0}, TemplateParams());
    none.Build();
    EXPECT_GT(none.patches.Count(), 0);
    EXPECT_EQ(none.fronts.Count(), 0);
    EXPECT_EQ(none.frontGeometry.Count(), 0);
    EXPECT_EQ(none.templateParams.Radii.Count(), 1);

    // c = a leaves no ring width along x, although d = 2 is still below b = 3; one closed axis is
    // enough to give no surface.
    RingCrack closed({a, b, a, d, 1.0, 1.0}, TemplateParams());
    closed.Build();
    EXPECT_EQ(closed.patches.Count(), 0);
}

TEST(RingCrack, TemplateRadiusFitsTheRing)
{
    RingCrack thin({10.0, 10.0, 9.5, 9.5, 1.0, 1.0}, TemplateParams());
    // A tenth of the smallest ring width or inner semi-axis fits both cases: 0.1 x 0.5 = 0.05
    // here, where the width decides, and 0.1 x 2 = 0.2 for the wide ring, where the inner axis
    // does.
    EXPECT_DOUBLE_EQ(thin.TemplateRadius(), 0.05);
    RingCrack wide({10.0, 10.0, 2.0, 2.0, 1.0, 1.0}, TemplateParams());
    EXPECT_DOUBLE_EQ(wide.TemplateRadius(), 0.2);
}

TEST(CurvedEllipseCrack, ConvexAndPartialFronts)
{
    // A short ellipse on a large circle stays convex: one closed front.
    CurvedEllipseCrack convex({1.0, 0.5, 10.0}, TemplateParams());
    convex.Build();
    const int n = convex.outlineCount;
    EXPECT_EQ(n, 96);
    EXPECT_FALSE(convex.partialFront);
    ASSERT_EQ(convex.fronts.Count(), 1);
    EXPECT_EQ(convex.fronts[0].Count(), n + 1);
    EXPECT_EQ(convex.frontGeometry[0].Count(), n);
    EXPECT_NEAR(FlawArea(convex), kEllipsePi * 1.0 * 0.5, 1e-6 * kEllipsePi * 0.5);
    const Trivex inside(0.0, 0.0, 0.0);
    ExpectTemplateFronts(convex, &inside);

    // Bent far round its circle, the inner side turns inwards: the front is
    // the outer half, one segment per edge.
    CurvedEllipseCrack bent({3.0, 0.5, 2.0}, TemplateParams());
    bent.Build();
    const int m = bent.outlineCount;
    EXPECT_TRUE(bent.partialFront);
    ASSERT_EQ(bent.fronts.Count(), 1);
    // The front covers the outline from a quarter to three quarters, so m = 96 would give vertices
    // 24 to 72: 49 vertices and 48 segments.
    EXPECT_EQ(bent.fronts[0][0], m / 4);
    EXPECT_EQ(bent.fronts[0][-1], 3 * m / 4);
    EXPECT_EQ(bent.fronts[0].Count(), m / 2 + 1);
    EXPECT_EQ(bent.frontGeometry[0].Count(), m / 2);
    EXPECT_LT(bent.frontGeometry[0][0].curve.Evaluate(0.0).Distance(bent.vertices.Get(m / 4)), 1e-12);
    EXPECT_NEAR(FlawArea(bent), kEllipsePi * 3.0 * 0.5, 1e-5);

    CurvedEllipseCrack flat({1.0, 0.5, 0.0}, TemplateParams());
    flat.Build();
    EXPECT_EQ(flat.patches.Count(), 0);
}
