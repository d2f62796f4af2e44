/*
 * Checks how contact results on a mesh become the data the fretting criteria work on: facets with
 * area and centroid, nodes in contact with their partners, and the contact edge as an ordered
 * chain with a frame per entry. The facet and edge helpers are tested alone first, then
 * FretContactData::Process on two touching bricks. There, status values must be stored before
 * processing, since they decide which nodes are in contact and which surface counts as the contact
 * side. Input that cannot be processed leaves the processed flag false.
 */
#include "growth/fretting/FretContactData.h"
#include "growth/tests/fretting/FretFixtures.h"

#include "base/tests/WarningCapture.h"
#include "femodel/AttrTable.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/Set.h"
#include "femodel/SolverConstraints.h"
#include "transforms/MeshTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

using FretFixtures::kContactCase;
using FretFixtures::TwoBlocks;

// Makes a comparison independent of the order in which ids were collected, so use it where the set
// of ids matters and not their sequence.
std::vector<int> Sorted(const List<int>& ids)
{
    std::vector<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void ExpectSame(const Trivex& actual, const Trivex& expected)
{
    EXPECT_NEAR(actual.Distance(expected), 0.0, 1e-15);
}

bool Logged(const WarningCapture& warnings, const std::string& text)
{
    for (const std::string& message : warnings.Messages())
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

// Stores the smaller id first, so {9, 1} becomes the key 1–9 and one edge cannot appear under two
// keys. The value 0 is unused; the dictionary serves as a set.
FretContactData::EdgeSet EdgesOf(std::initializer_list<std::pair<int, int>> edges)
{
    FretContactData::EdgeSet set;
    for (const auto& [a, b] : edges)
        set.Set(FretContactData::EdgeKey{std::min(a, b), std::max(a, b)}, 0);
    return set;
}

} // namespace

TEST(FretContactFacets, AreaCentroidAndKeys)
{
    FacetNode quad;
    quad.nodeIds = {1, 2, 3, 4};
    quad.corners = {Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(2, 1, 0), Trivex(0, 1, 0)};
    quad.ComputeArea();
    quad.ComputeCentroid();
    EXPECT_DOUBLE_EQ(quad.area, 2.0);
    EXPECT_EQ(quad.centroid, Trivex(1, 0.5, 0));

    // The copy has to lose its last id and its last corner together. What remains is half the 2 ×
    // 1 rectangle, with centroid x = (0 + 2 + 2)/3 = 4/3.
    FacetNode triangle = quad;
    triangle.nodeIds.RemoveLast();
    triangle.corners.RemoveLast();
    triangle.ComputeArea();
    triangle.ComputeCentroid();
    EXPECT_DOUBLE_EQ(triangle.area, 1.0);
    EXPECT_EQ(triangle.centroid, Trivex(4.0 / 3.0, 1.0 / 3.0, 0));

    FacetNode node;
    node.isNode = true;
    node.nodeId = 7;
    node.point = Trivex(1, 2, 3);
    node.ComputeArea();
    node.ComputeCentroid();
    EXPECT_EQ(node.area, 0.0);
    EXPECT_EQ(node.centroid, node.point);

    // Keys: nodes by id, facets by their id lists in order.
    FacetNode sameNode;
    // The point is left at its default although the other node lies at (1, 2, 3): position takes
    // no part in equality.
    sameNode.isNode = true;
    sameNode.nodeId = 7;
    EXPECT_TRUE(node == sameNode);
    EXPECT_EQ(DictHash(node), 7);
    FacetNode turned = quad;
    turned.nodeIds = {2, 3, 4, 1};
    EXPECT_FALSE(quad == turned);
    // The hash ignores the order of the ids while equality does not. Two facets turned against
    // each other therefore share a hash, and the table has to tell them apart by comparing keys.
    EXPECT_EQ(DictHash(quad), DictHash(turned));
    Dict<FacetNode, double> table;
    table.Set(quad, 1.0);
    table.Set(turned, 2.0);
    table.Set(node, 3.0);
    table.Set(sameNode, 4.0);
    // Four Set calls leave three entries, because sameNode overwrites the value stored under node.
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Get(node), 4.0);

    Dict<int, int> set;
    for (int id : {1, 2, 3})
        set.Set(id, 0);
    EXPECT_FALSE(quad.AllNodesIn(set));
    EXPECT_TRUE(triangle.AllNodesIn(set));
    Dict<int, Trivex> positions;
    positions.Set(4, Trivex());
    EXPECT_TRUE(quad.AnyNodeIn(positions));
    EXPECT_FALSE(triangle.AnyNodeIn(positions));
}

