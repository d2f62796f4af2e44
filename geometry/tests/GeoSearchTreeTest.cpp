/*
 * Checks the bounding-box tree and its queries at two levels. BoxesOnly has items that never
 * report a hit, so it shows the shape of the hierarchy and what queries leave behind on a miss; a
 * triangulated unit cube in a SearchTreePoly gives real hits, closest features and inside tests.
 * Queries answer partly through return values and reference arguments and partly through members
 * such as lastId, featureType and lastNode, which have to be read before the next query on the
 * same tree.
 */
#include "geometry/GeoSearchTree.h"
#include "geometry/SearchTreePoly.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <pthread.h>
#include <fstream>
#include <filesystem>
#include <limits>
#include <sstream>

using namespace ZTools;

namespace {

// The closed unit cube [0, 1]³ as 12 outward-facing triangles; vertex k has the bits x, y, z.
void FillCube(SearchTreePoly& tree)
{
    for (int k = 0; k < 8; ++k)
        tree.nodes.Set(k, Trivex(k & 1, (k >> 1) & 1, (k >> 2) & 1));
    // Corners run counter-clockwise seen from outside: 0, 2, 3 gives the normal (0, 0, -1) for the
    // face z = 0. Face f, counted from 0, gets the ids 2f + 1 and 2f + 2, so x = 0 (f = 4) owns 9
    // and 10; the segment test relies on this order.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int id = 1;
    for (const auto& q : quads) {
        tree.AddTriangle(id++, q[0], q[1], q[2]);
        tree.AddTriangle(id++, q[0], q[2], q[3]);
    }
    // The tree is built from the triangles, so this comes after all nodes and triangles are in
    // place.
    tree.BuildTree();
}

GeoSearchTree::Aabb Box(Trivex min, Trivex max, int id)
{
    GeoSearchTree::Aabb box;
    box.min = min;
    box.max = max;
    box.size = min.Distance(max);
    box.id = id;
    return box;
}

// A kind without items, to look at the hierarchy alone.
class BoxesOnly : public GeoSearchTree {
public:
    // With no item ever hit, whatever a query writes to its outputs comes from the tree walk
    // itself.
    IntType SegmentHitsItem(const Trivex&, const Trivex&, double, double, double, int, Trivex&, int&) override
    {
        return NoHit;
    }
    bool ClosestFeatureOnItem(const Trivex&, int, Trivex&, Trivex&, int&, int&) override { return false; }
    bool ClosestPointOnItem(const Trivex&, int, Trivex&) override { return false; }
};

std::string Structure(GeoSearchTree& tree)
{
    std::ostringstream out;
    tree.PrintStructure(out);
    return out.str();
}

} // namespace

TEST(GeoSearchTree, BuildShapes)
{
    BoxesOnly tree;
    // A single box becomes the root itself, a leaf with the item's id and no children.
    tree.BuildFromBoxes(List<GeoSearchTree::Aabb>{Box({0, 0, 0}, {1, 1, 1}, 7)});
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->id, 7);
    EXPECT_EQ(tree.root->left, nullptr);

    // Building again replaces the former tree. The root now encloses both boxes, hence its max of
    // (3, 1, 1).
    tree.BuildFromBoxes(List<GeoSearchTree::Aabb>{Box({0, 0, 0}, {1, 1, 1}, 7), Box({2, 0, 0}, {3, 1, 1}, 8)});
    EXPECT_EQ(tree.root->id, -1);
    EXPECT_EQ(tree.root->left->id, 7);
    EXPECT_EQ(tree.root->right->id, 8);
    EXPECT_EQ(tree.root->max, Trivex(3, 1, 1));

    // Four boxes along x: split at the mean centre into two pairs; the right part is
    // written from the back of the scratch array, so it comes in reverse order.
    List<GeoSearchTree::Aabb> row;
    // The centres in x are 0.5, 2.5, 4.5 and 6.5 with mean 3.5, so 10 and 11 go left, 12 and 13
    // right.
    for (int i = 0; i < 4; ++i)
        row.Append(Box({2.0 * i, 0, 0}, {2.0 * i + 1, 1, 1}, 10 + i));
    tree.BuildFromBoxes(row);
    EXPECT_EQ(Structure(tree), "-1 (0L)\n"
                               "    -1 (1L)\n"
                               "        10 (2L)\n"
                               "        11 (2R)\n"
                               "    -1 (1R)\n"
                               "        13 (2L)\n"
                               "        12 (2R)\n");

    // Equal centres: the first item is split off alone at every level.
    List<GeoSearchTree::Aabb> same;
    for (int i = 0; i < 4; ++i)
        same.Append(Box({0, 0, 0}, {1, 1, 1}, i));
    // Four equal boxes reach depth 3, one level more for each further box. Inner ids are negative
    // but not always -1: the node over three items has -2 here.
    tree.BuildFromBoxes(same);
    EXPECT_EQ(Structure(tree), "-1 (0L)\n"
                               "    0 (1L)\n"
                               "    -2 (1R)\n"
                               "        1 (2L)\n"
                               "        -1 (2R)\n"
                               "            2 (3L)\n"
                               "            3 (3R)\n");
}

