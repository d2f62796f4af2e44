#pragma once
#include "base/BlockPool.h"

namespace ZTools {

/// First-in-first-out queue of ints whose nodes come from a pool of 20-node
/// blocks; the blocks are freed with the queue.
class IntQueue {
public:
    IntQueue() = default;
    IntQueue(const IntQueue&) = delete;
    IntQueue& operator=(const IntQueue&) = delete;

    /// Adds a value at the back.
    void Push(int value);
    /// Takes the value at the front; throws LookupError when the queue is empty.
    int Pop();
    /// Number of values held.
    int Count() const { return count_; }

private:
    struct Node {
        int value = 0;
        Node* next = nullptr;
    };
    BlockPool<Node, 20> pool_;
    Node* free_ = nullptr; ///< nodes taken from the front, reused before the pool grows
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
};

} // namespace ZTools
