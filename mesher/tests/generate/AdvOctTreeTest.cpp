#include "mesher/generate/AdvOctTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>

namespace {

using Msh3D::AdvOctTree;
using ZTools::Trivex;

// A leaf with its place: the grid position of its minimum corner and its edge,
// both in units of the finest cell edge (root edge / 2^MaxLevel).
struct OctLeafPlace {
    AdvOctTree::Cell* cell;
    std::int64_t low[3];
    std::int64_t edge;
};

void CollectOctPlaces(AdvOctTree::Cell* cell, const std::int64_t low[3], std::int64_t edge,
                      std::vector<OctLeafPlace>& out)
{
    if (cell->isLeaf) {
        out.push_back({cell, {low[0], low[1], low[2]}, edge});
        return;
    }
    for (int k = 0; k < 8; ++k) {
        const std::int64_t half = edge / 2;
        const std::int64_t childLow[3] = {low[0] + ((k & 1) ? half : 0), low[1] + ((k & 2) ? half : 0),
                                          low[2] + ((k & 4) ? half : 0)};
        CollectOctPlaces(cell->children[k], childLow, half, out);
    }
}

std::vector<OctLeafPlace> OctLeafPlaces(AdvOctTree& tree)
{
    std::vector<OctLeafPlace> places;
    const std::int64_t low[3] = {0, 0, 0};
    CollectOctPlaces(tree.root, low, std::int64_t{1} << AdvOctTree::MaxLevel, places);
    return places;
}

Trivex OctGridPoint(const AdvOctTree& tree, const std::int64_t grid[3])
{
    const double unit = std::ldexp(tree.size, -AdvOctTree::MaxLevel);
    const Trivex low = tree.center - Trivex(0.5 * tree.size, 0.5 * tree.size, 0.5 * tree.size);
    return low + Trivex(grid[0] * unit, grid[1] * unit, grid[2] * unit);
}

// Random refinement that stays reproducible from run to run.
void RefineAtRandom(AdvOctTree& tree, int count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> coordinate(-0.99, 0.99);
    std::uniform_real_distribution<double> exponent(-6.0, 0.0);
    for (int i = 0; i < count; ++i) {
        const Trivex p(coordinate(generator), coordinate(generator), coordinate(generator));
        tree.InsertSize(p, 2.0 * std::pow(2.0, exponent(generator)));
    }
}

double LinearField(const Trivex& p)
{
    return 0.5 + 0.25 * p.x - 0.125 * p.y + 0.0625 * p.z;
}

TEST(AdvOctTree, LinearSizeFieldIsReproducedInsideAndOutside)
{
    for (bool refined : {false, true}) {
        SCOPED_TRACE(refined ? "refined tree" : "single cell");
        AdvOctTree tree(Trivex(0.0, 0.0, 0.0), 2.0);
        if (refined)
            RefineAtRandom(tree, 30, 7);
        for (const OctLeafPlace& place : OctLeafPlaces(tree))
            for (int c = 0; c < 8; ++c) {
                const std::int64_t grid[3] = {place.low[0] + ((c & 1) ? place.edge : 0),
                                              place.low[1] + ((c & 2) ? place.edge : 0),
                                              place.low[2] + ((c & 4) ? place.edge : 0)};
                place.cell->corners[c]->size = LinearField(OctGridPoint(tree, grid));
            }
        tree.StoreCornerSizes();
        const Trivex points[] = {{0, 0, 0}, {0.3, -0.7, 0.11}, {-0.99, 0.99, -0.5}, {1, 1, 1},
                                 {2.5, -3.0, 0.4}, {-1.5, 0.2, 7.0}};
        for (const Trivex& p : points) {
            SCOPED_TRACE(::testing::Message() << p.x << ' ' << p.y << ' ' << p.z);
            EXPECT_NEAR(tree.SizeAt(p), LinearField(p), 1e-12);
        }
    }
}

// The size field feeds the ideal points of the volume mesher, whose meshes are
// compared bit for bit: the interpolation must keep its rounding, a corner's
// weight being the product of its x, y and z factors in that order and the
// corners summed in index order.
TEST(AdvOctTree, SizeAtKeepsTheRoundingOfTheTrilinearSum)
{
    AdvOctTree tree(Trivex(0.0, 0.0, 0.0), 2.0);
    const double sizes[8] = {0.1, 0.7, 0.3, 1.9, 0.45, 1.1, 2.3, 0.05};
    for (int c = 0; c < 8; ++c)
        tree.root->corners[c]->size = sizes[c];
    tree.StoreCornerSizes();
    struct SizeCase {
        Trivex point;
        double exact; // a known value, or -1 where only the rounding is pinned
    };
    const SizeCase cases[] = {
        {{-1.0, -1.0, -1.0}, 0.1},  {{1.0, -1.0, -1.0}, 0.7},  {{-1.0, 1.0, 1.0}, 2.3},
        {{1.0, 1.0, 1.0}, 0.05},    {{0.0, 0.0, 0.0}, 0.8625},  {{0.3, -0.7, 0.11}, -1.0},
        {{-0.123, 0.456, -0.789}, -1.0}, {{2.5, -3.0, 0.4}, -1.0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << ' ' << c.point.y << ' ' << c.point.z);
        double t[3];
        for (int axis = 0; axis < 3; ++axis)
            t[axis] = (c.point[axis] - 0.0 + 1.0) / 2.0;
        double expected = 0.0;
        for (int i = 0; i < 8; ++i) {
            const double fx = (i & 1) ? t[0] : 1.0 - t[0];
            const double fy = (i & 2) ? t[1] : 1.0 - t[1];
            const double fz = (i & 4) ? t[2] : 1.0 - t[2];
            expected += sizes[i] * ((fx * fy) * fz);
        }
        EXPECT_EQ(tree.SizeAt(c.point), expected);
        if (c.exact >= 0.0) {
            EXPECT_NEAR(tree.SizeAt(c.point), c.exact, 1e-15);
        }
    }
}

TEST(AdvOctTree, RefinementKeepsBalanceSharedNodesAndLinks)
{
    AdvOctTree tree(Trivex(0.0, 0.0, 0.0), 2.0);
    RefineAtRandom(tree, 200, 11);
    const std::vector<OctLeafPlace> places = OctLeafPlaces(tree);
    ASSERT_GT(places.size(), 64u);

    // One node per grid point, one grid point per node.
    std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, const AdvOctTree::Node*> nodeAt;
    std::map<const AdvOctTree::Node*, std::tuple<std::int64_t, std::int64_t, std::int64_t>> pointOf;
    for (const OctLeafPlace& place : places) {
        for (int c = 0; c < 8; ++c) {
            const auto point = std::make_tuple(place.low[0] + ((c & 1) ? place.edge : 0),
                                               place.low[1] + ((c & 2) ? place.edge : 0),
                                               place.low[2] + ((c & 4) ? place.edge : 0));
            const AdvOctTree::Node* node = place.cell->corners[c];
            const auto known = nodeAt.emplace(point, node);
            ASSERT_EQ(known.first->second, node) << "two nodes at one grid point";
            const auto back = pointOf.emplace(node, point);
            ASSERT_EQ(back.first->second, point) << "one node at two grid points";
        }
    }

    for (const OctLeafPlace& place : places) {
        AdvOctTree::Cell* cell = place.cell;
        for (int d = 0; d < 6; ++d) {
            const AdvOctTree::Cell* neighbour = tree.FaceNeighbour(cell, 1 << d);
            if (!neighbour)
                continue;
            if (neighbour->isLeaf) {
                EXPECT_GE(neighbour->level + 1, cell->level) << "coarser neighbour more than one level up";
                continue;
            }
            // A finer neighbour: its children along the shared face must be leaves.
            for (int k = 0; k < 8; ++k) {
                const int axis = d / 2;
                const bool touches = ((k >> axis) & 1) == ((d & 1) ? 0 : 1);
                if (touches) {
                    EXPECT_TRUE(neighbour->children[k]->isLeaf) << "neighbour two levels finer";
                }
            }
        }
        // Every cell edge is a chain of links from its upper to its lower corner,
        // each link mirrored with the same level.
        static constexpr int kEdges[12][3] = {{1, 0, 0}, {3, 2, 0}, {5, 4, 0}, {7, 6, 0}, {2, 0, 2}, {3, 1, 2},
                                              {6, 4, 2}, {7, 5, 2}, {4, 0, 4}, {5, 1, 4}, {6, 2, 4}, {7, 3, 4}};
        for (const auto& edge : kEdges) {
            const AdvOctTree::Node* node = cell->corners[edge[0]];
            double walked = 0.0;
            while (walked < 0.999 && node) {
                const int level = node->linkLevels[edge[2]];
                const AdvOctTree::Node* next = node->neighbours[edge[2]];
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(next->neighbours[edge[2] ^ 1], node);
                EXPECT_EQ(next->linkLevels[edge[2] ^ 1], level);
                walked += std::ldexp(1.0, cell->level - level);
                node = next;
            }
            EXPECT_EQ(node, cell->corners[edge[1]]);
            EXPECT_NEAR(walked, 1.0, 1e-12);
        }
    }
}

TEST(AdvOctTree, GradingBoundsEveryLinkAndNeverRaisesASize)
{
    AdvOctTree tree(Trivex(1.0, 2.0, 3.0), 4.0);
    RefineAtRandom(tree, 100, 5);
    tree.SetFinestSize();
    std::mt19937 generator(3);
    std::uniform_real_distribution<double> size(0.001, 0.5);
    ZTools::List<int> seeds;
    for (auto entry : tree.nodes)
        if (entry.key % 17 == 0) {
            entry.value.size = size(generator);
            seeds.Append(entry.key);
        }
    tree.FillUnsetSizes(0.5);
    ZTools::Dict<int, double> before;
    for (const auto entry : tree.nodes)
        before.Set(entry.key, entry.value.size);
    tree.GradeSizes(seeds, 3.0);

    int links = 0;
    for (const auto entry : tree.nodes) {
        const AdvOctTree::Node& node = entry.value;
        EXPECT_LE(node.size, before.Get(entry.key));
        for (int d = 0; d < 6; ++d) {
            const AdvOctTree::Node* other = node.neighbours[d];
            if (!other)
                continue;
            ++links;
            const double length = std::ldexp(tree.size, -node.linkLevels[d]);
            EXPECT_LE(other->size, std::max(node.size, AdvOctTree::GrowthLimit(node.size, 3.0, length)))
                << "link " << node.id << " -> " << other->id;
        }
    }
    EXPECT_GT(links, 0);
}

// The sizes a grading must reach, by sweeps over all nodes that lower every
// link's far end until none changes: slow, but plainly right where the nodes
// without a size of their own start at least as large as every seed.
std::map<int, double> SizesBySweeps(const AdvOctTree& tree, double ratio)
{
    std::map<int, double> sizes;
    for (const auto entry : tree.nodes)
        sizes[entry.key] = entry.value.size;
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto entry : tree.nodes) {
            const AdvOctTree::Node& node = entry.value;
            const double from = sizes[node.id];
            for (int d = 0; d < 6; ++d) {
                if (!node.neighbours[d])
                    continue;
                const double length = std::ldexp(tree.size, -node.linkLevels[d]);
                const double allowed = std::max(from, AdvOctTree::GrowthLimit(from, ratio, length));
                double& to = sizes[node.neighbours[d]->id];
                if (to > allowed) {
                    to = allowed;
                    changed = true;
                }
            }
        }
    }
    return sizes;
}

