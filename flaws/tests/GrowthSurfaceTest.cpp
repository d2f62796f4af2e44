/*
 * Tests the growth of crack surfaces, first through the FlawGrowth helpers that build patches,
 * fronts and edge paths, then through the operations that grow a whole front. Each growth test
 * builds a small flaw and a box body, takes a GrowthCopy, and passes the flaw, its old front
 * (reference), the new front (fitted) with one extension per fitted point, and the copy to be
 * filled. The result is read from front 0 of that copy. Areas and front positions are compared
 * with values known from plane geometry, and ExpectFrontAlongPatches ties the front's order and
 * local axes to the patches.
 */
#include "base/tests/WarningCapture.h"
#include "flaws/EllipseCracks.h"
#include "flaws/FlawGrowth.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "flaws/tests/FlawTestMeasures.h"
#include "flaws/tests/GrowthTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <string>

namespace ZTools {
namespace {

using FlawGrowth::FrontPoint;

/// Checks that every front edge is a patch edge run in the front's direction
/// and that the local x of its segment points along `outward(point)`.
template <class Outward>
void ExpectFrontAlongPatches(const FlawGeometry& flaw, int front, Outward outward)
{
    ASSERT_LT(front, flaw.fronts.Count());
    const List<int>& ids = flaw.fronts[front];
    ASSERT_GE(ids.Count(), 2);
    for (int i = 0; i + 1 < ids.Count(); ++i) {
        bool along = false;
        // The search goes over directed edges, vertex j to vertex (j + 1) % 3, so a front listed
        // against the patches fails even when it uses the same vertices.
        for (const FlawGeometry::Patch& patch : flaw.patches)
            for (int j = 0; j < 3; ++j)
                along = along || (patch.vertexIds[j] == ids[i] && patch.vertexIds[(j + 1) % 3] == ids[i + 1]);
        EXPECT_TRUE(along) << "front edge " << ids[i] << "-" << ids[i + 1];
    }
    // A front of n vertices has n - 1 segments. A closed front repeats its first vertex at the
    // end, so the same count holds for it.
    ASSERT_EQ(flaw.frontGeometry[front].Count(), ids.Count() - 1);
    for (const FrontGeomSegment& segment : flaw.frontGeometry[front]) {
        const Trivex middle = segment.curve.Evaluate(0.5);
        const Trivex localX = segment.localX.Evaluate(0.5).Normalized();
        // Both vectors have unit length, so 0.95 allows local x to be about 18 degrees off the
        // outward direction. A flipped axis would give a value near -1.
        EXPECT_GT(localX.Dot(outward(middle)), 0.95);
        // Local x must also be square to the front, to within about 3 degrees (the arcsine of
        // 0.05).
        EXPECT_NEAR(localX.Dot(segment.curve.Tangent(0.5).Normalized()), 0.0, 0.05);
    }
}

/// Checks that the front's segments follow the circle of the radius about the
/// z axis between their ends, not only at them: a front whose edges are the
/// chords between the fitted points lies inside it by the sagitta.
void ExpectFrontOnCircle(const FlawGeometry& flaw, int front, double radius)
{
    ASSERT_LT(front, flaw.frontGeometry.Count());
    // A front without segments would leave this at 0 and pass. The tests call
    // ExpectFrontAlongPatches first, which requires at least one segment.
    double worst = 0.0;
    for (const FrontGeomSegment& segment : flaw.frontGeometry[front]) {
        for (const double t : {0.25, 0.5, 0.75}) {
            const Trivex p = segment.curve.Evaluate(t);
            // Dropping z gives the distance from the z axis, so a shift along the axis is not
            // measured here.
            worst = std::max(worst, std::fabs(Trivex(p.x, p.y, 0.0).Length() - radius));
        }
    }
    // The limit is relative to the radius. A straight chord over 6 degrees of arc lies 1 - cos(3
    // degrees), about 1.4e-3 of the radius, inside the circle at its middle, so straight edges
    // fail by a wide margin.
    EXPECT_LT(worst, 2e-5 * radius);
}

/// A through crack of the plate x in [0, 4]: grid cells y in [0, 2], front the
/// row y = 2 from x = 4 to 0 (the way its patches run it).
FlawGeometry ThroughGridCrack()
{
    FlawGeometry flaw = GridCrack(4, 2);
    List<int> front;
    for (int i = 4; i >= 0; --i)
        front.Append(GridVertexId(i, 2, 4));
    // The front has to be in the list before CollectFrontEdges runs, so that its edges are there
    // to be collected.
    flaw.fronts.Append(front);
    flaw.CollectFrontEdges();
    return flaw;
}

// Evenly spaced points from x0 to x1, both included, at height y in the plane z = 0. With x0 > x1
// the row runs right to left: RowAt(2.0, 4.0, 0.0, 5) gives x = 4, 3, 2, 1, 0. The count must be
// at least 2, as the step divides by count - 1.
List<Trivex> RowAt(double y, double x0, double x1, int count)
{
    List<Trivex> row;
    for (int i = 0; i < count; ++i)
        row.Append(Trivex(x0 + (x1 - x0) * i / (count - 1), y, 0.0));
    return row;
}

// The same growth distance for each fitted point. The count has to match the fitted list it is
// passed with.
List<double> Extensions(int count, double value)
{
    List<double> list;
    for (int i = 0; i < count; ++i)
        list.Append(value);
    return list;
}

TEST(GrowthAssembly, StraightenPatchEdgeChangesOnlyThatEdge)
{
    // Three corners, then two points for each of the edges 0-1, 1-2 and 2-0. All three edges are
    // bent, so each pass has a real bend to remove and two bent edges to preserve.
    const Trivex points[9] = {Trivex(0, 0, 0),      Trivex(3, 0, 0),     Trivex(0, 3, 0),
                              Trivex(1, -0.3, 0.1), Trivex(2, -0.3, 0),  Trivex(2, 1.2, 0.2),
                              Trivex(1.2, 2, 0),    Trivex(-0.2, 2, 0.1), Trivex(-0.2, 1, 0)};
    const CubicBezSurf curved(false, std::span<const Trivex>(points, 9), false);
    for (int edge = 0; edge < 3; ++edge) {
        SCOPED_TRACE(edge);
        const CubicBezSurf straight = FlawGrowth::StraightenPatchEdge(curved, edge);
        for (int other = 0; other < 3; ++other) {
            const CubicBezCurve before = curved.EdgeCurve(other);
            const CubicBezCurve after = straight.EdgeCurve(other);
            for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                if (other != edge) {
                    ExpectEditPoint(after.Evaluate(t), before.Evaluate(t), 1e-12);
                    continue;
                }
                const Trivex a = before.Evaluate(0.0), b = before.Evaluate(1.0);
                // The straightened edge must also run evenly in t, with t = 0.25 a quarter of the
                // way from a to b. A straight but unevenly spaced edge would fail.
                ExpectEditPoint(after.Evaluate(t), a + (b - a) * t, 1e-12);
            }
        }
    }
}

// The thirds table is keyed by a sorted vertex pair, so the stored order of its two points need
// not follow the direction in which a patch runs the edge. The patch has to order them by distance
// from its own start vertex.
TEST(GrowthAssembly, AddGrowthPatchPutsTheNearerThirdPointFirst)
{
    FlawGeometry flaw;
    FlawGrowth::ThirdsTable thirds;
    // Edge 1 -> 2 bulges; its points are stored end-first.
    thirds.Set(SortedPair(1, 2), UPair<Trivex>{Trivex(2, 0.5, 0), Trivex(1, 0.5, 0)});
    FlawGrowth::EdgeTable edges;
    FlawGrowth::AddGrowthPatch(FrontPoint{1, Trivex(0, 0, 0)}, FrontPoint{2, Trivex(3, 0, 0)},
                               FrontPoint{3, Trivex(0, -3, 0)}, thirds, edges, flaw);
    ASSERT_EQ(flaw.patches.Count(), 1);
    const CubicBezCurve edge = flaw.patches[0].surface.EdgeCurve(0);
    // The edge starts at x = 0, so the point at x = 1 belongs at t = 1/3 although it was stored
    // second.
    ExpectEditPoint(edge.Evaluate(1.0 / 3.0), Trivex(1, 0.5, 0));
    ExpectEditPoint(edge.Evaluate(2.0 / 3.0), Trivex(2, 0.5, 0));
    // Edge 2 -> 3 has no entry in the thirds table and stays straight, so its middle is the mean
    // of (3, 0, 0) and (0, -3, 0).
    ExpectEditPoint(flaw.patches[0].surface.EdgeCurve(1).Evaluate(0.5), Trivex(1.5, -1.5, 0));
    EXPECT_EQ(edges.Count(), 3);
    // The second value of an edge entry is the edge's index within its patch: 3 -> 1 is the last
    // of the three, index 2.
    EXPECT_EQ(edges.Get(SortedPair(3, 1)).second, 2);
    // Adding vertex 3 moves the next free id past it, so later vertices cannot reuse an id of this
    // patch.
    EXPECT_EQ(flaw.nextVertexId, 4);
}

TEST(GrowthAssembly, SetGrownFrontAppendsFrontsAndPointsLocalXOutOfThePatches)
{
    FlawGeometry flaw = GridCrack(2, 1);
    flaw.fronts.Append(List<int>());
    flaw.frontGeometry.AppendDefault();
    // The grid's top row runs from right to left in its patches.
    const FlawGrowth::EdgeTable boundary = FlawGrowth::BoundaryEdges(flaw);
    List<FrontPoint> row;
    for (int i = 0; i <= 2; ++i)
        row.Append(FrontPoint{GridVertexId(i, 1, 2), Trivex(i, 1, 0)});
    // Front index 3 lies beyond the single front present, so the lists must be extended. The row
    // is given left to right, against the patches, and must come out reversed.
    FlawGrowth::SetGrownFront(3, row, FlawGrowth::ThirdsTable(), boundary, flaw);
    ASSERT_EQ(flaw.fronts.Count(), 4);
    EXPECT_EQ(flaw.frontGeometry.Count(), 4);
    // The slots skipped on the way to index 3 are filled with empty fronts, and frontGeometry
    // grows in step so that one index serves both lists.
    EXPECT_EQ(flaw.fronts[1].Count(), 0);
    EXPECT_EQ(flaw.fronts[2].Count(), 0);
    EXPECT_EQ(IdVector(flaw.fronts[3]), (std::vector<int>{GridVertexId(2, 1, 2), GridVertexId(1, 1, 2),
                                                          GridVertexId(0, 1, 2)}));
    ExpectFrontAlongPatches(flaw, 3, [](const Trivex&) { return Trivex(0, 1, 0); });
}

TEST(GrowthAssembly, PolygonNormalAndFrontInsideModel)
{
    const List<FrontPoint> square = {FrontPoint{1, Trivex(0, 0, 1)}, FrontPoint{2, Trivex(1, 0, 1)},
                                     FrontPoint{3, Trivex(1, 1, 1)}, FrontPoint{4, Trivex(0, 1, 1)}};
    // The corners run counterclockwise seen from +z, which gives the unit normal +z. An empty
    // polygon yields a default vector instead of failing.
    ExpectEditPoint(FlawGrowth::PolygonNormal(square), Trivex(0, 0, 1));
    ExpectEditPoint(FlawGrowth::PolygonNormal(List<FrontPoint>()), Trivex());

    const auto body = EditCrackBoxBody(Trivex(0, 0, 0), Trivex(10, 10, 10));
    // Both points outside, but the segment between them crosses the body.
    const List<FrontPoint> crossing = {FrontPoint{1, Trivex(-1, 5, 5)}, FrontPoint{2, Trivex(11, 5, 5)}};
    // Testing the points alone would miss this front: x = -1 and x = 11 both lie outside the box
    // [0, 10], yet the segment between them runs through it.
    EXPECT_TRUE(FlawGrowth::FrontInsideModel(crossing, *body));
    const List<FrontPoint> beside = {FrontPoint{1, Trivex(-1, 5, 5)}, FrontPoint{2, Trivex(-1, 8, 5)}};
    EXPECT_FALSE(FlawGrowth::FrontInsideModel(beside, *body));
}

// A triangle corner can be bad in two ways, and each must return false with its own warning and
// leave the flaw without patches or fronts.
TEST(GrowthAssembly, AddTrianglesRefusesBadCornersAsFailure)
{
    LoopTriangulator work;
    PlanarMesh::Triangle triangle;
    triangle.vertices[0] = 0;
    triangle.vertices[1] = 1;
    triangle.vertices[2] = 7;
    work.triangles.Append(triangle);
    const List<Trivex> local = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)};
    Dict<int, int> ids;
    ids.Set(0, 10);
    ids.Set(1, 11);
    struct Case {
        int corner;
        const char* message;
    };
    // Corner 7 is past the end of the three local points. Corner 2 is a valid local point but has
    // no entry in ids, which maps only 0 and 1.
    const Case cases[] = {{7, "WARNING AddTriangles node error: 7"}, {2, "WARNING Error in node ID map"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        work.triangles[0].vertices[2] = c.corner;
        FlawGeometry flaw;
        // Created anew for each case, so that the comparison sees only the message of that case.
        WarningCapture warnings;
        EXPECT_FALSE(FlawGrowth::AddTriangles(0, work, local, ids, FlawGrowth::EdgeTable(), List<FrontPoint>(),
                                              FlawGrowth::ThirdsTable(), false, flaw));
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(flaw.patches.Count(), 0);
        EXPECT_EQ(flaw.fronts.Count(), 0);
    }
}

