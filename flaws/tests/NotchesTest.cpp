/*
 * Builds notch and ellipsoid flaws from short parameter lists and checks the solid bodies they
 * make. Most tests construct a flaw, call Build, then pass it to ExpectClosedInwardBody, which
 * tests the patches as a closed surface before anything specific to the shape is looked at. After
 * that they compare volumes with exact formulas, count front points and segments, and look up
 * vertices by id to see where stations lie. Vertices, patches, fronts and front geometry are read
 * only after Build, while station and edge counts are already set by the constructor. Later tests
 * cover refused parameters and the search for curve thirds.
 */
#include "flaws/EllipseNotch.h"
#include "flaws/Ellipsoid.h"
#include "flaws/PlateNotches.h"

#include "base/tests/WarningCapture.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace ZTools;

namespace {

constexpr double kNotchTestPi = std::numbers::pi;

// The radius and draft go both here and into the flaw's own parameter list, so a test has to give
// the same values twice.
TemplateParams NotchTemplate(double radius, double draftDegrees = 0.0, double draftLocation = 0.0)
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchRadius = radius;
    params.NotchDraftAngle = draftDegrees;
    params.NotchDraftLocation = draftLocation;
    return params;
}

/// A closed body: every patch edge in two patches, run opposite ways, the
/// shared curves equal, the right-hand normals pointing in (negative flux).
void ExpectClosedInwardBody(const FlawGeometry& flaw)
{
    // A failed ASSERT leaves only this helper, and the calling test runs on. The check comes first
    // because a flaw without patches has no edges to be unpaired.
    ASSERT_GT(flaw.patches.Count(), 0);
    EXPECT_EQ(UnpairedEdges(flaw), 0);
    EXPECT_LT(EdgeGap(flaw), 1e-9);
    EXPECT_LT(FlawFluxVolume(flaw), 0.0);
    EXPECT_EQ(flaw.DefaultTemplateRadius(), -1.0);
}

/// The largest |z| of the vertices: the half-thickness of a flat notch.
double HalfThickness(const FlawGeometry& flaw)
{
    // Starting from zero makes a flaw without vertices report a thickness of zero.
    double largest = 0.0;
    for (const auto& entry : flaw.vertices)
        largest = std::max(largest, std::abs(entry.value.z));
    return largest;
}

} // namespace

