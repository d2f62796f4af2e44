#include "base/CheckList.h"
#include "base/DLList.h"
#include "base/ExceptBase.h"
#include "base/Heap.h"
#include "base/Pair.h"
#include "base/SmallSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

using ZTools::Heap;
using ZTools::Pair;

namespace {

using Entry = Pair<int, double>;

// Smallest second on top.
class SmallestFirst : public Heap<Entry> {
public:
    SmallestFirst() : Heap<Entry>(100) {}
    int Compare(const Entry& a, const Entry& b) const override
    {
        return a.second < b.second ? -1 : (a.second > b.second ? 1 : 0);
    }
};

// Largest second on top.
class LargestFirst : public Heap<Entry> {
public:
    LargestFirst() : Heap<Entry>(100) {}
    int Compare(const Entry& a, const Entry& b) const override
    {
        return a.second > b.second ? -1 : (a.second < b.second ? 1 : 0);
    }
};

// SmallestFirst again, naming itself so that the queue calls its Compare directly.
class SmallestFirstDirect final : public Heap<Entry, SmallestFirstDirect> {
public:
    SmallestFirstDirect() : Heap(100) {}
    int Compare(const Entry& a, const Entry& b) const override
    {
        return a.second < b.second ? -1 : (a.second > b.second ? 1 : 0);
    }
};

// SmallestFirst over pointers to entries kept elsewhere, as a queue of records does.
class SmallestFirstByPointer final : public Heap<const Entry*, SmallestFirstByPointer> {
public:
    SmallestFirstByPointer() : Heap(100) {}
    int Compare(const Entry* const& a, const Entry* const& b) const override
    {
        return a->second < b->second ? -1 : (a->second > b->second ? 1 : 0);
    }
};

// An entry that carries its rank by value beside padding, as a queue of ranks
// copied from records does: larger than two pointers, so the sifts ask for
// slots ahead instead of records.
struct RankedEntry {
    int id = 0;
    double key = 0.0;
    double padding[3] = {};
};

class SmallestFirstByRank final : public Heap<RankedEntry, SmallestFirstByRank> {
public:
    SmallestFirstByRank() : Heap(100) {}
    int Compare(const RankedEntry& a, const RankedEntry& b) const override
    {
        return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
    }
};

// Pushes with four distinct keys (many ties), removals through handles and pops from a
// seeded sequence; a digest of the ids in the order they leave (-1 for a removal).
// `make` turns an entry into what the queue holds and `idOf` reads the id back.
template <class Queue, class Make, class IdOf>
std::uint64_t TieOrderDigest(Queue& queue, Make make, IdOf idOf)
{
    std::uint32_t state = 12345u;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<typename Queue::Handle*> handles;
    std::uint64_t digest = 1469598103934665603ull;
    auto record = [&digest](int id) { digest = (digest ^ std::uint64_t(id + 1)) * 1099511628211ull; };
    for (int step = 0; step < 2000; ++step) {
        const std::uint32_t choice = next() % 10;
        if (choice < 6 || handles.empty()) {
            handles.push_back(queue.PushWithHandle(make(Entry{step, double(next() % 4)})));
        } else if (choice < 8) {
            const std::size_t k = next() % handles.size();
            if (queue.Remove(handles[k]))
                record(-1);
            handles.erase(handles.begin() + long(k));
        } else if (const auto* top = queue.Pop()) {
            record(idOf(*top));
            handles.clear(); // a pop may hand a released handle out again
        }
    }
    while (const auto* top = queue.Pop())
        record(idOf(*top));
    return digest;
}

template <class Queue>
std::uint64_t TieOrderDigest(Queue& queue)
{
    return TieOrderDigest(queue, [](const Entry& e) { return e; }, [](const Entry& e) { return e.first; });
}

std::vector<int> PopAllIds(Heap<Entry>& heap)
{
    std::vector<int> ids;
    while (const Entry* top = heap.Pop())
        ids.push_back(top->first);
    return ids;
}

} // namespace

