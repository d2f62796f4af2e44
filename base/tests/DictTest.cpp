#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/ParallelParts.h"
#include "base/Set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using ZTools::Dict;
using ZTools::DictHash;
using ZTools::LookupError;
using ZTools::Set;
using ZTools::String;
using ZTools::UPair;

namespace {

template <class K, class V>
std::vector<K> Keys(const Dict<K, V>& dict)
{
    std::vector<K> keys;
    for (const auto& entry : dict)
        keys.push_back(entry.key);
    return keys;
}

Dict<int, int> KeysOneTo(int last)
{
    Dict<int, int> dict;
    for (int k = 1; k <= last; ++k)
        dict.Set(k, 10 * k);
    return dict;
}

} // namespace

TEST(Dict, ElevenKeysFitFourBucketsTwelfthGrowsToSixteen)
{
    Dict<int, int> dict = KeysOneTo(11);
    EXPECT_EQ(dict.BucketCount(), 4);
    dict.Set(12, 120);
    EXPECT_EQ(dict.BucketCount(), 16);
    for (int k = 13; k < 48; ++k)
        dict.Set(k, k);
    EXPECT_EQ(dict.BucketCount(), 16);
    dict.Set(48, 48);
    EXPECT_EQ(dict.BucketCount(), 64);
    EXPECT_EQ(dict.Count(), 48);
    for (int k = 13; k <= 48; ++k)
        EXPECT_EQ(dict.Get(k), k);
    dict.Clear();
    EXPECT_EQ(dict.BucketCount(), 4);
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_EQ(dict.Find(5), nullptr);
}

TEST(Dict, BucketOfIntKeys)
{
    struct Case { int key; int bucketOfFour; int bucketOfSixteen; };
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1}, {4, 0, 1}, {5, 0, 2}, {6, 0, 2},
        {7, 0, 3}, {8, 0, 3}, {9, 0, 3}, {10, 1, 4}, {11, 1, 4}, {12, 1, 5},
        {-1, 3, 15}, {-2, 3, 15}, {-3, 3, 14},
    };
    Dict<int, int> four;
    Dict<int, int> sixteen = KeysOneTo(12);
    ASSERT_EQ(sixteen.BucketCount(), 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(four.BucketOf(c.key), c.bucketOfFour);
        EXPECT_EQ(sixteen.BucketOf(c.key), c.bucketOfSixteen);
    }
}

TEST(Dict, IterationFollowsChainsAndGrowth)
{
    // Before growth a new key heads its chain: bucket 0 holds 9..1, bucket 1 11, 10.
    Dict<int, int> dict = KeysOneTo(11);
    EXPECT_EQ(Keys(dict), (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 11, 10}));
    // Growth moves each old chain from its head, reversing nodes that share a bucket.
    dict.Set(12, 120);
    EXPECT_EQ(Keys(dict), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    const Dict<int, int> copy(dict);
    EXPECT_EQ(Keys(copy), Keys(dict));
    Dict<int, int> small = KeysOneTo(5);
    const Dict<int, int> smallCopy(small);
    EXPECT_EQ(Keys(smallCopy), (std::vector<int>{5, 4, 3, 2, 1}));
    Dict<int, int> moved(std::move(small));
    EXPECT_EQ(Keys(moved), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(small.Count(), 0);
    small = copy;
    EXPECT_EQ(Keys(small), Keys(dict));
}

TEST(Dict, SetReplaceRemoveAndReuse)
{
    Dict<int, int> dict = KeysOneTo(3);
    EXPECT_FALSE(dict.Set(2, 99));
    EXPECT_EQ(dict.Count(), 3);
    EXPECT_EQ(dict.Get(2), 99);
    dict.Remove(7);
    EXPECT_EQ(dict.Count(), 3);
    dict.Remove(2);
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_FALSE(dict.Contains(2));
    EXPECT_EQ(dict.Find(2), nullptr);
    EXPECT_THROW(dict.Get(2), LookupError);
    EXPECT_TRUE(dict.Set(-5, 50));
    EXPECT_EQ(dict.Get(-5), 50);
    EXPECT_EQ(*dict.Find(1), 10);
}

TEST(Dict, TakenEntriesGoBackWhereTheyStood)
{
    // Eleven keys in four buckets: chains of several entries, whose heads,
    // middles and tails are taken in every order, and the table moved while
    // they are out, inline buckets and allocated ones.
    const std::vector<std::vector<int>> takes = {
        {9}, {1}, {5}, {9, 8, 7}, {7, 8, 9}, {1, 5, 9, 11, 10}, {10, 2, 6, 11}, {4, 3, 2, 1, 9, 8, 7, 6, 5, 11, 10},
    };
    for (const int last : {11, 40}) {
        for (const std::vector<int>& keys : takes) {
            SCOPED_TRACE(::testing::PrintToString(keys) + " of 1.." + std::to_string(last));
            Dict<int, int> dict = KeysOneTo(last);
            const std::vector<int> before = Keys(dict);
            Dict<int, int>::TakenOut taken;
            for (const int key : keys)
                EXPECT_TRUE(dict.TakeOut(key, taken));
            EXPECT_FALSE(dict.TakeOut(keys[0], taken));
            EXPECT_FALSE(dict.TakeOut(99, taken));
            EXPECT_EQ(taken.Count(), keys.size());
            Dict<int, int> moved(std::move(dict));
            EXPECT_EQ(moved.Count(), last - static_cast<int>(keys.size()));
            for (const int key : keys)
                EXPECT_FALSE(moved.Contains(key));
            std::vector<int> left = before;
            std::erase_if(left, [&](int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); });
            EXPECT_EQ(Keys(moved), left);
            moved.PutBack(taken);
            EXPECT_EQ(taken.Count(), 0u);
            EXPECT_EQ(Keys(moved), before);
            EXPECT_EQ(moved.Count(), last);
            EXPECT_EQ(moved.Get(keys[0]), 10 * keys[0]);
        }
    }
}

