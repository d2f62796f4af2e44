/*
 * Checks five reference elements, a line, two triangles and two quadrilaterals, against facts that
 * hold for any such element and against values worked out by hand. Cases() lists each element with
 * its natural node coordinates and edge table, and the table-driven tests loop over it, so a
 * further element needs a row there to be covered. The other tests use the shared constants
 * directly for clamping, integration and nodal loads. Local buffers are sized for eight nodes, the
 * most any of these elements has.
 */
#include "femodel/SurfElemClass.h"
#include "femodel/tests/ElemTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ZTools;
using ZTools::ElemTest::CentralDifference;
using ZTools::ElemTest::RandomPoints;

namespace {

const SECLine3 kLine;
const SECTriangle3 kTri3;
const SECTriangle6 kTri6;
const SECQuadrilateral4 kQuad4;
const SECQuadrilateral8 kQuad8;

// The expected facts for one element. An edge lists its two end nodes and then its mid-side node,
// or -1 where it has none.
struct SurfCase {
    const char* name;
    const SurfElemClass* element;
    std::vector<Vec2D> nodes;
    int corners;
    int sides;
    std::vector<std::vector<int>> edges;
};

// The table is built on the first call and keeps pointers to the constants above. The line has no
// sides, and its two edges are its end points, each closed by -1.
const std::vector<SurfCase>& Cases()
{
    static const std::vector<SurfCase> cases = {
        {"SECLine3", &kLine, {{-1, 0}, {1, 0}, {0, 0}}, 2, 0, {{0, -1}, {1, -1}}},
        {"SECTriangle3", &kTri3, {{0, 0}, {1, 0}, {0, 1}}, 3, 3, {{0, 1, -1}, {1, 2, -1}, {2, 0, -1}}},
        {"SECTriangle6", &kTri6, {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}, 3, 3,
            {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}}},
        {"SECQuadrilateral4", &kQuad4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 4, 4,
            {{0, 1, -1}, {1, 2, -1}, {2, 3, -1}, {3, 0, -1}}},
        {"SECQuadrilateral8", &kQuad8, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 4, 4,
            {{0, 1, 4}, {1, 2, 5}, {2, 3, 6}, {3, 0, 7}}},
    };
    return cases;
}

// Lifts a natural point into the Trivex overloads, with the third coordinate zero.
Trivex At(const Vec2D& p) { return {p.x, p.y, 0}; }

} // namespace

TEST(SurfElemClass, ShapeFunctionsAreNodalAndSumToOne)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        double n[8];
        const int count = static_cast<int>(c.nodes.size());
        for (int j = 0; j < count; ++j) {
            ASSERT_EQ(c.element->ShapeFunctions(At(c.nodes[j]), n), count);
            // A shape function is 1 at its own node and 0 at the others; interpolation would not
            // return the nodal values without that.
            for (int i = 0; i < count; ++i)
                EXPECT_NEAR(n[i], i == j ? 1.0 : 0.0, 1e-14) << "N" << i << " at node " << j;
            EXPECT_EQ(c.element->NodeNaturalCoords(j), c.nodes[j]);
            EXPECT_TRUE(c.element->IsAtNode(c.nodes[j]));
        }
        // The points reach outside the elements on purpose: the sum of one is an identity of the
        // polynomials and does not stop at the boundary.
        for (const Trivex& p : RandomPoints(20, -1.5, 1.5)) {
            double sum = 0.0, corners = 0.0, cornerValues[4];
            c.element->ShapeFunctions(p, n);
            for (int i = 0; i < count; ++i)
                sum += n[i];
            EXPECT_NEAR(sum, 1.0, 1e-13);
            ASSERT_EQ(c.element->CornerShapeFunctions(p, cornerValues), c.corners);
            for (int i = 0; i < c.corners; ++i)
                corners += cornerValues[i];
            EXPECT_NEAR(corners, 1.0, 1e-13);
            // The two overloads must agree to the last bit, hence no tolerance.
            double fromVec2D[8];
            c.element->ShapeFunctions(Vec2D(p.x, p.y), fromVec2D);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(fromVec2D[i], n[i]);
        }
        // Index 9 is past the last node of each element here and gives the origin.
        EXPECT_EQ(c.element->NodeNaturalCoords(9), Vec2D(0, 0));
    }
}

