/*
 * Answers segment, containment and nearest-feature queries over items known here only by id and
 * bounding box. BuildFromBoxes turns a list of boxes into a binary tree with one leaf per box,
 * drawing nodes from blocks the tree owns. The queries walk that tree, drop branches by box tests
 * and pass the ids of the surviving leaves to SegmentHitsItem, ClosestPointOnItem or
 * ClosestFeatureOnItem. NearestHit and the closest searches record the winning leaf in lastId and
 * lastNode; lastNode points into the tree's own blocks and is valid no longer than they are.
 * PointInside builds on SegmentHits and counts crossings.
 */
#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

using TreeNode = GeoSearchTree::TreeNode;
using StackData = GeoSearchTree::StackData;

// Nodes are allocated in arrays of this size and do not move afterwards, so pointers between
// nodes, and lastNode, stay valid while more blocks are added.
constexpr int kNodesPerBlock = 500;
constexpr double kLargest = std::numeric_limits<double>::max();

// The generator of the inside test: one process-wide state.
double treeGeneratorState = 12345.0;

// Pop skips what lies below a node; the other two descend and name the child to walk first. At a
// leaf the choice makes no difference, since there is nothing below it.
enum class TreeStep { Pop, LeftFirst, RightFirst };

bool IsLeaf(const TreeNode& node) { return !node.left && !node.right; }

// Walks the hierarchy with an explicit stack (deep trees of coincident boxes must not use
// the call stack). `examine` sees every node once, in state 0, and says whether to descend.
template <class Examine>
void WalkTree(TreeNode* root, Examine&& examine)
{
    if (!root)
        return;
    List<StackData> stack;
    stack.Append({root, 0});
    while (stack.Count() > 0) {
        // A reference into the stack's own storage: the state is written before Append, which may
        // move that storage, and top is not used after it.
        StackData& top = stack[-1];
        TreeNode* node = top.node;
        // State 0 is a node not yet examined, 1 has its left child under way and the right still
        // to come, 2 is the mirror case, and 3 has nothing left but to be popped. With LeftFirst
        // an inner node goes through 0, 1 and 3.
        switch (top.state) {
        case 0: {
            const TreeStep step = examine(*node);
            if (step == TreeStep::Pop || IsLeaf(*node)) {
                stack.RemoveLast();
            } else if (!node->left || !node->right) {
                // With a lone child the requested order has no meaning, and state 3 makes the next
                // visit pop the node.
                top.state = 3;
                stack.Append({node->left ? node->left : node->right, 0});
            } else if (step == TreeStep::LeftFirst) {
                top.state = 1;
                stack.Append({node->left, 0});
            } else {
                top.state = 2;
                stack.Append({node->right, 0});
            }
            break;
        }
        case 1:
            top.state = 3;
            stack.Append({node->right, 0});
            break;
        case 2:
            top.state = 3;
            stack.Append({node->left, 0});
            break;
        default:
            stack.RemoveLast();
            break;
        }
    }
}

// Split axis of a box: the longest extent, a tie going to the later axis.
int TreeSplitAxis(const Trivex& min, const Trivex& max)
{
    // Extents 2, 2, 1 give axis 1, extents 2, 1, 2 give axis 2, and a cube gives axis 2 as well.
    const double dx = max.x - min.x, dy = max.y - min.y, dz = max.z - min.z;
    if (dx > dy && dx > dz)
        return 0;
    if (dx > dy && dz >= dx)
        return 2;
    if (dy >= dx && dy > dz)
        return 1;
    return 2;
}

// Coordinates by axis without the checked index: the build touches every box at every level.
constexpr double Trivex::*kTreeAxes[3] = {&Trivex::x, &Trivex::y, &Trivex::z};

double TreeCentre(const GeoSearchTree::Aabb& box, int axis)
{
    return (box.min.*kTreeAxes[axis] + box.max.*kTreeAxes[axis]) / 2.0;
}

// One part of the build: its items, scratch of the same length, split and box.
struct TreeBuildTask {
    // Both pointers address the same range of the two buffers in BuildFromBoxes. Sibling parts
    // hold disjoint ranges, so one part can be rearranged without disturbing the other.
    const GeoSearchTree::Aabb** items;
    const GeoSearchTree::Aabb** scratch;
    int count;
    Trivex min, max;
    int axis;
    double split;
    // Where the finished node is hooked in: the tree's root or a child pointer of the parent. It
    // can be held across later NewNode calls because nodes stay where they are.
    TreeNode** slot;
};

