/*
 * Checks how a model derives its crack data from a mesh split along the plane z = 1. The starting
 * point is a set of node pairs, main node to mate node, with front nodes unpaired. From it come
 * the crack faces with their kinds, then the connected surfaces, the node sets of each side and
 * the ordered front chains. Later tests cover the lookups by set name, pairing by distance, the
 * boundary nodes and the removal of crack faces from a chosen list. Small brick grids keep the
 * expected counts easy to work out by hand.
 */
#include "femodel/CrackSetNames.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"
#include "femodel/tests/MeshFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZTools;
using MeshTest::BrickGrid;
using MeshTest::CrackedGrid;

namespace {

/// A crack from the side y = 0 of a 1 × 3 × 2 block to a straight front at
/// y = 2: two main faces, the one at y in [1, 2] on the front.
CrackedGrid EdgeCrack()
{
    // The last four arguments are the crack's range in x and in y, counted in half cells because
    // the grid has mid-edge nodes. 0 to 2 spans the single cell in x, and 0 to 4 reaches y = 2.
    return CrackedGrid(1, 3, 0, 2, 0, 4);
}

/// An embedded square crack in the middle of a 4 × 4 × 2 block: a closed front.
CrackedGrid EmbeddedCrack()
{
    // Half-cell steps 2 to 6 are 1 to 3 in both directions: a crack of 2 × 2 faces with a ring of
    // whole cells one wide around it.
    return CrackedGrid(4, 4, 2, 6, 2, 6);
}

/// A crack through the block in x with fronts at y = 1 and y = 3.
CrackedGrid ThroughCrack()
{
    return CrackedGrid(1, 4, 0, 2, 2, 6);
}

// Goes through the name index and then the table by id, so it also checks that the two agree.
const FemModel::Set& NodeSetNamed(const FemModel& model, const char* name)
{
    return model.nodeSets.Get(model.nodeSetIds.Get(name));
}

const FemModel::Set& SurfSetNamed(const FemModel& model, const char* name)
{
    return model.surfSets.Get(model.surfSetIds.Get(name));
}

// Returns the ids in the set's own order. The front tests read the result as a chain, so sorting
// it or dropping the repeated end node of a closed front would break them.
List<int> Members(const FemModel::Set& set)
{
    List<int> ids;
    set.GetData(ids, true);
    return ids;
}

} // namespace

TEST(CrackSets, CrackFacesFromNodePairsAndKinds)
{
    const CrackedGrid crack = EdgeCrack();
    FemModel model;
    crack.Build(model);
    // Only the node pairs exist at this point; this call has to make the set of crack faces itself
    // before it fills the table.
    model.BuildCrackFaces();

    const FemModel::Set& crackFaces = SurfSetNamed(model, Fem::AllCrackFacesName);
    // The set holds two members and the table four faces, because a member stands for a pair: the
    // key is the main face's code and the value the mate's.
    ASSERT_EQ(crackFaces.Size(), 2);
    ASSERT_EQ(model.crackFaces.Count(), 4);
    struct Case {
        int elemId, kind;
    };
    // Layer 0 lies below the crack and gives the main faces, layer 1 above it the mates. The cells
    // with y index 1 touch the front at y = 2, which selects the front variants of both kinds.
    const Case cases[] = {
        {BrickGrid::CellId(0, 0, 0), FemModel::CrackFace::MainFace},
        {BrickGrid::CellId(0, 0, 1), FemModel::CrackFace::MateFace},
        {BrickGrid::CellId(0, 1, 0), FemModel::CrackFace::MainFrontFace},
        {BrickGrid::CellId(0, 1, 1), FemModel::CrackFace::MateFrontFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elemId);
        int found = 0;
        for (auto entry : model.crackFaces) {
            if (entry.value.elemId != c.elemId)
                continue;
            ++found;
            EXPECT_EQ(entry.value.kind, c.kind);
            EXPECT_EQ(entry.key, Fem::FaceCode(c.elemId, entry.value.localFace));
            // Four corners and four mid-edge nodes: the faces are quadratic.
            ASSERT_EQ(entry.value.nodes.Count(), 8);
            for (int nodeId : entry.value.nodes)
                EXPECT_EQ(model.nodes.Get(nodeId).position.z, 1.0);
        }
        EXPECT_EQ(found, 1);
    }
    // Mates: the main face's value names the upper element's face.
    for (auto entry : crackFaces.members)
        EXPECT_EQ(model.crackFaces.Get(entry.value).elemId, Fem::FaceCodeElem(entry.key) + 100);

    // Front nodes list the main and the mate face that contain them.
    crack.ForEachCrackNode([&](int I, int J, int id) {
        // Front nodes are not split, so both sides use the same id. With one cell across x, a
        // front node lies on exactly one main and one mate face, hence the count of 2.
        if (!crack.OnFront(I, J))
            return;
        SCOPED_TRACE(id);
        ASSERT_TRUE(model.crackFacesOfNode.Contains(id));
        EXPECT_EQ(model.crackFacesOfNode.Get(id)->Count(), 2);
    });

    // Running it again on unchanged sets gives the same tables.
    const Dict<int, FemModel::CrackFace> before = model.crackFaces;
    model.BuildCrackFaces();
    EXPECT_EQ(model.crackFaces.Count(), before.Count());
    EXPECT_EQ(model.surfSets.Count(), 1);
}

