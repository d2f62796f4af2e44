#pragma once
#include "base/Vec2D.h"

#include <memory>

namespace ZTools {

/// A quadtree over a triangle in the plane: every node is a triangle, and
/// subdividing a node makes four children from the midpoints of its edges.
class TriangleTree {
public:
    /// One triangle of the tree.
    struct Node {
        Vec2D a, b, c;
        /// Corner-a child, middle child, corner-b child, corner-c child; all
        /// empty in a leaf, all four set in a subdivided node.
        std::unique_ptr<Node> children[4];
        Node* parent = nullptr;
        /// Length of the longest edge.
        double size = 0.0;

        Node(const Vec2D& a, const Vec2D& b, const Vec2D& c, Node* parent);
        bool IsLeaf() const { return !children[0]; }
    };

    /// Child indices and their bits in a Classify mask.
    enum Child : int { CORNER_A = 0, MIDDLE = 1, CORNER_B = 2, CORNER_C = 3 };

    /// Called for a node: corners, size, whether this is the first call (the
    /// root alone) and whether the node is a leaf.
    using VisitCallback = void (*)(void* context, const Vec2D& a, const Vec2D& b, const Vec2D& c, double size,
                                   bool first, bool leaf);

    /// Replaces the tree by one root triangle; returns the root.
    Node* Create(const Vec2D& a, const Vec2D& b, const Vec2D& c);
    Node* Create(const Vec2D (&corners)[3]);
    /// The root; null before Create.
    Node* Root() const { return root.get(); }

    /// Creates the missing children of the node, each with the node as parent.
    static void Subdivide(Node& node);
    /// Bits of the children whose closed triangles hold the point (1 corner-a,
    /// 2 middle, 4 corner-b, 8 corner-c); 0 for a leaf or a degenerate node.
    static int Classify(const Vec2D& point, const Node& node);
    /// The leaf holding the point; null outside the root.
    Node* Locate(const Vec2D& point) const;
    /// The size of the leaf holding the point, or −1 outside the root.
    double SizeAt(const Vec2D& point) const;
    /// Subdivides until every leaf is at most the target size; a size ≤ 0 refines nothing.
    void RefineAll(double targetSize);
    /// Subdivides around the point until the leaves there are at most the target
    /// size; a size ≤ 0 refines nothing.
    void RefineNear(const Vec2D& point, double targetSize);
    /// Calls the callback for the root (first = true), then, when the root has
    /// children, for every node in pre-order: the node, its corner-a, corner-b
    /// and corner-c subtrees, then its middle subtree.
    void Visit(VisitCallback callback, void* context) const;
    /// Distance from the point to the infinite line through p and q (to p when they coincide).
    static double LineDistance(const Vec2D& point, const Vec2D& p, const Vec2D& q);

private:
    static void RefineAllFrom(Node* node, double targetSize);
    static void RefineNearFrom(Node* node, const Vec2D& point, double targetSize);
    static void VisitFrom(const Node& node, VisitCallback callback, void* context);

    std::unique_ptr<Node> root;
};

} // namespace ZTools
