/*
 * Checks the graph that links the crack fronts of successive growth steps; a node stands for one
 * front of one step and carries the path number of its track. Some tests let FrontGraph::Build
 * derive nodes and links from a growth history, others add them by hand to fix the exact shape.
 * Queries name a front by step and front index or by node index, then follow the links back to the
 * earliest fronts or forward to the latest.
 */
#include "growth/step/FrontGraph.h"
#include "growth/tests/step/SifHistoryFixtures.h"

#include <gtest/gtest.h>

namespace ZTools {
namespace {

using namespace SifHistoryFixtures;

TEST(FrontGraph, OneStepGivesUnlinkedNodesWithFrontPaths)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 1, 0, 3), LineFront(5, 6, 0, 3)});
    const auto graph = FrontGraph::Build(data);
    ASSERT_EQ(graph->Nodes().Count(), 2);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(graph->Nodes()[f].path, f);
        EXPECT_EQ(graph->Nodes()[f].predecessors.Count(), 0);
        EXPECT_EQ(graph->Nodes()[f].successors.Count(), 0);
    }
}

TEST(FrontGraph, SplitOfASingleFrontKeepsOneTrackAndOpensAnother)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 10, 0, 5)});
    // Far from the old front: a single previous front matches without a distance test.
    AddStep(data, {LineFront(0, 4, 50, 3), LineFront(6, 10, 50, 3)});
    const auto graph = FrontGraph::Build(data);
    ASSERT_EQ(graph->Nodes().Count(), 3);
    // The first successor inherits path 0 from the old front; the second cannot share it and opens
    // path 1.
    EXPECT_EQ(graph->Nodes()[1].path, 0);
    EXPECT_EQ(graph->Nodes()[2].path, 1);
    EXPECT_EQ(graph->Nodes()[0].successors.Count(), 2);
    EXPECT_EQ(graph->Nodes()[2].predecessors[0], 0);
    const FrontGraph::FrontSet tips = graph->LatestFronts(0, 0);
    EXPECT_EQ(tips.step, 1);
    ASSERT_EQ(tips.fronts.Count(), 2);
    EXPECT_EQ(tips.fronts[1].path, 1);
}

struct MatchCase {
    double nearY;
    double farY;
    int matches;
};

TEST(FrontGraph, PreviousFrontsWithinFifteenPercentBothMatch)
{
    // With the nearest front at distance 1.0 the limit is 1.15, so 1.1 still matches and 1.2 does
    // not. With the nearest at distance 0 the limit is 0 too, and the front at 5.0 stays out.
    const MatchCase cases[] = {{1.0, -1.1, 2}, {1.0, -1.2, 1}, {0.0, 5.0, 1}};
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.farY);
        CrackGrowthData data;
        AddStep(data, {LineFront(-1, 1, c.nearY, 3), LineFront(-1, 1, c.farY, 3)});
        AddStep(data, {LineFront(-1, 1, 0, 3)});
        const List<FrontGraph::StepFront> previous = FrontGraph::Build(data)->Roots();
        const List<int> matches = FrontGraph::MatchPreviousFronts(previous, 1, 0, data);
        ASSERT_EQ(matches.Count(), c.matches);
        EXPECT_EQ(matches[0], 0);
    }
}

TEST(FrontGraph, MergeTakesTheSmallestPathAndPathsWalkBothWays)
{
    FrontGraph graph;
    const auto a = graph.AddNode(0, 0, 3);
    const auto b = graph.AddNode(0, 1, 1);
    const auto merged = graph.AddNode(1, 0, 1);
    for (const auto& from : {a, b}) {
        // A link is entered on both nodes, since predecessors and successors are separate lists.
        graph.AddPredecessor(merged.index, from.index);
        graph.AddSuccessor(from.index, merged.index);
    }
    const auto next = graph.AddNode(2, 0, 1);
    graph.AddPredecessor(next.index, merged.index);
    graph.AddSuccessor(merged.index, next.index);
    const auto last = graph.AddNode(3, 0, 1);
    graph.AddPredecessor(last.index, next.index);
    graph.AddSuccessor(next.index, last.index);

    // Both ends belong to the path: going from step 3 back to step 1 gives steps 3, 2 and 1, hence
    // three nodes.
    const List<FrontGraph::PathNode> back = graph.PathBack(3, 0, 1, 0);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[0].step, 3);
    EXPECT_EQ(back[2].step, 1);
    EXPECT_EQ(graph.PathForward(0, 1, 3, 0).Count(), 4);
    EXPECT_EQ(graph.PathBack(3, 0, 3, 0).Count(), 1);
    EXPECT_EQ(graph.EarliestFronts(3, 0).step, 0);
    EXPECT_EQ(graph.EarliestFronts(3, 0).fronts.Count(), 2);
    EXPECT_EQ(graph.RootsOf(last.index).Count(), 2);
    EXPECT_EQ(graph.NodePathBack(last.index, a.index).Count(), 4);

    // Built from a history, the merged front takes the smaller of the two track ids.
    CrackGrowthData data;
    AddStep(data, {LineFront(-1, 1, 1.0, 3), LineFront(-1, 1, -1.0, 3)});
    AddStep(data, {LineFront(-1, 1, 0, 3)});
    const auto built = FrontGraph::Build(data);
    // Nodes 0 and 1 are the fronts of step 0, on paths 0 and 1 and equally far from the new front,
    // so both match and the smaller number wins.
    EXPECT_EQ(built->Nodes()[2].path, 0);
    EXPECT_EQ(built->Nodes()[2].predecessors.Count(), 2);
}

TEST(FrontGraph, LatestFrontsKeepOnlyTheNewestTips)
{
    FrontGraph graph;
    const auto root = graph.AddNode(3, 0, 0);
    const auto early = graph.AddNode(4, 0, 0);
    const auto late = graph.AddNode(5, 1, 2);
    for (const auto& child : {early, late}) {
        graph.AddSuccessor(root.index, child.index);
        graph.AddPredecessor(child.index, root.index);
    }
    const FrontGraph::FrontSet latest = graph.LatestFronts(3, 0);
    // The root leads to two tips, at steps 4 and 5; the older one is dropped here, although Tips
    // still counts it.
    EXPECT_EQ(latest.step, 5);
    ASSERT_EQ(latest.fronts.Count(), 1);
    EXPECT_EQ(latest.fronts[0].front, 1);
    EXPECT_EQ(graph.Tips().Count(), 2);
}

TEST(FrontGraph, MissingNodesGiveEmptyResults)
{
    CrackGrowthData data;
    AddStep(data, {LineFront(0, 1, 0, 3)});
    AddStep(data, {});
    AddStep(data, {LineFront(0, 1, 1, 3)});
    const auto graph = FrontGraph::Build(data);
    EXPECT_EQ(graph->Nodes().Count(), 1);   // no front after an empty step gets a node
    EXPECT_EQ(graph->LatestFronts(9, 9).step, -1);
    // When no node is found the two queries return different markers, -1 for the latest step and
    // 10000000 for the earliest, so a caller cannot test both the same way.
    EXPECT_EQ(graph->EarliestFronts(9, 9).step, 10000000);
    EXPECT_EQ(graph->PathBack(9, 9, 0, 0).Count(), 0);
    // The start has a node, but front 0 of step 2 has none, so there is no path to it.
    EXPECT_EQ(graph->PathForward(0, 0, 2, 0).Count(), 0);
    const FrontGraph copy = *graph;
    EXPECT_EQ(copy.NodeOf(0, 0), 0);
}

} // namespace
} // namespace ZTools