TEST(Dict, AdoptedEntriesGoInWhereSetPutsThemWithoutMoving)
{
    // The adopting table holds entries of its own; the adopted one has free
    // nodes from removals, and its values own heap memory, so that a value
    // lost or freed twice shows in the sanitised build.
    for (const bool adopterFirst : {true, false}) {
        SCOPED_TRACE(adopterFirst ? "adopter ends last" : "adopted table ends last");
        auto adopter = std::make_unique<Dict<int, std::string>>();
        auto from = std::make_unique<Dict<int, std::string>>();
        Dict<int, std::string> bySet;
        for (int k : {5, 900, 17}) {
            adopter->Set(k, "own " + std::to_string(k) + std::string(40, '.'));
            bySet.Set(k, "own " + std::to_string(k) + std::string(40, '.'));
        }
        std::vector<const std::string*> places(300, nullptr);
        for (int k = 1; k < 300; ++k)
            from->Set(k, "value " + std::to_string(k) + std::string(40, '.'));
        for (int k = 250; k < 260; ++k)
            from->Remove(k);
        for (int k = 1; k < 300; ++k)
            places[k] = from->Find(k);
        {
            Dict<int, std::string>::Adopted adopted;
            adopter->Adopt(*from, adopted);
            EXPECT_EQ(from->Count(), 0);
            EXPECT_EQ(Keys(*from), std::vector<int>());
            EXPECT_EQ(adopted.Count(), 289);
            EXPECT_EQ(adopter->FindAdopted(adopted, 255), nullptr);
            ASSERT_NE(adopter->FindAdopted(adopted, 7), nullptr);
            EXPECT_EQ(*adopter->FindAdopted(adopted, 7), "value 7" + std::string(40, '.'));
            // Renumbered entries, fresh values and a key already present,
            // interleaved as a caller's run of Sets would be.
            for (int k = 1; k < 200; ++k) {
                const int key = 1000 + 7 * k;
                bySet.Set(key, "value " + std::to_string(k) + std::string(40, '.'));
                EXPECT_TRUE(adopter->PutAdopted(adopted, k, key));
                EXPECT_EQ(adopter->Find(key), places[k]) << k;
                if (k % 17 == 0) {
                    bySet.Set(-k, "fresh");
                    adopter->Set(-k, "fresh");
                }
            }
            bySet.Set(900, "value 200" + std::string(40, '.'));
            EXPECT_TRUE(adopter->PutAdopted(adopted, 200, 900));
            EXPECT_FALSE(adopter->PutAdopted(adopted, 200, 901));
            EXPECT_FALSE(adopter->PutAdopted(adopted, 255, 902));
            EXPECT_EQ(adopter->FindAdopted(adopted, 3), nullptr);
            EXPECT_EQ(adopted.Count(), 89);
        }
        EXPECT_EQ(Keys(*adopter), Keys(bySet));
        for (const auto entry : bySet)
            EXPECT_EQ(adopter->Get(entry.key), entry.value) << entry.key;
        // The entries left waiting became free nodes; the adopted table is
        // empty and as usable as a new one.
        for (int k = 0; k < 120; ++k) {
            adopter->Set(5000 + k, std::to_string(k));
            bySet.Set(5000 + k, std::to_string(k));
            from->Set(k, std::to_string(k));
        }
        EXPECT_EQ(Keys(*adopter), Keys(bySet));
        EXPECT_EQ(from->Count(), 120);
        EXPECT_EQ(from->Get(119), "119");
        if (adopterFirst)
            from.reset();
        adopter.reset();
    }
}