TEST(EllipseNotch, StationCounts)
{
    struct Case {
        double a, b;
        int plain, drafted;
    };
    // The order of the semi-axes matters: 30 by 10 gives 100 stations, while 1 by 10 gives 200.
    // The drafted counts differ from the plain ones and are all multiples of 48.
    const Case cases[] = {{30.0, 10.0, 100, 96}, {10.0, 10.0, 50, 48}, {1.0, 10.0, 200, 192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EllipseNotch plain({c.a, c.b, 0.1, 0.0, 0.0}, NotchTemplate(0.1));
        plain.Build();
        ASSERT_EQ(plain.fronts.Count(), 1);
        // The front is closed, so its first id is repeated at the end: 100 stations give 101
        // entries but 100 segments between them.
        EXPECT_EQ(plain.fronts[0].Count(), c.plain + 1);
        EXPECT_EQ(plain.fronts[0][0], plain.fronts[0][-1]);
        EXPECT_EQ(plain.frontGeometry[0].Count(), c.plain);
        // The drafted notch is never built, because StationCount has its value from construction.
        EllipseNotch drafted({c.a, c.b, 0.1, 10.0, 0.0}, NotchTemplate(0.1, 10.0));
        EXPECT_EQ(drafted.StationCount(), c.drafted);
    }
}

TEST(EllipseNotch, CircularBodyVolumeAndThickness)
{
    const double a = 2.0, r = 0.1;
    EllipseNotch notch({a, a, r, 0.0, 0.0}, NotchTemplate(r));
    notch.Build();
    ExpectClosedInwardBody(notch);
    EXPECT_TRUE(notch.closedFront);
    EXPECT_EQ(notch.fronts[0][0], 0);
    EXPECT_EQ(notch.vertices.Get(0).x, a);
    EXPECT_NEAR(HalfThickness(notch), r, 1e-15);
    // A disc of radius a - r and thickness 2r with a half torus round it.
    const double exact = 2.0 * kNotchTestPi * r * (a - r) * (a - r) + kNotchTestPi * kNotchTestPi * r * r * (a - r) +
                         4.0 / 3.0 * kNotchTestPi * r * r * r;
    // With a = 2 and r = 0.1 the disc gives 2.268, the half torus 0.188 and the cubic term 0.004,
    // about 2.460 in all. The cubic term is there because the centroid of a half disc lies 4r / (3
    // pi) outside its flat side. The flux is negated since the normals point into the cavity.
    EXPECT_NEAR(-FlawFluxVolume(notch), exact, 0.01 * exact);
    for (const FrontGeomSegment& segment : notch.frontGeometry[0]) {
        EXPECT_FALSE(segment.hasDraftAngle);
        EXPECT_EQ(segment.draftAngle[1], 0.0);
    }
    // On a circle the normal turns evenly: thirds of the angle step.
    const FrontGeomSegment& first = notch.frontGeometry[0][0];
    // The 50 is the station count of an undrafted circle. One step is 7.2 degrees, so the curve at
    // parameter 1/3 must pass through the circle at 2.4 degrees.
    const double step = 2.0 * kNotchTestPi / 50.0;
    EXPECT_NEAR(first.curve.Evaluate(1.0 / 3.0).Distance(Trivex(a * std::cos(step / 3.0), a * std::sin(step / 3.0), 0.0)),
                0.0, 1e-9);
}

TEST(EllipseNotch, DraftedFacesMeetTheTipArcs)
{
    const double a = 2.0, r = 0.1, draft = 10.0;
    EllipseNotch circle({a, a, r, draft, 0.0}, NotchTemplate(r, draft));
    circle.Build();
    ExpectClosedInwardBody(circle);
    // FrontValue is compared in radians, so the 10 degrees become 0.1745.
    const double opening = draft * kNotchTestPi / 180.0;
    for (const FrontGeomSegment& segment : circle.frontGeometry[0]) {
        ASSERT_TRUE(segment.hasDraftAngle);
        // A circle opens by the draft angle all round.
        EXPECT_NEAR(segment.FrontValue(0.0), opening, 1e-6);
        EXPECT_NEAR(segment.FrontValue(0.5), opening, 1e-6);
    }

    EllipseNotch ellipse({3.0, 1.5, r, draft, 1.0}, NotchTemplate(r, draft, 1.0));
    ellipse.Build();
    ExpectClosedInwardBody(ellipse);
    const Trivex apex = ellipse.apex;
    EXPECT_GT(apex.z, r);
    // Every upper point lies on a plane through the apex whose normal is its
    // face normal, and every lower vertex mirrors an upper one.
    for (const FlawGeometry::Patch& patch : ellipse.patches) {
        for (int k = 0; k < 3; ++k) {
            const Trivex& p = ellipse.vertices.Get(patch.vertexIds[k]);
            // Points of the lower half and of the mid-plane are skipped; the upper ones alone
            // prove the mirror symmetry asked for here.
            if (p.z <= 0.0) continue;
            const Trivex below(p.x, p.y, -p.z);
            bool mirrored = false;
            for (const auto& entry : ellipse.vertices)
                mirrored = mirrored || entry.value.Distance(below) < 1e-12;
            EXPECT_TRUE(mirrored);
        }
    }
    EXPECT_NEAR(HalfThickness(ellipse), apex.z, 0.05 * apex.z);

    // Face vertices (after the 3 n station ids) lie on the fan triangle
    // (apex, upper k, upper k + 1) over them.
    const int n = ellipse.StationCount();
    auto polar = [](const Trivex& p) {
        const double angle = std::atan2(p.y, p.x);
        // atan2 returns angles from -pi to pi. Shifting the negative ones gives a range from 0 to
        // 2 pi in which the wedges can be compared in station order.
        return angle < 0.0 ? angle + 2.0 * kNotchTestPi : angle;
    };
    int checked = 0;
    for (const auto& entry : ellipse.vertices) {
        const Trivex& p = entry.value;
        if (entry.key < 3 * n || p.z <= 0.0) continue;
        for (int k = 0; k < n; ++k) {
            const Trivex& upperK = ellipse.vertices.Get(3 * k + 1);
            const Trivex& upperL = ellipse.vertices.Get(3 * ((k + 1) % n) + 1);
            // The last wedge ends at station 0 again, whose angle would be smaller than the
            // wedge's start, so 2 pi stands in for it.
            const double from = polar(upperK), to = k + 1 < n ? polar(upperL) : 2.0 * kNotchTestPi;
            // The wedge includes its start and excludes its end, so a vertex on a border between
            // two wedges is tested against one of them.
            if (polar(p) < from || polar(p) >= to) continue;
            const Trivex fan = (upperK - apex).Cross(upperL - apex).Normalized();
            // The dot product with the unit normal is the distance from the fan's plane, which has
            // to vanish.
            EXPECT_NEAR((p - apex).Dot(fan), 0.0, 1e-12);
            ++checked;
        }
    }
    // Without this the loops above could pass by skipping every vertex.
    EXPECT_GT(checked, 0);
}

TEST(PlateNotches, ThroughNotchStationsAndBody)
{
    const double r = 0.05;
    // The first three values are the depths that shape the front, the fourth is the plate
    // thickness and the last the notch radius.
    ThroughNotch notch({2.0, 2.0, 2.0, 1.0, r}, NotchTemplate(r));
    EXPECT_EQ(notch.edgeCount0, 16);
    EXPECT_EQ(notch.edgeCount1, 16);
    EXPECT_EQ(notch.frontCount, 8);
    notch.Build();
    ExpectClosedInwardBody(notch);
    ASSERT_EQ(notch.fronts.Count(), 1);
    EXPECT_EQ(notch.fronts[0].Count(), 9);
    EXPECT_EQ(notch.frontGeometry[0].Count(), 8);
    EXPECT_NEAR(HalfThickness(notch), r, 1e-15);
    // 48 stations of three ids; the face stations add pairs.
    EXPECT_EQ((notch.vertices.Count() - 3 * 48) % 2, 0);
    // The end cross sections lie in the plate faces.
    const Trivex far = notch.vertices.Get(notch.fronts[0][0] + 1);
    // The front runs from the far face to the face x = 0, so its first station has x = 1 and its
    // last x = 0. Adding 1 to the station's id picks another point of the same cross section.
    const Trivex near = notch.vertices.Get(notch.fronts[0][-1] + 1);
    EXPECT_NEAR(far.x, 1.0, 1e-15);
    EXPECT_NEAR(near.x, 0.0, 1e-15);

    ThroughNotch bowed({1.0, 1.5, 0.5, 2.0, r}, NotchTemplate(r));
    bowed.Build();
    ExpectClosedInwardBody(bowed);
    EXPECT_NEAR(bowed.vertices.Get(bowed.fronts[0][0] + 1).x, 2.0, 1e-14);
    EXPECT_NEAR(bowed.vertices.Get(bowed.fronts[0][-1] + 1).x, 0.0, 1e-14);
    const FrontGeomSegment& last = bowed.frontGeometry[0][-1];
    // The front parameter falls from 1 to 0 along the front, so the last of frontCount segments
    // starts at 1 / frontCount. With 8 segments that would be 1/8.
    EXPECT_LT(last.localX.Evaluate(0.0).Distance(bowed.FrontLocalX(1.0 / bowed.frontCount)), 1e-12);
}

TEST(PlateNotches, CenterNotchTwoFronts)
{
    const double r = 0.05;
    // The seventh value is the thickness and the eighth the radius; the two fronts lie on opposite
    // sides of y = 0.
    CenterNotch notch({1.0, 1.2, 0.8, 0.5, 0.7, 0.6, 2.0, r}, NotchTemplate(r));
    notch.Build();
    ExpectClosedInwardBody(notch);
    ASSERT_EQ(notch.fronts.Count(), 2);
    EXPECT_EQ(notch.fronts[0].Count(), notch.frontCount + 1);
    EXPECT_EQ(notch.fronts[1].Count(), notch.frontCount + 1);
    ASSERT_EQ(notch.frontGeometry.Count(), 2);
    EXPECT_GT(notch.vertices.Get(notch.fronts[0][0]).y, 0.0);
    EXPECT_LT(notch.vertices.Get(notch.fronts[1][0]).y, 0.0);
    EXPECT_GE(notch.edgeCount0 - 1, 3);
}

TEST(PlateNotches, LongNotchShapes)
{
    const double r = 0.02;
    LongNotch notch({4.0, 1.0, 0.4, r}, NotchTemplate(r));
    notch.Build();
    ExpectClosedInwardBody(notch);
    ASSERT_EQ(notch.fronts.Count(), 1);
    // The terms count the segments of two sides, two corner arcs and the top. The front is open,
    // so it has one point more than segments.
    EXPECT_EQ(notch.fronts[0].Count(), 2 * notch.sideCount + 2 * notch.arcCount + notch.topCount + 1);

    // Here the depth equals the corner radius of 0.4, which leaves no straight side. This is the
    // limit that is still accepted; a smaller depth is refused.
    LongNotch noSides({4.0, 0.4, 0.4, r}, NotchTemplate(r));
    noSides.Build();
    ExpectClosedInwardBody(noSides);
    EXPECT_EQ(noSides.sideCount, 0);
    const Trivex first = noSides.vertices.Get(0);
    EXPECT_NEAR(first.x, 2.0, 1e-15);
    EXPECT_NEAR(first.y, 0.0, 1e-15);
}

TEST(PlateNotches, CurvedEllipseNotch)
{
    const double r = 0.02;
    CurvedEllipseNotch notch({1.0, 0.5, 4.0, r}, NotchTemplate(r));
    notch.Build();
    ExpectClosedInwardBody(notch);
    EXPECT_TRUE(notch.closedFront);
    ASSERT_EQ(notch.fronts.Count(), 1);
    // 96 stations and the repeated first id.
    EXPECT_EQ(notch.fronts[0].Count(), 97);
    // Station 0 at theta = -pi: the inner end of the radial axis.
    const Trivex first = notch.vertices.Get(0);
    EXPECT_NEAR(first.x, 0.0, 1e-15);
    EXPECT_NEAR(first.y, -0.5, 1e-15);
}

TEST(PlateNotches, UnusableParametersWarnAndBuildNothing)
{
    struct Case {
        const char* name;
        std::unique_ptr<FlawGeometry> flaw;
        const char* word;
    };
    const TemplateParams params = NotchTemplate(0.05);
    // The two long notch rows with a positive rho fail by comparison: a depth of 0.3 is below rho
    // = 0.4, and a length of 0.7 is below 2 * 0.4 = 0.8.
    Case cases[] = {
        {"through d = 0", std::make_unique<ThroughNotch>(List<double>{1.0, 1.0, 1.0, 0.0, 0.05}, params), "h ="},
        {"centre g = 0", std::make_unique<CenterNotch>(List<double>{1, 1, 1, 1, 1, 1, 0, 0.05}, params), "h ="},
        {"long b < rho", std::make_unique<LongNotch>(List<double>{4.0, 0.3, 0.4, 0.05}, params), "depth b"},
        {"long a < 2 rho", std::make_unique<LongNotch>(List<double>{0.7, 1.0, 0.4, 0.05}, params), "length a"},
        {"long rho = 0", std::make_unique<LongNotch>(List<double>{4.0, 1.0, 0.0, 0.05}, params), "rho"},
        {"curved rho = 0", std::make_unique<CurvedEllipseNotch>(List<double>{1.0, 0.5, 0.0, 0.05}, params), "rho"},
        {"ellipsoid c = 0", std::make_unique<Ellipsoid>(List<double>{1.0, 1.0, 0.0}), "semi-axis c"},
        {"ellipsoid a < 0", std::make_unique<Ellipsoid>(List<double>{-1.0, 1.0, 1.0}), "semi-axis a"},
    };
    // The loop takes a reference because a Case owns its flaw through a unique_ptr and can't be
    // copied.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the messages of one flaw out of the count of the next.
        WarningCapture warnings;
        c.flaw->Build();
        EXPECT_EQ(c.flaw->patches.Count(), 0);
        EXPECT_EQ(c.flaw->fronts.Count(), 0);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find(c.word), std::string::npos) << warnings.Messages()[0];
    }
}

