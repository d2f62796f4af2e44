/*
 * Checks the element classes' shape functions, derivatives, topology tables, inside tests,
 * clamping and centroids against expected values written out by hand. One constant object per
 * class is shared by the tests, and Cases() pairs twelve of these objects with their natural node
 * positions and counts. Many tests loop over that table under SCOPED_TRACE, so a failure names its
 * class. Others feed one class function into another, for instance mid-side ends into edge and
 * face tables, or clamped points into the inside test. The node order in the table must be the
 * class's own, since tests index shape functions, edges and faces with it.
 */
#include "femodel/ElemClass.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemType.h"
#include "femodel/tests/ElemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace ZTools;
using ZTools::ElemTest::CentralDifference;
using ZTools::ElemTest::RandomPoints;

namespace {

// Rows refer to these objects by address, and tests pick out single classes with comparisons such
// as c.element == &kPyr5, so a second object of the same class would not be recognised.
const ECTetrahedral4 kTet4;
const ECTetrahedral10 kTet10;
const ECPyramid5 kPyr5;
const ECPyramid13 kPyr13;
const ECWedge6 kWedge6;
const ECWedge15 kWedge15;
const ECBrick8 kBrick8;
const ECBrick20 kBrick20;
const ECTriangle3 kTri3;
const ECTriangle6 kTri6;
const ECQuadrilateral4 kQuad4;
const ECQuadrilateral8 kQuad8;

// Expected data of one class. Corners must come first in the node list and mid-side nodes after
// them, because CornerCount and the mid-side checks derive indices from that order.
struct ClassCase {
    const char* name;
    // Not owned; points at one of the constants above.
    const ElemClass* element;
    // Natural node positions; a pyramid's apex is given as a point of its collapsed face.
    std::vector<Trivex> nodes;
    int edges;
    // Its length is also the expected face count. Planar classes count their sides as faces, so
    // ECQuadrilateral8 has four faces of three nodes.
    std::vector<int> faceNodes;   // per face
    std::vector<int> faceCorners; // per face
    // Corner pairs of the mid-side nodes, in node order after the corners.
    std::vector<std::pair<int, int>> midsideEnds;
    // Defaults to false, so the solid rows leave it out and only the four planar rows end in true.
    bool planar = false;
};

// Half of a unit edge, for the mid-side positions of classes whose natural coordinates run from 0
// to 1.
const double h = 0.5;

const std::vector<ClassCase>& Cases()
{
    // Natural ranges differ within a family: ECBrick8 runs from 0 to 1 and ECBrick20 from -1 to 1,
    // and the wedges differ likewise in z. Positions can therefore not be copied from a linear row
    // to its quadratic one. In the ECTetrahedral10 row, node 7 is the fourth mid-side node, its
    // ends are {2, 3}, and (0, 0, h) is halfway between (0, 0, 1) and the origin.
    static const std::vector<ClassCase> cases = {
        {"ECTetrahedral4", &kTet4, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, 6, {3, 3, 3, 3}, {3, 3, 3, 3}, {}},
        {"ECTetrahedral10", &kTet10,
            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {h, h, 0}, {0, h, h}, {h, 0, h}, {0, 0, h}, {0, h, 0},
                {h, 0, 0}},
            6, {6, 6, 6, 6}, {3, 3, 3, 3}, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}, {0, 3}}},
        {"ECPyramid5", &kPyr5, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {-1, 0.3, -0.6}}, 8,
            {4, 3, 3, 3, 3}, {4, 3, 3, 3, 3}, {}},
        {"ECPyramid13", &kPyr13,
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0.4, 1, -0.2}, {0, -1, -1}, {1, -1, 0},
                {0, -1, 1}, {-1, -1, 0}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
            8, {8, 6, 6, 6, 6}, {4, 3, 3, 3, 3},
            {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}}},
        {"ECWedge6", &kWedge6, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}}, 9,
            {4, 4, 4, 3, 3}, {4, 4, 4, 3, 3}, {}},
        {"ECWedge15", &kWedge15,
            {{0, 0, -1}, {0, 1, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {0, h, -1}, {h, h, -1},
                {h, 0, -1}, {0, h, 1}, {h, h, 1}, {h, 0, 1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
            9, {8, 8, 8, 6, 6}, {4, 4, 4, 3, 3},
            {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {3, 5}, {0, 3}, {1, 4}, {2, 5}}},
        {"ECBrick8", &kBrick8,
            {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}, 12,
            {4, 4, 4, 4, 4, 4}, {4, 4, 4, 4, 4, 4}, {}},
        {"ECBrick20", &kBrick20,
            {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1},
                {-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1},
                {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1}},
            12, {8, 8, 8, 8, 8, 8}, {4, 4, 4, 4, 4, 4},
            {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}},
        {"ECTriangle3", &kTri3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 3, {2, 2, 2}, {2, 2, 2}, {}, true},
        {"ECTriangle6", &kTri6, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {h, 0, 0}, {h, h, 0}, {0, h, 0}}, 3, {3, 3, 3},
            {2, 2, 2}, {{0, 1}, {1, 2}, {2, 0}}, true},
        {"ECQuadrilateral4", &kQuad4, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 4, {2, 2, 2, 2},
            {2, 2, 2, 2}, {}, true},
        {"ECQuadrilateral8", &kQuad8,
            {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, 4,
            {3, 3, 3, 3}, {2, 2, 2, 2}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, true},
    };
    // Built on the first call and kept for the whole run, so references into the table stay valid
    // across tests.
    return cases;
}