TEST(Dict, FindOrAddKeepsTheOrderOfSet)
{
    // Added keys land where Set puts them, across a growth; present keys keep
    // their value, and a reference taken before the growth stays good.
    Dict<int, int> bySet;
    Dict<int, int> byFindOrAdd;
    int* first = nullptr;
    for (int k : {7, 3, 7, 11, 1, 2, 4, 5, 6, 8, 9, 10, 3, 12, 13}) {
        SCOPED_TRACE(k);
        const bool present = bySet.Contains(k);
        if (!present)
            bySet.Set(k, 10 * k);
        bool added = false;
        int& value = byFindOrAdd.FindOrAdd(k, 10 * k, added);
        EXPECT_EQ(added, !present);
        EXPECT_EQ(value, 10 * k);
        if (k == 7 && added)
            first = &value;
    }
    EXPECT_EQ(byFindOrAdd.BucketCount(), 16);
    EXPECT_EQ(Keys(byFindOrAdd), Keys(bySet));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, byFindOrAdd.Find(7));

    Dict<int, int> multi(true);
    multi.Set(4, 1);
    multi.Set(4, 2);
    bool added = true;
    EXPECT_EQ(multi.FindOrAdd(4, 3, added), 2);
    EXPECT_FALSE(added);
    EXPECT_EQ(multi.Count(), 2);
}

TEST(Dict, AddOfNewKeysKeepsTheOrderOfSet)
{
    // New keys entered by Add iterate exactly as by Set, across growths and
    // after removals (keys in the same bucket, removed ones, keys past the
    // second growth), and Add of a removed key comes back where Set puts it.
    Dict<int, int> bySet;
    Dict<int, int> byAdd;
    for (int k = 0; k < 300; ++k) {
        const int key = (k * 37) % 1000 - 200;
        bySet.Set(key, k);
        byAdd.Add(key, k);
        if (k % 7 == 3) {
            bySet.Remove(key);
            byAdd.Remove(key);
        }
    }
    bySet.Set(-200 + 37 * 3, 1);
    byAdd.Add(-200 + 37 * 3, 1);
    EXPECT_GT(byAdd.BucketCount(), 16);
    EXPECT_EQ(byAdd.Count(), bySet.Count());
    EXPECT_EQ(Keys(byAdd), Keys(bySet));
    EXPECT_EQ(byAdd.Get(-200 + 37 * 3), 1);

    Dict<ZTools::UPair<int>, ZTools::List<int>> pairsBySet;
    Dict<ZTools::UPair<int>, ZTools::List<int>> pairsByAdd;
    for (int a = 0; a < 20; ++a)
        for (int b = a + 1; b < 20; b += 3) {
            pairsBySet.Set({a, b}, ZTools::List<int>{a, b});
            pairsByAdd.Add({a, b}, ZTools::List<int>{a, b});
        }
    EXPECT_EQ(Keys(pairsByAdd), Keys(pairsBySet));
    for (const auto& entry : pairsByAdd) {
        ASSERT_EQ(entry.value.Count(), 2);
        EXPECT_EQ(entry.value[0], entry.key.first);
        EXPECT_EQ(entry.value[1], entry.key.second);
    }
}

// A table before AddAll: `before` keys Set, every third of them removed again.
struct AddAllCase {
    int before;
    int added;
};
const AddAllCase kAddAllCases[] = {
    {0, 0},    {0, 5},   {0, 11},  {0, 12},   {0, 13},  {5, 7},   {11, 1},   {0, 48},
    {0, 49},   {3, 200}, {30, 17}, {40, 300}, {0, 800}, {0, 3072}, {100, 4000}, {2000, 9000},
    {0, 13000},
};

