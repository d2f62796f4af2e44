/*
 * Meshes a face by an advancing front: for the front edge at the top of the queue it closes a
 * triangle or quadrilateral if it can, and otherwise joins the edge to a node already there or to
 * a new one. IdealPoint proposes a place, FindExistingNode looks for a use near it, and failing
 * that FindConnectingEdges may move the point before NewNode and AddTriangle record the result.
 * These steps share the edge and use tables, their trees and grids, and lists kept by element
 * index, which have to grow together. A failed edge raises its retry count, which loosens the
 * later search, until a limit ends the attempt. Clean-up follows only when the queue has run
 * empty.
 */
#include "mesher/generate/BaseSurfaceMesher.h"

#include "base/IdRoom.h"
#include "mesher/frontend/MesherStreams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <utility>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

// A failed edge waits for its next turn at most this often.
constexpr int kMaxRetries = 100;
// Point-mode projections of IdealPoint's last fallback before the edge waits:
// an edge without a direction would otherwise retry the same point for ever.
constexpr int kMaxIdealPointProjections = 30;
// An attempt that makes more triangles than this has left the face.
constexpr int kMaxAttemptElements = 1000000;

ZTools::RangeSearchTree::AABB BoxAround(const Trivex& centre, double halfWidth)
{
    ZTools::RangeSearchTree::AABB box {};
    for (int a = 0; a < 3; ++a) {
        box.min[a] = centre[a] - halfWidth;
        box.max[a] = centre[a] + halfWidth;
    }
    return box;
}

} // namespace

bool BaseSurfaceMesher::RunAttempt(const Dict<int, MeshNode>& fixedNodes, const List<List<int>>& loops,
                                   const List<List<Trivex>>& directions, int attempt, int firstNewNodeId)
{
    // A failed front skips the clean-up: its elements stay as they were made, and AdvanceFront has
    // already closed the step log.
    if (!AdvanceFront(fixedNodes, loops, directions, attempt, firstNewNodeId))
        return false;
    CleanUp();
    return true;
}

bool BaseSurfaceMesher::AdvanceFront(const Dict<int, MeshNode>& fixedNodes, const List<List<int>>& loops,
                                     const List<List<Trivex>>& directions, int attempt, int firstNewNodeId)
{
    stepCounter = 0;
    OpenStepLog();
    InitFront(fixedNodes, loops, directions, firstNewNodeId, attempt);
    usedEdges.Clear();
    int lastFailedEdge = -1;

    while (edgeQueue.Count() > 0) {
        const int id = edgeQueue.Top()->id;
        // The edge is copied because the closing steps still need its ends and id after the front
        // has been changed.
        const FrontEdge edge = edges.Get(id);
        // Each successful ProcessEdge resets lastFailedEdge, so the first test holds only when an
        // edge has used up its retries and comes up again with no such success since its last
        // failure.
        if ((id == lastFailedEdge && edge.retries >= kMaxRetries) || elements.Count() > kMaxAttemptElements) {
            CloseStepLog();
            return false;
        }
        if (usedEdges.Contains(ZTools::UPair<int>{edge.firstUse, edge.secondUse})) {
            // Held messages are only counted here and come out when WriteHeldMessages is called;
            // the error is thrown either way.
            if (holdMessages)
                ++heldReusedEdgeMessages;
            else
                MesherStream(MessageStream) << "Re-used edge failure" << std::endl;
            // The exception passes by CleanUp, which otherwise closes the log.
            CloseStepLog();
            throw ReUsedEdgeError();
        }
        if (verbose)
            MesherStream(ProgressStream) << stepCounter << std::endl;

        // Closing steps come first because they fill a gap with nodes already on the front; only
        // an edge that neither of them takes goes on to the search for a point. The log stays open
        // when the loop ends normally, as CleanUp still writes to it.
        const int third = CloseTriangle(id);
        if (third >= 0) {
            CloseTriangleStep(edge, third);
            continue;
        }
        QuadClosure closure;
        if (CloseQuadrilateral(id, closure)) {
            CloseQuadrilateralStep(closure);
            continue;
        }
        ProcessEdge(edge, lastFailedEdge);
    }
    return true;
}

