#include "growth/loading/Rainflow.h"

#include <cmath>

namespace ZTools {

void Rainflow::LList::PushBack(int index)
{
    Item& item = items.emplace_back();
    item.index = index;
    item.prev = tail;
    if (tail)
        tail->next = &item;
    else
        head = &item;
    tail = &item;
    ++count;
}

void Rainflow::LList::Remove(Item* item)
{
    if (count == 0)
        return;
    --count;
    if (item == head)
        head = item->next;
    if (item == tail)
        tail = item->prev;
    if (item->prev)
        item->prev->next = item->next;
    if (item->next)
        item->next->prev = item->prev;
}

// Keeps the first and the last point and every point between that is a strict
// extreme of its kept neighbours; of a plateau only the last point survives.
void Rainflow::DropNonReversals(LList& list) const
{
    if (list.count < 3)
        return;
    LList::Item* a = list.head;
    LList::Item* b = a->next;
    LList::Item* c = b->next;
    while (c) {
        if (IsReversal(a->index, b->index, c->index)) {
            a = b;
        } else {
            list.Remove(b);
        }
        b = c;
        c = c->next;
    }
}

List<Rainflow::CyclePair> Rainflow::CountCycles() const
{
    List<CyclePair> cycles;
    const int n = NumPoints();
    LList list;
    for (int i = 0; i < n; ++i)
        list.PushBack(i);
    DropNonReversals(list);

    LList::Item* s = list.head;
    while (list.count >= 3) {
        LList::Item* second = s->next;
        LList::Item* third = second->next;
        const double y = Range(s->index, second->index);
        const double x = Range(second->index, third->index);
        if (std::fabs(y) > std::fabs(x) && third->next) {
            s = second;
            continue;
        }
        cycles.Append(CyclePair{s->index, second->index, y});
        list.Remove(s);
        list.Remove(second);
        // Stepping back two items re-examines the only ranges the extraction
        // changed, which keeps the count linear.
        s = third;
        if (s == list.head)
            continue;
        if (s->prev == list.head)
            s = list.head;
        else
            s = s->prev->prev;
    }
    return cycles;
}

} // namespace ZTools