TEST(Dict, AddAllBuildsTheTableOfAddsOneByOne)
{
    // Across no, one, two and more growths (an odd and an even number), into
    // an empty table and one with entries and free nodes: the same buckets,
    // iteration order and values, and the table goes on growing as before.
    for (const auto& c : kAddAllCases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.added);
        Dict<int, ZTools::List<int>> oneByOne;
        Dict<int, ZTools::List<int>> together;
        for (int k = 0; k < c.before; ++k) {
            const int key = (k * 7919) % 100003 - 500;
            oneByOne.Set(key, ZTools::List<int>{k});
            together.Set(key, ZTools::List<int>{k});
            if (k % 3 == 1) {
                oneByOne.Remove(key);
                together.Remove(key);
            }
        }
        std::vector<ZTools::Pair<int, ZTools::List<int>>> entries;
        for (int k = 0; k < c.added; ++k) {
            const int key = 200000 + (k * 104729) % 1000003;
            oneByOne.Add(key, ZTools::List<int>{key, k});
            entries.push_back({key, ZTools::List<int>{key, k}});
        }
        together.AddAll(entries.data(), static_cast<int>(entries.size()));
        EXPECT_EQ(together.Count(), oneByOne.Count());
        EXPECT_EQ(together.BucketCount(), oneByOne.BucketCount());
        EXPECT_EQ(Keys(together), Keys(oneByOne));
        for (const auto& entry : together) {
            const ZTools::List<int>& expected = oneByOne.Get(entry.key);
            EXPECT_EQ(std::vector<int>(entry.value.begin(), entry.value.end()),
                      std::vector<int>(expected.begin(), expected.end()));
        }
        for (int k = 0; k < 100; ++k) {
            oneByOne.Set(-k - 100000, ZTools::List<int>{k});
            together.Set(-k - 100000, ZTools::List<int>{k});
        }
        EXPECT_EQ(together.BucketCount(), oneByOne.BucketCount());
        EXPECT_EQ(Keys(together), Keys(oneByOne));
    }
}

TEST(Dict, AddAllOfValuesFilledInPlaceBuildsTheTableOfAddsOneByOne)
{
    // Keys and values given by place rather than in pairs, across no, one
    // and several growths and past the radix sort's size, into an empty table
    // and one with entries and free nodes: the same iteration order and
    // values as Adds one by one, and Find, Remove and Add after agree.
    for (const auto& c : {AddAllCase{0, 0}, AddAllCase{0, 11}, AddAllCase{0, 12}, AddAllCase{5, 7},
                          AddAllCase{30, 200}, AddAllCase{0, 3072}, AddAllCase{0, 40000}, AddAllCase{1000, 60000}}) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.added);
        Dict<int, ZTools::List<int>> oneByOne;
        Dict<int, ZTools::List<int>> filled;
        for (int k = 0; k < c.before; ++k) {
            oneByOne.Set(-1 - 3 * k, ZTools::List<int>{k});
            filled.Set(-1 - 3 * k, ZTools::List<int>{k});
            if (k % 3 == 1) {
                oneByOne.Remove(-1 - 3 * k);
                filled.Remove(-1 - 3 * k);
            }
        }
        std::vector<int> keys;
        for (int k = 0; k < c.added; ++k)
            keys.push_back(k % 2 == 0 ? k + 1 : static_cast<int>((static_cast<long long>(k) * 104729) % 10000019) + 100000);
        for (int k = 0; k < c.added; ++k)
            oneByOne.Add(keys[static_cast<std::size_t>(k)], ZTools::List<int>{k, keys[static_cast<std::size_t>(k)]});
        filled.AddAllOf(
            c.added, [&keys](int t) { return keys[static_cast<std::size_t>(t)]; },
            [&keys](int t, ZTools::List<int>& value) { value = ZTools::List<int>{t, keys[static_cast<std::size_t>(t)]}; });
        ASSERT_EQ(filled.Count(), oneByOne.Count());
        EXPECT_EQ(filled.BucketCount(), oneByOne.BucketCount());
        const auto walk = [](const Dict<int, ZTools::List<int>>& table) {
            std::vector<std::vector<int>> entries;
            for (const auto& entry : table) {
                entries.push_back({entry.key});
                entries.back().insert(entries.back().end(), entry.value.begin(), entry.value.end());
            }
            return entries;
        };
        EXPECT_TRUE(walk(filled) == walk(oneByOne));
        for (int k = 0; k < c.added; k += 7) {
            const int key = keys[static_cast<std::size_t>(k)];
            ASSERT_NE(filled.Find(key), nullptr);
            EXPECT_EQ((*filled.Find(key))[0], k);
            EXPECT_EQ(filled.Remove(key), oneByOne.Remove(key));
        }
        for (int k = 0; k < 100; ++k) {
            oneByOne.Add(-k - 100000, ZTools::List<int>{k});
            filled.Add(-k - 100000, ZTools::List<int>{k});
        }
        EXPECT_EQ(filled.BucketCount(), oneByOne.BucketCount());
        EXPECT_TRUE(walk(filled) == walk(oneByOne));
    }
}