void BaseSurfaceMesher::CleanUp()
{
    // The removal goes first so that smoothing works on the elements that remain.
    RemoveDegreeThreeNodes();
    if (stepLog)
        *stepLog << "Smoothing" << std::endl;
    if (verbose)
        MesherStream(ProgressStream) << "Smoothing" << std::endl;
    if (smoothing)
        Smooth();
    CloseStepLog();
}

void BaseSurfaceMesher::ReleaseFront()
{
    edges.Clear();
    edgeQueue.Clear();
    edgeTree.reset();
    elementTree.reset();
    elementGrid.reset();
    edgeGrid.reset();
    useTree.reset();
    useGrid.reset();
    nodeQueue.Clear();
    usedEdges.Clear();
    // Swapping with an empty temporary gives the memory back, whereas clear would keep the
    // capacity. The nodes, elements and uses are not touched, since they carry the result.
    std::vector<ZTools::RangeSearchTree::AABB>().swap(elementBoxes);
    std::vector<ZTools::RangeSearchTree::AABB>().swap(edgeBoxes);
    std::vector<ZTools::Trivex>().swap(useGridPoints);
    std::vector<bool>().swap(useGridFiled);
    std::vector<KeptFrame>().swap(elementFrames);
    std::vector<ElementReach>().swap(elementReaches);
    std::vector<const ElementBox*>().swap(meetingBoxes);
    std::vector<const UsePoint*>().swap(usesInside);
    edgeMarks = VisitMarks();
    elementMarks = VisitMarks();
    elementNormals.Clear();
}

void BaseSurfaceMesher::WriteHeldMessages()
{
    // Counting down to zero means that a second call writes nothing.
    for (; heldReusedEdgeMessages > 0; --heldReusedEdgeMessages)
        MesherStream(MessageStream) << "Re-used edge failure" << std::endl;
}

// Moves the ids made by an attempt by a fixed amount. With firstNewNodeId 100, nextNodeId 104 and
// shift 50, node 99 stays, 100 to 103 become 150 to 153, and nextNodeId becomes 154. The loops'
// nodes keep their ids, so these have to lie below firstNewNodeId; otherwise elements and uses
// would name ids under which the new table holds no such node.
void BaseSurfaceMesher::ShiftNewNodeIds(const List<List<int>>& loops, int firstNewNodeId, int shift)
{
    if (shift == 0)
        return;
    const auto moved = [&](int id) { return id >= firstNewNodeId ? id + shift : id; };
    for (Element& element : elements)
        if (!element.Deleted())
            for (int& node : element.nodes)
                node = moved(node);
    for (NodeUse& use : uses)
        use.node = moved(use.node);
    // A negative first node marks a frame that holds nothing, so there is no id to move.
    for (KeptFrame& frame : elementFrames)
        if (frame.nodes[0] >= 0)
            for (int& node : frame.nodes)
                node = moved(node);
    // The table as the attempt filled it: the loops' nodes in their order, then each new
    // node as it was made, which is in the order of the ids.
    Dict<int, MeshNode> renumbered;
    for (const List<int>& loop : loops)
        for (const int id : loop)
            renumbered.Set(id, nodes.Get(id));
    for (int id = firstNewNodeId; id < nextNodeId; ++id)
        renumbered.Set(id + shift, nodes.Get(id));
    nodes = std::move(renumbered);
    nextNodeId += shift;
}

void BaseSurfaceMesher::CloseTriangleStep(const FrontEdge& edge, int use)
{
    if (stepLog)
        *stepLog << stepCounter << " Tri : " << edge.id << "(" << edge.firstUse << "," << edge.secondUse << ","
                 << use << ")" << std::endl;
    if (Plotting()) {
        PlotFront(false);
        PlotElements(true);
    }
    // In contrast to ProcessEdge, no UpdateFront is called here: this step only logs, plots and
    // records the triangle.
    AddTriangle(edge, use);
    stepCounter += 1;
}

