/*
 * Splits a triangle into ever smaller similar triangles, and finds the one at a given point and
 * its size. Create comes first: without a root, Locate gives null, and refining and visiting do
 * nothing. The refiners call Subdivide on their way down; Classify, which needs a node's children
 * to exist, tells RefineNear and Locate which of them to enter. Each node owns its children and
 * points back to its parent, and only a new Create removes nodes, so refinement never coarsens a
 * tree.
 */
#include "growth/step/TriangleTree.h"

#include <algorithm>

namespace ZTools {

namespace {

double LongestEdge(const Vec2D& a, const Vec2D& b, const Vec2D& c)
{
    const double ab = a.Distance(b);
    const double bc = b.Distance(c);
    const double ca = c.Distance(a);
    if (ab >= bc && ab >= ca)
        return ab;
    return std::max(bc, ca);
}

Vec2D Midpoint(const Vec2D& p, const Vec2D& q)
{
    return (p + q) * 0.5;
}

constexpr int Bit(int child)
{
    return 1 << child;
}

// A corner child and the corners (by index) of the edge it shares with the
// middle child. The same indices name that edge in the middle child (m_bc,
// m_ca, m_ab): corner-a shares its second and third corners, corner-b its third
// and first, corner-c its first and second.
struct SharedEdge {
    int child;
    int first;
    int second;
};
constexpr SharedEdge kSharedEdges[] = {
    {TriangleTree::CORNER_A, 1, 2},
    {TriangleTree::CORNER_B, 2, 0},
    {TriangleTree::CORNER_C, 0, 1},
};

const Vec2D& Corner(const TriangleTree::Node& node, int index)
{
    return index == 0 ? node.a : index == 1 ? node.b : node.c;
}

} // namespace

// The size is taken from the corners once; changing a corner later would leave it stale.
TriangleTree::Node::Node(const Vec2D& a, const Vec2D& b, const Vec2D& c, Node* parent)
    : a(a), b(b), c(c), parent(parent), size(LongestEdge(a, b, c))
{
}

// Destroys the previous tree, so node pointers obtained from it earlier become invalid.
TriangleTree::Node* TriangleTree::Create(const Vec2D& a, const Vec2D& b, const Vec2D& c)
{
    root = std::make_unique<Node>(a, b, c, nullptr);
    return root.get();
}

TriangleTree::Node* TriangleTree::Create(const Vec2D (&corners)[3])
{
    return Create(corners[0], corners[1], corners[2]);
}

// Each child is half as large as the node and has the same winding. A corner child keeps the
// node's corner in the same slot, and the middle child's corner a is the midpoint opposite the
// node's a; kSharedEdges depends on this order. Children that exist are kept with their subtrees.
void TriangleTree::Subdivide(Node& node)
{
    const Vec2D ab = Midpoint(node.a, node.b);
    const Vec2D bc = Midpoint(node.b, node.c);
    const Vec2D ca = Midpoint(node.c, node.a);
    if (!node.children[MIDDLE])
        node.children[MIDDLE] = std::make_unique<Node>(bc, ca, ab, &node);
    if (!node.children[CORNER_A])
        node.children[CORNER_A] = std::make_unique<Node>(node.a, ab, ca, &node);
    if (!node.children[CORNER_B])
        node.children[CORNER_B] = std::make_unique<Node>(ab, node.b, bc, &node);
    if (!node.children[CORNER_C])
        node.children[CORNER_C] = std::make_unique<Node>(ca, bc, node.c, &node);
}

// Uses the point's barycentric weights, which sum to 1: one above 0.5 means that corner's child,
// all below 0.5 the middle child. With a (0,0), b (1,0) and c (0,1), the point (0.6, 0.2) has wB =
// 0.6, wC = 0.2 and wA = 0.2, which gives 4, corner-b.
int TriangleTree::Classify(const Vec2D& point, const Node& node)
{
    if (node.IsLeaf())
        return 0;
    const Vec2D ab = node.b - node.a;
    const Vec2D ac = node.c - node.a;
    // The area is signed, but its sign cancels in the weights, so either winding of the corners
    // works.
    const double area = ab.Cross(ac);
    if (area == 0.0)
        return 0;
    const Vec2D ap = point - node.a;
    const double wB = ap.Cross(ac) / area;
    const double wC = ab.Cross(ap) / area;
    const double wA = 1.0 - wB - wC;

    // Up to three bits can be set together: at the midpoint of edge ab, wA = wB = 0.5 and wC = 0,
    // which gives 1 + 2 + 4 = 7.
    const int a = Bit(CORNER_A), m = Bit(MIDDLE), b = Bit(CORNER_B), c = Bit(CORNER_C);
    if (wC > 0.5 && wA > 0.0 && wB > 0.0)
        return c;
    if (wA > 0.5 && wC > 0.0 && wB > 0.0)
        return a;
    if (wB > 0.5 && wC > 0.0 && wA > 0.0)
        return b;
    // No test for positive weights is needed: when two are below 0.5, the third must be above 0.
    if (wA < 0.5 && wB < 0.5 && wC < 0.5)
        return m;
    // On a midline: the point lies on the edge of the middle child and one or
    // two corner children.
    if (wA == 0.5)
        return wC <= 0.0 ? a | m | b : wB <= 0.0 ? a | m | c : a | m;
    if (wC == 0.5)
        return wA <= 0.0 ? m | b | c : wB <= 0.0 ? a | m | c : m | c;
    if (wB == 0.5)
        return wC <= 0.0 ? a | m | b : wA <= 0.0 ? m | b | c : m | b;
    // On an edge of the node away from its midpoint, a single corner child remains. Corner c
    // itself has wA = wB = 0 and is settled by the wA test.
    if (wC == 0.0)
        return wA > 0.5 ? a : b;
    if (wA == 0.0)
        return wB > 0.5 ? b : c;
    if (wB == 0.0)
        return wC > 0.5 ? c : a;
    // Reached by points off the node. Locate then takes the middle child, while RefineNearFrom
    // stops.
    return 0;
}

TriangleTree::Node* TriangleTree::Locate(const Vec2D& point) const
{
    if (!root)
        return nullptr;
    const Node& top = *root;
    const Vec2D fromA = point - top.a;
    if ((top.c - top.a).Cross(fromA) * (top.b - top.a).Cross(fromA) > 0.0)
        return nullptr;
    const Vec2D fromB = point - top.b;
    if ((top.a - top.b).Cross(fromB) * (top.c - top.b).Cross(fromB) > 0.0)
        return nullptr;

    Node* node = root.get();
    while (!node->IsLeaf()) {
        // A point on a shared edge sets several bits and matches none of the single-bit tests, so
        // it goes to the middle child. The result is one leaf even where several touch the point.
        const int mask = Classify(point, *node);
        if (mask == Bit(CORNER_A))
            node = node->children[CORNER_A].get();
        else if (mask == Bit(CORNER_B))
            node = node->children[CORNER_B].get();
        else if (mask == Bit(CORNER_C))
            node = node->children[CORNER_C].get();
        else
            node = node->children[MIDDLE].get();
    }
    return node;
}

double TriangleTree::SizeAt(const Vec2D& point) const
{
    const Node* leaf = Locate(point);
    return leaf ? leaf->size : -1.0;
}

void TriangleTree::RefineAll(double targetSize)
{
    // The sizes halve with every level, so only a positive target is ever reached.
    if (root && targetSize > 0.0)
        RefineAllFrom(root.get(), targetSize);
}

// Recurses into the corner children and loops on the middle one. Only leaves are split, so finer
// parts from earlier calls stay. From size 8 with target 3 the sizes run 8, 4, 2: two levels, 16
// leaves.
void TriangleTree::RefineAllFrom(Node* node, double targetSize)
{
    while (node->size > targetSize) {
        if (node->IsLeaf())
            Subdivide(*node);
        RefineAllFrom(node->children[CORNER_A].get(), targetSize);
        RefineAllFrom(node->children[CORNER_B].get(), targetSize);
        RefineAllFrom(node->children[CORNER_C].get(), targetSize);
        node = node->children[MIDDLE].get();
    }
}

void TriangleTree::RefineNear(const Vec2D& point, double targetSize)
{
    if (root && targetSize > 0.0)
        RefineNearFrom(root.get(), point, targetSize);
}

void TriangleTree::RefineNearFrom(Node* node, const Vec2D& point, double targetSize)
{
    while (node->size > targetSize) {
        // Must come before Classify, which gives 0 for a leaf.
        Subdivide(*node);
        const int mask = Classify(point, *node);
        // At most the target size: with target 0.1, a node of size 4 gives min(0.2, 0.1) = 0.1 and
        // one of size 1 gives 0.05.
        const double band = std::min(0.05 * node->size, targetSize);
        // The edge tests read mask and add to marked, so a neighbour added by the band does not
        // pull in its own neighbours.
        int marked = mask;
        // A point just beside the middle child's edge refines the neighbour
        // across it as well, so that the leaves around the point stay fine.
        for (const SharedEdge& edge : kSharedEdges) {
            if ((mask & Bit(edge.child)) == 0)
                continue;
            const Node& child = *node->children[edge.child];
            if (LineDistance(point, Corner(child, edge.first), Corner(child, edge.second)) < band)
                marked |= Bit(MIDDLE);
        }
        if ((mask & Bit(MIDDLE)) != 0) {
            const Node& middle = *node->children[MIDDLE];
            for (const SharedEdge& edge : kSharedEdges) {
                if (LineDistance(point, Corner(middle, edge.first), Corner(middle, edge.second)) < band)
                    marked |= Bit(edge.child);
            }
        }
        for (int child : {CORNER_A, CORNER_B, CORNER_C}) {
            if ((marked & Bit(child)) != 0)
                RefineNearFrom(node->children[child].get(), point, targetSize);
        }
        // A mask of 0 marks nothing, so such a node is split once and the descent ends here.
        if ((marked & Bit(MIDDLE)) == 0)
            return;
        node = node->children[MIDDLE].get();
    }
}

// A root with children is reported twice, the second time with first = false: after one
// subdivision there are 1 + 5 = 6 calls.
void TriangleTree::Visit(VisitCallback callback, void* context) const
{
    if (!root)
        return;
    callback(context, root->a, root->b, root->c, root->size, true, root->IsLeaf());
    if (!root->IsLeaf())
        VisitFrom(*root, callback, context);
}

void TriangleTree::VisitFrom(const Node& node, VisitCallback callback, void* context)
{
    callback(context, node.a, node.b, node.c, node.size, false, node.IsLeaf());
    if (node.IsLeaf())
        return;
    // Not the order of the child indices; a plain loop from 0 to 3 would change the sequence the
    // callback sees.
    for (int child : {CORNER_A, CORNER_B, CORNER_C, MIDDLE})
        VisitFrom(*node.children[child], callback, context);
}

double TriangleTree::LineDistance(const Vec2D& point, const Vec2D& p, const Vec2D& q)
{
    const Vec2D direction = q - p;
    const double lengthSquared = direction.Dot(direction);
    if (lengthSquared == 0.0)
        return point.Distance(p);
    // The parameter is not limited to 0..1, so the foot may lie beyond p or q: for p (0,0), q
    // (2,0) and the point (5,3), t = 10 / 4 = 2.5, the foot is (5,0) and the distance 3.
    const double t = (point - p).Dot(direction) / lengthSquared;
    return point.Distance(p + direction * t);
}

} // namespace ZTools
