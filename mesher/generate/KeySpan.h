#pragma once
#include "base/Dict.h"
#include "base/IdSlots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Msh3D {

/// The smallest and largest key of an int-keyed table, and whether the keys
/// are dense enough (no more than 4 × count + 1024 apart) for an array by key.
struct KeySpan {
    int low = 0;
    int high = 0;
    bool dense = false;
    /// Slots of an array from low to high.
    std::size_t Size() const { return static_cast<std::size_t>(std::int64_t{high} - low + 1); }
};

/// Whether keys spread over `size` slots are dense enough for an array by key
/// when `count` of them are held: within the reach the id tables use.
constexpr bool DenseSpan(std::int64_t size, std::int64_t count) { return size <= ZTools::DenseIdReach(count); }

/// The span of the table's keys; not dense when the table is empty.
template <class V>
KeySpan KeySpanOf(const ZTools::Dict<int, V>& table)
{
    KeySpan span;
    if (table.Count() == 0)
        return span;
    span.low = std::numeric_limits<int>::max();
    span.high = std::numeric_limits<int>::min();
    for (const auto entry : table) {
        span.low = std::min(span.low, entry.key);
        span.high = std::max(span.high, entry.key);
    }
    span.dense = DenseSpan(std::int64_t{span.high} - span.low + 1, table.Count());
    return span;
}

} // namespace Msh3D
