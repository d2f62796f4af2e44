#pragma once
#include "base/Dict.h"

namespace ZTools {

/// A hash set on the table of Dict: the same buckets, hash, growth, node
/// blocks and iteration order as a dictionary of the same keys.
template <class K>
class Set {
public:
    /// Adds the key; false when it was present already.
    bool Add(const K& key) { return table.Set(key, true); }
    /// Whether the key is present.
    bool Contains(const K& key) const { return table.Contains(key); }
    /// Removes the key; nothing happens when it is absent.
    void Remove(const K& key) { table.Remove(key); }
    /// Removes every key.
    void Clear() { table.Clear(); }
    /// Number of keys.
    int Count() const { return table.Count(); }

    /// Iteration over the keys in table order.
    class Iterator {
    public:
        explicit Iterator(typename Dict<K, bool>::const_iterator position) : position(position) {}
        const K& operator*() const { return (*position).key; }
        Iterator& operator++()
        {
            ++position;
            return *this;
        }
        bool operator==(const Iterator& other) const { return position == other.position; }

    private:
        typename Dict<K, bool>::const_iterator position;
    };
    Iterator begin() const { return Iterator(table.begin()); }
    Iterator end() const { return Iterator(table.end()); }

private:
    Dict<K, bool> table;
};

} // namespace ZTools
