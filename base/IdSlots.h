#pragma once
#include "base/Dict.h"
#include "base/Prefetch.h"
#include "base/SourceLocation.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ZTools {

/// How far an array indexed by id may reach when it holds `held` ids: four
/// times as far, plus a start. The ids of a deck nearly always run from about
/// 0 to about their count; past the reach a stray large id goes to a hash
/// table and costs no memory.
constexpr std::int64_t DenseIdReach(std::int64_t held)
{
    return 4 * held + 4096;
}

/// The lowest of key(x) over [first, last), which must not be empty, the
/// width of their range (highest - lowest + 1) and how many there are.
struct IdRange {
    int lowest;
    std::int64_t width;
    std::int64_t count;
};
template <class Iter, class Key>
IdRange IdRangeOf(Iter first, Iter last, Key key)
{
    int lowest = key(*first);
    int highest = lowest;
    std::int64_t count = 0;
    for (Iter it = first; it != last; ++it) {
        const int id = key(*it);
        lowest = id < lowest ? id : lowest;
        highest = id > highest ? id : highest;
        ++count;
    }
    return {lowest, static_cast<std::int64_t>(highest) - lowest + 1, count};
}

/// Slot numbers 0, 1, 2, ... for int ids in the order they are first met, so
/// that tables keyed by node or element id can be arrays indexed by slot. Ids
/// from 0 up to a few times the number of slots (the ids of a deck nearly
/// always are) are found by indexing an array; any other id (negative, or far
/// above the rest) goes through a hash table, so a stray large id costs no
/// memory. An id held in the hash table moves into the array once the array
/// reaches it, so that an id the array covers is answered by the array alone.
/// Slots are never given back.
class IdSlots {
public:
    static constexpr int kNone = -1;

    /// The slot of an id, or kNone.
    int Find(int id) const
    {
        // A negative id converts to a size beyond any array.
        if (static_cast<std::size_t>(id) < dense_.size())
            return dense_[static_cast<std::size_t>(id)];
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
        const std::int64_t reach = DenseIdReach(std::max(count_, expected_));
        if (id >= 0 && id < reach) {
            const std::size_t at = static_cast<std::size_t>(id);
            if (at >= dense_.size()) {
                dense_.resize(std::max<std::size_t>(at + 1, std::min<std::size_t>(2 * dense_.size(),
                                                                                  static_cast<std::size_t>(reach))),
                              kNone);
                MoveReachedIds();
            }
            dense_[at] = slot;
        } else {
            sparse_.Set(id, slot);
        }
        return slot;
    }

    /// Tells the slots that about `count` ids are coming: the array may reach
    /// four times that many from the start, so that ids met in a scattered
    /// order (a Dict's walk) are kept in it instead of the hash table. The
    /// slots given do not change; nothing is allocated yet.
    void Expect(int count) { expected_ = std::max(expected_, count); }

    /// Number of slots given.
    int Count() const { return count_; }

private:
    // Ids met while the array was short of them: on a walk in hash order the
    // first ids are scattered over the whole range, and without the move
    // every id of the array not yet met would be looked for in the table too.
    void MoveReachedIds()
    {
        if (sparse_.Count() == 0)
            return;
        Dict<int, int> rest;
        for (const auto& entry : sparse_) {
            if (entry.key >= 0 && static_cast<std::size_t>(entry.key) < dense_.size())
                dense_[static_cast<std::size_t>(entry.key)] = entry.value;
            else
                rest.Add(entry.key, entry.value);
        }
        sparse_ = std::move(rest);
    }

    std::vector<int> dense_;
    Dict<int, int> sparse_;
    int count_ = 0;
    int expected_ = 0; ///< ids announced by Expect
};

