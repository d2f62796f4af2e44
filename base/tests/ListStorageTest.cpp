#include "base/List.h"

#include <gtest/gtest.h>

#include <utility>

using ZTools::List;

namespace {

// Counts the objects alive; Padding makes the large variant too big for the
// list's inline slots.
template <int Padding>
struct Counted {
    static int alive;
    static int built;
    int value = 0;
    char padding[Padding] = {};
    Counted() { ++alive, ++built; }
    explicit Counted(int v) : value(v) { ++alive, ++built; }
    Counted(const Counted& other) : value(other.value) { ++alive, ++built; }
    Counted(Counted&& other) noexcept : value(other.value) { ++alive, ++built; }
    Counted& operator=(const Counted&) = default;
    Counted& operator=(Counted&&) noexcept = default;
    ~Counted() { --alive; }
    bool operator==(const Counted& other) const { return value == other.value; }
};
template <int Padding>
int Counted<Padding>::alive = 0;
template <int Padding>
int Counted<Padding>::built = 0;

template <class T>
void ExpectOnlyExistingElementsLive()
{
    T::alive = 0;
    {
        List<T> list;
        EXPECT_EQ(T::alive, 0) << "an empty list builds no element";
        EXPECT_EQ(list.Capacity(), 6);
        List<T> roomy(40);
        EXPECT_EQ(T::alive, 0) << "heap slots are not default-constructed";
        for (int i = 0; i < 13; ++i)
            list.Append(T(i));
        EXPECT_EQ(T::alive, 13);
        EXPECT_EQ(list.Capacity(), 24);
        list.RemoveLast();
        list.RemoveAt(0);
        EXPECT_EQ(T::alive, 11) << "removal destroys";
        EXPECT_EQ(list[0].value, 1);
        EXPECT_EQ(list[-1].value, 11);
        list.Insert(3, T(99));
        EXPECT_EQ(T::alive, 12);
        EXPECT_EQ(list[3].value, 99);
        List<T> copy(list);
        EXPECT_EQ(T::alive, 24);
        List<T> moved(std::move(copy));
        EXPECT_EQ(T::alive, 24);
        EXPECT_EQ(copy.Count(), 0);
        list.Clear();
        EXPECT_EQ(T::alive, 12) << "Clear destroys";
        list.AppendDefault();
        EXPECT_EQ(list[0].value, 0);
        List<T> few{T(1), T(2)};
        List<T> target;
        target = std::move(few);
        EXPECT_EQ(target.Count(), 2);
        EXPECT_EQ(target[1].value, 2);
        target = moved;
        EXPECT_EQ(target.Count(), 12);
    }
    EXPECT_EQ(T::alive, 0) << "every element built is destroyed";
}

} // namespace

TEST(ListStorage, BuildsOnlyTheElementsThatExist)
{
    {
        SCOPED_TRACE("small elements, inline slots");
        ExpectOnlyExistingElementsLive<Counted<4>>();
    }
    {
        SCOPED_TRACE("large elements");
        ExpectOnlyExistingElementsLive<Counted<200>>();
    }
}

TEST(ListStorage, ListsOfLargeElementsStaySmall)
{
    // A list of lists of records does not carry six records in every slot:
    // the size of a list of large elements does not grow with the element.
    EXPECT_LE(sizeof(List<Counted<4000>>), 32u);
    // A list of such lists holds six of the small lists inline.
    EXPECT_LE(sizeof(List<List<Counted<4000>>>), 6 * 32u + 32u);
    // Small elements keep their six slots inline.
    EXPECT_GE(sizeof(List<int>), 6 * sizeof(int));
    List<int> numbers{1, 2, 3};
    const auto* self = reinterpret_cast<const char*>(&numbers);
    const auto* first = reinterpret_cast<const char*>(numbers.begin());
    EXPECT_TRUE(first >= self && first < self + sizeof(numbers));
}

TEST(ListStorage, LeanListsKeepNoSlotsOfTheirOwn)
{
    using Small = Counted<4>;
    using ZTools::LeanList;
    EXPECT_EQ(sizeof(LeanList<Small>), sizeof(void*) + 2 * sizeof(int));
    EXPECT_EQ(sizeof(LeanList<Counted<4000>>), sizeof(LeanList<Small>));
    Small::alive = 0;
    {
        LeanList<Small> list;
        EXPECT_EQ(list.Capacity(), 0);
        EXPECT_EQ(list.begin(), nullptr);
        // One slot with the first element, then doubling.
        const int capacities[] = {1, 2, 4, 4, 8, 8, 8, 8};
        for (int i = 0; i < 8; ++i) {
            list.Append(Small(i));
            EXPECT_EQ(list.Capacity(), capacities[i]) << "after element " << i;
        }
        EXPECT_EQ(Small::alive, 8);
        list.Append(list[0]);   // an element of the list itself, while the storage moves
        EXPECT_EQ(list.Capacity(), 16);
        EXPECT_EQ(list[-1].value, 0);

        LeanList<Small> copy(list);
        EXPECT_EQ(copy.Capacity(), 16);
        LeanList<Small> moved(std::move(copy));
        EXPECT_EQ(copy.Count(), 0);
        EXPECT_EQ(copy.Capacity(), 0);
        EXPECT_EQ(moved.Count(), 9);
        EXPECT_EQ(Small::alive, 18);

        // Lists of the two kinds convert into each other element by element.
        const List<Small> six = moved;
        EXPECT_EQ(six.Count(), 9);
        EXPECT_EQ(six.Capacity(), 9);
        LeanList<Small> back;
        back = six;
        EXPECT_EQ(back.Capacity(), 9);
        EXPECT_EQ(back[8].value, 0);
        EXPECT_EQ(Small::alive, 36);

        LeanList<Small> single{Small(7)};
        EXPECT_EQ(single.Capacity(), 1);
        single.Clear();
        EXPECT_EQ(single.Capacity(), 1) << "Clear keeps the storage";
    }
    EXPECT_EQ(Small::alive, 0) << "every element built is destroyed";
}

TEST(ListStorage, ShrinkToCountLeavesNoSlack)
{
    List<Counted<200>> large;
    for (int i = 0; i < 50; ++i)
        large.Append(Counted<200>(i));
    EXPECT_EQ(large.Capacity(), 96);
    ZTools::ShrinkToCount(large);
    EXPECT_EQ(large.Capacity(), 50);
    EXPECT_EQ(large[49].value, 49);

    List<int> small{1, 2, 3, 4, 5, 6, 7};
    small.RemoveLast();
    ZTools::ShrinkToCount(small);
    EXPECT_EQ(small.Capacity(), 6) << "back in the list's own slots";
    EXPECT_EQ(small[5], 6);

    ZTools::LeanList<double> lean{1.0, 2.0, 3.0};
    lean.Append(4.0);
    lean.Append(5.0);
    ZTools::ShrinkToCount(lean);
    EXPECT_EQ(lean.Capacity(), 5);
    EXPECT_EQ(lean[4], 5.0);
}