TEST(GrowOperations, ThroughCrackGrownByAParallelFront)
{
    const auto body = EditCrackBoxBody(Trivex(0, -1, -5), Trivex(4, 10, 5));
    const FlawGeometry flaw = ThroughGridCrack();
    const double before = FlawArea(flaw);
    // The growth data may list the front either way; the patches run it from x = 4 to 0.
    for (const bool alongPatches : {true, false}) {
        SCOPED_TRACE(alongPatches);
        // Reference and fitted rows are turned together: from = 4 gives 4 to 0 and from = 0 gives
        // 0 to 4. Both must lead to the same grown front, which is checked against the patches and
        // not against the input order.
        const double from = alongPatches ? 4.0 : 0.0;
        const List<Trivex> reference = RowAt(2.0, from, 4.0 - from, 5);
        const List<Trivex> fitted = RowAt(3.0, from, 4.0 - from, 9);
        auto grown = GrowthCopy(flaw);
        ASSERT_EQ(
            FlawGrowth::GrowFront(flaw, 0, 0, false, reference, fitted, Extensions(9, 1.0), *body, false, grown), 0);

        // The strip between y = 2 and y = 3 is 4 wide and adds 4 to the 8 of the grid.
        EXPECT_NEAR(FlawArea(*grown), before + 4.0, 0.01 * (before + 4.0));
        // Old and new patches meet along y = 2. The new ones must run those shared edges the
        // opposite way, or the same directed edge would be counted twice.
        EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);
        ASSERT_EQ(grown->fronts.Count(), 1);
        double lowest = 10.0, highest = -10.0;
        for (int id : grown->fronts[0]) {
            const Trivex p = grown->vertices.Get(id);
            EXPECT_NEAR(p.y, 3.0, 1e-9);
            EXPECT_NEAR(p.z, 0.0, 1e-9);
            lowest = std::min(lowest, p.x);
            highest = std::max(highest, p.x);
        }
        // The new front has to reach both side faces of the body, x = 0 and x = 4, and not stop
        // short at an inner fitted point.
        EXPECT_NEAR(lowest, 0.0, 1e-9);
        EXPECT_NEAR(highest, 4.0, 1e-9);
        ExpectFrontAlongPatches(*grown, 0, [](const Trivex&) { return Trivex(0, 1, 0); });
    }
}