TEST(CrackSets, VoidFacesWinOverCrackFaces)
{
    FemModel model;
    EdgeCrack().Build(model);
    // Fills the set of crack faces first, so that both sets are present when the table is built.
    // The result then shows which one takes precedence, not merely that one was absent.
    model.CrackFacesFromNodePairs();
    FemModel::Set& voids = model.AddSurfSet(String(Fem::AllVoidFacesName));
    voids.AddMember(Fem::FaceCode(BrickGrid::CellId(0, 2, 0), 0));
    voids.AddMember(Fem::FaceCode(999, 1)); // no such element: passed over
    model.BuildCrackFaces();
    // Only the one valid void face is entered: neither the two crack pairs nor element 999 add
    // anything. The node index accordingly holds just that face's 8 nodes.
    ASSERT_EQ(model.crackFaces.Count(), 1);
    EXPECT_EQ((*model.crackFaces.begin()).value.kind, FemModel::CrackFace::VoidFace);
    EXPECT_EQ(model.crackFacesOfNode.Count(), 8);

    FemModel uncracked;
    BrickGrid().Build(uncracked);
    // Without node pairs the call makes no face set at all, not even an empty one.
    uncracked.BuildCrackFaces();
    EXPECT_EQ(uncracked.crackFaces.Count(), 0);
    EXPECT_EQ(uncracked.surfSets.Count(), 0);
}

// The lookup takes three corner ids and returns a pointer into the model's own table, or null. The
// first id must lie on a crack face and stand at one end of a run of three neighbouring corners;
// the direction round the face does not matter.
TEST(CrackSets, FindCrackFace)
{
    FemModel model;
    EdgeCrack().Build(model);
    model.BuildCrackFaces();
    // The main face off the front: no other crack face shares its corners.
    int code = -1;
    for (auto entry : model.crackFaces) {
        if (entry.value.kind == FemModel::CrackFace::MainFace)
            code = entry.key;
    }
    // The start value -1 survives if no face matched, so this stops the test before Get is called
    // with a code that does not exist.
    ASSERT_GE(code, 0);
    FemModel::CrackFace* face = &model.crackFaces.Get(code);
    const List<int> n = face->nodes;
    struct Case {
        const char* what;
        List<int> nodeIds;
        FemModel::CrackFace* expected;
    };
    // Corners 3, 0, 1 are accepted with 3 in the lead, while the same three fail with 0 in the
    // lead, because 0 is the middle one of the run. The last row has two correct corners but a
    // lead node that no face lists.
    const Case cases[] = {
        {"forward", {n[0], n[1], n[2]}, face},
        {"the later corners swapped", {n[0], n[2], n[1]}, face},
        {"from another corner", {n[3], n[0], n[1]}, face},
        {"not consecutive", {n[0], n[1], n[3]}, nullptr},
        {"no crack face on the lead node", {-7, n[1], n[2]}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model.FindCrackFace(c.nodeIds), c.expected);
    }
}