TEST(SurfElemClass, DerivativesMatchFiniteDifferences)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const SurfElemClass& element = *c.element;
        const auto values = [&](const Trivex& p, double* out) { element.ShapeFunctions(p, out); };
        // Flattens the first derivatives to x, y pairs, so that component 2 * i is the x
        // derivative of function i and 2 * i + 1 its y derivative. Differencing these gives the
        // second derivatives.
        const auto firsts = [&](const Trivex& p, double* out) {
            Vec2D d[8];
            const int count = element.ShapeDerivatives(Vec2D(p.x, p.y), d);
            for (int i = 0; i < count; ++i) {
                out[2 * i] = d[i].x;
                out[2 * i + 1] = d[i].y;
            }
        };
        for (const Trivex& p : RandomPoints(10, -1.2, 1.2)) {
            Trivex d[8];
            double second[24];
            const int count = element.ShapeDerivatives(p, d);
            ASSERT_EQ(element.SecondDerivatives(p, second), count);
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(i);
                EXPECT_NEAR(d[i].x, CentralDifference(values, p, 0, i), 1e-8);
                EXPECT_NEAR(d[i].y, CentralDifference(values, p, 1, i), 1e-8);
                // Three values per node, in the order xx, yy, xy. The mixed one is checked from
                // both sides, as the y slope of the x derivative and the x slope of the y
                // derivative.
                EXPECT_NEAR(second[3 * i], CentralDifference(firsts, p, 0, 2 * i), 1e-8);
                EXPECT_NEAR(second[3 * i + 1], CentralDifference(firsts, p, 1, 2 * i + 1), 1e-8);
                EXPECT_NEAR(second[3 * i + 2], CentralDifference(firsts, p, 1, 2 * i), 1e-8);
                EXPECT_NEAR(second[3 * i + 2], CentralDifference(firsts, p, 0, 2 * i + 1), 1e-8);
            }
            double fromVec2D[24];
            element.SecondDerivatives(Vec2D(p.x, p.y), fromVec2D);
            for (int i = 0; i < 3 * count; ++i)
                EXPECT_EQ(fromVec2D[i], second[i]);
        }
    }
}

TEST(SurfElemClass, EightNodeQuadrilateralSecondDerivatives)
{
    const double x = 0.3, y = -0.7;
    double v[24];
    kQuad8.SecondDerivatives(Vec2D(x, y), v);
    // Entries 0 to 2 belong to corner node 0, and 12 to 14 to mid-side node 4, since 3 × 4 = 12.
    // At (0.3, -0.7) they come to 0.85, 0.35, 0.45 and -1.7, 0, 0.3.
    EXPECT_DOUBLE_EQ(v[0], (1 - y) / 2);
    EXPECT_DOUBLE_EQ(v[1], (1 - x) / 2);
    EXPECT_DOUBLE_EQ(v[2], (1 - 2 * x - 2 * y) / 4);
    EXPECT_DOUBLE_EQ(v[12], y - 1);
    EXPECT_DOUBLE_EQ(v[13], 0.0);
    EXPECT_DOUBLE_EQ(v[14], x);
}

TEST(SurfElemClass, CountsAndTables)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const SurfElemClass& element = *c.element;
        const int count = static_cast<int>(c.nodes.size());
        EXPECT_EQ(element.NodeCount(), count);
        EXPECT_EQ(element.SideCount(), c.sides);
        EXPECT_EQ(element.FaceCount(), 1);
        ASSERT_EQ(element.EdgeCount(), static_cast<int>(c.edges.size()));
        for (int e = 0; e < element.EdgeCount(); ++e) {
            for (size_t k = 0; k < c.edges[e].size(); ++k)
                EXPECT_EQ(element.EdgeNodes(e)[k], c.edges[e][k]) << "edge " << e;
        }
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(element.FaceNodes()[i], i);
        for (int i = 0; i < c.corners; ++i)
            EXPECT_EQ(element.FaceCorners()[i], i);
        // Mid-side nodes of the triangles and quadrilaterals lie half-way between their ends.
        for (int node = 0; node < count && c.sides > 0; ++node) {
            // -2 is no valid answer, so a call that leaves its outputs unset shows up.
            int first = -2, second = -2;
            element.MidsideEnds(node, first, second);
            // A corner counts as both of its own ends, so averaging the ends gives the right place
            // for it too.
            if (node < c.corners) {
                EXPECT_EQ(first, node);
                EXPECT_EQ(second, node);
                continue;
            }
            // Mid-side nodes follow the corners in edge order: node 6 of the eight-node
            // quadrilateral belongs to edge 6 - 4 = 2, with ends 2 and 3.
            EXPECT_EQ(first, c.edges[node - c.corners][0]);
            EXPECT_EQ(second, c.edges[node - c.corners][1]);
            EXPECT_EQ((c.nodes[first] + c.nodes[second]) * 0.5, c.nodes[node]);
        }
    }
    int first = -2, second = -2;
    kLine.MidsideEnds(2, first, second);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // An index beyond the nodes is handed back unchanged in both outputs.
    kQuad8.MidsideEnds(11, first, second);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 11);
}

