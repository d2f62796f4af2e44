#include "mesher/frontend/FindMeshBound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Msh3D::FindMeshBound;
using ZTools::Dict;
using ZTools::UPair;

namespace {

/// Corner node ids of the unit hexahedron: node i + 2j + 4k + 1 at corner (i, j, k).
const int kBoundHex[8] = {1, 2, 3, 4, 5, 6, 7, 8};
/// Two tetrahedra on the hexahedron's top face (5, 6, 7, 8) with apex 9, split
/// along one diagonal or the other.
const int kBoundTopTets[2][2][4] = {{{5, 6, 8, 9}, {5, 8, 7, 9}}, {{7, 8, 6, 9}, {5, 7, 6, 9}}};

/// Number of boundary faces whose sides are exactly (first, second).
int BoundFacesWithSides(const FindMeshBound& finder, int first, int second)
{
    int count = 0;
    for (const auto& entry : finder.BoundarySides())
        count += entry.value == UPair<int>{first, second} ? 1 : 0;
    return count;
}

} // namespace

TEST(FindMeshBound, OneTetrahedronHasFourFaces)
{
    Dict<int, int> flags;
    FindMeshBound finder(flags);
    const int tet[4] = {1, 2, 3, 4};
    finder.AddTetFaces(10, 5, tet);
    finder.Compute();

    ASSERT_EQ(finder.BoundaryFaces().Count(), 4);
    const int expectedCorners[4][3] = {{1, 2, 3}, {2, 4, 3}, {3, 4, 1}, {1, 4, 2}};
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        const auto& corners = finder.BoundaryFaces().Get(id);
        ASSERT_EQ(corners.Count(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(corners[k], expectedCorners[id][k]);
        EXPECT_EQ(finder.BoundarySides().Get(id), (UPair<int>{-1, 0}));
        const FindMeshBound::FaceOwners& owners = finder.BoundaryOwners().Get(id);
        EXPECT_EQ(owners.secondOwner, -1);
        EXPECT_EQ(owners.firstOwner, 10);
        EXPECT_EQ(owners.secondLocal, -1);
        EXPECT_EQ(owners.firstLocal, id);
    }
    EXPECT_EQ(finder.RegionNumbers().Get(0), 5);
    EXPECT_EQ(finder.RetainedFaces().Count(), 0);
}

TEST(FindMeshBound, SharedFaceIsBoundaryOnlyBetweenRegions)
{
    struct Case {
        const char* name;
        int secondRegion;
        int faces;
    };
    const Case cases[] = {{"one region", 1, 6}, {"two regions", 2, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict<int, int> flags;
        FindMeshBound finder(flags);
        const int first[4] = {1, 2, 3, 4};
        const int second[4] = {1, 3, 2, 5};
        finder.AddTetFaces(1, 1, first);
        finder.AddTetFaces(2, c.secondRegion, second);
        finder.Compute();
        EXPECT_EQ(finder.BoundaryFaces().Count(), c.faces);
        // The interface is met from both sides but entered once, with both regions.
        EXPECT_EQ(BoundFacesWithSides(finder, 1, 0), c.faces == 7 ? 1 : 0);
    }
}

TEST(FindMeshBound, DisconnectedRegionSplitsIntoPieces)
{
    Dict<int, int> flags;
    FindMeshBound finder(flags);
    const int near[4] = {1, 2, 3, 4};
    const int far[4] = {11, 12, 13, 14};
    finder.AddTetFaces(1, 3, near);
    finder.AddTetFaces(2, 3, far);
    finder.Compute();

    ASSERT_EQ(finder.RegionNumbers().Count(), 2);
    EXPECT_EQ(finder.RegionNumbers().Get(0), 3);
    EXPECT_EQ(finder.RegionNumbers().Get(1), 3);
    // Each piece has one element, and its faces carry the piece's own index.
    const auto pieceOf = [&finder](int element) {
        for (const auto& entry : finder.RegionElements()) {
            if (entry.value.Contains(element))
                return entry.value.Count() == 1 ? entry.key : -2;
        }
        return -1;
    };
    EXPECT_NE(pieceOf(1), pieceOf(2));
    ASSERT_EQ(finder.BoundaryOwners().Count(), 8);
    for (const auto& entry : finder.BoundaryOwners()) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(finder.BoundarySides().Get(entry.key), (UPair<int>{-1, pieceOf(entry.value.firstOwner)}));
    }
}

TEST(FindMeshBound, QuadAgainstTwoTrianglesLeavesTheBoundary)
{
    struct Case {
        const char* name;
        int tetRegion;
        int diagonal;
    };
    const Case cases[] = {{"same region", 1, 0}, {"other region", 2, 0}, {"other diagonal", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict<int, int> flags;
        FindMeshBound finder(flags);
        finder.AddHexFaces(1, 1, kBoundHex);
        finder.AddTetFaces(2, c.tetRegion, kBoundTopTets[c.diagonal][0]);
        finder.AddTetFaces(3, c.tetRegion, kBoundTopTets[c.diagonal][1]);
        finder.Compute();

        // Five hexahedron faces and the four outer tetrahedron faces remain.
        EXPECT_EQ(finder.BoundaryFaces().Count(), 9);
        const int top[4] = {5, 6, 7, 8};
        const int baseA[3] = {kBoundTopTets[c.diagonal][0][0], kBoundTopTets[c.diagonal][0][1],
                              kBoundTopTets[c.diagonal][0][2]};
        const int baseB[3] = {kBoundTopTets[c.diagonal][1][0], kBoundTopTets[c.diagonal][1][1],
                              kBoundTopTets[c.diagonal][1][2]};
        for (const auto& entry : finder.BoundaryFaces()) {
            const ZTools::FaceKey key = ZTools::FaceKey::Of(entry.value.Count(), &entry.value[0]);
            EXPECT_NE(key, ZTools::FaceKey::Of(4, top));
            EXPECT_NE(key, ZTools::FaceKey::Of(3, baseA));
            EXPECT_NE(key, ZTools::FaceKey::Of(3, baseB));
        }
        // The tetrahedra's region (met second) becomes the hexahedron's everywhere.
        ASSERT_EQ(finder.RegionNumbers().Count(), 1);
        EXPECT_EQ(finder.RegionNumbers().Get(0), 1);
        EXPECT_EQ(BoundFacesWithSides(finder, -1, 0), 9);
    }
}

TEST(FindMeshBound, RetainedFacesHaveEveryCornerFlagged)
{
    Dict<int, int> flags;
    flags.Set(1, 1);
    flags.Set(2, 2);
    flags.Set(3, 1);
    FindMeshBound finder(flags);
    const int tet[4] = {1, 2, 3, 4};
    finder.AddTetFaces(10, 0, tet);
    finder.Compute();
    ASSERT_EQ(finder.RetainedFaces().Count(), 1);
    EXPECT_TRUE(finder.RetainedFaces().Contains(0));  // face (1, 2, 3)
}

TEST(FindMeshBound, MixedShapesShareTheirQuadrilateral)
{
    // A wedge and a pyramid on the hexahedron: shared quadrilaterals are
    // interior, whatever corner each element starts its face with.
    Dict<int, int> flags;
    FindMeshBound finder(flags);
    finder.AddHexFaces(1, 0, kBoundHex);
    const int pyramid[5] = {5, 6, 8, 7, 9};
    finder.AddPyramidFaces(2, 0, pyramid);
    const int wedge[6] = {1, 3, 10, 2, 4, 11};
    finder.AddWedgeFaces(3, 0, wedge);
    finder.Compute();
    // Hexahedron 6 - 2, pyramid 5 - 1, wedge 5 - 1.
    EXPECT_EQ(finder.BoundaryFaces().Count(), 12);
}

// The face look-ups index arrays by node and element slot; ids far apart or
// huge go another way (node ids are positive here: -1 marks a triangle). A node numbering that keeps the order of
// the ids must give the same boundary in the same order. The element ids (the
// same in every run: their order is the tables' order) are half far apart.
TEST(FindMeshBound, BoundaryDoesNotDependOnTheNumbering)
{
    // A 3 x 2 x 2 block of bricks in two regions, with one brick of the first
    // region cut off from the rest of it, so the region splits.
    const auto node = [](int i, int j, int k) { return 1 + i + 4 * (j + 3 * k); };
    struct Numbering {
        const char* name;
        int (*map)(int);
    };
    const Numbering numberings[] = {
        {"dense", [](int id) { return id; }},
        {"far apart and huge", [](int id) { return id < 20 ? id * 1000 + 7 : 2000000000 - (60 - id) * 7; }},
        {"sparse", [](int id) { return id * 30000000; }},
    };
    struct Result {
        std::vector<std::vector<int>> corners;
        std::vector<UPair<int>> sides;
        std::vector<int> owners;
        std::vector<int> regions;
    };
    std::vector<Result> results;
    for (const Numbering& numbering : numberings) {
        SCOPED_TRACE(numbering.name);
        Dict<int, int> flags;
        flags.Set(numbering.map(1), 1);
        flags.Set(numbering.map(2), 1);
        flags.Set(numbering.map(5), 1);
        flags.Set(numbering.map(6), 1);
        FindMeshBound finder(flags);
        int element = 0;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 3; ++i) {
                    int corners[8];
                    for (int c = 0; c < 8; ++c)
                        corners[c] = numbering.map(node(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1)));
                    ++element;
                    const int region = (i == 1) ? 2 : 1;
                    finder.AddHexFaces(element <= 6 ? element : 2000000000 - element, region, corners);
                }
        finder.Compute();
        Result result;
        for (const auto& entry : finder.BoundaryFaces()) {
            std::vector<int> corners = {entry.key};
            for (const int corner : entry.value)
                corners.push_back(corner);
            result.corners.push_back(corners);
            result.sides.push_back(finder.BoundarySides().Get(entry.key));
            const FindMeshBound::FaceOwners& owners = finder.BoundaryOwners().Get(entry.key);
            result.owners.insert(result.owners.end(), {owners.firstOwner, owners.firstLocal, owners.secondOwner,
                                                       owners.secondLocal, finder.RetainedFaces().Contains(entry.key)});
        }
        for (const auto& entry : finder.RegionElements()) {
            result.regions.push_back(entry.key);
            result.regions.push_back(finder.RegionNumbers().Get(entry.key));
            for (const auto& member : entry.value)
                result.regions.push_back(member.key);
        }
        results.push_back(result);
    }
    const Result& dense = results[0];
    EXPECT_EQ(dense.corners.size(), 40u);
    for (std::size_t n = 1; n < results.size(); ++n) {
        SCOPED_TRACE(numberings[n].name);
        const auto map = numberings[n].map;
        const Result& other = results[n];
        ASSERT_EQ(other.corners.size(), dense.corners.size());
        for (std::size_t f = 0; f < dense.corners.size(); ++f) {
            std::vector<int> mapped = {dense.corners[f][0]};
            for (std::size_t k = 1; k < dense.corners[f].size(); ++k)
                mapped.push_back(map(dense.corners[f][k]));
            EXPECT_EQ(other.corners[f], mapped);
            EXPECT_EQ(other.sides[f], dense.sides[f]);
        }
        EXPECT_EQ(other.owners, dense.owners);
        EXPECT_EQ(other.regions, dense.regions);
    }
}

