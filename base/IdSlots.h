#pragma once
#include "base/Dict.h"
#include "base/SourceLocation.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ZTools {

/// Slot numbers 0, 1, 2, ... for int ids in the order they are first met, so
/// that tables keyed by node or element id can be arrays indexed by slot. Ids
/// from 0 up to a few times the number of slots (the ids of a deck nearly
/// always are) are found by indexing an array; any other id (negative, or far
/// above the rest) goes through a hash table, so a stray large id costs no
/// memory. An id that was far above the rest when met moves into the array
/// once the array has doubled past it (ids met in a scattered order, as a
/// Dict's walk hands them out, are far above the first few), so that few of
/// the ids the array covers are asked of the hash table. Slots are never given
/// back.
class IdSlots {
public:
    static constexpr int kNone = -1;

    /// The slot of an id, or kNone.
    int Find(int id) const
    {
        if (id >= 0 && static_cast<std::size_t>(id) < dense_.size()) {
            const int slot = dense_[static_cast<std::size_t>(id)];
            if (slot != kNone || static_cast<std::size_t>(id) < covered_ || sparse_.Count() == 0)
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
                GrowDense(std::max<std::size_t>(at + 1, std::min<std::size_t>(2 * dense_.size(),
                                                                              static_cast<std::size_t>(reach))));
            dense_[at] = slot;
        } else {
            sparse_.Set(id, slot);
        }
        return slot;
    }

    /// Number of slots given.
    int Count() const { return count_; }

private:
    // Lengthens the array; each time it has doubled, the hashed ids it now
    // covers move into it (a walk of the hash table per doubling, not per id).
    void GrowDense(std::size_t size)
    {
        dense_.resize(size, kNone);
        if (sparse_.Count() == 0) {
            covered_ = size;
            return;
        }
        if (size < 2 * covered_)
            return;
        std::vector<int> moving;
        for (const auto entry : sparse_) {
            if (entry.key >= 0 && static_cast<std::size_t>(entry.key) < size)
                moving.push_back(entry.key);
        }
        for (const int id : moving) {
            dense_[static_cast<std::size_t>(id)] = sparse_.Get(id);
            sparse_.Remove(id);
        }
        covered_ = size;
    }

    std::vector<int> dense_;
    Dict<int, int> sparse_;
    // No id below this is in the hash table.
    std::size_t covered_ = 0;
    int count_ = 0;
};

/// A look-up table from int ids to values for tables that are only asked by
/// id and never walked: the values sit in arrays by IdSlots slot, so ids near
/// 0..n cost an array index where a Dict walks a chain of scattered nodes.
/// Found values keep their address while others are added (blocks are never
/// moved), as Dict's do; a removed id keeps its slot for a later Set.
template <class V>
class IdTable {
public:
    IdTable() = default;
    IdTable(IdTable&&) noexcept = default;
    IdTable& operator=(IdTable&&) noexcept = default;
    IdTable(const IdTable& other) : slots_(other.slots_), present_(other.present_), count_(other.count_)
    {
        for (const auto& block : other.blocks_) {
            blocks_.push_back(std::make_unique<V[]>(kBlockSize));
            std::copy(block.get(), block.get() + kBlockSize, blocks_.back().get());
        }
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
        const int slot = slots_.Find(id);
        return slot != IdSlots::kNone && present_[static_cast<std::size_t>(slot)] ? &At(slot) : nullptr;
    }
    const V* Find(int id) const { return const_cast<IdTable*>(this)->Find(id); }
    bool Contains(int id) const { return Find(id) != nullptr; }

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
        const int slot = slots_.Find(id);
        if (slot == IdSlots::kNone || !present_[static_cast<std::size_t>(slot)])
            return;
        present_[static_cast<std::size_t>(slot)] = 0;
        At(slot) = V();
        --count_;
    }

    /// Drops every value and slot.
    void Clear() { *this = IdTable(); }

    /// Number of ids present.
    int Count() const { return count_; }

private:
    static constexpr int kBlockBits = 9;
    static constexpr int kBlockSize = 1 << kBlockBits;

    V& At(int slot) { return blocks_[static_cast<std::size_t>(slot >> kBlockBits)][slot & (kBlockSize - 1)]; }

    bool Put(int id, V&& value)
    {
        const int slot = slots_.FindOrAdd(id);
        if (static_cast<std::size_t>(slot) >= present_.size()) {
            present_.push_back(0);
            if (static_cast<std::size_t>(slot >> kBlockBits) >= blocks_.size())
                blocks_.push_back(std::make_unique<V[]>(kBlockSize));
        }
        At(slot) = std::move(value);
        const bool added = !present_[static_cast<std::size_t>(slot)];
        present_[static_cast<std::size_t>(slot)] = 1;
        count_ += added ? 1 : 0;
        return added;
    }

    IdSlots slots_;
    std::vector<std::unique_ptr<V[]>> blocks_;
    std::vector<unsigned char> present_;
    int count_ = 0;
};

} // namespace ZTools
