#include "base/IdSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using ZTools::SortById;
using ZTools::SortIds;

namespace {

struct IdsCase {
    const char* what;
    std::vector<int> ids;
};

// Dense ranges take the counting path, wide ones the comparison sort; both
// must give what std::sort gives, duplicates and negative ids included.
std::vector<IdsCase> IdsCases()
{
    std::vector<int> wrapped;
    for (int id = 5000; id < 9000; ++id)
        wrapped.push_back(id);
    for (int id = 1; id < 5000; ++id)
        wrapped.push_back(id);
    std::vector<int> shuffled;
    for (int i = 0; i < 3000; ++i)
        shuffled.push_back(static_cast<int>((static_cast<std::int64_t>(i) * 7919) % 3001) - 1500);
    // Many ids spread far wider than their number: digit by digit, in two
    // passes and in three, with duplicates and both signs.
    std::vector<int> parts;
    for (int i = 0; i < 3000; ++i)
        parts.push_back(1000000 * (i % 7) + static_cast<int>((static_cast<std::int64_t>(i) * 7919) % 4001));
    parts.push_back(parts[17]);
    std::vector<int> spread;
    for (int i = 0; i < 5000; ++i)
        spread.push_back(static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u));
    spread.push_back(-2147483647 - 1);
    spread.push_back(2147483647);
    spread.push_back(spread[99]);
    std::vector<int> twoPasses;
    for (int i = 0; i < 2000; ++i)
        twoPasses.push_back(static_cast<int>((static_cast<std::int64_t>(i) * 104729) % 3000000) - 1000000);
    return {
        {"empty", {}},
        {"one id", {7}},
        {"sorted", {1, 2, 3, 5, 8}},
        {"reversed with duplicates", {9, 9, 7, 4, 4, 4, 1}},
        {"negative and positive", {3, -2, 0, -7, 3, 1}},
        {"extreme ids, sparse", {2147483647, -2147483647 - 1, 0, 2147483647, 12}},
        {"sparse large ids", {900000000, 12, 450000000, 3, 12}},
        {"a hash table's wrapped order", wrapped},
        {"dense, shuffled", shuffled},
        {"many ids numbered by parts", parts},
        {"many ids over the whole int range", spread},
        {"many ids over a few million", twoPasses},
    };
}

} // namespace

TEST(IdSort, SortIdsGivesTheAscendingOrderWithEveryId)
{
    for (const IdsCase& c : IdsCases()) {
        SCOPED_TRACE(c.what);
        std::vector<int> sorted = c.ids;
        SortIds(sorted.data(), sorted.data() + sorted.size());
        std::vector<int> expected = c.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected);
    }
}

TEST(IdSort, SortByIdKeepsTheOrderOfEqualIds)
{
    for (const IdsCase& c : IdsCases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, int>> items;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            items.emplace_back(c.ids[i], static_cast<int>(i));
        std::vector<std::pair<int, int>> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        SortById(items, [](const std::pair<int, int>& item) { return item.first; });
        EXPECT_EQ(items, expected);
    }
}
