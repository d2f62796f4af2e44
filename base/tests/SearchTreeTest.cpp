/*
 * Checks kd search trees over boxes and points in two and three dimensions against answers found
 * by simpler means. Most tests fill a tree by a build or by insertions, often remove some records,
 * then compare its query results with a brute-force scan, a literal list or a freshly built
 * reference tree. Where order matters, the unpruned walk in PreOrderHits supplies the expected
 * sequence, while Sorted reduces a result to membership alone. Other tests look at the nodes
 * through Root() to check depth, split order and subtree boxes. The random engines have fixed
 * seeds, and each randomised test keeps plain vectors or a map in step with the tree as its model.
 */
#include "base/KdTree3D.h"
#include "base/PointSearchTree.h"
#include "base/PointSearchTree2D.h"
#include "base/RangeSearchTree.h"
#include "base/RangeSearchTree2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace ZTools;

namespace {

// Keeps the order in which the query returned the ids, so comparing this with a literal vector
// tests the traversal order as well as the membership.
std::vector<int> Ids(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Takes its argument by value, so the caller's list keeps its order and can still be compared for
// order afterwards. Duplicates survive the sort, so an id returned twice shows up as a mismatch.
std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Takes the three minimum coordinates first, then the three maximum ones. The id defaults to 0 for
// boxes that serve as queries or bounds, where the tests put no meaning in it.
RangeSearchTree::AABB Box(double x0, double y0, double z0, double x1, double y1, double z1, int id = 0) {
    return {{x0, y0, z0}, {x1, y1, z1}, id};
}

// The second argument is half the side: centre x = 1 with half 1.5 spans -0.5 to 2.5. The centre
// is what decides where the box goes in the tree, so tests choose centres to shape the tree and
// half sizes to shape the overlaps.
RangeSearchTree::AABB Cube(const Trivex& centre, double half, int id) {
    return Box(centre.x - half, centre.y - half, centre.z - half, centre.x + half, centre.y + half, centre.z + half, id);
}

// Ids run on from firstId in the order of the points, so three points with firstId 10 become 10,
// 11 and 12. With firstId 0 an id is also the index into the vector.
List<Pair<Trivex, int>> PointList(const std::vector<Trivex>& points, int firstId) {
    List<Pair<Trivex, int>> list;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) list.Append({points[i], firstId + i});
    return list;
}

/// All active ids of a tree in pre-order (node, lower, upper) that pass `hit`:
/// the order every pruned query must reproduce.
template <class Node, class Hit>
std::vector<int> PreOrderHits(const Node* root, bool upperFirst, Hit hit) {
    std::vector<int> ids;
    std::vector<const Node*> stack;
    if (root != nullptr) stack.push_back(root);
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        // A removed record can stay in the tree as an inactive node. It yields no id, but its
        // children are still walked, because active records may hang below it.
        if (node->active && hit(node->record)) ids.push_back(node->record.id);
        // The stack is last in, first out, so the child pushed second is visited first. With
        // upperFirst the lower child is pushed first and the order becomes node, upper, lower,
        // which is what PointSearchTree returns; RangeSearchTree is checked with the flag off.
        const Node* first = upperFirst ? node->lower : node->upper;
        const Node* second = upperFirst ? node->upper : node->lower;
        if (first != nullptr) stack.push_back(first);
        if (second != nullptr) stack.push_back(second);
    }
    return ids;
}

/// Points in [-1, 1]^3 (z scaled by zScale), every other one on a grid of
/// `cells` steps per unit: many equal keys and equally close points.
std::vector<Trivex> HalfOnGrid(std::mt19937& random, int count, double cells, double zScale) {
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<Trivex> points(count);
    for (int i = 0; i < count; ++i) {
        // Even indices go on the grid and odd ones anywhere. With cells = 4 a draw of 0.3 becomes
        // round(1.2) / 4 = 0.25, so many points share exact coordinates and ties really occur.
        const bool onGrid = i % 2 == 0;
        auto c = [&] { return onGrid ? std::round(cells * coordinate(random)) / cells : coordinate(random); };
        // The three draws are arguments of one call, and C++ leaves their order open, so another
        // compiler may get other points from the same seed. The callers compare with a brute-force
        // search over the same points and so do not depend on particular values.
        points[i] = Trivex(c(), c(), zScale * c());
    }
    return points;
}

/// The id of the closest active point (of equally close ones the smallest id), or -1.
int BruteNearest(const std::vector<Trivex>& at, const std::vector<int>& id, const std::vector<bool>& on,
                 const Trivex& p) {
    // A negative value stands for nothing found yet, so ids passed in must not be negative. It is
    // also the answer when no point is active.
    int found = -1;
    double best = 0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (!on[i]) continue;
        const Trivex d = at[i] - p;
        const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // The first condition guards the others: best holds no real distance until a point has
        // been taken. On an exact tie the smaller id wins whatever its index, so ids 9 and 7 at
        // the same squared distance give 7.
        if (found < 0 || d2 < best || (d2 == best && id[i] < found)) {
            found = id[i];
            best = d2;
        }
    }
    return found;
}

} // namespace

