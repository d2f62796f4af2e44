/*
 * Checks QuadTree refinement, point lookup, neighbour search, balancing and traversal. Trees are
 * built by splitting the root, then inspected through their leaves. Cells do not supply their
 * level here, so the helpers carry it along, counting the root as 1, and pass it to Neighbour,
 * which reports the level of the cell it finds. Balance is compared with a slow recursive version
 * and also tested directly for its rule. Root sizes and centres are chosen so that halving stays
 * exact in binary, which lets most comparisons use plain equality.
 */
#include "base/ExceptBase.h"
#include "base/QuadTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace ZTools;

namespace {

struct LeafAtLevel {
    QuadTree::Cell* cell;
    int level;
};

std::vector<LeafAtLevel> Leaves(const QuadTree& tree) {
    std::vector<LeafAtLevel> leaves;
    // An explicit stack replaces recursion. Children are pushed from position 8 down to 1, so
    // position 1 is popped first and the leaves come out depth first in the order 1, 2, 4, 8.
    std::vector<LeafAtLevel> stack {{tree.Root(), 1}};
    while (!stack.empty()) {
        const LeafAtLevel entry = stack.back();
        stack.pop_back();
        if (entry.cell->IsLeaf()) {
            leaves.push_back(entry);
            continue;
        }
        for (int position : {8, 4, 2, 1}) stack.push_back({entry.cell->Child(position), entry.level + 1});
    }
    return leaves;
}

// Balancing by whole passes from the root, restarting after every split: the
// slow reference the work-list balance must agree with.
bool BalancePass(QuadTree& tree, QuadTree::Cell* cell, int level) {
    if (cell->IsLeaf()) {
        bool changed = false;
        for (auto direction : {QuadTree::PlusY, QuadTree::MinusY, QuadTree::MinusX, QuadTree::PlusX}) {
            int neighbourLevel = 0;
            QuadTree::Cell* neighbour = tree.Neighbour(cell, level, direction, neighbourLevel);
            // Neighbour can return a cell that is already split, so the leaf test has to come
            // before the level difference counts. A leaf at level 5 beside a leaf at level 3
            // splits the latter into cells of level 4, which leaves a difference of 1.
            if (neighbour != nullptr && neighbour->IsLeaf() && level - neighbourLevel >= 2) {
                QuadTree::Subdivide(neighbour);
                BalancePass(tree, neighbour, neighbourLevel + 1);
                changed = true;
            }
        }
        return changed;
    }
    for (int position : {1, 2, 4, 8})
        if (BalancePass(tree, cell->Child(position), level + 1)) return true;
    return false;
}

void ExpectSameLeaves(const QuadTree& a, const QuadTree& b) {
    // Comparing centres is enough to compare cells, sizes included: with a root of size 8 at the
    // origin, cells of size 4 have centres at ±2 and cells of size 2 at ±1 and ±3, so no two
    // levels share a centre.
    const List<Vec2D> first = a.LeafCentres();
    const List<Vec2D> second = b.LeafCentres();
    ASSERT_EQ(first.Count(), second.Count());
    for (int i = 0; i < first.Count(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
    }
}

} // namespace

TEST(QuadTree, RefineAllGivesLeavesWithinTheTargetSize) {
    for (double s : {8.0, 3.0, 1.0, 0.7}) {
        SCOPED_TRACE(s);
        QuadTree tree(Vec2D(1, 2), 8.0);
        tree.RefineAll(s, tree.Root());
        for (const auto& leaf : Leaves(tree)) {
            // Halving stops at the first size not above s, so a leaf lies above s / 2 and at most
            // at s. From 8, a target of 3 gives 2 and a target of 0.7 gives 0.5.
            EXPECT_LE(leaf.cell->size, s);
            EXPECT_GT(leaf.cell->size, s / 2);
        }
    }
    QuadTree coarse(Vec2D(0, 0), 2.0);
    coarse.RefineAll(2.0, coarse.Root());
    const List<Vec2D> centres = coarse.LeafCentres();
    ASSERT_EQ(centres.Count(), 1);
    EXPECT_EQ(centres[0].x, 0.0);
    // No number of halvings reaches a size of zero or less, so such targets have to be refused by
    // an exception.
    EXPECT_THROW(coarse.RefineAll(0.0, coarse.Root()), ExceptBase);
    EXPECT_THROW(coarse.RefineAround(Vec2D(), -1.0, coarse.Root()), ExceptBase);
}

TEST(QuadTree, RefineAroundCentreRefinesAllQuadrants) {
    QuadTree tree(Vec2D(0, 0), 4.0);
    tree.RefineAround(Vec2D(0, 0), 1.0, tree.Root());
    for (const Vec2D p : {Vec2D(-0.1, 0.1), Vec2D(0.1, 0.1), Vec2D(-0.1, -0.1), Vec2D(0.1, -0.1)}) EXPECT_EQ(tree.SizeAt(p), 1.0);
    // The root's centre is a corner of all four quadrants, so each of them is split and even the
    // far corner ends at 1.
    EXPECT_EQ(tree.SizeAt(Vec2D(1.9, 1.9)), 1.0);
    // Far from the point the cells stay coarse.
    QuadTree corner(Vec2D(0, 0), 4.0);
    // Only the quadrant holding the point is split further, 4 to 2 to 1 to 0.5, while the opposite
    // one stays at 2.
    corner.RefineAround(Vec2D(-1.9, -1.9), 0.5, corner.Root());
    EXPECT_EQ(corner.SizeAt(Vec2D(-1.9, -1.9)), 0.5);
    EXPECT_EQ(corner.SizeAt(Vec2D(1.9, 1.9)), 2.0);
    // Points outside the root go to the nearest border cell; a dividing line goes right and up.
    EXPECT_EQ(corner.LeafAt(Vec2D(-50, -50))->size, 0.5);
    EXPECT_EQ(corner.LeafAt(Vec2D(0, 0)), corner.Root()->upperRight.get());
}

TEST(QuadTree, NeighboursInsideAndAtTheBorder) {
    QuadTree tree(Vec2D(0, 0), 4.0);
    QuadTree::Subdivide(tree.Root());
    QuadTree::Cell* upperLeft = tree.Root()->upperLeft.get();
    QuadTree::Subdivide(upperLeft);
    int level = 0;
    EXPECT_EQ(tree.Neighbour(tree.Root(), 1, QuadTree::PlusX, level), nullptr);
    EXPECT_EQ(tree.Neighbour(upperLeft, 2, QuadTree::PlusX, level), tree.Root()->upperRight.get());
    EXPECT_EQ(level, 2);
    EXPECT_EQ(tree.Neighbour(upperLeft, 2, QuadTree::MinusX, level), nullptr);
    EXPECT_EQ(tree.Neighbour(upperLeft, 2, QuadTree::PlusY, level), nullptr);
    // From a grandchild across its parent's border: the larger leaf, one level up.
    EXPECT_EQ(tree.Neighbour(upperLeft->upperRight.get(), 3, QuadTree::PlusX, level), tree.Root()->upperRight.get());
    EXPECT_EQ(level, 2);
    EXPECT_EQ(tree.Neighbour(upperLeft->lowerLeft.get(), 3, QuadTree::MinusY, level), tree.Root()->lowerLeft.get());
    EXPECT_EQ(level, 2);
    // From a coarse leaf towards finer cells: the cell of the same size.
    EXPECT_EQ(tree.Neighbour(tree.Root()->upperRight.get(), 2, QuadTree::MinusX, level), upperLeft);
    EXPECT_EQ(level, 2);
}

TEST(QuadTree, BalanceLeavesNoEdgeNeighbourTwoLevelsLarger) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QuadTree fast(Vec2D(0, 0), 8.0);
        QuadTree reference(Vec2D(0, 0), 8.0);
        for (int k = 0; k < 4; ++k) {
            const Vec2D p(coordinate(random), coordinate(random));
            // The shift runs from 2 to 7, so targets go from 8 / 4 = 2 down to 8 / 128 = 0.0625,
            // sizes that halving the root reaches exactly.
            const double s = 8.0 / (1 << (2 + random() % 6));
            fast.RefineAround(p, s, fast.Root());
            reference.RefineAround(p, s, reference.Root());
        }
        fast.Balance();
        while (BalancePass(reference, reference.Root(), 1)) {
        }
        ExpectSameLeaves(fast, reference);
        for (const auto& leaf : Leaves(fast)) {
            for (auto direction : {QuadTree::PlusY, QuadTree::MinusY, QuadTree::MinusX, QuadTree::PlusX}) {
                int neighbourLevel = 0;
                const QuadTree::Cell* neighbour = fast.Neighbour(leaf.cell, leaf.level, direction, neighbourLevel);
                // A split neighbour is skipped because its finer leaves meet this one when their
                // own turn comes, and the difference is measured from their side.
                if (neighbour != nullptr && neighbour->IsLeaf()) {
                    EXPECT_LE(leaf.level - neighbourLevel, 1);
                }
            }
        }
    }
}

