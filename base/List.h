#pragma once
#include <algorithm>
#include <initializer_list>
#include <source_location>
#include <type_traits>
#include <utility>

namespace ZTools {

/// Throws LookupError for a list index outside -count..count-1, naming the
/// index and the caller's file and line (kept out of line so that the checked
/// access stays a single compare and branch).
[[noreturn]] void ThrowListIndexError(int index, int count, const std::source_location& where);

/// A list index together with the place it was written: converts implicitly
/// from an int at the call site, so that an index error names the caller.
struct ListIndex {
    ListIndex(int value, const std::source_location& where = std::source_location::current())
        : value(value), where(where)
    {
    }
    int value;
    std::source_location where;
};

/// The growable array of the whole program. Six elements live inside the list
/// itself; a seventh moves them to a heap array, which then doubles as needed.
/// A negative index counts from the end: -1 is the last element.
template <class T>
class List {
public:
    /// Empty list; a capacity above 6 allocates a heap array of exactly that many slots.
    explicit List(int capacity = InlineCapacity);
    /// List of the n values; capacity is the larger of n and minCapacity.
    List(const T* values, int n, int minCapacity = 0);
    /// List of the given values in order; capacity is the larger of 6 and their number.
    List(std::initializer_list<T> values);
    /// Copies count and elements; inline when the source holds 6 or fewer, else
    /// a heap array of the source's capacity.
    List(const List& other);
    /// Takes over a heap array of more than 6 elements, else moves them inline;
    /// the source is left empty and inline.
    List(List&& other) noexcept;
    List& operator=(const List& other);
    List& operator=(List&& other) noexcept;
    virtual ~List();

    /// Element i, for -count <= i < count; throws LookupError otherwise.
    T& operator[](ListIndex i) { return data[Checked(i)]; }
    const T& operator[](ListIndex i) const { return data[Checked(i)]; }
    /// Element i by value, same index rule as operator[].
    T At(ListIndex i) const { return data[Checked(i)]; }
    /// Number of elements.
    int Count() const { return count; }
    /// Number of slots of the current storage (6 while inline).
    int Capacity() const { return capacity; }

    /// First element, or null for an empty list.
    T* begin() { return count ? data : nullptr; }
    /// One past the last element, or null for an empty list.
    T* end() { return count ? data + count : nullptr; }
    const T* begin() const { return count ? data : nullptr; }
    const T* end() const { return count ? data + count : nullptr; }

    /// Adds the value at the end; a value that is an element of this list is
    /// appended correctly even when the storage moves.
    void Append(const T& value);
    void Append(T&& value);
    /// Makes one more slot part of the list without assigning it; the caller
    /// fills it through item -1.
    void AppendDefault();
    /// Appends the other list's elements in order.
    void AppendAll(const List& other);
    /// Appends the value unless an element equals it (linear search).
    void AppendUnique(const T& value);
    /// Puts the value at index, 0 <= index <= count; later elements move up.
    /// Throws LookupError for an index outside that range.
    void Insert(ListIndex index, T value);
    /// Removes element index (negative counts from the end); later elements move
    /// down. Returns the new count; throws LookupError for an index out of range.
    int RemoveAt(ListIndex index);
    /// Drops the last element when there is one; returns the new count.
    int RemoveLast();
    /// Sets the count to 0; the storage and capacity stay.
    void Clear() { count = 0; }
    /// Reverses the order of the elements in place.
    void Reverse();
    /// Sorts with a three-way comparison cmp(a, b) (negative, zero, positive),
    /// given either references or pointers to the elements; the order of equal
    /// elements is unspecified.
    template <class Compare>
    void Sort(Compare cmp);

private:
    static constexpr int InlineCapacity = 6;

    int Checked(const ListIndex& i) const
    {
        const int index = i.value < 0 ? i.value + count : i.value;
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(count)) [[unlikely]]
            ThrowListIndexError(i.value, count, i.where);
        return index;
    }
    bool IsInline() const { return data == inlineBuffer; }
    void ReleaseHeap();
    void CopyFrom(const List& other);
    void MoveFrom(List& other) noexcept;
    template <class Value>
    void AppendGrowing(Value&& value);

    T* data;
    T inlineBuffer[InlineCapacity];
    int count;
    int capacity;
};

template <class T>
List<T>::List(int initialCapacity) : data(inlineBuffer), count(0), capacity(InlineCapacity)
{
    if (initialCapacity > InlineCapacity) {
        data = new T[initialCapacity];
        capacity = initialCapacity;
    }
}

template <class T>
List<T>::List(const T* values, int n, int minCapacity) : List(std::max(n, minCapacity))
{
    for (int i = 0; i < n; ++i)
        data[i] = values[i];
    count = n;
}