void BaseSurfaceMesher::CloseQuadrilateralStep(const QuadClosure& closure)
{
    if (stepLog) {
        for (const auto& [edge, use] : {ZTools::Pair<const FrontEdge*, int>{&closure.previousEdge, closure.previousUse},
                                        ZTools::Pair<const FrontEdge*, int>{&closure.nextEdge, closure.nextUse}})
            *stepLog << stepCounter << " Tri : " << edge->id << "(" << edge->firstUse << "," << edge->secondUse
                     << "," << use << ")" << std::endl;
    }
    if (Plotting()) {
        PlotFront(false);
        PlotElements(true);
    }
    // The quadrilateral is stored as two triangles, one on each edge of the closure, which is why
    // the counter goes up by two.
    AddTriangle(closure.previousEdge, closure.previousUse);
    AddTriangle(closure.nextEdge, closure.nextUse);
    stepCounter += 2;
}

void BaseSurfaceMesher::FailEdge(const FrontEdge& edge, int& lastFailedEdge)
{
    if (edge.retries < kMaxRetries) {
        // The caller's edge is a copy, so the count has to be raised in the table. At the limit
        // the queue is left alone: the edge stays on top, and the next turn of the loop ends the
        // attempt.
        edges.Get(edge.id).retries += 1;
        RequeueEdge(edge.id);
    }
    lastFailedEdge = edge.id;
}

bool BaseSurfaceMesher::ProcessEdge(const FrontEdge& edge, int& lastFailedEdge)
{
    const IdealPointResult ideal = IdealPoint(edge);
    if (!ideal.found) {
        FailEdge(edge, lastFailedEdge);
        return false;
    }
    Trivex x = ideal.point;
    Trivex n = ideal.normal;
    if (Plotting()) {
        std::ostream& out = PlotOut();
        PlotFront(false);
        PlotElements(false);
        out << "v ";
        PlotPoint(out, x);
        out << '\n';
        PlotSegment(out, edge.midpoint, edge.midpoint + edge.direction * (edge.length / 2.0));
        out << "\nf" << std::endl;
    }

    // Existing uses are searched a third farther out than the ideal size, since dividing by 0.75
    // turns a size of 3 into a radius of 4. A node already there is thus preferred to a new one
    // close beside it.
    const int existing = FindExistingNode(edge, x, n, ideal.size / 0.75);
    if (existing >= 0) {
        if (stepLog)
            *stepLog << stepCounter << " front: " << edge.id << " (" << edge.firstUse << "," << edge.secondUse << ","
                     << existing << ")" << std::endl;
        AddTriangle(edge, existing);
        List<int> nodeUses = {existing};
        UpdateFront(edge.id, nodeUses);
        stepCounter += 2;
        lastFailedEdge = -1;
        return true;
    }

    // The point and normal are passed by reference and may come back moved, so the node has to be
    // made after this call.
    const List<int> joined = FindConnectingEdges(edge, x, ideal.size, n);
    if (joined.Count() == 0) {
        FailEdge(edge, lastFailedEdge);
        return false;
    }
    const int use = NewNode(x, n);
    if (stepLog) {
        *stepLog << stepCounter << " new: " << edge.id << " :";
        for (int id : joined) {
            const FrontEdge& other = edges.Get(id);
            *stepLog << " (" << other.firstUse << "," << other.secondUse << "," << use << ")";
        }
        *stepLog << std::endl;
    }
    List<int> nodeUses = {use};
    for (int id : joined) {
        // An earlier join of the same node may have closed this edge already.
        const FrontEdge* other = edges.Find(id);
        if (!other)
            continue;
        // The triangle is recorded before the front is updated, because the pointer leads into the
        // edge table that the update changes.
        AddTriangle(*other, use);
        UpdateFront(id, nodeUses);
        if (Plotting()) {
            PlotFront(false);
            PlotElements(true);
            PlotOut().flush();
        }
    }
    stepCounter += 1;
    lastFailedEdge = -1;
    return true;
}

