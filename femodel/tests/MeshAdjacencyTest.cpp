/*
 * Checks the queries that connect nodes, elements and faces: the map from nodes to elements,
 * searches for a common element, ranges of ids, mid-side nodes and face lookups. Most of the
 * adjacency tests use two bricks that share one face, so that a node can belong to one element or
 * to both. The node map is built from the element tables and becomes invalid when an element is
 * added, so the queries must see the new element. Range queries give the same ids with and without
 * a kept sorted list.
 */
#include "base/ExceptBase.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using namespace ZTools;
using MeshTest::BrickGrid;

namespace {

/// Two unit bricks side by side along x (elements 1 and 2), sharing the face x = 1.
BrickGrid TwoBrickGrid()
{
    // Grid points are numbered in half-brick steps. Two bricks along x therefore run from I = 0 to
    // 4, and the shared face lies at I = 2.
    BrickGrid grid;
    grid.nx = 2;
    return grid;
}

FemModel TwoBricks()
{
    FemModel model;
    TwoBrickGrid().Build(model);
    return model;
}

} // namespace

TEST(MeshAdjacency, NodeElemMapListsEveryUse)
{
    FemModel model = TwoBricks();
    // Uses node 1, which brick 1 also uses, to show that main and native elements are listed in
    // separate maps.
    model.AddNativeElem(50, 0, List<int>{1, 7});
    model.BuildNodeElemMap();
    EXPECT_TRUE(model.nodeElemMapValid);
    const int shared = TwoBrickGrid().GridId(2, 0, 0); // x = 1: on both bricks
    ASSERT_TRUE(model.nodeElemMap.Contains(shared));
    EXPECT_EQ(model.nodeElemMap.Get(shared)->Count(), 2);
    // Brick 1 alone: native element 50 also uses node 1 but does not appear in this map.
    EXPECT_EQ(model.nodeElemMap.Get(1)->Count(), 1);
    EXPECT_EQ(model.nativeNodeElemMap.Get(7)->At(0), 50);
    // The id range covers both element tables, so the highest id comes from the native element.
    EXPECT_EQ(model.maxElemIdInUse, 50);
    EXPECT_EQ(model.minElemIdInUse, 1);

    model.AddElem(3, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    EXPECT_FALSE(model.nodeElemMapValid);
    // The map was invalid after AddElem, so this call has to bring it up to date: node 1 now
    // belongs to brick 1 and tetrahedron 3.
    EXPECT_EQ(model.ElemsOfNode(1).Count(), 2);
    // An unknown node gives an empty list, so callers can loop over the result without checking
    // first.
    EXPECT_EQ(model.ElemsOfNode(999).Count(), 0);
}

TEST(MeshAdjacency, CommonElemAndElementWithNodes)
{
    FemModel model = TwoBricks();
    // The shared face x = 1 has the grid points with I = 2.
    const BrickGrid grid = TwoBrickGrid();
    const int a = grid.GridId(2, 0, 0), b = grid.GridId(2, 2, 0), c = grid.GridId(2, 2, 2);
    // Corners at the outer ends, each used by one brick; adding one of them to shared nodes
    // settles which element is meant.
    const int ownFirst = grid.GridId(0, 0, 0), ownSecond = grid.GridId(4, 0, 0);
    // CommonElem stops at the first single candidate; ElementWithNodes takes
    // the whole intersection.
    struct Case {
        const char* what;
        List<int> nodeIds;
        int common;
        int holdingAll;
    };
    // With {a, ownFirst, ownSecond}, node a allows elements 1 and 2 and ownFirst leaves 1, so
    // CommonElem returns 1 without looking at ownSecond. ElementWithNodes goes on, finds nothing
    // left and returns -1. A single node gives -1 from CommonElem even when one element uses it.
    const Case cases[] = {
        {"one node of one element", {ownFirst}, -1, 1},
        {"shared face corners only", {a, b, c}, -1, -1},
        {"shared corners and a node of element 1", {a, b, c, ownFirst}, 1, 1},
        {"shared corners and a node of element 2", {a, b, ownSecond}, 2, 2},
        {"nodes of both elements", {a, ownFirst, ownSecond}, 1, -1},
        {"lead node without elements", {999, a}, -1, -1},
        {"later node without elements", {a, 999, ownFirst}, -1, -1},
        {"no node", List<int>(), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model.CommonElem(c.nodeIds), c.common);
        EXPECT_EQ(model.ElementWithNodes(c.nodeIds), c.holdingAll);
    }
}

TEST(MeshAdjacency, IdRanges)
{
    FemModel empty;
    empty.UpdateIdRanges();
    EXPECT_EQ(empty.maxNodeIdInUse, 0);
    // With no records the lowest id is INT_MAX and the highest is 0, so a loop from lowest to
    // highest does not run.
    EXPECT_EQ(empty.minNodeIdInUse, INT_MAX);
    EXPECT_EQ(empty.maxElemIdInUse, 0);
    EXPECT_EQ(empty.minElemIdInUse, INT_MAX);
    EXPECT_EQ(empty.maxCoordSysIdInUse, 0); // the base system does not count
    // Ids in use are not negative, so a sum of zero means that all three are zero.
    EXPECT_EQ(empty.maxMatIdInUse + empty.maxSectionIdInUse + empty.maxCpSetIdInUse, 0);

    FemModel model;
    model.AddNode(5, Trivex(), 0);
    model.AddNativeNode(12, Trivex());
    model.AddNode(3, Trivex(), 0);
    model.AddElem(7, 1, FemModel::ElemTet4, List<int>{3, 5, 3, 5});
    model.AddCpSet(4);
    model.UpdateIdRanges();
    EXPECT_EQ(model.minNodeIdInUse, 3);
    // The highest node id comes from the native node, the lowest from a main node that was added
    // last.
    EXPECT_EQ(model.maxNodeIdInUse, 12);
    EXPECT_EQ(model.minElemIdInUse, 7);
    EXPECT_EQ(model.maxElemIdInUse, 7);
    EXPECT_EQ(model.maxCpSetIdInUse, 4);
}

// A range of ids names the nodes (main and native tables) or the elements
// that lie in it, ascending, after what the list holds: the same whether the
// model walks its tables or searches the sorted ids a reader keeps.
TEST(MeshAdjacency, IdsInRanges)
{
    FemModel model;
    // Gaps from 1 to nearly a million make some ranges far longer than the number of ids in them.
    for (int id : {1, 2, 3, 5, 8, 100, 1000000})
        model.AddNode(id, Trivex(), 0);
    model.AddNativeNode(4, Trivex());
    model.AddNativeNode(2000000000, Trivex());
    model.AddElem(7, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 5});
    model.AddElem(900, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 8});
    model.AddNativeElem(50, 0, List<int>{1, 4});
    struct Case {
        const char* name;
        // Wider than int, because a range may start or end outside the values an id can have, such
        // as -5000000000.
        long long first, last;
        std::vector<int> nodes, elems;
    };
    const Case cases[] = {
        {"short", 2, 5, {2, 3, 4, 5}, {}},
        {"one id", 7, 7, {}, {7}},
        {"long, over every id", 1, 2000000000, {1, 2, 3, 4, 5, 8, 100, 1000000, 2000000000}, {7, 50, 900}},
        {"long, from below the lowest id", -5000000000LL, 150, {1, 2, 3, 4, 5, 8, 100}, {7, 50}},
        {"long, beyond the highest id", 2000000001, INT_MAX, {}, {}},
        {"short, beyond the highest id", 2000000001, 2000000003, {}, {}},
        {"long, between ids", 9, 99, {}, {50}},
        {"first after last", 5, 3, {}, {}},
        {"a native id alone", 4, 4, {4}, {}},
        {"long, to a native id", 1000000, INT_MAX, {1000000, 2000000000}, {}},
    };
    // One object serves all cases, so later ranges are answered from ids that were kept by earlier
    // ones.
    SortedModelIds sorted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SortedModelIds* kept : {static_cast<SortedModelIds*>(nullptr), &sorted}) {
            SCOPED_TRACE(kept ? "sorted ids" : "table walk");
            // The -1 placed in front must survive: the calls append to the list and do not clear
            // it.
            List<int> nodes{-1}, elems{-1};
            model.AppendNodeIdsInRange(nodes, c.first, c.last, kept);
            model.AppendElemIdsInRange(elems, c.first, c.last, kept);
            std::vector<int> expectNodes{-1}, expectElems{-1};
            expectNodes.insert(expectNodes.end(), c.nodes.begin(), c.nodes.end());
            expectElems.insert(expectElems.end(), c.elems.begin(), c.elems.end());
            EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), expectNodes);
            EXPECT_EQ(std::vector<int>(elems.begin(), elems.end()), expectElems);
        }
    }
    // A reader adds records between ranges: the kept ids follow the tables.
    model.AddNode(6, Trivex(), 0);
    // Goes to the native table while node 6 goes to the main one; both additions must reach the
    // kept ids.
    model.AddNativeNode(7, Trivex());
    model.AddNativeElem(60, 0, List<int>{1, 4});
    List<int> nodes, elems;
    model.AppendNodeIdsInRange(nodes, 5, 100, &sorted);
    model.AppendElemIdsInRange(elems, 5, 100, &sorted);
    // Main and native ids come out as one ascending list: native node 7 stands between the main
    // nodes 6 and 8.
    EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), (std::vector<int>{5, 6, 7, 8, 100}));
    EXPECT_EQ(std::vector<int>(elems.begin(), elems.end()), (std::vector<int>{7, 50, 60}));
    // Ids kept for one model are not taken for another.
    FemModel other;
    other.AddNode(9, Trivex(), 0);
    nodes.Clear();
    // The kept ids still belong to the first model. Used without a check they would give its nodes
    // here instead of 9.
    other.AppendNodeIdsInRange(nodes, 1, 2000000000, &sorted);
    EXPECT_EQ(std::vector<int>(nodes.begin(), nodes.end()), (std::vector<int>{9}));
}

