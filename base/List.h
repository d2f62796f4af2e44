#pragma once
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include "base/SourceLocation.h"
#include <type_traits>
#include <utility>

namespace ZTools {

/// Throws LookupError for a list index outside -count..count-1, naming the
/// index and the caller's file and line (kept out of line so that the checked
/// access stays a single compare and branch).
[[noreturn]] void ThrowListIndexError(int index, int count, const SourceLocation& where);

/// A list index together with the place it was written: converts implicitly
/// from an int at the call site, so that an index error names the caller.
struct ListIndex {
    ListIndex(int value, const SourceLocation& where = SourceLocation::current())
        : value(value), where(where)
    {
    }
    int value;
    SourceLocation where;
};

/// How a list keeps its first elements.
enum class ListSlots {
    /// Six slots of its own (see List).
    Six,
    /// No slots of its own: a heap array of one slot comes with the first
    /// element and doubles as needed. For lists that are held by the thousand
    /// and carry one or two elements each, where six empty slots would be most
    /// of the memory.
    Lean,
};

/// The growable array of the whole program. The first six slots are storage
/// of the list itself (for elements of up to 32 bytes inside the list object,
/// for larger elements a block of six allocated with the first element, so that
/// a list of large records stays small); a seventh element moves them to a heap
/// array, which then doubles as needed. Only the elements that exist are ever
/// constructed: free slots are raw storage. A negative index counts from the
/// end: -1 is the last element. A lean list (ListSlots::Lean, see LeanList)
/// behaves the same with no slots of its own: where this page says 6 for the
/// slots of a list without a heap array, read 0 for a lean list.
template <class T, ListSlots Slots = ListSlots::Six>
class List {
public:
    /// Empty list; a capacity above 6 allocates a heap array of exactly that many slots.
    explicit List(int capacity = InlineCapacity);
    /// List of the n values; capacity is the larger of n and minCapacity.
    List(const T* values, int n, int minCapacity = 0);
    /// List of the given values in order; capacity is the larger of 6 and their number.
    List(std::initializer_list<T> values);
    /// Copies count and elements; six slots when the source holds 6 or fewer,
    /// else a heap array of the source's capacity.
    List(const List& other);
    /// Takes over a heap array of more than 6 elements, else moves them into
    /// its own six slots (a list of large elements takes over the source's
    /// storage whatever its count); the source is left empty with six slots.
    List(List&& other) noexcept;
    /// Copies the elements of a list of the other kind into storage of this
    /// kind (implicit, so that a lean list can be handed to code taking a List
    /// and the other way round, at the cost of a copy).
    template <ListSlots OtherSlots>
        requires(OtherSlots != Slots)
    List(const List<T, OtherSlots>& other);
    List& operator=(const List& other);
    List& operator=(List&& other) noexcept;
    ~List();

    /// Element i, for -count <= i < count; throws LookupError otherwise.
    T& operator[](ListIndex i) { return data[Checked(i)]; }
    const T& operator[](ListIndex i) const { return data[Checked(i)]; }
    /// Element i by value, same index rule as operator[].
    T At(ListIndex i) const { return data[Checked(i)]; }
    /// Number of elements.
    int Count() const { return count; }
    /// Number of slots of the current storage (6 until a seventh element or a
    /// larger initial capacity asks for a heap array).
    int Capacity() const { return capacity == 0 ? InlineCapacity : capacity; }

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
    /// Appends a value-initialised element; the caller fills it through item -1.
    void AppendDefault();
    /// Appends the value make() returns, made straight in the list's storage
    /// when there is room, with no temporary moved in (large records); make
    /// must not change this list.
    template <class Make>
    void AppendMade(Make&& make);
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
    /// Destroys the elements; the storage and capacity stay.
    void Clear();
    /// Reverses the order of the elements in place.
    void Reverse();
    /// Sorts with a three-way comparison cmp(a, b) (negative, zero, positive),
    /// given either references or pointers to the elements; the order of equal
    /// elements is unspecified.
    template <class Compare>
    void Sort(Compare cmp);

private:
    template <class, ListSlots>
    friend class List;

    static constexpr bool IsLean = Slots == ListSlots::Lean;
    // The slots of a list without a heap array, as Capacity() reports them.
    static constexpr int InlineCapacity = IsLean ? 0 : 6;
    // Elements this small keep their six slots inside the list object.
    static constexpr bool HasInlineSlots = !IsLean && sizeof(T) <= 32;
    // The capacity of a list without a heap array: six inline slots, or none
    // yet for large elements (their block of six comes with the first element)
    // and for lean lists.
    static constexpr int SixSlotCapacity = HasInlineSlots ? InlineCapacity : 0;
    // The first storage a list allocates: a block of six, or one slot for a lean list.
    static constexpr int FirstBlock = IsLean ? 1 : 6;
    // The six inline slots, one byte for other lists of the six-slot kind
    // (their layout as it always was), nothing for a lean list.
    template <std::size_t Bytes>
    struct InlineBuffer {
        alignas(T) unsigned char bytes[Bytes];
    };
    struct NoBuffer {
    };
    using Buffer = std::conditional_t<IsLean, NoBuffer, InlineBuffer<HasInlineSlots ? 6 * sizeof(T) : 1>>;