// Gives the place where a new node would suit the edge best. It tries a plain projection, then
// projections with a growing search distance, then points at half the target size, and at last
// pulls the point back where the surface bends strongly. With found false the other fields carry
// no result.
BaseSurfaceMesher::IdealPointResult BaseSurfaceMesher::IdealPoint(const FrontEdge& edge)
{
    IdealPointResult result;
    const double s = 0.5 * (TargetSize(edge.firstPoint) + TargetSize(edge.secondPoint)) * sizeFactor;
    if (s > 1.5 * edge.length && edge.length == 0.0)
        throw UnknownMeshError();
    // The step is limited by the edge itself: an edge of length 2 with a target size of 4 aims at
    // a distance of 3, not 4, so that short edges do not throw out long, thin triangles.
    double c = std::min(s, 1.5 * edge.length);

    Trivex target = edge.midpoint + edge.direction * c;
    Trivex foot;
    Trivex normal;
    bool nearPatchEdge = false;
    bool pointMode = true;
    int patch = ProjectToSurface(target, foot, normal, nearPatchEdge, -1.0);
    // The target stays the same and only the search distance grows: starting from 3, the five
    // tries use 3, 6, 12, 24 and 48.
    for (int i = 0; i < 5 && patch < 0; ++i) {
        pointMode = false;
        patch = ProjectToSurface(target, foot, normal, nearPatchEdge, c);
        c *= 2.0;
    }
    double q = TargetSize(target);
    for (int tries = 0; patch < 0; ++tries) {
        if (tries == kMaxIdealPointProjections)
            return result;
        target = edge.midpoint + edge.direction * (q / 2.0);
        pointMode = true;
        patch = ProjectToSurface(target, foot, normal, nearPatchEdge, -1.0);
        // The size is read again at the new target, so the next try, or the size handed back,
        // follows the place last projected.
        q = TargetSize(target);
    }
    Trivex x = foot;
    double h = 0.85 * q;

    if (pointMode && nearPatchEdge) {
        // Only the normal is replaced; the foot found earlier stays. The samples move towards the
        // edge, at a half, a quarter and an eighth of the size, until one is no longer near a
        // patch edge.
        for (int i = 0; i < 3; ++i) {
            q /= 2.0;
            Trivex ignored;
            ProjectToSurface(edge.midpoint + edge.direction * q, ignored, normal, nearPatchEdge, -1.0);
            if (!nearPatchEdge)
                break;
        }
    }
    Trivex n = normal.Normalized();

    if (curvatureCorrection) {
        // Compares the chord from the edge's midpoint to the point with the surface under its
        // middle. At a reach of 1 and a gap of 0.1 the ratio exceeds 0.055, so the point moves to
        // the foot of the middle and the size is halved. On a circular arc the limit corresponds
        // to a turn of about 25 degrees.
        for (int i = 0; i < 5; ++i) {
            // A point already this close to the edge is not pulled in further, as the triangle
            // would become too flat.
            const double reach = (x - edge.midpoint).Length();
            if (reach <= 0.25 * edge.length || reach <= 0.25 * s)
                break;
            const Trivex middle = (edge.midpoint + x) * 0.5;
            Trivex middleFoot;
            if (ProjectFoot(middle, middleFoot) < 0)
                break;
            if ((middleFoot - middle).Length() / reach <= 0.055)
                break;
            // Mostly the middle lies on the surface and its normal is not needed. When it
            // is, the same point is asked for again, which gives that projection's normal.
            Trivex ignored;
            Trivex middleNormal;
            bool flag = false;
            ProjectToSurface(middle, ignored, middleNormal, flag, -1.0);
            x = middleFoot;
            // A zero normal has no direction to normalise, so the previous one is kept.
            if (middleNormal.LengthSquared() != 0.0)
                n = middleNormal.Normalized();
            h /= 2.0;
        }
    }
    result.found = true;
    result.point = x;
    result.normal = n;
    result.size = h;
    return result;
}

