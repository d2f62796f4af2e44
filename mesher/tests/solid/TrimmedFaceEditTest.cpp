/*
 * Builds small trimmed faces on a flat patch and checks what the editing calls leave behind: hole
 * bridging and splitting, side splits, slit removal, reversal, vertex moves and both
 * triangulations. The patch maps (u, v) straight to (u, v, 0), so expected positions can be read
 * off the parameter points. A loop is held in parallel lists, where entry i has a vertex, its
 * point, and the tag and curve of the side leaving it. An edit has to keep these lists aligned, so
 * the tests compare counts as well as contents. Hole fields are filled in by hand after
 * construction.
 */
#include "mesher/solid/TrimmedFace.h"
#include "base/Dict.h"
#include "mesher/tests/solid/TriangulationChecks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Msh3D::CartEdge;
using Msh3D::TrimmedFace;
using Msh3D::TestSupport::Area2;
using Msh3D::TestSupport::RegularPolygon;
using Msh3D::TestSupport::SameList;
using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UTriple;
using ZTools::Vec2D;
using Key = Msh3D::Triangulator::EdgeKey;

// The flat patch S(u, v) = (u, v, 0).
ZTools::CubicBezSurf UnitPatch()
{
    // One normal at all three corners keeps the patch flat. The corner order matters: the first
    // corner lies at v = 1, the second at the origin and the third at u = 1.
    const Trivex n(0, 0, 1);
    return ZTools::CubicBezSurf(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
}

// Serves both for control points of parameter curves, which are stored with z = 0, and for
// positions in space, because the patch maps one onto the other.
Trivex At(const Vec2D& uv)
{
    return Trivex(uv.x, uv.y, 0.0);
}

// The curve starts at a for parameter 0 and reaches b at parameter 1; the split test evaluates
// both ends and depends on that direction.
BSpline3D Straight(const Vec2D& a, const Vec2D& b)
{
    return BSpline3D(List<Trivex>{At(a), At(b)}, false);
}

// Side i leaves point i, and the modulo closes the loop: with four points, side 3 runs from point
// 3 to point 0. Two points give a side there and a side back, which is how the slit cases get
// their loops.
List<BSpline3D> StraightSides(const List<Vec2D>& loop)
{
    List<BSpline3D> sides;
    for (int i = 0; i < loop.Count(); ++i)
        sides.Append(Straight(loop[i], loop[(i + 1) % loop.Count()]));
    return sides;
}

// A face on the unit patch with vertex ids 10, 20, ... unless given, tags 100, 101, ...
TrimmedFace LoopFace(const List<Vec2D>& loop, List<int> ids = List<int>())
{
    // The ids are taken by value, so topping them up here leaves the caller's list alone.
    List<int> tags;
    for (int i = 0; i < loop.Count(); ++i) {
        // A full list of ids passes through unchanged, which lets a test repeat an id for a slit.
        // A short list is topped up, not replaced: {5} with three points would become {5, 10, 20}.
        if (ids.Count() < loop.Count())
            ids.Append(10 * (i + 1));
        tags.Append(100 + i);
    }
    // Construction already triangulates the loop, as the tests read paramTriangles right after
    // this call. No space curves are passed, so a test that needs them calls BuildCartEdges or an
    // edit that makes them.
    return TrimmedFace(7, UnitPatch(), {1, 2, 3}, ids, StraightSides(loop), loop, tags, 0, 1, List<CartEdge>());
}

// The sign is kept: a counter-clockwise triangle is positive and a folded one negative, so the
// callers can test the turning sense as well as the size.
double TriangleArea(const List<Vec2D>& points, const UTriple<int>& t)
{
    return 0.5 * Area2(points[t.first], points[t.second], points[t.third]);
}

// Directed loop edges (by vertex id) that the triangles use.
bool UsesDirectedEdge(const TrimmedFace& face, const List<int>& ids, int a, int b)
{
    // Triangles hold positions in the loop, not vertex ids. Going through ids matters after
    // bridging, where two positions carry the same vertex and either may be the one a triangle
    // uses.
    for (const UTriple<int>& t : face.paramTriangles) {
        const int corners[3] = {ids[t.first], ids[t.second], ids[t.third]};
        for (int k = 0; k < 3; ++k) {
            // Only the direction a to b counts, so a triangle that ran along the side backwards
            // would not satisfy the caller.
            if (corners[k] == a && corners[(k + 1) % 3] == b)
                return true;
        }
    }
    return false;
}

TEST(TrimmedFaceEdit, SquareWithAHoleBeforeAndAfterBridging)
{
    const List<Vec2D> outer = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)};
    // The hole turns clockwise while the outer loop turns counter-clockwise, so the face lies to
    // the left of every side of both loops.
    const List<Vec2D> hole = {Vec2D(0.4, 0.4), Vec2D(0.4, 0.6), Vec2D(0.6, 0.6), Vec2D(0.6, 0.4)};
    TrimmedFace face = LoopFace(outer);
    EXPECT_EQ(face.paramTriangles.Count(), 2);
    // The two triangles so far cover the whole square. The hole is added to the finished face, so
    // Triangulate has to run again before the triangles leave it out.
    face.holeVertexIds = {50, 60, 70, 80};
    face.holeParamPoints = hole;
    face.holeParamCurves = StraightSides(hole);
    face.Triangulate(false);

    List<Vec2D> all = outer;
    all.AppendAll(hole);
    const List<int> ids = {10, 20, 30, 40, 50, 60, 70, 80};
    // One check serves both forms of the face. With a separate inner loop, 8 vertices and one hole
    // give 8 + 2 - 2 = 8 triangles; the bridged loop has 10 corners and gives 10 - 2 = 8.
    const auto expectAnnulus = [&](const List<Vec2D>& points, const List<int>& vertexIds) {
        EXPECT_EQ(face.paramTriangles.Count(), 8);
        double area = 0.0;
        for (const UTriple<int>& t : face.paramTriangles) {
            // Each triangle is tested by itself because a folded one would subtract from the sum
            // and could make up for an overlap elsewhere.
            EXPECT_GT(TriangleArea(points, t), 0.0);
            area += TriangleArea(points, t);
        }
        // The unit square less the hole: 1 - 0.2 * 0.2 = 0.96.
        EXPECT_NEAR(area, 0.96, 1e-12);
        // The first four ids are the outer loop and the last four the hole. The modulo wraps
        // inside each group, so i = 3 tests 40 to 10 and 80 to 50.
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(UsesDirectedEdge(face, vertexIds, ids[i], ids[(i + 1) % 4]));
            EXPECT_TRUE(UsesDirectedEdge(face, vertexIds, ids[4 + i], ids[4 + (i + 1) % 4]));
        }
    };
    {
        SCOPED_TRACE("inner loop");
        expectAnnulus(all, ids);
    }

    face.BridgeHole();
    EXPECT_TRUE(face.holeBridged);
    EXPECT_EQ(face.holeVertexIds.Count(), 0);
    // Both bridge ends appear twice in the merged loop: 4 + 4 + 2 = 10 entries. This stops the
    // test on a mismatch because entries 4 and 9 are read below.
    ASSERT_EQ(face.vertexIds.Count(), 10);
    EXPECT_EQ(face.paramCurves.Count(), 10);
    EXPECT_EQ(face.edgeTags.Count(), 10);
    // The bridge joins the closest pair: outer corner (0, 0) and hole corner (0.4, 0.4).
    EXPECT_TRUE(SameList(face.vertexIds, List<int>{10, 20, 30, 40, 10, 50, 60, 70, 80, 50}));
    // Side 4 goes out over the bridge, from 10 to 50, and has the same tag as entry 0, the first
    // copy of vertex 10. Side 9 comes back from 50 to 10 and is tagged -1.
    EXPECT_EQ(face.edgeTags[4], 100);
    EXPECT_EQ(face.edgeTags[9], -1);
    {
        SCOPED_TRACE("bridged");
        // The hole lists are empty now, so the face's own points and ids describe the whole
        // boundary, and triangle corners index these ten entries.
        expectAnnulus(face.paramPoints, face.vertexIds);
    }
}

