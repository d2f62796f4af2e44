/*
 * Lays loops of (u, v) points on a flat and a domed patch and checks how BezTriangulator3D fills
 * them. A loop becomes three lists in step, points, positions and side curves, which go into
 * Triangulate together with the patch. The triangles are checked in (u, v), and several tests then
 * read what the triangulator holds after the call, its twin edges and edge curves. Crossings and
 * folds are provoked by giving FindCrossingEdges hand-written triangles or a bent side.
 */
#include "mesher/solid/BezTriangulator3D.h"

#include "base/tests/TestFiles.h"
#include "mesher/solid/Triangulator2D.h"
#include "mesher/tests/solid/TriangulationChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace Msh3D {
namespace {

using ZTools::CubicBezCurve;
using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;
using ZTools::Vec2D;
using namespace TestSupport;
using Key = Triangulator::EdgeKey;

// A flat patch on a tilted plane: S(u, v) = C1 + 10 u (C2 - C1)/10 + 10 v (C0 - C1)/10.
CubicBezSurf TiltedPlanePatch()
{
    const Trivex origin(3.0, -2.0, 5.0);
    // The two axes are perpendicular, as (1, 1, 1) . (1, -1, 0) = 0, and of unit length. A step of
    // 0.1 in u or v is therefore one model unit on the patch.
    const Trivex axisU = Trivex(1.0, 1.0, 1.0).Normalized();
    const Trivex axisV = Trivex(1.0, -1.0, 0.0).Normalized();
    const Trivex normal = axisU.Cross(axisV);
    return CubicBezSurf(origin + 10.0 * axisV, origin, origin + 10.0 * axisU, normal, normal, normal);
}

// A dome: corner normals lean outwards.
CubicBezSurf DomePatch()
{
    const Trivex c0(0, 10, 0), c1(0, 0, 0), c2(10, 0, 0);
    const Trivex centre = (c0 + c1 + c2) / 3.0;
    // The tilt grows with the distance from the centre (10/3, 10/3, 0): c0 gets (-0.1, 0.2, 1)
    // before normalizing, c1 gets (-0.1, -0.1, 1).
    const auto lean = [&](const Trivex& c) { return ((c - centre) * 0.03 + Trivex(0, 0, 1)).Normalized(); };
    return CubicBezSurf(c0, c1, c2, lean(c0), lean(c1), lean(c2));
}

// A loop on a patch: positions and side curves through the patch points at
// the thirds of each straight (u, v) side.
struct PatchLoop {
    // Entry i of each list belongs to loop vertex i. Side i runs from vertex i to the next one,
    // and the last side returns to vertex 0.
    List<Vec2D> uv;
    List<Trivex> positions;
    List<CartEdge> sides;
};

PatchLoop OnPatch(const CubicBezSurf& patch, const List<Vec2D>& uv)
{
    PatchLoop loop;
    loop.uv = uv;
    const int n = uv.Count();
    for (const Vec2D& p : uv)
        loop.positions.Append(patch.Evaluate(p.x, p.y));
    for (int i = 0; i < n; ++i) {
        const Vec2D a = uv[i], b = uv[(i + 1) % n];
        const Vec2D first = (2.0 * a + b) / 3.0, second = (a + 2.0 * b) / 3.0;
        // With `true` the two middle points are points the curve passes through, not control
        // points. The folded-corner test below passes `false` to place control points itself.
        loop.sides.Append(CartEdge(CubicBezCurve(loop.positions[i], patch.Evaluate(first.x, first.y),
                                                 patch.Evaluate(second.x, second.y),
                                                 loop.positions[(i + 1) % n], true)));
    }
    return loop;
}

List<Vec2D> Scaled(const List<Vec2D>& points, double scale, const Vec2D& offset)
{
    List<Vec2D> scaled;
    for (const Vec2D& p : points)
        scaled.Append(offset + scale * p);
    return scaled;
}

TEST(BezTriangulator3D, FillsLoopsOnFlatAndCurvedPatches)
{
    List<List<Vec2D>> loops;
    for (int n : {12, 17, 32, 64})
        loops.Append(Scaled(RegularPolygon(n), 0.25, Vec2D(0.3, 0.3)));
    // The scale shrinks as k grows, from 0.8 / 8 = 0.1 for k = 3 to 0.8 / 34, about 0.024, for k =
    // 16, to hold the larger combs within the patch.
    for (int k : {3, 5, 8, 16})
        loops.Append(Scaled(Comb(k), 0.8 / (2 * k + 2), Vec2D(0.05, 0.05)));
    const CubicBezSurf patches[2] = {TiltedPlanePatch(), DomePatch()};
    for (int p = 0; p < 2; ++p) {
        for (const List<Vec2D>& uv : loops) {
            SCOPED_TRACE((p == 0 ? std::string("flat n=") : std::string("dome n=")) + std::to_string(uv.Count()));
            const PatchLoop loop = OnPatch(patches[p], uv);
            BezTriangulator3D triangulator;
            const List<UTriple<int>> triangles =
                triangulator.Triangulate(loop.positions, loop.uv, loop.sides, patches[p]);
            ExpectValidTriangulation(uv, triangles);
            // A count above zero would mean that sides which are merely close were taken for the
            // two sides of a slit.
            EXPECT_EQ(triangulator.twinEdges.Count(), 0);
        }
    }
}

// The unit square with a slit from the middle of its bottom side up to its centre.
const List<Vec2D> kSlitSquare = {Vec2D(0, 0),   Vec2D(0.5, 0), Vec2D(0.5, 0.5), Vec2D(0.5, 0),
                                 Vec2D(1, 0),   Vec2D(1, 1),   Vec2D(0, 1)};

bool InsideTriangle(const Vec2D& x, const Vec2D& a, const Vec2D& b, const Vec2D& c)
{
    // A point on a side gives a zero area there and fails the strict test, so a triangle that has
    // the slit as its side does not count as covering it. The margin absorbs rounding.
    return Area2(a, b, x) > 1e-12 && Area2(b, c, x) > 1e-12 && Area2(c, a, x) > 1e-12;
}

// No triangle covers a point of the slit (from loop point 1 to loop point 2).
void ExpectSlitKept(const List<Vec2D>& uv, const List<UTriple<int>>& triangles)
{
    ExpectValidTriangulation(uv, triangles);
    for (const auto& t : triangles) {
        for (double along : {0.2, 0.5, 0.8}) {
            // On kSlitSquare the samples are (0.5, 0.1), (0.5, 0.25) and (0.5, 0.4), clear of both
            // ends of the slit.
            const Vec2D x = uv[1] + along * (uv[2] - uv[1]);
            EXPECT_FALSE(InsideTriangle(x, uv[t.first], uv[t.second], uv[t.third]));
        }
    }
}

TEST(BezTriangulator3D, SlitSquareKeepsTheSlit)
{
    const List<Vec2D> uv = Scaled(kSlitSquare, 0.5, Vec2D(0.1, 0.1));
    const CubicBezSurf patch = TiltedPlanePatch();
    const PatchLoop loop = OnPatch(patch, uv);
    BezTriangulator3D triangulator;
    const List<UTriple<int>> triangles = triangulator.Triangulate(loop.positions, loop.uv, loop.sides, patch);
    // Loop points 1 and 3 coincide, so sides 1-2 and 2-3 lie on each other. Each is stored as the
    // twin of the other, which makes two entries for one pair.
    EXPECT_EQ(triangulator.twinEdges.Count(), 2);
    // A missing entry has to end the test here, because the next line dereferences the pointer.
    ASSERT_NE(triangulator.twinEdges.Find(Key::Of(1, 2)), nullptr);
    EXPECT_EQ(*triangulator.twinEdges.Find(Key::Of(1, 2)), Key::Of(2, 3));
    EXPECT_EQ(*triangulator.twinEdges.Find(Key::Of(2, 3)), Key::Of(1, 2));
    ExpectSlitKept(uv, triangles);

    Triangulator2D plane;
    ExpectSlitKept(kSlitSquare, plane.Triangulate(kSlitSquare));
}

TEST(BezTriangulator3D, TwinEdgesAlongASlit)
{
    // Tip 3 with neighbours 0.5 apart, and the next pair outwards 0.5 apart too.
    BezTriangulator3D t;
    t.points = {Trivex(-1, -1, 0), Trivex(0, 0, 0),   Trivex(1, 0, 0),  Trivex(2, 0, 0),
                Trivex(1, 0.5, 0), Trivex(0, 0.5, 0), Trivex(-1, 1, 0), Trivex(-3, 0, 0)};
    // The tip test accepts a distance equal to the tolerance, the walk does not.
    t.FindTwinEdges(0.5);
    // Points 2 and 4 are exactly 0.5 apart, so tip 3 is accepted and its two sides become twins.
    // Points 1 and 5 are 0.5 apart as well, which stops the walk outwards.
    EXPECT_EQ(t.twinEdges.Count(), 2);
    EXPECT_EQ(*t.twinEdges.Find(Key::Of(2, 3)), Key::Of(3, 4));
    EXPECT_EQ(*t.twinEdges.Find(Key::Of(3, 4)), Key::Of(2, 3));
    t.twinEdges.Clear();
    // With 0.55 the walk passes points 1 and 5 and pairs side 1-2 with side 4-5. It ends there
    // because points 0 and 6 are 2 apart.
    t.FindTwinEdges(0.55);
    EXPECT_EQ(t.twinEdges.Count(), 4);
    EXPECT_EQ(*t.twinEdges.Find(Key::Of(1, 2)), Key::Of(4, 5));
    EXPECT_EQ(*t.twinEdges.Find(Key::Of(4, 5)), Key::Of(1, 2));

    // A loop that folds back on itself entirely is walked at most once round.
    BezTriangulator3D folded;
    // Points 1 and 3 coincide, so 0 and 2 are both tips and no widening gap ever ends the walk.
    folded.points = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(1, 0, 0)};
    folded.FindTwinEdges(1e-9);
    EXPECT_GT(folded.twinEdges.Count(), 0);
}