// Box, split axis and split value (mean of the centres) of a part.
void TreeDescribePart(TreeBuildTask& task)
{
    Trivex centreSum;
    // The running box starts from the first item, so a part must hold at least one.
    Trivex min = task.items[0]->min, max = task.items[0]->max;
    for (int i = 0; i < task.count; ++i) {
        const GeoSearchTree::Aabb& box = *task.items[i];
        min = {std::min(min.x, box.min.x), std::min(min.y, box.min.y), std::min(min.z, box.min.z)};
        max = {std::max(max.x, box.max.x), std::max(max.y, box.max.y), std::max(max.z, box.max.z)};
        centreSum += Trivex((box.min.x + box.max.x) / 2.0, (box.min.y + box.max.y) / 2.0, (box.min.z + box.max.z) / 2.0);
    }
    task.min = min;
    task.max = max;
    task.axis = TreeSplitAxis(min, max);
    // The mean follows where the items crowd, not the middle of the box: centres 0, 1 and 5 split
    // at 2 rather than 2.5.
    task.split = centreSum.*kTreeAxes[task.axis] / task.count;
}

// p clamped into the node's box; inside when nothing needed clamping.
Trivex TreeClamp(const Trivex& p, const TreeNode& node, bool& inside)
{
    // The distance from p to q is the distance from p to the box, zero for a point inside, and the
    // closest searches use it to rule out whole branches. A point exactly on the box surface
    // counts as inside.
    Trivex q;
    inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        q[axis] = std::clamp(p[axis], node.min[axis], node.max[axis]);
        if (q[axis] != p[axis])
            inside = false;
    }
    return q;
}

// Writes the letter e and the two end points as six numbers, one segment per line.
void TreeWriteSegment(std::ostream& out, const Trivex& a, const Trivex& b)
{
    out << "e " << a.x << ' ' << a.y << ' ' << a.z << ' ' << b.x << ' ' << b.y << ' ' << b.z << std::endl;
}

} // namespace

GeoSearchTree::GeoSearchTree(GeoSearchTree&& other) noexcept
    : flags(other.flags), lastId(other.lastId), lastNode(other.lastNode), featureType(other.featureType),
      featureIndex(other.featureIndex), snapTolerance(other.snapTolerance), freeNodes(other.freeNodes),
      root(other.root), nodeBlocks(std::move(other.nodeBlocks)), nextInnerId(other.nextInnerId),
      leafCount(other.leafCount)
{
    // The nodes now belong to this tree, so the source must forget its pointers to them. With root
    // and freeNodes null it is an empty tree that can be built again, as NewNode then allocates a
    // block of its own.
    other.lastNode = other.freeNodes = other.root = nullptr;
    other.lastId = -1;
    other.leafCount = 0;
}

GeoSearchTree& GeoSearchTree::operator=(GeoSearchTree&& other) noexcept
{
    if (this == &other)
        return *this;
    // The old nodes are released before the new ones arrive. The pointers of the other tree can
    // then be copied as they are, because moving a block hands over its array without moving the
    // nodes in it.
    Clear();
    flags = other.flags;
    lastId = other.lastId;
    lastNode = other.lastNode;
    featureType = other.featureType;
    featureIndex = other.featureIndex;
    snapTolerance = other.snapTolerance;
    freeNodes = other.freeNodes;
    root = other.root;
    for (auto& block : other.nodeBlocks)
        nodeBlocks.Append(std::move(block));
    other.nodeBlocks.Clear();
    nextInnerId = other.nextInnerId;
    leafCount = other.leafCount;
    other.leafCount = 0;
    other.lastNode = other.freeNodes = other.root = nullptr;
    other.lastId = -1;
    return *this;
}

GeoSearchTree::TreeNode* GeoSearchTree::NewNode()
{
    // The free list is threaded through left, so a fresh block of 500 nodes gets 499 links and is
    // handed out from its first node on. Nodes are not returned one by one; Clear gives up whole
    // blocks.
    if (!freeNodes) {
        std::unique_ptr<TreeNode[]> block(new TreeNode[kNodesPerBlock]);
        for (int i = 0; i + 1 < kNodesPerBlock; ++i)
            block[i].left = &block[i + 1];
        freeNodes = &block[0];
        nodeBlocks.Append(std::move(block));
    }
    TreeNode* node = freeNodes;
    freeNodes = node->left;
    // The link must go before the node is handed out, or a new leaf would look like an inner node
    // whose child is the next free node.
    node->left = nullptr;
    return node;
}

void GeoSearchTree::Clear()
{
    // The pointers are dropped together with the blocks they lead into. The next NewNode call
    // finds no free node and allocates again.
    root = freeNodes = lastNode = nullptr;
    leafCount = 0;
    // Reset every block: a cleared list keeps its slots, and the storage must go now.
    for (auto& block : nodeBlocks)
        block.reset();
    nodeBlocks.Clear();
}

double GeoSearchTree::RoundingScale(const Trivex& min, const Trivex& max)
{
    // Adds up the largest coordinate magnitude of each axis, so the result grows with the distance
    // from the origin and not just with the size of the box. Corners (-3, 0, 1) and (2, 4, 5) give
    // 3 + 4 + 5 = 12, hence about 8e-15.
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        sum += std::max(std::fabs(min[axis]), std::fabs(max[axis]));
    return 6.661338147750939e-16 * sum;
}