TEST(GeoSearchTree, SplitAxisTies)
{
    // Box k sits at the far end of axis k; the box that ends alone on the right shows the
    // axis the root was split on.
    struct Case {
        const char* name;
        Trivex extent;
        int expectedFirst;
    };
    // The extents are those of the box around all three items. For {2, 2, 1}, x and y tie at 2; a
    // split on y puts only box 1, with centre 1.95, above the mean of about 0.68, so id 1 ends on
    // the right.
    const Case cases[] = {
        {"x and y equal: y", {2, 2, 1}, 1},
        {"y and z equal: z", {1, 2, 2}, 2},
        {"x and z equal: z", {2, 1, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxesOnly tree;
        List<GeoSearchTree::Aabb> boxes;
        for (int axis = 0; axis < 3; ++axis) {
            Trivex min(0, 0, 0), max(0.1, 0.1, 0.1);
            // Moves the box along one axis only: an extent of 2 gives 1.9 to 2 there and 0 to 0.1
            // on the other two.
            min[axis] = max[axis] = c.extent[axis];
            min[axis] -= 0.1;
            boxes.Append(Box(min, max, axis));
        }
        tree.BuildFromBoxes(boxes);
        EXPECT_EQ(tree.root->right->id, c.expectedFirst) << Structure(tree);
    }
}

// Builds and queries a tree over thousands of coincident boxes (one level per box).
void* QueryDeepTree(void* failures)
{
    BoxesOnly tree;
    List<GeoSearchTree::Aabb> boxes;
    for (int i = 0; i < 1500; ++i)
        boxes.Append(Box({0, 0, 0}, {1, 1, 1}, i));
    tree.BuildFromBoxes(boxes);
    // Each failed check adds 1 to the caller's counter, which is how the thread reports its
    // result.
    int& failed = *static_cast<int*>(failures);
    Trivex hit, closest(9, 9, 9);
    failed += tree.FirstHit({-1, 0.5, 0.5}, {2, 0.5, 0.5}, 0, 0, hit) != GeoSearchTree::NoHit;
    // A miss has to leave this id alone, while the hit point is set to the far end of the segment.
    int hitId = -5;
    failed += tree.NearestHit({-1, 0.5, 0.5}, {2, 0.5, 0.5}, 0, 0, hit, hitId) != GeoSearchTree::NoHit;
    failed += hit != Trivex(2, 0.5, 0.5) || hitId != -5;
    // On a miss the point keeps its starting value (9, 9, 9) and lastId is -1.
    tree.ClosestPoint({3, 3, 3}, closest);
    failed += tree.lastId != -1 || closest != Trivex(9, 9, 9);
    List<Trivex> normals;
    // Nothing is compared after this call; it only has to finish within the small stack.
    tree.ClosestFeature({3, 3, 3}, closest, normals);
    List<Trivex> hits;
    List<GeoSearchTree::IntType> types;
    tree.SegmentHits({-1, 0.5, 0.5}, {2, 0.5, 0.5}, 0, 0, 0.01, hits, types);
    failed += hits.Count() != 0;
    return nullptr;
}

TEST(GeoSearchTree, DeepTreesUseNoCallStack)
{
    // A thread stack far smaller than a recursion over 1500 levels would need.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 65536 bytes over 1500 levels leave about 43 bytes a level, too little for a call frame with
    // its saved registers and locals.
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    int failures = 0;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, QueryDeepTree, &failures), 0);
    // The counter lives on this function's stack and is written by the thread, so the join must
    // come before it is read or goes out of scope.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(failures, 0);
}

