/*
 * Exercises mesh operations of FemModel and its helper functions on small models built by hand, so
 * that the expected ids, positions and counts can be worked out on paper. A typical test fills a
 * model, calls one operation and compares the resulting tables with literal values or with the
 * model's own table order. Where a table's walk order is not part of the expectation, its keys go
 * through a sorting helper first. Tests that run one check over several inputs loop over a local
 * table of cases and name the current one in a scoped trace. Warnings are captured by an object
 * that has to exist before the call that raises them.
 */
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "femodel/NodePositions.h"
#include "femodel/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ZTools;

namespace {

using ZTools::MeshTest::Ids;
using ZTools::MeshTest::UnitTet;

// Gives write access to an attribute table that may not exist yet: a null pointer gets an empty
// table first, an existing table is returned as it is. The reference points into the table the
// pointer owns, so it must not outlive that pointer's table.
Fem::AttrTable& AttrsOf(ClonePtr<Fem::AttrTable>& attrs)
{
    if (!attrs)
        attrs = ClonePtr<Fem::AttrTable>(std::make_unique<Fem::AttrTable>());
    return *attrs;
}

// Takes the keys of a table used as a set of ids and drops the values. The order of a table walk
// need not be ascending, so expectations written as ascending literals compare against this
// result.
List<int> Sorted(const Dict<int, int>& table)
{
    List<int> ids;
    for (auto entry : table)
        ids.Append(entry.key);
    // The comparison returns -1, 1 or 0 instead of a difference, which could overflow for ids of
    // opposite sign and large size.
    ids.Sort([](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; });
    return ids;
}

} // namespace

// An orphan is a node nothing holds. The three added nodes separate the cases: a native element or
// a node-copy set is enough to keep a node although no ordinary element uses it, and just node 80
// goes.
TEST(MeshUtilities, OrphanNodes)
{
    FemModel model = UnitTet();
    EXPECT_FALSE(model.HasOrphanNodes());
    model.AddNode(50, Trivex(9, 9, 9), 0);  // used by a native element only
    model.AddNativeElem(70, 0, List<int>{50});
    model.AddNode(60, Trivex(8, 8, 8), 0);  // in a node-copy set only
    FemModel::Set& copied = model.NodeSet("copied");
    copied.AddMember(60);
    // The attribute is what tells a node-copy set from an ordinary one. It is an integer here and
    // a string in the test of copied sets below.
    AttrsOf(copied.attrs).SetInt("from_ncopy", 1);
    model.AddNode(80, Trivex(7, 7, 7), 0);  // nothing uses it
    EXPECT_TRUE(model.HasOrphanNodes());
    model.RemoveOrphanNodes();
    Dict<int, int> left;
    for (auto entry : model.nodes)
        left.Set(entry.key, 0);
    EXPECT_EQ(Ids(Sorted(left)), (std::vector<int>{1, 2, 3, 4, 50, 60}));
}

// A model large enough to be asked in parts: one orphan is found wherever
// it lies in the node table, and a model without one has none.
TEST(MeshUtilities, OrphanNodeOfALargeModelFoundInEveryPart)
{
    FemModel model;
    constexpr int count = 40000;
    for (int id = 1; id <= count; ++id) {
        // Element id repeats the one node of the same id four times, so the two numbers are
        // interchangeable and removing one element leaves exactly one node without a user.
        model.AddNode(id, Trivex(id, 0, 0), 0);
        model.AddElem(id, 1, FemModel::ElemTet4, List<int>{id, id, id, id});
    }
    EXPECT_FALSE(model.HasOrphanNodes());
    // Ids in the order the node table is walked. The positions tried below are places in this
    // walk, not ids, so the orphan really lies at the start, in the middle and at the end of the
    // table.
    std::vector<int> walk;
    for (const auto entry : model.nodes)
        walk.push_back(entry.key);
    for (const std::size_t at : {std::size_t{0}, walk.size() / 2, walk.size() - 1}) {
        SCOPED_TRACE(at);
        // Each round starts from a fresh copy. Removing elements from the same model would leave
        // the orphans of earlier rounds in place, and a later round could pass by finding one of
        // those.
        FemModel copy = model;
        copy.RemoveElem(walk[at]);
        EXPECT_TRUE(copy.HasOrphanNodes());
    }
}

// After a re-mesh a node-copy set may name copies the new mesh lacks; only
// such sets lose those members, and no set is removed.
TEST(MeshUtilities, CopiedNodeSetsLoseTheNodesTheModelLacks)
{
    FemModel model = UnitTet();
    model.AddNode(60, Trivex(8, 8, 8), 0);
    model.AddNativeNode(62, Trivex(6, 6, 6));
    FemModel::Set& copied = model.NodeSet("copied");
    // Of these, 61 is neither a node nor a native node of the model. Node 62 exists as a native
    // node alone and still counts as present, and the members that stay keep the order in which
    // they were added.
    copied.AddMembers(List<int>{60, 61, 62, 1}, true);
    AttrsOf(copied.attrs).SetString("from_ncopy", "OLD");
    FemModel::Set& emptied = model.NodeSet("emptied");
    // The set's one member is absent from the model, so cleaning leaves it with size 0; the set
    // itself must still be found by name afterwards.
    emptied.AddMember(70);
    AttrsOf(emptied.attrs).SetString("from_ncopy", "OLD");
    // Node 71 is absent as well, but this set carries no node-copy attribute, so its member has to
    // survive the cleaning.
    model.NodeSet("plain").AddMember(71);

    model.CleanCopiedNodeSets();
    List<int> members;
    model.nodeSets.Get(model.nodeSetIds.Get("copied")).GetData(members, true);
    EXPECT_EQ(Ids(members), (std::vector<int>{60, 62, 1}));
    ASSERT_TRUE(model.nodeSetIds.Contains("emptied"));
    EXPECT_EQ(model.nodeSets.Get(model.nodeSetIds.Get("emptied")).Size(), 0);
    EXPECT_TRUE(model.nodeSets.Get(model.nodeSetIds.Get("plain")).Contains(71));
}