template <class T>
List<T>::List(std::initializer_list<T> values) : List(static_cast<int>(values.size()))
{
    for (const T& value : values)
        data[count++] = value;
}

template <class T>
List<T>::List(const List& other) : data(inlineBuffer), count(0), capacity(InlineCapacity)
{
    CopyFrom(other);
}

template <class T>
List<T>::List(List&& other) noexcept : data(inlineBuffer), count(0), capacity(InlineCapacity)
{
    MoveFrom(other);
}

template <class T>
List<T>& List<T>::operator=(const List& other)
{
    if (this == &other)
        return *this;
    ReleaseHeap();
    CopyFrom(other);
    return *this;
}

template <class T>
List<T>& List<T>::operator=(List&& other) noexcept
{
    if (this == &other)
        return *this;
    ReleaseHeap();
    MoveFrom(other);
    return *this;
}

template <class T>
List<T>::~List()
{
    if (!IsInline())
        delete[] data;
}

template <class T>
void List<T>::ReleaseHeap()
{
    if (!IsInline())
        delete[] data;
    data = inlineBuffer;
    capacity = InlineCapacity;
    count = 0;
}

// Expects an inline, empty list.
template <class T>
void List<T>::CopyFrom(const List& other)
{
    if (other.count > InlineCapacity) {
        data = new T[other.capacity];
        capacity = other.capacity;
    }
    for (int i = 0; i < other.count; ++i)
        data[i] = other.data[i];
    count = other.count;
}

// Expects an inline, empty list.
template <class T>
void List<T>::MoveFrom(List& other) noexcept
{
    if (other.count > InlineCapacity) {
        data = other.data;
        capacity = other.capacity;
        other.data = other.inlineBuffer;
    } else {
        for (int i = 0; i < other.count; ++i)
            data[i] = std::move(other.data[i]);
        if (!other.IsInline())
            delete[] other.data;
        other.data = other.inlineBuffer;
    }
    count = other.count;
    other.count = 0;
    other.capacity = InlineCapacity;
}

// The new element goes into the new storage before the old elements are moved
// over, so a value that refers into this list is read while still intact.
template <class T>
template <class Value>
void List<T>::AppendGrowing(Value&& value)
{
    const int newCapacity = IsInline() ? 2 * InlineCapacity : 2 * capacity;
    T* newData = new T[newCapacity];
    newData[count] = std::forward<Value>(value);
    for (int i = 0; i < count; ++i)
        newData[i] = std::move(data[i]);
    if (!IsInline())
        delete[] data;
    data = newData;
    capacity = newCapacity;
    ++count;
}

template <class T>
inline void List<T>::Append(const T& value)
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(value);
        return;
    }
    data[count++] = value;
}

template <class T>
inline void List<T>::Append(T&& value)
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(std::move(value));
        return;
    }
    data[count++] = std::move(value);
}

template <class T>
void List<T>::AppendDefault()
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(T());
        return;
    }
    ++count;
}

template <class T>
void List<T>::AppendAll(const List& other)
{
    // Re-read other.data each time: with other == *this the storage may move.
    const int n = other.count;
    for (int i = 0; i < n; ++i)
        Append(other.data[i]);
}

template <class T>
void List<T>::AppendUnique(const T& value)
{
    for (int i = 0; i < count; ++i) {
        if (data[i] == value)
            return;
    }
    Append(value);
}

template <class T>
void List<T>::Insert(ListIndex where, T value)
{
    const int index = where.value;
    if (index < 0 || index > count)
        ThrowListIndexError(index, count, where.where);
    AppendDefault();
    for (int i = count - 1; i > index; --i)
        data[i] = std::move(data[i - 1]);
    data[index] = std::move(value);
}

template <class T>
int List<T>::RemoveAt(ListIndex index)
{
    const int at = Checked(index);
    for (int i = at; i < count - 1; ++i)
        data[i] = std::move(data[i + 1]);
    return --count;
}

template <class T>
int List<T>::RemoveLast()
{
    if (count > 0)
        --count;
    return count;
}

template <class T>
void List<T>::Reverse()
{
    for (int i = 0; i < count / 2; ++i) {
        using std::swap;
        swap(data[i], data[count - 1 - i]);
    }
}

template <class T>
template <class Compare>
void List<T>::Sort(Compare cmp)
{
    // std::sort moves elements with their own operations; a byte-wise sort
    // would corrupt elements that point into themselves (inline buffers).
    if constexpr (std::is_invocable_v<Compare&, const T&, const T&>)
        std::sort(data, data + count, [&cmp](const T& a, const T& b) { return cmp(a, b) < 0; });
    else
        std::sort(data, data + count, [&cmp](const T& a, const T& b) { return cmp(&a, &b) < 0; });
}

} // namespace ZTools
