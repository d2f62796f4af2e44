#include "base/PackedBoxTree.h"
#include "base/RangeSearchTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace ZTools;

namespace {

RangeSearchTree::AABB CornerBox(int id, const Trivex& low, const Trivex& high)
{
    RangeSearchTree::AABB box{};
    for (int a = 0; a < 3; ++a) {
        box.min[a] = low[a];
        box.max[a] = high[a];
    }
    box.id = id;
    return box;
}

std::vector<int> TreeIds(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

std::vector<int> PackedIds(const PackedBoxTree& packed, const Trivex& p)
{
    List<int> slots;
    packed.SlotsHolding(p, slots);
    std::vector<int> ids;
    for (int slot : slots)
        ids.push_back(packed.IdAt(slot));
    return ids;
}

// Grown cubes of a grid, as a mesh's element boxes are: a grid point lies in
// up to eight of them, so the order of the answer decides which one a
// caller takes.
List<RangeSearchTree::AABB> GrownGridBoxes(int n, double grow)
{
    List<RangeSearchTree::AABB> boxes;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                boxes.Append(CornerBox(boxes.Count() + 1, Trivex(i - grow, j - grow, k - grow),
                                 Trivex(i + 1 + grow, j + 1 + grow, k + 1 + grow)));
    return boxes;
}

} // namespace

TEST(PackedBoxTree, FindsTheTreesBoxesInTheTreesOrder)
{
    // Built trees of a few sizes (one leaf, one node level, several), a tree
    // changed by insertions and removals after its build, and touching boxes
    // met at their shared corners, faces and edges.
    const struct {
        const char* name;
        int n;
        double grow;
        bool change;
    } cases[] = {
        {"single box", 1, 0.0, false},
        {"touching cubes", 3, 0.0, false},
        {"grown cubes", 9, 0.17, false},
        {"grown cubes after changes", 9, 0.17, true},
        {"many grown cubes", 17, 0.3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = RangeSearchTree::Create(GrownGridBoxes(c.n, c.grow));
        if (c.change) {
            for (int id = 1; id <= c.n * c.n * c.n; id += 7)
                tree->Remove(id);
            for (int id = 0; id < 40; ++id)
                tree->Insert(CornerBox(10000 + id, Trivex(0.1 * id, 0.5, 0.5), Trivex(0.1 * id + 2, 2.5, 1.5)));
        }
        const auto packed = PackedBoxTree::Create(*tree);
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->Count(), tree->ActiveCount());
        std::mt19937 random(c.n);
        std::uniform_real_distribution<double> coord(-1.0, c.n + 1.0);
        std::vector<Trivex> points;
        for (int i = 0; i <= c.n; ++i)
            for (int j = 0; j <= c.n; j += 2)
                points.push_back(Trivex(i, j, 0.5 * i));
        for (int sample = 0; sample < 300; ++sample)
            points.push_back(Trivex(coord(random), coord(random), coord(random)));
        for (const Trivex& p : points) {
            SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
            ASSERT_EQ(PackedIds(*packed, p), TreeIds(tree->Query(p)));
        }
    }
}

TEST(PackedBoxTree, NestedBoxesAllFoundInOrder)
{
    // More boxes hold the point than a leaf or a few hits can take.
    List<RangeSearchTree::AABB> boxes;
    for (int id = 0; id < 100; ++id)
        boxes.Append(CornerBox(id, Trivex(-id, -id, -id), Trivex(id, id, id)));
    auto tree = RangeSearchTree::Create(boxes);
    const auto packed = PackedBoxTree::Create(*tree);
    ASSERT_TRUE(packed);
    const Trivex p(0.5, -0.5, 0.25);
    EXPECT_EQ(PackedIds(*packed, p).size(), 99u);
    EXPECT_EQ(PackedIds(*packed, p), TreeIds(tree->Query(p)));
}

TEST(PackedBoxTree, NonFinitePointsAndBoxes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto tree = RangeSearchTree::Create(GrownGridBoxes(3, 0.1));
    const auto packed = PackedBoxTree::Create(*tree);
    ASSERT_TRUE(packed);
    // A NaN coordinate lies on neither side of a box: it is in none, where
    // the walk's outside tests took it for inside every box.
    for (const Trivex& p : {Trivex(nan, 1, 1), Trivex(1, nan, 1), Trivex(1, 1, nan), Trivex(inf, 1, 1),
                            Trivex(1, -inf, 1)}) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        EXPECT_TRUE(tree->Query(p).Count() == 0);
        EXPECT_TRUE(PackedIds(*packed, p).empty());
    }
    // Boxes reaching to infinity are found like any other.
    auto wide = RangeSearchTree::Create({CornerBox(1, Trivex(-inf, 0, 0), Trivex(0, 1, 1)), CornerBox(2, Trivex(0, 0, 0), Trivex(inf, 1, 1))});
    const auto widePacked = PackedBoxTree::Create(*wide);
    ASSERT_TRUE(widePacked);
    EXPECT_EQ(PackedIds(*widePacked, Trivex(-1e300, 0.5, 0.5)), std::vector<int>{1});
    EXPECT_EQ(PackedIds(*widePacked, Trivex(0, 0.5, 0.5)), TreeIds(wide->Query(Trivex(0, 0.5, 0.5))));
    // A box with a NaN corner is not packed: the tree decides it by its walk.
    auto broken = RangeSearchTree::Create({CornerBox(1, Trivex(0, 0, 0), Trivex(1, 1, 1)), CornerBox(2, Trivex(nan, 0, 0), Trivex(1, 1, 1))});
    EXPECT_FALSE(PackedBoxTree::Create(*broken));
    // An empty tree packs to nothing found.
    const auto empty = PackedBoxTree::Create(RangeSearchTree());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_TRUE(PackedIds(*empty, Trivex()).empty());
}