// The generator state belongs to the class, not to a tree, so each sequence starts with a seed.
// The expected values follow next = (106 * previous + 1283) mod 6075: 0 gives 1283, then 137281
// mod 6075 = 3631.
TEST(GeoSearchTree, GeneratorSequence)
{
    GeoSearchTree::SeedRandom(0.0);
    EXPECT_EQ(GeoSearchTree::NextRandom(), 1283.0 / 6075.0);
    EXPECT_EQ(GeoSearchTree::NextRandom(), 3631.0 / 6075.0);
    EXPECT_EQ(GeoSearchTree::NextRandom(), 3444.0 / 6075.0);
    // 106 * -100 + 1283 = -9317, and the remainder by 6075 is -3242, so draws can be negative.
    GeoSearchTree::SeedRandom(-100.0); // the remainder keeps the dividend's sign
    EXPECT_EQ(GeoSearchTree::NextRandom(), -3242.0 / 6075.0);
    // 106 * 2.5 + 1283 = 1548. Cutting the seed to 2 first would give 1495, so the fraction has to
    // take part in the product.
    GeoSearchTree::SeedRandom(2.5); // the integer part of 1548
    EXPECT_EQ(GeoSearchTree::NextRandom(), 1548.0 / 6075.0);

    // Seeds that fit no integer must still lead to finite draws. Several are taken because a bad
    // state could show only in a later one, and the bound is on the magnitude because draws may be
    // negative.
    for (double seed : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(seed);
        GeoSearchTree::SeedRandom(seed);
        for (int i = 0; i < 3; ++i) {
            const double value = GeoSearchTree::NextRandom();
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_LT(std::fabs(value), 1.0);
        }
    }
}

TEST(GeoSearchTree, PointInsideCube)
{
    SearchTreePoly tree;
    FillCube(tree);
    // Triangle boxes grow by a tenth of their diagonal, √2 for every face triangle.
    EXPECT_NEAR(tree.RayLength(), 2.0 * (1.0 + 0.2 * std::sqrt(2.0)), 1e-15);
    struct Case {
        const char* name;
        Trivex p;
        double onTolerance;
        GeoSearchTree::PointType expected;
    };
    // The cases cover points within the cube, outside it but close, far beyond its box and exactly
    // on the face z = 1, where the tolerance decides for OnBoundary.
    const Case cases[] = {
        {"centre", {0.5, 0.5, 0.5}, 1e-6, GeoSearchTree::Inside},
        {"near a corner inside", {0.1, 0.2, 0.15}, 1e-6, GeoSearchTree::Inside},
        {"outside", {2.0, 0.5, 0.5}, 1e-6, GeoSearchTree::Outside},
        {"outside beside a face", {0.5, -0.3, 0.5}, 1e-6, GeoSearchTree::Outside},
        {"far away", {50, 60, 70}, 1e-6, GeoSearchTree::Outside},
        {"on a face", {0.5, 0.3, 1.0}, 1e-6, GeoSearchTree::OnBoundary},
        {"huge coordinates", {1e300, -1e300, 1e300}, 1e-6, GeoSearchTree::Outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tree.PointInside(c.p, c.onTolerance, false), c.expected);
    }
    // Non-finite points end without undefined behaviour.
    tree.PointInside({std::nan(""), 0.5, 0.5}, 1e-6, false);
    tree.PointInside({std::numeric_limits<double>::infinity(), 0.5, 0.5}, 1e-6, false);

    // A tree that was never filled or built encloses nothing, so the answer is Outside.
    SearchTreePoly empty;
    EXPECT_EQ(empty.PointInside({0, 0, 0}, 1e-6, false), GeoSearchTree::Outside);
}

