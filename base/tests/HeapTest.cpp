#include "base/CheckList.h"
#include "base/DLList.h"
#include "base/ExceptBase.h"
#include "base/Heap.h"
#include "base/Pair.h"
#include "base/SmallSet.h"

#include <gtest/gtest.h>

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
