/*
 * Checks the ring-and-sector grid around a rounded notch root, and the triangles and
 * quadrilaterals meshed on it. The root arc is centred on the origin and the notch opens towards
 * negative x, so sector 0 lies straight ahead and negative sectors lead to the lower flank.
 * Geometry tests compare a record's derived sizes with closed formulas. Mesh tests first build a
 * geometry, then a mesh from it, and pass that same geometry back in wherever node positions or
 * plots are wanted. Two of the mesh tests share one table of cases, and no state passes from one
 * test to another.
 */
#include "base/ExceptBase.h"
#include "mesher/generate/NotchTempXCGeometry.h"
#include "mesher/generate/NotchTempXCMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

using Msh3D::NotchTempXCGeometry;
using Msh3D::NotchTempXCMesh;
using ZTools::List;
using ZTools::Vec2D;

namespace {

// Counts must agree exactly, while lengths, angles and line constants share one absolute
// tolerance. Points and directions are compared by the distance between them, so one bound covers
// both coordinates.
void ExpectSameSection(const NotchTempXCGeometry& a, const NotchTempXCGeometry& b, double tolerance)
{
    EXPECT_EQ(a.arcCount, b.arcCount);
    EXPECT_EQ(a.ringCount, b.ringCount);
    EXPECT_NEAR(a.rootRadius, b.rootRadius, tolerance);
    EXPECT_NEAR(a.sectorAngle, b.sectorAngle, tolerance);
    EXPECT_NEAR(a.totalRadius, b.totalRadius, tolerance);
    EXPECT_NEAR(a.aspect, b.aspect, tolerance);
    EXPECT_NEAR(a.growthRatio, b.growthRatio, tolerance);
    EXPECT_NEAR(a.flankLength, b.flankLength, tolerance);
    EXPECT_NEAR(a.lowerTangentPoint.Distance(b.lowerTangentPoint), 0.0, tolerance);
    EXPECT_NEAR(a.upperFlankDirection.Distance(b.upperFlankDirection), 0.0, tolerance);
    EXPECT_NEAR(a.lowerLineConstant, b.lowerLineConstant, tolerance);
    EXPECT_NEAR(a.upperLineConstant, b.upperLineConstant, tolerance);
}

// Twice the signed area of the polygon.
double XcTwiceArea(const std::vector<Vec2D>& polygon)
{
    double sum = 0.0;
    // The modulo joins the last corner back to the first. Counter-clockwise polygons give a
    // positive sum: the unit square from (0, 0) gives 0 + 1 + 1 + 0 = 2.
    for (size_t i = 0; i < polygon.size(); ++i)
        sum += polygon[i].Cross(polygon[(i + 1) % polygon.size()]);
    return sum;
}

// Whether the point lies strictly inside the counter-clockwise convex polygon.
bool XcStrictlyInside(const Vec2D& p, const std::vector<Vec2D>& polygon)
{
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec2D& a = polygon[i];
        const Vec2D& b = polygon[(i + 1) % polygon.size()];
        // The cross product is positive only to the left of the edge. A point on an edge, or
        // within rounding of it, counts as outside, so elements that merely touch are not reported
        // as overlapping.
        if ((b - a).Cross(p - a) <= 1e-12)
            return false;
    }
    return true;
}

// The inputs of one grid with root radius 1. Angles are in radians, and the name labels failures
// through SCOPED_TRACE.
struct XcCase {
    const char* name;
    double notchAngle;
    double aspect;
    int rings;
    int arcCount;
};

// The arc counts are already even, so the geometry keeps them as given. A new row must also keep
// aspect times sector angle below 2, or no growth ratio exists.
const XcCase kXcCases[] = {
    {"parallel flanks", 0.0, 1.0, 4, 8},
    {"half-radian notch", 0.5, 1.0, 5, 12},
    {"wide notch, long elements", 1.2, 2.0, 3, 8},
    {"many rings", 0.3, 0.8, 8, 10},
};

