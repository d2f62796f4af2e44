#include "base/IntQueue.h"

#include "base/ExceptBase.h"

namespace ZTools {

void IntQueue::Push(int value)
{
    Node* node = pool_.Take();
    node->value = value;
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
    if (!head_)
        tail_ = nullptr;
    --count_;
    const int value = node->value;
    pool_.Release(node);
    return value;
}

} // namespace ZTools
