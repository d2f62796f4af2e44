#pragma once
#include "base/Dict.h"

#include <cstdint>

namespace Msh3D {

/// The iteration order of a table (ZTools::Dict) filled from empty with
/// `count` distinct keys, by one AddAll or by Adds one at a time, told
/// without the table: a pass that visits only a few of those keys in the
/// table's order sorts them by SortKey instead of making the table of all.
/// The order is a function of the keys' hashes, their places among the Adds
/// and the count only: the bucket of the final size first; within a bucket
/// the entries that saw an even number of growths after them, newest first,
/// then those that saw an odd number, oldest first.
class FreshTableOrder {
public:
    explicit FreshTableOrder(int count)
        : buckets(HashTable::FreshBucketCount(count)), growths(HashTable::FreshGrowthPoints(count, grownAfter))
    {
    }
    /// The key's bucket in the filled table (an int hashes to itself, so the
    /// bucket of a hash is that of an int key equal to it).
    int BucketOf(std::int32_t hash) const { return HashTable::BucketAt(hash, buckets); }
    /// Entries of lower keys come first in the table's iteration; `place` is
    /// the entry's place among the Adds (0 for the first).
    std::uint64_t SortKey(std::int32_t hash, int place) const
    {
        int after = 0;
        while (after < growths && grownAfter[growths - 1 - after] > place)
            ++after;
        const std::uint64_t bucket = std::uint64_t{static_cast<std::uint32_t>(BucketOf(hash))} << 32;
        const std::uint32_t behind = std::uint32_t{1} << 31;
        return after % 2 == 0 ? bucket | (behind - 1 - static_cast<std::uint32_t>(place))
                              : bucket | behind | static_cast<std::uint32_t>(place);
    }

private:
    using HashTable = ZTools::Dict<std::int32_t, char>;
    int buckets;
    int grownAfter[16] = {};
    int growths;
};

} // namespace Msh3D
