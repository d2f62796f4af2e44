/*
 * Links the crack fronts of successive growth steps into a directed graph and answers questions
 * about their ancestors and descendants. Build works step by step, adding a node per matched
 * front, links in both directions and a path id that follows a track through merges and splits.
 * Nodes refer to each other by their position in nodes, and nodeIndex finds that position from
 * step and front. The queries rest on two depth-first walks: FindChain returns the first chain to
 * a target, EndsFrom the nodes where the links run out.
 */
#include "growth/step/FrontGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ZTools {

namespace {

/// Distance from p to the polyline through the front's points; -1 below two points.
double DistanceToFrontPolyline(const Trivex& p, const CrackFront& front)
{
    const int count = front.points.Count();
    if (count < 2) return -1.0;
    double best = 0.0;
    for (int i = 0; i + 1 < count; ++i) {
        const Trivex& a = front.points[i].Coord;
        const Trivex& b = front.points[i + 1].Coord;
        const Trivex ab = b - a;
        const double lengthSquared = Dot(ab, ab);
        // Position of the foot along the segment, 0 at a and 1 at b. For a = (0,0,0), b = (4,0,0)
        // and p = (1,3,0), t is 4 / 16 = 0.25 and the distance 3. Coincident points give t = 0,
        // which avoids a division by zero and measures to a.
        const double t = lengthSquared > 0.0 ? Dot(p - a, ab) / lengthSquared : 0.0;
        double d;
        if (t <= 0.0)
            d = (p - a).Length();
        else if (t >= 1.0)
            d = (p - b).Length();
        else
            d = (p - (a + ab * t)).Length();
        if (i == 0 || d < best) best = d;
    }
    return best;
}

// Null when the step or front number is out of range.
const CrackFront* FindFront(const CrackGrowthData& data, int step, int front)
{
    if (step < 0 || step >= data.steps.Count()) return nullptr;
    const CrackStep& crackStep = data.steps[step];
    if (front < 0 || front >= crackStep.fronts.Count()) return nullptr;
    return &crackStep.fronts[front];
}

} // namespace

std::unique_ptr<FrontGraph> FrontGraph::Create()
{
    return std::make_unique<FrontGraph>();
}

std::unique_ptr<FrontGraph> FrontGraph::Build(const CrackGrowthData& data)
{
    auto graph = Create();
    const int stepCount = data.steps.Count();
    if (stepCount == 0) return graph;

    List<StepFront> previous;
    const int firstFronts = data.steps[0].fronts.Count();
    // Each front of the first step starts a track of its own, with its front number as path id.
    for (int f = 0; f < firstFronts; ++f) previous.Append(graph->AddNode(0, f, f));
    // New ids start above those of the first step, so a track opened later never shares an id with
    // another.
    int nextPath = firstFronts;

    for (int i = 1; i < stepCount; ++i) {
        List<StepFront> current;
        // Fronts of one step grouped by the path id they inherited, in the order met.
        Dict<int, List<int>> groups;
        List<int> currentOfFront;   // position in `current` of each grouped front
        const int frontCount = data.steps[i].fronts.Count();
        Dict<int, int> positionOfFront;
        for (int j = 0; j < frontCount; ++j) {
            const List<int> matches = MatchPreviousFronts(previous, i, j, data);
            // Matches are empty only when the previous step left no nodes. The front then gets no
            // node either, and the same follows for all later steps.
            if (matches.Count() == 0) continue;
            int path = previous[matches[0]].path;
            // Where fronts merge, the lowest id carries on: tracks 1 and 3 joining continue as
            // track 1.
            for (int m = 1; m < matches.Count(); ++m) path = std::min(path, previous[matches[m]].path);
            const StepFront node = graph->AddNode(i, j, path);
            positionOfFront.Set(j, current.Count());
            current.Append(node);
            for (int m = 0; m < matches.Count(); ++m) {
                // Each link is stored at both of its nodes, so walks can run backward and forward.
                graph->AddPredecessor(node.index, previous[matches[m]].index);
                graph->AddSuccessor(previous[matches[m]].index, node.index);
            }
            if (List<int>* group = groups.Find(path))
                group->Append(j);
            else
                groups.Set(path, List<int>{j});
        }
        // A split keeps the track's id on its first piece and opens new tracks for the others.
        for (auto entry : groups) {
            const List<int>& fronts = entry.value;
            // Can only run once all fronts of the step are grouped. If fronts 0, 1 and 2 inherit
            // path 0 and nextPath is 4, front 0 keeps 0, front 1 gets 4 and front 2 gets 5.
            for (int k = 1; k < fronts.Count(); ++k) {
                StepFront& node = current[positionOfFront.Get(fronts[k])];
                // The id lives in two places and both must change: current becomes previous and
                // hands the id to the next step, while the graph's node supplies it to the
                // queries.
                node.path = nextPath;
                graph->nodes[node.index].path = nextPath;
                ++nextPath;
            }
        }
        // Only the step just before is ever matched, so each link spans exactly one step.
        previous = current;
    }
    return graph;
}