// The direction of a walk and the side on which a loop is entered are left open, so the checks
// accept either. One list is reused for the calls: each successful walk must replace its content,
// and a walk over no edges returns false and leaves it alone.
TEST(FretContactEdges, WalkOrders)
{
    List<int> chain;
    // An open chain runs from one free end to the other.
    ASSERT_TRUE(WalkEdgeChain(EdgesOf({{1, 2}, {2, 3}, {3, 4}}), chain));
    std::vector<int> walked(chain.begin(), chain.end());
    if (walked.front() != 1)
        std::reverse(walked.begin(), walked.end());
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4}));

    // A closed loop ends on its start.
    ASSERT_TRUE(WalkEdgeChain(EdgesOf({{1, 2}, {2, 3}, {3, 4}, {1, 4}}), chain));
    ASSERT_EQ(chain.Count(), 5);
    EXPECT_EQ(chain[0], chain[4]);
    EXPECT_EQ(Sorted(List<int>{chain[0], chain[1], chain[2], chain[3]}), (std::vector<int>{1, 2, 3, 4}));
    for (int i = 0; i < 4; ++i)   // neighbours in the chain are neighbours on the loop
        EXPECT_TRUE(std::abs(chain[i] - chain[i + 1]) == 1 || std::abs(chain[i] - chain[i + 1]) == 3);

    // A loop reached from a tail ends when an edge would be taken twice.
    ASSERT_TRUE(WalkEdgeChain(EdgesOf({{9, 1}, {1, 2}, {2, 3}, {1, 3}}), chain));
    // Node 9 has a single edge and is the only free end, so the walk starts there and goes 9, 1,
    // 2, 3, 1 or 9, 1, 3, 2, 1. Four edges make five entries, with node 1 twice.
    ASSERT_EQ(chain.Count(), 5);
    EXPECT_EQ(chain[0], 9);
    EXPECT_EQ(chain[1], 1);
    EXPECT_EQ(chain[4], 1);
    EXPECT_EQ(Sorted(List<int>{chain[2], chain[3]}), (std::vector<int>{2, 3}));

    // Two separate chains follow one another.
    ASSERT_TRUE(WalkEdgeChain(EdgesOf({{1, 2}, {5, 6}}), chain));
    EXPECT_EQ(Sorted(chain), (std::vector<int>{1, 2, 5, 6}));

    List<int> untouched = {42};
    EXPECT_FALSE(WalkEdgeChain(FretContactData::EdgeSet(), untouched));
    EXPECT_EQ(untouched.Count(), 1);
}

