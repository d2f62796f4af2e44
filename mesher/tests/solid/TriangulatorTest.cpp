#include "mesher/solid/Triangulator2D.h"

#include "base/tests/TestFiles.h"
#include "mesher/solid/Triangulator3D.h"
#include "mesher/tests/solid/TriangulationChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UTriple;
using ZTools::Vec2D;
using namespace TestSupport;

constexpr double Pi = 3.14159265358979323846;

struct LoopCase {
    const char* name;
    List<Vec2D> points;
};

List<LoopCase> LoopCases()
{
    List<LoopCase> cases;
    for (int n : {12, 17, 32, 64})
        cases.Append(LoopCase{"regular polygon", RegularPolygon(n)});
    for (int k : {3, 5, 8, 16})
        cases.Append(LoopCase{"comb", Comb(k)});
    return cases;
}

// A tilted plane: origin and two orthonormal directions.
const Trivex kOrigin(3.0, -2.0, 5.0);
const Trivex kAxisU = Trivex(1.0, 1.0, 1.0).Normalized();
const Trivex kAxisV = Trivex(1.0, -1.0, 0.0).Normalized();

List<Trivex> OnTiltedPlane(const List<Vec2D>& points)
{
    List<Trivex> space;
    for (const Vec2D& p : points)
        space.Append(kOrigin + p.x * kAxisU + p.y * kAxisV);
    return space;
}

TEST(Triangulator2D, FillsConvexPolygonsAndCombs)
{
    for (const LoopCase& c : LoopCases()) {
        SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(c.points.Count()));
        Triangulator2D triangulator;
        const List<UTriple<int>> triangles = triangulator.Triangulate(c.points);
        ExpectValidTriangulation(c.points, triangles);
    }
}

TEST(Triangulator3D, FillsLoopsOnATiltedPlane)
{
    for (const LoopCase& c : LoopCases()) {
        SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(c.points.Count()));
        Triangulator3D triangulator;
        const List<UTriple<int>> triangles = triangulator.Triangulate(OnTiltedPlane(c.points));
        const Trivex expectedNormal = kAxisU.Cross(kAxisV);
        EXPECT_NEAR(triangulator.normal.Dot(expectedNormal), 1.0, 1e-12);
        ExpectValidTriangulation(c.points, triangles);
    }
}

/// The loop triangulated in its plane and on a tilted plane in space.
void ExpectValidInPlaneAndTilted(const List<Vec2D>& loop)
{
    {
        SCOPED_TRACE("plane");
        Triangulator2D triangulator;
        ExpectValidTriangulation(loop, triangulator.Triangulate(loop));
    }
    {
        SCOPED_TRACE("tilted plane");
        Triangulator3D triangulator;
        ExpectValidTriangulation(loop, triangulator.Triangulate(OnTiltedPlane(loop)));
    }
}

// A triangle with a hexagonal hole joined to its side by a slit of three
// segments, both slit sides with their own vertices, as where a crack's mouth
// runs from a face's side into the hole of a front template's end: the hole's
// corners are reflex in the loop and must serve as apexes.
TEST(Triangulator, HoleJoinedByASlit)
{
    const double s = 0.5 * std::sqrt(3.0) * 0.2;
    const Vec2D h[6] = {{0.3 - s, 0.345}, {0.3 - s, 0.455}, {0.3, 0.51}, {0.3 + s, 0.455}, {0.3 + s, 0.345},
                        {0.3, 0.29}};
    const Vec2D slit[3] = {{0.3, 0.597328}, {0.3, 0.666746}, {0.3, 0.7}};
    const List<Vec2D> loop = {h[0],    h[1],    h[2],         slit[0],      slit[1],      slit[2],
                              {0, 1},  {0, 0},  {1, 0},       slit[2],      slit[1],      slit[0],
                              h[2],    h[3],    h[4],         h[5]};
    ExpectValidInPlaneAndTilted(loop);
}