TEST(CrackSets, CurrentValueAndFrontNodesOfPairSet)
{
    FemModel model;
    FemModel::Set& ordered = model.NodeSet("ordered");
    ordered.AddMembers(List<int>{4, 5}, true);
    FemModel::Set& valued = model.NodeSet("valued");
    valued.AddMember(1, 11);
    valued.AddMember(2, -1);
    valued.AddMember(3, 3);
    valued.AddMember(4);
    struct Case {
        const FemModel::Set* set;
        int member, value;
    };
    // A member without a partner reads as -1, whether its set is an ordered list, it was added
    // with no value, or -1 was stored. Member 3 is paired with itself and returns its own id, so
    // callers have to test for both forms.
    const Case cases[] = {{&ordered, 4, -1}, {&ordered, 5, -1}, {&valued, 1, 11}, {&valued, 2, -1},
                          {&valued, 3, 3},   {&valued, 4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        FemModel::SetIter member = c.set->Begin();
        // Moves the iterator to the wanted member by walking; the check after the loop catches a
        // member that was never found, which would leave nothing to read.
        for (member.First(); member.More() && member.Current() != c.member; member.Advance()) {
        }
        ASSERT_TRUE(member.More());
        EXPECT_EQ(member.CurrentValue(), c.value);
    }

    Dict<int, int> front;
    // A leftover entry in the output: a count of 3 below is possible only if the call clears the
    // table first.
    front.Set(99, 0);
    model.FrontNodesOfPairSet("valued", front);
    EXPECT_EQ(front.Count(), 3); // unpaired, or paired with itself
    EXPECT_FALSE(front.Contains(1));
    // A "front_nodes" list on the set takes precedence over its members. Node 7 is not even a
    // member, and it alone is returned.
    valued.attrs.Ensure().SetIntList("front_nodes", List<int>{7});
    model.FrontNodesOfPairSet("valued", front);
    EXPECT_EQ(front.Count(), 1);
    EXPECT_TRUE(front.Contains(7));
    // An unknown set name is no error, but the earlier result must still be cleared.
    model.FrontNodesOfPairSet("missing", front);
    EXPECT_EQ(front.Count(), 0);

    const CrackedGrid crack = EdgeCrack();
    FemModel cracked;
    crack.Build(cracked);
    Dict<int, int> frontNodes, allFront, pairNodes;
    cracked.FrontNodesOfPairSet(Fem::AllCrackNodePairsName, frontNodes);
    cracked.AllFrontNodes(allFront);
    cracked.CrackNodePairNodes(pairNodes);
    // The front at y = 2 crosses one cell, so it has two corner nodes and one mid-edge node.
    EXPECT_EQ(frontNodes.Count(), 3);
    EXPECT_EQ(allFront.Count(), 3);
    for (auto entry : allFront)
        EXPECT_TRUE(frontNodes.Contains(entry.key));
    // Two quadratic faces side by side have 3 × 5 grid positions less two face centres, or 13
    // nodes. Mate ids are not counted: they would add 10 more.
    EXPECT_EQ(pairNodes.Count(), 13);
}

TEST(CrackSets, SurfacesSidesAndFrontOfAnEdgeCrack)
{
    const CrackedGrid crack = EdgeCrack();
    FemModel model;
    crack.Build(model);
    // Returns the names of the main-side sets only. The mate-side and surface sets are made along
    // the way and found by the same number at the end of the name.
    const List<String> sides = model.CrackSideNodeSets();
    ASSERT_EQ(sides.Count(), 1);
    EXPECT_STREQ(sides[0], "main_side_0");
    EXPECT_EQ(SurfSetNamed(model, "main_surface_0").Size(), 2);
    EXPECT_EQ(SurfSetNamed(model, "mate_surface_0").Size(), 2);
    const FemModel::Set& mainSide = NodeSetNamed(model, "main_side_0");
    const FemModel::Set& mateSide = NodeSetNamed(model, "mate_side_0");
    // Both sides count 13 because the three front nodes belong to each of them.
    EXPECT_EQ(mainSide.Size(), 13);
    EXPECT_EQ(mateSide.Size(), 13);
    crack.ForEachCrackNode([&](int I, int J, int id) {
        EXPECT_TRUE(mainSide.Contains(id));
        // A split node's mate has its id plus the fixed offset; a front node has no second copy
        // and appears under its own id on both sides.
        EXPECT_TRUE(mateSide.Contains(crack.OnFront(I, J) ? id : id + CrackedGrid::MateOffset));
    });

    // Rebuilding replaces the surface sets instead of adding more of the same name.
    const int surfaceSets = model.surfSets.Count();
    const List<String> fronts = model.FrontNodeSetsFromCrackFaces();
    EXPECT_EQ(model.surfSets.Count(), surfaceSets);
    ASSERT_EQ(fronts.Count(), 1);
    const List<int> front = Members(NodeSetNamed(model, "front_nodes_0"));
    ASSERT_EQ(front.Count(), 3);
    for (int nodeId : front) {
        const Trivex& p = model.nodes.Get(nodeId).position;
        EXPECT_EQ(p.y, 2.0);
        EXPECT_EQ(p.z, 1.0);
    }
    // The middle entry is the mid-edge node at x = 0.5, so the set runs along the front from end
    // to end and is not sorted by id.
    EXPECT_EQ(model.nodes.Get(front[1]).position.x, 0.5);
    EXPECT_EQ(model.FrontCount(), 1);
}

// A front without ends has to come back as a single chain that repeats its first node at the end,
// which is how a reader tells it from an open one.
TEST(CrackSets, ClosedFrontIsOneChain)
{
    FemModel model;
    EmbeddedCrack().Build(model);
    const List<String> fronts = model.FrontNodeSetsFromCrackFaces();
    ASSERT_EQ(fronts.Count(), 1);
    EXPECT_EQ(SurfSetNamed(model, "main_surface_0").Size(), 4);
    const List<int> front = Members(NodeSetNamed(model, "front_nodes_0"));
    // The outline of 2 × 2 faces has 8 edges with two new nodes each, 16 in all, and the repeated
    // first node makes 17. Index -1 reads the last entry.
    EXPECT_EQ(front.Count(), 2 * 8 + 1);
    EXPECT_EQ(front[0], front[-1]);
    // The table serves as a set here: storing the repeated node twice leaves one key, so 16
    // distinct nodes remain.
    Dict<int, int> distinct;
    for (int nodeId : front)
        distinct.Set(nodeId, 0);
    EXPECT_EQ(distinct.Count(), 16);
    // Neighbours along the list are half a cell apart.
    for (int i = 1; i < front.Count(); ++i)
        EXPECT_DOUBLE_EQ(Distance(model.nodes.Get(front[i - 1]).position, model.nodes.Get(front[i]).position), 0.5);
}

// One connected surface may end in several fronts, so the numbers of surfaces and of fronts need
// not match. Here one main surface gives two open chains.
TEST(CrackSets, ThroughCrackHasTwoFronts)
{
    FemModel model;
    ThroughCrack().Build(model);
    const List<String> fronts = model.FrontNodeSetsFromCrackFaces();
    ASSERT_EQ(fronts.Count(), 2);
    EXPECT_TRUE(model.surfSetIds.Contains("main_surface_0"));
    EXPECT_FALSE(model.surfSetIds.Contains("main_surface_1"));
    List<List<int>> lists;
    model.FrontNodeLists(lists);
    ASSERT_EQ(lists.Count(), 2);
    double ys[2];
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(lists[f].Count(), 3);
        ys[f] = model.nodes.Get(lists[f][0]).position.y;
        for (int nodeId : lists[f])
            EXPECT_EQ(model.nodes.Get(nodeId).position.y, ys[f]);
    }
    // Which front comes first is not promised, so the test looks at the smaller and the larger y
    // instead of at fixed positions.
    EXPECT_EQ(std::min(ys[0], ys[1]), 1.0);
    EXPECT_EQ(std::max(ys[0], ys[1]), 3.0);
    Dict<int, int> allFront;
    model.AllFrontNodesFromFrontSets(allFront);
    EXPECT_EQ(allFront.Count(), 6);
}

