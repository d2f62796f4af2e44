#pragma once
#include "base/List.h"

#include <algorithm>

namespace ZTools {

/// A short list of values with room for N inside the object; appending to a
/// full one doubles its capacity on the heap. Copies keep the order.
template <class T, int N>
class SmallSet {
public:
    SmallSet() : data(inlineValues), count(0), capacity(N) {}
    SmallSet(const SmallSet& other) : SmallSet() { CopyFrom(other); }
    SmallSet(SmallSet&& other) noexcept : SmallSet() { TakeOver(other); }
    SmallSet& operator=(const SmallSet& other)
    {
        if (this != &other) {
            count = 0;
            CopyFrom(other);
        }
        return *this;
    }
    SmallSet& operator=(SmallSet&& other) noexcept
    {
        if (this != &other) {
            Release();
            TakeOver(other);
        }
        return *this;
    }
    ~SmallSet() { Release(); }

    /// Adds the value at the end.
    void Append(const T& value)
    {
        if (count == capacity)
            Reserve(2 * capacity);
        data[count++] = value;
    }
    /// Whether a value equals one of the elements.
    bool Contains(const T& value) const { return std::find(begin(), end(), value) != end(); }
    /// Number of values.
    int Count() const { return count; }
    /// Value i, 0 <= i < count; throws LookupError otherwise.
    const T& operator[](ListIndex i) const
    {
        if (static_cast<unsigned>(i.value) >= static_cast<unsigned>(count)) [[unlikely]]
            ThrowListIndexError(i.value, count, i.where);
        return data[i.value];
    }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

private:
    void Reserve(int newCapacity)
    {
        T* newData = new T[newCapacity];
        std::copy(data, data + count, newData);
        Release();
        data = newData;
        capacity = newCapacity;
    }
    void Release()
    {
        if (data != inlineValues)
            delete[] data;
        data = inlineValues;
        capacity = N;
    }
    void CopyFrom(const SmallSet& other)
    {
        if (other.count > capacity) {
            Release();
            Reserve(other.capacity);
        }
        std::copy(other.data, other.data + other.count, data);
        count = other.count;
    }
    void TakeOver(SmallSet& other)
    {
        if (other.data == other.inlineValues) {
            std::copy(other.data, other.data + other.count, inlineValues);
        } else {
            data = other.data;
            capacity = other.capacity;
            other.data = other.inlineValues;
            other.capacity = N;
        }
        count = other.count;
        other.count = 0;
    }

    T inlineValues[N];
    T* data;
    int count;
    int capacity;
};

} // namespace ZTools
