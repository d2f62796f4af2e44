#pragma once
#include "base/Prefetch.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace ZTools {

/// Priority queue kept as an implicit binary tree in an array (slot 0 unused).
/// The entry that compares lowest under Compare is on top; among equal entries
/// the one pushed first stays on top. Handles follow an entry as it moves, so
/// that it can be removed from the middle of the queue. A queue class that names
/// itself as Final (and so is the class whose Compare counts) has its Compare called
/// directly, where the compiler can inline it.
template <class T, class Final = void>
class Heap {
public:
    /// Position of one entry; valid from PushWithHandle until the entry is
    /// popped or removed, after which the heap may hand it out again.
    struct Handle {
        int index;
        Handle* next;
    };

    /// Room for about expectedSize entries: (expectedSize + 1) * 1.1 slots.
    explicit Heap(int expectedSize);
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;
    virtual ~Heap();

    /// Three-way comparison of two entries: negative keeps a above b.
    virtual int Compare(const T& a, const T& b) const = 0;

    /// Adds the entry without a handle.
    void Push(const T& entry) { PushSlot(entry, nullptr); }
    /// Adds the entry and returns a handle that follows it.
    Handle* PushWithHandle(const T& entry);
    /// The top entry, or null when the heap is empty.
    T* Top() { return count > 0 ? &slots[1].entry : nullptr; }
    /// Removes the top entry and returns it; it stays readable until the next
    /// push. Null when the heap is empty.
    T* Pop();
    /// Removes the handle's entry; false when the entry was popped or removed
    /// already (the handle not handed out again since).
    bool Remove(Handle* handle);
    /// The entry that the handle follows, to be changed in place; null when it
    /// was popped or removed. The entry does not move: the comparisons after
    /// the change see the new value where it stands.
    T* EntryOf(const Handle* handle)
    {
        return handle && handle->index <= count ? &slots[handle->index].entry : nullptr;
    }
    const T* EntryOf(const Handle* handle) const
    {
        return handle && handle->index <= count ? &slots[handle->index].entry : nullptr;
    }
    /// Empties the heap and releases the handles; the slot array stays.
    void Clear();
    /// Clear, and gives back the slot array for the room a new heap for
    /// expectedSize entries has: a queue that grew large frees its memory.
    void Release(int expectedSize);
    /// Number of entries.
    int Count() const { return count; }
    /// Number of slots (entries fit while Count() + 1 < Capacity()).
    int Capacity() const { return capacity; }

private:
    struct Slot {
        T entry{};
        Handle* handle = nullptr;
    };
    static constexpr int HandlesPerBlock = 100;
    struct HandleBlock {
        HandleBlock* next;
        Handle handles[HandlesPerBlock];
    };
    // A released handle points past any count, so a second removal is refused.
    static constexpr int ReleasedIndex = INT_MAX;

    void PushSlot(const T& entry, Handle* handle);
    int Order(const T& a, const T& b) const
    {
        if constexpr (std::is_void_v<Final>)
            return Compare(a, b);
        else
            return static_cast<const Final*>(this)->Final::Compare(a, b);
    }
    void Swap(int i, int j);
    void LoadAhead(int i) const;
    void LoadSlotsAhead(int a) const;
    void SiftUp(int a);
    void SiftDown(int a);
    void MoveSlot(int from, int to);
    void Place(Slot&& slot, int at);
    Handle* TakeHandle();
    void ReleaseHandle(Handle* handle);
    void ReleaseBlocks();
    static int SlotsFor(int expectedSize) { return std::max(2, static_cast<int>((expectedSize + 1) * 1.1)); }

    Slot* slots;
    int count;
    int capacity;
    Handle* freeHandles;
    HandleBlock* handleBlocks;
};

template <class T, class Final>
Heap<T, Final>::Heap(int expectedSize)
    : count(0),
      capacity(SlotsFor(expectedSize)),
      freeHandles(nullptr),
      handleBlocks(nullptr)
{
    slots = new Slot[capacity];
}

template <class T, class Final>
Heap<T, Final>::~Heap()
{
    ReleaseBlocks();
    delete[] slots;
}

template <class T, class Final>
typename Heap<T, Final>::Handle* Heap<T, Final>::PushWithHandle(const T& entry)
{
    Handle* handle = TakeHandle();
    PushSlot(entry, handle);
    return handle;
}

template <class T, class Final>
void Heap<T, Final>::PushSlot(const T& entry, Handle* handle)
{
    if (count + 1 >= capacity) {
        const int newCapacity = 2 * capacity;
        Slot* newSlots = new Slot[newCapacity];
        for (int i = 1; i <= count; ++i)
            newSlots[i] = std::move(slots[i]);
        delete[] slots;
        slots = newSlots;
        capacity = newCapacity;
    }
    ++count;
    slots[count].entry = entry;
    slots[count].handle = handle;
    if (handle)
        handle->index = count;
    SiftUp(count);
}

template <class T, class Final>
T* Heap<T, Final>::Pop()
{
    if (count == 0)
        return nullptr;
    Swap(1, count);
    --count;
    SiftDown(1);
    Slot& popped = slots[count + 1];
    if (popped.handle) {
        ReleaseHandle(popped.handle);
        popped.handle = nullptr;
    }
    return &popped.entry;
}

template <class T, class Final>
bool Heap<T, Final>::Remove(Handle* handle)
{
    if (!handle || handle->index > count)
        return false;
    const int i = handle->index;
    slots[i].handle = nullptr;
    ReleaseHandle(handle);
    if (i == count) {
        --count;
        return true;
    }
    Swap(i, count);
    --count;
    if (i > 1 && Order(slots[i].entry, slots[i / 2].entry) < 0)
        SiftUp(i);
    else
        SiftDown(i);
    return true;
}