// Looks for a use already present that can close a triangle with the edge, and returns its index
// or -1. Sharp corners are tried first, then the uses around the ideal point in the order of the
// queue.
int BaseSurfaceMesher::FindExistingNode(const FrontEdge& edge, const Trivex& x, const Trivex& n, double radius)
{
    const FrontEdge& previous = edges.Get(edge.previous);
    const FrontEdge& next = edges.Get(edge.next);
    const Trivex& m = edge.midpoint;

    // A much shorter neighbour at a sharp corner: close the corner.
    {
        // The shorter neighbour decides. For an edge of length 4, a neighbour of 0.9 is below the
        // limit of 1, and the corner is closed if its angle is under about 90 degrees.
        const bool usePrevious = previous.length < next.length;
        const int j = usePrevious ? previous.firstUse : next.secondUse;
        const double angle = usePrevious ? edge.firstAngle : edge.secondAngle;
        const double neighbourLength = usePrevious ? previous.length : next.length;
        if (neighbourLength < 0.25 * edge.length && angle < 1.57 && IsValidTriangle(edge, UsePosition(j)))
            return j;
    }

    const Trivex t = (UsePosition(edge.secondUse) - UsePosition(edge.firstUse)).Normalized();
    // Removes the part along the edge, leaving the direction in which a triangle leans about it.
    // For an edge along x, a point far to one side and a point straight above the midpoint compare
    // as equal when they lie in the same plane through the edge.
    auto across = [&](const Trivex& p) { return (p + t * (m - p).Dot(t) - m).Normalized(); };
    const Trivex toIdeal = across(x);
    auto alignedCorner = [&](int use, const Trivex& farEnd) {
        const Trivex& p = UsePosition(use);
        // Rounding may push the product of two unit vectors just beyond 1, where acos is not a
        // number. The limit of 0.26 is about 15 degrees of lean.
        return std::acos(std::clamp(across(p).Dot(toIdeal), -1.0, 1.0)) < 0.26
            && (p - farEnd).Length() < 2.0 * edge.length && IsValidTriangle(edge, p);
    };
    // Only the sharper of the two corners is tried, and neither when the angles are equal; an
    // angle of almost zero is left out because its triangle would have hardly any area.
    if (edge.firstAngle > 1e-4 && edge.firstAngle < 1.57 && edge.firstAngle < edge.secondAngle) {
        const int before = uses[edge.firstUse].previous;
        if (alignedCorner(before, edge.secondPoint))
            return before;
    }
    if (edge.secondAngle > 1e-4 && edge.secondAngle < 1.57 && edge.secondAngle < edge.firstAngle) {
        const int after = uses[edge.secondUse].next;
        if (alignedCorner(after, edge.firstPoint))
            return after;
    }

    const double reach = (x - m).Length();
    const Trivex low = x - Trivex(1.5, 1.5, 1.5) * reach;
    const Trivex high = x + Trivex(1.5, 1.5, 1.5) * reach;
    const int useBefore = uses[edge.firstUse].previous;
    const int useAfter = uses[edge.secondUse].next;
    // The neighbours along the front may lie outside the box and are added for a sharp corner or a
    // retry. They can then occur twice, which is why the tie test in ScreenCandidates compares
    // different uses only.
    auto withNeighbours = [&](List<int>& candidates) {
        if (edge.retries >= 1 || edge.firstAngle < 1.0)
            candidates.Append(useBefore);
        if (edge.retries >= 1 || edge.secondAngle < 1.0)
            candidates.Append(useAfter);
    };

    // Screening already asks the queue for keys, so the edge has to be set and the keys of the
    // previous edge dropped before it starts.
    nodeQueue.firstPoint = edge.firstPoint;
    nodeQueue.secondPoint = edge.secondPoint;
    nodeQueue.midpoint = m;
    nodeQueue.useBefore = useBefore;
    nodeQueue.useAfter = useAfter;
    nodeQueue.ClearKeys();
    nodeQueue.Clear();

    // The candidates in the use tree's order decide which near candidate counts and how
    // ties in the queue fall. The grid names the same uses in another order; its screen
    // stands when no order could change the outcome, else the tree's order is screened.
    List<int> queued;
    int idealMatch = -1;
    bool orderFree = false;
    List<int> candidates;
    if (UsesWithin(low, high, candidates)) {
        withNeighbours(candidates);
        ScreenCandidates(edge, x, n, radius, candidates, queued, idealMatch, orderFree);
    }
    if (!orderFree) {
        candidates = useTree->FindNear(low, high);
        withNeighbours(candidates);
        queued.Clear();
        ScreenCandidates(edge, x, n, radius, candidates, queued, idealMatch, orderFree);
    }
    for (int c : queued)
        nodeQueue.Push(c);

    const int nodeA = uses[edge.firstUse].node;
    const int nodeB = uses[edge.secondUse].node;
    while (nodeQueue.Count() > 0) {
        const int c = *nodeQueue.Pop();
        // Several uses can belong to one node, so comparing use indices would not be enough to
        // keep out a triangle with the same node twice.
        if (uses[c].node == nodeA || uses[c].node == nodeB)
            continue;
        // A candidate out of reach ends the whole search instead of being passed over, and
        // ProcessEdge goes on to a new node.
        if (!WithinReach(edge, c))
            return -1;
        const Trivex& q = UsePosition(c);
        if (edge.retries > 0 || c == idealMatch || BaseAnglesOk(edge, q)) {
            const bool neighbour = c == useBefore || c == useAfter;
            // A triangle of good quality is accepted without the surface test; only a poorer one
            // has to show that it follows the surface.
            if (TriangleQuality(edge.firstPoint, edge.secondPoint, q) < 0.8
                && !FollowsSurface(edge, q, false, neighbour))
                continue;
            if (IsValidTriangle(edge, q))
                return c;
        }
    }
    return -1;
}

