#include "mesher/generate/SurfLoops.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using Msh3D::SurfLoops;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Corners of the 4 x 4 square in the plane z = 0, counter-clockwise, and
// points inside it.
const std::map<int, Trivex> kPoints = {
    {1, {0, 0, 0}}, {2, {4, 0, 0}}, {3, {4, 4, 0}}, {4, {0, 4, 0}},
    {5, {1, 1, 0}}, {6, {3, 1, 0}}, {7, {3, 3, 0}}, {8, {1, 3, 0}},
    {9, {2, 2, 0}}, {10, {2, 0, 0}}, {11, {2, 4, 0}}, {12, {1, 2, 0}},
};

void Edge(SurfLoops& loops, int a, int b) { loops.AddEdge(a, kPoints.at(a), b, kPoints.at(b)); }
void Cut(SurfLoops& loops, int a, int b) { loops.AddCut(a, kPoints.at(a), b, kPoints.at(b)); }

/// The loops' vertex ids, ring by ring.
std::vector<std::vector<int>> Ids(const SurfLoops& loops)
{
    std::vector<std::vector<int>> ids;
    for (const auto& loop : loops.Loops()) {
        ids.emplace_back();
        for (const auto& entry : loop) {
            ids.back().push_back(entry.first);
            EXPECT_EQ(entry.second, kPoints.at(entry.first));
        }
    }
    return ids;
}

/// Every ring is in ring order: each edge ends where the next begins, the last where the first begins.
void ExpectClosed(const SurfLoops& loops)
{
    for (const auto& ring : loops.rings) {
        const SurfLoops::Ring::Node* node = ring->Start();
        for (int i = 0; i < ring->Count(); ++i, node = node->next)
            EXPECT_EQ(node->value.end, node->next->value.start);
    }
}

/// The square 1-2-3-4 with 10 on its bottom side and 11 on its top side.
SurfLoops Square(bool outOfOrder)
{
    SurfLoops loops;
    const int sides[6][2] = {{1, 10}, {10, 2}, {2, 3}, {3, 11}, {11, 4}, {4, 1}};
    const int order[6] = {0, 1, 2, 3, 4, 5};
    const int shuffled[6] = {3, 0, 5, 1, 4, 2};
    for (int i = 0; i < 6; ++i) {
        const int* side = sides[outOfOrder ? shuffled[i] : order[i]];
        Edge(loops, side[0], side[1]);
    }
    return loops;
}

TEST(SurfLoops, SquareAndEdgesOutOfOrder) {
    SurfLoops inOrder = Square(false);
    EXPECT_EQ(inOrder.chains.Count(), 1);
    inOrder.CloseChains();
    EXPECT_EQ(Ids(inOrder), (std::vector<std::vector<int>>{{1, 10, 2, 3, 11, 4}}));
    inOrder.CloseChains();
    EXPECT_EQ(inOrder.rings.Count(), 1);

    // Out of order: 3-11, 1-10, 4-1, 10-2, 11-4, 2-3 merge into one chain from 3.
    SurfLoops shuffled = Square(true);
    EXPECT_EQ(shuffled.chains.Count(), 1);
    shuffled.CloseChains();
    EXPECT_EQ(Ids(shuffled), (std::vector<std::vector<int>>{{3, 11, 4, 1, 10, 2}}));
    ExpectClosed(shuffled);

    // An open chain still becomes a ring.
    SurfLoops open;
    Edge(open, 1, 2);
    Edge(open, 2, 3);
    open.CloseChains();
    EXPECT_EQ(Ids(open), (std::vector<std::vector<int>>{{1, 2}}));
}

TEST(SurfLoops, CutSplittingARing) {
    SurfLoops loops = Square(false);
    loops.CloseChains();
    Cut(loops, 10, 11);
    EXPECT_EQ(Ids(loops), (std::vector<std::vector<int>>{{10, 11, 4, 1}, {11, 10, 2, 3}}));
    ExpectClosed(loops);
    for (const auto& ring : loops.rings) {
        const SurfLoops::Ring::Node* node = ring->Start();
        EXPECT_FALSE(node->value.boundary);
        EXPECT_TRUE(node->next->value.boundary);
    }

    // The same cut again, either way, changes nothing.
    Cut(loops, 10, 11);
    Cut(loops, 11, 10);
    EXPECT_EQ(loops.rings.Count(), 2);
    EXPECT_EQ(Ids(loops)[0].size(), 4u);
}