TEST(CrackSets, CrackSetBuildersWithoutNodePairs)
{
    FemModel model;
    EdgeCrack().Build(model);
    // Builds the crack-face table before the pair set is deleted, so the empty results below show
    // that a filled table alone is not enough.
    model.BuildCrackFaces();
    // Without the pair set there is nothing to flood across: nothing is made.
    model.DeleteNodeSet(Fem::AllCrackNodePairsName);
    const int surfaceSets = model.surfSets.Count();
    EXPECT_EQ(model.CrackSurfaces().Count(), 0);
    EXPECT_EQ(model.CrackSideNodeSets().Count(), 0);
    EXPECT_EQ(model.FrontNodeSetsFromCrackFaces().Count(), 0);
    EXPECT_EQ(model.surfSets.Count(), surfaceSets);

    FemModel uncracked;
    BrickGrid().Build(uncracked);
    EXPECT_EQ(uncracked.CrackSurfaces().Count(), 0);
}

// Sets are recognised by the start of their names without regard to case. "front" alone does not
// qualify, and neither do the template sets when fronts are counted.
TEST(CrackSets, FrontSetNamesAndTemplateNodes)
{
    FemModel model;
    model.NodeSet("front_nodes_0").AddMember(1);
    model.NodeSet("FRONT_NODES_3").AddMember(2);
    model.NodeSet("front_temp_nodes_0").AddMembers(List<int>{5, 6}, true);
    model.NodeSet("Front_Temp_Nodes_1").AddMembers(List<int>{6}, true);
    model.NodeSet("front").AddMember(3);
    model.NodeSet(Fem::AllCrackNodePairsName).AddMember(1, 9);
    // The count is that of matching sets, not the highest number plus one: 0 and 3 give 2.
    EXPECT_EQ(model.FrontCount(), 2);
    Dict<int, int> allFront;
    model.AllFrontNodesFromFrontSets(allFront);
    EXPECT_EQ(allFront.Count(), 2);
    List<int> nodes;
    nodes.Append(77);
    model.CrackAndTemplateNodes(nodes);
    // Node 6 belongs to two template sets and is listed for each, so callers must not take the
    // list for distinct ids.
    EXPECT_EQ(nodes.Count(), 4); // 6 twice
    int sixes = 0;
    for (int nodeId : nodes)
        sixes += nodeId == 6;
    EXPECT_EQ(sixes, 2);
}

