/*
 * Checks a tree of triangles in which a split makes three corner children and a middle one, mostly
 * on a right triangle with legs of length 1. The root's size is sqrt(2), the length of its
 * hypotenuse, and each split halves it, which gives the expected sizes. Visit results are gathered
 * through Record into a vector, and Contains works out the masks expected of Classify
 * independently of the tree.
 */
#include "growth/step/TriangleTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ZTools {
namespace {

struct VisitRecord {
    Vec2D a;
    double size;
    bool first;
    bool leaf;
};

// The context must point to a std::vector<VisitRecord>, as VisitAll passes it.
void Record(void* context, const Vec2D& a, const Vec2D&, const Vec2D&, double size, bool first, bool leaf)
{
    static_cast<std::vector<VisitRecord>*>(context)->push_back({a, size, first, leaf});
}

std::vector<VisitRecord> VisitAll(const TriangleTree& tree)
{
    std::vector<VisitRecord> calls;
    tree.Visit(Record, &calls);
    return calls;
}

std::vector<double> LeafSizes(const TriangleTree& tree)
{
    std::vector<double> sizes;
    for (const VisitRecord& call : VisitAll(tree)) {
        // An undivided root is reported in a single call with first and leaf both set. It is
        // dropped here, so a tree that was never split gives an empty list.
        if (!call.first && call.leaf)
            sizes.push_back(call.size);
    }
    return sizes;
}

// The right triangle (0,0), (1,0), (0,1) of the tests below.
TriangleTree UnitTriangle()
{
    TriangleTree tree;
    tree.Create({0, 0}, {1, 0}, {0, 1});
    return tree;
}

// Closed containment in a triangle, for corners and points on a dyadic grid.
bool Contains(const TriangleTree::Node& node, const Vec2D& p)
{
    // The cross products have one sign, or are zero, when p is inside or on an edge. Both signs
    // are accepted, so the order of the corners does not matter.
    const double d1 = (node.b - node.a).Cross(p - node.a);
    const double d2 = (node.c - node.b).Cross(p - node.b);
    const double d3 = (node.a - node.c).Cross(p - node.c);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

TEST(TriangleTree, RefineAllHalvesTheLeavesDownToTheTarget)
{
    TriangleTree tree = UnitTriangle();
    EXPECT_DOUBLE_EQ(tree.Root()->size, std::sqrt(2.0));
    // 1.414 and 0.707 exceed 0.5 but 0.354 does not: two rounds of splits, 4 * 4 = 16 leaves.
    tree.RefineAll(0.5);
    const std::vector<double> sizes = LeafSizes(tree);
    ASSERT_EQ(sizes.size(), 16u);
    for (double size : sizes)
        EXPECT_DOUBLE_EQ(size, std::sqrt(2.0) / 4);
    EXPECT_DOUBLE_EQ(tree.SizeAt({0.2, 0.7}), std::sqrt(2.0) / 4);
}

TEST(TriangleTree, TargetSizeOfZeroOrLessRefinesNothing)
{
    for (double target : {0.0, -1.0}) {
        SCOPED_TRACE(target);
        TriangleTree tree = UnitTriangle();
        tree.RefineAll(target);
        tree.RefineNear({0.1, 0.1}, target);
        EXPECT_TRUE(tree.Root()->IsLeaf());
    }
}

TEST(TriangleTree, LocateDescendsToTheLeafOrFindsNothingOutside)
{
    TriangleTree tree = UnitTriangle();
    TriangleTree::Node* root = tree.Root();
    EXPECT_EQ(tree.Locate({0.3, 0.3}), root);
    TriangleTree::Subdivide(*root);
    EXPECT_EQ(root->children[TriangleTree::MIDDLE]->parent, root);
    // The midlines are x = 0.5, y = 0.5 and x + y = 0.5. The sum 0.2 puts (0.1, 0.1) at corner a;
    // (0.3, 0.3) has the sum 0.6 with both coordinates below 0.5, so it is in the middle.
    EXPECT_EQ(tree.Locate({0.1, 0.1}), root->children[TriangleTree::CORNER_A].get());
    EXPECT_EQ(tree.Locate({0.3, 0.3}), root->children[TriangleTree::MIDDLE].get());
    EXPECT_EQ(tree.Locate({0.8, 0.1}), root->children[TriangleTree::CORNER_B].get());
    EXPECT_EQ(tree.Locate({0.1, 0.8}), root->children[TriangleTree::CORNER_C].get());
    // On the midline between the midpoints of ab and ca: corner-a and middle child.
    EXPECT_EQ(TriangleTree::Classify({0.25, 0.25}, *root), 3);
    EXPECT_EQ(tree.Locate({0.25, 0.25}), root->children[TriangleTree::MIDDLE].get());
    for (Vec2D outside : {Vec2D {2, 2}, Vec2D {-0.1, 0.5}, Vec2D {0.5, -0.1}}) {
        EXPECT_EQ(tree.Locate(outside), nullptr);
        // Outside the root there is no leaf to measure, and callers must tell this -1 from a real
        // size.
        EXPECT_EQ(tree.SizeAt(outside), -1.0);
    }
    EXPECT_DOUBLE_EQ(tree.SizeAt({0.1, 0.1}), std::sqrt(2.0) / 2);
}

TEST(TriangleTree, ClassifyNamesEveryChildHoldingThePoint)
{
    TriangleTree tree = UnitTriangle();
    TriangleTree::Node& root = *tree.Root();
    EXPECT_EQ(TriangleTree::Classify({0.3, 0.3}, root), 0);   // a leaf
    TriangleTree::Subdivide(root);
    // Corners, edges, midlines and midpoints all lie on this grid.
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; i + j <= 8; ++j) {
            const Vec2D p {i / 8.0, j / 8.0};
            SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
            int expected = 0;
            for (int child = 0; child < 4; ++child) {
                // Bit k stands for children[k], and a shared point sets several bits: the midpoint
                // (0.5, 0) lies in corner a, corner b and the middle child.
                if (Contains(*root.children[child], p))
                    expected |= 1 << child;
            }
            EXPECT_EQ(TriangleTree::Classify(p, root), expected);
        }
    }
    TriangleTree flat;
    flat.Create({0, 0}, {1, 0}, {2, 0});
    TriangleTree::Subdivide(*flat.Root());
    // The point lies on the flat triangle, but there every cross product is zero and Contains
    // would accept each child, so the expected 0 is stated outright.
    EXPECT_EQ(TriangleTree::Classify({0.5, 0}, *flat.Root()), 0);
}