TEST(SearchTrees, ResultOrderFollowsTraversal) {
    // Centres x = 0, 1, 2: the median (id 11) is the root, 10 its lower and 12 its upper child.
    const std::vector<Trivex> centres {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    List<RangeSearchTree::AABB> boxes;
    // With half size 1.5 the boxes span -1.5 to 1.5, -0.5 to 2.5 and 0.5 to 3.5 in x. All three
    // hold x = 1, so the queries below must return every id and only the order is in question.
    for (int i = 0; i < 3; ++i) boxes.Append(Cube(centres[i], 1.5, 10 + i));
    auto range = RangeSearchTree::Create(boxes);
    EXPECT_EQ(Ids(range->Query(Trivex(1, 0, 0))), (std::vector<int> {11, 10, 12}));
    // A query box of no extent must behave like the point query above, in its result and in its
    // order.
    EXPECT_EQ(Ids(range->QueryBox(Box(1, 0, 0, 1, 0, 0))), (std::vector<int> {11, 10, 12}));

    auto range2 = RangeSearchTree2D::Create();
    const RangeSearchTree2D::AABB boxes2[] = {{{-1.5, -1}, {1.5, 1}, 10}, {{-0.5, -1}, {2.5, 1}, 11}, {{0.5, -1}, {3.5, 1}, 12}};
    range2->Build(3, boxes2);
    EXPECT_EQ(Ids(range2->Query(Vec2D(1, 0))), (std::vector<int> {11, 10, 12}));

    auto points = PointSearchTree::Create(PointList(centres, 10));
    // Point trees return the upper side before the lower one, unlike the box trees above, so the
    // expected order is 11, 12, 10. Callers that depend on the order would notice if the two were
    // made alike.
    EXPECT_EQ(Ids(points->FindNear(Trivex(-1, -1, -1), Trivex(3, 1, 1))), (std::vector<int> {11, 12, 10}));

    List<Pair<Vec2D, int>> planar;
    for (int i = 0; i < 3; ++i) planar.Append({Vec2D(i, 0), 10 + i});
    auto points2 = PointSearchTree2D::Create(planar);
    EXPECT_EQ(Ids(points2->FindNear(Vec2D(-1, -1), Vec2D(3, 1))), (std::vector<int> {11, 12, 10}));

    const int ids[] = {10, 11, 12};
    KdTree3D kd(3, centres.data(), ids);
    // KdTree3D takes the lower side first, as the box trees do, although it stores points.
    EXPECT_EQ(Ids(kd.FindNear(Trivex(-1, -1, -1), Trivex(3, 1, 1))), (std::vector<int> {11, 10, 12}));
}

// One place probed against the unit cube. The expected answer is the same whether the cube is
// stored and the place queried, or the place is stored and the cube queried.
struct ClosedCase {
    const char* name;
    Trivex p;
    bool hit;
};
// An offset of 1e-12 is thousands of times the spacing of doubles near 1, so 1 + 1e-12 is a
// different number from 1. A comparison with a looser tolerance would turn the last two cases into
// hits.
const ClosedCase kUnitCubeCases[] = {
    {"inside", {0.5, 0.5, 0.5}, true},
    {"on a face", {1.0, 0.5, 0.5}, true},
    {"on an edge", {0.0, 1.0, 0.5}, true},
    {"on a corner", {1.0, 1.0, 1.0}, true},
    {"just outside", {1.0 + 1e-12, 0.5, 0.5}, false},
    {"outside below", {0.5, -1e-12, 0.5}, false},
};

TEST(SearchTrees, BoxesAreClosed) {
    RangeSearchTree range;
    const RangeSearchTree::AABB unit = Box(0, 0, 0, 1, 1, 1, 7);
    range.Build(1, &unit);
    PointSearchTree points;
    const int id = 7;
    for (const auto& c : kUnitCubeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(range.Query(c.p).Count(), c.hit ? 1 : 0);
        // The same point as a stored point, queried with the unit cube.
        PointSearchTree single(PointList({c.p}, id));
        EXPECT_EQ(single.FindNear(Trivex(0, 0, 0), Trivex(1, 1, 1)).Count(), c.hit ? 1 : 0);
        KdTree3D kd(1, &c.p, &id);
        EXPECT_EQ(kd.FindNear(Trivex(0, 0, 0), Trivex(1, 1, 1)).Count(), c.hit ? 1 : 0);
        List<Pair<Vec2D, int>> planar;
        planar.Append({Vec2D(c.p.x, c.p.y), id});
        PointSearchTree2D single2(planar);
        // The planar point drops z. Each case has z within 0 to 1 and misses, if at all, in x or
        // y, so the square must give the same answer as the cube; a new case should keep to that.
        EXPECT_EQ(single2.FindNear(Vec2D(0, 0), Vec2D(1, 1)).Count(), c.hit && c.p.z >= 0 && c.p.z <= 1 ? 1 : 0);
    }
    // Query boxes that only touch the item box.
    EXPECT_EQ(range.QueryBox(Box(1, 1, 1, 2, 2, 2)).Count(), 1);
    EXPECT_EQ(range.QueryBox(Box(-1, 0.2, 0.2, 0, 0.3, 0.3)).Count(), 1);
    // The gap of 1e-12 on the x axis alone must be enough to miss, although the boxes overlap in y
    // and z.
    EXPECT_EQ(range.QueryBox(Box(1 + 1e-12, 0, 0, 2, 1, 1)).Count(), 0);
    RangeSearchTree2D range2;
    const RangeSearchTree2D::AABB square {{0, 0}, {1, 1}, 3};
    range2.Build(1, &square);
    EXPECT_EQ(range2.QueryBox({{1, 1}, {2, 2}, 0}).Count(), 1);
    EXPECT_EQ(range2.Query(Vec2D(0, 1)).Count(), 1);
    EXPECT_EQ(range2.Query(Vec2D(0, 1.5)).Count(), 0);
}

TEST(SearchTrees, EmptyTreesReturnNothing) {
    // A tree can be empty in three ways: never filled, built from no items, or cleared after
    // holding some. Each must answer queries with an empty list.
    RangeSearchTree never;
    EXPECT_EQ(never.Query(Trivex()).Count(), 0);
    RangeSearchTree builtEmpty;
    // A count of zero goes with a null array here, so a build must not read the array before
    // looking at the count. The KdTree3D constructor below is held to the same.
    builtEmpty.Build(0, nullptr);
    EXPECT_EQ(builtEmpty.QueryBox(Box(-1, -1, -1, 1, 1, 1)).Count(), 0);
    auto cleared = RangeSearchTree::Create({Box(0, 0, 0, 1, 1, 1, 1)});
    cleared->Clear();
    EXPECT_EQ(cleared->Query(Trivex(0.5, 0.5, 0.5)).Count(), 0);
    EXPECT_EQ(cleared->ActiveCount(), 0);
    EXPECT_EQ(PointSearchTree().FindNear(Trivex(-1, -1, -1), Trivex(1, 1, 1)).Count(), 0);
    EXPECT_EQ(PointSearchTree2D().FindNear(Vec2D(-1, -1), Vec2D(1, 1)).Count(), 0);
    EXPECT_EQ(RangeSearchTree2D().Query(Vec2D()).Count(), 0);
    KdTree3D kd(0, nullptr, nullptr);
    EXPECT_EQ(kd.FindNear(Trivex(-1, -1, -1), Trivex(1, 1, 1)).Count(), 0);
    // Asking for at least one point of an empty tree must end with an empty list, though the
    // wanted number can't be reached however wide the search grows.
    EXPECT_EQ(kd.FindAtLeast(Trivex(), 1).Count(), 0);
}

TEST(SearchTrees, ManyIdenticalCentresAreAllFound) {
    const int n = 5000;
    std::vector<int> expected(n);
    List<RangeSearchTree::AABB> boxes;
    std::vector<Trivex> points(n, Trivex(0.25, 0.5, 0.75));
    std::vector<int> ids(n);
    List<Pair<Vec2D, int>> planar;
    for (int i = 0; i < n; ++i) {
        // The expected ids are 0 to n - 1 in ascending order, ready to compare with a sorted
        // result. A lost id or one returned twice breaks the equality.
        expected[i] = ids[i] = i;
        // Boxes of different sizes around one centre.
        boxes.Append(Cube(points[i], 0.1 + i * 1e-4, i));
        planar.Append({Vec2D(3.0, i % 7), i});  // many points on one vertical line
    }
    auto range = RangeSearchTree::Create(boxes);
    EXPECT_EQ(Sorted(Ids(range->Query(points[0]))), expected);
    auto tree = PointSearchTree::Create(PointList(points, 0));
    // Both corners are the stored place itself, so this box of no extent must still find all 5000
    // points.
    EXPECT_EQ(Sorted(Ids(tree->FindNear(points[0], points[0]))), expected);
    KdTree3D kd(n, points.data(), ids.data());
    EXPECT_EQ(Sorted(Ids(kd.FindNear(points[0], points[0]))), expected);
    auto tree2 = PointSearchTree2D::Create(planar);
    // Here x is 3 for every point and y runs through 0 to 6, so the query is a line segment that
    // covers them all. Splits on x tie completely and splits on y tie in large groups.
    EXPECT_EQ(Sorted(Ids(tree2->FindNear(Vec2D(3, 0), Vec2D(3, 6)))), expected);

    // The equal keys are spread over both sides, so the tree stays shallow.
    int height = 0;
    // Walks with an explicit stack and carries the depth along, counting the root as level 1.
    std::vector<std::pair<const RangeSearchTree::TreeNode*, int>> stack {{range->Root(), 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        height = std::max(height, depth);
        if (node->lower != nullptr) stack.push_back({node->lower, depth + 1});
        if (node->upper != nullptr) stack.push_back({node->upper, depth + 1});
    }
    // Twelve full levels hold 4095 nodes and thirteen hold 8191, so a balanced tree of 5000 needs
    // 13. The limit of 20 leaves some room, yet would fail at once if equal keys all went to one
    // side, which makes a chain of thousands.
    EXPECT_LE(height, 20);
}

TEST(SearchTrees, MedianSplitPartitionsAndBalancesEqualKeys) {
    std::mt19937 random(7);
    // Handed to each split in turn without being cleared, so a call must not rely on finding it
    // empty or of a certain size.
    std::vector<int> scratch;
    for (int n : {1, 2, 3, 4, 5, 10, 31, 100, 1000}) {
        for (int distinct : {1, 2, 3, n}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " distinct keys " << distinct);
            std::vector<double> keys(n);
            // The modulus bounds the number of different keys but does not ensure that each
            // occurs: with distinct = n some keys will usually still repeat.
            for (double& k : keys) k = static_cast<double>(random() % distinct) * 0.1;
            const int s = SearchTreeDetail::MedianSplit(keys.data(), n, [](double k) { return k; }, scratch);
            ASSERT_GE(s, 0);
            ASSERT_LT(s, n);
            // The two loops check the partition round place s: nothing before it is larger than
            // its key and nothing after it is smaller. Equal keys may lie on either side.
            for (int i = 0; i < s; ++i) EXPECT_LE(keys[i], keys[s]);
            for (int i = s + 1; i < n; ++i) EXPECT_GE(keys[i], keys[s]);
            // With keys drawn from n values the split key must be the one at n / 2 in sorted
            // order, for n = 10 the sixth smallest. Between those extremes, with only a few
            // values, the partition alone is promised.
            if (distinct == n) {
                std::vector<double> sorted = keys;
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(keys[s], sorted[n / 2]);
            }
            if (distinct == 1) {
                // With one key value the sides are s and n - s - 1 long and may differ by one at
                // most. For n = 10 this allows s = 4, leaving 4 and 5, or s = 5, leaving 5 and 4.
                EXPECT_LE(std::abs((n - s - 1) - s), 1);
            }
        }
    }
}

TEST(RangeSearchTree, RemovedIdsAndCounters) {
    List<RangeSearchTree::AABB> boxes;
    // Cubes at x = 0 to 4 with half size 2 all hold x = 2; those at 0 and 4 only just touch it, so
    // the query below also relies on closed boxes.
    for (int i = 0; i < 5; ++i) boxes.Append(Cube(Trivex(i, 0, 0), 2.0, i));
    auto tree = RangeSearchTree::Create(boxes);
    tree->Remove(2);
    EXPECT_EQ(Sorted(Ids(tree->Query(Trivex(2, 0, 0)))), (std::vector<int> {0, 1, 3, 4}));
    EXPECT_EQ(tree->ActiveCount(), 4);
    EXPECT_EQ(tree->ChangeCount(), 1);
    // Id 2 has gone already and 99 was not given, so neither call may alter the active count or
    // the change count. Remove is stricter: below it must throw LookupError for an absent id.
    tree->RemoveIfPresent(2);
    tree->RemoveIfPresent(99);
    EXPECT_EQ(tree->ActiveCount(), 4);
    EXPECT_EQ(tree->ChangeCount(), 1);
    EXPECT_THROW(tree->Remove(99), LookupError);
    tree->RemoveIfPresent(3);
    EXPECT_EQ(tree->ActiveCount(), 3);
    // A second insertion with a present id keeps both boxes.
    tree->Insert(Cube(Trivex(2, 0, 0), 0.5, 4));
    // Ids 2 and 3 are out, and id 4 appears twice because its first box touches x = 2 and the
    // second is centred there. The tree does not replace a box on insertion; a caller that wants
    // that must remove the old one first.
    EXPECT_EQ(Sorted(Ids(tree->Query(Trivex(2, 0, 0)))), (std::vector<int> {0, 1, 4, 4}));
}

TEST(RangeSearchTree, TwoThousandthChangeRebuilds) {
    auto tree = RangeSearchTree::Create({Cube(Trivex(), 1, 0), Cube(Trivex(1, 0, 0), 1, 1), Cube(Trivex(2, 0, 0), 1, 2)});
    // This is change 1 and the insertions below add 1998, which makes 1999. The tree then holds 3
    // - 1 + 1998 = 2000 active boxes.
    tree->Remove(1);
    for (int i = 0; i < 1998; ++i) tree->Insert(Cube(Trivex(i * 1e-4, 0, 0), 1, 100 + i));
    EXPECT_EQ(tree->ChangeCount(), 1999);
    List<bool> turns, overlaps;
    // Id 1 was removed, yet its node is still found: until a rebuild, removal only marks the node.
    // That the node is gone later is how the test sees that a rebuild took place.
    EXPECT_TRUE(tree->FindPath(1, tree->Root(), turns, Box(0, 0, 0, 0, 0, 0), overlaps));
    tree->Remove(2);  // the 2000th change
    EXPECT_EQ(tree->ChangeCount(), 0);
    EXPECT_EQ(tree->ActiveCount(), 1999);
    turns.Clear();
    overlaps.Clear();
    EXPECT_FALSE(tree->FindPath(1, tree->Root(), turns, Box(0, 0, 0, 0, 0, 0), overlaps));
    EXPECT_FALSE(tree->FindPath(2, tree->Root(), turns, Box(0, 0, 0, 0, 0, 0), overlaps));
    // A search that fails must leave the list of turns empty, with no trace of the branches it
    // tried.
    EXPECT_EQ(turns.Count(), 0);
    // The inserted centres run from 0 to 0.1997 and each box reaches 1 to either side, so 0.5 lies
    // in all 1998 of them and in box 0. That makes 1999, the full active count, so the rebuild
    // lost nothing.
    EXPECT_EQ(tree->Query(Trivex(0.5, 0, 0)).Count(), 1999);

    // Insertions count the same way.
    for (int i = 0; i < 1999; ++i) tree->Insert(Cube(Trivex(), 1, 5000 + i));
    // The tree held 1999 boxes at its rebuild, so the threshold stays at the least value of 2000
    // and this count is again one short of it.
    EXPECT_EQ(tree->ChangeCount(), 1999);
    tree->Insert(Cube(Trivex(), 1, 9999));
    EXPECT_EQ(tree->ChangeCount(), 0);
    EXPECT_EQ(tree->ActiveCount(), 3999);
}

// Counts levels, with 0 for no tree and 1 for a single node. Inactive nodes count as well, since
// they still lengthen the way down.
template <class Node>
int TreeDepth(const Node* node) {
    if (node == nullptr) return 0;
    return 1 + std::max(TreeDepth(node->lower), TreeDepth(node->upper));
}

TEST(RangeSearchTree, LargeTreeRebuildsAfterAsManyChangesAsItHolds) {
    // A tree of 6000 boxes waits for 6000 changes, then rebuilds balanced over
    // its active boxes exactly as a fresh build over them in pre-order would.
    std::mt19937 random(23);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    const int n = 6000;
    List<RangeSearchTree::AABB> boxes;
    for (int i = 0; i < n; ++i) {
        const Trivex c(coordinate(random), coordinate(random), coordinate(random));
        boxes.Append(Cube(c, 0.5 + i % 7, i));
    }
    auto tree = RangeSearchTree::Create(boxes);
    EXPECT_EQ(tree->RebuildThreshold(), n);
    const int balancedDepth = TreeDepth(tree->Root());
    // A balanced tree of 6000 nodes has 13 levels, because 12 full levels hold only 4095.
    EXPECT_LE(balancedDepth, 13);

    // Churn: move a tenth of the boxes at a time; 5999 changes keep the tree.
    std::vector<RangeSearchTree::AABB> live(boxes.begin(), boxes.end());
    int changes = 0;
    int nextId = n;
    // Makes 5999 changes: 3000 removals at the even counts and 2999 insertions at the odd ones. So
    // 6000 - 3000 + 2999 = 5999 boxes stay active, one change short of the rebuild.
    while (changes < n - 1) {
        const int k = static_cast<int>(random() % live.size());
        // The vector of live boxes is the model of the tree, so each change must be made in both
        // or the later comparisons fail for the wrong reason.
        if (changes % 2 == 0) {
            tree->Remove(live[k].id);
            live.erase(live.begin() + k);
        } else {
            const Trivex c(coordinate(random), coordinate(random), coordinate(random));
            live.push_back(Cube(c, 1.0, nextId++));
            tree->Insert(live.back());
        }
        ++changes;
    }
    ASSERT_EQ(tree->ChangeCount(), n - 1);
    // Insertions do not rebalance, so the churn must have deepened the tree. Otherwise the depth
    // check after the rebuild would prove nothing.
    EXPECT_GT(TreeDepth(tree->Root()), balancedDepth);

    // The reference: a fresh build over the active boxes in the tree's pre-order,
    // less the box the last change removes.
    const int lastId = live.front().id;
    std::vector<RangeSearchTree::AABB> preOrder;
    std::vector<const RangeSearchTree::TreeNode*> stack {tree->Root()};
    while (!stack.empty()) {
        const auto* node = stack.back();
        stack.pop_back();
        // The reference is gathered before the last removal, so that box must be left out by its
        // id here. The rebuild will not see it either.
        if (node->active && node->record.id != lastId) {
            const auto& r = node->record;
            preOrder.push_back(Box(r.min[0], r.min[1], r.min[2], r.max[0], r.max[1], r.max[2], r.id));
        }
        if (node->upper != nullptr) stack.push_back(node->upper);
        if (node->lower != nullptr) stack.push_back(node->lower);
    }
    RangeSearchTree reference;
    reference.Build(static_cast<int>(preOrder.size()), preOrder.data());

    // The 6000th change. The rebuild happens within this call, so the counters and the depth can
    // be read straight afterwards. 5998 boxes stay active, and that number becomes the new
    // threshold.
    tree->Remove(lastId);
    live.erase(live.begin());
    EXPECT_EQ(tree->ChangeCount(), 0);
    EXPECT_EQ(tree->ActiveCount(), static_cast<int>(live.size()));
    EXPECT_LE(TreeDepth(tree->Root()), balancedDepth);
    EXPECT_EQ(tree->RebuildThreshold(), static_cast<int>(live.size()));
    for (int q = 0; q < 50; ++q) {
        SCOPED_TRACE(q);
        const auto query = Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), 5.0, 0);
        const auto hits = Ids(tree->QueryBox(query));
        // Compared without sorting: the rebuilt tree and the reference must agree in order too,
        // which needs the same tree shape and not just the same set of boxes.
        EXPECT_EQ(hits, Ids(reference.QueryBox(query)));
        std::vector<int> expected;
        for (const auto& b : live)
            if (!(b.min[0] > query.max[0] || query.min[0] > b.max[0] || b.min[1] > query.max[1] ||
                  query.min[1] > b.max[1] || b.min[2] > query.max[2] || query.min[2] > b.max[2]))
                expected.push_back(b.id);
        EXPECT_EQ(Sorted(hits), Sorted(expected));
    }

    // Copies keep the threshold; emptying the tree brings back the least one.
    RangeSearchTree copy(*tree);
    EXPECT_EQ(copy.RebuildThreshold(), tree->RebuildThreshold());
    tree->Clear();
    EXPECT_EQ(tree->RebuildThreshold(), RangeSearchTree::kRebuildThreshold);
}