TEST(GrowOperations, PennyCrackGrownByARing)
{
    const auto body = EditCrackBoxBody(Trivex(-5, -5, -5), Trivex(5, 5, 5));
    EllipseCrack penny({1.0, 1.0}, TemplateParams());
    penny.Build();
    ASSERT_EQ(penny.fronts.Count(), 1);
    List<Trivex> reference;
    for (int id : penny.fronts[0])
        reference.Append(penny.vertices.Get(id));
    List<Trivex> fitted;
    for (int i = 0; i <= 60; ++i)
        fitted.Append(Trivex(1.2 * std::cos(2 * M_PI * i / 60), 1.2 * std::sin(2 * M_PI * i / 60), 0));
    // Index -1 is the last element. The sine of 2 pi is not exactly 0 in floating point, so the
    // first point is copied over the last to close the ring exactly.
    fitted[-1] = fitted[0];
    auto grown = GrowthCopy(penny);
    ASSERT_EQ(FlawGrowth::GrowFront(penny, 0, 0, false, reference, fitted, Extensions(61, 0.2), *body, false, grown),
              0);
    // The full disc of radius 1.2 has area 1.44 pi. The old disc has only pi, so a missing ring is
    // far outside the 1 percent allowed.
    EXPECT_NEAR(FlawArea(*grown), 1.44 * M_PI, 0.01 * 1.44 * M_PI);
    EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);
    ASSERT_EQ(grown->fronts.Count(), 1);
    // A closed front stays closed by id: its first and last entries are the same vertex, not two
    // vertices at one place.
    EXPECT_EQ(grown->fronts[0][0], grown->fronts[0][-1]);
    for (int id : grown->fronts[0])
        EXPECT_NEAR(grown->vertices.Get(id).Length(), 1.2, 1e-6);
    ExpectFrontAlongPatches(*grown, 0, [](const Trivex& p) { return Trivex(p.x, p.y, 0).Normalized(); });    ExpectFrontOnCircle(*grown, 0, 1.2);
}