TEST(PackedBoxTree, PointsNextToAFloatBoundStillFound)
{
    // Box corners between two floats: the node boxes in floats are widened
    // outward, so points on the exact corners are still met.
    const double low = 0.1;
    const double high = 0.1 + 1e-12;
    List<RangeSearchTree::AABB> boxes;
    for (int id = 0; id < 200; ++id)
        boxes.Append(CornerBox(id, Trivex(low + id, low, low), Trivex(high + id, high, high)));
    auto tree = RangeSearchTree::Create(boxes);
    const auto packed = PackedBoxTree::Create(*tree);
    ASSERT_TRUE(packed);
    for (int id : {0, 57, 199}) {
        EXPECT_EQ(PackedIds(*packed, Trivex(low + id, low, low)), std::vector<int>{id});
        EXPECT_EQ(PackedIds(*packed, Trivex(high + id, high, high)), std::vector<int>{id});
        EXPECT_TRUE(PackedIds(*packed, Trivex(std::nextafter(low + id, 0.0), low, low)).empty());
    }
}

TEST(PackedBoxTree, ReshapedBoxesFoundInTheTreesOrder)
{
    // Each box cut to its middle part, some emptied and some left whole: a
    // query finds the slots whose new box holds the point, in the order the
    // tree finds the boxes, and an emptied box nowhere.
    const List<RangeSearchTree::AABB> boxes = GrownGridBoxes(9, 0.3);
    auto tree = RangeSearchTree::Create(boxes);
    const auto packed = PackedBoxTree::Create(*tree);
    ASSERT_TRUE(packed);
    const auto cut = [](int id, double& low, double& high) {
        if (id % 3 == 0)
            return;
        const double middle = 0.5 * (low + high);
        low = id % 5 == 0 ? middle + 1.0 : middle - 0.4;
        high = middle + 0.4;
    };
    packed->ReshapeBoxes([&packed, &cut](int slot, double* low, double* high) {
        for (int a = 0; a < 3; ++a)
            cut(packed->IdAt(slot), low[a], high[a]);
    });
    std::mt19937 random(9);
    std::uniform_real_distribution<double> coord(-1.0, 10.0);
    for (int sample = 0; sample < 500; ++sample) {
        const Trivex p(coord(random), coord(random), coord(random));
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        std::vector<int> expected;
        for (int id : tree->Query(p)) {
            const RangeSearchTree::AABB& box = boxes[id - 1];
            bool inside = true;
            for (int a = 0; a < 3; ++a) {
                double low = box.min[a], high = box.max[a];
                cut(id, low, high);
                inside = inside && low <= p[a] && p[a] <= high;
            }
            if (inside)
                expected.push_back(id);
        }
        ASSERT_EQ(PackedIds(*packed, p), expected);
    }
}