TEST(Heap, PopOrderOfBothQueues)
{
    SmallestFirst smallest;
    LargestFirst largest;
    for (const Entry& e : {Entry{3, 3.0}, Entry{1, 1.0}, Entry{2, 2.0}}) {
        smallest.Push(e);
        largest.Push(e);
    }
    EXPECT_EQ(PopAllIds(smallest), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(PopAllIds(largest), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(smallest.Pop(), nullptr);
    EXPECT_EQ(smallest.Top(), nullptr);
    EXPECT_EQ(smallest.Count(), 0);
}

TEST(Heap, EqualKeysLeaveInAFixedOrderWhicheverWayCompareIsCalled)
{
    // Callers' results hang on the order among equal keys (which edge of a front of equal
    // edges comes first), so the sifts keep it to the entry: the digest is that of the
    // queue that swapped entries level by level.
    constexpr std::uint64_t kDigest = 0xe0d1840c0e9b4752ull;
    SmallestFirst throughTable;
    SmallestFirstDirect direct;
    EXPECT_EQ(TieOrderDigest(throughTable), kDigest);
    EXPECT_EQ(TieOrderDigest(direct), kDigest);
    // Pointer entries, whose records the sifts ask for ahead of comparing them.
    std::deque<Entry> records;
    SmallestFirstByPointer byPointer;
    auto keep = [&records](const Entry& e) {
        records.push_back(e);
        return &records.back();
    };
    EXPECT_EQ(TieOrderDigest(byPointer, keep, [](const Entry* e) { return e->first; }), kDigest);
    // Ranks held by value, whose slots the sifts ask for ahead.
    SmallestFirstByRank byRank;
    auto rank = [](const Entry& e) { return RankedEntry{e.first, e.second}; };
    EXPECT_EQ(TieOrderDigest(byRank, rank, [](const RankedEntry& e) { return e.id; }), kDigest);
}

TEST(Heap, EntryOfFollowsTheEntryUntilItLeaves)
{
    SmallestFirst heap;
    std::vector<Heap<Entry>::Handle*> handles;
    for (int i = 0; i < 20; ++i)
        handles.push_back(heap.PushWithHandle({i, static_cast<double>(20 - i)}));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const Entry* entry = heap.EntryOf(handles[i]);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->first, i) << "the handle's own entry wherever the sifts put it";
    }
    // A change in place stays where it is; the pop hands out the changed entry.
    heap.EntryOf(handles[19])->second = 0.5;
    const Entry* top = heap.Pop();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->first, 19);
    EXPECT_EQ(top->second, 0.5);
    EXPECT_EQ(heap.EntryOf(handles[19]), nullptr) << "popped";
    ASSERT_TRUE(heap.Remove(handles[7]));
    EXPECT_EQ(heap.EntryOf(handles[7]), nullptr) << "removed";
    EXPECT_EQ(heap.EntryOf(nullptr), nullptr);
    EXPECT_EQ(heap.EntryOf(handles[3])->first, 3) << "the others still follow their entries";
}

TEST(Heap, FirstPushedOfEqualKeysStaysOnTop)
{
    SmallestFirst heap;
    heap.Push({1, 5.0});
    heap.Push({2, 5.0});
    heap.Push({3, 5.0});
    heap.Push({4, 7.0});
    EXPECT_EQ(heap.Top()->first, 1);
    EXPECT_EQ(heap.Pop()->first, 1);
}

TEST(Heap, ManyEntriesComeOutSortedAndGrowAt111)
{
    SmallestFirst heap;
    EXPECT_EQ(heap.Capacity(), 111);
    for (int i = 0; i < 110; ++i)
        heap.Push({i, static_cast<double>((i * 37) % 110)});
    EXPECT_EQ(heap.Capacity(), 111);
    heap.Push({110, -1.0});
    EXPECT_EQ(heap.Capacity(), 222);
    double last = -2.0;
    int popped = 0;
    while (const Entry* e = heap.Pop()) {
        EXPECT_LE(last, e->second);
        last = e->second;
        ++popped;
    }
    EXPECT_EQ(popped, 111);
}

