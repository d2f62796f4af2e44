#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ZTools::List;
using ZTools::LookupError;
using ZTools::String;

namespace {

std::vector<int> Items(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

List<int> Filled(int n, int capacity = 6)
{
    List<int> list(capacity);
    for (int i = 0; i < n; ++i)
        list.Append(i);
    return list;
}

} // namespace

TEST(List, CapacityGrowsFromInlineSixThenDoubles)
{
    struct Case { int initial; int appended; int capacity; };
    const Case cases[] = {
        {6, 0, 6}, {6, 6, 6}, {6, 7, 12}, {6, 12, 12}, {6, 13, 24}, {6, 25, 48},
        {3, 7, 12}, {10, 0, 10}, {10, 10, 10}, {10, 11, 20}, {10, 21, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.initial << ", " << c.appended << " appended");
        List<int> list = Filled(c.appended, c.initial);
        EXPECT_EQ(list.Capacity(), c.capacity);
        EXPECT_EQ(list.Count(), c.appended);
        for (int i = 0; i < c.appended; ++i)
            EXPECT_EQ(list[i], i);
    }
}

TEST(List, CopyKeepsCapacityRules)
{
    List<int> seven = Filled(7);
    for (int i = 0; i < 10; ++i)
        seven.Append(i);   // 17 elements, capacity 24
    while (seven.Count() > 7)
        seven.RemoveLast();
    List<int> copyOfSeven(seven);
    EXPECT_EQ(copyOfSeven.Capacity(), 24);
    EXPECT_EQ(Items(copyOfSeven), Items(seven));

    while (seven.Count() > 3)
        seven.RemoveLast();
    List<int> copyOfThree(seven);
    EXPECT_EQ(copyOfThree.Capacity(), 6);
    EXPECT_EQ(Items(copyOfThree), (std::vector<int>{0, 1, 2}));

    List<int> assigned = Filled(20);
    assigned = seven;   // the heap array is released
    EXPECT_EQ(assigned.Capacity(), 6);
    EXPECT_EQ(Items(assigned), (std::vector<int>{0, 1, 2}));
    assigned = assigned;
    EXPECT_EQ(Items(assigned), (std::vector<int>{0, 1, 2}));
}

TEST(List, MoveHandsOverHeapArrayOrCopiesInline)
{
    List<int> big = Filled(7);
    const int* storage = big.begin();
    List<int> moved(std::move(big));
    EXPECT_EQ(moved.begin(), storage);
    EXPECT_EQ(moved.Capacity(), 12);
    EXPECT_EQ(big.Count(), 0);
    EXPECT_EQ(big.Capacity(), 6);

    List<int> small = Filled(3);
    List<int> target = Filled(30);
    target = std::move(small);
    EXPECT_EQ(Items(target), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(target.Capacity(), 6);
    EXPECT_EQ(small.Count(), 0);
    small.Append(5);   // a moved-from list is usable
    EXPECT_EQ(Items(small), (std::vector<int>{5}));
}

TEST(List, AppendingOwnElementToFullListAppendsOldValue)
{
    for (int n : {6, 12}) {
        SCOPED_TRACE(n);
        List<String> list;
        for (int i = 0; i < n; ++i)
            list.Append(String::Format("a rather long element %d", i));
        list.Append(list[0]);
        EXPECT_STREQ(list[-1], "a rather long element 0");
        EXPECT_STREQ(list[0], "a rather long element 0");
    }
}

TEST(List, NegativeIndicesCountFromEndAndOutOfRangeThrows)
{
    List<int> list{10, 20, 30};
    EXPECT_EQ(list[-1], 30);
    EXPECT_EQ(list[-3], 10);
    EXPECT_EQ(list.At(-2), 20);
    for (int bad : {3, 4, -4, -100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(list[bad], LookupError);
        EXPECT_THROW(list.RemoveAt(bad), LookupError);
    }
    EXPECT_THROW(list.Insert(4, 1), LookupError);
    EXPECT_THROW(list.Insert(-1, 1), LookupError);
    List<int> empty;
    EXPECT_THROW(empty[0], LookupError);
    EXPECT_THROW(empty[-1], LookupError);
}

TEST(List, InsertRemoveAndReverse)
{
    List<int> list;
    list.Insert(0, 1);
    EXPECT_EQ(Items(list), (std::vector<int>{1}));
    list.Insert(1, 3);   // at count: appends
    list.Insert(1, 2);
    list.Insert(0, 0);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3}));
    list.Insert(2, list[-1]);   // a value from the list itself
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 3, 2, 3}));

    EXPECT_EQ(list.RemoveAt(2), 4);
    EXPECT_EQ(list.RemoveAt(3), 3);   // the last: same as RemoveLast
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2}));
    list.Reverse();
    EXPECT_EQ(Items(list), (std::vector<int>{2, 1, 0}));
    list.RemoveLast();
    list.Reverse();
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));

    List<int> empty;
    empty.Reverse();
    EXPECT_EQ(empty.RemoveLast(), 0);
    EXPECT_EQ(empty.begin(), nullptr);
    EXPECT_EQ(empty.end(), nullptr);
}