TEST(Dict, AddAllOfWhoseFillThrowsLeavesAnEmptyTable)
{
    // Without growth, with it, and past the radix sort's size, into a table
    // with entries: the exception passes on, nothing leaks, and the table is
    // an empty one that works on.
    for (const int count : {5, 300, 40000}) {
        SCOPED_TRACE(count);
        Dict<int, ZTools::List<int>> table;
        for (int k = 0; k < 50; ++k)
            table.Set(-1 - k, ZTools::List<int>{k});
        EXPECT_THROW(table.AddAllOf(
                         count, [](int t) { return t + 1; },
                         [count](int t, ZTools::List<int>& value) {
                             if (t == count / 2)
                                 throw std::runtime_error("no value");
                             value = ZTools::List<int>{t};
                         }),
                     std::runtime_error);
        EXPECT_EQ(table.Count(), 0);
        EXPECT_EQ(table.BucketCount(), 4);
        EXPECT_EQ(table.Find(-1), nullptr);
        for (int k = 0; k < 100; ++k)
            table.Add(k, ZTools::List<int>{k});
        EXPECT_EQ(table.Count(), 100);
        EXPECT_EQ(table.Get(42)[0], 42);
    }
}

TEST(Dict, AddAllOfManyEntriesBuildsTheTableOfAddsOneByOne)
{
    // Large enough for the radix sort of the places: ascending ids as a deck
    // lists them, ids spread wide, ids into a table with entries, and ids
    // repeated in a table that takes repeats. The same iteration order and
    // values as Adds one by one, and the table grows on as before.
    struct Case {
        int before;
        int added;
        bool ascending;
        bool repeats;
    };
    const Case cases[] = {
        {0, 32768, true, false}, {0, 200000, true, false}, {0, 70000, false, false},
        {1000, 60000, false, false}, {0, 50000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " then " << c.added << (c.ascending ? " ascending" : "")
                                        << (c.repeats ? " repeated" : ""));
        Dict<int, int> oneByOne(c.repeats);
        Dict<int, int> together(c.repeats);
        for (int k = 0; k < c.before; ++k) {
            oneByOne.Set(-1 - 3 * k, k);
            together.Set(-1 - 3 * k, k);
        }
        std::vector<ZTools::Pair<int, int>> entries;
        for (int k = 0; k < c.added; ++k) {
            const int spread = static_cast<int>((static_cast<long long>(k) * 104729) % 10000019);
            const int key = c.ascending ? k + 1 : c.repeats ? spread % 20000 : spread;
            oneByOne.Add(key, k);
            entries.push_back({key, k});
        }
        together.AddAll(entries.data(), static_cast<int>(entries.size()));
        EXPECT_EQ(together.Count(), oneByOne.Count());
        EXPECT_EQ(together.BucketCount(), oneByOne.BucketCount());
        std::vector<ZTools::Pair<int, int>> walkedOne, walkedTogether;
        for (const auto& entry : oneByOne)
            walkedOne.push_back({entry.key, entry.value});
        for (const auto& entry : together)
            walkedTogether.push_back({entry.key, entry.value});
        EXPECT_TRUE(walkedTogether == walkedOne);
        for (int k = 0; k < 100; ++k) {
            oneByOne.Set(-k - 100000, k);
            together.Set(-k - 100000, k);
        }
        EXPECT_EQ(Keys(together), Keys(oneByOne));
        if (c.before == 0) {
            const std::vector<int> order = Dict<int, int>::FreshOrder(
                c.added, [&](int t) { return entries[static_cast<std::size_t>(t)].first; });
            std::vector<int> walked;
            for (const auto& pair : walkedOne)
                walked.push_back(pair.second);
            EXPECT_TRUE(order == walked);
        }
    }
}