GeoSearchTree::Aabb GeoSearchTree::BoxAround(const Trivex* points, int count, double enlarge, int id)
{
    Aabb box;
    box.id = id;
    // Without points only the id is set, and the other members keep their defaults.
    if (count < 1)
        return box;
    box.min = box.max = points[0];
    for (int i = 1; i < count; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = std::min(box.min[axis], points[i][axis]);
            box.max[axis] = std::max(box.max[axis], points[i][axis]);
        }
    // The margin is a fraction of the diagonal: points (0, 0, 0) and (3, 4, 0) with enlarge 0.1
    // have a diagonal of 5 and grow by 0.5 on every side. A single point has no diagonal and gets
    // no margin.
    const double margin = enlarge * box.min.Distance(box.max);
    box.min -= Trivex(margin, margin, margin);
    box.max += Trivex(margin, margin, margin);
    // Size and eps are taken after the enlargement, so they describe the box that is stored.
    box.size = box.min.Distance(box.max);
    box.eps = RoundingScale(box.min, box.max);
    return box;
}

void GeoSearchTree::BuildFromBoxes(const List<Aabb>& boxes)
{
    nextInnerId = -1;
    root = nullptr;
    const int count = boxes.Count();
    leafCount = count;
    if (count == 0)
        return;
    // The items point into the caller's list, which must stay unchanged during the build; the
    // leaves receive copies, so it may go afterwards. The null entries only bring scratch to full
    // length, so that its range can be indexed.
    List<const Aabb*> items(count), scratch(count);
    for (const Aabb& box : boxes) {
        items.Append(&box);
        scratch.Append(nullptr);
    }

    // Pre-order, left part first, as a recursive build would number the inner nodes.
    List<TreeBuildTask> tasks;
    TreeBuildTask whole{items.begin(), scratch.begin(), count, {}, {}, 0, 0.0, &root};
    TreeDescribePart(whole);
    tasks.Append(whole);
    while (tasks.Count() > 0) {
        // Copied out, because the entry is removed and new tasks are appended while it is still in
        // use.
        const TreeBuildTask task = tasks[-1];
        tasks.RemoveLast();

        TreeNode* node = NewNode();
        node->min = task.min;
        node->max = task.max;
        *task.slot = node;
        if (task.count == 1) {
            // Copies the whole box including id, size and eps, which the leaf tests read later,
            // and leaves the child pointers alone.
            static_cast<Aabb&>(*node) = *task.items[0];
            continue;
        }
        // A pair becomes two leaves at once, in the order of the items and without using up an
        // inner id.
        if (task.count == 2) {
            node->left = NewNode();
            static_cast<Aabb&>(*node->left) = *task.items[0];
            node->right = NewNode();
            static_cast<Aabb&>(*node->right) = *task.items[1];
            continue;
        }
        node->id = nextInnerId--;

        // Left part at the front of scratch in walk order, right part from the back.
        int leftCount = 0, rightStart = task.count;
        // Items a, b, c, d with a and c on the left end up as a, c, d, b: the left part keeps its
        // order and the right part is reversed. This order decides which leaf comes first in the
        // walks, and with it which of several equal answers wins.
        for (int i = 0; i < task.count; ++i) {
            if (TreeCentre(*task.items[i], task.axis) <= task.split)
                task.scratch[leftCount++] = task.items[i];
            else
                task.scratch[--rightStart] = task.items[i];
        }
        // Neither part may be empty, since TreeDescribePart reads the first item, and both must be
        // smaller than their parent for the loop to end. Four coincident boxes split into 1 and 3,
        // then 1 and 2.
        if (leftCount == 0 || leftCount == task.count)
            leftCount = 1; // all centres on one side: split off the first item alone

        // Children swap the roles of the two buffers: the sorted range in scratch is their input,
        // and the range in items is free to be overwritten.
        TreeBuildTask left{task.scratch, task.items, leftCount, {}, {}, 0, 0.0, &node->left};
        TreeBuildTask right{task.scratch + leftCount, task.items + leftCount, task.count - leftCount, {}, {}, 0, 0.0,
                            &node->right};
        TreeDescribePart(left);
        TreeDescribePart(right);
        // The stack hands out the last entry first, so pushing the right part before the left one
        // gives the left-first numbering.
        tasks.Append(right);
        tasks.Append(left);
    }
}