// Thirty thousand long ranges over three hundred thousand nodes far apart:
// with the sorted ids each costs a search and the ids it holds, where a walk
// of the table per range took over a minute.
TEST(MeshAdjacency, ManyLongRangesOverManyIds)
{
    // The highest id is 300000 * 7000 = 2100000000, which still fits in an int; a larger count or
    // spacing would overflow.
    constexpr int nodeCount = 300000, spacing = 7000, rangeCount = 30000;
    FemModel model;
    for (int k = 1; k <= nodeCount; ++k)
        model.AddNode(k * spacing, Trivex(), 0);
    SortedModelIds sorted;
    List<int> ids;
    long long expected = 0;
    for (int range = 0; range < rangeCount; ++range) {
        // Ranges start 70000 apart but are 300000 long, so neighbours overlap and the same id is
        // appended several times.
        const long long first = 1 + range * 70000LL, last = first + nodeCount;
        model.AppendNodeIdsInRange(ids, first, last, &sorted);
        // Counts the multiples of the spacing in the range. The first range, 1 to 300001, holds 42
        // - 0 = 42 ids. The last one reaches past the highest node, so the upper count is capped
        // at 300000, and 300000 - 299990 = 10 ids remain.
        expected += std::min<long long>(nodeCount, last / spacing) - (first - 1) / spacing;
    }
    EXPECT_EQ(ids.Count(), expected);
    EXPECT_EQ(ids[0], spacing);
    EXPECT_EQ(ids[-1], nodeCount * spacing);
}