TEST(GrowOperations, ClosedFrontCutOpenByTheBodyGrowsByABand)
{
    // The body's face x = 0.8 cuts the penny; the new front is the arc of
    // radius 1.2 inside the body, its ends just outside.
    const auto body = EditCrackBoxBody(Trivex(-5, -5, -5), Trivex(0.8, 5, 5));
    EllipseCrack penny({1.0, 1.0}, TemplateParams());
    penny.Build();
    List<Trivex> reference;
    for (int id : penny.fronts[0]) {
        const Trivex p = penny.vertices.Get(id);
        const double angle = std::atan2(p.y, p.x) * 180.0 / M_PI;
        // The face x = 0.8 cuts the unit circle at about 36.9 degrees, so keeping angles from 40
        // degrees up leaves the points inside the body. The count is tested first because
        // reference[-1] needs an element; the last test drops a point that repeats its
        // predecessor.
        if (std::fabs(angle) >= 40.0 && (reference.Count() == 0 || reference[-1] != p))
            reference.Append(p);
    }
    List<Trivex> fitted;
    // 56 steps of 5 degrees run from 40 to 320 degrees. At radius 1.2 the face is crossed at about
    // 48.2 degrees, so the end points, at x = 0.92, lie beyond it.
    for (int i = 0; i <= 56; ++i) {
        const double angle = (40.0 + 5.0 * i) * M_PI / 180.0;
        fitted.Append(Trivex(1.2 * std::cos(angle), 1.2 * std::sin(angle), 0));
    }
    auto grown = GrowthCopy(penny);
    ASSERT_EQ(FlawGrowth::GrowFront(penny, 0, 0, false, reference, fitted, Extensions(57, 0.2), *body, false, grown),
              0);
    EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);
    ASSERT_EQ(grown->fronts.Count(), 1);
    const List<int>& front = grown->fronts[0];
    // Although the old front was a closed ring, the grown one is open and must not be joined end
    // to end.
    EXPECT_NE(front[0], front[-1]);
    for (int id : front)
        EXPECT_NEAR(grown->vertices.Get(id).Length(), 1.2, 1e-6);
    ExpectFrontAlongPatches(*grown, 0, [](const Trivex& p) { return Trivex(p.x, p.y, 0).Normalized(); });    ExpectFrontOnCircle(*grown, 0, 1.2);
}