// A row of bricks whose region numbers alternate: each number falls into the
// face-connected pieces of its run, whether every brick came once or twice
// (a brick registered again may sit in two regions' tables, so pieces are
// then told by those tables rather than by the brick's last number).
TEST(FindMeshBound, RegionsSplitIntoTheirRunsOfBricks)
{
    const int regionOfBrick[9] = {1, 1, 2, 1, 1, 2, 2, 1, 3};
    const std::vector<std::vector<std::vector<int>>> expected = {
        {{1, 2}, {4, 5}, {8}},  // region 1
        {{3}, {6, 7}},          // region 2
        {{9}},                  // region 3
    };
    const auto node = [](int i, int j, int k) { return 1 + i + 10 * (j + 2 * k); };
    for (const int times : {1, 2}) {
        SCOPED_TRACE(times);
        Dict<int, int> flags;
        FindMeshBound finder(flags);
        for (int again = 0; again < times; ++again)
            for (int i = 0; i < 9; ++i) {
                int corners[8];
                for (int c = 0; c < 8; ++c)
                    corners[c] = node(i + (c & 1), (c >> 1) & 1, (c >> 2) & 1);
                finder.AddHexFaces(i + 1, regionOfBrick[i], corners);
            }
        finder.Compute();
        std::vector<std::vector<std::vector<int>>> pieces(3);
        for (const auto& entry : finder.RegionElements()) {
            std::vector<int> members;
            for (const auto& member : entry.value)
                members.push_back(member.key);
            std::sort(members.begin(), members.end());
            pieces[static_cast<std::size_t>(finder.RegionNumbers().Get(entry.key) - 1)].push_back(members);
        }
        for (auto& ofRegion : pieces)
            std::sort(ofRegion.begin(), ofRegion.end());
        EXPECT_EQ(pieces, expected);
    }
}

