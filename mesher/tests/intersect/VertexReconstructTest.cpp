/*
 * Checks how the curves around one vertex are sorted by distance and tested for straightness, and
 * how a failed test reduces the radii in a vertex registry. Faces and curves are added first,
 * Build then merges the curve ends into points and links the curves, and CurvesAreStraight judges
 * the result. Reconstruct takes the registry and changes it only when that test fails. The vertex
 * sits at the origin with base radius 1, so coordinates along an axis are distances in units of
 * that radius.
 */
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/intersect/VertexReconstruct.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Msh3D {
namespace {

using ZTools::BSpline3D;
using ZTools::Trivex;

// Radians in one degree; the bend cases are written in degrees.
constexpr double kDegree = 3.141592653589793 / 180.0;

// One reconstruction at the origin (the corner P6 of a large flat face) with
// base radius 1; straight curves are added by their end points.
struct ReconstructionAtOrigin {
    // The patch is handed over by address, so it is declared before recon and thereby outlives it.
    ZTools::CubicBezSurf patch = BezierFixtures::FlatPatch({0, 0, 0}, {100, 0, 0}, {0, 100, 0});
    // Each curve is held by its own pointer, because recon is given raw addresses that must stay
    // valid while this vector grows.
    std::vector<std::unique_ptr<BSpline3D>> splines;
    VertexReconstruct recon{7, 1.0};

    ReconstructionAtOrigin()
    {
        const std::int32_t corners[3] = {3, 7, 9};
        // Vertex 7 stands at index 1 of the corners, which matches corner P6 of the patch, the
        // origin.
        recon.AddFace(4, corners, 1, &patch);
    }
    void AddSegment(const Trivex& a, const Trivex& b)
    {
        ZTools::List<Trivex> ends;
        ends.Append(a);
        ends.Append(b);
        splines.push_back(std::make_unique<BSpline3D>(ends, false));
        // The size is read after the push, so the first curve gets id 101, the next 102. The
        // indices used by CurveAt in the tests count from 0 instead.
        recon.AddCurve(4, splines.back().get(), static_cast<int>(splines.size()) + 100);
    }
};

TEST(VertexReconstruct, MergeToleranceIsAQuarterOfTheShortestChord)
{
    ReconstructionAtOrigin r;
    // Without any curve there is no chord to measure and the result is negative, as a quarter of
    // -1 would be.
    EXPECT_EQ(r.recon.MergeTolerance(), -0.25);
    r.AddSegment({1, 0, 0}, {5, 0, 0});
    EXPECT_EQ(r.recon.MergeTolerance(), 1.0);
    r.AddSegment({1, 1, 0}, {1, 3, 0});
    // The chords are 4 and 2 long; the shorter one decides, giving 0.25 x 2 = 0.5.
    EXPECT_EQ(r.recon.MergeTolerance(), 0.5);
}

TEST(VertexReconstruct, PointKindsByDistance)
{
    struct KindCase {
        double distance;
        int kind;
    };
    // The distances sit on the limits: 0.025 already counts as Within, 1.0 still does, and 10.0 is
    // already Far.
    const KindCase cases[] = {{0.02, VertexReconstruct::Inner}, {0.025, VertexReconstruct::Within},
                              {1.0, VertexReconstruct::Within},  {5.0, VertexReconstruct::Near},
                              {10.0, VertexReconstruct::Far}};
    ReconstructionAtOrigin r;
    for (const KindCase& c : cases)
        r.AddSegment({c.distance, 0, 0}, {c.distance, 0, 0.001});
    r.recon.Build();
    // Each curve is 0.001 long, so points merge only within 0.00025. Both ends of all five curves
    // stay apart, and curve i owns points 2i and 2i + 1.
    ASSERT_EQ(r.recon.points.Count(), 10);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].distance);
        const VertexReconstruct::Point& p = r.recon.PointAt(2 * i);
        EXPECT_EQ(p.distance, cases[i].distance);
        EXPECT_EQ(p.kind, cases[i].kind);
        // The point nearer the vertex comes first in its curve.
        EXPECT_EQ(r.recon.CurveAt(i).first, 2 * i);
        EXPECT_NEAR(r.recon.CurveAt(i).length, 0.001, 1e-15);
    }
}

