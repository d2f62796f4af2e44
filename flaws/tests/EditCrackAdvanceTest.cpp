/*
 * Exercises the growth of a crack surface at its fronts: two meshing helpers are first tried alone
 * on tilted square loops, then AdvanceFronts runs on small grid cracks. A line of new points is
 * handed over per front, the gap between it and the old front is meshed, and the front has to move
 * to the new points. Models are built or copied afresh for each run, so no run sees another's
 * changes. Expected counts and areas follow from plain geometry, and an advance that is refused
 * has to leave the model as it was.
 */
#include "base/ExceptBase.h"
#include "flaws/LoopTriangulator.h"
#include "flaws/tests/EditCrackTestModels.h"

#include <gtest/gtest.h>

#include <climits>

using ZTools::Dict;
using ZTools::EditCrackGeom;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::GridVertexId;
using ZTools::List;
using ZTools::LoopTriangulator;
using ZTools::Trivex;

namespace {

/// Points of the square [lo, hi]² in the plane z = 0.5 x, counter-clockwise
/// seen from +z, `perSide` points per side.
List<Trivex> AdvanceSquareLoop(double lo, double hi, int perSide)
{
    List<Trivex> points;
    // The first corner is repeated at the end, so the last side can read corner side + 1 without
    // wrapping the index.
    const double corners[5][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < perSide; ++k) {
            // t stops short of 1, so a corner appears once, as the start of its side. With perSide
            // = 6, t runs from 0 to 5/6 and the loop has 24 points and no closing point.
            const double t = static_cast<double>(k) / perSide;
            const double x = corners[side][0] + t * (corners[side + 1][0] - corners[side][0]);
            const double y = corners[side][1] + t * (corners[side + 1][1] - corners[side][1]);
            points.Append(Trivex(x, y, 0.5 * x));
        }
    }
    return points;
}

/// Sum of the triangle areas of the last run, from the 3D points of the ids.
double AdvanceMeshedArea(const LoopTriangulator& mesher, const List<int>& ids, const List<Trivex>& points)
{
    // Triangles name their corners by id and not by list position, hence the table. ids and points
    // must run in parallel.
    Dict<int, Trivex> byId;
    for (int i = 0; i < ids.Count(); ++i)
        byId.Set(ids[i], points[i]);
    double area = 0.0;
    for (const ZTools::PlanarMesh::Triangle& t : mesher.triangles) {
        const Trivex& a = byId.Get(t[0]);
        // The length of the 3D cross product measures the tilted area and has no sign, so the
        // triangles' orientation does not matter here.
        area += 0.5 * (byId.Get(t[1]) - a).Cross(byId.Get(t[2]) - a).Length();
    }
    return area;
}

/// The front along the top row of a 4 × 2 grid crack, from x = 4 to x = 0.
List<int> AdvanceTopFront()
{
    List<int> top;
    for (int i = 4; i >= 0; --i)
        top.Append(GridVertexId(i, 2, 4));
    return top;
}

/// New points for front 0: five on the line y = 2.7, z = 0.1, from x = 0
/// to x = 4 or the other way.
Dict<int, List<Trivex>> AdvanceStraightLine(bool fromLeft)
{
    List<Trivex> line;
    for (int i = 0; i <= 4; ++i)
        line.Append(Trivex(fromLeft ? i : 4 - i, 2.7, 0.1));
    Dict<int, List<Trivex>> newFronts;
    // The table counts fronts from 1, so key 1 addresses front 0.
    newFronts.Set(1, line);
    return newFronts;
}

List<int> AdvanceNumberedIds(int first, int count)
{
    List<int> ids;
    for (int i = 0; i < count; ++i)
        ids.Append(first + i);
    return ids;
}

} // namespace