int CornerCount(const ClassCase& c)
{
    // Each mid-side node has one entry in midsideEnds: ECBrick20 gives 20 - 12 = 8, and a linear
    // class with no entries counts all its nodes as corners.
    return static_cast<int>(c.nodes.size() - c.midsideEnds.size());
}

// A set drops the direction, so an edge listed as 3-0 equals one listed as 0-3.
std::set<int> EdgeKey(int a, int b) { return {a, b}; }

} // namespace

TEST(ElemClassOf, CodesGiveTheirClassAndKind)
{
    // The kind is the return value: 1 a solid class and 3 a planar class, both handed out through
    // the first output, 2 a surface class through the second, and 0 no class, with both outputs
    // null.
    struct Case { int code; const std::type_info* type; int kind; };
    const Case cases[] = {
        {0, &typeid(ECTetrahedral4), 1}, {1, &typeid(ECTetrahedral10), 1}, {2, &typeid(ECPyramid5), 1},
        {3, &typeid(ECPyramid13), 1}, {4, &typeid(ECWedge6), 1}, {5, &typeid(ECWedge15), 1},
        {6, &typeid(ECBrick8), 1}, {7, &typeid(ECBrick20), 1},
        {8, &typeid(ECTriangle3), 3}, {9, &typeid(ECTriangle6), 3}, {10, &typeid(ECQuadrilateral4), 3},
        {11, &typeid(ECQuadrilateral8), 3},
        {12, &typeid(SECTriangle3), 2}, {13, &typeid(SECTriangle6), 2}, {14, &typeid(SECQuadrilateral4), 2},
        {15, &typeid(SECQuadrilateral8), 2}, {16, &typeid(SECLine3), 2},
        {17, nullptr, 0}, {18, nullptr, 0}, {19, nullptr, 0}, {20, nullptr, 0}, {21, nullptr, 0}, {22, nullptr, 0},
        {-1, nullptr, 0},
    };
    // An object of the test's own. Its address tells an output that was left alone from one that
    // was set, even for the code whose class is also SECTriangle3.
    const SECTriangle3 sentinel;
    std::map<const void*, int> objects;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Both outputs start non-null on each pass, so a null seen afterwards was written by the
        // call and not left over.
        const ElemClass* solid = &kTet4;
        const SurfElemClass* surface = &sentinel;
        EXPECT_EQ(FemModel::ElemClassOf(static_cast<Fem::ElemType>(c.code), solid, surface), c.kind);
        if (c.kind == 1 || c.kind == 3) {
            // ASSERT leaves the test here, because typeid on a dereferenced null pointer would
            // throw.
            ASSERT_NE(solid, nullptr);
            EXPECT_EQ(surface, &sentinel) << "the surface output stays as the caller set it";
            EXPECT_EQ(typeid(*solid), *c.type);
            objects[solid]++;
        } else {
            EXPECT_EQ(solid, nullptr);
        }
        // The surface output has three outcomes: set for kind 2, null for kind 0, and untouched
        // for kinds 1 and 3.
        if (c.kind == 2) {
            ASSERT_NE(surface, nullptr);
            EXPECT_NE(surface, &sentinel);
            EXPECT_EQ(typeid(*surface), *c.type);
            objects[surface]++;
        }
        if (c.kind == 0) {
            EXPECT_EQ(surface, nullptr);
        }
    }
    // Keys are addresses: 8 solid, 4 planar and 5 surface classes make 17. Two codes sharing an
    // object would lower the count.
    EXPECT_EQ(objects.size(), 17u) << "one object per class";
    // The same objects every time.
    const ElemClass* first = nullptr;
    const ElemClass* second = nullptr;
    const SurfElemClass* surface = nullptr;
    // Two separate outputs are filled for the same code, so equal addresses show that the lookup
    // does not create a new object per call.
    FemModel::ElemClassOf(Fem::ElemBrick20, first, surface);
    FemModel::ElemClassOf(Fem::ElemBrick20, second, surface);
    EXPECT_EQ(first, second);
}

