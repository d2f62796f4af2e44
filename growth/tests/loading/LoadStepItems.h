#pragma once
#include "records/LoadStepList.h"

#include <initializer_list>

// Load-step items and lists for the load-schedule tests.
namespace load_step_items {

using Item = ZTools::LoadStepList::LoadStepItem;

/// An item of default temperature multiplier and offset.
inline Item At(int step, int subStep = ZTools::LoadStepList::SUB_NONE, double scale = 1.0)
{
    return Item(step, subStep, scale, 1.0, 0.0);
}

inline ZTools::LoadStepList ListOf(std::initializer_list<Item> items)
{
    ZTools::LoadStepList list;
    for (const Item& item : items)
        list.items.Append(item);
    return list;
}

} // namespace load_step_items