// A crack's mouth cut into a face as a slit from the middle of one side to a
// tip inside, and two points of a template's seam on the side the tip faces:
// the first triangle, from those points to the tip, parts the front there, and
// the mouth's two vertices (one in each part) lie at one place. Each part's
// edges must take their apex from their own part.
TEST(Triangulator, SlitWhoseTipPartsTheFront)
{
    const Vec2D tip{0.25, 0.25};
    const Vec2D mouth{0.5, 0.5};
    const List<Vec2D> loop = {mouth, tip, mouth, {0, 1}, {0, 0.42}, {0, 0.31}, {0, 0}, {1, 0}};
    ExpectValidInPlaneAndTilted(loop);
}

TEST(Triangulator, SmallLoops)
{
    const List<Vec2D> ccw = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1)};
    const List<Vec2D> cw = {Vec2D(0, 0), Vec2D(0, 1), Vec2D(1, 0)};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        List<Vec2D> points;
        for (int i = 0; i < n; ++i)
            points.Append(ccw[i]);
        EXPECT_EQ(Triangulator2D().Triangulate(points).Count(), 0);
        EXPECT_EQ(Triangulator3D().Triangulate(OnTiltedPlane(points)).Count(), 0);
    }
    // Three vertices close the front at once, whatever their orientation.
    for (const List<Vec2D>& loop : {ccw, cw}) {
        EXPECT_EQ(Triangulator2D().Triangulate(loop).Count(), 1);
        Triangulator3D space;
        const List<UTriple<int>> triangles = space.Triangulate(OnTiltedPlane(loop));
        ASSERT_EQ(triangles.Count(), 1);
        EXPECT_EQ(triangles[0].first + triangles[0].second + triangles[0].third, 3);
    }
}

TEST(Triangulator, RunFailsWhenAnEdgeFindsNoApex)
{
    // A figure eight crosses itself: no valid apex for some front edge.
    const List<Vec2D> bowTie = {Vec2D(0, 0), Vec2D(2, 2), Vec2D(2, 0), Vec2D(0, 2)};
    Triangulator2D triangulator;
    EXPECT_EQ(triangulator.Triangulate(bowTie).Count(), 0);
    EXPECT_EQ(triangulator.triangles.Count(), 0);
}