FrontGraph::StepFront FrontGraph::AddNode(int step, int front, int path)
{
    Node node;
    node.step = step;
    node.front = front;
    // The index is the node's position in nodes and is what the links store, so nodes must not be
    // removed or reordered.
    node.index = nodes.Count();
    node.path = path;
    nodes.Append(node);
    nodeIndex.Set(Pair<int, int>{step, front}, node.index);
    return HeadOf(node.index);
}

void FrontGraph::AddPredecessor(int node, int predecessor)
{
    nodes[node].predecessors.Append(predecessor);
}

void FrontGraph::AddSuccessor(int node, int successor)
{
    nodes[node].successors.Append(successor);
}

// Returns positions in previous, not node indices, nearest front first. More than one position
// means that the new front continues several old ones.
List<int> FrontGraph::MatchPreviousFronts(const List<StepFront>& previous, int step, int front,
                                          const CrackGrowthData& data)
{
    List<int> result;
    // A lone previous front is the match whatever its distance.
    if (previous.Count() == 1) {
        result.Append(0);
        return result;
    }
    Trivex middle;
    if (const CrackFront* newFront = FindFront(data, step, front)) {
        const int count = newFront->points.Count();
        // The middle point stands for the whole new front, for example point 2 of 5.
        if (count > 0) middle = newFront->points[count / 2].Coord;
    }
    std::vector<std::pair<int, double>> distances;
    for (int k = 0; k < previous.Count(); ++k) {
        const CrackFront* old = FindFront(data, previous[k].step, previous[k].front);
        distances.emplace_back(k, old ? DistanceToFrontPolyline(middle, *old) : -1.0);
    }
    if (distances.empty()) return result;
    // The stable sort keeps fronts at equal distance in their previous order, so the result is
    // repeatable.
    std::stable_sort(distances.begin(), distances.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    const double nearest = distances[0].second;
    result.Append(distances[0].first);
    // An exact hit is the only match; the relative test below would divide by zero.
    if (nearest == 0.0) return result;
    // Fronts within 15 percent of the nearest distance match too. With the nearest at 2.0, one at
    // 2.25 (0.125) is taken and one at 2.4 (0.2) is not.
    for (std::size_t k = 1; k < distances.size(); ++k)
        if (std::fabs((distances[k].second - nearest) / nearest) <= 0.15) result.Append(distances[k].first);
    return result;
}

int FrontGraph::NodeOf(int step, int front) const
{
    const int* index = nodeIndex.Find(Pair<int, int>{step, front});
    return index ? *index : -1;
}

FrontGraph::StepFront FrontGraph::HeadOf(int node) const
{
    // The result is a snapshot: a path id changed on the node afterwards does not show in it.
    const Node& n = nodes[node];
    return StepFront{n.step, n.front, n.index, n.path};
}

// Returns the nodes from start to the first target met, both included, or an empty list. A start
// that is itself the target gives a chain of one. No visited marks are kept; the walk ends because
// the links made by Build always lead one step further in the chosen direction.
template <class IsTarget>
List<int> FrontGraph::FindChain(int start, bool forward, IsTarget isTarget) const
{
    // The stack holds the current chain; each entry remembers which link it tries next.
    struct Entry {
        int node;
        int nextLink;
    };
    std::vector<Entry> chain {{start, 0}};
    List<int> result;
    while (!chain.empty()) {
        Entry& top = chain.back();
        // nextLink is 0 on the first visit, so a node is not tested again once the walk has moved
        // on to its later links.
        if (top.nextLink == 0 && isTarget(top.node)) {
            for (const Entry& entry : chain) result.Append(entry.node);
            return result;
        }
        const List<int>& links = forward ? nodes[top.node].successors : nodes[top.node].predecessors;
        if (top.nextLink >= links.Count()) {
            chain.pop_back();
            continue;
        }
        // The link counter must advance before the push, which may reallocate the vector and leave
        // top dangling.
        const int next = links[top.nextLink++];
        chain.push_back({next, 0});
    }
    return result;
}

// A start without links in the chosen direction is its own end. An end reached by two routes, as
// when a front splits and the pieces merge again, is listed once per route.
List<int> FrontGraph::EndsFrom(int start, bool forward) const
{
    List<int> ends;
    std::vector<int> stack {start};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        const List<int>& links = forward ? nodes[node].successors : nodes[node].predecessors;
        if (links.Count() == 0) {
            ends.Append(node);
            continue;
        }
        // Pushed in reverse so that the first link is walked first.
        for (int k = links.Count() - 1; k >= 0; --k) stack.push_back(links[k]);
    }
    return ends;
}

