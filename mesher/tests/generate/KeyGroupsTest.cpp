#include "mesher/generate/KeyGroups.h"

#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace {

using Msh3D::KeyGroups;

struct GroupCase {
    const char* name;
    std::vector<std::pair<int, int>> keys;  // (lead, rest) of records 0, 1, ...
};

// Keys from a fixed generator: `leads` distinct leading ids spread by `spread`
// (and shifted by `shift`), `rests` distinct rests, 0, 1, ... or with
// `scattered` spread over the positive ints without a pattern.
std::vector<std::pair<int, int>> GeneratedKeys(int n, int leads, int spread, int shift, int rests,
                                               bool scattered = false)
{
    std::vector<std::pair<int, int>> keys;
    std::uint32_t state = 12345u;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        const int lead = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(leads)) * spread + shift;
        state = state * 1103515245u + 12345u;
        const std::uint32_t rest = (state >> 8) % static_cast<std::uint32_t>(rests);
        const std::uint32_t value = scattered ? (rest * rest * 2246822519u + rest * 40503u) & 0x7fffffffu : rest;
        keys.emplace_back(lead, static_cast<int>(value));
    }
    return keys;
}

std::vector<GroupCase> GroupCases()
{
    std::vector<GroupCase> cases;
    cases.push_back({"none", {}});
    cases.push_back({"one", {{7, 3}}});
    cases.push_back({"repeats and interleaving", {{2, 1}, {1, 5}, {2, 1}, {2, 0}, {1, 5}, {3, 9}, {2, 0}, {1, 4}}});
    // Dense ids: counted; many records per id: runs beyond insertion-sort length.
    cases.push_back({"dense ids, long runs", GeneratedKeys(3000, 20, 1, 1, 40)});
    cases.push_back({"dense ids, short runs", GeneratedKeys(3000, 900, 1, 1, 4)});
    // More distinct rests in a run than a run is labelled with, and as many as it is.
    cases.push_back({"dense ids, many rests per run", GeneratedKeys(4000, 10, 1, 1, 150)});
    cases.push_back({"dense ids, 64 rests per run", GeneratedKeys(4000, 10, 1, 1, 64)});
    cases.push_back({"dense ids, 65 rests per run", GeneratedKeys(4000, 10, 1, 1, 65)});
    // Rests scattered over the ints, as packed vertex ids are.
    cases.push_back({"dense ids, scattered rests", GeneratedKeys(4000, 40, 1, 1, 50, true)});
    // One rest but for the last record, or but for the first.
    cases.push_back({"one other rest at a run's end", {{4, 2}, {4, 2}, {4, 2}, {4, 7}, {5, 1}, {4, 2}}});
    cases.push_back({"one other rest at a run's start", {{4, 7}, {4, 2}, {5, 1}, {4, 2}, {4, 2}}});
    // Runs of one rest: a vertex with its uses.
    cases.push_back({"dense ids, one rest", GeneratedKeys(2000, 30, 1, 1, 1)});
    // Ids far apart and negative: sorted instead of counted.
    cases.push_back({"sparse negative ids", GeneratedKeys(2000, 300, 1000003, -150000000, 6)});
    return cases;
}