void BaseSurfaceMesher::ScreenCandidates(const FrontEdge& edge, const Trivex& x, const Trivex& n, double radius,
                                         const List<int>& candidates, List<int>& queued, int& idealMatch,
                                         bool& orderFree)
{
    const Trivex& m = edge.midpoint;
    const double reach = (x - m).Length();
    const int useBefore = uses[edge.firstUse].previous;
    const int useAfter = uses[edge.secondUse].next;
    const Trivex toX = x - m;
    const Trivex along = edge.secondPoint - edge.firstPoint;
    idealMatch = -1;
    orderFree = true;
    for (int c : candidates) {
        const Trivex& q = UsePosition(c);
        if (c == edge.firstUse || c == edge.secondUse)
            continue;
        if ((q - edge.firstPoint).Length() < 1e-12 * edge.length || (q - edge.secondPoint).Length() < 1e-12 * edge.length)
            continue;
        // Leaves out uses whose normal points the opposite way, such as those on the far side of a
        // fold. A zero normal gives no side, and the test is then skipped.
        if (n.LengthSquared() != 0.0 && uses[c].normal.Dot(n) < 0.0)
            continue;
        if ((q - x).Length() < 0.01 * reach) {
            // Two different near candidates: the last in order counts.
            if (idealMatch >= 0 && idealMatch != c)
                orderFree = false;
            idealMatch = c;
        }
        // A use counts as near if it is within the radius of the ideal point or of the edge's
        // midpoint. From the fifth retry on the radius no longer limits the search.
        if (edge.retries < 5 && (q - x).Length() > radius && (q - m).Length() > radius)
            continue;
        // The value measures how far the use lies along the way from the midpoint to the ideal
        // point: 0 at the midpoint, 1 at the ideal point, negative behind the edge.
        const double d = (q - m).Dot(toX) / toX.LengthSquared();
        const Trivex foot = m + toX * d;
        if (d <= 0.0 || !SeesEdge(c, q, m))
            continue;
        if (edge.retries > 0) {
            // The allowed distance grows with the retries: the third retry reaches three times as
            // far as the first.
            if ((m - q).Length() >= edge.retries * reachFactor * edge.length)
                continue;
        } else if (c != useBefore && c != useAfter && !InSearchRegion(edge, x, radius, q, foot, d)) {
            continue;
        }
        const double onLine = (q - edge.firstPoint).Dot(along) / along.LengthSquared();
        const Trivex k = (q - (edge.firstPoint + along * onLine)).Normalized();
        // The direction from the edge's line to the use has to be within about 45 degrees of the
        // edge's own direction, as the cosine of 45 degrees is 0.707.
        if (k.Dot(edge.direction) >= 0.71)
            queued.Append(c);
    }
    // The queue pops its uses in the order of their keys whatever order they came in, when
    // no two different uses have the same key and none is not a number.
    for (int i = 0; orderFree && i < queued.Count(); ++i) {
        const double key = nodeQueue.Key(queued[i]);
        if (std::isnan(key))
            orderFree = false;
        for (int j = 0; orderFree && j < i; ++j)
            if (queued[j] != queued[i] && nodeQueue.Key(queued[j]) == key)
                orderFree = false;
    }
}