TEST(BezTriangulator3D, ClosingEdgePolylineRunsFromTheLastVertex)
{
    const List<Vec2D> uv = {Vec2D(0.1, 0.1), Vec2D(0.6, 0.1), Vec2D(0.6, 0.3), Vec2D(0.1, 0.3)};
    const CubicBezSurf patch = TiltedPlanePatch();
    const PatchLoop loop = OnPatch(patch, uv);
    BezTriangulator3D t;
    EXPECT_EQ(t.Triangulate(loop.positions, loop.uv, loop.sides, patch).Count(), 2);
    // The key names the smaller vertex first, but the polyline keeps the direction of the loop
    // side, here 3 -> 0. The start of a loop edge's polyline cannot be told from its key.
    const List<Trivex>& closing = t.edgeCurves.Get(Key::Of(0, 3));
    EXPECT_EQ(closing[0], loop.positions[3]);
    EXPECT_EQ(closing[6], loop.positions[0]);
    // An interior edge runs from its smaller vertex.
    const List<Trivex>& diagonal = t.EdgeCurve(Key::Of(0, 2));
    EXPECT_EQ(diagonal[0], loop.positions[0]);
    EXPECT_EQ(diagonal[6], loop.positions[2]);
    // Entry 3 is halfway between entries 0 and 6, at the middle of (0.1, 0.1) and (0.6, 0.3),
    // which is (0.35, 0.2).
    EXPECT_NEAR(diagonal[3].Distance(patch.Evaluate(0.35, 0.2)), 0.0, 1e-12);
}

