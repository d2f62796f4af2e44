#pragma once
#include "base/List.h"

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace ZTools {

/// A list that keeps its first element inside itself and moves to a heap
/// array, which then doubles as needed, only with a second one. For lists
/// held by the million of which nearly every one carries a single element:
/// a lean list allocates a block for that element, and freeing millions of
/// such blocks takes longer than the work that filled them. Elements keep
/// their order; indices follow List (a negative index counts from the end).
template <class T>
class OneSlotList {
    static_assert(std::is_nothrow_move_constructible_v<T>, "moving a list must not throw");

public:
    /// Empty list; allocates nothing.
    OneSlotList() noexcept {}
    /// Copies the elements, into the own slot when there is one, else into
    /// a heap array of exactly their number.
    OneSlotList(const OneSlotList& other);
    /// Takes over the other's heap array, or moves its one element into the
    /// own slot; the other is left empty.
    OneSlotList(OneSlotList&& other) noexcept { TakeFrom(other); }
    OneSlotList& operator=(const OneSlotList& other);
    OneSlotList& operator=(OneSlotList&& other) noexcept;
    ~OneSlotList() { Release(); }

    /// Number of elements.
    int Count() const { return count; }
    /// Element i, for -count <= i < count; throws LookupError otherwise.
    T& operator[](ListIndex i) { return Data()[Checked(i)]; }
    const T& operator[](ListIndex i) const { return Data()[Checked(i)]; }

    T* begin() { return Data(); }
    T* end() { return Data() + count; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + count; }

    /// Adds the value at the end; a value that is an element of this list is
    /// appended correctly even when the storage moves.
    void Append(const T& value) { Add(value); }
    void Append(T&& value) { Add(std::move(value)); }

private:
    // The own slot before an element is made in it: laundering needs an
    // element there already.
    T* Storage() { return reinterpret_cast<T*>(slot); }
    T* Slot() { return std::launder(reinterpret_cast<T*>(slot)); }
    const T* Slot() const { return std::launder(reinterpret_cast<const T*>(slot)); }
    // Once on the heap the list stays there, as a List stays on its array.
    T* Data() { return heap ? heap : Slot(); }
    const T* Data() const { return heap ? heap : Slot(); }
    int Checked(const ListIndex& i) const
    {
        const int index = i.value < 0 ? i.value + count : i.value;
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(count)) [[unlikely]]
            ThrowListIndexError(i.value, count, i.where);
        return index;
    }
    static T* Allocate(int n) { return std::allocator<T>().allocate(static_cast<std::size_t>(n)); }
    static void Deallocate(T* slots, int n) { std::allocator<T>().deallocate(slots, static_cast<std::size_t>(n)); }
    template <class Value>
    void Add(Value&& value);
    template <class Value>
    void AddGrowing(Value&& value);
    /// Expects an empty list without a heap array.
    void TakeFrom(OneSlotList& other) noexcept;
    /// Destroys the elements and frees the heap array: empty, as made.
    void Release() noexcept;

    alignas(T) unsigned char slot[sizeof(T)];
    T* heap = nullptr;
    int count = 0;
    int capacity = 0;   // slots of the heap array; 0 without one
};

template <class T>
OneSlotList<T>::OneSlotList(const OneSlotList& other)
{
    if (other.count == 0)
        return;
    if (!other.heap) {
        std::construct_at(Storage(), *other.Slot());
        count = 1;
        return;
    }
    T* copies = Allocate(other.count);
    try {
        std::uninitialized_copy_n(other.heap, other.count, copies);
    } catch (...) {
        Deallocate(copies, other.count);   // cleanup only; the exception goes on
        throw;
    }
    heap = copies;
    count = other.count;
    capacity = other.count;
}

template <class T>
OneSlotList<T>& OneSlotList<T>::operator=(const OneSlotList& other)
{
    if (this != &other) {
        OneSlotList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

template <class T>
OneSlotList<T>& OneSlotList<T>::operator=(OneSlotList&& other) noexcept
{
    if (this != &other) {
        Release();
        TakeFrom(other);
    }
    return *this;
}

template <class T>
template <class Value>
void OneSlotList<T>::Add(Value&& value)
{
    if (count < capacity) {
        std::construct_at(heap + count, std::forward<Value>(value));
        ++count;
        return;
    }
    if (count == 0) {   // without a heap array, as capacity is 0
        std::construct_at(Storage(), std::forward<Value>(value));
        count = 1;
        return;
    }
    AddGrowing(std::forward<Value>(value));
}

// The new element goes into the new storage before the old elements are moved
// over, so a value that refers into this list is read while still intact.
template <class T>
template <class Value>
void OneSlotList<T>::AddGrowing(Value&& value)
{
    const int newCapacity = heap ? 2 * capacity : 2;
    T* fresh = Allocate(newCapacity);
    try {
        std::construct_at(fresh + count, std::forward<Value>(value));
    } catch (...) {
        Deallocate(fresh, newCapacity);   // cleanup only; the exception goes on
        throw;
    }
    T* old = Data();
    std::uninitialized_move(old, old + count, fresh);
    std::destroy(old, old + count);
    if (heap)
        Deallocate(heap, capacity);
    heap = fresh;
    capacity = newCapacity;
    ++count;
}

template <class T>
void OneSlotList<T>::TakeFrom(OneSlotList& other) noexcept
{
    if (other.heap) {
        heap = other.heap;
        count = other.count;
        capacity = other.capacity;
        other.heap = nullptr;
        other.count = 0;
        other.capacity = 0;
        return;
    }
    if (other.count == 1) {
        std::construct_at(Storage(), std::move(*other.Slot()));
        count = 1;
        other.Release();
    }
}

template <class T>
void OneSlotList<T>::Release() noexcept
{
    std::destroy(Data(), Data() + count);
    if (heap)
        Deallocate(heap, capacity);
    heap = nullptr;
    count = 0;
    capacity = 0;
}

} // namespace ZTools