// Finds the front edges that can share a new node near the point, and moves the point to suit them
// all. An empty result tells ProcessEdge that the edge has failed; otherwise x and n describe the
// node to make.
List<int> BaseSurfaceMesher::FindConnectingEdges(const FrontEdge& edge, Trivex& x, double size, Trivex& n)
{
    const int nodeA = uses[edge.firstUse].node;
    const int nodeB = uses[edge.secondUse].node;
    // The tests of an edge near x that ask no projection: the edge, or null when it cannot join.
    auto mayJoin = [&](int id) -> const FrontEdge* {
        const FrontEdge* other = edges.Find(id);
        if (!other)
            return nullptr;
        auto thin = [](double angle) { return angle > 0.001 && angle < 0.1; };
        if (thin(other->firstAngle) || thin(other->secondAngle))
            return nullptr;
        if ((x - other->midpoint).Normalized().Dot(other->direction) < 0.3)
            return nullptr;
        if (id != edge.id) {
            // The point has to lie in the sphere that has the other edge as its diameter, where
            // the edge is seen at 90 degrees or more. Farther away, joining it would give a longer
            // triangle than the edge calls for.
            if ((other->midpoint - x).Length() > 0.5 * other->length)
                return nullptr;
            // An edge with the same two nodes in the reverse direction would give a second
            // triangle on the same three nodes.
            if (uses[other->firstUse].node == nodeB && uses[other->secondUse].node == nodeA)
                return nullptr;
        }
        return other;
    };
    auto joins = [&](int id, const FrontEdge& other) {
        return FollowsSurface(other, x, id == edge.id, false) && IsValidTriangle(other, x)
            && (x - other.midpoint).Length() / size <= 15.0 && other.length / edge.length <= 32.0;
    };
    const ZTools::RangeSearchTree::AABB box = BoxAround(x, 1.5 * (x - edge.midpoint).Length());
    List<int> kept;
    // The joins follow the edge tree's order, and the surface test projects, which the
    // projections after it may see. Mostly one edge near x passes the first tests, and
    // then the edge grid, which names the same edges, gives the same answer; the tree is
    // asked only when more pass.
    bool answered = false;
    if (EdgeGridAnswers(box)) {
        int passed = 0;
        int only = -1;
        const FrontEdge* onlyEdge = nullptr;
        edgeMarks.Start(edgeBoxes.size());
        for (const ElementBox* item : BoxesMeeting(*edgeGrid, box)) {
            // A box may be filed in several cells of the grid, and counting it twice would wrongly
            // look like two passing edges.
            if (!edgeMarks.First(item->id))
                continue;
            if (const FrontEdge* other = mayJoin(item->id)) {
                if (++passed > 1)
                    break;
                only = item->id;
                onlyEdge = other;
            }
        }
        if (passed <= 1) {
            answered = true;
            if (onlyEdge && joins(only, *onlyEdge))
                kept.Append(only);
        }
    }
    if (!answered) {
        for (int id : edgeTree->QueryBox(box)) {
            const FrontEdge* other = mayJoin(id);
            if (other && joins(id, *other))
                kept.Append(id);
        }
    }
    // A single edge other than the one being processed is not enough; two or more are accepted
    // even if that one is not among them.
    if (kept.Count() == 0 || (kept.Count() == 1 && kept[0] != edge.id))
        return List<int>();

    // Every kept edge makes a valid triangle with the point as it was when it was tested.
    // The test has no side effects, and the front does not change here: an edge is tested
    // again only once the point has moved, which mostly it has not.
    Trivex testedAt = x;
    bool dropped = true;
    // Each further pass happens only because an edge was dropped, so the loop runs at most as
    // often as there are edges, plus one.
    while (dropped && kept.Count() > 0) {
        Trivex sum;
        double weight = 0.0;
        List<int> placed;
        for (int id : kept) {
            const FrontEdge& other = edges.Get(id);
            const IdealPointResult ideal = IdealPoint(other);
            if (!ideal.found)
                continue;
            // Short edges pull harder on the common point: lengths 1 and 3 give weights of 1 and
            // 1/3, which is three quarters and one quarter of the average.
            sum += ideal.point / other.length;
            weight += 1.0 / other.length;
            placed.Append(id);
        }
        dropped = placed.Count() != kept.Count();
        kept = std::move(placed);
        if (kept.Count() == 0)
            break;
        Trivex foot;
        Trivex normal;
        bool nearPatchEdge = false;
        // When the average has no projection, the point and normal stay as they were.
        if (ProjectToSurface(sum / weight, foot, normal, nearPatchEdge, -1.0) >= 0) {
            x = foot;
            n = normal;
        }
        const bool moved = std::memcmp(&testedAt, &x, sizeof x) != 0;
        List<int> valid;
        for (int id : kept)
            if (!moved || IsValidTriangle(edges.Get(id), x))
                valid.Append(id);
        testedAt = x;
        dropped = dropped || valid.Count() != kept.Count();
        kept = std::move(valid);
    }
    return kept;
}