/// A look-up table from int ids to values for tables that are only asked by
/// id and never walked. Ids from 0 up to a few times the number held (the ids
/// of a deck nearly always are) keep their values in arrays indexed by the id
/// itself, so that tables filled in one order and asked in another (a Dict's
/// hash order, then a walk across the surface) find neighbouring ids next to
/// each other; any other id (negative, or far above the rest when met) goes
/// through a hash table, so a stray large id costs no memory. Found values
/// keep their address while others are added (blocks are never moved), as
/// Dict's do; an id held in the hash table stays there when the array grows
/// to cover it.
template <class V>
class IdTable {
public:
    IdTable() = default;
    IdTable(IdTable&&) noexcept = default;
    IdTable& operator=(IdTable&&) noexcept = default;
    IdTable(const IdTable& other)
        : state_(other.state_),
          sparse_(other.sparse_),
          sparsePresent_(other.sparsePresent_),
          held_(other.held_),
          expected_(other.expected_),
          count_(other.count_)
    {
        for (const auto& block : other.denseBlocks_)
            denseBlocks_.push_back(block ? CopyBlock(block.get()) : nullptr);
        for (const auto& block : other.sparseBlocks_)
            sparseBlocks_.push_back(CopyBlock(block.get()));
    }
    IdTable& operator=(const IdTable& other)
    {
        if (this != &other)
            *this = IdTable(other);
        return *this;
    }

    /// Inserts or replaces; true when the id was added.
    bool Set(int id, const V& value) { return Put(id, V(value)); }
    bool Set(int id, V&& value) { return Put(id, std::move(value)); }

    /// The value of the id, or null.
    V* Find(int id)
    {
        if (id >= 0 && static_cast<std::size_t>(id) < state_.size()) {
            const unsigned char state = state_[static_cast<std::size_t>(id)];
            if (state == kInArray)
                return &DenseAt(id);
            if (state == kAbsent)
                return nullptr;
        }
        return FindSparse(id);
    }
    const V* Find(int id) const { return const_cast<IdTable*>(this)->Find(id); }
    bool Contains(int id) const { return Find(id) != nullptr; }

    /// Asks for the memory of the id's value ahead of a look-up (a walk in a Dict's
    /// hash order meets the ids scattered); the table does not change.
    void Prefetch(int id) const
    {
        if (id < 0 || static_cast<std::size_t>(id) >= state_.size())
            return;
        PrefetchLine(&state_[static_cast<std::size_t>(id)]);
        if (const auto& block = denseBlocks_[static_cast<std::size_t>(id >> kBlockBits)])
            PrefetchLine(&block[id & (kBlockSize - 1)]);
    }

    /// The value of an id that must be present; throws LookupError otherwise.
    V& Get(int id, const SourceLocation& where = SourceLocation::current())
    {
        V* value = Find(id);
        if (!value) [[unlikely]]
            ThrowDictKeyError(DictKeyText(id), where);
        return *value;
    }
    const V& Get(int id, const SourceLocation& where = SourceLocation::current()) const
    {
        return const_cast<IdTable*>(this)->Get(id, where);
    }

    /// The value of the id, entered as V() when absent.
    V& FindOrAdd(int id)
    {
        if (V* value = Find(id))
            return *value;
        Put(id, V());
        return *Find(id);
    }

    /// Drops the id's value; nothing happens for an absent id.
    void Remove(int id)
    {
        V* value = Find(id);
        if (!value)
            return;
        *value = V();
        if (id >= 0 && static_cast<std::size_t>(id) < state_.size()
            && state_[static_cast<std::size_t>(id)] == kInArray)
            state_[static_cast<std::size_t>(id)] = kAbsent;
        else
            sparsePresent_[static_cast<std::size_t>(*sparse_.Find(id))] = 0;
        --count_;
    }

    /// Tells the table that about `count` ids are coming: the array may reach
    /// four times that many from the start, so that ids met in a scattered
    /// order that starts high (a flood from a member met in hash order) are
    /// kept in it instead of the hash table. Nothing is allocated yet.
    void Expect(int count) { expected_ = std::max(expected_, count); }

    /// Drops every value.
    void Clear() { *this = IdTable(); }

    /// Number of ids present.
    int Count() const { return count_; }

private:
    static constexpr int kBlockBits = 9;
    static constexpr int kBlockSize = 1 << kBlockBits;
    // State of an id the array covers.
    static constexpr unsigned char kAbsent = 0;
    static constexpr unsigned char kInArray = 1;
    static constexpr unsigned char kInHashTable = 2;

