#include "base/IdLists.h"
#include "base/IdBits.h"
#include "base/IdSlots.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <vector>

using ZTools::IdSlots;

// Slots follow the order ids are first met, whichever way an id is held: in
// the array (small non-negative ids) or the hash table (negative, huge, or
// far above the rest when met), and an id met again keeps its slot even after
// the array has grown past it.
TEST(IdSlots, SlotsInOrderOfFirstMeetingWhateverTheId)
{
    struct Case {
        const char* name;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"dense", {1, 2, 3, 0, 7, 5}},
        {"negative and extreme", {-1, INT_MIN, INT_MAX, 0, -5}},
        {"far, then the array grows past it", {20000, 1, 2, 3}},
        {"mixed", {5, 2000000000, -7, 6, 4096, 50000, 8}},
        {"scattered before the array reaches them", {90000, 3, 30500, 5, 85000, 1, 29999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdSlots slots;
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(slots.Find(c.ids[k]), IdSlots::kNone);
            EXPECT_EQ(slots.FindOrAdd(c.ids[k]), static_cast<int>(k));
        }
        // Enough small ids that the array reaches past every id held.
        for (int id = 0; id < 30000; ++id)
            slots.FindOrAdd(id);
        for (std::size_t k = 0; k < c.ids.size(); ++k) {
            EXPECT_EQ(slots.Find(c.ids[k]), static_cast<int>(k));
            EXPECT_EQ(slots.FindOrAdd(c.ids[k]), static_cast<int>(k));
        }
        EXPECT_EQ(slots.Find(-123456), IdSlots::kNone);
        // Ids never met, beside ones the array took over, have no slot.
        for (const int absent : {30001, 30499, 30501, 84999, 89999})
            EXPECT_EQ(slots.Find(absent), IdSlots::kNone) << absent;
        EXPECT_EQ(slots.Count(), 30000 + static_cast<int>(c.ids.size()) - [&] {
            int small = 0;
            for (const int id : c.ids)
                small += id >= 0 && id < 30000 ? 1 : 0;
            return small;
        }());
    }
}

// The table answers every id as a Dict would, whether the id sits in the
// array or the hash table, keeps a found value in place while many others are
// added, forgets a removed id until it is set again, and copies deeply.
TEST(IdTable, AnswersAsADictWouldAndKeepsValuesInPlace)
{
    const std::vector<int> ids = {1, 2, 3, 0, 7, -1, INT_MIN, INT_MAX, 2000000000, 50000};
    ZTools::IdTable<std::vector<int>> table;
    for (const int id : ids)
        EXPECT_TRUE(table.Set(id, {id, 1}));
    EXPECT_FALSE(table.Set(7, {7, 2}));
    EXPECT_EQ(table.Count(), static_cast<int>(ids.size()));
    std::vector<int>* held = table.Find(INT_MAX);
    ASSERT_NE(held, nullptr);
    for (int id = 100; id < 20000; ++id)
        table.Set(id, {id});
    EXPECT_EQ(table.Find(INT_MAX), held);
    for (const int id : ids) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(table.Contains(id));
        EXPECT_EQ(table.Get(id), (std::vector<int>{id, id == 7 ? 2 : 1}));
    }
    EXPECT_EQ(table.Find(5), nullptr);
    EXPECT_EQ(table.Find(-2), nullptr);

    table.Remove(INT_MIN);
    table.Remove(4);  // absent: nothing happens
    EXPECT_FALSE(table.Contains(INT_MIN));
    EXPECT_EQ(table.Count(), static_cast<int>(ids.size()) + 19900 - 1);
    EXPECT_THROW(table.Get(INT_MIN), ZTools::LookupError);
    EXPECT_TRUE(table.FindOrAdd(INT_MIN).empty());
    EXPECT_TRUE(table.Contains(INT_MIN));

    ZTools::IdTable<std::vector<int>> copy = table;
    copy.Get(1).push_back(9);
    EXPECT_EQ(table.Get(1), (std::vector<int>{1, 1}));
    EXPECT_EQ(copy.Get(1), (std::vector<int>{1, 1, 9}));
    EXPECT_EQ(copy.Count(), table.Count());
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_FALSE(table.Contains(1));
    EXPECT_TRUE(copy.Contains(19999));
}

