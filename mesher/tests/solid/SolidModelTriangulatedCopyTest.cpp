/*
 * Copies models into all-triangle ones and checks that neighbouring patches still meet along every
 * edge. Models of plain triangles, quads and an opened crack go through the same check of edge
 * uses and side curves, while loops without a triangulation must make the copy throw. The copy
 * draws new face ids from the source model's counter, so the source is checked after the call as
 * well. The last test runs the sharing step alone: the first face to reach a side fixes its curve
 * points for the neighbour.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelCrackBoxModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace Msh3D {
namespace {

using Testing::CheckSolidModel;
using Testing::EulerCharacteristic;
using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;

// The patch edge of the triangle face's side joining a and b, run from a to b.
CubicBezCurve CopySideCurve(const TrimmedFace& face, int a, int b)
{
    // A negative result means the face does not run from a to b. A neighbour runs the shared side
    // the other way, so its curve is taken from b to a and reversed; the face must have the side
    // in one of the two directions.
    const int forward = face.SideFrom(a, b);
    if (forward >= 0)
        return face.surface.EdgeCurve(forward);
    CubicBezCurve curve = face.surface.EdgeCurve(face.SideFrom(b, a));
    curve.Reverse();
    return curve;
}

// Every face a triangle, every edge used twice in opposite directions, and the
// two patches along each edge meeting.
void ExpectWatertightTriangles(const SolidModel& copy)
{
    for (const auto entry : copy.faces) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(entry.value.edgeLoop.Count(), 3);
        EXPECT_EQ(copy.faceGeometry.Get(entry.key).vertexIds.Count(), 3);
    }
    for (const auto entry : copy.edges) {
        SCOPED_TRACE(entry.key);
        const List<int> uses = copy.EdgeFaces(entry.key);
        // Stops here on a wrong count, since both uses are indexed below.
        ASSERT_EQ(uses.Count(), 2);
        // Uses are signed face ids, the sign giving the direction, so one forward and one backward
        // use have a negative product.
        EXPECT_LT(uses[0] * uses[1], 0);
        const int a = entry.value.vertex0;
        const int b = entry.value.vertex1;
        const CubicBezCurve first = CopySideCurve(copy.faceGeometry.Get(std::abs(uses[0])), a, b);
        const CubicBezCurve second = CopySideCurve(copy.faceGeometry.Get(std::abs(uses[1])), a, b);
        // Two cubics that agree at four parameters agree everywhere, so these five samples cover
        // the whole side and not just its ends.
        for (double t : {0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0})
            EXPECT_LT((first.Evaluate(t) - second.Evaluate(t)).Length(), 1e-12);
    }
}

TEST(SolidModelTriangulatedCopy, PlainTrianglesKeepRetainedIds)
{
    SolidModel model(0);
    Testing::AddTetraFacet(model, 1, 1, 3, 2);
    model.AddFacet(2, 1, 0, -1, 1, 2, 4, Testing::TetraPoint(1), Testing::TetraPoint(2), Testing::TetraPoint(4), true);
    Testing::AddTetraFacet(model, 3, 2, 3, 4);
    Testing::AddTetraFacet(model, 4, 1, 4, 3);
    model.vertexTags.Set(3, 2);

    const std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    std::set<int> ids;
    for (const auto entry : copy->faces)
        ids.insert(entry.key);
    // Only face 2 was entered as retained and keeps its id. The other three take the next ids
    // after the source's highest, 4, which gives 5, 6 and 7 and leaves the source's counter at 7.
    EXPECT_EQ(ids, (std::set<int>{2, 5, 6, 7}));
    EXPECT_EQ(model.maxFaceId, 7);
    EXPECT_EQ(copy->faceGeometry.Get(2).vertexIds.Count(), 3);
    // The retained face lands in group 0 of the copy, so the next free group id is 1; the plain
    // model below makes no group and stays at 0.
    EXPECT_EQ(copy->retainedGroupOfFace.Get(2), 0);
    EXPECT_EQ(copy->nextRetainedGroupId, 1);
    EXPECT_EQ(copy->retainedGroups.Get(0).faces.Count(), 1);
    EXPECT_EQ(copy->retainedFaces.Get(2), 1);
    EXPECT_EQ(copy->vertexTags.Get(3), 2);
    EXPECT_EQ(EulerCharacteristic(*copy), 2);
    EXPECT_TRUE(CheckSolidModel(*copy));
    ExpectWatertightTriangles(*copy);

    // A model without retained faces issues every id anew.
    SolidModel plain(0);
    Testing::BuildTetrahedron(plain);
    const std::unique_ptr<SolidModel> plainCopy = plain.TriangulatedCopy();
    EXPECT_EQ(plainCopy->faces.Count(), 4);
    EXPECT_TRUE(plainCopy->faces.Contains(5) && plainCopy->faces.Contains(8));
    EXPECT_EQ(plain.maxFaceId, 8);
    EXPECT_EQ(plainCopy->nextRetainedGroupId, 0);
}

TEST(SolidModelTriangulatedCopy, ClosedBoxOfQuads)
{
    SolidModel model(0);
    Testing::BuildPlainBox(model);
    // An extra bit on one vertex shows that flags are carried over: 1 | 16 gives the 17 expected
    // below, while the untouched corner stays at 1.
    model.vertices.Get(Testing::kBoxA).flags |= 16;
    model.reconParams.featureAngle = 33.0;
    const int euler = EulerCharacteristic(model);

    const std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    // Each of the six quads becomes two triangles. None is retained, so the 12 new ids follow 6
    // and end at 18.
    EXPECT_EQ(copy->faces.Count(), 12);
    EXPECT_EQ(model.maxFaceId, 18);
    // A diagonal adds one edge and one face, so the characteristic cannot change: the copy has 8 -
    // 18 + 12 = 2.
    EXPECT_EQ(EulerCharacteristic(*copy), euler);
    EXPECT_EQ(copy->vertices.Count(), 8);
    for (const auto entry : copy->vertices) {
        SCOPED_TRACE(entry.key);
        EXPECT_TRUE(entry.value.position == model.vertices.Get(entry.key).position);
    }
    EXPECT_EQ(copy->vertices.Get(Testing::kBoxA).flags, 17);
    EXPECT_EQ(copy->vertices.Get(Testing::kBoxB).flags, 1);
    EXPECT_EQ(copy->reconParams.featureAngle, 33.0);
    for (const auto entry : copy->faces) {
        EXPECT_EQ(entry.value.region0, -1);
        EXPECT_EQ(entry.value.region1, 0);
    }
    EXPECT_TRUE(CheckSolidModel(*copy));
    ExpectWatertightTriangles(*copy);
}

TEST(SolidModelTriangulatedCopy, UnzippedCrackBox)
{
    using namespace Testing;
    SolidModel model(0);
    BuildCrackBox(model);
    List<int> cut, other, made;
    List<ZTools::UPair<int>> kept;
    // The edges have to be split first: only then do the faces around each mouth vertex fall into
    // two fans that the vertex split can separate.
    model.UnzipFaceEdges(kRightFlank, kLeftFlank, cut, other, kept);
    int counter = 100;
    for (int v : {kCrackFrontTop, kCrackBackTop})
        model.UnzipVertex(made, v, -1, -1, &counter);
    ASSERT_EQ(made.Count(), 2);

    const std::unique_ptr<SolidModel> copy = model.TriangulatedCopy();
    EXPECT_EQ(EulerCharacteristic(*copy), 2);
    EXPECT_TRUE(copy->vertices.Contains(101) && copy->vertices.Contains(102));
    EXPECT_TRUE(CheckSolidModel(*copy));
    ExpectWatertightTriangles(*copy);
}

TEST(SolidModelTriangulatedCopy, UntriangulableFaceFailsTheCopy)
{
    // A loop that crosses itself has no triangulation.
    SolidModel model(0);
    Testing::BuildTetrahedron(model);
    const ZTools::Trivex n(0, 0, 1);
    const ZTools::CubicBezSurf flat(Trivex(0, 1, 5), Trivex(0, 0, 5), Trivex(1, 0, 5), n, n, n);
    // The first side, (0.1, 0.1) to (0.4, 0.4), and the third, (0.4, 0.1) to (0.1, 0.4), cross at
    // (0.25, 0.25).
    const List<ZTools::Vec2D> bowtie = {ZTools::Vec2D(0.1, 0.1), ZTools::Vec2D(0.4, 0.4), ZTools::Vec2D(0.4, 0.1),
                                        ZTools::Vec2D(0.1, 0.4)};
    model.AddFace(9, 1, Testing::UntriangulatedLoopFace(9, flat, {11, 12, 13, 14}, bowtie));
    // Read after the face is added, so that the last check sees only what the failed copy does:
    // ids must not be used up when it throws.
    const int maxFaceId = model.maxFaceId;
    EXPECT_THROW(model.TriangulatedCopy(), TrimmedFace::WatertightMeshError);
    EXPECT_EQ(model.maxFaceId, maxFaceId);
}

TEST(SolidModelTriangulatedCopy, LoopCollinearButForRoundingFailsTheCopy)
{
    // The loop runs along v = 0.2 and back, off the line by a few units in the
    // last place: it bounds no area and must fail like an exactly collinear one.
    const ZTools::Trivex n(0, 0, 1);
    const ZTools::CubicBezSurf flat(Trivex(0, 1, 5), Trivex(0, 0, 5), Trivex(1, 0, 5), n, n, n);
    for (double off : {0.0, 1e-16}) {
        SCOPED_TRACE(off);
        SolidModel model(0);
        Testing::BuildTetrahedron(model);
        // With off = 1e-16 the loop still winds counter-clockwise around an area of about 0.6 *
        // 2e-16 / 2 = 6e-17, so a test for a positive area alone would accept it.
        const List<ZTools::Vec2D> sliver = {ZTools::Vec2D(0.1, 0.2), ZTools::Vec2D(0.4, 0.2 - off),
                                            ZTools::Vec2D(0.7, 0.2), ZTools::Vec2D(0.4, 0.2 + off)};
        model.AddFace(9, 1, Testing::UntriangulatedLoopFace(9, flat, {11, 12, 13, 14}, sliver));
        EXPECT_THROW(model.TriangulatedCopy(), TrimmedFace::WatertightMeshError);
    }
}

TEST(SolidModelTriangulatedCopy, SharedSidesTakeTheFirstFacesPoints)
{
    TrimmedFace first;
    first.vertexIds = {1, 2, 3, 4};
    TrimmedFace second;
    second.vertexIds = {5, 3, 2, 6};
    const Trivex a(0.1, 0.2, 0.3), b(0.4, 0.5, 0.6), c(0.7, 0.8, 0.9), d(1.1, 1.2, 1.3);
    SolidModel::SharedSides shared;

    // SidePoints is keyed by positions in the face's loop, SharedSides by vertex ids. Positions
    // {1, 2} of the first face are vertices 2 and 3.
    SolidModel::SidePoints own;
    own.Set({1, 2}, {a, b});  // side 2 -> 3
    own.Set({0, 3}, {c, d});  // closing side, from vertex 1 to vertex 4
    own.Set({0, 2}, {d, a});  // interior edge
    SolidModel::SidePoints out;
    SolidModel::ShareSideCurves(out, first, own, shared);
    // Two, not three: the interior edge belongs to this face alone and is passed through without
    // entering the table.
    EXPECT_EQ(shared.Count(), 2);
    EXPECT_TRUE(out.Get({1, 2}) == (Pair<Trivex, Trivex>{a, b}));
    EXPECT_TRUE(shared.Get({2, 3}) == (Pair<Trivex, Trivex>{a, b}));
    EXPECT_TRUE(shared.Get({1, 4}) == (Pair<Trivex, Trivex>{c, d}));
    EXPECT_TRUE(out.Get({0, 2}) == (Pair<Trivex, Trivex>{d, a}));

    // The second face meets the side 3 -> 2: it gets the same points, exchanged.
    SolidModel::SidePoints theirs;
    // Values unlike those of the first face, so that points wrongly kept from this face would
    // show.
    theirs.Set({1, 2}, {Trivex(9, 9, 9), Trivex(8, 8, 8)});
    theirs.Set({0, 3}, {Trivex(7, 7, 7), Trivex(6, 6, 6)});
    SolidModel::SidePoints secondOut;
    SolidModel::ShareSideCurves(secondOut, second, theirs, shared);
    EXPECT_TRUE(secondOut.Get({1, 2}) == (Pair<Trivex, Trivex>{b, a}));
    // The pair 5 -> 6 is new: the side's points go in from 5 to 6.
    EXPECT_TRUE(secondOut.Get({0, 3}) == (Pair<Trivex, Trivex>{Trivex(7, 7, 7), Trivex(6, 6, 6)}));
    EXPECT_EQ(shared.Count(), 3);

    // A retry of the first face keeps what the table holds.
    SolidModel::SidePoints retry;
    // The table's entry for vertices 2 and 3 wins over these points; a neighbour may already have
    // been built on it.
    retry.Set({1, 2}, {c, c});
    SolidModel::SidePoints retryOut;
    SolidModel::ShareSideCurves(retryOut, first, retry, shared);
    EXPECT_TRUE(retryOut.Get({1, 2}) == (Pair<Trivex, Trivex>{a, b}));
}

} // namespace
} // namespace Msh3D