bool GeoSearchTree::SegmentBoxTest(const Trivex& a, const Trivex& b, double rA, double rB, const Trivex& unit,
                                   const TreeNode& box, double& t0, double& t1) const
{
    // t0 and t1 are fractions of the way from a to b where the widened segment enters and leaves
    // the box. They start wide and each axis narrows them. Callers may read them only after a true
    // result, and must expect t0 below 0 or t1 above 1.
    t0 = -0.999;
    t1 = kLargest;
    for (int axis = 0; axis < 3; ++axis) {
        const double direction = std::fabs(unit[axis]);
        // Along this axis the segment hardly moves, so dividing by its span would be meaningless.
        // Position alone decides here, and the interval stays as it is.
        if (direction < 2.220446049250313e-16) {
            if (box.min[axis] > a[axis] + rB || a[axis] - rB > box.max[axis])
                return false;
            continue;
        }
        const double span = b[axis] - a[axis];
        // From 0 to 10 a box reaching from 4 to 6 gives 0.4 and 0.6. From 10 to 0 the same box
        // gives 0.6 and 0.4, which the swap puts in order.
        double s = (box.min[axis] - a[axis]) / span;
        double e = (box.max[axis] - a[axis]) / span;
        if (s > e)
            std::swap(s, e);
        // The radius runs linearly from rA to rB and on beyond both ends, where it could turn
        // negative, hence the floor at zero. Radii 1 and 3 give 2 at the halfway point.
        auto radius = [rA, rB](double f) { return std::max(0.0, rA + f * (rB - rA)); };
        t0 = std::max(t0, s - radius(s) / direction);
        t1 = std::min(t1, e + radius(e) / direction);
        // An empty interval means that the axes are crossed at different times, and an entry
        // beyond 1 lies past b.
        if (t0 > t1 || t0 > 1.0)
            return false;
    }
    // A box that the segment has already left at its start is a miss.
    return t1 > 0.0;
}

void GeoSearchTree::SegmentHits(const Trivex& a, const Trivex& b, double rA, double rB, double relTol,
                                List<Trivex>& hits, List<IntType>& types)
{
    // hits and types are parallel lists, one entry per accepted leaf. They follow the order of the
    // leaves in the tree, not the distance from a.
    hits.Clear();
    types.Clear();
    const Trivex span = b - a;
    const Trivex unit = span.Normalized();
    WalkTree(root, [&](TreeNode& node) {
        double t0, t1;
        if (!SegmentBoxTest(a, b, rA, rB, unit, node, t0, t1))
            return TreeStep::Pop;
        if (!IsLeaf(node))
            return TreeStep::LeftFirst;
        // The item test gets a radius relative to the leaf: a tolerance of 0.005 and a size of 2
        // give 0.005. The caller's rA and rB only widen the box test.
        const double radius = relTol * node.size / 2.0;
        Trivex hit;
        int hitId = node.id;
        const IntType type = SegmentHitsItem(a + span * t0, a + span * t1, radius, radius, node.eps, node.id, hit, hitId);
        // The tested piece may begin behind a, because t0 can be negative. Hits back there are
        // dropped unless they lie within the radius of a.
        if (type != NoHit && ((hit - a).Dot(unit) > 0.0 || hit.Distance(a) < radius)) {
            hits.Append(hit);
            types.Append(type);
        }
        return TreeStep::Pop;
    });
}

GeoSearchTree::PointType GeoSearchTree::PointInside(const Trivex& p, double onTolerance, bool trace)
{
    if (!root)
        return Outside;
    // Seeding from the point makes repeated queries cast the same rays and so give the same
    // answer, whatever was drawn before.
    SeedRandom(p.x + p.y + p.z);
    const double length = RayLength();
    double tolerance = 0.005;
    List<Trivex> hits;
    List<IntType> types;
    // Up to 100 rays are tried, ten for each tolerance. Halving the tolerance shrinks the radius
    // of the item test, so fewer rays should count as touching something other than a face.
    for (int batch = 0; batch < 10; ++batch, tolerance /= 2.0) {
        for (int ray = 0; ray < 10; ++ray) {
            const double x = NextRandom();
            const double y = NextRandom();
            const double z = NextRandom();
            const Trivex direction = Trivex(x, y, z).Normalized();
            SegmentHits(p, p + direction * length, 0.0, 0.0, tolerance, hits, types);
            // A ray that meets nothing is repeated in the opposite direction. If that misses too,
            // the point is outside; otherwise the hits of the reverse ray go through the checks
            // below.
            if (hits.Count() == 0) {
                const Trivex end = p - direction * length;
                SegmentHits(p, end, 0.0, 0.0, tolerance, hits, types);
                if (hits.Count() == 0)
                    return Outside;
                if (trace) {
                    TreeWriteSegment(std::cout, p, end);
                    Dump();
                    std::cout.flush();
                }
            }
            bool allFaces = true;
            for (int i = 0; i < hits.Count(); ++i) {
                // A hit this close to p settles the question at once, whatever its type and
                // however many hits remain.
                if (hits[i].Distance(p) < onTolerance)
                    return OnBoundary;
                if (types[i] != FaceHit)
                    allFaces = false;
            }
            // Only a ray with nothing but face hits may be counted, because a crossing at an edge
            // could be reported by several neighbouring items and spoil the parity. One or three
            // crossings mean inside, two mean outside; any other ray is discarded and the next one
            // is cast.
            if (allFaces)
                return hits.Count() % 2 == 1 ? Inside : Outside;
        }
    }
    // No ray gave a clear count.
    return OnBoundary;
}

