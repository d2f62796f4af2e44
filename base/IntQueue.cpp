/*
 * A linked list whose popped nodes go on a free list, so the pool is asked for a node only when
 * all earlier ones hold values.
 */
#include "base/IntQueue.h"

#include "base/ExceptBase.h"

namespace ZTools {

void IntQueue::Push(int value)
{
    Node* node = free_;
    if (node)
        free_ = node->next;
    else
        node = pool_.Take();
    node->value = value;
    node->next = nullptr;
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    ++count_;
}

int IntQueue::Pop()
{
    if (!head_)
        throw LookupError("take from an empty queue");
    Node* node = head_;
    head_ = node->next;
    // Otherwise the next Push would link behind the recycled node and leave head_ null.
    if (!head_)
        tail_ = nullptr;
    --count_;
    // Overwrites the link, so head_ must have moved on first.
    node->next = free_;
    free_ = node;
    return node->value;
}

} // namespace ZTools