TEST(QuadTree, LeafCentresAndVisitOrder) {
    QuadTree tree(Vec2D(0, 0), 2.0);
    QuadTree::Subdivide(tree.Root());
    const List<Vec2D> centres = tree.LeafCentres();
    ASSERT_EQ(centres.Count(), 4);
    const double expected[4][2] = {{-0.5, 0.5}, {0.5, 0.5}, {-0.5, -0.5}, {0.5, -0.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(centres[i].x, expected[i][0]);
        EXPECT_EQ(centres[i].y, expected[i][1]);
    }
    struct Call {
        double size;
        bool first;
        bool leaf;
    };
    std::vector<Call> calls;
    // The lambda captures nothing; its results travel through the context pointer, which has to be
    // cast back to the type passed in.
    tree.Visit(&calls, [](void* context, const Vec2D&, double size, bool first, bool leaf) {
        static_cast<std::vector<Call>*>(context)->push_back({size, first, leaf});
    });
    // Six calls are one opening call with first set, one for the root of size 2, and one for each
    // of the four leaves.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_TRUE(calls[0].first);
    EXPECT_FALSE(calls[1].first);
    EXPECT_EQ(calls[1].size, 2.0);
    EXPECT_TRUE(calls[5].leaf);
}

TEST(QuadTree, NeighbourAcrossLongPaths) {
    // Refined around the root's centre down to 2^-80 of its size: a leaf beside one of the
    // root's dividing lines finds its neighbour across it by climbing some eighty levels.
    // The centres are sums of few powers of two, so the geometry below is exact.
    QuadTree tree(Vec2D(0, 0), 1.0);
    tree.RefineAround(Vec2D(0, 0), std::ldexp(1.0, -80), tree.Root());
    int deepest = 0;
    for (const auto& leaf : Leaves(tree)) {
        deepest = std::max(deepest, leaf.level);
        const QuadTree::Cell& cell = *leaf.cell;
        for (auto direction : {QuadTree::PlusY, QuadTree::MinusY, QuadTree::MinusX, QuadTree::PlusX}) {
            SCOPED_TRACE(testing::Message() << "leaf at " << cell.centre.x << ", " << cell.centre.y << " size "
                                            << cell.size << ", direction " << direction);
            const bool alongX = direction == QuadTree::MinusX || direction == QuadTree::PlusX;
            const double sign = direction == QuadTree::MinusX || direction == QuadTree::MinusY ? -1.0 : 1.0;
            const double along = alongX ? cell.centre.x : cell.centre.y;
            const double across = alongX ? cell.centre.y : cell.centre.x;
            int neighbourLevel = 0;
            const QuadTree::Cell* neighbour = tree.Neighbour(leaf.cell, leaf.level, direction, neighbourLevel);
            // A cell whose edge lies on the root's border at ±0.5 has nothing beyond it. For
            // example, centre 0.25 with size 0.5 gives 0.25 + 0.25 = 0.5.
            if (along + sign * cell.size / 2 == sign * 0.5) {
                EXPECT_EQ(neighbour, nullptr);
                continue;
            }
            ASSERT_NE(neighbour, nullptr);
            // The root has level 1 and size 1, so level 3 means 2^-2 = 0.25.
            EXPECT_EQ(neighbour->size, std::ldexp(1.0, 1 - neighbourLevel));
            EXPECT_GE(neighbour->size, cell.size);
            EXPECT_TRUE(neighbour->IsLeaf() || neighbour->size == cell.size);
            const double neighbourAlong = alongX ? neighbour->centre.x : neighbour->centre.y;
            const double neighbourAcross = alongX ? neighbour->centre.y : neighbour->centre.x;
            // Touching cells have centres half of both sizes apart: 0.25 beside 0.5 gives 0.375.
            // The next check keeps the smaller side within the larger one, allowing an offset of
            // 0.125 here and none for equal sizes.
            EXPECT_EQ(neighbourAlong - along, sign * (cell.size + neighbour->size) / 2);
            EXPECT_LE(std::fabs(neighbourAcross - across), (neighbour->size - cell.size) / 2);
        }
    }
    // Eighty halvings put the smallest cells at level 81, which proves that the long climbs really
    // took place.
    EXPECT_GE(deepest, 80);
}