TEST(MeshAdjacency, MidsideNodesOfQuadraticElements)
{
    FemModel model;
    BrickGrid grid;
    grid.quadratic = true;
    grid.Build(model);
    // Linear surface elements have no mid-side nodes, so these two must add nothing to the result.
    model.AddElem(2, 1, FemModel::ElemSurfTri3, List<int>{1, 2, 3});
    model.AddElem(3, 1, FemModel::ElemSurfQuad4, List<int>{1, 2, 3, 5});
    const List<int>& brick = model.elems.Get(BrickGrid::CellId(0, 0, 0)).nodes;
    Dict<int, int> midside;
    // An entry made beforehand, which the call must leave at 42 instead of overwriting it.
    midside.Set(brick[8], 42);
    model.CollectMidsideNodes(midside);
    // One node for each of the 12 edges, with the preset one counted once.
    EXPECT_EQ(midside.Count(), 12);
    for (int position = 8; position < 20; ++position) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(midside.Contains(brick[position]));
        // A mid-side node lies halfway along its edge.
        int first = 0, second = 0;
        // MidsideEnds gives positions within the element, not node ids, so both ends are looked up
        // through the brick's node list.
        Fem::SolidElemClassOf(FemModel::ElemBrick20)->MidsideEnds(position, first, second);
        const Trivex middle =
            (model.nodes.Get(brick[first]).position + model.nodes.Get(brick[second]).position) * 0.5;
        EXPECT_EQ(model.nodes.Get(brick[position]).position, middle);
    }
    EXPECT_EQ(midside.Get(brick[8]), 42);
    // Positions 0 to 7 are the corners and 8 to 19 the mid-side nodes; none of the corners may be
    // collected.
    for (int corner = 0; corner < 8; ++corner)
        EXPECT_FALSE(midside.Contains(brick[corner]));
}

TEST(MeshAdjacency, ElementQueries)
{
    FemModel model;
    for (int id = 1; id <= 10; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    model.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 0});
    EXPECT_TRUE(model.AllElemNodesExist()); // 0 marks an empty place
    EXPECT_FALSE(model.HasQuadraticSolids());
    EXPECT_FALSE(model.HasLinearTetOnQuadTet());

    // Shares nodes 1, 2 and 3 with the linear tetrahedron. That element alone gave false for both
    // queries; together they give true.
    model.AddElem(2, 1, FemModel::ElemTet10, List<int>{3, 4, 5, 6, 7, 8, 9, 10, 1, 2});
    EXPECT_TRUE(model.HasQuadraticSolids());
    EXPECT_TRUE(model.HasLinearTetOnQuadTet());
    // Counts tetrahedra with four nodes and with ten.
    EXPECT_EQ(model.CountTetElems(), 2);

    // Node 11 does not exist, and unlike 0 it is not an empty place, so the check must fail.
    model.AddElem(3, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 11});
    EXPECT_FALSE(model.AllElemNodesExist());

    int found = -1;
    // With tolerance 0 even the exact position is not found: the distance has to be below the
    // tolerance, not equal to it.
    EXPECT_FALSE(model.FindNodeAt(Trivex(4, 0, 0), 0.0, found));
    EXPECT_TRUE(model.FindNodeAt(Trivex(4, 1e-10, 0), 1e-9, found));
    EXPECT_EQ(found, 4);
    EXPECT_FALSE(model.FindNodeAt(Trivex(4.5, 0, 0), 1e-9, found));
}