TEST(Dict, AddAllOfARunLeavesTheTableOfItsAddsAndRemoves)
{
    // A run of Adds, each followed now and then by the Remove of an entry of
    // the run or of one there before, made one by one; and kept apart with a
    // GrowthCount, the survivors then entered at once. Across no, one and
    // several growths, runs that remove most of what they add (so the table
    // grows later than its final count says) and runs that empty it.
    for (const auto& c : kAddAllCases) {
        for (const int removeEvery : {1, 2, 5}) {
            SCOPED_TRACE(testing::Message() << c.before << " then " << c.added << ", removing every "
                                            << removeEvery);
            Dict<int, int> oneByOne;
            Dict<int, int> together;
            std::vector<int> before;
            for (int k = 0; k < c.before; ++k) {
                const int key = (k * 7919) % 100003 - 500;
                oneByOne.Set(key, k);
                together.Set(key, k);
                before.push_back(key);
            }
            Dict<int, int>::GrowthCount count(together);
            std::vector<int> run;
            std::vector<bool> removed;
            std::vector<int> grewAfter;
            for (int k = 0; k < c.added; ++k) {
                const int key = 200000 + (k * 104729) % 1000003;
                oneByOne.Add(key, k);
                run.push_back(key);
                removed.push_back(false);
                if (count.Add())
                    grewAfter.push_back(k);
                if (k % removeEvery != 0)
                    continue;
                // Alternately the newest of the run but one, or an entry there before.
                if (k % 2 == 0 && k >= 1 && !removed[static_cast<std::size_t>(k - 1)]) {
                    oneByOne.Remove(run[static_cast<std::size_t>(k - 1)]);
                    removed[static_cast<std::size_t>(k - 1)] = true;
                    count.Remove();
                } else if (!before.empty()) {
                    oneByOne.Remove(before.back());
                    together.Remove(before.back());
                    before.pop_back();
                    count.Remove();
                }
            }
            std::vector<ZTools::Pair<int, int>> survivors;
            std::vector<int> grownAfter;
            std::size_t growth = 0;
            for (int k = 0; k < c.added; ++k) {
                if (!removed[static_cast<std::size_t>(k)])
                    survivors.push_back({run[static_cast<std::size_t>(k)], k});
                for (; growth < grewAfter.size() && grewAfter[growth] == k; ++growth)
                    grownAfter.push_back(static_cast<int>(survivors.size()));
            }
            together.AddAll(survivors.data(), static_cast<int>(survivors.size()), grownAfter.data(),
                            static_cast<int>(grownAfter.size()));
            EXPECT_EQ(together.Count(), oneByOne.Count());
            EXPECT_EQ(together.BucketCount(), oneByOne.BucketCount());
            EXPECT_EQ(Keys(together), Keys(oneByOne));
            for (const auto& entry : together)
                EXPECT_EQ(entry.value, oneByOne.Get(entry.key));
            for (int k = 0; k < 100; ++k) {
                oneByOne.Set(-k - 100000, k);
                together.Set(-k - 100000, k);
            }
            EXPECT_EQ(together.BucketCount(), oneByOne.BucketCount());
            EXPECT_EQ(Keys(together), Keys(oneByOne));
        }
    }
}

TEST(Dict, FreshOrderIsTheIterationOrderOfTheAdds)
{
    // Sizes around the growth points, keys spread wide, negative, and many
    // of one bucket (multiples of a large power of two): the places listed
    // are those of a fresh table's walk after the Adds.
    for (const int count : {0, 1, 11, 12, 13, 47, 48, 49, 300, 3072, 5000}) {
        SCOPED_TRACE(count);
        std::vector<int> keys;
        for (int k = 0; k < count; ++k)
            keys.push_back(k % 5 == 0 ? (k << 20) : (k * 104729) % 1000003 - 400000);
        Dict<int, int> added;
        for (int k = 0; k < count; ++k)
            added.Add(keys[static_cast<std::size_t>(k)], k);
        std::vector<int> walked;
        for (const auto& entry : added)
            walked.push_back(entry.value);
        const std::vector<int> order =
            Dict<int, int>::FreshOrder(count, [&](int t) { return keys[static_cast<std::size_t>(t)]; });
        EXPECT_EQ(order, walked);
    }
}

TEST(Dict, AddAllOfPairKeysInOneBucketKeepsTheirOrder)
{
    // Keys of one hash (a + b fixed) share every chain they are in at any
    // size, so their order shows each reversal a growth makes.
    Dict<UPair<int>, int> oneByOne;
    Dict<UPair<int>, int> together;
    oneByOne.Set({-1, 1}, 0);
    together.Set({-1, 1}, 0);
    std::vector<ZTools::Pair<UPair<int>, int>> entries;
    for (int k = 1; k < 250; ++k) {
        const UPair<int> key{-k - 1, k + 1};
        oneByOne.Add(key, k);
        entries.push_back({key, k});
    }
    together.AddAll(entries.data(), static_cast<int>(entries.size()));
    EXPECT_EQ(together.BucketCount(), oneByOne.BucketCount());
    EXPECT_EQ(Keys(together), Keys(oneByOne));
}