GeoSearchTree::IntType GeoSearchTree::NearestHit(const Trivex& a, const Trivex& b, double rA, double rB, Trivex& hit,
                                                 int& hitId)
{
    // Without a hit the caller gets b back, while hitId, lastId and lastNode keep their earlier
    // values.
    hit = b;
    Trivex end = b;
    double endRadius = rB;
    // Squared distances are compared with a strict less-than, so a hit has to be nearer than b
    // itself to count.
    double best = (b - a).LengthSquared();
    const double fullLength = a.Distance(b);
    const Trivex unit = (b - a).Normalized();
    IntType result = NoHit;
    WalkTree(root, [&](TreeNode& node) {
        double t0, t1;
        // Testing against end instead of b lets each accepted hit shorten the segment and rule out
        // the boxes behind it.
        if (!SegmentBoxTest(a, end, rA, rB, unit, node, t0, t1))
            return TreeStep::Pop;
        if (!IsLeaf(node)) {
            // The child whose box centre is nearer goes first, because an early hit shortens the
            // segment for the other one. Both children are needed here, and the inner nodes of
            // BuildFromBoxes have both.
            const double toLeft = ((node.left->min + node.left->max) / 2.0 - a).LengthSquared();
            const double toRight = ((node.right->min + node.right->max) / 2.0 - a).LengthSquared();
            return toLeft < toRight ? TreeStep::LeftFirst : TreeStep::RightFirst;
        }
        // Limits the piece to the current segment, as the box test may return fractions outside 0
        // to 1.
        const double from = std::max(t0, 0.0), to = std::min(t1, 1.0);
        const Trivex span = end - a;
        Trivex point;
        int itemHitId = node.id;
        const IntType type = SegmentHitsItem(a + span * from, a + span * to, rA + from * (endRadius - rA),
                                             rA + to * (endRadius - rA), node.eps, node.id, point, itemHitId);
        if (type == NoHit)
            return TreeStep::Pop;
        const double distanceSquared = (point - a).LengthSquared();
        if (distanceSquared < best) {
            hit = end = point;
            hitId = itemHitId;
            lastId = node.id;
            lastNode = &node;
            result = type;
            // The radius at the new end comes from the full taper: radii 1 and 3 over a length of
            // 10 give 2 for a hit at distance 5.
            endRadius = rA + (rB - rA) * point.Distance(a) / fullLength;
            best = distanceSquared;
        }
        return TreeStep::Pop;
    });
    return result;
}

GeoSearchTree::IntType GeoSearchTree::FirstHit(const Trivex& a, const Trivex& b, double rA, double rB, Trivex& hit)
{
    const Trivex unit = (b - a).Normalized();
    IntType result = NoHit;
    // The starting value is not a real distance; the check for NoHit below lets the first hit in
    // regardless of it.
    double best = 0.0;
    // Leaves left to right, keeping the nearest hit; the leftmost wins on equal distance.
    WalkTree(root, [&](TreeNode& node) {
        double t0, t1;
        if (!SegmentBoxTest(a, b, rA, rB, unit, node, t0, t1))
            return TreeStep::Pop;
        if (!IsLeaf(node))
            return TreeStep::LeftFirst;
        Trivex point;
        int itemHitId = node.id;
        // The item gets the whole segment with its own radii, not the clipped piece. Neither
        // lastId nor lastNode is touched by this query.
        const IntType type = SegmentHitsItem(a, b, rA, rB, node.eps, node.id, point, itemHitId);
        if (type == NoHit)
            return TreeStep::Pop;
        const double distance = point.Distance(a);
        if (result == NoHit || distance < best) {
            result = type;
            best = distance;
            hit = point;
        }
        return TreeStep::Pop;
    });
    return result;
}

void GeoSearchTree::ClosestPoint(const Trivex& p, Trivex& closest)
{
    double best = kLargest;
    // Reset first, so that lastId is -1 after a search without an answer; closest then keeps what
    // the caller passed in.
    lastId = -1;
    lastNode = nullptr;
    WalkTree(root, [&](TreeNode& node) {
        bool inside;
        const double distance = p.Distance(TreeClamp(p, node, inside));
        // A box farther away than the best point cannot improve on it. Boxes that contain p have
        // distance zero and are not dropped here.
        if (!inside && distance > best)
            return TreeStep::Pop;
        if (!IsLeaf(node))
            return TreeStep::LeftFirst;
        // With p inside the box and a best distance of zero already reached, asking the item is
        // wasted work.
        if (inside && !(best > 0.0))
            return TreeStep::Pop;
        Trivex candidate;
        if (ClosestPointOnItem(p, node.id, candidate) && p.Distance(candidate) < best) {
            closest = candidate;
            best = p.Distance(candidate);
            lastId = node.id;
            lastNode = &node;
        }
        return TreeStep::Pop;
    });
}

