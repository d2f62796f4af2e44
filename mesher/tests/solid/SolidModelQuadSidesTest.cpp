/*
 * Exercises SplitQuadSides, which takes two triangles forming a quad q0 q1 q2 q3, puts midpoints
 * on the long sides q0-q1 and q2-q3 and replaces the pair by smaller triangles. Neighbours across
 * those sides gain the midpoint as a fourth loop vertex, and SplitFacesAtSideVertex can then cut
 * them in two. A midpoint that already lies on a side is reused, so the result depends on which
 * quads were split before. A flat strip with known coordinates serves for exact positions, and a
 * bent quad shows that the boundary curves are kept.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "geometry/tests/GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::SolidModelCounters;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;

// Flat strip on z = 0 (region 0 above the faces):
//
//   7 -------------- 6
//   |  4 (4 3 6)     |
//   |     5 (6 7 4)  |
//  11 - 4 ------------ 3 - 9
//   | L |  A: 1 (1 2 3) | W |
//   |   |     2 (3 4 1) |   |
//  10 - 1 ------------ 2 - 8
//          \  3   /
//             5
// L: 8 (10 1 4), 9 (4 11 10); W: 6 (2 8 9), 7 (9 3 2).
const std::map<int, Trivex> kQuadPoints = {
    {1, {0, 0, 0}}, {2, {4, 0, 0}},  {3, {4, 1, 0}},  {4, {0, 1, 0}},  {5, {2, -1, 0}}, {6, {4, 2, 0}},
    {7, {0, 2, 0}}, {8, {5, 0, 0}},  {9, {5, 1, 0}},  {10, {-1, 0, 0}}, {11, {-1, 1, 0}},
};

// Facets that name the same id share the vertex. Regions 0 and -1 and flags 1 are what the faces
// made by a split are later expected to carry.
void AddQuadFacet(SolidModel& model, int face, int a, int b, int c)
{
    model.AddFacet(face, 1, 0, -1, a, b, c, kQuadPoints.at(a), kQuadPoints.at(b), kQuadPoints.at(c), false);
}

void BuildQuadStrip(SolidModel& model)
{
    // The loops turn counterclockwise seen from +z, so a side shared by two facets runs in
    // opposite directions in them, such as 3 to 1 in face 1 and 1 to 3 in face 2.
    AddQuadFacet(model, 1, 1, 2, 3);
    AddQuadFacet(model, 2, 3, 4, 1);
    AddQuadFacet(model, 3, 1, 5, 2);
    AddQuadFacet(model, 4, 4, 3, 6);
    AddQuadFacet(model, 5, 6, 7, 4);
    AddQuadFacet(model, 6, 2, 8, 9);
    AddQuadFacet(model, 7, 9, 3, 2);
    AddQuadFacet(model, 8, 10, 1, 4);
    AddQuadFacet(model, 9, 4, 11, 10);
}


// Every new face runs through its patch corners at its vertices' positions.
void ExpectPatchesThroughVertices(const SolidModel& model, const List<int>& newFaces)
{
    for (int f : newFaces) {
        SCOPED_TRACE(f);
        const Msh3D::TrimmedFace& face = model.faceGeometry.Get(f);
        // A failed ASSERT returns from this helper and not from the calling test, which goes on.
        ASSERT_EQ(face.vertexIds.Count(), 3);
        // The patch parameters (0, 1), (0, 0) and (1, 0) belong to loop vertices 0, 1 and 2, in
        // that order.
        ExpectNear(face.surface.Evaluate(0, 1), model.vertices.Get(face.vertexIds[0]).position, 1e-9);
        ExpectNear(face.surface.Evaluate(0, 0), model.vertices.Get(face.vertexIds[1]).position, 1e-9);
        ExpectNear(face.surface.Evaluate(1, 0), model.vertices.Get(face.vertexIds[2]).position, 1e-9);
        EXPECT_NEAR(face.surface.Evaluate(1.0 / 3, 1.0 / 3).z, 0.0, 1e-9);
        EXPECT_EQ(model.faces.Get(f).region0, 0);
        EXPECT_EQ(model.faces.Get(f).region1, -1);
        EXPECT_EQ(model.faces.Get(f).flags, 1);
    }
}

TEST(SolidModelQuadSides, FreshQuadBecomesFourTriangles)
{
    SolidModel model(0);
    BuildQuadStrip(model);
    // Both ends of side 1-2 get flags 3, so the flags 1 found on its midpoint below cannot be
    // copied from the ends.
    model.vertices.Get(1).flags = 3;
    model.vertices.Get(2).flags = 3;
    const SolidModelCounters before = SolidModelCounters::Of(model);
    ASSERT_EQ(model.maxFaceId, 9);
    ASSERT_EQ(model.maxVertexId, 11);

    const int quad[4] = {1, 2, 3, 4};
    int mids[2] = {0, 0};
    // The entry 99 has to be gone afterwards, which shows that the call replaces the contents of
    // the list.
    List<int> newFaces = {99};
    model.SplitQuadSides(quad, mids, newFaces);
    ASSERT_TRUE(CheckSolidModel(model, &before));

    EXPECT_EQ(mids[0], 12);
    EXPECT_EQ(mids[1], 13);
    EXPECT_EQ(model.vertices.Get(12).position, Trivex(2, 0, 0));
    EXPECT_EQ(model.vertices.Get(13).position, Trivex(2, 1, 0));
    EXPECT_EQ(model.vertices.Get(12).flags, 1);
    EXPECT_EQ(model.vertices.Get(13).flags, 1);
    // Ids 1 and 2 are reused for the first triangle of each half, and 10 and 11 are new. The left
    // half comes first with 1 12 13 and 13 4 1, then the right half with 12 2 3 and 3 13 12. The
    // curved quad test picks faces from the list by this order.
    EXPECT_EQ(Vec(newFaces), (std::vector<int>{1, 11, 2, 10}));
    EXPECT_EQ(model.maxFaceId, 11);
    EXPECT_EQ(Vec(model.FaceVertices(1)), (std::vector<int>{1, 12, 13}));
    EXPECT_EQ(Vec(model.FaceVertices(11)), (std::vector<int>{13, 4, 1}));
    EXPECT_EQ(Vec(model.FaceVertices(2)), (std::vector<int>{12, 2, 3}));
    EXPECT_EQ(Vec(model.FaceVertices(10)), (std::vector<int>{3, 13, 12}));
    ExpectPatchesThroughVertices(model, newFaces);
    // The faces across the long sides take the midpoints into their loops.
    EXPECT_EQ(model.FindFaceByVertices({1, 5, 2, 12}), 3);
    EXPECT_EQ(model.FindFaceByVertices({3, 6, 4, 13}), 4);
    EXPECT_EQ(model.faceGeometry.Get(3).vertexIds.Count(), 4);

    // The quad above reuses the midpoint on its shared side and leaves A's faces alone.
    std::map<int, std::vector<int>> loopsOfA;
    // Edge loops are recorded rather than vertex loops, so an edge replaced by another between the
    // same vertices would show as well.
    for (int f : newFaces)
        loopsOfA[f] = Vec(model.faces.Get(f).edgeLoop);
    // Fresh counters, because the first split raised the highest face id to 11 and the highest
    // vertex id to 13.
    const SolidModelCounters middle = SolidModelCounters::Of(model);
    // Side 4-3 is the upper side of A and already carries vertex 13, so a single new vertex, 14 on
    // side 6-7, is made. Face 4 enters this split with 13 in its loop.
    const int above[4] = {4, 3, 6, 7};
    model.SplitQuadSides(above, mids, newFaces);
    ASSERT_TRUE(CheckSolidModel(model, &middle));
    EXPECT_EQ(mids[0], 13);
    EXPECT_EQ(mids[1], 14);
    EXPECT_EQ(model.maxVertexId, 14);
    EXPECT_EQ(Vec(newFaces), (std::vector<int>{4, 13, 5, 12}));
    EXPECT_EQ(Vec(model.FaceVertices(4)), (std::vector<int>{4, 13, 14}));
    EXPECT_EQ(Vec(model.FaceVertices(12)), (std::vector<int>{6, 14, 13}));
    for (const auto& [f, loop] : loopsOfA) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Vec(model.faces.Get(f).edgeLoop), loop);
    }
    ExpectPatchesThroughVertices(model, newFaces);
}

// The face across a split long side, left a loop of four vertices on its
// patch triangle, becomes two triangles at the midpoint, each of three
// vertices on the part of the patch under it; a face without a vertex on a
// side stays as it was.
TEST(SolidModelQuadSides, FaceAcrossASplitSideBecomesTwoTriangles)
{
    SolidModel model(0);
    BuildQuadStrip(model);
    const int quad[4] = {1, 2, 3, 4};
    int mids[2] = {0, 0};
    List<int> newFaces;
    model.SplitQuadSides(quad, mids, newFaces);
    ASSERT_EQ(model.faceGeometry.Get(3).vertexIds.Count(), 4);
    const std::vector<int> fiveBefore = Vec(model.FaceVertices(5));
    const SolidModelCounters before = SolidModelCounters::Of(model);

    List<int> split;
    model.SplitFacesAtSideVertex(mids[0], split);
    ASSERT_TRUE(CheckSolidModel(model, &before));
    ASSERT_EQ(split.Count(), 1);
    // One piece keeps id 3; the other gets an id above 11, the highest one after the quad split.
    EXPECT_GT(split[0], 11);
    List<int> pieces = {3, split[0]};
    double area = 0.0;
    for (const int f : pieces) {
        const std::vector<int> loop = Vec(model.FaceVertices(f));
        ASSERT_EQ(loop.size(), 3u);
        EXPECT_NE(std::find(loop.begin(), loop.end(), mids[0]), loop.end());
        const Trivex a = model.vertices.Get(loop[0]).position;
        const Trivex b = model.vertices.Get(loop[1]).position;
        const Trivex c = model.vertices.Get(loop[2]).position;
        // Turned as the face was (its normal along +z).
        EXPECT_GT((b - a).Cross(c - a).z, 0.0) << "face " << f;
        area += 0.5 * (b - a).Cross(c - a).Length();
    }
    // Face 3 has base 4 and height 1, so the two pieces of area 1 have to add up to 2.
    EXPECT_NEAR(area, 2.0, 1e-12);
    ExpectPatchesThroughVertices(model, pieces);
    // The midpoint of the other long side lies on no face of four.
    model.SplitFacesAtSideVertex(mids[1], split);
    // The list grows from one entry to two: face 4, which had taken this midpoint as its fourth
    // vertex, is cut as well. The call appends to the list, while SplitQuadSides starts it afresh.
    EXPECT_EQ(split.Count(), 2);
    for (const int f : model.FaceIds())
        EXPECT_EQ(model.FaceVertices(f).Count(), 3) << "face " << f;
    // Vertex 7 is a corner of triangle 5 and belongs to no other face, so nothing is cut.
    model.SplitFacesAtSideVertex(7, split);
    EXPECT_EQ(split.Count(), 2);
    EXPECT_EQ(Vec(model.FaceVertices(5)), fiveBefore);
}

// The ids of midpoints depend on which splits ran before, so the expected loops name them by
// negative placeholders that are replaced once the ids are known.
struct ShortSideCase {
    const char* name;
    bool splitLeft;   // L split first: a midpoint N on A's side 4-1
    bool splitRight;  // W split first: a midpoint U on A's side 2-3
    std::vector<std::vector<int>> loops;  // A's new faces, with N and U as -1 and -2
};

// A midpoint on a short side adds a corner to its half of the quad and thus one triangle, so the
// four cases give 4, 5, 5 and 6 faces.
TEST(SolidModelQuadSides, ShortSideMidpointsGiveThreeTrianglesAHalf)
{
    // m01 and m23 as -3 and -4.
    const ShortSideCase cases[] = {
        {"none", false, false, {{1, -3, -4}, {-4, 4, 1}, {-3, 2, 3}, {3, -4, -3}}},
        {"left", true, false, {{1, -3, -1}, {-1, -3, -4}, {4, -1, -4}, {-3, 2, 3}, {3, -4, -3}}},
        {"right", false, true, {{1, -3, -4}, {-4, 4, 1}, {3, -4, -2}, {-2, -4, -3}, {2, -2, -3}}},
        {"both", true, true,
         {{1, -3, -1}, {-1, -3, -4}, {4, -1, -4}, {3, -4, -2}, {-2, -4, -3}, {2, -2, -3}}},
    };
    for (const ShortSideCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        BuildQuadStrip(model);
        int mids[2];
        List<int> made;
        // The last split overwrites mids, so the midpoints of the earlier ones are kept here.
        // Where a side is not split, its placeholder does not occur in the expected loops.
        int N = -1, U = -1;
        if (c.splitLeft) {
            // Naming 1 and 4 first makes side 1-4 the long side q0-q1 of L, so mids[0] is the
            // midpoint of A's left side, (0, 0.5, 0).
            const int left[4] = {1, 4, 11, 10};
            model.SplitQuadSides(left, mids, made);
            N = mids[0];
        }
        if (c.splitRight) {
            // Side 3-2 comes first for the same reason, which puts U on A's right side at (4, 0.5,
            // 0).
            const int right[4] = {3, 2, 8, 9};
            model.SplitQuadSides(right, mids, made);
            U = mids[0];
        }
        const SolidModelCounters before = SolidModelCounters::Of(model);
        const int quad[4] = {1, 2, 3, 4};
        model.SplitQuadSides(quad, mids, made);
        ASSERT_TRUE(CheckSolidModel(model, &before));
        ASSERT_EQ(made.Count(), static_cast<int>(c.loops.size()));
        for (int i = 0; i < made.Count(); ++i) {
            std::vector<int> expected;
            // In the left case {4, -1, -4} becomes 4, N, mids[1].
            for (int v : c.loops[i])
                expected.push_back(v == -1 ? N : v == -2 ? U : v == -3 ? mids[0] : v == -4 ? mids[1] : v);
            EXPECT_EQ(Vec(model.FaceVertices(made[i])), expected) << "face " << i;
        }
        ExpectPatchesThroughVertices(model, made);
        // The search starts from the old maximum, because reused ids may be smaller. The counter
        // has to equal the highest id handed out, with none reserved and left over.
        int largest = before.maxFaceId;
        for (int f : made)
            largest = std::max(largest, f);
        EXPECT_EQ(model.maxFaceId, largest);
    }
}

// Quad 2 1 4 3 has the same long sides as 1 2 3 4, each read from its other end. Face ids, loops
// and control points are compared for exact equality, so the reading direction may not change even
// the rounding.
TEST(SolidModelQuadSides, QuadReadBackwardsGivesTheSameTriangles)
{
    SolidModel forward(0), backward(0);
    BuildQuadStrip(forward);
    BuildQuadStrip(backward);
    int midsF[2], midsB[2];
    List<int> facesF, facesB;
    const int quadF[4] = {1, 2, 3, 4};
    const int quadB[4] = {2, 1, 4, 3};
    forward.SplitQuadSides(quadF, midsF, facesF);
    backward.SplitQuadSides(quadB, midsB, facesB);
    ASSERT_TRUE(CheckSolidModel(backward));
    EXPECT_EQ(Vec(facesF), Vec(facesB));
    EXPECT_EQ(midsF[0], midsB[0]);
    EXPECT_EQ(midsF[1], midsB[1]);
    for (int f : facesF) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Vec(forward.FaceVertices(f)), Vec(backward.FaceVertices(f)));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(forward.faceGeometry.Get(f).surface.controlPoints[i],
                      backward.faceGeometry.Get(f).surface.controlPoints[i]);
    }
}

// A normal field that bends the patches of the quad 1 2 3 4 out of the plane.
Trivex QuadBentNormal(const Trivex& p)
{
    // The normal is upright at the quad's centre (2, 0.5) and leans outwards away from it; at
    // vertex 1 it points along (-0.4, -0.2, 1).
    return Trivex(0.2 * (p.x - 2.0), 0.4 * (p.y - 0.5), 1.0).Normalized();
}

void AddBentFacet(SolidModel& model, int face, int a, int b, int c)
{
    const Trivex& pa = kQuadPoints.at(a);
    const Trivex& pb = kQuadPoints.at(b);
    const Trivex& pc = kQuadPoints.at(c);
    // The normals depend on position alone, so facets that meet at a vertex are given the same
    // normal there.
    const ZTools::CubicBezSurf patch(pa, pb, pc, QuadBentNormal(pa), QuadBentNormal(pb), QuadBentNormal(pc));
    model.AddTriangleFace(face, 1, 0, -1, List<int>{a, b, c}, patch);
}

TEST(SolidModelQuadSides, CurvedQuadKeepsItsBoundaryCurves)
{
    SolidModel model(0);
    AddBentFacet(model, 1, 1, 2, 3);
    AddBentFacet(model, 2, 3, 4, 1);
    AddBentFacet(model, 3, 1, 5, 2);
    // The side curves are taken before the split, because it gives faces 1 and 2 new patches.
    const ZTools::CubicBezCurve bottom = model.faceGeometry.Get(1).surface.EdgeCurve(0);  // 1 -> 2
    const ZTools::CubicBezCurve right = model.faceGeometry.Get(1).surface.EdgeCurve(1);   // 2 -> 3
    const ZTools::CubicBezCurve top = model.faceGeometry.Get(2).surface.EdgeCurve(0);     // 3 -> 4
    // The side has to be bent for the later checks to tell anything: on a straight side the middle
    // of the curve and the middle of the chord would be the same point.
    ASSERT_GT(std::abs(bottom.Evaluate(0.5).z), 1e-3);

    const int quad[4] = {1, 2, 3, 4};
    int mids[2];
    List<int> made;
    model.SplitQuadSides(quad, mids, made);
    ASSERT_TRUE(CheckSolidModel(model));
    // The new vertex lies on the curve at parameter 0.5 and not in the middle of the chord, which
    // has z = 0.
    ExpectNear(model.vertices.Get(mids[0]).position, bottom.Evaluate(0.5), 1e-12);
    ExpectNear(model.vertices.Get(mids[1]).position, top.Evaluate(0.5), 1e-12);
    // Face 3 gains a loop vertex, but its patch still has vertex 5 at its middle corner.
    ExpectNear(model.faceGeometry.Get(3).surface.Evaluate(0, 0), kQuadPoints.at(5), 1e-12);

    // The new triangles along the quad's sides run exactly on the old side
    // curves, so they still meet the faces across those sides.
    const Msh3D::TrimmedFace& f0 = model.faceGeometry.Get(made[0]);  // 1 m01 m23
    const Msh3D::TrimmedFace& f1 = model.faceGeometry.Get(made[2]);  // m01 2 3
    const Msh3D::TrimmedFace& f3 = model.faceGeometry.Get(made[1]);  // m23 4 1
    for (double t : {0.0, 0.2, 0.5, 0.7, 1.0}) {
        SCOPED_TRACE(t);
        // A half side covers half of the old parameter range: at t = 0.5 the piece from 1 to m01
        // is at 0.25 of the old curve and the piece from m01 to 2 at 0.75. Side 2-3 is not halved
        // and keeps its parameter.
        ExpectNear(f0.surface.EdgeCurve(0).Evaluate(t), bottom.Evaluate(t / 2), 1e-9);
        ExpectNear(f1.surface.EdgeCurve(0).Evaluate(t), bottom.Evaluate(0.5 + t / 2), 1e-9);
        ExpectNear(f1.surface.EdgeCurve(1).Evaluate(t), right.Evaluate(t), 1e-9);
        // The old curve runs from 3 to 4, so the piece from m23 to 4 is its second half.
        ExpectNear(f3.surface.EdgeCurve(0).Evaluate(t), top.Evaluate(0.5 + t / 2), 1e-9);
    }
}

// In these cases face1 holds q0-q1 as its side k1 and face2 holds q2-q3 as its side k2. thirdIsQ2
// tells whether the remaining vertex of face1 is q2 or q3, which fixes the diagonal.
struct SubPatchCase {
    const char* name;
    int face1, face2;
    bool forward, thirdIsQ2;
    int k1, k2;
    Trivex q0, alongS, alongT;  // square (s, t) -> q0 + s alongS + t alongT
};

TEST(SolidModelQuadSides, SubPatchPointsFollowTheSquare)
{
    // In the first case face 1 (1 2 3) has 1-2 as side 0, and its third vertex 3 is q2. The second
    // case is the quad 3 2 8 9: face 7 (9 3 2) has 3-2 as side 1, so k1 = 1, and its third vertex
    // 9 is q3, so the diagonal is 2-9.
    const SubPatchCase cases[] = {
        {"diagonal Q0-Q2", 1, 2, true, true, 0, 0, {0, 0, 0}, {4, 0, 0}, {0, 1, 0}},
        {"diagonal Q1-Q3", 7, 6, true, false, 1, 1, {4, 1, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    SolidModel model(0);
    BuildQuadStrip(model);
    // The parameters (u, v) of the ten control points in net order. On these flat patches the
    // control points lie exactly at the matching positions, so the expected points follow by
    // blending the corners.
    const double net[10][2] = {{0, 1},         {0, 2.0 / 3},     {1.0 / 3, 2.0 / 3}, {0, 1.0 / 3}, {1.0 / 3, 1.0 / 3},
                               {2.0 / 3, 1.0 / 3}, {0, 0},         {1.0 / 3, 0},       {2.0 / 3, 0}, {1, 0}};
    for (const SubPatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ZTools::CubicBezSurf& patch1 = model.faceGeometry.Get(c.face1).surface;
        const ZTools::CubicBezSurf& patch2 = model.faceGeometry.Get(c.face2).surface;
        // Piece 0 of the left half: corners (0, 0), (0.5, 0), (0.5, 1).
        const std::array<Trivex, 10> points =
            SolidModel::SubPatchPoints(0, 0, c.forward, c.thirdIsQ2, c.k1, c.k2, patch1, patch2);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            // Net point (u, v) is v c0 + w c1 + u c2.
            const double u = net[i][0], v = net[i][1], w = 1 - u - v;
            // The weights v, w and u blend the piece's corners in the square. For i = 4 they are
            // 1/3 each, so s = 1/3 and t = 1/3, which in the first case is the point (4/3, 1/3,
            // 0).
            const double s = w * 0.5 + u * 0.5;
            const double t = u * 1.0;
            ExpectNear(points[i], c.q0 + s * c.alongS + t * c.alongT, 1e-12);
        }
        // Piece 4 of the right half ends at (0.5, 0).
        const std::array<Trivex, 10> right =
            SolidModel::SubPatchPoints(1, 4, c.forward, c.thirdIsQ2, c.k1, c.k2, patch1, patch2);
        // Points 0 and 9 are the first and third corners of the piece, in the first case (4, 0, 0)
        // and (2, 0, 0).
        ExpectNear(right[0], c.q0 + c.alongS, 1e-12);
        ExpectNear(right[9], c.q0 + 0.5 * c.alongS, 1e-12);
    }
    // Side k runs from loop vertex k to the next one, so side 2 of face 1 is the diagonal from 3
    // to 1 with its middle at (2, 0.5, 0).
    ExpectNear(SolidModel::PatchSideMidpoint(0, model.faceGeometry.Get(1).surface), Trivex(2, 0, 0), 1e-12);
    ExpectNear(SolidModel::PatchSideMidpoint(1, model.faceGeometry.Get(1).surface), Trivex(4, 0.5, 0), 1e-12);
    ExpectNear(SolidModel::PatchSideMidpoint(2, model.faceGeometry.Get(1).surface), Trivex(2, 0.5, 0), 1e-12);
}

// Both triangles have to be found and checked before the model is changed, so that a refused quad
// leaves loops, faces and id counters as they were.
TEST(SolidModelQuadSides, MissingOrMismatchedTriangleChangesNothing)
{
    struct Case {
        const char* name;
        int quad[4];
        bool flipSecond;  // the second triangle runs against the first
    };
    // Side 1-2 lies in faces 1 and 3, whose third vertices 3 and 5 are not in 1 2 6 7. For 1 2 3 6
    // the first triangle is found, but the one on 3-6 is face 4 with third vertex 4, so the
    // failure comes after a partial success. Side 1-5 lies in face 3, whose third vertex 2 is not
    // in 1 5 3 4.
    const Case cases[] = {
        {"no triangle on q0-q1 with q2 or q3", {1, 2, 6, 7}, false},
        {"no triangle on q2-q3", {1, 2, 3, 6}, false},
        {"long side not in a triangle of the quad", {1, 5, 3, 4}, false},
        {"second triangle reversed", {1, 2, 3, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        BuildQuadStrip(model);
        if (c.flipSecond) {
            // Topology and geometry are reversed together, so they still agree and the refusal
            // comes from face 2 running against face 1.
            model.FlipFace(2);
            model.faceGeometry.Get(2).Reverse();
        }
        const SolidModelCounters before = SolidModelCounters::Of(model);
        const List<int> loopOf1 = model.faces.Get(1).edgeLoop;
        int mids[2] = {0, 0};
        List<int> made;
        EXPECT_THROW(model.SplitQuadSides(c.quad, mids, made), SolidModel::TopoUpdateError);
        // mids started at 0, so the -1 was written by the call that threw.
        EXPECT_EQ(mids[0], -1);
        // A failed call may not use up vertex or edge ids either.
        EXPECT_EQ(model.maxVertexId, before.maxVertexId);
        EXPECT_EQ(model.lastEdgeId, before.lastEdgeId);
        EXPECT_EQ(model.faces.Count(), 9);
        EXPECT_EQ(Vec(model.faces.Get(1).edgeLoop), Vec(loopOf1));
        EXPECT_TRUE(CheckSolidModel(model));
    }
}

} // namespace
