#pragma once
#include "base/IdSlots.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZTools {

/// A bit per int id over the range of a set of ids, for asking of many ids
/// whether they are among them or were met before: a bit is an array read
/// where a look-up in a large hash table is a cache miss. Made only when the
/// range is at most 64 times as wide as the ids are many (8 bytes an id).
class IdBits {
public:
    /// Clear bits over the range of key(x) for x in [begin, end); false, with
    /// no bits, when there are no ids or their range is too wide. A few ids
    /// asked about for every entry of a table of `asked` entries may take the
    /// bits that many ids would.
    template <class Iter, class Key>
    bool Cover(Iter begin, Iter end, Key key, std::size_t asked = 0)
    {
        bits.clear();
        if (begin == end)
            return false;
        const IdRange ids = IdRangeOf(begin, end, key);
        const std::uint64_t range = static_cast<std::uint64_t>(ids.width);
        const std::uint64_t count = std::max(static_cast<std::uint64_t>(ids.count), std::uint64_t{asked});
        if (range > 64 * count)
            return false;
        low = ids.lowest;
        high = static_cast<int>(ids.lowest + ids.width - 1);
        bits.assign(static_cast<std::size_t>((range + 63) / 64), 0);
        return true;
    }
    /// Whether bits were made.
    bool Covered() const { return !bits.empty(); }
    /// Sets the bit of an id of the range; returns whether it was set before.
    bool TestAndSet(int id)
    {
        const std::uint64_t at = Place(id);
        const std::uint64_t bit = std::uint64_t{1} << (at % 64);
        const bool was = (bits[at / 64] & bit) != 0;
        bits[at / 64] |= bit;
        return was;
    }
    /// Whether the id's bit is set; false outside the range.
    bool Has(int id) const
    {
        if (id < low || id > high)
            return false;
        const std::uint64_t at = Place(id);
        return ((bits[at / 64] >> (at % 64)) & 1) != 0;
    }

private:
    std::uint64_t Place(int id) const { return static_cast<std::uint64_t>(static_cast<std::int64_t>(id) - low); }

    int low = 0;
    int high = -1;
    std::vector<std::uint64_t> bits;
};

} // namespace ZTools