TEST(ElemClass, ShapeFunctionsAreNodalAndSumToOne)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const int count = static_cast<int>(c.nodes.size());
        // Room for the largest class, ECBrick20.
        double n[20];
        for (int j = 0; j < count; ++j) {
            // The count is asserted before the values are read, since entries beyond those written
            // would be uninitialised.
            ASSERT_EQ(c.element->ShapeFunctions(c.nodes[j], n), count);
            for (int i = 0; i < count; ++i)
                EXPECT_NEAR(n[i], i == j ? 1.0 : 0.0, 1e-14) << "N" << i << " at node " << j;
        }
        // The sum of one is an identity in the coordinates, not a property of the interior, so the
        // sample reaches beyond the element's natural range on purpose.
        for (const Trivex& p : RandomPoints(20, -1.5, 1.5)) {
            c.element->ShapeFunctions(p, n);
            double sum = 0.0;
            for (int i = 0; i < count; ++i)
                sum += n[i];
            EXPECT_NEAR(sum, 1.0, 1e-13);
        }
    }
}

TEST(ElemClass, DerivativesMatchFiniteDifferences)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ElemClass& element = *c.element;
        // Wraps the shape functions as a plain function of a point, the form CentralDifference
        // takes along with the point, the axis and the index of the value to differentiate.
        const auto values = [&](const Trivex& p, double* out) { element.ShapeFunctions(p, out); };
        for (const Trivex& p : RandomPoints(10, -1.2, 1.2)) {
            Trivex d[20];
            // Marks the third component, so that the planar check below can tell an untouched
            // entry from one set to zero.
            for (Trivex& entry : d)
                entry.z = 42;
            const int count = element.ShapeDerivatives(p, d);
            ASSERT_EQ(count, element.NodeCount());
            for (int i = 0; i < count; ++i) {
                SCOPED_TRACE(i);
                // The tolerance is much wider than in the value tests because a central difference
                // carries its own truncation and rounding error.
                EXPECT_NEAR(d[i].x, CentralDifference(values, p, 0, i), 1e-8);
                EXPECT_NEAR(d[i].y, CentralDifference(values, p, 1, i), 1e-8);
                if (c.planar) {
                    // Compared exactly: the marker must survive bit for bit, so a caller that
                    // reads z after a planar class gets its own earlier value.
                    EXPECT_EQ(d[i].z, 42.0) << "planar classes leave the third component";
                } else {
                    EXPECT_NEAR(d[i].z, CentralDifference(values, p, 2, i), 1e-8);
                }
            }
        }
    }
}

TEST(ElemClass, PyramidApexTakesTheCollapsedFace)
{
    // The pyramids are natural cubes with one face collapsed into the apex: x = -1 for ECPyramid5
    // and y = 1 for ECPyramid13. Wherever a point lies on that face, the apex function must be 1
    // and the others 0.
    for (const Trivex& p : RandomPoints(8, -1, 1)) {
        double n[13];
        kPyr5.ShapeFunctions(Trivex(-1, p.y, p.z), n);
        // The apex is node 4 in both classes, since the mid-side nodes of ECPyramid13 only begin
        // at 5.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(n[i], i == 4 ? 1.0 : 0.0, 1e-14);
        kPyr13.ShapeFunctions(Trivex(p.x, 1, p.z), n);
        for (int i = 0; i < 13; ++i)
            EXPECT_NEAR(n[i], i == 4 ? 1.0 : 0.0, 1e-14);
    }
}