FrontGraph::FrontSet FrontGraph::ExtremeFronts(int step, int front, bool forward) const
{
    FrontSet result;
    // Starting values that the step of any end found is expected to beat. They are returned with
    // an empty front list when the front has no node.
    result.step = forward ? -1 : 10000000;
    const int start = NodeOf(step, front);
    if (start < 0) return result;
    for (const int end : EndsFrom(start, forward)) {
        const Node& node = nodes[end];
        // Ends at steps 4, 6 and 6, walked forward, first store step 4; step 6 then clears that
        // entry and both of its fronts are kept.
        const bool beyond = forward ? node.step > result.step : node.step < result.step;
        if (beyond) {
            result.step = node.step;
            result.fronts.Clear();
        }
        if (node.step == result.step) result.fronts.Append(Front{node.front, node.path});
    }
    return result;
}

FrontGraph::FrontSet FrontGraph::LatestFronts(int step, int front) const
{
    return ExtremeFronts(step, front, true);
}

FrontGraph::FrontSet FrontGraph::EarliestFronts(int step, int front) const
{
    return ExtremeFronts(step, front, false);
}

// Empty when the start front has no node or the target does not lie in the chosen direction.
List<FrontGraph::PathNode> FrontGraph::PathTo(int step, int front, int toStep, int toFront, bool forward) const
{
    List<PathNode> path;
    const int start = NodeOf(step, front);
    if (start < 0) return path;
    const List<int> chain = FindChain(start, forward, [&](int node) {
        return nodes[node].step == toStep && nodes[node].front == toFront;
    });
    for (const int node : chain) path.Append(PathNode{nodes[node].step, nodes[node].front, nodes[node].path});
    return path;
}

List<FrontGraph::PathNode> FrontGraph::PathBack(int step, int front, int toStep, int toFront) const
{
    return PathTo(step, front, toStep, toFront, false);
}

List<FrontGraph::PathNode> FrontGraph::PathForward(int step, int front, int toStep, int toFront) const
{
    return PathTo(step, front, toStep, toFront, true);
}

// Takes node indices, not step and front numbers; node is used unchecked and must be valid. The
// result runs from node back to ancestorNode.
List<FrontGraph::StepFront> FrontGraph::NodePathBack(int node, int ancestorNode) const
{
    List<StepFront> result;
    for (const int n : FindChain(node, false, [&](int candidate) { return candidate == ancestorNode; }))
        result.Append(HeadOf(n));
    return result;
}

List<FrontGraph::StepFront> FrontGraph::NodePathForward(int node, int descendantNode) const
{
    List<StepFront> result;
    for (const int n : FindChain(node, true, [&](int candidate) { return candidate == descendantNode; }))
        result.Append(HeadOf(n));
    return result;
}

// Includes fronts that stop before the last step, since only the lack of successors counts.
List<FrontGraph::StepFront> FrontGraph::Tips() const
{
    List<StepFront> result;
    for (int n = 0; n < nodes.Count(); ++n)
        if (nodes[n].successors.Count() == 0) result.Append(HeadOf(n));
    return result;
}

List<FrontGraph::StepFront> FrontGraph::TipsOf(int node) const
{
    List<StepFront> result;
    for (const int n : EndsFrom(node, true)) result.Append(HeadOf(n));
    return result;
}

// In a graph made by Build these are the fronts of the first step, because a later front gets a
// node only together with a predecessor.
List<FrontGraph::StepFront> FrontGraph::Roots() const
{
    List<StepFront> result;
    for (int n = 0; n < nodes.Count(); ++n)
        if (nodes[n].predecessors.Count() == 0) result.Append(HeadOf(n));
    return result;
}

List<FrontGraph::StepFront> FrontGraph::RootsOf(int node) const
{
    List<StepFront> result;
    for (const int n : EndsFrom(node, false)) result.Append(HeadOf(n));
    return result;
}

void FrontGraph::Dump() const
{
    for (const Node& node : nodes) {
        std::printf("%d : %d : %d : %d :", node.index, node.step, node.front, node.path);
        for (const int p : node.predecessors) std::printf(" %d", p);
        std::printf(" :");
        for (const int s : node.successors) std::printf(" %d", s);
        std::printf("\n");
    }
}

} // namespace ZTools