TEST(TrimmedFaceEdit, BridgeNeedsAHole)
{
    TrimmedFace face = LoopFace({Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)});
    EXPECT_THROW(face.BridgeHole(), ZTools::ArgumentError);
}

// Faces with an inner loop (ids 500, 510, ...) to be cut into two along two bridges.
struct HoleCase {
    const char* name;
    List<Vec2D> outer;
    List<Vec2D> inner;
    List<int> innerIds;  ///< empty: 500, 510, ...
    // Subtracted from the outer area to get what the two pieces must cover; a slit encloses
    // nothing and has 0.
    double innerArea;
};

List<HoleCase> HoleCases()
{
    const List<Vec2D> square = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)};
    List<Vec2D> clockwise = square;
    // Reversing the outer loop alone would make both loops turn the same way. The hole is reversed
    // too, so the two still turn against each other.
    clockwise.Reverse();
    const List<Vec2D> squareHole = {Vec2D(0.4, 0.4), Vec2D(0.4, 0.6), Vec2D(0.6, 0.6), Vec2D(0.6, 0.4)};
    List<Vec2D> squareHoleTurned = squareHole;
    squareHoleTurned.Reverse();
    // The slit there and back lists vertex 510 twice, once for each bank, so its ids are given by
    // hand. The triangle hole has area 0.5 * 0.1 * 0.1 = 0.005.
    return {
        {"square hole in a square", square, squareHole, List<int>(), 0.04},
        {"square hole in a square running clockwise", clockwise, squareHoleTurned, List<int>(), 0.04},
        {"slit there and back", square, {Vec2D(0.3, 0.5), Vec2D(0.5, 0.5), Vec2D(0.7, 0.5), Vec2D(0.5, 0.5)},
         {500, 510, 520, 510}, 0.0},
        {"slit of one side", square, {Vec2D(0.3, 0.4), Vec2D(0.6, 0.7)}, List<int>(), 0.0},
        {"triangle hole near a corner of the patch triangle", {Vec2D(0, 1), Vec2D(0, 0), Vec2D(1, 0)},
         {Vec2D(0.1, 0.1), Vec2D(0.1, 0.2), Vec2D(0.2, 0.1)}, List<int>(), 0.005},
        // The outer corner nearest the hole lies across a narrow notch.
        {"hole beside a notch",
         {Vec2D(0, 0), Vec2D(3, 0), Vec2D(3, 3), Vec2D(1.6, 3), Vec2D(1.6, 1), Vec2D(1.4, 1), Vec2D(1.4, 3),
          Vec2D(0, 3)},
         {Vec2D(1.0, 2.7), Vec2D(1.0, 2.9), Vec2D(1.2, 2.9), Vec2D(1.2, 2.7)}, List<int>(), 0.04},
    };
}