TEST(CrackSets, NodePairsByProximity)
{
    struct Case {
        const char* what;
        bool mainNodes, mateNodes;
        bool upperCase;
        int expectedCount;
    };
    // The rows also show what a missing side means. Without mate nodes the result is empty and
    // even the front node is left out; without main nodes the front node is still reported.
    const Case cases[] = {
        {"main and mate nodes", true, true, false, 2},
        {"upper-case set names", true, true, true, 2},
        {"no mate node: nothing at all", true, false, false, 0},
        {"no main node: the front nodes only", false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        model.AddNode(1, Trivex(0, 0, 0), 0);
        model.AddNode(2, Trivex(1, 0, 0), 0);
        // Nodes 11 and 12 both lie within reach of node 1, and 11 comes first in the set. The
        // nearer one must win, so taking the first hit would fail the test.
        model.AddNode(11, Trivex(5e-9, 0, 0), 0); // within 1e-8 of node 1, not coincident
        model.AddNode(12, Trivex(0, 0, 0), 0);    // coincident with node 1
        model.AddNode(20, Trivex(3, 0, 0), 0);    // a front node
        // Gives the three sets their names in lower or upper case, so that the second row checks
        // that they are found either way.
        const auto name = [&](const char* lower) { return c.upperCase ? String(lower).Upper() : String(lower); };
        FemModel::Set& mainSide = model.NodeSet(name(Fem::AllMainSideNodesName));
        FemModel::Set& mateSide = model.NodeSet(name(Fem::AllMateSideNodesName));
        if (c.mainNodes)
            mainSide.AddMembers(List<int>{1, 2}, false);
        if (c.mateNodes)
            mateSide.AddMembers(List<int>{11, 12}, false);
        model.NodeSet(name(Fem::AllFrontNodesName)).AddMember(20);

        Dict<int, int> pairs;
        model.CrackNodePairsByProximity(pairs);
        EXPECT_EQ(pairs.Count(), c.expectedCount);
        if (c.expectedCount == 2) {
            // Node 1 takes the coincident node 12. Node 2 is a whole unit from any mate and is
            // left out altogether, not entered with -1.
            EXPECT_EQ(pairs.Get(1), 12);
            EXPECT_FALSE(pairs.Contains(2));
        }
        if (c.expectedCount > 0) {
            // The value -1 marks a front node, which has no partner, as in the pair sets above.
            EXPECT_EQ(pairs.Get(20), -1);
        }
    }
}

// Boundary nodes are the crack's nodes on the outside of the block, without the front. The two
// side queries after it return positions by node id.
TEST(CrackSets, CrackBoundaryAndSideNodePositions)
{
    const CrackedGrid crack = EdgeCrack();
    FemModel model;
    crack.Build(model);
    model.FrontNodeSetsFromCrackFaces();
    Dict<int, Trivex> boundary;
    model.CrackBoundaryNodes(boundary);
    int expected = 0;
    crack.ForEachCrackNode([&](int I, int J, int id) {
        // The block spans half-cell steps 0 to 2 in x and the crack opens at y = 0, so these three
        // edges lie outside. Four nodes on each x side and the one between them at y = 0 give 9.
        const bool onOuterSurface = (I == 0 || I == 2 || J == 0) && !crack.OnFront(I, J);
        expected += onOuterSurface;
        SCOPED_TRACE(id);
        EXPECT_EQ(boundary.Contains(id), onOuterSurface);
    });
    // The equal count also shows that no mate ids are returned, since the loop visits the main ids
    // only.
    EXPECT_EQ(boundary.Count(), expected);

    // The set is matched by the start of its name in any case, and id 123456, which has no node in
    // the model, is passed over: three members give two positions.
    model.NodeSet("MAIN_SIDE_A").AddMembers(List<int>{1, 2, 123456}, false);
    model.NodeSet("mate_side_b").AddMember(3);
    Dict<int, Trivex> mainPositions, matePositions;
    model.MainSideNodePositions(mainPositions);
    model.MateSideNodePositions(matePositions);
    EXPECT_EQ(mainPositions.Count(), 2);
    EXPECT_EQ(mainPositions.Get(2), model.nodes.Get(2).position);
    EXPECT_EQ(matePositions.Count(), 1);
}

// Faces chosen by their nodes for a pressure lose those on the crack, main
// and mate side, whether the model has built its crack-face table or knows
// only its node pairs; a choice of crack faces alone is a load on the crack
// and stays, and an uncracked model keeps every face.
TEST(CrackSets, FacesChosenByNodesLeaveOutTheCrackFaces)
{
    const CrackedGrid crack = EdgeCrack();
    FemModel built;
    crack.Build(built);
    built.BuildCrackFaces();
    ASSERT_EQ(built.crackFaces.Count(), 4);
    // Takes all six faces of the four elements next to the crack, 24 codes, so crack faces are
    // mixed with ordinary ones.
    List<int> chosen;
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            for (int face = 0; face < 6; ++face)
                chosen.Append(Fem::FaceCode(BrickGrid::CellId(0, j, k), face));
    // Splits the choice with the built table as reference: 4 crack faces, two main and two mate,
    // and 20 others, each list in the order of the choice.
    List<int> expected, crackOnly;
    for (int code : chosen)
        (built.crackFaces.Contains(code) ? crackOnly : expected).Append(code);
    ASSERT_EQ(crackOnly.Count(), 4);

    // This model never has its crack faces built, so the call has to work them out from the node
    // pairs.
    FemModel pairsOnly;
    crack.Build(pairsOnly);
    FemModel uncracked;
    // Same size and element type as the cracked block, so the chosen codes name existing faces
    // here too.
    BrickGrid grid;
    grid.ny = 3;
    grid.nz = 2;
    grid.quadratic = true;
    grid.Build(uncracked);
    struct Case {
        const char* name;
        // Held by reference, so the three models have to outlive the table of cases.
        const FemModel& model;
        List<int> codes;
        List<int> kept;
    };
    const Case cases[] = {
        {"crack-face table", built, chosen, expected},
        {"node pairs only", pairsOnly, chosen, expected},
        {"crack faces alone", built, crackOnly, crackOnly},
        {"crack faces alone, node pairs only", pairsOnly, crackOnly, crackOnly},
        {"uncracked", uncracked, chosen, chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call edits the list in place, so each row works on its own copy.
        List<int> codes = c.codes;
        c.model.DropCrackSurfaceFaces(codes);
        // Compares element by element: the faces that stay must also keep their order.
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.end()), std::vector<int>(c.kept.begin(), c.kept.end()));
    }
    // Working from the pairs must leave no trace in the model: neither the table nor the set of
    // crack faces may appear as a side effect.
    EXPECT_EQ(pairsOnly.crackFaces.Count(), 0);
    EXPECT_FALSE(pairsOnly.surfSetIds.Contains(Fem::AllCrackFacesName));
}