TEST(Triangulator, AreaToleranceFollowsTheLoopSize)
{
    // A diamond across the segment (0, 0)-(2, 0), scaled by `scale`, with
    // half-width `width` relative to its length: a few units in the last place
    // are rounding of a collinear loop and bound nothing.
    struct Case {
        const char* what;
        double scale;
        double width;
        int triangles;
    };
    const Case cases[] = {
        {"collinear", 1.0, 0.0, 0},
        {"collinear but for rounding", 1.0, 1e-15, 0},
        {"collinear but for rounding, large", 1e6, 1e-15, 0},
        {"collinear but for rounding, small", 1e-6, 1e-15, 0},
        {"thin", 1.0, 1e-5, 2},
        {"thin, small", 1e-3, 1e-5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double s = c.scale;
        const List<Vec2D> loop = {Vec2D(0, 0), Vec2D(s, -c.width * s), Vec2D(2 * s, 0), Vec2D(s, c.width * s)};
        EXPECT_EQ(Triangulator2D().Triangulate(loop).Count(), c.triangles);
        EXPECT_EQ(Triangulator3D().Triangulate(OnTiltedPlane(loop)).Count(), c.triangles);
    }
}

TEST(Triangulator, AngleQuadrants)
{
    Triangulator2D t;
    t.points = {Vec2D(1, 0), Vec2D(0, 0), Vec2D(0, 1), Vec2D(-1, 1), Vec2D(1, 1)};
    // Dot product exactly 0: counter-clockwise (2, 1, 0) and clockwise (0, 1, 2).
    EXPECT_EQ(t.Angle(2, 1, 0), Pi / 2);
    EXPECT_EQ(t.Angle(0, 1, 2), 4.71238898038469);
    EXPECT_NEAR(t.Angle(3, 1, 0), 0.75 * Pi, 1e-15);
    EXPECT_NEAR(t.Angle(4, 1, 0), 0.25 * Pi, 1e-15);
    // Clockwise: the arctangent only.
    EXPECT_NEAR(t.Angle(0, 1, 3), 0.25 * Pi, 1e-15);
}

TEST(Triangulator, InConeAndHeapOrder)
{
    Triangulator2D t;
    t.points = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1), Vec2D(5, 5), Vec2D(0.5, 0.5)};
    t.areaTol = 1e-20;
    // A use at vertex 0 with neighbours 3 (before) and 1 (after): the cone is the first quadrant.
    const Triangulator::VertUse use{0, 3, 1, 3, 0};
    EXPECT_TRUE(t.InCone(use, 5, 4));
    EXPECT_FALSE(t.InCone(use, 5, 2) && t.InCone(Triangulator::VertUse{0, 1, 3, 0, 3}, 5, 2));
    // An edge ending at a front neighbour is always in the cone, even when outside.
    EXPECT_TRUE(t.InCone(Triangulator::VertUse{0, 1, 3, 0, 3}, 3, 4));

    t.edges = {Triangulator::Edge{0, 0, 1, 2.0}, Triangulator::Edge{1, 1, 2, 2.0},
               Triangulator::Edge{2, 2, 3, 1.0}};
    EXPECT_EQ(t.edgeHeap.Compare(0, 1), 0);
    EXPECT_EQ(t.edgeHeap.Compare(2, 0), -1);
    EXPECT_EQ(t.edgeHeap.Compare(0, 2), 1);
}

TEST(Triangulator, QualityMeasures)
{
    const double h = std::sqrt(3.0) / 2.0;
    Triangulator2D plane;
    plane.points = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0.5, h), Vec2D(2, 0)};
    EXPECT_NEAR(plane.TriangleQuality({0, 1, 2}), 3.0 * h, 1e-14);
    EXPECT_EQ(plane.TriangleQuality({0, 2, 1}), -1.0);
    EXPECT_EQ(plane.TriangleQuality({0, 1, 3}), -1.0);

    Triangulator3D space;
    space.points = OnTiltedPlane(plane.points);
    space.normal = kAxisU.Cross(kAxisV);
    EXPECT_NEAR(space.TriangleQuality({0, 1, 2}), 1.0, 1e-14);
    EXPECT_EQ(space.TriangleQuality({0, 2, 1}), -1.0);
    EXPECT_NEAR(space.SignedArea(0, 1, 2), 2.0 * 0.5 * h, 1e-14);

    // A large triangle standing almost upright on the normal counts as negative.
    Triangulator3D upright;
    upright.normal = Trivex(0, 0, 1);
    const double tilt = 85.0 * Pi / 180.0;
    upright.points = {Trivex(0, 0, 0), Trivex(10, 0, 0), Trivex(0, -10 * std::cos(tilt), 10 * std::sin(tilt))};
    EXPECT_LT(upright.SignedArea(0, 1, 2), -50.0);
    EXPECT_EQ(upright.TriangleQuality({0, 1, 2}), -1.0);
}

TEST(Triangulator, SwapPassTurnsABadDiagonal)
{
    Triangulator2D t;
    t.points = {Vec2D(0, 0), Vec2D(1, -0.2), Vec2D(2, 0), Vec2D(1, 0.2)};
    t.areaTol = 1e-20;
    t.triangles = {UTriple<int>{0, 1, 2}, UTriple<int>{0, 2, 3}};
    ASSERT_TRUE(t.SwapPass());
    const Triangulator::EdgeTriangles* diagonal = t.edgeTriangles.Find(Triangulator::EdgeKey::Of(0, 2));
    ASSERT_NE(diagonal, nullptr);
    // The diagonal now joins the two apexes 1 and 3; both keep the orientation.
    EXPECT_EQ(t.triangles[0], (UTriple<int>{2, 3, 1}));
    EXPECT_EQ(t.triangles[1], (UTriple<int>{0, 1, 3}));
    EXPECT_FALSE(t.SwapPass());
    EXPECT_EQ(t.triangles[0], (UTriple<int>{2, 3, 1}));
}