// The grouping is the order a table filled record by record iterates in, and
// a table filled one group at a time iterates in the same order.
TEST(KeyGroups, GroupsInFirstRecordOrderAsATableFilledRecordByRecord)
{
    for (const GroupCase& c : GroupCases()) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.keys.size());
        std::vector<std::vector<int>> visited;
        KeyGroups groups(
            n, [&c](int i) { return KeyGroups::Key{c.keys[i].first, static_cast<std::uint64_t>(c.keys[i].second)}; },
            [](int) {}, [&visited](std::span<const int> records) { visited.emplace_back(records.begin(), records.end()); });

        std::map<std::pair<int, int>, int> groupOfKey;
        std::vector<std::vector<int>> expected;
        ZTools::Dict<ZTools::Pair<int, int>, ZTools::List<int>> oneByOne;
        for (int i = 0; i < n; ++i) {
            const auto [found, added] = groupOfKey.emplace(c.keys[i], static_cast<int>(expected.size()));
            if (added)
                expected.emplace_back();
            expected[found->second].push_back(i);
            bool fresh = false;
            oneByOne.FindOrAdd(ZTools::Pair<int, int>{c.keys[i].first, c.keys[i].second}, ZTools::List<int>(), fresh)
                .Append(i);
        }

        ASSERT_EQ(groups.Count(), static_cast<int>(expected.size()));
        ASSERT_EQ(visited.size(), expected.size());
        ZTools::Dict<ZTools::Pair<int, int>, ZTools::List<int>> byGroups;
        for (int g = 0; g < groups.Count(); ++g) {
            const std::vector<int>& records = visited[groups.ByFirstRecord()[g]];
            EXPECT_EQ(records, expected[g]) << "group " << g;
            ZTools::List<int> list;
            for (int record : records)
                list.Append(record);
            byGroups.Add(ZTools::Pair<int, int>{c.keys[records[0]].first, c.keys[records[0]].second}, list);
        }

        std::vector<std::pair<int, int>> orderOneByOne;
        std::vector<std::pair<int, int>> orderByGroups;
        for (const auto entry : oneByOne)
            orderOneByOne.emplace_back(entry.key.first, entry.key.second);
        for (const auto entry : byGroups)
            orderByGroups.emplace_back(entry.key.first, entry.key.second);
        EXPECT_EQ(orderByGroups, orderOneByOne);

        const std::vector<int> order = groups.ByFirstRecord();
        EXPECT_EQ(groups.TakeByFirstRecord(), order);
        EXPECT_EQ(groups.Count(), 0);
    }
}

// Groups are formed in key order, the leading id first, then the rest: the
// callers take storage for each group as it is visited.
TEST(KeyGroups, VisitsGroupsInKeyOrder)
{
    for (const GroupCase& c : GroupCases()) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.keys.size());
        std::vector<std::pair<int, int>> visitedKeys;
        KeyGroups groups(
            n, [&c](int i) { return KeyGroups::Key{c.keys[i].first, static_cast<std::uint64_t>(c.keys[i].second)}; },
            [](int) {}, [&](std::span<const int> records) { visitedKeys.push_back(c.keys[records[0]]); });
        std::map<std::pair<int, int>, int> distinct;
        for (const auto& key : c.keys)
            distinct.emplace(key, 0);
        std::vector<std::pair<int, int>> ascending;
        for (const auto& entry : distinct)
            ascending.push_back(entry.first);
        EXPECT_EQ(visitedKeys, ascending);
    }
}

// AddInOrder puts the groups' entries in as Adds in the order of their first
// records would: the same table, iteration order and values included, through
// the growths on the way (the larger cases cross several sizes), and `made`
// left in that order.
TEST(KeyGroups, AddInOrderFillsTheTableAsAddsOneByOne)
{
    for (const GroupCase& c : GroupCases()) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.keys.size());
        using Key = ZTools::Pair<int, int>;
        std::vector<ZTools::Pair<Key, int>> made;
        KeyGroups groups(
            n, [&c](int i) { return KeyGroups::Key{c.keys[i].first, static_cast<std::uint64_t>(c.keys[i].second)}; },
            [](int) {},
            [&](std::span<const int> records) {
                made.push_back({Key{c.keys[records[0]].first, c.keys[records[0]].second},
                                records[0] * 10 + static_cast<int>(records.size())});
            });
        const std::vector<ZTools::Pair<Key, int>> visited = made;
        ZTools::Dict<Key, int> oneByOne;
        std::vector<ZTools::Pair<Key, int>> inOrder;
        for (int group : groups.ByFirstRecord()) {
            oneByOne.Add(visited[group].first, visited[group].second);
            inOrder.push_back(visited[group]);
        }
        ZTools::Dict<Key, int> filled;
        Msh3D::AddInOrder(groups.TakeByFirstRecord(), made, filled);

        EXPECT_EQ(made, inOrder);
        ASSERT_EQ(filled.Count(), oneByOne.Count());
        EXPECT_EQ(filled.BucketCount(), oneByOne.BucketCount());
        std::vector<ZTools::Pair<Key, int>> expected;
        std::vector<ZTools::Pair<Key, int>> actual;
        for (const auto entry : oneByOne)
            expected.push_back({entry.key, entry.value});
        for (const auto entry : filled)
            actual.push_back({entry.key, entry.value});
        EXPECT_EQ(actual, expected);
    }
}

} // namespace