TEST(Dict, AssignInOrderKeepsTheOrderOfWhatIsLeftInFewerBuckets)
{
    // A table grown large, most of it removed again: what is left rebuilt in the bucket
    // count of a fresh table of that many entries iterates as it did, with the values,
    // and buckets are those of a fresh table of Sets; the bucket count of a table filled
    // one by one is the fresh one's, and a key's bucket at any count is BucketOf's.
    struct Case { int filled; int kept; };
    const Case cases[] = {{0, 0}, {11, 11}, {12, 12}, {300, 1}, {300, 11}, {300, 12}, {5000, 47}, {5000, 48}, {5000, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filled << " keeping " << c.kept);
        using Table = Dict<int, int>;
        Table grown;
        for (int k = 0; k < c.filled; ++k)
            grown.Set((k * 7919) % 100003 - 500, k);
        EXPECT_EQ(grown.BucketCount(), Table::FreshBucketCount(c.filled));
        for (const auto& entry : grown)
            EXPECT_EQ(Table::BucketAt(entry.key, grown.BucketCount()), grown.BucketOf(entry.key));
        // Every step-th entry Set is kept, the first `kept` of them.
        const int step = c.kept > 0 ? c.filled / c.kept : 1;
        std::vector<int> removed;
        for (const auto& entry : grown)
            if (entry.value % step != 0 || entry.value / step >= c.kept)
                removed.push_back(entry.key);
        for (const int key : removed)
            grown.Remove(key);
        std::vector<ZTools::Pair<int, int>> left;
        for (const auto& entry : grown)
            left.push_back({entry.key, entry.value});
        Table rebuilt;
        rebuilt.Set(-1, -1);
        rebuilt.AssignInOrder(left.data(), static_cast<int>(left.size()));
        EXPECT_EQ(rebuilt.Count(), grown.Count());
        EXPECT_EQ(rebuilt.BucketCount(), Table::FreshBucketCount(grown.Count()));
        EXPECT_EQ(Keys(rebuilt), Keys(grown));
        for (const auto& entry : rebuilt)
            EXPECT_EQ(entry.value, grown.Get(entry.key));
        Table fresh;
        for (const auto& entry : left)
            fresh.Set(entry.first, entry.second);
        EXPECT_EQ(rebuilt.BucketCount(), fresh.BucketCount());
        // It goes on growing as a fresh table of that many entries.
        for (int k = 0; k < 100; ++k) {
            rebuilt.Set(-k - 100000, k);
            fresh.Set(-k - 100000, k);
        }
        EXPECT_EQ(rebuilt.BucketCount(), fresh.BucketCount());
    }
}

namespace {

// From the inline buckets to several growths, with removals leaving gaps,
// and a multi-key table whose repeated keys share chains.
Dict<int, int> WalkedTable(bool multi, int size)
{
    Dict<int, int> dict(multi);
    for (int k = 0; k < size; ++k) {
        const int key = (k * 7919) % 10007 - 300;
        dict.Set(key, k);
        if (multi && k % 5 == 0)
            dict.Set(key, -k);
        if (k % 9 == 4)
            dict.Remove(key);
    }
    return dict;
}

} // namespace

TEST(Dict, WalkAheadVisitsInIterationOrderEachAskedBeforeItsTurn)
{
    for (const bool multi : {false, true}) {
        for (const int size : {0, 3, 40, 5000}) {
            SCOPED_TRACE(testing::Message() << (multi ? "multi-key, " : "") << size << " keys");
            const Dict<int, int> dict = WalkedTable(multi, size);
            std::vector<std::pair<int, int>> iterated;
            for (const auto& entry : dict)
                iterated.push_back({entry.key, entry.value});
            std::vector<std::pair<int, int>> asked;
            std::vector<std::pair<int, int>> visited;
            bool askedFirst = true;
            bool everAhead = false;
            dict.WalkAhead([&](int key, int value) { asked.push_back({key, value}); },
                           [&](int key, int value) {
                               visited.push_back({key, value});
                               askedFirst = askedFirst && asked.size() >= visited.size()
                                            && asked[visited.size() - 1] == visited.back();
                               everAhead = everAhead || asked.size() > visited.size();
                           });
            EXPECT_EQ(visited, iterated);
            EXPECT_EQ(asked, iterated);
            EXPECT_TRUE(askedFirst);
            // The point of the walk: entries are asked for before earlier ones are visited.
            if (size >= 40) {
                EXPECT_TRUE(everAhead);
            }
        }
    }
}

// A walk cut into parts side by side sees what one walk sees, in the same
// order once the parts are joined, for any number of parts (more than the
// table has buckets too); the first part in part order to throw is heard.
TEST(Dict, WalksInPartsJoinToTheOneWalk)
{
    for (const bool multi : {false, true}) {
        for (const int size : {0, 3, 40, 5000}) {
            const Dict<int, int> dict = WalkedTable(multi, size);
            std::vector<std::pair<int, int>> iterated;
            for (const auto& entry : dict)
                iterated.push_back({entry.key, entry.value});
            for (const std::size_t parts : {1, 2, 3, 7, 100}) {
                SCOPED_TRACE(testing::Message() << (multi ? "multi-key, " : "") << size << " keys, " << parts
                                                << " parts");
                std::vector<std::vector<std::pair<int, int>>> seen(parts);
                ZTools::WalkInParts(dict, parts, [](int, int) {}, [&seen](std::size_t part, int key, int value) {
                    seen[part].push_back({key, value});
                });
                std::vector<std::pair<int, int>> joined;
                for (const auto& part : seen)
                    joined.insert(joined.end(), part.begin(), part.end());
                EXPECT_EQ(joined, iterated);
                // Every other entry, by CollectInParts.
                std::vector<std::pair<int, int>> odd;
                for (const auto& entry : iterated)
                    if (entry.second % 2 != 0)
                        odd.push_back(entry);
                EXPECT_EQ((ZTools::CollectInParts<std::pair<int, int>>(
                              dict, parts, [](int, int) {}, [](int, int value) { return value % 2 != 0; },
                              [](int key, int value) { return std::pair<int, int> {key, value}; })),
                          odd);
            }
        }
    }
    Dict<int, int> dict;
    for (int k = 0; k < 1000; ++k)
        dict.Set(k, k);
    try {
        ZTools::WalkInParts(dict, 5, [](int, int) {}, [](std::size_t part, int, int) {
            if (part == 2 || part == 4)
                throw std::runtime_error("part " + std::to_string(part));
        });
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part 2");
    }
    EXPECT_EQ(ZTools::PartsFor(0, 100), 1u);
    EXPECT_EQ(ZTools::PartsFor(150, 100), 1u);
    EXPECT_LE(ZTools::PartsFor(1u << 30, 1), 8u);
}