/// One item's answer to ClosestFeatureOnItem, kept between the two stages of a search.
struct GeoSearchTree::FeatureCandidate {
    // The leaf that gave the answer, and the key by which the replay finds it again.
    TreeNode* node = nullptr;
    Trivex closest;
    Trivex normal;
    // Copied to featureType and featureIndex when this answer wins.
    int type = NoHit;
    int index = -1;
    double distance = 0.0;
};

// The search below visits the leaves left first and keeps the first of equal
// distances, and the normals of the items that meet at the answer depend on
// that order. Visiting the nearest boxes first would find the answer sooner
// but could pick another of equal items. So the search runs in two stages:
// the items near enough to matter are asked nearest box first, then the
// left-first walk is replayed over their answers alone. An item whose answer
// is farther than the nearest one by more than `cutoff` allows changes the
// walk's outcome in no way: it can be the best so far for a while, but it is
// replaced later, and the normals kept over a replacement are those of
// answers within 1e-13 of a leaf's size of each other, so a chain of them
// reaches at most (leaves + 1) × 1e-13 × the root's size from the nearest.
bool GeoSearchTree::NearFeatureCandidates(const Trivex& p, double limit, List<FeatureCandidate>& near,
                                          double& cutoff)
{
    // With nothing to search the caller falls back to the plain walk, which copes with a null
    // root.
    if (!root || leafCount <= 0)
        return false;
    const double rootSize = root->min.Distance(root->max);
    const double chain = 1e-13 * rootSize * (static_cast<double>(leafCount) + 2.0);
    // Adds the length of a possible chain of ties and a rounding allowance to a distance. A root
    // of size 10 with 98 leaves and a distance of 1 gives a chain of 1e-10 and an allowance of
    // 1.1e-11.
    const auto cutoffFor = [&](double distance) { return distance + chain + 1e-12 * (distance + rootSize); };
    cutoff = kLargest;
    using Entry = std::pair<double, TreeNode*>;
    // A heap with the smallest box distance on top, which is why the comparison is std::greater.
    std::vector<Entry> heap;
    const auto push = [&](TreeNode* node) {
        bool inside;
        const double distance = p.Distance(TreeClamp(p, *node, inside));
        if (distance <= cutoff) {
            heap.emplace_back(inside ? 0.0 : distance, node);
            std::push_heap(heap.begin(), heap.end(), std::greater<>());
        }
    };
    push(root);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const auto [boxDistance, node] = heap.back();
        heap.pop_back();
        // The top is the nearest box left, so everything still in the heap lies beyond the cutoff
        // too.
        if (boxDistance > cutoff)
            break;
        if (!IsLeaf(*node)) {
            if (node->left)
                push(node->left);
            if (node->right)
                push(node->right);
            continue;
        }
        bool inside;
        const double distance = p.Distance(TreeClamp(p, *node, inside));
        // Leaves at or beyond the limit are not asked, unless p lies in their box. The replay
        // applies the same test, so both stages agree on which items count.
        if (!inside && !(distance < limit))
            continue;
        FeatureCandidate candidate;
        candidate.node = node;
        if (!ClosestFeatureOnItem(p, node->id, candidate.closest, candidate.normal, candidate.type, candidate.index))
            continue;
        candidate.distance = p.Distance(candidate.closest);
        // An answer at no finite distance never becomes the walk's best.
        if (!(candidate.distance < kLargest))
            continue;
        // An answer outside its box breaks the bound the first stage rests on:
        // the caller walks every item instead.
        if (candidate.distance < distance - 1e-12 * (distance + rootSize))
            return false;
        near.Append(candidate);
        // The cutoff only shrinks, so entries appended earlier may lie beyond its final value; the
        // replay filters them out.
        if (cutoffFor(candidate.distance) < cutoff)
            cutoff = cutoffFor(candidate.distance);
    }
    return true;
}

