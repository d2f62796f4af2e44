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

// Sizes on both sides of the table's growths (at 12, 48, 192, 768, 3072 and
// 12288 entries), where the order within a bucket turns over.
const int kOrderCounts[] = {0, 1, 5, 11, 12, 13, 47, 48, 49, 191, 192, 193, 700, 768, 769, 3071, 3072, 5000, 12288, 20000};

// Sorting the keys by SortKey of their place among the Adds gives the
// iteration order of the table those Adds fill, one by one or all at once.
TEST(FreshTableOrder, SortKeysGiveTheFilledTablesOrder)
{
    for (const int count : kOrderCounts) {
        SCOPED_TRACE(count);
        const std::vector<VolumeSmooth::FaceKey> keys = OrderFaceKeys(count, 17u + static_cast<unsigned>(count));
        ZTools::Dict<VolumeSmooth::FaceKey, int> oneByOne;
        std::vector<ZTools::Pair<VolumeSmooth::FaceKey, int>> entries;
        for (int place = 0; place < count; ++place) {
            oneByOne.Add(keys[place], place);
            entries.push_back({keys[place], place});
        }
        ZTools::Dict<VolumeSmooth::FaceKey, int> allAtOnce;
        allAtOnce.AddAll(entries.data(), count);

        const FreshTableOrder order(count);
        std::vector<std::pair<std::uint64_t, int>> sorted;
        for (int place = 0; place < count; ++place)
            sorted.emplace_back(order.SortKey(Msh3D::DictHash(keys[place]), place), place);
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> expected;
        for (const auto& [sortKey, place] : sorted)
            expected.push_back(place);

        std::vector<int> walked;
        for (const auto entry : oneByOne) {
            EXPECT_EQ(order.BucketOf(Msh3D::DictHash(entry.key)), oneByOne.BucketOf(entry.key));
            walked.push_back(entry.value);
        }
        EXPECT_EQ(walked, expected);
        walked.clear();
        for (const auto entry : allAtOnce)
            walked.push_back(entry.value);
        EXPECT_EQ(walked, expected);
    }
}

} // namespace
