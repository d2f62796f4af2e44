/*
 * Tests node and element components in ANSYS decks in both directions: what the deck writer prints
 * for a model's sets, and what sets a model holds after a deck is read. The helpers at the top
 * build deck text by hand, and Components runs only the component step of the writer on a model.
 * Reading tests join a node block and component blocks into one text, read it through a DeckRead,
 * then compare set members. Two tests feed written text back to the reader, so both sides must
 * agree on the range notation, where a negative entry closes a run begun by the entry before it.
 */
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// Node k sits at x = k, but its id is k + 1: Nodes(20) defines ids 1 to 20, and tests below rely
// on those ids.
std::string Nodes(int count)
{
    DeckWriter deck;
    for (int k = 0; k < count; ++k)
        deck.Node({static_cast<double>(k), 0.0, 0.0});
    return deck.NodeBlock();
}

// Lays ids out in the (8i10) format that Block announces: eight fields to a line, each ten wide.
std::string Entries(const std::vector<int>& ids)
{
    std::string text;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        text += FortranInt(ids[k], 10);
        // The line breaks after every eighth id and after the last one, joined in one condition so
        // that exactly eight ids give one newline and no blank line after it. An empty list gives
        // empty text.
        if (k % 8 == 7 || k + 1 == ids.size())
            text += "\n";
    }
    return text;
}

// The count in the header is that of the entries, not of the ids they stand for: {5, -8, 12} is
// announced as 3 although it means five nodes.
std::string Block(const std::string& name, const char* entity, const std::vector<int>& entries)
{
    return "CMBLOCK," + name + "," + entity + "," + std::to_string(entries.size()) + "\n(8i10)\n" + Entries(entries);
}

// The reference points into the model, so the model must outlive its use.
const FemModel::Set& NodeSetNamed(const FemModel& model, const char* name)
{
    return model.nodeSets.Get(model.nodeSetIds.Get(name));
}

// Keeps the order in which the set hands out its ids. Tests where order matters compare this
// directly; the others pass it through Sorted first.
std::vector<int> Members(const FemModel::Set& set)
{
    List<int> ids;
    set.GetData(ids, true);
    return Ids(ids);
}

std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The CMBLOCK texts of a model's sets.
std::string Components(FemModel& model, AnsysOutOptions& options, const std::vector<int>& omitted = {})
{
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    // The omitted ids must be in place before WriteComponents runs, as it is the only writing step
    // called here.
    for (int id : omitted)
        writer.omittedNodes.Set(id, 0);
    writer.WriteComponents();
    return text.str();
}

} // namespace

// The list is changed in place: sorted, freed of duplicates, and each run of three or more cut to
// its first id and its negated last id. {9, 3, 3, 1, 2} becomes 1, 2, 3, 9 and then {1, -3, 9}. A
// run of two takes two entries either way: it stays plain in mid-list, as 4, 5 in {4, 5, 9, 10},
// and turns into a range at the end, as 9, -10.
TEST(AnsysComponents, CompressIdList)
{
    const struct {
        std::vector<int> in;
        std::vector<int> out;
    } rows[] = {
        {{1, 2, 3, 5, 6}, {1, -3, 5, -6}}, {{1, 3, 4, 5, 9}, {1, 3, -5, 9}}, {{1, 2}, {1, -2}},
        {{4, 5, 9, 10}, {4, 5, 9, -10}},   {{9, 3, 3, 1, 2}, {1, -3, 9}},    {{7}, {7}},
        {{}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in.size());
        List<int> ids;
        for (int id : row.in)
            ids.Append(id);
        CompressIdList(ids);
        EXPECT_EQ(Ids(ids), row.out);
    }
}