// MeshPolygon returns true on failure, so ASSERT_FALSE means that a mesh was made. When refining
// it appends its new nodes to the ids and points it was given, which is why both lists are built
// anew in each pass.
TEST(EditCrackAdvance, MeshPolygonInTheBestFitPlane)
{
    const double slope = std::sqrt(1.25); // area factor of the plane z = 0.5 x
    for (bool refine : {false, true}) {
        SCOPED_TRACE(refine);
        LoopTriangulator mesher;
        List<Trivex> points = AdvanceSquareLoop(0.0, 1.0, 6);
        // The 24 points take the ids 10 to 33, so a larger id marks a node added by the mesher.
        List<int> ids = AdvanceNumberedIds(10, points.Count());
        ASSERT_FALSE(ZTools::MeshPolygon(mesher, ids, points, 1.1, 0.2, refine));
        EXPECT_NEAR(AdvanceMeshedArea(mesher, ids, points), slope, 1e-9);
        EXPECT_EQ(ids.Count(), points.Count());
        if (!refine) {
            EXPECT_EQ(ids.Count(), 24);
            // A polygon of n corners without interior nodes splits into n - 2 triangles, here 24 -
            // 2 = 22.
            EXPECT_EQ(mesher.triangles.Count(), 22);
            continue;
        }
        ASSERT_GT(ids.Count(), 24) << "refinement adds interior nodes";
        for (int i = 24; i < ids.Count(); ++i) {
            EXPECT_GT(ids[i], 33) << "numbered after the given ids";
            EXPECT_NEAR(points[i].z, 0.5 * points[i].x, 1e-12) << "in the plane of the loop";
            EXPECT_GT(points[i].x, 0.0);
            EXPECT_LT(points[i].y, 1.0);
        }
    }
    LoopTriangulator mesher;
    // Two inputs that must fail: a single point, which spans no area, and two ids for one point,
    // where the lists do not match.
    List<int> one{1};
    List<Trivex> onePoint{Trivex()};
    EXPECT_TRUE(ZTools::MeshPolygon(mesher, one, onePoint, 1.1, 0.2, false));
    List<int> two{1, 2};
    EXPECT_TRUE(ZTools::MeshPolygon(mesher, two, onePoint, 1.1, 0.2, false));
}

TEST(EditCrackAdvance, MeshRingBetweenTwoLoops)
{
    const List<Trivex> outer = AdvanceSquareLoop(-1.0, 2.0, 4);
    const List<Trivex> inner = AdvanceSquareLoop(0.0, 1.0, 2);
    const List<int> outerIds = AdvanceNumberedIds(100, outer.Count());
    const List<int> innerIds = AdvanceNumberedIds(200, inner.Count());
    LoopTriangulator mesher;
    List<int> ids;
    List<Trivex> points;
    // Reused for a second run: the first run's loops must not come along.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_FALSE(ZTools::MeshRing(mesher, outerIds, outer, innerIds, inner, ids, points, 1.8, 0.9, false));
        // Eight inner and 16 outer points make 24. In the second run ids and points still hold the
        // first run's entries, so the same count shows that they are refilled and not extended.
        ASSERT_EQ(ids.Count(), 24);
        EXPECT_EQ(ids[0], 200) << "the inner loop first";
        EXPECT_EQ(ids[8], 100);
        // In plan the outer square covers 9 and the hole 1, which leaves 8, times the slope factor
        // of z = 0.5 x.
        EXPECT_NEAR(AdvanceMeshedArea(mesher, ids, points), 8.0 * std::sqrt(1.25), 1e-9);
    }
    EXPECT_TRUE(ZTools::MeshRing(mesher, outerIds, outer, List<int>{1}, List<Trivex>{Trivex()}, ids, points, 1.8,
                                 0.9, false));
}

