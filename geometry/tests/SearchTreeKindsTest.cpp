/*
 * Runs segment and closest-point queries on search trees of polygons, cubic Bezier triangles and
 * cubic Bezier curves. Items are stored under integer ids; queries on a single item work straight
 * from that store, while the tests call BuildTree before any query over the whole tree. The flags
 * member chooses which features a segment is tested against, and details of the last answer stay
 * behind in members such as lastId and lastEdgeIndex. Closest features are coded 1 for the
 * interior, 2 for an edge and 3 for a corner. The last test compares two search strategies on
 * identical data.
 */
#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ZTools;

namespace {

// Measures the distance between the points, so one tolerance covers all three coordinates; the
// streamed text shows the actual point, which the distance alone would hide.
void ExpectWithinDistance(const Trivex& actual, const Trivex& expected, double tolerance)
{
    EXPECT_NEAR(actual.Distance(expected), 0.0, tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// The flat patch S(u, v) = (u, v, 0).
CubicBezSurf FlatPatch()
{
    // The control points run in rows from v = 1 down to v = 0, with u rising within a row, so the
    // corners are points 0, 6 and 9. Spacing them evenly in thirds makes the patch linear, which
    // lets the tests read expected hits directly as (u, v, 0).
    const Trivex points[10] = {{0, 1, 0},         {0, 2 / 3.0, 0},     {1 / 3.0, 2 / 3.0, 0}, {0, 1 / 3.0, 0},
                               {1 / 3.0, 1 / 3.0, 0}, {2 / 3.0, 1 / 3.0, 0}, {0, 0, 0},             {1 / 3.0, 0, 0},
                               {2 / 3.0, 0, 0},   {1, 0, 0}};
    return CubicBezSurf(true, points, false);
}

SearchTreePoly SquareTree()
{
    SearchTreePoly tree;
    tree.nodes.Set(10, Trivex(0, 0, 0));
    tree.nodes.Set(11, Trivex(1, 0, 0));
    tree.nodes.Set(12, Trivex(1, 1, 0));
    tree.nodes.Set(13, Trivex(0, 1, 0));
    // Edge k runs from corner k to the next one: edge 0 is y = 0, edge 1 is x = 1, edge 2 is y = 1
    // and edge 3 closes the loop along x = 0. The tests' expected indices rely on this corner
    // order.
    tree.AddPolygon(7, List<int>{10, 11, 12, 13});
    tree.AddTriangle(8, 10, 11, 13);
    return tree;
}

} // namespace

TEST(SearchTreePoly, ClosestPointOnTriangle)
{
    SearchTreePoly tree;
    struct Case {
        const char* name;
        Trivex p, v0, v1, v2;
        double snap;
        Trivex closest;
        int type, index;
    };
    // The obtuse row projects onto the edge from (1, 0) to (3, 1): t = (0.5 · 2 - 0.01 · 1) / 5 =
    // 0.198, which gives (1.396, 0.198). In the snap rows the foot lies 0.05 past the edge's end:
    // a snap of 0.1 keeps it on the edge's line, outside the triangle, while no snap moves it to
    // the corner. The index is an edge number for type 2 and -1 otherwise.
    const Case cases[] = {
        // Beyond two edges of an obtuse triangle: the second edge holds the nearest point.
        {"obtuse", {1.5, -0.01, 0}, {0, 0, 0}, {1, 0, 0}, {3, 1, 0}, 0.0, {1.396, 0.198, 0}, 2, 1},
        {"inside, above the plane", {0.2, 0.3, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.0, {0.2, 0.3, 0}, 1, -1},
        {"beside an edge", {0.5, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.0, {0.5, 0, 0}, 2, 0},
        {"beyond a corner", {2, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.0, {1, 0, 0}, 3, -1},
        {"past an edge end within the snap", {1.05, -0.5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.1, {1.05, 0, 0}, 2, 0},
        {"past an edge end without snap", {1.05, -0.5, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.0, {1, 0, 0}, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.snapTolerance = c.snap;
        Trivex closest, normal;
        int index = -1;
        EXPECT_EQ(tree.ClosestPointOnTriangle(c.p, c.v0, c.v1, c.v2, closest, normal, index), c.type);
        ExpectWithinDistance(closest, c.closest, 1e-12);
        EXPECT_EQ(index, c.index);
        // The triangles lie in z = 0, so the normal is ±z; its sign is left open.
        EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-15);
    }
    Trivex closest, normal;
    int index = -1;
    tree.ClosestPointOnTriangle({1.5, -0.01, 0}, {0, 0, 0}, {1, 0, 0}, {3, 1, 0}, closest, normal, index);
    // Stopping at the end of the first edge, (1, 0, 0), would give a distance of about 0.5001
    // instead.
    EXPECT_NEAR(closest.Distance({1.5, -0.01, 0}), 0.2326, 1e-4);
}

TEST(SearchTreePoly, QuadrilateralClosestFeature)
{
    SearchTreePoly tree = SquareTree();
    struct Case {
        const char* name;
        Trivex p, closest;
        int type, index;
    };
    // The square is split along the diagonal from corner 0 to corner 2, but types and indices
    // refer to the whole quadrilateral, so the diagonal never counts as an edge. In the last row
    // the first half offers only its corner (0, 0), about 0.583 away; edge 3 in the second half is
    // 0.5 away and must win.
    const Case cases[] = {
        {"first half", {0.7, 0.2, 1}, {0.7, 0.2, 0}, 1, -1},
        {"second half", {0.2, 0.7, 1}, {0.2, 0.7, 0}, 1, -1},
        {"edge 1", {1.5, 0.3, 0}, {1, 0.3, 0}, 2, 1},
        {"edge 2", {0.4, 1.5, 0}, {0.4, 1, 0}, 2, 2},
        {"edge 3, beyond the first half's diagonal end", {-0.5, 0.3, 0}, {0, 0.3, 0}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trivex closest, normal;
        int type = 0, index = -1;
        EXPECT_TRUE(tree.ClosestFeatureOnItem(c.p, 7, closest, normal, type, index));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(index, c.index);
        ExpectWithinDistance(closest, c.closest, 1e-12);
    }
}

TEST(SearchTreePoly, VertexThenEdgeThenFaceTests)
{
    SearchTreePoly tree = SquareTree();
    struct Case {
        const char* name;
        std::uint32_t flags;
        Trivex a, b;
        GeoSearchTree::IntType type;
        int hitId;
        Trivex hit;
    };
    // Bit 0x1 tests faces, 0x2 edges and 0x4 vertices. The segment at (0.01, 0.02) passes about
    // 0.022 from node 10 and 0.01 from edge 3, within both 0.05 tolerances, so clearing bits
    // reveals the next kind in turn. The hit is the point on the segment, not the node's position.
    // The id is the node's for a vertex hit and the polygon's for an edge or face hit.
    const Case cases[] = {
        {"vertex first", 0x7, {0.01, 0.02, -1}, {0.01, 0.02, 1}, GeoSearchTree::VertexHit, 10, {0.01, 0.02, 0}},
        {"edge before face", 0x3, {0.01, 0.02, -1}, {0.01, 0.02, 1}, GeoSearchTree::EdgeHit, 7, {0.01, 0.02, 0}},
        {"face alone", 0x1, {0.01, 0.02, -1}, {0.01, 0.02, 1}, GeoSearchTree::FaceHit, 7, {0.01, 0.02, 0}},
        {"second half of the quadrilateral", 0x7, {0.2, 0.7, -1}, {0.2, 0.7, 1}, GeoSearchTree::FaceHit, 7,
         {0.2, 0.7, 0}},
        {"ending short of the face", 0x7, {0.2, 0.7, -1}, {0.2, 0.7, -0.5}, GeoSearchTree::NoHit, -1, {}},
        {"in the face's plane", 0x1, {-1, 0.5, 0}, {2, 0.5, 0}, GeoSearchTree::NoHit, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.flags = c.flags;
        Trivex hit;
        int hitId = -1;
        EXPECT_EQ(tree.SegmentHitsItem(c.a, c.b, 0.05, 0.05, 1e-16, 7, hit, hitId), c.type);
        EXPECT_EQ(hitId, c.hitId);
        ExpectWithinDistance(hit, c.hit, 1e-12);
    }
    tree.flags = 0x7;
    Trivex hit;
    int hitId = -1;
    tree.SegmentHitsItem({0.01, 0.02, -1}, {0.01, 0.02, 1}, 0.05, 0.05, 1e-16, 7, hit, hitId);
    // This is the corner's position within the polygon, whereas hitId holds the node id, 10.
    EXPECT_EQ(tree.lastVertexIndex, 0);
    tree.flags = 0x3;
    // At y = 1.01 the segment misses the face but is within the tolerance of edge 2.
    tree.SegmentHitsItem({0.5, 1.01, -1}, {0.5, 1.01, 1}, 0.05, 0.05, 1e-16, 7, hit, hitId);
    EXPECT_EQ(tree.lastEdgeIndex, 2);

    // Two or five corners are refused, and a refused polygon must leave no entry under its id.
    EXPECT_FALSE(tree.AddPolygon(9, List<int>{10, 11}));
    EXPECT_FALSE(tree.AddPolygon(9, List<int>{10, 11, 12, 13, 10}));
    EXPECT_FALSE(tree.polygons.Contains(9));
}

TEST(SearchTreeSpline, PatchTests)
{
    SearchTreeSpline tree;
    tree.ids.Append(3);
    tree.patches.Set(3, FlatPatch());
    tree.BuildTree();
    ASSERT_EQ(tree.boxes.Count(), 1);

    struct Case {
        const char* name;
        std::uint32_t flags;
        Trivex a, b;
        GeoSearchTree::IntType type;
        int hitId, corner, edge;
    };
    // Corners are numbered 0, 1, 2 for control points 0, 6 and 9, so control point 6 is reported
    // as corner 1. Unlike the polygon tree, this per-item test leaves hitId at -1 for vertex and
    // edge hits. The last row misses because u + v = 1.6 exceeds 1.
    const Case cases[] = {
        {"corner 6", 0x7, {0.01, 0.02, -1}, {0.01, 0.02, 1}, GeoSearchTree::VertexHit, -1, 1, -1},
        {"edge 1 (v = 0)", 0x3, {0.5, 0.02, -1}, {0.5, 0.02, 1}, GeoSearchTree::EdgeHit, -1, -1, 1},
        {"interior", 0x7, {0.2, 0.3, -1}, {0.2, 0.3, 1}, GeoSearchTree::FaceHit, 3, -1, -1},
        {"outside", 0x7, {0.8, 0.8, -1}, {0.8, 0.8, 1}, GeoSearchTree::NoHit, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.flags = c.flags;
        Trivex hit;
        int hitId = -1;
        EXPECT_EQ(tree.SegmentHitsItem(c.a, c.b, 0.05, 0.05, 1e-16, 3, hit, hitId), c.type);
        EXPECT_EQ(hitId, c.hitId);
        if (c.type != GeoSearchTree::NoHit)
            ExpectWithinDistance(hit, Trivex(c.a.x, c.a.y, 0), 1e-9);
        // With the vertex test on, a miss must give -1, not the corner of an earlier row. The edge
        // row runs without that test, so the member is not checked there.
        if (c.flags & GeoSearchTree::TestVertices) {
            EXPECT_EQ(tree.lastCornerIndex, c.corner);
        }
        if (c.edge >= 0) {
            EXPECT_EQ(tree.lastEdgeIndex, c.edge);
        }
    }

    // Through the tree, faces only (as crack-surface mapping asks).
    tree.flags = GeoSearchTree::TestFaces;
    Trivex hit;
    int hitId = -1;
    EXPECT_EQ(tree.NearestHit({0.2, 0.3, 1}, {0.2, 0.3, -1}, 0, 0, hit, hitId), GeoSearchTree::FaceHit);
    EXPECT_EQ(hitId, 3);
    ExpectWithinDistance(hit, {0.2, 0.3, 0}, 1e-12);
}

// Two flat triangles over the square [-1, 0]² share its diagonal: a segment
// through the diagonal, or through the corner they share, meets the surface
// there, as one through either interior does.
TEST(SearchTreeSpline, SegmentThroughSharedEdge)
{
    const Trivex up(0, 0, 1);
    const Trivex a(-1, -1, 0), b(0, -1, 0), c(0, 0, 0), d(-1, 0, 0);
    SearchTreeSpline tree;
    tree.ids.Append(1);
    tree.ids.Append(2);
    // Both patches use the diagonal a-c, and equal upward normals at the corners keep them flat.
    tree.patches.Set(1, CubicBezSurf(a, b, c, up, up, up));
    tree.patches.Set(2, CubicBezSurf(a, c, d, up, up, up));
    tree.BuildTree();
    // Only faces are tested and both tolerances are zero, yet a hit on a patch's border is still
    // reported as EdgeHit or VertexHit: the type tells where on the face the segment landed. At
    // (-0.999, -0.999) it is still an edge, although a corner is close.
    tree.flags = GeoSearchTree::TestFaces;
    struct Case {
        const char* name;
        double x, y;
        GeoSearchTree::IntType type;
    };
    const Case cases[] = {
        {"interior of the lower triangle", -0.3, -0.5, GeoSearchTree::FaceHit},
        {"interior of the upper triangle", -0.5, -0.3, GeoSearchTree::FaceHit},
        {"shared edge", -0.5, -0.5, GeoSearchTree::EdgeHit},
        {"shared edge near a corner", -0.999, -0.999, GeoSearchTree::EdgeHit},
        {"outer edge", -0.5, -1.0, GeoSearchTree::EdgeHit},
        {"shared corner", 0.0, 0.0, GeoSearchTree::VertexHit},
        {"outside", 0.1, -0.5, GeoSearchTree::NoHit},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Trivex hit;
        int hitId = -1;
        EXPECT_EQ(tree.NearestHit({row.x, row.y, 1}, {row.x, row.y, -1}, 0, 0, hit, hitId), row.type);
        if (row.type == GeoSearchTree::NoHit)
            continue;
        ExpectWithinDistance(hit, {row.x, row.y, 0}, 1e-12);
        // On the shared edge or corner both patches are hit at the same distance, so either id is
        // accepted.
        EXPECT_TRUE(hitId == 1 || hitId == 2);
    }
}

TEST(SearchTreeSpline, ClosestPoints)
{
    SearchTreeSpline tree;
    tree.ids.Append(3);
    tree.patches.Set(3, FlatPatch());
    tree.BuildTree();
    // The plain closest point lies on the boundary, even above the interior.
    Trivex closest;
    tree.ClosestPoint({0.2, 0.3, 1}, closest);
    // In the plane the probe is 0.2 from the edge u = 0, 0.3 from v = 0 and about 0.354 from the
    // slanted edge, so u = 0 wins.
    ExpectWithinDistance(closest, {0, 0.3, 0}, 1e-9);
    EXPECT_EQ(tree.lastId, 3);

    struct Case {
        const char* name;
        Trivex p, closest;
        int type, index;
    };
    // Here the interior does count: the same probe as above now gives the point straight below it.
    // Edge 0 is u = 0 and edge 2 is u + v = 1, so (0.8, 0.8) drops onto (0.5, 0.5).
    const Case cases[] = {
        {"above the interior", {0.2, 0.3, 1}, {0.2, 0.3, 0}, 1, -1},
        {"beside edge 0", {-0.5, 0.3, 0.2}, {0, 0.3, 0}, 2, 0},
        {"beside edge 2", {0.8, 0.8, 0}, {0.5, 0.5, 0}, 2, 2},
        {"beyond corner 9", {1.5, -0.2, 0}, {1, 0, 0}, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Trivex point, normal;
        int type = 0, index = -1;
        EXPECT_TRUE(tree.ClosestFeatureOnItem(c.p, 3, point, normal, type, index));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(index, c.index);
        ExpectWithinDistance(point, c.closest, 1e-9);
        // The normal is scaled to unit length first, so the test does not depend on the length
        // returned.
        EXPECT_NEAR(std::fabs(normal.Normalized().z), 1.0, 1e-12);
    }
}

TEST(SearchTreeBezCurve, ClosestPointOnly)
{
    SearchTreeBezCurve tree;
    tree.ids.Append(4);
    // Evenly spaced control points on the x axis give x = 3t, so the closest point to (1, -1, 0)
    // is (1, 0, 0).
    tree.curves.Set(4, CubicBezCurve({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false));
    tree.ids.Append(5);
    tree.curves.Set(5, CubicBezCurve({0, 2, 0}, {1, 3, 0}, {2, 3, 0}, {3, 2, 0}, false));
    tree.BuildTree();

    Trivex closest;
    tree.ClosestPoint({1, -1, 0}, closest);
    ExpectWithinDistance(closest, {1, 0, 0}, 1e-12);
    EXPECT_EQ(tree.lastId, 4);
    tree.ClosestPoint({5, -1, 0}, closest); // beyond the end: the end point
    ExpectWithinDistance(closest, {3, 0, 0}, 1e-12);

    List<Trivex> hits;
    List<GeoSearchTree::IntType> types;
    // The segment crosses both curves within generous tolerances, but this tree reports no segment
    // hits.
    tree.SegmentHits({1, -1, 0}, {1, 5, 0}, 0.1, 0.1, 0.1, hits, types);
    EXPECT_EQ(hits.Count(), 0);
    List<Trivex> normals;
    // The marker value shows that ClosestFeature leaves its output point alone for curves.
    closest = Trivex(7, 7, 7);
    tree.ClosestFeature({1, -1, 0}, closest, normals);
    EXPECT_EQ(closest, Trivex(7, 7, 7));
    EXPECT_EQ(normals.Count(), 0);

    testing::internal::CaptureStdout();
    tree.DumpItems("curves", true);
    const std::string out = testing::internal::GetCapturedStdout();
    // Eleven lines for each of the two curves, then the closing "a" and "f" lines. The "t" line
    // looked for next is the middle of curve 4, x = 3 · 0.5 = 1.5, followed by the id.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2 * 11 + 2);
    EXPECT_NE(out.find("t 1.5 0 0 4\n"), std::string::npos);
    EXPECT_NE(out.find("a curves\nf\n"), std::string::npos);
}

namespace {

// The same patches searched by the plain left-first walk over every box, which
// the two-stage closest-feature search must reproduce bit for bit.
class WalkEverySpline : public SearchTreeSpline {
public:
    // Only this answer differs from the base class, so both trees hold the same data and any
    // difference in results comes from the search path.
    bool FeaturesInsideBoxes() const override { return false; }
};

// Two triangles per square of an n × n grid over [0, 4]² on the wave
// z = 0.3 sin(x) cos(y), normals from the wave, and a flat floor of the
// same grid at z = -1: shared edges and corners give equal distances to
// several patches, where the walk's order decides.
template <class Tree>
void FillWave(Tree& tree, int n)
{
    const auto at = [n](int i, int j, bool floor) {
        const double x = 4.0 * i / n, y = 4.0 * j / n;
        return floor ? Trivex(x, y, -1.0) : Trivex(x, y, 0.3 * std::sin(x) * std::cos(y));
    };
    const auto normal = [n](int i, int j, bool floor) {
        const double x = 4.0 * i / n, y = 4.0 * j / n;
        // The wave's normal is (-dz/dx, -dz/dy, 1) scaled to unit length; dz/dy is negative for
        // positive sines, hence the plus sign in the second component.
        return floor ? Trivex(0, 0, 1) : Trivex(-0.3 * std::cos(x) * std::cos(y), 0.3 * std::sin(x) * std::sin(y), 1).Normalized();
    };
    int id = 1;
    for (const bool floor : {false, true})
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Each square is cut along the diagonal from (i, j) to (i + 1, j + 1), with both
                // triangles counter-clockwise seen from above.
                const int corners[2][3][2] = {{{i, j}, {i + 1, j}, {i + 1, j + 1}}, {{i, j}, {i + 1, j + 1}, {i, j + 1}}};
                for (const auto& c : corners) {
                    tree.ids.Append(id);
                    tree.patches.Set(id, CubicBezSurf(at(c[0][0], c[0][1], floor), at(c[1][0], c[1][1], floor),
                                                      at(c[2][0], c[2][1], floor), normal(c[0][0], c[0][1], floor),
                                                      normal(c[1][0], c[1][1], floor), normal(c[2][0], c[2][1], floor)));
                    ++id;
                }
            }
    tree.BuildTree();
}

} // namespace

// Probes above, below, beside and exactly on the surfaces (on grid corners
// and edges, where patches tie), with and without the bounded passes: the
// search that asks only the patches near enough to matter gives the same
// point, normals, item and feature as the walk that asks every patch.
TEST(SearchTreeSpline, ClosestFeatureSkipsOnlyPatchesThatCannotMatter)
{
    constexpr int n = 6;
    SearchTreeSpline fast;
    WalkEverySpline every;
    FillWave(fast, n);
    FillWave(every, n);
    List<Trivex> probes;
    unsigned state = 12345u;
    const auto next = [&state] {
        // A fixed seed repeats the same sequence on every run. With 32-bit unsigned arithmetic,
        // the shift leaves 24 bits and the division maps them to [0, 1).
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    };
    // The probes span -1 to 5 in x and y and -2 to 2 in z, so they also fall outside the grid and
    // below the floor.
    for (int k = 0; k < 120; ++k)
        probes.Append(Trivex(-1.0 + 6.0 * next(), -1.0 + 6.0 * next(), -2.0 + 4.0 * next()));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // A square is 4 / n wide, so the offset 2 / n below is half a square and 1 / n a
            // quarter. At i = n or j = n the shifted probes fall beside the floor instead.
            const double x = 4.0 * i / n, y = 4.0 * j / n;
            probes.Append(Trivex(x, y, 0.3 * std::sin(x) * std::cos(y)));  // a corner of up to six patches
            probes.Append(Trivex(x, y, -1.0));
            probes.Append(Trivex(x + 2.0 / n, y, -1.0));                    // on a shared edge of the floor
            probes.Append(Trivex(x + 1.0 / n, y + 1.0 / n, -1.0));          // on a diagonal
            probes.Append(Trivex(x, y, -0.5));                               // halfway between the sheets
        }
    bool tiesSeen = false;
    for (const std::uint32_t flags : {0x3007u, 0x3007u | GeoSearchTree::ClosestBounded}) {
        fast.flags = every.flags = flags;
        for (const Trivex& p : probes) {
            SCOPED_TRACE(::testing::Message() << "flags " << flags << " probe (" << p.x << ", " << p.y << ", " << p.z << ")");
            Trivex a = p, b = p;
            List<Trivex> normalsA, normalsB;
            // Both trees start from the same marker, so a member written by only one search shows
            // up as a difference.
            fast.lastId = every.lastId = -7;
            fast.featureType = every.featureType = -7;
            fast.featureIndex = every.featureIndex = -7;
            fast.ClosestFeature(p, a, normalsA);
            every.ClosestFeature(p, b, normalsB);
            // The comparison is exact, without a tolerance, because the faster search must pick
            // the same patch and do the same arithmetic, even between tied patches.
            ASSERT_EQ(a, b);
            ASSERT_EQ(fast.lastId, every.lastId);
            ASSERT_EQ(fast.featureType, every.featureType);
            ASSERT_EQ(fast.featureIndex, every.featureIndex);
            // Equal counts are required first, since the loop indexes both lists; the order of the
            // normals must match as well.
            ASSERT_EQ(normalsA.Count(), normalsB.Count());
            for (int k = 0; k < normalsA.Count(); ++k)
                ASSERT_EQ(normalsA[k], normalsB[k]);
            // More than one normal means that several patches shared the closest point.
            tiesSeen = tiesSeen || normalsB.Count() > 1;
        }
    }
    // The probes on shared corners and edges must reach the tie rule.
    EXPECT_TRUE(tiesSeen);
}