TEST(GeoSearchTree, SegmentQueriesOnCube)
{
    SearchTreePoly tree;
    FillCube(tree);
    // Entering through the face x = 0 and leaving through x = 1, both away from edges.
    Trivex hit;
    int hitId = -1;
    // The diagonals splitting the faces x = 0 and x = 1 lie on y = z. With y = 0.3 and z = 0.6 the
    // segment stays off them, so the result is FaceHit and not an edge.
    EXPECT_EQ(tree.NearestHit({-1, 0.3, 0.6}, {2, 0.3, 0.6}, 0, 0, hit, hitId), GeoSearchTree::FaceHit);
    EXPECT_NEAR(hit.Distance(Trivex(0, 0.3, 0.6)), 0.0, 1e-15);
    EXPECT_TRUE(hitId == 9 || hitId == 10); // the triangles of the face x = 0
    EXPECT_EQ(tree.lastId, hitId);

    // Run the other way, the same line meets x = 1 first.
    EXPECT_EQ(tree.FirstHit({2, 0.3, 0.6}, {-1, 0.3, 0.6}, 0, 0, hit), GeoSearchTree::FaceHit);
    EXPECT_NEAR(hit.Distance(Trivex(1, 0.3, 0.6)), 0.0, 1e-15);

    List<Trivex> hits;
    List<GeoSearchTree::IntType> types;
    // One entry for each crossed face, with hits and types filled in step.
    tree.SegmentHits({-1, 0.3, 0.6}, {2, 0.3, 0.6}, 0, 0, 0.001, hits, types);
    EXPECT_EQ(hits.Count(), 2);
    for (auto type : types)
        EXPECT_EQ(type, GeoSearchTree::FaceHit);

    // A segment ending before the cube meets nothing; its far end is not a hit.
    hit = Trivex();
    // Even on a miss the hit point is overwritten, with the segment's far end, so only the return
    // value tells whether something was met.
    EXPECT_EQ(tree.NearestHit({-1, 0.3, 0.6}, {-0.5, 0.3, 0.6}, 0, 0, hit, hitId), GeoSearchTree::NoHit);
    EXPECT_EQ(hit, Trivex(-0.5, 0.3, 0.6));
    // A segment that ends exactly on the face does not count as hitting it.
    EXPECT_EQ(tree.NearestHit({-1, 0.3, 0.6}, {0, 0.3, 0.6}, 0, 0, hit, hitId), GeoSearchTree::NoHit);
}

TEST(GeoSearchTree, ClosestFeatureOnCube)
{
    SearchTreePoly tree;
    FillCube(tree);
    struct Case {
        const char* name;
        Trivex p;
        Trivex closest;
        int type;
        int normals;
    };
    // The closest point is each coordinate clamped to [0, 1]: (0.4, -0.5, 1.5) becomes (0.4, 0,
    // 1), on the edge of the faces y = 0 and z = 1, hence two normals. A count of -1 means that
    // the number of normals is not checked.
    const Case cases[] = {
        {"above a face", {0.3, 0.4, 1.5}, {0.3, 0.4, 1}, GeoSearchTree::FaceHit, 1},
        {"beside an edge", {0.4, -0.5, 1.5}, {0.4, 0, 1}, GeoSearchTree::EdgeHit, 2},
        {"beyond a corner", {2, 2, 2}, {1, 1, 1}, GeoSearchTree::VertexHit, -1},
    };
    // The two values differ only in bit 0x4000, and the answers must be the same with it set or
    // clear.
    for (std::uint32_t flags : {0x3007u, 0x7007u}) {
        tree.flags = flags;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " flags " << flags);
            Trivex closest(9, 9, 9);
            List<Trivex> normals;
            tree.ClosestFeature(c.p, closest, normals);
            EXPECT_NEAR(closest.Distance(c.closest), 0.0, 1e-12);
            EXPECT_EQ(tree.featureType, c.type);
            if (c.normals > 0) {
                EXPECT_EQ(normals.Count(), c.normals);
            }
            EXPECT_NE(tree.lastNode, nullptr);
        }
    }
}

TEST(GeoSearchTree, DebugOutput)
{
    SearchTreePoly tree;
    FillCube(tree);
    testing::internal::CaptureStdout();
    tree.Dump();
    const std::string dump = testing::internal::GetCapturedStdout();
    // Twelve lines for each of the twelve triangles, as many as a box has edges; lines for inner
    // nodes would raise the count.
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 12 * 12);
    EXPECT_EQ(dump.substr(0, 2), "e ");

    // The inside test writes no trace file, with or without its own trace switch.
    const ScratchDirectory scratch;
    // Captured only to keep the trace out of the test log; the text is dropped.
    testing::internal::CaptureStdout();
    tree.PointInside({0.5, 0.5, 0.5}, 1e-6, true);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(std::filesystem::exists("data_tag_trace.txt"));

    // Has to follow the check above, because this call creates the very file that must not exist
    // there.
    ASSERT_TRUE(tree.DumpTagTrace(5));
    std::ifstream trace("data_tag_trace.txt");
    std::string first;
    std::getline(trace, first);
    EXPECT_EQ(first.substr(0, 2), "5 ");
    // The first line has already been read, so the count starts at 1.
    int lines = 1;
    for (std::string line; std::getline(trace, line);)
        ++lines;
    EXPECT_GE(lines, 2);
}