TEST(ElemClass, CountsAndFaceSizes)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ElemClass& element = *c.element;
        EXPECT_EQ(element.NodeCount(), static_cast<int>(c.nodes.size()));
        EXPECT_EQ(element.EdgeCount(), c.edges);
        // Asserted, not just expected, because the loop below indexes the expected lists up to the
        // class's own face count.
        ASSERT_EQ(element.FaceCount(), static_cast<int>(c.faceNodes.size()));
        for (int f = 0; f < element.FaceCount(); ++f) {
            EXPECT_EQ(element.FaceNodeCount(f), c.faceNodes[f]) << "face " << f;
            EXPECT_EQ(element.FaceCornerCount(f), c.faceCorners[f]) << "face " << f;
        }
    }
}

// Every edge joins two corners and carries the mid-side node whose ends they are;
// every face side is an edge, and a face's mid-side nodes follow its corner pairs.
TEST(ElemClass, EdgeFaceAndMidsideTablesAgree)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        const ElemClass& element = *c.element;
        const int corners = CornerCount(c);
        // Runs two nodes past the end. A corner or an unknown node must come back as its own two
        // ends, so node 3 gives (3, 3) and node 20 of a 20-node class gives (20, 20).
        for (int node = 0; node < element.NodeCount() + 2; ++node) {
            // No valid answer is -2, so outputs the call does not write show up as a mismatch.
            int first = -2, second = -2;
            element.MidsideEnds(node, first, second);
            if (node < corners || node >= element.NodeCount()) {
                EXPECT_EQ(std::make_pair(first, second), std::make_pair(node, node));
                continue;
            }
            // The order of the two ends matters here, unlike in the EdgeKey comparisons below.
            EXPECT_EQ(std::make_pair(first, second), c.midsideEnds[node - corners]) << "node " << node;
            // The apex position is an arbitrary point of the collapsed face, so halving does not
            // work towards it. Node 9 lies at (-1, 0, -1), while the middle of node 0 and the
            // listed apex is (-0.3, 0, -0.6).
            const bool toApex = (element.NodeCount() == 13) && (first == 4 || second == 4);
            if (!toApex) {
                EXPECT_EQ((c.nodes[first] + c.nodes[second]) * 0.5, c.nodes[node]) << "node " << node;
            }
        }
        // Gathers edges without direction. An edge listed twice, even reversed, would be stored
        // once and make the size check below fail.
        std::set<std::set<int>> edges;
        for (int e = 0; e < element.EdgeCount(); ++e) {
            const int* entry = element.EdgeNodes(e);
            EXPECT_LT(entry[0], corners);
            EXPECT_LT(entry[1], corners);
            edges.insert(EdgeKey(entry[0], entry[1]));
            if (c.midsideEnds.empty()) {
                // The third entry of an edge is its mid-side node; linear classes hold -1 there,
                // so it must not be used as an index without a test.
                EXPECT_EQ(entry[2], -1);
                continue;
            }
            int first, second;
            element.MidsideEnds(entry[2], first, second);
            EXPECT_EQ(EdgeKey(first, second), EdgeKey(entry[0], entry[1])) << "edge " << e;
        }
        EXPECT_EQ(static_cast<int>(edges.size()), element.EdgeCount()) << "edges are distinct";
        for (int f = 0; f < element.FaceCount(); ++f) {
            SCOPED_TRACE(testing::Message() << "face " << f);
            const int* nodes = element.FaceNodes(f);
            const int* faceCorners = element.FaceCorners(f);
            const int k = element.FaceCornerCount(f);
            for (int i = 0; i < k; ++i) {
                // The corners lead the face's node list, which lets the code below read both
                // corners and mid-side nodes from nodes alone.
                EXPECT_EQ(faceCorners[i], nodes[i]);
                // The modulo closes the loop: a triangle gives the pairs 0-1, 1-2 and 2-0.
                const int a = nodes[i], b = nodes[(i + 1) % k];
                // For a two-corner side, i = 1 would repeat the same pair backwards, and nodes[k +
                // i] would read index 3 of a side that has only three nodes.
                if (k == 2 && i == 1)
                    break; // a planar side has one corner pair
                EXPECT_TRUE(edges.count(EdgeKey(a, b))) << a << "-" << b;
                if (element.FaceNodeCount(f) > k) {
                    int first, second;
                    // Mid-side node k + i belongs to corner pair i: on an 8-node face, nodes[5]
                    // lies between nodes[1] and nodes[2].
                    element.MidsideEnds(nodes[k + i], first, second);
                    EXPECT_EQ(EdgeKey(first, second), EdgeKey(a, b));
                }
            }
        }
    }
}