NotchTempXCGeometry XcGeometry(const XcCase& c)
{
    return NotchTempXCGeometry::FromRingsAndArcCount(1.0, c.notchAngle, c.aspect, c.rings, c.arcCount);
}

} // namespace

// Arc counts are raised to even numbers (at least 4 in the radius form); the
// other sizes follow from them.
TEST(NotchTempXCGeometry, GridSizesFromTheChosenParameters) {
    EXPECT_EQ(NotchTempXCGeometry::FromRingsAndArcCount(1.0, 0.5, 1.0, 4, 7).arcCount, 8);
    EXPECT_EQ(NotchTempXCGeometry::FromRingsAndArcCount(1.0, 0.5, 1.0, 4, 8).arcCount, 8);
    EXPECT_EQ(NotchTempXCGeometry::FromRadiusAndArcCount(1.0, 0.5, 1.0, 5.0, 3).arcCount, 4);
    EXPECT_EQ(NotchTempXCGeometry::FromRadiusAndArcCount(1.0, 0.5, 1.0, 5.0, 5).arcCount, 6);
    // The sector angle is (pi - 0.5) / 8, about 0.33, which at aspect 1 gives a growth ratio of
    // about 1.40. One ring therefore reaches far past 1.01, yet the count must not fall to 0.
    const NotchTempXCGeometry small = NotchTempXCGeometry::FromRadiusAndArcCount(1.0, 0.5, 1.0, 1.01, 8);
    EXPECT_EQ(small.ringCount, 1);

    const NotchTempXCGeometry g = NotchTempXCGeometry::FromRingsAndArcCount(2.0, 0.5, 1.5, 4, 8);
    // Half the angle of the root arc: the flanks take the notch angle out of pi, and the rest is
    // shared by the sectors. Here alpha is about 1.321 and a sector about 0.330.
    const double alpha = (std::numbers::pi - 0.5) / 2.0;
    EXPECT_NEAR(g.sectorAngle, 2.0 * alpha / 8.0, 1e-15);
    // The aspect is the radial length over the arc length at the mean radius.
    EXPECT_NEAR(2.0 * (g.growthRatio - 1.0) / ((g.growthRatio + 1.0) * g.sectorAngle), 1.5, 1e-12);
    // Radii grow geometrically from the root. Aspect 1.5 times 0.330 is 0.495, so the growth ratio
    // is 2.495 / 1.505, about 1.658, and four rings from radius 2 end near 15.1.
    EXPECT_NEAR(g.totalRadius, 2.0 * std::pow(g.growthRatio, 4), 1e-12);

    // Here the arc count is the derived value. Reaching 6.0 in four rings takes a growth ratio of
    // about 1.565, hence about 5.995 sectors; the whole even count 6 ends near 5.99 instead. The
    // radius is thus met only approximately.
    const NotchTempXCGeometry byRadius = NotchTempXCGeometry::FromRingsAndRadius(1.0, 0.5, 1.0, 4, 6.0);
    EXPECT_EQ(byRadius.arcCount % 2, 0);
    EXPECT_GT(byRadius.arcCount, 0);
    EXPECT_NE(byRadius.totalRadius, 6.0);
    EXPECT_NEAR(byRadius.totalRadius, 6.0, 1.5);
}

