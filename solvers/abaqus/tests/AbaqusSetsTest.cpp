/*
 * Checks how the set keywords of a deck are read into a FemModel and how set names are resolved
 * afterwards. SetDeck writes the deck to a temporary file, puts it on the file stack, lets the
 * translator scan it and then reads it. The translator stays alive after Read, so a test can go on
 * to ask it for names and instance node ids. The tests look at the members, the flags and the
 * messages that the read leaves behind.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::Logged;

namespace {

// A deck of ten nodes (1 to 10) and what follows, read with the full translator.
class SetDeck : public testing::Test {
protected:
    bool Read(const std::string& text)
    {
        // Besides 1 to 10 there is a node 20. The gap from 11 to 19 gives the tests ids inside a
        // range that are not nodes.
        WriteTextFile(dir / "deck.inp", "*Node\n1,0,0,0\n2,0,0,0\n3,0,0,0\n4,0,0,0\n5,0,0,0\n6,0,0,0\n7,0,0,0\n"
                                        "8,0,0,0\n9,0,0,0\n10,0,0,0\n20,0,0,0\n" + text);
        stack.Push((dir / "deck.inp").c_str());
        translator = std::make_unique<AbaqusDeckTranslator>(model, stack, 0);
        translator->PreScan((dir / "deck.inp").c_str());
        return translator->ReadDeck(0);
    }
    const FemModel::Set* NodeSet(const char* name)
    {
        // A set that was not stored gives null, which is how the tests check that a keyword left
        // no set behind.
        const int* id = model.nodeSetIds.Find(name);
        return id ? &model.nodeSets.Get(*id) : nullptr;
    }
    const FemModel::Set* ElemSet(const char* name)
    {
        const int* id = model.elemSetIds.Find(name);
        return id ? &model.elemSets.Get(*id) : nullptr;
    }
    static std::vector<int> Members(const FemModel::Set& set)
    {
        List<int> ids;
        set.GetData(ids, true);
        std::vector<int> members(ids.begin(), ids.end());
        // An ordered set is returned as stored, since its order is part of what is tested. Other
        // sets are sorted, so that the expected lists do not depend on the order in the member
        // table.
        if (!(set.flags & FemModel::Set::Ordered))
            std::sort(members.begin(), members.end());
        return members;
    }

    TempDirectory dir;
    AbaqusFileStack stack;
    FemModel model;
    std::unique_ptr<AbaqusDeckTranslator> translator;
    LogCapture log;
};

} // namespace

TEST_F(SetDeck, NodeSetsByIdsRangesAndNames)
{
    // Top is given twice and the second block adds to the first: 10, 20, 5 stands for 10, 15 and
    // 20, and 15 is no node, so 10 and 20 join 1 to 5. Gone has no present node and is not stored,
    // while Kept only loses its 50. S1 takes in the member of Sub, 7, next to its own 1.
    ASSERT_TRUE(Read("*Nset, nset=Top\n1, 2, 3\n4, 5,\n"
                     "*Nset, nset=Top, generate\n10, 20, 5\n"
                     "*Nset, nset=Sub\n7\n"
                     "*Nset, nset=S1\n1, Sub\n"
                     "*Nset, nset=Front_Nodes_1\n3, 1, 2\n"
                     "*Nset, nset=Gone\n50, 51\n"
                     "*Nset, nset=Kept\n50, 6\n"
                     "*Nset, nset=Ranged, gen\n2, 8, 3\n"
                     "*Nset, nset=Overlap, generate\n2, 6, 2\n4, 9, 5\n"
                     "*Nset, nset=Wide, generate\n1, 20, 1\n2, 6, 2\n"
                     "*Nset, nset=CRACK_MATE_SIDE_1\n1\n"
                     "*Nset, nset=N1, elset=E1\n"
                     "*Nset, nset=Odd\n1, bogus=2\n"))
        << AllLogged(log);
    EXPECT_EQ(Members(*NodeSet("Top")), (std::vector<int>{1, 2, 3, 4, 5, 10, 20}));
    const FemModel::Set* front = NodeSet("front_nodes_1");
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->flags & FemModel::Set::Ordered);
    EXPECT_EQ(Members(*front), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(NodeSet("Gone"), nullptr);
    EXPECT_EQ(Members(*NodeSet("Kept")), (std::vector<int>{6}));
    EXPECT_TRUE(NodeSet("Ranged")->flags & FemModel::Set::Compressed);
    EXPECT_EQ(Members(*NodeSet("Ranged")), (std::vector<int>{2, 5, 8}));
    // Ranges that overlap, with fewer and with more members than the model
    // has nodes: each node present once.
    EXPECT_EQ(Members(*NodeSet("Overlap")), (std::vector<int>{2, 4, 6, 9}));
    EXPECT_EQ(Members(*NodeSet("Wide")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20}));
    EXPECT_EQ(NodeSet("CRACK_MATE_SIDE_1"), nullptr);
    EXPECT_EQ(Members(*NodeSet("S1")), (std::vector<int>{1, 7}));
    EXPECT_TRUE(Logged(log, "nset N1 based on elset= assumed to be to all_nodes")) << AllLogged(log);
}

// A node set of many ids (read in place, checked against the node tables at
// once) keeps the ids that are nodes, in the order of its table as first
// filled; a set of nodes only keeps its table as read.
TEST_F(SetDeck, LargeNodeSetsKeepThePresentNodesInOrder)
{
    std::string text = "*Node\n";
    for (int id = 21; id <= 2600; ++id)
        text += std::to_string(id) + ", 0, 0, 0\n";
    std::vector<int> listed;
    // 7 and 2600 have no common factor, so this lists each id from 1 to 2600 once but far from
    // sorted: 2600, 2593, 2586 and so on. The ids 11 to 19 among them are not nodes.
    for (int i = 0; i < 2600; ++i)
        listed.push_back(2600 - (i * 7) % 2600);
    listed.push_back(15);     // no node
    listed.push_back(4000);   // no node
    listed.push_back(20);     // again
    std::string lines;
    for (std::size_t i = 0; i < listed.size(); ++i)
        lines += std::to_string(listed[i]) + (i % 16 == 15 || i + 1 == listed.size() ? ",\n" : ", ");
    ASSERT_TRUE(Read(text + "*Nset, nset=Mixed\n" + lines + "*Nset, nset=Present\n21, 22,\n 23 , 2600\n"))
        << AllLogged(log);
    const auto isNode = [](int id) { return (id >= 1 && id <= 10) || (id >= 20 && id <= 2600); };
    // The order to compare with is that of a table filled with all the listed ids, absent ones
    // included, and filtered afterwards. Filling a table with the nodes alone could give another
    // order.
    Dict<int, int> first;
    for (const int id : listed)
        first.Set(id, -1);
    Dict<int, int> expected;
    for (const auto entry : first) {
        if (isNode(entry.key))
            expected.Set(entry.key, -1);
    }
    const FemModel::Set* mixed = NodeSet("Mixed");
    ASSERT_NE(mixed, nullptr);
    // The counts must agree before the walk below, which advances the second iterator without
    // checking for its end.
    ASSERT_EQ(mixed->members.Count(), expected.Count());
    auto want = expected.begin();
    for (const auto entry : mixed->members) {
        ASSERT_EQ(entry.key, (*want).key);
        ++want;
    }
    EXPECT_EQ(Members(*NodeSet("Present")), (std::vector<int>{21, 22, 23, 2600}));
}

TEST_F(SetDeck, ElementSetsAndResolution)
{
    ASSERT_TRUE(Read("*Element, type=C3D4, elset=Tets\n1, 1, 2, 3, 4\n2, 5, 6, 7, 8\n"
                     "*Elset, elset=Both\nTets, 2, 99\n"
                     "*Elset, elset=Many, generate\n1, 1000000000, 1\n"
                     "*Elset, elset=template_ring_0\n1\n"
                     "*Nset, nset=LEFT\n1\n"
                     "*Assembly, name=ASM\n"
                     "*Boundary\nLater, 1\n"
                     "*Nset, nset=Later\n2\n"))
        << AllLogged(log);
    EXPECT_EQ(Members(*ElemSet("Both")), (std::vector<int>{1, 2, 99}));   // element sets keep absent ids
    EXPECT_TRUE(ElemSet("Many")->flags & FemModel::Set::Compressed);
    EXPECT_EQ(ElemSet("template_ring_0"), nullptr);

    struct Case {
        const char* name;
        const char* resolved;
        bool warned;
    };
    // A name in other letters is replaced by the deck's spelling, and the assembly's prefix ASM_
    // is dropped. Later is used by the *Boundary before its *Nset and still resolves without a
    // warning. None stays as it is and is reported.
    const Case cases[] = {
        {"left", "LEFT", false}, {"Later", "Later", false}, {"ASM_Left", "Left", false}, {"None", "None", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture caseLog;
        String name = c.name;
        translator->ResolveNodeSet(name);
        EXPECT_EQ(name, c.resolved);
        EXPECT_EQ(Logged(caseLog, "not defined; check case and/or spelling"), c.warned) << AllLogged(caseLog);
    }
    EXPECT_NE(NodeSet("Left"), nullptr);
    String elemSet = "tets";
    translator->ResolveElemSet(elemSet, true);
    EXPECT_EQ(elemSet, "Tets");

    // The map is filled by hand, so that node 7 of the instance is node 107 of the model. The
    // instance is found in any case; a part after the dot that is not a number, or a name without
    // an instance, gives -1.
    translator->nodeMaps.Set("PART-1", Dict<int, int>());
    translator->nodeMaps.Get("PART-1").Set(7, 107);
    EXPECT_EQ(translator->InstanceNodeId("part-1.7"), 107);
    EXPECT_EQ(translator->InstanceNodeId("PART-1.x"), -1);
    EXPECT_EQ(translator->InstanceNodeId("7"), -1);
}
