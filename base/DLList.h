#pragma once
#include <utility>

namespace ZTools {

/// A doubly linked list whose nodes come from blocks of 24 held by the list;
/// the nodes are released together when the list is destroyed.
template <class T>
class DLList {
public:
    struct Node {
        T value{};
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    DLList() = default;
    DLList(const DLList& other) { AppendAll(other); }
    DLList(DLList&& other) noexcept { TakeOver(other); }
    DLList& operator=(const DLList& other)
    {
        if (this != &other) {
            Release();
            AppendAll(other);
        }
        return *this;
    }
    DLList& operator=(DLList&& other) noexcept
    {
        if (this != &other) {
            Release();
            TakeOver(other);
        }
        return *this;
    }
    ~DLList() { Release(); }

    /// Adds a copy of the value at the back.
    void PushBack(const T& value)
    {
        Node* node = NewNode(value);
        node->prev = last;
        (last ? last->next : first) = node;
        last = node;
    }
    /// Adds a copy of the value at the front.
    void PushFront(const T& value)
    {
        Node* node = NewNode(value);
        node->next = first;
        (first ? first->prev : last) = node;
        first = node;
    }
    /// Appends copies of the other list's values at the back, in order.
    void AppendAll(const DLList& other)
    {
        const int n = other.count;
        const Node* node = other.first;
        for (int i = 0; i < n; ++i, node = node->next)
            PushBack(node->value);
    }
    /// Number of values.
    int Count() const { return count; }
    /// First and last node, null when the list is empty.
    Node* First() const { return first; }
    Node* Last() const { return last; }

private:
    static constexpr int NodesPerBlock = 24;
    struct Block {
        Block* next = nullptr;
        Node nodes[NodesPerBlock];
    };

    Node* NewNode(const T& value)
    {
        if (!blocks || usedInBlock == NodesPerBlock) {
            auto* block = new Block;
            block->next = blocks;
            blocks = block;
            usedInBlock = 0;
        }
        Node* node = &blocks->nodes[usedInBlock++];
        node->value = value;
        ++count;
        return node;
    }
    void Release()
    {
        while (blocks) {
            Block* next = blocks->next;
            delete blocks;
            blocks = next;
        }
        first = last = nullptr;
        count = 0;
        usedInBlock = 0;
    }
    void TakeOver(DLList& other)
    {
        first = std::exchange(other.first, nullptr);
        last = std::exchange(other.last, nullptr);
        count = std::exchange(other.count, 0);
        blocks = std::exchange(other.blocks, nullptr);
        usedInBlock = std::exchange(other.usedInBlock, 0);
    }

    Node* first = nullptr;
    Node* last = nullptr;
    int count = 0;
    Block* blocks = nullptr;
    int usedInBlock = 0;
};

} // namespace ZTools