// The tangent points are ring-0 grid nodes, on their flanks, at flank parameter 0;
// the outermost ring meets the flanks at t = 1.
TEST(NotchTempXCGeometry, TangentPointsAndFlanks) {
    for (double beta : {0.0, 0.5, 2.0}) {
        SCOPED_TRACE(beta);
        // Ten arc sectors put the tangent points at sectors -5 and 5, the indices used below.
        const NotchTempXCGeometry g = NotchTempXCGeometry::FromRingsAndArcCount(1.0, beta, 1.0, 4, 10);
        EXPECT_NEAR(g.NodePos(0, -5).Distance(g.lowerTangentPoint), 0.0, 1e-15);
        EXPECT_NEAR(g.NodePos(0, 5).Distance(g.upperTangentPoint), 0.0, 1e-15);
        EXPECT_TRUE(g.InNotch(g.lowerTangentPoint, true));
        EXPECT_TRUE(g.InNotch(g.upperTangentPoint, false));
        EXPECT_FALSE(g.InNotch(Vec2D(1.5, 0.0), true));     // ahead of the tip
        EXPECT_TRUE(g.InNotch(Vec2D(-1.5, 0.0), false));    // in the opening
        // Sector -6 is one step past the lower tangent point. With parallel flanks this node has y
        // near -1.79, below the flank at y = -1.
        EXPECT_FALSE(g.InNotch(g.NodePos(2, -6), true));    // in the material beside the lower flank
        // Compared exactly: the tangent point must give 0 itself, not a small rounding remainder.
        EXPECT_EQ(g.FlankParam(g.lowerTangentPoint, true), 0.0);
        EXPECT_EQ(g.FlankParam(g.upperTangentPoint, false), 0.0);
        EXPECT_NEAR(g.RingFlankCrossing(g.ringCount, true).second, 1.0, 1e-12);
        EXPECT_NEAR(g.RingFlankCrossing(g.ringCount, false).second, 1.0, 1e-12);
        EXPECT_NEAR(g.UpperFlankPoint(1.0).Length(), g.totalRadius, 1e-12);
        EXPECT_NEAR(g.LowerFlankPoint(0.4).Distance(Vec2D(g.UpperFlankPoint(0.4).x, -g.UpperFlankPoint(0.4).y)), 0.0,
                    1e-15);
        // The flank meets a radial line at the point whose flank parameter it reports.
        const auto radial = g.RadialFlankCrossing(-7, true);
        // The two crossing methods return different pairs: a radial crossing gives the point and
        // its flank parameter, a ring crossing gives the polar angle and the flank parameter.
        EXPECT_NEAR(radial.first.Distance(g.LowerFlankPoint(radial.second)), 0.0, 1e-12);
        EXPECT_NEAR(g.FlankParam(radial.first, true), radial.second, 1e-12);
        const auto ring = g.RingFlankCrossing(2, false);
        const Vec2D onRing = g.UpperFlankPoint(ring.second);
        // All nodes of a ring have the same distance from the origin, so sector 0 supplies the
        // radius of ring 2.
        EXPECT_NEAR(onRing.Length(), g.NodePos(2, 0).Length(), 1e-12);
        EXPECT_NEAR(std::atan2(onRing.y, onRing.x), ring.first, 1e-12);
    }
    // With parallel flanks the tangent points are at (0, -r0) and (0, r0).
    const NotchTempXCGeometry parallel = NotchTempXCGeometry::FromRingsAndArcCount(2.0, 0.0, 1.0, 4, 8);
    EXPECT_NEAR(parallel.upperTangentPoint.Distance(Vec2D(0.0, 2.0)), 0.0, 1e-15);
    EXPECT_NEAR(parallel.upperFlankDirection.Distance(Vec2D(-1.0, 0.0)), 0.0, 1e-15);
}

// Re-deriving the grid for another notch angle keeps the counts and radii; for
// the record's own angle it gives the record back.
TEST(NotchTempXCGeometry, WithNotchAngle) {
    const NotchTempXCGeometry g = NotchTempXCGeometry::FromRingsAndArcCount(1.0, 0.6, 1.3, 5, 12);
    ExpectSameSection(NotchTempXCGeometry::WithNotchAngle(g, 0.6), g, 1e-12);
    const NotchTempXCGeometry wider = NotchTempXCGeometry::WithNotchAngle(g, 1.4);
    EXPECT_EQ(wider.arcCount, 12);
    EXPECT_EQ(wider.ringCount, 5);
    EXPECT_NEAR(wider.totalRadius, g.totalRadius, 1e-12);
    EXPECT_NEAR(wider.growthRatio, g.growthRatio, 1e-12);
    // The same 12 sectors now share pi - 1.4 instead of pi - 0.6, so a sector shrinks from about
    // 0.212 to 0.145. As the radii stay, elements become longer relative to their width.
    EXPECT_LT(wider.sectorAngle, g.sectorAngle);
    EXPECT_NEAR(wider.UpperFlankPoint(1.0).Length(), g.totalRadius, 1e-12);
}