TEST(SurfLoops, SlitsAndFreeCuts) {
    // A slit from the ring vertex 10 to the inner point 9: the loop visits 10 twice.
    SurfLoops slit = Square(false);
    slit.CloseChains();
    Cut(slit, 10, 9);
    EXPECT_EQ(Ids(slit), (std::vector<std::vector<int>>{{1, 10, 9, 10, 2, 3, 11, 4}}));
    // A slit given the other way round goes into the same corner.
    SurfLoops reversed = Square(false);
    reversed.CloseChains();
    Cut(reversed, 9, 10);
    EXPECT_EQ(Ids(reversed), (std::vector<std::vector<int>>{{1, 10, 9, 10, 2, 3, 11, 4}}));

    // A cut between two vertices on no ring adds a two-edge ring reading b, a.
    SurfLoops free = Square(false);
    free.CloseChains();
    Cut(free, 5, 7);
    ASSERT_EQ(free.rings.Count(), 2);
    EXPECT_EQ(Ids(free)[1], (std::vector<int>{7, 5}));
    ExpectClosed(free);
}

// A hole (ring 5-8-7-6, clockwise) joined to the outer ring by a cut: one ring
// visiting both ends of the cut twice.
TEST(SurfLoops, CutJoiningTwoRings) {
    SurfLoops loops = Square(false);
    Edge(loops, 5, 8);
    Edge(loops, 8, 7);
    Edge(loops, 7, 6);
    Edge(loops, 6, 5);
    loops.CloseChains();
    ASSERT_EQ(loops.rings.Count(), 2);
    Cut(loops, 10, 5);
    ASSERT_EQ(loops.rings.Count(), 1);
    EXPECT_EQ(Ids(loops), (std::vector<std::vector<int>>{{1, 10, 5, 8, 7, 6, 5, 10, 2, 3, 11, 4}}));
    ExpectClosed(loops);
}

/// The loop of the given ids with its corners' positions in kPoints.
SurfLoops::Loop LoopOf(const std::vector<int>& ids)
{
    SurfLoops::Loop loop;
    for (int id : ids)
        loop.Append({id, kPoints.at(id)});
    return loop;
}

/// SplitAtBridges with the plane z = 0 as the parameter plane.
std::vector<std::vector<int>> SplitIds(const std::vector<int>& ids)
{
    const SurfLoops::Loop loop = LoopOf(ids);
    List<ZTools::Vec2D> params;
    for (const auto& corner : loop)
        params.Append({corner.second.x, corner.second.y});
    std::vector<std::vector<int>> pieces;
    for (const SurfLoops::Loop& piece : SurfLoops::SplitAtBridges(loop, params)) {
        pieces.emplace_back();
        for (const auto& corner : piece)
            pieces.back().push_back(corner.first);
    }
    return pieces;
}

double SignedArea(const std::vector<int>& ids)
{
    double twice = 0.0;
    for (size_t i = 0; i < ids.size(); ++i) {
        const Trivex& a = kPoints.at(ids[i]);
        const Trivex& b = kPoints.at(ids[(i + 1) % ids.size()]);
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5 * twice;
}

// A loop across a bridge (the cut 10-5 from the square to the hole 5-8-7-6)
// lies on both sides of it: it comes back as two loops of the same turn and
// total area that each pass a vertex once, the bridge's two sides on
// different loops. Slits (out and back, alone or as a tree) and a loop
// without a repeated vertex come back whole.
TEST(SurfLoops, SplitAtBridgesPassesEachVertexOnce) {
    const std::vector<int> bridged = {1, 10, 5, 8, 7, 6, 5, 10, 2, 3, 11, 4};
    const std::vector<std::vector<int>> pieces = SplitIds(bridged);
    ASSERT_EQ(pieces.size(), 2u);
    double area = 0.0;
    int inward = -1;
    int outward = -1;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const std::vector<int>& piece = pieces[p];
        EXPECT_GT(SignedArea(piece), 0.0);
        area += SignedArea(piece);
        std::map<int, int> visits;
        for (size_t i = 0; i < piece.size(); ++i) {
            EXPECT_EQ(++visits[piece[i]], 1) << "vertex " << piece[i] << " of piece " << p;
            const int next = piece[(i + 1) % piece.size()];
            if (piece[i] == 10 && next == 5)
                inward = static_cast<int>(p);
            if (piece[i] == 5 && next == 10)
                outward = static_cast<int>(p);
        }
    }
    EXPECT_DOUBLE_EQ(area, 16.0 - 4.0);
    EXPECT_GE(inward, 0);
    EXPECT_GE(outward, 0);
    EXPECT_NE(inward, outward);

    const std::vector<int> whole[] = {
        {1, 10, 9, 10, 2, 3, 11, 4},
        {1, 10, 9, 8, 9, 7, 9, 10, 2, 3, 11, 4},
        {1, 10, 2, 3, 11, 4},
    };
    for (const std::vector<int>& ids : whole)
        EXPECT_EQ(SplitIds(ids), (std::vector<std::vector<int>>{ids}));
}