TEST(AnsysComponents, ReadBackGivesSortedUniqueIds)
{
    // The fixed seed makes each run of the test draw the same ids, so a failing round can be
    // repeated.
    std::mt19937 random(17);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Between 1 and 40 ids are drawn from 1 to 60, so a draw is never empty and may well hold
        // duplicates and runs.
        std::vector<int> drawn(1 + random() % 40);
        for (int& id : drawn)
            id = 1 + static_cast<int>(random() % 60);
        FemModel written;
        for (int id = 1; id <= 60; ++id)
            written.AddNode(id, Trivex(id, 0.0, 0.0), 0);
        // Element id joins nodes id and id + 1, which puts all 60 nodes in use. Without this a
        // draw of a single node would not be written, as the "lonely" set in the Writing test
        // shows.
        for (int id = 1; id < 60; ++id)
            written.AddElem(id, 0, FemModel::ElemBrick8, List<int>{id, id + 1, id, id + 1, id, id + 1, id, id + 1});
        List<int> ids;
        for (int id : drawn)
            ids.Append(id);
        written.NodeSet("picked").AddMembers(ids, false);
        AnsysOutOptions options;
        const std::string text = Components(written, options);
        DeckDirectory directory;
        DeckRead read;
        read.Read(directory, Nodes(60) + text);
        // The set drops duplicates and sorts, which gives the members expected back whatever the
        // order drawn.
        const std::set<int> expected(drawn.begin(), drawn.end());
        std::vector<int> members = Members(NodeSetNamed(read.model, "picked"));
        std::sort(members.begin(), members.end());
        EXPECT_EQ(members, std::vector<int>(expected.begin(), expected.end())) << text;
    }
}

TEST(AnsysComponents, Reading)
{
    DeckDirectory directory;
    DeckRead read;
    LogCapture log;
    // Each block covers one reading rule. In WIDE, -3 has no entry before it and -30 lies above
    // the highest node, 20, so only 4 remains and two messages are logged.
    read.Read(directory, Nodes(20) + Block("PART", "NODE", {5, -8, 12}) + Block("ALL_MAIN_SIDE_NODES", "NODE", {9, 3, 4})
                             + Block("FRONT_NODES_2", "NODE", {7, 6}) + Block("TEMPLATE_RING_0", "ELEMENT", {1, 2})
                             + Block("WIDE", "NODE", {-3, 4, -30})
                             // A count beyond the entries: the next command is read as such.
                             + "CMBLOCK,SHORT,NODE,5\n(8i10)\n         1         2\nCMBLOCK,AFTER,NODE,1\n(8i10)\n"
                                 "         3\n");
    const FemModel& model = read.model;
    EXPECT_EQ(Sorted(Members(NodeSetNamed(model, "PART"))), (std::vector<int>{5, 6, 7, 8, 12}));
    // The block's name is in capitals, yet the set is found in lower case, while PART keeps its
    // capitals. The order 9, 3, 4 must survive, so the members are not sorted before comparing.
    const FemModel::Set& mainSide = NodeSetNamed(model, "all_main_side_nodes");
    EXPECT_EQ(Members(mainSide), (std::vector<int>{9, 3, 4}));
    EXPECT_TRUE(mainSide.flags & FemModel::Set::Ordered);
    EXPECT_EQ(Members(NodeSetNamed(model, "front_nodes_2")), (std::vector<int>{7, 6}));
    EXPECT_FALSE(model.elemSetIds.Contains("TEMPLATE_RING_0"));
    EXPECT_FALSE(model.elemSetIds.Contains("template_ring_0"));
    // Ranges without a smaller entry before them or beyond the highest node are not expanded.
    EXPECT_EQ(Members(NodeSetNamed(model, "WIDE")), (std::vector<int>{4}));
    EXPECT_EQ(log.Count("not expanded"), 2);
    EXPECT_EQ(Sorted(Members(NodeSetNamed(model, "SHORT"))), (std::vector<int>{1, 2}));
    EXPECT_EQ(Members(NodeSetNamed(model, "AFTER")), (std::vector<int>{3}));
}

