/*
 * Checks the text of the node and element sets in a written deck. Each test builds a model by
 * hand, adds sets to it, has WrittenDeck write the whole deck in a given mode and searches the
 * text for the expected set blocks. The mode and the element order decide whether ids are listed
 * or given as ranges and whether mid-side nodes appear, so some tests write one model several
 * times with different arguments.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// A model of nodes 1 to `nodes` (without the ids in `gaps`).
FemModel Nodes(int nodes, std::initializer_list<int> gaps = {})
{
    FemModel model;
    for (int id = 1; id <= nodes; ++id) {
        if (std::find(gaps.begin(), gaps.end(), id) == gaps.end())
            model.AddNode(id, Trivex(id, 0, 0), 0);
    }
    return model;
}

} // namespace

TEST(AbaqusSetWriters, ExplicitAndGenerateForms)
{
    FemModel model = Nodes(5000);
    model.NodeSet("Seventeen").AddMembers(AbaqusTest::IdRange(1, 17), false);
    model.NodeSet("Thousand").AddMembers(AbaqusTest::IdRange(1, 1000), false);
    // None of these ids is a node of the model, so the set must leave no trace in the deck, not
    // even an empty keyword block.
    model.NodeSet("Absent").AddMembers(AbaqusTest::IdRange(6000, 6001), false);
    model.NodeSet("Ranged").AddRange(10, 20, 5);

    // Mode 0 lists the members, 16 to a line, so 17 ids need a second line. A set added as a range
    // keeps its GENERATE form even here, while in mode 1 the listed Thousand also shrinks to the
    // range 1,1000.
    const std::string explicitForm = AbaqusTest::WrittenDeck(model, 0);
    EXPECT_NE(explicitForm.find("*Nset,Nset=Seventeen\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,\n17,\n"),
              std::string::npos)
        << explicitForm;
    EXPECT_NE(explicitForm.find("*Nset,Nset=Thousand\n1,2,"), std::string::npos);
    EXPECT_EQ(explicitForm.find("Absent"), std::string::npos);
    EXPECT_NE(explicitForm.find("*Nset,Nset=Ranged, GENERATE\n10, 20, 5\n"), std::string::npos);
    EXPECT_NE(explicitForm.find("*Nset,Nset=all_nodes,generate\n    1, 5000\n"), std::string::npos);

    const std::string analysis = AbaqusTest::WrittenDeck(model, 1);
    EXPECT_NE(analysis.find("*Nset,Nset=Thousand,generate\n1,1000\n"), std::string::npos) << analysis;
}

TEST(AbaqusSetWriters, ARunOfIdsUpToTheLargestInt)
{
    // The front's node set is written sorted from its list, repeats and all:
    // a run reaching the largest id goes on over its repeats.
    FemModel model;
    for (const int id : {7, 2147483646, 2147483647})
        model.AddNode(id, Trivex(0, 0, 0), 0);
    model.NodeSet("all_front_nodes").AddMembers(List<int>({2147483647, 7, 2147483646, 2147483647}), true);
    const std::string deck = AbaqusTest::WrittenDeck(model, 1);
    // The ids are searched for from the set's keyword onwards, so that the same numbers earlier in
    // the deck cannot satisfy the checks.
    const std::size_t set = deck.find("*Nset,Nset=all_front_nodes");
    ASSERT_NE(set, std::string::npos) << deck;
    EXPECT_NE(deck.find("2147483646", set), std::string::npos) << deck;
    EXPECT_NE(deck.find("2147483647", set), std::string::npos) << deck;
}

TEST(AbaqusSetWriters, ASetNamedAsAllNodesInOtherLettersIsSaidToCoverAll)
{
    // The deck's own ALL_NODES is not written under a name of its own: the
    // solver takes the name for all_nodes, so a condition on it covers every
    // node. Each deck a solver reads says so; a set that holds all says nothing.
    struct Case {
        const char* name;
        int members;
        int mode;
        bool said;
    };
    for (const Case& c : {Case{"ALL_NODES", 3, 1, true}, Case{"All_Nodes", 3, 2, true}, Case{"ALL_NODES", 9, 2, false},
                          Case{"ALL_NODES", 3, 3, false}, Case{"all_nodes_top", 3, 2, false}}) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.members) + ", mode " + std::to_string(c.mode));
        FemModel model = Nodes(9);
        model.NodeSet(c.name).AddMembers(AbaqusTest::IdRange(1, c.members), false);
        // The capture has to exist before the deck is written, because the message is given during
        // writing. A new one for each case keeps an earlier message from counting.
        LogCapture log;
        const std::string deck = AbaqusTest::WrittenDeck(model, c.mode);
        EXPECT_EQ(AbaqusTest::Logged(log, "of the model's 9 nodes; in a deck written from this model a solver takes it "
                                          "for all_nodes, all of them"),
                  c.said)
            << AbaqusTest::AllLogged(log);
    }
}

TEST(AbaqusSetWriters, SetsOutOfOrderAndMidsideNodesUnderLinearOutput)
{
    // A 10-node tetrahedron (nodes 5 to 10 mid-side) among nodes up to 1200;
    // the sets are given out of order and with mid-side members.
    FemModel model = Nodes(1200);
    model.AddElem(1, 0, 1, AbaqusTest::IdRange(1, 10));
    List<int> descending;
    for (int id = 1100; id >= 1; --id)
        descending.Append(id);
    model.NodeSet("Down").AddMembers(descending, false);
    model.NodeSet("Mixed").AddMembers(List<int>({9, 1, 5, 2}), false);
    struct Case {
        int mode;
        int elemOrder;
        const char* down;
        const char* mixed;
        const char* allNodes;
    };
    // With element order 1 the mid-side nodes 5 to 10 drop out of every set: Down, 1 to 1100,
    // splits into 1,4 and 11,1100, and Mixed keeps only 1 and 2 of 1, 2, 5 and 9. Mode 2 writes
    // the same members as lists, where mode 1 gives ranges for the long sets.
    const Case cases[] = {
        {1, 2, "*Nset,Nset=Down,generate\n1,1100\n", "*Nset,Nset=Mixed\n1,2,5,9,\n",
         "*Nset,Nset=all_nodes,generate\n    1, 1200\n"},
        {1, 1, "*Nset,Nset=Down,generate\n1,4\n11,1100\n", "*Nset,Nset=Mixed\n1,2,\n",
         "*Nset,Nset=all_nodes,generate\n1,4\n11,1200\n"},
        {2, 1, "*Nset,Nset=Down\n1,2,3,4,11,12,", "*Nset,Nset=Mixed\n1,2,\n", "*Nset,Nset=all_nodes\n1,2,3,4,11,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.elemOrder);
        const std::string text = AbaqusTest::WrittenDeck(model, c.mode, c.elemOrder);
        EXPECT_NE(text.find(c.down), std::string::npos) << text.substr(text.find("*Nset"));
        EXPECT_NE(text.find(c.mixed), std::string::npos);
        EXPECT_NE(text.find(c.allNodes), std::string::npos);
    }
}

TEST(AbaqusSetWriters, FrontNodesCrackTipSetsAndAllNodesWithGaps)
{
    FemModel model = Nodes(50, {7});
    // The set is added as ordered, so 40, 12, 33 must come out in that order and marked unsorted.
    // Each member also gets a crack tip set of its own, in the same order; the set ending in 2
    // gives names starting with CT_3.
    model.NodeSet("Front_Nodes_2").AddMembers(List<int>({40, 12, 33}), true);
    const std::string text = AbaqusTest::WrittenDeck(model, 2, 2, true);
    EXPECT_NE(text.find("*Nset,Nset=front_nodes_2,unsorted\n40,12,33,\n"
                        "*Nset,Nset=CT_3_40\n40\n*Nset,Nset=CT_3_12\n12\n*Nset,Nset=CT_3_33\n33\n"),
              std::string::npos)
        << text;
    // Node 7 is missing, so one range from 1 to 50 would name a node that does not exist; the ids
    // are listed instead.
    EXPECT_NE(text.find("*Nset,Nset=all_nodes\n1,2,3,4,5,6,8,"), std::string::npos) << text;
}

TEST(AbaqusSetWriters, ElementSetsWithRenumberedNativeElementsAndNestedSets)
{
    FemModel model = Nodes(4);
    model.AddElem(5, 0, 0, List<int>({1, 2, 3, 4}));
    // The native element shares id 5 with the ordinary element above. In the deck it needs an id
    // of its own, and the set Masses must follow it there: the block lists 11 and not 5.
    FemModel::Elem& mass = model.AddNativeElem(5, 0, List<int>({1}));
    mass.attrs.Ensure().SetString("native_element_etype", "MASS");
    model.ElemSet("Masses").AddMembers(List<int>({5}), false);
    model.ElemSet("fes_1").AddMembers(List<int>({5}), false);
    List<String> subSets;
    subSets.Append("Masses");
    model.ElemSetFromNames("Group", subSets);
    const std::string text = AbaqusTest::WrittenDeck(model, 2);
    EXPECT_NE(text.find("*Elset,Elset=Masses\n11,\n"), std::string::npos) << text;   // 5 + highest id 5 + 1
    EXPECT_EQ(text.find("fes_1"), std::string::npos);
    EXPECT_NE(text.find("*Elset,Elset=Group\nMasses\n"), std::string::npos) << text;
}
