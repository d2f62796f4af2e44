/*
 * Checks how crack face node records are read, written and exchanged with a finite element model.
 * Text goes through ReadFaceNodes into a record, covering the current version 3 layout and the
 * older versions 1 and 2, from which sides and fronts are derived. The last test starts from
 * mesher pairs instead, which fill the record and the model's node sets together, and then
 * rebuilds a second record from those sets alone.
 */
#include "records/CrackFaceNodes.h"

#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <sstream>

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using namespace ZTools;

namespace {

CrackFaceNodes ReadFaceNodes(const std::string& text)
{
    std::istringstream in(text);
    CrackFaceNodes record;
    record.ReadCrackFaceNodesSection(in);
    return record;
}

// Nodes are numbered from 100, so a front of 7 ends at 106 and one of 8 at 107.
CrackFaceNodes::Front FrontOf(int id, int count, bool closed)
{
    CrackFaceNodes::Front front;
    front.id = id;
    front.closed = closed;
    for (int i = 0; i < count; ++i)
        front.nodes.Append(100 + i);
    return front;
}

} // namespace

// Not even the section name or brackets appear when there is nothing to store.
TEST(CrackFaceNodes, EmptyRecordWritesNothing)
{
    std::ostringstream out;
    CrackFaceNodes().Write(out);
    EXPECT_EQ(out.str(), "");
}

TEST(CrackFaceNodes, FrontLineReadsNodesAndClosedFlag)
{
    // A front line holds id, node count, closed flag and then the nodes: "5 3 1 12 13 14" is front
    // 5 with three nodes, closed.
    const CrackFaceNodes record = ReadFaceNodes("CRACKFACENODES\n{\nVERSION: 3\nCRACK_FRONTS: 1\n5 3 1 12 13 14\n}\n");
    ASSERT_EQ(record.fronts.Count(), 1);
    EXPECT_EQ(record.fronts[0].id, 5);
    EXPECT_TRUE(record.fronts[0].closed);
    ASSERT_EQ(record.fronts[0].nodes.Count(), 3);
    EXPECT_EQ(record.fronts[0].nodes[0], 12);
    EXPECT_EQ(record.fronts[0].nodes[2], 14);
}

TEST(CrackFaceNodes, RoundTripWithLongFronts)
{
    CrackFaceNodes record;
    record.node_pairs.Set(1, 2);
    record.node_pairs.Set(3, -1);
    record.face_pairs.Set(71, 82);
    // Seven and eight nodes lie on either side of the line break: id, count and flag plus seven
    // nodes make ten fields, so the eighth node, 107, moves to a line of its own.
    record.fronts.Append(FrontOf(0, 7, true));
    record.fronts.Append(FrontOf(4, 8, false));
    for (int i = 0; i < 12; ++i)
        record.void_nodes.Set(50 + i, 0);
    // Surface coordinates and elements do not survive the round trip; both counts are 0 in the
    // record read back.
    record.surface_coords.Set(1, ZTools::Trivex(1, 2, 3));
    List<int> face;
    face.Append(1);
    face.Append(3);
    face.Append(5);
    record.surface_elems.Append(face);
    std::ostringstream out;
    record.Write(out);
    EXPECT_NE(out.str().find("\n0 7 1 100 101 102 103 104 105 106\n"), std::string::npos);
    EXPECT_NE(out.str().find("\n4 8 0 100 101 102 103 104 105 106\n 107\n"), std::string::npos);

    const CrackFaceNodes back = ReadFaceNodes(out.str());
    EXPECT_EQ(back.node_pairs.Get(1), 2);
    EXPECT_EQ(back.node_pairs.Get(3), -1);
    EXPECT_EQ(back.face_pairs.Get(71), 82);
    ASSERT_EQ(back.fronts.Count(), 2);
    EXPECT_EQ(back.fronts[1].nodes.Count(), 8);
    EXPECT_FALSE(back.fronts[1].closed);
    EXPECT_EQ(back.void_nodes.Count(), 12);
    EXPECT_EQ(back.surface_coords.Count(), 0);
    EXPECT_EQ(back.surface_elems.Count(), 0);
}

// Version 1 has pairs only. The first node of a pair goes to the main side and the second to the
// mate side, while a mate of -1 marks a front node, so "3 -1" yields a closed front holding node
// 3.
TEST(CrackFaceNodes, LegacyPairsOnlyGiveSidesAndOneFront)
{
    const CrackFaceNodes record =
        ReadFaceNodes("CRACKFACENODES\n{\nVERSION: 1\nNODE_PAIRS: 3\n1 2\n3 -1\n4 5\n}\n");
    EXPECT_TRUE(record.legacy);
    ASSERT_EQ(record.fronts.Count(), 1);
    EXPECT_TRUE(record.fronts[0].closed);
    ASSERT_EQ(record.fronts[0].nodes.Count(), 1);
    EXPECT_EQ(record.fronts[0].nodes[0], 3);
    EXPECT_TRUE(record.main_side_nodes.Contains(1) && record.main_side_nodes.Contains(4));
    EXPECT_TRUE(record.mate_side_nodes.Contains(2) && record.mate_side_nodes.Contains(5));
}