namespace {

// A straight path at constant speed, whose thirds of length are at t = 1/3 and 2/3 exactly.
struct LineThirds : NotchParamFlaw::FindThirds {
    Trivex Function(double t) const override { return Trivex(2.0 * t, 0.0, 0.0); }
};

// The unit normal sweeps its quarter turn almost wholly near t = 0. It reaches 30 degrees at about
// t = 0.0037 and 60 degrees at about 0.0110, so evenly spaced samples must be very dense to part
// the two.
struct QuarterEllipseNormal : NotchParamFlaw::FindThirds {
    Trivex Function(double t) const override
    {
        const double theta = t * kNotchTestPi / 2.0;
        return Trivex(1.0 * std::cos(theta), 100.0 * std::sin(theta), 0.0).Normalized();
    }
};

} // namespace

TEST(NotchFindThirds, SamplesAndConvergence)
{
    LineThirds line;
    double t1 = 0.0, t2 = 0.0;
    line.Find(t1, t2);
    EXPECT_NEAR(t1, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(t2, 2.0 / 3.0, 1e-15);
    EXPECT_EQ(line.level, 2);

    // Samples are stored level by level, so refining keeps the earlier ones in place. At level 4
    // the position i stands for i / 16: the middle, 8, is entry 0, positions 2 to 14 that are new
    // at level 3 fill entries 3 to 6, and the odd ones fill 7 to 14.
    line.level = 4;
    for (int i = 1; i < 16; i += 2)
        EXPECT_EQ(line.SampleIndex(i), 7 + (i - 1) / 2);
    EXPECT_EQ(line.SampleIndex(2), 3);
    EXPECT_EQ(line.SampleIndex(14), 6);
    EXPECT_EQ(line.SampleIndex(8), 0);

    QuarterEllipseNormal normal;
    normal.Find(t1, t2);
    // The sharp turn bounds how far the refinement may go; the thirds themselves are only required
    // to come out in order.
    EXPECT_LE(normal.level, 12);
    EXPECT_LT(t1, t2);
}

TEST(Ellipsoid, PatternAndVolume)
{
    Ellipsoid sphere({1.0, 1.0, 1.0});
    sphere.Build();
    EXPECT_EQ(sphere.patches.Count(), 60);
    // With 60 triangles there are 90 edges, and 32 - 90 + 60 = 2 as for any closed surface without
    // holes.
    EXPECT_EQ(sphere.vertices.Count(), 32);
    EXPECT_EQ(sphere.fronts.Count(), 0);
    EXPECT_EQ(sphere.frontGeometry.Count(), 0);
    for (const auto& entry : sphere.vertices)
        EXPECT_NEAR(entry.value.Length(), 1.0, 1e-15);
    ExpectClosedInwardBody(sphere);

    const double a = 3.0, b = 2.0, c = 1.0;
    Ellipsoid ellipsoid({a, b, c});
    ellipsoid.Build();
    ExpectClosedInwardBody(ellipsoid);
    // The two factors square to 0.2764 and 0.7236, which sum to 1: a point of the unit sphere,
    // stretched by each semi-axis.
    EXPECT_NEAR(ellipsoid.vertices.Get(0).y, b * 0.5257311121191337, 1e-15);
    EXPECT_NEAR(ellipsoid.vertices.Get(0).z, c * 0.8506508083520401, 1e-15);
    const double exact = 4.0 / 3.0 * kNotchTestPi * a * b * c;
    // The exact volume is 8 pi, about 25.13. Flat triangles on 32 vertices would fall well short
    // of one per cent, so the patches have to bulge.
    EXPECT_NEAR(-FlawFluxVolume(ellipsoid), exact, 0.01 * exact);
    // Twelve pentagon centres with five neighbours, twenty with six.
    std::map<int, int> uses;
    for (const FlawGeometry::Patch& patch : ellipsoid.patches)
        for (int id : patch.vertexIds)
            ++uses[id];
    // The tally agrees with the patches: 12 * 5 + 20 * 6 = 180 corners, three for each of the 60.
    for (const auto& [id, count] : uses)
        EXPECT_EQ(count, id < 12 ? 5 : 6) << id;
}