// Elements come in runs of one region and the runs return: each region number
// gets one index in the order first met, and every element lands in its own
// number's table, however the runs interleave.
TEST(FindMeshBound, RegionTablesFollowTheRunsOfRegionNumbers)
{
    struct RunCase {
        const char* name;
        std::vector<int> regionOfBrick;
    };
    const RunCase cases[] = {
        {"one run", {4, 4, 4, 4}},
        {"alternating", {4, 9, 4, 9, 4, 9}},
        {"runs that return", {9, 9, 4, 4, 4, 9, -3, -3, 9, 2000000000, 4}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dict<int, int> flags;
        FindMeshBound finder(flags);
        std::vector<int> numbers;
        std::vector<std::vector<int>> members;
        // Bricks apart from each other, so that no piece splits.
        for (std::size_t b = 0; b < c.regionOfBrick.size(); ++b) {
            int corners[8];
            for (int k = 0; k < 8; ++k)
                corners[k] = 100 * static_cast<int>(b) + kBoundHex[k];
            const int region = c.regionOfBrick[b];
            finder.AddHexFaces(static_cast<int>(b) + 1, region, corners);
            const auto at = std::find(numbers.begin(), numbers.end(), region);
            if (at == numbers.end()) {
                numbers.push_back(region);
                members.push_back({});
            }
            members[static_cast<std::size_t>(std::find(numbers.begin(), numbers.end(), region) - numbers.begin())]
                .push_back(static_cast<int>(b) + 1);
        }
        // Before the split, and after it (one piece per brick).
        for (std::size_t index = 0; index < numbers.size(); ++index) {
            EXPECT_EQ(finder.RegionNumbers().Get(static_cast<int>(index)), numbers[index]);
            std::vector<int> found;
            for (const auto& member : finder.RegionElements().Get(static_cast<int>(index)))
                found.push_back(member.key);
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, members[index]);
        }
        finder.Compute();
        EXPECT_EQ(finder.RegionElements().Count(), static_cast<int>(c.regionOfBrick.size()));
        for (const auto& entry : finder.RegionElements()) {
            ASSERT_EQ(entry.value.Count(), 1);
            const int brick = (*entry.value.begin()).key;
            EXPECT_EQ(finder.RegionNumbers().Get(entry.key), c.regionOfBrick[static_cast<std::size_t>(brick - 1)]);
        }
    }
}