template <class T, class Final>
void Heap<T, Final>::Clear()
{
    for (int i = 1; i <= count; ++i)
        slots[i].handle = nullptr;
    count = 0;
    ReleaseBlocks();
}

template <class T, class Final>
void Heap<T, Final>::Release(int expectedSize)
{
    Clear();
    const int room = SlotsFor(expectedSize);
    Slot* fresh = new Slot[room];
    delete[] slots;
    slots = fresh;
    capacity = room;
}

template <class T, class Final>
void Heap<T, Final>::Swap(int i, int j)
{
    using std::swap;
    swap(slots[i].entry, slots[j].entry);
    swap(slots[i].handle, slots[j].handle);
    if (slots[i].handle)
        slots[i].handle->index = i;
    if (slots[j].handle)
        slots[j].handle->index = j;
}

// The sifts make the comparisons and end in the places that swapping the moving entry
// step by step would, but move each entry they pass once and put the moving one down at
// the end.

// Pointer entries are compared by what they point to, which lies anywhere in
// memory: the sifts ask for the records of the slots they may compare next
// (down: every slot three levels below; up: the next parent but one), so that
// they do not wait for each level's records in turn. The first 64 bytes of a
// record are asked for, which straddle two lines unless the record starts on
// one. Only a hint: the comparisons and so the order stay the same.
template <class T, class Final>
void Heap<T, Final>::LoadAhead(int i) const
{
    if constexpr (std::is_pointer_v<T>) {
        if (i < 1 || i > count)
            return;
        constexpr std::size_t kLeading = std::min<std::size_t>(sizeof(std::remove_pointer_t<T>), 64);
        const char* record = reinterpret_cast<const char*>(slots[i].entry);
        PrefetchLine(record);
        if constexpr (kLeading > 1)
            PrefetchLine(record + (kLeading - 1));
    }
}

// In a large heap the slots below the top levels miss the cache too, and the
// records cannot be asked for before their slots are in: the sift down asks for
// the sixteen slots four levels below slot a, whose records it asks for a
// level later. An entry held by value and larger than a pointer pair carries
// what Compare reads in the slot itself (a rank copied from its record): for
// it the eight slots three levels below are asked for, as a record would be.
template <class T, class Final>
void Heap<T, Final>::LoadSlotsAhead(int a) const
{
    constexpr bool kRecords = std::is_pointer_v<T>;
    constexpr bool kRanks = !kRecords && sizeof(T) > 2 * sizeof(void*);
    if constexpr (kRecords || kRanks) {
        constexpr int kLevelWidth = kRecords ? 16 : 8;
        if (a > count / kLevelWidth)
            return;
        const int i = kLevelWidth * a;
        const int last = std::min(i + kLevelWidth - 1, count);
        const char* from = reinterpret_cast<const char*>(&slots[i]);
        const char* to = reinterpret_cast<const char*>(&slots[last + 1]) - 1;
        for (const char* line = from; line <= to; line += 64)
            PrefetchLine(line);
        PrefetchLine(to);
    }
}

template <class T, class Final>
void Heap<T, Final>::SiftUp(int a)
{
    if (a <= 1 || Order(slots[a / 2].entry, slots[a].entry) <= 0)
        return;
    Slot moving = std::move(slots[a]);
    do {
        LoadAhead(a / 4);
        MoveSlot(a / 2, a);
        a /= 2;
    } while (a > 1 && Order(slots[a / 2].entry, moving.entry) > 0);
    Place(std::move(moving), a);
}

template <class T, class Final>
void Heap<T, Final>::SiftDown(int a)
{
    Slot moving = std::move(slots[a]);
    while (2 * a <= count) {
        LoadSlotsAhead(a);
        for (int i = 8 * a; i < 8 * a + 8; ++i)
            LoadAhead(i);
        int child = 2 * a;
        if (child < count && Order(slots[child].entry, slots[child + 1].entry) > 0)
            ++child;
        if (Order(moving.entry, slots[child].entry) <= 0)
            break;
        MoveSlot(child, a);
        a = child;
    }
    Place(std::move(moving), a);
}

template <class T, class Final>
void Heap<T, Final>::MoveSlot(int from, int to)
{
    slots[to] = std::move(slots[from]);
    if (slots[to].handle)
        slots[to].handle->index = to;
}

template <class T, class Final>
void Heap<T, Final>::Place(Slot&& slot, int at)
{
    slots[at] = std::move(slot);
    if (slots[at].handle)
        slots[at].handle->index = at;
}

template <class T, class Final>
typename Heap<T, Final>::Handle* Heap<T, Final>::TakeHandle()
{
    if (!freeHandles) {
        auto* block = new HandleBlock;
        block->next = handleBlocks;
        handleBlocks = block;
        for (int i = 0; i < HandlesPerBlock; ++i) {
            block->handles[i].index = ReleasedIndex;
            block->handles[i].next = i + 1 < HandlesPerBlock ? &block->handles[i + 1] : nullptr;
        }
        freeHandles = &block->handles[0];
    }
    Handle* handle = freeHandles;
    freeHandles = handle->next;
    handle->next = nullptr;
    return handle;
}

template <class T, class Final>
void Heap<T, Final>::ReleaseHandle(Handle* handle)
{
    handle->index = ReleasedIndex;
    handle->next = freeHandles;
    freeHandles = handle;
}

template <class T, class Final>
void Heap<T, Final>::ReleaseBlocks()
{
    while (handleBlocks) {
        HandleBlock* next = handleBlocks->next;
        delete handleBlocks;
        handleBlocks = next;
    }
    freeHandles = nullptr;
}

} // namespace ZTools