TEST(TriangleTree, RefineNearRefinesOnlyAroundThePoint)
{
    TriangleTree tree = UnitTriangle();
    // Four halvings, from 1.414 to 0.088, get below 0.1 at the point, while the root's other three
    // children stay undivided.
    tree.RefineNear({0.01, 0.01}, 0.1);
    EXPECT_LE(tree.SizeAt({0.01, 0.01}), 0.1);
    EXPECT_DOUBLE_EQ(tree.SizeAt({0.9, 0.05}), std::sqrt(2.0) / 2);
    EXPECT_DOUBLE_EQ(tree.SizeAt({0.3, 0.3}), std::sqrt(2.0) / 2);
    EXPECT_DOUBLE_EQ(tree.SizeAt({0.05, 0.9}), std::sqrt(2.0) / 2);

    // A point just beside the line between two children refines both sides.
    TriangleTree edge = UnitTriangle();
    // The sum 0.51 puts this point in the middle child; (0.24, 0.25), with 0.49, is in corner a.
    edge.RefineNear({0.26, 0.25}, 0.2);
    EXPECT_LE(edge.SizeAt({0.26, 0.25}), 0.2);
    EXPECT_LE(edge.SizeAt({0.24, 0.25}), 0.2);
}

TEST(TriangleTree, VisitCallsTheRootFirstThenWalksInPreOrder)
{
    TriangleTree tree = UnitTriangle();
    std::vector<VisitRecord> calls = VisitAll(tree);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_TRUE(calls[0].leaf);

    TriangleTree::Subdivide(*tree.Root());
    calls = VisitAll(tree);
    // A divided root is reported twice, once with first set and once as the start of the walk: 1 +
    // 1 + 4 calls.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_FALSE(calls[0].leaf);
    EXPECT_FALSE(calls[1].first);
    EXPECT_EQ(calls[1].size, calls[0].size);   // the root again
    // Then the corner-a, corner-b, corner-c and middle children.
    const Vec2D firstCorners[] = {{0, 0}, {0.5, 0}, {0, 0.5}, {0.5, 0.5}};
    // The walk does not follow the child indices. The mask 3 for a point shared by corner a and
    // the middle child puts the middle one at index 0 or 1, yet it is visited last.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(calls[2 + k].a, firstCorners[k]);
        EXPECT_TRUE(calls[2 + k].leaf);
        EXPECT_FALSE(calls[2 + k].first);
    }
}

} // namespace
} // namespace ZTools