// A range holds the nodes that lie in it, however far apart their ids: its
// cost is that of the nodes, not of the ids between them.
TEST(AnsysComponents, ARangeHoldsTheNodesInIt)
{
    std::string nodes = Nodes(20);
    // Searching for the id together with the two zero fields after it picks out the node's own
    // line, not just some other 20 in the block. Only the first nine characters are replaced,
    // which keeps the columns aligned.
    const std::string lastNode = FortranInt(20, 9) + FortranInt(0, 9) + FortranInt(0, 9);
    nodes.replace(nodes.find(lastNode), 9, FortranInt(10000000, 9));
    DeckDirectory directory;
    DeckRead read;
    LogCapture log;
    // The ranges overlap on purpose: 1 to 10000000 already covers the other two, and each node
    // must still appear once. Id 20 is missing from the result because that node was renumbered.
    read.Read(directory, nodes + Block("SPARSE", "NODE", {15, -10000000, 3, -4, 1, -10000000}));
    EXPECT_EQ(Sorted(Members(NodeSetNamed(read.model, "SPARSE"))),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 10000000}));
    EXPECT_EQ(log.Count("not expanded"), 0);

    // A range to an id of nine digits fills its ten places: its sign meets
    // the entry before it, on the line's first field too.
    nodes.replace(nodes.find(FortranInt(10000000, 9)), 9, FortranInt(100000000, 9));
    DeckRead wide;
    // The ranges from 15 and from 3 merge, and 2 comes in as a single entry. Node 1 lies in
    // neither range and stays out.
    wide.Read(directory, nodes + Block("WIDE", "NODE", {15, -100000000, 3, -100000000, 2}));
    EXPECT_EQ(Sorted(Members(NodeSetNamed(wide.model, "WIDE"))),
              (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100000000}));
    EXPECT_EQ(log.Count("without its terminator"), 0);
}

// A range to an id of ten digits does not fit ten places with its sign: the
// block is written in wider fields, and reads back whole.
TEST(AnsysComponents, RangesToTenDigitIdsReadBack)
{
    // The largest id still fits a 32-bit int, also when negated. The last three ids form a run, so
    // the four members become three entries: 1, 1999999998, -2000000000.
    const std::vector<int> ids{1, 1999999998, 1999999999, 2000000000};
    FemModel model;
    std::string nodes;
    for (int id : ids) {
        model.AddNode(id, Trivex(1.0, 0.0, 0.0), 0);
        nodes += "N,R5.3,LOC," + std::to_string(id) + ",1.,0.,0.\n";
    }
    List<int> members;
    for (int id : ids)
        members.Append(id);
    model.NodeSet("far").AddMembers(members, false);
    AnsysOutOptions options;
    const std::string text = Components(model, options);
    // Ten digits and a sign need eleven places, hence 8i11; the sign then directly follows the id
    // before it.
    EXPECT_NE(text.find("CMBLOCK, far, NODE, 3\n(8i11)\n          1 1999999998-2000000000\n"), std::string::npos)
        << text;
    DeckDirectory directory;
    DeckRead read;
    read.Read(directory, nodes + text);
    EXPECT_EQ(Sorted(Members(NodeSetNamed(read.model, "far"))), ids) << text;
}