TEST(GrowOperations, GrowFrontSimpleAddsTwoPatchesPerOldEdge)
{
    const auto body = EditCrackBoxBody(Trivex(0, -1, -5), Trivex(4, 10, 5));
    const FlawGeometry flaw = ThroughGridCrack();
    auto grown = GrowthCopy(flaw);
    const List<Trivex> reference = RowAt(2.0, 4.0, 0.0, 5);
    const List<Trivex> fitted = RowAt(2.8, 4.0, 0.0, 13);
    ASSERT_EQ(FlawGrowth::GrowFrontSimple(flaw, 0, 0, reference, fitted, Extensions(13, 0.8), *body, grown), 0);
    // The number of new patches follows the old front, not the 13 fitted points: 5 reference
    // points make 4 edges, and two patches on each give 8.
    EXPECT_EQ(grown->patches.Count(), flaw.patches.Count() + 2 * (5 - 1));
    EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);
    EXPECT_NEAR(FlawArea(*grown), 8.0 + 3.2, 0.01 * 11.2);
    ExpectFrontAlongPatches(*grown, 0, [](const Trivex&) { return Trivex(0, 1, 0); });
}

TEST(GrowOperations, FrontOutsideTheBodyAndEndsInsideItAreRefused)
{
    const auto body = EditCrackBoxBody(Trivex(0, -1, -5), Trivex(4, 10, 5));
    const FlawGeometry flaw = ThroughGridCrack();
    const List<Trivex> reference = RowAt(2.0, 4.0, 0.0, 5);
    {
        // Beyond the body's far face: wholly outside.
        auto grown = GrowthCopy(flaw);
        const List<Trivex> fitted = RowAt(11.0, 4.0, 0.0, 9);
        // Code 1 reports a new front with no part inside the body: y = 11 is past the face at y =
        // 10.
        EXPECT_EQ(FlawGrowth::GrowFront(flaw, 0, 0, false, reference, fitted, Extensions(9, 9.0), *body, false,
                                        grown),
                  1);
    }
    {
        WarningCapture warnings;
        auto grown = GrowthCopy(flaw);
        // The row starts at x = 3.5, short of the face x = 4, so that end lies inside the body. A
        // front has to end on or beyond the surface, and this one is refused with code 3 and a
        // warning.
        const List<Trivex> fitted = RowAt(3.0, 3.5, 0.0, 9);
        EXPECT_EQ(FlawGrowth::GrowFront(flaw, 0, 0, false, reference, fitted, Extensions(9, 1.0), *body, false,
                                        grown),
                  3);
        EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING New front end point falls inside region"});
    }
}

