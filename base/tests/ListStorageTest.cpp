#include "base/List.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

namespace {

// Throws on the copy that makes `throwAt` copies so far.
struct CopyThrows {
    static int alive;
    static int copies;
    static int throwAt;
    int value = 0;
    explicit CopyThrows(int v) : value(v) { ++alive; }
    CopyThrows(const CopyThrows& other) : value(other.value)
    {
        if (++copies == throwAt)
            throw std::runtime_error("copy failed");
        ++alive;
    }
    ~CopyThrows() { --alive; }
};
int CopyThrows::alive = 0;
int CopyThrows::copies = 0;
int CopyThrows::throwAt = 0;

// Every way of making a list from values it copies, at lengths about the
// six slots, for plain, counted, large and lean elements: the same elements
// in order, the capacity the rules give, and nothing built but them.
template <class List, class Make>
void ExpectCopiesWhole(Make make)
{
    for (const int n : {0, 1, 5, 6, 7, 20}) {
        SCOPED_TRACE(n);
        std::vector<typename std::remove_cvref_t<decltype(make(0))>> values;
        for (int i = 0; i < n; ++i)
            values.push_back(make(3 * i + 1));
        const auto expectValues = [&values](const List& list) {
            ASSERT_EQ(list.Count(), static_cast<int>(values.size()));
            for (int i = 0; i < list.Count(); ++i)
                EXPECT_TRUE(list[i] == values[i]) << "element " << i;
        };
        const List fromArray(values.data(), n);
        expectValues(fromArray);
        EXPECT_EQ(fromArray.Capacity(), std::max(n, List().Capacity()));
        const List roomy(values.data(), n, 9);
        expectValues(roomy);
        EXPECT_EQ(roomy.Capacity(), std::max(n, 9));
        List grown;
        for (const auto& value : values)
            grown.Append(value);
        const List copy(grown);
        expectValues(copy);
        EXPECT_EQ(copy.Capacity(), grown.Capacity());
        List assigned;
        assigned.Append(make(-1));
        assigned.Append(make(-2));
        assigned = grown;
        expectValues(assigned);
    }
}

} // namespace

TEST(ListStorage, CopiesAreWholeForEveryKindOfElement)
{
    ExpectCopiesWhole<List<int>>([](int v) { return v; });
    ExpectCopiesWhole<List<std::string>>([](int v) { return std::string(40, static_cast<char>('a' + v % 26)); });
    ExpectCopiesWhole<ZTools::LeanList<double>>([](int v) { return 0.5 * v; });
    Counted<4>::alive = 0;
    Counted<200>::alive = 0;
    ExpectCopiesWhole<List<Counted<4>>>([](int v) { return Counted<4>(v); });
    ExpectCopiesWhole<List<Counted<200>>>([](int v) { return Counted<200>(v); });
    EXPECT_EQ(Counted<4>::alive, 0);
    EXPECT_EQ(Counted<200>::alive, 0);

    const List<int> initialised{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(std::vector<int>(initialised.begin(), initialised.end()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(initialised.Capacity(), 7);
}

TEST(ListStorage, ACopyThatThrowsLeavesNothingBehind)
{
    const CopyThrows source[] = {CopyThrows(1), CopyThrows(2), CopyThrows(3), CopyThrows(4),
                                 CopyThrows(5), CopyThrows(6), CopyThrows(7), CopyThrows(8)};
    for (const int n : {3, 8}) {
        for (const int throwAt : {1, 2, n}) {
            SCOPED_TRACE(testing::Message() << n << " values, the copy " << throwAt << " throws");
            CopyThrows::alive = 0;
            CopyThrows::copies = 0;
            CopyThrows::throwAt = throwAt;
            EXPECT_THROW(List<CopyThrows>(source, n), std::runtime_error);
            EXPECT_EQ(CopyThrows::alive, 0);
        }
    }
}