TEST(BezTriangulator3D, CrossingInteriorEdgesAreReported)
{
    const List<Vec2D> uv = Scaled(RegularPolygon(5), 0.25, Vec2D(0.3, 0.3));
    const CubicBezSurf patch = TiltedPlanePatch();
    const PatchLoop loop = OnPatch(patch, uv);
    BezTriangulator3D t;
    const List<UTriple<int>> good = t.Triangulate(loop.positions, loop.uv, loop.sides, patch);
    List<UPair<int>> result;
    EXPECT_EQ(t.FindCrossingEdges(result, loop.positions, loop.uv, loop.sides, good, List<Key>(), patch).Count(), 0);

    // Diagonals 0-2 and 1-3 cross.
    const List<UTriple<int>> bad = {UTriple<int>{0, 1, 2}, UTriple<int>{0, 2, 3}, UTriple<int>{1, 3, 4}};
    // A crossing takes two entries in a row. Diagonal 1-4 also crosses 0-2 and 0-3, so more
    // entries may follow; only the first crossing is pinned.
    t.FindCrossingEdges(result, loop.positions, loop.uv, loop.sides, bad, List<Key>(), patch);
    ASSERT_GE(result.Count(), 2);
    EXPECT_EQ(result[0], (UPair<int>{0, 2}));
    EXPECT_EQ(result[1], (UPair<int>{1, 3}));
}