TEST(GrowOperations, WalkEdgesStepsBackOutOfSideBranches)
{
    // The path 1-2-3-4 with dead-end branches 2-5-6 and 3-7, and 8 avoided.
    FlawGrowth::EdgeTable edges;
    for (const UPair<int>& edge : {UPair<int>{1, 2}, UPair<int>{2, 5}, UPair<int>{5, 6}, UPair<int>{2, 3},
                                   UPair<int>{3, 7}, UPair<int>{3, 4}, UPair<int>{3, 8}, UPair<int>{4, 8}})
        edges.Set(SortedPair(edge.first, edge.second), UPair<int>{0, 0});
    Dict<int, int> avoid;
    avoid.Set(8, 0);
    Dict<int, Trivex> positions;
    for (int id = 1; id <= 8; ++id)
        positions.Set(id, Trivex(id, 0, 0));
    List<FrontPoint> path;
    // Each walk starts from a fresh copy of the edges, so its result does not depend on what an
    // earlier walk did to the table.
    FlawGrowth::EdgeTable table = edges;
    ASSERT_TRUE(FlawGrowth::WalkEdges(1, 4, table, avoid, positions, false, path));
    std::vector<int> ids;
    for (const FrontPoint& point : path)
        ids.push_back(point.id);
    // Vertices 5, 6 and 7 must be gone from the path even if the walk tried them, since both
    // branches end without reaching 4.
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(path[-1].position.x, 4.0);

    // A start whose only edge leads to an avoided vertex: the walk backs out past it.
    table = edges;
    // Being the goal does not lift the ban: 8 is linked to 3 and 4 but is in the avoid list, so it
    // cannot be reached.
    EXPECT_FALSE(FlawGrowth::WalkEdges(6, 8, table, avoid, positions, false, path));
    table = edges;
    avoid.Set(5, 0);
    // With 5 avoided as well, vertex 6 has no way out, and the walk must end with false when it
    // runs out of path at its own start.
    EXPECT_FALSE(FlawGrowth::WalkEdges(6, 1, table, avoid, positions, false, path));
}

