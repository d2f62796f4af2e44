#pragma once
#include "base/Prefetch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZTools {

/// Key to non-negative int in one flat array (open addressing, linear
/// probing, at most half full, removal by shifting the run back). For the
/// private look-ups of a mesh's topology, which nobody walks: a face or edge
/// is found with one or two reads of a line where a chained table walks
/// scattered nodes. `Hasher` maps a key to 64 well-mixed bits.
template <class Key, class Hasher>
class FlatKeyIndex {
public:
    /// The value under the key, or null.
    const int* Find(const Key& key) const
    {
        if (count_ == 0)
            return nullptr;
        for (std::size_t at = Home(key);; at = (at + 1) & mask_) {
            const Entry& entry = entries_[at];
            if (entry.value < 0)
                return nullptr;
            if (entry.key == key)
                return &entry.value;
        }
    }
    int* Find(const Key& key) { return const_cast<int*>(static_cast<const FlatKeyIndex&>(*this).Find(key)); }

    /// Asks for the line where a look-up of the key starts, ahead of the
    /// look-up; nothing changes.
    void Prefetch(const Key& key) const
    {
        if (!entries_.empty())
            PrefetchLine(&entries_[Home(key)]);
    }

    /// Inserts or replaces; the value must be non-negative.
    void Set(const Key& key, int value)
    {
        bool added = false;
        FindOrAdd(key, value, added) = value;
    }

    /// The value under the key, entered as `value` first when the key is
    /// new (`added` tells which); one probe either way. The reference holds
    /// until the next change of the index.
    int& FindOrAdd(const Key& key, int value, bool& added)
    {
        if (2 * (count_ + 1) > entries_.size())
            Rehash(entries_.empty() ? 16 : 2 * entries_.size());
        for (std::size_t at = Home(key);; at = (at + 1) & mask_) {
            Entry& entry = entries_[at];
            if (entry.value < 0) {
                entry.key = key;
                entry.value = value;
                ++count_;
                added = true;
                return entry.value;
            }
            if (entry.key == key) {
                added = false;
                return entry.value;
            }
        }
    }

    /// Removes the key; false when it was absent.
    bool Remove(const Key& key)
    {
        if (count_ == 0)
            return false;
        std::size_t hole = Home(key);
        for (;; hole = (hole + 1) & mask_) {
            if (entries_[hole].value < 0)
                return false;
            if (entries_[hole].key == key)
                break;
        }
        // Every entry after the hole in the same run moves back into it
        // unless its home lies cyclically after the hole.
        for (std::size_t next = (hole + 1) & mask_; entries_[next].value >= 0; next = (next + 1) & mask_) {
            const std::size_t home = Home(entries_[next].key);
            const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (stays)
                continue;
            entries_[hole] = entries_[next];
            hole = next;
        }
        entries_[hole] = Entry();
        --count_;
        return true;
    }

    /// Room for `count` keys without growing.
    void Reserve(std::size_t count)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        if (size > entries_.size())
            Rehash(size);
    }

    /// Empties the index and gives its memory back.
    void Clear()
    {
        std::vector<Entry>().swap(entries_);
        mask_ = 0;
        count_ = 0;
    }

    std::size_t Count() const { return count_; }

    /// Calls visit(key, value) for every entry, in the array's order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const Entry& entry : entries_)
            if (entry.value >= 0)
                visit(entry.key, entry.value);
    }

private:
    struct Entry {
        Key key{};
        int value = -1;
    };

    std::size_t Home(const Key& key) const { return static_cast<std::size_t>(Hasher()(key)) & mask_; }

    void Rehash(std::size_t size)
    {
        std::vector<Entry> old(size);
        old.swap(entries_);
        mask_ = size - 1;
        count_ = 0;
        for (const Entry& entry : old)
            if (entry.value >= 0)
                Set(entry.key, entry.value);
    }

    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

/// The finaliser of splitmix64: every input bit reaches every output bit.
inline std::uint64_t MixBits(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

} // namespace ZTools