TEST(RangeSearchTree, RebuildsWhileShrinkingAndGrowingMatchFreshBuilds) {
    // Each round makes all but the last change of a rebuild, mostly removals
    // while the tree shrinks (a later build fits in the memory of an earlier,
    // larger one) and mostly insertions while it grows past its first size;
    // the last change, a removal, rebuilds. The tree must then hold exactly
    // the nodes of a fresh build over its active boxes in pre-order.
    std::mt19937 random(41);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    auto randomBox = [&](int id) {
        const Trivex c(coordinate(random), coordinate(random), coordinate(random));
        return Cube(c, 0.5 + id % 5, id);
    };
    // Flattens a tree in pre-order into one row per node. The last two values tell whether the
    // lower and upper child exist; with the pre-order they fix the shape, so equal lists mean
    // equal trees. The ids fit in a double exactly.
    auto nodesOf = [](const RangeSearchTree& tree) {
        std::vector<std::vector<double>> nodes;
        std::vector<const RangeSearchTree::TreeNode*> stack;
        if (tree.Root() != nullptr) stack.push_back(tree.Root());
        while (!stack.empty()) {
            const auto* node = stack.back();
            stack.pop_back();
            const auto& r = node->record;
            nodes.push_back({static_cast<double>(r.id), node->active ? 1.0 : 0.0, r.min[0], r.min[1], r.min[2],
                             r.max[0], r.max[1], r.max[2], node->lower != nullptr ? 1.0 : 0.0,
                             node->upper != nullptr ? 1.0 : 0.0});
            if (node->upper != nullptr) stack.push_back(node->upper);
            if (node->lower != nullptr) stack.push_back(node->lower);
        }
        return nodes;
    };
    std::vector<RangeSearchTree::AABB> live;
    int nextId = 0;
    for (; nextId < 3000; ++nextId) live.push_back(randomBox(nextId));
    RangeSearchTree tree;
    tree.Build(static_cast<int>(live.size()), live.data());
    // The first two rounds shrink the tree and the last three let it grow again.
    const bool shrinking[] = {true, true, false, false, false};
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Read afresh each round, because every rebuild sets the threshold according to what the
        // tree then holds.
        const int changes = tree.RebuildThreshold() - 1;
        for (int i = 0; i < changes; ++i) {
            // In a shrinking round two of three steps remove, in a growing one only every third
            // does. From 3000 boxes, the first round's 2999 changes are 1999 removals and 1000
            // insertions, which leaves 2001 before the final removal. The size check keeps one box
            // for that removal to take.
            if ((i % 3 != 0) == shrinking[round] && live.size() > 1) {
                const int k = static_cast<int>(random() % live.size());
                tree.Remove(live[k].id);
                live.erase(live.begin() + k);
            } else {
                live.push_back(randomBox(nextId++));
                tree.Insert(live.back());
            }
        }
        ASSERT_EQ(tree.ChangeCount(), changes);
        const int lastId = live.front().id;
        std::vector<RangeSearchTree::AABB> preOrder;
        // Reads the rows back by position: 0 is the id, 1 the active flag, 2 to 7 the bounds. The
        // order of fields in nodesOf and these indices must change together.
        for (const auto& node : nodesOf(tree))
            if (node[1] != 0.0 && static_cast<int>(node[0]) != lastId)
                preOrder.push_back(Box(node[2], node[3], node[4], node[5], node[6], node[7], static_cast<int>(node[0])));
        tree.Remove(lastId);
        live.erase(live.begin());
        ASSERT_EQ(tree.ChangeCount(), 0);
        RangeSearchTree reference;
        reference.Build(static_cast<int>(preOrder.size()), preOrder.data());
        EXPECT_EQ(nodesOf(tree), nodesOf(reference));
        for (int q = 0; q < 20; ++q) {
            const auto query = Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), 4.0, 0);
            EXPECT_EQ(Ids(tree.QueryBox(query)), Ids(reference.QueryBox(query)));
        }
    }
    // Makes sure the growing rounds really passed the 3000 boxes first built, so that a rebuild
    // needing more room than any before it was covered.
    EXPECT_GT(tree.ActiveCount(), 3000);
}

TEST(RangeSearchTree, RemovalLeavingOneItemDoesNotRebuild) {
    auto tree = RangeSearchTree::Create({Cube(Trivex(), 1, 0)});
    // Each turn makes two changes and leaves the active count as it was, so 999 turns give 1998
    // changes on a tree with one lasting box. The insertion after the loop is change 1999.
    for (int i = 1; i < 1000; ++i) {
        tree->Insert(Cube(Trivex(i, 0, 0), 1, i));
        tree->Remove(i);
    }
    tree->Insert(Cube(Trivex(), 1, 1000));
    tree->Remove(0);  // the 2000th change, one item stays active
    // The threshold is reached but only one item is active, so the rebuild is put off and the
    // count stays at 2000 instead of returning to 0. That the node of id 0 can still be found
    // confirms it.
    EXPECT_EQ(tree->ChangeCount(), 2000);
    EXPECT_EQ(tree->ActiveCount(), 1);
    List<bool> turns, overlaps;
    EXPECT_TRUE(tree->FindPath(0, tree->Root(), turns, Box(0, 0, 0, 0, 0, 0), overlaps));
    EXPECT_EQ(Ids(tree->Query(Trivex())), (std::vector<int> {1000}));
    // The next change rebuilds.
    tree->Insert(Cube(Trivex(), 1, 2000));
    // With two active items the delayed rebuild takes place, so the condition has to be that the
    // count is at or past the threshold, not exactly equal to it.
    EXPECT_EQ(tree->ChangeCount(), 0);
    EXPECT_EQ(tree->ActiveCount(), 2);
}

TEST(RangeSearchTree, FindPathRecordsTurnsAndOverlaps) {
    auto tree = RangeSearchTree::Create({Cube(Trivex(0, 0, 0), 0.4, 10), Cube(Trivex(1, 0, 0), 0.4, 11),
                                         Cube(Trivex(2, 0, 0), 0.4, 12)});
    List<bool> turns, overlaps;
    // The root is 11, so one step up leads to 12. Its turn is recorded as true for the upper side,
    // and its overlap as false, because the box of 12 starts at 1.6 and the query ends at 0.1.
    ASSERT_TRUE(tree->FindPath(12, tree->Root(), turns, Cube(Trivex(0, 0, 0), 0.1, 0), overlaps));
    EXPECT_EQ(turns.Count(), 1);
    EXPECT_TRUE(turns[0]);
    EXPECT_FALSE(overlaps[0]);
    turns.Clear();
    overlaps.Clear();
    ASSERT_TRUE(tree->FindPath(10, tree->Root(), turns, Cube(Trivex(0, 0, 0), 0.1, 0), overlaps));
    // Turning to the lower side is recorded as false. The query round the origin lies within the
    // box of 10, so the overlap is true; as the root is the same in both walks, the flag must
    // belong to the child entered.
    EXPECT_FALSE(turns[0]);
    EXPECT_TRUE(overlaps[0]);
    EXPECT_TRUE(tree->FindPath(11, tree->Root(), turns, Box(0, 0, 0, 0, 0, 0), overlaps));
}

