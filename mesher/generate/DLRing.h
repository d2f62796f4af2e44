#pragma once
#include "base/Assert.h"
#include "base/BlockPool.h"

namespace Msh3D {

/// A circular doubly linked list with a designated start node, where every
/// walk begins. Nodes come from blocks of 20 held by the ring, so that adding
/// a value does not allocate each time; the blocks are freed with the ring.
template <class T>
class DLRing {
public:
    struct Node {
        T value{};
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    /// A node of the ring together with the ring's start; a walk has covered
    /// the ring when it is back at the start.
    struct Position {
        Node* node = nullptr;
        Node* start = nullptr;
    };

    DLRing() = default;
    DLRing(const DLRing&) = delete;
    DLRing& operator=(const DLRing&) = delete;

    /// Inserts before the start node: the value becomes the last of a walk.
    /// The first value of an empty ring becomes the start.
    void Append(const T& value)
    {
        Node* node = NewNode(value);
        if (!start) {
            Link(node);
            start = node;
            return;
        }
        LinkAfter(start->prev, node);
    }
    /// Inserts directly after the start node and makes the new node the start.
    void Insert(const T& value)
    {
        Node* node = NewNode(value);
        if (!start)
            Link(node);
        else
            LinkAfter(start, node);
        start = node;
    }
    /// Inserts after the position's node; the position keeps its node.
    void InsertAfter(const Position& at, const T& value) { LinkAfter(at.node, NewNode(value)); }
    /// Inserts before the position's node; the position keeps its node.
    void InsertBefore(const Position& at, const T& value) { LinkAfter(at.node->prev, NewNode(value)); }
    /// The position of the start node.
    Position Begin() const { return Position{start, start}; }
    /// The start node, null for an empty ring.
    Node* Start() const { return start; }
    /// Number of values.
    int Count() const { return count; }

private:
    Node* NewNode(const T& value)
    {
        Node* node = pool.Take();
        node->value = value;
        ++count;
        return node;
    }
    void Link(Node* node)
    {
        node->prev = node;
        node->next = node;
    }
    void LinkAfter(Node* before, Node* node)
    {
        ZASSERT(before);
        node->prev = before;
        node->next = before->next;
        before->next->prev = node;
        before->next = node;
    }

    Node* start = nullptr;
    int count = 0;
    ZTools::BlockPool<Node, 20> pool;
};

} // namespace Msh3D