TEST(BezTriangulator3D, FoldedCornerIsReportedWhenNothingCrosses)
{
    // A triangle whose side 0 -> 1 leaves vertex 0 leaning beyond side 0 -> 2.
    const List<Vec2D> uv = {Vec2D(0, 0), Vec2D(0.1, 0), Vec2D(0, 0.1)};
    const CubicBezSurf patch = TiltedPlanePatch();
    PatchLoop loop = OnPatch(patch, uv);
    const Trivex p0 = loop.positions[0], p1 = loop.positions[1], p2 = loop.positions[2];
    // The first leg is 1.5 times (side 0 -> 2 minus side 0 -> 1). Both straight sides are one unit
    // long and perpendicular, so the leg stands at 135 degrees from 0 -> 1, while 0 -> 2 stands at
    // 90.
    loop.sides[0] = CartEdge(CubicBezCurve(p0, p0 + 1.5 * (p2 - p0) - 1.5 * (p1 - p0), p0 + (p1 - p0) * (2.0 / 3.0),
                                           p1, false));
    BezTriangulator3D t;
    t.Triangulate(loop.positions, loop.uv, loop.sides, patch);
    List<UPair<int>> result;
    t.FindCrossingEdges(result, loop.positions, loop.uv, loop.sides, {UTriple<int>{0, 1, 2}}, List<Key>(), patch);
    ASSERT_EQ(result.Count(), 2);
    // The fold is given as the two sides meeting at vertex 0, in the direction the triangle runs
    // through them: in by 2 -> 0, out by 0 -> 1.
    EXPECT_EQ(result[0], (UPair<int>{2, 0}));
    EXPECT_EQ(result[1], (UPair<int>{0, 1}));
}

TEST(BezTriangulator3D, DumpDrawsFilledTriangles)
{
    const TempDirectory dir;
    const std::string path = dir / "triangulate_bez_test.svw";
    const CubicBezSurf patch = TiltedPlanePatch();
    const PatchLoop loop = OnPatch(patch, Scaled(RegularPolygon(6), 0.25, Vec2D(0.3, 0.3)));
    {
        // The inner block destroys the triangulator before the file is opened for reading, so no
        // output is still waiting in its stream.
        BezTriangulator3D t;
        t.OpenDebugStream(path.c_str());
        EXPECT_EQ(t.Triangulate(loop.positions, loop.uv, loop.sides, patch).Count(), 4);
    }
    std::ifstream in(path);
    std::string line;
    int filled = 0;
    while (std::getline(in, line))
        filled += line.rfind("p 3 ", 0) == 0;
    // A hexagon takes four triangles. Drawing those found so far again after each one gives 1 + 2
    // + 3 + 4 = 10; further filled triangles in the dump are allowed.
    EXPECT_GE(filled, 1 + 2 + 3 + 4);
}

} // namespace
} // namespace Msh3D