TEST(RangeSearchTree, CopyIsDeepAndMoveEmptiesSource) {
    auto tree = RangeSearchTree::Create({Cube(Trivex(), 1, 1), Cube(Trivex(1, 0, 0), 1, 2)});
    RangeSearchTree copy(*tree);
    // Both trees held the same two boxes. Removing from the copy must leave the original's nodes
    // and id index alone, so the original still finds both ids.
    copy.Remove(1);
    EXPECT_EQ(Sorted(Ids(tree->Query(Trivex(0.5, 0, 0)))), (std::vector<int> {1, 2}));
    EXPECT_EQ(Ids(copy.Query(Trivex(0.5, 0, 0))), (std::vector<int> {2}));
    RangeSearchTree moved(std::move(copy));
    // The source is used after the move on purpose: it must be left as a valid empty tree, with no
    // boxes and a count of zero, and must not share nodes with the new owner.
    EXPECT_EQ(copy.Query(Trivex(0.5, 0, 0)).Count(), 0);
    EXPECT_EQ(copy.ActiveCount(), 0);
    EXPECT_EQ(moved.ActiveCount(), 1);
    moved.Remove(2);
    EXPECT_EQ(moved.Query(Trivex(0.5, 0, 0)).Count(), 0);
}

TEST(SearchTrees, RandomChangesMatchBruteForceInPreOrder) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_real_distribution<double> extent(0.0, 1.5);
    RangeSearchTree boxes;
    PointSearchTree points;
    std::vector<RangeSearchTree::AABB> storedBoxes;
    std::vector<Pair<Trivex, int>> storedPoints;
    for (int step = 0; step < 3000; ++step) {
        // About one step in three removes, so the trees grow slowly and collect inactive nodes
        // between rebuilds. The two stored vectors are changed at the same index, which lets one k
        // name the same record in both.
        const bool remove = !storedBoxes.empty() && random() % 3 == 0;
        if (remove) {
            const int k = static_cast<int>(random() % storedBoxes.size());
            boxes.Remove(storedBoxes[k].id);
            points.Remove(storedPoints[k].second);
            storedBoxes.erase(storedBoxes.begin() + k);
            storedPoints.erase(storedPoints.begin() + k);
        } else {
            // Rounding z down to whole numbers leaves only about ten different keys on that axis,
            // so splits and insertions meet equal keys often.
            const Trivex c(coordinate(random), coordinate(random), std::floor(coordinate(random)));
            const double h = extent(random);
            storedBoxes.push_back(Cube(c, h, step));
            storedPoints.push_back({c, step});
            boxes.Insert(storedBoxes.back());
            points.Insert(c, step);
        }
        // Changes are made at every step but results are compared only at every hundredth, since
        // each comparison scans all stored records and walks both trees in full.
        if (step % 100 != 0) continue;
        const Trivex p(coordinate(random), coordinate(random), coordinate(random));
        const auto query = Cube(p, 1.0, 0);
        std::vector<int> expectedBoxes, expectedPoints;
        for (const auto& b : storedBoxes)
            if (b.min[0] <= p.x && p.x <= b.max[0] && b.min[1] <= p.y && p.y <= b.max[1] && b.min[2] <= p.z &&
                p.z <= b.max[2])
                expectedBoxes.push_back(b.id);
        for (const auto& q : storedPoints)
            if (std::abs(q.first.x - p.x) <= 1 && std::abs(q.first.y - p.y) <= 1 && std::abs(q.first.z - p.z) <= 1)
                expectedPoints.push_back(q.second);
        const auto boxHits = Ids(boxes.Query(p));
        // Two checks with different aims: the sorted one compares with the stored list and finds
        // lost or extra ids, and the next one compares with an unpruned walk of the same tree and
        // finds hits in the wrong order.
        EXPECT_EQ(Sorted(boxHits), Sorted(expectedBoxes));
        EXPECT_EQ(boxHits, PreOrderHits(boxes.Root(), false, [&](const RangeSearchTree::Item& item) {
                      return item.min[0] <= p.x && p.x <= item.max[0] && item.min[1] <= p.y && p.y <= item.max[1] &&
                             item.min[2] <= p.z && p.z <= item.max[2];
                  }));
        const auto pointHits = Ids(points.FindNear(Trivex(query.min[0], query.min[1], query.min[2]),
                                                   Trivex(query.max[0], query.max[1], query.max[2])));
        EXPECT_EQ(Sorted(pointHits), Sorted(expectedPoints));
        EXPECT_EQ(pointHits, PreOrderHits(points.Root(), true, [&](const auto& record) {
                      return std::abs(record.point.x - p.x) <= 1 && std::abs(record.point.y - p.y) <= 1 &&
                             std::abs(record.point.z - p.z) <= 1;
                  }));
        std::vector<int> expectedOverlaps;
        for (const auto& b : storedBoxes)
            if (!(b.min[0] > query.max[0] || query.min[0] > b.max[0] || b.min[1] > query.max[1] ||
                  query.min[1] > b.max[1] || b.min[2] > query.max[2] || query.min[2] > b.max[2]))
                expectedOverlaps.push_back(b.id);
        const auto overlapHits = Ids(boxes.QueryBox(query));
        EXPECT_EQ(Sorted(overlapHits), Sorted(expectedOverlaps));
        // The walk visits every node and tests its record alone. The query may skip a whole
        // subtree by its box, so equality shows that nothing skipped held a hit.
        EXPECT_EQ(overlapHits, PreOrderHits(boxes.Root(), false, [&](const RangeSearchTree::Item& item) {
                      for (int a = 0; a < 3; ++a)
                          if (item.min[a] > query.max[a] || query.min[a] > item.max[a]) return false;
                      return true;
                  }));
    }
}

/// Whether the node's box is, to the bit, its record's box joined with its children's
/// boxes in the order the tree joins them.
template <class Node>
bool BoxIsFitted(const Node& node) {
    // Takes the number of axes from the node's own array, so the same check serves trees of two
    // and of three dimensions.
    constexpr int dim = static_cast<int>(sizeof(Node::subtreeMin) / sizeof(double));
    double low[dim];
    double high[dim];
    for (int a = 0; a < dim; ++a) {
        low[a] = node.record.Min(a);
        high[a] = node.record.Max(a);
    }
    for (const Node* child : {node.lower, node.upper}) {
        if (child == nullptr) continue;
        for (int a = 0; a < dim; ++a) {
            low[a] = std::min(low[a], child->subtreeMin[a]);
            high[a] = std::max(high[a], child->subtreeMax[a]);
        }
    }
    // Bytes are compared, so -0.0 and 0.0 count as different. On a tie std::min and std::max
    // return their first argument, so the result depends on starting from the record and joining
    // lower before upper; changing that order could fail this check with equal values.
    return std::memcmp(low, node.subtreeMin, sizeof low) == 0 && std::memcmp(high, node.subtreeMax, sizeof high) == 0;
}

/// The nodes from the root down to the one holding the id (without it); empty when absent.
template <class Node>
std::vector<const Node*> AncestorsOf(const Node* root, int id) {
    std::vector<const Node*> path;
    std::vector<std::pair<const Node*, std::size_t>> stack;
    if (root != nullptr) stack.push_back({root, 0});
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        // Cuts the path back to the ancestors of this node. When the walk leaves the lower subtree
        // of the root and pops the upper child at depth 1, only the root remains. The path is at
        // least that long already, so nothing empty is added.
        path.resize(depth);
        // The path ends above the node found. For an id held by the root it is therefore empty,
        // just as for an absent id, and the loops over it check nothing.
        if (node->record.id == id) return path;
        path.push_back(node);
        if (node->upper != nullptr) stack.push_back({node->upper, depth + 1});
        if (node->lower != nullptr) stack.push_back({node->lower, depth + 1});
    }
    return {};
}

// An insertion fits the box of every node on its way down again, as the new record
// may have widened it; a box that a give-up left wider than its records need, or
// that a removal narrowed to the node's children, is fitted then too. A node passed
// over for a box it already has must end as if fitted.
TEST(SearchTrees, InsertionLeavesEveryBoxAboveTheNewRecordFitted) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_real_distribution<double> extent(0.0, 2.0);
    RangeSearchTree boxes;
    PointSearchTree points;
    KdTree3D kd(0, nullptr, nullptr);
    std::vector<int> held;
    // KdTree3D needs the place of a point as well as its id to remove it, so the places are kept
    // here. Ids are step numbers below 5000 and can serve as indices.
    std::vector<Trivex> at(5000);  // by id
    int looseSeen = 0;
    // Counts nodes whose box is not exactly fitted and changes nothing. Such boxes are allowed
    // away from the latest insertion, so this only gathers evidence that they occurred.
    auto countLoose = [&looseSeen](const auto* root) {
        std::vector<decltype(root)> stack;
        if (root != nullptr) stack.push_back(root);
        while (!stack.empty()) {
            const auto* node = stack.back();
            stack.pop_back();
            looseSeen += BoxIsFitted(*node) ? 0 : 1;
            for (const auto* child : {node->lower, node->upper})
                if (child != nullptr) stack.push_back(child);
        }
    };
    for (int step = 0; step < 5000; ++step) {
        if (!held.empty() && random() % 4 == 0) {
            const std::size_t k = random() % held.size();
            boxes.Remove(held[k]);
            points.Remove(held[k]);
            ASSERT_TRUE(kd.Remove(at[static_cast<std::size_t>(held[k])], held[k]));
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // Centres drift across the space as a front's do, so that insertions
        // come down the same branches again and again.
        const double drift = 10.0 * (step % 1000) / 1000.0;
        const Trivex c(std::fmod(coordinate(random) * 0.2 + drift, 10.0), coordinate(random), std::floor(coordinate(random)));
        boxes.Insert(Cube(c, extent(random), step));
        points.Insert(c, step);
        kd.Insert(c, step);
        held.push_back(step);
        at[static_cast<std::size_t>(step)] = c;
        SCOPED_TRACE(step);
        // Only the nodes above the new record are checked, since the insertion passed through
        // these. Boxes elsewhere may still be wider than their records need.
        for (const auto* node : AncestorsOf(boxes.Root(), step)) ASSERT_TRUE(BoxIsFitted(*node));
        for (const auto* node : AncestorsOf(points.Root(), step)) ASSERT_TRUE(BoxIsFitted(*node));
        for (const auto* node : AncestorsOf(kd.Root(), step)) ASSERT_TRUE(BoxIsFitted(*node));
        if (step % 250 == 0) {
            countLoose(boxes.Root());
            countLoose(points.Root());
            countLoose(kd.Root());
        }
    }
    // Boxes were left to fit again: the way down met them.
    EXPECT_GT(looseSeen, 0);
}

TEST(PointSearchTree, DumpShowsRemovedPointsAsInactive) {
    PointSearchTree tree(PointList({{0, 0, 0}, {1, 0, 0}, {2.5, 0, 0}}, 10));
    tree.Remove(10);
    std::ostringstream out;
    tree.Dump(out);
    // Each level is indented by four spaces and the lower child comes first, although FindNear on
    // this tree returns the upper side first. A removed point keeps its line and its place, with a
    // word instead of coordinates.
    EXPECT_EQ(out.str(), "11 : 1 0 0\n    10 : inactive\n    12 : 2.5 0 0\n");
    EXPECT_EQ(tree.FindNear(Trivex(-1, -1, -1), Trivex(3, 1, 1)).Count(), 2);
    EXPECT_THROW(tree.Remove(10), LookupError);

    List<Pair<Vec2D, int>> planar;
    planar.Append({Vec2D(0, 1), 4});
    PointSearchTree2D tree2(planar);
    std::ostringstream out2;
    tree2.Dump(out2);
    EXPECT_EQ(out2.str(), "4 : 0 1\n");
}

