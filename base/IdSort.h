#pragma once
#include "base/IdSlots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZTools {

namespace IdSortDetail {

/// Sorts ids ascending by their offsets from `lowest`, which span `range`, a
/// digit of eleven bits at a time from the lowest (two passes for a range of
/// up to four million, three beyond).
inline void RadixSortIds(int* first, int* last, int lowest, std::int64_t range)
{
    constexpr int kBits = 11;
    constexpr std::size_t kDigits = std::size_t{1} << kBits;
    const std::size_t count = static_cast<std::size_t>(last - first);
    const auto offset = [lowest](int id) {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(id) - lowest);
    };
    std::vector<int> buffer(count);
    int* from = first;
    int* to = buffer.data();
    const std::uint64_t widest = static_cast<std::uint64_t>(range - 1);
    for (int shift = 0; shift == 0 || (widest >> shift) != 0; shift += kBits) {
        std::vector<std::size_t> starts(kDigits + 1, 0);
        for (std::size_t i = 0; i < count; ++i)
            ++starts[((offset(from[i]) >> shift) & (kDigits - 1)) + 1];
        for (std::size_t d = 1; d <= kDigits; ++d)
            starts[d] += starts[d - 1];
        for (std::size_t i = 0; i < count; ++i)
            to[starts[(offset(from[i]) >> shift) & (kDigits - 1)]++] = from[i];
        std::swap(from, to);
    }
    if (from != first)
        std::copy(from, from + count, first);
}

} // namespace IdSortDetail

/// Sorts int ids ascending, equal ids kept. The ids of a model nearly always
/// span a range a few times their count: they are then counted into an array
/// over the range, a pass each way instead of a comparison sort of a large,
/// hash-ordered table's keys. Many ids spread wider (a deck numbered by parts,
/// a million apart) are sorted digit by digit, a few by std::sort.
inline void SortIds(int* first, int* last)
{
    if (last - first < 2 || std::is_sorted(first, last))
        return;
    const auto [lowest, range, held] = IdRangeOf(first, last, [](int id) { return id; });
    if (range > DenseIdReach(held)) {
        if (held < 1024)
            std::sort(first, last);
        else
            IdSortDetail::RadixSortIds(first, last, lowest, range);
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