// Two slits at 9 make it occur at two corners; a further cut from 9 picks the
// corner that holds its direction, and a cut from 9 to a ring vertex splits.
TEST(SurfLoops, CornerChoiceAtARepeatedVertex) {
    SurfLoops loops = Square(false);
    loops.CloseChains();
    Cut(loops, 10, 9);
    Cut(loops, 9, 7);
    EXPECT_EQ(Ids(loops), (std::vector<std::vector<int>>{{1, 10, 9, 7, 9, 10, 2, 3, 11, 4}}));
    Cut(loops, 9, 8);
    EXPECT_EQ(Ids(loops), (std::vector<std::vector<int>>{{1, 10, 9, 8, 9, 7, 9, 10, 2, 3, 11, 4}}));
    ExpectClosed(loops);

    Cut(loops, 9, 11);
    ASSERT_EQ(loops.rings.Count(), 2);
    ExpectClosed(loops);
    int edges = 0;
    for (const auto& ring : loops.rings)
        edges += ring->Count();
    EXPECT_EQ(edges, 12 + 2);
}

TEST(SurfLoops, AngleKeyFallsWithTheAngle) {
    const ZTools::Vec2D u(1, 0);
    EXPECT_DOUBLE_EQ(SurfLoops::AngleKey(u, {1, 0}), 1.0);
    EXPECT_NEAR(SurfLoops::AngleKey(u, {0, 1}), std::sqrt(0.5), 1e-15);
    EXPECT_DOUBLE_EQ(SurfLoops::AngleKey(u, {-1, 0}), 0.0);
    EXPECT_NEAR(SurfLoops::AngleKey(u, {0, -1}), -std::sqrt(0.5), 1e-15);
}

// The path 10-12-11 splits the square into two rings that both hold 10 and
// 11. A cut 10-11 whose end positions point into corners on different rings
// takes the first pair of corners on one ring and splits that ring.
TEST(SurfLoops, CornersOnTwoRingsSplitOneRing) {
    SurfLoops loops = Square(false);
    loops.CloseChains();
    Cut(loops, 10, 12);
    Cut(loops, 12, 11);
    ASSERT_EQ(loops.rings.Count(), 2);
    EXPECT_EQ(Ids(loops), (std::vector<std::vector<int>>{{12, 11, 4, 1, 10}, {11, 12, 10, 2, 3}}));

    // From 11 towards (-2, 2) lies in the left ring's corner, from 10 towards (4, 2) in the right one's.
    loops.AddCut(10, {-2, 2, 0}, 11, {4, 2, 0});
    ASSERT_EQ(loops.rings.Count(), 3);
    ExpectClosed(loops);
    int edges = 0;
    for (const auto& ring : loops.rings)
        edges += ring->Count();
    EXPECT_EQ(edges, 12);
    EXPECT_EQ(loops.rings[0]->Count(), 5);
}

TEST(SurfLoops, DumpRingsListsVertexPairs) {
    SurfLoops loops = Square(false);
    loops.CloseChains();
    Cut(loops, 5, 7);
    // Setting up the mesher's streams writes the plot file into the working directory.
    const ScratchDirectory scratch;
    testing::internal::CaptureStderr();
    loops.DumpRings();
    const std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(text, "Num Rings: 2\n"
                    "    0 : (1,10) (10,2) (2,3) (3,11) (11,4) (4,1)\n"
                    "    1 : (7,5) (5,7)\n");
}

} // namespace
