/*
 * Holds the box grid to the search tree it is filled from: random lattice boxes go into a tree,
 * and both then answer the same point and box queries. The ids are compared as sequences, so the
 * order of the answers must agree as well. A second test feeds in NaN and infinite values, where
 * the grid must return false and leave the answer to the tree.
 */
#include "mesher/generate/SurfaceMesherPatchGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using Msh3D::PatchBoxGrid;
using ZTools::List;
using ZTools::RangeSearchTree;
using ZTools::Trivex;
using AABB = RangeSearchTree::AABB;

// Boxes on a coarse lattice, so that many corners, sides and query points coincide
// exactly (the closed tests decide there), some flat, some repeated, ids not in order.
List<AABB> LatticeBoxes(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> corner(0, 12);
    std::uniform_int_distribution<int> extent(0, 4);
    List<AABB> boxes;
    for (int i = 0; i < count; ++i) {
        AABB box {};
        for (int a = 0; a < 3; ++a) {
            // Halves and quarters are exact in binary, so equal lattice values compare equal with
            // no rounding. The largest corner 12 with extent 4 gives a side from 6.0 to 8.0.
            box.min[a] = 0.5 * corner(random);
            box.max[a] = box.min[a] + 0.5 * extent(random);
        }
        // 37 shares no factor with the counts used here (9, 30, 40, 300), so the remainders do not
        // repeat and the ids stay distinct: with count 40, i = 0, 1, 2 give 100, 137, 134.
        box.id = (i * 37) % count + 100;
        boxes.Append(box);
        if (i % 11 == 0) {
            AABB again = box;
            // The ids above end at count + 99, so a repeated box cannot take one of them.
            again.id = count + 200 + i;
            boxes.Append(again);
        }
    }
    return boxes;
}

// Turns places, which index grid.Boxes(), into box ids, the form in which the tree answers. The
// order is kept, so a wrong order shows in the comparison.
List<int> IdsOf(const PatchBoxGrid& grid, const std::vector<int>& places)
{
    List<int> ids;
    for (int place : places)
        ids.Append(grid.Boxes()[std::size_t(place)].id);
    return ids;
}

std::vector<int> AsVector(const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }

TEST(SurfaceMesherPatchGrid, GivesTheTreesBoxesInTheTreesOrder)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        for (int count : {9, 40, 300}) {
            const List<AABB> boxes = LatticeBoxes(count, seed);
            const auto tree = RangeSearchTree::Create(boxes);
            const PatchBoxGrid grid(*tree);
            ASSERT_TRUE(grid.Filled());
            ASSERT_EQ(int(grid.Boxes().size()), boxes.Count());
            std::mt19937 random(seed + 17);
            std::uniform_int_distribution<int> lattice(-2, 34);
            std::uniform_int_distribution<int> radius(0, 6);
            // One vector serves all queries, so a place left over from the query before would show
            // up as an extra id.
            std::vector<int> places;
            for (int q = 0; q < 400; ++q) {
                // Points on the lattice of the corners and a quarter step off it, some
                // outside every box.
                const Trivex point(0.25 * lattice(random), 0.25 * lattice(random), 0.25 * lattice(random));
                ASSERT_TRUE(grid.Holding(point, places));
                EXPECT_EQ(AsVector(IdsOf(grid, places)), AsVector(tree->Query(point)))
                    << "point " << point.x << " " << point.y << " " << point.z;
                // A radius of 0 shrinks the query box to the point itself.
                const double r = 0.25 * radius(random);
                const AABB query {{point.x - r, point.y - r, point.z - r}, {point.x + r, point.y + r, point.z + r}, -1};
                ASSERT_TRUE(grid.Meeting(query, places));
                EXPECT_EQ(AsVector(IdsOf(grid, places)), AsVector(tree->QueryBox(query)))
                    << "box around " << point.x << " " << point.y << " " << point.z << " of " << r;
            }
        }
    }
}

TEST(SurfaceMesherPatchGrid, LeavesWhatIsNotFiniteToTheTree)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const auto tree = RangeSearchTree::Create(LatticeBoxes(30, 5));
    const PatchBoxGrid grid(*tree);
    ASSERT_TRUE(grid.Filled());
    // Starts with entries in it, to show that a refused query still empties the list.
    std::vector<int> places {1, 2};
    EXPECT_FALSE(grid.Holding(Trivex(nan, 1.0, 1.0), places));
    EXPECT_TRUE(places.empty());
    EXPECT_FALSE(grid.Holding(Trivex(1.0, infinity, 1.0), places));
    const AABB unbounded {{0.0, 0.0, -infinity}, {1.0, 1.0, 1.0}, -1};
    EXPECT_FALSE(grid.Meeting(unbounded, places));
    const AABB notANumber {{0.0, 0.0, 0.0}, {1.0, nan, 1.0}, -1};
    EXPECT_FALSE(grid.Meeting(notANumber, places));

    // A box that is not finite leaves the whole grid empty: the tree answers every query.
    List<AABB> boxes = LatticeBoxes(30, 6);
    boxes[4].max[1] = infinity;
    const PatchBoxGrid open(*RangeSearchTree::Create(boxes));
    EXPECT_FALSE(open.Filled());
    EXPECT_FALSE(open.Holding(Trivex(1.0, 1.0, 1.0), places));
    const PatchBoxGrid empty(*RangeSearchTree::Create(List<AABB>()));
    EXPECT_FALSE(empty.Filled());
}

} // namespace