TEST(ElemClass, LinearAndQuadraticClassesShareCornerTables)
{
    const std::pair<const ElemClass*, const ElemClass*> pairs[] = {
        {&kTet4, &kTet10}, {&kPyr5, &kPyr13}, {&kWedge6, &kWedge15}, {&kBrick8, &kBrick20},
        {&kTri3, &kTri6}, {&kQuad4, &kQuad8}};
    // Only entries 0 and 1 of an edge are compared, since the third is -1 in a linear class and a
    // node number in a quadratic one.
    for (const auto& [linear, quadratic] : pairs) {
        ASSERT_EQ(linear->EdgeCount(), quadratic->EdgeCount());
        for (int e = 0; e < linear->EdgeCount(); ++e) {
            EXPECT_EQ(linear->EdgeNodes(e)[0], quadratic->EdgeNodes(e)[0]);
            EXPECT_EQ(linear->EdgeNodes(e)[1], quadratic->EdgeNodes(e)[1]);
        }
        // The two pyramids list their triangles in different orders.
        if (linear == &kPyr5)
            continue;
        for (int f = 0; f < linear->FaceCount(); ++f) {
            for (int i = 0; i < linear->FaceCornerCount(f); ++i)
                EXPECT_EQ(linear->FaceCorners(f)[i], quadratic->FaceCorners(f)[i]);
        }
    }
    // Pyramid triangles: ECPyramid5 on base edges 0–1, 3–0, 1–2, 2–3; ECPyramid13 on 0–1, 1–2, 2–3, 3–0.
    const int pyramid5[4][2] = {{0, 1}, {0, 3}, {1, 2}, {2, 3}};
    const int pyramid13[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    // Face 0 is the four-cornered base, so the triangles start at face 1 and use row f - 1.
    for (int f = 1; f < 5; ++f) {
        const int* five = kPyr5.FaceCorners(f);
        const int* thirteen = kPyr13.FaceCorners(f);
        // Compared as sets, so this fixes which base edge a triangle stands on, with apex 4, but
        // not its turning direction. That is left to FaceCornersTurnOneWay.
        EXPECT_EQ(std::set<int>(five, five + 3), (std::set<int>{pyramid5[f - 1][0], pyramid5[f - 1][1], 4}));
        EXPECT_EQ(std::set<int>(thirteen, thirteen + 3),
            (std::set<int>{pyramid13[f - 1][0], pyramid13[f - 1][1], 4}));
    }
}

// Tetrahedra, wedges and bricks: the right-hand rule over the corners points
// out of the element. Every solid class turns all its faces the same way.
TEST(ElemClass, FaceCornersTurnOneWay)
{
    for (const auto& c : Cases()) {
        if (c.planar)
            continue;
        SCOPED_TRACE(c.name);
        // A copy, because the apex is moved below and the shared table must stay as it is.
        std::vector<Trivex> position = c.nodes;
        // Puts the apex in the middle of its collapsed face. The corners then form a regular
        // pyramid in natural space, whose faces have well-defined sides.
        if (c.element == &kPyr5)
            position[4] = Trivex(-1, 0, 0);
        if (c.element == &kPyr13)
            position[4] = Trivex(0, 1, 0);
        Trivex centre;
        const int corners = CornerCount(c);
        // The mean of the corners lies inside these convex shapes, so it serves as the reference
        // for outward.
        for (int i = 0; i < corners; ++i)
            centre += position[i] / corners;
        // Four faces mean a tetrahedron and six a brick. Wedges and pyramids both have five, so
        // the wedges have to be named.
        const bool mustBeOutward = c.element->FaceCount() == 4 || c.element->FaceCount() == 6
            || c.element == &kWedge6 || c.element == &kWedge15;
        int outward = 0;
        for (int f = 0; f < c.element->FaceCount(); ++f) {
            const int* face = c.element->FaceCorners(f);
            const int k = c.element->FaceCornerCount(f);
            Trivex faceCentre, normal;
            for (int i = 0; i < k; ++i) {
                faceCentre += position[face[i]] / k;
                // Summing the cross products of successive corners round the closed loop gives
                // twice the face's area vector, wherever the origin lies.
                normal += Cross(position[face[i]], position[face[(i + 1) % k]]);
            }
            // Positive when the normal points away from the centre. Zero would mean a face without
            // area or a centre in its plane, and neither direction could be claimed.
            const double side = Dot(normal, faceCentre - centre);
            EXPECT_NE(side, 0.0);
            outward += side > 0 ? 1 : 0;
        }
        if (mustBeOutward)
            EXPECT_EQ(outward, c.element->FaceCount());
        else
            EXPECT_TRUE(outward == 0 || outward == c.element->FaceCount()) << outward;
    }
}

namespace {

// det J of an element of the class with its nodes at the given places.
double JacobianAt(const ElemClass& element, const std::vector<Trivex>& nodes, const Trivex& natural)
{
    // Builds the Jacobian from the class's own derivatives: column k is the sum over the nodes of
    // position times the derivative along natural axis k. The node list must hold at least
    // NodeCount() positions, and planar classes do not fit, since they leave the third derivative
    // unset.
    std::vector<Trivex> d(element.NodeCount());
    element.ShapeDerivatives(natural, d.data());
    Trivex column[3];
    for (int i = 0; i < element.NodeCount(); ++i) {
        for (int k = 0; k < 3; ++k)
            column[k] += nodes[i] * d[i][k];
    }
    // The triple product is the signed volume scale. Swapping two columns, as a mirrored node
    // order does, turns the sign.
    return Dot(column[0], Cross(column[1], column[2]));
}

// The quadratic element of the given corners: mid-side nodes halfway along
// the class's edges.
std::vector<Trivex> WithMidsides(const ElemClass& quadratic, std::vector<Trivex> nodes)
{
    // The argument is a copy. Resizing keeps the corners at the front and makes room for the
    // mid-side nodes behind them.
    nodes.resize(quadratic.NodeCount());
    for (int e = 0; e < quadratic.EdgeCount(); ++e) {
        const int* edge = quadratic.EdgeNodes(e);
        // Takes the slot from the edge table itself. It needs a quadratic class, as the -1 of a
        // linear one would index before the start.
        nodes[edge[2]] = (nodes[edge[0]] + nodes[edge[1]]) * 0.5;
    }
    return nodes;
}

} // namespace

// A solid in the solver decks' own numbering (node 1 at the origin, the first
// face turning counter-clockwise seen from the last node or face) taken into
// the model's order by the deck readers' tables, model node list[k] = deck
// node k: positive under the linear and the quadratic class alike, at every
// node and at the centroid.
TEST(ElemClass, DeckNumberedSolidsArePositive)
{
    struct Case {
        const char* name;
        const ElemClass* linear;
        const ElemClass* quadratic;
        std::vector<Trivex> deck;
        // Entry k tells where deck node k goes, not where model node k comes from.
        std::vector<int> list;
    };
    const std::vector<Trivex> tet = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Trivex> pyramid = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    const std::vector<Trivex> wedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    const std::vector<Trivex> brick = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1},
        {0, 1, 1}};
    // For the tetrahedron, the list swaps the last two nodes and the determinant becomes +1; the
    // deck order taken unchanged would give -1.
    const Case cases[] = {
        {"tetrahedron, bulk-data and input-deck order", &kTet4, &kTet10, tet, {0, 1, 3, 2}},
        {"pyramid, bulk-data order", &kPyr5, &kPyr13, pyramid, {3, 2, 1, 0, 4}},
        {"wedge, bulk-data order", &kWedge6, &kWedge15, wedge, {2, 1, 0, 5, 4, 3}},
        {"wedge, input-deck order", &kWedge6, &kWedge15, wedge, {0, 2, 1, 3, 5, 4}},
        {"brick, both decks' order", &kBrick8, &kBrick20, brick, {1, 5, 4, 0, 3, 7, 6, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Trivex> model(c.deck.size());
        // The direction matters for lists that are not their own inverse: deck node 0 of the brick
        // goes to model node 1, while model node 0 receives deck node 3.
        for (size_t k = 0; k < c.list.size(); ++k)
            model[c.list[k]] = c.deck[k];
        const std::vector<Trivex> quadratic = WithMidsides(*c.quadratic, model);
        EXPECT_GT(JacobianAt(*c.linear, model, c.linear->Centroid()), 0.0);
        EXPECT_GT(JacobianAt(*c.quadratic, quadratic, c.quadratic->Centroid()), 0.0);
        // Away from the pyramids' apex every corner has a full frame.
        for (const auto& row : Cases()) {
            // Looks up the table rows of the two classes, because the natural corner positions
            // differ between the linear and the quadratic one.
            if (row.element != c.linear && row.element != c.quadratic)
                continue;
            const bool quad = row.element == c.quadratic;
            for (size_t i = 0; i < model.size(); ++i) {
                // The whole collapsed face maps to the apex, so two of the three columns vanish
                // there and the determinant is 0, not positive.
                if (c.linear == &kPyr5 && i == 4)
                    continue;
                EXPECT_GT(JacobianAt(*row.element, quad ? quadratic : model, row.nodes[i]), 0.0)
                    << row.name << " corner " << i;
            }
        }
    }
}

TEST(ElemClass, OppositeNodes)
{
    // The casts give both entries one type, without which the braced list could not be deduced.
    for (const ElemClass* tet : {static_cast<const ElemClass*>(&kTet4), static_cast<const ElemClass*>(&kTet10)}) {
        const int expected[4] = {3, 0, 1, 2};
        for (int f = 0; f < 4; ++f) {
            EXPECT_EQ(tet->OppositeNode(f), expected[f]);
            const int* corners = tet->FaceCorners(f);
            // Confirms the expected numbers against the face table: the opposite node is the one
            // corner that the face lacks.
            EXPECT_EQ(std::count(corners, corners + 3, expected[f]), 0);
        }
        EXPECT_EQ(tet->OppositeNode(4), -1);
        EXPECT_EQ(tet->OppositeNode(-1), -1);
    }
    for (const auto& c : Cases()) {
        if (c.element == &kTet4 || c.element == &kTet10)
            continue;
        // Both ends of this range lie outside the valid faces, so unknown faces are covered along
        // with classes that have no opposite node.
        for (int f = -1; f <= c.element->FaceCount(); ++f)
            EXPECT_EQ(c.element->OppositeNode(f), -1) << c.name << " face " << f;
    }
}

TEST(ElemClass, InsideTests)
{
    struct Case { const ElemClass* element; Trivex p; double tolerance; bool inside; };
    // A positive tolerance widens the domain and a negative one shrinks it. ECBrick8 with -0.45
    // accepts only 0.45 to 0.55, so 0.6 fails. The tetrahedra also limit the sum: 0.6 + 0.6 = 1.2
    // exceeds 1.1. At three times -0.05, bricks accept a tolerance of 0.06 while tetrahedra and
    // ECWedge6 refuse, so per-axis lower limits alone do not decide. ECTriangle6 ignores z = 9.
    const Case cases[] = {
        {&kWedge15, {0, 0, -0.05}, 0, true}, {&kWedge6, {0, 0, -0.05}, 0, false},
        {&kWedge15, {0, 0, -0.05}, 0.1, true}, {&kWedge6, {0, 0, -0.05}, 0.1, true},
        {&kTet4, {0.6, 0.6, 0}, 0.1, false}, {&kTet10, {0.6, 0.6, 0}, 0.1, false},
        {&kBrick8, {0.6, 0.6, 0}, 0.1, true},
        {&kTet4, {-0.05, -0.05, -0.05}, 0.06, false}, {&kTet10, {-0.05, -0.05, -0.05}, 0.06, false},
        {&kWedge6, {-0.05, -0.05, -0.05}, 0.06, false},
        {&kBrick8, {-0.05, -0.05, -0.05}, 0.06, true}, {&kBrick20, {-0.05, -0.05, -0.05}, 0.06, true},
        {&kBrick20, {1, -1, 1}, 0, true}, {&kBrick20, {1, -1, 1.001}, 0, false},
        {&kPyr5, {-1, 1, 0.5}, 0, true}, {&kPyr13, {0.5, 0.5, 1.2}, 0.1, false},
        {&kBrick8, {0.5, 0.5, 0.5}, -0.5, true}, {&kBrick8, {0.5, 0.5, 0.6}, -0.45, false},
        {&kTri6, {0.5, 0.5, 9}, 0, true}, {&kQuad4, {-1.01, 0, 0}, 0, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(c.element->IsInside(c.p, c.tolerance), c.inside);
    }
}

TEST(ElemClass, ClampInsideAndCentroids)
{
    struct Case { const ElemClass* element; Trivex in; Trivex out; };
    // Bricks and pyramids clamp axis by axis, slanted classes go to the nearest point. For (1, 0,
    // 0.2) the plane x + y + z = 1 is 0.2 too far; sharing that over three axes would make y
    // negative, so y stays 0 and x and z give up 0.1 each: (0.9, 0, 0.1). Planar classes return z
    // = 0.
    const Case cases[] = {
        {&kBrick8, {2, 2, 2}, {1, 1, 1}}, {&kBrick20, {2, 2, 2}, {1, 1, 1}}, {&kPyr5, {2, 2, 2}, {1, 1, 1}},
        {&kPyr13, {2, 2, 2}, {1, 1, 1}}, {&kBrick8, {-2, -2, -2}, {0, 0, 0}},
        {&kBrick20, {-2, -2, -2}, {-1, -1, -1}}, {&kBrick8, {0.2, 0.3, 0.4}, {0.2, 0.3, 0.4}},
        {&kTet4, {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3}}, {&kTet4, {1, 1, 0}, {0.5, 0.5, 0}},
        {&kTet10, {1, 0, 0.2}, {0.9, 0, 0.1}}, {&kTet4, {2, 2, 2}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {&kTet4, {-1, -1, -1}, {0, 0, 0}}, {&kWedge6, {0.9, 0.3, 1.5}, {0.8, 0.2, 1}},
        {&kWedge15, {0.9, 0.3, -1.5}, {0.8, 0.2, -1}}, {&kWedge6, {-1, 0.5, -0.5}, {0, 0.5, 0}},
        {&kTri3, {0.9, 0.3, 4}, {0.8, 0.2, 0}}, {&kQuad8, {3, -0.5, 4}, {1, -0.5, 0}},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        const Trivex clamped = c.element->ClampInside(c.in);
        EXPECT_NEAR(clamped.x, c.out.x, 1e-15);
        EXPECT_NEAR(clamped.y, c.out.y, 1e-15);
        EXPECT_NEAR(clamped.z, c.out.z, 1e-15);
        // Clamping and the inside test must agree on the same limits, up to rounding.
        EXPECT_TRUE(c.element->IsInside(clamped, 1e-15));
    }
    // Clamped points of the slanted classes are nearest points: no point of the
    // domain along a small random sample lies closer.
    for (const Trivex& p : RandomPoints(30, -0.5, 1.5)) {
        for (const ElemClass* element : {static_cast<const ElemClass*>(&kTet4), static_cast<const ElemClass*>(&kWedge6)}) {
            const Trivex clamped = element->ClampInside(p);
            for (const Trivex& q : RandomPoints(50, 0, 1, 11)) {
                // The sample fills the unit cube, which contains both domains; points outside the
                // element say nothing and are skipped.
                if (element->IsInside(q, 0)) {
                    EXPECT_LE(Distance(p, clamped), Distance(p, q) + 1e-12);
                }
            }
        }
    }
    // Centroids follow each class's own natural range: ECBrick8 gives 0.5 and ECBrick20 gives 0,
    // and the wedges differ in z in the same way.
    EXPECT_EQ(kTet10.Centroid(), Trivex(0.25, 0.25, 0.25));
    EXPECT_EQ(kPyr5.Centroid(), Trivex(0.5, 0.5, 0.5));
    EXPECT_EQ(kPyr13.Centroid(), Trivex(0.5, 0.5, 0.5));
    EXPECT_EQ(kWedge6.Centroid(), Trivex(0.333333333333, 0.333333333333, 0.5));
    EXPECT_EQ(kWedge15.Centroid(), Trivex(0.333333333333, 0.333333333333, 0));
    EXPECT_EQ(kBrick8.Centroid(), Trivex(0.5, 0.5, 0.5));
    EXPECT_EQ(kBrick20.Centroid(), Trivex(0, 0, 0));
    EXPECT_EQ(kTri6.Centroid(), Trivex(1.0 / 3.0, 1.0 / 3.0, 0));
    EXPECT_EQ(kQuad4.Centroid(), Trivex(0, 0, 0));
}