int BaseSurfaceMesher::NewNode(const Trivex& x, const Trivex& n)
{
    const int node = ZTools::TakeNextId(nextNodeId, "node");
    nodes.Set(node, MeshNode{x, false});
    NodeUse use;
    use.node = node;
    use.normal = n.Normalized();
    use.position = x;
    uses.Append(use);
    // The returned index has to be the place of the entry just appended, so the counter and the
    // list of uses must advance together. The tree and the grid both receive the use, because
    // FindExistingNode may ask either.
    const int index = nextUse;
    useTree->Insert(x, index);
    FileUse(index, x);
    ++nextUse;
    return index;
}

void BaseSurfaceMesher::MakeElementTree()
{
    // The kept boxes allow the tree to be built as late as its first need, still in the order of
    // the elements.
    if (elementTree || elementBoxes.empty())
        return;
    // The first box starts the tree and the others come one by one, as they did.
    elementTree = ZTools::RangeSearchTree::Create(List<ZTools::RangeSearchTree::AABB>{elementBoxes[0]});
    for (std::size_t i = 1; i < elementBoxes.size(); ++i)
        elementTree->Insert(elementBoxes[i]);
}

void BaseSurfaceMesher::AddTriangle(const FrontEdge& edge, int use)
{
    Element element;
    element.nodes[0] = uses[edge.firstUse].node;
    element.nodes[1] = uses[edge.secondUse].node;
    element.nodes[2] = uses[use].node;
    elements.Append(element);

    const Trivex* corners[3] = {&UsePosition(edge.firstUse), &UsePosition(edge.secondUse), &UsePosition(use)};
    ZTools::RangeSearchTree::AABB box {};
    for (int a = 0; a < 3; ++a) {
        box.min[a] = box.max[a] = (*corners[0])[a];
        for (int corner = 1; corner < 3; ++corner) {
            const double value = (*corners[corner])[a];
            box.min[a] = std::min(box.min[a], value);
            box.max[a] = std::max(box.max[a], value);
        }
    }
    // The box carries the element's index, which is also its place in the lists of boxes, normals
    // and reaches.
    box.id = elements.Count() - 1;
    elementBoxes.push_back(box);
    bool finite = true;
    for (int a = 0; a < 3; ++a)
        finite = finite && std::isfinite(box.min[a]) && std::isfinite(box.max[a]);
    // MakeElementTree reads the list that already holds this box, so inserting it again would file
    // it twice. Once a tree exists, new boxes go to it alone; a box that is not finite cannot be
    // placed in grid cells and forces the change.
    if (elementTree)
        elementTree->Insert(box);
    else if (!finite || !elementGrid)
        MakeElementTree();
    else
        elementGrid->Insert(ElementBox{box.id, box}, Trivex(box.min[0], box.min[1], box.min[2]),
                            Trivex(box.max[0], box.max[1], box.max[2]));

    const Trivex& q = *corners[2];
    // The cross product follows the order first, second, new corner: for (0,0), (1,0) and (0,1) it
    // points along +z.
    elementNormals.Append((q - edge.secondPoint).Cross(edge.firstPoint - edge.secondPoint).Normalized());
    // By element index, also when elements came in some other way: their reach tests nothing.
    const std::size_t index = std::size_t(elements.Count() - 1);
    if (elementReaches.size() <= index) {
        ElementReach none;
        none.slack = std::numeric_limits<double>::infinity();
        elementReaches.resize(index + 1, none);
    }
    elementReaches[index] = ReachOf(*corners[0], *corners[1], *corners[2], elementNormals[-1]);
}

} // namespace Msh3D