TEST(PointSearchTree2D, InsertThenRemoveLeavesQueriesAsBefore) {
    List<Pair<Vec2D, int>> planar;
    // Lays twenty points out on a grid of 5 by 4, row by row. The query from (1, 1) to (3, 2)
    // covers six of them, and the extra point at (2, 1.5) falls inside too.
    for (int i = 0; i < 20; ++i) planar.Append({Vec2D(i % 5, i / 5), i});
    PointSearchTree2D tree(planar);
    const auto before = Ids(tree.FindNear(Vec2D(1, 1), Vec2D(3, 2)));
    tree.Insert(Vec2D(2, 1.5), 100);
    EXPECT_EQ(Sorted(Ids(tree.FindNear(Vec2D(1, 1), Vec2D(3, 2)))).size(), before.size() + 1);
    tree.Remove(100);
    // Compared without sorting, because adding and removing a point must not disturb the order of
    // the others.
    EXPECT_EQ(Ids(tree.FindNear(Vec2D(1, 1), Vec2D(3, 2))), before);
    // The insertion and removal above were changes 1 and 2, so these 1998 bring the count to 2000.
    // The last one rebuilds and sets the count back to 0.
    for (int i = 0; i < 1998; ++i) tree.Insert(Vec2D(i * 0.001, 0), 1000 + i);
    EXPECT_EQ(tree.ChangeCount(), 0);
    EXPECT_EQ(tree.ActiveCount(), 20 + 1998);
}

TEST(RangeSearchTree2D, RemoveAndRebuild) {
    RangeSearchTree2D tree;
    // Box i spans i to i + 1 in x, so neighbours share an edge. The query from 2 to 3 overlaps box
    // 2 and merely touches boxes 1 and 3, and all three must be found.
    for (int i = 0; i < 10; ++i) tree.Insert({{double(i), 0}, {i + 1.0, 1}, i});
    EXPECT_EQ(Sorted(Ids(tree.QueryBox({{2, 0}, {3, 1}, 0}))), (std::vector<int> {1, 2, 3}));
    tree.Remove(2);
    tree.RemoveIfPresent(2);
    EXPECT_EQ(Sorted(Ids(tree.QueryBox({{2, 0}, {3, 1}, 0}))), (std::vector<int> {1, 3}));
    // Ten insertions and one removal. The second request to remove id 2 found nothing and must not
    // count.
    EXPECT_EQ(tree.ChangeCount(), 11);
    EXPECT_THROW(tree.Remove(2), LookupError);
}

TEST(KdTree3D, InsertRemoveAndFindAtLeast) {
    const std::vector<Trivex> points {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const int ids[] = {1, 2, 3, 4};
    KdTree3D kd(4, points.data(), ids);
    kd.Insert(Trivex(1.5, 0, 0), 5);
    kd.Insert(Trivex(9, 9, 9), 3);  // id 3 is met on the way down: not inserted
    // Starts from 4 and goes up with each of the two Insert calls, including the one that stored
    // no point, so Count can't be read as the number of points a query may return.
    EXPECT_EQ(kd.Count(), 6);
    EXPECT_EQ(Sorted(Ids(kd.FindNear(Trivex(1, 0, 0), Trivex(2, 0, 0)))), (std::vector<int> {2, 3, 5}));
    EXPECT_EQ(kd.FindNear(Trivex(8, 8, 8), Trivex(10, 10, 10)).Count(), 0);
    // A removal must be given the right place and id; it reports whether it found the point. The
    // failed one below leaves the count as it is, so only one is taken off.
    EXPECT_TRUE(kd.Remove(Trivex(1.5, 0, 0), 5));
    EXPECT_FALSE(kd.Remove(Trivex(7, 0, 0), 6));
    EXPECT_EQ(kd.Count(), 5);
    EXPECT_EQ(Sorted(Ids(kd.FindNear(Trivex(1, 0, 0), Trivex(2, 0, 0)))), (std::vector<int> {2, 3}));
    // Diagonal 3, steps of 0.3: the cube of half-width 0.9 around 1.1 is the first with two points.
    EXPECT_EQ(Sorted(Ids(kd.FindAtLeast(Trivex(1.1, 0, 0), 2))), (std::vector<int> {2, 3}));
    // Asking for more points than there are must end and return everything active: ids 1 to 4, as
    // 5 has been removed.
    EXPECT_EQ(kd.FindAtLeast(Trivex(1.1, 0, 0), 99).Count(), 4);

    // Three points at one place span a box with a diagonal of zero, so steps taken from the
    // diagonal would not widen the search. The call must still finish and return all three, though
    // five are asked for.
    const std::vector<Trivex> same(3, Trivex(1, 2, 3));
    KdTree3D coincident(3, same.data(), ids);
    EXPECT_EQ(Sorted(Ids(coincident.FindAtLeast(Trivex(1, 2, 3), 5))), (std::vector<int> {1, 2, 3}));
}

TEST(KdTree3D, FindNearestMatchesBruteForce) {
    std::mt19937 random(77);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<Trivex> points = HalfOnGrid(random, 500, 4, 0.1);
    std::vector<int> ids(points.size());
    // Ids fall as the index rises, so the smallest id among equally close points is the last in
    // the list. A search that kept the first point it met would be caught.
    for (int i = 0; i < static_cast<int>(points.size()); ++i) ids[i] = 1000 - i;
    // One tree only built and thinned, one also grown by insertions.
    KdTree3D built(static_cast<int>(points.size()), points.data(), ids.data());
    KdTree3D grown(static_cast<int>(points.size()), points.data(), ids.data());
    std::vector<bool> active(points.size(), true);
    // Every third point is removed from both trees and cleared in the model, so many nearest
    // points lie beneath or beside inactive nodes.
    for (int i = 0; i < static_cast<int>(points.size()); i += 3) {
        ASSERT_TRUE(built.Remove(points[i], ids[i]));
        ASSERT_TRUE(grown.Remove(points[i], ids[i]));
        active[i] = false;
    }
    // Separate copies of the model, because from here on the grown tree receives points that the
    // built one does not.
    std::vector<Trivex> grownPoints = points;
    std::vector<int> grownIds = ids;
    std::vector<bool> grownActive = active;
    for (int i = 0; i < 40; ++i) {
        grownPoints.push_back(Trivex(coordinate(random), coordinate(random), coordinate(random)));
        grownIds.push_back(5000 + i);
        grownActive.push_back(true);
        grown.Insert(grownPoints.back(), grownIds.back());
    }
    for (int probe = 0; probe < 300; ++probe) {
        // Probes inside and well outside the cloud, some on the grid.
        const double scale = probe % 2 == 0 ? 1.0 : 3.0;
        Trivex p(scale * coordinate(random), scale * coordinate(random), scale * coordinate(random));
        // Every fifth probe is moved onto the grid of quarters with z = 0, where several stored
        // points can be exactly equally close and the id has to decide.
        if (probe % 5 == 0) p = Trivex(std::round(4 * p.x) / 4, std::round(4 * p.y) / 4, 0.0);
        SCOPED_TRACE(probe);
        EXPECT_EQ(built.FindNearest(p), BruteNearest(points, ids, active, p));
        EXPECT_EQ(grown.FindNearest(p), BruteNearest(grownPoints, grownIds, grownActive, p));
    }
}

TEST(KdTree3D, FindNearestFollowsRemovalsAndInsertionsBetweenSearches) {
    // Enough points for several levels above the small subtrees.
    std::mt19937 random(2718);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    std::vector<Trivex> points = HalfOnGrid(random, 3000, 8, 1.0);
    // The ids must be distinct, as points are looked up by id below. Multiplying by 7919, which
    // 3001 does not divide, gives different remainders for the 3000 indices, all in 0 to 3000.
    std::vector<int> ids(points.size());
    // Ids in no relation to the places: 3001 is prime.
    for (int i = 0; i < static_cast<int>(points.size()); ++i) ids[i] = (i * 7919) % 3001;
    KdTree3D kd(static_cast<int>(points.size()), points.data(), ids.data());
    std::vector<bool> active(points.size(), true);
    std::vector<Trivex> probes(200);
    for (Trivex& p : probes) {
        p = Trivex(1.2 * coordinate(random), 1.2 * coordinate(random), 1.2 * coordinate(random));
        if (random() % 3 == 0) p = Trivex(std::round(8 * p.x) / 8, std::round(8 * p.y) / 8, std::round(8 * p.z) / 8);
    }
    // Captures by reference, so each stage is checked against the points and active flags as they
    // stand at that moment.
    const auto checkAll = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const Trivex& p : probes) EXPECT_EQ(kd.FindNearest(p), BruteNearest(points, ids, active, p));
    };
    checkAll("built");
    // Removing the very points found deactivates nodes at every level.
    for (int round = 0; round < 3; ++round) {
        // Round r takes probes r, r + 3, r + 6 and so on, so the three rounds use each probe once.
        // At most 200 of the 3000 points are removed, so each search still has a point to find.
        for (std::size_t k = round; k < probes.size(); k += 3) {
            const int found = kd.FindNearest(probes[k]);
            const auto at = std::find(ids.begin(), ids.end(), found) - ids.begin();
            ASSERT_TRUE(kd.Remove(points[at], found));
            active[at] = false;
        }
        checkAll("thinned");
    }
    for (int i = 0; i < 30; ++i) {
        points.push_back(Trivex(coordinate(random), coordinate(random), coordinate(random)));
        // Starts above the largest id of the built points, 3000, so that no insertion is refused
        // for an id already present.
        ids.push_back(4000 + i);
        active.push_back(true);
        kd.Insert(points.back(), ids.back());
    }
    checkAll("grown");
}

TEST(KdTree3D, FindNearestEdgeCases) {
    KdTree3D empty(0, nullptr, nullptr);
    EXPECT_EQ(empty.FindNearest(Trivex()), -1);

    // Equally close points: the smallest id, wherever it sits in the tree.
    const std::vector<Trivex> points {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}};
    // All five points lie at distance 1 from the origin, and the smallest id, 4, belongs to the
    // third one given. Neither the input order nor the shape of the tree may influence the answer.
    const int ids[] = {9, 7, 4, 8, 6};
    KdTree3D kd(5, points.data(), ids);
    EXPECT_EQ(kd.FindNearest(Trivex()), 4);
    EXPECT_EQ(kd.FindNearest(Trivex(0.9, 0, 0)), 7);

    // The last active point removed: nothing to find.
    const Trivex one(2, 2, 2);
    const int oneId = 3;
    KdTree3D single(1, &one, &oneId);
    EXPECT_EQ(single.FindNearest(Trivex()), 3);
    // The node stays behind as inactive. The search has to tell a tree of inactive nodes from one
    // with a result, and answer -1 as for an empty tree.
    EXPECT_TRUE(single.Remove(one, oneId));
    EXPECT_EQ(single.FindNearest(Trivex()), -1);
}

