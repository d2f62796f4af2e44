#pragma once
#include "base/IdSlots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZTools {

/// Sorts int ids ascending, equal ids kept. The ids of a model nearly always
/// span a range a few times their count: they are then counted into an array
/// over the range, a pass each way instead of a comparison sort of a large,
/// hash-ordered table's keys; ids spread wider go to std::sort.
inline void SortIds(int* first, int* last)
{
    if (last - first < 2 || std::is_sorted(first, last))
        return;
    const auto [lowest, range, held] = IdRangeOf(first, last, [](int id) { return id; });
    if (range > DenseIdReach(held)) {
        std::sort(first, last);
        return;
    }
    std::vector<int> counts(static_cast<std::size_t>(range), 0);
    for (const int* id = first; id != last; ++id)
        ++counts[static_cast<std::size_t>(static_cast<std::int64_t>(*id) - lowest)];
    int* out = first;
    for (std::int64_t at = 0; at < range; ++at)
        for (int n = counts[static_cast<std::size_t>(at)]; n > 0; --n)
            *out++ = static_cast<int>(lowest + at);
}

/// Sorts items ascending by an int id, items of equal ids in the order they
/// had (a stable sort), by counting over the ids' range as SortIds does when
/// it is dense and by std::stable_sort when not.
template <class Item, class Key>
void SortById(std::vector<Item>& items, Key key)
{
    const auto byId = [&key](const Item& a, const Item& b) { return key(a) < key(b); };
    if (items.size() < 2 || std::is_sorted(items.begin(), items.end(), byId))
        return;
    const auto [lowest, range, held] = IdRangeOf(items.begin(), items.end(), key);
    if (range > DenseIdReach(held)) {
        std::stable_sort(items.begin(), items.end(), byId);
        return;
    }
    const auto place = [&key, low = lowest](const Item& item) {
        return static_cast<std::size_t>(static_cast<std::int64_t>(key(item)) - low);
    };
    std::vector<std::int64_t> starts(static_cast<std::size_t>(range) + 1, 0);
    for (const Item& item : items)
        ++starts[place(item) + 1];
    for (std::size_t at = 1; at < starts.size(); ++at)
        starts[at] += starts[at - 1];
    std::vector<Item> sorted(items.size());
    for (Item& item : items)
        sorted[static_cast<std::size_t>(starts[place(item)]++)] = std::move(item);
    items = std::move(sorted);
}

} // namespace ZTools