// The pair is addressed by its two set names joined with an underscore. Node i of a brick sits at
// the corner given by the bits of i, so lower node 2 and upper node 11 share a position, as do 4
// and 13, 6 and 15, 8 and 17; hence the offset of 9.
TEST(FretContactProcess, TwoBlocksTouching)
{
    TwoBlocks blocks;
    blocks.SetStatus({2, 4, 6, 8}, 2.0);
    WarningCapture warnings;
    blocks.Process({"lower_top_upper_bottom"});
    const FretContactData& data = blocks.data;
    EXPECT_TRUE(warnings.Messages().empty());
    ASSERT_TRUE(data.processed);
    EXPECT_STREQ(data.contactSurface, "lower_top");
    EXPECT_STREQ(data.targetSurface, "upper_bottom");
    ASSERT_EQ(data.contactFacets.Count(), 1);
    ASSERT_EQ(data.targetFacets.Count(), 1);
    EXPECT_DOUBLE_EQ(data.contactFacets[0].area, 1.0);
    EXPECT_EQ(data.contactFacets[0].centroid, Trivex(0.5, 0.5, 1));
    EXPECT_EQ(Sorted(data.inContactIds), (std::vector<int>{2, 4, 6, 8}));
    ASSERT_EQ(data.pairedNodeIds.Count(), 4);
    ASSERT_EQ(data.inContactCoords.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data.pairedNodeIds[i], data.inContactIds[i] + 9);   // the coincident target node
        EXPECT_NEAR(data.pairedPoints[i].Distance(data.inContactCoords[i]), 0.0, 1e-12);
    }
    // The spacing is the unit edge length; the zero distance between coincident nodes of the two
    // blocks does not enter it.
    EXPECT_EQ(data.minNodeSpacing, 1.0);
    // The contact edge: the facet's four corners in a closed chain.
    ASSERT_EQ(data.edgeNodeIds.Count(), 5);
    EXPECT_EQ(data.edgeNodeIds[0], data.edgeNodeIds[4]);
    EXPECT_EQ(Sorted(List<int>{data.edgeNodeIds[0], data.edgeNodeIds[1], data.edgeNodeIds[2], data.edgeNodeIds[3]}),
              (std::vector<int>{2, 4, 6, 8}));
    ASSERT_EQ(data.edgeBases.Count(), 5);
    ASSERT_EQ(data.edgeTargetPoints.Count(), 5);
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        // Row 1 is the inward normal, row 2 the unit tangent of the edge and row 0 their cross
        // product, in the order row 1 × row 2. Swapping the factors would flip row 0.
        const Basis& frame = data.edgeBases[j];
        // The inward normal of the lower block's top face points down.
        EXPECT_NEAR(frame.rows[1].Distance(Trivex(0, 0, -1)), 0.0, 1e-12);
        EXPECT_NEAR(frame.rows[2].Length(), 1.0, 1e-12);
        EXPECT_NEAR(frame.rows[2].z, 0.0, 1e-12);
        EXPECT_NEAR(frame.rows[0].Distance(frame.rows[1].Cross(frame.rows[2])), 0.0, 1e-12);
    }
    // A closed chain repeats its first tangent at the end.
    ExpectSame(data.edgeBases[4].rows[2], data.edgeBases[0].rows[2]);
}

// The side that carries the contact status becomes the contact surface, whatever its place in the
// pair's definition. The partners are then the lower nodes, so the offset changes sign to −9.
TEST(FretContactProcess, StatusOnTheSlaveSideSwapsTheSides)
{
    TwoBlocks blocks;
    blocks.SetStatus({11, 13, 15, 17}, 2.0);
    blocks.Process({"lower_top_upper_bottom"});
    const FretContactData& data = blocks.data;
    ASSERT_TRUE(data.processed);
    EXPECT_STREQ(data.contactSurface, "upper_bottom");
    EXPECT_STREQ(data.targetSurface, "lower_top");
    EXPECT_EQ(Sorted(data.inContactIds), (std::vector<int>{11, 13, 15, 17}));
    for (int i = 0; i < data.inContactIds.Count(); ++i)
        EXPECT_EQ(data.pairedNodeIds[i], data.inContactIds[i] - 9);
}

// A pair can also be named by the string in its ansys_contact_pair attribute, in place of the
// joined set names. Just the first of several names is processed, and the rest cause a warning,
// not a failure.
TEST(FretContactProcess, PairFoundByItsSolverAttribute)
{
    TwoBlocks blocks;
    blocks.SetStatus({2, 4, 6, 8}, 2.0);
    FemModel::SurfPairDef& pair = blocks.model.contactPairs.Get("pair");
    pair.attrs = std::make_unique<FemModel::AttrTable>();
    pair.attrs->SetString("ansys_contact_pair", "CONTA_3");
    WarningCapture warnings;
    blocks.Process({"CONTA_3", "other"});
    EXPECT_TRUE(blocks.data.processed);
    EXPECT_TRUE(Logged(warnings, "Processing only first contact pair"));
}