TEST(KdTree3D, DumpPrintsPreOrderWithIndent) {
    const std::vector<Trivex> points {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const int ids[] = {10, 11, 12};
    KdTree3D kd(3, points.data(), ids);
    EXPECT_TRUE(kd.Remove(Trivex(2, 0, 0), 12));
    // This Dump takes no stream and writes to standard output, so the output is captured. The
    // capture has to be ended by GetCapturedStdout before another can begin.
    testing::internal::CaptureStdout();
    kd.Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "11 : 1 0 0\n    10 : 0 0 0\n    12 : inactive\n");
}

TEST(SearchTrees, BuildOrderWithManyEqualKeysIsFixed) {
    // Centres on a 3 x 2 x 3 lattice: most split keys tie, so which of the
    // equal records a split takes and where the others go decide the tree.
    // The order is pinned: results and the ids that follow from them must not
    // change when the build gets faster.
    unsigned state = 12345;
    // A small generator of the test's own: unsigned arithmetic wraps by definition, whereas the
    // standard library's distributions may give other numbers elsewhere. A pinned order needs the
    // same input everywhere.
    const auto next = [&state](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    List<RangeSearchTree::AABB> boxes;
    std::vector<Trivex> points;
    std::vector<int> ids;
    for (int i = 0; i < 48; ++i) {
        // Each draw has its own statement to fix the order of the draws. As arguments of one call
        // they could be made in any order, which would change the centres and with them the
        // expected list.
        const double x = next(3);
        const double y = next(2);
        const double z = next(3);
        const Trivex c(x, y, z);
        // Half sizes of 0.25, 0.5 and 0.75 on whole-number centres keep every bound exact in
        // binary, so boxes round the same lattice point tie exactly and no rounding decides a
        // split.
        const double h = 0.25 * (1 + next(3));
        boxes.Append(Box(c.x - h, c.y - h, c.z - h, c.x + h, c.y + h, c.z + h, i));
        points.push_back(c);
        ids.push_back(i);
    }
    const std::vector<int> expected {25, 4,  23, 34, 18, 40, 46, 29, 32, 42, 24, 35, 27, 12, 1,  15,
                                     20, 8,  36, 47, 45, 5,  13, 26, 43, 17, 6,  11, 0,  16, 33, 41,
                                     39, 22, 7,  14, 37, 44, 30, 28, 3,  2,  31, 10, 38, 19, 21, 9};
    auto tree = RangeSearchTree::Create(boxes);
    // The query covers all 48 boxes, so the result is the complete pre-order of the tree and any
    // change to its shape shows.
    EXPECT_EQ(Ids(tree->QueryBox(Box(-9, -9, -9, 9, 9, 9))), expected);
    KdTree3D kd(48, points.data(), ids.data());
    // The point tree gets the same centres and ids and also takes the lower side first, so it must
    // arrive at the very same order as the box tree.
    EXPECT_EQ(Ids(kd.FindNear(Trivex(-9, -9, -9), Trivex(9, 9, 9))), expected);
}

namespace {

// Checks the subtree of `node` (split at `depth`) against the build's promises
// and returns its node count: every key of the lower subtree is at most the
// node's key on the node's axis and every key of the upper one at least; every
// subtree box is the node's box joined with its children's; with `distinct`
// keys the sides of every split differ by at most one node.
int CheckBuiltSubtree(const RangeSearchTree::TreeNode* node, int depth, bool distinct, std::vector<int>& seen) {
    if (node == nullptr) return 0;
    // Ids are collected in pre-order, repeats included, so that the caller can tell whether each
    // record landed in exactly one node.
    seen.push_back(node->record.id);
    // The split axis goes round x, y, z with the depth, so the root has to be checked with depth 0
    // or every comparison would use the wrong axis.
    const int axis = depth % 3;
    const double key = node->record.Key(axis);
    double low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        low[a] = node->record.min[a];
        high[a] = node->record.max[a];
    }
    for (const auto* child : {node->lower, node->upper}) {
        if (child == nullptr) continue;
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], child->subtreeMin[a]);
            high[a] = std::max(high[a], child->subtreeMax[a]);
        }
        // Walks everything below the child, not just the child itself: a node may be in order with
        // its parent and still be on the wrong side of an ancestor further up. Each node is thus
        // compared with all of its ancestors.
        std::vector<const RangeSearchTree::TreeNode*> stack {child};
        while (!stack.empty()) {
            const auto* below = stack.back();
            stack.pop_back();
            if (child == node->lower) {
                // The checks in this function don't stop it at a failure: GoogleTest's ASSERT
                // macros return without a value and can't be used where a count must be returned.
                EXPECT_LE(below->record.Key(axis), key);
            } else {
                EXPECT_GE(below->record.Key(axis), key);
            }
            for (const auto* next : {below->lower, below->upper})
                if (next != nullptr) stack.push_back(next);
        }
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(node->subtreeMin[a], low[a]);
        EXPECT_EQ(node->subtreeMax[a], high[a]);
    }
    const int lower = CheckBuiltSubtree(node->lower, depth + 1, distinct, seen);
    const int upper = CheckBuiltSubtree(node->upper, depth + 1, distinct, seen);
    if (distinct) {
        EXPECT_LE(std::abs(lower - upper), 1);
    }
    return 1 + lower + upper;
}

} // namespace

TEST(SearchTrees, BuiltTreeKeepsSplitOrderAndFittedBoxes) {
    struct BuildCase {
        int n;
        int lattice; ///< 0: random centres; else centres on a lattice of this many steps a side
    };
    // Covers the smallest trees, in which one or both children are absent, then larger ones. The
    // lattice of 4 steps has 64 places for 5000 boxes, about 78 on each, so ties are everywhere.
    const BuildCase cases[] = {{1, 0}, {2, 0}, {3, 0}, {70, 0}, {5000, 0}, {5000, 4}, {20000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n = " << c.n << ", lattice = " << c.lattice);
        std::mt19937 random(c.n + c.lattice);
        std::uniform_real_distribution<double> coordinate(0.0, 10.0);
        List<RangeSearchTree::AABB> boxes;
        for (int i = 0; i < c.n; ++i) {
            Trivex centre(coordinate(random), coordinate(random), coordinate(random));
            if (c.lattice > 0) centre = Trivex(random() % c.lattice, random() % c.lattice, random() % c.lattice);
            boxes.Append(Cube(centre, 0.1 + coordinate(random) / 20, i));
        }
        const auto tree = RangeSearchTree::Create(boxes);
        std::vector<int> seen;
        // Balance to within one node is asked for only with random centres, whose keys practically
        // never tie. The lattice case still has to satisfy the order of keys and the subtree
        // boxes.
        EXPECT_EQ(CheckBuiltSubtree(tree->Root(), 0, c.lattice == 0, seen), c.n);
        std::vector<int> all(c.n);
        for (int i = 0; i < c.n; ++i) all[i] = i;
        EXPECT_EQ(Sorted(seen), all);
    }
}

namespace {

/// Whether two trees are the same node for node: the same shape, and at each
/// place the same record, flags and subtree box.
void ExpectSameTree(const RangeSearchTree::TreeNode* one, const RangeSearchTree::TreeNode* other) {
    // The failing checks here return from this function only, so the caller's loop goes on to its
    // next case. Pairs are pushed even when both are null; they are compared as such and then
    // skipped.
    std::vector<std::pair<const RangeSearchTree::TreeNode*, const RangeSearchTree::TreeNode*>> stack {{one, other}};
    int compared = 0;
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        ASSERT_EQ(a == nullptr, b == nullptr) << "after " << compared << " nodes";
        if (a == nullptr) continue;
        ++compared;
        ASSERT_EQ(a->record.id, b->record.id) << "node " << compared;
        ASSERT_EQ(a->active, b->active);
        ASSERT_EQ(a->fitted, b->fitted);
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_EQ(a->record.min[axis], b->record.min[axis]);
            ASSERT_EQ(a->record.max[axis], b->record.max[axis]);
            ASSERT_EQ(a->subtreeMin[axis], b->subtreeMin[axis]);
            ASSERT_EQ(a->subtreeMax[axis], b->subtreeMax[axis]);
        }
        stack.push_back({a->upper, b->upper});
        stack.push_back({a->lower, b->lower});
    }
}

} // namespace

TEST(RangeSearchTree, BuildInPartsMakesTheOneThreadTree) {
    // Large enough for eight parts, and small enough for fewer or none; random
    // centres, centres on a small lattice (most keys tie at every split) and
    // every box given three times, under its own id and under a repeated one.
    struct PartsCase {
        int n;
        int lattice; ///< 0: random centres; else centres on a lattice of this many steps a side
        bool repeated;
        std::size_t parts;
    };
    const PartsCase cases[] = {{140000, 0, false, 8}, {140000, 3, false, 8}, {150000, 0, true, 8},
                               {70000, 5, true, 3},   {40000, 0, false, 8},  {1000, 2, true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n = " << c.n << ", lattice = " << c.lattice << ", repeated = "
                                        << c.repeated << ", parts = " << c.parts);
        std::mt19937 random(c.n + c.lattice);
        std::uniform_real_distribution<double> coordinate(0.0, 10.0);
        std::vector<RangeSearchTree::AABB> boxes;
        // With repeats each turn adds three boxes, so the loop can overshoot: 70000 ends at 70002
        // and 1000 at 1002. The real count is therefore taken from the vector afterwards.
        while (static_cast<int>(boxes.size()) < c.n) {
            Trivex centre(coordinate(random), coordinate(random), coordinate(random));
            if (c.lattice > 0) centre = Trivex(random() % c.lattice, random() % c.lattice, random() % c.lattice);
            const RangeSearchTree::AABB box = Cube(centre, 0.1 + coordinate(random) / 20, static_cast<int>(boxes.size()));
            boxes.push_back(box);
            if (c.repeated) {
                boxes.push_back(box);
                boxes.push_back(box);
                // The second copy keeps the first one's id, while the third gets its own index.
                // The first turn thus yields ids 0, 0 and 2, and the next begins with 3, so
                // repeated ids and mere repeated boxes are both present.
                boxes.back().id = static_cast<int>(boxes.size()) - 1;
            }
        }
        const int n = static_cast<int>(boxes.size());
        RangeSearchTree alone;
        alone.Build(n, boxes.data());
        RangeSearchTree inParts;
        inParts.BuildInParts(n, boxes.data(), c.parts);
        EXPECT_EQ(inParts.ActiveCount(), n);
        // Goes beyond query results: shape, records, flags and subtree boxes must all agree, so
        // the number of parts may affect the time a build takes but not its outcome.
        ExpectSameTree(alone.Root(), inParts.Root());
        // The same ids and the same order for queries over part borders.
        const RangeSearchTree::AABB queries[] = {Box(-1, -1, -1, 11, 11, 11), Box(4, 4, 4, 6, 6, 6),
                                                 Box(2, 0, 0, 2, 10, 10)};
        for (const auto& query : queries) EXPECT_EQ(Ids(inParts.QueryBox(query)), Ids(alone.QueryBox(query)));
    }
    // A tree built in parts changes as one built alone does.
    RangeSearchTree grown;
    std::vector<RangeSearchTree::AABB> boxes;
    // As 37, 41 and 43 have no common factor and their product is 65231, the 40000 centres are all
    // different, though each single axis has only a few values.
    for (int i = 0; i < 40000; ++i) boxes.push_back(Cube(Trivex(i % 37, i % 41, i % 43), 0.5, i));
    grown.BuildInParts(static_cast<int>(boxes.size()), boxes.data(), 4);
    grown.RemoveIfPresent(7);
    grown.Insert(Cube(Trivex(1, 2, 3), 0.5, 40000));
    EXPECT_FALSE(grown.ContainsId(7));
    EXPECT_TRUE(grown.ContainsId(40000));
    // The query reaches 0.1 round the centre of the new box, while boxes on neighbouring centres
    // end 0.5 away. An older box on that same centre may be found as well, so the test only asks
    // that 40000 be among the results.
    const std::vector<int> found = Ids(grown.QueryBox(Box(0.9, 1.9, 2.9, 1.1, 2.1, 3.1)));
    EXPECT_NE(std::find(found.begin(), found.end(), 40000), found.end());
}

