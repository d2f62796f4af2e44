#include "mesher/generate/VolumeSmoothOrder.h"

#include "base/Dict.h"
#include "mesher/generate/VolumeSmooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using Msh3D::FreshTableOrder;
using Msh3D::VolumeSmooth;

// Distinct face keys in a made-up order: corner ids near one another, as a
// mesh's are, so that many share a bucket.
std::vector<VolumeSmooth::FaceKey> OrderFaceKeys(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> corner(1, 40 + count / 4);
    std::set<std::vector<int>> seen;
    std::vector<VolumeSmooth::FaceKey> keys;
    while (static_cast<int>(keys.size()) < count) {
        const VolumeSmooth::FaceKey key(corner(random), corner(random), corner(random));
        if (key.ids[0] == key.ids[1] || key.ids[1] == key.ids[2])
            continue;
        if (seen.insert({key.ids[0], key.ids[1], key.ids[2]}).second)
            keys.push_back(key);
    }
    return keys;
}

// Distinct int keys, vertex ids as a mesh has them: mostly dense, some far off
// and some negative.
std::vector<int> OrderIntKeys(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> near(1, 2 * count + 10);
    std::uniform_int_distribution<int> far(-2000000000, 2000000000);
    std::set<int> seen;
    std::vector<int> keys;
    while (static_cast<int>(keys.size()) < count) {
        const int key = keys.size() % 5 == 4 ? far(random) : near(random);
        if (seen.insert(key).second)
            keys.push_back(key);
    }
    return keys;
}

// The places of the keys in the iteration of a table filled with them one by
// one, and of one filled by one AddAll; and the places SortKey gives.
template <class K>
void ExpectSortKeysGiveTheTablesOrder(const std::vector<K>& keys)
{
    const int count = static_cast<int>(keys.size());
    ZTools::Dict<K, int> oneByOne;
    std::vector<ZTools::Pair<K, int>> entries;
    for (int place = 0; place < count; ++place) {
        oneByOne.Add(keys[place], place);
        entries.push_back({keys[place], place});
    }
    ZTools::Dict<K, int> allAtOnce;
    allAtOnce.AddAll(entries.data(), count);

    const FreshTableOrder order(count);
    std::vector<std::pair<std::uint64_t, int>> sorted;
    for (int place = 0; place < count; ++place) {
        using ZTools::DictHash;
        using Msh3D::DictHash;
        sorted.emplace_back(order.SortKey(DictHash(keys[place]), place), place);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected;
    for (const auto& [sortKey, place] : sorted)
        expected.push_back(place);

    std::vector<int> walked;
    for (const auto entry : oneByOne)
        walked.push_back(entry.value);
    EXPECT_EQ(walked, expected);
    walked.clear();
    for (const auto entry : allAtOnce)
        walked.push_back(entry.value);
    EXPECT_EQ(walked, expected);
}

// Sizes on both sides of the table's growths (at 12, 48, 192, 768, 3072 and
// 12288 entries), where the order within a bucket turns over.
const int kOrderCounts[] = {0, 1, 5, 11, 12, 13, 47, 48, 49, 191, 192, 193, 700, 768, 769, 3071, 3072, 5000, 12288, 20000};

// Sorting the keys by SortKey of their place among the Adds gives the
// iteration order of the table those Adds fill, one by one or all at once,
// for the face keys and the vertex ids the smoothing sorts so.
TEST(FreshTableOrder, SortKeysGiveTheFilledTablesOrder)
{
    for (const int count : kOrderCounts) {
        SCOPED_TRACE(count);
        const unsigned seed = 17u + static_cast<unsigned>(count);
        {
            SCOPED_TRACE("face keys");
            ExpectSortKeysGiveTheTablesOrder(OrderFaceKeys(count, seed));
        }
        {
            SCOPED_TRACE("vertex ids");
            ExpectSortKeysGiveTheTablesOrder(OrderIntKeys(count, seed));
        }
    }
}

// The bucket of a key is the one the filled table puts it in.
TEST(FreshTableOrder, BucketOfTheFilledTable)
{
    for (const int count : kOrderCounts) {
        SCOPED_TRACE(count);
        const std::vector<int> keys = OrderIntKeys(count, 5u + static_cast<unsigned>(count));
        ZTools::Dict<int, int> table;
        for (int key : keys)
            table.Add(key, 0);
        const FreshTableOrder order(count);
        for (int key : keys)
            EXPECT_EQ(order.BucketOf(ZTools::DictHash(key)), table.BucketOf(key)) << "key " << key;
    }
}

} // namespace
