#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "records/CrackGrowthData.h"

#include <memory>

namespace ZTools {

/// Which crack front of each crack step grew from which fronts of the step
/// before: one node per (step, front), linked to its predecessors and
/// successors, with a path id naming the growth track it belongs to. Built on
/// demand from a growth history and only queried afterwards.
class FrontGraph {
public:
    /// One crack front of one crack step.
    struct Node {
        int step = 0;
        int front = 0;
        int index = 0;   ///< position in the node list
        int path = 0;    ///< growth track
        List<int> predecessors;
        List<int> successors;
    };
    /// The head of a node, by value.
    struct StepFront {
        int step = 0;
        int front = 0;
        int index = 0;
        int path = 0;
    };
    struct Front {
        int front = 0;
        int path = 0;
    };
    struct PathNode {
        int step = 0;
        int front = 0;
        int path = 0;
    };
    struct FrontSet {
        int step = 0;
        List<Front> fronts;
    };

    /// An empty graph.
    static std::unique_ptr<FrontGraph> Create();
    /// The graph of every crack step of the history.
    static std::unique_ptr<FrontGraph> Build(const CrackGrowthData& data);

    /// Appends a node and files (step, front) under it, replacing an earlier node of the pair.
    StepFront AddNode(int step, int front, int path);
    /// Appends one node index to a node's predecessors (no duplicate check).
    void AddPredecessor(int node, int predecessor);
    /// Appends one node index to a node's successors (no duplicate check).
    void AddSuccessor(int node, int successor);
    /// Positions in `previous` of the fronts that front j of step i grew from:
    /// the nearest by distance from j's middle point, and every other within 15 %.
    static List<int> MatchPreviousFronts(const List<StepFront>& previous, int step, int front,
                                         const CrackGrowthData& data);

    /// The newest tips reached through successors: step -1 and no fronts for a missing node.
    FrontSet LatestFronts(int step, int front) const;
    /// The oldest roots reached through predecessors: step 10,000,000 and no fronts for a missing node.
    FrontSet EarliestFronts(int step, int front) const;
    /// The chain from (step, front) back to (toStep, toFront); empty when unreachable.
    List<PathNode> PathBack(int step, int front, int toStep, int toFront) const;
    /// The chain from (step, front) forward to (toStep, toFront); empty when unreachable.
    List<PathNode> PathForward(int step, int front, int toStep, int toFront) const;
    /// The chain of nodes from `node` back to `ancestorNode`.
    List<StepFront> NodePathBack(int node, int ancestorNode) const;
    /// The chain of nodes from `node` forward to `descendantNode`.
    List<StepFront> NodePathForward(int node, int descendantNode) const;
    /// All nodes without successors, in node order.
    List<StepFront> Tips() const;
    /// Nodes without successors reached from `node` (twice when reached twice).
    List<StepFront> TipsOf(int node) const;
    /// All nodes without predecessors, in node order.
    List<StepFront> Roots() const;
    /// Nodes without predecessors reached from `node` (twice when reached twice).
    List<StepFront> RootsOf(int node) const;
    /// One line per node to standard output.
    void Dump() const;

    const List<Node>& Nodes() const { return nodes; }
    /// The node index of (step, front), or -1.
    int NodeOf(int step, int front) const;

private:
    List<Node> nodes;
    Dict<Pair<int, int>, int> nodeIndex;

    StepFront HeadOf(int node) const;
    /// Depth-first walk from `start` through successors (forward) or predecessors;
    /// the first chain whose last node satisfies `isTarget`, or empty.
    template <class IsTarget>
    List<int> FindChain(int start, bool forward, IsTarget isTarget) const;
    /// Nodes without links in the walk's direction reached from `start`, in depth-first order.
    List<int> EndsFrom(int start, bool forward) const;
    List<PathNode> PathTo(int step, int front, int toStep, int toFront, bool forward) const;
    FrontSet ExtremeFronts(int step, int front, bool forward) const;
};

} // namespace ZTools