TEST(Heap, ReleaseGivesBackTheGrownSlotsAndTheHeapWorksOn)
{
    SmallestFirst heap;
    for (int i = 0; i < 500; ++i)
        heap.PushWithHandle({i, static_cast<double>((i * 37) % 500)});
    EXPECT_EQ(heap.Capacity(), 888);
    heap.Release(10);
    EXPECT_EQ(heap.Count(), 0);
    EXPECT_EQ(heap.Capacity(), 12);
    EXPECT_EQ(heap.Top(), nullptr);
    for (int i = 0; i < 20; ++i)
        heap.Push({i, static_cast<double>(20 - i)});
    EXPECT_EQ(heap.Capacity(), 24);
    std::vector<int> expected;
    for (int i = 19; i >= 0; --i)
        expected.push_back(i);
    EXPECT_EQ(PopAllIds(heap), expected);
}

TEST(Heap, HandlesFollowEntriesAndRemove)
{
    SmallestFirst heap;
    std::vector<Heap<Entry>::Handle*> handles;
    for (int i = 0; i < 10; ++i)
        handles.push_back(heap.PushWithHandle({i, static_cast<double>(10 - i)}));
    EXPECT_TRUE(heap.Remove(handles[4]));   // from the middle
    EXPECT_TRUE(heap.Remove(handles[0]));   // the largest key
    EXPECT_FALSE(heap.Remove(handles[4]));  // already removed
    const Entry* top = heap.Pop();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->first, 9);
    EXPECT_EQ(top->second, 1.0);            // readable until the next push
    EXPECT_FALSE(heap.Remove(handles[9]));  // its entry was popped
    EXPECT_EQ(PopAllIds(heap), (std::vector<int>{8, 7, 6, 5, 3, 2, 1}));

    heap.Push({1, 1.0});
    heap.Clear();
    EXPECT_EQ(heap.Count(), 0);
    Heap<Entry>::Handle* fresh = heap.PushWithHandle({5, 5.0});
    EXPECT_TRUE(heap.Remove(fresh));        // the last slot only lowers the count
    EXPECT_EQ(heap.Count(), 0);
}

TEST(SmallContainers, SmallSetGrowsAndCopiesInOrder)
{
    ZTools::SmallSet<int, 2> set;
    for (int v : {5, 3, 8, 1, 9})
        set.Append(v);
    ZTools::SmallSet<int, 2> copy(set);
    std::vector<int> values(copy.begin(), copy.end());
    EXPECT_EQ(values, (std::vector<int>{5, 3, 8, 1, 9}));
    EXPECT_TRUE(copy.Contains(8));
    EXPECT_FALSE(copy.Contains(4));
    EXPECT_THROW(copy[5], ZTools::LookupError);
    ZTools::List<ZTools::SmallSet<int, 2>> lists;
    for (int i = 0; i < 8; ++i)
        lists.Append(set);
    EXPECT_EQ(lists[7][4], 9);
}

TEST(SmallContainers, DLListPushesAndJoins)
{
    ZTools::DLList<int> chain;
    for (int i = 0; i < 30; ++i)
        chain.PushBack(i);
    chain.PushFront(-1);
    ZTools::DLList<int> other;
    other.PushBack(100);
    other.AppendAll(chain);
    EXPECT_EQ(other.Count(), 32);
    EXPECT_EQ(other.First()->value, 100);
    EXPECT_EQ(other.First()->next->value, -1);
    EXPECT_EQ(other.Last()->value, 29);
    EXPECT_EQ(other.Last()->prev->value, 28);
    ZTools::List<ZTools::DLList<int>> chains;
    chains.Append(other);
    EXPECT_EQ(chains[0].Count(), 32);
}

TEST(SmallContainers, CheckListAndPairs)
{
    ZTools::CheckList<double> list;
    list.Append(1.5, true);
    list.Append(2.5, false);
    const ZTools::CheckList<double> copy(list);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_FALSE(copy.checks[1]);
    EXPECT_EQ(copy.values[1], 2.5);
    EXPECT_TRUE((ZTools::UTriple<int>{1, 2, 3} == ZTools::UTriple<int>{1, 2, 3}));
    EXPECT_FALSE((ZTools::Triple<int, double, bool>{1, 2.0, true}
                  == ZTools::Triple<int, double, bool>{1, 2.0, false}));
}