// The directed sides of a loop by vertex ids, to their tags.
ZTools::Dict<ZTools::UPair<int>, int> DirectedSides(const List<int>& ids, const List<int>& tags)
{
    // The key is an ordered pair, which keeps the two banks of a slit apart: 500 to 510 and 510 to
    // 500 are separate entries. Without tags each side is entered with -1, the tag expected on
    // hole sides in the pieces.
    ZTools::Dict<ZTools::UPair<int>, int> sides;
    for (int i = 0; i < ids.Count(); ++i)
        sides.Set({ids[i], ids[(i + 1) % ids.Count()]}, tags.Count() > 0 ? tags[i] : -1);
    return sides;
}

// Each piece is one simple loop turned like the face, its lists aligned and
// its curves joining its points; the pieces cover the face less the hole, use
// every side of both loops once with its tag, and share two bridges, run
// once each way.
TEST(TrimmedFaceEdit, SplitAtHoleGivesTwoSimpleFaces)
{
    for (const HoleCase& c : HoleCases()) {
        SCOPED_TRACE(c.name);
        TrimmedFace face = LoopFace(c.outer);
        // These differ from the 0 and 1 given at construction, so a piece that fell back to the
        // constructor's regions would be noticed.
        face.region0 = 3;
        face.region1 = 4;
        face.kind = 1;
        face.holeParamPoints = c.inner;
        face.holeParamCurves = StraightSides(c.inner);
        for (int i = 0; i < c.inner.Count(); ++i)
            face.holeVertexIds.Append(c.innerIds.Count() > 0 ? c.innerIds[i] : 500 + 10 * i);
        // Signed, so it is negative for the clockwise case; it gives the turning sense that both
        // pieces must share.
        const double outerArea2 = Msh3D::TestSupport::LoopArea2(c.outer);

        // The first piece keeps the id of the face, 7, and the second takes the id passed in.
        const List<TrimmedFace> pieces = face.SplitAtHole(99);
        ASSERT_EQ(pieces.Count(), 2);
        EXPECT_EQ(pieces[0].id, 7);
        EXPECT_EQ(pieces[1].id, 99);

        // Read from the face after the split, so the check also relies on SplitAtHole leaving both
        // loops of the face as they were.
        ZTools::Dict<ZTools::UPair<int>, int> unused = DirectedSides(face.vertexIds, face.edgeTags);
        // Outer ids stay at 80 or below and hole ids start at 500, so no entry of one loop
        // replaces one of the other.
        for (const auto entry : DirectedSides(face.holeVertexIds, List<int>()))
            unused.Set(entry.key, entry.value);
        List<ZTools::UPair<int>> bridges;
        double area2 = 0.0;
        for (const TrimmedFace& piece : pieces) {
            SCOPED_TRACE(piece.id);
            // The other lists must have this length before the loops below index them, hence the
            // asserts.
            const int n = piece.vertexIds.Count();
            ASSERT_EQ(piece.paramPoints.Count(), n);
            ASSERT_EQ(piece.paramCurves.Count(), n);
            ASSERT_EQ(piece.edgeTags.Count(), n);
            EXPECT_EQ(piece.holeVertexIds.Count(), 0);
            EXPECT_FALSE(piece.holeBridged);
            EXPECT_EQ(piece.region0, 3);
            EXPECT_EQ(piece.region1, 4);
            EXPECT_EQ(piece.kind, 1);
            for (int i = 0; i < n; ++i) {
                for (int j = i + 1; j < n; ++j) {
                    EXPECT_NE(piece.vertexIds[i], piece.vertexIds[j]) << "positions " << i << " " << j;
                    // Neighbouring sides share a corner and are left out of the crossing test.
                    // That includes the first and last side, which meet where the loop closes.
                    if (j == i + 1 || (i == 0 && j == n - 1))
                        continue;
                    const List<Vec2D>& p = piece.paramPoints;
                    EXPECT_FALSE(Msh3D::TestSupport::ProperCrossing(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                        << "sides " << i << " " << j;
                }
                // A curve that was taken over without being turned or moved to its new place in
                // the list would start at the wrong corner here.
                const Trivex start = piece.paramCurves[i].Evaluate(0.0);
                const Trivex end = piece.paramCurves[i].Evaluate(1.0);
                EXPECT_NEAR(start.x, piece.paramPoints[i].x, 1e-12);
                EXPECT_NEAR(start.y, piece.paramPoints[i].y, 1e-12);
                EXPECT_NEAR(end.x, piece.paramPoints[(i + 1) % n].x, 1e-12);
                EXPECT_NEAR(end.y, piece.paramPoints[(i + 1) % n].y, 1e-12);

                const ZTools::UPair<int> side{piece.vertexIds[i], piece.vertexIds[(i + 1) % n]};
                // Each original side is struck off when it is met. Were it used a second time in
                // the same direction, it would land among the bridges and push their count past 4.
                if (const int* tag = unused.Find(side)) {
                    EXPECT_EQ(piece.edgeTags[i], *tag);
                    unused.Remove(side);
                } else {
                    // A side of neither loop must be a bridge; it carries -1, as hole sides do.
                    EXPECT_EQ(piece.edgeTags[i], -1);
                    bridges.Append(side);
                }
            }
            const double pieceArea2 = Msh3D::TestSupport::LoopArea2(piece.paramPoints);
            // The product is positive only if piece and face turn the same way, which covers
            // clockwise faces without a separate case.
            EXPECT_GT(pieceArea2 * outerArea2, 0.0);
            area2 += pieceArea2;
            // A simple loop of n corners splits into n - 2 triangles.
            ASSERT_EQ(piece.paramTriangles.Count(), n - 2);
            double triangles2 = 0.0;
            for (const UTriple<int>& t : piece.paramTriangles)
                triangles2 += Area2(piece.paramPoints[t.first], piece.paramPoints[t.second],
                                    piece.paramPoints[t.third]);
            // Signed areas are added, so a triangle turned against its piece makes the sum fall
            // short.
            EXPECT_NEAR(triangles2, pieceArea2, 1e-12);
        }
        // For the square hole the two pieces together must cover 1 - 0.04 = 0.96. Absolute values
        // are needed because the clockwise case sums to a negative area.
        EXPECT_NEAR(std::fabs(area2) / 2.0, std::fabs(outerArea2) / 2.0 - c.innerArea, 1e-12);
        EXPECT_EQ(unused.Count(), 0);
        // Two bridges, each run once by either piece, give four directed sides.
        ASSERT_EQ(bridges.Count(), 4);
        for (const ZTools::UPair<int>& bridge : bridges) {
            int back = 0;
            // Counts the sides that run this bridge the other way. Exactly one means that the
            // pieces meet along it without a gap or a doubled side.
            for (const ZTools::UPair<int>& other : bridges)
                back += other.first == bridge.second && other.second == bridge.first ? 1 : 0;
            EXPECT_EQ(back, 1) << bridge.first << " " << bridge.second;
        }
    }
}

TEST(TrimmedFaceEdit, SplitAtHoleNeedsTwoInnerVertices)
{
    TrimmedFace face = LoopFace({Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)});
    EXPECT_THROW(face.SplitAtHole(99), ZTools::ArgumentError);
    // A closed curve through one vertex leaves no second bridge.
    const Vec2D at(0.5, 0.5);
    face.holeVertexIds = {50};
    face.holeParamPoints = {at};
    face.holeParamCurves = {BSpline3D(List<Trivex>{At(at), Trivex(0.6, 0.5, 0), Trivex(0.5, 0.6, 0), At(at)}, false)};
    // With one hole vertex the call returns an empty list instead of throwing, so a caller has to
    // check the count before taking pieces.
    EXPECT_EQ(face.SplitAtHole(99).Count(), 0);
}

TEST(TrimmedFaceEdit, FailedTriangulationThrowsAndKeepsTheTriangles)
{
    TrimmedFace face = LoopFace({Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)});
    const List<UTriple<int>> before = face.paramTriangles;
    // A self-crossing loop.
    face.paramPoints = {Vec2D(0, 0), Vec2D(1, 1), Vec2D(1, 0), Vec2D(0, 1)};
    try {
        face.Triangulate(false);
        ADD_FAILURE() << "no WatertightMeshError";
    } catch (const TrimmedFace::WatertightMeshError& error) {
        // A refusal that reaches the user names its stage, and the face and
        // where its loop lies for the stage that reports it.
        EXPECT_EQ(std::string(error.what()).rfind("solid model: ", 0), 0u) << error.what();
        // The flag goes with the face id and the box checked next, which tell where the trouble
        // lies.
        EXPECT_TRUE(error.placed);
        EXPECT_EQ(error.face, face.id);
        // The box has to contain each loop point as placed in space by the surface; 1e-12 allows
        // for rounding.
        for (const Vec2D& uv : face.paramPoints) {
            const Trivex p = face.surface.Evaluate(uv.x, uv.y);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_LE(error.low[axis], p[axis] + 1e-12);
                EXPECT_GE(error.high[axis], p[axis] - 1e-12);
            }
        }
    }
    // The failed call must not leave an empty or half-filled list, since the face is still in use
    // after the exception is caught.
    EXPECT_TRUE(SameList(face.paramTriangles, before));
}

