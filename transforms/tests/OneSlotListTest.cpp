#include "base/ExceptBase.h"
#include "base/List.h"
#include "transforms/OneSlotList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using ZTools::List;
using ZTools::LookupError;
using ZTools::OneSlotList;

namespace {

// Elements that own a heap array of their own (more than six ints), so that
// a lost, doubled or unmoved element shows as a leak, a double free or a
// wrong value.
using Element = List<int>;

Element Make(int n)
{
    Element element;
    for (int i = 0; i < 8; ++i)
        element.Append(10 * n + i);
    return element;
}

OneSlotList<Element> Filled(int n)
{
    OneSlotList<Element> list;
    for (int i = 0; i < n; ++i)
        list.Append(Make(i));
    return list;
}

// The first number of every element, in iteration order.
std::vector<int> Heads(const OneSlotList<Element>& list)
{
    std::vector<int> heads;
    for (const Element& element : list) {
        EXPECT_EQ(element.Count(), 8);
        heads.push_back(element[0]);
    }
    return heads;
}

std::vector<int> Expected(int n)
{
    std::vector<int> heads;
    for (int i = 0; i < n; ++i)
        heads.push_back(10 * i);
    return heads;
}

// Empty, the own slot only, its move to the heap, and heap arrays full and not.
const int kCounts[] = {0, 1, 2, 3, 4, 5, 17};

TEST(OneSlotList, AppendKeepsOrderAndIndexing)
{
    for (const int n : kCounts) {
        SCOPED_TRACE(testing::Message() << n << " elements");
        OneSlotList<Element> list = Filled(n);
        ASSERT_EQ(list.Count(), n);
        EXPECT_EQ(Heads(list), Expected(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(list[i][0], 10 * i);
            EXPECT_EQ(list[i - n][0], 10 * i);
        }
        EXPECT_THROW(list[n], LookupError);
        EXPECT_THROW(list[-n - 1], LookupError);
        if (n > 0) {
            list[-1][0] = -1;
            EXPECT_EQ(std::as_const(list)[n - 1][0], -1);
        }
    }
}

TEST(OneSlotList, AppendOfItsOwnElement)
{
    // The storage moves at counts 1, 2 and 4 while the value is read from it.
    for (const int n : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << n << " elements");
        OneSlotList<Element> list = Filled(n);
        list.Append(list[0]);
        list.Append(std::move(list[-1]));
        ASSERT_EQ(list.Count(), n + 2);
        EXPECT_EQ(list[-2].Count(), 0);   // moved from
        EXPECT_EQ(list[-1][7], 7);
        EXPECT_EQ(list[0][7], 7);
    }
}

TEST(OneSlotList, CopyAndMove)
{
    for (const int n : kCounts) {
        SCOPED_TRACE(testing::Message() << n << " elements");
        const OneSlotList<Element> source = Filled(n);

        OneSlotList<Element> copy(source);
        EXPECT_EQ(Heads(copy), Expected(n));
        EXPECT_EQ(Heads(source), Expected(n));
        copy.Append(Make(n));   // the copy grows on its own
        EXPECT_EQ(Heads(copy), Expected(n + 1));
        EXPECT_EQ(source.Count(), n);

        OneSlotList<Element> moved(std::move(copy));
        EXPECT_EQ(Heads(moved), Expected(n + 1));
        EXPECT_EQ(copy.Count(), 0);
        copy.Append(Make(0));   // a moved-from list is an empty one
        EXPECT_EQ(Heads(copy), Expected(1));

        // Assignments over lists of every count: the old elements go.
        for (const int m : kCounts) {
            SCOPED_TRACE(testing::Message() << "over " << m << " elements");
            OneSlotList<Element> assigned = Filled(m);
            assigned = source;
            EXPECT_EQ(Heads(assigned), Expected(n));
            OneSlotList<Element> taken = Filled(m);
            OneSlotList<Element> from = Filled(n);
            taken = std::move(from);
            EXPECT_EQ(Heads(taken), Expected(n));
            EXPECT_EQ(from.Count(), 0);
        }

        OneSlotList<Element> self = Filled(n);
        OneSlotList<Element>& alias = self;
        self = alias;
        self = std::move(alias);
        EXPECT_EQ(Heads(self), Expected(n));
    }
}

} // namespace