// A status of 1.0 is near contact and does not count, while 2.0 does in the other tests. Missing
// status results and status results without any node in contact are told apart by their messages.
TEST(FretContactProcess, ProblemsEndWithAWarning)
{
    struct ProblemCase {
        const char* name;
        std::function<void(TwoBlocks&)> prepare;
        List<String> pairNames;
        const char* warning;   // null: no message at all
    };
    const ResultsId otherCase{2, 1};
    const ProblemCase cases[] = {
        {"no load case", [](TwoBlocks&) {}, {"lower_top_upper_bottom"}, nullptr},
        {"no status results", [](TwoBlocks& b) { b.results = FemResults(); }, {"lower_top_upper_bottom"},
         "No contact status results"},
        {"unknown pair", [](TwoBlocks&) {}, {"nothing"}, "No master/contact nodes found"},
        {"no pair name", [](TwoBlocks&) {}, List<String>(), "No master/contact nodes found"},
        {"only near contact", [](TwoBlocks& b) { b.SetStatus({2, 4, 6, 8}, 1.0); }, {"lower_top_upper_bottom"},
         "No nodes in contact"},
        {"no contact anywhere", [](TwoBlocks&) {}, {"lower_top_upper_bottom"}, "No nodes in contact"},
    };
    for (const ProblemCase& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBlocks blocks;
        c.prepare(blocks);
        WarningCapture warnings;
        const bool noCase = std::string(c.name) == "no load case";
        blocks.Process(c.pairNames, noCase ? List<ResultsId>() : List<ResultsId>{kContactCase, otherCase});
        EXPECT_FALSE(blocks.data.processed);
        // An empty list of load cases ends quietly, but the node spacing is already known by then.
        // The null text must not reach Logged, which builds a std::string from it.
        if (!c.warning) {
            EXPECT_TRUE(warnings.Messages().empty());
            EXPECT_EQ(blocks.data.minNodeSpacing, 1.0);
            continue;
        }
        EXPECT_TRUE(Logged(warnings, c.warning));
    }
}

// The second load case has three nodes in contact against two in the first, so it supplies the ids
// even though it is listed later. Three of the four corners are enough for processing to succeed.
TEST(FretContactProcess, InContactNodesOfTheFullestLoadCase)
{
    TwoBlocks blocks;
    blocks.SetStatus({2, 4}, 2.0);
    blocks.SetStatus({2, 4, 6}, 2.0, ResultsId{2, 1});
    blocks.Process({"lower_top_upper_bottom"}, {kContactCase, ResultsId{2, 1}});
    ASSERT_TRUE(blocks.data.processed);
    EXPECT_EQ(Sorted(blocks.data.inContactIds), (std::vector<int>{2, 4, 6}));
}

TEST(FretContactMidside, ZeroMidsideStatusBetweenContactCorners)
{
    // A 20-node brick: mid-side node 9 (local 8) lies on the edge of corners 0 and 1.
    FemModel model;
    List<int> nodeIds;
    for (int i = 1; i <= 20; ++i) {
        model.AddNode(i, Trivex(i, 0, 0), 0);
        nodeIds.Append(i);
    }
    model.AddElem(1, 1, Fem::ElemBrick20, nodeIds);
    const ElemClass* brick = Fem::SolidElemClassOf(Fem::ElemBrick20);
    int first = 0;
    int second = 0;
    brick->MidsideEnds(8, first, second);
    struct MidsideCase {
        double firstStatus;
        double secondStatus;
        bool expected;
    };
    // A zero status at the mid-side node is accepted when both corners are zero too, and rejected
    // when one corner is in contact with 2. The results are rebuilt for each case, so no status
    // carries over.
    for (const MidsideCase& c : {MidsideCase{0, 2, false}, MidsideCase{0, 0, true}}) {
        SCOPED_TRACE(c.secondStatus);
        FemResults results;
        results.AddValue(9, 0, FemResults::ContactStatus, 0.0, kContactCase);
        results.AddValue(nodeIds[first], 0, FemResults::ContactStatus, c.firstStatus, kContactCase);
        results.AddValue(nodeIds[second], 0, FemResults::ContactStatus, c.secondStatus, kContactCase);
        EXPECT_EQ(CheckMidsideContactStatus(model, results, kContactCase), c.expected);
    }
}