TEST(GrowOperations, RegrowFrontRingReplacesThePatchesAtTheOldFront)
{
    const auto body = EditCrackBoxBody(Trivex(0, -1, -5), Trivex(9, 10, 5));
    FlawGeometry flaw = GridCrack(9, 2);
    List<int> front;
    for (int i = 9; i >= 0; --i)
        front.Append(GridVertexId(i, 2, 9));
    flaw.fronts.Append(front);
    flaw.CollectFrontEdges();
    List<Trivex> reference;
    for (int id : front)
        reference.Append(flaw.vertices.Get(id));
    // The new front is only 0.05 beyond the old one, thin against the unit cells. The row of cells
    // next to the old front is therefore replaced by one band from y = 1 to y = 2.05.
    const List<Trivex> fitted = RowAt(2.05, 9.0, 0.0, 35);
    auto grown = GrowthCopy(flaw);
    ASSERT_EQ(FlawGrowth::RegrowFrontRing(flaw, 0, 0, false, reference, fitted, Extensions(35, 0.05), *body, grown),
              0);

    // Every patch of the first row stays, no patch keeps an old front vertex.
    std::set<std::vector<int>> triples;
    for (const FlawGeometry::Patch& patch : grown->patches) {
        std::vector<int> ids(patch.vertexIds, patch.vertexIds + 3);
        for (int id : ids)
            EXPECT_EQ(std::find(front.begin(), front.end(), id), front.end()) << id;
        // Sorted ids make the comparison independent of which vertex a patch lists first.
        std::sort(ids.begin(), ids.end());
        triples.insert(ids);
    }
    // The 9 cells of the row y in [0, 1] hold two patches each and come first in the grid's patch
    // list, hence the indices 0 to 17.
    for (int p = 0; p < 18; ++p) {
        std::vector<int> ids(flaw.patches[p].vertexIds, flaw.patches[p].vertexIds + 3);
        std::sort(ids.begin(), ids.end());
        EXPECT_TRUE(triples.count(ids)) << "patch " << p;
    }
    EXPECT_NEAR(FlawArea(*grown), 9.0 * 2.05, 0.01 * 9.0 * 2.05);
    EXPECT_EQ(RepeatedDirectedEdges(*grown), 0);

    // Every third fitted point (and the last) became a front vertex.
    ASSERT_EQ(grown->fronts.Count(), 1);
    // Of the 35 fitted points, indices 0, 3, ..., 33 give 12 vertices, and the last point, index
    // 34, is added as the 13th so that the front still reaches x = 0.
    ASSERT_EQ(grown->fronts[0].Count(), 13);
    std::set<double> xs;
    for (int id : grown->fronts[0]) {
        const Trivex p = grown->vertices.Get(id);
        EXPECT_NEAR(p.y, 2.05, 1e-9);
        // The set compares doubles exactly, so both sides are rounded to 1e-6 before they are
        // matched.
        xs.insert(std::round(p.x * 1e6) / 1e6);
    }
    for (int k = 0; k <= 33; k += 3)
        EXPECT_TRUE(xs.count(std::round(fitted[k].x * 1e6) / 1e6)) << k;
    EXPECT_TRUE(xs.count(0.0));
    ExpectFrontAlongPatches(*grown, 0, [](const Trivex&) { return Trivex(0, 1, 0); });
    // The side gaps from y = 1 to the new front, short against the band's
    // length, are cut in two.
    for (const Trivex& middle : {Trivex(0, 1.525, 0), Trivex(9, 1.525, 0)}) {
        // The gap is 1.05 high, so its middle is at y = 1 + 0.525 = 1.525. Ids of new vertices are
        // not known beforehand, so the vertex is looked up by position.
        bool found = false;
        for (auto entry : grown->vertices)
            found = found || entry.value.Distance(middle) < 1e-9;
        EXPECT_TRUE(found) << middle.x;
    }
}

} // namespace
} // namespace ZTools