    int Checked(const ListIndex& i) const
    {
        const int index = i.value < 0 ? i.value + count : i.value;
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(count)) [[unlikely]]
            ThrowListIndexError(i.value, count, i.where);
        return index;
    }
    T* InlineSlots()
    {
        if constexpr (HasInlineSlots)
            return reinterpret_cast<T*>(inlineBuffer.bytes);
        else
            return nullptr;
    }
    static T* Allocate(int slots) { return std::allocator<T>().allocate(static_cast<std::size_t>(slots)); }
    static void Deallocate(T* slots, int n) { std::allocator<T>().deallocate(slots, static_cast<std::size_t>(n)); }
    void DestroyFrom(int first);
    void Release();
    void CopyFrom(const List& other);
    void AppendCopies(const T* values, int n);
    void MoveFrom(List& other) noexcept;
    template <class Value>
    void AppendGrowing(Value&& value);

    T* data;
    int count;
    int capacity;   // slots of the storage data points to: 0 (none yet), 6 or a heap array's size
    [[no_unique_address]] Buffer inlineBuffer;
};

/// A list without slots of its own (16 bytes): for the short lists of records
/// held by the thousand, such as the per-result-set values of a front point.
template <class T>
using LeanList = List<T, ListSlots::Lean>;

/// Moves the elements into storage of exactly their number (the list's own
/// slots when they take them), for a list kept long after it stopped growing:
/// a doubled array holds up to twice the memory its elements need.
template <class T, ListSlots Slots>
void ShrinkToCount(List<T, Slots>& list)
{
    if (list.Capacity() == list.Count())
        return;
    List<T, Slots> exact(list.Count());
    for (T& element : list)
        exact.Append(std::move(element));
    list = std::move(exact);
}

template <class T, ListSlots Slots>
List<T, Slots>::List(int initialCapacity) : data(InlineSlots()), count(0), capacity(SixSlotCapacity)
{
    if (initialCapacity > InlineCapacity) {
        data = Allocate(initialCapacity);
        capacity = initialCapacity;
    }
}

template <class T, ListSlots Slots>
List<T, Slots>::List(const T* values, int n, int minCapacity) : List(std::max(n, minCapacity))
{
    AppendCopies(values, n);
}

template <class T, ListSlots Slots>
List<T, Slots>::List(std::initializer_list<T> values) : List(static_cast<int>(values.size()))
{
    AppendCopies(values.begin(), static_cast<int>(values.size()));
}

template <class T, ListSlots Slots>
List<T, Slots>::List(const List& other) : data(InlineSlots()), count(0), capacity(SixSlotCapacity)
{
    CopyFrom(other);
}

template <class T, ListSlots Slots>
List<T, Slots>::List(List&& other) noexcept : data(InlineSlots()), count(0), capacity(SixSlotCapacity)
{
    MoveFrom(other);
}

template <class T, ListSlots Slots>
template <ListSlots OtherSlots>
    requires(OtherSlots != Slots)
List<T, Slots>::List(const List<T, OtherSlots>& other) : List(other.count)
{
    AppendCopies(other.data, other.count);
}

template <class T, ListSlots Slots>
List<T, Slots>& List<T, Slots>::operator=(const List& other)
{
    if (this == &other)
        return *this;
    Release();
    CopyFrom(other);
    return *this;
}

template <class T, ListSlots Slots>
List<T, Slots>& List<T, Slots>::operator=(List&& other) noexcept
{
    if (this == &other)
        return *this;
    Release();
    MoveFrom(other);
    return *this;
}

template <class T, ListSlots Slots>
List<T, Slots>::~List()
{
    Release();
}

template <class T, ListSlots Slots>
void List<T, Slots>::DestroyFrom(int first)
{
    std::destroy(data + first, data + count);
    count = first;
}

template <class T, ListSlots Slots>
void List<T, Slots>::Clear()
{
    DestroyFrom(0);
}

// Destroys the elements and frees a heap array: the list is then empty with
// its six slots.
template <class T, ListSlots Slots>
void List<T, Slots>::Release()
{
    DestroyFrom(0);
    if (data != InlineSlots())
        Deallocate(data, capacity);
    data = InlineSlots();
    capacity = SixSlotCapacity;
}

// Expects an empty list with its six slots.
template <class T, ListSlots Slots>
void List<T, Slots>::CopyFrom(const List& other)
{
    if (other.count > InlineCapacity) {
        data = Allocate(other.capacity);
        capacity = other.capacity;
    }
    AppendCopies(other.data, other.count);
}