bool GeoSearchTree::ClosestFeatureReplay(const Trivex& p, double limit, const List<FeatureCandidate>& near,
                                         double cutoff, Trivex& closest, List<Trivex>& normals)
{
    List<const FeatureCandidate*> byNode;
    for (const FeatureCandidate& candidate : near)
        if (candidate.distance <= cutoff)
            byNode.Append(&candidate);
    // Sorted by node address so that answerOf can use a binary search. The entries point into
    // near, which must not change meanwhile.
    std::sort(byNode.begin(), byNode.end(),
              [](const FeatureCandidate* a, const FeatureCandidate* b) { return a->node < b->node; });
    const auto answerOf = [&byNode](const TreeNode* node) -> const FeatureCandidate* {
        const auto at = std::lower_bound(byNode.begin(), byNode.end(), node,
                                         [](const FeatureCandidate* c, const TreeNode* n) { return c->node < n; });
        return at != byNode.end() && (*at)->node == node ? *at : nullptr;
    };
    double best = kLargest;
    bool found = false;
    WalkTree(root, [&](TreeNode& node) {
        bool inside;
        const Trivex q = TreeClamp(p, node, inside);
        const double distance = p.Distance(q);
        // Boxes exactly as far away as the best answer are still visited, because their items may
        // touch the same point and add a normal.
        if (!inside && best < distance)
            return TreeStep::Pop;
        if (!inside && distance > cutoff)
            return TreeStep::Pop;
        if (!IsLeaf(node))
            return TreeStep::LeftFirst;
        if (!inside && !(distance < limit))
            return TreeStep::Pop;
        // A leaf without a stored answer cannot change the result and is passed over without
        // asking its item again.
        const FeatureCandidate* answer = answerOf(&node);
        if (!answer)
            return TreeStep::Pop;
        // Answers that practically coincide belong to items meeting at one point, such as two
        // faces sharing an edge. Their normals are collected, whereas a nearer answer at a
        // different place starts the list anew.
        const bool tie = answer->closest.Distance(closest) < 1e-13 * node.size;
        if (answer->distance < best) {
            closest = answer->closest;
            best = answer->distance;
            lastId = node.id;
            lastNode = &node;
            featureType = answer->type;
            featureIndex = answer->index;
            if (!tie)
                normals.Clear();
            normals.Append(answer->normal);
            found = true;
        } else if (tie) {
            normals.Append(answer->normal);
        }
        return TreeStep::Pop;
    });
    return found;
}

bool GeoSearchTree::ClosestFeatureSearch(const Trivex& p, double limit, bool bounding, Trivex& closest,
                                         List<Trivex>& normals, double& bound)
{
    double best = kLargest;
    // The caller may derive limit from bound in the same call: limit is passed by value and worked
    // out before this line resets bound.
    bound = 0.0;
    // The two-stage search needs answers that lie inside their boxes, which FeaturesInsideBoxes
    // has to vouch for. If the first stage still meets one outside, the plain walk below does the
    // work from the start.
    if (!bounding && FeaturesInsideBoxes()) {
        List<FeatureCandidate> near;
        double cutoff = kLargest;
        if (NearFeatureCandidates(p, limit, near, cutoff))
            return ClosestFeatureReplay(p, limit, near, cutoff, closest, normals);
    }
    bool found = false;
    WalkTree(root, [&](TreeNode& node) {
        bool inside;
        const Trivex q = TreeClamp(p, node, inside);
        const double distance = p.Distance(q);
        if (!inside && best < distance)
            return TreeStep::Pop;
        if (!IsLeaf(node))
            return TreeStep::LeftFirst;
        // In bounding mode a leaf that does not contain p is not asked for its feature. The
        // nearest point of its box stands in for the answer, and the size of that leaf becomes the
        // bound.
        if (!inside && bounding) {
            if (distance < best) {
                closest = q;
                lastId = node.id;
                lastNode = &node;
                best = distance;
                bound = node.size;
                found = true;
            }
            return TreeStep::Pop;
        }
        // With a bound of 3 the second search has a limit of 6, so a leaf whose box is 6 or more
        // away is not asked unless it contains p.
        if (!inside && !(distance < limit))
            return TreeStep::Pop;
        Trivex candidate, normal;
        int type = NoHit, index = -1;
        if (!ClosestFeatureOnItem(p, node.id, candidate, normal, type, index))
            return TreeStep::Pop;
        const bool tie = candidate.Distance(closest) < 1e-13 * node.size;
        if (p.Distance(candidate) < best) {
            closest = candidate;
            best = p.Distance(candidate);
            lastId = node.id;
            lastNode = &node;
            featureType = type;
            featureIndex = index;
            if (!tie)
                normals.Clear();
            normals.Append(normal);
            found = true;
        } else if (tie) {
            normals.Append(normal);
        }
        return TreeStep::Pop;
    });
    return found;
}

void GeoSearchTree::ClosestFeature(const Trivex& p, Trivex& closest, List<Trivex>& normals)
{
    if (!root)
        return;
    // Bounded mode searches twice: first for the nearest leaf box, then for features within twice
    // the size of that leaf. If no leaf is that near, closest keeps the point on the box found
    // first.
    const bool bounded = (flags & ClosestBounded) != 0;
    double bound = 0.0;
    if (flags & ClosestPassA) {
        normals.Clear();
        if (bounded) {
            if (ClosestFeatureSearch(p, 0.0, true, closest, normals, bound)) {
                // The first search may have collected normals from leaves containing p, and those
                // must not mix with the real answer.
                normals.Clear();
                if (ClosestFeatureSearch(p, 2.0 * bound, false, closest, normals, bound))
                    return;
            }
        } else if (ClosestFeatureSearch(p, kLargest, false, closest, normals, bound)) {
            return;
        }
    }
    // Reached when pass A was not requested or found nothing. The outcome of this pass is not
    // reported; the caller sees it only in the output arguments.
    if (flags & ClosestPassB) {
        if (bounded) {
            if (ClosestFeatureSearch(p, 0.0, true, closest, normals, bound))
                ClosestFeatureSearch(p, 2.0 * bound, false, closest, normals, bound);
        } else {
            ClosestFeatureSearch(p, kLargest, false, closest, normals, bound);
        }
    }
}