// Three curves leave one common point, so six curve ends merge into four points. A point has just
// two slots for its curves, and the test fixes what happens to the third.
TEST(VertexReconstruct, SlotsAndNeighbours)
{
    ReconstructionAtOrigin r;
    const Trivex p(0.5, 0, 0);
    r.AddSegment(p, {3, 0, 0});
    r.AddSegment(p, {0, 3, 0});
    r.AddSegment(p, {0, 0, 3});
    r.recon.Build();
    ASSERT_EQ(r.recon.points.Count(), 4);
    const VertexReconstruct::Point& shared = r.recon.PointAt(0);
    // The third curve at one point takes the second slot over.
    EXPECT_EQ(shared.slots[0], 0);
    EXPECT_EQ(shared.slots[1], 2);
    // A point with one curve keeps its second slot empty.
    EXPECT_EQ(r.recon.PointAt(1).slots[0], 0);
    EXPECT_EQ(r.recon.PointAt(1).slots[1], -1);
    // Neighbours are read from the slots of the shared point, where curve 0 finds curve 2. Its
    // other end at (3, 0, 0) belongs to no other curve and gives -1.
    EXPECT_EQ(r.recon.CurveAt(0).neighbourAtFirst, 2);
    EXPECT_EQ(r.recon.CurveAt(0).neighbourAtSecond, -1);
    // Curve 1 has lost its slot to curve 2, yet it still gets a neighbour, curve 0 from the first
    // slot.
    EXPECT_EQ(r.recon.CurveAt(1).neighbourAtFirst, 0);
}

// The angle lies between the curve and the line from its outer point to the vertex; 4 degrees
// passes and 6 does not.
TEST(VertexReconstruct, RadialTestAllowsFiveDegrees)
{
    struct BendCase {
        double degrees;
        bool straight;
    };
    const BendCase cases[] = {{0.0, true}, {4.0, true}, {6.0, false}};
    for (const BendCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        ReconstructionAtOrigin r;
        // From a point of kind 3 at (5, 0, 0), a curve 4.5 long towards the
        // vertex, bent by the angle, ends at a point of kind 2.
        const Trivex far(5, 0, 0);
        const double a = c.degrees * kDegree;
        // At 0 degrees the inner end is (0.5, 0, 0), and at 6 degrees it is about 0.70 from the
        // origin. The bend thus changes the angle but not the kinds, which the two assertions
        // below confirm.
        r.AddSegment(far + Trivex(-std::cos(a), std::sin(a), 0) * 4.5, far);
        r.recon.Build();
        ASSERT_EQ(r.recon.PointAt(0).kind, VertexReconstruct::Within);
        ASSERT_EQ(r.recon.PointAt(1).kind, VertexReconstruct::Near);
        EXPECT_EQ(r.recon.CurvesAreStraight(), c.straight);
    }
}

TEST(VertexReconstruct, JunctionTestOnCurvesOfMiddleLength)
{
    struct PairCase {
        const char* name;
        Trivex a;
        Trivex b;
        bool straight;
    };
    // The first two curves lie straight on a ray from the vertex, so the failure at length 1 comes
    // from the length and the kinds, not from a bend. The 0.05 long curve runs across the ray and
    // still passes.
    const PairCase cases[] = {
        {"two kind-3 points 1 apart", {2, 0, 0}, {3, 0, 0}, false},
        {"two kind-3 points 2 apart", {2, 0, 0}, {4, 0, 0}, true},
        {"two kind-3 points 0.05 apart", {2, 0, 0}, {2, 0.05, 0}, true},
        {"kind 3 and kind 4 1 apart", {9.5, 0, 0}, {10.5, 0, 0}, true},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReconstructionAtOrigin r;
        r.AddSegment(c.a, c.b);
        r.recon.Build();
        EXPECT_EQ(r.recon.CurvesAreStraight(), c.straight);
    }

    // Two curves of kind-2 points meeting at (0.6, 0, 0): a bend beyond five
    // degrees at the junction fails.
    struct JunctionCase {
        double degrees;
        bool straight;
    };
    const JunctionCase bends[] = {{0.0, true}, {30.0, false}};
    for (const JunctionCase& c : bends) {
        SCOPED_TRACE(c.degrees);
        ReconstructionAtOrigin r;
        const Trivex m(0.6, 0, 0);
        const double a = c.degrees * kDegree;
        r.AddSegment({0.3, 0, 0}, m);
        // Both curves use the very same point m, so their ends merge and the curves become
        // neighbours. At 30 degrees the far end is about 0.87 from the origin, so all three points
        // keep kind 2.
        r.AddSegment(m, m + Trivex(std::cos(a), std::sin(a), 0) * 0.3);
        r.recon.Build();
        EXPECT_EQ(r.recon.CurvesAreStraight(), c.straight);
    }
}