// Expects an empty list. Copies that fit the storage at hand are made in one
// sweep (a single move of bytes for plain elements) rather than an append,
// with its test for room, each; a throwing copy leaves the list empty.
template <class T, ListSlots Slots>
void List<T, Slots>::AppendCopies(const T* values, int n)
{
    if (n <= 0)
        return;
    if (n > capacity) {
        for (int i = 0; i < n; ++i)
            Append(values[i]);
        return;
    }
    std::uninitialized_copy_n(values, n, data);
    count = n;
}

// Expects an empty list with its six slots.
template <class T, ListSlots Slots>
void List<T, Slots>::MoveFrom(List& other) noexcept
{
    if (other.count > InlineCapacity || (!HasInlineSlots && other.data != nullptr)) {
        data = other.data;
        capacity = other.capacity;
        count = other.count;
        other.data = other.InlineSlots();
        other.capacity = SixSlotCapacity;
        other.count = 0;
        return;
    }
    // Small elements, at most six of them: into the inline slots.
    for (int i = 0; i < other.count; ++i)
        std::construct_at(data + i, std::move(other.data[i]));
    count = other.count;
    other.Release();
}

// The new element goes into the new storage before the old elements are moved
// over, so a value that refers into this list is read while still intact.
template <class T, ListSlots Slots>
template <class Value>
void List<T, Slots>::AppendGrowing(Value&& value)
{
    const int newCapacity = capacity == 0 ? FirstBlock : 2 * capacity;
    // Frees the new storage when constructing an element throws.
    struct Storage {
        T* slots;
        int n;
        ~Storage()
        {
            if (slots != nullptr)
                Deallocate(slots, n);
        }
    } fresh{Allocate(newCapacity), newCapacity};
    T* newData = fresh.slots;
    std::construct_at(newData + count, std::forward<Value>(value));
    try {
        std::uninitialized_move(data, data + count, newData);
    } catch (...) {
        std::destroy_at(newData + count);   // cleanup only; the exception goes on
        throw;
    }
    fresh.slots = nullptr;
    std::destroy(data, data + count);
    if (data != InlineSlots())
        Deallocate(data, capacity);
    data = newData;
    capacity = newCapacity;
    ++count;
}

template <class T, ListSlots Slots>
inline void List<T, Slots>::Append(const T& value)
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(value);
        return;
    }
    std::construct_at(data + count, value);
    ++count;
}

template <class T, ListSlots Slots>
template <class Make>
inline void List<T, Slots>::AppendMade(Make&& make)
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(make());
        return;
    }
    // A prvalue initialises the slot itself: no copy, no move.
    ::new (static_cast<void*>(data + count)) T(make());
    ++count;
}

template <class T, ListSlots Slots>
inline void List<T, Slots>::Append(T&& value)
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(std::move(value));
        return;
    }
    std::construct_at(data + count, std::move(value));
    ++count;
}

template <class T, ListSlots Slots>
void List<T, Slots>::AppendDefault()
{
    if (count == capacity) [[unlikely]] {
        AppendGrowing(T());
        return;
    }
    std::construct_at(data + count);
    ++count;
}

template <class T, ListSlots Slots>
void List<T, Slots>::AppendAll(const List& other)
{
    // Re-read other.data each time: with other == *this the storage may move.
    const int n = other.count;
    for (int i = 0; i < n; ++i)
        Append(other.data[i]);
}

template <class T, ListSlots Slots>
void List<T, Slots>::AppendUnique(const T& value)
{
    for (int i = 0; i < count; ++i) {
        if (data[i] == value)
            return;
    }
    Append(value);
}

template <class T, ListSlots Slots>
void List<T, Slots>::Insert(ListIndex where, T value)
{
    const int index = where.value;
    if (index < 0 || index > count)
        ThrowListIndexError(index, count, where.where);
    AppendDefault();
    for (int i = count - 1; i > index; --i)
        data[i] = std::move(data[i - 1]);
    data[index] = std::move(value);
}

template <class T, ListSlots Slots>
int List<T, Slots>::RemoveAt(ListIndex index)
{
    const int at = Checked(index);
    for (int i = at; i < count - 1; ++i)
        data[i] = std::move(data[i + 1]);
    DestroyFrom(count - 1);
    return count;
}

template <class T, ListSlots Slots>
int List<T, Slots>::RemoveLast()
{
    if (count > 0)
        DestroyFrom(count - 1);
    return count;
}

template <class T, ListSlots Slots>
void List<T, Slots>::Reverse()
{
    for (int i = 0; i < count / 2; ++i) {
        using std::swap;
        swap(data[i], data[count - 1 - i]);
    }
}

template <class T, ListSlots Slots>
template <class Compare>
void List<T, Slots>::Sort(Compare cmp)
{
    // std::sort moves elements with their own operations; a byte-wise sort
    // would corrupt elements that point into themselves (inline buffers).
    if constexpr (std::is_invocable_v<Compare&, const T&, const T&>)
        std::sort(data, data + count, [&cmp](const T& a, const T& b) { return cmp(a, b) < 0; });
    else
        std::sort(data, data + count, [&cmp](const T& a, const T& b) { return cmp(&a, &b) < 0; });
}

} // namespace ZTools