// A face of no extent next to the root's mid-planes refines cells on both
// sides down to the deepest level: few nodes, but chains of links whose lengths
// differ by up to 2^MaxLevel, where walking again from every node whose size
// dropped took minutes. Grading from there, over nodes filled with the size of
// a face too large for any number, reaches the sizes the links allow.
TEST(AdvOctTree, GradingFromTheDeepestLevelReachesTheSizesTheLinksAllow)
{
    AdvOctTree tree(Trivex(0.0, 0.0, 0.0), 1.0);
    const AdvOctTree::Cell* deepest = tree.InsertSize(Trivex(0.0, 0.0, -0.495), 0.0);
    ASSERT_NE(deepest, nullptr);
    ASSERT_EQ(deepest->level, AdvOctTree::MaxLevel);
    tree.SetFinestSize();
    ZTools::List<int> seeds;
    for (const AdvOctTree::Node* node : deepest->corners)
        seeds.Append(node->id);

    // Nodes without a size pass nothing on.
    tree.GradeSizes(seeds, 3.0);
    for (const auto entry : tree.nodes)
        EXPECT_LT(entry.value.size, 0.0) << "node " << entry.key;

    for (AdvOctTree::Node* node : deepest->corners)
        node->size = 1e-9;
    tree.FillUnsetSizes(HUGE_VAL);
    const std::map<int, double> expected = SizesBySweeps(tree, 3.0);
    tree.GradeSizes(seeds, 3.0);
    int wrong = 0;
    for (const auto entry : tree.nodes)
        if (entry.value.size != expected.at(entry.key) && wrong++ == 0)
            ADD_FAILURE() << "node " << entry.key << ": " << entry.value.size << ", not " << expected.at(entry.key);
    EXPECT_EQ(wrong, 0);
}