TEST(SurfElemClass, InsideTestsAtNodesAndCentroids)
{
    EXPECT_TRUE(kQuad4.IsInside(Vec2D(1, -1), 0));
    EXPECT_FALSE(kQuad4.IsInside(Vec2D(1 + 1e-12, 0), 0));
    EXPECT_TRUE(kTri3.IsInside(Vec2D(0.4, 0.6), 0));
    EXPECT_FALSE(kTri6.IsInside(Vec2D(1 + 1e-12, 0), 0));
    // The tolerance widens the element and its limit counts as inside. A negative one shrinks it:
    // (0.25, 0.25) is only 0.25 from two sides, so -0.3 puts it outside.
    EXPECT_TRUE(kTri3.IsInside(Vec2D(-0.01, 0.5), 0.01));
    EXPECT_FALSE(kTri3.IsInside(Vec2D(-0.01, 0.5), 0));
    EXPECT_FALSE(kTri3.IsInside(Vec2D(0.25, 0.25), -0.3));
    // The line looks at x alone, so y = 7 does not matter.
    EXPECT_TRUE(kLine.IsInside(Vec2D(-1.05, 7), 0.05));
    EXPECT_FALSE(kLine.IsInside(Vec2D(1.06, 0), 0.05));

    EXPECT_TRUE(kTri6.IsAtNode(Vec2D(0.5, 0.5)));
    EXPECT_FALSE(kTri3.IsAtNode(Vec2D(0.5, 0.5)));
    EXPECT_TRUE(kLine.IsAtNode(Vec2D(0, 0)));
    EXPECT_FALSE(kQuad4.IsAtNode(Vec2D(0, 0)));
    EXPECT_FALSE(kQuad8.IsAtNode(Vec2D(0, 0)));

    EXPECT_EQ(kTri3.Centroid(), Vec2D(1.0 / 3.0, 1.0 / 3.0));
    EXPECT_EQ(kTri6.Centroid(), Vec2D(1.0 / 3.0, 1.0 / 3.0));
    EXPECT_EQ(kQuad8.Centroid(), Vec2D(0, 0));
    EXPECT_EQ(kLine.Centroid(), Vec2D(0, 0));
}

TEST(SurfElemClass, ClampInside)
{
    struct Case { const SurfElemClass* element; Vec2D in; Vec2D out; };
    // The results are the nearest points of the element. For the triangle, (0.9, 0.3) exceeds x +
    // y = 1 by 0.2, and taking half of that off each coordinate gives (0.8, 0.2).
    const Case cases[] = {
        {&kLine, {2, 3}, {1, 0}},
        {&kLine, {-0.5, 3}, {-0.5, 0}},
        {&kQuad4, {2, -3}, {1, -1}},
        {&kQuad8, {0.2, 0.3}, {0.2, 0.3}},
        {&kTri3, {-1, -1}, {0, 0}},
        {&kTri3, {0.2, 0.3}, {0.2, 0.3}},
        {&kTri3, {2, 2}, {0.5, 0.5}},
        {&kTri6, {0.9, 0.3}, {0.8, 0.2}},
        {&kTri6, {1.5, -0.5}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.in.x << ", " << c.in.y << ")");
        const Vec2D clamped = c.element->ClampInside(c.in);
        EXPECT_NEAR(clamped.x, c.out.x, 1e-15);
        EXPECT_NEAR(clamped.y, c.out.y, 1e-15);
        // The Trivex overload drops the third coordinate, so 5 becomes 0.
        const Trivex full = c.element->ClampInside(Trivex(c.in.x, c.in.y, 5));
        EXPECT_EQ(full, Trivex(clamped.x, clamped.y, 0));
        EXPECT_TRUE(c.element->IsInside(clamped, 1e-15));
    }
}

TEST(SurfElemClass, IntegrationRuleWeightsGiveReferenceArea)
{
    struct Case { const SurfElemClass* element; double area; };
    for (const Case& c : {Case{&kLine, 2.0}, Case{&kTri3, 0.5}, Case{&kTri6, 0.5}, Case{&kQuad4, 4.0},
             Case{&kQuad8, 4.0}}) {
        // Each rule, even that of the line, has to fill all four points and weights, because all
        // four are read below.
        Vec2D points[4];
        double weights[4];
        c.element->IntegrationPoints(points, weights);
        EXPECT_NEAR(weights[0] + weights[1] + weights[2] + weights[3], c.area, 1e-14);
        for (const Vec2D& p : points)
            EXPECT_TRUE(c.element->IsInside(p, 0));
    }
}