namespace {

// The partition of a split, made one scan step at a time: the behaviour the
// block partition must keep, swap for swap.
int ScanByScanPartition(std::vector<double>& keys, double v) {
    // The pivot stays at place 0 and the scans cover the rest. For keys 2, 3, 1 and pivot 2 both
    // scans stop at once, 3 and 1 change places, the scans cross and 1 is returned: up to that
    // place no key is larger than 2.
    int i = 1;
    int j = static_cast<int>(keys.size()) - 1;
    for (;;) {
        while (i < j && keys[i] < v) ++i;
        while (j >= i && keys[j] > v) --j;
        // The scan from the right may pass the left one, so j can end at i - 1. For keys 1, 2, 3
        // and pivot 1 it runs down to 0, which says that no key belongs below the pivot.
        if (i >= j) return j;
        std::swap(keys[i], keys[j]);
        // Both scans stop at keys equal to the pivot, and those are swapped as well. This looks
        // wasteful, but it spreads equal keys over both sides and keeps splits of tied keys even.
        ++i;
        --j;
    }
}

} // namespace

TEST(SearchTrees, BlockPartitionMakesTheSwapsOfTheScans) {
    // Short and long runs (past a block of stoppers on either side), few and
    // many distinct keys, keys equal to the pivot and NaN keys, which stop
    // both scans.
    struct Case {
        int n;
        int distinct;
        bool nan;
    };
    const Case cases[] = {{2, 2, false}, {3, 1, false},   {9, 3, false},    {64, 2, false},  {65, 65, false},
                          {200, 3, true}, {300, 300, false}, {1000, 7, false}, {1000, 1000, true}};
    std::mt19937 random(3);
    for (const Case& c : cases) {
        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(testing::Message() << "n " << c.n << " distinct " << c.distinct << " trial " << trial);
            std::vector<double> keys(c.n);
            for (double& k : keys)
                k = c.nan && random() % 9 == 0 ? std::nan("") : static_cast<double>(random() % c.distinct);
            // Drawn again without the NaN choice, because this key is the pivot and nothing can be
            // ordered against NaN.
            keys[0] = static_cast<double>(random() % c.distinct);
            std::vector<double> expected = keys;
            const int s = ScanByScanPartition(expected, keys[0]);
            EXPECT_EQ(SearchTreeDetail::HoarePartition(keys.data(), c.n, keys[0], [](double k) { return k; }), s);
            for (int i = 0; i < c.n; ++i) {
                // NaN is unequal to itself, so two NaNs at the same place have to be accepted
                // separately. Comparing place by place makes this a test of the swaps, not just of
                // the two sides.
                const bool same = keys[i] == expected[i] || (std::isnan(keys[i]) && std::isnan(expected[i]));
                ASSERT_TRUE(same) << "place " << i;
            }
        }
    }
}

TEST(SearchTrees, PivotCountsInLanesMatchCountsOneByOne) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const std::vector<double> keys {0.5, nan, 1.0, -inf, 0.5, inf, 0.25, 0.5, nan, -0.0, 0.0};
    // Every length from 0 to 11 is tried, so the counts are checked for the empty input and for
    // whatever keys are left over after the last full group of lanes.
    for (int m = 0; m <= static_cast<int>(keys.size()); ++m) {
        for (double pivot : {0.5, 0.0, inf, -inf, 0.3}) {
            SCOPED_TRACE(testing::Message() << "m " << m << " pivot " << pivot);
            int less = 0, equal = 0, unordered = 0;
            for (int i = 0; i < m; ++i) {
                less += keys[i] < pivot;
                equal += keys[i] == pivot;
                // A value differs from itself only when it is NaN. Such a key is neither less nor
                // equal, so it appears in this count alone. The two zeros are equal, so a pivot of
                // 0.0 counts -0.0 as well.
                unordered += keys[i] != keys[i];
            }
            // No count can be -1, so an output that the call leaves unset is noticed, and so is
            // one that is added to instead of assigned.
            int laneLess = -1, laneEqual = -1, laneUnordered = -1;
            SearchTreeDetail::CountAgainst(keys.data(), m, pivot, laneLess, laneEqual, laneUnordered);
            EXPECT_EQ(laneLess, less);
            EXPECT_EQ(laneEqual, equal);
            EXPECT_EQ(laneUnordered, unordered);
        }
    }
}

TEST(RangeSearchTree, RemoveIfPresentActsAsTestThenRemoveThroughRebuilds) {
    // Ids present, absent, already removed and repeated (two boxes of one id),
    // over more changes than the rebuild threshold: removing where present must
    // leave the same results, in the same order, and the same counters as
    // asking first and removing then.
    RangeSearchTree once;
    RangeSearchTree asked;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0.0, 10.0);
    std::uniform_real_distribution<double> extent(0.0, 1.5);
    for (int step = 0; step < 6000; ++step) {
        // With only 700 ids over 6000 steps, most are met several times and come up absent,
        // present, removed earlier or held by two boxes.
        const int id = static_cast<int>(random() % 700);
        if (random() % 2 == 0) {
            once.RemoveIfPresent(id);
            if (asked.ContainsId(id)) asked.Remove(id);
        } else {
            const auto box = Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), extent(random), id);
            // The id may be present already; then both trees hold two boxes under it, and a later
            // removal has to choose the same one in each.
            once.Insert(box);
            asked.Insert(box);
        }
        ASSERT_EQ(once.ActiveCount(), asked.ActiveCount()) << step;
        ASSERT_EQ(once.ChangeCount(), asked.ChangeCount()) << step;
        // Asks about the id just handled, where the two trees would part first. After removing one
        // of two boxes with the same id, they must still agree on whether it is present.
        ASSERT_EQ(once.ContainsId(id), asked.ContainsId(id)) << step;
        if (step % 50 != 0) continue;
        const auto query = Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), 1.5, 0);
        ASSERT_EQ(Ids(once.QueryBox(query)), Ids(asked.QueryBox(query))) << step;
    }
    EXPECT_GT(once.ActiveCount(), 0);
}

TEST(SearchTrees, LargeTreesKeepPreOrderDownChainsAndForWideQueries) {
    // Large trees are searched a level at a time; their hits must still come
    // in the walk's order, also down a long chain of insertions (boxes and
    // points inserted in order of their centres) and for a query meeting
    // every record.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0.0, 100.0);
    const int built = 20000;
    const int chained = 1500;
    std::vector<RangeSearchTree::AABB> stored;
    std::vector<Trivex> centres;
    // The built centres lie within 0 to 100. The later ones start at x = 200 and advance by 0.01,
    // with very few values in y and z, so each tends to go below the one before and a long chain
    // grows.
    for (int i = 0; i < built + chained; ++i) {
        if (i < built)
            centres.emplace_back(coordinate(random), coordinate(random), coordinate(random));
        else
            centres.emplace_back(200.0 + 0.01 * (i - built), 0.02 * (i % 3), 0.03 * (i % 2));
        stored.push_back(Cube(centres.back(), 0.004 + 0.001 * (i % 5), i));
    }
    List<RangeSearchTree::AABB> first;
    for (int i = 0; i < built; ++i) first.Append(stored[i]);
    auto boxes = RangeSearchTree::Create(first);
    auto points = PointSearchTree::Create(PointList(std::vector<Trivex>(centres.begin(), centres.begin() + built), 0));
    for (int i = built; i < built + chained; ++i) {
        boxes->Insert(stored[i]);
        points->Insert(centres[i], i);
    }
    // A balanced tree of 20000 nodes has 15 levels, so a depth above 64 proves the chain is there.
    // The 1500 insertions stay short of the 2000 changes that the smaller trees in these tests
    // need for a rebuild, which would flatten it.
    ASSERT_GT(TreeDepth(boxes->Root()), 64);
    ASSERT_GT(TreeDepth(points->Root()), 64);

    // The first query meets every record. The other three meet the start, the middle and the end
    // of the chain, whose last centre is at x = 214.99, so hits come from very different depths.
    std::vector<RangeSearchTree::AABB> queries = {Box(-1, -1, -1, 300, 300, 300), Box(200, -1, -1, 200.05, 1, 1),
                                                  Box(207.305, -1, -1, 207.395, 1, 1),
                                                  Box(214.905, -1, -1, 215.5, 1, 1)};
    for (int q = 0; q < 30; ++q)
        queries.push_back(Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), 4.0, 0));
    for (std::size_t q = 0; q < queries.size(); ++q) {
        SCOPED_TRACE(q);
        const auto& query = queries[q];
        // Takes any type with min and max arrays, so the same test serves the stored boxes and the
        // records in the nodes.
        auto overlaps = [&query](const auto& b) {
            for (int a = 0; a < 3; ++a)
                if (b.min[a] > query.max[a] || query.min[a] > b.max[a]) return false;
            return true;
        };
        auto holds = [&query](const Trivex& p) {
            return p.x >= query.min[0] && p.x <= query.max[0] && p.y >= query.min[1] && p.y <= query.max[1] &&
                   p.z >= query.min[2] && p.z <= query.max[2];
        };
        std::vector<int> expectedBoxes;
        std::vector<int> expectedPoints;
        for (int i = 0; i < built + chained; ++i) {
            if (overlaps(stored[i])) expectedBoxes.push_back(i);
            if (holds(centres[i])) expectedPoints.push_back(i);
        }
        const auto boxHits = Ids(boxes->QueryBox(query));
        // The expected ids were gathered in ascending order and need no sorting.
        EXPECT_EQ(Sorted(boxHits), expectedBoxes);
        EXPECT_EQ(boxHits, PreOrderHits(boxes->Root(), false, overlaps));
        const auto pointHits = Ids(points->FindNear(Trivex(query.min[0], query.min[1], query.min[2]),
                                                    Trivex(query.max[0], query.max[1], query.max[2])));
        EXPECT_EQ(Sorted(pointHits), expectedPoints);
        EXPECT_EQ(pointHits,
                  PreOrderHits(points->Root(), true, [&holds](const auto& record) { return holds(record.point); }));
    }
}

