#pragma once
#include "base/Dict.h"
#include "base/IdSlots.h"
#include "base/SourceLocation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Msh3D {

/// A Dict<int, V> whose values are also found through an array by id, for a table that
/// is asked by id far more often than it changes. The Dict holds the values (which stay
/// put while others come and go, as its entries do) and gives the order of iteration;
/// the array points at the values of the ids from 0 up to DenseIdReach of the ids ever
/// entered, so that a look-up of such an id is an index instead of a hash and a walk of
/// its chain. Any other id is found through the Dict alone.
template <class V>
class SlottedDict {
public:
    SlottedDict() = default;
    SlottedDict(const SlottedDict&) = delete;
    SlottedDict& operator=(const SlottedDict&) = delete;

    /// The value of the id, or null.
    V* Find(int id)
    {
        if (static_cast<std::size_t>(static_cast<unsigned>(id)) < slots.size())
            return slots[static_cast<std::size_t>(id)];
        return outside > 0 ? table.Find(id) : nullptr;
    }
    const V* Find(int id) const { return const_cast<SlottedDict*>(this)->Find(id); }
    /// Whether the id is present.
    bool Contains(int id) const { return Find(id) != nullptr; }
    /// The value of an id that must be present; throws LookupError otherwise.
    V& Get(int id, const ZTools::SourceLocation& where = ZTools::SourceLocation::current())
    {
        V* value = Find(id);
        if (!value) [[unlikely]]
            ZTools::ThrowDictKeyError(ZTools::DictKeyText(id), where);
        return *value;
    }
    const V& Get(int id, const ZTools::SourceLocation& where = ZTools::SourceLocation::current()) const
    {
        return const_cast<SlottedDict*>(this)->Get(id, where);
    }

    /// Inserts or replaces, as Dict::Set (so the iteration order is the Dict's); true
    /// when the id was added. A replaced value keeps its place.
    bool Set(int id, const V& value)
    {
        bool added = false;
        V& stored = table.FindOrAdd(id, value, added);
        if (!added) {
            stored = value;
            return false;
        }
        ++entered;
        const std::size_t at = static_cast<std::size_t>(static_cast<unsigned>(id));
        if (at >= slots.size() && id >= 0 && id < ZTools::DenseIdReach(entered))
            Cover(std::max(at + 1, std::min(2 * slots.size(), static_cast<std::size_t>(ZTools::DenseIdReach(entered)))),
                  id);
        if (at < slots.size())
            slots[at] = &stored;
        else
            ++outside;
        return true;
    }

    /// Removes the id's value; nothing happens for an absent id.
    void Remove(int id)
    {
        const std::size_t at = static_cast<std::size_t>(static_cast<unsigned>(id));
        if (at < slots.size()) {
            if (!slots[at])
                return;
            slots[at] = nullptr;
        } else {
            if (outside == 0 || !table.Contains(id))
                return;
            --outside;
        }
        table.Remove(id);
    }

    /// Drops every value and forgets the ids ever entered.
    void Clear()
    {
        table.Clear();
        slots.clear();
        entered = 0;
        outside = 0;
    }

    /// Number of ids present.
    int Count() const { return table.Count(); }

    /// Iteration in the Dict's order.
    auto begin() { return table.begin(); }
    auto end() { return table.end(); }
    auto begin() const { return table.begin(); }
    auto end() const { return table.end(); }

private:
    // Grows the array to `size` ids and points it at the values of the ids it now covers
    // that were held by the Dict alone (not the one being added, which is not counted
    // there), so that an id the array covers is answered by the array alone.
    void Cover(std::size_t size, int adding)
    {
        slots.resize(size, nullptr);
        if (outside == 0)
            return;
        for (auto entry : table) {
            const std::size_t at = static_cast<std::size_t>(static_cast<unsigned>(entry.key));
            if (at < size && !slots[at] && entry.key != adding) {
                slots[at] = &entry.value;
                --outside;
            }
        }
    }

    ZTools::Dict<int, V> table;
    std::vector<V*> slots;        ///< by id, for the ids the array covers; null where absent
    std::int64_t entered = 0;     ///< ids ever added since the last Clear
    int outside = 0;              ///< ids present beyond the array
};

} // namespace Msh3D