double GeoSearchTree::RayLength() const
{
    if (!root)
        return 0.0;
    const Trivex extent = root->max - root->min;
    // A box diagonal is at most about 1.73 times the longest side, so twice that side takes a ray
    // from any point inside the root box to beyond it.
    return 2.0 * std::max({extent.x, extent.y, extent.z});
}

void GeoSearchTree::Dump()
{
    // Joins corners whose numbers differ in a single bit: the first four pairs run along x, the
    // next four along y and the last four along z.
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    WalkTree(root, [&](TreeNode& node) {
        if (!IsLeaf(node))
            return TreeStep::LeftFirst;
        const Trivex centre = (node.min + node.max) / 2.0;
        const Trivex half = (node.max - node.min) / 2.0;
        Trivex corners[8];
        // Bits 0, 1 and 2 of k select the low side on x, y and z. Corner 5 is low in x and z and
        // high in y.
        for (int k = 0; k < 8; ++k)
            for (int axis = 0; axis < 3; ++axis)
                corners[k][axis] = centre[axis] + ((k >> axis) & 1 ? -half[axis] : half[axis]);
        for (const auto& edge : kEdges)
            TreeWriteSegment(std::cout, corners[edge[0]], corners[edge[1]]);
        return TreeStep::Pop;
    });
}

bool GeoSearchTree::DumpTagTrace(int tag)
{
    // The file is created or emptied even if the tree is empty or has no such leaf, and both cases
    // still count as success.
    std::ofstream out("data_tag_trace.txt", std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    if (!root)
        return true;
    // Depth-first, left first; when the leaf is found the stack holds its ancestors.
    List<StackData> stack;
    stack.Append({root, 0});
    while (stack.Count() > 0) {
        StackData& top = stack[-1];
        TreeNode* node = top.node;
        if (IsLeaf(*node) && node->id == tag) {
            // Written from the top of the stack down, so the leaf comes first and the root last.
            for (int i = stack.Count() - 1; i >= 0; --i) {
                const TreeNode& entry = *stack[i].node;
                out << entry.id << ' ' << entry.min.x << ' ' << entry.min.y << ' ' << entry.min.z << ' '
                    << entry.max.x << ' ' << entry.max.y << ' ' << entry.max.z << std::endl;
            }
            break;
        }
        // State 0 tries the left child, states 0 and 1 the right one, and 3 pops. A node without a
        // left child goes straight to its right one.
        if (top.state == 0 && node->left) {
            top.state = 1;
            stack.Append({node->left, 0});
        } else if (top.state <= 1 && node->right) {
            top.state = 3;
            stack.Append({node->right, 0});
        } else {
            stack.RemoveLast();
        }
    }
    // Closing flushes what is still buffered, so the check afterwards also catches a write that
    // fails only at this point.
    out.close();
    return !out.fail();
}

void GeoSearchTree::PrintStructure(std::ostream& out)
{
    struct Entry {
        TreeNode* node;
        int depth;
        bool left;
    };
    if (!root)
        return;
    List<Entry> stack;
    stack.Append({root, 0, true});
    while (stack.Count() > 0) {
        const Entry entry = stack[-1];
        stack.RemoveLast();
        // Each level indents by four spaces; a left child with id 5 at depth 2 prints as 5 (2L).
        // The root is marked L as well.
        out << std::string(4 * entry.depth, ' ') << entry.node->id << " (" << entry.depth << (entry.left ? "L)" : "R)")
            << std::endl;
        // Pushed before the left child so that the left subtree is printed first.
        if (entry.node->right)
            stack.Append({entry.node->right, entry.depth + 1, false});
        if (entry.node->left)
            stack.Append({entry.node->left, entry.depth + 1, true});
    }
}

void GeoSearchTree::SeedRandom(double seed)
{
    // The state is shared by all trees, so each PointInside call restarts the sequence for
    // everyone. Points with the same coordinate sum, such as (1, 2, 3) and (3, 2, 1), get the same
    // rays.
    treeGeneratorState = seed;
}

double GeoSearchTree::NextRandom()
{
    // Integer arithmetic carried out in doubles, so that huge or non-finite seeds stay defined.
    double value = std::trunc(106.0 * treeGeneratorState + 1283.0);
    if (!std::isfinite(value))
        value = 0.0;
    // A state of 0 gives 1283 and returns about 0.211; the next call gives 137281, reduced to
    // 3631, and returns about 0.598. fmod keeps the sign, so a negative seed can yield negative
    // values, and the result lies strictly between -1 and 1.
    treeGeneratorState = std::fmod(value, 6075.0);
    return treeGeneratorState / 6075.0;
}

} // namespace ZTools