TEST(AnsysComponents, Writing)
{
    FemModel model;
    for (int id = 1; id <= 40; ++id)
        model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
    // Uses nodes 1 to 20 only, which leaves node 33 of "lonely" without an element.
    model.AddElem(1, 0, FemModel::ElemBrick20,
                  List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    model.NodeSet("front_nodes_2").AddMembers(List<int>{30, 10, 20}, true);
    model.NodeSet("all_main_side_nodes").AddMembers(List<int>{5, 6, 7, 8, 12}, true);
    model.NodeSet("disp_4").AddMembers(List<int>{1, 2}, false);
    model.NodeSet("lonely").AddMembers(List<int>{33}, false);
    model.ElemSet("fes_1").AddMembers(List<int>{1}, false);
    model.ElemSet("solids").AddMembers(List<int>{1}, false);
    AnsysOutOptions options;
    // With this option the nodes of front_nodes_2 are expected a second time, under the name
    // Jint_2.
    options.contour_integral = true;
    const std::string text = Components(model, options);
    // The members were added as 30, 10, 20 but are written in ascending order.
    EXPECT_NE(text.find("CMBLOCK, front_nodes_2, NODE, 3\n(8i10)\n        10        20        30\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("CMBLOCK, Jint_2, NODE, 3\n(8i10)\n        10        20        30\n"), std::string::npos);
    EXPECT_NE(text.find("CMBLOCK, all_main_side_nodes, NODE, 3\n(8i10)\n         5        -8        12\n"),
              std::string::npos);
    EXPECT_EQ(text.find("disp_4"), std::string::npos);
    EXPECT_EQ(text.find("lonely"), std::string::npos);   // one node no element uses
    EXPECT_EQ(text.find("fes_1"), std::string::npos);
    EXPECT_NE(text.find("CMBLOCK, solids, ELEMENT, 1\n"), std::string::npos);

    // Linear output: the header counts the ids written, mid-side nodes left out.
    FemModel front;
    for (int id = 1; id <= 12; ++id)
        front.AddNode(id, Trivex(id, 0.0, 0.0), 0);
    front.NodeSet("front_nodes_1").AddMembers(List<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true);
    AnsysOutOptions linear;
    linear.element_order = 1;
    // Twelve nodes less the four omitted leave eight. The run 9 to 12 is spelled out here and not
    // cut to 9, -12, so the header says 8 and not 6.
    const std::string cut = Components(front, linear, {2, 4, 6, 8});
    EXPECT_NE(cut.find("CMBLOCK, front_nodes_1, NODE, 8\n(8i10)\n         1         3         5         7         9"
                       "        10        11        12\n"),
              std::string::npos)
        << cut;
}

TEST(AnsysComponents, TemplateRingsOfACrackTemplate)
{
    // Three bricks in a row through a crack template; the front touches the
    // first only, so the rings are the bricks one by one.
    FemModel model;
    for (int id = 1; id <= 40; ++id)
        model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
    for (int elem = 0; elem < 3; ++elem) {
        List<int> nodes;
        for (int k = 1; k <= 20; ++k)
            nodes.Append(10 * elem + k);
        model.AddElem(elem + 1, 0, FemModel::ElemBrick20, nodes);
    }
    model.NodeSet("front_nodes_1").AddMembers(List<int>{1}, true);
    List<int> all;
    for (int id = 1; id <= 40; ++id)
        all.Append(id);
    model.NodeSet("front_temp_nodes_1").AddMembers(all, false);

    struct Row {
        int contours;
        std::vector<std::string> expected;
    };
    // Rings are numbered from 0 to contours - 1. Two contours leave brick 3 out of
    // all_template_elems; four take in all three bricks, written as 1, -3, so the header count is
    // 2 in both rows.
    const Row rows[] = {
        {2,
         {"CMBLOCK, template_ring_0, ELEMENT, 1\n(8i10)\n         1\n",
          "CMBLOCK, template_ring_1, ELEMENT, 1\n(8i10)\n         2\n",
          "CMBLOCK, all_template_elems, ELEMENT, 2\n(8i10)\n         1        -2\n"}},
        {4,
         {"CMBLOCK, template_ring_2, ELEMENT, 1\n(8i10)\n         3\n",
          "CMBLOCK, all_template_elems, ELEMENT, 2\n(8i10)\n         1        -3\n"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.contours);
        AnsysOutOptions options;
        options.contours = row.contours;
        std::ostringstream text;
        // Goes through the whole deck writer and not the Components helper, so the blocks are
        // searched for within a full deck.
        ASSERT_TRUE(WriteAnsysDeck(text, model, options, AnsysDeckWriter::FurtherProcessing, ""));
        const std::string deck = text.str();
        for (const std::string& block : row.expected)
            EXPECT_NE(deck.find(block), std::string::npos) << block << deck;
        EXPECT_EQ(deck.find("template_ring_" + std::to_string(row.contours)), std::string::npos);
        EXPECT_EQ(deck.find("template_ring_3"), std::string::npos);   // an empty ring
    }

    // No template: no ring components.
    FemModel plain;
    plain.AddNode(1, Trivex(), 0);
    AnsysOutOptions options;
    std::ostringstream text;
    ASSERT_TRUE(WriteAnsysDeck(text, plain, options, AnsysDeckWriter::FurtherProcessing, ""));
    EXPECT_EQ(text.str().find("template_ring_"), std::string::npos);
    EXPECT_EQ(text.str().find("all_template_elems"), std::string::npos);
}