TEST(MeshUtilities, MinEdgeLength)
{
    FemModel empty;
    // Without any edge to measure the result is -1, which no real length can be, so callers can
    // tell this case apart.
    EXPECT_EQ(empty.MinEdgeLength(), -1.0);
    FemModel model;
    // The default grid is a single linear brick with edges of length 1. Its node ids run from 1 to
    // 27 with gaps and its element id is 1, so the nodes from 100 and the elements 9 and 10 added
    // below do not collide with it.
    MeshTest::BrickGrid().Build(model);
    for (int id = 100; id < 104; ++id)
        model.AddNode(id, Trivex(5, 5, 5), 0);
    model.AddElem(9, 1, FemModel::ElemTet4, List<int>{100, 101, 102, 103}); // every edge of length 0
    model.AddElem(10, 1, FemModel::ElemSurfTri3, List<int>{1, 2, 100});     // no solid or planar class
    // The four coincident nodes give lengths of 0, which must not win as the smallest edge, and
    // the surface triangle is not measured. The brick's edges decide.
    EXPECT_EQ(model.MinEdgeLength(), 1.0);
}

TEST(MeshUtilities, MinEdgeLengthSkipsMissingNodesWhateverTheNumbering)
{
    // A brick of edge 2 and a tet with one edge of 0.5; the tet's other two
    // nodes are missing, one inside the span of ids and one past it. Read as
    // the origin, either would give an edge of 0.1.
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas in the table capture nothing.
        int (*id)(int);
    };
    // Number k = 10 is never given a node: that is id 11 between 10 and 12 in the dense case, and
    // 10007 between 9007 and 11007 in the sparse one. Number 20 gives 21 or 20007, past the
    // largest id held.
    const Case cases[] = {
        {"dense ids", [](int k) { return k + 1; }},
        {"sparse ids", [](int k) { return 1000 * k + 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        List<int> brick;
        for (int k = 0; k < 8; ++k) {
            // The bits of k choose the corner: k = 5 has bits 0 and 2 set and lies at (3, 1, 3).
            // Corners that differ in one bit are 2 apart, which makes every brick edge longer than
            // the tetrahedron's 0.5.
            model.AddNode(c.id(k), Trivex(k & 1 ? 3 : 1, k & 2 ? 3 : 1, k & 4 ? 3 : 1), 0);
            brick.Append(c.id(k));
        }
        model.AddNode(c.id(8), Trivex(0, 0, 0.1), 0);
        model.AddNode(c.id(9), Trivex(0, 0, 0.6), 0);
        model.AddNode(c.id(11), Trivex(9, 9, 9), 0); // so that node 10 falls inside the span
        model.AddElem(1, 1, FemModel::ElemBrick8, brick);
        model.AddElem(2, 1, FemModel::ElemTet4, List<int>{c.id(8), c.id(9), c.id(10), c.id(20)});
        // The one tetrahedron edge with both ends present runs from z = 0.1 to z = 0.6. Edges that
        // touch a missing node have to be left out, not measured from a default position.
        EXPECT_DOUBLE_EQ(model.MinEdgeLength(), 0.5);
    }
}

TEST(MeshUtilities, ElementsReadAheadAreVisitedInTableOrder)
{
    // More elements than the walk reads ahead, some with no nodes and some
    // whose ids lie outside the positions' span or are missing from the table.
    FemModel model;
    for (int id = 1; id <= 40; ++id)
        model.AddNode(id, Trivex(id, 0, 0), 0);
    for (int e = 1; e <= 100; ++e) {
        List<int> nodes;
        // Multiples of 7 stay without nodes, including 35 and 70, which the next test would
        // otherwise give negative ids. Other multiples of 5 get negative ids, for e = 5 the ids -5
        // to -8. The rest get ids from 1 to 45, of which 41 to 45 have no node: e = 3 gives 10,
        // 21, 32 and 43.
        if (e % 7 != 0)
            for (int k = 0; k < 4; ++k)
                nodes.Append(e % 5 == 0 ? -e - k : 1 + (e * 3 + k * 11) % 45);
        model.elems.Set(e, Fem::Elem());
        // The record goes into the table directly, so its id has to be set by hand. The visitor
        // below reports this field, and without it the visited list could not be compared with the
        // table's keys.
        model.elems.Get(e).id = e;
        model.elems.Get(e).nodes = nodes;
    }
    const NodePositions positions(model.nodes, 1000);
    // The expected order is read from the table itself, so the test does not assume that elements
    // are walked by ascending id.
    std::vector<int> expected;
    for (const auto entry : model.elems)
        expected.push_back(entry.key);
    std::vector<int> visited;
    VisitElemsReadingAhead(model.elems, positions, 8, [&](const Fem::Elem& elem) { visited.push_back(elem.id); });
    EXPECT_EQ(visited, expected);
}

// A linear tetrahedron on the face of a quadratic one is raised to ten nodes by taking over the
// neighbour's mid-side nodes, but only if both belong to the same section.
TEST(MeshUtilities, LinearTetNextToQuadraticTetTakesSharedMidsideNodes)
{
    struct Case {
        const char* name;
        int linearProp;
        bool changes;
    };
    const Case cases[] = {{"same section", 1, true}, {"other section", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model = UnitTet();
        model.MakeQuadratic();
        // Kept as a separate list for the comparison at the end, where the neighbour's mid-side
        // ids are looked up by place instead of being written as literals.
        const List<int> quadratic = model.elems.Get(1).nodes;
        model.AddNode(20, Trivex(1, 1, 1), 0);
        model.AddElem(2, c.linearProp, FemModel::ElemTet4, List<int>{1, 3, 2, 20});
        model.BuildNodeElemMap();
        // True in both cases: the query reports the contact whatever the sections are, while the
        // filling after it leaves an element of another section alone.
        ASSERT_TRUE(model.HasLinearTetOnQuadTet());
        model.FillAllSharedMidsideNodes();
        const FemModel::Elem& elem = model.elems.Get(2);
        if (!c.changes) {
            // A refused element keeps its type as well, so it does not become a ten-node element
            // with nothing but empty places.
            EXPECT_EQ(elem.type, FemModel::ElemTet4);
            continue;
        }
        EXPECT_EQ(elem.type, FemModel::ElemTet10);
        // Edges 1-3, 3-2, 2-1 come from the neighbour (its places 6, 5, 4); the others stay empty.
        EXPECT_EQ(Ids(elem.nodes), (std::vector<int>{1, 3, 2, 20, quadratic[6], quadratic[5], quadratic[4], 0, 0, 0}));
    }
}

// The shared face has three edges, and the tetrahedron has a mid-side node on each of them. The
// pyramid still takes just the two that end at its apex, node 4. Its base places 5 to 8 stay 0
// although edge 1-2 has a node at the tetrahedron's place 4.
TEST(MeshUtilities, PyramidTakesOnlyTheApexEdgesOfTheSharedFace)
{
    FemModel model = UnitTet();
    model.MakeQuadratic();
    const List<int> tet = model.elems.Get(1).nodes;
    // The base extends to negative y, away from the tetrahedron, so that the two elements meet in
    // the shared face without overlapping.
    model.AddNode(30, Trivex(1, -1, 0), 0);
    model.AddNode(31, Trivex(0, -1, 0), 0);
    // Face (0, 4, 1) of the pyramid is the tetrahedron's face on nodes 1, 4, 2.
    model.AddElem(2, 1, FemModel::ElemPyramid5, List<int>{1, 2, 30, 31, 4});
    model.FillAllSharedMidsideNodes();
    const FemModel::Elem& pyramid = model.elems.Get(2);
    EXPECT_EQ(pyramid.type, FemModel::ElemPyramid13);
    // A 0 marks a mid-side place still to be filled. Places 11 and 12 belong to the edges from 30
    // and 31 to the apex, which the tetrahedron does not have.
    EXPECT_EQ(Ids(pyramid.nodes), (std::vector<int>{1, 2, 30, 31, 4, 0, 0, 0, 0, tet[9], tet[8], 0, 0}));
}

// A node with more than one candidate within the tolerance is dropped along with those candidates,
// instead of being given to the nearest. Node 11 is 0.02 from node 1 and 0.03 from node 2, both
// below 0.1, so all three disappear from the lists.
TEST(MeshUtilities, MatchNodesByPositionDropsAmbiguousMatches)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(0.05, 0, 0), 0);
    model.AddNode(3, Trivex(1, 0, 0), 0);
    model.AddNode(11, Trivex(0.02, 0, 0), 0); // near 1 and 2
    model.AddNode(13, Trivex(1.01, 0, 0), 0); // near 3 only
    List<int> first{1, 2, 3}, second{11, 13};
    // Both lists serve as input and result: they are cut down in place to the nodes that found a
    // unique partner.
    model.MatchNodesByPosition(first, second, 0.1);
    EXPECT_EQ(Ids(first), (std::vector<int>{3}));
    EXPECT_EQ(Ids(second), (std::vector<int>{13}));
}