// Three outcomes are covered: a failure with no kind 2 point to measure from, a failure with one,
// and a pass.
TEST(VertexReconstruct, FailedTestShrinksTheRegistryRadii)
{
    // No point of kind 2: r = 0.25 x 0.025 x r0.
    {
        ReconstructionAtOrigin r;
        r.AddSegment({2, 0, 0}, {3, 0, 0});
        CoincidentVertices registry;
        registry.tolerance = 1.0;
        registry.AddVertex(7, {0, 0, 0}, 1, 0);
        r.recon.Reconstruct(registry);
        // The curve from 2 to 3 is the length that fails the straightness test. With base radius 1
        // the new radius is 0.25 x 0.025 = 0.00625.
        const double expected = 0.25 * 0.025;
        EXPECT_EQ(registry.vertices.Get(7).radius, expected);
        const int atEnd = registry.FindVertex({2, 0, 0});
        ASSERT_GE(atEnd, 0);
        EXPECT_EQ(registry.vertices.Get(atEnd).radius, expected);
        // A second run on radii already reduced returns the same value, so the shrinking does not
        // build up.
        EXPECT_EQ(r.recon.ShrinkRadii(registry), expected);
    }
    // A bent curve to a point of kind 2: a quarter of that point's distance.
    {
        ReconstructionAtOrigin r;
        const Trivex far(5, 0, 0);
        const Trivex near = far + Trivex(-std::cos(6 * kDegree), std::sin(6 * kDegree), 0) * 4.5;
        r.AddSegment(near, far);
        CoincidentVertices registry;
        registry.tolerance = 1.0;
        registry.AddVertex(7, {0, 0, 0}, 1, 0);
        r.recon.Reconstruct(registry);
        // The inner point is about 0.705 from the vertex, which gives a radius near 0.176. The
        // comparison allows a few rounding steps.
        EXPECT_DOUBLE_EQ(registry.vertices.Get(7).radius, 0.25 * near.Length());
    }
    // A passing test leaves the registry alone.
    {
        ReconstructionAtOrigin r;
        r.AddSegment({2, 0, 0}, {4, 0, 0});
        CoincidentVertices registry;
        registry.tolerance = 1.0;
        registry.AddVertex(7, {0, 0, 0}, 1, 0);
        r.recon.Reconstruct(registry);
        EXPECT_EQ(registry.vertices.Get(7).radius, 1.0);
        // The count shows that the curve ends are not entered as vertices when the test passes;
        // after a failure they can be found in the registry.
        EXPECT_EQ(registry.vertices.Count(), 1);
    }
}

// The last argument is the distance within which an edge counts. The first two points lie 0.5 and
// 0.25 from their edges, inside the limit of 1.
TEST(VertexReconstruct, NearestPatchEdge)
{
    ReconstructionAtOrigin r;
    const VertexReconstruct::Face& face = r.recon.faces.Get(4);
    EXPECT_EQ(r.recon.NearestPatchEdge(face, {30, 0.5, 0}, 1.0), 1);  // edge 1: y = 0
    EXPECT_EQ(r.recon.NearestPatchEdge(face, {0.25, 40, 0}, 1.0), 0); // edge 0: x = 0
    // This point is 30 from edges 0 and 1 and about 28 from edge 2, the line x + y = 100, so no
    // edge qualifies.
    EXPECT_EQ(r.recon.NearestPatchEdge(face, {30, 30, 0}, 1.0), -1);
}

// Build is not called, so the file shows the data as it was added: the vertex, the face with its
// control points, the curve and the single point.
TEST(VertexReconstruct, DebugFile)
{
    ReconstructionAtOrigin r;
    r.AddSegment({1, 0, 0}, {2, 0, 0});
    r.recon.AddPoint(4, {0.5, 0.25, 0}, 3);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vertex-reconstruct-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(r.recon.WriteDebugFile(path.string().c_str()));
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "VERTEX: 7 1");
    std::getline(in, line);
    EXPECT_EQ(line, "FACE:  4 3 7 9 1");
    std::getline(in, line);
    // The ten control points start with P0, here (0, 100, 0).
    EXPECT_EQ(line, "    0 100 0");
    // Ten reads pass over the nine remaining control points and stop on the curve's heading, which
    // is then checked.
    for (int i = 0; i < 10; ++i)
        std::getline(in, line);
    EXPECT_EQ(line, "CRV: 4 2");
    std::getline(in, line);
    EXPECT_EQ(line, "    1 0 0");
    std::getline(in, line);
    EXPECT_EQ(line, "    2 0 0");
    std::getline(in, line);
    EXPECT_EQ(line, "PNT: 4 0.5 0.25 0 3");
    in.close();
    std::filesystem::remove(path);
    // The file was just removed, so a path beneath it has no parent directory. The file cannot be
    // opened, and the writer must report that by returning false.
    EXPECT_FALSE(r.recon.WriteDebugFile((path / "no-such-dir" / "x.txt").string().c_str()));
}

} // namespace
} // namespace Msh3D
