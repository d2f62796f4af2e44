#pragma once
#include "base/Dict.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZTools {

/// Slot numbers 0, 1, 2, ... for int ids in the order they are first met, so
/// that tables keyed by node or element id can be arrays indexed by slot. Ids
/// from 0 up to a few times the number of slots (the ids of a deck nearly
/// always are) are found by indexing an array; any other id (negative, or far
/// above the rest) goes through a hash table, so a stray large id costs no
/// memory. Slots are never given back.
class IdSlots {
public:
    static constexpr int kNone = -1;

    /// The slot of an id, or kNone.
    int Find(int id) const
    {
        if (id >= 0 && static_cast<std::size_t>(id) < dense_.size()) {
            const int slot = dense_[static_cast<std::size_t>(id)];
            if (slot != kNone || sparse_.Count() == 0)
                return slot;
        }
        if (sparse_.Count() == 0)
            return kNone;
        const int* slot = sparse_.Find(id);
        return slot ? *slot : kNone;
    }

    /// The slot of an id, given the next slot number when the id is new.
    int FindOrAdd(int id)
    {
        const int known = Find(id);
        if (known != kNone)
            return known;
        const int slot = count_++;
        // The array may reach four times the ids held, plus a start.
        const std::int64_t reach = 4 * static_cast<std::int64_t>(count_) + 4096;
        if (id >= 0 && id < reach) {
            const std::size_t at = static_cast<std::size_t>(id);
            if (at >= dense_.size())
                dense_.resize(std::max<std::size_t>(at + 1, std::min<std::size_t>(2 * dense_.size(),
                                                                                  static_cast<std::size_t>(reach))),
                              kNone);
            dense_[at] = slot;
        } else {
            sparse_.Set(id, slot);
        }
        return slot;
    }

    /// Number of slots given.
    int Count() const { return count_; }

private:
    std::vector<int> dense_;
    Dict<int, int> sparse_;
    int count_ = 0;
};

} // namespace ZTools