TEST(Triangulator, SwapRefusedForAnExtremeAreaRatio)
{
    // Swapping 0-2 would give triangles whose areas differ by more than 1000 times.
    Triangulator2D t;
    t.points = {Vec2D(0, 0), Vec2D(1, -1), Vec2D(1000, 0), Vec2D(0.0005, 1)};
    t.areaTol = 1e-20;
    t.triangles = {UTriple<int>{0, 1, 2}, UTriple<int>{0, 2, 3}};
    t.SwapPass();
    const Triangulator::EdgeTriangles entry = t.edgeTriangles.Get(Triangulator::EdgeKey::Of(0, 2));
    EXPECT_FALSE(t.SwapImproves(entry, -1.0, -1.0));
}

struct PlaneCrossCase {
    const char* name;
    Vec2D p, dp, q, dq;
    bool crosses;
};

TEST(Triangulator2D, SegmentsCrossInPlane)
{
    const PlaneCrossCase cases[] = {
        {"proper crossing", Vec2D(0, 1), Vec2D(0, -2), Vec2D(-1, 0), Vec2D(2, 0), true},
        {"opposite orientation", Vec2D(0, -1), Vec2D(0, 2), Vec2D(-1, 0), Vec2D(2, 0), false},
        {"parallel", Vec2D(0, 1), Vec2D(1, 0), Vec2D(0, 0), Vec2D(1, 0), false},
        {"touching at an end", Vec2D(0, 1), Vec2D(0, -1), Vec2D(-1, 0), Vec2D(2, 0), false},
        {"within 2e-14 of an end", Vec2D(0, 1), Vec2D(0, -1 - 1e-15), Vec2D(-1, 0), Vec2D(2, 0), false},
        {"missing", Vec2D(5, 1), Vec2D(0, -2), Vec2D(-1, 0), Vec2D(2, 0), false},
    };
    Triangulator2D t;
    t.paramMin = 2e-14;
    t.paramMax = 0.99999999999998;
    for (const PlaneCrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.SegmentsCrossInPlane(c.p, c.dp, c.q, c.dq), c.crosses);
    }
}

// A unit offset in the y-z plane, `degrees` away from the z axis.
Trivex Tilted(double degrees)
{
    const double angle = degrees * Pi / 180.0;
    return Trivex(0, -std::sin(angle), std::cos(angle));
}

// The direction perpendicular to the x axis and to Tilted(degrees).
Trivex Across(double degrees)
{
    const double angle = degrees * Pi / 180.0;
    return Trivex(0, std::cos(angle), std::sin(angle));
}

struct SpaceCrossCase {
    const char* name;
    Trivex p, q, r, s;
    bool ends;
    bool crosses;
};