// Element nodes are checked through a bit per id over the span of the node
// ids when the ids are dense enough, through the table otherwise: a hole
// inside the span, an id on either side of it and thinly spread ids.
TEST(MeshAdjacency, ElementNodesExistWhateverTheIdSpread)
{
    struct Case {
        const char* name;
        std::vector<int> nodes;
        std::vector<int> corners;
        bool exist;
    };
    // The ids 100 to 139 without 117, which leaves 39 nodes and one hole inside the span.
    std::vector<int> dense;
    for (int id = 100; id < 140; ++id)
        if (id != 117)
            dense.push_back(id);
    const std::vector<int> sparse = {5, 1000000, 2000000, 3000000, 4000000, 5000000, 6000000, 7000000};
    // Ids 99 and 140 lie one step outside the span, where a wrong bound would read past the bits.
    // The sparse case has the missing id 7000001 right after the highest one.
    const Case cases[] = {
        {"dense, all present", dense, {100, 101, 139, 118, 116, 120, 130, 0}, true},
        {"dense, hole in the span", dense, {100, 101, 117, 118, 116, 120, 130, 131}, false},
        {"dense, below the span", dense, {99, 101, 139, 118, 116, 120, 130, 131}, false},
        {"dense, above the span", dense, {100, 101, 140, 118, 116, 120, 130, 131}, false},
        {"sparse, all present", sparse, {5, 1000000, 2000000, 3000000, 4000000, 5000000, 6000000, 7000000}, true},
        {"sparse, one missing", sparse, {5, 1000000, 2000000, 3000000, 4000000, 5000000, 6000000, 7000001}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        for (const int id : c.nodes)
            model.AddNode(id, Trivex(id, 0, 0), 0);
        // All elements of a case share these eight corners. The loop limit rounds up: 39 nodes
        // give 5 elements with 40 corners, and 8 nodes give 2 elements with 16.
        List<int> corners;
        for (const int id : c.corners)
            corners.Append(id);
        // Enough element nodes for the array to pay: as many as nodes.
        for (int element = 1; element * 8 <= static_cast<int>(c.nodes.size()) + 8; ++element)
            model.AddElem(element, 1, FemModel::ElemBrick8, corners);
        EXPECT_EQ(model.AllElemNodesExist(), c.exist);
    }
}

TEST(MeshAdjacency, FaceClassLookups)
{
    EXPECT_EQ(Fem::SolidElemClassOf(FemModel::ElemSurfTri3), nullptr);
    ASSERT_NE(Fem::SolidElemClassOf(FemModel::ElemQuad8), nullptr);
    struct Case {
        Fem::ElemType type;
        int face, nodeCount;
    };
    // A count of 0 stands for an element without a solid class, and 2 for a plane element whose
    // faces are edges. Neither has a surface class, so both expect null.
    const Case cases[] = {
        {FemModel::ElemTet4, 0, 3},      {FemModel::ElemTet10, 0, 6},      {FemModel::ElemPyramid5, 0, 4},
        {FemModel::ElemBrick20, 5, 8},   {FemModel::ElemQuad4, 0, 2},      {FemModel::ElemSurfTri3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const SurfElemClass* faceClass = Fem::FaceSurfClassOf(c.type, c.face);
        if (c.nodeCount == 0 || c.nodeCount == 2) {
            EXPECT_EQ(faceClass, nullptr);
            // Leaves before the pointer is used, as it is null for these types.
            continue;
        }
        ASSERT_NE(faceClass, nullptr);
        EXPECT_EQ(faceClass->NodeCount(), c.nodeCount);
    }
    EXPECT_EQ(Fem::ElemFaceNodes(FemModel::ElemBrick8, 0), Fem::SolidElemClassOf(FemModel::ElemBrick8)->FaceNodes(0));
    // A brick has faces 0 to 5. A wrong face or a surface element throws here, whereas
    // FaceSurfClassOf answers a surface element with null.
    EXPECT_THROW(Fem::ElemFaceNodes(FemModel::ElemBrick8, 6), LookupError);
    EXPECT_THROW(Fem::ElemFaceNodes(FemModel::ElemSurfQuad4, 0), LookupError);
}