TEST(TrimmedFaceEdit, ThreeVertexLoopsGetOneTriangle)
{
    const TrimmedFace face = LoopFace({Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1)}, {5, 6, 7});
    ASSERT_EQ(face.paramTriangles.Count(), 1);
    EXPECT_EQ(face.paramTriangles[0], (UTriple<int>{0, 1, 2}));
    // Region meshes name corners by vertex id. The region on side 1 sees the face from behind, so
    // its triangle is the loop order reversed, while region 0 keeps 5, 6, 7.
    EXPECT_EQ(face.RegionMesh(1).triangles[0], (UTriple<int>{7, 6, 5}));
    EXPECT_EQ(face.RegionMesh(0).triangles[0], (UTriple<int>{5, 6, 7}));
    EXPECT_EQ(face.RegionMesh(0).points[2].second, Trivex(0, 1, 0));
}

TEST(TrimmedFaceEdit, SplitEdgeOnceAndNoChangeCases)
{
    TrimmedFace face = LoopFace({Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)});
    // The face has no space curves yet. SplitEdge supplies them, which is why five are expected
    // below, one for each side of the longer loop.
    face.SplitEdge(99, Trivex(0.5, 0, 0), 10, 20);
    EXPECT_TRUE(SameList(face.vertexIds, List<int>{10, 99, 20, 30, 40}));
    // Both halves of the cut side keep its tag 100, and the later tags move up by one place.
    EXPECT_TRUE(SameList(face.edgeTags, List<int>{100, 100, 101, 102, 103}));
    EXPECT_EQ(face.paramPoints.Count(), 5);
    EXPECT_EQ(face.paramCurves.Count(), 5);
    EXPECT_EQ(face.cartEdges.Count(), 5);
    EXPECT_NEAR(face.paramPoints[1].Distance(Vec2D(0.5, 0)), 0.0, 1e-9);
    // Both halves pass through the new vertex and keep the old ends.
    EXPECT_NEAR(face.cartEdges[0].Evaluate(1.0).Distance(Trivex(0.5, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(face.cartEdges[1].Evaluate(0.0).Distance(Trivex(0.5, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(face.cartEdges[1].Evaluate(1.0).Distance(Trivex(1, 0, 0)), 0.0, 1e-12);
    EXPECT_NEAR(face.paramCurves[1].Evaluate(1.0).x, 1.0, 1e-12);
    // The face is triangulated again as part of the split: 5 corners give 3 triangles.
    EXPECT_EQ(face.paramTriangles.Count(), 3);

    const List<int> ids = face.vertexIds;
    // The emptied list acts as a marker: if either call below went on to triangulate, it would be
    // filled again.
    face.paramTriangles.Clear();
    face.SplitEdge(99, Trivex(0.5, 0, 0), 20, 10);  // already there
    face.SplitEdge(98, Trivex(0.5, 0.5, 0), 10, 30); // not neighbours
    EXPECT_TRUE(SameList(face.vertexIds, ids));
    EXPECT_EQ(face.paramTriangles.Count(), 0);
}

TEST(TrimmedFaceEdit, SplittingASlitSideMovesTheSlitTip)
{
    // A square with a slit from (0.5, 0) up to its tip at (0.5, 0.5).
    const List<Vec2D> loop = {Vec2D(0, 0), Vec2D(0.5, 0), Vec2D(0.5, 0.5), Vec2D(0.5, 0),
                              Vec2D(1, 0), Vec2D(1, 1),   Vec2D(0, 1)};
    // Vertex 20 stands on both banks of the slit, so the sides 20 to 30 and 30 to 20 lie on top of
    // each other.
    TrimmedFace face = LoopFace(loop, {10, 20, 30, 20, 40, 50, 60});
    EXPECT_EQ(face.paramTriangles.Count(), 5);
    face.SplitEdge(77, Trivex(0.5, 0.25, 0), 20, 30);
    // Both banks are cut at the same place, and the part beyond the cut is dropped. Vertex 77
    // takes the place of 30 as the tip, so the loop stays at 7 entries instead of growing to 9.
    EXPECT_TRUE(SameList(face.vertexIds, List<int>{10, 20, 77, 20, 40, 50, 60}));
    EXPECT_EQ(face.paramPoints.Count(), 7);
    EXPECT_EQ(face.paramCurves.Count(), 7);
    EXPECT_EQ(face.cartEdges.Count(), 7);
    EXPECT_EQ(face.edgeTags.Count(), 7);
    EXPECT_NEAR(face.paramPoints[2].Distance(Vec2D(0.5, 0.25)), 0.0, 1e-9);
    EXPECT_EQ(face.paramTriangles.Count(), 5);
}

TEST(TrimmedFaceEdit, RemoveSlitTip)
{
    const List<Vec2D> loop = {Vec2D(0, 0), Vec2D(1, 0), Vec2D(0.4, 0.3), Vec2D(1, 0), Vec2D(0, 1)};
    TrimmedFace face = LoopFace(loop, {10, 20, 30, 20, 40});
    // Position 2 is the tip 30, with vertex 20 on either side. The tip and one copy of 20 go,
    // along with the two banks and their tags 101 and 102.
    face.RemoveSlitTip(2);
    EXPECT_TRUE(SameList(face.vertexIds, List<int>{10, 20, 40}));
    EXPECT_TRUE(SameList(face.edgeTags, List<int>{100, 103, 104}));
    EXPECT_EQ(face.paramCurves.Count(), 3);
    ASSERT_EQ(face.paramTriangles.Count(), 1);
    EXPECT_EQ(face.paramTriangles[0], (UTriple<int>{0, 1, 2}));
    // Position 1 is now vertex 20 between 10 and 40. Its neighbours differ, so it is no slit tip
    // and the call refuses.
    EXPECT_THROW(face.RemoveSlitTip(1), ZTools::ArgumentError);
}

TEST(TrimmedFaceEdit, ReverseTwiceRestoresTheFace)
{
    const List<Vec2D> loop = Msh3D::TestSupport::RegularPolygon(6);
    List<Vec2D> uv;
    for (const Vec2D& p : loop)
        uv.Append(Vec2D(0.3, 0.3) + 0.2 * p);
    TrimmedFace face = LoopFace(uv);
    // Space curves are built first so that Reverse has to turn them as well.
    face.BuildCartEdges(-1.0);
    const TrimmedFace original = face;
    face.Reverse();
    EXPECT_EQ(face.region0, 1);
    EXPECT_TRUE(SameList(face.vertexIds, List<int>{60, 50, 40, 30, 20, 10}));
    // New side 0 runs from 60 to 50: the old side 4, with its tag.
    EXPECT_TRUE(SameList(face.edgeTags, List<int>{104, 103, 102, 101, 100, 105}));
    // Reversal also swaps u and v, which mirrors the patch along with the loop. The x of the new
    // first point is therefore the old y of point 5, now first in order.
    EXPECT_NEAR(face.paramCurves[0].Evaluate(0.0).x, original.paramPoints[5].y, 1e-15);
    face.Reverse();
    EXPECT_TRUE(SameList(face.vertexIds, original.vertexIds));
    EXPECT_TRUE(SameList(face.edgeTags, original.edgeTags));
    EXPECT_TRUE(SameList(face.paramPoints, original.paramPoints));
    EXPECT_TRUE(SameList(face.paramTriangles, original.paramTriangles));
    EXPECT_EQ(face.region0, original.region0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(SameList(face.paramCurves[i].controlPoints, original.paramCurves[i].controlPoints));
        EXPECT_TRUE(SameList(face.cartEdges[i].spline.controlPoints, original.cartEdges[i].spline.controlPoints));
    }
    // The ten control points of the cubic patch must return to their places too, as the parameter
    // points mean nothing without them.
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(face.surface.controlPoints[k], original.surface.controlPoints[k]);
}

TEST(TrimmedFaceEdit, MoveAndReprojectVertex)
{
    TrimmedFace face = LoopFace({Vec2D(0, 0), Vec2D(1, 0), Vec2D(1, 1), Vec2D(0, 1)});
    face.BuildCartEdges(-1.0);
    // Renames vertex 10 to 11 and moves it off both of its sides, so the sides cannot simply end
    // at the new position.
    face.MoveVertex(10, 11, Trivex(0.1, 0.1, 0));
    EXPECT_EQ(face.vertexIds[0], 11);
    EXPECT_NEAR(face.paramPoints[0].Distance(Vec2D(0.1, 0.1)), 0.0, 1e-9);
    // The last side (0, 1) -> (0, 0) is cut at (0, 0.1), side 0 at (0.1, 0).
    EXPECT_NEAR(face.paramCurves[3].Evaluate(1.0).y, 0.1, 1e-6);
    EXPECT_NEAR(face.paramCurves[0].Evaluate(0.0).x, 0.1, 1e-6);
    EXPECT_NEAR(face.cartEdges[3].Evaluate(1.0).Distance(Trivex(0, 0.1, 0)), 0.0, 1e-6);
    EXPECT_EQ(face.paramTriangles.Count(), 2);
    // Id 10 left the loop with the first move, so looking it up again fails.
    EXPECT_THROW(face.MoveVertex(10, 12, Trivex()), ZTools::ArgumentError);

    // An unknown id is accepted without an exception, yet the space curves are dropped; they must
    // be built again before use.
    face.ReprojectVertex(12345, Trivex());
    EXPECT_EQ(face.cartEdges.Count(), 0);
    // The target lies 3 above the flat patch, so its projection keeps x and y and loses only the
    // height.
    face.ReprojectVertex(20, Trivex(0.9, 0.05, 3.0));
    EXPECT_NEAR(face.paramPoints[1].Distance(Vec2D(0.9, 0.05)), 0.0, 1e-9);
}

TEST(TrimmedFaceEdit, CurvedTriangulationOfATriangle)
{
    const List<Vec2D> loop = {Vec2D(0, 0), Vec2D(0.6, 0), Vec2D(0, 0.6)};
    TrimmedFace face = LoopFace(loop);
    const List<Trivex> positions = {At(loop[0]), At(loop[1]), At(loop[2])};
    const TrimmedFace::EdgeThirds thirds = face.TriangulateCurved(positions, false, false);
    ASSERT_EQ(face.paramTriangles.Count(), 1);
    ASSERT_EQ(thirds.Count(), 3);
    // The loop runs this side from 2 to 0, but the thirds are stored from the lower index to the
    // higher. The first is thus a third of the way from (0, 0) to (0, 0.6), at 0.2.
    const auto& closing = thirds.Get(Key::Of(0, 2));
    EXPECT_NEAR(closing.first.Distance(Trivex(0, 0.2, 0)), 0.0, 1e-9);
    EXPECT_NEAR(closing.second.Distance(Trivex(0, 0.4, 0)), 0.0, 1e-9);
    EXPECT_NEAR(thirds.Get(Key::Of(0, 1)).first.Distance(Trivex(0.2, 0, 0)), 0.0, 1e-9);
}

TEST(TrimmedFaceEdit, CurvedTriangulationOfAPolygon)
{
    List<Vec2D> loop;
    for (const Vec2D& p : RegularPolygon(7))
        loop.Append(Vec2D(0.3, 0.3) + 0.2 * p);
    List<Trivex> positions;
    for (const Vec2D& p : loop)
        positions.Append(At(p));
    // Both settings have to give the same count and the same edge thirds on a flat patch.
    for (bool careful : {false, true}) {
        SCOPED_TRACE(careful);
        TrimmedFace face = LoopFace(loop);
        const TrimmedFace::EdgeThirds thirds = face.TriangulateCurved(positions, careful, false);
        ASSERT_EQ(face.paramTriangles.Count(), 5);
        // 7 loop sides and 4 interior edges, each with the thirds of its chord on the flat patch.
        EXPECT_EQ(thirds.Count(), 11);
        for (auto entry : thirds) {
            const Trivex low = positions[entry.key.low], high = positions[entry.key.high];
            // The first point lies nearer the lower index, whichever way a triangle runs the edge.
            EXPECT_NEAR(entry.value.first.Distance((2.0 * low + high) / 3.0), 0.0, 1e-6);
            EXPECT_NEAR(entry.value.second.Distance((low + 2.0 * high) / 3.0), 0.0, 1e-6);
        }
    }
}

} // namespace