TEST(AdvOctTree, InsertSizeStopsAtTheDeepestLevelAndTreatsMidPlanes)
{
    AdvOctTree tree(Trivex(0.0, 0.0, 0.0), 2.0);
    // A face without extent asks for size 0: refinement stops at the last level the key can hold.
    const AdvOctTree::Cell* deepest = tree.InsertSize(Trivex(0.3, 0.3, 0.3), 0.0);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->level, AdvOctTree::MaxLevel);
    EXPECT_EQ(tree.deepestLevel, AdvOctTree::MaxLevel);
    EXPECT_EQ(tree.FindCell(deepest->level, deepest->code), deepest);

    // Within 5 % of a half edge from the mid-plane x = 0 the cells on both
    // sides refine; the cell reached lies on the side of the point.
    AdvOctTree planes(Trivex(0.0, 0.0, 0.0), 2.0);
    const AdvOctTree::Cell* reached = planes.InsertSize(Trivex(0.01, 0.5, 0.5), 0.5);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(reached->level, 2);
    EXPECT_EQ(reached->parent, planes.root->children[7]);
    EXPECT_FALSE(planes.root->children[6]->isLeaf);
    EXPECT_FALSE(planes.root->children[7]->isLeaf);
    EXPECT_EQ(planes.InsertSize(Trivex(1.2, 0.0, 0.0), 1.0), nullptr);

    // A point on a mid-plane belongs to the upper child.
    AdvOctTree once(Trivex(0.0, 0.0, 0.0), 2.0);
    once.Subdivide(once.root);
    const AdvOctTree::LeafHit hit = once.FindLeaf(Trivex(0.0, 0.0, 0.0));
    EXPECT_EQ(hit.leaf, once.root->children[7]);
    EXPECT_DOUBLE_EQ(hit.halfEdge, 0.5);
}

} // namespace