TEST(Dict, MultiKeyReachesNewestFirst)
{
    Dict<int, int> dict(true);
    EXPECT_TRUE(dict.Set(4, 1));
    EXPECT_TRUE(dict.Set(4, 2));
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_EQ(dict.Get(4), 2);
    dict.Remove(4);
    EXPECT_EQ(dict.Get(4), 1);
}

TEST(Dict, StringKeysUseElfHashAndCaseCounts)
{
    struct Case { const char* text; int hash; };
    const Case cases[] = {
        {"", 0}, {"a", 97}, {"abc", 26499}, {"Model", 5528252},
        {"a much longer key to wrap the hash", 50945912},
        {"\xe9t\xe9", 268382169},   // bytes above 127 count as negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DictHash(String(c.text)), c.hash);
    }
    Dict<String, int> names;
    names.Set("Model", 1);
    names.Set("model", 2);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Get("Model"), 1);
    EXPECT_EQ(names.Get("model"), 2);
    EXPECT_FALSE(names.Contains("MODEL"));
}

TEST(Dict, OtherKeyHashes)
{
    EXPECT_EQ(DictHash(2.9), 2);
    EXPECT_EQ(DictHash(-2.9), -2);
    EXPECT_EQ(DictHash(1e12), INT32_MIN);
    EXPECT_EQ(DictHash(std::int16_t(-7)), -7);
    EXPECT_EQ(DictHash(UPair<int>{3, 4}), 7);
    Dict<UPair<int>, int> pairs;
    pairs.Set({3, 4}, 1);
    pairs.Set({4, 3}, 2);
    EXPECT_EQ(pairs.Count(), 2);
    EXPECT_EQ(pairs.Get({4, 3}), 2);
}

TEST(Dict, OwnsValuesAndManyEntries)
{
    Dict<int, std::unique_ptr<int>> owners;
    for (int k = 0; k < 500; ++k)
        owners.Set(k, std::make_unique<int>(k));
    EXPECT_EQ(owners.BucketCount(), 256);
    int sum = 0;
    for (auto entry : owners)
        sum += *entry.value;
    EXPECT_EQ(sum, 499 * 500 / 2);
}

TEST(Dict, PrefetchesLeaveTheTableAsItIs)
{
    // Empty buckets (no entry to lead to), the inline buckets and a grown table.
    for (int size : {0, 3, 11, 500}) {
        SCOPED_TRACE(size);
        Dict<UPair<int>, int> table;
        for (int i = 0; i < size; ++i)
            table.Add(UPair<int>{i, 3 * i + 1}, i);
        std::vector<std::pair<UPair<int>, int>> before;
        for (auto entry : table)
            before.emplace_back(entry.key, entry.value);
        for (int i = -2; i < size + 40; ++i) {
            const UPair<int> key{i, 3 * i + 1};
            table.Prefetch(key);
            table.PrefetchFirst(key);
            const int* found = table.Find(key);
            ASSERT_EQ(found != nullptr, i >= 0 && i < size);
            if (found) {
                EXPECT_EQ(*found, i);
            }
        }
        std::vector<std::pair<UPair<int>, int>> after;
        for (auto entry : table)
            after.emplace_back(entry.key, entry.value);
        EXPECT_EQ(after, before);
        EXPECT_EQ(table.Count(), size);
    }
}

TEST(Set, AddContainsRemoveIterate)
{
    Set<int> set;
    EXPECT_TRUE(set.Add(3));
    EXPECT_FALSE(set.Add(3));
    set.Add(10);
    set.Add(1);
    EXPECT_TRUE(set.Contains(10));
    set.Remove(10);
    EXPECT_FALSE(set.Contains(10));
    std::vector<int> keys;
    for (int key : set)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{1, 3}));
}