TEST(SurfElemClass, AreaNormalAndIntegrals)
{
    const Trivex triangle[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_NEAR(kTri3.Area(triangle), 0.5, 1e-14);
    FullTensor tangents;
    // A stale value in the middle shows that Tangents writes the whole tensor and does not add to
    // it. The third direction expected is the unit normal.
    tangents[4] = 99;
    kTri3.Tangents(triangle, Vec2D(0.2, 0.3), tangents);
    const double expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(tangents[i], expected[i]);
    EXPECT_EQ(kTri3.AreaFactor(triangle, Vec2D(0.7, 0.1)), 1.0);
    EXPECT_EQ(kTri3.Position(Vec2D(0.25, 0.5), triangle), Trivex(0.25, 0.5, 0));

    const Trivex square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The reference square has side 2 and this one side 1, so the factor is 1/4 everywhere, and 4
    // × 0.25 gives the area of 1.
    for (const Vec2D p : {Vec2D(0, 0), Vec2D(0.5, -0.9), Vec2D(-1, 1)})
        EXPECT_DOUBLE_EQ(kQuad4.AreaFactor(square, p), 0.25);
    EXPECT_DOUBLE_EQ(kQuad4.Area(square), 1.0);
    const double ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_DOUBLE_EQ(kQuad4.IntegrateScalar(square, ones), kQuad4.Area(square));
    // A linear field x over the unit square integrates to 1/2.
    const double x[4] = {0, 1, 1, 0};
    EXPECT_DOUBLE_EQ(kQuad4.IntegrateScalar(square, x), 0.5);
    EXPECT_DOUBLE_EQ(kQuad4.InterpolateScalar(Vec2D(0.5, 0.2), x), 0.75);

    const Trivex line[3] = {{0, 0, 0}, {2, 1, 0}, {1, 0.5, 3}};
    // A line spans no area even when its nodes do not lie on one straight line.
    EXPECT_EQ(kLine.Area(line), 0.0);
    EXPECT_EQ(kLine.AreaFactor(line, Vec2D(0.3, 0)), 0.0);
}

TEST(SurfElemClass, ConsistentNodalLoadsOfUniformPressure)
{
    // Flat straight-sided elements of area 6 (triangle) and 6 (rectangle 3 × 2).
    const Trivex triangle[6] = {{0, 0, 1}, {3, 0, 1}, {0, 4, 1}, {1.5, 0, 1}, {1.5, 2, 1}, {0, 2, 1}};
    const Trivex rectangle[8] = {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0},
        {1.5, 0, 0}, {3, 1, 0}, {1.5, 2, 0}, {0, 1, 0}};
    struct Case { const char* name; const SurfElemClass* element; const Trivex* nodes; double corner; double mid; };
    const double area = 6.0;
    // Equal shares would be wrong for these elements. The triangle carries 6 / 3 = 2 on each
    // mid-side node and nothing on its corners; the quadrilateral has 4 × 2 - 4 × 0.5 = 6, with
    // the corners pulling the other way.
    const Case cases[] = {
        {"six-node triangle", &kTri6, triangle, 0.0, area / 3},
        {"eight-node quadrilateral", &kQuad8, rectangle, -area / 12, area / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = c.element->NodeCount();
        // SideCount stands in for the corner count, which equals it for triangles and
        // quadrilaterals.
        const int corners = c.element->SideCount();
        EXPECT_NEAR(c.element->Area(c.nodes), area, 1e-13);
        const double ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        double nodal[8];
        c.element->ConsistentNodalScalars(c.nodes, ones, nodal);
        Trivex pressure[8], forces[8];
        for (int i = 0; i < count; ++i)
            pressure[i] = Trivex(0, 0, -2);
        c.element->ConsistentNodalVectors(c.nodes, pressure, forces);
        for (int i = 0; i < count; ++i) {
            const double expected = i < corners ? c.corner : c.mid;
            EXPECT_NEAR(nodal[i], expected, 1e-13) << "node " << i;
            EXPECT_NEAR(forces[i].z, -2 * expected, 1e-13) << "node " << i;
            EXPECT_EQ(forces[i].x, 0.0);
        }
    }
}