// Values that give no growing grid are refused.
TEST(NotchTempXCGeometry, RefusesBadSections) {
    using G = NotchTempXCGeometry;
    // NaN makes every ordered comparison false, so a check such as radius <= 0 alone would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pi = std::numbers::pi;
    // Each construction is wrapped in a function so that it runs inside EXPECT_THROW and not while
    // the table is being filled.
    struct Case { const char* name; std::function<void()> make; };
    // Solving the aspect relation for the growth ratio gives (2 + x) / (2 - x), with x the aspect
    // times the sector angle, so x must stay below 2. The "elements too long" row has x = 20 *
    // 0.660, about 13.2.
    const Case cases[] = {
        {"zero root radius", [] { G::FromRingsAndArcCount(0.0, 0.5, 1.0, 4, 8); }},
        {"NaN root radius", [nan] { G::FromRadiusAndArcCount(nan, 0.5, 1.0, 5.0, 8); }},
        {"closed notch", [pi] { G::FromRingsAndArcCount(1.0, pi, 1.0, 4, 8); }},
        {"negative notch angle", [] { G::FromRingsAndRadius(1.0, -0.1, 1.0, 4, 5.0); }},
        {"no rings", [] { G::FromRingsAndArcCount(1.0, 0.5, 1.0, 0, 8); }},
        {"no rings for the radius", [] { G::FromRingsAndRadius(1.0, 0.5, 1.0, 0, 5.0); }},
        {"no arc sectors", [] { G::FromRingsAndArcCount(1.0, 0.5, 1.0, 4, 0); }},
        {"no arc sectors for the radius", [] { G::FromRadiusAndArcCount(1.0, 0.5, 1.0, 5.0, -2); }},
        {"outer radius inside the root", [] { G::FromRadiusAndArcCount(1.0, 0.5, 1.0, 0.5, 8); }},
        {"outer radius at the root", [] { G::FromRingsAndRadius(1.0, 0.5, 1.0, 4, 1.0); }},
        {"zero aspect", [] { G::FromRingsAndArcCount(1.0, 0.5, 0.0, 4, 8); }},
        {"negative aspect", [] { G::FromRingsAndRadius(1.0, 0.5, -1.0, 4, 5.0); }},
        {"elements too long", [] { G::FromRadiusAndArcCount(1.0, 0.5, 20.0, 5.0, 4); }},
        {"other angle closes the notch",
         [] { G::WithNotchAngle(G::FromRingsAndArcCount(1.0, 0.5, 1.0, 4, 8), 4.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.make(), ZTools::ArgumentError);
    }
}

// Every element runs counter-clockwise, no two overlap, and every ring holds
// consecutive sectors between a node on each flank.
TEST(NotchTempXCMesh, ValidMeshBetweenTheFlanks) {
    for (const XcCase& c : kXcCases) {
        SCOPED_TRACE(c.name);
        const NotchTempXCGeometry g = XcGeometry(c);
        const NotchTempXCMesh mesh(g);
        // Fatal on mismatch, because the loops below take the layer count and the ring count as
        // interchangeable.
        ASSERT_EQ(mesh.layers.Count(), g.ringCount);
        EXPECT_EQ(mesh.nodeCount, mesh.nodes.Count());

        std::vector<std::vector<Vec2D>> elements;
        // Neighbours that both run counter-clockwise pass their shared side in opposite
        // directions. A directed edge met twice therefore means a flipped or repeated element.
        std::set<std::pair<int, int>> directedEdges;
        for (int i = 0; i < mesh.layers.Count(); ++i) {
            for (const List<int>& element : mesh.layers[i]) {
                ASSERT_TRUE(element.Count() == 3 || element.Count() == 4);
                std::vector<Vec2D> corners;
                for (int k = 0; k < element.Count(); ++k) {
                    corners.push_back(mesh.NodePositionById(element[k], g));
                    const int ring = mesh.nodes.Get(element[k]).ring;
                    // Layer i fills the band between rings i and i + 1, so its corners may lie on
                    // those two rings only.
                    EXPECT_TRUE(ring == i || ring == i + 1);
                    EXPECT_TRUE(directedEdges.insert({element[k], element[(k + 1) % element.Count()]}).second);
                }
                // Each corner turns left: counter-clockwise and convex.
                for (size_t k = 0; k < corners.size(); ++k) {
                    const Vec2D& a = corners[k];
                    const Vec2D& b = corners[(k + 1) % corners.size()];
                    const Vec2D& d = corners[(k + 2) % corners.size()];
                    // The strict comparison also rejects coinciding corners and three corners in a
                    // line, where the product is 0.
                    EXPECT_GT((b - a).Cross(d - b), 0.0);
                }
                EXPECT_GT(XcTwiceArea(corners), 0.0);
                elements.push_back(corners);
            }
        }
        // Overlap is probed with the average of each element's corners. A convex element contains
        // its own average, hence the a != b condition.
        for (size_t a = 0; a < elements.size(); ++a) {
            Vec2D centroid;
            for (const Vec2D& p : elements[a])
                centroid += p / static_cast<double>(elements[a].size());
            for (size_t b = 0; b < elements.size(); ++b)
                EXPECT_FALSE(a != b && XcStrictlyInside(centroid, elements[b])) << a << " inside " << b;
        }

        // Ordered maps sort each ring by sector, so the first entry is the lower flank end and the
        // last the upper one.
        std::map<int, std::map<int, NotchTempXCMesh::Node>> rings;
        for (const auto entry : mesh.nodes)
            rings[entry.value.ring][entry.value.sector] = entry.value;
        // Both ends of every layer count: 5 layers have 6 rings of nodes.
        ASSERT_EQ(static_cast<int>(rings.size()), g.ringCount + 1);
        for (const auto& [ring, nodes] : rings) {
            SCOPED_TRACE(ring);
            // Last minus first plus one equals the node count only when no sector is missing: -4
            // to 4 needs 9 nodes.
            EXPECT_EQ(nodes.rbegin()->first - nodes.begin()->first + 1, static_cast<int>(nodes.size()));
            // Adding the offset to a sector gives a position counted from 0 at the lower flank; a
            // ring starting at sector -4 has offset 4.
            EXPECT_EQ(mesh.RingStartOffset(ring), -nodes.begin()->first);
            // Ring 0 is the root arc. Its ends are the tangent points at flank parameter 0, which
            // the strict lower bound below would reject.
            if (ring == 0)
                continue;
            const NotchTempXCMesh::Node& lower = nodes.begin()->second;
            const NotchTempXCMesh::Node& upper = nodes.rbegin()->second;
            EXPECT_TRUE(lower.onFlank && lower.lowerFlank);
            EXPECT_TRUE(upper.onFlank && !upper.lowerFlank);
            EXPECT_GT(lower.t, 0.0);
            EXPECT_LE(lower.t, 1.0 + 1e-12);
            if (ring == g.ringCount) {
                // Where the flank meets the outer circle, or snapped to the projection of a grid node.
                for (const NotchTempXCMesh::Node* end : {&lower, &upper}) {
                    const double snapped = g.FlankParam(g.NodePos(ring, end->sector), end->lowerFlank);
                    EXPECT_TRUE(std::fabs(end->t - 1.0) < 1e-12 || std::fabs(end->t - snapped) < 1e-12) << end->t;
                }
            }
            for (const auto& [sector, node] : nodes) {
                if (sector != nodes.begin()->first && sector != nodes.rbegin()->first) {
                    EXPECT_FALSE(node.onFlank);
                }
            }
        }
        // Node ids run ring by ring from the root outwards.
        int previousRing = 0;
        for (int id = 0; id < mesh.nodeCount; ++id) {
            const int ring = mesh.nodes.Get(id).ring;
            // Going through the ids, the ring may stay or rise by one, so the ids of a ring form
            // one unbroken block.
            EXPECT_TRUE(ring == previousRing || ring == previousRing + 1);
            previousRing = ring;
        }
    }
}

// The node count of a swept template: with both flags clear, p + 1 for the p
// quadrilaterals of layer 0 between its triangle fans, plus each counted
// layer's element count plus one.
TEST(NotchTempXCMesh, CountNodes) {
    for (const XcCase& c : kXcCases) {
        SCOPED_TRACE(c.name);
        const NotchTempXCGeometry g = XcGeometry(c);
        const NotchTempXCMesh mesh(g);
        const List<List<int>>& first = mesh.layers[0];
        // Layer 0 is read as a triangle fan, a run of quadrilaterals and a second fan. The
        // assertion on the total below requires the two fans to be equally large.
        int fan = 0;
        while (fan < first.Count() && first[fan].Count() == 3)
            ++fan;
        int quads = 0;
        while (fan + quads < first.Count() && first[fan + quads].Count() == 4)
            ++quads;
        ASSERT_GE(fan, 1);
        ASSERT_EQ(first.Count(), 2 * fan + quads);
        int expected = quads + 1;
        // Zero layers leaves only the starting row. With a fan of 1 and 8 quadrilaterals, layer 0
        // has 10 elements, so the count goes from 9 to 9 + 11 = 20.
        for (int layers = 0; layers <= g.ringCount; ++layers) {
            SCOPED_TRACE(layers);
            EXPECT_EQ(mesh.CountNodes(layers, false, false), expected);
            if (layers < g.ringCount)
                expected += mesh.layers[layers].Count() + 1;
        }
        // This fits one extra node on every element side: 2p + 1 on the inner row, 2n + 1 on the
        // outer row and n + 1 on the sides between, for n elements. In the example above that is
        // 17 + 32 = 49.
        EXPECT_EQ(mesh.CountNodes(1, true, false), 2 * quads + 1 + 3 * first.Count() + 2);
        // The difference from the previous count is n - 2 * fan, one more node for each
        // quadrilateral: 49 + 8 = 57.
        EXPECT_EQ(mesh.CountNodes(1, true, true), 2 * quads + 1 + 4 * first.Count() - 2 * fan + 2);
    }
}

// The debugging plots write one line per grid edge, label and element side.
TEST(NotchTempXCMesh, Plots) {
    const NotchTempXCGeometry g = NotchTempXCGeometry::FromRingsAndArcCount(1.0, 0.5, 1.0, 2, 8);
    std::ostringstream grid;
    g.PlotGrid(grid);
    // The plotted grid goes round the full circle, not just the root arc. The cast drops the
    // fraction: 2 pi / 0.330 is about 19.03, so m is 19 and the expected total is 40 + 60 + 20 + 2
    // = 122 lines.
    const int m = static_cast<int>(2.0 * std::numbers::pi / g.sectorAngle);
    const std::string gridText = grid.str();
    const long lines = std::count(gridText.begin(), gridText.end(), '\n');
    EXPECT_EQ(lines, 2L * (m + 1) + 3L * (m + 1) + (m + 1) + 2);
    EXPECT_NE(gridText.find(" 0 1 0 0\n"), std::string::npos);

    const NotchTempXCMesh mesh(g);
    std::ostringstream plot;
    mesh.PlotMesh(g, plot);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(plot.str().rfind("t ", 0), 0u);
    std::ostringstream cell;
    NotchTempXCMesh::PlotCell({2, -1, 0, -1}, g, cell);
    const std::string cellText = cell.str();
    EXPECT_EQ(std::count(cellText.begin(), cellText.end(), '\n'), 5);
    EXPECT_NE(cellText.find("p 4 "), std::string::npos);
}