TEST(CrackFaceNodes, LegacyVersionTwoFrontsTenToALine)
{
    // Each front has a count line followed by its nodes, ten to a line: 12 nodes take lines of 10
    // and 2, and 13 take 10 and 3. No closed flag is stored, yet the first front is read as closed
    // and the second as open.
    std::string text = "CRACKFACENODES\n{\nVERSION: 2\nNUM_PAIRS: 1\n1 2\nNUM_COORDS: 1\n1 0 0 0\nNUM_ELEMS: 1\n"
                       "1 3 5\nNUM_FRONTS: 2\n12\n1 2 3 4 5 6 7 8 9 10\n11 12\n13\n";
    text += "1 2 3 4 5 6 7 8 9 10\n11 12 13\n}\n";
    const CrackFaceNodes record = ReadFaceNodes(text);
    ASSERT_EQ(record.fronts.Count(), 2);
    EXPECT_EQ(record.fronts[0].nodes.Count(), 12);
    EXPECT_TRUE(record.fronts[0].closed);
    EXPECT_FALSE(record.fronts[1].closed);
    ASSERT_EQ(record.legacy_faces.Count(), 1);
    EXPECT_EQ(record.legacy_faces[0].Count(), 3);
}

TEST(CrackFaceNodes, ReadErrors)
{
    // kind selects the expected exception: 0 for layout or truncated input, 1 for an unsupported
    // version, 2 for a line with too few fields.
    struct Case { const char* text; int kind; };
    const Case cases[] = {
        {"CRACKFACENODES\n{\nVERSION: 4\n", 1},
        {"CRACKFACENODES\n{\nVERS: 3\n", 0},
        {"CRACKFACENODES\n{\nVERSION: 3\nBOGUS: 1\n}\n", 0},
        {"CRACKFACENODES\n{\nVERSION: 3\nCRACK_NODE_PAIRS: 2\n1 2\n", 0},
        {"CRACKFACENODES\n{\nVERSION: 3\nVOID_NODES: 3\n1 1 1\n", 0},
        {"CRACKFACENODES\n{\nVERSION: 1\nNODE_PAIRS: 1\n1\n}\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.kind == 0)
            EXPECT_THROW(ReadFaceNodes(c.text), CrackFaceNodes::FormatException);
        else if (c.kind == 1)
            EXPECT_THROW(ReadFaceNodes(c.text), CrackFaceNodes::VersionException);
        else
            EXPECT_THROW(ReadFaceNodes(c.text), ZTools::FileIterator::NumValuesExc);
    }
}

// Traces the ways a mesher pair is taken over. Node 1 is paired with 2; node 3 names itself and is
// stored with -1; node 7 is dropped. Node 4 has two partners, 9 and 17, which become the ring 4 to
// 9 to 17 to 4, although 4 is not in the main side set.
TEST(CrackFaceNodes, MesherPairsBecomeNodePairsAndSets)
{
    Dict<int, CrackFaceNodes::MesherPair> records;
    records.Set(1, {2, -1});
    records.Set(3, {3, -1});
    records.Set(7, {8, -1});   // not on the main side
    records.Set(4, {9, 17});
    Dict<int, int> mainSide;
    mainSide.Set(1, 0);
    mainSide.Set(3, 0);
    Dict<int, int> mateSide;
    mateSide.Set(2, 0);
    List<CrackFaceNodes::Front> fronts;
    fronts.Append(FrontOf(6, 3, false));
    FemModel model;
    CrackFaceNodes record;
    record.SetFromMesherPairs(records, Dict<int, int>(), mainSide, mateSide, fronts, Dict<int, int>(),
                              Dict<int, int>(), model);
    EXPECT_EQ(record.node_pairs.Get(1), 2);
    EXPECT_EQ(record.node_pairs.Get(3), -1);
    EXPECT_FALSE(record.node_pairs.Contains(7));
    EXPECT_EQ(record.node_pairs.Get(4), 9);
    EXPECT_EQ(record.node_pairs.Get(9), 17);
    EXPECT_EQ(record.node_pairs.Get(17), 4);

    // The same call fills the model's node sets, where the value kept for a node is its partner.
    const FemModel::Set& pairs = model.NodeSet("all_crack_node_pairs");
    EXPECT_EQ(pairs.ValueOf(4), 9);
    // The set name ends in the front's id, and the closed flag is kept as an integer attribute of
    // the set.
    const FemModel::Set& front = model.NodeSet("front_nodes_6");
    EXPECT_EQ(front.Size(), 3);
    EXPECT_EQ(front.attrs->GetInt("closed"), 0);
    EXPECT_TRUE(model.NodeSet("all_front_nodes").Contains(101));
    EXPECT_TRUE(model.NodeSet("all_main_side_nodes").Contains(3));

    // Only the model is passed on, so pairs, fronts and side nodes must all be recoverable from
    // its node sets.
    CrackFaceNodes rebuilt;
    rebuilt.BuildFromModel(model);
    EXPECT_EQ(rebuilt.node_pairs.Get(17), 4);
    ASSERT_EQ(rebuilt.fronts.Count(), 1);
    EXPECT_EQ(rebuilt.fronts[0].id, 6);
    EXPECT_EQ(rebuilt.fronts[0].nodes.Count(), 3);
    EXPECT_TRUE(rebuilt.mate_side_nodes.Contains(2));
}