TEST(EditCrackAdvance, OpenFrontGrowsByAStrip)
{
    FlawGeometry flaw = GridCrack(4, 2);
    const List<int> top = AdvanceTopFront();
    flaw.fronts.Append(top);
    flaw.templateParams.Radii.Clear();
    // A radius set by hand, so that the check after the advance can tell that the moved front kept
    // it.
    flaw.templateParams.Radii.Append(0.2);
    const EditCrackGeom source(flaw, nullptr);
    // The same line listed both ways gives the same strip.
    List<List<int>> results[2];
    for (int listing = 0; listing < 2; ++listing) {
        SCOPED_TRACE(listing);
        EditCrackGeom model(source);
        const Dict<int, List<Trivex>> newFronts = AdvanceStraightLine(listing == 0);
        const int faces = model.faces.Count();
        results[listing] = model.AdvanceFronts(newFronts);
        // Five old and five new points bound the strip, a polygon of 10 corners, so it takes 10 -
        // 2 = 8 triangles. The vertices grow from 5 × 3 = 15 to 20.
        EXPECT_EQ(results[listing].Count(), 8);
        EXPECT_EQ(model.faces.Count(), faces + 8);
        EXPECT_EQ(model.vertices.Count(), 20);
        ZTools::ExpectConsistentModel(model);
        for (auto entry : model.faces)
            EXPECT_GT(entry.value.patch.Normal(0.3, 0.3).z, 0.0) << "faces take the surface's side";
        // The strip polygon runs clockwise seen from +z: the triangulator's
        // triangles face -z and were added swapped; the result keeps their order.
        for (const List<int>& triple : results[listing]) {
            const Trivex& a = model.vertices.Get(triple[0]);
            EXPECT_LT((model.vertices.Get(triple[1]) - a).Cross(model.vertices.Get(triple[2]) - a).z, 0.0);
            // faceIds is keyed by the sorted triple, so a face is found even though its corners
            // run the other way round.
            EXPECT_TRUE(model.faceIds.Contains(EditCrackGeom::SortedTriple(triple[0], triple[1], triple[2])));
        }
        const List<EditCrackGeom::FrontChain> chains = model.FrontChains();
        ASSERT_EQ(chains.Count(), 1);
        ASSERT_EQ(chains[0].second.Count(), 5);
        for (int id : chains[0].second)
            EXPECT_NEAR(model.vertices.Get(id).y, 2.7, 1e-15);
        // The old front now lies inside the surface, so its edges must have lost their front
        // number; -1 marks an edge on no front.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(model.edges.Get(model.edgeIds.Get(ZTools::SortedPair(top[i], top[i + 1]))).front, -1);
        EXPECT_DOUBLE_EQ(model.templateRadii.Get(0), 0.2);
    }
    // Corners are compared as sets of ids: the order within a triangle may differ, but the order
    // of the triangles and the ids of the new vertices may not.
    for (int i = 0; i < results[0].Count(); ++i) {
        std::set<int> a(results[0][i].begin(), results[0][i].end());
        std::set<int> b(results[1][i].begin(), results[1][i].end());
        EXPECT_EQ(a, b);
    }

    // Fewer lines than fronts: nothing changes.
    FlawGeometry twoFronts = flaw;
    twoFronts.fronts.Append(ZTools::BottomRowFront(4));
    EditCrackGeom model(twoFronts, nullptr);
    Dict<int, List<Trivex>> oneLine;
    oneLine.Set(1, List<Trivex>{Trivex(0, 3, 0), Trivex(4, 3, 0)});
    EXPECT_EQ(model.AdvanceFronts(oneLine).Count(), 0);
    EXPECT_EQ(model.faces.Count(), 16);
    EXPECT_EQ(model.vertices.Count(), 15);
}