TEST(Triangulator, SegmentsCrossInSpace)
{
    const Trivex up(0, 0, 1);
    const SpaceCrossCase cases[] = {
        {"crossing in the plane", Trivex(-1, 0, 0), Trivex(1, 0, 0), Trivex(0, -1, 0), Trivex(0, 1, 0), true, true},
        {"passing above", Trivex(-1, 0, 0), Trivex(1, 0, 0), Trivex(0, -1, 1), Trivex(0, 1, 1), true, true},
        {"shared end, ends off", Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 0, 0), Trivex(0, 1, 0), false, true},
        {"shared end, ends on", Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 0, 0), Trivex(0, 1, 0), true, false},
        {"shared far end, ends on", Trivex(1, 0, 0), Trivex(0, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 0), true, false},
        {"apart in the plane", Trivex(-1, 0, 0), Trivex(1, 0, 0), Trivex(3, -1, 0), Trivex(3, 1, 0), false, false},
        {"parallel", Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(1, 1, 0), false, false},
        // Skew: the closest points are 1 apart along a line 20 or 30 degrees off the view.
        {"skew near the view", Trivex(-1, 0, 0), Trivex(1, 0, 0), Tilted(20) - Across(20), Tilted(20) + Across(20),
         true, true},
        {"skew far from the view", Trivex(-1, 0, 0), Trivex(1, 0, 0), Tilted(30) - Across(30),
         Tilted(30) + Across(30), true, false},
    };
    Triangulator2D t;
    t.paramMin = 2e-14;
    t.paramMax = 0.99999999999998;
    t.lengthTol = 1e-14;
    for (const SpaceCrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.SegmentsCrossInSpace(c.p, c.q, c.r, c.s, up, c.ends), c.crosses);
    }
}

TEST(Triangulator3D, NormalTestRejectsTiltedCandidates)
{
    Triangulator3D t;
    t.normal = Trivex(0, 0, 1);
    const double tilt50 = 50.0 * Pi / 180.0, tilt45 = 45.0 * Pi / 180.0;
    t.points = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, std::cos(tilt50), std::sin(tilt50)),
                Trivex(0, std::cos(tilt45), std::sin(tilt45))};
    EXPECT_TRUE(t.CrossesFront(0, 1, 2));
    EXPECT_FALSE(t.CrossesFront(0, 1, 3));
    EXPECT_EQ(Triangulator3D::LoopNormal({Trivex(5, 5, 7), Trivex(6, 5, 7), Trivex(6, 6, 7)}), Trivex(0, 0, 1));
}

// A small tilted loop far from the origin has the normal it has near it.
TEST(Triangulator3D, LoopNormalDoesNotDependOnWhereTheLoopIs)
{
    const List<Trivex> near{Trivex(0, 0, 0), Trivex(1e-3, 0, 1e-3), Trivex(1e-3, 1e-3, 2e-3), Trivex(0, 1e-3, 1e-3)};
    const Trivex expected = Triangulator3D::LoopNormal(near);
    EXPECT_NEAR(expected.Dot(Trivex(-1, -1, 1).Normalized()), 1.0, 1e-12);
    for (const Trivex& offset : {Trivex(1e6, -2e6, 3e5), Trivex(-7e7, 4e7, 1e8)}) {
        SCOPED_TRACE(testing::Message() << offset.x);
        List<Trivex> far;
        for (const Trivex& p : near)
            far.Append(p + offset);
        const Trivex normal = Triangulator3D::LoopNormal(far);
        EXPECT_NEAR(normal.Dot(expected), 1.0, 1e-6);
    }
}

TEST(Triangulator, DebugDump)
{
    const TempDirectory dir;
    const std::string path = dir / "triangulate_test.svw";
    {
        Triangulator2D plane;
        plane.OpenDebugStream(path.c_str());
        EXPECT_EQ(plane.Triangulate(RegularPolygon(5)).Count(), 3);
    }
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "");
    }
    {
        Triangulator3D space;
        space.OpenDebugStream(path.c_str());
        EXPECT_EQ(space.Triangulate(OnTiltedPlane(RegularPolygon(5))).Count(), 3);
        EXPECT_EQ(space.Triangulate(OnTiltedPlane(RegularPolygon(4))).Count(), 2);
    }
    std::ifstream in(path);
    std::string line;
    int frames = 0, edgeLines = 0;
    while (std::getline(in, line)) {
        frames += line == "f";
        edgeLines += line.rfind("e ", 0) == 0;
    }
    // First frames, one frame per triangle, and swap frames if any.
    EXPECT_GE(frames, 2 + 3 + 2);
    // The last frame of the first run lists its retired edges as well.
    EXPECT_GT(edgeLines, 5 + 4);
}

} // namespace
} // namespace Msh3D