    static std::unique_ptr<V[]> CopyBlock(const V* block)
    {
        auto copy = std::make_unique<V[]>(kBlockSize);
        std::copy(block, block + kBlockSize, copy.get());
        return copy;
    }

    V& DenseAt(int id)
    {
        return denseBlocks_[static_cast<std::size_t>(id >> kBlockBits)][id & (kBlockSize - 1)];
    }
    V& SparseAt(int slot)
    {
        return sparseBlocks_[static_cast<std::size_t>(slot >> kBlockBits)][slot & (kBlockSize - 1)];
    }

    V* FindSparse(int id)
    {
        if (sparse_.Count() == 0)
            return nullptr;
        const int* slot = sparse_.Find(id);
        return slot && sparsePresent_[static_cast<std::size_t>(*slot)] ? &SparseAt(*slot) : nullptr;
    }

    // Grows the array to `size` ids and notes which of the ids it now covers
    // are held in the hash table, so that an absent id is answered by the
    // array alone.
    void Cover(std::size_t size)
    {
        state_.resize(size, kAbsent);
        denseBlocks_.resize((size + kBlockSize - 1) >> kBlockBits);
        if (sparse_.Count() == 0)
            return;
        for (const auto& entry : sparse_)
            if (entry.key >= 0 && static_cast<std::size_t>(entry.key) < size)
                state_[static_cast<std::size_t>(entry.key)] = kInHashTable;
    }

    bool Put(int id, V&& value)
    {
        if (V* known = Find(id)) {
            *known = std::move(value);
            return false;
        }
        const bool inArray = id >= 0 && static_cast<std::size_t>(id) < state_.size();
        const int* removedSlot =
            (!inArray || state_[static_cast<std::size_t>(id)] == kInHashTable) && sparse_.Count() > 0
                ? sparse_.Find(id)
                : nullptr;
        if (removedSlot) {
            // An id removed from the hash table takes its old slot again.
            SparseAt(*removedSlot) = std::move(value);
            sparsePresent_[static_cast<std::size_t>(*removedSlot)] = 1;
        } else if (inArray || Reaches(id)) {
            if (!inArray) {
                const std::size_t reach = static_cast<std::size_t>(Reach());
                Cover(std::max<std::size_t>(static_cast<std::size_t>(id) + 1,
                                            std::min<std::size_t>(2 * state_.size(), reach)));
            }
            auto& block = denseBlocks_[static_cast<std::size_t>(id >> kBlockBits)];
            if (!block)
                block = std::make_unique<V[]>(kBlockSize);
            DenseAt(id) = std::move(value);
            state_[static_cast<std::size_t>(id)] = kInArray;
            ++held_;
        } else {
            const int slot = static_cast<int>(sparsePresent_.size());
            sparse_.Set(id, slot);
            sparsePresent_.push_back(1);
            if (static_cast<std::size_t>(slot >> kBlockBits) >= sparseBlocks_.size())
                sparseBlocks_.push_back(std::make_unique<V[]>(kBlockSize));
            SparseAt(slot) = std::move(value);
            ++held_;
        }
        ++count_;
        return true;
    }

    std::int64_t Reach() const { return DenseIdReach(static_cast<std::int64_t>(std::max(held_, expected_)) + 1); }
    bool Reaches(int id) const { return id >= 0 && id < Reach(); }

    std::vector<unsigned char> state_;                 ///< by id, for the ids the array covers
    std::vector<std::unique_ptr<V[]>> denseBlocks_;    ///< by id >> kBlockBits, null until used
    Dict<int, int> sparse_;                            ///< id -> slot, for the other ids
    std::vector<std::unique_ptr<V[]>> sparseBlocks_;   ///< by slot >> kBlockBits
    std::vector<unsigned char> sparsePresent_;         ///< by slot; a removed id keeps its slot
    int held_ = 0;                                     ///< ids ever entered
    int expected_ = 0;                                 ///< ids announced by Expect
    int count_ = 0;
};

} // namespace ZTools