TEST(EditCrackAdvance, ClosedFrontGrowsByARing)
{
    FlawGeometry flaw = GridCrack(2, 2);
    // The eight boundary vertices of the 3 × 3 grid, with the first repeated to close the front;
    // only vertex 5 is interior.
    flaw.fronts.Append(List<int>{1, 2, 3, 6, 9, 8, 7, 4, 1});
    const EditCrackGeom source(flaw, nullptr);
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise);
        EditCrackGeom model(source);
        List<Trivex> loop = AdvanceSquareLoop(-1.0, 3.0, 2);
        // The helper's loop lies in the plane z = 0.5 x, while this crack is flat, so the points
        // are moved to z = 0.
        for (Trivex& p : loop)
            p.z = 0.0;
        if (clockwise)
            loop.Reverse();
        loop.Append(loop[0]);
        Dict<int, List<Trivex>> newFronts;
        newFronts.Set(1, loop);
        const List<List<int>> added = model.AdvanceFronts(newFronts);
        ASSERT_GT(added.Count(), 0);
        EXPECT_EQ(model.vertices.Count(), 17) << "the repeated point adds no vertex";
        ZTools::ExpectConsistentModel(model);
        for (auto entry : model.faces)
            EXPECT_GT(entry.value.patch.Normal(0.3, 0.3).z, 0.0);
        double area = 0.0;
        for (auto entry : model.faces)
            area += ZTools::FlawGeometry::CornerArea(entry.value.patch);
        // The old square of side 2 and the ring around it fill a square of side 4.
        EXPECT_NEAR(area, 16.0, 1e-9);
        const List<EditCrackGeom::FrontChain> chains = model.FrontChains();
        ASSERT_EQ(chains.Count(), 1);
        EXPECT_EQ(chains[0].second.Count(), 9);
        EXPECT_EQ(chains[0].second[0], chains[0].second[-1]);
        // A value of 1 is that of a disk without holes: the ring has closed onto the old boundary
        // all the way round.
        EXPECT_EQ(ZTools::EulerCharacteristic(model), 1);
    }
}

TEST(EditCrackAdvance, AStripThatCannotBeMeshedLeavesTheFront)
{
    FlawGeometry flaw = GridCrack(2, 2);
    flaw.fronts.Append(List<int>{1, 2, 3, 6, 9, 8, 7, 4, 1});
    flaw.templateParams.Radii.Clear();
    flaw.templateParams.Radii.Append(0.3);
    EditCrackGeom model(flaw, nullptr);
    // A new loop inside the old one: the ring between them has no inside.
    List<Trivex> loop = AdvanceSquareLoop(0.5, 1.5, 1);
    for (Trivex& p : loop)
        p.z = 0.0;
    Dict<int, List<Trivex>> newFronts;
    newFronts.Set(1, loop);
    const auto before = ZTools::ChainVertexSets(model);
    EXPECT_EQ(model.AdvanceFronts(newFronts).Count(), 0);
    // The four new points must leave no trace, neither as vertices nor as used-up ids.
    EXPECT_EQ(model.vertices.Count(), 9);
    EXPECT_EQ(model.maxVertexId, 9);
    EXPECT_EQ(ZTools::ChainVertexSets(model), before);
    EXPECT_DOUBLE_EQ(model.templateRadii.Get(0), 0.3);
}

TEST(EditCrackAdvance, NewPointsWhoseIdsWouldNotFitAreRefusedFirst)
{
    FlawGeometry flaw = GridCrack(4, 2);
    flaw.fronts.Append(AdvanceTopFront());
    const Dict<int, List<Trivex>> newFronts = AdvanceStraightLine(true);
    // A vertex off the surface holds the largest id; the five new points
    // need the five ids above it, and new ids stop at INT_MAX - 1.
    for (const int largest : {INT_MAX - 6, INT_MAX - 5}) {
        SCOPED_TRACE(largest);
        EditCrackGeom model(flaw, nullptr);
        model.InsertVertex(largest, Trivex(9, 9, 9));
        const auto before = ZTools::ChainVertexSets(model);
        const int faces = model.faces.Count();
        const int vertices = model.vertices.Count();
        if (largest == INT_MAX - 6) {
            EXPECT_GT(model.AdvanceFronts(newFronts).Count(), 0);
            EXPECT_EQ(model.maxVertexId, INT_MAX - 1);
            continue;
        }
        // The refusal has to come before the first change, so counts, largest id and front chains
        // must equal those noted before the call.
        EXPECT_THROW(model.AdvanceFronts(newFronts), ZTools::ArgumentError);
        EXPECT_EQ(model.faces.Count(), faces);
        EXPECT_EQ(model.vertices.Count(), vertices);
        EXPECT_EQ(model.maxVertexId, largest);
        EXPECT_EQ(ZTools::ChainVertexSets(model), before);
    }
}