TEST(MeshUtilities, RenumberNodeAndTriangleArea)
{
    FemModel model = UnitTet();
    // The node moves to the id one above the highest in use, here from 2 to 5. Its position goes
    // with it, and the element keeps it at the same place of its node list.
    model.RenumberNode(2);
    EXPECT_FALSE(model.nodes.Contains(2));
    EXPECT_EQ(Ids(model.elems.Get(1).nodes), (std::vector<int>{1, 5, 3, 4}));
    EXPECT_EQ(model.nodes.Get(5).position, Trivex(1, 0, 0));
    // A right triangle with legs 2 and 3, placed away from the origin so that a result depending
    // on the absolute position would show.
    EXPECT_DOUBLE_EQ(TriangleArea(Trivex(1, 1, 0), Trivex(3, 1, 0), Trivex(1, 4, 0)), 3.0);
}

// The new id must lie above every number the model mentions, not just above its own nodes. Going
// by the node table alone would give 5 in each row; 10 shows that the 9 was seen.
TEST(MeshUtilities, RenumberNodeTakesAnIdAboveEveryNodeIdHeld)
{
    // Each row makes the model hold node id 9 somewhere other than its own nodes.
    struct Case {
        const char* what;
        void (*hold)(FemModel&);
    };
    const Case cases[] = {
        {"native node", [](FemModel& model) { model.AddNativeNode(9, Trivex(2, 2, 2)); }},
        {"native element", [](FemModel& model) { model.AddNativeElem(5, 1, List<int>{1, 9}); }},
        {"solver-order node list", [](FemModel& model) { model.nativeElemNodes.Set(5, List<int>{9, 2}); }},
        {"constraint", [](FemModel& model) { model.AddMpc(1, 0).nodes.Append(9); }},
        {"removed node", [](FemModel& model) {
             // The node is gone before the renumbering starts, yet its number is not handed out
             // again: the highest id ever reached counts, not the highest one present.
             model.AddNode(9, Trivex(2, 2, 2), 0);
             model.RemoveNode(9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model = UnitTet();
        c.hold(model);
        model.RenumberNode(2);
        EXPECT_EQ(Ids(model.elems.Get(1).nodes), (std::vector<int>{1, 10, 3, 4}));
        EXPECT_TRUE(model.nodes.Contains(10));
        // Node 9 is missing from the ordinary table in every row, also where something refers to
        // it, so renumbering must not create it.
        EXPECT_FALSE(model.nodes.Contains(9));
    }
}

TEST(MeshUtilities, FaceSurfSetFromConditionNodeSet)
{
    FemModel model = UnitTet();
    FemModel::Set& base = model.NodeSet("base");
    // These are the three corners of one face of the tetrahedron. Its other faces all need node 4,
    // so exactly one face has all its nodes in the set.
    for (int id : {1, 2, 3})
        base.AddMember(id);
    FemModel::BoundCond& bc = model.MakeBcName(1, FemModel::BoundCond::NodeSetTarget, base.id);
    // Read before the call, since the new set takes the next id and advances this counter.
    const int before = model.lastSurfSetId;
    const int id = bc.MakeFaceSurfSet("");
    EXPECT_EQ(id, before + 1);
    const FemModel::Set& made = model.surfSets.Get(id);
    EXPECT_STREQ(made.name, String::Format("surf_set_%d", id));
    EXPECT_EQ(made.Size(), 1); // the one face on nodes 1, 2, 3
}

TEST(MeshUtilities, TestDumpWritesNodesAndElements)
{
    FemModel model;
    model.AddNode(1, Trivex(0.5, 1.0 / 3.0, 2), 0);
    // One node repeated three times is enough here: the dump lists ids as stored and does not need
    // a sensible shape.
    model.AddElem(3, 7, FemModel::ElemSurfTri3, List<int>{1, 1, 1});
    {
        // The dump uses a bare file name and so lands in the current directory. The scratch
        // directory has to last until the file has been read back and measured.
        const ScratchDirectory scratch;
        EXPECT_TRUE(model.TestDump(3));
        std::ifstream in("test_model.mdl");
        std::stringstream text;
        text << in.rdbuf();
        // Coordinates come out with six significant digits, so 1/3 appears as 0.333333 and a dump
        // does not restore positions exactly.
        EXPECT_EQ(text.str(), "NODES: 1\n1 0.5 0.333333 2 0\nELEMS: 1\n3 7 12 3\n    1 1 1\n");
        // Level 0 writes neither nodes nor elements but still opens the file, which empties it.
        // The size of 0 shows that the text of the earlier dump is gone.
        EXPECT_TRUE(model.TestDump(0));
        EXPECT_EQ(std::filesystem::file_size("test_model.mdl"), 0u);
    }
    WarningCapture warnings;
    {
        // On Linux no ordinary file can be created in this directory, even with full rights, so
        // opening the dump fails. The result is false and a single warning, not an exception.
        const WorkingDirectory unwritable("/proc");
        EXPECT_FALSE(model.TestDump(1));
    }
    EXPECT_EQ(warnings.Messages().size(), 1u);
}

// Having many nodes in the template is not enough for an element to count. A 20-node brick does
// with 15 or with all 20 of them but not with 16, so the rule for bricks is no simple threshold; a
// 10-node tetrahedron with one node outside does not.
TEST(TemplateSets, TemplateElementRule)
{
    struct Case {
        const char* name;
        int type;
        int inTemplate;
        bool counts;
    };
    const Case cases[] = {
        {"brick with 15 of 20", FemModel::ElemBrick20, 15, true},
        {"brick with 16 of 20", FemModel::ElemBrick20, 16, false},
        {"brick with all 20", FemModel::ElemBrick20, 20, true},
        {"tetrahedron with 9 of 10", FemModel::ElemTet10, 9, false},
        {"tetrahedron with all 10", FemModel::ElemTet10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        const int count = c.type == FemModel::ElemBrick20 ? 20 : 10;
        List<int> ids;
        for (int id = 1; id <= count; ++id) {
            model.AddNode(id, Trivex(id, 0, 0), 0);
            ids.Append(id);
        }
        model.AddElem(1, 1, c.type, ids);
        // The name is in mixed case here and in lower case in the tests below, and the set has to
        // be recognised either way.
        FemModel::Set& temp = model.NodeSet("Front_Temp_Nodes_1");
        for (int id = 1; id <= c.inTemplate; ++id)
            temp.AddMember(id);
        Dict<int, int> nodeIds, elemIds;
        List<Dict<int, int>> rings;
        model.TemplateNodesAndElems(nodeIds, elemIds, rings, 0);
        // The template's nodes are reported in full even when the element they belong to does not
        // count, as with the brick that has 16 of 20.
        EXPECT_EQ(nodeIds.Count(), c.inTemplate);
        EXPECT_EQ(elemIds.Contains(1), c.counts);
        EXPECT_EQ(rings.Count(), 0);
    }
}

// Four bricks in a row along x, elements 1 to 4. The template is the first brick's node set, and
// the front is a corner node that no other brick touches, so each ring grows by a single element.
TEST(TemplateSets, RingsAroundTheFront)
{
    FemModel model;
    MeshTest::BrickGrid grid;
    grid.nx = 4;
    grid.quadratic = true;
    grid.Build(model);
    FemModel::Set& temp = model.NodeSet("front_temp_nodes_1");
    for (int id : model.elems.Get(1).nodes)
        temp.AddMember(id);
    model.NodeSet("front_nodes_1").AddMember(grid.GridId(0, 0, 0));
    Dict<int, int> nodeIds, elemIds;
    List<Dict<int, int>> rings;
    model.TemplateNodesAndElems(nodeIds, elemIds, rings, 3);
    // Brick 2 shares the 8 nodes of one face with the template, too few to count, so it appears in
    // a ring but not among the template elements.
    EXPECT_EQ(Ids(Sorted(elemIds)), (std::vector<int>{1}));
    ASSERT_EQ(rings.Count(), 3);
    EXPECT_EQ(Ids(Sorted(rings[0])), (std::vector<int>{1}));
    EXPECT_EQ(Ids(Sorted(rings[1])), (std::vector<int>{2}));
    // Each ring holds just the elements not reached before. Asking for three stops at brick 3, and
    // brick 4 stays out.
    EXPECT_EQ(Ids(Sorted(rings[2])), (std::vector<int>{3}));
    Dict<int, Trivex> positions;
    model.TemplateNodePositions(positions);
    EXPECT_EQ(positions.Count(), 20);
}

TEST(TemplateSets, TemplateElementsAndRingsWithoutTheMapAreThoseWithIt)
{
    // Without a built node-to-element map the template elements and rings
    // come from lists gathered for the nodes asked about, and the map stays
    // unbuilt; the tables are those, in the same order, that the built map
    // gives. Ids close together are picked out by a bit per id, ids spread
    // wide by a table.
    struct Case {
        const char* what;
        int idScale;
    };
    const Case cases[] = {{"ids close together", 1}, {"ids spread wide", 1000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshTest::BrickGrid grid;
        grid.nx = 5;
        grid.ny = 2;
        grid.quadratic = true;
        // The captured grid and case both outlive the call to Build, which is where this mapping
        // runs. The largest grid id is 1 + 10 + 11 × (4 + 5 × 2) = 165, so the wide ids end at
        // 165000000 and still fit an int.
        grid.nodeId = [&grid, &c](int I, int J, int K, int) { return c.idScale * grid.GridId(I, J, K); };
        FemModel model;
        grid.Build(model);
        FemModel::Set& temp = model.NodeSet("front_temp_nodes_1");
        for (int id : model.elems.Get(MeshTest::BrickGrid::CellId(1, 0, 0)).nodes)
            temp.AddMember(id);
        for (int id : model.elems.Get(MeshTest::BrickGrid::CellId(1, 1, 0)).nodes)
            temp.AddMember(id);
        // Point (3, 2, 0) is the middle of an edge along x between the two rows of cells. Just
        // elements 2 and 12 have it as a node, so the rings spread evenly to both sides.
        model.NodeSet("front_nodes_1").AddMember(c.idScale * grid.GridId(3, 2, 0));
        // Keys are left in walk order on purpose: the comparison with the map's results has to
        // cover the order of the tables, which sorting would hide.
        const auto keys = [](const Dict<int, int>& table) {
            std::vector<int> ids;
            for (auto entry : table)
                ids.push_back(entry.key);
            return ids;
        };
        Dict<int, int> nodeIds, elemIds;
        List<Dict<int, int>> rings;
        model.TemplateNodesAndElems(nodeIds, elemIds, rings, 3);
        // Has to be checked before the map is built on the next line. It shows that the first
        // query worked from its own lists and left the map alone.
        EXPECT_FALSE(model.nodeElemMapValid);
        model.BuildNodeElemMap();
        Dict<int, int> mapNodeIds, mapElemIds;
        List<Dict<int, int>> mapRings;
        model.TemplateNodesAndElems(mapNodeIds, mapElemIds, mapRings, 3);
        EXPECT_EQ(keys(nodeIds), keys(mapNodeIds));
        EXPECT_EQ(keys(elemIds), keys(mapElemIds));
        EXPECT_EQ(Ids(Sorted(elemIds)), (std::vector<int>{2, 12}));
        ASSERT_EQ(rings.Count(), 3);
        ASSERT_EQ(mapRings.Count(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(keys(rings[r]), keys(mapRings[r])) << "ring " << r;
        EXPECT_EQ(Ids(Sorted(rings[0])), (std::vector<int>{2, 12}));
        EXPECT_EQ(Ids(Sorted(rings[1])), (std::vector<int>{1, 3, 11, 13}));
        // The third ring reaches elements 4 and 14 on one side and finds nothing left on the
        // other, where the grid ends at 1 and 11. Elements 5 and 15 would need a fourth ring.
        EXPECT_EQ(Ids(Sorted(rings[2])), (std::vector<int>{4, 14}));
    }
}

// With no template there is nothing to return and no reason to build the map, but the call still
// has to bring the model's highest ids up to date.
TEST(TemplateSets, NoTemplateSetsRefreshTheIdRangesWithoutTheNodeElemMap)
{
    // A front set but no template set: there is nothing to look up around.
    FemModel model;
    List<int> corners;
    for (int id : {4, 9, 17, 30}) {
        model.AddNode(id, Trivex(id, id % 3, id % 5), 0);
        corners.Append(id);
    }
    model.AddElem(12, 1, FemModel::ElemTet4, corners);
    // Added after element 12 with a smaller id, so that taking the id of the last element in place
    // of the maximum would give 5.
    model.AddElem(5, 1, FemModel::ElemTet4, corners);
    model.NodeSet("front_nodes_1").AddMember(4);
    Dict<int, int> nodeIds, elemIds;
    List<Dict<int, int>> rings;
    model.TemplateNodesAndElems(nodeIds, elemIds, rings, 3);
    // Counts cannot be negative, so a sum of 0 means all three are empty. No empty rings are
    // returned either, although three were asked for.
    EXPECT_EQ(nodeIds.Count() + elemIds.Count() + rings.Count(), 0);
    EXPECT_EQ(model.maxNodeIdInUse, 30);
    EXPECT_EQ(model.maxElemIdInUse, 12);
    EXPECT_FALSE(model.nodeElemMapValid);
}

// An interface element joins the two sides of a crack. It is made from the crack face of a
// quadratic tetrahedron and the partner of each of that face's nodes. The model needs no node
// records for this: the ids in the element and in the pair set are enough.
TEST(TemplateSets, InterfaceElementsOnQuadraticFacePairs)
{
    FemModel model;
    // A 10-node tetrahedron whose face 0 (places 0, 1, 2, 4, 5, 6) holds nodes 1 to 6.
    model.AddElem(1, 1, FemModel::ElemTet10, List<int>{1, 2, 3, 7, 4, 5, 6, 8, 9, 10});
    FemModel::Set& pairs = model.NodeSet("all_crack_node_pairs");
    pairs.AddMember(1, -1); // front node: no partner
    for (int id = 2; id <= 6; ++id)
        pairs.AddMember(id, id + 10);
    model.AddSurfSet("all_crack_face_pairs").AddMember(10);
    // The second run must replace the interface element of the first. Adding to it would leave two
    // elements and a set of size 2.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        model.BuildInterfaceElems();
        List<int> interfaces;
        for (auto entry : model.elems) {
            // Relies on the interface types having the highest values among the element types; the
            // tetrahedron falls below the limit.
            if (entry.value.type >= FemModel::ElemInterface6)
                interfaces.Append(entry.key);
        }
        ASSERT_EQ(interfaces.Count(), 1);
        const FemModel::Elem& elem = model.elems.Get(interfaces[0]);
        EXPECT_EQ(elem.type, FemModel::ElemInterface12);
        // The corners of one side come first, in reverse order 1, 3, 2, then their partners, then
        // the mid-side nodes of both sides in the same way. Front node 1 has no partner and stands
        // on both sides, which closes the crack there. Node 6 lies between 1 and 3, and its
        // partner is 16.
        EXPECT_EQ(Ids(elem.nodes), (std::vector<int>{1, 3, 2, 1, 13, 12, 6, 5, 4, 16, 15, 14}));
        const FemModel::Section& section = model.sections.Get(elem.propId);
        EXPECT_EQ(section.kind, 3);
        EXPECT_EQ(section.matId, -1);
        const FemModel::Set& set = model.elemSets.Get(section.elemSetId);
        EXPECT_STREQ(set.name, "interface_elems");
        EXPECT_EQ(set.Size(), 1);
        EXPECT_TRUE(set.Contains(interfaces[0]));
    }
}

// When the ids run out, the call has to refuse before it changes anything. A throw halfway would
// leave a model with some interface elements or without their section.
TEST(TemplateSets, InterfaceElementsNeedingIdsPastTheIntsChangeNothing)
{
    struct Case {
        int elemId;
        int sectionId;
        const char* refusal;
    };
    // The elements' ids, or the interface section's id above a section the
    // deck numbered with the largest int.
    const Case cases[] = {
        {INT_MAX - 1, 1,
         "the model's element ids reach 2147483646: too few ids are left above it for a new element; "
         "renumber the model's elements"},
        {2, INT_MAX,
         "the model's section ids reach 2147483647: too few ids are left above it for new sections; "
         "renumber the model's sections"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        FemModel model;
        model.AddElem(1, 1, FemModel::ElemTet10, List<int>{1, 2, 3, 7, 4, 5, 6, 8, 9, 10});
        // This element is not on the crack. It is there to set the highest element id: INT_MAX - 1
        // in the first case, a harmless 2 in the second, where the section id is what blocks.
        model.AddElem(c.elemId, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 7});
        model.AddSection(c.sectionId);
        FemModel::Set& pairs = model.NodeSet("all_crack_node_pairs");
        for (int id = 2; id <= 6; ++id)
            pairs.AddMember(id, id + 10);
        model.AddSurfSet("all_crack_face_pairs").AddMember(10);
        // The written text serves as a snapshot of the model, so any change that shows in the
        // output is caught without comparing table by table.
        std::ostringstream before;
        model.Write(before);
        try {
            model.BuildInterfaceElems();
            // Reached only if nothing was thrown. Without it a call that went through would skip
            // the check of the message unnoticed.
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            EXPECT_STREQ(error.what(), c.refusal);
        }
        std::ostringstream after;
        model.Write(after);
        EXPECT_EQ(after.str(), before.str());
        EXPECT_EQ(model.sections.Count(), 1);
    }
}

// Definitions move to a new mesh by position, not by id: source node 2 is found again as node 20.
// Sets and sections are rebuilt with the target's own ids.
TEST(Transfer, RetainedAndCutSurfaceNodesFoundInTheNewMesh)
{
    FemModel source = UnitTet();
    AttrsOf(source.nodes.Get(1).attrs).SetString("Retain", "yes");
    source.nodes.Get(1).coordSys = 4;
    FemModel::Set& cut = source.NodeSet("AUTO_CUT_SURF");
    for (int id : {2, 3, 4})
        cut.AddMember(id);
    AttrsOf(cut.attrs).SetInt("marker", 5);
    FemModel::Set& solid = source.ElemSet("solid");
    solid.AddMember(1);
    // The section ties element property 1 to the set, which is how the set can be refilled in a
    // mesh whose elements have other ids.
    source.AddSection(1).elemSetId = solid.id;
    source.AddMatProps(1);

    // The new mesh renumbered nodes 2 and 3; node 3 also moved by 1e-8.
    FemModel target;
    target.AddNode(1, Trivex(0, 0, 0), 0);
    target.AddNode(20, Trivex(1, 0, 0), 0);
    target.AddNode(30, Trivex(0, 1 + 1e-8, 0), 0);
    target.AddNode(4, Trivex(0, 0, 1), 0);
    target.AddElem(7, 1, FemModel::ElemTet4, List<int>{1, 20, 30, 4});
    WarningCapture warnings;
    source.TransferDefinitionsTo(target);

    // Node 3 is the one loss. A shift of 1e-8 is already too much for a cut-surface node, so this
    // match is far stricter than the one for retained nodes tested below. The loss is a warning
    // and the transfer goes on.
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING AUTO_CUT_SURF node is missing from new mesh"});
    const FemModel::Set& moved = target.NodeSet("AUTO_CUT_SURF");
    EXPECT_TRUE(moved.Contains(20));
    EXPECT_TRUE(moved.Contains(4));
    EXPECT_EQ(moved.Size(), 2);
    EXPECT_TRUE(moved.attrs && moved.attrs->Has("marker"));
    // Node 1 carried the mark in the source. Nodes 20 and 4 receive it because they were found as
    // cut-surface nodes, although their source nodes were not marked.
    for (int id : {1, 20, 4}) {
        SCOPED_TRACE(id);
        const FemModel::Node& node = target.nodes.Get(id);
        ASSERT_TRUE(node.attrs && node.attrs->Has("Retain"));
        EXPECT_STREQ(node.attrs->GetString("Retain"), "yes");
    }
    EXPECT_EQ(target.nodes.Get(1).coordSys, 4);
    EXPECT_FALSE(target.nodes.Get(30).attrs);
    EXPECT_TRUE(target.materials.Contains(1));
    const FemModel::Set& elems = target.elemSets.Get(target.sections.Get(1).elemSetId);
    EXPECT_STREQ(elems.name, "solid");
    // Element 7 belongs to the set because it has property 1; the source's member, element 1, does
    // not exist here.
    EXPECT_TRUE(elems.Contains(7));
    EXPECT_EQ(elems.Size(), 1);
}

// A source large enough to be searched in parts: the retained nodes of
// every part, and only they, keep their mark where the new mesh has them in
// place, each with its own system.
TEST(Transfer, RetainedNodesOfALargeSourceAllFound)
{
    FemModel source = UnitTet();
    FemModel target = UnitTet();
    constexpr int extra = 40000;
    std::vector<int> kept;
    for (int i = 0; i < extra; ++i) {
        const int id = 100 + i;
        // The added nodes start at x = 10 and are 1 apart, clear of the tetrahedron and of each
        // other, so a node can only match its own counterpart.
        const Trivex position(10.0 + i, 0, 0);
        source.AddNode(id, position, 0);
        // Picks i = 5, 1002, 1999 and so on up to 39885, which spreads 41 retained nodes over the
        // whole table.
        const bool retained = i % 997 == 5;
        if (retained) {
            AttrsOf(source.nodes.Get(id).attrs).SetString("Retain", "yes");
            // The systems vary from 1 to 5, and i = 1002 gets 3. A mark that reached the right
            // node with another node's system would show.
            source.nodes.Get(id).coordSys = 1 + i % 5;
        }
        // Every fifth retained node is gone from the new mesh, every third
        // moved by more than the tolerance (a thousandth of the unit edge).
        if (retained && (i / 997) % 5 == 0)
            continue;
        // The shift of 0.01 is ten times the tolerance and still far below the spacing of 1, so a
        // moved node matches neither its old place nor a neighbour's.
        target.AddNode(id, retained && (i / 997) % 3 == 0 ? position + Trivex(0, 0.01, 0) : position, 0);
        kept.push_back(id);
    }
    // Elements use every node the new mesh has, so that none is an orphan.
    for (std::size_t k = 0; k < kept.size(); k += 4) {
        List<int> corners;
        // The index is capped at the last entry. 39991 nodes are kept, which leaves three for the
        // last element, and it repeats the final node as its fourth corner.
        for (std::size_t c = 0; c < 4; ++c)
            corners.Append(kept[std::min(k + c, kept.size() - 1)]);
        target.AddElem(100 + static_cast<int>(k), 1, FemModel::ElemTet4, corners);
    }
    WarningCapture warnings;
    source.TransferDefinitionsTo(target);

    int marked = 0;
    for (int i = 0; i < extra; ++i) {
        const FemModel::Node* node = target.nodes.Find(100 + i);
        if (!node)
            continue;
        SCOPED_TRACE(100 + i);
        // Divisibility by 5 needs no test here: those nodes were never added to the target and
        // have been skipped above.
        const bool expected = i % 997 == 5 && (i / 997) % 3 != 0;
        ASSERT_EQ(node->attrs && node->attrs->Has("Retain"), expected);
        EXPECT_EQ(node->coordSys, expected ? 1 + i % 5 : 0);
        marked += expected ? 1 : 0;
    }
    // Of the retained nodes 5 + 997 k (k from 0 to 40), those with k divisible
    // by neither 3 nor 5.
    EXPECT_EQ(marked, 21);
    // The others are named, the first eight by id.
    EXPECT_EQ(warnings.Messages(),
              std::vector<std::string>{"WARNING The new mesh has no node at the place of retained node 105, 3096, "
                                       "5090, 6087, 9078, 10075, 12069, 15060 and 12 more; it is not kept"});
}

// The tolerance for retained nodes is a fraction of an edge length, and a source without elements
// has no edge. Nothing is carried over then, even though node 1 lies in the same place in both
// models.
TEST(Transfer, SourceWithoutElementsRetainsNothing)
{
    FemModel source;
    source.AddNode(1, Trivex(0, 0, 0), 0);
    AttrsOf(source.nodes.Get(1).attrs).SetString("Retain", "yes");
    FemModel target = UnitTet();
    source.TransferDefinitionsTo(target);
    EXPECT_FALSE(target.nodes.Get(1).attrs);
}

// Node sets that are sides of a crack do not count as constrained when a tie names them. The word
// crack at the start is not enough for that: "crackle" is an ordinary set, and its node 2 is
// collected along with node 3 of the rigid body.
TEST(ModelQueries, ConstraintNodesSkipCrackSides)
{
    FemModel model = UnitTet();
    model.NodeSet("CRACK_TOP").AddMember(1);
    model.NodeSet("crackle").AddMember(2);
    model.NodeSet("pins").AddMember(3);
    FemModel::SurfPairDef& tie = model.AddTie("tie");
    tie.firstSurfaces.Append("CRACK_TOP");
    tie.secondSurfaces.Append("crackle");
    model.AddRigidBody(1).pinNodeSet = "pins";
    Dict<int, int> out;
    model.ConstraintNodes(out);
    EXPECT_EQ(Ids(Sorted(out)), (std::vector<int>{2, 3}));
}

TEST(ModelQueries, CollectNamedAndBoundaryConditionNodes)
{
    FemModel model = UnitTet();
    FemModel::Set& inner = model.NodeSet("inner");
    inner.AddMember(1);
    model.NodeSet("s").AddMember(2);
    // A surface and a node set now share the name "s". Looking up the name must give the surface's
    // node 1 and not the set's node 2.
    model.AddSurface(1, "s", FemModel::Surface::NodeBased).setIds.Append(inner.id);
    Dict<int, int> named;
    model.CollectNamedNodes("s", named);
    EXPECT_EQ(Ids(Sorted(named)), (std::vector<int>{1}));

    FemModel::Set& loaded = model.NodeSet("loaded");
    loaded.AddMember(4);
    model.MakeBcName(16, FemModel::BoundCond::NodeSetTarget, loaded.id); // temperature
    Dict<int, int> bcNodes;
    model.CollectBcNodes(bcNodes);
    // The temperature condition is in the model and its set has a member, so an empty result shows
    // that this kind of condition is passed over.
    EXPECT_EQ(bcNodes.Count(), 0);
    model.MakeBcName(1, FemModel::BoundCond::NodeSetTarget, loaded.id);
    // This condition refers to surface 1 by id. Its node 1 is reached through the surface's set,
    // while node 4 comes straight from the set named by the condition before it.
    model.MakeBcName(4, FemModel::BoundCond::SurfaceTarget, 1);
    model.CollectBcNodes(bcNodes);
    EXPECT_EQ(Ids(Sorted(bcNodes)), (std::vector<int>{1, 4}));
}

// Materials are complete when there is at least one and each section in use leads to a material
// with a modulus and either kind of Poisson ratio. Elements without a section do not make them
// incomplete.
TEST(ModelQueries, MaterialsComplete)
{
    struct Case {
        const char* name;
        bool material, section, modulus;
        // Which of the two Poisson entries to set; 0 sets none.
        int poissonKind;
        bool complete;
    };
    const Case cases[] = {
        {"no materials", false, false, false, 0, false},
        {"elements without sections", true, false, false, 0, true},
        {"modulus and minor Poisson ratio", true, true, true, 256, true},
        {"modulus and major Poisson ratio", true, true, true, 2, true},
        {"modulus only", true, true, true, 0, false},
        {"no modulus", true, true, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The argument is the element's property id, which has to equal the id of the section
        // added below for the two to be connected.
        FemModel model = UnitTet(5);
        if (c.material) {
            FemModel::MatProps& material = model.AddMatProps(3);
            if (c.modulus)
                material.SetValue(1, 0, 2.0e5, 20.0);
            if (c.poissonKind)
                material.SetValue(c.poissonKind, 0, 0.3, 20.0);
        }
        if (c.section)
            model.AddSection(5).matId = 3;
        EXPECT_EQ(model.MaterialsComplete(), c.complete);
    }
    FemModel missing = UnitTet(5);
    missing.AddMatProps(3);
    // The section names material 4 while the model has just material 3. A reference that leads
    // nowhere counts as incomplete.
    missing.AddSection(5).matId = 4;
    EXPECT_FALSE(missing.MaterialsComplete());
}

// The offset moves nodes along the averaged normal and hands back their old positions, which is
// what makes the move reversible.
TEST(SurfaceOffset, FlatTriangleMovesAlongItsNormalAndBack)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddElem(1, 1, FemModel::ElemSurfTri3, List<int>{1, 2, 3});
    EXPECT_EQ(model.MinSurfaceEdgeLength(), 1.0);
    Dict<int, Trivex> before;
    model.OffsetSurfaceNodes(before);
    // Nodes 1, 2, 3 run anticlockwise seen from +z, and the node still moves towards -z: the
    // normal used here points against the right-hand rule. The step is 0.05 with a shortest edge
    // of 1.
    EXPECT_EQ(model.nodes.Get(1).position, Trivex(0, 0, -0.05));
    EXPECT_EQ(model.nodes.Get(2).position, Trivex(1, 0, -0.05));
    EXPECT_EQ(before.Count(), 3);
    // Restores the stored coordinates themselves instead of moving back by the same step, so the
    // comparison can be exact.
    model.SetNodePositions(before);
    EXPECT_EQ(model.nodes.Get(1).position, Trivex(0, 0, 0));
    EXPECT_EQ(model.nodes.Get(3).position, Trivex(0, 1, 0));
}

TEST(SurfaceOffset, OppositeNormalsCancel)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddNode(4, Trivex(1, 1, 0), 0);
    model.AddElem(1, 1, FemModel::ElemTri3, List<int>{1, 2, 3});
    // The list 2, 3, 4 runs clockwise seen from +z, the opposite sense to element 1. The two
    // triangles therefore disagree along the edge they share, nodes 2 and 3.
    model.AddElem(2, 1, FemModel::ElemTri3, List<int>{2, 3, 4}); // normal +z, against element 1's -z
    Dict<int, Trivex> before;
    model.OffsetSurfaceNodes(before);
    // At a shared node the normals add up to zero and give no direction, so the node has to stay
    // where it is. Nodes 1 and 4 belong to one triangle each and take the full step.
    EXPECT_EQ(model.nodes.Get(2).position, Trivex(1, 0, 0));
    EXPECT_EQ(model.nodes.Get(3).position, Trivex(0, 1, 0));
    EXPECT_EQ(model.nodes.Get(1).position, Trivex(0, 0, -0.05));
    EXPECT_EQ(model.nodes.Get(4).position, Trivex(1, 1, 0.05));
}

TEST(MeshUtilities, PlacesByAddressFollowTheRecordsInMemory)
{
    // Elements removed and added again take recycled records, so memory,
    // table and id orders all differ.
    for (int count : {0, 1, 2, 50, 700}) {
        SCOPED_TRACE(count);
        FemModel model;
        for (int e = 1; e <= count; ++e)
            model.elems.Set(e, Fem::Elem());
        // For a count of 50 this replaces elements 3, 10, 17 and so on to 45 by 53 to 95. Counts
        // of 0, 1 and 2 do not enter the loop and cover tables that are empty or nearly so.
        for (int e = 3; e <= count; e += 7) {
            model.elems.Remove(e);
            model.elems.Set(count + e, Fem::Elem());
        }
        // These are pointers to the table's own records, so the table must not change from here to
        // the end of the round.
        const std::vector<const Fem::Elem*> order = ElemsInTableOrder(model.elems);
        ASSERT_EQ(static_cast<int>(order.size()), model.elems.Count());
        const std::vector<std::uint32_t> places = PlacesByAddress(order);
        ASSERT_EQ(places.size(), order.size());
        // Places in range, none seen twice and as many as there are elements: together these prove
        // that the result is a permutation that leaves no element out.
        std::vector<bool> seen(order.size());
        for (std::size_t k = 0; k < places.size(); ++k) {
            ASSERT_LT(places[k], order.size());
            EXPECT_FALSE(seen[places[k]]);
            seen[places[k]] = true;
            if (k > 0) {
                // Comparing the addresses as integers gives a defined order, which the built-in <
                // does not promise for pointers to unrelated objects. The order is strict because
                // two elements cannot share a record.
                EXPECT_LT(reinterpret_cast<std::uintptr_t>(order[places[k - 1]]),
                          reinterpret_cast<std::uintptr_t>(order[places[k]]));
            }
        }
    }
}