// The id index of the trees keeps close ids in pages and the rest in a
// dictionary; whichever holds an id, it must answer as a plain map would,
// through pages made, emptied and freed, and ids that move between the two.
TEST(SearchTrees, NodeIndexActsAsAMapForEveryIdPattern) {
    struct IdPattern {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to. The step is passed
        // so that a pattern can move with time, as the second one does.
        int (*make)(std::mt19937&, int step);
    };
    const IdPattern patterns[] = {
        {"dense from zero", [](std::mt19937& random, int) { return static_cast<int>(random() % 3000); }},
        {"front moving up", [](std::mt19937& random, int step) { return step + static_cast<int>(random() % 700); }},
        {"scattered", [](std::mt19937& random, int) { return static_cast<int>(random() % 2000000000); }},
        // Two ids to a page, more pages than so few ids may open: ids wait in
        // the dictionary until their page opens, and pages open and close.
        {"spread thin",
         [](std::mt19937& random, int) { return 256 * static_cast<int>(random() % 400) + static_cast<int>(random() % 2); }},
        {"negative and far",
         [](std::mt19937& random, int) {
             // A quarter of the ids run from -1 down to -500, a quarter lie just above 2100000000,
             // still within int, and half are below 600. Page arithmetic that goes wrong for
             // negative or very large ids would show here.
             const int pick = static_cast<int>(random() % 4);
             return pick == 0 ? -static_cast<int>(random() % 500) - 1
                    : pick == 1 ? 2100000000 + static_cast<int>(random() % 1000)
                                : static_cast<int>(random() % 600);
         }},
    };
    using Node = SearchTreeDetail::KdNode<3, RangeSearchTree::Item>;
    // Only the addresses matter: the nodes are never filled or read by the test. Many ids share a
    // node, which the index must allow.
    std::vector<Node> nodes(64);
    for (const IdPattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        std::mt19937 random(5);
        SearchTreeDetail::NodeOfId<Node> index;
        std::map<int, Node*> expected;
        for (int step = 0; step < 40000; ++step) {
            const int id = pattern.make(random, step);
            Node* const node = &nodes[random() % nodes.size()];
            // Set replaces whatever the id had, Take returns the pointer and forgets the id, and
            // Find only looks. The last two must give null for an absent id, just when the map has
            // no entry.
            switch (random() % 3) {
            case 0:
                index.Set(id, node);
                expected[id] = node;
                break;
            case 1: {
                const auto found = expected.find(id);
                ASSERT_EQ(index.Take(id), found == expected.end() ? nullptr : found->second);
                if (found != expected.end()) expected.erase(found);
                break;
            }
            default: {
                const auto found = expected.find(id);
                ASSERT_EQ(index.Find(id), found == expected.end() ? nullptr : found->second);
            }
            }
            // Now and then every id goes, so that every page empties.
            if (step % 9973 == 9972) {
                // The erase call returns the next entry, so the loop can take out every id while
                // walking the map. It happens four times in 40000 steps, and the steps after each
                // one fill the emptied index again.
                for (auto it = expected.begin(); it != expected.end(); it = expected.erase(it))
                    ASSERT_EQ(index.Take(it->first), it->second);
            }
        }
        for (const auto& [id, node] : expected) ASSERT_EQ(index.Find(id), node);
        SearchTreeDetail::NodeOfId<Node> moved = std::move(index);
        for (const auto& [id, node] : expected) ASSERT_EQ(moved.Find(id), node);
        // The moved-from index must be empty and still usable: if it kept the pointers, two
        // indexes would answer for the same nodes.
        for (const auto& [id, node] : expected) ASSERT_EQ(index.Find(id), nullptr);
    }
}

// A box tree that keeps a pointer with each box gives, for any query, the
// pointers of the boxes the id query finds, in the same order, through
// insertions, removals, rebuilds and ids given again with a new pointer, in
// small trees and in large ones (searched a level at a time).
TEST(RangeSearchTree, PayloadsFollowTheIdsInQueryOrder) {
    // The generation tells apart two tags made for the same id at different times. The check
    // itself is on the address, so a stale tag with the right id would still fail.
    struct Tag {
        int id;
        int generation;
    };
    struct PayloadCase {
        int built;
        int changes;
    };
    // Begins with an empty tree, a small one and a large one. Each case makes more changes than
    // its tree should need for a rebuild, so payloads have to move along with their records.
    const PayloadCase cases[] = {{0, 3000}, {300, 3000}, {20000, 25000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "built " << c.built << ", changes " << c.changes);
        std::mt19937 random(c.built + 7);
        std::uniform_real_distribution<double> coordinate(0.0, 100.0);
        // Tags stay where they are, as the records a payload points to must.
        std::vector<std::unique_ptr<Tag>> tags;
        std::map<int, const Tag*> live;
        std::vector<RangeSearchTree::AABB> boxes;
        std::vector<const Tag*> payloads;
        // Besides returning a box it stores the new tag and makes it the live one for that id. It
        // must therefore run before live[id] is read, both in the build loop and at the
        // insertions.
        const auto make = [&](int id, int generation) {
            tags.push_back(std::make_unique<Tag>(Tag {id, generation}));
            live[id] = tags.back().get();
            return Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), 0.5 + coordinate(random) / 50,
                        id);
        };
        for (int i = 0; i < c.built; ++i) {
            boxes.push_back(make(i, 0));
            payloads.push_back(live[i]);
        }
        BasicRangeSearchTree<3, Trivex, const Tag*> tree;
        tree.Build(c.built, boxes.data(), payloads.data());
        int nextId = c.built;
        for (int step = 0; step < c.changes; ++step) {
            const int pick = static_cast<int>(random() % 4);
            if (pick == 0 && !live.empty()) {
                auto it = live.begin();
                std::advance(it, random() % live.size());
                tree.Remove(it->first);
                live.erase(it);
            } else {
                // Now and then an id given before comes back with a new tag.
                const bool again = pick == 1 && nextId > 0 && random() % 2 == 0;
                const int id = again ? static_cast<int>(random() % nextId) : nextId++;
                // An id still in the tree is passed over, since inserting it would give two boxes
                // with one id while the map can hold only one tag. The step then ends without a
                // change or a query.
                if (again && live.count(id) > 0) continue;
                const auto box = make(id, step + 1);
                tree.Insert(box, live[id]);
            }
            if (step % 500 != 0) continue;
            for (int q = 0; q < 20; ++q) {
                const auto query = Cube(Trivex(coordinate(random), coordinate(random), coordinate(random)), 3.0, 0);
                const List<int> ids = tree.QueryBox(query);
                const List<const Tag*> found = tree.PayloadsMeetingBox(query);
                ASSERT_EQ(found.Count(), ids.Count());
                for (int k = 0; k < ids.Count(); ++k) {
                    ASSERT_EQ(found[k]->id, ids[k]);
                    // Compares addresses with the current tag of the id. If a query returned an id
                    // that had been removed, at() would throw, so leftovers are caught as well.
                    ASSERT_EQ(found[k], live.at(ids[k]));
                }
            }
        }
        // Most steps insert, so at least this many tags must exist. It guards against a run that
        // skipped or removed so much that the comparisons covered little.
        EXPECT_GT(tags.size(), static_cast<std::size_t>(c.changes / 2));
    }
}

namespace {

// One axis of a box against the query's [0, 1] on that axis; the other axes
// overlap. The expected answers are those of closed boxes compared value by
// value, NaN failing every comparison.
struct AxisCase {
    const char* name;
    double lower;
    double upper;
    bool meets;
};
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// A box misses only when lower > 1 or upper < 0 holds. With NaN as lower the first is false, so
// the upper side decides: 0.5 meets and -1.0 misses. The nextafter values are one double away from
// the border, the closest miss there is.
const AxisCase kAxisCases[] = {
    {"inside", 0.25, 0.75, true},
    {"around", -1.0, 2.0, true},
    {"touching above", 1.0, 2.0, true},
    {"touching below", -1.0, 0.0, true},
    {"touching a negative zero", -1.0, -0.0, true},
    {"just above", std::nextafter(1.0, 2.0), 2.0, false},
    {"just below", -1.0, std::nextafter(0.0, -1.0), false},
    {"far above", 2.0, 3.0, false},
    {"far below", -3.0, -2.0, false},
    {"NaN lower", kNaN, 0.5, true},
    {"NaN upper", 0.5, kNaN, true},
    {"NaN lower, upper below", kNaN, -1.0, false},
    {"NaN upper, lower above", 2.0, kNaN, false},
    {"a NaN point", kNaN, kNaN, true},
    {"infinite around", -kInf, kInf, true},
    {"at infinity above", kInf, kInf, false},
    {"at infinity below", -kInf, -kInf, false},
    {"a point on the upper side", 1.0, 1.0, true},
    {"a point just above", std::nextafter(1.0, 2.0), std::nextafter(1.0, 2.0), false},
    {"a point at a negative zero", -0.0, -0.0, true},
    {"a point just below", std::nextafter(0.0, -1.0), std::nextafter(0.0, -1.0), false},
};

template <int Dim>
void CheckBoxTestOnEveryAxis() {
    double low[Dim];
    double high[Dim];
    for (int a = 0; a < Dim; ++a) {
        low[a] = 0.0;
        high[a] = 1.0;
    }
    // The query is 0 to 1 on every axis and is prepared once, then used for all cases, so testing
    // a box must not change it.
    const SearchTreeDetail::QueryBounds<Dim> test(low, high);
    for (int axis = 0; axis < Dim; ++axis) {
        for (const AxisCase& c : kAxisCases) {
            SCOPED_TRACE(::testing::Message() << Dim << "D axis " << axis << ": " << c.name);
            double lower[Dim];
            double upper[Dim];
            for (int a = 0; a < Dim; ++a) {
                // The other axes lie well inside the query, so the answer rests on the one axis
                // under test. An axis or side that is left out of the comparison is then seen in
                // that axis's misses.
                lower[a] = 0.25;
                upper[a] = 0.75;
            }
            lower[axis] = c.lower;
            upper[axis] = c.upper;
            EXPECT_EQ(test.Meets(lower, upper), c.meets);
            // A point is a box of no extent.
            const bool ofNoExtent = c.lower == c.upper || (std::isnan(c.lower) && std::isnan(c.upper));
            // Boxes with different bounds have no single point to stand for them, so only the
            // equal ones go on to the point test. NaN bounds count as equal here although they do
            // not compare so.
            if (!ofNoExtent) continue;
            const double at = c.lower;
            double point[Dim];
            for (int a = 0; a < Dim; ++a) point[a] = a == axis ? at : 0.5;
            bool held = false;
            // Only the branch for this number of axes is compiled, which is needed because the
            // query takes a Trivex in three dimensions and a Vec2D in two.
            if constexpr (Dim == 3) {
                held = test.Holds(Trivex(point[0], point[1], point[2]));
            } else {
                held = test.Holds(Vec2D(point[0], point[1]));
            }
            // The point must get the same answer as the box of no extent, also for NaN and
            // infinity, so that box trees and point trees agree on what lies on a border.
            EXPECT_EQ(held, c.meets);
        }
    }
}

} // namespace

TEST(SearchTrees, BoxTestComparesEverySideOfEveryAxis) {
    CheckBoxTestOnEveryAxis<2>();
    CheckBoxTestOnEveryAxis<3>();
}