// Lists are found by id whatever the id, keep their values in the order
// appended, and the ids come back in the order their lists were started.
TEST(IdLists, ListsByIdAndIdsInOrderStarted)
{
    struct Step {
        int id;
        int value;
        bool unique;
    };
    const std::vector<Step> steps = {{5, 1, false},       {-3, 2, false}, {5, 3, true},  {5, 1, true},
                                     {INT_MAX, 4, false}, {0, 5, true},   {-3, 2, false}, {0, 5, true}};
    ZTools::IdLists lists;
    for (const Step& step : steps) {
        if (step.unique)
            lists.AppendUnique(step.id, step.value);
        else
            lists.Append(step.id, step.value);
    }
    EXPECT_EQ(std::vector<int>(lists.Ids().begin(), lists.Ids().end()), (std::vector<int>{5, -3, INT_MAX, 0}));
    struct Case {
        int id;
        std::vector<int> values;
    };
    const Case cases[] = {{5, {1, 3}}, {-3, {2, 2}}, {INT_MAX, {4}}, {0, {5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ZTools::List<int>& list = lists.Get(c.id);
        EXPECT_EQ(std::vector<int>(list.begin(), list.end()), c.values);
    }
    EXPECT_THROW(lists.Get(7), ZTools::LookupError);
    EXPECT_EQ(lists.Find(7), nullptr);
    EXPECT_EQ(lists.Find(INT_MAX), &lists.Get(INT_MAX));
}

// Ids met in a scattered order (as a Dict's walk hands them out) are mostly
// far above the rest when met; each keeps its slot as the array grows to
// reach it, and an id never met is not found, inside the array or beyond it.
TEST(IdSlots, ScatteredIdsKeepTheirSlotsAsTheArrayReachesThem)
{
    constexpr int kRange = 20011;  // prime, so k * 7919 walks every id once
    IdSlots slots;
    std::vector<int> order;
    for (int k = 0; k < kRange; ++k) {
        const int id = static_cast<int>((static_cast<long long>(k) * 7919) % kRange);
        if (id % 3 == 0)
            continue;  // never met
        EXPECT_EQ(slots.FindOrAdd(id), static_cast<int>(order.size()));
        order.push_back(id);
    }
    for (std::size_t slot = 0; slot < order.size(); ++slot)
        ASSERT_EQ(slots.Find(order[slot]), static_cast<int>(slot)) << order[slot];
    for (const int id : {0, 3, 9999, 20010, kRange, 5 * kRange, -1})
        EXPECT_EQ(slots.Find(id), IdSlots::kNone) << id;
    EXPECT_EQ(slots.Count(), static_cast<int>(order.size()));
}

// A count told ahead lets the array reach the scattered ids at once; the
// slots stay those of the order ids are first met, with the count told, told
// too low or not told, and ids beyond any reach still go to the hash table.
TEST(IdSlots, ExpectedCountKeepsTheSlots)
{
    constexpr int kRange = 20011;  // prime, so k * 7919 walks every id once
    std::vector<int> ids;
    for (int k = 0; k < kRange; ++k) {
        const int id = static_cast<int>((static_cast<long long>(k) * 7919) % kRange);
        if (id % 3 != 0)
            ids.push_back(id);
    }
    ids.insert(ids.begin() + 5, {-40, 2000000000});
    for (const int expected : {0, 100, kRange}) {
        SCOPED_TRACE(expected);
        IdSlots slots;
        slots.Expect(expected);
        for (std::size_t k = 0; k < ids.size(); ++k)
            ASSERT_EQ(slots.FindOrAdd(ids[k]), static_cast<int>(k)) << ids[k];
        for (std::size_t k = 0; k < ids.size(); ++k)
            ASSERT_EQ(slots.Find(ids[k]), static_cast<int>(k)) << ids[k];
        for (const int absent : {0, 3, 9999, 20010, kRange, 5 * kRange, -1})
            EXPECT_EQ(slots.Find(absent), IdSlots::kNone) << absent;
        EXPECT_EQ(slots.Count(), static_cast<int>(ids.size()));
    }
}

// Ids met in a scattered order that starts high land partly in the hash table
// and stay there as the array grows over them; with or without Expect, every id
// is answered as a std::map would answer it after sets, removals and sets
// again, and a value keeps its address while the table grows.
TEST(IdTable, ScatteredIdsAnsweredAsAMapWouldAsTheArrayGrowsOverThem)
{
    constexpr int kRange = 20011;  // prime, so k * 7919 walks every id once
    for (const int expected : {0, kRange}) {
        SCOPED_TRACE(expected);
        ZTools::IdTable<int> table;
        table.Expect(expected);
        std::map<int, int> reference;
        const int* firstHeld = nullptr;
        int firstId = -1;
        for (int k = 0; k < kRange; ++k) {
            const int id = static_cast<int>((static_cast<long long>(k) * 7919) % kRange);
            if (id % 3 == 0)
                continue;  // never met
            table.Set(id, id + 1);
            reference[id] = id + 1;
            if (!firstHeld) {
                firstHeld = table.Find(id);
                firstId = id;
            }
            if (k % 5 == 0) {  // removed, and every tenth set again with another value
                table.Remove(id);
                reference.erase(id);
                if (k % 10 == 0) {
                    table.Set(id, -id);
                    reference[id] = -id;
                }
            }
        }
        ASSERT_NE(firstHeld, nullptr);
        EXPECT_EQ(table.Find(firstId), firstHeld);
        EXPECT_EQ(table.Count(), static_cast<int>(reference.size()));
        for (int id = -2; id < kRange + 2; ++id) {
            const auto known = reference.find(id);
            const int* value = table.Find(id);
            if (known == reference.end()) {
                ASSERT_EQ(value, nullptr) << id;
                continue;
            }
            ASSERT_NE(value, nullptr) << id;
            ASSERT_EQ(*value, known->second) << id;
        }
    }
}

// Bits over the range of the ids: refused for a range too wide or no ids;
// ids outside the range are never held.
TEST(IdBits, CoverTestAndSetHas)
{
    const auto self = [](int id) { return id; };
    struct Case {
        const char* name;
        std::vector<int> ids;
        bool covered;
        std::size_t asked = 0;
    };
    const Case cases[] = {
        {"dense", {5, 3, 9, 3}, true},
        {"negative", {-70, -3, -70}, true},
        {"too wide", {1, 1000}, false},
        {"wide, asked about by a large table", {1, 1000}, true, 16},
        {"too wide for the table asking", {1, 1000}, false, 15},
        {"extremes", {-2147483647 - 1, 2147483647}, false},
        {"extremes asked about by a large table", {-2147483647 - 1, 2147483647}, false, 1000000},
        {"none", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZTools::IdBits bits;
        ASSERT_EQ(bits.Cover(c.ids.begin(), c.ids.end(), self, c.asked), c.covered);
        EXPECT_EQ(bits.Covered(), c.covered);
        if (!c.covered)
            continue;
        std::set<int> seen;
        for (const int id : c.ids) {
            EXPECT_EQ(bits.TestAndSet(id), seen.count(id) == 1) << id;
            seen.insert(id);
        }
        for (int id = -80; id <= 1010; ++id)
            EXPECT_EQ(bits.Has(id), seen.count(id) == 1) << id;
        EXPECT_FALSE(bits.Has(2147483647));
        EXPECT_FALSE(bits.Has(-2147483647 - 1));
    }
}