// A piece that is connected only the long way round stays one piece: a ring of
// bricks about a brick of another region, with one more brick of the ring's
// region far off, whatever brick the ring's table walks from first.
TEST(FindMeshBound, RingAboutAnotherRegionStaysOnePiece)
{
    const auto node = [](int i, int j, int k) { return 1 + i + 10 * (j + 10 * k); };
    const std::vector<std::vector<int>> expectedRing = {{1, 2, 3, 4, 6, 7, 8, 9}, {10}};
    for (const int first : {1, 4, 9}) {
        SCOPED_TRACE(first);
        Dict<int, int> flags;
        FindMeshBound finder(flags);
        std::vector<int> order = {first};
        for (int b = 1; b <= 10; ++b)
            if (b != first)
                order.push_back(b);
        for (const int b : order) {
            // Bricks 1-9 on a 3 x 3 grid, brick 10 apart.
            const int i = b == 10 ? 7 : (b - 1) % 3, j = b == 10 ? 7 : (b - 1) / 3;
            int corners[8];
            for (int c = 0; c < 8; ++c)
                corners[c] = node(i + (c & 1), j + ((c >> 1) & 1), (c >> 2) & 1);
            finder.AddHexFaces(b, b == 5 ? 2 : 1, corners);
        }
        finder.Compute();
        std::vector<std::vector<int>> ring;
        for (const auto& entry : finder.RegionElements()) {
            std::vector<int> members;
            for (const auto& member : entry.value)
                members.push_back(member.key);
            std::sort(members.begin(), members.end());
            if (finder.RegionNumbers().Get(entry.key) == 1)
                ring.push_back(members);
            else
                EXPECT_EQ(members, std::vector<int>{5});
        }
        std::sort(ring.begin(), ring.end());
        EXPECT_EQ(ring, expectedRing);
    }
}

// Bricks touching across a face of another region's brick are not one piece
// for that: a row of regions 1, 2, 1 with one more brick of region 2 far off
// makes four pieces, however many regions they share.
TEST(FindMeshBound, PiecesJoinOnlyWithinTheirRegion)
{
    const auto node = [](int i, int j, int k) { return 1 + i + 100 * (j + 2 * k); };
    Dict<int, int> flags;
    FindMeshBound finder(flags);
    const int columnOf[4] = {0, 1, 2, 50};
    const int regionOf[4] = {1, 2, 1, 2};
    for (int b = 0; b < 4; ++b) {
        int corners[8];
        for (int c = 0; c < 8; ++c)
            corners[c] = node(columnOf[b] + (c & 1), (c >> 1) & 1, (c >> 2) & 1);
        finder.AddHexFaces(b + 1, regionOf[b], corners);
    }
    finder.Compute();
    ASSERT_EQ(finder.RegionElements().Count(), 4);
    for (const auto& entry : finder.RegionElements()) {
        ASSERT_EQ(entry.value.Count(), 1);
        const int brick = (*entry.value.begin()).key;
        EXPECT_EQ(finder.RegionNumbers().Get(entry.key), regionOf[brick - 1]);
    }
}