TEST(List, ClearKeepsStorage)
{
    List<int> list = Filled(20);
    const int* storage = list.begin();
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    for (int i = 0; i < 24; ++i)
        list.Append(i);
    EXPECT_EQ(list.begin(), storage);
    EXPECT_EQ(list.Capacity(), 24);
}

TEST(List, AppendAllUniqueAndDefault)
{
    List<int> list{1, 2, 3, 4};
    list.AppendAll(list);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    list.AppendUnique(2);
    list.AppendUnique(9);
    EXPECT_EQ(list.Count(), 9);
    EXPECT_EQ(list[-1], 9);
    list.AppendDefault();
    list[-1] = 7;
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(list[-1], 7);
}

TEST(List, AppendMadeBuildsInTheSlotWhileThereIsRoom)
{
    // A record that knows whether it still sits where it was made: a copy
    // or a move of it does not.
    struct Placed {
        int value;
        const Placed* madeAt;
        explicit Placed(int v) : value(v), madeAt(this) {}
        Placed(const Placed& other) : value(other.value), madeAt(nullptr) {}
    };
    for (const int capacity : {6, 16}) {
        List<Placed> list(capacity);
        for (int i = 0; i < capacity; ++i)
            list.AppendMade([&] { return Placed(i); });
        ASSERT_EQ(list.Count(), capacity);
        for (int i = 0; i < capacity; ++i) {
            EXPECT_EQ(list[i].value, i);
            EXPECT_EQ(list[i].madeAt, &list[i]) << "element " << i << " of capacity " << capacity;
        }
        // Full: the new storage takes the new value and the old ones.
        list.AppendMade([&] { return Placed(100); });
        ASSERT_EQ(list.Count(), capacity + 1);
        for (int i = 0; i < capacity; ++i)
            EXPECT_EQ(list[i].value, i);
        EXPECT_EQ(list[-1].value, 100);
    }
}

TEST(List, SortKeepsInlineStringsIntact)
{
    // Short strings live inside the String object: a byte-wise sort would
    // leave their text pointers aimed at the wrong objects.
    List<String> words;
    for (const char* w : {"pear", "fig", "a much longer word than fits inline", "apple", "kiwi",
                          "banana", "cherry", "date"})
        words.Append(w);
    words.Sort([](const String& a, const String& b) { return a < b ? -1 : (b < a ? 1 : 0); });
    const char* expected[] = {"a much longer word than fits inline", "apple", "banana", "cherry",
                              "date", "fig", "kiwi", "pear"};
    ASSERT_EQ(words.Count(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(words[i], expected[i]);

    List<int> numbers{5, 3, 9, 1};
    numbers.Sort([](const int* a, const int* b) { return *b - *a; });   // by address, descending
    EXPECT_EQ(Items(numbers), (std::vector<int>{9, 5, 3, 1}));
}

TEST(List, OwningPointersMoveOnGrowthAndRemoval)
{
    List<std::unique_ptr<int>> list;
    for (int i = 0; i < 8; ++i)
        list.Append(std::make_unique<int>(i));
    list.RemoveAt(0);
    list.Insert(0, std::make_unique<int>(42));
    EXPECT_EQ(*list[0], 42);
    EXPECT_EQ(*list[1], 1);
    EXPECT_EQ(*list[-1], 7);
    List<std::unique_ptr<int>> moved(std::move(list));
    EXPECT_EQ(*moved[1], 1);
}

TEST(List, ConstructFromArray)
{
    const int values[] = {4, 5, 6, 7, 8, 9, 10};
    List<int> exact(values, 7);
    EXPECT_EQ(exact.Capacity(), 7);
    List<int> roomy(values, 3, 10);
    EXPECT_EQ(roomy.Capacity(), 10);
    EXPECT_EQ(Items(roomy), (std::vector<int>{4, 5, 6}));
    List<int> inlineList(values, 2, 4);
    EXPECT_EQ(inlineList.Capacity(), 6);
}
